// DIB streams (header, masks, colour table, pixels) and the surface's
// exchange with the clipboard as CF_DIB.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/DIBmp_Internal.h"
#include "vcl/Classes.h"
#include "win/WinClipboard.h"

using namespace dib_internal;

// ---- global memory stream -------------------------------------------------------

TGlobalMemoryStream::TGlobalMemoryStream(HGLOBAL AHandle) : Handle(AHandle) {
  FMemory = static_cast<const uint8_t*>(GlobalLock(Handle));
  FSize = FMemory ? (int64_t)GlobalSize(Handle) : 0;
}

TGlobalMemoryStream::~TGlobalMemoryStream() {
  if (FMemory) GlobalUnlock(Handle);
}

int32_t TGlobalMemoryStream::Read(void* Buffer, int32_t Count) {
  if (Count <= 0 || FPosition >= FSize) return 0;
  const int32_t n = (int32_t)std::min<int64_t>(Count, FSize - FPosition);
  std::memcpy(Buffer, FMemory + FPosition, (size_t)n);
  FPosition += n;
  return n;
}

int32_t TGlobalMemoryStream::Write(const void*, int32_t) { throw EWriteError("Stream write error"); }

int64_t TGlobalMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t p = Origin == soBeginning ? Offset : Origin == soCurrent ? FPosition + Offset : FSize + Offset;
  if (p < 0) return -1;
  FPosition = p;
  return p;
}

// ---- DIB streams ------------------------------------------------------------------

namespace {

[[noreturn]] void InvalidDIB() { throw EInvalidGraphic("DIB is invalid"); }

uint16_t U16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24); }

// Reads a DIB stream into a fresh image; nil when the stream is at its end.
TDIBSharedImage* ReadBitmapData(TStream* Stream, bool MemoryOnly) {
  uint8_t b[36];
  if (Stream->Read(b, 4) != 4) return nullptr;
  const uint32_t headerSize = U32(b);
  int32_t width = 0, height = 0;
  int bitCount = 0;
  uint32_t compression = BI_RGB, sizeImage = 0, colorsUsed = 0;
  const bool core = headerSize == 12;
  if (core) {
    Stream->ReadBuffer(b, 8);
    width = U16(b);
    height = U16(b + 2);
    bitCount = U16(b + 6);
  } else if (headerSize == 40) {
    Stream->ReadBuffer(b, 36);
    width = (int32_t)U32(b);
    height = (int32_t)U32(b + 4);
    bitCount = U16(b + 10);
    compression = U32(b + 12);
    sizeImage = U32(b + 16);
    colorsUsed = U32(b + 28);
  } else {
    InvalidDIB();
  }
  if (compression > BI_BITFIELDS) InvalidDIB();
  const bool depthOk = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
                       bitCount == 32;
  const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
  if (!depthOk || width <= 0 || height == 0 || height == INT32_MIN ||
      (compression == BI_RLE8 && bitCount != 8) || (compression == BI_RLE4 && bitCount != 4))
    InvalidDIB();

  // Pixel format.
  TDIBPixelFormat format = bitCount == 16 ? DIBFormat555 : DIBFormat888;
  if (compression == BI_BITFIELDS) {
    Stream->ReadBuffer(b, 12);
    // A zero mask, or masks wider together than the pixel, have no layout.
    const uint32_t m[3] = {U32(b), U32(b + 4), U32(b + 8)};
    if (!m[0] || !m[1] || !m[2]) InvalidDIB();
    format = DIBPixelFormatFromMasks(m[0], m[1], m[2]);
    if (format.RedBits + format.GreenBits + format.BlueBits > bitCount) InvalidDIB();
  }

  // Colour table: at most 256 entries are kept; any further ones are
  // skipped, since the pixels follow the whole table.
  uint64_t n = colorsUsed;
  if (n == 0 && bitCount <= 8) n = 1u << bitCount;
  RGBQUAD table[256] = {};
  const int entrySize = core ? 3 : 4;
  for (uint64_t i = 0; i < n; ++i) {
    uint8_t e[4] = {0, 0, 0, 0};
    Stream->ReadBuffer(e, entrySize);
    if (i < 256) table[i] = RGBQUAD{e[0], e[1], e[2], core ? (BYTE)0 : e[3]};
  }

  const Integer h = height < 0 ? -height : height;
  // No DIB holds more pixel bytes than its 32-bit size counts (compressed
  // data can promise any number).
  const int64_t stride = (((int64_t)width * bitCount + 31) >> 5) * 4;
  if (stride > 0x7FFFFFFF / h) InvalidDIB();
  // Pixels the stream cannot hold are refused before anything is allocated.
  const int64_t pos = Stream->Position(), size = Stream->Size();
  const int64_t need = rle ? (int64_t)sizeImage : stride * h;
  if (pos >= 0 && size >= pos && need > size - pos) throw EReadError("Stream read error");

  auto* img = new TDIBSharedImage();
  try {
    img->Allocate(width, h, rle, MemoryOnly, table, format, bitCount);
    if (rle) {
      // Compressed data stays as read until the image is first made private.
      if (sizeImage == 0 || sizeImage > 0x7FFFFFFF) InvalidDIB();
      img->Bits = std::malloc(sizeImage);
      if (!img->Bits) throw EOutOfMemory("Out of memory");
      img->ImageSize = (Integer)sizeImage;
      img->BitmapInfo->bmiHeader.biSizeImage = sizeImage;
      Stream->ReadBuffer(img->Bits, (int32_t)sizeImage);
    } else if (height < 0) {
      Stream->ReadBuffer(img->Bits, img->ImageSize);
    } else {
      // Bottom-up rows: the stream's first row is the image's last.
      auto* bits = static_cast<uint8_t*>(img->Bits);
      for (Integer y = h - 1; y >= 0; --y) Stream->ReadBuffer(bits + (intptr_t)y * img->Stride, img->Stride);
    }
  } catch (...) {
    delete img;
    throw;
  }
  return img;
}

}  // namespace

