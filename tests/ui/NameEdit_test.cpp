/*
 * Drives the modal name, colour and icon dialog from inside its own message loop. A test first
 * builds a DialogDriver from a list of steps and then makes the blocking dialog call; the wait
 * hook runs one step whenever that loop would wait. Steps send input or read the open form, so the
 * effect of one step is usually checked in the next, and results passed by reference are checked
 * after the call returns. The recent lists, the screen layout and the dialog run hook are global
 * state shared between tests, so they are set or put back around their use.
 */
#include <climits>
#include <set>
#include <functional>
#include <memory>
#include <vector>

#include "ui/NameEdit.h"
#include "ui/WPControl.h"
#include "ui/support/Golden.h"
#include "ui/support/MemoTestEnv.h"
#include "vcl/Dialogs.h"
#include "win/WinCursor.h"
#include "win/WinMessages.h"

namespace hl = orbit::headless;

namespace {

// Runs one step each time the dialog's loop would wait; out of steps with
// the dialog open it fails and cancels it.
class DialogDriver {
 public:
  // The hook gets a plain pointer to this object, so the driver has to be built before the
  // blocking call and stay alive until it returns.
  explicit DialogDriver(std::vector<std::function<void()>> Steps) : steps_(std::move(Steps)) {
    SetWaitHook(&DialogDriver::Hook, this);
  }
  // Leaves no hook at all rather than the one set before, so of two live drivers only the newer
  // gets calls, and none does once it is gone.
  ~DialogDriver() { SetWaitHook(nullptr, nullptr); }
  size_t Ran() const { return next_; }

 private:
  // The index moves on before the step runs. A step that starts a nested loop, as a click that
  // opens a menu can, is therefore followed by the next step inside that loop and is not run
  // again.
  static void Hook(void* Data) {
    auto* d = static_cast<DialogDriver*>(Data);
    if (d->next_ < d->steps_.size()) {
      d->steps_[d->next_++]();
    } else if (CloseCurrentPopupMenu()) {
      // A menu's loop runs inside the dialog's, so the menu is closed first and the dialog is
      // dealt with at a later wait.
      ADD_FAILURE() << "a menu stayed open after the last step";
    } else if (TNameEditForm* f = Open()) {
      // Cancelling lets the blocking call return, so a test with too few steps ends as a failure
      // and does not hang.
      ADD_FAILURE() << "the dialog stayed open after the last step";
      f->SetModalResult(mrCancel);
    }
    // A step may queue no input, and the loop would then sleep for good. The empty message wakes
    // it so that it comes back to the hook; once the dialog has closed there is nothing to wake.
    if (TNameEditForm* f = Open()) PostMessage(f->Handle(), WM_NULL, 0, 0);
  }
  std::vector<std::function<void()>> steps_;
  // Index of the next step to run, which is also the number of steps started so far.
  size_t next_ = 0;

