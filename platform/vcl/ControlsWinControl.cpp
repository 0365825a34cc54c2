// TWinControl: lifetime, children, window handle, bounds, z-order, scaling
// and painting.
#include <algorithm>

#include "vcl/Controls.h"
#include "vcl/ControlsInternal.h"
#include "vcl/Forms.h"

using vcl_controls::g_mouseControl;

namespace {
// Ties a window to its object. SetProp, GetProp and RemoveProp must all use this same name.
const char* kControlProp = "OrbitVclControl";

// Hands the object to InitWndProc, since the first messages arrive inside CreateWindowEx, before
// it returns a handle. It is kept per thread, so windows created on two threads at once do not get
// mixed up.
struct CreatingControl {
  static thread_local TWinControl* current;
};
thread_local TWinControl* CreatingControl::current = nullptr;
}  // namespace

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  FPadding.OnChange = TNotifyEvent::FromFunction([](void* self, TObject*) { ((TWinControl*)self)->Realign(); }, this);
}

TWinControl::~TWinControl() {
  Destroying();
  // Otherwise the next mouse move would send CM_MOUSELEAVE to a destroyed control.
  if (g_mouseControl && IsControlAncestorOf(g_mouseControl)) g_mouseControl = nullptr;
  if (FParent) FParent->RemoveControl(this);
  DestroyHandle();
  // Children go with their parent, owned or not.
  while (!FWinControls.empty() || !FControls.empty()) {
    TControl* c = !FControls.empty() ? FControls.back() : (TControl*)FWinControls.back();
    // Takes the child off its list before freeing it. That lets the loop end, and the child's
    // destructor finds no parent to remove itself from.
    RemoveControl(c);
    c->Free();
  }
}

TWinControl* TWinControl::FindControl(HWND Wnd) {
  if (!Wnd) return nullptr;
  return (TWinControl*)GetProp(Wnd, kControlProp);
}

// Windowless children come first. With two of them and three windowed ones, index 3 is
// FWinControls[1]. An index out of range throws.
TControl* TWinControl::Controls(Integer Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EComponentError("Control index out of bounds");
  if ((size_t)Index < FControls.size()) return FControls[(size_t)Index];
  return FWinControls[(size_t)Index - FControls.size()];
}

// A control counts as containing itself.
bool TWinControl::ContainsControl(const TControl* C) const {
  for (; C; C = C->Parent())
    if (C == this) return true;
  return false;
}

// Only adds to the lists, so AControl must already be out of those of a former parent. FParent and
// the lists are set before any message goes out, because the handlers look at the parent.
void TWinControl::InsertControl(TControl* AControl) {
  AControl->FParent = this;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(w);
    FTabList.push_back(w);
  } else {
    FControls.push_back(AControl);
  }
  AControl->Perform(CM_PARENTCOLORCHANGED);
  AControl->Perform(CM_PARENTFONTCHANGED);
  AControl->Perform(CM_PARENTSHOWHINTCHANGED);
  Perform(CM_CONTROLCHANGE, (WPARAM)AControl, 1);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // If this control has no window yet, the child's is destroyed, and a new one is created under
    // the right parent when it is needed.
    if (w->HandleAllocated() && HandleAllocated()) ::SetParent(w->FHandle, FHandle);
    else if (w->HandleAllocated()) w->DestroyHandle();
    w->UpdateControlState();
  } else if (AControl->FVisible) {
    AControl->Invalidate();
  }
  AControl->UpdateAnchorRules();
  AlignControl(AControl);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (AControl->FParent != this) return;
  // Sent while the child is still in the lists; 0 stands for removal, where InsertControl passes
  // 1.
  Perform(CM_CONTROLCHANGE, (WPARAM)AControl, 0);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), w), FWinControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
    if (TCustomForm* f = GetParentForm(this)) f->ControlRemoved(w);
    // A control with a parent window of its own keeps its handle.
    if (w->HandleAllocated() && !w->FParentWindow) {
      if (ComponentState().Contains(csDestroying)) w->DestroyHandle();
      else {
        ShowWindow(w->FHandle, SW_HIDE);
        ::SetParent(w->FHandle, nullptr);
        w->DestroyHandle();
      }
    }
    w->FShowing = false;
  } else {
    // Must come while FParent is still set, as the area to repaint lies in the parent.
    AControl->InvalidateControl(AControl->FVisible, false);
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  }
  if (g_mouseControl && AControl->IsControlAncestorOf(g_mouseControl)) g_mouseControl = nullptr;
  AControl->FParent = nullptr;
  if (!ComponentState().Contains(csDestroying)) Realign();
}

