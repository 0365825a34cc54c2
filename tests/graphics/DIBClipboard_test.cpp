// DIB streams and the surface's CF_DIB exchange with the clipboard, against
// bytes written out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/DIBmp.h"
#include "graphics/support/DibBytes.h"
#include "vcl/Classes.h"
#include "win/WinClipboard.h"

namespace {

using namespace dibbytes;

void PutOnClipboard(const Bytes& data) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, data.size());
  ASSERT_NE(h, nullptr);
  std::memcpy(GlobalLock(h), data.data(), data.size());
  GlobalUnlock(h);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  ASSERT_NE(SetClipboardData(CF_DIB, h), nullptr);
  CloseClipboard();
}

Bytes ClipboardDIB() {
  Bytes out;
  if (!OpenClipboard(nullptr)) return out;
  HANDLE h = GetClipboardData(CF_DIB);
  if (h) {
    const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
    out.assign(p, p + GlobalSize(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

Bytes Row(const uint8_t* p, int n) { return Bytes(p, p + n); }

// The clipboard is not left open: a second opener would be refused only
// while some thread holds it, and closing it again reports it was closed.
bool ClipboardClosed() { return CloseClipboard() == FALSE; }

}  // namespace

TEST(DIBClipboard, BottomUp24BitRoundTrip) {
  // 3 x 2 pixels, rows of 9 bytes padded to 12, bottom row first.
  const Bytes bottom = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
  const Bytes top = {11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
  PutOnClipboard(Cat(Cat(InfoHeader(3, 2, 24, 0, 0, 0), bottom), top));

  TDIB d;
  d.Assign(Clipboard());
  EXPECT_TRUE(ClipboardClosed());
  ASSERT_EQ(d.Width, 3);
  ASSERT_EQ(d.Height, 2);
  EXPECT_EQ(d.BitCount, 24);
  EXPECT_EQ(d.Stride, 12);
  EXPECT_EQ(Row(d.GetRowAddress(0), 9), Row(top.data(), 9));
  EXPECT_EQ(Row(d.GetRowAddress(1), 9), Row(bottom.data(), 9));
  EXPECT_EQ(d.GetPixelColor(0, 0), (TColor)0x0B0C0D);  // B 11, G 12, R 13

  // Written back top-down with the surface's own header.
  Clipboard()->Clear();
  d.AssignTo(Clipboard());
  EXPECT_TRUE(ClipboardClosed());
  const Bytes expect = Cat(Cat(InfoHeader(3, -2, 24, 0, 24, 0), top), bottom);
  EXPECT_EQ(ClipboardDIB(), expect);

  // And read again by another surface.
  TDIB e;
  e.Assign(Clipboard());
  ASSERT_EQ(e.Height, 2);
  EXPECT_EQ(Row(e.GetRowAddress(0), 12), top);
  EXPECT_EQ(Row(e.GetRowAddress(1), 12), bottom);
}

TEST(DIBClipboard, StreamFormsReadAsTheHeaderSays) {
  struct Case {
    const char* name;
    Bytes data;
    int bpp, width, height;
    TDIBPixelFormat format;
    Bytes row0;       // first bytes of the top row
    RGBQUAD entry1;   // colour table entry 1 (indexed depths)
  };
  Bytes bf = InfoHeader(2, -1, 16, 3, 0, 0);
  Put32(bf, 0xF800);
  Put32(bf, 0x07E0);
  Put32(bf, 0x001F);
  bf = Cat(bf, {0x1F, 0xF8, 0xE0, 0x07});
  // 8 bpp with two colours used: only two entries precede the pixels.
  Bytes ix = Cat(InfoHeader(4, -1, 8, 0, 0, 2), {10, 20, 30, 0, 40, 50, 60, 0});
  ix = Cat(ix, {1, 0, 1, 1});
  // Core header, 1 bpp, three-byte entries.
  Bytes core;
  Put32(core, 12);
  Put16(core, 9);
  Put16(core, 1);
  Put16(core, 1);
  Put16(core, 1);
  core = Cat(core, {0, 0, 0, 200, 100, 50});
  core = Cat(core, {0xA5, 0x80, 0, 0});
  const Case cases[] = {
      {"5-6-5 bit fields", bf, 16, 2, 1, MakeDIBPixelFormat(5, 6, 5), {0x1F, 0xF8, 0xE0, 0x07}, {}},
      {"8 bpp, 2 colours used", ix, 8, 4, 1, DIBFormat888, {1, 0, 1, 1}, {40, 50, 60, 0}},
      {"core header, 1 bpp", core, 1, 9, 1, DIBFormat888, {0xA5, 0x80}, {200, 100, 50, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutOnClipboard(c.data);
    TDIB d;
    d.Assign(Clipboard());
    ASSERT_EQ(d.BitCount, c.bpp);
    EXPECT_EQ(d.Width, c.width);
    EXPECT_EQ(d.Height, c.height);
    EXPECT_EQ(d.PixelFormat, c.format);
    EXPECT_EQ(Row(d.GetRowAddress(0), (int)c.row0.size()), c.row0);
    if (c.bpp <= 8) {
      EXPECT_EQ(d.ColorTable[1].rgbBlue, c.entry1.rgbBlue);
      EXPECT_EQ(d.ColorTable[1].rgbGreen, c.entry1.rgbGreen);
      EXPECT_EQ(d.ColorTable[1].rgbRed, c.entry1.rgbRed);
      EXPECT_EQ(d.ColorTable[1].rgbReserved, 0);
    }
  }
}

TEST(DIBClipboard, RLEDataIsKeptAsRead) {
  // RLE8, 2 x 1: run of 2 of index 1, end of bitmap.
  const Bytes rle = {2, 1, 0, 1};
  Bytes data = InfoHeader(2, 1, 8, 1, (uint32_t)rle.size(), 2);
  data = Cat(Cat(data, {0, 0, 0, 0, 255, 255, 255, 0}), rle);
  PutOnClipboard(data);
  TDIB d;
  d.Assign(Clipboard());
  ASSERT_TRUE(d.Image->Compressed);
  EXPECT_EQ(d.GetImageSize(), 4);
  EXPECT_EQ(d.Image->BitmapInfo->bmiHeader.biCompression, (DWORD)BI_RLE8);
  EXPECT_EQ(Bytes(static_cast<uint8_t*>(d.Image->Bits), static_cast<uint8_t*>(d.Image->Bits) + 4), rle);
  // Written out as it was read.
  Word format = 0;
  THandle h = 0;
  HPALETTE pal = nullptr;
  d.SaveToClipboardFormat(format, h, pal);
  EXPECT_EQ(GlobalSize(reinterpret_cast<HGLOBAL>(h)), 40u + 1024u + 4u);
  // And read back (the surface's own header carries a negative height).
  TDIB e;
  e.LoadFromClipboardFormat(CF_DIB, h, nullptr);
  EXPECT_TRUE(e.Image->Compressed);
  EXPECT_EQ(e.GetImageSize(), 4);
  EXPECT_EQ(e.ColorTable[1].rgbRed, 255);
  GlobalFree(reinterpret_cast<HGLOBAL>(h));
}

TEST(DIBClipboard, BadDataLeavesTheSurfaceAndClosesTheClipboard) {
  Bytes shortPixels = InfoHeader(2, -2, 32, 0, 0, 0);
  shortPixels.resize(shortPixels.size() + 12);  // 16 bytes are needed
  Bytes oddHeader = InfoHeader(1, 1, 24, 0, 0, 0);
  oddHeader[0] = 20;
  const struct {
    const char* name;
    Bytes data;
    bool invalid;  // EInvalidGraphic, else the stream's read error
  } cases[] = {
      {"header size 20", oddHeader, true},
      {"compression 4", Cat(InfoHeader(1, 1, 24, 4, 0, 0), {0, 0, 0, 0}), true},
      {"bit count 7", Cat(InfoHeader(1, 1, 7, 0, 0, 0), {0, 0, 0, 0}), true},
      {"width 0", InfoHeader(0, 1, 24, 0, 0, 0), true},
      {"RLE8 at 24 bpp", Cat(InfoHeader(1, 1, 24, 1, 4, 0), {0, 0, 0, 0}), true},
      {"pixels cut short", shortPixels, false},
      {"header cut short", Bytes{40, 0, 0, 0, 1, 0}, false},
      {"20000 x 20000 pixels in 16 bytes", Cat(InfoHeader(20000, 20000, 32, 0, 0, 0), Bytes(16, 0)), false},
      {"RLE size past the end", Cat(InfoHeader(2, 1, 8, 1, 0x7FFFFFF0u, 0), Bytes(1024 + 4, 0)), false},
      {"RLE8 image past the 32-bit size", Cat(InfoHeader(0x02040000, 11008, 8, 1, 4, 1), Bytes{0, 0, 0, 0, 0, 1, 0, 0}),
       true},
      {"stride x height past 64 bits", Cat(InfoHeader(0x60590005, 0x60D000EF, 32, 0, 0, 0), Bytes(16, 0)), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TDIB> d(TDIB::CreateSized(5, 4, 24, true));
    d->GetRowAddress(0)[0] = 77;
    PutOnClipboard(c.data);
    if (c.invalid)
      EXPECT_THROW(d->Assign(Clipboard()), EInvalidGraphic);
    else
      EXPECT_THROW(d->Assign(Clipboard()), EReadError);
    EXPECT_TRUE(ClipboardClosed());
    EXPECT_EQ(d->Width, 5);
    EXPECT_EQ(d->Height, 4);
    EXPECT_EQ(d->GetRowAddress(0)[0], 77);
  }
  // No picture on the clipboard at all.
  Clipboard()->Clear();
  TDIB d;
  EXPECT_THROW(d.Assign(Clipboard()), EInvalidGraphic);
  EXPECT_TRUE(ClipboardClosed());
}

TEST(DIBClipboard, ClipboardFormatBlockAndEmptySurface) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(1, 1, 8, false));
  RGBQUAD table[256] = {};
  table[0] = RGBQUAD{1, 2, 3, 0};
  d->SetColorTable(table);
  Word format = 0;
  THandle data = 0;
  HPALETTE palette = reinterpret_cast<HPALETTE>(1);
  d->SaveToClipboardFormat(format, data, palette);
  EXPECT_EQ(format, CF_DIB);
  EXPECT_EQ(palette, nullptr);
  HGLOBAL h = reinterpret_cast<HGLOBAL>(data);
  ASSERT_EQ(GlobalSize(h), 40u + 1024u + 4u);
  const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
  EXPECT_EQ(Bytes(p, p + 40), InfoHeader(1, -1, 8, 0, 4, 0));
  EXPECT_EQ(Bytes(p + 40, p + 44), (Bytes{1, 2, 3, 0}));
  GlobalUnlock(h);
  GlobalFree(h);

  TDIB empty;
  EXPECT_THROW(empty.SaveToClipboardFormat(format, data, palette), EInvalidGraphic);
  EXPECT_THROW(empty.AssignTo(Clipboard()), EInvalidGraphic);
  EXPECT_TRUE(ClipboardClosed());
  TMemoryStream s;
  empty.WriteData(&s);
  EXPECT_EQ(s.Size(), 0);
  // An empty stream leaves the surface as it was.
  empty.ReadData(&s);
  EXPECT_TRUE(empty.GetEmpty());
}
