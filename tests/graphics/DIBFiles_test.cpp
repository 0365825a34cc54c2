// BMP files, RLE decoding, bit-field layouts and TGA against bytes written
// out by hand; loading and saving by extension; malformed files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "graphics/DIBmp.h"
#include "graphics/support/DibBytes.h"
#include "vcl/Classes.h"
#include "vcl/PngImage.h"

using namespace dibbytes;

namespace {

void FillFrom(TMemoryStream& m, const Bytes& b) {
  m.SetSize(0);
  if (!b.empty()) m.WriteBuffer(b.data(), (int32_t)b.size());
  m.SetPosition(0);
}

Bytes StreamBytes(TMemoryStream& m) {
  const auto* p = static_cast<const uint8_t*>(m.Memory());
  return Bytes(p, p + m.Size());
}

// A surface with a known picture, to see that refused loads keep it.
std::unique_ptr<TDIB> Known() {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(3, 2, 32, true));
  for (Integer y = 0; y < 2; ++y)
    for (Integer x = 0; x < 3; ++x) d->PutPixel(x, y, 0xFF000000u | (uint32_t)(x * 40 + y * 7000));
  return d;
}

Bytes Picture(TDIB* d) {
  Bytes b;
  for (Integer y = 0; y < d->Height; ++y) b.insert(b.end(), d->GetRowAddress(y), d->GetRowAddress(y) + d->Stride);
  return b;
}

// A BMP file around an info header, extra (masks, table) and pixels.
Bytes BmpFile(const Bytes& header, const Bytes& extra, const Bytes& pixels) {
  const uint32_t off = (uint32_t)(14 + header.size() + extra.size());
  return Cat(Cat(Cat(FileHeader(off + (uint32_t)pixels.size(), off), header), extra), pixels);
}

Bytes Table(int n) {
  Bytes t;
  for (int i = 0; i < n; ++i) Put32(t, (uint32_t)(i * 0x010101));
  return t;
}

void Load(TDIB& d, const Bytes& file) {
  TMemoryStream m;
  FillFrom(m, file);
  d.LoadFromStream(&m);
}

std::filesystem::path TempDir() {
  auto p = std::filesystem::temp_directory_path() / ("orbit-dibfiles-" + std::to_string(::getpid()));
  std::filesystem::create_directories(p);
  return p;
}

Bytes ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}


}  // namespace

TEST(DIBFiles, Saves24BitFileBytes) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(3, 2, 24, true));
  for (Integer y = 0; y < 2; ++y)
    for (Integer x = 0; x < 3; ++x) {
      uint8_t* p = d->GetPixelAddress(x, y);
      p[0] = (uint8_t)(x + 1), p[1] = (uint8_t)(y + 10), p[2] = 0x80;
    }
  TMemoryStream m;
  d->SaveToStream(&m);
  // File header, top-down info header, rows of 9 bytes padded to 12.
  Bytes want = FileHeader(14 + 40 + 24, 14 + 40);
  want = Cat(want, InfoHeader(3, -2, 24, 0, 24, 0));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) want.insert(want.end(), {(uint8_t)(x + 1), (uint8_t)(y + 10), 0x80});
    want.insert(want.end(), {0, 0, 0});
  }
  EXPECT_EQ(StreamBytes(m), want);
  TDIB back;
  m.SetPosition(0);
  back.LoadFromStream(&m);
  EXPECT_EQ(Picture(&back), Picture(d.get()));
}

TEST(DIBFiles, Saves8BitFileWithItsColourTable) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(2, 2, 8, true));
  RGBQUAD t[256];
  MakeDefaultColorTable(8, t);
  d->SetColorTable(t);
  *d->GetPixelAddress(1, 0) = 0xE0;
  *d->GetPixelAddress(0, 1) = 0x03;
  TMemoryStream m;
  d->SaveToStream(&m);
  Bytes table;
  for (int i = 0; i < 256; ++i) {
    // 3-3-2: red from the top three bits, blue from the lowest two.
    table.insert(table.end(), {(uint8_t)((i & 3) * 255 / 3), (uint8_t)(((i >> 2) & 7) * 255 / 7),
                               (uint8_t)(((i >> 5) & 7) * 255 / 7), 0});
  }
  const Bytes want = Cat(Cat(Cat(FileHeader(14 + 1064 + 8, 14 + 1064), InfoHeader(2, -2, 8, 0, 8, 0)), table),
                         Bytes{0, 0xE0, 0, 0, 0x03, 0, 0, 0});
  EXPECT_EQ(StreamBytes(m), want);
}

