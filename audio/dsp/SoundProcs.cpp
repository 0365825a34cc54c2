/*
 * Supplies the sample-level arithmetic of the audio code: gain and matrix kernels, windows and
 * curves, edge fades, zero-crossing searches, a fixed-point cursor and format conversions. The
 * kernels are called through function pointers, which hold portable loops from the start and are
 * assigned again by InstallKernels. InitSoundProcs runs once, at the latest from a static object
 * here, and fills the logarithm constants, the resampling default and the kernel slots. Zero
 * crossings are found either by walking outward from a position or by binary search in lists built
 * for a whole sample; both use the same sign rule and the same tie-break. The other routines work
 * on the caller's buffers and records.
 */
#include "audio/dsp/SoundProcs.h"

#include "audio/dsp/DSP_IPP.h"
#include "foundation/SysTools.h"

#include <emmintrin.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Copying the bytes reads the bit pattern without breaking the aliasing rules, which a pointer
// cast would do.
inline uint32_t Bits(Single v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  return u;
}
inline Single FromBits(uint32_t u) {
  Single v;
  std::memcpy(&v, &u, 4);
  return v;
}

// ---- portable kernel build ------------------------------------------------

void PMixStereoGain(const Single* S, Single* D, Integer Count, Single GL, Single GR) {
  for (Integer i = 0; i < Count; ++i) {
    D[2 * i] += GL * S[2 * i];
    D[2 * i + 1] += GR * S[2 * i + 1];
  }
}

void PMixStereoRamp(const Single* S, Single* D, Integer Count, Single L, Single R, Single SL, Single SR) {
  for (Integer i = 0; i < Count; ++i) {
    D[2 * i] += L * S[2 * i];
    D[2 * i + 1] += R * S[2 * i + 1];
    L += SL;
    R += SR;
  }
}

void PMixMonoToStereoGain(const Single* S, Single* D, Integer Count, Single GL, Single GR) {
  for (Integer i = 0; i < Count; ++i) {
    const Single x = S[i];
    D[2 * i] += GL * x;
    D[2 * i + 1] += GR * x;
  }
}

void PMixMonoToStereoRamp(const Single* S, Single* D, Integer Count, Single L, Single R, Single SL, Single SR) {
  for (Integer i = 0; i < Count; ++i) {
    const Single x = S[i];
    D[2 * i] += L * x;
    D[2 * i + 1] += R * x;
    L += SL;
    R += SR;
  }
}

void PMixMonoGain(const Single* S, Single* D, Integer Count, Single G) {
  // Buffers apart (or one buffer) take four values at once, with the same
  // rounding; overlapping ones keep the value-by-value order.
  const auto s = reinterpret_cast<std::uintptr_t>(S), d = reinterpret_cast<std::uintptr_t>(D);
  // A negative count is held to 0, since it would otherwise wrap to a huge unsigned size and spoil
  // the overlap test.
  const std::uintptr_t n = std::uintptr_t(std::max<Integer>(Count, 0)) * sizeof(Single);
  Integer i = 0;
  if (s == d || s + n <= d || d + n <= s) {
    const __m128 g = _mm_set1_ps(G);
    for (; i + 4 <= Count; i += 4)
      _mm_storeu_ps(D + i, _mm_add_ps(_mm_loadu_ps(D + i), _mm_mul_ps(g, _mm_loadu_ps(S + i))));
  }
  // Finishes the last 0 to 3 values, or does the whole job when the buffers overlap.
  for (; i < Count; ++i) D[i] += G * S[i];
}

void PScaleMono(const Single* S, Single* D, Integer Count, Single G) {
  for (Integer i = 0; i < Count; ++i) D[i] = G * S[i];
}

void PScaleMonoRamp(const Single* S, Single* D, Integer Count, Single G, Single Step) {
  for (Integer i = 0; i < Count; ++i) {
    D[i] = G * S[i];
    G += Step;
  }
}

void PScaleStereo(const Single* S, Single* D, Integer Count, Single G) {
  // Count is in frames and both channels share one gain, so the pairs can be treated as a flat run
  // of 2 * Count values.
  for (Integer i = 0; i < 2 * Count; ++i) D[i] = G * S[i];
}

void PScaleStereoRamp(const Single* S, Single* D, Integer Count, Single G, Single Step) {
  for (Integer i = 0; i < Count; ++i) {
    D[2 * i] = G * S[2 * i];
    D[2 * i + 1] = G * S[2 * i + 1];
    G += Step;
  }
}

void PStereoToMonoScaled(const Single* S, Single* D, Integer Count, Single G) {
  for (Integer i = 0; i < Count; ++i) D[i] = G * (S[2 * i] + S[2 * i + 1]);
}

void PStereoToMono(const Single* S, Single* D, Integer Count) {
  for (Integer i = 0; i < Count; ++i) D[i] = S[2 * i] + S[2 * i + 1];
}

// The result tells whether the ramped path ran. M is const, so the gains reached at the end are
// not written back; true means that a following block needs matrix values advanced by Count steps.
template <bool Accumulate>
bool StereoMatrix(const Single* S, Single* D, Integer Count, const TStereoGainMatrix& M) {
  if (Count <= 0) return false;
  // Joins the bit patterns of all four steps, so one test finds any that is not +0. A step of -0
  // counts as a ramp, which gives the same samples by the slower path.
  const bool ramped = (Bits(M.LeftToLeftStep) | Bits(M.RightToRightStep) | Bits(M.RightToLeftStep) |
                       Bits(M.LeftToRightStep)) != 0;
  if (ramped) {
    Single ll = M.LeftToLeft, rr = M.RightToRight, rl = M.RightToLeft, lr = M.LeftToRight;
    for (Integer i = 0; i < Count; ++i) {
      // Both inputs are read before either output is written, so S and D may be the same buffer.
      const Single l = S[2 * i], r = S[2 * i + 1];
      const Single ol = ll * l + rl * r, orr = lr * l + rr * r;
      if (Accumulate) {
        D[2 * i] += ol;
        D[2 * i + 1] += orr;
      } else {
        D[2 * i] = ol;
        D[2 * i + 1] = orr;
      }
      ll += M.LeftToLeftStep;
      rr += M.RightToRightStep;
      rl += M.RightToLeftStep;
      lr += M.LeftToRightStep;
    }
    return true;
  }
  const Single ll = M.LeftToLeft, rr = M.RightToRight, rl = M.RightToLeft, lr = M.LeftToRight;
  // Without cross gains each output depends on its own channel alone, and the cheaper loops below
  // are enough.
  if (rl != 0 || lr != 0) {
    for (Integer i = 0; i < Count; ++i) {
      const Single l = S[2 * i], r = S[2 * i + 1];
      const Single ol = ll * l + rl * r, orr = lr * l + rr * r;
      if (Accumulate) {
        D[2 * i] += ol;
        D[2 * i + 1] += orr;
      } else {
        D[2 * i] = ol;
        D[2 * i + 1] = orr;
      }
    }
    return false;
  }
  if (Accumulate) {
    // Adding silence changes nothing, so the mix is skipped when both gains are +0.
    if ((Bits(ll) | Bits(rr)) == 0) return false;
    for (Integer i = 0; i < Count; ++i) {
      D[2 * i] += ll * S[2 * i];
      D[2 * i + 1] += rr * S[2 * i + 1];
    }
  } else {
    // Unity gain has nothing to do only in place; with separate buffers the loop must still run,
    // as it is the copy.
    if (ll == 1.0f && rr == 1.0f && S == D) return false;
    for (Integer i = 0; i < Count; ++i) {
      D[2 * i] = ll * S[2 * i];
      D[2 * i + 1] = rr * S[2 * i + 1];
    }
  }
  return false;
}

