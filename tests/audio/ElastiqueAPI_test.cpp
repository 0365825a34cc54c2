// The time-stretching library through its binding: engines, resample
// source, tempo and pitch analysers of the stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "audio/dsp/ElastiqueAPI.h"
#include "foundation/SharedLibs.h"
#include "support/SoxSignals.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 1024;

std::vector<float> Sine(double Hz, size_t Frames, double Amp = 0.5) {
  std::vector<float> v(Frames);
  for (size_t i = 0; i < Frames; ++i) v[i] = (float)(Amp * std::sin(2 * M_PI * Hz * (double)i / kRate));
  return v;
}

// Feeds In the way the time stretcher does (frames needed, zero-padded past
// the end, processed in place, then flushed); Setup runs before each block
// and answers the ratio in force. ExpectedOut sums consumed frames x ratio.
template <class TEngine, class TSetup>
std::vector<float> RunEngine(TEngine* E, const std::vector<float>& In, TSetup&& Setup, double& ExpectedOut) {
  std::vector<float> out, buf;
  size_t consumed = 0;
  ExpectedOut = 0;
  for (int block = 0; consumed < In.size(); ++block) {
    // Setup comes before FramesNeeded, because the ratio it sets decides how much input the next
    // block takes.
    const double ratio = Setup(block);
    const Integer needed = E->FramesNeeded();
    EXPECT_GE(needed, 0);
    // The buffer serves as input and output, so it must hold the larger of the two. Clearing it
    // each time provides the zero padding of the last block.
    buf.assign((size_t)std::max(needed, kBlock), 0.0f);
    const size_t g = std::min((size_t)needed, In.size() - consumed);
    std::copy(In.begin() + (std::ptrdiff_t)consumed, In.begin() + (std::ptrdiff_t)(consumed + g), buf.begin());
    consumed += g;
    // Counts g and not needed, so the padding adds nothing to the expected length.
    ExpectedOut += (double)g * ratio;
    Single* p[1] = {buf.data()};
    // The same pointers go in as source and target. Each call yields a full block, whatever amount
    // of input it took.
    EXPECT_EQ(E->Process(p, needed, p), kBlock);
    out.insert(out.end(), buf.begin(), buf.begin() + kBlock);
  }
  int calls = 0;
  for (;; ++calls) {
    buf.assign(kBlock, 0.0f);
    Single* p[1] = {buf.data()};
    // Flush hands out what is still inside the engine, and zero or less means it is empty. The
    // last piece may be shorter than a block.
    const Integer d = E->Flush(p);
    if (d <= 0) break;
    EXPECT_LE(d, kBlock);
    out.insert(out.end(), buf.begin(), buf.begin() + d);
    if (calls > 1000) {
      // ASSERT macros need a void function, and this one returns a vector. The cap turns an
      // endless flush into a failure instead of a hang.
      ADD_FAILURE() << "flush never drains";
      break;
    }
  }
  return out;
}

// V3 selects which creator is used, and Mode is passed on to it unchanged.
struct TEngineCase {
  const char* Name;
  bool V3;
  Integer Mode;
};
const TEngineCase kEngines[] = {{"V3 default", true, -1}, {"V3 mode 0", true, 0}, {"Pro mode 2", false, 2},
                                {"Pro mode 4", false, 4}};

template <class TFn>
void WithEngine(const TEngineCase& C, TFn&& Fn) {
  // Fn is called with one of two unrelated interface types, so callers pass a lambda with an auto
  // parameter. The flag differs as well, -1 for V3 and 0 for Pro, and has to reach
  // SetStretchPitch. The engine belongs to this function and is gone once Fn returns.
  if (C.V3) {
    IElastiqueV3* e = CreateElastiqueV3(kBlock, 1, C.Mode, (Single)kRate, 0.1f);
    ASSERT_NE(e, nullptr);
    Fn(e, -1);
    e->Destroy();
  } else {
    IElastiquePro* e = CreateElastiquePro(kBlock, 1, C.Mode, (Single)kRate);
    ASSERT_NE(e, nullptr);
    Fn(e, 0);
    e->Destroy();
  }
}

