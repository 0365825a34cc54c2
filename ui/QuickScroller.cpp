/*
 * Implements a scroll bar whose thumb shows either a position or a selected window within a range
 * of values, with optional arrows at the ends. Mouse, wheel, key and arrow input ends in
 * SetWindow, reached through SetPositionEx or SetSelRange, which clamps the request, records
 * samples for inertia, starts or stops smoothing and settles who notifies. SetPosition then turns
 * the displayed value, which can lag behind Position while smoothing runs, into thumb bounds.
 * Release closes a gesture and lets the movement run out in InertiaStep or snap to a page. The
 * pixel conversions read sizes computed by Layout and UpdateKnobSize, so these must run after a
 * change of size, options or range.
 */
#include "ui/QuickScroller.h"

#include <algorithm>
#include <cmath>

#include "foundation/AnimTimerClient.h"
#include "foundation/SaveToReg.h"
#include "foundation/WinTools.h"
#include "ui/TouchTools.h"
#include "vcl/SysUtils.h"
#include "win/WinClock.h"
#include "win/WinScreen.h"

namespace {
// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
Integer RoundEven(double X) { return (Integer)std::nearbyint(X); }

void SetCorner(TQuickBtn* B, Integer Index, Byte Style) { B->Corners[Index] = Style; }

bool ButtonHasBorder(TQuickBtn* B) { return B->GetBorderWidth() > 0; }

// A scroller's stored state is its position, rounded; restored animated.
struct TScrollerStateUnit {
  TScrollerStateUnit() {
    TControlStateHooks h;
    h.IsKind = [](TControl* C) { return dynamic_cast<TQuickScroller*>(C) != nullptr; };
    h.Read = [](TControl* C) {
      const double p = static_cast<TQuickScroller*>(C)->Position;
      // Converting a double outside the Integer range is undefined in C++, so the value is limited
      // first, and an infinity or NaN is stored as 0.
      return std::isfinite(p) ? RoundEven(std::clamp(p, -2147483647.0, 2147483646.0)) : 0;
    };
    h.Write = [](TControl* C, Integer V) { static_cast<TQuickScroller*>(C)->SetPositionEx(true, 1, V); };
    SetControlStateHooks(cskScroller, h);
  }
} g_scrollerState;
}  // namespace

// --- thumb and arrows -----------------------------------------------------------

namespace {
// The set-up every part of the scroller gets.
void SetUpPart(TQuickBtn* B, TQuickScroller* S) {
  B->SetParent(S);
  B->SetStayDown(false);
  B->Options << tbNoLostFocus << tbBorder;
  B->Options >> tbAutoSize;
  SetControlFlags(B, B->Flags | qcfDesignHit);
  B->SetHighVisibility(HV_Always);
}
}  // namespace

TQuickScrollerHandle::TQuickScrollerHandle(TQuickScroller* AScroller) : TQuickBtn(AScroller), Scroller(AScroller) {
  SetUpPart(this, AScroller);
  ControlStyle << csDesignInteractive;
  // PaintPart finds the thumb under -2; the arrows carry tags from 2 * Orientation upwards, so the
  // numbers do not meet.
  Tag = -2;
}

// In selection mode the client area is stretched along the track beyond both ends of the thumb,
// and further when InputDeviceType is 2. The other axis keeps its size.
void TQuickScrollerHandle::UpdateClientArea() {
  TQuickBtn::UpdateClientArea();
  if (!Scroller || !Scroller->Options.Contains(nbCanSelect)) return;
  TDispMetrics* dm = GetControlDispMetrics(this);
  const Integer e = InputDeviceType == 2 ? dm->Scale(24) : dm->Scale(2);
  if (Scroller->Vertical()) {
    ClientArea.Top -= e;
    ClientArea.Bottom += e;
  } else {
    ClientArea.Left -= e;
    ClientArea.Right += e;
  }
}

// Tells which part of a selection thumb is hit: 1 for the low end, 2 for the high end, 0 for the
// body. An end takes at most a third of the thumb, so a short one keeps a body to drag: with
// ThumbLength 12 and an edge limit of 7, d is 4, pixels 0 to 3 give 1, 8 to 11 give 2 and the rest
// 0. BeginPress adds 3 to a nonzero zone to get the drag kind.
Integer TQuickScrollerHandle::HitZone(Integer X, Integer Y) {
  if (!Scroller->Options.Contains(nbCanSelect)) return 0;
  TDispMetrics* dm = GetControlDispMetrics(this);
  const Integer edge = InputDeviceType == 2 ? dm->Scale(24) : dm->Scale(7);
  const Integer d = std::min(std::max(Scroller->ThumbLength / 3, 1), edge);
  const Integer p = Scroller->Vertical() ? Y : X;
  const Integer len = Scroller->Vertical() ? Height() : Width();
  if (p < d) return 1;
  if (p >= len - d) return 2;
  return 0;
}

void TQuickScrollerHandle::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && IsDuplicateTouch(Shift)) return;
  TQuickScroller* s = Scroller;
  // Has to be set before BeginPress, which calls MouseMove at once; there it keeps a press on the
  // thumb from being passed on to an arrow.
  s->PressOnThumb = true;
  const Integer lw = s->LineWidth();
  // GrabOffset is added to the pointer pixel to get the pixel of the value. With nbSlideKnob it
  // cancels the place of the press inside the thumb, so grabbing alone moves nothing; otherwise,
  // or with Ctrl, the middle of the knob goes under the pointer.
  if (s->Options.Contains(nbSlideKnob) && !Shift.Contains(ssCtrl))
    s->GrabOffset = lw - (s->Vertical() ? Y : X);
  else
    s->GrabOffset = -(s->KnobSize / 2);
  s->BeginPress(Button, Shift, HitZone(X, Y), X + Left(), Y + Top());
}

void TQuickScrollerHandle::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomSelector::MouseMove(Shift, X, Y);
  if (!Scroller->Options.Contains(nbCanSelect)) {
    SetCursor(crDefault);
    return;
  }
  const Integer zone = HitZone(X, Y);
  // The cursors come in pairs: base for the low end and base + 1 for the high end, with a separate
  // pair per orientation.
  const Integer base = Scroller->Vertical() ? 202 : 200;
  SetCursor(zone == 1 ? base : zone == 2 ? base + 1 : crDefault);
}

void TQuickScrollerHandle::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomSelector::MouseUp(Button, Shift, X, Y);
  // A press the scroller did not take over (the right button with a menu).
  ::ReleaseMouseCapture(this);
}

TQuickScrollerBtn::TQuickScrollerBtn(TQuickScroller* AScroller) : TQuickBtn(AScroller), Scroller(AScroller) {
  SetUpPart(this, AScroller);
}

