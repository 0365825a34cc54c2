// The stand-in's animation timer on the real clock: ticks on the timer
// thread, frames on the thread that acquired the timer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "foundation/support/GlyphDepotLib.h"
#include "platform/support/MessageWindow.h"
#include "platform/support/Watchdog.h"
#include "win/Windows.h"

namespace {

using Clock = std::chrono::steady_clock;

// Pumps this thread's messages until Done() or the time is up.
template <class F>
void PumpUntil(F Done, int MaxMs = 3000) {
  auto end = Clock::now() + std::chrono::milliseconds(MaxMs);
  while (!Done() && Clock::now() < end) {
    MsgWaitForMessage(10);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
}

struct FrameClient {
  std::atomic<int> frames{0};
  std::atomic<bool> removed{false};
  std::atomic<int> callsAfterRemoval{0};
  std::atomic<DWORD> thread{0};
  std::atomic<int> covered{0};
  IAnimTimer* timer = nullptr;
  static void Step(void* self) {
    auto* c = static_cast<FrameClient*>(self);
    if (c->removed.load()) c->callsAfterRemoval.fetch_add(1);
    c->thread.store(GetCurrentThreadId());
    c->covered.fetch_add(c->timer->FrameCount());
    c->frames.fetch_add(1);
  }
};

struct RawClient {
  std::atomic<int> ticks{0};
  std::atomic<bool> inside{false};
  std::atomic<DWORD> thread{0};
  int sleepMs = 0;
  static void Tick(void* self) {
    auto* r = static_cast<RawClient*>(self);
    r->inside.store(true);
    r->thread.store(GetCurrentThreadId());
    if (r->sleepMs) std::this_thread::sleep_for(std::chrono::milliseconds(r->sleepMs));
    r->ticks.fetch_add(1);
    r->inside.store(false);
  }
};

IAnimTimer* Acquire() {
  const GlyphDepotLib& lib = OpenGlyphDepot();
  return lib.AcquireSharedAnimTimer ? lib.AcquireSharedAnimTimer() : nullptr;
}

}  // namespace

TEST(AnimTimerRealClock, FramesArriveOnTheAcquiringThreadAndRawTicksOnTheTimerThread) {
  IAnimTimer* timer = Acquire();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->GetInterval(), 16);
  FrameClient c;
  c.timer = timer;
  RawClient r;
  ASSERT_EQ(timer->AddCallback(FrameClient::Step, &c), ANIM_ADD_ADDED);
  ASSERT_TRUE(timer->AddRawTick(RawClient::Tick, &r));
  PumpUntil([&] { return c.frames.load() >= 3 && r.ticks.load() >= 3; });
  EXPECT_GE(c.frames.load(), 3);
  EXPECT_GE(r.ticks.load(), 3);
  EXPECT_EQ(c.thread.load(), GetCurrentThreadId());
  EXPECT_NE(r.thread.load(), GetCurrentThreadId());
  timer->RemoveRawTick(&r);
  timer->RemoveObject(&c);
  EXPECT_EQ(timer->Release(), 0);
}

