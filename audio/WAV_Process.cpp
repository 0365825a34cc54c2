// Level processing of TWAVSample: DC removal, normalising, peak reduction
// by phase rotation, gains, gain curves, channel matrices, silence gating,
// fades and crossfades and edge de-clicking. Ranges are held to the sample;
// mapped data is made resident first and the overview is freed afterwards.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_FFT.h"
#include "audio/dsp/DSP_FFTFilter.h"
#include "audio/dsp/DSP_Smoothing.h"
#include "audio/dsp/SoundProcs.h"
#include "audio/dsp/SoundProcs_Renderer.h"
#include "vcl/SysUtils.h"

namespace {

// The range held to the sample, the data resident and float; nil when
// nothing is left to process.
Single* FloatRange(TWAVSample* S, Integer& From, Integer& To, Integer AChannels) {
  if (!ClampInside(S, From, To) || !S->MakeResident()) return nullptr;
  S->ChangeFormat(AChannels, sfFloat32, false, false);
  if (S->SampleFormat != sfFloat32 || !S->Data || !ClampInside(S, From, To)) return nullptr;
  return reinterpret_cast<Single*>(S->FramePtr(From));
}

constexpr Single Tiny = 1.0f / 16777216.0f;  // 2^-24

}  // namespace

void TWAVSample::RemoveDCOffset(Integer From, Integer To) {
  if (From < 0 || From > To || To > Length - 1) return;
  Single* d = FloatRange(this, From, To, Channels);
  if (!d) return;
  const Integer n = To - From + 1, chans = Channels;
  for (Integer c = 0; c < chans; ++c) {
    double sum = 0;
    for (Integer i = 0; i < n; ++i) sum += d[(intptr_t)i * chans + c];
    const Single mean = (Single)(sum / n);
    for (Integer i = 0; i < n; ++i) d[(intptr_t)i * chans + c] -= mean;
  }
  DataChanged(false);
}

Single TWAVSample::NormalizeRange(Integer From, Integer To, Single Target, bool OnlyIfAbove, bool UseRMS,
                                  bool ToFloat) {
  if (IsEmpty() || !ClampInside(this, From, To) || !MakeResident()) return 0;
  if (ToFloat) ChangeFormat(Channels, sfFloat32, false, false);
  if (IsEmpty() || !Data) return 0;
  const Single level = UseRMS ? (Single)GetRMS(From, To) : GetPeak(From, To);
  if (level > 0 && (!OnlyIfAbove || level > Target)) {
    const Single gain = Target / level;
    const intptr_t n = (intptr_t)(To - From + 1) * Channels;
    if (SampleFormat == sfInt16) {
      int16_t* p = reinterpret_cast<int16_t*>(FramePtr(From));
      for (intptr_t i = 0; i < n; ++i) p[i] = (int16_t)std::clamp<Int64>(Round(p[i] * gain), -32768, 32767);
    } else {
      Single* p = reinterpret_cast<Single*>(FramePtr(From));
      ScaleMono(p, p, (Integer)n, gain);
    }
    DataChanged(false);
  }
  return level;
}

Single TWAVSample::MinimizePeakByPhase(Integer From, Integer To, bool Normalize) {
  if (IsEmpty() || !FloatRange(this, From, To, Channels)) return 0;
  const Integer frames = To - From + 1;
  TWAVSample w(Channels, sfFloat32, frames, true);
  w.SampleRate = SampleRate;
  TFFTFilter filter;
  filter.SetSample(&w);
  const Integer k = std::clamp<Integer>(FFTOrderForSize((Integer)Round(SampleRate / 64)), 4, 20);
  TWAVSample curve(2, sfFloat32, (1 << k) + 1, true);
  curve.SampleRate = SampleRate;
  for (Integer i = 0; i < curve.Length; ++i) curve.SetValue(i, 0, 1.0f);

  // The range rotated by Angle; a trial stops once it reaches the best peak.
  Single best;
  auto attempt = [&](Double Angle, bool Final) -> Single {
    if (!w.SetLength(frames, false)) throw EOutOfMemory("Out of memory");
    std::memcpy(w.Data, FramePtr(From), (size_t)frames << FrameShift);
    for (Integer i = 0; i < curve.Length; ++i) curve.SetValue(i, 1, (Single)Angle);
    filter.SetEQCurve(&curve, false);
    filter.WetLevel = 1;
    filter.DryLevel = 0;
    filter.KeepTail = Final && To == Length - 1;
    filter.StopLevel = Final ? -1 : best;
    Integer first = 0, last = frames - 1;
    filter.Process(first, last);
    if (filter.PeakLevel == -1) return 2147483648.0f;
    filter.Mix(first, last);
    if (filter.KeepTail) filter.AddTail(first, last);
    return filter.PeakLevel;
  };

  const Single p0 = GetPeak(From, To);
  best = p0;
  Double bestAngle = 0;
  constexpr Integer Passes = 249;
  for (Integer i = 1; i <= Passes; ++i) {
    const Double gain = best > 0 ? p0 / best : 1;
    filter.ProgressPrefix = "Pass " + IntToStr((int64_t)i) + "/" + IntToStr((int64_t)Passes) + ": " +
                            FloatToStrF(AmplitudeToDB((Single)gain), ffFixed, 15, 1) + "dB" + "  " +
                            FloatToStrF(gain, ffFixed, 15, 2) + "      ";
    const Double angle = i * 0.025132741228718345907;
    const Single peak = attempt(angle, false);
    if (peak < best) {
      best = peak;
      bestAngle = angle;
    }
  }
  if (bestAngle != 0) {
    attempt(bestAngle, true);
    Integer position = From, end = -1;
    PasteSample(&w, 0, position, end, 1, false);
    if (From == 0) FadeRange(0, (Integer)Round(MsToFrames(0.1)) - 1, 0, 1, 4, 0);
  }
  Single result = best;
  if (Normalize) {
    const Single peak = NormalizeRange(From, To, 1.0f, false, false, true);
    result = (Single)(p0 / std::max(peak, Tiny));
  }
  return result;
}

