// Image files of TDIB: the BMP file form, RLE8 and RLE4 decoding,
// TGA, and loading and saving by file extension.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/DIBmp_Internal.h"
#include "graphics/jpeg.h"
#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

namespace {

[[noreturn]] void InvalidDIB() { throw EInvalidGraphic("DIB is invalid"); }

inline uint16_t U16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
inline void Put16(uint8_t* p, uint32_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

// Writes the pixel at (X, Y) of an 8- or 4-bpp image when it lies inside.
inline void PutIndex(TDIBSharedImage& D, Integer X, Integer Y, Byte Index) {
  if (X < 0 || X >= D.Width || Y < 0 || Y >= D.Height) return;
  uint8_t* row = static_cast<uint8_t*>(D.Bits) + (intptr_t)Y * D.Stride;
  if (D.BitCount == 8) {
    row[X] = Index;
  } else {
    uint8_t& b = row[X >> 1];
    b = (X & 1) ? (uint8_t)((b & 0xF0) | (Index & 0x0F)) : (uint8_t)((b & 0x0F) | (Index << 4));
  }
}

// RLE8 and RLE4 (by the destination's depth): bottom-up rows, runs and
// escapes; nothing outside the data is read, nothing outside the pixels
// written.
void DecodeRLE(const TDIBSharedImage& Source, TDIBSharedImage& Dest) {
  if (!Dest.Bits || !Source.Bits) return;
  const uint8_t* p = static_cast<const uint8_t*>(Source.Bits);
  const size_t n = (size_t)std::max<Integer>(Source.ImageSize, 0);
  const bool four = Dest.BitCount == 4;
  size_t i = 0;
  int64_t x = 0, y = Dest.Height - 1;
  auto inside = [&]() { return y >= 0; };
  while (i + 1 < n && inside()) {
    const Byte count = p[i], code = p[i + 1];
    i += 2;
    if (count > 0) {
      for (Integer k = 0; k < count; ++k, ++x) {
        if (x >= Dest.Width) continue;
        PutIndex(Dest, (Integer)x, (Integer)y, four ? (Byte)((k & 1) ? (code & 0x0F) : (code >> 4)) : code);
      }
      continue;
    }
    if (code == 0) {
      x = 0;
      --y;
    } else if (code == 1) {
      break;
    } else if (code == 2) {
      if (i + 1 >= n) break;
      x += p[i];
      y -= p[i + 1];
      i += 2;
    } else {
      const size_t bytes = four ? ((size_t)code + 1) / 2 : code;
      for (Integer k = 0; k < code; ++k, ++x) {
        const size_t at = i + (four ? (size_t)k / 2 : (size_t)k);
        if (at >= n) break;
        const Byte v = four ? (Byte)((k & 1) ? (p[at] & 0x0F) : (p[at] >> 4)) : p[at];
        if (x < Dest.Width) PutIndex(Dest, (Integer)x, (Integer)y, v);
      }
      i += bytes;
      i += i & 1;
    }
  }
}

}  // namespace

namespace dib_internal {
void DecodeRLEImage(const TDIBSharedImage& Source, TDIBSharedImage& Dest) { DecodeRLE(Source, Dest); }
}  // namespace dib_internal

void TDIB::LoadFromStream(TStream* Stream) {
  uint8_t h[14];
  const int32_t n = Stream->Read(h, 14);
  if (n <= 0) return;
  if (n < 14 || U16(h) != 0x4D42) InvalidDIB();
  ReadData(Stream);
}

void TDIB::SaveToStream(TStream* Stream) {
  if (Image->ImageSize == 0) return;
  uint8_t h[14] = {'B', 'M'};
  Put32(h + 2, (uint32_t)(14 + Image->BitmapInfoSize + Image->ImageSize));
  Put32(h + 10, (uint32_t)(14 + Image->BitmapInfoSize));
  Stream->WriteBuffer(h, 14);
  WriteData(Stream);
}

void TDIB::LoadFromFile(const String& FileName) {
  const String ext = UpperCase(ExtractFileExt(FileName));
  // ".DIB" is what SaveToFile writes as BMP; the picture registry would
  // hand it straight back here.
  if (ext == ".BMP" || ext == ".DIB") {
    TGraphic::LoadFromFile(FileName);
  } else if (ext == ".PNG") {
    LoadPNGFile(FileName);
  } else if (ext == ".TGA") {
    LoadTGAFile(FileName);
  } else {
    // The registry's JPEG class comes from the jpeg unit, linked in here.
    (void)JpegUnitRegistered();
    TPicture picture;
    picture.LoadFromFile(FileName);
    Assign(&picture);
    MakeMemoryOnly();
  }
}

void TDIB::SaveToFile(const String& FileName) {
  if (UpperCase(ExtractFileExt(FileName)) == ".PNG")
    SavePNGFile(FileName, 0);
  else
    TGraphic::SaveToFile(FileName);
}

void TDIB::LoadTGAFile(const String& FileName) {
  TFileStream s(FileName, fmOpenRead | fmShareDenyWrite);
  LoadTGAStream(&s);
}

namespace {
// Unpacks run-length packets of Bpp-byte pixels into Out (Count pixels):
// a header byte, bit 7 a run of one pixel repeated, else literal pixels;
// low seven bits the count less one. Packets may cross rows.
void ReadTgaRuns(TStream* Stream, uint8_t* Out, int64_t Count, Integer Bpp) {
  int64_t done = 0;
  uint8_t pixel[4];
  while (done < Count) {
    uint8_t head;
    Stream->ReadBuffer(&head, 1);
    const int64_t n = std::min<int64_t>((head & 0x7F) + 1, Count - done);
    uint8_t* p = Out + done * Bpp;
    if (head & 0x80) {
      Stream->ReadBuffer(pixel, Bpp);
      for (int64_t i = 0; i < n; ++i) std::memcpy(p + i * Bpp, pixel, (size_t)Bpp);
    } else {
      Stream->ReadBuffer(p, (Integer)(n * Bpp));
    }
    done += n;
  }
}
}  // namespace

void TDIB::LoadTGAStream(TStream* Stream) {
  Clear();
  uint8_t h[18];
  Stream->ReadBuffer(h, 18);
  const Byte type = h[2];
  const Integer w = U16(h + 12), ht = U16(h + 14), bits = h[16];
  // 2 true colour, 3 greyscale; 10 and 11 the same run-length coded.
  const bool grey = type == 3 || type == 11, rle = type == 10 || type == 11;
  if (type != 2 && type != 3 && type != 10 && type != 11) throw EInvalidGraphic("TGA image type is not supported");
  if (grey ? bits != 8 : (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32))
    throw EInvalidGraphic("TGA pixel depth is not supported");
  const Integer bpp = bits == 15 ? 2 : bits / 8;
  if (w == 0 || ht == 0) return;
  // The image identification and any colour map come before the pixels.
  const int64_t skip = h[0] + (h[1] ? (int64_t)U16(h + 5) * ((h[7] + 7) / 8) : 0);
  // Pixels the stream cannot hold are refused before anything is made (run
  // lengths hold at most 128 pixels a packet of 1 + bpp bytes).
  const int64_t pixels = (int64_t)w * ht;
  const int64_t need = skip + (rle ? (pixels + 127) / 128 * (1 + bpp) : pixels * bpp);
  const int64_t pos = Stream->Position(), size = Stream->Size();
  if (pos >= 0 && size >= pos && need > size - pos) throw EReadError("Stream read error");
  if (skip) Stream->Seek(skip, soCurrent);
  SetDimensions(w, ht, bits == 15 ? 16 : bits);
  if (grey) {
    RGBQUAD ramp[256];
    for (int i = 0; i < 256; ++i) ramp[i] = RGBQUAD{(BYTE)i, (BYTE)i, (BYTE)i, 0};
    SetColorTable(ramp);
  }
  BeginWrite();
  auto* out = static_cast<uint8_t*>(Image->Bits);
  const Integer rowBytes = w * bpp, stride = Image->Stride;
  // Descriptor bit 5: the first stored row is the top one.
  const bool topFirst = (h[17] & 0x20) != 0;
  auto target = [&](Integer row) { return out + (intptr_t)(topFirst ? row : ht - 1 - row) * stride; };
  // A stream that ends early leaves the surface cleared, not half read.
  try {
    if (rle) {
      std::vector<uint8_t> all((size_t)pixels * bpp);
      ReadTgaRuns(Stream, all.data(), pixels, bpp);
      for (Integer y = 0; y < ht; ++y) std::memcpy(target(y), all.data() + (size_t)y * rowBytes, (size_t)rowBytes);
    } else {
      for (Integer y = 0; y < ht; ++y) Stream->ReadBuffer(target(y), rowBytes);
    }
  } catch (...) {
    Clear();
    throw;
  }
  Changed(this);
}