TEST(ElastiqueAPI, BindsTheStandInThroughTheFontCacheLibrary) {
  ASSERT_NE(BindElastique(), nullptr);
  const TElastiqueEntries e = ElastiqueEntries();
  EXPECT_NE(e.ElPro, nullptr);
  EXPECT_NE(e.ElProDirect, nullptr);
  EXPECT_NE(e.ElProV3, nullptr);
  EXPECT_NE(e.ElProV3Direct, nullptr);
  EXPECT_NE(e.ResampleSource, nullptr);
  // The analysers' creators are not read from the entries record; users look them up by name in
  // the bound module.
  for (const char* name : {"Auftakt_CreateInstance", "SolPitchAn_CreateInstance", "SolPitchAn_CreatePitchMarks"})
    EXPECT_NE(GetProcAddress(BindElastique(), name), nullptr) << name;
}

TEST(ElastiqueAPI, EnginesStretchAndShiftInTimeWithTheInput) {
  const std::vector<float> in = Sine(440, 2 * kRate);
  struct TStretch {
    Single Ratio, Pitch;
    double Hz;
  };
  for (const TEngineCase& c : kEngines) {
    for (const TStretch& s : {TStretch{1.5f, 1.0f, 440}, TStretch{1.0f, 2.0f, 880}}) {
      SCOPED_TRACE(testing::Message() << c.Name << " ratio " << s.Ratio << " pitch " << s.Pitch);
      WithEngine(c, [&](auto* e, Integer flag) {
        // SetStretchPitch takes the pitch by reference and writes back the value it uses, so it
        // needs a variable. A value in range must come back unchanged.
        Single pitch = s.Pitch;
        e->SetStretchPitch(s.Ratio, pitch, flag);
        EXPECT_EQ(pitch, s.Pitch);
        double expected = 0;
        const std::vector<float> out = RunEngine(e, in, [&](int) { return (double)s.Ratio; }, expected);
        // The threshold is half the tone's amplitude, so a faint tail does not count. At ratio 1.5
        // the 88200 input frames should give 132300, within 1323.
        const double len = (double)AudibleLength(out, 0.25f);
        EXPECT_NEAR(len, in.size() * s.Ratio, in.size() * s.Ratio * 0.01);
        // In time: the tone starts at the start.
        EXPECT_GT(std::fabs(*std::max_element(out.begin(), out.begin() + 2000,
                                              [](float a, float b) { return std::fabs(a) < std::fabs(b); })),
                  0.1f);
        // Measured over the middle 60 percent, away from the onset and the flushed end.
        EXPECT_NEAR(ZeroCrossingFrequency(out, (size_t)(len * 0.2), (size_t)(len * 0.8), kRate), s.Hz, s.Hz * 0.01);
      });
    }
  }
}

// A switch from ratio 1 to 2 between blocks: the output length lies between
// that of the input taken so far at the old ratio (the engine reads ahead)
// and that of the output blocks written so far at the old ratio.
TEST(ElastiqueAPI, RatioMayChangeBetweenBlocks) {
  const std::vector<float> in = Sine(440, 3 * kRate);
  constexpr int kSwitch = 60;
  for (const TEngineCase& c : kEngines) {
    SCOPED_TRACE(c.Name);
    WithEngine(c, [&](auto* e, Integer flag) {
      double byInput = 0;
      const std::vector<float> out = RunEngine(
          e, in,
          [&](int block) {
            Single pitch = 1.0f;
            const Single r = block < kSwitch ? 1.0f : 2.0f;
            // Set anew before each block, also when the value has not changed. The ratio is
            // returned so that RunEngine can weight the frames this block consumes.
            e->SetStretchPitch(r, pitch, flag);
            return (double)r;
          },
          byInput);
      // 60 blocks are 61440 frames at ratio 1, and the other 70860 input frames double, which
      // gives 203160.
      const double byOutput = kSwitch * kBlock + 2.0 * ((double)in.size() - kSwitch * kBlock);
      const double len = (double)AudibleLength(out, 0.25f);
      // The two estimates are ordered here with min and max, so the test does not depend on which
      // one is larger.
      EXPECT_GE(len, std::min(byInput, byOutput) * 0.98);
      EXPECT_LE(len, std::max(byInput, byOutput) * 1.02);
      EXPECT_NEAR(ZeroCrossingFrequency(out, (size_t)(len * 0.1), (size_t)(len * 0.9), kRate), 440, 440 * 0.01);
    });
  }
}

