// The amp tool: its output against gains worked out by hand from the pan
// law, the volume curve, the hints, the knob colours and the preview.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/MEAmpTool.h"
#include "editor/METoolLauncher.h"
#include "support/AudioToolDialog.h"
#include "ui/support/DialogDriver.h"
#include "ui/support/Golden.h"

namespace {
constexpr Double Rate = 44100;
constexpr Integer Frames = 2000;

// Different content on the two channels.
Double Stereo(Integer I, Integer C) { return C == 0 ? 0.5 * std::sin(I * 0.05) : 0.3 * std::cos(I * 0.11) + 0.1; }
Double Mono(Integer I, Integer) { return 0.6 * std::sin(I * 0.07); }

struct AmpTool : AudioToolDialog {
  static TMEAmpToolForm* Amp(TMEBaseModalForm* F) {
    auto* A = dynamic_cast<TMEAmpToolForm*>(F);
    EXPECT_NE(A, nullptr);
    return A;
  }
  // Every control set (with notification), then the run ended with Result.
  std::function<Integer(TMEBaseModalForm*)> Set(const TAmpSettings& T, Integer Result = mrOk) {
    return [T, Result](TMEBaseModalForm* F) {
      TMEAmpToolForm* A = Amp(F);
      A->SSWheel->SetValueEx(T.Separation, true);
      A->PanWheel->SetValueEx(T.Pan, true);
      A->VolWheel->SetValueEx(T.Volume, true);
      A->LVolWheel->SetValueEx(T.Left, true);
      A->RVolWheel->SetValueEx(T.Right, true);
      A->CircPanBox->SetValueEx(T.Law, true);
      return Result;
    };
  }
};

// The four gains: left out = LL x left + RL x right, right out = RR x right + LR x left.
struct TGains {
  Double LL, RR, RL, LR;
};

// Gains by hand: constant power at pan p gives sqrt 2 x (cos, sin) of
// (p + 1) pi / 4; the far side folds in half its loss (a = share / 2):
// near x (1 - a), cross = near x a. Positive separation s adds (5^s - 1) / 4
// to both shares, a negative one itself. Volume v: 3^|v/256| - 1, halved.
struct TCase {
  const char* Name;
  TAmpSettings T;
  TGains G;
};
const TCase Cases[] = {
    {"defaults", {0, 0, 256, 256, 256, 0}, {1, 1, 0, 0}},
    // balance: left 1, right 0.5; sL 0.5, a 0.25
    {"triangular pan left", {0, -128, 256, 256, 256, 1}, {0.75, 0.5, 0.25, 0}},
    // angle 3 pi / 8: left 0.5411961, right 1.3065630; sR 0.4588039, b 0.2294020
    {"circular pan right", {0, 128, 256, 256, 256, 0}, {0.5411961, 1.0068349, 0, 0.2997281}},
    // s (5 - 1) / 4 = 1: a = b = 0.5
    {"separation merged", {256, 0, 256, 256, 256, 0}, {0.5, 0.5, 0.5, 0.5}},
    // s -0.5: a = b = -0.25
    {"separation widened", {-128, 0, 256, 256, 256, 0}, {1.25, 1.25, -0.25, -0.25}},
    // (3^0.5 - 1) / 2 = 0.3660254
    {"left at 128", {0, 0, 256, 128, 256, 0}, {0.3660254, 1, 0, 0}},
    {"volume 128", {0, 0, 128, 256, 256, 0}, {0.3660254, 0.3660254, 0, 0}},
    {"volume 0", {0, 0, 0, 256, 256, 0}, {0, 0, 0, 0}},
    {"volume -256", {0, 0, -256, 256, 256, 0}, {-1, -1, 0, 0}},
    // (9 - 1) / 2 = 4 on both, the right once more x 0.3660254
    {"volume 512, right 128", {0, 0, 512, 256, 128, 0}, {4, 1.4641016, 0, 0}},
};
}  // namespace

TEST(AmpVolume, Curve) {
  for (auto [V, G] : {std::pair{256, 1.0}, {512, 4.0}, {-512, -4.0}, {0, 0.0}, {-256, -1.0}, {384, 2.0980762}})
    EXPECT_NEAR(AmpVolumeGain(V), G, 1e-6) << V;
  EXPECT_NEAR(AmpVolumeGain(128), 0.366, 5e-4);
}

