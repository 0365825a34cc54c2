// Internal records behind DIB-section and palette handles; both are GDI
// objects of the DC layer, so a 32-bit section can be selected into a
// memory DC and drawn on, and DeleteObject frees either.
#pragma once
#include <cstdint>
#include <cstdlib>
#include "win/WinDIB.h"
#include "win/WinGdiObject.h"

namespace orbit::gdi {

struct BitmapObject : orbit::BitmapObject {
  ~BitmapObject() override { std::free(Bits); }
  uint32_t* Pixels() override {
    if (!Bits) return nullptr;
    uint8_t* b = static_cast<uint8_t*>(Bits);
    return reinterpret_cast<uint32_t*>(TopDown ? b : b + (intptr_t)(H - 1) * Stride);
  }
  int Width() const override { return W; }
  int Height() const override { return H; }
  int StrideBytes() const override { return TopDown ? Stride : -Stride; }
  int BitsPerPixel() const override { return BitCount; }

  int W = 0;
  int H = 0;
  int BitCount = 32;          // bits per pixel of the pixel memory
  int Stride = 0;             // bytes per row (positive)
  bool TopDown = true;
  void* Bits = nullptr;
  BITMAPINFOHEADER Header{};
  DWORD Masks[3] = {};
  RGBQUAD Colors[256] = {};
};

struct PaletteObject : orbit::GdiObject {
  PaletteObject() : GdiObject(orbit::gkPalette) {}
  int Count = 0;
  PALETTEENTRY Entries[256] = {};
};

BitmapObject* AsBitmap(HGDIOBJ h);
PaletteObject* AsPalette(HGDIOBJ h);
uint32_t DIBStride(int width, int bitCount);
int NearestColorIndex(const RGBQUAD* table, int count, BYTE r, BYTE g, BYTE b);

}  // namespace orbit::gdi
