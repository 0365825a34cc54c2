// The toolkit's kinds in the registry persistence, through the hooks its
// units set: selector values, panel collapse, scroller positions and the
// frameless forms' placement, against entries written by hand.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "foundation/SaveToReg.h"
#include "ui/CommonQuickControls2.h"
#include "ui/WPControl.h"
#include "ui/support/ScrollerTestEnv.h"
#include "win/WinScreen.h"

namespace {

const String kKey = "Software\\Orbit Test\\Settings";
const String kSection = "Tools\\ToolForm";
typedef std::map<String, String> Values;

struct TClickLog : TObject {
  int Clicks = 0;
  void Click(TObject*) { ++Clicks; }
};

class StatesEnv : public ScrollerEnv {
 protected:
  void SetUp() override {
    ScrollerEnv::SetUp();
    SetFancyAnimations(0);
    UpdateDesktopWorkArea();
    ini = std::make_unique<TQuickRegIniFile>(kKey);
  }
  void TearDown() override {
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) delete *it;
    ini.reset();
    SetFancyAnimations(2);
    ScrollerEnv::TearDown();
  }
  template <class T>
  T* Add(const char* Name) {
    T* c = new T(form);
    c->SetName(Name);
    c->SetParent(back);
    c->SetBounds(10, 10 + 30 * (Integer)list.size(), 120, 24);
    list.push_back(c);
    return c;
  }
  Values Stored(const String& Section = kSection) {
    TRegistry r;
    Values m;
    if (!r.OpenKey("\\" + kKey + "\\" + Section, false)) return m;
    for (const String& n : r.ValueNames()) m[n] = r.ReadString(n);
    return m;
  }
  void Put(const String& Name, const String& Value, const String& Section = kSection) {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey("\\" + kKey + "\\" + Section, true));
    r.WriteString(Name, Value);
  }
  // A frameless form with a 4-pixel border at R (outer bounds), shown.
  TUnpaintedWPForm* MakeForm(const char* Name, TRect R) {
    auto* f = new TUnpaintedWPForm(nullptr);
    forms.push_back(f);
    f->SetName(Name);
    f->SetBorderStyle(bsNone);
    f->SetMinMax(TRect{100, 60, 8192, 8192});
    f->SetWindowBorder(TRect{4, 4, 4, 4});
    f->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    f->CaptionSize = TPoint{100, 20};
    ShowNoActivate(f);
    Pump();
    return f;
  }

  TestRegistry reg;
  std::unique_ptr<TQuickRegIniFile> ini;
  std::vector<TControl*> list;
  std::vector<TCustomForm*> forms;
};

struct TKinds {
  TVectorSlider* slider;
  TQuickCombo* combo;
  TQuickCheckBox* check;
  TVectorPanel* panel;
  TQuickScroller* scroller;
};

class ControlStates : public StatesEnv {
 protected:
  TKinds MakeAll() {
    TKinds k;
    k.slider = Add<TVectorSlider>("Slider");
    k.slider->SetMax(100);
    k.combo = Add<TQuickCombo>("Combo");
    for (const char* s : {"One", "Two", "Three"}) k.combo->Items->Add(s);
    k.combo->SetMax(2);
    k.check = Add<TQuickCheckBox>("Check");
    k.panel = Add<TVectorPanel>("Panel");
    k.panel->SetBounds(150, 10, 200, 140);
    k.panel->SetCaption("Settings");
    k.panel->SetScrollOptions(TQuickScrollBoxOptions{sbScrollChildren, sbCollapsible});
    k.scroller = Add<TQuickScroller>("Scroller");
    k.scroller->SetRange(0, 100, 5);
    k.scroller->OnChange = TNotifyEvent(&count, &TScrollerCounter::Change);
    Pump();
    return k;
  }
};