TEST(ElastiqueAPI, RatiosAndPitchesOutsideTheRangeAreClamped) {
  IElastiqueV3* e = CreateElastiqueV3(kBlock, 2, 0, (Single)kRate, 0.1f);
  ASSERT_NE(e, nullptr);
  struct {
    // Used is the pitch written back: 4 and 0.25 are its limits, and NaN becomes 1. Bad ratios are
    // not reported back.
    Single Ratio, Pitch, Used;
  } cases[] = {{1.0f, 100.0f, 4.0f}, {1.0f, 0.01f, 0.25f}, {1.0f, NAN, 1.0f}, {1000.0f, 1.0f, 1.0f},
               {-3.0f, 2.0f, 2.0f}, {0.0f, -1.0f, 0.25f}};
  for (auto& k : cases) {
    Single p = k.Pitch;
    e->SetStretchPitch(k.Ratio, p, -1);
    EXPECT_EQ(p, k.Used) << k.Ratio << " " << k.Pitch;
    // For a ratio of 1000, zero or below, the check is that the engine still asks for a valid
    // number of frames.
    EXPECT_GE(e->FramesNeeded(), 0);
  }
  e->Destroy();
  // Creation parameters the engine cannot take give no engine.
  EXPECT_EQ(CreateElastiqueV3(0, 1, 0, 44100, 0.1f), nullptr);
  // Three channels are refused here, a NaN rate on the next line, and a block size of zero was
  // refused above.
  EXPECT_EQ(CreateElastiquePro(1024, 3, 0, 44100), nullptr);
  EXPECT_EQ(CreateElastiquePro(1024, 1, 0, NAN), nullptr);
}

TEST(ElastiqueAPI, ResetStartsAFreshStream) {
  WithEngine(kEngines[0], [&](auto* e, Integer flag) {
    Single pitch = 1.0f;
    e->SetStretchPitch(1.5f, pitch, flag);
    const std::vector<float> in = Sine(440, kRate);
    double expected = 0;
    const std::vector<float> first = RunEngine(e, in, [](int) { return 1.5; }, expected);
    // The ratio is not set again after this, and the lambdas only report it. Equal lengths
    // therefore show that Reset drops the buffered audio but keeps the ratio.
    e->Reset();
    const std::vector<float> second = RunEngine(e, in, [](int) { return 1.5; }, expected);
    EXPECT_NEAR((double)AudibleLength(second, 0.25f), (double)AudibleLength(first, 0.25f), in.size() * 0.01);
  });
}

// A provider of the analytic multi-tone, so the source's output can be
// compared with the exact signal at the output rate.
struct TToneProvider final : TElastiqueResampleSourceInputProvider {
  // Both partials lie far below half of either rate, so an ideal conversion keeps them whole and
  // the formula can serve as the reference.
  static double Value(double T) { return 0.4 * std::sin(2 * M_PI * 1000 * T) + 0.3 * std::sin(2 * M_PI * 5000 * T); }
  void ProvideInput(Int64 Position, Integer Count, Single* const* Buffers) override {
    for (Integer i = 0; i < Count; ++i) {
      // Position counts source frames and can be negative when the filter reaches back before the
      // start; that part is silent.
      const double v = Position + i < 0 ? 0.0 : Value((double)(Position + i) / 44100.0);
      Buffers[0][i] = (float)v;
      // The second channel is inverted, so swapped or duplicated channels would show up as a large
      // error.
      Buffers[1][i] = (float)-v;
    }
  }
};

