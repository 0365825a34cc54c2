/*
 * Shows JPEG pictures through the OLE picture held by the base class, adding pixel sizes, file
 * loading and copying to a bitmap. A static object registers the class under both extensions at
 * start-up and removes it at exit.
 */
#include "graphics/jpeg.h"

#include "vcl/Classes.h"
#include "vcl/Graphics.h"
#include "win/WinDC.h"
#include "win/WinRegions.h"

Integer TTinyGifImage::GetHeight() {
  OLE_YSIZE_HIMETRIC h = 0;
  if (Picture()) Picture()->get_Height(&h);
  // OLE sizes come in hundredths of a millimetre, 2540 to the inch: 5080 at 96 dots per inch gives
  // 192 pixels. Without a picture the result is 0.
  return MulDiv(h, GetDeviceCaps(nullptr, LOGPIXELSY), 2540);
}

Integer TTinyGifImage::GetWidth() {
  OLE_XSIZE_HIMETRIC w = 0;
  if (Picture()) Picture()->get_Width(&w);
  return MulDiv(w, GetDeviceCaps(nullptr, LOGPIXELSX), 2540);
}

void TTinyGifImage::LoadFromFile(const String& FileName) {
  TFileStream s(FileName, fmOpenRead | fmShareDenyNone);
  TOleGraphic::LoadFromStream(&s);
}

void TTinyGifImage::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    const Integer w = GetWidth(), h = GetHeight();
    b->SetSize(w, h);
    // An empty picture leaves a bitmap of size 0 and draws nothing.
    if (w > 0 && h > 0) Draw(b->GetCanvas(), TRect{0, 0, w, h});
    return;
  }
  TOleGraphic::AssignTo(Dest);
}

namespace {
TGraphic* NewJpeg() { return new TTinyGifImage(); }

struct TJpegUnit {
  TJpegUnit() {
    TPicture::RegisterFileFormat("JPG", "JPEG Image", NewJpeg);
    TPicture::RegisterFileFormat("JPEG", "JPEG Image", NewJpeg);
    Registered = true;
  }
  ~TJpegUnit() {
    if (Registered) TPicture::UnregisterGraphicClass(NewJpeg);
  }
  bool Registered = false;
} JpegUnit;
}  // namespace

bool JpegUnitRegistered() { return JpegUnit.Registered; }