 public:
  // Searches the screen's forms for a visible name dialog and gives null when there is none.
  // Hidden instances are passed over, so a non-null result means the dialog is showing now.
  static TNameEditForm* Open() {
    for (Integer i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TNameEditForm*>(Screen->Forms(i)); f && f->Visible()) return f;
    return nullptr;
  }
};

class NameDialog : public MemoEnv {
 protected:
  void SetUp() override {
    MemoEnv::SetUp();
    // Both lists are global and would carry entries over from an earlier test. They are filled
    // with RecentCount blank entries, not emptied, so index 0 exists and the length can be checked
    // against RecentCount.
    RecentColors.assign(RecentCount, TNameColor{});
    RecentNames.assign(RecentCount, TNameColor{});
  }
  // Builds a step that types a text and presses a key, Enter unless told otherwise. An empty text
  // types nothing and so leaves the field as it is. The text is captured by value because the step
  // runs long after the caller's argument is gone.
  static std::function<void()> Answer(const std::string& Typed, int Vk = VK_RETURN) {
    return [Typed, Vk] {
      if (!Typed.empty()) hl::Text(Typed);
      hl::KeyPress(Vk);
    };
  }
};

// Each case starts from 0.5. A percentage and a fraction are worked out, a bare 2 counts as 2
// percent and gives 0.02, while 0.25 is taken as it stands. Empty text, letters and a quotient too
// large for a Double (1e300/1e-300) give the starting value back.
TEST_F(NameDialog, AutomationValues) {
  struct {
    const char* Typed;
    Double Result;
  } cases[] = {{"50%", 0.5}, {"3/4", 0.75}, {"2", 0.02}, {"", 0.5}, {"1e300/1e-300", 0.5}, {"abc", 0.5},
               {"0.25", 0.25}};
  for (const auto& k : cases) {
    String shown;
    DialogDriver d({[&] {
                      TNameEditForm* f = DialogDriver::Open();
                      ASSERT_NE(f, nullptr);
                      shown = f->NameEdit->Text();
                      EXPECT_TRUE(f->NameEdit->Focused());
                      // The number opens selected, so the text typed by the next step replaces it
                      // and is not added to it.
                      EXPECT_EQ(Selected(f->NameEdit), u"0.5");
                      EXPECT_EQ(f->Caption(), "Value for automation point");
                      // Answer types nothing for an empty text, so the selected number has to be
                      // deleted here to leave the field really empty.
                      if (!*k.Typed) hl::KeyPress(VK_DELETE);
                    },
                    Answer(k.Typed)});
    EXPECT_DOUBLE_EQ(PromptAutomationValue(0.5), k.Result) << k.Typed;
    EXPECT_EQ(shown, "0.5");
  }
}

TEST_F(NameDialog, EnterAcceptsEscapeCancels) {
  String name = "Old";
  {
    DialogDriver d({Answer("New")});
    EXPECT_TRUE(NameEditDialogTextEx(100, 100, "Name", name, 0, 0));
  }
  EXPECT_EQ(name, "New");
  {
    // The typed text must not reach the caller's string: name still holds "New" after Escape.
    DialogDriver d({Answer("Other", VK_ESCAPE)});
    EXPECT_FALSE(NameEditDialogTextEx(100, 100, "Name", name, 0, 0));
  }
  EXPECT_EQ(name, "New");
  // The OK button in the caption bar accepts too.
  {
    DialogDriver d({[] { hl::Text("Third"); },
                    [] {
                      TNameEditForm* f = DialogDriver::Open();
                      ASSERT_NE(f, nullptr);
                      // Clicks the control directly, without a mouse position, so the check does
                      // not depend on where the caption bar puts the button.
                      f->OkBtn->Click();
                    }});
    EXPECT_TRUE(NameEditDialogTextEx(100, 100, "Name", name, 0, 0));
  }
  EXPECT_EQ(name, "Third");
}

TEST_F(NameDialog, RecentListsKeepOneEntryAtTheFront) {
  // The second round opens with the same name, colour and icon. It has to find the entry filed by
  // the first round and keep it single, with the list length unchanged.
  for (int i = 0; i < 2; ++i) {
    Integer color = 0x123456, color2 = INT_MAX, icon = 3;
    String name = "Bass";
    DialogDriver d({Answer("")});
    EXPECT_TRUE(NameEditDialog(100, 100, "Name", name, color, color2, icon, 0, 0));
  }
  EXPECT_EQ(RecentNames[0], (TNameColor{"Bass", 0x123456, 3}));
  EXPECT_EQ(std::count(RecentNames.begin(), RecentNames.end(), TNameColor{"Bass", 0x123456, 3}), 1);
  EXPECT_EQ(RecentColors[0].Color, 0x123456);
  EXPECT_EQ(RecentNames.size(), (size_t)RecentCount);
  // The rule on its own: a match moves to the front, else the last goes.
  std::vector<TNameColor> l{{"a", 1, 0}, {"b", 2, 0}, {"c", 3, 0}};
  // The entry "c" is already in the list, so it is taken from the end and put in front; "a" and
  // "b" move down one place and nothing is lost.
  AddRecent(l, TNameColor{"c", 3, 0}, false);
  EXPECT_EQ(l, (std::vector<TNameColor>{{"c", 3, 0}, {"a", 1, 0}, {"b", 2, 0}}));
  // Nothing matches "d", so the list keeps its length of three by dropping its last entry, "b".
  AddRecent(l, TNameColor{"d", 4, 0}, false);
  EXPECT_EQ(l, (std::vector<TNameColor>{{"d", 4, 0}, {"c", 3, 0}, {"a", 1, 0}}));
  // The new entry has colour 1 but no name. The entry {"a", 1, 0} of the same colour gives way to
  // it, and the length stays three.
  AddRecent(l, TNameColor{"", 1, 0}, true);
  EXPECT_EQ(l, (std::vector<TNameColor>{{"", 1, 0}, {"d", 4, 0}, {"c", 3, 0}}));
  // A cancelled opening files its original name too.
  RecentNames.assign(RecentCount, TNameColor{});
  // What gets filed is the name the dialog was opened with, "Kept", and not the "x" typed before
  // Escape.
  String name = "Kept";
  {
    DialogDriver d({Answer("x", VK_ESCAPE)});
    EXPECT_FALSE(NameEditDialogTextEx(100, 100, "Name", name, 0, 0));
  }
  EXPECT_EQ(RecentNames[0].Name, "Kept");
}

TEST_F(NameDialog, AtTheCursorInsideTheSecondMonitorsWorkArea) {
  // Two monitors side by side, each with the lowest 40 pixels outside its work area. The second
  // one starts at x = 800, so a placement worked out from the first monitor would fail the checks
  // on the left edge.
  hl::SetScreen({orbit::MonitorConfig{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}},
                 orbit::MonitorConfig{RECT{800, 0, 1600, 600}, RECT{800, 0, 1600, 560}}});
  UpdateDesktopWorkArea();  // as a display change does
  struct {
    // One position close to the right edge, one close to the top left corner, and one at y = 590,
    // below the work area that ends at 560.
    int X, Y;
  } cursors[] = {{1598, 300}, {805, 5}, {1598, 590}};
  for (const auto& k : cursors) {
    SetCursorPos(k.X, k.Y);
    TRect seen;
    Integer inset = 0;
    String name = "n";
    DialogDriver d({[&] {
                      TNameEditForm* f = DialogDriver::Open();
                      ASSERT_NE(f, nullptr);
                      // The bounds are copied while the dialog is open, since the form can only be
                      // looked up as long as it is visible.
                      seen = f->BoundsRect();
                      inset = f->NCBorder.Top + 1;
                    },
                    Answer("", VK_ESCAPE)});
    // The position -1, -1 asks for a place at the cursor instead of a fixed point.
    NameEditDialogTextEx(-1, -1, "Name", name, 0, 0);
    // inset - 1 equals NCBorder.Top, so the four checks ask for at least that gap to each edge.
    // The bottom is measured from 560, the work area, and not from the screen's 600.
    EXPECT_GE(seen.Left, 800 + inset - 1) << k.X;
    EXPECT_LE(seen.Right, 1600 - inset + 1) << k.X;
    EXPECT_GE(seen.Top, inset - 1);
    EXPECT_LE(seen.Bottom, 560 - inset + 1);
  }
  // Back to a single monitor, so that later code does not see the second one.
  SetHeadlessScreen(800, 600, 96);
  UpdateDesktopWorkArea();
}

