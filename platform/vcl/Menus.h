// Popup menus as far as control properties refer to them. The toolkit
// brings its own menu windows; this base only records what was asked.
#pragma once
#include "vcl/Components.h"

class TPopupMenu : public TComponent {
 public:
  using TComponent::TComponent;
  // Fires OnPopup; descendants show their menu at the screen point.
  virtual void Popup(Integer X, Integer Y);
  TComponent* PopupComponent = nullptr;
  TNotifyEvent OnPopup;
  bool AutoPopup = true;
};
