// The stored form of a popup-menu level window.
#pragma once

class TCustomForm;

// No border, the menu colour, stay-on-top, not scaled, no touch interface.
void LoadQuickPopupMenuWindowForm(TCustomForm* Form);
