// Canvas growth and trimming, resampling, resolution changes of surfaces and
// glyph strips, warps and box filters, and their bounds.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/DIBmp.h"
#include "graphics/support/VecmathBinding.h"
#include "graphics/support/VectorSupport.h"

namespace {

// Checks the operations that change a surface's size or resample its pixels, by running each on a
// small surface and reading the result back. Sized makes the surface, Px reads one 32-bit pixel,
// and Bits snapshots the image so that a refused call can be shown to have changed nothing. The
// tests that resample, blur or warp hold a TVecmathBinding from their first line on, before any
// such call. Where a target rectangle reaches beyond its surface, a guarded surface tells whether
// the margins around the pixels were written.
std::unique_ptr<TDIB> Sized(int w, int h, int bpp) { return std::unique_ptr<TDIB>(TDIB::CreateSized(w, h, bpp, true)); }
// Reads four bytes at the pixel, so the surface must be 32 bpp; at 24 bpp the value would run into
// the next pixel. Tests on other depths compare Bits instead.
uint32_t Px(TDIB& d, int x, int y) { return *reinterpret_cast<const uint32_t*>(d.GetPixelAddress(x, y)); }
// Returns a copy, since the operation under test writes to the same buffer and a pointer would
// show the changed bytes on both sides of the comparison.
std::vector<uint8_t> Bits(TDIB& d) {
  const auto* p = static_cast<const uint8_t*>(d.Image->Bits);
  return std::vector<uint8_t>(p, p + d.Image->ImageSize);
}

}  // namespace

TEST(DIBResize, GrowAndTrimTheCanvas) {
  auto d = Sized(10, 10, 32);
  d->FillRect(d->GetBoundsRect(), 0xFF112233u, 256);
  // Margins run left, top, right, bottom: 10 + 2 + 2 = 14 both ways, and the old pixels (0, 0) and
  // (9, 9) move to (2, 2) and (11, 11). Mode 0 paints the margin in the given colour.
  d->GrowCanvas(TRect{2, 2, 2, 2}, 0, 0xFFAABBCCu);
  ASSERT_EQ(d->Width, 14);
  ASSERT_EQ(d->Height, 14);
  EXPECT_EQ(Px(*d, 1, 7), 0xFFAABBCCu);
  EXPECT_EQ(Px(*d, 12, 13), 0xFFAABBCCu);
  EXPECT_EQ(Px(*d, 2, 2), 0xFF112233u);
  EXPECT_EQ(Px(*d, 11, 11), 0xFF112233u);
  // Cropping the two leftmost columns.
  auto c = Sized(4, 1, 32);
  // Each pixel holds its column plus one, so a value names the column it came from.
  for (int x = 0; x < 4; ++x) *reinterpret_cast<uint32_t*>(c->GetPixelAddress(x, 0)) = (uint32_t)x + 1;
  // A negative margin removes columns: 4 - 2 = 2 remain, and old column 2, holding 3, becomes
  // column 0.
  c->GrowCanvas(TRect{-2, 0, 0, 0}, 0, 0);
  ASSERT_EQ(c->Width, 2);
  EXPECT_EQ(Px(*c, 0, 0), 3u);
  // Replicated margins.
  auto r = Sized(2, 1, 32);
  *reinterpret_cast<uint32_t*>(r->GetPixelAddress(0, 0)) = 7;
  *reinterpret_cast<uint32_t*>(r->GetPixelAddress(1, 0)) = 9;
  // Mode 1 repeats the nearest inner pixel and ignores the colour. The 2 x 1 picture grows to 1 +
  // 2 + 2 = 5 columns and 2 rows, reading 7 7 9 9 9.
  r->GrowCanvas(TRect{1, 1, 2, 0}, 1, 0);
  ASSERT_EQ(r->Width, 5);
  EXPECT_EQ(Px(*r, 0, 0), 7u);
  EXPECT_EQ(Px(*r, 4, 1), 9u);
  // Mode 1 needs 32 bpp and an inner pixel.
  auto t = Sized(3, 3, 24);
  const auto before = Bits(*t);
  t->FillMargins(TRect{1, 1, 1, 1}, 1, 0);
  EXPECT_EQ(Bits(*t), before);
  auto u = Sized(3, 3, 32);
  *reinterpret_cast<uint32_t*>(u->GetPixelAddress(1, 1)) = 5;
  // Margins of 2 and 1 use up all three columns, so there is no inner pixel to repeat and the 5
  // must not spread to column 0.
  u->FillMargins(TRect{2, 0, 1, 0}, 1, 0);
  EXPECT_EQ(Px(*u, 0, 1), 0u);
}

