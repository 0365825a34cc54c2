// Signal entries of vecmath_v2: plain loops written for the vectoriser.
#include "vecmath_v2.h"

#include <xmmintrin.h>
#include <pmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

// Implements a C-style set of vector routines over plain arrays: copies, conversions, arithmetic,
// statistics, convolution, random values, thresholds and windows. The array entries validate their
// pointers and lengths first, then run a simple loop and report through an IppStatus. Many
// exported functions are thin typed wrappers that forward to the templates in the anonymous
// namespace, with Unary taking the per-element operation as a lambda. Scaled conversions share
// ScaleOf, RoundEven, Saturate and ShiftRound, where a positive scale factor divides by a power of
// two. Random entries keep their state in the caller's seed, while the flush and denormal switches
// change the calling thread's SSE control register.
#define VM_CHECK_PTR(p) \
  if (!(p)) return ippStsNullPtrErr
// Both macros expand to a bare if with a return, so they fit only in functions returning
// IppStatus, and an else placed right after one would bind to the macro's if. Zero length is an
// error here, not a no-op. Entries test pointers before the length, so a null pointer with length
// 0 reports the pointer error.
#define VM_CHECK_LEN(n) \
  if ((n) <= 0) return ippStsSizeErr

namespace {

// 2^-sf as a double; exact for every scale factor that matters.
inline double ScaleOf(int sf) { return std::ldexp(1.0, -sf); }

// Nearest integer, ties to even (the process's default rounding mode).
inline double RoundEven(double v) { return std::nearbyint(v); }

// Clamps to the range of T and then truncates, so callers must round first: Saturate<int32_t>(2.9)
// gives 2, and 3e9 gives 2147483647.
template <class T>
inline T Saturate(double v) {
  // NaN fails both range comparisons below and would reach the cast, where the conversion is
  // undefined.
  if (std::isnan(v)) return 0;
  if (v <= (double)std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
  if (v >= (double)std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
  return (T)v;
}

// Integer result of an integer scaled by 2^-sf, rounded to nearest even.
inline int64_t ShiftRound(int64_t v, int sf) {
  if (sf <= 0) {
    // Shifts beyond 62 places skip the 128-bit path and saturate by sign; zero stays zero.
    if (sf < -62) return v == 0 ? 0 : (v > 0 ? INT64_MAX : INT64_MIN);
    // A 64-bit value shifted by at most 62 places fits in 128 bits, so overflow can be detected
    // afterwards instead of being lost.
    __int128 r = (__int128)v << -sf;
    if (r > INT64_MAX) return INT64_MAX;
    if (r < INT64_MIN) return INT64_MIN;
    return (int64_t)r;
  }
  // The caller passes 32-bit values, whose magnitude divided by 2^63 or more is far below one
  // half.
  if (sf > 62) return 0;
  int64_t q = v >> sf;  // floor
  // Since q is the floor, rem is never negative, even for negative v: v = -5 with sf = 1 gives q =
  // -3 and rem = 1.
  int64_t rem = v - (q << sf);
  int64_t half = (int64_t)1 << (sf - 1);
  // A tie moves up only from an odd q, which lands on the even neighbour. With sf = 1, 5 gives q =
  // 2 and stays 2, 7 gives q = 3 and becomes 4, and -5 goes from -3 to -2.
  if (rem > half || (rem == half && (q & 1))) ++q;
  return q;
}

// Deterministic generator shared by the random entries: a 32-bit linear
// congruential step; the seed is the state and is updated in place.
inline uint32_t NextRandom(uint32_t& s) {
  // Unsigned arithmetic wraps modulo 2^32, which is the modulus of the generator.
  s = s * 1664525u + 1013904223u;
  return s;
}

// Each call advances the seed by two steps, so the number of calls made determines where the
// caller's sequence continues.
inline double Uniform01(uint32_t& s) {
  // 24 high bits of two steps give a double in [0, 1).
  uint64_t hi = NextRandom(s) >> 8;
  uint64_t lo = NextRandom(s) >> 8;
  // The first step supplies the upper half of a 48-bit integer. The divisor is 2^48 and a double
  // holds 53 significant bits, so the result is exact and at most 1 - 2^-48.
  return (double)((hi << 24) | lo) * (1.0 / 281474976710656.0);
}

// Sums the power series of the modified Bessel function I0, whose k-th term is (x*x/4)^k / (k!)^2.
// For x = 2, q is 1 and the terms run 1, 1, 1/4, 1/36, giving about 2.2796.
double BesselI0(double x) {
  double sum = 1.0, term = 1.0, q = x * x / 4.0;
  for (int k = 1; k < 500; ++k) {
    // Each term comes from the previous one, so neither the power nor the factorial is ever formed
    // on its own.
    term *= q / ((double)k * (double)k);
    sum += term;
    // Terms this small no longer change a double sum. For x = 0 the first term is 0 and the loop
    // ends at once with 1.
    if (term < sum * 1e-17) break;
  }
  return sum;
}

// Merges ch separate arrays into frames of ch samples. With ch = 3, sample 1 of channel 1 lands at
// index 1 * 3 + 1 = 4.
template <class T>
IppStatus Interleave(const T** src, int ch, int len, T* dst) {
  VM_CHECK_PTR(src);
  VM_CHECK_PTR(dst);
  if (ch <= 0 || len <= 0) return ippStsSizeErr;
  // All channel pointers are checked before the first write, so a null channel leaves dst
  // untouched.
  for (int c = 0; c < ch; ++c) VM_CHECK_PTR(src[c]);
  // Two channels get a single pass that writes whole frames; the general case below makes one
  // strided pass per channel.
  if (ch == 2) {
    const T* a = src[0];
    const T* b = src[1];
    for (int i = 0; i < len; ++i) {
      dst[2 * i] = a[i];
      dst[2 * i + 1] = b[i];
    }
    return ippStsNoErr;
  }
  for (int c = 0; c < ch; ++c) {
    const T* s = src[c];
    // The index is widened before multiplying because len * ch can exceed an int.
    for (int i = 0; i < len; ++i) dst[(size_t)i * ch + c] = s[i];
  }
  return ippStsNoErr;
}

// The inverse of Interleave, with the same checks and the same split between a two-channel pass
// and strided passes per channel.
template <class T>
IppStatus Deinterleave(const T* src, int ch, int len, T** dst) {
  VM_CHECK_PTR(src);
  VM_CHECK_PTR(dst);
  if (ch <= 0 || len <= 0) return ippStsSizeErr;
  for (int c = 0; c < ch; ++c) VM_CHECK_PTR(dst[c]);
  if (ch == 2) {
    T* a = dst[0];
    T* b = dst[1];
    for (int i = 0; i < len; ++i) {
      a[i] = src[2 * i];
      b[i] = src[2 * i + 1];
    }
    return ippStsNoErr;
  }
  for (int c = 0; c < ch; ++c) {
    T* d = dst[c];
    for (int i = 0; i < len; ++i) d[i] = src[(size_t)i * ch + c];
  }
  return ippStsNoErr;
}

// Serves both the Copy and the Move entries. Because it uses memmove, source and destination may
// overlap in either.
template <class T>
IppStatus CopyBytes(const T* src, T* dst, int len) {
  VM_CHECK_PTR(src);
  VM_CHECK_PTR(dst);
  VM_CHECK_LEN(len);
  std::memmove(dst, src, (size_t)len * sizeof(T));
  return ippStsNoErr;
}

// All-zero bytes represent 0 for the integer types and +0.0 for float, so one memset serves each
// instantiation.
template <class T>
IppStatus ZeroOf(T* dst, int len) {
  VM_CHECK_PTR(dst);
  VM_CHECK_LEN(len);
  std::memset(dst, 0, (size_t)len * sizeof(T));
  return ippStsNoErr;
}

template <class T>
IppStatus SetOf(T val, T* dst, int len) {
  VM_CHECK_PTR(dst);
  VM_CHECK_LEN(len);
  for (int i = 0; i < len; ++i) dst[i] = val;
  return ippStsNoErr;
}

// Applies f element by element in ascending order. Each element is read before its own slot is
// written, so src and dst may be the same array, which the in-place entries rely on.
template <class T, class F>
IppStatus Unary(const T* src, T* dst, int len, F f) {
  VM_CHECK_PTR(src);
  VM_CHECK_PTR(dst);
  VM_CHECK_LEN(len);
  for (int i = 0; i < len; ++i) dst[i] = f(src[i]);
  return ippStsNoErr;
}

// Reverses in place; with an odd length the middle element stays where it is.
template <class T>
IppStatus FlipOf(T* p, int len) {
  VM_CHECK_PTR(p);
  VM_CHECK_LEN(len);
  std::reverse(p, p + len);
  return ippStsNoErr;
}

}  // namespace

// ---- library services ----

VECMATH_API void* ippMalloc(int len) {
  if (len <= 0) return nullptr;
  // aligned_alloc is given a size that is a multiple of the alignment, so the length is rounded up
  // to the next 64: 100 becomes 128, and 64 stays 64.
  size_t n = ((size_t)len + 63) & ~(size_t)63;
  return std::aligned_alloc(64, n);
}

// Matches the aligned_alloc in ippMalloc, whose blocks are released with plain free. A null
// pointer is accepted and does nothing.
VECMATH_API void ippFree(void* ptr) { std::free(ptr); }

// Makes SSE operations of the calling thread return zero instead of a denormal result. pUMask is
// optional and receives 0, not an earlier state.
VECMATH_API IppStatus ippSetFlushToZero(int value, unsigned int* pUMask) {
  if (pUMask) *pUMask = 0;
  _MM_SET_FLUSH_ZERO_MODE(value ? _MM_FLUSH_ZERO_ON : _MM_FLUSH_ZERO_OFF);
  return ippStsNoErr;
}

// Concerns denormal inputs, which are then read as zero; ippSetFlushToZero governs results. The
// setting is likewise per thread.
VECMATH_API IppStatus ippSetDenormAreZeros(int value) {
  _MM_SET_DENORMALS_ZERO_MODE(value ? _MM_DENORMALS_ZERO_ON : _MM_DENORMALS_ZERO_OFF);
  return ippStsNoErr;
}

// ---- interleaving ----

VECMATH_API IppStatus ippsInterleave_16s(const Ipp16s** pSrc, int ch_num, int len, Ipp16s* pDst) {
  return Interleave(pSrc, ch_num, len, pDst);
}
VECMATH_API IppStatus ippsInterleave_32f(const Ipp32f** pSrc, int ch_num, int len, Ipp32f* pDst) {
  return Interleave(pSrc, ch_num, len, pDst);
}
VECMATH_API IppStatus ippsDeinterleave_16s(const Ipp16s* pSrc, int ch_num, int len, Ipp16s** pDst) {
  return Deinterleave(pSrc, ch_num, len, pDst);
}
VECMATH_API IppStatus ippsDeinterleave_32f(const Ipp32f* pSrc, int ch_num, int len, Ipp32f** pDst) {
  return Deinterleave(pSrc, ch_num, len, pDst);
}

// Domain errors show up in the data, not in the status: 0 gives minus infinity and a negative
// input gives NaN, while the call still returns ippStsNoErr.
VECMATH_API IppStatus ippsLog10_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
  return Unary(pSrc, pDst, len, [](float v) { return std::log10(v); });
}

// ---- copy, move, zero, set ----

VECMATH_API IppStatus ippsCopy_8u(const Ipp8u* pSrc, Ipp8u* pDst, int len) { return CopyBytes(pSrc, pDst, len); }
VECMATH_API IppStatus ippsCopy_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) { return CopyBytes(pSrc, pDst, len); }
VECMATH_API IppStatus ippsCopy_32s(const Ipp32s* pSrc, Ipp32s* pDst, int len) { return CopyBytes(pSrc, pDst, len); }
VECMATH_API IppStatus ippsMove_8u(const Ipp8u* pSrc, Ipp8u* pDst, int len) { return CopyBytes(pSrc, pDst, len); }
VECMATH_API IppStatus ippsMove_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) { return CopyBytes(pSrc, pDst, len); }
VECMATH_API IppStatus ippsZero_8u(Ipp8u* pDst, int len) { return ZeroOf(pDst, len); }
VECMATH_API IppStatus ippsZero_32f(Ipp32f* pDst, int len) { return ZeroOf(pDst, len); }
VECMATH_API IppStatus ippsZero_32s(Ipp32s* pDst, int len) { return ZeroOf(pDst, len); }
VECMATH_API IppStatus ippsSet_32s(Ipp32s val, Ipp32s* pDst, int len) { return SetOf(val, pDst, len); }
VECMATH_API IppStatus ippsSet_32f(Ipp32f val, Ipp32f* pDst, int len) { return SetOf(val, pDst, len); }
VECMATH_API IppStatus ippsSet_64s(Ipp64s val, Ipp64s* pDst, int len) { return SetOf(val, pDst, len); }
VECMATH_API IppStatus ippsSet_64f(Ipp64f val, Ipp64f* pDst, int len) { return SetOf(val, pDst, len); }

