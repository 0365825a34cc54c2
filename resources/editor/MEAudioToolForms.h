// The stored layouts of the stretch, drum stretch and claw machine tools.
#pragma once

class TMEStretchToolForm;
class TMEDrumStretchToolForm;
class TMEClawToolForm;

void LoadMEStretchToolForm(TMEStretchToolForm* Form);
void LoadMEDrumStretchToolForm(TMEDrumStretchToolForm* Form);
void LoadMEClawToolForm(TMEClawToolForm* Form);
