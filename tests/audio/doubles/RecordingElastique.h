// What the recording double of the time-stretching library noted, read by
// the tests through its entry "Recording_State".
#pragma once
#include "ext/elastique/ElastiqueSlots.h"

struct TRecording {
  Single FirstValue = 0;  // the first input value of the first process call
  Integer ProcessCalls = 0;
  Single Ratio = 0, Pitch = 0;
  Integer Flag = 0;
  Integer PitchBlock = 0;
  Int64 PitchFrames = 0;
  bool ThrowWhileFeeding = false;
  Single Reference = 0;
};
typedef TRecording* (*TRecordingState)();
typedef void (*TRecordingSetSegments)(const TPitchSegment* List, Integer Count);