// ArrowRepeat is told of real changes only, so setting the same state twice neither steps twice
// nor restarts the timer.
void TQuickScrollerBtn::SetDown(bool Value) {
  if (Value != Down) Scroller->ArrowRepeat(Direction(), Value);
  TQuickBtn::SetDown(Value);
}

void TQuickScrollerBtn::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button != mbLeft) {
    SetHover(false);
    // Other buttons are handed to the scroller as a press outside the thumb's zones, in scroller
    // coordinates, so a relative drag can start on an arrow too.
    Scroller->BeginPress(Button, Shift, -1, X + Left(), Y + Top());
    return;
  }
  if (Scroller->TabStop() && Scroller->CanFocus()) Scroller->SetFocus();
  TQuickBtn::MouseDown(Button, Shift, X, Y);
}

void TQuickScrollerBtn::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const bool wasDown = Down;
  TQuickBtn::MouseUp(Button, Shift, X, Y);
  // The gesture ends when the inherited code has really let the button up; Release then does the
  // snapping and the OnRelease call.
  if (wasDown && !Down) Scroller->Release();
}

// --- construction -----------------------------------------------------------------

TQuickScroller::TQuickScroller(TComponent* AOwner) : TQuickBorderedControl(AOwner) {
  SetNoFlicker(true);
  // The thumb must exist before SetOptions, SetBtnStyle and SetStyle below, which use it.
  Thumb = new TQuickScrollerHandle(this);
  QuickFont();
  SetFlags(Flags | qcfTouchTarget);
  ControlStyle >> csAcceptsControls >> csSetCaption;
  ControlStyle << csDesignInteractive;
  SetOptions(TNumBarOptions{nbHideArrows, nbSlideKnob});
  Orientation = trHorizontal;
  SetColor(0xC0C0C0);
  ArrowsWidth = 23;
  LineSize = 1;
  PageSize = 10;
  SetRange(0, 100, 1.0 / 65536);
  // -1 means that no drag is running; MouseMove ignores movement until BeginPress has set a kind
  // from 1 to 5.
  DragKind = -1;
  MoveSpeed = 1;
  MaxSelLength = 2147483647.0;
  SelLength = SelMin;
  DisplayPosition = DisplaySelLength = NoDisplayValue;
  SetBtnStyle(FS_VekFlat2);
  Style = ssSober;  // so that the writer below applies
  SetStyle(ssDefault);
}

// The timers hold callbacks into this object, so they are taken off before it goes away.
TQuickScroller::~TQuickScroller() {
  StopControlTimerFor(this);
  AnimTimerRemoveObject(this);
}

Integer TQuickScroller::LineWidth() const { return GetControlDispMetrics(this)->LineWidth; }

bool TQuickScroller::AnimationsOn() const { return FancyAnimations > 0; }

// The tags depend on the orientation, so a tag of the other orientation finds nothing, as does a
// call before CreateArrows.
TQuickScrollerBtn* TQuickScroller::ArrowWithTag(Integer T) const {
  if (FirstArrow && FirstArrow->Tag == T) return FirstArrow;
  if (SecondArrow && SecondArrow->Tag == T) return SecondArrow;
  return nullptr;
}

void TQuickScroller::Loaded() {
  TQuickBorderedControl::Loaded();
  if (OnPaintKnob) Options << nbPaint_Arrows << nbPaint_Handle;
  // Layout returns early while csLoading is set, so the layout skipped during loading is made up
  // for here.
  Layout();
}

// --- values -----------------------------------------------------------------------

double TQuickScroller::ClampPosition(double X) {
  if (Options.Contains(nbInteger)) X = std::nearbyint(X);
  const bool endless = Options.Contains(nbEndless);
  if (X < Min) return endless ? Max - SelLength : Min;
  if (X > Max - SelLength) return endless ? Min : Max - SelLength;
  return X;
}

// Maps MoveMin to TrackStart and MoveMax to the last pixel at which the knob still fits. With
// TrackStart 1, TrackLength 210, KnobSize 10 and a range of 0 to 100, value 25 gives 1 + 200 / 100
// * 25 = 51. An empty range would divide by zero and gives the track's start.
Integer TQuickScroller::ValueToPixel(double X) {
  if (MoveMax == MoveMin) return TrackStart;
  return TrackStart + RoundEven((double)(TrackLength - KnobSize) / (MoveMax - MoveMin) * (X - MoveMin));
}

// The inverse of ValueToPixel. The result is not limited: a pixel before the track gives a value
// below MoveMin, which is what lets an elastic drag go past the end.
double TQuickScroller::PixelToValue(Integer P) {
  // A thumb that fills the track leaves no way to move it.
  const Integer span = TrackLength - KnobSize;
  if (span <= 0) return MoveMin;
  return MoveMin + (double)(P - TrackStart) * (MoveMax - MoveMin) / span;
}

void TQuickScroller::PlaceThumb(Integer Start, Integer Length) {
  const TRect old = Thumb->BoundsRect();
  if (Vertical())
    Thumb->SetBounds(0, Start, ClientWidth(), Length);
  else
    Thumb->SetBounds(Start, 0, Length, ClientHeight());
  if (Thumb->Style == FS_VekFlat2) {
    const Integer lw = LineWidth();
    const TRect now = Thumb->BoundsRect();
    // Both the place left and the place taken are redrawn with a margin of one line width, on the
    // scroller itself rather than on the thumb.
    if (!(old == now)) {
      InvalidateRect(TRect{old.Left - lw, old.Top - lw, old.Right + lw, old.Bottom + lw});
      InvalidateRect(TRect{now.Left - lw, now.Top - lw, now.Right + lw, now.Bottom + lw});
    }
  }
}

// Stores the clamped position without notifying, then places the thumb by the displayed value,
// which differs from Position during smoothing or beyond an elastic end. Callers that need
// OnChange, inertia or smoothing go through SetWindow.
void TQuickScroller::SetPosition(double Value) {
  Position = ClampPosition(Value);
  const Integer lw = LineWidth();
  const double shown = GetDisplayPosition();
  // std::clamp needs its bounds in order, so a reversed move range leaves the value as it is.
  const double v = MoveMin <= MoveMax ? std::clamp(shown, MoveMin, MoveMax) : shown;
  Integer start, length = ThumbLength;
  if (Options.Contains(nbCanSelect)) {
    // In selection mode the thumb spans the window, kept at least three line widths long inside
    // its borders. With line width 1, TrackStart 1, TrackLength 200 and a range of 0 to 100, a
    // window from 20 to 50 covers pixels 41 to 101; the borders make the length 62 and the start
    // 40.
    const double end = std::min(shown + GetDisplaySelLength(), MoveMax);
    start = std::min(ValueToPixel(v), TrackStart + TrackLength - 3 * lw);
    length = std::max(ValueToPixel(end) - start, 3 * lw) + 2 * lw;
    ThumbLength = length;
  } else {
    start = ValueToPixel(v);
    // Beyond an elastic end the thumb is pressed against the track's end.
    if (shown != v) {
      const Integer excess = std::abs(ValueToPixel(shown) - start);
      // Only the local length shrinks, so ThumbLength keeps the full size for the way back. A
      // thumb of 40 that is 10 pixels past the high end is drawn 30 long and starts 10 later,
      // which leaves its far edge where it was.
      length = std::max(ThumbLength - excess, 3 * lw);
      if (shown > v) start += ThumbLength - length;
    }
  }
  start -= lw;
  PlaceThumb(start, length);
  ThumbStart = start - TrackStart;
  if (Options.Contains(nbShowNumber)) Thumb->SetCaption(IntToStr(RoundEven(Position)));
}

