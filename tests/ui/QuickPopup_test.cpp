// The popup menu's model, its modal loop and keyboard walk, driven from
// the wait hook with injected keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/Headless.h"
#include "foundation/AllTools.h"
#include "ui/support/MenuTestEnv.h"
#include "ui/QuickControls.h"
#include "ui/QuickPopup.h"
#include "vcl/Forms.h"
#include "win/WinMessages.h"
#include "win/WinTouch.h"

namespace {
// Opens popup menus on a test form and feeds them a list of steps: a key, an injected mouse event,
// or a lambda that records state. The menu's modal loop blocks inside Run or Popup, so what must
// be seen while a menu is open is captured by a step into a local and compared after the loop has
// ended. A step list therefore has to bring the menu down itself, by Escape, by a choice or by the
// event under test. Clicks chosen with Enter or an accelerator arrive later, through
// Application->ProcessMessages. The tests of items, colours and metrics build their objects
// directly and need no loop.
class QuickPopup : public MenuTest {};

// Counts the presses the form gets.
struct PressCounter {
  int Downs = 0;
  void Down(TObject*, TMouseButton, TShiftState, Integer, Integer) { ++Downs; }
};
}  // namespace

TEST_F(QuickPopup, KeyWalkOverSeparatorsHiddenAndDisabledItems) {
  TMenuItem* r = menu->Items();
  Add(r, "&Alpha");
  Add(r, "-");
  Add(r, "Beta")->Enabled = false;
  Add(r, "-Title");
  Add(r, "Gamma");
  Add(r, "Hidden")->Visible = false;
  Add(r, "Delta")->Flags << qmfNoClick;
  Add(r, "Omega");
  // The walk stops at four items: Alpha, Gamma, Delta and Omega. Delta counts because qmfNoClick
  // prevents the click, not the selection. VK_NEXT from no selection thus visits Alpha, Gamma,
  // Delta, Omega twice and ends on Omega; starting on Alpha, eight steps come back to Alpha.
  struct Case {
    std::vector<int> keys;
    const char* selected;
  } cases[] = {
      {{VK_DOWN}, "&Alpha"},
      {{VK_UP}, "Omega"},  // from no selection: the last item itself
      {{VK_END}, "Omega"},
      {{VK_DOWN, VK_END}, "Omega"},
      {{VK_END, VK_HOME}, "&Alpha"},
      {{VK_DOWN, VK_DOWN}, "Gamma"},
      {{VK_DOWN, VK_UP}, "Omega"},  // wraps
      {{VK_END, VK_DOWN}, "&Alpha"},
      {{VK_NEXT}, "Omega"},  // eight selectable steps, wrapping
      {{VK_PRIOR}, "&Alpha"},
      {{VK_DOWN, VK_NEXT}, "&Alpha"},
  };
  for (const Case& c : cases) {
    String got;
    std::vector<std::function<void()>> steps;
    for (int k : c.keys) steps.push_back(Key(k));
    // Must precede the Escape step: the selection can be read only while the menu is still open.
    steps.push_back([&] { got = SelectedCaption(); });
    steps.push_back(Key(VK_ESCAPE));
    Run(steps);
    EXPECT_EQ(got, c.selected) << "after " << c.keys.size() << " keys ending in " << c.keys.back();
  }
  // Escape leaves without running an item, so nothing has been logged after all the cases.
  EXPECT_TRUE(clicks.Names.empty());
}

TEST_F(QuickPopup, EnterRunsTheItemAfterThePopupReturns) {
  TMenuItem* r = menu->Items();
  Add(r, "One");
  Add(r, "Two")->Flags << qmfNoClick;
  Integer open = -1;
  // Two Downs select Two, whose qmfNoClick makes the first Enter do nothing; Up goes back to One
  // and the second Enter chooses it, which ends the loop.
  Run({Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN), [&] { open = Levels(); }, Key(VK_UP), Key(VK_RETURN)});
  EXPECT_EQ(open, 1);  // no click on Two: still open
  EXPECT_TRUE(clicks.Names.empty());
  // The choice is still pending when Run returns, as the empty list just before shows; pumping
  // messages delivers it.
  Application->ProcessMessages();
  EXPECT_EQ(clicks.Names, (std::vector<std::string>{"One"}));
}

