// Anti-aliased shapes on TDIB from analytic coverage: discs and rings,
// thick lines, rounded rectangles and the columns of a filled waveform.
// Each covered pixel goes through the surface's blend callbacks, so shapes
// follow the blend mode; nothing is written outside clip and bitmap.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

#include "graphics/DIBmp_Internal.h"
#include "graphics/RGBAlphaColorFillDIBRect.h"

namespace {

bool Finite(Single v) { return std::isfinite(v); }
template <class... T>
bool Finite(Single v, T... rest) {
  return Finite(v) && Finite(rest...);
}

// Round of a value held to [Lo, Hi] first (so any float converts safely).
Integer RoundWithin(double v, Integer Lo, Integer Hi) {
  return (Integer)Round(std::clamp(v, (double)Lo, (double)Hi));
}

inline TRect Intersect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

// Runs Draw with the clip narrowed to Square, then puts the clip back.
template <class F>
void WithinSquare(TDIB* D, const TRect& Square, F Draw) {
  const TRect saved = D->ClipRect;
  D->ClipRect = Intersect(saved, Square);
  Draw();
  D->ClipRect = saved;
}

// The four bytes of a pixel in the four 16-bit lanes of a 64-bit word, and back.
inline uint64_t SpreadBytes(uint32_t V) {
  uint64_t x = V;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
}
inline uint32_t PackBytes(uint64_t X) {
  X &= 0x00FF00FF00FF00FFull;
  X = (X | (X >> 8)) & 0x0000FFFF0000FFFFull;
  return (uint32_t)(X | (X >> 16));
}

// The blend callbacks' per-byte arithmetic for 0 <= A <= 256, all bytes at
// once: P + ((C - P) x A) >> 8 (which is (P x (256 - A) + C x A) >> 8, no
// lane above 65280), and the saturated P + (C x A) >> 8.
inline uint32_t BlendBytes(uint32_t P, uint32_t C, Integer A) {
  return PackBytes((SpreadBytes(P) * (uint64_t)(256 - A) + SpreadBytes(C) * (uint64_t)A) >> 8);
}
inline uint32_t AddScaledBytes(uint32_t P, uint32_t C, Integer A) {
  const uint64_t sum = SpreadBytes(P) + (((SpreadBytes(C) * (uint64_t)A) >> 8) & 0x00FF00FF00FF00FFull);
  return PackBytes(sum | (((sum & 0x0100010001000100ull) >> 8) * 0xFF));
}

// Per-byte saturating add of two packed pixels.
inline uint32_t AddSaturated8x4(uint32_t A, uint32_t B) {
  const uint32_t sum = ((A & 0x7F7F7F7Fu) + (B & 0x7F7F7F7Fu)) ^ ((A ^ B) & 0x80808080u);
  const uint32_t carry = ((A & B) | ((A | B) & ~sum)) & 0x80808080u;
  return sum | ((carry >> 7) * 0xFFu);
}

struct TCorners {
  bool tl, tr, bl, br;
};

}  // namespace

// ---- discs and rings ----------------------------------------------------------

