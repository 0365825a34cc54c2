// Growing and trimming the canvas, resampling, rescaling on a resolution
// change, quadrangle warps and box filters. Rectangles of the resampling,
// warp and filter calls are in bitmap coordinates.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/dsp/DSP_IPP.h"
#include "graphics/DIBmp_Internal.h"

using namespace dib_internal;

namespace {

// Rectangles that don't touch give an inverted result, so callers test it with IsEmpty before
// using its size.
inline TRect Meet(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}
inline bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
inline IppiRect RoiOf(const TRect& r) { return IppiRect{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top}; }
// Pixel (0, 0) of the bitmap, own or foreign.
inline uint8_t* BitmapBase(TDIB* D) { return static_cast<uint8_t*>(D->External ? D->ExternalBits : D->Image->Bits); }
inline uint8_t* BitmapRow(TDIB* D, Integer Y) { return BitmapBase(D) + (intptr_t)Y * D->Stride; }

}  // namespace

// Margins holds four widths, not a rectangle. Mode 0 paints them in Colour, mode 1 repeats the
// nearest inner pixel and ignores Colour, and any other mode does nothing.
void TDIB::FillMargins(const TRect& Margins, Integer Mode, uint32_t Colour) {
  const Integer L = Margins.Left, T = Margins.Top, R = Margins.Right, B = Margins.Bottom;
  const Integer W = Width, H = Height;
  if (Mode == 0) {
    // The side strips leave out the top and bottom rows, which are filled at full width below, so
    // no corner is painted twice.
    if (L > 0) FillRect(TRect{0, T, L, H - B}, Colour, 256);
    if (R > 0) FillRect(TRect{W - R, T, W, H - B}, Colour, 256);
    if (T > 0) FillRect(TRect{0, 0, W, T}, Colour, 256);
    if (B > 0) FillRect(TRect{0, H - B, W, H}, Colour, 256);
    return;
  }
  // Replicated edges need an inner pixel to repeat.
  if (Mode != 1 || BitCount != 32 || !BitmapBase(this) || L < 0 || T < 0 || R < 0 || B < 0 || L + R >= W ||
      T + B >= H)
    return;
  BeginWrite();
  // Sides come first: the top and bottom rows are then copied from finished rows, which carries
  // the corner pixels out into the corners.
  for (Integer y = T; y < H - B; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(BitmapRow(this, y));
    std::fill(row, row + L, row[L]);
    std::fill(row + W - R, row + W, row[W - R - 1]);
  }
  const size_t bytes = (size_t)W * 4;
  for (Integer y = 0; y < T; ++y) std::memcpy(BitmapRow(this, y), BitmapRow(this, T), bytes);
  for (Integer y = H - B; y < H; ++y) std::memcpy(BitmapRow(this, y), BitmapRow(this, H - B - 1), bytes);
}

// Positive margins add space and negative ones crop. A 100-pixel width with Left -10 and Right 5
// becomes 95: source columns 10 to 99 land at column 0 and the last 5 columns are filled.
void TDIB::GrowCanvas(const TRect& Margins, Integer Mode, uint32_t Colour) {
  // SetDimensions works on this bitmap's own storage, so the old pixels are read back from a copy.
  std::unique_ptr<TDIB> copy(CreateCopy(this, true));
  TRect m = Margins;
  SetDimensions(Width + m.Left + m.Right, Height + m.Top + m.Bottom, BitCount);
  TRect src{0, 0, copy->Width, copy->Height};
  if (m.Left < 0) src.Left -= m.Left, m.Left = 0;
  if (m.Top < 0) src.Top -= m.Top, m.Top = 0;
  if (m.Right < 0) src.Right += m.Right, m.Right = 0;
  if (m.Bottom < 0) src.Bottom += m.Bottom, m.Bottom = 0;
  if (GetEmpty()) return;
  // The destination position is given relative to the origin, hence the subtraction.
  copy->CopyRectTo(this, m.Left - OriginX, m.Top - OriginY, src);
  copy.reset();
  FillMargins(m, Mode, Colour);
}

