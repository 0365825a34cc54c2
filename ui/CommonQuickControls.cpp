/*
 * Implements the base of the value selectors, the program-wide endless drag and the setters of a
 * few shared interface preferences. A drag runs from BeginEndlessDrag through repeated
 * UpdateEndlessDrag calls to EndEndlessDrag, with its state in globals, so only one can run at a
 * time. EndlessDragStart.X doubles as the running flag. Static objects register the selector state
 * hooks and read the High Visibility preference at start-up.
 */
#include "ui/CommonQuickControls.h"
#include "ui/QuickPopup.h"
#include <algorithm>

#include "foundation/AnimTimerClient.h"
#include "foundation/QuickRegistry.h"
#include "foundation/SaveToReg.h"
#include "foundation/VistaUtil.h"
#include "win/WinCursor.h"
#include "win/WinScreen.h"

// --- TCustomSelector --------------------------------------------------------

TCustomSelector::TCustomSelector(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
  DefaultValue = NoDefaultValue;
  HighVisibility = HV_OnDown;
}

void TCustomSelector::SetDefaultValue(Integer AValue) { DefaultValue = AValue; }

// The range is computed in double, so extreme limits cannot overflow. An empty or inverted range
// sets InvRange to 0, which makes Fraction return 0 instead of dividing by zero. Value is not
// clamped to the new limits here.
void TCustomSelector::SetMinMax(Integer Index, Integer AValue) {
  if (Index == 0)
    Min = AValue;
  else
    Max = AValue;
  const double range = (double)Max - (double)Min;
  InvRange = range <= 0 ? 0.0 : 1.0 / range;
}

void TCustomSelector::SetHighVisibility(THighVisibilityMode Mode) { HighVisibility = Mode; }

// Acts like a finished user gesture: OnRelease fires even when the value already was the default
// and OnChange had nothing to report.
void TCustomSelector::ResetToDefault() {
  if (DefaultValue == NoDefaultValue) return;
  SetValueEx(DefaultValue, true);
  if (OnRelease) OnRelease(this);
}

// --- relative drag ----------------------------------------------------------

TPoint EndlessDragStart{NoEndlessDrag, 0};
TPoint EndlessDragLast;
TPoint EndlessDragDelta;
TShiftState EndlessDragShift;
Integer EndlessDragScale = 1;
TRect EndlessDragWrap;
bool HighVisibilityEnabled = false;

namespace {
// The margin makes the pointer wrap before it reaches the screen's edge, where further movement
// would be lost.
const Integer kWrapInset = 32;

bool ByTouch() { return EndlessDragShift.Contains(ssTouch) || EndlessDragShift.Contains(ssPen); }

// A selector's stored state is its Value.
struct TSelectorStateUnit {
  TSelectorStateUnit() {
    TControlStateHooks h;
    // The dynamic_cast here is what makes the static casts in Read and Write valid, so a control
    // must pass IsKind first.
    h.IsKind = [](TControl* C) { return dynamic_cast<TCustomSelector*>(C) != nullptr; };
    h.Read = [](TControl* C) { return static_cast<TCustomSelector*>(C)->Value; };
    h.Write = [](TControl* C, Integer V) { static_cast<TCustomSelector*>(C)->SetValueEx(V, true); };
    SetControlStateHooks(cskSelector, h);
  }
} g_selectorState;
}  // namespace

// P is written only after a successful conversion. The conversion needs a window handle, so the
// loop climbs to the topmost control first.
bool ToPhysicalDragPoint(TControl* Control, TPoint& P) {
  if (!Vista::LogicalToPhysicalPoint || !Control) return true;
  while (Control->Parent()) Control = Control->Parent();
  auto* win = dynamic_cast<TWinControl*>(Control);
  if (!win) return true;
  HWND wnd = win->ParentWindow() ? win->ParentWindow() : win->Handle();
  POINT p{P.X, P.Y};
  if (!Vista::LogicalToPhysicalPoint(wnd, &p)) return false;
  P = TPoint{p.x, p.y};
  return true;
}

