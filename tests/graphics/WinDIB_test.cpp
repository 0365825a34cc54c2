// DIB sections, bitmap descriptions and palettes of the platform layer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "win/Windows.h"

namespace {

// The buffer leaves room for three masks and 256 colours after the 40-byte header, 1076 bytes in
// all, so one builder serves both the masked and the paletted cases. Fields not set here stay
// zero, among them the count of used colours, which stands for the full table at 8 bpp.
std::vector<uint8_t> Info(int w, int h, int bpp, DWORD compression = BI_RGB) {
  std::vector<uint8_t> b(40 + 12 + 256 * 4, 0);
  auto* hdr = reinterpret_cast<BITMAPINFOHEADER*>(b.data());
  hdr->biSize = 40;
  hdr->biWidth = w;
  hdr->biHeight = h;
  hdr->biPlanes = 1;
  hdr->biBitCount = (WORD)bpp;
  hdr->biCompression = compression;
  return b;
}

}  // namespace

TEST(WinDIB, SectionIsZeroFilledAndDescribed) {
  auto info = Info(5, -3, 24);
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                nullptr, 0);
  ASSERT_NE(bm, nullptr);
  ASSERT_NE(bits, nullptr);
  // Rows are padded to four bytes: 5 pixels of 3 bytes make 15, rounded up to 16, and three rows
  // give the 48 bytes checked here.
  for (int i = 0; i < 16 * 3; ++i) ASSERT_EQ(static_cast<uint8_t*>(bits)[i], 0);
  EXPECT_TRUE(IsBitmapHandle(bm));
  EXPECT_EQ(GetObjectBitmap(bm, 0, nullptr), GETOBJECT_DIBSECTION_SIZE);
  DIBSECTION ds{};
  EXPECT_EQ(GetObjectBitmap(bm, sizeof(ds), &ds), GETOBJECT_DIBSECTION_SIZE);
  EXPECT_EQ(ds.dsBm.bmWidth, 5);
  // The header's -3 asks for top-down rows; the description gives the height without the sign.
  EXPECT_EQ(ds.dsBm.bmHeight, 3);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biSizeImage, 48u);
  EXPECT_EQ(ds.dsBitfields[0], 0xFF0000u);
  BITMAP b{};
  // The buffer size picks the form of the answer: the same handle fills a plain BITMAP when only
  // that much room is offered.
  EXPECT_EQ(GetObjectBitmap(bm, sizeof(b), &b), GETOBJECT_BITMAP_SIZE);  // a BITMAP-sized buffer
  EXPECT_TRUE(DeleteObject(bm));
  EXPECT_FALSE(IsBitmapHandle(bm));
  EXPECT_EQ(GetObjectBitmap(bm, sizeof(ds), &ds), 0);
}

TEST(WinDIB, SectionMasksAndColourTable) {
  auto info = Info(2, 2, 16, BI_BITFIELDS);
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  // With BI_BITFIELDS the red, green and blue masks lie straight after the header, at offset 40.
  std::memcpy(info.data() + 40, masks, 12);
  void* bits;
  HBITMAP bm = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                nullptr, 0);
  DIBSECTION ds{};
  GetObjectBitmap(bm, sizeof(ds), &ds);
  EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
  DeleteObject(bm);

  auto i8 = Info(3, 1, 8);
  // Without masks the colour table itself starts at offset 40. RGBQUAD runs blue, green, red, so
  // the 3 is the red part.
  reinterpret_cast<RGBQUAD*>(i8.data() + 40)[7] = RGBQUAD{1, 2, 3, 0};
  HBITMAP b8 = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(i8.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
  RGBQUAD q[256];
  EXPECT_EQ(GetBitmapColorTable(b8, 0, 256, q), 256u);
  EXPECT_EQ(q[7].rgbRed, 3);
  const RGBQUAD w{9, 9, 9, 0};
  // Entry 255 is the last of 256, so of the ten asked for one is written. The source holds a
  // single entry, and reading further would run past it.
  EXPECT_EQ(SetBitmapColorTable(b8, 255, 10, &w), 1u);  // held to the table
  GetBitmapColorTable(b8, 0, 256, q);
  EXPECT_EQ(q[255].rgbBlue, 9);
  DeleteObject(b8);
}

TEST(WinDIB, BadHeadersAreRefused) {
  // Starts non-null, so that the null found after each refusal must have been written by the call.
  void* bits = reinterpret_cast<void*>(1);
  // In turn: no width, no height, a depth that does not exist, a compressed format, and a size
  // that overflows 32 bits (2^30 pixels of 4 bytes are already 2^32 bytes a row).
  for (auto info : {Info(0, 4, 32), Info(4, 0, 32), Info(4, 4, 7), Info(4, 4, 8, BI_RLE8), Info(1 << 30, 1 << 10, 32)}) {
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr,
                               0),
              nullptr);
    EXPECT_EQ(bits, nullptr);
  }
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(WinDIB, PalettesAndNearestIndex) {
  std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  lp->palPalEntry[0] = PALETTEENTRY{0, 0, 0, 0};
  lp->palPalEntry[1] = PALETTEENTRY{255, 0, 0, 0};
  lp->palPalEntry[2] = PALETTEENTRY{0, 0, 255, 0};
  HPALETTE p = CreatePalette(lp);
  ASSERT_NE(p, nullptr);
  // With no buffer and a count of 0 the answer is the size of the palette.
  EXPECT_EQ(GetPaletteEntries(p, 0, 0, nullptr), 3u);
  PALETTEENTRY e[4];
  // Four entries are asked for from index 1, but only 1 and 2 exist; the first one copied is the
  // red entry.
  EXPECT_EQ(GetPaletteEntries(p, 1, 4, e), 2u);
  EXPECT_EQ(e[0].peRed, 255);
  // In squared distance this colour is 3225 from the red entry and 40200 from black, so index 1
  // wins clearly.
  EXPECT_EQ(GetNearestPaletteIndex(p, RGB(200, 10, 10)), 1u);
  EXPECT_EQ(GetNearestPaletteIndex(p, RGB(10, 10, 200)), 2u);
  EXPECT_EQ(GetNearestPaletteIndex(p, RGB(20, 20, 20)), 0u);
  WORD count = 0;
  // For a palette handle the object data is one WORD, the number of entries.
  EXPECT_EQ(GetObjectBitmap(p, 2, &count), 2);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(DeleteObject(p));
  EXPECT_EQ(GetNearestPaletteIndex(p, 0), 0xFFFFFFFFu);
  // The entries are unchanged, so the version field alone causes the refusal.
  lp->palVersion = 0x200;
  EXPECT_EQ(CreatePalette(lp), nullptr);
}
