/*
 * Stretches or shortens slices of a loaded sample in place and can shift their pitch. StretchRange
 * cuts the range at region starts and hands each piece, last one first, to StretchSlice, which
 * builds the new sound in a separate buffer and then writes it back over the slice. For a longer
 * result, Envelope and Follow measure the level, Fill makes material of the new length, and a gain
 * curve restores the measured level before the original attack is added. SetSample has to come
 * first, because it also sizes the look-ahead window.
 */
#include "audio/dsp/DSP_DrumStretching.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/dsp/DSP_Smoothing.h"
#include "audio/dsp/DSP_Stretching.h"
#include "audio/dsp/SoundProcs.h"
#include "foundation/AllTools.h"

namespace {
// 2^-20, about -120 dB. Levels are raised to at least this before they are divided by or turned
// into decibels, so gains and slopes stay finite.
const Single kFloor = 1.0f / (1 << 20);

Single* Floats(TWAVSample& S) { return reinterpret_cast<Single*>(S.Data); }

double Db(Single V) { return V > 0 ? 20 * std::log10((double)V) : -INFINITY; }

// One pass of the follower over Count values, its output starting at the first.
void Follow(Single* V, Integer Count, double RiseFrames, double FallFrames) {
  if (Count <= 0) return;
  TFollower f;
  SetupFollower(f, RiseFrames, FallFrames);
  f.V0 = f.V1 = V[0];
  FollowMonoSingles(f, V, Count);
}

std::unique_ptr<TWAVSample> FloatLike(TWAVSample& Model, Integer Channels, Integer Frames) {
  auto s = std::make_unique<TWAVSample>(Channels, sfFloat32, Frames, true);
  s->SampleRate = Model.SampleRate;
  return s;
}
}  // namespace

TDrumStretcher::TDrumStretcher()
    : Filter(std::make_unique<TFFTFilter>()),
      Lookahead(std::make_unique<TPeakLookahead>()),
      PitchResampler(std::make_unique<TResampler>()),
      GainResampler(std::make_unique<TResampler>()) {
  GainResampler->SetQuality(ResampleQualityTaps[1]);
  PitchResampler->SetQuality(ResampleQualityTaps[8]);
  FillMode = 2;
  AttackMode = 1;
  LoopFade = -1.0;
  SetDefaults();
}

TDrumStretcher::~TDrumStretcher() = default;

// Leaves FillMode, AttackMode, Diffuse, LoopFade and both factors as they are; the constructor
// sets the first two and LoopFade itself.
void TDrumStretcher::SetDefaults() {
  Unused = -1;
  DecayScale = 1.0f;
  GainSpeed = 1.0f;
  BodyThreshold = 1.0f / 3;
  SmoothMs = 25.0f;
  LookaheadMs = 10.0f;
  DiffuseSeed = 0;
  DeclickEnd = true;
  KeepLength = false;
  AdjustTempo = true;
}

void TDrumStretcher::SetSample(TWAVSample* ASample) {
  Sample = ASample;
  // The window is computed here only, so a changed LookaheadMs has no effect until SetSample is
  // called again.
  if (Sample) Lookahead->SetWindow((Integer)Round(Sample->MsToFrames(LookaheadMs)));
}

