// Classifies a drum hit by the loudness of four frequency bands: "Kick",
// "Snare", "Perc" or "HiHat".
#pragma once
#include <memory>
#include "audio/WAV.h"
#include "audio/dsp/DSP_FiltersEx.h"
#include "audio/dsp/SoundProcs_Renderer.h"

class TSpectralPrint : public TObject {
 public:
  struct TSection {
    TBiquadCoefs Coefs;
    TBiquadState State;
  };
  struct TBand {
    TSection Sections[4];  // two high-passes at the low edge, two low-passes at the high edge
    Single Weight;
  };

  TSpectralPrint();
  void Analyze(TWAVSample* Sample, Integer First, Integer Last);
  void GetHitName(String& Name) const;

  TBand Bands[4];
  std::unique_ptr<TWAVSample> Print;  // one weighted level per band
  std::unique_ptr<TAudioRenderer> Renderer;
};
