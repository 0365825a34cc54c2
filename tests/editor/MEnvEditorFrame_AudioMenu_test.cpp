// The audio menu: its structure, the popup rules, the edit commands, the
// format switch, the envelope-driven mix and scratching, the undo mixes,
// the script editor and the claw machine and denoise launchers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_IPP.h"
#include "editor/MEBaseModal.h"
#include "editor/MERes.h"
#include "editor/METoolLauncher.h"
#include "editor/MEUndo.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "support/FrameWithMap.h"
#include "win/WinClipboard.h"
#include "win/WinInput.h"

namespace {

// Modifier bits that are combined with a key code: Ctrl with 'Z' (0x5A) is 0x405A.
constexpr TShortCut Sh = 0x2000, Ctrl = 0x4000, Alt = 0x8000;
constexpr Integer Rate = 1000;  // click-free edges of 24 frames
// At this rate a frame lasts a millisecond, so frame numbers can be read as milliseconds.
constexpr Integer Frames = 200;

// One left and right pair per frame: a plain copy of the audio on which the expected result of an
// edit is worked out independently of the sample class.
typedef std::vector<std::array<Single, 2>> TModel;

// The channels differ in phase and by an offset of 0.25, so swapped channels show up as well as
// shifted frames. The values stay within -0.5..0.75.
Single Wave(Integer I, Integer C) { return Single(0.5 * std::sin(I * 0.21 + C) + 0.25 * C); }

TModel Model(Integer N, Integer Offset = 0) {
  TModel M;
  for (Integer i = 0; i < N; ++i) M.push_back({Wave(i + Offset, 0), Wave(i + Offset, 1)});
  return M;
}

TModel Values(const TWAVSample& S) {
  TModel M = TModel(size_t(S.Length));
  for (Integer i = 0; i < S.Length; ++i)
    for (Integer c = 0; c < 2; ++c) M[size_t(i)][size_t(c)] = S.GetValue(i, std::min<Integer>(c, S.Channels - 1));
  return M;
}

void Fill(TWAVSample& S, const TModel& M) {
  // Sets the length and the values only; format, channels, regions and undo history stay as they
  // are, so tests that need those reset do it themselves.
  S.SetLength(Integer(M.size()), true);
  for (size_t i = 0; i < M.size(); ++i)
    for (Integer c = 0; c < S.Channels; ++c) S.SetValue(Integer(i), c, M[i][size_t(c)]);
}

void ExpectNear(const TModel& Got, const TModel& Want, double Tol, const char* What) {
  // An ASSERT leaves only this helper, not the test that called it. A tolerance of 0 asks for
  // identical values.
  ASSERT_EQ(Got.size(), Want.size()) << What;
  for (size_t i = 0; i < Got.size(); ++i)
    for (size_t c = 0; c < 2; ++c) ASSERT_NEAR(Got[i][c], Want[i][c], Tol) << What << " frame " << i << " ch " << c;
}

// The clipboard's audio.
TModel ClipboardAudio() {
  TWAVSample C;
  C.PasteFromClipboard();
  return Values(C);
}

// Frames 0..N-1 of a second wave on the clipboard.
TModel PutOnClipboard(Integer N) {
  TWAVSample C(2, sfFloat32, N, true);
  C.SampleRate = Rate;
  // The offset of 1000 makes this wave differ from the sample's own, so pasted frames can be told
  // from those already there. The model is returned for building the expected result.
  const TModel M = Model(N, 1000);
  Fill(C, M);
  C.CopyToClipboard(0, N - 1);
  return M;
}

// Holds a frame on a 200-frame stereo float sample, a log of its update and dispatcher events, and
// the requests that reached a recorded opener. Sample and log are members that outlive the frame,
// which TearDown deletes by hand.
struct AudioMenu : ::testing::Test {
  TMEnvEditor* E = nullptr;
  TWAVSample S{2, sfFloat32, Frames, true};
  TFrameLog R;
  std::vector<std::pair<std::string, TMEToolRequest>> Opened;

  void SetUp() override {
    S.SampleRate = Rate;
    Fill(S, Model(Frames));
    E = new TMEnvEditor(nullptr);
    // The events are bound to the log by address, so the log has to exist for as long as the frame
    // does.
    E->OnBeginUpdate = TMEUpdateEvent(&R, &TFrameLog::Begin);
    E->OnEndUpdate = TMEUpdateEvent(&R, &TFrameLog::End);
    E->OnDispatcher = TMEDispatchEvent(&R, &TFrameLog::Dispatch);
    E->SetSample(&S);
    E->SetUndoDepth(20);
    // Without smoothing the scroller reaches a new position at once, so a test can read it
    // straight after a command.
    E->TimeScroller->SetSmoothingTime(0);
    // Drops what the setup itself logged.
    R.Log.clear();
    // The clipboard outlasts a single test; emptying it keeps one test's audio from enabling or
    // feeding the pastes of the next.
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
  }
  void TearDown() override {
    // The library's own openers back for the tests after this one.
    for (const char* C : {MEClawToolClass, MEDenoiseToolClass, MEEQToolClass}) RegisterMEToolOpener(C, nullptr);
    // Comes after the recorders are removed. They capture this fixture, so none of them may stay
    // registered once it is gone.
    RegisterMEToolOpeners();
    // The frame goes before the resource module, and while the sample and the log it points to
    // still exist.
    delete E;
    FreeMEResModule();
  }
  // End is exclusive: Select(40, 80) covers frames 40..79, which is 40 frames.
  void Select(Integer First, Integer End) { E->SetSelection(E->FramesToTime(First), E->FramesToTime(End)); }
  // Clicks an edit command by Tag: 0 cut, 1 copy, 2 paste insert, 3 paste replace, 4 paste mix, 5
  // trim, 6 insert silence, 7 delete after loop, 8 delete, 9 clear, 10 generate noise, 11 envelope
  // mix, 12 spectral mix. It relies on each Tag being equal to the array index, which
  // StructureAsWritten checks.
  void Run(Integer Tag) { E->WDelMenus[Tag]->Click(); }
  String LastUndo() const {
    // Level 0 is the latest step. After ResetUndo its caption is \"Last reset\", which tests use
    // to show that a command added no step.
    const TUndoItem* U = E->GetUndoItem(0);
    return U ? U->Caption : String("(none)");
  }
  // An opener of Class that records its request and answers Accept.
  void Record(const char* Class, bool Accept) {
    RegisterMEToolOpener(Class, [this, Class, Accept](TMEnvEditor*, const TMEToolRequest& Q) {
      // Kept twice: the request for its fields, and a line in the frame's log, so that the order
      // of dispatcher calls and openers can be compared.
      Opened.emplace_back(Class, Q);
      R.Log.push_back(std::string("open ") + Class);
      return Accept;
    });
  }
  void Popup(TComponent* For = nullptr) {
    E->WAVOptionsMenu->PopupComponent = For;
    // Starts from the whole menu again, because a popup for a certain control narrows the root to
    // one submenu.
    E->WAVOptionsMenu->RootItem = E->WAVOptionsMenu->Items();
    // Calls the handler directly, so the items are updated without a menu window being opened.
    E->WAVOptionsMenu->OnPopup(E->WAVOptionsMenu);
  }
};

struct TMenuRow {
  const char* Caption;
  // Zero stands for no shortcut, so a row that leaves it out also checks that the item has none.
  TShortCut Key = 0;
};

void ExpectItems(TMenuItem* M, const std::vector<TMenuRow>& Want) {
  ASSERT_NE(M, nullptr);
  SCOPED_TRACE(M->Caption);
  // The count has to match before the loop, since the rows are indexed by the menu's own count.
  ASSERT_EQ(M->Count(), Integer(Want.size()));
  for (Integer i = 0; i < M->Count(); ++i) {
    EXPECT_EQ(M->Items(i)->Caption, Want[size_t(i)].Caption) << i;
    EXPECT_EQ(M->Items(i)->ShortCut, Want[size_t(i)].Key) << Want[size_t(i)].Caption;
  }
}

}  // namespace