TEST(DIBFiles, BottomUpFileLoadsUpright) {
  const Bytes px{1, 2, 3, 0, 4, 5, 6, 0};  // 1 x 2, first stored row = bottom
  TDIB d;
  Load(d, BmpFile(InfoHeader(1, 2, 24, 0, 8, 0), {}, px));
  ASSERT_EQ(d.Height, 2);
  EXPECT_EQ(d.GetPixelColor(0, 1), (TColor)0x010203);
  EXPECT_EQ(d.GetPixelColor(0, 0), (TColor)0x040506);
}

TEST(DIBFiles, RunLengthDecoding) {
  struct Case {
    const char* name;
    int w, h, bpp;
    Bytes data;
    std::vector<Bytes> rows;  // expected rows, top first
  };
  const Case cases[] = {
      // Two 7s on the bottom row, delta (3 right, 1 up), one 9, end.
      {"rle8 delta", 6, 3, 8, {2, 7, 0, 2, 3, 1, 1, 9, 0, 1}, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 9}, {7, 7, 0, 0, 0, 0}}},
      // Five literal nibbles (three bytes, padded), then a run of 6, 7.
      {"rle4 odd literal", 7, 1, 4, {0, 5, 0x12, 0x34, 0x50, 0, 2, 0x67, 0, 1}, {{0x12, 0x34, 0x56, 0x70}}},
      // Runs past the row end and a delta out of the picture draw nothing there.
      {"rle8 overrun", 2, 1, 8, {5, 3, 0, 2, 200, 200, 4, 4}, {{3, 3}}},
      // Data cut short in a literal.
      {"rle8 short literal", 3, 1, 8, {0, 9, 1, 2}, {{1, 2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDIB d;
    Load(d, BmpFile(InfoHeader(c.w, c.h, (uint16_t)c.bpp, c.bpp == 8 ? 1 : 2, (uint32_t)c.data.size(), 0),
                    Table(c.bpp == 8 ? 256 : 16), c.data));
    d.Decompress();
    ASSERT_FALSE(d.Image->Compressed);
    for (int y = 0; y < c.h; ++y) {
      const uint8_t* r = static_cast<const uint8_t*>(d.Image->Bits) + y * d.Stride;
      EXPECT_EQ(Bytes(r, r + c.rows[y].size()), c.rows[y]) << "row " << y;
    }
  }
}

TEST(DIBFiles, BitFieldLayouts) {
  struct Case {
    const char* name;
    uint16_t bpp;
    uint32_t compression, r, g, b;
    Integer rBits, gBits, bBits;
  };
  const Case cases[] = {
      {"16 rgb is 5-5-5", 16, 0, 0, 0, 0, 5, 5, 5},
      {"5-6-5", 16, 3, 0xF800, 0x07E0, 0x001F, 5, 6, 5},
      {"5-5-5 masks", 16, 3, 0x7C00, 0x03E0, 0x001F, 5, 5, 5},
      {"3-3-2", 8, 3, 0xE0, 0x1C, 0x03, 3, 3, 2},
      {"10-10-10", 32, 3, 0x3FF00000, 0x000FFC00, 0x000003FF, 10, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes extra;
    if (c.compression == 3) Put32(extra, c.r), Put32(extra, c.g), Put32(extra, c.b);
    if (c.bpp <= 8) extra = Cat(extra, Table(256));
    const int stride = ((c.bpp * 2 + 31) / 32) * 4;
    Bytes px((size_t)stride, 0);
    if (c.bpp == 32) px = {0x04, 0x00, 0xF8, 0x3F, 0, 0, 0, 0};  // R 0x3FF, G 0x200, B 4
    TDIB d;
    Load(d, BmpFile(InfoHeader(2, -1, c.bpp, c.compression, (uint32_t)px.size(), 0), extra, px));
    EXPECT_EQ(d.Image->PixelFormat.RedBits, c.rBits);
    EXPECT_EQ(d.Image->PixelFormat.GreenBits, c.gBits);
    EXPECT_EQ(d.Image->PixelFormat.BlueBits, c.bBits);
    if (c.bpp == 32) {
      // Wide channels give their top 8 bits.
      Byte r, g, b;
      UnpackDIBPixel(d.Image->PixelFormat, 0x3FF80004u, r, g, b);
      EXPECT_EQ(r, 0xFF);
      EXPECT_EQ(g, 0x80);
      EXPECT_EQ(b, 0x01);
    }
  }
}

TEST(DIBFiles, MalformedFilesKeepThePicture) {
  const Bytes px24(8, 0x55);
  Bytes masks0, masksWide;
  Put32(masks0, 0xF800), Put32(masks0, 0), Put32(masks0, 0x1F);
  Put32(masksWide, 0xFF0000), Put32(masksWide, 0xFF00), Put32(masksWide, 0xFF);
  Bytes v5 = FileHeader(200, 138);
  Put32(v5, 124);
  v5.resize(200, 0);
  const Bytes good = BmpFile(InfoHeader(1, 2, 24, 0, 8, 0), {}, px24);
  const Bytes indexed = BmpFile(InfoHeader(1, 1, 8, 0, 4, 0), Table(256), Bytes(4, 0));
  struct Case {
    const char* name;
    Bytes file;
    bool invalid;  // "DIB is invalid"; else the stream's read error
  };
  const Case cases[] = {
      {"V5 header", v5, true},
      {"not BM", Cat(Bytes{'B', 'A'}, Bytes(good.begin() + 2, good.end())), true},
      {"short header", Bytes{'B', 'M', 0, 0}, true},
      {"zero mask", BmpFile(InfoHeader(2, 1, 16, 3, 4, 0), masks0, Bytes(4, 0)), true},
      {"masks wider than the pixel", BmpFile(InfoHeader(2, 1, 16, 3, 4, 0), masksWide, Bytes(4, 0)), true},
      {"compression 4", BmpFile(InfoHeader(1, 1, 24, 4, 4, 0), {}, Bytes(4, 0)), true},
      {"rle8 at 24 bpp", BmpFile(InfoHeader(1, 1, 24, 1, 4, 0), {}, Bytes(4, 0)), true},
      {"odd bit count", BmpFile(InfoHeader(1, 1, 7, 0, 4, 0), {}, Bytes(4, 0)), true},
      {"zero width", BmpFile(InfoHeader(0, 1, 24, 0, 4, 0), {}, Bytes(4, 0)), true},
      {"truncated pixels", Bytes(good.begin(), good.end() - 3), false},
      {"truncated table", Bytes(indexed.begin(), indexed.begin() + 300), false},
      {"pixels past the 32-bit image size", BmpFile(InfoHeader(60000, 60000, 32, 0, 0, 0), {}, Bytes(16, 0)), true},
      {"huge rle", BmpFile(InfoHeader(4, 4, 8, 1, 0x7FFFFFF0, 0), Table(256), Bytes(16, 0)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = Known();
    const Bytes before = Picture(d.get());
    try {
      Load(*d, c.file);
      ADD_FAILURE() << "accepted";
    } catch (const EInvalidGraphic& e) {
      EXPECT_TRUE(c.invalid);
      EXPECT_STREQ(e.what(), "DIB is invalid");
    } catch (const EReadError&) {
      EXPECT_FALSE(c.invalid);
    }
    EXPECT_EQ(Picture(d.get()), before);
  }
  // An empty stream loads nothing and raises nothing.
  auto d = Known();
  Load(*d, {});
  EXPECT_EQ(d->Width, 3);
}

TEST(DIBFiles, EmptySurfaceSavesNothing) {
  TDIB d;
  TMemoryStream m;
  d.SaveToStream(&m);
  EXPECT_EQ(m.Size(), 0);
}

TEST(DIBFiles, FilesByExtension) {
  const auto dir = TempDir();
  auto d = Known();
  struct Case {
    const char* name;
    bool png;
  };
  const Case cases[] = {{"a.png", true}, {"b.PnG", true}, {"c.bmp", false}, {"d.dib", false}, {"e", false},
                        {"f.DIB", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = dir / c.name;
    d->SaveToFile(p.string());
    const Bytes b = ReadFile(p);
    ASSERT_GE(b.size(), 8u);
    if (c.png)
      EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    else
      EXPECT_EQ(Bytes(b.begin(), b.begin() + 2), (Bytes{'B', 'M'}));
  }
  // ".dib" loads as BMP, also through the picture registry's TDIBmp.
  for (const char* name : {"d.dib", "f.DIB", "c.bmp"}) {
    SCOPED_TRACE(name);
    TDIB back;
    back.LoadFromFile((dir / name).string());
    EXPECT_EQ(back.Width, 3);
    EXPECT_EQ(back.GetPixelColor(2, 1), d->GetPixelColor(2, 1));
  }
  TPicture pic;
  pic.LoadFromFile((dir / "d.dib").string());
  ASSERT_NE(dynamic_cast<TDIBmp*>(pic.GetGraphic()), nullptr);
  EXPECT_EQ(TPicture::FileFormatDescription("dib"), "Device Independent Bitmap");
  EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_DIB));
  std::filesystem::remove_all(dir);
}

TEST(DIBFiles, TgaFiles) {
  auto header = [](uint8_t type, uint16_t w, uint16_t h, uint8_t bits) {
    Bytes b(18, 0);
    b[2] = type;
    b[12] = (uint8_t)w, b[13] = (uint8_t)(w >> 8);
    b[14] = (uint8_t)h, b[15] = (uint8_t)(h >> 8);
    b[16] = bits;
    return b;
  };
  TMemoryStream m;
  {
    // 24 bits, 2 x 2, bottom row first.
    TDIB d;
    FillFrom(m, Cat(header(2, 2, 2, 24), Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    d.LoadTGAStream(&m);
    ASSERT_EQ(d.BitCount, 24);
    EXPECT_EQ(d.GetPixelColor(0, 1), (TColor)0x010203);
    EXPECT_EQ(d.GetPixelColor(1, 0), (TColor)0x0A0B0C);
  }
  {
    // 32 bits keeps alpha.
    TDIB d;
    FillFrom(m, Cat(header(2, 1, 1, 32), Bytes{1, 2, 3, 0x80}));
    d.LoadTGAStream(&m);
    ASSERT_EQ(d.BitCount, 32);
    EXPECT_EQ(d.GetPixelAddress(0, 0)[3], 0x80);
  }
  {
    // 15 bits: two bytes a pixel into a 16-bpp surface.
    TDIB d;
    FillFrom(m, Cat(header(2, 3, 1, 15), Bytes{0x1F, 0, 0xE0, 0x03, 0, 0x7C}));
    d.LoadTGAStream(&m);
    ASSERT_EQ(d.BitCount, 16);
    EXPECT_EQ(d.Image->PixelFormat, DIBFormat555);
    const uint8_t* p = d.GetPixelAddress(0, 0);
    EXPECT_EQ(Bytes(p, p + 6), (Bytes{0x1F, 0, 0xE0, 0x03, 0, 0x7C}));
  }
  // Other depths are refused; a short file raises the read error (the
  // surface is cleared first).
  for (uint8_t bits : {1, 4, 12, 31, 48}) {
    auto d = Known();
    FillFrom(m, Cat(header(2, 1, 1, bits), Bytes(8, 0)));
    EXPECT_THROW(d->LoadTGAStream(&m), EInvalidGraphic) << (int)bits;
  }
  auto d = Known();
  FillFrom(m, Cat(header(2, 4, 4, 24), Bytes(10, 0)));
  EXPECT_THROW(d->LoadTGAStream(&m), EReadError);
  EXPECT_TRUE(d->GetEmpty());
  // Run-length pixels: a run of two across the row end, then a literal one.
  {
    TDIB e;
    FillFrom(m, Cat(header(10, 3, 1, 24), Bytes{0x81, 1, 2, 3, 0x00, 4, 5, 6}));
    e.LoadTGAStream(&m);
    const uint8_t* p = e.GetPixelAddress(0, 0);
    EXPECT_EQ(Bytes(p, p + 9), (Bytes{1, 2, 3, 1, 2, 3, 4, 5, 6}));
  }
  // Colour-mapped, black-and-white and unknown types, and greyscale at other
  // depths, are refused; run-length pixels that stop early raise the read
  // error and leave the surface cleared.
  for (auto [type, bits] : {std::pair{1, 8}, {9, 8}, {0, 24}, {32, 24}, {3, 16}, {11, 16}}) {
    auto k = Known();
    FillFrom(m, Cat(header((uint8_t)type, 2, 2, (uint8_t)bits), Bytes(64, 0)));
    EXPECT_THROW(k->LoadTGAStream(&m), EInvalidGraphic) << type << " " << bits;
    EXPECT_TRUE(k->GetEmpty());
  }
  FillFrom(m, Cat(header(10, 200, 1, 24), Bytes{0x81, 1, 2, 3, 0x7F, 1, 2, 3}));
  EXPECT_THROW(d->LoadTGAStream(&m), EReadError);
  EXPECT_TRUE(d->GetEmpty());
  FillFrom(m, Cat(header(10, 60000, 60000, 24), Bytes(60, 0)));
  EXPECT_THROW(d->LoadTGAStream(&m), EReadError);
  EXPECT_TRUE(d->GetEmpty());
}

// Files written by Pillow (tests/graphics/fixtures/make_tga.py): a 5 x 3
// picture whose top row is red, bottom row five different pixels.
TEST(DIBFiles, TgaFilesFromPillow) {
  const std::string dir = ORBIT_SOURCE_DIR "/tests/graphics/fixtures/tga/";
  struct Colour {
    const char* File;
    Integer Bits;
  };
  const Colour colour[] = {{"rgb24.tga", 24},         {"rgb24-top.tga", 24}, {"rgb24-rle.tga", 24},
                           {"rgba32-rle.tga", 32},    {"rgba32-rle-top.tga", 32}};
  // (x, y, B, G, R, A) with A only checked at 32 bits.
  const int expected[][6] = {{0, 0, 0, 0, 255, 255},     {4, 0, 0, 0, 255, 255},      {0, 1, 255, 128, 0, 64},
                             {3, 1, 30, 20, 10, 255},    {4, 1, 50, 100, 200, 0},     {0, 2, 3, 2, 1, 255},
                             {1, 2, 6, 5, 4, 128},       {3, 2, 252, 251, 250, 255},  {4, 2, 0, 0, 0, 255}};
  for (const Colour& c : colour) {
    TDIB d;
    d.LoadTGAFile(dir + c.File);
    ASSERT_EQ(d.Width, 5) << c.File;
    ASSERT_EQ(d.Height, 3) << c.File;
    ASSERT_EQ(d.BitCount, c.Bits) << c.File;
    for (const auto& e : expected) {
      const uint8_t* p = d.GetPixelAddress(e[0], e[1]);
      const Bytes want = c.Bits == 32 ? Bytes{(uint8_t)e[2], (uint8_t)e[3], (uint8_t)e[4], (uint8_t)e[5]}
                                      : Bytes{(uint8_t)e[2], (uint8_t)e[3], (uint8_t)e[4]};
      EXPECT_EQ(Bytes(p, p + want.size()), want) << c.File << " " << e[0] << "," << e[1];
    }
  }
  // Greyscale, plain, run-length and after an identification field.
  const uint8_t grey[3][5] = {{200, 200, 200, 200, 200}, {17, 17, 17, 90, 91}, {0, 64, 128, 192, 255}};
  for (const char* f : {"grey8.tga", "grey8-rle.tga", "grey8-id.tga"}) {
    TDIB d;
    d.LoadTGAFile(dir + f);
    ASSERT_EQ(d.BitCount, 8) << f;
    for (Integer y = 0; y < 3; ++y)
      for (Integer x = 0; x < 5; ++x) {
        const uint8_t v = grey[y][x];
        EXPECT_EQ(d.GetPixelColor(x, y), (TColor)(v | v << 8 | v << 16)) << f << " " << x << "," << y;
      }
  }
  // Grey with alpha and colour-mapped files are refused.
  for (const char* f : {"greyalpha16.tga", "mapped8.tga"}) {
    auto k = Known();
    EXPECT_THROW(k->LoadTGAFile(dir + f), EInvalidGraphic) << f;
  }
}

TEST(DIBFiles, PngAlphaResolutionAndSaving) {
  // An RGBA PNG made by the PNG class itself: one pixel B 200, G 100, R 50, A 128.
  TPngImage src;
  src.CreateBlank(PNG_COLOR_RGBA, 1, 1);
  src.Scanline(0)[0] = 200, src.Scanline(0)[1] = 100, src.Scanline(0)[2] = 50;
  src.AlphaScanline(0)[0] = 128;
  src.PixelsPerUnitX = src.PixelsPerUnitY = 7874;
  TMemoryStream m;
  src.SaveToStream(&m);
  for (bool premultiply : {true, false}) {
    TDIB d;
    d.PremultiplyAfterPNGLoad = premultiply;
    m.SetPosition(0);
    d.LoadPNGStream(&m);
    ASSERT_EQ(d.BitCount, 32);
    const uint8_t* p = d.GetPixelAddress(0, 0);
    if (premultiply) {
      EXPECT_NEAR(p[0], 100, 1);
      EXPECT_NEAR(p[1], 50, 1);
      EXPECT_NEAR(p[2], 25, 1);
    } else {
      EXPECT_EQ(p[0], 200);
      EXPECT_EQ(p[2], 50);
    }
    EXPECT_EQ(p[3], 128);
    EXPECT_EQ(d.DPI, 200);
    EXPECT_TRUE(d.IsMemoryOnly());
  }
  // DPI 72 and none give 96; saving writes pHYs of the surface's DPI.
  for (uint32_t ppm : {0u, 2835u}) {
    TPngImage p;
    p.CreateBlank(PNG_COLOR_RGB, 1, 1);
    p.PixelsPerUnitX = p.PixelsPerUnitY = ppm;
    TMemoryStream s;
    p.SaveToStream(&s);
    s.SetPosition(0);
    TDIB d;
    d.LoadPNGStream(&s);
    EXPECT_EQ(d.DPI, 96);
    EXPECT_EQ(d.BitCount, 24);
  }
  TDIB d(1, 1, 24, true);
  d.DPI = 144;
  TMemoryStream s;
  d.SavePNGStream(&s, 1);
  s.SetPosition(0);
  TPngImage back;
  back.LoadFromStream(&s);
  EXPECT_EQ(back.PixelsPerUnitX, 5669u);  // Round(144 x 39.37)
  // A refused PNG keeps the picture.
  auto k = Known();
  const Bytes before = Picture(k.get());
  TMemoryStream bad;
  FillFrom(bad, Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13});
  EXPECT_THROW(k->LoadPNGStream(&bad), EInvalidGraphic);
  EXPECT_EQ(Picture(k.get()), before);
  // A chunk claiming more bytes than the file holds is refused before
  // anything is allocated for it.
  Bytes claim{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  claim.insert(claim.end(), {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0, 0x90, 0x77, 0x53, 0xDE});
  claim.insert(claim.end(), {0x7A, 0, 0, 0, 'z', 'T', 'X', 't', 'k', 0, 0});
  FillFrom(bad, claim);
  EXPECT_THROW(k->LoadPNGStream(&bad), EInvalidGraphic);
  EXPECT_EQ(Picture(k.get()), before);
}
