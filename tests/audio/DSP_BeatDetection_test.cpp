// Beat detection on clicks placed in silence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_BeatDetection.h"
#include "support/SoxSignals.h"

namespace {
// A 5 ms 2 kHz burst from sox at Rate.
std::vector<float> Burst(int Rate) { return SoxSynth(Rate, "synth 0.005 sine 2000 fade 0 0.005 0.004"); }

// Adds the burst at each time in At, rounded to the nearest frame: 1.04 s at 44100 Hz is frame
// 45864. Overlapping bursts are summed, and burst frames past the end of the sample are dropped.
std::unique_ptr<TWAVSample> WithClicks(int Rate, double Seconds, const std::vector<double>& At) {
  auto s = std::make_unique<TWAVSample>(1, sfFloat32, (Integer)(Seconds * Rate), true);
  s->SampleRate = Rate;
  const std::vector<float> b = Burst(Rate);
  Single* d = reinterpret_cast<Single*>(s->Data);
  for (double t : At)
    for (size_t i = 0; i < b.size(); ++i) {
      const size_t f = (size_t)std::lround(t * Rate) + i;
      if (f < (size_t)s->Length) d[f] += b[i];
    }
  return s;
}

TBDSlices Detect(TWAVSample* S) {
  TBeatDetector d;
  d.SetSample(S);
  d.Detect();
  return d.Slices;
}

// The first frame above 5 % of the peak at or after From.
Integer FirstAbove(TWAVSample* S, Integer From) {
  // The peak of the whole sample, so the threshold does not depend on From. Without a frame above
  // it the result is -1.
  const Single peak = S->GetPeak(0, S->Length - 1);
  for (Integer f = From; f < S->Length; ++f)
    if (std::fabs(S->GetValue(f, 0)) > 0.05f * peak) return f;
  return -1;
}
}  // namespace

TEST(BeatDetector, ClicksInSilence) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  std::unique_ptr<TWAVSample> one = WithClicks(44100, 3, {1.0});
  const TBDSlices s1 = Detect(one.get());
  ASSERT_EQ(s1.size(), 1u);
  // Frame 40000 lies ahead of the click at 44100, so this finds the click's first clear frame. The
  // slice may start up to 882 frames, 20 ms, before it.
  const Integer above = FirstAbove(one.get(), 40000);
  EXPECT_LE(s1[0].Start, above);
  EXPECT_GE(s1[0].Start, above - 882);
  EXPECT_GE(s1[0].Start, 44100 - 2);  // the zero crossing at the click's start

  // Clicks 40 ms apart count as one slice, clicks half a second apart each get their own. A click
  // 50 ms before the end gets none.
  std::unique_ptr<TWAVSample> two = WithClicks(44100, 3, {1.0, 1.04});
  EXPECT_EQ(Detect(two.get()).size(), 1u);
  std::unique_ptr<TWAVSample> apart = WithClicks(44100, 3, {1.0, 1.5, 2.0});
  EXPECT_EQ(Detect(apart.get()).size(), 3u);
  std::unique_ptr<TWAVSample> late = WithClicks(44100, 3, {1.0, 2.95});
  EXPECT_EQ(Detect(late.get()).size(), 1u);
}

TEST(BeatDetector, OtherRatesGiveSourceFrames) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  std::unique_ptr<TWAVSample> s = WithClicks(48000, 3, {0.5, 1.5});
  const TBDSlices slices = Detect(s.get());
  ASSERT_EQ(slices.size(), 2u);
  // At 44100 Hz the first click would be at frame 22050, far outside the tolerance, so slice
  // starts must be in the sample's own frames.
  EXPECT_NEAR(slices[0].Start, 24000, 100);
  EXPECT_NEAR(slices[1].Start, 72000, 100);
}

TEST(BeatDetector, MarkersReplaceOnlyTheirRangeAndType) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  std::unique_ptr<TWAVSample> s = WithClicks(44100, 3, {0.5, 1.5, 2.5});
  TBeatDetector d;
  d.SetSample(s.get());
  d.Detect();
  ASSERT_EQ(d.Slices.size(), 3u);
  s->AddRegion("before", 100, MarkerEnd);
  s->AddRegion("inside", 50000, MarkerEnd);
  s->GetRegion(s->AddRegion("region", 40000, 70000))->RegionType = rtRegion;
  s->AddRegion("after", 120000, MarkerEnd);
  // Of the markers only the one at 50000 lies in the range and goes; the region at 40000 stays
  // because of its type. The second slice, near frame 66150, comes in as the unnamed marker.
  d.WriteMarkers(s.get(), 30000, 80000);
  std::vector<std::string> names;
  for (Integer i = 0; i < s->RegionCount(); ++i) names.push_back(s->GetRegion(i)->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"before", "region", "", "after"}));
  EXPECT_EQ(s->GetRegion(2)->Start, d.Slices[1].Start);

  // An empty sample: no slices, the range only cleared.
  TWAVSample empty(1, sfFloat32, 0, true);
  d.SetSample(&empty);
  d.Detect();
  EXPECT_TRUE(d.Slices.empty());
  // The range covers all 132300 frames, so the three markers go and the region is what remains.
  d.WriteMarkers(s.get(), 0, 200000);
  EXPECT_EQ(s->RegionCount(), 1);
}
