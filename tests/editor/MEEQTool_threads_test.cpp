// The equalizer opened on a frame with a sample: its spectrum background
// runs on the thread bank.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "audio/WAV.h"
#include "editor/MEEQTool.h"
#include "editor/METoolLauncher.h"
#include "platform/support/Watchdog.h"
#include "support/ToolDialog.h"
#include "ui/support/Golden.h"

namespace {
// Frequencies come in Hz and pass through the map's own scale, so one list fits whatever log scale
// the map has. The old points and their indexes both go first, leaving just the listed points.
void SetCurve(TMEQMap& M, std::initializer_list<std::pair<double, double>> Points) {
  M.ClearPoints();
  M.ClearPointIndexes();
  for (auto [Hz, V] : Points) M.InsertPoint(ValueToLogScale(M.Scale, Hz), V, 0);
  M.Recalculate();
}

// Root mean square of channel 0. First and Last are both included, hence the + 1, and Last must
// not lie before First.
double Rms(const TWAVSample& S, Integer First, Integer Last) {
  double Sum = 0;
  for (Integer i = First; i <= Last; ++i) Sum += double(S.GetValue(i, 0)) * S.GetValue(i, 0);
  return std::sqrt(Sum / (Last - First + 1));
}

struct EQToolThreads : ToolDialog {
  Watchdog Dog{"equalizer dialog", 120};
  std::unique_ptr<TWAVSample> S;
  void SetUp() override {
    ToolDialog::SetUp();
    // A 1 kHz tone of amplitude 0.2.
    S = std::make_unique<TWAVSample>(1, sfFloat32, 22050, true);
    S->SampleRate = 44100;
    for (Integer i = 0; i < S->Length; ++i) S->SetValue(i, 0, Single(0.2 * std::cos(2 * M_PI * 1000 * i / 44100)));
    E->SetSample(S.get());
  }
  // The editor holds only a raw pointer to S, which the fixture owns, so it is detached here,
  // before the fixture's members are destroyed.
  void TearDown() override {
    E->SetSample(nullptr);
    ToolDialog::TearDown();
  }
  // Builds the form directly, without the launcher, so no modal result is involved and the caller
  // owns the form.
  std::unique_ptr<TMEEQToolForm> Open(Integer Mode = 0) {
    auto F = std::make_unique<TMEEQToolForm>(nullptr);
    F->Setup(E, Mode);
    return F;
  }
};
}  // namespace

TEST_F(EQToolThreads, RobotizeUsesNoteTwelveAtLeastAndSitsOnTheHarmonics) {
  S->RootNote = 9;
  auto F = Open();
  F->FU1Menu->Click();
  EXPECT_EQ(F->ScaleWheel->Value, 0);
  EXPECT_FALSE(F->SmoothBox->Checked());
  // The root of 9 is raised to 12, which lies 45 semitones below 440 Hz: about 32.7 Hz, or
  // 0.001483 as a fraction of half the sample rate.
  const double f0 = 440 * std::pow(2.0, -45.0 / 12) / 22050;
  // Counts the harmonics strictly below half the rate: 1 / f0 is about 674.2, so ceil gives 675
  // and 674 remain, with 2696 points in all.
  const Integer Harmonics = Integer(std::ceil(1 / f0)) - 1;
  ASSERT_EQ(F->Map->Count(), 4 * Harmonics);
  const double Inner = 0.0025 * f0, Outer = 0.005 * f0;
  for (Integer h : {1, 2, Harmonics}) {
    // Each harmonic owns four consecutive points, outer, inner, inner, outer, so harmonic 2 starts
    // at index 4.
    const Integer i = 4 * (h - 1);
    const double t = h * f0;
    EXPECT_NEAR(F->Map->GetPointTime(i), t - Outer, 1e-6) << h;
    EXPECT_NEAR(F->Map->GetPointTime(i + 1), t - Inner, 1e-6) << h;
    EXPECT_NEAR(F->Map->GetPointTime(i + 2), t + Inner, 1e-6) << h;
    EXPECT_NEAR(F->Map->GetPointTime(i + 3), t + Outer, 1e-6) << h;
    EXPECT_FLOAT_EQ(F->Map->Points[size_t(i + 1)].Level, 0.5f);
    EXPECT_FLOAT_EQ(F->Map->Points[size_t(i)].Level, 0.0f);
  }
  EXPECT_FLOAT_EQ(F->Map->Points[1].Tension, -0.75f);
  EXPECT_EQ(F->Map->Points[1].Kind, 1);
  EXPECT_EQ(F->Map->Points[2].Kind, 2);
}

// A rate read from a file can be absurd: too many harmonics, or none to step
// by, places no points (and neither hangs nor runs out of memory).
TEST_F(EQToolThreads, RobotizeAtAbsurdRatesPlacesNothing) {
  for (double Rate : {4e9, std::numeric_limits<double>::infinity()}) {
    S->SampleRate = Rate;
    auto F = Open();
    // The count is compared with the one before the click, so the test does not depend on the
    // curve the form opens with.
    const Integer Points = F->Map->Count();
    F->FU1Menu->Click();
    EXPECT_EQ(F->Map->Count(), Points) << Rate;
  }
}

// ---- the dialog ------------------------------------------------------------------------

