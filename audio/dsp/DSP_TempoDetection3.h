// The constant-tempo detector: a spectral energy envelope at 4,410 values
// per second, sharpened and normalised, searched for the tempo between 50
// and 100 BPM (doubled when the double tempo fits nearly as well) and the
// beat phase with the strongest envelope.
#pragma once
#include <memory>
#include "audio/WAV.h"

class TTempoDetectorEx : public TObject {
 public:
  TTempoDetectorEx();
  void Detect(TWAVSample* Sample);
  // Writes the tempo; type 1 also inserts silence so that the sample starts
  // on a bar line, type 2 marks the downbeat.
  void ApplyResult(Integer Type);
  Double Score(Double Phase, Double Bpm);

  Integer Decimation = 10;
  Integer FFTSize = 0;
  TWAVSample* Source = nullptr;
  std::unique_ptr<TWAVSample> Envelope;
  Double Tempo = 0;
  Double Phase = 0;  // the first downbeat, in beats from the start
  // The search ran and no candidate scored above 0 (a silent envelope, or
  // one without a finite value): tempo and phase stay 0 and ApplyResult
  // stores nothing.
  bool SearchFailed = false;

  void BuildSpectrum();
  void BuildEnvelope();
  void SearchTempo();
};
