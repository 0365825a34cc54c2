// The behaviour of knobs and faders: construction, the value path, the drag
// on a fine position with pause zones, presses, hot sides, repeat and the
// mouse wheel. Touch, gestures, display smoothing and the glow are in
// CommonQuickControls_WheelTouch.cpp.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/AnimTimerClient.h"
#include "foundation/WinTools.h"
#include "ui/CommonQuickControls.h"

// Turns presses, drags, hot side repeats and wheel turns into a new Value. A drag accumulates in
// FinePos, a finer scale that also holds room for pause zones: BeginFineDrag seeds it, DragBy
// moves it and passes the result through SetValueWrapped to SetValueEx, which updates the display
// and fires OnChange. DragState separates the paths: 0 is idle, 1 a relative drag, 2 and 3 a
// repeat. MouseUp must follow a started press to stop its timers and restore the shared state.
// GestureAnchor is one variable for all wheels.
Double GestureAnchor = 0;
// The row is picked by IsSmallRange and the column by RepeatTime's index: a small range waits 240
// before the second step and 60 between later ones.
const Integer RepeatTimes[2][2] = {{30, 30}, {60, 240}};
// Indexed by vertical orientation, then by the sign of HotSideDir plus 1. The middle entries are
// not reached, because UpdateHotSideCursor returns early for sign 0.
const TCursor HotSideCursors[2][3] = {{200, 0, 201}, {203, 0, 202}};

namespace {
Integer Sign(Int64 X) { return X < 0 ? -1 : X > 0 ? 1 : 0; }

// To the nearest whole number, ties to even, saturated to 32 bits.
Integer WheelRound(long double X) {
  const long double r = std::nearbyint(X);
  if (!(r > -2147483648.0L)) return -2147483647 - 1;  // also NaN
  if (r > 2147483647.0L) return 2147483647;
  return (Integer)r;
}
}  // namespace

// --- construction and properties --------------------------------------------

TCustomWheel::TCustomWheel(TComponent* AOwner) : TCustomSelector(AOwner) {
  SetControlFlags(this, Flags | qcfNoFlicker);
  SetBounds(Left(), Top(), 29, 29);
  Max = 65536;  // direct: InvRange and NormScale follow the next range write
  SetMouseButton(mbLeft);
  SetParentColor(true);
  Touch()->InteractiveGestures = {igZoom, igRotate, igTwoFingerTap};
  Touch()->InteractiveGestureOptions = {igoParentPassthrough};
  Touch()->SetTabletOptions({toPressAndHold});
}

TCustomWheel::~TCustomWheel() {
  // A wheel destroyed in mid-press ends its drag first. The timers and animation entries removed
  // next would otherwise call methods of a destroyed object.
  if (Pressed) TCustomWheel::MouseUp(mbLeft, {}, 0, 0);
  StopControlTimerFor(this);
  AnimTimerRemoveObject(this);
}

void TCustomWheel::Loaded() {
  TCustomSelector::Loaded();
  if (!IsSmallRange()) Options << wwSmoothing;
  UpdateDisplayValue();
}

void TCustomWheel::SetOptions(TWheelOptions AValue) {
  if (AValue == Options) return;
  const bool pauseChanged = AValue.Contains(wwPause) != Options.Contains(wwPause);
  // The new set must be stored before the calls below, because SetDefaultValue reads wwPause from
  // it. Writing Min again with its own value makes SetMinMax recompute NormScale under the new
  // options.
  Options = AValue;
  if (pauseChanged) SetDefaultValue(DefaultValue);
  SetMinMax(0, Min);
  Invalidate();
}

void TCustomWheel::SetMouseButton(TMouseButton AValue) {
  MouseButton = AValue;
  // The keys and the opposite button that slow a drag down. MouseDown may empty this mask for one
  // press, and calling this method with the current button brings it back.
  SlowMotionMask = AValue == mbLeft ? TShiftState{ssCtrl, ssRight} : TShiftState{ssCtrl, ssLeft};
}

void TCustomWheel::SetDefaultValue(Integer AValue) {
  TCustomSelector::SetDefaultValue(AValue);
  // This replaces the whole list of pause steps, leaving the default value as the sole one.
  if (Options.Contains(wwPause) && AValue != NoDefaultValue) SetPauseSteps({AValue});
}

