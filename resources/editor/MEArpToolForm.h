// The stored layout of the sequence tool, on the tool dialog base.
#pragma once

class TMEArpToolForm;

void LoadMEArpToolForm(TMEArpToolForm* Form);