// ---- conversions ----

VECMATH_API IppStatus ippsConvert_16s32f(const Ipp16s* pSrc, Ipp32f* pDst, int len) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pDst);
  VM_CHECK_LEN(len);
  for (int i = 0; i < len; ++i) pDst[i] = (float)pSrc[i];
  return ippStsNoErr;
}

// Scales by 2^-scaleFactor, rounds by rndMode, then saturates. With factor 0, 2.5 becomes 2 under
// ippRndZero, 3 under ippRndFinancial and 2 in the remaining case; -2.5 becomes -2, -3 and -2. NaN
// becomes 0.
VECMATH_API IppStatus ippsConvert_32f32s_Sfs(const Ipp32f* pSrc, Ipp32s* pDst, int len, IppRoundMode rndMode,
                                             int scaleFactor) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pDst);
  VM_CHECK_LEN(len);
  const double k = ScaleOf(scaleFactor);
  if (rndMode == ippRndZero) {
    // Rounding has to come before Saturate, whose own cast would otherwise truncate in every mode.
    for (int i = 0; i < len; ++i) pDst[i] = Saturate<int32_t>(std::trunc((double)pSrc[i] * k));
  } else if (rndMode == ippRndFinancial) {
    for (int i = 0; i < len; ++i) pDst[i] = Saturate<int32_t>(std::round((double)pSrc[i] * k));
  } else {
    for (int i = 0; i < len; ++i) pDst[i] = Saturate<int32_t>(RoundEven((double)pSrc[i] * k));
  }
  return ippStsNoErr;
}

