// Image entries of vecmath_v2: 8-bit pixels with 1, 3 or 4 channels, rows
// addressed by byte steps.
#include "vecmath_v2.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Zero counts as an error here, not as an empty job that succeeds.
inline bool BadRoi(IppiSize s) { return s.width <= 0 || s.height <= 0; }

inline uint8_t Clamp8(int v) { return (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v)); }

inline uint8_t Round8(double v) {
  // Written as a negated comparison so that NaN also ends up as 0 and does not reach the cast.
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  // In the default rounding mode ties go to even: 2.5 gives 2 and 3.5 gives 4.
  return (uint8_t)std::nearbyint(v);
}

// v * 2^-sf rounded to nearest (ties to even) and saturated to 0..255.
inline uint8_t Scale8(int v, int sf) {
  if (sf == 0) return Clamp8(v);
  if (sf < 0) {
    // Negative factors scale up. Values at or below zero leave first, so only positive numbers are
    // shifted left.
    if (v <= 0) return 0;
    // A positive value shifted by 17 or more is above 255 anyway; leaving here also keeps the
    // shift count small.
    if (sf < -16) return 255;
    // The shift runs in 64 bits because 65025 << 16 overflows an int. The cap of 256 survives the
    // cast back and still saturates: v = 3 with sf = -2 gives 12, v = 100 gives 255.
    return Clamp8((int)std::min<int64_t>((int64_t)v << -sf, 256));
  }
  // The operations used here give at most 255 * 255 = 65025, which is far below half of 2^31 and
  // rounds to 0.
  if (sf > 30) return 0;
  // The right shift rounds down, so the remainder is not negative even for negative v. With sf =
  // 1, v = 5 gives q = 2 and a tie that stays at 2, while v = 7 gives q = 3 and a tie that moves
  // up to 4.
  int q = v >> sf;
  int rem = v - (q << sf);
  int half = 1 << (sf - 1);
  if (rem > half || (rem == half && (q & 1))) ++q;
  return Clamp8(q);
}

// Shared driver of the simple row operations: it checks the destination and size, then calls f
// with the start of a destination row and its index. Source pointers are unknown to it, so callers
// test theirs beforehand.
template <class F>
IppStatus ForRows(Ipp8u* pDst, int dstStep, IppiSize roi, F f) {
  if (!pDst) return ippStsNullPtrErr;
  if (BadRoi(roi)) return ippStsSizeErr;
  // The widened product keeps large images from overflowing int, and a negative step walks the
  // rows upwards.
  for (int y = 0; y < roi.height; ++y) f(pDst + (ptrdiff_t)y * dstStep, y);
  return ippStsNoErr;
}

template <int CH>
IppStatus CopyRows(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi) {
  // The destination is tested in ForRows. As the rows are moved with memcpy, source and
  // destination rows must not overlap.
  if (!pSrc) return ippStsNullPtrErr;
  return ForRows(pDst, dstStep, roi, [&](Ipp8u* d, int y) {
    std::memcpy(d, pSrc + (ptrdiff_t)y * srcStep, (size_t)roi.width * CH);
  });
}

// Per-channel constant operation in place; op(pixel, value) gives the
// unscaled integer result.
template <int CH, class Op>
IppStatus ConstOp(const Ipp8u* value, Ipp8u* pSrcDst, int step, IppiSize roi, int sf, Op op) {
  if (!value) return ippStsNullPtrErr;
  // The constants are copied before the first write, so value may even point into the image being
  // changed.
  int v[CH];
  for (int c = 0; c < CH; ++c) v[c] = value[c];
  return ForRows(pSrcDst, step, roi, [&](Ipp8u* p, int) {
    for (int x = 0; x < roi.width; ++x)
      for (int c = 0; c < CH; ++c) p[x * CH + c] = Scale8(op((int)p[x * CH + c], v[c]), sf);
  });
}

// Constant-alpha composition: every channel becomes ca * A + cb * B, with
// the weights fixed by the two alphas and the operation.
template <int CH>
IppStatus AlphaCompC(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1, const Ipp8u* pSrc2, int src2Step,
                     Ipp8u alpha2, Ipp8u* pDst, int dstStep, IppiSize roi, IppiAlphaType type) {
  if (!pSrc1 || !pSrc2) return ippStsNullPtrErr;
  // Alphas become fractions from 0 to 1. The Premul modes leave out the source's own alpha factor,
  // as their pixels already contain it.
  const double a = alpha1 / 255.0, b = alpha2 / 255.0;
  double ca, cb;
  switch (type) {
    case ippAlphaOver: ca = a; cb = (1 - a) * b; break;
    case ippAlphaIn: ca = a * b; cb = 0; break;
    case ippAlphaOut: ca = a * (1 - b); cb = 0; break;
    case ippAlphaATop: ca = a * b; cb = (1 - a) * b; break;
    case ippAlphaXor: ca = a * (1 - b); cb = (1 - a) * b; break;
    case ippAlphaPlus: ca = a; cb = b; break;
    case ippAlphaOverPremul: ca = 1; cb = 1 - a; break;
    case ippAlphaInPremul: ca = b; cb = 0; break;
    case ippAlphaOutPremul: ca = 1 - b; cb = 0; break;
    case ippAlphaATopPremul: ca = b; cb = 1 - a; break;
    case ippAlphaXorPremul: ca = 1 - b; cb = 1 - a; break;
    case ippAlphaPlusPremul: ca = 1; cb = 1; break;
    default: return ippStsBadArgErr;
  }
  // Weights in 16-bit fixed point. Over with alphas 128 and 255 gives ka = 32897 and kb = 32639;
  // pixels 200 and 100 then sum to 9843300, and adding 32768 and shifting by 16 gives 150. The
  // largest sum, with both weights at 65536, is about 33 million and fits an int.
  const int ka = (int)std::lround(ca * 65536.0), kb = (int)std::lround(cb * 65536.0);
  return ForRows(pDst, dstStep, roi, [&](Ipp8u* d, int y) {
    const Ipp8u* s1 = pSrc1 + (ptrdiff_t)y * src1Step;
    const Ipp8u* s2 = pSrc2 + (ptrdiff_t)y * src2Step;
    for (int i = 0; i < roi.width * CH; ++i) {
      // Weights may total more than 1, as in Plus, so the top needs a clamp; they are not
      // negative, so the bottom does not.
      int v = (s1[i] * ka + s2[i] * kb + 32768) >> 16;
      d[i] = (Ipp8u)(v > 255 ? 255 : v);
    }
  });
}

