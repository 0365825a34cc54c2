// The server shows what the composition routine composes, pixel for pixel.
#include <gtest/gtest.h>

#include "display/Display.h"
#include "x11/support/X11Test.h"
#include "win/Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
using x11test::Differences;
using x11test::Sync;

// Paints its client area in the colour of its user data; windows with the
// id 7 paint horizontal stripes instead, so that a scroll shows.
LRESULT CALLBACK PaintProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT && GetDlgCtrlID(h) != 7) {
    x11test::PaintUserColour(h);
    return 0;
  }
  if (m == WM_PAINT) {
    x11test::Paint(h, [](HDC dc, const RECT& r) {
      for (int y = 0; y < r.bottom; y += 4) {
        RECT s{0, y, r.right, y + 2};
        HBRUSH b = CreateSolidBrush(RGB(y * 3 & 0xFF, 200, 40));
        FillRect(dc, &s, b);
        DeleteObject(b);
      }
    });
    return 0;
  }
  if (m == WM_ERASEBKGND) return 1;
  return DefWindowProc(h, m, w, l);
}

HWND Make(HWND parent, int x, int y, int w, int h, COLORREF c, int id = 0) {
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = PaintProc;
    wc.lpszClassName = "X11Paint";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  DWORD style = parent ? WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS : WS_POPUP;
  HWND wnd = CreateWindowEx(0, "X11Paint", "p", style, x, y, w, h, parent, (HMENU)(intptr_t)id, nullptr, nullptr);
  SetWindowLongPtr(wnd, GWLP_USERDATA, (LONG_PTR)c);
  return wnd;
}

// The server's pixels of a top-level window against the composed ones.
int Mismatch(HWND top) {
  unsigned long id = orbit::display::Current()->NativeWindow(top);
  return Differences(x11test::Xwd(id), orbit::display::ComposeWindow(top));
}

TEST(X11Composition, ServerShowsTheComposedWindow) {
  ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
  HWND top = Make(nullptr, 50, 60, 240, 180, RGB(90, 90, 90));
  Make(top, 10, 10, 120, 90, RGB(220, 30, 30));
  HWND blue = Make(top, 70, 50, 120, 90, RGB(30, 30, 220));
  HWND stripes = Make(top, 20, 110, 200, 60, 0, 7);
  ShowWindow(top, SW_SHOWNA);
  Sync();
  EXPECT_EQ(Mismatch(top), 0) << "first frame";

  // A scrolled area: moved pixels and the repainted strip.
  RECT area{0, 0, 200, 60};
  ScrollWindowEx(stripes, 0, 5, &area, &area, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  Sync();
  EXPECT_EQ(Mismatch(top), 0) << "after the scroll";

  // A child repainted after InvalidateRect.
  SetWindowLongPtr(blue, GWLP_USERDATA, (LONG_PTR)RGB(30, 200, 200));
  InvalidateRect(blue, nullptr, FALSE);
  Sync();
  EXPECT_EQ(Mismatch(top), 0) << "after the repaint";
  orbit::display::Image img = orbit::display::ComposeWindow(top);
  EXPECT_EQ(img.At(150, 80) & 0xFFFFFF, 0x1EC8C8u);

  // Covered by another client's window, then uncovered: the server gets the
  // lost pixels back.
  Display* d = x11test::Dpy();
  ASSERT_NE(d, nullptr);
  Window cover = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 400, 400, 0, 0, 0xFFFFFF);
  XSetWindowAttributes a{};
  a.override_redirect = True;
  XChangeWindowAttributes(d, cover, CWOverrideRedirect, &a);
  XMapRaised(d, cover);
  XSync(d, False);
  XUnmapWindow(d, cover);
  XDestroyWindow(d, cover);
  XSync(d, False);
  EXPECT_TRUE(x11test::PumpUntil([&] { return Mismatch(top) == 0; })) << "after being uncovered";
  DestroyWindow(top);
}
}  // namespace
