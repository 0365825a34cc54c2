/*
 * Supplies the tick, performance-counter and multimedia time calls from one nanosecond clock that
 * can run in real or virtual time. ClockNowNs picks the source under g_clockLock, and the API
 * functions scale its reading. In virtual mode AdvanceClock moves the time and runs due
 * timer-queue timers, calling into the timer code with the lock released.
 */
#include "win/WinClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include "win/WinState.h"

namespace {
std::mutex g_clockLock;
bool g_virtual = false;
uint64_t g_virtualNs = 0;
int64_t g_realBias = 0;  // added to the steady clock so real time never goes back
std::atomic<int> g_periods{0};

uint64_t SteadyNs() {
  static const auto origin = std::chrono::steady_clock::now();
  return (uint64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now() - origin).count();
}
// The clock starts when the library loads, not at its first reading, so a
// first reading is never 0.
[[maybe_unused]] const uint64_t g_loadTime = SteadyNs();
}  // namespace

namespace orbit {
uint64_t ClockNowNs() {
  std::lock_guard<std::mutex> g(g_clockLock);
  if (g_virtual) return g_virtualNs;
  return SteadyNs() + (uint64_t)g_realBias;
}

void SetVirtualClock(bool Virtual) {
  {
    std::lock_guard<std::mutex> g(g_clockLock);
    if (Virtual == g_virtual) return;
    if (Virtual) {
      g_virtualNs = SteadyNs() + (uint64_t)g_realBias;
    } else {
      // Makes real time go on from the virtual reading. With virtual 2 s and steady 5 s the bias
      // is -3 s; cast to unsigned it wraps, and the sum still comes out as 2 s.
      g_realBias = (int64_t)g_virtualNs - (int64_t)SteadyNs();
    }
    g_virtual = Virtual;
  }
  win::ClockChanged();
}

bool IsVirtualClock() {
  std::lock_guard<std::mutex> g(g_clockLock);
  return g_virtual;
}

void AdvanceClock(uint32_t Ms) {
  uint64_t target;
  {
    std::lock_guard<std::mutex> g(g_clockLock);
    if (!g_virtual) return;
    target = g_virtualNs + (uint64_t)Ms * 1000000ull;
  }
  for (;;) {
    uint64_t due = win::NextTimerQueueDueNs();
    uint64_t step;
    {
      std::lock_guard<std::mutex> g(g_clockLock);
      // With timers due every 4 ms, an advance of 10 ms from 0 stops at 4, 8 and 10. A timer due
      // exactly at the target is run after the loop.
      step = (due != 0 && due <= target) ? due : target;
      // An overdue timer must not pull the clock back.
      if (step > g_virtualNs) g_virtualNs = step;
    }
    if (step == target) break;
    win::RunDueTimerQueueTimers();
  }
  win::RunDueTimerQueueTimers();
  win::ClockChanged();
}

uint64_t MsUntilNextTimer() {
  const uint64_t now = ClockNowNs();
  uint64_t wait = UINT64_MAX;
  const uint64_t due = win::NextTimerQueueDueNs();
  if (due) wait = due <= now ? 0 : due - now;
  {
    std::lock_guard<std::mutex> g(win::S().m);
    wait = std::min(wait, win::NextWindowTimerNs_L(win::ThreadId()));
  }
  // Rounds up so that a wait does not end before the timer is due: 1000001 ns gives 2 ms.
  // UINT64_MAX is passed through, as the addition would overflow.
  return wait == UINT64_MAX ? wait : (wait + 999999) / 1000000;
}

int TimerPeriodRequests() { return g_periods.load(); }
}  // namespace orbit

extern "C" {
ULONGLONG GetTickCount64() { return orbit::ClockNowNs() / 1000000ull; }
// Keeps the low 32 bits, so it wraps to 0 after about 49.7 days.
DWORD GetTickCount() { return (DWORD)GetTickCount64(); }
DWORD timeGetTime() { return (DWORD)GetTickCount64(); }

BOOL QueryPerformanceFrequency(LARGE_INTEGER* Frequency) {
  if (!Frequency) return FALSE;
  Frequency->QuadPart = 10000000;  // 100 ns ticks
  return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* Count) {
  if (!Count) return FALSE;
  Count->QuadPart = (LONGLONG)(orbit::ClockNowNs() / 100);
  return TRUE;
}

MMRESULT timeGetDevCaps(LPTIMECAPS Caps, UINT Size) {
  if (!Caps || Size < sizeof(TIMECAPS)) return MMSYSERR_INVALPARAM;
  Caps->wPeriodMin = 1;
  Caps->wPeriodMax = 1000000;
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT Period) {
  if (Period < 1 || Period > 1000000) return TIMERR_NOCANDO;
  g_periods.fetch_add(1);
  return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT Period) {
  if (Period < 1 || Period > 1000000) return TIMERR_NOCANDO;
  int v = g_periods.load();
  // A failed exchange reloads v, so concurrent calls cannot take the count below 0. Leaving with v
  // above 0 means this call did the decrement.
  while (v > 0 && !g_periods.compare_exchange_weak(v, v - 1)) {
  }
  return v > 0 ? TIMERR_NOERROR : TIMERR_NOCANDO;
}
}
