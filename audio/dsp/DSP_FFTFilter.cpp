/*
 * Filters a range of frames by convolving it with an impulse, one FFT block at a time, and writes
 * the outcome back over the source. A setter turns a sample, a gain curve or noise into the
 * impulse and fixes the delay and flags that the later steps read. Process brings the source to
 * the common format and rate and fills the result, Mix scales that into the range, and AddTail
 * adds what rings on behind it. The source must be set before the impulse, which takes its rate
 * from it, and the First and Last that Process returns belong in the later calls.
 */
#include "audio/dsp/DSP_FFTFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/dsp/DSP_FFT.h"
#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/SoundProcs.h"
#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "vcl/SysUtils.h"

namespace {

// Dest := A x B in the packed spectrum layout R0, R1, I1, ..., R(N/2).
void MulPack(const Single* A, const Single* B, Single* Dest, Integer N) {
  if (ippsMulPack_32f) {
    ippsMulPack_32f(A, B, Dest, N);
    return;
  }
  // The first bin is real and, for an even N, so is the last. With N = 8 the values 0 and 7 stand
  // alone and the pairs are 1-2, 3-4 and 5-6; with N = 7 only value 0 stands alone.
  Dest[0] = A[0] * B[0];
  const Integer last = (N & 1) ? N : N - 1;
  if (!(N & 1)) Dest[N - 1] = A[N - 1] * B[N - 1];
  for (Integer i = 1; i < last; i += 2) {
    // Both parts are computed before either is stored, because Process passes the same buffer as A
    // and Dest.
    const Single re = A[i] * B[i] - A[i + 1] * B[i + 1];
    const Single im = A[i] * B[i + 1] + A[i + 1] * B[i];
    Dest[i] = re;
    Dest[i + 1] = im;
  }
}

// Valid only while the sample holds sfFloat32 data, and to be fetched again after a call that can
// resize or convert the sample.
Single* Floats(TWAVSample* S) { return reinterpret_cast<Single*>(S->Data); }

// Input values that are not finite count as 0: one would spread over a
// whole block.
inline Single Finite(Single V) { return std::isfinite(V) ? V : 0.0f; }

String ResamplingText(const String& Prefix, Double Rate) {
  return Prefix + "Resampling to " + IntToStr((int64_t)Round(Rate)) + "Hz";
}

}  // namespace

TFFTFilter::TFFTFilter() : Impulse(new TWAVSample), Result(new TWAVSample), FFT(new TFFT) {
  // Set here because Reset leaves StopLevel alone, so a limit given by the caller survives the
  // choice of an impulse.
  StopLevel = -1;
  Reset();
}

TFFTFilter::~TFFTFilter() {
  delete Impulse;
  delete Result;
  delete FFT;
}

// Every setter starts with this, so levels and flags that a caller wants to differ have to be
// assigned after the impulse is set. Source and ProgressPrefix keep their values.
void TFFTFilter::Reset() {
  Delay = 0;
  ImpulseStart = 0;
  KeepTail = SilenceBefore = SilenceAfter = true;
  MixMode = 0;
  WetLevel = 1;
  DryLevel = 0;
  ImpulseGain = 1;
}

void TFFTFilter::ClearImpulse() {
  Impulse->FreeData(true);
  ImpulseStart = 0;
  Delay = 0;
}

void TFFTFilter::PrepareImpulse() {
  if (Impulse->IsEmpty()) {
    ClearImpulse();
    return;
  }
  Impulse->ChangeFormat(Impulse->Channels, sfFloat32, false, false);
  const Double rate = Source ? std::max(Impulse->SampleRate, Source->SampleRate) : Impulse->SampleRate;
  // Taken before the resampling below replaces the impulse's rate. A 22050 Hz impulse for a 44100
  // Hz source gives 0.5, whose square root enters the final gain.
  ImpulseGain = (Single)(Impulse->SampleRate / rate);
  ThreadProgressText = ResamplingText(ProgressPrefix, rate);
  Impulse->SetSampleRate(9, rate);
  ShowThreadProgressText(this, "Computing impulse...", 0, 0);

  Integer first = 0, last = Impulse->Length - 1;
  Impulse->TrimRange(first, last, 0);
  // TrimRange moves first past the silent lead. SetImpulse adds that count to Delay, so the cut
  // does not make the wet signal come early.
  ImpulseStart = first;
  // A response with nothing above silence is no impulse.
  if (Impulse->IsEmpty() || Impulse->GetPeak(0, Impulse->Length - 1) <= 0) {
    ClearImpulse();
    return;
  }

  const Integer chans = Impulse->Channels, frames = Impulse->Length;
  const Single* d = Floats(Impulse);
  double v = 0;
  for (Integer c = 0; c < chans; ++c) {
    double sum = 0;
    for (Integer i = 0; i < frames; ++i) {
      const double x = d[(intptr_t)i * chans + c];
      sum += MixMode == 1 ? x : x * x;
    }
    // The strongest channel sets one gain for all, which keeps the balance between channels. The
    // first sum is taken as it is, because in mode 1 sums can be negative and a start at 0 would
    // hide them.
    v = c == 0 ? sum : std::max(v, sum);
  }
  if (MixMode != 1) v = std::sqrt(v);
  // With equal rates and mode 0, an impulse of 3 and 4 has the energy 25, so v is 5 and the gain
  // 0.2. A sum of exactly 0, possible in mode 1 when values cancel, gives a gain of 1 instead of a
  // division by zero.
  ImpulseGain = v != 0 ? (Single)(std::sqrt((double)ImpulseGain) / v) : 1.0f;
}

