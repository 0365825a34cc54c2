// Tempo, beats and downbeat of a sample from the time-stretching library's
// tempo analyser.
#pragma once
#include "audio/WAV.h"
#include "ext/elastique/ElastiqueSlots.h"

class TTempoDetector : public TObject {
 public:
  explicit TTempoDetector(TWAVSample* ASample);
  ~TTempoDetector() override;
  TTempoDetector(const TTempoDetector&) = delete;
  TTempoDetector& operator=(const TTempoDetector&) = delete;
  // Every mode sets the tempo; mode 1 marks the onsets, mode 2 bars and
  // beats, mode 3 sets the downbeat.
  void Detect(Integer Mode);

  IAuftakt* Analyser = nullptr;
  TWAVSample* Sample;
};
