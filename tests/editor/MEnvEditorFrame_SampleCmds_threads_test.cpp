// The quick renaming of all regions through the region menu on a shown frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RegionWalk.h"

namespace {

TEST_F(RegionWalk, QuickRenameNamesOneRegionAfterAnotherUntilCancelled) {
  const Integer Steps = E->UndoCount();
  MenuDriver D(Form->Handle());
  TQuickMenuItem *Names = E->RgnQuickSetNameMenu, *Cancel = E->RgnQSetNameCancelMenu;
  D.Add(Step(0, Names, Cancel, [this] { return E->RgnQuickSetNameMenu->Items(1); }));  // "&Snare"
  D.Add(Step(1, Names, Cancel, [this] { return E->RgnQuickSetNameMenu->Items(0); }));  // "&Kick"
  D.Add(Step(2, Names, Cancel, [this] { return E->RgnQSetNameCancelMenu; }));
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
