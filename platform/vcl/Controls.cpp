/*
 * Turns window messages into control events and keeps each control's bounds, appearance and parent
 * link consistent. A message enters through Perform, passes WindowProc and WndProc, which track
 * capture and click state, then Dispatch, which fires the events, and finally DefaultHandler for
 * what is left. Property setters change their field first and then announce it with a CM_ message,
 * so derived controls can react in one place. Controls without a window borrow their parent's for
 * drawing, invalidation and mouse capture, which is why the captured control is tracked here
 * beside the system's own capture. The canvas classes and the hidden message windows at the end
 * build on the same method pointers and handles.
 */
#include "vcl/Controls.h"

#include <algorithm>
#include <mutex>

#include "vcl/ControlsInternal.h"
#include "vcl/Forms.h"

// Holds a plain pointer, so ~TControl clears it when the control it names is destroyed.
TControl* vcl_controls::g_mouseControl = nullptr;

using vcl_controls::g_mouseControl;
using vcl_controls::MsgPoint;

namespace {
// Windows gives capture to a window, not to a windowless control, so this remembers which control
// the capturing window is acting for.
TControl* g_captureControl = nullptr;
}  // namespace

TShiftState KeysToShiftState(WORD Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s << ssShift;
  if (Keys & MK_CONTROL) s << ssCtrl;
  if (Keys & MK_LBUTTON) s << ssLeft;
  if (Keys & MK_RBUTTON) s << ssRight;
  if (Keys & MK_MBUTTON) s << ssMiddle;
  // The MK_ flags carry no Alt bit, so Alt is read from the keyboard; GetKeyState is negative when
  // the key is down.
  if (GetKeyState(VK_MENU) < 0) s << ssAlt;
  return s;
}

TShiftState MouseOriginToShiftState() {
  auto e = (ULONG_PTR)GetMessageExtraInfo();
  // Pen and touch input reaches mouse handlers as mouse messages marked by this signature; a real
  // mouse lacks it and gives the empty set.
  if ((e & SIGNATURE_MASK) != MI_WP_SIGNATURE) return {};
  return (e & MI_WP_TOUCH) ? TShiftState{ssTouch} : TShiftState{ssPen};
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s << ssCtrl;
  // Bit 29 of a keystroke message's LParam is the context code, set while Alt is held.
  if (KeyData & (1 << 29)) s << ssAlt;
  return s;
}

TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s << ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s << ssAlt;
  if (GetKeyState(VK_LBUTTON) < 0) s << ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) s << ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) s << ssMiddle;
  return s;
}

// ---- TMargins, TSizeConstraints ----

void TMargins::SetBounds(Integer L, Integer T, Integer R, Integer B) {
  // All four edges change under one OnChange, and unchanged values raise none, so a listener that
  // realigns does so once.
  if (L == FLeft && T == FTop && R == FRight && B == FBottom) return;
  FLeft = L; FTop = T; FRight = R; FBottom = B;
  if (OnChange) OnChange(this);
}

void TMargins::Assign(TPersistent* Source) {
  if (auto* m = dynamic_cast<TMargins*>(Source)) { SetBounds(m->FLeft, m->FTop, m->FRight, m->FBottom); return; }
  TPersistent::Assign(Source);
}