void TQuickScroller::SetPositionEx(bool Notify, Integer Flags, double NewPosition) {
  SetWindow(Notify, Flags, SelLength, NewPosition);
}

// Sets length and position together and is the common way in for moves. The change is judged after
// clamping, so pushing against an end does not notify again. A negative SmoothingTime smooths the
// length along with the position; with a positive one a change of length is shown at once.
void TQuickScroller::SetWindow(bool Notify, Integer Flags, double Length, double NewPosition) {
  // Cuts the window to the move range instead of shifting it: length 30 at 90 with MoveMax 100
  // becomes length 10 at 90.
  if (Flags & swIntoMoveRange) {
    const double end = std::min(NewPosition + Length, MoveMax);
    const double start = std::max(std::min(NewPosition, MoveMax), MoveMin);
    Length = end - start;
    NewPosition = start;
  }
  const double oldPosition = Position, oldLength = SelLength;
  // The length is stored first because SetPosition clamps with it.
  SelLength = std::min(Length, MaxSelLength);
  SetPosition(NewPosition);
  const bool positionChanged = Position != oldPosition, lengthChanged = SelLength != oldLength;
  if (positionChanged || lengthChanged) {
    // A move from elsewhere ends a running inertia, while InertiaStep passes swKeepInertia to
    // survive its own move. This comes before the sampling below because StopInertia clears the
    // samples.
    if (InertiaTime != 0 && !(Flags & swKeepInertia)) StopInertia();
    if (Flags & swSample) {
      const DWORD now = timeGetTime();
      // Two samples at least 24 ms apart are kept, and Release measures speed from the older one.
      // With samples at 1000, a move at 1010 is skipped, and one at 1030 makes 1000 the previous
      // sample. A Time of 0 means empty, and the unsigned difference survives a wrap of the clock.
      if (LastSample.Time == 0 || now - LastSample.Time > 23) {
        PrevSample = LastSample.Time != 0 ? LastSample : TSample{oldPosition, now};
        LastSample = TSample{Position, now};
      }
    }
    bool leftToSmoothing = false;
    if ((SmoothingTime >= 0 && lengthChanged) || !(Flags & swAnimate)) {
      // Passes false because this call sends the notification itself further down.
      StopSmoothing(false);
    } else if (SmoothingTime != 0 && (positionChanged || SmoothingTime < 0) && AnimSmoothingPreference > 0 &&
               AnimationsOn()) {
      StartSmoothing(oldPosition, oldLength);
      // Without an animation timer the smoothing ends at once and leaves
      // the notification to this call.
      leftToSmoothing = FSmoothing;
    }
    if (Options.Contains(nbUpdateOnChange)) Update();
    if (Notify && !leftToSmoothing && OnChange) OnChange(this);
  }
  // Runs even if the window did not change, so the gesture is closed in that case too.
  if (Flags & swRelease) Release();
}

// Takes the two ends in either order. A window shorter than SelMin is widened around its centre
// and then shifted into the range: with 0 to 100 and SelMin 10, ends 99 and 97 become 93 to 103
// and finally 90 to 100.
void TQuickScroller::SetSelRange(bool Notify, Integer Flags, double A, double B) {
  const double savedMax = MaxSelLength, savedLength = SelLength;
  MaxSelLength = 2147483647.0;
  // The ends are clamped as single points.
  SelLength = 0;
  double high = ClampPosition(A), low = ClampPosition(B);
  if (high < low) std::swap(high, low);
  SelLength = high - low;
  if (SelLength < SelMin) {
    SelLength = SelMin;
    const double centre = (high + low) / 2;
    low = centre - SelMin / 2;
    high = centre + SelMin / 2;
  }
  const double clamped = ClampPosition(low);
  high += clamped - low;
  low = clamped;
  MaxSelLength = savedMax;
  // SelLength was only borrowed for ClampPosition. It has to be restored before SetWindow, which
  // compares it with the new length to detect a change.
  SelLength = savedLength;
  SetWindow(Notify, Flags, high - low, low);
}

// Sets the limits and resets the move range to the whole of them. Max is raised where needed to
// leave room for SelMin, and an empty range disables the control.
void TQuickScroller::SetRange(double AMin, double AMax, double ASelMin) {
  SelMin = Options.Contains(nbCanSelect) ? ASelMin : 0;
  Min = AMin;
  Max = std::max(AMax, AMin + SelMin);
  SetMoveRange(Max, Min);
  // Min and Max are widened after SetMoveRange, so the move range stays as requested and the extra
  // is room to overshoot. At a scale of 1, 0 to 100 gives limits of -300 and 400.
  if (Options.Contains(nbAutoElastic) && Max > Min && AnimationsOn()) {
    const Integer extra = GetControlDispMetrics(this)->Scale(300);
    Min -= extra;
    Max += extra;
  }
  // A running smoothing may stand outside the new range. The displayed values are pulled in and
  // the smoother restarted from there, or its stored state would lead back out.
  if (FSmoothing) {
    if (DisplayPosition < Min || DisplayPosition > Max - SelMin) {
      DisplayPosition = std::clamp(DisplayPosition, Min, std::max(Min, Max - SelMin));
      ResetSmoother(PositionState, DisplayPosition);
    }
    if (SmoothingLength && DisplayPosition + DisplaySelLength > Max) {
      DisplaySelLength = Max - DisplayPosition;
      ResetSmoother(LengthState, DisplaySelLength);
    }
  }
  SetEnabled(Min < Max);
}

void TQuickScroller::SetMin(double Value) {
  if (Value != Min) SetRange(Value, Max, SelMin);
}

void TQuickScroller::SetMax(double Value) {
  if (Value != Max) SetRange(Min, Value, SelMin);
}

void TQuickScroller::SetSelMin(double Value) {
  // Without selection mode the minimum is forced to 0, except while loading, when the given value
  // is kept.
  if (!Options.Contains(nbCanSelect) && !ComponentState().Contains(csLoading)) Value = 0;
  SelMin = std::min(Value, Max - Min);
  // Applies the present window again, which widens it if it is now too short.
  SetSelRange(true, swAnimate, Position + SelLength, Position);
}

