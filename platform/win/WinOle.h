// The system's picture loader: OleLoadPicture reads a JPEG stream (decoded
// with TurboJPEG) into an IPicture; any other data fails with
// CTL_E_INVALIDPICTURE. Sizes are HIMETRIC from the pixels at the screen's
// resolution.
#pragma once
#include "win/WinCOM.h"
#include "win/WinTypes.h"

typedef LONG OLE_XSIZE_HIMETRIC;
typedef LONG OLE_YSIZE_HIMETRIC;
typedef LONG OLE_XPOS_HIMETRIC;
typedef LONG OLE_YPOS_HIMETRIC;

#define CTL_E_INVALIDPICTURE ((HRESULT)0x800A01E1L)

extern const IID IID_IPicture;

struct IPicture : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Width(OLE_XSIZE_HIMETRIC* pWidth) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Height(OLE_YSIZE_HIMETRIC* pHeight) = 0;
  // Draws the source area (HIMETRIC; a negative cySrc from ySrc = the
  // height is the whole picture upright) into (x, y, cx, cy) of hdc.
  virtual HRESULT STDMETHODCALLTYPE Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                           OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc,
                                           OLE_YSIZE_HIMETRIC cySrc, const RECT* pRcWBounds) = 0;

 protected:
  ~IPicture() = default;
};

// Reads lSize bytes of the stream (0: to its end). The picture's pixels are
// held to the surface's limit of 2^31 - 1 bytes.
HRESULT OleLoadPicture(IStream* lpstream, LONG lSize, BOOL fRunmode, REFIID riid, void** lplpvObj);
