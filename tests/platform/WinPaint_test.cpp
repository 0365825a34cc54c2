// Window positions, invalidation and painting, scrolling, input routing and
// the headless compositor.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/Display.h"
#include "display/Headless.h"
#include "win/Windows.h"

namespace {
struct Log {
  std::vector<std::string> items;
  // The tag is the window's title, so the window must still exist when an entry is added.
  void Add(HWND h, const std::string& s) {
    char tag[32];
    GetWindowText(h, tag, sizeof tag);
    items.push_back(std::string(tag) + ":" + s);
  }
};
Log g_log;
// Largest width that the WM_WINDOWPOSCHANGING handler lets through; 0 means no limit.
int g_limitWidth = 0;
// The fill colour is kept in the window's user data. It is set after creation, so it is still 0
// during the creation messages.
COLORREF ColorOf(HWND h) { return (COLORREF)GetWindowLongPtr(h, GWLP_USERDATA); }

// Logs the messages under test with their decoded arguments. Cases that break go on to
// DefWindowProc because the tests need its effects, such as the messages that follow a position
// change or the activation question passed to the parent. Cases that return have handled the
// message completely.
LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_WINDOWPOSCHANGING: {
      auto* wp = (WINDOWPOS*)l;
      g_log.Add(h, "CHANGING");
      // The structure is changed in place, and the caller applies what it finds there afterwards.
      if (g_limitWidth && wp->cx > g_limitWidth) wp->cx = g_limitWidth;
      return 0;
    }
    // Has to reach DefWindowProc, which sends WM_MOVE and WM_SIZE from it; a return here would
    // silence both.
    case WM_WINDOWPOSCHANGED: g_log.Add(h, "CHANGED"); break;
    case WM_MOVE: g_log.Add(h, "MOVE " + std::to_string(GET_X_LPARAM(l)) + "," + std::to_string(GET_Y_LPARAM(l))); break;
    case WM_SIZE: g_log.Add(h, "SIZE " + std::to_string(LOWORD(l)) + "x" + std::to_string(HIWORD(l))); break;
    // A nonzero result says that the background is done, so nothing is filled before WM_PAINT.
    case WM_ERASEBKGND: g_log.Add(h, "ERASE"); return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      // BeginPaint has already sent WM_ERASEBKGND if an erase was asked for, so ERASE comes before
      // PAINT in the log. The rectangle is the bounding box of the update region.
      g_log.Add(h, "PAINT " + std::to_string(ps.rcPaint.left) + "," + std::to_string(ps.rcPaint.top) + "," +
                       std::to_string(ps.rcPaint.right) + "," + std::to_string(ps.rcPaint.bottom));
      HBRUSH b = CreateSolidBrush(ColorOf(h));
      RECT r;
      GetClientRect(h, &r);
      FillRect(dc, &r, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_NCHITTEST:
      // Windows marked with this property let the mouse through to what lies beneath them.
      if (GetProp(h, "transparent")) return HTTRANSPARENT;
      break;
    case WM_MOUSEACTIVATE: g_log.Add(h, "MOUSEACTIVATE"); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL: {
      const char* n = m == WM_LBUTTONDOWN ? "LDOWN" : m == WM_LBUTTONUP ? "LUP" : m == WM_LBUTTONDBLCLK ? "LDBL"
                    : m == WM_MOUSEMOVE ? "MOVE@" : "WHEEL";
      std::string s = std::string(n) + " " + std::to_string(GET_X_LPARAM(l)) + "," + std::to_string(GET_Y_LPARAM(l));
      // The wheel message carries its distance in the high word of wParam, and its position is in
      // screen coordinates, unlike those of the other mouse messages here.
      if (m == WM_MOUSEWHEEL) s += " " + std::to_string(GET_WHEEL_DELTA_WPARAM(w));
      else if (w & MK_LBUTTON) s += " L";
      g_log.Add(h, s);
      if (m == WM_LBUTTONDOWN && GetProp(h, "capture")) SetCapture(h);
      // Released after LUP has been logged, so CAPTURECHANGED follows it.
      if (m == WM_LBUTTONUP && GetCapture() == h) ReleaseCapture();
      return 0;
    }
    case WM_CAPTURECHANGED: g_log.Add(h, "CAPTURECHANGED"); return 0;
    case WM_KEYDOWN: g_log.Add(h, "KEY " + std::to_string(w)); return 0;
    case WM_CHAR: g_log.Add(h, std::string("CHAR ") + (char)w); return 0;
    case WM_SETFOCUS: g_log.Add(h, "SETFOCUS"); return 0;
  }
  return DefWindowProc(h, m, w, l);
}

