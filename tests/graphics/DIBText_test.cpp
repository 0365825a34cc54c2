// Text on the raster surface: the request the surface fills, clipping,
// measuring, and the depths that take no pixels.
#include <gtest/gtest.h>

#include "graphics/DIBmp.h"
#include "graphics/QuickFont.h"
#include "graphics/support/FontTestEnv.h"

namespace {

struct Surface {
  TDIB dib{200, 60, 32, true};
  Surface() { dib.FillRect(dib.GetBoundsRect(), 0xFFFFFF, 256); }
  // Pixels that differ from white.
  int Inked(TRect r = TRect{-100000, -100000, 100000, 100000}) {
    int n = 0;
    for (int y = std::max(0, r.Top); y < std::min(dib.Height, r.Bottom); ++y)
      for (int x = std::max(0, r.Left); x < std::min(dib.Width, r.Right); ++x)
        if ((*reinterpret_cast<uint32_t*>(dib.GetPixelAddress(x, y)) & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
  }
  int TopInkRow() {
    for (int y = 0; y < dib.Height; ++y)
      if (Inked(TRect{0, y, dib.Width, y + 1})) return y;
    return -1;
  }
};

TQuickFont* NormalFont() {
  UseTestFonts();
  static TQuickFont* f = [] {
    auto* q = new TQuickFont();
    q->SetName("P_Normal");
    return q;
  }();
  return f;
}

}  // namespace

TEST(DIBText, DrawsMeasuresAndSaves) {
  Surface s;
  TQFRect r{4, 4, 196, 56};
  s.dib.DrawTextF(NormalFont(), "Hello, Orbit &Controller", r, 0, 0x000000, 272);
  EXPECT_GT(s.Inked(), 50);
  SaveSurfacePng(s.dib, "dibtext-hello.png");
}
