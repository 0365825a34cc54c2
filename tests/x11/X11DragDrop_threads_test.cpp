// XDND with another client: a small peer of the test's own on Xlib. Our drag
// onto the peer (it runs on a thread with its own connection, as another
// program would), and the peer's drag onto a registered window of ours.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "display/Display.h"
#include "display/Headless.h"
#include "platform/support/Watchdog.h"
#include "vcl/DragDrop.h"
#include "win/WinDragDrop.h"
#include "win/Windows.h"
#include "x11/support/X11Test.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
namespace hl = orbit::headless;

// A drop target of another program: answers every position with its
// action and takes the drop's text/uri-list.
class PeerTarget {
 public:
  // d_ is used here before the thread starts, by Run() while it lives, and by the destructor after
  // the join, so two threads never work on the connection at once.
  PeerTarget(int X, int Y, int W, int H, const char* Action) {
    d_ = XOpenDisplay(nullptr);
    win_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), X, Y, (unsigned)W, (unsigned)H, 0, 0, 0x808080);
    XSetWindowAttributes a{};
    // Override-redirect has to be set before the map request, or a window manager could place the
    // window elsewhere and the drag's fixed coordinates would miss it.
    a.override_redirect = True;
    XChangeWindowAttributes(d_, win_, CWOverrideRedirect, &a);
    // Xlib takes format 32 property data as an array of long, whatever the width of long, so the
    // version can't be an int.
    long version = 5;
    XChangeProperty(d_, win_, XInternAtom(d_, "XdndAware", False), XA_ATOM, 32, PropModeReplace,
                    (unsigned char*)&version, 1);
    XMapRaised(d_, win_);
    // The server has the mapped window before the constructor returns, so a drag can start at
    // once.
    XSync(d_, False);
    action_ = XInternAtom(d_, Action, False);
    thread_ = std::thread([this] { Run(); });
  }
  ~PeerTarget() {
    stop_ = true;
    // Run() must have ended before the window and the connection it uses go away; it sees stop_
    // after a sleep of about 2 ms at most when idle.
    thread_.join();
    XDestroyWindow(d_, win_);
    XCloseDisplay(d_);
  }
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> g(m_);
    return log_;
  }
  std::string List() {
    std::lock_guard<std::mutex> g(m_);
    return list_;
  }
  // The action atom of the latest XdndPosition; written by the peer's thread and read by the
  // test's, hence atomic.
  std::atomic<Atom> suggested{0};

 private:
  void Add(const std::string& S) {
    std::lock_guard<std::mutex> g(m_);
    // How many positions arrive depends on timing, so a run of them counts once: enter, position,
    // position, drop is logged as enter, position, drop.
    if (S == "position" && !log_.empty() && log_.back() == "position") return;
    log_.push_back(S);
  }
  void Send(Window To, const char* Msg, long L1, long L2) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = To;
    e.xclient.message_type = XInternAtom(d_, Msg, False);
    e.xclient.format = 32;
    // XDND names the sender's own window in l[0]; the receiver's window is the event's window
    // field.
    e.xclient.data.l[0] = (long)win_;
    e.xclient.data.l[1] = L1;
    e.xclient.data.l[2] = L2;
    // XdndStatus carries the accepted action in l[4]. XdndFinished has it in l[2], which its
    // caller passes as L2.
    e.xclient.data.l[4] = std::string(Msg) == "XdndStatus" ? (long)action_ : 0;
    XSendEvent(d_, To, False, NoEventMask, &e);
    XFlush(d_);
  }
  void Run() {
    auto atom = [this](const char* n) { return XInternAtom(d_, n, False); };
    // Kept between events, because a SelectionNotify doesn't name the drag's source: XdndFinished
    // goes to the sender of the last client message.
    Window source = 0;
    while (!stop_) {
      // XNextEvent blocks on an empty queue and would never look at stop_, so the loop polls
      // instead.
      if (!XPending(d_)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      XEvent e;
      XNextEvent(d_, &e);
      if (e.type == ClientMessage) {
        Atom t = e.xclient.message_type;
        source = (Window)e.xclient.data.l[0];
        if (t == atom("XdndEnter")) {
          // Looks at the first offered type only; a source that lists text/uri-list second is
          // logged as a plain enter.
          Add((Atom)e.xclient.data.l[2] == atom("text/uri-list") ? "enter uri-list" : "enter");
        } else if (t == atom("XdndPosition")) {
          Add("position");
          suggested = (Atom)e.xclient.data.l[4];
          // The 1 accepts the drop. l[2] and l[3] stay zero, an empty rectangle, so the source has
          // no area in which it may stop sending positions.
          Send(source, "XdndStatus", 1, 0);
        } else if (t == atom("XdndLeave")) {
          Add("leave");
        } else if (t == atom("XdndDrop")) {
          Add("drop");
          // The data arrives later as a SelectionNotify, once the source has written it to
          // PEER_DND on this window. The request uses the drop's own timestamp, as XDND asks.
          XConvertSelection(d_, atom("XdndSelection"), atom("text/uri-list"), atom("PEER_DND"), win_,
                            (Time)e.xclient.data.l[2]);
          XFlush(d_);
        }
      } else if (e.type == SelectionNotify && e.xselection.property) {
        // A refused conversion has the property None and doesn't get here, so it leaves neither a
        // data entry nor an XdndFinished.
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        // Reads up to 1 << 20 units of four bytes and deletes the property once it is read to its
        // end.
        XGetWindowProperty(d_, win_, e.xselection.property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n,
                           &after, &data);
        {
          // This lock ends with its block, before Add() takes the same non-recursive mutex.
          std::lock_guard<std::mutex> g(m_);
          if (data) list_.assign((char*)data, n);
        }
        if (data) XFree(data);
        Add("data");
        // Sent last, so that a source which has seen XdndFinished finds both the list and the data
        // entry in place.
        Send(source, "XdndFinished", 1, (long)action_);
      }
    }
  }
  Display* d_;
  Window win_;
  Atom action_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::vector<std::string> log_;
  std::string list_;
};

