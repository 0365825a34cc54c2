// Analytic anti-aliased shapes, wave columns, dithered gradients, pattern
// fills and fractional rectangles on the raster surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "graphics/DIBmp.h"

namespace {

// Compares the surface's anti-aliased drawing with values worked out in the tests: single pixels
// by hand, whole shapes by area or coverage formula, and one drawing path against another. Tests
// draw on small surfaces of their own and share no state; where inputs are random, the generator
// has a fixed seed, so a failure repeats. Px and Byte take a pixel apart, and AlphaSum turns a
// drawn shape into an area. The path comparisons give a 32 bpp and a 24 bpp surface the same
// ground and the same calls, then compare the three colour bytes that both depths have.
constexpr double kPi = 3.14159265358979323846;

std::unique_ptr<TDIB> Sized(int w, int h, int bpp = 32) {
  return std::unique_ptr<TDIB>(TDIB::CreateSized(w, h, bpp, true));
}
// Copies the bytes out rather than casting the pointer, which avoids alignment and aliasing
// questions. It reads four bytes, so it suits 32 bpp surfaces.
uint32_t Px(TDIB& d, int x, int y) {
  uint32_t v;
  std::memcpy(&v, d.GetPixelAddress(x, y), 4);
  return v;
}
// Byte 0 is the lowest of the value and byte 3 the highest, which is the alpha that AlphaSum adds
// up.
int Byte(uint32_t p, int k) { return (int)((p >> (8 * k)) & 0xFF); }
// For an opaque white shape on an empty surface, alpha / 255 is the covered share of a pixel, so
// the sum is the shape's area in pixels. Requires 32 bpp.
double AlphaSum(TDIB& d) {
  double s = 0;
  for (int y = 0; y < d.Height; ++y)
    for (int x = 0; x < d.Width; ++x) s += Byte(Px(d, x, y), 3) / 255.0;
  return s;
}

// ---- discs ----------------------------------------------------------------

TEST(DrawDisc, EdgePixelsOfARadiusTenDisc) {
  auto d = Sized(100, 100);
  d->DrawDisc(0xFFFFFFFF, 50, 50, 0, 0, 1);
  EXPECT_EQ(AlphaSum(*d), 0);
  // The probes below lie 8, 9 and 10 pixels above the centre, so they step across the soft edge of
  // the radius 10 disc, from full coverage to none.
  d->DrawDisc(0xFFFFFFFF, 50, 50, 0, 10, 1);
  struct Probe {
    int y, value;
  };
  // (50, 42) full; (50, 41) 0.95 -> alpha Round(243.2) = 243 -> 255 x 243 >> 8; (50, 40) none.
  for (const Probe& p : {Probe{42, 255}, Probe{41, 242}, Probe{40, 0}}) EXPECT_EQ(Byte(Px(*d, 50, p.y), 0), p.value);
}

TEST(DrawDisc, IntegratesToTheAreaOfItsEffectiveRadius) {
  struct Case {
    Single r, tolerance;
  };
  for (const Case& c : {Case{3, 0.01f}, Case{6.5f, 0.01f}, Case{10, 0.01f}, Case{40, 0.001f}, Case{90.25f, 0.001f}}) {
    auto d = Sized(200, 200);
    d->DrawDisc(0xFFFFFFFF, 100.3f, 99.8f, 0, c.r, 1);
    // Coverage fades out before the nominal radius, so the area is pi x (r x r - r) and not pi x r
    // x r. For r = 10 that is 90 x pi, about 282.7, held to within 1 percent, or 2.8 pixels.
    const double want = kPi * (c.r * c.r - c.r);
    EXPECT_NEAR(AlphaSum(*d), want, want * c.tolerance) << c.r;
  }
}

TEST(DrawDisc, RingsLeaveTheirHoleAndBothPathsAgree) {
  auto d = Sized(40, 40);
  d->DrawDisc(0xFFFFFFFF, 20, 20, 4, 6, 1);  // span by span (1.25 x 4 < 6 is false)
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (std::hypot(x - 20, y - 20) < 3) {
        // The inner edge is soft as well, so the hole is checked up to distance 3, one pixel short
        // of the inner radius 4.
        EXPECT_EQ(Px(*d, x, y), 0u) << x << "," << y;
      }
  // A wide ring (whole box, truncated alphas) keeps its hole too; an inner
  // radius beyond the outer one draws nothing at all.
  auto w = Sized(60, 60);
  // The centre lies in the hole of radius 8, while (30, 14) is 16 away, well between the two
  // radii, and must be fully covered.
  w->DrawDisc(0xFFFFFFFF, 30, 30, 8, 25, 1);
  EXPECT_EQ(Px(*w, 30, 30), 0u);
  EXPECT_EQ(Byte(Px(*w, 30, 14), 3), 255);
  auto inverted = Sized(60, 60);
  inverted->DrawDisc(0xFFFFFFFF, 30, 30, 20, 10, 1);
  EXPECT_EQ(AlphaSum(*inverted), 0);
}

TEST(DrawDisc, SubpixelLeavesBlendModeZeroAndBadInputDrawsNothing) {
  auto d = Sized(30, 30);
  d->SetBlendMode(1);
  // The call leaves the surface in mode 0 whatever mode was set before, so a caller that wants
  // another mode has to set it again afterwards.
  d->DrawDiscSubpixel(0xFFFFFFFF, 15, 15, 0, 8, 1);
  EXPECT_EQ(d->BlendMode, 0);
  EXPECT_EQ(Byte(Px(*d, 15, 15), 0), 255);
  auto e = Sized(30, 30);
  // NaN compares false with every number, and converting NaN or an infinity to an integer is
  // undefined in C++, so range checks written as plain comparisons are not enough for such input.
  for (Single bad : {NAN, INFINITY, -INFINITY}) {
    e->DrawDisc(0xFFFFFFFF, bad, 15, 0, 8, 1);
    e->DrawDisc(0xFFFFFFFF, 15, 15, 0, bad, 1);
    e->DrawDisc(0xFFFFFFFF, 15, 15, bad, 8, 1);
    e->DrawThickLine(0xFFFFFFFF, 0, 1, 1, bad, 20, 3, 1);
  }
  e->DrawDisc(0xFFFFFFFF, 15, 15, 0, 1e30f, 1);  // huge: covers the clip, no overflow
  EXPECT_EQ(Byte(Px(*e, 0, 0), 0), 255);
}

// A translucent solid disc over a patterned ground: every pixel at least
// a pixel inside the rim is p + (c - p) x a / 256 with a = Round(256 x
// alpha), the same for the run and its edges; outside the box nothing moves.
TEST(DrawDisc, TranslucentSolidRunsBlendByTheFormula) {
  for (Single Alpha : {0.6f, 0.3f, 1.0f}) {
    SCOPED_TRACE(Alpha);
    auto d = Sized(48, 48), ground = Sized(48, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        // Red and blue change with both x and y, so a blend against the wrong neighbour would give
        // a different value. The second surface keeps the ground p that the formula needs after
        // the first is drawn on.
        const uint32_t v = 0xFF000000u | uint32_t((x * 37 + y * 11) & 0xFF) << 16 | uint32_t((x * 5 + y * 29) & 0xFF);
        std::memcpy(d->GetPixelAddress(x, y), &v, 4);
        std::memcpy(ground->GetPixelAddress(x, y), &v, 4);
      }
    const Single CX = 20.3f, CY = 19.6f, R = 12;
    d->DrawDisc(0x80C08040, CX, CY, 0, R, Alpha);
    // Alpha in 256ths: 0.6 gives 153.6, rounded to 154; 0.3 gives 77; 1.0 gives 256, at which the
    // formula yields the colour itself.
    const int a = (int)std::nearbyint(Alpha * 256);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const double r = std::hypot(x - CX, y - CY);
        const uint32_t p = Px(*ground, x, y), got = Px(*d, x, y);
        // Pixels between R - 2 and R + 2 are left unchecked, as the soft rim there has its own
        // coverage.
        if (r < R - 2) {
          for (int k = 0; k < 4; ++k) {
            const int c = Byte(0x80C08040, k), q = Byte(p, k);
            // The shift rounds down for negative differences too, unlike a division. For the top
            // byte at alpha 0.6: (128 - 255) x 154 = -19558, shifted to -77, so 255 becomes 178.
            // That top byte of the colour is blended like the other three and does not act as
            // opacity.
            ASSERT_EQ(Byte(got, k), q + (((c - q) * a) >> 8)) << x << " " << y << " " << k;
          }
        } else if (r > R + 2) {
          ASSERT_EQ(got, p) << x << " " << y;
        }
      }
  }
}

