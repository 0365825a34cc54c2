/*
 * Finds tempo and phase by trying beat grids against an onset envelope. Detect runs three steps
 * that hand over through Envelope: BuildSpectrum fills it with band energy, BuildEnvelope turns
 * that into levelled onset peaks, and SearchTempo looks for the grid whose beats hit the highest
 * values. Phase counts beats from the start of the sample. ApplyResult is a separate step that
 * writes to the sample kept from the last Detect, which must still exist.
 */
#include "audio/dsp/DSP_TempoDetection3.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/dsp/DSP_FFT.h"
#include "audio/dsp/DSP_FiltersEx.h"
#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/DSP_Smoothing.h"
#include "audio/dsp/SoundProcs.h"
#include "foundation/AllTools.h"
#include "vcl/SysUtils.h"

namespace {
constexpr Double kRate = 44100;

// Valid for 32-bit float data only; fetch the pointer again after anything that changes the
// sample's length.
Single* Values(TWAVSample& S) { return reinterpret_cast<Single*>(S.Data); }

String Favorite(Double Best, Double Testing) {
  return "Favorite: " + FloatToStrF(Best, ffFixed, 15, 2) + "BPM / testing " + FloatToStrF(Testing, ffFixed, 15, 2) +
         "BPM";
}
}  // namespace

TTempoDetectorEx::TTempoDetectorEx() : Envelope(std::make_unique<TWAVSample>(1, sfFloat32, 0, true)) {
  Envelope->SampleRate = kRate / Decimation;
}

void TTempoDetectorEx::Detect(TWAVSample* Sample) {
  Source = Sample;
  Tempo = 0;
  Phase = 0;
  SearchFailed = false;
  // Less than a second of audio is not searched, and Tempo stays 0.
  if (Source && Source->Length > 0 && Source->FramesToMs(Source->Length) >= 1000) {
    BuildSpectrum();
    ShowThreadProgressText(this, "Adapting spectrum...", 0, 0);
    BuildEnvelope();
    SearchTempo();
  }
  ShowThreadProgressText(this, "Done.", 0, 0);
}

void TTempoDetectorEx::BuildSpectrum() {
  TFFT fft;
  fft.Init(7, 1, 0, IPP_FFT_NODIV_BY_ANY);
  FFTSize = 128;
  TWAVSample work(Source, true);
  work.ChangeFormat(1, sfFloat32, false, false);
  ThreadProgressText = "Resampling...";
  work.SetSampleRate(1, kRate);
  const Double ms = work.FramesToMs(work.Length);
  if (ms < 10000 && work.Length > 0) {
    // Whole copies are appended so that a loop's beat carries on: 3 seconds gets 3 copies and
    // becomes 12. They come from a separate copy because work grows meanwhile.
    const Integer copies = (Integer)Round(10000 / ms);
    TWAVSample first(&work, true);
    for (Integer i = 0; i < copies; ++i) {
      Integer at = work.Length, end = -1;
      work.PasteSample(&first, 0, at, end, 0, false);
    }
  }
  // About half a window of silence in front centres window g on source frame g * Decimation.
  work.InsertSilence(0, FFTSize / 2 - 1);
  std::vector<Single> window(128), frame(130);
  FillWindow(window.data(), 128, wkKaiser, 16);
  const Integer n = work.Length / Decimation;
  Envelope->SetLength(n, true);
  Envelope->SampleRate = kRate / Decimation;
  ThreadProgressText = "Building spectrum...";
  const Single* w = Values(work);
  Single* env = Values(*Envelope);
  for (Integer g = 0; g < n; ++g) {
    const intptr_t at = (intptr_t)g * Decimation;
    const intptr_t avail = std::min<intptr_t>(128, work.Length - at);
    for (intptr_t k = 0; k < 128; ++k) frame[(size_t)k] = k < avail ? w[at + k] * window[(size_t)k] : 0.0f;
    fft.Forward(frame.data(), frame.data(), nullptr);
    double sum = 0;
    // Bin b has its real part at 2b - 1 and its imaginary part at 2b. Bins are 44100 / 128 = 344.5
    // Hz apart, so 2 to 44 cover about 689 Hz to 15.2 kHz.
    for (int b = 2; b <= 44; ++b) {
      const double re = frame[(size_t)(2 * b - 1)], im = frame[(size_t)(2 * b)];
      sum += re * re + im * im;
    }
    env[g] = (Single)std::sqrt(sum);
    ShowThreadProgress(this, g, n);
  }
}

