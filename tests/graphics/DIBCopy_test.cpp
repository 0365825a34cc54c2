// Copies and blends between surfaces: the depth table, trimming to both
// bitmaps and the clip, bordered copies, opacity and alpha blending, and
// two-source composition against Porter-Duff.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/DIBmp.h"
#include "graphics/support/VecmathBinding.h"
#include "graphics/support/VectorSupport.h"
#include "vcl/Graphics.h"

namespace {

// Exercises copying and blending by painting a source, making one call into a fresh destination
// and working out what each destination pixel should hold from the source position that maps to
// it. Sized allocates the surfaces, Paint fills the source, ColourOf reads pixels of different
// depths as comparable colours, and Bits takes the whole image for exact comparison. Paint ORs
// into the bytes at the low depths, so it needs a surface that is still zero. Tests that hold a
// TVecmathBinding keep it in scope until their last drawing call.
std::unique_ptr<TDIB> Sized(int w, int h, int bpp) { return std::unique_ptr<TDIB>(TDIB::CreateSized(w, h, bpp, true)); }

// A picture whose colours differ from pixel to pixel, at any depth.
void Paint(TDIB& d) {
  // The value steps by 37 per column and 91 per row, modulo 256, so a copy shifted by one pixel
  // shows up. Pixel (1, 1) gets 37 + 91 + 5 = 133.
  for (Integer y = 0; y < d.Height; ++y)
    for (Integer x = 0; x < d.Width; ++x) {
      uint8_t* row = static_cast<uint8_t*>(d.Image->Bits) + (intptr_t)y * d.Stride;
      const uint8_t v = (uint8_t)(x * 37 + y * 91 + 5);
      switch (d.BitCount) {
        // The leftmost pixel is the highest bit of its byte. Neighbours share a byte, so the bit
        // is ORed in and earlier pixels survive.
        case 1: row[x >> 3] |= (uint8_t)(((x + y) & 1) << (7 - (x & 7))); break;
        // Even columns take the high nibble, odd ones the low nibble.
        case 4: row[x >> 1] |= (uint8_t)((x & 1) ? (v & 15) : ((v & 15) << 4)); break;
        case 8: row[x] = v; break;
        case 16: row[2 * x] = v, row[2 * x + 1] = (uint8_t)(v >> 1); break;
        default:
          for (int c = 0; c < d.BitCount / 8; ++c) row[x * d.BitCount / 8 + c] = (uint8_t)(v + 60 * c);
      }
    }
  // The table is built for 8 bits at 1 and 4 bpp too; those depths index only its first 2 or 16
  // entries.
  if (d.BitCount <= 8) {
    RGBQUAD t[256];
    MakeDefaultColorTable(8, t);
    d.SetColorTable(t);
  }
}

// The colour of a pixel; 16-bit pixels unpacked by their layout.
TColor ColourOf(TDIB& d, Integer x, Integer y) {
  // GetPixelColor gives the raw bytes of a 16-bit pixel, which could not be compared with the
  // colour after conversion to 24 or 32 bits.
  if (d.BitCount != 16) return d.GetPixelColor(x, y);
  const uint8_t* p = d.GetPixelAddress(x, y);
  Byte r, g, b;
  UnpackDIBPixel(d.Image->PixelFormat, (uint32_t)(p[0] | (p[1] << 8)), r, g, b);
  return (TColor)(r | (g << 8) | (b << 16));
}

// ImageSize covers row padding as well, so equality of two results also means equal padding.
std::vector<uint8_t> Bits(TDIB& d) {
  const auto* p = static_cast<const uint8_t*>(d.Image->Bits);
  return std::vector<uint8_t>(p, p + d.Image->ImageSize);
}

}  // namespace

