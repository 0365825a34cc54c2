/*
 * Checks the convolution reverb against a plain convolution worked out in the test. Decaying noise
 * is written as an impulse file into a folder of the test's own, the form loads it in Setup, and
 * Process then rewrites the chosen range of the sample. Expected output is the dry level times the
 * input plus the wet level times the convolution, with the impulse scaled to unit energy. The last
 * impulse's path and the filter hook outlive a form, so the fixture resets both around a test.
 * Further tests cover rates, a missing impulse, negative offsets, reopening and the menu and mouse
 * wiring.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/WAVWriter.h"
#include "audio/dsp/DSP_FFTFilter.h"
#include "editor/MEReverbTool.h"
#include "editor/METoolLauncher.h"
#include "support/AudioToolDialog.h"

namespace {
struct Reverb : AudioToolDialog {
  // Ends with a path separator, since file names are appended to it directly.
  String Folder;
  void SetUp() override {
    AudioToolDialog::SetUp();
    E->SetCFEditing(false);
    std::filesystem::create_directories(Dir / "Data" / "Reverb");
    Folder = EditorImpulseFolder();
    // With no remembered path the form falls back to Default.wav in the impulse folder.
    MEReverbLastImpulse().clear();
  }
  void TearDown() override {
    // The tests' hooks capture their local variables by reference, so a hook left in place would
    // point at dead variables.
    MEReverbFilterHook = nullptr;
    MEReverbLastImpulse().clear();
    AudioToolDialog::TearDown();
  }
  // A float impulse file in the impulse folder; its values.
  std::vector<float> WriteImpulse(const String& Name, Integer Channels, Integer Frames, unsigned Seed,
                                  Double Rate = 44100) {
    auto H = Noise(Channels, Frames, Seed, Rate);
    // A decaying response.
    for (Integer i = 0; i < Frames; ++i)
      for (Integer c = 0; c < Channels; ++c) H->SetValue(i, c, H->GetValue(i, c) * Single(std::exp(-4.0 * i / Frames)));
    SaveWAVFile(H.get(), Folder + Name);
    // Returns the decayed values as written, which the tests use as the reference h.
    return Values(*H);
  }
  std::unique_ptr<TMEReverbToolForm> Open() {
    auto F = std::make_unique<TMEReverbToolForm>(Application);
    F->Setup(E);
    return F;
  }
  // The root of the largest channel's sum of squares. Dividing by it gives that channel unit
  // energy, and one factor for both channels keeps their balance.
  static double Energy(const std::vector<float>& H, Integer Chans) {
    double v = 0;
    for (Integer c = 0; c < Chans; ++c) {
      double s = 0;
      // Steps through one channel of the interleaved values.
      for (size_t i = size_t(c); i < H.size(); i += size_t(Chans)) s += double(H[i]) * H[i];
      v = std::max(v, s);
    }
    return std::sqrt(v);
  }
};
}  // namespace

TEST_F(Reverb, MatchesADirectConvolution) {
  // range = dry x + wet (h * x), then the tail wet (h * x) behind it; h at
  // unit energy.
  struct TCase {
    Integer Channels;
    bool Outside, Tail;
  } const Cases[] = {{1, true, true}, {2, true, true}, {2, false, true}, {1, false, false}};
  const Integer N = 6000, First = 1500, K = 700;
  for (const TCase& C : Cases) {
    const std::vector<float> H = WriteImpulse("Default.wav", C.Channels, K, 11 + C.Channels);
    Attach(Noise(2, N, 21));
    Select(First, N - 1);
    const std::vector<float> X = Values(*S);
    Integer Delay = -1;
    // Reads the delay from the filter that Process hands to the hook, as the form does not show it
    // to the test.
    MEReverbFilterHook = [&](TFFTFilter& F) { Delay = F.Delay; };
    auto F = Open();
    ASSERT_EQ(F->Impulse->Length, K);
    // The wheels count 256 as full level, so 200 and 100 are gains of about 0.78 and 0.39.
    F->DryWheel->SetValueEx(200, true);
    F->WetWheel->SetValueEx(100, true);
    F->UseOutsideBox->SetChecked(C.Outside);
    F->AddTailBox->SetChecked(C.Tail);
    F->Process(S.get(), First, N - 1);
    EXPECT_EQ(Delay, K - 1);
    // With the tail the sample grows from 6000 to 6000 + 700 - 1 = 6699 frames; the selection runs
    // up to the sample's end, so the tail lies wholly behind it.
    ASSERT_EQ(S->Length, C.Tail ? N + K - 1 : N) << "the tail grows the sample by the filter's delay";
    const double G = 1 / Energy(H, C.Channels), Dry = 200 / 256.0, Wet = 100 / 256.0;
    // With outside sound allowed, the frames before the selection also feed the reverb, so the sum
    // starts at frame 0; otherwise it starts at the selection.
    const Integer Lo = C.Outside ? 0 : First;
    const std::vector<float> Out = Values(*S);
    double Peak = 0, Err = 0;
    for (Integer p = 0; p < S->Length; ++p)
      for (Integer c = 0; c < 2; ++c) {
        // Behind the old end there is no input, and just the wet part remains.
        const double x = p < N ? X[size_t(p * 2 + c)] : 0;
        const double Want =
            p < First ? x : (p < N ? Dry * x : 0) + Wet * G * Convolve(X, 2, c, Lo, N - 1, H, C.Channels, p);
        Peak = std::max(Peak, std::abs(Want));
        Err = std::max(Err, std::abs(Out[size_t(p * 2 + c)] - Want));
      }
    // The limit scales with the peak, because the float error grows with the signal.
    EXPECT_LT(Err, 1e-5 * Peak) << C.Channels << " " << C.Outside << " " << C.Tail;
  }
}

TEST_F(Reverb, FullDryNoWetLeavesTheSelection) {
  WriteImpulse("Default.wav", 2, 500, 3);
  Attach(Noise(2, 8000, 4));
  Select(2000, 7999);
  const std::vector<float> Before = Values(*S);
  Drive = [&](TMEBaseModalForm* Form) {
    auto* F = dynamic_cast<TMEReverbToolForm*>(Form);
    // Cancelling for a form of the wrong type makes the EXPECT_TRUE on OpenMETool below fail.
    if (!F) return Integer(mrCancel);
    EXPECT_EQ(F->Caption(), "Convolution reverb");
    F->WetWheel->SetValueEx(0, true);
    EXPECT_EQ(R.Hints.back(), "0%");
    F->DryWheel->SetValueEx(256, true);
    return Integer(mrOk);
  };
  RegisterMEToolOpeners();
  EXPECT_TRUE(OpenMETool(MEReverbToolClass, E));
  // The tail box is left as it opens, which is on, so 500 - 1 = 499 frames are added even at zero
  // wet level.
  ASSERT_EQ(S->Length, 8000 + 499);
  std::vector<float> After = Values(*S);
  // Compared exactly: 256 is a dry gain of 1, which must not disturb a single bit.
  for (size_t i = 0; i < Before.size(); ++i) ASSERT_EQ(After[i], Before[i]) << i;
  for (size_t i = Before.size(); i < After.size(); ++i) ASSERT_EQ(After[i], 0.0f) << "a silent tail";
  String Undo, Back;
  E->GetUndoCaptions(Undo, Back);
  EXPECT_NE(Undo.find("reverb"), String::npos) << Undo;
}

TEST_F(Reverb, ImpulseAndSampleMeetAtTheHigherRate) {
  struct TCase {
    Double ImpulseRate;
    Double SampleRate;
    Integer SampleFrames;
  } const Cases[] = {{22050, 44100, 4000}, {88200, 88200, 8000}};
  // At 22050 the impulse is brought up to 44100 and has about 600 frames. At 88200 the sample is
  // brought up instead, from 4000 to 8000 frames, and the impulse keeps its 300.
  for (const TCase& C : Cases) {
    WriteImpulse("Default.wav", 1, 300, 5, C.ImpulseRate);
    Attach(Noise(1, 4000, 6));
    Double Rate = 0;
    Integer K = 0;
    MEReverbFilterHook = [&](TFFTFilter& F) {
      Rate = F.Impulse->SampleRate;
      K = F.Impulse->Length;
    };
    auto F = Open();
    // Without a tail, a change in length can come only from the rate conversion.
    F->AddTailBox->SetChecked(false);
    F->Process(S.get(), 0, S->Length - 1);
    EXPECT_EQ(Rate, std::max(C.ImpulseRate, 44100.0));
    // Leaves a few frames of room for the length after resampling.
    EXPECT_NEAR(K, 300 * Rate / C.ImpulseRate, 4);
    EXPECT_EQ(S->SampleRate, C.SampleRate);
    EXPECT_EQ(S->Length, C.SampleFrames);
  }
}

TEST_F(Reverb, MissingImpulseOnlyScalesByTheDryLevel) {
  // The default file is not there.
  Attach(Noise(2, 3000, 7));
  Select(1000, 1999);
  const std::vector<float> X = Values(*S);
  auto F = Open();
  EXPECT_EQ(F->Impulse->Length, 0);
  EXPECT_EQ(F->ImpulsePanel->Caption(), "Impulse");
  F->DryWheel->SetValueEx(128, true);
  F->Process(S.get(), 1000, 1999);
  ASSERT_EQ(S->Length, 3000);
  const std::vector<float> Out = Values(*S);
  for (Integer i = 0; i < 6000; ++i) {
    // Interleaved stereo: frames 1000 to 1999 are the values 2000 to 3999. Halving a float is
    // exact here, so equality is the right test.
    const bool In = i >= 2000 && i < 4000;
    ASSERT_EQ(Out[size_t(i)], In ? X[size_t(i)] * 0.5f : X[size_t(i)]) << i;
  }
}

TEST_F(Reverb, NegativeOffsetPastTheImpulseHasNoTail) {
  // -10 ms is 441 frames, more than the 300-frame impulse: the filter leads
  // the source, the whole range gets the wet signal and nothing follows it.
  const Integer N = 6000, First = 1000, Last = 3999, K = 300, Shift = 441;
  const std::vector<float> H = WriteImpulse("Default.wav", 1, K, 8);
  Attach(Noise(2, N, 9));
  Select(First, Last);
  const std::vector<float> X = Values(*S);
  Integer Delay = 0;
  MEReverbFilterHook = [&](TFFTFilter& F) { Delay = F.Delay; };
  auto F = Open();
  F->DelayWheel->SetValueEx(-10, true);
  EXPECT_EQ(R.Hints.back(), "-10ms");
  F->Process(S.get(), First, Last);
  // 300 - 1 - 441 = -142: below zero, so there is nothing to append and the length stays at N.
  EXPECT_EQ(Delay, K - 1 - Shift);
  ASSERT_EQ(S->Length, N);
  // Neither wheel is moved here, so these are the opening levels: full dry and a wet of 64 / 256.
  const double G = 1 / Energy(H, 1), Dry = 1, Wet = 64 / 256.0;
  const std::vector<float> Out = Values(*S);
  double Peak = 0, Err = 0;
  for (Integer p = 0; p < N; ++p)
    for (Integer c = 0; c < 2; ++c) {
      const double x = X[size_t(p * 2 + c)];
      // The offset makes the wet signal come 441 frames early, so frame p takes the convolution at
      // p + 441. Frames outside the selection count as source, as the box opens checked.
      const double Want = p < First || p > Last ? x : Dry * x + Wet * G * Convolve(X, 2, c, 0, N - 1, H, 1, p + Shift);
      Peak = std::max(Peak, std::abs(Want));
      Err = std::max(Err, std::abs(Out[size_t(p * 2 + c)] - Want));
    }
  EXPECT_LT(Err, 1e-5 * Peak);
}

TEST_F(Reverb, ReopeningLoadsTheLastImpulse) {
  WriteImpulse("Default.wav", 1, 200, 10);
  WriteImpulse("Hall.wav", 2, 400, 11);
  Attach(Noise(1, 1000, 12));
  {
    auto F = Open();
    EXPECT_EQ(F->Impulse->Length, 200);
    // The split keeps D and e, which are hex digits, out of the \x89 escape.
    EXPECT_EQ(F->ImpulsePanel->Caption(), "Impulse - \xEE\x90\x89" "Default");
    F->LoadImpulse(Folder + "Hall.wav");
    EXPECT_EQ(F->ImpulsePanel->Caption(), "Impulse - \xEE\x90\x89" "Hall");
  }
  // Read after the form is gone, which shows that the path does not live in the form.
  EXPECT_EQ(MEReverbLastImpulse(), Folder + "Hall.wav");
  {
    auto F = Open();
    EXPECT_EQ(F->Impulse->Length, 400);
    EXPECT_EQ(F->Impulse->Channels, 2);
    F->ResetBtn->Click();
    EXPECT_EQ(F->Impulse->Length, 200) << "Reset loads the folder's default";
  }
  // A file that cannot be loaded leaves the last good one for next time.
  {
    auto F = Open();
    F->LoadImpulse(Folder + "Missing.wav");
  }
  // Default and not Hall, because the Reset above loaded it and so made it the last good impulse.
  EXPECT_EQ(MEReverbLastImpulse(), Folder + "Default.wav");
}

TEST_F(Reverb, MenuItemsOpenTheTools) {
  RegisterMEToolOpeners();
  E->UpdateToolLaunchers();
  Attach(Noise(1, 1000, 13));
  struct TCase {
    TQuickMenuItem* Item;
    const char* Caption;
    TShortCut Key;
  } const Cases[] = {{E->BlurMenu, "Blur", TShortCut(0x4000 | 'B')},
                     {E->ReverbMenu, "Convolution reverb", TShortCut(0x4000 | 'R')}};
  for (const TCase& C : Cases) {
    ASSERT_NE(C.Item, nullptr);
    EXPECT_TRUE(C.Item->Enabled) << C.Caption;
    EXPECT_EQ(C.Item->ShortCut, C.Key) << C.Caption;
    // Fresh for each item, so a dialog that does not open leaves it empty and fails the
    // comparison.
    String Seen;
    Drive = [&](TMEBaseModalForm* Form) {
      Seen = Form->Caption();
      return Integer(mrCancel);
    };
    C.Item->Click();
    EXPECT_EQ(Seen, C.Caption);
  }
}

TEST_F(Reverb, ImpulseEditorPassesOnlyPlayRequests) {
  Attach(Noise(1, 1000, 15));
  auto F = Open();
  // Drops what was logged while the form opened.
  R.Log.clear();
  // The four IDs give the same result of 0 whether passed on or not, so the log is what tells them
  // apart.
  for (Integer ID : {3, 4, 9, 5}) EXPECT_EQ(F->WAVEditor->DoDispatch(ID, 0, 0), 0) << ID;
  EXPECT_EQ(R.Log, (std::vector<std::string>{"request 9"}));
}

TEST_F(Reverb, LeftClickOnTheImpulsePanelRunsTheLoadItem) {
  struct TRec : TObject {
    Integer Clicks = 0;
    void Click(TObject*) { ++Clicks; }
  } Rec;
  Attach(Noise(1, 1000, 16));
  auto F = Open();
  ASSERT_NE(F->WAVEditor->LoadSampleMenu, nullptr);
  // The recorder takes the place of the item's own handler, so the click is counted and no file is
  // loaded.
  F->WAVEditor->LoadSampleMenu->OnClick = TNotifyEvent(&Rec, &TRec::Click);
  F->ImpulsePanelMouseDown(F->ImpulsePanel, mbRight, {}, 5, 5);
  EXPECT_EQ(Rec.Clicks, 0);
  F->ImpulsePanelMouseDown(F->ImpulsePanel, mbLeft, {}, 5, 5);
  EXPECT_EQ(Rec.Clicks, 1);
}
