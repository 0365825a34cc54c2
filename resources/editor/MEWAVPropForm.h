// The stored layout of the sample properties dialog, on the tool dialog base.
#pragma once

class TMEWAVPropForm;

void LoadMEWAVPropForm(TMEWAVPropForm* Form);
