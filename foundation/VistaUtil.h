// Windows functions that only newer versions have, bound by name at start:
// desktop composition state and its frame timing.
#pragma once
#include "win/Windows.h"

struct UNSIGNED_RATIO {
  uint32_t uiNumerator;
  uint32_t uiDenominator;
};

// Composition timing record of "DwmGetCompositionTimingInfo" (292 bytes);
// the fields after qpcVBlank are not read here.
#pragma pack(push, 1)
struct DWM_TIMING_INFO {
  uint32_t cbSize;
  UNSIGNED_RATIO rateRefresh;
  ULONGLONG qpcRefreshPeriod;
  UNSIGNED_RATIO rateCompose;
  ULONGLONG qpcVBlank;
  BYTE rest[256];
};
#pragma pack(pop)
static_assert(sizeof(DWM_TIMING_INFO) == 292);

typedef HRESULT(WINAPI* TDwmIsCompositionEnabled)(BOOL* Enabled);
typedef HRESULT(WINAPI* TDwmGetCompositionTimingInfo)(HWND Wnd, DWM_TIMING_INFO* Info);

// Nil when the library or the function is missing.
extern TDwmIsCompositionEnabled DwmIsCompositionEnabled;
extern TDwmGetCompositionTimingInfo DwmGetCompositionTimingInfo;

// "DwmIsCompositionEnabled" was found.
bool IsDwmAvailable();
// The entry exists, succeeds and reports composition on.
bool IsDwmCompositionEnabled();
// "DwmGetCompositionTimingInfo" with the caller's record (cbSize set by the
// caller); E_NOTIMPL when the entry is missing.
HRESULT GetDwmTimingInfo(HWND Wnd, DWM_TIMING_INFO& Info);