// Takes the high end first. The move range is cut to Min and Max, and the knob is measured anew
// because its length depends on this range.
void TQuickScroller::SetMoveRange(double High, double Low) {
  MoveMin = std::max(Min, Low);
  MoveMax = std::min(Max, High);
  SetSelRange(true, 0, Position + SelLength, Position);
  UpdateKnobSize();
}

// --- smoothing and inertia ---------------------------------------------------------

void TQuickScroller::SetSmoothingTime(Integer Value) {
  if (Value == SmoothingTime) return;
  // Ends a running smoothing first, since the sign of SmoothingTime decided at its start whether
  // the length takes part.
  StopSmoothing(true);
  SmoothingTime = Value;
  UpdateSmoother();
}

void TQuickScroller::SetInertiaTime(Integer Value) {
  if (Value == InertiaTime) return;
  StopInertia();
  InertiaTime = Value;
}

void TQuickScroller::UpdateSmoother() {
  // Converts the time to animation intervals, weighted by the preference, where 256 counts as
  // full: 160 with preference 256 and AnimInterval 16 gives 10.
  const double t = std::abs((double)SmoothingTime) * AnimSmoothingPreference / (std::max(1, AnimInterval) * 256.0);
  if (t == SmootherTime) return;
  SmootherTime = t;
  SetupSmoother(Smoother, 3, t, 0.999);
}

void TQuickScroller::StartSmoothing(double OldPosition, double OldLength) {
  // A running smoothing needs no restart: SmoothStep reads Position and SelLength as targets
  // afresh, so it simply heads for the new ones.
  if (FSmoothing) return;
  UpdateSmoother();
  DisplayPosition = OldPosition;
  ResetSmoother(PositionState, OldPosition);
  SmoothingLength = SmoothingTime < 0;
  if (SmoothingLength) {
    DisplaySelLength = OldLength;
    ResetSmoother(LengthState, OldLength);
  }
  // Set before SetPosition, so the thumb is placed at the old value and does not jump to the
  // target for a moment.
  FSmoothing = true;
  SetPosition(Position);
  if (!AnimTimerAdd(true, AnimMethod<&TQuickScroller::SmoothStep>(this))) StopSmoothing(false);
}

void TQuickScroller::SmoothStep() {
  if (!FSmoothing) return;
  const double oldPosition = DisplayPosition, oldLength = DisplaySelLength;
  // The smoother advances once per elapsed frame, so late ticks catch up rather than slow the
  // movement down.
  const Integer frames = std::max(1, AnimTimerFrameCount());
  for (Integer i = 0; i < frames; ++i) {
    DisplayPosition = SmootherStep(Smoother, PositionState, Position);
    if (SmoothingLength) DisplaySelLength = SmootherStep(Smoother, LengthState, SelLength);
  }
  const bool moved = DisplayPosition != oldPosition || (SmoothingLength && DisplaySelLength != oldLength);
  const double thr = Threshold();
  if (std::abs(DisplayPosition - Position) <= thr &&
      (!SmoothingLength || std::abs(DisplaySelLength - SelLength) <= thr))
    StopSmoothing(false);
  else
    SetPosition(Position);
  // Steps without length smoothing notify even if nothing moved. StopSmoothing clears
  // SmoothingLength, so the closing step notifies as well.
  if ((moved || !SmoothingLength) && OnChange) OnChange(this);
}

void TQuickScroller::StopSmoothing(bool Notify) {
  if (!FSmoothing) return;
  AnimTimerRemove(AnimMethod<&TQuickScroller::SmoothStep>(this));
  // Must be worked out before the displayed values are reset; FSmoothing in turn is cleared before
  // SetPosition, so that the thumb goes to the real position.
  const bool differed = DisplayPosition != Position || (SmoothingLength && DisplaySelLength != SelLength);
  FSmoothing = false;
  SmoothingLength = false;
  DisplayPosition = DisplaySelLength = NoDisplayValue;
  SetPosition(Position);
  if (Notify && differed && OnChange) OnChange(this);
}

// Gives the value to draw. With nbElastic, overshoot is damped by an arctangent: small excesses
// show at half size and large ones approach about a fifth of the room d. With d 300, an excess of
// 75 gives 300 * atan(1) / 8, about 29.5. Position itself is untouched.
double TQuickScroller::GetDisplayPosition() {
  double v = FSmoothing ? std::clamp(DisplayPosition, Min, std::max(Min, Max)) : Position;
  if (Options.Contains(nbElastic)) {
    if (v > MoveMax) {
      const double d = Max - MoveMax;
      if (d > 0) v = MoveMax - d * std::atan(4 * (MoveMax - v) / d) / 8;
    } else if (v < MoveMin) {
      const double d = MoveMin - Min;
      if (d > 0) v = MoveMin - d * std::atan(4 * (MoveMin - v) / d) / 8;
    }
  }
  return v;
}

double TQuickScroller::GetDisplaySelLength() {
  return FSmoothing && SmoothingLength ? std::max(DisplaySelLength, SelMin) : SelLength;
}

// Ends a gesture. If the recent speed is high enough, inertia takes over and does the snapping
// when it stops; otherwise the position snaps here.
void TQuickScroller::Release() {
  if (OnRelease) OnRelease(this);
  if (InertiaTime != 0 && AnimationsOn()) {
    Velocity = 0;
    const DWORD now = timeGetTime();
    if (PrevSample.Time != 0 && now - PrevSample.Time > 23) {
      double e = (double)(now - PrevSample.Time) - 50;
      // Beyond 50 ms the elapsed time is counted more than fully, so a pause before letting go
      // kills the speed. At 100 ms, e is 50, becomes (6 * 6 - 1) * 10 = 350, and the distance is
      // divided by 400 instead of 100.
      if (e > 0) e = (std::pow(e * 0.1 + 1, 2) - 1) * 10;
      Velocity = (Position - PrevSample.Position) / (e + 50) * AnimInterval;
    }
    // Cleared so that a later release does not take its speed from this gesture.
    PrevSample = LastSample = TSample{};
    if (std::abs(Velocity) > Threshold()) {
      FInertia = AnimTimerAdd(false, AnimMethod<&TQuickScroller::InertiaStep>(this));
      if (FInertia) {
        InertiaStep();
        return;
      }
    }
  }
  SnapBack();
  SnapToPage();
}

void TQuickScroller::InertiaStep() {
  if (!FInertia) return;
  Integer a = InertiaTime;
  // Outside the move range the movement fades within a shorter time, so an elastic overshoot soon
  // turns back.
  if (Position < MoveMin || Position > MoveMax) a = std::min(a, 250);
  Velocity *= AnimTimerSmoothingFactor(a);
  SetPositionEx(true, swAnimate | swKeepInertia, Position + Velocity);
  if (std::abs(Velocity) <= Threshold()) {
    StopInertia();
    SnapToPage();
  }
}