TEST_F(QuickPopup, Accelerators) {
  TMenuItem* r = menu->Items();
  Add(r, "&Save");
  Add(r, "&Send");
  Add(r, "Open");
  // With a normal caption the "&" is plain text, so Q is not an accelerator, and the caption's
  // first character is "&" rather than Q.
  Add(r, "&Quit")->Flags << qmfNormalCaption;
  Add(r, "&Print");
  String first, second;
  Integer afterQ = -1;
  // S matches Save and Send, so each press moves the selection to the next match and leaves the
  // menu open. O is the last step because its single match is chosen and closes the menu.
  Run({Key('S'), [&] { first = SelectedCaption(); }, Key('S'), [&] { second = SelectedCaption(); }, Key('Q'),
       [&] { afterQ = Levels(); }, Key('O')});
  EXPECT_EQ(first, "&Save");  // two matches: selected, not chosen
  EXPECT_EQ(second, "&Send");
  EXPECT_EQ(afterQ, 1);  // no accelerator on a normal caption, no initial "&"
  Application->ProcessMessages();
  EXPECT_EQ(clicks.Names, (std::vector<std::string>{"Open"}));  // initial as fallback, unique: chosen
  Run({Key('P')});
  Application->ProcessMessages();
  // The log is not cleared between runs, so Open from the first run is still in front.
  EXPECT_EQ(clicks.Names, (std::vector<std::string>{"Open", "&Print"}));
}

TEST_F(QuickPopup, SubmenusOpenAndCloseByLevel) {
  BuildCascade(false);
  std::vector<Integer> levels;
  auto rec = [&] { levels.push_back(Levels()); };
  // Levels after each recorded step: Right opens the second (2), Right the third (3), Left closes
  // it (2), Right reopens it (3), F3 closes it again (2), Escape closes the second (1). The last
  // Escape closes the menu itself.
  Run({Key(VK_END), Key(VK_RIGHT), rec, Key(VK_END), Key(VK_RIGHT), rec, Key(VK_LEFT), rec, Key(VK_RIGHT), rec,
       Key(VK_F3), rec, Key(VK_ESCAPE), rec, Key(VK_ESCAPE)});
  EXPECT_EQ(levels, (std::vector<Integer>{2, 3, 2, 3, 2, 1}));
  // Alt released closes every level.
  Run({Key(VK_END), Key(VK_RIGHT), Key(VK_END), Key(VK_RIGHT), rec, [] { orbit::headless::KeyDown(VK_MENU); },
       [] { orbit::headless::KeyUp(VK_MENU); }});
  EXPECT_EQ(levels.back(), 3);
  // Opening a level clicks its item first (handlers fill submenus there).
  EXPECT_EQ(clicks.Names, (std::vector<std::string>{"Sub", "Deep", "Deep", "Sub", "Deep"}));
}

namespace {
// Click handlers that change the children of the very item being opened, which is the moment a
// menu must cope with a level that shrinks to nothing or is replaced.
struct Refill {
  void Empty(TObject* Sender) { static_cast<TMenuItem*>(Sender)->Clear(); }
  void Fill(TObject* Sender) {
    auto* m = static_cast<TMenuItem*>(Sender);
    // Clearing first keeps repeated openings from piling up entries and drops the placeholder.
    m->Clear();
    for (const char* c : {"x", "y", "z"}) AddQuickMenuItem(m, -1, c, TNotifyEvent());
  }
};
}  // namespace

