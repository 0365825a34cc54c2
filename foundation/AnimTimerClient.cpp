/*
 * Forwards frame callbacks to one shared animation timer and lends a single repeat timer to
 * whichever control asked last. AnimTimerAdd fetches the shared timer through AcquireAnimTimer;
 * the remove, query and reset functions use only a timer already obtained and otherwise return
 * neutral values. The smoothing functions turn milliseconds into exponential coefficients.
 */
#include "foundation/AnimTimerClient.h"

#include <cmath>

IAnimTimer* AnimTimer = nullptr;
Integer AnimInterval = 16;
Single AnimSmoothing = 1.0f;
Integer AnimSmoothingPreference = 128;
TQuickTimer* RepeatTimer = nullptr;

namespace {

const double kLn001 = std::log(0.01);

// Unit shutdown frees the repeat timer; the animation timer belongs to the
// library and is released by the toolkit.
struct RepeatTimerCleanup {
  ~RepeatTimerCleanup() {
    delete RepeatTimer;
    RepeatTimer = nullptr;
  }
} g_repeatTimerCleanup;

}  // namespace

IAnimTimer* AcquireAnimTimer() {
  if (!AnimTimer && LoadFontCacheLib()) {
    TAcquireSharedAnimTimer acquire = FontCacheEntries().AcquireSharedAnimTimer;
    if (acquire) AnimTimer = acquire();
  }
  return AnimTimer;
}

bool AnimTimerAdd(bool CallNow, TAnimCallback Callback) {
  IAnimTimer* timer = AcquireAnimTimer();
  if (!timer) return false;
  Integer answer = timer->AddCallback(Callback.Code, Callback.Data);
  // The immediate call is skipped for a pair already registered, so repeated adds do not run it
  // extra times.
  if (CallNow && answer != ANIM_ADD_ALREADY && Callback.Code) Callback.Code(Callback.Data);
  return answer != ANIM_ADD_FAILED;
}

bool AnimTimerRemove(TAnimCallback Callback) {
  if (!AnimTimer) return false;
  return AnimTimer->RemoveCallback(Callback.Code, Callback.Data) != FALSE;
}

bool AnimTimerRemoveObject(void* Object) {
  if (!AnimTimer) return false;
  return AnimTimer->RemoveObject(Object) != FALSE;
}

// After S * 1.07421875 ms, 1 percent of the distance remains: S = 128 gives 137.5 ms, and a 16 ms
// frame then covers 1 - exp(-0.536), about 0.41 of it.
Single AnimSmoothingFor(Integer Ms, Integer S) {
  if (S <= 0) return 1.0f;
  return (Single)(1.0 - std::exp((double)Ms * kLn001 / ((double)S * 1.07421875)));
}

void AnimTimerSetInterval(Integer Ms) {
  AnimInterval = Ms;
  if (AnimTimer) AnimTimer->SetInterval(Ms);
  AnimSmoothing = AnimSmoothingFor(Ms, AnimSmoothingPreference);
}

// Outside a frame of an acquired timer there is one frame and no time.
Integer AnimTimerFrameCount() { return AnimTimer ? AnimTimer->FrameCount() : 1; }

Integer AnimTimerDeltaMs() { return AnimTimer ? AnimTimer->DeltaMs() : 0; }

// The share that remains, not the share covered: T = 100 and a 16 ms frame give about 0.48, and no
// elapsed time gives 1.
double AnimTimerSmoothingFactor(Integer T) {
  if (T <= 0) return 0.0;
  return std::exp((double)AnimTimerDeltaMs() * kLn001 / (double)T);
}

void AnimTimerReset() {
  if (AnimTimer) AnimTimer->ResetTiming();
}

void StartControlTimer(Integer Interval, const TNotifyEvent& Method) {
  if (!RepeatTimer) {
    RepeatTimer = new TQuickTimer(nullptr);
    RepeatTimer->NoOverflow = true;
  }
  RepeatTimer->SetInterval(Interval);
  RepeatTimer->OnTimer = Method;
  RepeatTimer->SetEnabled(true);
}

bool StopControlTimer(const TNotifyEvent& Method) {
  // A control that lost the timer to a later StartControlTimer no longer matches, so it cannot
  // stop the new borrower.
  if (!RepeatTimer || RepeatTimer->OnTimer != Method) return false;
  RepeatTimer->SetEnabled(false);
  return true;
}

bool StopControlTimerFor(TObject* Control) {
  if (!RepeatTimer || !RepeatTimer->OnTimer.Assigned() || RepeatTimer->OnTimer.Data() != Control) return false;
  RepeatTimer->SetEnabled(false);
  return true;
}
