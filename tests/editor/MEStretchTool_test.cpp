/*
 * Drives the time-stretch dialog through a fixture that attaches audio, lets a callback set the
 * form's controls and runs it; the tests then compare the sample's length, pitch, onsets or values
 * with what the settings call for. Time wheel values follow 2^(value / 10000), so 10000 doubles
 * the length and 4000 gives a factor of about 1.32. Mode 1 opens the same form as paste stretch,
 * which takes its audio from the clipboard. One check runs in a child process, because the stretch
 * engine must not be loaded there.
 */
#include "editor/MEStretchTool.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/dsp/DSP_IPP.h"
#include "audio/support/SoxSignals.h"
#include "editor/MEnvEditorFrame.h"
#include "support/AudioTool.h"
#include "ui/CommonQuickControls2.h"
#include "ui/support/DialogDriver.h"
#include "ui/support/Golden.h"

namespace {
constexpr Double Rate = 44100;

struct StretchTool : AudioTool {
  bool Stretch(const std::function<void(TMEStretchToolForm*)>& Configure, Integer Mode = 0) {
    return Run<TMEStretchToolForm>(MEStretchToolClass, Mode, Configure);
  }
  // Passes true where the wheels get false: the formant panel's enabled state is read straight
  // after this call, so the form has to react to the change.
  static void Method(TMEStretchToolForm* F, Integer V) { F->StretchModeSelect->SetValueEx(V, true); }
};

std::vector<float> Sine(Double Hz, Double Seconds) {
  // The frame count is truncated to a whole number, so 3 seconds give 132300 frames; the peak of
  // 0.5 leaves headroom.
  std::vector<float> V(size_t(Seconds * Rate));
  for (size_t i = 0; i < V.size(); ++i) V[i] = float(0.5 * std::sin(2 * M_PI * Hz * i / Rate));
  return V;
}
}  // namespace

TEST(StretchMethods, ValuesIndexesHeadersAndHints) {
  const Integer Indexes[] = {0, 1, 2, 6, 7, 8, 9};
  // Values 0 to 2 map to themselves and 3 to 6 move up by three, so 3 gives 6 and 6 gives 9. These
  // are not rows of the combo below, which has nine: seven values and two headers.
  for (Integer V = 0; V < 7; ++V) EXPECT_EQ(StretchMethodIndex(V), Indexes[V]) << V;
  EXPECT_EQ(StretchMethodIndex(7), -1);
  TQuickCombo C(nullptr);
  FillStretchMethods(&C, false);
  ASSERT_EQ(C.Items->Count(), 9);
  EXPECT_EQ(C.ValueCount(), 7);
  EXPECT_EQ(C.Items->Get(1), "-Elastique");
  EXPECT_EQ(C.Items->Get(4), "-Legacy elastique");
  EXPECT_EQ(C.Items->Get(C.ValueToIndex(3)), "e2 generic");
  EXPECT_EQ(C.Hints->Get(C.ValueToIndex(6)), "elastique version 2, speech mode");
  // The second fill must replace the rows. Were they appended, rows 1 and 4 would still show the
  // capitalised headers.
  FillStretchMethods(&C, true);
  EXPECT_EQ(C.Items->Get(1), "-elastique");
  EXPECT_EQ(C.Items->Get(4), "-legacy elastique");
}