TEST_F(QuickPopup, LevelsFilledOrEmptiedByTheirClickHandler) {
  Refill refill;
  TMenuItem* r = menu->Items();
  TQuickMenuItem* gone = AddQuickMenuItem(r, -1, "Gone", TNotifyEvent(&refill, &Refill::Empty));
  // Gives the item a child before its handler runs, so that Right has a submenu to open; Empty
  // then removes it during the click.
  Add(gone, "placeholder");
  TQuickMenuItem* filled = AddQuickMenuItem(r, -1, "Filled", TNotifyEvent(&refill, &Refill::Fill));
  Add(filled, "placeholder");
  Integer emptyLevels = 0;
  String afterKeys, inFilled;
  // Once the emptied level is open, Down, End, Up, Next and a letter all have to find nothing and
  // leave the selection at none. Escape returns to the first level, End goes to Filled, and End
  // inside it reaches the last of the fresh entries. The two final Escapes close both levels.
  Run({Key(VK_HOME), Key(VK_RIGHT), [&] { emptyLevels = Levels(); }, Key(VK_DOWN), Key(VK_END), Key(VK_UP),
       Key(VK_NEXT), Key('X'), [&] { afterKeys = SelectedCaption(); }, Key(VK_ESCAPE), Key(VK_END), Key(VK_RIGHT),
       Key(VK_END), [&] { inFilled = SelectedCaption(); }, Key(VK_ESCAPE), Key(VK_ESCAPE)});
  EXPECT_EQ(emptyLevels, 2);  // the emptied level opens with no children
  EXPECT_EQ(afterKeys, "(none)");
  EXPECT_EQ(inFilled, "z");
}

TEST_F(QuickPopup, NavigationRequestTable) {
  TMenuItem* r = menu->Items();
  Add(r, "A");
  Add(Add(r, "B"), "B1");
  Add(r, "C");
  // Each row starts with B selected, the middle item and the one with a submenu, so a move back
  // (A), a move on (C) and no move (B) can be told apart. An answer of 1 means the request was
  // accepted, even where it changed nothing, as with {10, 0}; 0 means it was refused and the
  // selection stayed.
  struct Case {
    Integer command, value, answer, levels;
    const char* selected;
  } cases[] = {
      {0, -1, 1, 1, "A"}, {0, 0, 1, 1, "B"}, {0, 1, 1, 1, "C"}, {1, -1, 1, 1, "A"}, {1, 1, 1, 1, "C"},
      {3, -1, 1, 1, "A"}, {3, 1, 1, 1, "C"}, {7, -1, 1, 1, "A"}, {7, 0, 1, 1, "B"}, {7, 1, 1, 1, "C"},
      {10, 1, 1, 2, "(none)"}, {10, 0, 1, 1, "B"}, {10, -1, 1, 1, "B"}, {11, 1, 1, 0, "(none)"}, {11, 0, 1, 1, "B"},
      {13, 1, 1, 1, "A"}, {40, 1, 1, 1, "A"}, {13, -1, 1, 1, "B"}, {14, 1, 1, 1, "C"}, {41, 1, 1, 1, "C"},
      {41, 0, 1, 1, "B"}, {42, 1, 1, 1, "B"}, {43, 1, 1, 2, "(none)"}, {43, -1, 1, 1, "B"}, {5, 1, 0, 1, "B"},
      {2, 1, 0, 1, "B"}, {99, -1, 0, 1, "B"},
  };
  for (const Case& c : cases) {
    Integer answer = -1, levels = -1;
    String selected;
    // Command 14 with value 1 moves to the next item: from no selection to A, then to B.
    Run({[] {
           PopupMenuNavigate(14, 1);
           PopupMenuNavigate(14, 1);
         },
         [&] {
           answer = PopupMenuNavigate(c.command, c.value);
           levels = Levels();
           selected = SelectedCaption();
         },
         [] { CloseCurrentPopupMenu(); }});
    EXPECT_EQ(answer, c.answer) << c.command << " " << c.value;
    EXPECT_EQ(levels, c.levels) << c.command << " " << c.value;
    EXPECT_EQ(selected, c.selected) << c.command << " " << c.value;
  }
  // Without an open menu even a request that the table shows as accepted is refused.
  EXPECT_EQ(PopupMenuNavigate(10, 1), 0);  // none open
  EXPECT_FALSE(CloseCurrentPopupMenu());
}