void TTempoDetectorEx::BuildEnvelope() {
  const Integer n = Envelope->Length;
  if (n <= 0) return;
  Single* e = Values(*Envelope);
  const Double rate = Envelope->SampleRate;
  TBiquadCoefs hp;
  hp.Kind = bqHighPass;
  const Double w0 = 0.25;
  DesignBiquad(hp, std::cos(w0), std::sin(w0), std::sin(w0) / 0.2, 0);
  TBiquadState st;
  BiquadMono32(hp, st, e, e, n);
  // After the high-pass only rises in energy are kept.
  for (Integer i = 0; i < n; ++i) e[i] = e[i] < 0 ? 0.0f : e[i];
  TFollower f;
  // Peaks are taken at once and fall over 10 ms; the four passes round off the decay.
  SetupFollower(f, 0, rate / 100);
  for (int pass = 0; pass < 4; ++pass) {
    f.V0 = f.V1 = 0;
    FollowMonoSingles(f, e, n);
  }
  for (Integer i = 0; i < n; ++i) e[i] *= 1000.0f;
  std::vector<Single> g((size_t)n);
  // A gain that brings loud peaks to 1. Values below 1 are not raised, so near silence is not
  // blown up.
  for (Integer i = 0; i < n; ++i) g[(size_t)i] = 1.0f / std::max(1.0f, e[i]);
  SetupFollower(f, rate * 10, 0);
  for (int pass = 0; pass < 4; ++pass) {
    // Starting above every possible gain makes the follower drop straight to the first one. From
    // there it falls at once at a loud peak and recovers over about 10 seconds.
    f.V0 = f.V1 = 1000;
    FollowMonoSingles(f, g.data(), n);
  }
  for (Integer i = 0; i < n; ++i) e[i] *= g[(size_t)i];
}

// Mean envelope value at the beats of a grid; a mean, so that faster tempos do not win by having
// more beats. A negative phase, which the fine search can produce, gets -1 and cannot win.
Double TTempoDetectorEx::Score(Double APhase, Double Bpm) {
  if (APhase < 0) return -1;
  const Double period = Envelope->SampleRate * 60 / Bpm;
  TFixedCursor c;
  ResetFixedPos(c);
  c.PosInt = (int32_t)Round(APhase * period);
  SetFixedStep(c, period);
  const Integer limit = Envelope->Length - 1;
  const Single* e = Values(*Envelope);
  Single sum = 0;
  Integer count = 0;
  while (c.PosInt >= 0 && c.PosInt < limit) {
    sum += e[c.PosInt];
    ++count;
    AdvanceFixedPos(c);
  }
  return sum / std::max(count, 1);
}

void TTempoDetectorEx::SearchTempo() {
  Double bestScore = -1, bestBpm = -1, bestPhase = 0;
  // Coarse search: 50 to 100 BPM in steps of 0.01, with 192 phases per beat.
  for (Integer k = 0; k <= 5000; ++k) {
    const Double bpm = 50 + 0.01 * k;
    for (Integer i = 0; i < 192; ++i) {
      const Double ph = i / 192.0, s = Score(ph, bpm);
      if (s > bestScore) bestScore = s, bestBpm = bpm, bestPhase = ph;
    }
    ThreadProgressText = Favorite(bestBpm, bpm);
    ShowThreadProgress(this, k, 5000);
  }
  if (!(bestScore > 0)) {
    SearchFailed = true;
    return;
  }
  const Double c = Envelope->SampleRate * 60 / bestBpm / 192;
  // c is the number of envelope frames in one coarse phase step, so fine is the phase of a single
  // envelope frame and -d..d spans about one coarse step to either side.
  const Double fine = 1 / (192 * c);
  const Integer d = (Integer)Round(c);
  const Double coarseBpm = bestBpm, coarsePhase = bestPhase;
  for (Integer j = -9; j <= 9; ++j) {
    const Double bpm = coarseBpm + j / 1000.0;
    for (Integer i = -d; i <= d; ++i) {
      const Double ph = coarsePhase + i * fine, s = Score(ph, bpm);
      if (s > bestScore) bestScore = s, bestBpm = bpm, bestPhase = ph;
    }
    ThreadProgressText = Favorite(bestBpm, bpm);
    ShowThreadProgress(this, j + 9, 18);
  }
  ShowThreadProgressText(this, "Finalizing...", 0, 0);
  // Doubling keeps the start frame and adds the beats halfway between. With a score of 0.9 the
  // mean must exceed 0.6, so the added beats need to average more than about 0.3.
  if (Score(2 * bestPhase, 2 * bestBpm) > bestScore * 2 / 3) {
    bestBpm *= 2;
    bestPhase *= 2;
  }
  Double best = -1, chosen = bestPhase;
  for (Integer k = 0; k <= 3; ++k) {
    // A quarter of the tempo reads every fourth beat, starting at beat k; the strongest of the
    // four starts is taken as the downbeat.
    const Double cand = bestPhase + k, s = Score(cand * 0.25, bestBpm * 0.25);
    if (s > best) best = s, chosen = cand;
  }
  Tempo = bestBpm;
  Phase = chosen;
}

void TTempoDetectorEx::ApplyResult(Integer Type) {
  if (!Source || SearchFailed) return;
  Source->Tempo = Tempo;
  Source->IsLoop = true;
  Source->NoStretch = false;
  if (Type == 1) {
    // Pads the front so that the downbeat falls on a bar line: Phase 5.5 leaves 1.5, so 2.5 beats
    // go in and the downbeat moves to beat 8.
    const Double w = Phase - 4 * std::trunc(Phase / 4);
    const Integer f = (Integer)Round(Source->BeatsToFrames(4 - w, 120));
    if (f > 0) Source->InsertSilence(0, f + 1);
  } else if (Type == 2) {
    Source->ClearRegions(8);
    if (Phase > 0 && Source->FramesToMs(Source->Length) >= 10000)
      Source->SetDownbeat(std::clamp((Integer)Round(Source->BeatsToFrames(Phase, 120)), 0, Source->Length - 1));
  }
}
