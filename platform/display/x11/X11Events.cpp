// X events into the layer: each becomes a task on the thread that owns the
// window, where it takes the path injected input takes.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstring>

#include "display/x11/X11Internal.h"
#include "vcl/SysUtils.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"
#include "win/WinState.h"

namespace orbit::display::x11 {

void X11::HandleEvent(XEvent& E) {
  if (HandleSelection(E)) return;
  if (xfixes && E.type == xfixesEvent + XFixesSelectionNotify) {
    auto& se = reinterpret_cast<XFixesSelectionNotifyEvent&>(E);
    if (se.selection == aCmSelection) {
      composited = se.owner != 0;
      std::lock_guard<std::mutex> g(m);
      compositedShared = composited;
    }
    return;
  }
  if (randr && E.type == randrEvent + RRScreenChangeNotify) {
    XRRUpdateConfiguration(&E);
    ReadScreen();
    return;
  }
  if (E.type == PropertyNotify && E.xproperty.window == root) {
    Atom a = E.xproperty.atom;
    if (a == A("_NET_WORKAREA") || a == A("_NET_CURRENT_DESKTOP") || a == XA_RESOURCE_MANAGER) ReadScreen();
    return;
  }
  if (E.type == MappingNotify) {
    XRefreshKeyboardMapping(&E.xmapping);
    return;
  }
  XWin* w = ByX(E.xany.window);
  if (!w) {
    // Pointer events of the grab's confining window belong to the capture.
    if ((E.type == MotionNotify || E.type == ButtonPress || E.type == ButtonRelease) && capture &&
        wins.count(capture))
      w = &wins[capture];
    else if ((E.type == MotionNotify || E.type == ButtonPress || E.type == ButtonRelease) && !wins.empty())
      w = &wins.begin()->second;
    else
      return;
  }
  HWND h = w->h;
  switch (E.type) {
    case Expose: {
      RECT r{E.xexpose.x, E.xexpose.y, E.xexpose.x + E.xexpose.width, E.xexpose.y + E.xexpose.height};
      // The server lost these pixels: give them back at once, then let the
      // layer repaint the area as well.
      Push(*w, w->shown, r);
      ToOwner(*w, [h, r] { RedrawWindow(h, &r, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME); });
      break;
    }
    case ConfigureNotify: {
      if (E.xconfigure.window != w->xid) break;
      int x = E.xconfigure.x, y = E.xconfigure.y;
      if (!E.xconfigure.send_event) {
        // A real event has parent-relative coordinates; a reparenting
        // manager's parent is not the root.
        ::Window child;
        XTranslateCoordinates(dpy, w->xid, root, 0, 0, &x, &y, &child);
      }
      RECT r{x, y, x + E.xconfigure.width, y + E.xconfigure.height};
      if (!E.xconfigure.send_event) {
        // The echo of a request of ours (and of the ones before it) changes
        // nothing; any other size comes from outside.
        auto& p = w->pendingSizes;
        auto echo = std::find_if(p.begin(), p.end(), [&](const SIZE& s) {
          return s.cx == E.xconfigure.width && s.cy == E.xconfigure.height;
        });
        if (echo != p.end()) {
          p.erase(p.begin(), echo + 1);
          break;
        }
      }
      if (r.left == w->rect.left && r.top == w->rect.top && r.right == w->rect.right && r.bottom == w->rect.bottom)
        break;
      w->rect = r;
      // Moved or sized by the window manager or the user: through the layer.
      ToOwner(*w, [h, r] {
        SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
      });
      break;
    }
    case DestroyNotify:
      if (E.xdestroywindow.window != w->xid) break;
      // Destroyed by another client (our own are off the list by now): the
      // layer's window goes on without one, and its owner is asked to close.
      w->gone = true;
      w->mapped = false;
      if (pendingFocus == h) pendingFocus = nullptr;
      PostMessage(h, WM_CLOSE, 0, 0);
      break;
    case MapNotify:
      if (pendingFocus == h) {
        pendingFocus = nullptr;
        FocusOn(w->xid);
      }
      break;
    case ClientMessage:
      if (E.xclient.message_type == A("WM_PROTOCOLS") && (Atom)E.xclient.data.l[0] == A("WM_DELETE_WINDOW"))
        PostMessage(h, WM_CLOSE, 0, 0);
      break;
    case MotionNotify: {
      POINT p{E.xmotion.x_root, E.xmotion.y_root};
      // Only the latest of a run of motions matters.
      XEvent next;
      while (XCheckTypedEvent(dpy, MotionNotify, &next)) p = POINT{next.xmotion.x_root, next.xmotion.y_root};
      ToOwner(*w, [p] { win::InputMouseMove(p); });
      break;
    }
    case EnterNotify: {
      POINT p{E.xcrossing.x_root, E.xcrossing.y_root};
      ToOwner(*w, [p] { win::InputMouseMove(p); });
      break;
    }
    case LeaveNotify:
      if (E.xcrossing.mode == NotifyNormal && E.xcrossing.detail != NotifyInferior)
        ToOwner(*w, [] { win::InputMouseLeave(); });
      break;
    case ButtonPress:
    case ButtonRelease: {
      POINT p{E.xbutton.x_root, E.xbutton.y_root};
      bool down = E.type == ButtonPress;
      unsigned b = E.xbutton.button;
      if (b >= 4 && b <= 7) {
        if (!down) break;
        int delta = (b == 4 || b == 6) ? 120 : -120;
        bool horizontal = b >= 6;
        if (horizontal) delta = -delta;  // 6 is left: negative on the horizontal wheel
        ToOwner(*w, [p, delta, horizontal] {
          win::SetCursorPosRaw(p);
          win::InputMouseWheel(delta, horizontal);
        });
        break;
      }
      int button = b == 1 ? 0 : b == 2 ? 2 : b == 3 ? 1 : b == 8 ? 3 : b == 9 ? 4 : -1;
      if (button < 0) break;
      ToOwner(*w, [p, button, down] {
        if (win::CursorPos().x != p.x || win::CursorPos().y != p.y) win::InputMouseMove(p);
        win::InputMouseButton(button, down);
      });
      break;
    }
    case KeyPress:
    case KeyRelease: {
      bool down = E.type == KeyPress;
      KeySym sym = XLookupKeysym(&E.xkey, 0);
      int vk = KeysymToVk(sym, E.xkey.keycode);
      std::u16string text;
      bool hasText = false;
      if (down) {
        char buf[64];
        KeySym s2;
        Status st = 0;
        int n = 0;
        auto ic = ics.find(w->xid);
        if (ic != ics.end()) n = Xutf8LookupString(ic->second, &E.xkey, buf, sizeof buf, &s2, &st);
        else n = XLookupString(&E.xkey, buf, sizeof buf, &s2, nullptr);
        if (n < 0) n = 0;
        text = Utf8ToUtf16(std::string(buf, (size_t)n));
        // Control characters come from the layer's own mapping (Ctrl+letter, Return...).
        hasText = !(E.xkey.state & ControlMask);
        if (!text.empty() && text[0] < 0x20) hasText = false;
        if (text.empty() && (vk == 0x08 || vk == 0x09 || vk == 0x0D || vk == 0x1B)) hasText = false;
      }
      if (!vk && text.empty()) break;
      ToOwner(*w, [vk, down, text, hasText] {
        if (vk) {
          win::InputKey(vk, down, hasText ? &text : nullptr);
        } else {
          for (char16_t c : text) win::InputChar(c);
        }
      });
      break;
    }
    case FocusIn: {
      if (E.xfocus.mode == NotifyGrab || E.xfocus.mode == NotifyUngrab || E.xfocus.detail == NotifyPointer) break;
      char keys[32];
      XQueryKeymap(dpy, keys);
      std::vector<int> down;
      for (int kc = 8; kc < 256; ++kc)
        if (keys[kc / 8] & (1 << (kc % 8))) {
          KeySym s = XkbKeycodeToKeysym(dpy, (KeyCode)kc, 0, 0);
          int vk = KeysymToVk(s, (unsigned)kc);
          if (vk) down.push_back(vk);
        }
      // Our own request only confirms the layer's activation; another
      // client's (or the window manager's) activates the window.
      auto own = ownFocusIns.find(w->xid);
      bool activate = own == ownFocusIns.end() || own->second <= 0;
      if (!activate && --own->second == 0) ownFocusIns.erase(own);
      ToOwner(*w, [h, down, activate] {
        win::InputResyncKeys(down);
        if (activate) win::ActivateFromDisplay(h);
      });
      break;
    }
    case FocusOut: {
      if (E.xfocus.mode == NotifyGrab || E.xfocus.mode == NotifyUngrab || E.xfocus.detail == NotifyPointer ||
          E.xfocus.detail == NotifyInferior)
        break;
      ::Window focus = 0;
      int revert;
      XGetInputFocus(dpy, &focus, &revert);
      if (ByX(focus)) break;  // to another window of this process: its FocusIn activates it
      ToOwner(*w, [] { win::ActivateForeign(); });
      break;
    }
  }
}

}  // namespace orbit::display::x11
