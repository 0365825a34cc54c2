// The resource module's menus: their stored items and the handlers through
// the editor window of a controller on a fake host.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/WinTools.h"
#include "graphics/DIBmp.h"
#include "plugin/SynthForm.h"
#include "plugin/SynthRes.h"
#include "plugin/TestPlug.h"
#include "plugin/VP_PlugBase.h"
#include "support/FakeHost.h"
#include "support/StateBytes.h"
#include "ui/QuickPopup.h"
#include "vcl/Forms.h"
#include "win/WinMessages.h"
#include "win/Windows.h"

namespace {
// PlugPtr gives an instance back through DestroyInstance() instead of delete. Leaving a test's
// scope or calling reset() therefore takes the plug-in and its editor down the same way.
struct PlugDeleter {
  void operator()(TTestPlug* p) const { p->DestroyInstance(); }
};
using PlugPtr = std::unique_ptr<TTestPlug, PlugDeleter>;
// The instance keeps talking to the host passed here, so each test declares its FakeHost before
// its PlugPtr: locals are destroyed in reverse order, and the host must go last. The cast is
// unchecked and relies on the factory creating a TTestPlug.
PlugPtr MakePlug(FakeHost& h) { return PlugPtr(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1))); }

// The module as it is built: opening its menus changes them (host entries
// appended, a separator hidden), so the process-wide one is made anew while
// no plug-in uses it.
TSynthResModule* FreshModule() {
  // With an instance alive, its editor's controls still refer to the module's menus, so the module
  // is then kept and returned as it is, including whatever earlier openings changed in it.
  if (PlugHelper->Instances->Count == 0) {
    delete SynthResModule;
    SynthResModule = nullptr;
  }
  return NeedSynthResModule();
}

// Looks at direct children only and returns the first match, or nullptr. Captions repeat across
// submenus ("X" is under Accelerometer, Gyrometer and Leap Motion), so callers walk down one level
// at a time.
TMenuItem* Child(TMenuItem* Parent, const std::string& Caption) {
  for (Integer i = 0; i < Parent->Count(); ++i)
    if (Parent->Items(i)->Caption == Caption) return Parent->Items(i);
  return nullptr;
}

// The menu as opened on Control: its popup component, then its popup event.
void Open(TQuickPopupMenu* Menu, TComponent* Control) {
  // The component must be set before the event runs, because the popup handler works out from it
  // which editor and control the menu is for. No window is shown and nothing waits here, unlike
  // with Popup().
  Menu->PopupComponent = Control;
  Menu->DoPopup(Menu);
}

// "caption tag flags" per item, children indented; flags: a auto-check,
// r radio, h hidden.
void Describe(TMenuItem* Item, const std::string& Indent, std::string& Out) {
  // Walks the items depth first, each parent before its children, so the text also pins the order
  // and the nesting.
  for (Integer i = 0; i < Item->Count(); ++i) {
    TMenuItem* c = Item->Items(i);
    // The space before the flags is always written. An item without flags thus ends in a blank, as
    // in "&Reset 0 \n", and the expected strings must keep it.
    Out += Indent + c->Caption + " " + std::to_string(c->Tag) + " " + (c->AutoCheck ? "a" : "") +
           (c->RadioItem ? "r" : "") + (c->Visible ? "" : "h") + "\n";
    Describe(c, Indent + "  ", Out);
  }
}
}  // namespace

