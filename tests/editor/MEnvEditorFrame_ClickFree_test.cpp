// Click-free editing, the preview services and the tool launchers of the
// audio editor.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/MERes.h"
#include "editor/METoolLauncher.h"
#include "editor/MEnvEditorFrame.h"
#include "win/WinClipboard.h"

namespace {

constexpr Integer Rate = 44100;
// 0.024 x 44100 is 1058.4, so an edge is 1058 whole frames. It holds only for samples at Rate.
constexpr Integer Edge = 1058;  // 24 ms at 44.1 kHz

// The channel number shifts the phase, so mixed-up channels show. The offset of 0.25 keeps frame 0
// of channel 0 away from zero, so a fade there changes its value.
Single Wave(Integer I, Integer C) { return Single(0.5 * std::sin(I * 0.031 + C) + 0.25); }

// A stereo float sample with a wave on both channels.
TWAVSample* MakeSample(Integer Frames) {
  auto* S = new TWAVSample(2, sfFloat32, Frames, true);
  S->SampleRate = Rate;
  for (Integer i = 0; i < Frames; ++i)
    for (Integer c = 0; c < 2; ++c) S->SetValue(i, c, Wave(i, c));
  return S;
}

// The raised-cosine gain of frame I of an M-frame fade in.
double FadeIn(Integer I, Integer M) {
  // The ramp reaches neither 0 nor 1: a one-frame fade has t = 1/2 and gain 0.5. FadeIn(I, M) +
  // FadeIn(M - 1 - I, M) is 1, so the tests write a fade out as 1 - FadeIn or as the mirrored
  // index.
  const double t = double(I + 1) / (M + 1);
  return (std::cos((1 - t) * M_PI) + 1) * 0.5;
}

// Stands in for the owner of the frame: it logs the ID of each request and keeps its value.
// Request 9 gets the answer a test has chosen; the others get 0.
struct TOwner : TObject {
  std::vector<std::string> Log;
  std::vector<intptr_t> Values;
  Integer Answer9 = 0;
  Integer Dispatch(TObject*, Integer ID, Integer, intptr_t Value) {
    Log.push_back("request " + std::to_string(ID));
    Values.push_back(Value);
    return ID == 9 ? Answer9 : 0;
  }
};

// Gives each test an editor with one second of stereo audio and click-free editing switched on.
// The fixture owns both the editor and the sample; the editor only refers to the sample.
struct ClickFree : ::testing::Test {
  TMEnvEditor* E = nullptr;
  TWAVSample* S = nullptr;
  TOwner Owner;
  // The frame lets go of the old sample before it is freed.
  void Attach(Integer Frames) {
    // On the first call Old is null and the delete does nothing. Pointers to the former S dangle
    // after a later call, so tests take S anew.
    TWAVSample* Old = S;
    S = MakeSample(Frames);
    E->SetSample(S);
    delete Old;
  }
  void SetUp() override {
    E = new TMEnvEditor(nullptr);
    E->OnDispatcher = TMEDispatchEvent(&Owner, &TOwner::Dispatch);
    Attach(Rate);
    E->SetCFEditing(true);
    // Requests made while the sample was being attached don't count. Only Log is emptied here, so
    // a test that compares Values must clear that itself.
    Owner.Log.clear();
  }
  void TearDown() override {
    // The editor goes before the sample it still refers to.
    delete E;
    delete S;
    FreeMEResModule();
  }
  // A copy of the sample's values.
  std::vector<Single> Values(const TWAVSample* X) const {
    // Values are interleaved: in stereo, channel c of frame i is at index i * 2 + c, which the
    // tests use throughout.
    std::vector<Single> V;
    for (Integer i = 0; i < X->Length; ++i)
      for (Integer c = 0; c < X->Channels; ++c) V.push_back(X->GetValue(i, c));
    return V;
  }
};

// ---- click-free editing ----------------------------------------------------------------------

TEST_F(ClickFree, ReverseBetweenTheStagesCrossFadesBothBorders) {
  // Both bounds belong to the range. It is longer than two edges, so the left and right
  // cross-fades don't meet.
  const Integer A = 10000, B = 30000;
  const std::vector<Single> X = Values(S);
  // The first stage must run before the reversal, as it saves the original edges that the second
  // stage blends back in.
  E->ClickFreeEdit(0xE41, nullptr, A, B);
  ASSERT_NE(E->CFSample(), nullptr);
  EXPECT_EQ(E->CFSample()->Length, 2 * Edge);
  S->ReverseRange(A, B);
  // Taken between the two stages, so Y is the processed audio without any cross-fade, and X the
  // audio before it.
  const std::vector<Single> Y = Values(S);
  E->ClickFreeEdit(0x740, nullptr, A, B);
  EXPECT_EQ(E->CFSample(), nullptr) << "the scratch goes after the cross-fade";
  for (Integer i = 0; i < S->Length; ++i)
    for (Integer c = 0; c < 2; ++c) {
      const size_t k = size_t(i) * 2 + size_t(c);
      // Frames outside the two edges must equal the processed audio exactly as it was before the
      // second stage, up to the tolerance.
      double Want = Y[k];
      if (i >= A && i < A + Edge) {
        // At frame 10000 the gain is almost 0, so the original is heard and joins the untouched
        // frame 9999. The processed audio has taken over by frame 11057.
        const double G = FadeIn(i - A, Edge);
        Want = Y[k] * G + X[k] * (1 - G);
      } else if (i > B - Edge && i <= B) {
        // The right edge starts at 30000 - 1058 + 1 = 28943. Here the original fades in, so that
        // frame 30000 joins the untouched frame 30001.
        const double G = FadeIn(i - (B - Edge + 1), Edge);
        Want = Y[k] * (1 - G) + X[k] * G;
      }
      ASSERT_NEAR(S->GetValue(i, c), Want, 1e-5) << "frame " << i << " channel " << c;
    }
}

// A range that starts at frame 0 has no audio before it to join, so nothing is blended in there.
// Starting at frame 1 is already enough for a cross-fade.
TEST_F(ClickFree, BoundariesAndLimits) {
  struct TRow {
    const char* Name;
    Integer Before, After, First, Last;
    // Frame 0 after the process, as a factor of the processed audio (-1: a cross-fade).
    double LeftFactor;
  } const Rows[] = {
      {"at frame 0 the left edge is dropped", 0xE41, 0x740, 0, 20000, 1},
      {"dropped and faded in", 0xE41, 0x7C0, 0, 20000, FadeIn(0, Edge)},
      {"inside: a cross-fade", 0xE41, 0x740, 1, 20000, -1},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Name);
    // The row before has reversed and faded the sample, so each row starts with a new one.
    Attach(Rate);
    const std::vector<Single> X = Values(S);
    E->ClickFreeEdit(R.Before, nullptr, R.First, R.Last);
    S->ReverseRange(R.First, R.Last);
    const std::vector<Single> Y = Values(S);
    E->ClickFreeEdit(R.After, nullptr, R.First, R.Last);
    const size_t K = size_t(R.First) * 2;
    // The faded row has a tiny but positive factor, about 2.2e-6, so only -1 selects the
    // cross-fade branch.
    if (R.LeftFactor >= 0) {
      EXPECT_NEAR(S->GetValue(R.First, 0), Y[K] * R.LeftFactor, 1e-6);
      // The whole edge follows the same rule.
      const Integer I = R.First + Edge / 2;
      // Frame 0 alone can't show the shape of the fade. In the middle, I = 529 gives t = 530 /
      // 1059 and a gain just above one half.
      const double F = R.LeftFactor == 1 ? 1 : FadeIn(Edge / 2, Edge);
      EXPECT_NEAR(S->GetValue(I, 0), Y[size_t(I) * 2] * F, 1e-5);
    } else {
      const double G = FadeIn(0, Edge);
      EXPECT_NEAR(S->GetValue(R.First, 0), Y[K] * G + X[K] * (1 - G), 1e-6);
    }
  }
}

