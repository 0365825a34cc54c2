// The stored layout of the denoise tool, on the tool dialog base.
#pragma once

class TMEDenoiseToolForm;

void LoadMEDenoiseToolForm(TMEDenoiseToolForm* Form);