TEST(SynthResMenus, StoredItems) {
  TSynthResModule* m = FreshModule();
  std::string wheel, options, joy;
  Describe(m->WheelMenu->Items(), "", wheel);
  Describe(m->OptionsMenu->Items(), "", options);
  Describe(m->JoyMenu->Items(), "", joy);
  EXPECT_EQ(wheel, "&Reset 0 \n- 0 \n");
  EXPECT_EQ(options,
            "-Control 0 \nAbsolute mode 0 a\n-Multi-touch 0 \nFingertip control 0 a\n-Window 0 \n"
            "Round to square 0 \n");
  // The tags matter beyond this listing: a source's selection value is its parent's tag in the
  // upper 16 bits plus its own tag below. Gyrometer "Y" gives 1000 * 65536 + 11 = 65536011, so
  // renumbering an item changes the value that its click stores.
  EXPECT_EQ(joy,
            "(none) 0 ar\n-Sensors 0 h\nTablet sensors 1000 h\n"
            "  Accelerometer 1000 \n    X 0 ar\n    Y 1 ar\n    Z 2 ar\n"
            "  Gyrometer 1000 \n    X 10 ar\n    Y 11 ar\n    Z 12 ar\n"
            "  Inclinometer 1000 \n    Pitch 20 ar\n    Roll 21 ar\n    Yaw 22 ar\n"
            "  Light sensor 1000 \n    Luminosity 30 ar\n"
            "Leap Motion 1001 h\n  X 0 ar\n  Y 1 ar\n  Z 2 ar\n  Pitch 3 ar\n  Roll 4 ar\n"
            "  Yaw 5 ar\n  - 0 \n  Fist mode 0 a\n  Left hand 0 a\n"
            "-Joysticks 0 \n- 0 \nAbsolute mode 0 a\n");
  EXPECT_EQ(m->AbsoluteMenu->Hint, "|Click for immediate jump");
  EXPECT_EQ(m->FingertipMenu->Hint, "|Control X-Y using one fingertip");
  EXPECT_EQ(m->WheelMenu->GetName(), "WheelMenu");
  EXPECT_EQ(m->N19->Caption, "-");
}

namespace {
// "caption name handler hint" per named, handled or hinted item, children
// indented; handlers: R reset, F fingertip and absolute, Q round to square,
// S source, O source options.
void DescribeHandlers(TSynthResModule* M, TMenuItem* Item, const std::string& Indent, std::string& Out) {
  // The events are bound to M, so Item has to belong to that same module for the codes to be
  // found.
  const struct {
    TNotifyEvent Event;
    const char* Code;
  } handlers[] = {{TNotifyEvent(M, &TSynthResModule::ResetMenuClick), "R"},
                  {TNotifyEvent(M, &TSynthResModule::FingertipMenuClick), "F"},
                  {TNotifyEvent(M, &TSynthResModule::Roundtosquare1Click), "Q"},
                  {TNotifyEvent(M, &TSynthResModule::LeapMotion1MenuClick), "S"},
                  {TNotifyEvent(M, &TSynthResModule::JoyAbsoluteMenuClick), "O"}};
  for (Integer i = 0; i < Item->Count(); ++i) {
    TMenuItem* c = Item->Items(i);
    // "-" means no handler. "?" stays when a handler is set but is not in the table, so an
    // unexpected one shows up as a mismatch in the text instead of passing as absent.
    std::string handler = c->OnClick ? "?" : "-";
    for (const auto& h : handlers)
      if (c->OnClick && c->OnClick == h.Event) handler = h.Code;
    // An unnamed item prints "." to keep the columns apart, while a missing hint adds nothing, not
    // even a space.
    Out += Indent + c->Caption + " " + (c->GetName().empty() ? "." : c->GetName()) + " " + handler +
           (c->Hint.empty() ? "" : " " + c->Hint) + "\n";
    DescribeHandlers(M, c, Indent + "  ", Out);
  }
}
}  // namespace

TEST(SynthResMenus, StoredItemsCarryTheirNamesHandlersAndHints) {
  TSynthResModule* m = FreshModule();
  std::string wheel, options, joy;
  DescribeHandlers(m, m->WheelMenu->Items(), "", wheel);
  DescribeHandlers(m, m->OptionsMenu->Items(), "", options);
  DescribeHandlers(m, m->JoyMenu->Items(), "", joy);
  EXPECT_EQ(wheel, "&Reset ResetMenu R\n- N19 -\n");
  EXPECT_EQ(options,
            "-Control . -\nAbsolute mode AbsoluteMenu F |Click for immediate jump\n-Multi-touch . -\n"
            "Fingertip control FingertipMenu F |Control X-Y using one fingertip\n-Window . -\n"
            "Round to square Roundtosquare1 Q\n");
  // All the source items share one handler and, apart from "(none)", have no name. The handler has
  // to tell them apart by the clicked item, and the tests reach them by their captions.
  EXPECT_EQ(joy,
            "(none) JoyNoneMenu S\n-Sensors . -\nTablet sensors . -\n"
            "  Accelerometer . -\n    X . S\n    Y . S\n    Z . S\n"
            "  Gyrometer . -\n    X . S\n    Y . S\n    Z . S\n"
            "  Inclinometer . -\n    Pitch . S\n    Roll . S\n    Yaw . S\n"
            "  Light sensor . -\n    Luminosity . S\n"
            "Leap Motion . -\n  X . S\n  Y . S\n  Z . S\n  Pitch . S\n  Roll . S\n  Yaw . S\n  - . -\n"
            "  Fist mode LeapMotionFistMenu O\n  Left hand LeapMotionHandMenu O\n"
            "-Joysticks JoysticksMenu -\n- JoystickSepMenu -\nAbsolute mode JoyAbsoluteMenu O\n");
  EXPECT_EQ(m->OptionsMenu->GetName(), "OptionsMenu");
  EXPECT_EQ(m->JoyMenu->GetName(), "JoyMenu");
  EXPECT_TRUE(m->WheelMenu->OnPopup == TNotifyEvent(m, &TSynthResModule::WheelMenuPopup));
  EXPECT_TRUE(m->OptionsMenu->OnPopup == TNotifyEvent(m, &TSynthResModule::OptionsMenuPopup));
  EXPECT_TRUE(m->JoyMenu->OnPopup == TNotifyEvent(m, &TSynthResModule::JoyMenuPopup));
}

