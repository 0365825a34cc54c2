// The owner-drawn box and the X/Y/Z pad's behaviour: the projection, presses
// handed to the selectors' own drags, their release, the cursor animation,
// the mouse wheel and touch. The pad's painting is in
// CommonQuickControls_XYZPaint.cpp.
#include <climits>
#include <cmath>

#include "foundation/AnimTimerClient.h"
#include "foundation/WinTools.h"
#include "ui/CommonQuickControls.h"
#include "ui/TouchTools.h"

namespace {
// The options a pad drag can switch on in a selector. The release takes off the whole set,
// whichever of them were added.
const TWheelOptions kDragOptions{wwFlipOrientation, wwTweakSmoothing, wwNoMouseRelocation};

// Min + Round(Span x Num / Den) in extended precision, saturated to 32
// bits; the selector clamps it.
Integer ValueAtFraction(const TCustomWheel* S, long double Num, long double Den = 1) {
  const long double v = (long double)S->Min + std::nearbyint(((long double)S->Max - S->Min) * Num / Den);
  if (!(v > (long double)INT_MIN)) return INT_MIN;  // also NaN
  if (v > (long double)INT_MAX) return INT_MAX;
  return (Integer)v;
}

void AddOptions(TCustomWheel* S, TWheelOptions O) { S->SetOptions(S->Options + O); }
void RemoveOptions(TCustomWheel* S, TWheelOptions O) { S->SetOptions(S->Options - O); }
}  // namespace

// --- TQuickPaintBox -----------------------------------------------------------

Integer PaintBoxBorderLines(TQuickBorderStyle Style) {
  const Integer v = (Integer)Style;
  // Compares by position in the enumeration, so a style added to TQuickBorderStyle gets its number
  // of lines from where it is placed.
  if (v >= (Integer)TQuickBorderStyle::bsDouble) return 2;
  if (v >= (Integer)TQuickBorderStyle::bsRounded) return 1;
  return 0;
}

TQuickPaintBox::TQuickPaintBox(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
  SetBounds(Left(), Top(), 64, 64);
  ControlStyle << csOpaque;
  SetNoFlicker(true);
  SetTransparent(false);
}

void TQuickPaintBox::Paint() {
  if (OnPaint) OnPaint(this);
}

void TQuickPaintBox::GetRect_Outside(TRect& R) {
  const Integer w = BorderWidth;
  // The border lies outside the control's bounds: a 64 by 64 box with a border of 2 covers -2 to
  // 66 both ways.
  R = TRect{-w, -w, Width() + w, Height() + w};
}

void TQuickXYZ::GetRect_Outside(TRect& R) {
  TQuickPaintBox::GetRect_Outside(R);
  const TRect& g = OutsideGrowth;
  R = TRect{R.Left - g.Left, R.Top - g.Top, R.Right + g.Right, R.Bottom + g.Bottom};
}

void TQuickPaintBox::GetRect_Opacity(TRect& R) {
  // The box counts as opaque only with csOpaque, full alpha and a nonempty area; the area is
  // computed in 64 bits to avoid overflow.
  if (ControlStyle.Contains(csOpaque) && FPaintAlpha >= 256 && (Int64)Width() * Height() > 0) {
    const Integer w = GetControlDispMetrics(this)->ThinLineWidth * PaintBoxBorderLines(BorderStyle);
    R = TRect{-w, -w, Width() + w, Height() + w};
    return;
  }
  TQuickGraphicControl::GetRect_Opacity(R);
}

void TQuickPaintBox::ChangeScale(Integer M, Integer D) {
  TQuickGraphicControl::ChangeScale(M, D);
  // Comes after the inherited scaling, since the thin line width depends on the display scale.
  UpdateBorderWidth();
}

void TQuickPaintBox::SetBorderStyle(TQuickBorderStyle Value) {
  BorderStyle = Value;
  UpdateBorderWidth();
}

void TQuickPaintBox::UpdateBorderWidth() {
  const Integer w = GetControlDispMetrics(this)->ThinLineWidth * PaintBoxBorderLines(BorderStyle);
  if (w == BorderWidth) return;
  Invalidate();  // the old outside rectangle
  BorderWidth = w;
  InvalidateParentPaintList(this);
  Invalidate();  // the new one
}