void TCustomWheel::SetMinMax(Integer Index, Integer AValue) {
  TCustomSelector::SetMinMax(Index, AValue);
  const Int64 span = EndlessMax() - Min;
  // NormScale turns an offset from Min into a fraction of the span. An empty or reversed range
  // gives 0, so there is no division by zero.
  NormScale = span <= 0 ? 0.0 : 1.0 / (Double)span;
}

void TCustomWheel::SetHotSideX(Integer AValue) {
  HotSideX = AValue;
  UpdateClientArea();
}

void TCustomWheel::SetHotSideY(Integer AValue) {
  HotSideY = AValue;
  UpdateClientArea();
}

void TCustomWheel::UpdateClientArea() {
  TCustomSelector::UpdateClientArea();
  ClientArea = Rect(ClientArea.Left - HotSideX, ClientArea.Top - HotSideY, ClientArea.Right + HotSideX,
                    ClientArea.Bottom + HotSideY);
}

void TCustomWheel::SetPauseSteps(const std::vector<Integer>& Values) {
  PauseSteps = Values;
  std::sort(PauseSteps.begin(), PauseSteps.end());
  Invalidate();
}

bool TCustomWheel::IsAtPauseStep() const {
  return std::find(PauseSteps.begin(), PauseSteps.end(), Value) != PauseSteps.end();
}

void TCustomWheel::SetMoveSpeedForLength(Single Length, Single Fraction) {
  if (!(Length > 0)) return;  // no travel: keep the speed
  const long double f = GetControlDispMetrics(this)->TrueScaleFactor;
  // MoveSpeed counts sixteenths of a value per unscaled pixel; the scale factor here cancels the
  // one MouseMove divides by. A range of 100 over a length of 200 at scale 1 gives 8, so 200
  // pixels move 200 * 8 / 16 = 100 values.
  MoveSpeed = WheelRound(((long double)Max - Min) * 16 * f * Fraction / Length);
}

void TCustomWheel::ChangeScale(Integer M, Integer D) {
  if (D != 0) {
    // The product is formed in 64 bits so that a large margin times M cannot overflow before the
    // division.
    HotSideX = (Integer)((Int64)M * HotSideX / D);
    HotSideY = (Integer)((Int64)M * HotSideY / D);
  }
  TCustomSelector::ChangeScale(M, D);
}

void TCustomWheel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_CURSORCHANGED:
      SavedCursor = Cursor();
      break;
    case CM_MOUSEENTER:
      MouseInside = Enabled();
      if (FXWhen == FX_OnOver && CanGlowOnEnter()) SetGlowTarget(MouseInside);
      break;
    case CM_MOUSELEAVE:
      MouseInside = false;
      if (FXWhen == FX_OnOver) {
        Invalidate();
        // MouseInside is already false here, so the glow stays on only while the wheel is pressed.
        SetGlowTarget(MouseInside || Pressed);
      }
      HotSideDir = 0;
      break;
  }
  TCustomSelector::Dispatch(Message);
}

// --- the value ------------------------------------------------------------

void TCustomWheel::SetValueEx(Integer AValue, bool Notify) {
  Integer v = AValue < Min ? Min : AValue;
  if (v > Max) v = Max;
  if (v == Value) {
    // An unchanged value still refreshes the display, which may be lagging behind or have been
    // left over from another range, but it does not fire OnChange.
    UpdateDisplayValue();
    return;
  }
  Value = v;
  UpdateDisplayValue();
  if (Notify && OnChange) OnChange(this);
}

void TCustomWheel::SetValueWrapped(bool Notify, bool Smooth, Int64 AValue) {
  if (Options.Contains(wwEndless)) {
    const Int64 r = (Int64)Max - Min + 1;
    // Wraps into Min..Max by the number of values. With Min 0 and Max 9, 12 becomes 2 and -3
    // becomes 7; the added multiple of r and the second remainder keep negative input from giving
    // a negative result.
    if (r > 0) AValue = ((AValue - Min + r * 65536) % r + r) % r + Min;
  }
  const Integer v = (Integer)std::clamp<Int64>(AValue, -2147483647 - 1, 2147483647);
  if (Smooth || !Options.Contains(wwSmoothing)) {
    SetValueEx(v, Notify);
    return;
  }
  // Smoothing is taken off the field directly, without SetOptions and its range rewrite, just long
  // enough for UpdateDisplayValue to jump to the new value. OnChange also runs during that time.
  Options >> wwSmoothing;
  SetValueEx(v, Notify);
  Options << wwSmoothing;
}

