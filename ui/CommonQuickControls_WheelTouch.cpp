// The wheel's touch drag and gestures, the smoothing of the value it shows
// and its press glow, both on the shared animation timer.
#include <algorithm>
#include <cmath>

#include "foundation/AnimTimerClient.h"
#include "foundation/SysTools.h"
#include "ui/CommonQuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "ui/TouchTools.h"

// --- touch --------------------------------------------------------------------

void TCustomWheel::DoTouch() {
  TCustomSelector::DoTouch();
  if (!TouchEngine || TouchEngine->Count <= 0) return;
  TTouchPoint* p = TouchEngine->GetPoint(0);
  if (!p || !p->Control) return;
  if (TouchEngine->IsDown(0)) {
    if (DragState != 0) return;
    if (KeyboardStateToShiftState().Contains(ssAlt) && DefaultValue != NoDefaultValue) {
      ResetToDefault();
      return;
    }
    // The offset that TouchMoved reads through GetStartOffset is counted from here.
    TouchEngine->ResetStart(0);
    SetPressed(true);
    // The value -1 marks a touch drag. MouseDown refuses any state but 0, and MouseMove and
    // MouseUp do their drag work for positive states, so mouse messages do not disturb it.
    DragState = -1;
    BeginFineDrag();
    if (LinkedWheel) LinkedWheel->BeginFineDrag();
    FTouchLastX = p->X;
    FTouchLastY = p->Y;
    if (FXWhen == FX_OnOver) SetGlowTarget(true);
    return;
  }
  if (DragState != -1) return;
  if (TouchEngine->IsUp(0)) {
    if (Value != StartValue || Options.Contains(wwNeedRelease)) FireRelease();
    SetPressed(false);
    DragState = 0;
    if (FXWhen == FX_OnOver) SetGlowTarget(false);
    return;
  }
  TouchMoved(p);
}

void TCustomWheel::TouchMoved(TTouchPoint* P) {
  const Double k = 2.0 / GetControlDispMetrics(this)->TrueScaleFactor;
  Double a = ((Double)FTouchLastY - P->Y) * k, c = ((Double)P->X - FTouchLastX) * k;
  // The last point moves along with the finger, so DragBy gets the change since the previous call,
  // not the whole distance.
  FTouchLastX = P->X;
  FTouchLastY = P->Y;
  if (!DragAxisVertical()) std::swap(a, c);
  Single dx, dy;
  if (!LinkedWheel && TouchEngine->GetStartOffset(0, dx, dy)) {
    const Double e = std::fabs(dx) - 12;
    // Beyond a horizontal offset of 12 the movement is damped, and 200 more units halve it.
    if (e > 0) a *= std::exp2(-0.005 * e);
  }
  DragBy({ssTouch}, a);
  if (LinkedWheel) LinkedWheel->DragBy({ssTouch}, c);
}

// --- gestures -------------------------------------------------------------------

void TCustomWheel::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) {
  const Integer id = EventInfo.GestureID;
  if (id == igiTwoFingerTap) {
    ResetToDefault();
    Handled = true;
    return;
  }
  if (id != igiZoom && id != igiRotate) {
    TCustomSelector::DoGesture(EventInfo, Handled);
    return;
  }
  Handled = true;
  if (EventInfo.Flags.Contains(gfBegin)) {
    SetPressed(true);
    BeginFineDrag();
    // The anchor holds the previous reading. A zoom starts from its current distance and a
    // rotation from angle 0; later events move the value by the difference from it.
    GestureAnchor = id == igiZoom ? EventInfo.Distance : 0.0;
    return;
  }
  if (id == igiZoom) {
    DragBy({}, (EventInfo.Distance - GestureAnchor) * 0.5);
    GestureAnchor = EventInfo.Distance;
  } else {
    DragBy({}, (GestureAnchor - EventInfo.Angle) * 64);
    GestureAnchor = EventInfo.Angle;
  }
  if (EventInfo.Flags.Contains(gfEnd)) {
    if (Value != StartValue || Options.Contains(wwNeedRelease)) FireRelease();
    SetPressed(false);
  }
}

// --- display smoothing ------------------------------------------------------------

