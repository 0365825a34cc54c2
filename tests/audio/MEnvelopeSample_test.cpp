#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/WAV.h"
#include "audio/dsp/DSP_MEnvelope_Sample.h"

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