bool PApplyStereoMatrix(const Single* S, Single* D, Integer Count, const TStereoGainMatrix& M) {
  return StereoMatrix<false>(S, D, Count, M);
}
bool PMixStereoMatrix(const Single* S, Single* D, Integer Count, const TStereoGainMatrix& M) {
  return StereoMatrix<true>(S, D, Count, M);
}

// Clamps through the bit patterns: with the sign removed, larger floats have larger integer
// patterns. For a limit of 1.0 (3F800000), the value -2.0 has the magnitude 40000000, which is
// above it, and becomes -1.0 with its sign kept. NaN patterns lie above infinity, so a NaN turns
// into plus or minus the limit. A limit with its sign bit set exceeds every magnitude and clamps
// nothing.
void ClampBits(Single* Data, Integer Values, Single Limit) {
  const uint32_t lim = Bits(Limit);
  const uint32_t limMag = lim & 0x7FFFFFFFu;
  for (Integer i = 0; i < Values; ++i) {
    const uint32_t u = Bits(Data[i]);
    if ((u & 0x7FFFFFFFu) > lim) Data[i] = FromBits(limMag | (u & 0x80000000u));
  }
}

void PClampStereoMagnitude(Single* Data, Integer Count, Single Limit) {
  if (Count > 0) ClampBits(Data, 2 * Count, Limit);
}

// Count is in pairs, and a pair is repeated as a unit: a, b becomes a, b, a, b. The output grows
// ahead of the input, so D must not overlap S.
void PDuplicatePairsToStereo(const double* S, double* D, Integer Count) {
  for (Integer i = 0; i < Count; ++i) {
    const double a = S[2 * i], b = S[2 * i + 1];
    D[4 * i] = a;
    D[4 * i + 1] = b;
    D[4 * i + 2] = a;
    D[4 * i + 3] = b;
  }
}

// The first pair of a frame is averaged with the second, element by element: (1, 2), (3, 6) gives
// (2, 4). Writing trails reading, so D may be S.
void PAveragePairsToMono(const double* S, double* D, Integer Count) {
  for (Integer i = 0; i < Count; ++i) {
    const double a = S[4 * i], b = S[4 * i + 1], c = S[4 * i + 2], d = S[4 * i + 3];
    D[2 * i] = (a + c) * 0.5;
    D[2 * i + 1] = (b + d) * 0.5;
  }
}

// ---- slot table -------------------------------------------------------------

TKernelBuild gInstalled[KernelSlotCount] = {};

// The builds of one slot, indexed by TKernelBuild; nullptr where the slot has
// no such build.
template <class F>
struct SlotBuilds {
  F* Slot;
  F Build[4];
};

// A build that the slot lacks falls back to entry 0, which must therefore always be filled; the
// slot then never becomes null.
template <class F>
void Install(const SlotBuilds<F>& s, TKernelBuild chosen) {
  F f = s.Build[static_cast<int>(chosen)];
  if (!f) f = s.Build[0];
  *s.Slot = f;
}

}  // namespace

// Slots start on the portable build, so a call before start-up is still safe.
TMixStereoGainProc MixStereoGain = PMixStereoGain;
TMixStereoRampProc MixStereoRamp = PMixStereoRamp;
TMixStereoGainProc MixMonoToStereoGain = PMixMonoToStereoGain;
TMixStereoRampProc MixMonoToStereoRamp = PMixMonoToStereoRamp;
TMonoGainProc MixMonoGain = PMixMonoGain;
TMonoGainProc ScaleMono = PScaleMono;
TMonoRampProc ScaleMonoRamp = PScaleMonoRamp;
TMonoGainProc ScaleStereo = PScaleStereo;
TMonoRampProc ScaleStereoRamp = PScaleStereoRamp;
TMonoGainProc StereoToMonoScaled = PStereoToMonoScaled;
TStereoToMonoProc StereoToMono = PStereoToMono;
TStereoMatrixProc ApplyStereoMatrix = PApplyStereoMatrix;
TStereoMatrixProc MixStereoMatrix = PMixStereoMatrix;
TClampStereoProc ClampStereoMagnitude = PClampStereoMagnitude;
TDoublePairsProc DuplicatePairsToStereo = PDuplicatePairsToStereo;
TDoublePairsProc AveragePairsToMono = PAveragePairsToMono;

// Later features overwrite earlier choices, so the order of the tests is the order of preference.
// With 3DNow and SSE both present, slots 0, 1, 2, 4, 5, 11 and 12 end on SSE, while 3 and 13 keep
// 3DNow because the SSE list leaves them out.
void ChooseKernelBuilds(const TKernelFeatures& F, TKernelBuild (&B)[KernelSlotCount]) {
  for (auto& b : B) b = TKernelBuild::X87;
  if (F.Has3DNow)
    for (int s : {0, 1, 2, 3, 4, 5, 11, 12, 13}) B[s] = TKernelBuild::Amd3DNow;
  if (F.HasSSE)
    for (int s : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}) B[s] = TKernelBuild::SSE;
  if (F.HasSSE2)
    for (int s : {14, 15}) B[s] = TKernelBuild::SSE2;
}