struct Screen : ::testing::Test {
  void SetUp() override {
    g_log.items.clear();
    g_limitWidth = 0;
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "PaintTest";
    // Without this style the second of two quick clicks would arrive as another WM_LBUTTONDOWN.
    wc.style = CS_DBLCLKS;
    RegisterClass(&wc);
    // One screen of 320 x 240 with a work area of 220 lines, which the maximising and composing
    // tests count on.
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 320, 240}, RECT{0, 0, 320, 220}, 96}});
  }
  void TearDown() override {
    // Pending messages are processed after the windows are gone, and the class goes last because
    // it must be out of use by then.
    for (HWND h : tops) DestroyWindow(h);
    orbit::headless::ProcessMessages();
    ReleaseCapture();
    UnregisterClass("PaintTest", nullptr);
  }
  HWND Make(const char* tag, int x, int y, int w, int h, COLORREF c, HWND parent = nullptr, DWORD style = 0) {
    // Children start visible and top-level windows hidden, so a test decides when the first paint
    // falls due by showing the top window.
    HWND r = CreateWindowEx(0, "PaintTest", tag, style | (parent ? WS_CHILD | WS_VISIBLE : 0), x, y, w, h, parent,
                            nullptr, nullptr, nullptr);
    SetWindowLongPtr(r, GWLP_USERDATA, (LONG_PTR)c);
    if (!parent) tops.push_back(r);
    return r;
  }
  void Pump() {
    orbit::headless::ProcessMessages();
  }
  std::vector<HWND> tops;
};

