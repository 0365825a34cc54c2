/*
 * Row and rectangle operations on raw pixels: compositing, crossfading, scaling, offsetting,
 * dither-like patterns, solid fills and the building of colour tables. The blending and scaling
 * routines handle blocks of four or eight pixels with vector instructions and finish the row with
 * scalar code that computes the same integer formula, so a pixel's result does not depend on its
 * place in the row. Colour factors are fixed point, mostly with 256 standing for 1. Two choices
 * are made once at static initialisation and then used through pointers: the row blender behind
 * BlendOver and the public FillDwords.
 */
#include "graphics/RGBAlphaColorFillDIBRect.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/SoundProcs.h"
#include "foundation/SysTools.h"
#include "graphics/DIBmp.h"

namespace {

inline uint8_t Sat8(int v) { return (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Stride is in bytes and may be negative, which walks a bottom-up image. Row is widened before the
// multiplication, so the offset of a large image does not overflow 32 bits.
inline const uint8_t* RowAt(const void* p, Integer row, Integer stride) {
  return static_cast<const uint8_t*>(p) + (intptr_t)row * stride;
}
inline uint8_t* RowAt(void* p, Integer row, Integer stride) {
  return static_cast<uint8_t*>(p) + (intptr_t)row * stride;
}

// ---- over ------------------------------------------------------------------

inline void OverPixel(const uint8_t* s, uint8_t* d) {
  const int inv = 255 - s[3];
  // The source colour is added unscaled, so it must already be multiplied by its alpha. The + 1
  // makes alpha 0 leave the target exact: for d = 100, (101 * 255) >> 8 = 100, where 100 * 255 >>
  // 8 would give 99 and darken it at every pass.
  for (int c = 0; c < 4; ++c) d[c] = Sat8(s[c] + (((d[c] + 1) * inv) >> 8));
}

// Broadcasts the alpha lane (3 and 7) of two 16-bit-unpacked pixels.
inline __m128i AlphaLanes(__m128i v) {
  v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3));
  return _mm_shufflehi_epi16(v, _MM_SHUFFLE(3, 3, 3, 3));
}

inline __m128i Over2(__m128i s, __m128i d, __m128i c255, __m128i one) {
  const __m128i inv = _mm_sub_epi16(c255, AlphaLanes(s));
  // The largest product, 256 * 255 = 65280, still fits 16 unsigned bits, so the low half is the
  // whole product; the shift must be the logical one. The sum with s can reach 510 and relies on
  // the saturating pack of the caller.
  const __m128i t = _mm_srli_epi16(_mm_mullo_epi16(_mm_add_epi16(d, one), inv), 8);
  return _mm_add_epi16(s, t);
}

void OverRow(const uint8_t* s, uint8_t* d, Integer w) {
  const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255), one = _mm_set1_epi16(1);
  Integer x = 0;
  for (; x + 4 <= w; x += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * x));
    const __m128i lo = Over2(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), c255, one);
    const __m128i hi = Over2(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), c255, one);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x), _mm_packus_epi16(lo, hi));
  }
  for (; x < w; ++x) OverPixel(s + 4 * x, d + 4 * x);
}

// The same row with 256-bit lanes, eight pixels per step.
__attribute__((target("avx2"))) void OverRowAVX2(const uint8_t* s, uint8_t* d, Integer w) {
  const __m256i zero = _mm256_setzero_si256(), c255 = _mm256_set1_epi16(255), one = _mm256_set1_epi16(1);
  // Copies bytes 6 and 7, the alpha word of a pixel unpacked to 16 bits, over its four channels,
  // and bytes 14 and 15 for the second pixel. The shuffle, like the unpacks and the pack, works
  // within each 128-bit half, so the pixels come back in their original order.
  const __m256i alphaLanes = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7,
                                              6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
  Integer x = 0;
  for (; x + 8 <= w; x += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 4 * x));
    const __m256i slo = _mm256_unpacklo_epi8(sv, zero), shi = _mm256_unpackhi_epi8(sv, zero);
    const __m256i dlo = _mm256_unpacklo_epi8(dv, zero), dhi = _mm256_unpackhi_epi8(dv, zero);
    const __m256i ilo = _mm256_sub_epi16(c255, _mm256_shuffle_epi8(slo, alphaLanes));
    const __m256i ihi = _mm256_sub_epi16(c255, _mm256_shuffle_epi8(shi, alphaLanes));
    const __m256i tlo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_add_epi16(dlo, one), ilo), 8);
    const __m256i thi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_add_epi16(dhi, one), ihi), 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * x),
                        _mm256_packus_epi16(_mm256_add_epi16(slo, tlo), _mm256_add_epi16(shi, thi)));
  }
  // At most seven pixels remain; OverRow uses the same formula, so there is no seam.
  if (x < w) OverRow(s + 4 * x, d + 4 * x, w - x);
}

