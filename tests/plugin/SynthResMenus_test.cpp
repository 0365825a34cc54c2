// The resource module's menus: their stored items and the handlers through
// the editor window of a controller on a fake host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/WinTools.h"
#include "plugin/SynthForm.h"
#include "plugin/SynthRes.h"
#include "plugin/TestPlug.h"
#include "support/FakeHost.h"
#include "support/StateBytes.h"
#include "win/Windows.h"

namespace {
class VirtualClockEnvironment : public testing::Environment {
  void SetUp() override { orbit::SetVirtualClock(true); }
};
const testing::Environment* const g_virtualClock = testing::AddGlobalTestEnvironment(new VirtualClockEnvironment);

struct PlugDeleter {
  void operator()(TTestPlug* p) const { p->DestroyInstance(); }
};
using PlugPtr = std::unique_ptr<TTestPlug, PlugDeleter>;
PlugPtr MakePlug(FakeHost& h) { return PlugPtr(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1))); }

TMenuItem* Child(TMenuItem* Parent, const std::string& Caption) {
  for (Integer i = 0; i < Parent->Count(); ++i)
    if (Parent->Items(i)->Caption == Caption) return Parent->Items(i);
  return nullptr;
}

// The menu as opened on Control: its popup component, then its popup event.
void Open(TQuickPopupMenu* Menu, TComponent* Control) {
  Menu->PopupComponent = Control;
  Menu->DoPopup(Menu);
}

// "caption tag flags" per item, children indented; flags: a auto-check,
// r radio, h hidden.
void Describe(TMenuItem* Item, const std::string& Indent, std::string& Out) {
  for (Integer i = 0; i < Item->Count(); ++i) {
    TMenuItem* c = Item->Items(i);
    Out += Indent + c->Caption + " " + std::to_string(c->Tag) + " " + (c->AutoCheck ? "a" : "") +
           (c->RadioItem ? "r" : "") + (c->Visible ? "" : "h") + "\n";
    Describe(c, Indent + "  ", Out);
  }
}
}  // namespace

TEST(SynthResMenus, StoredItems) {
  TSynthResModule* m = NeedSynthResModule();
  std::string wheel, options, joy;
  Describe(m->WheelMenu->Items(), "", wheel);
  Describe(m->OptionsMenu->Items(), "", options);
  Describe(m->JoyMenu->Items(), "", joy);
  EXPECT_EQ(wheel, "&Reset 0 \n- 0 \n");
  EXPECT_EQ(options,
            "-Control 0 \nAbsolute mode 0 a\n-Multi-touch 0 \nFingertip control 0 a\n-Window 0 \n"
            "Round to square 0 \n");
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
  const Integer sources = JoySources->Count;

  // Gyrometer "Y" for axis Z.
  f->SetXYZSelectIndex(2);
  Open(m->JoyMenu, f->JoyBtn);
  gyroY->Click();
  EXPECT_EQ(p->Axes[2].Source, 65536011);
  ASSERT_NE(p->Axes[2].SourceRef, nullptr);
  EXPECT_EQ(p->Axes[2].SourceRef->Group, 1000);
  EXPECT_EQ(f->JoyBtn->QuickFont()->Color(), JoyBtnFontColors[1]);
  // Reopened, the menu checks the item and marks it and its parents bold.
  Open(m->JoyMenu, f->JoyBtn);
  EXPECT_TRUE(gyroY->Checked);
  EXPECT_FALSE(m->JoyNoneMenu->Checked);
  EXPECT_FALSE(Child(gyro, "X")->Checked);
  for (TMenuItem* i : {gyroY, gyro, tablet}) EXPECT_TRUE(i->Default) << i->Caption;
  EXPECT_FALSE(m->JoyNoneMenu->Default);

  // Inclinometer "Roll" for axis Y shares the group's source.
  f->SetXYZSelectIndex(1);
  Open(m->JoyMenu, f->JoyBtn);
  EXPECT_TRUE(m->JoyNoneMenu->Checked);
  EXPECT_TRUE(m->JoyNoneMenu->Default);
  EXPECT_FALSE(gyroY->Checked);
  EXPECT_FALSE(gyro->Default);
  Child(Child(tablet, "Inclinometer"), "Roll")->Click();
  EXPECT_EQ(p->Axes[1].Source, 21 + (1000 << 16));
  EXPECT_EQ(p->Axes[1].SourceRef, p->Axes[2].SourceRef);
  EXPECT_EQ(p->Axes[1].SourceRef->RefCount, 2);
  EXPECT_EQ(JoySources->Count, sources + 1);

  // "(none)" stores 0 and releases; the last release frees the source.
  Open(m->JoyMenu, f->JoyBtn);
  m->JoyNoneMenu->Click();
  EXPECT_EQ(p->Axes[1].Source, 0);
  EXPECT_EQ(p->Axes[1].SourceRef, nullptr);
  EXPECT_EQ(p->Axes[2].SourceRef->RefCount, 1);
  f->SetXYZSelectIndex(2);
  Open(m->JoyMenu, f->JoyBtn);
  m->JoyNoneMenu->Click();
  EXPECT_EQ(p->Axes[2].Source, 0);
  EXPECT_EQ(JoySources->Count, sources);
}

