/*
 * Renders audio at fractional input positions for a given ratio. Setup runs from SetSource through
 * SetFormat, SetQuality, SetRatio and SetTaps, which together choose a kernel, its width and the
 * bounds within which it can read the data directly. Render splits each position into a fraction
 * in Positions and an address in SourcePointers, then runs the kernel over the batch; frames near
 * an edge or loop point first get their taps copied by GatherTaps. RenderSample wraps Render and
 * supplies mapped data or a copy with non-finite values zeroed. When ResampleSource exists,
 * RenderSample takes its output instead.
 */
#include "audio/dsp/DSP_Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>

#include "audio/WAV_Streaming.h"
#include "audio/dsp/ElastiqueAPI.h"
#include "audio/dsp/SoundProcs.h"
#include "foundation/SysTools.h"

namespace {

constexpr Integer kMaxTaps = 512;
// Kernels up to this many taps a side run in single precision, below the
// noise of what they reach; longer ones in double precision.
constexpr Integer kVectorTaps = 64;
constexpr Integer kBlockFrames = 4096;  // frames rendered per pass over the arrays
// Positions beyond this never index the data (they end a range or clamp).
constexpr Double kPositionLimit = 1e9;

enum TKernelKind { kkLinear, kkPoly6, kkSinc };

// Index kind, channels - 1, format.
const TResampleKernel KernelTable[3][2][2] = {
    {{InterpLinearMono16, InterpLinearMonoF}, {InterpLinearStereo16, InterpLinearStereoF}},
    {{InterpPoly6Mono16, InterpPoly6MonoF}, {InterpPoly6Stereo16, InterpPoly6StereoF}},
    {{InterpSincMono16, InterpSincMonoF}, {InterpSincStereo16, InterpSincStereoF}},
};

template <typename T>
constexpr Single SampleScale() {
  // 16-bit -32768 becomes -1 and 32767 just under 1; floats pass unscaled.
  return sizeof(T) == 2 ? 1.0f / 32768.0f : 1.0f;
}

// Reads the frame at s and the one after it, C values apart. With a = 100, b = 200 and fraction
// 0.25 the value before scaling is 125. At fraction 0 the second frame has no weight but is still
// read, so the bounds must count it.
template <typename T, int C>
void Linear(TResampler* R, Single* Dest, Integer Count) {
  const Double* f = R->Positions;
  Byte* const* src = R->SourcePointers;
  constexpr Single scale = SampleScale<T>();
  for (Integer k = 0; k < Count; ++k) {
    const T* s = reinterpret_cast<const T*>(src[k]);
    const Single x = (Single)f[k];
    for (int c = 0; c < C; ++c) {
      const Single a = (Single)s[c], b = (Single)s[C + c];
      Dest[k * C + c] = (a + x * (b - a)) * scale;
    }
  }
}

// A fifth-degree polynomial over frames -2 to 3, written around the midpoint between frames 0 and
// 1, hence z = fraction - 0.5. Mirrored frames are paired first: differences feed the odd powers
// and sums the even ones. For six equal values v the differences vanish, c2 and c4 cancel, and c0
// = 2v (3 - 25 + 150) / 256 = v, so a constant level passes unchanged.
template <typename T, int C>
void Poly6(TResampler* R, Single* Dest, Integer Count) {
  const Double* f = R->Positions;
  Byte* const* src = R->SourcePointers;
  constexpr Single scale = SampleScale<T>();
  for (Integer k = 0; k < Count; ++k) {
    const T* s = reinterpret_cast<const T*>(src[k]);
    const Single z = (Single)f[k] - 0.5f;
    for (int c = 0; c < C; ++c) {
      const Single m2 = (Single)s[-2 * C + c], m1 = (Single)s[-C + c], p0 = (Single)s[c];
      const Single p1 = (Single)s[C + c], p2 = (Single)s[2 * C + c], p3 = (Single)s[3 * C + c];
      const Single d2 = m2 - p3, d1 = m1 - p2, d0 = p0 - p1;
      const Single e2 = m2 + p3, e1 = m1 + p2, e0 = p0 + p1;
      const Single c5 = -1.0f / 24 * d2 + 5.0f / 24 * d1 - 5.0f / 12 * d0;
      const Single c4 = 1.0f / 48 * e2 - 1.0f / 16 * e1 + 1.0f / 24 * e0;
      const Single c3 = 5.0f / 48 * d2 - 11.0f / 16 * d1 + 37.0f / 24 * d0;
      const Single c2 = -5.0f / 96 * e2 + 13.0f / 32 * e1 - 17.0f / 48 * e0;
      const Single c1 = -3.0f / 128 * d2 + 61.0f / 384 * d1 - 87.0f / 64 * d0;
      const Single c0 = 3.0f / 256 * e2 - 25.0f / 256 * e1 + 75.0f / 128 * e0;
      Dest[k * C + c] = (c0 + z * (c1 + z * (c2 + z * (c3 + z * (c4 + z * c5))))) * scale;
    }
  }
}

// Windowed sinc over s[-(T-1)] .. s[T]: the weight of the tap at distance d
// is sin(SincStep d) / (pi d) times the Blackman window 0.34 + 0.5 cos(pi d/T)
// + 0.16 cos(2 pi d/T).
//
// Long kernels, in double precision: sines and cosines advance by their
// recurrences from two seeds each, outwards from the frame in both
// directions at once; at SincStep = pi the sines only alternate in sign.
template <typename T, int C>
void SincLong(TResampler* R, Single* Dest, Integer Count) {
  const Double* f = R->Positions;
  Byte* const* src = R->SourcePointers;
  constexpr Single scale = SampleScale<T>();
  const Integer taps = R->Taps;
  const Double ss = R->SincStep, ws = R->WindowStep;
  const Double rs = R->SincRecurrence, rw = R->WindowRecurrence;
  // The value -2 is stored as a literal wherever the step is set to pi, so an exact comparison
  // works.
  const bool alternate = rs == -2;
  const Double cosS = std::cos(ss), sinS = std::sin(ss), cosW = std::cos(ws), sinW = std::sin(ws);
  for (Integer k = 0; k < Count; ++k) {
    const T* s = reinterpret_cast<const T*>(src[k]);
    // A fraction of 0 would make the nearest tap 0 / 0. With 1e-25 instead, at a step of pi,
    // sin(pi x) / (pi x) comes out as 1 and the window as 0.34 + 0.5 + 0.16 = 1, so a whole
    // position returns the input frame itself.
    const Double x = std::max(f[k], 1e-25);
    const Double sx = std::sin(x * ss), cx = std::cos(x * ss);
    const Double wx = std::cos(x * ws), vx = std::sin(x * ws);
    // Backwards (taps 0, -1, ..) at x, x + 1, ..; forwards (taps 1, 2, ..)
    // at x - 1, x - 2, ..: a holds the current tap's value, b the one before
    // it on that side (for the first taps: the other side's first).
    Double bsa = sx, bsb = sx * cosS - cx * sinS, bca = wx, bcb = wx * cosW + vx * sinW;
    // Both directions use one recurrence, next = 2 cos(step) * current - previous, because it
    // holds for steps down as well as up. The forward side therefore starts with the backward
    // side's two seeds swapped.
    Double fsa = bsb, fsb = sx, fca = bcb, fcb = wx;
    // Just below a whole frame the nearest forward tap's sine is lost to
    // cancellation: it is taken directly.
    if (x > 0.99) fsa = std::sin((x - 1) * ss);
    Double back[C] = {}, fwd[C] = {};  // the two sides, summed apart
    Double sign = 1;
    for (Integer m = 0; m < taps; ++m) {
      const Double db = x + m, df = x - (m + 1);
      const Double sb = alternate ? sign * sx : bsa;
      // The tap m + 1 frames ahead has sin(pi x - pi (m + 1)), which is sx with the opposite of
      // sign. The first one keeps its seed, because there d may be tiny and an error in the sine
      // would show in the quotient.
      const Double sf = alternate ? (m == 0 ? fsa : -sign * sx) : fsa;
      const Double wb = sb * (0.34 + 0.5 * bca + 0.16 * (2 * bca * bca - 1)) / (M_PI * db);
      const Double wf = sf * (0.34 + 0.5 * fca + 0.16 * (2 * fca * fca - 1)) / (M_PI * df);
      for (int c = 0; c < C; ++c) {
        back[c] += wb * s[-m * C + c];
        fwd[c] += wf * s[(m + 1) * C + c];
      }
      const Double nbs = rs * bsa - bsb, nbc = rw * bca - bcb;
      const Double nfs = rs * fsa - fsb, nfc = rw * fca - fcb;
      bsb = bsa;
      bsa = nbs;
      bcb = bca;
      bca = nbc;
      fsb = fsa;
      fsa = nfs;
      fcb = fca;
      fca = nfc;
      sign = -sign;
    }
    for (int c = 0; c < C; ++c) Dest[k * C + c] = (Single)((back[c] + fwd[c]) * scale);
  }
}

// The stereo frame At of each lane's data as doubles: Left and Right hold
// the four lanes' channels.
template <typename T>
__attribute__((target("avx"))) inline void StereoLanes(const T* const* S, Integer At, __m256d& Left, __m256d& Right) {
  // At counts values, not frames, so callers pass twice the frame offset. Lanes 0 and 2 share one
  // register and 1 and 3 the other; the unpacking, which works within each half, then yields the
  // lanes in the order 0, 1, 2, 3.
  __m128d p[4];
  for (int l = 0; l < 4; ++l) {
    if constexpr (sizeof(T) == 4) {
      p[l] = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(S[l] + At))));
    } else {
      int32_t v;
      std::memcpy(&v, S[l] + At, sizeof v);
      p[l] = _mm_cvtepi32_pd(_mm_cvtepi16_epi32(_mm_cvtsi32_si128(v)));
    }
  }
  const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(p[0]), p[2], 1);
  const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(p[1]), p[3], 1);
  Left = _mm256_unpacklo_pd(a, b);
  Right = _mm256_unpackhi_pd(a, b);
}