void TQuickScroller::StopInertia() {
  if (!FInertia) return;
  AnimTimerRemove(AnimMethod<&TQuickScroller::InertiaStep>(this));
  // Cleared before SnapBack, whose move comes through SetWindow and would otherwise call back into
  // here.
  FInertia = false;
  PrevSample = LastSample = TSample{};
  SnapBack();
}

void TQuickScroller::SnapBack() {
  if (!Options.Contains(nbElastic)) return;
  if (Position < MoveMin)
    SetPositionEx(true, swAnimate, MoveMin);
  else if (Position > MoveMax)
    SetPositionEx(true, swAnimate, MoveMax);
}

// Pages are counted from 0, not from Min: with PageSize 10, position 37 goes to 40, and 25 goes to
// 20 because halves round to even.
void TQuickScroller::SnapToPage() {
  if (!(Options.Contains(nbPages) || Options.Contains(nbSnapToPage)) || PageSize == 0) return;
  SetPositionEx(true, swAnimate | swKeepInertia, std::nearbyint(Position / PageSize) * PageSize);
}

// Scales the window while the point at fraction Anchor stays put. Position 20, length 40, Factor
// 0.5 and Anchor 0.25 keep 30 fixed and give 25 to 45. A window running past MoveMax slides down
// with its width kept.
void TQuickScroller::ZoomAt(double Factor, double Anchor) {
  Anchor = std::clamp(Anchor, 0.0, 1.0);
  const double g = Position + SelLength * Anchor;
  const double l = std::max(SelLength * Factor, SelMin);
  double high = g + (1 - Anchor) * l, low = g - Anchor * l;
  if (high > MoveMax) {
    low -= high - MoveMax;
    high = MoveMax;
  }
  SetSelRange(true, swAnimate, high, low);
}

// --- layout -------------------------------------------------------------------------

void TQuickScroller::Layout() {
  if (ComponentState().Contains(csLoading) || !HandleAllocated() || FLayingOut) return;
  FLayingOut = true;
  const Integer lw = LineWidth();
  const Integer l = Vertical() ? ClientHeight() : ClientWidth();
  const Integer t = Vertical() ? ClientWidth() : ClientHeight();
  Integer pageCount = 0;
  if (Options.Contains(nbPages)) {
    PageButtonSize = t;
    // Pages are square cells, one for each multiple of PageSize including 0: Max 4 and PageSize 1
    // give five. The arrows share the rest, so length 200 with cells of 20 leaves 50 on each side.
    pageCount = PageSize != 0 ? RoundEven(Max / PageSize) + 1 : 1;
    ArrowsWidth = (l - pageCount * t) / 2;
  }
  // The two arrows overlap by one line width, so their borders coincide: length 99 with line width
  // 1 gives 50 each, the second starting at 49.
  if (Options.Contains(nbArrowsOnly)) ArrowsWidth = (l + lw) / 2;
  TrackStart = lw;
  const bool thumbBorder = ButtonHasBorder(Thumb);
  if (FirstArrow) {
    // In plain mode the arrows also need room for both, counting the shared line.
    const bool show = Enabled() && !Options.Contains(nbHideArrows) &&
                      (Options.Contains(nbCanSelect) || l >= 2 * ArrowsWidth - lw);
    for (TQuickScrollerBtn* a : {FirstArrow, SecondArrow}) {
      const Integer at = a == FirstArrow ? 0 : l - ArrowsWidth;
      if (Vertical())
        a->SetBounds(0, at, t, ArrowsWidth);
      else
        a->SetBounds(at, 0, ArrowsWidth, t);
      a->SetVisible(show);
    }
    if (show) TrackStart = ArrowsWidth + (thumbBorder ? 0 : lw);
  }
  TrackLength = Options.Contains(nbPages) ? pageCount * t - (thumbBorder ? 0 : 2 * lw) : l - 2 * TrackStart;
  ThumbLength = std::max(ThumbLength, 0);
  SetPosition(Position);
  FLayingOut = false;
  UpdateKnobSize();
  Invalidate();
}

// Computes the thumb from the range. ThumbLength includes the two border lines and KnobSize does
// not; the pixel conversions use KnobSize.
void TQuickScroller::UpdateKnobSize() {
  TDispMetrics* dm = GetControlDispMetrics(this);
  if (Options.Contains(nbCanSelect)) {
    // The selection determines the thumb's length in SetPosition, so the conversions must use the
    // whole track.
    KnobSize = 0;
    Thumb->SetVisible(true);
  } else {
    const Integer c = 2 * LineWidth();
    Integer r;
    if (Options.Contains(nbPages))
      r = PageButtonSize;
    else if (Options.Contains(nb1To1KnobWidth))
      r = c + TrackLength - RoundEven(MoveMax - MoveMin);
    else
      r = RoundEven((double)(c + TrackLength) / (MoveMax - MoveMin + 1));
    Integer minimum = 0;
    // Keeps the thumb large enough to grab, but within two thirds of a short track. At scale 1, a
    // length of 200 gives 22, 30 gives 20 and 12 gives 11.
    if (!Options.Contains(nbPages) && !Options.Contains(nbReversed))
      minimum = std::max(std::min(dm->Scale(22), RoundEven((c + TrackLength) * 2.0 / 3)), dm->Scale(11));
    if (Options.Contains(nbShowNumber)) {
      const double big = std::max(std::abs(Min), std::abs(Max));
      Integer w = 0, h = 0;
      QuickFont()->MeasureText(IntToStr(RoundEven(big)), w, h, 0);
      minimum = w + dm->Scale(16);
    }
    r = std::max(r, minimum);
    if (OnSetKnobWidth) OnSetKnobWidth(this, r);
    r = std::min(r, c + TrackLength);
    if (Options.Contains(nbSnapKnobWidth) && Style == ssDefault) {
      const Integer step = std::max(1, dm->Scale(3));
      // Makes the length plus the borders a multiple of step: with step 3 and c 2, 24 becomes 3 *
      // 8 - 2 = 22.
      r = step * ((c + r) / step) - c;
    }
    KnobSize = r - c;
    ThumbLength = r;
    Thumb->SetVisible(Enabled() && minimum < TrackLength);
  }
  SetPositionEx(true, swAnimate, Position);
}

// --- parts and styles ------------------------------------------------------------------

void TQuickScroller::CreateArrows() {
  if (FirstArrow) return;
  FirstArrow = new TQuickScrollerBtn(this);
  SecondArrow = new TQuickScrollerBtn(this);
  FirstArrow->Tag = 2 * Orientation;
  SecondArrow->Tag = 2 * Orientation + 1;
  StyleButton(FirstArrow);
  StyleButton(SecondArrow);
}