TEST(DIBResize, TrimTransparentEdges) {
  auto d = Sized(12, 10, 32);
  *reinterpret_cast<uint32_t*>(d->GetPixelAddress(5, 7)) = 0x80402010u;
  // One pixel is not transparent, so the crop leaves 1 x 1. TrimLeft and TrimTop keep how far the
  // origin moved, which a caller needs to draw the picture where it was.
  d->TrimTransparentEdges();
  EXPECT_EQ(d->Width, 1);
  EXPECT_EQ(d->Height, 1);
  EXPECT_EQ(d->TrimLeft, 5);
  EXPECT_EQ(d->TrimTop, 7);
  EXPECT_EQ(Px(*d, 0, 0), 0x80402010u);
  auto e = Sized(4, 4, 24);
  // A 24 bpp pixel has no alpha byte to judge by, so size and offsets stay.
  e->TrimTransparentEdges();
  EXPECT_EQ(e->Width, 4);
  EXPECT_EQ(e->TrimLeft, 0);
}

TEST(DIBResize, ResamplingMapsAndTrims) {
  TVecmathBinding lib;
  auto s = Sized(2, 1, 32);
  *reinterpret_cast<uint32_t*>(s->GetPixelAddress(0, 0)) = 0x11111111u;
  *reinterpret_cast<uint32_t*>(s->GetPixelAddress(1, 0)) = 0x22222222u;
  {
    // Nearest, factor 2, shifted one pixel right inside the destination.
    vectest::TGuardedSurface g(6, 2);
    // Destination column x reads source (x - 1) / 2: columns 1 and 2 show the first pixel, 3 and 4
    // the second, while 0 and 5 map outside the source and stay untouched.
    s->ResizeRectTo(&g.Dib(), TRect{0, 0, 2, 1}, 1, 2, 2, 1, 0, TRect{0, 0, 6, 2});
    EXPECT_EQ(g.Pixel(0, 0), 0u);
    EXPECT_EQ(g.Pixel(1, 0), 0x11111111u);
    EXPECT_EQ(g.Pixel(2, 1), 0x11111111u);
    EXPECT_EQ(g.Pixel(3, 0), 0x22222222u);
    EXPECT_EQ(g.Pixel(5, 0), 0u);
    EXPECT_TRUE(g.MarginsIntact());
  }
  {
    // A destination rectangle beyond the destination is trimmed to it.
    vectest::TGuardedSurface g(3, 2);
    // The mapping stays that of the whole rectangle: from -4 on.
    s->ResizeRectTo(&g.Dib(), TRect{0, 0, 2, 1}, 1, 4, 4, 0, 0, TRect{-4, 0, 20, 20});
    // At factor 4 from -4, the first source pixel covers columns -4 to -1 and the second 0 to 3,
    // so the visible part shows the second alone. Restarting the mapping at the trimmed edge would
    // show the first.
    EXPECT_TRUE(g.MarginsIntact());
    EXPECT_EQ(g.Pixel(0, 0), 0x22222222u);
    EXPECT_EQ(g.Pixel(2, 1), 0x22222222u);
  }
  // Border bits: a solid picture stays solid at its edges with replicated
  // borders and fades with zero borders.
  auto solid = Sized(4, 4, 32);
  solid->FillRect(solid->GetBoundsRect(), 0xC0C0C0C0u, 256);
  for (Integer bits : {0x20000, 0x10000}) {
    auto d = Sized(8, 8, 32);
    solid->ResizeRectTo(d.get(), solid->GetBoundsRect(), 16 | bits, 2, 2, 0, 0, d->GetBoundsRect());
    const int edge = d->GetPixelAddress(0, 0)[0], middle = d->GetPixelAddress(4, 4)[0];
    if (bits == 0x20000) {
      EXPECT_NEAR(edge, 0xC0, 1);
      EXPECT_NEAR(middle, 0xC0, 1);
    } else {
      // Zero borders mix transparent black into the outermost pixels, so the edge must be at least
      // 17 levels below the middle.
      EXPECT_LT(edge + 16, middle);
    }
  }
}