namespace {
bool HasCall(const FakeHost& h, const std::string& Op, int32_t Id, intptr_t Index, intptr_t Value) {
  for (const FakeCall& c : h.Calls)
    if (c.Op == Op && (Op != "request" || c.Id == Id) && c.Index == Index && c.Value == Value) return true;
  return false;
}
}  // namespace

TEST(SynthResMenus, SourcesChosenPerAxisAreSharedPerGroup) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  TSynthEditorForm* f = p->Form();
  TSynthResModule* m = NeedSynthResModule();
  TMenuItem* tablet = Child(m->JoyMenu->Items(), "Tablet sensors");
  TMenuItem* gyro = Child(tablet, "Gyrometer");
  TMenuItem* gyroY = Child(gyro, "Y");
  // The source list is shared by the whole process, so the test compares with the count it started
  // from instead of assuming an empty list.
  const Integer sources = JoySources->Count;

  // Gyrometer "Y" for axis Z.
  f->SetXYZSelectIndex(2);
  Open(m->JoyMenu, f->JoyBtn);
  gyroY->Click();
  // Group 1000 in the upper half and item 11 in the lower: 65536000 + 11.
  EXPECT_EQ(p->Axes[2].Source, 65536011);
  ASSERT_NE(p->Axes[2].SourceRef, nullptr);
  EXPECT_EQ(p->Axes[2].SourceRef->Group, 1000);
  EXPECT_EQ(f->JoyBtn->QuickFont()->Color(), JoyBtnFontColors[1]);
  // Reopened, the menu checks the item and marks it and its parents bold.
  Open(m->JoyMenu, f->JoyBtn);
  EXPECT_TRUE(gyroY->Checked);
  EXPECT_FALSE(m->JoyNoneMenu->Checked);
  EXPECT_FALSE(Child(gyro, "X")->Checked);
  // The whole path is bold, so the chosen source can be followed from the top level without
  // opening every submenu.
  for (TMenuItem* i : {gyroY, gyro, tablet}) EXPECT_TRUE(i->Default) << i->Caption;
  EXPECT_FALSE(m->JoyNoneMenu->Default);

  // Inclinometer "Roll" for axis Y shares the group's source.
  f->SetXYZSelectIndex(1);
  Open(m->JoyMenu, f->JoyBtn);
  // Axis 1 has no source yet. The menu is shared by all axes, so each opening has to work out
  // checks and bold marks again, dropping those left from axis 2.
  EXPECT_TRUE(m->JoyNoneMenu->Checked);
  EXPECT_TRUE(m->JoyNoneMenu->Default);
  EXPECT_FALSE(gyroY->Checked);
  EXPECT_FALSE(gyro->Default);
  Child(Child(tablet, "Inclinometer"), "Roll")->Click();
  EXPECT_EQ(p->Axes[1].Source, 21 + (1000 << 16));
  // Sharing goes by group, not by item: Gyrometer and Inclinometer both lie in group 1000, so the
  // two axes hold the same object with two references, and the list grows by one entry only.
  EXPECT_EQ(p->Axes[1].SourceRef, p->Axes[2].SourceRef);
  EXPECT_EQ(p->Axes[1].SourceRef->RefCount, 2);
  EXPECT_EQ(JoySources->Count, sources + 1);

  // "(none)" stores 0 and releases; the last release frees the source.
  Open(m->JoyMenu, f->JoyBtn);
  m->JoyNoneMenu->Click();
  EXPECT_EQ(p->Axes[1].Source, 0);
  EXPECT_EQ(p->Axes[1].SourceRef, nullptr);
  // Axis 2 still holds its reference, so the source must survive the first release.
  EXPECT_EQ(p->Axes[2].SourceRef->RefCount, 1);
  f->SetXYZSelectIndex(2);
  Open(m->JoyMenu, f->JoyBtn);
  m->JoyNoneMenu->Click();
  EXPECT_EQ(p->Axes[2].Source, 0);
  // Only now is the reference count down to zero and the entry gone from the list.
  EXPECT_EQ(JoySources->Count, sources);
}

