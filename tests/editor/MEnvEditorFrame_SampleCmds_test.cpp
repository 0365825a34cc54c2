// The commands of the attached sample: the normalise family, the noise
// threshold, selection by position and by region, the loop type, the walks
// and gains over all regions, auto-slicing and auto-renaming, a new sample,
// the sample properties, the scripts menu and the file menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "audio/WAV.h"
#include "editor/METoolLauncher.h"
#include "editor/MEUndo.h"
#include "editor/MEWAVProp.h"
#include "editor/MEnvEditorFrame.h"
#include "support/RegionCommands.h"
#include "ui/CommonQuickControls2.h"

namespace {
namespace fs = std::filesystem;

// One channel's values in frame order, the form in which expected and actual audio are compared
// below.
typedef std::vector<float> Wave;

// Builds on the region fixture with helpers that replace the attached sample's audio, read it back
// by channel and catch the hints the editor shows. Tests usually fill, click an item, then compare
// channels, undo caption and log.
struct SampleCommands : RegionCommands {
  void SetUp() override {
    RegionCommands::SetUp();
    // Sends hints into the frame log, where LastHint finds the newest one.
    E->OnShowHint = TMEHintEvent(&R, &TFrameLog::Hint);
  }
  // N frames of Channels float channels, channel c of frame i = F(c, i).
  void Fill(Integer Channels, Integer N, const std::function<double(Integer, Integer)>& F, Double Rate = 1000) {
    // The old audio goes first, then the format is set, then the length, so that the frames are
    // made for the channel count written below. The default rate of 1000 makes one frame one
    // millisecond.
    S.FreeData(true);
    S.SetFormat(Channels, sfFloat32);
    S.SampleRate = Rate;
    S.SetLength(N, true);
    for (Integer i = 0; i < N; ++i)
      for (Integer c = 0; c < Channels; ++c) S.SetValue(i, c, float(F(c, i)));
    // SetValue writes straight to the sample, so the editor has to be told afterwards. This may
    // add log entries, which is why tests clear the log after filling.
    E->RefreshAll();
  }
  // Reads through GetValue, so integer and float samples both come back as float and can be
  // compared with each other.
  Wave Channel(Integer c) const {
    Wave w;
    for (Integer i = 0; i < S.Length; ++i) w.push_back(S.GetValue(i, c));
    return w;
  }
  // The placeholder avoids calling back() on an empty list and makes a missing hint readable in a
  // failure message.
  String LastHint() const { return R.Hints.empty() ? String("(none)") : R.Hints.back(); }
};

void ExpectNear(const Wave& Got, const Wave& Want, float Tol, const std::string& What) {
  // Stops here on different lengths, before the loop could index past the shorter wave. An ASSERT
  // in a helper ends the helper only; the calling test goes on.
  ASSERT_EQ(Got.size(), Want.size()) << What;
  for (size_t i = 0; i < Got.size(); ++i) ASSERT_NEAR(Got[i], Want[i], Tol) << What << " frame " << i;
}

// ---- the normalise family ----------------------------------------------------------------

double Left(Integer, Integer i) { return 0.2 + 0.3 * std::sin(i * 0.3); }
// Differs from Left in offset, level and speed, so swapped or mixed channels show up. Neither
// signal is centred on zero, which gives "center" something to remove.
double Right(Integer, Integer i) { return -0.1 + 0.4 * std::cos(i * 0.17); }

TEST_F(SampleCommands, NormaliseFamilyAgainstAModel) {
  const Integer N = 200;
  Wave L, Rt;
  for (Integer i = 0; i < N; ++i) L.push_back(float(Left(0, i))), Rt.push_back(float(Right(1, i)));
  // Sums in double and narrows once at the end, which keeps rounding well below the tolerance of
  // 1e-6.
  auto Mean = [](const Wave& w) {
    double s = 0;
    for (float v : w) s += v;
    return float(s / double(w.size()));
  };
  // Takes the wave by value, so L and Rt stay intact for the other rows of the table.
  auto Map = [](Wave w, const std::function<float(float)>& F) {
    for (float& v : w) v = F(v);
    return w;
  };
  // One peak over both channels: normalising applies a common gain, so the balance between left
  // and right is kept.
  float Peak = 0;
  for (size_t i = 0; i < L.size(); ++i) Peak = std::max({Peak, std::fabs(L[i]), std::fabs(Rt[i])});
  Wave RevL(L.rbegin(), L.rend()), RevR(Rt.rbegin(), Rt.rend());
  const float ML = Mean(L), MR = Mean(Rt);
  // Tag is also the index into NormalizeMenus. The two mono rows leave WantR empty, which makes
  // the loop expect a single channel.
  struct {
    Integer Tag;
    const char* Caption;
    Wave WantL, WantR;  // WantR empty: one channel
  } Cases[] = {
      {0, "center", Map(L, [&](float v) { return v - ML; }), Map(Rt, [&](float v) { return v - MR; })},
      {1, "normalize", Map(L, [&](float v) { return v / Peak; }), Map(Rt, [&](float v) { return v / Peak; })},
      {2, "reverse", RevL, RevR},
      {3, "reverse polarity", Map(L, [](float v) { return -v; }), Map(Rt, [](float v) { return -v; })},
      {4, "swap channels", Rt, L},
      {13, "left to mono", L, {}},
      {14, "right to mono", Rt, {}},
  };
  for (const auto& C : Cases) {
    // Filled anew for each row, because every command overwrites the audio and the mono rows also
    // drop a channel.
    Fill(2, N, [](Integer c, Integer i) { return c == 0 ? Left(c, i) : Right(c, i); });
    E->NormalizeMenus[C.Tag]->Click();
    EXPECT_EQ(LastUndo(), C.Caption);
    // Asserted first, as reading channel 1 makes sense only if it is still there.
    ASSERT_EQ(S.Channels, C.WantR.empty() ? 1 : 2) << C.Caption;
    ExpectNear(Channel(0), C.WantL, 1e-6f, C.Caption);
    if (!C.WantR.empty()) ExpectNear(Channel(1), C.WantR, 1e-6f, C.Caption);
  }
}

TEST_F(SampleCommands, EveryItemStoresItsUndoCaption) {
  // The position in this list is the item's Tag, so the order must match NormalizeMenus.
  const char* const Captions[16] = {"center",      "normalize",   "reverse",
                                    "reverse polarity", "swap channels", "gate noise",
                                    "trim all noise & slice up", "trim side noise", "fade in",
                                    "fade out",    "convert mono signal to mono format", "declick in",
                                    "declick out", "left to mono", "right to mono",
                                    "lossy normalize"};
  for (Integer Tag = 0; Tag < 16; ++Tag) {
    Fill(2, 300, [](Integer c, Integer i) { return c == 0 ? Left(c, i) : Right(c, i); });
    // Cleared after Fill, so its refresh does not count among the brackets of the command.
    R.Log.clear();
    E->NormalizeMenus[Tag]->Click();
    EXPECT_EQ(LastUndo(), Captions[Tag]) << Tag;
    // One bracket around the change (after the undo step's reset of the maps).
    const auto B = R.Brackets();
    // The opening bracket may stand anywhere, since others can come before it, but its end has to
    // be the last entry. The assertion in between protects back() from an empty list.
    EXPECT_NE(std::find(B.begin(), B.end(), "begin 1923"), B.end()) << Tag;
    ASSERT_FALSE(B.empty());
    EXPECT_EQ(B.back(), "end 1923") << Tag;
    // Zero open brackets means that each begin was matched by an end, also for commands that had
    // little to do.
    EXPECT_EQ(E->OpenBrackets(), 0);
  }
}

TEST_F(SampleCommands, NormalizeLeavesSilenceAndUndoRestoresTheAudio) {
  Fill(2, 100, [](Integer, Integer) { return 0.0; });
  E->NormalizeMenus[1]->Click();
  // With a peak of 0, a plain division would produce values that are not numbers. Those compare
  // unequal to 0, so this check would catch them.
  for (float v : Channel(0)) ASSERT_EQ(v, 0.0f);
  // A 16-bit sample becomes float at full scale; one undo gives it back.
  Fill(1, 100, [](Integer, Integer i) { return 0.25 * std::sin(i * 0.2); });
  S.ChangeFormat(1, sfInt16, false, false);
  // Taken after the conversion to 16 bits, so it contains the rounded values; the comparison after
  // the undo can then use a tolerance of 0.
  const Wave Before = Channel(0);
  E->NormalizeMenus[1]->Click();
  EXPECT_EQ(S.SampleFormat, sfFloat32);
  EXPECT_FLOAT_EQ(S.GetPeak(0, S.Length - 1), 1.0f);
  E->Undo();
  EXPECT_EQ(S.SampleFormat, sfInt16);
  ExpectNear(Channel(0), Before, 0, "undone");
}

TEST_F(SampleCommands, ProcessingKeepsToTheSelection) {
  Fill(1, 100, [](Integer, Integer i) { return i / 100.0; });
  Select(10, 20);
  E->NormalizeMenus[2]->Click();
  Wave Want;
  // Within frames 10 to 19 the source index is 29 - i, so frame 10 receives the value of 19 and
  // frame 19 that of 10. Outside the selection the ramp stays as it was.
  for (Integer i = 0; i < 100; ++i) Want.push_back(float((i >= 10 && i < 20 ? 29 - i : i) / 100.0));
  ExpectNear(Channel(0), Want, 1e-7f, "reverse of 10..19");
}

TEST_F(SampleCommands, FadesRampFromSilenceAndToSilence) {
  for (Integer Tag : {8, 9}) {
    Fill(1, 40, [](Integer, Integer) { return 0.5; });
    E->NormalizeMenus[Tag]->Click();
    const Wave W = Channel(0);
    // The fade-out is turned round, so the same rising checks serve both directions: near silence
    // at one end, near the full 0.5 at the other and no step backwards in between.
    const Wave Rising = Tag == 8 ? W : Wave(W.rbegin(), W.rend());
    EXPECT_LT(Rising.front(), 0.05f) << Tag;
    EXPECT_GT(Rising.back(), 0.45f) << Tag;
    for (size_t i = 1; i < Rising.size(); ++i) ASSERT_GE(Rising[i], Rising[i - 1]) << Tag << " frame " << i;
  }
}

TEST_F(SampleCommands, MonoSignalToMonoFormatOnlyWhenBothChannelsAreEqual) {
  // A difference of 0.001 between the channels is already enough to keep both. The length is
  // counted in frames, so it stays at 50 whether or not a channel goes.
  struct {
    double Offset;  // right = left + Offset
    Integer Channels;
  } Cases[] = {{0, 1}, {1e-3, 2}};
  for (const auto& C : Cases) {
    Fill(2, 50, [&](Integer c, Integer i) { return 0.3 * std::sin(i * 0.4) + (c == 1 ? C.Offset : 0); });
    E->NormalizeMenus[10]->Click();
    EXPECT_EQ(S.Channels, C.Channels) << C.Offset;
    EXPECT_EQ(S.Length, 50);
  }
}

TEST_F(SampleCommands, LossyNormalizeReportsItsGain) {
  // Over 30 s: normalised plainly, the gain shown is 0.
  Fill(1, 31000, [](Integer, Integer i) { return 0.4 * std::sin(i * 0.05); });
  E->NormalizeMenus[15]->Click();
  // A gain of 0 has no finite decibel value, hence the -INF in the text. The 31000 frames at 1000
  // Hz last 31 seconds, which puts this sample over the limit.
  EXPECT_EQ(LastHint(), "Gain: -INFdB  0.00");
  EXPECT_FLOAT_EQ(S.GetPeak(0, S.Length - 1), 1.0f);
  // A short range is rotated in phase and normalised; the hint shows the gain.
  Fill(1, 2000, [](Integer, Integer i) { return 0.3 * std::sin(i * 0.05) + 0.3 * std::sin(i * 0.15 + 1.0); });
  E->NormalizeMenus[15]->Click();
  const String H = LastHint();
  // rfind with position 0 tests for a prefix. The exact gain depends on the phase rotation, so the
  // checks cover the form of the text and that the value is finite.
  ASSERT_EQ(H.rfind("Gain: ", 0), 0u) << H;
  EXPECT_EQ(H.find("INF"), String::npos) << H;
  EXPECT_NE(H.find("dB  "), String::npos) << H;
  EXPECT_NEAR(S.GetPeak(0, S.Length - 1), 1.0f, 1e-5f);
}

TEST_F(SampleCommands, GatingTrimsAndSlicesAtTheNoiseThreshold) {
  // 100 ms of silence, 200 ms of tone, 200 ms of silence, 200 ms of tone, 100 ms of silence.
  auto Tone = [](Integer, Integer i) {
    const bool On = (i >= 100 && i < 300) || (i >= 500 && i < 700);
    return On ? 0.5 * std::sin(i * 0.9) : 0.0;
  };
  Fill(1, 800, Tone);
  E->NormalizeMenus[5]->Click();  // gate noise
  // Gating silences frames but cuts none and creates no regions, in contrast to the two commands
  // tried next.
  EXPECT_EQ(S.Length, 800);
  EXPECT_EQ(S.RegionCount(), 0);

  Fill(1, 800, Tone);
  Select(0, 800);
  E->NormalizeMenus[7]->Click();  // trim side noise
  // The two tones alone are 400 frames and with the gap between them 600. A result above 400 and
  // below 800 means that side silence went while the inner gap was not cut out completely.
  EXPECT_LT(S.Length, 800);
  EXPECT_GT(S.Length, 400);
  Integer First, Last;
  ASSERT_TRUE(E->GetSelectionRange(First, Last));
  EXPECT_EQ(First, 0);
  // The sample has shrunk under a selection that reached its end, so the selection has to be
  // shortened along with it.
  EXPECT_EQ(Last, S.Length - 1);  // the selection follows the new last frame

  Fill(1, 800, Tone);
  // Without a selection the command works on the whole sample, and each of the two tones becomes a
  // region.
  E->SetSelection(-1, -1);
  E->NormalizeMenus[6]->Click();  // trim all noise & slice up
  EXPECT_EQ(S.RegionCount(), 2);
  EXPECT_FALSE(E->HasSelection());
}

// ---- the noise threshold ----------------------------------------------------------------------

TEST_F(SampleCommands, NoiseThresholdFromTheSelectedNoise) {
  // A level of 0.1 gives 0.11, a tenth more than the noise itself. Pure silence gives 2 to the
  // power of -24 rather than 0, so the threshold stays above zero.
  struct {
    double Level;    // of the selected part
    bool Select;
    float Threshold; // expected (unchanged 0.02 without a selection)
    bool Shown;
  } Cases[] = {{0.1, true, 0.11f, true}, {0.0, true, std::ldexp(1.0f, -24), true}, {0.1, false, 0.02f, false}};
  for (const auto& C : Cases) {
    // Threshold and display mark persist between rows, so both are put back before each one.
    E->SetNoiseThreshold(0.02f);
    E->SetViewNoise(false);
    // The quiet part alternates in sign at a constant level, and the loud 0.9 starts right behind
    // the selection. Measuring any frame too many would push the threshold far above 0.11.
    Fill(1, 200, [&](Integer, Integer i) { return i < 100 ? (i % 2 ? C.Level : -C.Level) : 0.9; });
    if (C.Select) Select(0, 100);
    else E->SetSelection(-1, -1);
    E->GetNoiseThresMenu->Click();
    EXPECT_FLOAT_EQ(E->NoiseThreshold(), C.Threshold) << C.Level;
    EXPECT_EQ(E->ViewNoise(), C.Shown);
    EXPECT_EQ(E->ViewNoiseBtn->Down, C.Shown);
  }
  // The button's own press switches the mark.
  E->ViewNoiseBtn->SetDownAndClick(false, true);
  EXPECT_FALSE(E->ViewNoise());
}

// ---- selection by position and by region -------------------------------------------------------

TEST_F(SampleCommands, SelectBeforeAndAfterTheSelection) {
  // Frames 300 to 599 are selected, so the parts before and after end at 299 and begin at 600,
  // touching the selection without sharing a frame with it.
  struct {
    TQuickMenuItem* TMEnvEditor::*Item;
    Integer First, Last;
  } Cases[] = {{&TMEnvEditor::SelBeforeMenu, 0, 299}, {&TMEnvEditor::SelAfterMenu, 600, 999}};
  for (const auto& C : Cases) {
    Select(300, 600);
    (E->*C.Item)->Click();
    EXPECT_EQ(LastUndo(), "select");
    Integer First, Last;
    ASSERT_TRUE(E->GetSelectionRange(First, Last));
    EXPECT_EQ(First, C.First);
    EXPECT_EQ(Last, C.Last);
  }
}

// Stepping wraps round in both directions: next from the last region gives the first, previous
// from the first gives the last. With no selection, or one that matches no region, next starts at
// region 0. The marker at 300 counts as 300 to 599, up to the next start.
TEST_F(SampleCommands, StepThroughTheRegions) {
  S.Regions = {Rgn(100, 199), Rgn(300, MarkerEnd), Rgn(600, 799)};
  struct {
    Integer From, To;  // selected frames before (From -1: none, -2: no region's frames)
    TQuickMenuItem* TMEnvEditor::*Item;
    Integer Want;      // region selected
  } Cases[] = {
      {-1, 0, &TMEnvEditor::SelNextRegionMenu, 0}, {-2, 0, &TMEnvEditor::SelNextRegionMenu, 0},
      {600, 799, &TMEnvEditor::SelNextRegionMenu, 0}, {100, 199, &TMEnvEditor::SelNextRegionMenu, 1},
      {100, 199, &TMEnvEditor::SelPrevRegionMenu, 2}, {300, 599, &TMEnvEditor::SelPrevRegionMenu, 0},
  };
  for (const auto& C : Cases) {
    // To is inclusive while Select takes the frame after the end, hence the + 1 in the last
    // branch.
    if (C.From == -1) E->SetSelection(-1, -1);
    else if (C.From == -2) Select(10, 20);
    else Select(C.From, C.To + 1);
    R.Log.clear();
    (E->*C.Item)->Click();
    Integer First, Last;
    ASSERT_TRUE(E->GetSelectionRange(First, Last));
    EXPECT_EQ(First, S.Regions[size_t(C.Want)].Start) << C.From;
    // GetRegionEnd resolves a marker to its last frame; the stored End of a marker holds MarkerEnd
    // and would not match a selection.
    EXPECT_EQ(Last, S.GetRegionEnd(C.Want)) << C.From;
    EXPECT_EQ(E->SelRegion(), C.Want);
    EXPECT_EQ(R.Log.front(), "request 3");
  }
  // Without regions nothing is selected.
  S.Regions.clear();
  E->SetSelection(-1, -1);
  E->SelNextRegionMenu->Click();
  EXPECT_FALSE(E->HasSelection());
}

TEST_F(SampleCommands, TheRememberedRegionWinsOverAnEqualOne) {
  // Two regions over the same frames: the one selected last is found.
  S.Regions = {Rgn(100, 199, "a"), Rgn(100, 199, "b"), Rgn(500, 599)};
  E->SelectRegion(1);
  // By frames alone region 0 would fit just as well, so the remembered index has to decide.
  // Otherwise the step that follows would land on region 1 instead of 2.
  EXPECT_EQ(E->FindSelectedRegion(), 1);
  E->StepRegion(1);
  EXPECT_EQ(E->SelRegion(), 2);
  E->SetSelection(-1, -1);
  // INT_MAX stands for no region, as -1 is already the index of the loop mark.
  EXPECT_EQ(E->FindSelectedRegion(), INT_MAX);
}

// ---- the loop type ---------------------------------------------------------------------------

TEST_F(SampleCommands, LoopTypeOnlyOnTheLoopMark) {
  S.SetLoop(100, 499);
  S.Regions = {Rgn(600, 699)};
  // The rows build on each other: the first two must leave the type alone, the third switches
  // ping-pong on and the fourth needs that state to show it going off again.
  struct {
    Integer Hit;
    Integer Tag;
    bool PingPong;
  } Cases[] = {{0, 1, false}, {INT_MAX, 1, false}, {-1, 1, true}, {-1, 0, false}};
  for (const auto& C : Cases) {
    const Integer Steps = E->UndoCount();
    E->SetHitRegion(C.Hit);
    E->LoopTypeMenus[C.Tag]->Click();
    EXPECT_EQ(S.PingPong, C.PingPong) << C.Hit;
    // A step is stored for the loop mark only; a click on a region or on nothing must not leave an
    // empty undo step.
    EXPECT_EQ(E->UndoCount(), Steps + (C.Hit == -1 ? 1 : 0)) << C.Hit;
    if (C.Hit == -1) {
      EXPECT_EQ(LastUndo(), "set loop type");
    }
  }
}

// ---- walks and gains over all regions --------------------------------------------------------

struct TAnswers {
  // A script for the name dialog: Answers are handed out in order through Next, and Titles records
  // what was asked. Running out of answers counts as a cancel, just like a null entry.
  std::vector<String> Titles;
  std::vector<const char*> Answers;  // nil: cancel
  size_t Next = 0;
};
// Global because the dialog hook is a plain function without captured state. A test has to reset
// it before use.
TAnswers Answers;
// Records the title together with the text offered, so a test sees the old name as well. On a
// cancel it returns before touching Text.
bool AnswerInTurn(TComponent*, TPoint, const String& Title, String& Text) {
  Answers.Titles.push_back(Title + " [" + Text + "]");
  const char* A = Answers.Next < Answers.Answers.size() ? Answers.Answers[Answers.Next++] : nullptr;
  if (!A) return false;
  Text = A;
  return true;
}

TEST_F(SampleCommands, RenamingAllStopsAtTheFirstCancel) {
  S.Regions = {Rgn(100, 199, "one"), Rgn(300, MarkerEnd, "two"), Rgn(600, 699, "three"), Rgn(800, 899, "four")};
  Answers = TAnswers{};
  // The null stops the walk at the third region; "never" would show up if a fourth dialog were
  // opened.
  Answers.Answers = {"Kick", "Snare", nullptr, "never"};
  NameEditDialogText = &AnswerInTurn;
  E->RenameRegionsMenu->Click();
  EXPECT_EQ(Answers.Titles, (std::vector<String>{"Region #1 name [one]", "Marker #2 name [two]",
                                                 "Region #3 name [three]"}));
  std::vector<String> Names;
  for (const TWAVRegion& G : S.Regions) Names.push_back(G.Name);
  // Names entered before the cancel are kept, the region where it happened and those after it stay
  // unchanged.
  EXPECT_EQ(Names, (std::vector<String>{"Kick", "Snare", "three", "four"}));
  // One undo step for the walk; the selection is gone afterwards.
  EXPECT_EQ(LastUndo(), "rename regions");
  EXPECT_FALSE(E->HasSelection());
  EXPECT_FALSE(E->BatchAssign());
  // Both new names came from one walk, so a single undo has to take them back together.
  E->Undo();
  EXPECT_EQ(S.Regions[0].Name, "one");
}

TEST_F(SampleCommands, RegionGainsByHand) {
  // Region A holds 0.5, region B 0.25 (peak = RMS): A keeps gain 1, B gets 2.
  // Over the last 10 frames (10 ms) of each region the gain glides into the
  // next region's; B reaches the last frame and glides back into A's.
  Fill(1, 1000, [](Integer, Integer i) { return i < 500 ? 0.5 : 0.25; });
  S.Regions = {Rgn(0, 499), Rgn(500, 999)};
  E->NormalizeRegionsMenu->Click();
  EXPECT_EQ(LastUndo(), "normalize regions");
  Wave Want;
  for (Integer i = 0; i < 1000; ++i) {
    double g;
    // Frame 489 still has gain 1, 490 has 1.1 and 499 reaches 2, the gain of region B. At the
    // other end, 990 has 1.9 and 999 is back at 1. The expected level at frame 499 is therefore
    // 0.5 x 2 = 1.
    if (i < 500) g = i <= 489 ? 1 : 1 + (i - 489) / 10.0;
    else g = i <= 989 ? 2 : 2 - (i - 989) / 10.0;
    Want.push_back(float((i < 500 ? 0.5 : 0.25) * g));
  }
  ExpectNear(Channel(0), Want, 1e-6f, "region gains");
}

TEST_F(SampleCommands, RegionGainsSkipDuplicatesAndSilence) {
  Fill(1, 1000, [](Integer, Integer i) { return i < 300 ? 0.0 : i < 600 ? 0.5 : 0.1; });
  // A silent region keeps gain 1; a duplicate is not applied twice.
  S.Regions = {Rgn(0, 299), Rgn(300, 599), Rgn(600, 899), Rgn(600, 899)};
  E->NormalizeRegionsMenu->Click();
  // The frames checked lie well away from the last 10 of each region, where the gain is already
  // gliding towards the next one.
  EXPECT_FLOAT_EQ(S.GetValue(100, 0), 0.0f);
  EXPECT_FLOAT_EQ(S.GetValue(400, 0), 0.5f);
  EXPECT_FLOAT_EQ(S.GetValue(700, 0), 0.5f);  // 0.1 x 5, once
  EXPECT_FLOAT_EQ(S.GetValue(950, 0), 0.1f);  // outside every region
  // A region of denormal levels is raised without leaving the float range.
  Fill(1, 1000, [](Integer, Integer i) { return i < 500 ? 0.5 : 1e-44; });
  // The gain needed here, 0.5 / 1e-44, is about 5e43 and beyond the largest float. Applied
  // unlimited, it would turn into infinity.
  S.Regions = {Rgn(0, 499), Rgn(500, 999)};
  E->NormalizeRegionsMenu->Click();
  for (float v : Channel(0)) ASSERT_TRUE(std::isfinite(v)) << v;
  EXPECT_FLOAT_EQ(S.GetValue(100, 0), 0.5f);
}

// A burst of a decaying tone at each start (44.1 kHz).
void Bursts(SampleCommands& T, const std::vector<Integer>& Starts, double Hz, bool Noise) {
  unsigned Seed = 1;
  // One second at 44.1 kHz, silent between the bursts. Each burst lasts 8000 frames, and the first
  // start that covers a frame decides its value, so bursts are not added up.
  T.Fill(1, 44100, [&](Integer, Integer i) {
    for (Integer s : Starts)
      if (i >= s && i < s + 8000) {
        // Falls to about 0.005 by the end of the 8000 frames, so cutting the burst off there makes
        // no audible second onset.
        const double Env = std::exp(-(i - s) / 1500.0);
        if (Noise) {
          Seed = Seed * 1103515245u + 12345u;
          return Env * 0.8 * ((Seed >> 8 & 0xFFFF) / 32768.0 - 1.0);
        }
        return Env * 0.8 * std::sin(2 * 3.14159265358979 * Hz * (i - s) / 44100.0);
      }
    return 0.0;
  }, 44100);
}

TEST_F(SampleCommands, AutoSlicingCountsItsSlices) {
  // One row with a single slice and one with two, as the hint has to switch between singular and
  // plural.
  struct {
    std::vector<Integer> Starts;
    const char* Hint;
  } Cases[] = {{{4410}, "Found 1 slice"}, {{4410, 22050}, "Found 2 slices"}};
  for (const auto& C : Cases) {
    Bursts(*this, C.Starts, 200, false);
    S.Regions.clear();
    R.Log.clear();
    E->AutoSliceMenu->Items(1)->Click();
    EXPECT_EQ(LastUndo(), "auto-slice");
    EXPECT_EQ(LastHint(), C.Hint);
    ASSERT_EQ(S.RegionCount(), Integer(C.Starts.size()));
    // Onset detection is not exact to the frame; 50 frames are a little over 1 ms at this rate.
    for (size_t k = 0; k < C.Starts.size(); ++k) EXPECT_NEAR(S.Regions[k].Start, C.Starts[k], 50);
    EXPECT_EQ(R.Log.back(), "request 7");
  }
}

TEST_F(SampleCommands, AutoRenameNamesEachRegionByItsSound) {
  Bursts(*this, {0}, 55, false);
  // Adds a second sound next to the 55 Hz burst: the same decay, but values that jump over the
  // range from -1 to 1 in a fixed scrambled order. It is noise-like and still identical on each
  // run.
  for (Integer i = 22050; i < 30050; ++i) {
    const double v = std::exp(-(i - 22050) / 1500.0) * 0.8 * ((i * 7919 % 2001) / 1000.0 - 1.0);
    S.SetValue(i, 0, float(v));
  }
  S.Regions = {Rgn(0, 8000, "a"), Rgn(22050, 30050, "b")};
  E->AutoRenameRegionsMenu->Click();
  EXPECT_EQ(LastUndo(), "Auto rename");
  EXPECT_EQ(S.Regions[0].Name, "Kick");
  EXPECT_EQ(S.Regions[1].Name, "HiHat");
  EXPECT_EQ(S.Length, 44100);  // the analysis works on a copy
}

// ---- a new sample ------------------------------------------------------------------------------

TEST_F(SampleCommands, NewEmptiesTheSampleAndOneUndoBringsItBack) {
  Fill(1, 500, [](Integer, Integer i) { return i / 500.0; });
  S.Title = "old";
  S.Regions = {Rgn(10, 20)};
  Select(10, 20);
  // Set on purpose, so the check further down can see that a new sample counts as unmodified.
  E->SetSampleModified(true);
  R.Log.clear();
  E->NewMenu->Click();
  EXPECT_EQ(LastUndo(), "new");
  EXPECT_EQ(S.Length, 0);
  // The sample was mono before, so two float channels show that the format is reset along with the
  // content.
  EXPECT_EQ(S.Channels, 2);
  EXPECT_EQ(S.SampleFormat, sfFloat32);
  EXPECT_TRUE(S.Title.empty());
  EXPECT_EQ(S.RegionCount(), 0);
  EXPECT_FALSE(E->SampleModified());
  EXPECT_FALSE(E->HasSelection());
  // After the undo step's own brackets: all flags around the reset, the selection inside.
  const auto B = R.Brackets();
  // Skips the brackets that belong to the undo step. If the entry is missing, At equals the end
  // and the comparison fails on an empty list instead of reading past it.
  const auto At = std::find(B.begin(), B.end(), "begin 4095");
  EXPECT_EQ(std::vector<std::string>(At, B.end()),
            (std::vector<std::string>{"begin 4095", "begin 1", "end 1", "begin 512", "end 512", "end 4095"}));
  E->Undo();
  EXPECT_EQ(S.Length, 500);
  // Title and audio both return, so the one step holds the whole sample and not just its frames.
  EXPECT_EQ(S.Title, "old");
  EXPECT_FLOAT_EQ(S.GetValue(250, 0), 0.5f);
}

// ---- the sample properties ------------------------------------------------------------------

struct SampleProperties : SampleCommands {
  // Tells TearDown whether an opener was registered before the test replaced it.
  bool HadOpener = false;
  void SetUp() override {
    SampleCommands::SetUp();
    HadOpener = HasMEToolOpener(MEWAVPropClass);
  }
  void TearDown() override {
    // The registry is global, so the earlier state is restored: the standard opener if there was
    // one, otherwise an empty one. Both branches need the same type, hence the explicit
    // TMEToolOpener.
    RegisterMEToolOpener(MEWAVPropClass, HadOpener ? TMEToolOpener(OpenMEWAVProp) : TMEToolOpener());
    SampleCommands::TearDown();
  }
};

TEST_F(SampleProperties, TheDialogIsReadOnAcceptance) {
  // The dialog as its opener prepares it, its fields typed in, accepted
  // without its modal loop (or cancelled).
  Integer Opened = 0;
  bool Accept = true;
  // Takes the place of the real opener. Accept and Opened are captured by reference, so the test
  // can switch from cancel to accept between clicks.
  RegisterMEToolOpener(MEWAVPropClass, [&](TMEnvEditor* Editor, const TMEToolRequest& Request) {
    EXPECT_EQ(Editor, E);
    ++Opened;
    if (!Accept) return false;
    // The form lives only until this function returns, so OnAccepted has to read the fields during
    // the call.
    TMEWAVPropForm F(nullptr);
    F.Setup(Editor);
    F.NameEdit->SetText("Named");
    F.TempoEdit->SetText("140");
    F.FineTuneEdit->SetText("not a number");
    Request.OnAccepted(&F);
    return true;
  });
  Fill(1, 1000, [](Integer, Integer i) { return 0.5 * std::sin(i * 0.1); });
  S.FineTune = 7;
  const Integer Steps = E->UndoCount();
  // First pass, cancelled: the request ahead of the dialog is still logged, but no undo step may
  // be stored.
  Accept = false;
  R.Log.clear();
  E->WAVPropMenu->Click();
  EXPECT_EQ(Opened, 1);
  EXPECT_EQ(R.Log.front(), "request 3");
  EXPECT_EQ(E->UndoCount(), Steps);
  Accept = true;
  E->WAVPropMenu->Click();
  EXPECT_EQ(Opened, 2);
  EXPECT_EQ(LastUndo(), "edit properties");
  EXPECT_EQ(S.Title, "Named");
  EXPECT_EQ(S.Tempo, 140);
  EXPECT_EQ(S.FineTune, 7);  // unreadable: kept
  // Fields that were not typed into come from the sample through Setup, so rate, channels, format
  // and length have to pass through unchanged.
  EXPECT_EQ(S.SampleRate, 1000);
  EXPECT_EQ(S.Channels, 1);
  EXPECT_EQ(S.SampleFormat, sfFloat32);
  EXPECT_EQ(S.Length, 1000);
  // Without an opener nothing opens and nothing changes.
  RegisterMEToolOpener(MEWAVPropClass, nullptr);
  // The counter staying at 2 shows that the removed opener is not called any more.
  E->WAVPropMenu->Click();
  EXPECT_EQ(Opened, 2);
}

TEST_F(SampleProperties, AcceptedValuesGoIntoTheSample) {
  Fill(2, 1000, [](Integer c, Integer i) { return c == 0 ? 0.5 * std::sin(i * 0.1) : 0.25; });
  TMEWAVProperties P;
  P.Title = "Title";
  P.Comment = "Comment";
  P.SampleRate = 1000;
  // One channel and 16 bits against a stereo float sample, so a single call has to convert both,
  // and a single undo has to reverse both.
  P.Channels = 1;
  P.SampleFormat = sfInt16;
  P.Tempo = 1200;  // held to 960
  P.TempoSync = true;
  P.FineTune = -12;
  P.MiddleNote = 62, P.LowNote = 40, P.HighNote = 90;
  E->ApplySampleProperties(P);
  EXPECT_EQ(LastUndo(), "edit properties");
  EXPECT_EQ(S.Title, "Title");
  EXPECT_EQ(S.Comment, "Comment");
  EXPECT_EQ(S.Channels, 1);
  EXPECT_EQ(S.SampleFormat, sfInt16);
  EXPECT_EQ(S.Tempo, 960);
  // Set because the tempo is above 0; the end of the test shows it being cleared again by a tempo
  // of 0.
  EXPECT_TRUE(S.TempoSet);
  EXPECT_TRUE(S.TempoSync);
  EXPECT_EQ(S.FineTune, -12);
  EXPECT_EQ(S.RootNote, 62);
  EXPECT_EQ(S.KeyLow, 40);
  EXPECT_EQ(S.KeyHigh, 90);
  // One undo gives the sample back.
  E->Undo();
  EXPECT_EQ(S.Channels, 2);
  EXPECT_EQ(S.SampleFormat, sfFloat32);
  EXPECT_TRUE(S.Title.empty());
  EXPECT_EQ(S.Tempo, 0);
  // A tempo of 0 leaves the sample without one.
  S.Tempo = 120;
  S.TempoSet = true;
  P.Tempo = 0;
  E->ApplySampleProperties(P);
  EXPECT_EQ(S.Tempo, 0);
  EXPECT_FALSE(S.TempoSet);
}

TEST_F(SampleProperties, SelectionAndViewResetWhenTheLengthInTimeChanges) {
  // The deciding value is Frames / Rate. 1000 frames at 2000 Hz last half a second instead of one,
  // so the selection goes. Resampled to 2000 frames the sample still lasts one second, and the
  // selection stays.
  struct {
    Double Rate;
    bool Resample;
    bool Kept;  // the selection stays
    Integer Frames;
  } Cases[] = {{1000, false, true, 1000}, {2000, false, false, 1000}, {2000, true, true, 2000}};
  for (const auto& C : Cases) {
    Fill(1, 1000, [](Integer, Integer i) { return 0.5 * std::sin(i * 0.05); });
    Select(100, 200);
    TMEWAVProperties P;
    P.SampleRate = C.Rate;
    P.Resample = C.Resample;
    P.Channels = 1;
    P.SampleFormat = sfFloat32;
    R.Log.clear();
    E->ApplySampleProperties(P);
    EXPECT_EQ(S.SampleRate, C.Rate);
    EXPECT_EQ(S.Length, C.Frames) << C.Rate;
    EXPECT_EQ(E->HasSelection(), C.Kept) << C.Rate << " " << C.Resample;
    // The bracket of all flags closes last.
    const auto B = R.Brackets();
    // Other brackets may come before it, so it is searched for; just its end has a fixed place.
    EXPECT_NE(std::find(B.begin(), B.end(), "begin 4095"), B.end());
    EXPECT_EQ(B.back(), "end 4095");
  }
}

TEST_F(SampleProperties, UnreadableValuesKeepTheSample) {
  Fill(1, 100, [](Integer, Integer) { return 0.5; });
  S.Tempo = 120;
  S.FineTune = 5;
  TMEWAVProperties P;
  // Two kinds of bad input: numbers that are not finite leave the sample's value as it is, while
  // integers out of range are replaced. Here 7 channels become 2, format 9 becomes sfInt16 and
  // note 300 becomes 127.
  P.SampleRate = std::nan("");
  P.Tempo = std::numeric_limits<double>::infinity();
  P.FineTune = std::nan("");
  P.Channels = 7;
  P.SampleFormat = 9;
  P.MiddleNote = 300;
  E->ApplySampleProperties(P);
  EXPECT_EQ(S.SampleRate, 1000);
  EXPECT_EQ(S.Tempo, 120);
  EXPECT_EQ(S.FineTune, 5);
  EXPECT_EQ(S.Channels, 2);
  EXPECT_EQ(S.SampleFormat, sfInt16);
  EXPECT_EQ(S.RootNote, 127);
  // The rate was kept, so the length has no reason to change either.
  EXPECT_EQ(S.Length, 100);
}

// ---- the scripts menu and the file menu -------------------------------------------------------

struct DataFolder : SampleCommands {
  fs::path Dir;
  void SetUp() override {
    SampleCommands::SetUp();
    // mkdtemp fills in the X characters in place and returns null on failure, so the assertion
    // stops before a data folder is set.
    std::string t = (fs::temp_directory_path() / "orbit-scripts-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(t.data()));
    Dir = t;
    SetEditorDataFolder(Dir.string());
  }
  // Data folder and recent files are both global and are emptied here, so later tests do not see
  // paths of the removed directory.
  void TearDown() override {
    SetEditorDataFolder("");
    MERecentFiles().clear();
    std::error_code ec;
    fs::remove_all(Dir, ec);
    SampleCommands::TearDown();
  }
  // Creates missing parent folders first, as an output stream does not. The temporary stream
  // closes at the end of the statement, so the file is complete when a test looks for it.
  void Touch(const fs::path& P) {
    fs::create_directories(P.parent_path());
    std::ofstream(P) << "x";
  }
  // From allows skipping the fixed entries at the top of a menu and reading just the part that is
  // filled in.
  std::vector<String> Captions(TMenuItem* M, Integer From = 0) const {
    std::vector<String> C;
    for (Integer i = From; i < M->Count(); ++i) C.push_back(M->Items(i)->Caption);
    return C;
  }
};

// The extension is matched without regard to case and dropped from the caption. A file with
// another extension is left out, and so is a folder whose name ends in the right one.
TEST_F(DataFolder, ScriptsMenuListsTheScriptFilesSorted) {
  Touch(Dir / "Scripts" / "b.edscript");
  Touch(Dir / "Scripts" / "A.EDSCRIPT");
  Touch(Dir / "Scripts" / "c.txt");
  fs::create_directories(Dir / "Scripts" / "d.edscript");
  E->FillScriptsMenu();
  EXPECT_EQ(Captions(E->RunScriptMenu), (std::vector<String>{"A", "b"}));
  // Running one does nothing; filling again does not repeat the items.
  E->RunScriptMenu->Items(1)->Click();
  E->FillScriptsMenu();
  EXPECT_EQ(E->RunScriptMenu->Count(), 2);
  // A folder that does not exist has to empty the menu, not leave the old entries in it.
  SetEditorDataFolder((Dir / "none").string());
  E->FillScriptsMenu();
  EXPECT_EQ(E->RunScriptMenu->Count(), 0);
}

TEST_F(DataFolder, FileMenuListsTheRecentFiles) {
  // Ten slots, most of them empty: gaps are not listed, but each entry keeps its slot number in
  // Tag. The second item shown therefore carries 3, not 1.
  MERecentFiles().assign(10, "");
  MERecentFiles()[0] = "/x/first.wav";
  MERecentFiles()[3] = "/y/fourth.aif";
  E->FileMenu->Click();
  // The recent files follow directly after this item, so its index is the starting point for the
  // checks below.
  const Integer Header = E->FileMenu->IndexOf(E->RecentProjectsMenu);
  EXPECT_TRUE(E->RecentProjectsMenu->Visible);
  EXPECT_EQ(Captions(E->FileMenu, Header + 1), (std::vector<String>{"first.wav", "fourth.aif"}));
  EXPECT_EQ(E->FileMenu->Items(Header + 2)->Tag, 3);
  EXPECT_FALSE(E->SaveRegionsMenu->Enabled);
  // Opening again rebuilds the list; regions enable their export.
  MERecentFiles().assign(10, "");
  S.Regions = {Rgn(1, 2)};
  E->FileMenu->Click();
  // No entries remain behind the header item, so those of the first opening were removed and not
  // just hidden.
  EXPECT_EQ(E->FileMenu->Count(), Header + 1);
  EXPECT_FALSE(E->RecentProjectsMenu->Visible);
  EXPECT_TRUE(E->SaveRegionsMenu->Enabled);
}

TEST_F(DataFolder, RecentFileLoadsItsEntry) {
  // A file of the list that no longer loads empties the sample (one undo step back).
  Fill(1, 100, [](Integer, Integer) { return 0.5; });
  const fs::path Missing = Dir / "gone.wav";
  // The file exists but holds a single letter, so it is opened and then fails as audio.
  Touch(Missing);
  MERecentFiles().assign(10, "");
  // Slot 1 with slot 0 empty: the click has to go by the entry's slot, not by its place in the
  // menu.
  MERecentFiles()[1] = Missing.string();
  E->FileMenu->Click();
  const Integer Header = E->FileMenu->IndexOf(E->RecentProjectsMenu);
  E->FileMenu->Items(Header + 1)->Click();
  // The caption uses the file name without folder and extension, and the step is stored even
  // though loading fails.
  EXPECT_EQ(LastUndo(), "load gone");
  EXPECT_EQ(S.Length, 0);
}

}  // namespace