// --- TQuickXYZ: construction and geometry ---------------------------------------

TQuickXYZ::TQuickXYZ(TComponent* AOwner) : TQuickPaintBox(AOwner) {
  SetControlFlags(this, Flags | qcfNoFlicker | qcfSurfaceOnly);
}

TQuickXYZ::~TQuickXYZ() {
  AnimTimerRemoveObject(this);
  const TMouseEvent up(this, &TQuickXYZ::SelectorMouseUp);
  // The selectors can outlive the pad, so a handler that still points to it is cleared. One that
  // somebody else has set since then is left alone.
  for (TCustomWheel* s : Selectors)
    if (s && s->OnMouseUp == up) s->OnMouseUp = nullptr;
}

void TQuickXYZ::SetSelector(Integer Index, TCustomWheel* Selector) {
  if (Index < 0 || Index > 2) return;
  Selectors[Index] = Selector;
  // Asks for notice when the selector is destroyed, so that Notification can clear the pointer.
  if (Selector) Selector->FreeNotification(this);
}

void TQuickXYZ::Notification(TComponent* AComponent, TOperation Operation) {
  TQuickPaintBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Goes through all three slots, because the same selector may be bound to more than one axis.
  for (TCustomWheel*& s : Selectors)
    if (s == AComponent) s = nullptr;
}

void TQuickXYZ::SetPerspective(Single X) {
  if (Width() <= 0) return;  // no factor for an empty pad
  // X is the inset of the far plane's edge in pixels: 0 gives factor 2, the full pad, and a
  // quarter of the width gives 1, half the pad.
  PerspectiveFactor = (Single)(2 - 4 * X / (Single)Width());
}

double TQuickXYZ::PlaneScale(Single Z, Single& Depth) {
  Depth = 1;
  if (!HasZSelector()) return 2;
  double f = 2.0 * Z;
  // The curve takes f from 0 at Z 0 to 4 at Z 1, so g runs from 0 to 1 and the scale from
  // PerspectiveFactor to 2. Z 0.5 gives f = 1 and g = 0.25, so depth grows faster towards the
  // front. The test for 1 skips a calculation that would return 1 again.
  if (f != 1.0) f = (std::exp(f * std::log(3.0)) - 1) * 0.5;
  const double g = f * 0.25;
  Depth = (Single)(g * 0.43333333333333335 + 0.8666666666666667);
  return PerspectiveFactor + (2 - PerspectiveFactor) * g;
}

void TQuickXYZ::ProjectPoint(Single& PX, Single& PY, Single X, Single Y, Single Z, Single& Depth) {
  const double hw = (Width() - 1) * 0.5, hh = (Height() - 1) * 0.5;
  const double p = PlaneScale(Z, Depth);
  // Scales about the centre of the pad. At width 201 and scale 1, X 0 lands on 50 and X 1 on 150;
  // at scale 2 they land on the edges 0 and 200. Y is mirrored so that larger values lie higher.
  PX = (Single)(hw + (X - 0.5) * hw * p);
  PY = (Single)(hh - (Y - 0.5) * hh * p);
}

// --- presses and the release ------------------------------------------------------

// X and Y (each when bound) to the pad point, through the plane at the
// current Z.
void TQuickXYZ::JumpTo(Single X, Single Y) {
  const Single z = NormZ();
  Single px0, py0, px1, py1, depth;
  // Reverses the projection by projecting both ends of the ranges and taking the point's share
  // between them: with ends at 50 and 150, a press at 75 gives a quarter of the range. Points
  // outside the plane end at the limits through the clamp in SetValueEx. Coinciding ends are
  // skipped, as there is nothing to divide by.
  ProjectPoint(px0, py0, 0, 0, z, depth);
  ProjectPoint(px1, py1, 1, 1, z, depth);
  if (TCustomWheel* s = Selectors[0]; s && px1 != px0)
    s->SetValueEx(ValueAtFraction(s, (long double)X - px0, (long double)px1 - px0), true);
  if (TCustomWheel* s = Selectors[1]; s && py1 != py0)
    s->SetValueEx(ValueAtFraction(s, (long double)Y - py0, (long double)py1 - py0), true);
}

