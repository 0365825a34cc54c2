// The raster surface: formats, stride, sharing and copy on write, size and
// depth, colour tables and palettes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/DIBmp.h"

namespace {
// Takes ownership of the raw pointer CreateSized returns, so the surface is freed even when an
// ASSERT leaves the test early.
std::unique_ptr<TDIB> Sized(int w, int h, int bpp, bool mem = true) {
  return std::unique_ptr<TDIB>(TDIB::CreateSized(w, h, bpp, mem));
}
}  // namespace

TEST(DIBFormat, PixelFormatRecordFromBitCounts) {
  const TDIBPixelFormat f = MakeDIBPixelFormat(5, 6, 5);
  // After the three masks and the widths 5, 6, 5 come the shifts that line an 8-bit channel up
  // with its mask, then the low bits each channel loses. Red's top bit goes from 7 to 15, a left
  // shift of 8; green's from 7 to 10, a left shift of 3; blue's from 7 down to 4, a right shift of
  // 3. The losses 3, 2, 3 are 8 minus each width.
  const TDIBPixelFormat expect{0xF800, 0x07E0, 0x001F, 5, 6, 5, 8, 3, 3, 3, 2, 3};
  EXPECT_EQ(f, expect);
  const TDIBPixelFormat g = MakeDIBPixelFormat(8, 8, 8);
  const TDIBPixelFormat e888{0xFF0000, 0xFF00, 0xFF, 8, 8, 8, 16, 8, 0, 0, 0, 0};
  EXPECT_EQ(g, e888);
  EXPECT_EQ(DIBPixelFormatFromMasks(0x7C00, 0x03E0, 0x001F), MakeDIBPixelFormat(5, 5, 5));
  EXPECT_EQ(DIBPixelFormatFromMasks(0xF800, 0x07E0, 0x001F), f);
  EXPECT_EQ(DIBPixelFormatFromMasks(0xFF0000, 0xFF00, 0xFF), g);
}

TEST(DIBFormat, PackUnpackRoundTripForEveryLayout) {
  Byte r, g, b;
  UnpackDIBPixel(DIBFormat555, 0x7FFF, r, g, b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 255);
  EXPECT_EQ(PackDIBPixel(DIBFormat555, 0xFF, 0, 0), 0x7C00u);
  EXPECT_EQ(PackDIBPixel(MakeDIBPixelFormat(5, 6, 5), 0, 0xFF, 0), 0x07E0u);
  EXPECT_EQ(PackDIBPixel(DIBFormat888, 0x12, 0x34, 0x56), 0x123456u);
  struct L { int r, g, b; };
  for (const L l : {L{5, 5, 5}, L{5, 6, 5}, L{4, 4, 4}, L{8, 8, 8}, L{6, 5, 5}}) {
    const TDIBPixelFormat f = MakeDIBPixelFormat(l.r, l.g, l.b);
    for (int v = 0; v < 256; ++v) {
      // Every channel value keeps its top bits, the fill repeats them below.
      const uint32_t p = PackDIBPixel(f, (Byte)v, (Byte)(255 - v), (Byte)(v ^ 0x5A));
      UnpackDIBPixel(f, p, r, g, b);
      auto keep = [](int x, int bits) {
        // Drops the low bits the channel cannot hold, then refills them with a copy of the top
        // ones. For 0x80 in 5 bits the kept part is 0x80 and 0x80 >> 5 adds 4, giving 0x84. One
        // copy is enough because no layout here has a channel narrower than 4 bits.
        int t = x & ~((1 << (8 - bits)) - 1);
        return bits < 8 ? (t | (t >> bits)) & 0xFF : t;
      };
      ASSERT_EQ(r, keep(v, l.r)) << l.r << l.g << l.b << " v " << v;
      ASSERT_EQ(g, keep(255 - v, l.g));
      ASSERT_EQ(b, keep(v ^ 0x5A, l.b));
      // Re-packing the unpacked value gives the same pixel.
      ASSERT_EQ(PackDIBPixel(f, r, g, b), p);
    }
  }
}

