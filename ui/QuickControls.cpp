#include "ui/QuickControls.h"

TQuickGraphicControl::TQuickGraphicControl(TObject* AOwner) : Owner(AOwner), DispMetrics(GetDispMetrics96()) {}

TQuickGraphicControl::~TQuickGraphicControl() = default;

void TQuickGraphicControl::Invalidate() { ++InvalidateCount; }

void TQuickGraphicControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (ALeft == Left && ATop == Top && AWidth == Width && AHeight == Height) return;
  Left = ALeft;
  Top = ATop;
  Width = AWidth;
  Height = AHeight;
  UpdateClientArea();
  Invalidate();
}

void TQuickGraphicControl::UpdateClientArea() {
  if (GetHotMargins())
    ClientArea = Rect(-Margins.Left, -Margins.Top, Width + Margins.Right, Height + Margins.Bottom);
  else
    ClientArea = Rect(0, 0, Width, Height);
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