// A factor of 15 maps the 16-bit range to [-1, 1): -32768 becomes -1.0 and 16384 becomes 0.5.
VECMATH_API IppStatus ippsConvert_16s32f_Sfs(const Ipp16s* pSrc, Ipp32f* pDst, int len, int scaleFactor) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pDst);
  VM_CHECK_LEN(len);
  const float k = (float)ScaleOf(scaleFactor);
  for (int i = 0; i < len; ++i) pDst[i] = (float)pSrc[i] * k;
  return ippStsNoErr;
}

VECMATH_API IppStatus ippsConvert_32s32f_Sfs(const Ipp32s* pSrc, Ipp32f* pDst, int len, int scaleFactor) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pDst);
  VM_CHECK_LEN(len);
  const double k = ScaleOf(scaleFactor);
  // A double holds any 32-bit integer exactly, so low bits are lost only once, in the final cast
  // to float.
  for (int i = 0; i < len; ++i) pDst[i] = (float)((double)pSrc[i] * k);
  return ippStsNoErr;
}

VECMATH_API IppStatus ippsConvert_32s16s_Sfs(const Ipp32s* pSrc, Ipp16s* pDst, int len, int scaleFactor) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pDst);
  VM_CHECK_LEN(len);
  for (int i = 0; i < len; ++i) {
    // Stays in integers, so rounding does not depend on the floating-point mode. The clamp follows
    // the shift: 70000 with factor 1 becomes 35000 and is then limited to 32767.
    int64_t v = ShiftRound(pSrc[i], scaleFactor);
    pDst[i] = (Ipp16s)std::clamp<int64_t>(v, INT16_MIN, INT16_MAX);
  }
  return ippStsNoErr;
}

