// The popup menu's level windows: submenus by hover and keys, the mouse
// rules, layout, the per-level fades, the glow and the flash of an executed
// item; driven from the wait hook on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "display/Display.h"
#include "foundation/AllTools.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/VistaUtil.h"
#include "foundation/WinTools.h"
#include "ui/support/Golden.h"
#include "ui/support/MenuTestEnv.h"
#include "ui/support/Rasteriser.h"
#include "ui/Numb.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "win/WinCursor.h"
#include "win/WinPaint.h"
#include "win/WinWindows.h"

namespace {
// A display that composes: sheets of glass show their painted alpha.
class ComposingDisplay : public orbit::display::Backend {
 public:
  const char* Name() const override { return "composing"; }
  bool CompositionEnabled() const override { return true; }
};

// Fancy-animation level, menu transparency and composition for one test.
class AlphaSettings {
 public:
  // Saves the global settings before changing them. InitQuickPopup runs before DefaultMenuStyle is
  // read, and the display is installed before UpdateMenuAlphaMode, because the mode depends on
  // composition as well as on the two settings.
  AlphaSettings(Integer Fancy, bool Transparent, bool Composing)
      : fancy_(FancyAnimations), transparent_(MenuTransparency) {
    InitQuickPopup();
    opacity_ = DefaultMenuStyle->Opacity;
    if (Composing) orbit::display::Install(&display_);
    FancyAnimations = Fancy;
    MenuTransparency = Transparent;
    UpdateMenuAlphaMode();
    // The opacity follows the mode just computed: 251 for a mode above 0, otherwise the full 255.
    // The fade tests take their expected numbers from this 251.
    DefaultMenuStyle->Opacity = MenuAlphaMode > 0 ? 251 : 255;
  }
  // Puts the globals back, so one test's settings do not leak into the next. The display goes
  // first: the mode must be worked out again without it, and display_ ends with this object.
  ~AlphaSettings() {
    orbit::display::Install(nullptr);
    FancyAnimations = fancy_;
    MenuTransparency = transparent_;
    UpdateMenuAlphaMode();
    DefaultMenuStyle->Opacity = opacity_;
  }

 private:
  // Installed by address, so this object has to stay in place for as long as the display is in
  // use.
  ComposingDisplay display_;
  Integer fancy_;
  bool transparent_;
  Integer opacity_ = 255;
};

class MenuWindows : public MenuTest {
 protected:
  void BuildCascade() { MenuTest::BuildCascade(true); }
  // Gives an empty rectangle for a level that is not open, so a step can ask for any level without
  // a null check.
  static TRect Bounds(Integer L) { return Level(L) ? Level(L)->BoundsRect() : TRect{}; }
};
}  // namespace

// Brackets each delay from both sides: nothing has changed one millisecond before it, and the
// level count changes on the next millisecond. The last steps open two submenus in turn, and the
// three Escapes close the three levels one by one.
TEST_F(MenuWindows, HoverOpensAfter300AndALeafClosesTheLevelsAbove) {
  BuildCascade();
  std::vector<Integer> levels;
  auto rec = [&] { levels.push_back(Levels()); };
  Run({MoveTo(0, 1), Wait(299), rec, Wait(1), rec,  // over Sub: its level opens at 300 ms
       MoveTo(0, 2), Wait(449), rec, Wait(1), rec,  // over a leaf: closes it at 450 ms
       MoveTo(0, 1), Wait(300), rec, MoveTo(1, 1), Wait(300), rec, Key(VK_ESCAPE), Key(VK_ESCAPE), Key(VK_ESCAPE)});
  // Read in order: 299 ms gives 1, 300 ms gives 2, 449 ms over the leaf still 2, 450 ms gives 1.
  // Hovering the submenu item again gives 2, and its own submenu item gives 3.
  EXPECT_EQ(levels, (std::vector<Integer>{1, 2, 2, 1, 2, 3}));
  EXPECT_TRUE(clicks.Names.size() >= 2u);  // opening clicks the submenu items
}

// Two Downs reach the item at index 1, and Right opens its submenu. The rectangles are taken
// inside a step because the levels exist only while Run is driving the menu.
TEST_F(MenuWindows, RightOpensLeftClosesAndSubmenusSitBesideTheirItem) {
  BuildCascade();
  TRect root, sub, item;
  Integer afterLeft = 0;
  Run({Key(VK_DOWN), Key(VK_DOWN), Key(VK_RIGHT),
       [&] {
         root = Bounds(0);
         sub = Bounds(1);
         TRect r = Level(0)->ItemRect(1);
         // Item rectangles are in client coordinates and window bounds in screen coordinates, so
         // the item is converted before the two are compared.
         TPoint a = Level(0)->ClientToScreen(TPoint{r.Left, r.Top});
         item = TRect{a.X, a.Y, a.X + r.Width(), a.Y + r.Height()};
       },
       Key(VK_LEFT), [&] { afterLeft = Levels(); }, Key(VK_ESCAPE)});
  EXPECT_EQ(afterLeft, 1);
  const TQuickMenuProp* s = DefaultMenuStyle;
  // The parent's right frame begins at the item's right edge plus the right margin, so the
  // submenu's left frame lies over it.
  EXPECT_EQ(sub.Left, item.Right + s->Margins.Right);  // right of the item, frame and margin aligned
  // Going up by the frame and the top margin brings the submenu's first item level with the parent
  // item.
  EXPECT_EQ(sub.Top, item.Top - s->FrameWidth - s->Margins.Top);
  EXPECT_GT(sub.Left, root.Left);
}

// Opens the root at x = 395, close to the right edge of the 400-pixel work area, so there is no
// room for a submenu on the right. The side is read from each level's own style, which shows how
// the choice passes from level to level.
TEST_F(MenuWindows, ALevelThatWouldCoverItsItemFlipsAndDeeperLevelsKeepTheSide) {
  BuildCascade();
  TRect b0, b1, b2;
  Byte flip1 = 0, flip2 = 0;
  Run({Key(VK_DOWN), Key(VK_DOWN), Key(VK_RIGHT), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RIGHT),
       [&] {
         b0 = Bounds(0);
         b1 = Bounds(1);
         b2 = Bounds(2);
         flip1 = Level(1)->Style->FlipSide;
         flip2 = Level(2)->Style->FlipSide;
       },
       Key(VK_ESCAPE), Key(VK_ESCAPE), Key(VK_ESCAPE)},
      395, 10);
  EXPECT_EQ(flip1, 1);
  EXPECT_EQ(flip2, 1);  // copied down, not flipped again
  // Right-aligned at the parent item's left edge.
  const Integer inset = DefaultMenuStyle->FrameWidth + DefaultMenuStyle->Margins.Left;
  // The parent item starts at b0.Left + inset. Right is exclusive, so the extra 1 makes the
  // flipped level overlap the item's first pixel column.
  EXPECT_EQ(b1.Right, b0.Left + inset + 1);
  EXPECT_EQ(b2.Right, b1.Left + inset + 1);
  EXPECT_GE(b2.Left, 1);
}