TEST_F(AmpTool, StereoOutputFrameByFrame) {
  for (const TCase& C : Cases) {
    TWAVSample* X = Attach(2, Frames, Rate, Stereo);
    Drive = Set(C.T);
    E->AmpMenuClick(nullptr);
    ASSERT_EQ(X->Channels, 2) << C.Name;
    Double Worst = 0;
    for (Integer i = 0; i < Frames; ++i) {
      const Double L = Stereo(i, 0), R = Stereo(i, 1);
      Worst = std::max({Worst, std::fabs(X->GetValue(i, 0) - (C.G.LL * L + C.G.RL * R)),
                        std::fabs(X->GetValue(i, 1) - (C.G.RR * R + C.G.LR * L))});
    }
    EXPECT_LT(Worst, 2e-6) << C.Name;
  }
  EXPECT_EQ(UndoText(), "Undo amp");
}

TEST_F(AmpTool, MonoStaysMonoOnlyAtTheIdentity) {
  for (const TCase& C : Cases) {
    TWAVSample* X = Attach(1, Frames, Rate, Mono);
    Drive = Set(C.T);
    E->AmpMenuClick(nullptr);
    const bool Identity = C.G.LL == 1 && C.G.RR == 1 && C.G.RL == 0 && C.G.LR == 0;
    const bool Plain = C.G.LL == C.G.RR && C.G.RL == 0 && C.G.LR == 0;
    EXPECT_EQ(X->Channels, Plain ? 1 : 2) << C.Name;
    Double Worst = 0;
    for (Integer i = 0; i < Frames; ++i)
      for (Integer c = 0; c < X->Channels; ++c) {
        const Double Gain = c == 0 ? C.G.LL + C.G.RL : C.G.RR + C.G.LR;
        Worst = std::max(Worst, std::fabs(X->GetValue(i, c) - Gain * Mono(i, 0)));
      }
    EXPECT_LT(Worst, 2e-6) << C.Name;
    if (Identity) {
      EXPECT_EQ(X->Channels, 1) << C.Name;
    }
  }
}

TEST_F(AmpTool, UndoGivesTheSampleBack) {
  TWAVSample* X = Attach(1, Frames, Rate, Mono);
  const std::vector<Single> Before = Values(*X);
  Drive = Set({0, 100, 300, 256, 256, 0});
  E->AmpMenuClick(nullptr);
  ASSERT_EQ(X->Channels, 2);
  E->Undo();
  EXPECT_EQ(E->Sample()->Channels, 1);
  EXPECT_EQ(Values(*E->Sample()), Before);
}

TEST_F(AmpTool, OnlyTheSelectionChangesAndItsEdgesAreCrossfaded) {
  E->SetCFEditing(true);
  // Stereo silenced; mono with the left silenced, which makes it stereo.
  for (Integer Channels : {2, 1}) {
    SCOPED_TRACE(Channels);
    auto Wave = [Channels](Integer I, Integer C) { return Channels == 2 ? Stereo(I, C) : Mono(I, 0); };
    TWAVSample* X = Attach(Channels, 20000, Rate, Wave);
    E->SetSelection(E->FramesToTime(5000), E->FramesToTime(15000));
    const TAmpSettings Silent{0, 0, 0, 256, 256, 0}, LeftOff{0, 0, 256, 0, 256, 0};
    Drive = Set(Channels == 2 ? Silent : LeftOff);
    E->AmpMenuClick(nullptr);
    ASSERT_EQ(X->Channels, 2);
    for (Integer i : {0, 4999, 15000, 19999})
      for (Integer c = 0; c < 2; ++c) EXPECT_EQ(X->GetValue(i, c), Single(Wave(i, c))) << i;
    EXPECT_EQ(X->GetValue(10000, 0), 0.0f);
    EXPECT_EQ(X->GetValue(10000, 1), Channels == 2 ? 0.0f : Single(Wave(10000, 1)));
    // The edges fade from the old audio into the new, not at once.
    EXPECT_NEAR(X->GetValue(5000, 0), Wave(5000, 0), 0.01);
    EXPECT_NEAR(X->GetValue(14999, 0), Wave(14999, 0), 0.01);
  }
}