// The long kernel four frames at a time, one frame a lane: each lane runs
// the one-frame loop's arithmetic in the same order (no fused steps), so
// the results are those of SincLong.
template <typename T, int C, bool Alternate>
__attribute__((target("avx"))) void SincLong4(TResampler* R, Single* Dest, Integer Count) {
  const Double* f = R->Positions;
  Byte* const* src = R->SourcePointers;
  constexpr Double scale = SampleScale<T>();
  const Integer taps = R->Taps;
  const Double ss = R->SincStep, ws = R->WindowStep;
  const __m256d rs = _mm256_set1_pd(R->SincRecurrence), rw = _mm256_set1_pd(R->WindowRecurrence);
  const Double cosS = std::cos(ss), sinS = std::sin(ss), cosW = std::cos(ws), sinW = std::sin(ws);
  const __m256d k034 = _mm256_set1_pd(0.34), k05 = _mm256_set1_pd(0.5), k016 = _mm256_set1_pd(0.16);
  const __m256d one = _mm256_set1_pd(1), two = _mm256_set1_pd(2), pi = _mm256_set1_pd(M_PI);
  const __m256d negate = _mm256_set1_pd(-0.0);
  Integer k = 0;
  for (; k + 4 <= Count; k += 4) {
    const T* s[4];
    alignas(32) Double xs[4], sxs[4], bsb0[4], bca0[4], bcb0[4], fsa0[4];
    for (int l = 0; l < 4; ++l) {
      s[l] = reinterpret_cast<const T*>(src[k + l]);
      const Double x = std::max(f[k + l], 1e-25);
      const Double sx = std::sin(x * ss), cx = std::cos(x * ss);
      const Double wx = std::cos(x * ws), vx = std::sin(x * ws);
      xs[l] = x;
      sxs[l] = sx;
      bsb0[l] = sx * cosS - cx * sinS;
      bca0[l] = wx;
      bcb0[l] = wx * cosW + vx * sinW;
      fsa0[l] = x > 0.99 ? std::sin((x - 1) * ss) : bsb0[l];
    }
    const __m256d x = _mm256_load_pd(xs), sx = _mm256_load_pd(sxs);
    __m256d bsa = sx, bsb = _mm256_load_pd(bsb0), bca = _mm256_load_pd(bca0), bcb = _mm256_load_pd(bcb0);
    __m256d fsa = _mm256_load_pd(fsa0), fsb = sx, fca = bcb, fcb = bca;
    __m256d back[C], fwd[C];
    for (int c = 0; c < C; ++c) back[c] = fwd[c] = _mm256_setzero_pd();
    __m256d signSx = sx;  // sign x sx, the sign alternating
    __m256d mv = _mm256_setzero_pd();  // m, counted exactly
    for (Integer m = 0; m < taps; ++m) {
      const __m256d m1 = _mm256_add_pd(mv, one);
      const __m256d db = _mm256_add_pd(x, mv);
      const __m256d df = _mm256_sub_pd(x, m1);
      mv = m1;
      __m256d sb, sf;
      if constexpr (Alternate) {
        sb = signSx;
        sf = m == 0 ? fsa : _mm256_xor_pd(signSx, negate);
      } else {
        sb = bsa;
        sf = fsa;
      }
      // 0.34 + 0.5 c + 0.16 (2 c c - 1)
      const __m256d winB = _mm256_add_pd(
          _mm256_add_pd(k034, _mm256_mul_pd(k05, bca)),
          _mm256_mul_pd(k016, _mm256_sub_pd(_mm256_mul_pd(_mm256_mul_pd(two, bca), bca), one)));
      const __m256d winF = _mm256_add_pd(
          _mm256_add_pd(k034, _mm256_mul_pd(k05, fca)),
          _mm256_mul_pd(k016, _mm256_sub_pd(_mm256_mul_pd(_mm256_mul_pd(two, fca), fca), one)));
      const __m256d wb = _mm256_div_pd(_mm256_mul_pd(sb, winB), _mm256_mul_pd(pi, db));
      const __m256d wf = _mm256_div_pd(_mm256_mul_pd(sf, winF), _mm256_mul_pd(pi, df));
      if constexpr (C == 2) {
        __m256d bl, br, al, ar;
        StereoLanes<T>(s, -m * 2, bl, br);
        StereoLanes<T>(s, (m + 1) * 2, al, ar);
        back[0] = _mm256_add_pd(back[0], _mm256_mul_pd(wb, bl));
        back[1] = _mm256_add_pd(back[1], _mm256_mul_pd(wb, br));
        fwd[0] = _mm256_add_pd(fwd[0], _mm256_mul_pd(wf, al));
        fwd[1] = _mm256_add_pd(fwd[1], _mm256_mul_pd(wf, ar));
      } else {
        const Integer b = -m, a = m + 1;
        const __m256d vb = _mm256_set_pd((Double)s[3][b], (Double)s[2][b], (Double)s[1][b], (Double)s[0][b]);
        const __m256d va = _mm256_set_pd((Double)s[3][a], (Double)s[2][a], (Double)s[1][a], (Double)s[0][a]);
        back[0] = _mm256_add_pd(back[0], _mm256_mul_pd(wb, vb));
        fwd[0] = _mm256_add_pd(fwd[0], _mm256_mul_pd(wf, va));
      }
      if constexpr (Alternate) {
        signSx = _mm256_xor_pd(signSx, negate);
      } else {
        const __m256d nbs = _mm256_sub_pd(_mm256_mul_pd(rs, bsa), bsb);
        const __m256d nfs = _mm256_sub_pd(_mm256_mul_pd(rs, fsa), fsb);
        bsb = bsa;
        bsa = nbs;
        fsb = fsa;
        fsa = nfs;
      }
      const __m256d nbc = _mm256_sub_pd(_mm256_mul_pd(rw, bca), bcb);
      const __m256d nfc = _mm256_sub_pd(_mm256_mul_pd(rw, fca), fcb);
      bcb = bca;
      bca = nbc;
      fcb = fca;
      fca = nfc;
    }
    alignas(32) Double sum[C][4];
    for (int c = 0; c < C; ++c)
      _mm256_store_pd(sum[c], _mm256_mul_pd(_mm256_add_pd(back[c], fwd[c]), _mm256_set1_pd(scale)));
    for (int l = 0; l < 4; ++l)
      for (int c = 0; c < C; ++c) Dest[(k + l) * C + c] = (Single)sum[c][l];
  }
  // One to three frames may be left. SincLong reads both arrays from index 0, so the members are
  // moved on by k for the call and put back afterwards, because the caller goes on using them.
  if (k < Count) {
    // The last frames one at a time.
    Double* p = R->Positions;
    Byte** q = R->SourcePointers;
    R->Positions += k;
    R->SourcePointers += k;
    SincLong<T, C>(R, Dest + k * C, Count - k);
    R->Positions = p;
    R->SourcePointers = q;
  }
}