// Accepts null, so callers can pass arrows that were not created. Must be called again after a
// change of style, colour, transparency or orientation, since it reads them.
void TQuickScroller::StyleButton(TQuickBtn* B) {
  if (!B) return;
  B->SetColor(Style == ssDefault ? Color() : ColorShadeAt(ShadeColors, 1.35f));
  B->SetStyle(BtnStyle);
  B->Options >> tbShowPressed;
  if (BtnStyle == FS_VekFlat2) {
    B->SetBorderStyle(TQuickBorderStyle::bsBlack);
    B->Options << tbShowPressed;
  } else {
    B->SetFXType(FX_Color);
    B->FXWhen = FX_OnOver;
    B->FXAttack = 96;
    B->FXRelease = 48;
    TQuickBorderStyle border;
    if (BtnStyle == FS_VectorTransparent)
      border = TQuickBorderStyle::bsNone;
    else if (BtnStyle == FS_SoberGlass)
      border = TQuickBorderStyle::bsRoomSingle;
    else
      border = GetTransparent() ? TQuickBorderStyle::bsMiterSingle : TQuickBorderStyle::bsRoomSingle;
    B->SetBorderStyle(border);
    if (BtnStyle != FS_SoberLight && BtnStyle != FS_SoberLightFill) B->Options << tbShowPressed;
  }
  if (B == FirstArrow || B == SecondArrow) {
    Byte end = BC_Square;
    if (Style == ssArrowEnds) end = (Byte)(BC_Arrow_Out_H + (Integer)Orientation);
    if (Style == ssRoundedEnds) end = (Byte)(BC_Rounded_Full_H + (Integer)Orientation);
    // TopLeft, TopRight, BottomRight, BottomLeft.
    const bool first = B == FirstArrow;
    // a and b are the corners on the arrow's outer side: 0 and 3 for the first arrow when
    // horizontal, 0 and 1 when vertical. The corners are all squared first, because a change of
    // orientation moves the shaped ones.
    Integer a, b;
    if (!Vertical()) {
      a = first ? 0 : 1;
      b = first ? 3 : 2;
    } else {
      a = first ? 0 : 3;
      b = first ? 1 : 2;
    }
    for (Integer i = 0; i < 4; ++i) SetCorner(B, i, BC_Square);
    SetCorner(B, a, end);
    SetCorner(B, b, end);
  }
  B->SetTransparent(B->IsVectorStyle());
  B->Invalidate();
}

void TQuickScroller::SetStyle(TQuickScrollerStyle Value) {
  Style = Value;
  // Comes before StyleButton, which picks the border according to the transparency.
  SetTransparent(Value != ssDefault && Value != ssSimpleOpaque && Value != ssSoberOpaque);
  StyleButton(Thumb);
  StyleButton(FirstArrow);
  StyleButton(SecondArrow);
  Layout();
  Invalidate();
}

void TQuickScroller::SetBtnStyle(TBtnFrameStyle Value) {
  BtnStyle = Value == FS_Transparent ? FS_VectorTransparent : Value;
  StyleButton(Thumb);
  StyleButton(FirstArrow);
  StyleButton(SecondArrow);
  Layout();
}

void TQuickScroller::SetOptions(TNumBarOptions Value) {
  Options = Value;
  if (Options.Contains(nbCanSelect)) {
    MaxSelLength = 2147483647.0;
  } else {
    SelMin = 0;
    // A maximum of 0 makes SetWindow reduce the selection to a plain position.
    MaxSelLength = 0;
  }
  if (Options.Contains(nbHideArrows)) {
    if (FirstArrow) FirstArrow->SetVisible(false);
    if (SecondArrow) SecondArrow->SetVisible(false);
  } else {
    CreateArrows();
  }
  Thumb->UpdateClientArea();
  // With nbShowNumber, SetPosition writes the caption again on the next placement.
  Thumb->SetCaption("");
  if (Options.Contains(nbShowNumber))
    Thumb->Options << tbTextCenterUpper;
  else
    Thumb->Options >> tbTextCenterUpper;
  Layout();
}

void TQuickScroller::SetOrientation(TTrackBarOrientation Value) {
  Orientation = Value;
  if (FirstArrow) {
    // The tags follow the orientation, and ArrowWithTag searches by them.
    FirstArrow->Tag = 2 * Orientation;
    SecondArrow->Tag = 2 * Orientation + 1;
    StyleButton(FirstArrow);
    StyleButton(SecondArrow);
  }
  if (Vertical())
    Thumb->SetBounds(0, Thumb->Top(), Thumb->Width(), Thumb->Height());
  else
    Thumb->SetBounds(Thumb->Left(), 0, Thumb->Width(), Thumb->Height());
  Thumb->UpdateClientArea();
  Layout();
}

void TQuickScroller::SetArrowsWidth(Integer Value) {
  ArrowsWidth = Value;
  Layout();
}

TColor TQuickScroller::GetBackColor() {
  return Style == ssSoberOpaque ? Color() : GetParentBackColor(this);
}

void TQuickScroller::UpdateWindowStyle() {
  TQuickBorderedControl::UpdateWindowStyle();
  StyleButton(Thumb);
  StyleButton(FirstArrow);
  StyleButton(SecondArrow);
}

void TQuickScroller::ChangeScale(Integer M, Integer D) {
  // Read before the inherited call, after which the line width may differ.
  const Integer oldLw = LineWidth();
  TQuickBorderedControl::ChangeScale(M, D);
  if (M == D || D == 0) return;
  const Integer lw = LineWidth();
  // The line width is scaled on its own, so it is taken out first: 23 doubled, with line width 1
  // before and 2 after, gives 2 * 22 + 2 = 46.
  ArrowsWidth = M * (ArrowsWidth - oldLw) / D + lw;
  if (Options.Contains(nbArrowsOnly)) {
    // The reverse of the formula in Layout: two arrows that share one line.
    const Integer w = 2 * ArrowsWidth - lw;
    if (Vertical())
      SetBounds(Left(), Top(), Width(), w);
    else
      SetBounds(Left(), Top(), w, Height());
  }
  Layout();
}

// Part is a tag; an unknown one, or an arrow that does not exist, repaints the whole control.
// Update makes the painting happen at once.
void TQuickScroller::PaintPart(Integer Part) {
  TControl* c = nullptr;
  if (Part == 0 || Part == 2) c = FirstArrow;
  else if (Part == 1 || Part == 3) c = SecondArrow;
  else if (Part == -2) c = Thumb;
  if (c)
    c->Invalidate();
  else
    Invalidate();
  Update();
}

// --- arrows ----------------------------------------------------------------------------

