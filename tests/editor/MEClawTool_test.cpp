/*
 * Checks a tool that cuts one part out of each beat period and closes the gaps, by comparing the
 * output with the input frame by frame. The tests attach a loop, set the controls through Claw
 * while the dialog is open, then look at length, tempo and contents. Frames in the crossfade
 * before a cut are mixed, so the content checks stay clear of them.
 */
#include "editor/MEClawTool.h"

#include <gtest/gtest.h>

#include <cmath>

#include "editor/MEnvEditorFrame.h"
#include "support/AudioTool.h"

namespace {
constexpr Integer Beat = 22050;  // 120 BPM at 44.1 kHz
// 15 ms is 661.5 frames, rounded up.
constexpr Integer Fade = 662;    // 15 ms

// A one-bar loop: a tone whose pitch rises with time, so that every frame differs.
std::vector<float> Bar(Integer Frames = 4 * Beat) {
  std::vector<float> V{};
  V.resize(size_t(Frames));
  for (size_t i = 0; i < V.size(); ++i) V[i] = float(0.5 * std::sin(i * (0.01 + i * 1e-7)));
  return V;
}

struct ClawTool : AudioTool {
  bool Claw(const std::function<void(TMEClawToolForm*)>& Configure) {
    return Run<TMEClawToolForm>(MEClawToolClass, 0, Configure);
  }
  // Unit is an index into ClawPeriods, so 2 means one beat and 0 a quarter beat; Trash is an index
  // into ClawTrashTable.
  static void Set(TMEClawToolForm* F, Integer Unit, Integer Trash, bool Snap = true) {
    F->UnitSelect->SetValueEx(Unit, true);
    F->TrashSelect->SetValueEx(Trash, true);
    F->SnapBox->SetDownAndClick(Snap, true);
  }
};
}  // namespace

TEST(ClawTables, TrashAndPeriods) {
  // N is the number of equal parts in a period and K how many follow the cut one. Entry 3 (4, 0)
  // drops the last quarter; entry 4 (3, 2) drops the first third, labelled 1/3.
  const Integer N[] = {4, 4, 4, 4, 3, 3, 3, 2, 2}, K[] = {3, 2, 1, 0, 2, 1, 0, 1, 0};
  for (Integer i = 0; i < 9; ++i) {
    EXPECT_EQ(ClawTrashTable[i].Parts, N[i]) << i;
    EXPECT_EQ(ClawTrashTable[i].After, K[i]) << i;
  }
  const Double U[] = {0.25, 0.5, 1, 2, 4, 8, 16};
  for (Integer i = 0; i < 7; ++i) EXPECT_EQ(ClawPeriods[i], U[i]);
}

TEST_F(ClawTool, ControlsDefaultsAndHint) {
  Attach(Bar());
  Claw([this](TMEClawToolForm* F) {
    EXPECT_EQ(F->Caption(), "Claw machine");
    EXPECT_EQ(F->UnitSelect->Value, 2);
    EXPECT_EQ(F->UnitSelect->ValueCount(), 7);
    EXPECT_EQ(F->TrashSelect->Value, 3);
    EXPECT_EQ(F->TrashSelect->ValueCount(), 9);
    EXPECT_EQ(F->TrashSelect->Items->Get(F->TrashSelect->ValueToIndex(4)), "1/3");
    EXPECT_TRUE(F->SnapBox->Checked());
    EXPECT_EQ(F->StretchModeSelect->Value, 1);
    EXPECT_EQ(F->TimeMulWheel->Max, 1000);
    // The wheel counts tenths of a percent and the hint drops the fraction: 755 shows as 75%.
    F->TimeMulWheel->SetValueEx(755, true);
    EXPECT_EQ(R.Hints.back(), "75%");
    F->UnitSelect->SetValueEx(5, true);
    F->ResetBtnClick(nullptr);
    EXPECT_EQ(F->UnitSelect->Value, 2);
    EXPECT_EQ(F->TimeMulWheel->Value, 0);
  });
}

