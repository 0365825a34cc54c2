/*
 * Runs the windows of a program: forms, the screen's records of them and the application's message
 * loop. Messages are taken from the queue by ProcessMessage, offered to OnMessage and then to the
 * controls as key messages, and dispatched; a form's Dispatch turns them into closing, activation,
 * showing and focus moves. Forms enter themselves in Screen when constructed and leave it when
 * destroyed, and both sides keep plain pointers that must be cleared in time. ShowModal runs its
 * own loop on the same HandleMessage, with the thread's other windows disabled. Idle work, such as
 * hint tracking, happens only when the queue is empty.
 */
#include "vcl/Forms.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "win/WinFonts.h"
#include "win/WinLibrary.h"
#include "win/WinMessageBox.h"
#include "win/WinScreen.h"
#include "win/WinSysInfo.h"

TApplication* Application = new TApplication(nullptr);
TScreen* Screen = new TScreen(nullptr);
bool AppIdleMouseTracking = true;

namespace {
TRect ToTRect(const RECT& r) { return TRect{r.left, r.top, r.right, r.bottom}; }

// The system's message boxes are the application's.
int ApplicationMessageBox(const std::string& Text, const std::string& Caption, UINT Type) {
  return Application ? Application->MessageBox(Text, Caption, (Integer)Type) : 0;
}
// The constructor of this static object installs the route during start-up. Application is read at
// each call, and a null one answers 0.
struct RouteMessageBoxes {
  RouteMessageBoxes() { orbit::win::SetMessageBoxRoute(&ApplicationMessageBox); }
} g_routeMessageBoxes;
}  // namespace

// ---- TGlassFrame ----

namespace {
typedef HRESULT(WINAPI* TExtendFrameProc)(HWND, const MARGINS*);
typedef HRESULT(WINAPI* TCompositionProc)(BOOL*);

// GetModuleHandle finds the library only if it is already loaded and does not load it. A missing
// library or entry gives null, which callers must test before calling.
template <class T>
T DwmEntry(const char* Name) {
  HMODULE dwm = GetModuleHandle("dwmapi.dll");
  return dwm ? reinterpret_cast<T>(GetProcAddress(dwm, Name)) : nullptr;
}

bool CompositionEnabled() {
  auto proc = DwmEntry<TCompositionProc>("DwmIsCompositionEnabled");
  BOOL on = FALSE;
  return proc && proc(&on) == S_OK && on;
}
}  // namespace

void TGlassFrame::Change() {
  if (FForm) FForm->UpdateGlassFrame(this);
}

void TGlassFrame::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Change();
}

// Values below -1 are stored as -1, so setting -5 twice applies the frame once: the second call
// finds -1 already there.
#define GLASS_SETTER(Name, Field)            \
  void TGlassFrame::Set##Name(Integer Value) { \
    if (Value < -1) Value = -1;               \
    if (Value == Field) return;               \
    Field = Value;                            \
    Change();                                 \
  }
GLASS_SETTER(Left, FLeft)
GLASS_SETTER(Top, FTop)
GLASS_SETTER(Right, FRight)
GLASS_SETTER(Bottom, FBottom)
#undef GLASS_SETTER

void TGlassFrame::SetSheetOfGlass(bool Value) {
  if (Value == FSheetOfGlass) return;
  FSheetOfGlass = Value;
  Change();
}

// A margin of -1 counts as set, since any non-zero value does. Composition is asked about last,
// only when the settings call for it.
bool TGlassFrame::FrameExtended() const {
  return FEnabled && (FSheetOfGlass || FLeft || FTop || FRight || FBottom) && CompositionEnabled();
}

// ---- TCustomForm ----

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  FormState << fsCreating;
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  FColor = clBtnFace;
  FWidth = 320;
  FHeight = 240;
  auto* c = new TControlCanvas();
  c->Control = this;
  FCanvas = c;
  if (Screen) Screen->AddForm(this);
  FormState >> fsCreating;
}

