// The stored layouts of the envelope point tools, on the tool dialog base.
#pragma once

class TMEScaleToolForm;
class TMEDecimateToolForm;
class TMESmoothToolForm;
class TMEEnvFilterToolForm;

void LoadMEScaleToolForm(TMEScaleToolForm* Form);
void LoadMEDecimateToolForm(TMEDecimateToolForm* Form);
void LoadMESmoothToolForm(TMESmoothToolForm* Form);
void LoadMEEnvFilterToolForm(TMEEnvFilterToolForm* Form);
