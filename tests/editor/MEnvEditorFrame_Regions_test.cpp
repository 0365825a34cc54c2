// The region and marker commands: the region menu, the "&Regions" submenu
// and the region-wise declick commands, on a sample attached to a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/WAV.h"
#include "editor/MERes.h"
#include "editor/MEUndo.h"
#include "editor/MEnvEditorFrame.h"
#include "support/RegionCommands.h"
#include "ui/CommonQuickControls2.h"
#include "vcl/Forms.h"

namespace {
namespace fs = std::filesystem;

// ---- the region menu's commands -----------------------------------------------------------

TEST_F(RegionCommands, CloneTakesTheSmallestFreeNumber) {
  // A name splits into a base and a " #n" number, and the copy gets the lowest number from 2 up
  // that is still free for that base. "Name #3" alone gives 2; with "Name #2" also present, 2 and
  // 3 are taken and 4 follows. An empty name counts as "Clone", and the original is then expected
  // to carry that base as its own name.
  struct {
    std::vector<const char*> Names;  // region 0 is cloned
    bool Marker;
    const char* Clone;  // the new name
    const char* Original;
  } const Cases[] = {
      {{"Name #3"}, false, "Name #2", "Name #3"},
      {{"Name #3", "Name #2"}, false, "Name #4", "Name #3"},
      {{"Name"}, false, "Name #2", "Name"},
      {{""}, false, "Clone #2", "Clone"},
      {{"", "Clone #2"}, true, "Clone #3", "Clone"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Names[0]);
    S.Regions.clear();
    // Region k starts at 100 + 200k and, unless it is a marker, ends 50 frames later. The Marker
    // flag applies to region 0 alone, so the next mark after a marker is the region at 300.
    for (size_t k = 0; k < C.Names.size(); ++k)
      S.Regions.push_back(Rgn(100 + 200 * Integer(k), C.Marker && k == 0 ? MarkerEnd : 150 + 200 * Integer(k),
                              C.Names[k]));
    // Read before the click, because cloning can rename region 0 itself: an empty name becomes
    // "Clone", while the undo caption has to show the name as it was.
    String Before;
    S.GetRegionName(0, Before);
    E->SetHitRegion(0);
    R.Log.clear();
    Click(E->RgnCloneMenu);
    // Asserted rather than expected, since Regions[1] is read below and would not exist if nothing
    // had been added.
    ASSERT_EQ(S.RegionCount(), Integer(C.Names.size()) + 1);
    EXPECT_EQ(LastUndo(), "clone " + Before);
    EXPECT_EQ(S.Regions[0].Name, C.Original);
    // The copy sorts right after its original; a marker became a region
    // ending before the next mark.
    EXPECT_EQ(S.Regions[1].Name, C.Clone);
    EXPECT_EQ(S.Regions[1].Start, 100);
    // With the next mark at 300, a cloned marker ends at 299; a plain region passes on its own end
    // of 150.
    EXPECT_EQ(S.Regions[1].End, C.Marker ? 299 : 150);
    EXPECT_EQ(S.Regions[0].End, S.Regions[1].End);
    EXPECT_EQ(E->HitRegion(), 0);
    // The log was cleared after the hit region was set, so it holds the traffic of the command
    // alone: one request before the change, a single bracket around it and one request after it
    // closes.
    EXPECT_EQ(R.Log, (std::vector<std::string>{"request 3", "begin 1024", "end 1024", "request 7"}));
  }
}

TEST_F(RegionCommands, MenuCommandsOnTheHitRegion) {
  // Items are given as pointers to members and resolved against E inside the loop, so one table
  // can drive commands that sit in different fields of the frame.
  struct {
    const char* What;
    TQuickMenuItem* TMEnvEditor::*Item;
    const char* Undo;
    std::function<void(const TWAVSample&)> Check;
  } const Cases[] = {
      {"delete", &TMEnvEditor::RgnDelMenu, "delete Kick", [](const TWAVSample& S) { EXPECT_EQ(S.RegionCount(), 1); }},
      {"into marker", &TMEnvEditor::RgnChangeMenu, "change Kick",
       [](const TWAVSample& S) { EXPECT_TRUE(S.Regions[0].IsMarker()); }},
      {"purpose", &TMEnvEditor::SetRegionTypeMenu, "set region purpose",
       [](const TWAVSample& S) { EXPECT_EQ(S.Regions[0].RegionType, 4); }},
      {"no trigger note", &TMEnvEditor::DefaultNoteMenu, "set trigger note for Kick",
       [](const TWAVSample& S) { EXPECT_EQ(S.Regions[0].TriggerNote, -1); }},
      {"last hit", &TMEnvEditor::LastHitNoteMenu, "set trigger note for Kick",
       [](const TWAVSample& S) { EXPECT_EQ(S.Regions[0].TriggerNote, 72); }},
  };
  // A global that outlives the test. The "last hit" row needs a value other than the usual 60, and
  // it is set back after the loop because other tests expect 60, such as the popup's "Last hit
  // (C5)".
  MELastHitNote = 72;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    // Rebuilt for each row, as deleting and converting change the list. The trigger note of 40 set
    // next differs from both expected results, -1 and 72, so a command that did nothing would be
    // noticed.
    S.Regions = {Rgn(100, 199, "Kick"), Rgn(400, MarkerEnd, "Snare")};
    S.Regions[0].TriggerNote = 40;
    E->SetHitRegion(0);
    TQuickMenuItem* M = E->*C.Item;
    // The purpose row names the parent item, which is swapped here for its fourth child. Index 3
    // in the submenu has to store region type 4, so index and type differ by one.
    if (M == E->SetRegionTypeMenu) M = E->RegionTypeMenus[3];  // "CD track"
    Click(M);
    EXPECT_EQ(LastUndo(), C.Undo);
    C.Check(S);
    // An invalid index does nothing.
    E->SetHitRegion(7);
    // The list holds two regions at most here, so index 7 is out of range. An unchanged undo count
    // shows that the command stops before it stores a step.
    const Integer Count = E->UndoCount();
    Click(M);
    EXPECT_EQ(E->UndoCount(), Count);
  }
  MELastHitNote = 60;
  // A marker turns into a region ending before the next mark.
  S.Regions = {Rgn(100, MarkerEnd, "Kick"), Rgn(400, MarkerEnd)};
  E->SetHitRegion(0);
  Click(E->RgnChangeMenu);
  EXPECT_EQ(S.Regions[0].End, 399);
}

