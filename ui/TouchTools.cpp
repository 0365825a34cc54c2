/*
 * Binds the system's touch functions, detects the touch hardware and turns raw touch messages into
 * contact records that belong to controls. HandleTouch converts a message's contacts to client
 * coordinates and files them in the engine's list, placing a new contact next to others of its
 * control. DispatchTouchPoints then calls the controls whose records changed, and during such a
 * call FirstIndex and Count describe that control's records. Free notifications tie the list to
 * the controls' lifetimes, as a handler may free controls during the walk. Setup and teardown run
 * from a static object.
 */
#include "ui/TouchTools.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/VistaUtil.h"
#include "ui/QuickDispMetrics.h"

namespace TouchApi {
TGetTouchInputInfo GetTouchInputInfo = nullptr;
TCloseTouchInputHandle CloseTouchInputHandle = nullptr;
TRegisterTouchWindow RegisterTouchWindow = nullptr;
TUnregisterTouchWindow UnregisterTouchWindow = nullptr;
TIsTouchWindow IsTouchWindow = nullptr;
}  // namespace TouchApi

bool HasTouch = false, HasPen = false, IsTabletPC = false, IsSlate = false;
Integer TouchMode = 0;
Integer InputDeviceType = 0;
Integer DetectedInputDeviceType = 0;
TTouchEngine* TouchEngine = nullptr;
void (*CreateProgramCursorsHook)() = nullptr;
void (*ApplyDefaultMenuStyleHook)() = nullptr;

namespace {
struct TouchToolsUnit {
  TouchToolsUnit() { InitTouchSupport(); }
  ~TouchToolsUnit() { DoneTouchSupport(); }
} g_touchToolsUnit;

// Physical to logical pixels of a window, where the system converts.
void PhysicalToLogical(HWND Wnd, POINT& P) {
  if (Vista::PhysicalToLogicalPoint) Vista::PhysicalToLogicalPoint(Wnd, &P);
}

const DWORD kSystemFlags = 0x3FFFFFFF;  // bits 0..29 of an input's flags
}  // namespace

// ---- the unit -----------------------------------------------------------------

BOOL SafeGetTouchInputInfo(HTOUCHINPUT Input, UINT Count, PTOUCHINPUT Inputs, int Size) {
  return TouchApi::GetTouchInputInfo ? TouchApi::GetTouchInputInfo(Input, Count, Inputs, Size) : 0;
}

BOOL SafeCloseTouchInputHandle(HTOUCHINPUT Input) {
  return TouchApi::CloseTouchInputHandle ? TouchApi::CloseTouchInputHandle(Input) : 0;
}

BOOL SafeRegisterTouchWindow(HWND Wnd, ULONG Flags) {
  return TouchApi::RegisterTouchWindow ? TouchApi::RegisterTouchWindow(Wnd, Flags) : 0;
}

BOOL SafeUnregisterTouchWindow(HWND Wnd) {
  return TouchApi::UnregisterTouchWindow ? TouchApi::UnregisterTouchWindow(Wnd) : 0;
}

void InitTouchSupport() {
  DoneTouchSupport();
  HMODULE user32 = GetModuleHandle("user32");
  BindProc(TouchApi::GetTouchInputInfo, user32, "GetTouchInputInfo");
  BindProc(TouchApi::CloseTouchInputHandle, user32, "CloseTouchInputHandle");
  BindProc(TouchApi::RegisterTouchWindow, user32, "RegisterTouchWindow");
  BindProc(TouchApi::UnregisterTouchWindow, user32, "UnregisterTouchWindow");
  BindProc(TouchApi::IsTouchWindow, user32, "IsTouchWindow");
  // Touch needs the whole set: with one of these missing, registration is disabled, so
  // TouchAvailable returns false and no window asks for messages that could not be read or closed.
  if (!TouchApi::GetTouchInputInfo || !TouchApi::CloseTouchInputHandle || !TouchApi::UnregisterTouchWindow ||
      !TouchApi::IsTouchWindow)
    TouchApi::RegisterTouchWindow = nullptr;
  DetectTouchHardware();
  // Integrated touch in slate mode gives 2; otherwise a pen or a tablet PC gives 1. Touch alone
  // outside slate mode gives 0, and TouchAvailable then refuses.
  TouchMode = (HasTouch && IsSlate) ? 2 : (HasPen || IsTabletPC) ? 1 : 0;
  DetectedInputDeviceType = 0;
  TouchEngine = new TTouchEngine(nullptr);
}