TEST_F(NameDialog, ComboBoxEditsTheLineOfItsValueThroughTheDialog) {
  auto* c = new TQuickCombo(form);
  c->SetParent(back);
  c->SetBounds(20, 20, 120, 22);
  for (const char* l : {"A", "-", "B", "-Title", "C"}) c->Items->Add(l);
  c->Options << tbCanEdit;
  c->SetValue(2);
  Pump();
  {
    DialogDriver d({[] {
                      TNameEditForm* f = DialogDriver::Open();
                      ASSERT_NE(f, nullptr);
                      EXPECT_EQ(f->Caption(), "Name");
                      EXPECT_EQ(f->NameEdit->Text(), "C");
                    },
                    Answer("Z")});
    const TPoint p = Screen(c, TPoint{10, 10});
    // The click is dispatched at once and opens the dialog, so the driver has to exist before it.
    hl::Click(p.X, p.Y, hl::Right);
    Pump();
  }
  EXPECT_EQ(c->Items->Get(4), "Z");
  EXPECT_EQ(c->Items->Get(2), "B");
  EXPECT_EQ(c->Caption(), "Z");
  // Cancelled, nothing changes.
  {
    DialogDriver d({Answer("Y", VK_ESCAPE)});
    // Called directly this time, with no click, and reaches the same dialog.
    c->EditCurrentItem();
  }
  EXPECT_EQ(c->Items->Get(4), "Z");
}