void TWAVSample::AmplifyRange(Integer From, Integer To, Single Gain) {
  Single* d = FloatRange(this, From, To, Channels);
  if (!d) return;
  ScaleMono(d, d, (To - From + 1) * Channels, Gain);
  DataChanged(false);
}

void TWAVSample::ApplyGainCurve(Integer From, Integer To, const Single* Gains) {
  if (!Gains) return;
  const Integer origin = From;
  Single* d = FloatRange(this, From, To, Channels);
  if (!d) return;
  const Single* g = Gains + ((int64_t)From - origin);
  const Integer n = To - From + 1, chans = Channels;
  for (Integer i = 0; i < n; ++i)
    for (Integer c = 0; c < chans; ++c) d[(intptr_t)i * chans + c] *= g[i];
  DataChanged(false);
}

void TWAVSample::ApplyChannelGains(Integer From, Integer To, const TStereoGainMatrix& Matrix) {
  const TStereoGainMatrix& m = Matrix;
  const bool plain = m.LeftToLeft == m.RightToRight && m.RightToLeft == 0 && m.LeftToRight == 0 &&
                     m.LeftToLeftStep == 0 && m.RightToRightStep == 0 && m.RightToLeftStep == 0 &&
                     m.LeftToRightStep == 0;
  if (plain) return AmplifyRange(From, To, m.LeftToLeft);
  Single* d = FloatRange(this, From, To, 2);
  if (!d || Channels != 2) return;
  ApplyStereoMatrix(d, d, To - From + 1, Matrix);
  DataChanged(false);
}

Integer TWAVSample::GateSilence(Integer From, Integer To, Single Threshold, Integer MinGap, bool Split,
                                bool TrimOnly) {
  const Integer result = To;
  if (IsEmpty() || !FloatRange(this, From, To, Channels)) return result;
  if (Split) ClearRegionsInRange(From, To, AllRegionTypes & ~(1 << rtLoop));
  if (MinGap < 0) MinGap = std::max<Integer>((Integer)Round(SampleRate * 0.03), 1);
  const Integer h = std::max<Integer>((Integer)Round(SampleRate * 0.005), 1);
  const Integer chans = Channels;
  Single* d = reinterpret_cast<Single*>(Data);
  auto peakAt = [&](Integer f) {
    Single p = 0;
    for (Integer c = 0; c < chans; ++c) p = std::max(p, std::fabs(d[(intptr_t)f * chans + c]));
    return p;
  };

  struct TItem {
    Integer Start, End;
  };
  std::vector<TItem> items;
  Integer stretch = From;
  for (int64_t p = From; p <= (int64_t)To + 1; ++p) {
    if (p <= To && peakAt((Integer)p) <= Threshold) continue;
    const Integer a = stretch, last = (Integer)p - 1;
    stretch = (Integer)p + 1;
    if (last < a) continue;
    const bool edge = a == From || p == (int64_t)To + 1;
    if ((TrimOnly && !edge) || (a != 0 && (int64_t)last - a + 1 <= MinGap)) continue;

    // Fade out from the stretch start, fade back in to end at its last frame.
    double g = a == 0 ? 0 : 1, step = -1.0 / h;
    int64_t turn = -1;
    if (last < Length - 1) {
      turn = p - h - 1;
      if (turn < 0) {
        g = (double)turn / h;
        step = 1.0 / h;
      } else if (turn < (int64_t)a + h) {
        turn = std::max<int64_t>(((int64_t)a + last) / 2, a);
      }
    }
    bool open = false, closed = false;
    TItem item{0, last};
    for (Integer f = a; f <= last; ++f) {
      const Single gain = (Single)std::clamp(g, 0.0, 1.0);
      for (Integer c = 0; c < chans; ++c) d[(intptr_t)f * chans + c] *= gain;
      if (Split || TrimOnly) {
        const Single peak = peakAt(f);
        if (!open) {
          if (peak < Tiny) open = true, item.Start = f;
        } else if (step < 0) {
          if (peak >= Tiny) item.Start = f + 1;
        } else if (!closed && peak >= 0.01f) {
          item.End = f - 1;
          closed = true;
        }
      }
      if (f == turn) step = -step;
      // Held to 0..1 (a start below 0 rises through it first).
      g += step;
      if (step < 0) g = std::max(g, 0.0);
      g = std::min(g, 1.0);
    }
    if (open) items.push_back(item);
  }

  Integer last = result;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->Start >= it->End) continue;
    if (Split && it->End + 1 <= To) AddRegion("", it->End + 1, MarkerEnd);
    DeleteRange(it->Start, it->End, false);
    last -= it->End - it->Start + 1;
  }
  DataChanged(false);
  return last;
}

