// The mouse cursor: position, shape, visibility and clipping.
#pragma once
#include <vector>
#include "win/WinTypes.h"

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};
typedef ICONINFO* PICONINFO;

struct CURSORINFO {
  DWORD cbSize;
  DWORD flags;
  HCURSOR hCursor;
  POINT ptScreenPos;
};
#define CURSOR_SHOWING 0x00000001
#define CURSOR_SUPPRESSED 0x00000002

// Standard cursor ids (LoadCursor with a nil instance).
#define IDC_ARROW ((LPCSTR)(uintptr_t)32512)
#define IDC_IBEAM ((LPCSTR)(uintptr_t)32513)
#define IDC_WAIT ((LPCSTR)(uintptr_t)32514)
#define IDC_CROSS ((LPCSTR)(uintptr_t)32515)
#define IDC_UPARROW ((LPCSTR)(uintptr_t)32516)
#define IDC_SIZE ((LPCSTR)(uintptr_t)32640)
#define IDC_ICON ((LPCSTR)(uintptr_t)32641)
#define IDC_SIZENWSE ((LPCSTR)(uintptr_t)32642)
#define IDC_SIZENESW ((LPCSTR)(uintptr_t)32643)
#define IDC_SIZEWE ((LPCSTR)(uintptr_t)32644)
#define IDC_SIZENS ((LPCSTR)(uintptr_t)32645)
#define IDC_SIZEALL ((LPCSTR)(uintptr_t)32646)
#define IDC_NO ((LPCSTR)(uintptr_t)32648)
#define IDC_HAND ((LPCSTR)(uintptr_t)32649)
#define IDC_APPSTARTING ((LPCSTR)(uintptr_t)32650)
#define IDC_HELP ((LPCSTR)(uintptr_t)32651)

extern "C" {
BOOL GetCursorPos(LPPOINT Point);
// Moves the cursor (within the clip rectangle); the window under it gets a mouse move.
BOOL SetCursorPos(int X, int Y);
BOOL GetPhysicalCursorPos(LPPOINT Point);
BOOL SetPhysicalCursorPos(int X, int Y);
int ShowCursor(BOOL Show);
BOOL ClipCursor(const RECT* Rect);
BOOL GetClipCursor(LPRECT Rect);
HCURSOR SetCursor(HCURSOR Cursor);
HCURSOR GetCursor();
BOOL GetCursorInfo(CURSORINFO* Info);
HCURSOR LoadCursor(HINSTANCE Instance, LPCSTR Name);
HICON CreateIconIndirect(PICONINFO Info);
BOOL DestroyCursor(HCURSOR Cursor);
BOOL DestroyIcon(HICON Icon);
BOOL GetIconInfo(HICON Icon, PICONINFO Info);
}

namespace orbit {
// Details of a cursor handle for the display (shape id for standard cursors,
// 0 for cursors made from pixels); false for an unknown handle.
bool CursorDetails(HCURSOR Cursor, int* StandardId, int* Width, int* Height, POINT* Hotspot);
// The 0xAARRGGBB pixels of a cursor made from a 32-bit bitmap (empty for
// the others); false for an unknown handle.
bool CursorPixels(HCURSOR Cursor, std::vector<uint32_t>* Pixels);
}