// The button goes down at (20, 16) before the menu opens and comes up inside it. Moves of 0 and 10
// pixels leave the release without effect; a move of 17 passes the limit and the release chooses
// an item.
TEST_F(MenuWindows, TheOpeningPressReleasesIntoNothingUntilTheCursorMoves16Pixels) {
  TMenuItem* r = menu->Items();
  for (const char* c : {"One", "Two", "Three", "Four"}) Add(r, c);
  struct Case {
    Integer dy;  // cursor move before the release
    bool chosen;
  } cases[] = {{0, false}, {10, false}, {17, true}};
  for (const Case& c : cases) {
    // The recorded clicks add up over the passes, so they are cleared before each case.
    clicks.Names.clear();
    orbit::headless::MouseMove(20, 16);
    orbit::headless::MouseDown();
    Application->ProcessMessages();
    // Stays -1 if the menu closes before the recording step gets its turn, which is how a chosen
    // item shows itself.
    Integer open = -1;
    Run({[&] { orbit::headless::MouseMove(20, 16 + c.dy); },
         [] { orbit::headless::MouseUp(); }, [&] { open = Levels(); }, Key(VK_ESCAPE)});
    Application->ProcessMessages();
    EXPECT_EQ(open, c.chosen ? -1 : 1) << c.dy;  // a chosen item closed the menu before the step
    EXPECT_EQ(clicks.Names.size(), c.chosen ? 1u : 0u) << c.dy;
  }
}

// Item 1 has qmfNoClose and item 2 has qmfNoClick. A right click on item 1 runs it and leaves the
// menu open, a left click on item 2 does nothing, and a left click on item 1 runs it again and
// closes the menu.
TEST_F(MenuWindows, ClicksInsideChooseARightClickRunsANoCloseItemAndKeepsTheMenu) {
  TMenuItem* r = menu->Items();
  Add(r, "Plain");
  Add(r, "Stay")->Flags << qmfNoClose;
  Add(r, "Dead")->Flags << qmfNoClick;
  auto click = [](Integer Item, orbit::headless::Button B) {
    // Captures by value because the returned step runs after the parameters are gone. The item's
    // centre is looked up only when the step runs, since there is no level to measure before that.
    return [=] {
      TPoint p = ItemCentre(0, Item);
      orbit::headless::MouseMove(p.X, p.Y);  // queued for the menu's loop, not dispatched here
      orbit::headless::MouseDown(B);
      orbit::headless::MouseUp(B);
    };
  };
  std::vector<Integer> levels;
  std::vector<size_t> runs;
  auto rec = [&] {
    levels.push_back(Levels());
    runs.push_back(clicks.Names.size());
  };
  orbit::headless::MouseMove(200, 250);
  Run({click(1, orbit::headless::Right), rec, click(2, orbit::headless::Left), rec, click(1, orbit::headless::Left),
       rec});
  Application->ProcessMessages();
  EXPECT_EQ(levels, (std::vector<Integer>{1, 1}));  // the left click closed it: no third record
  // The second 1 shows that the click on the qmfNoClick item added no run.
  EXPECT_EQ(runs, (std::vector<size_t>{1, 1}));      // the right click ran while the menu stayed
  EXPECT_EQ(clicks.Names, (std::vector<std::string>{"Stay", "Stay"}));
  orbit::headless::MouseMove(200, 250);
  Run({click(0, orbit::headless::Left)});
  Application->ProcessMessages();
  EXPECT_EQ(clicks.Names.back(), "Plain");
}

// One wheel notch down moves the selection from the first item to the second and takes the cursor
// along. The cursor lands at the item's middle height; its x is kept only if it was far enough
// from the item's left edge.
TEST_F(MenuWindows, TheWheelStepsTheSelectionAndPutsTheCursorOnIt) {
  TMenuItem* r = menu->Items();
  for (const char* c : {"One", "Two", "Three"}) Add(r, c);
  struct Case {
    Integer dx;  // cursor from the item's left edge
    bool keepsX;
  } cases[] = {{2, false}, {4, true}, {30, true}};
  for (const Case& c : cases) {
    POINT after{};
    TRect item;
    String selected;
    Run({[&] {
           TQuickPopupMenuWindow* w = Level(0);
           TRect r0 = w->ItemRect(0);
           // Bottom is exclusive, so Bottom - 1 is the last row that still belongs to the first
           // item.
           TPoint p = w->ClientToScreen(TPoint{r0.Left + c.dx, r0.Bottom - 1});
           orbit::headless::MouseMove(p.X, p.Y);
         },
         [] { orbit::headless::Wheel(-120); },
         [&] {
           GetCursorPos(&after);
           selected = SelectedCaption();
           TQuickPopupMenuWindow* w = Level(0);
           TRect r1 = w->ItemRect(w->IndexOfSelected());
           TPoint a = w->ClientToScreen(TPoint{r1.Left, r1.Top});
           item = TRect{a.X, a.Y, a.X + r1.Width(), a.Y + r1.Height()};
         },
         Key(VK_ESCAPE)});
    EXPECT_EQ(selected, "Two") << c.dx;
    EXPECT_EQ(after.y, (item.Top + item.Bottom) / 2) << c.dx;
    // At 2 pixels from the edge the cursor is put at three quarters of the item's width; at 4 and
    // 30 pixels x is unchanged. The limit therefore lies between 2 and 4.
    EXPECT_EQ(after.x, c.keepsX ? item.Left + c.dx : item.Left + item.Width() * 3 / 4) << c.dx;
  }
}

// Sets the scale from the open handler, so each run lays its level out at a different size, then
// checks the item rectangles and window bounds against the scaled style.
TEST_F(MenuWindows, LayoutAtThreeScales) {
  TMenuItem* r = menu->Items();
  Add(r, "Open");
  TQuickMenuItem* cut = Add(r, "Cut");
  cut->ShortCut = 0x4058;  // Ctrl+X
  struct Case {
    Single scale;
    // Margin and gap scale with halves going to the even number: 2 x 1.25 = 2.5 gives 2, and 22 x
    // 1.25 = 27.5 gives 28. The frame is not proportional: it is 3, not 4, at scale 2.
    Integer margin, shortcutGap, frame;
  } cases[] = {{1, 2, 22, 2}, {1.25f, 2, 28, 2}, {2, 4, 44, 3}};
  struct Scaler {
    Single s;
    void Open(TObject*, TQuickPopupMenuWindow* W) { W->Style->SetScale(s); }
  };
  for (const Case& c : cases) {
    Scaler sc{c.scale};
    menu->OnOpenWindow = TOnOpenWindow(&sc, &Scaler::Open);
    TQuickMenuProp style;
    TRect b, item0, item1;
    Integer gap = 0;
    Run({[&] {
           TQuickPopupMenuWindow* w = Level(0);
           // Copies the level's style, because the level and its style are not there to be read
           // after Run.
           style.AssignStyle(w->Style);
           b = w->BoundsRect();
           item0 = w->ItemRect(0);
           item1 = w->ItemRect(1);
           gap = w->Style->ShortCutGap;
         },
         Key(VK_ESCAPE)});
    EXPECT_EQ(style.Margins, (TRect{c.margin, c.margin, c.margin, c.margin})) << c.scale;
    EXPECT_EQ(gap, c.shortcutGap) << c.scale;
    EXPECT_EQ(style.FrameWidth, c.frame) << c.scale;
    EXPECT_EQ(item0.Left, c.frame + c.margin) << c.scale;
    EXPECT_EQ(item0.Top, c.frame + c.margin) << c.scale;
    EXPECT_EQ(item1.Top, item0.Bottom) << c.scale;
    EXPECT_EQ(item0.Bottom - item0.Top, style.ItemHeight) << c.scale;
    // The frame and margin count once on each side: 2 x (2 + 2) = 8 pixels around the items at
    // scale 1, and 2 x (3 + 4) = 14 at scale 2.
    EXPECT_EQ(b.Width(), item0.Width() + 2 * (c.frame + c.margin)) << c.scale;
    EXPECT_EQ(b.Height(), 2 * style.ItemHeight + 2 * (c.frame + c.margin)) << c.scale;
  }
  // The handler points at a Scaler that lives for one pass of the loop, so it is cleared before
  // the menu can open again.
  menu->OnOpenWindow = TOnOpenWindow();
}