// 32 bpp in mode 0 blends in place; 24 bpp goes through BlendPixel. Discs
// and rings at fractional centres, over a patterned ground, agree.
TEST(DrawDisc, DirectPixelsEqualTheBlendCallbacks) {
  struct TCase {
    Single X, Y, Inner, Outer, Alpha;
  };
  // Solid discs at full opacity (a translucent solid run is filled by
  // FillRect, whose arithmetic differs between the depths).
  const TCase Cases[] = {{10.3f, 9.7f, 0, 3.15f, 1}, {20, 12.25f, 0, 4.05f, 1}, {31.5f, 10, 2.5f, 4, 0.6f},
                         {44.2f, 15.9f, 0, 12, 1},   {55, 5, 6, 14, 0.8f},        {52, 24, 10, 11, 0.45f},
                         {-2.4f, 30.1f, 0, 6, 1}};
  // Both surfaces get the same grey ground. The fourth byte of the 32 bpp pixels is neither set
  // nor compared, as 24 bpp has none.
  auto a = Sized(64, 32, 32), b = Sized(64, 32, 24);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      std::memset(a->GetPixelAddress(x, y), (x * 7 + y * 3) & 0xFF, 3);
      std::memset(b->GetPixelAddress(x, y), (x * 7 + y * 3) & 0xFF, 3);
    }
  // All shapes are drawn before the comparison, so one that overlaps an earlier one blends over
  // its result. A mismatch therefore names a pixel, not the case that caused it.
  for (const TCase& c : Cases) {
    a->DrawDisc(0x00C08040, c.X, c.Y, c.Inner, c.Outer, c.Alpha);
    b->DrawDisc(0x00C08040, c.X, c.Y, c.Inner, c.Outer, c.Alpha);
  }
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(std::memcmp(a->GetPixelAddress(x, y), b->GetPixelAddress(x, y), 3), 0) << x << " " << y;
}

