// The CLIPBOARD selection for text (with xclip on the other side) and XDND
// file drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/Display.h"
#include "x11/support/X11Test.h"
#include "win/Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
std::string Get() { return Clipboard()->GetAsText(); }

Window Owner() { return XGetSelectionOwner(x11test::Dpy(), XInternAtom(x11test::Dpy(), "CLIPBOARD", False)); }

// Runs xclip to take the clipboard and waits until it holds it.
void XclipIn(const std::string& Command) {
  Window before = Owner();
  x11test::Shell(Command + " >/dev/null 2>&1");
  EXPECT_TRUE(x11test::PumpUntil([&] { return Owner() != before && Owner() != 0; }));
}

TEST(X11Clipboard, TextBothWays) {
  ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
  std::string big(1 << 20, 'x');
  for (size_t i = 0; i < big.size(); i += 1000) big[i] = (char)('a' + i % 26);
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {{"plain", "hello"}, {"non-ASCII", "Grüße aus Köln €"}, {"1 MiB", big}};
  std::string file = ::testing::TempDir() + "/orbit-clip.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Out: this process holds the clipboard, xclip reads it.
    Clipboard()->SetAsText(c.text);
    EXPECT_TRUE(x11test::Shell("xclip -o -selection clipboard -t UTF8_STRING") == c.text);
    // In: xclip holds it, this process reads it.
    { FILE* f = std::fopen(file.c_str(), "wb"); std::fwrite(c.text.data(), 1, c.text.size(), f); std::fclose(f); }
    XclipIn("xclip -i -selection clipboard -t UTF8_STRING '" + file + "'");
    EXPECT_TRUE(Get() == c.text);
  }
  // Bad UTF-8 from another client is replaced.
  XclipIn("printf 'a\\377b' | xclip -i -selection clipboard -t UTF8_STRING");
  EXPECT_EQ(Get(), "a\xEF\xBF\xBD" "b");
  std::remove(file.c_str());
}

TEST(X11Clipboard, AnOwnerThatNeverAnswersReadsAsEmpty) {
  Clipboard()->SetAsText("ours");
  Display* d = x11test::Dpy();
  Window silent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False), silent, CurrentTime);
  XSync(d, False);  // this connection reads no events: the request goes unanswered
  EXPECT_EQ(Get(), "");
  XDestroyWindow(d, silent);
  XSync(d, False);
}

// XDND: this test's connection is the drag source.
std::vector<std::string> g_files;
LRESULT CALLBACK DropProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DROPFILES) {
    HDROP drop = (HDROP)w;
    UINT n = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      char buf[512];
      DragQueryFile(drop, i, buf, sizeof buf);
      g_files.push_back(buf);
    }
    DragFinish(drop);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST(X11Drop, LocalFileUrisArriveAsDroppedFiles) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DropProc;
  wc.lpszClassName = "X11Drop";
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClass(&wc);
  HWND target = CreateWindowEx(WS_EX_ACCEPTFILES, "X11Drop", "drop", WS_POPUP, 100, 100, 200, 200, nullptr, nullptr,
                               nullptr, nullptr);
  ShowWindow(target, SW_SHOW);
  x11test::Sync();
  Display* d = x11test::Dpy();
  Window xt = orbit::display::Current()->NativeWindow(target);
  Atom aware = XInternAtom(d, "XdndAware", False), type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(d, xt, aware, 0, 1, False, XA_ATOM, &type, &format, &n, &after, &data), Success);
  ASSERT_EQ(n, 1u);
  XFree(data);

  Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  Atom selection = XInternAtom(d, "XdndSelection", False), uriList = XInternAtom(d, "text/uri-list", False);
  XSetSelectionOwner(d, selection, source, CurrentTime);
  auto send = [&](const char* msg, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xt;
    e.xclient.message_type = XInternAtom(d, msg, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)source;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(d, xt, False, NoEventMask, &e);
    XFlush(d);
  };
  // Waits for a client message of this name to the source, answering the
  // selection request on the way.
  const std::string list =
      "file:///tmp/a%20b.txt\r\nfile://localhost/tmp/c\r\nhttp://example.org/x\r\nfile://elsewhere/tmp/d\r\n"
      "file:///tmp/bad%00name\r\n# a comment\r\n";
  auto await = [&](const char* msg) {
    Atom want = XInternAtom(d, msg, False);
    return x11test::PumpUntil([&] {
      while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == SelectionRequest) {
          XSelectionRequestEvent& r = e.xselectionrequest;
          XChangeProperty(d, r.requestor, r.property, uriList, 8, PropModeReplace, (const unsigned char*)list.data(),
                          (int)list.size());
          XEvent reply{};
          reply.xselection.type = SelectionNotify;
          reply.xselection.requestor = r.requestor;
          reply.xselection.selection = r.selection;
          reply.xselection.target = r.target;
          reply.xselection.property = r.property;
          reply.xselection.time = r.time;
          XSendEvent(d, r.requestor, False, 0, &reply);
          XFlush(d);
        }
        if (e.type == ClientMessage && e.xclient.message_type == want) return true;
      }
      return false;
    });
  };
  send("XdndEnter", 5L << 24, (long)uriList, 0, 0);
  send("XdndPosition", 0, (150L << 16) | 150, CurrentTime, (long)XInternAtom(d, "XdndActionCopy", False));
  ASSERT_TRUE(await("XdndStatus"));
  send("XdndDrop", 0, CurrentTime, 0, 0);
  ASSERT_TRUE(await("XdndFinished"));
  ASSERT_TRUE(x11test::PumpUntil([] { return !g_files.empty(); }));
  EXPECT_EQ(g_files, (std::vector<std::string>{"/tmp/a b.txt", "/tmp/c"}));
  XDestroyWindow(d, source);
  DestroyWindow(target);
  x11test::Sync();
}
}  // namespace
