// Drawing on the raster surface: FillRect and the per-pixel callbacks in the
// four blend modes against their formulas, frames, channel arithmetic, the
// clip API and the origin.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/DIBmp.h"

namespace {

// Compares raster drawing with integer formulas restated in the test, mostly over whole ranges of
// opacity, colour and destination byte. RampRow puts every destination byte value into one
// 256-pixel row, so a single FillRect checks them all against FillExpect, while the per-pixel
// calls are looped over one pixel. Sat holds intermediate results to 0..255. Blend mode,
// ChannelOffset, clip and origin are state kept on the surface, so each test sets them before
// drawing and later calls in the same test inherit them.
int Sat(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

std::unique_ptr<TDIB> Sized(int w, int h, int bpp) {
  return std::unique_ptr<TDIB>(TDIB::CreateSized(w, h, bpp, true));
}

// Channel 0 of a 256-pixel row set to 0..255 (others to `other`).
void RampRow(TDIB& d, int ch, uint8_t other) {
  // Pixel x ends up with x in byte ch and `other` in the rest, so a column number doubles as the
  // old byte value.
  for (int x = 0; x < 256; ++x) {
    uint8_t* p = d.GetPixelAddress(x, 0);
    for (int c = 0; c < d.BytesPerPixel; ++c) p[c] = other;
    p[ch] = (uint8_t)x;
  }
}

// The expected byte after FillRect on a pixel byte p with colour byte c.
int FillExpect(int bpp, int mode, int p, int c, int a) {
  const int inv = 256 - a;
  switch (mode) {
    case 0:
      // At 24 bpp the two products are truncated separately, at 32 bpp their sum is truncated
      // once. For p = 1, c = 1, a = 128 that is 0 + 0 = 0 against 256 >> 8 = 1, so the depths
      // cannot share an expectation.
      if (bpp == 24) return a > 255 ? c : Sat(((p * inv) >> 8) + ((c * a) >> 8));
      return a >= 256 ? c : (p * inv + c * a) >> 8;
    // The scaled colour is saturated before it is added, and the sum again afterwards.
    case 1: return Sat(p + Sat((c * a) >> 8));
    case 2: return Sat(p - Sat((c * a) >> 8));
    default: return p;
  }
}

}  // namespace

TEST(DIBFill, EveryModeAndDepthMatchesFormula) {
  for (int bpp : {24, 32})
    for (int mode = 0; mode <= 2; ++mode) {
      auto d = Sized(256, 1, bpp);
      d->SetBlendMode((Byte)mode);
      // The range runs one past 256 to show that larger opacities still count as full.
      for (int a = 1; a <= 257; ++a)
        for (int c = 0; c < 256; c += (mode == 0 ? 1 : 3)) {
          // FillRect changes the row, so the ramp is rebuilt before each fill.
          RampRow(*d, 1, 0x40);
          // The colour under test sits in byte 1. The other bytes are fixed at 0x10, 0x20 and, at
          // 32 bpp, 0x80, so the checks below also catch channels being mixed up.
          const uint32_t colour = (uint32_t)c << 8 | 0x00200010u | (bpp == 32 ? 0x80000000u : 0);
          d->FillRect(TRect{0, 0, 256, 1}, colour, a);
          for (int p = 0; p < 256; ++p) {
            const uint8_t* px = d->GetPixelAddress(p, 0);
            // FAIL stops at the first mismatch; a wrong formula would otherwise report an enormous
            // number of failures.
            if (px[1] != FillExpect(bpp, mode, p, c, a))
              FAIL() << "bpp " << bpp << " mode " << mode << " a " << a << " c " << c << " p " << p << " got "
                     << (int)px[1];
            if (px[0] != FillExpect(bpp, mode, 0x40, 0x10, a)) FAIL() << "byte 0, a " << a;
            if (bpp == 32 && px[3] != FillExpect(bpp, mode, 0x40, 0x80, a)) FAIL() << "alpha byte, a " << a;
          }
        }
    }
}

// A one-pixel column takes the same arithmetic as a row, down a ramp of
// byte values; the columns beside it are untouched.
TEST(DIBFill, OnePixelColumnMatchesFormula) {
  for (int mode = 0; mode <= 2; ++mode)
    for (int a : {1, 77, 128, 255, 256}) {
      auto d = Sized(3, 256, 32);
      // The ramp runs down all three columns, so the outer two also record whether the fill
      // strayed sideways.
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 3; ++x) {
          uint8_t* p = d->GetPixelAddress(x, y);
          p[0] = p[1] = p[2] = (uint8_t)y;
          p[3] = 0x40;
        }
      d->SetBlendMode((Byte)mode);
      d->FillRect(TRect{1, 0, 2, 256}, 0x80C04010u, a);
      for (int y = 0; y < 256; ++y) {
        const uint8_t* p = d->GetPixelAddress(1, y);
        const int c[4] = {0x10, 0x40, 0xC0, 0x80};
        for (int k = 0; k < 4; ++k)
          ASSERT_EQ(p[k], FillExpect(32, mode, k == 3 ? 0x40 : y, c[k], a)) << "mode " << mode << " a " << a << " y " << y;
        ASSERT_EQ(d->GetPixelAddress(0, y)[0], y);
        ASSERT_EQ(d->GetPixelAddress(2, y)[0], y);
      }
    }
}