typedef void (*TOverRowProc)(const uint8_t* s, uint8_t* d, Integer w);
const TOverRowProc gOverRow = __builtin_cpu_supports("avx2") ? OverRowAVX2 : OverRow;

// Equals s * opacity >> 8, written with the factors of 16 that the vector path needs for its
// high-half multiplication. For s = 200 and opacity 128: 3200 * 2048 >> 16 = 100. Opacity 256
// returns s itself.
inline int ScaleByOpacity(int s, int opacity) { return ((16 * s) * (16 * opacity)) >> 16; }

// ---- fill slot -------------------------------------------------------------

void FillDwordsSSE(void* Dest, uint32_t Value, Integer Count) {
  uint32_t* d = static_cast<uint32_t*>(Dest);
  Integer i = 0;
  const __m128i v = _mm_set1_epi32((int)Value);
  for (; i + 16 <= Count; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 12), v);
  }
  for (; i < Count; ++i) d[i] = Value;
}

// The vector-math library's set routine; AVX stores while it is not bound.
__attribute__((target("avx"))) void FillDwordsSet32s(void* Dest, uint32_t Value, Integer Count) {
  if (Count <= 0) return;
  // A status other than ippStsNoErr falls through to the stores below, which fill the whole range
  // again from the start.
  if (ippsSet_32s && ippsSet_32s((Ipp32s)Value, static_cast<Ipp32s*>(Dest), Count) == ippStsNoErr) return;
  uint32_t* d = static_cast<uint32_t*>(Dest);
  Integer i = 0;
  // Up to a 32-byte boundary one by one, so no store splits a cache line.
  while (i < Count && ((uintptr_t)(d + i) & 31)) d[i++] = Value;
  // The loops below use aligned stores and depend on the boundary reached above. If Dest is not a
  // multiple of 4 it is never reached, and the loop above has then written all Count values
  // itself.
  const __m256i v = _mm256_set1_epi32((int)Value);
  for (; i + 32 <= Count; i += 32) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(d + i), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 8), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 16), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 24), v);
  }
  for (; i + 8 <= Count; i += 8) _mm256_store_si256(reinterpret_cast<__m256i*>(d + i), v);
  for (; i < Count; ++i) d[i] = Value;
}

TFillDwordsProc ChooseFill() { return CPUFeatures.HasAVX ? FillDwordsSet32s : FillDwordsSSE; }

}  // namespace

TFillDwordsProc FillDwords = ChooseFill();

void BlendOver(const void* Src, void* Dst, Integer Width, Integer Rows, Integer SrcStride, Integer DstStride) {
  if (Width <= 0) return;
  for (Integer r = 0; r < Rows; ++r) gOverRow(RowAt(Src, r, SrcStride), RowAt(Dst, r, DstStride), Width);
}

