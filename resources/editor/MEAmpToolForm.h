// The stored layout of the amp tool, on the tool dialog base.
#pragma once

class TMEAmpToolForm;

void LoadMEAmpToolForm(TMEAmpToolForm* Form);