// ---- the menu ------------------------------------------------------------------------------

TEST_F(AudioMenu, StructureAsWritten) {
  // Top-level captions are compared in one go, so a missing or moved submenu shows the full list
  // in the failure message.
  TMenuItem* Root = E->WAVOptionsMenu->Items();
  std::vector<String> Top;
  for (Integer i = 0; i < Root->Count(); ++i) Top.push_back(Root->Items(i)->Caption);
  EXPECT_EQ(Top, (std::vector<String>{"&File", "F&ormat", "-", "&Edit", "&Tools", "&Regions", "-", "&View", "&Snap",
                                      "Se&lect", "&Zoom"}));
  ExpectItems(E->FileMenu, {{"&New"},
                            {"&Load sample...", Ctrl | 'O'},
                            {"&Save sample as...", Ctrl | 'S'},
                            {"Save sample as 24bit .wav file..."},
                            {"-"},
                            {"Export &regions"},
                            {"Export &display as..."},
                            {"-Recent projects"}});
  ExpectItems(E->SaveRegionsMenu, {{"For common use..."}, {"For sampler use..."}});
  ExpectItems(E->FormatMenu, {{"Edit properties...", VK_F2},
                              {"-Precision"},
                              {"16Bit int"},
                              {"32Bit float"},
                              {"-Channels"},
                              {"Mono"},
                              {"Stereo"}});
  ExpectItems(E->EditMenu, {{"Undo backwards", Ctrl | Alt | 'Z'},
                            {"&Undo", Ctrl | 'Z'},
                            {"Undo history"},
                            {"Undo mix (envelope)"},
                            {"Undo mix (spectral)"},
                            {"Disable undo for large samples"},
                            {"-"},
                            {"Cu&t", Ctrl | 'X'},
                            {"&Copy", Ctrl | 'C'},
                            {"-"},
                            {"&Paste insert", Ctrl | 'V'},
                            {"&Paste replace", Alt | 'V'},
                            {"&Paste mix", Sh | 'V'},
                            {"&Paste mix (envelope)", Ctrl | Sh | 'V'},
                            {"&Paste mix (spectral)...", Ctrl | Alt | 'V'},
                            {"&Paste stretch...", Ctrl | Sh | 'T'},
                            {"&Paste replace (drum)...", Sh | 'T'},
                            {"-"},
                            {"Cl&ear", Sh | VK_DELETE},
                            {"&Delete", VK_DELETE},
                            {"T&rim", Ctrl | VK_DELETE},
                            {"Delete part after &loop", Alt | VK_DELETE},
                            {"&Insert silence", VK_INSERT},
                            {"-"},
                            {"Click-free (smooth) editing", 'C'}});
  ExpectItems(E->ToolsMenu, {{"-Envelope"},
                             {"Cancel all envelopes", Alt | 'E'},
                             {"Add points at selection", 'P'},
                             {"Add points at regions"},
                             {"Flip vertically"},
                             {"Scale levels..."},
                             {"Normalize levels"},
                             {"Decimate points..."},
                             {"Filter..."},
                             {"Smooth up..."},
                             {"Turn all points smooth"},
                             {"Create sequence..."},
                             {"-Amp"},
                             {"Mixdown amp envelopes", Ctrl | 'E'},
                             {"Amp...", Alt | 'A'},
                             {"Reverse polarity"},
                             {"Normalize", Ctrl | 'N'},
                             {"Lossy normalize"},
                             {"Fade in", Ctrl | 'F'},
                             {"Fade out", Alt | 'F'},
                             {"Declick in"},
                             {"Declick out"},
                             {"-Waveform"},
                             {"Center"},
                             {"-Time"},
                             {"Reverse", Alt | VK_LEFT},
                             {"Time stretch / pitch shift...", Alt | 'T'},
                             {"Drum(loop) stretch...", Ctrl | 'T'},
                             {"Claw machine", Alt | 'W'},
                             {"Scratch (envelope)"},
                             {"-Channels"},
                             {"Swap channels"},
                             {"Convert left channel to mono"},
                             {"Convert right channel to mono"},
                             {"Convert mono signal to mono format"},
                             {"-Synthesis"},
                             {"Generate noise"},
                             {"-Scripting"},
                             {"Run script"},
                             {"Edit last script"},
                             {"-Noise gating"},
                             {"Acquire noise threshold", Alt | 'N'},
                             {"Gate noise"},
                             {"Trim side noise"},
                             {"Trim all noise && slice up"},
                             {"-Spectral"},
                             {"Convolution reverb...", Ctrl | 'R'},
                             {"Blur...", Ctrl | 'B'},
                             {"Equalize...", Ctrl | 'Q'},
                             {"Clean up (denoise)...", Ctrl | 'U'},
                             {"Acquire noise profile", Alt | 'U'},
                             {"-Regions"},
                             {"Normalize all regions"},
                             {"Declick in all regions"},
                             {"Declick out all regions"},
                             {"Perfect all regions"},
                             {"Tune loop...", Ctrl | 'L'}});
  ExpectItems(E->SelectMenu, {{"Deselect", VK_UP},
                              {"Select before current selection"},
                              {"Select after current selection"},
                              {"Select zoomed part", Ctrl | 'A'},
                              {"-"},
                              {"Select previous region", VK_LEFT},
                              {"Select next region", VK_RIGHT}});
  // Defaults, hidden items, hints, the second column and the Tags.
  for (TQuickMenuItem* M : {E->NewMenu, E->WAVPropMenu, E->NormalizeMenus[1], E->DeselMenu, E->ZoomMenus[2]})
    EXPECT_TRUE(M->Default) << M->Caption;
  for (TQuickMenuItem* M : {E->RecentProjectsMenu, E->DenoiseMenu, E->DenoisePrintMenu})
    EXPECT_FALSE(M->Visible) << M->Caption;
  EXPECT_EQ(E->ClawMachineMenu->Hint, "|Tempo-based period extractor");
  EXPECT_EQ(E->NormalizeMenus[10]->Hint, "|Turn to mono format if both channels are equal");
  EXPECT_EQ(E->GetNoiseThresMenu->Hint, "|Get threshold from selected noise part");
  EXPECT_EQ(E->ToolsMenu->Items(35)->Caption, "-Synthesis");
  // Item 35 starts the second column; an item added above it moves the index and has to be
  // reflected here.
  EXPECT_EQ(E->ToolsMenu->Items(35)->Break, mbBreak);
  // Run looks commands up by array index, so a Tag that differed would click the wrong command in
  // the tests below.
  for (Integer t = 0; t < 13; ++t) EXPECT_EQ(E->WDelMenus[t]->Tag, t);
  for (Integer t = 0; t < 16; ++t) EXPECT_EQ(E->NormalizeMenus[t]->Tag, t);
  for (TQuickMenuItem* M : {E->WAV16IMenu, E->WAV32FMenu, E->WAVMonoMenu, E->WAVStereoMenu})
    EXPECT_TRUE(M->RadioItem && M->AutoCheck) << M->Caption;
  EXPECT_EQ(E->SaveRegions1Menu->Tag, 1);
  EXPECT_EQ(E->SelAfterMenu->Tag, 1);
  // The tags give the direction: -1 steps to the region before and 1 to the one after.
  EXPECT_EQ(E->SelPrevRegionMenu->Tag, -1);
  EXPECT_EQ(E->SelNextRegionMenu->Tag, 1);
}

