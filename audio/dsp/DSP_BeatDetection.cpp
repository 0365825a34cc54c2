/*
 * Finds beats as sudden rises of level in two frequency bands and turns them into slice starts.
 * SetSample makes a normalized, filtered work copy at 44100 Hz and reduces it to two levels per
 * 16-frame block. Detect builds an onset curve from these levels and searches it for slices, so it
 * can be repeated with other settings without a new analysis. The source sample is not owned and
 * must stay alive, because slice starts are refined on its own frames.
 */
#include "audio/dsp/DSP_BeatDetection.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "audio/dsp/DSP_FFT.h"
#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/SoundProcs.h"
#include "foundation/AllTools.h"

namespace {
constexpr Integer kBlock = 16;
constexpr Integer kWindow = 128;
constexpr Double kWorkRate = 44100;
// 44100 / 1000 / 16: a block lasts about 0.36 ms.
constexpr Double kBlocksPerMs = 2.75625;

// The analysis window and 1 / its sum, built once.
struct TBDWindow {
  Single Values[kWindow];
  Single Norm;
};
const TBDWindow& Window() {
  static const TBDWindow w = [] {
    TBDWindow r;
    FillWindow(r.Values, kWindow, wkHamming, 0);
    double sum = 0;
    for (Single v : r.Values) sum += v;
    // Dividing by the window's sum keeps the measured levels independent of its gain; the FFT
    // itself is set not to scale.
    r.Norm = (Single)(1.0 / sum);
    return r;
  }();
  return w;
}

Single FrameLevel(TWAVSample& S, Integer Frame) {
  double sum = 0;
  for (Integer c = 0; c < S.Channels; ++c) {
    const double v = S.GetValue(Frame, c);
    sum += v * v;
  }
  // Root mean square over the channels: 0.6 and 0.8 give sqrt(1.0 / 2), about 0.71.
  return (Single)std::sqrt(sum / S.Channels);
}
}  // namespace

// Floor is -200 dB as a factor, 1e-10.
TBeatDetector::TBeatDetector() : Work(std::make_unique<TWAVSample>()), Floor((Single)std::exp(-200 * std::log(10.0) / 20)) {
  Window();
}

TBeatDetector::~TBeatDetector() { Clear(); }

void TBeatDetector::Clear() {
  Sample = nullptr;
  Work->FreeData(true);
  Slices.clear();
  Onset.clear();
  BandLevels.clear();
  BlockCount = 0;
}

Integer TBeatDetector::WorkToSource(Integer Position) const {
  // Work positions name the middle of a 128-frame window, hence the 64. From an 88200 Hz source,
  // RateFactor is 2 and position 164 becomes frame 200; SourceToWork(200) gives 164 again.
  const Integer f = (Integer)Round((Position - 64) * (Double)RateFactor);
  return std::clamp(f, 0, std::max(Sample ? Sample->Length - 1 : 0, 0));
}

Integer TBeatDetector::SourceToWork(Integer Frame) const { return (Integer)Round(Frame / (Double)RateFactor) + 64; }

void TBeatDetector::SetSample(TWAVSample* ASample) {
  Clear();
  Sample = ASample;
  if (!Sample || Sample->Length <= 0) return;
  ShowThreadProgress(this, 0, 0);
  RateFactor = (Single)(Sample->SampleRate / kWorkRate);
  Work->AssignSample(Sample, 0x3FF);
  Level = Work->NormalizeRange(0, Work->Length - 1, 1.0f, false, false, true);
  Work->ChangeFormat(1, sfFloat32, false, false);
  Work->SetSampleRate(2, kWorkRate);
  TSpringFilter spring;
  spring.Stiffness = 0.00009134f;
  spring.Damping = 0.96f;
  Single* d = reinterpret_cast<Single*>(Work->Data);
  for (int pass = 0; pass < 4; ++pass) {
    // The state is cleared so that the end of one pass does not ring into the start of the next.
    // The four passes in place add up to a steeper filter.
    ResetSpringFilter(spring);
    SpringHighPass(spring, d, d, Work->Length);
  }
  AnalyzeBands();
}

void TBeatDetector::AnalyzeBands() {
  // The last window ends at 16 * BlockCount + 112, and silence is added up to there. For 44100
  // frames this makes 2765 blocks and 44352 frames.
  BlockCount = (Work->Length + 143) / kBlock;
  BandLevels.assign((size_t)BlockCount * 2, 0.0f);
  const Integer need = kBlock * BlockCount + 112;
  if (Work->Length < need) Work->InsertSilence(Work->Length, need - 1);
  TFFT fft;
  fft.Init(7, 1, 0, IPP_FFT_NODIV_BY_ANY);
  const TBDWindow& w = Window();
  // Fetched after InsertSilence, since lengthening the data may move it.
  const Single* data = reinterpret_cast<const Single*>(Work->Data);
  Single frame[kWindow + 2];
  for (Integer b = 0; b < BlockCount; ++b) {
    const Single* at = data + (intptr_t)b * kBlock;
    for (int k = 0; k < kWindow; ++k) frame[k] = at[k] * w.Values[k];
    fft.Forward(frame, frame, nullptr);
    double low = 0, high = 0;
    for (int k = 1; k <= 63; ++k) {
      // Bin k has its real part at 2k-1 and its imaginary part at 2k; bin 0 is left out. Bins are
      // about 344.5 Hz apart, so 1..5 reach up to some 1.7 kHz and 6..63 form the high band.
      const double m = std::hypot((double)frame[2 * k - 1], (double)frame[2 * k]) * w.Norm;
      const double p = (Single)(m * m);
      if (k <= 5) low += p;
      else high += p;
    }
    BandLevels[(size_t)b * 2] = (Single)std::sqrt(low / 5);
    BandLevels[(size_t)b * 2 + 1] = (Single)std::sqrt(high / 58);
    if (ThreadProgressEvent && b % 8192 == 0) ThreadProgressEvent(this, b, BlockCount - 1);
  }
  // From here on BandLevels is enough for the onset curve.
  Work->FreeData(true);
}

