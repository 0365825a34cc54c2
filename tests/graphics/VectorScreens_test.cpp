// Pictures of the vector context and the analytic shapes, written as PNG
// files into the build's tests/shots folder for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "graphics/DIBmp.h"
#include "graphics/DIBmp_AGG.h"
#include "support/VectorSupport.h"

using namespace vectest;

namespace {

// Each test gets a fresh fixture and so a blank surface. The context comes from dib and is used
// only while dib lives.
class VectorScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also skips the test body, so no test runs with v still null.
    if (!UseLibraryFactory()) GTEST_SKIP() << "no rasteriser factory";
    dib.reset(TDIB::CreateSized(400, 240, 32, true));
    dib->FillRect(TRect{0, 0, 400, 240}, 0xFFF0F0F0, 256);
    v = dib->GetVectorContext();
  }
  // Only the writing of the file is checked; the picture itself is left to the viewer.
  void Save(const char* name) { EXPECT_FALSE(SaveSurfacePng(*dib, name).empty()); }
  std::unique_ptr<TDIB> dib;
  IVectorContext* v = nullptr;
};

TEST_F(VectorScreens, CapsJoinsAndStrokes) {
  v->LineColor(0xFF402010);
  v->LineWidth(12);
  for (int cap = 0; cap < 3; ++cap) {  // butt, square, round
    v->LineCap(cap);
    v->Line(30, 30 + cap * 30, 150, 30 + cap * 30);
  }
  v->LineCap(0);
  for (int join = 0; join < 4; ++join) {  // mitre, mitre-revert, round, bevel
    v->LineJoin(join);
    v->ResetPath();
    // The feet start at x = 190, 242, 294 and 346, and the last shape ends at 382, inside the 400
    // pixel width.
    const double x = 190 + join * 52;
    v->MoveTo(x, 110);
    v->LineTo(x + 18, 30);
    v->LineTo(x + 36, 110);
    v->DrawPath(1);
  }
  // Bands on a rounded rectangle: plain, outside, inside.
  v->LineCap(2);
  v->LineJoin(2);
  v->NoFill();
  const double bands[3][2] = {{1, 0}, {3, 3}, {0, 3}};
  for (int i = 0; i < 3; ++i) {
    v->LineColor(0xFF0060C0 | (uint32_t)(i * 0x40) << 8);
    if (i == 0)
      v->LineWidth(1);
    else
      v->StrokeBand(bands[i][0], bands[i][1]);
    v->ResetPath();
    v->RoundedRect(30 + i * 120, 150, 130 + i * 120, 220, 14);
  }
  Save("vector_caps_joins_strokes");
}

TEST_F(VectorScreens, ModesTwoAndFive) {
  for (int i = 0; i < 2; ++i) {
    const int mode = i ? 5 : 2;
    // Both colours are half transparent, so the overlap of band and fill stays visible; opaque
    // ones would hide how the two modes differ there.
    v->FillColor(0x800080FF);
    v->LineColor(0x80FF4000);
    v->StrokeBand(4, 8);  // the band straddles the outline
    v->ResetPath();
    v->AddEllipse(100 + i * 200, 120, 70, 70, 1);
    v->AddEllipse(100 + i * 200, 120, 30, 30, 0);
    v->DrawPath(mode);
  }
  Save("vector_modes_2_5");
}

TEST_F(VectorScreens, Gradients) {
  // Colours are set on the surface and geometry on the context, in that order for each of the
  // three shapes.
  dib->SetPaintGradient(0xFF203040, 0xFFF0C080, 0, 0, 1);
  v->LinearGradient(10, 0, 130, 0, 1);
  v->NoLine();
  v->Rectangle(10, 20, 130, 220);
  dib->SetPaintGradient3(0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 128, 0, 0, 0, 1);
  v->RadialGradient(200, 120, 60, 1);
  v->Ellipse(200, 120, 60, 60);
  dib->SetPaintShade(0xFF808080, 0, 100, -100, 0.5f, 1);
  // An ellipse of vertical radius 84.9 and half that across passes through the corners of the 60
  // by 120 rectangle: (30/42.4)^2 + (60/84.9)^2 = 1.
  v->EllipticGradient(330, 120, std::sqrt(2.0) * 60, 0, 0.5, 1);
  v->Rectangle(300, 60, 360, 180);
  Save("vector_gradients");
}