void TFFTFilter::SetImpulse(TWAVSample* AImpulse, Integer Mode) {
  Reset();
  // Has to follow Reset, which clears the mode, and precede PrepareImpulse, which chooses the
  // normalisation by it.
  MixMode = Mode;
  if (!AImpulse) {
    ClearImpulse();
    return;
  }
  Impulse->AssignSample(AImpulse, asAllProperties | asCopyData);
  PrepareImpulse();
  // This is the length of the untrimmed response less one: the part that rings on after the last
  // source frame. With 100 silent frames cut and 1000 kept, Delay is 1099.
  if (HasImpulse()) Delay = ImpulseStart + Impulse->Length - 1;
}

void TFFTFilter::SetEQCurve(TWAVSample* Curve, bool Smooth) {
  Reset();
  if (!Curve || Curve->IsEmpty()) {
    ClearImpulse();
    return;
  }
  // Works on the caller's own curve, which stays smoothed afterwards.
  if (Smooth) SmoothCurve(Curve, 1.0 / 128.0);
  const Integer len = Curve->Length;
  const Integer k = FFTOrderForSize(len - 1);
  if ((int64_t)len != ((int64_t)1 << k) + 1) DebugMessageBox("Wrong EQ length.", true);
  // A curve of 1025 frames gives k = 10 and a transform of 2048 points, whose bins 0 to 1024 match
  // the curve's frames one to one.
  if (!FFT->Init(k + 1, 1, 2, IPP_FFT_DIV_INV_BY_N)) {
    ClearImpulse();
    return;
  }
  const Integer n = FFT->Size(), half = n / 2;
  std::vector<Single> x((size_t)n);
  // Bins past the curve's last frame take its gain and phase.
  auto gain = [&](Integer b) { return Curve->GetValue(std::min(b, len - 1), 0); };
  auto phase = [&](Integer b) { return Curve->Channels > 1 ? Curve->GetValue(std::min(b, len - 1), 1) : 0.0f; };
  // DC and the highest bin have only a real value in the packed layout, so their phase is not
  // used.
  x[0] = gain(0);
  for (Integer b = 1; b < half; ++b) {
    const Single g = gain(b), p = phase(b);
    x[(size_t)(2 * b - 1)] = g * std::cos(p);
    x[(size_t)(2 * b)] = g * std::sin(p);
  }
  x[(size_t)(n - 1)] = gain(half);
  FFT->Inverse(x.data(), x.data(), nullptr);

  std::vector<Single> window((size_t)n + 2);
  // The window is two points longer than the impulse, and the loop below skips its first and last
  // point, so the zero ends of a Hann shape do not fall on impulse frames.
  FillWindow(window.data(), n + 2, wkHann, 0.25);
  Impulse->FreeData(true);
  Impulse->SetFormat(1, sfFloat32);
  if (!Impulse->SetLength(n, false)) throw EOutOfMemory("Out of memory");
  Impulse->SampleRate = Source ? Source->SampleRate : Curve->SampleRate;
  Single* d = Floats(Impulse);
  // Rotates the impulse by half its length, so that its centre, which the inverse transform leaves
  // at frame 0, comes to frame half.
  for (Integer i = 0; i < n; ++i) d[i] = x[(size_t)((i + half) % n)] * window[(size_t)i + 1];
  FFT->FreeBuffers();
  ImpulseStart = 0;
  // With n = 2048 the centre is at 1024 and Delay is 1023. Result frame 0 is then the convolution
  // at First - 1023 + 2047 = First + 1024, which is source frame First, so the output lines up
  // with the input.
  Delay = (n - 1) / 2;
  // An equaliser reads the real audio on both sides of the range, which avoids a jump at its
  // edges, and leaves nothing to add behind it.
  KeepTail = SilenceBefore = SilenceAfter = false;
}

