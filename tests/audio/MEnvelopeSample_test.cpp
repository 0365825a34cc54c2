#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_MEnvelope_Sample.h"
#include "support/EnvelopePoints.h"

namespace {

std::unique_ptr<TWAVSample> Constant(Integer Frames, float Left, float Right) {
  auto s = std::make_unique<TWAVSample>(2, sfFloat32, Frames, true);
  for (Integer i = 0; i < Frames; ++i) s->SetValue(i, 0, Left), s->SetValue(i, 1, Right);
  s->SampleRate = 1000;
  return s;
}

}  // namespace

TEST(EnvelopeFromSample, SilenceGivesAConstantZeroEnvelope) {
  auto s = Constant(500, 0, 0);
  TCustomMEnvelope env;
  ComputeFromSample(env, s.get(), 0, 5, 20);
  ASSERT_GE(env.Count(), 2);
  for (const TMEnvPoint& p : env.Points) EXPECT_EQ(p.Level, 0.0f);
  EXPECT_EQ(env.LoopStart, -1);
}

TEST(EnvelopeFromSample, LevelsNormalisedUnlessKept) {
  // Left and right average to 0.4; the followers start at the first value.
  auto s = Constant(400, 0.6f, 0.2f);
  TCustomMEnvelope env;
  ComputeFromSample(env, s.get(), 0, 5, 20);
  EXPECT_NEAR(env.Points.front().Level, 1.0f, 1e-6);
  EXPECT_NEAR(env.GetValueAt(0.4), 1.0f, 1e-3);
  // Without a tempo a release tail follows: 2 ms per frame at 1000 Hz, the
  // sample's 400 frames last 0.8 and the tail falls towards 0 after them.
  EXPECT_GT(env.GetDuration(), 0.8);
  EXPECT_LT(env.Points.back().Level, 0.05f);

  TCustomMEnvelope kept;
  ComputeFromSample(kept, s.get(), cfsKeepLevels | cfsSmooth, 5, 20);
  EXPECT_NEAR(kept.Points.front().Level, 0.4f, 1e-6);
  for (const TMEnvPoint& p : kept.Points) EXPECT_EQ(p.Kind, 10);

  // Bipolar: (x + 1) / 2 of the signal, kept as it is.
  TCustomMEnvelope bip;
  ComputeFromSample(bip, s.get(), cfsBipolar | cfsKeepLevels, 5, 20);
  EXPECT_NEAR(bip.Points.front().Level, 0.7f, 1e-6);
}

TEST(EnvelopeFromSample, FollowsARiseThroughThreeFollowers) {
  auto s = Constant(1000, 0, 0);
  for (Integer i = 500; i < 1000; ++i) s->SetValue(i, 0, 1), s->SetValue(i, 1, 1);
  TCustomMEnvelope env;
  ComputeFromSample(env, s.get(), 0, 10, 10);
  const double frame = 2.0 / 1000;  // envelope time per frame without a tempo
  EXPECT_NEAR(env.GetValueAt(400 * frame), 0.0f, 1e-4);
  EXPECT_NEAR(env.GetValueAt(990 * frame), 1.0f, 1e-3);
  // One follower of 10 / sqrt(3) frames would be at 1 - 0.01^(1 / 5.77),
  // about 0.55, one frame after the step; three in cascade lag well behind.
  const float first = env.GetValueAt(500 * frame);
  EXPECT_GT(first, 0.05f);
  EXPECT_LT(first, 0.3f);
  EXPECT_GT(env.GetValueAt(503 * frame), 0.5f);
}

TEST(EnvelopeFromSample, ATempoGivesBeatStepsAndALoop) {
  auto s = Constant(1000, 0.5f, 0.5f);
  s->Tempo = 120;
  TCustomMEnvelope env;
  ComputeFromSample(env, s.get(), 0, 10, 10);
  EXPECT_EQ(env.EnvFlags & 3, 3);
  EXPECT_EQ(env.LoopStart, 0);
  EXPECT_EQ(env.LoopEnd, env.Count() - 1);
  // 120 beats a minute at 1000 frames a second: 1/500 beat per frame, and
  // no release tail.
  EXPECT_NEAR(env.GetDuration(), 999 / 500.0, 1e-4);
}

TEST(EnvelopeFromSample, EmptySampleChangesNothing) {
  TWAVSample empty;
  TCustomMEnvelope env;
  env.AppendPoint(1, 0.5, 0);
  const Integer n = env.Count();
  ComputeFromSample(env, &empty, 0, 5, 5);
  EXPECT_EQ(env.Count(), n);
}

