// Monitors, DPI, system metrics and parameters, layered windows.
#pragma once
#include <vector>
#include "win/WinDIB.h"  // BLENDFUNCTION
#include "win/WinWindows.h"

#define MONITOR_DEFAULTTONULL 0
#define MONITOR_DEFAULTTOPRIMARY 1
#define MONITOR_DEFAULTTONEAREST 2
#define MONITORINFOF_PRIMARY 1
#define CCHDEVICENAME 32

// The caller fills in cbSize before the struct goes to GetMonitorInfo; the size is what tells this
// form from MONITORINFOEX.
struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
// Repeats the fields of MONITORINFO in the same order rather than deriving from it, so a pointer
// to it has to be cast for GetMonitorInfo. Keep the leading fields of the two alike, or the cast
// reads the wrong members.
struct MONITORINFOEX {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
  CHAR szDevice[CCHDEVICENAME];
};
// A callback that returns FALSE ends the enumeration early. The last argument is the Data given to
// EnumDisplayMonitors.
typedef BOOL(CALLBACK* MONITORENUMPROC)(HMONITOR, HDC, LPRECT, LPARAM);

// MDT_DEFAULT has the same value as MDT_EFFECTIVE_DPI, so a switch can hold only one of the two as
// a case.
enum MONITOR_DPI_TYPE { MDT_EFFECTIVE_DPI = 0, MDT_ANGULAR_DPI = 1, MDT_RAW_DPI = 2, MDT_DEFAULT = 0 };

// GetSystemMetrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_MOUSEPRESENT 19
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_MOUSEWHEELPRESENT 75
// The origin can be negative: with a 1920 wide monitor to the left of the primary one it is -1920.
// The right edge is therefore this origin plus SM_CXVIRTUALSCREEN, not the width alone.
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SM_TABLETPC 86
#define SM_DIGITIZER 94
#define SM_MAXIMUMTOUCHES 95
#define SM_REMOTESESSION 0x1000
#define SM_CONVERTIBLESLATEMODE 0x2003

// SystemParametersInfo.
#define SPI_GETWORKAREA 0x0030
#define SPI_GETANIMATION 0x0048
#define SPI_SETANIMATION 0x0049
#define SPI_GETNONCLIENTMETRICS 0x0029
#define SPI_GETWHEELSCROLLLINES 0x0068
#define SPI_GETWHEELSCROLLCHARS 0x006C
#define SPI_GETMENUANIMATION 0x1002
#define SPI_GETCURSORSHADOW 0x101A
#define SPI_SETCURSORSHADOW 0x101B  // pvParam: on when not nil
#define SPI_GETDROPSHADOW 0x1024
#define SPI_GETKEYBOARDCUES 0x100A
#define SPI_GETFONTSMOOTHING 0x004A
#define SPI_GETMOUSEHOVERTIME 0x0066
#define SPI_GETDRAGFULLWINDOWS 0x0026
#define SPI_GETCLIENTAREAANIMATION 0x1042
// These are bits for the last argument of SystemParametersInfo and may be combined.
#define SPIF_UPDATEINIFILE 0x01
#define SPIF_SENDCHANGE 0x02

struct ANIMATIONINFO {
  UINT cbSize;
  int iMinAnimate;
};

// Layered windows.
#define ULW_COLORKEY 0x00000001
// The ULW_ flags belong to UpdateLayeredWindow and the LWA_ flags to SetLayeredWindowAttributes.
// Colour key and alpha have equal values in both sets, so a mix-up compiles unnoticed.
#define ULW_ALPHA 0x00000002
#define ULW_OPAQUE 0x00000004
#define LWA_COLORKEY 0x00000001
#define LWA_ALPHA 0x00000002

// Carries the arguments of UpdateLayeredWindow in the same order, and adds prcDirty, the part of
// the window that changed.
struct UPDATELAYEREDWINDOWINFO {
  DWORD cbSize;
  HDC hdcDst;
  const POINT* pptDst;
  const SIZE* psize;
  HDC hdcSrc;
  const POINT* pptSrc;
  COLORREF crKey;
  const BLENDFUNCTION* pblend;
  DWORD dwFlags;
  const RECT* prcDirty;
};

extern "C" {
// Flags decides the result when no monitor contains the point: null, the primary monitor or the
// nearest one.
HMONITOR MonitorFromPoint(POINT Point, DWORD Flags);
HMONITOR MonitorFromRect(const RECT* Rect, DWORD Flags);
HMONITOR MonitorFromWindow(HWND hWnd, DWORD Flags);
BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info);
BOOL EnumDisplayMonitors(HDC hDC, const RECT* Clip, MONITORENUMPROC Proc, LPARAM Data);
HRESULT GetDpiForMonitor(HMONITOR Monitor, MONITOR_DPI_TYPE Type, UINT* DpiX, UINT* DpiY);
UINT GetDpiForWindow(HWND hWnd);
UINT GetDpiForSystem();
int GetSystemMetrics(int Index);
// The type behind Data depends on Action, for example a RECT for SPI_GETWORKAREA and an
// ANIMATIONINFO for SPI_GETANIMATION, so the compiler cannot check it.
BOOL SystemParametersInfo(UINT Action, UINT Param, void* Data, UINT WinIni);
BOOL UpdateLayeredWindow(HWND hWnd, HDC hdcDst, const POINT* pptDst, const SIZE* psize, HDC hdcSrc,
                         const POINT* pptSrc, COLORREF crKey, const BLENDFUNCTION* pblend, DWORD dwFlags);
BOOL UpdateLayeredWindowIndirect(HWND hWnd, const UPDATELAYEREDWINDOWINFO* Info);
BOOL SetLayeredWindowAttributes(HWND hWnd, COLORREF Key, BYTE Alpha, DWORD Flags);
BOOL GetLayeredWindowAttributes(HWND hWnd, COLORREF* Key, BYTE* Alpha, DWORD* Flags);
}

namespace orbit {
struct MonitorConfig {
  RECT bounds;
  RECT work;
  // 96 stands for a scale of 100 percent; 144 is 150 percent.
  UINT dpi = 96;
  int rawDpi = -1;   // the panel's own density (-1: as dpi; 0: unknown)
  int refresh = 60;  // Hz
};
// The pen and touch hardware the system metrics report (none by default).
struct DigitizerConfig {
  int digitizer = 0;   // SM_DIGITIZER: NID_* bits
  int maxTouches = 0;  // SM_MAXIMUMTOUCHES
  bool tabletPC = false;
  bool slateMode = false;  // SM_CONVERTIBLESLATEMODE reads 0 in slate mode
};
void SetDigitizer(const DigitizerConfig& Config);
DigitizerConfig GetDigitizer();
// Replaces the monitors of the virtual screen (the first is the primary).
void SetMonitors(const std::vector<MonitorConfig>& Monitors);
std::vector<MonitorConfig> GetMonitors();
UINT PrimaryDpi();
// The last frame UpdateLayeredWindow(Indirect) gave a layered window: its
// premultiplied pixels (rows top-down) and constant alpha; false when the
// window has none.
struct LayeredFrame {
  int width = 0, height = 0;
  // Premultiplied means the colour bytes are already scaled by alpha: white at alpha 128 is stored
  // with 128 in each colour byte, not 255.
  std::vector<uint32_t> pixels;
  BYTE alpha = 255;
};
bool GetLayeredFrame(HWND Wnd, LayeredFrame* Frame);
}  // namespace orbit
