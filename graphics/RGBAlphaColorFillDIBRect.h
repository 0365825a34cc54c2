// Innermost pixel loops of the raster surface: fills, scales and blends of
// 32-bit (B, G, R, A) and 24-bit (B, G, R) runs, premultiplied over and
// crossfade between surfaces, a rotated copy and the gradient colour ramp.
// These routines only compute; the surface decides what to call and clips.
#pragma once
#include <cstdint>
#include "vcl/SysTypes.h"
#include "vcl/Types.h"

class TDIB;

// Copies and blends between surfaces; strides in bytes.
void BlendOver(const void* Src, void* Dst, Integer Width, Integer Rows, Integer SrcStride, Integer DstStride);
void BlendOverScaled(const void* Src, void* Dst, Integer Width, Integer Rows, Integer SrcStride, Integer DstStride,
                     Integer Opacity);
void CrossfadePixels(const void* Src, void* Dst, Integer Width, Integer Rows, Integer SrcStride, Integer DstStride,
                     Integer Opacity);
// Rect of Src turned 90 degrees clockwise into Dst at (X, Y); 32 bpp only.
// Clipped to the source bitmap and to the destination's clip and bitmap.
void CopyRectRotated(TDIB* Src, const TRect& Rect, TDIB* Dst, Integer X, Integer Y);

// Runs on one surface (Src and Dst may be the same run).
void ScalePixels(const void* Src, void* Dst, Integer Count, uint16_t Factor);
void ScaleRectPixels(TDIB* Surface, const TRect& Rect, uint16_t Factor);
void MapPixels32(const void* Src, void* Dst, Integer Count, const uint16_t Offset[4], const uint16_t Scale[4]);
void MapPixels24(const void* Src, void* Dst, Integer Count, const int16_t Offset[4], const uint16_t Scale[4]);
void AddPattern(const void* Src, void* Dst, Integer Count, const uint32_t Pattern[4]);
void SubtractPattern(const void* Src, void* Dst, Integer Count, const uint32_t Pattern[4]);
void FillPattern4(const uint32_t Pattern[4], void* Dst, Integer Count);
void AddClampedInts(const void* Src, void* Dst, Integer Count, const Integer* Amounts);
void BlendByCoverage(const void* Src, void* Dst, Integer Count, const Single* Coverage, const int16_t* Offsets);

// The fill slot, chosen at start-up by CPU features.
typedef void (*TFillDwordsProc)(void* Dest, uint32_t Value, Integer Count);
extern TFillDwordsProc FillDwords;
void FillStrided(void* Dest, uint32_t Value, Integer Count, Integer Step);

// Colour ramps of the gradient paints: Count entries of four int16 channels.
void BuildColourRamp(int16_t* Table, Integer Count, const Single Base[4], const Single Delta[4], Single Curve,
                     Byte Flags);
void BendCubic(Single* Values, Integer Count, Single Amount);
