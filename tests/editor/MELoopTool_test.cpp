// The loop tuner: the new loop start, the crossfade and the blur worked out
// by hand, its edge cases and the dialog's live runs on the frame's sample.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "editor/MELoopTool.h"
#include "editor/METoolLauncher.h"
#include "support/AudioToolDialog.h"
#include "ui/support/DialogDriver.h"
#include "ui/support/Golden.h"
#include "ui/CommonQuickControls.h"
#include "win/WinClock.h"

namespace {
constexpr Double Rate = 44100;
constexpr Double Pi = 3.14159265358979323846;
// Note 57 is 440 Hz: 44100 / 440 frames.
constexpr Double RootPeriod = 44100.0 / 440;

// A sine at the root note on channel 0, one at twice it on channel 1.
Double RootSine(Integer I, Integer C) {
  return C == 0 ? 0.8 * std::sin(2 * Pi * I / RootPeriod) : 0.5 * std::sin(4 * Pi * I / RootPeriod + 1);
}

// Adds to the audio dialog fixture a log of the editor's dispatcher requests as pairs of ID and
// Value, so that a test can check which ones were sent and in what order. The tests script the
// open dialog through Drive, whose result says how the dialog is closed.
struct LoopTool : AudioToolDialog {
  std::vector<std::pair<Integer, intptr_t>> Requests;
  // A separate object, because the event binds an object together with one of its methods; T leads
  // back to the fixture that holds the log.
  struct TOwner : TObject {
    LoopTool* T = nullptr;
    Integer Dispatch(TObject*, Integer ID, Integer, intptr_t Value) {
      T->Requests.emplace_back(ID, Value);
      return 0;
    }
  } Owner;

  void SetUp() override {
    AudioToolDialog::SetUp();
    // Has to be set before the handler is attached, since Dispatch follows T without a null check.
    Owner.T = this;
    E->OnDispatcher = TMEDispatchEvent(&Owner, &TOwner::Dispatch);
  }
  // A stereo 40000-frame root-note sample at note 57 with the loop 1000..30999.
  TWAVSample* RootSample() {
    TWAVSample* X = Attach(2, 40000, Rate, RootSine);
    X->RootNote = 57;
    // The end frame belongs to the loop: 30999 - 1000 + 1 = 30000 frames.
    X->SetLoop(1000, 30999);
    return X;
  }
  // A form of another type is recorded as a failed expectation, and null is still returned to the
  // caller.
  static TMELoopToolForm* Loop(TMEBaseModalForm* F) {
    auto* L = dynamic_cast<TMELoopToolForm*>(F);
    EXPECT_NE(L, nullptr);
    return L;
  }
};

// The crossfade curve of step 6 in double precision: x for t = 0, else
// 1 - ((t + 1)^(1 - x) - 1) / t.
Double Shape(Double T, Double X) { return T == 0 ? X : 1 - (std::pow(T + 1, 1 - X) - 1) / T; }
}  // namespace

TEST_F(LoopTool, SetupNamesTheRootNoteZoomsToTheLoopAndStartsThePreview) {
  FancyAnimations = 0;  // the scroller jumps
  RootSample();
  Drive = [&](TMEBaseModalForm* F) {
    // The literal is split because A and 4 are hex digits and would otherwise be read as part of
    // the \x89 escape.
    EXPECT_EQ(F->Caption(), "Loop tuner - \xEE\x90\x89" "A4");
    EXPECT_NEAR(E->TimeScroller->Position, E->FramesToTime(1000), 1e-9);
    EXPECT_NEAR(E->TimeScroller->SelLength, E->FramesToTime(30000), 1e-9);
    EXPECT_NEAR(Loop(F)->RootPeriod(), RootPeriod, 1e-9);
    return Integer(mrCancel);
  };
  E->LoopToolMenuClick(nullptr);
  // Put back before the ASSERT below, which leaves the test at once on failure and would skip the
  // reset.
  FancyAnimations = 1;
  ASSERT_EQ(Runs, 1);
  const std::vector<std::pair<Integer, intptr_t>> Expected = {{3, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 0}};
  std::vector<std::pair<Integer, intptr_t>> Got;
  // Requests with higher IDs are dropped, so the comparison covers the order and values of IDs 0
  // to 3.
  for (auto Req : Requests)
    if (Req.first <= 3) Got.push_back(Req);
  EXPECT_EQ(Got, Expected);
}