// --- the drag ---------------------------------------------------------------

void TCustomWheel::BeginFineDrag() {
  StartValue = Value;
  FinePos = FinePosOf(Value);
  AtPauseStep = false;
  if (IgnorePauses) return;
  const Double p0 = FinePos;
  for (Integer s : PauseSteps) {
    const Double f = FinePosOf(s);
    // Adds one zone for each pause step at or below the value, compared with the original p0 and
    // not with the growing FinePos. A value on a step thus starts at the upper end of that step's
    // zone.
    if (p0 >= f) FinePos += PauseZone();
    if (p0 == f) AtPauseStep = true;
  }
}

void TCustomWheel::DragBy(TShiftState Shift, Double Delta) {
  if (Delta == 0) return;
  Double d = MoveSpeed * Delta;
  // The slow rate is the base one: without a slowing key the movement is multiplied by
  // SlowMotionDiv, which the division by unit below takes out again.
  if ((Shift * SlowMotionMask).Empty()) d *= SlowMotionDiv;
  // FinePos is not clamped in a wheel with ends, so a drag that overshoots Max has to come back
  // the same distance before the value moves again.
  FinePos += d;
  const Double z = PauseZone();
  if (Options.Contains(wwEndless)) {
    // One full turn in fine units is the number of values plus one zone per pause step, since
    // FinePos contains those zones too.
    Double period = ((Double)Max - Min + 1) * SlowMotionDiv * 16;
    if (!IgnorePauses) period += z * (Double)PauseSteps.size();
    if (period > 0) {
      FinePos = std::fmod(FinePos, period);
      if (FinePos < 0) FinePos += period;
    }
  }
  if (AtPauseStep) {
    // The drag began on a pause step, at the upper end of its zone. Going down, the zone is
    // skipped, so leaving the step takes no extra travel in either direction.
    if (d < 0) FinePos -= z;
    AtPauseStep = false;
  }
  Double p = FinePos;
  if (!IgnorePauses) {
    // Takes the passed zones out again, which needs PauseSteps sorted as SetPauseSteps leaves
    // them. With a zone of 10 and a step at 100, 95 stays 95, 104 is held at 100 and 115 becomes
    // 105.
    for (Integer s : PauseSteps) {
      const Double f = FinePosOf(s);
      if (f + z > p) {
        if (p >= f) p = f;
        break;
      }
      p -= z;
    }
  }
  const long double unit = 16.0L * SlowMotionDiv;
  const Int64 v = (Int64)WheelRound(p / unit) + Min;
  SetValueWrapped(true, Shift.Contains(ssTouch) || Options.Contains(wwTweakSmoothing), v);
  if (Options.Contains(wwDelayedChange)) {
    const TNotifyEvent tick(this, &TCustomWheel::DelayedReleaseTick);
    // Restarting the timer on each movement puts off the release until the drag has rested for one
    // interval.
    StopControlTimer(tick);
    StartControlTimer(60, tick);
  }
}

void TCustomWheel::DelayedReleaseTick(TObject*) {
  StopControlTimer(TNotifyEvent(this, &TCustomWheel::DelayedReleaseTick));
  FireRelease();
}

// --- presses ----------------------------------------------------------------

