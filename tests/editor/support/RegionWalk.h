// A frame on a shown form with a region, a marker and a region ("a", "b",
// "c"), its undo ring on and the owner's requests recorded, for the walks
// that open the region menu for one region after another.
#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "EditorForm.h"
#include "RegionCommands.h"
#include "ui/support/MenuTestEnv.h"
#include "vcl/Forms.h"

struct RegionWalk : EditorForm {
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
  // A step of the menu loop: Submenu is open for region I, region I
  // selected and Cancel shown; Check runs, then Pick is clicked and the
  // menu closed.
  std::function<void()> Step(Integer I, TQuickMenuItem* Submenu, TQuickMenuItem* Cancel,
                             std::function<TMenuItem*()> Pick, std::function<void(TQuickPopupMenu*)> Check = {}) {
    return [this, I, Submenu, Cancel, Pick, Check] {
      TQuickPopupMenu* M = GetCurrentPopupMenu();
      ASSERT_EQ(M, E->RegionMenu);
      ASSERT_NE(M->TopWindow(), nullptr);
      EXPECT_EQ(M->TopWindow()->Item, Submenu);
      EXPECT_EQ(E->HitRegion(), I);
      EXPECT_TRUE(E->BatchAssign());
      EXPECT_TRUE(Cancel->Visible);
      Integer First, Last;
      EXPECT_TRUE(E->GetSelectionRange(First, Last));
      EXPECT_EQ(First, S.Regions[size_t(I)].Start);
      EXPECT_EQ(Last, S.GetRegionEnd(I));
      if (Check) Check(M);
      Pick()->Click();
      CloseCurrentPopupMenu();
    };
  }
};