// Loop 1000..30999 (L 30000), crossfade 25 % (C 7500, R 22500), snap 8
// periods (P = 8 x 44100 / 440 = 801.818): R = trunc(22500 / 801.818) x P =
// 28 x 801.818 = 22450.9, so S = 30999 - 22451 + 1 = 8549 and
// m = min(30999 - 8549, 8549 - 1000) = 7549.
TEST_F(LoopTool, HandWorkedTuningIsOneUndoStep) {
  TWAVSample* X = RootSample();
  // Copied before the dialog opens, because the tuning writes into the sample in place.
  const std::vector<Single> Before = Values(*X);
  const Integer Undos = E->UndoCount();
  Drive = [&](TMEBaseModalForm*) {
    EXPECT_EQ(X->Loop.Start, 8549) << "the first run at setup";
    return Integer(mrOk);
  };
  E->LoopToolMenuClick(nullptr);
  constexpr Integer S = 8549, End = 30999, M = 7549;
  EXPECT_EQ(X->Loop.Start, S);
  EXPECT_EQ(X->Loop.End, End);
  EXPECT_NEAR(E->SelStart(), E->FramesToTime(S), 1e-9);
  // The selection's end is exclusive while the loop's end is inclusive, hence the extra frame.
  EXPECT_NEAR(E->SelEnd(), E->FramesToTime(End + 1), 1e-9);
  // Step 6: frame E - w + 1 = itself x shape(j) + frame S - w x shape(1 - j).
  const Double T = std::pow(1001.0, 0.25) - 1;
  Double Worst = 0;
  for (Integer i = 0; i < X->Length; ++i)
    for (Integer c = 0; c < 2; ++c) {
      // Frames outside the crossfade must keep their input value, so the sweep also catches writes
      // before or after it.
      Double Want = RootSine(i, c);
      // Counts back from the loop's end: w = 1 is frame 30999 and w = 7548 is frame 23452. The
      // partner frames S - w then run from 8548 back to 1001.
      const Integer w = End - i + 1;
      if (w >= 1 && w < M) {
        // J falls from nearly 1 where the fade begins to nearly 0 at the loop's end. Shape(T, 1)
        // is 1 and Shape(T, 0) is 0, so the last frames turn into those just before S, and the
        // jump from the end back to S continues the wave.
        const Double J = (std::cos((1 - Double(w) / M) * Pi) + 1) / 2;
        Want = RootSine(i, c) * Shape(T, J) + RootSine(S - w, c) * Shape(T, 1 - J);
      }
      Worst = std::max(Worst, std::fabs(X->GetValue(i, c) - Want));
    }
  EXPECT_LT(Worst, 2e-6);
  EXPECT_EQ(E->UndoCount(), Undos + 1);
  EXPECT_EQ(UndoText(), "Undo tune loop");
  // The wheel counts hundredths of a percent, so 2500 is the 25 % crossfade used above.
  EXPECT_EQ(Stored("Tools\\MELoopToolForm", "CFWheel"), 2500);
  EXPECT_EQ(Stored("Tools\\MELoopToolForm", "BlurPanel"), 0);
  E->Undo();
  // Read through the editor and not through X, so the check holds even if undo puts another sample
  // object in place.
  EXPECT_EQ(Values(*E->Sample()), Before);
  EXPECT_EQ(E->Sample()->Loop.Start, 1000);
}