// The first part fills more than one column and opens near the bottom right corner, so the window
// has to be moved back into the work area. The second part uses a single item to check the width
// and the placing about the point (200, 100).
TEST_F(MenuWindows, ColumnsBreaksMinimumWidthAlignmentAndTheWorkArea) {
  TMenuItem* r = menu->Items();
  for (int i = 0; i < 40; ++i) Add(r, ("Item " + std::to_string(i)).c_str());
  TMenuItem* broken = Add(r, "Broken");
  broken->Break = mbBarBreak;
  Add(r, "After");
  Add(r, "Frame")->Break = mbBreak;
  std::vector<TColumnInfo> cols;
  std::vector<TMenuInfo> info;
  TRect b;
  Run({[&] {
         // Columns and item records are copied out while the level is open; the checks after Run
         // work on the copies.
         cols = Level(0)->Columns;
         info = Level(0)->MenuInfo;
         b = Bounds(0);
       },
       Key(VK_ESCAPE)},
      395, 295);
  const TQuickMenuProp* s = DefaultMenuStyle;
  ASSERT_GE(cols.size(), 3u);
  const Integer availH = 300 - 1 - 12 - 2 * s->FrameWidth;
  for (const TMenuInfo& m : info) EXPECT_LE(m.Bottom, b.Height() - s->FrameWidth - s->Margins.Bottom);
  EXPECT_GE(b.Left, 1);
  EXPECT_LE(b.Right, 399);
  EXPECT_LE(b.Bottom, 1 + availH);
  // The forty plain items take indices 0 to 39, so 40 is \"Broken\", 41 \"After\" and 42
  // \"Frame\".
  const TMenuInfo& br = info[40];
  const TMenuInfo& fr = info[42];
  EXPECT_EQ(br.Top, s->FrameWidth + s->Margins.Top);  // a break starts a column
  // Column in an item record counts from 1, so one is taken off to index the columns. mbBarBreak
  // puts ColumnGap between the two margins, while mbBreak puts a frame's width there.
  EXPECT_EQ(cols[(size_t)br.Column - 1].Gap, s->Margins.Right + s->ColumnGap + s->Margins.Left);
  EXPECT_EQ(cols[(size_t)fr.Column - 1].Gap, s->Margins.Right + s->FrameWidth + s->Margins.Left);
  // \"After\" has no break of its own and stays in the column of \"Broken\", so the next break
  // starts the very next column.
  EXPECT_EQ(fr.Column, br.Column + 1);
  // Minimum width, and the alignments about the popup point.
  menu->Items()->Clear();
  Add(menu->Items(), "x");
  struct Case {
    TPopupAlignment align;
    TPopupAlign side;  // a button's request
    Integer minWidth;
  } cases[] = {{paLeft, Popup_Normal, 120}, {paRight, Popup_Normal, 0}, {paCenter, Popup_Normal, 0},
               {paLeft, Popup_Left, 0},     {paLeft, Popup_Top, 0}};
  for (const Case& c : cases) {
    DefaultMenuStyle->MinWidth = c.minWidth;
    menu->Alignment = c.align;
    menu->PopupAlign = c.side;
    Run({[&] { b = Bounds(0); }, Key(VK_ESCAPE)}, 200, 100);
    if (c.minWidth) {
      EXPECT_EQ(b.Width(), c.minWidth);
    }
    // Indexed by the alignment, so the order has to match the values of paLeft, paRight and
    // paCenter. With paRight the window's last pixel column is x = 200, which makes its exclusive
    // right edge 201.
    const Integer left[] = {200, 201 - b.Width(), 200 - b.Width() / 2};
    // A request for the left side puts the exclusive right edge at 200, one pixel further left
    // than paRight does. A request for the top works the same way and puts the bottom edge at 100.
    EXPECT_EQ(b.Left, c.side == Popup_Left ? 200 - b.Width() : left[c.align]) << c.align << c.side;
    EXPECT_EQ(b.Top, c.side == Popup_Top ? 100 - b.Height() : 100) << c.align << c.side;
  }
  // The default style is global and outlives this test, so the minimum width has to be put back.
  DefaultMenuStyle->MinWidth = 0;
  menu->Alignment = paLeft;
  menu->PopupAlign = Popup_Normal;
}

// The breaks give the columns A B, C D and E, and two Downs select B in the second row.
TEST_F(MenuWindows, LeftAndRightMoveBetweenColumns) {
  TMenuItem* r = menu->Items();
  Add(r, "A");
  Add(r, "B");
  Add(r, "C")->Break = mbBreak;
  Add(r, "D");
  Add(r, "E")->Break = mbBarBreak;
  std::vector<String> seen;
  auto rec = [&] { seen.push_back(SelectedCaption()); };
  Run({Key(VK_DOWN), Key(VK_DOWN), Key(VK_RIGHT), rec, Key(VK_RIGHT), rec, Key(VK_RIGHT), rec, Key(VK_LEFT), rec,
       [&] { seen.push_back(Levels() == 1 ? "open" : "closed"); }, Key(VK_ESCAPE)});
  // The same row in the next column, else the last item above the middle;
  // cyclic; Left in the root level stays open.
  EXPECT_EQ(seen, (std::vector<String>{"D", "E", "A", "E", "open"}));
}