TEST_F(RegionCommands, RenameAndInfoThroughTheNameDialog) {
  // Set once for all rows: the loop is kept apart from S.Regions, so replacing the list below
  // leaves it alone. Hit index -1 addresses it, also in GetRegion.
  S.SetLoop(10, 20);
  struct {
    Integer Hit;
    TQuickMenuItem* TMEnvEditor::*Item;
    bool Ok;
    const char* Title;
    const char* Undo;
  } const Cases[] = {
      {0, &TMEnvEditor::RgnSetNameMenu, true, "Region #1 name", "rename Kick"},
      {1, &TMEnvEditor::RgnSetHintMenu, true, "Marker #2 info", "rename Marker #2"},
      {-1, &TMEnvEditor::RgnSetNameMenu, true, "Loop name", "rename Loop"},
      {0, &TMEnvEditor::RgnSetNameMenu, false, "Region #1 name", "rename Kick"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Title);
    S.Regions = {Rgn(100, 199, "Kick"), Rgn(400, MarkerEnd)};
    E->SetHitRegion(C.Hit);
    // A fresh fake for each row also empties the list of titles, so the check below sees exactly
    // the one dialog opened by this click.
    Dialog = TFakeDialog{{}, "Zw\xC3\xB6lf", C.Ok};
    // A copy, not a pointer, because the command edits the record in place and the old values are
    // still needed for comparison.
    const TWAVRegion Before = *S.GetRegion(C.Hit);
    Click(E->*C.Item);
    EXPECT_EQ(Dialog.Titles, (std::vector<String>{C.Title}));
    EXPECT_EQ(LastUndo(), C.Undo);  // also when the dialog is cancelled
    const TWAVRegion* G = S.GetRegion(C.Hit);
    // The clicked item decides which field takes the text. The other field must keep its old
    // content, and after a cancel both must.
    const bool Info = C.Item == &TMEnvEditor::RgnSetHintMenu;
    EXPECT_EQ(G->Name, C.Ok && !Info ? String("Zw\xC3\xB6lf") : Before.Name);
    EXPECT_EQ(G->Note, C.Ok && Info ? String("Zw\xC3\xB6lf") : Before.Note);
  }
  // Quick names drop the accelerator; in a walk no undo step is stored.
  E->SetHitRegion(0);
  // The last row was cancelled, so region 0 is still called "Kick" here, and that old name is what
  // the undo caption shows.
  Click(E->RgnQuickSetNameMenu->Items(2));
  EXPECT_EQ(S.Regions[0].Name, "HiHat");
  EXPECT_EQ(LastUndo(), "rename Kick");
}

