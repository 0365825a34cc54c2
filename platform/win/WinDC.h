// Device contexts: a 32-bit pixel buffer (a window's surface or a bitmap)
// plus window/viewport origins, a visible region and a clip region.
#pragma once
#include "win/WinGdiObject.h"
#include "win/WinRegions.h"

// Raster operations.
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define PATCOPY 0x00F00021
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
#define CAPTUREBLT 0x40000000

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// GetDeviceCaps.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define VREFRESH 116
#define DESKTOPHORZRES 118
#define DESKTOPVERTRES 117

// GetDCEx flags.
#define DCX_WINDOW 0x00000001L
#define DCX_CACHE 0x00000002L
#define DCX_NORESETATTRS 0x00000004L
#define DCX_CLIPCHILDREN 0x00000008L
#define DCX_CLIPSIBLINGS 0x00000010L
#define DCX_PARENTCLIP 0x00000020L
#define DCX_EXCLUDERGN 0x00000040L
#define DCX_INTERSECTRGN 0x00000080L
#define DCX_LOCKWINDOWUPDATE 0x00000400L
// Clip by the window's own WS_CLIPCHILDREN style (which the layer always does).
#define DCX_USESTYLE 0x00010000L

#define SYSRGN 4
#define TRANSPARENT 1
#define OPAQUE 2

// ExtTextOutW options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// Pen styles: this layer's pens are one pixel wide, solid or null.
#define PS_SOLID 0
#define PS_NULL 5

// System colours.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30

extern "C" {
HDC GetDC(HWND hWnd);
HDC GetDCEx(HWND hWnd, HRGN Clip, DWORD Flags);
HDC GetWindowDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);
HWND WindowFromDC(HDC hDC);
HDC CreateCompatibleDC(HDC hDC);
BOOL DeleteDC(HDC hDC);
HBITMAP CreateCompatibleBitmap(HDC hDC, int Width, int Height);
HGDIOBJ SelectObject(HDC hDC, HGDIOBJ Obj);
HGDIOBJ GetCurrentObject(HDC hDC, UINT Type);
HGDIOBJ GetStockObject(int Index);
DWORD GetObjectType(HGDIOBJ Obj);
HBRUSH CreateSolidBrush(COLORREF Color);
HBRUSH GetSysColorBrush(int Index);
DWORD GetSysColor(int Index);
COLORREF SetDCBrushColor(HDC hDC, COLORREF Color);
BOOL SetWindowOrgEx(HDC hDC, int X, int Y, LPPOINT Old);
BOOL GetWindowOrgEx(HDC hDC, LPPOINT Point);
BOOL OffsetWindowOrgEx(HDC hDC, int X, int Y, LPPOINT Old);
BOOL SetViewportOrgEx(HDC hDC, int X, int Y, LPPOINT Old);
BOOL GetViewportOrgEx(HDC hDC, LPPOINT Point);
BOOL OffsetViewportOrgEx(HDC hDC, int X, int Y, LPPOINT Old);
BOOL GetDCOrgEx(HDC hDC, LPPOINT Point);
int SelectClipRgn(HDC hDC, HRGN Rgn);
int ExtSelectClipRgn(HDC hDC, HRGN Rgn, int Mode);
int IntersectClipRect(HDC hDC, int Left, int Top, int Right, int Bottom);
int ExcludeClipRect(HDC hDC, int Left, int Top, int Right, int Bottom);
int OffsetClipRgn(HDC hDC, int X, int Y);
int GetClipBox(HDC hDC, LPRECT Rect);
int GetClipRgn(HDC hDC, HRGN Rgn);
int GetRandomRgn(HDC hDC, HRGN Rgn, INT Which);
BOOL PtVisible(HDC hDC, int X, int Y);
BOOL RectVisible(HDC hDC, const RECT* Rect);
int SaveDC(HDC hDC);
BOOL RestoreDC(HDC hDC, int Saved);
BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY, DWORD Rop);
BOOL PatBlt(HDC hDC, int X, int Y, int Width, int Height, DWORD Rop);
int FillRect(HDC hDC, const RECT* Rect, HBRUSH Brush);
BOOL FillRgn(HDC hDC, HRGN Rgn, HBRUSH Brush);
COLORREF SetPixel(HDC hDC, int X, int Y, COLORREF Color);
// A one-logical-unit frame of Rect in the brush (nothing for an empty rect).
int FrameRect(HDC hDC, const RECT* Rect, HBRUSH Brush);
// With ETO_OPAQUE fills Rect in the background colour; the layer draws no
// glyphs, so only the opaque fill of an empty text has an effect.
BOOL ExtTextOutW(HDC hDC, int X, int Y, UINT Options, const RECT* Rect, LPCWSTR String, UINT Count, const INT* Dx);
// One-pixel pens; any width is drawn as one pixel.
HPEN CreatePen(int Style, int Width, COLORREF Color);
BOOL MoveToEx(HDC hDC, int X, int Y, LPPOINT Old);
// A line from the current position to (X, Y) without that end point, which
// becomes the current position.
BOOL LineTo(HDC hDC, int X, int Y);
COLORREF GetPixel(HDC hDC, int X, int Y);
int GetDeviceCaps(HDC hDC, int Index);
COLORREF SetTextColor(HDC hDC, COLORREF Color);
COLORREF GetTextColor(HDC hDC);
COLORREF SetBkColor(HDC hDC, COLORREF Color);
COLORREF GetBkColor(HDC hDC);
int SetBkMode(HDC hDC, int Mode);
int GetBkMode(HDC hDC);
BOOL GdiFlush();
}

#define CLR_INVALID 0xFFFFFFFF

namespace orbit {
struct BrushObject : GdiObject {
  BrushObject() : GdiObject(gkBrush) {}
  COLORREF color = 0;
  bool null = false;
  int sysIndex = -1;  // system colour brush
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(gkPen) {}
  COLORREF color = 0;
  bool null = false;
};

// A plain 32-bit memory bitmap (CreateCompatibleBitmap).
struct MemoryBitmap : BitmapObject {
  std::vector<uint32_t> bits;
  int w = 0, h = 0;
  uint32_t* Pixels() override { return bits.empty() ? nullptr : bits.data(); }
  int Width() const override { return w; }
  int Height() const override { return h; }
  int StrideBytes() const override { return w * 4; }
};

// Where a DC draws: the buffer, the device origin of the DC inside it, the
// clip (visible region and clip region combined) in buffer coordinates and
// the logical-to-device offset (viewport origin minus window origin).
// Valid until the window behind the DC is resized; use it on the DC's thread.
struct DCSurface {
  uint32_t* bits = nullptr;
  int width = 0, height = 0;
  int strideBytes = 0;
  POINT origin{};
  POINT logicalOffset{};
  Region clip;
};
bool GetDCSurface(HDC hDC, DCSurface* Out);
// COLORREF (0x00BBGGRR) to a pixel (0x00RRGGBB).
inline uint32_t ColorToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF PixelToColor(uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}
// A DC for painting (BeginPaint): visible region limited to Update.
HDC CreatePaintDC(HWND hWnd, const Region& Update);
}  // namespace orbit