// Mixes a very long caption, a very long title and an empty caption, so layout and painting meet
// both extremes in one menu.
TEST_F(MenuWindows, CaptionsOfAnyLengthStayInsideTheWindow) {
  TMenuItem* r = menu->Items();
  Add(r, std::string(3000, 'W').c_str());
  Add(r, ("-" + std::string(2000, 'T')).c_str());
  Add(r, "");
  TRect b;
  TRect item;
  Run({[&] {
         TQuickPopupMenuWindow* w = Level(0);
         b = w->BoundsRect();
         item = w->ItemRect(0);
         UpdateWindow(w->Handle());  // paints the long captions clipped
       },
       Key(VK_ESCAPE)});
  // 400 pixels less one on each side.
  EXPECT_EQ(b.Width(), 398);  // the work area less its margins
  EXPECT_GE(b.Left, 1);
  EXPECT_GT(item.Width(), b.Width());  // laid out wider, painted clipped
}

// Mode 2 needs a fancy level that allows fading, transparency and composition together; each of
// the next three rows spoils one of them and gives 0. The last row keeps all three but shuts the
// Vista helpers down, and gives 1.
TEST(MenuAlpha, ModeFromTheSettings) {
  struct Case {
    Integer fancy;
    bool transparent, composing, dwm;
    Integer mode;
  } cases[] = {
      {1, true, true, true, 2},  {1, true, false, true, 0}, {0, true, true, true, 0},
      {3, false, true, true, 0}, {1, true, true, false, 1},
  };
  for (const Case& c : cases) {
    AlphaSettings s(c.fancy, c.transparent, c.composing);
    // The constructor has already computed the mode with the helpers running, so it has to be
    // computed again after they are shut down.
    if (!c.dwm) DoneVistaUtil();
    UpdateMenuAlphaMode();
    EXPECT_EQ(MenuAlphaMode, c.mode) << c.fancy << c.transparent << c.composing << c.dwm;
    // Started again before the settings object ends, because its destructor computes the mode once
    // more and should do so in the normal state.
    if (!c.dwm) InitVistaUtil();
  }
}

// Opens three levels and moves the hot level from the top one down to the root. Each level below
// the hot one is 40 less opaque than the next; the hot level and those above it have the full 251
// as their target.
TEST_F(MenuWindows, LowerLevelsFadeByTheirStepAndFadesFollowTheirFormula) {
  AlphaSettings alpha(1, true, true);
  ASSERT_EQ(MenuAlphaMode, 2);
  BuildCascade();
  std::vector<Integer> targets;
  auto rec = [&] {
    // TargetAlpha changes with the mouse move itself, so the targets can be recorded without
    // waiting. CurrentAlpha follows only as the clock advances.
    for (Integer i = 0; i < Levels(); ++i) targets.push_back(Level(i)->TargetAlpha);
  };
  Single start = 0, after1 = 0, after4 = 0, up = 0, down = 0;
  Integer opacity4 = 0;
  Run({Key(VK_DOWN), Key(VK_DOWN), Key(VK_RIGHT), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RIGHT),
       MoveTo(2, 0), rec, Wait(3000),  // hot: the top level; the others settle
       MoveTo(1, 1), rec,              // hot: the middle level (over its open item)
       MoveTo(0, 1), rec,              // hot: the root, which fades back up
       [&] {
         start = Level(0)->CurrentAlpha;
         // AlphaK is one shared value that depends on the direction of the fade, so it is read
         // before a later move replaces it.
         up = AlphaK;
       },
       Wait(16), [&] { after1 = Level(0)->CurrentAlpha; },
       Wait(48),
       [&] {  // three frames in one callback
         after4 = Level(0)->CurrentAlpha;
         opacity4 = Level(0)->Opacity;
       },
       MoveTo(2, 0), [&] { down = AlphaK; },  // the root fades down again
       Key(VK_ESCAPE), Key(VK_ESCAPE), Key(VK_ESCAPE)});
  // Three groups of three, root first. Hot level 2 gives 251 - 80, 251 - 40 and 251; hot level 1
  // gives 211, 251, 251; a hot root gives 251 for all three.
  EXPECT_EQ(targets, (std::vector<Integer>{171, 211, 251, 211, 251, 251, 251, 251, 251}));
  EXPECT_EQ(start, 171);
  // A fade leaves 1% of the distance after 400 ms upwards or 1800 ms downwards. For one 16 ms
  // frame upwards that is a factor of about 0.832.
  EXPECT_NEAR(up, std::pow(0.01, 16.0 / 400), 1e-6);
  EXPECT_NEAR(down, std::pow(0.01, 16.0 / 1800), 1e-6);
  // After one frame, 251 - 80 x 0.832 is about 184.5. After four frames the factor is about 0.479
  // and the alpha about 212.7, so the window's opacity is rounded to 213.
  EXPECT_NEAR(after1, 251 + (171 - 251) * up, 0.01);
  EXPECT_NEAR(after4, 251 + (171 - 251) * std::pow(up, 4), 0.01);  // not stalled by the three frames
  EXPECT_EQ(opacity4, (Integer)std::nearbyint(after4));
}

// The settings ask for fading, but no composing display is installed, so the mode is 0 and both
// open levels are at 255 as soon as they show. Return then runs the selected item of the submenu
// and closes everything.
TEST_F(MenuWindows, WithoutCompositionOpacitiesChangeAtOnceAndNothingFlashes) {
  AlphaSettings alpha(1, true, false);
  ASSERT_EQ(MenuAlphaMode, 0);
  BuildCascade();
  std::vector<Integer> opacities;
  Run({Key(VK_DOWN), Key(VK_DOWN), Key(VK_RIGHT), Key(VK_DOWN),
       [&] {
         for (Integer i = 0; i < Levels(); ++i) opacities.push_back(Level(i)->Opacity);
       },
       Key(VK_RETURN)});
  EXPECT_EQ(opacities, (std::vector<Integer>{255, 255}));
  // The released windows go away when the pending messages run, so the form list is searched only
  // after that.
  Application->ProcessMessages();
  // The executed item's level was released with the others: no window is left.
  for (Integer i = 0; Screen && i < Screen->FormCount(); ++i)
    EXPECT_EQ(dynamic_cast<TQuickPopupMenuWindow*>(Screen->Forms(i)), nullptr);
}

namespace {
// Paints a marker into every level through the glass form's OnPaint.
struct LevelPaint {
  // Ties the paint handler to this object, which therefore has to outlive each level it was set
  // on.
  void Open(TObject*, TQuickPopupMenuWindow* W) { W->OnPaint = TNotifyEvent(this, &LevelPaint::Paint); }
  void Paint(TObject* Sender) {
    ++Calls;
    auto* w = static_cast<TQuickPopupMenuWindow*>(Sender);
    const Integer fw = w->Style->FrameWidth;
    // A 3 x 3 square just inside the frame; the test reads its middle pixel at FrameWidth + 1.
    w->BackBuffer->FillRect(TRect{fw, fw, fw + 3, fw + 3}, 0xFF00FF00, 256);
  }
  int Calls = 0;
};
}  // namespace