void TDIB::ReadData(TStream* Stream) {
  TDIBSharedImage* img = ReadBitmapData(Stream, Image->MemoryOnly);
  if (!img) return;
  SetImage(img);
  Changed(this);
}

void TDIB::WriteData(TStream* Stream) {
  if (Image->ImageSize == 0) return;
  if (!Image->MemoryOnly) FlushGDI();
  Stream->WriteBuffer(Image->BitmapInfo, Image->BitmapInfoSize);
  Stream->WriteBuffer(Image->Bits, Image->ImageSize);
}

void TDIB::LoadFromClipboardFormat(Word, THandle AData, HPALETTE) {
  TGlobalMemoryStream stream(reinterpret_cast<HGLOBAL>(AData));
  ReadData(&stream);
}

void TDIB::SaveToClipboardFormat(Word& AFormat, THandle& AData, HPALETTE& APalette) {
  AFormat = CF_DIB;
  APalette = nullptr;
  // An empty surface has no DIB stream to hand over.
  if (Image->ImageSize == 0) throw EInvalidGraphic("The picture is empty");
  TMemoryStream stream;
  WriteData(&stream);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)stream.Size());
  void* p = block ? GlobalLock(block) : nullptr;
  if (!p) {
    if (block) GlobalFree(block);
    throw EOutOfMemory("Out of memory");
  }
  std::memcpy(p, stream.Memory(), (size_t)stream.Size());
  GlobalUnlock(block);
  AData = reinterpret_cast<THandle>(block);
}

// ---- the clipboard --------------------------------------------------------------

void TDIB::Assign(TClipboard* Source) {
  if (!Source) {
    Clear();
    return;
  }
  Source->Open();
  try {
    // The in-process clipboard carries pictures as CF_DIB only.
    if (!Source->HasFormat(CF_DIB)) throw EInvalidGraphic("The clipboard holds no picture");
    LoadFromClipboardFormat(CF_DIB, reinterpret_cast<THandle>(Source->GetAsHandle(CF_DIB)), nullptr);
  } catch (...) {
    Source->Close();
    throw;
  }
  Source->Close();
  Changed(this);
}

void TDIB::AssignTo(TClipboard* Dest) {
  if (!Dest) return;
  Word format = 0;
  THandle data = 0;
  HPALETTE palette = nullptr;
  SaveToClipboardFormat(format, data, palette);
  try {
    Dest->SetAsHandle(format, reinterpret_cast<HANDLE>(data));
  } catch (...) {
    GlobalFree(reinterpret_cast<HGLOBAL>(data));
    throw;
  }
}
