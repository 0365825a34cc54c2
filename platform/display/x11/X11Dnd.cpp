// XDND version 5 both ways. As a target, another client's drag over our
// windows becomes a foreign drag of the layer: its text/uri-list is read
// once (bounded in size) at the first position, and the drop targets'
// answers go back in XdndStatus and XdndFinished. As a source, a drag of the
// layer over another client's XdndAware window talks XDND to it and serves
// the files through XdndSelection. Messages for windows that are not ours,
// from another source than the one that entered, or a drop without an
// enter are ignored.
#include <X11/Xatom.h>

#include <cctype>
#include <chrono>
#include <cstring>

#include "display/x11/X11Internal.h"
#include "win/WinDragDrop.h"
#include "win/WinState.h"

namespace orbit::display::x11 {
namespace {
// XGetWindowProperty counts in units of four bytes, so the read passes a quarter of this. A longer
// list is dropped whole, not cut.
constexpr size_t kMaxList = 16u << 20;
constexpr auto kStatusWait = std::chrono::milliseconds(200);
constexpr auto kFinishWait = std::chrono::seconds(1);
// Entries of a source's type list past this count are not read, so a text/uri-list beyond them
// goes unnoticed.
constexpr long kMaxTypes = 64;

// strchr also finds the terminating zero, so a zero byte counts as unreserved here; the caller
// tests for it first.
bool Unreserved(unsigned char c) { return std::isalnum(c) || std::strchr("-._~/", c); }
}  // namespace

std::string UriListFromFiles(const std::vector<std::string>& Files) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const std::string& f : Files) {
    out += "file://";
    for (unsigned char c : f) {
      if (c && Unreserved(c)) {
        out += (char)c;
      } else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
    out += "\r\n";
  }
  return out;
}

DWORD EffectOfAction(Atom Action, X11& X) {
  if (!Action) return DROPEFFECT_NONE;
  if (Action == X.A("XdndActionMove")) return DROPEFFECT_MOVE;
  if (Action == X.A("XdndActionLink")) return DROPEFFECT_LINK;
  return DROPEFFECT_COPY;  // copy, ask and private actions
}

// With several bits set one action is picked, move before copy before link: MOVE and COPY together
// give XdndActionMove.
Atom ActionOfEffect(DWORD Effect, X11& X) {
  if (Effect & DROPEFFECT_MOVE) return X.A("XdndActionMove");
  if (Effect & DROPEFFECT_COPY) return X.A("XdndActionCopy");
  if (Effect & DROPEFFECT_LINK) return X.A("XdndActionLink");
  return None;
}

void X11::SendDnd(::Window To, const char* Message, long L0, long L1, long L2, long L3, long L4) {
  XClientMessageEvent e{};
  e.type = ClientMessage;
  e.window = To;
  e.message_type = A(Message);
  e.format = 32;
  e.data.l[0] = L0;
  e.data.l[1] = L1;
  e.data.l[2] = L2;
  e.data.l[3] = L3;
  e.data.l[4] = L4;
  XSendEvent(dpy, To, False, NoEventMask, (XEvent*)&e);
  XFlush(dpy);
}

// ---- target ----

void X11::DndTargetReset() {
  // The version and the point are left as they are; the next enter and position overwrite them.
  dndSource = dndWindow = 0;
  dndOk = 0;
  dndRequested = dndHaveData = dndDropPending = false;
  dndFiles.clear();
}

// The drag as it is now, to the owner thread of the window it is over: a
// move answered with XdndStatus, or the drop answered with XdndFinished.
void X11::DndTargetSend(bool Drop) {
  XWin* w = ByX(dndWindow);
  if (!w) return;
  // Copies for the task: it runs on the owner's thread, while this state may be reset or taken
  // over by the next drag.
  POINT p = dndPoint;
  DWORD ok = dndOk;
  std::vector<std::string> files = dndFiles;
  ::Window source = dndSource, xid = w->xid;
  ToOwner(*w, [this, Drop, p, ok, files, source, xid] {
    // An empty list is refused here without asking the layer.
    DWORD e = files.empty() ? DROPEFFECT_NONE : win::ForeignDragMove(p, 0, ok, files);
    if (Drop) {
      if (e) e = win::ForeignDragDrop(p, 0);
      win::ForeignDragLeave();
    }
    RunX([&] {
      const long action = (long)ActionOfEffect(e, *this);
      // XdndFinished goes out although the state is reset by then, as the source waits for it. A
      // status is sent just while the same source is still dragging. Bit 0 means accepted, bit 1
      // asks for further positions, so an accepting status carries 3 and a refusing one 2.
      if (Drop) SendDnd(source, "XdndFinished", (long)xid, e ? 1 : 0, action, 0, 0);
      else if (dndSource == source) SendDnd(source, "XdndStatus", (long)xid, (e ? 1 : 0) | 2, 0, 0, action);
    });
  });
  if (Drop) DndTargetReset();
}

