// The stored layout of the convolution reverb tool, on the tool dialog base.
#pragma once

class TMEReverbToolForm;

void LoadMEReverbToolForm(TMEReverbToolForm* Form);