TEST_F(QuickPopup, OneMenuOpenAtATime) {
  TQuickPopupMenu* other = new TQuickPopupMenu(form);
  Add(other->Items(), "Other");
  Add(menu->Items(), "Mine");
  TQuickPopupMenu* seen = nullptr;
  // One driver serves both loops: its first step starts the other menu from within this menu's
  // loop, and the remaining two steps are then taken by the other menu's loop.
  MenuDriver d(form->Handle());
  d.Add([&] { other->Popup(5, 5); });  // closes this menu, runs the other
  d.Add([&] { seen = GetCurrentPopupMenu(); });
  d.Add(Key(VK_ESCAPE));
  menu->Popup(10, 10);
  EXPECT_EQ(seen, other);
  EXPECT_FALSE(IsPopupMenuOpen());
  // No step is left over, so the Escape was used up by the other menu and this one ended without a
  // key of its own.
  EXPECT_EQ(d.Left(), 0u);
}

TEST_F(QuickPopup, OutsideClicksClickThroughUnlessEaten) {
  Add(menu->Items(), "Item");
  PressCounter counter;
  int& downs = counter.Downs;
  form->OnMouseDown = TMouseEvent(&counter, &PressCounter::Down);
  auto press = [] { orbit::headless::MouseDown(); };
  // Runs after the loop has returned; pumping the messages is what lets a press that was passed on
  // reach the form's handler before the count is compared.
  auto release = [] {
    orbit::headless::MouseUp();
    Application->ProcessMessages();
  };
  orbit::headless::MouseMove(50, 50);
  // The press is the only step, so the menu has to close because of it.
  Run({press});
  release();
  EXPECT_EQ(downs, 1);  // delivered after the menu closed
  menu->SetOptions(menu->Options() + poEatClicks);
  orbit::headless::MouseMove(80, 60);
  Run({press});
  release();
  // Still 1 from the first press: with poEatClicks the second one closed the menu without reaching
  // the form.
  EXPECT_EQ(downs, 1);
  EXPECT_FALSE(CloseClickThroughPopupMenu());
  // Assigns a fresh set, which also drops the poEatClicks added above.
  menu->SetOptions(TQuickPopupOptions{poClickAnyOutside});
  bool through = false;
  // The call itself closes the menu, so no Escape follows. It reports true here, against false
  // above where no menu was open.
  Run({[&] {
    EXPECT_TRUE(IsPopupMenuOpen());
    through = CloseClickThroughPopupMenu();
  }});
  EXPECT_TRUE(through);
}