// True means the event was drag and drop traffic and is used up, even when it was ignored as
// stale; false leaves it to other handlers.
bool X11::HandleDnd(XEvent& E) {
  switch (E.type) {
    case ClientMessage: {
      XClientMessageEvent& c = E.xclient;
      if (c.format != 32) return false;
      const ::Window from = (::Window)c.data.l[0];
      // Our own messages name selWin as the source, so a target's answers arrive there.
      if (c.window == selWin) {  // answers to our own drag
        if (c.message_type != A("XdndStatus") && c.message_type != A("XdndFinished")) return false;
        std::lock_guard<std::mutex> g(m);
        // A late answer from a target we have left must not pass for the current one's.
        if (!outTarget || from != outTarget) return true;
        if (c.message_type == A("XdndStatus")) {
          outStatus = true;
          outEffect = (c.data.l[1] & 1) ? EffectOfAction((Atom)c.data.l[4], *this) : DROPEFFECT_NONE;
        } else {
          outFinished = true;
          // Before version 5 XdndFinished carries no result, so the effect of the last status
          // stands in for it.
          outFinishedEffect = outVersion < 5               ? outEffect
                              : (c.data.l[1] & 1) ? EffectOfAction((Atom)c.data.l[2], *this)
                                                  : DROPEFFECT_NONE;
        }
        // Wakes the thread waiting in ForeignDragOver or ForeignDrop; each checks its own flag
        // under the same mutex.
        cv.notify_all();
        return true;
      }
      XWin* w = ByX(c.window);
      if (!w) return false;
      if (c.message_type == A("XdndEnter")) {
        if (dndSource) win::PostTask(w->thread, [] { win::ForeignDragLeave(); });
        DndTargetReset();
        bool uris = false;
        if (c.data.l[1] & 1) {  // more than three types: the source's list
          Atom type;
          int format;
          unsigned long n = 0, after;
          unsigned char* data = nullptr;
          if (XGetWindowProperty(dpy, from, A("XdndTypeList"), 0, kMaxTypes, False, XA_ATOM, &type, &format, &n,
                                 &after, &data) == Success && data) {
            for (unsigned long i = 0; format == 32 && i < n; ++i) uris |= ((Atom*)data)[i] == A("text/uri-list");
            XFree(data);
          }
        } else {
          for (int i = 2; i <= 4; ++i) uris |= (Atom)c.data.l[i] == A("text/uri-list");
        }
        // dndSource is still 0 after the reset, so the later messages of this drag fail the test
        // for the current one.
        if (!uris) return true;  // nothing we take
        dndSource = from;
        dndWindow = w->xid;
        // The version is the top byte: 0x05000000 gives 5.
        dndVersion = (int)((unsigned long)c.data.l[1] >> 24);
        return true;
      }
      const bool current = dndSource && from == dndSource && c.window == dndWindow;
      if (c.message_type == A("XdndPosition")) {
        if (!current) return true;
        // x is in the high 16 bits and y in the low ones: 0x01F40064 is x 500, y 100.
        dndPoint = POINT{(LONG)(((unsigned long)c.data.l[2] >> 16) & 0xFFFF), (LONG)(c.data.l[2] & 0xFFFF)};
        dndOk = EffectOfAction(dndVersion >= 2 ? (Atom)c.data.l[4] : A("XdndActionCopy"), *this);
        if (dndHaveData) {
          DndTargetSend(false);
        } else {
          if (!dndRequested) {
            Time t = dndVersion >= 1 ? (Time)c.data.l[3] : CurrentTime;
            // The source answers with a SelectionNotify to this window; dndRequested keeps later
            // positions from asking again.
            XConvertSelection(dpy, A("XdndSelection"), A("text/uri-list"), A("ORBIT_DND"), w->xid, t);
            dndRequested = true;
          }
          SendDnd(dndSource, "XdndStatus", (long)w->xid, 2, 0, 0, None);  // not yet; keep telling us
        }
        return true;
      }
      if (c.message_type == A("XdndLeave")) {
        if (!current) return true;
        win::PostTask(w->thread, [] { win::ForeignDragLeave(); });
        DndTargetReset();
        return true;
      }
      if (c.message_type == A("XdndDrop")) {
        if (!current) return true;  // a drop without an enter
        if (dndHaveData) {
          DndTargetSend(true);
        } else {
          // The files are still on their way; the SelectionNotify case completes the drop when
          // they arrive.
          dndDropPending = true;
        }
        return true;
      }
      return false;
    }
    case SelectionNotify: {
      XSelectionEvent& s = E.xselection;
      if (s.selection != A("XdndSelection")) return false;
      XWin* w = ByX(s.requestor);
      if (!w) return false;
      if (!dndRequested || s.requestor != dndWindow || dndHaveData) return true;
      std::vector<std::string> files;
      // No property means the source refused the conversion. The list stays empty and the drag is
      // answered with no effect.
      if (s.property) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, w->xid, s.property, 0, (long)(kMaxList / 4), True, AnyPropertyType, &type,
                               &format, &n, &after, &data) == Success && data) {
          // Bytes left over mean the list exceeds the limit; a cut list could end in the middle of
          // a path, so none of it is used.
          if (format == 8 && !after) files = LocalFilesFromUriList(std::string((char*)data, n));
          XFree(data);
        }
      }
      dndFiles = std::move(files);
      dndHaveData = true;
      DndTargetSend(dndDropPending);
      return true;
    }
    case SelectionRequest: {
      XSelectionRequestEvent& r = E.xselectionrequest;
      if (r.selection != A("XdndSelection")) return false;
      XSelectionEvent reply = SelectionReply(dpy, r);
      std::string list;
      {
        std::lock_guard<std::mutex> g(m);
        // Files are served while a target is set, which ForeignDrop keeps so until the target has
        // finished or the wait ran out.
        if (outTarget) list = outList;
      }
      if (!list.empty() && r.target == A("TARGETS")) {
        Atom t[] = {A("TARGETS"), A("text/uri-list")};
        XChangeProperty(dpy, r.requestor, reply.property, XA_ATOM, 32, PropModeReplace, (unsigned char*)t, 2);
      } else if (!list.empty() && r.target == A("text/uri-list")) {
        XChangeProperty(dpy, r.requestor, reply.property, A("text/uri-list"), 8, PropModeReplace,
                        (const unsigned char*)list.data(), (int)list.size());
      } else {
        // A reply without a property tells the requestor that the request is refused; it is sent
        // all the same, so that it does not wait for one.
        reply.property = None;
      }
      XSendEvent(dpy, r.requestor, False, 0, (XEvent*)&reply);
      XFlush(dpy);
      return true;
    }
  }
  return false;
}

