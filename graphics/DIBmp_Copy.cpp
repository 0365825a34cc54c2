// Copying and blending between surfaces and onto device contexts: plain
// copies with depth conversion, bordered copies, constant-opacity and
// per-pixel alpha blending, and two-source alpha composition.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/dsp/DSP_IPP.h"
#include "graphics/DIBmp_Internal.h"
#include "graphics/RGBAlphaColorFillDIBRect.h"
#include "vcl/Graphics.h"

namespace dib_internal {

// Intersects R with the surface's view bounds and keeps X and Y, the position R's top-left corner
// maps to, in step. Trimming the left or top moves the position by the same amount: with bounds
// starting at 0, R.Left = -5 and X = 10 become 0 and 15. Trimming the right or bottom only shrinks
// R. When it returns false, R is empty and X, Y and R may already have changed.
bool TrimToBitmap(const TDIB* Surface, Integer& X, Integer& Y, TRect& R) {
  const TRect b = Surface->GetViewBounds();
  if (R.Left < b.Left) {
    X += b.Left - R.Left;
    R.Left = b.Left;
  }
  if (R.Top < b.Top) {
    Y += b.Top - R.Top;
    R.Top = b.Top;
  }
  R.Right = std::min(R.Right, b.Right);
  R.Bottom = std::min(R.Bottom, b.Bottom);
  return R.Right > R.Left && R.Bottom > R.Top;
}

// R stays in source coordinates throughout: it is cut to the source first, and only a non-empty
// rest is then cut to what the destination can take at X, Y. Callers must use the changed X, Y and
// R, not the values they passed in.
bool TrimCopy(TDIB* Source, TDIB* Destination, Integer& X, Integer& Y, TRect& R) {
  if (!Source->Pixels || !Destination->Pixels) return false;
  return TrimToBitmap(Source, X, Y, R) && Source->ClipDestRect(Destination, X, Y, R);
}

// Callers take pixel addresses only after this call, so that the addresses belong to the unpacked
// source and the writable destination.
void PrepareCopy(TDIB* Source, TDIB* Destination) {
  Source->Decompress();
  Destination->BeginWrite();
}

}  // namespace dib_internal

using namespace dib_internal;

namespace {

inline IppiSize SizeOf(const TRect& R) { return IppiSize{R.Right - R.Left, R.Bottom - R.Top}; }

// Index of pixel X of an indexed row.
inline Integer IndexAt(const uint8_t* Row, Integer X, Integer BitCount) {
  // The leftmost pixel sits in the highest bits of its byte. At 1 bpp, X = 10 reads byte 1 shifted
  // right by 5; at 4 bpp, X = 5 reads the low half of byte 2, and X = 4 its high half.
  switch (BitCount) {
    case 1: return (Row[X >> 3] >> (7 - (X & 7))) & 1;
    case 4: return (X & 1) ? (Row[X >> 1] & 0x0F) : (Row[X >> 1] >> 4);
    default: return Row[X];
  }
}

// An indexed source into a 24- or 32-bpp destination, mapped through the
// source's colour table (16-bpp sources unpacked by their format).
void CopyMapped(TDIB* S, TDIB* D, Integer X, Integer Y, const TRect& R) {
  for (Integer y = R.Top; y < R.Bottom; ++y) {
    const uint8_t* row = S->GetRowAddress(y);
    uint8_t* out = D->GetPixelAddress(X, Y + y - R.Top);
    for (Integer x = R.Left; x < R.Right; ++x) {
      // Packed pixels need their position counted from the bitmap's own left edge, because that
      // decides which bits of a byte they occupy. The row address is therefore moved back by the
      // origin before sx is applied.
      const Integer sx = x + S->OriginX;
      Byte r, g, b;
      if (S->BitCount == 16) {
        const uint8_t* p = row - (intptr_t)S->OriginX * 2 + (intptr_t)sx * 2;
        UnpackDIBPixel(S->Image->PixelFormat, (uint32_t)(p[0] | (p[1] << 8)), r, g, b);
      } else {
        const RGBQUAD& q = S->Image->ColorTable[IndexAt(row - (intptr_t)S->OriginX * S->BytesPerPixel, sx,
                                                         S->BitCount)];
        r = q.rgbRed;
        g = q.rgbGreen;
        b = q.rgbBlue;
      }
      out[0] = b;
      out[1] = g;
      out[2] = r;
      // Sources below 24 bpp supply only three colours here, so a 32-bpp destination gets full
      // alpha.
      if (D->BitCount == 32) out[3] = 255;
      out += D->BytesPerPixel;
    }
  }
}

// The copies of the table without the vector-math library: equal depths
// row by row, 24 and 32 bpp by their three colour bytes.
void CopyRows(const Ipp8u* S, Integer SStep, Integer SBytes, Ipp8u* D, Integer DStep, Integer DBytes, IppiSize Roi) {
  // Equal pixel sizes copy whole rows, including any alpha byte. Otherwise three bytes per pixel
  // are copied: going from 24 to 32 bpp leaves the destination's fourth byte as it was, and going
  // from 32 to 24 bpp drops the source's.
  for (Integer y = 0; y < Roi.height; ++y) {
    const Ipp8u* s = S + (intptr_t)y * SStep;
    Ipp8u* d = D + (intptr_t)y * DStep;
    if (SBytes == DBytes) {
      std::memcpy(d, s, (size_t)Roi.width * SBytes);
      continue;
    }
    for (Integer x = 0; x < Roi.width; ++x, s += SBytes, d += DBytes) std::memcpy(d, s, 3);
  }
}

}  // namespace

