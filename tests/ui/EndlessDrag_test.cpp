// The relative drag: wrapping, deltas, touch drags and the pointer's count.
#include <gtest/gtest.h>

#include "display/Headless.h"
#include "foundation/AnimTimerClient.h"
#include "ui/support/UiTestEnv.h"
#include "ui/CommonQuickControls.h"
#include "win/WinCursor.h"

namespace {
// ShowCursor returns the count after its change, so showing once and subtracting 1 gives the count
// as it was. The second call takes the change back.
int CursorCount() {
  const int c = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  return c;
}

TPoint CursorAt() {
  POINT p{};
  GetCursorPos(&p);
  return TPoint{p.x, p.y};
}

class EndlessDrag : public ::testing::Test {
 protected:
  void SetUp() override { SetHeadlessScreen(1920, 1080, 96); }
  // The drag's state is global, so a drag left open by a failed assertion is ended here before the
  // next test.
  void TearDown() override { EndEndlessDrag(); }
};
}  // namespace

TEST_F(EndlessDrag, WrapsWithTheDeltaTakenBeforeTheMove) {
  const int shown = CursorCount();
  orbit::headless::MouseMove(500, 400);
  ASSERT_TRUE(BeginEndlessDrag(nullptr, TPoint{500, 400}, TShiftState()));
  EXPECT_EQ(CursorCount(), shown - 1);
  // A second start is refused and must not replace the start point: the end below returns to (500,
  // 400), not (1, 1).
  EXPECT_FALSE(BeginEndlessDrag(nullptr, TPoint{1, 1}, TShiftState()));
  // The screen less 32 pixels on each side.
  EXPECT_EQ(EndlessDragWrap, Rect(32, 32, 1888, 1048));
  EndlessDragWrap = Rect(100, 100, 1000, 700);
  EndlessDragLast = TPoint{105, 400};
  orbit::headless::MouseMove(95, 400);
  UpdateEndlessDrag();
  // The delta is the last position minus the new one, 105 - 95 = 10. Then 95, left of 100, is
  // moved by the width of 900 to 995, which also becomes the last position, so the jump itself
  // never counts as movement.
  EXPECT_EQ(EndlessDragDelta, (TPoint{10, 0}));
  EXPECT_EQ(EndlessDragLast, (TPoint{995, 400}));
  EXPECT_EQ(CursorAt(), (TPoint{995, 400}));
  orbit::headless::MouseMove(990, 710);
  UpdateEndlessDrag();
  // 995 - 990 = 5 and 400 - 710 = -310; then 710 is moved up by the height of 600 to 110.
  EXPECT_EQ(EndlessDragDelta, (TPoint{5, -310}));
  EXPECT_EQ(CursorAt(), (TPoint{990, 110}));
  EXPECT_TRUE(EndEndlessDrag());
  EXPECT_EQ(CursorAt(), (TPoint{500, 400}));
  EXPECT_EQ(CursorCount(), shown);
  // The start's X doubles as the mark that no drag is running.
  EXPECT_EQ(EndlessDragStart.X, NoEndlessDrag);
}

TEST_F(EndlessDrag, TouchNeitherWarpsNorRestoresAndScalesByThree) {
  for (TShiftStateItem input : {ssTouch, ssPen}) {
    orbit::headless::MouseMove(500, 400);
    ASSERT_TRUE(BeginEndlessDrag(nullptr, TPoint{500, 400}, TShiftState() << input));
    EXPECT_EQ(EndlessDragScale, 3);
    EndlessDragWrap = Rect(100, 100, 1000, 700);
    orbit::headless::MouseMove(90, 398);
    UpdateEndlessDrag();
    // Three times the way: (500 - 90) * 3 = 1230 and (400 - 398) * 3 = 6. The position 90 is
    // outside the wrap area, yet it stays.
    EXPECT_EQ(EndlessDragDelta, (TPoint{1230, 6}));
    EXPECT_EQ(CursorAt(), (TPoint{90, 398}));
    EXPECT_EQ(EndlessDragLast, (TPoint{90, 398}));
    EXPECT_TRUE(EndEndlessDrag());
    EXPECT_EQ(CursorAt(), (TPoint{90, 398}));
  }
}

TEST_F(EndlessDrag, EndWithoutADragLeavesThePointerAlone) {
  const int shown = CursorCount();
  EXPECT_FALSE(EndEndlessDrag());
  EXPECT_EQ(CursorCount(), shown);
}

TEST(InterfacePreferences, SmoothingFactorZeroFollowsAtOnce) {
  SetSmoothingFactor(0);
  EXPECT_EQ(AnimSmoothing, 1.0f);
  SetSmoothingFactor(128);
  EXPECT_LT(AnimSmoothing, 1.0f);
}

TEST(InterfacePreferences, HighVisibilityIsReadWithTheCurrentValueAsDefault) {
  TestRegistry reg;
  HighVisibilityEnabled = true;
  // Nothing is stored yet, so the read must keep the current value.
  ReadHighVisibility();
  EXPECT_TRUE(HighVisibilityEnabled);
  reg.SetShared("High Visibility", 0);
  ReadHighVisibility();
  EXPECT_FALSE(HighVisibilityEnabled);
}