TEST(AnimTimerRealClock, RemovingARawTickWaitsForItsRunningCall) {
  IAnimTimer* timer = Acquire();
  ASSERT_NE(timer, nullptr);
  timer->SetInterval(2);
  RawClient r;
  r.sleepMs = 5;
  timer->AddRawTick(RawClient::Tick, &r);
  auto end = Clock::now() + std::chrono::seconds(3);
  while (r.ticks.load() < 3 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  while (!r.inside.load() && Clock::now() < end) std::this_thread::yield();
  EXPECT_TRUE(timer->RemoveRawTick(&r));
  EXPECT_FALSE(r.inside.load());
  const int after = r.ticks.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(r.ticks.load(), after);
  EXPECT_EQ(timer->Release(), 0);
}

TEST(AnimTimerRealClock, AnObjectRemovedFromAnotherThreadIsNotCalledAgain) {
  IAnimTimer* timer = Acquire();
  ASSERT_NE(timer, nullptr);
  timer->SetInterval(1);
  FrameClient c;
  c.timer = timer;
  timer->AddCallback(FrameClient::Step, &c);
  std::atomic<bool> done{false};
  std::thread remover([&] {
    while (c.frames.load() < 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(timer->RemoveObject(&c));
    c.removed.store(true);
    done.store(true);
  });
  PumpUntil([&] { return done.load(); });
  PumpUntil([] { return false; }, 50);  // frames keep coming for nobody
  remover.join();
  EXPECT_EQ(c.callsAfterRemoval.load(), 0);
  EXPECT_GE(c.covered.load(), c.frames.load());
  EXPECT_EQ(timer->Release(), 0);
}

namespace {
// A frame callback that runs Body once, in its first frame.
struct OnceClient {
  std::function<void()> body;
  std::atomic<int> calls{0};
  static void Step(void* self) {
    auto* c = static_cast<OnceClient*>(self);
    if (c->calls.fetch_add(1) == 0) c->body();
  }
};

struct Noop {
  static void Step(void*) {}
  static void Tick(void*) {}
};
}  // namespace

// The frame callback waits for another thread that removes a callback (as a
// thread-bank job's stripes may).
TEST(AnimTimerRealClock, ACallbackMayWaitForAThreadThatRemovesAnotherCallback) {
  IAnimTimer* timer = Acquire();
  ASSERT_NE(timer, nullptr);
  timer->SetInterval(1);
  int other = 0;
  timer->AddCallback(Noop::Step, &other);
  std::atomic<BOOL> removed{FALSE};
  OnceClient c;
  c.body = [&] {
    std::thread stripe([&] { removed.store(timer->RemoveCallback(Noop::Step, &other)); });
    stripe.join();
  };
  {
    Watchdog dog("a stripe removing a callback during a frame");
    timer->AddCallback(OnceClient::Step, &c);
    PumpUntil([&] { return c.calls.load() > 0; });
  }
  EXPECT_TRUE(removed.load());
  timer->RemoveObject(&c);
  EXPECT_EQ(timer->Release(), 0);
}

// The frame callback sends to a thread that is removing its raw tick.
TEST(AnimTimerRealClock, ACallbackMaySendToAThreadThatRemovesARawTick) {
  IAnimTimer* timer = Acquire();
  ASSERT_NE(timer, nullptr);
  timer->SetInterval(1);
  HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE removeNow = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HWND overlayWnd = nullptr;
  std::atomic<bool> answered{false};
  int raw = 0;
  std::thread overlay([&] {
    MessageWindow wnd("AnimTimerTestOverlay");
    timer->AddRawTick(Noop::Tick, &raw);
    overlayWnd = wnd.handle;
    SetEvent(ready);
    WaitForSingleObject(removeNow, INFINITE);
    timer->RemoveRawTick(&raw);
    PumpUntil([&] { return answered.load(); }, 30000);
  });
  OnceClient c;
  c.body = [&] {
    SetEvent(removeNow);
    SendMessage(overlayWnd, WM_NULL, 0, 0);
    answered.store(true);
  };
  {
    Watchdog dog("a frame sending to a thread removing a raw tick");
    WaitForSingleObject(ready, INFINITE);
    timer->AddCallback(OnceClient::Step, &c);
    PumpUntil([&] { return answered.load(); });
    overlay.join();
  }
  EXPECT_TRUE(answered.load());
  CloseHandle(ready);
  CloseHandle(removeNow);
  timer->RemoveObject(&c);
  EXPECT_EQ(timer->Release(), 0);
}

// A removal from another thread returns only once the running call of the
// removed callback has returned.
TEST(AnimTimerRealClock, RemovalFromAnotherThreadWaitsForTheRunningCall) {
  IAnimTimer* timer = Acquire();
  ASSERT_NE(timer, nullptr);
  timer->SetInterval(1);
  HANDLE inside = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE removing = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> returned{false}, returnedBeforeRemoval{false};
  OnceClient c;
  c.body = [&] {
    SetEvent(inside);
    WaitForSingleObject(removing, INFINITE);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // room for a removal that does not wait
    returned.store(true);
  };
  Watchdog dog("a removal waiting for a running frame callback");
  std::thread remover([&] {
    WaitForSingleObject(inside, INFINITE);
    SetEvent(removing);
    timer->RemoveObject(&c);
    returnedBeforeRemoval.store(returned.load());
  });
  timer->AddCallback(OnceClient::Step, &c);
  PumpUntil([&] { return returned.load(); });
  remover.join();
  EXPECT_TRUE(returnedBeforeRemoval.load());
  EXPECT_EQ(c.calls.load(), 1);
  CloseHandle(inside);
  CloseHandle(removing);
  EXPECT_EQ(timer->Release(), 0);
}

// Frame messages queued before the ticks were stopped on another thread are
// not delivered: a callback added later gets only frames of the new run.
TEST(AnimTimerVirtualClock, FramesOfTicksStoppedOnAnotherThreadAreDropped) {
  orbit::SetVirtualClock(true);
  IAnimTimer* timer = Acquire();
  ASSERT_NE(timer, nullptr);
  timer->SetInterval(16);
  FrameClient first, later;
  first.timer = later.timer = timer;
  timer->AddCallback(FrameClient::Step, &first);
  orbit::AdvanceClock(16);  // a frame message waits in this thread's queue
  std::thread other([&] { EXPECT_TRUE(timer->RemoveObject(&first)); });  // the last one: ticks stop
  other.join();
  timer->AddCallback(FrameClient::Step, &later);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(first.frames.load(), 0);
  EXPECT_EQ(later.frames.load(), 0);
  orbit::AdvanceClock(16);
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(later.frames.load(), 1);
  EXPECT_EQ(later.covered.load(), 1);
  timer->RemoveObject(&later);
  EXPECT_EQ(timer->Release(), 0);
  orbit::SetVirtualClock(false);
}