// OnDestroy runs while the window, canvas and screen entry still exist, so its handler can use
// them. The window goes before the canvas because PaintWindow uses the canvas without a null test.
TCustomForm::~TCustomForm() {
  Destroying();
  if (OnDestroy) OnDestroy(this);
  if (Screen) Screen->RemoveForm(this);
  if (Application && Application->MainForm == this) Application->MainForm = nullptr;
  DestroyHandle();
  delete FCanvas;
  FCanvas = nullptr;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
}

// Only the window's place in the stacking order changes, so the window is kept; SetBorderStyle has
// to recreate it. Without a window, CreateParams picks the style up later.
void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (Value == FFormStyle) return;
  FFormStyle = Value;
  if (FHandle && !FParent)
    SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// While showing, the window itself is asked, since the user can minimize or maximize it without
// FWindowState being told.
TWindowState TCustomForm::WindowState() {
  if (FHandle && FShowing) {
    if (IsIconic(FHandle)) return wsMinimized;
    if (IsZoomed(FHandle)) return wsMaximized;
    return wsNormal;
  }
  return FWindowState;
}

// The value is stored even while hidden; ShowingChanged then picks the show command from it.
void TCustomForm::SetWindowState(TWindowState Value) {
  FWindowState = Value;
  if (FHandle && FShowing)
    ShowWindow(FHandle, Value == wsMaximized ? SW_SHOWMAXIMIZED : Value == wsMinimized ? SW_MINIMIZE : SW_RESTORE);
}

// Three cases: a child of another control, a child of a foreign window handle, or a top-level
// window. Border, system menu, topmost and owner settings apply only to the last.
void TCustomForm::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  P.WinClassName = "TOrbitForm";
  if (FParent) {
    P.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  } else if (FParentWindow) {
    P.Style = WS_CHILD | WS_CLIPCHILDREN;
    P.WndParent = FParentWindow;
  } else {
    P.Style = WS_CLIPCHILDREN;
    switch (FBorderStyle) {
      case bsNone: P.Style |= WS_POPUP; break;
      case bsSingle:
      case bsToolWindow: P.Style |= WS_CAPTION | WS_BORDER; break;
      case bsSizeable:
      case bsSizeToolWin: P.Style |= WS_CAPTION | WS_THICKFRAME; break;
      case bsDialog: P.Style |= WS_POPUP | WS_CAPTION | WS_DLGFRAME; break;
    }
    if (FBorderStyle != bsNone && BorderIcons.Contains(biSystemMenu)) P.Style |= WS_SYSMENU;
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) P.ExStyle |= WS_EX_TOOLWINDOW;
    if (FFormStyle == fsStayOnTop) P.ExStyle |= WS_EX_TOPMOST;
    // An owned window stays above its owner and is hidden when the owner is minimized. Secondary
    // forms are therefore owned by the main form's window, and by the application window if there
    // is none or it would be the form itself. A main form with MainFormOnTaskBar set gets no
    // owner.
    HWND owner = nullptr;
    if (Application) {
      if (Application->MainForm == this) owner = Application->MainFormOnTaskBar ? nullptr : Application->Handle();
      else {
        owner = Application->GetMainFormHandle();
        if (!owner || owner == FHandle) owner = Application->Handle();
      }
    }
    P.WndParent = owner;
  }
  if (FWindowState == wsMaximized && !FParent) P.Style |= WS_MAXIMIZE;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  if (FGlassFrame.Enabled()) UpdateGlassFrame(nullptr);
}

void TCustomForm::UpdateGlassFrame(TObject*) { ApplyGlassFrame(); }

