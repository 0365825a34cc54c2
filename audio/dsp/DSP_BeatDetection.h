// Finds the attacks of a sample and marks them as slice markers: two bands
// of a 128-point spectrum every 16 samples at 44.1 kHz, each band's onset
// strength from the relative rise of a peak-held envelope, a slice where it
// reaches 1, each start moved back to where the level first exceeds 5 % of
// the peak and snapped to a zero crossing.
#pragma once
#include <memory>
#include <vector>
#include "audio/WAV.h"

struct TBDSlice {
  Integer BlockPosition;  // source frame of the triggering block
  Integer Start;          // refined start frame in the source
  Single Strength;
};
typedef std::vector<TBDSlice> TBDSlices;

class TBeatDetector : public TObject {
 public:
  TBeatDetector();
  ~TBeatDetector() override;
  TBeatDetector(const TBeatDetector&) = delete;
  TBeatDetector& operator=(const TBeatDetector&) = delete;

  void Clear();
  void SetSample(TWAVSample* ASample);
  void Detect();
  // Replaces the markers of First..Last by the slice starts there.
  void WriteMarkers(TWAVSample* Target, Integer First, Integer Last);
  Integer WorkToSource(Integer Position) const;
  Integer SourceToWork(Integer Frame) const;

  std::vector<Single> Onset;
  std::vector<Single> BandLevels;  // low, high per block
  Integer BlockCount = 0;
  TWAVSample* Sample = nullptr;
  Single RateFactor = 1;
  Single Level = 0;
  std::unique_ptr<TWAVSample> Work;

  Single LowFloorDivisor = 1.8f;
  Single HighFloorDivisor = 20.344828f;
  Single LowReleaseMs = 15;
  Single HighReleaseMs = 10;
  Single LowHoldMs = 20;
  Single HighHoldMs = 15;
  Single Floor;
  Single MinSliceMs = 60;
  Single ReleaseScale = 1.0f;
  Single LowGain = 1.0f;
  Single HighGain = 1.0f;
  Single OnsetScale = 5.0f;

  TBDSlices Slices;

 private:
  void AnalyzeBands();
  void ComputeOnsetCurve();
  void BandOnset(Integer Band, std::vector<Single>& Values, Integer Hold, Single Gain, Single Decay, Single Divisor);
  void FindSlices();
  Integer RefineSliceStart(Integer& Position, Integer Backoff);
};
