// Touch input of the toolkit's controls. A windowed control registered as a
// touch window passes its WM_TOUCH to TouchEngine->HandleTouch; the engine
// keeps one record per contact, grouped by the touch-enabled control under
// it, and calls DoTouch once per changed control and batch. During DoTouch
// the control reads its contacts through Count and GetPoint.
//
// The unit also detects touch and pen hardware, binds the system's touch
// functions by name and keeps the chosen input device type.
#pragma once
#include "foundation/QuickLists.h"
#include "vcl/Components.h"
#include "vcl/Controls.h"
#include "vcl/SysTypes.h"
#include "win/Windows.h"

// One record per active contact.
struct TTouchPoint {
  TControl* Control;           // nil: dropped at the next dispatch
  Single StartX, StartY;       // client position where the contact went down
  DWORD StartTime, LastTime;
  DWORD ID;                    // the system's contact identifier
  DWORD Time;                  // of the latest input (milliseconds)
  DWORD Flags;                 // see below
  Single X, Y;                 // client position with sub-pixel fraction
  Single ContactWidth, ContactHeight;  // -1 when the system gave none
  Integer UserData[4];         // -1 when created; free for the control
};

// Flags: bits 0..28 are the system's touch event flags of the latest input
// (1 move, 2 down, 4 up, 8 in range, 0x10 primary, 0x40 pen, 0x80 palm ...).
const DWORD tpMove = 0x01;
const DWORD tpDown = 0x02;
const DWORD tpUp = 0x04;
const DWORD tpInRange = 0x08;
const DWORD tpFirstOfControl = 1u << 29;  // the control had no contact when this one went down
const DWORD tpDispatched = 1u << 30;      // dispatched at least once
const DWORD tpUnchanged = 1u << 31;       // the latest input changed nothing

// EnableTouch flags.
const Integer etTouch = 0x01;          // set csTouch (else clear it)
const Integer etNoPressAndHold = 0x02;
const Integer etTouchUIForceOn = 0x04;
const Integer etChildren = 0x10;       // the direct children too
const Integer etTree = 0x20;           // the whole tree below

// Sent before a control gets csTouch; a control that opens its own popup
// on touch answers 1 and stays without it.
const UINT CM_QUERYTOUCHPOPUP = WM_USER + 0x24D;

class TTouchEngine : public TComponent {
 public:
  explicit TTouchEngine(TComponent* AOwner);
  ~TTouchEngine() override;

  TWinControl* WindowControl = nullptr;  // whose touch message is being handled
  TBufList Points;                       // of TTouchPoint
  // The run of records of the control whose DoTouch runs.
  Integer FirstIndex = 0;
  Integer Count = 0;

  // Touch hardware was found and the system's touch functions are bound.
  static bool TouchAvailable();
  void EnableTouch(TControl* Control, Integer Flags);
  // The WM_TOUCH handler of the toolkit's windowed controls and forms:
  //   TouchEngine->HandleTouch(this, Message);
  //   if (TouchEngine->WindowControl == this) <the default handling>
  // A DoTouch may free WinControl (or release it): WindowControl is then no
  // longer it. The input handle is closed in every case.
  void HandleTouch(TWinControl* WinControl, TMessage& Message);

  // During DoTouch: record FirstIndex + Index, and operations on it.
  TTouchPoint* GetPoint(Integer Index) const;
  bool IsFirstOfControl(Integer Index) const { return (GetPoint(Index)->Flags & tpFirstOfControl) != 0; }
  bool IsDown(Integer Index) const { return (GetPoint(Index)->Flags & tpDown) != 0; }
  bool IsUp(Integer Index) const { return (GetPoint(Index)->Flags & tpUp) != 0; }
  // When the record is down: its start becomes its current position and time.
  void ResetStart(Integer Index);
  // Movement since the start in 96-PPI physical units; false unless the
  // record has a move, down or up.
  bool GetStartOffset(Integer Index, Single& DX, Single& DY) const;

  // The touch-enabled control under a screen point, or nil.
  TControl* ControlAt(const TPoint& P) const;
  // Index of the first record of Control, -1 when none.
  Integer IndexOfControl(const TControl* Control) const;
  // Calls DoTouch for every changed run, then drops finished records.
  void DispatchTouchPoints();

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TTouchPoint* Item(Integer I) const { return static_cast<TTouchPoint*>(Points.Items[I]); }
  void SetWindowControl(TWinControl* W);
  void ClearPoints();
  void DropNotification(TControl* C);
};

// The system's touch functions, bound by name from "user32" (nil when missing).
typedef BOOL(WINAPI* TGetTouchInputInfo)(HTOUCHINPUT Input, UINT Count, PTOUCHINPUT Inputs, int Size);
typedef BOOL(WINAPI* TCloseTouchInputHandle)(HTOUCHINPUT Input);
typedef BOOL(WINAPI* TRegisterTouchWindow)(HWND Wnd, ULONG Flags);
typedef BOOL(WINAPI* TUnregisterTouchWindow)(HWND Wnd);
typedef BOOL(WINAPI* TIsTouchWindow)(HWND Wnd, PULONG Flags);
namespace TouchApi {
extern TGetTouchInputInfo GetTouchInputInfo;
extern TCloseTouchInputHandle CloseTouchInputHandle;
extern TRegisterTouchWindow RegisterTouchWindow;
extern TUnregisterTouchWindow UnregisterTouchWindow;
extern TIsTouchWindow IsTouchWindow;
}  // namespace TouchApi
// Call-through wrappers: 0 when the function is not bound.
BOOL SafeGetTouchInputInfo(HTOUCHINPUT Input, UINT Count, PTOUCHINPUT Inputs, int Size);
BOOL SafeCloseTouchInputHandle(HTOUCHINPUT Input);
BOOL SafeRegisterTouchWindow(HWND Wnd, ULONG Flags);
BOOL SafeUnregisterTouchWindow(HWND Wnd);

extern bool HasTouch, HasPen, IsTabletPC, IsSlate;
// 0 none, 1 pen or tablet, 2 touch slate.
extern Integer TouchMode;
// The current input device on TouchMode's scale: 0 mouse, 2 touch.
extern Integer InputDeviceType;
extern Integer DetectedInputDeviceType;
// The one engine (nil before InitTouchSupport and after DoneTouchSupport).
extern TTouchEngine* TouchEngine;

// Binds the functions, detects the hardware and creates the engine; runs at
// start-up and again whenever called (the old engine is freed first).
void InitTouchSupport();
void DoneTouchSupport();
void DetectTouchHardware();
// Stores a changed type (flags bit 0: keep the cursors) and re-applies the
// default popup-menu style.
void SetInputDeviceType(Integer Type, Integer Flags);
// Set by the units that own them: rebuilding the program's cursors, and
// applying the default style to the global popup-menu style when one exists.
// Nil while neither exists; SetInputDeviceType then only stores the type.
extern void (*CreateProgramCursorsHook)();
extern void (*ApplyDefaultMenuStyleHook)();