TEST(DIBFormat, StrideRule) {
  // Rows are rounded up to whole 4-byte units: 3 pixels of 24 bits are 9 bytes, so 12. Below, 33
  // single bits need 5 bytes and become 8, and 5 pixels of 16 bits need 10 and become 12.
  EXPECT_EQ(DIBStrideOf(3, 24), 12);
  EXPECT_EQ(DIBStrideOf(1, 1), 4);
  EXPECT_EQ(DIBStrideOf(33, 1), 8);
  EXPECT_EQ(DIBStrideOf(9, 4), 8);
  EXPECT_EQ(DIBStrideOf(5, 16), 12);
  auto d = Sized(3, 2, 24);
  EXPECT_EQ(d->Stride, 12);
  EXPECT_EQ(d->GetImageSize(), 24);
}

TEST(DIBSurface, NewSurfaceIsEmpty) {
  TDIB d;
  EXPECT_EQ(d.Width, 0);
  EXPECT_EQ(d.Height, 0);
  EXPECT_TRUE(d.GetEmpty());
  EXPECT_EQ(d.DPI, 96);
  EXPECT_TRUE(d.PremultiplyAfterPNGLoad);
  // An empty surface refers to the common empty image, not to null.
  EXPECT_EQ(d.Image, DIBEmptyImage());
  // Drawing on an empty surface does nothing.
  d.FillRect(TRect{0, 0, 10, 10}, 0xFFFFFF, 256);
  d.PutPixel(0, 0, 1);
  EXPECT_EQ(d.ReadPixel(0, 0), 0u);
}

TEST(DIBSurface, CreateSizedHoldsSidesToOneAndZeroFills) {
  // Zero and negative sides are both raised to 1 and do not throw, so the result is a real 1 x 1
  // surface.
  auto d = Sized(0, -5, 32);
  EXPECT_EQ(d->Width, 1);
  EXPECT_EQ(d->Height, 1);
  EXPECT_EQ(d->BitCount, 32);
  EXPECT_TRUE(d->PaletteModified);
  auto e = Sized(64, 64, 32);
  const uint8_t* p = static_cast<const uint8_t*>(e->GetPixels());
  for (int i = 0; i < e->GetImageSize(); ++i) ASSERT_EQ(p[i], 0) << i;
  const BITMAPINFOHEADER& h = e->BitmapInfo->bmiHeader;
  EXPECT_EQ(h.biSize, 40u);
  // A negative height in a Windows bitmap header means that the first row in memory is the top
  // row.
  EXPECT_EQ(h.biHeight, -64);
  EXPECT_EQ(h.biBitCount, 32);
  EXPECT_EQ(h.biCompression, (DWORD)BI_RGB);
  EXPECT_EQ(h.biSizeImage, 64u * 64 * 4);
}

TEST(DIBSurface, HeaderBlockLayoutPerDepth) {
  struct C { int bpp, size, offset, compression; };
  // The size is the 40-byte header plus 4 bytes per table colour: 40 + 2 * 4 = 48, 40 + 16 * 4 =
  // 104, 40 + 256 * 4 = 1064. At 16 bits three 4-byte channel masks follow the header instead, so
  // the offset moves to 52 and the compression is 3, BI_BITFIELDS.
  for (const C c : {C{1, 48, 40, 0}, C{4, 104, 40, 0}, C{8, 1064, 40, 0}, C{16, 52, 52, 3}, C{24, 40, 40, 0}}) {
    auto d = Sized(5, 3, c.bpp);
    EXPECT_EQ(d->Image->BitmapInfoSize, c.size) << c.bpp;
    EXPECT_EQ(d->Image->ColorTableOffset, c.offset) << c.bpp;
    EXPECT_EQ((int)d->BitmapInfo->bmiHeader.biCompression, c.compression) << c.bpp;
    EXPECT_EQ(d->GetColorCount(), c.bpp <= 8 ? 1 << c.bpp : 0);
  }
  auto d16 = Sized(2, 2, 16);
  const uint32_t* masks = reinterpret_cast<const uint32_t*>(reinterpret_cast<uint8_t*>(d16->BitmapInfo) + 40);
  EXPECT_EQ(masks[0], 0x7C00u);
  EXPECT_EQ(masks[1], 0x03E0u);
  EXPECT_EQ(masks[2], 0x001Fu);
}