TEST_F(NameDialog, ColourButtonsKeysAndMouse) {
  // A known colour in the most recent slot makes the result of F3 below predictable.
  RecentColors[0].Color = 0x00ABCDEF;
  // The palette, the recent colours, and button 1's colours when each run's
  // menu is built (empty recent slots take it: 0x112233 in the first run).
  std::set<TColor> candidates{0x00ABCDEF, 0x00112233, 0x00445566, 0x00010203};
  for (Integer j = 0; j < 525; ++j) candidates.insert(NameDialogPaletteColor(j));
  Integer color = 0x00112233, color2 = 0x00445566, icon = 74;
  String name = "Track";
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. Steps that have
  // to stop on null repeat the check with ASSERT_NE themselves.
  auto form = [] {
    TNameEditForm* f = DialogDriver::Open();
    EXPECT_NE(f, nullptr);
    return f;
  };
  // Clicks the centre of the control in screen coordinates. Shift is released in the same step, so
  // it does not leak into later input.
  auto click = [](TControl* C, hl::Button B, bool Shift = false) {
    const TPoint p = C->ClientToScreen(TPoint{C->Width() / 2, C->Height() / 2});
    if (Shift) hl::KeyDown(VK_SHIFT);
    hl::Click(p.X, p.Y, B);
    if (Shift) hl::KeyUp(VK_SHIFT);
  };
  auto key = [](int Vk, bool Shift = false) {
    if (Shift) hl::KeyDown(VK_SHIFT);
    hl::KeyPress(Vk);
    if (Shift) hl::KeyUp(VK_SHIFT);
  };
  // Random colours are not known beforehand, so a step stores the one it finds here for later
  // comparison.
  TColor seen1 = 0;
  // Each step first checks what the step before it did and then sends the next input, so inserting
  // or moving a step changes what its neighbours see.
  DialogDriver d({[&] {
                    TNameEditForm* f = form();
                    ASSERT_NE(f, nullptr);
                    EXPECT_TRUE(f->Color1Btn->Visible());
                    EXPECT_TRUE(f->Color2Btn->Visible());
                    EXPECT_TRUE(f->IconBtn->Visible());
                    EXPECT_EQ(f->Color1Btn->Color(), 0x00112233);
                    EXPECT_EQ(f->IconBtn->Tag, 74);
                    // Shift + right click on button 1 copies button 2's colour.
                    click(f->Color1Btn, hl::Right, true);
                  },
                  [&] {
                    TNameEditForm* f = form();
                    EXPECT_EQ(f->Color1Btn->Color(), 0x00445566);
                    // A right click gives a colour of the menu's items from index 10 on.
                    click(f->Color2Btn, hl::Right);
                  },
                  [&] {
                    TNameEditForm* f = form();
                    EXPECT_TRUE(candidates.count(f->Color2Btn->Color())) << std::hex << f->Color2Btn->Color();
                    // The middle button asks the colour dialog: cancelled, nothing changes.
                    seen1 = f->Color1Btn->Color();
                    click(f->Color1Btn, hl::Middle);
                  },
                  [&] {
                    TNameEditForm* f = form();
                    EXPECT_EQ(f->Color1Btn->Color(), seen1);
                    key(VK_F3);  // the most recent colour to button 1
                  },
                  [&] {
                    TNameEditForm* f = form();
                    EXPECT_EQ(f->Color1Btn->Color(), 0x00ABCDEF);
                    key(VK_F2, true);  // Shift + F2: button 2 takes button 1's colour
                  },
                  [&] {
                    TNameEditForm* f = form();
                    EXPECT_EQ(f->Color2Btn->Color(), 0x00ABCDEF);
                    key(VK_F2);
                  },
                  [&] {
                    TNameEditForm* f = form();
                    EXPECT_TRUE(candidates.count(f->Color1Btn->Color()));
                    Single h, l, s;
                    ColorToHSL(f->Color1Btn->Color(), h, l, s);
                    // The name is drawn in the hue and saturation of button 1 with the lightness
                    // fixed at 0.38. Red and blue are swapped and the alpha byte is set to FF for
                    // the edit's own colour order. Both conversion functions take lightness before
                    // saturation.
                    EXPECT_EQ(f->NameEdit->SelColor, 0xFF000000u | (Cardinal)SwapRB(HSLToColor(h, 0.38f, s)));
                    // Taken again after the last colour change: this is the value the dialog must
                    // hand back and file as most recent.
                    seen1 = f->Color1Btn->Color();
                    key(VK_F5);  // the icon's name
                  },
                  [&] {
                    TNameEditForm* f = form();
                    // F5 replaced the text with the name of icon 74 and left it selected.
                    EXPECT_EQ(f->NameEdit->Text(), "Automation");
                    EXPECT_EQ(Selected(f->NameEdit), u"Automation");
                  },
                  Answer("")});
  // Beside the test form, which would take the clicks.
  EXPECT_TRUE(NameEditDialog(600, 400, "Name", name, color, color2, icon, 0, 16));
  EXPECT_EQ(name, "Automation");
  EXPECT_EQ(color, (Integer)seen1);
  EXPECT_EQ(color2, 0x00ABCDEF);
  EXPECT_EQ(icon, 74);
  EXPECT_EQ(RecentColors[0].Color, (Integer)seen1);
  EXPECT_EQ(RecentNames[0], (TNameColor{"Automation", (Integer)seen1, 74}));
  // Without the second button, Shift + right click on button 1 is random;
  // a text-only opening shows neither buttons nor icon.
  Integer c = 0x00010203, c2 = 0, ic = INT_MAX;
  // The first driver is still in scope but has used up its steps; this one takes the hook over
  // from it.
  DialogDriver d2({[&] {
                     TNameEditForm* f = form();
                     ASSERT_NE(f, nullptr);
                     EXPECT_FALSE(f->Color2Btn->Visible());
                     EXPECT_FALSE(f->IconBtn->Visible());
                     click(f->Color1Btn, hl::Right, true);
                   },
                   [&] {
                     TNameEditForm* f = form();
                     EXPECT_TRUE(candidates.count(f->Color1Btn->Color()));
                   },
                   Answer("", VK_ESCAPE)});
  EXPECT_FALSE(NameEditDialog(600, 400, "Name", name, c, c2, ic, 0, 0));
  EXPECT_EQ(c, 0x00010203);  // cancelled: the colour stays
}