TEST(ElastiqueAPI, ResampleSourceMatchesTheExactSignal) {
  TToneProvider provider;
  // The source keeps calling the provider while it renders, so the provider is declared first and
  // outlives it.
  IElastiqueResampleSource* s = CreateResampleSource(&provider, 2, 1, 44100, 48000, 0.1f, 11050, 0);
  ASSERT_NE(s, nullptr);
  s->MoveTo(4410.0);
  std::vector<float> l(48000), r(48000);
  Single* p[2] = {l.data(), r.data()};
  // Render answers the new source position: 24000 output frames advance it by 22050, from 4410 to
  // 26460.
  EXPECT_NEAR(s->Render(p, 24000), 4410.0 + 24000 * 44100.0 / 48000.0, 1e-6);
  double sig = 0, err = 0;
  // The first 1000 frames are left out of the comparison. Source frame 4410 is 0.1 s, which is
  // where the exact signal's time starts.
  for (size_t i = 1000; i < 24000; ++i) {
    const double exact = TToneProvider::Value(0.1 + (double)i / 48000.0);
    sig += exact * exact;
    // Adding exact on the right channel undoes the inversion.
    err += (l[i] - exact) * (l[i] - exact) + (r[i] + exact) * (r[i] + exact) / 1.0;
  }
  // err sums both channels but sig just one, hence the factor 2.
  const double snr = 10 * std::log10(2 * sig / err);
  EXPECT_GT(snr, 90.0);
  s->Release();
  EXPECT_EQ(CreateResampleSource(nullptr, 2, 1, 44100, 48000, 0.1f, 11050, 0), nullptr);
}

// Hands Signal to Fn in blocks of Block frames, the last one zero-padded;
// Fn gets the channel pointers and the frames of the signal in the block.
template <class TFn>
void FeedBlocks(const std::vector<float>& Signal, size_t Block, TFn&& Fn) {
  std::vector<float> buf(Block);
  for (size_t p = 0; p < Signal.size(); p += Block) {
    const size_t n = std::min(Block, Signal.size() - p);
    // copy returns the end of what it wrote, and fill clears from there on. Without that, the last
    // block would still hold the tail of the one before it.
    std::fill(std::copy(Signal.begin() + (std::ptrdiff_t)p, Signal.begin() + (std::ptrdiff_t)(p + n), buf.begin()),
              buf.end(), 0.0f);
    Single* ch[1] = {buf.data()};
    Fn(ch, (Integer)n);
  }
}

TEST(ElastiqueAPI, TempoAnalyserFindsTheClickTrack) {
  if (!HaveSox()) GTEST_SKIP() << "sox is missing";
  // 120 BPM: a 10 ms click every 0.5 s for 20 s.
  const std::vector<float> clicks = SoxSynth(kRate, "synth 0.01 sine 2000 pad 0 0.49 repeat 39");
  // The first pass and 39 repeats of 0.5 s make 882000 frames. Another length would shift the
  // click positions assumed below.
  ASSERT_EQ(clicks.size(), (size_t)(20 * kRate));
  auto create = reinterpret_cast<TAuftaktCreateInstance>(GetProcAddress(BindElastique(), "Auftakt_CreateInstance"));
  ASSERT_NE(create, nullptr);
  IAuftakt* a = create(kRate, 1);
  ASSERT_NE(a, nullptr);
  double estimate = 0;
  FeedBlocks(clicks, 16384, [&](Single** Ch, Integer N) {
    a->Process(Ch, N);
    // Keeps the first estimate offered while audio is still coming in; the rest of the track is
    // fed all the same.
    if (estimate == 0 && a->HasFirstEstimate()) estimate = a->FirstEstimate();
  });
  // Ends the input. The onsets and the beat grid are asked for after this, once the whole track
  // has been taken in.
  a->Finish(0);
  EXPECT_NEAR(estimate, 120.0, 1.0);
  TAuftaktOnset* onsets = nullptr;
  Integer count = 0, r1, r2, r3;
  a->GetOnsets(onsets, count, r1, r2, r3);
  EXPECT_GE(count, 35);
  // The beats and the downbeat below are read from this grid, so it has to be computed first.
  a->ComputeBeatGrid(40.0f, 0, 0, 0);
  const Integer beats = a->BeatCount();
  EXPECT_GE(beats, 30);
  // An index into the beats. With four to a bar, the first downbeat must be among the first four.
  const Integer first = a->FirstDownbeat(4);
  EXPECT_GE(first, 0);
  EXPECT_LT(first, 4);
  for (Integer i = 0; i < beats; ++i) {
    TAuftaktBeat b{};
    a->GetBeat(b, i);
    // The nearest click: frame 43900 is 1.99 beats, rounds to 2 and gives 44100, a distance of 200
    // where 882 are allowed.
    const double click = std::round(b.Frame / (0.5 * kRate)) * 0.5 * kRate;
    EXPECT_NEAR(b.Frame, click, 0.02 * kRate) << "beat " << i;
    // The first three and last two beats are excluded from the tempo check, though their positions
    // are still checked.
    if (i > 2 && i + 2 < beats) {
      EXPECT_NEAR(b.Bpm, 120.0, 2.0) << "beat " << i;
    }
  }
  a->Destroy();
}