void TCustomForm::ApplyGlassFrame() {
  if (!FHandle) return;
  auto proc = DwmEntry<TExtendFrameProc>("DwmExtendFrameIntoClientArea");
  if (!proc) return;
  // Zero margins are still sent when the frame is disabled, as that takes back an earlier
  // extension. MARGINS lists left, right, top, bottom, unlike the order of the properties.
  MARGINS m{0, 0, 0, 0};
  if (FGlassFrame.Enabled()) {
    if (FGlassFrame.SheetOfGlass()) m = MARGINS{-1, -1, -1, -1};
    else m = MARGINS{FGlassFrame.Left(), FGlassFrame.Right(), FGlassFrame.Top(), FGlassFrame.Bottom()};
  }
  proc(FHandle, &m);
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

// Runs its placement once: FPlaced is set even for positions that move nothing, so changing
// Position after the first show has no effect. A 320 by 240 form in a work area of 0,0,1920,1040
// lands at 800,400.
void TCustomForm::PlaceOnShow() {
  if (FPlaced || FParent || FParentWindow) return;
  FPlaced = true;
  TRect area;
  switch (Position) {
    case poScreenCenter: area = Screen->WorkAreaRect(); break;
    case poDesktopCenter: area = Screen->DesktopRect(); break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      // The main form is the fallback when the owner is not a form. A form is not centred on
      // itself; it then uses the work area, as it does with no reference form.
      TCustomForm* ref = Application ? Application->MainForm : nullptr;
      if (Position == poOwnerFormCenter)
        if (auto* o = dynamic_cast<TCustomForm*>(GetOwner())) ref = o;
      area = (ref && ref != this) ? ref->BoundsRect() : Screen->WorkAreaRect();
      break;
    }
    default: return;
  }
  SetBounds(area.Left + (area.Width() - FWidth) / 2, area.Top + (area.Height() - FHeight) / 2, FWidth, FHeight);
}