// Copies without blending; a null destination or the surface itself is ignored. A destination of
// 24 or 32 bpp gets converted pixels, while a shallower one gets the source's bytes unconverted.
void TDIB::CopyRectTo(TDIB* Destination, Integer X, Integer Y, const TRect& SourceRect) {
  if (!Destination || Destination == this) return;
  PrepareCopy(this, Destination);
  TRect r = SourceRect;
  if (!TrimCopy(this, Destination, X, Y, r)) return;
  const IppiSize roi = SizeOf(r);
  const Ipp8u* s = GetPixelAddress(r.Left, r.Top);
  Ipp8u* d = Destination->GetPixelAddress(X, Y);
  const Integer db = Destination->BitCount;
  if (BitCount < 24 && db >= 24) {
    CopyMapped(this, Destination, X, Y, r);
  } else if (db >= 24 && BitCount >= 24) {
    auto copy = db == 32 ? (BitCount == 32 ? ippiCopy_8u_C4R : ippiCopy_8u_C3AC4R)
                         : (BitCount == 32 ? ippiCopy_8u_AC4C3R : ippiCopy_8u_C3R);
    // The library entry may be null or may report an error; in both cases the plain row copy does
    // the whole job.
    if (!copy || copy(s, Stride, d, Destination->Stride, roi) != ippStsNoErr)
      CopyRows(s, Stride, BytesPerPixel, d, Destination->Stride, Destination->BytesPerPixel, roi);
    // Neither the library's 24-to-32 copy nor CopyRows writes the alpha byte, so it has to be set
    // afterwards, and only over the copied area.
    if (db == 32 && BitCount == 24) Destination->SetAlphaOpaque(TRect{X, Y, X + roi.width, Y + roi.height});
  } else if (BytesPerPixel > 0 && Destination->BytesPerPixel > 0) {
    // Raw rows of the source's bytes, held to the destination's row.
    const Integer room = (Destination->Width - (X + Destination->OriginX)) * Destination->BytesPerPixel;
    // The width is in bytes here, not pixels. Ten 16-bpp pixels make 20 bytes, but an 8-bpp
    // destination with 12 pixels left in its row takes only 12, so the write cannot run past the
    // row.
    const IppiSize bytes{std::min(roi.width * BytesPerPixel, room), roi.height};
    if (bytes.width > 0 &&
        (!ippiCopyManaged_8u_C1R || ippiCopyManaged_8u_C1R(s, Stride, d, Destination->Stride, bytes, 1) != ippStsNoErr))
      CopyRows(s, Stride, 1, d, Destination->Stride, 1, bytes);
  }
}