TEST_F(ClickFree, FitFlagLimitsTheEdgesToTheRange) {
  const struct {
    // With 0x0800 set, an edge is no longer than the range: 10 frames give two edges of 10, both
    // covering the whole range, and a scratch of 20. Without it, in the last row, the edges stay
    // at 1058 frames.
    Integer Flags, Count, Edges;
  } Rows[] = {{0xE41, 10, 10}, {0xE41, 1, 1}, {0xE41, 5000, Edge}, {0x641, 10, Edge}};
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Flags);
    // The last frame is inclusive, so a count of 1 gives 2000..2000. No closing stage runs between
    // the rows: each save has to replace the scratch of the row before.
    E->ClickFreeEdit(R.Flags, nullptr, 2000, 2000 + R.Count - 1);
    ASSERT_NE(E->CFSample(), nullptr);
    EXPECT_EQ(E->CFSample()->Length, 2 * R.Edges);
    EXPECT_EQ(E->CFSample()->Channels, 2);
    EXPECT_EQ(E->CFSample()->SampleRate, Rate);
  }
}

// Edges that reach outside the sample are saved as silence there; the
// scratch keeps its layout (left edge, then right edge).
TEST_F(ClickFree, EdgesOutsideTheSampleAreSilence) {
  for (const Integer Length : {Rate, 300}) {
    const struct {
      Integer First, Last;
    } Ranges[] = {{0, 9}, {Length - 10, Length - 1}, {0, Length - 1}};
    for (const auto& R : Ranges) {
      Attach(Length);
      const std::vector<Single> X = Values(S);
      SCOPED_TRACE(std::to_string(Length) + ": " + std::to_string(R.First) + ".." + std::to_string(R.Last));
      E->ClickFreeEdit(0x601, nullptr, R.First, R.Last);
      const TWAVSample* C = E->CFSample();
      ASSERT_NE(C, nullptr);
      // Even without the fit flag an edge is never longer than the sample: with 300 frames both
      // edges have 300.
      const Integer N = std::min(Edge, Length);
      ASSERT_EQ(C->Length, 2 * N);
      for (Integer i = 0; i < N; ++i) {
        // For the range 0..9 of the long sample the right edge starts at 9 - 1058 + 1 = -1048. Its
        // first 1048 frames are silence and the last 10 hold frames 0..9.
        const Integer L = R.First + i, Rt = R.Last - N + 1 + i;
        // The left edge starts inside the sample and can only run past its end; the right edge can
        // only begin before frame 0. One bound each is enough.
        const double WantL = L < Length ? X[size_t(L) * 2 + 1] : 0.0;
        const double WantR = Rt >= 0 ? X[size_t(Rt) * 2 + 1] : 0.0;
        ASSERT_EQ(C->GetValue(i, 1), WantL) << i;
        ASSERT_EQ(C->GetValue(N + i, 1), WantR) << i;
      }
      // Fading them back stays inside the sample as well.
      E->ClickFreeEdit(0x740, nullptr, R.First, R.Last);
      EXPECT_EQ(S->Length, Length);
    }
  }
}