// A gesture starting on a toolkit window while a menu is open: blocked
// while the menu stays, or the menu closes when outside clicks close it.
// A gesture beginning outside an open menu is blocked, or closes a menu that
// outside clicks close; on a level window and its controls it runs.
TEST_F(QuickPopup, GesturesWhileAMenuIsOpen) {
  Add(menu->Items(), "Item");
  auto* pad = new TQuickCustomControl(form);
  pad->SetParent(form);
  pad->SetBounds(100, 100, 50, 50);
  auto* other = new TVectorForm(form);
  other->SetBounds(200, 150, 80, 60);
  ShowNoActivate(other);
  enum Target { Pad, OtherForm, Level, LevelControl };
  // Called from inside a step, since the level window exists only while the menu is open.
  auto window = [&](Target T) -> HWND {
    if (T == Pad) return pad->Handle();
    if (T == OtherForm) return other->Handle();
    TQuickPopupMenuWindow* w = GetCurrentPopupMenu()->TopWindow();
    if (T == Level) return w->Handle();
    auto* c = new TQuickCustomControl(w);  // freed with its level
    c->SetParent(w);
    c->SetBounds(2, 2, 10, 10);
    return c->Handle();
  };
  struct Case {
    Target On;
    bool ClickAnyOutside, Blocked, StaysOpen;
  } cases[] = {
      {Pad, false, true, true},          {OtherForm, false, true, true},   {Level, false, false, true},
      {LevelControl, false, false, true}, {Pad, true, false, false},        {OtherForm, true, false, false},
      {Level, true, false, true},         {LevelControl, true, false, true},
  };
  for (const Case& c : cases) {
    menu->SetOptions(c.ClickAnyOutside ? TQuickPopupOptions{poClickAnyOutside} : TQuickPopupOptions());
    bool blocked = false, open = false;
    std::vector<std::function<void()>> steps{[&] {
      const HWND h = window(c.On);
      RECT r{};
      GetWindowRect(h, &r);
      GESTURECONFIG reset{0, 0, 0};  // neither wanted nor blocked
      // Pad and OtherForm are used in two cases each, blocked in the first and not in the second;
      // without this reset the block left by the earlier case would be read again.
      SetGestureConfig(h, 0, 1, &reset, sizeof reset);
      GESTURENOTIFYSTRUCT n{};
      n.cbSize = sizeof n;
      n.hwndTarget = h;
      n.ptsLocation = POINTS{(SHORT)(r.left + 1), (SHORT)(r.top + 1)};
      // SendMessage returns after the window has handled the notification, so the configuration
      // and the level count read next already show its effect.
      SendMessage(h, WM_GESTURENOTIFY, 0, (LPARAM)&n);
      GESTURECONFIG all{0, 0, 0};
      UINT count = 1;
      blocked = GetGestureConfig(h, 0, 0, &count, &all, sizeof all) && all.dwBlock == 1 && all.dwWant == 0;
      open = Levels() > 0;
    }};
    // Where the gesture closes the menu the loop ends by itself; otherwise a key has to end it.
    if (c.StaysOpen) steps.push_back(Key(VK_ESCAPE));
    Run(steps);
    EXPECT_EQ(blocked, c.Blocked) << c.On << " " << c.ClickAnyOutside;
    EXPECT_EQ(open, c.StaysOpen) << c.On << " " << c.ClickAnyOutside;
  }
}

TEST_F(QuickPopup, AnotherApplicationsActivationClosesTheMenu) {
  Add(menu->Items(), "Item");
  // No closing key follows: the activation has to end the loop, and it must not count as choosing
  // the item.
  Run({[] { orbit::headless::ActivateForeignWindow(); }});
  EXPECT_TRUE(clicks.Names.empty());
}

TEST(QuickMenuItem, SeparatorsRadioClicksAndMoves) {
  TQuickMenuItem root(nullptr);
  Clicked clicks;
  // A leading "-" makes a line, with or without a title after it. qmfNormalCaption turns that off,
  // and a "-" further on or an empty caption does not count.
  struct {
    const char* caption;
    bool normal, line;
  } lines[] = {{"-", false, true}, {"-Title", false, true}, {"-x", true, false}, {"a-", false, false}, {"", false, false}};
  for (auto& l : lines) {
    TQuickMenuItem m(nullptr);
    m.Caption = l.caption;
    if (l.normal) m.Flags << qmfNormalCaption;
    EXPECT_EQ(m.IsLine(), l.line) << l.caption;
  }
  TQuickMenuItem* a = AddQuickMenuItem(&root, -1, "a", TNotifyEvent(&clicks, &Clicked::Click));
  // Index 0 inserts in front, while -1 appends.
  TQuickMenuItem* b = AddQuickMenuItem(&root, 0, "b", TNotifyEvent(&clicks, &Clicked::Click));
  EXPECT_EQ(root.Item(0), b);
  a->RadioItem = b->RadioItem = true;
  a->AutoCheck = b->AutoCheck = true;
  a->Checked = true;
  a->Click();  // already checked: ignored
  // Checking b through its click unchecks a, its neighbour in the radio group. Click calls the
  // handler at once, so no message pump is needed here.
  b->Click();
  EXPECT_EQ(clicks.Names, (std::vector<std::string>{"b"}));
  EXPECT_TRUE(b->Checked);
  EXPECT_FALSE(a->Checked);
  // Declared before the item it owns: locals are destroyed in reverse order, so the item goes
  // first.
  TComponent owner(nullptr);
  TQuickMenuItem other(&owner);
  // The moved item ends up owned by the new parent's owner, not by the new parent itself.
  b->MoveTo(&other, 0, true);
  EXPECT_EQ(root.Count(), 1);
  EXPECT_EQ(other.Item(0), b);
  EXPECT_EQ(b->GetOwner(), &owner);
  // Reachability: a hidden item runs only with qmfClickIfInvisible.
  b->Visible = false;
  EXPECT_FALSE(b->CanBeExecuted());
  b->Flags << qmfClickIfInvisible;
  EXPECT_TRUE(b->CanBeExecuted());
}