void TDIB::DrawDisc(uint32_t Colour, Single CX, Single CY, Single Inner, Single Outer, Single Alpha) {
  if (!Finite(CX, CY, Inner, Outer, Alpha) || !(Outer > 0)) return;
  const TRect clip = GetSafeClip();
  if (clip.Left >= clip.Right || clip.Top >= clip.Bottom) return;
  const double r = (double)Outer + 0.5;
  const TRect box = Intersect(
      clip, TRect{RoundWithin(CX - r, clip.Left - 2, clip.Right) + 1, RoundWithin(CY - r, clip.Top - 2, clip.Bottom) + 1,
                  RoundWithin(CX + r, clip.Left - 2, clip.Right + 2), RoundWithin(CY + r, clip.Top - 2, clip.Bottom + 2)});
  if (box.Left >= box.Right || box.Top >= box.Bottom) return;

  const bool ring = Inner > 1;
  const Single o2 = Outer * Outer, twoO = 2 * Outer;
  const Single p = std::max(Inner - 1, 1.0f / 1024), p2 = p * p, twoP = 2 * p;
  // Coverage of a pixel at squared distance d2 (a ring is full from Inner
  // on and empty inside Inner - 1).
  auto coverage = [&](Single d2) -> Single {
    const Single out = std::min(1.0f, (o2 - d2) / twoO);
    if (!ring) return out;
    const Single in = std::min(1.0f, (d2 - p2) / twoP);
    return (out <= 0 || in <= 0) ? 0.0f : out * in;
  };
  // Held to a range whose products convert to Integer safely.
  const Single alpha256 = std::clamp(Alpha * 256, -65536.0f, 65536.0f);
  // 32-bpp pixels in blend mode 0 are blended in place with the callback's
  // arithmetic (the box lies inside clip and bitmap).
  const bool direct = BitCount == 32 && BlendMode == 0 && Pixels;
  if (direct) BeginWrite();
  const int cb[4] = {(int)(Colour & 0xFF), (int)((Colour >> 8) & 0xFF), (int)((Colour >> 16) & 0xFF),
                     (int)(Colour >> 24)};
  auto blend = [&](Integer x, Integer y, Integer a) {
    if (!direct) {
      BlendPixel(x, y, Colour, a);
      return;
    }
    uint8_t* q = GetPixelAddress(x, y);
    if (a <= 256) {
      uint32_t v;
      std::memcpy(&v, q, 4);
      v = BlendBytes(v, Colour, a);
      std::memcpy(q, &v, 4);
      return;
    }
    for (int k = 0; k < 4; ++k) q[k] = (uint8_t)std::clamp(q[k] + (((cb[k] - q[k]) * a) >> 8), 0, 255);
  };

  if (!((Inner == 0) || 1.25f * Inner > Outer)) {
    // Over the whole box, truncated alphas.
    for (Integer y = box.Top; y < box.Bottom; ++y) {
      const Single dy = (Single)y - CY, dy2 = dy * dy;
      for (Integer x = box.Left; x < box.Right; ++x) {
        const Single dx = (Single)x - CX;
        const Single c = coverage(dx * dx + dy2);
        if (c <= 0) continue;
        const Integer a = (Integer)(c * alpha256);
        if (a > 0) blend(x, y, a);
      }
    }
    return;
  }

  // Span by span, rounded alphas; a solid disc fills its fully covered run.
  const bool solid = Inner == 0;
  const Integer fullAlpha = (Integer)Round(alpha256);
  const uint16_t runOff[4] = {(uint16_t)(cb[0] * fullAlpha), (uint16_t)(cb[1] * fullAlpha),
                              (uint16_t)(cb[2] * fullAlpha), (uint16_t)(cb[3] * fullAlpha)};
  const uint16_t runScale[4] = {(uint16_t)(256 - fullAlpha), (uint16_t)(256 - fullAlpha), (uint16_t)(256 - fullAlpha),
                                (uint16_t)(256 - fullAlpha)};
  for (Integer y = box.Top; y < box.Bottom; ++y) {
    const Single dy = (Single)y - CY, dy2 = dy * dy;
    if (dy2 >= o2) continue;
    const double chord = std::sqrt((double)(o2 - dy2)) + 0.5;
    const Integer x0 = std::max(box.Left, RoundWithin(std::floor(CX - chord), box.Left, box.Right));
    const Integer x1 = std::min(box.Right - 1, RoundWithin(std::ceil(CX + chord), box.Left - 1, box.Right));
    auto cov = [&](Integer x) {
      const Single dx = (Single)x - CX;
      return coverage(dx * dx + dy2);
    };
    Integer f0 = x1 + 1, f1 = x1;  // fully covered run [f0, f1]
    if (solid && o2 - twoO - dy2 >= 0) {
      const double half = std::sqrt((double)(o2 - twoO - dy2));
      f0 = std::clamp(RoundWithin(std::ceil(CX - half), x0, x1 + 1), x0, x1 + 1);
      f1 = std::clamp(RoundWithin(std::floor(CX + half), x0 - 1, x1), x0 - 1, x1);
      while (f0 <= f1 && cov(f0) < 1) ++f0;
      while (f0 > x0 && cov(f0 - 1) >= 1) --f0;
      while (f1 >= f0 && cov(f1) < 1) --f1;
      while (f1 < x1 && cov(f1 + 1) >= 1) ++f1;
      if (f0 > f1) {
        f0 = x1 + 1;
        f1 = x1;
      }
    }
    auto edge = [&](Integer from, Integer to) {
      for (Integer x = from; x <= to; ++x) {
        const Single c = cov(x);
        if (c <= 0) continue;
        const Integer a = (Integer)Round(c * alpha256);
        if (a > 0) blend(x, y, a);
      }
    };
    edge(x0, std::min(f0 - 1, x1));
    if (f0 <= f1) {
      // The run in place with FillRect's arithmetic (it lies inside clip and bitmap).
      if (!direct) FillRect(TRect{f0, y, f1 + 1, y + 1}, Colour, fullAlpha);
      else if (fullAlpha >= 256) FillDwords(GetPixelAddress(f0, y), Colour, f1 - f0 + 1);
      else if (fullAlpha > 0) MapPixels32(GetPixelAddress(f0, y), GetPixelAddress(f0, y), f1 - f0 + 1, runOff, runScale);
    }
    edge(f1 + 1, x1);
  }
}