TEST_F(RegionCommands, SelectAndZoomOnTheRegion) {
  // The second mark has no name, so captions fall back to its kind and its position counted from
  // 1: index 1 becomes "Marker #2".
  S.Regions = {Rgn(100, 299, "Kick"), Rgn(500, MarkerEnd)};
  E->SetHitRegion(1);
  R.Log.clear();
  Click(E->RgnSelMenu);
  EXPECT_EQ(LastUndo(), "select Marker #2");
  // The mask limits the check to the low four bits of the flags; whatever the higher bits hold
  // does not matter here.
  EXPECT_EQ(E->GetUndoItem(0)->Flags & 0xF, 8);
  Integer First, Last;
  EXPECT_TRUE(E->GetSelectionRange(First, Last));
  EXPECT_EQ(First, 500);
  EXPECT_EQ(Last, 999);  // a marker ends at the sample's end
  EXPECT_EQ(R.Brackets(), (std::vector<std::string>{"begin 512", "end 512"}));
  E->SetHitRegion(0);
  Click(E->RgnSelMenu);
  EXPECT_TRUE(E->GetSelectionRange(First, Last));
  // The range is inclusive at both ends, so the region's own Start and End come back unchanged.
  EXPECT_EQ(First, 100);
  EXPECT_EQ(Last, 299);
}

// ---- the popup -------------------------------------------------------------------------------