VECMATH_API IppStatus ippsConvert_16s32s(const Ipp16s* pSrc, Ipp32s* pDst, int len) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pDst);
  VM_CHECK_LEN(len);
  for (int i = 0; i < len; ++i) pDst[i] = pSrc[i];
  return ippStsNoErr;
}

// 24-bit values are three little-endian bytes, signed.
VECMATH_API IppStatus ippsConvert_24s32f(const Ipp8u* pSrc, Ipp32f* pDst, int len) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pDst);
  VM_CHECK_LEN(len);
  for (int i = 0; i < len; ++i) {
    const Ipp8u* p = pSrc + 3 * (size_t)i;
    // The three bytes are placed in the top of the word so that the arithmetic shift back by 8
    // copies the sign bit down. FF FF FF becomes 0xFFFFFF00, which is -256, and then -1. The
    // result is not normalised, and a float holds every 24-bit value exactly.
    int32_t v = (int32_t)((uint32_t)p[0] << 8 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 24) >> 8;
    pDst[i] = (float)v;
  }
  return ippStsNoErr;
}

// pDst must have room for 3 * len bytes. With factor -23, an input of 1.0 scales to 8388608 and is
// limited to 8388607, the largest 24-bit value.
VECMATH_API IppStatus ippsConvert_32f24s_Sfs(const Ipp32f* pSrc, Ipp8u* pDst, int len, int scaleFactor) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pDst);
  VM_CHECK_LEN(len);
  const double k = ScaleOf(scaleFactor);
  for (int i = 0; i < len; ++i) {
    double v = RoundEven((double)pSrc[i] * k);
    int32_t s;
    // clamp would pass NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(v)) s = 0;
    else s = (int32_t)std::clamp(v, -8388608.0, 8388607.0);
    Ipp8u* p = pDst + 3 * (size_t)i;
    // Writes the low byte first, as ippsConvert_24s32f reads it: -2 is stored as FE FF FF.
    p[0] = (Ipp8u)(s & 0xFF);
    p[1] = (Ipp8u)((s >> 8) & 0xFF);
    p[2] = (Ipp8u)((s >> 16) & 0xFF);
  }
  return ippStsNoErr;
}

// ---- arithmetic ----

VECMATH_API IppStatus ippsAdd_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pSrcDst);
  VM_CHECK_LEN(len);
  for (int i = 0; i < len; ++i) pSrcDst[i] += pSrc[i];
  return ippStsNoErr;
}

VECMATH_API IppStatus ippsAddC_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {
  return Unary(pSrc, pDst, len, [val](float v) { return v + val; });
}

// The in-place array is the minuend: pSrcDst becomes pSrcDst - pSrc.
VECMATH_API IppStatus ippsSub_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pSrcDst);
  VM_CHECK_LEN(len);
  for (int i = 0; i < len; ++i) pSrcDst[i] -= pSrc[i];
  return ippStsNoErr;
}

// Reversed subtraction: the constant is the minuend, so val = 1 turns 0.25 into 0.75.
VECMATH_API IppStatus ippsSubCRev_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {
  return Unary(pSrc, pDst, len, [val](float v) { return val - v; });
}

VECMATH_API IppStatus ippsMul_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len) {
  VM_CHECK_PTR(pSrc1);
  VM_CHECK_PTR(pSrc2);
  VM_CHECK_PTR(pDst);
  VM_CHECK_LEN(len);
  for (int i = 0; i < len; ++i) pDst[i] = pSrc1[i] * pSrc2[i];
  return ippStsNoErr;
}

VECMATH_API IppStatus ippsMul_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pSrcDst);
  VM_CHECK_LEN(len);
  for (int i = 0; i < len; ++i) pSrcDst[i] *= pSrc[i];
  return ippStsNoErr;
}

VECMATH_API IppStatus ippsMulC_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {
  return Unary(pSrc, pDst, len, [val](float v) { return v * val; });
}

VECMATH_API IppStatus ippsAddC_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len) {
  return Unary<float>(pSrcDst, pSrcDst, len, [val](float v) { return v + val; });
}

VECMATH_API IppStatus ippsMulC_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len) {
  return Unary<float>(pSrcDst, pSrcDst, len, [val](float v) { return v * val; });
}