TEST_F(Screen, SetWindowPosNotificationsAndChangingHook) {
  HWND a = Make("a", 10, 10, 50, 40, 0);
  g_log.items.clear();
  g_limitWidth = 80;
  SetWindowPos(a, nullptr, 20, 30, 120, 60, SWP_NOZORDER | SWP_NOACTIVATE);
  // The hook cuts the width from 120 to 80 before it is applied, so WM_SIZE and the rectangle
  // agree: 20 + 80 = 100 across and 30 + 60 = 90 down.
  EXPECT_EQ(g_log.items, (std::vector<std::string>{"a:CHANGING", "a:CHANGED", "a:MOVE 20,30", "a:SIZE 80x60"}));
  RECT r;
  GetWindowRect(a, &r);
  EXPECT_TRUE(EqualRect(&r, &(const RECT&)RECT{20, 30, 100, 90}));
  g_log.items.clear();
  // SWP_NOSIZE makes the two zeros meaningless, and no WM_SIZE follows.
  SetWindowPos(a, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(g_log.items, (std::vector<std::string>{"a:CHANGING", "a:CHANGED", "a:MOVE 5,5"}));
  // Z order among siblings.
  HWND k1 = Make("k1", 0, 0, 10, 10, 0, a), k2 = Make("k2", 0, 0, 10, 10, 0, a);
  EXPECT_EQ(GetWindow(a, GW_CHILD), k2);  // newest on top
  SetWindowPos(k2, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(a, GW_CHILD), k1);
  EXPECT_EQ(GetWindow(k1, GW_HWNDNEXT), k2);
  // Maximise into the work area and back.
  ShowWindow(a, SW_SHOWMAXIMIZED);
  GetWindowRect(a, &r);
  EXPECT_TRUE(EqualRect(&r, &(const RECT&)RECT{0, 0, 80, 220}));  // the changing hook still limits the width
  WINDOWPLACEMENT wp{};
  GetWindowPlacement(a, &wp);
  EXPECT_EQ(wp.showCmd, (UINT)SW_SHOWMAXIMIZED);
  // The placement remembers the rectangle from before maximising: 5 + 80 = 85 and 5 + 60 = 65.
  // SW_RESTORE returns to it.
  EXPECT_TRUE(EqualRect(&wp.rcNormalPosition, &(const RECT&)RECT{5, 5, 85, 65}));
  ShowWindow(a, SW_RESTORE);
  GetWindowRect(a, &r);
  EXPECT_TRUE(EqualRect(&r, &(const RECT&)RECT{5, 5, 85, 65}));
}

TEST_F(Screen, PaintIsCoalescedPerWindowAndParentsPaintFirst) {
  HWND a = Make("a", 0, 0, 100, 100, RGB(255, 0, 0));
  HWND k = Make("k", 50, 50, 20, 20, RGB(0, 0, 255), a);
  ShowWindow(a, SW_SHOWNA);
  // Gets the first paint out of the way, so the log below holds the effects of the invalidations
  // alone.
  Pump();
  g_log.items.clear();
  RECT r1{0, 0, 10, 10}, r2{30, 5, 40, 20};
  InvalidateRect(a, &r1, FALSE);
  InvalidateRect(a, &r2, FALSE);
  Pump();
  // Two separate areas give one paint with their bounding box, and no ERASE since neither call
  // asked for it.
  EXPECT_EQ(g_log.items, (std::vector<std::string>{"a:PAINT 0,0,40,20"}));
  g_log.items.clear();
  // Without WS_CLIPCHILDREN the child under the invalid area is repainted too, after its parent.
  RECT r3{45, 45, 60, 60};
  InvalidateRect(a, &r3, TRUE);
  MSG m;
  // The paint message is reported as long as an invalid area exists. Looking at it without
  // painting leaves that area as it is, so the Pump below still paints.
  EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_PAINT));
  EXPECT_EQ(m.message, (UINT)WM_PAINT);
  Pump();
  // The child sits at 50,50, so the area 45..60 reaches it as 0..10 in its own coordinates. The
  // erase request passes to it as well.
  EXPECT_EQ(g_log.items, (std::vector<std::string>{"a:ERASE", "a:PAINT 45,45,60,60", "k:ERASE", "k:PAINT 0,0,10,10"}));
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  // Validated areas need no paint; the update region is what is left.
  RECT all{0, 0, 100, 100}, half{0, 0, 100, 50};
  // No messages are processed from here on, so the update region stays pending and can be read.
  InvalidateRect(a, &all, FALSE);
  ValidateRect(a, &half);
  // GetUpdateRgn fills a region that must already exist, so an empty one is made first.
  HRGN u = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(a, u, FALSE);
  HRGN want = CreateRectRgn(0, 50, 100, 100);
  EXPECT_TRUE(EqualRgn(u, want));
  DeleteObject(u);
  DeleteObject(want);
  (void)k;
}

TEST_F(Screen, ScrollWindowExMovesPixelsAndPendingUpdates) {
  HWND a = Make("a", 0, 0, 100, 100, RGB(0, 0, 0));
  ShowWindow(a, SW_SHOWNA);
  Pump();
  HDC dc = GetDC(a);
  // Drawn straight to the window, so this pixel can reach its new place only by being copied.
  SetPixel(dc, 5, 5, RGB(10, 20, 30));
  RECT pending{10, 10, 20, 20};
  InvalidateRect(a, &pending, FALSE);
  HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
  RECT box;
  EXPECT_EQ(ScrollWindowEx(a, 0, 30, nullptr, nullptr, uncovered, &box, 0), SIMPLEREGION);
  EXPECT_TRUE(EqualRect(&box, &(const RECT&)RECT{0, 0, 100, 30}));
  EXPECT_EQ(GetPixel(dc, 5, 35), RGB(10, 20, 30));
  HRGN u = CreateRectRgn(0, 0, 0, 0), want = CreateRectRgn(10, 40, 20, 50);
  GetUpdateRgn(a, u, FALSE);
  EXPECT_TRUE(EqualRgn(u, want));  // moved along, the uncovered strip not invalidated without SW_INVALIDATE
  ReleaseDC(a, dc);
  for (HRGN h : {uncovered, u, want}) DeleteObject(h);
}