// Box average over a padded source of (w + mw - 1) x (h + mh - 1) pixels,
// rounded to nearest: running column sums, then a running sum along the row
// for all channels of a pixel together.
template <int CH>
void BoxAverage(const Ipp8u* src, ptrdiff_t srcStep, Ipp8u* dst, ptrdiff_t dstStep, IppiSize roi, IppiSize mask) {
  // Width of the padded source: the columns under the mask for the last output pixel end exactly
  // at pw.
  const int pw = roi.width + mask.width - 1;
  const int area = mask.width * mask.height;
  // The division by the area as a multiply by its reciprocal rounded up:
  // exact while every dividend times the area stays below 2^32.
  const bool reciprocal = area < 4096;
  // For area 9 this is 477218589. A window sum of 103 becomes 107 after adding half the area, and
  // the multiply and shift return 11, the same as 107 / 9.
  const uint64_t inv = ((uint64_t)1 << 32) / (uint64_t)area + 1;
  auto mean = [&](int sum) {
    // Half the area is added first so that the truncating division rounds to nearest.
    const uint32_t v = (uint32_t)(sum + area / 2);
    return (Ipp8u)(reciprocal ? (uint32_t)((v * inv) >> 32) : v / (uint32_t)area);
  };
  // One running total per padded column and channel, covering the mask.height rows of the current
  // window.
  std::vector<int> col((size_t)pw * CH, 0);
  for (int r = 0; r < mask.height; ++r) {
    const Ipp8u* row = src + (ptrdiff_t)r * srcStep;
    for (int i = 0; i < pw * CH; ++i) col[i] += row[i];
  }
  for (int y = 0; y < roi.height; ++y) {
    // Moves the window down one row without summing it again: with a mask height of 3, going to y
    // = 1 drops row 0 and adds row 3.
    if (y > 0) {
      const Ipp8u* out = src + (ptrdiff_t)(y - 1) * srcStep;
      const Ipp8u* in = src + (ptrdiff_t)(y - 1 + mask.height) * srcStep;
      for (int i = 0; i < pw * CH; ++i) col[i] += in[i] - out[i];
    }
    Ipp8u* d = dst + (ptrdiff_t)y * dstStep;
    // Restarted on each row, because the column totals have changed; the first output pixel covers
    // columns 0 to mask.width - 1.
    int sum[CH] = {};
    for (int k = 0; k < mask.width; ++k)
      for (int c = 0; c < CH; ++c) sum[c] += col[(size_t)k * CH + c];
    for (int c = 0; c < CH; ++c) d[c] = mean(sum[c]);
    for (int x = 1; x < roi.width; ++x) {
      // One column enters and one leaves per step, so the cost of a pixel does not depend on the
      // mask width.
      const int* in = &col[(size_t)(x - 1 + mask.width) * CH];
      const int* out = &col[(size_t)(x - 1) * CH];
      for (int c = 0; c < CH; ++c) {
        sum[c] += in[c] - out[c];
        d[x * CH + c] = mean(sum[c]);
      }
    }
  }
}

// Reads beyond the region: anchor.x pixels to the left, anchor.y rows above, and the rest of the
// mask to the right and below. That memory must be readable around p.
template <int CH>
IppStatus FilterBoxInPlace(Ipp8u* p, int step, IppiSize roi, IppiSize mask, IppiPoint anchor) {
  if (!p) return ippStsNullPtrErr;
  if (BadRoi(roi)) return ippStsSizeErr;
  if (mask.width < 1 || mask.height < 1) return ippStsMaskSizeErr;
  // The anchor must lie inside the mask, which keeps the output pixel within its own window.
  if (anchor.x < 0 || anchor.x >= mask.width || anchor.y < 0 || anchor.y >= mask.height) return ippStsAnchorErr;
  const int pw = roi.width + mask.width - 1, ph = roi.height + mask.height - 1;
  // The source is copied first because BoxAverage still needs rows and columns that its output
  // would already have replaced.
  std::vector<Ipp8u> copy((size_t)pw * ph * CH);
  // For a 3 x 3 mask anchored at (1, 1) this is one row up and one pixel left of the region.
  const Ipp8u* origin = p - (ptrdiff_t)anchor.y * step - (ptrdiff_t)anchor.x * CH;
  for (int y = 0; y < ph; ++y)
    std::memcpy(&copy[(size_t)y * pw * CH], origin + (ptrdiff_t)y * step, (size_t)pw * CH);
  BoxAverage<CH>(copy.data(), (ptrdiff_t)pw * CH, p, step, roi, mask);
  return ippStsNoErr;
}

// Source column or row for a position outside the image under a border
// rule; -1 means the constant value.
int BorderIndex(int i, int n, int type) {
  if (i >= 0 && i < n) return i;
  switch (type) {
    case ippBorderRepl: return i < 0 ? 0 : n - 1;
    // The remainder of a negative number is negative in C++, hence the second one: i = -1 with n =
    // 5 gives 4.
    case ippBorderWrap: return ((i % n) + n) % n;
    case ippBorderMirror: {
      // The period below would be 0 for a single pixel, and the remainder would divide by zero.
      if (n == 1) return 0;
      // The edge pixel is not repeated. For n = 5 the period is 8: position -1 reads pixel 1 and
      // position 5 reads pixel 3.
      int period = 2 * n - 2;
      int m = ((i % period) + period) % period;
      return m < n ? m : period - m;
    }
    case ippBorderMirrorR: {
      // Here the edge pixel is repeated. For n = 5 the period is 10: position -1 reads pixel 0 and
      // position 5 reads pixel 4.
      int period = 2 * n;
      int m = ((i % period) + period) % period;
      return m < n ? m : period - 1 - m;
    }
    default: return -1;
  }
}

// One source pixel's share in a destination pixel along one axis. The index counts from the image
// origin, not from the source rectangle, and the weights of one position add up to 1 apart from
// float rounding.
struct Tap {
  int index;
  float weight;
};

