/*
 * Prepares, runs and releases striped jobs on a shared thread bank, and works out a frame length
 * from the display's refresh rate. A job goes through AcquireThreadBankJob, RunThreadBankJob and
 * ReleaseThreadBankJob in that order, with the caller holding both bank and record in between.
 * GetDisplayFrameInterval gathers the system's figures and DisplayFrameIntervalFrom does the
 * arithmetic.
 */
#include "foundation/QuickThreads.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/VistaUtil.h"
#include "win/Windows.h"

IThreadBank* AcquireThreadBankJob(Integer Kind, TThreadBankJob*& Job, Integer Count, Integer FirstIndex,
                                  TThreadBankCallback Callback) {
  if (!LoadFontCacheLib()) return nullptr;
  TAcquireSharedThreadBank acquire = FontCacheEntries().AcquireSharedThreadBank;
  if (!acquire) return nullptr;
  IThreadBank* bank = acquire(Kind);
  if (!bank) return nullptr;
  // A Count below 1 asks for one stripe per thread of the bank.
  if (Count < 1) Count = bank->ThreadCount();
  if (Count < 0) Count = 0;

  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!event) {
    bank->Release();
    return nullptr;
  }
  ResetEvent(event);
  auto* job = static_cast<TThreadBankJob*>(std::realloc(Job, ThreadBankJobSize(Count)));
  if (!job) {
    CloseHandle(event);
    bank->Release();
    return nullptr;
  }
  // A record built before keeps its old event until here: close it rather
  // than lose the handle.
  if (Job && job->Event) CloseHandle(job->Event);
  Job = job;

  job->StripeCount = Count;
  job->Kind = 2;
  job->Code = Callback.Code;
  job->Data = Callback.Data;
  job->Event = event;
  std::memset(job->BankArea, 0, sizeof(job->BankArea));
  // Slots point back to their record, whose address may change on reallocation, so they are
  // rewritten each time. FirstIndex 4 with Count 3 numbers them 4, 5 and 6.
  TThreadBankSlot* slots = ThreadBankSlots(job);
  for (Integer i = 0; i < Count; ++i) {
    slots[i].BankWord = 0;
    slots[i].Index = FirstIndex + i;
    slots[i].Job = job;
    slots[i].Nil = nullptr;
  }
  return bank;
}

Integer RunThreadBankJob(IThreadBank* Bank, TThreadBankJob* Job) {
  if (!Bank || !Job) return 0;
  Bank->StartJob(Job);
  return Bank->WaitJob(Job);
}

void ReleaseThreadBankJob(IThreadBank*& Bank, TThreadBankJob*& Job) {
  if (Job) {
    if (Job->Event) CloseHandle(Job->Event);
    std::free(Job);
    // Both references are set to nil, so a repeated call does nothing.
    Job = nullptr;
  }
  if (Bank) {
    Bank->Release();
    Bank = nullptr;
  }
}

namespace {

// floor(x) for the frame lengths.
Integer FloorMs(double x) { return (Integer)std::floor(x); }

}  // namespace

// Results from the composition rate are positive, those from the display mode or the 60 Hz default
// negative. For n = 1, 60 Hz composition gives 16, while 30 Hz gives 33, exceeds 20 and falls
// through to DisplayHz.
Integer DisplayFrameIntervalFrom(Integer ExtraFrames, bool Composition, UInt64 RateNumerator,
                                 UInt64 RateDenominator, Integer DisplayHz) {
  const Integer n = ExtraFrames + 1;
  if (Composition && RateNumerator != 0) {
    Integer t = FloorMs((double)n * 1000.0 * (double)RateDenominator / (double)RateNumerator);
    // Zero must be kept out, because doubling it would never end the loop. At 144 Hz, 6 is below 8
    // and becomes 12.
    if (t > 0) {
      while (t < 8 * n) t *= 2;
      if (t <= 20 * n) return t;
    }
  }
  if (DisplayHz >= 50) {
    Integer f = DisplayHz;
    while (f >= 120) f /= 2;
    // A 144 Hz mode is halved to 72, giving 13.9 ms and the result -13.
    return -FloorMs(1000.0 / (double)f * (double)n);
  }
  return -FloorMs((double)n * 16.666666666666668);
}

Integer GetDisplayFrameInterval(Integer ExtraFrames) {
  bool composition = false;
  UInt64 num = 0, den = 0;
  if (IsDwmCompositionEnabled()) {
    DWM_TIMING_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    if (SUCCEEDED(GetDwmTimingInfo(nullptr, info))) {
      composition = true;
      num = info.rateRefresh.uiNumerator;
      den = info.rateRefresh.uiDenominator;
    }
  }
  // Stays 0 when the mode cannot be read, which selects the 60 Hz default.
  Integer hz = 0;
  DEVMODE mode;
  std::memset(&mode, 0, sizeof(mode));
  mode.dmSize = sizeof(mode);
  if (EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode)) hz = (Integer)mode.dmDisplayFrequency;
  return DisplayFrameIntervalFrom(ExtraFrames, composition, num, den, hz);
}
