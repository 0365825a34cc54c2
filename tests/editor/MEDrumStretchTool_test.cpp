/*
 * Runs the drum stretcher on synthetic hits whose spacing and levels are known, and checks the
 * resulting audio, markers and tempo against arithmetic on those numbers. A test attaches samples
 * made by Drums, optionally adds a marker at each later hit or puts a sine on the clipboard, and
 * then calls Drum. The function given to Drum receives the form and sets or inspects its controls.
 * The results are read back from the sample S, which the tool changes in place.
 */
#include "editor/MEDrumStretchTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "editor/MEnvEditorFrame.h"
#include "support/AudioTool.h"

namespace {
constexpr Integer Rate = 44100;
constexpr Integer Hit = 11025;  // 8th notes at 120 BPM

// Drum-like hits: a decaying low tone with a noisy click, one every Hit frames.
std::vector<float> Drums(Integer Hits, Integer Spacing = Hit) {
  // The vector starts as zeros and three quarters of each spacing are filled, so silence precedes
  // the next hit and its onset stands out.
  std::vector<float> V(size_t(Hits * Spacing));
  uint32_t Seed = 1;
  for (Integer h = 0; h < Hits; ++h)
    for (Integer i = 0; i < Spacing * 3 / 4; ++i) {
      // The seed is fixed and unsigned arithmetic wraps by definition, so repeated calls give the
      // same audio. The upper 24 bits divided by 2^24, less 0.5, give noise between -0.5 and 0.5.
      Seed = Seed * 1664525u + 1013904223u;
      const double Noise = (Seed >> 8) / double(1 << 24) - 0.5;
      const double Env = std::exp(-i / 1500.0);
      V[size_t(h * Spacing + i)] = float(Env * (0.6 * std::sin(i * 0.03) + (i < 400 ? 0.5 * Noise : 0)));
    }
  return V;
}

struct DrumTool : AudioTool {
  bool Drum(const std::function<void(TMEDrumStretchToolForm*)>& Configure, Integer Mode = 0,
            const String& FileName = "") {
    return Run<TMEDrumStretchToolForm>(MEDrumStretchToolClass, Mode, Configure, true, FileName);
  }
  void Markers(Integer Hits, Integer Spacing = Hit) {
    // Starts at 1, as the first hit lies at frame 0, where the sample begins: eight hits get seven
    // markers.
    for (Integer h = 1; h < Hits; ++h) S->AddRegion("", h * Spacing, MarkerEnd);
  }
  static void Clip(Integer Frames, float Level) {
    TWAVSample C(1, sfFloat32, Frames, true);
    C.SampleRate = Rate;
    for (Integer i = 0; i < Frames; ++i) C.SetValue(i, 0, Level * float(std::sin(i * 0.05)));
    // The last frame is inclusive, hence Frames - 1.
    C.CopyToClipboard(0, Frames - 1);
  }
};
}  // namespace

TEST(DrumTailSlope, ByTheKnob) {
  // Turning the knob up flattens the tail, and not along a straight line: 0, 1000 and 2000 give 4,
  // 1 and 0.
  EXPECT_DOUBLE_EQ(DrumTailSlope(1000), 1.0);
  EXPECT_DOUBLE_EQ(DrumTailSlope(0), 4.0);
  EXPECT_DOUBLE_EQ(DrumTailSlope(2000), 0.0);
}

TEST_F(DrumTool, ControlsAndTheirCouplings) {
  Attach(Drums(4));
  Drum([this](TMEDrumStretchToolForm* F) {
    EXPECT_EQ(F->Caption(), "Drum(loop) stretcher");
    EXPECT_EQ(F->FillModeSelect->Value, 1);
    EXPECT_EQ(F->EnvModeSelect->Value, 1);
    struct {
      TCustomSelector* W;
      Integer Tag, Min, Max, Default;
    } const Knobs[] = {{F->TransWheel, 4, 0, 1000, 700},
                       {F->TailSlopeWheel, 5, 0, 2000, 1000},
                       {F->TailSmoothWheel, 6, 50, 2000, 250}};
    for (const auto& K : Knobs) {
      EXPECT_EQ(K.W->Min, K.Min);
      EXPECT_EQ(K.W->Max, K.Max);
      EXPECT_EQ(K.W->Value, K.Default);
    }
    F->TailSmoothWheel->SetValueEx(1025, true);
    // The hint is the position within the wheel's range: (1025 - 50) / (2000 - 50) = 50%.
    EXPECT_EQ(R.Hints.back(), "50%");
    F->TimeMulWheel->SetValueEx(10000, true);
    // The wheel counts in powers of two, 10000 for a doubling, so a position of p means a factor
    // of 2^(p / 10000).
    EXPECT_EQ(R.Hints.back(), "200.00%");
    // "None" as tail method: filling by stretching, blur off (and random presence disabled).
    F->EnvModeSelect->SetValueEx(0, true);
    EXPECT_EQ(F->FillModeSelect->Value, 2);
    EXPECT_FALSE(F->BlurBox->Checked());
    EXPECT_FALSE(F->RandBox->Enabled());
    F->ResetBtnClick(nullptr);
    EXPECT_TRUE(F->BlurBox->Checked());
    EXPECT_TRUE(F->RandBox->Enabled());
    EXPECT_EQ(F->EnvModeSelect->Value, 1);
    EXPECT_EQ(F->TimeMulWheel->Value, 0);
  });
}