struct RegionMenuPopup : RegionCommands {
  fs::path Dir;
  // The base fixture comes first, then the folder. mkdtemp replaces the X characters in the buffer
  // it is given, which is why the path is built in a modifiable string and copied to Dir
  // afterwards.
  void SetUp() override {
    RegionCommands::SetUp();
    std::string t = (fs::temp_directory_path() / "orbit-regions-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(t.data()));
    Dir = t;
    SetEditorDataFolder(Dir.string() + "/");
  }
  // The data folder setting is global, so it is reset before the directory disappears. The
  // error_code overload keeps a failed removal from throwing out of the teardown.
  void TearDown() override {
    SetEditorDataFolder("");
    std::error_code ec;
    fs::remove_all(Dir, ec);
    RegionCommands::TearDown();
  }
  // Kept out of SetUp so that a test can also run without drum names. Call it before the first
  // opening of the menu, since a later opening adds no items.
  void CopyDrums() {
    fs::create_directories(Dir / "MIDI");
    fs::copy_file(fs::path(ORBIT_BIN_DIR) / "Data/MIDI/GM Drums.txt", Dir / "MIDI/GM Drums.txt");
  }
};

TEST_F(RegionMenuPopup, ItemsShownForRegionsMarkersAndTheLoop) {
  CopyDrums();
  TWAVRegion Info = Rgn(100, 199, "Kick", rtRegion);
  Info.Note = "loud";
  Info.TriggerNote = 37;
  S.Regions = {Info, Rgn(400, MarkerEnd, "", rtNone), Rgn(500, 600, "", rtIndex)};
  S.SetLoop(10, 20);
  S.PingPong = true;
  // Purpose is the index of the checked item, not the type's value: rtRegion is expected at 0,
  // rtIndex at 4 and rtNone at 5. The loop row has -1 because it leaves the loop body before that
  // check.
  struct {
    Integer Hit;
    const char* Name;
    bool Info, Loop;
    const char* Change;
    Integer Purpose;  // the checked purpose item
  } const Cases[] = {
      {0, "-Kick", true, false, "Turn into marker", 0},
      {1, "-Marker #2", false, false, "Turn into region", 5},
      {2, "-Region #3", false, false, "Turn into marker", 4},
      {-1, "-Loop", false, true, nullptr, -1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    E->SetHitRegion(C.Hit);
    // The popup handler is called directly, so the items are updated without a menu appearing on
    // screen or waiting for input.
    E->RegionMenuPopup(E->RegionMenu);
    EXPECT_EQ(E->RgnNameMenu->Caption, C.Name);
    EXPECT_EQ(E->RgnInfoMenu->Visible, C.Info);
    if (C.Info) {
      EXPECT_EQ(E->RgnInfoMenu->Caption, "-loud");
    }
    // These items act on a record of the region list, so they have to disappear for the loop,
    // while the loop type item does the opposite.
    for (TQuickMenuItem* M : {E->RgnChangeMenu, E->RgnCloneMenu, E->SetRegionTypeMenu, E->RgnQuickSetNameMenu,
                              E->RgnSetNoteMenu})
      EXPECT_EQ(M->Visible, !C.Loop) << M->Caption;
    EXPECT_EQ(E->SetLoopTypeMenu->Visible, C.Loop);
    if (C.Loop) {
      EXPECT_TRUE(E->LoopTypeMenus[1]->Checked);
      EXPECT_FALSE(E->LoopTypeMenus[0]->Checked);
      // Needed for the loop row: its Change is a null pointer, which must not reach the string
      // comparison that follows.
      continue;
    }
    EXPECT_EQ(E->RgnChangeMenu->Caption, C.Change);
    for (Integer k = 0; k < 6; ++k) EXPECT_EQ(E->RegionTypeMenus[k]->Checked, k == C.Purpose) << k;
  }
  // The note items: 128 after the four, a column per octave, drum names
  // from note 27 on, the region's note as the default item.
  E->SetHitRegion(0);
  E->RegionMenuPopup(E->RegionMenu);
  TQuickMenuItem* N = E->RgnSetNoteMenu;
  // Guards the indexed access below. Four fixed items come first, so note n sits at index 4 + n.
  ASSERT_EQ(N->Count(), 4 + 128);
  // A caption is the note name followed by note / 12 as the octave: 26 = 2 x 12 + 2 gives D2, and
  // 127 = 10 x 12 + 7 gives G10. Drum names cover 27 to 87, so the rows on both sides of those
  // limits show bare captions.
  struct {
    Integer Note;
    const char* Caption;
  } const Items[] = {{0, "C0"}, {26, "D2"}, {27, "D#2 (High Q)"}, {37, "C#3 (Side Stick)"}, {60, "C5 (Hi Bongo)"},
                     {87, "D#7 (Open Surdo)"}, {88, "E7"}, {127, "G10"}};
  for (const auto& I : Items) {
    TMenuItem* M = N->Items(4 + I.Note);
    EXPECT_EQ(M->Caption, I.Caption);
    EXPECT_EQ(M->Tag, I.Note);
    EXPECT_EQ(M->Break == mbBreak, I.Note % 12 == 0) << I.Note;
    EXPECT_EQ(M->Default, I.Note == 37) << I.Note;
  }
  EXPECT_FALSE(E->DefaultNoteMenu->Default);
  EXPECT_EQ(E->LastHitNoteMenu->Caption, "Last hit (C5)");
  // The quick names: the four, the cancel line and item, then the drums in
  // columns starting at the first and at each C.
  TQuickMenuItem* Q = E->RgnQuickSetNameMenu;
  // The six leading entries are followed by one item per drum name: 87 - 27 + 1 = 61.
  ASSERT_EQ(Q->Count(), 6 + 61);
  EXPECT_EQ(Q->Items(6)->Caption, "High Q");
  EXPECT_EQ(Q->Items(6)->Break, mbBreak);
  EXPECT_EQ(Q->Items(6 + 9)->Caption, "Bass Drum 1");  // note 36
  EXPECT_EQ(Q->Items(6 + 9)->Break, mbBreak);
  // Note 37 follows a C, so it continues the column that note 36 has opened.
  EXPECT_EQ(Q->Items(6 + 10)->Break, mbNone);
  // A second opening adds nothing; the default follows the note.
  S.Regions[0].TriggerNote = -1;
  E->RegionMenuPopup(E->RegionMenu);
  EXPECT_EQ(N->Count(), 4 + 128);
  EXPECT_TRUE(E->DefaultNoteMenu->Default);
  EXPECT_FALSE(N->Items(4 + 37)->Default);
  // "Cancel all" shows only in a walk.
  E->RgnSetNoteMenuClick(N);
  E->RgnQuickSetNameMenuClick(Q);
  EXPECT_FALSE(E->RgnSetNoteCancelMenu->Visible);
  EXPECT_FALSE(E->RgnQSetNameCancelMenu->Visible);
}

TEST_F(RegionMenuPopup, WithoutTheDrumFileTheNotesGoUnnamed) {
  // CopyDrums is not called, so the data folder is empty. The 128 notes must still be listed with
  // bare captions, and the quick names stay at their six fixed entries.
  S.Regions = {Rgn(100, 199)};
  E->SetHitRegion(0);
  E->RegionMenuPopup(E->RegionMenu);
  ASSERT_EQ(E->RgnSetNoteMenu->Count(), 4 + 128);
  EXPECT_EQ(E->RgnSetNoteMenu->Items(4 + 36)->Caption, "C3");
  EXPECT_EQ(E->RgnQuickSetNameMenu->Count(), 6);
  // An invalid index leaves the menu as it is.
  E->SetHitRegion(3);
  // A caption the popup would not produce for this list, so any update made in spite of the
  // invalid index 3 would show.
  E->RgnNameMenu->Caption = "-old";
  E->RegionMenuPopup(E->RegionMenu);
  EXPECT_EQ(E->RgnNameMenu->Caption, "-old");
}

// ---- assigning notes -----------------------------------------------------------------------

TEST_F(RegionCommands, AssignAllToNotes) {
  // Long lists run out of keys. Only 45 white notes lie between 48 and 124, so 70 regions cannot
  // each have their own and the last is expected at 124. The short white list starts at 60, the
  // long one at 48.
  struct {
    const char* Layout;
    Integer Tag, Count;
    std::vector<Integer> Head;  // the first notes
    Integer LastNote;
  } const Cases[] = {
      {"whole keyboard", 0, 4, {60, 61, 62, 63}, 63},
      {"white notes", 1, 5, {60, 62, 64, 65, 67}, 67},
      {"black notes", 2, 4, {61, 63, 66, 68}, 68},
      {"none", 3, 3, {-1, -1, -1}, -1},
      {"C5", 4, 3, {60, 60, 60}, 60},
      {"Trigger Finger pads", 6, 18, {36, 38, 40, 37, 50, 48, 45, 41, 56, 39, 42, 46, 49, 57, 51, 53, 59, 60}, 60},
      {"padKontrol pads", 7, 17, {48, 52, 54, 58}, 72},
      {"MPC pads past 124", 5, 100, {37, 36, 42, 82}, 124},
      {"white notes past 124", 1, 70, {48, 50, 52, 53}, 124},
  };
  // Collects the entries without the separator lines, so the position in this array equals the
  // layout's Tag. The assertion inside the loop checks that before each click.
  TQuickMenuItem* Items[8];
  for (Integer i = 0, k = 0; i < E->RegionsToWMenu->Count(); ++i)
    if (!E->RegionsToWMenu->Items(i)->IsLine()) Items[k++] = static_cast<TQuickMenuItem*>(E->RegionsToWMenu->Items(i));
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Layout);
    S.SetLength(20000, true);
    S.Regions.clear();
    // Region 1 is the one with a name, which shows that the pad layouts fill empty names but leave
    // an existing one alone.
    for (Integer i = 0; i < C.Count; ++i) S.Regions.push_back(Rgn(10 * i, 10 * i + 5, i == 1 ? "Snare" : ""));
    R.Log.clear();
    ASSERT_EQ(Items[C.Tag]->Tag, C.Tag);
    Click(Items[C.Tag]);
    const std::vector<Integer> N = Notes();
    EXPECT_EQ(std::vector<Integer>(N.begin(), N.begin() + Integer(C.Head.size())), C.Head);
    EXPECT_EQ(N.back(), C.LastNote);
    EXPECT_EQ(LastUndo(), "assign all regions to notes");
    EXPECT_EQ(R.Log, (std::vector<std::string>{"request 3", "begin 1024", "end 1024", "request 7"}));
    // Pads name the unnamed regions they cover.
    if (C.Tag >= 5) {
      EXPECT_EQ(S.Regions[0].Name, "Pad #1");
      EXPECT_EQ(S.Regions[1].Name, "Snare");
      EXPECT_EQ(S.Regions[15].Name, "Pad #16");
      // Two of the pad layouts name 16 regions: the seventeenth gets a note but stays unnamed. The
      // layout with tag 5 goes on counting.
      EXPECT_EQ(S.Regions[16].Name, C.Tag == 5 ? "Pad #17" : "");
    }
  }
  EXPECT_TRUE(Items[0]->Default);
}