TEST(QuickMenuItem, AddItemsFromListGroups) {
  // Writes a menu tree as text, caption:tag with children in braces, e.g. Size:0{Big:11,Small:12}.
  // A lambda cannot name itself, so it receives itself as an argument to recurse.
  auto shape = [](TMenuItem* m, auto&& self) -> std::string {
    std::string s;
    for (Integer i = 0; i < m->Count(); ++i) {
      TMenuItem* c = m->Items(i);
      s += (s.empty() ? "" : ",") + c->Caption + ":" + std::to_string(c->Tag);
      if (c->Count()) s += "{" + self(c, self) + "}";
    }
    return s;
  };
  // Tags are the base 10 plus the position in the list: Top 10, Big 11, Small 12, the separator
  // 13, Default 14; items made for a path's groups keep 0. Mode 0 nests the groups as submenus,
  // mode 2 flattens them under title lines, and mode 1 uses a title line for the outer group and a
  // submenu for the inner one.
  struct Case {
    Integer mode;
    const char* want;
  } cases[] = {
      {0, "Keep:0,Fx:0{Size:0{Big:11,Small:12}},Top:10,-:13,Default:14"},
      {2, "Keep:0,Top:10,-Fx:0,-Size:0,Big:11,Small:12,-:13,Default:14"},
      {1, "Keep:0,Top:10,-Fx:0,Size:0{Big:11,Small:12},-:13,Default:14"},
  };
  for (const Case& c : cases) {
    TQuickMenuItem root(nullptr);
    // Present beforehand to show that the list is appended and existing items stay.
    AddQuickMenuItem(&root, -1, "Keep", TNotifyEvent());
    TStringList list;
    for (const char* s : {"Top", "Fx\\Size\\Big", "Fx\\Size\\Small", "-", "Default"}) list.Add(s);
    root.AddItemsFromList(&list, c.mode, 10, TNotifyEvent(), TOnItemCreated(), 0);
    EXPECT_EQ(shape(&root, shape), c.want) << "mode " << c.mode;
    TMenuItem* def = nullptr;
    TMenuItem* line = nullptr;
    for (Integer i = 0; i < root.Count(); ++i) {
      if (root.Items(i)->Caption == "Default") def = root.Items(i);
      if (root.Items(i)->Caption == "-") line = root.Items(i);
    }
    ASSERT_TRUE(def && line);
    EXPECT_TRUE(def->Default);
    EXPECT_TRUE(static_cast<TQuickMenuItem*>(def)->Flags.Contains(qmfNormalCaption));
    // The separator entry must lack the flag that Default has, or it would no longer count as a
    // line.
    EXPECT_FALSE(static_cast<TQuickMenuItem*>(line)->Flags.Contains(qmfNormalCaption));
  }
  // Tags from the strings' objects.
  TQuickMenuItem root(nullptr);
  TStringList list;
  list.AddObject("a", reinterpret_cast<TObject*>(intptr_t(7)));
  // With 1 as the last argument the object's value is added to the base: 100 + 7 = 107, where the
  // position would give 100.
  root.AddItemsFromList(&list, 0, 100, TNotifyEvent(), TOnItemCreated(), 1);
  EXPECT_EQ(root.Items(0)->Tag, 107);
}