// Sine and cosine of A in [0, pi] by their Taylor series on [0, pi/2]
// (within 5e-14; relative precision kept near 0).
inline void SinCos(Double A, Double& Sin, Double& Cos) {
  // sin(pi - A) equals sin(A) and cos(pi - A) equals -cos(A). For A = 2.5 the series runs at about
  // 0.6416 and gives a cosine of 0.8011, which is then negated. The callers keep A within range,
  // as the fraction is below 1 and neither step exceeds pi.
  const bool flip = A > M_PI / 2;
  const Double a = flip ? M_PI - A : A;
  const Double z = a * a;
  Sin = a * (1 + z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880 + z * (-1.0 / 39916800 +
        z * (1.0 / 6227020800 + z * (-1.0 / 1307674368000 + z * (1.0 / 355687428096000)))))))));
  Cos = 1 + z * (-0.5 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800 +
        z * (1.0 / 479001600 + z * (-1.0 / 87178291200 + z * (1.0 / 20922789888000 +
        z * (-1.0 / 6402373705728000)))))))));
  if (flip) Cos = -Cos;
}

// Dest[c] = Scale x the sum over the N (even) taps of W[i] x Base[i C + c].
template <typename T, int C>
inline void DotTaps(const Single* W, const T* Base, Integer N, Single* Dest, Single Scale) {
  // W must be aligned to 16 bytes for the aligned load, while Base may start anywhere.
  if constexpr (sizeof(T) == 4) {
    // Float data: four frames a step, the channels of stereo split apart.
    __m128 acc0 = _mm_setzero_ps(), acc1 = _mm_setzero_ps();
    Integer i = 0;
    for (; i + 4 <= N; i += 4) {
      const __m128 w = _mm_load_ps(W + i);
      if constexpr (C == 1) {
        acc0 = _mm_add_ps(acc0, _mm_mul_ps(w, _mm_loadu_ps(Base + i)));
      } else {
        const __m128 lo = _mm_loadu_ps(Base + 2 * i), hi = _mm_loadu_ps(Base + 2 * i + 4);
        acc0 = _mm_add_ps(acc0, _mm_mul_ps(w, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))));
        acc1 = _mm_add_ps(acc1, _mm_mul_ps(w, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1))));
      }
    }
    alignas(16) Single a[4], b[4];
    _mm_store_ps(a, acc0);
    _mm_store_ps(b, acc1);
    Single s0 = (a[0] + a[1]) + (a[2] + a[3]), s1 = (b[0] + b[1]) + (b[2] + b[3]);
    for (; i < N; ++i) {
      s0 += W[i] * (Single)Base[i * C];
      if constexpr (C == 2) s1 += W[i] * (Single)Base[i * C + 1];
    }
    Dest[0] = s0 * Scale;
    if constexpr (C == 2) Dest[1] = s1 * Scale;
  } else {
    for (int c = 0; c < C; ++c) {
      Single a = 0, b = 0;
      // Taps are taken in pairs, so an odd N would read one weight and one frame too many.
      for (Integer i = 0; i < N; i += 2) {
        a += W[i] * (Single)Base[i * C + c];
        b += W[i + 1] * (Single)Base[(i + 1) * C + c];
      }
      Dest[c] = (a + b) * Scale;
    }
  }
}

// The short kernels' weights at d = x - j for the table's taps, Width taps
// a step: the sines and cosines at d come from those at x (Sx, Cx, Wx, Vx:
// sin and cos of x SincStep, cos and sin of x WindowStep) and the table's at
// j by the angle sums. Both widths give the same weights.
struct TShortSeeds {
  Single Sx, Cx, Wx, Vx, X;
};

// Table holds five rows of Padded values: cosine and sine of j SincStep, cosine and sine of j
// WindowStep, and j itself. The sine at d is Sx cos - Cx sin and the window's cosine Wx cos + Vx
// sin, so no trigonometric call is made per tap. Padded must be a multiple of 4, and W needs
// 16-byte alignment.
void ShortWeights4(const Single* Table, Integer Padded, const TShortSeeds& S, Single* W) {
  const Single *cs = Table, *sn = Table + Padded, *cw = Table + 2 * Padded, *sw = Table + 3 * Padded;
  const Single* jj = Table + 4 * Padded;
  // The window is multiplied out to 0.18 + 0.5 c + 0.32 c c, which is 1 at c = 1.
  const __m128 k0 = _mm_set1_ps(0.34f - 0.16f), k1 = _mm_set1_ps(0.5f), k2 = _mm_set1_ps(0.32f);
  const __m128 pi = _mm_set1_ps((Single)M_PI), two = _mm_set1_ps(2.0f);
  const __m128 vsx = _mm_set1_ps(S.Sx), vcx = _mm_set1_ps(S.Cx);
  const __m128 vwx = _mm_set1_ps(S.Wx), vvx = _mm_set1_ps(S.Vx), vx4 = _mm_set1_ps(S.X);
  for (Integer i = 0; i < Padded; i += 4) {
    const __m128 d = _mm_sub_ps(vx4, _mm_load_ps(jj + i));
    const __m128 s = _mm_sub_ps(_mm_mul_ps(vsx, _mm_load_ps(cs + i)), _mm_mul_ps(vcx, _mm_load_ps(sn + i)));
    const __m128 c = _mm_add_ps(_mm_mul_ps(vwx, _mm_load_ps(cw + i)), _mm_mul_ps(vvx, _mm_load_ps(sw + i)));
    // 0.34 + 0.5 c + 0.16 (2c^2 - 1)
    const __m128 win = _mm_add_ps(k0, _mm_mul_ps(c, _mm_add_ps(k1, _mm_mul_ps(k2, c))));
    // 1 / (pi d): the reciprocal estimate refined by one Newton step.
    const __m128 pd = _mm_mul_ps(pi, d);
    __m128 r = _mm_rcp_ps(pd);
    // A Newton step squares the relative error: an estimate off by 0.0003 ends up off by about
    // 0.0000001.
    r = _mm_mul_ps(r, _mm_sub_ps(two, _mm_mul_ps(pd, r)));
    _mm_store_ps(W + i, _mm_mul_ps(_mm_mul_ps(s, win), r));
  }
}

