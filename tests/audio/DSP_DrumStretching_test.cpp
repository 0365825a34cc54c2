// Drum stretching: slice lengths with carry, short slices, kept length,
// loop crossfade, attack modes and every fill mode on a drum-like loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_DrumStretching.h"
#include "foundation/SharedLibs.h"
#include "support/SoxSignals.h"

namespace {
constexpr int kRate = 44100;

// Hits of decaying noise starting at the given frames, one marker each.
std::unique_ptr<TWAVSample> Loop(Integer Frames, const std::vector<Integer>& Hits, Integer Channels = 1) {
  auto s = std::make_unique<TWAVSample>(Channels, sfFloat32, Frames, true);
  s->SampleRate = kRate;
  s->RegionsFixed = false;  // markers follow the frames
  // The fixed seed gives the same noise on each call, so loops with equal arguments are equal.
  uint32_t seed = 5;
  for (size_t h = 0; h < Hits.size(); ++h) {
    // A hit rings until the next one starts, the last until the end of the sample.
    const Integer end = h + 1 < Hits.size() ? Hits[h + 1] : Frames;
    for (Integer f = Hits[h]; f < end; ++f) {
      seed = seed * 1664525u + 1013904223u;
      const float noise = (float)(seed >> 8) / 16777216.0f - 0.5f;
      // The decay counts from the hit itself and falls to 1/e after 2000 frames. The noise lies
      // between -0.5 and 0.5.
      const float v = 0.8f * std::exp(-(float)(f - Hits[h]) / 2000.0f) *
                      (0.6f * std::sin(0.05f * (f - Hits[h])) + 0.8f * noise);
      // Channels after the first get the inverted signal, so mixed-up channels show in a
      // comparison.
      for (Integer c = 0; c < Channels; ++c) s->SetValue(f, c, c ? -v : v);
    }
    // A hit at frame 0 gets no marker, so the marker lists in the tests are one shorter than the
    // hit lists.
    if (Hits[h] > 0) s->AddRegion("", Hits[h], MarkerEnd);
  }
  return s;
}

std::vector<Integer> Markers(TWAVSample& S) {
  std::vector<Integer> r;
  for (Integer i = 0; i < S.RegionCount(); ++i) r.push_back(S.GetRegion(i)->Start);
  return r;
}

// The caller owns the stretcher. It works on S in place, so tests that compare with the old sound
// copy the sample first.
TDrumStretcher* Stretcher(TWAVSample* S, Double Factor, Integer FillMode) {
  auto* d = new TDrumStretcher;
  d->FillMode = FillMode;
  d->SetSample(S);
  d->StretchFactor = Factor;
  return d;
}
}  // namespace

TEST(DrumStretcher, SliceLengthsWithCarry) {
  struct {
    Double Factor;
    std::vector<Integer> Hits;
    Integer Frames;
    std::vector<Integer> WantMarkers;
    Integer WantFrames;
  } cases[] = {
      {1.0, {0, 1000, 2001}, 3000, {1000, 2001}, 3000},
      {1.5, {0, 1000, 2001}, 3000, {1500, 3002}, 4500},  // 1500, 1502, 1498
      {0.5, {0, 5000, 12000}, 20000, {2500, 6000}, 10000},
  };
  // With factor 1.5 the slices of 1000, 1001 and 999 frames would become 1500, 1501.5 and 1498.5.
  // The half frames are carried over, giving 1500, 1502 and 1498, which add up to exactly 4500.
  for (auto& c : cases) {
    for (Integer fill : {0, 1}) {
      std::unique_ptr<TWAVSample> s = Loop(c.Frames, c.Hits);
      s->Tempo = 120;
      std::unique_ptr<TDrumStretcher> d(Stretcher(s.get(), c.Factor, fill));
      Integer last = c.Frames - 1;
      // The last frame is inclusive and passed by reference: it comes back as the last frame of
      // the stretched range.
      d->StretchRange(0, last);
      EXPECT_EQ(s->Length, c.WantFrames) << c.Factor;
      EXPECT_EQ(last, c.WantFrames - 1);
      EXPECT_EQ(Markers(*s), c.WantMarkers) << c.Factor;
      // The tempo follows the length: stretched by 1.5, a loop at 120 is then at 80.
      EXPECT_DOUBLE_EQ(s->Tempo, 120 / c.Factor);
      for (Integer f = 0; f < s->Length; ++f) ASSERT_TRUE(std::isfinite(s->GetValue(f, 0)));
    }
  }
}

