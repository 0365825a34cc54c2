// Client of the shared animation timer (one frame clock per process, from
// the font-cache library) and the program-wide repeat timer.
#pragma once
#include "foundation/FontCacheLib.h"
#include "foundation/QuickTimers.h"

// A frame callback: code and object; identity is the pair.
struct TAnimCallback {
  TAnimFrameProc Code = nullptr;
  void* Data = nullptr;
  bool operator==(const TAnimCallback&) const = default;
};

// Makes a frame callback from a member function void T::M().
template <auto M, class T>
TAnimCallback AnimMethod(T* Object) {
  TAnimCallback cb;
  cb.Code = [](void* Self) { (static_cast<T*>(Self)->*M)(); };
  cb.Data = Object;
  return cb;
}

// Client state.
extern IAnimTimer* AnimTimer;   // nil until first use
extern Integer AnimInterval;    // frame interval last set, ms
extern Single AnimSmoothing;    // per-frame smoothing coefficient
// The user's smoothing preference ("Smoothing factor"; 256 = 1.0). The
// toolkit's settings own the value and store it here before they call
// AnimTimerSetInterval.
extern Integer AnimSmoothingPreference;

// Obtains the timer from the library once; nil when the library has none.
IAnimTimer* AcquireAnimTimer();
bool AnimTimerAdd(bool CallNow, TAnimCallback Callback);
bool AnimTimerRemove(TAnimCallback Callback);
bool AnimTimerRemoveObject(void* Object);
void AnimTimerSetInterval(Integer Ms);
Integer AnimTimerFrameCount();
Integer AnimTimerDeltaMs();
double AnimTimerSmoothingFactor(Integer T);
void AnimTimerReset();
// The smoothing coefficient for a frame of Ms and preference S.
Single AnimSmoothingFor(Integer Ms, Integer S);

// Repeat timer: one TQuickTimer (NoOverflow on) borrowed by one control at a time.
extern TQuickTimer* RepeatTimer;
void StartControlTimer(Integer Interval, const TNotifyEvent& Method);
bool StopControlTimer(const TNotifyEvent& Method);
bool StopControlTimerFor(TObject* Control);
