/*
 * Mirrors the window layer's top-level windows and native children onto an X server, and carries
 * cursor, grab, focus and monitor state between the two. Once Start has run, the thread in Loop
 * makes the X calls. Other threads reach it through RunX, which waits for a job to finish, or
 * through Changed and Flush, which raise a counter that makes Loop call Sync. Sync copies the
 * wanted state under the layer's lock, then brings the X windows in line with it and sends the
 * pixels that differ. The mutex m guards the job queue and the counters shared between threads.
 */
#include "display/x11/X11Backend.h"

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "display/x11/X11Internal.h"
#include "win/WinCursor.h"
#include "win/WinScreen.h"
#include "win/WinState.h"

namespace orbit::display::x11 {
namespace {
// Errors about windows that vanished meanwhile are expected: ignore them all.
int IgnoreErrors(::Display*, XErrorEvent*) { return 0; }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Counts the zero bits below a colour mask, which is how far a channel value has to move: 0xFF00
// gives 8. A zero mask gives 0 instead of looping for ever.
int Shift(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// What the layer wants a top-level window to look like.
struct Want {
  // Filled while the layer's lock is held and used after it is released, so it holds copies and
  // handles, no pointers into the layer.
  HWND h;
  DWORD thread;
  RECT rect;
  DWORD style, exstyle;
  std::string text;
  bool visible;
  bool hasRgn;
  std::vector<RECT> rgn;
  bool acceptFiles;
  bool glass;
  // Stays empty for a hidden window, which is not composed.
  Image img;
  // The owners up the chain, nearest first (the first with an X window
  // becomes the transient-for hint).
  std::vector<HWND> owners;
};

// The child's place within its top-level window's rectangle and whether it
// and all its ancestors are visible; top nil when it has no top-level.
ChildWant WantChild_L(HWND H) {
  // Every early return hands back this value with a null top, which SyncChildren takes as the
  // order to drop the child.
  ChildWant c{H, nullptr, RECT{}, false};
  win::Window* w = win::W_L(H);
  if (!w || w->destroying || !w->parent) return c;
  LONG x = 0, y = 0;
  bool visible = true;
  win::Window* cur = w;
  while (cur->parent) {
    win::Window* par = win::W_L(cur->parent);
    if (!par) return c;
    // A window's rect is relative to its parent's client area, and the client area is offset
    // within the parent's own rectangle, so both are added at each level. A child at left 10 in a
    // parent whose client area starts at 8 lies at 18.
    x += cur->rect.left + par->client.left;
    y += cur->rect.top + par->client.top;
    visible = visible && (cur->style & WS_VISIBLE);
    cur = par;
  }
  if (!win::IsTop_L(cur)) return c;
  c.top = cur->h;
  c.rect = RECT{x, y, x + (w->rect.right - w->rect.left), y + (w->rect.bottom - w->rect.top)};
  c.visible = visible && (cur->style & WS_VISIBLE);
  return c;
}

// The bounding box of the pixels that differ (empty when none do).
RECT Difference(const Image& a, const Image& b) {
  // The box starts inside out, so the first differing row sets its edges and an untouched box is
  // recognised below by right <= left. Both images must have the same size; Sync checks that
  // before calling.
  RECT r{a.width, a.height, 0, 0};
  for (int y = 0; y < a.height; ++y) {
    const uint32_t* pa = &a.pixels[(size_t)y * a.width];
    const uint32_t* pb = &b.pixels[(size_t)y * a.width];
    if (std::memcmp(pa, pb, (size_t)a.width * 4) == 0) continue;
    // The scans from both ends need no bounds check, because the memcmp above has shown that at
    // least one pixel of this row differs.
    int x0 = 0, x1 = a.width - 1;
    while (pa[x0] == pb[x0]) ++x0;
    while (pa[x1] == pb[x1]) --x1;
    r.left = std::min<LONG>(r.left, x0);
    // Right and bottom are exclusive: if only pixel (5, 2) differs, the result is {5, 2, 6, 3}.
    r.right = std::max<LONG>(r.right, x1 + 1);
    r.top = std::min<LONG>(r.top, y);
    r.bottom = y + 1;
  }
  if (r.right <= r.left) return RECT{0, 0, 0, 0};
  return r;
}

// Runs of pixels with some alpha, as rectangles (one per run and row).
std::vector<RECT> OpaqueRuns(const Image& img) {
  std::vector<RECT> out;
  for (int y = 0; y < img.height; ++y) {
    int x = 0;
    while (x < img.width) {
      while (x < img.width && !(img.At(x, y) >> 24)) ++x;
      int x0 = x;
      while (x < img.width && (img.At(x, y) >> 24)) ++x;
      if (x > x0) {
        // Merge with the run right above when it has the same extent.
        bool merged = false;
        // A 2 by 2 opaque square at (3, 4) first gives {3, 4, 5, 5}; its second row then stretches
        // that to {3, 4, 5, 6}. Merging only keeps the list short, the covered area is the same
        // without it.
        for (auto it = out.rbegin(); it != out.rend() && it->bottom >= y; ++it)
          if (it->bottom == y && it->left == x0 && it->right == x) {
            it->bottom = y + 1;
            merged = true;
            break;
          }
        if (!merged) out.push_back(RECT{x0, y, x, y + 1});
      }
    }
  }
  return out;
}
}  // namespace

// Asks the server for a name once and answers from the cache afterwards, which saves a round trip
// on each use. The cache has no lock, so after Start it belongs to the X thread.
Atom X11::A(const char* Name) {
  auto it = atoms.find(Name);
  if (it != atoms.end()) return it->second;
  Atom a = XInternAtom(dpy, Name, False);
  atoms[Name] = a;
  return a;
}

X11::X11(::Display* D) : dpy(D) {
  screen = DefaultScreen(dpy);
  root = RootWindow(dpy, screen);
  visual = DefaultVisual(dpy, screen);
  depth = DefaultDepth(dpy, screen);
  // Xlib's default handler ends the process on a protocol error, so the replacement has to be in
  // place before windows come and go.
  XSetErrorHandler(IgnoreErrors);
  int major, minor;
  Bool pixmaps;
  // Setting the environment variable to any value, even an empty one, turns shared memory off, and
  // Push then sends pixels over the connection.
  shm = XShmQueryVersion(dpy, &major, &minor, &pixmaps) && std::getenv("ORBIT_X11_NO_SHM") == nullptr;
  int err;
  shape = XShapeQueryExtension(dpy, &shapeEvent, &err);
  xfixes = XFixesQueryExtension(dpy, &xfixesEvent, &err);
  randr = XRRQueryExtension(dpy, &randrEvent, &err);
  XVisualInfo tmpl{};
  tmpl.screen = screen;
  tmpl.depth = 32;
  tmpl.c_class = TrueColor;
  int n = 0;
  XVisualInfo* vi = XGetVisualInfo(dpy, VisualScreenMask | VisualDepthMask | VisualClassMask, &tmpl, &n);
  // Only a 32-bit visual with exactly these masks will do, since Push copies premultiplied pixels
  // into such a window without converting them. If none is found, argbVisual stays unset and Sync
  // creates no ARGB windows.
  for (int i = 0; i < n; ++i)
    if (vi[i].red_mask == 0xFF0000 && vi[i].green_mask == 0xFF00 && vi[i].blue_mask == 0xFF) {
      argbVisual = vi[i].visual;
      break;
    }
  if (vi) XFree(vi);
  Bool supported = False;
  // With detectable auto-repeat a held key gives repeated presses without a release between them,
  // so a release means that the key really went up.
  XkbSetDetectableAutoRepeat(dpy, True, &supported);
  cursorSize_ = XcursorGetDefaultSize(dpy);
  if (cursorSize_ <= 0) cursorSize_ = 32;
  XSetLocaleModifiers("@im=none");
  // May give null; CreateX then makes no input contexts and CaretMoved finds none to update.
  im = XOpenIM(dpy, nullptr, nullptr, nullptr);
  char name[32];
  // A compositing manager owns the selection named after its screen, _NET_WM_CM_S0 for screen 0.
  // Whether that selection has an owner tells whether windows are composited.
  std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", screen);
  aCmSelection = A(name);
  XSelectInput(dpy, root, PropertyChangeMask | StructureNotifyMask);
  selWin = XCreateSimpleWindow(dpy, root, -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(dpy, selWin, PropertyChangeMask);
  if (xfixes)
    XFixesSelectSelectionInput(dpy, root, aCmSelection,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  if (xfixes) XFixesSelectSelectionInput(dpy, root, A("CLIPBOARD"), XFixesSetSelectionOwnerNotifyMask);
  if (randr) XRRSelectInput(dpy, root, RRScreenChangeNotifyMask);
  // The X thread reads composited without a lock. Other threads read the second copy through
  // CompositionEnabled, under m.
  composited = XGetSelectionOwner(dpy, aCmSelection) != 0;
  compositedShared = composited;
  // A cleared 1 by 1 bitmap serves as both shape and mask, so the cursor draws nothing. It stands
  // in for the real one while the cursor is hidden.
  static char bits[1] = {0};
  Pixmap p = XCreateBitmapFromData(dpy, root, bits, 1, 1);
  XColor black{};
  blankCursor = XCreatePixmapCursor(dpy, p, p, &black, &black, 0, 0);
  XFreePixmap(dpy, p);
  // Runs while the constructing thread is still the only user of the connection, so the monitors
  // are known before Loop starts.
  ReadScreen();
}

void X11::Start() {
  if (pipe(wake) == 0) {
    // Both ends are non-blocking: Loop reads until the pipe is empty and must not hang there, and
    // a writer must not stall on a full pipe, whose waiting bytes wake Loop anyway.
    fcntl(wake[0], F_SETFL, O_NONBLOCK);
    fcntl(wake[1], F_SETFL, O_NONBLOCK);
  }
  std::thread t([this] { Loop(); });
  xthread = t.get_id();
  t.detach();  // lives as long as the process
}

// Each round waits, runs the queued jobs, handles X events and then syncs if the layer has
// changed. Jobs and Sync run without m held, because jobs lock it themselves.
void X11::Loop() {
  for (;;) {
    pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {wake[0], POLLIN, 0}};
    // Events that Xlib has already read into its own queue do not show on the socket, so poll is
    // skipped when there are some. The 50 ms limit bounds the wait even if no wake-up byte
    // arrives.
    if (!XPending(dpy)) poll(fds, 2, 50);
    char buf[64];
    while (read(wake[0], buf, sizeof buf) > 0) {
    }
    std::deque<std::function<void()>> todo;
    uint64_t seq;
    {
      std::lock_guard<std::mutex> g(m);
      todo.swap(jobs);
      // Read before Sync looks at the layer, so a change counted during the pass has a higher
      // number and gets a pass of its own.
      seq = changeSeq;
    }
    for (auto& j : todo) j();
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      HandleEvent(e);
    }
    bool sync;
    {
      std::lock_guard<std::mutex> g(m);
      sync = syncedSeq < seq;
    }
    if (sync) {
      Sync();
      // The server must have processed the requests before syncedSeq rises, since Flush promises
      // its caller exactly that.
      XSync(dpy, False);
      std::lock_guard<std::mutex> g(m);
      syncedSeq = seq;
    }
    // RunX and Flush wait on the same condition variable for different things, so all waiters are
    // woken and each checks its own condition.
    if (!todo.empty() || sync) cv.notify_all();
  }
}

// Runs Job on the X thread and returns when it is done. Called on the X thread itself it runs Job
// directly, as waiting there would block the thread that has to do the work. Callers must not hold
// the layer's lock: Sync takes that lock on the X thread, and the two would wait for each other.
void X11::RunX(const std::function<void()>& Job) {
  if (std::this_thread::get_id() == xthread) {
    Job();
    return;
  }
  bool done = false;
  std::unique_lock<std::mutex> lk(m);
  // Capturing by reference works because this stack frame lives until done is set. Setting it
  // under m keeps the wake-up from slipping in between the waiter's check and its sleep.
  jobs.push_back([&] {
    Job();
    std::lock_guard<std::mutex> g(m);
    done = true;
  });
  if (write(wake[1], "j", 1) < 0) {
  }
  cv.wait(lk, [&] { return done; });
}

// Returns without waiting. Several changes before the next round share one Sync, because Loop
// compares counters and does not count wake-up bytes.
void X11::Changed() {
  {
    std::lock_guard<std::mutex> g(m);
    ++changeSeq;
  }
  if (write(wake[1], "c", 1) < 0) {
  }
}

// Waits until a Sync that began after this call has reached the server. It raises the counter
// itself, so a pass runs even if nothing called Changed: at 7 it asks for 8 and waits for
// syncedSeq to reach 8. On the X thread it returns at once, since that thread is the one that
// would have to sync. As with RunX, the caller must not hold the layer's lock.
void X11::Flush() {
  if (std::this_thread::get_id() == xthread) return;
  uint64_t seq;
  {
    std::lock_guard<std::mutex> g(m);
    seq = ++changeSeq;
  }
  if (write(wake[1], "f", 1) < 0) {
  }
  std::unique_lock<std::mutex> lk(m);
  cv.wait(lk, [&] { return syncedSeq >= seq; });
}

bool X11::CompositionEnabled() const {
  std::lock_guard<std::mutex> g(m);
  return compositedShared;
}

// Searches all windows, and the pointer is good only while the entry stays in wins. Null means the
// X window is not one of the top-level windows kept here.
XWin* X11::ByX(::Window X) {
  for (auto& kv : wins)
    if (kv.second.xid == X) return &kv.second;
  return nullptr;
}

// The task runs later, when the window may be gone, so it should carry the handle and look things
// up again instead of keeping a reference to W.
void X11::ToOwner(const XWin& W, std::function<void()> Task) { win::PostTask(W.thread, std::move(Task)); }

// ---- windows ---------------------------------------------------------------

void X11::Sync() {
  std::vector<Want> want;
  std::vector<ChildWant> childWant;
  {
    std::lock_guard<std::mutex> g(win::S().m);
    // A top-level window holding native children has its X window also
    // while hidden.
    std::vector<HWND> hosts;
    // Children are looked at first, because the loop below needs to know which hidden top-level
    // windows hold one.
    for (auto& kv : children) {
      childWant.push_back(WantChild_L(kv.first));
      if (childWant.back().top) hosts.push_back(childWant.back().top);
    }
    for (HWND h : win::S().topLevels) {
      win::Window* w = win::W_L(h);
      if (!w) continue;
      bool visible = (w->style & WS_VISIBLE) != 0;
      // A hidden window that has no X window and hosts no child gets none. One that already has an
      // X window stays in the list, so that it is unmapped below and not destroyed.
      if (!visible && !wins.count(h) && std::find(hosts.begin(), hosts.end(), h) == hosts.end()) continue;
      Want x{h, w->thread, w->rect, w->style, w->exstyle, w->text, visible, w->hasWindowRgn, w->windowRgn.rects,
             w->acceptFiles || (w->exstyle & WS_EX_ACCEPTFILES) || win::DropTargetInTree_L(h), w->glassSheet,
             Image(), {}};
      if (visible) x.img = ComposeWindow_L(w, composited);
      // The limit of 16 ends the walk even if the owner chain is very long or runs in a circle.
      for (win::Window* o = win::W_L(w->owner); o && x.owners.size() < 16; o = win::W_L(o->owner))
        x.owners.push_back(o->h);
      want.push_back(std::move(x));
    }
  }
  // Windows gone from the layer.
  for (auto it = wins.begin(); it != wins.end();) {
    bool live = std::any_of(want.begin(), want.end(), [&](const Want& x) { return x.h == it->first; });
    if (live) {
      ++it;
      continue;
    }
    DestroyX(it->second);
    it = wins.erase(it);
  }
  std::vector<::Window> stack;
  for (Want& x : want) {
    auto found = wins.find(x.h);
    if (found == wins.end()) {
      XWin nw;
      nw.h = x.h;
      nw.thread = x.thread;
      nw.rect = x.rect;
      nw.style = x.style;
      nw.exstyle = x.exstyle;
      nw.title = x.text;
      // Decided once, at creation, because an X window cannot change its visual or depth later.
      nw.argb = composited && argbVisual && ((x.exstyle & WS_EX_LAYERED) || x.glass);
      found = wins.emplace(x.h, nw).first;
      CreateX(found->second);
    }
    XWin& w = found->second;
    // The X window behind this entry no longer exists, so no more requests are made for it. The
    // entry itself goes when the layer drops the window.
    if (w.gone) continue;
    w.thread = x.thread;
    if (w.title != x.text) {
      w.title = x.text;
      XStoreName(dpy, w.xid, w.title.c_str());
      XChangeProperty(dpy, w.xid, A("_NET_WM_NAME"), A("UTF8_STRING"), 8, PropModeReplace,
                      (const unsigned char*)w.title.data(), (int)w.title.size());
    }
    // An owned window stays above its owner and on its desktop.
    ::Window transientFor = 0;
    for (HWND o : x.owners) {
      auto ow = wins.find(o);
      if (ow != wins.end() && !ow->second.gone && ow->second.xid) {
        transientFor = ow->second.xid;
        break;
      }
    }
    // The comparison with the last value keeps the property from being rewritten on each pass,
    // which would wake the window manager for nothing.
    if (transientFor != w.transientFor) {
      w.transientFor = transientFor;
      if (transientFor) XSetTransientForHint(dpy, w.xid, transientFor);
      else XDeleteProperty(dpy, w.xid, XA_WM_TRANSIENT_FOR);
    }
    if (!x.visible) {
      if (w.mapped) {
        XUnmapWindow(dpy, w.xid);
        w.mapped = false;
      }
      // Position, shape and pixels are not touched while hidden. The stored values keep the old
      // state, so the comparisons below catch up when the window is shown again.
      continue;
    }
    // X refuses windows of zero width or height, so an empty rectangle becomes 1 by 1.
    int width = std::max<int>(1, x.rect.right - x.rect.left), height = std::max<int>(1, x.rect.bottom - x.rect.top);
    if (!SameRect(w.rect, x.rect)) {
      w.rect = x.rect;
      // Echoes are known by their size; a few unanswered requests are kept.
      if (w.pendingSizes.size() >= 8) w.pendingSizes.pop_front();
      w.pendingSizes.push_back(SIZE{width, height});
      XMoveResizeWindow(dpy, w.xid, x.rect.left, x.rect.top, (unsigned)width, (unsigned)height);
    }
    ApplyShape(w, x.img, x.hasRgn, x.rgn);
    // A layered window that is also transparent gets an empty input region, so the pointer reaches
    // whatever lies beneath it. The visible shape is separate and stays as it is.
    bool input = (x.exstyle & WS_EX_LAYERED) && (x.exstyle & WS_EX_TRANSPARENT);
    if (shape && input != w.inputEmpty) {
      w.inputEmpty = input;
      if (input) XShapeCombineRectangles(dpy, w.xid, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
      else XShapeCombineMask(dpy, w.xid, ShapeInput, 0, 0, None, ShapeSet);
    }
    if (x.acceptFiles != w.dndAware) {
      w.dndAware = x.acceptFiles;
      if (w.dndAware) {
        // Xlib expects format 32 property data as an array of long, even where long has 64 bits.
        long version = 5;
        XChangeProperty(dpy, w.xid, A("XdndAware"), XA_ATOM, 32, PropModeReplace, (unsigned char*)&version, 1);
      } else {
        XDeleteProperty(dpy, w.xid, A("XdndAware"));
      }
    }
    if (!w.mapped) {
      XMapWindow(dpy, w.xid);
      w.mapped = true;
      // The server need not keep the contents of an unmapped window. Forgetting what was shown
      // makes the size test below fail and forces a full push.
      w.shown = Image();
    }
    if (w.shown.width != x.img.width || w.shown.height != x.img.height) {
      w.shown = std::move(x.img);
      Push(w, w.shown, RECT{0, 0, w.shown.width, w.shown.height});
    } else {
      // Sizes are equal here, as Difference requires. An unchanged image gives an empty box and
      // nothing is sent.
      RECT d = Difference(x.img, w.shown);
      if (d.right > d.left) {
        w.shown = std::move(x.img);
        Push(w, w.shown, d);
      }
    }
    stack.push_back(w.xid);
  }
  // XRestackWindows takes the list from top to bottom, so the order of the layer's topLevels
  // becomes the stacking order. Hidden windows are not in the list.
  if (stack.size() > 1) XRestackWindows(dpy, stack.data(), (int)stack.size());
  // Comes last because a child's X window is created inside that of its top-level window, which
  // the loop above may only just have made.
  SyncChildren(childWant);
}

void X11::SyncChildren(const std::vector<ChildWant>& Want) {
  // Walks the snapshot and looks each child up again, so erasing from the map does not disturb the
  // loop.
  for (const ChildWant& c : Want) {
    auto it = children.find(c.h);
    if (it == children.end()) continue;
    XChild& n = it->second;
    if (!c.top) {
      if (n.xid) XDestroyWindow(dpy, n.xid);
      children.erase(it);
      continue;
    }
    auto top = wins.find(c.top);
    // The child keeps its entry and is tried again on the next pass.
    if (top == wins.end() || top->second.gone) continue;
    const int width = std::max<int>(1, c.rect.right - c.rect.left);
    const int height = std::max<int>(1, c.rect.bottom - c.rect.top);
    if (!n.xid) {
      XSetWindowAttributes a{};
      // The child uses the default visual even if its parent is a 32-bit ARGB window. With
      // differing depths, X rejects a window that inherits border or colormap, so both are given.
      a.background_pixel = BlackPixel(dpy, screen);
      a.border_pixel = 0;
      a.colormap = DefaultColormap(dpy, screen);
      n.xid = XCreateWindow(dpy, top->second.xid, c.rect.left, c.rect.top, (unsigned)width, (unsigned)height, 0,
                            DefaultDepth(dpy, screen), InputOutput, DefaultVisual(dpy, screen),
                            CWBackPixel | CWBorderPixel | CWColormap, &a);
      n.top = c.top;
      n.rect = c.rect;
      n.mapped = false;
    } else if (n.top != c.top) {
      // The request carries the new position but not a size. n.rect is left alone, so a changed
      // rectangle is still sent just below.
      XReparentWindow(dpy, n.xid, top->second.xid, c.rect.left, c.rect.top);
      n.top = c.top;
    }
    if (!SameRect(n.rect, c.rect)) {
      n.rect = c.rect;
      XMoveResizeWindow(dpy, n.xid, c.rect.left, c.rect.top, (unsigned)width, (unsigned)height);
    }
    if (c.visible != n.mapped) {
      if (c.visible) XMapWindow(dpy, n.xid);
      else XUnmapWindow(dpy, n.xid);
      n.mapped = c.visible;
    }
  }
}

void X11::CreateX(XWin& W) {
  XSetWindowAttributes a{};
  // Without a background the server does not clear exposed areas before they are painted, which
  // avoids a flash. The bit gravity likewise keeps the old pixels at the top left while the window
  // is resized.
  a.background_pixmap = None;
  a.border_pixel = 0;
  a.bit_gravity = NorthWestGravity;
  a.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                 ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask |
                 PropertyChangeMask;
  bool captioned = (W.style & WS_CAPTION) == WS_CAPTION;
  bool sizable = (W.style & WS_THICKFRAME) != 0;
  bool popupLike = (W.style & WS_POPUP) || (W.exstyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE));
  // Override-redirect takes the window out of the window manager's hands. It applies to tool and
  // no-activate windows with neither caption nor sizing frame; a tool window with a caption is
  // still managed.
  a.override_redirect = !captioned && !sizable && (W.exstyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) ? True : False;
  unsigned long mask = CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask | CWOverrideRedirect;
  Visual* v = visual;
  int d = depth;
  if (W.argb) {
    v = argbVisual;
    d = 32;
    // A window whose depth differs from the root's cannot inherit its colormap. DestroyX frees
    // this one.
    W.colormap = XCreateColormap(dpy, root, v, AllocNone);
    a.colormap = W.colormap;
    mask |= CWColormap;
  }
  int width = std::max<int>(1, W.rect.right - W.rect.left), height = std::max<int>(1, W.rect.bottom - W.rect.top);
  W.xid = XCreateWindow(dpy, root, W.rect.left, W.rect.top, (unsigned)width, (unsigned)height, 0, d, InputOutput, v,
                        mask, &a);
  XStoreName(dpy, W.xid, W.title.c_str());
  XChangeProperty(dpy, W.xid, A("_NET_WM_NAME"), A("UTF8_STRING"), 8, PropModeReplace,
                  (const unsigned char*)W.title.data(), (int)W.title.size());
  XClassHint ch{const_cast<char*>("orbit"), const_cast<char*>("Orbit")};
  XSetClassHint(dpy, W.xid, &ch);
  // With this protocol set, the window manager asks by message when the user closes the window;
  // without it, it may cut the whole connection.
  Atom protocols[] = {A("WM_DELETE_WINDOW")};
  XSetWMProtocols(dpy, W.xid, protocols, 1);
  long pid = (long)getpid();
  XChangeProperty(dpy, W.xid, A("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace, (unsigned char*)&pid, 1);
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = (W.exstyle & WS_EX_NOACTIVATE) ? False : True;
  hints.initial_state = NormalState;
  XSetWMHints(dpy, W.xid, &hints);
  if (!captioned && !sizable) {
    // Frameless: no decorations from the window manager.
    long motif[5] = {2, 0, 0, 0, 0};  // flags: decorations; decorations: none
    XChangeProperty(dpy, W.xid, A("_MOTIF_WM_HINTS"), A("_MOTIF_WM_HINTS"), 32, PropModeReplace,
                    (unsigned char*)motif, 5);
  }
  // Written before Sync maps the window, because the window manager reads the initial state when
  // the window is mapped.
  if (W.exstyle & WS_EX_TOPMOST) {
    Atom above = A("_NET_WM_STATE_ABOVE");
    XChangeProperty(dpy, W.xid, A("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace, (unsigned char*)&above, 1);
  }
  if (popupLike && !captioned) {
    Atom type = (W.exstyle & WS_EX_TOOLWINDOW) ? A("_NET_WM_WINDOW_TYPE_UTILITY") : A("_NET_WM_WINDOW_TYPE_NORMAL");
    XChangeProperty(dpy, W.xid, A("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace, (unsigned char*)&type, 1);
  }
  XSizeHints sh{};
  sh.flags = USPosition | PPosition | PSize;
  sh.x = W.rect.left;
  sh.y = W.rect.top;
  sh.width = width;
  sh.height = height;
  // Equal minimum and maximum sizes tell the window manager not to offer resizing. Sizable windows
  // get their limits later, through SetSizeHints.
  if (!sizable) {
    sh.flags |= PMinSize | PMaxSize;
    sh.min_width = sh.max_width = width;
    sh.min_height = sh.max_height = height;
  }
  XSetWMNormalHints(dpy, W.xid, &sh);
  if (im) {
    XIC ic = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, W.xid, XNFocusWindow,
                       W.xid, nullptr);
    if (ic) ics[W.xid] = ic;
  }
  // UpdateCursor reaches only windows that exist when it runs, so a new one takes over the current
  // cursor here.
  if (cursor || !cursorShown) XDefineCursor(dpy, W.xid, cursorShown ? xcursors[cursor] : blankCursor);
  if (sizable) {
    // The limits come from the window's own WM_GETMINMAXINFO, on its thread.
    HWND h = W.h;
    // SendMessage has to run the window procedure on the window's own thread, so the question goes
    // there and the answer comes back as a job. The job is queued without waiting, and it carries
    // the handle because the window may be destroyed in between.
    ToOwner(W, [this, h] {
      MINMAXINFO mm{};
      mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
      mm.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
      SendMessage(h, WM_GETMINMAXINFO, 0, (LPARAM)&mm);
      POINT mn = mm.ptMinTrackSize, mx = mm.ptMaxTrackSize;
      std::lock_guard<std::mutex> g(m);
      jobs.push_back([this, h, mn, mx] { SetSizeHints(h, mn, mx); });
      if (write(wake[1], "h", 1) < 0) {
      }
    });
  }
}

// Looks the window up again, since it may have gone while its thread was answering. The maximum is
// raised to the minimum if it is smaller: a minimum of 200 with a maximum of 100 gives 200 for
// both.
void X11::SetSizeHints(HWND H, POINT Min, POINT Max) {
  auto it = wins.find(H);
  if (it == wins.end()) return;
  XWin& w = it->second;
  XSizeHints sh{};
  sh.flags = USPosition | PPosition | PMinSize | PMaxSize;
  sh.x = w.rect.left;
  sh.y = w.rect.top;
  sh.min_width = std::max<int>(1, Min.x);
  sh.min_height = std::max<int>(1, Min.y);
  sh.max_width = std::max<int>(sh.min_width, Max.x);
  sh.max_height = std::max<int>(sh.min_height, Max.y);
  XSetWMNormalHints(dpy, w.xid, &sh);
}

// Frees what belongs to one X window; the caller erases the map entry afterwards. The input
// context goes first because it refers to the window.
void X11::DestroyX(XWin& W) {
  auto ic = ics.find(W.xid);
  if (ic != ics.end()) {
    XDestroyIC(ic->second);
    ics.erase(ic);
  }
  if (W.image) {
    if (W.shm.shmaddr) {
      XShmDetach(dpy, &W.shm);
      // For a shared image this frees only the structure, so the segment is detached separately.
      // It comes before shmdt because shmaddr is still needed for that call.
      XDestroyImage(W.image);
      shmdt(W.shm.shmaddr);
    } else {
      // An ordinary image owns its pixel buffer, and XDestroyImage frees both.
      XDestroyImage(W.image);
    }
    W.image = nullptr;
  }
  ownFocusIns.erase(W.xid);
  if (pendingFocus == W.h) pendingFocus = nullptr;
  // Its native children go with it.
  for (auto& kv : children)
    if (kv.second.top == W.h) kv.second = XChild{};
  // Destroying the window takes its X subwindows along. The child entries reset above stay in the
  // map, so SyncChildren can create them again under another top-level window.
  if (!W.gone) XDestroyWindow(dpy, W.xid);
  if (W.colormap) XFreeColormap(dpy, W.colormap);
  if (capture == W.h) capture = nullptr;
}

// A window region takes precedence. Without one, a layered window that has no alpha visual is cut
// to its visible pixels, and other windows are plain rectangles.
void X11::ApplyShape(XWin& W, const Image& Img, bool HasRgn, const std::vector<RECT>& Rgn) {
  if (!shape) return;
  std::vector<RECT> want;
  bool shaped = false;
  if (HasRgn) {
    want = Rgn;
    shaped = true;
  } else if ((W.exstyle & WS_EX_LAYERED) && !W.argb) {
    // No compositor: fully transparent pixels are cut away.
    want = OpaqueRuns(Img);
    // A single run covering the whole image needs no shape. An image with no visible pixel gives
    // an empty list, which counts as shaped and hides the window entirely; the size test comes
    // first so that want[0] is not read then.
    shaped = want.size() != 1 || want[0].left != 0 || want[0].top != 0 || want[0].right != Img.width ||
             want[0].bottom != Img.height;
  }
  auto same = [&] {
    if (want.size() != W.shape.size()) return false;
    for (size_t i = 0; i < want.size(); ++i)
      if (!SameRect(want[i], W.shape[i])) return false;
    return true;
  };
  // Sends nothing if the shape is the one already set. This matters because Sync calls here on
  // each pass for each visible window.
  if (shaped == W.shaped && (!shaped || same())) return;
  W.shaped = shaped;
  W.shape = want;
  if (!shaped) {
    XShapeCombineMask(dpy, W.xid, ShapeBounding, 0, 0, None, ShapeSet);
    return;
  }
  std::vector<XRectangle> xr;
  for (const RECT& r : want)
    xr.push_back(XRectangle{(short)r.left, (short)r.top, (unsigned short)(r.right - r.left),
                            (unsigned short)(r.bottom - r.top)});
  XShapeCombineRectangles(dpy, W.xid, ShapeBounding, 0, 0, xr.data(), (int)xr.size(), ShapeSet, Unsorted);
}

// Converts the changed part of Img into a buffer kept with the window and sends just that part.
// The buffer is reused until the image size changes. It is shared memory where possible, otherwise
// ordinary memory that travels over the connection.
void X11::Push(XWin& W, const Image& Img, RECT Dirty) {
  if (Img.width <= 0 || Img.height <= 0) return;
  // Cut to the image, as the loops below index pixels without further checks.
  Dirty.left = std::max<LONG>(0, Dirty.left);
  Dirty.top = std::max<LONG>(0, Dirty.top);
  Dirty.right = std::min<LONG>(Img.width, Dirty.right);
  Dirty.bottom = std::min<LONG>(Img.height, Dirty.bottom);
  if (Dirty.right <= Dirty.left || Dirty.bottom <= Dirty.top) return;
  Visual* v = W.argb ? argbVisual : visual;
  int d = W.argb ? 32 : depth;
  if (W.image && (W.image->width != Img.width || W.image->height != Img.height)) {
    if (W.shm.shmaddr) {
      XShmDetach(dpy, &W.shm);
      XDestroyImage(W.image);
      shmdt(W.shm.shmaddr);
      W.shm = XShmSegmentInfo{};
    } else {
      XDestroyImage(W.image);
    }
    W.image = nullptr;
  }
  if (!W.image && shm) {
    XImage* im = XShmCreateImage(dpy, v, (unsigned)d, ZPixmap, nullptr, &W.shm, (unsigned)Img.width,
                                 (unsigned)Img.height);
    if (im) {
      W.shm.shmid = shmget(IPC_PRIVATE, (size_t)im->bytes_per_line * im->height, IPC_CREAT | 0600);
      void* addr = W.shm.shmid >= 0 ? shmat(W.shm.shmid, nullptr, 0) : (void*)-1;
      if (addr != (void*)-1) {
        W.shm.shmaddr = im->data = (char*)addr;
        W.shm.readOnly = False;
        XShmAttach(dpy, &W.shm);
        // The server has to attach before the segment is marked for removal, so this waits for it.
        XSync(dpy, False);
        shmctl(W.shm.shmid, IPC_RMID, nullptr);  // freed once both sides detach
        W.image = im;
      } else {
        if (W.shm.shmid >= 0) shmctl(W.shm.shmid, IPC_RMID, nullptr);
        XDestroyImage(im);
        // Clearing shmaddr and the rest matters: the put below and DestroyX decide by shmaddr
        // whether the image is shared.
        W.shm = XShmSegmentInfo{};
      }
    }
  }
  if (!W.image) {
    // Allocated with calloc because XDestroyImage later releases the buffer with free.
    char* data = (char*)std::calloc((size_t)Img.width * Img.height, 4);
    W.image = XCreateImage(dpy, v, (unsigned)d, ZPixmap, 0, data, (unsigned)Img.width, (unsigned)Img.height, 32, 0);
    if (!W.image) {
      std::free(data);
      return;
    }
  }
  XImage* im = W.image;
  int rs = Shift(im->red_mask), gs = Shift(im->green_mask), bs = Shift(im->blue_mask);
  bool direct = im->bits_per_pixel == 32;
  for (int y = Dirty.top; y < Dirty.bottom; ++y) {
    uint32_t* row = (uint32_t*)(im->data + (size_t)y * im->bytes_per_line);
    for (int x = Dirty.left; x < Dirty.right; ++x) {
      uint32_t s = Img.At(x, y);
      uint32_t a = s >> 24, r = (s >> 16) & 0xFF, g = (s >> 8) & 0xFF, b = s & 0xFF;
      unsigned long px;
      if (W.argb) {
        px = s;
      } else {
        // The colours are premultiplied, so dividing by alpha restores them: alpha 128 with red 64
        // gives 127. Alpha 0 is left out to avoid dividing by zero, and the cap at 255 covers a
        // colour larger than its alpha.
        if (a && a < 255) {  // shown opaque: the colour without its alpha
          r = std::min<uint32_t>(255, r * 255 / a);
          g = std::min<uint32_t>(255, g * 255 / a);
          b = std::min<uint32_t>(255, b * 255 / a);
        }
        px = ((unsigned long)r << rs) | ((unsigned long)g << gs) | ((unsigned long)b << bs);
      }
      // Pixels of 32 bits are written straight into the row; other formats go through the slower
      // XPutPixel, which knows their layout.
      if (direct) row[x] = (uint32_t)px;
      else XPutPixel(im, x, y, px);
    }
  }
  // Made for this window because a graphics context works only with drawables of the same depth,
  // and windows here may differ in depth.
  GC gc = XCreateGC(dpy, W.xid, 0, nullptr);
  unsigned w = (unsigned)(Dirty.right - Dirty.left), h = (unsigned)(Dirty.bottom - Dirty.top);
  if (W.shm.shmaddr)
    XShmPutImage(dpy, W.xid, gc, im, Dirty.left, Dirty.top, Dirty.left, Dirty.top, w, h, False);
  else
    XPutImage(dpy, W.xid, gc, im, Dirty.left, Dirty.top, Dirty.left, Dirty.top, w, h);
  XFreeGC(dpy, gc);
}

// Reads the client area back from the server, so it shows what was really drawn there. False means
// that the window is not a top-level one, is not mapped, has an empty client area or could not be
// read; Out is then untouched.
bool X11::CaptureClient(HWND Top, Image* Out) {
  RECT c{}, r{};
  {
    // The lock covers only the copying of the rectangles and is released before RunX, whose job
    // may have to wait for a Sync that needs it.
    std::lock_guard<std::mutex> g(win::S().m);
    win::Window* w = win::W_L(Top);
    if (!w || !win::IsTop_L(w)) return false;
    c = w->client;
    r = w->rect;
  }
  bool ok = false;
  RunX([&] {
    auto it = wins.find(Top);
    if (it == wins.end() || !it->second.mapped) return;
    int cw = std::max<int>(0, c.right - c.left), ch = std::max<int>(0, c.bottom - c.top);
    if (!cw || !ch) return;
    XImage* im = XGetImage(dpy, it->second.xid, c.left, c.top, (unsigned)cw, (unsigned)ch, AllPlanes, ZPixmap);
    if (!im) return;
    int rs = Shift(im->red_mask), gs = Shift(im->green_mask), bs = Shift(im->blue_mask);
    Out->width = cw;
    Out->height = ch;
    Out->pixels.resize((size_t)cw * ch);
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) {
        unsigned long p = XGetPixel(im, x, y);
        // Each channel is moved down by its mask's shift and put in its fixed place. Alpha is set
        // to 255, whatever the window's visual holds.
        Out->pixels[(size_t)y * cw + x] = 0xFF000000u | (uint32_t)(((p >> rs) & 0xFF) << 16) |
                                          (uint32_t)(((p >> gs) & 0xFF) << 8) | (uint32_t)((p >> bs) & 0xFF);
      }
    XDestroyImage(im);
    ok = true;
  });
  (void)r;
  return ok;
}

uintptr_t X11::NativeWindow(HWND Top) {
  // A window shown just before this call may not have reached the X thread, so a pass is forced
  // before the id is read. The result is 0 if the window has no X window.
  Flush();
  uintptr_t id = 0;
  RunX([&] {
    auto it = wins.find(Top);
    if (it != wins.end()) id = it->second.xid;
  });
  return id;
}

uintptr_t X11::NativeChildWindow(HWND Child) {
  {
    std::lock_guard<std::mutex> g(win::S().m);
    win::Window* w = win::W_L(Child);
    if (!w || !w->parent) return 0;
  }
  // Registering the child is what makes Sync create an X window for it, and for its top-level
  // window even while that is hidden. Only after the Flush is there an id to read. Asking again
  // keeps the existing entry and gives the same window.
  RunX([&] { children.try_emplace(Child); });
  Flush();
  uintptr_t id = 0;
  RunX([&] {
    auto it = children.find(Child);
    if (it != children.end()) id = it->second.xid;
  });
  return id;
}

// ---- screen ------------------------------------------------------------------

void X11::ReadScreen() {
  std::vector<MonitorConfig> ms;
  // Screen PPI from Xft.dpi, else 96; a value that is no sane number gives 96.
  UINT dpi = 96;
  XrmInitialize();
  // The root's resources as they are now (the connection's copy is from its start).
  std::string resources;
  {
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, root, XA_RESOURCE_MANAGER, 0, 1 << 20, False, XA_STRING, &type, &format, &n, &after,
                           &data) == Success && data) {
      if (format == 8) resources.assign((char*)data, n);
      XFree(data);
    }
  }
  if (!resources.empty()) {
    XrmDatabase db = XrmGetStringDatabase(resources.c_str());
    char* type = nullptr;
    XrmValue val{};
    if (db && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &val) && val.addr) {
      char* end = nullptr;
      double v = std::strtod(val.addr, &end);
      // A value of 144 is taken over. Text without a number leaves end at the start, and 1000 is
      // out of range, so both keep 96.
      if (end != val.addr && std::isfinite(v) && v >= 24 && v <= 960) dpi = (UINT)std::lround(v);
    }
    if (db) XrmDestroyDatabase(db);
  }
  int refresh = 0;
  if (randr) {
    XRRScreenResources* sr = XRRGetScreenResourcesCurrent(dpy, root);
    RROutput primary = XRRGetOutputPrimary(dpy, root);
    if (sr) {
      for (int i = 0; i < sr->ncrtc && !refresh; ++i) {
        XRRCrtcInfo* ci = XRRGetCrtcInfo(dpy, sr, sr->crtcs[i]);
        if (!ci) continue;
        // With no primary output set, the first controller with a usable mode decides the refresh
        // rate.
        bool isPrimary = !primary;
        for (int o = 0; o < ci->noutput; ++o) isPrimary = isPrimary || ci->outputs[o] == primary;
        // The rate is the pixel clock divided by the pixels of a full frame, blanking included:
        // 148500000 / (2200 * 1125) is 60.
        if (isPrimary && ci->mode)
          for (int k = 0; k < sr->nmode; ++k)
            if (sr->modes[k].id == ci->mode && sr->modes[k].hTotal && sr->modes[k].vTotal)
              refresh = (int)std::lround((double)sr->modes[k].dotClock /
                                         ((double)sr->modes[k].hTotal * sr->modes[k].vTotal));
        XRRFreeCrtcInfo(ci);
      }
      XRRFreeScreenResources(sr);
    }
    int n = 0;
    XRRMonitorInfo* mi = XRRGetMonitors(dpy, root, True, &n);
    for (int i = 0; mi && i < n; ++i) {
      MonitorConfig c;
      c.bounds = RECT{mi[i].x, mi[i].y, mi[i].x + mi[i].width, mi[i].y + mi[i].height};
      c.work = c.bounds;
      c.dpi = dpi;
      // Physical density from the reported width in millimetres: 1920 pixels over 508 mm give 96.
      // A monitor that reports no size gets 0.
      c.rawDpi = mi[i].mwidth > 0 ? (int)std::lround(mi[i].width * 25.4 / mi[i].mwidth) : 0;
      // The primary monitor goes to the front of the list, the others keep the server's order.
      if (mi[i].primary) ms.insert(ms.begin(), c);
      else ms.push_back(c);
    }
    if (mi) XRRFreeMonitors(mi);
  }
  // Without RandR, or if it reports no monitors, the whole X screen counts as one.
  if (ms.empty()) {
    MonitorConfig c;
    c.bounds = RECT{0, 0, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen)};
    c.work = c.bounds;
    c.dpi = dpi;
    int mm = DisplayWidthMM(dpy, screen);
    c.rawDpi = mm > 0 ? (int)std::lround(c.bounds.right * 25.4 / mm) : 0;
    ms.push_back(c);
  }
  // Work areas: each monitor within the current desktop's _NET_WORKAREA.
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  long desktop = 0;
  if (XGetWindowProperty(dpy, root, A("_NET_CURRENT_DESKTOP"), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success && data) {
    if (count == 1 && format == 32) desktop = ((long*)data)[0];
    XFree(data);
    data = nullptr;
  }
  if (XGetWindowProperty(dpy, root, A("_NET_WORKAREA"), 0, 4096, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success && data) {
    // The property holds four numbers per desktop, so desktop 1 uses entries 4 to 7 and needs a
    // count of at least 8. A shorter list leaves the work areas equal to the bounds.
    if (format == 32 && desktop >= 0 && (unsigned long)(desktop * 4 + 4) <= count) {
      long* wa = (long*)data + desktop * 4;
      RECT area{(LONG)wa[0], (LONG)wa[1], (LONG)(wa[0] + wa[2]), (LONG)(wa[1] + wa[3])};
      for (MonitorConfig& c : ms) {
        RECT x;
        // A monitor from 0 to 1080 with a desktop area ending at 1050 gets a work area ending at
        // 1050. If the two do not overlap, the full monitor stays.
        if (IntersectRect(&x, &c.bounds, &area)) c.work = x;
      }
    }
    XFree(data);
  }
  for (MonitorConfig& c : ms) c.refresh = refresh > 0 ? refresh : 60;
  SetMonitors(ms);
}

// ---- cursor ------------------------------------------------------------------

bool X11::QueryCursorPos(POINT* P) {
  bool ok = false;
  RunX([&] {
    ::Window r, c;
    int rx, ry, wx, wy;
    unsigned mask;
    // Fails when the pointer is on another X screen; P is then left unchanged.
    if (XQueryPointer(dpy, root, &r, &c, &rx, &ry, &wx, &wy, &mask)) {
      *P = POINT{rx, ry};
      ok = true;
    }
  });
  return ok;
}

void X11::CursorMoved(POINT P) {
  RunX([&] {
    XWarpPointer(dpy, None, root, 0, 0, 0, 0, P.x, P.y);
    // Waits for the server, so a position query right after this call already sees the new place.
    XSync(dpy, False);
  });
}

// Picks the blank cursor while hidden, otherwise the X cursor for the current handle, which is
// built on first use and then cached. Cursors with pixels of their own are converted; the rest go
// by their system id to a theme name, with the arrow as fallback.
void X11::UpdateCursor() {
  Cursor c = 0;
  if (!cursorShown) {
    c = blankCursor;
  } else if (cursor) {
    auto it = xcursors.find(cursor);
    if (it == xcursors.end()) {
      int id = 0, w = 0, h = 0;
      POINT hot{};
      std::vector<uint32_t> px;
      if (CursorDetails(cursor, &id, &w, &h, &hot) && CursorPixels(cursor, &px) && !px.empty()) {
        XcursorImage* xi = XcursorImageCreate(w, h);
        if (xi) {
          // The hot spot has to lie within the image, so one outside is moved to the nearest edge.
          xi->xhot = (XcursorDim)std::clamp<LONG>(hot.x, 0, w - 1);
          xi->yhot = (XcursorDim)std::clamp<LONG>(hot.y, 0, h - 1);
          for (size_t i = 0; i < px.size() && i < (size_t)w * h; ++i) {
            // Xcursor wants colours already multiplied by alpha: red 200 at alpha 128 becomes 100.
            uint32_t s = px[i], a = s >> 24;  // to premultiplied ARGB
            xi->pixels[i] = (a << 24) | (((s >> 16 & 0xFF) * a / 255) << 16) | (((s >> 8 & 0xFF) * a / 255) << 8) |
                            ((s & 0xFF) * a / 255);
          }
          c = XcursorImageLoadCursor(dpy, xi);
          XcursorImageDestroy(xi);
        }
      } else {
        const char* name = "left_ptr";
        switch (id) {
          case 32513: name = "xterm"; break;              // IDC_IBEAM
          case 32514: name = "watch"; break;              // IDC_WAIT
          case 32515: name = "crosshair"; break;          // IDC_CROSS
          case 32642: name = "bottom_right_corner"; break;  // IDC_SIZENWSE
          case 32643: name = "bottom_left_corner"; break;   // IDC_SIZENESW
          case 32644: name = "sb_h_double_arrow"; break;    // IDC_SIZEWE
          case 32645: name = "sb_v_double_arrow"; break;    // IDC_SIZENS
          case 32646: name = "fleur"; break;                // IDC_SIZEALL
          case 32648: name = "not-allowed"; break;          // IDC_NO
          case 32649: name = "hand2"; break;                // IDC_HAND
        }
        c = XcursorLibraryLoadCursor(dpy, name);
      }
      xcursors[cursor] = c;
    } else {
      c = it->second;
    }
  }
  for (auto& kv : wins)
    if (!kv.second.gone) XDefineCursor(dpy, kv.second.xid, c);
  // During a grab the grab's own cursor is shown, not the window's, so it has to be changed
  // separately.
  if (grabbed) XChangeActivePointerGrab(dpy, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, c, CurrentTime);
  XFlush(dpy);
}

void X11::CursorShapeChanged(HCURSOR Cursor) {
  RunX([&] {
    cursor = Cursor;
    UpdateCursor();
  });
}

void X11::CursorVisibility(bool Shown) {
  RunX([&] {
    cursorShown = Shown;
    UpdateCursor();
  });
}

// Works out the pointer grab afresh from capture and clip, which share the one grab X allows.
// CaptureChanged and CursorClipChanged both end here, so changing one keeps the other in force.
void X11::UpdateGrab() {
  ::Window grabWin = 0;
  if (capture) {
    auto it = wins.find(capture);
    if (it != wins.end() && it->second.mapped) grabWin = it->second.xid;
    // A hidden window (the drag loop's) grabs through one that is shown.
    for (auto& kv : wins)
      if (!grabWin && kv.second.mapped) grabWin = kv.second.xid;
  }
  static ::Window confine = 0;
  if (confine) {
    XDestroyWindow(dpy, confine);
    confine = 0;
  }
  if (clipped) {
    // X confines the pointer to a window, not to a rectangle, so an invisible input-only window is
    // laid over the clip area. It has to be mapped for the grab to accept it, and it is lowered to
    // stay beneath the others.
    XSetWindowAttributes a{};
    a.override_redirect = True;
    confine = XCreateWindow(dpy, root, clip.left, clip.top, (unsigned)std::max<LONG>(1, clip.right - clip.left),
                            (unsigned)std::max<LONG>(1, clip.bottom - clip.top), 0, 0, InputOnly, CopyFromParent,
                            CWOverrideRedirect, &a);
    XLowerWindow(dpy, confine);
    XMapWindow(dpy, confine);
    // Clipping works only through a grab, so without a capture one of the known windows lends
    // itself to it.
    if (!grabWin && !wins.empty()) grabWin = wins.begin()->second.xid;
  }
  if (grabbed) {
    XUngrabPointer(dpy, CurrentTime);
    grabbed = false;
  }
  if (grabWin) {
    Cursor c = cursorShown ? (xcursors.count(cursor) ? xcursors[cursor] : None) : blankCursor;
    // With owner events off, pointer events are reported to the grab window wherever the pointer
    // is, as capture needs. A refused grab leaves grabbed false, so UpdateCursor does not touch
    // it.
    grabbed = XGrabPointer(dpy, grabWin, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                           GrabModeAsync, GrabModeAsync, confine ? confine : None, c, CurrentTime) == GrabSuccess;
  }
  XSync(dpy, False);
}

void X11::CaptureChanged(HWND Capture) {
  // Only top-level windows are in wins, so a captured child is traced to its root first, on the
  // calling thread.
  HWND top = Capture ? GetAncestor(Capture, GA_ROOT) : nullptr;
  RunX([&] {
    capture = top;
    UpdateGrab();
  });
}

void X11::CursorClipChanged(const RECT* Clip) {
  // Copied before the job is queued; a null Clip lifts the confinement.
  RECT r = Clip ? *Clip : RECT{};
  bool on = Clip != nullptr;
  RunX([&] {
    clipped = on;
    clip = r;
    UpdateGrab();
  });
}

void X11::FocusOn(::Window X) {
  ::Window now = 0;
  int revert;
  XGetInputFocus(dpy, &now, &revert);
  // Returning before the count goes up means that ownFocusIns covers only requests that actually
  // move the focus.
  if (now == X) return;
  ++ownFocusIns[X];
  XSetInputFocus(dpy, X, RevertToParent, CurrentTime);
}

void X11::WindowActivated(HWND Top) {
  RunX([&] {
    auto it = wins.find(Top);
    XWindowAttributes a;
    // The mapped flag says only that mapping was requested, and a window manager may delay it. X
    // refuses focus for a window that is not viewable, so the server's own map state is checked
    // too.
    if (it != wins.end() && it->second.mapped && XGetWindowAttributes(dpy, it->second.xid, &a) &&
        a.map_state == IsViewable) {
      FocusOn(it->second.xid);
      pendingFocus = nullptr;
    } else {
      pendingFocus = Top;  // given once the server shows it
    }
    XFlush(dpy);
  });
}

// Tells the input method where text is being entered. Windows without an X window or an input
// context are passed over.
void X11::CaretMoved(HWND Top, POINT P) {
  RunX([&] {
    auto it = wins.find(Top);
    if (it == wins.end()) return;
    auto ic = ics.find(it->second.xid);
    if (ic == ics.end()) return;
    // XPoint holds 16-bit values, so a position of 40000 becomes 32767 instead of wrapping to a
    // negative one.
    XPoint spot{(short)std::clamp<LONG>(P.x, -32768, 32767), (short)std::clamp<LONG>(P.y, -32768, 32767)};
    XVaNestedList attr = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
    if (!attr) return;
    XSetICValues(ic->second, XNPreeditAttributes, attr, nullptr);
    XFree(attr);
  });
}

Backend* Connect(std::string* Error) {
  // Has to come before the other Xlib calls, since the connection is opened on this thread and
  // then used on the X thread.
  XInitThreads();
  ::Display* d = XOpenDisplay(nullptr);
  if (!d) {
    const char* name = std::getenv("DISPLAY");
    // DISPLAY may be unset, and a null pointer must not reach the string, so the message then
    // shows an empty name. Error itself is optional.
    if (Error) *Error = std::string("cannot open X display '") + (name ? name : "") + "'";
    return nullptr;
  }
  auto* b = new X11(d);  // lives as long as the process
  b->Start();
  return b;
}

}  // namespace orbit::display::x11
