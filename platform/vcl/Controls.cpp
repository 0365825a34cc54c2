#include "vcl/Controls.h"

#include <algorithm>
#include <mutex>

#include "vcl/Forms.h"

namespace {
TControl* g_captureControl = nullptr;
TControl* g_mouseControl = nullptr;
const char* kControlProp = "OrbitVclControl";

LPARAM PackPoint(Integer X, Integer Y) { return MAKELPARAM((WORD)(SHORT)X, (WORD)(SHORT)Y); }
TPoint MsgPoint(const TMessage& M) { return TPoint{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)}; }

bool IsMouseMsg(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

struct CreatingControl {
  static thread_local TWinControl* current;
};
thread_local TWinControl* CreatingControl::current = nullptr;
}  // namespace

TShiftState KeysToShiftState(WORD Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s << ssShift;
  if (Keys & MK_CONTROL) s << ssCtrl;
  if (Keys & MK_LBUTTON) s << ssLeft;
  if (Keys & MK_RBUTTON) s << ssRight;
  if (Keys & MK_MBUTTON) s << ssMiddle;
  if (GetKeyState(VK_MENU) < 0) s << ssAlt;
  return s;
}

TShiftState MouseOriginToShiftState() {
  auto e = (ULONG_PTR)GetMessageExtraInfo();
  if ((e & SIGNATURE_MASK) != MI_WP_SIGNATURE) return {};
  return (e & MI_WP_TOUCH) ? TShiftState{ssTouch} : TShiftState{ssPen};
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s << ssCtrl;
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
  if (L == FLeft && T == FTop && R == FRight && B == FBottom) return;
  FLeft = L; FTop = T; FRight = R; FBottom = B;
  if (OnChange) OnChange(this);
}

void TMargins::Assign(TPersistent* Source) {
  if (auto* m = dynamic_cast<TMargins*>(Source)) { SetBounds(m->FLeft, m->FTop, m->FRight, m->FBottom); return; }
  TPersistent::Assign(Source);
}

void TSizeConstraints::SetMinWidth(Integer V) { if (V != FMinWidth) { FMinWidth = std::max(0, V); if (OnChange) OnChange(this); } }
void TSizeConstraints::SetMinHeight(Integer V) { if (V != FMinHeight) { FMinHeight = std::max(0, V); if (OnChange) OnChange(this); } }
void TSizeConstraints::SetMaxWidth(Integer V) { if (V != FMaxWidth) { FMaxWidth = std::max(0, V); if (OnChange) OnChange(this); } }
void TSizeConstraints::SetMaxHeight(Integer V) { if (V != FMaxHeight) { FMaxHeight = std::max(0, V); if (OnChange) OnChange(this); } }
void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TSizeConstraints*>(Source)) {
    FMinWidth = c->FMinWidth; FMinHeight = c->FMinHeight; FMaxWidth = c->FMaxWidth; FMaxHeight = c->FMaxHeight;
    if (OnChange) OnChange(this);
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TControlCanvas ----

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::FreeHandle() {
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
  if (!h) return;
  g_captureControl = Control;
  SetCapture(h);
  g_captureControl = Control;  // SetCapture's WM_CAPTURECHANGED may have cleared it
}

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
  TControl* inner = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled);
  return inner ? inner : w;
}

TControl* GetMouseControl() { return g_mouseControl; }

// ---- TControl ----

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  WindowProc = TWndMethod(this, &TControl::WndProc);
  ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FFont.OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

TControl::~TControl() {
  Destroying();
  if (g_captureControl == this) {
    g_captureControl = nullptr;
    ReleaseCapture();
  }
  if (g_mouseControl == this) g_mouseControl = nullptr;
  if (Application && Application->HintControl() == this) Application->CancelHint();
  if (FParent) FParent->RemoveControl(this);
}

