// Fills of 32-bpp TDIB surfaces whose colour varies per pixel: dithered
// vertical gradients and rows, 4 x 4 pattern fills and rectangles with
// fractional edges. Dither and pattern cells follow the pattern origin.
#include <algorithm>
#include <cmath>

#include "graphics/DIBmp_Internal.h"
#include "graphics/RGBAlphaColorFillDIBRect.h"

namespace {

// Rectangles that do not meet give Right <= Left or Bottom <= Top, so the callers test for that
// before they use the result.
inline TRect Intersect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

// Applies a 4-pixel pattern (its entry 0 at the run's first pixel) to a
// run by the blend mode: 0 writes, 1 adds, 2 subtracts, others nothing.
void ApplyPatternRow(uint8_t* Run, Integer Count, const uint32_t Pattern[4], Byte Mode) {
  switch (Mode) {
    case 0: FillPattern4(Pattern, Run, Count); break;
    case 1: AddPattern(Run, Run, Count, Pattern); break;
    case 2: SubtractPattern(Run, Run, Count, Pattern); break;
    default: break;
  }
}

// Column steps in quarters; adding r / 16 for the row splits them into sixteen even steps from 0
// to 15/16 over a 4 x 4 cell.
const Single kDitherT[4] = {0.25f, 0, 0.75f, 0.5f};

// One dithered row at (X0, Y) over Width pixels: the caller has clipped it.
void DrawDitheredRow(TDIB* D, Integer X0, Integer Y, Integer Width, const Single Colour[4], Integer Alpha) {
  if (Width <= 0) return;
  uint32_t pattern[4];
  for (int i = 0; i < 4; ++i) {
    const Integer x = X0 + i;
    uint32_t px = 0;
    for (int c = 0; c < 4; ++c) {
      // Adding c moves each colour byte one row further through the cell, so the bytes of a pixel
      // do not all round up at the same places.
      const Integer r = (Y - D->PatternOriginY + c) & 3;
      const Integer k = (x + 2 * r - D->PatternOriginX) & 3;
      // In double: 255 - 0.49999997 must stay above the half.
      const double offset = (double)r / 16 + kDitherT[k] - 0.49999997;
      // With Colour 100.5, Alpha 256 and r = 0, columns k = 0 to 3 round to 100, 100, 101, 101, so
      // the run averages the fraction that a byte cannot hold.
      const double v = (double)Colour[c] * Alpha / 256 + offset;
      // The clamp comes before Round so that a huge value still fits an Integer; a value that is
      // not finite becomes 0.
      const Integer b = std::isfinite(v) ? (Integer)Round(std::clamp(v, -1.0, 256.0)) : 0;
      px |= (uint32_t)std::clamp<Integer>(b, 0, 255) << (8 * c);
    }
    pattern[i] = px;
  }
  D->BeginWrite();
  uint8_t* run = D->GetPixelAddress(X0, Y);
  // The pattern already carries Alpha / 256, so the run is first scaled by the remainder, 192 of
  // 256 for Alpha 64, and the pattern is then added. The other modes leave the run unscaled.
  if (D->BlendMode == 0 && Alpha < 256) {
    ScalePixels(run, run, Width, (uint16_t)std::clamp<Integer>(256 - Alpha, 0, 256));
    AddPattern(run, run, Width, pattern);
    return;
  }
  ApplyPatternRow(run, Width, pattern, D->BlendMode);
}

}  // namespace

// Draws a single row, the top one of the clipped rectangle, whatever the height of Rect.
void TDIB::FillRectDithered(const TRect& Rect, const Single Colour[4], Integer Alpha) {
  if (BitCount != 32 || !Pixels) return;
  const TRect r = Intersect(Rect, GetSafeClip());
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  DrawDitheredRow(this, r.Left, r.Top, r.Right - r.Left, Colour, Alpha);
}

void TDIB::FillGradientV(const TRect& Rect, uint32_t TopColour, uint32_t BottomColour, Integer Alpha,
                         Integer Flags) {
  const bool ownOrigin = !(Flags & 4);
  // The cast to Byte keeps the low eight bits, which is enough because the dither uses the origin
  // modulo 4. Flag 4 keeps the origin already set; without it the reset at the end runs even when
  // nothing was drawn.
  if (ownOrigin) SetPatternOrigin((Byte)Rect.Left, (Byte)Rect.Top);
  const TRect r = Intersect(Rect, GetSafeClip());
  if (BitCount == 32 && Pixels && r.Left < r.Right && r.Top < r.Bottom) {
    double start, span;
    // For rows 10 to 13, flag 1 gives t = 0.2, 0.4, 0.6, 0.8, so neither end colour is reached;
    // without it t runs 0, 1/3, 2/3, 1. Both are measured from Rect, not the clipped r, so
    // clipping does not shift the colours.
    if (Flags & 1) {
      start = (double)Rect.Top - 1;
      span = std::max(1.0, (double)Rect.Bottom - start);
    } else {
      start = Rect.Top;
      span = Rect.Bottom - Rect.Top < 2 ? 1.0 : (double)Rect.Bottom - Rect.Top - 1;
    }
    for (Integer y = r.Top; y < r.Bottom; ++y) {
      Single t = (Single)(((double)y - start) / span);
      if (Flags & 2) t = t * t;
      Single c[4];
      for (int k = 0; k < 4; ++k) {
        const Single a = (Single)((TopColour >> (8 * k)) & 0xFF), b = (Single)((BottomColour >> (8 * k)) & 0xFF);
        c[k] = a + (b - a) * t;
      }
      DrawDitheredRow(this, r.Left, y, r.Right - r.Left, c, Alpha);
    }
  }
  if (ownOrigin) ResetPatternOrigin();
}