void TFFTFilter::SetNoiseImpulse(Integer ALength, Integer Seed) {
  Reset();
  ShowThreadProgressText(this, "Computing impulse...", 0, 0);
  Impulse->FreeData(true);
  if (ALength > 0) {
    // One noise channel per source channel, so that each is filtered with its own.
    Impulse->SetFormat(Source ? Source->Channels : 1, sfFloat32);
    Impulse->SampleRate = Source ? Source->SampleRate : 44100;
    if (!Impulse->SetLength(ALength, true)) throw EOutOfMemory("Out of memory");
    Impulse->FillNoise(0, ALength - 1, true, 1.0f, Seed);
  }
  PrepareImpulse();
  // Half the length of the burst is taken as its delay, which spreads the sound evenly to both
  // sides of its old place.
  if (HasImpulse()) Delay = ImpulseStart + (Impulse->Length - 1) / 2;
  KeepTail = false;
  MixMode = 2;
}

// Changes the source itself: it becomes float, gets at least as many channels as the impulse and
// takes the higher rate. First and Last are rescaled with it, so 100 becomes 200 when the rate
// doubles.
void TFFTFilter::PrepareSource(Integer& First, Integer& Last) {
  if (!HasImpulse() || !Source || !Source->MakeResident()) return;
  const Double rate = std::max(Source->SampleRate, Impulse->SampleRate);
  // Computed before SetSampleRate, which replaces the rate it divides by.
  const Double ratio = rate / Source->SampleRate;
  ThreadProgressText = ResamplingText(ProgressPrefix, rate);
  Source->ChangeFormat(std::max<Integer>(Source->Channels, Impulse->Channels), sfFloat32, true, false);
  Source->SetSampleRate(9, rate);
  // Clamped while still 64 bits wide, since the scaled position can exceed an Integer.
  First = (Integer)std::clamp<Int64>(Round(First * ratio), INT32_MIN, INT32_MAX);
  Last = (Integer)std::clamp<Int64>(Round(Last * ratio), INT32_MIN, INT32_MAX);
  Source->ClampRange(First, Last);
}

