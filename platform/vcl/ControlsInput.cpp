// TWinControl: message dispatch, mouse routing, keyboard, focus and tab order.
#include <algorithm>

#include "vcl/Controls.h"
#include "vcl/ControlsInternal.h"
#include "vcl/Forms.h"

using vcl_controls::g_mouseControl;
using vcl_controls::MsgPoint;

namespace {
// Each coordinate is cut to a signed 16-bit word, as mouse messages carry it: -5 travels as
// 0xFFFB, and MsgPoint, which reads the words with their sign, gets -5 back.
LPARAM PackPoint(Integer X, Integer Y) { return MAKELPARAM((WORD)(SHORT)X, (WORD)(SHORT)Y); }

// The range takes in the wheel messages; WndProc leaves those out itself, since their point is in
// screen coordinates.
bool IsMouseMsg(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
}  // namespace

// Pos is in client coordinates and only direct children are tried. Both lists run from back to
// front because a later child lies above an earlier one, and windowed children come first because
// they cover the windowless ones. Null means the point belongs to this window itself.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) {
  auto test = [&](TControl* c) -> bool {
    if (!(c->FVisible || c->ComponentState().Contains(csDesigning))) return false;
    if (!c->FEnabled && !AllowDisabled) return false;
    // The child is tested in its own coordinates: at FLeft 40, a Pos.X of 52 becomes 12.
    TPoint p{Pos.X - c->FLeft, Pos.Y - c->FTop};
    TRect r = c->GetClientRect();
    // The right and bottom edges are outside: a client width of 100 takes X from 0 to 99.
    if (!(p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom)) return false;
    // The control has the last word, so it can decline a point that lies inside its rectangle.
    return c->Perform(CM_HITTEST, 0, PackPoint(p.X, p.Y)) != 0;
  };
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (test(*it)) return *it;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (test(*it)) return *it;
  return nullptr;
}

// Returns true when a windowless child took the message, and WndProc then stops. While this window
// holds the capture, the position is ignored and the capture control gets the message wherever the
// mouse is. If that control is not a direct child, the result is false and this window handles the
// message itself.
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
  // The child gets shifted coordinates in a message of its own; M keeps those of the window, and
  // only the result comes back.
  M.Result = control->Perform(M.Msg, M.WParam, PackPoint(p.X - control->FLeft, p.Y - control->FTop));
  return true;
}

void TWinControl::TrackMouseControl(TControl* Target) {
  if (Target == g_mouseControl) return;
  TControl* old = g_mouseControl;
  // Set before the old control is told, so a CM_MOUSELEAVE handler already sees the new state.
  g_mouseControl = Target;
  if (old) old->Perform(CM_MOUSELEAVE);
  // The leave handler may have changed g_mouseControl; Target is told of the enter only if it is
  // still the current one.
  if (Target && g_mouseControl == Target) Target->Perform(CM_MOUSEENTER);
  if (FHandle) {
    // Windows drops this request once it has posted one WM_MOUSELEAVE, so it is made again at each
    // change of control. Dispatch turns that message into CM_MOUSELEAVE.
    TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, FHandle, HOVER_DEFAULT};
    TrackMouseEvent(&t);
  }
}