TEST_F(AudioMenu, PopupRules) {
  struct TRow {
    const char* Name;
    std::function<void(AudioMenu&)> Setup;
    // Pointers to members, so the table names items without being tied to a certain frame; they
    // are resolved against E in the loop.
    std::vector<std::pair<TQuickMenuItem* TMEnvEditor::*, bool>> Enabled;
  };
  auto Sel = [](AudioMenu& T) { T.Select(40, 80); };
  const TRow Rows[] = {
      {"nothing", [](AudioMenu&) {},
       {{&TMEnvEditor::DeselMenu, false}, {&TMEnvEditor::SelBeforeMenu, false}, {&TMEnvEditor::EditScriptMenu, false},
        {&TMEnvEditor::SelPrevRegionMenu, false}, {&TMEnvEditor::DelRegionsMenu, false},
        {&TMEnvEditor::MixVolMapMenu, false}, {&TMEnvEditor::CancelVolMapsMenu, false},
        {&TMEnvEditor::VolMapAddPointsMenu, false}}},
      {"a selection", Sel,
       {{&TMEnvEditor::DeselMenu, true}, {&TMEnvEditor::SelBeforeMenu, true}, {&TMEnvEditor::SelAfterMenu, true},
        {&TMEnvEditor::VolMapAddPointsMenu, false}}},
      {"regions", [](AudioMenu& T) { T.S.AddRegion("a", 10, 20); },
       {{&TMEnvEditor::SelPrevRegionMenu, true}, {&TMEnvEditor::SelNextRegionMenu, true},
        {&TMEnvEditor::DelRegionsMenu, true}, {&TMEnvEditor::RenameRegionsMenu, true},
        {&TMEnvEditor::QuickRenameRegionsMenu, true}, {&TMEnvEditor::RegionsToWMenu, true},
        {&TMEnvEditor::AssignRegionsMenu, true}}},
      {"a loop", [](AudioMenu& T) { T.S.SetLoop(20, 99); },
       {{&TMEnvEditor::DelRegionsMenu, true}, {&TMEnvEditor::SelNextRegionMenu, false}}},
      {"a moved amp map",
       [](AudioMenu& T) {
         // Moving a point of map 1, an amp map, enables both mixdown and cancel. The same change
         // to map 3, the all-purpose map, enables cancel alone, since there is nothing to mix into
         // the amplitude.
         T.E->EditVol()->Map(1)->SetPoint(0, false, 0, 0.9);
         T.E->EditVol()->Map(1)->Recalculate();
       },
       {{&TMEnvEditor::MixVolMapMenu, true}, {&TMEnvEditor::CancelVolMapsMenu, true}}},
      {"a moved all-purpose map",
       [](AudioMenu& T) {
         T.E->EditVol()->Map(3)->SetPoint(0, false, 0, 0.9);
         T.E->EditVol()->Map(3)->Recalculate();
       },
       {{&TMEnvEditor::MixVolMapMenu, false}, {&TMEnvEditor::CancelVolMapsMenu, true}}},
      {"an edited map with a selection",
       [Sel](AudioMenu& T) {
         // Points at a selection need both an edited map and a selection; the row above with only
         // a selection leaves the item disabled. Points at regions stay disabled because there are
         // no regions.
         Sel(T);
         T.E->SelectEditedMap(1);
       },
       {{&TMEnvEditor::VolMapAddPointsMenu, true}, {&TMEnvEditor::VolMapAddPointsRMenu, false}}},
      {"a script", [](AudioMenu& T) { T.E->SetLastScript("/x/scripts/My script.edscript"); },
       {{&TMEnvEditor::EditScriptMenu, true}}},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    // Every state that a row can set is put back first: regions, loop, edited map, map points,
    // selection and script. Otherwise an item could be enabled by the row before.
    S.ClearRegions(0xFF);
    S.Loop = TWAVRegion();
    E->SelectEditedMap(-1);
    E->EditVol()->ResetMaps(15, E->EditVol()->Map(0)->Length);
    E->SetSelection(-1, -1);
    E->SetLastScript("");
    Row.Setup(*this);
    Popup();
    for (const auto& [Item, Want] : Row.Enabled) EXPECT_EQ((E->*Item)->Enabled, Want) << (E->*Item)->Caption;
  }
  // The script set by the last table row is still in place. The caption drops the folder and the
  // extension and shows the name in lower case.
  EXPECT_EQ(E->EditScriptMenu->Caption, "Edit last script: my script");
  // The map tools need an edited map; trim a selection; the clipboard the pastes.
  E->SelectEditedMap(-1);
  E->SetSelection(-1, -1);
  Popup();
  for (TQuickMenuItem* M : E->VolMapToolMenus) EXPECT_FALSE(M->Enabled) << M->Caption;
  // Tags 2, 3, 4, 11 and 12 are the pastes, held back by the empty clipboard; 5 is trim, which
  // lacks a selection.
  for (Integer t : {2, 3, 4, 5, 11, 12}) EXPECT_FALSE(E->WDelMenus[t]->Enabled) << t;
  // Delete after loop needs a loop, and the reset at the start of the last row removed it.
  EXPECT_FALSE(E->WDelMenus[7]->Enabled);
  E->SelectEditedMap(2);
  PutOnClipboard(10);
  Select(40, 80);
  Popup();
  for (TQuickMenuItem* M : E->VolMapToolMenus) EXPECT_TRUE(M->Enabled) << M->Caption;
  for (Integer t : {2, 3, 4, 5, 11, 12}) EXPECT_TRUE(E->WDelMenus[t]->Enabled) << t;
  // Format, channels, check marks.
  EXPECT_TRUE(E->WAV32FMenu->Checked);
  EXPECT_FALSE(E->WAV16IMenu->Checked);
  EXPECT_TRUE(E->WAVStereoMenu->Checked);
  // These four work on two channels, so they are enabled for the stereo sample and disabled for
  // the mono one further down.
  for (Integer t : {4, 10, 13, 14}) EXPECT_TRUE(E->NormalizeMenus[t]->Enabled) << t;
  EXPECT_TRUE(E->CFEditingMenu->Checked == E->CFEditing());
  EXPECT_TRUE(E->TFAMenu->Checked);
  EXPECT_FALSE(E->TFSMenu->Checked);
  EXPECT_TRUE(E->BandMenus[4]->Checked);
  EXPECT_FALSE(E->SpecDraftMenu->Checked);
  EXPECT_TRUE(E->ScopeChanMenus[1]->Checked);
  // A local sample: the frame has to be given S again before this one goes out of scope.
  TWAVSample Mono(1, sfInt16, 10, true);
  E->SetSample(&Mono);
  Popup();
  EXPECT_TRUE(E->WAV16IMenu->Checked);
  EXPECT_TRUE(E->WAVMonoMenu->Checked);
  for (Integer t : {4, 10, 13, 14}) EXPECT_FALSE(E->NormalizeMenus[t]->Enabled) << t;
  E->SetSample(&S);
  // The launchers: their openers, and the claw machine a tempo, the loop tool frames in memory.
  Record(MEClawToolClass, true);
  // The opener is now registered, but the sample has no tempo yet, and the claw machine needs
  // both.
  Popup();
  EXPECT_FALSE(E->ClawMachineMenu->Enabled);
  S.Tempo = 120;
  Popup();
  EXPECT_TRUE(E->ClawMachineMenu->Enabled);
}