// ---- source ----

::Window X11::ForeignAwareAt(POINT P, int* Version) {
  ::Window rootRet, parent, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, root, &rootRet, &parent, &kids, &n)) return 0;
  ::Window top = 0;
  // XQueryTree lists children from bottom to top, hence the backward walk.
  for (unsigned i = n; i-- > 0 && !top;) {  // top-most first
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, kids[i], &a) || a.map_state != IsViewable || a.c_class == InputOnly) continue;
    if (P.x < a.x || P.y < a.y || P.x >= a.x + a.width || P.y >= a.y + a.height) continue;
    if (XWin* w = ByX(kids[i])) {
      if (w->inputEmpty) continue;  // click-through overlays (the drag thumbnail)
      // top stays 0, so a foreign window covered by ours is not found.
      break;                        // one of ours is on top
    }
    if (kids[i] == selWin) continue;
    top = kids[i];
  }
  if (kids) XFree(kids);
  // The aware window is the top-level or one of its descendants under P.
  for (::Window cur = top; cur;) {
    if (ByX(cur)) return 0;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, cur, A("XdndAware"), 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success && data) {
      long v = format == 32 && count == 1 ? (long)*(Atom*)data : 0;
      XFree(data);
      // Targets below version 3 are passed over and the search goes on into their children; newer
      // ones than 5 are spoken to as 5.
      if (v >= 3) {
        *Version = (int)std::min<long>(v, 5);
        return cur;
      }
    }
    int x, y;
    ::Window child = 0;
    // Yields the child of cur under the point, or 0 when there is none, which ends the loop.
    if (!XTranslateCoordinates(dpy, root, cur, P.x, P.y, &x, &y, &child)) break;
    cur = child;
  }
  return 0;
}

