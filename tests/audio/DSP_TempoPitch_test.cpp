// Tempo detection (the own detector and the library's analyser) on click
// tracks, and pitch detection on tones, all from sox.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_PitchDetection.h"
#include "audio/dsp/DSP_TempoDetection2.h"
#include "audio/dsp/DSP_TempoDetection3.h"
#include "foundation/SharedLibs.h"
#include "support/SoxSignals.h"

namespace {
constexpr int kRate = 44100;

// The caller owns the result. V is interleaved, so the frame count is its size over Channels; an
// empty V gives a sample with no frames and skips the copy.
TWAVSample* MakeSample(const std::vector<float>& V, Integer Channels = 1) {
  auto* s = new TWAVSample(Channels, sfFloat32, (Integer)(V.size() / (size_t)Channels), false);
  s->SampleRate = kRate;
  if (!V.empty()) std::memcpy(s->Data, V.data(), V.size() * sizeof(float));
  return s;
}

std::vector<float> Clicks(int Bpm, double Seconds) { return SoxClicks(kRate, Bpm, Seconds); }

// Clicks lie at multiples of the beat period, 22050 frames at 120 BPM. Frame 22000 leaves a
// remainder of 22000, and the smaller of 22000 and 50 is 50, so early and late positions count
// alike.
double DistanceToClick(Integer Frame, int Bpm) {
  const double period = kRate * 60.0 / Bpm, r = std::fmod((double)Frame, period);
  return std::min(r, period - r);
}
}  // namespace

TEST(TempoDetectorEx, ClickTracks) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  struct {
    int Bpm;
    double Seconds;
    double Tolerance;
  } cases[] = {{90, 30, 0.01}, {140, 30, 0.01}, {90, 2, 0.05}};
  for (auto& c : cases) {
    std::unique_ptr<TWAVSample> s(MakeSample(Clicks(c.Bpm, c.Seconds)));
    // Stops here if sox delivered too little, before a bad tempo could be blamed on the detector.
    ASSERT_GT(s->Length, kRate);
    TTempoDetectorEx d;
    d.Detect(s.get());
    EXPECT_NEAR(d.Tempo, c.Bpm, c.Tolerance) << c.Bpm << " BPM, " << c.Seconds << " s";
    if (c.Seconds < 10) {
      // The envelope holds one value per ten frames, so 10 s are 44100 values. The 2 s case ends
      // after this check.
      EXPECT_GE(d.Envelope->Length, 10 * kRate / 10);  // repeated to at least 10 s
      continue;
    }
    d.ApplyResult(2);
    EXPECT_DOUBLE_EQ(s->Tempo, d.Tempo);
    EXPECT_TRUE(s->IsLoop);
    // A negative downbeat means none was set. The position may be up to 441 frames, 10 ms, from a
    // click.
    ASSERT_GE(s->GetDownbeat(), 0);
    EXPECT_LT(DistanceToClick(s->GetDownbeat(), c.Bpm), kRate / 100) << c.Bpm;
  }
}

TEST(TempoDetectorEx, ShortSamplesGiveNoTempo) {
  std::unique_ptr<TWAVSample> s(MakeSample(std::vector<float>(kRate / 2, 0.1f)));
  // A marker value: for a sample that is too short, ApplyResult does write, and replaces 77 with
  // 0. A failed search, tested below, leaves it alone.
  s->Tempo = 77;
  TTempoDetectorEx d;
  d.Detect(s.get());
  EXPECT_EQ(d.Tempo, 0);
  EXPECT_EQ(d.Phase, 0);
  d.ApplyResult(0);
  EXPECT_EQ(s->Tempo, 0);
  std::unique_ptr<TWAVSample> empty(MakeSample({}));
  d.Detect(empty.get());
  EXPECT_EQ(d.Tempo, 0);
}