TEST(DIBResize, ResolutionChanges) {
  TVecmathBinding lib;
  auto d = Sized(10, 6, 32);
  // A target of 72 lies below the surface's 96 and changes neither size nor DPI; 192 / 96 = 2 then
  // doubles both sides.
  d->SetDPI(72, 0);
  EXPECT_EQ(d->Width, 10);
  EXPECT_EQ(d->DPI, 96);
  d->SetDPI(192, 0);
  EXPECT_EQ(d->Width, 20);
  EXPECT_EQ(d->Height, 12);
  EXPECT_EQ(d->DPI, 192);
  // Indexed surfaces go to 24 bpp first.
  auto i = Sized(4, 4, 8);
  // Palette indices cannot be interpolated, as a value between two indices may name an unrelated
  // colour.
  i->ScaleImage(0, 2);
  EXPECT_EQ(i->BitCount, 24);
  EXPECT_EQ(i->Width, 8);
}

TEST(DIBResize, GlyphStripsScaleGlyphByGlyph) {
  TVecmathBinding lib;
  const uint32_t colours[4] = {0xFF2040A0u, 0xFFE0C010u, 0xFF10F010u, 0xFF000000u};
  // A positive ILCount is the number of glyphs, a negative one their width: 4 and -16 both cut the
  // 64 pixels into four glyphs of 16.
  for (Integer il : {4, -16}) {
    SCOPED_TRACE(il);
    TDIBmp strip(64, 8, 32, true);
    strip.ILCount = il;
    for (int g = 0; g < 4; ++g) strip.FillRect(TRect{g * 16, 0, g * 16 + 16, 8}, colours[g], 256);
    strip.ScaleImage(0, 1.5);
    EXPECT_EQ(strip.Width, 96);
    EXPECT_EQ(strip.Height, 12);
    EXPECT_EQ(strip.GetGlyphCount(), 4);
    // A count survives scaling, but a width has to scale with the picture: 16 x 1.5 = 24. Left at
    // -16, the 96 pixels would read as six glyphs.
    EXPECT_EQ(strip.ILCount, il > 0 ? 4 : -24);
    // No glyph bleeds across its seams.
    for (int g = 0; g < 4; ++g)
      for (int x : {g * 24, g * 24 + 23})
        for (int c = 0; c < 3; ++c)
          EXPECT_NEAR(strip.GetPixelAddress(x, 6)[c], (colours[g] >> (8 * c)) & 0xFF, 2) << "glyph " << g << " x " << x;
  }
}

