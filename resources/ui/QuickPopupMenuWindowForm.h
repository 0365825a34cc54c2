// The stored form of a popup-menu level window.
#pragma once

class TQuickPopupMenuWindow;

// No border, the menu colour, stay-on-top, not scaled, no touch interface;
// the hidden horizontal scroll bar with its settings and events.
void LoadQuickPopupMenuWindowForm(TQuickPopupMenuWindow* Form);