TEST(DIBFill, SingleChannelModeWritesOnlyItsByte) {
  for (int bpp : {24, 32}) {
    auto d = Sized(256, 1, bpp);
    d->SetBlendMode(3);
    // In mode 3 ChannelOffset names the byte to write, and the source value is taken from the same
    // byte of the colour, hence the shift by 16 below.
    d->ChannelOffset = 2;
    for (int a = 1; a <= 300; a += 7)
      for (int c = 0; c < 256; c += 5) {
        RampRow(*d, 2, 0x33);
        // The other colour bytes are 0xFF, so any leak would disturb the 0x33 in bytes 0 and 1.
        d->FillRect(TRect{0, 0, 256, 1}, (uint32_t)c << 16 | 0xFF00FFFFu, a);
        // Opacity reaches 295 in this loop and counts as 256 from there up, which would otherwise
        // make the destination weight negative.
        const int aa = a > 256 ? 256 : a;
        for (int p = 0; p < 256; ++p) {
          const uint8_t* px = d->GetPixelAddress(p, 0);
          const int e = bpp == 24 ? Sat(((p * (256 - aa)) >> 8) + ((c * aa) >> 8)) : (p * (256 - aa) + c * aa) >> 8;
          ASSERT_EQ(px[2], e) << bpp << " a " << a << " c " << c << " p " << p;
          ASSERT_EQ(px[0], 0x33);
          ASSERT_EQ(px[1], 0x33);
        }
      }
  }
}

TEST(DIBFill, ListedCases) {
  auto d = Sized(4, 4, 32);
  d->FillRect(TRect{0, 0, 4, 4}, 0x12345678, 256);
  // Opacity zero or below draws nothing, whatever the colour.
  d->FillRect(TRect{0, 0, 4, 4}, 0xFFFFFFFF, 0);
  d->FillRect(TRect{0, 0, 4, 4}, 0xFFFFFFFF, -5);
  EXPECT_EQ(d->ReadPixel(2, 2), 0x12345678u);
  // Full opacity stores the colour whole, so the alpha byte becomes 0 as well.
  d->FillRect(TRect{0, 0, 4, 4}, 0x00ABCDEF, 300);
  EXPECT_EQ(d->ReadPixel(3, 3), 0x00ABCDEFu);
  d->FillRect(TRect{1, 1, 2, 4}, 0x00FF0000, 256);  // one pixel wide: the column fill
  const uint8_t* p = d->GetPixelAddress(1, 2);
  EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{0, 0, 0xFF, 0}));
  EXPECT_EQ(d->ReadPixel(1, 0), 0x00ABCDEFu);
  d->SetBlendMode(1);
  d->FillRect(TRect{0, 0, 4, 4}, 0x00808080, 256);
  d->SetBlendMode(0);
  auto e = Sized(1, 1, 24);
  e->PutPixel(0, 0, 0xC0C0C0);
  e->SetBlendMode(1);
  // 0xC0 + 0x80 is 0x140, which must stop at 0xFF and not carry into the next channel.
  e->FillRect(TRect{0, 0, 1, 1}, 0x808080, 256);
  EXPECT_EQ(e->ReadPixel(0, 0), 0xFFFFFFu);
  e->SetBlendMode(7);  // unknown modes draw as mode 0
  e->PutPixel(0, 0, 0x010203);
  EXPECT_EQ(e->ReadPixel(0, 0), 0x010203u);
}

