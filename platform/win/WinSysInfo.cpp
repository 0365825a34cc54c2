#include "win/WinSysInfo.h"

#include <cstring>

#include "display/Display.h"
#include "win/WinClock.h"
#include "win/WinCursor.h"
#include "win/WinDC.h"
#include "win/WinLibrary.h"
#include "win/WinScreen.h"
#include "win/WinState.h"

namespace {

HRESULT WINAPI LayerDwmIsCompositionEnabled(BOOL* Enabled) {
  if (!Enabled) return E_INVALIDARG;
  *Enabled = orbit::display::Current()->CompositionEnabled() ? TRUE : FALSE;
  return S_OK;
}

// The display's refresh rate; read without a device context, so that the
// timer thread may ask too.
UINT DisplayRefreshRate() {
  int hz = GetDeviceCaps(nullptr, VREFRESH);
  return hz > 1 ? (UINT)hz : 60;
}

HRESULT WINAPI LayerDwmGetCompositionTimingInfo(HWND, DWM_TIMING_INFO* Info) {
  if (!Info || Info->cbSize != sizeof(DWM_TIMING_INFO)) return E_INVALIDARG;
  LARGE_INTEGER freq, now;
  if (!QueryPerformanceFrequency(&freq) || !QueryPerformanceCounter(&now) || freq.QuadPart <= 0) return E_FAIL;
  UINT hz = DisplayRefreshRate();
  std::memset(reinterpret_cast<BYTE*>(Info) + sizeof(Info->cbSize), 0, sizeof(*Info) - sizeof(Info->cbSize));
  Info->rateRefresh = {hz, 1};
  Info->rateCompose = {hz, 1};
  ULONGLONG period = (ULONGLONG)freq.QuadPart / hz;
  Info->qpcRefreshPeriod = period;
  ULONGLONG t = (ULONGLONG)now.QuadPart;
  Info->cRefresh = t / period;
  Info->qpcVBlank = (t / period + 1) * period;
  return S_OK;
}

HRESULT WINAPI LayerDwmExtendFrameIntoClientArea(HWND Wnd, const MARGINS* Margins) {
  if (!Margins) return E_INVALIDARG;
  {
    std::lock_guard<std::mutex> g(orbit::win::S().m);
    orbit::win::Window* w = orbit::win::W_L(Wnd);
    if (!w) return E_INVALIDARG;
    w->glass = *Margins;
    w->glassSheet = Margins->cxLeftWidth == -1 && Margins->cxRightWidth == -1 && Margins->cyTopHeight == -1 &&
                    Margins->cyBottomHeight == -1;
  }
  orbit::win::DisplayChanged();
  return S_OK;
}

}  // namespace

extern "C" BOOL GetVersionEx(OSVERSIONINFO* Info) {
  if (!Info || Info->dwOSVersionInfoSize < sizeof(OSVERSIONINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memset(reinterpret_cast<BYTE*>(Info) + sizeof(DWORD), 0, sizeof(OSVERSIONINFO) - sizeof(DWORD));
  Info->dwMajorVersion = 10;
  Info->dwMinorVersion = 0;
  Info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  return TRUE;
}

namespace {
// The layer's implementations of the optional entries, findable by name.
struct RegisterOptionalEntries {
  RegisterOptionalEntries() {
    using orbit::win::RegisterSystemProc;
    RegisterSystemProc("dwmapi.dll", "DwmIsCompositionEnabled", reinterpret_cast<void*>(&LayerDwmIsCompositionEnabled));
    RegisterSystemProc("dwmapi.dll", "DwmGetCompositionTimingInfo",
                       reinterpret_cast<void*>(&LayerDwmGetCompositionTimingInfo));
    RegisterSystemProc("dwmapi.dll", "DwmExtendFrameIntoClientArea",
                       reinterpret_cast<void*>(&LayerDwmExtendFrameIntoClientArea));
    RegisterSystemProc("user32.dll", "GetPhysicalCursorPos", reinterpret_cast<void*>(&GetPhysicalCursorPos));
    RegisterSystemProc("user32.dll", "SetPhysicalCursorPos", reinterpret_cast<void*>(&SetPhysicalCursorPos));
    RegisterSystemProc("user32.dll", "UpdateLayeredWindow", reinterpret_cast<void*>(&UpdateLayeredWindow));
    RegisterSystemProc("user32.dll", "UpdateLayeredWindowIndirect",
                       reinterpret_cast<void*>(&UpdateLayeredWindowIndirect));
    RegisterSystemProc("shcore.dll", "GetDpiForMonitor", reinterpret_cast<void*>(&GetDpiForMonitor));
  }
} g_registerOptionalEntries;

}  // namespace