void DoneTouchSupport() {
  TTouchEngine* e = TouchEngine;
  TouchEngine = nullptr;
  delete e;
}

void DetectTouchHardware() {
  Integer d = GetSystemMetrics(SM_DIGITIZER);
  HasTouch = d != 0 && (d & NID_INTEGRATED_TOUCH) != 0;
  HasPen = d != 0 && (d & (NID_INTEGRATED_PEN | NID_EXTERNAL_PEN)) != 0;
  IsTabletPC = GetSystemMetrics(SM_TABLETPC) != 0;
  IsSlate = GetSystemMetrics(SM_CONVERTIBLESLATEMODE) == 0;
}

void SetInputDeviceType(Integer Type, Integer Flags) {
  if (Type != InputDeviceType) {
    InputDeviceType = Type;
    if (!(Flags & 1) && CreateProgramCursorsHook) CreateProgramCursorsHook();
  }
  if (ApplyDefaultMenuStyleHook) ApplyDefaultMenuStyleHook();
}

// ---- TTouchEngine -------------------------------------------------------------

TTouchEngine::TTouchEngine(TComponent* AOwner) : TComponent(AOwner), Points(sizeof(TTouchPoint), true) {}

TTouchEngine::~TTouchEngine() {
  Destroying();
  ClearPoints();
  SetWindowControl(nullptr);
}

bool TTouchEngine::TouchAvailable() { return TouchMode != 0 && TouchApi::RegisterTouchWindow != nullptr; }

// Index counts from the dispatched control's first record: with FirstIndex 2, index 1 is record 3.
// Outside a dispatch FirstIndex is 0, so the index applies to the whole list.
TTouchPoint* TTouchEngine::GetPoint(Integer Index) const { return Item(FirstIndex + Index); }

// Works only while tpDown is set, which ends with the contact's first dispatch. HandleTouch leaves
// the start fields of a new record at zero, so GetStartOffset measures from the press only after
// this has run.
void TTouchEngine::ResetStart(Integer Index) {
  TTouchPoint* p = GetPoint(Index);
  if (!(p->Flags & tpDown)) return;
  p->StartX = p->X;
  p->StartY = p->Y;
  p->StartTime = p->LastTime = p->Time;
}

// Gives the travel since the start without the display scaling: 30 pixels at a factor of 1.5 give
// 20. A missing or non-positive factor counts as 1, and on false the outputs are not written.
bool TTouchEngine::GetStartOffset(Integer Index, Single& DX, Single& DY) const {
  const TTouchPoint* p = GetPoint(Index);
  if (!(p->Flags & (tpMove | tpDown | tpUp))) return false;
  Single f = MainDispMetrics ? MainDispMetrics->TrueScaleFactor : 1;
  if (f <= 0) f = 1;
  DX = (p->X - p->StartX) / f;
  DY = (p->Y - p->StartY) / f;
  return true;
}

TControl* TTouchEngine::ControlAt(const TPoint& P) const {
  TControl* c = FindDragTarget(P, false);
  return c && c->ControlStyle.Contains(csTouch) ? c : nullptr;
}

Integer TTouchEngine::IndexOfControl(const TControl* Control) const {
  for (Integer i = 0; i < Points.Count; ++i)
    if (Item(i)->Control == Control) return i;
  return -1;
}

// The engine watches every control that has records and the window control.
void TTouchEngine::DropNotification(TControl* C) {
  if (C && C != WindowControl && IndexOfControl(C) < 0) RemoveFreeNotification(C);
}

void TTouchEngine::SetWindowControl(TWinControl* W) {
  if (W == WindowControl) return;
  TWinControl* old = WindowControl;
  // Replaced before the old control is dropped; otherwise DropNotification would still take it for
  // the window control and keep watching it.
  WindowControl = W;
  if (W) FreeNotification(W);
  DropNotification(old);
}

void TTouchEngine::ClearPoints() {
  std::vector<TControl*> watched;
  for (Integer i = 0; i < Points.Count; ++i) watched.push_back(Item(i)->Control);
  Points.SetCount(0);
  Count = 0;
  for (TControl* c : watched) DropNotification(c);
}

