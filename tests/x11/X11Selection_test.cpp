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
// Exchanges clipboard text with xclip and drops files on a window by the XDND protocol, with the
// layer as one side each time. The clipboard tests move the ownership of CLIPBOARD between this
// process, xclip and a silent window, and check what Get returns. In the drop test an XdndSource
// plays the dragging program, and DropProc collects the paths in g_files.
std::string Get() { return Clipboard()->GetAsText(); }

Window Owner() { return XGetSelectionOwner(x11test::Dpy(), XInternAtom(x11test::Dpy(), "CLIPBOARD", False)); }

// Runs xclip to take the clipboard and waits until it holds it.
void XclipIn(const std::string& Command) {
  Window before = Owner();
  // xclip stays in the background to serve the selection; with its output redirected it does not
  // hold Shell's output open.
  x11test::Shell(Command + " >/dev/null 2>&1");
  EXPECT_TRUE(x11test::PumpUntil([&] { return Owner() != before && Owner() != 0; }));
}

TEST(X11Clipboard, TextBothWays) {
  ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
  std::string big(1 << 20, 'x');
  // A changing letter every 1000 bytes makes lost or swapped pieces show: offset 1000 gets 'm'
  // (1000 % 26 = 12), offset 2000 gets 'y'.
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
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole 1 MiB text.
    EXPECT_TRUE(x11test::Shell("xclip -o -selection clipboard -t UTF8_STRING") == c.text);
    // In: xclip holds it, this process reads it.
    { FILE* f = std::fopen(file.c_str(), "wb"); std::fwrite(c.text.data(), 1, c.text.size(), f); std::fclose(f); }
    XclipIn("xclip -i -selection clipboard -t UTF8_STRING '" + file + "'");
    EXPECT_TRUE(Get() == c.text);
  }
  // Bad UTF-8 from another client is replaced.
  XclipIn("printf 'a\\377b' | xclip -i -selection clipboard -t UTF8_STRING");
  // EF BF BD is U+FFFD in place of the byte FF. The literal is split because "b" is a hexadecimal
  // digit and would join the escape.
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
    // Frees the drop, so it must follow the last DragQueryFile.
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

  Atom uriList = XInternAtom(d, "text/uri-list", False);
  // Only file URIs with no host or "localhost" may arrive, with %20 decoded. The web address, the
  // other host, the comment and both names with a NUL must be left out. The length 21 is given
  // because a plain literal would end at its NUL.
  x11test::XdndSource source(xt,
                             "file:///tmp/a%20b.txt\r\nfile://localhost/tmp/c\r\nhttp://example.org/x\r\n"
                             "file://elsewhere/tmp/d\r\nfile:///tmp/bad%00name\r\n# a comment\r\n" +
                                 std::string("file:///tmp/raw\0nul\r\n", 21));
  // The top byte carries protocol version 5. The position that follows packs x and y into one
  // value, 150,150 on the root, inside the target.
  source.Send("XdndEnter", 5L << 24, (long)uriList, 0, 0);
  source.Send("XdndPosition", 0, (150L << 16) | 150, CurrentTime, (long)XInternAtom(d, "XdndActionCopy", False));
  ASSERT_TRUE(source.Await("XdndStatus"));
  source.Send("XdndDrop", 0, CurrentTime, 0, 0);
  ASSERT_TRUE(source.Await("XdndFinished"));
  ASSERT_TRUE(x11test::PumpUntil([] { return !g_files.empty(); }));
  EXPECT_EQ(g_files, (std::vector<std::string>{"/tmp/a b.txt", "/tmp/c"}));
  DestroyWindow(target);
  x11test::Sync();
}
}  // namespace