TEST(QuickMenuProp, ColourSchemes) {
  TQuickMenuProp p;
  p.SetColors(0x00C7C2B9, 0x00756C5E, 1);
  // Expected colours come from the same blend and lighten helpers, so the test fixes which colours
  // are mixed and by how much, not the resulting RGB values.
  const TColor d = BlendColors(0x00756C5E, 0x00C7C2B9, 110);
  EXPECT_EQ(p.FrameColor, LightenColor(0x00C7C2B9, -168));
  EXPECT_EQ(p.TextColor, 0);
  EXPECT_EQ(p.HighlightTextColor, LightenColor(0x00756C5E, 136));
  EXPECT_EQ(p.HoverColor, BlendColors(0x00756C5E, 0x00C7C2B9, 32));
  EXPECT_EQ(p.DisabledTextColor, d);
  EXPECT_EQ(p.LineColor, d);
  EXPECT_EQ(p.LineTextColor, LightenColor(d, 68));
  p.SetColorsEx(0x00FFFFFF, 0x00FF0000, 0x00000010, 0x00FFFFFF, 0);
  EXPECT_EQ(p.DisabledTextColor, BlendColors(0x10, 0xFFFFFF, 58));
  EXPECT_EQ(p.LineColor, 0);
  EXPECT_EQ(p.LineTextColor, BlendColors(0xFFFFFF, 0, 192));
  p.SetBaseColor(0x00FFFFFF, 0x00FF8000);
  EXPECT_EQ(p.BackColor, LightenColor(0x00FFFFFF, -164));  // the floor
  EXPECT_EQ(p.Opacity, 236);
  EXPECT_EQ(p.Margins, (TRect{0, 0, 0, 0}));
  TQuickMenuProp copy;
  copy.AssignStyle(&p);
  EXPECT_EQ(copy.BackColor, p.BackColor);
  EXPECT_EQ(copy.Opacity, 236);
}

TEST(QuickMenuProp, ScaleMetrics) {
  // Sizes grow with the scale but do not fall below their values at 1. For 1.25 the short cut gap
  // is 22 * 1.25 = 27.5, giving 28, while the margin's 2.5 gives 2. For 0.5 the row equals that of
  // 1.
  struct Case {
    Single scale;
    Integer margin, frame, gap, shortcutGap, noArrow;
  } cases[] = {{1, 2, 2, 1, 22, 8}, {1.25f, 2, 2, 1, 28, 10}, {2, 4, 3, 1, 44, 16}, {0.5f, 2, 2, 1, 22, 8}};
  for (const Case& c : cases) {
    TQuickMenuProp p;
    p.SetScale(c.scale);
    EXPECT_EQ(p.Margins, (TRect{c.margin, c.margin, c.margin, c.margin})) << c.scale;
    EXPECT_EQ(p.FrameWidth, c.frame) << c.scale;
    EXPECT_EQ(p.ColumnGap, c.gap) << c.scale;
    EXPECT_EQ(p.ShortCutGap, c.shortcutGap) << c.scale;
    EXPECT_EQ(p.NoArrowWidth, c.noArrow) << c.scale;
    // A request of 0.5 is raised to at least 9/11, about 0.82.
    EXPECT_GE(p.Scale, 9.0f / 11.0f);
    EXPECT_EQ(p.CheckWidth, p.ArrowWidth);
  }
}