void TCustomWheel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (IsTouchMouseMessage(this, Shift)) return;
  TCustomSelector::MouseDown(Button, Shift, X, Y);
  if (DragState != 0 || (Button == mbRight && PopupMenu())) return;
  const bool hasDefault = DefaultValue != NoDefaultValue;
  const bool doubleTouch = Shift.Contains(ssDouble) && Shift.Contains(ssTouch) && Button == mbLeft;
  if (Button == mbMiddle || ((Shift.Contains(ssAlt) || doubleTouch) && hasDefault)) {
    ResetToDefault();
    // DragState is still 0 here, so MouseUp skips its drag part and just runs the inherited
    // handling before the capture is dropped.
    TCustomWheel::MouseUp(Button, Shift, X, Y);
    SetMouseCapture(false);
    return;
  }
  IgnorePauses = Shift.Contains(ssShift) || Shift.Contains(ssCtrl);
  if (Button == mbRight || (Shift.Contains(ssCtrl) && (HotSideDir != 0 || IsKeyDown(VK_RMENU)))) {
    Integer v = Value;
    const Integer r = ValueAt(X, Y, v);
    // Bit 1 of the result means that v is a value to jump to, bit 2 that the press goes on as a
    // drag from there. Without bit 2 the press is finished after the jump and its release.
    if (r & 1) {
      SetValueEx(v, true);
      MouseMove({}, X, Y);
      IgnorePauses = false;
      FireRelease();
      if (!(r & 2)) return;
      // The right button or Ctrl that asked for the jump may still be held and would slow the
      // drag, so the mask is emptied until SetMouseButton refills it.
      SlowMotionMask = {};
      HotSideDir = 0;
    }
  }
  if (Button != mbLeft) ::SetMouseCapture(this);
  if (IgnorePauses && GetPauseStepMode() > 0) VisualChanged();
  // The glow and the anchor are noted before SetPressed changes them, so that UndoRefusedPress can
  // put them back.
  const bool wasGlowTarget = GlowTarget;
  const Single wasGlowLevel = GlowLevel;
  const Double wasAnchor = GestureAnchor;
  SetPressed(true);
  GestureAnchor = 0;
  const TDispMetrics* dm = GetControlDispMetrics(this);
  if (Button == mbExtra1 || Button == mbExtra2) {
    const Integer s = Button == mbExtra1 ? -1 : 1;
    HotSideDir = s;
    // Shift makes the repeat faster: RepeatStep reads the size of HotSideDir as a distance, here
    // 33 at scale 1 in place of 1.
    if (Shift.Contains(ssShift)) HotSideDir += s * std::abs(WheelRound(32.0L * dm->TrueScaleFactor));
    DragState = 1;
  } else if (Shift.Contains(ssShift) ||
             (Shift.Contains(ssTouch) && Touch()->TabletOptions().Contains(toPressAndHold))) {
    HotSideDir = 0;
  }
  const TPoint screen = ClientToScreen(TPoint{X, Y});
  if (HotSideDir == 0) {
    if (!BeginEndlessDrag(this, screen, Shift)) {
      UndoRefusedPress(Button, wasGlowTarget, wasGlowLevel, wasAnchor);
      return;
    }
    if (Options.Contains(wwFixedMoveSpeed)) EndlessDragScale = 1;
    DragState = 1;
    ControlStyle << csDoubleClicks;
    BeginFineDrag();
    if (LinkedWheel) LinkedWheel->BeginFineDrag();
  } else {
    IgnorePauses = true;
    // A hot side press goes from 0 to 2, an extra button from 1 to 3. MouseMove updates the
    // direction in state 2 but leaves it alone in state 3, so an extra button keeps its direction.
    DragState += 2;
    // Without csDoubleClicks a quick second click arrives as an ordinary press, so fast clicking
    // on a hot side makes a step per click.
    ControlStyle >> csDoubleClicks;
    if (DragState == 2)
      UpdateHotSideCursor();
    else
      BeginEndlessDrag(this, screen, Shift);
    Integer t = RepeatTime(1);
    // The first step is made at once and may shorten t, which then becomes the wait before the
    // second.
    RepeatStep(t);
    StartControlTimer(t, TNotifyEvent(this, &TCustomWheel::RepeatTimerTick));
  }
  if (FXWhen == FX_OnOver) SetGlowTarget(true);
}

// A press the relative drag refused leaves nothing behind but a jump it made.
void TCustomWheel::UndoRefusedPress(TMouseButton Button, bool WasGlowTarget, Single WasGlowLevel,
                                    Double WasAnchor) {
  // Written directly because SetPressed could set the glow going again. The frame callback is
  // removed below only if the glow had been at rest, so an earlier fade carries on.
  Pressed = false;
  GlowTarget = WasGlowTarget;
  GlowLevel = WasGlowLevel;
  if (GlowLevel == (GlowTarget ? 1.0f : 0.0f)) AnimTimerRemove(AnimMethod<&TCustomWheel::GlowFrame>(this));
  GestureAnchor = WasAnchor;
  if (Button != mbLeft) ReleaseMouseCapture(this);
  SetMouseButton(MouseButton);
  const bool marksHidden = IgnorePauses && GetPauseStepMode() > 0;
  IgnorePauses = false;
  if (marksHidden) VisualChanged();
}

