/*
 * Drives an envelope editor frame through its menus, buttons and setters, and checks what it
 * displays: waveform or spectrum mode, zoom window, edited volume map, colours, frequency scale
 * and undo captions. The fixture builds a frame with a two-point map. Tests that need audio then
 * attach a sample, find menu items by caption or through the frame's menu arrays, click them and
 * read the state back from the frame, its time scroller or its scope. Much of the work is
 * table-driven on a single frame, so a row starts from what the row before it left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/WAV.h"
#include "editor/MERes.h"
#include "editor/MEUndo.h"
#include "editor/MEnvEditorFrame.h"
#include "editor/support/ScratchTmpDir.h"
#include "foundation/AllTools.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "ui/support/Golden.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "win/WinInput.h"

namespace {
// Captions are compared exactly, ampersands included, and the first match wins. A null parent
// gives null, so lookups can be chained and a missing level comes out as null at the end.
TMenuItem* Child(TMenuItem* Parent, const String& Caption) {
  if (!Parent) return nullptr;
  for (Integer i = 0; i < Parent->Count(); ++i)
    if (Parent->Items(i)->Caption == Caption) return Parent->Items(i);
  return nullptr;
}

// The frame is a raw pointer deleted in TearDown, before the members are destroyed. The map, the
// sample and the sink handed to it therefore outlive it. E starts as null because TearDown still
// runs when an assertion stops SetUp early, and deleting null does nothing.
struct Display : ::testing::Test {
  TScratchTmpDir Tmp;
  TMEnvEditor* E = nullptr;
  TMMap Map;
  std::unique_ptr<TWAVSample> S;
  Integer Dispatches = 0;

  // Receives the frame's dispatcher events and counts those with ID 4, the one that
  // RegionsAndLoopShowTheMarks looks for. It reaches the counter through a pointer to the fixture,
  // so both live equally long.
  struct TSink : TObject {
    Display* T;
    explicit TSink(Display* AT) : T(AT) {}
    Integer Dispatch(TObject*, Integer ID, Integer, intptr_t) {
      if (ID == 4) ++T->Dispatches;
      return 0;
    }
  } Sink{this};

  void SetUp() override {
    ASSERT_FALSE(Tmp.Path.empty());
    // Answers in place of a message box, so a test never waits for a user. TearDown clears the
    // hook again, as it is shared by the whole process.
    MessageBoxHook = [](const String&, const String&, Integer) { return IDOK; };
    FancyAnimations = 0;  // the scrollers jump: no animation timer
    E = new TMEnvEditor(nullptr);
    E->OnDispatcher = TMEDispatchEvent(&Sink, &TSink::Dispatch);
    Map.ClearPoints();
    Map.InsertPoint(0, 0, 0);
    Map.InsertPoint(1, 1, 0);
    E->SetEnvelope(&Map);
  }
  void TearDown() override {
    delete E;
    FancyAnimations = 1;
    FreeMEResModule();
    MessageBoxHook = nullptr;
  }

  // One second of a stereo float ramp at 44.1 kHz.
  void AttachSample(Integer Frames = 44100) {
    // S owns the sample and the frame gets a bare pointer. The left channel climbs from 0 to
    // 199/400 = 0.4975 and restarts every 200 frames; the right one falls from 0 to -299/600,
    // about -0.498, every 300 frames. The channels thus differ in sign and period.
    S = std::make_unique<TWAVSample>(2, sfFloat32, Frames, true);
    for (Integer i = 0; i < Frames; ++i) {
      S->SetValue(i, 0, Single(i % 200) / 400.0f);
      S->SetValue(i, 1, -Single(i % 300) / 600.0f);
    }
    E->SetSample(S.get());
  }
  TMenuItem* View() { return Child(E->WAVOptionsMenu->Items(), "&View"); }
  TMenuItem* Settings() { return Child(View(), "Display settings"); }
  // Walks down from the menu's root, one caption per level. An empty path gives the root itself,
  // and a caption that is not found makes the result null.
  TMenuItem* ItemAt(const std::vector<String>& Path) {
    TMenuItem* M = E->WAVOptionsMenu->Items();
    for (const String& C : Path) M = Child(M, C);
    return M;
  }
  // Selection over frames A..B.
  void SelectFrames(Double A, Double B) {
    // The selection is kept in time units, hence the conversion from frames. The tests pass -1 for
    // both ends to clear the selection.
    const TMEUpdateScope Sel(E, MEUpdate_Selection, false);
    E->SetSelection(E->FramesToTime(A), E->FramesToTime(B));
  }
};

TEST_F(Display, ViewMenuItems) {
  struct TRow {
    std::vector<String> Path;
    TShortCut Key;
    Integer Tag;
    bool Checked;
  };
  // A key of 0 demands that the item has no short cut. The band items carry their band count as
  // Tag, and the zoom items carry 0 to 5, the same numbers the other tests use as indexes into
  // ZoomMenus.
  const TRow Rows[] = {
      {{"&View", "Spectrum"}, 'S', 0, false},
      {{"&View", "Dual view"}, 0, 0, false},
      {{"&View", "Display settings", "Fancy mode"}, 0, 0, false},
      {{"&View", "Display settings", "Mono"}, 0, 0, false},
      {{"&View", "Display settings", "Multichannel"}, 0, 1, true},
      {{"&View", "Display settings", "Left"}, 0, 2, false},
      {{"&View", "Display settings", "Right"}, 0, 3, false},
      {{"&View", "Display settings", "64 bands"}, 0, 64, false},
      {{"&View", "Display settings", "1024 bands"}, 0, 1024, true},
      {{"&View", "Display settings", "8192 bands"}, 0, 8192, false},
      {{"&View", "Display settings", "Natural scale"}, 'N', 0, false},
      {{"&View", "Display settings", "Natural weighting"}, 'W', 0, true},
      {{"&View", "Display settings", "Enhanced frequency"}, 'F', 0, true},
      {{"&View", "Display settings", "Enhanced time"}, 'T', 0, false},
      {{"&View", "Display settings", "Draft"}, 0, 0, false},
      {{"&View", "Regions"}, 0, 0, true},
      {{"&View", "Loop"}, 0, 0, true},
      {{"&View", "Scroller above"}, 0, 0, false},
      {{"&Zoom", "Zoom in"}, VK_PRIOR, 0, false},
      {{"&Zoom", "Zoom out"}, VK_NEXT, 1, false},
      {{"&Zoom", "Zoom out full"}, VK_HOME, 2, false},
      {{"&Zoom", "Zoom on selection"}, VK_END, 3, false},
      {{"&Zoom", "Zoom on left of selection"}, 0x4000 | VK_LEFT, 4, false},
      {{"&Zoom", "Zoom on right of selection"}, 0x4000 | VK_RIGHT, 5, false},
      {{"Se&lect", "Deselect"}, VK_UP, 0, false},
      {{"Se&lect", "Select zoomed part"}, 0x4000 | 'A', 0, false},
  };
  for (const TRow& R : Rows) {
    TMenuItem* M = ItemAt(R.Path);
    ASSERT_NE(M, nullptr) << R.Path.back();
    EXPECT_EQ(M->ShortCut, R.Key) << R.Path.back();
    EXPECT_EQ(M->Tag, R.Tag) << R.Path.back();
    EXPECT_EQ(M->Checked, R.Checked) << R.Path.back();
    // AutoCheck is demanded under "&View" only. For rows of the other menus the second operand is
    // true, so their AutoCheck state is not tested.
    EXPECT_TRUE(M->AutoCheck || R.Path[0] != "&View") << R.Path.back();
  }
  // Section order of "&View" and "Display settings".
  std::vector<String> Titles;
  // Section headings are the items whose caption starts with a dash. The comparison is exact, so
  // an extra section fails too. In particular there must be no "-Spectrum gradient" here, a
  // heading that SpectrumGradientItems finds after pointing the data folder at the build's data.
  for (Integer i = 0; i < View()->Count(); ++i)
    if (View()->Items(i)->Caption[0] == '-') Titles.push_back(View()->Items(i)->Caption);
  EXPECT_EQ(Titles, (std::vector<String>{"-Audio", "-Regions", "-Time", "-Misc"}));
  Titles.clear();
  for (Integer i = 0; i < Settings()->Count(); ++i)
    if (Settings()->Items(i)->Caption[0] == '-') Titles.push_back(Settings()->Items(i)->Caption);
  EXPECT_EQ(Titles, (std::vector<String>{"-Waveform display", "-Channels", "-Spectrum precision", "-Settings",
                                          "-Quality"}));
  EXPECT_TRUE(ItemAt({"&Zoom", "Zoom out full"})->Default);
  EXPECT_TRUE(ItemAt({"Se&lect", "Deselect"})->Default);
  // The root: "&Snap", "Se&lect", "&Zoom" at the end.
  TMenuItem* Root = E->WAVOptionsMenu->Items();
  // Counted from the end, so items added ahead of these three don't matter. The assertion keeps N
  // - 3 from going negative.
  const Integer N = Root->Count();
  ASSERT_GE(N, 3);
  EXPECT_EQ(Root->Items(N - 3)->Caption, "&Snap");
  EXPECT_EQ(Root->Items(N - 2)->Caption, "Se&lect");
  EXPECT_EQ(Root->Items(N - 1)->Caption, "&Zoom");
}

// A spectrum setting shows the spectrum, a waveform setting the waveform.
TEST_F(Display, SettingsSwitchTheDisplayMode) {
  AttachSample();
  struct TRow {
    const char* Item;
    Integer From, To;
  } const Rows[] = {
      {"Natural scale", 0, 1},  {"Natural weighting", 0, 1}, {"Enhanced frequency", 0, 1},
      {"Enhanced time", 0, 1},  {"Draft", 0, 1},             {"Left", 1, 0},
      {"Right", 1, 0},          {"Mono", 1, 0},              {"Fancy mode", 1, 0},
      {"Natural scale", 1, 1},  {"Multichannel", 0, 0},              {"64 bands", 0, 0},
  };
  // Mode 0 is the waveform and mode 1 the spectrum. The check marks carry over from row to row:
  // "Natural scale" is clicked twice, which switches it on and off again. A band item leaves the
  // waveform showing, unlike the other spectrum settings in the table.
  for (const TRow& R : Rows) {
    E->SetVisMode(R.From);
    Child(Settings(), R.Item)->Click();
    EXPECT_EQ(E->VisMode(), R.To) << R.Item << " from " << R.From;
  }
  // A band item sets the band count (capped by the view's height on the
  // linear scale: (3 x 95 + 3) div 2 = 144).
  Child(Settings(), "Natural scale")->Click();
  // The scale has to be natural for the next step, where 256 bands must come through uncapped. The
  // second click goes back to the linear scale, and the same request drops to 144.
  ASSERT_TRUE(Child(Settings(), "Natural scale")->Checked);
  Child(Settings(), "256 bands")->Click();
  EXPECT_EQ(E->Scope()->RequestedFFTSize, 256);
  Child(Settings(), "Natural scale")->Click();
  EXPECT_EQ(E->Scope()->RequestedFFTSize, 144);
  // The display mode drives the button and the level grid.
  E->SetVisMode(1);
  EXPECT_TRUE(E->VisModeBtn->Down);
  EXPECT_EQ(E->Grid(1).Format, 7);
  E->SetVisMode(0);
  EXPECT_FALSE(E->VisModeBtn->Down);
  EXPECT_EQ(E->Grid(1).Format, 5);
}

TEST_F(Display, SmoothZoomOnlyInPlainWaveformDisplay) {
  AttachSample();
  struct TRow {
    Integer Mode;
    bool Dual;
    bool Negative;
  } const Rows[] = {{0, false, true}, {1, false, false}, {0, true, false}, {1, true, false}};
  for (const TRow& R : Rows) {
    E->ViewDualMenu->Checked = R.Dual;
    // Setting Checked does not run the item's handler, so it is called by hand to make the frame
    // take over the new state.
    E->ViewDualMenuClick(E->ViewDualMenu);
    E->SetVisMode(R.Mode);
    // The sign is what matters: the time is negative only with the waveform shown and dual view
    // off. Either the spectrum or the dual view is enough to make it positive.
    EXPECT_EQ(E->TimeScroller->SmoothingTime, R.Negative ? -300 : 300) << R.Mode << R.Dual;
  }
}

TEST_F(Display, ZoomAroundASelectionEdge) {
  AttachSample();
  E->EnvVisual->SetBounds(0, 0, 800, 95);
  const Double Start = 20000, End = 30000;
  struct TRow {
    Integer Tag;
    Double Centre;
  } const Rows[] = {{4, Start}, {5, End}};
  for (const TRow& R : Rows) {
    SelectFrames(Start, End);
    E->ZoomMenus[R.Tag]->Click();
    // Puts the width back to 800 for the next row, since the expected length depends on it: 800
    // pixels at two per frame are 400 frames. For Start = 20000 the window runs from 19800 to
    // 20200.
    E->EnvVisual->SetBounds(0, 0, 800, 95);
    // 400 frames (two pixels each) centred on the edge.
    EXPECT_NEAR(E->TimeToFrames(E->TimeScroller->SelLength), 400, 1e-6) << R.Tag;
    EXPECT_NEAR(E->TimeToFrames(E->TimeScroller->Position), R.Centre - 200, 1e-6) << R.Tag;
  }
}

TEST_F(Display, ZoomOnSelection) {
  AttachSample();
  const Double SelMin = E->TimeToFrames(E->TimeScroller->SelMin);
  // The first row selects 4 frames and needs that to be shorter than the smallest window. The
  // window is then 2 x SelMin long and starts SelMin before frame 10002, the middle of the
  // selection, so it stays centred there.
  ASSERT_GT(SelMin, 4);
  struct TRow {
    Double A, B;
    Double Length, Position;  // frames
  } const Rows[] = {
      {10000, 10004, 2 * SelMin, 10002 - SelMin},  // shorter than SelMin: twice SelMin
      {10000, 20000, 10000, 10000},
  };
  for (const TRow& R : Rows) {
    SelectFrames(R.A, R.B);
    E->ZoomMenus[3]->Click();
    EXPECT_NEAR(E->TimeToFrames(E->TimeScroller->SelLength), R.Length, 1e-6) << R.B - R.A;
    EXPECT_NEAR(E->TimeToFrames(E->TimeScroller->Position), R.Position, 1e-6) << R.B - R.A;
  }
  // Without a selection nothing moves; "Zoom out full" shows everything.
  SelectFrames(-1, -1);
  // The comparison below is exact, without a tolerance: with no selection the three items must
  // leave the window untouched, not compute it anew.
  const Double Pos = E->TimeScroller->Position, Len = E->TimeScroller->SelLength;
  for (Integer Tag : {3, 4, 5}) E->ZoomMenus[Tag]->Click();
  EXPECT_EQ(E->TimeScroller->Position, Pos);
  EXPECT_EQ(E->TimeScroller->SelLength, Len);
  E->ZoomMenus[2]->Click();
  EXPECT_EQ(E->TimeScroller->Position, E->TimeScroller->Min);
  EXPECT_DOUBLE_EQ(E->TimeScroller->SelLength, E->TimeScroller->Max - E->TimeScroller->Min);
}

// By the menu the zoom keeps the middle; once a short cut has run an item,
// it keeps the time under the mouse.
TEST_F(Display, ZoomAnchor) {
  AttachSample();
  TQuickScroller* T = E->TimeScroller;
  SelectFrames(10000, 30000);
  E->ZoomMenus[3]->Click();
  const Double Pos = T->Position, Len = T->SelLength;
  ASSERT_GT(Len, 0);
  ASSERT_TRUE(SetCursorPos(0, 0));
  // Column 100 of the view, wherever the view sits on the screen.
  const TPoint Origin = E->EnvVisual->ClientToScreen(TPoint{0, 0});
  ASSERT_TRUE(SetCursorPos(Origin.X + 100, Origin.Y + 10));
  // Read before any zoom, because the time under column 100 depends on the window. This is the
  // time that has to stay in place once the mouse is the anchor.
  const Double Under = E->PixelToTime(100);
  // The flag belongs to the process and stays set once a short cut has run an item. The menu half
  // can be tested only while it is still clear, so it is skipped if something earlier in the run
  // has set it.
  if (!MenuCommandByShortCut()) {
    E->ZoomMenus[0]->Click();
    EXPECT_NEAR(T->Position + T->SelLength / 2, Pos + Len / 2, 1e-9);
    // One step in multiplies the window's length by 2 to the power -0.225, about 0.856: 20000
    // frames become some 17112.
    EXPECT_NEAR(T->SelLength, Len * std::pow(2.0, -0.225), 1e-9);
    // Brings the window back to Pos and Len, from which the short cut half computes its
    // expectations.
    E->ZoomMenus[2]->Click();
    E->ZoomMenus[3]->Click();
  }
  // Page Up belongs to "Zoom in". IsShortCut finds the item and runs it, which also sets the flag,
  // so no separate click is needed.
  ASSERT_TRUE(E->WAVOptionsMenu->IsShortCut(VK_PRIOR));
  EXPECT_TRUE(MenuCommandByShortCut());
  // The share of the old window that lies left of the mouse. If the same share of the new window
  // still ends at Under, the time has stayed in its column.
  const Double Anchor = (Under - Pos) / Len;
  EXPECT_NEAR(T->Position + T->SelLength * Anchor, Under, 1e-9);
  EXPECT_NEAR(T->SelLength, Len * std::pow(2.0, -0.225), 1e-9);
  // Zoom out by the menu now keeps the cursor too (the flag stays).
  E->ZoomMenus[1]->Click();
  EXPECT_NEAR(T->SelLength, Len, 1e-9);
}

TEST_F(Display, ChoosingTheEditedMap) {
  AttachSample();
  struct TRow {
    Integer Cell;
    Integer Format;
    Double Step;
    Integer Accent;
    Cardinal Line, LineHot, Mark, MarkHot;
    bool Bipolar;
  } const Rows[] = {
      // Hot copies: lightened by 0.375 x the map colour's luma (61, 73, 79, 66).
      {1, 8, 0.0625, 8, 0xFFFF70C5, 0xFFFFADFF, 0xFFF768BD, 0xFFFFA5FA, true},
      {2, 6, 0.0625, 8, 0xFFFFB870, 0xFFFFFFB9, 0xFFF7B068, 0xFFFFF9B1, false},
      {3, 0, 0.0625, 8, 0xFFA8FF70, 0xFFF7FFBF, 0xFFA0F768, 0xFFEFFFB7, true},
      {4, 9, 0.0625, 8, 0xFF7EBEFF, 0xFFC0FFFF, 0xFF76B6F7, 0xFFB8F8FF, false},
  };
  for (const TRow& R : Rows) {
    // Cell 0 stands for the waveform and cell n for map n - 1, so the table's cells 1 to 4 select
    // maps 0 to 3.
    E->EditVolSel->SetValueEx(R.Cell, true);
    EXPECT_EQ(E->EditedMap(), R.Cell - 1);
    EXPECT_EQ(E->Envelope(), E->EditVol()->Map(R.Cell - 1));
    EXPECT_EQ(E->Kind(), 2);
    const TColor* B = E->ColorBlock(0);
    // Worked for cell 1: the mark is the line colour less 8 per channel, FF70C5 to F768BD. The hot
    // copies add 61 (0x3D) to each channel and stop at FF: 70 becomes AD, while C5 would pass FF
    // and stays there.
    EXPECT_EQ(Cardinal(B[0]), R.Line) << R.Cell;
    EXPECT_EQ(Cardinal(B[1]), R.LineHot) << R.Cell;
    EXPECT_EQ(Cardinal(B[3]), R.Mark) << R.Cell;
    EXPECT_EQ(Cardinal(B[4]), R.MarkHot) << R.Cell;
    EXPECT_EQ(E->Grid(1).Format, R.Format) << R.Cell;
    EXPECT_EQ(E->Grid(1).BaseStep, R.Step) << R.Cell;
    // The accent span is a multiple of the base step: 0.0625 x 8 = 0.5 for each of the maps.
    EXPECT_EQ(E->Grid(1).AccentSpan, R.Step * R.Accent) << R.Cell;
    EXPECT_EQ(E->EditVol()->Map(R.Cell - 1)->IsBipolar(), R.Bipolar);
  }
  // "Edit waveform": no envelope, the decibel grid.
  E->EditVolSel->SetValueEx(0, true);
  EXPECT_EQ(E->EditedMap(), -1);
  EXPECT_EQ(E->Envelope(), nullptr);
  EXPECT_EQ(E->Kind(), -1);
  EXPECT_EQ(E->Grid(1).Format, 5);
  EXPECT_EQ(E->Grid(1).BaseStep, 0.25);
  EXPECT_EQ(E->Grid(1).AccentSpan, 0.5);
  // The selector follows a choice made in code without firing.
  E->SelectEditedMap(2);
  // SelectEditedMap takes a map index, while the selector shows the cell, which is one higher. The
  // rejected index below ends as map -1 and so as cell 0.
  EXPECT_EQ(E->EditVolSel->Value, 3);
  // An index without a map edits the waveform.
  E->SelectEditedMap(7);
  EXPECT_EQ(E->EditedMap(), -1);
  EXPECT_EQ(E->EditVolSel->Value, 0);
}

// Each cell is one glyph: the lit cell in its map's colour, the others in
// the selector's font colour.
TEST(DisplaySelector, CellsAreGlyphs) {
  // The font engine of the build. (Its library also holds the thread bank,
  // which a sample's renderer would start: no sample here.)
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  InitQuickFonts();
  FancyAnimations = 0;
  // A frame made after the fonts, so that its selector's font is bound.
  std::unique_ptr<TMEnvEditor> F(new TMEnvEditor(nullptr));
  // 85 pixels hold five cells of 17, so cell 2, the lit one, covers columns 34 to 50.
  TPaintBoxSelector* V = F->EditVolSel;
  V->SetVisible(true);
  V->SetBounds(0, 0, 85, 17);
  V->SetValue(2);
  std::unique_ptr<TDIB> Pic(TDIB::CreateSized(85, 17, 32, true));
  const uint32_t Back = 0xFF000000;
  for (Integer y = 0; y < 17; ++y)
    for (Integer x = 0; x < 85; ++x) Pic->PutPixel(x, y, Back);
  PaintControlToDIB(V, Pic.get(), 0, 0);
  // The font's colour has red and blue the other way round from the picture's pixels, so it is
  // swapped before the comparison. The alpha byte is masked off on both sides.
  const uint32_t Unlit = SwapRBOpaque(V->QuickFont()->Color()) & 0xFFFFFF;
  for (Integer Cell = 0; Cell < 5; ++Cell) {
    Integer Lit = 0, Plain = 0;
    for (Integer y = 0; y < 17; ++y)
      for (Integer x = 17 * Cell; x < 17 * Cell + 17; ++x) {
        const uint32_t P = Pic->ReadPixel(x, y) & 0xFFFFFF;
        // Lit cell 2 belongs to map 1, hence index 1. Only exact matches count: blended pixels at
        // a glyph's edge fall into neither sum, which is why the checks ask for more than none and
        // not for a fixed number.
        Lit += P == (VolMapInfo[1].GhostColour & 0xFFFFFF);
        Plain += P == Unlit;
      }
    EXPECT_EQ(Lit > 0, Cell == 2) << Cell;
    EXPECT_EQ(Plain > 0, Cell != 2) << Cell;
  }
  SaveContactSheet("editor-display", "selector-cells", {{"cells", Pic.get()}}, 1);
  // The frame goes before the resource module is freed, in the same order as the fixture's
  // TearDown. This test has no fixture and does that work itself.
  F.reset();
  FancyAnimations = 1;
  FreeMEResModule();
}

TEST_F(Display, SelectionTintFollowsTheDisplayMode) {
  AttachSample();
  // Block 1 serves as the reference for entries 8 and 18. The waveform display uses its values as
  // they are, and the spectrum display adds the tint to them.
  const TColor D8 = E->ColorBlock(1)[8], D18 = E->ColorBlock(1)[18];
  E->SetVisMode(0);
  EXPECT_EQ(E->ColorBlock(0)[8], D8);
  EXPECT_EQ(E->ColorBlock(0)[18], D18);
  E->SetVisMode(1);
  // Base 0xFFB29C9A lightened by -128: 0x321C1A; red and blue swapped: 0x1A1C32.
  EXPECT_EQ(E->ColorBlock(0)[8], AddColors(D8, TColor(0x1A1C32)));
  // Spelling out the sum also pins the base colour, which the line above takes from the frame
  // itself: B0 + 1A = CA, 70 + 1C = 8C, 70 + 32 = A2.
  EXPECT_EQ(Cardinal(E->ColorBlock(0)[8]), 0x00CA8CA2u);  // 0xB07070 + 0x1A1C32
  EXPECT_EQ(E->ColorBlock(0)[18], AddColors(D18, TColor(0x1A1C32)));
}

TEST_F(Display, MixdownReturnsToTheWaveform) {
  AttachSample(2000);
  E->SelectEditedMap(1);
  // At rest: the maps are only reset; the view keeps editing the map.
  const size_t Steps = E->UndoCount();
  // With the maps at rest there is nothing to mix into the sample, so no undo step may appear and
  // map 1 stays selected.
  E->ApplyVolMaps(true);
  EXPECT_EQ(E->EditedMap(), 1);
  EXPECT_EQ(E->UndoCount(), Steps);
  TVolMap* Vol = E->EditVol()->Map(1);
  // One changed point takes map 1 out of its rest state, so the second mixdown has real work to do
  // and must go back to the waveform.
  Vol->SetPoint(0, false, 0, 0.25);
  Vol->Recalculate();
  E->ApplyVolMaps(true);
  EXPECT_EQ(E->EditedMap(), -1);
  EXPECT_EQ(E->Envelope(), nullptr);
  EXPECT_EQ(E->EditVolSel->Value, 0);
  // "Cancel all envelopes" returns too.
  E->SelectEditedMap(0);
  E->CancelVolMaps();
  EXPECT_EQ(E->EditedMap(), -1);
}

TEST_F(Display, SpectrumSettings) {
  // Without a renderer nothing happens.
  E->UpdateSpectrumSettings(0);
  AttachSample();
  E->EnvVisual->SetBounds(0, 0, 664, 200);  // (3 x 200 + 3) div 2 = 301 bands on the linear scale
  struct TRow {
    bool Natural, Dragging, Draft, Reassigned, EnhancedTime;
    Integer MaxBands, Limit;
    Integer Bands, Span, Shortest;
  } const Rows[] = {
      {true, false, false, true, false, 4096, 0, 4096, 16384, 4096},
      {true, true, false, true, false, 4096, 0, 512, 1024, 512},
      {true, true, false, false, false, 4096, 0, 1024, 1024, 1024},
      {true, false, true, false, false, 4096, 0, 4096, 1024, 4096},
      {true, false, false, false, true, 2048, 0, 2048, 16384, 256},
      {true, true, false, false, true, 2048, 0, 1024, 1024, 1024},
      {false, false, false, true, false, 4096, 0, 301, 16384, 301},
      {false, false, false, true, false, 256, 0, 256, 16384, 256},
      {false, true, false, true, false, 8192, 0, 301, 1024, 301},
      {true, false, false, true, false, 4096, 65536, 4096, 65536, 4096},
      {true, true, true, true, false, 4096, 65536, 512, 65536, 512},
  };
  // The rows show how the limits combine. Dragging caps the bands at 512 with reassignment and at
  // 1024 without; the linear scale caps them at 301 as well, and the smallest wins. The span is
  // 16384 at rest and 1024 in draft or while dragging, unless a limit other than 0 replaces it.
  // Enhanced time shortens only the shortest size, 2048 to 256, and not during a drag.
  for (const TRow& R : Rows) {
    E->SpecNatScaleMenu->Checked = R.Natural;
    E->SpecReassignMenu->Checked = R.Reassigned;
    E->SpecEnhancedTimeMenu->Checked = R.EnhancedTime;
    E->SpecDraftMenu->Checked = R.Draft;
    E->SpecDraftMenuClick(E->SpecDraftMenu);
    for (TQuickMenuItem* M : E->BandMenus)
      if (M->Tag == R.MaxBands) E->N16bands7Click(M);
    // Dragging is set after the menu handlers and before the final update, since that update has
    // to see it together with the row's limit. It is cleared at the end so that the next row's
    // handlers run at rest.
    E->SetViewDragging(R.Dragging);
    E->UpdateSpectrumSettings(R.Limit);
    const THQWAVScope* V = E->Scope();
    const std::string Case = std::to_string(&R - Rows);
    EXPECT_EQ(V->RequestedFFTSize, R.Bands) << Case;
    EXPECT_EQ(V->SpanLimit, R.Span) << Case;
    EXPECT_EQ(V->RequestedShortest, R.Shortest) << Case;
    EXPECT_EQ(V->Reassign, R.Reassigned ? 1 : 0) << Case;
    // Compares addresses: the scope has to use the frame's own scale object, not another one with
    // equal values.
    EXPECT_EQ(V->FrequencyMap, &E->FreqScale()) << Case;
    E->SetViewDragging(false);
  }
}

TEST_F(Display, FrequencyAxis) {
  AttachSample();
  // FrequencyAt returns a share of the Nyquist frequency, so Low is divided by 22050, giving about
  // 0.00297. Multiplying by 22050 in the knee's formula turns it back into hertz.
  const Double Low = 440 * std::pow(2.0, -33.0 / 12) / 22050;  // 65.406 Hz
  E->SpecNatScaleMenu->Checked = false;
  E->SpecNatScaleMenuClick(nullptr);
  // Linear: position x is x times the Nyquist frequency.
  EXPECT_NEAR(E->FreqScale().Maximum, 22050, 1e-9);
  for (Double X : {0.0, 0.25, 0.5, 1.0}) EXPECT_NEAR(E->FrequencyAt(X), X, 1e-12);
  E->SpecNatScaleMenu->Checked = true;
  E->SpecNatScaleMenuClick(nullptr);
  // Natural: linear up to 65.406 Hz at the knee ln 2 / ln(2 x 22050 / 65.406)
  // = 0.10642, then logarithmic up to Nyquist.
  const Double Knee = std::log(2.0) / std::log(2 * 22050 / (Low * 22050));
  EXPECT_NEAR(Knee, 0.10642, 1e-5);
  EXPECT_NEAR(E->FrequencyAt(Knee), Low, 1e-9);
  EXPECT_NEAR(E->FrequencyAt(Knee / 2), Low / 2, 1e-9);
  EXPECT_NEAR(E->FrequencyAt(1), 1, 1e-9);
  // Halfway along the axis the logarithmic part has reached only about 0.0385 of Nyquist, while a
  // straight line from the knee's frequency would be near 0.5. This tells the curve from a linear
  // one, which the end points alone could not.
  EXPECT_LT(E->FrequencyAt(0.5), 0.5 * (Low + 1));  // below the straight line
  // A sample at 8 kHz: the maximum is 4 kHz.
  S->SampleRate = 8000;
  // The new rate is written straight into the sample, so the scale has to be brought up to date by
  // this call.
  E->UpdateSpectrumSettings(0);
  EXPECT_NEAR(E->FreqScale().Maximum, 4000, 1e-9);
}

TEST_F(Display, SelectZoomedPartAndDeselect) {
  AttachSample();
  SelectFrames(10000, 12000);
  E->ZoomMenus[3]->Click();
  // Clears the selection that set the zoom, so that the one found next can only come from the menu
  // item. It is compared with the scroller's window, not with the frame numbers used above.
  SelectFrames(-1, -1);
  E->SelZoomMenu->Click();
  EXPECT_NEAR(E->SelStart(), E->TimeScroller->Position, 1e-12);
  EXPECT_NEAR(E->SelEnd(), E->TimeScroller->Position + E->TimeScroller->SelLength, 1e-12);
  ASSERT_NE(E->GetUndoItem(0), nullptr);
  EXPECT_EQ(E->GetUndoItem(0)->Caption, "select");
  E->DeselMenu->Click();
  // An end of -1 means no selection. The undo below must bring back the selected window, which
  // works as a check because deselecting does not move the zoom.
  EXPECT_EQ(E->SelEnd(), -1);
  EXPECT_EQ(E->GetUndoItem(0)->Caption, "Deselect");
  E->Undo();
  EXPECT_NEAR(E->SelEnd(), E->TimeScroller->Position + E->TimeScroller->SelLength, 1e-12);
}

TEST_F(Display, RegionsAndLoopShowTheMarks) {
  AttachSample();
  E->ViewPointsBtn->SetDownAndClick(false, true);
  EXPECT_FALSE(E->ViewPointsBtn->Down);
  // Switching the loop off leaves the marks hidden; switching it on shows them.
  E->ViewLoopMenu->Click();
  EXPECT_FALSE(E->ViewLoopMenu->Checked);
  EXPECT_FALSE(E->ViewPointsBtn->Down);
  E->ViewLoopMenu->Click();
  EXPECT_TRUE(E->ViewPointsBtn->Down);
  // "Regions" shows them either way.
  E->ViewPointsBtn->SetDownAndClick(false, true);
  E->ViewRegionsMenu->Click();
  EXPECT_FALSE(E->ViewRegionsMenu->Checked);
  EXPECT_TRUE(E->ViewPointsBtn->Down);
  // Taken just before the click, because the earlier clicks may have sent the same event already.
  const Integer Before = Dispatches;
  E->ViewScrollerAboveMenu->Click();
  EXPECT_GT(Dispatches, Before);
}

TEST_F(Display, SpectrumGradientItems) {
  const String Old = EditorDataFolder();
  // The folder is set before the sample is attached, and the gradient items are then expected
  // without a call to FillGradientMenu. The old folder is put back at the end because the setting
  // is shared by the process.
  SetEditorDataFolder(ORBIT_BIN_DIR "/Data/");
  AttachSample();
  TMenuItem* D = Settings();
  std::vector<String> Names;
  // Stays -1 until the heading turns up. Whatever follows the heading must be a gradient item, so
  // the section has to be the last one in the menu.
  Integer Header = -1;
  for (Integer i = 0; i < D->Count(); ++i) {
    TMenuItem* M = D->Items(i);
    if (M->Caption == "-Spectrum gradient") Header = i;
    else if (Header >= 0) {
      EXPECT_TRUE(M->RadioItem && M->AutoCheck);
      EXPECT_EQ(M->GroupIndex, 3);
      EXPECT_EQ(M->Checked, M->Caption == "Furnace") << M->Caption;
      Names.push_back(M->Caption);
    }
  }
  EXPECT_EQ(Names, ListSpectrumGradients(ORBIT_BIN_DIR "/Data/"));
  ASSERT_GE(Names.size(), 2u);
  // A copy, not a reference, since the scope's own gradient is replaced by the click below.
  const std::vector<uint32_t> Furnace = E->Scope()->Gradient;
  EXPECT_FALSE(Furnace.empty());
  // Another gradient: loaded, checked alone, and the spectrum shows.
  TMenuItem* Other = Child(D, Names[0] == "Furnace" ? Names[1] : Names[0]);
  // Starts from the waveform so that the switch to the spectrum is visible as an effect of the
  // click.
  E->SetVisMode(0);
  Other->Click();
  EXPECT_EQ(E->VisMode(), 1);
  EXPECT_NE(E->Scope()->Gradient, Furnace);
  EXPECT_FALSE(Child(D, "Furnace")->Checked);
  // Filling again keeps one set of items.
  E->FillGradientMenu();
  Integer Count = 0;
  // Counts by group and radio flag over the whole menu, so leftovers from the first filling would
  // show up as a doubled number.
  for (Integer i = 0; i < D->Count(); ++i) Count += D->Items(i)->GroupIndex == 3 && D->Items(i)->RadioItem;
  EXPECT_EQ(Count, Integer(Names.size()));
  SetEditorDataFolder(Old);
}
}  // namespace
