// The host's real window: orbit-host with the X11 display.
#include <gtest/gtest.h>
#include <unistd.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "display/Display.h"
#include "graphics/DIBmp.h"
#include "host/HostWindows.h"
#include "x11/support/X11Test.h"
#include "win/Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {
using x11test::Child;

const std::string kHost = std::string("'") + ORBIT_BIN_DIR + "/orbit-host'";

// Starts interactive orbit-host and reads up to its window line.
unsigned long StartHost(Child& host) {
  std::string line;
  while (host.ReadLine(&line))
    if (line.rfind("window 0x", 0) == 0) return std::strtoul(line.c_str() + 7, nullptr, 16);
  return 0;
}

// The viewable top-level windows of a process (by _NET_WM_PID).
std::vector<Window> ViewableWindowsOf(pid_t pid) {
  Display* d = x11test::Dpy();
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  XSync(d, False);
  XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n);
  std::vector<Window> found;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, kids[i], XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success && data) {
      if (items == 1 && (pid_t)*(long*)data == pid) found.push_back(kids[i]);
      XFree(data);
    }
  }
  if (kids) XFree(kids);
  return found;
}

// The window shows first at the editor's size, at the server's PPI.
TEST(X11Host, WindowOpensAtTheEditorsSize) {
  const struct {
    const char* Resource;
    unsigned Width, Height;
  } kCases[] = {{"Xft.dpi: 96", 425, 417}, {"Xft.dpi: 192", 850, 834}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Resource);
    x11test::Shell(std::string("echo '") + c.Resource + "' | xrdb -merge");
    Child host(kHost + " 2>/dev/null");
    unsigned long id = StartHost(host);
    ASSERT_NE(id, 0u);
    Window root;
    int x, y;
    unsigned w = 0, h = 0, border, depth;
    ASSERT_TRUE(XGetGeometry(x11test::Dpy(), id, &root, &x, &y, &w, &h, &border, &depth));
    EXPECT_EQ(w, c.Width);
    EXPECT_EQ(h, c.Height);
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(x11test::Dpy(), id, &name));
    EXPECT_STRNE(name, "orbit-host");  // the plug-in's long name
    XFree(name);
    host.Signal(SIGTERM);
    EXPECT_EQ(host.Wait(), 0);
  }
  x11test::Shell("echo 'Xft.dpi: 96' | xrdb -merge");
}

// Each way of ending the interactive host ends it cleanly.
TEST(X11Host, ClosingAndSignalsEndCleanly) {
  for (int way : {0, SIGINT, SIGTERM}) {
    SCOPED_TRACE(way);
    Child host(kHost + " 2>/dev/null");
    unsigned long id = StartHost(host);
    ASSERT_NE(id, 0u);
    if (way) {
      host.Signal(way);
    } else {
      Display* d = x11test::Dpy();
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = id;
      e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
      e.xclient.format = 32;
      e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
      e.xclient.data.l[1] = CurrentTime;
      XSendEvent(d, id, False, NoEventMask, &e);
      XSync(d, False);
    }
    EXPECT_EQ(host.Wait(), 0);
  }
}

// A window destroyed by another client (as xdotool windowclose does) ends
// the host as closing it does.
TEST(X11Host, DestroyedFromOutsideEndsCleanly) {
  Child host(kHost + " 2>/dev/null");
  unsigned long id = StartHost(host);
  ASSERT_NE(id, 0u);
  XDestroyWindow(x11test::Dpy(), id);
  XSync(x11test::Dpy(), False);
  EXPECT_EQ(host.Wait(), 0);
}

TEST(X11Host, ShowHideShowDestroyLeavesTheHostsWindow) {
  Child host(kHost + " --script - 2>/dev/null");
  host.Write("create\nshow\nhide\nshow\ndestroy\ninfo\n");
  std::string line;
  // "info" without an instance fails; the window count is taken after the
  // commands before it ran.
  host.Write("colour\n");
  for (int i = 0; i < 50 && host.ReadLine(&line, 200);) ++i;
  // The server may show the window a little after the commands ran.
  int viewable = 0;
  for (int i = 0; i < 100 && (viewable = (int)ViewableWindowsOf(host.Pid()).size()) != 1; ++i) usleep(50000);
  EXPECT_EQ(viewable, 1);
  host.CloseInput();
  host.Wait();
}

