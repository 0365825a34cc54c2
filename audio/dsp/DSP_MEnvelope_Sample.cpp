#include "audio/dsp/DSP_MEnvelope_Sample.h"

#include <algorithm>
#include <cmath>

#include "audio/WAV.h"
#include "audio/dsp/DSP_Smoothing.h"
#include "foundation/AllTools.h"

void ComputeFromSample(TCustomMEnvelope& Env, TWAVSample* Sample, Integer Options, double RiseMs, double FallMs) {
  if (!Sample || Sample->IsEmpty() || !Sample->MakeResident() || !Sample->Data) return;
  Env.Clear();
  Env.ClearPoints();
  ShowThreadProgressText(&Env, "Computing envelope...", 0, 0);

  const Integer n = std::min<Integer>(Sample->Length, 4194304);
  double dt = 2.0 / Sample->SampleRate;
  const bool hasTempo = Sample->Tempo > 0;
  if (hasTempo) {
    Env.EnvFlags |= 3;
    dt = Sample->Tempo / (Sample->SampleRate * 60.0);
  }

  TFollower f[3];
  const double rise = Sample->MsToFrames(RiseMs) / std::sqrt(3.0);
  const double fall = Sample->MsToFrames(FallMs) / std::sqrt(3.0);
  for (TFollower& x : f) SetupFollower(x, rise, fall);

  const Integer chans = Sample->Channels;
  Env.Points.reserve((size_t)n);
  double peak = 0;
  for (Integer i = 0; i < n; ++i) {
    double x = Sample->GetValue(i, 0);
    if (chans == 2) x = (x + Sample->GetValue(i, 1)) / 2.0;
    double r = (Options & cfsBipolar) ? (x + 1.0) * 0.5 : std::fabs(x);
    if (i == 0) {
      for (TFollower& x2 : f) x2.V0 = r;
    } else {
      r = FollowerStep(f[2], FollowerStep(f[1], FollowerStep(f[0], r)));
    }
    Env.AppendPoint(i == 0 ? 0.0 : dt, r, 0);
    peak = std::max(peak, r);
  }

  if (!hasTempo && Env.Length == EnvNoLength) {
    const Int64 tail = Round(Sample->MsToFrames(FallMs)) + 1;
    for (Int64 i = 0; i < tail; ++i) Env.AppendPoint(dt, FollowerStep(f[2], FollowerStep(f[1], FollowerStep(f[0], 0))), 0);
  }

  if (peak > 0 && (!(Options & cfsKeepLevels) || peak > 1))
    for (TMEnvPoint& p : Env.Points) p.Level = (Single)(p.Level / peak);

  Env.DecimatePoints(1.0 / 512.0, -1, -1);
  if (Options & cfsSmooth)
    for (TMEnvPoint& p : Env.Points) p.Kind = 10;

  Env.FitToLength();
  if (Env.EnvFlags & 1)
    Env.SetLoop(0, Env.Count() - 1);
  else
    Env.SetLoop(-1, -1);
  Env.Recalculate();
}