// The index into b ties each pointer to the slot numbers listed in ChooseKernelBuilds; a new
// kernel needs the same number in both places. The pointers are plain variables written without a
// lock, so this must not run while another thread is calling a kernel.
void InstallKernels(const TKernelFeatures& Features) {
  TKernelBuild b[KernelSlotCount];
  ChooseKernelBuilds(Features, b);
  // One portable loop set serves as every build that a slot has.
  Install<TMixStereoGainProc>({&MixStereoGain, {PMixStereoGain, PMixStereoGain, PMixStereoGain, nullptr}}, b[0]);
  Install<TMixStereoRampProc>({&MixStereoRamp, {PMixStereoRamp, PMixStereoRamp, PMixStereoRamp, nullptr}}, b[1]);
  Install<TMixStereoGainProc>(
      {&MixMonoToStereoGain, {PMixMonoToStereoGain, PMixMonoToStereoGain, PMixMonoToStereoGain, nullptr}}, b[2]);
  Install<TMixStereoRampProc>(
      {&MixMonoToStereoRamp, {PMixMonoToStereoRamp, PMixMonoToStereoRamp, nullptr, nullptr}}, b[3]);
  Install<TMonoGainProc>({&MixMonoGain, {PMixMonoGain, PMixMonoGain, PMixMonoGain, nullptr}}, b[4]);
  Install<TMonoGainProc>({&ScaleMono, {PScaleMono, PScaleMono, PScaleMono, nullptr}}, b[5]);
  Install<TMonoRampProc>({&ScaleMonoRamp, {PScaleMonoRamp, nullptr, PScaleMonoRamp, nullptr}}, b[6]);
  Install<TMonoGainProc>({&ScaleStereo, {PScaleStereo, nullptr, PScaleStereo, nullptr}}, b[7]);
  Install<TMonoRampProc>({&ScaleStereoRamp, {PScaleStereoRamp, nullptr, PScaleStereoRamp, nullptr}}, b[8]);
  Install<TMonoGainProc>({&StereoToMonoScaled, {PStereoToMonoScaled, nullptr, PStereoToMonoScaled, nullptr}},
                         b[9]);
  Install<TStereoToMonoProc>({&StereoToMono, {PStereoToMono, nullptr, PStereoToMono, nullptr}}, b[10]);
  Install<TStereoMatrixProc>(
      {&ApplyStereoMatrix, {PApplyStereoMatrix, PApplyStereoMatrix, PApplyStereoMatrix, nullptr}}, b[11]);
  Install<TStereoMatrixProc>({&MixStereoMatrix, {PMixStereoMatrix, PMixStereoMatrix, PMixStereoMatrix, nullptr}},
                             b[12]);
  Install<TClampStereoProc>(
      {&ClampStereoMagnitude, {PClampStereoMagnitude, PClampStereoMagnitude, nullptr, nullptr}}, b[13]);
  Install<TDoublePairsProc>(
      {&DuplicatePairsToStereo, {PDuplicatePairsToStereo, nullptr, nullptr, PDuplicatePairsToStereo}}, b[14]);
  Install<TDoublePairsProc>({&AveragePairsToMono, {PAveragePairsToMono, nullptr, nullptr, PAveragePairsToMono}},
                            b[15]);
  // Records the build that was chosen, not the function address, as the portable loops stand in
  // for several builds.
  for (int i = 0; i < KernelSlotCount; ++i) gInstalled[i] = b[i];
}

TKernelBuild InstalledKernelBuild(int Slot) {
  return (Slot >= 0 && Slot < KernelSlotCount) ? gInstalled[Slot] : TKernelBuild::X87;
}

TKernelFeatures DetectKernelFeatures() {
  TKernelFeatures f;
  f.Has3DNow = CPUFeatures.Has3DNow;
  f.HasSSE = CPUFeatures.HasSSE;
  f.HasSSE2 = CPUFeatures.HasSSE2;
  return f;
}

Double Ln2, InvLn2, LnCent, LnSemitone, SemitonesPerLn;
Single Ln3, DBToLn, Sqrt2;

// Indexed by quality step minus 1: step 4 gives 12 taps, which the initial values below repeat.
// Steps 9 and 10 both give 256.
const Integer ResampleQualityTaps[10] = {1, 3, 8, 12, 16, 32, 64, 128, 256, 256};
Byte DefaultResampleQuality = 4;
Integer DefaultResampleTaps = 12;

void SetDefaultResampleQuality(Byte Step) {
  // Steps outside 1..10 would index past the table; they are held to its ends.
  if (Step < 1) Step = 1;
  if (Step > 10) Step = 10;
  DefaultResampleQuality = Step;
  DefaultResampleTaps = ResampleQualityTaps[Step - 1];
}

// The constants are worked out in extended precision and rounded once at the end. Another unit's
// static initialiser may call this first; the later call from the startup object then returns at
// once, and since the variables have no initialisers of their own, nothing overwrites the results.
void InitSoundProcs() {
  static bool done = false;
  if (done) return;
  done = true;
  SetDefaultResampleQuality(4);
  const long double ln2 = std::log(2.0L);
  Ln2 = (Double)ln2;
  InvLn2 = (Double)(1.0L / ln2);
  LnCent = (Double)(ln2 / 1200.0L);
  LnSemitone = (Double)(ln2 / 12.0L);
  SemitonesPerLn = (Double)(12.0L / ln2);
  Ln3 = (Single)std::log(3.0L);
  // ln(10) / 20, so that exp(dB * DBToLn) is the amplitude factor: 20 dB gives 10, and 6 dB gives
  // about 1.995.
  DBToLn = (Single)(std::log(10.0L) * 0.05L);
  Sqrt2 = (Single)(1.0L / std::sin(3.14159265358979323846264338327950288L / 4.0L));
  InstallKernels(DetectKernelFeatures());
}

