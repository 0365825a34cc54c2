// Helpers shared by the TDIB source files.
#pragma once
#include "graphics/DIBmp.h"

namespace dib_internal {

void ReferenceImage(TDIBSharedImage* Img);
void ReleaseImage(TDIBSharedImage* Img);
bool IsShared(TDIBSharedImage* Img);

// The channel layout a new image of that depth takes from a surface's own
// copy: 24 and 32 bpp are always 8-8-8; 16 bpp keeps a layout that fits in
// 16 bits, else 5-5-5.
inline TDIBPixelFormat ImageFormatFor(const TDIBPixelFormat& Own, Integer BitCount) {
  if (BitCount == 16)
    return (Own.RedBits + Own.GreenBits + Own.BlueBits <= 16 && Own.RedBits > 0) ? Own : DIBFormat555;
  return DIBFormat888;
}

// GDI side of an image.
void MakeSection(TDIBSharedImage& Img);
void FreeSection(TDIBSharedImage& Img);
void FreeMemoryDC(TDIBSharedImage& Img);
void ReleaseCachedPalette(HPALETTE& Palette);
void FlushGDI();

// Canvas and vector context of a surface.
void DetachCanvas(TDIB* D);
void AttachCanvas(TDIB* D);
TCanvas* MakeCanvas(TDIB* D);
void FreeCanvas(TDIB* D);
void FreeVectorContext(TDIB* D);
void SyncVectorClip(TDIB* D);
void SyncVectorTransform(TDIB* D);
// Sets DIBVectorHooks to the vector-context code's routines.
void ConnectVectorHooks();

}  // namespace dib_internal
