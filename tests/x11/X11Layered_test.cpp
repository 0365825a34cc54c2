// Layered and glass windows on the server, with and without a compositing
// manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display/Display.h"
#include "x11/support/X11Test.h"
#include "win/Windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {
std::vector<std::string> g_clicks;

// A 32-bit DIB of premultiplied pixels, made by Pixel(x, y).
struct Dib {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr, old = nullptr;
  Dib(int w, int h, uint32_t (*Pixel)(int, int)) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) static_cast<uint32_t*>(bits)[y * w + x] = Pixel(x, y);
    old = (HBITMAP)SelectObject(dc, bmp);
  }
  ~Dib() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};


LRESULT CALLBACK FillProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT && !GetProp(h, "glass")) {
    x11test::PaintUserColour(h);
    return 0;
  }
  if (m == WM_PAINT) {
    // Glass is painted with alpha: premultiplied green-ish at 128.
    x11test::Paint(h, [](HDC dc, const RECT& r) {
      Dib dib(r.right, r.bottom, [](int, int) -> uint32_t { return 0x80406000; });
      BitBlt(dc, 0, 0, r.right, r.bottom, dib.dc, 0, 0, SRCCOPY);
    });
    return 0;
  }
  if (m == WM_LBUTTONDOWN) g_clicks.push_back(GetProp(h, "overlay") ? "overlay" : "beneath");
  return DefWindowProc(h, m, w, l);
}

