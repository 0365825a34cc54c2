/*
 * Feeds a sample in blocks to the library's analyser and writes the resulting tempo, and depending
 * on the mode regions or a downbeat, back into that sample. The constructor makes the analyser for
 * the sample's rate and channel count, and Detect goes through feeding, Finish, onsets and beat
 * grid in that order. The sample is not owned and must outlive the detector.
 */
#include "audio/dsp/DSP_TempoDetection2.h"

#include <algorithm>
#include <vector>

#include "audio/dsp/ElastiqueAPI.h"
#include "audio/dsp/SoundProcs.h"
#include "audio/dsp/aufTAKT.h"
#include "foundation/AllTools.h"
#include "vcl/SysUtils.h"

namespace {
constexpr Integer kBlock = 16384;
}  // namespace

// Without a sample there is no analyser, and Detect then returns without doing anything further.
TTempoDetector::TTempoDetector(TWAVSample* ASample) : Sample(ASample) {
  if (Sample) Analyser = AuftaktCreate((Integer)Round(Sample->SampleRate), Sample->Channels);
}

TTempoDetector::~TTempoDetector() {
  if (Analyser) Analyser->Destroy();
  ResetFloatUnits();
}

void TTempoDetector::Detect(Integer Mode) {
  ResetFloatUnits();
  if (!Analyser) return;
  const Integer channels = Sample->Channels, length = Sample->Length;
  std::vector<Single> buffer((size_t)kBlock * (size_t)channels);
  TPlanarStereo planar = {nullptr, nullptr};
  if (channels == 2) AllocPlanar(planar, kBlock);
  Single* ch[2] = {channels == 2 ? planar.Left : buffer.data(), planar.Right};
  bool estimated = false;
  Integer nextMark = 0;
  Int64 fed = 0;
  const Double minute = Sample->MsToFrames(60000);
  // Fed again from the start while no first estimate came within a minute
  // of audio; a sample without frames has nothing to feed.
  while (length > 0) {
    // The one-minute limit is checked after whole passes: a 25-second sample without an estimate
    // is fed three times, a long one once.
    for (Integer p = 0; p < length;) {
      const Integer n = std::min(kBlock, length - p);
      void* dst = buffer.data();
      Sample->ReadFramesAs(dst, p, p + n - 1, channels, sfFloat32);
      p += n;
      fed += n;
      if (channels == 2) StereoToPlanar(buffer.data(), planar, n);
      Analyser->Process(ch, n);
      ResetFloatUnits();
      if (!estimated && Analyser->HasFirstEstimate()) {
        const Double bpm = Analyser->FirstEstimate();
        estimated = true;
        if (bpm != 0)
          ShowThreadProgressText(this, "First estimation: " + FloatToStrF(bpm, ffFixed, 15, 3) + " BPM", p, length);
      }
      if (ThreadProgressEvent && p >= nextMark) {
        // Capping the mark at the length makes sure the block that ends a pass is reported.
        nextMark = std::min(nextMark + 131072, length);
        ThreadProgressEvent(this, p, length);
      }
    }
    if (estimated || (Double)fed >= minute) break;
  }
  Analyser->Finish(0);
  if (planar.Left) FreePlanar(planar);
  if (Mode == 1) {
    TAuftaktOnset* onsets = nullptr;
    Integer count = 0, r1 = 0, r2 = 0, r3 = 0;
    Analyser->GetOnsets(onsets, count, r1, r2, r3);
    if (count > 0 && onsets) {
      // Old regions are cleared only once there are onsets to replace them.
      Sample->ClearRegions(0xFE);
      for (Integer i = 0; i < count; ++i) Sample->AddRegion("", onsets[i].Frame, MarkerEnd);
    }
  }
  Analyser->ComputeBeatGrid(40.0f, 0, 0, 0);
  const Integer count = Analyser->BeatCount();
  if (count >= 1) {
    const Integer first = Analyser->FirstDownbeat(4);
    if (Mode == 2) Sample->ClearRegions(0xFE);
    Double sum = 0;
    for (Integer i = 0; i < count; ++i) {
      TAuftaktBeat beat = {0, 0};
      Analyser->GetBeat(beat, i);
      // Beats outside the sample still count towards the mean tempo; they just get no marker.
      sum += beat.Bpm;
      if (!Sample->IsValidFrame(beat.Frame)) continue;
      if (Mode == 2 && i >= first) {
        const Integer c = i - first;
        // Named bar:beat from the first downbeat on: c = 5 gives "002:02". The first beat of each
        // bar is typed as a downbeat.
        const Integer r = Sample->AddRegion(IntToStrPad(c / 4 + 1, 3, '0') + ":" + IntToStrPad(c % 4 + 1, 2, '0'),
                                            beat.Frame, MarkerEnd);
        if (c % 4 == 0 && Sample->IsValidRegionIndex(r)) Sample->GetRegion(r)->RegionType = rtDownbeat;
      } else if (Mode == 3 && i == first) {
        Sample->SetDownbeat(beat.Frame);
      }
    }
    // The tempo is the mean over all beats; when no beat was found, the tempo and both flags keep
    // their values.
    Sample->Tempo = sum / count;
    Sample->IsLoop = true;
    Sample->NoStretch = false;
  }
  ResetFloatUnits();
}
