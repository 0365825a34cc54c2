/*
 * Computes the coefficients of second-order filter sections and runs them over blocks of
 * interleaved samples. A caller designs a section once, then passes it with a state it keeps per
 * stream to one of the kernel pointers, block after block, so that each block continues where the
 * last one ended. All kernels come from one template and differ in sample type, channel count,
 * arithmetic precision and whether the b1 term is computed. A static object chooses the precision
 * by processor at start.
 */
#include "audio/dsp/DSP_FiltersEx.h"

#include "audio/dsp/SoundProcs.h"

void DesignBiquad(TBiquadCoefs& Coefs, Double CosW0, Double S, Double Alpha, Double A) {
  const Double c = CosW0;
  // These feedback terms suit most kinds; the shelves replace both and peaking replaces a2.
  Double b0, b1, b2, a0, a1 = -2.0 * c, a2 = 1.0 - Alpha;
  switch (Coefs.Kind) {
    case bqLowPass:
      b0 = (1.0 - c) * 0.5, b1 = 1.0 - c, b2 = b0, a0 = 1.0 + Alpha;
      break;
    case bqBandPass:
      // b1 is 0 for this kind, so the kernels without the b1 term give the same output with less
      // work.
      b0 = Alpha, b1 = 0, b2 = -Alpha, a0 = 1.0 + Alpha;
      break;
    case bqNotch:
      b0 = 1.0, b1 = -2.0 * c, b2 = 1.0, a0 = 1.0 + Alpha;
      break;
    case bqHighPass:
      b0 = (1.0 + c) * 0.5, b1 = -(1.0 + c), b2 = b0, a0 = 1.0 + Alpha;
      break;
    case bqAllPass:
      // The feedforward terms are the feedback terms in reverse order, which leaves the level of
      // every frequency alone and changes only its phase.
      b0 = 1.0 - Alpha, b1 = -2.0 * c, b2 = 1.0 + Alpha, a0 = 1.0 + Alpha;
      break;
    case bqLowShelf: {
      // Alpha * S stands for the cookbook's 2 sqrt(A) alpha. At DC the shelf's gain is A squared,
      // so A = 2 raises the lows by a factor of 4, and A = 1 makes both coefficient rows equal.
      const Double m = Alpha * S;
      b0 = A * ((A + 1) - (A - 1) * c + m);
      b1 = 2 * A * ((A - 1) - (A + 1) * c);
      b2 = A * ((A + 1) - (A - 1) * c - m);
      a0 = (A + 1) + (A - 1) * c + m;
      a1 = -2 * ((A - 1) + (A + 1) * c);
      a2 = (A + 1) + (A - 1) * c - m;
      break;
    }
    case bqPeaking:
      b0 = 1.0 + Alpha * A, b1 = -2.0 * c, b2 = 1.0 - Alpha * A;
      // A must not be 0 here. The gain at the centre frequency is A squared, as for the shelves.
      a0 = 1.0 + Alpha / A, a2 = 1.0 - Alpha / A;
      break;
    case bqHighShelf: {
      const Double m = Alpha * S;
      b0 = A * ((A + 1) + (A - 1) * c + m);
      b1 = -2 * A * ((A - 1) + (A + 1) * c);
      b2 = A * ((A + 1) + (A - 1) * c - m);
      a0 = (A + 1) - (A - 1) * c + m;
      a1 = 2 * ((A - 1) - (A + 1) * c);
      a2 = (A + 1) - (A - 1) * c - m;
      break;
    }
    default:
      // Leaves before the division below, since a0 and the b values have not been set for such a
      // kind.
      return;
  }
  // The kernels have no a0 and take it as 1. A low pass with CosW0 = 0 and Alpha = 0.5 has a0 =
  // 1.5, which gives B0 = 1/3, B1 = 2/3, B2 = 1/3, A1 = 0 and A2 = 1/3, a gain of 1 at DC.
  const Double r = 1.0 / a0;
  Coefs.B0 = b0 * r;
  Coefs.B1 = b1 * r;
  Coefs.B2 = b2 * r;
  Coefs.A1 = a1 * r;
  Coefs.A2 = a2 * r;
}