// Taps of one destination position along one axis. Positions are
// continuous with pixel i covering [i, i + 1); s is the source position of
// the destination pixel's centre; the source is limited to [lo, hi).
void AxisTaps(std::vector<Tap>& taps, int interp, double s, double s0, double s1, int lo, int hi) {
  // Clearing keeps the capacity, so the vector reused for all rows soon stops allocating.
  taps.clear();
  // Taps past the limits move to the edge pixel. The same index can then occur several times, so
  // users of the list must add the contributions up.
  auto clampi = [&](int i) { return std::clamp(i, lo, hi - 1); };
  switch (interp) {
    case IPPI_INTER_NN:
      taps.push_back({clampi((int)std::floor(s)), 1.0f});
      return;
    case IPPI_INTER_LINEAR: {
      // Half a pixel is taken off because pixel centres lie at i + 0.5. For s = 3.0, u is 2.5 and
      // pixels 2 and 3 get half each.
      double u = s - 0.5;
      int i0 = (int)std::floor(u);
      double t = u - i0;
      taps.push_back({clampi(i0), (float)(1 - t)});
      taps.push_back({clampi(i0 + 1), (float)t});
      return;
    }
    case IPPI_INTER_CUBIC: {
      // Uses pixels i0 - 1 to i0 + 2. At t = 0.5 the weights are -0.0625, 0.5625, 0.5625 and
      // -0.0625; the negative ones can push results outside 0 to 255, which Round8 saturates.
      double u = s - 0.5;
      int i0 = (int)std::floor(u);
      double t = u - i0;
      // Catmull-Rom weights.
      double w[4] = {((-0.5 * t + 1.0) * t - 0.5) * t, (1.5 * t - 2.5) * t * t + 1.0,
                     ((-1.5 * t + 2.0) * t + 0.5) * t, (0.5 * t - 0.5) * t * t};
      for (int k = 0; k < 4; ++k) taps.push_back({clampi(i0 - 1 + k), (float)w[k]});
      return;
    }
    case IPPI_INTER_LANCZOS: {
      // Six pixels, i0 - 2 to i0 + 3, reaching three pixels to either side of the position.
      double u = s - 0.5;
      int i0 = (int)std::floor(u);
      double sum = 0, w[6];
      for (int k = 0; k < 6; ++k) {
        double d = u - (i0 - 2 + k);
        double v;
        // The formula below is 0 / 0 at distance zero, where its limit is 1.
        if (std::fabs(d) < 1e-9) v = 1.0;
        else if (std::fabs(d) >= 3.0) v = 0.0;
        else {
          double pd = M_PI * d;
          v = 3.0 * std::sin(pd) * std::sin(pd / 3.0) / (pd * pd);
        }
        w[k] = v;
        // The sampled weights do not add up to exactly 1, so they are divided by their sum;
        // otherwise flat areas would change brightness.
        sum += v;
      }
      for (int k = 0; k < 6; ++k) taps.push_back({clampi(i0 - 2 + k), (float)(w[k] / sum)});
      return;
    }
    default: {  // supersampling: area average of [s0, s1)
      double a = std::max(s0, (double)lo), b = std::min(s1, (double)hi);
      // Nothing of the interval is left after clipping, so the nearest pixel stands in and the
      // division by total is avoided.
      if (b <= a) {
        taps.push_back({clampi((int)std::floor(s)), 1.0f});
        return;
      }
      double total = b - a;
      // Each pixel is weighted by its overlap: the interval from 1.5 to 4 has length 2.5 and gives
      // pixels 1, 2 and 3 the weights 0.2, 0.4 and 0.4.
      for (int i = (int)std::floor(a); i < (int)std::ceil(b); ++i) {
        double ov = std::min(b, (double)i + 1) - std::max(a, (double)i);
        if (ov > 0) taps.push_back({clampi(i), (float)(ov / total)});
      }
      return;
    }
  }
}

// One row of a halving by area average: output pixel x is the mean of
// source pixels 2x and 2x + 1 of rows A and A + Step, summed in integers and
// rounded to nearest with ties to even, as the float path rounds its
// quarter weights.
template <int CH>
void HalveRow(const Ipp8u* A, ptrdiff_t Step, Ipp8u* D, int N) {
  const Ipp8u* B = A + Step;
  int x = 0;
  // The vector path makes four output pixels per round and reads 32 bytes from both rows for them,
  // exactly the eight source pixels involved, so it does not read past the row.
  if constexpr (CH == 4) {
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    auto pairs = [&](const Ipp8u* a, const Ipp8u* b) {
      const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
      const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
      // Column sums of pixels 0, 1 and 2, 3; then 0 + 1 beside 2 + 3.
      const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(ra, zero), _mm_unpacklo_epi8(rb, zero));
      const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(ra, zero), _mm_unpackhi_epi8(rb, zero));
      const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(lo, hi), _mm_unpackhi_epi64(lo, hi));
      // Bit 2 of the sum tells whether the truncated quotient is odd. Adding 1 plus that bit
      // before the shift sends ties to even: 6 becomes 8 >> 2 = 2 for 1.5, and 10 becomes 11 >> 2
      // = 2 for 2.5. Sums reach at most 1020, well within 16 bits.
      const __m128i odd = _mm_and_si128(_mm_srli_epi16(sum, 2), one);
      return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(sum, one), odd), 2);
    };
    for (; x + 4 <= N; x += 4) {
      // An output pixel takes 8 source bytes per row, so 8 * x is the start of this group and the
      // second half follows 16 bytes later.
      const __m128i first = pairs(A + 8 * x, B + 8 * x), second = pairs(A + 8 * x + 16, B + 8 * x + 16);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(D + 4 * x), _mm_packus_epi16(first, second));
    }
  }
  // Handles the up to three pixels left over by the vector path, and whole rows for 1 and 3
  // channels.
  for (; x < N; ++x)
    for (int c = 0; c < CH; ++c) {
      // Must round exactly as the vector path does, or the last pixels of a row would differ from
      // the others.
      const unsigned sum = A[2 * x * CH + c] + A[(2 * x + 1) * CH + c] + B[2 * x * CH + c] + B[(2 * x + 1) * CH + c];
      D[x * CH + c] = (Ipp8u)((sum + 1 + ((sum >> 2) & 1)) >> 2);
    }
}

// Expects the mode without flag bits. AxisTaps treats a mode it does not name as supersampling, so
// this test has to come first.
bool ValidResizeInterp(int interp) {
  return interp == IPPI_INTER_NN || interp == IPPI_INTER_LINEAR || interp == IPPI_INTER_CUBIC ||
         interp == IPPI_INTER_SUPER || interp == IPPI_INTER_LANCZOS;
}