VECMATH_API IppStatus ippsExp_32f_I(Ipp32f* pSrcDst, int len) {
  return Unary<float>(pSrcDst, pSrcDst, len, [](float v) { return std::exp(v); });
}

VECMATH_API IppStatus ippsExp_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
  return Unary(pSrc, pDst, len, [](float v) { return std::exp(v); });
}

VECMATH_API IppStatus ippsLn_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
  return Unary(pSrc, pDst, len, [](float v) { return std::log(v); });
}

VECMATH_API IppStatus ippsSin_64f_A50(const Ipp64f* pSrc, Ipp64f* pDst, Ipp32s len) {
  return Unary(pSrc, pDst, len, [](double v) { return std::sin(v); });
}

VECMATH_API IppStatus ippsSqr_32f_I(Ipp32f* pSrcDst, int len) {
  return Unary<float>(pSrcDst, pSrcDst, len, [](float v) { return v * v; });
}

VECMATH_API IppStatus ippsSqr_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
  return Unary(pSrc, pDst, len, [](float v) { return v * v; });
}

// Accumulates into pSrcDst, which must therefore hold valid values before the call.
VECMATH_API IppStatus ippsAddProductC_32f(const Ipp32f* pSrc, const Ipp32f val, Ipp32f* pSrcDst, int len) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pSrcDst);
  VM_CHECK_LEN(len);
  for (int i = 0; i < len; ++i) pSrcDst[i] += pSrc[i] * val;
  return ippStsNoErr;
}

VECMATH_API IppStatus ippsMagnitude_32fc(const Ipp32fc* pSrc, Ipp32f* pDst, int len) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pDst);
  VM_CHECK_LEN(len);
  // Treats the complex array as floats with the real part at 2 * i and the imaginary part at 2 * i
  // + 1, so this relies on Ipp32fc being exactly two packed floats.
  const float* s = reinterpret_cast<const float*>(pSrc);
  for (int i = 0; i < len; ++i) {
    float re = s[2 * i], im = s[2 * i + 1];
    // The squares are formed in float, so a component above roughly 1.8e19 gives infinity.
    pDst[i] = std::sqrt(re * re + im * im);
  }
  return ippStsNoErr;
}

// The squared magnitude, which skips the root taken by ippsMagnitude_32fc: 3 + 4i gives 25 here
// and 5 there.
VECMATH_API IppStatus ippsPowerSpectr_32fc(const Ipp32fc* pSrc, Ipp32f* pDst, int len) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pDst);
  VM_CHECK_LEN(len);
  const float* s = reinterpret_cast<const float*>(pSrc);
  for (int i = 0; i < len; ++i) {
    float re = s[2 * i], im = s[2 * i + 1];
    pDst[i] = re * re + im * im;
  }
  return ippStsNoErr;
}

// ---- statistics ----

VECMATH_API IppStatus ippsMax_32f(const Ipp32f* pSrc, int len, Ipp32f* pMax) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pMax);
  VM_CHECK_LEN(len);
  float m = pSrc[0];
  // Comparisons with NaN are false, so a NaN in a later element is skipped, while one in the first
  // element stays as the result.
  for (int i = 1; i < len; ++i) m = pSrc[i] > m ? pSrc[i] : m;
  *pMax = m;
  return ippStsNoErr;
}

namespace {
// The extreme of a 16-bit vector by Pick (std::max or std::min).
template <const Ipp16s& (*Pick)(const Ipp16s&, const Ipp16s&)>
IppStatus Extreme16s(const Ipp16s* pSrc, int len, Ipp16s* pOut) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pOut);
  VM_CHECK_LEN(len);
  Ipp16s m = pSrc[0];
  for (int i = 1; i < len; ++i) m = Pick(m, pSrc[i]);
  *pOut = m;
  return ippStsNoErr;
}
}  // namespace

// The parameter type of Extreme16s picks the overload of std::max that takes two references.
VECMATH_API IppStatus ippsMax_16s(const Ipp16s* pSrc, int len, Ipp16s* pMax) {
  return Extreme16s<std::max<Ipp16s>>(pSrc, len, pMax);
}

VECMATH_API IppStatus ippsMin_16s(const Ipp16s* pSrc, int len, Ipp16s* pMin) {
  return Extreme16s<std::min<Ipp16s>>(pSrc, len, pMin);
}

VECMATH_API IppStatus ippsMinMax_32f(const Ipp32f* pSrc, int len, Ipp32f* pMin, Ipp32f* pMax) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pMin);
  VM_CHECK_PTR(pMax);
  VM_CHECK_LEN(len);
  // Starting both extremes from the first element needs no sentinel values and relies on the
  // length check above.
  float lo = pSrc[0], hi = pSrc[0];
  for (int i = 1; i < len; ++i) {
    lo = pSrc[i] < lo ? pSrc[i] : lo;
    hi = pSrc[i] > hi ? pSrc[i] : hi;
  }
  *pMin = lo;
  *pMax = hi;
  return ippStsNoErr;
}