// Levels are sheets of glass that show without taking activation; their
// picture (the user's painting on the items too) is faded by the opacity.
TEST_F(MenuWindows, LevelsAreGlassSheetsShownWithoutActivation) {
  Add(menu->Items(), "One");
  LevelPaint paint;
  menu->OnOpenWindow = TOnOpenWindow(&paint, &LevelPaint::Open);
  // Taken before the menu opens, to be compared with the active window while a level is showing.
  const HWND active = GetActiveWindow();
  struct Case {
    Integer Fancy;
    bool Glass;
  } cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    AlphaSettings alpha(c.Fancy, true, true);
    bool sheet = false, enabled = false, marked = false;
    Byte state = 0, opacity = 0;
    HWND activeOpen = nullptr;
    uint32_t marker = 0, back = 0;
    TColor backColor = 0;
    Run({[&] {
           TQuickPopupMenuWindow* w = Level(0);
           // Paints at once, so that the composed picture read below holds the level's finished
           // content.
           UpdateWindow(w->Handle());
           sheet = w->GlassFrame()->SheetOfGlass();
           enabled = w->GlassFrame()->Enabled();
           state = w->GlassState;
           marked = w->NoActivate();
           activeOpen = GetActiveWindow();
           opacity = w->Opacity;
           const Integer fw = w->Style->FrameWidth;
           orbit::display::Image img = orbit::display::ComposeWindow(w->Handle());
           marker = img.At(fw + 1, fw + 1);
           // The last row above the bottom frame lies in the margin, where no item paints, so it
           // shows the plain background colour.
           back = img.At(w->Width() / 2, w->Height() - fw - 1);
           backColor = w->Style->BackColor;
         },
         Key(VK_ESCAPE)});
    EXPECT_TRUE(sheet);
    EXPECT_EQ(enabled, c.Glass) << c.Fancy;
    EXPECT_EQ(state & 1, c.Glass ? 1 : 0) << c.Fancy;
    EXPECT_TRUE(marked);
    EXPECT_EQ(activeOpen, active);
    EXPECT_EQ(opacity, c.Fancy > 0 ? 251 : 255);
    // MultiplyRect's 8-bit factor: Round(Opacity / 255 x 256).
    const uint32_t k = (uint32_t)std::nearbyint(opacity * (1.0f / 255) * 256.0);
    auto faded = [&](uint32_t P) {
      uint32_t out = 0;
      // Each channel, alpha included, is scaled and cut off: 255 x 252 >> 8 = 251. The marker
      // 0xFF00FF00 thus becomes 0xFB00FB00.
      for (int sh = 0; sh < 32; sh += 8) out |= ((((P >> sh) & 255) * k) >> 8) << sh;
      return out;
    };
    if (c.Glass) {
      EXPECT_EQ(marker, faded(0xFF00FF00)) << c.Fancy;
      // A TColor keeps red and blue the other way round from the picture's pixels, so the two are
      // swapped before the fade is applied.
      EXPECT_EQ(back, faded(0xFF000000 | SwapRBOpaque(backColor))) << c.Fancy;
    } else {
      EXPECT_EQ(marker, 0xFF00FF00u);
    }
  }
  EXPECT_GE(paint.Calls, 2);
  menu->OnOpenWindow = TOnOpenWindow();
}

// The number in each factor's name is the time in milliseconds after which 1% is left, expressed
// here per 16 ms frame. The opening value starts at 1 and is multiplied by K200 in each frame.
TEST_F(MenuWindows, DecayFactorsAndTheOpeningSlide) {
  AlphaSettings alpha(3, true, true);
  Add(menu->Items(), "One");
  Single k750 = 0, k300 = 0, k200 = 0, open0 = 0, open3 = 0;
  Run({[&] {
         TQuickPopupMenuWindow* w = Level(0);
         k750 = w->K750;
         k300 = w->K300;
         k200 = w->K200;
         // Read in the first step, before the clock has moved, so it is still the starting value.
         open0 = w->OpenAnim;
       },
       Wait(48), [&] { open3 = Level(0)->OpenAnim; }, Key(VK_ESCAPE)});
  EXPECT_NEAR(k750, std::pow(0.01, 16.0 / 750), 1e-6);
  EXPECT_NEAR(k300, std::pow(0.01, 16.0 / 300), 1e-6);
  EXPECT_NEAR(k200, std::pow(0.01, 16.0 / 200), 1e-6);
  EXPECT_EQ(open0, 1.0f);
  // 48 ms are three frames: 0.692 to the third power is about 0.331.
  EXPECT_NEAR(open3, std::pow(k200, 3), 1e-5);
}

namespace {
// A frame callback registered after the level's: sees what its step left.
struct AfterFrame {
  TQuickPopupMenuWindow* Window = nullptr;
  RECT Update{};
  Single Glow = 0;
  static void Frame(void* Data) {
    auto* a = static_cast<AfterFrame*>(Data);
    // Reads the update rectangle without erasing the background or validating it, so the window
    // still has its repaint to do.
    GetUpdateRect(a->Window->Handle(), &a->Update, FALSE);
    a->Glow = a->Window->MenuInfo[1].Glow;
    // Takes itself off the timer after one frame. The pair must equal the one that was added, and
    // Data points at a local of the test, so it must not stay registered.
    AnimTimerRemove(TAnimCallback{&AfterFrame::Frame, Data});
  }
};
}  // namespace

// Lets the glow settle first, then starts it again from 0 and looks at exactly one frame.
// AfterFrame is registered after the level's own callback, so it sees the rectangle that this
// frame invalidated.
TEST_F(MenuWindows, AGlowStepRepaintsOneItemRect) {
  AlphaSettings alpha(2, true, true);
  TMenuItem* r = menu->Items();
  for (const char* c : {"One", "Two", "Three"}) Add(r, c);
  AfterFrame after;
  TRect item;
  Single glow1 = 0, g = 0;
  Run({Key(VK_DOWN), Wait(300), Key(VK_DOWN),  // One glows, then fades; Two starts
       Wait(16), Wait(2000),                   // both end: Two lit, One dark
       [&] {
         TQuickPopupMenuWindow* w = Level(0);
         g = w->Style->Scale * 1.75f;
         glow1 = w->MenuInfo[1].Glow;
         item = w->ItemRect(1);
         // Only the glow goes back to 0; the item stays selected, so the animation runs up towards
         // the lit value again.
         w->MenuInfo[1].Glow = 0;  // Two's glow again from 0
         w->StartItemAnim(w->Selected);
         // Paints what is still pending, so the update rectangle seen after the frame comes from
         // the glow step alone.
         UpdateWindow(w->Handle());
         after.Window = w;
         AnimTimerAdd(false, TAnimCallback{&AfterFrame::Frame, &after});
         orbit::AdvanceClock(16);
       },
       Key(VK_ESCAPE)});
  // Compared exactly: an exponential approach alone would stop just short of the target.
  EXPECT_EQ(glow1, g);  // snapped to 1.75 x Scale
  EXPECT_EQ(TRect({after.Update.left, after.Update.top, after.Update.right, after.Update.bottom}), item);
  // One frame covers 1 - 0.906 of the way, which at scale 1 is about 0.164 out of 1.75.
  EXPECT_NEAR(after.Glow, g * (1 - std::pow(0.01, 16.0 / 750)), 1e-4);
}