TEST_F(Screen, InputRoutingCaptureAndTransparentHits) {
  HWND a = Make("a", 10, 10, 200, 150, RGB(255, 0, 0));
  // Children are placed in their parent's client area: k covers 30..80 on the screen in both
  // directions, and glass covers 110..160 across and 30..80 down.
  HWND k = Make("k", 20, 20, 50, 50, RGB(0, 0, 255), a);
  HWND glass = Make("glass", 100, 20, 50, 50, RGB(0, 255, 0), a);
  SetProp(glass, "transparent", (HANDLE)1);
  ShowWindow(a, SW_SHOW);
  Pump();
  g_log.items.clear();
  orbit::headless::Click(35, 40);  // inside k at client (5, 10)
  // The activation question goes to the child first, and its default handling passes it on to the
  // parent. The button goes down after that.
  EXPECT_EQ(g_log.items, (std::vector<std::string>{"k:MOVE@ 5,10", "k:MOUSEACTIVATE", "a:MOUSEACTIVATE",
                                                   "k:LDOWN 5,10 L", "k:LUP 5,10"}));
  g_log.items.clear();
  orbit::headless::Click(115, 40);  // over the transparent child: goes to the parent
  EXPECT_EQ(g_log.items[0], "a:MOVE@ 105,30");
  EXPECT_EQ(g_log.items.back(), "a:LUP 105,30");
  // A second click soon after at the same place is a double click (CS_DBLCLKS).
  g_log.items.clear();
  // The mouse has not moved since the click, so place and time both fit a double click.
  orbit::headless::MouseDown();
  Pump();
  EXPECT_EQ(g_log.items.back(), "a:LDBL 105,30 L");
  orbit::headless::MouseUp();
  Pump();
  // Capture keeps the mouse on k while it moves outside, with MK_LBUTTON.
  SetProp(k, "capture", (HANDLE)1);
  g_log.items.clear();
  // Two steps from 30,30 to 300,200 pass through 165,115. With k's corner at 30,30 the moves
  // become 135,85 and 270,170 in its coordinates, far outside its 50 x 50 area.
  orbit::headless::Drag(30, 30, 300, 200, 2);
  EXPECT_EQ(g_log.items, (std::vector<std::string>{"k:MOVE@ 0,0", "k:MOUSEACTIVATE", "a:MOUSEACTIVATE",
                                                   "k:LDOWN 0,0 L", "k:MOVE@ 135,85 L", "k:MOVE@ 270,170 L",
                                                   "k:LUP 270,170", "k:CAPTURECHANGED"}));
  EXPECT_EQ(GetCapture(), nullptr);
  // Wheel goes to the window under the cursor (notches of 120), keys to the focus.
  orbit::headless::MouseMove(40, 40);
  Pump();
  g_log.items.clear();
  orbit::headless::Wheel(-240);
  // SetFocus sends its message at once while the wheel still waits in the queue, so SETFOCUS is
  // logged first.
  SetFocus(k);
  orbit::headless::KeyDown(VK_RSHIFT);
  orbit::headless::KeyPress('A');
  Pump();
  // A negative state means that the key is down. The right Shift sets its own state and the
  // general one, but not the left one.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetKeyState(VK_RSHIFT), 0);
  EXPECT_GE(GetKeyState(VK_LSHIFT), 0);
  orbit::headless::KeyUp(VK_RSHIFT);
  Pump();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  // The right Shift arrives as the general code 16. It is still held while 'A' is pressed, so the
  // character is a capital.
  EXPECT_EQ(g_log.items, (std::vector<std::string>{"k:SETFOCUS", "k:WHEEL 40,40 -240", "k:KEY 16", "k:KEY 65",
                                                   "k:CHAR A"}));
}

