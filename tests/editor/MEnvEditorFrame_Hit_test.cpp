/*
 * Checks which point, tension handle or region mark of the editor lies under the mouse, how times
 * snap, and when a view drag ends. The fixture puts an editor on a map of three points, and the
 * hit tests write pixel positions straight into the editor's tables, so they do not depend on
 * layout. A hit test leaves its result in the editor, from where the checks read it, so it has to
 * be called first. Samples and metrics local to a test are detached from the editor before they go
 * out of scope.
 */
#include <gtest/gtest.h>

#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "ui/TouchTools.h"

namespace {

struct EditorHit : ::testing::Test {
  TMEnvEditor* E = nullptr;
  TMMap M;
  // Read when the fixture is built, before a test changes this global; TearDown puts it back.
  Integer SavedDevice = InputDeviceType;
  void SetUp() override {
    E = new TMEnvEditor(nullptr);
    M.ClearPoints();
    for (Integer i = 0; i < 3; ++i) M.AppendPointAt(0.25 * i, 0.5, 0);
    E->SetEnvelope(&M);
  }
  void TearDown() override {
    InputDeviceType = SavedDevice;
    // The editor goes first, while the map it points to still exists.
    delete E;
    FreeMEResModule();
  }
  // Points at (100, 50), (200, 50), (300, 50); handles far away.
  void PlacePoints() {
    // Four numbers per point: its own x and y, then those of the handle of the segment that starts
    // there.
    E->PointCoords() = {100, 50, -65536, -65536, 200, 50, -65536, -65536, 300, 50, -65536, -65536};
  }
};

TEST_F(EditorHit, PointsWithinTheScaledRadius) {
  TDispMetrics Double;
  Double.SetPPI(192);
  struct TCase {
    Integer PPI, Device;
    TPoint P;
    Integer Index;
  };
  // The limit itself is outside: radius 8 takes 7 but not 8, doubled metrics take 15 but not 16.
  const TCase Cases[] = {
      {96, 0, {108, 50}, -1},  // 8 px right: outside the square
      {96, 0, {107, 53}, 0},   // 7 right, 3 below
      {192, 0, {115, 50}, 0},  // radius 16 at scale 2
      {192, 0, {116, 50}, -1},
      {96, 2, {119, 50}, 0},  // touch: radius 20
      {96, 2, {120, 50}, -1},
  };
  PlacePoints();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.P.X);
    SetDispMetricsTree(E, C.PPI == 192 ? &Double : nullptr);
    InputDeviceType = C.Device;
    E->HitTest(C.P);
    EXPECT_EQ(E->HitIndex(), C.Index);
    if (C.Index >= 0) {
      EXPECT_EQ(E->HitKind(), 0);
      // The hit reports the point's own x, not the mouse's.
      EXPECT_EQ(E->HitPos().X, 100);
      EXPECT_EQ(E->EnvVisual->Cursor(), crMEPoint);
    }
  }
  // Double is local, so the controls must stop using it here.
  SetDispMetricsTree(E, nullptr);
}

TEST_F(EditorHit, TiesGoToTheLowerIndexAndToThePoint) {
  E->PointCoords() = {100, 50, -65536, -65536, 100, 50, 200, 50, 200, 50, 100, 50};
  E->HitTest(TPoint{101, 50});
  EXPECT_EQ(E->HitIndex(), 0);  // points 0 and 1 at the same place
  EXPECT_EQ(E->HitKind(), 0);
  // Point 2 and the handle of segment 1 at the same place: the point wins.
  E->HitTest(TPoint{201, 50});
  EXPECT_EQ(E->HitIndex(), 2);
  EXPECT_EQ(E->HitKind(), 0);
  // A handle strictly closer than every point wins.
  E->PointCoords()[4 * 1 + 2] = 150;
  E->PointCoords()[4 * 1 + 3] = 60;
  E->HitTest(TPoint{151, 61});
  EXPECT_EQ(E->HitIndex(), 1);
  EXPECT_EQ(E->HitKind(), 1);
  // For a handle the reported position is the mouse's 151, not the handle's 150.
  EXPECT_EQ(E->HitPos().X, 151);
  EXPECT_EQ(E->EnvVisual->Cursor(), crMETension);
}