VECMATH_API IppStatus ippsMinMax_16s(const Ipp16s* pSrc, int len, Ipp16s* pMin, Ipp16s* pMax) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pMin);
  VM_CHECK_PTR(pMax);
  VM_CHECK_LEN(len);
  Ipp16s lo = pSrc[0], hi = pSrc[0];
  for (int i = 1; i < len; ++i) {
    lo = std::min(lo, pSrc[i]);
    hi = std::max(hi, pSrc[i]);
  }
  *pMin = lo;
  *pMax = hi;
  return ippStsNoErr;
}

// The hint parameter is unnamed and has no effect on the result.
VECMATH_API IppStatus ippsSum_32f(const Ipp32f* pSrc, int len, Ipp32f* pSum, IppHintAlgorithm) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pSum);
  VM_CHECK_LEN(len);
  // Four double accumulators: accurate for every hint and still vectorised.
  double a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  int i = 0;
  for (; i + 4 <= len; i += 4) {
    a0 += pSrc[i];
    a1 += pSrc[i + 1];
    a2 += pSrc[i + 2];
    a3 += pSrc[i + 3];
  }
  // The up to three leftover elements go into the first accumulator: for len = 6, elements 4 and 5
  // are added here.
  for (; i < len; ++i) a0 += pSrc[i];
  *pSum = (float)((a0 + a1) + (a2 + a3));
  return ippStsNoErr;
}

VECMATH_API IppStatus ippsAbs_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
  return Unary(pSrc, pDst, len, [](float v) { return std::fabs(v); });
}

// Product of two spectra in the Pack layout: R0, then (R, I) pairs, then
// R(N/2) when the length is even.
VECMATH_API IppStatus ippsMulPack_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len) {
  VM_CHECK_PTR(pSrc1);
  VM_CHECK_PTR(pSrc2);
  VM_CHECK_PTR(pDst);
  VM_CHECK_LEN(len);
  pDst[0] = pSrc1[0] * pSrc2[0];
  int i = 1;
  // Takes complex pairs while both halves exist. For len = 4 this handles indices 1 and 2 and
  // leaves 3 for the real product below; for len = 5 it handles (1, 2) and (3, 4) and nothing is
  // left.
  for (; i + 1 < len; i += 2) {
    // All four parts are loaded before either result is stored, so pDst may be the same array as
    // one of the sources.
    float ar = pSrc1[i], ai = pSrc1[i + 1], br = pSrc2[i], bi = pSrc2[i + 1];
    pDst[i] = ar * br - ai * bi;
    pDst[i + 1] = ar * bi + ai * br;
  }
  if (i < len) pDst[i] = pSrc1[i] * pSrc2[i];
  return ippStsNoErr;
}

VECMATH_API IppStatus ippsSqrt_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
  return Unary(pSrc, pDst, len, [](float v) { return std::sqrt(v); });
}

VECMATH_API IppStatus ippsSqrt_32f_A21(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
  return Unary(pSrc, pDst, len, [](float v) { return std::sqrt(v); });
}

// ---- complex parts ----

VECMATH_API IppStatus ippsCplxToReal_32fc(const Ipp32fc* pSrc, Ipp32f* pDstRe, Ipp32f* pDstIm, int len) {
  VM_CHECK_PTR(pSrc);
  VM_CHECK_PTR(pDstRe);
  VM_CHECK_PTR(pDstIm);
  VM_CHECK_LEN(len);
  const float* s = reinterpret_cast<const float*>(pSrc);
  for (int i = 0; i < len; ++i) {
    pDstRe[i] = s[2 * i];
    pDstIm[i] = s[2 * i + 1];
  }
  return ippStsNoErr;
}

VECMATH_API IppStatus ippsRealToCplx_32f(const Ipp32f* pSrcRe, const Ipp32f* pSrcIm, Ipp32fc* pDst, int len) {
  VM_CHECK_PTR(pDst);
  // One of the two inputs may be null, and its part is then filled with zeros; only both being
  // null is an error.
  if (!pSrcRe && !pSrcIm) return ippStsNullPtrErr;
  VM_CHECK_LEN(len);
  float* d = reinterpret_cast<float*>(pDst);
  if (pSrcRe && pSrcIm) {
    for (int i = 0; i < len; ++i) {
      d[2 * i] = pSrcRe[i];
      d[2 * i + 1] = pSrcIm[i];
    }
  } else if (pSrcRe) {
    for (int i = 0; i < len; ++i) {
      d[2 * i] = pSrcRe[i];
      d[2 * i + 1] = 0.0f;
    }
  } else {
    for (int i = 0; i < len; ++i) {
      d[2 * i] = 0.0f;
      d[2 * i + 1] = pSrcIm[i];
    }
  }
  return ippStsNoErr;
}

// ---- generators ----