namespace {
struct SoundProcsStartup {
  SoundProcsStartup() { InitSoundProcs(); }
} gSoundProcsStartup;

// ---- vector-math routines, with plain loops where the library is missing ---

// Sum of the values: the vector-math library's (accurate hint) when bound,
// else a double-precision loop.
double SumFloats(const Single* v, Integer n) {
  if (ippsSum_32f) {
    Ipp32f sum = 0;
    // An error status from the library is not passed on; the loop below then does the sum.
    if (ippsSum_32f(v, n, &sum, ippAlgHintAccurate) == ippStsNoErr) return sum;
  }
  double s = 0;
  for (Integer i = 0; i < n; ++i) s += v[i];
  return s;
}

double BesselI0(double x) {
  // Power series; converges for every argument used by the windows.
  double sum = 1, term = 1;
  // Each term is the previous one times (x^2 / 4) / k^2, which avoids separate powers and
  // factorials. For x = 2 the terms are 1, 1, 0.25, 0.0278 and so on, summing to about 2.2796.
  const double q = x * x * 0.25;
  for (int k = 1; k < 500; ++k) {
    term *= q / ((double)k * k);
    sum += term;
    // Further terms would be lost in the rounding of a double; the limit of 500 only bounds the
    // loop.
    if (term < sum * 1e-17) break;
  }
  return sum;
}

// Multiplies the values by a Kaiser window of shape Alpha:
// I0(Alpha * sqrt(c^2 - (i - c)^2)) / I0(Alpha * c), c = (N - 1) / 2.
void MulKaiserWindow(Single* v, Integer n, Single alpha) {
  if (ippsWinKaiser_32f_I && ippsWinKaiser_32f_I(v, n, alpha) == ippStsNoErr) return;
  const double c = (n - 1) * 0.5;
  const double norm = BesselI0(alpha * c);
  for (Integer i = 0; i < n; ++i) {
    const double t = i - c;
    // Rounding could push the difference slightly below 0 at the ends, where the root would become
    // NaN. The ends get I0(0) / norm = 1 / norm and the centre gets 1.
    const double r = std::sqrt(std::fmax(0.0, c * c - t * t));
    v[i] = (Single)(v[i] * (BesselI0(alpha * r) / norm));
  }
}

constexpr long double kPi = 3.14159265358979323846264338327950288L;

// cos of 0 <= x <= 8 pi, reduced by quarter turns first: the library's own
// reduction of an extended argument is many times slower than the cosine.
long double WindowCos(long double x) {
  if (x == 0) return 1;
  // pi/2 in two parts, so that x - j pi/2 keeps the extended precision.
  constexpr long double kHalfPiHi = 1.5707963267341256141662597656250000L;  // 26 bits
  constexpr long double kHalfPiLo = 6.0771005065061926014751442098584493e-11L;
  // The nearest quarter turn (x >= 0); a neighbour would only cost speed.
  const long long q = static_cast<long long>(x * (2 / kPi) + 0.5L);
  const long double j = static_cast<long double>(q);
  // In the documented range j is at most 16, so its product with the 26-bit high part is exact and
  // the first subtraction brings in no product error; the low part then corrects the rest.
  const long double r = (x - j * kHalfPiHi) - j * kHalfPiLo;
  // cos(r + j * pi/2) repeats every four quarter turns. For x = pi, j is 2 and r is nearly 0, so
  // the result is -cos(r) = -1.
  switch (q & 3) {
    case 0: return std::cos(r);
    case 1: return -std::sin(r);
    case 2: return -std::cos(r);
    default: return std::sin(r);
  }
}

}  // namespace

// ---- windows and curves ---------------------------------------------------

Double FillWindow(Single* Values, Integer N, Integer Kind, Double P) {
  if (N <= 0) return 0;
  if (N == 1) {
    // A one-value window is its centre value (d = 0 would divide by zero).
    if (Kind >= 0 && Kind <= 9) Values[0] = 1.0f;
    // For an unknown kind the value is left as the caller had it, and its sum is the value itself.
    return Values[0];
  }
  // Dividing by N - 1 puts the first and last value on the two ends of the period. A Hann window
  // of 5 values is 0, 0.5, 1, 0.5, 0, and the function returns 2.
  const long double d = N - 1;
  const long double h = d / 2;
  // The sums are symmetric about the centre: the second half mirrors the first.
  auto cosSum = [&](std::initializer_list<long double> a) {
    // The bound includes the middle value of an odd N, which is then written twice with the same
    // result.
    for (Integer i = 0; i <= (N - 1) / 2; ++i) {
      const long double x = 2 * kPi * i / d;
      long double w = 0;
      int k = 0;
      for (long double c : a) {
        // The coefficients are passed as positive numbers; odd harmonics are subtracted here.
        w += ((k & 1) ? -c : c) * WindowCos(k * x);
        ++k;
      }
      Values[i] = Values[N - 1 - i] = (Single)w;
    }
  };
  switch (Kind) {
    case wkBlackmanHarris: cosSum({0.35875L, 0.48829L, 0.14128L, 0.01168L}); break;
    case wkBlackmanNuttall: cosSum({0.3635819L, 0.4891775L, 0.1365995L, 0.0106411L}); break;
    case wkHann: cosSum({0.5L, 0.5L}); break;
    case wkHamming: cosSum({0.53836L, 0.46164L}); break;
    case wkTriangle:
      for (Integer i = 0; i < N; ++i) Values[i] = (Single)((h - std::fabs(i - h)) * 2 / d);
      break;
    case wkGaussian:
      for (Integer i = 0; i < N; ++i) {
        if (P == 0) {
          // The limit of a vanishing width: a single peak at the centre.
          Values[i] = (i == h) ? 1.0f : 0.0f;
        } else {
          // P is the standard deviation as a share of the half width: with P = 0.5 the ends lie at
          // u = -2 and 2, giving exp(-2), about 0.135.
          const long double u = (i - h) / (P * h);
          Values[i] = (Single)std::exp(-u * u / 2);
        }
      }
      break;
    case wkKaiser:
      for (Integer i = 0; i < N; ++i) Values[i] = 1.0f;
      // The window routine multiplies its shape by (N - 1) / 2, so 2 * P / N makes the effective
      // parameter P * (N - 1) / N, close to P at any length.
      MulKaiserWindow(Values, N, (Single)(2 * P / N));
      break;
    case wkTaperedCosine: {
      for (Integer i = 0; i < N; ++i) Values[i] = 1.0f;
      // P is the flat share of the window. P = 0.5 and N = 8 give m = 2 and the values 0, 0.5, 1,
      // 1, 1, 1, 0.5, 0. With P = 1, m is 0 and the loop that divides by it does not run.
      const Int64 m = Round((1 - P) * N * 0.5);
      // A taper longer than the window would write outside it.
      const Int64 last = m < N ? m : N;
      for (Int64 j = 0; j < last; ++j) {
        const Single v = (Single)(0.5L - 0.5L * std::cos(j * kPi / m));
        Values[j] = v;
        Values[N - 1 - j] = v;
      }
      break;
    }
    case wkFlatTop:
      cosSum({0.21557895L, 0.41663158L, 0.277263158L, 0.083578947L, 0.006947368L});
      break;
    case wkBlackman: {
      const long double p = P;
      for (Integer i = 0; i < N; ++i) {
        const long double x = 2 * kPi * i / d;
        // P = 0.16 gives the usual coefficients 0.42, 0.5 and 0.08, whose alternating sum is 0 at
        // both ends.
        Values[i] = (Single)((1 - p) / 2 - 0.5L * std::cos(x) + (p / 2) * std::cos(2 * x));
      }
      break;
    }
    default: break;
  }
  return SumFloats(Values, N);
}