void TControl::FontChanged(TObject*) {
  FParentFont = false;
  if (!ComponentState().Contains(csDestroying)) Perform(CM_FONTCHANGED);
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  if (WindowProc) WindowProc(m);
  else WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!ControlStyle.Contains(csDoubleClicks)) M.Msg = WM_LBUTTONDOWN;
      if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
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
      DblClick();
      DoMouseDownMsg(M, mbLeft, {ssDouble});
      return;
    case WM_RBUTTONDOWN: DoMouseDownMsg(M, mbRight, {}); return;
    case WM_RBUTTONDBLCLK: DoMouseDownMsg(M, mbRight, {ssDouble}); return;
    case WM_MBUTTONDOWN: DoMouseDownMsg(M, mbMiddle, {}); return;
    case WM_MBUTTONDBLCLK: DoMouseDownMsg(M, mbMiddle, {ssDouble}); return;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
      DoMouseDownMsg(M, HIWORD(M.WParam) == XBUTTON2 ? mbExtra2 : mbExtra1,
                     M.Msg == WM_XBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
      return;
    case WM_LBUTTONUP: {
      if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
      if (ControlState.Contains(csClicked)) {
        ControlState >> csClicked;
        TPoint p = MsgPoint(M);
        TRect r = GetClientRect();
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
      if (DoMouseWheel(shift, (SHORT)HIWORD(M.WParam), MsgPoint(M))) M.Result = 1;
      else if (FParent) M.Result = FParent->Perform(CM_MOUSEWHEEL, M.WParam, M.LParam);
      return;
    }
    case WM_CONTEXTMENU: {
      TPoint p = MsgPoint(M);
      bool handled = false;
      // The keyboard gives (-1, -1): the menu goes to the control's centre.
      TPoint local = (p.X == -1 && p.Y == -1) ? TPoint{FWidth / 2, FHeight / 2} : ScreenToClient(p);
      DoContextPopup(local, handled);
      if (handled) { M.Result = 1; return; }
      if (TPopupMenu* pm = GetPopupMenu(); pm && pm->AutoPopup) {
        TPoint s = (p.X == -1 && p.Y == -1) ? ClientToScreen(local) : p;
        pm->PopupComponent = this;
        pm->Popup(s.X, s.Y);
        M.Result = 1;
        return;
      }
      break;
    }
    case WM_CANCELMODE:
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
        TColor c = M.WParam ? (TColor)M.LParam : (FParent ? FParent->Color() : FColor);
        SetColor(c);
        FParentColor = true;
      }
      return;
    case CM_PARENTFONTCHANGED:
      if (FParentFont) {
        TFont* f = M.WParam ? (TFont*)M.LParam : (FParent ? FParent->Font() : nullptr);
        if (f) FFont.Assign(f);
        FParentFont = true;
      }
      return;
    case CM_PARENTSHOWHINTCHANGED:
      if (FParentShowHint && FParent) {
        FShowHint = FParent->ShowHint();
        FParentShowHint = true;
      }
      return;
    case WM_WINDOWPOSCHANGED:
      return;
    case CM_PARENTTABLETOPTIONSCHANGED:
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
      Integer n = std::min<Integer>((Integer)FText.size(), max - 1);
      std::copy(FText.begin(), FText.begin() + n, buf);
      buf[n] = 0;
      M.Result = n;
      return;
    }
    case WM_GETTEXTLENGTH: M.Result = (LRESULT)FText.size(); return;
    case WM_SETTEXT: FText = M.LParam ? (const char*)M.LParam : ""; M.Result = 1; return;
  }
}

void TControl::MouseWheelHandler(TMessage& M) {
  TCustomForm* f = GetParentForm(this);
  if (f && f != (TControl*)this) f->MouseWheelHandler(M);
  else M.Result = Perform(CM_MOUSEWHEEL, M.WParam, M.LParam);
}

void TControl::DoTouch() {
  if (OnTouch) OnTouch(this);
}

void TControl::GetRect_Opacity(TRect& R) {
  if (ControlStyle.Contains(csOpaque) && FPaintAlpha >= 256) R = TRect{0, 0, FWidth, FHeight};
  else R = TRect{0, 0, 0, 0};
}

void TControl::GetRect_Outside(TRect& R) { R = TRect{0, 0, FWidth, FHeight}; }

HRGN TControl::GetRgn_BaseClip() {
  TRect r;
  GetRect_Outside(r);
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
  Integer w = NewWidth, h = NewHeight;
  if (FAutoSize && !ComponentState().Contains(csLoading)) {
    Integer aw = w, ah = h;
    if (CanAutoSize(aw, ah)) { w = aw; h = ah; }
  }
  Integer minW = FConstraints.MinWidth(), minH = FConstraints.MinHeight(), maxW = FConstraints.MaxWidth(),
          maxH = FConstraints.MaxHeight();
  ConstrainedResize(minW, minH, maxW, maxH);
  if (maxW > 0 && w > maxW) w = maxW;
  if (minW > 0 && w < minW) w = minW;
  if (maxH > 0 && h > maxH) h = maxH;
  if (minH > 0 && h < minH) h = minH;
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
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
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
  SetBounds(FLeft, FTop, FWidth - c.Width() + W, FHeight - c.Height() + H);
}

