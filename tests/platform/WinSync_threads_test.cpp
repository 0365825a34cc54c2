/*
 * Drives the synchronisation calls (critical sections, events, interlocked operations and
 * thread-local slots) with real threads and the real clock. Threads are joined before their
 * results are read, so those checks do not race with the work. The one lower bound on time is the
 * 30 ms timeout; the other sleeps only make it likely that a wait begins before the event is set.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>
#include "win/Windows.h"

using Clock = std::chrono::steady_clock;

TEST(WinSync, CriticalSectionIsRecursiveAndExcludes) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  // Each entry needs its own leave. With one too few, the threads below would block for good.
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);  // same thread again
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  long counter = 0;
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t)
    ts.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        EnterCriticalSection(&cs);
        // The counter is a plain long, so the full 4 x 10000 is guaranteed only if the section
        // keeps the threads apart.
        ++counter;
        LeaveCriticalSection(&cs);
      }
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(counter, 40000);
  DeleteCriticalSection(&cs);
}

TEST(WinSync, AutoResetEventReleasesOneWaitAndTimesOut) {
  HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  auto t0 = Clock::now();
  EXPECT_EQ(WaitForSingleObject(e, 30), WAIT_TIMEOUT);
  EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(30));
  // Nobody waits yet, so the event stays set until the next wait consumes it.
  SetEvent(e);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);  // reset by the wait

  std::thread setter([&] {
    Sleep(20);
    SetEvent(e);
  });
  EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
  setter.join();
  EXPECT_TRUE(CloseHandle(e));
  EXPECT_FALSE(CloseHandle(e));
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_FAILED);
}

TEST(WinSync, ManualResetEventReleasesAllUntilReset) {
  HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> woke{0};
  std::vector<std::thread> ts;
  for (int i = 0; i < 3; ++i)
    ts.emplace_back([&] {
      // The limit of 5000 ms turns a lost wake-up into a wrong count instead of a hang. A thread
      // that waits only after SetEvent still passes, as the event stays set.
      if (WaitForSingleObject(e, 5000) == WAIT_OBJECT_0) ++woke;
    });
  Sleep(10);
  SetEvent(e);
  for (auto& t : ts) t.join();
  EXPECT_EQ(woke, 3);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  ResetEvent(e);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  CloseHandle(e);
}

TEST(WinSync, InterlockedAndThreadLocalStorage) {
  volatile LONG v = 0;
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t)
    ts.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) InterlockedIncrement(&v);
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(v, 4000);
  EXPECT_EQ(InterlockedDecrement(&v), 3999);
  EXPECT_EQ(InterlockedExchange(&v, 7), 3999);
  // These calls return the value from before the change: 7 comes back and 10 is stored.
  EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 7);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 5), 10);  // no swap
  EXPECT_EQ(v, 10);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 10), 10);
  EXPECT_EQ(v, 1);
  int a = 0, b = 0;
  void* volatile p = &a;
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, &b, &a), &a);
  EXPECT_EQ(p, &b);
  EXPECT_EQ(InterlockedExchangePointer(&p, nullptr), &b);

  DWORD slot = TlsAlloc();
  ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
  TlsSetValue(slot, &a);
  // Starts as non-null, so the null seen later must come from the other thread's own empty slot.
  void* seen = &a;
  std::thread other([&] { seen = TlsGetValue(slot); });
  other.join();
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(TlsGetValue(slot), &a);
  EXPECT_TRUE(TlsFree(slot));
}