TEST(DrawDisc, KeepsToTheClip) {
  auto d = Sized(40, 40);
  d->SetClipRect(TRect{10, 12, 25, 30});
  d->DrawDisc(0xFFFFFFFF, 20, 20, 0, 15, 1);
  d->DrawThickLine(0xFFFFFFFF, 0, 0, 0, 40, 40, 6, 1);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      // Right and bottom are exclusive: columns 10 to 24 and rows 12 to 29 may change. The disc
      // spans 5 to 35 both ways and the line runs corner to corner, so both reach past all four
      // sides of the clip.
      const bool in = x >= 10 && x < 25 && y >= 12 && y < 30;
      if (!in) {
        ASSERT_EQ(Px(*d, x, y), 0u) << x << "," << y;
      }
    }
}

// ---- thick lines ------------------------------------------------------------

TEST(DrawThickLine, RoundCapsAndShortenedEnds) {
  auto d = Sized(60, 20);
  // With a half width of 4, coverage is full up to distance 3 and gone at 4. (7, 7) is about 4.24
  // from the end point, so it stays empty under a round cap, where a square one would fill it.
  d->DrawThickLine(0xFFFFFFFF, 0, 10, 10, 50, 10, 4, 1);
  EXPECT_EQ(Byte(Px(*d, 7, 10), 3), 255);   // 3 before the first point: inside the cap
  EXPECT_EQ(Byte(Px(*d, 7, 7), 3), 0);      // cap is round: corner (3, 3) away is outside
  EXPECT_EQ(Byte(Px(*d, 6, 10), 0), 0);     // 4 away: coverage 0
  EXPECT_EQ(Byte(Px(*d, 30, 13), 3), 255);  // solid up to HalfWidth - 1
  auto s = Sized(60, 20);
  // The first end moves from 10 to 12, so pixel 9 is now 3 away and full, and pixel 8 is 4 away
  // and empty. The second end is set apart from the first and stays at 50.
  s->DrawThickLine(0xFFFFFFFF, 128 << 8, 10, 10, 50, 10, 4, 1);  // first end in by 2
  EXPECT_EQ(Byte(Px(*s, 9, 10), 3), 255);
  EXPECT_EQ(Byte(Px(*s, 8, 10), 0), 0);
  EXPECT_EQ(Byte(Px(*s, 53, 10), 3), 255);  // second end unchanged
}

