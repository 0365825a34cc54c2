/*
 * Checks how TMEnvEditor turns time and level into pixels, and what it derives from that: fitted
 * grids, snapping, selection rectangles and locators. The scale comes from the windows of two
 * scrollers together with the margins of the drawing area. Most tests therefore set a known scale
 * with Zoom, act on the editor that EditorTest provides, and compare pixels or grid values. In
 * grid calls, axis 0 is time and axis 1 is level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "editor/support/EditorTest.h"

namespace {

struct EditorView : EditorTest {
  // Zooms through the two scrollers: Tpp time and Lpp level units per
  // pixel, level Top on the first row.
  void Zoom(Double Tpp, Double Lpp, Double Top = 1) {
    // The margins are subtracted here, so a test that needs them for its scale sets them before
    // calling Zoom.
    const Integer W = E->EnvVisual->Width() - E->MarginLeft - E->MarginRight;
    const Integer H = E->EnvVisual->Height() - E->MarginTop - E->MarginBottom;
    E->TimeScroller->SetRange(0, 1e9, 0);
    E->TimeScroller->SetWindow(true, 0, W * Tpp, 0);
    // Levels grow upwards and rows downwards, so the scroller works with negated levels and starts
    // at -Top. H rows have H - 1 gaps between them. With Lpp 0.005 and Top 1, row 100 shows 1 -
    // 100 * 0.005 = 0.5.
    E->LevelScroller->SetRange(-1e9, 0, 0);
    E->LevelScroller->SetWindow(true, 0, (H - 1) * Lpp, -Top);
  }
};

TEST_F(EditorView, MappingRoundTrips) {
  Zoom(0.01, 0.005);
  EXPECT_EQ(E->TimeToPixel(1.0), 100);
  EXPECT_DOUBLE_EQ(E->PixelToTime(100), 1.0);
  EXPECT_DOUBLE_EQ(E->TimeToPixelLength(0.5), 50);
  EXPECT_EQ(E->LevelToPixel(1.0), 0);
  EXPECT_EQ(E->LevelToPixel(0.5), 100);
  EXPECT_DOUBLE_EQ(E->PixelToLevel(100), 0.5);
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
  // At 0.02 a step of 0.2 is only 10 pixels, so two steps are joined to 0.4, or 20 pixels. At 0.1
  // the fit is the whole accent of 10 steps, 2.0; at 1.0 it is 80 steps, eight accents.
  const TCase Cases[] = {{0.001, 0.2}, {0.01, 0.2}, {0.02, 0.4}, {0.1, 2.0}, {1.0, 16.0}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.TimePerPixel);
    Zoom(C.TimePerPixel, 0.001);
    E->SetGridFull(0, 1, 0, 0.2, 10, 0, 1, 0);
    EXPECT_NEAR(E->Grid(0).FittedStep, C.Fitted, 1e-12);
    EXPECT_GE(E->TimeToPixelLength(E->Grid(0).FittedStep), 12);
  }
}

TEST_F(EditorView, LevelGridNeedsEightPixels) {
  Zoom(0.001, 0.025);  // 40 px per level unit
  E->SetGridFull(1, 0, 0, 0.0625, 4, 0, 1, 0);
  // 0.0625 gives 2.5 px; 0.25 (k = 4) gives 10 px.
  EXPECT_DOUBLE_EQ(E->Grid(1).FittedStep, 0.25);
  // The fitted step joins 4 base steps, which is the whole accent of 4, so every fitted line is an
  // accent line.
  EXPECT_EQ(E->Grid(1).Accent, 1);
}

TEST_F(EditorView, GridFitEndsForCountsThatNeverFit) {
  struct TCase {
    Double TimePerPixel;
    Double Step;
    Integer Accent, Major;
  };
  // In the second case 12 pixels cover 1.2e7 time units, or 1.2e16 steps. The search has to give
  // up and still leave a finite, positive step.
  const TCase Cases[] = {
      {0.001, 1.0, 3, 4},  // 3 and 4: no multiplier divides both ways
      {1e6, 1e-9, 10, 0},  // no step count reaches 12 pixels within the range
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Accent);
    Zoom(C.TimePerPixel, 0.001);
    E->SetGridFull(0, 0, 0, C.Step, C.Accent, C.Major, 1, 0);
    EXPECT_TRUE(std::isfinite(E->Grid(0).FittedStep));
    EXPECT_GT(E->Grid(0).FittedStep, 0);
  }
}

TEST_F(EditorView, StepOfZeroFitsNothingAndDoesNotSnap) {
  // Comparisons with NaN are false, so a plain test for zero or less would let it through; it is
  // therefore tried beside 0 and -1.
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
  Zoom(0.001, 0.001);
  E->SetGrid(1, 0, 0, 0.0625, 4, 1, 0);
  // The step is 62.5 pixels wide and stays as given. 0.1 / 0.0625 = 1.6 rounds to 2 steps, which
  // is 0.125.
  Double V = 0.1;
  E->SnapToGrid(1, V);
  EXPECT_DOUBLE_EQ(V, 0.125);
}

TEST_F(EditorView, GlowFollowsTheAccentSpan) {
  Zoom(0.001, 0.001);  // accent span 2.0 = 2000 px: log2 ~ 10.97
  E->SetGridFull(0, 0, 0, 0.2, 10, 0, 1, 0);
  EXPECT_EQ(E->Grid(0).AccentGlow, 80);
  // Only the zoom changes here, so the grid must be fitted again without another SetGridFull. The
  // span of 2.0 is now 32 pixels and gets no glow.
  Zoom(0.0625, 0.001);  // 32 px
  EXPECT_EQ(E->Grid(0).AccentGlow, 0);
}

TEST_F(EditorView, SelectionOfNoWidthIsNone) {
  // Ends given in reverse are put in order; equal ends clear the selection, which reads as -1 on
  // both sides.
  E->SetSelection(0.5, 0.25);
  EXPECT_DOUBLE_EQ(E->SelStart(), 0.25);
  EXPECT_DOUBLE_EQ(E->SelEnd(), 0.5);
  E->SetSelection(0.3, 0.3);
  EXPECT_DOUBLE_EQ(E->SelStart(), -1);
  EXPECT_DOUBLE_EQ(E->SelEnd(), -1);
}


// Scrolling keeps the scale; the first content column (after the left
// margin) shows the scroller's position.
TEST_F(EditorView, ScrollKeepsTheScaleAndHonoursTheMargins) {
  E->MarginLeft = 10;
  E->MarginTop = 5;
  Zoom(0.01, 0.01, 1);
  EXPECT_DOUBLE_EQ(E->TimePerPixel(), 0.01);
  EXPECT_EQ(E->LevelToPixel(1.0), 5);
  // SelLength is passed back unchanged, so only the position moves and the scale has to stay.
  E->TimeScroller->SetWindow(true, 0, E->TimeScroller->SelLength, 2.0);
  EXPECT_DOUBLE_EQ(E->TimePerPixel(), 0.01);
  EXPECT_EQ(E->TimeToPixel(2.0), 10);
  EXPECT_NEAR(E->PixelToTime(10), 2.0, 1e-9);
}

// A fixed-length map fits exactly: its end lands on the last content pixel,
// through the time scroller or, with the scroller hidden, ZoomToLength.
TEST_F(EditorView, FixedLengthMapEndsOnTheLastContentPixel) {
  for (bool ScrollerShown : {true, false}) {
    SCOPED_TRACE(ScrollerShown);
    TMMap M;
    E->TimeScroller->SetVisible(ScrollerShown);
    E->SetEnvelope(&M);
    const Integer W = E->EnvVisual->Width();
    EXPECT_EQ(E->TimeToPixel(M.Length), W - 1);
    EXPECT_EQ(E->TimeToPixel(0), 0);
    EXPECT_DOUBLE_EQ(E->TimeScroller->Max, M.Length);
    // M lives only for this pass of the loop, so the editor must let go of it first.
    E->SetEnvelope(nullptr);
  }
}

TEST_F(EditorView, OnePixelViewsKeepTheScale) {
  TMMap M;
  E->SetEnvelope(&M);
  const Double Tpp = E->TimePerPixel();
  const Double Level0 = E->LevelToPixel(0);
  // One pixel leaves no distance between the first and last pixel to divide by, so the former
  // scale has to be kept through all three calls below.
  E->EnvVisual->SetBounds(0, 0, 1, 1);
  E->TimeScroller->SetWindow(true, 0, 0.5, 0);
  E->LevelScroller->SetWindow(true, 0, 0.5, -1);
  E->ZoomToLength();
  EXPECT_DOUBLE_EQ(E->TimePerPixel(), Tpp);
  EXPECT_EQ(E->LevelToPixel(0), Level0);
  EXPECT_TRUE(std::isfinite(E->PixelToTime(0)));
}

TEST_F(EditorView, RangesFollowTheEnvelope) {
  TMMap M;
  // Without a fixed length the range that can be scrolled comes from the last point: 10 * 1.25 =
  // 12.5.
  M.Length = EnvNoLength;
  M.ClearPoints();
  M.AppendPointAt(0, 0, 0);
  M.AppendPointAt(10, 1, 0);
  E->SetEnvelope(&M);
  EXPECT_DOUBLE_EQ(E->TimeScroller->Max, 7200);
  EXPECT_DOUBLE_EQ(E->TimeScroller->MoveMax, 12.5);  // the last time x 1.25
  EXPECT_DOUBLE_EQ(E->TimeScroller->SelMin, 0.0625);
  EXPECT_DOUBLE_EQ(E->LevelScroller->Min, -1);
  E->SetEnvelope(nullptr);
}

// Records each request in order and answers only number 6, with the divisor; other requests get 0.
struct TGridRequests : TObject {
  std::vector<Integer> Ids;
  Integer Divisor = 0;
  Integer Dispatch(TObject*, Integer ID, Integer, intptr_t) {
    Ids.push_back(ID);
    return ID == 6 ? Divisor : 0;
  }
};

TEST_F(EditorView, TimeGridOfModeOneAsksItsDivisor) {
  TGridRequests R;
  R.Divisor = 2;
  E->OnDispatcher = TMEDispatchEvent(&R, &TGridRequests::Dispatch);
  E->SetGrid(0, 1, 0, 0.0625, 4, 1, 0);
  E->UpdateGrid();
  EXPECT_EQ(R.Ids, (std::vector<Integer>{10, 6}));
  EXPECT_DOUBLE_EQ(E->Grid(0).BaseStep, 0.1);  // 100 ms halved
  EXPECT_DOUBLE_EQ(E->Grid(0).AccentSpan, 2.0);
  R.Ids.clear();
  // In mode 0 the divisor is not requested, and the given step is used as it is.
  E->SetGrid(0, 0, 0, 0.0625, 4, 1, 0);
  E->UpdateGrid();
  EXPECT_EQ(R.Ids, std::vector<Integer>{10});
  EXPECT_DOUBLE_EQ(E->Grid(0).BaseStep, 0.0625);
}

TEST_F(EditorView, SelectionRectanglesSpanAtLeastOnePixel) {
  Zoom(0.01, 0.01);
  TRect R;
  EXPECT_FALSE(E->GetSelectionRect(R));
  EXPECT_TRUE(R == (TRect{0, 0, 0, 0}));
  // 0.001 is a tenth of a pixel at this zoom. Both ends fall on pixel 100, and the right edge is
  // moved to 101 so the selection stays visible.
  E->SetSelection(1.0, 1.001);
  ASSERT_TRUE(E->GetSelectionRect(R));
  EXPECT_EQ(R.Left, 100);
  EXPECT_EQ(R.Right, 101);
  EXPECT_EQ(R.Bottom, E->EnvVisual->Height());
  ASSERT_TRUE(E->GetSelectionScrollerRect(R));
  EXPECT_EQ(R.Top, 1);
  EXPECT_EQ(R.Bottom, E->TimeScroller->Height() - 1);
  EXPECT_GE(R.Right - R.Left, 1);
  const Integer Views = E->ViewInvalidations;
  E->SetSelection(1.0, 2.0);  // only strips repaint, not the whole view
  EXPECT_EQ(E->ViewInvalidations, Views);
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
  // The new locator adds one redraw and clearing the two locators adds two, so the total goes from
  // 2 to 5.
  E->SetLocator(1, 7, 0.1, 0.2, -1, 0);
  EXPECT_EQ(E->LocatorCount(), 2);
  E->ClearLocators();
  EXPECT_EQ(E->LocatorCount(), 0);
  EXPECT_EQ(E->LocatorRedraws, Redraws + 5);
}

TEST_F(EditorView, LocatorRectsAreAtLeastOnePixel) {
  Zoom(0.01, 0.01);
  E->MarginTop = 2;
  E->SetPosLocator(1.0);
  TRect R;
  ASSERT_TRUE(E->GetLocatorRect(0, R));
  EXPECT_EQ(R.Left, 100);
  EXPECT_EQ(R.Right, 101);
  EXPECT_EQ(R.Top, 2);
  // The same rule applies to the height of a level line: equal ends still give one row.
  E->SetLocator(256, 1, 0.5, 0.5, -1, 0);  // a level line
  ASSERT_TRUE(E->GetLocatorRect(1, R));
  EXPECT_EQ(R.Bottom - R.Top, 1);
  // Only indexes 0 and 1 exist here; a higher one returns false.
  EXPECT_FALSE(E->GetLocatorRect(5, R));
}

}  // namespace