void TDIB::FillPattern(const TRect& Rect, uint32_t A, uint32_t C, uint32_t B, Integer PatternType) {
  if (BitCount != 32 || !Pixels) return;
  const TRect r = Intersect(Rect, GetSafeClip());
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  static const char* const cells[3][4] = {
      {"CBAB", "BCBC", "ABCB", "BCBC"},  // type 2
      {"ABAA", "BCBA", "ABAA", "AAAA"},  // type 3
      {"AAAA", "ACBA", "ABBA", "AAAA"},  // type 4
  };
  auto colour = [&](char n) { return n == 'A' ? A : (n == 'B' ? B : C); };
  BeginWrite();
  for (Integer y = r.Top; y < r.Bottom; ++y) {
    const Integer i = (y - PatternOriginY) & 3;
    uint32_t pattern[4];
    for (int n = 0; n < 4; ++n) {
      const Integer x = r.Left + n;
      // Entry n belongs to column r.Left + n, while j is its place in the cell. With r.Left 6 and
      // both origins 0, row 0 of type 2 starts at j = 2 and "CBAB" gives A, B, C, B.
      const Integer j = (x - PatternOriginX) & 3, diagonal = (x - y - PatternOriginX + PatternOriginY) & 3;
      if (PatternType == 1) {
        const uint32_t stripes[4] = {A, B, C, B};
        pattern[n] = stripes[diagonal];
      } else if (PatternType >= 2 && PatternType <= 4) {
        pattern[n] = colour(cells[PatternType - 2][i][j]);
      } else {
        pattern[n] = (diagonal & 1) ? C : A;
      }
    }
    ApplyPatternRow(GetPixelAddress(r.Left, y), r.Right - r.Left, pattern, BlendMode);
  }
}

void TDIB::FillRectAA(const TSingleRect& Rect, uint32_t Colour, Integer Alpha, Integer CurveIndex) {
  const Single e[4] = {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  Integer whole[4], frac[4];
  for (int k = 0; k < 4; ++k) {
    if (!std::isfinite(e[k])) return;
    // Held to a range whose fixed-point form fits an Integer.
    const Integer v = (Integer)Round(std::clamp((double)e[k] * 256 - 0.5, -2147483000.0, 2147483000.0));
    // The shift rounds down, for negative edges too. A left edge of 10.2 becomes 2611, which is
    // pixel 10 and fraction 51, so coverage 204 of 255.
    whole[k] = v >> 8;
    frac[k] = v & 255;
  }
  const Integer L = whole[0], T = whole[1], R = whole[2], B = whole[3];
  // Only the wholly covered pixels are filled here; columns L and R and rows T and B are left to
  // the edge steps below.
  FillRect(TRect{L + 1, T + 1, R, B}, Colour, Alpha);
  Integer cl = 255 - frac[0], ct = 255 - frac[1], cr = frac[2], cb = frac[3];
  // Both edges lie in one column, so its coverage is joined in cl and cr is cleared to keep the
  // column from being painted twice. From 10.2 to 10.6, 204 + 153 = 357, and 357 & 255 = 101,
  // about 0.4 of a pixel.
  if (R < L + 1) {
    cl = (cl + frac[2]) & 255;
    cr = 0;
  }
  if (B < T + 1) {
    ct = (ct + frac[3]) & 255;
    cb = 0;
  }
  const Integer* K = CoverageCurves[std::clamp<Integer>(CurveIndex, 0, 3)];
  auto alpha = [&](Integer c) { return (Alpha * K[c]) >> 8; };
  const TRect clip = GetSafeClip();
  auto inColumns = [&](Integer x) { return x >= clip.Left && x < clip.Right; };
  auto inRows = [&](Integer y) { return y >= clip.Top && y < clip.Bottom; };
  // Tests only the row, so each call must stand inside a column test. Corner coverage is the
  // product of both edges: 204 and 204 give 162.
  auto corner = [&](Integer x, Integer y, Integer c) {
    const Integer a = alpha(c);
    if (inRows(y) && a > 0) BlendPixel(x, y, Colour, a);
  };
  if (inColumns(L)) {
    FillRect(TRect{L, T + 1, L + 1, B}, Colour, alpha(cl));
    corner(L, T, cl * ct / 256);
    corner(L, B, cl * cb / 256);
  }
  if (inColumns(R)) {
    FillRect(TRect{R, T + 1, R + 1, B}, Colour, alpha(cr));
    corner(R, T, cr * ct / 256);
    corner(R, B, cr * cb / 256);
  }
  // These rows start at L + 1 and stop before R because the corners are already blended.
  if (inRows(T)) FillRect(TRect{L + 1, T, R, T + 1}, Colour, alpha(ct));
  if (inRows(B)) FillRect(TRect{L + 1, B, R, B + 1}, Colour, alpha(cb));
}
