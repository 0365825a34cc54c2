// The GDI side of TDIB images: DIB sections, memory DCs and canvases.
#include <cstring>

#include "graphics/DIBmp_Internal.h"

TDIBVectorHooks DIBVectorHooks;

namespace dib_internal {

void MakeSection(TDIBSharedImage& Img) {
  void* bits = nullptr;
  Img.Bitmap = CreateDIBSection(Img.MemoryDC, Img.BitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!Img.Bitmap || !bits) {
    Img.Bitmap = nullptr;
    Img.ImageSize = 0;
    throw EOutOfResources("DIB cannot be made");
  }
  Img.Bits = bits;
}

void FreeSection(TDIBSharedImage& Img) {
  DeleteObject(Img.Bitmap);
  Img.Bitmap = nullptr;
  Img.Bits = nullptr;
}

void FreeMemoryDC(TDIBSharedImage& Img) { Img.MemoryDC = nullptr; }

void FlushGDI() {}

void DetachCanvas(TDIB*) {}
void AttachCanvas(TDIB*) {}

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