TEST(TempoDetectorEx, SilenceAndNaNStoreNoResult) {
  struct Case {
    const char* Name;
    float Value;
    double Rate;
  } cases[] = {{"NaN", NAN, kRate}, {"NaN at 48 kHz", NAN, 48000}, {"silence", 0.0f, kRate}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Two seconds are long enough for the search to run, so these cases end in SearchFailed and
    // not in the short-sample path.
    std::unique_ptr<TWAVSample> s(MakeSample(std::vector<float>(2 * kRate, c.Value)));
    s->SampleRate = c.Rate;
    // These three are set to differ from what a successful result stores, so that a stray write
    // shows.
    s->Tempo = 77;
    s->IsLoop = false;
    s->NoStretch = true;
    TTempoDetectorEx d;
    d.Detect(s.get());
    EXPECT_TRUE(d.SearchFailed);
    EXPECT_EQ(d.Tempo, 0);
    EXPECT_EQ(d.Phase, 0);
    // The types run one after another on the same sample without a reset, which works because none
    // of them may change it.
    for (Integer type : {0, 1, 2}) {
      SCOPED_TRACE(type);
      d.ApplyResult(type);
      EXPECT_EQ(s->Tempo, 77);
      EXPECT_FALSE(s->IsLoop);
      EXPECT_TRUE(s->NoStretch);
      EXPECT_EQ(s->Length, 2 * kRate);
      EXPECT_EQ(s->RegionCount(), 0);
    }
  }
}

namespace {
// A drum loop: kick on beats 1 and 3, snare on 2 and 4, closed hi-hats on
// every eighth note; Bars[i] bars at Bpms[i] one after the other.
std::vector<float> DrumLoop(const std::vector<std::pair<double, int>>& Sections) {
  // Hit times are gathered first and the voices mixed in afterwards, because the buffer length is
  // known only once all sections are laid out.
  std::vector<double> kicks, snares, hats;
  double t = 0;
  for (auto [bpm, bars] : Sections) {
    const double beat = 60.0 / bpm;
    // The time runs on across sections, so a tempo change falls exactly on a bar line. Even b are
    // beats 1 and 3, odd b are 2 and 4.
    for (int b = 0; b < 4 * bars; ++b, t += beat) {
      (b % 2 ? snares : kicks).push_back(t);
      hats.push_back(t);
      hats.push_back(t + beat / 2);
    }
  }
  // The length is the sum of the beats, so the loop ends on the bar: one bar at 120 BPM is 88200
  // frames. Voices that ring longer are cut there.
  std::vector<float> v((size_t)std::lround(t * kRate), 0.0f);
  uint32_t seed = 7;
  auto noise = [&seed] {
    // A fixed seed gives the same noise in each run. The unsigned multiplication wraps by
    // definition, and dividing the signed view by 2^31 gives values from -1 to just under 1.
    seed = seed * 1664525u + 1013904223u;
    return (float)((int32_t)seed / 2147483648.0);
  };
  // Adds rather than assigns, so a hat on a beat sounds together with the kick or snare. Snares
  // and hats draw from one noise sequence, so changing the order of these calls changes the
  // signal.
  auto add = [&](const std::vector<double>& At, double Length, auto&& Voice) {
    for (double a : At) {
      const size_t from = (size_t)std::lround(a * kRate);
      for (size_t i = 0; i < (size_t)(Length * kRate) && from + i < v.size(); ++i)
        v[from + i] += Voice((double)i / kRate);
    }
  };
  // The sine's argument is the integral of the frequency 50 + 60 * exp(-30x), which is 110 Hz at x
  // = 0.
  add(kicks, 0.25, [](double x) {  // a sine falling from 110 to 50 Hz
    return (float)(0.7 * std::exp(-x * 18) * std::sin(2 * M_PI * (50 * x + 60 * (1 - std::exp(-x * 30)) / 30)));
  });
  add(snares, 0.18, [&](double x) {
    return (float)(std::exp(-x * 25) * (0.35 * noise() + 0.25 * std::sin(2 * M_PI * 190 * x)));
  });
  // Captured by reference, so the previous noise value carries over from one hat to the next.
  float last = 0;
  add(hats, 0.05, [&](double x) {
    const float n = noise(), high = n - last;  // differenced noise: the top octaves
    last = n;
    return (float)(0.12 * std::exp(-x * 90) * high);
  });
  return v;
}
}  // namespace