TEST_F(ControlStates, EachKindStoresOneIntegerUnderItsName) {
  TKinds k = MakeAll();
  k.slider->SetValue(30);
  k.combo->SetValue(2);
  k.check->SetValue(1);
  k.panel->SetCollapsed(true);
  k.scroller->SetPositionEx(false, 0, 42.6);
  SaveRestoreControlStates(list, ini.get(), kSection, true);
  EXPECT_EQ(Stored(), (Values{{"Slider", "30"}, {"Combo", "2"}, {"Check", "1"}, {"Panel", "1"}, {"Scroller", "43"}}));
}

TEST_F(ControlStates, ARestoreSetsEachKindWithNotification) {
  TKinds k = MakeAll();
  TScrollerCounter sliderChanges, comboChanges;
  k.slider->OnChange = TNotifyEvent(&sliderChanges, &TScrollerCounter::Change);
  k.combo->OnChange = TNotifyEvent(&comboChanges, &TScrollerCounter::Change);
  TClickLog clicks;
  k.check->OnClick = TNotifyEvent(&clicks, &TClickLog::Click);
  const Values entries{{"Slider", "64"}, {"Combo", "1"}, {"Check", "1"}, {"Panel", "1"}, {"Scroller", "20"}};
  for (const auto& [n, v] : entries) Put(n, v);
  SaveRestoreControlStates(list, ini.get(), kSection, false);
  EXPECT_EQ(k.slider->Value, 64);
  EXPECT_EQ(k.combo->Value, 1);
  EXPECT_TRUE(k.check->Checked());
  EXPECT_EQ(clicks.Clicks, 1);
  EXPECT_EQ(sliderChanges.Changes, 1);
  EXPECT_EQ(comboChanges.Changes, 1);
  EXPECT_TRUE(k.panel->Collapsed);
  Run(60);
  EXPECT_DOUBLE_EQ(k.scroller->Position, 20);
  EXPECT_GE(count.Changes, 1);
  EXPECT_EQ(Stored(), entries);  // a restore writes nothing

  // And back: 0 expands the panel.
  Put("Panel", "0");
  SaveRestoreControlStates(list, ini.get(), kSection, false);
  EXPECT_FALSE(k.panel->Collapsed);
  EXPECT_EQ(clicks.Clicks, 1) << "already down: no second click";
}

TEST_F(ControlStates, AButtonRestoredDownRunsItsClickOnce) {
  auto* b = Add<TQuickBtn>("Toggle");
  b->SetStayDown(true);
  TClickLog clicks;
  b->OnClick = TNotifyEvent(&clicks, &TClickLog::Click);
  Put("Toggle", "1");
  SaveRestoreControlStates(list, ini.get(), kSection, false);
  EXPECT_TRUE(b->Down);
  EXPECT_EQ(b->Value, 1);
  EXPECT_EQ(clicks.Clicks, 1);
  ini->EraseSection(kSection);
  SaveRestoreControlStates(list, ini.get(), kSection, true);
  EXPECT_EQ(Stored(), (Values{{"Toggle", "1"}}));
}

TEST_F(ControlStates, AMissingValueLeavesItsControlAlone) {
  TKinds k = MakeAll();
  k.slider->SetValue(30);
  k.panel->SetCollapsed(true);
  TScrollerCounter changes;
  k.slider->OnChange = TNotifyEvent(&changes, &TScrollerCounter::Change);
  Put("Combo", "2");
  SaveRestoreControlStates(list, ini.get(), kSection, false);
  EXPECT_EQ(k.slider->Value, 30);
  EXPECT_EQ(changes.Changes, 0);
  EXPECT_TRUE(k.panel->Collapsed);
  EXPECT_EQ(k.combo->Value, 2);
}