TEST_F(LoopTool, EdgeCasesOfTheNewStart) {
  struct TCase {
    const char* Name;
    // Crossfade is in hundredths of a percent of the loop length. Snap is a wheel position: 1
    // means no snapping and 5 means 8 root periods.
    Integer S0, End, Crossfade, Snap;
    Integer Start;
    // True where the sample values must stay bit for bit the same, even if the start moves. In the
    // short loop R truncates to 0 periods, so the formula gives 1499 - 0 + 1 = 1500, one past the
    // end, and the start is held at 1499.
    bool Unchanged;
  } const Cases[] = {
      {"no crossfade, no snap", 1000, 30999, 0, 1, 1000, true},
      // R = trunc(30000 / 801.818) x 801.818 = 37 x 801.818 = 29667.3
      {"no crossfade, snap only", 1000, 30999, 0, 5, 30999 - 29667 + 1, false},
      {"shorter than one snap period", 1000, 1499, 2500, 5, 1499, true},
      {"half a loop", 1000, 30999, 5000, 1, 16000, false},
      {"range past the end", 39000, 99999, 0, 1, 39000, true},
  };
  for (const TCase& C : Cases) {
    // Built anew for each case, since TuneLoop changes both the values and the loop points.
    TWAVSample X(2, sfFloat32, 40000, true);
    for (Integer i = 0; i < X.Length; ++i)
      for (Integer c = 0; c < 2; ++c) X.SetValue(i, c, Single(RootSine(i, c)));
    const std::vector<Single> Before = Values(X);
    TLoopTuneSettings T;
    T.Crossfade = C.Crossfade;
    T.Snap = C.Snap;
    // One copy has the single weight 1, which keeps the blur out of these results.
    T.BlurOrder = 1;
    EXPECT_EQ(TuneLoop(X, C.S0, C.End, RootPeriod, T), C.Start) << C.Name;
    EXPECT_EQ(X.Loop.Start, C.Start) << C.Name;
    // An end beyond the sample is pulled back to its last frame, 39999.
    EXPECT_EQ(X.Loop.End, std::min(C.End, 39999)) << C.Name;
    EXPECT_EQ(Values(X) == Before, C.Unchanged) << C.Name;
  }
  TWAVSample Empty;
  // No frame can be a start in an empty sample, which is reported as -1.
  EXPECT_EQ(TuneLoop(Empty, 0, 10, RootPeriod, TLoopTuneSettings()), -1);
}

TEST(LoopBlur, WeightsSumToOne) {
  struct TCase {
    Integer Order, Scale;
    std::vector<Double> Expected;  // empty: only the sum
  } const Cases[] = {
      {2, 0, {2.0 / 3, 1.0 / 3}},  // 1, 1/2
      {4, 0, {0.4, 0.3, 0.2, 0.1}},  // 1, 3/4, 1/2, 1/4 over 2.5
      {5, -250, {}},
      {25, 1000, {}},
      {25, -1000, {}},
      {1, 0, {1.0}},
  };
  for (const TCase& C : Cases) {
    const std::vector<Double> W = LoopBlurWeights(C.Order, C.Scale);
    // An ASSERT, because the loop below indexes W by the expected entries.
    ASSERT_EQ(W.size(), size_t(C.Order));
    EXPECT_NEAR(std::accumulate(W.begin(), W.end(), 0.0), 1.0, 1e-12) << C.Order << " " << C.Scale;
    for (size_t i = 0; i < C.Expected.size(); ++i) EXPECT_NEAR(W[i], C.Expected[i], 1e-12) << C.Order << " " << i;
  }
  EXPECT_TRUE(LoopBlurWeights(0, 0).empty());
}

// An 8-frame mono loop 4..11 holding 1/8 .. 8/8, no crossfade, no snap,
// order 2: copies at 0 and 4 frames weighing 2/3 and 1/3; buffer value n =
// 2/3 x[n] + 1/3 x[(n - 4) mod 8], read circularly inside the loop, so
// (3n + 7) / 24 below 4 and (3n - 1) / 24 from 4 on; peak 20/24 against the
// loop's 1: gain 1.2.
TEST(LoopBlur, CopiesWrapAroundInsideTheLoop) {
  TWAVSample X(1, sfFloat32, 16, true);
  // The 9s around the loop would show up at once in a copy that read past either end, and would
  // also upset the peak that sets the gain.
  for (Integer i = 0; i < 16; ++i) X.SetValue(i, 0, i >= 4 && i <= 11 ? Single(i - 3) / 8 : 9.0f);
  TLoopTuneSettings T;
  T.Crossfade = 0;
  T.Snap = 1;
  T.BlurOrder = 2;
  T.BlurScale = 0;
  ASSERT_EQ(TuneLoop(X, 4, 11, RootPeriod, T), 4);
  // For n = 0: 2/3 x 1/8 + 1/3 x 5/8 = 7/24, times 1.2 = 0.35. For n = 4 the second copy wraps to
  // x[0]: 2/3 x 5/8 + 1/3 x 1/8 = 11/24, times 1.2 = 0.55.
  const Double Want[8] = {0.35, 0.5, 0.65, 0.8, 0.55, 0.7, 0.85, 1.0};
  for (Integer n = 0; n < 8; ++n) EXPECT_NEAR(X.GetValue(4 + n, 0), Want[n], 1e-6) << n;
  for (Integer i : {0, 3, 12, 15}) EXPECT_EQ(X.GetValue(i, 0), 9.0f) << "outside the loop";
}