TPoint TControl::ClientOrigin() {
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
  if (AParent) AParent->InsertControl(this);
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
  FAnchors = (Value == alNone || Value == alCustom) ? TAnchors{akLeft, akTop}
             : Value == alTop ? TAnchors{akLeft, akTop, akRight}
             : Value == alBottom ? TAnchors{akLeft, akRight, akBottom}
             : Value == alLeft ? TAnchors{akLeft, akTop, akBottom}
             : Value == alRight ? TAnchors{akTop, akRight, akBottom}
                                : TAnchors{akLeft, akTop, akRight, akBottom};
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
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetColor(TColor Value) {
  if (Value == FColor) {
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
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) ::SetWindowText(w->Handle(), Value.c_str());
  Perform(CM_TEXTCHANGED);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::Loaded() {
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
  Integer w = MulDiv(FLeft + FWidth, M, D) - l, h = MulDiv(FTop + FHeight, M, D) - t;
  FMargins.SetBounds(MulDiv(FMargins.Left(), M, D), MulDiv(FMargins.Top(), M, D), MulDiv(FMargins.Right(), M, D),
                     MulDiv(FMargins.Bottom(), M, D));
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
  if (Value == MouseCapture()) return;
  SetCaptureControl(Value ? this : nullptr);
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

void TControl::UpdateAnchorRules() {
  if (FAnchorMove || ComponentState().Contains(csLoading) || !FParent) return;
  if (FAnchors == TAnchors{akLeft, akTop}) {
    FOriginalParentSize = TPoint{0, 0};
    return;
  }
  FAnchorRules.X = FAnchors.Contains(akRight) ? (FAnchors.Contains(akLeft) ? FWidth : FLeft) : FLeft + FWidth / 2;
  FAnchorRules.Y = FAnchors.Contains(akBottom) ? (FAnchors.Contains(akTop) ? FHeight : FTop) : FTop + FHeight / 2;
  TRect r = FParent->GetClientRect();
  FParent->AdjustClientRect(r);
  FOriginalParentSize = TPoint{r.Right, r.Bottom};
}

void TControl::SendParentNotify(UINT, WPARAM, LPARAM) {}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  FPadding.OnChange = TNotifyEvent::FromFunction([](void* self, TObject*) { ((TWinControl*)self)->Realign(); }, this);
}

TWinControl::~TWinControl() {
  Destroying();
  if (g_mouseControl && IsControlAncestorOf(g_mouseControl)) g_mouseControl = nullptr;
  if (FParent) FParent->RemoveControl(this);
  DestroyHandle();
  // Children go with their parent, owned or not.
  while (!FWinControls.empty() || !FControls.empty()) {
    TControl* c = !FControls.empty() ? FControls.back() : (TControl*)FWinControls.back();
    RemoveControl(c);
    c->Free();
  }
}

TWinControl* TWinControl::FindControl(HWND Wnd) {
  if (!Wnd) return nullptr;
  return (TWinControl*)GetProp(Wnd, kControlProp);
}

TControl* TWinControl::Controls(Integer Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EComponentError("Control index out of bounds");
  if ((size_t)Index < FControls.size()) return FControls[(size_t)Index];
  return FWinControls[(size_t)Index - FControls.size()];
}

bool TWinControl::ContainsControl(const TControl* C) const {
  for (; C; C = C->Parent())
    if (C == this) return true;
  return false;
}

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
  Perform(CM_CONTROLCHANGE, (WPARAM)AControl, 0);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), w), FWinControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
    if (TCustomForm* f = GetParentForm(this)) f->ControlRemoved(w);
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
    AControl->InvalidateControl(AControl->FVisible, false);
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  }
  if (g_mouseControl && AControl->IsControlAncestorOf(g_mouseControl)) g_mouseControl = nullptr;
  AControl->FParent = nullptr;
  if (!ComponentState().Contains(csDestroying)) Realign();
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle || ComponentState().Contains(csDestroying)) return;
  if (FParent) FParent->HandleNeeded();
  if (!FHandle) CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& P) {
  P.Caption = FText;
  P.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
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

LRESULT CALLBACK TWinControl::InitWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  TWinControl* c = CreatingControl::current;
  if (!c) return DefWindowProc(h, m, w, l);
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
  CreatingControl::current = nullptr;
  if (!h) throw EComponentError("Error creating window");
  FHandle = h;
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  if (!p.WndParent && (p.Style & WS_CHILD)) throw EComponentError("Control has no parent window");
  WNDCLASS existing{};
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
    for (auto j = it == sib.end() ? it : it + 1; j != sib.end(); ++j)
      if ((*j)->FHandle) {
        SetWindowPos(FHandle, (*j)->FHandle, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
      }
  }
  UpdateBounds();
  for (TWinControl* c : FWinControls)
    if (c->FVisible) c->HandleNeeded();
}