// SinCos of A1 and A2 at once: the same series, Horner step by Horner step.
__attribute__((target("avx"))) inline void SinCos2(Double A1, Double A2, Double& Sin1, Double& Cos1, Double& Sin2,
                                                    Double& Cos2) {
  const __m256d half = _mm256_set1_pd(M_PI / 2), pi = _mm256_set1_pd(M_PI);
  const __m256d A = _mm256_set_pd(A2, A2, A1, A1);
  const __m256d flip = _mm256_cmp_pd(A, half, _CMP_GT_OQ);
  const __m256d a = _mm256_blendv_pd(A, _mm256_sub_pd(pi, A), flip);
  const __m256d z = _mm256_mul_pd(a, a);
  // Lanes 0 and 2 the sine's series, 1 and 3 the cosine's (one term longer).
  static const double c[8][2] = {{-1.0 / 1307674368000, 1.0 / 20922789888000}, {1.0 / 6227020800, -1.0 / 87178291200},
                                 {-1.0 / 39916800, 1.0 / 479001600},           {1.0 / 362880, -1.0 / 3628800},
                                 {-1.0 / 5040, 1.0 / 40320},                   {1.0 / 120, -1.0 / 720},
                                 {-1.0 / 6, 1.0 / 24},                         {1, -0.5}};
  __m256d acc = _mm256_set_pd(-1.0 / 6402373705728000, 1.0 / 355687428096000, -1.0 / 6402373705728000,
                              1.0 / 355687428096000);
  for (int i = 0; i < 8; ++i)
    acc = _mm256_add_pd(_mm256_set_pd(c[i][1], c[i][0], c[i][1], c[i][0]), _mm256_mul_pd(z, acc));
  // The sines times a; the cosines' last step, 1 + z (...).
  const __m256d cosLast = _mm256_add_pd(_mm256_set1_pd(1), _mm256_mul_pd(z, acc));
  // After the loop the sine lanes hold their full series and lack only the factor a, while the
  // cosine lanes still need one more Horner step; the blend takes lanes 1 and 3 from that step.
  const __m256d sinLast = _mm256_mul_pd(a, acc);
  __m256d r = _mm256_blend_pd(sinLast, cosLast, 0b1010);
  // A flipped cosine changes sign.
  r = _mm256_xor_pd(r, _mm256_and_pd(_mm256_and_pd(flip, _mm256_set1_pd(-0.0)),
                                     _mm256_castsi256_pd(_mm256_set_epi64x(-1, 0, -1, 0))));
  alignas(32) Double out[4];
  _mm256_store_pd(out, r);
  Sin1 = out[0];
  Cos1 = out[1];
  Sin2 = out[2];
  Cos2 = out[3];
}

// Padded a multiple of 8.
__attribute__((target("avx"))) void ShortWeights8(const Single* Table, Integer Padded, const TShortSeeds& S,
                                                   Single* W) {
  const Single *cs = Table, *sn = Table + Padded, *cw = Table + 2 * Padded, *sw = Table + 3 * Padded;
  const Single* jj = Table + 4 * Padded;
  const __m256 k0 = _mm256_set1_ps(0.34f - 0.16f), k1 = _mm256_set1_ps(0.5f), k2 = _mm256_set1_ps(0.32f);
  const __m256 pi = _mm256_set1_ps((Single)M_PI), two = _mm256_set1_ps(2.0f);
  const __m256 vsx = _mm256_set1_ps(S.Sx), vcx = _mm256_set1_ps(S.Cx);
  const __m256 vwx = _mm256_set1_ps(S.Wx), vvx = _mm256_set1_ps(S.Vx), vx8 = _mm256_set1_ps(S.X);
  for (Integer i = 0; i < Padded; i += 8) {
    const __m256 d = _mm256_sub_ps(vx8, _mm256_loadu_ps(jj + i));
    const __m256 s =
        _mm256_sub_ps(_mm256_mul_ps(vsx, _mm256_loadu_ps(cs + i)), _mm256_mul_ps(vcx, _mm256_loadu_ps(sn + i)));
    const __m256 c =
        _mm256_add_ps(_mm256_mul_ps(vwx, _mm256_loadu_ps(cw + i)), _mm256_mul_ps(vvx, _mm256_loadu_ps(sw + i)));
    const __m256 win = _mm256_add_ps(k0, _mm256_mul_ps(c, _mm256_add_ps(k1, _mm256_mul_ps(k2, c))));
    const __m256 pd = _mm256_mul_ps(pi, d);
    __m256 r = _mm256_rcp_ps(pd);
    r = _mm256_mul_ps(r, _mm256_sub_ps(two, _mm256_mul_ps(pd, r)));
    _mm256_store_ps(W + i, _mm256_mul_ps(_mm256_mul_ps(s, win), r));
  }
}

// The seeds of N frames (sin and cos of x SincStep, cos and sin of x
// WindowStep), a pass of independent frames.
struct TSeeds {
  Double Sx, Cx, Wx, Vx;
};
__attribute__((target("avx"))) void ShortSeeds(const Double* X, Integer N, Double Ss, Double Ws, TSeeds* S) {
  for (Integer k = 0; k < N; ++k) SinCos2(X[k] * Ss, X[k] * Ws, S[k].Sx, S[k].Cx, S[k].Vx, S[k].Wx);
}