// Placement and OnShow come before the window appears, so changes made by the handler are there at
// first sight. An embedded form is shown without activation or a change of stacking order.
void TCustomForm::ShowingChanged() {
  if (FShowing) {
    PlaceOnShow();
    DoShow();
    if (FParent || FParentWindow) {
      SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      int cmd = FWindowState == wsMaximized ? SW_SHOWMAXIMIZED : FWindowState == wsMinimized ? SW_SHOWMINIMIZED
                                                                                              : SW_SHOWNORMAL;
      ShowWindow(FHandle, cmd);
    }
    FormState << fsVisible;
  } else {
    DoHide();
    FormState >> fsVisible;
    if (FHandle) ShowWindow(FHandle, SW_HIDE);
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}
void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

bool TCustomForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TCustomForm::Close() {
  // A modal form is not closed here. Setting the result wakes the check in ShowModal's loop, which
  // asks CloseQuery and OnClose itself; asking here too would run them twice.
  if (FormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the application whatever the action is, except caNone, which has
  // already returned.
  if (Application && Application->MainForm == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

// Posting lets the handler that is now running finish before the object goes. Without a window
// there is no queue to post to, so the form is freed at once and the caller must not touch it
// afterwards.
void TCustomForm::Release() {
  if (FHandle) PostMessage(FHandle, CM_RELEASE, 0, 0);
  else Free();
}

namespace {
struct DisabledWindows {
  HWND except;
  std::vector<HWND> list;
};
// Only windows that are visible and enabled are listed, so those disabled beforehand stay disabled
// when the modal state ends. This also makes nested modal forms restore just what they disabled
// themselves.
BOOL CALLBACK DisableOne(HWND h, LPARAM p) {
  auto* d = (DisabledWindows*)p;
  if (h != d->except && IsWindowVisible(h) && IsWindowEnabled(h)) {
    d->list.push_back(h);
    EnableWindow(h, FALSE);
  }
  return TRUE;
}
}  // namespace

Integer TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FormState.Contains(fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  // A control in the middle of a drag is told to cancel, because its window is about to be
  // disabled and would otherwise hold on to the mouse.
  if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  Application->ModalStarted();
  HWND previous = GetActiveWindow();
  FormState << fsModal;
  // Handle makes the form's window if needed, so it is known before the enumeration and can be
  // left enabled.
  DisabledWindows dis{Handle(), {}};
  // Ends the modal state, also when a handler throws: the other windows must
  // not stay disabled.
  auto finish = [&] {
    for (HWND h : dis.list)
      if (IsWindow(h)) EnableWindow(h, TRUE);
    FormState >> fsModal;
    Application->ModalFinished();
  };
  TCloseAction action = caHide;
  try {
    EnumThreadWindows(GetCurrentThreadId(), DisableOne, (LPARAM)&dis);
    // A result left from an earlier run would end the loop after its first message.
    FModalResult = mrNone;
    Show();
    SendMessage(Handle(), CM_ACTIVATE, 0, 0);
    do {
      Application->HandleMessage();
      // Termination ends the loop without asking CloseQuery or OnClose, so it cannot be refused.
      // Otherwise a refusal puts the result back to mrNone: a button that set mrOk must set it
      // again for the next attempt.
      if (Application->Terminated()) {
        FModalResult = mrCancel;
      } else if (FModalResult != mrNone) {
        action = caHide;
        if (!CloseQuery()) action = caNone;
        else DoClose(action);
        if (action == caNone) FModalResult = mrNone;
      }
    } while (FModalResult == mrNone);
    SendMessage(FHandle, CM_DEACTIVATE, 0, 0);
    Hide();
  } catch (...) {
    // A second exception from Hide is swallowed so that finish still runs and the caller receives
    // the first one.
    try {
      Hide();
    } catch (...) {
    }
    finish();
    throw;
  }
  TModalResult result = FModalResult;
  // The other windows must be enabled again before the earlier active one, which is likely among
  // them, can take activation.
  finish();
  if (previous && IsWindow(previous) && IsWindowVisible(previous)) SetActiveWindow(previous);
  // A form that asked to be freed goes once the caller's loop runs again.
  if (action == caFree) Release();
  return result;
}

// Null clears the choice and leaves the system focus alone. On an inactive form the control is
// only remembered, and SetActive focuses it later; the form itself or a control outside it raises
// the exception.
void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (Control == FActiveControl) return;
  if (Control && (!ContainsControl(Control) || Control == (TWinControl*)this))
    throw EInvalidOperation("Invalid active control");
  FActiveControl = Control;
  if (Control && FActive && Control->CanFocus() && Control->HandleAllocated()) ::SetFocus(Control->Handle());
}

// Unlike SetActiveControl, a control that cannot take focus is ignored without an exception, and a
// showing form need not be active.
void TCustomForm::FocusControl(TWinControl* Control) {
  if (!Control || !Control->CanFocus()) return;
  FActiveControl = Control;
  if (HandleAllocated() && FShowing) {
    ::SetFocus(Control->Handle());
  }
}

// The new control is recorded before CM_EXIT goes to the old one. The exit handler may move the
// focus again; the second test of FFocusedControl then keeps CM_ENTER from reaching a control that
// has already lost it.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (ComponentState().Contains(csDestroying)) return false;
  if (Control == FFocusedControl) return true;
  TWinControl* old = FFocusedControl;
  FFocusedControl = Control;
  if (Control != this) FActiveControl = Control;
  if (Screen) Screen->SetActiveControl(Control);
  if (old) old->Perform(CM_EXIT);
  if (Control && Control != this && FFocusedControl == Control) Control->Perform(CM_ENTER);
  return true;
}

// Only a removal hands the focus record to the parent; otherwise FFocusedControl stays as it is.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Control->ContainsControl(FActiveControl)) SetActiveControl(nullptr);
}

// The fields are cleared directly, so the departing control gets no CM_EXIT.
void TCustomForm::ControlRemoved(TWinControl* Control) {
  if (Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  if (Control->ContainsControl(FFocusedControl)) FFocusedControl = nullptr;
  // The screen must not keep a control that is leaving (it may be freed).
  if (Screen && Control->ContainsControl(Screen->ActiveControl())) Screen->SetActiveControl(nullptr);
}

// FActive is set and OnActivate runs before the focus moves, so the handler can still choose
// another active control. The form's own window takes the focus when no control can.
void TCustomForm::SetActive(bool Value) {
  FActive = Value;
  if (Value) {
    FormState << fsActivated;
    if (Screen) Screen->SetActiveForm(this);
    Activate();
    if (FActiveControl && FActiveControl->CanFocus()) ::SetFocus(FActiveControl->Handle());
    else if (FHandle) ::SetFocus(FHandle);
  } else {
    Deactivate();
  }
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

// The device context is lent for this one paint. Clearing the handle keeps the canvas from drawing
// later through a context it no longer has.
void TCustomForm::PaintWindow(HDC DC) {
  FCanvas->Lock();
  FCanvas->SetHandle(DC);
  Paint();
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

void TCustomForm::MouseWheelHandler(TMessage& M) {
  if (FFocusedControl && FFocusedControl != this) M.Result = FFocusedControl->Perform(CM_MOUSEWHEEL, M.WParam, M.LParam);
  else M.Result = Perform(CM_MOUSEWHEEL, M.WParam, M.LParam);
}

void TCustomForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_CLOSE:
      Close();
      return;
    case CM_RELEASE:
      Free();
      return;
    case WM_ACTIVATE:
      // An embedded form ignores this message, as activation belongs to the top-level window.
      if (!FParent) SetActive(LOWORD(M.WParam) != WA_INACTIVE);
      return;
    case CM_ACTIVATE:
    case CM_DEACTIVATE:
      return;
    case CM_SHOWINGCHANGED:
      ShowingChanged();
      return;
    // The system's defaults are filled in first and then overridden. A constraint of 0 means no
    // limit, so a MinWidth of 200 alone changes just one of the four values.
    case WM_GETMINMAXINFO: {
      DefaultHandler(M);
      auto* mm = (MINMAXINFO*)M.LParam;
      if (mm) {
        if (FConstraints.MinWidth()) mm->ptMinTrackSize.x = FConstraints.MinWidth();
        if (FConstraints.MinHeight()) mm->ptMinTrackSize.y = FConstraints.MinHeight();
        if (FConstraints.MaxWidth()) mm->ptMaxTrackSize.x = FConstraints.MaxWidth();
        if (FConstraints.MaxHeight()) mm->ptMaxTrackSize.y = FConstraints.MaxHeight();
      }
      return;
    }
    // Tab moves through the form, backwards with Shift, while Ctrl+Tab is left for the controls.
    // The arrow codes run left, up, right, down, so one range test covers them; right and down go
    // forward among the siblings of the active control. Other keys are broadcast until a control
    // takes them.
    case CM_DIALOGKEY: {
      bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
      if (M.WParam == VK_TAB && !ctrl) {
        SelectNext(FActiveControl, !shift, true);
        M.Result = 1;
        return;
      }
      if (M.WParam >= VK_LEFT && M.WParam <= VK_DOWN && FActiveControl && FActiveControl->Parent()) {
        FActiveControl->Parent()->SelectNext(FActiveControl, M.WParam == VK_RIGHT || M.WParam == VK_DOWN, false);
        M.Result = 1;
        return;
      }
      Broadcast(M);
      return;
    }
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command for itself, so they are masked off:
      // 0xF022 still counts as SC_MINIMIZE.
      if ((M.WParam & 0xFFF0) == SC_MINIMIZE && Application && Application->MainForm == this) {
        DefaultHandler(M);
        return;
      }
      break;
  }
  TWinControl::Dispatch(M);
}

// ---- TFrame ----

TFrame::TFrame(TComponent* AOwner) : TWinControl(AOwner) {
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 320;
  FHeight = 240;
}

// ---- TMonitor, TScreen ----

TRect TMonitor::BoundsRect() const {
  MONITORINFO mi{};
  // GetMonitorInfo needs the size filled in beforehand. If the call fails, the zeroed structure
  // gives an empty rectangle.
  mi.cbSize = sizeof mi;
  GetMonitorInfo(Handle, &mi);
  return ToTRect(mi.rcMonitor);
}

TRect TMonitor::WorkareaRect() const {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfo(Handle, &mi);
  return ToTRect(mi.rcWork);
}

bool TMonitor::Primary() const {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfo(Handle, &mi);
  return (mi.dwFlags & MONITORINFOF_PRIMARY) != 0;
}

Integer TMonitor::PixelsPerInch() const {
  // The usual 96 stands if the call writes nothing.
  UINT x = 96, y = 96;
  GetDpiForMonitor(Handle, MDT_EFFECTIVE_DPI, &x, &y);
  return (Integer)x;
}

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

// For crDefault the window under the pointer is asked to set its own cursor, so the change shows
// without waiting for the mouse to move. Any other value is set at once.
void TScreen::SetCursor(TCursor Value) {
  FCursor = Value;
  if (Value == crDefault) {
    POINT p;
    GetCursorPos(&p);
    HWND h = WindowFromPoint(p);
    if (h) SendMessage(h, WM_SETCURSOR, (WPARAM)h, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  } else {
    ::SetCursor(Cursors(Value));
  }
}

// Registered cursors come first, so SetCursors can also replace a standard index. A null result
// for crNone hides the pointer, and an unknown index gives the arrow.
HCURSOR TScreen::Cursors(Integer Index) {
  auto it = FCursors.find(Index);
  if (it != FCursors.end()) return it->second;
  LPCSTR id = nullptr;
  switch (Index) {
    case crDefault: case crArrow: id = IDC_ARROW; break;
    case crNone: return nullptr;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS: case crVSplit: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE: case crHSplit: id = IDC_SIZEWE; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass: case crSQLWait: id = IDC_WAIT; break;
    case crNo: case crNoDrop: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    default: id = IDC_ARROW;
  }
  return LoadCursor(nullptr, id);
}

// The table owns its cursors and destroys one when it is replaced or removed. Passing the same
// handle again keeps it, and null removes the entry.
void TScreen::SetCursors(Integer Index, HCURSOR Handle) {
  auto it = FCursors.find(Index);
  if (it != FCursors.end() && it->second != Handle) DestroyCursor(it->second);
  if (Handle) FCursors[Index] = Handle;
  else FCursors.erase(Index);
}

void TScreen::AddForm(TCustomForm* F) { FForms.push_back(F); }

// The form leaves the list before the change events fire, so their handlers no longer find it
// among Forms.
void TScreen::RemoveForm(TCustomForm* F) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), F), FForms.end());
  if (FActiveForm == F) SetActiveForm(nullptr);
  if (FActiveControl && F->ContainsControl(FActiveControl)) SetActiveControl(nullptr);
}