// A child in the host's window shows on the server as the composition
// routine has it.
LRESULT CALLBACK Checker(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        RECT r{x * 10, y * 10, x * 10 + 10, y * 10 + 10};
        HBRUSH b = CreateSolidBrush((x + y) % 2 ? RGB(250, 250, 250) : RGB(20, 60, 140));
        FillRect(dc, &r, b);
        DeleteObject(b);
      }
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST(X11Host, ChildShowsAsComposed) {
  THostWindows windows;
  windows.Show();
  WNDCLASS wc{};
  wc.lpfnWndProc = Checker;
  wc.lpszClassName = "X11Checker";
  RegisterClass(&wc);
  CreateWindowEx(0, "X11Checker", "", WS_CHILD | WS_VISIBLE, 30, 20, 80, 80, windows.EditorParent(), nullptr, nullptr,
                 nullptr);
  x11test::Sync();
  HWND main = windows.MainWindow();
  RECT c;
  GetClientRect(main, &c);
  orbit::display::Image server = orbit::display::CaptureClient(main);
  orbit::display::Image composed = x11test::Crop(orbit::display::ComposeWindow(main), 0, 0, c.right, c.bottom);
  EXPECT_EQ(x11test::Differences(server, composed), 0);
  EXPECT_EQ(x11test::Differences(x11test::Xwd(orbit::display::Current()->NativeWindow(main)), composed), 0);
  EXPECT_EQ(server.At(35, 25) & 0xFFFFFF, 0x143C8Cu);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(server.At(5, 5) & 0xFFFFFF, (uint32_t)(GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face)));
}
// The editor in the host's window: the server's pixels of the window equal
// the headless composition of the same state.
TEST(X11Host, EditorWindowMatchesTheHeadlessPicture) {
  char dir[] = "/tmp/orbit-x11-editorXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string d = dir;
  auto shot = [&](const std::string& Mode, const std::string& File) {
    std::ofstream(d + "/" + Mode + ".script") << "create\nshow\nwait 200\nscreenshot " << d << "/" << File << "\n";
    const std::string cmd = "cd '" + d + "' && " + kHost + " " + (Mode == "headless" ? "--headless " : "") +
                            "--virtual-clock --quiet-locks --script '" + d + "/" + Mode + ".script' >/dev/null";
    return std::system(cmd.c_str());
  };
  auto read = [](const std::string& Path) {
    std::ifstream f(Path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  };
  EXPECT_EQ(shot("server", "server.png"), 0);
  EXPECT_EQ(shot("headless", "headless.png"), 0);
  const std::string server = read(d + "/server.png"), headless = read(d + "/headless.png");
  EXPECT_FALSE(server.empty());
  EXPECT_TRUE(server == headless);
  std::system(("rm -rf '" + d + "'").c_str());
}

// A resize from outside, the first one included, lays the editor out anew:
// the server shows the editor as its own snapshot paints it at that size.
TEST(X11Host, EveryOutsideResizeRelaysTheEditor) {
  char dir[] = "/tmp/orbit-x11-resizeXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string d = dir;
  Child host(kHost + " --quiet-locks --script - 2>/dev/null");
  host.Write("create\nshow\n");
  std::vector<Window> shown;
  for (int i = 0; i < 100 && (shown = ViewableWindowsOf(host.Pid())).size() != 1; ++i) usleep(50000);
  ASSERT_EQ(shown.size(), 1u);
  // At the editor's size once create and show ran.
  auto width = [&] {
    Window root;
    int x, y;
    unsigned w = 0, h = 0, border, depth;
    XGetGeometry(x11test::Dpy(), shown[0], &root, &x, &y, &w, &h, &border, &depth);
    return w;
  };
  for (int i = 0; i < 100 && width() != 425; ++i) usleep(50000);
  ASSERT_EQ(width(), 425u);
  const struct {
    unsigned Width, Height;
  } kSizes[] = {{501, 521}, {441, 461}};
  for (const auto& size : kSizes) {
    SCOPED_TRACE(size.Width);
    XResizeWindow(x11test::Dpy(), shown[0], size.Width, size.Height);
    XSync(x11test::Dpy(), False);
    TDIB screen, editor;
    bool same = false;
    for (int i = 0; i < 50 && !same; ++i) {
      host.Write("wait 100\nscreenshot " + d + "/screen.png\nsnapshot " + d + "/editor.png\ncolour\n");
      std::string line;
      while (host.ReadLine(&line) && line.rfind("colour ", 0) != 0) {
      }
      screen.LoadPNGFile(d + "/screen.png");
      editor.LoadPNGFile(d + "/editor.png");
      same = screen.Width == (Integer)size.Width && screen.Height == (Integer)size.Height &&
             editor.Width == screen.Width && editor.Height == screen.Height;
      for (int y = 0; same && y < screen.Height; ++y)
        for (int x = 0; same && x < screen.Width; ++x)
          same = (screen.ReadPixel(x, y) & 0xFFFFFF) == (editor.ReadPixel(x, y) & 0xFFFFFF);
    }
    EXPECT_TRUE(same) << screen.Width << " x " << screen.Height << ", editor " << editor.Width << " x "
                      << editor.Height;
  }
  host.CloseInput();
  EXPECT_EQ(host.Wait(), 0);
  std::system(("rm -rf '" + d + "'").c_str());
}
// The mapping page's drag sent through XTEST: a wheel notch on the page
// combo picks "Input mapping", Ctrl + drag takes X's input map's end point
// from 1 down to 0.5, so X's output settles at 0.25. The window then shows
// what the headless host shows after the same steps.
TEST(X11Host, MappingDragThroughXTestChangesTheOutputs) {
  char dir[] = "/tmp/orbit-x11-mappingXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string d = dir;
  Display* dpy = x11test::Dpy();
  Child host(kHost + " --script - 2>/dev/null");
  std::string line;
  // Runs the host's commands and waits for them (the colour line ends them).
  auto run = [&](const std::string& Commands, std::vector<std::string>* Lines = nullptr) {
    host.Write(Commands + "colour\n");
    while (host.ReadLine(&line) && line.rfind("colour ", 0) != 0)
      if (Lines) Lines->push_back(line);
  };
  run("create\nshow\nwait 300\n");
  std::vector<Window> shown;
  for (int i = 0; i < 100 && (shown = ViewableWindowsOf(host.Pid())).size() != 1; ++i) usleep(50000);
  ASSERT_EQ(shown.size(), 1u);
  const RECT r = x11test::ScreenRectOf(shown[0]);
  auto move = [&](int X, int Y) {
    x11test::FakeMotion(r.left + X, r.top + Y);
    run("wait 100\n");
  };
  auto button = [&](bool Down) {
    x11test::FakeButton(1, Down);
    run("wait 100\n");
  };
  auto key = [&](KeySym Sym, bool Down) {
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, Sym), Down, 0);
    XFlush(dpy);
    run("wait 100\n");
  };
  // A wheel notch down over the page combo: "Input mapping".
  move(350, 318);
  run("wait 600\n");
  x11test::FakeButton(5, true);
  x11test::FakeButton(5, false);
  run("wait 300\n");
  move(420, 4);
  run("wait 600\n");
  key(XK_Control_L, true);
  button(true);
  move(420, 60);
  move(420, 137);
  button(false);
  key(XK_Control_L, false);
  move(200, 400);
  std::vector<std::string> lines;
  run("get 0\ntick 400\nwait 1000\nscreenshot " + d + "/server.png\n", &lines);
  host.CloseInput();
  EXPECT_EQ(host.Wait(), 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "get 0 32768");
  // X's last output sent is 0.25; Y's and Z's stay at 0.5.
  int sent[3] = {-1, -1, -1};
  for (const std::string& l : lines) {
    int tick, axis, value;
    if (std::sscanf(l.c_str(), "out %d %d %d", &tick, &axis, &value) == 3 && axis >= 0 && axis < 3) sent[axis] = value;
  }
  EXPECT_EQ(sent[0], 16384);
  EXPECT_EQ(sent[1], 32768);
  EXPECT_EQ(sent[2], 32768);

  std::ofstream(d + "/headless.script")
      << "create\nshow\nwait 300\nmouse move 350 318\nwait 600\nwheel 350 318 -1\nwait 300\n"
         "mouse move 420 4\nwait 600\nmouse down 420 4 left ctrl\n"
         "mouse move 420 60 left ctrl\nmouse move 420 137 left ctrl\nmouse up 420 137 left ctrl\n"
         "mouse move 200 400\ntick 400\nwait 1000\nscreenshot "
      << d << "/headless.png\n";
  const std::string cmd = "cd '" + d + "' && " + kHost + " --headless --virtual-clock --quiet-locks --script '" + d +
                          "/headless.script' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  TDIB server, headless;
  server.LoadPNGFile(d + "/server.png");
  headless.LoadPNGFile(d + "/headless.png");
  ASSERT_EQ(server.Width, headless.Width);
  ASSERT_EQ(server.Height, headless.Height);
  int differ = 0;
  for (int y = 0; y < server.Height; ++y)
    for (int x = 0; x < server.Width; ++x)
      differ += (server.ReadPixel(x, y) & 0xFFFFFF) != (headless.ReadPixel(x, y) & 0xFFFFFF);
  EXPECT_EQ(differ, 0);
  std::system(("rm -rf '" + d + "'").c_str());
}
}  // namespace