void TDIB::DrawDiscSubpixel(uint32_t Colour, Single CX, Single CY, Single Inner, Single Outer, Single Alpha) {
  SetBlendMode(3);
  const Single offsets[3] = {-1.0f / 3, 0, 1.0f / 3};
  for (int c = 0; c < 3; ++c) {
    ChannelOffset = c;
    DrawDisc(Colour, CX + offsets[c], CY, Inner, Outer, Alpha);
  }
  SetBlendMode(0);
}

// ---- thick lines ----------------------------------------------------------------

void TDIB::DrawThickLine(uint32_t Colour, uint32_t Shorten, Single X1, Single Y1, Single X2, Single Y2,
                         Single HalfWidth, Single Alpha) {
  if (!Finite(X1, Y1, X2, Y2, HalfWidth, Alpha) || !(HalfWidth > 0)) return;
  double ax = X1, ay = Y1, bx = X2, by = Y2;
  const double L = std::hypot(bx - ax, by - ay);
  if (Shorten != 0 && L > 0) {
    const double ux = (bx - ax) / L, uy = (by - ay) / L;
    const unsigned first = (Shorten >> 8) & 0xFF, second = (Shorten >> 24) & 0xFF;
    const double m1 = first ? std::min(first * (double)HalfWidth / 256, L / 2) : 0;
    const double m2 = second ? std::min(second * (double)HalfWidth / 256, L / 2) : 0;
    ax += ux * m1;
    ay += uy * m1;
    bx -= ux * m2;
    by -= uy * m2;
  }
  const TRect clip = GetSafeClip();
  const double g = (double)HalfWidth + 0.5;
  const TRect box = Intersect(clip, TRect{RoundWithin(std::ceil(std::min(ax, bx) - g), clip.Left, clip.Right),
                                          RoundWithin(std::ceil(std::min(ay, by) - g), clip.Top, clip.Bottom),
                                          RoundWithin(std::floor(std::max(ax, bx) + g) + 1, clip.Left, clip.Right),
                                          RoundWithin(std::floor(std::max(ay, by) + g) + 1, clip.Top, clip.Bottom)});
  if (box.Left >= box.Right || box.Top >= box.Bottom) return;
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy, len = std::sqrt(len2);
  const double full = std::clamp((double)Alpha * 256, -65536.0, 65536.0);
  for (Integer y = box.Top; y < box.Bottom; ++y) {
    Integer from = box.Left, to = box.Right;
    if (std::fabs(dy) > 1.0 / 65536) {
      // Only the run around the line's crossing of this row can be touched.
      const double cross = ax + (y - ay) * dx / dy;
      const double half = (double)HalfWidth * len / std::fabs(dy) + 2;
      from = std::max(from, RoundWithin(std::floor(cross - half), box.Left, box.Right));
      to = std::min(to, RoundWithin(std::ceil(cross + half) + 1, box.Left, box.Right));
    }
    for (Integer x = from; x < to; ++x) {
      const double px = x - ax, py = y - ay;
      const double dot = px * dx + py * dy;
      double dist;
      if (dot <= 0 || dot > len2)
        dist = std::min(std::hypot(px, py), std::hypot(x - bx, y - by));
      else
        dist = std::fabs(px * dy - py * dx) / len;
      const Integer a = (Integer)Round(std::max(-65536.0, std::min(full, full * ((double)HalfWidth - dist))));
      if (a > 255)
        PutPixel(x, y, Colour);
      else if (a > 0)
        BlendPixel(x, y, Colour, a);
    }
  }
}