// Checks the dialog's calculations and tables without opening the form, so it needs neither the
// fixture nor a driver.
TEST(NameDialogParts, PaletteMenuIconsAndCustomColors) {
  // Worked out by hand from the hue, lightness and saturation steps.
  struct {
    Integer J;
    TColor C;
  } palette[] = {{0, 0x0045A177}, {6, 0x00417E62}, {524, 0x003B4543}};
  for (const auto& p : palette) EXPECT_EQ(NameDialogPaletteColor(p.J), p.C) << p.J;
  struct {
    Single Scale;
    // The expected cell does not simply follow the scale: 0.5 gives 14, the same as scale 1, and
    // 1.5 gives 20 although 14 * 1.5 is 21.
    Integer Button, Cell;
  } menus[] = {{1, 22, 14}, {0.5f, 22, 14}, {1.5f, 30, 20}, {2, 44, 28}, {1.25f, 27, 18}};
  for (const auto& m : menus) {
    const Integer cell = ColorMenuCell(m.Scale);
    EXPECT_EQ(cell, m.Cell);
    Integer recent = 0, random = 0;
    ColorMenuRowHeights(cell, m.Button, recent, random);
    // The menu's first column stacks one button, the random row and ten recent rows, and has to
    // end level with a palette column of 25 cells. At scale 1 that is 25 * 14 = 350, which leaves
    // 328 for the random and recent rows together.
    EXPECT_EQ(m.Button + random + 10 * recent, 25 * cell);
    EXPECT_GT(random, 0);
  }
  EXPECT_EQ(MixerIcons[0].Code, -1);
  EXPECT_STREQ(MixerIcons[1].Name, "None");
  EXPECT_STREQ(MixerIcons[MixerIconCount - 1].Name, "7.1 center + sub");
  Integer glyphs = 0;
  // The comparison adds 1 for each entry with a positive code, so entries such as the first one,
  // with -1, are not counted.
  for (const TMixerIcon& m : MixerIcons) glyphs += m.Code > 0;
  EXPECT_EQ(glyphs, 130);
  struct {
    Integer Icon;
    const char* Name;
  } names[] = {{1, "Dry guitar"}, {74, "Automation"}, {239, "High Hat"}, {0, ""}, {-1, ""}, {999, ""}};
  for (const auto& n : names) {
    // Starts with a text, so that the empty result for 0, -1 and 999 proves the function clears
    // the string for a number it has no name for.
    String s = "x";
    MixerIconName(n.Icon, s);
    EXPECT_EQ(s, n.Name);
  }
  TStringList lines;
  NameDialogCustomColors(0x0045A177, &lines);
  ASSERT_EQ(lines.Count(), 16);
  EXPECT_EQ(lines.Get(0).substr(0, 7), "ColorA=");
  EXPECT_EQ(lines.Get(15).substr(0, 7), "ColorP=");
  // Seven characters of "ColorA=" and eight hex digits.
  EXPECT_EQ(lines.Get(0).size(), 15u);
  // The platform's colour dialog, answered by its run hook: full open, the
  // start colour and the 16 lines; cancel keeps the colour, OK takes the choice.
  TColor c = 0x123456;
  std::vector<COLORREF> custom;
  DWORD flags = 0;
  bool accept = false;
  SetDialogRunHook([&](TDialogRun& r) {
    EXPECT_EQ(r.Color, 0x123456u);
    flags = r.ColorFlags;
    custom.assign(r.CustomColors, r.CustomColors + 16);
    // The choice is set before accepting or cancelling, so the cancelled run proves that the
    // caller's colour is written only on OK.
    r.Color = 0x00654321;
    if (accept) r.Accept();
    else r.Cancel();
    return true;
  });
  EXPECT_FALSE(RunNameDialogColorDialog(c, &lines));
  EXPECT_EQ(c, 0x123456);
  EXPECT_EQ(flags & CC_FULLOPEN, CC_FULLOPEN);
  ASSERT_EQ(custom.size(), 16u);
  // The digits after the equals sign, from position 7 on, have to be the same value the platform
  // dialog received for that slot.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(IntToHex(custom[k], 8), lines.Get(k).substr(7)) << k;
  accept = true;
  EXPECT_TRUE(RunNameDialogColorDialog(c, &lines));
  EXPECT_EQ(c, 0x654321);
  // The hook refers to local variables of this test, so it must not outlive them.
  SetDialogRunHook(nullptr);
  // The right edge allows x = 1600 - 100 - 3 = 1497, and y = 10 already fits. In the next call x
  // is raised to 800 + 3 = 803 and y lowered to 560 - 50 - 3 = 507.
  EXPECT_EQ(ClampIntoArea(1590, 10, 100, 50, TRect{800, 0, 1600, 560}, 3), (TPoint{1497, 10}));
  EXPECT_EQ(ClampIntoArea(700, 600, 100, 50, TRect{800, 0, 1600, 560}, 3), (TPoint{803, 507}));
}