TEST_F(DrumTool, TempoFieldsOnlyForAWholeSampleWithATempo) {
  struct {
    bool Whole;
    Double Tempo;
    bool Shown;
  } const Cases[] = {{true, 120, true}, {true, 0, false}, {false, 120, false}};
  for (const auto& C : Cases) {
    Attach(Drums(8));
    S->Tempo = C.Tempo;
    // Four hits are 44100 frames or 1000 ms, and the whole sample of eight is 2000 ms. This puts
    // the two lengths on either side of the slicing limit.
    if (!C.Whole) Select(0, 4 * Hit - 1);
    Drum([&](TMEDrumStretchToolForm* F) {
      EXPECT_EQ(F->TempoEdit->Visible(), C.Shown) << C.Whole << C.Tempo;
      EXPECT_EQ(F->TempoLabel->Visible(), C.Shown);
      if (C.Shown) {
        EXPECT_EQ(F->TempoLabel->Caption(), "tempo \xEE\x96\xA0(120BPM)");
      }
      EXPECT_EQ(F->TimeLabel->Caption(), C.Whole ? "length \xEE\x96\xA0(2000ms)" : "length \xEE\x96\xA0(1000ms)");
      // Unsliced audio over 1500 ms is sliced first.
      EXPECT_EQ(F->AutoSliceBox->Checked(), C.Whole);
    });
  }
}

TEST_F(DrumTool, TargetTempoScalesTheTimeFactor) {
  struct {
    const char* Tempo;
    // A target tempo multiplies the wheel's factor: 1.25 * 120 / 100 = 1.5. An empty or unreadable
    // entry and the present tempo leave 1.25.
    Double Ratio;
  } const Cases[] = {{"", 1.25}, {"120", 1.25}, {"100", 1.5}, {"abc", 1.25}};
  for (const auto& C : Cases) {
    Attach(Drums(8));
    Markers(8);
    S->Tempo = 120;
    ASSERT_TRUE(Drum([&](TMEDrumStretchToolForm* F) {
      F->AutoSliceBox->SetChecked(false);
      F->TimeMulWheel->SetValueEx(Integer(std::round(10000 * std::log2(1.25))), false);
      F->TempoEdit->SetText(C.Tempo);
    }));
    // Eight slices are rounded to whole frames, so one frame of error is allowed for each.
    EXPECT_NEAR(S->Length, 8 * Hit * C.Ratio, 8) << C.Tempo;
    // A longer loop is slower: 120 / 1.25 = 96 BPM, and 80 BPM at a factor of 1.5.
    EXPECT_NEAR(S->Tempo, 120 / C.Ratio, 0.05) << C.Tempo;
  }
}

TEST_F(DrumTool, StretchedHitsKeepTheirOnsetsAndAttacks) {
  const auto In = Drums(8);
  Attach(In);
  S->RegionsFixed = false;
  Markers(8);
  ASSERT_TRUE(Drum([](TMEDrumStretchToolForm* F) {
    F->AutoSliceBox->SetChecked(false);
    F->TimeMulWheel->SetValueEx(Integer(std::round(10000 * std::log2(1.25))), false);
  }));
  const auto Out = Values();
  const auto Before = Onsets(In, 0.2f, 2000), After = Onsets(Out, 0.2f, 2000);
  ASSERT_EQ(Before.size(), 8u);
  ASSERT_EQ(After.size(), 8u);
  // 441 frames or 10 ms, in which the attack must come through unstretched.
  const Integer Attack = Rate / 100;
  for (size_t h = 0; h < 8; ++h) {
    EXPECT_NEAR(After[h], 1.25 * Before[h], 0.005 * Rate) << h;
    // An onset is found where the level passes the threshold, slightly after the hit begins.
    // Taking the difference of both onsets cancels that delay and leads to the true start in the
    // output.
    const size_t n = size_t(h * Hit), o = size_t(After[h] - Before[h]) + n;
    for (Integer i = 0; i < Attack; ++i) ASSERT_NEAR(Out[o + size_t(i)], In[n + size_t(i)], 1e-4) << h << " " << i;
  }
}