void TQuickXYZ::SaveMoveSpeeds(Single TrackX, Single TrackY) {
  const Single track[2] = {TrackX, TrackY};
  for (int i = 0; i < 2; ++i)
    if (TCustomWheel* s = Selectors[i]) {
      SavedMoveSpeeds[i] = s->MoveSpeed;
      s->SetMoveSpeedForLength(track[i] * DragSpan, 1);
      // Remembers the speed as fitted, so KeepDragSpeeds can tell whether someone changed it
      // during the press.
      FDragSpeeds[i] = s->MoveSpeed;
    }
}

// The handed-over press runs q's OnMouseDown, and its owner may refit the
// speeds there (the editor window re-lays itself out when the press selects
// another axis). The refit speed is what the release gives back; the drag
// keeps the pad's, its fine positions begun afresh with it.
void TQuickXYZ::KeepDragSpeeds(TCustomWheel* Q) {
  for (int i = 0; i < 2; ++i) {
    TCustomWheel* s = Selectors[i];
    if (!s || s->MoveSpeed == FDragSpeeds[i]) continue;
    SavedMoveSpeeds[i] = s->MoveSpeed;
    s->MoveSpeed = FDragSpeeds[i];
    if (Q->DragState == 1 && (s == Q || s == Q->LinkedWheel)) s->BeginFineDrag();
  }
}

void TQuickXYZ::RestoreMoveSpeeds() {
  // Must follow a SaveMoveSpeeds, since it writes back whatever was stored last. A selector
  // unbound in the meantime is skipped.
  for (int i = 0; i < 2; ++i)
    if (TCustomWheel* s = Selectors[i]) s->MoveSpeed = SavedMoveSpeeds[i];
}

void TQuickXYZ::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (IsTouchMouseMessage(this, Shift) || DragState != 0) return;
  TCustomWheel *const sx = Selectors[0], *const sy = Selectors[1], *const sz = Selectors[2];
  if (Shift.Contains(ssAlt) || (Button == mbMiddle && !sz)) {
    for (TCustomWheel* s : Selectors)
      if (s) s->ResetToDefault();
    TQuickPaintBox::MouseDown(Button, Shift, X, Y);
    return;
  }
  // The Y selector runs an ordinary drag, and X hangs on it as LinkedWheel to receive the movement
  // across. The middle and extra buttons let Z run the drag instead.
  TCustomWheel* q = sy;
  TMouseButton r = Button;
  if (Button == mbMiddle || Button == mbExtra1 || Button == mbExtra2) {
    if (!sz) return;
    q = sz;
    // Picks the button that makes no jump in the current mode, because JumpTo would move X and Y
    // although Z is being dragged.
    r = Options.Contains(qxyzAbsolute) ? mbRight : mbLeft;
  }
  if (!q || q->Pressed) return;
  DragState = Button == mbMiddle ? 2 : 1;
  AnimTimerAdd(false, AnimMethod<&TQuickXYZ::AnimateCursor>(this));
  SavedSlowMotionDiv = q->SlowMotionDiv;
  // The divisors are noted before the right button path below sets them to 1, so the release can
  // restore a selector that takes no part in the drag.
  for (int i = 0; i < 2; ++i)
    if (Selectors[i]) FSavedAxisDivs[i] = Selectors[i]->SlowMotionDiv;
  // Comes before the press is handed over, so the selector seeds its fine drag with speeds fitted
  // to the pad's size.
  SaveMoveSpeeds((Single)Width(), (Single)Height());
  const bool absolute = Options.Contains(qxyzAbsolute);
  if ((r == mbLeft && absolute) || (r == mbRight && !absolute)) JumpTo((Single)X, (Single)Y);
  FAxisDivsOff = r == mbRight;
  if (FAxisDivsOff) {
    r = mbLeft;
    for (int i = 0; i < 2; ++i)
      if (Selectors[i]) Selectors[i]->SlowMotionDiv = 1;
  }
  // The release reaches the selector and not the pad, so this hook is how the pad learns of it.
  // SelectorMouseUp takes it off again.
  q->OnMouseUp = TMouseEvent(this, &TQuickXYZ::SelectorMouseUp);
  if (q != sx && Button != mbMiddle) {
    // The left and right buttons link X to Y, the first extra button links Y to Z and the second
    // links X to Z. The middle button drags Z alone.
    if (TCustomWheel* l = Button == mbExtra1 ? sy : sx) {
      q->LinkedWheel = l;
      if (l->Orientation == trHorizontal) AddOptions(l, {wwFlipOrientation});
      AddOptions(l, {wwTweakSmoothing});
      l->SetPressed(true);
    }
  }
  // A horizontal selector is flipped so that it reads vertical movement as its own and hands
  // horizontal movement to the linked one.
  if (q->Orientation == trHorizontal) AddOptions(q, {wwFlipOrientation});
  AddOptions(q, {wwNoMouseRelocation, wwTweakSmoothing});
  TShiftState precise = Shift;
  // Shift makes the selector's MouseDown ignore pauses and clear its hot side, so the press
  // becomes a relative drag wherever the pad was hit.
  precise << ssShift;
  RedirectMouseDown(this, q, Button, r, precise, X, Y);
  // True when a relative drag really started and came from a mouse; touch and pen have no pointer
  // to put back on release.
  FPointerHidden = EndlessDragStart.X != NoEndlessDrag && !EndlessDragShift.Contains(ssTouch) &&
                   !EndlessDragShift.Contains(ssPen);
  KeepDragSpeeds(q);
  TQuickPaintBox::MouseDown(Button, Shift, X, Y);
}

