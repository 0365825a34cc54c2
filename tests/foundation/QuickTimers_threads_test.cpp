// Message-based timers on the real clock: ticks from the timer thread,
// handlers on the owning thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/QuickTimers.h"
#include "foundation/support/GlyphDepotLib.h"
#include "platform/support/MessageWindow.h"
#include "platform/support/Watchdog.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class F>
void PumpUntil(F Done, int MaxMs = 3000) {
  auto end = Clock::now() + std::chrono::milliseconds(MaxMs);
  while (!Done() && Clock::now() < end) {
    MsgWaitForMessage(10);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
}

struct Ticks : TObject {
  std::atomic<int> count{0};
  std::atomic<int> missed{0};
  std::atomic<DWORD> thread{0};
  int sleepMs = 0;
  void OnTick(TObject* Sender) {
    thread.store(GetCurrentThreadId());
    missed.fetch_add(static_cast<TQuickBaseTimer*>(Sender)->DeliveredMissed);
    if (sleepMs) std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    count.fetch_add(1);
  }
};

}  // namespace

TEST(QuickTimerRealClock, TicksOfATenMillisecondTimerArrive) {
  Ticks t;
  TQuickTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = TNotifyEvent(&t, &Ticks::OnTick);
  timer.SetEnabled(true);
  ASSERT_TRUE(timer.Enabled);
  PumpUntil([&] { return t.count.load() >= 3; });
  EXPECT_GE(t.count.load(), 3);
  EXPECT_EQ(t.thread.load(), GetCurrentThreadId());
}

TEST(QuickTimerRealClock, ASlowHandlerOfACoalescingTimerIsNotFlooded) {
  Ticks t;
  t.sleepMs = 25;
  TQuickTimer timer(nullptr);
  timer.NoOverflow = true;
  timer.SetInterval(2);
  timer.OnTimer = TNotifyEvent(&t, &Ticks::OnTick);
  timer.SetEnabled(true);
  PumpUntil([&] { return t.count.load() >= 6; });
  timer.SetEnabled(false);
  EXPECT_GE(t.count.load(), 6);
  EXPECT_GT(t.missed.load(), 0);  // the ticks during each 25 ms handler came as counts
  // At most one message pending at any time: none left after the stop.
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, QuickTimerWindow(), WM_QUICKTIMER, WM_QUICKTIMER, PM_NOREMOVE));
}

