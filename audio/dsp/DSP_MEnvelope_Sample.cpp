/*
 * Converts in both directions between sampled signals and envelope points. One function smooths a
 * sample's level through three followers in series, appends a point per frame, then normalises,
 * thins and fits the result. The other renders an existing envelope into a one-channel float
 * buffer at an even step, filters it with a two-way follower or a convolution, and turns every
 * buffer frame back into a point. Both make far more points than needed and rely on DecimatePoints
 * to thin them.
 */
#include "audio/dsp/DSP_MEnvelope_Sample.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/DSP_Smoothing.h"
#include "foundation/AllTools.h"

void ComputeFromSample(TCustomMEnvelope& Env, TWAVSample* Sample, Integer Options, double RiseMs, double FallMs) {
  if (!Sample || Sample->IsEmpty() || !Sample->MakeResident() || !Sample->Data) return;
  Env.Clear();
  Env.ClearPoints();
  ShowThreadProgressText(&Env, "Computing envelope...", 0, 0);

  const Integer n = std::min<Integer>(Sample->Length, 4194304);
  // With a tempo, time counts in beats: at 120 beats per minute and 48000 Hz a frame lasts 120 /
  // (48000 * 60) = 1/24000. Without one, 2 / 48000 gives the same step, so the two agree at 120.
  double dt = 2.0 / Sample->SampleRate;
  const bool hasTempo = Sample->Tempo > 0;
  if (hasTempo) {
    Env.EnvFlags |= 3;
    dt = Sample->Tempo / (Sample->SampleRate * 60.0);
  }

  TFollower f[3];
  // Three equal stages in series spread a step by about the square root of 3 times one stage, so
  // each stage gets its share: 173 frames become about 100.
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
    // Seeding all three followers with the first level starts the curve there instead of climbing
    // from 0.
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

  // A silent sample has peak 0 and must skip the division. With cfsKeepLevels a peak of 0.5 stays
  // and 1.25 is scaled to 1; without it both are scaled to 1.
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

void TCustomMEnvelope::FilterPoints(Integer KernelFlag, TWAVSample* Kernel, double AttackSpan, double AttackShare,
                                    double ReleaseSpan, double ReleaseShare, double Offset, Single Threshold) {
  if (Count() < 2) return;
  double step = SecondScale * 0.001;
  const double duration = GetDuration();
  const double steps = step > 0 ? duration / step : 0;
  if (!(steps > 0) || steps > TWAVSample::MaxFrames(2)) return;
  const Integer n = (Integer)Round(steps);
  if (n < 1) return;
  // Stretching the step makes n whole steps end exactly on the last point: 10.4 steps become 10 of
  // 1.04 each.
  step = duration / n;

  RemoveRedundantPoints();
  // Old times of the flagged and the marked points.
  std::vector<std::pair<double, Byte>> flags;
  double t = 0;
  for (const TMEnvPoint& p : Points) {
    t += p.Delta;
    if (p.PointFlag) flags.emplace_back(t, p.PointFlag);
  }
  // Indexes die with the old points, so the marks are kept as times and looked up again on the new
  // curve.
  const Integer marks[3] = {MarkIndex, LoopStart, LoopEnd};
  double markTimes[3];
  for (int i = 0; i < 3; ++i) markTimes[i] = marks[i] >= 0 ? GetPointTime(marks[i]) : -1;
  ClearPointIndexes();

  // Rendering, then padding with the end values.
  const bool withKernel = KernelFlag != 0 && Kernel && !Kernel->IsEmpty();
  if (withKernel) AttackSpan = ReleaseSpan = Kernel->Length;
  const Int64 offset = Round(Offset);
  const Int64 o = offset < 0 ? -offset : offset;
  // Padding at least as wide as the shift keeps the later cut inside the buffer.
  const Int64 front = std::max<Int64>(Round(AttackSpan), o), back = std::max<Int64>(Round(ReleaseSpan), o);
  const Int64 padded = (Int64)n + 1 + front + back + (withKernel ? Kernel->Length : 0);
  if (front < 0 || back < 0 || padded > TWAVSample::MaxFrames(2)) return;
  TWAVSample buffer(1, sfFloat32, n + 1, false);
  if (buffer.IsEmpty()) return;
  Single* v = reinterpret_cast<Single*>(buffer.Data);
  TMEnvCursor c;
  StartPlainCursor(c);
  for (Integer i = 0; i <= n; ++i) {
    v[i] = (Single)(c.Value + Centre);
    AdvancePlain(c, step);
  }
  const Single head = v[0], tail = Length != EnvNoLength ? v[n] : 0.0f;
  buffer.MoveFrames(0, (Integer)front, false);
  buffer.MoveFrames(buffer.Length, (Integer)back, false);
  v = reinterpret_cast<Single*>(buffer.Data);
  std::fill(v, v + front, head);
  std::fill(v + buffer.Length - back, v + buffer.Length, tail);
  const Integer length = buffer.Length;

  Int64 lead = front;
  if (!withKernel) {
    TFollower f;
    SetupFollower(f, AttackSpan * AttackShare, ReleaseSpan * ReleaseShare);
    f.V0 = v[0], f.V1 = 0;
    FollowMonoSingles(f, v, length);
    buffer.ReverseRange(0, length - 1);
    // Read backwards, a rise is a fall, so the attack's remainder takes the release place: a span
    // of 10 with share 0.3 gives 3 forwards and 7 here.
    SetupFollower(f, (1 - ReleaseShare) * ReleaseSpan, (1 - AttackShare) * AttackSpan);
    f.V0 = v[0], f.V1 = 0;
    FollowMonoSingles(f, v, length);
    buffer.ReverseRange(0, length - 1);
  } else {
    const Integer k = Kernel->Length;
    std::vector<Single> kernel((size_t)k);
    for (Integer i = 0; i < k; ++i) kernel[(size_t)i] = Kernel->GetValue(i, 0);
    Single sum = 0;
    if (ippsSum_32f)
      ippsSum_32f(kernel.data(), k, &sum, ippAlgHintAccurate);
    else
      for (Single x : kernel) sum += x;
    if (sum == 0) {
      std::fill(kernel.begin(), kernel.end(), 1.0f);
      sum = (Single)k;
    }
    TWAVSample conv(1, sfFloat32, length + k - 1, true);
    if (conv.IsEmpty()) return;
    Single* out = reinterpret_cast<Single*>(conv.Data);
    if (ippsConv_32f) {
      ippsConv_32f(v, length, kernel.data(), k, out);
    } else {
      for (Integer i = 0; i < length; ++i)
        for (Integer j = 0; j < k; ++j) out[i + j] += v[i] * kernel[(size_t)j];
    }
    conv.AmplifyRange(0, conv.Length - 1, 1 / sum);
    buffer.AssignSample(&conv, asCopyData);
    lead += k / 2;
  }
  // Cutting lead - offset frames removes the padding and the kernel's delay of k / 2 and applies
  // the shift: with lead 20 and offset 5, 15 frames go and the curve starts 5 steps later.
  buffer.DeleteRange(0, (Integer)(lead - offset - 1), false);
  if (buffer.IsEmpty()) return;
  v = reinterpret_cast<Single*>(buffer.Data);

  TMEnvPoints points((size_t)buffer.Length);
  for (Integer i = 0; i < buffer.Length; ++i) {
    points[(size_t)i].Delta = i == 0 ? 0.0f : (Single)step;
    points[(size_t)i].Level = v[i];
  }
  Points = std::move(points);
  Recalculate();
  TruncateToLength();
  for (const auto& f : flags) {
    const Integer i = InsertPointOnCurve(f.first);
    if (i >= 0 && i < Count()) Points[(size_t)i].PointFlag = f.second;
  }
  Integer* indexes[3] = {&MarkIndex, &LoopStart, &LoopEnd};
  for (int i = 0; i < 3; ++i)
    if (markTimes[i] >= 0) *indexes[i] = InsertPointOnCurve(markTimes[i]);
  Recalculate();
  DecimatePoints(Threshold, -1, -1);
}