TEST(ElastiqueAPI, PitchAnalyserFindsTheNotes) {
  if (!HaveSox()) GTEST_SKIP() << "sox is missing";
  const std::vector<float> a4 = SoxSynth(kRate, "synth 1 sine 440 vol 0.5");
  const std::vector<float> c5 = SoxSynth(kRate, "synth 1 sine 523.25 vol 0.5");
  ASSERT_FALSE(a4.empty());
  std::vector<float> tones = a4;
  tones.insert(tones.end(), c5.begin(), c5.end());
  HMODULE m = BindElastique();
  auto marks = reinterpret_cast<TSolPitchAnCreatePitchMarks>(GetProcAddress(m, "SolPitchAn_CreatePitchMarks"));
  auto create = reinterpret_cast<TSolPitchAnCreateInstance>(GetProcAddress(m, "SolPitchAn_CreateInstance"));
  ASSERT_TRUE(marks && create);
  // The analyser is built on this object, so it is created before it and destroyed after it.
  ISolPitchMarks* pm = marks();
  ASSERT_NE(pm, nullptr);
  pm->SetBlockSize(8192);
  ISolPitchAnalyser* an = create(pm, (Single)kRate, 1);
  ASSERT_NE(an, nullptr);
  // Passes the full block size and ignores the frame count, so the last block goes in with its
  // zeros: 88200 frames make 11 blocks of 8192, the last with 1912 zeros.
  FeedBlocks(tones, 8192, [&](Single** Ch, Integer) { an->Process(Ch, 8192); });
  ASSERT_EQ(an->Analyse(), 0);
  // Filled in by GetSegments. The test does not free the array and has finished reading it when
  // the analyser is destroyed.
  TPitchSegment* seg = nullptr;
  const Integer n = an->GetSegments(seg);
  ASSERT_GE(n, 2);
  const TPitchSegment* best[2] = {nullptr, nullptr};
  for (Integer i = 0; i < n; ++i) {
    // Sorts segments by the second in which they start and keeps the highest Rank of each, so
    // short stray segments around the joint do not matter. On equal rank the earlier one stays.
    const int k = seg[i].StartFrame < kRate ? 0 : 1;
    if (!best[k] || seg[i].Rank > best[k]->Rank) best[k] = &seg[i];
  }
  ASSERT_TRUE(best[0] && best[1]);
  // MIDI numbers: 440 Hz is 69 and 523.25 Hz is 72.
  EXPECT_NEAR(best[0]->Pitch, 69.0, 0.2);
  EXPECT_NEAR(best[1]->Pitch, 72.0, 0.2);
  EXPECT_NEAR(best[0]->StartFrame, 0, 0.05 * kRate);
  EXPECT_NEAR(best[0]->EndFrame, kRate, 0.05 * kRate);
  EXPECT_NEAR(best[1]->StartFrame, kRate, 0.05 * kRate);
  // Both tones are tuned to A = 440 Hz, so the estimated tuning should show next to no deviation.
  EXPECT_NEAR(an->ReferenceOffset(), 0.0, 0.1);
  an->Destroy();
  pm->Destroy();
}

// A library without one of the bound entries is unavailable: every creator
// answers nil. Run in a fresh process whose loader has not bound anything.
TEST(ElastiqueAPI, ALibraryWithoutOneEntryBindsNothing) {
  // The child then runs from the start of the program, so setting the folder still takes effect
  // before the first bind.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Expectations in the child would not reach the parent's result, so the checks are gathered in
  // one flag and returned as the exit code.
  EXPECT_EXIT(
      {
        SharedDllFolder = ORBIT_BIN_DIR "/../testlibs/elastique_missing/";
        bool ok = BindElastique() == nullptr && ElastiqueEntries().ElPro == nullptr;
        ok = ok && CreateElastiqueV3(1024, 1, 0, 44100, 0.1f) == nullptr;
        ok = ok && CreateElastiquePro(1024, 1, 0, 44100) == nullptr;
        TToneProvider provider;
        ok = ok && CreateResampleSource(&provider, 2, 1, 44100, 48000, 0.1f, 11050, 0) == nullptr;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