TEST(DIBPixel, BlendCallbacksMatchFormulaExhaustively) {
  for (int bpp : {24, 32}) {
    auto d = Sized(1, 1, bpp);
    for (int mode = 0; mode <= 3; ++mode) {
      d->SetBlendMode((Byte)mode);
      d->ChannelOffset = 1;
      // At 24 bpp only every third colour is tried; all opacities and old byte values are still
      // covered.
      const int cstep = bpp == 24 ? 3 : 1;
      for (int a = 0; a <= 256; ++a)
        for (int c = 0; c < 256; c += cstep)
          for (int p = 0; p < 256; ++p) {
            uint8_t* px = d->GetPixelAddress(0, 0);
            px[0] = 7;
            px[1] = (uint8_t)p;
            px[2] = 200;
            d->BlendPixel(0, 0, (uint32_t)c << 8 | 0x00F00009u, a);
            int e;
            switch (mode) {
              case 0:
              // Here the difference is scaled, with negative values shifted towards minus
              // infinity. For p = 10, c = 5, a = 128 this gives 10 + (-640 >> 8) = 10 - 3 = 7. It
              // keeps p when c equals p, unlike the 24-bpp fill.
              case 3: e = Sat(p + (((c - p) * a) >> 8)); break;
              case 1: e = Sat(p + ((c * a) >> 8)); break;
              default: e = Sat(p - ((c * a) >> 8)); break;
            }
            if (px[1] != e) FAIL() << bpp << " mode " << mode << " a " << a << " c " << c << " p " << p;
            // Modes 0 and 3 expect the same value in byte 1 and differ only in leaving the
            // neighbours alone.
            if (mode == 3 && (px[0] != 7 || px[2] != 200)) FAIL() << "mode 3 touched another byte";
          }
    }
  }
}

TEST(DIBPixel, PutAndReadCallbacks) {
  auto d = Sized(2, 1, 24);
  d->PutPixel(1, 0, 0x00102030);
  EXPECT_EQ(d->ReadPixel(1, 0), 0x102030u);
  d->SetBlendMode(2);
  // PutPixel obeys the blend mode. Subtracting takes blue from 0x30 to 0x20, while red and green
  // would go below zero and stop at 0.
  d->PutPixel(1, 0, 0x00203010);
  EXPECT_EQ(d->ReadPixel(1, 0), 0x000020u);
  d->SetBlendMode(3);
  d->ChannelOffset = 0;
  // Only byte 0 is replaced; red and green keep the zeros left by the subtraction.
  d->PutPixel(1, 0, 0x00FFFF77);
  EXPECT_EQ(d->ReadPixel(1, 0), 0x000077u);
  // Outside the bitmap nothing is read or written.
  d->PutPixel(2, 0, 0xFFFFFF);
  d->PutPixel(-1, 0, 0xFFFFFF);
  EXPECT_EQ(d->ReadPixel(5, 5), 0u);
  // Clipped puts honour the clip rectangle.
  d->SetBlendMode(0);
  d->SetClipRect(TRect{1, 0, 2, 1});
  d->PutPixelClipped(0, 0, 0xABCDEF);
  d->PutPixelClipped(1, 0, 0xABCDEF);
  EXPECT_EQ(d->ReadPixel(0, 0), 0u);
  EXPECT_EQ(d->ReadPixel(1, 0), 0xABCDEFu);
}

TEST(DIBPixel, GetPixelColor) {
  auto d = Sized(2, 2, 24);
  uint8_t* p = d->GetPixelAddress(1, 1);
  p[0] = 0x10;
  p[1] = 0x20;
  p[2] = 0x30;
  EXPECT_EQ(d->GetPixelColor(1, 1), 0x102030);  // red 0x30 in the low byte
  // Positions outside the bitmap give a marker above 0xFFFFFF, so it cannot be confused with a
  // three-byte colour.
  EXPECT_EQ(d->GetPixelColor(-1, 0), 0x1FFFFFFF);
  EXPECT_EQ(d->GetPixelColor(2, 0), 0x1FFFFFFF);
  auto w = Sized(1, 1, 16);
  w->GetRowAddress(0)[0] = 0x34;
  w->GetRowAddress(0)[1] = 0x12;
  // 16-bit pixels are not unpacked: the first byte goes to bits 16 to 23 and the second to bits 8
  // to 15.
  EXPECT_EQ(w->GetPixelColor(0, 0), 0x341200);
  auto e = Sized(1, 1, 32);
  e->PutPixel(0, 0, 0xFF112233);
  EXPECT_EQ(e->GetPixelColor(0, 0), 0x332211);
}

