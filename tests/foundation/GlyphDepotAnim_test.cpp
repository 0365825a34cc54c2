// The stand-in's animation timer on the virtual clock: frames are posted by
// the ticks and run when the test thread (the user-interface thread) pumps
// its messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "foundation/support/GlyphDepotLib.h"
#include "win/Windows.h"

namespace {

void Pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

class AnimTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    orbit::SetVirtualClock(true);
    const GlyphDepotLib& lib = OpenGlyphDepot();
    ASSERT_NE(lib.AcquireSharedAnimTimer, nullptr);
    timer = lib.AcquireSharedAnimTimer();
    ASSERT_NE(timer, nullptr);
    timer->SetInterval(16);
  }
  void TearDown() override {
    if (timer) timer->Release();
    Pump();
    orbit::SetVirtualClock(false);
  }
  // Moves the clock, then runs the frames that came due.
  void Run(uint32_t ms) {
    orbit::AdvanceClock(ms);
    Pump();
  }
  IAnimTimer* timer = nullptr;
};

// A frame client that records what each call saw.
struct Client {
  explicit Client(IAnimTimer* t) : timer(t) {}
  IAnimTimer* timer;
  std::vector<std::pair<Integer, Integer>> frames;  // (frame count, delta ms)
  std::function<void(Client&)> extra;
  void Step() {
    frames.emplace_back(timer->FrameCount(), timer->DeltaMs());
    if (extra) extra(*this);
  }
  static void StepProc(void* self) { static_cast<Client*>(self)->Step(); }
  static void OtherProc(void* self) { static_cast<Client*>(self)->Step(); }
};

}  // namespace

TEST_F(AnimTimerTest, AddAndRemoveAnswerByMethodAndObject) {
  Client a{timer}, b{timer};
  EXPECT_EQ(timer->AddCallback(Client::StepProc, &a), ANIM_ADD_ADDED);
  EXPECT_EQ(timer->AddCallback(Client::StepProc, &a), ANIM_ADD_ALREADY);
  EXPECT_EQ(timer->AddCallback(Client::OtherProc, &a), ANIM_ADD_ADDED);  // another method
  EXPECT_EQ(timer->AddCallback(Client::StepProc, &b), ANIM_ADD_ADDED);   // another object
  EXPECT_EQ(timer->AddCallback(nullptr, &b), ANIM_ADD_FAILED);

  Run(16);
  EXPECT_EQ(a.frames.size(), 2u);  // registered twice under one method: called once per method
  EXPECT_EQ(b.frames.size(), 1u);

  EXPECT_TRUE(timer->RemoveCallback(Client::StepProc, &a));
  EXPECT_FALSE(timer->RemoveCallback(Client::StepProc, &a));
  EXPECT_TRUE(timer->RemoveObject(&a));   // the other method of a
  EXPECT_FALSE(timer->RemoveObject(&a));
  Run(16);
  EXPECT_EQ(a.frames.size(), 2u);
  EXPECT_EQ(b.frames.size(), 2u);
  EXPECT_TRUE(timer->RemoveObject(&b));
}

TEST_F(AnimTimerTest, FramesCarryTheirCountAndTime) {
  Client c{timer};
  ASSERT_EQ(timer->AddCallback(Client::StepProc, &c), ANIM_ADD_ADDED);
  Run(16);
  Run(16);
  // Five ticks while the thread is busy: one frame covering five.
  orbit::AdvanceClock(80);
  Run(0);
  Run(16);
  ASSERT_EQ(c.frames.size(), 4u);
  EXPECT_EQ(c.frames[0], std::make_pair(1, 16));
  EXPECT_EQ(c.frames[1], std::make_pair(1, 16));
  EXPECT_EQ(c.frames[2], std::make_pair(5, 80));
  EXPECT_EQ(c.frames[3], std::make_pair(1, 16));
  timer->RemoveObject(&c);
}

TEST_F(AnimTimerTest, IntervalIsClampedAndDrivesTheFrames) {
  timer->SetInterval(10);
  EXPECT_EQ(timer->GetInterval(), 10);
  Client c{timer};
  timer->AddCallback(Client::StepProc, &c);
  Run(30);  // three ticks before the pump: one frame covering three
  Run(10);
  ASSERT_EQ(c.frames.size(), 2u);
  EXPECT_EQ(c.frames[0].first, 3);
  EXPECT_EQ(c.frames[1], std::make_pair(1, 10));
  timer->SetInterval(0);
  EXPECT_EQ(timer->GetInterval(), 1);
  timer->SetInterval(5000);
  EXPECT_EQ(timer->GetInterval(), 1000);
  timer->RemoveObject(&c);
}

