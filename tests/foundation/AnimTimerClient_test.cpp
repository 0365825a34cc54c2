// The animation-timer client through the system's binding of the font-cache
// library, and the repeat timer, on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "foundation/AnimTimerClient.h"
#include "foundation/SharedLibs.h"

namespace {

// Dispatches whatever is queued without waiting. Timer callbacks run in here, on the test's own
// thread, so nothing fires between pumps.
int Pump() {
  int n = 0;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessage(&m);
    ++n;
  }
  return n;
}

class AnimClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stand-in lives in the bin folder, not beside the test program.
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    orbit::SetVirtualClock(true);
    Pump();
  }
  void TearDown() override {
    Pump();
    orbit::SetVirtualClock(false);
  }
  // The clock moves in one jump before the queue is pumped.
  void Run(uint32_t ms) {
    orbit::AdvanceClock(ms);
    Pump();
  }
};

struct Animated {
  int calls = 0;
  Integer lastFrames = 0, lastDelta = 0;
  std::function<void()> extra;
  void Step() {
    ++calls;
    lastFrames = AnimTimerFrameCount();
    lastDelta = AnimTimerDeltaMs();
    if (extra) extra();
  }
  void Other() { ++calls; }
  // The timer holds a method bound to this object, so the registration has to go before the object
  // does, also when an assertion ends a test early.
  ~Animated() { AnimTimerRemoveObject(this); }
};

}  // namespace

TEST_F(AnimClientTest, AddWithCallNowCallsOnceAndNotAgainWhenAlreadyRegistered) {
  Animated a;
  ASSERT_TRUE(AnimTimerAdd(true, AnimMethod<&Animated::Step>(&a)));
  ASSERT_NE(AnimTimer, nullptr);
  EXPECT_EQ(a.calls, 1);
  EXPECT_TRUE(AnimTimerAdd(true, AnimMethod<&Animated::Step>(&a)));  // already registered
  EXPECT_EQ(a.calls, 1);
  EXPECT_TRUE(AnimTimerAdd(false, AnimMethod<&Animated::Other>(&a)));
  EXPECT_EQ(a.calls, 1);
  Run(AnimTimer->GetInterval());
  // One call came from the immediate call on adding; this frame adds one for Step and one for
  // Other, which makes 3.
  EXPECT_EQ(a.calls, 3);  // each method once per frame
  EXPECT_TRUE(AnimTimerRemove(AnimMethod<&Animated::Other>(&a)));
  EXPECT_FALSE(AnimTimerRemove(AnimMethod<&Animated::Other>(&a)));
  EXPECT_TRUE(AnimTimerRemoveObject(&a));
  EXPECT_FALSE(AnimTimerRemoveObject(&a));
}

TEST_F(AnimClientTest, RemovingTheObjectDuringItsOwnCallbackStopsFurtherCalls) {
  Animated a;
  a.extra = [&] { AnimTimerRemoveObject(&a); };
  AnimTimerAdd(false, AnimMethod<&Animated::Step>(&a));
  Run(16);
  Run(16);
  Run(16);
  EXPECT_EQ(a.calls, 1);
}

TEST_F(AnimClientTest, FramesAndSmoothingFactor) {
  AnimTimerSetInterval(16);
  EXPECT_EQ(AnimInterval, 16);
  Animated a;
  AnimTimerAdd(false, AnimMethod<&Animated::Step>(&a));
  double factor160 = -1, factor0 = -1;
  a.extra = [&] {
    factor160 = AnimTimerSmoothingFactor(160);
    factor0 = AnimTimerSmoothingFactor(0);
  };
  // Restarts the time measurement, so that the first frame sees a delta of exactly 16 ms.
  AnimTimerReset();
  Run(16);
  ASSERT_EQ(a.calls, 1);
  EXPECT_EQ(a.lastFrames, 1);
  EXPECT_EQ(a.lastDelta, 16);
  // The factor is the share left after one frame when 1 % may remain after 160 ms: 0.01^(16/160) =
  // 0.631. A duration of zero or less leaves nothing, hence 0.
  EXPECT_NEAR(factor160, std::exp(std::log(0.01) / 10), 1e-12);
  EXPECT_NEAR(factor160, 0.631, 0.001);
  EXPECT_EQ(factor0, 0.0);
  EXPECT_EQ(AnimTimerSmoothingFactor(-5), 0.0);
  orbit::AdvanceClock(48);
  Pump();
  // A late callback is not repeated for the frames it missed; it reports them instead, 48 ms at an
  // interval of 16 being 3 frames.
  EXPECT_EQ(a.lastFrames, 3);
  EXPECT_EQ(a.lastDelta, 48);
}