void TDrumStretcher::StretchRange(Integer First, Integer& Last) {
  if (!Sample || Sample->IsEmpty()) return;
  Sample->MakeResident();
  Sample->ChangeFormat(Sample->Channels, sfFloat32, false, false);
  Sample->ClampRange(First, Last);
  const bool loopAtLast = Sample->Loop.Start >= 0 && Sample->Loop.End == Last;
  Integer position = Last;
  Double carry = 0;
  // Runs from the last slice to the first: a change of length moves only the frames behind a
  // slice, so the starts still to be searched keep their positions. It ends once the slice
  // starting at First is done, as position then lies below First.
  while (position >= First) {
    Integer start = First;
    for (Integer i = 0; i < Sample->RegionCount(); ++i) {
      const Integer s = Sample->GetRegion(i)->Start;
      // Finds the latest region start at or before position. Without one the slice begins at
      // First, so audio ahead of the first region is stretched too.
      if (s >= First && s <= position && s > start) start = s;
    }
    const Double x = (position - start + 1 + carry) * StretchFactor;
    const Integer n = (Integer)Round(x);
    carry = x - n;
    // A slice keeps at least one frame, however small the factor.
    const Integer newEnd = std::max(start + n - 1, start);
    StretchSlice(start, position, newEnd);
    if (!KeepLength) Last += newEnd - position;
    position = start - 1;
  }
  if (AdjustTempo && !KeepLength) {
    // Twice the length means half the tempo: 120 at a factor of 2 becomes 60.
    if (StretchFactor > 0) Sample->Tempo /= StretchFactor;
    if (loopAtLast) Sample->Loop.End = Sample->Length - 1;
  }
  Sample->FreeMipMaps();
  ReleaseMappedWindow(Sample->View);
}

// Lengthens after B with silence (regions ending at B then end at C), or
// deletes C + 1..B.
void TDrumStretcher::Resize(Integer& B, Integer C) {
  if (C > B) {
    std::vector<Integer> ending;
    // The regions are collected before the frames move, while their ends can still be compared
    // with B.
    for (Integer i = 0; i < Sample->RegionCount(); ++i) {
      const TWAVRegion* r = Sample->GetRegion(i);
      if (!r->IsMarker() && r->End == B) ending.push_back(i);
    }
    Sample->MoveFrames(B + 1, C - B, true);
    for (Integer i : ending)
      if (Sample->IsValidRegionIndex(i)) Sample->GetRegion(i)->End = C;
  } else if (C < B) {
    Sample->DeleteRange(C + 1, B, false);
    // Only shortening changes B. After lengthening, the caller's B is still the old end, so
    // StretchSlice later silences just the old audio.
    B = C;
  }
}

// The peak of the following look-ahead window at each frame.
void TDrumStretcher::Envelope(TWAVSample& Source, Single* Env, Integer Count) {
  const Integer w = Lookahead->Window();
  Lookahead->Reset();
  if (Source.Channels == 2) Lookahead->ProcessStereo(Floats(Source), Env, Count);
  else Lookahead->ProcessMono(Floats(Source), Env, Count);
  // Shifts the look-ahead's output back by its window to line it up with the source. The last w
  // values stay unshifted, so StretchSlice reads the first envelope only up to len - w - 1 and
  // overwrites the end of the second.
  if (Count > w) std::memmove(Env, Env + w, sizeof(Single) * (size_t)(Count - w));
}