TEST_F(Screen, ComposedScreenAndPng) {
  HWND a = Make("a", 10, 10, 100, 80, RGB(255, 0, 0));
  Make("k", 20, 20, 30, 30, RGB(0, 0, 255), a);
  ShowWindow(a, SW_SHOWNA);
  // A layered window at half opacity over the right part.
  HWND l = CreateWindowEx(WS_EX_LAYERED, "PaintTest", "l", WS_POPUP, 80, 10, 60, 60, nullptr, nullptr, nullptr, nullptr);
  // Made without the helper because it needs an extended style, so it has to be listed for
  // destruction by hand.
  tops.push_back(l);
  SetWindowLongPtr(l, GWLP_USERDATA, (LONG_PTR)RGB(0, 255, 0));
  SetLayeredWindowAttributes(l, 0, 128, LWA_ALPHA);
  ShowWindow(l, SW_SHOWNA);
  Pump();
  orbit::display::Image img = orbit::display::ComposeScreen();
  ASSERT_EQ(img.width, 320);
  EXPECT_EQ(img.At(15, 15) & 0xFFFFFF, 0xFF0000u);                    // red parent
  EXPECT_EQ(img.At(35, 35) & 0xFFFFFF, 0x0000FFu);                    // blue child
  EXPECT_EQ(img.At(5, 5) & 0xFFFFFF, orbit::display::kDesktopPixel);  // desktop
  // Green gives 255 * 128 / 255 = 0x80, and the red beneath keeps 255 * 127 / 255 = 0x7F.
  EXPECT_EQ(img.At(100, 20) & 0xFFFFFF, 0x7F8000u);                   // green at 128/255 over red
  // This point is past the red window's right edge at 110. The desktop 0x204060 keeps 127/255 of
  // its value, rounded to 0x10, 0x20 and 0x30, and green adds 0x80 to the middle one.
  EXPECT_EQ(img.At(130, 20) & 0xFFFFFF, 0x10A030u);                   // over the desktop
  std::string path = ::testing::TempDir() + "/orbit_screen.png";
  ASSERT_TRUE(orbit::display::SavePng(img, path));
  orbit::display::Image back;
  ASSERT_TRUE(orbit::display::LoadPng(path, &back));
  EXPECT_EQ(back.width, img.width);
  EXPECT_EQ(back.height, img.height);
  EXPECT_EQ(back.pixels, img.pixels);
  std::remove(path.c_str());
  // A damaged file is refused, not read past its end.
  FILE* f = std::fopen(path.c_str(), "wb");
  // The signature and the head of an IHDR chunk that announces 13 bytes, none of which follow. The
  // count of 16 is explicit because the data holds zero bytes.
  std::fwrite("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 1, 16, f);
  std::fclose(f);
  EXPECT_FALSE(orbit::display::LoadPng(path, &back));
  std::remove(path.c_str());
}
}  // namespace

