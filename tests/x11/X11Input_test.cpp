// Real input from the server (by XTEST) reaches the layer's windows as the
// messages and key data the layer's own input gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/Display.h"
#include "x11/support/X11Test.h"
#include "win/Windows.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

namespace {
// Sends fake pointer and key events to the X server and compares the messages that come back to a
// window. InputProc turns the messages under test into short texts in g_log, which the tests
// share. Open clears that log once the window has focus and the pointer is in place, so it comes
// before any input. Input travels through the server and the message queue, so the tests pump with
// Await or PumpUntil before they compare.
std::vector<std::string> g_log;

std::string Hex(uintptr_t v) {
  char b[32];
  std::snprintf(b, sizeof b, "%lx", (unsigned long)v);
  return b;
}

LRESULT CALLBACK InputProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto xy = [&] { return " " + std::to_string(GET_X_LPARAM(l)) + "," + std::to_string(GET_Y_LPARAM(l)); };
  switch (m) {
    case WM_LBUTTONDOWN: g_log.push_back("ldown " + Hex(w) + xy()); break;
    case WM_LBUTTONUP: g_log.push_back("lup " + Hex(w) + xy()); break;
    case WM_LBUTTONDBLCLK: g_log.push_back("ldbl" + xy()); break;
    case WM_RBUTTONDOWN: g_log.push_back("rdown " + Hex(w)); break;
    case WM_RBUTTONUP: g_log.push_back("rup"); return 0;  // no context menu
    case WM_MBUTTONDOWN: g_log.push_back("mdown " + Hex(w)); break;
    case WM_MBUTTONUP: g_log.push_back("mup"); break;
    case WM_XBUTTONDOWN: g_log.push_back("xdown " + Hex(w)); break;
    case WM_XBUTTONUP: g_log.push_back("xup " + Hex(w)); break;
    case WM_MOUSEWHEEL: g_log.push_back("wheel " + std::to_string(GET_WHEEL_DELTA_WPARAM(w))); return 0;
    case WM_KEYDOWN: g_log.push_back("keydown " + Hex(w) + " " + Hex((uint32_t)l)); break;
    case WM_KEYUP: g_log.push_back("keyup " + Hex(w)); break;
    case WM_SYSKEYDOWN: g_log.push_back("syskeydown " + Hex(w) + " " + Hex((uint32_t)l)); return 0;
    case WM_SYSKEYUP: g_log.push_back("syskeyup " + Hex(w)); return 0;
    case WM_CHAR: g_log.push_back("char " + Hex(w)); break;
    case WM_MOUSELEAVE: g_log.push_back("leave"); break;
    case WM_SYSCHAR: g_log.push_back("syschar " + Hex(w)); return 0;
  }
  // Capture is taken only by a window with the "capture" property, so the other tests see plain
  // button handling.
  if (m == WM_LBUTTONDOWN && GetProp(h, "capture")) SetCapture(h);
  if (m == WM_LBUTTONUP && GetCapture() == h) ReleaseCapture();
  return DefWindowProc(h, m, w, l);
}