// Crops rows and columns whose pixels are all zero. A pixel with zero alpha but some colour counts
// as content. Each scan stops at one remaining row or column, so an entirely empty bitmap shrinks
// to 1 x 1 rather than to nothing.
void TDIB::TrimTransparentEdges() {
  if (BitCount != 32 || External || !Image->Bits) return;
  auto px = [&](Integer x, Integer y) { return reinterpret_cast<const uint32_t*>(BitmapRow(this, y))[x]; };
  auto rowEmpty = [&](Integer y, Integer l, Integer r) {
    for (Integer x = l; x < r; ++x)
      if (px(x, y)) return false;
    return true;
  };
  auto colEmpty = [&](Integer x, Integer t, Integer b) {
    for (Integer y = t; y < b; ++y)
      if (px(x, y)) return false;
    return true;
  };
  Integer l = 0, t = 0, r = Width, b = Height;
  while (t < b - 1 && rowEmpty(t, l, r)) ++t;
  while (b > t + 1 && rowEmpty(b - 1, l, r)) --b;
  while (l < r - 1 && colEmpty(l, t, b)) ++l;
  while (r > l + 1 && colEmpty(r - 1, t, b)) --r;
  // The offsets add up over repeated trims, so they still give the position within the untrimmed
  // picture.
  TrimLeft += l;
  TrimTop += t;
  if (l == 0 && t == 0 && r == Width && b == Height) return;
  // Negative margins crop: with l = 3 and r = 90 of 100 columns, Left is -3 and Right is -10,
  // leaving 87.
  GrowCanvas(TRect{-l, -t, r - Width, b - Height}, 0, 0);
}

// Scales SourceRect so that its top left corner lands on DestRect's, moved by the shifts. Both
// bitmaps must have the same depth of 8, 24 or 32 bpp; otherwise, or when the library function is
// absent, nothing is drawn.
void TDIB::ResizeRectTo(TDIB* Destination, const TRect& SourceRect, Integer Interpolation, double XFactor,
                        double YFactor, double XShift, double YShift, const TRect& DestRect) {
  if (!Destination || !BitmapBase(this) || !BitmapBase(Destination)) return;
  if (BitCount != Destination->BitCount || (BitCount != 8 && BitCount != 24 && BitCount != 32)) return;
  Decompress();
  TDIB* src = this;
  TRect sr = SourceRect;
  std::unique_ptr<TDIB> framed;
  // Bits 0x30000 ask for a 3-pixel frame around the source, so that the filter finds border pixels
  // there instead of the neighbours outside SourceRect. The value 0x20000 asks for a replicated
  // edge.
  if (Interpolation & 0x30000) {
    if (BitCount >= 24 && !IsEmpty(Meet(sr, GetBoundsRect()))) {
      sr = Meet(sr, GetBoundsRect());
      framed.reset(CreateSized(sr.Right - sr.Left + 6, sr.Bottom - sr.Top + 6, BitCount, true));
      const bool replicate = (Interpolation & 0x30000) == 0x20000;
      TRect view = sr;
      // CopyRectWithBorder takes the rectangle relative to the origin, while sr is in bitmap
      // coordinates.
      view.Left -= OriginX, view.Right -= OriginX, view.Top -= OriginY, view.Bottom -= OriginY;
      CopyRectWithBorder(framed.get(), 0, 0, view, TRect{3, 3, 3, 3}, replicate);
      src = framed.get();
      // Makes up for columns cut off on the left and for the frame. With XFactor 2 and 5 columns
      // cut, the shift grows by 10 - 6 = 4, so the first kept pixel, now at 3 in the frame, lands
      // at 10.
      XShift += XFactor * (sr.Left - SourceRect.Left) - 3 * XFactor;
      YShift += YFactor * (sr.Top - SourceRect.Top) - 3 * YFactor;
      sr = src->GetBoundsRect();
    }
    // The frame bits belong to this class and must not reach the library's interpolation argument.
    Interpolation &= ~0x30000;
  }
  // The library maps x to XFactor * x + shift in whole-image coordinates. With factor 2, source
  // left 10 and destination left 4 the shift is -16, and column 10 lands at 4.
  const double xs = XShift - XFactor * sr.Left + DestRect.Left;
  const double ys = YShift - YFactor * sr.Top + DestRect.Top;
  // Clipping comes after the shifts were taken from the full DestRect, so it cuts the picture
  // without moving it.
  const TRect dr = Meet(DestRect, Destination->GetBoundsRect());
  if (IsEmpty(dr) || IsEmpty(sr) || !ippiResizeGetBufSize) return;
  const Integer ch = BitCount / 8;
  int size = 0;
  if (ippiResizeGetBufSize(RoiOf(sr), RoiOf(dr), ch, Interpolation, &size) != ippStsNoErr) return;
  std::vector<Ipp8u> buffer((size_t)std::max(size, 1));
  Destination->BeginWrite();
  auto resize = ch == 1 ? ippiResizeSqrPixel_8u_C1R : ch == 3 ? ippiResizeSqrPixel_8u_C3R : ippiResizeSqrPixel_8u_C4R;
  if (resize)
    resize(BitmapBase(src), IppiSize{src->Width, src->Height}, src->Stride, RoiOf(sr), BitmapBase(Destination),
           Destination->Stride, RoiOf(dr), XFactor, YFactor, xs, ys,
           Interpolation, buffer.data());
}