TEST_F(ClickFree, SwitchedOffOrInvalidTheBordersStayUntouched) {
  const struct {
    const char* Name;
    bool On;
    Integer Save, Fade;
  } Rows[] = {{"switched off", false, 0xE41, 0x740}, {"stage 3", true, 0xE43, 0x743}, {"stage 7", true, 0xE47, 0x747}};
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    E->SetCFEditing(R.On);
    Attach(Rate);
    E->ClickFreeEdit(R.Save, nullptr, 1000, 5000);
    S->ReverseRange(1000, 5000);
    const std::vector<Single> Y = Values(S);
    E->ClickFreeEdit(R.Fade, nullptr, 1000, 5000);
    // The reversal itself stays; only the blending at the borders must be missing.
    EXPECT_EQ(Values(S), Y);
  }
  // No sample at all.
  TMEnvEditor Bare(nullptr);
  Bare.SetCFEditing(true);
  // A negative first frame asks for the selection, which must also work out when there is no
  // sample to select from.
  Bare.ClickFreeEdit(0xE41, nullptr, -1, -1);
  EXPECT_EQ(Bare.CFSample(), nullptr);
}

TEST_F(ClickFree, PutBackRestoresTheEdgesAndKeepsThem) {
  const std::vector<Single> X = Values(S);
  E->ClickFreeEdit(0x641, nullptr, 5000, 9000);
  S->SilenceRange(5000, 9000);
  // Stage 2 writes the saved edges back at full level, without a fade, and leaves the scratch in
  // place.
  E->ClickFreeEdit(0x642, nullptr, 5000, 9000);
  ASSERT_NE(E->CFSample(), nullptr) << "kept for a later stage";
  for (Integer i = 4990; i <= 9010; ++i) {
    // The restored edges are 5000..6057 and 7943..9000, with silence between them. The ten frames
    // on either side of the range also count as original, which shows that nothing is written
    // outside it.
    const bool Edges = i < 5000 + Edge || i > 9000 - Edge;
    ASSERT_EQ(S->GetValue(i, 0), Edges ? X[size_t(i) * 2] : 0.0f) << i;
  }
  // Only the right edge (0x0400).
  Attach(Rate);
  E->ClickFreeEdit(0x441, nullptr, 5000, 9000);
  S->SilenceRange(5000, 9000);
  E->ClickFreeEdit(0x442, nullptr, 5000, 9000);
  // The left border stays silent, as its edge was not asked for.
  EXPECT_EQ(S->GetValue(5000, 0), 0.0f);
  EXPECT_EQ(S->GetValue(9000, 0), X[9000 * 2]);
}