// Yields 1 - Start * Ratio^i: a start of 1 and a ratio of 0.5 give 0, 0.5, 0.75, 0.875.
void FillExpRise(Single* Dest, Integer Count, Single Start, Single Ratio) {
  Single g = Start;
  for (Integer i = 0; i < Count; ++i) {
    Dest[i] = 1.0f - g;
    g *= Ratio;
  }
}

void PhaseToTriangle(const Single* Source, Single* Dest, Integer Count, Single Scale, Single Amplitude) {
  for (Integer i = 0; i < Count; ++i) {
    const Single t = Source[i] * Scale;
    // The fraction of the phase maps to a triangle with its peak at whole numbers: 0, 0.25, 0.5
    // and 0.75 give 1, 0.5, 0 and 0.5. Truncation goes towards 0, so the range 0..Amplitude holds
    // only for products that are not negative.
    Dest[i] = std::fabs(2.0f * (t - std::trunc(t)) - 1.0f) * Amplitude;
  }
}

void EaseOutSquared(const Single* Source, Single* Dest, Integer Count) {
  for (Integer i = 0; i < Count; ++i) {
    const Single x = Source[i];
    const Single a = x - 2.0f;
    // Equals (x * (2 - x))^2, so 0, 0.5 and 1 give 0, 0.5625 and 1.
    Dest[i] = a * a * (x * x);
  }
}

// ---- de-click and high-pass ------------------------------------------------

void DeclickEdgeFrames(Single* Data, Integer Frames, Integer Channels, Double Rate, bool AtEnd, Single Factor) {
  if (!Data || Frames <= 0 || Channels <= 0) return;
  // At 48000 Hz and a factor of 1 this is 240 frames at the start of a sound and 1920 at its end.
  const Int64 edge = Round(Rate * (AtEnd ? 0.04 : 0.005) * Factor);
  // At the end the walk runs backward from Data, so Data must then point to the last frame, not
  // the first.
  const Int64 step = AtEnd ? -Channels : Channels;
  for (Integer ch = 0; ch < Channels; ++ch) {
    Single* start = Data + ch;
    Int64 avail = Frames;
    Int64 skipped = 0;
    while (skipped < Frames && start[skipped * step] == 0.0f) ++skipped;
    // Silent frames at the edge are passed over, per channel, so the treatment begins where the
    // sound does. A channel that is silent throughout keeps its start.
    if (skipped < Frames) {
      start += skipped * step;
      avail -= skipped;
    }
    Int64 L = edge < avail ? edge : avail;
    if (L <= 0) continue;
    // Chosen so that exp(k * L) is 22050: the low-pass coefficient c below grows from about 2 /
    // Rate at the inner border to 44100 / Rate at the edge.
    const double k = std::log(22050.0) / (double)L;
    Int64 f = Round(Rate * 0.001);
    if (f > L) f = L;
    if (f < 0) f = 0;
    const Int64 fadeFrom = L - f;
    double s = 0;
    // Runs from the inside towards the edge. The low-pass s hardly follows at first, so x - s
    // joins the untouched sound without a step; near the edge s nearly equals x and only the
    // highest frequencies remain.
    for (Int64 i = 1; i <= L; ++i) {
      Single* p = start + (L - i) * step;
      const double x = *p;
      double c = std::exp(k * (double)i) * 2.0 / Rate;
      if (c > 1) c = 1;
      s += (x - s) * c;
      double m = 1;
      // A half cosine over the last f frames, about 1 ms, takes the remainder down. Dividing by f
      // + 1 keeps the gain just above 0 on the edge frame itself.
      if (i > fadeFrom) m = (std::cos((double)(i - fadeFrom) / (double)(f + 1) * (double)kPi) + 1) * 0.5;
      *p = (Single)(m * (x - s));
    }
  }
}

void ResetSpringFilter(TSpringFilter& Filter) { std::memset(Filter.State, 0, sizeof(Filter.State)); }

// The bound is 2^-24. A value exactly on it becomes 0 here but is kept by FlushTinyDoubles, which
// compares with < instead.
double FlushTiny(double X) { return std::fabs(X) <= 5.9604644775390625e-8 ? 0.0 : X; }

void FlushTinyDoubles(double* Values, Integer Count) {
  for (Integer i = 0; i < Count; ++i)
    if (std::fabs(Values[i]) < 5.9604644775390625e-8) Values[i] = 0;
}

// A damped point P follows the input and the output is its distance from it, so slow movement
// cancels out. With stiffness and damping of 0.5, a step to 1 gives v = 0.5, P = 0.5 and output
// 0.5, then v = 0.5, P = 1 and output 0. State[0] and State[2] carry position and velocity between
// blocks.
void SpringHighPass(TSpringFilter& Filter, const Single* Source, Single* Dest, Integer Count) {
  double P = Filter.State[0], V = Filter.State[2];
  const double k = Filter.Stiffness, damp = Filter.Damping;
  for (Integer i = 0; i < Count; ++i) {
    const double x = Source[i];
    const double v = V + k * (x - P);
    P += v;
    Dest[i] = (Single)(x - P);
    V = damp * v;
  }
  // Without this, a filter fed with silence could decay into denormal numbers, which are slow on
  // many processors.
  Filter.State[0] = FlushTiny(P);
  Filter.State[2] = FlushTiny(V);
  std::feclearexcept(FE_ALL_EXCEPT);
}

// ---- zero crossings ---------------------------------------------------------

namespace {

constexpr Single kQuiet = 6.103515625e-05f;  // 2^-14

// The index counts values, not frames. 16-bit values are scaled to -1..1, so 1 counts as quiet and
// 2, exactly 2^-14, does not.
inline Single ReadValue(const void* Data, Int64 index, bool IsFloat) {
  if (IsFloat) return static_cast<const Single*>(Data)[index];
  return static_cast<const int16_t*>(Data)[index] * (1.0f / 32768.0f);
}

inline int SignOf(Single v) {
  if (std::fabs(v) < kQuiet) return 0;
  return v > 0 ? 1 : -1;
}

// Back is 0 or negative and fwd is 0 or positive. On equal distance the backward one wins: -3 and
// 3 give -3, while -3 and 2 give 2.
inline Integer Closer(Integer back, Integer fwd) { return (fwd < -back) ? fwd : back; }

}  // namespace

