/*
 * Reads and writes PNG pictures with libpng and keeps them as two planes: three colour bytes per
 * pixel in B-G-R order, and one alpha byte per pixel when the colour type is RGBA. Loading copies
 * the stream to memory, walks its chunks, decodes to four-byte pixels and splits them into the
 * planes; saving joins the planes and encodes to a growing buffer. Errors inside libpng jump back
 * into DecodePng or EncodePng, which return false with a message, and the class methods turn that
 * into EPngError. FAlpha is empty for a picture without alpha.
 */
#include "vcl/PngImage.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vcl/Graphics.h"
#include "win/WinDC.h"
#include "win/WinDIB.h"

namespace {

// The libpng calls live in these two functions, whose locals are all
// trivial: an error longjmps back into them from C frames only, and they
// report it by return value.
struct TPngRead {
  const uint8_t* Data;
  // Pos never passes Size; ReadFn relies on it.
  size_t Size, Pos;
  char Message[200];
  // Out: BGRA pixels (malloc'd), size, header and pHYs.
  uint8_t* Pixels;
  uint32_t Width, Height, ResX, ResY;
  int BitDepth, ColorType;
  bool HasAlpha;
  // Row pointers while reading (kept here, not in a local, for the longjmp).
  png_bytep* Rows;
};

// Must not return, as libpng requires of its error handler. The 200 is the size of Message in both
// TPngRead and TPngWrite, so the three have to change together.
void ErrorFn(png_structp png, png_const_charp msg) {
  auto* m = static_cast<char*>(png_get_error_ptr(png));
  std::snprintf(m, 200, "%s", msg ? msg : "PNG error");
  png_longjmp(png, 1);
}
// An empty handler, because libpng prints warnings to the console when given none.
void WarningFn(png_structp, png_const_charp) {}

void ReadFn(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<TPngRead*>(png_get_io_ptr(png));
  // Compares with what is left instead of adding n to Pos, so a huge n cannot overflow the test.
  if (n > r->Size - r->Pos) png_error(png, "PNG data ends early");
  std::memcpy(out, r->Data + r->Pos, n);
  r->Pos += n;
}

// Largest picture read: its BGRA pixels fit the surface's 32-bit size.
constexpr uint64_t MaxPixelBytes = 0x7FFFFFFF;

bool DecodePng(TPngRead* r) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, r->Message, ErrorFn, WarningFn);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Every later png_error lands here. Rows and Pixels start out null from the caller's zeroed
  // struct, so freeing them is right however far the decoding came.
  if (!info || setjmp(png_jmpbuf(png))) {
    std::free(r->Rows);
    r->Rows = nullptr;
    std::free(r->Pixels);
    r->Pixels = nullptr;
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, r, ReadFn);
  // A chunk is never buffered beyond the file's own size (at least 8 MiB
  // for the text and profile chunks it inflates), nor kept beyond 1000 of them.
  png_set_chunk_malloc_max(png, std::max<png_alloc_size_t>(r->Size, 8u << 20));
  png_set_chunk_cache_max(png, 1000);
  png_read_info(png, info);
  r->Width = png_get_image_width(png, info);
  r->Height = png_get_image_height(png, info);
  r->BitDepth = png_get_bit_depth(png, info);
  r->ColorType = png_get_color_type(png, info);
  png_uint_32 rx = 0, ry = 0;
  int unit = 0;
  // A pHYs chunk without a real unit gives only an aspect ratio, so the resolution then stays 0.
  if (png_get_pHYs(png, info, &rx, &ry, &unit) && unit == PNG_RESOLUTION_METER) {
    r->ResX = rx;
    r->ResY = ry;
  }
  // Palette, grey and RGB pictures can carry transparency in a tRNS chunk, which the expansion
  // below turns into an alpha channel.
  r->HasAlpha = (r->ColorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  // The limit allows 23170 x 23170 pixels, 2147395600 bytes, but not 23171 x 23171.
  if ((uint64_t)r->Width * r->Height * 4 > MaxPixelBytes) png_error(png, "PNG image is too large");
  // These settings bring every colour type to four bytes, B-G-R-A: palettes, small grey depths and
  // tRNS are expanded, 16 bits cut to 8, grey made RGB, and 0xFF added where there is no alpha.
  // They must come before png_read_update_info, which works out the new row size.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The buffer below has Width * 4 bytes per row, so a longer row would overrun it.
  if (png_get_rowbytes(png, info) != (size_t)r->Width * 4) png_error(png, "PNG layout is not supported");
  r->Pixels = static_cast<uint8_t*>(std::malloc((size_t)r->Width * r->Height * 4));
  r->Rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * std::max<uint32_t>(r->Height, 1)));
  if (!r->Pixels || !r->Rows) png_error(png, "Out of memory");
  for (uint32_t y = 0; y < r->Height; ++y) r->Rows[y] = r->Pixels + (size_t)y * r->Width * 4;
  png_read_image(png, r->Rows);
  // Reads on to the end of the file; an error here still discards the picture. After success the
  // caller owns Pixels and has to free it.
  png_read_end(png, nullptr);
  std::free(r->Rows);
  r->Rows = nullptr;
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