// A source position s maps to xf * s + xs, and likewise in y. Both image pointers stand for the
// image origins, with the rectangles given in absolute coordinates. Destination pixels whose
// centres fall outside the source rectangle keep their content.
template <int CH>
IppStatus ResizeSqrPixel(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst,
                         int dstStep, IppiRect dstRoi, double xf, double yf, double xs, double ys, int interp) {
  if (!pSrc || !pDst) return ippStsNullPtrErr;
  if (BadRoi(srcSize) || dstRoi.width <= 0 || dstRoi.height <= 0) return ippStsSizeErr;
  // The negated form refuses NaN as well as zero and negative factors.
  if (!(xf > 0) || !(yf > 0)) return ippStsResizeFactorErr;
  // The edge flag and the top bit are accepted but have no effect on the result.
  interp &= ~(IPPI_SUBPIXEL_EDGE | (int)0x80000000);
  if (!ValidResizeInterp(interp)) return ippStsInterpolationErr;
  // Source limited to the image.
  int sx0 = std::max(srcRoi.x, 0), sy0 = std::max(srcRoi.y, 0);
  int sx1 = std::min(srcRoi.x + srcRoi.width, srcSize.width), sy1 = std::min(srcRoi.y + srcRoi.height, srcSize.height);
  // No overlap with the image counts as success, with nothing written.
  if (sx1 <= sx0 || sy1 <= sy0) return ippStsNoErr;
  // Destination pixels whose centres map inside the source rectangle.
  int dx0 = std::max(dstRoi.x, (int)std::ceil(xf * sx0 + xs - 0.5));
  // The centre dx + 0.5 maps back to (dx + 0.5 - xs) / xf, so rounding up gives the first pixel at
  // or past an edge, and the same formula serves as the exclusive end. With xf = 0.5, xs = 0 and
  // sx1 = 10 it yields 5: pixel 4 maps to 9, pixel 5 to 11.
  int dx1 = std::min(dstRoi.x + dstRoi.width, (int)std::ceil(xf * sx1 + xs - 0.5));
  int dy0 = std::max(dstRoi.y, (int)std::ceil(yf * sy0 + ys - 0.5));
  int dy1 = std::min(dstRoi.y + dstRoi.height, (int)std::ceil(yf * sy1 + ys - 0.5));
  if (dx1 <= dx0 || dy1 <= dy0) return ippStsNoErr;
  // Halving where every output pixel covers two by two whole source pixels.
  if (interp == IPPI_INTER_SUPER && xf == 0.5 && yf == 0.5 && xs == 0 && ys == 0 && 2 * dx0 >= sx0 &&
      2 * dx1 <= sx1 && 2 * dy0 >= sy0 && 2 * dy1 <= sy1) {
    // Works in integers throughout; the conditions above guarantee that the doubled coordinates
    // stay inside the source rectangle.
    for (int dy = dy0; dy < dy1; ++dy)
      HalveRow<CH>(pSrc + (ptrdiff_t)(2 * dy) * srcStep + (ptrdiff_t)(2 * dx0) * CH, srcStep,
                   pDst + (ptrdiff_t)dy * dstStep + (ptrdiff_t)dx0 * CH, dx1 - dx0);
    return ippStsNoErr;
  }

  // The horizontal taps depend only on the column, so they are computed once and reused for all
  // rows.
  std::vector<std::vector<Tap>> xt((size_t)(dx1 - dx0));
  for (int dx = dx0; dx < dx1; ++dx)
    AxisTaps(xt[dx - dx0], interp, (dx + 0.5 - xs) / xf, (dx - xs) / xf, (dx + 1 - xs) / xf, sx0, sx1);
  std::vector<Tap> yt;
  const int sw = sx1 - sx0;
  // One source row after vertical blending, kept in float. Element 0 belongs to column sx0, which
  // is why sx0 is subtracted from the tap indices further down.
  std::vector<float> row((size_t)sw * CH);
  for (int dy = dy0; dy < dy1; ++dy) {
    AxisTaps(yt, interp, (dy + 0.5 - ys) / yf, (dy - ys) / yf, (dy + 1 - ys) / yf, sy0, sy1);
    std::fill(row.begin(), row.end(), 0.0f);
    // Vertical pass: the source rows named by the taps are added up across the whole source width.
    for (const Tap& t : yt) {
      const Ipp8u* s = pSrc + (ptrdiff_t)t.index * srcStep + (ptrdiff_t)sx0 * CH;
      for (int i = 0; i < sw * CH; ++i) row[i] += t.weight * s[i];
    }
    Ipp8u* d = pDst + (ptrdiff_t)dy * dstStep;
    for (int dx = dx0; dx < dx1; ++dx) {
      float acc[CH] = {};
      for (const Tap& t : xt[dx - dx0])
        for (int c = 0; c < CH; ++c) acc[c] += t.weight * row[(size_t)(t.index - sx0) * CH + c];
      // Rounded only here, after both passes, so that the error of an intermediate rounding does
      // not add up.
      for (int c = 0; c < CH; ++c) d[(ptrdiff_t)dx * CH + c] = Round8(acc[c]);
    }
  }
  return ippStsNoErr;
}

// Crossing-number test of a point against a quadrangle; points on an edge
// count as inside, so that a quadrangle through pixel centres keeps its
// border pixels.
bool InsideQuad(const double q[4][2], double x, double y) {
  // First pass: looks for an edge, from corner j to corner i, that the point lies on. Starting
  // with j = 3 includes the closing edge.
  for (int i = 0, j = 3; i < 4; j = i++) {
    double ex = q[i][0] - q[j][0], ey = q[i][1] - q[j][1];
    double px = x - q[j][0], py = y - q[j][1];
    double len2 = ex * ex + ey * ey;
    // Two equal corners make an edge without length, which would divide by zero below.
    if (len2 == 0) continue;
    double t = (px * ex + py * ey) / len2;
    double cross = px * ey - py * ex;
    // t between 0 and 1 keeps the foot of the perpendicular on the edge. The squared cross product
    // over len2 is the squared distance, so the tolerance is 1e-9 pixels.
    if (t >= 0 && t <= 1 && cross * cross <= 1e-18 * len2) return true;
  }
  // Second pass: counts the edges that a ray to the right crosses; an odd count means inside.
  bool in = false;
  for (int i = 0, j = 3; i < 4; j = i++) {
    double yi = q[i][1], yj = q[j][1];
    // The one-sided comparison counts a corner shared by two edges consistently and skips
    // horizontal edges, so yj - yi is not zero in the division.
    if ((yi > y) != (yj > y)) {
      double xc = q[i][0] + (y - yi) * (q[j][0] - q[i][0]) / (yj - yi);
      if (x < xc) in = !in;
    }
  }
  return in;
}