TEST(DIBSurface, HugeSizesFailCleanly) {
  EXPECT_THROW(Sized(100000, 100000, 32), EOutOfResources);
  // The row size alone, 0x7FFFFFFF * 4 bytes, does not fit in 32 bits, so a size check on a
  // wrapped product could let this through.
  EXPECT_THROW(Sized(0x7FFFFFFF, 2, 32), EOutOfResources);
  TDIB d;
  // The failed call must leave the surface in its earlier state, here empty, not with new sides
  // and no pixels.
  EXPECT_THROW(d.SetDimensions(70000, 70000, 24), EOutOfResources);
  EXPECT_TRUE(d.GetEmpty());
  EXPECT_THROW(Sized(4, 4, 7), EOutOfResources);  // no such depth
}

TEST(DIBSurface, SetWidthOnEmptyGivesEightBitStrip) {
  TDIB d;
  // On an empty surface the missing values are filled in: height 1 and 8 bits per pixel.
  d.SetWidth(10);
  EXPECT_EQ(d.Width, 10);
  EXPECT_EQ(d.Height, 1);
  EXPECT_EQ(d.BitCount, 8);
  // A side of 0 set through the setter empties the surface, unlike CreateSized, which raises it to
  // 1.
  d.SetHeight(0);
  EXPECT_TRUE(d.GetEmpty());
  d.SetBitCount(24);
  EXPECT_EQ(d.Width, 1);
  EXPECT_EQ(d.BitCount, 24);
}

TEST(DIBSharing, AssignSharesAndWritingCopiesFirst) {
  auto a = Sized(4, 4, 32);
  a->FillRect(TRect{0, 0, 4, 4}, 0x11223344, 256);
  TDIB b;
  b.Assign(a.get());
  EXPECT_EQ(a->Image, b.Image);
  // Assign copies no pixels: both surfaces hold one image, and its count says how many do.
  EXPECT_EQ(a->Image->RefCount, 2);
  // Writing one surface leaves the other untouched, for every write path.
  b.FillRect(TRect{1, 1, 2, 2}, 0x00FF0000, 256);
  EXPECT_NE(a->Image, b.Image);
  EXPECT_EQ(a->ReadPixel(1, 1), 0x11223344u);
  EXPECT_EQ(b.ReadPixel(1, 1), 0x00FF0000u);
  TDIB c;
  c.Assign(a.get());
  // All four bytes are scaled, alpha included, and fractions are dropped: 0x11 is 17, halved 8.5,
  // stored as 8; 0x33 is 51, halved 25.5, stored as 25 (0x19).
  c.MultiplyRect(TRect{0, 0, 4, 4}, 0.5f);
  EXPECT_EQ(a->ReadPixel(0, 0), 0x11223344u);
  EXPECT_EQ(c.ReadPixel(0, 0), 0x08111922u);
  TDIB e;
  e.Assign(a.get());
  e.SetAlphaOpaque(TRect{0, 0, 4, 4});
  EXPECT_EQ(a->ReadPixel(3, 3), 0x11223344u);
  TDIB f;
  f.Assign(a.get());
  RGBQUAD table[256] = {};
  // The colour table belongs to the shared image block, so setting it has to detach the surface
  // just as writing pixels does.
  f.SetColorTable(table);
  EXPECT_NE(f.Image, a->Image);
  // b, c, e and f have each moved to an image of their own by now, which leaves a as the sole
  // holder.
  EXPECT_EQ(a->Image->RefCount, 1);
}

TEST(DIBSharing, PerPixelCallbacksCopyASharedImageFirst) {
  for (int bpp : {24, 32}) {
    for (Byte mode = 0; mode <= 3; ++mode) {
      for (bool blend : {false, true}) {
        SCOPED_TRACE(testing::Message() << bpp << " bpp, mode " << (int)mode << (blend ? ", blend" : ", put"));
        auto a = Sized(3, 3, bpp);
        a->FillRect(TRect{0, 0, 3, 3}, 0x00404040, 256);
        const uint32_t before = a->ReadPixel(1, 1);
        TDIB b;
        b.Assign(a.get());
        // The mode is chosen while the image is still shared, so the write below is the first
        // thing that can detach b. Each mode is tried with both put and blend, since a single path
        // that skipped the copy would change a as well.
        b.SetBlendMode(mode);
        if (blend)
          b.BlendPixel(1, 1, 0x00FFFFFF, 128);
        else
          b.PutPixel(1, 1, 0x00FFFFFF);
        EXPECT_NE(a->Image, b.Image);
        EXPECT_EQ(a->ReadPixel(1, 1), before);
        // Shows that the write really happened; without it a callback that did nothing could pass
        // the check on a.
        EXPECT_NE(b.ReadPixel(1, 1), before);
      }
    }
  }
}

