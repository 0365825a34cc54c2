#include "ui/QuickControls.h"

TQuickGraphicControl::TQuickGraphicControl(TComponent* AOwner)
    : TGraphicControl(AOwner), DispMetrics(GetDispMetrics96()) {
  Flags = qcfSolid | qcfTouchTarget;
  ControlStyle << csOpaque;
}

TQuickGraphicControl::~TQuickGraphicControl() = default;

void TQuickGraphicControl::Invalidate() {
  ++InvalidateCount;
  TGraphicControl::Invalidate();
}

void TQuickGraphicControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateClientArea();
}

void TQuickGraphicControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_HITTEST:
      // Without Solid, clicks go through to what lies beneath.
      Message.Result = GetSolid() ? 1 : 0;
      return;
    case WM_WINDOWPOSCHANGED:
      TGraphicControl::Dispatch(Message);
      UpdateClientArea();
      return;
    default:
      TGraphicControl::Dispatch(Message);
  }
}

void TQuickGraphicControl::UpdateClientArea() {
  if (GetHotMargins()) {
    TMargins* m = Margins();
    ClientArea = Rect(-m->Left(), -m->Top(), Width() + m->Right(), Height() + m->Bottom());
  } else {
    ClientArea = Rect(0, 0, Width(), Height());
  }
}

void TQuickGraphicControl::SetSolid(bool Value) {
  SetFlag(qcfSolid, Value);
  if (Value)
    ControlStyle >> csNoStdEvents;
  else
    ControlStyle << csNoStdEvents;
}

void TQuickGraphicControl::SetHotMargins(bool Value) {
  SetFlag(qcfHotMargins, Value);
  UpdateClientArea();
}

void TQuickGraphicControl::SetFlag(Integer Bit, bool Value) {
  SetControlFlags(this, Value ? (Flags | Bit) : (Flags & ~Bit));
}

void SetControlFlags(TQuickGraphicControl* Control, Integer NewFlags) {
  if (Control) Control->Flags = NewFlags;
}

TDispMetrics* GetControlDispMetrics(const TQuickGraphicControl* Control) {
  return Control && Control->DispMetrics ? Control->DispMetrics : GetDispMetrics96();
}

String GetLongHint(const String& Hint) {
  size_t bar = Hint.find('|');
  return bar == String::npos ? Hint : Hint.substr(bar + 1);
}