TEST_F(ClickFree, FadeFlagFadesTheRangeBeforeProcessing) {
  // Copied before the call, because with 0x0100 the first stage already changes the sample.
  const std::vector<Single> X = Values(S);
  E->ClickFreeEdit(0xF41, nullptr, 5000, 9000);
  for (const Integer I : {0, 100, Edge - 1}) {
    EXPECT_NEAR(S->GetValue(5000 + I, 0), X[size_t(5000 + I) * 2] * FadeIn(I, Edge), 1e-6);
    // The right edge mirrors the left: the gain is lowest at frame 9000 and rises inwards.
    EXPECT_NEAR(S->GetValue(9000 - I, 0), X[size_t(9000 - I) * 2] * FadeIn(I, Edge), 1e-6);
  }
  // Frame 7000 lies between the edges, which end at 6057 and begin at 7943.
  EXPECT_EQ(S->GetValue(7000, 0), X[7000 * 2]);
}

TEST_F(ClickFree, NegativeFirstMeansTheSelection) {
  // Frames = time x 22050 at 44.1 kHz.
  E->SetSelection(1.0, 2.0);
  E->ClickFreeEdit(0x241, nullptr, -1, 0);
  const std::vector<Single> X = Values(S);
  ASSERT_NE(E->CFSample(), nullptr);
  EXPECT_EQ(E->CFSample()->GetValue(0, 0), X[22050 * 2]);
  // The selection's end is exclusive: time 2.0 is frame 44100, so the last saved frame is 44099.
  // The 0 passed as last frame plays no part.
  EXPECT_EQ(E->CFSample()->GetValue(2 * Edge - 1, 0), X[(44100 - 1) * 2]);
  // Without a selection: the whole sample.
  E->SetSelection(-1, -1);
  E->ClickFreeEdit(0x641, nullptr, -1, 0);
  EXPECT_EQ(E->CFSample()->GetValue(0, 0), X[0]);
  EXPECT_EQ(E->CFSample()->GetValue(2 * Edge - 1, 0), X[size_t(S->Length - 1) * 2]);
}

// ---- previews ------------------------------------------------------------------------------

struct TTracked : TWAVSample {
  bool* Gone;
  TTracked(Integer Frames, bool* AGone) : TWAVSample(1, sfFloat32, Frames, true), Gone(AGone) {
    SampleRate = Rate;
    for (Integer i = 0; i < Frames; ++i) SetValue(i, 0, 1);
  }
  ~TTracked() override { *Gone = true; }
};