TEST(LoopBlur, OrderAboveThePeriodSpacingPutsEveryCopyAtTheStart) {
  // Loop 1000..17399 (16400 frames): d = 16400 / 25 = 656 frames, below one
  // snap of 8 periods (801.8), so d = 0 and every copy lies on the loop.
  auto Run = [](Integer Order, Integer Snap) {
    TWAVSample X(2, sfFloat32, 20000, true);
    for (Integer i = 0; i < X.Length; ++i)
      for (Integer c = 0; c < 2; ++c) X.SetValue(i, c, Single(RootSine(i, c)));
    TLoopTuneSettings T;
    T.Crossfade = 0;
    T.Snap = Snap;
    T.BlurOrder = Order;
    T.BlurScale = -600;
    TuneLoop(X, 1000, 17399, RootPeriod, T);
    return std::make_pair(X.Loop.Start, AudioToolDialog::Values(X));
  };
  const auto Plain = Run(1, 5), Blurred = Run(25, 5);
  ASSERT_EQ(Plain.first, Blurred.first);
  // Snapping moves the start as well: trunc(16400 / 801.818) = 20 periods are 16036.4 frames, so
  // the start is 17399 - 16036 + 1 = 1364. The comparison begins there.
  const Integer Start = Plain.first;
  Double Worst = 0;
  // The values are interleaved stereo, so frame f begins at index 2f; 17400 is the frame after the
  // loop's end.
  for (size_t v = size_t(Start) * 2; v < 17400 * 2; ++v) Worst = std::max(Worst, Double(std::fabs(Plain.second[v] - Blurred.second[v])));
  EXPECT_LT(Worst, 1e-5) << "the loop is the level-matched sum of one copy";
  // Unsnapped, the same order spreads the copies and changes the loop.
  const auto Spread = Run(25, 1), Single1 = Run(1, 1);
  EXPECT_NE(Spread.second, Single1.second);
}

TEST_F(LoopTool, WithoutALoopTheSelectionIsTuned) {
  TWAVSample* X = Attach(2, 40000, Rate, RootSine);
  X->RootNote = 57;
  // A start of -1 marks a sample without a loop.
  X->Loop.Start = -1;
  // The selection's end is exclusive, so its last frame, and with it the loop's end, is 11999.
  E->SetSelection(E->FramesToTime(2000), E->FramesToTime(12000));
  Drive = [](TMEBaseModalForm*) { return Integer(mrOk); };
  E->LoopToolMenuClick(nullptr);
  // L 10000, C 2500, R = trunc(7500 / 801.818) x 801.818 = 9 x 801.818 = 7216.4.
  EXPECT_EQ(X->Loop.Start, 11999 - 7216 + 1);
  EXPECT_EQ(X->Loop.End, 11999);
}

TEST_F(LoopTool, CancelAfterLiveRunsGivesEverythingBack) {
  TWAVSample* X = RootSample();
  // Differs from the loop on purpose: the dialog selects the loop it tunes, and Cancel has to
  // bring this range back.
  E->SetSelection(E->FramesToTime(100), E->FramesToTime(5000));
  const Double SelA = E->SelStart(), SelB = E->SelEnd();
  const std::vector<Single> Before = Values(*X);
  const Integer Undos = E->UndoCount();
  Drive = [&](TMEBaseModalForm* F) {
    TMELoopToolForm* L = Loop(F);
    const Integer Start = X->Loop.Start;
    L->BlurOrderWheel->SetValueEx(9, true);
    // At 40 % R is trunc(18000 / 801.818) = 22 periods or 17640 frames, which puts the start at
    // 13360 when worked from the original loop, well away from the 8549 of the setup run.
    L->CFWheel->SetValueEx(4000, true);
    // The test clock moves by hand, 40 ms and then 10 ms more, and the timer gets its turn in
    // ProcessMessages.
    orbit::AdvanceClock(40);
    Application->ProcessMessages();
    EXPECT_EQ(X->Loop.Start, Start) << "not before 50 ms";
    orbit::AdvanceClock(10);
    Application->ProcessMessages();
    EXPECT_NE(X->Loop.Start, Start) << "the timer re-ran the tuning";
    EXPECT_NE(Values(*X), Before);
    return Integer(mrCancel);
  };
  OpenMETool(MELoopToolClass, E);
  EXPECT_EQ(Values(*X), Before);
  EXPECT_EQ(X->Loop.Start, 1000);
  EXPECT_EQ(X->Loop.End, 30999);
  // Compared exactly, because the old selection must be restored and not worked out again from
  // frames.
  EXPECT_EQ(E->SelStart(), SelA);
  EXPECT_EQ(E->SelEnd(), SelB);
  EXPECT_EQ(E->UndoCount(), Undos);
  EXPECT_EQ(Stored("Tools\\MELoopToolForm", "CFWheel"), -999999) << "a cancelled run stores no values";
}