TEST_F(AudioMenu, PopupOpensThePartOfItsControl) {
  // A null part stands for the whole menu, as for a control without a submenu of its own or a
  // popup with no control at all.
  const std::pair<TComponent*, TMenuItem*> Rows[] = {
      {E->TimeScroller, E->ZoomMenu},     {E->SnapBtn, E->SnapMenu},       {E->ViewPointsBtn, E->ViewMenu},
      {E->EditVolSel, E->ToolsMenu},      {E->EnvVisual, nullptr},         {E->MenuBtn, nullptr},
      {nullptr, nullptr}};
  for (const auto& [For, Part] : Rows) {
    Popup(For);
    EXPECT_EQ(E->WAVOptionsMenu->RootItem, Part ? Part : E->WAVOptionsMenu->Items()) << (For ? For->GetName() : "-");
  }
}

TEST_F(AudioMenu, EditMenuEnablesTheMixesWithLevels) {
  // With a depth of 0 there are no earlier levels to mix in, so both submenus are disabled.
  E->SetUndoDepth(0);
  E->EditMenu->Click();
  EXPECT_FALSE(E->UndoMixEnvMenu->Enabled);
  EXPECT_FALSE(E->UndoMixSpecMenu->Enabled);
  E->SetUndoDepth(20);
  Select(40, 80);
  // Clearing the selection records an undo step, and the mixes now have a level to offer.
  Run(9);
  E->EditMenu->Click();
  EXPECT_TRUE(E->UndoMixEnvMenu->Enabled);
  EXPECT_TRUE(E->UndoMixSpecMenu->Enabled);
  // The newest level is listed last, with the step's caption capitalised.
  EXPECT_EQ(E->UndoMixEnvMenu->Items(E->UndoMixEnvMenu->Count() - 1)->Caption, "Clear");
}

// ---- the edit commands ---------------------------------------------------------------------