// Resolutions below 96 count as 96 on both sides. Going from 0 to 96 only stores the value, while
// 96 to 144 scales the image by 1.5.
void TDIB::SetDPI(Integer NewDPI, Integer Flags) {
  if (NewDPI == DPI) return;
  NewDPI = std::max<Integer>(NewDPI, 96);
  const Integer old = std::max<Integer>(DPI, 96);
  DPI = NewDPI;
  if (NewDPI != old) ScaleImage(Flags, (double)NewDPI / old);
}

// Flags: bit 0 picks nearest neighbour, bit 1 rules out supersampling, bit 2 keeps the given
// factors instead of those from the rounded size, and 0x30000 passes the frame request to
// ResizeRectTo. The comparisons are written negated so that NaN factors are refused too.
void TDIB::ScaleImageXY(Integer Flags, double XFactor, double YFactor) {
  if (GetEmpty() || External || !(XFactor > 0) || !(YFactor > 0)) return;
  Integer interp;
  if (Flags & 1) {
    interp = IPPI_INTER_NN;
    // Nearest neighbour only copies values, so 8-bpp pixels can stay as they are. The filters
    // below mix values, which needs real colour channels.
    if (BitCount != 8 && BitCount != 24 && BitCount != 32) ChangeBitDepth(24);
  } else {
    interp = (std::min(XFactor, YFactor) < 1 && !(Flags & 2)) ? IPPI_INTER_SUPER : IPPI_INTER_LANCZOS;
    interp |= Flags & 0x30000;
    if (BitCount < 24) ChangeBitDepth(24);
  }
  TDIBmp copy;
  // The base Assign copies the picture alone; the strip layout is set by hand below because source
  // and result differ in it.
  copy.TDIB::Assign(this);
  auto* strip = dynamic_cast<TDIBmp*>(this);
  const Integer oldW = Width, oldH = Height;
  Integer n = 1, newW;
  if (strip) {
    n = strip->GetGlyphCount();
    // The glyph width is rounded before multiplying, so all glyphs stay equally wide. Five
    // 16-pixel glyphs at 1.3 become 21 each, 105 in total, where scaling the strip as a whole
    // would give 104.
    const Integer g = (Integer)Round(XFactor * strip->GetGlyphWidth());
    newW = n * g;
    // A negative ILCount stores the glyph width and must follow the scaling; a positive one stores
    // the count, which does not change.
    if (strip->ILCount < 0) strip->ILCount = -g;
    copy.ILCount = n;
    // Nearest neighbour mixes no pixels across glyph borders, so one pass over the whole strip
    // will do.
    if (interp == IPPI_INTER_NN) n = 1;
  } else {
    newW = (Integer)Round(XFactor * Width);
  }
  newW = std::max<Integer>(newW, 1);
  const Integer newH = std::max<Integer>((Integer)Round(YFactor * Height), 1);
  // Has to come before the glyph loop, since the strip's GetGlyphRect works from the new Width and
  // Height.
  SetDimensions(newW, newH, BitCount);
  // Rounding changes the true ratio: 80 columns scaled to 105 give 1.3125 rather than 1.3, and the
  // picture then fills the new size exactly.
  if (!(Flags & 4)) {
    YFactor = (double)newH / oldH;
    XFactor = (double)newW / oldW;
  }
  if (!strip || n <= 1) {
    copy.ResizeRectTo(this, copy.GetBoundsRect(), interp, XFactor, YFactor, 0, 0, GetBoundsRect());
  } else {
    // Each glyph is resampled on its own, so that the filter does not bleed one into the next.
    for (Integer i = 0; i < n; ++i)
      copy.ResizeRectTo(this, copy.GetGlyphRect(i), interp | IPPI_SUBPIXEL_EDGE, XFactor, YFactor, 0, 0,
                        strip->GetGlyphRect(i));
  }
  Changed(this);
}