TEST(DrumStretcher, ShortSlicesKeepLengthAndLoopFade) {
  // A slice within the 10 ms look-ahead: lengthened with silence only.
  std::unique_ptr<TWAVSample> s = Loop(1300, {0, 1000});
  std::unique_ptr<TWAVSample> before(new TWAVSample(s.get(), true));
  std::unique_ptr<TDrumStretcher> d(Stretcher(s.get(), 1.5, 0));
  Integer last = 1299;
  // The slice has 300 frames, less than the 441 of 10 ms. It grows to 450, so the range ends at
  // 1449 and the 150 new frames are zero.
  d->StretchRange(1000, last);
  EXPECT_EQ(last, 1449);
  ASSERT_EQ(s->Length, 1450);
  for (Integer f = 0; f < 1000; ++f) ASSERT_EQ(s->GetValue(f, 0), before->GetValue(f, 0));
  for (Integer f = 1300; f < 1450; ++f) ASSERT_EQ(s->GetValue(f, 0), 0.0f);

  // KeepLength: the sample and Last stay.
  std::unique_ptr<TWAVSample> k = Loop(6000, {0, 3000});
  std::unique_ptr<TDrumStretcher> dk(Stretcher(k.get(), 1.5, 0));
  dk->KeepLength = true;
  last = 5999;
  dk->StretchRange(0, last);
  EXPECT_EQ(last, 5999);
  EXPECT_EQ(k->Length, 6000);
  EXPECT_EQ(Markers(*k), std::vector<Integer>{3000});

  // LoopFade 0.5 on 1000 frames: frames 500..999 crossfade with 0..499.
  std::unique_ptr<TWAVSample> l = Loop(1000, {0});
  std::unique_ptr<TWAVSample> orig(new TWAVSample(l.get(), true));
  std::unique_ptr<TDrumStretcher> dl(Stretcher(l.get(), 1.0, 0));
  dl->LoopFade = 0.5;
  last = 999;
  dl->StretchRange(0, last);
  ASSERT_EQ(l->Length, 1000);
  // Here e counts back from the end. Frame 999 is almost wholly frame 499 of the original (t =
  // 0.002), while frame 500 is wholly itself (t = 1), so the fade starts without a jump.
  for (Integer e = 1; e <= 500; ++e) {
    const float t = (float)e / 500;
    ASSERT_NEAR(l->GetValue(1000 - e, 0), t * orig->GetValue(1000 - e, 0) + (1 - t) * orig->GetValue(500 - e, 0), 1e-6f)
        << e;
  }
  for (Integer f = 0; f < 500; ++f) ASSERT_EQ(l->GetValue(f, 0), orig->GetValue(f, 0));
}

// Attack mode 2 on a slice less than 20 ms longer than the look-ahead: the
// crossfade starts at the slice, never in the one before it.
TEST(DrumStretcher, AttackModeTwoStaysInsideTheSlice) {
  for (Integer mode : {1, 2}) {
    // 441 frames are 10 ms, so the second slice has 941 frames: 500 beyond the look-ahead, where
    // 20 ms would be 882. Doubled it has 1882 frames and ends at frame 4881.
    std::unique_ptr<TWAVSample> s = Loop(3000 + 441 + 500, {0, 3000});
    std::unique_ptr<TWAVSample> before(new TWAVSample(s.get(), true));
    std::unique_ptr<TDrumStretcher> d(Stretcher(s.get(), 2.0, 0));
    d->AttackMode = mode;
    Integer last = s->Length - 1;
    d->StretchRange(3000, last);
    EXPECT_EQ(last, 3000 + 2 * 941 - 1);
    for (Integer f = 0; f < 3000; ++f) ASSERT_EQ(s->GetValue(f, 0), before->GetValue(f, 0)) << mode << " " << f;
    for (Integer f = 3000; f < s->Length; ++f) ASSERT_TRUE(std::isfinite(s->GetValue(f, 0)));
  }
}