// Samples a 4-channel source at (x, y) (pixel centres at integer
// positions), limited to the rectangle.
void Sample4(const Ipp8u* src, int step, int x0, int y0, int x1, int y1, double x, double y, int interp,
             Ipp8u out[4]) {
  // Neighbours outside the rectangle are replaced by its nearest edge pixel, so the kernels below
  // need no border cases.
  auto px = [&](int i, int j) {
    i = std::clamp(i, x0, x1 - 1);
    j = std::clamp(j, y0, y1 - 1);
    return src + (ptrdiff_t)j * step + (ptrdiff_t)i * 4;
  };
  if (interp == IPPI_INTER_NN) {
    const Ipp8u* p = px((int)std::lround(x), (int)std::lround(y));
    std::memcpy(out, p, 4);
    return;
  }
  // Positions refer to pixel centres at integers here, so the half-pixel shift of AxisTaps does
  // not appear.
  int i0 = (int)std::floor(x), j0 = (int)std::floor(y);
  double tx = x - i0, ty = y - j0;
  double acc[4] = {};
  if (interp == IPPI_INTER_CUBIC) {
    // The same Catmull-Rom weights as in AxisTaps, for the pixels at offsets -1, 0, 1 and 2.
    auto cw = [](double t, double w[4]) {
      w[0] = ((-0.5 * t + 1.0) * t - 0.5) * t;
      w[1] = (1.5 * t - 2.5) * t * t + 1.0;
      w[2] = ((-1.5 * t + 2.0) * t + 0.5) * t;
      w[3] = (0.5 * t - 0.5) * t * t;
    };
    double wx[4], wy[4];
    cw(tx, wx);
    cw(ty, wy);
    // The 16 neighbours are weighted by the product of their row and column weights.
    for (int b = 0; b < 4; ++b)
      for (int a = 0; a < 4; ++a) {
        const Ipp8u* p = px(i0 - 1 + a, j0 - 1 + b);
        for (int c = 0; c < 4; ++c) acc[c] += wx[a] * wy[b] * p[c];
      }
  } else {
    // Linear blend of the four surrounding pixels, first along x and then along y. WarpQuad admits
    // three modes, so this branch is the linear one.
    const Ipp8u* p00 = px(i0, j0);
    const Ipp8u* p10 = px(i0 + 1, j0);
    const Ipp8u* p01 = px(i0, j0 + 1);
    const Ipp8u* p11 = px(i0 + 1, j0 + 1);
    for (int c = 0; c < 4; ++c)
      acc[c] = (1 - ty) * ((1 - tx) * p00[c] + tx * p10[c]) + ty * ((1 - tx) * p01[c] + tx * p11[c]);
  }
  for (int c = 0; c < 4; ++c) out[c] = Round8(acc[c]);
}

// Solves an n x n system in place (Gaussian elimination with pivoting).
bool Solve(int n, double a[8][9]) {
  // Row r holds n coefficients followed by its right-hand side in a[r][n], which is also where the
  // solution ends up. The matrix is destroyed on the way.
  for (int c = 0; c < n; ++c) {
    // Taking the largest remaining entry of the column as pivot avoids dividing by zero or by
    // needlessly small numbers.
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    // No usable pivot means the equations are dependent or nearly so, as with three corners on one
    // line.
    if (std::fabs(a[p][c]) < 1e-12) return false;
    if (p != c)
      for (int k = 0; k <= n; ++k) std::swap(a[p][k], a[c][k]);
    // The column is cleared above the pivot as well as below, so the final division by the
    // diagonal is enough and no back substitution follows.
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      double f = a[r][c] / a[c][c];
      for (int k = c; k <= n; ++k) a[r][k] -= f * a[c][k];
    }
  }
  for (int r = 0; r < n; ++r) a[r][n] /= a[r][r];
  return true;
}

// Maps destination to source: x' = (h0 x + h1 y + h2) / (h6 x + h7 y + 1),
// y' = (h3 x + h4 y + h5) / (h6 x + h7 y + 1); affine when h6 = h7 = 0.
bool QuadTransform(const double from[4][2], const double to[4][2], bool perspective, double h[8]) {
  double a[8][9] = {};
  // An affine map has six unknowns, so three corners settle it and the fourth is not read here. x
  // and y are solved separately, with the matrix rebuilt because Solve overwrites it. Corners
  // (0,0), (10,0), (0,10) going to (0,0), (20,0), (0,20) give h0 = h4 = 2 and zeros elsewhere.
  if (!perspective) {
    for (int axis = 0; axis < 2; ++axis) {
      double m[8][9] = {};
      for (int i = 0; i < 3; ++i) {
        m[i][0] = from[i][0];
        m[i][1] = from[i][1];
        m[i][2] = 1;
        m[i][3] = to[i][axis];
      }
      if (!Solve(3, m)) return false;
      for (int k = 0; k < 3; ++k) h[axis * 3 + k] = m[k][3];
    }
    h[6] = h[7] = 0;
    return true;
  }
  // Multiplying u = (h0 x + h1 y + h2) / (h6 x + h7 y + 1) out gives a linear equation, h0 x + h1
  // y + h2 - u x h6 - u y h7 = u. Four corners with u and v make the eight equations.
  for (int i = 0; i < 4; ++i) {
    double x = from[i][0], y = from[i][1], u = to[i][0], v = to[i][1];
    double* r0 = a[2 * i];
    double* r1 = a[2 * i + 1];
    r0[0] = x; r0[1] = y; r0[2] = 1; r0[6] = -u * x; r0[7] = -u * y; r0[8] = u;
    r1[3] = x; r1[4] = y; r1[5] = 1; r1[6] = -v * x; r1[7] = -v * y; r1[8] = v;
  }
  if (!Solve(8, a)) return false;
  for (int k = 0; k < 8; ++k) h[k] = a[k][8];
  return true;
}

