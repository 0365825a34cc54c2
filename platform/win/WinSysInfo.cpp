/*
 * Reports the system version and supplies the composition, cursor and layered-window calls that
 * programs look up by name. A global object registers each function under its module and entry
 * name during static initialisation. The composition functions draw on the display backend, the
 * performance counter and the shared window table. The version comes from the environment or the
 * registry, is parsed once, and then reaches callers through GetVersionEx.
 */
#include "win/WinSysInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/Display.h"
#include "win/WinClock.h"
#include "win/WinCursor.h"
#include "win/WinDC.h"
#include "win/WinLibrary.h"
#include "win/WinRegistry.h"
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
  // VREFRESH values of 0 and 1 mean the hardware's default rate, not a frequency, so 60 is
  // assumed. This also keeps the rate usable as a divisor.
  int hz = GetDeviceCaps(nullptr, VREFRESH);
  return hz > 1 ? (UINT)hz : 60;
}

HRESULT WINAPI LayerDwmGetCompositionTimingInfo(HWND, DWM_TIMING_INFO* Info) {
  if (!Info || Info->cbSize != sizeof(DWM_TIMING_INFO)) return E_INVALIDARG;
  LARGE_INTEGER freq, now;
  if (!QueryPerformanceFrequency(&freq) || !QueryPerformanceCounter(&now) || freq.QuadPart <= 0) return E_FAIL;
  UINT hz = DisplayRefreshRate();
  // Spares cbSize, which the caller filled in, and zeroes the rest so that fields not set below
  // read as 0.
  std::memset(reinterpret_cast<BYTE*>(Info) + sizeof(Info->cbSize), 0, sizeof(*Info) - sizeof(Info->cbSize));
  Info->rateRefresh = {hz, 1};
  Info->rateCompose = {hz, 1};
  // Ticks are counted from the counter's zero. At 10,000,000 ticks a second and 60 Hz the period
  // is 166,666; a counter of 1,000,000 gives cRefresh 6 and the next blank at 7 * 166,666 =
  // 1,166,662, which is past now.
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
    // The lock covers the lookup and the margin writes; it is released before the display is told.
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
  // Only the size field survives, so the build number reads as 0 and the service pack text as
  // empty.
  std::memset(reinterpret_cast<BYTE*>(Info) + sizeof(DWORD), 0, sizeof(OSVERSIONINFO) - sizeof(DWORD));
  const orbit::win::TReportedVersion v = orbit::win::ReportedVersion();
  Info->dwMajorVersion = v.Major;
  Info->dwMinorVersion = v.Minor;
  Info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  return TRUE;
}

const char* const orbit::win::kVersionKey = "Software\\Orbit\\Platform";

bool orbit::win::ParseVersion(const char* Text, TReportedVersion* Out) {
  if (!Text || !Out) return false;
  DWORD part[2] = {0, 0};
  int k = 0, digits = 0;
  // For "10.0" part[0] becomes 1, then 10; the dot moves k to 1 and restarts the digit count.
  // Three digits a part rule out overflow. A leading or second dot, a sign or a space fails.
  for (const char* c = Text; *c; ++c) {
    if (*c == '.' && k == 0 && digits > 0) {
      k = 1;
      digits = 0;
    } else if (*c >= '0' && *c <= '9' && digits < 3) {
      part[k] = part[k] * 10 + (DWORD)(*c - '0');
      ++digits;
    } else {
      return false;
    }
  }
  // Rejects empty text and a trailing dot, as in "6.". Out is written only past this check, so a
  // failure leaves it unchanged.
  if (digits == 0) return false;
  *Out = TReportedVersion{part[0], part[1]};
  return true;
}

namespace {
orbit::win::TReportedVersion ReadReportedVersion() {
  using orbit::win::ParseVersion;
  orbit::win::TReportedVersion v{10, 0};
  std::string text, from;
  // A variable that is set but empty counts as unset, and the registry is asked instead.
  if (const char* env = std::getenv("ORBIT_WINDOWS_VERSION"); env && *env) {
    text = env;
    from = "ORBIT_WINDOWS_VERSION";
  } else {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, orbit::win::kVersionKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
      char buf[32] = {};
      // Holding back one byte of the zeroed buffer keeps a terminator behind a value that fills
      // it.
      DWORD type = 0, size = sizeof buf - 1;
      if (RegQueryValueEx(key, "Version", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS &&
          type == REG_SZ) {
        text.assign(buf, strnlen(buf, sizeof buf));
        from = "the machine store's Version";
      }
      RegCloseKey(key);
    }
  }
  // An empty from means that no setting was found, which keeps the default without a message.
  if (!from.empty() && !ParseVersion(text.c_str(), &v)) {
    std::fprintf(stderr, "orbit: %s \"%s\" is not a version such as 5.1; reporting 10.0\n", from.c_str(),
                 text.c_str());
    v = {10, 0};
  }
  return v;
}
}  // namespace

orbit::win::TReportedVersion orbit::win::ReportedVersion() {
  // Initialised by the first call, while concurrent callers wait; later changes to the settings
  // are not seen.
  static const TReportedVersion v = ReadReportedVersion();
  return v;
}

namespace {
// The layer's implementations of the optional entries, findable by name.
struct RegisterOptionalEntries {
  // The casts to void* drop the signatures, so a caller must bind each name with the exact type of
  // the function registered here.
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