// Short kernels in single precision (weights as above). The two taps next
// to the frame, where d may be tiny, are weighted apart in double precision.
template <typename T, int C>
void SincShort(TResampler* R, Single* Dest, Integer Count) {
  const Double* f = R->Positions;
  Byte* const* src = R->SourcePointers;
  constexpr Single scale = SampleScale<T>();
  // Rounded up to whole vectors: 5 taps a side make 10 weights and 12 slots. The extra slots get
  // weight 0, and DotTaps reads just the first n.
  const Integer taps = R->Taps, n = 2 * taps, padded = (n + 3) & ~3;
  const Double ss = R->SincStep, ws = R->WindowStep;
  const Single* table = R->SincTable(padded);
  const Double cosS = std::cos(ss), sinS = std::sin(ss), cosW = std::cos(ws), sinW = std::sin(ws);
  const bool wide = CPUFeatures.HasAVX && padded % 8 == 0;
  alignas(32) Single w[2 * kVectorTaps];
  // Where the processor has AVX: the seeds a pass ahead, a chunk at a time.
  constexpr Integer chunk = 32;
  Double xs[chunk];
  TSeeds seeds[chunk];
  for (Integer k = 0; k < Count; ++k) {
    // Weight i belongs to frame offset i - (taps - 1), so base is the earliest tap and w[taps - 1]
    // weights the frame itself.
    const T* base = reinterpret_cast<const T*>(src[k]) - (taps - 1) * C;
    const Double x = std::max(f[k], 1e-25);
    Double sx, cx, wx, vx;
    if (wide) {
      const Integer j = k % chunk;
      if (j == 0) {
        const Integer n = std::min(chunk, Count - k);
        for (Integer i = 0; i < n; ++i) xs[i] = std::max(f[k + i], 1e-25);
        ShortSeeds(xs, n, ss, ws, seeds);
      }
      sx = seeds[j].Sx;
      cx = seeds[j].Cx;
      wx = seeds[j].Wx;
      vx = seeds[j].Vx;
      ShortWeights8(table, padded, TShortSeeds{(Single)sx, (Single)cx, (Single)wx, (Single)vx, (Single)x}, w);
    } else {
      SinCos(x * ss, sx, cx);
      SinCos(x * ws, vx, wx);
      ShortWeights4(table, padded, TShortSeeds{(Single)sx, (Single)cx, (Single)wx, (Single)vx, (Single)x}, w);
    }
    {
      // Tap 0 at d = x; tap 1 at d = x - 1, whose sine is taken directly
      // just below a whole frame.
      const Double s1 = x > 0.99 ? std::sin((x - 1) * ss) : sx * cosS - cx * sinS;
      const Double c1 = wx * cosW + vx * sinW;
      // One division serves both taps: inv * (x - 1) is 1 / (pi x) and inv * x is 1 / (pi (x -
      // 1)). These two weights overwrite what the vector pass left, which may be non-finite when x
      // rounds to 1 in single precision.
      const Double inv = 1 / (M_PI * x * (x - 1));
      w[taps - 1] = (Single)(sx * (0.34 + 0.5 * wx + 0.16 * (2 * wx * wx - 1)) * (x - 1) * inv);
      w[taps] = (Single)(s1 * (0.34 + 0.5 * c1 + 0.16 * (2 * c1 * c1 - 1)) * x * inv);
    }
    DotTaps<T, C>(w, base, n, Dest + k * C, scale);
  }
}

// Chooses by width first, then by processor and batch size. SincLong4 works in groups of four, so
// with fewer than four frames it would only pass everything on to SincLong.
template <typename T, int C>
void Sinc(TResampler* R, Single* Dest, Integer Count) {
  if (R->Taps <= kVectorTaps) SincShort<T, C>(R, Dest, Count);
  else if (!CPUFeatures.HasAVX || Count < 4) SincLong<T, C>(R, Dest, Count);
  else if (R->SincRecurrence == -2) SincLong4<T, C, true>(R, Dest, Count);
  else SincLong4<T, C, false>(R, Dest, Count);
}

// Rounds down for negative positions too: -0.25 gives -1, leaving a fraction of 0.75, whereas a
// plain cast would give 0 and a negative fraction.
Integer FloorIndex(Double P) { return (Integer)std::floor(P); }

}  // namespace

void InterpLinearMono16(TResampler* R, Single* D, Integer N) { Linear<int16_t, 1>(R, D, N); }
void InterpLinearMonoF(TResampler* R, Single* D, Integer N) { Linear<Single, 1>(R, D, N); }
void InterpLinearStereo16(TResampler* R, Single* D, Integer N) { Linear<int16_t, 2>(R, D, N); }
void InterpLinearStereoF(TResampler* R, Single* D, Integer N) { Linear<Single, 2>(R, D, N); }
void InterpPoly6Mono16(TResampler* R, Single* D, Integer N) { Poly6<int16_t, 1>(R, D, N); }
void InterpPoly6MonoF(TResampler* R, Single* D, Integer N) { Poly6<Single, 1>(R, D, N); }
void InterpPoly6Stereo16(TResampler* R, Single* D, Integer N) { Poly6<int16_t, 2>(R, D, N); }
void InterpPoly6StereoF(TResampler* R, Single* D, Integer N) { Poly6<Single, 2>(R, D, N); }
void InterpSincMono16(TResampler* R, Single* D, Integer N) { Sinc<int16_t, 1>(R, D, N); }
void InterpSincMonoF(TResampler* R, Single* D, Integer N) { Sinc<Single, 1>(R, D, N); }
void InterpSincStereo16(TResampler* R, Single* D, Integer N) { Sinc<int16_t, 2>(R, D, N); }
void InterpSincStereoF(TResampler* R, Single* D, Integer N) { Sinc<Single, 2>(R, D, N); }

TResampler::TResampler() { ClearMappedWindow(MappedWindow); }

// Builds the short kernels' table on first use and again when the taps or the sinc step change.
// WindowStep and Padded follow from the taps, so they need no check of their own. The returned
// pointer holds until the next rebuild.
const Single* TResampler::SincTable(Integer Padded) {
  if (SincTableTaps != Taps || SincTableStep != SincStep || SincTableData.empty()) {
    SincTableTaps = Taps;
    SincTableStep = SincStep;
    SincTableData.assign((size_t)Padded * 5 + 4, 0.0f);
    // Aligned to 16 bytes inside the block.
    const size_t skew = (16 - reinterpret_cast<uintptr_t>(SincTableData.data()) % 16) % 16 / sizeof(Single);
    Single* t = SincTableData.data() + skew;
    for (Integer i = 0; i < Padded; ++i) {
      const Integer j = i - (Taps - 1);
      // Padded slots carry zero cosines and sines, so their sine at d is 0, and the far j keeps
      // the reciprocal finite.
      const bool tap = i < 2 * Taps;
      t[i] = tap ? (Single)std::cos(SincStep * j) : 0.0f;
      t[Padded + i] = tap ? (Single)std::sin(SincStep * j) : 0.0f;
      t[2 * Padded + i] = tap ? (Single)std::cos(WindowStep * j) : 0.0f;
      t[3 * Padded + i] = tap ? (Single)std::sin(WindowStep * j) : 0.0f;
      t[4 * Padded + i] = tap ? (Single)j : -1e6f;  // padding: far away, weight 0
    }
    SincTableOffset = skew;
  }
  return SincTableData.data() + SincTableOffset;
}

TResampler::~TResampler() {
  WorkBuffer.Release();
  delete[] Gather;
  ReleaseMappedWindow(MappedWindow);
  ReleaseSource();
}

// Below 3 taps means linear, exactly 3 the polynomial, and 4 or more the sinc, limited to 512.
// BaseTaps remembers the request, because SetRatio may widen Taps and must be able to return.
// Kernel is null for a format KernelTable has no column for, and Render then produces nothing.
void TResampler::SetQuality(Integer ATaps) {
  TKernelKind kind = kkSinc;
  if (ATaps < 3) {
    kind = kkLinear;
    ATaps = 1;
  } else if (ATaps == 3) {
    kind = kkPoly6;
  } else {
    ATaps = std::min(ATaps, kMaxTaps);
  }
  BaseTaps = ATaps;
  Kernel = Channels >= 1 && Channels <= 2 && Format <= sfFloat32 ? KernelTable[kind][Channels - 1][Format] : nullptr;
  if (kind == kkSinc) {
    SincStep = M_PI;
    SincRecurrence = -2;
  }
  Taps = 0;  // forces the set-up of the tap count
  SetTaps(ATaps);
  SetRatio(Ratio);
}

