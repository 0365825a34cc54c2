// The quick renaming of all regions through the region menu on a shown frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/EditorForm.h"
#include "support/RegionCommands.h"
#include "ui/support/MenuTestEnv.h"
#include "vcl/Forms.h"

namespace {

struct QuickRenameWalk : EditorForm {
  TWAVSample S{1, sfFloat32, 3000, true};
  TFrameLog R;
  void SetUp() override {
    EditorForm::SetUp();
    S.SampleRate = 1000;
    E->OnDispatcher = TMEDispatchEvent(&R, &TFrameLog::Dispatch);
    E->SetSample(&S);
    E->SetUndoDepth(20);
    S.Regions = {Rgn(100, 199, "a"), Rgn(1000, MarkerEnd, "b"), Rgn(2000, 2500, "c")};
    Application->ProcessMessages();
    R.Log.clear();
  }
  void TearDown() override {
    CloseCurrentPopupMenu();
    EditorForm::TearDown();
  }
  // A step of the menu loop: the quick names are open for region I; Pick is
  // clicked and the menu closed.
  std::function<void()> Step(Integer I, std::function<TMenuItem*()> Pick) {
    return [this, I, Pick] {
      TQuickPopupMenu* M = GetCurrentPopupMenu();
      ASSERT_EQ(M, E->RegionMenu);
      ASSERT_NE(M->TopWindow(), nullptr);
      EXPECT_EQ(M->TopWindow()->Item, E->RgnQuickSetNameMenu);
      EXPECT_EQ(E->HitRegion(), I);
      EXPECT_TRUE(E->BatchAssign());
      EXPECT_TRUE(E->RgnQSetNameCancelMenu->Visible);
      Integer First, Last;
      EXPECT_TRUE(E->GetSelectionRange(First, Last));
      EXPECT_EQ(First, S.Regions[size_t(I)].Start);
      EXPECT_EQ(Last, S.GetRegionEnd(I));
      Pick()->Click();
      CloseCurrentPopupMenu();
    };
  }
};

TEST_F(QuickRenameWalk, NamesOneRegionAfterAnotherUntilCancelled) {
  const Integer Steps = E->UndoCount();
  MenuDriver D(Form->Handle());
  D.Add(Step(0, [this] { return E->RgnQuickSetNameMenu->Items(1); }));  // "&Snare"
  D.Add(Step(1, [this] { return E->RgnQuickSetNameMenu->Items(0); }));  // "&Kick"
  D.Add(Step(2, [this] { return E->RgnQSetNameCancelMenu; }));
  E->QuickRenameRegionsMenu->Click();
  EXPECT_EQ(D.Left(), 0u);
  EXPECT_EQ(S.Regions[0].Name, "Snare");
  EXPECT_EQ(S.Regions[1].Name, "Kick");
  EXPECT_EQ(S.Regions[2].Name, "c");  // cancelled there
  // One undo step for the walk; the owner may play each region.
  EXPECT_EQ(E->UndoCount(), Steps + 1);
  EXPECT_EQ(E->GetUndoItem(0)->Caption, "quick rename regions");
  EXPECT_EQ(R.Log, (std::vector<std::string>{"request 3", "request 1", "request 3", "request 0", "request 3",
                                             "request 0", "request 3", "request 0"}));
  EXPECT_FALSE(E->BatchAssign());
  EXPECT_FALSE(E->HasSelection());
}

}  // namespace