TEST_F(EditorHit, RegionMarksByTheirGrownRectangles) {
  TWAVSample S;
  S.SetLength(1000, true);
  TWAVRegion R;
  R.Start = 10;
  R.End = 20;
  S.Regions.push_back(R);
  E->SetSample(&S);
  // Start and end mark of region 0, placed by hand.
  E->VisRegions() = {TWAVVisRegion{0, TRect{100, 0, 110, 10}, TRect{300, 0, 310, 10}}};
  struct TCase {
    TPoint P;
    Integer Region, End;
  };
  // 2147483647 means no region. The start mark, drawn from 100 to 110, catches the mouse from 96
  // to 114 and down to row 13.
  const TCase Cases[] = {
      {{96, 5}, 0, 0},  {{95, 5}, 2147483647, 0}, {{114, 5}, 0, 0}, {{115, 5}, 2147483647, 0},
      {{105, 13}, 0, 0}, {{105, 14}, 2147483647, 0}, {{305, 5}, 0, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.P.X * 100 + C.P.Y);
    E->HitTestRegions(C.P);
    EXPECT_EQ(E->HitRegion(), C.Region);
    if (C.Region == 0) {
      EXPECT_EQ(E->HitRegionEnd(), C.End);
      EXPECT_EQ(E->EnvVisual->Cursor(), crHandPoint);
    }
  }
  // Locked regions are not hit.
  E->LockRegionsMenu->Checked = true;
  // Setting Checked alone is not relied on; this call applies the lock.
  E->ApplyRegionsLock();
  E->HitTestRegions(TPoint{105, 5});
  EXPECT_EQ(E->HitRegion(), 2147483647);
  E->SetSample(nullptr);
}

TEST_F(EditorHit, SnapTimeFollowsTheSnapButtonAndAlt) {
  E->SetGrid(0, 0, 0, 0.25, 4, 0, 0);
  EXPECT_DOUBLE_EQ(E->SnapTime(TShiftState(), 0.3), 0.3);  // snap off
  E->SnapBtn->SetDown(true);
  // The handler is called by hand after the button's state is set.
  E->SlideBtnClick(E->SnapBtn);
  EXPECT_TRUE(E->IsSnapActive(TShiftState()));
  EXPECT_DOUBLE_EQ(E->SnapTime(TShiftState(), 0.3), 0.25);
  EXPECT_DOUBLE_EQ(E->SnapTime(TShiftState{ssAlt}, 0.3), 0.3);
  E->SetGrid(0, 0, 0, 0, 4, 0, 0);  // a step of 0: no snapping
  EXPECT_DOUBLE_EQ(E->SnapTime(TShiftState(), 0.3), 0.3);
}

TEST_F(EditorHit, SnapToRegionsWithinTwelvePixels) {
  TWAVSample S;
  S.SetLength(88200, true);  // two seconds: four time units
  TWAVRegion R;
  R.Start = 22050;  // one time unit
  R.End = 33074;    // its end + 1 at 1.5 units
  S.Regions.push_back(R);
  E->SetSample(&S);
  E->TimeScroller->SetWindow(true, 0, 2.0, 0);  // the whole view: about 0.003 units per pixel
  ASSERT_NEAR(E->TimePerPixel(), 0.003, 0.0001);
  E->SnapBtn->SetDown(true);
  E->SlideBtnClick(E->SnapBtn);
  E->SetGrid(0, 0, 0, 0.0625, 4, 0, 0);
  E->SetSnapKind(1);
  struct TCase {
    Double T, Snapped;
  };
  // At 0.003 units per pixel, 0.05 is about 17 pixels and too far. The grid would have moved 1.05
  // to 1.0625, so the unchanged value also shows that this kind ignores the grid.
  const TCase Cases[] = {
      {1.01, 1.0},    // 3 px away
      {1.05, 1.05},   // 17 px: unchanged
      {1.48, 1.5},    // the end + 1
      {0.02, 0.0},    // time 0
  };
  for (const TCase& C : Cases) EXPECT_NEAR(E->SnapTime(TShiftState(), C.T), C.Snapped, 1e-12) << C.T;
  E->SetSnapKind(2);  // samples
  // One unit is 22050 frames, so 1.00001 is frame 22050.2 and goes to 22050.
  EXPECT_NEAR(E->SnapTime(TShiftState(), 1.00001), 1.0, 1e-12);
  E->SetSample(nullptr);
}

TEST_F(EditorHit, ViewDraggingEndsAtTheScrollersRelease) {
  E->SetViewDragging(true);
  EXPECT_TRUE(E->ViewDragging());
  E->TimeScrollerRelease(E->TimeScroller);
  EXPECT_FALSE(E->ViewDragging());
  EXPECT_EQ(E->GetDraggedRegion(), 2147483647);
}

}  // namespace