// ---- adding, deleting and slicing ------------------------------------------------------------

TEST_F(RegionCommands, AddRegionMarkerAndLoop) {
  // SelEnd is the frame after the selection, so 300 to 400 yields a region ending at 399. A Start
  // of -1 means that no record is expected, and a null Title that no dialog opens.
  struct {
    const char* What;
    Integer Tag;
    Integer SelFirst, SelEnd;  // -1: no selection
    bool Ok;
    const char* Title;
    Integer Start, End;  // the added record
  } const Cases[] = {
      {"marker without selection or owner", 1, -1, -1, true, "New marker name", 0, MarkerEnd},
      {"marker in a selection", 1, 300, 400, true, "New marker name", 300, MarkerEnd},
      {"region in a selection", 0, 300, 400, true, "New region name", 300, 399},
      {"region, cancelled", 0, 300, 400, false, "New region name", -1, -1},
      {"loop", 2, 200, 500, true, nullptr, 200, 499},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    S.Regions.clear();
    // Loop and selection survive from the row before, and both would change where the next mark
    // goes; -1, -1 clears each of them.
    S.SetLoop(-1, -1);
    E->SetSelection(-1, -1);
    if (C.SelFirst >= 0) Select(C.SelFirst, C.SelEnd);
    Dialog = TFakeDialog{{}, "Hit", C.Ok};
    R.Log.clear();
    TQuickMenuItem* M = C.Tag == 0 ? E->AddRgnMenu : C.Tag == 1 ? E->AddMarkerMenu : E->SetLoopMenu;
    Click(M);
    // The step is stored before the name is asked for or despite the answer: the cancelled row
    // expects it too, though its region list ends up empty.
    EXPECT_EQ(LastUndo(), "add region");
    EXPECT_EQ(R.Log.front(), "request 11");  // and no request 3
    EXPECT_EQ(std::count(R.Log.begin(), R.Log.end(), "request 3"), 0);
    EXPECT_EQ(Dialog.Titles, C.Title ? std::vector<String>{C.Title} : std::vector<String>{});
    if (C.Tag == 2) {
      EXPECT_EQ(S.Loop.Start, C.Start);
      EXPECT_EQ(S.Loop.End, C.End);
      continue;
    }
    if (C.Start < 0) {
      EXPECT_EQ(S.RegionCount(), 0);
      continue;
    }
    ASSERT_EQ(S.RegionCount(), 1);
    EXPECT_EQ(S.Regions[0].Start, C.Start);
    EXPECT_EQ(S.Regions[0].End, C.End);
    EXPECT_EQ(S.Regions[0].Name, "Hit");
  }
  EXPECT_EQ(E->AddRgnMenu->ShortCut, 0x8000 | 'M');
  EXPECT_EQ(E->AddMarkerMenu->ShortCut, 'M');
  EXPECT_EQ(E->SetLoopMenu->ShortCut, 0x8000 | 'L');
  EXPECT_EQ(E->DelRegionsMenu->ShortCut, 0x2000 | 0x4000 | 0x2E);
}