void TQuickXYZ::SelectorMouseUp(TObject* Sender, TMouseButton, TShiftState, Integer, Integer) {
  if (DragState == 0) return;
  RestoreMoveSpeeds();
  auto* s = dynamic_cast<TCustomWheel*>(Sender);
  // Kept in a local because LinkedWheel is cleared below, while the divisor loop still has to know
  // which selector was linked.
  TCustomWheel* l = s ? s->LinkedWheel : nullptr;
  if (l) {
    l->SlowMotionDiv = SavedSlowMotionDiv;
    RemoveOptions(l, kDragOptions);
    l->SetPressed(false);
    s->LinkedWheel = nullptr;
  }
  if (s) {
    s->SlowMotionDiv = SavedSlowMotionDiv;
    RemoveOptions(s, kDragOptions);
    // The handed-over press took the capture as a left button whose
    // button-up never comes after another button's drag.
    ReleaseMouseCapture(s);
    if (s->MouseCapture()) s->SetMouseCapture(false);
    s->OnMouseUp = nullptr;
  }
  // X and Y that the release above left out get their own divisors back.
  if (FAxisDivsOff)
    for (int i = 0; i < 2; ++i)
      if (TCustomWheel* a = Selectors[i]; a && a != s && a != l) a->SlowMotionDiv = FSavedAxisDivs[i];
  FAxisDivsOff = false;
  // The restore point follows the cursor when the pad repaints; a release
  // right after a move comes before that repaint, so the pointer goes onto
  // the cursor as it stands now.
  if (FPointerHidden) {
    Single px, py, depth;
    // An axis without a selector counts as 0.5, the middle of the pad.
    ProjectPoint(px, py, Norm(Selectors[0], 0.5f), Norm(Selectors[1], 0.5f), NormZ(), depth);
    PutDragCursorPos(DragPoint(px, py));
    FPointerHidden = false;
  }
  // AnimateCursor sees the 0 on its next frame, lets the press effect fade and then removes itself
  // from the timer.
  DragState = 0;
  Invalidate();
}

// --- cursor animation -------------------------------------------------------------

void TQuickXYZ::AnimateCursor() {
  Phase += AnimTimerDeltaMs() * 0.0045;
  if (DragState != 0) {
    PressAmount = (Single)(1 - (1 - PressAmount) * AnimTimerSmoothingFactor(150));
  } else {
    PressAmount = (Single)(PressAmount * AnimTimerSmoothingFactor(500));
    // The fade would approach 0 without reaching it, so it is cut off at 1/2048. The phase is
    // reset too, and the next press starts the pulse from the beginning.
    if (PressAmount <= 0.00048828125f) {
      PressAmount = 0;
      Phase = 0;
      AnimTimerRemove(AnimMethod<&TQuickXYZ::AnimateCursor>(this));
    }
  }
  Invalidate();
}