void TWinControl::DestroyWnd() {
  if (FHandle) DestroyWindow(FHandle);
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  for (TWinControl* c : FWinControls) c->DestroyHandle();
  ControlState << csDestroyingHandle;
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
  UpdateControlState();
}

void TWinControl::SetParentWindow(HWND Value) {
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
  if (parent) MapWindowPoints(nullptr, parent, (POINT*)&r, 2);
  Integer w = r.right - r.left, h = r.bottom - r.top;
  if (IsIconic(FHandle)) return;
  bool resized = w != FWidth || h != FHeight;
  UpdateBoundsFields(r.left, r.top, w, h);
  if (resized) UpdateAnchorRules();
}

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
  if (FHandle) ::InvalidateRect(FHandle, nullptr, !ControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::ChangeScale(Integer M, Integer D) {
  if (M == D || D == 0) return;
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
  SetBounds(l, t, FWidth, FHeight);
}

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && ControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::Loaded() {
  TControl::Loaded();
  if (ControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::AlignControl(TControl* AControl) {
  if (ComponentState().Contains(csDestroying)) return;
  if (FAlignLevel != 0 || ComponentState().Contains(csLoading)) {
    ControlState << csAlignmentNeeded;
    return;
  }
  DisableAlign();
  TRect r = GetClientRect();
  AlignControls(AControl, r);
  ControlState >> csAlignmentNeeded;
  --FAlignLevel;
  if (FAutoSize) AdjustSize();
}

void TWinControl::AdjustClientRect(TRect& Rect) {
  Rect.Left += FPadding.Left();
  Rect.Top += FPadding.Top();
  Rect.Right -= FPadding.Right();
  Rect.Bottom -= FPadding.Bottom();
}

void TWinControl::CustomAlignPosition(TControl* Control, Integer& NewLeft, Integer& NewTop, Integer& NewWidth,
                                      Integer& NewHeight, TRect& AlignRect) {
  if (OnAlignPosition) OnAlignPosition(this, Control, NewLeft, NewTop, NewWidth, NewHeight, AlignRect);
}

void TWinControl::DoPosition(TControl* Control, TAlign A, TRect& Rect) {
  bool m = Control->FAlignWithMargins && A != alNone;
  Integer ml = m ? Control->FMargins.Left() : 0, mt = m ? Control->FMargins.Top() : 0,
          mr = m ? Control->FMargins.Right() : 0, mb = m ? Control->FMargins.Bottom() : 0;
  Integer nl = Control->FLeft - ml, nt = Control->FTop - mt, nw = Control->FWidth + ml + mr,
          nh = Control->FHeight + mt + mb;
  Integer rw = std::max(0, Rect.Width()), rh = std::max(0, Rect.Height());
  switch (A) {
    case alTop: nl = Rect.Left; nt = Rect.Top; nw = rw; Rect.Top += nh; break;
    case alBottom: nl = Rect.Left; nw = rw; Rect.Bottom -= nh; nt = Rect.Bottom; break;
    case alLeft: nl = Rect.Left; nt = Rect.Top; nh = rh; Rect.Left += nw; break;
    case alRight: nt = Rect.Top; nh = rh; Rect.Right -= nw; nl = Rect.Right; break;
    case alClient: nl = Rect.Left; nt = Rect.Top; nw = rw; nh = rh; break;
    case alCustom: {
      Integer l = Control->FLeft, t = Control->FTop, w = Control->FWidth, h = Control->FHeight;
      CustomAlignPosition(Control, l, t, w, h, Rect);
      nl = l; nt = t; nw = w; nh = h;
      ml = mt = mr = mb = 0;
      break;
    }
    case alNone: {
      if (Control->FOriginalParentSize.X == 0 && Control->FOriginalParentSize.Y == 0) return;
      TAnchors an = Control->FAnchors;
      TRect pr = GetClientRect();
      AdjustClientRect(pr);
      Integer pw = pr.Right, ph = pr.Bottom;
      nl = Control->FLeft; nt = Control->FTop; nw = Control->FWidth; nh = Control->FHeight;
      const TPoint& o = Control->FOriginalParentSize;
      const TPoint& ar = Control->FAnchorRules;
      if (an.Contains(akRight)) {
        if (an.Contains(akLeft)) nw = pw - (o.X - ar.X);
        else nl = pw - (o.X - ar.X);
      } else if (!an.Contains(akLeft)) {
        nl = MulDiv(ar.X, pw, o.X) - nw / 2;
      }
      if (an.Contains(akBottom)) {
        if (an.Contains(akTop)) nh = ph - (o.Y - ar.Y);
        else nt = ph - (o.Y - ar.Y);
      } else if (!an.Contains(akTop)) {
        nt = MulDiv(ar.Y, ph, o.Y) - nh / 2;
      }
      Control->FAnchorMove = true;
      Control->ControlState << csAligning;
      Control->SetBounds(nl, nt, std::max(0, nw), std::max(0, nh));
      Control->ControlState >> csAligning;
      Control->FAnchorMove = false;
      return;
    }
  }
  Control->FAnchorMove = true;
  Control->ControlState << csAligning;
  Control->SetBounds(nl + ml, nt + mt, std::max(0, nw - ml - mr), std::max(0, nh - mt - mb));
  Control->ControlState >> csAligning;
  Control->FAnchorMove = false;
  // Constraints may have refused the size: the rest of the area follows what the control took.
  Integer tw = Control->FWidth + ml + mr, th = Control->FHeight + mt + mb;
  if (A == alTop && th != nh) Rect.Top += th - nh;
  if (A == alBottom && th != nh) Rect.Bottom -= th - nh;
  if (A == alLeft && tw != nw) Rect.Left += tw - nw;
  if (A == alRight && tw != nw) Rect.Right -= tw - nw;
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  AdjustClientRect(Rect);
  auto before = [](TControl* c1, TControl* c2, TAlign a) {
    switch (a) {
      case alTop: return c1->FTop < c2->FTop;
      case alBottom: return c1->FTop + c1->FHeight >= c2->FTop + c2->FHeight;
      case alLeft: return c1->FLeft < c2->FLeft;
      case alRight: return c1->FLeft + c1->FWidth >= c2->FLeft + c2->FWidth;
      default: return false;
    }
  };
  auto counts = [&](TControl* c) { return c->FVisible || c->ComponentState().Contains(csDesigning); };
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alCustom, alNone}) {
    std::vector<TControl*> list;
    if (AControl && AControl->FParent == this && AControl->FAlign == a && counts(AControl)) list.push_back(AControl);
    for (Integer i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (c == AControl || c->FAlign != a || !counts(c)) continue;
      size_t j = 0;
      while (j < list.size() && !before(c, list[j], a)) ++j;
      list.insert(list.begin() + (long)j, c);
    }
    for (TControl* c : list) DoPosition(c, a, Rect);
  }
}

bool TWinControl::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  if (ControlCount() == 0) return false;
  Integer r = 0, b = 0;
  bool any = false;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->FVisible || c->FAlign == alClient) continue;
    Integer mr = c->FAlignWithMargins ? c->FMargins.Right() : 0, mb = c->FAlignWithMargins ? c->FMargins.Bottom() : 0;
    r = std::max(r, c->FLeft + c->FWidth + mr);
    b = std::max(b, c->FTop + c->FHeight + mb);
    any = true;
  }
  if (!any) return false;
  TRect cr = GetClientRect();
  NewWidth = r + FPadding.Right() + (FWidth - cr.Width());
  NewHeight = b + FPadding.Bottom() + (FHeight - cr.Height());
  return true;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) {
  auto test = [&](TControl* c) -> bool {
    if (!(c->FVisible || c->ComponentState().Contains(csDesigning))) return false;
    if (!c->FEnabled && !AllowDisabled) return false;
    TPoint p{Pos.X - c->FLeft, Pos.Y - c->FTop};
    TRect r = c->GetClientRect();
    if (!(p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom)) return false;
    return c->Perform(CM_HITTEST, 0, PackPoint(p.X, p.Y)) != 0;
  };
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (test(*it)) return *it;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (test(*it)) return *it;
  return nullptr;
}

