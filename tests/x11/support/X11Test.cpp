/*
 * Gives the X11 tests a second view of the server: windows made by the display layer are
 * inspected, fed input and captured over one connection, which Dpy opens on first use and shares
 * among the helpers. Sync and PumpUntil drive the layer's side in the same thread, and
 * XdndSource::Await polls inside PumpUntil so that both ends of a drag make progress. Xwd gets its
 * pixels through external programs run by Shell and a temporary PNG. Child is independent of X and
 * ties a process to the two pipes it talks through.
 */
#include "x11/support/X11Test.h"
#include "display/Headless.h"
#include "win/Windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace x11test {
RECT ScreenRectOf(unsigned long Window) {
  ::Window root, child;
  int x = 0, y = 0, rx = 0, ry = 0;
  unsigned w = 0, h = 0, border, depth;
  if (!XGetGeometry(Dpy(), Window, &root, &x, &y, &w, &h, &border, &depth)) return RECT{0, 0, 0, 0};
  // XGetGeometry gives a position relative to the parent, so the window's own origin is translated
  // to the root instead. A 300 by 200 window whose origin lands at 40, 60 yields 40, 60, 340, 260.
  XTranslateCoordinates(Dpy(), Window, root, 0, 0, &rx, &ry, &child);
  return RECT{rx, ry, rx + (int)w, ry + (int)h};
}

const char kReverb[] = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";

void KeepLibrariesLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // RTLD_NOLOAD loads nothing new and only raises the count of a library already present.
        // The test for a leading slash passes over entries without a file path, such as the main
        // program's empty name.
        if (info->dlpi_name && info->dlpi_name[0] == '/') dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
        return 0;
      },
      nullptr);
}

std::vector<unsigned long> ChildWindows(unsigned long Window) {
  ::Window root, parent, *children = nullptr;
  unsigned n = 0;
  std::vector<unsigned long> out;
  if (!XQueryTree(Dpy(), Window, &root, &parent, &children, &n)) return out;
  out.assign(children, children + n);
  if (children) XFree(children);
  return out;
}

bool Viewable(unsigned long Window) {
  XWindowAttributes a;
  return XGetWindowAttributes(Dpy(), Window, &a) && a.map_state == IsViewable;
}

void FakeMotion(int X, int Y) {
  XTestFakeMotionEvent(Dpy(), -1, X, Y, 0);
  // Xlib buffers requests, so without the flush the fake event could stay in this process while
  // the test waits for its effect.
  XFlush(Dpy());
}

void FakeButton(unsigned Button, bool Down) {
  XTestFakeButtonEvent(Dpy(), Button, Down, 0);
  XFlush(Dpy());
}

void FakeKey(unsigned long KeySym, bool Down) {
  // Only the key itself is sent, without modifiers: a symbol that needs Shift takes a separate
  // FakeKey for Shift around it.
  XTestFakeKeyEvent(Dpy(), XKeysymToKeycode(Dpy(), KeySym), Down, 0);
  XFlush(Dpy());
}

unsigned long TransientFor(unsigned long Window) {
  ::Window w = 0;
  return XGetTransientForHint(Dpy(), Window, &w) ? w : 0;
}

Display* Dpy() {
  // The static is initialised once, so a failed open leaves null for the rest of the process.
  static Display* d = XOpenDisplay(nullptr);
  return d;
}

void Sync() {
  // Messages go first because handling them can draw; the flush then covers that output too.
  orbit::headless::ProcessMessages();
  orbit::display::Current()->Flush();
}

bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    Sync();
    // Done is asked before the clock is looked at, so it runs at least once even with a timeout of
    // 0.
    if (Done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the server's events are not ours to await
  }
}

void Paint(HWND Window, const std::function<void(HDC, const RECT&)>& Draw) {
  PAINTSTRUCT ps;
  // BeginPaint validates the update region; without it WM_PAINT would keep coming back.
  HDC dc = BeginPaint(Window, &ps);
  RECT r;
  GetClientRect(Window, &r);
  Draw(dc, r);
  EndPaint(Window, &ps);
}

void PaintUserColour(HWND Window) {
  Paint(Window, [&](HDC dc, const RECT& r) {
    HBRUSH b = CreateSolidBrush((COLORREF)GetWindowLongPtr(Window, GWLP_USERDATA));
    FillRect(dc, &r, b);
    DeleteObject(b);
  });
}

XdndSource::XdndSource(unsigned long Target, const std::string& List) : target_(Target), list_(List) {
  Display* d = Dpy();
  // The window is never mapped: it serves as the selection's owner and as the address for replies.
  window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, XInternAtom(d, "XdndSelection", False), window_, CurrentTime);
}

XdndSource::~XdndSource() {
  XDestroyWindow(Dpy(), window_);
  // Waits until the server has destroyed the window, which also ends its ownership of the
  // selection before another source is made.
  XSync(Dpy(), False);
}

void XdndSource::Send(const char* Message, long L1, long L2, long L3, long L4) {
  Display* d = Dpy();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = target_;
  e.xclient.message_type = XInternAtom(d, Message, False);
  e.xclient.format = 32;
  // XDND messages carry the source window in the first value, which tells the target where to send
  // its answers.
  e.xclient.data.l[0] = (long)window_;
  e.xclient.data.l[1] = L1;
  e.xclient.data.l[2] = L2;
  e.xclient.data.l[3] = L3;
  e.xclient.data.l[4] = L4;
  // With an empty event mask the server delivers the event to the client that created the target
  // window.
  XSendEvent(d, target_, False, NoEventMask, &e);
  XFlush(d);
}

