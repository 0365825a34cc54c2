/*
 * Runs the blur dialog on noise and compares the result with a convolution worked out directly.
 * MEBlurFilterHook lets a test look into the filter that Process uses, which is how impulse
 * length, contents and delay become known. Open gives a form for calling Process or reading
 * controls, while the accept and cancel tests go through OpenMETool with Drive acting as the user.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/dsp/DSP_FFTFilter.h"
#include "editor/MEBlurTool.h"
#include "editor/METoolLauncher.h"
#include "foundation/AllTools.h"
#include "support/AudioToolDialog.h"

namespace {
struct Blur : AudioToolDialog {
  void SetUp() override {
    AudioToolDialog::SetUp();
    E->SetCFEditing(false);
  }
  // The form takes its state from the editor in Setup, so the sample and selection must be in
  // place before this call.
  std::unique_ptr<TMEBlurToolForm> Open() {
    auto F = std::make_unique<TMEBlurToolForm>(Application);
    F->Setup(E);
    return F;
  }
  void TearDown() override {
    // The hook is global and the tests' lambdas capture their locals by reference, so it must not
    // survive into the next test.
    MEBlurFilterHook = nullptr;
    AudioToolDialog::TearDown();
  }
};
}  // namespace

TEST_F(Blur, AmountSetsTheImpulseLength) {
  struct TCase {
    Integer Amount;
    Integer Frames;
    // At 44.1 kHz, 50 ms is 2205 frames. The 44090 frames for 5000 are about 999.8 ms, so the hint
    // shows a rounded length while the filter uses the unrounded one.
    const char* Hint;
  } const Cases[] = {{0, 2205, "50ms"}, {10000, 441000, "10000ms"}, {5000, 44090, "1000ms"}};
  for (const TCase& C : Cases) {
    Attach(Noise(1, 4000, 1));
    Select(1000, 2999);
    Integer Length = -1;
    MEBlurFilterHook = [&](TFFTFilter& F) { Length = F.Impulse->Length; };
    auto F = Open();
    // Moves the wheel off the wanted value first, so that the next call is a real change even if
    // the wheel already stood there.
    F->AmountWheel->SetValueEx(C.Amount == 0 ? 1 : 0, true);
    F->AmountWheel->SetValueEx(C.Amount, true);
    EXPECT_EQ(R.Hints.back(), C.Hint);
    EXPECT_EQ(F->BlurLength, MEBlurLength(C.Amount));
    F->Process(S.get(), 1000, 2999);
    EXPECT_EQ(Length, C.Frames) << C.Amount;
  }
  EXPECT_DOUBLE_EQ(MEBlurLength(0), 50);
  EXPECT_NEAR(MEBlurLength(10000), 10000, 1e-9);
}

TEST_F(Blur, MatchesADirectConvolution) {
  // The shaped impulse is read back (its noise is seeded at random), aligned
  // by the filter's delay rule and the wet signal matched to the dry RMS.
  struct TCase {
    // Offset is in thousandths of the impulse length, and Mix runs from 0 for dry to 256 for wet.
    Integer Offset, Mix;
    bool Outside;
  } const Cases[] = {{0, 256, true}, {700, 256, false}, {-1300, 128, true}, {-2000, 256, true},
                     {2000, 200, false}, {-2000, 64, false}};
  const Integer N = 12000, First = 3000, Last = 8999, K = 2205;
  for (const TCase& C : Cases) {
    Attach(Noise(2, N, 7));
    // Loud bursts just outside the selection.
    for (Integer i = 1; i <= 300; ++i)
      for (Integer c = 0; c < 2; ++c) {
        // At amplitude 4 these frames dominate the nearby output, so using them when Outside is
        // off, or missing them when it is on, gives an error far above the tolerance.
        S->SetValue(First - i, c, (i & 1) ? 4.0f : -4.0f);
        S->SetValue(Last + i, c, (i & 1) ? -4.0f : 4.0f);
      }
    Select(First, Last);
    const std::vector<float> X = Values(*S);
    std::vector<float> H;
    Integer Delay = 0;
    MEBlurFilterHook = [&](TFFTFilter& F) {
      H = Values(*F.Impulse);
      Delay = F.Delay;
    };
    auto F = Open();
    EXPECT_TRUE(F->UseOutsideBox->Enabled());
    F->AmountWheel->SetValueEx(0, true);
    F->DelayWheel->SetValueEx(C.Offset, true);
    F->MixWheel->SetValueEx(C.Mix, true);
    F->UseOutsideBox->SetChecked(C.Outside);
    F->Process(S.get(), First, Last);
    ASSERT_EQ(H.size(), size_t(2 * K));
    // With K = 2205, offset 0 gives a delay of 1102, half the impulse. Offset -2000 gives 1102 -
    // 4410 = -3308, so the result draws on input from later frames.
    EXPECT_EQ(Delay, (K - 1) / 2 + MulDivTrunc(K, C.Offset, 1000));

    const Integer Lo = C.Outside ? 0 : First, Hi = C.Outside ? N - 1 : Last;
    std::vector<double> Y;
    double SX = 0, SY = 0;
    for (Integer p = First; p <= Last; ++p)
      for (Integer c = 0; c < 2; ++c) {
        Y.push_back(Convolve(X, 2, c, Lo, Hi, H, 2, p - Delay + K - 1));
        SX += double(X[size_t(p * 2 + c)]) * X[size_t(p * 2 + c)];
        SY += Y.back() * Y.back();
      }
    // SX and SY run over both channels, so one gain serves the two and their balance is kept. Mix
    // 64 gives Wet 0.25 and Dry 0.75.
    const double Wet = C.Mix / 256.0, Gain = Wet * std::sqrt(SX / SY), Dry = 1 - Wet;
    const std::vector<float> Out = Values(*S);
    double Peak = 0, Err = 0;
    for (Integer p = First; p <= Last; ++p)
      for (Integer c = 0; c < 2; ++c) {
        // X is indexed from the start of the sample but Y from the start of the selection, hence
        // the two different offsets.
        const size_t i = size_t(p * 2 + c);
        const double Want = Dry * X[i] + Gain * Y[size_t((p - First) * 2 + c)];
        Peak = std::max(Peak, std::abs(Want));
        Err = std::max(Err, std::abs(Out[i] - Want));
      }
    EXPECT_LT(Err, 1e-4 * Peak) << C.Offset << " " << C.Mix << " " << C.Outside;
    for (Integer i = 0; i < 2 * First; ++i) ASSERT_EQ(Out[size_t(i)], X[size_t(i)]) << i;
    for (Integer i = 2 * (Last + 1); i < 2 * N; ++i) ASSERT_EQ(Out[size_t(i)], X[size_t(i)]) << i;
  }
}

TEST_F(Blur, MixZeroLeavesTheSelectionBitForBit) {
  Attach(Noise(2, 20000, 3));
  Select(5000, 14999);
  const std::vector<float> Before = Values(*S);
  Drive = [&](TMEBaseModalForm* Form) {
    auto* F = dynamic_cast<TMEBlurToolForm*>(Form);
    // A fatal ASSERT can't be used in a lambda that returns a value, so a wrong form is reported
    // here and then closed as cancelled.
    EXPECT_NE(F, nullptr);
    if (!F) return Integer(mrCancel);
    EXPECT_EQ(F->Caption(), "Blur");
    F->MixWheel->SetValueEx(0, true);
    return Integer(mrOk);
  };
  RegisterMEToolOpeners();
  EXPECT_TRUE(OpenMETool(MEBlurToolClass, E));
  EXPECT_EQ(R.Hints.back(), "");
  EXPECT_EQ(Values(*S), Before);
  String Undo, Back;
  E->GetUndoCaptions(Undo, Back);
  // Accepting still records an undo step and stores the wheel, although no sample value changed.
  EXPECT_NE(Undo.find("blur"), String::npos) << Undo;
  EXPECT_EQ(Stored("Tools\\MEBlurToolForm", "MixWheel"), 0);
}

TEST_F(Blur, CancelAfterAPreviewLeavesTheSample) {
  Attach(Noise(2, 30000, 4));
  Select(1000, 28999);
  const std::vector<float> Before = Values(*S);
  const Integer Undos = E->UndoCount();
  Drive = [&](TMEBaseModalForm* Form) {
    auto* F = dynamic_cast<TMEBlurToolForm*>(Form);
    if (!F) return Integer(mrCancel);
    // A short impulse at a high mix changes the noise clearly, so a preview written into the
    // sample itself would show in the comparison.
    F->AmountWheel->SetValueEx(0, true);
    F->MixWheel->SetValueEx(200, true);
    F->PrevBtn->Click();
    return Integer(mrCancel);
  };
  RegisterMEToolOpeners();
  EXPECT_FALSE(OpenMETool(MEBlurToolClass, E));
  EXPECT_EQ(std::count(R.Log.begin(), R.Log.end(), "request 9"), 2) << "the preview, then its stop";
  EXPECT_EQ(Values(*S), Before);
  EXPECT_EQ(E->UndoCount(), Undos);
  EXPECT_EQ(Stored("Tools\\MEBlurToolForm", "MixWheel"), -999999) << "a cancel stores no values";
}

TEST_F(Blur, WholeSampleDisablesUseOutside) {
  Attach(Noise(1, 1000, 5));
  EXPECT_FALSE(Open()->UseOutsideBox->Enabled());
  Select(0, 999);
  EXPECT_FALSE(Open()->UseOutsideBox->Enabled());
  // Selecting 0 to 999 covers the sample just as no selection does. Starting at 1 leaves a single
  // frame outside, which is enough to enable the box.
  Select(1, 999);
  EXPECT_TRUE(Open()->UseOutsideBox->Enabled());
}

TEST_F(Blur, ResetLoadsThePreset) {
  // The preset in the data folder becomes the impulse and its default points.
  TMMap Preset;
  Preset.ClearPoints();
  Preset.InsertPoint(0, 1, 0);
  Preset.InsertPoint(1, 0.25, 0);
  Preset.Recalculate();
  Preset.LoadOrSaveFile((Dir / "Data" / "Maps" / MEBlurPreset).string(), true);
  Attach(Noise(1, 1000, 6));
  auto F = Open();
  // Moves the controls off their defaults, so that the checks after the click prove the reset.
  F->AmountWheel->SetValueEx(10, true);
  F->DelayWheel->SetValueEx(-500, true);
  F->UseOutsideBox->SetChecked(false);
  F->ResetBtn->Click();
  EXPECT_EQ(F->AmountWheel->Value, 5000);
  EXPECT_EQ(F->DelayWheel->Value, 0);
  EXPECT_TRUE(F->UseOutsideBox->Checked());
  TMMap* M = MEBlurImpulse();
  ASSERT_NE(M, nullptr);
  ASSERT_EQ(M->Count(), 2);
  EXPECT_FLOAT_EQ(M->Points[1].Level, 0.25f);
  ASSERT_EQ(M->DefaultPoints.size(), 2u);
  EXPECT_EQ(F->DelayWheel->PauseSteps, (std::vector<Integer>{-1500, -1000, -500, 0, 500, 1000, 1500}));
}