TEST(DIBCopy, DepthTableWithAndWithoutTheLibrary) {
  struct Case {
    int dst, src;
  };
  const Case cases[] = {{32, 32}, {32, 24}, {24, 32}, {24, 24}, {16, 16}, {8, 8},
                        {32, 8}, {24, 4}, {32, 1}, {24, 16}};
  for (bool bound : {false, true}) {
    // The optional lets one loop body run first with no binding and then with one that lives until
    // the end of the second pass.
    std::optional<TVecmathBinding> lib;
    if (bound) lib.emplace();
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.src << " into " << c.dst << (bound ? " bound" : ""));
      auto s = Sized(5, 3, c.src);
      Paint(*s);
      auto d = Sized(6, 4, c.dst);
      // An 8 into 8 copy is compared by colour, so both surfaces must look their indices up in the
      // same table.
      if (c.dst <= 8) d->SetColorTable(s->Image->ColorTable);
      // The 4 x 2 rectangle lands on columns 2 to 5 and rows 1 to 2. Destination x therefore comes
      // from source x - 2 + 1 = x - 1, and y from y - 1 + 1 = y.
      s->CopyRectTo(d.get(), 2, 1, TRect{1, 1, 5, 3});
      for (Integer y = 0; y < d->Height; ++y)
        for (Integer x = 0; x < d->Width; ++x) {
          const bool in = x >= 2 && y >= 1 && y < 3;
          if (in) {
            EXPECT_EQ(ColourOf(*d, x, y), ColourOf(*s, x - 1, y)) << x << "," << y;
          } else {
            // An indexed destination has no fixed background colour, so pixel (0, 0), which lies
            // outside the copied area, supplies it.
            EXPECT_EQ(ColourOf(*d, x, y), d->BitCount <= 8 ? d->GetPixelColor(0, 0) : 0) << x << "," << y;
          }
          // Alpha 255 exactly in the copied area of a 24-bpp source.
          if (c.dst == 32 && c.src != 32) {
            EXPECT_EQ(d->GetPixelAddress(x, y)[3], in ? 255 : 0);
          }
        }
    }
  }
}

TEST(DIBCopy, TrimsToBothBitmapsAndTheClip) {
  auto s = Sized(6, 4, 32);
  Paint(*s);
  struct Case {
    const char* name;
    Integer x, y;
    TRect src, clip;
  };
  // Trimming a source edge must move the destination by the same amount. In the third case source
  // column 0 belongs at 1 + 3 = 4 and row 0 at 1 + 2 = 3, not at (1, 1).
  const Case cases[] = {
      {"left of the destination", -5, 0, {0, 0, 6, 4}, {0, 0, 8, 6}},
      {"past the right and bottom", 5, 4, {0, 0, 6, 4}, {0, 0, 8, 6}},
      {"source rect leaves the source", 1, 1, {-3, -2, 9, 7}, {0, 0, 8, 6}},
      {"clip inside", 0, 0, {0, 0, 6, 4}, {2, 1, 4, 3}},
      {"clip beyond the bitmap", -2, -2, {0, 0, 6, 4}, {-10, -10, 20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vectest::TGuardedSurface g(8, 6);
    g.Dib().SetClipRect(c.clip);
    s->CopyRectTo(&g.Dib(), c.x, c.y, c.src);
    EXPECT_TRUE(g.MarginsIntact());
    // Every written pixel holds the source pixel its position maps to.
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        // This runs the mapping backwards, from destination to source. The bounds below then apply
        // the source rectangle, the 6 x 4 source and the clip independently of each other.
        const int sx = x - c.x + c.src.Left, sy = y - c.y + c.src.Top;
        const bool in = sx >= std::max(0, c.src.Left) && sx < std::min(6, c.src.Right) && sy >= std::max(0, c.src.Top) &&
                        sy < std::min(4, c.src.Bottom) && x >= c.clip.Left && x < c.clip.Right && y >= c.clip.Top &&
                        y < c.clip.Bottom;
        const uint32_t want = in ? *reinterpret_cast<const uint32_t*>(s->GetPixelAddress(sx, sy)) : 0;
        EXPECT_EQ(g.Pixel(x, y), want) << x << "," << y;
      }
  }
  // X = -5 with the clip from column 0: source columns from Left + 5 on.
  vectest::TGuardedSurface g(8, 6);
  auto wide = Sized(10, 1, 32);
  Paint(*wide);
  wide->CopyRectTo(&g.Dib(), -5, 0, TRect{0, 0, 10, 1});
  EXPECT_EQ(g.Pixel(0, 0), *reinterpret_cast<const uint32_t*>(wide->GetPixelAddress(5, 0)));
}

TEST(DIBCopy, BorderedCopies) {
  TVecmathBinding lib;
  auto s = Sized(4, 3, 32);
  Paint(*s);
  for (bool replicate : {true, false}) {
    SCOPED_TRACE(replicate ? "replicate" : "zero");
    auto d = Sized(10, 9, 32);
    // A non-zero background tells a border written as zeros from pixels that were never touched.
    d->FillRect(d->GetBoundsRect(), 0x11111111u, 256);
    s->CopyRectWithBorder(d.get(), 1, 1, TRect{1, 0, 3, 2}, TRect{3, 3, 3, 3}, replicate);
    // An area 6 wider and higher at (1, 1): the rect in the middle, its edge
    // pixels (or zeros) around.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // Clamping picks the nearest pixel of the 2 x 2 rectangle, and the + 1 is its left edge.
        // For x = 7, 4 clamps to 1 and gives source column 2.
        const int sx = std::clamp(x - 3, 0, 1) + 1, sy = std::clamp(y - 3, 0, 1);
        const bool inner = x >= 3 && x < 5 && y >= 3 && y < 5;
        const uint32_t want =
            inner || replicate ? *reinterpret_cast<const uint32_t*>(s->GetPixelAddress(sx, sy)) : 0;
        EXPECT_EQ(*reinterpret_cast<const uint32_t*>(d->GetPixelAddress(x + 1, y + 1)), want) << x << "," << y;
      }
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(d->GetPixelAddress(0, 0)), 0x11111111u);
    // The bordered area covers columns 1 to 8 and rows 1 to 8, so this pixel is just right of its
    // last one.
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(d->GetPixelAddress(9, 8)), 0x11111111u);
  }
  // Either area leaving its bitmap: nothing.
  auto d = Sized(8, 8, 32);
  const auto before = Bits(*d);
  // With its borders the area is 10 x 9, too large for the 8 x 8 destination at (3, 3).
  s->CopyRectWithBorder(d.get(), 3, 3, TRect{0, 0, 4, 3}, TRect{3, 3, 3, 3}, true);
  // Here the 6 x 5 area would fit, but the rectangle's right edge 6 passes the source width of 4.
  s->CopyRectWithBorder(d.get(), 0, 0, TRect{2, 0, 6, 3}, TRect{1, 1, 1, 1}, true);
  EXPECT_EQ(Bits(*d), before);
}

