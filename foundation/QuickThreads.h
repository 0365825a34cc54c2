// Jobs on the shared worker-thread bank of the font-cache library, and the
// length of a display frame.
#pragma once
#include "foundation/FontCacheLib.h"

// Makes a stripe callback from a member function Integer T::M(TThreadBankSlot*).
template <auto M, class T>
TThreadBankCallback ThreadBankMethod(T* Object) {
  TThreadBankCallback cb;
  cb.Code = [](void* Self, TThreadBankSlot* Slot) -> Integer { return (static_cast<T*>(Self)->*M)(Slot); };
  cb.Data = Object;
  return cb;
}

// Gets the bank (Kind 1) and builds Job for Count stripes (below 1: one per
// worker thread) with indices FirstIndex, FirstIndex + 1, ... Nil when the
// library offers no bank; Job is then left as it was.
IThreadBank* AcquireThreadBankJob(Integer Kind, TThreadBankJob*& Job, Integer Count, Integer FirstIndex,
                                  TThreadBankCallback Callback);
// Runs every stripe of Job and returns when all are done.
Integer RunThreadBankJob(IThreadBank* Bank, TThreadBankJob* Job);
// Frees Job (closing its event) and releases Bank; both become nil.
void ReleaseThreadBankJob(IThreadBank*& Bank, TThreadBankJob*& Job);

// Length in ms of ExtraFrames + 1 display frames: positive when it comes
// from the compositor's timing, negative from the display mode or the
// default (callers use the absolute value).
Integer GetDisplayFrameInterval(Integer ExtraFrames);

// The rule behind GetDisplayFrameInterval, on given display facts:
// composition timing as a refresh rate Numerator / Denominator (0 when not
// available) and the display mode's frequency in Hz (0 when unknown).
Integer DisplayFrameIntervalFrom(Integer ExtraFrames, bool Composition, UInt64 RateNumerator,
                                 UInt64 RateDenominator, Integer DisplayHz);