struct X11Layered : ::testing::Test {
  HWND beneath = nullptr;
  std::vector<HWND> made;
  void SetUp() override {
    ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
    WNDCLASS wc{};
    wc.lpfnWndProc = FillProc;
    wc.lpszClassName = "X11Fill";
    RegisterClass(&wc);
    beneath = Make(0, 100, 100, 300, 200, RGB(200, 40, 40));
    ShowWindow(beneath, SW_SHOW);
  }
  void TearDown() override {
    for (HWND h : made) DestroyWindow(h);
    x11test::Sync();
  }
  HWND Make(DWORD ex, int x, int y, int w, int h, COLORREF c) {
    HWND wnd = CreateWindowEx(ex, "X11Fill", "l", WS_POPUP, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtr(wnd, GWLP_USERDATA, (LONG_PTR)c);
    made.push_back(wnd);
    return wnd;
  }
  // The overlay at (150, 150), 200 x 150, from premultiplied pixels.
  HWND Overlay(DWORD ex, uint32_t (*Pixel)(int, int), BYTE alpha) {
    HWND o = Make(WS_EX_LAYERED | ex, 150, 150, 200, 150, 0);
    SetProp(o, "overlay", (HANDLE)1);
    Dib dib(200, 150, Pixel);
    POINT dst{150, 150}, src{0, 0};
    SIZE size{200, 150};
    BLENDFUNCTION bf{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    EXPECT_TRUE(UpdateLayeredWindow(o, nullptr, &dst, &size, dib.dc, &src, 0, &bf, ULW_ALPHA));
    ShowWindow(o, SW_SHOWNA);
    return o;
  }
  // The root window's pixel as the server shows it.
  uint32_t Root(int x, int y) {
    Display* d = x11test::Dpy();
    XImage* im = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    uint32_t p = im ? (uint32_t)XGetPixel(im, 0, 0) & 0xFFFFFF : 0;
    if (im) XDestroyImage(im);
    return p;
  }
};

// "over" of a premultiplied pixel at constant alpha on an opaque one.
uint32_t Over(uint32_t dst, uint32_t src, uint32_t alpha) {
  uint32_t sa = ((src >> 24) * alpha + 127) / 255, out = 0;
  for (int sh = 0; sh < 24; sh += 8) {
    uint32_t s = ((src >> sh & 0xFF) * alpha + 127) / 255, d = dst >> sh & 0xFF;
    out |= std::min<uint32_t>(255, s + (d * (255 - sa) + 127) / 255) << sh;
  }
  return out;
}

bool Near(uint32_t a, uint32_t b) {
  for (int sh = 0; sh < 24; sh += 8)
    if (std::abs((int)(a >> sh & 0xFF) - (int)(b >> sh & 0xFF)) > 1) return false;
  return true;
}

uint32_t Framed(int x, int y) { return x < 10 || y < 10 || x >= 190 || y >= 140 ? 0 : 0xFF2030D0; }
// Alpha rising from left to right, premultiplied blue-green.
uint32_t Ramp(int x, int) {
  uint32_t a = (uint32_t)(x * 255 / 199);
  return a << 24 | ((40 * a / 255) << 16) | ((180 * a / 255) << 8) | (220 * a / 255);
}

TEST_F(X11Layered, WithoutACompositorTransparentPixelsShowTheWindowBeneath) {
  ASSERT_FALSE(orbit::display::Current()->CompositionEnabled());
  Overlay(0, Framed, 255);
  x11test::Sync();
  EXPECT_EQ(Root(155, 155), 0xC82828u);  // the border: the window beneath
  EXPECT_EQ(Root(250, 200), 0x2030D0u);  // the overlay's own pixels, opaque
}

TEST_F(X11Layered, ClicksPassThroughAClickThroughOverlay) {
  Overlay(WS_EX_TRANSPARENT, Framed, 255);
  x11test::Sync();
  Display* d = x11test::Dpy();
  XTestFakeMotionEvent(d, -1, 250, 200, 0);
  XTestFakeButtonEvent(d, 1, True, 0);
  XTestFakeButtonEvent(d, 1, False, 0);
  XFlush(d);
  ASSERT_TRUE(x11test::PumpUntil([] { return !g_clicks.empty(); }));
  EXPECT_EQ(g_clicks, std::vector<std::string>{"beneath"});
}

TEST_F(X11Layered, WithACompositorAlphaBlendsOverTheDesktop) {
  x11test::Child compositor("xcompmgr 2>/dev/null");
  ASSERT_TRUE(x11test::PumpUntil([] { return orbit::display::Current()->CompositionEnabled(); }, 10000));
  // An alpha ramp at constant alpha 128.
  Overlay(0, Ramp, 128);
  // A sheet of glass painted at premultiplied alpha 128.
  HWND glass = Make(0, 150, 400, 200, 100, 0);
  MARGINS all{-1, -1, -1, -1};
  HMODULE dwm = LoadLibrary("dwmapi.dll");
  auto extend = (HRESULT(WINAPI*)(HWND, const MARGINS*))GetProcAddress(dwm, "DwmExtendFrameIntoClientArea");
  ASSERT_NE(extend, nullptr);
  EXPECT_EQ(extend(glass, &all), S_OK);
  SetProp(glass, "glass", (HANDLE)1);
  ShowWindow(glass, SW_SHOWNA);
  uint32_t desktop = 0;
  // The compositor needs a moment to draw; wait for the glass to show.
  uint32_t under = 0;
  ASSERT_TRUE(x11test::PumpUntil([&] {
    under = Root(120, 450);  // the desktop beside the glass
    return Root(250, 450) != under;
  }, 10000));
  desktop = under;
  // The compositor may draw the two windows in separate frames: wait until
  // both show before judging them.
  auto ramp_shown = [this] {
    for (int x : {0, 50, 120, 199})
      if (!Near(Root(150 + x, 160), Over(0xC82828, Ramp(x, 0), 128))) return false;
    return true;
  };
  x11test::PumpUntil([&] { return Near(Root(250, 450), Over(desktop, 0x80406000, 255)) && ramp_shown(); }, 10000);
  EXPECT_TRUE(Near(Root(250, 450), Over(desktop, 0x80406000, 255))) << std::hex << Root(250, 450);
  for (int x : {0, 50, 120, 199}) {
    SCOPED_TRACE(x);
    uint32_t want = Over(0xC82828, Ramp(x, 0), 128);
    uint32_t got = Root(150 + x, 160);
    EXPECT_TRUE(Near(got, want)) << std::hex << got << " " << want;
  }
  compositor.Signal(15);
  compositor.Wait();
}
}  // namespace