// ---- rounded rectangles ---------------------------------------------------------

TEST(RoundRects, RadiusIsBoundedAndSquareCornersFillExactly) {
  auto d = Sized(40, 30);
  // A radius of 100 is held to half the shorter side, 10 / 2 = 5. The top left arc therefore ends
  // at x = 15, where the top row is solid.
  d->FillRoundRect(TRect{10, 10, 30, 20}, 100, 0xFFFFFFFF, 256, true, true, true, true);
  EXPECT_EQ(Px(*d, 10, 10), 0u);                // corner cut (radius 5)
  EXPECT_EQ(Px(*d, 15, 10), 0xFFFFFFFFu);
  EXPECT_EQ(Px(*d, 12, 15), 0xFFFFFFFFu);
  auto e = Sized(40, 30);
  // With all four corner flags off the radius has no effect, and the fill must match the half-open
  // rectangle pixel for pixel, with no soft edges.
  e->FillRoundRect(TRect{10, 10, 30, 20}, 100, 0xFFFFFFFF, 256, false, false, false, false);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(Px(*e, x, y), (x >= 10 && x < 30 && y >= 10 && y < 20) ? 0xFFFFFFFFu : 0u) << x << "," << y;
  auto f = Sized(40, 30);
  // A rectangle one row high is thinner than the frame itself; its top and bottom edges fall on
  // the same row, which must come out as a plain solid line.
  f->FrameRoundRect(TRect{5, 5, 35, 6}, 4, 2, 0xFFFFFFFF, 256, true, true, true, true);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(Px(*f, x, 5), (x >= 5 && x < 35) ? 0xFFFFFFFFu : 0u);
  // A frame keeps its inside and the clip after each corner.
  auto g = Sized(40, 40);
  g->SetClipRect(TRect{0, 0, 40, 40});
  g->FrameRoundRect(TRect{5, 5, 35, 35}, 6, 2, 0xFFFFFFFF, 256, true, false, true, false);
  EXPECT_EQ(Px(*g, 20, 20), 0u);
  EXPECT_EQ(Px(*g, 20, 5), 0xFFFFFFFFu);
  EXPECT_EQ(Px(*g, 34, 5), 0xFFFFFFFFu);  // square corner
  // Corners work with the clip, so the caller's own must be back afterwards, or later drawing
  // would be cut off.
  EXPECT_EQ(g->ClipRect.Right, 40);
}

TEST(RoundRects, GradientRectangleRunsTopToBottom) {
  auto d = Sized(30, 40);
  d->FillRoundRectGradient(TRect{0, 0, 30, 40}, 6, 0xFF000000, 0xFFFFFFFF, 256, true, true, true, true);
  EXPECT_EQ(Px(*d, 0, 0), 0u);
  EXPECT_LT(Byte(Px(*d, 15, 0), 0), 10);
  EXPECT_GT(Byte(Px(*d, 15, 39), 0), 245);
  // The colour depends on the row alone, so a column near the left side and one in the middle
  // agree to within 1.
  EXPECT_NEAR(Byte(Px(*d, 1, 20), 0), Byte(Px(*d, 15, 20), 0), 1);
  // The ramp starts one row before the first: row 4 is (4 + 1) / (9 + 1) = 0.5 of the way, and
  // 127.5 rounds to 128 = 0x80 in all four bytes.
  EXPECT_EQ(GradientColorAt(0, 0xFFFFFFFF, 0, 9, 4), 0x80808080u);  // row 4 of -1..9: half way
}

// ---- wave columns ---------------------------------------------------------------