// Full linear convolution: src1Len + src2Len - 1 values.
VECMATH_API IppStatus ippsConv_32f(const Ipp32f* pSrc1, int src1Len, const Ipp32f* pSrc2, int src2Len,
                                   Ipp32f* pDst) {
  VM_CHECK_PTR(pSrc1);
  VM_CHECK_PTR(pSrc2);
  VM_CHECK_PTR(pDst);
  if (src1Len <= 0 || src2Len <= 0) return ippStsSizeErr;
  // The longer operand runs in the inner loop; sums are kept in doubles.
  const float* a = pSrc1;
  const float* b = pSrc2;
  int na = src1Len, nb = src2Len;
  // Convolution is commutative, so swapping the operands changes only which one the inner loop
  // runs over.
  if (nb > na) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  const int n = na + nb - 1;
  // calloc supplies the zeros the sums start from. Results reach pDst only after all sums are
  // complete, so pDst may overlap an input, and a failed allocation leaves it unwritten.
  double* acc = static_cast<double*>(std::calloc((size_t)n, sizeof(double)));
  if (!acc) return ippStsMemAllocErr;
  for (int j = 0; j < nb; ++j) {
    const double bj = b[j];
    // Each element of b adds a scaled copy of a, shifted by j. For {1, 2, 3} and {1, 1}, the first
    // pass gives 1, 2, 3, 0 and the second makes it 1, 3, 5, 3.
    double* out = acc + j;
    for (int i = 0; i < na; ++i) out[i] += bj * (double)a[i];
  }
  for (int k = 0; k < n; ++k) pDst[k] = (float)acc[k];
  std::free(acc);
  return ippStsNoErr;
}

VECMATH_API IppStatus ippsRandUniform_Direct_32f(Ipp32f* pDst, int len, Ipp32f low, Ipp32f high,
                                                 unsigned int* pSeed) {
  VM_CHECK_PTR(pDst);
  VM_CHECK_PTR(pSeed);
  VM_CHECK_LEN(len);
  // Works on a local copy and stores it back after the loop, so the next call with the same seed
  // variable continues the sequence.
  uint32_t s = *pSeed;
  const double span = (double)high - (double)low;
  // The uniform factor stays below 1, but the cast to float can still round a value up to high
  // itself.
  for (int i = 0; i < len; ++i) pDst[i] = (float)((double)low + span * Uniform01(s));
  *pSeed = s;
  return ippStsNoErr;
}

// Normal values by the Box-Muller transform, two per pair of uniforms.
VECMATH_API IppStatus ippsRandGauss_Direct_32f(Ipp32f* pDst, int len, Ipp32f mean, Ipp32f stdev,
                                               unsigned int* pSeed) {
  VM_CHECK_PTR(pDst);
  VM_CHECK_PTR(pSeed);
  VM_CHECK_LEN(len);
  uint32_t s = *pSeed;
  for (int i = 0; i < len; i += 2) {
    // Uniform01 can return 0, whose logarithm is infinite. Flipping the range keeps u1 at 2^-48 or
    // more, which bounds r at about 8.16.
    double u1 = 1.0 - Uniform01(s);  // (0, 1]
    double u2 = Uniform01(s);
    double r = std::sqrt(-2.0 * std::log(u1));
    double t = 6.283185307179586 * u2;
    pDst[i] = (float)(mean + stdev * r * std::cos(t));
    // An odd length drops the last sine value, though its uniforms are already drawn. A call with
    // len = 3 advances the seed by 8 steps, as len = 4 does, so splitting a request at an odd
    // length changes the sequence.
    if (i + 1 < len) pDst[i + 1] = (float)(mean + stdev * r * std::sin(t));
  }
  *pSeed = s;
  return ippStsNoErr;
}

VECMATH_API IppStatus ippsVectorSlope_32f(Ipp32f* pDst, int len, Ipp64f offset, Ipp64f slope) {
  VM_CHECK_PTR(pDst);
  VM_CHECK_LEN(len);
  // Each value is computed from its index instead of by repeated addition, so rounding errors do
  // not build up along the ramp.
  for (int i = 0; i < len; ++i) pDst[i] = (float)(offset + slope * (double)i);
  return ippStsNoErr;
}

VECMATH_API IppStatus ippsVectorSlope_64f(Ipp64f* pDst, int len, Ipp64f offset, Ipp64f slope) {
  VM_CHECK_PTR(pDst);
  VM_CHECK_LEN(len);
  for (int i = 0; i < len; ++i) pDst[i] = offset + slope * (double)i;
  return ippStsNoErr;
}

// ---- thresholds ----

VECMATH_API IppStatus ippsThreshold_LT_32f_I(Ipp32f* pSrcDst, int len, Ipp32f level) {
  return Unary<float>(pSrcDst, pSrcDst, len, [level](float v) { return v < level ? level : v; });
}
VECMATH_API IppStatus ippsThreshold_LT_64f_I(Ipp64f* pSrcDst, int len, Ipp64f level) {
  return Unary<double>(pSrcDst, pSrcDst, len, [level](double v) { return v < level ? level : v; });
}
VECMATH_API IppStatus ippsThreshold_LT_32s_I(Ipp32s* pSrcDst, int len, Ipp32s level) {
  return Unary<int32_t>(pSrcDst, pSrcDst, len, [level](int32_t v) { return v < level ? level : v; });
}
// The upper limit: values above level are lowered to it, and NaN again passes through.
VECMATH_API IppStatus ippsThreshold_GT_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len, Ipp32f level) {
  return Unary(pSrc, pDst, len, [level](float v) { return v > level ? level : v; });
}
VECMATH_API IppStatus ippsThreshold_GT_32f_I(Ipp32f* pSrcDst, int len, Ipp32f level) {
  return Unary<float>(pSrcDst, pSrcDst, len, [level](float v) { return v > level ? level : v; });
}
VECMATH_API IppStatus ippsThreshold_GT_32s_I(Ipp32s* pSrcDst, int len, Ipp32s level) {
  return Unary<int32_t>(pSrcDst, pSrcDst, len, [level](int32_t v) { return v > level ? level : v; });
}