TEST(DIBCopy, OpacityAndAlphaBlending) {
  TVecmathBinding lib;
  auto s = Sized(2, 1, 32), d = Sized(2, 1, 32);
  s->FillRect(s->GetBoundsRect(), 0xFFC08040u, 256);
  d->FillRect(d->GetBoundsRect(), 0xFF204060u, 256);
  // Each opacity starts from a new copy of d, so results do not build up from call to call.
  auto blended = [&](Integer opacity) {
    auto t = Sized(2, 1, 32);
    d->CopyRectTo(t.get(), 0, 0, d->GetBoundsRect());
    s->BlendRectTo(t.get(), 0, 0, s->GetBoundsRect(), opacity);
    return Bits(*t);
  };
  // Opacities above 255 act as 255, which already gives the source's own byte.
  EXPECT_EQ(blended(300), blended(255));
  EXPECT_EQ(blended(0), Bits(*d));
  EXPECT_EQ(blended(255)[0], 0x40);
  // Premultiplied over at 256: a transparent source changes nothing, an
  // opaque one replaces.
  auto t = Sized(2, 1, 32);
  d->CopyRectTo(t.get(), 0, 0, d->GetBoundsRect());
  Sized(2, 1, 32)->AlphaBlendRectTo(t.get(), 0, 0, TRect{0, 0, 2, 1}, 256);
  EXPECT_EQ(Bits(*t), Bits(*d));
  s->AlphaBlendRectTo(t.get(), 0, 0, s->GetBoundsRect(), 256);
  EXPECT_EQ(Bits(*t), Bits(*s));
}

