// The busy ring on the server, under a compositing manager: an
// override-redirect window on top with a 32-bit ARGB visual and an empty
// input shape, so that a click over it reaches the window beneath.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/Display.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SharedLibs.h"
#include "platform/support/Watchdog.h"
#include "ui/GenericAnim.h"
#include "ui/QuickDispMetrics.h"
#include "win/Windows.h"
#include "x11/support/X11Test.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace {
int g_clicksBeneath = 0;

LRESULT CALLBACK BeneathProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_LBUTTONDOWN) ++g_clicksBeneath;
  if (m == WM_PAINT) {
    x11test::PaintUserColour(h);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// The X window of the ring once the server shows it; 0 before.
unsigned long RingWindow() {
  if (!WaitAnimForm || !WaitAnimForm->Handle) return 0;
  unsigned long id = orbit::display::Current()->NativeWindow(WaitAnimForm->Handle);
  XWindowAttributes a{};
  if (!id || !XGetWindowAttributes(x11test::Dpy(), id, &a) || a.map_state != IsViewable) return 0;
  return id;
}

TEST(X11WaitRing, OnTopArgbAndClickThrough) {
  ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
  Watchdog dog("the ring on the server", 60);
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  std::string registry = (std::filesystem::temp_directory_path() / "orbit-ring-XXXXXX").string();
  ASSERT_NE(mkdtemp(registry.data()), nullptr);
  setenv("ORBIT_REGISTRY_DIR", registry.c_str(), 1);
  ASSERT_NE(AcquireAnimTimer(), nullptr);  // the user-interface thread first
  CreateDispMetrics();
  x11test::Child compositor("xcompmgr 2>/dev/null");
  ASSERT_TRUE(x11test::PumpUntil([] { return orbit::display::Current()->CompositionEnabled(); }, 10000));

  WNDCLASS wc{};
  wc.lpfnWndProc = BeneathProc;
  wc.lpszClassName = "X11RingBeneath";
  RegisterClass(&wc);
  HWND beneath = CreateWindowEx(0, "X11RingBeneath", "beneath", WS_POPUP, 100, 100, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
  SetWindowLongPtr(beneath, GWLP_USERDATA, (LONG_PTR)RGB(40, 90, 200));
  ShowWindow(beneath, SW_SHOW);
  SetForegroundWindow(beneath);
  Display* d = x11test::Dpy();
  XTestFakeMotionEvent(d, -1, 300, 250, 0);
  XFlush(d);
  ASSERT_TRUE(x11test::PumpUntil([] {
    POINT p{};
    return GetCursorPos(&p) && p.x == 300 && p.y == 250;
  }));

  ShowWaitAnimation();
  ASSERT_NE(WaitAnimForm, nullptr);
  unsigned long ring = 0;
  ASSERT_TRUE(x11test::PumpUntil([&] { return (ring = RingWindow()) != 0; }, 10000));
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(d, ring, &a));
  EXPECT_TRUE(a.override_redirect);
  EXPECT_EQ(a.depth, 32);
  EXPECT_EQ(a.visual->red_mask, 0xFF0000ul);
  EXPECT_EQ(a.visual->green_mask, 0xFF00ul);
  EXPECT_EQ(a.visual->blue_mask, 0xFFul);
  int count = -1, ordering = 0;
  XRectangle* input = XShapeGetRectangles(d, ring, ShapeInput, &count, &ordering);
  EXPECT_EQ(count, 0);  // no pixel takes input
  if (input) XFree(input);
  // On top: the last viewable child of the root window.
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  ASSERT_TRUE(XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n));
  ::Window top = 0;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes c{};
    if (XGetWindowAttributes(d, children[i], &c) && c.map_state == IsViewable) top = children[i];
  }
  if (children) XFree(children);
  EXPECT_EQ(top, ring);

  // The ring sits at the pointer (its top-left is the pointer + (-8, -31)),
  // so the pointer is over it; a click there reaches the window beneath.
  ASSERT_TRUE(x11test::PumpUntil([&] {
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, ring, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return x == 300 - 8 && y == 250 - 31;
  }));
  XTestFakeButtonEvent(d, 1, True, 0);
  XTestFakeButtonEvent(d, 1, False, 0);
  XFlush(d);
  EXPECT_TRUE(x11test::PumpUntil([] { return g_clicksBeneath > 0; }));

  HideWaitAnimation();
  EXPECT_EQ(WaitAnimForm, nullptr);
  DestroyWindow(beneath);
  x11test::Sync();
  compositor.Signal(15);
  compositor.Wait();
  FreeDispMetrics();
  unsetenv("ORBIT_REGISTRY_DIR");
  std::filesystem::remove_all(registry);
}
}  // namespace