IppStatus WarpQuad(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, const double srcQuad[4][2],
                   Ipp8u* pDst, int dstStep, IppiRect dstRoi, const double dstQuad[4][2], int interp,
                   bool perspective) {
  if (!pSrc || !pDst || !srcQuad || !dstQuad) return ippStsNullPtrErr;
  if (BadRoi(srcSize) || dstRoi.width <= 0 || dstRoi.height <= 0) return ippStsSizeErr;
  interp &= ~(IPPI_SUBPIXEL_EDGE | (int)0x80000000);
  if (interp != IPPI_INTER_NN && interp != IPPI_INTER_LINEAR && interp != IPPI_INTER_CUBIC)
    return ippStsInterpolationErr;
  double h[8];
  // The map runs from destination to source, so each destination pixel looks up its own sample and
  // no gaps appear when enlarging.
  if (!QuadTransform(dstQuad, srcQuad, perspective, h)) return ippStsQuadErr;
  int x0 = std::max(srcRoi.x, 0), y0 = std::max(srcRoi.y, 0);
  int x1 = std::min(srcRoi.x + srcRoi.width, srcSize.width), y1 = std::min(srcRoi.y + srcRoi.height, srcSize.height);
  if (x1 <= x0 || y1 <= y0) return ippStsNoErr;
  // Coordinates are absolute from pDst, and dstRoi is not clipped because the destination size is
  // unknown; it must lie inside the image.
  for (int y = dstRoi.y; y < dstRoi.y + dstRoi.height; ++y) {
    Ipp8u* d = pDst + (ptrdiff_t)y * dstStep;
    for (int x = dstRoi.x; x < dstRoi.x + dstRoi.width; ++x) {
      if (!InsideQuad(dstQuad, x, y)) continue;
      double w = h[6] * x + h[7] * y + 1;
      // The perspective denominator vanishes on the horizon line, where no finite source position
      // exists.
      if (std::fabs(w) < 1e-12) continue;
      double sx = (h[0] * x + h[1] * y + h[2]) / w, sy = (h[3] * x + h[4] * y + h[5]) / w;
      // With centres at integers, the source rectangle reaches from x0 - 0.5 to x1 - 0.5. Pixels
      // that map outside keep their old content.
      if (sx < x0 - 0.5 || sy < y0 - 0.5 || sx > x1 - 0.5 || sy > y1 - 0.5) continue;
      Sample4(pSrc, srcStep, x0, y0, x1, y1, sx, sy, interp, d + (ptrdiff_t)x * 4);
    }
  }
  return ippStsNoErr;
}

template <int CH>
IppStatus CopyBorder(const Ipp8u* pSrc, int srcStep, IppiSize srcRoi, Ipp8u* pDst, int dstStep, IppiSize dstRoi,
                     int top, int left, const Ipp8u* value) {
  // A null value selects replication of the edge pixels, otherwise value fills the border; the
  // exported entries choose between the two this way.
  if (!pSrc || !pDst) return ippStsNullPtrErr;
  if (BadRoi(srcRoi) || BadRoi(dstRoi)) return ippStsSizeErr;
  // The right and bottom borders are whatever remains: a source 10 wide with left = 2 in a
  // destination 15 wide leaves 3 columns on the right. Negative borders and a destination that is
  // too small are refused.
  if (top < 0 || left < 0 || dstRoi.width < srcRoi.width + left || dstRoi.height < srcRoi.height + top)
    return ippStsSizeErr;
  for (int y = 0; y < dstRoi.height; ++y) {
    Ipp8u* d = pDst + (ptrdiff_t)y * dstStep;
    int sy = y - top;
    // Taken before sy is clamped, as afterwards a border row could not be told from an edge row.
    bool rowInside = sy >= 0 && sy < srcRoi.height;
    if (!value) sy = std::clamp(sy, 0, srcRoi.height - 1);
    const Ipp8u* s = pSrc + (ptrdiff_t)sy * srcStep;
    for (int x = 0; x < dstRoi.width; ++x) {
      int sx = x - left;
      bool inside = rowInside && sx >= 0 && sx < srcRoi.width;
      // With a constant border the row pointer is used only for pixels inside the source; with
      // replication the clamped indices are valid everywhere.
      if (inside || !value) {
        sx = std::clamp(sx, 0, srcRoi.width - 1);
        for (int c = 0; c < CH; ++c) d[x * CH + c] = s[sx * CH + c];
      } else {
        for (int c = 0; c < CH; ++c) d[x * CH + c] = value[c];
      }
    }
  }
  return ippStsNoErr;
}

}  // namespace

VECMATH_API IppStatus ippiSet_8u_C3R(const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  if (!value) return ippStsNullPtrErr;
  // Local copies, so the loop is unaffected if value points into the destination.
  const Ipp8u v0 = value[0], v1 = value[1], v2 = value[2];
  return ForRows(pDst, dstStep, roiSize, [&](Ipp8u* d, int) {
    for (int x = 0; x < roiSize.width; ++x) {
      d[3 * x] = v0;
      d[3 * x + 1] = v1;
      d[3 * x + 2] = v2;
    }
  });
}

VECMATH_API IppStatus ippiCopy_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  return CopyRows<3>(pSrc, srcStep, pDst, dstStep, roiSize);
}

VECMATH_API IppStatus ippiCopy_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  return CopyRows<4>(pSrc, srcStep, pDst, dstStep, roiSize);
}

// One channel into one channel of a 4-channel image (pDst points at it).
VECMATH_API IppStatus ippiCopy_8u_C1C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  if (!pSrc) return ippStsNullPtrErr;
  return ForRows(pDst, dstStep, roiSize, [&](Ipp8u* d, int y) {
    const Ipp8u* s = pSrc + (ptrdiff_t)y * srcStep;
    for (int x = 0; x < roiSize.width; ++x) d[4 * x] = s[x];
  });
}

// Three channels into the colour channels of a 4-channel image; the alpha
// channel is left alone.
VECMATH_API IppStatus ippiCopy_8u_C3AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  if (!pSrc) return ippStsNullPtrErr;
  return ForRows(pDst, dstStep, roiSize, [&](Ipp8u* d, int y) {
    const Ipp8u* s = pSrc + (ptrdiff_t)y * srcStep;
    for (int x = 0; x < roiSize.width; ++x) {
      d[4 * x] = s[3 * x];
      d[4 * x + 1] = s[3 * x + 1];
      d[4 * x + 2] = s[3 * x + 2];
    }
  });
}

// The fourth source byte is dropped, not applied to the colours.
VECMATH_API IppStatus ippiCopy_8u_AC4C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  if (!pSrc) return ippStsNullPtrErr;
  return ForRows(pDst, dstStep, roiSize, [&](Ipp8u* d, int y) {
    const Ipp8u* s = pSrc + (ptrdiff_t)y * srcStep;
    for (int x = 0; x < roiSize.width; ++x) {
      d[3 * x] = s[4 * x];
      d[3 * x + 1] = s[4 * x + 1];
      d[3 * x + 2] = s[4 * x + 2];
    }
  });
}