void TCustomWheel::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (IsTouchMouseMessage(this, Shift)) return;
  if (DragState == 1) {
    UpdateEndlessDrag();
    const Double k = 1.0 / GetControlDispMetrics(this)->TrueScaleFactor;
    Double a = EndlessDragDelta.Y * k, c = -EndlessDragDelta.X * k;
    if (!DragAxisVertical()) std::swap(a, c);
    const bool byTouch = EndlessDragShift.Contains(ssTouch) || EndlessDragShift.Contains(ssPen);
    if (byTouch && !LinkedWheel) {
      GestureAnchor += c;
      // Movement across the drag axis beyond 12 damps a touch or pen drag: another 100 units halve
      // its speed, as exp2(-0.01 * 100) is 0.5. With a linked wheel that movement drives the
      // second value, so there is no damping.
      const Double e = std::fabs(GestureAnchor / EndlessDragScale) - 12;
      if (e > 0) a *= std::exp2(-0.01 * e);
    }
    DragBy(Shift, a);
    if (LinkedWheel) LinkedWheel->DragBy(Shift, c);
  }
  if (DragState == 0 || DragState == 2) {
    HotSideDir = HotSideAt(DragAxisVertical() ? Y : X);
    UpdateHotSideCursor();
  }
  TCustomSelector::MouseMove(Shift, X, Y);
}

void TCustomWheel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (IsTouchMouseMessage(this, Shift)) return;
  if (DragState > 0) {
    EndEndlessDrag();
    if (DragState >= 2) {
      UpdateHotSideCursor();
      StopControlTimer(TNotifyEvent(this, &TCustomWheel::RepeatTimerTick));
      HotSideDir = 0;
    }
    if (Options.Contains(wwDelayedChange)) StopControlTimer(TNotifyEvent(this, &TCustomWheel::DelayedReleaseTick));
    // A relative drag that ends on its starting value is not reported unless wwNeedRelease asks
    // for it; a repeat is reported in either case. DragState is still set while the release
    // handler runs.
    if (DragState >= 2 || Options.Contains(wwNeedRelease) || Value != StartValue) FireRelease();
    SetPressed(false);
    DragState = 0;
    if (IgnorePauses && GetPauseStepMode() > 0) VisualChanged();
    IgnorePauses = false;
    SetMouseButton(MouseButton);
    if (FXWhen == FX_OnOver && (IsTouchInput(Shift) || !MouseInside)) SetGlowTarget(false);
    ReleaseMouseCapture(this);
  }
  TCustomSelector::MouseUp(Button, Shift, X, Y);
}

// --- hot sides and repeat -----------------------------------------------------

Integer TCustomWheel::HotSideAt(Integer Pos) {
  // Forgets the starting value, even when the answer is 0, so RepeatStep does not stop at a value
  // left from an earlier drag.
  StartValue = NoStartValue;
  if (!Options.Contains(wwIncMode) || !DragAxisVertical()) return 0;
  const TDispMetrics* dm = GetControlDispMetrics(this);
  const TRect c = GetClientRect();
  const Integer h = c.Bottom - c.Top;
  const Integer third = std::max(h / 3, dm->Scale(4)), eighth = std::max(h / 8, dm->Scale(4));
  const Integer m = DragState != 0 ? 1 : 0;
  // With a height of 240 at scale 1 the third is 80 and the eighth 30. Position 5 gives speed 25;
  // position 60 gives 0 when idle, so a press there starts a drag, but 1 during a repeat, which
  // keeps running.
  if (Pos < c.Top + third) return std::max(WheelRound(dm->UnscaleF((Single)(c.Top + eighth - Pos))), m);
  if (Pos > c.Bottom - 1 - third)
    return std::min(WheelRound(dm->UnscaleF((Single)(c.Bottom - 1 - eighth - Pos))), -m);
  return 0;
}

void TCustomWheel::UpdateHotSideCursor() {
  const Integer s = Sign(HotSideDir);
  if (s == 0) {
    SetCursor(SavedCursor);
    return;
  }
  // Dispatch stores cursor changes in SavedCursor, so the wheel's own cursor is kept aside while
  // the hot side cursor is set.
  const TCursor saved = SavedCursor;
  SetCursor(HotSideCursors[Orientation == trVertical ? 1 : 0][s + 1]);
  SavedCursor = saved;
}

