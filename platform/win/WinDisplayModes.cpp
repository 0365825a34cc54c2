#include "win/WinDisplayModes.h"

#include <cstring>

#include "win/WinDC.h"
#include "win/WinScreen.h"

BOOL EnumDisplaySettings(LPCSTR DeviceName, DWORD ModeNum, DEVMODE* DevMode) {
  (void)DeviceName;
  if (!DevMode || (ModeNum != ENUM_CURRENT_SETTINGS && ModeNum != ENUM_REGISTRY_SETTINGS)) return FALSE;
  const WORD size = DevMode->dmSize;
  if (size != 0 && size < sizeof(DEVMODE)) return FALSE;
  std::memset(DevMode, 0, sizeof(DEVMODE));
  DevMode->dmSize = size ? size : (WORD)sizeof(DEVMODE);
  std::strncpy(DevMode->dmDeviceName, "DISPLAY1", CCHDEVICENAME - 1);
  DevMode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  DevMode->dmBitsPerPel = (DWORD)GetDeviceCaps(nullptr, BITSPIXEL);
  DevMode->dmPelsWidth = (DWORD)GetSystemMetrics(SM_CXSCREEN);
  DevMode->dmPelsHeight = (DWORD)GetSystemMetrics(SM_CYSCREEN);
  DevMode->dmDisplayFrequency = (DWORD)GetDeviceCaps(nullptr, VREFRESH);
  return TRUE;
}
