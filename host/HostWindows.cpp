/*
 * Runs the host's main window and the child window that parents the plug-in's editor. Size changes
 * meet in the window procedure: a new size is fitted to the plug-in's limits before it takes
 * effect, and the WM_SIZE that follows lets Layout stretch both the parent and the embedded editor
 * over the client area. FitLimits and FollowEditor start such a change from the plug-in's side.
 * Detach must come before the instance is destroyed, because Layout reads the editor handle
 * through the stored pointer.
 */
#include "host/HostWindows.h"

#include <algorithm>

#include "plugin/VP_PlugClass.h"
#include "win/Windows.h"

namespace {
const char kHostClass[] = "OrbitHostWindow";

void RegisterHostClass(WNDPROC Proc) {
  WNDCLASS wc = {};
  // Registering a name twice fails, so a second host object uses the class already there.
  if (GetClassInfo(nullptr, kHostClass, &wc)) return;
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = kHostClass;
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClass(&wc);
}
}  // namespace

LRESULT CALLBACK THostWindows::Proc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto* self = reinterpret_cast<THostWindows*>(GetWindowLongPtr(Wnd, GWLP_USERDATA));
  // The editor's parent shares this class but has no user data, so its messages go to the default
  // handling.
  if (self && Wnd == self->Main_) {
    switch (Msg) {
      case WM_CLOSE:
        self->Closed_ = true;  // the host ends its loop and takes the window down
        return 0;
      case WM_GETMINMAXINFO:
        if (self->HaveLimits_) {
          auto* mm = reinterpret_cast<MINMAXINFO*>(L);
          mm->ptMinTrackSize = POINT{self->Limits_.left, self->Limits_.top};
          mm->ptMaxTrackSize = POINT{self->Limits_.right, self->Limits_.bottom};
          return 0;
        }
        break;
      case WM_SIZING: {
        auto* r = reinterpret_cast<RECT*>(L);
        SIZE s = self->Limit(SIZE{r->right - r->left, r->bottom - r->top});
        // The edge being dragged gives way and the opposite one stays put; otherwise the window
        // would wander under the pointer.
        if (W == WMSZ_LEFT || W == WMSZ_TOPLEFT || W == WMSZ_BOTTOMLEFT) r->left = r->right - s.cx;
        else r->right = r->left + s.cx;
        if (W == WMSZ_TOP || W == WMSZ_TOPLEFT || W == WMSZ_TOPRIGHT) r->top = r->bottom - s.cy;
        else r->bottom = r->top + s.cy;
        return TRUE;
      }
      case WM_WINDOWPOSCHANGING: {
        // Every resize, the window manager's too, keeps the limits and step.
        auto* wp = reinterpret_cast<WINDOWPOS*>(L);
        // With SWP_NOSIZE set, cx and cy carry no size and must be left alone.
        if (!(wp->flags & SWP_NOSIZE) && self->HaveLimits_) {
          RECT w, c;
          GetWindowRect(Wnd, &w);
          GetClientRect(Wnd, &c);
          // A client rectangle starts at 0, so its right and bottom are its width and height; what
          // remains of the window is frame.
          int frameX = (w.right - w.left) - c.right, frameY = (w.bottom - w.top) - c.bottom;
          SIZE s = self->Limit(SIZE{wp->cx - frameX, wp->cy - frameY}, !self->Following_);
          wp->cx = s.cx + frameX;
          wp->cy = s.cy + frameY;
        }
        return 0;
      }
      case WM_SIZE:
        self->Layout();
        return 0;
    }
  }
  return DefWindowProc(Wnd, Msg, W, L);
}

THostWindows::THostWindows() {
  RegisterHostClass(Proc);
  Main_ = CreateWindowEx(0, kHostClass, "orbit-host", WS_OVERLAPPEDWINDOW, 40, 40, 640, 520, nullptr, nullptr,
                         nullptr, nullptr);
  if (Main_) SetWindowLongPtr(Main_, GWLP_USERDATA, (LONG_PTR)this);
  // The editor's parent fills the main window's client area.
  RECT r = {0, 0, 0, 0};
  if (Main_) GetClientRect(Main_, &r);
  Editor_ = CreateWindowEx(0, kHostClass, "", WS_CHILD | WS_VISIBLE, 0, 0, r.right - r.left, r.bottom - r.top, Main_,
                           nullptr, nullptr, nullptr);
}