TEST(QuickTimerRealClock, TimersStoppedAndFreedWhileTickingDeliverNothingAfterwards) {
  for (int round = 0; round < 50; ++round) {
    Ticks t;
    auto* timer = new TQuickTimer(nullptr);
    timer->NoOverflow = (round % 2) == 0;
    timer->SetInterval(1);
    timer->OnTimer = TNotifyEvent(&t, &Ticks::OnTick);
    timer->SetEnabled(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    delete timer;
    const int after = t.count.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    EXPECT_EQ(t.count.load(), after);
  }
}

// A parasite on the shared animation timer delivers its frames as tick
// messages into the queue of its own thread, which handles them itself.
TEST(QuickTimerRealClock, AParasiteOnTheAnimationTimerTicksOnItsOwnThread) {
  const GlyphDepotLib& lib = OpenGlyphDepot();
  ASSERT_NE(lib.AcquireSharedAnimTimer, nullptr);
  IAnimTimer* anim = lib.AcquireSharedAnimTimer();
  ASSERT_NE(anim, nullptr);
  Ticks t;
  std::atomic<DWORD> overlayThread{0};
  std::atomic<int> interval{0};
  std::thread overlay([&] {
    overlayThread.store(GetCurrentThreadId());
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "QuickTimerTestOverlay";
    RegisterClass(&wc);
    HWND wnd = CreateWindowEx(0, "QuickTimerTestOverlay", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                              nullptr);
    TQuickTimerParasite parasite(nullptr);
    parasite.TargetWindow = wnd;
    parasite.OnTimer = TNotifyEvent(&t, &Ticks::OnTick);
    parasite.AttachTo(anim);
    interval.store(parasite.Interval);
    auto end = Clock::now() + std::chrono::seconds(3);
    while (t.count.load() < 5 && Clock::now() < end) {
      MsgWaitForMessage(10);
      MSG m;
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (!HandleTimerMessage(&parasite, m)) DispatchMessage(&m);
    }
    parasite.DetachFrom(anim);
    DestroyWindow(wnd);
    UnregisterClass("QuickTimerTestOverlay", nullptr);
  });
  overlay.join();
  EXPECT_GE(t.count.load(), 5);
  EXPECT_EQ(t.thread.load(), overlayThread.load());
  EXPECT_EQ(interval.load(), anim->GetInterval());
  anim->Release();
}

// A tick already queued on the owning thread is not delivered once another
// thread stopped or freed the timer.
TEST(QuickTimerVirtualClock, TicksQueuedBeforeAStopOrFreeOnAnotherThreadAreDropped) {
  orbit::SetVirtualClock(true);
  for (bool freeIt : {false, true}) {
    for (bool coalescing : {false, true}) {
      Ticks t;
      auto* timer = new TQuickTimer(nullptr);
      timer->NoOverflow = coalescing;
      timer->SetInterval(10);
      timer->OnTimer = TNotifyEvent(&t, &Ticks::OnTick);
      timer->SetEnabled(true);
      orbit::AdvanceClock(10);  // the tick waits in this thread's queue
      MSG m;
      ASSERT_TRUE(PeekMessage(&m, QuickTimerWindow(), WM_QUICKTIMER, WM_QUICKTIMER, PM_NOREMOVE));
      std::thread other([&] {
        if (freeIt) delete timer;
        else timer->SetEnabled(false);
      });
      other.join();
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
      EXPECT_EQ(t.count.load(), 0) << (freeIt ? "freed" : "stopped") << (coalescing ? ", coalescing" : "");
      if (!freeIt) {
        timer->SetEnabled(true);  // a new run ticks again
        orbit::AdvanceClock(10);
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        EXPECT_EQ(t.count.load(), 1);
        delete timer;
      }
    }
  }
  orbit::SetVirtualClock(false);
}

// A timer freed on another thread while its handler runs on the owning
// thread: the free returns after the handler, even when the handler sends a
// message to the freeing thread.
TEST(QuickTimerRealClock, FreeingOnAnotherThreadWaitsForTheRunningHandler) {
  struct Handler : TObject {
    HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE inside = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HWND freerWnd = nullptr;
    std::atomic<bool> returned{false};
    std::atomic<int> calls{0};
    void OnTick(TObject*) {
      if (calls.fetch_add(1) > 0) return;
      SetEvent(inside);
      SendMessage(freerWnd, WM_NULL, 0, 0);  // answered while the freeing thread waits
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // room for a free that does not wait
      returned.store(true);
    }
  } h;
  auto* timer = new TQuickTimer(nullptr);
  timer->NoOverflow = true;
  timer->SetInterval(1);
  timer->OnTimer = TNotifyEvent(&h, &Handler::OnTick);
  std::atomic<bool> freed{false}, returnedFirst{false};
  Watchdog dog("freeing a timer whose handler runs");
  std::thread freer([&] {
    MessageWindow wnd("QuickTimerTestFreer");
    h.freerWnd = wnd.handle;
    SetEvent(h.ready);
    WaitForSingleObject(h.inside, INFINITE);
    delete timer;
    returnedFirst.store(h.returned.load());
    freed.store(true);
  });
  WaitForSingleObject(h.ready, INFINITE);
  timer->SetEnabled(true);
  PumpUntil([&] { return freed.load(); }, 30000);
  freer.join();
  EXPECT_TRUE(returnedFirst.load());
  EXPECT_EQ(h.calls.load(), 1);
  CloseHandle(h.ready);
  CloseHandle(h.inside);
}