void TQuickScroller::ArrowRepeat(Integer Dir, bool Down) {
  if (Down) {
    RepeatDirection = Dir;
    const double step = Dir * std::abs(LineSize) * (Options.Contains(nbReversed) ? -1 : 1);
    SetPositionEx(true, swAnimate, Position + step);
    StartControlTimer(240, TNotifyEvent(this, &TQuickScroller::RepeatStep));
  } else if (Dir == RepeatDirection) {
    StopControlTimer(TNotifyEvent(this, &TQuickScroller::RepeatStep));
    RepeatDirection = 0;
  }
}

void TQuickScroller::RepeatStep(TObject*) {
  if (RepeatTimer) RepeatTimer->SetInterval(30);
  if (RepeatDirection == 0) return;
  const double step = RepeatDirection * std::abs(LineSize) * (Options.Contains(nbReversed) ? -1 : 1);
  SetPositionEx(true, swAnimate, Position + step);
}

// --- input -----------------------------------------------------------------------------

void TQuickScroller::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TQuickBorderedControl::MouseDown(Button, Shift, X, Y);
  // A second button during a drag is ignored, as is a press while the thumb is hidden.
  if (DragKind != -1 || !Thumb->Visible()) return;
  const Integer lw = LineWidth();
  const Integer p = Vertical() ? Y : X;
  if (Options.Contains(nbSlideKnobOnly) && !Shift.Contains(ssCtrl))
    GrabOffset = lw + (Vertical() ? Thumb->Top() : Thumb->Left()) - p;
  else
    GrabOffset = -((ThumbLength - 2 * lw) / 2);
  if (Options.Contains(nbReversed)) {
    PressPoint = TPoint{X, Y};
    PanAccumulator = PanLast = 0;
  }
  PressOnThumb = false;
  BeginPress(Button, Shift, -1, X, Y);
  if (IsTouchInput(Shift)) Thumb->SetHover(true);
}

// Chooses the drag kind: 1 follows the pointer, 2 is a relative drag, 3 draws a new selection, 4
// and 5 move its low or high end. X and Y are scroller coordinates, and Zone is a HitZone result
// or -1 for a press elsewhere.
void TQuickScroller::BeginPress(TMouseButton Button, TShiftState Shift, Integer Zone, Integer X, Integer Y) {
  if (Button == mbRight && PopupMenu()) return;
  if (TabStop() && CanFocus() && !Focused()) SetFocus();
  if (Button == mbExtra1 || Button == mbExtra2) {
    const bool first = Vertical() ? Button == mbExtra2 : Button == mbExtra1;
    TQuickScrollerBtn* arrow = first ? FirstArrow : SecondArrow;
    if (arrow && arrow->Visible()) {
      // The arrow receives both the press and the capture, so the release reaches it and ends its
      // repeat.
      RedirectMouseDown(this, arrow, mbLeft, Shift, X, Y);
      ::SetMouseCapture(arrow);
    }
    return;
  }
  ::SetMouseCapture(this);
  const bool relative = Button == mbRight || Button == mbMiddle || Shift.Contains(ssAlt);
  const bool ctrl = Shift.Contains(ssCtrl);
  if (Options.Contains(nbReversed)) {
    PressPoint = TPoint{X, Y};
    PanAccumulator = PanLast = 0;
  }
  if (!Options.Contains(nbCanSelect) || (Zone < 1 && !ctrl) || relative) {
    if (relative) {
      BeginEndlessDrag(this, ClientToScreen(TPoint{X, Y}), Shift);
      if (LinkedScroller) {
        // The drag moves the linked scroller, so the anchor is kept there.
        LinkedScroller->DragAnchor = LinkedScroller->Position;
      } else {
        DragAnchor = Position;
        if (Options.Contains(nbCanSelect)) {
          DragStartLength = SelLength;
          // The anchor is the middle of the window, because the zoom in MouseMove grows it evenly
          // to both sides.
          DragAnchor = Position + SelLength / 2;
          ZoomSteps = 0;
        }
      }
      DragKind = 2;
    } else {
      DragKind = 1;
    }
  } else if (ctrl) {
    GrabOffset = 0;
    DragAnchor = PixelToValue(Vertical() ? Y : X);
    DragKind = 3;
  } else {
    DragKind = Zone + 3;
    if (Zone == 2) {
      // Shifts the offset from the low edge of the thumb to the high one. The opposite end of the
      // window becomes the anchor and stays fixed.
      GrabOffset += ThumbLength - 2 * LineWidth();
      DragAnchor = Position;
    } else {
      DragAnchor = Position + SelLength;
    }
  }
  if (!Options.Contains(nbNotPressed)) {
    Thumb->SetHover(true);
    Thumb->SetDown(true);
  }
  // Applies the press without waiting for movement, so a click on the track acts at once.
  MouseMove(Shift, X, Y);
}

void TQuickScroller::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TQuickBorderedControl::MouseMove(Shift, X, Y);
  if (DragKind == -1) return;
  const bool endless = Options.Contains(nbEndless);
  // While dragging, passing an end must not jump to the other one, so nbEndless is off during the
  // switch. Cases have to leave by break, not return, or the option would stay off.
  Options >> nbEndless;
  const Integer p = Vertical() ? Y : X;
  switch (DragKind) {
    case 1: {
      // Shift inverts nbIncrementalScroll. In that mode a press beside the thumb becomes a press
      // on the arrow of that side; DragKind is reset first, so the scroller no longer follows the
      // pointer.
      if ((Options.Contains(nbIncrementalScroll) != Shift.Contains(ssShift)) && !PressOnThumb) {
        const Integer start = Vertical() ? Thumb->Top() : Thumb->Left();
        const Integer end = start + (Vertical() ? Thumb->Height() : Thumb->Width());
        TQuickScrollerBtn* arrow = p < start ? FirstArrow : p >= end ? SecondArrow : nullptr;
        if (arrow) {
          DragKind = -1;
          Thumb->SetDown(false);
          RedirectMouseDown(this, arrow, mbLeft, Shift, X, Y);
          ::SetMouseCapture(arrow);
        }
        break;
      }
      double v;
      if (Options.Contains(nbReversed)) {
        const Integer pan = p - (Vertical() ? PressPoint.Y : PressPoint.X);
        // Moves the content with the pointer, one unit per pixel: a pan going from 10 to 14 lowers
        // the position by 4.
        v = Position - (pan - PanLast);
        PanLast = pan;
      } else {
        v = PixelToValue(p + GrabOffset);
      }
      SetPositionEx(true, swAnimate | swSample, v);
      break;
    }
    case 2: {
      UpdateEndlessDrag();
      const double along = Vertical() ? EndlessDragDelta.Y : EndlessDragDelta.X;
      if (LinkedScroller) {
        LinkedScroller->DragAnchor -= along * LinkedScroller->MoveSpeed;
        LinkedScroller->SetPositionEx(true, swAnimate | swSample, LinkedScroller->DragAnchor);
      } else if (Options.Contains(nbCanSelect)) {
        ZoomSteps += Vertical() ? -EndlessDragDelta.Y : EndlessDragDelta.Y;
        // The width is derived from the length at the start, so zooming back restores it: length
        // 40, MoveSpeed 1 and ZoomSteps -1 give a window of 20 and a half of 10.
        const double half = std::max(DragStartLength * std::pow(2.0, ZoomSteps * (double)MoveSpeed), SelMin) / 2;
        // The travel grows with the window, so a narrow one moves finely. Ctrl holds the centre
        // still while zooming.
        if (!Shift.Contains(ssCtrl)) DragAnchor -= MoveSpeed * along * std::min((Max - Min) / 4, half);
        DragAnchor = std::clamp(DragAnchor, Min + half, std::max(Min + half, Max - half));
        SetSelRange(true, SmoothingTime < 0 ? swAnimate : 0, DragAnchor + half, DragAnchor - half);
      } else {
        DragAnchor -= along * MoveSpeed;
        SetPositionEx(true, swAnimate | swSample, DragAnchor);
      }
      break;
    }
    case 3: SetSelRange(true, swAnimate, PixelToValue(p + GrabOffset), DragAnchor); break;
    // The moving end stops SelMin short of the fixed one, so the two cannot cross.
    case 4: SetSelRange(true, swAnimate, DragAnchor, std::min(PixelToValue(p + GrabOffset), DragAnchor - SelMin)); break;
    case 5: SetSelRange(true, swAnimate, std::max(PixelToValue(p + GrabOffset), DragAnchor + SelMin), DragAnchor); break;
    default: break;
  }
  if (endless) Options << nbEndless;
}