void TDrumStretcher::Fill(TWAVSample& Work, Integer Len, Integer OutLen, Integer G) {
  switch (FillMode) {
    case 0:
      Work.DeclickEdge(0, Len - 1, true, 1.0f);
      break;
    case 1: {
      // The grain leaves out the first 40 ms, or half of a shorter slice, to keep the attack from
      // being repeated.
      const Integer q = std::min((Integer)Round(Work.MsToFrames(40)), Len / 2);
      const Integer grainEnd = (Len & ~1) - 1;
      const Integer grainLen = grainEnd - q + 1;
      if (grainLen < 1) break;
      std::unique_ptr<TWAVSample> grain = FloatLike(Work, Work.Channels, grainLen);
      std::memcpy(grain->Data, Work.FramePtr(q), (size_t)grainLen << Work.FrameShift);
      std::vector<Single> hann((size_t)grainLen);
      FillWindow(hann.data(), grainLen, wkHann, 0);
      grain->ApplyGainCurve(0, grainLen - 1, hann.data());
      const Integer hop = std::max(1, grainLen / 2);
      Work.SilenceRange(0, Len - 1);
      // Starts before frame 0 so that the overlap is complete from the first frame. With grainLen
      // 1000 and hop 500 the offsets are -750, -250, 250 and so on; frame 0 lies at 750 and 250 in
      // two Hann grains, which weigh 0.5 each. The grain is flipped in place on each turn, so
      // backward and forward copies alternate.
      for (Integer offset = -(hop + hop / 2); offset < OutLen; offset += hop) {
        grain->ReverseRange(0, grainLen - 1);
        const Integer skip = offset < 0 ? -offset : 0;
        if (skip >= grainLen) continue;
        Integer at = offset + skip, end = std::min(offset + grainLen - 1, OutLen - 1);
        if (end >= at) Work.PasteSample(grain.get(), skip, at, end, 2, false);
      }
      if (AttackMode <= 0) Work.DeclickEdge(0, OutLen - 1, false, 1.0f);
      if (Diffuse) Work.FadeRange(0, G, 0, 1, 3, 10);
      break;
    }
    case 2:
    case 3: {
      Work.DeclickEdge(0, Len - 1, true, 1.0f);
      const bool curve = FillMode == 3;
      const Integer block = curve ? std::clamp((Integer)Round(Work.MsToFrames(1)), 1, 256) : 256;
      TTimeStretcher stretcher;
      if (stretcher.CreateEngine(block, Work.Channels, 1, Work.SampleRate) != 0) break;
      std::unique_ptr<TWAVSample> control;
      if (curve) {
        const Integer blocks = (OutLen + block - 1) / block;
        control = FloatLike(Work, 2, blocks);
        const Double span = std::max(Len - Work.MsToFrames(40), 1.0);
        Double prev = 0;
        for (Integer j = 0; j < blocks; ++j) {
          // Maps the share of output done to the share of source used, fast at first and slower
          // later: at x = 0.5, y = log 2 / log 3 = 0.63, so half the output has used 63 % of span.
          const Double x = (Double)(j + 1) * block / OutLen, y = std::log(2 * x + 1) / std::log(3.0);
          const Double p = y * span / block;
          // Source blocks used by this output block. The limits keep the stored ratio 1 / w
          // between 0.1 and 100.
          const Double w = std::clamp(p - prev, 0.01, 10.0);
          prev = p;
          control->SetValue(j, 0, (Single)(1 / w));
          control->SetValue(j, 1, 1.0f);
        }
        stretcher.ControlSample = control.get();
      }
      // The stretcher writes into Work, so its input needs a copy of its own.
      std::vector<Single> in((size_t)Len * (size_t)Work.Channels);
      std::memcpy(in.data(), Work.Data, in.size() * sizeof(Single));
      ThreadProgressText = "Stretching...";
      stretcher.Process(in.data(), Floats(Work), true, Work.Channels, 1.0, OutLen, Len);
      break;
    }
    default:
      break;
  }
}

