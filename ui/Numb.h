// The scroller seen through integer properties: positions are always
// rounded and the window is never a user selection.
#pragma once
#include "ui/QuickScroller.h"

class TNumBar : public TQuickScroller {
 public:
  explicit TNumBar(TComponent* AOwner) : TQuickScroller(AOwner) {}

  // Adds nbInteger and removes nbCanSelect.
  void SetOptions(TNumBarOptions Value) override;
  // The smoothed, elastic-compressed position that is drawn, rounded.
  Integer GetDisplayPos() { return RoundInt(GetDisplayPosition()); }

  Integer LineSize() const { return RoundInt(TQuickScroller::LineSize); }
  void SetLineSize(Integer Value) { TQuickScroller::LineSize = Value; }
  Integer PageSize() const { return RoundInt(TQuickScroller::PageSize); }
  void SetPageSize(Integer Value) { TQuickScroller::PageSize = Value; }
  Integer Min() const { return RoundInt(TQuickScroller::Min); }
  void SetMin(Integer Value) { TQuickScroller::SetMin(Value); }
  Integer Max() const { return RoundInt(TQuickScroller::Max); }
  void SetMax(Integer Value) { TQuickScroller::SetMax(Value); }
  Integer MoveMin() const { return RoundInt(TQuickScroller::MoveMin); }
  void SetMoveMin(Integer Value) { TQuickScroller::SetMoveMin(Value); }
  Integer MoveMax() const { return RoundInt(TQuickScroller::MoveMax); }
  void SetMoveMax(Integer Value) { TQuickScroller::SetMoveMax(Value); }
  Integer Position() const { return RoundInt(TQuickScroller::Position); }
  void SetPosition(Integer Value) { TQuickScroller::SetPosition(Value); }
  TQuickScroller* LinkedNumBar() const { return LinkedScroller; }
  void SetLinkedNumBar(TQuickScroller* Value) { LinkedScroller = Value; }

  // To the nearest integer, ties to even.
  static Integer RoundInt(double X);
};
