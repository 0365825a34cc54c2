// The stored layout of the loop tuner, on the tool dialog base.
#pragma once

class TMELoopToolForm;

void LoadMELoopToolForm(TMELoopToolForm* Form);
