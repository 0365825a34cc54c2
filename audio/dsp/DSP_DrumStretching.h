// Changes the length (and optionally the pitch) of a drum loop slice by
// slice while keeping each hit's attack: the slice's peak envelope with
// look-ahead gives the body end and the decay; the longer sound comes from
// grains or the time stretcher; the slice's own envelope, extended by the
// decay, is put back, and the unstretched attack crossfaded in.
#pragma once
#include <memory>
#include "audio/WAV.h"
#include "audio/dsp/DSP_FFTFilter.h"
#include "audio/dsp/DSP_Lookahead.h"
#include "audio/dsp/DSP_Resample.h"

class TDrumStretcher : public TObject {
 public:
  TDrumStretcher();
  ~TDrumStretcher() override;
  TDrumStretcher(const TDrumStretcher&) = delete;
  TDrumStretcher& operator=(const TDrumStretcher&) = delete;

  void SetDefaults();
  void SetSample(TWAVSample* ASample);
  // Stretches every slice of First..Last; Last follows the change of length
  // unless KeepLength.
  void StretchRange(Integer First, Integer& Last);
  // Stretches the slice A..B to end at C.
  void StretchSlice(Integer A, Integer B, Integer C);

  TWAVSample* Sample = nullptr;
  std::unique_ptr<TFFTFilter> Filter;
  std::unique_ptr<TPeakLookahead> Lookahead;
  std::unique_ptr<TResampler> PitchResampler;
  std::unique_ptr<TResampler> GainResampler;
  Integer Unused = -1;
  Single DecayScale = 1;
  Single GainSpeed = 1;
  Single BodyThreshold = 1.0f / 3;
  Single SmoothMs = 25;
  Single LookaheadMs = 10;
  Integer DiffuseSeed = 0;
  bool DeclickEnd = true;
  bool KeepLength = false;
  bool AdjustTempo = true;
  bool Diffuse = false;
  Integer FillMode = 2;    // 0 none, 1 grains, 2 time stretcher, 3 with control curve
  Integer AttackMode = 1;  // 0 none, 1 crossfade from the attack, 2 starting 20 ms before the decay end
  Double LoopFade = -1;    // < 0: none; else the share of the slice crossfaded at its end
  Double StretchFactor = 1;
  Double PitchFactor = 1;

 private:
  void Resize(Integer& B, Integer C);
  void Envelope(TWAVSample& Source, Single* Env, Integer Count);
  void Fill(TWAVSample& Work, Integer Len, Integer OutLen, Integer G);
};