// Every source item's selection value, stored by its click and checked
// (with itself and its parents in bold, nothing else) when the menu opens.
TEST(SynthResMenus, EverySourceItemSelectsItsValue) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  TSynthEditorForm* f = p->Form();
  TSynthResModule* m = NeedSynthResModule();
  TMenuItem* root = m->JoyMenu->Items();
  // Values are the group's tag times 65536 plus the item's tag: Leap Motion "Roll" is 1001 * 65536
  // + 4 = 65601540. "(none)" comes last, so it also has a real source to release.
  const struct {
    std::vector<std::string> Path;
    int32_t Value;
  } cases[] = {{{"Tablet sensors", "Accelerometer", "X"}, 65536000},
               {{"Tablet sensors", "Accelerometer", "Z"}, 65536002},
               {{"Tablet sensors", "Gyrometer", "X"}, 65536010},
               {{"Tablet sensors", "Inclinometer", "Pitch"}, 65536020},
               {{"Tablet sensors", "Inclinometer", "Yaw"}, 65536022},
               {{"Tablet sensors", "Light sensor", "Luminosity"}, 65536030},
               {{"Leap Motion", "X"}, 65601536},
               {{"Leap Motion", "Roll"}, 65601540},
               {{"Leap Motion", "Yaw"}, 65601541},
               {{"(none)"}, 0}};
  f->SetXYZSelectIndex(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path.back() + " " + std::to_string(c.Value));
    // Collects the items from the top level down to the chosen one, without the root. This is
    // exactly the set expected in bold later.
    std::vector<TMenuItem*> chain;
    TMenuItem* item = root;
    for (const std::string& caption : c.Path) {
      item = Child(item, caption);
      // Stops the test on a wrong caption before the null item is searched or clicked.
      ASSERT_NE(item, nullptr);
      chain.push_back(item);
    }
    EXPECT_EQ(m->SourceValueOfItem(item), c.Value);
    Open(m->JoyMenu, f->JoyBtn);
    item->Click();
    EXPECT_EQ(p->Axes[1].Source, c.Value);
    // A source object exists exactly when the value is not 0; "(none)" must leave the reference
    // null.
    EXPECT_EQ(p->Axes[1].SourceRef != nullptr, c.Value != 0);
    if (p->Axes[1].SourceRef) {
      EXPECT_EQ(p->Axes[1].SourceRef->Group, c.Value >> 16);
    }
    // The second opening is what refreshes the marks from the axis; they are not read straight
    // after the click.
    Open(m->JoyMenu, f->JoyBtn);
    // Visits the whole tree with an explicit stack. Only radio items count as checked sources,
    // since the option items, such as "Absolute mode", are auto-checked on their own and say
    // nothing about the source.
    std::vector<TMenuItem*> walk{root}, checked, bold;
    while (!walk.empty()) {
      TMenuItem* i = walk.back();
      walk.pop_back();
      for (Integer k = 0; k < i->Count(); ++k) walk.push_back(i->Items(k));
      if (i->RadioItem && i->Checked) checked.push_back(i);
      if (i->Default) bold.push_back(i);
    }
    EXPECT_EQ(checked, std::vector<TMenuItem*>{item});
    // The stack visits items in a different order from the path, so both lists are sorted by
    // address and compared as sets.
    std::sort(bold.begin(), bold.end());
    std::sort(chain.begin(), chain.end());
    EXPECT_EQ(bold, chain);
  }
  // Every choice was made with axis 1 selected, so the other two axes must still have no source.
  EXPECT_EQ(p->Axes[0].Source, 0);
  EXPECT_EQ(p->Axes[2].Source, 0);
}