void TScreen::SetActiveForm(TCustomForm* F) {
  if (F == FActiveForm) return;
  FActiveForm = F;
  if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* C) {
  if (C == FActiveControl) return;
  FActiveControl = C;
  if (OnActiveControlChange) OnActiveControlChange(this);
}

// A monitor's handle is its index plus one, which keeps null free for no monitor. Existing objects
// are reused, so a TMonitor pointer stays good until the number of monitors drops below its place.
void TScreen::UpdateMonitors() {
  std::vector<orbit::MonitorConfig> ms = orbit::GetMonitors();
  FMonitors.resize(ms.size());
  for (size_t i = 0; i < ms.size(); ++i) {
    if (!FMonitors[i]) FMonitors[i] = std::make_unique<TMonitor>();
    FMonitors[i]->Handle = (HMONITOR)(intptr_t)(i + 1);
    FMonitors[i]->MonitorNum = (Integer)i;
  }
}

Integer TScreen::MonitorCount() {
  UpdateMonitors();
  return (Integer)FMonitors.size();
}

TMonitor* TScreen::Monitors(Integer Index) {
  UpdateMonitors();
  if (Index < 0 || Index >= (Integer)FMonitors.size()) return nullptr;
  return FMonitors[(size_t)Index].get();
}

// Handle 2 becomes index 1; a null handle becomes -1, for which Monitors returns null.
TMonitor* TScreen::MonitorFromPoint(const TPoint& P) {
  HMONITOR m = ::MonitorFromPoint(POINT{P.X, P.Y}, MONITOR_DEFAULTTONEAREST);
  return Monitors((Integer)(intptr_t)m - 1);
}