// While the loop runs: queued main-thread methods run when it idles, the
// caret is hidden, and F1 looks up the help context without closing.
TEST_F(QuickPopup, IdleWorkCaretAndHelpContext) {
  TMenuItem* r = menu->Items();
  menu->HelpContext = 7;
  Add(r, "Plain");
  Add(r, "Helped")->HelpContext = 12;
  TQuickMenuItem* sub = Add(r, "Sub");
  sub->HelpContext = 30;
  Add(sub, "Inner");
  bool ran = false, ranBeforeNext = false, hidden = false;
  std::vector<Integer> contexts;
  Integer levelsAfterF1 = 0;
  auto ctx = [&] { contexts.push_back(GetCurrentPopupMenu()->HelpContextOfTop()); };
  Run({[&] { QueueMainThreadMethod([&] { ran = true; }); },
       [&] {
         ranBeforeNext = ran;
         // ShowCaret succeeds only if something had hidden the caret, so its result tells whether
         // the loop did. HideCaret then restores the count, leaving the loop's own show balanced.
         hidden = ShowCaret(nullptr);  // the loop's hide count
         HideCaret(nullptr);
       },
       Key(VK_DOWN), ctx, Key(VK_DOWN), ctx, Key(VK_DOWN), Key(VK_RIGHT), Key(VK_DOWN), ctx,
       [&] { PostMessage(form->Handle(), WM_KEYF1, 0, 0); }, [&] { levelsAfterF1 = Levels(); }, Key(VK_ESCAPE),
       Key(VK_ESCAPE)});
  EXPECT_TRUE(ranBeforeNext);
  EXPECT_TRUE(hidden);
  EXPECT_FALSE(ShowCaret(nullptr));  // shown again after the loop
  EXPECT_EQ(contexts, (std::vector<Integer>{7, 12, 30}));  // the menu's, the item's, the level's item's
  EXPECT_EQ(levelsAfterF1, 2);
}

// A key down on a form runs the item of its popup menus with that short cut:
// a hidden one only with qmfClickIfInvisible, a disabled one never.
TEST_F(QuickPopup, ShortCutsOfTheFormsPopupMenus) {
  TMenuItem* r = menu->Items();
  TQuickMenuItem* copy = Add(r, "Copy");
  // 0x4000 is the Ctrl bit of a VCL short cut, combined with the key's code.
  copy->ShortCut = 'C' | 0x4000;
  copy->Visible = false;
  TQuickMenuItem* paste = Add(r, "Paste");
  paste->ShortCut = 'V' | 0x4000;
  paste->Enabled = false;
  // Pumps messages after the keys are released, so a click caused by the short cut is logged
  // before the caller checks. No menu is opened in this test.
  auto ctrl = [](int Vk) {
    orbit::headless::KeyDown(VK_CONTROL);
    orbit::headless::KeyPress(Vk);
    orbit::headless::KeyUp(VK_CONTROL);
    Application->ProcessMessages();
  };
  form->SetFocus();
  ctrl('C');
  EXPECT_TRUE(clicks.Names.empty());
  copy->Flags << qmfClickIfInvisible;
  ctrl('C');
  // Paste is visible but disabled, so the log keeps the single Copy.
  ctrl('V');
  EXPECT_EQ(clicks.Names, (std::vector<std::string>{"Copy"}));
}

// An outside press on the control the menu was opened for closes the menu
// and is eaten, unless outside clicks always reach their target.
TEST_F(QuickPopup, OutsidePressOnThePopupComponent) {
  Add(menu->Items(), "Item");
  PressCounter counter;
  // A reference into the counter the handler increments, so resetting it for each case resets the
  // handler's count too.
  int& downs = counter.Downs;
  form->OnMouseDown = TMouseEvent(&counter, &PressCounter::Down);
  struct Case {
    TQuickPopupOptions options;
    int downs;
  } cases[] = {{TQuickPopupOptions{}, 0}, {TQuickPopupOptions{poClickAnyOutside}, 1}};
  for (const Case& c : cases) {
    downs = 0;
    menu->SetOptions(c.options);
    orbit::AdvanceClock(1000);  // no double click with the last case's press
    orbit::headless::MouseMove(250, 150);
    MenuDriver d(form->Handle());
    d.Add([] { orbit::headless::MouseDown(); });
    // The third argument names the form as the control the menu belongs to, and the press lands on
    // that same form. PopupEx blocks until the press has closed the menu; the release and the pump
    // afterwards let a press that was passed on arrive before the count is read.
    menu->PopupEx(10, 10, form, nullptr);
    orbit::headless::MouseUp();
    Application->ProcessMessages();
    EXPECT_EQ(downs, c.downs);
  }
}