// Data points at the position itself; Back is an offset of 0 or less, and the frames on both sides
// must be readable. A walk stops when the sign flips or when the previous value was quiet, and
// reports that previous frame. Values 0.3, 0.1, -0.2 from offset 0 onward give a forward result of
// 1.
Integer FindZeroCrossingMono(const void* Data, Integer Back, Integer Forward, bool IsFloat) {
  double best = 2147483648.0;
  Integer quietest = 0;
  auto visit = [&](Integer off) {
    const Single v = ReadValue(Data, off, IsFloat);
    const double mag = std::fabs(v);
    if (mag < best) {
      best = mag;
      quietest = off;
    }
    return SignOf(v);
  };
  bool haveBack = false, haveFwd = false;
  Integer back = 0, fwd = 0;
  int prev = visit(0);
  for (Integer off = -1; off >= Back; --off) {
    const int s = visit(off);
    if (prev == 0 || s == -prev) {
      haveBack = true;
      back = off + 1;
      break;
    }
    prev = s;
  }
  // Reading the position again restores the starting sign; the strict comparison in visit leaves
  // the quietest value as it was.
  prev = visit(0);
  for (Integer off = 1; off <= Forward; ++off) {
    const int s = visit(off);
    if (prev == 0 || s == -prev) {
      haveFwd = true;
      fwd = off - 1;
      break;
    }
    prev = s;
  }
  if (haveBack && haveFwd) return Closer(back, fwd);
  if (haveBack) return back;
  if (haveFwd) return fwd;
  // Only reached without a crossing in range. Among equal magnitudes the first visited wins: the
  // position, then the backward side.
  return quietest;
}

Integer FindZeroCrossingStereo(const void* Data, Integer Back, Integer Forward, bool IsFloat) {
  // The square root is monotonic: only a square below the best one's can
  // give a smaller magnitude.
  double best = 2147483648.0, bestSquare = best * best;
  Integer quietest = 0;
  auto visit = [&](Integer off, int (&sg)[2]) {
    const Single l = ReadValue(Data, 2 * (Int64)off, IsFloat);
    const Single r = ReadValue(Data, 2 * (Int64)off + 1, IsFloat);
    const double square = ((double)l * l + (double)r * r) * 0.5;
    if (square < bestSquare) {
      const double mag = std::sqrt(square);
      if (mag < best) {
        best = mag;
        bestSquare = square;
        quietest = off;
      }
    }
    sg[0] = SignOf(l);
    sg[1] = SignOf(r);
  };
  bool haveBoth = false, haveOne = false;
  Integer both = 0, one = 0;
  // Keeps the candidate nearer to the position. The backward walk comes first, so it wins a tie,
  // as in the mono search.
  auto offer = [](bool& have, Integer& cand, Integer pos) {
    if (!have) {
      have = true;
      cand = pos;
    } else {
      const Integer a = cand < 0 ? -cand : cand, b = pos < 0 ? -pos : pos;
      if (b < a) cand = pos;
    }
  };
  for (int dir = -1; dir <= 1; dir += 2) {
    int prev[2], cur[2];
    visit(0, prev);
    const Integer limit = dir < 0 ? -Back : Forward;
    for (Integer n = 1; n <= limit; ++n) {
      const Integer off = dir * n;
      visit(off, cur);
      int crossed = 0;
      for (int c = 0; c < 2; ++c)
        if (prev[c] == 0 || cur[c] == -prev[c]) ++crossed;
      const Integer pos = off - dir;
      // Both channels crossing ends this walk; a crossing in one channel is only noted, since a
      // better one may follow.
      if (crossed == 2) {
        offer(haveBoth, both, pos);
        break;
      }
      if (crossed == 1) offer(haveOne, one, pos);
      prev[0] = cur[0];
      prev[1] = cur[1];
    }
  }
  // Quality comes before distance: a crossing of both channels 40 frames away beats a single one 2
  // frames away.
  if (haveBoth) return both;
  if (haveOne) return one;
  return quietest;
}

// An entry i stands for the pair of frames i and i + 1. Pairs are visited in rising order, so the
// lists come out sorted, which the binary searches in IndexedZeroCrossing depend on. In mono the
// two lists for both channels stay empty.
void IndexZeroCrossings(const void* Data, Integer Frames, Integer Channels, bool IsFloat, TZeroCrossingIndex& Index) {
  Index.Stereo = Channels == 2;
  Index.ForwardAny.clear();
  Index.ForwardBoth.clear();
  Index.BackwardAny.clear();
  Index.BackwardBoth.clear();
  if (Frames < 2 || (Channels != 1 && Channels != 2)) return;
  auto record = [&](Integer i, int Forward, int Backward) {
    if (Forward) {
      Index.ForwardAny.push_back(i);
      if (Forward == 2) Index.ForwardBoth.push_back(i);
    }
    if (Backward) {
      Index.BackwardAny.push_back(i);
      if (Backward == 2) Index.BackwardBoth.push_back(i);
    }
  };
  // Forward: the sign at i is 0, or the one at i + 1 is its negative;
  // backward the same from i + 1.
  auto classify = [&](Integer i, auto&& SignAt) {
    int forward = 0, backward = 0;
    for (int c = 0; c < Channels; ++c) {
      const int a = SignAt((Int64)i * Channels + c), b = SignAt(((Int64)i + 1) * Channels + c);
      forward += a == 0 || b == -a;
      backward += b == 0 || a == -b;
    }
    record(i, forward, backward);
  };
  Integer i = 0;
  if (IsFloat) {
    const Single* v = static_cast<const Single*>(Data);
    auto sign = [v](Int64 k) { return SignOf(v[k]); };
    for (; i + 1 < Frames; ++i) classify(i, sign);
    return;
  }
  // 16-bit values: the sign is 0 below 2 steps (2^-14). A pair crosses
  // nowhere when each channel keeps one sign, both values at least 2 away
  // from 0. Bit masks of the values above 1 and below -1, 64 values a word,
  // against themselves one frame later show such pairs; only the others
  // are looked at.
  const int16_t* v = static_cast<const int16_t*>(Data);
  // Must agree with SignOf on scaled values: above 1 here is the same as reaching 2^-14 there.
  auto sign = [v](Int64 k) { return v[k] > 1 ? 1 : v[k] < -1 ? -1 : 0; };
  const Int64 values = (Int64)Frames * Channels;
  const __m128i one = _mm_set1_epi16(1), minusOne = _mm_set1_epi16(-1);
  auto masks = [&](Int64 At, uint64_t& Up, uint64_t& Down) {
    Up = Down = 0;
    // The vector path needs a full 64 values ahead; the shorter end is read one by one so that
    // nothing past the data is touched.
    if (At + 64 <= values) {
      for (int q = 0; q < 4; ++q) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + At + 16 * q));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + At + 16 * q + 8));
        const uint64_t up = (uint32_t)_mm_movemask_epi8(_mm_packs_epi16(_mm_cmpgt_epi16(x, one), _mm_cmpgt_epi16(y, one)));
        const uint64_t down =
            (uint32_t)_mm_movemask_epi8(_mm_packs_epi16(_mm_cmplt_epi16(x, minusOne), _mm_cmplt_epi16(y, minusOne)));
        Up |= up << (16 * q);
        Down |= down << (16 * q);
      }
      return;
    }
    for (Int64 k = At; k < values && k < At + 64; ++k) {
      Up |= (uint64_t)(v[k] > 1) << (k - At);
      Down |= (uint64_t)(v[k] < -1) << (k - At);
    }
  };
  uint64_t up, down, nextUp, nextDown;
  masks(0, up, down);
  for (Int64 at = 0; at < values; at += 64) {
    masks(at + 64, nextUp, nextDown);
    // Shifting by the channel count lines each value up with the same channel one frame later. The
    // last values of the word need the first bits of the next word, which is why it is fetched in
    // advance.
    const uint64_t steady = (up & ((up >> Channels) | (nextUp << (64 - Channels)))) |
                            (down & ((down >> Channels) | (nextDown << (64 - Channels))));
    // One bit per frame whose pair is not steady, the first bit of its
    // values.
    uint64_t open = ~steady;
    // A stereo frame holds two neighbouring bits; it is open if either is, and the mask keeps one
    // bit per frame. 64 is even, so no frame is split between words.
    if (Channels == 2) open = (open | (open >> 1)) & 0x5555555555555555u;
    // Takes the lowest set bit first and then clears it, so frames are recorded in rising order.
    for (; open; open &= open - 1) {
      const Int64 frame = (at + __builtin_ctzll(open)) / Channels;
      // Bits past the end of the data are 0 in both masks and so look open; the last frame has no
      // successor either. This test drops both.
      if (frame + 1 < Frames) classify((Integer)frame, sign);
    }
    up = nextUp;
    down = nextDown;
  }
}