namespace {
TQuickPopupMenuWindow* MenuLevel() {
  TQuickPopupMenu* m = GetCurrentPopupMenu();
  return m ? m->TopWindow() : nullptr;
}
// Gives the centre of an item in screen coordinates, or -1, -1 when no menu is open, so a step
// that comes too late misses instead of reading through null.
TPoint ItemPoint(Integer Index) {
  TQuickPopupMenuWindow* w = MenuLevel();
  if (!w) return TPoint{-1, -1};
  const TRect r = w->ItemRect(Index);
  return w->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
}
// Queued for the running loop (hl::Click would dispatch at once).
void QueueClick(TPoint P) {
  hl::MouseMove(P.X, P.Y);
  hl::MouseDown(hl::Left);
  hl::MouseUp(hl::Left);
}
// The step returns before the press is handled, so the menu opens from the dialog's loop and not
// from inside the step.
void PressOn(TControl* C) { QueueClick(C->ClientToScreen(TPoint{C->Width() / 2, C->Height() / 2})); }
// The item's position is looked up when the step runs, because the menu does not exist yet when
// the list of steps is built.
std::function<void()> HoverItem(Integer Index) {
  return [Index] {
    const TPoint p = ItemPoint(Index);
    hl::MouseMove(p.X, p.Y);
  };
}
std::function<void()> ClickItem(Integer Index) {
  return [Index] { QueueClick(ItemPoint(Index)); };
}
// Needs an open menu. It paints the menu into a bitmap of the same size, which the caller owns.
std::unique_ptr<TDIB> MenuPicture() {
  TQuickPopupMenuWindow* w = MenuLevel();
  auto pic = std::make_unique<TDIB>(w->Width(), w->Height(), 32, false);
  pic->ResetClip();
  PaintWinControlToDIB(w, pic.get(), 0, 0);
  return pic;
}
}  // namespace