TEST_F(StretchTool, ControlsAndFormantPanelByMethod) {
  Attach(Sine(440, 1));
  Stretch([](TMEStretchToolForm* F) {
    EXPECT_EQ(F->Caption(), "Time stretcher / pitch shifter");
    EXPECT_EQ(F->StretchModeSelect->Value, 1);
    struct {
      TCustomSelector* W;
      // Coarse wheels span an octave either way, and the multiplier wheels reach 20000, which is
      // two doublings or a factor of 4.
      Integer Tag, Min, Max, Default;
    } const Controls[] = {{F->PitchCoarseWheel, 0, -12, 12, 0}, {F->PitchFineWheel, 1, -100, 100, 0},
                          {F->PitchMulWheel, 2, -20000, 20000, 0}, {F->TimeMulWheel, 3, -20000, 20000, 0},
                          {F->FPCoarseWheel, 4, -12, 12, 0},    {F->FPFineWheel, 5, -100, 100, 0},
                          {F->FPMulWheel, 6, -20000, 20000, 0},  {F->FPOrderWheel, 7, 8, 512, 128}};
    for (const auto& C : Controls) {
      EXPECT_EQ(C.W->Tag, C.Tag);
      EXPECT_EQ(C.W->Min, C.Min) << C.Tag;
      EXPECT_EQ(C.W->Max, C.Max) << C.Tag;
      EXPECT_EQ(C.W->DefaultValue, C.Default) << C.Tag;
    }
    // Formant preservation only for "e3 generic" and "e2 generic".
    const bool Enabled[] = {false, true, false, true, false, false, false};
    for (Integer V = 0; V < 7; ++V) {
      Method(F, V);
      EXPECT_EQ(F->FormantPanel->Enabled(), Enabled[V]) << V;
    }
    // The hints by Tag.
    F->PitchCoarseWheel->SetValueEx(3, false);
    EXPECT_EQ(StretchWheelHint(F->PitchCoarseWheel), "+3 semitones");
    // The order is shown as a frequency, the sample rate divided by the order: 44100 / 100 = 441.
    F->FPOrderWheel->SetValueEx(100, false);
    EXPECT_EQ(StretchWheelHint(F->FPOrderWheel), "441Hz");
    F->TimeMulWheel->SetValueEx(10000, false);
    EXPECT_EQ(StretchWheelHint(F->TimeMulWheel), "200.00%");
    F->CopyFromPitchBtnClick(nullptr);
    EXPECT_EQ(F->FPCoarseWheel->Value, 3);
    F->ResetBtnClick(nullptr);
    EXPECT_EQ(F->TimeMulWheel->Value, 0);
    EXPECT_EQ(F->PitchCoarseWheel->Value, 0);
  });
}

TEST_F(StretchTool, EveryMethodGivesTheComputedLength) {
  const Integer L = Integer(3 * Rate);
  for (Integer V = 0; V < 7; ++V) {
    Attach(Sine(440, 5));
    // Both ends are inclusive here, hence the -1: the selection is 44100..176399, exactly L
    // frames.
    Select(Integer(Rate), Integer(Rate) + L - 1);
    ASSERT_TRUE(Stretch([V](TMEStretchToolForm* F) {
      Method(F, V);
      F->TimeMulWheel->SetValueEx(4000, false);
    }));
    // 132300 * 2^0.4 rounds to 174571 frames, so the sample grows from 220500 to 262771 and the
    // new selection ends at 218670.
    const Integer O = Integer(std::round(L * std::pow(2.0, 0.4)));
    EXPECT_EQ(S->Length, Integer(5 * Rate) - L + O) << V;
    Integer First = 0, Last = 0;
    E->GetSelectionRange(First, Last);
    EXPECT_EQ(First, Integer(Rate));
    EXPECT_EQ(Last, Integer(Rate) + O - 1) << V;
  }
}

TEST_F(StretchTool, EngineTimeAndPitchOnASine) {
  struct {
    Integer Method, Time, Coarse;
    // Length is a factor, not a frame count. With an engine method 12 semitones leave it at 1,
    // while resampling an octave up halves it, from 176400 to 88200 frames.
    Double Length, Hz;
  } const Cases[] = {
      {1, 10000, 0, 2, 440}, {1, 0, 12, 1, 880},  // e3 generic
      {3, 10000, 0, 2, 440}, {3, 0, 12, 1, 880},  // e2 generic
      {0, 0, 12, 0.5, 880},                       // resample: both change
  };
  for (const auto& C : Cases) {
    Attach(Sine(440, 4));
    ASSERT_TRUE(Stretch([&](TMEStretchToolForm* F) {
      Method(F, C.Method);
      F->TimeMulWheel->SetValueEx(C.Time, false);
      F->PitchCoarseWheel->SetValueEx(C.Coarse, false);
    }));
    EXPECT_EQ(S->Length, Integer(std::round(4 * Rate * C.Length))) << C.Method;
    const auto V = Values();
    // Only the middle half is measured, which keeps the edges of the stretched audio out of the
    // result.
    const double Hz = ZeroCrossingFrequency(V, V.size() / 4, V.size() * 3 / 4, Rate);
    EXPECT_NEAR(Hz, C.Hz, C.Hz * 0.01) << C.Method << " " << C.Coarse;
  }
}

