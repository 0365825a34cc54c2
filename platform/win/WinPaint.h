// Invalidation, painting and scrolling of windows.
#pragma once
#include "win/WinDC.h"
#include "win/WinWindows.h"

// BeginPaint zeroes the whole structure and then fills in hdc, fErase and rcPaint. Keep it
// unchanged until EndPaint, which releases the device context found in hdc.
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// RedrawWindow flags, combined with OR. If both RDW_INVALIDATE and RDW_VALIDATE are given,
// invalidation wins.
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// ScrollWindowEx flags. Without SW_INVALIDATE the uncovered area is only reported, so the caller
// has to repaint it.
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004
#define SW_SMOOTHSCROLL 0x0010

extern "C" {
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT Paint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* Paint);
BOOL InvalidateRect(HWND hWnd, const RECT* Rect, BOOL Erase);
BOOL InvalidateRgn(HWND hWnd, HRGN Rgn, BOOL Erase);
BOOL ValidateRect(HWND hWnd, const RECT* Rect);
BOOL ValidateRgn(HWND hWnd, HRGN Rgn);
// Rgn must be an existing region; its contents are replaced, and the window's update region stays
// pending.
int GetUpdateRgn(HWND hWnd, HRGN Rgn, BOOL Erase);
BOOL GetUpdateRect(HWND hWnd, LPRECT Rect, BOOL Erase);
BOOL UpdateWindow(HWND hWnd);
BOOL RedrawWindow(HWND hWnd, const RECT* Update, HRGN UpdateRgn, UINT Flags);
BOOL LockWindowUpdate(HWND hWnd);
int ScrollWindowEx(HWND hWnd, int Dx, int Dy, const RECT* Scroll, const RECT* Clip, HRGN Update,
                   LPRECT UpdateRect, UINT Flags);
BOOL ScrollWindow(HWND hWnd, int Dx, int Dy, const RECT* Scroll, const RECT* Clip);
int SetWindowRgn(HWND hWnd, HRGN Rgn, BOOL Redraw);
int GetWindowRgn(HWND hWnd, HRGN Rgn);
}
