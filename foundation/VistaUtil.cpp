/*
 * Looks up optional system functions by name at start-up and keeps them as pointers, so the
 * program still starts where one of them is absent. A file-level object does the binding in its
 * constructor and the clearing in its destructor. The wrappers below test the pointer they need
 * and turn a missing entry into false, E_NOTIMPL or an unchanged point.
 */
#include "foundation/VistaUtil.h"

namespace Vista {
TDwmEnableBlurBehindWindow DwmEnableBlurBehindWindow = nullptr;
TDwmGetCompositionTimingInfo DwmGetCompositionTimingInfo = nullptr;
TDwmIsCompositionEnabled DwmIsCompositionEnabled = nullptr;
TSetProcessDPIAware SetProcessDPIAware = nullptr;
TIsProcessDPIAware IsProcessDPIAware = nullptr;
TLogicalToPhysicalPoint LogicalToPhysicalPoint = nullptr;
TPhysicalToLogicalPoint PhysicalToLogicalPoint = nullptr;
TGetPhysicalCursorPos GetPhysicalCursorPos = nullptr;
TSetPhysicalCursorPos SetPhysicalCursorPos = nullptr;
TUpdateLayeredWindowIndirect UpdateLayeredWindowIndirect = nullptr;
TGetDpiForMonitor GetDpiForMonitor = nullptr;
}  // namespace Vista

namespace {

// Libraries the unit loads itself (user32 is always there).
HMODULE g_dwmapi = nullptr;
HMODULE g_shcore = nullptr;

// The pointers above are null by constant initialisation, so start-up code of another unit that
// runs before this object reads null and not an undefined value.
struct VistaUtilUnit {
  VistaUtilUnit() { InitVistaUtil(); }
  ~VistaUtilUnit() { DoneVistaUtil(); }
} g_vistaUtilUnit;

}  // namespace

void InitVistaUtil() {
  // Frees what an earlier call loaded, so calling this twice does not leak a library reference.
  DoneVistaUtil();
  g_dwmapi = LoadLibrary("dwmapi");
  BindProc(Vista::DwmEnableBlurBehindWindow, g_dwmapi, "DwmEnableBlurBehindWindow");
  BindProc(Vista::DwmGetCompositionTimingInfo, g_dwmapi, "DwmGetCompositionTimingInfo");
  BindProc(Vista::DwmIsCompositionEnabled, g_dwmapi, "DwmIsCompositionEnabled");
  // GetModuleHandle adds no reference, so this handle is not stored and must not be passed to
  // FreeLibrary.
  HMODULE user32 = GetModuleHandle("user32");
  BindProc(Vista::SetProcessDPIAware, user32, "SetProcessDPIAware");
  BindProc(Vista::IsProcessDPIAware, user32, "IsProcessDPIAware");
  BindProc(Vista::LogicalToPhysicalPoint, user32, "LogicalToPhysicalPoint");
  BindProc(Vista::PhysicalToLogicalPoint, user32, "PhysicalToLogicalPoint");
  BindProc(Vista::GetPhysicalCursorPos, user32, "GetPhysicalCursorPos");
  BindProc(Vista::SetPhysicalCursorPos, user32, "SetPhysicalCursorPos");
  BindProc(Vista::UpdateLayeredWindowIndirect, user32, "UpdateLayeredWindowIndirect");
  g_shcore = LoadLibrary("SHCore.dll");
  BindProc(Vista::GetDpiForMonitor, g_shcore, "GetDpiForMonitor");
}

void DoneVistaUtil() {
  // The entries are cleared before the libraries go, so none is left pointing into unloaded code.
  Vista::DwmEnableBlurBehindWindow = nullptr;
  Vista::DwmGetCompositionTimingInfo = nullptr;
  Vista::DwmIsCompositionEnabled = nullptr;
  Vista::SetProcessDPIAware = nullptr;
  Vista::IsProcessDPIAware = nullptr;
  Vista::LogicalToPhysicalPoint = nullptr;
  Vista::PhysicalToLogicalPoint = nullptr;
  Vista::GetPhysicalCursorPos = nullptr;
  Vista::SetPhysicalCursorPos = nullptr;
  Vista::UpdateLayeredWindowIndirect = nullptr;
  Vista::GetDpiForMonitor = nullptr;
  if (g_dwmapi) FreeLibrary(g_dwmapi);
  if (g_shcore) FreeLibrary(g_shcore);
  g_dwmapi = nullptr;
  g_shcore = nullptr;
}

bool IsDwmAvailable() { return Vista::DwmIsCompositionEnabled != nullptr; }

bool IsDwmCompositionEnabled() {
  BOOL on = FALSE;
  return Vista::DwmIsCompositionEnabled && SUCCEEDED(Vista::DwmIsCompositionEnabled(&on)) && on;
}

bool SetBlurBehind(HWND Wnd, bool Enable, bool TransitionOnMaximized, HRGN Region) {
  if (!Vista::DwmEnableBlurBehindWindow || !IsDwmCompositionEnabled()) return false;
  DWM_BLURBEHIND bb{};
  bb.dwFlags = DWM_BB_ENABLE | DWM_BB_TRANSITIONONMAXIMIZED;
  bb.fEnable = Enable ? -1 : 0;
  bb.fTransitionOnMaximized = TransitionOnMaximized ? -1 : 0;
  // The value 1 is a marker and not a real region, so it must not reach hRgnBlur. The compositor
  // reads that field only when DWM_BB_BLURREGION is set.
  if (Region != nullptr && Region != reinterpret_cast<HRGN>(1)) {
    bb.dwFlags |= DWM_BB_BLURREGION;
    bb.hRgnBlur = Region;
  }
  return SUCCEEDED(Vista::DwmEnableBlurBehindWindow(Wnd, &bb));
}

bool EnableBlurBehind(HWND Wnd, bool Enable) { return SetBlurBehind(Wnd, Enable, false, reinterpret_cast<HRGN>(1)); }

HRESULT GetDwmTimingInfo(HWND Wnd, DWM_TIMING_INFO& Info) {
  if (!Vista::DwmGetCompositionTimingInfo) return E_NOTIMPL;
  return Vista::DwmGetCompositionTimingInfo(Wnd, &Info);
}

void LogicalToPhysicalPt(HWND Wnd, TPoint& Point) {
  if (!Vista::LogicalToPhysicalPoint) return;
  POINT p{Point.X, Point.Y};
  // The result is copied back only on success, so a failed conversion leaves Point as it was.
  if (Vista::LogicalToPhysicalPoint(Wnd, &p)) {
    Point.X = p.x;
    Point.Y = p.y;
  }
}
