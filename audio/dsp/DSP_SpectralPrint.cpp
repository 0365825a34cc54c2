/*
 * Measures how loud a hit is in four bands and names it after the strongest. The constructor
 * designs the filters once for the renderer's rate; Analyze brings a mono float copy to that rate,
 * filters it per band and stores the weighted RMS levels in Print, which GetHitName reads. Analyze
 * therefore has to run before GetHitName.
 */
#include "audio/dsp/DSP_SpectralPrint.h"

#include <cmath>

namespace {
struct TBandSpec {
  Double Low, High;
  Single Weight;
};
const TBandSpec kBands[4] = {{30, 120, 1.0f}, {160, 1000, 1.25f}, {1000, 2000, 1.0f}, {2000, 14000, 2.0f}};
// Alpha per sin w of the first and second section of each pair.
const Double kAlpha[2] = {0.356510361215121, 0.943792598854838};
}  // namespace

TSpectralPrint::TSpectralPrint()
    : Print(std::make_unique<TWAVSample>(1, sfFloat32, 4, true)), Renderer(std::make_unique<TAudioRenderer>(nullptr)) {
  Renderer->SetSampleRate(44100);
  for (int b = 0; b < 4; ++b) {
    Bands[b].Weight = kBands[b].Weight;
    for (int s = 0; s < 4; ++s) {
      TBiquadCoefs& c = Bands[b].Sections[s].Coefs;
      c.Kind = s < 2 ? bqHighPass : bqLowPass;
      const Double w = (s < 2 ? kBands[b].Low : kBands[b].High) * Renderer->RadiansPerFrame;
      DesignBiquad(c, std::cos(w), std::sin(w), std::sin(w) * kAlpha[s % 2], 0);
    }
  }
}

void TSpectralPrint::Analyze(TWAVSample* Sample, Integer First, Integer Last) {
  TWAVSample copy(Sample, false);
  Integer at = 0, end = Last - First;
  // Last is inclusive. With no sample or an empty range the copy stays empty and all four levels
  // become 0.
  if (Sample && First <= Last) copy.PasteSample(Sample, First, at, end, 0, false);
  copy.ChangeFormat(1, sfFloat32, false, false);
  copy.SetSampleRate(6, Renderer->SampleRate);
  if (copy.Length > 0) copy.FadeRange(0, (Integer)Round(copy.MsToFrames(5)) - 1, 0, 1, 4, 0);
  TWAVSample work(1, sfFloat32, copy.Length, true);
  for (int b = 0; b < 4; ++b) {
    Single level = 0;
    if (copy.Length > 0) {
      const void* src = copy.Data;
      for (TSection& s : Bands[b].Sections) {
        // The state is cleared so that nothing rings over from an earlier analysis. The first
        // section reads the copy, the other three filter work in place.
        s.State = TBiquadState();
        BiquadMono32(s.Coefs, s.State, src, work.Data, copy.Length);
        src = work.Data;
      }
      level = (Single)work.GetRMS(0, work.Length - 1);
    }
    Print->SetValue(b, 0, level * Bands[b].Weight);
  }
}

void TSpectralPrint::GetHitName(String& Name) const {
  static const char* const names[4] = {"Kick", "Snare", "Perc", "HiHat"};
  int best = 0;
  Single value = 0;
  for (int b = 0; b < 4; ++b) {
    const Single v = Print->GetValue(b, 0);
    // A kick must reach 0.05 to compete: levels 0.04, 0.01, 0.02 and 0 give "Perc". Ties keep the
    // lower band, and an all-zero print gives "Kick".
    if (b == 0 && v < 0.05f) continue;
    if (v > value) best = b, value = v;
  }
  Name = names[best];
}