TEST_F(AmpTool, HintsColoursAndReset) {
  Attach(2, Frames, Rate, Stereo);
  Drive = [&](TMEBaseModalForm* F) {
    TMEAmpToolForm* A = Amp(F);
    struct THint {
      TCustomSelector* Control;
      Integer Value;
      const char* Hint;
    } const Hints[] = {
        {A->VolWheel, 512, "^^12.04dB  4.00^200%"},
        {A->LVolWheel, 128, "^^-8.73dB  0.37^50%"},
        {A->RVolWheel, -256, "^^0.00dB  -1.00^-100%"},
        {A->PanWheel, -64, "25% left"},
        {A->SSWheel, 128, "50% merged"},
    };
    for (const THint& H : Hints) {
      H.Control->SetValueEx(H.Value, true);
      if (R.Hints.empty()) {
        ADD_FAILURE() << "no hint";
        continue;
      }
      EXPECT_EQ(R.Hints.back(), H.Hint) << H.Control->GetName();
    }
    // The knobs' fill: the centre takes the master's colour, the pan side the
    // side's colour, separation right of the centre a colour of its own.
    struct TColour {
      TVectorWheel* Knob;
      Integer Value;
      TColor Expected;
    } const Colours[] = {
        {A->PanWheel, 0, TColor(0xFF000000u | 13354945)},  {A->PanWheel, 10, TColor(0xFF000000u | 3234559)},
        {A->PanWheel, -10, TColor(0xFF000000u | 4242687)}, {A->SSWheel, 0, TColor(0xFF000000u | 13354945)},
        {A->SSWheel, 10, TColor(0xFFFF5587u)},             {A->SSWheel, -10, TColor(0x123456)},
    };
    for (const TColour& C : Colours) {
      C.Knob->SetValue(C.Value);
      TParams_VectorWheel P{TColor(0x123456)};
      C.Knob->OnAdjustParams(C.Knob, P);
      EXPECT_EQ(P.FillColor, C.Expected) << C.Knob->GetName() << " " << C.Value;
    }
    A->CircPanBox->SetValueEx(1, true);
    A->ResetBtn->Click();
    for (TCustomSelector* S : std::initializer_list<TCustomSelector*>{A->SSWheel, A->PanWheel, A->VolWheel, A->LVolWheel,
                                                                      A->RVolWheel, A->CircPanBox})
      EXPECT_EQ(S->Value, S->DefaultValue) << S->GetName();
    return Integer(mrCancel);
  };
  E->AmpMenuClick(nullptr);
  EXPECT_EQ(Runs, 1);
}

TEST_F(AmpTool, PreviewPlaysAProcessedCopyAndLeavesTheSampleAlone) {
  TWAVSample* X = Attach(2, Frames, Rate, Stereo);
  const std::vector<Single> Before = Values(*X);
  const Integer Undos = E->UndoCount();
  struct TPlayer : TObject {
    std::vector<std::unique_ptr<TWAVSample>> Taken;
    std::vector<intptr_t> Nines;
    Integer Dispatch(TObject*, Integer ID, Integer, intptr_t Value) {
      if (ID != 9) return 0;
      Nines.push_back(Value);
      if (Value) Taken.emplace_back(reinterpret_cast<TWAVSample*>(Value));
      return 1;
    }
  } Player;
  E->OnDispatcher = TMEDispatchEvent(&Player, &TPlayer::Dispatch);
  Drive = [&](TMEBaseModalForm* F) {
    TMEAmpToolForm* A = Amp(F);
    A->PrevBtn->Click();
    A->VolWheel->SetValueEx(-256, true);
    A->PrevBtn->Click();
    return Integer(mrCancel);
  };
  E->AmpMenuClick(nullptr);
  ASSERT_EQ(Player.Taken.size(), 2u);
  ASSERT_EQ(Player.Nines.size(), 3u);
  EXPECT_EQ(Player.Nines.back(), 0) << "closing stops the preview";
  // The copy as the frame prepares it, then inverted by the second preview.
  const TWAVSample &Plain = *Player.Taken[0], &Inverted = *Player.Taken[1];
  ASSERT_EQ(Plain.Length, Frames);
  ASSERT_EQ(Inverted.Length, Frames);
  Single Peak = 0;
  for (Integer i = 0; i < Frames; ++i) Peak = std::max(Peak, std::fabs(Plain.GetValue(i, 0)));
  EXPECT_GT(Peak, 0.4f);
  for (Integer i = 0; i < Frames; ++i)
    for (Integer c = 0; c < 2; ++c) ASSERT_EQ(Inverted.GetValue(i, c), -Plain.GetValue(i, c)) << i;
  EXPECT_EQ(Values(*X), Before);
  EXPECT_EQ(E->UndoCount(), Undos);
}

TEST_F(AmpTool, ThePicture) {
  ASSERT_TRUE(HaveRasteriser());
  Attach(2, Frames, Rate, Stereo);
  Drive = [&](TMEBaseModalForm* F) {
    // Panned right and merged: the knobs take their side colours.
    Amp(F)->PanWheel->SetValue(100);
    Amp(F)->SSWheel->SetValue(60);
    auto Pic = PictureOfShownForm(F);
    EXPECT_TRUE(MatchesGolden(*Pic, "audiotools", F->GetName()));
    return Integer(mrCancel);
  };
  OpenMETool(MEAmpToolClass, E);
  EXPECT_EQ(Runs, 1);
}
