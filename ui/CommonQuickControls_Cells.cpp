// The cell selectors: a grid of cells over the control whose value is the
// selected cell, with hints per cell and fades on the animation timer.
#include <algorithm>
#include <cmath>

#include "foundation/AnimTimerClient.h"
#include "ui/CommonQuickControls.h"
#include "vcl/Classes.h"
#include "vcl/Forms.h"

namespace {
// Fade levels that count as settled.
const Single kFadeTop = 0.99951171875f;
// Smoothing only closes a share of the distance on each tick, so the last 1/2048 at either end is
// snapped to exactly 0 or 1. Without that a fade would go on ticking long after it looks finished.
const Single kFadeBottom = 0.00048828125f;

// Cell numbers and edges are computed in 64 bits, since columns times rows can exceed an Integer;
// this brings the result back into range.
Integer Saturate(Int64 V) { return (Integer)std::clamp<Int64>(V, INT32_MIN, INT32_MAX); }
}  // namespace

// --- TNoPaintSelector ---------------------------------------------------------

TNoPaintSelector::TNoPaintSelector(TComponent* AOwner) : TCustomSelector(AOwner) {
  Hints = new TStringList();
  // The column count is set directly so that the layout runs once, from SetNumRows, when both
  // counts are valid.
  NumCols = 3;
  SetNumRows(3);
}

TNoPaintSelector::~TNoPaintSelector() {
  // The timer holds a method of this object, so it has to be removed before the object goes.
  AnimTimerRemoveObject(this);
  delete Hints;
}

void TNoPaintSelector::SetNumCols(TNumCols AValue) {
  NumCols = std::max<TNumCols>(1, AValue);
  UpdateLayout();
}

void TNoPaintSelector::SetNumRows(TNumCols AValue) {
  NumRows = std::max<TNumCols>(1, AValue);
  UpdateLayout();
}

void TNoPaintSelector::SetHints(TStrings* List) { Hints->Assign(List); }

// Must run after each change of size, row or column count. The lower limit of 1 keeps CellAt from
// dividing by zero. Whole-pixel cells can leave a rest: 100 pixels in 3 columns give cells of 33,
// and pixel 99 belongs to none.
void TNoPaintSelector::UpdateLayout() {
  if (!Options.Contains(seNoAutoMax)) SetMax(Saturate((Int64)NumCols * NumRows - 1));
  CellWidth = std::max(1, Width() / NumCols);
  CellHeight = std::max(1, Height() / NumRows);
  if (Options.Contains(seAnimate) || Options.Contains(seCacheCellRect)) BuildCells();
}

// Building the cells again also ends running fades, as each cell gets the level it was heading
// for.
void TNoPaintSelector::BuildCells() {
  Cells.assign(Max >= 0 ? (size_t)Max + 1 : 0, TCellInfo{});
  for (size_t i = 0; i < Cells.size(); ++i) {
    Cells[i].CellRect = ComputeCellRect((Integer)i);
    Cells[i].Fade = (Int64)i == Value ? 1.0f : 0.0f;
  }
}

TRect TNoPaintSelector::ComputeCellRect(Integer Index) {
  uint32_t i = (uint32_t)Index;
  const uint32_t cols = (uint32_t)NumCols, rows = (uint32_t)NumRows;
  // The alternative order counts down the columns. With 3 columns and 2 rows, index 1 becomes 1 /
  // 2 + 3 * 1 = 3, which is row 1, column 0.
  if (Options.Contains(seAltOrder)) i = i / rows + cols * (i % rows);
  const Int64 row = i / cols, col = i % cols;
  // Neighbours round the same product for their common edge, so no gap or overlap appears: 100
  // pixels in 3 columns give the edges 0, 33, 67 and 100.
  if (Options.Contains(seMustFit)) {
    const double cw = (double)Width() / NumCols, ch = (double)Height() / NumRows;
    auto at = [](Int64 N, double Size) { return Saturate(std::llround((double)N * Size)); };
    return TRect{at(col, cw), at(row, ch), at(col + 1, cw), at(row + 1, ch)};
  }
  return TRect{Saturate(col * CellWidth), Saturate(row * CellHeight), Saturate((col + 1) * CellWidth),
               Saturate((row + 1) * CellHeight)};
}