TEST(SynthResMenus, SourceOptionsGoToTheCurrentAxis) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  TSynthEditorForm* f = p->Form();
  TSynthResModule* m = NeedSynthResModule();
  f->SetXYZSelectIndex(1);
  Open(m->JoyMenu, f->JoyBtn);
  m->LeapMotionFistMenu->Click();
  EXPECT_EQ(p->Axes[1].SourceFlags, jsfFist);
  m->JoyAbsoluteMenu->Click();
  m->LeapMotionHandMenu->Click();
  EXPECT_EQ(p->Axes[1].SourceFlags, jsfFist | jsfAbsolute | jsfLeftHand);
  EXPECT_EQ(p->Axes[0].SourceFlags, 0);
  // Each axis's flags show when the menu opens.
  f->SetXYZSelectIndex(0);
  Open(m->JoyMenu, f->JoyBtn);
  EXPECT_FALSE(m->JoyAbsoluteMenu->Checked || m->LeapMotionFistMenu->Checked || m->LeapMotionHandMenu->Checked);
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
    root->Insert(root->IndexOf(m->JoystickSepMenu), i);
  }
  EXPECT_EQ(m->ClearJoystickItems(false), 1);
  EXPECT_EQ(root->Count(), n + 3);
  EXPECT_EQ(m->ClearJoystickItems(true), 1);
  EXPECT_EQ(root->Count(), n);
  EXPECT_EQ(root->Items(n - 3), m->JoysticksMenu);
  EXPECT_EQ(root->Items(n - 1), m->JoyAbsoluteMenu);
  EXPECT_EQ(BusyCursorDepth(), 0);
}

TEST(SynthResMenus, SliderMenuAsksForTheParameterOfTheControlAndSendsTheChoice) {
  FakeHost h;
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
  EXPECT_EQ(m->WheelMenu->Items()->Tag, 7);
  EXPECT_TRUE(HasCall(h, "request", 18, 7, 0));
  EXPECT_TRUE(HasCall(h, "request", 18, 7, 2));
  TMenuItem* root = m->WheelMenu->Items();
  ASSERT_EQ(root->Count(), 4);
  EXPECT_FALSE(m->N19->Visible);
  EXPECT_EQ(root->Items(3)->Caption, "Forget");
  EXPECT_TRUE(root->Items(3)->Checked);
  EXPECT_FALSE(root->Items(3)->Enabled);
  root->Items(2)->Click();
  EXPECT_TRUE(HasCall(h, "request", 0, 7, 0));
  // Opening again replaces the host's entries.
  Open(m->WheelMenu, f->ModXWheel);
  EXPECT_EQ(root->Count(), 4);
  EXPECT_EQ(root->Tag, 0);
  // Reset returns the slider to its default through its change event.
  Open(m->WheelMenu, f->CAccWheel);
  f->CAccWheel->SetValue(1000);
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
  ASSERT_TRUE(f->SettingsDown());
  h.Calls.clear();
  Open(m->OptionsMenu, f->OptionsBtn);
  m->Roundtosquare1->Click();
  EXPECT_FALSE(f->SettingsDown());
  EXPECT_EQ(f->SynthPanel->Height(), f->SynthPanel->Width() + 25 - 5);
  EXPECT_TRUE(HasCall(h, "request", 2, 0, 0));
  // The settings button's right click does the same.
  f->SynthPanel->SetBounds(0, 0, 300, 417);
  f->SetSettingsDownAndClick(true);
  f->SettingsBtnMouseDown(f, mbLeft, TShiftState(), 0, 0);
  EXPECT_EQ(f->SynthPanel->Height(), 417);
  f->SettingsBtnMouseDown(f, mbRight, TShiftState(), 0, 0);
  EXPECT_FALSE(f->SettingsDown());
  EXPECT_EQ(f->SynthPanel->Height(), 320);
}
