#include "foundation/VistaUtil.h"

TDwmIsCompositionEnabled DwmIsCompositionEnabled = nullptr;
TDwmGetCompositionTimingInfo DwmGetCompositionTimingInfo = nullptr;

namespace {

HMODULE g_dwmapi = nullptr;

template <class T>
void Bind(T& Entry, const char* Name) {
  Entry = g_dwmapi ? reinterpret_cast<T>(GetProcAddress(g_dwmapi, Name)) : nullptr;
}

// Bound by the unit's initialisation; the finalisation clears the entries
// and frees the library.
struct VistaUtilInit {
  VistaUtilInit() {
    g_dwmapi = LoadLibrary("dwmapi");
    Bind(DwmIsCompositionEnabled, "DwmIsCompositionEnabled");
    Bind(DwmGetCompositionTimingInfo, "DwmGetCompositionTimingInfo");
  }
  ~VistaUtilInit() {
    DwmIsCompositionEnabled = nullptr;
    DwmGetCompositionTimingInfo = nullptr;
    if (g_dwmapi) FreeLibrary(g_dwmapi);
    g_dwmapi = nullptr;
  }
} g_vistaUtilInit;

}  // namespace

bool IsDwmAvailable() { return DwmIsCompositionEnabled != nullptr; }

bool IsDwmCompositionEnabled() {
  BOOL on = FALSE;
  return DwmIsCompositionEnabled && SUCCEEDED(DwmIsCompositionEnabled(&on)) && on;
}

HRESULT GetDwmTimingInfo(HWND Wnd, DWM_TIMING_INFO& Info) {
  if (!DwmGetCompositionTimingInfo) return E_NOTIMPL;
  return DwmGetCompositionTimingInfo(Wnd, &Info);
}
