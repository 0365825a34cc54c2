// The point menu, the envelope options menu and the whole-envelope commands.
#include <cmath>
#include <cstdlib>

#include "audio/SmpLoader.h"
#include "audio/dsp/DSP_MEnvelope_Sample.h"

#include "../ui/support/DialogDriver.h"
#include "editor/METoolLauncher.h"
#include "support/FrameWithMap.h"
#include "ui/NameEdit.h"
#include "win/WinClipboard.h"

namespace hl = orbit::headless;
namespace fs = std::filesystem;

namespace {

// What one menu item is expected to carry. The tables below fill it by position, so reordering
// these fields silently shifts every brace list: in {"Hold", 2, true, 1, false, true} the 1 is the
// radio group.
struct TItemRow {
  const char* Caption;
  Integer Tag;
  bool Radio;
  Byte Group;
  bool Break;
  bool AutoCheck;
};

// Compares one menu level with its table, position by position. The ASSERT on the count leaves
// only this helper, not the calling test, and keeps Rows[i] in range. No item may carry a
// shortcut, a default mark or a submenu, so an item that gains one fails here.
void ExpectItems(TMenuItem* Root, const std::vector<TItemRow>& Rows) {
  ASSERT_EQ(Root->Count(), Integer(Rows.size()));
  for (Integer i = 0; i < Root->Count(); ++i) {
    const TMenuItem* M = Root->Items(i);
    const TItemRow& W = Rows[size_t(i)];
    SCOPED_TRACE(W.Caption);
    EXPECT_EQ(M->Caption, W.Caption);
    EXPECT_EQ(M->Tag, W.Tag);
    EXPECT_EQ(M->RadioItem, W.Radio);
    EXPECT_EQ(M->GroupIndex, W.Group);
    // Reduces the break style to a yes or no: a style other than mbBreak counts as no break.
    EXPECT_EQ(M->Break == mbBreak, W.Break);
    EXPECT_EQ(M->AutoCheck, W.AutoCheck);
    EXPECT_EQ(M->ShortCut, 0);
    EXPECT_FALSE(M->Default);
    EXPECT_EQ(M->Count(), 0);
  }
}

// Builds an editor without an envelope and runs no popup handler, so both menus are checked in the
// state the constructor leaves them in.
TEST(EnvMenus, ItemsAsTheLayoutGivesThem) {
  TMEnvEditor E(nullptr);
  std::vector<TItemRow> Point = {{"-", 0, false, 0, false, false},
                                 {"&Delete", 0, false, 0, false, false},
                                 {"-Mode", 0, false, 0, false, false}};
  // Menu order with each item's tag. The tag is the value written to a point's Kind, not the
  // position: "Pulse" sits at index 11 but stores 5.
  const std::pair<const char*, Integer> Curves[] = {
      {"Hold", 2},           {"Smooth", 10},         {"Single curve", 0}, {"Single curve 2", 7}, {"Single curve 3", 11},
      {"Double curve", 1},   {"Double curve 2", 8},  {"Double curve 3", 12}, {"Half sine", 9},    {"Stairs", 3},
      {"Smooth stairs", 4},  {"Pulse", 5},           {"Wave", 6}};
  // Curves form radio group 1 and the arpeggiator items below group 2, so checking one kind leaves
  // the other's mark alone.
  for (const auto& C : Curves) Point.push_back({C.first, C.second, true, 1, false, true});
  Point.push_back({"-Arpeggiator break", 0, false, 0, true, false});
  // Tags run from 0 for "None" to 3 for "Next"; a click stores the tag in the point's PointFlag.
  Integer Tag = 0;
  for (const char* C : {"None", "Previous", "Same", "Next"}) Point.push_back({C, Tag++, true, 2, false, true});
  // The three role items are check items, not radio items, so one point can hold more than one
  // role.
  Point.insert(Point.end(), {{"-ADSR section", 0, false, 0, false, false},
                             {"Decay", 0, false, 0, false, true},
                             {"Loop start", 1, false, 0, false, true},
                             {"Sustain / loop end", 2, false, 0, false, true},
                             {"-", 0, false, 0, false, false},
                             {"&Copy value", 0, false, 0, false, false},
                             {"&Paste value", 0, false, 0, false, false},
                             {"&Type in value...", 0, false, 0, false, false}});
  ExpectItems(E.PointMenu->Items(), Point);

  std::vector<TItemRow> Options;
  for (const char* C : {"-State", "&Open state file...", "&Save state file...", "-"})
    Options.push_back({C, 0, false, 0, false, false});
  Options.push_back({"Reset", 0, false, 0, false, true});
  for (const char* C : {"Prepare for smooth editing", "-", "&Copy state", "&Paste state", "-Undo", "-Flags"})
    Options.push_back({C, 0, false, 0, false, false});
  Options.push_back({"Bipolar LFO tension", 0, false, 0, false, true});
  Options.push_back({"Frozen LFO", 0, false, 0, false, true});
  Options.push_back({"-Tools", 0, false, 0, true, false});
  for (const char* C : {"Make all loop", "&Insert point(s) at marker(s)", "&Flip vertically", "Scale &levels...",
                        "&Normalize levels", "&Decimate points...", "Filte&r...", "S&mooth up...",
                        "Smoo&th up abrupt changes", "Turn all points smoot&h", "Create se&quence...",
                        "&Analyze audio file...", "-View"})
    Options.push_back({C, 0, false, 0, false, false});
  ExpectItems(E.EnvOptionsMenu->Items(), Options);
  EXPECT_FALSE(E.ToolsEndSepMenu->Visible);
  // The two view switches wait in the audio menu's "&View", under "-Misc".
  const std::vector<String> View = FrameWithMap::Captions(E.ViewMenu);
  ASSERT_GE(View.size(), 4u);
  EXPECT_EQ(std::vector<String>(View.end() - 4, View.end()),
            (std::vector<String>{"-Misc", "Scroller above", "Background gradient", "Invert grid"}));
  FreeMEResModule();
}

// ---- point menu -------------------------------------------------------------------------

struct PointMenu : FrameWithMap {
  // The point must be set first, since the popup handler works out captions, visibility, checks
  // and enabled states for it. Those states are a snapshot: after changing the map or the
  // clipboard, a test has to call this again before reading them.
  void Open(Integer Point) {
    E->SetMenuPoint(Point);
    E->PointMenuPopup(E->PointMenu);
  }
  static void Click(TMenuItem* M) { M->Click(); }
};

TEST_F(PointMenu, FirstPointHasNoCurveAndTheMapsEndsCannotGo) {
  // Gives point 1 a curve whose tag is 7, so exactly one curve item ("Single curve 2") must be
  // checked when the menu opens on it.
  Map.Points[1].Kind = 7;
  Open(0);
  for (TQuickMenuItem* M : E->PtCurveMenus) {
    EXPECT_FALSE(M->Enabled) << M->Caption;
    EXPECT_FALSE(M->Checked) << M->Caption;
  }
  EXPECT_FALSE(E->PtDeleteMenu->Enabled);
  // Point 2 is the last of the three, the other end that may not be deleted.
  Open(2);
  EXPECT_FALSE(E->PtDeleteMenu->Enabled);
  Open(1);
  EXPECT_TRUE(E->PtDeleteMenu->Enabled);
  for (TQuickMenuItem* M : E->PtCurveMenus) {
    EXPECT_TRUE(M->Enabled);
    EXPECT_EQ(M->Checked, M->Tag == 7) << M->Caption;
  }
  // The title counts from 1 and names the point under the mouse.
  EXPECT_EQ(E->PointSepMenu->Caption, "-Point 0/3");
  // Deleting the inner point: one points bracket, an undo step.
  const Integer Undo = E->UndoCount();
  Click(E->PtDeleteMenu);
  EXPECT_EQ(Map.Count(), 2);
  EXPECT_EQ(E->UndoCount(), Undo + 1);
  // Deleting a point reports 1 in its bracket, unlike the whole-envelope commands further down,
  // which report 4095.
  EXPECT_EQ(R.Brackets(), (std::vector<std::string>{"begin 1", "end 1"}));
}

TEST_F(PointMenu, ValueFromTheClipboard) {
  // Text to paste and what the menu makes of it. 75 and 1.5 are read as percentages and become
  // 0.75 and 0.015, the latter shown rounded as 2%; 0.3 is taken as the level itself. Words, nan
  // and inf are not offered, so the level stays at 0.25.
  struct {
    const char* Text;
    bool Offered;
    const char* Caption;
    Single Level;
  } Cases[] = {{"75", true, "&Paste value (75%)", 0.75f},
               {"1.5", true, "&Paste value (2%)", 0.015f},
               {"0.3", true, "&Paste value (30%)", 0.3f},
               {"nan", false, "&Paste value", 0.25f},
               {"inf", false, "&Paste value", 0.25f},
               {"level", false, "&Paste value", 0.25f}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    // Restores point 1 to level 0.25 in each pass; the rejected cases rely on that value, not on
    // what the previous case pasted.
    ThreePoints(Map);
    // Has to precede Open(), because the popup reads the clipboard to choose the caption and the
    // enabled state.
    Clipboard()->SetAsText(C.Text);
    Open(1);
    EXPECT_EQ(E->PtPasteValueMenu->Enabled, C.Offered);
    EXPECT_EQ(E->PtPasteValueMenu->Caption, C.Caption);
    const Integer Undo = E->UndoCount();
    // Clicked in the refused cases as well, to show that the level and the undo count stay put.
    Click(E->PtPasteValueMenu);
    EXPECT_FLOAT_EQ(Map.Points[1].Level, C.Level);
    EXPECT_EQ(E->UndoCount(), Undo + (C.Offered ? 1 : 0));
  }
  // Copy: the level as text with 15 significant digits.
  Map.Points[1].Level = 0.1f;
  Open(1);
  Click(E->PtCopyValueMenu);
  // 0.1 has no exact single-precision form; the nearest one, widened to double, shows its error
  // within 15 digits.
  EXPECT_EQ(Clipboard()->GetAsText(), "0.100000001490116");
}

TEST_F(PointMenu, TypedValueIsStoredUnclampedAndNoNumberChangesNothing) {
  // Step tells whether an undo step and a begin/end pair are expected. "150%" is divided by 100
  // and stored as 1.5, outside 0..1. "0.25" is valid but equals the current level, so it leaves no
  // undo step.
  struct {
    const char* Typed;
    Single Level;
    bool Step;
  } Cases[] = {{"150%", 1.5f, true}, {"-0.5", -0.5f, true}, {"0.25", 0.25f, false}, {"nan", 0.25f, false},
               {"inf", 0.25f, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Typed);
    ThreePoints(Map);
    Open(1);
    DialogDriver<TNameEditForm> D{[&](TNameEditForm*) {
      hl::Text(C.Typed);
      hl::KeyPress(VK_RETURN);
    }};
    // Installed before the click, because the dialog runs inside that click and the hook is what
    // types the text and presses Return.
    SetWaitHook(&DialogDriver<TNameEditForm>::Hook, &D);
    const Integer Undo = E->UndoCount();
    R.Log.clear();
    Click(E->PtTypeInValueMenu);
    // The hook holds a pointer to D, which dies at the end of this pass, so it must be removed
    // here.
    SetWaitHook(nullptr, nullptr);
    // Without this check the cases that change nothing would also pass if the dialog had never
    // appeared.
    EXPECT_TRUE(D.Done);
    EXPECT_FLOAT_EQ(Map.Points[1].Level, C.Level);
    EXPECT_EQ(E->UndoCount(), Undo + (C.Step ? 1 : 0));
    EXPECT_EQ(R.Brackets().size(), C.Step ? 2u : 0u);
  }
}

TEST_F(PointMenu, CurveArpAndAdsrRoles) {
  Open(1);
  // A curve mode chosen here is the one new points get.
  TQuickMenuItem* Pulse = E->PtCurveMenus[11];
  // Guards the fixed index 11 above: if the layout order changes, this stops the test before it
  // clicks another curve.
  ASSERT_EQ(Pulse->Tag, 5);
  Click(Pulse);
  EXPECT_EQ(Map.Points[1].Kind, 5);
  EXPECT_EQ(E->LastCurveMode(), 5);
  // Arpeggiator breaks and roles show with the map's option bits.
  Map.Options = 63;
  Open(1);
  EXPECT_TRUE(E->PtSepArpMenu->Visible);
  Click(E->PtArpMenus[3]);
  EXPECT_EQ(Map.Points[1].PointFlag, 3);
  Open(1);
  EXPECT_TRUE(E->PtArpMenus[3]->Checked);
  EXPECT_TRUE(E->PtSusLoopMenu->Visible);
  EXPECT_TRUE(E->PtDecMenu->Visible);
  Click(E->PtSusMenu);  // checks it
  // The role is kept in the map as a point index, here 1, not as a flag on the point.
  EXPECT_EQ(Map.LoopEnd, 1);
  Open(1);
  EXPECT_TRUE(E->PtSusMenu->Checked);
  // Sustain now lies on point 1, so point 2 comes after it: it cannot take the decay role but may
  // still take over the sustain role.
  Open(2);
  EXPECT_FALSE(E->PtDecMenu->Enabled) << "after the sustain point";
  EXPECT_TRUE(E->PtSusMenu->Enabled);
  // With only the loop bit left, the decay and arpeggiator items go, while the separator above the
  // roles stays.
  Map.Options = envLoopAllowed;
  Open(1);
  EXPECT_FALSE(E->PtDecMenu->Visible);
  EXPECT_TRUE(E->PtSep2Menu->Visible);
  EXPECT_FALSE(E->PtSepArpMenu->Visible);
  Map.Options = 0;
  Open(1);
  for (TQuickMenuItem* M : {E->PtDecMenu, E->PtSusLoopMenu, E->PtSusMenu, E->PtSep2Menu}) EXPECT_FALSE(M->Visible);
}

TEST_F(PointMenu, APointThatIsGoneChangesNothing) {
  // The map has points 0 to 2: -1 lies before them, 3 is the first index past the end, 99 is far
  // out.
  for (Integer P : {-1, 3, 99}) {
    Open(P);
    EXPECT_FALSE(E->PtDeleteMenu->Enabled);
    const auto Before = Bytes(Map);
    // One item from each kind of command. OnClick is called directly, so an item's disabled state
    // does not stop it and the handler itself has to reject the index.
    for (TMenuItem* M : {static_cast<TMenuItem*>(E->PtDeleteMenu), static_cast<TMenuItem*>(E->PtCurveMenus[0]),
                         static_cast<TMenuItem*>(E->PtArpMenus[1]), static_cast<TMenuItem*>(E->PtSusMenu),
                         static_cast<TMenuItem*>(E->PtPasteValueMenu)})
      M->OnClick(M);
    EXPECT_EQ(Bytes(Map), Before);
    EXPECT_TRUE(R.Log.empty());
  }
}

// ---- options menu ------------------------------------------------------------------------

struct OptionsMenu : FrameWithMap {
  // Runs the popup handler without showing a menu. Expectations read the state left by the last
  // call, so each change of the map or the locators needs another.
  void Open() { E->EnvOptionsMenu->OnPopup(E->EnvOptionsMenu); }
};

TEST_F(OptionsMenu, PopupRules) {
  // Paste only for a state of the same class.
  struct {
    // Raw clipboard content. Three bytes are too short to be a state; of the two four-byte
    // entries, the one starting with 3 is accepted and the one starting with 7 refused.
    std::vector<uint8_t> Clip;
    bool Paste;
  } Clips[] = {{{}, false}, {{3, 0, 0}, false}, {{3, 0, 0, 0}, true}, {{7, 0, 0, 0}, false}};
  for (const auto& C : Clips) {
    MEStateClipboard()->Clear();
    if (!C.Clip.empty()) MEStateClipboard()->Write(C.Clip.data(), Integer(C.Clip.size()));
    Open();
    EXPECT_EQ(E->PasteMenu->Enabled, C.Paste) << C.Clip.size();
  }
  // A map: Reset (checked at its default) and Prepare; never Smooth up abrupt changes.
  EXPECT_TRUE(E->EnvResetMenu->Visible);
  EXPECT_TRUE(E->N14->Visible);
  EXPECT_TRUE(E->EnvSmoothResetMenu->Visible);
  EXPECT_FALSE(E->SmoothUpAMenu->Visible);
  EXPECT_FALSE(E->EnvResetMenu->Checked);
  // A cleared map is the default one, which is what puts the check on Reset at the next popup.
  Map.Clear();
  Map.Recalculate();
  Open();
  EXPECT_TRUE(E->EnvResetMenu->Checked);
  EXPECT_TRUE(E->AnalyzeMenu->Visible);
  EXPECT_FALSE(E->LFOFrozenMenu->Visible);
  // Make all loop: a loop section and more than one point.
  Map.Options = envLoopAllowed;
  Open();
  EXPECT_TRUE(E->MakeAllLoopMenu->Visible);
  Map.Options = 0;
  Open();
  EXPECT_FALSE(E->MakeAllLoopMenu->Visible);
  // Insert at markers: a kind-0 locator.
  EXPECT_FALSE(E->InsPointAtMarkerMenu->Enabled);
  // A locator of kind 1 spanning 0.2 to 0.3 is not a marker, so the item stays disabled until the
  // kind-0 one is set below.
  E->SetLocator(1, 5, 0.2, 0.3, -1, 0);
  Open();
  EXPECT_FALSE(E->InsPointAtMarkerMenu->Enabled);
  E->SetLocator(0, 6, 0.7, 0.7, -1, 0);
  Open();
  EXPECT_TRUE(E->InsPointAtMarkerMenu->Enabled);
}

TEST_F(OptionsMenu, BorrowedItemsComeInOrderWithoutShortcuts) {
  Map.Points[1].Level = 0.5f;
  // Stores a step so that the undo item has a name to show; the caption "&Undo flip vertically"
  // below comes from this text.
  ASSERT_TRUE(E->SaveEnvelopeUndo("flip vertically", 0));
  Open();
  std::vector<String> C = Captions(E->EnvOptionsMenu->Items());
  const auto Undo = std::find(C.begin(), C.end(), "-Undo");
  ASSERT_NE(Undo, C.end());
  EXPECT_EQ(std::vector<String>(Undo, Undo + 5),
            (std::vector<String>{"-Undo", E->UndoBackMenu->Caption, "&Undo flip vertically", "Undo history", "-Flags"}));
  // The undo item is moved, not copied: its parent is now the options menu.
  EXPECT_EQ(E->UndoMenu->Parent(), E->EnvOptionsMenu->Items());
  const auto View = std::find(C.begin(), C.end(), "-View");
  // The separator and two items must end the menu; the ASSERT also keeps View[1] and View[2] in
  // range.
  ASSERT_EQ(C.end() - View, 3);
  EXPECT_EQ(View[1], "Background gradient");
  EXPECT_EQ(View[2], "Invert grid");
  for (TQuickMenuItem* M : {E->UndoMenu, E->UndoBackMenu, E->ViewGradientMenu}) EXPECT_EQ(M->ShortCut, 0);
  EXPECT_TRUE(E->UndoMenu->Enabled);
  EXPECT_FALSE(E->UndoBackMenu->Visible);
  EXPECT_TRUE(E->ToolsEndSepMenu->Visible);
  EXPECT_TRUE(E->InvGridMenu->Checked);
  // A second popup keeps the order; without a time grid the view part hides.
  E->SetGrid(0, 2, 0, 0.0625, 4, 0, 0);
  Open();
  // C was taken after the first popup, so a borrowed item added twice or in another place would
  // show up here.
  EXPECT_EQ(Captions(E->EnvOptionsMenu->Items()), C);
  EXPECT_FALSE(E->ViewGradientMenu->Visible);
  EXPECT_FALSE(E->ToolsEndSepMenu->Visible);
  // The switches.
  E->ViewGradientMenu->Click();
  E->InvGridMenu->Click();
  E->UpdateUndoItems();
  EXPECT_TRUE(E->ViewGradientMenu->Checked);
  EXPECT_FALSE(E->InvGridMenu->Checked);
}

// ---- envelope commands ---------------------------------------------------------------------

struct EnvCommands : FrameWithMap {};

TEST_F(EnvCommands, EachFiresOneBracketWithAllFlagsAndStoresItsUndoStep) {
  // Handlers paired with the name of their undo step. The names must match exactly, since the undo
  // caption is compared with "Undo " plus this text.
  const std::pair<void (TMEnvEditor::*)(TObject*), const char*> Cases[] = {
      {&TMEnvEditor::EnvResetMenuClick, "reset"},
      {&TMEnvEditor::EnvSmoothResetMenuClick, "prepare for smooth editing"},
      {&TMEnvEditor::NormLevelsMenuClick, "normalize levels"},
      {&TMEnvEditor::MakeAllLoopMenuClick, "make all loop"},
      {&TMEnvEditor::MakePointsSmoothMenuClick, "turn all points smooth"},
      {&TMEnvEditor::InsPointAtMarkerMenuClick, "insert point(s) at marker(s)"},
      {&TMEnvEditor::FlipMenuClick, "flip vertically"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.second);
    // Each command starts from the same three points, not from the previous command's result.
    ThreePoints(Map);
    R.Log.clear();
    TMEnvEditor* F = E;
    (F->*C.first)(nullptr);
    // The bracket does not depend on there being work to do: this test sets no marker, yet
    // inserting at markers still sends its pair.
    EXPECT_EQ(R.Brackets(), (std::vector<std::string>{"begin 4095", "end 4095"}));
    String U, B;
    E->GetUndoCaptions(U, B);
    EXPECT_EQ(U, String("Undo ") + C.second);
    EXPECT_EQ(E->OpenBrackets(), 0);
  }
}

TEST_F(EnvCommands, WithoutAnEnvelopeOnlyTheUndoStep) {
  E->AssignEnvelope(nullptr);
  R.Log.clear();
  const Integer Undo = E->UndoCount();
  E->FlipMenuClick(nullptr);
  E->NormLevelsMenuClick(nullptr);
  E->SmoothUpAMenuClick(nullptr);
  // One step for each of the three clicks: the step is stored even when there is no envelope to
  // change, while no bracket is sent.
  EXPECT_EQ(E->UndoCount(), Undo + 3);
  EXPECT_TRUE(R.Brackets().empty());
}

TEST_F(EnvCommands, PrepareForSmoothEditing) {
  // Accent span 2.0 (10 steps of 0.2) is above a quarter of the length: the base step samples.
  E->SetGrid(0, 0, 0, 0.2, 10, 0, 0);
  // The map's length is 1, so the limit is 0.25. The accent span of 2.0 exceeds it and the step
  // falls back to 0.2, which gives 1 / 0.2 = 5 intervals and 6 points.
  ASSERT_DOUBLE_EQ(E->Grid(0).BaseStep, 0.2);
  ASSERT_DOUBLE_EQ(E->Grid(0).AccentSpan, 2.0);
  Map.Points[1].Level = 0.5f;
  Map.Points[1].Tension = 0;
  // The points were edited directly, so the map is recalculated before the command samples its
  // curve.
  Map.Recalculate();
  E->EnvSmoothResetMenuClick(nullptr);
  ASSERT_EQ(Map.Count(), 6);
  const double Times[] = {0, 0.2, 0.4, 0.6, 0.8, 1.0};
  for (Integer i = 0; i < 6; ++i) {
    EXPECT_NEAR(Map.GetPointTime(i), Times[i], 1e-6) << i;
    // 10 is the tag of "Smooth". The first point keeps its own kind, as no curve leads up to it.
    EXPECT_EQ(Map.Points[size_t(i)].Kind, i > 0 ? 10 : Map.Points[0].Kind) << i;
  }
  EXPECT_NEAR(Map.Points[2].Level, 0.4, 1e-5) << "the old curve's value at 0.4";
  // 4096 steps or more: the default points.
  ThreePoints(Map);
  E->SetGrid(0, 0, 0, 1.0 / 16384, 4, 0, 0);
  // Four steps of 1/16384 make 1/4096, well under a quarter of the length, so the accent span is
  // the step. Length 1 then needs 4096 of them, which just reaches the limit.
  ASSERT_DOUBLE_EQ(E->Grid(0).AccentSpan, 1.0 / 4096);
  E->EnvSmoothResetMenuClick(nullptr);
  EXPECT_TRUE(Map.IsDefault());
}

TEST_F(EnvCommands, NormalizeEqualLevelsAndSmoothPoints) {
  // Equal levels leave a range of zero, which cannot be stretched to 0..1; the command must leave
  // the map byte for byte as it was.
  for (TMEnvPoint& P : Map.Points) P.Level = 0.4f;
  Map.Recalculate();
  const auto Before = Bytes(Map);
  E->NormLevelsMenuClick(nullptr);
  EXPECT_EQ(Bytes(Map), Before);
  ThreePoints(Map);
  E->NormLevelsMenuClick(nullptr);
  EXPECT_FLOAT_EQ(Map.Points[0].Level, 0);
  EXPECT_FLOAT_EQ(Map.Points[2].Level, 1);
  E->MakePointsSmoothMenuClick(nullptr);
  for (const TMEnvPoint& P : Map.Points) {
    EXPECT_EQ(P.Kind, 10);
    EXPECT_EQ(P.Tension, 0);
  }
  // The command also sets the curve and tension remembered for new points, as picking a curve in
  // the point menu does for the mode.
  EXPECT_EQ(E->LastCurveMode(), 10);
  EXPECT_EQ(E->LastTension(), 0);
}

TEST_F(EnvCommands, InsertAtMarkersWithinTheMap) {
  E->SetLocator(0, 1, 0.25, 0.25, -1, 0);
  E->SetLocator(0, 2, 1.5, 1.5, -1, 0);   // past the length
  E->SetLocator(1, 3, 0.75, 0.75, -1, 0);  // not a marker
  E->InsPointAtMarkerMenuClick(nullptr);
  // Three points plus the single marker inside the map; the one at 1.5 and the locator of kind 1
  // add nothing.
  ASSERT_EQ(Map.Count(), 4);
  EXPECT_NEAR(Map.GetPointTime(1), 0.25, 1e-6);
}

// ---- tool launchers --------------------------------------------------------------------------

TEST_F(EnvCommands, LaunchersCallTheirOpenerOrStayDisabled) {
  // Menu items paired with the class name their opener is registered under. The order matters, as
  // the recorded calls are compared with the same sequence at the end.
  const std::pair<TQuickMenuItem* TMEnvEditor::*, const char*> Tools[] = {
      {&TMEnvEditor::ScaleLevelsMenu, MEScaleToolClass}, {&TMEnvEditor::DecimateMenu, MEDecimateToolClass},
      {&TMEnvEditor::SmoothUpMenu, MESmoothToolClass},  {&TMEnvEditor::EnvFilterMenu, MEEnvFilterToolClass},
      {&TMEnvEditor::CreateSeqMenu, MEArpToolClass}};
  TMEnvEditor* F = E;
  E->EnvOptionsMenu->OnPopup(E->EnvOptionsMenu);
  // Expects no opener registered yet. The registry outlives a test, so an opener left behind by
  // another one would fail here.
  for (const auto& T : Tools) EXPECT_FALSE((F->*T.first)->Enabled) << T.second;
  std::vector<String> Calls;
  // The openers refer to Calls and to elements of Tools, both locals. T names an array element,
  // not a copy, so it stays valid after the loop, but every opener must be unregistered before the
  // test returns.
  for (const auto& T : Tools)
    RegisterMEToolOpener(T.second, [&Calls, &T, this](TMEnvEditor* Editor, const TMEToolRequest& Q) {
      EXPECT_EQ(Editor, E);
      EXPECT_EQ(Q.Mode, 0);
      Calls.push_back(T.second);
      return true;
    });
  // Enabled states are refreshed only by the popup, so it has to run again after the registration.
  E->EnvOptionsMenu->OnPopup(E->EnvOptionsMenu);
  for (const auto& T : Tools) {
    EXPECT_TRUE((F->*T.first)->Enabled) << T.second;
    (F->*T.first)->Click();
  }
  EXPECT_EQ(Calls, (std::vector<String>{MEScaleToolClass, MEDecimateToolClass, MESmoothToolClass,
                                        MEEnvFilterToolClass, MEArpToolClass}));
  EXPECT_TRUE(R.Log.empty()) << "no request 3 for the envelope tools";
  // Without an envelope none opens.
  E->AssignEnvelope(nullptr);
  for (const auto& T : Tools) (F->*T.first)->Click();
  EXPECT_EQ(Calls.size(), 5u);
  // Registering a null opener removes the entry, which keeps references to this test's locals out
  // of the registry.
  for (const auto& T : Tools) RegisterMEToolOpener(T.second, nullptr);
  EXPECT_FALSE(HasMEToolOpener(MEScaleToolClass));
}


// ---- audio analysis --------------------------------------------------------------------------

TEST_F(EnvCommands, AnalysisGivesTheLevelEnvelopeOfTheFile) {
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  // A tone and the parameters the editor is expected to pick for it. AnalyzeAudioFile gets only
  // the file name, so it must choose them itself: the 0.4 s tone calls for 0, 5 and 150, the 0.02
  // s one (160 samples at 8000 Hz) for 3, 0 and 0.
  struct {
    const char* Synth;
    Integer Options;
    double Rise, Fall;
  } Cases[] = {{"synth 0.4 sine 440 fade 0 0.4 0.3", 0, 5, 150}, {"synth 0.02 sine 440", 3, 0, 0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Synth);
    const std::string File = (Dir / "tone.wav").string();
    ASSERT_EQ(std::system(("sox -n -r 8000 -c 1 -b 16 " + File + " " + C.Synth).c_str()), 0);
    TWAVSample S;
    ASSERT_EQ(LoadSampleFile(&S, File), 0);
    TMMap Want;
    // Want and Map start from the same points, so whatever the analysis leaves untouched also
    // matches in the byte comparison.
    ThreePoints(Want);
    ComputeFromSample(Want, &S, C.Options, C.Rise, C.Fall);
    ThreePoints(Map);
    R.Log.clear();
    E->AnalyzeAudioFile(File);
    EXPECT_EQ(Bytes(Map), Bytes(Want));
    EXPECT_EQ(R.Brackets(), (std::vector<std::string>{"begin 4095", "end 4095"}));
    // On success the last hint is empty, so no message stays on display.
    EXPECT_EQ(R.Hints.back(), "");
  }
  // A file that does not load changes nothing and says so.
  const fs::path Bad = Dir / "bad.wav";
  // Starts like a WAV file but ends after seven bytes, so loading fails.
  WriteFile(Bad, {'R', 'I', 'F', 'F', 1, 2, 3});
  ThreePoints(Map);
  const auto Before = Bytes(Map);
  R.Log.clear();
  // Drops the hints of the successful runs, so the last one must come from this call.
  R.Hints.clear();
  E->AnalyzeAudioFile(Bad.string());
  EXPECT_EQ(Bytes(Map), Before);
  EXPECT_TRUE(R.Brackets().empty());
  EXPECT_EQ(R.Hints.back(), "Error while loading the file.");
}
}  // namespace
