#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"

namespace {

struct EditorView : ::testing::Test {
  TMEnvEditor* E = nullptr;
  void SetUp() override { E = new TMEnvEditor(nullptr); }
  void TearDown() override {
    delete E;
    FreeMEResModule();
  }
};

TEST_F(EditorView, MappingRoundTrips) {
  E->SetScale(0.01, 0.005);
  EXPECT_EQ(E->TimeToPixel(1.0), 100);
  EXPECT_DOUBLE_EQ(E->PixelToTime(100), 1.0);
  EXPECT_DOUBLE_EQ(E->TimeToPixelLength(0.5), 50);
  EXPECT_EQ(E->LevelToPixel(0.5), -100);
  EXPECT_DOUBLE_EQ(E->PixelToLevel(-100), 0.5);
  EXPECT_DOUBLE_EQ(E->LevelToPixelLength(1.0), 200);
  // Values no pixel can hold convert without a fault.
  (void)E->TimeToPixel(std::numeric_limits<Double>::quiet_NaN());
  (void)E->LevelToPixel(1e300);
}

// A one-second accent (step 0.2, accent 10) on the time axis at several
// zooms: the fitted step spans at least 12 pixels and divides or is a
// multiple of the accent.
TEST_F(EditorView, TimeGridStepsFitTheZoom) {
  struct TCase {
    Double TimePerPixel;
    Double Fitted;
  };
  const TCase Cases[] = {{0.001, 0.2}, {0.01, 0.2}, {0.02, 0.4}, {0.1, 2.0}, {1.0, 16.0}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.TimePerPixel);
    E->SetScale(C.TimePerPixel, 0.001);
    E->SetGridFull(0, 1, 0, 0.2, 10, 0, 1, 0);
    EXPECT_NEAR(E->Grid(0).FittedStep, C.Fitted, 1e-12);
    EXPECT_GE(E->TimeToPixelLength(E->Grid(0).FittedStep), 12);
  }
}

TEST_F(EditorView, LevelGridNeedsEightPixels) {
  E->SetScale(0.001, 0.025);  // 40 px per level unit
  E->SetGridFull(1, 0, 0, 0.0625, 4, 0, 1, 0);
  // 0.0625 gives 2.5 px; 0.25 (k = 4) gives 10 px.
  EXPECT_DOUBLE_EQ(E->Grid(1).FittedStep, 0.25);
  EXPECT_EQ(E->Grid(1).Accent, 1);
}

TEST_F(EditorView, GridFitEndsForCountsThatNeverFit) {
  struct TCase {
    Double TimePerPixel;
    Double Step;
    Integer Accent, Major;
  };
  const TCase Cases[] = {
      {0.001, 1.0, 3, 4},  // 3 and 4: no multiplier divides both ways
      {0.0, 0.2, 10, 0},   // zero scale: never 12 pixels
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Accent);
    E->SetScale(C.TimePerPixel, 0.001);
    E->SetGridFull(0, 0, 0, C.Step, C.Accent, C.Major, 1, 0);
    EXPECT_TRUE(std::isfinite(E->Grid(0).FittedStep));
    EXPECT_GT(E->Grid(0).FittedStep, 0);
  }
}

TEST_F(EditorView, StepOfZeroFitsNothingAndDoesNotSnap) {
  for (Double Step : {0.0, -1.0, std::numeric_limits<Double>::quiet_NaN()}) {
    E->SetGridFull(0, 0, 0, Step, 4, 0, 1, 0);
    EXPECT_DOUBLE_EQ(E->Grid(0).FittedStep, 65536);
    EXPECT_EQ(E->Grid(0).SnapPossible, 0);
    Double V = 0.37;
    E->SnapToGrid(0, V);
    EXPECT_DOUBLE_EQ(V, 0.37);
  }
}

TEST_F(EditorView, SnapToGridRoundsToTheFittedStep) {
  E->SetScale(0.001, 0.001);
  E->SetGrid(1, 0, 0, 0.0625, 4, 1, 0);
  Double V = 0.1;
  E->SnapToGrid(1, V);
  EXPECT_DOUBLE_EQ(V, 0.125);
}

TEST_F(EditorView, GlowFollowsTheAccentSpan) {
  E->SetScale(0.001, 0.001);  // accent span 2.0 = 2000 px: log2 ~ 10.97
  E->SetGridFull(0, 0, 0, 0.2, 10, 0, 1, 0);
  EXPECT_EQ(E->Grid(0).AccentGlow, 80);
  E->SetScale(0.0625, 0.001);  // 32 px
  EXPECT_EQ(E->Grid(0).AccentGlow, 0);
}

TEST_F(EditorView, SelectionOfNoWidthIsNone) {
  E->SetSelection(0.5, 0.25);
  EXPECT_DOUBLE_EQ(E->SelStart(), 0.25);
  EXPECT_DOUBLE_EQ(E->SelEnd(), 0.5);
  E->SetSelection(0.3, 0.3);
  EXPECT_DOUBLE_EQ(E->SelStart(), -1);
  EXPECT_DOUBLE_EQ(E->SelEnd(), -1);
}

}  // namespace

namespace {

TEST_F(EditorView, PositionLocatorRedrawsOnlyOnChange) {
  E->SetPosLocator(0.5);
  EXPECT_EQ(E->LocatorCount(), 1);
  const Integer Redraws = E->LocatorRedraws;
  E->SetPosLocator(0.5);
  EXPECT_EQ(E->LocatorRedraws, Redraws);
  E->SetPosLocator(0.75);  // old and new area
  EXPECT_EQ(E->LocatorRedraws, Redraws + 2);
  EXPECT_EQ(E->LocatorCount(), 1);
  E->SetLocator(1, 7, 0.1, 0.2, -1, 0);
  EXPECT_EQ(E->LocatorCount(), 2);
  E->ClearLocators();
  EXPECT_EQ(E->LocatorCount(), 0);
  EXPECT_EQ(E->LocatorRedraws, Redraws + 5);
}

TEST_F(EditorView, LocatorRectsAreAtLeastOnePixel) {
  E->SetScale(0.01, 0.01);
  E->MarginTop = 2;
  E->SetPosLocator(1.0);
  TRect R;
  ASSERT_TRUE(E->GetLocatorRect(0, R));
  EXPECT_EQ(R.Left, 100);
  EXPECT_EQ(R.Right, 101);
  EXPECT_EQ(R.Top, 2);
  E->SetLocator(256, 1, 0.5, 0.5, -1, 0);  // a level line
  ASSERT_TRUE(E->GetLocatorRect(1, R));
  EXPECT_EQ(R.Bottom - R.Top, 1);
  EXPECT_FALSE(E->GetLocatorRect(5, R));
}

}  // namespace