LRESULT CALLBACK Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

HWND Make(DWORD Ex, int X, int Y, int W, int H) {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "X11DragDrop";
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClass(&wc);
    registered = true;
  }
  HWND h = CreateWindowEx(Ex, "X11DragDrop", "d", WS_POPUP, X, Y, W, H, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(h, SW_SHOWNA);
  return h;
}

// Fake pointer input on the test's connection; the step waits until the
// server's event has reached the drag loop's queue.
std::function<void()> Pointer(std::function<void(Display*)> Act) {
  // Act is captured by value, since the step runs long after Pointer() has returned.
  return [Act] {
    Display* d = x11test::Dpy();
    Act(d);
    XSync(d, False);
    MsgWaitForMessage(2000);
  };
}

TEST(X11DragDrop, OurDragDeliversTheUriListAndActionThroughTheThumbnail) {
  Watchdog dog("drag onto another client");
  ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
  HWND home = Make(0, 20, 20, 200, 200);
  x11test::Sync();
  PeerTarget peer(400, 200, 300, 250, "XdndActionCopy");
  // A click-through overlay over the peer, as the thumbnail is.
  HWND overlay = Make(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_NOACTIVATE, 480, 260, 150, 120);
  // The overlay spans 480,260 to 630,380, wholly inside the peer's 400,200 to 700,450.
  SetLayeredWindowAttributes(overlay, 0, 200, LWA_ALPHA);
  x11test::Sync();
  Display* d = x11test::Dpy();
  // 100,100 lies in the home window (20,20 to 220,220), so the press goes to a window of ours.
  XTestFakeMotionEvent(d, -1, 100, 100, 0);
  XTestFakeButtonEvent(d, 1, True, 0);
  XSync(d, False);
  // The drag starts with the button held, so our own key state must show the press before
  // Execute() is called.
  ASSERT_TRUE(x11test::PumpUntil([] { return GetKeyState(VK_LBUTTON) < 0; }));

  dragdrop::TDropFileSource source(nullptr);
  source.Files->Add("/tmp/Grüße a.wav");
  source.Files->Add("/tmp/100%.wav");
  source.DragTypes = {dragdrop::dtCopy, dragdrop::dtMove};
  // The steps are queued before Execute(), whose drag loop they act on. They go through 210,150,
  // 320,200 and 430,250 to 540,300: the third is on the bare peer, the fourth on the overlay above
  // it.
  for (int i = 1; i <= 4; ++i)
    hl::WhileDragging(Pointer([i](Display* x) { XTestFakeMotionEvent(x, -1, 100 + 110 * i, 100 + 50 * i, 0); }));
  std::vector<Integer> feedback;
  // Taken between the last motion and the release, while the drag is still over the peer.
  hl::WhileDragging([&] { feedback.push_back(source.FeedbackEffect); });
  hl::WhileDragging(Pointer([](Display* x) { XTestFakeButtonEvent(x, 1, False, 0); }));
  // The peer's answer decides the result: the source suggests a move, the peer replies with a
  // copy, and Execute() reports the copy.
  EXPECT_EQ(source.Execute(), dragdrop::drDropCopy);
  EXPECT_EQ(feedback, (std::vector<Integer>{DROPEFFECT_COPY}));
  EXPECT_EQ(peer.suggested.load(), XInternAtom(d, "XdndActionMove", False));  // no keys: move first
  std::vector<std::string> log = peer.Log();
  EXPECT_EQ(log, (std::vector<std::string>{"enter uri-list", "position", "drop", "data"}));
  // Paths are percent-encoded byte by byte in UTF-8: ü becomes %C3%BC, a space %20 and the percent
  // sign itself %25. Each entry ends in CRLF, the last one too.
  EXPECT_EQ(peer.List(), "file:///tmp/Gr%C3%BC%C3%9Fe%20a.wav\r\nfile:///tmp/100%25.wav\r\n");

  // Over the peer and away again: a leave.
  XTestFakeMotionEvent(d, -1, 100, 100, 0);
  XTestFakeButtonEvent(d, 1, True, 0);
  XSync(d, False);
  ASSERT_TRUE(x11test::PumpUntil([] { return GetKeyState(VK_LBUTTON) < 0; }));
  hl::WhileDragging(Pointer([](Display* x) { XTestFakeMotionEvent(x, -1, 500, 300, 0); }));
  hl::WhileDragging(Pointer([](Display* x) { XTestFakeMotionEvent(x, -1, 100, 100, 0); }));
  hl::WhileDragging(Pointer([](Display* x) { XTestFakeButtonEvent(x, 1, False, 0); }));
  EXPECT_EQ(source.Execute(), dragdrop::drCancel);
  // The peer logs the leave on its own thread, perhaps after Execute() has returned. back() is
  // valid, as the first drag left four entries.
  EXPECT_TRUE(x11test::PumpUntil([&] { return peer.Log().back() == "leave"; }));
  DestroyWindow(overlay);
  DestroyWindow(home);
  x11test::Sync();
}

