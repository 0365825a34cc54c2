// Windows functions that only newer versions have, bound by name at start:
// desktop composition (blur behind, composition state, frame timing),
// physical-versus-logical coordinates and cursor positions, layered-window
// updates and monitor DPI. Each entry is nil when its library or function
// is missing; callers that use an entry directly test it for nil first.
#pragma once
#include "vcl/Types.h"
#include "win/Windows.h"

typedef HRESULT(WINAPI* TDwmIsCompositionEnabled)(BOOL* Enabled);
typedef HRESULT(WINAPI* TDwmGetCompositionTimingInfo)(HWND Wnd, DWM_TIMING_INFO* Info);
typedef HRESULT(WINAPI* TDwmEnableBlurBehindWindow)(HWND Wnd, const DWM_BLURBEHIND* BlurBehind);
typedef BOOL(WINAPI* TIsProcessDPIAware)();
typedef BOOL(WINAPI* TSetProcessDPIAware)();
typedef BOOL(WINAPI* TLogicalToPhysicalPoint)(HWND Wnd, LPPOINT Point);
typedef BOOL(WINAPI* TPhysicalToLogicalPoint)(HWND Wnd, LPPOINT Point);
typedef BOOL(WINAPI* TGetPhysicalCursorPos)(LPPOINT Point);
typedef BOOL(WINAPI* TSetPhysicalCursorPos)(int X, int Y);
typedef BOOL(WINAPI* TUpdateLayeredWindowIndirect)(HWND Wnd, const UPDATELAYEREDWINDOWINFO* Info);
typedef HRESULT(WINAPI* TGetDpiForMonitor)(HMONITOR Monitor, MONITOR_DPI_TYPE Type, UINT* DpiX, UINT* DpiY);

// The bound entries (in a namespace of their own: the layer declares some
// of these names as plain functions).
namespace Vista {
// "dwmapi"
extern TDwmEnableBlurBehindWindow DwmEnableBlurBehindWindow;
extern TDwmGetCompositionTimingInfo DwmGetCompositionTimingInfo;
extern TDwmIsCompositionEnabled DwmIsCompositionEnabled;
// "user32"
extern TSetProcessDPIAware SetProcessDPIAware;
extern TIsProcessDPIAware IsProcessDPIAware;
extern TLogicalToPhysicalPoint LogicalToPhysicalPoint;
extern TPhysicalToLogicalPoint PhysicalToLogicalPoint;
extern TGetPhysicalCursorPos GetPhysicalCursorPos;
extern TSetPhysicalCursorPos SetPhysicalCursorPos;
extern TUpdateLayeredWindowIndirect UpdateLayeredWindowIndirect;
// "SHCore.dll"
extern TGetDpiForMonitor GetDpiForMonitor;
}  // namespace Vista

// Entry := the function Name of Module; nil when either is missing.
template <class T>
void BindProc(T& Entry, HMODULE Module, const char* Name) {
  Entry = Module ? reinterpret_cast<T>(GetProcAddress(Module, Name)) : nullptr;
}

// Binds every entry (the unit's start-up does this once) and, for the
// finalisation, clears them and frees the libraries the unit loaded.
void InitVistaUtil();
void DoneVistaUtil();

// "DwmIsCompositionEnabled" was found.
bool IsDwmAvailable();
// The entry exists, succeeds and reports composition on.
bool IsDwmCompositionEnabled();
// Blur behind the window, only when "DwmEnableBlurBehindWindow" exists and
// composition is on. Region 0 or 1 means the whole window (no region);
// True when the compositor accepts it.
bool SetBlurBehind(HWND Wnd, bool Enable, bool TransitionOnMaximized, HRGN Region);
// SetBlurBehind without transition for the whole window.
bool EnableBlurBehind(HWND Wnd, bool Enable);
// "DwmGetCompositionTimingInfo" with the caller's record (cbSize set by the
// caller); E_NOTIMPL when the entry is missing.
HRESULT GetDwmTimingInfo(HWND Wnd, DWM_TIMING_INFO& Info);
// Converts with "LogicalToPhysicalPoint" when it exists; else unchanged.
void LogicalToPhysicalPt(HWND Wnd, TPoint& Point);
