// Glows, soft rings and angular patterns: the shaping of each shape at the
// points where its formula is plain, and the symmetries it must have.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "graphics/DIBmp.h"
#include "graphics/support/VectorSupport.h"

namespace {

// A 32-bpp surface of zeros; the shapes are drawn in white, so the blue
// byte shows the alpha given to each pixel.
std::unique_ptr<TDIB> Black(int w, int h) { return std::unique_ptr<TDIB>(TDIB::CreateSized(w, h, 32, true)); }
int Level(TDIB& d, int x, int y) { return d.GetPixelAddress(x, y)[0]; }
constexpr uint32_t White = 0xFFFFFFFFu;

}  // namespace

TEST(DIBGlows, SoftDisc) {
  auto d = Black(41, 41);
  d->DrawSoftDisc(White, 20, 20, 10, 10, 1, 2);
  EXPECT_EQ(Level(*d, 30, 20), 0);
  d->DrawSoftDisc(White, 20, 20, 10, 20, 1, 2);
  EXPECT_EQ(Level(*d, 25, 20), 0);    // inside: not painted
  EXPECT_EQ(Level(*d, 30, 20), 255);  // at Inner: full
  // Between, the fade ((S + 1)^(1 - t) - 1) / S.
  const double t = 0.5, want = (std::pow(3.0, 1 - t) - 1) / 2 * 255;
  EXPECT_NEAR(Level(*d, 35, 20), want, 2);
  EXPECT_EQ(Level(*d, 20, 0), 0);
}

TEST(DIBGlows, RadialGlowFollowsItsAspect) {
  auto d = Black(41, 61);
  d->DrawRadialGlow(White, 20, 30, 10, 2, 1, 0);
  int cols = 0, rows = 0;
  for (int x = 0; x < 41; ++x) cols += Level(*d, x, 30) > 0;
  for (int y = 0; y < 61; ++y) rows += Level(*d, 20, y) > 0;
  EXPECT_EQ(rows, 2 * cols + 1);
  EXPECT_NEAR(Level(*d, 25, 30), 0.5 * 255, 2);  // linear fall-off
  EXPECT_NEAR(Level(*d, 20, 40), 0.5 * 255, 2);
  // Additive on a 32-bpp surface in blend mode 1 with an even grey.
  auto a = Black(21, 21);
  a->FillRect(a->GetBoundsRect(), 0x10101010u, 256);
  a->SetBlendMode(1);
  a->DrawRadialGlow(0x80808080u, 10, 10, 10, 1, 1, 0);
  EXPECT_EQ(Level(*a, 10, 10), 0x10 + 0x80);
  EXPECT_EQ(a->GetPixelAddress(10, 10)[3], 0x10 + 0x80);
}

TEST(DIBGlows, FeatheredDisc) {
  for (bool steep : {false, true}) {
    SCOPED_TRACE(steep);
    auto d = Black(61, 61);
    d->DrawFeatheredDisc(White, steep, 30, 30, 10, 30, 1);
    EXPECT_EQ(Level(*d, 40, 30), 0);  // at Inner
    EXPECT_EQ(Level(*d, 35, 30), 0);  // inside
    const double half = steep ? 1.0 / 16 : 0.5;
    EXPECT_NEAR(Level(*d, 50, 30), half * 255, 2);
    // At distance 29: t = 19/20, alpha Round(t x 256) blended over black.
    const double t = steep ? std::pow(19 / 20.0, 4) : 19 / 20.0;
    EXPECT_EQ(Level(*d, 59, 30), (255 * (int)std::lround(t * 256)) >> 8);
  }
}

TEST(DIBGlows, RingSectorCutsItsGap) {
  auto d = Black(41, 41);
  // A == B: a hairline at angle M at half alpha, nothing cut.
  d->DrawRingSector(White, 20, 20, 5, 1, 20, 20, 15, 1, 1, 1, 20, 20, 1);
  int half = 0, full = 0;
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 41; ++x) {
      const double r = std::hypot(x - 20, y - 20);
      if (r < 6 || r > 14) continue;
      const int v = Level(*d, x, y);
      full += v == 255;
      half += v > 0 && v < 200;
    }
  EXPECT_GT(full, 400);
  EXPECT_LT(half, 20);
  EXPECT_GT(half, 0);
  // A < B: the angles between them are cut out.
  auto g = Black(41, 41);
  const double pi = std::numbers::pi;
  g->DrawRingSector(White, 20, 20, 5, 1, 20, 20, 15, 1, (Single)(pi / 2), (Single)(3 * pi / 2), 20, 20, 1);
  // The middle of the gap (angle M, straight up) is cut, its opposite kept.
  EXPECT_EQ(Level(*g, 20, 10), 0);
  EXPECT_EQ(Level(*g, 20, 30), 255);
  EXPECT_EQ(Level(*g, 10, 20) > 0, Level(*g, 30, 20) > 0);
}

TEST(DIBGlows, ArcPatterns) {
  // One sweep: full at one angle, zero opposite, linear in between.
  auto d = Black(81, 81);
  d->DrawArc(White, 1, 40, 40, 20, 38, 1, 1, 0, 0, 0, 0);
  int lo = 255, hi = 0;
  for (double a = 0; a < 2 * std::numbers::pi; a += 0.05) {
    const int v = Level(*d, (int)std::lround(40 + 30 * std::cos(a)), (int)std::lround(40 + 30 * std::sin(a)));
    lo = std::min(lo, v), hi = std::max(hi, v);
  }
  EXPECT_GE(hi, 250);
  EXPECT_LE(lo, 8);
  // Flags 0x20 without a hole: symmetric about both axes.
  auto s = Black(61, 61);
  s->DrawArc(White, 1, 30, 30, 0, 28, 1, 0x20, 0, 0, 0, 0);
  for (int y = 2; y < 59; ++y)
    for (int x = 2; x < 59; ++x) {
      ASSERT_EQ(Level(*s, x, y), Level(*s, 60 - x, y)) << x << "," << y;
      ASSERT_EQ(Level(*s, x, y), Level(*s, x, 60 - y)) << x << "," << y;
    }
  EXPECT_EQ(Level(*s, 30, 10), 0);     // vertical axis
  EXPECT_GT(Level(*s, 10, 31), 200);   // near the horizontal axis
}

TEST(DIBGlows, ShapesStayInsideClipAndBitmap) {
  vectest::TGuardedSurface g(20, 16);
  g.Dib().SetClipRect(TRect{2, 2, 18, 14});
  g.Dib().DrawSoftDisc(White, 3, 3, 2, 30, 1, 3);
  g.Dib().DrawRadialGlow(White, 18, 1, 30, 0.5f, 1, 1);
  g.Dib().DrawFeatheredDisc(White, false, 10, 8, 1, 40, 1);
  g.Dib().DrawRingSector(White, 5, 5, 2, 1, 6, 6, 40, 2, 0, 1, 5, 5, 1);
  g.Dib().DrawArc(White, 5, 10, 8, 3, 50, 1, 0x1E, 0.3f, 0.5f, 0.5f, -0.2f);
  EXPECT_TRUE(g.MarginsIntact());
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x)
      if (x < 2 || x >= 18 || y < 2 || y >= 14) {
        EXPECT_EQ(g.Pixel(x, y), 0u) << x << "," << y;
      }
}
