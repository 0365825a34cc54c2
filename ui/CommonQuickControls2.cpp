#include "ui/CommonQuickControls2.h"

TQuickScrollBoxScroller::TQuickScrollBoxScroller(TComponent* AOwner) : TNumBar(AOwner) {
  SetFlags(Flags & ~qcfTouchTarget);
}
