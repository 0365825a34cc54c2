/*
 * Puts a small concrete dialog through restoring, editing and closing, then compares the settings
 * store with what was done in it. RunOnce hands the change to the modal loop through Drive, and
 * the save follows from the form's destructor once the result is known, so each run starts from
 * what the earlier ones left behind. Layout, context menu and preview are checked on forms built
 * on the stack, without a modal loop.
 */
#include "editor/MEBaseModal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "audio/WAV.h"
#include "support/ToolDialog.h"
#include "ui/CommonQuickControls2.h"

namespace {
// Two sliders, a collapsible panel and a button row; its values are saved in
// the order A, Panel, B.
struct TTestToolForm : TMEBaseModalForm {
  TVectorSlider *A = nullptr, *B = nullptr;
  TVectorPanel* Panel = nullptr;
  explicit TTestToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
    SetName("TestToolForm");
    SetClientSize(300, 140);
    // Makes the dialog fixed-size, which keeps Width and Height out of the store until ResetMinMax
    // lifts the limits.
    FixMinMaxToClient();
    A = Slider("ASlider", 10);
    B = Slider("BSlider", 40);
    Panel = new TVectorPanel(this);
    Panel->SetName("Panel");
    Panel->SetBounds(10, 70, 100, 40);
    Panel->SetParent(this);
    FormCreate(this);
  }
  // The save has to start here, while the object is still a TTestToolForm. In the base destructor
  // a virtual call would no longer reach the SaveRestoreControls below.
  ~TTestToolForm() override { SaveRestoreState(true); }
  TVectorSlider* Slider(const char* Name, Integer Top) {
    auto* s = new TVectorSlider(this);
    s->SetName(Name);
    s->SetMinMax(1, 100);
    // 50 is what a slider shows when nothing is restored. The tests pick other values within 1 to
    // 100, so a restored value can't be mistaken for it.
    s->SetValue(50);
    s->SetBounds(10, Top, 120, 20);
    s->SetParent(this);
    return s;
  }
  // Tag decides the place in the row. Left starts at 0 for each button, so the positions the test
  // checks come from Realign.
  TQuickBtn* Button(Integer Tag, Integer Width) {
    auto* b = new TQuickBtn(this);
    b->Tag = Tag;
    b->SetBounds(0, 110, Width, 22);
    b->SetAlign(alCustom);
    b->SetParent(this);
    return b;
  }
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override {
    SaveRestoreControlList({A, Panel, B}, IniFile, Save);
  }
};

struct BaseModal : ToolDialog {
  // One run of the dialog: restore, Change while open, end with Result, save.
  void RunOnce(TModalResult Result, const std::function<void(TTestToolForm*)>& Change) {
    auto* F = new TTestToolForm(Application);
    // The editor must be set before the restore, because a form without one reads nothing and
    // keeps its defaults.
    F->Editor = E;
    F->SaveRestoreState(false);
    Drive = [&](TMEBaseModalForm* Form) {
      Change(static_cast<TTestToolForm*>(Form));
      return Integer(Result);
    };
    RunModalDialog(F);
    // Deleting the form triggers the save, so it must come after the modal result is settled.
    delete F;
  }
};
}  // namespace

TEST_F(BaseModal, CancelSavesThePlacementButNotTheValues) {
  RunOnce(mrOk, [](TTestToolForm* F) {
    F->A->SetValueEx(20, true);
    F->B->SetValueEx(70, true);
    F->Panel->SetCollapsed(true);
  });
  RunOnce(mrCancel, [](TTestToolForm* F) {
    F->SetBounds(40, 30, F->Width(), F->Height());
    F->A->SetValueEx(90, true);
    F->Panel->SetCollapsed(false);
  });
  EXPECT_EQ(Stored("Tools\\TestToolForm", "Left"), 40);
  EXPECT_EQ(Stored("Tools\\TestToolForm", "Top"), 30);
  // Stored gives -999999 for an entry that was never written.
  EXPECT_EQ(Stored("Tools\\TestToolForm", "Width"), -999999) << "a fixed-size dialog stores no size";
  EXPECT_EQ(Stored("Tools\\TestToolForm", "ASlider"), 20);
  EXPECT_EQ(Stored("Tools\\TestToolForm", "Panel"), 1);
  EXPECT_EQ(Stored("Tools\\TestToolForm", "BSlider"), 70);
  // Reopened: the last accepted values and the last placement.
  RunOnce(mrCancel, [](TTestToolForm* F) {
    EXPECT_EQ(F->A->Value, 20);
    EXPECT_EQ(F->B->Value, 70);
    EXPECT_TRUE(F->Panel->Collapsed);
    EXPECT_EQ(F->Left(), 40);
    EXPECT_EQ(F->Top(), 30);
  });
}

TEST_F(BaseModal, AnEmptyKeyReadsAndWritesNothing) {
  RunOnce(mrOk, [](TTestToolForm* F) { F->A->SetValueEx(20, true); });
  const String Key = E->RegKey;
  // With the key cleared, the next run must neither restore the 20 stored above nor overwrite it
  // with 33.
  E->RegKey.clear();
  RunOnce(mrOk, [](TTestToolForm* F) {
    EXPECT_EQ(F->A->Value, 50) << "resource default";
    F->A->SetValueEx(33, true);
  });
  E->RegKey = Key;
  EXPECT_EQ(Stored("Tools\\TestToolForm", "ASlider"), 20);
  // Without an editor nothing happens either.
  TTestToolForm F(nullptr);
  F.SaveRestoreState(false);
  EXPECT_EQ(F.A->Value, 50);
}