TEST(SynthResMenus, SourceOptionsGoToTheCurrentAxis) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  TSynthEditorForm* f = p->Form();
  TSynthResModule* m = NeedSynthResModule();
  f->SetXYZSelectIndex(1);
  Open(m->JoyMenu, f->JoyBtn);
  // The option items are auto-check items: the click flips the check, and the handler passes the
  // result on to the axis selected in the editor.
  m->LeapMotionFistMenu->Click();
  EXPECT_EQ(p->Axes[1].SourceFlags, jsfFist);
  m->JoyAbsoluteMenu->Click();
  m->LeapMotionHandMenu->Click();
  // The flags add up. Setting absolute mode and left hand must keep the fist flag from the earlier
  // click.
  EXPECT_EQ(p->Axes[1].SourceFlags, jsfFist | jsfAbsolute | jsfLeftHand);
  EXPECT_EQ(p->Axes[0].SourceFlags, 0);
  // Each axis's flags show when the menu opens.
  f->SetXYZSelectIndex(0);
  Open(m->JoyMenu, f->JoyBtn);
  EXPECT_FALSE(m->JoyAbsoluteMenu->Checked || m->LeapMotionFistMenu->Checked || m->LeapMotionHandMenu->Checked);
  // Set directly on the controller and not through the menu, which shows that opening reads the
  // axis and does not rely on checks left by clicks.
  p->SetAxisSourceFlags(0, jsfLeftHand);
  Open(m->JoyMenu, f->JoyBtn);
  EXPECT_TRUE(m->LeapMotionHandMenu->Checked);
  EXPECT_FALSE(m->JoyAbsoluteMenu->Checked || m->LeapMotionFistMenu->Checked);
}

TEST(SynthResMenus, JoystickItemsAreClearedBetweenTheirTitleAndTheLastTwo) {
  TSynthResModule* m = NeedSynthResModule();
  TMenuItem* root = m->JoyMenu->Items();
  const Integer n = root->Count();
  for (Integer k = 0; k < 3; ++k) {
    TQuickMenuItem* i = new TQuickMenuItem(m);
    i->Caption = "Pad " + std::to_string(k);
    // The separator's index is looked up anew each time, so every new item lands directly before
    // it and the pads keep the order 0, 1, 2.
    root->Insert(root->IndexOf(m->JoystickSepMenu), i);
  }
  // With false nothing is removed, and the result is the same 1 as for the call that does remove
  // the items.
  EXPECT_EQ(m->ClearJoystickItems(false), 1);
  EXPECT_EQ(root->Count(), n + 3);
  EXPECT_EQ(m->ClearJoystickItems(true), 1);
  EXPECT_EQ(root->Count(), n);
  // With the pads gone, the title, the separator and "Absolute mode" are again the last three
  // items, at n - 3 to n - 1.
  EXPECT_EQ(root->Items(n - 3), m->JoysticksMenu);
  EXPECT_EQ(root->Items(n - 1), m->JoyAbsoluteMenu);
  // A busy cursor begun during the clearing must also have been ended, or the depth would stay
  // above 0.
  EXPECT_EQ(BusyCursorDepth(), 0);
}