namespace {
bool ReadCursorPos(POINT& P) {
  return (Vista::GetPhysicalCursorPos ? Vista::GetPhysicalCursorPos(&P) : GetCursorPos(&P)) != FALSE;
}

// Intersects the monitor with the cursor's clip rectangle, since the pointer cannot leave either.
// A 1920 by 1080 monitor at the origin without a tighter clip gives 32, 32 to 1888, 1048.
bool ReadWrapRect(const TPoint& P, TRect& Wrap) {
  RECT clip{};
  const bool haveClip = GetClipCursor(&clip) != FALSE;
  HMONITOR monitor = MonitorFromPoint(POINT{P.X, P.Y}, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  RECT r;
  if (monitor && GetMonitorInfo(monitor, &info)) {
    r = info.rcMonitor;
    if (haveClip) {
      r.left = std::max(r.left, clip.left);
      r.top = std::max(r.top, clip.top);
      r.right = std::min(r.right, clip.right);
      r.bottom = std::min(r.bottom, clip.bottom);
    }
  } else if (haveClip) {
    r = clip;
  } else {
    return false;
  }
  Wrap = Rect(r.left + kWrapInset, r.top + kWrapInset, r.right - kWrapInset, r.bottom - kWrapInset);
  return true;
}

// Moves a coordinate that left Lo..Hi on one side in from the other.
Integer WrapInto(Integer V, Integer Lo, Integer Hi) {
  // Shifts by the whole span, which keeps the overshoot: within 32 to 1888, 1890 becomes 34 and 30
  // becomes 1886.
  if (V < Lo) return V + (Hi - Lo);
  if (V > Hi) return V - (Hi - Lo);
  return V;
}
}  // namespace

bool PutDragCursorPos(const TPoint& P) {
  return (Vista::SetPhysicalCursorPos ? Vista::SetPhysicalCursorPos(P.X, P.Y) : SetCursorPos(P.X, P.Y)) != FALSE;
}

bool BeginEndlessDrag(TControl* Control, TPoint ScreenPoint, TShiftState Shift) {
  if (EndlessDragStart.X != NoEndlessDrag) return false;
  TPoint p = ScreenPoint;
  // Also returns true when setup fails, so true does not prove that a drag is running;
  // EndlessDragStart.X does. Failing here needs no undo, as the pointer is not hidden yet.
  if (!ToPhysicalDragPoint(Control, p)) return true;
  ShowCursor(FALSE);
  EndlessDragStart = EndlessDragLast = p;
  EndlessDragShift = Shift;
  EndlessDragScale = ByTouch() ? 3 : 1;
  if (!ReadWrapRect(p, EndlessDragWrap)) {
    // The pointer was hidden for this drag: give it back.
    EndlessDragStart.X = NoEndlessDrag;
    ShowCursor(TRUE);
  }
  return true;
}

void UpdateEndlessDrag() {
  POINT pos{};
  // EndlessDragLast stays unchanged on a failed read, so the next good one includes the movement
  // missed.
  if (!ReadCursorPos(pos)) {
    EndlessDragDelta = TPoint{0, 0};
    return;
  }
  // Last minus current: moving left from 100 to 90 gives +10, or +30 by touch. It is computed
  // before wrapping, so the jump never counts as movement.
  EndlessDragDelta = TPoint{(EndlessDragLast.X - pos.x) * EndlessDragScale, (EndlessDragLast.Y - pos.y) * EndlessDragScale};
  TPoint last{pos.x, pos.y};
  if (!ByTouch()) {
    const TRect& w = EndlessDragWrap;
    TPoint moved{WrapInto(last.X, w.Left, w.Right), WrapInto(last.Y, w.Top, w.Bottom)};
    if (moved.X != last.X || moved.Y != last.Y) {
      last = moved;
      PutDragCursorPos(last);
    }
  }
  // Stores the wrapped position as the new reference. After a wrap from 1890 to 34, a move to 36
  // gives -2.
  EndlessDragLast = last;
}

// ShowCursor keeps a counter, so this call must match the one hide in BeginEndlessDrag. The
// pointer is moved back before it is shown, and the flag makes a second call harmless.
bool EndEndlessDrag() {
  if (EndlessDragStart.X == NoEndlessDrag) return false;
  if (!ByTouch()) PutDragCursorPos(EndlessDragStart);
  ShowCursor(TRUE);
  EndlessDragStart.X = NoEndlessDrag;
  return true;
}

// --- shared interface preferences ---------------------------------------------

void SetSmoothingFactor(Integer S) {
  AnimSmoothingPreference = S;
  AnimTimerSetInterval(AnimInterval);
}

void SetFancyAnimations(Integer L) {
  if (L == FancyAnimations) return;
  FancyAnimations = L;
  ApplyMenuAnimationLevel(L);
}

void SetMenuTransparency(bool B) {
  MenuTransparency = B;
  UpdateMenuAlphaMode();
}

void ReadHighVisibility() {
  TQuickRegIniFile ini(SharedGeneralKey, KEY_READ);
  // The current value serves as the default, so a missing entry changes nothing.
  HighVisibilityEnabled = ini.ReadInteger("", "High Visibility", HighVisibilityEnabled ? 1 : 0) != 0;
}

namespace {
struct CommonQuickControlsUnit {
  CommonQuickControlsUnit() {
    ReadHighVisibility();
    EndlessDragStart.X = NoEndlessDrag;
    RECT clip{};
    if (GetClipCursor(&clip))
      EndlessDragWrap = Rect(clip.left + kWrapInset, clip.top + kWrapInset, clip.right - kWrapInset,
                             clip.bottom - kWrapInset);
  }
  // Gives the pointer back if the program exits during a drag.
  ~CommonQuickControlsUnit() { EndEndlessDrag(); }
} g_commonQuickControlsUnit;
}  // namespace