// A return without the inherited call swallows the message; a break sends it on through
// TControl::WndProc.
void TWinControl::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_SETFOCUS: {
      TCustomForm* f = GetParentForm(this);
      // The form must accept the new focus first. If it refuses, the message ends here and the
      // default window procedure never sees it.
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
          // M still holds window coordinates here. The call goes to DefWindowProc rather than
          // FDefWndProc, so system follow-ups such as WM_CONTEXTMENU after a right button release
          // still happen, without the procedure in FDefWndProc seeing a click meant for the child.
          if (M.Result == 0 && FHandle) DefWindowProc(FHandle, M.Msg, M.WParam, M.LParam);
          return;
        }
        // No windowless child took the message, so the mouse is over the window itself and a child
        // it was over before gets its leave.
        TrackMouseControl(this);
      }
  }
  TControl::WndProc(M);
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
      // A nonzero result tells Windows that the background is done.
      M.Result = 1;
      return;
    }
    case WM_WINDOWPOSCHANGED: {
      // The old size is saved before UpdateBounds overwrites the fields, so a mere move asks for
      // no new alignment.
      Integer ow = FWidth, oh = FHeight;
      UpdateBounds();
      DefaultHandler(M);
      if ((ow != FWidth || oh != FHeight) && !ComponentState().Contains(csLoading)) RequestAlign();
      return;
    }
    case WM_SIZE:
      // The fields come first, because Realign and Resize work with the new size.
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
      // Result 1 means the key is used up, 0 that it goes on as an ordinary key. A menu shortcut
      // returns at once with 1.
      M.Result = 1;
      if (IsMenuKey((WORD)M.WParam)) return;
      // The mask is the dialog code by which a control claims the key. With VK_TAB, a control that
      // answers WM_GETDLGCODE with DLGC_WANTTAB keeps the key; otherwise the form gets
      // CM_DIALOGKEY and may use it to move the focus. Keys with mask 0, such as letters, skip the
      // form.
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
      // A control that wants characters keeps them, so typing text does not trigger the form's
      // accelerators. CN_SYSCHAR below has no such test.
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
      // The children are asked in turn until one sets a result, so a form's request travels down
      // the tree.
      Broadcast(M);
      return;
    case WM_GETDLGCODE:
      M.Result = 0;
      return;
    case WM_SETCURSOR: {
      // Applies only when the pointer is in the client area of this very window, not of a child
      // window.
      if (LOWORD(M.LParam) == HTCLIENT && (HWND)M.WParam == FHandle) {
        // The screen cursor wins over the others, then that of the enabled child under the mouse,
        // then this control's own.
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
      // The point (-1, -1) means the menu was asked for by keyboard, so there is no position at
      // which to look for a child.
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
      // A late leave message can arrive when the mouse is already over another window; the test
      // keeps it from clearing that window's control.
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
    // Dispatch reads FShowing here, so UpdateShowing must set it before sending this message.
    // Position, size, order and activation stay as they are.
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
      // The flag is taken before the inherited handling runs. A control that does not follow its
      // parent keeps its own value, so its children have nothing to learn and the message stops
      // there.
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

// Looks through the popup menus of this control and its ancestors, then through those among the
// form's components, so a menu attached to no control still gets its shortcuts.
bool TWinControl::IsMenuKey(WORD Key) {
  const TShortCut sc = ShortCutOfKey(Key);
  for (TControl* c = this; c; c = c->Parent())
    if (TPopupMenu* p = c->PopupMenu(); p && p->IsShortCut(sc)) return true;
  if (TCustomForm* f = GetParentForm(this))
    for (Integer i = 0; i < f->ComponentCount(); ++i)
      if (auto* p = dynamic_cast<TPopupMenu*>(f->Components(i)); p && p->IsShortCut(sc)) return true;
  return false;
}

// True means the key is used up and Dispatch skips the default handler. A form with KeyPreview
// goes first; the test against this keeps it from previewing its own keys without end. A key
// changed by a handler is written back to M, so the next stage sees the new one. If OnKeyDown
// turns VK_RETURN into 0, the window never receives it.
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

// Runs apart from DoKeyDown: a key swallowed on the way down still raises OnKeyUp unless it is
// swallowed here as well.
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

// Works on characters, not key codes: a handler that turns 'a' into 'A' makes M.WParam 65, and
// that is what the default handler gets.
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

// One hidden or disabled ancestor is enough to refuse the focus. Without a form only the control's
// own flags count.
bool TWinControl::CanFocus() {
  TCustomForm* f = GetParentForm(this);
  if (!f) return FVisible && FEnabled;
  for (TControl* c = this; c && c != (TControl*)f; c = c->FParent)
    if (!c->FVisible || !c->FEnabled) return false;
  return f->Visible() && f->Enabled();
}

bool TWinControl::Focused() { return FHandle && ::GetFocus() == FHandle; }

// Inside a form the request goes through FocusControl, so the form takes part in the change.
// Otherwise Handle() creates the window if need be, which takes an existing handle or a parent
// window.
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
  // The limit is taken after the removal: in a list of three, a Value of 5 becomes 2, the last
  // place, and -1 becomes 0.
  Value = std::clamp<Integer>(Value, 0, (Integer)v.size());
  v.insert(v.begin() + Value, this);
}

void TWinControl::SetTabStop(bool Value) {
  if (Value == FTabStop) return;
  FTabStop = Value;
  if (FHandle) {
    LONG st = GetWindowLong(FHandle, GWL_STYLE);
    // Keeps an existing window in step; a window created later gets the style from CreateParams.
    SetWindowLong(FHandle, GWL_STYLE, Value ? (st | WS_TABSTOP) : (st & ~WS_TABSTOP));
  }
  Perform(CM_TABSTOPCHANGED);
}

// Appends depth first, each control before its own children. A panel A holding B and C, followed
// by D, gives A, B, C, D.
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
  // For a control not in the list, the start is chosen so that the first step lands on an end:
  // forward from n - 1 to 0, backward from 0 to n - 1.
  long start = it == list.end() ? (GoForward ? (long)list.size() - 1 : 0) : (long)(it - list.begin());
  long n = (long)list.size();
  long i = start;
  for (long k = 0; k < n; ++k) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[(size_t)i];
    // Back at the start: no other control qualifies, and the result is null.
    if (c == CurControl) break;
    if ((!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // With tab stops checked, the search covers the whole tree below; without, it stays among the
  // direct children.
  TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
  if (c) c->SetFocus();
}