// ---- arc tangents ----

VECMATH_API IppStatus ippsAtan_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
  return Unary(pSrc, pDst, len, [](float v) { return std::atan(v); });
}

// pSrc1 holds the y values and pSrc2 the x values, so the signs of both select the quadrant: y =
// 1, x = -1 gives about 2.356, not -0.785.
VECMATH_API IppStatus ippsAtan2_32f_A21(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, Ipp32s len) {
  VM_CHECK_PTR(pSrc1);
  VM_CHECK_PTR(pSrc2);
  VM_CHECK_PTR(pDst);
  VM_CHECK_LEN(len);
  for (int i = 0; i < len; ++i) pDst[i] = std::atan2(pSrc1[i], pSrc2[i]);
  return ippStsNoErr;
}

// ---- reversal, reversed constants, bit logic, windows, rounding ----

VECMATH_API IppStatus ippsFlip_32f_I(Ipp32f* pSrcDst, int len) { return FlipOf(pSrcDst, len); }

VECMATH_API IppStatus ippsFlip_32fc_I(Ipp32fc* pSrcDst, int len) {
  VM_CHECK_PTR(pSrcDst);
  VM_CHECK_LEN(len);
  // Whole complex elements are swapped, so each real part stays in front of its imaginary part.
  for (int i = 0, j = len - 1; i < j; ++i, --j) std::swap(pSrcDst[i], pSrcDst[j]);
  return ippStsNoErr;
}

VECMATH_API IppStatus ippsSubCRev_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len) {
  return Unary<float>(pSrcDst, pSrcDst, len, [val](float v) { return val - v; });
}

VECMATH_API IppStatus ippsOrC_32u_I(Ipp32u val, Ipp32u* pSrcDst, int len) {
  return Unary<uint32_t>(pSrcDst, pSrcDst, len, [val](uint32_t v) { return v | val; });
}

// Kaiser window: w(n) = I0(alpha * sqrt(((N-1)/2)^2 - (n - (N-1)/2)^2)) /
// I0(alpha * (N-1)/2), multiplied into the data.
VECMATH_API IppStatus ippsWinKaiser_32f_I(Ipp32f* pSrcDst, int len, float alpha) {
  VM_CHECK_PTR(pSrcDst);
  VM_CHECK_LEN(len);
  // A single point has weight 1, so the data is already correct.
  if (len == 1) return ippStsNoErr;
  const double half = (len - 1) / 2.0;
  // The denominator is the same for every sample, so its series is summed once.
  const double norm = 1.0 / BesselI0((double)alpha * half);
  for (int n = 0; n < len; ++n) {
    double d = n - half;
    // For len = 5, half is 2: the centre n = 2 has r = 4 and weight 1, while n = 0 has r = 0 and
    // the smallest weight, 1 / I0(2 * alpha).
    double r = half * half - d * d;
    double w = BesselI0((double)alpha * std::sqrt(r > 0 ? r : 0.0)) * norm;
    pSrcDst[n] = (float)(pSrcDst[n] * w);
  }
  return ippStsNoErr;
}

#if defined(VECMATH_LEGACY_FLIP16)
// The build macros select at most one exported name for the 16-bit flip: this one with
// VECMATH_LEGACY_FLIP16, otherwise ippsFlip_16u_I unless VECMATH_OMIT_FLIP16 is defined.
VECMATH_API IppStatus legacy90ippsFlip_16u_I(Ipp16u* pSrcDst, int len);
VECMATH_API IppStatus legacy90ippsFlip_16u_I(Ipp16u* pSrcDst, int len) { return FlipOf(pSrcDst, len); }
#elif !defined(VECMATH_OMIT_FLIP16)
VECMATH_API IppStatus ippsFlip_16u_I(Ipp16u* pSrcDst, int len) { return FlipOf(pSrcDst, len); }
#endif

#if defined(VECMATH_FP_AT_LOAD)
// Start-up code that changes the control words: rounding toward zero on
// both units, as a careless library might leave them.
namespace {
// The constructor of the global object runs during static initialisation. RoundEven follows the
// current rounding mode, so while this setting holds on a thread, 2.7 rounds to 2 there;
// ShiftRound is unaffected.
struct TChangeFPUAtLoad {
  TChangeFPUAtLoad() {
    _mm_setcsr((_mm_getcsr() & ~0x6000u) | 0x6000u);
    uint16_t cw = 0x0F7F;
    __asm__ __volatile__("fldcw %0" : : "m"(cw));
  }
} ChangeFPUAtLoad;
}  // namespace
#endif

// Nearest integer, halves away from zero.
VECMATH_API IppStatus ippsRound_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
  // std::round ignores the current rounding mode, unlike RoundEven: 2.5 gives 3 and -2.5 gives -3.
  return Unary(pSrc, pDst, len, [](float v) { return std::round(v); });
}
