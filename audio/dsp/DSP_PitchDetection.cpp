/*
 * Feeds a whole sample in fixed blocks to a pitch analyser and picks one of the segments it
 * reports. The constructor builds the marks and then the analyser, and without an analyser Detect
 * gives up at once. Detect runs in two stages: first the blocks go through Process, then Analyse
 * and GetSegments deliver the segments, which are compared by rank and optionally written to the
 * sample as regions.
 */
#include "audio/dsp/DSP_PitchDetection.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "audio/dsp/ElastiqueAPI.h"
#include "audio/dsp/ElastiqueSoloist.h"
#include "audio/dsp/SoundProcs.h"
#include "foundation/AllTools.h"
#include "vcl/SysUtils.h"

namespace {
constexpr Integer kBlock = 8192;
}  // namespace

// Adding 1200, a hundred octaves, keeps remainder and quotient from going negative: note -1 gives
// index 11 and octave 99 - 100 = -1.
String PitchNoteName(Integer Note) { return NoteNames[(Note + 1200) % 12] + IntToStr((Note + 1200) / 12 - 100); }

TPitchDetector::TPitchDetector(TWAVSample* ASample) : Sample(ASample) {
  PitchMarks = CreatePitchMarks();
  if (PitchMarks && Sample) {
    PitchMarks->SetBlockSize(kBlock);
    ResetFloatUnits();
    Analyser = CreatePitchAnalyser(PitchMarks, Sample->Channels, (Single)Sample->SampleRate);
  }
}

TPitchDetector::~TPitchDetector() {
  // The analyser was created from PitchMarks, so it goes first.
  if (Analyser) Analyser->Destroy();
  if (PitchMarks) PitchMarks->Destroy();
  ResetFloatUnits();
}

Single TPitchDetector::Detect(Integer Options) {
  Single result = -1.0f;
  Segments = nullptr;
  SegmentCount = 0;
  if (!Analyser) return result;
  ResetFloatUnits();
  const Integer channels = Sample->Channels, length = Sample->Length;
  {
    // The last block's frames past the end are zeros.
    std::vector<Single> buffer((size_t)kBlock * (size_t)channels, 0.0f);
    std::vector<Single> left, right;
    if (channels == 2) left.assign(kBlock, 0.0f), right.assign(kBlock, 0.0f);
    TPlanarStereo planar = {left.data(), right.data()};
    // Mono is processed straight from the read buffer, stereo from the two planes.
    Single* ch[2] = {channels == 2 ? left.data() : buffer.data(), right.data()};
    Integer nextMark = 0;
    try {
      for (Integer p = 0; p < length;) {
        const Integer n = std::min(kBlock, length - p);
        void* dst = buffer.data();
        Sample->ReadFramesAs(dst, p, p + n - 1, channels, sfFloat32);
        if (n < kBlock) std::fill(buffer.begin() + (std::ptrdiff_t)n * channels, buffer.end(), 0.0f);
        p += n;
        if (channels == 2) StereoToPlanar(buffer.data(), planar, kBlock);
        Analyser->Process(ch, kBlock);
        ResetFloatUnits();
        if (ThreadProgressEvent && p >= nextMark) {
          nextMark = std::min(nextMark + 65536, length);
          ThreadProgressEvent(this, p, length);
        }
      }
    } catch (const std::exception&) {
      ResetFloatUnits();
      return -2.0f;
    }
  }
  ThreadProgressText = "Computing segments...";
  ShowThreadProgress(this, 0, 0);
  if (Analyser->Analyse() == 0) {
    Reference = Analyser->ReferenceOffset();
    if (Options & 1) Sample->ClearRegions(0xFE);
    SegmentCount = Analyser->GetSegments(Segments);
    Integer bestRank = -1;
    for (Integer i = 0; Segments && i < SegmentCount; ++i) {
      const TPitchSegment& s = Segments[i];
      const Int64 note = Round(s.Pitch);
      if (note < 0 || note > 127) continue;
      if (Options & 1) {
        const Integer n = (Integer)Round(s.Pitch - Reference);
        Sample->AddRegion(PitchNoteName(n), s.StartFrame, s.EndFrame);
      }
      // Only a higher rank replaces the choice, so the first of equals wins.
      if (s.Rank > bestRank) {
        result = s.Pitch;
        bestRank = s.Rank;
      }
    }
    // The shift also reaches the starting value: with no segment in range -1 becomes -13, which
    // stays apart from the -1 of a failed analysis.
    result -= 12.0f;
  }
  ResetFloatUnits();
  return result;
}