TEST_F(AnimTimerTest, ResetCountsTheNextFrameFromNow) {
  Client c{timer};
  timer->AddCallback(Client::StepProc, &c);
  Run(16);
  orbit::AdvanceClock(10);
  timer->ResetTiming();
  Run(6);
  ASSERT_EQ(c.frames.size(), 2u);
  EXPECT_EQ(c.frames[1].second, 6);
  timer->RemoveObject(&c);
}

TEST_F(AnimTimerTest, RemovingAnObjectInsideItsCallbackStopsFurtherCalls) {
  Client self{timer}, after{timer};
  self.extra = [](Client& c) { EXPECT_TRUE(c.timer->RemoveObject(&c)); };
  timer->AddCallback(Client::StepProc, &self);
  timer->AddCallback(Client::StepProc, &after);
  Run(16);
  Run(16);
  Run(16);
  EXPECT_EQ(self.frames.size(), 1u);
  EXPECT_EQ(after.frames.size(), 3u);  // the callback after it still ran in that frame
  timer->RemoveObject(&after);
}

TEST_F(AnimTimerTest, RemovingAnotherObjectInsideACallbackSkipsItInTheSameFrame) {
  Client first{timer}, second{timer};
  first.extra = [&](Client&) { timer->RemoveObject(&second); };
  timer->AddCallback(Client::StepProc, &first);
  timer->AddCallback(Client::StepProc, &second);
  Run(16);
  EXPECT_EQ(first.frames.size(), 1u);
  EXPECT_EQ(second.frames.size(), 0u);
  // Added again during the next frame: called from the frame after.
  first.extra = [&](Client&) { timer->AddCallback(Client::StepProc, &second); };
  Run(16);
  EXPECT_EQ(second.frames.size(), 0u);
  first.extra = nullptr;
  Run(16);
  EXPECT_EQ(second.frames.size(), 1u);
  timer->RemoveObject(&first);
  timer->RemoveObject(&second);
}

TEST_F(AnimTimerTest, ACallbackRunningAMessageLoopIsNotReentered) {
  Client c{timer};
  int depth = 0, maxDepth = 0;
  c.extra = [&](Client&) {
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    if (c.frames.size() == 1) Run(48);  // a modal loop inside the first frame
    --depth;
  };
  timer->AddCallback(Client::StepProc, &c);
  Run(16);
  EXPECT_EQ(maxDepth, 1);
  ASSERT_EQ(c.frames.size(), 1u);
  Run(16);
  ASSERT_EQ(c.frames.size(), 2u);
  EXPECT_EQ(c.frames[1].first, 4);  // the three frames of the loop, delivered late
  EXPECT_EQ(c.frames[1].second, 64);
  timer->RemoveObject(&c);
}

namespace {
struct RawCounter {
  int ticks = 0;
  static void Tick(void* self) { ++static_cast<RawCounter*>(self)->ticks; }
};
}  // namespace

TEST_F(AnimTimerTest, RawTickRoutinesRunOnEveryTick) {
  RawCounter r;
  EXPECT_TRUE(timer->AddRawTick(RawCounter::Tick, &r));
  EXPECT_FALSE(timer->AddRawTick(nullptr, &r));
  orbit::AdvanceClock(16 * 4);  // not coalesced, no message needed
  EXPECT_EQ(r.ticks, 4);
  EXPECT_TRUE(timer->RemoveRawTick(&r));
  EXPECT_FALSE(timer->RemoveRawTick(&r));
  orbit::AdvanceClock(32);
  EXPECT_EQ(r.ticks, 4);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));  // no frames without callbacks
}

TEST_F(AnimTimerTest, NoFrameMessagesWhileIdle) {
  Client c{timer};
  timer->AddCallback(Client::StepProc, &c);
  timer->RemoveObject(&c);
  orbit::AdvanceClock(100);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(c.frames.empty());
}

TEST_F(AnimTimerTest, ReleasedInsideAFrameItIsFreedAfterTheFrame) {
  const GlyphDepotLib& lib = OpenGlyphDepot();
  IAnimTimer* second = lib.AcquireSharedAnimTimer();
  EXPECT_EQ(second, timer);  // one timer per process
  // Other clients of this program (the system's own binding) may hold it too.
  if (second->Release() != 1) GTEST_SKIP() << "the timer has other holders";
  Client c{timer};
  IAnimTimer* t = timer;
  c.extra = [&](Client&) {
    t->RemoveObject(&c);
    EXPECT_EQ(t->Release(), 0);
  };
  timer->AddCallback(Client::StepProc, &c);
  timer = nullptr;  // released by the callback
  Run(16);
  EXPECT_EQ(c.frames.size(), 1u);
}
