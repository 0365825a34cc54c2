// Clocks of the Windows API subset, all read from one monotonic clock.
// Tests can switch that clock to virtual time, which then advances only when
// the test says so; due timers and timer-queue callbacks run deterministically.
#pragma once
#include "win/WinTypes.h"

typedef UINT MMRESULT;
#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97
#define MMSYSERR_INVALPARAM 11

struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};
typedef TIMECAPS* LPTIMECAPS;

extern "C" {
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
BOOL QueryPerformanceCounter(LARGE_INTEGER* Count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* Frequency);
MMRESULT timeBeginPeriod(UINT Period);
MMRESULT timeEndPeriod(UINT Period);
MMRESULT timeGetDevCaps(LPTIMECAPS Caps, UINT Size);
}

namespace orbit {
// Nanoseconds since the clock's origin (process start in real mode).
uint64_t ClockNowNs();
// Switches to virtual time (frozen at the current reading) or back to real
// time (continuing from the virtual reading, never going backwards).
void SetVirtualClock(bool Virtual);
bool IsVirtualClock();
// Virtual mode: moves time forward by Ms, stopping at every due timer-queue
// timer so that each fires as often as it would in real time; callbacks run
// on the calling thread before this returns. Message queues are woken so
// that due SetTimer timers are seen. Real mode: does nothing.
void AdvanceClock(uint32_t Ms);
// Milliseconds, rounded up, until the next timer-queue timer or window timer
// of the calling thread is due: 0 when one is due now, UINT64_MAX when none
// is set.
uint64_t MsUntilNextTimer();
// Number of timeBeginPeriod calls not yet ended (for tests).
int TimerPeriodRequests();
}  // namespace orbit