TEST_F(VectorScreens, Compositing) {
  dib->SetPaintGradient(0xFF0000FF, 0xFFFF8000, 0, 0, 1);
  v->LinearGradient(0, 0, 400, 0, 1);
  v->NoLine();
  v->Rectangle(0, 0, 400, 240);
  const int modes[5] = {15, 16, 21, 28, 0x81};
  for (int i = 0; i < 5; ++i) {
    v->BlendMode(modes[i]);
    v->FillColor(0xA0C0C0C0);
    // Centres are 78 apart and each ellipse is 68 wide, so none overlap and each mode blends with
    // the gradient alone.
    v->Ellipse(45 + i * 78, 120, 34, 80);
  }
  v->BlendMode(28);
  Save("vector_compositing");
}

TEST_F(VectorScreens, Shapes) {
  TDIB& d = *dib;
  d.DrawDisc(0xFF2040A0, 40, 40, 0, 25, 1);
  d.DrawDisc(0xFFA04020, 100, 40, 15, 25, 1);
  d.DrawDisc(0xFF20A040, 160, 40, 6, 25, 0.7f);
  d.DrawDiscSubpixel(0xFF000000, 220, 40, 0, 6, 1);
  d.DrawRingedDisc(290, 40, 20, 4);
  for (int i = 0; i < 6; ++i)
    d.DrawThickLine(0xFF303030, 0, 20 + i * 10.3f, 80, 60 + i * 22.7f, 130, 0.6f + i * 0.7f, 1);
  d.FillRoundRect(TRect{200, 80, 280, 130}, 10, 0xFF4080C0, 256, true, false, true, true);
  d.FrameRoundRect(TRect{290, 80, 380, 130}, 12, 3, 0xFF204060, 200, true, true, false, true);
  d.FillRoundRectGradient(TRect{20, 150, 120, 220}, 12, 0xFFE0E0E0, 0xFF406080, 256, true, true, true, true);
  // The span carries the previous column's extent into the next, so columns must be visited in
  // order; the 1 passed at x = 0 marks the first.
  TWaveSpan span{};
  for (int x = 0; x < 100; ++x) {
    // a stays within 157 to 179 and b within 191 to 205, so the two edges never cross.
    const float a = 185 - 6 - 22 * std::fabs(std::sin(x * 0.13f)), b = 185 + 6 + 14 * std::fabs(std::cos(x * 0.31f));
    UpdateWaveSpan(span, 1, x == 0 ? 1 : 0, a, b);
    // Integer division changes the value every 25 columns, from 0 up to 3.
    d.DrawWaveColumn(140 + x, 0xFF2060A0, span.PrevLo, span.Lo, span.PrevHi, span.Hi, x / 25, 256);
  }
  for (int t = 0; t < 5; ++t) d.FillPattern(TRect{250 + t * 28, 150, 274 + t * 28, 180}, 0xFF000000, 0xFFFFFFFF, 0xFF808080, t);
  d.FillRectAA(TSingleRect{250.3f, 190.6f, 300.7f, 225.2f}, 0xFF802020, 256, 0);
  // This one is 0.75 wide: it covers half of pixel column 310 and a quarter of column 311.
  d.FillRectAA(TSingleRect{310.5f, 190.5f, 311.25f, 225.5f}, 0xFF802020, 256, 0);
  TFrameShapePath shape{330, 190, 390, 230, {10, 10, 14, 6}, {10, 6, 14, 6}, {1, 1, 1, 0.6f}, {1, 4, 12, 0}};
  // The outline is added through the surface but painted through v, so both calls must work on the
  // same path.
  d.AddRoundRectPath(shape);
  v->FillColor(0xFFC0A020);
  v->LineColor(0xFF000000);
  v->LineWidth(1);
  v->DrawPath(2);
  Save("vector_shapes");
}

}  // namespace
