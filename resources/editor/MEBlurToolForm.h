// The stored layout of the blur tool, on the tool dialog base.
#pragma once

class TMEBlurToolForm;

void LoadMEBlurToolForm(TMEBlurToolForm* Form);