struct TPngWrite {
  const uint8_t* Pixels;  // rows of Width x Channels bytes, B-G-R(-A)
  uint32_t Width, Height, ResX, ResY;
  // A negative Level leaves the library's own compression level.
  int Channels, Level;
  uint8_t* Out;
  size_t Size, Capacity;
  char Message[200];
};

void WriteFn(png_structp png, png_bytep data, png_size_t n) {
  auto* w = static_cast<TPngWrite*>(png_get_io_ptr(png));
  if (w->Size + n > w->Capacity) {
    // Capacity doubles from 4096 until the data fits: 10000 bytes at first lead to 16384.
    size_t c = w->Capacity ? w->Capacity : 4096;
    while (c < w->Size + n) c *= 2;
    // The result goes to p first, so that Out still holds the old block, and can be freed, when
    // realloc fails.
    auto* p = static_cast<uint8_t*>(std::realloc(w->Out, c));
    if (!p) png_error(png, "Out of memory");
    w->Out = p;
    w->Capacity = c;
  }
  std::memcpy(w->Out + w->Size, data, n);
  w->Size += n;
}
void FlushFn(png_structp) {}

bool EncodePng(TPngWrite* w) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, w->Message, ErrorFn, WarningFn);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    // Out is not freed here; SaveToStream frees it on success and on failure.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, w, WriteFn, FlushFn);
  png_set_IHDR(png, info, w->Width, w->Height, 8, w->Channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // With both resolutions 0 no pHYs chunk is written, matching what loading gives for a file
  // without one.
  if (w->ResX || w->ResY) png_set_pHYs(png, info, w->ResX, w->ResY, PNG_RESOLUTION_METER);
  if (w->Level >= 0) png_set_compression_level(png, w->Level);
  png_write_info(png, info);
  png_set_bgr(png);
  for (uint32_t y = 0; y < w->Height; ++y)
    png_write_row(png, const_cast<png_bytep>(w->Pixels + (size_t)y * w->Width * w->Channels));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void TPngImage::CreateBlank(uint8_t AColorType, Integer AWidth, Integer AHeight) {
  if (AWidth < 0 || AHeight < 0 || (uint64_t)AWidth * (uint64_t)AHeight * 4 > MaxPixelBytes)
    throw EPngError("PNG image is too large");
  // Any type other than RGBA becomes plain RGB.
  FColorType = AColorType == PNG_COLOR_RGBA ? PNG_COLOR_RGBA : PNG_COLOR_RGB;
  BitDepth = 8;
  FileColorType = FColorType;
  FWidth = AWidth;
  FHeight = AHeight;
  FColor.assign((size_t)AWidth * AHeight * 3, 0);
  // Alpha starts at 0, so a blank RGBA picture is fully transparent, while its colours are black.
  FAlpha.assign(FColorType == PNG_COLOR_RGBA ? (size_t)AWidth * AHeight : 0, 0);
  Changed(this);
}

void TPngImage::LoadFromStream(TStream* Stream) {
  const int64_t left = Stream->Size() - Stream->Position();
  if (left <= 0) throw EPngError("PNG data ends early");
  // ReadBuffer takes a 32-bit count.
  if (left > 0x7FFFFFFF) throw EPngError("PNG image is too large");
  std::vector<uint8_t> data((size_t)left);
  Stream->ReadBuffer(data.data(), (int32_t)left);
  // Every chunk up to IEND must lie inside the data: the library would
  // otherwise allocate for what a length field claims.
  for (size_t at = 8; at + 8 <= data.size();) {
    // The walk starts after the 8-byte signature. Lengths are big-endian: the bytes 0, 0, 0, 13
    // give 13.
    const uint32_t len = (uint32_t)data[at] << 24 | (uint32_t)data[at + 1] << 16 | (uint32_t)data[at + 2] << 8 | data[at + 3];
    // The loop condition guarantees at + 8 <= size, so the subtraction cannot wrap.
    if (len > data.size() - at - 8) throw EPngError("PNG data ends early");
    if (std::memcmp(&data[at + 4], "IEND", 4) == 0) break;
    // The 12 is the length, type and checksum, four bytes each; a first chunk of 13 bytes moves at
    // from 8 to 33.
    at += 12 + (size_t)len;
  }
  TPngRead r{};
  r.Data = data.data();
  r.Size = data.size();
  // A failed decode throws before any member has changed, so the old picture stays.
  if (!DecodePng(&r)) throw EPngError(r.Message[0] ? r.Message : "PNG error");
  const size_t n = (size_t)r.Width * r.Height;
  FWidth = (Integer)r.Width;
  FHeight = (Integer)r.Height;
  BitDepth = (uint8_t)r.BitDepth;
  FileColorType = (uint8_t)r.ColorType;
  FColorType = r.HasAlpha ? PNG_COLOR_RGBA : PNG_COLOR_RGB;
  PixelsPerUnitX = r.ResX;
  PixelsPerUnitY = r.ResY;
  try {
    FColor.resize(n * 3);
    FAlpha.resize(r.HasAlpha ? n : 0);
  } catch (...) {
    // Pixels comes from malloc, so nothing else frees it when a resize throws.
    std::free(r.Pixels);
    throw;
  }
  for (size_t i = 0; i < n; ++i) {
    std::memcpy(&FColor[i * 3], r.Pixels + i * 4, 3);
    if (r.HasAlpha) FAlpha[i] = r.Pixels[i * 4 + 3];
  }
  std::free(r.Pixels);
  Changed(this);
}

void TPngImage::SaveToStream(TStream* Stream) {
  // The stored type decides the layout, so a palette or grey file is saved again as RGB or RGBA.
  const int ch = FColorType == PNG_COLOR_RGBA ? 4 : 3;
  const size_t n = (size_t)FWidth * FHeight;
  std::vector<uint8_t> rows(n * ch);
  for (size_t i = 0; i < n; ++i) {
    std::memcpy(&rows[i * ch], &FColor[i * 3], 3);
    if (ch == 4) rows[i * 4 + 3] = FAlpha[i];
  }
  TPngWrite w{};
  w.Pixels = rows.data();
  w.Width = (uint32_t)FWidth;
  w.Height = (uint32_t)FHeight;
  w.ResX = PixelsPerUnitX;
  w.ResY = PixelsPerUnitY;
  w.Channels = ch;
  w.Level = CompressionLevel;
  const bool ok = EncodePng(&w);
  if (!ok) {
    // Frees what had been encoded before the error; free accepts null if nothing was.
    std::free(w.Out);
    throw EPngError(w.Message[0] ? w.Message : "PNG error");
  }
  try {
    Stream->WriteBuffer(w.Out, (int32_t)w.Size);
  } catch (...) {
    std::free(w.Out);
    throw;
  }
  std::free(w.Out);
}

void TPngImage::RemoveTransparency() {
  if (FColorType != PNG_COLOR_RGBA) return;
  const int bg[3] = {(int)(TransparencyBackground & 0xFF), (int)((TransparencyBackground >> 8) & 0xFF),
                     (int)((TransparencyBackground >> 16) & 0xFF)};
  for (size_t i = 0; i < FAlpha.size(); ++i) {
    const int a = FAlpha[i];
    for (int c = 0; c < 3; ++c) {
      uint8_t& v = FColor[i * 3 + c];
      // Blends with the background by alpha; the 127 rounds to the nearest value. A colour of 200
      // with alpha 128 over 255 gives (25600 + 32385 + 127) / 255 = 227. Alpha 255 keeps the
      // colour and alpha 0 gives the background.
      v = (uint8_t)((v * a + bg[c] * (255 - a) + 127) / 255);
    }
  }
  // The plane and the type change together, because SaveToStream reads FAlpha whenever the type is
  // RGBA.
  FAlpha.clear();
  FColorType = PNG_COLOR_RGB;
}

void TPngImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (GetEmpty() || !ACanvas) return;
  // A top-down 24-bpp DIB of the colour scanlines.
  const size_t stride = ((size_t)FWidth * 3 + 3) & ~(size_t)3;
  // DIB rows end on a 4-byte boundary: a width of 5 has 15 colour bytes and a stride of 16. The
  // rows are therefore copied one by one.
  std::vector<uint8_t> bits(stride * FHeight);
  for (Integer y = 0; y < FHeight; ++y) std::memcpy(&bits[y * stride], Scanline(y), (size_t)FWidth * 3);
  const BITMAPINFO bmi = TopDownBitmapInfo(FWidth, FHeight, 24);
  // Only the colours are drawn, stretched to Rect; alpha plays no part, so transparent pixels show
  // their stored colour.
  StretchDIBits(ACanvas->GetHandle(), Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top, 0, 0,
                FWidth, FHeight, bits.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
}
