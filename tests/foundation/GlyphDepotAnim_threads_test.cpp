// The stand-in's animation timer on the real clock: ticks on the timer
// thread, frames on the thread that acquired the timer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/support/GlyphDepotLib.h"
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