TEST(DIBFrames, BandsStayInsideTheRectangle) {
  auto d = Sized(12, 12, 32);
  d->FrameRect(TRect{2, 2, 8, 7}, 0xFF, 256, 10);  // wider than half: fills it all
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool in = x >= 2 && x < 8 && y >= 2 && y < 7;
      ASSERT_EQ(d->ReadPixel(x, y), in ? 0xFFu : 0u) << x << "," << y;
    }
  auto f = Sized(6, 6, 32);
  f->FrameRect(TRect{0, 0, 6, 6}, 1, 256, 1);
  f->FillRect(TRect{1, 1, 5, 5}, 0, 256);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool edge = x == 0 || y == 0 || x == 5 || y == 5;
      ASSERT_EQ(f->ReadPixel(x, y), edge ? 1u : 0u) << x << "," << y;
    }
  auto g = Sized(5, 5, 24);
  // The second colour wins both shared corners, (4, 0) and (0, 4), so the first colour's lines end
  // one pixel short.
  g->FrameRect3D(TRect{0, 0, 5, 5}, 0x111111, 0x222222, 256);
  EXPECT_EQ(g->ReadPixel(0, 0), 0x111111u);
  EXPECT_EQ(g->ReadPixel(3, 0), 0x111111u);
  EXPECT_EQ(g->ReadPixel(4, 0), 0x222222u);  // right line starts at the top
  EXPECT_EQ(g->ReadPixel(0, 3), 0x111111u);
  EXPECT_EQ(g->ReadPixel(0, 4), 0x222222u);
  EXPECT_EQ(g->ReadPixel(2, 2), 0u);
  // A frame 2 wide on 5 x 5 leaves (2, 2) as the only inner pixel.
  g->FrameAndFillRect(TRect{0, 0, 5, 5}, 0x0000FF, 0x00FF00, 256, 2);
  EXPECT_EQ(g->ReadPixel(1, 1), 0x0000FFu);
  EXPECT_EQ(g->ReadPixel(2, 2), 0x00FF00u);
  g->SetClipRect(TRect{1, 1, 4, 4});
  // The fill is bounded by the clip, so it colours just the ring between the clip and the
  // rectangle, and (0, 0) keeps its frame colour.
  g->FillOutsideRect(TRect{2, 2, 3, 3}, 0x777777, 256);
  EXPECT_EQ(g->ReadPixel(2, 2), 0x00FF00u);
  EXPECT_EQ(g->ReadPixel(1, 2), 0x777777u);
  EXPECT_EQ(g->ReadPixel(3, 3), 0x777777u);
  EXPECT_EQ(g->ReadPixel(0, 0), 0x0000FFu);
}

