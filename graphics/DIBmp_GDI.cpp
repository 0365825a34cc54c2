// The GDI side of TDIB images: DIB sections, memory DCs and canvases.
#include <cstring>

#include "graphics/DIBmp_Internal.h"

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