TEST(SynthResMenus, SliderMenuAsksForTheParameterOfTheControlAndSendsTheChoice) {
  FakeHost h;
  // The second entry's flags value 3 is expected to show as both checked and disabled; 0 leaves
  // the first one clickable.
  h.Menu = {TVantelMenuEntry{"Learn", 0}, TVantelMenuEntry{"Forget", 3}};
  PlugPtr p = MakePlug(h);
  TSynthEditorForm* f = p->Form();
  TSynthResModule* m = NeedSynthResModule();
  EXPECT_EQ(f->CAccWheel->PopupMenu(), m->WheelMenu);
  EXPECT_EQ(f->JoyBtn->PopupMenu(), m->JoyMenu);
  EXPECT_EQ(f->OptionsBtn->PopupMenu(), m->OptionsMenu);
  f->SetXYZSelectIndex(1);
  h.Calls.clear();
  Open(m->WheelMenu, f->CAccWheel);
  // The root item's tag carries the parameter of the control that the menu was opened on: 7 for
  // this wheel with axis 1 selected. Later clicks on the host's entries are sent for that
  // parameter.
  EXPECT_EQ(m->WheelMenu->Items()->Tag, 7);
  EXPECT_TRUE(HasCall(h, "request", 18, 7, 0));
  EXPECT_TRUE(HasCall(h, "request", 18, 7, 2));
  TMenuItem* root = m->WheelMenu->Items();
  // "&Reset" and N19 come first, so the host's two entries sit at indexes 2 and 3.
  ASSERT_EQ(root->Count(), 4);
  EXPECT_FALSE(m->N19->Visible);
  EXPECT_EQ(root->Items(3)->Caption, "Forget");
  EXPECT_TRUE(root->Items(3)->Checked);
  EXPECT_FALSE(root->Items(3)->Enabled);
  root->Items(2)->Click();
  EXPECT_TRUE(HasCall(h, "request", 0, 7, 0));
  // Opening again replaces the host's entries.
  Open(m->WheelMenu, f->ModXWheel);
  // Four again and not six: the entries of the previous opening are removed before the new ones
  // are added.
  EXPECT_EQ(root->Count(), 4);
  EXPECT_EQ(root->Tag, 0);
  // Reset returns the slider to its default through its change event.
  Open(m->WheelMenu, f->CAccWheel);
  f->CAccWheel->SetValue(1000);
  // Cleared after the wheel was moved to 1000, so the "edited" call found below can only come from
  // the reset.
  h.Calls.clear();
  m->ResetMenu->Click();
  EXPECT_EQ(f->CAccWheel->Value, 3072);
  EXPECT_TRUE(HasCall(h, "edited", 0, 7, 3072));
  EXPECT_EQ(p->Params[7], 3072);
}

namespace {
// The stored state with its options word (after the version and the 11
// parameters) replaced.
std::vector<uint8_t> WithOptions(std::vector<uint8_t> State, int32_t Options) {
  // The options word starts at byte 48: 4 bytes of version plus 11 parameters of 4 bytes each. It
  // is written low byte first, so 5 becomes 5, 0, 0, 0. State must hold at least 52 bytes; it is
  // taken by value, so the caller's copy can serve for every case.
  for (int b = 0; b < 4; ++b) State[48 + b] = (uint8_t)(Options >> (8 * b));
  return State;
}
}  // namespace

TEST(SynthResMenus, OptionsMenuShowsTheLoadedStateAndSetsThePad) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  TSynthEditorForm* f = p->Form();
  TSynthResModule* m = NeedSynthResModule();
  const std::vector<uint8_t> state = SaveState(p.get());
  // Bit 1 stands for fingertip and bit 2 for absolute mode. The 4 in some cases must affect
  // neither check: 1 | 4 = 5 shows fingertip alone, and 4 shows none.
  struct Case {
    int32_t Options;
    bool Fingertip, Absolute;
  } cases[] = {{1 | 4, true, false}, {2 | 4, false, true}, {3, true, true}, {4, false, false}};
  for (const Case& c : cases) {
    LoadState(p.get(), WithOptions(state, c.Options));
    Open(m->OptionsMenu, f->OptionsBtn);
    EXPECT_EQ(m->FingertipMenu->Checked, c.Fingertip) << c.Options;
    EXPECT_EQ(m->AbsoluteMenu->Checked, c.Absolute) << c.Options;
  }
  // Both items toggle their check, then set the controller and the pad.
  f->SetPadInputOptions(2);
  m->FingertipMenu->Click();
  // The last loaded state had both options off, while the pad was just set to 2 on purpose. A
  // result of 1 and not 3 shows that the click replaces the pad's options with the menu's two
  // checks and does not merge them.
  EXPECT_EQ(p->Fingertip, 1);
  EXPECT_EQ(p->AbsoluteMode, 0);
  EXPECT_EQ(f->PadInputOptions(), 1);
  m->AbsoluteMenu->Click();
  EXPECT_EQ(p->AbsoluteMode, 1);
  EXPECT_EQ(f->PadInputOptions(), 3);
}

