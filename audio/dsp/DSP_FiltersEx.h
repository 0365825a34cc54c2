// Second-order IIR sections after the Audio EQ Cookbook and their block
// kernels (direct form I), installed once at start by processor features.
#pragma once
#include "vcl/SysTypes.h"

enum : Integer {
  bqLowPass = 1,
  bqBandPass = 2,
  bqNotch = 3,
  bqHighPass = 4,
  bqAllPass = 5,
  bqLowShelf = 6,
  bqPeaking = 7,
  bqHighShelf = 8,
};

// The design part of a caller's filter record: the kind in, the
// coefficients (normalised by a0) out.
struct TBiquadCoefs {
  Integer Kind = 0;
  Double B0 = 0, B1 = 0, B2 = 0, A1 = 0, A2 = 0;
};

// x1 of channels 0 and 1, x2 of 0 and 1, y1 of 0 and 1, y2 of 0 and 1.
struct TBiquadState {
  Double V[8] = {};
};

// S is the second design value (sin w0, or 2 sqrt(A) for the shelves with
// alpha from Q); A is the linear amplitude of the gain (kinds 6..8 only).
// An unknown kind leaves the coefficients as they are.
void DesignBiquad(TBiquadCoefs& Coefs, Double CosW0, Double S, Double Alpha, Double A);

typedef void (*TBiquadProc)(const TBiquadCoefs& Coefs, TBiquadState& State, const void* Src, void* Dst,
                            Integer Count);

// The installed kernels; Src and Dst may be the same buffer.
extern TBiquadProc BiquadMono32;
extern TBiquadProc BiquadStereo32;
extern TBiquadProc BiquadStereo64;
extern TBiquadProc BiquadStereo32NoB1;
extern TBiquadProc BiquadStereo64NoB1;

enum class TBiquadBuild { X87, SSE2 };
// Installs the extended-precision set, or the double-precision set when the
// processor has SSE2 (done at start; callable again, e.g. by tests).
void InstallBiquadKernels(bool HasSSE2);
TBiquadBuild InstalledBiquadBuild();