TMonitor* TScreen::MonitorFromRect(const TRect& R) {
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  return Monitors((Integer)(intptr_t)::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST) - 1);
}

TMonitor* TScreen::MonitorFromWindow(HWND Wnd) {
  return Monitors((Integer)(intptr_t)::MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST) - 1);
}

TRect TScreen::WorkAreaRect() {
  RECT r{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  return ToTRect(r);
}

TRect TScreen::DesktopRect() {
  // The origin can be negative: with a 1920 wide monitor to the left of an equal primary one, x is
  // -1920 and the right edge -1920 + 3840 = 1920.
  Integer x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return TRect{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

Integer TScreen::Width() { return GetSystemMetrics(SM_CXSCREEN); }
Integer TScreen::Height() { return GetSystemMetrics(SM_CYSCREEN); }
Integer TScreen::PixelsPerInch() { return (Integer)GetDpiForSystem(); }

// The list is built on first use and then kept, so fonts installed later do not appear in it.
TStrings* TScreen::Fonts() {
  if (FFonts) return FFonts.get();
  FFonts = std::make_unique<TStringList>();
  FFonts->SetSorted(true);
  // The families of the installed fonts, as the system's Fonts key lists them.
  for (const std::string& n : orbit::fonts::InstalledFamilies()) FFonts->Add(n);
  return FFonts.get();
}

// ---- TApplication ----

namespace {
// A close request for the application window becomes one for the main form, with its queries; the
// application window itself stays.
LRESULT CALLBACK AppWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CLOSE) {
    if (Application && Application->MainForm) Application->MainForm->Close();
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}
}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
  if (FHandleOwned && FHandle) DestroyWindow(FHandle);
}

HWND TApplication::Handle() {
  // FHandleOwned is set even if creation fails, so a failure is not tried again on every call.
  // SetHandle resets it.
  if (!FHandle && !FHandleOwned) {
    WNDCLASS wc{};
    wc.lpfnWndProc = AppWndProc;
    wc.lpszClassName = "TApplication";
    RegisterClass(&wc);
    FHandle = CreateWindowEx(WS_EX_TOOLWINDOW, "TApplication", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                             nullptr);
    FHandleOwned = true;
  }
  return FHandle;
}

// A window made by Handle is destroyed when replaced, while an assigned one belongs to whoever
// supplied it.
void TApplication::SetHandle(HWND Value) {
  if (Value == FHandle) return;
  if (FHandleOwned && FHandle) DestroyWindow(FHandle);
  FHandle = Value;
  FHandleOwned = false;
}

HWND TApplication::GetMainFormHandle() {
  HWND h = (MainForm && MainForm->HandleAllocated()) ? MainForm->Handle() : nullptr;
  if (OnGetMainFormHandle) OnGetMainFormHandle(h);
  return h;
}

// The flag stops loops that test it, and the posted WM_QUIT wakes one that is waiting in
// WaitMessage.
void TApplication::Terminate() {
  FTerminated = true;
  PostQuitMessage(0);
}

String GetHint(TControl* Control) {
  for (; Control; Control = Control->Parent())
    if (!Control->Hint().empty()) return Control->Hint();
  return String();
}

void TApplication::SetHint(const String& Value) {
  if (Value == FHint) return;
  FHint = Value;
  if (OnHint) OnHint(this);
}

// The position is relative to Control, and a child found there takes its place. The hint is looked
// up only when the target changes, so a new text on the same control shows after the pointer
// leaves it or CancelHint is called.
void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  if (!AppIdleMouseTracking || !Control) return;
  auto* w = dynamic_cast<TWinControl*>(Control);
  TControl* target = Control;
  if (w) {
    TControl* inner = w->ControlAtPos(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}, true);
    if (inner) target = inner;
  }
  if (target != FHintControl) {
    FHintControl = target;
    SetHint(GetHint(target));
  }
}

