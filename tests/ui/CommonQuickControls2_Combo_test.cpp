/*
 * Opens combo boxes on a headless form, drives them with injected mouse and key input, and checks
 * the value, caption and menu that result. One log object per test counts OnChange calls and
 * supplies item flags, so combos made in the same test report to the same counter. Menus are
 * exercised by handing a list of steps to Open, which clicks the combo and expects the menu to be
 * closed again at its end. The popup menu and the group separator are shared beyond one combo, so
 * the test that builds menus by hand clears the one and restores the other.
 */
#include <stdexcept>

#include "ui/CommonQuickControls2.h"
#include "ui/support/MenuTestEnv.h"
#include "ui/support/ScrollerTestEnv.h"

namespace hl = orbit::headless;

namespace {

struct TComboLog : TObject {
  int Changes = 0;
  void Change(TObject*) { ++Changes; }
  Integer Flags = 0;
  bool Throw = false;
  // Only value 1 gets the flags under test and other values get 0, so a flag applied to the wrong
  // item would show. Throw makes the handler fail in the middle of a menu build.
  void GetFlags(TObject*, Integer ItemValue, Integer& F) {
    if (Throw) throw std::runtime_error("flags");
    F = ItemValue == 1 ? Flags : 0;
  }
};

class Combo : public ScrollerEnv {
 protected:
  TQuickCombo* MakeCombo(std::initializer_list<const char*> Lines, TRect R = TRect{20, 20, 140, 42}) {
    auto* c = new TQuickCombo(form);
    c->SetParent(back);
    c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    for (const char* l : Lines) c->Items->Add(l);
    // Attached after the lines are added, so nothing raised while the list is filled can count in
    // the log.
    c->OnChange = TNotifyEvent(&log, &TComboLog::Change);
    Pump();
    return c;
  }
  // Clicks the combo with the left button and runs Steps while its menu is open.
  void Open(TQuickCombo* C, const std::vector<std::function<void()>>& Steps) {
    MenuDriver d(form->Handle());
    // The steps are queued before the press, so they are ready when the menu comes up.
    for (auto& s : Steps) d.Add(s);
    const TPoint p = At(C, 30, C->Height() / 2);
    hl::MouseMove(p.X, p.Y);
    hl::MouseDown();
    Pump();
    // Where no menu opens, no step runs and this is what ends the press.
    hl::MouseUp();
    Pump();
    EXPECT_FALSE(IsPopupMenuOpen());
  }
  // Null while no menu is current, so a step has to check the result before using it.
  static TQuickPopupMenuWindow* Level(Integer I) {
    TQuickPopupMenu* m = GetCurrentPopupMenu();
    return m ? m->WindowAt(I) : nullptr;
  }
  // The press that opened the menu is still held: moving onto an item and
  // releasing there chooses it.
  static std::function<void()> MoveToItem(Integer I) {
    return [I] {
      TQuickPopupMenuWindow* w = Level(0);
      ASSERT_NE(w, nullptr);
      const TRect r = w->ItemRect(I);
      const TPoint p = w->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
      hl::MouseMove(p.X, p.Y);
    };
  }
  static std::function<void()> Release() {
    return [] { hl::MouseUp(); };
  }
  TComboLog log;
};

TEST_F(Combo, ValuesSkipSeparators) {
  TQuickCombo* c = MakeCombo({"A", "-", "B", "-Title", "C&D"});
  EXPECT_EQ(c->ValueCount(), 3);
  EXPECT_EQ(c->Max, 2);
  struct {
    Integer Value, Index;
    // The ampersand is doubled in the caption, so that it is drawn as a character and does not
    // mark an accelerator. Value 7 lies past Max and lands on the last item, index 4.
    const char* Caption;
  } cases[] = {{0, 0, "A"}, {1, 2, "B"}, {2, 4, "C&&D"}, {7, 4, "C&&D"}};
  for (const auto& k : cases) {
    EXPECT_EQ(c->ValueToIndex(k.Value), k.Index) << k.Value;
    c->SetValue(k.Value);
    EXPECT_EQ(c->Caption(), k.Caption);
  }
  // Only the selectable lines make the round trip; 1 and 3 are separators and have no value of
  // their own.
  for (Integer i : {0, 2, 4}) EXPECT_EQ(c->ValueToIndex(c->IndexToValue(i)), i);
  EXPECT_EQ(MenuLineKind("A"), 0);
  EXPECT_EQ(MenuLineKind("-"), 1);
  EXPECT_EQ(MenuLineKind("-Title"), 2);
  TQuickCombo* empty = MakeCombo({});
  // An empty list answers index 0 for any value, so an index of 0 does not prove that an item
  // exists.
  EXPECT_EQ(empty->ValueToIndex(0), 0);
  EXPECT_EQ(empty->ValueToIndex(3), 0);
  EXPECT_TRUE(c->Options.Contains(tbDownArrow));
}

TEST_F(Combo, ListOpensBelowAtLeastAsWideWithTheCurrentItemBold) {
  TQuickCombo* c = MakeCombo({"A", "-", "B", "-Title", "C"});
  c->SetValue(1);
  Open(c, {[&] {
             TQuickPopupMenuWindow* w = Level(0);
             ASSERT_NE(w, nullptr);
             const TPoint below = c->ClientToScreen(TPoint{0, c->Height()});
             // The slack adds up to three pixels: a menu whose top is that far above the combo's
             // lower edge still passes.
             EXPECT_GE(w->Top() + 1, below.Y - 2);
             // The menu spans the glass frame, a line inside each side.
             EXPECT_GE(w->Width(), c->Width() - 2);
             TMenuItem* items = GetCurrentPopupMenu()->Items();
             ASSERT_EQ(items->Count(), 5);
             EXPECT_TRUE(items->Items(2)->Default);  // B
             EXPECT_FALSE(items->Items(0)->Default);
           },
           MoveToItem(4), Release()});
  EXPECT_EQ(c->Value, 2);
  EXPECT_EQ(c->Caption(), "C");
  // The single change comes from the click. SetValue(1) above ran with the handler attached and
  // did not raise OnChange.
  EXPECT_EQ(log.Changes, 1);
  // The shared menu's defaults gained two options.
  EXPECT_TRUE(ComboPopupMenu()->Options().Contains(poHideSubArrows));
  EXPECT_TRUE(ComboPopupMenu()->Options().Contains(poMultiAlphaBlend));
}

TEST_F(Combo, OneItemOpensNoMenu) {
  TQuickCombo* c = MakeCombo({"Only"});
  // The step is a trap: it runs only if a menu opens, and then fails the test.
  Open(c, {[] { ADD_FAILURE() << "a menu opened"; }});
  EXPECT_FALSE(c->Options.Contains(tbDownArrow));
}

TEST_F(Combo, SortedListAndItsClick) {
  TQuickCombo* c = MakeCombo({"b", "a", "c"});
  c->Options2 << tbSorted;
  // The flag is written straight into Options2, so the sort table is built by hand once the items
  // are in place.
  c->BuildSortTable();
  Open(c, {[] {
             TMenuItem* items = GetCurrentPopupMenu()->Items();
             ASSERT_EQ(items->Count(), 3);
             EXPECT_EQ(items->Items(0)->Caption, "a");
             EXPECT_EQ(items->Items(1)->Caption, "b");
             EXPECT_EQ(items->Items(2)->Caption, "c");
           },
           MoveToItem(0), Release()});
  // Sorting changes the menu's order but not the values: "a" is the first menu line and still has
  // value 1, its place in the unsorted list.
  EXPECT_EQ(c->Value, 1);
}

TEST_F(Combo, WheelWrapsBothWays) {
  // A positive delta steps towards the start of the list and a negative one towards its end. With
  // sorting the step follows the sorted order: from a (1) a step back wraps to c (2), and from c a
  // step on wraps to a.
  struct {
    bool Sorted;
    Integer From, Delta, To;
  } cases[] = {
      {false, 2, 120, 1}, {false, 0, -120, 1}, {false, 0, 120, 2}, {false, 2, -120, 0},
      // Sorted order a (1), b (0), c (2).
      {true, 0, 120, 1}, {true, 1, 120, 2}, {true, 2, -120, 1}, {true, 1, -120, 0},
  };
  for (const auto& k : cases) {
    // The sort flag is only added, so each case starts with a new combo and deletes it at the end.
    TQuickCombo* c = MakeCombo({"b", "a", "c"});
    if (k.Sorted) {
      c->Options2 << tbSorted;
      c->BuildSortTable();
    }
    c->SetValue(k.From);
    EXPECT_TRUE(c->DoMouseWheel(TShiftState(), k.Delta, At(c, 10, 10)));
    EXPECT_EQ(c->Value, k.To) << k.Sorted << " " << k.From << " " << k.Delta;
    delete c;
  }
}

TEST_F(Combo, ExtraButtonsStepAndIgnoreAnEmptyList) {
  TQuickCombo* c = MakeCombo({"A", "-", "B", "C"});
  struct {
    hl::Button B;
    // X1 steps forward and X2 back over the three selectable values, so 2 goes to 0 and 0 goes to
    // 2. The separator is not a stop.
    Integer From, To;
  } cases[] = {{hl::X1, 2, 0}, {hl::X1, 0, 1}, {hl::X2, 0, 2}, {hl::X2, 1, 0}};
  for (const auto& k : cases) {
    c->SetValue(k.From);
    const TPoint p = At(c, 10, 10);
    hl::Click(p.X, p.Y, k.B);
    Pump();
    EXPECT_EQ(c->Value, k.To);
  }
  // Placed below the first combo, which still exists, so that the clicks reach the empty one.
  TQuickCombo* empty = MakeCombo({}, TRect{20, 60, 140, 82});
  // The clicks on the first combo went to the same log.
  log.Changes = 0;
  for (hl::Button b : {hl::X1, hl::X2}) {
    const TPoint p = At(empty, 10, 10);
    hl::Click(p.X, p.Y, b);
    Pump();
  }
  EXPECT_EQ(empty->Value, 0);
  EXPECT_EQ(log.Changes, 0);
}

TEST_F(Combo, MiddleButtonAndAltReset) {
  TQuickCombo* c = MakeCombo({"A", "B", "C"});
  c->SetDefaultValue(1);
  c->SetValue(2);
  const TPoint p = At(c, 10, 10);
  hl::Click(p.X, p.Y, hl::Middle);
  Pump();
  EXPECT_EQ(c->Value, 1);
  // Moved off the default again, or the check after the Alt press would pass without a reset.
  c->SetValue(2);
  // Alt stays down for the whole of Open, so the press is taken as a reset and no menu may open.
  hl::KeyDown(VK_MENU);
  Open(c, {[] { ADD_FAILURE() << "a menu opened"; }});
  hl::KeyUp(VK_MENU);
  EXPECT_EQ(c->Value, 1);
}

// Looks at the direct children only and compares the whole caption. An item inside a submenu is
// found by passing that submenu as Parent; null means no match.
TMenuItem* Find(TMenuItem* Parent, const String& Caption) {
  for (Integer i = 0; i < Parent->Count(); ++i)
    if (Parent->Items(i)->Caption == Caption) return Parent->Items(i);
  return nullptr;
}

TEST_F(Combo, ItemFlagsHintsAndGroups) {
  TQuickCombo* c = MakeCombo({"A", "B", "G\\X", "G\\Y"});
  c->Hints->Add("hint A");
  c->Hints->Add("hint B");
  c->OnGetItemFlags = TGetItemFlagsEvent(&log, &TComboLog::GetFlags);
  c->SetValue(1);
  struct {
    Integer Flags;
    // Each row sets a single flag bit and changes one property against the first row: 1 disables,
    // 2 hides, 4 starts a bar column, 8 checks and 16 sets AutoCheck.
    bool Enabled, Visible, Bar, Checked, AutoCheck;
  } cases[] = {{0, true, true, false, false, false}, {1, false, true, false, false, false},
               {2, true, false, false, false, false}, {4, true, true, true, false, false},
               {8, true, true, false, true, false}, {16, true, true, false, false, true}};
  TQuickPopupMenu* m = ComboPopupMenu();
  const String saved = MenuGroupSeparator;
  MenuGroupSeparator = "/";  // another builder's separator; the combo's own is "\\"
  for (const auto& k : cases) {
    log.Flags = k.Flags;
    // The menu is shared and BuildMenu adds to what is there, so it is emptied before each build
    // to keep the counts right.
    m->Items()->Clear();
    c->BuildMenu(m->Items(), TNotifyEvent(c, &TQuickCombo::ItemClick), c);
    // A, B and one submenu G, which holds both lines that start with G.
    ASSERT_EQ(m->Items()->Count(), 3);
    TMenuItem* b = Find(m->Items(), "B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Enabled, k.Enabled);
    EXPECT_EQ(b->Visible, k.Visible);
    EXPECT_EQ(b->Break == mbBarBreak, k.Bar);
    EXPECT_EQ(b->Checked, k.Checked);
    EXPECT_EQ(b->AutoCheck, k.AutoCheck);
    EXPECT_EQ(b->Hint, "hint B");
    EXPECT_TRUE(b->Default);
    EXPECT_EQ(Find(m->Items(), "A")->Hint, "hint A");
  }
  TMenuItem* g = Find(m->Items(), "G");
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->Count(), 2);
  EXPECT_EQ(g->Items(1)->Caption, "Y");
  // The tag is the line's place in the combo's list (A 0, B 1, G\X 2, G\Y 3), not its place in the
  // submenu, where Y is 1.
  EXPECT_EQ(g->Items(1)->Tag, 3);
  EXPECT_EQ(MenuGroupSeparator, "/") << "the builder's separator is back";

  c->Options2 << tbNoTree;
  m->Items()->Clear();
  c->BuildMenu(m->Items(), TNotifyEvent(c, &TQuickCombo::ItemClick), c);
  // Without the tree the grouped lines stay at the top level under their full text, which makes
  // four items.
  ASSERT_EQ(m->Items()->Count(), 4);
  EXPECT_NE(Find(m->Items(), "G\\Y"), nullptr);

  // The build swaps the global separator while it runs, so it has to put it back when a handler
  // throws as well.
  log.Throw = true;
  m->Items()->Clear();
  EXPECT_THROW(c->BuildMenu(m->Items(), TNotifyEvent(c, &TQuickCombo::ItemClick), c), std::runtime_error);
  EXPECT_EQ(MenuGroupSeparator, "/");
  m->Items()->Clear();
  MenuGroupSeparator = saved;
}

}  // namespace
