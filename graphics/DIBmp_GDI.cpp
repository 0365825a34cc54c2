// The GDI side of TDIB images: DIB sections, memory DCs and canvases.
#include <cstring>

#include "graphics/DIBmp_Internal.h"
#include "vcl/Graphics.h"

TDIBVectorHooks DIBVectorHooks;

namespace dib_internal {

void MakeSection(TDIBSharedImage& Img) {
  Img.MemoryDC = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  Img.Bitmap = CreateDIBSection(Img.MemoryDC, Img.BitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!Img.Bitmap || !bits) {
    Img.Bitmap = nullptr;
    Img.ImageSize = 0;
    throw EOutOfResources("DIB cannot be made");
  }
  Img.Bits = bits;
  if (Img.MemoryDC) Img.OldBitmap = SelectObject(Img.MemoryDC, Img.Bitmap);
}

void FreeSection(TDIBSharedImage& Img) {
  if (Img.MemoryDC && Img.OldBitmap) SelectObject(Img.MemoryDC, Img.OldBitmap);
  Img.OldBitmap = nullptr;
  DeleteObject(Img.Bitmap);
  Img.Bitmap = nullptr;
  Img.Bits = nullptr;
}

void FreeMemoryDC(TDIBSharedImage& Img) {
  if (Img.MemoryDC) DeleteDC(Img.MemoryDC);
  Img.MemoryDC = nullptr;
}

void FlushGDI() { GdiFlush(); }

}  // namespace dib_internal

namespace {

// The surface's canvas: a DC of its own that always has the surface's
// current DIB section selected. A canvas operation that fetched the DC
// before its change notification (which makes the pixels private) still
// draws into the private copy.
class TDIBCanvas : public TCanvas {
 public:
  TDIBCanvas() : DC_(CreateCompatibleDC(nullptr)) { SetHandle(DC_); }
  ~TDIBCanvas() override {
    SetHandle(nullptr);
    if (DC_) {
      if (Default_) SelectObject(DC_, Default_);
      DeleteDC(DC_);
    }
  }
  void Follow(TDIBSharedImage* Img) {
    if (!DC_) return;
    if (Img && Img->Bitmap) {
      HGDIOBJ prev = SelectObject(DC_, Img->Bitmap);
      if (!Default_) Default_ = prev;
    } else if (Default_) {
      SelectObject(DC_, Default_);
      Default_ = nullptr;
    }
  }

 private:
  HDC DC_;
  HGDIOBJ Default_ = nullptr;
};

}  // namespace

namespace dib_internal {

void DetachCanvas(TDIB* D) {
  if (D->Canvas) static_cast<TDIBCanvas*>(D->Canvas)->Follow(nullptr);
}

void AttachCanvas(TDIB* D) {
  if (D->Canvas) static_cast<TDIBCanvas*>(D->Canvas)->Follow(D->Image);
}

void FreeCanvas(TDIB* D) {
  delete static_cast<TDIBCanvas*>(D->Canvas);
  D->Canvas = nullptr;
}

TCanvas* MakeCanvas(TDIB* D) {
  auto* c = new TDIBCanvas();
  c->Follow(D->Image);
  return c;
}

void FreeVectorContext(TDIB* D) {
  if (D->VectorContext && DIBVectorHooks.Free) DIBVectorHooks.Free(D);
  D->VectorContext = nullptr;
}

void SyncVectorClip(TDIB* D) {
  if (D->VectorContext && DIBVectorHooks.SyncClip) DIBVectorHooks.SyncClip(D);
}

void SyncVectorTransform(TDIB* D) {
  if (D->VectorContext && DIBVectorHooks.SyncTransform) DIBVectorHooks.SyncTransform(D);
}

}  // namespace dib_internal