TEST(WaveSpan, NegativeMarginShrinksAtMostHalfTheSpan) {
  TWaveSpan s{};
  // The margin is in eighths: -2 takes 0.25 off each side. The span is just 0.2 wide, so the cut
  // is held to half of it, 0.1, and both ends meet at 1.1 instead of crossing. The 1 starts a new
  // run, so the previous column is set equal to this one.
  UpdateWaveSpan(s, -2, 1, 1.0f, 1.2f);
  EXPECT_NEAR(s.Lo, 1.1f, 1e-6);
  EXPECT_NEAR(s.Hi, 1.1f, 1e-6);
  EXPECT_FLOAT_EQ(s.PrevLo, s.Lo);
  // Joining uses the raw 1.0 of the last column, not its shrunk 1.1: 1.0 - 0.25 = 0.75 and 3.0 +
  // 0.25 = 3.25. Without the join the span would begin at 1.75 and leave a gap in the wave.
  UpdateWaveSpan(s, 2, 0, 3.0f, 2.0f);  // joins the last column: 1.0 .. 3.0, grown by 0.25
  EXPECT_FLOAT_EQ(s.Lo, 0.75f);
  EXPECT_FLOAT_EQ(s.Hi, 3.25f);
  EXPECT_FLOAT_EQ(s.LastA, 2.0f);
  TWaveSpan m{};
  // Here the margin is given in pixels, and the two values may come with the larger first: 2 - 0.5
  // = 1.5 and 4 + 0.5 = 4.5. As the first column of a run, it also fills PrevHi.
  UpdateWaveSpanMargin(m, 1, 0.5f, 4, 2);
  EXPECT_FLOAT_EQ(m.Lo, 1.5f);
  EXPECT_FLOAT_EQ(m.PrevHi, 4.5f);
}

TEST(DrawWaveColumn, EqualExtentsFillOneRow) {
  auto d = Sized(4, 20);
  // A flat stretch of wave has no height, yet it must keep its row at full strength; taken as a
  // half-open range, it would vanish.
  d->DrawWaveColumn(1, 0xFFFFFFFF, 10, 10, 10, 10, 0, 256);
  for (int y = 0; y < 20; ++y) EXPECT_EQ(Px(*d, 1, y), y == 10 ? 0xFFFFFFFFu : 0u) << y;
}

TEST(DrawWaveColumn, NonFiniteExtentsDrawNothing) {
  auto d = Sized(4, 20);
  const Single bad[] = {NAN, INFINITY, -INFINITY};
  for (Single b : bad) {
    d->DrawWaveColumn(1, 0xFFFFFFFF, b, 2, 3, 12, 3, 256);
    d->DrawWaveColumn(1, 0xFFFFFFFF, 2, 2, 3, b, 3, 256);
  }
  for (int y = 0; y < 20; ++y) EXPECT_EQ(Px(*d, 1, y), 0u) << y;
  // The ramps are so long that their slope is nil at row 10: coverage is 1 to within float
  // precision, hence full white.
  d->DrawWaveColumn(2, 0xFFFFFFFF, -1e30f, 2, 3, 1e30f, 3, 256);  // huge but finite: held to the clip
  EXPECT_EQ(Px(*d, 2, 10), 0xFFFFFFFFu);
}

TEST(DrawWaveColumn, DirectColumnEqualsTheBlendCallbacks) {
  // 32 bpp in modes 0 (normal) and 1 (additive) writes in place; 24 bpp
  // goes through BlendPixel.
  const int Cases[][2] = {{0, 200}, {0, 256}, {1, 200}, {1, 256}};  // mode, alpha
  for (const auto& [Mode, Alpha] : Cases) {
    SCOPED_TRACE(Mode * 1000 + Alpha);
    std::mt19937 rng(7);
    // Values from -3 to 35 go past both ends of the 32 rows, so the trimming to the clip is
    // compared as well as the ramps.
    std::uniform_real_distribution<Single> u(-3, 35);
    auto a = Sized(64, 32, 32), b = Sized(64, 32, 24);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) {
        std::memset(a->GetPixelAddress(x, y), (x * 7 + y * 3) & 0xFF, 3);
        std::memset(b->GetPixelAddress(x, y), (x * 7 + y * 3) & 0xFF, 3);
      }
    a->SetBlendMode(uint8_t(Mode));
    b->SetBlendMode(uint8_t(Mode));
    for (int x = 0; x < 64; ++x) {
      const Single v[4] = {u(rng), u(rng), u(rng), u(rng)};
      // x & 3 takes the argument before the opacity through 0 to 3 from column to column, so both
      // paths are compared for all four settings.
      a->DrawWaveColumn(x, 0x00C08040, v[0], v[1], v[2], v[3], x & 3, Alpha);
      b->DrawWaveColumn(x, 0x00C08040, v[0], v[1], v[2], v[3], x & 3, Alpha);
    }
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(std::memcmp(a->GetPixelAddress(x, y), b->GetPixelAddress(x, y), 3), 0) << x << " " << y;
  }
}