void TWAVSample::FadeRange(Integer From, Integer To, Single StartLevel, Single EndLevel, Integer Curve,
                           Single Tension) {
  MixSample(nullptr, 0, From, To, StartLevel, EndLevel, Curve, Tension);
}

void TWAVSample::MixSample(TWAVSample* Source, Integer SourceOffset, Integer From, Integer To, Single StartLevel,
                           Single EndLevel, Integer Curve, Single Tension) {
  if (IsEmpty() || To < From) return;
  const Integer chans = std::max<Integer>(Channels, Source ? Source->Channels : 1);
  Integer a = From, b = To;
  if (!FloatRange(this, a, b, chans)) return;
  if ((Curve & 0x100) && (int64_t)To - From + 1 <= MsToFrames(50)) Curve = 4;
  const int kind = Curve & 0xFF;
  const double n = (double)To - From;
  TSmoother smoother;
  TSmootherState state;
  if (kind <= 1) {
    SetupSmoother(smoother, kind, n, Tension);
    ResetSmoother(state, 0);
  }
  const double tension = Tension == 0 ? 10.0 : Tension;
  const bool falling = EndLevel < StartLevel;
  Single* d = reinterpret_cast<Single*>(Data);
  const Integer sourceChans = Source ? Source->Channels : 0;
  // The smoother runs from the range start, also over frames before the sample.
  for (int64_t q = kind <= 1 ? From : a; q <= b; ++q) {
    const double t = (double)(q - From + 1) / (n + 2);
    double v = t;
    switch (kind) {
      case 0:
      case 1: {
        const double s = SmootherStep(smoother, state, 1.0);
        v = t + s * (1 - t);
        break;
      }
      case 3: {
        const double x = falling ? 1 - t : t;
        v = tension > 0 ? (std::pow(tension + 1, x) - 1) / tension
                        : std::log(-tension * x + 1) / std::log(-tension + 1);
        if (falling) v = 1 - v;
        break;
      }
      case 4: v = (std::cos((1 - t) * M_PI) + 1) * 0.5; break;
      default: break;
    }
    if (q < a) continue;
    const Single g = (Single)(StartLevel + v * (EndLevel - StartLevel));
    Single* f = d + q * chans;
    for (Integer c = 0; c < chans; ++c) f[c] *= g;
    if (!Source) continue;
    // Frames outside the source count as silence.
    const int64_t sf = q + SourceOffset - From;
    if (sf < 0 || sf > Source->Length - 1) continue;
    for (Integer c = 0; c < chans; ++c)
      f[c] += (1 - g) * Source->GetValue((Integer)sf, sourceChans == 1 ? 0 : c);
  }
  DataChanged(false);
}

void TWAVSample::DeclickEdge(Integer From, Integer To, bool AtEnd, Single LengthFactor) {
  if (IsEmpty() || From >= To) return;
  Single* d = FloatRange(this, From, To, Channels);
  if (!d || From >= To) return;
  // The filter starts at the edge frame: the last one for the end edge.
  if (AtEnd) d += (intptr_t)(To - From) * Channels;
  DeclickEdgeFrames(d, To - From + 1, Channels, SampleRate, AtEnd, LengthFactor);
  DataChanged(false);
}