TEST_F(ClickFree, HandOverFreesUnlessTheOwnerTakesIt) {
  const struct {
    bool Handler;
    Integer Answer;
    bool Freed;
  } Rows[] = {{false, 0, true}, {true, 0, true}, {true, 1, false}};
  for (const auto& R : Rows) {
    bool Gone = false;
    auto* T = new TTracked(100, &Gone);
    E->OnDispatcher = R.Handler ? TMEDispatchEvent(&Owner, &TOwner::Dispatch) : TMEDispatchEvent();
    Owner.Answer9 = R.Answer;
    Owner.Values.clear();
    E->HandOverSample(T);
    EXPECT_EQ(Gone, R.Freed);
    if (R.Handler) {
      // Only the address is compared, as T may already be freed.
      EXPECT_EQ(Owner.Values, std::vector<intptr_t>{intptr_t(T)});
    }
    if (!Gone) delete T;
  }
  E->HandOverSample(nullptr);
  // The last row left the handler in place with the answer 1, which would keep the next sample
  // alive.
  Owner.Answer9 = 0;
  bool Gone = false;
  E->HandOverSample(new TTracked(0, &Gone));
  EXPECT_TRUE(Gone);
}

TEST_F(ClickFree, HandedOverOneSecondHasItsLastTenthFadedOut) {
  bool Gone = false;
  auto* T = new TTracked(Rate, &Gone);
  // The owner takes the sample, so it can still be read after the call and the test has to delete
  // it.
  Owner.Answer9 = 1;
  E->HandOverSample(T);
  ASSERT_FALSE(Gone);
  // Top is 44099 and L is 4410, so the fade covers frames 39689..44099. Both ends count, which
  // makes it L + 1 = 4411 frames long.
  const Integer Top = Rate - 1, L = Rate / 10;
  for (Integer i = 0; i < Top - L; i += 97) ASSERT_EQ(T->GetValue(i, 0), 1.0f) << i;
  for (Integer i = Top - L; i <= Top; ++i)
    ASSERT_NEAR(T->GetValue(i, 0), 1 - FadeIn(i - (Top - L), L + 1), 1e-6) << i;
  EXPECT_LT(T->GetValue(Top, 0), 1e-4f);
  delete T;
}

TEST_F(ClickFree, SelectionHeadKeepsAtMostTheSecondsWithRegions) {
  Attach(8 * Rate);
  S->Tempo = 123;
  S->RootNote = 48;
  S->AddRegion("in", 2 * Rate, 3 * Rate);
  // Starts after the end of each head below, so it must never be copied.
  S->AddRegion("late", 7 * Rate, MarkerEnd);
  const struct {
    Double SelStart, SelEnd;  // seconds; -1 none
    Integer First, Count;
  } Rows[] = {{1, 7.5, Rate, 5 * Rate}, {1, 2, Rate, Rate}, {-1, -1, 0, 5 * Rate}};
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.SelStart);
    if (R.SelStart < 0) E->SetSelection(-1, -1);
    else E->SetSelection(R.SelStart * 2, R.SelEnd * 2);
    std::unique_ptr<TWAVSample> H(E->CopySelectionHead(5));
    ASSERT_NE(H, nullptr);
    EXPECT_EQ(H->Length, R.Count);
    EXPECT_EQ(H->Channels, 2);
    EXPECT_EQ(H->SampleRate, Rate);
    EXPECT_EQ(H->Tempo, 123);
    EXPECT_EQ(H->RootNote, 48);
    // Declicked ends, the middle copied as it is.
    EXPECT_LT(std::fabs(H->GetValue(0, 0)), std::fabs(S->GetValue(R.First, 0)));
    EXPECT_EQ(H->GetValue(R.Count / 2, 1), S->GetValue(R.First + R.Count / 2, 1));
    // The region starts at 2 s. The head 1..2 s ends just before it and gets none; in the head
    // 1..6 s it moves to 1 s, frame 44100.
    const bool WithRegion = R.First <= 2 * Rate && R.First + R.Count > 2 * Rate;
    ASSERT_EQ(H->RegionCount(), WithRegion ? 1 : 0);
    if (WithRegion) {
      EXPECT_EQ(H->Regions[0].Start, 2 * Rate - R.First);
    }
  }
  TMEnvEditor Bare(nullptr);
  EXPECT_EQ(Bare.CopySelectionHead(5), nullptr);
}