// ---- rounded rectangles ---------------------------------------------------------

namespace {
Integer CornerRadius(const TRect& r, Integer Radius) {
  return std::max<Integer>(0, std::min(std::max<Integer>(0, Radius), std::min(r.Right - r.Left, r.Bottom - r.Top) / 2));
}
}  // namespace

void TDIB::FillRoundRect(const TRect& Rect, Integer Radius, uint32_t Colour, Integer Alpha, bool RoundTopLeft,
                         bool RoundTopRight, bool RoundBottomLeft, bool RoundBottomRight) {
  const TRect& q = Rect;
  const Integer R = CornerRadius(q, Radius);
  FillRect(TRect{q.Left, q.Top + R, q.Right, q.Bottom - R}, Colour, Alpha);
  FillRect(TRect{q.Left + R, q.Top, q.Right - R, q.Top + R}, Colour, Alpha);
  FillRect(TRect{q.Left + R, q.Bottom - R, q.Right - R, q.Bottom}, Colour, Alpha);
  if (R == 0) return;
  const Single a = (Single)Alpha / 256;
  auto corner = [&](const TRect& square, bool round, Integer cx, Integer cy) {
    WithinSquare(this, square, [&] {
      if (round)
        DrawDisc(Colour, (Single)cx, (Single)cy, 0, (Single)(R + 1), a);
      else
        FillRect(square, Colour, Alpha);
    });
  };
  corner(TRect{q.Left, q.Top, q.Left + R, q.Top + R}, RoundTopLeft, q.Left + R, q.Top + R);
  corner(TRect{q.Right - R, q.Top, q.Right, q.Top + R}, RoundTopRight, q.Right - R - 1, q.Top + R);
  corner(TRect{q.Left, q.Bottom - R, q.Left + R, q.Bottom}, RoundBottomLeft, q.Left + R, q.Bottom - R - 1);
  corner(TRect{q.Right - R, q.Bottom - R, q.Right, q.Bottom}, RoundBottomRight, q.Right - R - 1, q.Bottom - R - 1);
}

uint32_t GradientColorAt(uint32_t C1, uint32_t C2, Integer Top, Integer Bottom, Integer Y) {
  const double span = (double)Bottom - ((double)Top - 1);
  const double t = span != 0 ? ((double)Y - ((double)Top - 1)) / span : 0;
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) {
    const double a = (C1 >> (8 * k)) & 0xFF, b = (C2 >> (8 * k)) & 0xFF;
    const Integer v = RoundWithin(a + (b - a) * t, 0, 255);
    out |= (uint32_t)v << (8 * k);
  }
  return out;
}

