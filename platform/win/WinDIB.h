// Device-independent bitmaps, DIB sections and palettes of the Windows API
// subset.
#pragma once
#include "win/WinTypes.h"

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};

#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define AC_SRC_OVER 0
#define AC_SRC_ALPHA 1
#ifndef SRCCOPY
#define SRCCOPY 0x00CC0020
#endif
#define CF_BITMAP 2
#define CF_DIB 8
#define CF_PALETTE 9

// The header of a top-down, uncompressed DIB of Width x Height at BitCount.
inline BITMAPINFO TopDownBitmapInfo(LONG Width, LONG Height, WORD BitCount) {
  BITMAPINFO b{};
  b.bmiHeader.biSize = 40;
  b.bmiHeader.biWidth = Width;
  b.bmiHeader.biHeight = -Height;
  b.bmiHeader.biPlanes = 1;
  b.bmiHeader.biBitCount = BitCount;
  b.bmiHeader.biCompression = BI_RGB;
  return b;
}

// The sizes GetObject reports, as on 32-bit Windows: a DIB section fills an
// 84-byte DIBSECTION, a device-dependent bitmap a 24-byte BITMAP.
#define GETOBJECT_DIBSECTION_SIZE 84
#define GETOBJECT_BITMAP_SIZE 24

// DIB sections: pixel memory owned by the bitmap object, rows top-down when
// the header's height is negative. Bits receives the pixel address.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                         DWORD offset);
// GetObject for bitmaps and palettes: returns the bytes written (or needed
// when pv is null), 0 for an unknown handle.
// Colour table of an indexed bitmap object.
UINT SetBitmapColorTable(HBITMAP hbm, UINT iStart, UINT cEntries, const RGBQUAD* prgbq);
UINT GetBitmapColorTable(HBITMAP hbm, UINT iStart, UINT cEntries, RGBQUAD* prgbq);
int GetObjectBitmap(HGDIOBJ h, int c, LPVOID pv);
bool IsBitmapHandle(HGDIOBJ h);
bool IsPaletteHandle(HGDIOBJ h);
bool DeleteBitmapOrPalette(HGDIOBJ h);

// Palettes.
HPALETTE CreatePalette(const LOGPALETTE* plpal);
UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries);
UINT GetNearestPaletteIndex(HPALETTE hpal, COLORREF color);

// Drawing into device contexts (32-bit DC buffers, or a DC's indexed /
// 16- / 24-bit DIB section, where colours map to the nearest table entry).
// Stretching picks the nearest source pixel (COLORONCOLOR); only SRCCOPY.
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
HPALETTE SelectPalette(HDC hdc, HPALETTE hpal, BOOL bForceBkgd);
UINT RealizePalette(HDC hdc);
UINT SetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, const RGBQUAD* prgbq);
UINT GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq);
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                      UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse);
int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                  int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop);
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop);
BOOL AlphaBlend(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, BLENDFUNCTION ftn);
// GetObject for bitmaps (DIB sections and device bitmaps) and palettes.
int GetObject(HGDIOBJ h, int c, LPVOID pv);