// Return on \"Two\" ends the menu, but the level's window lives on as the flash. The test follows
// it from the detached state through the fade until the window is gone.
TEST_F(MenuWindows, TheFlashDetachesLetsClicksThroughFadesAndFreesItself) {
  AlphaSettings alpha(1, true, true);
  ASSERT_NE(WinToolsEntries::UpdateLayeredWindow, nullptr);
  TMenuItem* r = menu->Items();
  Add(r, "One");
  Add(r, "Two");
  HWND flash = nullptr;
  TQuickPopupMenuWindow* w = nullptr;
  Run({Key(VK_DOWN), Key(VK_DOWN), Wait(2000),
       [&] {
         // The pointer is used after Run, which holds only for as long as the flash keeps the
         // window alive.
         w = Level(0);
         flash = w->Handle();
       },
       Key(VK_RETURN)});
  ASSERT_TRUE(IsWindow(flash));
  EXPECT_EQ(w->Menu, nullptr);
  EXPECT_NE(w->FlashImage, nullptr);
  EXPECT_TRUE(GetWindowLong(flash, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
  // Clicks reach what lies below the flash.
  const TRect fr = w->FlashRect;
  // FlashRect is in client coordinates, while WindowFromPoint wants a screen point.
  const TPoint mid = w->ClientToScreen(TPoint{(fr.Left + fr.Right) / 2, (fr.Top + fr.Bottom) / 2});
  EXPECT_NE(WindowFromPoint(POINT{mid.X, mid.Y}), flash);
  Application->ProcessMessages();
  EXPECT_EQ(clicks.Names, (std::vector<std::string>{"Two"}));
  // The fade: alpha (e^(ln 5001 (1 - t/1152)) - 1) x Opacity / 5000, set on even frames.
  const Single flashAlpha = w->FlashAlpha;
  // The scale for the fade: at time 0 the exponential term is 5001 - 1 = 5000, and 5000 x 251 /
  // 5000 gives the full 251.
  EXPECT_NEAR(flashAlpha, 251 / 5000.0f, 1e-6);
  for (int frame = 1; frame <= 40; ++frame) {
    orbit::AdvanceClock(16);
    Application->ProcessMessages();
    // Checked before w is read: once the window has freed itself the pointer no longer holds.
    ASSERT_TRUE(IsWindow(flash)) << frame;
    if (frame % 2 == 0) {
      // Frame 2 is t = 32 ms: c is about 3947, and (3947 - 1) x 0.0502 rounds to 198. By frame 40,
      // at 640 ms, the opacity is down to 2.
      const double c = std::exp(std::log(5001.0) * (1 - frame * 16 / 1152.0));
      EXPECT_EQ(w->Opacity, (Integer)std::nearbyint((c - 1) * flashAlpha)) << frame;
    }
  }
  // The formula reaches zero at 1152 ms, which is frame 72. Up to 40 more frames after the first
  // 40 cover that, and the bound keeps the loop finite if the window stays.
  for (int frame = 0; frame < 40 && IsWindow(flash); ++frame) {
    orbit::AdvanceClock(16);
    Application->ProcessMessages();
  }
  EXPECT_FALSE(IsWindow(flash));  // freed itself
}

namespace {
// The level's picture as its window shows it (premultiplied, faded).
TDIB* LevelPicture(TQuickPopupMenuWindow* W) {
  TDIB* pic = TDIB::CreateSized(W->Width(), W->Height(), 32, false);
  pic->ResetClip();
  PaintWinControlToDIB(W, pic, 0, 0);
  return pic;
}

// The screen area that holds the open levels, composed over the desktop.
TDIB* ScreenPicture(const TRect& Area) {
  orbit::display::Image img = orbit::display::ComposeScreen();
  TDIB* pic = TDIB::CreateSized(Area.Width(), Area.Height(), 32, true);
  for (Integer y = 0; y < Area.Height(); ++y) {
    auto* row = static_cast<uint32_t*>(pic->GetScanLine(y));
    for (Integer x = 0; x < Area.Width(); ++x) row[x] = img.At(Area.Left + x, Area.Top + y);
  }
  return pic;
}

struct SnapshotStyle {
  Single Scale = 1;
  bool Dark = false;
  // Reads the fields each time a level opens, so the tests can change Scale and Dark between runs
  // without setting the handler again.
  void Open(TObject*, TQuickPopupMenuWindow* W) {
    if (Dark) W->Style->SetBaseColor(0x00D8D0C8, 0x00B07840);
    W->Style->SetScale(Scale);
  }
};
}  // namespace

// Both colour schemes, glyphs, icons, short cuts, titles, columns and two
// faded levels, at 96 and 192 pixels per inch.
TEST_F(MenuWindows, Snapshots) {
  AlphaSettings alpha(1, true, true);
  // A larger screen than the other tests use, leaving room for three levels side by side. The work
  // area is refreshed straight after, so the menu is placed by the new size.
  orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 600}, 96}});
  UpdateDesktopWorkArea();
  form->SetBounds(700, 550, 100, 50);  // out of the way: the desktop shows through the faded levels
  TMenuItem* r = menu->Items();
  Add(r, "-Section");
  Add(r, "&Open file...")->ShortCut = 0x4F | 0x4000;  // Ctrl+O
  TQuickMenuItem* save = Add(r, "&Save");
  save->ShortCut = 0x53 | 0x4000;
  save->Default = true;
  TQuickMenuItem* check = Add(r, "Absolute mode");
  check->AutoCheck = check->Checked = true;
  TQuickMenuItem* unchecked = Add(r, "Fingertip control");
  unchecked->AutoCheck = true;
  TQuickMenuItem* radio = Add(r, "Radio on");
  radio->RadioItem = radio->Checked = true;
  Add(r, "Radio off")->RadioItem = true;
  Add(r, "-");
  Add(r, "Glyph item")->ImageIndex = 0xF05B;                       // the check column's character
  Add(r, "Icon item")->ImageIndex = (Integer)(0xF05BFFFFu);         // an icon before the caption
  Add(r, "Disabled")->Enabled = false;
  TQuickMenuItem* sub = Add(r, "More");
  for (const char* c : {"First", "Second", "Third"}) Add(sub, c);
  TQuickMenuItem* deeper = Add(sub, "Deeper");
  for (const char* c : {"Alpha", "Beta"}) Add(deeper, c);
  Add(r, "Second column")->Break = mbBarBreak;
  Add(r, "Drag me")->Flags << qmfDraggable;
  SnapshotStyle st;
  menu->OnOpenWindow = TOnOpenWindow(&st, &SnapshotStyle::Open);
  // Owns the pictures until the contact sheet is written; the cells hold bare pointers to them.
  // Growth of the vector moves only the owners, so those pointers stay good.
  std::vector<std::unique_ptr<TDIB>> pics;
  std::vector<TContactCell> cells;
  struct Scene {
    const char* name;
    Single scale;
    bool dark;
  } scenes[] = {{"light_96", 1, false}, {"dark_96", 1, true}, {"light_192", 2, false}, {"dark_192", 2, true}};
  for (const Scene& sc : scenes) {
    st.Scale = sc.scale;
    st.Dark = sc.dark;
    TDIB* root = nullptr;
    TDIB* faded = nullptr;
    // Takes the root by itself first. Then End and two Ups reach \"More\", Right opens it, End
    // selects \"Deeper\" and Right opens the third level. Hovering that level makes it hot, so the
    // two below it fade.
    Run({Key(VK_DOWN), Key(VK_DOWN), Wait(1000), [&] { root = LevelPicture(Level(0)); },
         Key(VK_END), Key(VK_UP), Key(VK_UP), Key(VK_RIGHT), Key(VK_END), Key(VK_RIGHT), Key(VK_DOWN),
         MoveTo(2, 0), Wait(3000),  // the two lower levels settle at their fades
         [&] {
           TRect area = Level(0)->BoundsRect();
           for (Integer i = 1; i < Levels(); ++i) {
             TRect b = Level(i)->BoundsRect();
             // Grows the area to the smallest rectangle that holds all open levels.
             area = TRect{std::min(area.Left, b.Left), std::min(area.Top, b.Top), std::max(area.Right, b.Right),
                          std::max(area.Bottom, b.Bottom)};
           }
           // Pending painting is finished first, since the composed screen shows only what the
           // windows have already drawn.
           for (Integer i = 0; i < Levels(); ++i) UpdateWindow(Level(i)->Handle());
           faded = ScreenPicture(TRect{area.Left - 4, area.Top - 4, area.Right + 4, area.Bottom + 4});
         },
         Key(VK_ESCAPE), Key(VK_ESCAPE), Key(VK_ESCAPE)},
        20, 20);
    // The pointers stay null if a recording step did not run; they are handed to their owners only
    // after this check.
    ASSERT_TRUE(root && faded);
    pics.emplace_back(root);
    pics.emplace_back(faded);
    EXPECT_TRUE(MatchesGolden(*root, "QuickPopup", std::string("menu_") + sc.name));
    EXPECT_TRUE(MatchesGolden(*faded, "QuickPopup", std::string("levels_") + sc.name));
    cells.push_back({std::string("menu ") + sc.name, root});
    cells.push_back({std::string("levels ") + sc.name, faded});
  }
  SaveContactSheet("QuickPopup", "menus", cells, 2);
  menu->OnOpenWindow = TOnOpenWindow();
}