bool TWinControl::IsControlMouseMsg(TMessage& M) {
  TControl* control = nullptr;
  TControl* cap = GetCaptureControl();
  if (GetCapture() == FHandle && FHandle) {
    if (cap && cap->FParent == this) control = cap;
  } else {
    control = ControlAtPos(MsgPoint(M), false);
  }
  if (!control) return false;
  TPoint p = MsgPoint(M);
  TrackMouseControl(control);
  M.Result = control->Perform(M.Msg, M.WParam, PackPoint(p.X - control->FLeft, p.Y - control->FTop));
  return true;
}

void TWinControl::TrackMouseControl(TControl* Target) {
  if (Target == g_mouseControl) return;
  TControl* old = g_mouseControl;
  g_mouseControl = Target;
  if (old) old->Perform(CM_MOUSELEAVE);
  if (Target && g_mouseControl == Target) Target->Perform(CM_MOUSEENTER);
  if (FHandle) {
    TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, FHandle, HOVER_DEFAULT};
    TrackMouseEvent(&t);
  }
}

void TWinControl::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_SETFOCUS: {
      TCustomForm* f = GetParentForm(this);
      if (f && f != (TControl*)this && !f->SetFocusedControl(this)) return;
      break;
    }
    case WM_KILLFOCUS:
      if (ControlState.Contains(csFocusing)) return;
      break;
    case WM_NCHITTEST:
      TControl::WndProc(M);
      // A window that lets the mouse through still takes it where one of
      // its windowless children takes it.
      if (M.Result == HTTRANSPARENT && FHandle && ControlAtPos(ScreenToClient(MsgPoint(M)), false))
        M.Result = HTCLIENT;
      return;
    case WM_MOUSEMOVE:
      if (Application) Application->HintMouseMessage(this, M);
      [[fallthrough]];
    default:
      if (IsMouseMsg(M.Msg) && M.Msg != WM_MOUSEWHEEL && M.Msg != WM_MOUSEHWHEEL) {
        if (IsControlMouseMsg(M)) {
          if (M.Result == 0 && FHandle) DefWindowProc(FHandle, M.Msg, M.WParam, M.LParam);
          return;
        }
        TrackMouseControl(this);
      }
  }
  TControl::WndProc(M);
}