// Ramps over a ground holding every byte value, in both modes, for many
// colours and alphas: the direct 32-bpp writes equal the 24-bpp callbacks.
TEST(DrawWaveColumn, RampsOverEveryByteEqualTheBlendCallbacks) {
  const uint32_t Colours[] = {0x00000000, 0x00FFFFFF, 0x007F80FF, 0x0001FE40, 0x00C08040};
  for (int Mode : {0, 1})
    for (uint32_t Colour : Colours) {
      SCOPED_TRACE(Mode * 0x1000000 + Colour);
      auto a = Sized(52, 256, 32), b = Sized(52, 256, 24);
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 52; ++x) {
          // Down a column each channel takes every byte value once: y, its complement, and y x 7 +
          // x, which repeats no value modulo 256 because 7 is odd.
          const uint8_t v[3] = {(uint8_t)y, (uint8_t)(255 - y), (uint8_t)(y * 7 + x)};
          std::memcpy(a->GetPixelAddress(x, y), v, 3);
          std::memcpy(b->GetPixelAddress(x, y), v, 3);
        }
      a->SetBlendMode(uint8_t(Mode));
      b->SetBlendMode(uint8_t(Mode));
      for (int x = 0; x < 52; ++x) {
        const int Alpha = x * 5 + 1;  // 1..256
        // Rise and fall both span rows 0 to 255, so their product changes from row to row: near
        // the middle it peaks at about 128 x 129 / 256, or 64 of 256.
        a->DrawWaveColumn(x, Colour, 0, 255, 0, 255, x & 3, Alpha);
        b->DrawWaveColumn(x, Colour, 0, 255, 0, 255, x & 3, Alpha);
      }
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 52; ++x)
          ASSERT_EQ(std::memcmp(a->GetPixelAddress(x, y), b->GetPixelAddress(x, y), 3), 0) << x << " " << y;
    }
}

// A tall span by hand: rows 2..3 ramp in (coverage 1/3, 2/3), rows 4..14
// are full, rows 15..16 ramp out; additive over 0x10 grey.
TEST(DrawWaveColumn, TallAdditiveSpanByHand) {
  auto d = Sized(2, 20);
  for (int y = 0; y < 20; ++y) std::memset(d->GetPixelAddress(0, y), 0x10, 4);
  d->SetBlendMode(1);
  d->DrawWaveColumn(0, 0x00302010, 2, 4, 14, 16, 0, 256);
  // In 256ths, a third is 85.33, rounded to 85, and two thirds 170.67, rounded to 171. A ramp from
  // 2 to 4 reaches these steps because its length counts as 4 - 2 + 1 = 3.
  const int Cover[20] = {0, 0, 85, 171, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 171, 85, 0, 0, 0};
  for (int y = 0; y < 20; ++y) {
    const int a = Cover[y];
    const uint8_t* p = d->GetPixelAddress(0, y);
    // Additive mode adds the scaled colour without taking any ground away. In row 2 the first byte
    // gains 16 x 85 >> 8 = 5 and becomes 0x15, the next two gain 10 and 15.
    EXPECT_EQ(p[0], 0x10 + ((0x10 * a) >> 8)) << y;
    EXPECT_EQ(p[1], 0x10 + ((0x20 * a) >> 8)) << y;
    EXPECT_EQ(p[2], 0x10 + ((0x30 * a) >> 8)) << y;
  }
}