TEST_F(ClawTool, FourQuartersOfEveryBeatKeepThree) {
  const auto In = Bar();
  Attach(In);
  S->Tempo = 120;
  ASSERT_TRUE(Claw([](TMEClawToolForm* F) { Set(F, 2, 3); }));
  EXPECT_NEAR(S->Length, 3 * Beat, 4);
  // The same four beats now fill three quarters of the time, so the tempo rises to 120 * 4 / 3 =
  // 160.
  EXPECT_DOUBLE_EQ(S->Tempo, 160);
  String Undo, Back;
  E->GetUndoCaptions(Undo, Back);
  EXPECT_EQ(Undo, "Undo claw machine");
  // Each kept three-quarter beat is the input's, outside the crossfade
  // before its cut.
  const auto Out = Values();
  const Integer Kept = Beat - 5512;
  for (Integer b = 0; b < 4; ++b)
    for (Integer i = 2; i < Kept - Fade - 2; ++i) {
      // The output advances 16538 frames per beat while the input advances 22050, so for b = 1
      // output frame 16538 + i is compared with input frame 22050 + i.
      const size_t o = size_t(b * Kept + i), n = size_t(b * Beat + i);
      if (o >= Out.size()) break;
      ASSERT_NEAR(Out[o], In[n], 1e-6) << b << " " << i;
    }
}

TEST_F(ClawTool, FullCompensationGivesTheLengthBack) {
  for (Integer Method : {0, 1}) {
    // The previous pass has altered the sample and its tempo, so each method starts from a new
    // one.
    Attach(Bar());
    S->Tempo = 120;
    ASSERT_TRUE(Claw([Method](TMEClawToolForm* F) {
      Set(F, 2, 3);
      F->StretchModeSelect->SetValueEx(Method, true);
      F->TimeMulWheel->SetValueEx(1000, true);
    }));
    EXPECT_NEAR(S->Length, 4 * Beat, 4) << Method;
    EXPECT_NEAR(S->Tempo, 120, 0.02) << Method;
  }
}

TEST_F(ClawTool, NothingIsCutOutsideTheRange) {
  const auto In = Bar();
  Attach(In);
  const Integer First = 10000, Last = 70000;
  Select(First, Last);
  ASSERT_TRUE(Claw([](TMEClawToolForm* F) { Set(F, 2, 1); }));
  const auto Out = Values();
  ASSERT_LT(Out.size(), In.size());
  for (Integer i = 0; i < First; ++i) ASSERT_EQ(Out[size_t(i)], In[size_t(i)]) << i;
  // The cuts move the tail forward, so its 88200 - 70000 - 1 = 18199 frames are matched from the
  // end.
  const size_t Tail = In.size() - size_t(Last) - 1;
  for (size_t i = 1; i <= Tail; ++i) ASSERT_EQ(Out[Out.size() - i], In[In.size() - i]) << i;
}

TEST_F(ClawTool, MarkerNearABlockEndMovesTheBlock) {
  for (bool Snap : {true, false}) {
    const auto In = Bar();
    Attach(In);
    S->AddRegion("", Beat - 1000, MarkerEnd);
    ASSERT_TRUE(Claw([Snap](TMEClawToolForm* F) { Set(F, 2, 3, Snap); }));
    const auto Out = Values();
    // The first cut (16538..22049) ends 1000 frames early with snapping.
    const Integer Shift = Snap ? 1000 : 0, Start = 16538 - Shift, End = Beat - Shift;
    for (Integer i = 0; i < 100; ++i) ASSERT_NEAR(Out[size_t(Start + i)], In[size_t(End + i)], 1e-6) << Snap << i;
  }
}

TEST_F(ClawTool, BlocksAtTheSampleStartReadNothingBeforeIt) {
  // 999 BPM: quarter beats of 662 frames, shorter than the crossfade.
  Attach(Bar(44100));
  S->Tempo = 999;
  // Trash 2 drops the third quarter, so the first cut starts near frame 331. A 662-frame fade
  // before it would begin at about -331.
  ASSERT_TRUE(Claw([](TMEClawToolForm* F) { Set(F, 0, 2, false); }));
  // The sample holds about 66.6 periods, so a partial last one and rounding at each cut need the
  // wide tolerance.
  EXPECT_NEAR(S->Length, 44100 * 3 / 4, 200);
  for (Integer i = 0; i < S->Length; ++i) ASSERT_TRUE(std::isfinite(S->GetValue(i, 0)));
}