void TCustomWheel::UpdateDisplayValue() {
  const Double target = NormValue();
  if (DisplayValue == target) return;
  // No target is passed on, since SmoothFrame reads NormValue afresh. A running animation
  // therefore follows further changes, and without the timer the display jumps at once.
  if (Options.Contains(wwSmoothing) && AnimSmoothingPreference > 0 && !CannotAnimateControl(this) &&
      AnimTimerAdd(false, AnimMethod<&TCustomWheel::SmoothFrame>(this)))
    return;
  SetDisplayValue(target);
}

void TCustomWheel::SmoothFrame() {
  const Integer n = AnimTimerFrameCount();
  const bool endless = Options.Contains(wwEndless);
  for (Integer i = 0; i < n; ++i) {
    Double diff = NormValue() - DisplayValue;
    // From 0.95 to 0.05 the difference of -0.9 becomes 0.1, so the display runs forward over the
    // seam instead of back through the whole range.
    if (endless) diff -= std::nearbyint(diff);  // the short way across the seam
    if (std::fabs(diff) < 0.0005) {
      FinishSmoothing();
      return;
    }
    const Double d = DisplayValue + diff * AnimSmoothing;
    SetDisplayValue(endless ? (Double)FracDouble(d + 1) : std::clamp(d, 0.0, 1.0));
  }
}

void TCustomWheel::FinishSmoothing() {
  // The display jumps only if an animation was actually removed; otherwise it is left as it is.
  if (AnimTimerRemove(AnimMethod<&TCustomWheel::SmoothFrame>(this))) SetDisplayValue(NormValue());
}

// --- press glow -------------------------------------------------------------------

void TCustomWheel::SetPressed(bool AValue) {
  if (AValue == Pressed) return;
  Pressed = AValue;
  if (FXWhen == FX_OnPress || (FXWhen == FX_OnOver && FXBlink != FX_NoBlink)) SetGlowTarget(AValue);
}

void TCustomWheel::SetGlowTarget(bool Lit) {
  // With wwShowDisabled the glow cannot be lit, but a request to put it out still goes through.
  if (Lit && Options.Contains(wwShowDisabled)) return;
  if (Lit == GlowTarget) return;
  GlowTarget = Lit;
  // The level jumps to its end, but the callback is still added: its next frame repaints and then
  // removes itself or turns a blink round.
  if (FancyAnimations < 1) GlowLevel = Lit ? 1.0f : 0.0f;
  if (!AnimTimerAdd(true, AnimMethod<&TCustomWheel::GlowFrame>(this))) {
    // No frame clock: the glow switches at once.
    GlowLevel = Lit ? 1.0f : 0.0f;
    VisualChanged();
  }
}

void TCustomWheel::GlowFrame() {
  if (GlowTarget) {
    GlowLevel = (Single)(1 - (1 - GlowLevel) * AnimTimerSmoothingFactor(300));
    if (GlowLevel >= 0.984375f) {
      // Blinking turns round at 1/64 from either end rather than waiting for the slow tail. A
      // pressed wheel stays lit unless the mode is FX_OnDemand, and without a turn the fade ends
      // within 1/2048 of its goal.
      if (FXBlink != FX_NoBlink && (!Pressed || FXWhen == FX_OnDemand)) {
        GlowTarget = false;  // one blink
      } else if (GlowLevel >= 0.99951171875f) {
        GlowLevel = 1;
        AnimTimerRemove(AnimMethod<&TCustomWheel::GlowFrame>(this));
      }
    }
  } else {
    GlowLevel = (Single)(GlowLevel * AnimTimerSmoothingFactor(900));
    if (GlowLevel <= 0.015625f) {
      // Lights up again while the blink still has a reason, the pointer inside or a press;
      // otherwise the glow dies away and its callback is removed.
      if (!Options.Contains(wwShowDisabled) &&
          ((FXBlink == FX_BlinkOnOver && MouseInside) || (Pressed && FXWhen != FX_OnDemand))) {
        GlowTarget = true;  // blinking on
      } else if (GlowLevel <= 0.00048828125f) {
        GlowLevel = 0;
        AnimTimerRemove(AnimMethod<&TCustomWheel::GlowFrame>(this));
      }
    }
  }
  VisualChanged();
}

bool TCustomWheel::CanGlowOnEnter() {
  HWND capture = GetCapture();
  // While another window holds the mouse, as in a drag that began elsewhere, passing over the
  // wheel does not light it.
  return !capture || (Parent() && Parent()->HandleAllocated() && capture == Parent()->Handle());
}