TEST_F(StretchTool, ClickTrackKeepsTheBeatScaled) {
  if (!HaveSox()) GTEST_SKIP() << "sox missing";
  const auto Clicks = SoxClicks(44100, 120, 8);
  ASSERT_FALSE(Clicks.empty());
  Attach(Clicks);
  const auto Before = Onsets(Values(), 0.3f, 4410);
  ASSERT_GE(Before.size(), 10u);
  ASSERT_TRUE(Stretch([](TMEStretchToolForm* F) {
    Method(F, 1);
    // Turns a plain factor into wheel units: log2(1.5) * 10000 rounds to 5850.
    F->TimeMulWheel->SetValueEx(Integer(std::round(10000 * std::log2(1.5))), false);
  }));
  const auto After = Onsets(Values(), 0.3f, 4410);
  ASSERT_GE(After.size(), Before.size() - 1);
  // Stops one short because the stretched audio may lack one onset; the size check above keeps
  // After[i] in range. The tolerance is 10 ms, 441 frames.
  for (size_t i = 0; i + 1 < Before.size(); ++i)
    EXPECT_NEAR(After[i], 1.5 * Before[i], 0.010 * Rate) << i;
}

TEST_F(StretchTool, ResampleDefaultsReplaceTheRangeByItself) {
  const auto In = Sine(330, 1);
  Attach(In);
  ASSERT_TRUE(Stretch([](TMEStretchToolForm* F) { Method(F, 0); }));
  // An exact comparison: with no time or pitch change, resampling has to return the same floats.
  EXPECT_EQ(Values(), In);
}

TEST_F(StretchTool, UnusableTimeEditIsIgnored) {
  const Integer L = Integer(2 * Rate);
  struct {
    const char* Text;
    // The edit holds the new length in milliseconds, so 1500 turns two seconds into 66150 frames.
    // The other texts leave 88200, yet the dialog still counts as accepted.
    Integer Expected;
  } const Cases[] = {{"", L}, {"0", L}, {"-500", L}, {"abc", L}, {"1e", L}, {"1500", Integer(1.5 * Rate)}};
  for (const auto& C : Cases) {
    Attach(Sine(440, 2));
    ASSERT_TRUE(Stretch([&](TMEStretchToolForm* F) {
      Method(F, 0);
      F->TimeEdit->SetText(C.Text);
    }));
    EXPECT_EQ(S->Length, C.Expected) << C.Text;
  }
}

TEST_F(StretchTool, PasteStretchFillsTheSelectionOrUsesTheTimeFactor) {
  auto Clip = std::make_unique<TWAVSample>(1, sfFloat32, 4410, true);
  Clip->SampleRate = Rate;
  // A constant level keeps its value at whatever length it is stretched to, so one frame read
  // later is enough to find the clip.
  for (Integer i = 0; i < Clip->Length; ++i) Clip->SetValue(i, 0, 0.25f);
  Clip->CopyToClipboard(0, Clip->Length - 1);
  ASSERT_TRUE(TWAVSample::CanPaste());
  // No selection: the clipboard audio x 2, inserted at the start.
  Attach(Sine(440, 1));
  ASSERT_TRUE(Stretch(
      [](TMEStretchToolForm* F) {
        EXPECT_EQ(F->Caption(), "Paste stretch");
        EXPECT_EQ(F->GetName(), "MEPasteStretchToolForm");
        EXPECT_EQ(F->UndoCaption, "paste stretch");
        Method(F, 0);
        F->TimeMulWheel->SetValueEx(10000, false);
      },
      1));
  EXPECT_EQ(S->Length, Integer(Rate) + 8820);
  String Undo, Back;
  E->GetUndoCaptions(Undo, Back);
  EXPECT_EQ(Undo, "Undo paste stretch");
  // A selection of 1000 frames: the clipboard audio stretched into it,
  // inserted there or mixed over it.
  for (bool Insert : {true, false}) {
    Attach(Sine(440, 1));
    Select(2000, 2999);
    ASSERT_TRUE(Stretch(
        [Insert](TMEStretchToolForm* F) {
          Method(F, 0);
          // The time factor is neutral, so it is the selection that sets the length: 4410
          // clipboard frames go into 1000.
          F->TimeMulWheel->SetValueEx(0, false);
          F->InsBox->SetDownAndClick(Insert, true);
        },
        1));
    EXPECT_EQ(S->Length, Integer(Rate) + (Insert ? 1000 : 0));
    // Frame 2500 lies in the middle of the selection. When mixing, the sine is still there with
    // about -0.174, so the sum is near 0.076 instead of 0.25.
    const double Mixed = Insert ? 0 : 0.5 * std::sin(2 * M_PI * 440 * 2500 / Rate);
    EXPECT_NEAR(S->GetValue(2500, 0), 0.25 + Mixed, 0.02) << Insert;
  }
}