void BlendOverScaled(const void* Src, void* Dst, Integer Width, Integer Rows, Integer SrcStride, Integer DstStride,
                     Integer Opacity) {
  if (Width <= 0) return;
  // 256 is full strength. The clamp also keeps 16 * Opacity at 4096 or less, well inside the
  // signed 16-bit lanes.
  Opacity = std::clamp<Integer>(Opacity, 0, 256);
  const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255), one = _mm_set1_epi16(1);
  const __m128i op = _mm_set1_epi16((short)(16 * Opacity));
  for (Integer r = 0; r < Rows; ++r) {
    const uint8_t* s = RowAt(Src, r, SrcStride);
    uint8_t* d = RowAt(Dst, r, DstStride);
    Integer x = 0;
    for (; x + 4 <= Width; x += 4) {
      const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * x));
      // Alpha is scaled together with the colours, which keeps the pixel premultiplied and lets
      // more of the target through. At opacity 128, colour 200 with alpha 255 becomes 100 with
      // alpha 127; over a target of 50 that gives 100 + (51 * 128 >> 8) = 125.
      const __m128i slo = _mm_mulhi_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(sv, zero), 4), op);
      const __m128i shi = _mm_mulhi_epi16(_mm_slli_epi16(_mm_unpackhi_epi8(sv, zero), 4), op);
      const __m128i lo = Over2(slo, _mm_unpacklo_epi8(dv, zero), c255, one);
      const __m128i hi = Over2(shi, _mm_unpackhi_epi8(dv, zero), c255, one);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x), _mm_packus_epi16(lo, hi));
    }
    for (; x < Width; ++x) {
      uint8_t sp[4];
      for (int c = 0; c < 4; ++c) sp[c] = (uint8_t)ScaleByOpacity(s[4 * x + c], Opacity);
      OverPixel(sp, d + 4 * x);
    }
  }
}

void CrossfadePixels(const void* Src, void* Dst, Integer Width, Integer Rows, Integer SrcStride, Integer DstStride,
                     Integer Opacity) {
  if (Width <= 0) return;
  Opacity = std::clamp<Integer>(Opacity, 0, 256);
  const __m128i zero = _mm_setzero_si128();
  const __m128i op = _mm_set1_epi16((short)(16 * Opacity));
  for (Integer r = 0; r < Rows; ++r) {
    const uint8_t* s = RowAt(Src, r, SrcStride);
    uint8_t* d = RowAt(Dst, r, DstStride);
    Integer x = 0;
    for (; x + 4 <= Width; x += 4) {
      const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * x));
      const __m128i dlo = _mm_unpacklo_epi8(dv, zero), dhi = _mm_unpackhi_epi8(dv, zero);
      // The difference lies in -255..255, so shifted by 4 it still fits a signed lane. The high
      // half rounds down for negative values too: from 200 towards 100 at opacity 128 gives 200 -
      // 50 = 150, but from 101 towards 100 the step of -0.5 becomes -1. Alpha is interpolated like
      // a colour and does not weight the blend.
      const __m128i tlo = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(sv, zero), dlo), 4), op);
      const __m128i thi = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(sv, zero), dhi), 4), op);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x),
                       _mm_packus_epi16(_mm_add_epi16(dlo, tlo), _mm_add_epi16(dhi, thi)));
    }
    for (; x < Width; ++x)
      for (int c = 0; c < 4; ++c) {
        const int dv = d[4 * x + c];
        d[4 * x + c] = Sat8(dv + (((16 * (s[4 * x + c] - dv)) * (16 * Opacity)) >> 16));
      }
  }
}

void CopyRectRotated(TDIB* Src, const TRect& Rect, TDIB* Dst, Integer X, Integer Y) {
  if (!Src || !Dst || Src->BitCount != 32 || Dst->BitCount != 32) return;
  const TRect sb = Src->GetViewBounds();
  const TRect r{std::max(Rect.Left, sb.Left), std::max(Rect.Top, sb.Top), std::min(Rect.Right, sb.Right),
                std::min(Rect.Bottom, sb.Bottom)};
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  const TRect dc = Dst->GetSafeClip();
  // Taken from the unclipped Rect, as are the offsets below, so that clipping drops pixels without
  // shifting the rest.
  const Integer h = Rect.Bottom - Rect.Top;
  const uint8_t* sp = static_cast<const uint8_t*>(Src->Pixels);
  uint8_t* dp = static_cast<uint8_t*>(Dst->Pixels);
  for (Integer sy = r.Top; sy < r.Bottom; ++sy) {
    // A quarter turn clockwise: the top source row lands in the rightmost column and the left
    // source column in the top row. With h = 10, row 0 of Rect goes to X + 9 and row 9 to X.
    const Integer dx = X + (h - 1 - (sy - Rect.Top));
    if (dx < dc.Left || dx >= dc.Right) continue;
    const uint32_t* srow = reinterpret_cast<const uint32_t*>(sp + (intptr_t)sy * Src->Stride);
    for (Integer sx = r.Left; sx < r.Right; ++sx) {
      const Integer dy = Y + (sx - Rect.Left);
      if (dy < dc.Top || dy >= dc.Bottom) continue;
      // Pixels are written as soon as they are read, so source and target areas must not overlap.
      std::memcpy(dp + (intptr_t)dy * Dst->Stride + 4 * (intptr_t)dx, &srow[sx], 4);
    }
  }
}