namespace {
// Stretches the drum loop by 1.5 with Fill; the attacks' first millisecond
// stays as it was and every slice gets its length.
std::unique_ptr<TWAVSample> StretchLoop(Integer Fill, Integer Channels, bool Diffuse = false) {
  const std::vector<Integer> hits = {0, 11025, 22050, 33075};
  std::unique_ptr<TWAVSample> s = Loop(44100, hits, Channels);
  std::unique_ptr<TWAVSample> orig(new TWAVSample(s.get(), true));
  std::unique_ptr<TDrumStretcher> d(Stretcher(s.get(), 1.5, Fill));
  d->Diffuse = Diffuse;
  Integer last = 44099;
  d->StretchRange(0, last);
  EXPECT_EQ(s->Length, 66150);
  // A slice of 11025 frames would become 16537.5. The lengths are 16538, 16537, 16537 and 16538,
  // which add up to the 66150 frames checked above.
  EXPECT_EQ(Markers(*s), (std::vector<Integer>{16538, 33075, 49612}));  // with carry from the end
  // Slice starts after stretching, paired by index with those in hits, so each attack is compared
  // at its new place.
  const std::vector<Integer> now = {0, 16538, 33075, 49612};
  for (size_t h = 0; h < hits.size(); ++h)
    for (Integer i = 0; i < 44; ++i)
      for (Integer c = 0; c < Channels; ++c)
        EXPECT_NEAR(s->GetValue(now[h] + i, c), orig->GetValue(hits[h] + i, c), 1e-5f) << Fill << " " << h << " " << i;
  for (Integer f = 0; f < s->Length; ++f) EXPECT_TRUE(std::isfinite(s->GetValue(f, 0)));
  return s;
}

// Sum of squares over the first channel only, with To included.
double Energy(TWAVSample& S, Integer From, Integer To) {
  double e = 0;
  for (Integer f = From; f <= To; ++f) e += (double)S.GetValue(f, 0) * S.GetValue(f, 0);
  return e;
}
}  // namespace

TEST(DrumStretcher, EveryFillModeKeepsTheAttacks) {
  for (Integer ch : {1, 2}) {
    std::unique_ptr<TWAVSample> plain = StretchLoop(0, ch);
    // These frames lie in the first slice, which now runs to 16537 but had only 11025 frames of
    // sound to begin with. Fill mode 0 gives the level that the other modes must exceed.
    const double silent = Energy(*plain, 12000, 16000);
    for (Integer fill : {1, 2, 3}) {
      std::unique_ptr<TWAVSample> s = StretchLoop(fill, ch);
      // Grains and the stretcher carry sound into the lengthened part. (The
      // stand-in engine reads far ahead, so with the control curve the
      // short slice's input runs out before its end: that one only differs.)
      if (fill < 3) {
        // The added constant keeps the bound above zero even when the plain version is fully
        // silent here.
        EXPECT_GT(Energy(*s, 12000, 16000), 100 * silent + 1e-4) << fill << " " << ch;
      } else {
        EXPECT_GT(std::fabs(Energy(*s, 0, 16000) - Energy(*plain, 0, 16000)), 1e-3) << ch;
      }
    }
  }
  // Diffuse is covered only by the checks inside StretchLoop: length, markers, attacks and finite
  // values.
  StretchLoop(1, 1, true);
}

namespace {
// With the library folder pointing elsewhere, modes 2 and 3 must give exactly the values of mode
// 0. A failed check inside StretchLoop also makes the result false, since the parent process sees
// only the exit code.
bool FallbackWithoutLibrary() {
  SharedDllFolder = ORBIT_BIN_DIR "/../testlibs/elastique_missing/";
  std::unique_ptr<TWAVSample> plain = StretchLoop(0, 1);
  for (Integer fill : {2, 3}) {
    std::unique_ptr<TWAVSample> s = StretchLoop(fill, 1);
    for (Integer f = 0; f < s->Length; ++f)
      if (s->GetValue(f, 0) != plain->GetValue(f, 0)) return false;
  }
  return !::testing::Test::HasFailure();
}
}  // namespace

TEST(DrumStretcher, WithoutTheLibraryStretcherModesFallBack) {
  // In this style the child process starts the test program afresh, so no library loaded by an
  // earlier test is present. The changed folder also stays in the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(FallbackWithoutLibrary() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(DrumStretcher, PitchKeepsTheSliceLengths) {
  for (Double pitch : {1.5, 0.75}) {
    std::unique_ptr<TWAVSample> s = Loop(44100, {0, 11025, 22050, 33075}, 2);
    // With a stretch factor of 1 only the pitch changes, so length and markers must come out as
    // they went in.
    std::unique_ptr<TDrumStretcher> d(Stretcher(s.get(), 1.0, 1));
    d->PitchFactor = pitch;
    Integer last = 44099;
    d->StretchRange(0, last);
    EXPECT_EQ(s->Length, 44100);
    EXPECT_EQ(Markers(*s), (std::vector<Integer>{11025, 22050, 33075}));
    double energy = 0;
    for (Integer f = 0; f < s->Length; ++f) {
      ASSERT_TRUE(std::isfinite(s->GetValue(f, 1)));
      energy += (double)s->GetValue(f, 0) * s->GetValue(f, 0);
    }
    // Guards against an output that has the right length but is nearly silent.
    EXPECT_GT(energy, 10);
  }
}