TEST(DIBSharing, DestroyingASharerKeepsTheImage) {
  auto a = Sized(2, 2, 24);
  a->PutPixel(1, 1, 0x00ABCDEF);
  {
    TDIB b;
    b.Assign(a.get());
    // The count falls back to 1 when b leaves this scope, and the pixels must outlive b because a
    // still uses them.
    EXPECT_EQ(a->Image->RefCount, 2);
  }
  EXPECT_EQ(a->Image->RefCount, 1);
  EXPECT_EQ(a->ReadPixel(1, 1), 0x00ABCDEFu);
  a->Clear();
  EXPECT_TRUE(a->GetEmpty());
}

TEST(DIBSharing, CreateCopyCopiesPixelsAndTable) {
  auto a = Sized(3, 3, 8);
  RGBQUAD t[256];
  MakeDefaultColorTable(8, t);
  a->SetColorTable(t);
  *a->GetPixelAddress(2, 1) = 0xE0;
  std::unique_ptr<TDIB> b(TDIB::CreateCopy(a.get(), true));
  EXPECT_NE(b->Image, a->Image);
  EXPECT_EQ(*b->GetPixelAddress(2, 1), 0xE0);
  // TColor keeps red in its low byte, so the pure red of table entry 0xE0 reads as 0x0000FF.
  EXPECT_EQ(b->GetPixelColor(2, 1), 0x0000FF);
  // Without the pixel copy the new surface takes the size, but its pixels start at zero.
  std::unique_ptr<TDIB> c(TDIB::CreateCopy(a.get(), false));
  EXPECT_EQ(c->Width, 3);
  EXPECT_EQ(*c->GetPixelAddress(2, 1), 0);
}

TEST(DIBSharing, CreateCopyKeepsTheChannelLayoutAndCopiesForeignPixels) {
  // A 5-6-5 surface: its copy must read the same colours.
  TDIB a;
  // The layout is set before SetDimensions because the image takes it over when it is made, as the
  // next check confirms.
  a.PixelFormat = MakeDIBPixelFormat(5, 6, 5);
  a.SetDimensions(2, 1, 16);
  ASSERT_EQ(a.Image->PixelFormat, MakeDIBPixelFormat(5, 6, 5));
  a.GetPixelAddress(0, 0)[0] = 0xE0;  // green 63, which 5-5-5 would read as red and green
  a.GetPixelAddress(0, 0)[1] = 0x07;
  std::unique_ptr<TDIB> b(TDIB::CreateCopy(&a, true));
  EXPECT_EQ(b->Image->PixelFormat, a.Image->PixelFormat);
  b->ChangeBitDepth(24);
  EXPECT_EQ(b->GetPixelColor(0, 0), (TColor)0x00FF00);

  // External pixels, bottom-up: the copy holds the view's rows top-down.
  uint8_t buf[2 * 12] = {};
  buf[12] = 7;  // top row (the last in memory) starts at +12
  buf[0] = 9;
  // The pointer names the view's row 0 and the stride of -12 steps back through memory, so row 1
  // is at buf + 0.
  std::unique_ptr<TDIB> e(TDIB::CreateOnBits(buf + 12, 3, 2, -12, 24));
  std::unique_ptr<TDIB> f(TDIB::CreateCopy(e.get(), true));
  ASSERT_EQ(f->Height, 2);
  EXPECT_EQ(f->GetRowAddress(0)[0], 7);
  EXPECT_EQ(f->GetRowAddress(1)[0], 9);
}

TEST(DIBSurface, ExternalBitsWithNegativeStride) {
  // A bottom-up 24-bpp buffer passed by its last row.
  std::vector<uint8_t> buf(4 * 3 * 2 + 0, 0);  // 3 x 2, stride 12 (with padding)
  buf.resize(24);
  TDIB* d = TDIB::CreateOnBits(buf.data() + 12, 3, 2, -12, 24);
  EXPECT_TRUE(d->External);
  EXPECT_EQ(d->BytesPerPixel, 3);
  EXPECT_EQ(d->GetClipRect(), (TRect{0, 0, 3, 2}));
  d->FillRect(TRect{0, 0, 3, 1}, 0x00010203, 256);  // view row 0 = buffer's last row
  // A 24-bit pixel is stored blue, green, red, so 0x00010203 lands in memory as 3, 2, 1.
  EXPECT_EQ(buf[12], 3);
  EXPECT_EQ(buf[13], 2);
  EXPECT_EQ(buf[14], 1);
  EXPECT_EQ(buf[0], 0);
  // The same pixel as a TColor has its channels the other way round: red 1 is in the low byte and
  // blue 3 in the high one.
  EXPECT_EQ(d->GetPixelColor(0, 0), 0x030201);
  delete d;
}