TEST(SynthResMenus, RoundToSquareHidesTheSettingsAndAsksTheHostToFit) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  TSynthEditorForm* f = p->Form();
  TSynthResModule* m = NeedSynthResModule();
  // The settings must start out shown, otherwise the later check that they are hidden would prove
  // nothing.
  ASSERT_TRUE(f->SettingsDown());
  h.Calls.clear();
  Open(m->OptionsMenu, f->OptionsBtn);
  m->Roundtosquare1->Click();
  EXPECT_FALSE(f->SettingsDown());
  // The height follows from the width: a panel 300 wide becomes 300 + 25 - 5 = 320 high, the
  // number checked at the end of this test.
  EXPECT_EQ(f->SynthPanel->Height(), f->SynthPanel->Width() + 25 - 5);
  EXPECT_TRUE(HasCall(h, "request", 2, 0, 0));
  // The settings button's right click does the same.
  f->SynthPanel->SetBounds(0, 0, 300, 417);
  // The menu item has just hidden the settings, so they are shown again to give the button
  // something to hide.
  f->SetSettingsDownAndClick(true);
  // A left press must not resize the panel; only the right button does, as the unchanged 417 shows
  // before the second call.
  f->SettingsBtnMouseDown(f, mbLeft, TShiftState(), 0, 0);
  EXPECT_EQ(f->SynthPanel->Height(), 417);
  f->SettingsBtnMouseDown(f, mbRight, TShiftState(), 0, 0);
  EXPECT_FALSE(f->SettingsDown());
  EXPECT_EQ(f->SynthPanel->Height(), 320);
}

// The shared menus forget the controls of an editor that goes, so that a
// menu still open on them, or its posted click, finds no freed control.
TEST(SynthResMenus, MenusForgetTheControlsOfADestroyedEditor) {
  FakeHost h;
  h.Menu = {TVantelMenuEntry{"Learn", 0}};
  TSynthResModule* m = NeedSynthResModule();
  // Two instances share the module's menus. The second one keeps living, so the test can tell
  // "does nothing" apart from "acts on the wrong editor".
  PlugPtr first = MakePlug(h);
  PlugPtr second = MakePlug(h);
  TSynthEditorForm* f = first->Form();
  Open(m->OptionsMenu, f->OptionsBtn);
  Open(m->JoyMenu, f->JoyBtn);
  Open(m->WheelMenu, f->CAccWheel);
  first.reset();
  EXPECT_EQ(m->WheelMenu->PopupComponent, nullptr);
  EXPECT_EQ(m->OptionsMenu->PopupComponent, nullptr);
  EXPECT_EQ(m->JoyMenu->PopupComponent, nullptr);
  // Their items then do nothing.
  h.Calls.clear();
  // The menus still hold their items, the host's entry at index 2 included, so each click does
  // reach its handler; with no popup component the handler has no editor to act on.
  m->ResetMenu->Click();
  m->WheelMenu->Items()->Items(2)->Click();
  m->Roundtosquare1->Click();
  m->FingertipMenu->Click();
  Child(Child(Child(m->JoyMenu->Items(), "Tablet sensors"), "Gyrometer"), "Y")->Click();
  m->JoyAbsoluteMenu->Click();
  EXPECT_TRUE(h.Calls.empty());
  // A click without a component must not fall through to the editor that is still there.
  for (const TPlugAxis& a : second->Axes) EXPECT_EQ(a.Source, 0);
  // The other editor's menus work as before.
  Open(m->WheelMenu, second->Form()->ModZWheel);
  h.Calls.clear();
  m->WheelMenu->Items()->Items(2)->Click();
  EXPECT_TRUE(HasCall(h, "request", 0, 2, 0));
}

namespace {
// Picks the slider menu's first host entry through the host's navigation
// requests while the menu waits: down past "&Reset" and the hidden line,
// then return.
struct EntryPicker {
  // Hook runs each time the open menu waits for messages. Step counts the runs: the first one
  // makes the pick, and any later one checks that the pick closed the menu.
  TVantelPlugBase* Plug = nullptr;
  int Step = 0;
  String Selected;
  static void Hook(void* Data) {
    auto* d = static_cast<EntryPicker*>(Data);
    switch (d->Step++) {
      case 0:
        d->Plug->HostDispatch(23, 14, 1);
        // The first step down selects "&Reset". The second reaches the entry at index 2 because
        // the hidden N19 is skipped.
        d->Plug->HostDispatch(23, 14, 1);
        // Read before return is sent, while the popup window and its selection still exist.
        d->Selected = CurrentPopupMenu->TopWindow()->Selected->Caption;
        d->Plug->HostDispatch(23, 10, 1);
        break;
      default:
        // Closing a menu that is still open here lets Popup() return, so a failed pick is reported
        // instead of leaving the test waiting forever.
        if (CloseCurrentPopupMenu()) ADD_FAILURE() << "the menu stayed open";
    }
    // WM_NULL does nothing itself, but a queued message wakes the waiting loop, so that it goes
    // round again and notices that the menu has closed.
    PostMessage(PopupListWindow(), WM_NULL, 0, 0);
  }
};
}  // namespace

