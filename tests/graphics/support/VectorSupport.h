// Helpers of the vector-context and shape tests: the library's rasteriser
// factory, surfaces over guarded memory, exact coverage and screenshots.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/DIBmp.h"

namespace vectest {

// Points VectorFactory at the library's factory (loaded by path when the
// program's own search finds no library); false when it is missing.
bool UseLibraryFactory();

// A 32-bpp surface on memory with poisoned margins: Margin extra rows above
// and below, and Margin extra pixels at the end of every row.
class TGuardedSurface {
 public:
  TGuardedSurface(int W, int H, bool NegativeStride = false, int Margin = 8);
  ~TGuardedSurface();
  TGuardedSurface(const TGuardedSurface&) = delete;
  TGuardedSurface& operator=(const TGuardedSurface&) = delete;
  TDIB& Dib() { return *dib_; }
  // True when every margin byte still holds the poison.
  bool MarginsIntact() const;
  uint32_t Pixel(int X, int Y) const;
  void SetAll(uint32_t Value);
  int Width() const { return w_; }
  int Height() const { return h_; }

 private:
  int w_, h_, margin_, strideBytes_;
  bool negative_;
  std::vector<uint32_t> mem_;
  std::unique_ptr<TDIB> dib_;
  uint32_t* Row(int Y);
  const uint32_t* Row(int Y) const;
};

struct TPt {
  double x, y;
};
// Exact area of the polygon inside the pixel square [X, X+1) x [Y, Y+1).
double PixelCoverage(const std::vector<TPt>& Polygon, int X, int Y);
double PolygonArea(const std::vector<TPt>& Polygon);

// Byte K of a pixel.
inline int ByteOf(uint32_t P, int K) { return (int)((P >> (8 * K)) & 0xFF); }

// Writes the 32-bpp surface (premultiplied, over white) as a PNG into the
// build's screenshot folder; returns the path.
std::string SaveSurfacePng(TDIB& Surface, const std::string& Name);

}  // namespace vectest