THostWindows::~THostWindows() {
  if (Main_) {
    // Clearing the pointer first keeps the messages sent during destruction away from this object.
    SetWindowLongPtr(Main_, GWLP_USERDATA, 0);
    DestroyWindow(Main_);  // its child goes with it
  }
}

void THostWindows::Show() {
  if (Main_) ShowWindow(Main_, SW_SHOW);
}

void THostWindows::Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void THostWindows::SetTitle(const std::string& Title) {
  if (Main_) SetWindowText(Main_, Title.c_str());
}

SIZE THostWindows::Limit(SIZE Client, bool Step) const {
  if (!HaveLimits_) return Client;
  auto fit = [Step](LONG v, LONG lo, LONG hi, LONG step) {
    // The lower limit wins if the two are reversed.
    v = std::max(lo, std::min(v, std::max(lo, hi)));
    // Steps count from the minimum, not from 0, and round down: with limits 300 to 500 and step
    // 50, 437 becomes 300 + 2 * 50 = 400.
    if (Step && step > 1) v = lo + (v - lo) / step * step;
    return v;
  };
  return SIZE{fit(Client.cx, Limits_.left, Limits_.right, Step_.cx), fit(Client.cy, Limits_.top, Limits_.bottom, Step_.cy)};
}

void THostWindows::FitLimits(TVantelPlug* Plug) {
  Plug_ = Plug;
  if (!Plug) return;
  RECT r = {0, 0, 0, 0};
  int32_t step[2] = {1, 1};
  Plug->HostDispatch(5, (intptr_t)&r, (intptr_t)step);
  if (r.left <= 0 || r.top <= 0) return;  // no limits given
  HaveLimits_ = true;
  // A maximum below the minimum is raised to it, which fixes that dimension: a minimum of 300 with
  // a maximum of 0 allows just 300.
  Limits_ = RECT{r.left, r.top, std::max(r.left, r.right), std::max(r.top, r.bottom)};
  Step_ = SIZE{std::max<int32_t>(1, step[0]), std::max<int32_t>(1, step[1])};
  RECT c = {0, 0, 0, 0};
  if (Main_) GetClientRect(Main_, &c);
  SetClientSize(Limit(SIZE{c.right, c.bottom}));
}

void THostWindows::FollowEditor(TVantelPlug* Plug) {
  // A null Plug means the one stored earlier.
  if (Plug) Plug_ = Plug;
  if (!Plug_ || !Plug_->EditorWindow || !IsWindow(Plug_->EditorWindow)) return;
  RECT r;
  GetWindowRect(Plug_->EditorWindow, &r);
  // SetWindowPos sends WM_WINDOWPOSCHANGING before it returns, so the flag has to surround the
  // call; without it the handler would round the editor's own size down to a step.
  Following_ = true;
  SetClientSize(Limit(SIZE{r.right - r.left, r.bottom - r.top}, false));
  Following_ = false;
}

void THostWindows::Detach() {
  Plug_ = nullptr;
  HaveLimits_ = false;
}

void THostWindows::SetClientSize(SIZE Client) {
  if (!Main_) return;
  RECT w, c;
  GetWindowRect(Main_, &w);
  GetClientRect(Main_, &c);
  int frameX = (w.right - w.left) - c.right, frameY = (w.bottom - w.top) - c.bottom;
  SetWindowPos(Main_, nullptr, 0, 0, Client.cx + frameX, Client.cy + frameY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void THostWindows::Layout() {
  RECT c;
  if (!Main_ || !GetClientRect(Main_, &c)) return;
  if (Editor_) MoveWindow(Editor_, 0, 0, c.right, c.bottom, TRUE);
  // Once the plug-in embeds its editor, it fills the client area.
  if (Plug_ && Plug_->EditorWindow && IsWindow(Plug_->EditorWindow))
    MoveWindow(Plug_->EditorWindow, 0, 0, c.right, c.bottom, TRUE);
}