// Negative limits are stored as 0, which CheckNewSize takes to mean no limit.
void TSizeConstraints::SetMinWidth(Integer V) { if (V != FMinWidth) { FMinWidth = std::max(0, V); if (OnChange) OnChange(this); } }
void TSizeConstraints::SetMinHeight(Integer V) { if (V != FMinHeight) { FMinHeight = std::max(0, V); if (OnChange) OnChange(this); } }
void TSizeConstraints::SetMaxWidth(Integer V) { if (V != FMaxWidth) { FMaxWidth = std::max(0, V); if (OnChange) OnChange(this); } }
void TSizeConstraints::SetMaxHeight(Integer V) { if (V != FMaxHeight) { FMaxHeight = std::max(0, V); if (OnChange) OnChange(this); } }
void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TSizeConstraints*>(Source)) {
    // The fields are copied directly rather than through the setters so that listeners get one
    // OnChange instead of up to four.
    FMinWidth = c->FMinWidth; FMinHeight = c->FMinHeight; FMaxWidth = c->FMaxWidth; FMaxHeight = c->FMaxHeight;
    if (OnChange) OnChange(this);
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TControlCanvas ----

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::FreeHandle() {
  // Only a DC that CreateHandle fetched is released; one lent through SetHandle during painting
  // leaves FOwnDC null and stays with its lender.
  if (FOwnDC) {
    ReleaseDC(FOwnWnd, FOwnDC);
    FOwnDC = nullptr;
    FOwnWnd = nullptr;
    SetHandle(nullptr);
  }
}

void TControlCanvas::CreateHandle() {
  if (!Control) return;
  if (auto* w = dynamic_cast<TWinControl*>(Control)) {
    FOwnWnd = w->Handle();
    FOwnDC = GetDC(FOwnWnd);
  } else if (Control->Parent()) {
    FOwnWnd = Control->Parent()->Handle();
    FOwnDC = GetDC(FOwnWnd);
    // Moves the origin so that drawing at (0, 0) lands on the control's top left corner in the
    // parent: with Left 10, logical x 0 maps to device x 10.
    SetWindowOrgEx(FOwnDC, -Control->Left(), -Control->Top(), nullptr);
    IntersectClipRect(FOwnDC, Control->Left(), Control->Top(), Control->Left() + Control->Width(),
                      Control->Top() + Control->Height());
  }
  SetHandle(FOwnDC);
}

// ---- capture and lookup ----

TControl* GetCaptureControl() {
  if (!g_captureControl) return nullptr;
  HWND cap = GetCapture();
  TWinControl* w = dynamic_cast<TWinControl*>(g_captureControl);
  // The window that should hold capture is the control's own, or its parent's if it has none. If
  // the system reports another window or none, capture was lost in the meantime and the stale
  // pointer is dropped here.
  TWinControl* holder = w ? w : g_captureControl->Parent();
  HWND expect = holder && holder->HandleAllocated() ? holder->Handle() : nullptr;
  if (!cap || cap != expect) g_captureControl = nullptr;
  return g_captureControl;
}

void SetCaptureControl(TControl* Control) {
  g_captureControl = nullptr;
  if (!Control) {
    ReleaseCapture();
    return;
  }
  HWND h = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(Control)) h = w->Handle();
  else if (Control->Parent()) h = Control->Parent()->Handle();
  // A control with neither a window nor a parent cannot capture; the previous capture control has
  // already been forgotten by then.
  if (!h) return;
  g_captureControl = Control;
  SetCapture(h);
  g_captureControl = Control;  // SetCapture's WM_CAPTURECHANGED may have cleared it
}

// Walks up from Control itself, so a form passed in can be its own answer. TopForm false stops at
// the nearest form; true goes on to the outermost, which differs when forms are nested. The result
// is null if there is no form on the way.
TCustomForm* GetParentForm(TControl* Control, bool TopForm) {
  TCustomForm* found = nullptr;
  for (TControl* c = Control; c; c = c->Parent()) {
    if (auto* f = dynamic_cast<TCustomForm*>(c)) {
      found = f;
      if (!TopForm) return f;
    }
  }
  return found;
}

TControl* FindVCLWindow(const TPoint& Pos) {
  HWND h = WindowFromPoint(POINT{Pos.X, Pos.Y});
  // The window under the point may be an inner one that belongs to no control, so the search
  // climbs until a window maps to a TWinControl.
  while (h) {
    if (TWinControl* w = TWinControl::FindControl(h)) return w;
    h = GetParent(h);
  }
  return nullptr;
}

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  TControl* c = FindVCLWindow(Pos);
  auto* w = dynamic_cast<TWinControl*>(c);
  if (!w) return c;
  // WindowFromPoint sees only real windows; ControlAtPos then looks for a child control at that
  // point, and the window's control is the fallback.
  TControl* inner = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled);
  return inner ? inner : w;
}

TControl* GetMouseControl() { return g_mouseControl; }

// ---- TControl ----

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // Perform goes through this pointer, so replacing it lets other code see messages before WndProc
  // does.
  WindowProc = TWndMethod(this, &TControl::WndProc);
  ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // With this hook a direct edit of the font also reaches FontChanged and ends the link to the
  // parent's font.
  FFont.OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

TControl::~TControl() {
  Destroying();
  if (g_captureControl == this) {
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED arrives synchronously and should no
    // longer find a control that is being destroyed.
    g_captureControl = nullptr;
    ReleaseCapture();
  }
  if (g_mouseControl == this) g_mouseControl = nullptr;
  if (Application && Application->HintControl() == this) Application->CancelHint();
  if (FParent) FParent->RemoveControl(this);
}