// Records of a freed control are nulled, not deleted, so a dispatch in progress keeps its
// positions; its clean-up pass removes them. Losing the window control empties the whole list.
void TTouchEngine::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  for (Integer i = 0; i < Points.Count; ++i)
    if (Item(i)->Control == AComponent) Item(i)->Control = nullptr;
  if (AComponent == WindowControl) {
    WindowControl = nullptr;
    ClearPoints();
  }
}

void TTouchEngine::EnableTouch(TControl* Control, Integer Flags) {
  if (!Control || !TouchAvailable()) return;
  if ((Flags & etTouch) && Control->Perform(CM_QUERYTOUCHPOPUP) == 0) Control->ControlStyle << csTouch;
  else Control->ControlStyle >> csTouch;
  auto* w = dynamic_cast<TWinControl*>(Control);
  TWinControl* W = w ? w : Control->Parent();
  if (!w && W) {
    if (Flags & etTouch) W->ControlStyle << csTouch;
    else W->ControlStyle >> csTouch;
  }
  if (W) {
    // The window's registration follows W's own csTouch: a windowless
    // control left without it keeps its parent registered.
    if (!W->ControlStyle.Contains(csTouch)) {
      if (W->HandleAllocated()) SafeUnregisterTouchWindow(W->Handle());
      if (W == WindowControl) {
        ClearPoints();
        SetWindowControl(nullptr);
      }
    } else if (W->HandleAllocated()) {
      SafeRegisterTouchWindow(W->Handle(), TWF_WANTPALM);
    }
  }
  TTabletOptions t = Control->Touch()->TabletOptions();
  t = (t - toTouchUIForceOn) + toPressAndHold;
  if (Flags & etNoPressAndHold) t = t - toPressAndHold;
  if (Flags & etTouchUIForceOn) t = t + toTouchUIForceOn;
  Control->Touch()->SetTabletOptions(t);
  if ((Flags & (etChildren | etTree)) && w) {
    // A child's EnableTouch may change the list: walk a copy, skipping the removed.
    std::vector<TControl*> children;
    for (Integer i = 0; i < w->ControlCount(); ++i) children.push_back(w->Controls(i));
    for (TControl* c : children)
      if (w->ContainsControl(c)) EnableTouch(c, Flags & ~etChildren);
  }
}

void TTouchEngine::DispatchTouchPoints() {
  // A DoTouch may free controls or the window control; their notifications
  // clear records (or the whole list). The list is read afresh after every
  // call, so the walk never runs past its end or reaches a freed control.
  Integer i = 0;
  while (i < Points.Count) {
    TControl* c = Item(i)->Control;
    Integer j = i;
    bool changed = false;
    // Collects the run of neighbouring records with one control. Records A, A, B can give two
    // calls: FirstIndex 0 with Count 2, then FirstIndex 2 with Count 1. One changed record is
    // enough for the control to be called with its whole run.
    while (j < Points.Count && Item(j)->Control == c) {
      if (!(Item(j)->Flags & tpUnchanged)) changed = true;
      ++j;
    }
    if (c && changed) {
      FirstIndex = i;
      Count = j - i;
      c->DoTouch();
      FirstIndex = 0;
      Count = 0;
    }
    i = j < Points.Count ? j : Points.Count;
  }
  for (Integer k = Points.Count - 1; k >= 0; --k) {
    if (k >= Points.Count) continue;
    TTouchPoint* p = Item(k);
    TControl* c = p->Control;
    if (!c) {
      Points.Delete(k);
    } else if ((p->Flags & tpUp) || (p->Flags & 0xF) == tpInRange) {
      Points.Delete(k);
      DropNotification(c);
    } else {
      p->Flags |= tpDispatched;
      // A press is reported once. Turned into a move, a contact held at the same spot then
      // compares as unchanged in HandleTouch.
      if (p->Flags & tpDown) p->Flags = (p->Flags & ~tpDown) | tpMove;
    }
  }
}

