// The middle note of a monophonic sample from the time-stretching library's
// pitch analyser, optionally marking each pitch segment as a region named
// by its note.
#pragma once
#include "audio/WAV.h"
#include "ext/elastique/ElastiqueSlots.h"

class TPitchDetector : public TObject {
 public:
  explicit TPitchDetector(TWAVSample* ASample);
  ~TPitchDetector() override;
  TPitchDetector(const TPitchDetector&) = delete;
  TPitchDetector& operator=(const TPitchDetector&) = delete;
  // The middle note (MIDI number - 12, with fraction), or a negative value:
  // -1 no library or a failed analysis, -2 an exception while feeding,
  // -13 no valid segment. Bit 0 of Options marks the segments.
  Single Detect(Integer Options);

  ISolPitchAnalyser* Analyser = nullptr;
  ISolPitchMarks* PitchMarks = nullptr;
  TWAVSample* Sample;
  TPitchSegment* Segments = nullptr;
  Integer SegmentCount = 0;
  Single Reference = 0;
};

// "C5" for note 60, "A5" for 69.
String PitchNoteName(Integer Note);