struct X11Input : ::testing::Test {
  HWND win = nullptr;
  Display* d = nullptr;
  void SetUp() override {
    ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
    d = x11test::Dpy();
    for (const char* name : {"X11Input", "X11InputDbl"}) {
      WNDCLASS wc{};
      wc.lpfnWndProc = InputProc;
      wc.lpszClassName = name;
      // Index 8 is the terminator of "X11Input" but the D of "X11InputDbl", so only the second
      // class gets CS_DBLCLKS. A name shorter than eight characters would be read past its end.
      wc.style = name[8] ? CS_DBLCLKS : 0;
      wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
      RegisterClass(&wc);
    }
  }
  // Key events go to the window that has the input focus, so this waits until the server names our
  // window. The pointer then goes to 150,150, which is client 50,50 in a window at 100,100; the
  // expected positions rest on that.
  void Open(const char* cls) {
    win = CreateWindowEx(0, cls, "in", WS_POPUP, 100, 100, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(win, SW_SHOW);
    ASSERT_TRUE(x11test::PumpUntil([&] {
      Window focus;
      int revert;
      XGetInputFocus(d, &focus, &revert);
      return focus == orbit::display::Current()->NativeWindow(win);
    }));
    Move(150, 150);
    // The condition never holds, so this just pumps for 50 ms and lets messages from showing and
    // moving arrive before the log is cleared.
    x11test::PumpUntil([] { return false; }, 50);
    g_log.clear();
  }
  void TearDown() override {
    if (win) DestroyWindow(win);
    x11test::Sync();
  }
  // Xlib buffers requests: without the flush an event could stay in this connection's buffer while
  // the test waits for its message.
  void Move(int x, int y) { XTestFakeMotionEvent(d, -1, x, y, 0); XFlush(d); }
  void Button(unsigned b, bool down) { XTestFakeButtonEvent(d, b, down, 0); XFlush(d); }
  void Key(KeySym s, bool down) { XTestFakeKeyEvent(d, XKeysymToKeycode(d, s), down, 0); XFlush(d); }
  // Waits for the log to hold n entries.
  bool Await(size_t n) { return x11test::PumpUntil([&] { return g_log.size() >= n; }); }
};

TEST_F(X11Input, Buttons) {
  Open("X11Input");
  // The texts hold wParam in hexadecimal. 10020 is extra button 1 in the high word and its "held"
  // flag 20 in the low word; on release the flag is gone, which leaves 10000.
  struct Case {
    unsigned button;
    const char* down;
    const char* up;
  } cases[] = {
      {1, "ldown 1 50,50", "lup 0 50,50"}, {3, "rdown 2", "rup"},      {2, "mdown 10", "mup"},
      {8, "xdown 10020", "xup 10000"},     {9, "xdown 20040", "xup 20000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    g_log.clear();
    Button(c.button, true);
    Button(c.button, false);
    ASSERT_TRUE(Await(2));
    EXPECT_EQ(g_log, (std::vector<std::string>{c.down, c.up}));
  }
  // The wheel: one message of 120 per notch.
  g_log.clear();
  // X has no wheel event: a notch up is a click of button 4, a notch down one of button 5. Three
  // clicks must give three messages, not six.
  for (unsigned b : {4u, 4u, 5u}) {
    Button(b, true);
    Button(b, false);
  }
  ASSERT_TRUE(Await(3));
  EXPECT_EQ(g_log, (std::vector<std::string>{"wheel 120", "wheel 120", "wheel -120"}));
}

TEST_F(X11Input, DoubleClicksOnlyWithTheClassStyle) {
  for (const char* cls : {"X11Input", "X11InputDbl"}) {
    SCOPED_TRACE(cls);
    Open(cls);
    for (int i = 0; i < 2; ++i) {
      Button(1, true);
      Button(1, false);
    }
    ASSERT_TRUE(Await(4));
    // Each click logs a press and a release, so index 2 is the second press.
    EXPECT_EQ(g_log[2], cls[8] ? "ldbl 50,50" : "ldown 1 50,50");
    DestroyWindow(win);
    win = nullptr;
  }
}

TEST_F(X11Input, CapturedDragReleasedOutside) {
  Open("X11Input");
  SetProp(win, "capture", (HANDLE)1);
  Button(1, true);
  ASSERT_TRUE(Await(1));
  // The window spans 100 to 400 across and 100 to 300 down, so this point is outside it. Capture
  // still brings the release here, at client 600 - 100, 500 - 100 = 500,400.
  Move(600, 500);
  x11test::PumpUntil([] { POINT p; GetCursorPos(&p); return p.x == 600; });
  Button(1, false);
  ASSERT_TRUE(x11test::PumpUntil([] { return !g_log.empty() && g_log.back().rfind("lup", 0) == 0; }));
  EXPECT_EQ(g_log.back(), "lup 0 500,400");
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(X11Input, Keys) {
  Open("X11Input");
  // Left and right modifiers apart.
  Key(XK_Shift_R, true);
  ASSERT_TRUE(Await(1));
  // A held key sets the top bit of the 16-bit result, so "down" reads as negative. The state
  // follows the messages already taken, hence the Await first.
  EXPECT_LT(GetKeyState(VK_RSHIFT), 0);
  EXPECT_GE(GetKeyState(VK_LSHIFT), 0);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  Key(XK_Shift_R, false);
  ASSERT_TRUE(Await(2));
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  // Alt+F: system keys with bit 29, the letter as a system character.
  g_log.clear();
  Key(XK_Alt_L, true);
  Key(XK_f, true);
  Key(XK_f, false);
  Key(XK_Alt_L, false);
  ASSERT_TRUE(Await(5)) << ::testing::PrintToString(g_log);
  ASSERT_GE(g_log.size(), 3u);
  EXPECT_EQ(g_log[0].substr(0, 14), "syskeydown 12 ");
  // 20210001 is bit 29 for the held Alt, scan code 21 in bits 16 to 23 and a repeat count of 1.
  EXPECT_EQ(g_log[1], "syskeydown 46 20210001");
  EXPECT_EQ(g_log[2], "syschar 66");
  // A key held down: the server's repeats come as presses without a
  // release in between, with bit 30.
  XkbSetAutoRepeatRate(d, XkbUseCoreKbd, 100, 50);
  g_log.clear();
  // Repeats start after 100 ms and follow every 50 ms. The release is sent after the Await, since
  // an earlier one would end the repeats before the third entry.
  Key(XK_a, true);
  ASSERT_TRUE(Await(3)) << ::testing::PrintToString(g_log);
  Key(XK_a, false);
  EXPECT_EQ(g_log[0], "keydown 41 1e0001");
  EXPECT_EQ(g_log[1], "char 61");
  // This is the first press, 1e0001, plus bit 30: the key was already down.
  EXPECT_EQ(g_log[2], "keydown 41 401e0001");
}

TEST_F(X11Input, TypedTextAsUtf16Characters) {
  Open("X11Input");
  // Two free key codes get the keysyms of "Ä" and "€".
  int lo, hi;
  XDisplayKeycodes(d, &lo, &hi);
  std::vector<KeyCode> free;
  // A key code is free when all n of its keysym columns are empty. The search runs down from the
  // highest code.
  for (int kc = hi; kc >= lo && free.size() < 2; --kc) {
    int n;
    KeySym* s = XGetKeyboardMapping(d, (KeyCode)kc, 1, &n);
    bool empty = true;
    for (int i = 0; i < n; ++i) empty = empty && s[i] == NoSymbol;
    XFree(s);
    if (empty) free.push_back((KeyCode)kc);
  }
  ASSERT_EQ(free.size(), 2u);
  // The plain and the shifted column get the same keysym. The first free code types Ä and the
  // second €, the order expected below.
  KeySym syms[2][2] = {{XK_Adiaeresis, XK_Adiaeresis}, {XK_EuroSign, XK_EuroSign}};
  for (int i = 0; i < 2; ++i) XChangeKeyboardMapping(d, free[i], 2, syms[i], 1);
  XSync(d, False);
  x11test::PumpUntil([] { return false; }, 200);  // the mapping reaches the backend
  Key(XK_a, true);
  Key(XK_a, false);
  for (KeyCode kc : free) {
    XTestFakeKeyEvent(d, kc, True, 0);
    XTestFakeKeyEvent(d, kc, False, 0);
  }
  XFlush(d);
  ASSERT_TRUE(x11test::PumpUntil([] {
    int chars = 0;
    // Key messages share the log, so only entries that begin with "char " count.
    for (auto& s : g_log) chars += s.rfind("char ", 0) == 0;
    return chars >= 3;
  }));
  std::vector<std::string> chars;
  for (auto& s : g_log)
    if (s.rfind("char ", 0) == 0) chars.push_back(s);
  EXPECT_EQ(chars, (std::vector<std::string>{"char 61", "char c4", "char 20ac"}));
}

TEST_F(X11Input, CursorWarpAndClip) {
  Open("X11Input");
  auto server = [&] {
    Window r, c;
    int rx, ry, wx, wy;
    unsigned mask;
    XQueryPointer(d, DefaultRootWindow(d), &r, &c, &rx, &ry, &wx, &wy, &mask);
    return POINT{rx, ry};
  };
  SetCursorPos(321, 234);
  EXPECT_EQ(server().x, 321);
  EXPECT_EQ(server().y, 234);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 321);
  EXPECT_EQ(p.y, 234);
  RECT clip{110, 120, 250, 220};
  ClipCursor(&clip);
  Move(700, 600);
  XSync(d, False);
  POINT s = server();
  // The right and bottom edges are exclusive: 249,219 is the furthest point allowed.
  EXPECT_LT(s.x, 250);
  EXPECT_LT(s.y, 220);
  EXPECT_GE(s.x, 110);
  EXPECT_GE(s.y, 120);
  RECT got;
  GetClipCursor(&got);
  EXPECT_EQ(got.right, 250);
  ClipCursor(nullptr);
  Move(700, 600);
  XSync(d, False);
  EXPECT_EQ(server().x, 700);
  GetClipCursor(&got);
  EXPECT_EQ(got.right, 1280);  // the virtual screen
}
TEST_F(X11Input, LeavingAndCursorShapes) {
  Open("X11Input");
  // The leave message comes only on request, so tracking starts while the pointer is still inside.
  TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, win, 0};
  ASSERT_TRUE(TrackMouseEvent(&t));
  Move(700, 600);
  ASSERT_TRUE(x11test::PumpUntil([] { return !g_log.empty() && g_log.back() == "leave"; }));
  Move(150, 150);
  x11test::PumpUntil([] { POINT p; GetCursorPos(&p); return p.x == 150; });
  // A cursor made from 32-bit pixels becomes an ARGB cursor of the server.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 16;
  bi.bmiHeader.biHeight = -16;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  for (int i = 0; i < 256; ++i) static_cast<uint32_t*>(bits)[i] = 0xFF00C000;
  ICONINFO ii{FALSE, 3, 4, nullptr, color};
  HCURSOR c = CreateIconIndirect(&ii);
  ASSERT_NE(c, nullptr);
  SetCursor(c);
  // Reads the cursor the server shows now. The sampled pixel of a 16 x 16 image is number 128, the
  // start of row 8. A 16-wide image counts only with its hot spot at 3,4; other widths pass, so a
  // blank cursor may have another size.
  auto image = [&](int* w, uint32_t* first) {
    XFixesCursorImage* ci = XFixesGetCursorImage(d);
    if (!ci) return false;
    *w = ci->width;
    *first = (uint32_t)ci->pixels[ci->width * ci->height / 2];
    bool hot = ci->xhot == 3 && ci->yhot == 4;
    XFree(ci);
    return hot || *w != 16;
  };
  int w = 0;
  uint32_t px = 0;
  // The backend sets cursors on its own connection: wait until ours sees it.
  auto shows = [&](uint32_t want, uint32_t mask) {
    return x11test::PumpUntil([&] { return image(&w, &px) && (px & mask) == want; });
  };
  EXPECT_TRUE(shows(0xFF00C000u, 0xFFFFFFFFu)) << std::hex << px;
  EXPECT_EQ(w, 16);
  // Hidden below zero: a blank cursor.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  // Only the alpha byte is compared, as a blank cursor is one with alpha 0.
  EXPECT_TRUE(shows(0u, 0xFF000000u)) << std::hex << px;
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_TRUE(shows(0xFF00C000u, 0xFFFFFFFFu)) << std::hex << px;
  SetCursor(nullptr);
  DestroyCursor(c);
  DeleteObject(color);
}
}  // namespace
