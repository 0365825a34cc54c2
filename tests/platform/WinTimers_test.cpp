// Clocks, window timers and timer queues on the virtual clock.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "win/Windows.h"

namespace {
// Time stands still in these tests until AdvanceClock moves it, so due times can be checked to the
// millisecond without waiting.
struct VirtualClock : ::testing::Test {
  void SetUp() override { orbit::SetVirtualClock(true); }
  void TearDown() override {
    // The real clock comes back first, then the queue is emptied, so that a leftover WM_TIMER does
    // not reach the next test.
    orbit::SetVirtualClock(false);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
};

TEST_F(VirtualClock, ClocksStandStillUntilAdvanced) {
  ULONGLONG t0 = GetTickCount64();
  LARGE_INTEGER c0, c1, f;
  QueryPerformanceCounter(&c0);
  QueryPerformanceFrequency(&f);
  EXPECT_EQ(GetTickCount64(), t0);
  orbit::AdvanceClock(250);
  QueryPerformanceCounter(&c1);
  EXPECT_EQ(GetTickCount64(), t0 + 250);
  // Counter ticks times 1000 divided by ticks per second gives milliseconds, so both clocks must
  // have advanced by the same 250.
  EXPECT_EQ((c1.QuadPart - c0.QuadPart) * 1000 / f.QuadPart, 250);
  // The older clocks are 32 bits wide and must equal the low half of the 64-bit count.
  EXPECT_EQ(timeGetTime(), (DWORD)GetTickCount64());
  EXPECT_EQ(GetTickCount(), (DWORD)GetTickCount64());
}

TEST_F(VirtualClock, WindowTimersDeliverOneMessagePerDueTime) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "TimerTestWnd";
  RegisterClass(&wc);
  HWND h = CreateWindowEx(0, "TimerTestWnd", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_EQ(SetTimer(h, 7, 100, nullptr), 7u);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  // 99 ms is one short of the period and 1 more makes it due, which pins the boundary at exactly
  // 100.
  orbit::AdvanceClock(99);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  orbit::AdvanceClock(1);
  // PM_NOREMOVE leaves the message in place, so the next call must find it again, and only after
  // that removal is the queue empty.
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(m.hwnd, h);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  // Missed periods do not pile up: one message, then the next period.
  orbit::AdvanceClock(1000);
  EXPECT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_TRUE(KillTimer(h, 7));
  orbit::AdvanceClock(1000);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_FALSE(KillTimer(h, 7));
  DestroyWindow(h);
}

std::vector<ULONGLONG> g_fired;
// Logs the clock as it stands during the callback, which shows whether it is moved step by step to
// each due time or jumps to the end.
void CALLBACK Record(void* p, BOOLEAN) {
  g_fired.push_back(GetTickCount64());
  if (p) *(int*)p += 1;
}

TEST_F(VirtualClock, TimerQueueTimersFireAtEveryPeriod) {
  g_fired.clear();
  ULONGLONG t0 = GetTickCount64();
  HANDLE t = nullptr;
  // First due after 30 ms, then every 10: 30, 40 and 50 fall within the 59 ms, and 60 does not.
  ASSERT_TRUE(CreateTimerQueueTimer(&t, nullptr, Record, nullptr, 30, 10, WT_EXECUTEINTIMERTHREAD));
  orbit::AdvanceClock(59);
  EXPECT_EQ(g_fired, (std::vector<ULONGLONG>{t0 + 30, t0 + 40, t0 + 50}));
  // The new times count from now, t0 + 59: first due 5 later at 64, then every 100. The advance
  // ends at 359, so 364 is not reached.
  ASSERT_TRUE(ChangeTimerQueueTimer(nullptr, t, 5, 100));
  orbit::AdvanceClock(300);
  EXPECT_EQ(g_fired.size(), 3u + 3u);  // 64, 164, 264
  EXPECT_EQ(g_fired[3], t0 + 64);
  ASSERT_TRUE(DeleteTimerQueueTimer(nullptr, t, INVALID_HANDLE_VALUE));
  orbit::AdvanceClock(1000);
  EXPECT_EQ(g_fired.size(), 6u);
  // The handle was deleted above, so a second delete is refused.
  EXPECT_FALSE(DeleteTimerQueueTimer(nullptr, t, nullptr));
}

// Kept globally because the callback's one parameter is already used for the counter.
HANDLE g_self = nullptr;
void CALLBACK DeleteSelf(void* p, BOOLEAN) {
  *(int*)p += 1;
  // Waiting for itself would never end; the layer returns at once.
  DeleteTimerQueueTimer(nullptr, g_self, INVALID_HANDLE_VALUE);
}

TEST_F(VirtualClock, CallbackCanDeleteItsOwnTimer) {
  int n = 0;
  // Ten due times fall within 100 ms, but the first callback deletes the timer, so n stays at 1.
  // As n is a local variable, the timer must not outlive the test.
  ASSERT_TRUE(CreateTimerQueueTimer(&g_self, nullptr, DeleteSelf, &n, 10, 10, WT_EXECUTEINTIMERTHREAD));
  orbit::AdvanceClock(100);
  EXPECT_EQ(n, 1);
}

TEST_F(VirtualClock, TimersWithoutAWindowBelongToTheirThread) {
  // Without a window the requested id is ignored and a new one is returned, which must be used
  // from then on.
  const UINT_PTR id = SetTimer(nullptr, 0, 50, nullptr);
  ASSERT_NE(id, 0u);
  UINT_PTR otherId = 0;
  // Starts as TRUE, so the check below passes only if the other thread really was refused.
  BOOL killedFromThere = TRUE;
  std::thread other([&] {
    killedFromThere = KillTimer(nullptr, id);
    otherId = SetTimer(nullptr, id, 10, nullptr);  // a timer of its own, not a change of ours
    KillTimer(nullptr, otherId);
  });
  other.join();
  EXPECT_FALSE(killedFromThere);
  EXPECT_NE(otherId, id);
  orbit::AdvanceClock(50);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));  // still 50 ms, still here
  EXPECT_EQ(m.wParam, id);
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST(Clock, TimerPeriodsBalanceAndDeviceCaps) {
  TIMECAPS tc{};
  ASSERT_EQ(timeGetDevCaps(&tc, sizeof tc), (MMRESULT)TIMERR_NOERROR);
  EXPECT_LE(tc.wPeriodMin, 1u);
  EXPECT_GE(tc.wPeriodMax, 1000u);
  // Compared with the starting count rather than zero, as earlier requests may still be open. The
  // refused period of 0 must not change it.
  int before = orbit::TimerPeriodRequests();
  EXPECT_EQ(timeBeginPeriod(4), (MMRESULT)TIMERR_NOERROR);
  EXPECT_EQ(orbit::TimerPeriodRequests(), before + 1);
  EXPECT_EQ(timeEndPeriod(4), (MMRESULT)TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(0), (MMRESULT)TIMERR_NOCANDO);
  EXPECT_EQ(orbit::TimerPeriodRequests(), before);
}

TEST(Clock, RealClockMovesForward) {
  ULONGLONG a = GetTickCount64();
  LARGE_INTEGER c0, c1;
  QueryPerformanceCounter(&c0);
  ULONGLONG spin = GetTickCount64();
  // Spins until the tick count has moved on by 2 ms, so the finer counter has had time to change.
  while (GetTickCount64() < spin + 2) {
  }
  QueryPerformanceCounter(&c1);
  EXPECT_GT(c1.QuadPart, c0.QuadPart);
  EXPECT_GE(GetTickCount64(), a);
}
}  // namespace