// --- the mouse wheel and touch ------------------------------------------------------

bool TQuickXYZ::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  TCustomWheel* t = Selectors[2] ? Selectors[2] : Selectors[1];
  if (!t) return true;
  // Negating INT_MIN would overflow, so it becomes INT_MAX. The selector uses the sign alone, so
  // the lost unit does not matter.
  const Integer negated = WheelDelta == INT_MIN ? INT_MAX : -WheelDelta;
  // A horizontal selector reverses the wheel itself; the negated delta cancels that, and turning
  // up raises the value in either orientation.
  t->DoMouseWheel(Shift, t->Orientation == trHorizontal ? negated : WheelDelta, MousePos);
  return true;
}

void TQuickXYZ::DoTouch() {
  TQuickPaintBox::DoTouch();
  TCustomWheel *const sx = Selectors[0], *const sy = Selectors[1], *const sz = Selectors[2];
  // X runs the touch drag, with Y linked to it, so nothing further happens without an X selector.
  if (!sx) return;
  TTouchPoint* p0 = TouchEngine && TouchEngine->Count > 0 ? TouchEngine->GetPoint(0) : nullptr;
  if (p0 && p0->Control == this) {
    if (TouchEngine->IsDown(0) && DragState == 0) {
      if (Options.Contains(qxyzAbsolute)) JumpTo(p0->X, p0->Y);
      // A negative distance means that no pinch has begun, which keeps the Z code below idle until
      // a second finger goes down.
      PinchStartDistance = -1;
      Single tx = 50, ty = 50;
      if (!Options.Contains(qxyzFingertip)) {
        Single px0, py0, px1, py1, depth;
        ProjectPoint(px0, py0, 0, 0, NormZ(), depth);
        ProjectPoint(px1, py1, 1, 1, NormZ(), depth);
        // The projected size of the plane at the current Z sets the travel for the full range.
        // With qxyzFingertip the travel is 50 instead, so small finger movements go further on a
        // larger pad. Screen y runs downwards, hence the swapped order for ty.
        tx = px1 - px0;
        ty = py0 - py1;
      }
      SaveMoveSpeeds(tx, ty);
      sx->LinkedWheel = sy;
      if (sy) {
        if (sy->Orientation == trHorizontal) AddOptions(sy, {wwFlipOrientation});
        AddOptions(sy, {wwTweakSmoothing});
        sy->SetPressed(true);
      }
      // The reverse of the mouse drag: X drives here and must read horizontal movement, so a
      // vertical selector is the one to be flipped.
      if (sx->Orientation == trVertical) AddOptions(sx, {wwFlipOrientation});
      AddOptions(sx, {wwNoMouseRelocation, wwTweakSmoothing});
      DragState = 1;
      AnimTimerAdd(false, AnimMethod<&TQuickXYZ::AnimateCursor>(this));
    } else if (TouchEngine->IsUp(0) && DragState != 0) {
      RestoreMoveSpeeds();
      if (TCustomWheel* l = sx->LinkedWheel) {
        RemoveOptions(l, kDragOptions);
        l->SetPressed(false);
        sx->LinkedWheel = nullptr;
      }
      RemoveOptions(sx, kDragOptions);
      DragState = 0;
      sx->Invalidate();
    }
    if (sz && TouchEngine->Count >= 2) {
      const TTouchPoint* p1 = TouchEngine->GetPoint(1);
      const double d = std::hypot((double)p1->X - p0->X, (double)p1->Y - p0->Y);
      if (TouchEngine->IsDown(1)) {
        PinchStartDistance = d;
        PinchStartZ = sz->Fraction();
      }
      const double diagonal = std::hypot((double)Width(), (double)Height());
      // A quarter of the diagonal covers the whole range: with a diagonal of 400, spreading the
      // fingers by 50 adds 50 * 4 / 400 = 0.5 to the fraction Z had when the second finger went
      // down.
      if (PinchStartDistance > 0 && diagonal > 0)
        sz->SetValueEx(ValueAtFraction(sz, (d - PinchStartDistance) * 4 / diagonal + PinchStartZ), true);
    }
  }
  // Must come last: on a touch down the selector begins its fine drag, and that of the linked one,
  // with the speeds and the link set above.
  sx->DoTouch();
}