// Reading this can create the window and those of its parents; FHandle only tells whether there is
// one.
HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle || ComponentState().Contains(csDestroying)) return;
  // The parent comes first, since CreateParams takes its FHandle as the owner of the new window.
  if (FParent) FParent->HandleNeeded();
  // Tested again because creating the parent's window also creates those of its visible children,
  // this one perhaps among them.
  if (!FHandle) CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& P) {
  P.Caption = FText;
  P.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // Without any parent the window becomes a popup, which passes the check for a missing parent in
  // CreateWnd.
  if (!FParent && !FParentWindow) P.Style = WS_POPUP | WS_CLIPCHILDREN;
  if (FTabStop) P.Style |= WS_TABSTOP;
  if (!FEnabled) P.Style |= WS_DISABLED;
  P.X = FLeft;
  P.Y = FTop;
  P.Width = FWidth;
  P.Height = FHeight;
  P.WndParent = FParent ? FParent->FHandle : FParentWindow;
  P.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  P.WindowClass.lpfnWndProc = InitWndProc;
  P.WindowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  P.WinClassName = "TOrbitWinControl";
}

// Sees just the first message of a new window. It links window and object, then puts MainWndProc
// in its own place. FHandle is thus set for handlers that run during creation.
LRESULT CALLBACK TWinControl::InitWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  TWinControl* c = CreatingControl::current;
  if (!c) return DefWindowProc(h, m, w, l);
  // Cleared at once, so a window created while this message is handled is not tied to the same
  // object.
  CreatingControl::current = nullptr;
  c->FHandle = h;
  SetProp(h, kControlProp, (HANDLE)c);
  SetWindowLongPtr(h, GWLP_WNDPROC, (LONG_PTR)MainWndProc);
  return MainWndProc(h, m, w, l);
}

LRESULT CALLBACK TWinControl::MainWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  TWinControl* c = FindControl(h);
  if (!c) return DefWindowProc(h, m, w, l);
  TMessage msg{m, w, l, 0};
  if (c->WindowProc) c->WindowProc(msg);
  else c->WndProc(msg);
  // WM_NCDESTROY is the last message a window gets. Cutting the link here also covers a window
  // that Windows destroyed on its own, along with its parent for instance.
  if (m == WM_NCDESTROY) {
    RemoveProp(h, kControlProp);
    if (FindControl(h) == nullptr && c->FHandle == h) c->FHandle = nullptr;
  }
  return msg.Result;
}

