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
  // The pointer position as the display knows it; false: the layer's own.
  virtual bool QueryCursorPos(POINT*) { return false; }
  // The cursor is shown (ShowCursor count at 0 or above) or hidden.
  virtual void CursorVisibility(bool) {}
  // The cursor is confined to a rectangle (nil: free again).
  virtual void CursorClipChanged(const RECT*) {}
  // The layer activated a top-level window (the display gives it the keyboard).
  virtual void WindowActivated(HWND) {}
  // A window took the mouse capture (nil: released).
  virtual void CaptureChanged(HWND) {}
  // The thread's caret shows at P, client coordinates of top-level Top.
  virtual void CaretMoved(HWND /*Top*/, POINT /*P*/) {}
  // The display's default cursor size (0: the layer's).
  virtual int CursorSize() const { return 0; }
  // Waits until the display shows everything changed so far.
  virtual void Flush() {}
  // The client area of a top-level window as the display shows it; false
  // when the backend has no image of its own.
  virtual bool CaptureClient(HWND, Image*) { return false; }
  // The display's own handle of a top-level window (0: none).
  virtual uintptr_t NativeWindow(HWND) { return 0; }
  // A native window of the display for a child window of the layer, kept
  // at the child's place, size and visibility within its top-level
  // window's native window and freed with the child (0: none).
  virtual uintptr_t NativeChildWindow(HWND) { return 0; }
  // The process took the clipboard with this text: offer it to other clients.
  virtual void ClipboardOffered(const std::string&) {}
  // Text another client holds on the clipboard (UTF-8); false when the
  // clipboard is this process's own or nothing could be read.
  virtual bool ForeignClipboardText(std::string*) { return false; }
  // A drag of this process over no window of its own: true when another
  // client's drop target is under P, with its answer (DROPEFFECT_*) among Ok.
  virtual bool ForeignDragOver(POINT, DWORD /*KeyState*/, DWORD /*Ok*/, const std::vector<std::string>& /*Files*/,
                               DWORD* /*Effect*/) {
    return false;
  }
  // The drag left that target (or ended there without a drop).
  virtual void ForeignDragLeave() {}
  // Dropped on that target: the effect it took.
  virtual DWORD ForeignDrop(POINT, DWORD /*KeyState*/, DWORD /*Ok*/, const std::vector<std::string>& /*Files*/) {
    return 0;
  }
};
// Real input of a backend enters through the functions of display/Headless.h,
// the same path injected input takes.

// The installed backend. Until one is installed, the first call chooses:
// the X11 backend when DISPLAY is set and ORBIT_DISPLAY is not "headless",
// else (or when the server cannot be reached, with one message) headless.
Backend* Current();
// Installs a backend (nil: back to headless); the caller keeps ownership.
void Install(Backend* B);
// Selects headless for this process (ORBIT_DISPLAY=headless), unless a
// backend was already chosen.
void PreferHeadless();

// A top-level window's pixels as the display shows them (window rect size,
// 0xAARRGGBB premultiplied; opaque windows have alpha 255): its surface, or
// the pixels and constant alpha of a layered window. Empty for a window
// that shows nothing.
Image ComposeWindow(HWND Top);
// The client area of a top-level window as the display shows it: from the
// server with X11, from ComposeScreen headless.
Image CaptureClient(HWND Top);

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