bool XdndSource::Await(const char* Message, bool Accepted) {
  Display* d = Dpy();
  Atom want = XInternAtom(d, Message, False), uriList = XInternAtom(d, "text/uri-list", False);
  return PumpUntil([&] {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == SelectionRequest) {
        XSelectionRequestEvent& r = e.xselectionrequest;
        // The data must be in the requestor's property before SelectionNotify goes out, because
        // the requestor reads it on that notice.
        XChangeProperty(d, r.requestor, r.property, uriList, 8, PropModeReplace, (const unsigned char*)list_.data(),
                        (int)list_.size());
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
      // With Accepted, a second value of 3 passes and 2 does not; a message that does not match is
      // dropped and the wait goes on.
      if (e.type == ClientMessage && e.xclient.message_type == want && (!Accepted || (e.xclient.data.l[1] & 1))) {
        for (int i = 0; i < 5; ++i) Values[i] = e.xclient.data.l[i];
        // Returning at once leaves later events in the queue for the next Await.
        return true;
      }
    }
    return false;
  });
}

std::string Shell(const std::string& Command) {
  std::string out;
  FILE* p = popen(Command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

orbit::display::Image Xwd(unsigned long Window) {
  char path[] = "/tmp/orbit-xwd-XXXXXX";
  // mkstemp creates the file to reserve a unique name; the descriptor is closed because convert
  // writes to the path.
  int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  char cmd[256];
  std::snprintf(cmd, sizeof cmd, "xwd -silent -id 0x%lx | convert xwd:- png24:%s", Window, path);
  Shell(cmd);
  orbit::display::Image img;
  orbit::display::LoadPng(path, &img);
  unlink(path);
  return img;
}

orbit::display::Image Crop(const orbit::display::Image& Img, int X, int Y, int W, int H) {
  orbit::display::Image out;
  out.width = W;
  out.height = H;
  // Starting from 0 defines the pixels past the image's edge: 20 columns cut at X 90 from an image
  // 100 wide end in 10 columns of 0.
  out.pixels.assign((size_t)W * H, 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (X + x < Img.width && Y + y < Img.height) out.pixels[(size_t)y * W + x] = Img.At(X + x, Y + y);
  return out;
}

int Differences(const orbit::display::Image& A, const orbit::display::Image& B) {
  // A size mismatch gives -1, so it cannot be taken for 0, the result for equal images.
  if (A.width != B.width || A.height != B.height) return -1;
  int n = 0;
  for (size_t i = 0; i < A.pixels.size(); ++i) n += (A.pixels[i] & 0xFFFFFF) != (B.pixels[i] & 0xFFFFFF);
  return n;
}

Child::Child(const std::string& Command) {
  int inPipe[2], outPipe[2];
  if (pipe(inPipe) != 0 || pipe(outPipe) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    close(inPipe[1]);
    close(outPipe[0]);
    // exec replaces the shell with the command, so pid_ is the program's own id and signals reach
    // it directly.
    std::string exec = "exec " + Command;
    execl("/bin/sh", "sh", "-c", exec.c_str(), (char*)nullptr);
    // Reached only when execl fails; _exit ends the copy without running the parent's exit
    // handlers or flushing its copied stdio buffers.
    _exit(127);
  }
  close(inPipe[0]);
  // While the parent held this write end, reading out_ would never report the end of the child's
  // output.
  close(outPipe[1]);
  in_ = inPipe[1];
  out_ = outPipe[0];
}

Child::~Child() {
  if (pid_ > 0) {
    // Only a child not yet collected by Wait gets here; waitpid after the kill keeps it from
    // staying behind as a zombie.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
}

bool Child::ReadLine(std::string* Line, int TimeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    size_t nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      *Line = buffer_.substr(0, nl);
      // Bytes after the newline stay for the next call: a read of "a\nb" returns "a" and keeps
      // "b".
      buffer_.erase(0, nl + 1);
      return true;
    }
    // The remaining time is worked out anew each round, so output arriving in small pieces cannot
    // stretch the deadline.
    int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0 || out_ < 0) return false;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) return false;
    char buf[1024];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    buffer_.append(buf, (size_t)n);
  }
}

void Child::Write(const std::string& Text) {
  if (in_ >= 0 && write(in_, Text.data(), Text.size()) < 0) {
  }
}

void Child::CloseInput() {
  if (in_ >= 0) close(in_);
  // The -1 keeps the destructor from closing a descriptor number that may belong to something else
  // by then.
  in_ = -1;
}

void Child::Signal(int Sig) {
  if (pid_ > 0) kill(pid_, Sig);
}

int Child::Wait(int TimeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (pid_ > 0) {
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      // Once collected, the id can be reused by the system; -1 makes later calls of Signal and the
      // destructor leave it alone.
      pid_ = -1;
      // A child ended by a signal has no exit status and gives -1, as do a timeout and a second
      // Wait.
      return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    if (std::chrono::steady_clock::now() > end) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}
}  // namespace x11test