// Factor has 8 fraction bits: 256 copies, 384 turns 100 into 150 and 200 into 255. Src and Dst may
// be the same address, as ScaleRectPixels passes them, because each block is loaded before it is
// stored.
void ScalePixels(const void* Src, void* Dst, Integer Count, uint16_t Factor) {
  const uint8_t* s = static_cast<const uint8_t*>(Src);
  uint8_t* d = static_cast<uint8_t*>(Dst);
  const __m128i zero = _mm_setzero_si128(), f = _mm_set1_epi16((short)Factor);
  // Adding 0xFF00 with saturation and subtracting it again yields min(v, 255): 300 stops at 65535
  // and comes back as 255, while 100 returns unchanged. Products reach 65279, and the pack would
  // read anything from 32768 up as negative and write 0.
  const __m128i k = _mm_set1_epi16((short)0xFF00);
  Integer i = 0;
  for (; i + 4 <= Count; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
    // (b << 8) * Factor >> 16 = b * Factor >> 8, unsigned.
    __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, v), f);
    __m128i hi = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, v), f);
    // Unsigned saturation to 255 before the signed pack.
    lo = _mm_subs_epu16(_mm_adds_epu16(lo, k), k);
    hi = _mm_subs_epu16(_mm_adds_epu16(hi, k), k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), _mm_packus_epi16(lo, hi));
  }
  for (; i < Count; ++i)
    for (int c = 0; c < 4; ++c) d[4 * i + c] = Sat8((s[4 * i + c] * (int)Factor) >> 8);
}

void ScaleRectPixels(TDIB* Surface, const TRect& Rect, uint16_t Factor) {
  if (!Surface || Surface->BitCount != 32) return;
  const TRect c = Surface->GetSafeClip();
  const TRect r{std::max(Rect.Left, c.Left), std::max(Rect.Top, c.Top), std::min(Rect.Right, c.Right),
                std::min(Rect.Bottom, c.Bottom)};
  if (r.Left >= r.Right || r.Top >= r.Bottom || !Surface->Pixels) return;
  // Reached only when the clipped rectangle holds pixels, and called before the first address is
  // taken.
  Surface->BeginWrite();
  for (Integer y = r.Top; y < r.Bottom; ++y) {
    void* p = Surface->GetPixelAddress(r.Left, y);
    ScalePixels(p, p, r.Right - r.Left, Factor);
  }
}

// Each channel becomes (s * Scale + Offset) >> 8, with Offset in 256ths of a level: 200 with Scale
// 128 and Offset 16384 gives 41984 >> 8 = 164. The sum is kept to 16 bits and wraps instead of
// saturating, in the scalar tail as well, so callers must keep 255 * Scale + Offset within 65535.
void MapPixels32(const void* Src, void* Dst, Integer Count, const uint16_t Offset[4], const uint16_t Scale[4]) {
  const uint8_t* s = static_cast<const uint8_t*>(Src);
  uint8_t* d = static_cast<uint8_t*>(Dst);
  const __m128i zero = _mm_setzero_si128();
  const __m128i off = _mm_setr_epi16((short)Offset[0], (short)Offset[1], (short)Offset[2], (short)Offset[3],
                                     (short)Offset[0], (short)Offset[1], (short)Offset[2], (short)Offset[3]);
  const __m128i sc = _mm_setr_epi16((short)Scale[0], (short)Scale[1], (short)Scale[2], (short)Scale[3],
                                    (short)Scale[0], (short)Scale[1], (short)Scale[2], (short)Scale[3]);
  Integer i = 0;
  for (; i + 4 <= Count; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), sc), off), 8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), sc), off), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), _mm_packus_epi16(lo, hi));
  }
  for (; i < Count; ++i)
    for (int c = 0; c < 4; ++c)
      d[4 * i + c] = (uint8_t)((uint16_t)(s[4 * i + c] * Scale[c] + Offset[c]) >> 8);
}

