// The stored layout of the tool dialog base: a frameless, fixed-size dark
// form (310 x 253, each tool's layout sets its own size) centred on the
// screen, with the sober caption bar holding the close button and the
// hidden maximize button.
#pragma once

class TMEBaseModalForm;

void LoadMEBaseModalForm(TMEBaseModalForm* Form);