TEST_F(DrumTool, AutoSliceMarksTheHits) {
  Attach(Drums(8));
  ASSERT_TRUE(Drum([](TMEDrumStretchToolForm* F) { EXPECT_TRUE(F->AutoSliceBox->Checked()); }));
  // Extra markers are allowed. The loop asks for one within 10 ms of each inner hit.
  ASSERT_GE(S->RegionCount(), 7);
  for (Integer h = 1; h < 8; ++h) {
    Integer Nearest = INT_MAX;
    for (const TWAVRegion& R : S->Regions) Nearest = std::min(Nearest, std::abs(R.Start - h * Hit));
    EXPECT_LE(Nearest, Rate / 100) << h;
  }
}

TEST_F(DrumTool, ReplacementFitsTheRangeAndMatchesItsLevel) {
  struct {
    Integer Source;
    float Level;
  } const Cases[] = {
      {Hit, 0.25f},      // shorter: the sample becomes the source's length
      {3 * Hit, 0.25f},  // longer: lengthened with silence first
      {Hit, 1e-3f},      // the gain is limited to 10
      {Hit, 0.0f},       // silent: its peak counts as 2^-20
  };
  const auto In = Drums(2);
  float Peak = 0, SourcePeak = 0;
  // 2205 frames are 50 ms, long enough to hold the peak of the first hit and of the sine.
  for (Integer i = 0; i < 2205; ++i) {
    Peak = std::max(Peak, std::fabs(In[size_t(i)]));
    SourcePeak = std::max(SourcePeak, std::fabs(float(std::sin(i * 0.05))));
  }
  for (const auto& C : Cases) {
    Attach(In);
    Clip(C.Source, C.Level);
    ASSERT_TRUE(Drum(
        [&](TMEDrumStretchToolForm* F) {
          EXPECT_EQ(F->GetName(), "MEPasteReplaceDrumToolForm");
          F->AutoSliceBox->SetChecked(false);
        },
        1));
    EXPECT_EQ(S->Length, C.Source) << C.Source << " " << C.Level;
    // The expected gain matches the peaks within 0.1 to 10. At level 1e-3 the ratio is in the
    // hundreds and is cut to 10. For a silent source the 2^-20 keeps the division finite, and the
    // result stays silent.
    const float Gain = std::clamp(Peak / std::max(C.Level * SourcePeak, 1.0f / (1 << 20)), 0.1f, 10.0f);
    EXPECT_LE(Gain, 10.0f);
    EXPECT_NEAR(S->GetValue(100, 0), Gain * C.Level * float(std::sin(100 * 0.05)), 2e-3) << C.Level;
    for (Integer i = 0; i < S->Length; ++i) ASSERT_TRUE(std::isfinite(S->GetValue(i, 0)));
  }
  // With a selection the stretched replacement fills it again.
  Attach(Drums(8));
  Select(2 * Hit, 4 * Hit - 1);
  Clip(Hit, 0.25f);
  ASSERT_TRUE(Drum([](TMEDrumStretchToolForm* F) { F->AutoSliceBox->SetChecked(false); }, 1));
  // The replaced range keeps its length, so the total does too, give or take a frame at either
  // edge.
  EXPECT_NEAR(S->Length, 8 * Hit, 2);
}

TEST_F(DrumTool, EmptyOrUnloadableSourceLeavesTheSample) {
  const auto In = Drums(4);
  Attach(In);
  // A dropped file that cannot be loaded: the loader's error, no dialog.
  E->OpenDrumStretch(2, (Dir / "missing.wav").string());
  EXPECT_EQ(Runs, 0);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Values(), In);
  // A source without frames changes nothing.
  TMEDrumStretchToolForm F(nullptr);
  F.Mode = 1;
  F.Source = std::make_unique<TWAVSample>();
  F.Process(S.get(), 0, S->Length - 1);
  EXPECT_EQ(Values(), In);
}