TEST(DIBChannels, MultiplyAddTint) {
  auto d = Sized(2, 1, 24);
  d->PutPixel(0, 0, 0x804020);
  d->MultiplyRect(TRect{0, 0, 1, 1}, 1.5f);  // k 384 -> 192 with scale 7
  EXPECT_EQ(d->ReadPixel(0, 0), 0xC06030u);
  d->PutPixel(0, 0, 0x010305);
  d->MultiplyRect(TRect{0, 0, 1, 1}, 0.5f);  // halves round to even: 0.5->0, 1.5->2, 2.5->2
  EXPECT_EQ(d->ReadPixel(0, 0), 0x000202u);
  d->PutPixel(0, 0, 0x10F0FF);
  d->AddToRect(TRect{0, 0, 2, 1}, 32);
  EXPECT_EQ(d->ReadPixel(0, 0), 0x30FFFFu);
  EXPECT_EQ(d->ReadPixel(1, 0), 0x202020u);
  d->AddToRect(TRect{0, 0, 2, 1}, -0x40);
  EXPECT_EQ(d->ReadPixel(0, 0), 0x00BFBFu);
  // The shift per channel is the first colour minus the second. Red is already 0 and stays there,
  // green goes 0xBF to 0xDF, blue 0xBF to 0xCF.
  d->TintRect(TRect{0, 0, 1, 1}, 0x102030, 0x200020);  // B +0x10, G +0x20, R -0x10
  EXPECT_EQ(d->ReadPixel(0, 0), 0x00DFCFu);
  auto e = Sized(1, 1, 32);
  e->PutPixel(0, 0, 0x80402010);
  // At 32 bpp the alpha byte is scaled too: 0x80 doubled saturates to 0xFF.
  e->MultiplyRect(TRect{0, 0, 1, 1}, 2.0f);
  EXPECT_EQ(e->ReadPixel(0, 0), 0xFF804020u);
  e->SetAlphaOpaque(TRect{0, 0, 1, 1});
  e->PutPixel(0, 0, 0x00102030);
  // The rectangle is larger than the 1 x 1 surface and has to be trimmed to it.
  e->SetAlphaOpaque(TRect{0, 0, 5, 5});
  EXPECT_EQ(e->ReadPixel(0, 0), 0xFF102030u);
}

TEST(DIBChannels, PremultiplyAndUnpremultiply) {
  auto d = Sized(4, 1, 32);
  d->PutPixel(0, 0, 0x80FF8040);
  d->PutPixel(1, 0, 0x00FFFFFF);
  d->PutPixel(2, 0, 0xFF123456);
  d->PutPixel(3, 0, 0x01010101);
  d->PremultiplyRect(TRect{-10, -10, 100, 100});  // held to the bitmap
  // Each colour byte becomes c * 128 / 255: 255 gives 128, 128 gives 64 and 64 gives 32.
  EXPECT_EQ(d->ReadPixel(0, 0), (0x80u << 24) | (128u << 16) | (64u << 8) | 32u);
  EXPECT_EQ(d->ReadPixel(1, 0), 0x00000000u);
  EXPECT_EQ(d->ReadPixel(2, 0), 0xFF123456u);
  // Premultiplying with alpha 0 wiped this pixel's colour, so it is set again before the reverse
  // step.
  d->PutPixel(1, 0, 0x00FFFFFF);
  d->PutPixel(3, 0, 0x01010101);
  d->UnpremultiplyRect(TRect{-10, -10, 100, 100});
  // The division truncates, so the round trip is not exact: 64 * 255 / 128 = 127.5 becomes 127,
  // where the original was 128.
  EXPECT_EQ(d->ReadPixel(0, 0), (0x80u << 24) | (255u << 16) | (127u << 8) | 63u);
  EXPECT_EQ(d->ReadPixel(1, 0), 0x00FFFFFFu);  // transparent: unchanged
  EXPECT_EQ(d->ReadPixel(2, 0), 0xFF123456u);  // opaque: unchanged
  EXPECT_EQ(d->ReadPixel(3, 0), 0x01FFFFFFu);
}