TEST_F(AudioMenu, EditCommandsAgainstAModel) {
  const TModel X = Model(Frames);
  // Both ends are inclusive, unlike those of Select: Part(40, 79) is what Select(40, 80) covers.
  auto Part = [&](Integer A, Integer B) { return TModel(X.begin() + A, X.begin() + B + 1); };
  auto Join = [](TModel A, const TModel& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
  };
  // As long as the selection, 40 frames, both for inserted silence and for a cleared range.
  const TModel Zeros(40, {0, 0});
  struct TRow {
    Integer Tag;
    const char* Caption;
    TModel Want;
    bool SelectionCleared;
    // The region begins after the selection, so it follows the audio: removing 40 frames moves it
    // from 150 to 110 and inserting 40 moves it to 190. Trim and delete after loop cut away the
    // frames it covers, and it goes with them.
    Integer RegionStart;  // of the region at 150..170 afterwards (-1 gone)
  } const Rows[] = {
      {0, "cut", Join(Part(0, 39), Part(80, 199)), true, 110},
      {1, "", X, false, 150},
      {5, "trim", Part(40, 79), true, -1},
      {6, "insert silence", Join(Join(Part(0, 39), Zeros), Part(40, 199)), false, 190},
      {7, "delete part after loop", Part(0, 99), true, -1},
      {8, "delete", Join(Part(0, 39), Part(80, 199)), true, 110},
      {9, "clear", Join(Join(Part(0, 39), Zeros), Part(80, 199)), false, 150},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Tag);
    Fill(S, X);
    S.ClearRegions(0xFF);
    S.AddRegion("r", 150, 170);
    S.SetLoop(20, 99);
    E->RefreshAll();
    // Comes after the sample is refilled, so that the undo checks below see nothing but the
    // command under test.
    E->ResetUndo();
    Select(40, 80);
    // Different audio on the clipboard beforehand, so cut and copy are seen to replace it.
    PutOnClipboard(5);
    Run(Row.Tag);
    ExpectNear(Values(S), Row.Want, 0, "sample");
    // Copy leaves the history alone, so the last caption is still the one from the reset.
    EXPECT_EQ(LastUndo(), Row.Tag == 1 ? "Last reset" : Row.Caption);
    EXPECT_EQ(!E->HasSelection(), Row.SelectionCleared);
    if (Row.RegionStart < 0) {
      // The empty check has to come first, because the right side reads the first region.
      EXPECT_TRUE(S.Regions.empty() || S.Regions[0].Start != 150);
    } else {
      ASSERT_EQ(S.RegionCount(), 1);
      EXPECT_EQ(S.Regions[0].Start, Row.RegionStart);
    }
    // Tags 0 and 1 are cut and copy, which both have to put the selected frames on the clipboard.
    if (Row.Tag <= 1) ExpectNear(ClipboardAudio(), Part(40, 79), 1e-7, "clipboard");
    if (Row.Tag != 1) {
      // One undo brings the audio back.
      E->Undo();
      ExpectNear(Values(S), X, 0, "undone");
    }
  }
  // Delete part after loop keeps the loop's end.
  Fill(S, X);
  S.SetLoop(20, 99);
  Run(7);
  EXPECT_EQ(S.Length, 100);
  // The loop end is inclusive: 99 is the last of the 100 frames that are left.
  EXPECT_EQ(S.Loop.End, S.Length - 1);
}

TEST_F(AudioMenu, WithoutASelectionTheRangeIsTheWholeSample) {
  const TModel X = Model(Frames);
  // Insert silence doubles the length.
  Run(6);
  TModel Want = X;
  // The silence goes behind the existing audio and is as long as the range, here 200 frames.
  Want.resize(2 * Frames, {0, 0});
  ExpectNear(Values(S), Want, 0, "insert silence");
  // On an empty sample: one second and a frame.
  S.SetLength(0, false);
  // The sample was changed directly, so the frame has to be told before the next command runs.
  E->RefreshAll();
  Run(6);
  EXPECT_EQ(S.Length, Rate + 1);
  // Delete removes every frame; paste insert works at the end.
  Fill(S, X);
  E->RefreshAll();
  const TModel C = PutOnClipboard(10);
  // With no selection the ten frames land behind the last one and are left selected as 200..210.
  Run(2);
  TModel Pasted = X;
  Pasted.insert(Pasted.end(), C.begin(), C.end());
  ExpectNear(Values(S), Pasted, 1e-7, "paste insert at the end");
  EXPECT_NEAR(E->TimeToFrames(E->SelStart()), Frames, 1e-6);
  EXPECT_NEAR(E->TimeToFrames(E->SelEnd()), Frames + 10, 1e-6);
  // The paste left its frames selected; without this the delete would remove just those ten.
  E->SetSelection(-1, -1);
  Run(8);
  EXPECT_EQ(S.Length, 0);
}

TEST_F(AudioMenu, PastesAgainstAModel) {
  const TModel X = Model(Frames);
  struct TRow {
    Integer Tag;
    // Builds the expected audio from the clipboard's frames. In all three rows the clipboard sets
    // the length: ten frames go in at 40, although the selection covers 40.
    std::function<TModel(const TModel&)> Want;
  } const Rows[] = {
      {2, [&](const TModel& C) {
         // Insert: the frames from 40 on move back by ten, and nothing is lost.
         TModel M(X.begin(), X.begin() + 40);
         M.insert(M.end(), C.begin(), C.end());
         M.insert(M.end(), X.begin() + 40, X.end());
         return M;
       }},
      {3, [&](const TModel& C) {
         // Replace: frames 40..49 are overwritten and the length stays 200.
         TModel M = X;
         std::copy(C.begin(), C.end(), M.begin() + 40);
         return M;
       }},
      {4, [&](const TModel& C) {
         TModel M = X;
         // Mix: a plain sum in both channels, with no scaling of either side.
         for (size_t i = 0; i < C.size(); ++i)
           for (size_t c = 0; c < 2; ++c) M[40 + i][c] += C[i][c];
         return M;
       }},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Tag);
    Fill(S, X);
    E->RefreshAll();
    const TModel C = PutOnClipboard(10);
    Select(40, 80);
    Run(Row.Tag);
    ExpectNear(Values(S), Row.Want(C), 1e-6, "sample");
    // The pasted frames are selected.
    EXPECT_NEAR(E->TimeToFrames(E->SelStart()), 40, 1e-6);
    EXPECT_NEAR(E->TimeToFrames(E->SelEnd()), 50, 1e-6);
  }
}

// A paste key with nothing on the clipboard changes neither the frames nor the format.
TEST_F(AudioMenu, PasteWithAnEmptyClipboardChangesNothing) {
  // Mono on purpose, so a command that prepared the sample for stereo audio before finding the
  // clipboard empty would be noticed.
  TWAVSample M(1, sfFloat32, 100, true);
  M.SampleRate = Rate;
  E->SetSample(&M);
  Select(10, 20);
  for (Integer Tag : {2, 3, 4, 11}) {
    Run(Tag);
    EXPECT_EQ(M.Length, 100) << Tag;
    EXPECT_EQ(M.Channels, 1) << Tag;
    EXPECT_NEAR(E->TimeToFrames(E->SelStart()), 10, 1e-6) << Tag;
  }
  // Gives the frame its usual sample back before the local one is destroyed.
  E->SetSample(&S);
}

