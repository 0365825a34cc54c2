// Menu items: the tree, separator reduction, short-cut texts and commands
// executed through the popup-list window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/Menus.h"
#include "win/WinMessages.h"

TEST(Menus, RethinkLinesHidesLeadingTrailingAndDoubledLines) {
  struct Case {
    const char* layout;  // '-' a line, 'x' an item, 'h' a hidden item
    const char* visible;
  } cases[] = {
      {"-x-x-", "01110"}, {"x--x", "1101"}, {"x-h-x", "11001"}, {"--", "00"}, {"x-h", "100"},
  };
  for (const Case& c : cases) {
    TMenuItem root(nullptr);
    for (const char* p = c.layout; *p; ++p) {
      auto* m = new TMenuItem(nullptr);
      m->Caption = *p == '-' ? "-" : "item";
      m->Visible = *p != 'h';
      root.Add(m);
    }
    root.RethinkLines();
    std::string got;
    for (Integer i = 0; i < root.Count(); ++i) got += root.Items(i)->Visible ? '1' : '0';
    EXPECT_EQ(got, c.visible) << c.layout;
  }
}

TEST(Menus, ShortCutTexts) {
  struct Case {
    TShortCut shortcut;
    const char* text;
  } cases[] = {{'S' | 0x4000, "Ctrl+S"}, {0x70 + 2, "F3"}, {0x2E | 0x2000, "Shift+Del"},
               {'1' | 0x8000 | 0x4000, "Ctrl+Alt+1"}, {0x0D, "Enter"}, {0x07, ""}};
  for (const Case& c : cases) EXPECT_EQ(ShortCutToText(c.shortcut), c.text) << c.shortcut;
}

namespace {
struct Log {
  void Click(TObject* Sender) { Names.push_back(static_cast<TMenuItem*>(Sender)->Caption); }
  std::vector<std::string> Names;
};
}  // namespace

TEST(Menus, PopupListWindowRunsTheItemOfAPostedCommand) {
  Log log;
  TPopupMenu menu(nullptr);
  TMenuItem* sub = menu.CreateMenuItem();
  sub->Caption = "Sub";
  menu.Items()->Add(sub);
  TMenuItem* leaf = menu.CreateMenuItem();
  leaf->Caption = "Leaf";
  leaf->OnClick = TNotifyEvent(&log, &Log::Click);
  leaf->AutoCheck = true;
  sub->Add(leaf);
  EXPECT_NE(leaf->Command(), sub->Command());
  PostMessage(PopupListWindow(), WM_COMMAND, leaf->Command(), 0);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(log.Names, (std::vector<std::string>{"Leaf"}));
  EXPECT_TRUE(leaf->Checked);
  EXPECT_FALSE(menu.DispatchCommand(0));
  // An item that is not visible, or under a disabled parent, cannot run.
  sub->Enabled = false;
  EXPECT_FALSE(leaf->CanBeExecuted());
}

// The flag says whether an item has run for its short cut: a click or a
// command leaves it as it is, a key without an item too, and once set it stays.
TEST(Menus, ShortCutFlagIsSetBeforeTheItemRunsAndNeverCleared) {
  struct Seen : TObject {
    std::vector<bool> Flags;
    void Click(TObject*) { Flags.push_back(MenuCommandByShortCut()); }
  } seen;
  TPopupMenu menu(nullptr);
  TMenuItem* item = menu.CreateMenuItem();
  item->Caption = "Item";
  item->ShortCut = 0x4000 | 'K';
  item->OnClick = TNotifyEvent(&seen, &Seen::Click);
  menu.Items()->Add(item);
  item->Click();
  EXPECT_FALSE(menu.DispatchCommand(0));
  EXPECT_FALSE(menu.IsShortCut('K'));  // no item has that key
  EXPECT_FALSE(MenuCommandByShortCut());
  EXPECT_TRUE(menu.IsShortCut(0x4000 | 'K'));
  item->Click();
  EXPECT_EQ(seen.Flags, (std::vector<bool>{false, true, true}));
  EXPECT_TRUE(MenuCommandByShortCut());
}
