/*
 * Loads a picture through OLE from the rest of a stream, held in memory, and keeps one reference
 * to it. Drawing and the size queries ask that picture for its extent in HIMETRIC units,
 * hundredths of a millimetre.
 */
#include "vcl/OleGraphic.h"

#include <cstdio>
#include <vector>

#include "vcl/Graphics.h"
#include "win/WinDC.h"
#include "win/WinRegions.h"

TOleGraphic::~TOleGraphic() {
  if (FPicture) FPicture->Release();
}

void TOleGraphic::LoadFromStream(TStream* Stream) {
  const int64_t left = Stream->Size() - Stream->Position();
  std::vector<uint8_t> data((size_t)std::max<int64_t>(left, 0));
  if (left > 0x7FFFFFFF) throw EOleSysError("The picture is too large", CTL_E_INVALIDPICTURE);
  if (!data.empty()) Stream->ReadBuffer(data.data(), (int32_t)data.size());
  IStream* s = orbit::win::CreateMemoryStream(data.data(), data.size());
  void* p = nullptr;
  const HRESULT hr = OleLoadPicture(s, (LONG)data.size(), FALSE, IID_IPicture, &p);
  s->Release();
  if (FAILED(hr) || !p) {
    char text[64];
    std::snprintf(text, sizeof(text), "OLE error %08X", (unsigned)hr);
    throw EOleSysError(text, hr);
  }
  // The old picture is released only once the new one is there. The reference from OleLoadPicture
  // passes to FPicture without another AddRef.
  if (FPicture) FPicture->Release();
  FPicture = static_cast<IPicture*>(p);
  Changed(this);
}

void TOleGraphic::SaveToStream(TStream*) { throw EInvalidGraphic("The picture cannot be saved"); }

void TOleGraphic::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!FPicture || !ACanvas) return;
  OLE_XSIZE_HIMETRIC w = 0;
  OLE_YSIZE_HIMETRIC h = 0;
  FPicture->get_Width(&w);
  FPicture->get_Height(&h);
  // The source starts at h with height -h because HIMETRIC y runs upwards; without the flip the
  // picture would be upside down.
  FPicture->Render(ACanvas->GetHandle(), Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top, 0, h, w,
                   -h, nullptr);
}

Integer TOleGraphic::GetWidth() {
  OLE_XSIZE_HIMETRIC w = 0;
  if (FPicture) FPicture->get_Width(&w);
  // An inch is 2540 HIMETRIC units, so at 96 dots per inch a width of 5080 gives 192 pixels.
  return MulDiv(w, GetDeviceCaps(nullptr, LOGPIXELSX), 2540);
}

Integer TOleGraphic::GetHeight() {
  OLE_YSIZE_HIMETRIC h = 0;
  if (FPicture) FPicture->get_Height(&h);
  return MulDiv(h, GetDeviceCaps(nullptr, LOGPIXELSY), 2540);
}