namespace {
class MenuScrollBar : public MenuWindows {
 protected:
  // Forty items in four columns: wider than the 400-pixel work area.
  void BuildWide() {
    TMenuItem* r = menu->Items();
    // The captions count from 1, so \"Entry number 40\" is the item at index 39.
    for (Integer i = 0; i < 40; ++i) Add(r, ("Entry number " + IntToStr(i + 1)).c_str());
  }
  static std::function<void()> Paint() {
    // The level is looked up when the step runs, not when the list of steps is built.
    return [] { UpdateWindow(Level(0)->Handle()); };
  }
};
}  // namespace

// End selects the last item and scrolls as far as the bar allows; Home brings the menu back to 0.
// The item rectangle is read after scrolling, so it includes the shift.
TEST_F(MenuScrollBar, AWideMenuShowsTheBarAndKeysScrollTheSelectionIntoView) {
  BuildWide();
  bool shows = false;
  TRect bar, client;
  Integer max = 0, line = 0, page = 0, atEnd = -1, atHome = -1, cols = 0;
  TRect lastItem;
  Run({[&] {
         TQuickPopupMenuWindow* w = Level(0);
         shows = w->ScrollBarShows();
         bar = w->ScrollBar->BoundsRect();
         client = TRect{0, 0, w->ClientWidth(), w->ClientHeight()};
         max = w->ScrollBar->MoveMax();
         line = w->ScrollBar->LineSize();
         page = w->ScrollBar->PageSize();
         cols = (Integer)w->Columns.size();
       },
       Key(VK_END),
       [&] {
         atEnd = Level(0)->ScrollX;
         lastItem = Level(0)->ItemRect(39);
       },
       Key(VK_HOME), [&] { atHome = Level(0)->ScrollX; }, Key(VK_ESCAPE)});
  ASSERT_TRUE(shows);
  EXPECT_GT(cols, 2);
  const Integer fw = DefaultMenuStyle->FrameWidth;
  // The bar spans the client area between the side frames and sits directly on the bottom frame.
  EXPECT_EQ(bar, TRect({fw, client.Bottom - bar.Height() - fw, client.Right - fw, client.Bottom - fw}));
  EXPECT_EQ(bar.Height(), 17);
  EXPECT_GT(max, 0);
  EXPECT_EQ(line, 50);
  EXPECT_EQ(page, 200);
  EXPECT_EQ(atEnd, max);  // the last column scrolled fully into view
  EXPECT_LE(lastItem.Right, client.Right - fw);
  EXPECT_EQ(atHome, 0);
}

// With the bar showing, the wheel scrolls instead of stepping the selection. The first notch is
// left to finish; the second is interrupted by a button press while it is still moving.
TEST_F(MenuScrollBar, TheWheelMovesTheBarAndAPressStopsItsMotion) {
  BuildWide();
  // Three different starting values, so a step that did not run cannot make the comparisons below
  // pass by chance.
  Integer afterWheel = -1, selectedBefore = -2, selectedAfter = -3;
  bool smoothing = false, stopped = false;
  Run({MoveTo(0, 1), [&] { selectedBefore = Level(0)->IndexOfSelected(); },
       [] { orbit::headless::Wheel(-120); }, [&] { smoothing = Level(0)->ScrollBar->SmoothingRuns(); },
       Wait(1000),
       [&] {
         afterWheel = Level(0)->ScrollX;
         selectedAfter = Level(0)->IndexOfSelected();
       },
       [] { orbit::headless::Wheel(120); },
       [] { orbit::headless::MouseDown(); },
       [&] { stopped = !Level(0)->ScrollBar->SmoothingRuns() && !Level(0)->ScrollBar->InertiaRuns(); },
       Key(VK_ESCAPE)});
  EXPECT_TRUE(smoothing);
  EXPECT_EQ(afterWheel, 50);  // one line
  EXPECT_EQ(selectedAfter, selectedBefore);  // no key walk
  EXPECT_TRUE(stopped);
}