namespace {

// Shared by both warps; W is the library function, and a null one draws nothing. Only the
// rectangles are clipped. The quadrangles go through unchanged, so clipping does not distort the
// mapping.
template <class Warp>
void WarpQuad(TDIB* S, TDIB* D, const TRect& SourceRect, const TRect& DestRect, const double SQ[4][2],
              const double DQ[4][2], Integer Interpolation, Warp W) {
  if (!D || !W || S->BitCount != 32 || D->BitCount != 32 || !BitmapBase(S) || !BitmapBase(D)) return;
  S->Decompress();
  const TRect sr = Meet(SourceRect, S->GetBoundsRect()), dr = Meet(DestRect, D->GetBoundsRect());
  if (IsEmpty(sr) || IsEmpty(dr)) return;
  D->BeginWrite();
  W(BitmapBase(S), IppiSize{S->Width, S->Height}, S->Stride, RoiOf(sr), SQ, BitmapBase(D), D->Stride, RoiOf(dr), DQ,
    Interpolation);
}

}  // namespace

void TDIB::WarpAffineQuadTo(TDIB* Destination, const TRect& SourceRect, const TRect& DestRect,
                            const double SourceQuad[4][2], const double DestQuad[4][2], Integer Interpolation) {
  WarpQuad(this, Destination, SourceRect, DestRect, SourceQuad, DestQuad, Interpolation, ippiWarpAffineQuad_8u_C4R);
}

void TDIB::WarpPerspectiveQuadTo(TDIB* Destination, const TRect& SourceRect, const TRect& DestRect,
                                 const double SourceQuad[4][2], const double DestQuad[4][2], Integer Interpolation) {
  WarpQuad(this, Destination, SourceRect, DestRect, SourceQuad, DestQuad, Interpolation,
           ippiWarpPerspectiveQuad_8u_C4R);
}

// Filters in place, and changes only pixels whose whole mask fits inside Rect. The border pixels
// that the mask merely reads keep their values.
void TDIB::BoxBlur(const TRect& Rect, TPoint MaskSize, TPoint Anchor) {
  const Integer mw = MaskSize.X, mh = MaskSize.Y, ax = Anchor.X, ay = Anchor.Y;
  if (!BitmapBase(this) || (BitCount != 24 && BitCount != 32)) return;
  if (Width < Rect.Left + mw + 2 * ax || Height < Rect.Top + mh + 2 * ay) return;
  // The filter reads the whole of Rect: it must lie inside the bitmap and
  // hold the mask, with the anchor inside the mask.
  const TRect r = Rect;
  if (r.Left < 0 || r.Top < 0 || r.Right > Width || r.Bottom > Height) return;
  if (mw < 1 || mh < 1 || r.Right - r.Left < mw || r.Bottom - r.Top < mh) return;
  if (ax < 0 || ay < 0 || ax >= mw || ay >= mh) return;
  auto box = BitCount == 24 ? ippiFilterBox_8u_C3IR : ippiFilterBox_8u_C4IR;
  if (!box) return;
  BeginWrite();
  // With Rect 10 columns wide from 0, mask width 3 and anchor 1, the filter starts at column 1 and
  // covers 10 - 3 + 1 = 8 columns; columns 0 and 9 stay as they were.
  box(BitmapRow(this, r.Top + ay) + (intptr_t)(r.Left + ax) * BytesPerPixel, Stride,
      IppiSize{r.Right - r.Left - mw + 1, r.Bottom - r.Top - mh + 1}, IppiSize{mw, mh}, IppiPoint{ax, ay});
}