void TNoPaintSelector::GetCellInfo(Integer Index, TCellInfo& Info) {
  if (HasCell(Index)) {
    Info = Cells[Index];
    return;
  }
  Info.CellRect = ComputeCellRect(Index);
  Info.Fade = Index == Value ? 1.0f : 0.0f;
}

void TNoPaintSelector::GetCellRect(Integer Index, TRect& R) {
  R = HasCell(Index) ? Cells[Index].CellRect : ComputeCellRect(Index);
}

// With cached cells the point is looked up in their rects, and NoDefaultValue is returned if it
// falls in the rest beside them. Without a cache the cell is computed and a point outside goes to
// the nearest edge cell.
Integer TNoPaintSelector::CellAt(Integer X, Integer Y) {
  if (!Cells.empty()) {
    X = std::max(0, std::min(X, Width() - 1));
    Y = std::max(0, std::min(Y, Height() - 1));
    for (size_t i = 0; i < Cells.size(); ++i) {
      const TRect& r = Cells[i].CellRect;
      if (r.Left <= X && X < r.Right && r.Top <= Y && Y < r.Bottom) return (Integer)i;
    }
    return NoDefaultValue;
  }
  Int64 col, row;
  if (Options.Contains(seMustFit)) {
    // An empty axis selects its cell 0.
    col = Width() > 0 ? (Int64)std::floor((double)X * NumCols / Width()) : 0;
    row = Height() > 0 ? (Int64)std::floor((double)Y * NumRows / Height()) : 0;
  } else {
    col = X / CellWidth;
    row = Y / CellHeight;
  }
  col = std::clamp<Int64>(col, 0, NumCols - 1);
  row = std::clamp<Int64>(row, 0, NumRows - 1);
  const Int64 e = col + (Int64)NumCols * row;
  // Reverses the mapping of ComputeCellRect: with 3 columns and 2 rows, e = 3 gives 3 / 3 + 2 * 0
  // = 1. The two formulas have to change together.
  if (Options.Contains(seAltOrder)) return Saturate(e / NumCols + (Int64)NumRows * (e % NumCols));
  return Saturate(e);
}

void TNoPaintSelector::InvalidateCell(Integer Index) {
  if (Options.Contains(seMultiImage)) {
    Invalidate();
    return;
  }
  TRect r;
  GetCellRect(Index, r);
  InvalidateRect(r);
}

// Shows the hint of the cell under the pointer even when Select is false, so hovering gives hints
// without changing the value.
void TNoPaintSelector::HandlePointer(Integer X, Integer Y, bool Select) {
  Integer c = CellAt(X, Y);
  if (c == NoDefaultValue) return;
  if (c >= 0 && c < Hints->Count()) {
    // The text is that of the clamped value, which may lie past the list.
    const Integer k = std::min(Max, std::max(Min, c));
    if (k >= 0 && k < Hints->Count() && Application) {
      const String text = Hint().empty() ? Hints->Get(k) : Hint() + ": " + Hints->Get(k);
      Application->SetHintControl(this);
      Application->SetHint(GetLongHint(text));
    }
  }
  if (!Select) return;
  // With just two values a click anywhere flips to the other one, whichever cell was hit.
  if ((Int64)Max == (Int64)Min + 1 && !Options.Contains(seCanSlide)) c = Value == Min ? Max : Min;
  if (Min <= c && c <= Max) SetValueEx(c, true);
}

void TNoPaintSelector::SetValueEx(Integer AValue, bool Notify) {
  Int64 v = AValue;
  const Int64 range = (Int64)Max - Min + 1;
  if (Options.Contains(seEndless) && range > 0) {
    // The remainder of a negative number is negative in C++, hence the second one. For Min 0 and
    // Max 8, a value of -1 gives (-1 + 9) % 9 = 8.
    v = Min + (((v - Min) % range) + range) % range;
  } else {
    if (v < Min) v = Min;
    if (v > Max) v = Max;
  }
  if (v == Value) return;
  const bool animate = Options.Contains(seAnimate) && !Cells.empty() && !CannotAnimateControl(this) &&
                       FancyAnimations >= 1;
  // Without animation the old cell is invalidated before Value changes and the new one after it.
  // With animation the timer method invalidates both as they fade.
  if (!animate) {
    if (HasCell(Value)) Cells[Value].Fade = 0;
    InvalidateCell(Value);
  }
  Value = (Integer)v;
  if (Notify && OnChange) OnChange(this);
  if (animate) {
    AnimTimerAdd(true, AnimMethod<&TNoPaintSelector::AnimateCellFades>(this));
  } else {
    if (HasCell(Value)) Cells[Value].Fade = 1;
    InvalidateCell(Value);
  }
}