TEST(TempoDetector, DrumLoopsWithEighthNoteHiHats) {
  struct Case {
    const char* Name;
    std::vector<std::pair<double, int>> Sections;
    double Tempo;  // the mean of the beats' tempos
  } cases[] = {
      {"90 BPM, one bar", {{90, 1}}, 90},
      {"90 BPM, two bars", {{90, 2}}, 90},
      {"120 BPM, one bar", {{120, 1}}, 120},
      {"120 BPM, two bars", {{120, 2}}, 120},
      {"140 BPM, two bars", {{140, 2}}, 140},
      {"140 BPM, eight bars", {{140, 8}}, 140},
      {"120 then 100 BPM", {{120, 8}, {100, 8}}, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TWAVSample> s(MakeSample(DrumLoop(c.Sections)));
    // The detector works on the sample it is built with and writes the result into it. The sample
    // is declared first, so it is destroyed last.
    TTempoDetector d(s.get());
    ASSERT_NE(d.Analyser, nullptr);
    d.Detect(3);
    // For the last case 32 beats at 120 and 32 at 100 average to 110, and the 2.2 BPM allowed
    // rules out either section's tempo alone. Taking the eighth-note hats for beats would double
    // the tempo and fail as well.
    EXPECT_NEAR(s->Tempo, c.Tempo, 0.02 * c.Tempo);
    EXPECT_TRUE(s->IsLoop);
  }
}

TEST(TempoDetector, ModesThroughTheLibrary) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  const std::vector<float> clicks = Clicks(120, 20);
  for (Integer mode : {1, 2, 3}) {
    // A fresh sample per mode, because Detect leaves its tempo and regions in the sample.
    std::unique_ptr<TWAVSample> s(MakeSample(clicks));
    TTempoDetector d(s.get());
    ASSERT_NE(d.Analyser, nullptr);
    d.Detect(mode);
    EXPECT_NEAR(s->Tempo, 120, 1) << mode;
    EXPECT_TRUE(s->IsLoop);
    if (mode == 1) {
      // Mode 1 makes a region per beat. 20 s at 120 BPM hold 40 clicks, so some may be missed at
      // the ends; each start may be 1500 frames, about 34 ms, from a click.
      EXPECT_GE(s->RegionCount(), 30);
      for (Integer i = 0; i < s->RegionCount(); ++i) EXPECT_LT(DistanceToClick(s->GetRegion(i)->Start, 120), 1500);
    } else if (mode == 2) {
      ASSERT_GE(s->RegionCount(), 8);
      String name;
      s->GetRegionName(0, name);
      // Names are bar and beat, both counted from one, so the fifth region opens bar 2. Each
      // fourth region, starting with the first, has the downbeat type.
      EXPECT_EQ(s->GetRegion(0)->Name, "001:01");
      EXPECT_EQ(s->GetRegion(1)->Name, "001:02");
      EXPECT_EQ(s->GetRegion(4)->Name, "002:01");
      for (Integer i = 0; i < 8; ++i)
        EXPECT_EQ(s->GetRegion(i)->RegionType == rtDownbeat, i % 4 == 0) << i;
      EXPECT_LT(DistanceToClick(s->GetRegion(0)->Start, 120), 1500);
    } else {
      // Mode 3 is checked by its downbeat alone.
      ASSERT_GE(s->GetDownbeat(), 0);
      EXPECT_LT(DistanceToClick(s->GetDownbeat(), 120), 1500);
    }
  }
  // A sample without frames: nothing to feed, no hang.
  std::unique_ptr<TWAVSample> empty(MakeSample({}));
  TTempoDetector d(empty.get());
  d.Detect(2);
  EXPECT_EQ(empty->RegionCount(), 0);
}