TEST(DIBDepth, TwentyFourToThirtyTwoSetsAlpha) {
  auto d = Sized(2, 1, 24);
  d->PutPixel(0, 0, 0x123456);
  d->SetBitCount(32);
  EXPECT_EQ(d->BitCount, 32);
  EXPECT_EQ(d->ReadPixel(0, 0), 0xFF123456u);
  // The pixel that was never written gets full alpha too: 24-bit pixels carry none, so the
  // conversion makes them all opaque.
  EXPECT_EQ(d->ReadPixel(1, 0), 0xFF000000u);
}

TEST(DIBDepth, OneBitToEightKeepsIndicesAndTable) {
  auto d = Sized(10, 1, 1);
  RGBQUAD t[256] = {};
  t[0] = RGBQUAD{0, 0, 0, 0};
  // RGBQUAD lists blue first, so this is blue 0x10, green 0x20, red 0x30, which GetPixelColor
  // below returns as 0x102030.
  t[1] = RGBQUAD{0x10, 0x20, 0x30, 0};
  d->SetColorTable(t);
  *d->GetRowAddress(0) = 0xA0;  // pixels 0 and 2 set
  // The leftmost pixel is the highest bit. Pixel 9 is the second one in byte 1, hence bit 6, 0x40.
  d->GetRowAddress(0)[1] = 0x40;  // pixel 9
  d->SetBitCount(8);
  const uint8_t* row = d->GetRowAddress(0);
  EXPECT_EQ(std::vector<uint8_t>(row, row + 10), (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(d->GetPixelColor(9, 0), 0x102030);
  // 4 bpp: nibbles, high first.
  auto f = Sized(3, 1, 4);
  RGBQUAD t4[256] = {};
  t4[5] = RGBQUAD{1, 2, 3, 0};
  f->SetColorTable(t4);
  f->GetRowAddress(0)[0] = 0x5A;
  f->GetRowAddress(0)[1] = 0xC0;
  f->SetBitCount(8);
  EXPECT_EQ(f->GetRowAddress(0)[0], 5);
  EXPECT_EQ(f->GetRowAddress(0)[1], 10);
  EXPECT_EQ(f->GetRowAddress(0)[2], 12);
  EXPECT_EQ(f->GetPixelColor(0, 0), 0x010203);
}

TEST(DIBDepth, DownToEightBitsUsesTheRGB332Table) {
  auto d = Sized(3, 1, 24);
  d->PutPixel(0, 0, 0xFF0000);  // red (pixel order 0x00RRGGBB)
  d->PutPixel(1, 0, 0x0000FF);  // blue
  d->PutPixel(2, 0, 0x808080);
  d->SetBitCount(8);
  EXPECT_EQ(d->BitCount, 8);
  // An index is three bits of red, three of green and two of blue, so 0xE0 (111 000 00) is full
  // red and 0x03 full blue.
  EXPECT_EQ(d->ColorTable[0xE0].rgbRed, 255);
  EXPECT_EQ(d->ColorTable[0xE0].rgbGreen, 0);
  EXPECT_EQ(d->ColorTable[0xE0].rgbBlue, 0);
  EXPECT_EQ(d->ColorTable[0x03].rgbBlue, 255);
  EXPECT_EQ(d->ColorTable[0x03].rgbRed, 0);
  EXPECT_EQ(d->GetRowAddress(0)[0], 0xE0);
  EXPECT_EQ(d->GetRowAddress(0)[1], 0x03);
  // 0x80 is nearest to 3-bit level 4 (146) for red and green, 2-bit level 2 (170) for blue.
  EXPECT_EQ(d->GetRowAddress(0)[2], (4 << 5) | (4 << 2) | 2);
}

TEST(DIBDepth, SixteenBitSurfacesUseFiveFiveFive) {
  auto d = Sized(2, 1, 24);
  d->PutPixel(0, 0, 0xFF8000);
  d->SetBitCount(16);
  EXPECT_EQ(d->PixelFormat, DIBFormat555);
  const uint16_t v = (uint16_t)(d->GetRowAddress(0)[0] | (d->GetRowAddress(0)[1] << 8));
  // Red 0xFF becomes 31 and green 0x80 becomes 16: 31 << 10 is 0x7C00, 16 << 5 is 0x0200, together
  // 0x7E00.
  EXPECT_EQ(v, 0x7E00);
  d->SetBitCount(24);
  // Green 16 widens to 0x80 with its top bits repeated below as 0x04, so 0x80 comes back as 0x84.
  EXPECT_EQ(d->ReadPixel(0, 0), 0xFF8400u);  // 5-bit levels with their top bits repeated
}

TEST(DIBPalette, SharedByEqualTablesAndFreedWithTheLast) {
  // A 24-bit surface has no colour table and therefore no palette.
  EXPECT_EQ(Sized(2, 2, 24)->GetPalette(), nullptr);
  RGBQUAD t[256];
  MakeDefaultColorTable(8, t);
  auto a = Sized(2, 2, 8), b = Sized(4, 1, 8);
  a->SetColorTable(t);
  b->SetColorTable(t);
  HPALETTE pa = a->GetPalette(), pb = b->GetPalette();
  ASSERT_NE(pa, nullptr);
  EXPECT_EQ(pa, pb);
  PALETTEENTRY e[256];
  EXPECT_EQ(GetPaletteEntries(pa, 0, 256, e), 256u);
  EXPECT_EQ(e[0xE0].peRed, 255);
  a.reset();
  // b still uses the shared handle, so it must survive a; only the last user's end deletes it.
  EXPECT_TRUE(IsPaletteHandle(pa));
  b.reset();
  EXPECT_FALSE(IsPaletteHandle(pa));
  // A changed table gives a new palette on the next request.
  const int cached = PaletteManager()->Items->Count();
  auto c = Sized(1, 1, 8);
  c->SetColorTable(t);
  ASSERT_NE(c->GetPalette(), nullptr);
  EXPECT_EQ(PaletteManager()->Items->Count(), cached + 1);
  t[0].rgbRed = 9;
  c->SetColorTable(t);
  HPALETTE p2 = c->GetPalette();
  EXPECT_NE(p2, nullptr);
  EXPECT_EQ(PaletteManager()->Items->Count(), cached + 1);  // the old one was let go
  PALETTEENTRY first;
  GetPaletteEntries(p2, 0, 1, &first);
  EXPECT_EQ(first.peRed, 9);
  c.reset();
  EXPECT_FALSE(IsPaletteHandle(p2));
  EXPECT_EQ(PaletteManager()->Items->Count(), cached);
}

TEST(DIBPalette, SetPaletteTakesEntriesAndDeletesThePalette) {
  // LOGPALETTE declares a single entry, so the buffer adds room for the ones that follow it.
  std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 2;
  lp->palPalEntry[0] = PALETTEENTRY{1, 2, 3, 0};
  lp->palPalEntry[1] = PALETTEENTRY{200, 100, 50, 0};
  HPALETTE p = CreatePalette(lp);
  auto d = Sized(2, 1, 1);
  d->SetPalette(p);
  // SetPalette takes the handle over and deletes it, so the caller must neither use nor delete it
  // afterwards.
  EXPECT_FALSE(IsPaletteHandle(p));
  EXPECT_EQ(d->ColorTable[1].rgbRed, 200);
  EXPECT_EQ(d->ColorTable[1].rgbBlue, 50);
  EXPECT_EQ(d->GetPixelColor(0, 0), 0x030201);
}

TEST(DIBExchange, AssignNilClears) {
  auto d = Sized(3, 3, 32);
  int changes = 0;
  struct Counter {
    int* n;
    void On(TObject*) { ++*n; }
  } counter{&changes};
  // The handler is attached after the surface is built, so the count covers the Assign alone,
  // which must notify exactly once.
  d->OnChange = TNotifyEvent(&counter, &Counter::On);
  d->Assign(nullptr);
  EXPECT_TRUE(d->GetEmpty());
  EXPECT_EQ(changes, 1);
}