void TWinControl::PaintWindow(HDC DC) {
  TMessage m{WM_PAINT, (WPARAM)DC, 0, 0};
  DefaultHandler(m);
}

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
    SetWindowOrgEx(DC, org.x - c->FLeft, org.y - c->FTop, nullptr);
    IntersectClipRect(DC, 0, 0, c->FWidth, c->FHeight);
    c->Perform(WM_PAINT, (WPARAM)DC, 0);
    RestoreDC(DC, saved);
  }
}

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
    RestoreDC(dc, saved);
    PaintControls(dc, nullptr);
  }
  if (!M.WParam) EndPaint(FHandle, &ps);
}

void TWinControl::Broadcast(TMessage& M) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    Controls(i)->WindowProc ? Controls(i)->WindowProc(M) : Controls(i)->WndProc(M);
    if (M.Result != 0) return;
  }
}

void TWinControl::DefaultHandler(TMessage& M) {
  if (!FHandle) {
    TControl::DefaultHandler(M);
    return;
  }
  M.Result = CallWindowProc(FDefWndProc, FHandle, M.Msg, M.WParam, M.LParam);
}

void TWinControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_PAINT:
      PaintHandler(M);
      return;
    case WM_ERASEBKGND: {
      RECT r;
      ::GetClientRect(FHandle, &r);
      HBRUSH b = CreateSolidBrush((COLORREF)ColorToRGB(FColor));
      FillRect((HDC)M.WParam, &r, b);
      DeleteObject(b);
      M.Result = 1;
      return;
    }
    case WM_WINDOWPOSCHANGED: {
      Integer ow = FWidth, oh = FHeight;
      UpdateBounds();
      DefaultHandler(M);
      if ((ow != FWidth || oh != FHeight) && !ComponentState().Contains(csLoading)) RequestAlign();
      return;
    }
    case WM_SIZE:
      UpdateBounds();
      DefaultHandler(M);
      Realign();
      if (!ComponentState().Contains(csLoading)) Resize();
      return;
    case WM_MOVE:
      UpdateBounds();
      DefaultHandler(M);
      return;
    case WM_SETFOCUS:
      DefaultHandler(M);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!DoKeyDown(M)) DefaultHandler(M);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!DoKeyUp(M)) DefaultHandler(M);
      return;
    case WM_CHAR:
      if (!DoKeyPress(M)) DefaultHandler(M);
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: {
      M.Result = 1;
      if (IsMenuKey((WORD)M.WParam)) return;
      WPARAM mask = 0;
      switch (M.WParam) {
        case VK_TAB: mask = DLGC_WANTTAB; break;
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
        case VK_RETURN: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
      }
      if (mask && Perform(CM_WANTSPECIALKEY, M.WParam, M.LParam) == 0 &&
          !(Perform(WM_GETDLGCODE) & (LRESULT)mask)) {
        if (TCustomForm* f = GetParentForm(this))
          if (f->Perform(CM_DIALOGKEY, M.WParam, M.LParam) != 0) return;
      }
      M.Result = 0;
      return;
    }
    case CN_CHAR: {
      M.Result = 0;
      if (!(Perform(WM_GETDLGCODE) & DLGC_WANTCHARS))
        if (TCustomForm* f = GetParentForm(this))
          if (f->Perform(CM_DIALOGCHAR, M.WParam, M.LParam) != 0) M.Result = 1;
      return;
    }
    case CN_SYSCHAR: {
      M.Result = 0;
      if (TCustomForm* f = GetParentForm(this))
        if (f->Perform(CM_DIALOGCHAR, M.WParam, M.LParam) != 0) M.Result = 1;
      return;
    }
    case CN_KEYUP:
      M.Result = 0;
      return;
    case CM_DIALOGCHAR:
    case CM_DIALOGKEY:
      Broadcast(M);
      return;
    case WM_GETDLGCODE:
      M.Result = 0;
      return;
    case WM_SETCURSOR: {
      if (LOWORD(M.LParam) == HTCLIENT && (HWND)M.WParam == FHandle) {
        TCursor cur = Screen ? Screen->Cursor() : crDefault;
        if (cur == crDefault) {
          POINT p;
          GetCursorPos(&p);
          TControl* c = ControlAtPos(ScreenToClient(TPoint{p.x, p.y}), false);
          cur = c && c->Cursor() != crDefault ? c->Cursor() : FCursor;
        }
        if (cur != crDefault && Screen) {
          ::SetCursor(Screen->Cursors(cur));
          M.Result = 1;
          return;
        }
      }
      DefaultHandler(M);
      return;
    }
    case WM_CONTEXTMENU: {
      TPoint p = MsgPoint(M);
      if (p.X != -1 || p.Y != -1) {
        TControl* c = ControlAtPos(ScreenToClient(p), false);
        if (c) {
          c->WindowProc ? c->WindowProc(M) : c->WndProc(M);
          if (M.Result) return;
        }
      }
      TControl::Dispatch(M);
      return;
    }
    case WM_MOUSELEAVE:
      if (g_mouseControl && ContainsControl(g_mouseControl) &&
          (g_mouseControl == this || g_mouseControl->FParent == this)) {
        TControl* old = g_mouseControl;
        g_mouseControl = nullptr;
        old->Perform(CM_MOUSELEAVE);
      }
      return;
    case WM_CAPTURECHANGED:
      DefaultHandler(M);
      return;
    case WM_GESTURENOTIFY:
      WMGestureNotify(M);
      return;
    case WM_GESTURE:
      WMGesture(M);
      return;
    case CM_ENABLEDCHANGED:
      if (FHandle) EnableWindow(FHandle, FEnabled);
      Invalidate();
      return;
    case CM_SHOWINGCHANGED:
      if (FHandle)
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                         (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
      return;
    case CM_VISIBLECHANGED:
      UpdateControlState();
      return;
    case CM_COLORCHANGED: {
      Invalidate();
      TMessage n{CM_PARENTCOLORCHANGED, 0, 0, 0};
      for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->Perform(n.Msg, 0, 0);
      return;
    }
    case CM_FONTCHANGED: {
      Invalidate();
      for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->Perform(CM_PARENTFONTCHANGED, 0, 0);
      return;
    }
    case CM_SHOWHINTCHANGED:
      for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
      return;
    case CM_PARENTCOLORCHANGED:
    case CM_PARENTFONTCHANGED:
    case CM_PARENTSHOWHINTCHANGED: {
      bool was = M.Msg == CM_PARENTCOLORCHANGED ? FParentColor : M.Msg == CM_PARENTFONTCHANGED ? FParentFont
                                                                                                : FParentShowHint;
      TControl::Dispatch(M);
      if (was) {
        UINT child = M.Msg;
        for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->Perform(child, 0, 0);
      }
      return;
    }
    case CM_BORDERCHANGED:
      // The frame is recomputed: WM_NCCALCSIZE, then WM_SIZE and a repaint.
      if (FHandle)
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      return;
    case CM_CONTROLCHANGE:
    case CM_CONTROLLISTCHANGE:
      return;
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
  }
  TControl::Dispatch(M);
}