// The key may be meant for a window that is no control, such as an inner part of one, so the
// search climbs to the nearest parent that is. A non-zero answer means the key was used: it is
// neither translated nor dispatched, and no character message follows.
bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  HWND h = Msg.hwnd;
  TWinControl* c = nullptr;
  while (h && !(c = TWinControl::FindControl(h))) h = GetParent(h);
  if (!c) return false;
  return c->Perform(CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

// True means a message was taken, WM_QUIT included; false means the queue was empty. OnMessage
// comes before the controls and can stop a message by setting its flag.
bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  bool handled = false;
  if (OnMessage) OnMessage(Msg, handled);
  if (!handled && !IsKeyMsg(Msg)) {
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
  }
  return true;
}

void TApplication::DoMouseIdle() {
  if (!AppIdleMouseTracking) return;
  POINT p;
  GetCursorPos(&p);
  TControl* c = FindDragTarget(TPoint{p.x, p.y}, true);
  if (c != FHintControl) {
    FHintControl = c;
    SetHint(GetHint(c));
  }
}

// Waiting keeps the loop from spinning. A handler that sets its flag to false is called again as
// soon as the queue is empty, which suits work done in slices.
void TApplication::Idle() {
  DoMouseIdle();
  bool done = true;
  if (OnIdle) OnIdle(this, done);
  if (done) WaitMessage();
}