void TQuickScroller::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TQuickBorderedControl::MouseUp(Button, Shift, X, Y);
  if (DragKind != -1) {
    if (DragKind == 2 && LinkedScroller) LinkedScroller->Release();
    // Cleared before Release, so handlers called from there see the drag as finished.
    DragKind = -1;
    Thumb->SetDown(false);
    if (IsTouchInput(Shift)) Thumb->SetHover(false);
    if (Options.Contains(nbUpdateOnChange)) Update();
    Release();
  }
  ::ReleaseMouseCapture(this);
  EndEndlessDrag();
}

void TQuickScroller::BeginDragFrom(TControl* Source, Integer X, Integer Y) {
  TPoint p;
  ConvertControlPoint(this, Source, TPoint{X, Y}, p);
  // Acting as a middle-button press makes this a relative drag, so the start point need not lie on
  // the track.
  BeginPress(mbMiddle, TShiftState(), -1, p.X, p.Y);
}

bool TQuickScroller::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint) {
  double steps;
  // With pages, a coarse LineSize or a negative one, a message counts as one step whatever its
  // delta. Otherwise the system's line count applies: delta 120 with 3 lines gives 3 steps, and
  // the preset 3 stays if the query does not fill it in.
  if (Options.Contains(nbPages) || LineSize >= Max / 16 || LineSize < 0) {
    steps = WheelDelta > 0 ? 1 : WheelDelta < 0 ? -1 : 0;
  } else {
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    steps = (double)WheelDelta * lines / 120;
  }
  if (Shift.Contains(ssDouble)) steps = -steps;
  SetPositionEx(true, swAnimate, Position - std::abs(LineSize) * steps);
  if (TQuickScrollerBtn* arrow = steps > 0 ? FirstArrow : SecondArrow; arrow && arrow->Visible())
    arrow->SetHighlight(true, true);
  Release();
  return true;
}

namespace {
// Shared by KeyDown and KeyUp, so a key that moves the position also gets its Release.
bool IsNavigationKey(Word Key) {
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_INSERT: return true;
    default: return false;
  }
}
}  // namespace

void TQuickScroller::KeyDown(Word& Key, TShiftState Shift) {
  TQuickBorderedControl::KeyDown(Key, Shift);
  if (!IsNavigationKey(Key)) return;
  double v = Position;
  switch (Key) {
    case VK_PRIOR: v = Position - PageSize; break;
    case VK_NEXT: v = Position + PageSize; break;
    case VK_END: v = Max; break;
    case VK_HOME: v = Min; break;
    case VK_LEFT: v = Position - std::abs(LineSize); break;
    case VK_RIGHT: v = Position + std::abs(LineSize); break;
    // VK_INSERT, the one key left over from IsNavigationKey, goes to the middle of the range.
    default: v = (Max + Min) / 2; break;
  }
  SetPositionEx(true, swAnimate, v);
  Key = 0;
  KeyActive = true;
}

void TQuickScroller::KeyUp(Word& Key, TShiftState Shift) {
  TQuickBorderedControl::KeyUp(Key, Shift);
  if (!IsNavigationKey(Key)) return;
  Release();
  KeyActive = false;
}

void TQuickScroller::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // The value 1 is DLGC_WANTARROWS: it asks the dialog handling to deliver arrow keys here
      // instead of moving the focus.
      Message.Result = 1;
      return;
    case WM_SETFOCUS:
      TQuickBorderedControl::Dispatch(Message);
      if (TabStop()) Invalidate();
      KeyActive = false;
      return;
    case WM_KILLFOCUS:
      TQuickBorderedControl::Dispatch(Message);
      if (TabStop()) Invalidate();
      // If focus goes while a key is held, its key-up arrives elsewhere, so the gesture is closed
      // here.
      if (KeyActive) {
        KeyActive = false;
        Release();
      }
      return;
    case WM_SIZE:
    case CM_ENABLEDCHANGED:
      TQuickBorderedControl::Dispatch(Message);
      Layout();
      return;
    case CM_COLORCHANGED: {
      const TColor rgb = ColorToRGB(Color());
      // A system colour is first replaced by its RGB value, and the pass with the plain value does
      // the work. The shades must be ready before StyleButton reads them.
      if (rgb != Color()) {
        SetColor(rgb);
        return;
      }
      SetupColorShades(ShadeColors, rgb, 86);
      StyleButton(Thumb);
      StyleButton(FirstArrow);
      StyleButton(SecondArrow);
      TQuickBorderedControl::Dispatch(Message);
      return;
    }
    case CM_MOUSEENTER:
      Thumb->SetHover(true);
      TQuickBorderedControl::Dispatch(Message);
      return;
    case CM_MOUSELEAVE:
      Thumb->SetHover(false);
      TQuickBorderedControl::Dispatch(Message);
      return;
    case WM_CONTEXTMENU:
      CallInheritedContextMenu(this, Message);
      return;
    default: TQuickBorderedControl::Dispatch(Message);
  }
}