void TControl::FontChanged(TObject*) {
  // Runs for each font change, inherited ones included, so code that copies the parent's font has
  // to set FParentFont back to true afterwards.
  FParentFont = false;
  if (!ComponentState().Contains(csDestroying)) Perform(CM_FONTCHANGED);
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  // The call is synchronous: the handlers have finished and Result is filled in on return, 0 if
  // none of them set it.
  if (WindowProc) WindowProc(m);
  else WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Without csDoubleClicks the second press is rewritten as a plain one, so Dispatch raises
      // MouseDown without DblClick or ssDouble.
      if (!ControlStyle.Contains(csDoubleClicks)) M.Msg = WM_LBUTTONDOWN;
      if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
      // Remembers that the press began on this control; the WM_LBUTTONUP case in Dispatch fires
      // Click only if this is set.
      if (ControlStyle.Contains(csClickEvents)) ControlState << csClicked;
      break;
    case WM_LBUTTONUP:
      ControlState >> csLButtonDown;
      break;
  }
  Dispatch(M);
}

void TControl::DoMouseDownMsg(TMessage& M, TMouseButton Button, TShiftState Extra) {
  if (ControlStyle.Contains(csNoStdEvents)) return;
  TPoint p = MsgPoint(M);
  MouseDown(Button, KeysToShiftState(LOWORD(M.WParam)) + MouseOriginToShiftState() + Extra, p.X, p.Y);
}

void TControl::DoMouseUpMsg(TMessage& M, TMouseButton Button) {
  if (ControlStyle.Contains(csNoStdEvents)) return;
  TPoint p = MsgPoint(M);
  MouseUp(Button, KeysToShiftState(LOWORD(M.WParam)) + MouseOriginToShiftState(), p.X, p.Y);
}

void TControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_LBUTTONDOWN:
      ControlState << csLButtonDown;
      DoMouseDownMsg(M, mbLeft, {});
      return;
    case WM_LBUTTONDBLCLK:
      ControlState << csLButtonDown;
      // DblClick comes before MouseDown. As WndProc has set csClicked for this press too, a double
      // click with both releases inside raises Click twice, once per release.
      DblClick();
      DoMouseDownMsg(M, mbLeft, {ssDouble});
      return;
    case WM_RBUTTONDOWN: DoMouseDownMsg(M, mbRight, {}); return;
    case WM_RBUTTONDBLCLK: DoMouseDownMsg(M, mbRight, {ssDouble}); return;
    case WM_MBUTTONDOWN: DoMouseDownMsg(M, mbMiddle, {}); return;
    case WM_MBUTTONDBLCLK: DoMouseDownMsg(M, mbMiddle, {ssDouble}); return;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
      // For X buttons the high word of WParam tells which button it is, while the low word still
      // holds the MK_ flags.
      DoMouseDownMsg(M, HIWORD(M.WParam) == XBUTTON2 ? mbExtra2 : mbExtra1,
                     M.Msg == WM_XBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
      return;
    case WM_LBUTTONUP: {
      // Capture is given up before Click runs, so a handler that opens a menu or dialog does not
      // start with the mouse still captured.
      if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
      if (ControlState.Contains(csClicked)) {
        // Cleared before the handler runs, so messages handled inside Click cannot fire it a
        // second time.
        ControlState >> csClicked;
        TPoint p = MsgPoint(M);
        TRect r = GetClientRect();
        // Capture delivers the release even outside the control, so the point is tested. Right and
        // bottom are exclusive: at width 100, x 99 clicks and x 100 does not. Click comes before
        // MouseUp.
        if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom) Click();
      }
      DoMouseUpMsg(M, mbLeft);
      return;
    }
    case WM_RBUTTONUP: DoMouseUpMsg(M, mbRight); return;
    case WM_MBUTTONUP: DoMouseUpMsg(M, mbMiddle); return;
    case WM_XBUTTONUP: DoMouseUpMsg(M, HIWORD(M.WParam) == XBUTTON2 ? mbExtra2 : mbExtra1); return;
    case WM_MOUSEMOVE: {
      if (ControlStyle.Contains(csNoStdEvents)) return;
      TPoint p = MsgPoint(M);
      MouseMove(KeysToShiftState(LOWORD(M.WParam)) + MouseOriginToShiftState(), p.X, p.Y);
      return;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      MouseWheelHandler(M);
      return;
    case CM_MOUSEWHEEL: {
      TShiftState shift = KeysToShiftState(LOWORD(M.WParam));
      if (M.Msg == WM_MOUSEHWHEEL) shift << ssHorizontal;
      // The SHORT cast restores the sign: a high word of 65416 becomes -120. A wheel turn not
      // handled here climbs from parent to parent until one takes it or the chain ends.
      if (DoMouseWheel(shift, (SHORT)HIWORD(M.WParam), MsgPoint(M))) M.Result = 1;
      else if (FParent) M.Result = FParent->Perform(CM_MOUSEWHEEL, M.WParam, M.LParam);
      return;
    }
    case WM_CONTEXTMENU: {
      TPoint p = MsgPoint(M);
      bool handled = false;
      // The keyboard gives (-1, -1): the menu goes to the control's centre.
      TPoint local = (p.X == -1 && p.Y == -1) ? TPoint{FWidth / 2, FHeight / 2} : ScreenToClient(p);
      // The event comes first and can suppress the menu by setting handled. If it does not, and
      // there is no menu with AutoPopup, the message falls through to DefaultHandler.
      DoContextPopup(local, handled);
      if (handled) { M.Result = 1; return; }
      if (TPopupMenu* pm = GetPopupMenu(); pm && pm->AutoPopup) {
        TPoint s = (p.X == -1 && p.Y == -1) ? ClientToScreen(local) : p;
        // Set before Popup, so that the menu already names this control while it is being shown.
        pm->PopupComponent = this;
        pm->Popup(s.X, s.Y);
        M.Result = 1;
        return;
      }
      break;
    }
    case WM_CANCELMODE:
      // Checked first so that a control without the capture does not release someone else's.
      if (GetCaptureControl() == this) SetCaptureControl(nullptr);
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // The control itself (LParam 0) fires its event; the parents hear of it with the control in LParam.
      if (M.LParam == 0) {
        TNotifyEvent& e = M.Msg == CM_MOUSEENTER ? OnMouseEnter : OnMouseLeave;
        if (e) e(this);
      }
      if (FParent) FParent->Perform(M.Msg, 0, M.LParam ? M.LParam : (LPARAM)this);
      return;
    case CM_HITTEST: M.Result = HTCLIENT; return;
    case CM_DESIGNHITTEST: M.Result = 0; return;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
      Invalidate();
      return;
    case CM_VISIBLECHANGED:
    case CM_TEXTCHANGED:
    case CM_CURSORCHANGED:
    case CM_SHOWHINTCHANGED:
    case CM_DIALOGCHAR:
    case CM_DIALOGKEY:
      return;
    case CM_PARENTCOLORCHANGED:
      if (FParentColor) {
        // A nonzero WParam means the sender supplies the colour in LParam; otherwise the parent is
        // asked. SetColor clears FParentColor, so it is set again to keep following the parent.
        TColor c = M.WParam ? (TColor)M.LParam : (FParent ? FParent->Color() : FColor);
        SetColor(c);
        FParentColor = true;
      }
      return;
    case CM_PARENTFONTCHANGED:
      if (FParentFont) {
        TFont* f = M.WParam ? (TFont*)M.LParam : (FParent ? FParent->Font() : nullptr);
        // Assign may reach FontChanged, which turns FParentFont off; the next line restores it.
        if (f) FFont.Assign(f);
        FParentFont = true;
      }
      return;
    case CM_PARENTSHOWHINTCHANGED:
      if (FParentShowHint && FParent) {
        // Written to the field because SetShowHint would end the link to the parent.
        FShowHint = FParent->ShowHint();
        FParentShowHint = true;
      }
      return;
    case WM_WINDOWPOSCHANGED:
      return;
    case CM_PARENTTABLETOPTIONSCHANGED:
      // A control with its own tablet options ignores the parent's change, and NotifyChildren is
      // not called for it.
      if (FTouchManager.FParentTabletOptions && FParent) {
        FTouchManager.FTabletOptions = FParent->FTouchManager.FTabletOptions;
        FTouchManager.NotifyChildren();
      }
      return;
  }
  DefaultHandler(M);
}

