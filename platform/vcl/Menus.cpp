#include "vcl/Menus.h"

void TPopupMenu::Popup(Integer, Integer) {
  if (OnPopup) OnPopup(this);
}
