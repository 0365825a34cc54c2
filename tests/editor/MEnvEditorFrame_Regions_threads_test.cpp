// The region commands that start threads: beat and pitch detection through
// the stretching library's stand-in, and the trigger-note walk through the
// region menu on a shown frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "audio/support/SoxSignals.h"
#include "foundation/SharedLibs.h"
#include "support/EditorForm.h"
#include "support/RegionCommands.h"
#include "ui/support/MenuTestEnv.h"
#include "vcl/Forms.h"

namespace {

// ---- detection -------------------------------------------------------------------------------

struct RegionDetection : RegionCommands {
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    RegionCommands::SetUp();
  }
  void Load(const std::vector<float>& V) {
    S.SampleRate = 44100;
    S.SetLength(Integer(V.size()), false);
    std::memcpy(S.Data, V.data(), V.size() * sizeof(float));
  }
};

TEST_F(RegionDetection, BeatsGiveBarAndBeatMarkers) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  Load(SoxClicks(44100, 120, 20));
  S.Regions = {Rgn(5, 50, "old")};
  R.Log.clear();
  Click(E->BeatDetectMenu);
  EXPECT_EQ(LastUndo(), "detect beats");
  EXPECT_NEAR(S.Tempo, 120, 1);
  ASSERT_GE(S.RegionCount(), 8);
  EXPECT_EQ(S.Regions[0].Name, "001:01");
  EXPECT_EQ(S.Regions[4].Name, "002:01");
  for (const TWAVRegion& G : S.Regions) {
    EXPECT_TRUE(G.IsMarker());
    const double r = std::fmod((double)G.Start, 22050.0);
    EXPECT_LT(std::min(r, 22050 - r), 1500) << G.Start;
  }
  EXPECT_EQ(R.Brackets(), (std::vector<std::string>{"begin 1280", "end 1280"}));
  EXPECT_EQ(R.Log.back(), "request 7");
}

TEST_F(RegionDetection, PitchGivesNoteNamedRegions) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  Load(SoxSynth(44100, "synth 2 sine 440 vol 0.5"));
  ASSERT_GT(S.Length, 44100);
  Click(E->PitchSliceMenu);
  EXPECT_EQ(LastUndo(), "detect pitch regions");
  ASSERT_GE(S.RegionCount(), 1);
  for (const TWAVRegion& G : S.Regions) {
    EXPECT_EQ(G.Name, "A5");
    EXPECT_FALSE(G.IsMarker());
  }
}

// ---- the walk over all regions --------------------------------------------------------------

struct RegionWalk : EditorForm {
  TWAVSample S{1, sfFloat32, 3000, true};
  TFrameLog R;
  void SetUp() override {
    EditorForm::SetUp();
    S.SampleRate = 1000;
    E->OnDispatcher = TMEDispatchEvent(&R, &TFrameLog::Dispatch);
    E->SetSample(&S);
    E->SetUndoDepth(20);
    S.Regions = {Rgn(100, 199), Rgn(1000, MarkerEnd), Rgn(2000, 2500)};
    Application->ProcessMessages();
    R.Log.clear();
  }
  void TearDown() override {
    CloseCurrentPopupMenu();
    EditorForm::TearDown();
  }
  // A step of the menu loop: the note items are open for region I; Pick is
  // clicked and the menu closed.
  std::function<void()> Step(Integer I, std::function<TMenuItem*()> Pick) {
    return [this, I, Pick] {
      TQuickPopupMenu* M = GetCurrentPopupMenu();
      ASSERT_EQ(M, E->RegionMenu);
      ASSERT_NE(M->TopWindow(), nullptr);
      EXPECT_EQ(M->TopWindow()->Item, E->RgnSetNoteMenu);
      // The note columns go without check and arrow gutters.
      const TQuickMenuProp* Style = M->TopWindow()->Style;
      EXPECT_EQ(Style->CheckWidth, Style->NoCheckWidth);
      EXPECT_EQ(Style->ArrowWidth, Style->NoArrowWidth);
      EXPECT_EQ(E->HitRegion(), I);
      EXPECT_TRUE(E->BatchAssign());
      EXPECT_TRUE(E->RgnSetNoteCancelMenu->Visible);
      Integer First, Last;
      EXPECT_TRUE(E->GetSelectionRange(First, Last));
      EXPECT_EQ(First, S.Regions[size_t(I)].Start);
      EXPECT_EQ(Last, S.GetRegionEnd(I));
      Pick()->Click();
      CloseCurrentPopupMenu();
    };
  }
};

TEST_F(RegionWalk, AssignTriggerNotesOneRegionAfterAnother) {
  const Integer Steps = E->UndoCount();
  MenuDriver D(Form->Handle());
  D.Add(Step(0, [this] { return E->RgnSetNoteMenu->Items(4 + 45); }));
  D.Add(Step(1, [this] { return E->LastHitNoteMenu; }));
  D.Add(Step(2, [this] { return E->RgnSetNoteCancelMenu; }));
  E->AssignRegionsMenu->Click();
  EXPECT_EQ(D.Left(), 0u);
  EXPECT_EQ(S.Regions[0].TriggerNote, 45);
  EXPECT_EQ(S.Regions[1].TriggerNote, 60);
  EXPECT_EQ(S.Regions[2].TriggerNote, -1);  // cancelled there
  // One undo step for the walk; the owner may play each region.
  EXPECT_EQ(E->UndoCount(), Steps + 1);
  EXPECT_EQ(E->GetUndoItem(0)->Caption, "assign all regions");
  EXPECT_EQ(R.Log, (std::vector<std::string>{"request 3", "request 1", "request 0", "request 7", "request 0",
                                             "request 7", "request 0", "request 7"}));
  EXPECT_FALSE(E->BatchAssign());
  EXPECT_FALSE(E->HasSelection());
}

}  // namespace