TEST(SynthResMenus, AHostEntryPickedInTheOpenSliderMenuGoesToTheHost) {
  FakeHost h;
  h.Menu = {TVantelMenuEntry{"Learn", 0}, TVantelMenuEntry{"Forget", 1}};
  PlugPtr p = MakePlug(h);
  TSynthEditorForm* f = p->Form();
  TSynthResModule* m = NeedSynthResModule();
  f->SetXYZSelectIndex(2);
  h.Calls.clear();
  EntryPicker d;
  d.Plug = p.get();
  // Only the component is set by hand; Popup() runs the popup event itself, as the host requests
  // checked below show.
  m->WheelMenu->PopupComponent = f->CSpeedWheel;
  SetWaitHook(&EntryPicker::Hook, &d);
  m->WheelMenu->Popup(10, 10);
  // The hook points to the local d, so it is removed as soon as Popup() returns.
  SetWaitHook(nullptr, nullptr);
  EXPECT_EQ(d.Selected, "Learn");
  EXPECT_TRUE(HasCall(h, "request", 18, 5, 0));
  EXPECT_TRUE(HasCall(h, "request", 18, 5, 2));
  // The pick arrives as a posted command.
  Application->ProcessMessages();
  EXPECT_TRUE(HasCall(h, "request", 0, 5, 0));
  // Picking a host entry only informs the host; the slider's own value stays at 2048.
  EXPECT_EQ(p->Params[5], 2048);
  FreeScratchDIBs();  // the menu painted through the pool
}

namespace {
// While the slider menu waits: the editor it was opened on goes, then the
// other instance's host picks the first host entry.
struct DestroyThenPick {
  // Points to the test's own PlugPtr, so that resetting it from the hook leaves the test with a
  // null pointer and no second destruction at the end of the scope.
  PlugPtr* Victim = nullptr;
  TVantelPlugBase* Other = nullptr;
  int Step = 0;
  static void Hook(void* Data) {
    auto* d = static_cast<DestroyThenPick*>(Data);
    switch (d->Step++) {
      case 0:
        d->Victim->reset();
        // The keys go through the surviving instance: the open menu belongs to the shared module,
        // so any instance's host can steer it.
        d->Other->HostDispatch(23, 14, 1);
        d->Other->HostDispatch(23, 14, 1);
        d->Other->HostDispatch(23, 10, 1);
        break;
      default:
        if (CloseCurrentPopupMenu()) ADD_FAILURE() << "the menu stayed open";
    }
    PostMessage(PopupListWindow(), WM_NULL, 0, 0);
  }
};
}  // namespace

TEST(SynthResMenus, AnEditorDestroyedUnderItsOpenMenuLeavesThePickWithoutEffect) {
  FakeHost h;
  h.Menu = {TVantelMenuEntry{"Learn", 0}};
  TSynthResModule* m = NeedSynthResModule();
  PlugPtr victim = MakePlug(h);
  PlugPtr other = MakePlug(h);
  m->WheelMenu->PopupComponent = victim->Form()->ModYWheel;
  DestroyThenPick d;
  d.Victim = &victim;
  d.Other = other.get();
  SetWaitHook(&DestroyThenPick::Hook, &d);
  m->WheelMenu->Popup(10, 10);
  SetWaitHook(nullptr, nullptr);
  // Proves that the hook ran and the editor went while the menu was open; without that the checks
  // below would pass for nothing.
  ASSERT_EQ(victim, nullptr);
  // Clears what the destruction and the opening recorded, so that only the posted pick, delivered
  // next, could add a call.
  h.Calls.clear();
  Application->ProcessMessages();
  // Parameter 1 is that of ModYWheel, on which the menu was opened.
  EXPECT_FALSE(HasCall(h, "request", 0, 1, 0));
  EXPECT_EQ(m->WheelMenu->PopupComponent, nullptr);
  FreeScratchDIBs();
}