TEST_F(EQToolThreads, AcceptedEqualizeIsOneUndoStepAndCancelChangesNothing) {
  RegisterMEToolOpeners();
  ASSERT_TRUE(HasMEToolOpener(MEEQToolClass));
  const Integer Steps = E->UndoCount();
  // Drive plays the user: it receives the modal form, and its return value becomes the modal
  // result.
  Drive = [](TMEBaseModalForm*) { return Integer(mrCancel); };
  auto Copy = std::make_unique<TWAVSample>(S.get(), true);
  EXPECT_FALSE(OpenMETool(MEEQToolClass, E));
  EXPECT_EQ(E->UndoCount(), Steps);
  for (Integer i = 0; i < S->Length; i += 97) ASSERT_EQ(S->GetValue(i, 0), Copy->GetValue(i, 0));

  Drive = [](TMEBaseModalForm* Form) {
    auto* F = dynamic_cast<TMEEQToolForm*>(Form);
    // The curve dips to 0 exactly at the tone and is back at 0.5 by 500 and 2000 Hz.
    SetCurve(*F->Map, {{0, 0.5}, {500, 0.5}, {1000, 0.0}, {2000, 0.5}, {22050, 0.5}});
    return Integer(mrOk);
  };
  EXPECT_TRUE(OpenMETool(MEEQToolClass, E));
  EXPECT_EQ(E->UndoCount(), Steps + 1);
  // A sine of amplitude 0.2 has an RMS near 0.142, so the tone must fall below a tenth of that.
  // The range stays clear of both ends of the 22050 samples.
  EXPECT_LT(Rms(*S, 5000, 15000), 0.2 * 0.71 * 0.1);
  // Between runs the unit-wide map waits in Hz.
  TMEQMap* M = MEEQMap(0);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->Rate, 0);
  // Point 2 is the dip. In a form opened at 44100 Hz it would read 1000 / 22050, about 0.045.
  EXPECT_NEAR(M->GetPointTime(2), 1000, 0.1);
}

TEST_F(EQToolThreads, SpectralMaskModeHandsTheFormOver) {
  RegisterMEToolOpeners();
  TMEToolRequest R;
  R.Mode = 1;
  TMEEQToolForm* Seen = nullptr;
  // Both start as true so that the checks for false fail if the callback never fills them.
  bool PreviewShown = true, MixShown = true;
  String Caption;
  R.OnAccepted = [&](TObject* D) {
    Seen = dynamic_cast<TMEEQToolForm*>(D);
    if (!Seen) return;
    PreviewShown = Seen->PrevBtn->Visible();
    MixShown = Seen->MixWheel->Visible() || Seen->PhasesBox->Visible();
    Caption = Seen->Caption();
    // The mask is applied to a copy, so neither the sample nor the undo count may change.
    TWAVSample A(S.get(), true);
    Seen->ApplyMask(&A, 0, A.Length - 1, false);
  };
  const Integer Steps = E->UndoCount();
  Drive = [](TMEBaseModalForm*) { return Integer(mrOk); };
  EXPECT_TRUE(OpenMETool(MEEQToolClass, E, R));
  EXPECT_NE(Seen, nullptr);
  EXPECT_FALSE(PreviewShown);
  EXPECT_FALSE(MixShown);
  EXPECT_EQ(Caption, "Spectral mask");
  EXPECT_EQ(E->UndoCount(), Steps);
  // Cancelled: no hand-over.
  Seen = nullptr;
  Drive = [](TMEBaseModalForm*) { return Integer(mrCancel); };
  EXPECT_FALSE(OpenMETool(MEEQToolClass, E, R));
  EXPECT_EQ(Seen, nullptr);
}

TEST_F(EQToolThreads, ResetLoadsTheShippedPresetsOfBothModes) {
  SetEditorDataFolder(ORBIT_BIN_DIR "/Data");
  for (Integer Mode : {0, 1}) {
    auto F = Open(Mode);
    // Neither level matches a preset, so a reset that did nothing would be caught.
    SetCurve(*F->Map, {{0, 0.1}, {5000, 0.9}});
    F->ResetBtnClick(F->ResetBtn);
    ASSERT_GE(F->Map->Count(), 2) << Mode;
    EXPECT_NEAR(F->Map->GetPointTime(0), 0, 1e-9);
    EXPECT_NEAR(F->Map->GetPointTime(F->Map->Count() - 1), 1.0, 1e-6);
    for (const TMEnvPoint& P : F->Map->Points) EXPECT_FLOAT_EQ(P.Level, Mode == 0 ? 0.5f : 1.0f);
  }
}

TEST_F(EQToolThreads, BackgroundShowsTheSpectrumBetweenTheStrips) {
  SetEditorDataFolder(ORBIT_BIN_DIR "/Data");
  auto F = Open();
  F->SetBounds(0, 0, 681, 405);
  F->EnvEditor->SetBounds(0, 0, 600, 300);
  F->EnvEditorResize(F->EnvEditor);
  F->DrawBackground();
  TDIB* B = F->Background.get();
  ASSERT_GT(B->Width, 100);
  ASSERT_GT(B->Height, 40);
  EXPECT_EQ(B->Width, F->EnvEditor->EnvVisual->Width());
  EXPECT_EQ(B->Height % 2, 1);
  // The 1 kHz tone lights its column more than a column far from it.
  const Integer Y = B->Height / 2 + 5;
  // The background's columns follow the map's log scale, so the tone's column comes from the same
  // conversion as its points.
  const Integer X1k = Integer(ValueToLogScale(F->Map->Scale, 1000) * B->Width);
  auto Bright = [&](Integer X) {
    const uint32_t p = B->ReadPixel(X, Y);
    return Integer(p & 0xFF) + Integer((p >> 8) & 0xFF) + Integer((p >> 16) & 0xFF);
  };
  EXPECT_GT(Bright(X1k), Bright(B->Width / 6) + 30);
  SaveContactSheet("editor", "eq-background", {{"EQ background", B}}, 1);
}