void TControl::DefaultHandler(TMessage& M) {
  switch (M.Msg) {
    case WM_GETTEXT: {
      char* buf = (char*)M.LParam;
      Integer max = (Integer)M.WParam;
      if (!buf || max <= 0) { M.Result = 0; return; }
      // WParam counts the terminating zero, so a text of 6 characters with a limit of 4 copies 3
      // and returns 3.
      Integer n = std::min<Integer>((Integer)FText.size(), max - 1);
      std::copy(FText.begin(), FText.begin() + n, buf);
      buf[n] = 0;
      M.Result = n;
      return;
    }
    case WM_GETTEXTLENGTH: M.Result = (LRESULT)FText.size(); return;
    // Stores the text without CM_TEXTCHANGED; SetText is the path that announces a change.
    case WM_SETTEXT: FText = M.LParam ? (const char*)M.LParam : ""; M.Result = 1; return;
  }
}

void TControl::MouseWheelHandler(TMessage& M) {
  TCustomForm* f = GetParentForm(this);
  // The form gets the first chance at the wheel. The control handles it itself, through
  // CM_MOUSEWHEEL, when it has no form or is the form.
  if (f && f != (TControl*)this) f->MouseWheelHandler(M);
  else M.Result = Perform(CM_MOUSEWHEEL, M.WParam, M.LParam);
}

void TControl::DoTouch() {
  if (OnTouch) OnTouch(this);
}

void TControl::GetRect_Opacity(TRect& R) {
  // Claims its whole area as opaque only with csOpaque and an FPaintAlpha of at least 256;
  // otherwise it reports an empty rectangle.
  if (ControlStyle.Contains(csOpaque) && FPaintAlpha >= 256) R = TRect{0, 0, FWidth, FHeight};
  else R = TRect{0, 0, 0, 0};
}

void TControl::GetRect_Outside(TRect& R) { R = TRect{0, 0, FWidth, FHeight}; }

HRGN TControl::GetRgn_BaseClip() {
  TRect r;
  GetRect_Outside(r);
  // The caller owns the region and must free it with DeleteObject.
  return CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (!handled) {
    // The up and down events run only if OnMouseWheel left the turn unhandled; a delta of 0 raises
    // neither.
    if (WheelDelta < 0) handled = DoMouseWheelDown(Shift, MousePos);
    else if (WheelDelta > 0) handled = DoMouseWheelUp(Shift, MousePos);
  }
  return handled;
}
bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool h = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, h);
  return h;
}
bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool h = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, h);
  return h;
}
void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}
void TControl::Resize() {
  if (OnResize) OnResize(this);
}
bool TControl::CanResize(Integer& NewWidth, Integer& NewHeight) {
  bool ok = true;
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, ok);
  return ok;
}
bool TControl::CanAutoSize(Integer&, Integer&) { return false; }
void TControl::ConstrainedResize(Integer&, Integer&, Integer&, Integer&) {}

bool TControl::CheckNewSize(Integer& NewWidth, Integer& NewHeight) {
  // Works on copies, so a refused size leaves the caller's values as they were.
  Integer w = NewWidth, h = NewHeight;
  if (FAutoSize && !ComponentState().Contains(csLoading)) {
    Integer aw = w, ah = h;
    if (CanAutoSize(aw, ah)) { w = aw; h = ah; }
  }
  Integer minW = FConstraints.MinWidth(), minH = FConstraints.MinHeight(), maxW = FConstraints.MaxWidth(),
          maxH = FConstraints.MaxHeight();
  ConstrainedResize(minW, minH, maxW, maxH);
  // The maximum is applied before the minimum, so the minimum wins a conflict: with maximum 80 and
  // minimum 100, a width of 90 goes to 80 and then to 100.
  if (maxW > 0 && w > maxW) w = maxW;
  if (minW > 0 && w < minW) w = minW;
  if (maxH > 0 && h > maxH) h = maxH;
  if (minH > 0 && h < minH) h = minH;
  // Asked last, with the limits already applied; sizes changed by CanResize are not clamped again.
  if (!CanResize(w, h)) return false;
  NewWidth = w;
  NewHeight = h;
  return true;
}