TEST_F(NameDialog, ColourAndIconMenusPreviewRestoreAndChoose) {
  SetHeadlessScreen(1600, 1200, 96);
  UpdateDesktopWorkArea();  // the menus' work area
  Integer color = 0x003080E0, color2 = INT_MAX, icon = 74;
  String name = "Keys";
  std::vector<std::unique_ptr<TDIB>> pics;
  // The cells hold plain pointers into pics, so pics has to live until the contact sheet is saved.
  // Moving a picture's owner into the vector does not move the picture itself.
  std::vector<TContactCell> cells;
  auto shoot = [&](const std::string& Name) {
    auto pic = MenuPicture();
    EXPECT_TRUE(MatchesGolden(*pic, "namedialog", Name));
    cells.push_back({Name, pic.get()});
    pics.push_back(std::move(pic));
  };
  DialogDriver d({[] { PressOn(DialogDriver::Open()->Color1Btn); },
                  [&] {
                    TQuickPopupMenuWindow* w = MenuLevel();
                    ASSERT_NE(w, nullptr);
                    // Twelve items of the first column (more colours, random and ten recent) and
                    // then the 525 palette colours.
                    ASSERT_EQ(w->Item->Count(), 12 + 525);
                    // The first column and 525 / 25 = 21 palette columns.
                    EXPECT_EQ(w->Columns.size(), 22u);
                    // The first column is exactly as high as a palette column.
                    const Integer first = w->ItemRect(11).Bottom - w->ItemRect(0).Top;
                    // Items 12 to 36 are the 25 cells of the first palette column.
                    EXPECT_EQ(first, w->ItemRect(36).Bottom - w->ItemRect(12).Top);
                    EXPECT_EQ(first, 25 * ColorMenuCell(w->Style->Scale));
                    EXPECT_EQ(w->Item->Items(12)->Hint, "Color 45A177");
                    EXPECT_EQ(w->Item->Items(0)->Hint, "More colors...");
                  },
                  HoverItem(12),
                  [&] {
                    EXPECT_EQ(DialogDriver::Open()->Color1Btn->Color(), NameDialogPaletteColor(0));  // previewed
                    // The random item would look different on each run, so it gets a fixed colour
                    // before the picture is compared.
                    MenuLevel()->Item->Items(1)->Tag = (Integer)NameDialogPaletteColor(300);  // "Random color"
                    shoot("colour-menu-96");
                  },
                  HoverItem(0),
                  [&] { EXPECT_EQ(DialogDriver::Open()->Color1Btn->Color(), 0x003080E0); },  // restored
                  HoverItem(13),
                  ClickItem(13),
                  [] {},
                  [&] {
                    TNameEditForm* f = DialogDriver::Open();
                    EXPECT_FALSE(IsPopupMenuOpen());
                    // Item 13 is the second palette colour, as the palette starts at item 12.
                    EXPECT_EQ(f->Color1Btn->Color(), NameDialogPaletteColor(1));
                    EXPECT_TRUE(f->Chosen);
                    PressOn(f->IconBtn);
                  },
                  [&] {
                    TQuickPopupMenuWindow* w = MenuLevel();
                    ASSERT_NE(w, nullptr);
                    ASSERT_EQ(w->Item->Count(), MixerIconCount);
                    ASSERT_NE(w->Selected, nullptr);
                    EXPECT_EQ(w->Selected->Tag, 74);  // the current icon comes first
                    // An item's place is not its icon number: item 11 carries Tag 1, which the
                    // preview below puts on the button.
                    EXPECT_EQ(w->Item->Items(11)->Hint, "Dry guitar");
                    shoot("icon-menu-96");
                  },
                  HoverItem(11),
                  [&] { EXPECT_EQ(DialogDriver::Open()->IconBtn->Tag, 1); },  // previewed
                  [] { hl::KeyPress(VK_ESCAPE); },
                  [&] {
                    EXPECT_FALSE(IsPopupMenuOpen());
                    // Escape closes the menu alone; the dialog stays open for the last step to
                    // accept.
                    EXPECT_EQ(DialogDriver::Open()->IconBtn->Tag, 74);  // restored
                  },
                  Answer("")});
  EXPECT_TRUE(NameEditDialog(600, 400, "Name", name, color, color2, icon, 0, 0));
  EXPECT_EQ(color, (Integer)NameDialogPaletteColor(1));
  EXPECT_EQ(icon, 74);
  SaveContactSheet("namedialog", "menus-96", cells, 2);
}