// The trailing int is ignored; this is a plain row copy.
VECMATH_API IppStatus ippiCopyManaged_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                             IppiSize roiSize, int) {
  return CopyRows<1>(pSrc, srcStep, pDst, dstStep, roiSize);
}

// Colour channels times alpha / 255, rounded to nearest.
VECMATH_API IppStatus ippiAlphaPremul_8u_AC4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) {
  return ForRows(pSrcDst, srcDstStep, roiSize, [&](Ipp8u* p, int) {
    for (int x = 0; x < roiSize.width; ++x) {
      unsigned a = p[4 * x + 3];
      // Stops before index 3, so the alpha itself is unchanged.
      for (int c = 0; c < 3; ++c) {
        unsigned t = p[4 * x + c] * a + 128;
        // Division by 255 with rounding, using shifts only. Colour 200 with alpha 128 gives t =
        // 25728; adding t >> 8 = 100 and shifting gives 100, matching 100.39 rounded.
        p[4 * x + c] = (Ipp8u)((t + (t >> 8)) >> 8);
      }
    }
  });
}

VECMATH_API IppStatus ippiAlphaCompC_8u_C3R(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1, const Ipp8u* pSrc2,
                                            int src2Step, Ipp8u alpha2, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                            IppiAlphaType alphaType) {
  return AlphaCompC<3>(pSrc1, src1Step, alpha1, pSrc2, src2Step, alpha2, pDst, dstStep, roiSize, alphaType);
}

// The fourth channel is blended with the same weights as the colours.
VECMATH_API IppStatus ippiAlphaCompC_8u_C4R(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1, const Ipp8u* pSrc2,
                                            int src2Step, Ipp8u alpha2, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                            IppiAlphaType alphaType) {
  return AlphaCompC<4>(pSrc1, src1Step, alpha1, pSrc2, src2Step, alpha2, pDst, dstStep, roiSize, alphaType);
}

// pSrcDst is the first pixel of the region, not of the image: the mask also reads pixels around
// it, which must exist.
VECMATH_API IppStatus ippiFilterBox_8u_C3IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize dstRoiSize, IppiSize maskSize,
                                            IppiPoint anchor) {
  return FilterBoxInPlace<3>(pSrcDst, srcDstStep, dstRoiSize, maskSize, anchor);
}

VECMATH_API IppStatus ippiFilterBox_8u_C4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize dstRoiSize, IppiSize maskSize,
                                            IppiPoint anchor) {
  return FilterBoxInPlace<4>(pSrcDst, srcDstStep, dstRoiSize, maskSize, anchor);
}

VECMATH_API IppStatus ippiFilterBoxBorderGetBufferSize(IppiSize roiSize, IppiSize maskSize, IppDataType dataType,
                                                       int numChannels, int* pBufferSize) {
  if (!pBufferSize) return ippStsNullPtrErr;
  if (BadRoi(roiSize)) return ippStsSizeErr;
  if (maskSize.width < 1 || maskSize.height < 1) return ippStsMaskSizeErr;
  if (dataType != ipp8u || (numChannels != 1 && numChannels != 3 && numChannels != 4)) return ippStsBadArgErr;
  // Size of the padded source in bytes, computed in 64 bits. A 100 x 50 region with a 5 x 5 mask
  // and 4 channels gives 104 * 54 * 4 = 22464, reported as 22528 with the extra 64.
  int64_t n = (int64_t)(roiSize.width + maskSize.width - 1) * (roiSize.height + maskSize.height - 1) * numChannels;
  // The margin of 64 keeps the addition below from overflowing.
  if (n > INT32_MAX - 64) return ippStsSizeErr;
  *pBufferSize = (int)n + 64;
  return ippStsNoErr;
}

// The anchor is the mask's centre; pixels outside the image follow the
// border type, unless an in-memory flag says they may be read.
VECMATH_API IppStatus ippiFilterBoxBorder_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                 IppiSize roiSize, IppiSize maskSize, IppiBorderType border,
                                                 const Ipp8u borderValue[4], Ipp8u*) {
  if (!pSrc || !pDst) return ippStsNullPtrErr;
  if (BadRoi(roiSize)) return ippStsSizeErr;
  if (maskSize.width < 1 || maskSize.height < 1) return ippStsMaskSizeErr;
  // The low four bits name the border rule, and the in-memory flags are tested separately so that
  // they can be combined with it.
  const int type = border & 0x0F;
  const int inMem = border & ippBorderInMem;
  if (type != ippBorderRepl && type != ippBorderWrap && type != ippBorderMirror && type != ippBorderMirrorR &&
      type != ippBorderConst && type != ippBorderDefault)
    return ippStsBorderErr;
  const int rule = type == ippBorderDefault ? ippBorderRepl : type;
  const Ipp8u zero[4] = {0, 0, 0, 0};
  // A missing border value means zeros in all four channels.
  const Ipp8u* bv = borderValue ? borderValue : zero;
  // For even masks the extra pixel falls to the right and below: width 4 gives ax = 1, so one
  // pixel to the left and two to the right.
  const int ax = (maskSize.width - 1) / 2, ay = (maskSize.height - 1) / 2;
  const int pw = roiSize.width + maskSize.width - 1, ph = roiSize.height + maskSize.height - 1;
  // The padded source is built in memory of our own: a caller's buffer may
  // have been sized for fewer channels.
  std::vector<Ipp8u> own((size_t)pw * ph * 4);
  Ipp8u* pad = own.data();
  for (int y = 0; y < ph; ++y) {
    int sy = y - ay;
    // A flagged side is read as real memory beyond the region, with its coordinate left as it is;
    // the caller must own those pixels.
    bool yMem = (sy < 0 && (inMem & ippBorderInMemTop)) || (sy >= roiSize.height && (inMem & ippBorderInMemBottom));
    int ry = yMem ? sy : BorderIndex(sy, roiSize.height, rule);
    Ipp8u* d = pad + (size_t)y * pw * 4;
    for (int x = 0; x < pw; ++x) {
      int sx = x - ax;
      bool xMem = (sx < 0 && (inMem & ippBorderInMemLeft)) || (sx >= roiSize.width && (inMem & ippBorderInMemRight));
      int rx = xMem ? sx : BorderIndex(sx, roiSize.width, rule);
      // The constant applies as soon as one axis needs it, corners included. The in-memory test is
      // required because -1 is then a real coordinate next to the region, not the marker from
      // BorderIndex.
      bool constant = (!xMem && rx == -1) || (!yMem && ry == -1);
      const Ipp8u* s = constant ? bv : pSrc + (ptrdiff_t)ry * srcStep + (ptrdiff_t)rx * 4;
      std::memcpy(d + 4 * x, s, 4);
    }
  }
  // The output is made from the padded copy alone, so pDst may be the same image as pSrc.
  BoxAverage<4>(pad, (ptrdiff_t)pw * 4, pDst, dstStep, roiSize, maskSize);
  return ippStsNoErr;
}