void TBeatDetector::Detect() {
  ShowThreadProgress(this, 0, 0);
  ComputeOnsetCurve();
  FindSlices();
}

void TBeatDetector::BandOnset(Integer Band, std::vector<Single>& Values, Integer Hold, Single Gain, Single Decay,
                              Single Divisor) {
  const Integer n = BlockCount;
  Values.assign((size_t)n, 0.0f);
  const Single scale = Gain * OnsetScale;
  Single e = 0;
  for (Integer b = 0; b < n; ++b) {
    const Single v = BandLevels[(size_t)b * 2 + (size_t)Band];
    const Integer ahead = std::min(Hold, n - b - 1);
    // Each level is carried over the next Hold blocks. A peak of 1 at block 10 with Hold 3 keeps
    // the envelope at 1 through block 13; with Decay 0.9 and silence it then falls to 0.9 and
    // 0.81.
    for (Integer j = 1; j <= ahead; ++j) Values[(size_t)(b + j)] = std::max(Values[(size_t)(b + j)], v);
    Single o = std::max(v, Values[(size_t)b]);
    if (!(o > e)) o = (1 - Decay) * o + Decay * e;
    Values[(size_t)b] = o;
    e = o;
  }
  const Single base = Floor / Divisor;
  Single r = base;
  for (Integer b = 0; b < n; ++b) {
    const Single m = Values[(size_t)b];
    // The relative rise over the previous envelope value: from 0.2 to 0.5 gives 1.5 times scale.
    // The base keeps the divisor above zero in silence, and m is saved first because the curve
    // overwrites the envelope.
    Values[(size_t)b] = m >= r ? scale * (m / r - 1) : 0.0f;
    r = std::max(base, m);
  }
}

void TBeatDetector::ComputeOnsetCurve() {
  if (!Sample || Sample->Length <= 0) return;
  std::vector<Single> high;
  BandOnset(0, Onset, (Integer)Round(kBlocksPerMs * LowHoldMs), LowGain * 0.9f,
            (Single)std::exp(-1 / (kBlocksPerMs * ReleaseScale * LowReleaseMs)), LowFloorDivisor);
  BandOnset(1, high, (Integer)Round(kBlocksPerMs * HighHoldMs), HighGain,
            (Single)std::exp(-1 / (kBlocksPerMs * ReleaseScale * HighReleaseMs)), HighFloorDivisor);
  for (size_t b = 0; b < Onset.size(); ++b) Onset[b] = std::max(Onset[b], high[b]);
}

// Position comes in as a work position and goes out as a source frame. From there the search runs
// forward to the first frame above 5% of Level, then back by at most Backoff frames to a zero
// crossing, which is returned.
Integer TBeatDetector::RefineSliceStart(Integer& Position, Integer Backoff) {
  Integer f = WorkToSource(Position);
  if (f < 1) {
    Position = 0;
    return 0;
  }
  Position = f;
  const Single threshold = Level * 0.05f;
  while (f < Sample->Length - 1 && !(FrameLevel(*Sample, f) > threshold)) ++f;
  return Sample->SnapToZeroCrossing(f, std::max(0, f - Backoff), f);
}

void TBeatDetector::FindSlices() {
  Slices.clear();
  if (!Sample || Sample->Length <= 0) return;
  const Integer minTail = (Integer)Round(Sample->MsToFrames(MinSliceMs));
  const Integer backoff = (Integer)Round(Sample->MsToFrames(20));
  Integer b = 0;
  while (b < BlockCount) {
    Integer next = b + 1;
    if (Onset[(size_t)b] >= 1.0f) {
      Integer first = b;
      // Moves the start back to the earliest block above 0.75 within 28 blocks, about 10 ms. Block
      // b itself qualifies, so one is always found.
      for (Integer k = std::max(0, b - 28); k <= b; ++k)
        if (Onset[(size_t)k] > 0.75f) {
          first = k;
          break;
        }
      Integer position = kBlock * first + 64;
      const Integer start = RefineSliceStart(position, backoff);
      // A start with fewer than minTail frames left behind it is dropped.
      if (start <= Sample->Length - minTail) Slices.push_back({position, start, Onset[(size_t)b]});
      // Skips the minimum slice length, and the maximum with b + 1 guarantees progress. At 44100
      // Hz, start 4410 and minTail 2205 give work position 6679 and block 417.
      next = std::max(next, (Integer)Round(SourceToWork(start + minTail) / (Double)kBlock));
    }
    b = next;
  }
}

void TBeatDetector::WriteMarkers(TWAVSample* Target, Integer First, Integer Last) {
  // Cleared first, so that writing again does not pile up markers. Slice starts are frames of the
  // analyzed sample, so Target has to share its frame numbering.
  Target->ClearRegionsInRange(First, Last, 4);
  for (const TBDSlice& s : Slices)
    if (s.Start >= First && s.Start <= Last) Target->AddRegion("", s.Start, MarkerEnd);
}
