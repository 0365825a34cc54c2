// The painting additions of the control base: opacity and base clip.
#include <gtest/gtest.h>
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
    TRect got{1, 1, 1, 1};
    c.GetRect_Opacity(got);
    EXPECT_EQ(got, r.Want) << r.Alpha;
  }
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
  DeleteObject(rgn);
}