TEST_F(ClickFree, PreviewColoursAndButtons) {
  E->SetPreviewColors();
  EXPECT_EQ(E->BaseColor, TColor(0xFFAEA89F));
  const TColor* C = E->ColorBlock(0);
  EXPECT_EQ(C[0], LightenColor(TColor(0xFF9FA8AD), 40));
  EXPECT_EQ(C[1], TColor(0xFFFFA830));
  EXPECT_EQ(C[3], LightenColor(C[0], 16));
  EXPECT_EQ(C[4], LightenColor(TColor(0xFFFFA830), 16));

  struct TCounter : TObject {
    Integer N = 0;
    void Click(TObject*) { ++N; }
  };
  // A lambda can't capture the member E by name, so a local copy of the pointer is used.
  TMEnvEditor* F = E;
  const std::pair<TQuickBtn*, std::function<void(bool)>> Rows[] = {
      {E->StepBtn, [F](bool D) { F->SetStepButton(D); }},
      {E->SnapBtn, [F](bool D) { F->SetSnapButton(D); }},
      {E->SlideBtn, [F](bool D) { F->SetSlideButton(D); }}};
  for (const auto& [Btn, Set] : Rows) {
    ASSERT_NE(Btn, nullptr);
    TCounter K;
    Btn->OnClick = TNotifyEvent(&K, &TCounter::Click);
    const bool Was = Btn->Down;
    // Setting the state a button already has must not click it; each real change clicks it exactly
    // once.
    Set(Was);
    EXPECT_EQ(K.N, 0);
    Set(!Was);
    EXPECT_EQ(Btn->Down, !Was);
    EXPECT_EQ(K.N, 1);
    Set(Was);
    EXPECT_EQ(K.N, 2);
    // K ends with this pass of the loop, so the button must not keep a handler that points to it.
    Btn->OnClick = TNotifyEvent();
  }
}

// ---- tool launchers ------------------------------------------------------------------------

struct TLaunchRow {
  const char* Name;
  TQuickMenuItem* TMEnvEditor::*Item;
  const char* Class;
  Integer Mode;
  bool Paste;  // needs audio on the clipboard
};

const TLaunchRow Launchers[] = {
    {"amp", &TMEnvEditor::AmpMenu, MEAmpToolClass, 0, false},
    {"blur", &TMEnvEditor::BlurMenu, MEBlurToolClass, 0, false},
    {"equalize", &TMEnvEditor::EqualizeMenu, MEEQToolClass, 0, false},
    {"reverb", &TMEnvEditor::ReverbMenu, MEReverbToolClass, 0, false},
    {"stretch", &TMEnvEditor::StretchMenu, MEStretchToolClass, 0, false},
    {"paste stretch", &TMEnvEditor::PasteStretchMenu, MEStretchToolClass, 1, true},
    {"drum stretch", &TMEnvEditor::DLStretchMenu, MEDrumStretchToolClass, 0, false},
    {"paste drum", &TMEnvEditor::PasteDLStretchMenu, MEDrumStretchToolClass, 1, true},
    {"loop tuner", &TMEnvEditor::LoopToolMenu, MELoopToolClass, 0, false},
};

// Openers are registered globally, not per editor, so this fixture clears them before and after
// each test.
struct Launch : ClickFree {
  // Each opener writes "open <class> <mode> <file>" into the owner's log.
  void RegisterAll(bool Result = true) {
    for (const auto& R : Launchers)
      RegisterMEToolOpener(R.Class, [this, Result, C = std::string(R.Class)](TMEnvEditor* Ed,
                                                                            const TMEToolRequest& Q) {
        EXPECT_EQ(Ed, E);
        Owner.Log.push_back("open " + C + " " + std::to_string(Q.Mode) + " " + Q.FileName);
        return Result;
      });
  }
  // Each test starts without openers (the library registers its dialogs' own).
  void SetUp() override {
    ClickFree::SetUp();
    for (const auto& R : Launchers) RegisterMEToolOpener(R.Class, nullptr);
  }
  void TearDown() override {
    // Done first, while the fixture's editor and log still exist.
    for (const auto& R : Launchers) RegisterMEToolOpener(R.Class, nullptr);
    ClickFree::TearDown();
  }
  std::vector<std::string> Run(const TLaunchRow& R) {
    Owner.Log.clear();
    (E->*R.Item)->Click();
    return Owner.Log;
  }
};