void TFFTFilter::Process(Integer& First, Integer& Last) {
  if (!HasImpulse() || !Source) {
    Result->FreeData(true);
    return;
  }
  PrepareSource(First, Last);
  ShowThreadProgressText(this, ProgressPrefix + "Filtering...", 0, 0);
  Result->FreeData(true);
  if (Source->IsEmpty() || !Source->Data || Source->SampleFormat != sfFloat32) return;

  const Integer k = Impulse->Length;
  const Integer order = FFTOrderForSize((Integer)std::min<int64_t>((int64_t)k + 32768, 1 << 29));
  // The inverse transform's division by N is folded into the impulse's
  // spectra, one per channel.
  if (!FFT->Init(order, 1, 2, IPP_FFT_NODIV_BY_ANY)) return;
  // Each block of n inputs gives n - k + 1 valid outputs. With n = 65536 and k = 10001 the hop is
  // 55536.
  const Integer n = FFT->Size(), hop = n - k + 1;
  void* work = FFT->GetWorkBuffer();
  const Integer ic = Impulse->Channels;
  std::vector<std::vector<Single>> spectra((size_t)ic, std::vector<Single>((size_t)n, 0.0f));
  for (Integer c = 0; c < ic; ++c) {
    Single* s = spectra[(size_t)c].data();
    const Single* d = Floats(Impulse) + c;
    for (Integer i = 0; i < k; ++i) s[i] = Finite(d[(intptr_t)i * ic]);
    FFT->Forward(s, s, work);
    ScaleMono(s, s, n, 1.0f / (Single)n);
  }

  const int64_t start = (int64_t)First - Delay, end = (int64_t)Last - std::min(Delay, 0);
  // Rounds the span up to whole hops. From 0 to 99 with a hop of 40 this is 139 / 40 = 3 blocks,
  // so 120 frames.
  const int64_t total = (end + hop - start) / hop * hop;
  const Integer chans = Source->Channels;
  Result->SetFormat(chans, sfFloat32);
  Result->SampleRate = Source->SampleRate;
  // Every frame is written by the blocks (a stopped run clears the rest).
  if (total > TWAVSample::MaxFrames(Result->FrameShift) || !Result->SetLength((Integer)total, false))
    throw EOutOfMemory("Out of memory");
  PeakLevel = 0;

  // Source frames lo..hi are read; the others count as silence.
  const int64_t lo = SilenceBefore ? std::max(First, 0) : 0;
  const int64_t hi = SilenceAfter ? std::min(Last, Source->Length - 1) : Source->Length - 1;
  const Single* src = Floats(Source);
  Single* out = Floats(Result);
  std::vector<Single> block((size_t)n);
  for (int64_t g = start; g <= end; g += hop) {
    const int64_t a = std::max(g, lo), b = std::min(g + n - 1, hi);
    const int64_t at = g - start;
    for (Integer c = 0; c < chans; ++c) {
      Single* x = block.data();
      std::fill(block.begin(), block.end(), 0.0f);
      for (int64_t f = a; f <= b; ++f) x[f - g] = Finite(src[f * chans + c]);
      FFT->Forward(x, x, work);
      // A mono impulse serves every source channel; otherwise each channel has its own spectrum.
      MulPack(x, spectra[(size_t)std::min(c, ic - 1)].data(), x, n);
      FFT->Inverse(x, x, work);
      Single* o = out + at * chans + c;
      // The first k - 1 outputs are mixed up with the end of the block by the circular convolution
      // and are dropped. With n = 8 and k = 3, values 2 to 7 are kept.
      for (Integer i = 0; i < hop; ++i) o[(intptr_t)i * chans] = x[k - 1 + i];
    }
    ShowThreadProgress(this, (Integer)at, (Integer)total);
    if (StopLevel > 0) {
      Single peak = 0;
      PeakOfFloats(out + at * chans, hop * chans, peak);
      PeakLevel = std::max(PeakLevel, peak);
      if (PeakLevel >= StopLevel) {
        PeakLevel = -1;
        const int64_t done = at + hop;
        std::fill(out + done * chans, out + total * chans, 0.0f);
        break;
      }
    }
  }
  // Hands the outcome back through the limit: -1 after a stop, 0 when no limit was set, else the
  // peak. A caller has to set StopLevel again before each checked run.
  StopLevel = PeakLevel;
  FFT->FreeBuffers();
}

// Call it once after each Process and before AddTail, because a kept tail is scaled in place in
// the result.
void TFFTFilter::Mix(Integer First, Integer Last) {
  if (Result->IsEmpty() || !Source || Source->IsEmpty()) return;
  ShowThreadProgressText(this, "Mixing...", 0, 0);
  Source->ClampRange(First, Last);
  if (!Source->MakeResident() || !Source->Data) return;
  // The result is mixed into the source it was made from.
  if (Source->Channels != Result->Channels || Source->SampleFormat != sfFloat32) return;
  const Integer chans = Source->Channels;
  const Integer frames = std::min(Last - First + 1, Result->Length);

  Double wet = (Double)WetLevel * ImpulseGain;
  if (MixMode == 2) {
    const Double r = Result->GetRMS(0, frames - 1);
    // Matches loudness in place of ImpulseGain. A source RMS of 0.2 against 0.05 in the result
    // gives a gain of 4; a silent result falls back to WetLevel. The source must be measured
    // before it is overwritten.
    wet = r > 0 ? WetLevel * Source->GetRMS(First, First + frames - 1) / r : WetLevel;
  }
  // The range goes scaled straight into the source (the result's range is
  // not read again); the tail is scaled in the result for AddTail. A
  // filter that leads the source (Delay <= 0) has no tail.
  Single* out = Floats(Result);
  if (wet != 1 && KeepTail && Delay > 0) {
    const Integer scaled = (Integer)std::min<int64_t>((int64_t)frames + Delay, Result->Length);
    ScaleMono(out + (intptr_t)frames * chans, out + (intptr_t)frames * chans, (scaled - frames) * chans, (Single)wet);
  }
  Single* dst = Floats(Source) + (intptr_t)First * chans;
  const Integer values = frames * chans;
  if (DryLevel != 0) {
    ScaleMono(dst, dst, values, DryLevel);
    MixMonoGain(out, dst, values, (Single)wet);
  } else if (wet != 1) {
    ScaleMono(out, dst, values, (Single)wet);
  } else {
    std::memcpy(dst, out, (size_t)values * sizeof(Single));
  }
  Source->DataChanged(false);
}