TEST_F(StretchTool, WholeSampleTwiceAsLongHalvesTheTempoAndScalesRegions) {
  Attach(Sine(440, 2));
  S->Tempo = 120;
  S->RegionsFixed = false;
  S->AddRegion("a", 22050, 44099);
  ASSERT_TRUE(Stretch([](TMEStretchToolForm* F) {
    Method(F, 0);
    F->TimeMulWheel->SetValueEx(10000, false);
  }));
  EXPECT_EQ(S->Length, Integer(4 * Rate));
  EXPECT_DOUBLE_EQ(S->Tempo, 60);
  ASSERT_EQ(S->RegionCount(), 1);
  // Region ends are inclusive: 22050..44099 covers 22050 frames and becomes 44100..88199, which
  // covers 44100.
  EXPECT_EQ(S->GetRegion(0)->Start, 44100);
  EXPECT_EQ(S->GetRegion(0)->End, 88199);
}

TEST_F(StretchTool, EmptyPasteSourceChangesNothing) {
  const auto In = Sine(440, 1);
  Attach(In);
  // The form is built by hand so that an empty source can be put in place of the clipboard's
  // audio.
  TMEStretchToolForm F(nullptr);
  F.Mode = 1;
  F.PasteSource = std::make_unique<TWAVSample>();
  F.Editor = E;
  F.Process(S.get(), 0, S->Length - 1);
  EXPECT_EQ(Values(), In);
  F.Editor = nullptr;
}

namespace {
// In a child process: the vector-math library from the product's folder,
// the font cache (which loads the stretch engine) from one without the engine.
struct NoEngine : StretchTool {
  // The test base class leaves this method abstract; the empty body lets the fixture be created by
  // hand outside the test runner.
  void TestBody() override {}
};
bool SilenceWithoutEngine() {
  // The order matters: the vector-math library is bound from this folder before the path moves to
  // the one without the engine.
  SharedDllFolder = ORBIT_BIN_DIR "/";
  if (!BindIPP()) return false;
  SharedDllFolder = ORBIT_BIN_DIR "/../testlibs/elastique_missing/";
  NoEngine T;
  T.SetUp();
  const auto In = Sine(440, 3);
  T.Attach(In);
  T.Select(44100, 88199);
  bool Ok = T.Stretch([](TMEStretchToolForm* F) {
    StretchTool::Method(F, 1);
    F->TimeMulWheel->SetValueEx(10000, false);
  });
  // One selected second becomes two silent ones, so three seconds grow to four and frames
  // 44100..132299 must be zero.
  Ok = Ok && T.S->Length == 4 * 44100;
  for (Integer i = 44100; i < 3 * 44100 && Ok; ++i) Ok = T.S->GetValue(i, 0) == 0.0f;
  T.E->Undo();
  // The sample is asked for again after the undo instead of going on with the earlier pointer.
  TWAVSample* U = T.E->Sample();
  Ok = Ok && U && U->Length == Integer(In.size());
  for (Integer i = 0; Ok && i < U->Length; ++i) Ok = std::fabs(U->GetValue(i, 0) - In[size_t(i)]) < 1e-4f;
  T.TearDown();
  return Ok;
}
}  // namespace

TEST(StretchToolNoEngine, RangeBecomesSilenceAndUndoBringsItBack) {
  // This style starts the test program afresh for the child, so libraries loaded by earlier tests
  // are not there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(SilenceWithoutEngine() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// ---- pictures ------------------------------------------------------------------------------

TEST_F(StretchTool, ThePictures) {
  ASSERT_TRUE(HaveRasteriser());
  Attach(Sine(440, 2));
  S->Tempo = 120;
  std::vector<std::unique_ptr<TDIB>> Pics;
  std::vector<TContactCell> Cells;
  for (const char* Class : {MEStretchToolClass, MEDrumStretchToolClass, MEClawToolClass}) {
    Drive = [&](TMEBaseModalForm* Form) {
      auto Pic = PictureOfShownForm(Form);
      EXPECT_TRUE(MatchesGolden(*Pic, "audiotools", Form->GetName()));
      // The cell keeps a plain pointer, so it is taken before the move below; Pics then owns the
      // picture until the contact sheet is saved.
      Cells.push_back({Form->GetName(), Pic.get()});
      Pics.push_back(std::move(Pic));
      return Integer(mrCancel);
    };
    OpenMETool(Class, E);
  }
  EXPECT_EQ(Cells.size(), 3u);
  SaveContactSheet("audiotools", "stretch-sheet", Cells, 3);
}
