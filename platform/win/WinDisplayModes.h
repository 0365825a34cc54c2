// Display modes: the current mode of the display, as the screen reports it.
#pragma once
#include "win/WinTypes.h"

#define CCHDEVICENAME 32
#define ENUM_CURRENT_SETTINGS ((DWORD)-1)
#define ENUM_REGISTRY_SETTINGS ((DWORD)-2)

#define DM_BITSPERPEL 0x00040000
#define DM_PELSWIDTH 0x00080000
#define DM_PELSHEIGHT 0x00100000
#define DM_DISPLAYFREQUENCY 0x00400000

// The part of the mode record this layer fills; dmSize is the caller's
// (0 or at least the size of this record).
struct DEVMODE {
  CHAR dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
};
typedef DEVMODE DEVMODEA;

// Device nil is the primary display. Only the current (and the stored,
// which is the same) mode exists: other mode numbers give FALSE.
BOOL EnumDisplaySettings(LPCSTR DeviceName, DWORD ModeNum, DEVMODE* DevMode);
inline BOOL EnumDisplaySettingsA(LPCSTR d, DWORD m, DEVMODE* dm) { return EnumDisplaySettings(d, m, dm); }
