// The pixel fill and blend routines against their per-byte formulas,
// exhaustively over (source, destination, alpha) for one channel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/DIBmp.h"
#include "graphics/RGBAlphaColorFillDIBRect.h"

namespace {

// Clamps to a byte, the saturation that the formulas below expect of the routines.
int Sat(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Rows of 256 pixels whose channel `ch` runs through 0..255.
std::vector<uint8_t> Ramp32(int ch, uint8_t other = 0) {
  std::vector<uint8_t> v(256 * 4, other);
  for (int i = 0; i < 256; ++i) v[4 * i + ch] = (uint8_t)i;
  return v;
}

}  // namespace

TEST(PixelBlend, OverMatchesFormulaForEverySourceAlphaAndDestination) {
  std::vector<uint8_t> src(256 * 4), dst;
  for (int sa = 0; sa < 256; ++sa)
    for (int s = 0; s < 256; ++s) {
      for (int i = 0; i < 256; ++i) {
        src[4 * i] = (uint8_t)s;
        src[4 * i + 3] = (uint8_t)sa;
      }
      dst = Ramp32(0);
      // The destination alpha runs along with the colour, so the same row also checks the alpha
      // result.
      for (int i = 0; i < 256; ++i) dst[4 * i + 3] = (uint8_t)i;
      // One row of 256 pixels; the strides can be 0 because there is no second row to step to.
      BlendOver(src.data(), dst.data(), 256, 1, 0, 0);
      for (int d = 0; d < 256; ++d) {
        // The source counts as premultiplied and is added unscaled: s = 10, sa = 128, d = 100
        // gives 10 + ((101 * 127) >> 8) = 60. Sources with s above sa occur in the loops too, and
        // there the sum can pass 255 and must saturate.
        const int e = Sat(s + (((d + 1) * (255 - sa)) >> 8));
        const int ea = Sat(sa + (((d + 1) * (255 - sa)) >> 8));
        if (dst[4 * d] != e || dst[4 * d + 3] != ea) {
          FAIL() << "s " << s << " sa " << sa << " d " << d << " got " << (int)dst[4 * d];
        }
      }
    }
}

TEST(PixelBlend, OverListedCases) {
  // Transparent source: ((d + 1) * 255) >> 8 is d below 255 and 255 at 255.
  uint32_t d[3] = {0x00000000, 0x7F7F7F7F, 0xFFFFFFFF};
  const uint32_t zero[3] = {0, 0, 0};
  BlendOver(zero, d, 3, 1, 0, 0);
  EXPECT_EQ(d[0], 0u);
  EXPECT_EQ(d[1], 0x7F7F7F7Fu);
  EXPECT_EQ(d[2], 0xFFFFFFFFu);
  const uint32_t opaque[3] = {0xFF123456, 0xFF000000, 0xFFFFFFFF};
  // An opaque source makes the destination's factor 0, so what the first blend left in d has no
  // effect.
  BlendOver(opaque, d, 3, 1, 0, 0);
  EXPECT_EQ(std::vector<uint32_t>(d, d + 3), std::vector<uint32_t>(opaque, opaque + 3));
}

TEST(PixelBlend, OverScaledMatchesFormula) {
  std::vector<uint8_t> src(256 * 4), dst;
  for (int op = 0; op <= 256; ++op)
    for (int s = 0; s < 256; ++s) {
      const int sa = (s * 7 + op) & 255;  // varied alpha per row
      for (int i = 0; i < 256; ++i) {
        src[4 * i] = (uint8_t)s;
        src[4 * i + 3] = (uint8_t)sa;
      }
      dst = Ramp32(0);
      BlendOverScaled(src.data(), dst.data(), 256, 1, 0, 0, op);
      // Colour and alpha are both scaled before the blend. An opacity of 256 returns the value
      // unchanged; at 128 a value of 255 becomes (4080 * 2048) >> 16 = 127, cut off and not
      // rounded.
      const int s2 = ((16 * s) * (16 * op)) >> 16, sa2 = ((16 * sa) * (16 * op)) >> 16;
      for (int d = 0; d < 256; ++d) {
        const int e = Sat(s2 + (((d + 1) * (255 - sa2)) >> 8));
        if (dst[4 * d] != e) FAIL() << "s " << s << " op " << op << " d " << d;
      }
    }
}

TEST(PixelBlend, CrossfadeMatchesFormula) {
  std::vector<uint8_t> src(256 * 4), dst;
  for (int op = 0; op <= 256; ++op)
    for (int s = 0; s < 256; ++s) {
      for (int i = 0; i < 256; ++i) src[4 * i + 1] = (uint8_t)s;
      dst = Ramp32(1);
      CrossfadePixels(src.data(), dst.data(), 256, 1, 0, 0, op);
      for (int d = 0; d < 256; ++d) {
        // The shift rounds down for negative differences as well: s = 0, d = 1, op = 128 gives
        // -32768 >> 16 = -1 and the result 0. The result lies between d and s, so no clamp is
        // needed.
        const int e = d + (((16 * (s - d)) * (16 * op)) >> 16);  // floor
        if (dst[4 * d + 1] != e) FAIL() << "s " << s << " op " << op << " d " << d;
      }
    }
  uint32_t a[3] = {1, 2, 3};
  const uint32_t b[3] = {0xFFFFFFFF, 0x80808080, 7};
  // The end points must be exact: 0 leaves the destination alone and 256 copies the source, alpha
  // included.
  CrossfadePixels(b, a, 3, 1, 0, 0, 0);
  EXPECT_EQ(a[1], 2u);
  CrossfadePixels(b, a, 3, 1, 0, 0, 256);
  EXPECT_EQ(std::vector<uint32_t>(a, a + 3), std::vector<uint32_t>(b, b + 3));
}

TEST(PixelBlend, RectRoutinesHonourRowsAndStrides) {
  // 3 x 2 pixels inside rows of 5; the padding pixels stay untouched.
  std::vector<uint32_t> dst(10, 0x11111111), src(8, 0xFF202020);
  // The strides are in bytes, source first: 16 is 4 source pixels and 20 is 5 destination pixels,
  // so the second row begins at index 5.
  BlendOver(src.data(), dst.data(), 3, 2, 16, 20);
  for (int i : {0, 1, 2, 5, 6, 7}) EXPECT_EQ(dst[i], 0xFF202020u) << i;
  for (int i : {3, 4, 8, 9}) EXPECT_EQ(dst[i], 0x11111111u) << i;
}

TEST(PixelRuns, ScalePixelsForEveryByteAndFactor) {
  std::vector<uint8_t> src = Ramp32(2, 0), dst(256 * 4);
  // Two channels run in opposite directions, so a mix-up of channels shows.
  for (int i = 0; i < 256; ++i) src[4 * i] = (uint8_t)(255 - i);
  std::vector<int> factors;
  for (int f = 0; f <= 1024; ++f) factors.push_back(f);
  // The factors from 32768 up have the top bit set and must still count as unsigned; 256 is the
  // factor that changes nothing.
  for (int f : {4096, 32767, 32768, 65535}) factors.push_back(f);
  for (int f : factors) {
    ScalePixels(src.data(), dst.data(), 256, (uint16_t)f);
    for (int i = 0; i < 256 * 4; ++i)
      if (dst[i] != Sat((src[i] * f) >> 8)) FAIL() << "byte " << (int)src[i] << " factor " << f;
  }
  ScalePixels(src.data(), dst.data(), 0, 2);  // nothing
}

TEST(PixelRuns, MapPixels32And24) {
  // Chosen so that the sums stay within 16 bits: the third channel ends at 255 * 3 + 64260 =
  // 65025, which gives 254. The second has scale 256 and passes the byte through.
  const uint16_t off[4] = {100, 0, 65025 - 255 * 3, 1000};
  const uint16_t sc[4] = {3, 256, 3, 0};
  std::vector<uint8_t> s(256 * 4), d(256 * 4);
  for (int i = 0; i < 256 * 4; ++i) s[i] = (uint8_t)(i / 4);
  MapPixels32(s.data(), d.data(), 256, off, sc);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(d[4 * i + c], (uint16_t)(i * sc[c] + off[c]) >> 8);

  // Here the offset is signed, is added after the shift and the result saturates: value 10 in the
  // first channel gives -20 + 10, so 0, and the third reaches 255 at the top.
  const int16_t o24[4] = {-20, 10, 200, 0};
  const uint16_t s24[4] = {256, 128, 300, 0};
  std::vector<uint8_t> a(256 * 3), b(256 * 3, 9);
  for (int i = 0; i < 256 * 3; ++i) a[i] = (uint8_t)(i / 3);
  // Given 255 of the 256 pixels, so that the last one shows a write past the end.
  MapPixels24(a.data(), b.data(), 255, o24, s24);
  for (int i = 0; i < 255; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(b[3 * i + c], Sat(o24[c] + ((i * s24[c]) >> 8)));
  EXPECT_EQ(b[3 * 255], 9);  // the run stops at Count
}

TEST(PixelRuns, PatternsAndClampedAmounts) {
  const uint32_t pat[4] = {0x01010101, 0x80808080, 0xFFFFFFFF, 0x00000000};
  uint32_t s[6] = {0x10F08000, 0x10F08000, 0x10F08000, 0x10F08000, 0x10F08000, 0x10F08000};
  uint32_t d[6];
  AddPattern(s, d, 6, pat);
  EXPECT_EQ(d[0], 0x11F18101u);
  // Each byte saturates by itself with no carry to its neighbour: F0 + 80 and 80 + 80 both stop at
  // FF, while 10 + 80 gives 90.
  EXPECT_EQ(d[1], 0x90FFFF80u);
  EXPECT_EQ(d[2], 0xFFFFFFFFu);
  EXPECT_EQ(d[3], 0x10F08000u);
  EXPECT_EQ(d[4], 0x11F18101u);  // pattern entry 4 mod 4 = 0
  SubtractPattern(s, d, 6, pat);
  EXPECT_EQ(d[0], 0x0FEF7F00u);
  EXPECT_EQ(d[1], 0x00700000u);
  EXPECT_EQ(d[2], 0u);
  uint32_t f[5] = {};
  FillPattern4(pat, f, 5);
  EXPECT_EQ(f[4], pat[0]);
  EXPECT_EQ(f[2], pat[2]);
  const Integer amounts[8] = {-5, 10, 300, 255, 1, 0, 0, 0};
  uint32_t in[2] = {0x01020304, 0xFFFFFFFF}, out[2];
  AddClampedInts(in, out, 2, amounts);
  // The amounts are clamped to 0..255 before they are added, lowest byte first: -5 counts as 0 and
  // leaves 04, 03 + 10 is 0D, and the last two bytes saturate.
  EXPECT_EQ(out[0], 0xFFFF0D04u);
  EXPECT_EQ(out[1], 0xFFFFFFFFu);
}

TEST(PixelRuns, BlendByCoverageFormulaAndOffsets) {
  // Four rows of four channel offsets, used in turn by pixel index. They are in 64ths of a byte
  // step, so 6400 adds 100.
  const int16_t offs[16] = {0, 64, 128, 6400, 10, 20, 30, 40, -64, 0, 0, 0, 1, 2, 3, 4};
  const Single cov[6] = {64.0f, 63.5f, 0.49f, 100000.0f, 32.0f, 64.0f};
  uint32_t s[6], d[6];
  for (uint32_t& v : s) v = 0xFF804020;
  BlendByCoverage(s, d, 6, cov, offs);
  for (int i = 0; i < 6; ++i) {
    // Coverage is rounded to an integer, halves to even (63.5 gives 64), and limited to 32767,
    // which the value 100000 exercises. For pixel 0 the alpha byte 255 at coverage 64 gives 63;
    // with the offset 6400 that is 6463, and shifted by 6 it is 100.
    const int c = i == 3 ? 32767 : (int)std::nearbyint(cov[i]);
    const int16_t* o = offs + 4 * (i & 3);
    const uint8_t* sp = reinterpret_cast<const uint8_t*>(&s[i]);
    const uint8_t* dp = reinterpret_cast<const uint8_t*>(&d[i]);
    for (int ch = 0; ch < 4; ++ch)
      EXPECT_EQ(dp[ch], Sat(((int)(((int64_t)sp[ch] * 256 * c) >> 16) + o[ch]) >> 6)) << i << " " << ch;
  }
}

TEST(PixelRuns, FillsAndColumns) {
  // Lengths of nothing, less than 16, exactly 16 and beyond it, so that a fill working in blocks
  // must get its remainder right. The element on either side of the run is a guard.
  for (int n : {0, 1, 3, 15, 16, 17, 40}) {
    std::vector<uint32_t> v(n + 2, 7);
    FillDwords(v.data() + 1, 0xABCDEF01u, n);
    EXPECT_EQ(v[0], 7u);
    EXPECT_EQ(v[n + 1], 7u);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(v[i], 0xABCDEF01u);
  }
  uint32_t col[9] = {};
  // The value 5 goes to 3 places 12 bytes apart, which are the indices 0, 3 and 6.
  FillStrided(col, 5, 3, 12);
  EXPECT_EQ(std::vector<uint32_t>(col, col + 9), (std::vector<uint32_t>{5, 0, 0, 5, 0, 0, 5, 0, 0}));
  FillStrided(col, 9, 0, 12);
  EXPECT_EQ(col[0], 5u);
}

TEST(ColourRamp, LinearAndSingleEntry) {
  int16_t t[256 * 4];
  const Single base[4] = {0, 0, 0, 0}, delta[4] = {255, 255, 255, 255};
  // Steps of 1/255 over a delta of 255 make each entry equal its index.
  BuildColourRamp(t, 256, base, delta, 0, 0);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(t[4 * i], i);
  // Count 1 would divide by zero: the entry is the base colour.
  const Single b2[4] = {10, 20, 30, 40}, d2[4] = {100, 100, 100, 100};
  int16_t one[4] = {};
  BuildColourRamp(one, 1, b2, d2, 0.7f, 3);
  EXPECT_EQ(std::vector<int16_t>(one, one + 4), (std::vector<int16_t>{10, 20, 30, 40}));
  // Saturation to 16 bits.
  const Single b3[4] = {-40000, 40000, 0, 0}, d3[4] = {0, 0, 0, 0};
  int16_t sat[8];
  BuildColourRamp(sat, 2, b3, d3, 0, 0);
  EXPECT_EQ(sat[0], -32768);
  EXPECT_EQ(sat[1], 32767);
}

TEST(ColourRamp, CurvesFollowTheSteps) {
  const int n = 5;
  const Single base[4] = {0, 0, 0, 0}, delta[4] = {1000, 1000, 1000, 1000};
  int16_t t[n * 4];
  // The first entry is at 0 and the last at 1, so n entries have n - 1 steps.
  const float q = 1.0f / 4;
  // Cubic bend toward the start.
  BuildColourRamp(t, n, base, delta, 0.5f, 0);
  for (int i = 0; i < n; ++i) {
    float x = i * q;
    // The term is zero at both ends, so the bend leaves them in place. In the middle 0.5 becomes
    // 0.5 + 0.5 * (0.125 - 0.5) = 0.3125; times 1000 that is 312.5, which rounds to the even 312.
    x = x + 0.5f * (x * x * x - x);
    EXPECT_EQ(t[4 * i], (int16_t)std::nearbyint(x * 1000)) << i;
  }
  // Mirrored bend.
  BuildColourRamp(t, n, base, delta, -0.5f, 0);
  for (int i = 0; i < n; ++i) {
    // A negative bend is the positive one seen from the other end: the middle entry is 1 - 0.3125
    // = 0.6875, or 688 after rounding.
    float x = 1 - i * q;
    x = x + 0.5f * (x * x * x - x);
    EXPECT_EQ(t[4 * i], (int16_t)std::nearbyint((1 - x) * 1000)) << i;
  }
  // Exponential rise ends at exactly 1, then eased.
  BuildColourRamp(t, n, base, delta, 1.0f, 3);
  const float r = std::exp(q * 4 * 1.0f);
  float g = 1, v[n];
  for (int i = 0; i < n; ++i) {
    v[i] = 1 - g;
    // Multiplied up step by step, because a fresh exp for each entry could round differently and
    // the comparison is exact.
    g *= r;
  }
  for (int i = 0; i < n; ++i) {
    // The raw values fall from 0 to below -50; dividing by the last makes them run from 0 up to
    // exactly 1.
    float x = v[i] / v[n - 1];
    // The easing keeps 0 and 1 and lifts what lies between: 0.5 becomes 2.25 * 0.25 = 0.5625.
    x = (x - 2) * (x - 2) * (x * x);
    EXPECT_EQ(t[4 * i], (int16_t)std::nearbyint(x * 1000)) << i;
  }
  EXPECT_EQ(t[4 * (n - 1)], 1000);
}

TEST(RotatedCopy, TurnsClockwiseAndClips) {
  TDIB* src = TDIB::CreateSized(3, 2, 32, true);
  TDIB* dst = TDIB::CreateSized(4, 4, 32, true);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) src->PutPixel(x, y, (uint32_t)(10 * y + x + 1));
  // The 3 x 2 block lands as 2 x 3 with its corner at (1, 0). The source x runs down the rows and
  // the source y runs from right to left, so the pixel (2, 1) with value 13 ends at (1, 2).
  CopyRectRotated(src, TRect{0, 0, 3, 2}, dst, 1, 0);
  // Source row 0 becomes column X + 1, row 1 column X + 0.
  EXPECT_EQ(dst->ReadPixel(2, 0), 1u);
  EXPECT_EQ(dst->ReadPixel(2, 2), 3u);
  EXPECT_EQ(dst->ReadPixel(1, 0), 11u);
  EXPECT_EQ(dst->ReadPixel(1, 2), 13u);
  // Column 0 lies left of the target and must keep its initial zero.
  EXPECT_EQ(dst->ReadPixel(0, 0), 0u);
  // Far outside both bitmaps: nothing is read or written.
  CopyRectRotated(src, TRect{-100, -100, 100, 100}, dst, 2, 2);
  CopyRectRotated(src, TRect{0, 0, 3, 2}, dst, 1000, -1000);
  delete src;
  delete dst;
}