void TWinControl::CreateWindowHandle(const TCreateParams& P) {
  CreatingControl::current = this;
  HWND h = CreateWindowEx(P.ExStyle, P.WinClassName.c_str(), P.Caption.c_str(), P.Style, P.X, P.Y, P.Width,
                          P.Height, P.WndParent, nullptr, nullptr, P.Param);
  // Needed when creation fails before InitWndProc has run; the next window would otherwise pick up
  // this object.
  CreatingControl::current = nullptr;
  if (!h) throw EComponentError("Error creating window");
  FHandle = h;
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  if (!p.WndParent && (p.Style & WS_CHILD)) throw EComponentError("Control has no parent window");
  WNDCLASS existing{};
  // A class is registered once per name. A later control with the same WinClassName gets the class
  // as first registered, whatever its own WindowClass says.
  if (!GetClassInfo(nullptr, p.WinClassName.c_str(), &existing)) {
    WNDCLASS wc = p.WindowClass;
    wc.lpszClassName = p.WinClassName.c_str();
    RegisterClass(&wc);
  }
  CreateWindowHandle(p);
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  ControlState << csCreating;
  CreateWnd();
  ControlState >> csCreating;
  // Stack the window as the control lists say: later siblings above it.
  if (FParent) {
    auto& sib = FParent->FWinControls;
    auto it = std::find(sib.begin(), sib.end(), this);
    // Looks for the nearest later sibling that has a window and goes right below it. In the list
    // A, this, C, D with no window for C, it goes below D.
    for (auto j = it == sib.end() ? it : it + 1; j != sib.end(); ++j)
      if ((*j)->FHandle) {
        SetWindowPos(FHandle, (*j)->FHandle, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
      }
  }
  UpdateBounds();
  // Hidden children get no window yet; UpdateShowing creates it once they are shown.
  for (TWinControl* c : FWinControls)
    if (c->FVisible) c->HandleNeeded();
}

void TWinControl::DestroyWnd() {
  if (FHandle) DestroyWindow(FHandle);
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Children go first, so each one clears its own FHandle and FShowing.
  for (TWinControl* c : FWinControls) c->DestroyHandle();
  ControlState << csDestroyingHandle;
  // Kept aside because MainWndProc clears FHandle during DestroyWnd. If the window is still there
  // afterwards, it loses its link to this object.
  HWND h = FHandle;
  DestroyWnd();
  if (IsWindow(h)) RemoveProp(h, kControlProp);
  FHandle = nullptr;
  FShowing = false;
  ControlState >> csDestroyingHandle;
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  DestroyHandle();
  // A new window is made here only if the control is to be shown; otherwise it waits for
  // HandleNeeded.
  UpdateControlState();
}

void TWinControl::SetParentWindow(HWND Value) {
  // A control with a parent control ignores this, as its parent supplies the window.
  if (FParent || Value == FParentWindow) return;
  if (FHandle) {
    if (Value) {
      ::SetParent(FHandle, Value);
      LONG st = GetWindowLong(FHandle, GWL_STYLE);
      SetWindowLong(FHandle, GWL_STYLE, (st & ~WS_POPUP) | WS_CHILD);
    } else {
      DestroyHandle();
    }
  }
  FParentWindow = Value;
  UpdateControlState();
}

void TWinControl::UpdateBounds() {
  if (!FHandle) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  HWND parent = (GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD) ? GetParent(FHandle) : nullptr;
  // Two points make up the rectangle, mapped from the screen to the parent's client area, which
  // FLeft and FTop refer to.
  if (parent) MapWindowPoints(nullptr, parent, (POINT*)&r, 2);
  Integer w = r.right - r.left, h = r.bottom - r.top;
  // A minimized window reports the place of its icon, so the fields keep the normal bounds.
  if (IsIconic(FHandle)) return;
  bool resized = w != FWidth || h != FHeight;
  UpdateBoundsFields(r.left, r.top, w, h);
  if (resized) UpdateAnchorRules();
}

// Nothing happens while an ancestor is not showing. The topmost control must be a form or have a
// parent window; a loose tree gets no windows.
void TWinControl::UpdateControlState() {
  TWinControl* c = this;
  while (c->FParent) {
    c = c->FParent;
    if (!c->FShowing) return;
  }
  if (dynamic_cast<TCustomForm*>(c) || c->FParentWindow) UpdateShowing();
}

void TWinControl::UpdateShowing() {
  bool show = (FVisible || (ComponentState().Contains(csDesigning) && !ControlStyle.Contains(csNoDesignVisible))) &&
              !ControlState.Contains(csReadingState) && !ComponentState().Contains(csDestroying);
  if (show) {
    if (!FHandle) CreateHandle();
    // A copy, since creating windows runs handlers that may change FWinControls. The children are
    // brought up before this window is shown, so it appears with them in place.
    std::vector<TWinControl*> kids = FWinControls;
    for (TWinControl* c : kids) c->UpdateShowing();
  }
  if (!FHandle || FShowing == show) return;
  FShowing = show;
  Perform(CM_SHOWINGCHANGED);
  if (!show) {
    std::vector<TWinControl*> kids = FWinControls;
    for (TWinControl* c : kids) c->UpdateShowing();
  }
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  TControl::SetParent(AParent);
  if (!AParent && FHandle && !FParentWindow) DestroyHandle();
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  if (FHandle && !IsIconic(FHandle)) {
    // The fields are not set here: SetWindowPos sends WM_WINDOWPOSCHANGED, and UpdateBounds reads
    // the result back. Without a window the other branch sets them and aligns at once.
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    UpdateBoundsFields(ALeft, ATop, AWidth, AHeight);
    if (!FHandle) {
      RequestAlign();
      Realign();
    }
  }
  UpdateAnchorRules();
}

TRect TWinControl::GetClientRect() {
  if (FHandle) {
    RECT r;
    ::GetClientRect(FHandle, &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  return TRect{0, 0, FWidth, FHeight};
}

TPoint TWinControl::ClientOrigin() {
  if (FHandle) {
    POINT p{0, 0};
    ::ClientToScreen(FHandle, &p);
    return TPoint{p.x, p.y};
  }
  return TControl::ClientOrigin();
}

void TWinControl::SetZOrder(bool TopMost) {
  if (!FParent) {
    if (FHandle) SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return;
  }
  // The end of the list is the top. With four siblings this passes 4, which becomes 3 once the
  // control has been taken out.
  SetZOrderPosition(TopMost ? (Integer)FParent->FWinControls.size() : 0);
}

void TWinControl::SetZOrderPosition(Integer Position) {
  if (!FParent) return;
  auto& v = FParent->FWinControls;
  auto it = std::find(v.begin(), v.end(), this);
  if (it == v.end()) return;
  v.erase(it);
  Position = std::clamp<Integer>(Position, 0, (Integer)v.size());
  v.insert(v.begin() + Position, this);
  if (!FHandle) return;
  // The window goes right below the next higher sibling that has one, or to the top.
  HWND above = nullptr;
  for (auto j = v.begin() + Position + 1; j != v.end(); ++j)
    if ((*j)->FHandle) { above = (*j)->FHandle; break; }
  SetWindowPos(FHandle, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TRect TWinControl::GetControlExtents() {
  // Starts inside out, so the first child replaces all four edges. A child at 10 with width 50
  // gives Left 10 and Right 60. With no visible child the result is an empty rectangle.
  TRect r{2147483647, 2147483647, -2147483647, -2147483647};
  bool any = false;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->FVisible && !c->ComponentState().Contains(csDesigning)) continue;
    any = true;
    r.Left = std::min(r.Left, c->FLeft);
    r.Top = std::min(r.Top, c->FTop);
    r.Right = std::max(r.Right, c->FLeft + c->FWidth);
    r.Bottom = std::max(r.Bottom, c->FTop + c->FHeight);
  }
  return any ? r : TRect{0, 0, 0, 0};
}

void TWinControl::Invalidate() {
  // An opaque control covers its whole area, so erasing first would only flicker.
  if (FHandle) ::InvalidateRect(FHandle, nullptr, !ControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::ChangeScale(Integer M, Integer D) {
  if (M == D || D == 0) return;
  // Alignment waits until children and control are both scaled; otherwise it would work on a mix
  // of old and new sizes.
  DisableAlign();
  FPadding.SetBounds(MulDiv(FPadding.Left(), M, D), MulDiv(FPadding.Top(), M, D), MulDiv(FPadding.Right(), M, D),
                     MulDiv(FPadding.Bottom(), M, D));
  for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(M, D);
  TControl::ChangeScale(M, D);
  EnableAlign();
}

void TWinControl::ScaleBy(Integer M, Integer D) {
  if (M == D || D == 0) return;
  Integer l = FLeft, t = FTop;
  ChangeScale(M, D);
  // Scaling may have moved the control; this puts it back and keeps the new size.
  SetBounds(l, t, FWidth, FHeight);
}

void TWinControl::PaintWindow(HDC DC) {
  TMessage m{WM_PAINT, (WPARAM)DC, 0, 0};
  DefaultHandler(m);
}

// Paints in list order, so later controls cover earlier ones. Starting at First leaves out those
// below it; a First not in the list paints nothing.
void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto it = FControls.begin();
  if (First) it = std::find(FControls.begin(), FControls.end(), First);
  for (; it != FControls.end(); ++it) {
    TControl* c = *it;
    if (!(c->FVisible || c->ComponentState().Contains(csDesigning))) continue;
    RECT r{c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight};
    if (!RectVisible(DC, &r)) continue;
    int saved = SaveDC(DC);
    POINT org;
    GetWindowOrgEx(DC, &org);
    // Shifts the origin so the child draws from (0, 0): with FLeft 30 and an origin of 0, the new
    // origin is -30. Building on the current origin makes nested calls add up.
    SetWindowOrgEx(DC, org.x - c->FLeft, org.y - c->FTop, nullptr);
    // Comes after the shift, as the clip is given in the child's coordinates. RestoreDC undoes
    // both before the next child.
    IntersectClipRect(DC, 0, 0, c->FWidth, c->FHeight);
    c->Perform(WM_PAINT, (WPARAM)DC, 0);
    RestoreDC(DC, saved);
  }
}

// A device context in WParam belongs to the caller, so BeginPaint and EndPaint are both skipped.
void TWinControl::PaintHandler(TMessage& M) {
  HDC dc = (HDC)M.WParam;
  PAINTSTRUCT ps{};
  if (!dc) dc = BeginPaint(FHandle, &ps);
  if (dc) {
    // Opaque windowless children cover what lies below them.
    int saved = SaveDC(dc);
    for (TControl* c : FControls)
      if (c->FVisible && c->ControlStyle.Contains(csOpaque))
        ExcludeClipRect(dc, c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
    PaintWindow(dc);
    // Lifts the exclusions, or the opaque children could not paint themselves.
    RestoreDC(dc, saved);
    PaintControls(dc, nullptr);
  }
  if (!M.WParam) EndPaint(FHandle, &ps);
}

// Stops at the first child that sets a result. All of them get the same M, so a change made by one
// is seen by the next.
void TWinControl::Broadcast(TMessage& M) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    Controls(i)->WindowProc ? Controls(i)->WindowProc(M) : Controls(i)->WndProc(M);
    if (M.Result != 0) return;
  }
}