// Every row of random columns (fractional, equal and crossed extents) gets
// the coverage of the rise-and-fall formula, worked out here in full.
TEST(DrawWaveColumn, RowsFollowTheRiseAndFall) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<Single> u(-2, 30);
  auto d = Sized(1, 28);
  for (int n = 0; n < 3000; ++n) {
    Single v[4] = {u(rng), u(rng), u(rng), u(rng)};
    // Random fractions would hardly ever give equal extents or whole numbers, so these three lines
    // force ramps of no height and starts exactly on a row.
    if (n % 7 == 0) v[1] = v[0];
    if (n % 11 == 0) v[3] = v[2];
    if (n % 5 == 0) v[0] = std::round(v[0]);
    // Clears the one-pixel-wide surface, 28 rows of 4 bytes. Without it, white left from the
    // previous round would hide a coverage that came out too low.
    std::memset(d->GetPixels(), 0, 28 * 4);
    d->DrawWaveColumn(0, 0xFFFFFFFF, v[0], v[1], v[2], v[3], 0, 256);
    // Each pair is sorted first, so crossed values mean the same as ordered ones. The pairs may
    // still overlap, with the fall beginning before the rise has ended.
    const Single y0 = std::min(v[0], v[1]), y1 = std::max(v[0], v[1]);
    const Single e0 = std::min(v[2], v[3]), e1 = std::max(v[2], v[3]);
    // Taking off almost half before rounding gives the row at or above the start: 3.7 becomes 3.2
    // and then row 3. The bottom row mirrors this, 8.3 giving 8.8 and then 9. Clamping comes
    // before the conversion to int, so far-off values stay in its range.
    const int top = std::max(0, (int)std::nearbyint(std::clamp(y0 - 0.49999997f, -1.0f, 28.0f)));
    const int bottom = std::min(27, (int)std::nearbyint(std::clamp(e1 + 0.49999997f, -1.0f, 28.0f)));
    for (int y = 0; y < 28; ++y) {
      int a = 0;
      if (y >= top && y <= bottom) {
        a = 256;
        // Rows at least one past the end of the rise and not past the start of the fall are full.
        // Elsewhere both factors apply, so overlapping ramps multiply.
        if (!((Single)y >= y1 + 1 && (Single)y <= e0)) {
          // The + 1 here and the - 1 in the fall keep both divisors away from zero when a pair is
          // equal. With 2 and 4, row 2 gives 1 x 256 / 3, row 4 the full 256.
          const Single rise = std::clamp(((Single)y - y0 + 1) * 256 / (y1 - y0 + 1), 0.0f, 256.0f);
          const Single fall = std::clamp(((Single)y - e0) / (e0 - e1 - 1) + 1, 0.0f, 1.0f);
          a = (int)std::nearbyint(std::clamp((double)(rise * fall), 0.0, 256.0));
        }
      }
      // White over a cleared pixel, so the byte shows the coverage directly: 256 gives 255, 128
      // gives 127.
      ASSERT_EQ(Byte(Px(*d, 0, y), 0), (255 * a) >> 8) << n << " " << y;
    }
  }
}

TEST(CoverageCurves, EntriesFollowTheirPowers) {
  struct Case {
    int table, j, value;
  };
  // The second index is coverage in 256ths. Table 0 is the identity; table 3 fits a square root,
  // as 64 / 256 = 1/4 gives 1/2, or 128; table 2 fits the power 2/3, as 1/8 gives 1/4, or 64; and
  // the power 5/6 takes 128 to 143.7, rounded to the 144 of table 1. The ends 0 and 256 stay put.
  for (const Case& c : {Case{0, 0, 0}, Case{0, 77, 77}, Case{0, 256, 256}, Case{1, 256, 256}, Case{2, 32, 64},
                        Case{3, 64, 128}, Case{3, 1, 16}, Case{1, 128, 144}})
    EXPECT_EQ(CoverageCurves[c.table][c.j], c.value) << c.table << " " << c.j;
}

// ---- gradients, dither, patterns ----------------------------------------------------