TEST(DIBClip, ProtocolAndQueries) {
  auto d = Sized(10, 10, 32);
  const TRect saved = d->GetClipRect();
  EXPECT_EQ(saved, (TRect{0, 0, 10, 10}));
  EXPECT_TRUE(d->IntersectClipRect(TRect{2, 2, 5, 5}));
  EXPECT_EQ(d->GetClipRect(), (TRect{2, 2, 5, 5}));
  EXPECT_TRUE(d->IntersectsClip(TRect{4, 4, 20, 20}));
  // Right and bottom edges are exclusive, so a rectangle starting at column 5 misses a clip that
  // ends at 5.
  EXPECT_FALSE(d->IntersectsClip(TRect{5, 0, 20, 20}));
  EXPECT_TRUE(d->IsClipInside(TRect{0, 0, 5, 6}));
  EXPECT_FALSE(d->IsClipInside(TRect{3, 0, 5, 6}));
  TRect r{0, 0, 3, 3};
  EXPECT_TRUE(d->ClipToClipRect(r));
  EXPECT_EQ(r, (TRect{2, 2, 3, 3}));
  // A disjoint rectangle returns false and leaves the clip empty, after which FillRect draws
  // nothing until the clip is restored.
  EXPECT_FALSE(d->IntersectClipRect(TRect{50, 50, 60, 60}));
  EXPECT_TRUE(d->IsClipEmpty());
  d->FillRect(TRect{0, 0, 10, 10}, 1, 256);
  EXPECT_EQ(d->ReadPixel(3, 3), 0u);
  // Intersecting can only shrink the clip, so callers save the old rectangle first and put it back
  // afterwards.
  d->RestoreClipRect(saved);
  EXPECT_EQ(d->GetClipRect(), saved);
  EXPECT_TRUE(d->SetClipIntersection(TRect{0, 0, 4, 4}, TRect{2, 2, 9, 9}));
  EXPECT_EQ(d->GetClipRect(), (TRect{2, 2, 4, 4}));
  d->ResetClip();
  EXPECT_EQ(d->GetClipRect(), saved);
  EXPECT_EQ(d->GetBoundsRect(), (TRect{0, 0, 10, 10}));
  // Trimming a copy to a destination's clip.
  auto dst = Sized(8, 8, 32);
  dst->SetClipRect(TRect{1, 1, 6, 6});
  int x = -2, y = 3;
  TRect src{0, 0, 5, 5};
  // Moving x from -2 to the clip edge 1 cuts 3 source columns. The bottom 3 + 5 = 8 passes the
  // clip edge 6, so 2 rows go from the end.
  EXPECT_TRUE(d->ClipDestRect(dst.get(), x, y, src));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 3);
  EXPECT_EQ(src, (TRect{3, 0, 5, 3}));
  x = 7;
  y = 1;
  src = TRect{0, 0, 5, 5};
  EXPECT_FALSE(d->ClipDestRect(dst.get(), x, y, src));
}

TEST(DIBOrigin, MoveOriginKeepsTheClipOnTheSamePixels) {
  auto d = Sized(20, 20, 32);
  d->SetClipRect(TRect{3, 4, 15, 16});
  d->MoveOrigin(10, 5, 0);
  // Coordinates are relative to the origin, so moving it by (10, 5) subtracts that from the clip:
  // 3 - 10 = -7 and 4 - 5 = -1.
  EXPECT_EQ(d->GetClipRect(), (TRect{-7, -1, 5, 11}));
  // Logical (0, 0) is now bitmap pixel (10, 5), which is where the value is found once the origin
  // has moved back.
  d->FillRect(TRect{0, 0, 1, 1}, 0xFEDCBA, 256);
  d->MoveOrigin(-10, -5, 0);
  EXPECT_EQ(d->ReadPixel(10, 5), 0xFEDCBAu);
  EXPECT_EQ(d->GetClipRect(), (TRect{3, 4, 15, 16}));
  d->MoveOrigin(4, 4, 0);
  d->ResetClip();
  // The full clip is expressed from the moved origin, so it begins at -4 and not at 0.
  EXPECT_EQ(d->GetClipRect(), (TRect{-4, -4, 16, 16}));
  d->SetPatternOrigin(3, 2);
  EXPECT_EQ(d->PatternOriginX, 3);
  d->ResetPatternOrigin();
  EXPECT_EQ(d->PatternOriginY, 0);
}

TEST(DIBChannels, ModeIndependentUnpremultiplyAndNegativeFactors) {
  // Unpremultiplying writes the pixel itself, whatever the blend mode.
  auto d = Sized(1, 1, 32);
  d->PutPixel(0, 0, 0x80402010);
  // In adding mode a write that went through blending would add to the old bytes instead of
  // replacing them.
  d->SetBlendMode(1);
  d->UnpremultiplyRect(TRect{0, 0, 1, 1});
  EXPECT_EQ(d->ReadPixel(0, 0), 0x807F3F1Fu);
  // A negative factor gives black, not wrapped bytes.
  auto e = Sized(1, 1, 24);
  e->PutPixel(0, 0, 0x808080);
  e->MultiplyRect(TRect{0, 0, 1, 1}, -1.0f);
  EXPECT_EQ(e->ReadPixel(0, 0), 0u);
  auto f = Sized(1, 1, 32);
  f->PutPixel(0, 0, 0x80808080);
  f->MultiplyRect(TRect{0, 0, 1, 1}, -1.0f);
  // The alpha byte is multiplied as well, so the whole 32-bit pixel becomes 0.
  EXPECT_EQ(f->ReadPixel(0, 0), 0u);
}