void TFFTFilter::AddTail(Integer First, Integer& Last) {
  // A filter that leads the source (Delay <= 0) has no tail: the range
  // keeps its end.
  if (Result->IsEmpty() || !KeepTail || Delay <= 0 || !Source || Source->IsEmpty()) return;
  Source->ClampRange(First, Last);
  const Integer old = Last;
  const Integer last = (Integer)std::min<int64_t>((int64_t)Last + Delay, TWAVSample::MaxFrames(Source->FrameShift) - 1);
  // Appends the frames the tail needs. With 1000 frames, Last = 999 and Delay = 500, last is 1499
  // and 500 frames are added.
  if (last >= Source->Length) Source->MoveFrames(Source->Length, last - Source->Length + 1, true);
  // Bounded by the real length again, in case the source did not grow as asked.
  Last = std::min(last, Source->Length - 1);
  if (!Source->MakeResident() || !Source->Data) return;
  if (Source->Channels != Result->Channels || Source->SampleFormat != sfFloat32) return;
  const Integer chans = Source->Channels;
  const Integer to = (Integer)std::min<int64_t>(Last, (int64_t)First + Result->Length - 1);
  if (to > old) {
    // Result frame 0 belongs to source frame First, so for a range from 100 to 199 the tail starts
    // at result frame 100. It is added at gain 1, since Mix has already scaled it, on top of the
    // audio that follows the range.
    const Single* r = Floats(Result) + (intptr_t)(old + 1 - First) * chans;
    Single* d = Floats(Source) + (intptr_t)(old + 1) * chans;
    MixMonoGain(r, d, (to - old) * chans, 1.0f);
  }
  Source->DataChanged(false);
}

// Treats the curve as a signal and filters it with an impulse whose frequency response is a
// Gaussian. The curve stays as it was if it cannot be padded to three times its length.
void TFFTFilter::SmoothCurve(TWAVSample* Curve, Double Width) {
  if (!Curve || Curve->IsEmpty()) return;
  const Double w = Width > 1.0 / 256.0 ? Width : 1.0 / 256.0;
  const Integer b = (1 << FFTOrderForSize((Integer)Round(512.0 / w))) + 1;
  const Double s = 4.0 / (w * b);
  TWAVSample kernel(1, sfFloat32, b, false);
  Single* k = Floats(&kernel);
  // A Width of 1/128 asks for 65536 steps, so b is 65537 and s about 1/128: the gain is 1 at DC
  // and about 0.61 at bin 128.
  for (Integer i = 0; i < b; ++i) k[i] = (Single)std::exp(-(i * s) * (i * s) / 2);
  TFFTFilter f;
  f.SetSample(Curve);
  kernel.SampleRate = Curve->SampleRate;
  // Smooth must be false here, because SetEQCurve calls this method when it is true and the two
  // would recurse.
  f.SetEQCurve(&kernel, false);

  Curve->ChangeFormat(Curve->Channels, sfFloat32, false, false);
  if (Curve->SampleFormat != sfFloat32 || Curve->IsEmpty()) return;
  const Integer len = Curve->Length, chans = Curve->Channels;
  if ((int64_t)len * 3 > TWAVSample::MaxFrames(Curve->FrameShift)) return;
  const bool fixed = Curve->RegionsFixed;
  Curve->RegionsFixed = true;
  Single head[2], tail[2];
  // Read before the frames are moved, while the ends are still at 0 and len - 1.
  for (Integer c = 0; c < chans; ++c) head[c] = Curve->GetValue(0, c), tail[c] = Curve->GetValue(len - 1, c);
  Curve->MoveFrames(0, len, false);
  Curve->MoveFrames(Curve->Length, len, false);
  Single* d = Floats(Curve);
  // Both sides are filled with the end values, as silence there would pull the ends of the curve
  // towards 0. For 1025 frames the curve itself then lies at 1025 to 2049.
  for (Integer i = 0; i < len; ++i)
    for (Integer c = 0; c < chans; ++c) {
      d[(intptr_t)i * chans + c] = head[c];
      d[((intptr_t)2 * len + i) * chans + c] = tail[c];
    }
  Integer first = 0, last = Curve->Length - 1;
  f.Process(first, last);
  f.Mix(first, last);
  // The rear padding goes first, so that the front padding is still at 0 to len - 1 for the second
  // call.
  Curve->DeleteRange(2 * len, Curve->Length - 1, false);
  Curve->DeleteRange(0, len - 1, false);
  Curve->RegionsFixed = fixed;
}