void TControl::UpdateBoundsFields(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (!CheckNewSize(AWidth, AHeight)) return;
  // Compared after CheckNewSize has adjusted the size, so a request that the limits bring back to
  // the current bounds does nothing.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // The old area must be invalidated while the fields still hold it, with erasing, so the parent
  // repaints what the control uncovers. Invalidate then covers the new area.
  InvalidateControl(FVisible, false);
  UpdateBoundsFields(ALeft, ATop, AWidth, AHeight);
  UpdateAnchorRules();
  Invalidate();
  Perform(WM_WINDOWPOSCHANGED);
  RequestAlign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

TRect TControl::GetClientRect() { return TRect{0, 0, FWidth, FHeight}; }

void TControl::SetClientSize(Integer W, Integer H) {
  TRect c = GetClientRect();
  // Adds the border around the client area: an outer width of 200 with a client width of 184 and W
  // 300 gives 316.
  SetBounds(FLeft, FTop, FWidth - c.Width() + W, FHeight - c.Height() + H);
}

TPoint TControl::ClientOrigin() {
  // Without a parent the position is already in screen coordinates. Otherwise offsets add up along
  // the chain: a parent origin of (100, 50) and a control at (10, 20) give (110, 70).
  if (!FParent) return TPoint{FLeft, FTop};
  TPoint p = FParent->ClientOrigin();
  return TPoint{p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& P) {
  TPoint o = ClientOrigin();
  return TPoint{P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(const TPoint& P) {
  TPoint o = ClientOrigin();
  return TPoint{P.X - o.X, P.Y - o.Y};
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (static_cast<TControl*>(AParent) == this) throw EComponentError("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  // The dock site survives only if it is the new parent, so any other move undocks the control.
  if (AParent != FHostDockSite) FHostDockSite = nullptr;
  if (AParent) AParent->InsertControl(this);
}

void TControl::ManualDock(TWinControl* NewDockSite) {
  SetParent(NewDockSite);
  // Set after SetParent, which would otherwise clear it as a site that is not yet recorded.
  FHostDockSite = NewDockSite;
  if (OnEndDock) OnEndDock(this, NewDockSite, FLeft, FTop);
}

void TControl::ManualFloat(const TRect& ScreenPos) {
  // Detached first, because the bounds that follow are screen coordinates and would be read as
  // relative to a parent.
  SetParent(nullptr);
  SetBounds(ScreenPos.Left, ScreenPos.Top, ScreenPos.Width(), ScreenPos.Height());
  if (OnEndDock) OnEndDock(this, nullptr, FLeft, FTop);
}

bool TControl::IsShowing() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return true;
}

bool TControl::IsControlAncestorOf(const TControl* C) const {
  for (; C; C = C->FParent)
    if (C == this) return true;
  return false;
}

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  VisibleChanging();
  // Hiding invalidates with erasing while the control still counts as visible; showing invalidates
  // only after FVisible is set. Both pass true explicitly, and RequestAlign then lets the parent
  // lay out again.
  if (!Value) InvalidateControl(true, false);
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  if (Value) InvalidateControl(true, ControlStyle.Contains(csOpaque));
  RequestAlign();
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  TAlign old = FAlign;
  FAlign = Value;
  // Each alignment replaces the anchors with the edges it holds: alTop keeps left, top and right,
  // while a filling control keeps all four. Anchors set earlier are lost.
  FAnchors = (Value == alNone || Value == alCustom) ? TAnchors{akLeft, akTop}
             : Value == alTop ? TAnchors{akLeft, akTop, akRight}
             : Value == alBottom ? TAnchors{akLeft, akRight, akBottom}
             : Value == alLeft ? TAnchors{akLeft, akTop, akBottom}
             : Value == alRight ? TAnchors{akTop, akRight, akBottom}
                                : TAnchors{akLeft, akTop, akRight, akBottom};
  // Value differs from old here, so this amounts to any alignment but alNone. Going back to alNone
  // leaves the control in place and only records new anchor rules.
  if (old == alNone || Value != alNone) RequestAlign();
  if (Value == alNone) UpdateAnchorRules();
}

void TControl::SetAnchors(TAnchors Value) {
  if (Value == FAnchors) return;
  FAnchors = Value;
  UpdateAnchorRules();
}

void TControl::SetAlignWithMargins(bool Value) {
  if (Value == FAlignWithMargins) return;
  FAlignWithMargins = Value;
  RequestAlign();
}

void TControl::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  if (Value) AdjustSize();
}

void TControl::AdjustSize() {
  // Setting the current bounds again looks idle, but it sends them through CheckNewSize, where
  // auto sizing and the limits can change them.
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetColor(TColor Value) {
  if (Value == FColor) {
    // Choosing the colour it already has still counts as an explicit choice and stops the control
    // following its parent.
    FParentColor = false;
    return;
  }
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  // Perform leaves WParam at 0, which makes the handler fetch the colour from the parent.
  if (Value && FParent) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool Value) {
  if (Value == FParentFont) return;
  FParentFont = Value;
  if (Value && FParent) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetShowHint(bool Value) {
  if (Value == FShowHint && !FParentShowHint) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (Value == FParentShowHint) return;
  FParentShowHint = Value;
  if (Value && FParent) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (Value == FPopupMenu) return;
  // The old menu's link is dropped and the new one's added, so that Notification can clear
  // FPopupMenu when the menu is freed first.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  // Before a window exists, the text is kept in FText alone.
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) ::SetWindowText(w->Handle(), Value.c_str());
  Perform(CM_TEXTCHANGED);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::Loaded() {
  // Must come first: it clears csLoading, and UpdateAnchorRules returns early while that is set.
  TComponent::Loaded();
  if (FParent) {
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED);
    if (FParentFont) Perform(CM_PARENTFONTCHANGED);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED);
  }
  UpdateAnchorRules();
  RequestAlign();
}

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  // The control has no window here, so the rectangle is marked in the parent's. The background is
  // erased unless the control is opaque.
  if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
  RECT r{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
  ::InvalidateRect(FParent->FHandle, &r, !IsOpaque);
}

void TControl::Invalidate() { InvalidateControl(FVisible, ControlStyle.Contains(csOpaque)); }

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  // The end of FControls is the top. With 3 controls the position 3 is clamped to 2 once this one
  // has been taken out, which puts it last again.
  SetZOrderPosition(TopMost ? (Integer)FParent->FControls.size() : 0);
}

void TControl::SetZOrderPosition(Integer Position) {
  if (!FParent) return;
  auto& v = FParent->FControls;
  auto it = std::find(v.begin(), v.end(), this);
  if (it == v.end()) return;
  Integer old = (Integer)(it - v.begin());
  v.erase(it);
  Position = std::clamp<Integer>(Position, 0, (Integer)v.size());
  v.insert(v.begin() + Position, this);
  if (Position != old) InvalidateControl(FVisible, ControlStyle.Contains(csOpaque));
}

void TControl::ChangeScale(Integer M, Integer D) {
  if (M == D || D == 0) return;
  Integer l = MulDiv(FLeft, M, D), t = MulDiv(FTop, M, D);
  // Scales the edges and takes the difference, so neighbours still touch. At 3/2, Left 3 and Width
  // 5 give edges 5 and 12, hence width 7; scaling the width alone would give 8 and overlap a
  // neighbour that starts at 12.
  Integer w = MulDiv(FLeft + FWidth, M, D) - l, h = MulDiv(FTop + FHeight, M, D) - t;
  FMargins.SetBounds(MulDiv(FMargins.Left(), M, D), MulDiv(FMargins.Top(), M, D), MulDiv(FMargins.Right(), M, D),
                     MulDiv(FMargins.Bottom(), M, D));
  // The limits are scaled before SetBounds, since CheckNewSize would otherwise hold the new size
  // to the old limits.
  if (FConstraints.MinWidth()) FConstraints.SetMinWidth(MulDiv(FConstraints.MinWidth(), M, D));
  if (FConstraints.MinHeight()) FConstraints.SetMinHeight(MulDiv(FConstraints.MinHeight(), M, D));
  if (FConstraints.MaxWidth()) FConstraints.SetMaxWidth(MulDiv(FConstraints.MaxWidth(), M, D));
  if (FConstraints.MaxHeight()) FConstraints.SetMaxHeight(MulDiv(FConstraints.MaxHeight(), M, D));
  SetBounds(l, t, w, h);
  if (!FParentFont) {
    bool keep = FParentFont;
    FFont.SetHeight(MulDiv(FFont.Height(), M, D));
    FParentFont = keep;
  }
}

bool TControl::MouseCapture() { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  // Also keeps a control without the capture from releasing another control's.
  if (Value == MouseCapture()) return;
  SetCaptureControl(Value ? this : nullptr);
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

void TControl::UpdateAnchorRules() {
  // Moves made while FAnchorMove is set keep the recorded base, as do those during loading; Loaded
  // records it afterwards.
  if (FAnchorMove || ComponentState().Contains(csLoading) || !FParent) return;
  if (FAnchors == TAnchors{akLeft, akTop}) {
    // Left and top anchors need no correction when the parent resizes, so a zero size is stored in
    // place of a reference.
    FOriginalParentSize = TPoint{0, 0};
    return;
  }
  // Keeps the size if both edges are anchored, the position if only the far one is, and the centre
  // otherwise. For Left 10 and Width 50 that is 50, 10 or 35.
  FAnchorRules.X = FAnchors.Contains(akRight) ? (FAnchors.Contains(akLeft) ? FWidth : FLeft) : FLeft + FWidth / 2;
  FAnchorRules.Y = FAnchors.Contains(akBottom) ? (FAnchors.Contains(akTop) ? FHeight : FTop) : FTop + FHeight / 2;
  TRect r = FParent->GetClientRect();
  FParent->AdjustClientRect(r);
  FOriginalParentSize = TPoint{r.Right, r.Bottom};
}

void TControl::SendParentNotify(UINT, WPARAM, LPARAM) {}

// ---- TGraphicControl, TCustomControl ----

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  auto* c = new TControlCanvas();
  // CreateHandle needs Control to find a window; without it no DC is fetched.
  c->Control = this;
  FCanvas = c;
}

TGraphicControl::~TGraphicControl() {
  delete FCanvas;
  FCanvas = nullptr;
}

void TGraphicControl::Dispatch(TMessage& M) {
  if (M.Msg == WM_PAINT) {
    // The DC to paint on comes in WParam. The canvas borrows it for the length of Paint and lets
    // go afterwards, since it belongs to the sender; without a DC nothing is painted.
    if (M.WParam && FCanvas) {
      FCanvas->Lock();
      FCanvas->SetHandle((HDC)M.WParam);
      Paint();
      FCanvas->SetHandle(nullptr);
      FCanvas->Unlock();
    }
    return;
  }
  TControl::Dispatch(M);
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  auto* c = new TControlCanvas();
  c->Control = this;
  FCanvas = c;
}

TCustomControl::~TCustomControl() {
  // The window goes first, so that no paint message can arrive once the canvas is deleted.
  DestroyHandle();
  delete FCanvas;
  FCanvas = nullptr;
}

void TCustomControl::PaintWindow(HDC DC) {
  if (!FCanvas) return;
  FCanvas->Lock();
  FCanvas->SetHandle(DC);
  Paint();
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

namespace {
const char kUtilWindowClass[] = "TPUtilWindow";

LRESULT CALLBACK UtilWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto* method = reinterpret_cast<TWndMethod*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
  // Messages sent during CreateWindowEx, or after DeallocateHWnd has cleared the slot, find no
  // method and get default handling. Once a method is set, it alone decides the result.
  if (!method || !*method) return DefWindowProc(hWnd, Msg, wParam, lParam);
  TMessage m{Msg, wParam, lParam, 0};
  TWndMethod call = *method;  // the method may deallocate its window
  call(m);
  return m.Result;
}
}  // namespace

HWND AllocateHWnd(const TWndMethod& Method) {
  static std::once_flag registered;
  // The window class is registered once per process, even if several threads get here together.
  std::call_once(registered, [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = UtilWindowProc;
    wc.lpszClassName = kUtilWindowClass;
    RegisterClass(&wc);
  });
  HWND wnd = CreateWindowEx(WS_EX_TOOLWINDOW, kUtilWindowClass, "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            nullptr, nullptr);
  // The heap copy of Method belongs to the window until DeallocateHWnd; if creation fails, nothing
  // is allocated and null is returned.
  if (wnd) SetWindowLongPtr(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TWndMethod(Method)));
  return wnd;
}

void DeallocateHWnd(HWND Wnd) {
  if (!Wnd) return;
  // The slot is cleared before DestroyWindow, so the closing messages no longer reach the method,
  // and the copy is deleted last. Windows requires the call to come from the thread that created
  // the window.
  auto* method = reinterpret_cast<TWndMethod*>(SetWindowLongPtr(Wnd, GWLP_USERDATA, 0));
  DestroyWindow(Wnd);
  delete method;
}