void TDIB::CopyBoundsTo(TDIB* Destination, Integer X, Integer Y, Integer Left, Integer Top, Integer AWidth,
                        Integer AHeight) {
  CopyRectTo(Destination, X, Y, TRect{Left, Top, Left + AWidth, Top + AHeight});
}

void TDIB::CopyRectToDC(HDC DC, Integer X, Integer Y, const TRect& SourceRect) {
  if (Width == 0 || Height == 0) return;
  const Integer w = SourceRect.Right - SourceRect.Left, h = SourceRect.Bottom - SourceRect.Top;
  if (w <= 0 || h <= 0) return;
  Decompress();
  if (Image->MemoryOnly || External) {
    // The source row counts from the top of a top-down picture, from the bottom of a bottom-up one.
    const bool topDown = Image->BitmapInfo && Image->BitmapInfo->bmiHeader.biHeight < 0;
    // With Height 100 and a rectangle from 10 to 30, the bottom-up case starts at row 70 and the
    // top-down case at row 10.
    const Integer ySrc = topDown ? SourceRect.Top : Height - SourceRect.Bottom;
    SetDIBitsToDevice(DC, X, Y, (DWORD)w, (DWORD)h, SourceRect.Left, ySrc, 0, (UINT)Height, Image->Bits,
                      Image->BitmapInfo, DIB_RGB_COLORS);
  } else {
    BitBlt(DC, X, Y, w, h, Image->MemoryDC, SourceRect.Left, SourceRect.Top, SRCCOPY);
  }
}

// Unlike the other copies this one trims nothing: the source rectangle and the bordered result
// must both fit completely, or nothing is written. Both surfaces need the same depth, 24 or 32
// bpp, and there is no fallback when the library entry is null.
void TDIB::CopyRectWithBorder(TDIB* Destination, Integer X, Integer Y, const TRect& SourceRect,
                              const TRect& Borders, bool Replicate) {
  if (!Destination || !Pixels || !Destination->Pixels || BitCount < 24 || Destination->BitCount != BitCount) return;
  if (Borders.Left < 0 || Borders.Top < 0 || Borders.Right < 0 || Borders.Bottom < 0) return;
  const TRect& r = SourceRect;
  const IppiSize src = SizeOf(r);
  if (src.width <= 0 || src.height <= 0) return;
  // A 10 by 6 source with borders 2 left, 1 top, 3 right and 1 bottom gives 15 by 8. Only the top
  // and left borders are passed on; the right and bottom ones follow from the difference in size.
  const IppiSize dst{src.width + Borders.Left + Borders.Right, src.height + Borders.Top + Borders.Bottom};
  auto inside = [](const TRect& b, const TRect& a) {
    return a.Left >= b.Left && a.Top >= b.Top && a.Right <= b.Right && a.Bottom <= b.Bottom;
  };
  if (!inside(GetViewBounds(), r) ||
      !inside(Destination->GetViewBounds(), TRect{X, Y, X + dst.width, Y + dst.height}))
    return;
  // Done after all the checks, so a refused call does not prepare the destination for writing.
  PrepareCopy(this, Destination);
  const Ipp8u* s = GetPixelAddress(r.Left, r.Top);
  Ipp8u* d = Destination->GetPixelAddress(X, Y);
  // At 32 bpp the fourth zero makes a constant border fully transparent as well as black.
  static const Ipp8u zero[4] = {0, 0, 0, 0};
  if (BitCount == 24) {
    if (Replicate) {
      if (ippiCopyReplicateBorder_8u_C3R)
        ippiCopyReplicateBorder_8u_C3R(s, Stride, src, d, Destination->Stride, dst, Borders.Top, Borders.Left);
    } else if (ippiCopyConstBorder_8u_C3R) {
      ippiCopyConstBorder_8u_C3R(s, Stride, src, d, Destination->Stride, dst, Borders.Top, Borders.Left, zero);
    }
  } else if (Replicate) {
    if (ippiCopyReplicateBorder_8u_C4R)
      ippiCopyReplicateBorder_8u_C4R(s, Stride, src, d, Destination->Stride, dst, Borders.Top, Borders.Left);
  } else if (ippiCopyConstBorder_8u_C4R) {
    ippiCopyConstBorder_8u_C4R(s, Stride, src, d, Destination->Stride, dst, Borders.Top, Borders.Left, zero);
  }
}

