// The raster surface and DIBs drawn into device contexts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/DIBmp.h"

namespace {

// A memory DC on a 32-bit bitmap of w x h, cleared to 0.
struct MemDC {
  // Members initialise in declaration order, so the DC exists before the constructor body selects
  // the bitmap into it.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm;
  HGDIOBJ old;
  MemDC(int w, int h) : bm(CreateCompatibleBitmap(nullptr, w, h)) { old = SelectObject(dc, bm); }
  // GDI does not delete a bitmap that is selected into a DC, so the previous one goes back in
  // first.
  ~MemDC() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  // GetPixel returns red in the low byte, the order RGB() builds, whereas surface pixels are
  // written with red in bits 16 to 23.
  uint32_t Px(int x, int y) { return GetPixel(dc, x, y); }
};

}  // namespace

TEST(DIBDC, GDIImageHasMemoryDCWithItsSection) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(3, 2, 32, false));
  EXPECT_FALSE(d->IsMemoryOnly());
  ASSERT_NE(d->GetMemoryDC(), nullptr);
  ASSERT_NE(d->Image->Bitmap, nullptr);
  EXPECT_EQ(GetCurrentObject(d->GetMemoryDC(), OBJ_BITMAP), (HGDIOBJ)d->Image->Bitmap);
  DIBSECTION ds{};
  // GetObject fills a whole DIBSECTION only for a bitmap made as a section, so the returned size
  // proves the kind of bitmap.
  EXPECT_EQ(GetObject(d->Image->Bitmap, sizeof(ds), &ds), GETOBJECT_DIBSECTION_SIZE);
  // Both sides address the same memory, which is what lets the drawing below pass each way without
  // a copy.
  EXPECT_EQ(ds.dsBm.bmBits, d->Image->Bits);
  // GDI drawing on the DC and the surface's own drawing see the same pixels.
  d->FillRect(TRect{0, 0, 3, 2}, 0x00112233, 256);
  EXPECT_EQ(GetPixel(d->GetMemoryDC(), 1, 1), RGB(0x11, 0x22, 0x33));
  SetPixel(d->GetMemoryDC(), 2, 0, RGB(0xAA, 0xBB, 0xCC));
  EXPECT_EQ(d->GetPixelColor(2, 0), (TColor)RGB(0xAA, 0xBB, 0xCC));
  // Copies keep the memory mode.
  TDIB e;
  e.Assign(d.get());
  // Switching modes replaces the DC but must carry the pixels over, in this direction and back
  // again.
  e.MakeMemoryOnly();
  EXPECT_TRUE(e.IsMemoryOnly());
  EXPECT_EQ(e.GetMemoryDC(), nullptr);
  EXPECT_EQ(e.GetPixelColor(2, 0), (TColor)RGB(0xAA, 0xBB, 0xCC));
  e.MakeGDIPixels();
  EXPECT_NE(e.GetMemoryDC(), nullptr);
  EXPECT_EQ(e.GetPixelColor(1, 1), (TColor)RGB(0x11, 0x22, 0x33));
}

TEST(DIBDC, ColourTableReachesTheSection) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(2, 2, 8, false));
  RGBQUAD t[256];
  MakeDefaultColorTable(8, t);
  d->SetColorTable(t);
  RGBQUAD q[256] = {};
  // GetDIBColorTable reads the table of the section selected in the DC, so this shows that
  // SetColorTable reached GDI and not just the surface.
  EXPECT_EQ(GetDIBColorTable(d->GetMemoryDC(), 0, 256, q), 256u);
  EXPECT_EQ(q[0xE0].rgbRed, 255);
}

TEST(DIBDC, DrawCopiesOneToOneAndDoesNotStretch) {
  for (bool memoryOnly : {true, false}) {
    std::unique_ptr<TDIB> d(TDIB::CreateSized(2, 2, 24, memoryOnly));
    d->PutPixel(0, 0, 0x102030);
    d->PutPixel(1, 1, 0x405060);
    MemDC m(6, 6);
    // The target is 5 x 4 but the bitmap is 2 x 2, so (0, 0) lands on (1, 2) and (1, 1) on (2, 3).
    // Stretching would have coloured (3, 3) too.
    d->DrawOnDC(m.dc, TRect{1, 2, 6, 6});
    EXPECT_EQ(m.Px(1, 2), RGB(0x10, 0x20, 0x30)) << memoryOnly;
    EXPECT_EQ(m.Px(2, 3), RGB(0x40, 0x50, 0x60));
    EXPECT_EQ(m.Px(3, 3), 0u);  // outside the bitmap: left alone
    EXPECT_EQ(m.Px(1, 4), 0u);
    EXPECT_EQ(GetStretchBltMode(m.dc), BLACKONWHITE);  // restored
  }
}