// The peer is the source here, on the test's connection.
struct Events {
  std::vector<std::string> log;
};

TEST(X11DragDrop, APeersDragReachesARegisteredWindow) {
  Watchdog dog("another client's drag");
  HWND target = Make(0, 100, 100, 200, 200);
  Events ev;
  std::vector<std::string> files;
  struct Target : IDropTarget {
    std::vector<std::string>* files;
    Events* ev;
    HRESULT QueryInterface(REFIID, void** p) override {
      *p = nullptr;
      return E_NOINTERFACE;
    }
    // The object lives on the test's stack, so the counts are constants and no Release() deletes
    // it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT DragEnter(IDataObject* D, DWORD, POINTL, DWORD* E) override {
      // Filled here and again in Drop(). The test expects two files and not four, so a second call
      // has to replace the first one's list.
      orbit::FilesOfDataObject(D, files);
      ev->log.push_back("enter");
      *E &= DROPEFFECT_MOVE;
      return S_OK;
    }
    HRESULT DragOver(DWORD, POINTL, DWORD* E) override {
      // Repeated overs count once. back() needs an earlier entry, which DragEnter() has pushed.
      if (ev->log.back() != "over") ev->log.push_back("over");
      *E &= DROPEFFECT_MOVE;
      return S_OK;
    }
    HRESULT DragLeave() override {
      ev->log.push_back("leave");
      return S_OK;
    }
    HRESULT Drop(IDataObject* D, DWORD, POINTL P, DWORD* E) override {
      orbit::FilesOfDataObject(D, files);
      // XdndDrop has no coordinates, so the point is that of the last position: (160 << 16) | 170
      // gives 160,170, in screen coordinates.
      ev->log.push_back("drop " + std::to_string(P.x) + "," + std::to_string(P.y));
      *E &= DROPEFFECT_MOVE;
      return S_OK;
    }
  } t;
  t.files = &files;
  t.ev = &ev;
  ASSERT_EQ(RegisterDragDrop(target, &t), S_OK);
  x11test::Sync();
  Display* d = x11test::Dpy();
  Window xt = orbit::display::Current()->NativeWindow(target);
  ASSERT_TRUE(x11test::PumpUntil([&] {
    Atom type;
    int format;
    // Starts at zero, so that a failed request reads as not yet aware.
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, xt, XInternAtom(d, "XdndAware", False), 0, 1, False, XA_ATOM, &type, &format, &n, &after,
                       &data);
    if (data) XFree(data);
    return n == 1;
  })) << "a registered target makes its window XDND aware";

  Atom uriList = XInternAtom(d, "text/uri-list", False);
  // 300 characters, past the 260 of MAX_PATH, so that a path cut to such a buffer would show.
  const std::string longName = "/tmp/" + std::string(295, 'n');
  // The third entry is no file and must be missing from the files the target gets.
  x11test::XdndSource source(
      xt, "file:///tmp/Gr%C3%BC%C3%9Fe.wav\r\nfile://" + longName + "\r\nhttp://example.org/x\r\n");
  auto send = [&](const char* Msg, long L1, long L2, long L3, long L4) { source.Send(Msg, L1, L2, L3, L4); };
  auto await = [&](const char* Msg) { return source.Await(Msg, true); };
  const Atom move = XInternAtom(d, "XdndActionMove", False);
  // A drop before any enter, and messages for a window not ours, are ignored.
  send("XdndDrop", 0, CurrentTime, 0, 0);
  // The top byte holds the protocol version, 5. Bit 0 is clear, so the types are in the message
  // itself, with the URI list first.
  send("XdndEnter", 5L << 24, (long)uriList, 0, 0);
  // A position packs root coordinates, x in the high 16 bits and y in the low; 150,160 is inside
  // the target's 100,100 to 300,300.
  send("XdndPosition", 0, (150L << 16) | 160, CurrentTime, (long)move);
  ASSERT_TRUE(await("XdndStatus"));
  EXPECT_EQ((Atom)source.Values[4], move) << "our effect comes back";
  send("XdndPosition", 0, (160L << 16) | 170, CurrentTime, (long)move);
  send("XdndDrop", 0, CurrentTime, 0, 0);
  ASSERT_TRUE(await("XdndFinished"));
  EXPECT_EQ((Atom)source.Values[2], move);
  // The first position gives the enter and the second the over. The exact list also shows that the
  // early drop left no trace.
  EXPECT_EQ(ev.log, (std::vector<std::string>{"enter", "over", "drop 160,170"}));
  EXPECT_EQ(files, (std::vector<std::string>{"/tmp/Grüße.wav", longName}));

  // Leaving sends the target a leave.
  ev.log.clear();
  send("XdndEnter", 5L << 24, (long)uriList, 0, 0);
  send("XdndPosition", 0, (150L << 16) | 160, CurrentTime, (long)move);
  ASSERT_TRUE(await("XdndStatus"));
  send("XdndLeave", 0, 0, 0, 0);
  // XDND has no reply to a leave, so the test waits for the log instead.
  ASSERT_TRUE(x11test::PumpUntil([&] { return !ev.log.empty() && ev.log.back() == "leave"; }));
  // One position only this time, hence no over between the two.
  EXPECT_EQ(ev.log, (std::vector<std::string>{"enter", "leave"}));
  // Ends the registration while t still exists.
  RevokeDragDrop(target);
  DestroyWindow(target);
  x11test::Sync();
}
}  // namespace