TEST_F(Launch, ItemsSitInTheirSubmenus) {
  const struct {
    TQuickMenuItem* Item;
    TMenuItem* Parent;
    const char *Section, *Caption;
    TShortCut Key;
    // The tag equals the mode in Launchers: 1 for the paste items, 0 for the others.
    Integer Tag;
  } Rows[] = {
      {E->AmpMenu, nullptr, "-Amp", "Amp...", 0x8000 | 'A', 0},
      {E->StretchMenu, nullptr, "-Time", "Time stretch / pitch shift...", 0x8000 | 'T', 0},
      {E->DLStretchMenu, nullptr, "-Time", "Drum(loop) stretch...", 0x4000 | 'T', 0},
      {E->ReverbMenu, nullptr, "-Spectral", "Convolution reverb...", 0x4000 | 'R', 0},
      {E->BlurMenu, nullptr, "-Spectral", "Blur...", 0x4000 | 'B', 0},
      {E->EqualizeMenu, nullptr, "-Spectral", "Equalize...", 0x4000 | 'Q', 0},
      {E->LoopToolMenu, nullptr, "-Regions", "Tune loop...", 0x4000 | 'L', 0},
      {E->PasteStretchMenu, E->EditMenu, "&Paste mix (spectral)...", "&Paste stretch...", 0x4000 | 0x2000 | 'T', 1},
      {E->PasteDLStretchMenu, E->EditMenu, "&Paste stretch...", "&Paste replace (drum)...", 0x2000 | 'T', 1},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Caption);
    ASSERT_NE(R.Item, nullptr);
    EXPECT_EQ(R.Item->Caption, R.Caption);
    EXPECT_EQ(R.Item->ShortCut, R.Key);
    EXPECT_EQ(R.Item->Tag, R.Tag);
    TMenuItem* P = R.Item->Parent();
    ASSERT_NE(P, nullptr);
    if (R.Parent) EXPECT_EQ(P, R.Parent);
    else EXPECT_EQ(P->GetName(), "ToolsMenu");
    // The nearest section title above (or, in "&Edit", the item just above).
    Integer i = R.Item->MenuIndex() - 1;
    if (!R.Parent)
      while (i > 0 && P->Items(i)->Caption.compare(0, 1, "-") != 0) --i;
    ASSERT_GE(i, 0);
    EXPECT_EQ(P->Items(i)->Caption, R.Section);
  }
  // The paste items follow the other pastes, before the line above "Cl&ear".
  EXPECT_EQ(E->EditMenu->Items(E->PasteDLStretchMenu->MenuIndex() + 1)->Caption, "-");
  EXPECT_EQ(E->EditMenu->Items(E->PasteDLStretchMenu->MenuIndex() + 2)->Caption, "Cl&ear");
}

TEST_F(Launch, WithoutAnOpenerTheItemIsDisabledAndNothingRuns) {
  E->WAVOptionsMenu->OnPopup(E->WAVOptionsMenu);
  // With audio on the clipboard the paste items have only the lack of an opener to stop them.
  S->CopyToClipboard(0, 99);
  for (const auto& R : Launchers) {
    SCOPED_TRACE(R.Name);
    EXPECT_FALSE((E->*R.Item)->Enabled);
    EXPECT_TRUE(Run(R).empty());
  }
  RegisterAll();
  // The items are enabled or disabled when the menu pops up, so it must pop up again after the
  // openers are registered.
  E->WAVOptionsMenu->OnPopup(E->WAVOptionsMenu);
  for (const auto& R : Launchers) EXPECT_TRUE((E->*R.Item)->Enabled) << R.Name;
}