void TResampler::SetTaps(Integer ATaps) {
  if (ATaps != Taps && ATaps >= 4) {
    // The window's angle reaches pi at distance ATaps, where 0.34 - 0.5 + 0.16 is 0, so the kernel
    // fades out towards its last tap.
    WindowStep = M_PI / ATaps;
    WindowRecurrence = 2 * std::cos(WindowStep);
  }
  Taps = ATaps;
  UpdateBounds();
  // Gather holds one frame's taps, rounded up to 32 bytes, and only grows: 16 taps a side in
  // 8-byte frames need 32 * 8 = 256 bytes.
  const Integer need = (((2 * Taps) << FrameShift) + 31) & ~31;
  if (GatherCapacity < need) {
    delete[] Gather;
    Gather = new Byte[(size_t)need]();
    GatherCapacity = need;
  }
  // Slot 0 is the frame itself, with Taps - 1 slots before it and Taps after it, the same layout
  // the kernels expect in the data.
  GatherCentre = Gather + ((intptr_t)(Taps - 1) << FrameShift);
}

void TResampler::UpdateBounds() {
  // A kernel at frame i reads i - (Taps - 1) to i + Taps. With First 0, LoopEnd 1000 and 16 taps,
  // frames 15 to 983 need no gathering. Once a loop has wrapped, the frames stored before
  // LoopStart no longer precede it in time, so the lower bound rises.
  LowSafe = (LoopPasses < 1 ? First : LoopStart) + Taps - 1;
  HighSafe = LoopEnd - Taps;
  FastLow = LowSafe + 3;
  FastHigh = HighSafe - 3;
}

// Limits come in as inclusive frame numbers, negative meaning the default, and are stored half
// open: length 1000 with AFirst 100 and ALast 499 gives First 100 and RangeEnd 500. The position
// returns to First and the ratio to 1, so callers set both after this call.
void TResampler::SetSource(TWAVSample* ASample, bool ALoop, Integer AFirst, Integer ALast, Integer ALoopStart,
                           Integer ALoopEnd) {
  Sample = ASample;
  ReleaseMappedWindow(MappedWindow);
  const Integer last = ASample ? ASample->Length - 1 : -1;
  Loop = ALoop;
  LoopPasses = 0;
  if (last < 0) {
    First = RangeEnd = LoopStart = LoopEnd = 0;
    Loop = false;
  } else {
    First = std::clamp(AFirst < 0 ? 0 : AFirst, 0, last);
    const Integer l = ALast < 0 ? last : std::clamp(ALast, First, last);
    RangeEnd = l + 1;
    LoopStart = First;
    LoopEnd = RangeEnd;
    if (Loop) {
      const bool hasLoop = ASample->Loop.Start >= 0 && ASample->Loop.End >= ASample->Loop.Start;
      Integer ls = ALoopStart, le = ALoopEnd;
      if (ls < 0) ls = hasLoop ? ASample->Loop.Start : First;
      if (le < 0) le = hasLoop ? ASample->Loop.End : l;
      LoopStart = std::clamp(ls, First, l);
      LoopEnd = std::clamp(le, First, l) + 1;
      // A loop shorter than one frame (its start after its end) would wrap
      // forever: the range plays without a loop.
      if (LoopEnd - LoopStart < 1) {
        Loop = false;
        LoopStart = First;
        LoopEnd = RangeEnd;
      }
    }
  }
  // A sample that is not resident has no Data here; RenderSample maps the frames it needs, while a
  // direct Render returns 0.
  Data = ASample && ASample->IsResident() ? ASample->Data : nullptr;
  SetFormat(ASample ? ASample->Channels : 1, ASample ? ASample->SampleFormat : (Integer)sfInt16);
  SetRatio(1.0);
}

void TResampler::SetFormat(Integer AChannels, Integer AFormat) {
  Position = First;
  Channels = (Byte)std::clamp(AChannels, 1, 2);
  Format = (Byte)std::clamp(AFormat, 0, 2);
  // Channels, Format and FrameShift come before SetQuality, which picks the kernel and sizes
  // Gather by them. An earlier quality is kept, and a Taps of 0 takes the default.
  FrameShift = SampleFormatShift[Format] + Channels - 1;
  SetQuality(Taps ? BaseTaps : DefaultResampleTaps);
  if (ElastiqueMode > 0) CreateSource();
  else ReleaseSource();
}

void TResampler::SetRatio(Double ARatio) {
  Ratio = ARatio;
  // Copying needs a ratio of exactly 1 and no fraction. The fraction is compared in single
  // precision, so Render checks the exact position once more.
  PlainCopy = Ratio == 1.0 && (Single)(Position - std::floor(Position)) == 0.0f;
  if (Taps < 7) return;
  ResetFloatUnits();
  const Double a = std::isfinite(Ratio) ? std::fabs(Ratio) : 1.0;
  if (!AntiAlias || a <= 1) {
    SincStep = M_PI;
    SincRecurrence = -2;
  } else {
    // Reading faster than the input rate folds high frequencies back, so the cutoff drops: ratio 2
    // gives a step of pi / 2, half the band.
    SincStep = M_PI / a;
    SincRecurrence = 2 * std::cos(SincStep);
  }
  // A lower cutoff widens the sinc, so the taps grow with the ratio: 30.2 rounds to 30 and then up
  // to 32. BaseTaps stays the lower limit and 512 the upper, and applying min before the rounding
  // keeps huge ratios in integer range.
  const Integer wide = ((Integer)std::lround(std::min(a, (Double)kMaxTaps)) + 3) & ~3;
  const Integer t = std::min(std::max(BaseTaps, wide), kMaxTaps);
  if (t != Taps) SetTaps(t);
}

void TResampler::Advance(Double Frames) {
  ResetFloatUnits();
  Position += Ratio * Frames;
  if (ResampleSource) {
    ResampleSource->MoveTo(Position);
    ResetFloatUnits();
  }
}

// Lays out one block as n fractions, then n addresses, then scratch space, with n rounded up to a
// multiple of 4. The pointers are set anew on each call, so work on the previous block must be
// finished first.
void TResampler::ReserveBlock(Integer Count) {
  const Integer n = (std::max(Count, 1) + 3) & ~3;
  Byte* m = static_cast<Byte*>(WorkBuffer.Reserve(n * ResampleWorkBytesPerFrame));
  Positions = reinterpret_cast<Double*>(m);
  SourcePointers = reinterpret_cast<Byte**>(m + (size_t)n * sizeof(Double));
  KernelScratch = m + (size_t)n * (sizeof(Double) + sizeof(void*));
}