TEST_F(RegionCommands, DeleteRegionsAndSetTheDownbeat) {
  S.Regions = {Rgn(100, 199), Rgn(300, MarkerEnd), Rgn(600, 700)};
  // Covers frames 250 to 649. The region at 600 ends outside that range and is still deleted,
  // while the one ending at 199 stays. With no selection, the second click deletes everything.
  Select(250, 650);
  Click(E->DelRegionsMenu);
  EXPECT_EQ(LastUndo(), "delete regions");
  EXPECT_EQ(Starts(), (std::vector<Integer>{100}));
  E->SetSelection(-1, -1);
  Click(E->DelRegionsMenu);
  EXPECT_EQ(S.RegionCount(), 0);
  // The downbeat goes to the selection's first frame.
  Select(420, 500);
  Click(E->AddDownbeatMenu);
  EXPECT_EQ(LastUndo(), "set first downbeat");
  EXPECT_EQ(S.GetDownbeat(), 420);
  EXPECT_EQ(S.Regions[S.GetDownbeatIndex()].RegionType, rtDownbeat);
}

TEST_F(RegionCommands, GridSlicingPutsMarkersOnGridLines) {
  // With 50 frames per step, medium lines are Accent steps apart (4 x 50 = 200) and large ones
  // Major steps (16 x 50 = 800); without a major span, large falls back to Accent. Small uses the
  // bare step, so 0.4 gives 200 whatever the accent. A step that is zero, negative or not a
  // number, or an accent of 0, yields no markers.
  struct {
    const char* What;
    Double Step;
    Integer Accent, Major, Tag;
    std::vector<Integer> Starts;  // the beat markers
  } const Cases[] = {
      // A time unit is 500 frames: a step of 0.1 is 50 frames.
      {"medium", 0.1, 4, 16, 1, {0, 200, 400, 600, 800}},
      {"large", 0.1, 4, 16, 2, {0, 800}},
      {"large without a major span", 0.1, 4, 0, 2, {0, 200, 400, 600, 800}},
      {"small", 0.4, 2, 0, 0, {0, 200, 400, 600, 800}},
      {"step 0", 0, 4, 16, 1, {}},
      {"negative step", -0.1, 4, 16, 0, {}},
      {"accent 0", 0.1, 0, 0, 1, {}},
      {"not a number", NAN, 4, 16, 1, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    S.Regions = {Rgn(333, MarkerEnd), Rgn(500, 520, "keep", rtRegion)};
    E->SetGridFull(0, 0, 0, C.Step, C.Accent, C.Major, 0, 0);
    R.Log.clear();
    Click(E->GridSliceMenus[C.Tag]);
    EXPECT_EQ(LastUndo(), "grid-slice");
    std::vector<Integer> Beats;
    // Filtering by type keeps the regions that were there before out of the comparison; the "keep"
    // region is counted separately.
    for (const TWAVRegion& G : S.Regions)
      if (G.RegionType == rtBeat) Beats.push_back(G.Start);
    EXPECT_EQ(Beats, C.Starts);
    EXPECT_EQ(std::count_if(S.Regions.begin(), S.Regions.end(), [](const TWAVRegion& G) { return G.Name == "keep"; }),
              1);
    EXPECT_EQ(R.Log.back(), "request 7");
  }
  // Only the selection is sliced, from its first frame.
  S.Regions.clear();
  E->SetGridFull(0, 0, 0, 0.1, 4, 16, 0, 0);
  // Frames 100 to 499 with a step of 50 give eight markers, the last at 450, because 500 already
  // lies outside.
  Select(100, 500);
  Click(E->GridSliceMenus[0]);
  EXPECT_EQ(Starts(), (std::vector<Integer>{100, 150, 200, 250, 300, 350, 400, 450}));
  EXPECT_EQ(E->GridSliceMenus[1]->Hint, "Put markers at medium grid lines");
}

TEST_F(RegionCommands, ZeroCrossCheckMovesMarksOntoCrossings) {
  // A square wave changing sign every 100 frames up to frame 1200, then a
  // flat stretch longer than 50 ms either way.
  S.SampleRate = 44100;
  S.SetLength(12000, true);
  for (Integer f = 0; f < S.Length; ++f) S.SetValue(f, 0, f < 1200 && (f / 100) % 2 ? -0.5f : 0.5f);
  // A crossing at F means that the sign changes between F - 1 and F. The test for F > 0 comes
  // first so that frame -1 is not read.
  auto Crossing = [&](Integer F) { return F > 0 && (S.GetValue(F - 1, 0) > 0) != (S.GetValue(F, 0) > 0); };
  auto NearCrossing = [&](Integer F) { return Crossing(F) || Crossing(F + 1); };
  // Expected moves: starts 230 to 200 and 630 to 600, ends 130 to 99 and 350 to 399. At 44100 Hz,
  // 50 ms are 2205 frames, so the marker at 9000 is far from the last sign change at 1200.
  S.Regions = {Rgn(0, 130), Rgn(230, 350), Rgn(630, MarkerEnd), Rgn(9000, MarkerEnd)};
  Click(E->ZXCheckRegionsMenu);
  EXPECT_EQ(LastUndo(), "zero-cross check all regions");
  ASSERT_EQ(S.RegionCount(), 4);
  EXPECT_EQ(S.Regions[0].Start, 0);  // the first frame stays
  for (Integer i : {1, 2}) {
    EXPECT_TRUE(NearCrossing(S.Regions[i].Start)) << S.Regions[i].Start;
    EXPECT_LE(std::abs(S.Regions[i].Start - (i == 1 ? 200 : 600)), 1);
  }
  // An end keeps its distance to the crossing nearest the frame after it.
  for (Integer i : {0, 1}) {
    // End is inclusive, so the frame to compare with a crossing is the one after it.
    EXPECT_TRUE(NearCrossing(S.Regions[i].End + 1)) << S.Regions[i].End;
    EXPECT_LE(std::abs(S.Regions[i].End + 1 - (i == 0 ? 100 : 400)), 1);
  }
  EXPECT_EQ(S.Regions[3].Start, 9000);  // no crossing within 50 ms
  EXPECT_EQ(E->ZXCheckRegionsMenu->Hint, "Move markers to their nearest zero-crossing");
}

TEST_F(RegionCommands, DeclickInAllRegionsSkipsDuplicates) {
  auto Fill = [](TWAVSample& T) {
    T.SampleRate = 1000;
    for (Integer f = 0; f < T.Length; ++f) T.SetValue(f, 0, 0.5f);
  };
  Fill(S);
  S.Regions = {Rgn(100, 399), Rgn(100, 399), Rgn(600, MarkerEnd)};
  // The expected audio comes from the same edge function, called once for each distinct region,
  // with the marker reaching to frame 999. A duplicate processed twice would be shaped twice and
  // differ from this model.
  TWAVSample Model(1, sfFloat32, 1000, true);
  Fill(Model);
  Model.DeclickEdge(100, 399, false, 1);
  Model.DeclickEdge(600, 999, false, 1);
  R.Log.clear();
  Click(E->DeclickRegionsMenus[0]);
  EXPECT_EQ(LastUndo(), "declick in all regions");
  for (Integer f = 0; f < S.Length; ++f) ASSERT_EQ(S.GetValue(f, 0), Model.GetValue(f, 0)) << f;
  // One bracket encloses the work on the whole list, rather than one for each region.
  EXPECT_EQ(R.Brackets(), (std::vector<std::string>{"begin 1923", "end 1923"}));
  EXPECT_EQ(E->DeclickRegionsMenus[2]->Caption, "Perfect all regions");
  // Without regions nothing is done.
  S.Regions.clear();
  const Integer Count = E->UndoCount();
  Click(E->DeclickRegionsMenus[1]);
  EXPECT_EQ(E->UndoCount(), Count);
}

}  // namespace