// Opacity runs from 1 to 255; zero or less draws nothing and larger values count as 255.
void TDIB::BlendRectTo(TDIB* Destination, Integer X, Integer Y, const TRect& SourceRect, Integer Opacity) {
  if (!Destination || Destination == this || Opacity <= 0) return;
  Opacity = std::min<Integer>(Opacity, 255);
  PrepareCopy(this, Destination);
  TRect r = SourceRect;
  if (!TrimCopy(this, Destination, X, Y, r)) return;
  const IppiSize roi = SizeOf(r);
  if (Destination->BitCount == BitCount && BitCount >= 24) {
    const Ipp8u* s = GetPixelAddress(r.Left, r.Top);
    Ipp8u* d = Destination->GetPixelAddress(X, Y);
    auto comp = BitCount == 24 ? ippiAlphaCompC_8u_C3R : ippiAlphaCompC_8u_C4R;
    // The destination is both second operand and result, with its own weight fixed at 255. At
    // opacity 128, a source byte of 200 over 100 gives about 150.
    if (comp) comp(s, Stride, (Ipp8u)Opacity, d, Destination->Stride, 255, d, Destination->Stride, roi, ippAlphaOver);
    return;
  }
  // Different depths: GDI blends between the two canvases.
  if (External || Destination->External) return;
  HDC sdc = GetCanvas()->GetHandle();
  HDC ddc = Destination->GetCanvas()->GetHandle();
  // For a 32-bpp source, GDI combines the constant opacity with each pixel's alpha and expects
  // premultiplied colours.
  BLENDFUNCTION f{AC_SRC_OVER, 0, (BYTE)Opacity, (BYTE)(BitCount == 32 ? AC_SRC_ALPHA : 0)};
  // The canvases count from the bitmaps' corners, so each position has its surface's origin added.
  AlphaBlend(ddc, X + Destination->OriginX, Y + Destination->OriginY, roi.width, roi.height, sdc, r.Left + OriginX,
             r.Top + OriginY, roi.width, roi.height, f);
}

// The sign of Opacity selects the mode: a positive value also applies a 32-bpp source's own alpha,
// a negative one uses only its magnitude. Thus -128 blends evenly at 128, and 300 is held to 255.
void TDIB::AlphaBlendRectToDC(HDC DC, Integer X, Integer Y, const TRect& SourceRect, Integer Opacity) {
  const Integer w = SourceRect.Right - SourceRect.Left, h = SourceRect.Bottom - SourceRect.Top;
  if (Opacity == 0 || w <= 0 || h <= 0 || External || Image->ImageSize == 0) return;
  BLENDFUNCTION f{AC_SRC_OVER, 0, (BYTE)std::min<Integer>(255, std::abs(Opacity)),
                  (BYTE)(BitCount == 32 && Opacity > 0 ? AC_SRC_ALPHA : 0)};
  AlphaBlend(DC, X, Y, w, h, GetCanvas()->GetHandle(), SourceRect.Left, SourceRect.Top, w, h, f);
}