bool X11::ForeignDragOver(POINT P, DWORD KeyState, DWORD Ok, const std::vector<std::string>& Files, DWORD* Effect) {
  // The X thread receives the answers, so waiting for one here would hold up the very event it
  // waits for.
  if (std::this_thread::get_id() == xthread) return false;
  bool over = false;
  RunX([&] {
    int version = 5;
    ::Window t = ForeignAwareAt(P, &version);
    // The old target gets its leave before the new one is entered; afterwards outTarget is either
    // 0 or t.
    if (t != outTarget && outTarget) {
      SendDnd(outTarget, "XdndLeave", (long)selWin, 0, 0, 0, 0);
      std::lock_guard<std::mutex> g(m);
      outTarget = 0;
    }
    if (!t) return;
    if (t != outTarget) {
      {
        std::lock_guard<std::mutex> g(m);
        outTarget = t;
        outVersion = version;
        outList = UriListFromFiles(Files);
        outEffect = DROPEFFECT_NONE;
      }
      // Ownership comes before the enter, because the target may ask for the list as soon as it
      // hears of the drag.
      XSetSelectionOwner(dpy, A("XdndSelection"), selWin, CurrentTime);
      // One type fits into the message itself, so bit 0, which announces a longer list, stays
      // clear.
      SendDnd(t, "XdndEnter", (long)selWin, (long)version << 24, (long)A("text/uri-list"), 0, 0);
    }
    {
      std::lock_guard<std::mutex> g(m);
      // Cleared before the position is sent; otherwise an earlier status would end the wait, or a
      // quick new one would be wiped out.
      outStatus = false;
    }
    DWORD want = StandardDropEffect(KeyState, Ok);
    // When the keys ask for an effect that is not allowed, the allowed ones are offered instead.
    SendDnd(t, "XdndPosition", (long)selWin, 0, (P.x << 16) | (P.y & 0xFFFF), CurrentTime,
            (long)ActionOfEffect(want ? want : Ok, *this));
    over = true;
  });
  if (!over) return false;
  std::unique_lock<std::mutex> lk(m);
  // On a timeout outEffect still holds this target's previous answer, or none if it has just been
  // entered.
  cv.wait_for(lk, kStatusWait, [&] { return outStatus; });
  *Effect = outEffect & Ok;
  return true;
}

void X11::ForeignDragLeave() {
  if (std::this_thread::get_id() == xthread) return;
  RunX([&] {
    std::lock_guard<std::mutex> g(m);
    if (!outTarget) return;
    SendDnd(outTarget, "XdndLeave", (long)selWin, 0, 0, 0, 0);
    outTarget = 0;
  });
}

// The point and the files are not used: the target has the last position and reads the list stored
// when it was entered.
DWORD X11::ForeignDrop(POINT, DWORD, DWORD Ok, const std::vector<std::string>&) {
  if (std::this_thread::get_id() == xthread) return DROPEFFECT_NONE;
  ::Window t = 0;
  RunX([&] {
    std::lock_guard<std::mutex> g(m);
    t = outTarget;
    if (!t) return;
    outFinished = false;
    SendDnd(t, "XdndDrop", (long)selWin, 0, CurrentTime, 0, 0);
  });
  if (!t) return DROPEFFECT_NONE;
  DWORD e = DROPEFFECT_NONE;
  {
    std::unique_lock<std::mutex> lk(m);
    // No answer in time counts as nothing taken (a move must not be assumed).
    if (cv.wait_for(lk, kFinishWait, [&] { return outFinished; })) e = outFinishedEffect;
  }
  RunX([&] {
    std::lock_guard<std::mutex> g(m);
    // Cleared after the wait, since both the file requests and XdndFinished are matched against
    // outTarget.
    outTarget = 0;
  });
  // The target may name an action that was not offered; the mask drops it.
  return e & Ok;
}

}  // namespace orbit::display::x11
