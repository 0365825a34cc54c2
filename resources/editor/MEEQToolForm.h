// The stored layout of the equalizer, on the tool dialog base.
#pragma once

class TMEEQToolForm;

void LoadMEEQToolForm(TMEEQToolForm* Form);