TEST_F(AudioMenu, CopyWithClickFreeEditingFadesTheClipboardOnly) {
  E->SetCFEditing(true);
  const TModel X = Values(S);
  // 100 frames leave room for two edges of 24 frames and an untouched middle.
  Select(40, 140);
  R.Log.clear();
  Run(1);
  ExpectNear(Values(S), X, 0, "the sample is bit-identical");
  const TModel C = ClipboardAudio();
  ASSERT_EQ(C.size(), size_t(100));
  // 24 ms edges: frame 0 faded in, frame 30 untouched, the last faded out.
  EXPECT_LT(std::fabs(C[0][0]), std::fabs(X[40][0]) * 0.1 + 1e-6);
  // Clipboard frame 30 is sample frame 40 + 30 and lies behind the first edge, so it must be an
  // exact copy.
  EXPECT_EQ(C[30][0], X[70][0]);
  EXPECT_LT(std::fabs(C[99][1]), std::fabs(X[139][1]) * 0.1 + 1e-6);
  // The click-free copy runs inside an update bracket, while the plain copy below runs without
  // one.
  EXPECT_FALSE(R.Brackets().empty());
  // Without it: no bracket and the plain frames.
  E->SetCFEditing(false);
  R.Log.clear();
  Run(1);
  EXPECT_TRUE(R.Brackets().empty());
  ExpectNear(ClipboardAudio(), TModel(X.begin() + 40, X.begin() + 140), 0, "plain copy");
}

TEST_F(AudioMenu, ClickFreeCutCrossFadesTheJoin) {
  E->SetCFEditing(true);
  const TModel X = Values(S);
  // Frames 60..99 are removed, so the old frame 100 becomes the new frame 60.
  Select(60, 100);
  Run(8);
  ASSERT_EQ(S.Length, Frames - 40);
  const TModel Y = Values(S);
  // Before the join nothing changes; after it the deleted frames fade out
  // over the following ones.
  for (Integer i = 0; i < 60; ++i) ASSERT_EQ(Y[size_t(i)][0], X[size_t(i)][0]) << i;
  // Right at the join the old frame 60 is still heard almost fully, which avoids a jump. Thirty
  // frames on, past the 24-frame fade, only the following audio is left: new frame 90 is old frame
  // 130.
  EXPECT_NEAR(Y[60][0], X[60][0], 0.05);
  EXPECT_NEAR(Y[60 + 30][0], X[100 + 30][0], 1e-6);
}

TEST_F(AudioMenu, GenerateNoiseMakesFloatWithAFullScalePeak) {
  // The noise comes from the vector-math library beside the programs.
  const std::string SavedDlls = SharedDllFolder;
  SharedDllFolder = ORBIT_BIN_DIR "/";
  // A 16-bit sample, so that the switch to float made by the command can be seen.
  TWAVSample I(2, sfInt16, Frames, true);
  I.SampleRate = Rate;
  E->SetSample(&I);
  Select(50, 150);
  Run(10);
  EXPECT_EQ(I.SampleFormat, sfFloat32);
  // Full scale, up to the single-precision step of the gain 1 / peak.
  EXPECT_LE(I.GetPeak(50, 149), 1.0f);
  // Scaling by 1 / peak in single precision can end one float step below 1, so that step is
  // allowed.
  EXPECT_GE(I.GetPeak(50, 149), std::nextafter(1.0f, 0.0f));
  // Frames before the selection were silent and must stay so, even though the whole sample changed
  // its format.
  EXPECT_EQ(I.GetPeak(0, 49), 0.0f);
  EXPECT_EQ(LastUndo(), "generate noise");
  E->SetSample(&S);
  SharedDllFolder = SavedDlls;
}

TEST_F(AudioMenu, GenerateNoiseWithoutItsLibrarySaysSoAndChangesNothing) {
  const std::string SavedDlls = SharedDllFolder;
  // An earlier test may have bound the library already, and then a changed folder alone would have
  // no effect.
  UnbindIPP();
  SharedDllFolder = ::testing::TempDir() + "no-vector-library/";
  std::vector<String> Boxes;
  // Answers the message box and keeps its text. The hook refers to a local list, so it is removed
  // before the test returns.
  MessageBoxHook = [&Boxes](const String& Text, const String&, Integer) {
    Boxes.push_back(Text);
    return Integer(IDOK);
  };
  TWAVSample I(2, sfInt16, Frames, true);
  I.SampleRate = Rate;
  Fill(I, Model(Frames));
  // Read back from the sample, not taken from the model, because storing as 16-bit rounds the
  // values.
  const TModel X = Values(I);
  E->SetSample(&I);
  Select(50, 150);
  const String Before = LastUndo();
  Run(10);
  // The format has to survive too: a missing library must be noticed before the switch to float.
  EXPECT_EQ(I.SampleFormat, sfInt16);
  ExpectNear(Values(I), X, 0, "the audio is untouched");
  EXPECT_EQ(LastUndo(), Before) << "no undo step";
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(Boxes[0].find("nothing was changed"), String::npos) << Boxes[0];
  MessageBoxHook = nullptr;
  E->SetSample(&S);
  SharedDllFolder = SavedDlls;
}

TEST_F(AudioMenu, EnvelopePasteMixAtRestHalvesAndAddsHalf) {
  const TModel X = Values(S);
  const TModel C = PutOnClipboard(10);
  Select(40, 80);
  Run(11);
  TModel Want = X;
  // With the map at rest both sides get a gain of 0.5. That holds for the whole sample, so frames
  // outside the pasted ten are halved as well.
  for (size_t i = 0; i < Want.size(); ++i)
    for (size_t c = 0; c < 2; ++c) Want[i][c] = X[i][c] * 0.5f + (i >= 40 && i < 50 ? C[i - 40][c] * 0.5f : 0.0f);
  ExpectNear(Values(S), Want, 1e-6, "mix");
  EXPECT_EQ(E->EditVol()->GetState(8), 2);
  EXPECT_EQ(LastUndo(), "paste mix (envelope)");
  EXPECT_EQ(E->GetUndoItem(0)->Flags & 0x4010, 0x4010);
  // Where the map is 1 the clipboard replaces the sample, at 0 the sample stays.
  Fill(S, X);
  // Raises map 3 to 1 from start to end, so the clipboard gets full gain and the sample none.
  TVolMap* M = E->EditVol()->Map(3);
  M->SetPoint(0, false, 0, 1.0);
  M->SetPoint(1, false, M->Length, 1.0);
  M->Recalculate();
  Select(40, 80);
  Run(11);
  for (size_t i = 0; i < 10; ++i) EXPECT_NEAR(S.GetValue(Integer(40 + i), 1), C[i][1], 1e-6);
  // Frame 10 lies outside the pasted range, where nothing takes the place of the muted sample.
  EXPECT_NEAR(S.GetValue(10, 0), 0, 1e-6);
}