void TApplication::HandleMessage() {
  MSG m;
  if (!ProcessMessage(m)) Idle();
}

// Empties the queue without idling, so it returns instead of waiting and OnIdle is not called.
void TApplication::ProcessMessages() {
  MSG m;
  while (ProcessMessage(m)) {
  }
}

void TApplication::Run() {
  while (!FTerminated) HandleMessage();
}

void TApplication::Minimize() {
  if (MainForm && MainForm->HandleAllocated()) ShowWindow(MainForm->Handle(), SW_MINIMIZE);
}

void TApplication::Restore() {
  if (MainForm && MainForm->HandleAllocated()) ShowWindow(MainForm->Handle(), SW_RESTORE);
}

std::function<Integer(const String&, const String&, Integer)> MessageBoxHook;

Integer TApplication::MessageBox(const String& Text, const String& Caption, Integer Flags) {
  if (MessageBoxHook) return MessageBoxHook(Text, Caption, Flags);
  std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
  // Rows follow the low four bits of Flags, columns the default button; short rows repeat their
  // last answer. Flags of 0x104 give row 4, column 1, which is IDNO. Kinds above 5 use the last
  // row.
  static const Integer first[6][3] = {{IDOK, IDOK, IDOK},        {IDOK, IDCANCEL, IDCANCEL},
                                      {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
                                      {IDYES, IDNO, IDNO},          {IDRETRY, IDCANCEL, IDCANCEL}};
  Integer kind = std::clamp<Integer>(Flags & 0xF, 0, 5);
  Integer def = (Flags >> 8) & 0xF;
  return first[kind][std::clamp<Integer>(def, 0, 2)];
}