// Taps of frame Frame into Gather around GatherCentre, wrapped at the loop
// and held at the range's edges.
void TResampler::GatherTaps(Integer Frame) {
  const Integer bytes = 1 << FrameShift;
  const Integer len = LoopEnd - LoopStart;
  auto copy = [&](Integer Index, Integer Slot) {
    Byte* to = GatherCentre + (intptr_t)Slot * bytes;
    if (Index < First || Index >= RangeEnd) {
      if (ZeroOutside) {
        std::memset(to, 0, (size_t)bytes);
        return;
      }
      Index = Index < First ? First : RangeEnd - 1;
    }
    std::memcpy(to, Data + ((intptr_t)Index << FrameShift), (size_t)bytes);
  };
  // Backwards: below the loop start while passes remain, one pass a wrap.
  Int64 shift = 0;
  // During the first pass the taps behind the frame see the audio before LoopStart; after a wrap
  // they see the loop's end. With a loop of 100 to 199, one pass done and frame 101, the tap three
  // back is 98 and reads frame 198. Each wrap uses up a pass, so a short loop returns to the
  // lead-in after as many as were played.
  Integer passes = LoopPasses;
  for (Integer k = 0; k < Taps; ++k) {
    Int64 j = (Int64)Frame - k + shift;
    while (Loop && len > 0 && j < LoopStart && passes > 0) {
      shift += len;
      j += len;
      --passes;
    }
    // The clamp keeps the index in Integer range while leaving it outside, as -1 lies below First
    // and RangeEnd is past the last frame.
    copy((Integer)std::clamp<Int64>(j, -1, (Int64)RangeEnd), -k);
  }
  // Forwards: at or beyond the loop end of a looped range, down by its length.
  for (Integer k = 1; k <= Taps; ++k) {
    Int64 j = (Int64)Frame + k;
    // The remainder handles loops shorter than the kernel: with a loop of 0 to 2, index 7 becomes
    // 0 + (7 - 3) % 3 = 1.
    if (Loop && len > 0 && j >= LoopEnd) j = LoopStart + (j - LoopEnd) % len;
    copy((Integer)std::clamp<Int64>(j, -1, (Int64)RangeEnd), k);
  }
}

bool TResampler::FastBlock(Integer Remaining) const {
  // Positions move in a straight line, so testing the first one and the one after the last covers
  // everything between, for negative ratios as well.
  const Double end = Position + Remaining * Ratio;
  return Position >= FastLow && Position < FastHigh && end >= FastLow && end < FastHigh;
}

void TResampler::RunKernel(Single* Dest, Integer Start, Integer Count) {
  Double* p = Positions;
  Byte** s = SourcePointers;
  Positions += Start;
  SourcePointers += Start;
  Kernel(this, Dest, Count);
  Positions = p;
  SourcePointers = s;
}

Integer TResampler::Render(Single* Dest, Integer Count, bool StereoOut) {
  if (!Dest || Count <= 0) return 0;
  const Integer outFloats = StereoOut || Channels == 2 ? 2 : 1;
  if (RangeEnd <= First || !Data || !Kernel || !std::isfinite(Position) || !std::isfinite(Ratio)) {
    if (RenderPastEnd) std::fill(Dest, Dest + (size_t)Count * outFloats, 0.0f);
    return 0;
  }
  const bool expand = StereoOut && Channels == 1;
  Integer done = 0;
  Integer endAt = -1;
  bool stopped = false;
  while (done < Count && !stopped) {
    const Integer block = std::min(Count - done, kBlockFrames);
    ReserveBlock(block);
    Single* out = Dest + (size_t)done * outFloats;
    Integer written = 0;
    while (written < block && !stopped) {
      const Integer remaining = block - written;
      Single* to = out + (size_t)written * Channels;
      if (FastBlock(remaining)) {
        const Integer i0 = FloorIndex(Position);
        if (PlainCopy && Position == std::floor(Position)) {
          const Byte* from = Data + ((intptr_t)i0 << FrameShift);
          if (Format == sfFloat32) std::memcpy(to, from, (size_t)remaining << FrameShift);
          else Int16ToFloat(reinterpret_cast<const int16_t*>(from), to, remaining * Channels, 1.0f / 32768.0f);
          Position += remaining;
        } else {
          for (Integer k = 0; k < remaining; ++k) {
            // Each position is computed from the block's start instead of by repeated addition, so
            // rounding errors do not pile up.
            const Double p = Position + k * Ratio;
            const Double ip = std::floor(p);
            SourcePointers[k] = Data + ((intptr_t)ip << FrameShift);
            Positions[k] = p - ip;
          }
          Position += remaining * Ratio;
          Kernel(this, to, remaining);
        }
        written = block;
        break;
      }
      // Frame by frame until a frame needs its taps gathered, the rest of
      // the block fits the fast path, or the range ends.
      Integer n = 0;
      while (written + n < block) {
        if (n > 0 && FastBlock(remaining - n)) break;
        if (!(std::fabs(Position) < kPositionLimit)) {
          stopped = true;
          break;
        }
        Integer i = FloorIndex(Position);
        if (i >= LoopEnd) {
          if (Loop) {
            const Double len = LoopEnd - LoopStart;
            // One step folds a position back over several passes: with a loop of 100 to 199 and
            // position 350.5, passes is floor(150.5 / 100) + 1 = 2 and the position becomes 150.5.
            const Double passes = std::floor((Position - LoopEnd) / len) + 1;
            Position -= passes * len;
            const bool firstWrap = LoopPasses < 1;
            LoopPasses = (Integer)std::min<Double>((Double)LoopPasses + passes, 1e9);
            // The first wrap moves LowSafe from First to LoopStart, since taps before the loop
            // must now come from its end.
            if (firstWrap) UpdateBounds();
            i = std::clamp(FloorIndex(Position), LoopStart, LoopEnd - 1);
          } else if (RenderPastEnd) {
            // Output continues past the end, but the first such frame is remembered, and its index
            // is what Render returns.
            if (endAt < 0) endAt = done + written + n;
          } else {
            stopped = true;
            break;
          }
        }
        Positions[n] = Position - i;
        Position += Ratio;
        if (i >= LowSafe && i < HighSafe) {
          SourcePointers[n++] = Data + ((intptr_t)i << FrameShift);
          continue;
        }
        // Gather holds the taps of a single frame, so the kernel has to run before the next one is
        // gathered; this frame closes the batch.
        GatherTaps(i);
        SourcePointers[n++] = GatherCentre;
        break;
      }
      if (n > 0) Kernel(this, to, n);
      written += n;
    }
    // Mono is rendered packed at the start of each block and spread to two channels afterwards, in
    // place.
    if (expand) MonoToStereoInPlace(out, written);
    done += written;
  }
  return endAt >= 0 ? endAt : done;
}

// The caller fills Positions with absolute input positions after ReserveBlock, and they are
// overwritten by their fractions. Positions beyond the loop end are not folded back, non-finite
// ones fall to First, and the rest are held to a margin of about Taps frames around the range.
Integer TResampler::RenderAtPositions(Single* Dest, Integer Count, bool StereoOut) {
  if (!Dest || Count <= 0 || !Positions || !SourcePointers) return 0;
  if (RangeEnd <= First || !Data || !Kernel) return 0;
  Integer start = 0;
  for (Integer k = 0; k < Count; ++k) {
    Double p = Positions[k];
    if (!std::isfinite(p)) p = First;
    p = std::clamp(p, (Double)First - Taps - 1, (Double)RangeEnd + Taps);
    Position = p;
    const Integer i = FloorIndex(p);
    Positions[k] = p - i;
    if (i >= LowSafe && i < HighSafe) {
      SourcePointers[k] = Data + ((intptr_t)i << FrameShift);
      continue;
    }
    // Frames that read the data directly are collected into runs. A gathered frame ends the run
    // and is rendered alone, before Gather is reused.
    if (k > start) RunKernel(Dest + (size_t)start * Channels, start, k - start);
    GatherTaps(i);
    SourcePointers[k] = GatherCentre;
    RunKernel(Dest + (size_t)k * Channels, k, 1);
    start = k + 1;
  }
  if (Count > start) RunKernel(Dest + (size_t)start * Channels, start, Count - start);
  if (StereoOut && Channels == 1) MonoToStereoInPlace(Dest, Count);
  return Count;
}

