// The additions of the control base: opacity and base clip, the least
// docking state, the ordering of custom-aligned controls.
#include <gtest/gtest.h>
#include <vector>

#include "vcl/Controls.h"

namespace {
class Plain : public TGraphicControl {
 public:
  Plain() : TGraphicControl(nullptr) {}
  void Paint() override {}
};

// Paints a glow 4 pixels around its bounds.
class Glowing : public Plain {
 public:
  void GetRect_Outside(TRect& R) override { R = TRect{-4, -4, Width() + 4, Height() + 4}; }
};
}  // namespace

// With csOpaque set, alpha 255 still yields an empty opaque rectangle and 256 yields the full 30
// by 20. The result is in the control's own coordinates, so the position 5,6 does not show in it.
TEST(ControlAdditions, OpacityNeedsFullPaintAlpha) {
  Plain c;
  c.SetBounds(5, 6, 30, 20);
  c.ControlStyle << csOpaque;
  struct Row {
    Integer Alpha;
    TRect Want;
  } rows[] = {{255, TRect{0, 0, 0, 0}}, {256, TRect{0, 0, 30, 20}}};
  for (const Row& r : rows) {
    c.FPaintAlpha = r.Alpha;
    // Starts non-empty, so a call that left the rectangle untouched would fail the 255 row.
    TRect got{1, 1, 1, 1};
    c.GetRect_Opacity(got);
    EXPECT_EQ(got, r.Want) << r.Alpha;
  }
  // Alpha is still 256 from the last row, so the empty result below comes from the missing style
  // alone.
  c.ControlStyle >> csOpaque;
  TRect got;
  c.GetRect_Opacity(got);
  EXPECT_EQ(got, (TRect{0, 0, 0, 0}));
}

TEST(ControlAdditions, BaseClipFollowsAnOverriddenOutside) {
  Glowing c;
  c.SetBounds(0, 0, 30, 20);
  HRGN rgn = c.GetRgn_BaseClip();
  ASSERT_NE(rgn, nullptr);
  RECT box{};
  EXPECT_EQ(GetRgnBox(rgn, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, -4);
  EXPECT_EQ(box.top, -4);
  EXPECT_EQ(box.right, 34);
  EXPECT_EQ(box.bottom, 24);
  // The caller deletes the region it was handed.
  DeleteObject(rgn);
}

TEST(ControlAdditions, DockingParentsIntoTheSiteAndFloatsBack) {
  struct TDockLog {
    // Keeps the arguments of each call, so the test can check both how often the event fired and
    // with which target.
    void EndDock(TObject* Sender, TObject* Target, Integer X, Integer Y) {
      Calls.push_back({Sender, Target, X, Y});
    }
    struct TCall {
      TObject *Sender, *Target;
      Integer X, Y;
    };
    std::vector<TCall> Calls;
  } log;
  TWinControl site(nullptr);
  site.DockSite = true;
  TWinControl tool(nullptr);
  tool.DragKind = dkDock;
  tool.SetBounds(5, 6, 40, 30);
  tool.OnEndDock = TEndDragEvent(&log, &TDockLog::EndDock);
  tool.ManualDock(&site);
  EXPECT_EQ(tool.Parent(), &site);
  EXPECT_EQ(tool.HostDockSite(), &site);
  ASSERT_EQ(log.Calls.size(), 1u);
  EXPECT_EQ(log.Calls[0].Target, &site);
  tool.ManualFloat(TRect{100, 120, 180, 170});
  EXPECT_EQ(tool.Parent(), nullptr);
  EXPECT_EQ(tool.HostDockSite(), nullptr);
  EXPECT_EQ(tool.BoundsRect(), (TRect{100, 120, 180, 170}));
  ASSERT_EQ(log.Calls.size(), 2u);
  // Floating raises the same event as docking, with a null target and the new left edge, 100, as
  // X.
  EXPECT_EQ(log.Calls[1].Target, nullptr);
  EXPECT_EQ(log.Calls[1].X, 100);
  // Parented elsewhere by hand, the control is no longer docked.
  tool.ManualDock(&site);
  TWinControl other(nullptr);
  // Setting a parent directly must also drop the dock site left by ManualDock.
  tool.SetParent(&other);
  EXPECT_EQ(tool.HostDockSite(), nullptr);
  // The local parent is destroyed before the tool, so the tool leaves it first.
  tool.SetParent(nullptr);
}

TEST(ControlAdditions, AnOrderingEventLaysOutTheCustomAlignedControls) {
  TWinControl parent(nullptr);
  parent.SetBounds(0, 0, 300, 100);
  struct TByTag {
    bool Before(TWinControl*, TControl* A, TControl* B) { return A->Tag < B->Tag; }
    // R is shared by the successive calls. In tag order B gets left 0 and moves R.Left to 10, C
    // gets 10 and moves it to 30, and A gets 30.
    void Position(TWinControl*, TControl*, Integer& L, Integer&, Integer& W, Integer&, TRect& R) {
      L = R.Left;
      R.Left += W;  // each takes its width from the left of what remains
    }
  } order;
  parent.OnAlignInsertBefore = TAlignInsertBeforeEvent(&order, &TByTag::Before);
  parent.OnAlignPosition = TAlignPositionEvent(&order, &TByTag::Position);
  Plain a, b, c;
  // The tags differ from the order of insertion, so a layout that ignored the ordering event would
  // give other positions.
  const std::pair<Plain*, intptr_t> tags[] = {{&a, 3}, {&b, 1}, {&c, 2}};
  for (auto [p, tag] : tags) {
    p->Tag = tag;
    p->SetBounds(0, 0, 10 * (Integer)tag, 10);
    p->SetAlign(alCustom);
    p->SetParent(&parent);
  }
  parent.Realign();
  EXPECT_EQ(b.Left(), 0);
  EXPECT_EQ(c.Left(), 10);
  EXPECT_EQ(a.Left(), 30);
  for (Plain* p : {&a, &b, &c}) p->SetParent(nullptr);
}