TEST_F(BaseModal, AResizableDialogClosedMaximisedStoresItsNormalRectangle) {
  RunOnce(mrCancel, [](TTestToolForm* F) {
    F->Show();
    // Without this the dialog would still count as fixed-size and the Width and Height checks
    // below would fail.
    F->ResetMinMax();
    F->SetBounds(50, 60, 320, 180);
    F->SetMaximized(true);
    EXPECT_TRUE(F->GetMaximized());
    EXPECT_EQ(F->MaxBtn->Caption(), "p");
  });
  EXPECT_EQ(Stored("Tools\\TestToolForm", "Left"), 50);
  EXPECT_EQ(Stored("Tools\\TestToolForm", "Top"), 60);
  EXPECT_EQ(Stored("Tools\\TestToolForm", "Width"), 320);
  EXPECT_EQ(Stored("Tools\\TestToolForm", "Height"), 180);
}

TEST_F(BaseModal, TheButtonRowLinesUpByTag) {
  struct TCase {
    std::vector<Integer> Tags;
  };
  // The tags are listed out of row order, so a layout by creation order would fail. A case with
  // 103 must also list 101, and one with 99 must list 100, since B[...] would otherwise insert a
  // null button.
  const TCase Cases[] = {{{101, 99, 102, 100}}, {{100, 102}}, {{103, 101}}};
  for (const TCase& C : Cases) {
    TTestToolForm F(nullptr);
    std::map<Integer, TQuickBtn*> B;
    Integer W = 50;
    // Each button gets its own width, so a mixed-up neighbour shows. In the first case 101 is 54
    // wide, 99 is 58, 102 is 62 and 100 is 66, which puts 100 at L + 58.
    for (Integer Tag : C.Tags) B[Tag] = F.Button(Tag, W += 4);
    F.Realign();
    // The caption bar spans the align area and ends where the remaining area starts.
    const Integer L = F.NewCaption->Left(), Rt = L + F.NewCaption->Width();
    const Integer Top = F.NewCaption->Top() + F.NewCaption->Height() - 1;
    if (B.count(99)) {
      EXPECT_EQ(B[99]->Left(), L);
      EXPECT_EQ(B[100]->Left(), L + B[99]->Width());
    } else if (B.count(100)) {
      EXPECT_EQ(B[100]->Left(), L) << "100 alone takes the left edge";
    }
    if (B.count(101)) {
      EXPECT_EQ(B[101]->Left() + B[101]->Width(), Rt);
    }
    if (B.count(102)) {
      const Integer Edge = B.count(101) ? B[101]->Left() - B[101]->Margins()->Left() : Rt;
      EXPECT_EQ(B[102]->Left() + B[102]->Width(), Edge) << "left of 101 and its margin";
    }
    if (B.count(103)) {
      EXPECT_EQ(B[103]->Left() + B[103]->Width(), B[101]->Left() - B[101]->Margins()->Left());
    }
    for (const auto& [Tag, Btn] : B) EXPECT_EQ(Btn->Top(), Top) << "one unit above the remaining area";
  }
}

TEST_F(BaseModal, NoContextMenuOnTheBackground) {
  TTestToolForm F(nullptr);
  // Starts as false so that the handler itself must set it; true keeps the default popup from
  // appearing.
  bool Handled = false;
  F.OnContextPopup(&F, TPoint{5, 5}, Handled);
  EXPECT_TRUE(Handled);
}

TEST_F(BaseModal, APreviewProcessesACopyOfTheSelectionHead) {
  // Receives the preview in place of the editor's owner. Request 9 carries a sample pointer in
  // Value, and Got takes ownership of it; other requests are answered with 0.
  struct THandOver : TObject {
    std::unique_ptr<TWAVSample> Got;
    Integer Dispatch(TObject*, Integer ID, Integer, intptr_t Value) {
      if (ID != 9) return 0;
      Got.reset(reinterpret_cast<TWAVSample*>(Value));
      return 1;
    }
  } Owner;
  TWAVSample S(1, sfFloat32, 8 * 44100, true);
  auto* V = reinterpret_cast<Single*>(S.Data);
  // Length counts frames, so it equals the number of Singles only because S has one channel.
  std::fill(V, V + S.Length, 0.5f);
  E->SetSample(&S);
  E->OnDispatcher = TMEDispatchEvent(&Owner, &THandOver::Dispatch);
  TTestToolForm F(nullptr);
  F.Editor = E;
  Integer Processed = -1;
  F.PreviewSelection([&](TWAVSample& Copy) {
    Processed = Copy.Length;
    std::fill(reinterpret_cast<Single*>(Copy.Data), reinterpret_cast<Single*>(Copy.Data) + Copy.Length, 0.0f);
  });
  EXPECT_EQ(Processed, 5 * 44100) << "at most 5 seconds";
  ASSERT_TRUE(Owner.Got);
  EXPECT_EQ(Owner.Got->Length, 5 * 44100);
  const auto* P = reinterpret_cast<const Single*>(Owner.Got->Data);
  EXPECT_TRUE(std::all_of(P, P + Owner.Got->Length, [](Single X) { return X == 0; }));
  EXPECT_EQ(S.Length, 8 * 44100);
  EXPECT_TRUE(std::all_of(V, V + S.Length, [](Single X) { return X == 0.5f; })) << "the frame's sample is untouched";
  // S is a local that dies before the fixture's editor does, so the editor is detached from it
  // first.
  E->SetSample(nullptr);
}