Integer TCustomWheel::RepeatTime(Byte Index) { return RepeatTimes[IsSmallRange() ? 1 : 0][Index ? 1 : 0]; }

void TCustomWheel::RepeatStep(Integer& Interval) {
  const Integer n = HotSideDir;
  if (n == 0) return;
  Int64 s = Sign(n);
  const Int64 a = std::abs((Int64)n);
  if (a > 1) {
    const TDispMetrics* dm = GetControlDispMetrics(this);
    // Distance shortens the interval, halving it for every 32 units at scale 1. Below 6 the loop
    // doubles interval and step together: 30 at distance 97 gives 3.75, then 7.5 with step 2, so
    // the rate stays while the timer runs less often.
    Double k = std::max(1.0, Interval * std::exp2((1.0 - (Double)a) / dm->ScaleTrueF(32)));
    while (k < 6) {
      k *= 2;
      s *= 2;
    }
    Interval = WheelRound(k);
  }
  Int64 next = Value + Sign(s) * std::max<Int64>(1, (std::abs(s) * MoveSpeed) >> 4);
  // A step that would cross the starting value lands on it instead.
  if (StartValue != NoStartValue && Sign((Int64)Value - StartValue) == -Sign(next - StartValue)) next = StartValue;
  const bool tweak = Options.Contains(wwTweakSmoothing);
  SetValueWrapped(true, tweak, next);
  if (!tweak) FinishSmoothing();
}

void TCustomWheel::RepeatTimerTick(TObject*) {
  Integer t = RepeatTime(0);
  RepeatStep(t);
  // RepeatStep can run OnChange, and a handler may end the press, so the timer is checked again
  // before its interval is set.
  if (RepeatTimer) RepeatTimer->SetInterval(t);
}

// --- the mouse wheel and steps ------------------------------------------------

bool TCustomWheel::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint) {
  if (DragState != 0 || GetCapture()) return true;
  Integer d = WheelDelta >= 0 ? 1 : -1;
  // StepBy counts upwards, so a horizontal wheel turns the other way for the same delta. The size
  // of the delta is ignored; its sign alone counts.
  if (Orientation == trHorizontal) d = -d;
  if (Shift.Contains(ssAlt)) {
    StepToPauseStep(d);
  } else {
    Integer n = 8 * d;
    if (Shift.Contains(ssCtrl))
      n /= 2;
    else if (Shift.Contains(ssShift))
      n *= ShiftWheelFactor;
    StepBy(n);
  }
  FireRelease();
  return true;
}

void TCustomWheel::StepBy(Integer Amount) {
  const Int64 v = Value;
  Int64 next = v + Sign(Amount) * std::max<Int64>(1, (std::abs((Int64)Amount) * MoveSpeed) >> 4);
  for (Integer s : PauseSteps)
    if (Sign(v - s) == -Sign(next - s) && std::abs(s - v) < std::abs(next - v)) next = s;
  SetValueWrapped(true, true, next);
}

void TCustomWheel::StepToPauseStep(Integer Direction) {
  const Integer c = (Integer)PauseSteps.size();
  const bool endless = Options.Contains(wwEndless);
  if (endless && c == 0) return;  // nowhere to go: the value stays
  Integer i;
  if (Direction > 0) {
    i = 0;
    while (i < c && PauseSteps[i] <= Value) ++i;
  } else {
    i = c - 1;
    while (i >= 0 && PauseSteps[i] >= Value) --i;
  }
  Int64 target;
  if (endless)
    target = PauseSteps[(c + i) % c];
  else
    target = i < 0 ? Min : i >= c ? Max : PauseSteps[i];
  SetValueWrapped(true, true, target);
}

// --- defaults of the overridable operations -------------------------------------

Integer TCustomWheel::GetPauseStepMode() { return 0; }

void TCustomWheel::VisualChanged() { Invalidate(); }

// No bits are set, so MouseDown makes no jump unless a derived class overrides this.
Integer TCustomWheel::ValueAt(Integer, Integer, Integer&) { return 0; }

void TCustomWheel::SetDisplayValue(Double AValue) {
  DisplayValue = AValue;
  VisualChanged();
}