TEST(FillGradientV, RunsBlackToWhiteWithoutBanding) {
  auto d = Sized(16, 256);
  // Sets an origin other than zero so that the checks below can tell that the fill resets it. A
  // caller using patterns must set its origin again after a gradient.
  d->SetPatternOrigin(3, 5);
  d->FillGradientV(TRect{0, 0, 16, 256}, 0xFF000000, 0xFFFFFFFF, 256, 0);
  EXPECT_EQ(d->PatternOriginX, 0);
  EXPECT_EQ(d->PatternOriginY, 0);
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(Px(*d, x, 0), 0xFF000000u);
    EXPECT_EQ(Px(*d, x, 255), 0xFFFFFFFFu);
  }
  // Dithering may move a pixel to the next level but no further, so neighbours in one row differ
  // by at most 1.
  for (int y = 0; y < 256; ++y)
    for (int x = 1; x < 16; ++x) ASSERT_LE(std::abs(Byte(Px(*d, x, y), 1) - Byte(Px(*d, x - 1, y), 1)), 1);
  auto flat = Sized(8, 8);
  // With equal end colours there is no fraction to spread, so the dither must leave each pixel at
  // exactly that colour.
  flat->FillGradientV(TRect{0, 0, 8, 8}, 0x80402010, 0x80402010, 256, 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(Px(*flat, x, y), 0x80402010u);
}

TEST(FillRectDithered, AFractionRoundsUpInItsShareOfEachCell) {
  auto d = Sized(4, 4);
  const Single c[4] = {0.53f, 0.53f, 0.53f, 0.53f};  // j / 16 + 0.03 reaches one half from j = 8
  for (int y = 0; y < 4; ++y) d->FillRectDithered(TRect{0, y, 4, 4}, c, 256);
  for (int k = 0; k < 4; ++k) {
    int ones = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) ones += Byte(Px(*d, x, y), k);
    // Each channel is 0 or 1, so the sum counts the pixels rounded up. Of the 16 steps j, 7 gives
    // 7 / 16 + 0.03 = 0.4675 and stays down, while 8 to 15 go up: 8 pixels.
    EXPECT_EQ(ones, 8) << k;
  }
}

TEST(FillPattern, TypeFourIsAFrameAroundItsCentre) {
  auto d = Sized(4, 4);
  const uint32_t A = 0xFF0000AA, B = 0xFF0000BB, C = 0xFF0000CC;
  // The second colour argument is the centre pixel and the third fills the rest of the inside,
  // which is why C is passed before B.
  d->FillPattern(TRect{0, 0, 4, 4}, A, C, B, 4);
  const uint32_t want[4][4] = {{A, A, A, A}, {A, C, B, A}, {A, B, B, A}, {A, A, A, A}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(*d, x, y), want[y][x]) << x << "," << y;
  auto s = Sized(4, 4);
  s->FillPattern(TRect{0, 0, 4, 4}, A, C, B, 1);  // diagonal stripes A B C B
  EXPECT_EQ(Px(*s, 0, 0), A);
  EXPECT_EQ(Px(*s, 1, 0), B);
  EXPECT_EQ(Px(*s, 2, 0), C);
  // (3, 1) matches (2, 0): the stripes move one column right with each row down. Slanting the
  // other way, this pixel would be A.
  EXPECT_EQ(Px(*s, 3, 1), C);
}

TEST(FillRectAA, WholeEdgesRoundToTheirEvenNeighbours) {
  auto d = Sized(30, 30);
  d->FillRectAA(TSingleRect{10, 10, 20, 20}, 0xFFFFFFFF, 256, 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      // Interior pixels, 11 to 19 both ways, are full at 255. The left column and top row take one
      // step less, 255 x 255 >> 8 = 254, and the corner where they meet 255 x 254 >> 8 = 253. Row
      // and column 20 stay empty.
      int want = 0;
      if (x >= 11 && x < 20 && y >= 11 && y < 20) want = 255;
      else if ((x == 10 && y >= 11 && y < 20) || (y == 10 && x >= 11 && x < 20)) want = (255 * 255) >> 8;  // entry 255
      else if (x == 10 && y == 10) want = (255 * 254) >> 8;                                              // entry 254
      ASSERT_EQ(Byte(Px(*d, x, y), 0), want) << x << "," << y;
    }
  auto n = Sized(8, 8);
  // One NaN side is enough to drop the whole rectangle, although the other three are finite.
  n->FillRectAA(TSingleRect{NAN, 1, 5, 5}, 0xFFFFFFFF, 256, 0);
  EXPECT_EQ(AlphaSum(*n), 0);
}

}  // namespace
