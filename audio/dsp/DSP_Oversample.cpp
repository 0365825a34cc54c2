#include "audio/dsp/DSP_Oversample.h"

#include <memory>

const Double OversampleCoefs[6] = {0.1473771136010466, 0.039151597734460045, 0.48246854276970014,
                                   0.3026468483284934, 0.8830050257693731,   0.6746159185469639};

namespace {

// The constant table: the coefficients for upsampling, again for
// downsampling, then 0.5; doubled at start-up so that one entry holds the
// value for both channels.
struct TCoefPair {
  Double L, R;
};

std::unique_ptr<TCoefPair[]> BuildTable() {
  std::unique_ptr<TCoefPair[]> t(new TCoefPair[13]);
  for (int i = 0; i < 12; ++i) t[i].L = t[i].R = OversampleCoefs[i % 6];
  t[12].L = t[12].R = 0.5;
  return t;
}

const std::unique_ptr<TCoefPair[]> g_table = BuildTable();

// Index of section (chain, stage, channel) in the state's halves.
inline int Section(int Chain, int Stage, int Channel) { return Chain * 6 + Stage * 2 + Channel; }

// Runs X through the three sections of Chain for Channel with the
// coefficients from Base.
inline Double Chain(Double* S, const TCoefPair* Coefs, int ChainIndex, int Channel, Double X) {
  for (int stage = 0; stage < 3; ++stage) {
    const int k = Section(ChainIndex, stage, Channel);
    const Double c = Channel ? Coefs[stage * 2 + ChainIndex].R : Coefs[stage * 2 + ChainIndex].L;
    const Double y = S[12 + k] + c * (X - S[k]);
    S[12 + k] = X;
    S[k] = y;
    X = y;
  }
  return X;
}

}  // namespace

void UpsampleStereo2x(TOversampleState& State, const Single* Src, Single* Dst, Integer Count) {
  const TCoefPair* c = g_table.get();
  Double* s = State.Values;
  for (Integer i = 0; i < Count; ++i, Src += 2, Dst += 4) {
    for (int ch = 0; ch < 2; ++ch) {
      const Double x = Src[ch];
      const Double a = Chain(s, c, 0, ch, x);
      const Double b = Chain(s, c, 1, ch, x);
      Dst[ch] = (Single)b;
      Dst[2 + ch] = (Single)a;
    }
  }
}

void DownsampleStereo2x(TOversampleState& State, const Single* Src, Single* Dst, Integer Count) {
  const TCoefPair* c = g_table.get() + 6;
  const Double half = g_table[12].L;
  Double* s = State.Values;
  for (Integer i = 0; i < Count; ++i, Src += 4, Dst += 2) {
    for (int ch = 0; ch < 2; ++ch) {
      const Double a = Chain(s, c, 0, ch, Src[ch]);
      const Double b = Chain(s, c, 1, ch, Src[2 + ch]);
      Dst[ch] = (Single)((a + b) * half);
    }
  }
}

TOversampleProc Upsample2x = UpsampleStereo2x;
TOversampleProc Downsample2x = DownsampleStereo2x;