void TDIB::FillRoundRectGradient(const TRect& Rect, Integer Radius, uint32_t TopColour, uint32_t BottomColour,
                                 Integer Alpha, bool RoundTopLeft, bool RoundTopRight, bool RoundBottomLeft,
                                 bool RoundBottomRight) {
  const TRect& q = Rect;
  const Integer R = CornerRadius(q, Radius);
  FillGradientV(TRect{q.Left + R, q.Top, q.Right - R, q.Bottom}, TopColour, BottomColour, Alpha, 1);
  if (R == 0) return;
  const uint32_t upper = GradientColorAt(TopColour, BottomColour, q.Top, q.Bottom, q.Top + R);
  const uint32_t lower = GradientColorAt(TopColour, BottomColour, q.Top, q.Bottom, q.Bottom - R);
  // The band's ramp starts one row above it (flag 1), so its ends are the
  // column's colours at rows Top + R - 1 and Bottom - R: both then agree
  // row by row.
  FillGradientV(TRect{q.Left, q.Top + R, q.Right, q.Bottom - R},
                GradientColorAt(TopColour, BottomColour, q.Top, q.Bottom, q.Top + R - 1), lower, Alpha, 1);
  const Single a = (Single)Alpha / 256;
  auto corner = [&](const TRect& square, bool round, Integer cx, Integer cy, bool top) {
    const uint32_t c = top ? upper : lower;
    WithinSquare(this, square, [&] {
      if (round)
        DrawDisc(c, (Single)cx, (Single)cy, 0, (Single)(R + 1), a);
      else if (top)
        FillGradientV(square, TopColour, c, Alpha, 1);
      else
        FillGradientV(square, c, BottomColour, Alpha, 1);
    });
  };
  corner(TRect{q.Left, q.Top, q.Left + R, q.Top + R}, RoundTopLeft, q.Left + R, q.Top + R, true);
  corner(TRect{q.Right - R, q.Top, q.Right, q.Top + R}, RoundTopRight, q.Right - R - 1, q.Top + R, true);
  corner(TRect{q.Left, q.Bottom - R, q.Left + R, q.Bottom}, RoundBottomLeft, q.Left + R, q.Bottom - R - 1, false);
  corner(TRect{q.Right - R, q.Bottom - R, q.Right, q.Bottom}, RoundBottomRight, q.Right - R - 1, q.Bottom - R - 1,
         false);
}

void TDIB::FrameRoundRect(const TRect& Rect, Integer Radius, Integer Thickness, uint32_t Colour, Integer Alpha,
                          bool RoundTopLeft, bool RoundTopRight, bool RoundBottomLeft, bool RoundBottomRight) {
  const TRect& q = Rect;
  const Integer m = std::min(q.Right - q.Left, q.Bottom - q.Top);
  if (m <= 1) {
    if (q.Right > q.Left && q.Bottom > q.Top) FillRect(q, Colour, Alpha);
    return;
  }
  const Integer R = std::clamp<Integer>(Radius, 0, m / 2), T = std::clamp<Integer>(Thickness, 0, m);
  const Integer big = std::max(R, T), small = std::min(R, T);
  FillRect(TRect{q.Left, q.Top + big, std::min(q.Right, q.Left + T), q.Bottom - big}, Colour, Alpha);
  FillRect(TRect{std::max(q.Left, q.Right - T), q.Top + big, q.Right, q.Bottom - big}, Colour, Alpha);
  FillRect(TRect{q.Left + R, q.Top, q.Right - R, std::min(q.Bottom, q.Top + small)}, Colour, Alpha);
  if (small < T) FillRect(TRect{q.Left, q.Top + small, q.Right, std::min(q.Bottom, q.Top + T)}, Colour, Alpha);
  FillRect(TRect{q.Left + R, std::max(q.Top, q.Bottom - small), q.Right - R, q.Bottom}, Colour, Alpha);
  if (small < T) FillRect(TRect{q.Left, std::max(q.Top, q.Bottom - T), q.Right, q.Bottom - small}, Colour, Alpha);
  if (R <= 0) return;
  const Single a = (Single)Alpha / 256;
  // Square corners: an L of the frame's thickness along the two edges.
  auto corner = [&](const TRect& square, bool round, Integer cx, Integer cy, bool left, bool top) {
    WithinSquare(this, square, [&] {
      if (round) {
        DrawDisc(Colour, (Single)cx, (Single)cy, (Single)(R + 1 - T), (Single)(R + 1), a);
        return;
      }
      const Integer x0 = left ? q.Left : q.Right - R, x1 = left ? q.Left + R : q.Right;
      const Integer y0 = top ? q.Top : q.Bottom - R, y1 = top ? q.Top + R : q.Bottom;
      FillRect(TRect{x0, top ? q.Top : q.Bottom - T, x1, top ? q.Top + T : q.Bottom}, Colour, Alpha);
      FillRect(TRect{left ? q.Left : q.Right - T, y0, left ? q.Left + T : q.Right, y1}, Colour, Alpha);
    });
  };
  corner(TRect{q.Left, q.Top, q.Left + R, q.Top + R}, RoundTopLeft, q.Left + R, q.Top + R, true, true);
  corner(TRect{q.Right - R, q.Top, q.Right, q.Top + R}, RoundTopRight, q.Right - R - 1, q.Top + R, false, true);
  corner(TRect{q.Left, q.Bottom - R, q.Left + R, q.Bottom}, RoundBottomLeft, q.Left + R, q.Bottom - R - 1, true,
         false);
  corner(TRect{q.Right - R, q.Bottom - R, q.Right, q.Bottom}, RoundBottomRight, q.Right - R - 1, q.Bottom - R - 1,
         false, false);
}

