// Containers of the toolkit.
#pragma once
#include "ui/Numb.h"

// The scroll bars of the vector panel: integer scrollers that are no
// target of touch hit testing (the panel itself pans by touch).
class TQuickScrollBoxScroller : public TNumBar {
 public:
  explicit TQuickScrollBoxScroller(TComponent* AOwner);
};