namespace {
std::vector<float> Tones() {
  std::vector<float> v;
  // Phase restarts with each tone, but 440 Hz has completed whole cycles after one second, so the
  // joint is smooth.
  for (auto [hz, seconds] : {std::pair{440.0, 1.0}, std::pair{523.25, 2.0}})
    for (int i = 0; i < (int)(seconds * kRate); ++i) v.push_back((float)(0.5 * std::sin(2 * M_PI * hz * i / kRate)));
  return v;
}
}  // namespace

TEST(PitchDetector, TonesThroughTheLibrary) {
  std::vector<float> a440(2 * kRate);
  for (size_t i = 0; i < a440.size(); ++i) a440[i] = (float)(0.5 * std::sin(2 * M_PI * 440 * (double)i / kRate));
  std::unique_ptr<TWAVSample> s(MakeSample(a440));
  // Must be gone after detection: the loop below expects the name A5 on each region that is left.
  s->AddRegion("old", 10, 20);
  {
    TPitchDetector d(s.get());
    ASSERT_NE(d.Analyser, nullptr);
    // The result is 12 below the MIDI number: 440 Hz is 69 and gives 57. Region names use 69
    // itself, and 69 / 12 = 5 makes it A5.
    EXPECT_NEAR(d.Detect(1), 57.0, 0.2);
  }
  ASSERT_GE(s->RegionCount(), 1);
  for (Integer i = 0; i < s->RegionCount(); ++i) EXPECT_EQ(s->GetRegion(i)->Name, "A5");

  // Stereo, two tones: the longer one is the middle note.
  const std::vector<float> mono = Tones();
  std::vector<float> stereo(2 * mono.size());
  for (size_t i = 0; i < mono.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
  std::unique_ptr<TWAVSample> t(MakeSample(stereo, 2));
  TPitchDetector d(t.get());
  // The upper tone lasts 2 of the 3 seconds, so the middle by duration lies in it: MIDI 72, less
  // 12, is 60.
  EXPECT_NEAR(d.Detect(1), 60.0, 0.2);
  std::vector<std::string> names;
  for (Integer i = 0; i < t->RegionCount(); ++i) names.push_back(t->GetRegion(i)->Name);
  EXPECT_NE(std::find(names.begin(), names.end(), "A5"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "C6"), names.end());
  EXPECT_EQ(PitchNoteName(60), "C5");
  // Below zero the octave is rounded down, so -1 is the B of octave -1 and not a negative note of
  // octave 0.
  EXPECT_EQ(PitchNoteName(-1), "B-1");
}

namespace {
// In a fresh process with the library that lacks an entry: nothing works,
// nothing changes.
bool DetectorsWithoutLibrary() {
  SharedDllFolder = ORBIT_BIN_DIR "/../testlibs/elastique_missing/";
  std::vector<float> v(3 * kRate);
  // A 100-frame pulse every half second, which is a clear 120 BPM. An unchanged tempo of 0 is
  // therefore not due to the signal.
  for (size_t i = 0; i < v.size(); ++i) v[i] = (i % 22050) < 100 ? 0.8f : 0.0f;
  std::unique_ptr<TWAVSample> s(MakeSample(v));
  // Successful detection replaces regions, so this one surviving shows that neither detector
  // touched the sample.
  s->AddRegion("keep", 5, 50);
  TTempoDetector t(s.get());
  t.Detect(2);
  TPitchDetector p(s.get());
  // Without an analyser the pitch detector answers -1 instead of a note.
  const bool ok = t.Analyser == nullptr && p.Analyser == nullptr && p.Detect(1) == -1.0f;
  return ok && s->RegionCount() == 1 && s->Tempo == 0 && !s->IsLoop;
}
}  // namespace

TEST(TempoDetector, WithoutTheLibraryTheSampleIsUnchanged) {
  // The child must start with no library bound, as the folder set in it would otherwise come too
  // late.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(DetectorsWithoutLibrary() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