// ---- wave columns -------------------------------------------------------------

void UpdateWaveSpan(TWaveSpan& S, int8_t MarginIndex, Integer Flags, Single A, Single B) {
  static const Single margins[5] = {-0.25f, -0.125f, 0, 0.125f, 0.25f};
  if (A > B) std::swap(A, B);
  const Single a0 = A, b0 = B;
  if (!(Flags & 1)) {
    S.PrevLo = S.Lo;
    S.PrevHi = S.Hi;
    if (!(Flags & 2)) {
      A = std::min(A, S.LastA);
      B = std::max(B, S.LastB);
    }
  }
  S.Lo = A;
  S.Hi = B;
  Single m = margins[std::clamp<int>(MarginIndex, -2, 2) + 2];
  if (m < 0) m = S.Lo >= S.Hi ? 0 : std::max(m, (S.Lo - S.Hi) * 0.5f);
  S.Lo -= m;
  S.Hi += m;
  if (Flags & 1) {
    S.PrevLo = S.Lo;
    S.PrevHi = S.Hi;
  }
  S.LastA = a0;
  S.LastB = b0;
}

void UpdateWaveSpanMargin(TWaveSpan& S, Integer Flags, Single Margin, Single A, Single B) {
  if (A > B) std::swap(A, B);
  const Single a0 = A, b0 = B;
  if (Flags & 1) {
    S.Lo = S.PrevLo = A - Margin;
    S.Hi = S.PrevHi = B + Margin;
  } else {
    S.PrevLo = S.Lo;
    S.PrevHi = S.Hi;
    if (!(Flags & 2)) {
      A = std::min(A, S.LastA);
      B = std::max(B, S.LastB);
    }
    S.Lo = A - Margin;
    S.Hi = B + Margin;
  }
  S.LastA = a0;
  S.LastB = b0;
}

namespace {
// Coverage indexes (0..256) of Count rows (at most 64) from row First on:
// Round(rise x fall), the rise from y0 to y1 = ((y - y0 + 1) x 256 / (y1 -
// y0 + 1)) held to 0..256, the fall from e0 to e1 = ((y - e0) / (e0 - e1 -
// 1) + 1) held to 0..1. Four rows at a time with the same float operations
// as one by one. Out has room for Count rounded up to 4.
static_assert(sizeof(Integer) == 4, "four indexes per vector");
void RiseFallIndexes(Integer First, Integer Count, Single y0, Single y1, Single e0, Single e1, Integer* Out) {
  const __m128 vy0 = _mm_set1_ps(y0), ve0 = _mm_set1_ps(e0);
  const __m128 one = _mm_set1_ps(1), zero = _mm_setzero_ps(), full = _mm_set1_ps(256);
  const __m128 riseSpan = _mm_set1_ps(y1 - y0 + 1), fallSpan = _mm_set1_ps(e0 - e1 - 1);
  for (Integer i = 0; i < Count; i += 4) {
    const __m128 y = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(First + i), _mm_setr_epi32(0, 1, 2, 3)));
    const __m128 rise = _mm_div_ps(_mm_mul_ps(_mm_add_ps(_mm_sub_ps(y, vy0), one), full), riseSpan);
    const __m128 fall = _mm_add_ps(_mm_div_ps(_mm_sub_ps(y, ve0), fallSpan), one);
    const __m128 product = _mm_mul_ps(_mm_min_ps(_mm_max_ps(rise, zero), full), _mm_min_ps(_mm_max_ps(fall, zero), one));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + i), _mm_cvtps_epi32(product));
  }
}

}  // namespace

