// Doubling and halving the rate of interleaved stereo Single streams with a
// polyphase half-band filter: two chains of three first-order all-pass
// sections each, in double precision.
#pragma once
#include "vcl/SysTypes.h"

// The previous output of each of the 12 sections (chain A stages 1..3, then
// chain B stages 1..3, each left then right), then their previous inputs in
// the same order. Zeroed to reset.
struct TOversampleState {
  Double Values[24];
};

// Count input frames give 2 × Count output frames (Count ≥ 1).
void UpsampleStereo2x(TOversampleState& State, const Single* Src, Single* Dst, Integer Count);
// 2 × Count input frames give Count output frames.
void DownsampleStereo2x(TOversampleState& State, const Single* Src, Single* Dst, Integer Count);

typedef void (*TOversampleProc)(TOversampleState& State, const Single* Src, Single* Dst, Integer Count);
extern TOversampleProc Upsample2x;
extern TOversampleProc Downsample2x;

// The all-pass coefficients, chain A then chain B interleaved per stage.
extern const Double OversampleCoefs[6];
