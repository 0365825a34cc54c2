// Activation between the process's windows and to and from another client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/Display.h"
#include "x11/support/X11Test.h"
#include "win/Windows.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
// Messages of both windows in order of arrival; the test clears it before each step so that it can
// compare exact sequences.
std::vector<std::string> g_log;

LRESULT CALLBACK ActProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The property, not the title, tells the windows apart. Until SetProp runs, messages to b are
  // logged as "a".
  std::string n = GetProp(h, "b") ? "b" : "a";
  switch (m) {
    case WM_NCACTIVATE: g_log.push_back(n + " ncactivate " + std::to_string(w)); break;
    case WM_ACTIVATE: g_log.push_back(n + " activate " + std::to_string(LOWORD(w))); break;
    case WM_ACTIVATEAPP: g_log.push_back(n + " activateapp " + std::to_string(w)); break;
    case WM_SETFOCUS: g_log.push_back(n + " setfocus"); break;
    case WM_KILLFOCUS: g_log.push_back(n + " killfocus"); break;
  }
  return DefWindowProc(h, m, w, l);
}

TEST(X11Activation, BetweenWindowsAndClients) {
  ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
  Display* d = x11test::Dpy();
  WNDCLASS wc{};
  wc.lpfnWndProc = ActProc;
  wc.lpszClassName = "X11Act";
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClass(&wc);
  HWND a = CreateWindowEx(0, "X11Act", "a", WS_POPUP, 50, 50, 200, 150, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowEx(0, "X11Act", "b", WS_POPUP, 300, 50, 200, 150, nullptr, nullptr, nullptr, nullptr);
  SetProp(b, "b", (HANDLE)1);
  ShowWindow(b, SW_SHOW);
  // Shown last, a is the window expected to hold the focus at the start.
  ShowWindow(a, SW_SHOW);
  auto focusIs = [&](HWND h) {
    Window f;
    int revert;
    XGetInputFocus(d, &f, &revert);
    // Asks the X server, so it can differ for a while from what GetActiveWindow reports.
    return f == orbit::display::Current()->NativeWindow(h);
  };
  ASSERT_TRUE(x11test::PumpUntil([&] { return focusIs(a); }));
  g_log.clear();

  // A click from a into b.
  XTestFakeMotionEvent(d, -1, 400, 100, 0);
  // The pointer at (400, 100) is inside b, which spans 300 to 500 across and 50 to 200 down, and
  // outside a.
  XTestFakeButtonEvent(d, 1, True, 0);
  XTestFakeButtonEvent(d, 1, False, 0);
  XFlush(d);
  ASSERT_TRUE(x11test::PumpUntil([&] { return GetActiveWindow() == b && focusIs(b); }));
  // The condition is never true, so this pumps for the full timeout and lets late messages reach
  // the log before the exact comparison.
  x11test::PumpUntil([] { return false; }, 100);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a ncactivate 0", "a activate 0", "b ncactivate 1", "b activate 1",
                                            "a killfocus", "b setfocus"}));

  // The keyboard goes to another client's window.
  Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 600, 400, 100, 100, 0, 0, 0);
  XMapWindow(d, other);
  XSync(d, False);
  // XSetInputFocus raises a BadMatch error on a window that is not viewable, so the mapping is
  // awaited first.
  x11test::PumpUntil([&] {
    XWindowAttributes at;
    XGetWindowAttributes(d, other, &at);
    return at.map_state == IsViewable;
  });
  g_log.clear();
  XSetInputFocus(d, other, RevertToParent, CurrentTime);
  XSync(d, False);
  ASSERT_TRUE(x11test::PumpUntil([&] { return GetActiveWindow() == nullptr; }));
  HWND fg = GetForegroundWindow();
  EXPECT_NE(fg, nullptr);
  EXPECT_FALSE(IsWindow(fg));  // a window of another process
  // Only b was active, yet both windows are told that the application lost activation.
  EXPECT_EQ(g_log, (std::vector<std::string>{"b ncactivate 0", "b activate 0", "b activateapp 0", "a activateapp 0",
                                            "b killfocus"}));

  // And back to b.
  g_log.clear();
  XSetInputFocus(d, orbit::display::Current()->NativeWindow(b), RevertToParent, CurrentTime);
  XSync(d, False);
  ASSERT_TRUE(x11test::PumpUntil([&] { return GetActiveWindow() == b; }));
  EXPECT_EQ(GetForegroundWindow(), b);
  // Guards the two indexed reads below. Only the start of the sequence is checked: both windows
  // hear of the application's activation first.
  ASSERT_GE(g_log.size(), 2u);
  EXPECT_EQ(g_log[0], "b activateapp 1");
  EXPECT_EQ(g_log[1], "a activateapp 1");
  // Created directly through Xlib, so DestroyWindow does not apply to it.
  XDestroyWindow(d, other);
  DestroyWindow(a);
  DestroyWindow(b);
  x11test::Sync();
}
}  // namespace