namespace {

// One block of Channels interleaved channels; T is the value type, F the
// precision of the arithmetic (long double stands for the x87 set).
template <typename T, typename F, int Channels, bool UseB1>
void RunBiquad(const TBiquadCoefs& Coefs, TBiquadState& State, const void* Src, void* Dst, Integer Count) {
  const F b0 = Coefs.B0, b1 = Coefs.B1, b2 = Coefs.B2, a1 = Coefs.A1, a2 = Coefs.A2;
  F x1[Channels], x2[Channels], y1[Channels], y2[Channels];
  for (int ch = 0; ch < Channels; ++ch) {
    x1[ch] = State.V[0 + ch];
    x2[ch] = State.V[2 + ch];
    y1[ch] = State.V[4 + ch];
    y2[ch] = State.V[6 + ch];
  }
  const T* s = (const T*)Src;
  T* d = (T*)Dst;
  for (Integer i = 0; i < Count; ++i) {
    for (int ch = 0; ch < Channels; ++ch) {
      // The input is read before the output is stored, which is what lets Src and Dst be the same
      // buffer.
      const F x = s[i * Channels + ch];
      F y = b0 * x + b2 * x2[ch] - a1 * y1[ch] - a2 * y2[ch];
      if (UseB1) y += b1 * x1[ch];
      x2[ch] = x1[ch];
      x1[ch] = x;
      y2[ch] = y1[ch];
      // Keeps y in the precision of F; only the stored sample is narrowed to T, so rounding to
      // float does not feed back into the filter.
      y1[ch] = y;
      d[i * Channels + ch] = (T)y;
    }
  }
  for (int ch = 0; ch < Channels; ++ch) {
    State.V[0 + ch] = (Double)x1[ch];
    State.V[2 + ch] = (Double)x2[ch];
    State.V[4 + ch] = (Double)y1[ch];
    State.V[6 + ch] = (Double)y2[ch];
  }
  // After the input falls silent the state decays towards 0, and tiny leftovers would make the
  // next blocks slow on denormal numbers.
  FlushTinyDoubles(State.V, 8);
}

TBiquadBuild Installed = TBiquadBuild::X87;

bool CpuHasSSE2() { return DetectKernelFeatures().HasSSE2; }

struct TBiquadInit {
  TBiquadInit() { InstallBiquadKernels(CpuHasSSE2()); }
} BiquadInit;

}  // namespace

// These start values are constants, so they are in place before BiquadInit runs its constructor.
// An initialiser computed at run time would come later, in order of definition, and overwrite the
// installed choice.
TBiquadProc BiquadMono32 = RunBiquad<float, long double, 1, true>;
TBiquadProc BiquadStereo32 = RunBiquad<float, long double, 2, true>;
TBiquadProc BiquadStereo64 = RunBiquad<double, long double, 2, true>;
TBiquadProc BiquadStereo32NoB1 = RunBiquad<float, long double, 2, false>;
TBiquadProc BiquadStereo64NoB1 = RunBiquad<double, long double, 2, false>;

// Plain assignments without a lock, so call it while no other thread is filtering. Both sets share
// the state layout, and a stream can go on after a switch.
void InstallBiquadKernels(bool HasSSE2) {
  if (HasSSE2) {
    BiquadMono32 = RunBiquad<float, double, 1, true>;
    BiquadStereo32 = RunBiquad<float, double, 2, true>;
    BiquadStereo64 = RunBiquad<double, double, 2, true>;
    BiquadStereo32NoB1 = RunBiquad<float, double, 2, false>;
    BiquadStereo64NoB1 = RunBiquad<double, double, 2, false>;
    Installed = TBiquadBuild::SSE2;
  } else {
    BiquadMono32 = RunBiquad<float, long double, 1, true>;
    BiquadStereo32 = RunBiquad<float, long double, 2, true>;
    BiquadStereo64 = RunBiquad<double, long double, 2, true>;
    BiquadStereo32NoB1 = RunBiquad<float, long double, 2, false>;
    BiquadStereo64NoB1 = RunBiquad<double, long double, 2, false>;
    Installed = TBiquadBuild::X87;
  }
}

TBiquadBuild InstalledBiquadBuild() { return Installed; }
