/*
 * Rounds scroller values to integers and forces the integer options.
 */
#include "ui/Numb.h"

#include <cmath>

Integer TNumBar::RoundInt(double X) { return (Integer)std::nearbyint(X); }

void TNumBar::SetOptions(TNumBarOptions Value) {
  TQuickScroller::SetOptions((Value + nbInteger) - nbCanSelect);
}
