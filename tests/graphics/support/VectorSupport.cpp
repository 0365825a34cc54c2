/*
 * Supplies the vector tests with a rasteriser factory, a surface that detects writes outside its
 * pixels, and a reference for coverage computed by geometry alone. A surface lays its pixels
 * inside a larger poisoned block and hands the DIB a pointer into it, so the block must live as
 * long as the DIB. The reference clips a polygon to one pixel and measures what is left.
 */
#include "VectorSupport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "display/Display.h"
#include "graphics/DIBmp_AGG.h"
#include "win/WinLibrary.h"

namespace vectest {

bool UseLibraryFactory() {
  if (VectorFactory || LoadVectorFactory()) return true;
  // Loaded at most once and not released here, since VectorFactory points into its code.
  static HMODULE module = LoadLibrary(ORBIT_BIN_DIR "/vecmath_v2.so");
  if (module) VectorFactory = reinterpret_cast<TAggCreateInstance>(GetProcAddress(module, "AggCreateInstance"));
  return VectorFactory != nullptr;
}

constexpr uint32_t kPoison = 0xA5C3E1F7u;

TGuardedSurface::TGuardedSurface(int W, int H, bool NegativeStride, int Margin)
    : w_(W), h_(H), margin_(Margin), strideBytes_((W + Margin) * 4), negative_(NegativeStride) {
  // For W 10, H 4 and Margin 8 this is 18 words a row and 20 rows. Only the pixels are then
  // cleared, which leaves the poison around them.
  mem_.assign((size_t)(W + Margin) * (size_t)(H + 2 * Margin), kPoison);
  for (int y = 0; y < H; ++y) std::fill(Row(y), Row(y) + W, 0u);
  // Row(0) is the top row of the picture in both directions. With a negative stride it is the
  // highest pixel row in memory, and the DIB steps down from there.
  dib_.reset(TDIB::CreateOnBits(Row(0), W, H, negative_ ? -strideBytes_ : strideBytes_, 32));
}

TGuardedSurface::~TGuardedSurface() = default;

uint32_t* TGuardedSurface::Row(int Y) {
  // With h_ 4 and margin_ 8, row 0 lies in memory row 8, or in row 11 when the stride is negative.
  const int r = negative_ ? (h_ - 1 - Y) : Y;
  return mem_.data() + (size_t)(r + margin_) * (size_t)(w_ + margin_);
}
const uint32_t* TGuardedSurface::Row(int Y) const { return const_cast<TGuardedSurface*>(this)->Row(Y); }

bool TGuardedSurface::MarginsIntact() const {
  const size_t rowLen = (size_t)(w_ + margin_);
  for (size_t i = 0; i < mem_.size(); ++i) {
    // There is no margin on the left: a write just before column 0 lands in the end margin of the
    // memory row before it and is found there.
    const size_t r = i / rowLen, c = i % rowLen;
    const bool inside = r >= (size_t)margin_ && r < (size_t)(margin_ + h_) && c < (size_t)w_;
    if (!inside && mem_[i] != kPoison) return false;
  }
  return true;
}

uint32_t TGuardedSurface::Pixel(int X, int Y) const { return Row(Y)[X]; }

void TGuardedSurface::SetAll(uint32_t Value) {
  for (int y = 0; y < h_; ++y) std::fill(Row(y), Row(y) + w_, Value);
}

namespace {
// Keeps the part of a polygon on one side of an axis-parallel line. Each edge adds its start point
// if that is inside, and a crossing point if its ends lie on different sides; the modulo closes
// the last edge.
std::vector<TPt> ClipHalf(const std::vector<TPt>& In, int Axis, double Bound, bool KeepAbove) {
  std::vector<TPt> out;
  auto val = [&](const TPt& p) { return Axis == 0 ? p.x : p.y; };
  auto inside = [&](const TPt& p) { return KeepAbove ? val(p) >= Bound : val(p) <= Bound; };
  for (size_t i = 0; i < In.size(); ++i) {
    const TPt& a = In[i];
    const TPt& b = In[(i + 1) % In.size()];
    if (inside(a)) out.push_back(a);
    if (inside(a) != inside(b)) {
      // The ends lie on different sides, so the divisor is not zero. For an edge from 0 to 4 and a
      // bound of 1, t is 0.25.
      const double t = (Bound - val(a)) / (val(b) - val(a));
      out.push_back(TPt{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  return out;
}
}  // namespace

double PolygonArea(const std::vector<TPt>& P) {
  double s = 0;
  for (size_t i = 0; i < P.size(); ++i) {
    const TPt& a = P[i];
    const TPt& b = P[(i + 1) % P.size()];
    // The shoelace sum; its sign depends on the winding, which the absolute value removes.
    s += a.x * b.y - b.x * a.y;
  }
  return std::fabs(s) / 2;
}

// Four clips cut the polygon to the unit square, whose area is 1, so the remaining area is the
// coverage itself. The triangle (0,0), (1,0), (0,1) covers 0.5 of pixel (0,0).
double PixelCoverage(const std::vector<TPt>& Polygon, int X, int Y) {
  std::vector<TPt> p = ClipHalf(Polygon, 0, X, true);
  p = ClipHalf(p, 0, X + 1, false);
  p = ClipHalf(p, 1, Y, true);
  p = ClipHalf(p, 1, Y + 1, false);
  return p.size() < 3 ? 0 : PolygonArea(p);
}

std::string SaveSurfacePng(TDIB& S, const std::string& Name) {
  const std::string dir = std::string(ORBIT_BIN_DIR) + "/../tests/shots";
  std::filesystem::create_directories(dir);
  orbit::display::Image img;
  img.width = S.Width;
  img.height = S.Height;
  img.pixels.resize((size_t)S.Width * (size_t)S.Height);
  for (int y = 0; y < S.Height; ++y)
    for (int x = 0; x < S.Width; ++x) {
      const uint8_t* p = S.GetPixelAddress(x - S.OriginX, y - S.OriginY);
      const int a = p[3];
      // Premultiplied colour over white only adds the uncovered part of 255: colour 64 at alpha
      // 128 gives 191. The limit holds colours larger than their alpha.
      auto over = [&](int c) { return std::min(255, c + (255 - a)); };
      img.pixels[(size_t)y * (size_t)S.Width + (size_t)x] =
          0xFF000000u | ((uint32_t)over(p[2]) << 16) | ((uint32_t)over(p[1]) << 8) | (uint32_t)over(p[0]);
    }
  const std::string path = dir + "/" + Name + ".png";
  orbit::display::SavePng(img, path);
  return path;
}

}  // namespace vectest