void TDIB::AlphaBlendRectTo(TDIB* Destination, Integer X, Integer Y, const TRect& SourceRect, Integer Opacity) {
  if (!Destination || Destination == this || Opacity == 0 || BitCount != 32 || Destination->BitCount != 32) return;
  PrepareCopy(this, Destination);
  TRect r = SourceRect;
  if (!TrimCopy(this, Destination, X, Y, r)) return;
  const IppiSize roi = SizeOf(r);
  const void* s = GetPixelAddress(r.Left, r.Top);
  void* d = Destination->GetPixelAddress(X, Y);
  // Full strength is 256 here, not 255: negative values crossfade by their magnitude, 256 and
  // above blend by pixel alpha alone, and 1 to 255 scale that blend.
  if (Opacity < 0)
    CrossfadePixels(s, d, roi.width, roi.height, Stride, Destination->Stride, std::min<Integer>(-Opacity, 256));
  else if (Opacity >= 256)
    BlendOver(s, d, roi.width, roi.height, Stride, Destination->Stride);
  else
    BlendOverScaled(s, d, roi.width, roi.height, Stride, Destination->Stride, Opacity);
}

// Combines equal-sized areas of two sources into a third surface, which must be neither of them.
// All three need the same depth, 24 or 32 bpp. Each clipping step below has to move the other two
// positions too, or the pixels would no longer line up.
void TDIB::AlphaComposeTo(TDIB* Source2, Integer X2, Integer Y2, TDIB* Destination, Integer DestX, Integer DestY,
                          const TRect& SourceRect, Integer AlphaType, Byte Alpha1, Byte Alpha2) {
  if (!Source2 || !Destination || Destination == this || Destination == Source2) return;
  if (Source2->BitCount != BitCount || Destination->BitCount != BitCount || BitCount < 24) return;
  if (AlphaType < ippAlphaOver || AlphaType > ippAlphaPlus) return;
  PrepareCopy(this, Destination);
  Source2->Decompress();
  TRect r = SourceRect;
  // Every trim of the first source's rectangle moves both positions.
  const Integer l0 = r.Left, t0 = r.Top;
  if (!TrimToBitmap(this, DestX, DestY, r)) return;
  X2 += r.Left - l0;
  Y2 += r.Top - t0;
  TRect r2{X2, Y2, X2 + r.Right - r.Left, Y2 + r.Bottom - r.Top};
  Integer ax = r.Left, ay = r.Top;
  // The first source's position takes the role of X and Y, so it follows trims of the second. If r
  // starts at 0 with width 20 and X2 is -5, r2 becomes 0 to 15 and ax becomes 5; DestX then moves
  // by 5 and r becomes 5 to 20.
  if (!TrimToBitmap(Source2, ax, ay, r2)) return;
  DestX += ax - r.Left;
  DestY += ay - r.Top;
  r = TRect{ax, ay, ax + r2.Right - r2.Left, ay + r2.Bottom - r2.Top};
  X2 = r2.Left;
  Y2 = r2.Top;
  // ClipDestRect knows nothing of the second source, so the shift it makes to r is measured from
  // here and added to X2 and Y2.
  const Integer l1 = r.Left, t1 = r.Top;
  if (!ClipDestRect(Destination, DestX, DestY, r)) return;
  X2 += r.Left - l1;
  Y2 += r.Top - t1;
  if (!Pixels || !Source2->Pixels || !Destination->Pixels) return;
  const IppiAlphaType type = (IppiAlphaType)(AlphaType + (PremultiplyAfterPNGLoad ? 0 : 6));
  auto comp = BitCount == 24 ? ippiAlphaCompC_8u_C3R : ippiAlphaCompC_8u_C4R;
  if (comp)
    comp(GetPixelAddress(r.Left, r.Top), Stride, Alpha1, Source2->GetPixelAddress(X2, Y2), Source2->Stride, Alpha2,
         Destination->GetPixelAddress(DestX, DestY), Destination->Stride, SizeOf(r), type);
}