void TDrumStretcher::StretchSlice(Integer A, Integer B, Integer C) {
  if (!Sample || A < 0 || B < A || B > Sample->Length - 1) return;
  Sample->MakeResident();
  Sample->ChangeFormat(Sample->Channels, sfFloat32, false, false);
  const Integer len = B - A + 1, newLen = C - A + 1;
  // The resampler reads PitchFactor work frames for each output frame, so the work is made longer
  // or shorter beforehand. For 1000 new frames at factor 2 it holds 2000, and resampling brings it
  // back to 1000.
  const Integer outLen = std::max<Integer>(1, (Integer)Round(newLen * PitchFactor));
  const Integer w = Lookahead->Window();
  // A slice no longer than the look-ahead window has no usable envelope, so it is only resized and
  // its end declicked, with no fill and no pitch change.
  if (len <= w) {
    if (!KeepLength) Resize(B, C);
    Sample->DeclickEdge(A, B, true, 0.5f);
    return;
  }
  const Integer chans = Sample->Channels;
  std::unique_ptr<TWAVSample> env = FloatLike(*Sample, 1, outLen), work = FloatLike(*Sample, chans, outLen);
  std::memcpy(work->Data, Sample->FramePtr(A), (size_t)std::min(outLen, len) << work->FrameShift);
  Single* e = Floats(*env);
  // Skipped when the slice has enough frames already: the copy above has then cut it to outLen,
  // and only pitch and the end remain to be done.
  if (len < outLen) {
    // a, b: the slice's look-ahead peak envelope, smoothed.
    Envelope(*work, e, len);
    const Integer d = len > w ? len - w - 1 : 0;
    Follow(e, len, work->MsToFrames(2), work->MsToFrames(20));
    // c: the body ends where the envelope last holds a third of the peak.
    const Integer f = std::min(d, (Integer)Round(len * 2.0 / 3));
    Single peak = 0;
    for (Integer i = 0; i <= f; ++i) peak = std::max(peak, e[i]);
    // Searching backward gives the last frame at or above the threshold, not the first, so a dip
    // inside the body does not end it early.
    Integer g = f;
    bool found = false;
    for (Integer i = f; i >= 0 && !found; --i)
      if (e[i] >= peak * BodyThreshold) g = i, found = true;
    for (Integer i = 0; i < outLen; ++i) e[i] = std::max(e[i], kFloor);
    // e, f: the decay slope and the tail continuing it.
    const Integer step = std::min((Integer)Round(work->MsToFrames(220)), len - 1) / 11;
    const Integer l = std::min(d, len - 1 - step);
    // The slope is taken between k and l, near the end of the slice. At 44.1 kHz with len 20000
    // and w 441, step is 882, l 19117 and k 14707: about 100 ms of decay.
    const Integer k = std::min(len - 1 - 6 * step, l);
    double slope = (Db(e[k]) - Db(e[l])) / std::max(l - k, 1) * DecayScale;
    // A rising or undefined slope becomes 0, which holds the tail at the level of l instead of
    // letting it grow.
    if (!(slope > 0)) slope = 0;
    const double at = Db(e[l]);
    for (Integer i = l + 1; i < outLen; ++i) e[i] = (Single)std::pow(10.0, (at - slope * (i - l)) / 20);
    // g, h, i: the attack faded in, the fill, diffusion.
    if (AttackMode > 0) work->FadeRange(0, g, 0, 1, 3, 10);
    Fill(*work, len, outLen, g);
    if (Diffuse) {
      const Integer v = std::min(std::max(outLen, 1), (Integer)Round(work->MsToFrames(5000)));
      std::vector<Single> hann((size_t)outLen);
      FillWindow(hann.data(), outLen, wkHann, 0);
      work->ApplyGainCurve(0, outLen - 1, hann.data());
      Filter->SetSample(work.get());
      Filter->SetNoiseImpulse(v, DiffuseSeed);
      Filter->WetLevel = 1;
      Filter->DryLevel = 0;
      Filter->SilenceBefore = true;
      Filter->SilenceAfter = true;
      Filter->MixMode = 0;
      Integer first = 0, last = outLen - 1;
      Filter->Process(first, last);
      Filter->Mix(first, last);
      // The work buffer is local, so the filter must not keep pointing to it after this call.
      Filter->SetSample(nullptr);
    }
    // j: the envelope the work has now.
    std::unique_ptr<TWAVSample> m = FloatLike(*Sample, 1, outLen);
    Single* mv = Floats(*m);
    Envelope(*work, mv, outLen);
    const Integer valid = outLen - w;
    if (valid > 0)
      for (Integer i = valid; i < outLen; ++i) mv[i] = mv[valid - 1];
    // The same times as for the first envelope, so that the two can be compared. Their ratio is
    // the gain, capped at 4, about +12 dB: 0.5 over 0.25 gives 2, while 0.5 over 0.05 would give
    // 10 and is held to 4.
    Follow(mv, outLen, work->MsToFrames(2), work->MsToFrames(20));
    // k: the gain that puts the slice's envelope back.
    for (Integer i = 0; i < outLen; ++i) mv[i] = std::min(e[i] / std::max(mv[i], kFloor), 4.0f);
    // l: after the body the gain runs faster.
    if (GainSpeed > 1 && g < outLen - 1) {
      // Render writes into mv, so it has to read the gain from a copy.
      std::unique_ptr<TWAVSample> copy = FloatLike(*Sample, 1, outLen);
      std::memcpy(copy->Data, mv, sizeof(Single) * (size_t)outLen);
      GainResampler->SetSource(copy.get(), false, -1, -1, -1, -1);
      GainResampler->SetRatio(GainSpeed);
      GainResampler->Position = g;
      // Counts the outputs whose read position lies before the last gain value. With outLen 1001,
      // g 200 and speed 2 that is 400, reading 200 to 998; the remaining frames repeat the last
      // one.
      const Integer inside = std::min<Integer>(outLen - g, (Integer)std::ceil((outLen - 1 - g) / GainSpeed));
      if (inside > 0) GainResampler->Render(mv + g, inside, false);
      for (Integer i = g + std::max(inside, 0); i < outLen; ++i) mv[i] = mv[i - 1];
      GainResampler->SetSource(nullptr, false, -1, -1, -1, -1);
    }
    // m: smoothing of the gain.
    Follow(mv + g, outLen - g, work->MsToFrames(10), work->MsToFrames(10));
    for (int pass = 0; pass < 3; ++pass) Follow(mv + l, outLen - l, work->MsToFrames(SmoothMs), work->MsToFrames(SmoothMs));
    // n: the crossfade from the attack, never starting before the slice.
    if (AttackMode > 0) {
      // Mode 2 moves the crossfade start to 20 ms before l or earlier, but not below frame 0.
      if (AttackMode == 2) g = std::max(0, std::min(g, l - (Integer)Round(work->MsToFrames(20))));
      // mv points into m, so this loop and the fade of m shape the very curve that is applied to
      // the work below.
      for (Integer i = 0; i < g; ++i) mv[i] = 0;
      m->FadeRange(g, l, 0, 1, 4, 0);
    }
    work->ApplyGainCurve(0, outLen - 1, mv);
    // p: the unstretched attack added back.
    if (AttackMode > 0) Sample->FadeRange(A + g, A + l, 1, 0, 4, 0);
    else Sample->SilenceRange(A, B);
    const Single* src = reinterpret_cast<const Single*>(Sample->FramePtr(A));
    Single* dst = Floats(*work);
    // Adds only up to l, where the original has faded out. With AttackMode 0 the slice was
    // silenced just before, so this adds nothing.
    for (intptr_t i = 0; i < (intptr_t)(l + 1) * chans; ++i) dst[i] += src[i];
  }
  // 3: pitch.
  if (PitchFactor != 1) {
    const Integer frames = std::max<Integer>(1, (Integer)Round(outLen / PitchFactor));
    std::unique_ptr<TWAVSample> pitched = FloatLike(*Sample, chans, frames);
    PitchResampler->SetSource(work.get(), false, -1, -1, -1, -1);
    PitchResampler->SetRatio(PitchFactor);
    PitchResampler->Position = 0;
    PitchResampler->Render(Floats(*pitched), frames, chans == 2);
    PitchResampler->SetSource(nullptr, false, -1, -1, -1, -1);
    work = std::move(pitched);
  }
  // 4: the end declicked, or crossfaded into a loop.
  const Integer u = work->Length;
  if (LoopFade < 0) {
    if (DeclickEnd) work->DeclickEdge(0, u - 1, true, 0.5f);
  } else {
    const Integer j = (Integer)Round(LoopFade * u), n = std::min(j, u - j);
    // Blends the end towards the frames before j, so that playing on from j after the last frame
    // is continuous. With u 1000 and LoopFade 0.25, j and n are 250: frame 999 becomes 249/250 of
    // frame 249, and frame 750 is unchanged. As n is at most u - j, no frame already blended is
    // read.
    for (Integer k = 1; k <= n; ++k) {
      const Single t = (Single)k / n;
      for (Integer ch = 0; ch < chans; ++ch)
        work->SetValue(u - k, ch, t * work->GetValue(u - k, ch) + (1 - t) * work->GetValue(j - k, ch));
    }
  }
  // 5, 6: the slice gets its new length and the work.
  if (!KeepLength) Resize(B, C);
  Sample->SilenceRange(A, B);
  // With KeepLength a longer result may run past B up to the end of the sample; otherwise it is
  // cut at C.
  Integer at = A, end = std::min(A + u - 1, KeepLength ? Sample->Length - 1 : C);
  if (end >= at) Sample->PasteSample(work.get(), 0, at, end, 2, false);
}
