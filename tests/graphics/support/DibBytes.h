// Byte builders for the DIB, BMP and TGA tests: little-endian fields and a
// BITMAPINFOHEADER written field by field.
#pragma once
#include <cstdint>
#include <vector>

namespace dibbytes {

typedef std::vector<uint8_t> Bytes;

inline void Put16(Bytes& b, uint16_t v) {
  b.push_back((uint8_t)v);
  b.push_back((uint8_t)(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}

inline Bytes InfoHeader(int32_t w, int32_t h, uint16_t bpp, uint32_t compression, uint32_t sizeImage,
                        uint32_t used) {
  Bytes b;
  Put32(b, 40);
  Put32(b, (uint32_t)w);
  Put32(b, (uint32_t)h);
  Put16(b, 1);
  Put16(b, bpp);
  Put32(b, compression);
  Put32(b, sizeImage);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, used);
  Put32(b, 0);
  return b;
}

inline Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The 14-byte BMP file header in front of a DIB stream.
inline Bytes FileHeader(uint32_t fileSize, uint32_t pixelOffset) {
  Bytes b{'B', 'M'};
  Put32(b, fileSize);
  Put16(b, 0);
  Put16(b, 0);
  Put32(b, pixelOffset);
  return b;
}

}  // namespace dibbytes