TEST_F(Launch, RequestThreeThenTheDialogWithItsMode) {
  RegisterAll();
  S->CopyToClipboard(0, 99);
  for (const auto& R : Launchers) {
    SCOPED_TRACE(R.Name);
    // The owner is asked before the dialog opens. The file name is empty here, so the second entry
    // ends with a blank.
    std::vector<std::string> Want = {"request 3", "open " + std::string(R.Class) + " " + std::to_string(R.Mode) + " "};
    // The loop tuner sends one more request once its opener has returned.
    if (R.Item == &TMEnvEditor::LoopToolMenu) Want.push_back("request 0");
    EXPECT_EQ(Run(R), Want);
  }
  // The drum stretch with a file.
  Owner.Log.clear();
  E->OpenDrumStretch(2, "/tmp/loop.wav");
  EXPECT_EQ(Owner.Log, (std::vector<std::string>{"request 3", "open TMEDrumStretchToolForm 2 /tmp/loop.wav"}));
  Owner.Log.clear();
  // Mode 2 needs a file name, and modes 3 and -1 don't exist. None of them may even reach the
  // owner's request.
  for (const Integer Mode : {2, 3, -1}) E->OpenDrumStretch(Mode, "");
  EXPECT_TRUE(Owner.Log.empty());
}

TEST_F(Launch, Preconditions) {
  RegisterAll();
  // An empty sample: only the paste modes run, and only with audio on the clipboard.
  TWAVSample Clip(2, sfFloat32, 100, true);
  Clip.CopyToClipboard(0, 99);
  Attach(0);
  // Two entries mean the request and the opening; zero means that the owner wasn't asked either.
  for (const auto& R : Launchers) EXPECT_EQ(Run(R).size(), R.Paste ? 2u : 0u) << R.Name;
  // An empty clipboard: only the others run.
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  CloseClipboard();
  ASSERT_FALSE(TWAVSample::CanPaste());
  Attach(Rate);
  for (const auto& R : Launchers) EXPECT_EQ(Run(R).empty(), R.Paste) << R.Name;
  // No sample at all: none runs.
  TMEnvEditor Bare(nullptr);
  TOwner O;
  Bare.OnDispatcher = TMEDispatchEvent(&O, &TOwner::Dispatch);
  // Audio is back on the clipboard, so the paste items are stopped only by the missing sample.
  Clip.CopyToClipboard(0, 99);
  for (const auto& R : Launchers) (Bare.*R.Item)->Click();
  EXPECT_TRUE(O.Log.empty());
}

TEST_F(Launch, LoopTunerShowsTheLoopAndSelectsItAfterwards) {
  bool PointsDown = false, LoopOn = false;
  RegisterMEToolOpener(MELoopToolClass, [&](TMEnvEditor* Ed, const TMEToolRequest&) {
    // Read inside the opener, so the values show the state while the dialog would be open.
    PointsDown = Ed->ViewPointsBtn->Down;
    LoopOn = Ed->ViewLoop();
    Ed->Sample()->SetLoop(4410, 8819);
    // The loop gets selected even though the opener reports false.
    return false;
  });
  // Points and selection start switched off, so that the launcher itself has to bring them about.
  E->ViewPointsBtn->SetDown(false);
  E->SetSelection(-1, -1);
  E->LoopToolMenuClick(nullptr);
  EXPECT_TRUE(PointsDown);
  EXPECT_TRUE(LoopOn);
  EXPECT_NEAR(E->SelStart(), E->FramesToTime(4410), 1e-9);
  // The loop's last frame 8819 is inclusive and the selection's end is not, hence 8820: the
  // selection runs from 0.2 to 0.4.
  EXPECT_NEAR(E->SelEnd(), E->FramesToTime(8820), 1e-9);
  // Without a loop the selection stays.
  RegisterMEToolOpener(MELoopToolClass, [](TMEnvEditor* Ed, const TMEToolRequest&) {
    // A negative start means there is no loop. The opener returns true this time, so the result
    // doesn't decide about the selection.
    Ed->Sample()->Loop.Start = -1;
    return true;
  });
  E->SetSelection(0.5, 0.75);
  E->LoopToolMenuClick(nullptr);
  EXPECT_EQ(E->SelStart(), 0.5);
  EXPECT_EQ(E->SelEnd(), 0.75);
}

}  // namespace