TEST_F(NameDialog, MenuOnlyOpeningsAndPresets) {
  Integer color = 0x003080E0, color2 = INT_MAX, icon = 74;
  String name = "Keys";
  {
    // Opened with 8, the call shows the colour menu by itself and ends with it, so no step has to
    // answer a text field.
    DialogDriver d({[] {}, HoverItem(12), ClickItem(12)});
    EXPECT_TRUE(NameEditDialog(600, 400, "Name", name, color, color2, icon, 0, 8));
  }
  EXPECT_EQ(color, (Integer)NameDialogPaletteColor(0));
  {
    DialogDriver d({[] {}, [] { hl::KeyPress(VK_ESCAPE); }});
    EXPECT_FALSE(NameEditDialog(600, 400, "Name", name, color, color2, icon, 0, 2));
  }
  EXPECT_EQ(icon, 74);
  // "More colors..." asks the colour dialog for the button; no item was picked.
  SetDialogRunHook([](TDialogRun& r) {
    r.Color = 0x00654321;
    r.Accept();
    return true;
  });
  {
    DialogDriver d({[] {}, HoverItem(0), ClickItem(0)});
    EXPECT_FALSE(NameEditDialog(600, 400, "Name", name, color, color2, icon, 0, 8));
  }
  SetDialogRunHook(nullptr);
  // The colour was written although the call returned false, so a false result here does not mean
  // an unchanged colour.
  EXPECT_EQ(color, 0x00654321);
  // The presets list the recent names with a colour, newest first.
  RecentNames.assign(RecentCount, TNameColor{});
  RecentNames[0] = TNameColor{"Bass", 0x00123456, 5};
  // Slot 1 stays blank on purpose: the menu has to skip it and list "Drums" as its second item.
  RecentNames[2] = TNameColor{"Drums", 0x00654321, 0};
  {
    DialogDriver d({[] {
                      TNameEditForm* f = DialogDriver::Open();
                      EXPECT_TRUE(f->MenuBtn->Visible());
                      EXPECT_TRUE(f->SearchLabel->Visible());
                      PressOn(f->MenuBtn);
                    },
                    [] {
                      TQuickPopupMenuWindow* w = MenuLevel();
                      ASSERT_NE(w, nullptr);
                      ASSERT_EQ(w->Item->Count(), 2);
                      EXPECT_EQ(w->Item->Items(1)->Caption, "Drums");
                      // The tag packs the icon into the top byte above the 24 bits of colour: 5
                      // and 0x123456 give 0x05123456.
                      EXPECT_EQ(w->Item->Items(0)->Tag, 0x05123456);
                    },
                    HoverItem(0), ClickItem(0)});
    // No step presses Enter: picking the preset fills in name, colour and icon and accepts the
    // dialog as well.
    EXPECT_TRUE(NameEditDialog(600, 400, "Name", name, color, color2, icon, 0, 1 | 4));
  }
  EXPECT_EQ(name, "Bass");
  EXPECT_EQ(color, 0x00123456);
  EXPECT_EQ(icon, 5);
}

class NameDialogPictures : public NameDialog, public ::testing::WithParamInterface<Integer> {};

TEST_P(NameDialogPictures, TextOnlyAndWithTwoColoursAndAnIcon) {
  const Integer ppi = GetParam();
  SetHeadlessScreen(1600, 1200, (unsigned)ppi);
  std::vector<std::unique_ptr<TDIB>> pics;
  std::vector<TContactCell> cells;
  // Returns the step that takes the picture. Name is captured by value because the argument is
  // gone by the time the step runs; the vectors are captured by reference and outlive the driver.
  auto shoot = [&](const std::string& Name) {
    return [&, Name] {
      TNameEditForm* f = DialogDriver::Open();
      ASSERT_NE(f, nullptr);
      // Hides the caret, so its blinking cannot change the picture.
      f->NameEdit->CaretAlpha = 0;
      auto pic = std::make_unique<TDIB>(f->Width(), f->Height(), 32, false);
      PaintWinControlToDIB(f, pic.get(), 0, 0);
      EXPECT_TRUE(MatchesGolden(*pic, "namedialog", Name + "-" + std::to_string(ppi)));
      cells.push_back({Name, pic.get()});
      pics.push_back(std::move(pic));
    };
  };
  String name = "Lead vocals";
  {
    DialogDriver d({shoot("text"), Answer("", VK_ESCAPE)});
    NameEditDialogTextEx(200, 200, "Track name", name, 0, 0);
  }
  Integer c = 0x003080E0, c2 = 0x00C06020, icon = 20;
  {
    DialogDriver d({shoot("colours-icon"), Answer("", VK_ESCAPE)});
    NameEditDialog(200, 200, "Track name", name, c, c2, icon, 0, 16);
  }
  // A failed ASSERT inside a step only leaves that step, so this is where a missing picture stops
  // the test.
  ASSERT_EQ(pics.size(), 2u);
  SaveContactSheet("namedialog", "sheet-" + std::to_string(ppi), cells, 1);
}

// The resolution is part of the picture names, so each value added here needs reference pictures
// of its own.
INSTANTIATE_TEST_SUITE_P(Ppi, NameDialogPictures, ::testing::Values(96));

}  // namespace