TEST_F(MenuScrollBar, KnobWidthPanGestureAndCaptureRelease) {
  BuildWide();
  struct Case {
    // The widths fit a quarter of the track, rounded down, plus 2, with a ceiling of 128: 100
    // gives 25 + 2 = 27, 503 gives 125 + 2 = 127, and from 504 on it stays at 128.
    Integer track, knob;
  } cases[] = {{0, 2}, {100, 27}, {503, 127}, {504, 128}, {900, 128}};
  std::vector<Integer> knobs;
  Integer panned = -1, afterInertia = -1;
  bool captured = false;
  TNumBar* bar = nullptr;
  Run({[&] {
         TQuickPopupMenuWindow* w = Level(0);
         bar = w->ScrollBar;
         const Integer saved = bar->TrackLength;
         for (const Case& c : cases) {
           Integer k = 0;
           bar->TrackLength = c.track;
           w->ScrollBarSetKnobWidth(bar, k);
           knobs.push_back(k);
         }
         // The real track length goes back before the gestures, which work on the same bar.
         bar->TrackLength = saved;
         bool handled = false;
         TGestureEventInfo g;
         g.GestureID = igiPan;
         // The begin event fixes the start: finger at x = 200, bar at position 0. Later events are
         // measured from there, not from the event before.
         g.Flags = TInteractiveGestureFlags{gfBegin};
         g.Location = TPoint{200, 20};
         w->FormGesture(w, g, handled);
         g.Flags = TInteractiveGestureFlags();
         g.Location = TPoint{150, 20};
         w->FormGesture(w, g, handled);
         panned = bar->Position();
         g.Flags = TInteractiveGestureFlags{gfInertia};
         g.Location = TPoint{140, 20};
         w->FormGesture(w, g, handled);
         afterInertia = bar->Position();
         // Leaves the capture with the bar on purpose; the check after Run shows that closing the
         // menu gives it up.
         SetCaptureControl(bar);
         captured = GetCaptureControl() == bar;
       },
       Key(VK_ESCAPE)});
  for (size_t i = 0; i < knobs.size(); ++i) EXPECT_EQ(knobs[i], cases[i].knob) << cases[i].track;
  EXPECT_EQ(panned, 50);  // start position 0 + 200 - 150
  // The finger alone accounts for 0 + 200 - 140 = 60. Inertia may carry the bar further, hence a
  // lower bound.
  EXPECT_GE(afterInertia, 60);
  EXPECT_TRUE(captured);
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

// The level is painted first, which empties its update region; what is found there after the
// scroll comes from the scroll alone.
TEST_F(MenuScrollBar, ScrollingMovesPixelsAndRepaintsOnlyTheUncoveredStrip) {
  BuildWide();
  RECT update{};
  TRect client, bar;
  Integer scrollX = -1;
  Run({Paint(),
       [&] {
         TQuickPopupMenuWindow* w = Level(0);
         w->ScrollBar->SetPositionEx(true, 0, 30);
         scrollX = w->ScrollX;
         GetUpdateRect(w->Handle(), &update, FALSE);
         client = TRect{0, 0, w->ClientWidth(), w->ClientHeight()};
         bar = w->ScrollBar->BoundsRect();
       },
       Key(VK_ESCAPE)});
  const Integer fw = DefaultMenuStyle->FrameWidth;
  EXPECT_EQ(scrollX, 30);
  EXPECT_EQ(TRect({update.left, update.top, update.right, update.bottom}),
            TRect({client.Right - fw - 30, fw, client.Right - fw, bar.Top}));
}

// The bar's thumb and arrow heads are vector shapes: without the rasteriser
// only the track would show.
TEST_F(MenuScrollBar, Snapshots) {
  if (!HaveRasteriser()) GTEST_SKIP() << "no vector rasteriser";
  BuildWide();
  SnapshotStyle st;
  menu->OnOpenWindow = TOnOpenWindow(&st, &SnapshotStyle::Open);
  std::vector<std::unique_ptr<TDIB>> pics;
  // Each scale has its own golden picture; the handler picks the new value up when the level
  // opens.
  for (Single scale : {1.0f, 2.0f}) {
    st.Scale = scale;
    TDIB* pic = nullptr;
    Run({Paint(), [&] { pic = LevelPicture(Level(0)); }, Key(VK_ESCAPE)});
    ASSERT_TRUE(pic);
    pics.emplace_back(pic);
    EXPECT_TRUE(MatchesGolden(*pic, "QuickPopup", scale == 1 ? "scrollbar-96" : "scrollbar-192"));
  }
  menu->OnOpenWindow = TOnOpenWindow();
}

namespace {
// Paints its item straight into the window's surface and records what it saw.
struct SurfacePainter {
  std::vector<TDIB*> Surfaces;
  bool CanvasMatched = true;
  void Draw(TObject*, TCanvas* Canvas, TRect R, TOwnerDrawState) {
    // LayoutWindow leads to the level being painted, and its BackBuffer to the surface in use. A
    // null is recorded too, so the test can tell that the handler ran without a surface.
    TDIB* d = LayoutWindow ? LayoutWindow->BackBuffer : nullptr;
    Surfaces.push_back(d);
    if (!d) return;
    // Once false it stays false, so a single mismatch in any call is kept.
    CanvasMatched = CanvasMatched && d->GetCanvas() == Canvas;
    d->FillRect(R, 0xFF10A040u, 256);
  }
};
}  // namespace

// The same handler is run for a picture of the whole level and for a picture of the item alone.
// Each time it has to find the surface that is being painted, not one left from before.
TEST_F(MenuWindows, AnOwnerDrawnItemPaintsIntoTheSurfaceOfItsPicture) {
  TMenuItem* r = menu->Items();
  Add(r, "Plain");
  TQuickMenuItem* drawn = Add(r, "Drawn");
  SurfacePainter painter;
  drawn->OnAdvancedDrawItem = TAdvancedMenuDrawItemEvent(&painter, &SurfacePainter::Draw);
  // Declared outside the steps, so that the last recorded surface can still be compared with item
  // after the menu has closed.
  std::unique_ptr<TDIB> pic, item;
  Run({[&] {
         TQuickPopupMenuWindow* w = Level(0);
         pic.reset(LevelPicture(w));
         const TRect ir = w->ItemRect(1);
         item.reset(TDIB::CreateSized(ir.Width(), ir.Height(), 32, true));
         w->PaintItemTo(item.get(), 1, 0, 0);
         EXPECT_EQ(w->BackBuffer, nullptr);  // restored after the handler
         const TPoint c{(ir.Left + ir.Right) / 2, (ir.Top + ir.Bottom) / 2};
         // The mask drops the alpha byte and compares only the colour the handler filled in.
         EXPECT_EQ(*(uint32_t*)pic->GetPixelAddress(c.X, c.Y) & 0xFFFFFF, 0x10A040u);
         EXPECT_EQ(*(uint32_t*)item->GetPixelAddress(ir.Width() / 2, ir.Height() / 2) & 0xFFFFFF, 0x10A040u);
       },
       Key(VK_ESCAPE)});
  ASSERT_GE(painter.Surfaces.size(), 2u);
  EXPECT_EQ(painter.Surfaces.back(), item.get());
  for (TDIB* d : painter.Surfaces) EXPECT_NE(d, nullptr);
  EXPECT_TRUE(painter.CanvasMatched);
  // After the menu has closed, the global must not keep pointing at a level that is gone.
  EXPECT_EQ(LayoutWindow, nullptr);
}