// Returns a base address at which frame numbers A to B can be used unchanged. When a copy with
// zeros is needed it begins at frame A, so the offset of A is subtracted: 8000 bytes for A = 1000
// in 8-byte frames. Frames outside A to B must not be read through it.
Byte* TResampler::FiniteFrames(Byte* Base, Integer A, Integer B) {
  const Byte* from = Base + ((intptr_t)A << FrameShift);
  const intptr_t values = (intptr_t)(B - A + 1) * Channels;
  if (FiniteFloats(from, values)) return Base;
  FiniteWindow.assign(from, from + values * (intptr_t)sizeof(Single));
  ZeroNonFiniteFloats(FiniteWindow.data(), values);
  return reinterpret_cast<Byte*>(reinterpret_cast<uintptr_t>(FiniteWindow.data()) - ((uintptr_t)A << FrameShift));
}

Integer TResampler::RenderSample(Single* Dest, Integer Count, bool StereoOut) {
  if (!Dest || Count <= 0 || !Sample) return 0;
  if (ResampleSource) return RenderSource(Dest, Count, StereoOut);
  const bool resident = Sample->IsResident();
  if (resident) Data = Sample->Data;
  if ((resident && (Format != sfFloat32 || !Data)) || RangeEnd <= First || !std::isfinite(Position) ||
      !std::isfinite(Ratio))
    return Render(Dest, Count, StereoOut);
  // The frames the block can reach, its taps included: mapped when the
  // sample is not resident; float frames that are not finite read as 0.
  const Double m = Taps + 4;
  // For position 1000, 256 frames, ratio 1.5 and 16 taps the window is 1000 - 20 to 1384 + 20,
  // that is 980 to 1404, cut to the range. A negative ratio swaps the ends, and a loop extends the
  // window down to LoopStart, where a wrap continues.
  Double lo = Position, hi = Position + (Double)Count * Ratio;
  if (lo > hi) std::swap(lo, hi);
  if (Loop) lo = std::min(lo, (Double)LoopStart);
  const Integer a = (Integer)std::clamp(std::round(lo) - m, (Double)First, (Double)RangeEnd - 1);
  const Integer b = (Integer)std::clamp(std::round(hi) + m, (Double)First, (Double)RangeEnd - 1);
  Byte* base = Data;
  if (!resident) {
    if (!MapSampleWindow(MappedWindow, Sample, a, b)) return 0;
    if (Sample->Streaming) Sample->Streaming->SetPosition(a);
    base = MappedWindow.FrameBase;
  }
  // Render works on Data, so the window's base replaces it for this call only; the mapping or the
  // copy may change with the next one.
  Byte* saved = Data;
  Data = Format == sfFloat32 ? FiniteFrames(base, a, b) : base;
  const Integer r = Render(Dest, Count, StereoOut);
  Data = saved;
  return r;
}

Integer TResampler::RenderSource(Single* Dest, Integer Count, bool StereoOut) {
  const Integer outFloats = StereoOut || Channels == 2 ? 2 : 1;
  // Without a loop, output ends ExtraFrames after LoopEnd, or at the sample's length if that comes
  // sooner.
  if (!Loop && Position > std::min<Double>((Double)LoopEnd + ExtraFrames, Sample->Length)) {
    if (RenderPastEnd) std::fill(Dest, Dest + (size_t)Count * outFloats, 0.0f);
    return 0;
  }
  Integer done = 0;
  while (done < Count) {
    const Integer n = std::min(Count - done, kBlockFrames);
    Single* out = Dest + (size_t)done * outFloats;
    if (Channels == 1) {
      Single* ch[1] = {out};
      Position = ResampleSource->Render(ch, n);
    } else {
      // The space for n fractions is borrowed for two planes of floats: n = 10 reserves 12
      // doubles, which hold 24 floats, and the right plane starts at 12.
      ReserveBlock(n);
      Single* left = reinterpret_cast<Single*>(Positions);
      Single* ch[2] = {left, left + ((n + 3) & ~3)};
      Position = ResampleSource->Render(ch, n);
      for (Integer k = 0; k < n; ++k) {
        out[2 * k] = ch[0][k];
        out[2 * k + 1] = ch[1][k];
      }
    }
    ResetFloatUnits();
    if (StereoOut && Channels == 1) MonoToStereoInPlace(out, n);
    done += n;
  }
  return Count;
}

void TResampler::CreateSource() {
  ReleaseSource();
  if (!Sample) return;
  Single outRate = (Single)Sample->SampleRate;
  if (Target) outRate = (Single) reinterpret_cast<const int32_t*>(Target)[1];
  ResampleSource = CreateResampleSource(this, Channels, 1, (Single)Sample->SampleRate, outRate, 0.1f, 11050, 0);
  if (ResampleSource) {
    ResampleSource->MoveTo(Position);
    ResetFloatUnits();
  }
}

void TResampler::ReleaseSource() {
  if (!ResampleSource) return;
  ResampleSource->Release();
  ResampleSource = nullptr;
  ResetFloatUnits();
}

// Fills Count planar frames from APosition. Frames before First, past an unlooped end or after a
// failed mapping come out as zeros, so the buffers are filled to their full count in those cases
// too.
void TResampler::ProvideInput(Int64 APosition, Integer Count, Single* const* ChannelBuffers) {
  if (Count <= 0 || !ChannelBuffers) return;
  const Integer ch = Channels;
  auto zero = [&](Integer From, Integer To) {
    for (Integer c = 0; c < ch; ++c) std::fill(ChannelBuffers[c] + From, ChannelBuffers[c] + To, 0.0f);
  };
  Integer k = 0;
  Int64 pos = APosition;
  if (pos < First) {
    k = (Integer)std::min<Int64>(Count, (Int64)First - pos);
    zero(0, k);
    pos += k;
  }
  const Integer len = LoopEnd - LoopStart;
  if (Loop && len > 0 && pos >= LoopEnd) pos = LoopStart + (pos - LoopStart) % len;
  if (!Sample || Sample->IsEmpty() || Format > sfFloat32) {
    zero(k, Count);
    return;
  }
  const Integer end = Loop ? LoopEnd : RangeEnd;
  while (k < Count) {
    if (pos >= end) {
      if (!Loop || len <= 0) break;
      pos = LoopStart;
    }
    // A piece ends at the request, at the loop or range end, or at the block size, whichever comes
    // first, so the mapped frames stay contiguous.
    const Integer n = (Integer)std::min<Int64>({(Int64)Count - k, (Int64)end - pos, (Int64)kBlockFrames});
    const Byte* from = static_cast<const Byte*>(MapSampleWindow(MappedWindow, Sample, (Integer)pos, (Integer)pos + n - 1));
    if (!from) break;
    for (Integer i = 0; i < n; ++i)
      for (Integer c = 0; c < ch; ++c) {
        const intptr_t at = (intptr_t)i * ch + c;
        Single v;
        if (Format == sfFloat32) {
          std::memcpy(&v, from + at * (intptr_t)sizeof(Single), sizeof v);
          if (!std::isfinite(v)) v = 0;
        } else {
          v = reinterpret_cast<const int16_t*>(from)[at] * (1.0f / 32768.0f);
        }
        ChannelBuffers[c][k + i] = v;
      }
    k += n;
    pos += n;
  }
  zero(k, Count);
}