TEST(DIBDC, IndexedSurfaceDrawsThroughItsTable) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(2, 1, 1, true));
  RGBQUAD t[256] = {};
  // RGBQUAD lists blue first, so this entry is red 0x10, green 0x20, blue 0x30.
  t[1] = RGBQUAD{0x30, 0x20, 0x10, 0};
  d->SetColorTable(t);
  d->GetRowAddress(0)[0] = 0x40;  // pixel 1 is index 1
  MemDC m(2, 1);
  d->DrawOnDC(m.dc, TRect{0, 0, 2, 1});
  EXPECT_EQ(m.Px(0, 0), 0u);
  EXPECT_EQ(m.Px(1, 0), RGB(0x10, 0x20, 0x30));
}

TEST(DIBDC, StretchDIBitsClipsAndMapsOntoIndexedSections) {
  // A bottom-up 2 x 2 24-bpp DIB: the first stored row is the bottom one.
  std::vector<uint8_t> info(40 + 1024, 0);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  h->biSize = 40;
  h->biWidth = 2;
  h->biHeight = 2;
  h->biPlanes = 1;
  h->biBitCount = 24;
  // Two 3-byte pixels take 6 bytes, and DIB rows are padded to a multiple of 4, hence 8 per row.
  const uint8_t bits[16] = {0, 0, 255, 0, 255, 0, 0, 0,  // bottom: red, green
                            255, 0, 0, 255, 255, 255, 0, 0};  // top: blue, white
  MemDC m(4, 4);
  IntersectClipRect(m.dc, 0, 0, 3, 4);
  // Each source pixel covers 2 x 2 device pixels. The clip hides column 3, yet the expected count
  // is still the 4 destination rows.
  EXPECT_EQ(StretchDIBits(m.dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(info.data()),
                          DIB_RGB_COLORS, SRCCOPY),
            4);
  EXPECT_EQ(m.Px(0, 0), RGB(0, 0, 255));      // blue, doubled
  EXPECT_EQ(m.Px(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(m.Px(2, 0), RGB(255, 255, 255));
  EXPECT_EQ(m.Px(0, 3), RGB(255, 0, 0));
  EXPECT_EQ(m.Px(2, 3), RGB(0, 255, 0));
  // GetPixel reports an invalid colour outside the clip region, so the clip has to go before
  // column 3 can be read.
  SelectClipRgn(m.dc, nullptr);
  EXPECT_EQ(m.Px(3, 3), 0u);  // was clipped
  EXPECT_EQ(m.Px(3, 0), 0u);

  // The same picture onto an 8-bpp section with the 3-3-2 table.
  std::unique_ptr<TDIB> d(TDIB::CreateSized(2, 2, 8, false));
  RGBQUAD t[256];
  MakeDefaultColorTable(8, t);
  d->SetColorTable(t);
  // Full-strength primaries have exact entries in this table: three bits of red on top, three of
  // green, two of blue. Green thus becomes 0x1C.
  StretchDIBits(d->GetMemoryDC(), 0, 0, 2, 2, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(info.data()),
                DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(d->GetRowAddress(0)[0], 0x03);  // blue
  EXPECT_EQ(d->GetRowAddress(0)[1], 0xFF);  // white
  EXPECT_EQ(d->GetRowAddress(1)[0], 0xE0);  // red
  EXPECT_EQ(d->GetRowAddress(1)[1], 0x1C);  // green
}

TEST(DIBDC, AlphaBlendPremultipliedOver) {
  // The source needs its own memory DC for AlphaBlend, so it cannot be memory-only.
  std::unique_ptr<TDIB> src(TDIB::CreateSized(1, 1, 32, false));
  src->PutPixel(0, 0, 0x80400000);  // half-transparent dark red, premultiplied
  MemDC m(1, 1);
  SetPixel(m.dc, 0, 0, RGB(0, 0, 200));
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(AlphaBlend(m.dc, 0, 0, 1, 1, src->GetMemoryDC(), 0, 0, 1, 1, bf));
  // red 0x40 + 0 * (1 - 0.5); blue 0 + 200 * 127 / 255.
  EXPECT_EQ(m.Px(0, 0), RGB(0x40, 0, (200 * 127 + 127) / 255));
}

TEST(DIBDC, EveryDepthDrawsItsColours) {
  for (int bpp : {4, 8, 16, 24, 32}) {
    std::unique_ptr<TDIB> d(TDIB::CreateSized(3, 1, 8, true));
    RGBQUAD t[256];
    MakeDefaultColorTable(8, t);
    d->SetColorTable(t);
    d->GetRowAddress(0)[0] = 0xE0;  // red
    d->GetRowAddress(0)[1] = 0x1C;  // green
    d->GetRowAddress(0)[2] = 0xFF;  // white
    // The pixels are set as 8-bit indices and then converted, so the test covers SetBitCount as
    // well as drawing. The three colours are ones every depth here should hold exactly.
    d->SetBitCount(bpp);
    MemDC m(3, 1);
    d->DrawOnDC(m.dc, TRect{0, 0, 3, 1});
    EXPECT_EQ(m.Px(0, 0), RGB(255, 0, 0)) << bpp;
    EXPECT_EQ(m.Px(1, 0), RGB(0, 255, 0)) << bpp;
    EXPECT_EQ(m.Px(2, 0), RGB(255, 255, 255)) << bpp;
  }
}

TEST(DIBDC, SetDIBitsToDeviceCopiesAtOneToOne) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(2, 2, 32, true));
  d->PutPixel(0, 1, 0x00123456);
  MemDC m(4, 4);
  // Row 1 of the DIB lands on device row 2, which holds only if the surface's header describes its
  // rows as top-down.
  EXPECT_EQ(SetDIBitsToDevice(m.dc, 1, 1, 2, 2, 0, 0, 0, 2, d->Image->Bits, d->BitmapInfo, DIB_RGB_COLORS), 2);
  EXPECT_EQ(m.Px(1, 2), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(m.Px(3, 3), 0u);
}

TEST(DIBDC, CopyToTheSurfaceDCKeepsExcludedRectsAndRestoredClip) {
  // As a pressed key is copied: the surface's own DC, its origin following
  // the surface's, two neighbours excluded inside a saved state.
  std::unique_ptr<TDIB> d(TDIB::CreateSized(40, 10, 32, false));
  std::unique_ptr<TDIB> red(TDIB::CreateSized(40, 10, 32, true)), blue(TDIB::CreateSized(40, 10, 32, true));
  d->FillRect(d->GetBoundsRect(), 0xFF00FF00, 256);
  red->FillRect(red->GetBoundsRect(), 0xFFFF0000, 256);
  blue->FillRect(blue->GetBoundsRect(), 0xFF0000FF, 256);
  HDC dc = d->GetMemoryDC();
  ASSERT_NE(dc, nullptr);
  // The origin is set before SaveDC, so RestoreDC brings back this origin and not the default one.
  SetWindowOrgEx(dc, -5, 0, nullptr);  // view x 0 is pixel 5
  const int saved = SaveDC(dc);
  ASSERT_NE(saved, 0);
  // The rectangles are in logical units. With the origin at -5 they exclude pixels 5 to 9 and 20
  // to 24.
  ExcludeClipRect(dc, 0, 0, 5, 10);
  ExcludeClipRect(dc, 15, 0, 20, 10);
  red->CopyRectToDC(dc, -5, 0, TRect{0, 0, 40, 10});
  EXPECT_TRUE(RestoreDC(dc, saved));
  for (int x = 0; x < 40; ++x) {
    const bool excluded = (x >= 5 && x < 10) || (x >= 20 && x < 25);
    // The mask drops the alpha byte, so only colour is compared.
    EXPECT_EQ(d->ReadPixel(x, 5) & 0xFFFFFF, excluded ? 0x00FF00u : 0xFF0000u) << x;
  }
  // Blue has to cover every column, including the two that were excluded, which shows the clip
  // ended with the saved state.
  blue->CopyRectToDC(dc, -5, 0, TRect{0, 0, 40, 10});
  for (int x = 0; x < 40; ++x) EXPECT_EQ(d->ReadPixel(x, 5) & 0xFFFFFF, 0x0000FFu) << "restored clip, " << x;
  SetWindowOrgEx(dc, 0, 0, nullptr);
}