TEST_F(ControlStates, SavingStopsAtAControlOfAnotherKindAndARestoreSkipsIt) {
  auto* slider = Add<TVectorSlider>("Slider");
  slider->SetMax(100);
  slider->SetValue(12);
  auto* combo = Add<TQuickCombo>("Combo");
  combo->SetMax(3);
  combo->SetValue(3);
  auto* plain = new TWinControl(form);
  plain->SetName("Plain");
  plain->SetParent(back);
  list.push_back(plain);
  auto* check = Add<TQuickCheckBox>("Check");
  check->SetValue(1);
  SaveRestoreControlStates(list, ini.get(), kSection, true);
  EXPECT_EQ(Stored(), (Values{{"Slider", "12"}, {"Combo", "3"}}));

  Put("Plain", "1");
  Put("Check", "0");
  Put("Slider", "50");
  SaveRestoreControlStates(list, ini.get(), kSection, false);
  EXPECT_EQ(slider->Value, 50);
  EXPECT_FALSE(check->Checked());
}

class FramelessPlacement : public StatesEnv {};

TEST_F(FramelessPlacement, MaximizedRoundTripsThroughItsOwnPlacement) {
  TUnpaintedWPForm* a = MakeForm("ToolForm", TRect{120, 80, 420, 330});
  a->SetMaximized(true);
  Pump();
  SaveFormPlacement(a, ini.get(), "Tools", fpPosition | fpSize);
  // The content of the normal rectangle, with the border of the maximized form (none).
  EXPECT_EQ(Stored(), (Values{{"State", "2"}, {"Left", "124"}, {"Top", "84"}, {"Width", "292"}, {"Height", "242"}}));

  TUnpaintedWPForm* b = MakeForm("ToolForm", TRect{10, 10, 310, 260});
  LoadFormPlacement(b, ini.get(), "Tools", false);
  EXPECT_FALSE(b->GetMaximized()) << "only with RestoreMaximized";
  LoadFormPlacement(b, ini.get(), "Tools", true);
  Pump();
  EXPECT_TRUE(b->GetMaximized());
  b->SetMaximized(false);
  Pump();
  EXPECT_EQ(b->BoundsRect(), (TRect{120, 80, 420, 330}));
}

TEST_F(FramelessPlacement, CaptionizedRoundTripsWithTheSizeToReturnTo) {
  TUnpaintedWPForm* a = MakeForm("ToolForm", TRect{120, 80, 420, 330});
  a->SetCaptionized(true);
  Pump();
  ASSERT_TRUE(a->GetCaptionized());
  SaveFormPlacement(a, ini.get(), "Tools", fpPosition | fpSize);
  EXPECT_EQ(Stored(), (Values{{"State", "1"}, {"Left", "120"}, {"Top", "80"}, {"Width", "300"}, {"Height", "250"}}));

  TUnpaintedWPForm* b = MakeForm("ToolForm", TRect{10, 10, 310, 260});
  LoadFormPlacement(b, ini.get(), "Tools", true);
  Pump();
  EXPECT_TRUE(b->GetCaptionized());
  EXPECT_FALSE(b->GetMaximized());
  EXPECT_EQ(b->Height(), 28);
  b->SetCaptionized(false);
  Pump();
  EXPECT_EQ(b->BoundsRect(), (TRect{120, 80, 420, 330}));
}

TEST_F(FramelessPlacement, APositionOffTheDesktopComesBackReachable) {
  const struct {
    const char *left, *top;
  } rows[] = {{"-99999999", "5000"}, {"99999", "-99999"}, {"2147483000", "10"}};
  TUnpaintedWPForm* f = MakeForm("ToolForm", TRect{10, 10, 310, 260});
  for (const auto& row : rows) {
    SCOPED_TRACE(row.left);
    Put("Left", row.left);
    Put("Top", row.top);
    Put("Width", "-5");
    Put("State", "7");
    LoadFormPlacement(f, ini.get(), "Tools", true);
    Pump();
    const TRect r = f->BoundsRect();
    EXPECT_EQ(r.Width(), 300);
    EXPECT_EQ(r.Height(), 250);
    EXPECT_LE(r.Left, 800 - 32);
    EXPECT_GE(r.Right, 32);
    EXPECT_GE(r.Top, 0 - 16);
    EXPECT_LE(r.Top, 600 - 16);
    EXPECT_FALSE(f->GetMaximized());
  }
}

}  // namespace