TEST(DIBResize, BoxFiltersStayInBounds) {
  TVecmathBinding lib;
  auto d = Sized(6, 6, 32);
  *reinterpret_cast<uint32_t*>(d->GetPixelAddress(3, 3)) = 0x90909090u;
  const auto before = Bits(*d);
  struct Case {
    const char* name;
    TRect rect;
    TPoint mask, anchor;
  };
  // Each row breaks a precondition: the mask fits the surface and the rectangle, the rectangle
  // lies inside the surface, and the anchor runs from 0 to mask size - 1. A refused call leaves
  // the pixels as they were.
  const Case refused[] = {
      {"mask larger than the surface", {0, 0, 6, 6}, {7, 7}, {0, 0}},
      {"rect outside", {-2, 0, 4, 6}, {3, 3}, {1, 1}},
      {"rect past the right", {2, 0, 9, 6}, {3, 3}, {1, 1}},
      {"rect smaller than the mask", {0, 0, 2, 6}, {3, 3}, {1, 1}},
      {"anchor outside the mask", {0, 0, 6, 6}, {3, 3}, {3, 0}},
      {"negative anchor", {0, 0, 6, 6}, {3, 3}, {-1, 0}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    d->BoxBlur(c.rect, c.mask, c.anchor);
    EXPECT_EQ(Bits(*d), before);
  }
  d->BoxBlur(TRect{0, 0, 6, 6}, TPoint{3, 3}, TPoint{1, 1});
  // The lone 0x90 is shared by a 3 x 3 box: 144 / 9 = 16 = 0x10 for the pixels from 2 to 4 both
  // ways. The box around (0, 0) does not reach it.
  EXPECT_EQ(d->GetPixelAddress(3, 3)[0], 0x10);
  EXPECT_EQ(d->GetPixelAddress(2, 2)[0], 0x10);
  EXPECT_EQ(d->GetPixelAddress(0, 0)[0], 0);
  // Into a destination partly outside it: trimmed, and no border pixel is
  // read outside the source.
  auto s = Sized(4, 4, 32);
  s->FillRect(s->GetBoundsRect(), 0x90909090u, 256);
  vectest::TGuardedSurface g(4, 4);
  // Placed at (-1, 2), the 4 x 4 source covers columns 0 to 2 and rows 2 to 3 of the target, so
  // (3, 1) stays 0.
  s->BoxBlurTo(&g.Dib(), -1, 2, TPoint{3, 3}, s->GetBoundsRect(), ippBorderRepl | ippBorderInMem);
  EXPECT_TRUE(g.MarginsIntact());
  EXPECT_EQ(g.Pixel(0, 2), 0x90909090u);
  EXPECT_EQ(g.Pixel(3, 1), 0u);
  auto low = Sized(4, 4, 24);
  // The call above left (0, 0) at zero, so a zero here shows that the 24 bpp source was refused.
  low->BoxBlurTo(&g.Dib(), 0, 0, TPoint{3, 3}, low->GetBoundsRect(), ippBorderRepl);
  EXPECT_EQ(g.Pixel(0, 0), 0u);
}

TEST(DIBResize, WarpsNeed32BitsAndTrim) {
  TVecmathBinding lib;
  auto s = Sized(4, 4, 32);
  s->FillRect(s->GetBoundsRect(), 0xFF808080u, 256);
  const double q[4][2] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
  const double big[4][2] = {{-10, -10}, {30, -10}, {30, 30}, {-10, 30}};
  vectest::TGuardedSurface g(5, 5);
  // The source corners 0 to 3 are stretched over -10 to 30, so the whole 5 x 5 target lies inside
  // the picture and takes its solid colour, while the target rectangle has to be trimmed.
  s->WarpAffineQuadTo(&g.Dib(), s->GetBoundsRect(), TRect{-5, -5, 50, 50}, q, big, 1);
  EXPECT_TRUE(g.MarginsIntact());
  EXPECT_EQ(g.Pixel(2, 2), 0xFF808080u);
  s->WarpPerspectiveQuadTo(&g.Dib(), s->GetBoundsRect(), TRect{-5, -5, 50, 50}, q, big, 1);
  EXPECT_TRUE(g.MarginsIntact());
  auto d24 = Sized(5, 5, 24);
  const auto before = Bits(*d24);
  // Even a mapping of the quad onto itself is refused when the destination is 24 bpp.
  s->WarpAffineQuadTo(d24.get(), s->GetBoundsRect(), d24->GetBoundsRect(), q, q, 1);
  EXPECT_EQ(Bits(*d24), before);
}