TEST_F(AudioMenu, PasteWidensTheViewOnlyForInsertAndReplace) {
  E->SetTimeView(E->FramesToTime(50), E->FramesToTime(0));
  for (Integer Tag : {2, 4}) {
    SCOPED_TRACE(Tag);
    // Set again for each command, because the insert in the first round widens the view.
    E->SetTimeView(E->FramesToTime(50), E->FramesToTime(0));
    const Double Pos = E->TimeScroller->Position, Len = E->TimeScroller->SelLength;
    PutOnClipboard(20);
    // Twenty frames pasted at 150 end at 170; insert keeps the view's start and stretches it to
    // that point, while mix leaves position and length alone.
    Select(150, 160);
    Run(Tag);
    if (Tag == 2) {
      EXPECT_NEAR(E->TimeScroller->Position, Pos, 1e-9);
      EXPECT_NEAR(E->TimeScroller->Position + E->TimeScroller->SelLength, E->FramesToTime(170), 1e-6);
    } else {
      EXPECT_NEAR(E->TimeScroller->Position, Pos, 1e-9);
      EXPECT_NEAR(E->TimeScroller->SelLength, Len, 1e-9);
    }
  }
}

TEST_F(AudioMenu, ScratchingALinearMapReproducesTheSample) {
  // Long enough to leave a wide middle part once 200 frames at either end are left out.
  TWAVSample L(2, sfFloat32, 4000, true);
  L.SampleRate = 8000;
  Fill(L, Model(4000));
  E->SetSample(&L);
  TVolMap* M = E->EditVol()->Map(3);
  // The map gives the read position over time, so a straight line from 0 to 1 plays the sample
  // once at normal speed.
  M->SetPoint(0, false, 0, 0.0);
  M->SetPoint(1, false, M->Length, 1.0);
  M->Recalculate();
  // Taken before the click, since the command writes its result into this same sample.
  const TModel X = Values(L);
  E->ScratchMenu->Click();
  ASSERT_EQ(L.Length, 4000);
  TModel Y = Values(L);
  // Away from the ends the 256-tap kernel reads the frames back.
  for (Integer i = 200; i < 3800; ++i)
    for (size_t c = 0; c < 2; ++c) ASSERT_NEAR(Y[size_t(i)][c], X[size_t(i)][c], 2e-3) << i;
  EXPECT_EQ(LastUndo(), "scratch (envelope)");
  EXPECT_EQ(E->EditVol()->GetState(8), 2);
  // The map is no longer being edited once it has been used up by the scratch.
  EXPECT_EQ(E->EditedMap(), -1);
  E->SetSample(&S);
}

TEST_F(AudioMenu, FormatSwitch) {
  struct TRow {
    // The rows build on one another: stereo float becomes mono float, mono 16-bit, stereo 16-bit
    // and then stereo float again. Each row changes one property and expects the other to stay, so
    // their order matters.
    TQuickMenuItem* TMEnvEditor::*Item;
    Integer Channels;
    Byte Format;
  } const Rows[] = {{&TMEnvEditor::WAVMonoMenu, 1, sfFloat32},
                    {&TMEnvEditor::WAV16IMenu, 1, sfInt16},
                    {&TMEnvEditor::WAVStereoMenu, 2, sfInt16},
                    {&TMEnvEditor::WAV32FMenu, 2, sfFloat32}};
  // A peak above full scale: the 16-bit result is scaled down, not clipped.
  S.SetValue(5, 0, 2.0f);
  // Brings the check marks in line with the current format before the radio items are clicked.
  Popup();
  for (const TRow& Row : Rows) {
    (E->*Row.Item)->Click();
    EXPECT_EQ(S.Channels, Row.Channels) << (E->*Row.Item)->Caption;
    EXPECT_EQ(S.SampleFormat, Row.Format) << (E->*Row.Item)->Caption;
    EXPECT_EQ(LastUndo(), "change format");
  }
  EXPECT_GT(S.GetPeak(0, S.Length - 1), 0.99f);
  EXPECT_LE(S.GetPeak(0, S.Length - 1), 1.0f);
}

// ---- the spectral mix and the undo mixes ---------------------------------------------------

TEST_F(AudioMenu, CancelledSpectralMixChangesNoAudio) {
  // An opener that answers false plays the part of a cancelled dialog.
  Record(MEEQToolClass, false);
  const TModel X = Values(S);
  PutOnClipboard(10);
  Select(40, 80);
  Run(12);
  ASSERT_EQ(Opened.size(), size_t(1));
  EXPECT_EQ(Opened[0].second.Mode, 1);
  ExpectNear(Values(S), X, 0, "unchanged");
  // Cancelling still leaves the undo step of the paste, although the audio is as before.
  EXPECT_EQ(LastUndo(), "paste mix (spectral)");
  EXPECT_NEAR(E->TimeToFrames(E->SelStart()), 40, 1e-6);
}