// Unlike MapPixels32, Offset counts whole levels, may be negative and is added after the shift,
// and the result saturates: 200 with Scale 320 and Offset -20 gives 250 - 20 = 230. The fourth
// entries are not read.
void MapPixels24(const void* Src, void* Dst, Integer Count, const int16_t Offset[4], const uint16_t Scale[4]) {
  const uint8_t* s = static_cast<const uint8_t*>(Src);
  uint8_t* d = static_cast<uint8_t*>(Dst);
  for (Integer i = 0; i < Count; ++i)
    for (int c = 0; c < 3; ++c) d[3 * i + c] = Sat8(Offset[c] + ((s[3 * i + c] * Scale[c]) >> 8));
}

// Pixel i takes entry i & 3, counted from the start of the call, so a row handled in pieces keeps
// its pattern only if the pieces start at multiples of four. Alpha is raised like the colours.
void AddPattern(const void* Src, void* Dst, Integer Count, const uint32_t Pattern[4]) {
  const uint8_t* s = static_cast<const uint8_t*>(Src);
  uint8_t* d = static_cast<uint8_t*>(Dst);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(Pattern);
  for (Integer i = 0; i < Count; ++i)
    for (int c = 0; c < 4; ++c) d[4 * i + c] = Sat8(s[4 * i + c] + p[4 * (i & 3) + c]);
}

void SubtractPattern(const void* Src, void* Dst, Integer Count, const uint32_t Pattern[4]) {
  const uint8_t* s = static_cast<const uint8_t*>(Src);
  uint8_t* d = static_cast<uint8_t*>(Dst);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(Pattern);
  for (Integer i = 0; i < Count; ++i)
    for (int c = 0; c < 4; ++c) d[4 * i + c] = Sat8(s[4 * i + c] - p[4 * (i & 3) + c]);
}

void FillPattern4(const uint32_t Pattern[4], void* Dst, Integer Count) {
  uint32_t* d = static_cast<uint32_t*>(Dst);
  for (Integer i = 0; i < Count; ++i) d[i] = Pattern[i & 3];
}

void AddClampedInts(const void* Src, void* Dst, Integer Count, const Integer* Amounts) {
  const uint8_t* s = static_cast<const uint8_t*>(Src);
  uint8_t* d = static_cast<uint8_t*>(Dst);
  for (Integer i = 0; i < Count; ++i)
    for (int c = 0; c < 4; ++c) {
      // Clamped before the addition, so a negative amount leaves the channel as it is instead of
      // darkening it, and a huge one cannot overflow the sum.
      const Integer a = std::clamp<Integer>(Amounts[4 * i + c], 0, 255);
      d[4 * i + c] = Sat8(s[4 * i + c] + a);
    }
}

void BlendByCoverage(const void* Src, void* Dst, Integer Count, const Single* Coverage, const int16_t* Offsets) {
  const uint8_t* s = static_cast<const uint8_t*>(Src);
  uint8_t* d = static_cast<uint8_t*>(Dst);
  for (Integer i = 0; i < Count; ++i) {
    // Rounded to nearest and saturated to 16 bits, as the packing conversion does.
    const float cf = std::nearbyint(Coverage[i]);
    // NaN fails both comparisons and must be caught before the cast to int, which is undefined for
    // it.
    const int32_t c = cf >= 32767.0f ? 32767 : (cf <= -32768.0f ? -32768 : (std::isnan(cf) ? -32768 : (int32_t)cf));
    const int16_t* off = Offsets + 4 * (i & 3);
    for (int ch = 0; ch < 4; ++ch) {
      // A coverage of 16384 is full strength: s * 16384 >> 8 is s * 64, which the shift by 6
      // undoes. The offsets are therefore in 64ths of a level, and there are sixteen of them, four
      // channels for each of four pixel positions. For s = 200, coverage 8192 and offset 32: (6400
      // + 32) >> 6 = 100.
      const int32_t m = (int32_t)(((int64_t)s[4 * i + ch] * 256 * c) >> 16);
      d[4 * i + ch] = Sat8((m + off[ch]) >> 6);
    }
  }
}

