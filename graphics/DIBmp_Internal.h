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

// Trims R (view coordinates) to the surface's bitmap, moving (X, Y) by what
// the left and top edges lose; false when nothing is left.
bool TrimToBitmap(const TDIB* Surface, Integer& X, Integer& Y, TRect& R);
// Trims to the source's bitmap and the destination's clip and bitmap.
bool TrimCopy(TDIB* Source, TDIB* Destination, Integer& X, Integer& Y, TRect& R);
// Decoded source pixels and private destination pixels before a copy.
void PrepareCopy(TDIB* Source, TDIB* Destination);

// The RLE8 / RLE4 decoder of file data (DIBRLEDecoder).
void DecodeRLEImage(const TDIBSharedImage& Source, TDIBSharedImage& Dest);
// The scratch pool's start-up and finalization.
void CreateScratchPoolAtStartup();
void FreeScratchPoolAtExit();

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
