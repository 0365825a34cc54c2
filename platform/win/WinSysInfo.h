// Desktop composition records and the optional system entries the layer
// offers through its pseudo system modules ("dwmapi.dll", "user32.dll",
// "shcore.dll"). Code binds these by name with GetProcAddress; nothing here
// is called directly.
#pragma once
#include "win/WinTypes.h"

struct UNSIGNED_RATIO {
  uint32_t uiNumerator;
  uint32_t uiDenominator;
};

// Composition timing record of "DwmGetCompositionTimingInfo" (292 bytes,
// byte-packed). The layer fills the refresh fields; the frame statistics
// after cRefresh read as zero.
#pragma pack(push, 1)
struct DWM_TIMING_INFO {
  uint32_t cbSize;
  UNSIGNED_RATIO rateRefresh;
  ULONGLONG qpcRefreshPeriod;  // performance-counter ticks per refresh
  UNSIGNED_RATIO rateCompose;
  ULONGLONG qpcVBlank;         // performance-counter time of the next vertical blank
  ULONGLONG cRefresh;          // refreshes since the clock's origin
  BYTE rest[248];
};
#pragma pack(pop)
static_assert(sizeof(DWM_TIMING_INFO) == 292);

// Blur-behind record of "DwmEnableBlurBehindWindow".
#define DWM_BB_ENABLE 0x00000001
#define DWM_BB_BLURREGION 0x00000002
#define DWM_BB_TRANSITIONONMAXIMIZED 0x00000004
struct DWM_BLURBEHIND {
  DWORD dwFlags;
  BOOL fEnable;
  HRGN hRgnBlur;
  BOOL fTransitionOnMaximized;
};
// 16 bytes in a 32-bit build; the handle widens with the pointer size.
static_assert(offsetof(DWM_BLURBEHIND, hRgnBlur) == 8);
static_assert(offsetof(DWM_BLURBEHIND, fTransitionOnMaximized) == 8 + sizeof(void*));

#define DWM_E_COMPOSITIONDISABLED ((HRESULT)0x80263001L)

// Frame margins of "DwmExtendFrameIntoClientArea"; all -1: the whole window
// is a sheet of glass.
struct MARGINS {
  int cxLeftWidth;
  int cxRightWidth;
  int cyTopHeight;
  int cyBottomHeight;
};

// The system version the layer reports (the class library's
// Win32MajorVersion and Win32MinorVersion report it too): Windows NT, 10.0
// unless set otherwise (orbit::win::ReportedVersion).
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
typedef OSVERSIONINFO OSVERSIONINFOA;
// False with ERROR_INVALID_PARAMETER when dwOSVersionInfoSize is below the
// record's size.
extern "C" BOOL GetVersionEx(OSVERSIONINFO* Info);
inline BOOL GetVersionExA(OSVERSIONINFO* Info) { return GetVersionEx(Info); }

namespace orbit::win {
struct TReportedVersion {
  DWORD Major, Minor;
};
// Read once: the environment's ORBIT_WINDOWS_VERSION ("major.minor", for
// tests), else the machine store's value "Version" under kVersionKey, else
// 10.0. A setting that does not read as a version is reported on the error
// output and gives 10.0.
TReportedVersion ReportedVersion();
extern const char* const kVersionKey;
// "6.2" gives {6, 2}, "5" {5, 0}; false for anything else.
bool ParseVersion(const char* Text, TReportedVersion* Out);
}  // namespace orbit::win

// Entries the layer registers (signatures for binding by name):
//   dwmapi:  DwmIsCompositionEnabled, DwmGetCompositionTimingInfo,
//            DwmExtendFrameIntoClientArea (records the margins; a sheet of
//            glass shows its painted alpha while a compositor runs)
//   user32:  GetPhysicalCursorPos, SetPhysicalCursorPos, UpdateLayeredWindow,
//            UpdateLayeredWindowIndirect; the touch and gesture entries of
//            win/WinTouch.h
//   shcore:  GetDpiForMonitor
// Composition is on only when the display backend offers it; the frame
// timing follows the display's refresh rate (GetDeviceCaps VREFRESH).
