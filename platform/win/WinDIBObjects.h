// Internal records behind bitmap and palette handles (shared with the
// device-context code that draws into selected bitmaps).
#pragma once
#include <cstdint>
#include "win/WinDIB.h"

namespace orbit::gdi {

struct BitmapObject {
  int Width = 0;
  int Height = 0;
  int BitCount = 32;          // bits per pixel of the pixel memory
  int ReportedBitCount = 32;  // what GetObject reports for a device bitmap
  int Stride = 0;
  bool TopDown = true;
  bool IsSection = false;
  void* Bits = nullptr;
  BITMAPINFOHEADER Header{};
  DWORD Masks[3] = {};
  RGBQUAD Colors[256] = {};
};

struct PaletteObject {
  int Count = 0;
  PALETTEENTRY Entries[256] = {};
};

BitmapObject* AsBitmap(HGDIOBJ h);
PaletteObject* AsPalette(HGDIOBJ h);
uint32_t DIBStride(int width, int bitCount);
int NearestColorIndex(const RGBQUAD* table, int count, BYTE r, BYTE g, BYTE b);

}  // namespace orbit::gdi