// The smoothing factor is the share of the distance that remains after a tick. Several cells may
// be fading out at once after quick changes. The method leaves the timer on the first tick that
// moves nothing.
void TNoPaintSelector::AnimateCellFades() {
  bool moved = false;
  for (size_t i = 0; i < Cells.size(); ++i) {
    Single& f = Cells[i].Fade;
    if ((Int64)i == Value) {
      if (f == 1.0f) continue;
      f = (Single)(AnimTimerSmoothingFactor(150) * (f - 1.0) + 1.0);
      if (f >= kFadeTop) f = 1.0f;
    } else {
      if (f == 0.0f) continue;
      f = (Single)(AnimTimerSmoothingFactor(450) * f);
      if (f <= kFadeBottom) f = 0.0f;
    }
    InvalidateRect(Cells[i].CellRect);
    moved = true;
  }
  if (!moved) AnimTimerRemove(AnimMethod<&TNoPaintSelector::AnimateCellFades>(this));
}

void TNoPaintSelector::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomSelector::MouseDown(Button, Shift, X, Y);
  if (Button == mbRight && PopupMenu()) return;
  if ((Button == mbMiddle || Shift.Contains(ssAlt)) && DefaultValue != NoDefaultValue) {
    ResetToDefault();
    // The reset ends the press at once, so MouseUp is called here and the capture dropped; no drag
    // follows.
    MouseUp(Button, Shift, X, Y);
    TControl::SetMouseCapture(false);
    return;
  }
  HandlePointer(X, Y, true);
  if (Button != mbLeft) ::SetMouseCapture(this);
}

void TNoPaintSelector::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // A two-value selector is left out unless it may slide, because HandlePointer would flip its
  // value on every move of a drag.
  if ((Int64)Max > (Int64)Min + 1 || Options.Contains(seCanSlide))
    HandlePointer(X, Y, MouseCapture() && (Shift.Contains(ssLeft) || Options.Contains(seCanSlide)));
  TCustomSelector::MouseMove(Shift, X, Y);
}

void TNoPaintSelector::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  ReleaseMouseCapture(this);
  TCustomSelector::MouseUp(Button, Shift, X, Y);
}

bool TNoPaintSelector::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint) {
  if (GetCapture()) return true;
  Integer step = WheelDelta >= 0 ? 1 : -1;
  if (Shift.Contains(ssShift)) step *= 2;
  // Turning the wheel up lowers the value, which moves towards the first cell.
  SetValueEx(Saturate((Int64)Value - step), true);
  if (OnRelease) OnRelease(this);
  return true;
}

// --- TPaintBoxSelector --------------------------------------------------------

TPaintBoxSelector::TPaintBoxSelector(TComponent* AOwner) : TNoPaintSelector(AOwner) {
  SetControlFlags(this, Flags | qcfNoFlicker | qcfPerClipRect | qcfSurfaceOnly);
  QuickFont();
  SetNoFlicker(true);
}

void TPaintBoxSelector::Paint() {
  if (!QuickCanvas() || !QuickCanvas()->DIB) return;
  if (OnPaint) OnPaint(this);
  if (!OnPaintCell) return;
  TCellInfo info;
  // The 64-bit counter lets the loop end even when Max is the largest Integer. The selected cell
  // is skipped here and painted last, so it may overlap its neighbours.
  for (Int64 v = Min; v <= Max; ++v) {
    if (v == Value) continue;
    GetCellInfo((Integer)v, info);
    OnPaintCell(this, (Integer)v, info.Fade, info.CellRect);
  }
  GetCellInfo(Value, info);
  OnPaintCell(this, Value, info.Fade, info.CellRect);
}

void TPaintBoxSelector::Resize() {
  TNoPaintSelector::Resize();
  UpdateLayout();
}