TEST_F(AudioMenu, AcceptedSpectralMixMasksOnlyThePastedFrames) {
  const std::string SavedDlls = SharedDllFolder;
  SharedDllFolder = ORBIT_BIN_DIR "/";
  // The font cache loads the stretch engine, so the library folder has to be set before this call.
  InitQuickFonts();
  RegisterMEToolOpeners();
  Integer Runs = 0;
  // Accepts the real dialog without showing it and counts how often one was run.
  ModalRunHook = [&](TMEBaseModalForm*) {
    ++Runs;
    return Integer(mrOk);
  };
  const TModel X = Values(S);
  PutOnClipboard(50);
  // The selection covers only 60..79, but the 50 clipboard frames reach from 60 to 109, and that
  // is the range the mix works on.
  Select(60, 80);
  Run(12);
  // Hook and folder are put back before the checks, so a failing ASSERT cannot leave them set for
  // the tests that follow.
  ModalRunHook = nullptr;
  SharedDllFolder = SavedDlls;
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(LastUndo(), "paste mix (spectral)");
  const TModel Y = Values(S);
  ASSERT_EQ(Y.size(), X.size());
  for (size_t i = 0; i < Y.size(); ++i) {
    for (size_t c = 0; c < 2; ++c) ASSERT_TRUE(std::isfinite(Y[i][c])) << i;
    if (i < 60 || i >= 110) {
      // Exact equality: spectral processing works on overlapping blocks, and nothing of that may
      // leak past the pasted range.
      ASSERT_EQ(Y[i], X[i]) << "outside the pasted frames " << i;
    }
  }
  EXPECT_NEAR(E->TimeToFrames(E->SelStart()), 60, 1e-6);
  EXPECT_NEAR(E->TimeToFrames(E->SelEnd()), 110, 1e-6);
}

TEST_F(AudioMenu, UndoMixEnvelopeMixesAnEarlierLevelIn) {
  const TModel X = Values(S);
  Run(9);  // clear all: silence
  // Opening the edit menu fills the submenus with the current levels, so it has to be clicked
  // before an item is picked.
  E->EditMenu->Click();
  // Level 1: the state before the clear.
  TMenuItem* Item = E->UndoMixEnvMenu->Items(E->UndoMixEnvMenu->Count() - 2);
  ASSERT_EQ(Item->Tag, 1);
  Item->Click();
  TModel Half = X;
  for (auto& F : Half)
    for (auto& V : F) V *= 0.5f;
  // Half of the earlier audio plus half of the silence that is there now.
  ExpectNear(Values(S), Half, 1e-6, "half of the level before the clear");
  EXPECT_EQ(LastUndo(), "undo mix (envelope)");
  E->Undo();
  // One undo leads back to the cleared sample, not to the original wave, so the mix counts as a
  // step of its own.
  ExpectNear(Values(S), TModel(size_t(Frames), {0, 0}), 0, "undone");
}

// ---- the script editor and the launchers ---------------------------------------------------

TEST_F(AudioMenu, EditLastScriptHandsThePathAsOneArgument) {
  char T[] = "/tmp/orbit-script-XXXXXX";
  ASSERT_NE(mkdtemp(T), nullptr);
  const std::string Dir = T, Probe = Dir + "/opener", Marker = Dir + "/opened";
  // A small opener that writes its first argument and the number of arguments to the marker file.
  // The stream is a temporary, so the script is closed and complete before it is made executable.
  std::ofstream(Probe) << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > '" << Marker << "'\n";
  chmod(Probe.c_str(), 0755);
  const char* Old = std::getenv("ORBIT_FILE_OPENER");
  // Copied to a string, since the pointer from getenv may not survive the setenv that follows.
  const std::string Saved = Old ? Old : "";
  setenv("ORBIT_FILE_OPENER", Probe.c_str(), 1);
  // Quotes, a semicolon, $( ), spaces and a non-ASCII letter: a shell would split or expand this
  // name, so it arrives whole only if it is passed as one argument.
  const std::string Script = Dir + "/my \"odd\"; $(x) script ä.edscript";
  E->SetLastScript(Script);
  E->EditScriptMenu->Click();
  // The opener runs as a separate process; this waits for its marker for up to 500 * 10 ms, or 5
  // s.
  for (int i = 0; i < 500 && access(Marker.c_str(), F_OK) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string Line;
  std::getline(std::ifstream(Marker), Line);
  EXPECT_EQ(Line, Script + "|1");
  // Restores the variable, or removes it if it was not set before, so that later tests see the
  // same environment.
  if (Old) setenv("ORBIT_FILE_OPENER", Saved.c_str(), 1);
  else unsetenv("ORBIT_FILE_OPENER");
  // The files go first, because rmdir removes only an empty directory.
  unlink(Marker.c_str());
  unlink(Probe.c_str());
  rmdir(Dir.c_str());
}

TEST_F(AudioMenu, LaunchersSendRequestThreeThenOpenTheirDialog) {
  struct TRow {
    TQuickMenuItem* TMEnvEditor::*Item;
    const char* Class;
    // The two denoise items share one dialog class and differ only in this field of the request.
    bool ProfileOnly;
  } const Rows[] = {{&TMEnvEditor::ClawMachineMenu, MEClawToolClass, false},
                    {&TMEnvEditor::DenoiseMenu, MEDenoiseToolClass, false},
                    {&TMEnvEditor::DenoisePrintMenu, MEDenoiseToolClass, true}};
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Class);
    // Takes the opener away, so the first click has nothing to open.
    RegisterMEToolOpener(Row.Class, nullptr);
    Opened.clear();
    R.Log.clear();
    (E->*Row.Item)->Click();
    EXPECT_TRUE(Opened.empty()) << "no opener, nothing runs";
    Record(Row.Class, true);
    (E->*Row.Item)->Click();
    ASSERT_EQ(Opened.size(), size_t(1));
    EXPECT_EQ(Opened[0].second.ProfileOnly, Row.ProfileOnly);
    // The log was last cleared before the first click, so this exact match also shows that a click
    // without an opener sends no request, and that request 3 comes before the dialog.
    EXPECT_EQ(R.Log, (std::vector<std::string>{"request 3", std::string("open ") + Row.Class}));
    // An empty sample runs nothing.
    S.SetLength(0, false);
    (E->*Row.Item)->Click();
    // Still the one entry from before: with no frames the launcher stops early.
    EXPECT_EQ(Opened.size(), size_t(1));
    // Restores the audio for the next row.
    Fill(S, Model(Frames));
  }
}

TEST_F(AudioMenu, ClickFreeButtonSetsTheMode) {
  E->CFEditingBtn->SetDown(true);
  // The handler takes the mode from the button's state, so the state is set first and the handler
  // called after it.
  E->CFEditingBtnClick(E->CFEditingBtn);
  EXPECT_TRUE(E->CFEditing());
  E->CFEditingBtn->SetDown(false);
  E->CFEditingBtnClick(E->CFEditingBtn);
  EXPECT_FALSE(E->CFEditing());
}