namespace {
std::vector<std::string> g_dropped;
POINT g_dropPoint{};
// Reads a drop as a program would: first the count, then the length of each name, then the name
// itself. DragFinish ends the life of the handle, so names and point are copied out before it.
LRESULT CALLBACK DropProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DROPFILES) {
    HDROP d = (HDROP)w;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    UINT n = DragQueryFile(d, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      UINT len = DragQueryFile(d, i, nullptr, 0);
      std::string s(len, '\0');
      // The length leaves out the terminator, so the buffer size is one more; a std::string has
      // room for that zero after its last character.
      EXPECT_EQ(DragQueryFile(d, i, s.data(), len + 1), len);
      g_dropped.push_back(s);
    }
    char small[4];
    EXPECT_EQ(DragQueryFile(d, 0, small, sizeof small), 3u);  // cut to the buffer, terminated
    EXPECT_EQ(std::string(small), g_dropped[0].substr(0, 3));
    DragQueryPoint(d, &g_dropPoint);
    DragFinish(d);
    EXPECT_EQ(DragQueryFile(d, 0xFFFFFFFF, nullptr, 0), 0u);  // finished: the handle is gone
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST_F(Screen, DroppedFilesReachWindowsThatAcceptThem) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DropProc;
  wc.lpszClassName = "DropTest";
  RegisterClass(&wc);
  HWND top = CreateWindowEx(0, "DropTest", "", WS_VISIBLE, 10, 10, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND kid = CreateWindowEx(0, "DropTest", "", WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, top, nullptr, nullptr, nullptr);
  tops.push_back(top);
  g_dropped.clear();
  // The point lies in the child, which covers 20..50 on the screen.
  orbit::headless::DropFiles(25, 25, {"/tmp/a long name.wav", "/x.mid"});
  Pump();
  EXPECT_TRUE(g_dropped.empty());  // no window accepts files yet
  DragAcceptFiles(top, TRUE);
  orbit::headless::DropFiles(25, 25, {"/tmp/a long name.wav", "/x.mid"});
  Pump();
  EXPECT_EQ(g_dropped, (std::vector<std::string>{"/tmp/a long name.wav", "/x.mid"}));
  // The child never accepts files, so the drop goes up to its parent, whose corner is at 10,10: 25
  // - 10 = 15.
  EXPECT_EQ(g_dropPoint.x, 15);  // the accepting parent's client coordinates
  EXPECT_EQ(g_dropPoint.y, 15);
  (void)kid;
  // Destroyed here and not in TearDown because the class can be unregistered only when no window
  // uses it. The list is emptied so that the handle is not destroyed twice.
  DestroyWindow(top);
  tops.clear();
  UnregisterClass("DropTest", nullptr);
}

TEST_F(Screen, LayeredWindowWithPerPixelAlpha) {
  HWND l = CreateWindowEx(WS_EX_LAYERED, "PaintTest", "l", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  tops.push_back(l);
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(mem, 2, 1);
  SelectObject(mem, bm);
  orbit::DCSurface s;
  ASSERT_TRUE(orbit::GetDCSurface(mem, &s));
  s.bits[0] = 0xFF00FF00;  // opaque green
  s.bits[1] = 0x80800000;  // half-transparent red, premultiplied
  POINT dst{30, 40}, src{0, 0};
  SIZE size{2, 1};
  // A constant alpha of 255 leaves the blending to the alpha of the single pixels.
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // Sets picture, position and size in one call, so the 10 x 10 window shrinks to the 2 x 1 bitmap
  // at 30,40.
  ASSERT_TRUE(UpdateLayeredWindow(l, nullptr, &dst, &size, mem, &src, 0, &bf, ULW_ALPHA));
  ShowWindow(l, SW_SHOWNA);
  RECT r;
  GetWindowRect(l, &r);
  EXPECT_TRUE(EqualRect(&r, &(const RECT&)RECT{30, 40, 32, 41}));
  orbit::display::Image img = orbit::display::ComposeScreen();
  EXPECT_EQ(img.At(30, 40) & 0xFFFFFF, 0x00FF00u);
  // 0x80 red over the desktop 0x204060: 128 + 0x20 * 127 / 255, 0x40 * 127 / 255, 0x60 * 127 / 255.
  EXPECT_EQ(img.At(31, 40) & 0xFFFFFF, 0x902030u);
  // Fully transparent pixels let the mouse through; others catch it.
  s.bits[1] = 0;
  // The window takes on the changed bitmap through this call. The null position and size leave
  // both as they were.
  UpdateLayeredWindow(l, nullptr, nullptr, nullptr, mem, &src, 0, &bf, ULW_ALPHA);
  EXPECT_EQ(WindowFromPoint(POINT{30, 40}), l);
  EXPECT_NE(WindowFromPoint(POINT{31, 40}), l);
  // The bitmap is still selected into this device context, so the context goes first.
  DeleteDC(mem);
  DeleteObject(bm);
}
}  // namespace

namespace {
std::vector<UINT> g_hooked;
HHOOK g_mouseHook = nullptr, g_callHook = nullptr;
// Sees messages on their way to a window procedure and records just the test's own number, since
// ordinary messages pass through here too. Calling the next hook keeps the chain going.
LRESULT CALLBACK CallHook(int code, WPARAM w, LPARAM l) {
  auto* c = (CWPSTRUCT*)l;
  if (c->message == WM_USER + 3) g_hooked.push_back(c->message);
  return CallNextHookEx(g_callHook, code, w, l);
}
LRESULT CALLBACK MouseHook(int code, WPARAM w, LPARAM l) {
  if (code == HC_ACTION && (w == WM_RBUTTONDOWN || w == WM_NCRBUTTONDOWN)) {
    g_hooked.push_back((UINT)w);
    // A nonzero result removes the message before it reaches the window.
    return 1;  // eaten
  }
  return CallNextHookEx(g_mouseHook, code, w, l);
}

TEST_F(Screen, ThreadHooksSeeSentAndMouseMessages) {
  HWND a = Make("a", 10, 10, 100, 100, RGB(255, 0, 0));
  ShowWindow(a, SW_SHOWNA);
  Pump();
  g_hooked.clear();
  g_callHook = SetWindowsHookEx(WH_CALLWNDPROC, CallHook, nullptr, GetCurrentThreadId());
  g_mouseHook = SetWindowsHookEx(WH_MOUSE, MouseHook, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(g_callHook && g_mouseHook);
  SendMessage(a, WM_USER + 3, 0, 0);
  g_log.items.clear();
  orbit::headless::MouseMove(50, 50);
  orbit::headless::MouseDown(orbit::headless::Right);
  orbit::headless::MouseUp(orbit::headless::Right);
  Pump();
  // The release of the right button passes the hook unrecorded, so two entries remain. The move
  // was not eaten and reaches the window at 50 - 10 = 40.
  EXPECT_EQ(g_hooked, (std::vector<UINT>{WM_USER + 3, WM_RBUTTONDOWN}));
  EXPECT_EQ(std::count(g_log.items.begin(), g_log.items.end(), "a:MOVE@ 40,40"), 1);
  UnhookWindowsHookEx(g_callHook);
  UnhookWindowsHookEx(g_mouseHook);
  EXPECT_FALSE(UnhookWindowsHookEx(g_mouseHook));
  // Leaving a tracked window posts WM_MOUSELEAVE.
  TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, a, HOVER_DEFAULT};
  // The mouse is still at 50,50, inside the window, so the move to 300,200 is a real departure.
  ASSERT_TRUE(TrackMouseEvent(&t));
  orbit::headless::MouseMove(300, 200);
  MSG m;
  bool left = false;
  while (PeekMessage(&m, a, 0, 0, PM_REMOVE)) left = left || m.message == WM_MOUSELEAVE;
  EXPECT_TRUE(left);
}
}  // namespace

namespace {
TEST_F(Screen, SetRedrawAndLockWindowUpdateHoldPainting) {
  HWND a = Make("a", 0, 0, 50, 50, RGB(1, 2, 3));
  ShowWindow(a, SW_SHOWNA);
  Pump();
  g_log.items.clear();
  SendMessage(a, WM_SETREDRAW, FALSE, 0);
  // Switching drawing off makes the window count as hidden, which is why the invalidation below
  // leads to no paint.
  EXPECT_FALSE(IsWindowVisible(a));
  InvalidateRect(a, nullptr, FALSE);
  Pump();
  EXPECT_TRUE(g_log.items.empty());
  SendMessage(a, WM_SETREDRAW, TRUE, 0);
  // As on Windows, the caller asks for the repaint itself after switching drawing on again.
  RedrawWindow(a, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  Pump();
  EXPECT_EQ(g_log.items, (std::vector<std::string>{"a:ERASE", "a:PAINT 0,0,50,50"}));
  g_log.items.clear();
  EXPECT_TRUE(LockWindowUpdate(a));
  EXPECT_FALSE(LockWindowUpdate(a));  // one window at a time
  RECT r{0, 0, 5, 5};
  // A small area without an erase request, while the repaint after unlocking covers the full 50 x
  // 50 and erases.
  InvalidateRect(a, &r, FALSE);
  Pump();
  EXPECT_TRUE(g_log.items.empty());
  EXPECT_TRUE(LockWindowUpdate(nullptr));
  Pump();
  EXPECT_EQ(g_log.items, (std::vector<std::string>{"a:ERASE", "a:PAINT 0,0,50,50"}));  // the whole window again
}
}  // namespace

namespace {
// Destroys itself in the handler of the message named by its "die" property,
// after taking the capture, a timer and mouse tracking.
LRESULT CALLBACK SelfDestroying(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Comes before the check for the fatal message, so a window that dies on this very message
  // already holds the capture, a timer, mouse tracking and an invalid area.
  if (m == WM_LBUTTONDOWN) {
    SetCapture(h);
    SetTimer(h, 1, 10, nullptr);
    TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, h, HOVER_DEFAULT};
    TrackMouseEvent(&t);
    InvalidateRect(h, nullptr, TRUE);
  }
  if ((UINT)(uintptr_t)GetProp(h, "die") == m) {
    // Logged before the window is destroyed because the tag is read from it. The handler then
    // returns directly, as the handle is no longer valid for default handling.
    g_log.Add(h, "DIES");
    DestroyWindow(h);
    return m == WM_NCHITTEST ? HTCLIENT : 0;
  }
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}
}  // namespace

// Lets a child destroy itself at different points of input and painting, where the code that
// called its handler still has work to do with the window. WM_NCHITTEST comes with the first move
// and WM_MOUSEACTIVATE ahead of the button message; the paint and erase cases follow from the
// invalidation made in WM_LBUTTONDOWN.
TEST_F(Screen, WindowsDestroyedInsideTheirOwnHandlersLeaveNothingBehind) {
  WNDCLASS wc{};
  wc.lpfnWndProc = SelfDestroying;
  wc.lpszClassName = "SelfDestroying";
  RegisterClass(&wc);
  for (UINT die : {(UINT)WM_LBUTTONDOWN, (UINT)WM_LBUTTONUP, (UINT)WM_PAINT, (UINT)WM_NCHITTEST,
                   (UINT)WM_MOUSEACTIVATE, (UINT)WM_ERASEBKGND}) {
    SCOPED_TRACE(die);
    g_log.items.clear();
    HWND top = Make("top", 0, 0, 200, 150, RGB(9, 9, 9));
    HWND kid = CreateWindowEx(0, "SelfDestroying", "kid", WS_CHILD | WS_VISIBLE, 20, 20, 60, 60, top, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(kid);
    ShowWindow(top, SW_SHOW);
    Pump();
    // Set after the first Pump, so the child is shown and painted normally before it can die.
    SetProp(kid, "die", (HANDLE)(uintptr_t)die);
    orbit::headless::MouseMove(40, 40);
    Pump();
    orbit::headless::MouseDown();
    Pump();
    // A point on the parent outside the child's 20..80, where leaving a tracked window would be
    // reported.
    orbit::headless::MouseMove(150, 100);
    Pump();
    orbit::headless::MouseUp();
    Pump();
    EXPECT_FALSE(IsWindow(kid));
    EXPECT_EQ(GetCapture(), nullptr);
    std::vector<std::string> kidLog;
    for (const std::string& e : g_log.items)
      if (e.rfind("kid:", 0) == 0) kidLog.push_back(e);
    // Exactly one entry: the handler was not entered a second time with the fatal message.
    EXPECT_EQ(kidLog, std::vector<std::string>{"kid:DIES"});
    // Nothing is left for the gone window: no timer, paint or leave message.
    orbit::SetVirtualClock(true);
    // Five periods of the child's 10 ms timer pass without real waiting, so a timer that survived
    // would show up in the queue.
    orbit::AdvanceClock(50);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) EXPECT_NE(msg.hwnd, kid);
    orbit::SetVirtualClock(false);
    // The parent still takes input.
    orbit::headless::Click(40, 40);
    Pump();
    EXPECT_TRUE(IsWindow(top));
    DestroyWindow(top);
    // The loop makes a new pair of windows in each round, and TearDown must not destroy this one
    // again.
    tops.clear();
  }
  UnregisterClass("SelfDestroying", nullptr);
}
