/*
 * Runs the scale, decimate, smooth and filter tools on an envelope and checks their results,
 * previews, timing, undo and pictures. A typical test fills Map, stores the user's actions in
 * Drive and calls OpenMETool, which hands the shown form to Drive; the returned mrOk or mrCancel
 * decides whether the edit stays. Drive has to be set before the tool is opened. The filter's
 * impulse outlives its form, so tests that need the preset load it again first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "editor/MEDecimateTool.h"
#include "editor/MEEnvFilterTool.h"
#include "editor/MEScaleTool.h"
#include "editor/MESmoothTool.h"
#include "editor/METoolLauncher.h"
#include "support/ToolDialog.h"
#include "ui/support/DialogDriver.h"
#include "ui/support/Golden.h"

namespace {
struct EnvTools : ToolDialog {
  // Levels of the map rendered at N steps over its length.
  static std::vector<Single> Render(TMMap& M, Integer N = 1001) {
    // With the default 1001 steps index 500 is the exact middle. Rendered levels let two envelopes
    // be compared even when their point counts differ.
    std::vector<Single> V(static_cast<size_t>(N));
    M.RenderSingles(V.data(), N, 0);
    return V;
  }
  static void Points(TMMap& M, std::initializer_list<std::pair<Double, Double>> P) {
    M.ClearPoints();
    for (auto [T, L] : P) M.InsertPoint(T, L, 0);
    M.Recalculate();
  }
  // One sine period between 0.1 and 0.9 on 21 points, so point i lies at time i / 20; tests rely
  // on this when they pick marks and loops by index.
  static void Smooth(TMMap& M) {
    M.ClearPoints();
    for (Integer i = 0; i <= 20; ++i) M.InsertPoint(i / 20.0, 0.5 + 0.4 * std::sin(i / 20.0 * 2 * M_PI), 0);
    M.Recalculate();
  }
  // A form of another class records a failure and yields null.
  template <class F>
  static F* As(TMEBaseModalForm* Form) {
    auto* f = dynamic_cast<F*>(Form);
    EXPECT_NE(f, nullptr);
    return f;
  }
};
}  // namespace

// ---- scale ---------------------------------------------------------------------------

TEST(ScaleLevels, LevelsWorkedOutByHand) {
  // The integers are fixed-point with 8192 as 1.0. The distance from the centre is divided by the
  // larger side r, scaled, offset, limited and bent, then multiplied by r again. For 0.7 around
  // 4096 that is 0.2 / 0.5 = 0.4, doubled to 0.8, times 0.5, plus 0.5, which gives 0.9.
  struct TCase {
    Double Level;
    Integer Center, Mul, Ofs, Tension;
    Double Expected;
  } const Cases[] = {
      {0.3, 0, 8192, 0, 0, 0.3},             // defaults of a unipolar map
      {0.0, 2048, 8192, 0, 0, 0.0},          // c 0.25: r 0.75
      {1.0, 2048, 8192, 0, 0, 1.0},
      {0.8, 4096, -8192, 0, 0, 0.2},         // mirrored around 0.5
      {0.7, 4096, 16384, 0, 0, 0.9},         // twice the distance
      {0.7, 4096, 8192, 2048, 0, 0.95},      // x 0.4 times 0.5, + 0.25 + 0.5
      {0.9, 4096, 16384, 4096, 0, 1.0},      // 1.8 limited
      {0.1, 4096, 16384, -8192, 0, 0.0},     // -1.3 limited
      {0.75, 4096, 8192, 0, 8192, 0.9846807},   // t 1000: 1 - (1001^0.5 - 1) / 1000, halved, + 0.5
      {0.75, 4096, 8192, 0, -8192, 0.5153193},  // (1001^0.5 - 1) / 1000, halved, + 0.5
      {0.5, 0, 8192, 0, 4096, 0.8490525},       // t 1001^0.5 - 1
  };
  for (const TCase& C : Cases) {
    TMMap M;
    M.ClearPoints();
    M.InsertPoint(0, C.Level, 0);
    M.InsertPoint(1, C.Level, 0);
    M.Recalculate();
    ScaleEnvelopeLevels(M, C.Center, C.Mul, C.Ofs, C.Tension);
    EXPECT_NEAR(M.Points[0].Level, C.Expected, 2e-6) << C.Level << " " << C.Center << " " << C.Mul << " " << C.Ofs
                                                     << " " << C.Tension;
  }
}

TEST_F(EnvTools, ScaleAcceptedIsOneUndoStep) {
  // A bipolar map has its centre at 0.5, which is where the wheel's 4096 comes from; the unipolar
  // default in the table above is 0.
  Map.SetBipolar(true);
  Points(Map, {{0, 0.5}, {0.5, 0.9}, {1, 0.2}});
  const auto Before = Bytes(Map);
  Drive = [&](TMEBaseModalForm* Form) {
    auto* F = As<TMEScaleToolForm>(Form);
    EXPECT_EQ(F->Caption(), "Level scaling");
    EXPECT_EQ(F->CenterWheel->Value, 4096) << "from the envelope's centre";
    EXPECT_EQ(F->CenterWheel->DefaultValue, 4096);
    EXPECT_EQ(F->MulWheel->PauseSteps.size(), 15u);
    // A factor of -1 mirrors the levels around 0.5, so 0.9 becomes 0.1 and 0.2 becomes 0.8. The
    // preview must already show this before the form is accepted.
    F->MulWheel->SetValueEx(-8192, true);
    EXPECT_NEAR(Map.Points[1].Level, 0.1, 1e-6) << "previewed";
    return Integer(mrOk);
  };
  EXPECT_TRUE(OpenMETool(MEScaleToolClass, E));
  EXPECT_EQ(R.Hints.back(), "-100%");
  EXPECT_NEAR(Map.Points[1].Level, 0.1, 1e-6);
  EXPECT_NEAR(Map.Points[2].Level, 0.8, 1e-6);
  String Undo, Back;
  E->GetUndoCaptions(Undo, Back);
  EXPECT_NE(Undo.find("scale levels"), String::npos) << Undo;
  E->Undo();
  EXPECT_EQ(Bytes(Map), Before);
  EXPECT_EQ(Stored("Tools\\MEScaleToolForm", "MulWheel"), -8192);
}

// ---- every tool --------------------------------------------------------------------------

TEST_F(EnvTools, CancelGivesBackTheEnvelopeByteForByte) {
  Smooth(Map);
  Map.Options |= envLoopAllowed | envKeepMark;
  Map.MarkIndex = 6;
  Map.SetLoop(3, 12);
  // Taken after the mark, loop and options are set, so the comparison covers them as well as the
  // points. It serves all four tools, since each cancel has to bring the map back to this state.
  const auto Before = Bytes(Map);
  const Integer Undos = E->UndoCount();
  for (const char* Class : {MEScaleToolClass, MEDecimateToolClass, MESmoothToolClass, MEEnvFilterToolClass}) {
    Drive = [&](TMEBaseModalForm* Form) {
      // Every slider and knob away from its default, run at once or by the timer.
      for (Integer i = 0; i < Form->ComponentCount(); ++i)
        if (auto* S = dynamic_cast<TCustomWheel*>(Form->Components(i)))
          S->SetValueEx(S->Min + (S->Max - S->Min) * 2 / 3, true);
      // 60 ms is past the 50 ms delay of the smoothing timer, and ProcessMessages then lets a due
      // preview run.
      orbit::AdvanceClock(60);
      Application->ProcessMessages();
      EXPECT_NE(Bytes(Map), Before) << Class << ": the preview changed the envelope";
      return Integer(mrCancel);
    };
    EXPECT_FALSE(OpenMETool(Class, E)) << Class;
    EXPECT_EQ(Bytes(Map), Before) << Class;
    EXPECT_EQ(E->UndoCount(), Undos) << Class;
  }
  // The checks inside Drive count only if it was called, so this proves that each of the four
  // forms was shown.
  EXPECT_EQ(Runs, 4);
}

// ---- decimate ----------------------------------------------------------------------------

TEST_F(EnvTools, DecimationThresholdAtItsPositions) {
  TVectorSlider S(nullptr);
  S.SetMax(1000);
  // The slider is far from linear: halfway up, the threshold is about 1/317 of its top value. At
  // the top it exceeds 1, the whole range of levels.
  for (auto [Value, Expected] : {std::pair{0, 0.0}, {500, 0.0039406}, {1000, 1.2501438}}) {
    S.SetValue(Value);
    EXPECT_NEAR(MEDecimationThreshold(&S), Expected, 1e-6) << Value;
  }
}

TEST_F(EnvTools, DecimateAtZeroTakesOnlyExactlyRedundantPoints) {
  // Only the point at 0.25 lies on the straight line between its neighbours. The slope changes at
  // 0.5 and again at 0.75, so those points must stay even at threshold 0.
  Points(Map, {{0, 0}, {0.25, 0.25}, {0.5, 0.5}, {0.75, 0.6}, {1, 1}});
  Drive = [&](TMEBaseModalForm* Form) {
    As<TMEDecimateToolForm>(Form)->AmtWheel->SetValueEx(0, true);
    return Integer(mrOk);
  };
  EXPECT_TRUE(OpenMETool(MEDecimateToolClass, E));
  ASSERT_EQ(Map.Count(), 4);
  for (Integer i = 0; i < 4; ++i) EXPECT_NEAR(Map.GetPointTime(i), (std::array{0.0, 0.5, 0.75, 1.0}[size_t(i)]), 1e-6);
}

TEST_F(EnvTools, DecimateAtTheTopKeepsTheMarkedPoints) {
  Smooth(Map);
  Map.Options |= envLoopAllowed | envKeepMark;
  Map.MarkIndex = 5;
  Map.SetLoop(8, 14);
  Map.Recalculate();
  // Times are noted instead of indexes because removing points shifts the indexes of the mark and
  // the loop.
  const Double Mark = Map.GetPointTime(5), LoopA = Map.GetPointTime(8), LoopB = Map.GetPointTime(14);
  Drive = [&](TMEBaseModalForm* Form) {
    As<TMEDecimateToolForm>(Form)->AmtWheel->SetValueEx(1000, true);
    return Integer(mrOk);
  };
  EXPECT_TRUE(OpenMETool(MEDecimateToolClass, E));
  EXPECT_LE(Map.Count(), 10) << "at least half of the 21 points go";
  ASSERT_GE(Map.MarkIndex, 0);
  EXPECT_NEAR(Map.GetPointTime(Map.MarkIndex), Mark, 1e-6);
  EXPECT_NEAR(Map.GetPointTime(Map.LoopStart), LoopA, 1e-6);
  EXPECT_NEAR(Map.GetPointTime(Map.LoopEnd), LoopB, 1e-6);
}

// ---- smooth ----------------------------------------------------------------------------

TEST_F(EnvTools, SmoothWaitsForTheTimerAtLowDecimation) {
  Smooth(Map);
  Drive = [&](TMEBaseModalForm* Form) {
    auto* F = As<TMESmoothToolForm>(Form);
    struct TCase {
      Integer Decimate;
      bool AtOnce;
    };
    // Decimation 100 still waits for the timer and 101 runs at once. The 0 comes last to show that
    // waiting returns after an immediate run.
    for (TCase C : {TCase{100, false}, TCase{101, true}, TCase{0, false}}) {
      F->DecimateWheel->SetValue(C.Decimate);
      // Cleared after the decimation change, so that anything logged from here on comes from the
      // attack wheel.
      R.Log.clear();
      // Switches between 200 and 300 so that the wheel really changes in each round.
      F->AttWheel->SetValueEx(F->AttWheel->Value == 200 ? 300 : 200, true);
      EXPECT_EQ(R.Brackets().empty(), !C.AtOnce) << C.Decimate;
      if (C.AtOnce) continue;
      orbit::AdvanceClock(40);
      Application->ProcessMessages();
      EXPECT_TRUE(R.Brackets().empty()) << "not before 50 ms";
      // Together with the 40 ms above this reaches exactly 50 ms, when the run is due.
      orbit::AdvanceClock(10);
      Application->ProcessMessages();
      EXPECT_FALSE(R.Brackets().empty()) << C.Decimate;
      R.Log.clear();
      orbit::AdvanceClock(200);
      Application->ProcessMessages();
      EXPECT_TRUE(R.Brackets().empty()) << "one shot";
    }
    return Integer(mrCancel);
  };
  OpenMETool(MESmoothToolClass, E);
  EXPECT_EQ(Runs, 1);
}

TEST_F(EnvTools, SmoothLinkBoxMirrorsWithoutNotification) {
  Drive = [&](TMEBaseModalForm* Form) {
    auto* F = As<TMESmoothToolForm>(Form);
    EXPECT_TRUE(F->LinkBox->Down);
    R.Hints.clear();
    F->AttWheel->SetValueEx(300, true);
    EXPECT_EQ(F->DecWheel->Value, 300);
    F->DecSlopeWheel->SetValueEx(800, true);
    // The link works in both directions: attack drives decay above, and here the decay slope
    // drives the attack slope.
    EXPECT_EQ(F->AttSlopeWheel->Value, 800);
    // Each change shows its value, and the re-run clears the hint.
    EXPECT_EQ(R.Hints, (std::vector<String>{"30%", "", "80%", ""})) << "the mirrored controls stay silent";
    F->LinkBox->SetDown(false);
    F->AttWheel->SetValueEx(600, true);
    // With the link off the decay wheel keeps the 300 it was given while linked.
    EXPECT_EQ(F->DecWheel->Value, 300);
    F->LinkBox->SetDown(true);
    F->FullResetBtnClick(nullptr);
    for (TCustomSelector* S : std::initializer_list<TCustomSelector*>{F->AttWheel, F->DecWheel, F->AttSlopeWheel,
                                                                     F->DecSlopeWheel, F->DecimateWheel})
      EXPECT_EQ(S->Value, 500);
    EXPECT_EQ(F->OfsWheel->Value, 0);
    return Integer(mrCancel);
  };
  OpenMETool(MESmoothToolClass, E);
}

// ---- filter ---------------------------------------------------------------------------------

TEST_F(EnvTools, ThePresetImpulseIsASymmetricBell) {
  TMMap M;
  ASSERT_EQ(M.LoadOrSaveFile(ORBIT_BIN_DIR "/Data/Maps/Env filter - Default.fnv", false), esOk);
  EXPECT_EQ(M.Count(), 5);
  const auto V = Render(M);
  EXPECT_NEAR(V[0], 0, 1e-6);
  EXPECT_NEAR(V[500], 1, 1e-6);
  // Index i and 1000 - i lie equally far from the middle at 500. Together with the rising first
  // half this also fixes the falling second half.
  for (size_t i = 0; i <= 500; ++i) EXPECT_NEAR(V[i], V[1000 - i], 1e-4) << i;
  for (size_t i = 1; i <= 500; ++i) EXPECT_GE(V[i], V[i - 1]) << i;
}

TEST_F(EnvTools, ANarrowImpulseKeepsASmoothCurve) {
  SetEditorDataFolder(ORBIT_BIN_DIR "/Data");
  Smooth(Map);
  const auto Before = Render(Map);
  Drive = [&](TMEBaseModalForm* Form) {
    auto* F = As<TMEEnvFilterToolForm>(Form);
    // The impulse may still carry an edit from an earlier run, so the reset brings the preset back
    // first.
    F->FullResetBtnClick(nullptr);
    EXPECT_EQ(F->Impulse->Count(), 5) << "the preset";
    F->WidthWheel->SetValueEx(0, true);
    // Lets a run waiting for the timer finish before the form is accepted.
    orbit::AdvanceClock(60);
    Application->ProcessMessages();
    return Integer(mrOk);
  };
  EXPECT_TRUE(OpenMETool(MEEnvFilterToolClass, E));
  const auto After = Render(Map);
  Single Worst = 0;
  for (size_t i = 0; i < Before.size(); ++i) Worst = std::max(Worst, std::fabs(After[i] - Before[i]));
  // The allowance is the decimation threshold at slider position 500, as tested above, plus a
  // small margin for rounding.
  EXPECT_LE(Worst, 0.0039406 + 1e-4);
}

TEST_F(EnvTools, TheEditedImpulseSurvivesACancel) {
  SetEditorDataFolder(ORBIT_BIN_DIR "/Data");
  Drive = [&](TMEBaseModalForm* Form) {
    auto* F = As<TMEEnvFilterToolForm>(Form);
    F->FullResetBtnClick(nullptr);
    // Point 2 is the middle one of the preset's five. The cancel discards the tool's effect on the
    // envelope but not this edit.
    F->Impulse->Points[2].Level = 0.7f;
    F->Impulse->Recalculate();
    return Integer(mrCancel);
  };
  OpenMETool(MEEnvFilterToolClass, E);
  ASSERT_NE(MEEnvFilterImpulse(), nullptr);
  EXPECT_FLOAT_EQ(MEEnvFilterImpulse()->Points[2].Level, 0.7f);
  Drive = [&](TMEBaseModalForm* Form) {
    EXPECT_FLOAT_EQ(As<TMEEnvFilterToolForm>(Form)->Impulse->Points[2].Level, 0.7f) << "the next run starts there";
    return Integer(mrCancel);
  };
  OpenMETool(MEEnvFilterToolClass, E);
}

// ---- pictures ------------------------------------------------------------------------------

TEST_F(EnvTools, ThePictures) {
  ASSERT_TRUE(HaveRasteriser());
  SetEditorDataFolder(ORBIT_BIN_DIR "/Data");
  Smooth(Map);
  // The filter shows the preset whether or not an earlier run made its impulse.
  if (TMMap* Impulse = MEEnvFilterImpulse()) {
    ASSERT_EQ(Impulse->LoadOrSaveFile(ORBIT_BIN_DIR "/Data/Maps/Env filter - Default.fnv", false), esOk);
  }
  // Pics owns the bitmaps while Cells holds only raw pointers to them, so Pics must live until the
  // sheet is saved.
  std::vector<std::unique_ptr<TDIB>> Pics;
  std::vector<TContactCell> Cells;
  for (const char* Class : {MEScaleToolClass, MEDecimateToolClass, MESmoothToolClass, MEEnvFilterToolClass}) {
    Drive = [&](TMEBaseModalForm* Form) {
      auto Pic = PictureOfShownForm(Form);
      EXPECT_TRUE(MatchesGolden(*Pic, "envtools", Form->GetName()));
      // The pointer is taken before the move below, which leaves Pic empty.
      Cells.push_back({Form->GetName(), Pic.get()});
      Pics.push_back(std::move(Pic));
      return Integer(mrCancel);
    };
    OpenMETool(Class, E);
  }
  SaveContactSheet("envtools", "sheet", Cells, 2);
}