TEST_F(AnimClientTest, SetIntervalDerivesTheSmoothingFromThePreference) {
  const Integer saved = AnimSmoothingPreference;
  ASSERT_NE(AcquireAnimTimer(), nullptr);  // only an acquired timer gets the interval
  AnimSmoothingPreference = 0;
  AnimTimerSetInterval(16);
  EXPECT_EQ(AnimSmoothing, 1.0f);
  AnimSmoothingPreference = 100;
  AnimTimerSetInterval(16);
  // AnimSmoothing is the share covered per frame, the complement of the remaining part: 1 -
  // 0.01^(16/107.421875) = 0.496. A preference of zero or below gives 1, so the whole way is
  // covered in one frame.
  EXPECT_NEAR(AnimSmoothing, 1 - std::exp(16 * std::log(0.01) / 107.421875), 1e-6);
  EXPECT_NEAR(AnimSmoothing, 0.496, 0.001);
  AnimSmoothingPreference = -3;
  AnimTimerSetInterval(10);
  EXPECT_EQ(AnimSmoothing, 1.0f);
  EXPECT_EQ(AnimTimer->GetInterval(), 10);
  // The preference is global, and the smoothing is only recomputed when the interval is set, so
  // both steps are needed to undo this test.
  AnimSmoothingPreference = saved;
  AnimTimerSetInterval(16);
}

// ---- Repeat timer ----------------------------------------------------------

namespace {
struct Control : TObject {
  int ticks = 0;
  int others = 0;
  void Repeat(TObject*) { ++ticks; }
  void OtherRepeat(TObject*) { ++others; }
};
}  // namespace

TEST_F(AnimClientTest, RepeatTimerBelongsToTheLastCaller) {
  Control a, b;
  StartControlTimer(10, TNotifyEvent(&a, &Control::Repeat));
  ASSERT_NE(RepeatTimer, nullptr);
  EXPECT_TRUE(RepeatTimer->NoOverflow);
  Run(10);
  EXPECT_EQ(a.ticks, 1);
  // There is one shared repeat timer, so starting it for b takes it away from a without a stop
  // call.
  StartControlTimer(20, TNotifyEvent(&b, &Control::Repeat));
  EXPECT_EQ(RepeatTimer->Interval, 20);
  Run(20);
  Run(20);
  EXPECT_EQ(a.ticks, 1);
  EXPECT_EQ(b.ticks, 2);
  // Another control's method, or another method of b: the repeat goes on.
  EXPECT_FALSE(StopControlTimer(TNotifyEvent(&a, &Control::Repeat)));
  EXPECT_FALSE(StopControlTimer(TNotifyEvent(&b, &Control::OtherRepeat)));
  EXPECT_FALSE(StopControlTimerFor(&a));
  EXPECT_TRUE(RepeatTimer->Enabled);
  Run(20);
  EXPECT_EQ(b.ticks, 3);
  // Stopping works only for the current owner, matched by object and method together;
  // StopControlTimerFor below matches the object alone. A control that lost the timer therefore
  // cannot end another's repeat.
  EXPECT_TRUE(StopControlTimer(TNotifyEvent(&b, &Control::Repeat)));
  EXPECT_FALSE(RepeatTimer->Enabled);
  Run(40);
  EXPECT_EQ(b.ticks, 3);
  StartControlTimer(10, TNotifyEvent(&a, &Control::OtherRepeat));
  EXPECT_TRUE(StopControlTimerFor(&a));
  EXPECT_FALSE(RepeatTimer->Enabled);
  Run(30);
  EXPECT_EQ(a.others, 0);
}