// Step is in bytes, so passing an image's stride draws a vertical line; memcpy puts no alignment
// demand on Dest.
void FillStrided(void* Dest, uint32_t Value, Integer Count, Integer Step) {
  uint8_t* d = static_cast<uint8_t*>(Dest);
  for (Integer i = 0; i < Count; ++i) std::memcpy(d + (intptr_t)i * Step, &Value, 4);
}

// Leaves -1, 0 and 1 where they are and bends what lies between: 0.5 with Amount 0.5 becomes
// 0.3125, and Amount 1 gives the pure cube. Above 1 the curve dips below 0 just after t = 0.
void BendCubic(Single* Values, Integer Count, Single Amount) {
  for (Integer i = 0; i < Count; ++i) {
    const Single t = Values[i];
    Values[i] = t + Amount * (t * t * t - t);
  }
}

// Works in two stages: t receives a position for each entry, normally rising from 0 to 1, and
// entry then writes Base + t * Delta for four channels. Table must hold 4 * Count values, and
// these are limited to the 16-bit range, not to 0..255.
void BuildColourRamp(int16_t* Table, Integer Count, const Single Base[4], const Single Delta[4], Single Curve,
                     Byte Flags) {
  if (Count <= 0) return;
  auto entry = [&](Integer i, Single t) {
    for (int c = 0; c < 4; ++c) {
      const Single v = std::nearbyint(Base[c] + t * Delta[c]);
      Table[4 * i + c] = (int16_t)(v >= 32767.0f ? 32767 : (v <= -32768.0f ? -32768 : (std::isnan(v) ? -32768 : (int)v)));
    }
  };
  if (Count == 1) {
    // A single entry is the base colour (the step 1 / (Count - 1) would divide by zero).
    entry(0, 0.0f);
    return;
  }
  const Single q = Count == 256 ? 0.003921569f : 1.0f / (Single)(Count - 1);
  // Freed by hand at the end, so a return added in between would have to free it too.
  Single* t = new Single[Count];
  auto slope = [&](Single offset, Single step) {
    for (Integer i = 0; i < Count; ++i) t[i] = offset + (Single)i * step;
  };
  // t_i = i x q; the library's slope gives the same values (one rounding).
  auto rise = [&]() {
    if (!ippsVectorSlope_32f || ippsVectorSlope_32f(t, Count, 0.0, q) != ippStsNoErr) slope(0, q);
  };
  // Tested first, so bit 2 of Flags has no effect on a straight ramp.
  if (Curve == 0) {
    rise();
  } else if (Flags & 2) {
    // r to the power Count - 1 is about exp(4 * Curve), whatever the Count, so the bend does not
    // depend on the table's length.
    const Single r = std::exp(q * 4.0f * Curve);
    FillExpRise(t, Count, 1.0f, r);
    const Single last = t[Count - 1];
    // Dividing by the last value makes the ramp end at 1; a zero, infinite or NaN value cannot
    // serve as divisor and gives a straight ramp instead.
    if (last != 0 && std::isfinite(last)) {
      for (Integer i = 0; i < Count; ++i) t[i] /= last;
    } else {
      slope(0, q);  // a ratio that rounds to 1 gives no rise to scale
    }
  } else {
    const Single a = std::fabs(Curve);
    if (Curve > 0) {
      rise();
      BendCubic(t, Count, a);
    } else {
      // A negative Curve bends the falling line and flips it back, which mirrors the positive
      // shape: with Curve -0.5 the middle lies at 1 - 0.3125 = 0.6875, above the straight line.
      slope(1.0f, -q);
      BendCubic(t, Count, a);
      for (Integer i = 0; i < Count; ++i) t[i] = 1.0f - t[i];
    }
  }
  // Applied in place after the curve, so it combines with each of the shapes above.
  if (Flags & 1) EaseOutSquared(t, t, Count);
  for (Integer i = 0; i < Count; ++i) entry(i, t[i]);
  delete[] t;
}