void TDIB::DrawWaveColumn(Integer X, uint32_t Colour, Single PrevLo, Single Lo, Single PrevHi, Single Hi,
                          Integer CurveIndex, Integer Alpha) {
  const TRect clip = GetSafeClip();
  if (X < clip.Left || X >= clip.Right) return;
  // Extents from sample data may be NaN or infinite: such a column draws nothing.
  if (!Finite(PrevLo, Lo, PrevHi, Hi)) return;
  const Single y0 = std::min(PrevLo, Lo), y1 = std::max(PrevLo, Lo);
  const Single e0 = std::min(PrevHi, Hi), e1 = std::max(PrevHi, Hi);
  const Integer top = std::max(clip.Top, RoundWithin(y0 - 0.49999997f, clip.Top - 1, clip.Bottom));
  const Integer bottom = std::min(clip.Bottom - 1, RoundWithin(e1 + 0.49999997f, clip.Top - 1, clip.Bottom));
  const Integer* curve = CoverageCurves[std::clamp<Integer>(CurveIndex, 0, 3)];
  // 32-bpp pixels in blend modes 0 and 1 are written in place with the
  // blend callbacks' own arithmetic: p + ((c - p) * a) / 256 per byte, or
  // p + c * a / 256 saturated.
  const bool direct = BitCount == 32 && (BlendMode == 0 || BlendMode == 1) && Pixels;
  const bool add = BlendMode == 1;
  if (direct && top <= bottom) BeginWrite();
  // Rows a full pixel below the rising end and not below the falling start
  // are fully covered.
  const Single full0 = y1 + 1, full1 = e0;
  // The fully covered rows' write, worked out once: the colour itself, or
  // the saturating add of its scaled bytes.
  const Integer aFull = (curve[256] * Alpha) >> 8;
  uint32_t addFull = 0;
  for (int k = 0; k < 4; ++k)
    addFull |= ((((Colour >> (8 * k)) & 0xFF) * (uint32_t)std::max(aFull, 0)) >> 8) << (8 * k);
  const bool fastFull = direct && aFull > 0 && aFull <= 256 && (add || aFull == 256);
  // The fully covered rows as a range of whole rows (empty when none).
  const Integer fullTop = (Integer)std::clamp(std::ceil((double)full0), (double)top, (double)bottom + 1);
  const Integer fullBottom = (Integer)std::clamp(std::floor((double)full1), (double)top - 1, (double)bottom);
  auto blendRow = [&](Integer y, Integer index) {
    const Integer a = (curve[index] * Alpha) >> 8;
    if (a <= 0) return;
    if (!direct) {
      BlendPixel(X, y, Colour, a);
      return;
    }
    uint8_t* p = GetPixelAddress(X, y);
    if (a <= 256) {
      uint32_t v;
      std::memcpy(&v, p, 4);
      v = add ? AddScaledBytes(v, Colour, a) : BlendBytes(v, Colour, a);
      std::memcpy(p, &v, 4);
      return;
    }
    for (int k = 0; k < 4; ++k) {
      const int c = (int)((Colour >> (8 * k)) & 0xFF);
      const int v = add ? p[k] + ((c * a) >> 8) : p[k] + (((c - p[k]) * a) >> 8);
      p[k] = (uint8_t)std::clamp(v, 0, 255);
    }
  };
  auto partialRows = [&](Integer from, Integer to) {
    Integer index[64];
    for (Integer y = from; y <= to; y += 64) {
      const Integer n = std::min<Integer>(64, to - y + 1);
      RiseFallIndexes(y, n, y0, y1, e0, e1, index);
      for (Integer i = 0; i < n; ++i) blendRow(y + i, index[i]);
    }
  };
  if (fullTop > fullBottom) {
    partialRows(top, bottom);
    return;
  }
  partialRows(top, fullTop - 1);
  if (fastFull) {
    uint8_t* p = GetPixelAddress(X, fullTop);
    if (add) {
      for (Integer y = fullTop; y <= fullBottom; ++y, p += Stride) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        v = AddSaturated8x4(v, addFull);
        std::memcpy(p, &v, 4);
      }
    } else {
      for (Integer y = fullTop; y <= fullBottom; ++y, p += Stride) std::memcpy(p, &Colour, 4);
    }
  } else {
    for (Integer y = fullTop; y <= fullBottom; ++y) blendRow(y, 256);
  }
  partialRows(fullBottom + 1, bottom);
}