TEST(EnvelopeFilter, AZeroSumKernelIsAMovingAverage) {
  // Steps of 0.002 (SecondScale 2); a ramp up and a fall, length limit 1.
  TCustomMEnvelope e;
  SetTimes(e, {{0, 0.2}, {0.3, 0.2}, {0.5, 0.9}, {0.52, 0.1}, {1, 0.1}});
  e.Length = 1;
  std::vector<float> r(501);
  for (size_t i = 0; i < r.size(); ++i) r[i] = e.GetValueAt(i * 0.002);
  TWAVSample kernel(1, sfFloat32, 10, true);
  for (Integer i = 0; i < 10; ++i) kernel.SetValue(i, 0, (i & 1) ? -0.5f : 0.5f);
  e.FilterPoints(1, &kernel, 0, 0, 0, 0, 0, 1e-7f);
  EXPECT_NEAR(e.GetDuration(), 1.0, 1e-5);
  // Frame m is the mean of frames m - 4 .. m + 5, the ends held.
  for (int m = 0; m <= 500; m += 7) {
    double want = 0;
    for (int j = m - 4; j <= m + 5; ++j) want += r[(size_t)std::clamp(j, 0, 500)];
    EXPECT_NEAR(e.GetValueAt(m * 0.002), want / 10, 2e-4) << m;
  }
}

TEST(EnvelopeFilter, FollowerEnds) {
  struct Case {
    double Length;
    double Duration;
    float End;
  } cases[] = {
      // No length limit: the padding falls to 0 behind the old end.
      {EnvNoLength, 1.0 + 20 * 0.002, 0.0f},
      // With a limit: cut at the length, holding the last value.
      {1.0, 1.0, 0.8f},
  };
  for (const Case& c : cases) {
    TCustomMEnvelope e;
    SetTimes(e, {{0, 0.8}, {1, 0.8}});
    e.Length = c.Length;
    e.FilterPoints(0, nullptr, 20, 0.5, 20, 0.5, 0, 1e-6f);
    EXPECT_NEAR(e.GetDuration(), c.Duration, 1e-4) << c.Length;
    EXPECT_NEAR(e.GetValueAt(0.5), 0.8f, 1e-4) << c.Length;
    EXPECT_NEAR(e.Points.back().Level, c.End, 0.05f) << c.Length;
    if (c.Length == EnvNoLength) {
      EXPECT_LT(e.GetValueAt(1.01), 0.7f);
    }
  }
}

TEST(EnvelopeFilter, OffsetFlagsAndMarks) {
  TCustomMEnvelope e;
  SetTimes(e, {{0, 0}, {0.2, 0}, {0.4, 1}, {0.6, 1}, {1, 0}});
  e.Length = 1;
  e.Points[3].PointFlag = 2;
  e.LoopStart = 1;
  e.LoopEnd = 4;
  e.MarkIndex = 2;
  TCustomMEnvelope later;
  SetTimes(later, {{0, 0}, {0.2, 0}, {0.4, 1}, {0.6, 1}, {1, 0}});
  later.Length = 1;
  e.FilterPoints(0, nullptr, 0, 0, 0, 0, 0, 1e-6f);  // spans 0: unchanged shape
  later.FilterPoints(0, nullptr, 0, 0, 0, 0, 10, 1e-6f);  // 10 steps later
  EXPECT_NEAR(e.GetValueAt(0.3), 0.5, 1e-4);
  EXPECT_NEAR(later.GetValueAt(0.32), 0.5, 1e-4);
  EXPECT_NEAR(e.GetPointTime(e.LoopStart), 0.2, 1e-5);
  EXPECT_NEAR(e.GetPointTime(e.LoopEnd), 1.0, 1e-5);
  EXPECT_NEAR(e.GetPointTime(e.MarkIndex), 0.4, 1e-5);
  Integer flagged = -1;
  for (Integer i = 0; i < e.Count(); ++i)
    if (e.Points[(size_t)i].PointFlag == 2) flagged = i;
  ASSERT_GE(flagged, 0);
  EXPECT_NEAR(e.GetPointTime(flagged), 0.6, 1e-5);
}

TEST(EnvelopeFilter, TooShortEnvelopesStayAsTheyAre) {
  struct Case {
    std::initializer_list<std::pair<double, double>> Points;
  } cases[] = {{{{0, 0.5}}}, {{{0, 0.5}, {0.0009, 0.7}}}, {{{0, 0.5}, {0.0009, 0.7}, {0.00095, 0.1}}}};
  for (const Case& c : cases) {
    TCustomMEnvelope e;
    SetTimes(e, c.Points);
    e.MarkIndex = 0;
    const TMEnvPoints before = e.Points;
    e.FilterPoints(0, nullptr, 5, 0.5, 5, 0.5, 0, 0.01f);
    ASSERT_EQ(e.Count(), (Integer)before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(e.Points[i].Delta, before[i].Delta);
      EXPECT_EQ(e.Points[i].Level, before[i].Level);
    }
    EXPECT_EQ(e.MarkIndex, 0);
  }
}