TEST(DIBCopy, AlphaComposeAgainstPorterDuff) {
  TVecmathBinding lib;
  const uint8_t c1 = 200, c2 = 90;
  // The expected weights come from the 180 and 100 passed to the call, not from the alpha bytes
  // stored in the pixels. Straight "over" gives 200 * 0.706 + 90 * 0.294 * 0.392, about 151.6;
  // premultiplied it is 200 + 90 * 0.294, about 226.5.
  const double a = 180 / 255.0, b = 100 / 255.0;
  // Colour weights (of the first and second source) of each operation, for
  // straight and for premultiplied colours.
  struct Op {
    const char* name;
    double straight1, straight2, premul1, premul2;
  };
  // The row index is passed as the operation code, so the order of this table matters.
  const Op ops[] = {
      {"over", a, (1 - a) * b, 1, 1 - a},     {"in", a * b, 0, b, 0},
      {"out", a * (1 - b), 0, 1 - b, 0},      {"atop", a * b, (1 - a) * b, b, 1 - a},
      {"xor", a * (1 - b), (1 - a) * b, 1 - b, 1 - a}, {"plus", a, b, 1, 1},
  };
  for (int type = 0; type < 6; ++type)
    for (bool flag : {true, false}) {
      SCOPED_TRACE(testing::Message() << ops[type].name << (flag ? "" : " premultiplied"));
      auto s1 = Sized(3, 3, 32), s2 = Sized(3, 3, 32), d = Sized(3, 3, 32);
      s1->FillRect(s1->GetBoundsRect(), c1 * 0x01010101u, 256);
      s2->FillRect(s2->GetBoundsRect(), c2 * 0x01010101u, 256);
      s1->PremultiplyAfterPNGLoad = flag;
      // The destination position moved by the clip moves Source2's too.
      d->SetClipRect(TRect{1, 0, 3, 3});
      // The 2 x 2 rectangle loses column 0 to the clip and leaves column 1, rows 0 and 1. That is
      // why (1, 1) is written while (0, 0) and (2, 2) stay 0.
      s1->AlphaComposeTo(s2.get(), 0, 0, d.get(), 0, 0, TRect{0, 0, 2, 2}, type, 180, 100);
      const Op& o = ops[type];
      const double want = flag ? c1 * o.straight1 + c2 * o.straight2 : c1 * o.premul1 + c2 * o.premul2;
      // Premultiplied "plus" reaches 200 + 90 = 290 and is held at 255. The tolerance of 1 allows
      // for integer rounding.
      EXPECT_NEAR(d->GetPixelAddress(1, 1)[0], std::min(255.0, want), 1.0);
      EXPECT_EQ(d->GetPixelAddress(0, 0)[0], 0);
      EXPECT_EQ(d->GetPixelAddress(2, 2)[0], 0);
    }
  // Source2 smaller than the rectangle: trimmed to it.
  auto s1 = Sized(4, 4, 32), s2 = Sized(2, 2, 32), d = Sized(4, 4, 32);
  s1->FillRect(s1->GetBoundsRect(), 0xFFFFFFFFu, 256);
  // Starting at (1, 1) in a 2 x 2 second source leaves a single pixel to compose.
  s1->AlphaComposeTo(s2.get(), 1, 1, d.get(), 0, 0, TRect{0, 0, 4, 4}, 5, 255, 255);
  EXPECT_EQ(d->GetPixelAddress(0, 0)[0], 255);
  EXPECT_EQ(d->GetPixelAddress(1, 1)[0], 0);
}

TEST(DIBCopy, CreateCopyOfEveryDepth) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bpp);
    auto s = Sized(7, 3, bpp);
    Paint(*s);
    std::unique_ptr<TDIB> c(TDIB::CreateCopy(s.get(), true));
    // The copy must own a separate image, or the equality checks below would compare a buffer with
    // itself.
    EXPECT_NE(c->Image, s->Image);
    EXPECT_EQ(Bits(*c), Bits(*s));
    // Bits does not include the colour table; reading a colour at the indexed depths does.
    EXPECT_EQ(c->GetPixelColor(6, 2), s->GetPixelColor(6, 2));
  }
}

TEST(DIBCopy, DrawsOntoDeviceContexts) {
  // Onto another surface's canvas DC, at 1:1 from the rectangle's corner.
  auto s = Sized(4, 2, 32);
  Paint(*s);
  auto d = Sized(4, 2, 32);
  s->CopyRectToDC(d->GetCanvas()->GetHandle(), 1, 0, TRect{0, 0, 2, 2});
  EXPECT_EQ(d->GetPixelColor(1, 1), s->GetPixelColor(0, 1));
  EXPECT_EQ(d->GetPixelColor(0, 0), 0);
  TDIB empty;
  empty.CopyRectToDC(d->GetCanvas()->GetHandle(), 0, 0, TRect{0, 0, 4, 2});
  // Drawing an empty surface leaves the earlier copy in place: (2, 1) still holds source pixel (1,
  // 1).
  EXPECT_EQ(d->GetPixelColor(2, 1), s->GetPixelColor(1, 1));
}
