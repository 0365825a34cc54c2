// Seeds of the image-file targets: the surface's own BMP and PNG writers at
// every depth, and hand-built RLE, bit-field, core-header and TGA files.
// (JPEG seeds come from ImageMagick at build time: the system writes none.)
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ImageChecks.h"
#include "graphics/DIBmp.h"

namespace {
using fuzz::Blob;
// Produces BMP, PNG and TGA files in memory, picked by target name in ImageFuzzSeeds. Painted
// bitmaps go through the DIB's own writers; the variants built by hand are put together from
// little-endian fields with P16 and P32. Their pixel bytes are fixed patterns, so each run gives
// the same input.
typedef std::vector<Blob> Inputs;

// Keeps the low 16 bits and drops the rest, which P32 relies on when it passes the whole value for
// its first half.
void P16(Blob& b, uint32_t v) {
  b.push_back((uint8_t)v);
  b.push_back((uint8_t)(v >> 8));
}
void P32(Blob& b, uint32_t v) {
  P16(b, v);
  P16(b, v >> 16);
}

std::unique_ptr<TDIB> Painted(int W, int H, int Bpp) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(W, H, Bpp, true));
  auto* bits = static_cast<uint8_t*>(d->Image->Bits);
  for (Integer i = 0; i < d->Image->ImageSize; ++i) bits[i] = (uint8_t)(i * 29 + 7);
  if (Bpp <= 8) {
    RGBQUAD t[256];
    MakeDefaultColorTable(8, t);
    d->SetColorTable(t);
  }
  return d;
}

// A BMP file of an info header, what follows it (masks, table) and pixels.
Blob Bmp(int32_t W, int32_t H, uint16_t Bpp, uint32_t Compression, const Blob& Extra, const Blob& Pixels) {
  Blob h;
  P32(h, 40), P32(h, (uint32_t)W), P32(h, (uint32_t)H), P16(h, 1), P16(h, Bpp), P32(h, Compression);
  P32(h, (uint32_t)Pixels.size()), P32(h, 0), P32(h, 0), P32(h, 0), P32(h, 0);
  h.insert(h.end(), Extra.begin(), Extra.end());
  Blob f{'B', 'M'};
  // The file header is 14 bytes, so pixels start after it, the info header and Extra: with a
  // 256-entry table that is 14 + 40 + 1024 = 1078. The colours-used field stays 0, which means a
  // full table for the depth, so 8 bits need 256 entries and 4 bits need 16.
  P32(f, (uint32_t)(14 + h.size() + Pixels.size())), P32(f, 0), P32(f, (uint32_t)(14 + h.size()));
  f.insert(f.end(), h.begin(), h.end());
  f.insert(f.end(), Pixels.begin(), Pixels.end());
  return f;
}

Blob Table(int N) {
  Blob t;
  for (int i = 0; i < N; ++i) P32(t, (uint32_t)(i * 0x030507));
  return t;
}

Inputs BmpSeeds() {
  Inputs r;
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    auto d = Painted(5, 3, bpp);
    TMemoryStream m;
    d->SaveToStream(&m);
    r.push_back(fuzz::StreamBytes(m));
  }
  // Two pixels of 7, a jump of 3 right and 1 row on to column 5, one 9 there, end of line, three
  // literal pixels with a pad byte, end of bitmap.
  r.push_back(Bmp(6, 3, 8, 1, Table(256), {2, 7, 0, 2, 3, 1, 1, 9, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}));
  // Five literal nibbles take three bytes and a pad, then a run of two fills the row of seven.
  r.push_back(Bmp(7, 2, 4, 2, Table(16), {0, 5, 0x12, 0x34, 0x50, 0, 2, 0x67, 0, 0, 3, 0x89, 0, 1}));
  Blob m565, m1010;
  P32(m565, 0xF800), P32(m565, 0x07E0), P32(m565, 0x001F);
  P32(m1010, 0x3FF00000), P32(m1010, 0x000FFC00), P32(m1010, 0x3FF);
  // Rows are padded to four bytes: 3 pixels of 16 bits take 8, so two rows make 16.
  r.push_back(Bmp(3, 2, 16, 3, m565, Blob(16, 0x5A)));
  r.push_back(Bmp(2, -2, 32, 3, m1010, Blob(16, 0xA5)));
  r.push_back(Bmp(3, 2, 24, 0, {}, Blob(24, 0x3C)));  // bottom-up
  {
    Blob core{'B', 'M'};
    P32(core, 14 + 12 + 6 + 8), P32(core, 0), P32(core, 14 + 12 + 6);
    P32(core, 12), P16(core, 2), P16(core, 2), P16(core, 1), P16(core, 1);
    core.insert(core.end(), {0, 0, 0, 255, 255, 255, 0x40, 0, 0, 0, 0x80, 0, 0, 0});
    r.push_back(core);
  }
  return r;
}

Inputs PngSeeds() {
  Inputs r;
  for (int bpp : {8, 24, 32})
    for (Integer options : {0, 1}) {
      auto d = Painted(6, 4, bpp);
      d->DPI = 144;
      TMemoryStream m;
      d->SavePNGStream(&m, options);
      r.push_back(fuzz::StreamBytes(m));
    }
  return r;
}

Blob Tga(uint8_t Type, uint16_t W, uint16_t H, uint8_t Bits, size_t PixelBytes) {
  Blob b(18, 0);
  b[2] = Type;
  b[12] = (uint8_t)W, b[13] = (uint8_t)(W >> 8), b[14] = (uint8_t)H, b[15] = (uint8_t)(H >> 8), b[16] = Bits;
  for (size_t i = 0; i < PixelBytes; ++i) b.push_back((uint8_t)(i * 13 + 1));
  return b;
}

Inputs TgaSeeds() {
  Inputs r;
  // 15 bits are stored in two bytes, but 15 / 8 gives 1, hence the special case.
  for (uint8_t bits : {8, 15, 16, 24, 32}) r.push_back(Tga(2, 3, 2, bits, (size_t)3 * 2 * (bits == 15 ? 2 : bits / 8)));
  // Read as packets, the pattern's first byte, 1, announces two literal pixels; the next packet
  // byte, 92, announces more than the four bytes left.
  r.push_back(Tga(10, 2, 2, 24, 12));
  return r;
}

}  // namespace

std::vector<std::vector<uint8_t>> ImageFuzzSeeds(const std::string& Target) {
  if (Target == "bmp") return BmpSeeds();
  if (Target == "png") return PngSeeds();
  if (Target == "tga") return TgaSeeds();
  return {};
}