// Gives the offset that the walking searches would find, but has no quietest value to fall back
// on: it returns false and leaves Offset unchanged when no crossing is in range.
bool IndexedZeroCrossing(const TZeroCrossingIndex& Index, Integer At, Integer Back, Integer Forward, Integer& Offset) {
  // The walks stop at the nearest pair in their direction: backward the
  // last of At + Back .. At - 1 (the candidate is the frame after it),
  // forward the first of At .. At + Forward - 1.
  auto nearest = [&](const std::vector<Integer>& Backward, const std::vector<Integer>& Forwards) {
    bool haveBack = false, haveForward = false;
    Integer back = 0, forward = 0;
    if (Back < 0) {
      // Stepping back from the first entry above At - 1 gives the last pair before the position.
      // For At = 100 and Back = -10, pair 97 is in range and yields 98 - 100 = -2.
      auto it = std::upper_bound(Backward.begin(), Backward.end(), At - 1);
      if (it != Backward.begin() && *--it >= At + Back) {
        haveBack = true;
        back = *it + 1 - At;
      }
    }
    if (Forward > 0) {
      auto it = std::lower_bound(Forwards.begin(), Forwards.end(), At);
      if (it != Forwards.end() && *it <= At + Forward - 1) {
        haveForward = true;
        forward = *it - At;
      }
    }
    if (haveBack && haveForward) Offset = Closer(back, forward);
    else if (haveBack || haveForward) Offset = haveBack ? back : forward;
    return haveBack || haveForward;
  };
  if (!Index.Stereo) return nearest(Index.BackwardAny, Index.ForwardAny);
  // Stereo: a both-channel crossing on either side wins; without one the
  // walks run to their limits and the nearest one-channel crossings count.
  return nearest(Index.BackwardBoth, Index.ForwardBoth) || nearest(Index.BackwardAny, Index.ForwardAny);
}

// ---- fixed-point cursor -----------------------------------------------------

void SetFixedStep(TFixedCursor& C, Double Step) {
  // Splits the step into a signed whole part and an unsigned fraction of 2^32. 1.5 becomes 1 and
  // 80000000 hex; -0.25 becomes -1 and C0000000 hex, that is -1 + 0.75.
  const uint64_t v = (uint64_t)Round(Step * 4294967296.0);
  C.StepInt = (int32_t)(uint32_t)(v >> 32);
  C.StepFrac = (uint32_t)v;
}

void ResetFixedPos(TFixedCursor& C) {
  C.PosInt = 0;
  C.PosFrac = 0;
}

void AdvanceFixedPos(TFixedCursor& C) {
  const uint64_t sum = (uint64_t)C.PosFrac + C.StepFrac;
  C.PosFrac = (uint32_t)sum;
  // Bit 32 of the sum is the carry out of the fraction. The addition is unsigned because it may
  // wrap, which is undefined for signed integers.
  C.PosInt = (int32_t)((uint32_t)C.PosInt + (uint32_t)C.StepInt + (uint32_t)(sum >> 32));
}

void AdvanceFixedPosBy(TFixedCursor& C, uint32_t N) {
  // Even the largest N and fractions fit into 64 bits. Three steps of 1.5 from 0 leave a fraction
  // of 0.5 with a carry of 1, so the position becomes 3 + 1 + 0.5 = 4.5.
  const uint64_t sum = (uint64_t)N * C.StepFrac + C.PosFrac;
  C.PosFrac = (uint32_t)sum;
  C.PosInt = (int32_t)((uint32_t)C.PosInt + N * (uint32_t)C.StepInt + (uint32_t)(sum >> 32));
}

// ---- planar buffers ---------------------------------------------------------

void AllocPlanar(TPlanarStereo& B, Integer Frames) {
  // Overwrites the pointers without freeing them, so an earlier block must be released first. They
  // stay null for an empty request and when the allocation throws.
  B.Left = B.Right = nullptr;
  if (Frames <= 0) return;
  Single* block = static_cast<Single*>(std::calloc((size_t)Frames * 2, sizeof(Single)));
  if (!block) throw std::bad_alloc();
  // Both channels share one zeroed block that Left owns. Exchanging the two pointers would make
  // FreePlanar release an address inside the block.
  B.Left = block;
  B.Right = block + Frames;
}

void FreePlanar(TPlanarStereo& B) {
  std::free(B.Left);
  B.Left = B.Right = nullptr;
}