// Blurs into a separate buffer before writing, so the source pixels are not overwritten while the
// filter still reads them.
void TDIB::BoxBlurTo(TDIB* Destination, Integer X, Integer Y, TPoint MaskSize, const TRect& SourceRect,
                     Integer BorderType) {
  if (!Destination || BitCount != 32 || Destination->BitCount != 32) return;
  if (!ippiFilterBoxBorderGetBufferSize || !ippiFilterBoxBorder_8u_C4R) return;
  Decompress();
  // The source's clip in bitmap coordinates, held to the bitmap.
  TRect clip = GetSafeClip();
  clip.Left += OriginX, clip.Right += OriginX, clip.Top += OriginY, clip.Bottom += OriginY;
  const TRect r = Meet(SourceRect, clip);
  if (IsEmpty(r) || !BitmapBase(this) || !BitmapBase(Destination)) return;
  const IppiSize roi{r.Right - r.Left, r.Bottom - r.Top}, mask{MaskSize.X, MaskSize.Y};
  int size = 0;
  if (ippiFilterBoxBorderGetBufferSize(roi, mask, ipp8u, 4, &size) != ippStsNoErr) return;
  // Pixels beyond the rectangle are read in memory only where the bitmap
  // has them.
  Integer border = BorderType & ~ippBorderInMem;
  // An even mask reaches one pixel further right and down: width 4 reads 1 to the left and 2 to
  // the right, width 5 reads 2 each way.
  const Integer ax = (mask.width - 1) / 2, ay = (mask.height - 1) / 2;
  // Each side is decided alone. With r.Left = 1 and a mask width of 5 the filter would need column
  // -1, so the left flag is dropped and the border type supplies those pixels.
  if ((BorderType & ippBorderInMemLeft) && r.Left - ax >= 0) border |= ippBorderInMemLeft;
  if ((BorderType & ippBorderInMemRight) && r.Right + (mask.width - 1 - ax) <= Width) border |= ippBorderInMemRight;
  if ((BorderType & ippBorderInMemTop) && r.Top - ay >= 0) border |= ippBorderInMemTop;
  if ((BorderType & ippBorderInMemBottom) && r.Bottom + (mask.height - 1 - ay) <= Height)
    border |= ippBorderInMemBottom;
  // Filtered whole, then the part inside the destination is copied.
  std::vector<Ipp8u> buffer((size_t)std::max(size, 1));
  std::vector<Ipp8u> out((size_t)roi.width * roi.height * 4);
  static const Ipp8u zero[4] = {0, 0, 0, 0};
  if (ippiFilterBoxBorder_8u_C4R(BitmapRow(this, r.Top) + (intptr_t)r.Left * 4, Stride, out.data(), roi.width * 4,
                                 roi, mask, (IppiBorderType)border, zero, buffer.data()) != ippStsNoErr)
    return;
  // part is in the coordinates of the filtered result. It is held to the destination's bitmap, not
  // to its clip.
  TRect part{0, 0, roi.width, roi.height};
  Integer dx = X + Destination->OriginX, dy = Y + Destination->OriginY;
  // A start left of the bitmap skips result columns: dx = -3 gives part.Left = 3 and dx = 0.
  if (dx < 0) part.Left -= dx, dx = 0;
  if (dy < 0) part.Top -= dy, dy = 0;
  part.Right = std::min(part.Right, part.Left + Destination->Width - dx);
  part.Bottom = std::min(part.Bottom, part.Top + Destination->Height - dy);
  if (IsEmpty(part)) return;
  Destination->BeginWrite();
  // Rows of the result are packed without padding, so their offset comes from roi.width and not
  // from a Stride.
  for (Integer y = part.Top; y < part.Bottom; ++y)
    std::memcpy(BitmapRow(Destination, dy + y - part.Top) + (intptr_t)dx * 4, out.data() + ((size_t)y * roi.width + part.Left) * 4,
                (size_t)(part.Right - part.Left) * 4);
}