void TTouchEngine::HandleTouch(TWinControl* WinControl, TMessage& Message) {
  const UINT n = LOWORD(Message.WParam);
  auto h = reinterpret_cast<HTOUCHINPUT>(Message.LParam);
  try {
    if (WinControl != WindowControl) SetWindowControl(WinControl);
    std::vector<TOUCHINPUT> inputs(n);
    std::vector<Single> fracX(n), fracY(n);
    if (n > 0 && SafeGetTouchInputInfo(h, n, inputs.data(), (int)sizeof(TOUCHINPUT))) {
      HWND wnd = WinControl && WinControl->HandleAllocated() ? WinControl->Handle() : nullptr;
      for (UINT k = 0; k < n; ++k) {
        // Coordinates come in hundredths of a pixel: 12367 is 123.67, rounded to 124 with a
        // remainder of -0.33. The remainder is kept apart because the point conversions take whole
        // pixels, and is added to the client position later.
        double x = inputs[k].x * 0.01, y = inputs[k].y * 0.01;
        POINT px{(LONG)std::nearbyint(x), (LONG)std::nearbyint(y)};
        fracX[k] = (Single)(x - px.x);
        fracY[k] = (Single)(y - px.y);
        if (wnd) PhysicalToLogical(wnd, px);
        inputs[k].x = px.x;
        inputs[k].y = px.y;
      }
      for (UINT k = 0; k < n; ++k) {
        // A DoTouch freed or released the window control: the rest is not its.
        if (WindowControl != WinControl) break;
        const TOUCHINPUT& in = inputs[k];
        const TPoint screen{in.x, in.y};
        Integer idx = -1;
        // Looks the contact up by ID, and again after a dispatch, which may delete or move
        // records. A press and a release of one ID in the same message are thus dispatched
        // separately.
        for (int pass = 0; pass < 2; ++pass) {
          idx = -1;
          for (Integer r = 0; r < Points.Count; ++r)
            if (Item(r)->ID == in.dwID) { idx = r; break; }
          // Keep the undispatched state of this contact: dispatch it first.
          if (idx < 0 || (Item(idx)->Flags & tpDispatched) || pass == 1) break;
          DispatchTouchPoints();
        }
        if (WindowControl != WinControl) break;
        const bool down = (in.dwFlags & TOUCHEVENTF_DOWN) != 0;
        // The control is chosen at a press or while hovering; later moves and the release stay
        // with it, even outside its bounds.
        if (down || (in.dwFlags & 0xF) == TOUCHEVENTF_INRANGE) {
          TControl* t = ControlAt(screen);
          const bool newControl = down && t && IndexOfControl(t) < 0;
          if (t) FreeNotification(t);
          if (idx < 0) {
            Integer at = 0;
            // A new record goes behind the last one of the same control, or to the front if there
            // is none, so that DispatchTouchPoints finds them as one run.
            for (Integer r = Points.Count - 1; r >= 0; --r)
              if (Item(r)->Control == t) { at = r + 1; break; }
            auto* p = static_cast<TTouchPoint*>(Points.Insert(at));
            std::memset(p, 0, sizeof *p);
            for (Integer& u : p->UserData) u = -1;
            p->ContactWidth = p->ContactHeight = -1;
            p->ID = in.dwID;
            p->Flags = newControl ? tpFirstOfControl : 0;
            idx = at;
          }
          TControl* old = Item(idx)->Control;
          Item(idx)->Control = t;
          if (old != t) DropNotification(old);
        }
        if (idx < 0) continue;
        TTouchPoint* p = Item(idx);
        TPoint client = p->Control ? p->Control->ScreenToClient(screen) : screen;
        Single x = (Single)client.X + fracX[k], y = (Single)client.Y + fracY[k];
        Single cw = -1, ch = -1;
        if (in.dwMask & TOUCHINPUTMASKF_CONTACTAREA) {
          cw = (Single)(in.cxContact * 0.01);
          ch = (Single)(in.cyContact * 0.01);
        }
        p->Time = in.dwTime;
        const bool same = ((p->Flags ^ in.dwFlags) & 0x1F) == 0 && p->X == x && p->Y == y &&
                          p->ContactWidth == cw && p->ContactHeight == ch;
        // The new flags replace the old ones, so tpDispatched falls away and the contact counts as
        // pending again; tpFirstOfControl is carried over.
        p->Flags = (in.dwFlags & kSystemFlags) | (p->Flags & tpFirstOfControl) | (same ? tpUnchanged : 0);
        p->X = x;
        p->Y = y;
        p->ContactWidth = cw;
        p->ContactHeight = ch;
      }
    }
    DispatchTouchPoints();
  } catch (...) {
    // A control's failure ends the handling; the contacts stay as they are.
    FirstIndex = 0;
    Count = 0;
  }
  // Reached after an exception too, since a handled touch message must have its input handle
  // closed.
  SafeCloseTouchInputHandle(h);
}
