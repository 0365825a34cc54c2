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
#include "support/RegionWalk.h"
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
  // The refresh fits the resting volume maps to the sample's new length.
  EXPECT_EQ(R.Brackets(), (std::vector<std::string>{"begin 1280", "begin 1", "end 1", "end 1280"}));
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

// The note columns go without check and arrow gutters.
void NoteColumns(TQuickPopupMenu* M) {
  const TQuickMenuProp* Style = M->TopWindow()->Style;
  EXPECT_EQ(Style->CheckWidth, Style->NoCheckWidth);
  EXPECT_EQ(Style->ArrowWidth, Style->NoArrowWidth);
}

TEST_F(RegionWalk, AssignTriggerNotesOneRegionAfterAnother) {
  const Integer Steps = E->UndoCount();
  MenuDriver D(Form->Handle());
  TQuickMenuItem *Notes = E->RgnSetNoteMenu, *Cancel = E->RgnSetNoteCancelMenu;
  D.Add(Step(0, Notes, Cancel, [this] { return E->RgnSetNoteMenu->Items(4 + 45); }, NoteColumns));
  D.Add(Step(1, Notes, Cancel, [this] { return E->LastHitNoteMenu; }, NoteColumns));
  D.Add(Step(2, Notes, Cancel, [this] { return E->RgnSetNoteCancelMenu; }, NoteColumns));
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