TEST_F(LoopTool, HintsAndReset) {
  RootSample();
  Drive = [&](TMEBaseModalForm* F) {
    TMELoopToolForm* L = Loop(F);
    // The opening values differ from the defaults: the blur opens at order 1, which is none, while
    // Reset sets it to 5.
    EXPECT_EQ(L->BlurOrderWheel->Value, 1);
    EXPECT_EQ(L->BlurOrderWheel->DefaultValue, 5);
    EXPECT_EQ(L->BlurWheel->Value, -250);
    EXPECT_EQ(L->BlurWheel->DefaultValue, 0);
    L->CFWheel->SetValueEx(2599, true);
    // The rows depend on their order: the tension hint shows the crossfade length that the first
    // row leaves behind.
    struct TCase {
      TVectorSlider* Slider;
      Integer Value;
      // Fractions are cut towards zero: 2550 is 25.5 % and shows 25%, -255 shows -25%, and 65 of
      // 128 is 50.8 % and shows 50%. The blur order's hint counts the added copies, so 25 shows
      // 24.
      const char* Hint;
    } const Cases[] = {
        {L->CFWheel, 2550, "25%"},
        {L->TensionWheel, 700, "25%"},  // Tag 0: the crossfade length
        {L->SnapWheel, 1, "None"},
        {L->SnapWheel, 5, "8x"},
        {L->SnapWheel, 7, "32x"},
        {L->BlurOrderWheel, 1, "None"},
        {L->BlurOrderWheel, 25, "24"},
        {L->BlurWheel, -255, "-25%"},
        {L->AmpWheel, 192, "150%"},
        {L->AmpWheel, 65, "50%"},
    };
    for (const TCase& C : Cases) {
      // Moves to the opposite end first, so that setting the value is a real change and brings a
      // fresh hint even if the slider already stood there.
      C.Slider->SetValueEx(C.Value == C.Slider->Max ? C.Slider->Min : C.Slider->Max, true);
      C.Slider->SetValueEx(C.Value, true);
      // ASSERT macros need a function returning void, so the lambda reports the failure itself and
      // skips back() on an empty list.
      if (R.Hints.empty()) {
        ADD_FAILURE() << "no hint";
        continue;
      }
      EXPECT_EQ(R.Hints.back(), C.Hint) << C.Slider->GetName() << " " << C.Value;
    }
    L->ResetBtn->Click();
    for (TVectorSlider* S : {L->CFWheel, L->TensionWheel, L->SnapWheel, L->BlurOrderWheel, L->BlurWheel, L->AmpWheel})
      EXPECT_EQ(S->Value, S->DefaultValue) << S->GetName();
    return Integer(mrCancel);
  };
  OpenMETool(MELoopToolClass, E);
  EXPECT_EQ(Runs, 1);
}

TEST_F(LoopTool, ThePicture) {
  ASSERT_TRUE(HaveRasteriser());
  RootSample();
  Drive = [&](TMEBaseModalForm* F) {
    auto Pic = PictureOfShownForm(F);
    // The form's own name picks the golden picture.
    EXPECT_TRUE(MatchesGolden(*Pic, "audiotools", F->GetName()));
    return Integer(mrCancel);
  };
  OpenMETool(MELoopToolClass, E);
  EXPECT_EQ(Runs, 1);
}