bool TWinControl::IsMenuKey(WORD Key) {
  const TShortCut sc = ShortCutOfKey(Key);
  for (TControl* c = this; c; c = c->Parent())
    if (TPopupMenu* p = c->PopupMenu(); p && p->IsShortCut(sc)) return true;
  if (TCustomForm* f = GetParentForm(this))
    for (Integer i = 0; i < f->ComponentCount(); ++i)
      if (auto* p = dynamic_cast<TPopupMenu*>(f->Components(i)); p && p->IsShortCut(sc)) return true;
  return false;
}

bool TWinControl::DoKeyDown(TMessage& M) {
  TCustomForm* f = GetParentForm(this);
  if (f && f != (TControl*)this && f->KeyPreview && f->DoKeyDown(M)) return true;
  Word key = (Word)M.WParam;
  if (!ControlStyle.Contains(csNoStdEvents)) {
    KeyDown(key, KeyDataToShiftState(M.LParam));
    M.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& M) {
  TCustomForm* f = GetParentForm(this);
  if (f && f != (TControl*)this && f->KeyPreview && f->DoKeyUp(M)) return true;
  Word key = (Word)M.WParam;
  if (!ControlStyle.Contains(csNoStdEvents)) {
    KeyUp(key, KeyDataToShiftState(M.LParam));
    M.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& M) {
  TCustomForm* f = GetParentForm(this);
  if (f && f != (TControl*)this && f->KeyPreview && f->DoKeyPress(M)) return true;
  WCHAR ch = (WCHAR)M.WParam;
  if (!ControlStyle.Contains(csNoStdEvents)) {
    KeyPress(ch);
    M.WParam = ch;
    if (ch == 0) return true;
  }
  return false;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(WCHAR& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

bool TWinControl::CanFocus() {
  TCustomForm* f = GetParentForm(this);
  if (!f) return FVisible && FEnabled;
  for (TControl* c = this; c && c != (TControl*)f; c = c->FParent)
    if (!c->FVisible || !c->FEnabled) return false;
  return f->Visible() && f->Enabled();
}

bool TWinControl::Focused() { return FHandle && ::GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  TCustomForm* f = GetParentForm(this);
  if (f && f != (TControl*)this) {
    f->FocusControl(this);
  } else if (FHandle || FParentWindow) {
    ::SetFocus(Handle());
  }
}

Integer TWinControl::TabOrder() {
  if (!FParent) return -1;
  auto& v = FParent->FTabList;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : (Integer)(it - v.begin());
}

void TWinControl::SetTabOrder(Integer Value) {
  if (!FParent) return;
  auto& v = FParent->FTabList;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  Value = std::clamp<Integer>(Value, 0, (Integer)v.size());
  v.insert(v.begin() + Value, this);
}

void TWinControl::SetTabStop(bool Value) {
  if (Value == FTabStop) return;
  FTabStop = Value;
  if (FHandle) {
    LONG st = GetWindowLong(FHandle, GWL_STYLE);
    SetWindowLong(FHandle, GWL_STYLE, Value ? (st | WS_TABSTOP) : (st & ~WS_TABSTOP));
  }
  Perform(CM_TABSTOPCHANGED);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  auto it = std::find(list.begin(), list.end(), CurControl);
  long start = it == list.end() ? (GoForward ? (long)list.size() - 1 : 0) : (long)(it - list.begin());
  long n = (long)list.size();
  long i = start;
  for (long k = 0; k < n; ++k) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[(size_t)i];
    if (c == CurControl) break;
    if ((!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
  if (c) c->SetFocus();
}

// ---- TGraphicControl, TCustomControl ----

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  auto* c = new TControlCanvas();
  c->Control = this;
  FCanvas = c;
}

TGraphicControl::~TGraphicControl() {
  delete FCanvas;
  FCanvas = nullptr;
}

void TGraphicControl::Dispatch(TMessage& M) {
  if (M.Msg == WM_PAINT) {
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
  if (!method || !*method) return DefWindowProc(hWnd, Msg, wParam, lParam);
  TMessage m{Msg, wParam, lParam, 0};
  TWndMethod call = *method;  // the method may deallocate its window
  call(m);
  return m.Result;
}
}  // namespace

HWND AllocateHWnd(const TWndMethod& Method) {
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = UtilWindowProc;
    wc.lpszClassName = kUtilWindowClass;
    RegisterClass(&wc);
  });
  HWND wnd = CreateWindowEx(WS_EX_TOOLWINDOW, kUtilWindowClass, "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            nullptr, nullptr);
  if (wnd) SetWindowLongPtr(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TWndMethod(Method)));
  return wnd;
}

void DeallocateHWnd(HWND Wnd) {
  if (!Wnd) return;
  auto* method = reinterpret_cast<TWndMethod*>(SetWindowLongPtr(Wnd, GWLP_USERDATA, 0));
  DestroyWindow(Wnd);
  delete method;
}