void StereoToPlanar(const Single* S, TPlanarStereo& B, Integer Frames) {
  for (Integer i = 0; i < Frames; ++i) {
    B.Left[i] = S[2 * i];
    B.Right[i] = S[2 * i + 1];
  }
}

void PlanarToStereo(Single* D, const TPlanarStereo& B, Integer Frames) {
  for (Integer i = 0; i < Frames; ++i) {
    D[2 * i] = B.Left[i];
    D[2 * i + 1] = B.Right[i];
  }
}

void Int16StereoToPlanar(const int16_t* S, TPlanarStereo& B, Integer Frames, Single Scale) {
  for (Integer i = 0; i < Frames; ++i) {
    B.Left[i] = Scale * S[2 * i];
    B.Right[i] = Scale * S[2 * i + 1];
  }
}

// ---- conversions, peaks, gains ---------------------------------------------

void FloatToInt16(const Single* Source, int16_t* Dest, Integer Count, Single Scale) {
  // Rounded to nearest (the SSE conversion under the default rounding mode);
  // products outside the 16-bit range, and NaN, are held to its ends.
  const __m128 sc = _mm_set1_ps(Scale), lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
  Integer i = 0;
  for (; i + 8 <= Count; i += 8) {
    __m128 a = _mm_mul_ps(_mm_loadu_ps(Source + i), sc);
    __m128 b = _mm_mul_ps(_mm_loadu_ps(Source + i + 4), sc);
    // The clamp comes before the conversion because an integer overflow there would turn a large
    // positive value into -32768. The value must be the first operand of max: a NaN then yields
    // the second, and ends as -32768.
    a = _mm_min_ps(_mm_max_ps(a, lo), hi);
    b = _mm_min_ps(_mm_max_ps(b, lo), hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest + i), _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
  }
  for (; i < Count; ++i) {
    __m128 v = _mm_mul_ss(_mm_load_ss(Source + i), sc);
    v = _mm_min_ss(_mm_max_ss(v, lo), hi);
    Dest[i] = (int16_t)_mm_cvtss_si32(v);
  }
}

void Int16ToFloat(const int16_t* Source, Single* Dest, Integer Count, Single Scale) {
  const __m128 sc = _mm_set1_ps(Scale);
  Integer i = 0;
  for (; i + 8 <= Count; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Source + i));
    // Doubling each 16-bit value into a 32-bit lane and shifting right by 16 extends the sign:
    // FFFE becomes FFFEFFFE and then -2.
    const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
    const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
    _mm_storeu_ps(Dest + i, _mm_mul_ps(_mm_cvtepi32_ps(lo), sc));
    _mm_storeu_ps(Dest + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(hi), sc));
  }
  for (; i < Count; ++i) Dest[i] = Source[i] * Scale;
}

void MonoToStereoInPlace(Single* Data, Integer Count) {
  // Goes from the end because the output is twice as long: forwards, the second value would be
  // overwritten before it is read. Data must have room for 2 * Count values.
  for (Integer i = Count - 1; i >= 0; --i) {
    const Single v = Data[i];
    Data[2 * i] = v;
    Data[2 * i + 1] = v;
  }
}

void ScaleStereoByCurve(const Single* Source, Single* Dest, const Single* Gains, Integer Count) {
  for (Integer i = 0; i < Count; ++i) {
    const Single g = Gains[i];
    Dest[2 * i] = Source[2 * i] * g;
    Dest[2 * i + 1] = Source[2 * i + 1] * g;
  }
}

void PeakOfFloats(const Single* Data, Integer Count, Single& Peak) {
  // Four lanes skip NaN as the single loop does (max takes its second
  // operand when the first is NaN).
  const __m128 mask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  __m128 q = _mm_setzero_ps();
  Integer i = 0;
  // The running maximum is the second operand, so a NaN in the data leaves it as it was.
  for (; i + 4 <= Count; i += 4) q = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(Data + i), mask), q);
  alignas(16) Single lanes[4];
  _mm_store_ps(lanes, q);
  Single p = 0;
  for (const Single l : lanes) p = l > p ? l : p;
  for (; i < Count; ++i) {
    const Single a = std::fabs(Data[i]);
    p = a > p ? a : p;
  }
  Peak = p;
}

void StereoPeakToMono(const Single* Source, Single* Dest, Integer Count) {
  for (Integer i = 0; i < Count; ++i) {
    const Single l = std::fabs(Source[2 * i]), r = std::fabs(Source[2 * i + 1]);
    Dest[i] = l > r ? l : r;
  }
}

void MinInPlace(const Single* Source, Single* Dest, Integer Count) {
  for (Integer i = 0; i < Count; ++i) Dest[i] = Source[i] < Dest[i] ? Source[i] : Dest[i];
}

// The sign of the limit is ignored, a NaN fails against any finite limit, and an empty range
// passes.
bool AllWithinMagnitude(const Single* Values, Integer Count, Single Limit) {
  const uint32_t lim = Bits(Limit) & 0x7FFFFFFFu;
  for (Integer i = 0; i < Count; ++i)
    if ((Bits(Values[i]) & 0x7FFFFFFFu) > lim) return false;
  return true;
}

// Compares the bit patterns as integers, which orders floats correctly unless both are negative:
// -1 and -2 would give -2.
Single MaxOfPositive(Single A, Single B) { return (int32_t)Bits(A) > (int32_t)Bits(B) ? A : B; }

void ClampMagnitude(Single* Data, Integer Count, Single Limit) {
  if (Count > 0) ClampBits(Data, Count, Limit);
}

void BalancePan(Single& Left, Single& Right, Single Pan, Single Gain) {
  // Tests the sign bit. The side panned towards keeps the full gain and the other is reduced: Pan
  // = -0.25 with a gain of 1 gives 1 on the left and 0.75 on the right. Outside -1..1 the reduced
  // side would turn negative.
  if (Bits(Pan) & 0x80000000u) {
    Left = Gain;
    Right = (1.0f + Pan) * Gain;
  } else {
    Right = Gain;
    Left = (1.0f - Pan) * Gain;
  }
}

void ConstantPowerPan(Single& Left, Single& Right, Single Pan, Single Gain) {
  // Maps -1..1 to an angle of 0 to a quarter turn, so the squares of both gains add up to Gain
  // squared. The centre gives about 0.707 * Gain on each side, compared with the full gain in
  // BalancePan.
  const double a = (Pan + 1.0) * (double)kPi / 4.0;
  Left = (Single)(Gain * std::cos(a));
  Right = (Single)(Gain * std::sin(a));
}
