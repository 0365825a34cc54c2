// Display backends: what turns the layer's top-level windows into something
// visible. The headless backend is the default; an X11 backend can be
// installed in its place.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "win/WinTypes.h"

namespace orbit::display {

// A 32-bit image (0xAARRGGBB per pixel, rows top-down).
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[(size_t)y * (size_t)width + (size_t)x]; }
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  // Windows were shown, hidden, moved, painted or restacked.
  virtual void Changed() {}
  // The program set the cursor shape, or moved the cursor itself.
  virtual void CursorShapeChanged(HCURSOR) {}
  virtual void CursorMoved(POINT) {}
  // Desktop composition (blur behind, glass) is available; off by default.
  virtual bool CompositionEnabled() const { return false; }
};
// Real input of a backend enters through the functions of display/Headless.h,
// the same path injected input takes.

// The installed backend (the headless one unless another was installed).
Backend* Current();
// Installs a backend (nil: back to headless); the caller keeps ownership.
void Install(Backend* B);

// The visible top-level windows composed back to front over the desktop
// colour, layered windows blended with their alpha.
Image ComposeScreen();
// Writes an image as an 8-bit RGB PNG file; false on failure.
bool SavePng(const Image& Img, const std::string& Path);
// Reads an 8-bit RGB or RGBA PNG file (non-interlaced); false on failure or a damaged file.
bool LoadPng(const std::string& Path, Image* Out);
// The colour behind all windows (0x00RRGGBB).
constexpr uint32_t kDesktopPixel = 0x00204060;
}  // namespace orbit::display