// The sum is scaled before it is saturated: 250 + 20 with a scale factor of 1 gives 135, with 0 it
// gives 255.
VECMATH_API IppStatus ippiAddC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize,
                                          int scaleFactor) {
  return ConstOp<3>(value, pSrcDst, srcDstStep, roiSize, scaleFactor, [](int p, int v) { return p + v; });
}

VECMATH_API IppStatus ippiAddC_8u_C4IRSfs(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize,
                                          int scaleFactor) {
  return ConstOp<4>(value, pSrcDst, srcDstStep, roiSize, scaleFactor, [](int p, int v) { return p + v; });
}

// The constant is subtracted from the pixel, and negative differences become 0.
VECMATH_API IppStatus ippiSubC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize,
                                          int scaleFactor) {
  return ConstOp<3>(value, pSrcDst, srcDstStep, roiSize, scaleFactor, [](int p, int v) { return p - v; });
}

VECMATH_API IppStatus ippiSubC_8u_C4IRSfs(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize,
                                          int scaleFactor) {
  return ConstOp<4>(value, pSrcDst, srcDstStep, roiSize, scaleFactor, [](int p, int v) { return p - v; });
}

// The full product is kept until scaling: 200 * 3 with a scale factor of 2 gives 150.
VECMATH_API IppStatus ippiMulC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize,
                                          int scaleFactor) {
  return ConstOp<3>(value, pSrcDst, srcDstStep, roiSize, scaleFactor, [](int p, int v) { return p * v; });
}

// The trailing work buffer is ignored, since ResizeSqrPixel allocates its own tables.
VECMATH_API IppStatus ippiResizeSqrPixel_8u_C1R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,
                                                Ipp8u* pDst, int dstStep, IppiRect dstRoi, double xFactor,
                                                double yFactor, double xShift, double yShift, int interpolation,
                                                Ipp8u*) {
  return ResizeSqrPixel<1>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, xFactor, yFactor, xShift, yShift,
                           interpolation);
}

VECMATH_API IppStatus ippiResizeSqrPixel_8u_C3R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,
                                                Ipp8u* pDst, int dstStep, IppiRect dstRoi, double xFactor,
                                                double yFactor, double xShift, double yShift, int interpolation,
                                                Ipp8u*) {
  return ResizeSqrPixel<3>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, xFactor, yFactor, xShift, yShift,
                           interpolation);
}

VECMATH_API IppStatus ippiResizeSqrPixel_8u_C4R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,
                                                Ipp8u* pDst, int dstStep, IppiRect dstRoi, double xFactor,
                                                double yFactor, double xShift, double yShift, int interpolation,
                                                Ipp8u*) {
  return ResizeSqrPixel<4>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, xFactor, yFactor, xShift, yShift,
                           interpolation);
}

// Applies the same mode test as the resize itself, so a mode refused there is refused here too.
// The reported size is a constant, because the resize entries do not use the buffer.
VECMATH_API IppStatus ippiResizeGetBufSize(IppiRect srcRoi, IppiRect dstRoi, int nChannel, int interpolation,
                                           int* pBufferSize) {
  if (!pBufferSize) return ippStsNullPtrErr;
  if (srcRoi.width <= 0 || srcRoi.height <= 0 || dstRoi.width <= 0 || dstRoi.height <= 0) return ippStsSizeErr;
  if (nChannel != 1 && nChannel != 3 && nChannel != 4) return ippStsBadArgErr;
  if (!ValidResizeInterp(interpolation & ~(IPPI_SUBPIXEL_EDGE | (int)0x80000000))) return ippStsInterpolationErr;
  *pBufferSize = 64;
  return ippStsNoErr;
}

// The fourth source corner has no influence in the affine case; the fourth destination corner
// still bounds the area that is drawn.
VECMATH_API IppStatus ippiWarpAffineQuad_8u_C4R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,
                                                const double srcQuad[4][2], Ipp8u* pDst, int dstStep,
                                                IppiRect dstRoi, const double dstQuad[4][2], int interpolation) {
  return WarpQuad(pSrc, srcSize, srcStep, srcRoi, srcQuad, pDst, dstStep, dstRoi, dstQuad, interpolation, false);
}

// All four corner pairs shape the map here, and a quadrangle that gives no solution is reported as
// ippStsQuadErr.
VECMATH_API IppStatus ippiWarpPerspectiveQuad_8u_C4R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep,
                                                     IppiRect srcRoi, const double srcQuad[4][2], Ipp8u* pDst,
                                                     int dstStep, IppiRect dstRoi, const double dstQuad[4][2],
                                                     int interpolation) {
  return WarpQuad(pSrc, srcSize, srcStep, srcRoi, srcQuad, pDst, dstStep, dstRoi, dstQuad, interpolation, true);
}

VECMATH_API IppStatus ippiCopyConstBorder_8u_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst,
                                                 int dstStep, IppiSize dstRoiSize, int topBorderHeight,
                                                 int leftBorderWidth, const Ipp8u value[3]) {
  // Has to be caught here: CopyBorder would take a null value as a request to replicate the edges.
  if (!value) return ippStsNullPtrErr;
  return CopyBorder<3>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, leftBorderWidth, value);
}

VECMATH_API IppStatus ippiCopyConstBorder_8u_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst,
                                                 int dstStep, IppiSize dstRoiSize, int topBorderHeight,
                                                 int leftBorderWidth, const Ipp8u value[4]) {
  if (!value) return ippStsNullPtrErr;
  return CopyBorder<4>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, leftBorderWidth, value);
}

VECMATH_API IppStatus ippiCopyReplicateBorder_8u_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst,
                                                     int dstStep, IppiSize dstRoiSize, int topBorderHeight,
                                                     int leftBorderWidth) {
  // The null value is what selects replication in CopyBorder.
  return CopyBorder<3>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, leftBorderWidth, nullptr);
}

VECMATH_API IppStatus ippiCopyReplicateBorder_8u_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst,
                                                     int dstStep, IppiSize dstRoiSize, int topBorderHeight,
                                                     int leftBorderWidth) {
  return CopyBorder<4>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, leftBorderWidth, nullptr);
}
