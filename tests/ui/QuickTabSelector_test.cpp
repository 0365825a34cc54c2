// The tab selector on a headless paint root: layout by width, fill and
// bound, clicks that reach the tabs through the strip that lets the mouse
// through, the wheel's wrap-around steps, rebuilding from new texts, the
// looks of the current and the other tabs, and snapshots of its states.
#include "ui/QuickTabSelector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/Headless.h"
#include "foundation/AllTools.h"
#include "foundation/SharedLibs.h"
#include "graphics/DIBmp_AGG.h"
#include "graphics/QuickFont.h"
#include "ui/support/Golden.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"

namespace {
constexpr TColor kPanel = 3880753;

struct Counter {
  void Change(TObject*) { ++Changes; }
  void Down(TObject*, TMouseButton, TShiftState, Integer, Integer) { ++RootDowns; }
  int Changes = 0;
  int RootDowns = 0;
};

// The paint root; the wheel goes to the control under the pointer, as the
// editor's root panel sends it.
class TRoot : public TExtraQuickCustomControl {
 public:
  explicit TRoot(TWinControl* Parent) : TExtraQuickCustomControl(nullptr) {
    SetBounds(0, 0, 300, 200);
    SetParent(Parent);
    SetColor(kPanel);
  }
  void Dispatch(TMessage& M) override {
    if (M.Msg == CM_MOUSEWHEEL) ForwardWheelToControlAtPoint(this, M, true);
    else TExtraQuickCustomControl::Dispatch(M);
  }
};

void Pump() { Application->ProcessMessages(); }

std::unique_ptr<TStringList> List(std::vector<String> Texts) {
  auto l = std::make_unique<TStringList>();
  for (const String& t : Texts) l->Add(t);
  return l;
}

class Tabs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    if (!VectorFactory) LoadVectorFactory();
    InitQuickFonts();
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 600}, 96}});
    orbit::SetVirtualClock(true);
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 300, 200);
    root = new TRoot(form);
    root->OnMouseDown = TMouseEvent(&counter, &Counter::Down);
    SetPaintRoot(root, true);
    m192.SetPPI(192);
    form->Show();
    Pump();
  }
  void TearDown() override {
    delete form;
    Pump();
    FreeScratchDIBs();
    orbit::SetVirtualClock(false);
  }
  // The editor window's axis selector at (20, 30), at K times 96 PPI.
  TQuickTabSelector* MakeAxisSelector(Integer K = 1) {
    auto* t = new TQuickTabSelector(form);
    t->SetParent(root);
    t->SetBounds(20 * K, 30 * K, 60 * K, 27 * K);
    t->QuickFont()->SetName("P_Normal");
    t->QuickFont()->SetHeight(13.0f * K);
    t->QuickFont()->SetColor(0x00C8C8C8);
    t->Style = tsRoundEnds;
    t->SetBtnStyle(FS_Sober);
    t->SetOptions(TTabSelectorOptions{tsFixedWidth, tsFillWidth, tsStayDown, tsRoughHitTest});
    t->SetTextSpacing(8 * K);
    t->BtnBorderStyle = TQuickBorderStyle::bsOpaqueMiterSingle;
    t->BtnPressedColor = 2828065;
    t->TextPressedColor = 5369519;
    t->SetColor(kPanel);
    t->SetParentColor(false);
    t->SetTabs(List({"x", "y", "z"}).get());
    t->SetTabIndex(0);  // after the texts, as a stored form sets it
    t->OnChange = TNotifyEvent(&counter, &Counter::Change);
    return t;
  }
  TQuickTabSelector* MakePlain(std::vector<String> Texts, TTabSelectorOptions Options) {
    auto* t = new TQuickTabSelector(form);
    t->SetParent(root);
    t->SetBounds(10, 10, 200, 24);
    t->QuickFont()->SetName("P_Normal");
    t->SetOptions(Options);
    t->SetTabs(List(Texts).get());
    t->SetTabIndex(0);
    t->OnChange = TNotifyEvent(&counter, &Counter::Change);
    return t;
  }
  // The centre of tab I in form coordinates.
  static TPoint TabCentre(TQuickTabSelector* T, Integer I) {
    TQuickBtn* b = T->GetTab(I);
    return TPoint{T->Left() + b->Left() + b->Width() / 2, T->Top() + b->Top() + b->Height() / 2};
  }
  static void ClickAt(TPoint P) {
    orbit::headless::MouseMove(P.X, P.Y);
    Pump();
    orbit::headless::MouseDown();
    Pump();
    orbit::headless::MouseUp();
    Pump();
  }
  TForm* form = nullptr;
  TRoot* root = nullptr;
  Counter counter;
  TDispMetrics m192;
};
}  // namespace

TEST_F(Tabs, FixedTabsFillTheClientWidthExactly) {
  TQuickTabSelector* t = MakeAxisSelector();
  ASSERT_EQ(t->Buttons.size(), 3u);
  const Integer gap = -1;  // vector tabs share their one border line
  const Integer n = 3;
  Integer x = 0, widest = 0;
  for (Integer i = 0; i < n; ++i) {
    TQuickBtn* b = t->GetTab(i);
    EXPECT_EQ(b->Left(), x) << i;
    x += b->Width() + gap;
    widest = std::max(widest, b->Width());
  }
  EXPECT_EQ(x - gap, t->ClientWidth()) << "the last tab ends at the client edge";
  EXPECT_EQ(t->Width(), 60) << "a filling strip keeps its width";
  // Equal base widths: the widths differ only by the integer shares.
  for (Integer i = 0; i < n; ++i) EXPECT_LE(widest - t->GetTab(i)->Width(), 1) << i;
  EXPECT_EQ(t->GetTab(0)->Corners[0], BC_Rounded_Rel_Light);
  EXPECT_EQ(t->GetTab(2)->Corners[1], BC_Rounded_Rel_Light);
  EXPECT_EQ(t->GetTab(1)->Corners[0], BC_Square);
}

TEST_F(Tabs, MaxWidthBoundsTheFillAndSetsTheOwnWidth) {
  TQuickTabSelector* t = MakePlain({"one", "two", "three"}, {tsStayDown});
  const Integer used = t->Width();  // without filling the strip takes what its tabs need
  ASSERT_GT(used, 40);
  auto tabsWidth = [t] {
    Integer w = 0;
    for (TQuickBtn* b : t->Buttons) w += b->Width();
    return w;
  };
  const Integer natural = tabsWidth();
  struct Case {
    Integer maxWidth, width, tabs;
  } cases[] = {
      {used + 20, used, natural},            // room to spare: no stretching
      {used - 20, used - 20, natural - 20},  // too narrow: the tabs give up 20 in total
      {0, used - 20, natural - 20},          // no bound: the tabs fill the client width
  };
  t->SetOptions(TTabSelectorOptions{tsStayDown, tsFillWidth});
  for (const Case& c : cases) {
    t->SetMaxWidth(c.maxWidth);
    t->Arrange();
    EXPECT_EQ(t->Width(), c.width) << c.maxWidth;
    EXPECT_EQ(tabsWidth(), c.tabs) << c.maxWidth;
  }
}

TEST_F(Tabs, ClicksReachTheTabsThroughTheStrip) {
  TQuickTabSelector* t = MakeAxisSelector();
  EXPECT_EQ(t->GetTabIndex(), 0);
  // The strip lets the mouse through; the platform gives it to the tab below.
  const TPoint z = TabCentre(t, 2);
  const TPoint screen = root->ClientToScreen(z);
  EXPECT_EQ(SendMessage(t->Handle(), WM_NCHITTEST, 0, MAKELPARAM(screen.X, screen.Y)), HTCLIENT);
  ClickAt(z);
  EXPECT_EQ(t->GetTabIndex(), 2);
  EXPECT_EQ(counter.Changes, 1);
  EXPECT_EQ(counter.RootDowns, 0);
  ClickAt(z);  // the current tab again: no change
  EXPECT_EQ(counter.Changes, 1);
  ClickAt(TabCentre(t, 0));
  EXPECT_EQ(t->GetTabIndex(), 0);
  EXPECT_EQ(counter.Changes, 2);
  // Where the strip shows no tab the click falls through to the panel.
  TQuickTabSelector* s = MakePlain({"a", "b"}, {tsStayDown});
  s->SetAlign(alTop);
  s->Arrange();
  ASSERT_GT(s->Width(), s->GetTab(1)->Left() + s->GetTab(1)->Width() + 10);
  const TPoint off{s->Left() + s->Width() - 5, s->Top() + 5};
  const TPoint offScreen = root->ClientToScreen(off);
  EXPECT_EQ(SendMessage(s->Handle(), WM_NCHITTEST, 0, MAKELPARAM(offScreen.X, offScreen.Y)), HTTRANSPARENT);
  ClickAt(off);
  EXPECT_EQ(counter.RootDowns, 1);
  EXPECT_EQ(s->GetTabIndex(), 0);
}

TEST_F(Tabs, LooksOfTheCurrentAndTheOtherTabs) {
  TQuickTabSelector* t = MakeAxisSelector();
  t->SetTabIndex(1);
  for (Integer i = 0; i < 3; ++i) {
    TQuickBtn* b = t->GetTab(i);
    const bool current = i == 1;
    EXPECT_EQ(b->Down, current) << i;
    EXPECT_EQ(b->Color(), current ? 2828065 : kPanel) << i;
    EXPECT_EQ(b->QuickFont()->Color(), current ? 5369519 : 0x00C8C8C8) << i;
    EXPECT_EQ(b->Height(), t->Height()) << i;
    EXPECT_TRUE(b->Options.Contains(tbBorder)) << i;
    EXPECT_FALSE(b->GetPreciseHitTest()) << "round ends are not slanted";
  }
  EXPECT_EQ(t->Controls(t->ControlCount() - 1), t->GetTab(1)) << "the current tab lies on top";
  // The current tab shown up instead, the others lower with an enlarged current one.
  TQuickTabSelector* u = MakePlain({"a", "b", "c"}, {tsStayDown, tsActiveUp, tsEnlargeActive});
  for (Integer i = 0; i < 3; ++i) {
    EXPECT_EQ(u->GetTab(i)->Down, i != 0) << i;
    EXPECT_EQ(u->GetTab(i)->Top(), i == 0 ? 0 : 2) << i;
  }
  // Slanted looks test the drawn shape unless told otherwise.
  TQuickTabSelector* v = MakePlain({"a", "b"}, {tsStayDown});
  v->Style = tsItalic;
  v->Arrange();
  EXPECT_TRUE(v->Slanted());
  EXPECT_TRUE(v->GetTab(1)->GetPreciseHitTest());
  EXPECT_EQ(v->GetTab(1)->Corners[3], BC_SharpSkew_H);
  v->SetOptions(TTabSelectorOptions{tsStayDown, tsRoughHitTest});
  EXPECT_FALSE(v->GetTab(1)->GetPreciseHitTest());
}

TEST_F(Tabs, WheelAndStepsWrapAround) {
  TQuickTabSelector* t = MakeAxisSelector();
  root->SetFocus();
  const TPoint x = TabCentre(t, 0), z = TabCentre(t, 2);
  orbit::headless::MouseMove(x.X, x.Y);
  Pump();
  orbit::headless::Wheel(120);  // up on the first tab
  Pump();
  EXPECT_EQ(t->GetTabIndex(), 2);
  orbit::headless::MouseMove(z.X, z.Y);
  Pump();
  orbit::headless::Wheel(-120);  // down on the last
  Pump();
  EXPECT_EQ(t->GetTabIndex(), 0);
  struct Case {
    Integer from, delta, to;
  } steps[] = {{0, 1, 1}, {0, -1, 2}, {2, 1, 0}, {1, 0, 1}, {0, -4, 2}, {1, 3001, 2}, {0, -2999, 1}};
  for (const Case& c : steps) {
    t->SetTabIndex(c.from);
    t->StepTab(c.delta);
    EXPECT_EQ(t->GetTabIndex(), c.to) << c.from << " " << c.delta;
  }
}

TEST_F(Tabs, WithoutTabTextsStepsAndTheWheelDoNothing) {
  TQuickTabSelector* t = MakePlain({}, {tsStayDown});
  t->SetAlign(alTop);
  root->SetFocus();
  EXPECT_EQ(t->GetTab(0), nullptr);
  const Integer before = t->GetTabIndex();
  t->StepTab(1);
  t->StepTab(-1);
  EXPECT_EQ(t->GetTabIndex(), before);
  EXPECT_EQ(t->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(SHORT)-120), 0), 1) << "the wheel counts as handled";
  EXPECT_EQ(t->GetTabIndex(), before);
  orbit::headless::MouseMove(t->Left() + 20, t->Top() + 5);
  Pump();
  orbit::headless::Wheel(-120);
  Pump();
  EXPECT_EQ(t->GetTabIndex(), before);
  EXPECT_EQ(counter.Changes, 0);
}

TEST_F(Tabs, IndexesWithoutTabsAndRebuilds) {
  TQuickTabSelector* t = MakeAxisSelector();
  EXPECT_EQ(t->GetTab(-1), nullptr);
  EXPECT_EQ(t->GetTab(3), nullptr);
  t->SetTabIndex(7);  // stored as it comes
  EXPECT_EQ(t->GetTabIndex(), 7);
  EXPECT_EQ(counter.Changes, 1);
  for (TQuickBtn* b : t->Buttons) EXPECT_FALSE(b->Down);
  // New texts keep a valid index and clamp another, silently.
  struct Case {
    Integer index;
    std::vector<String> texts;
    Integer after;
  } cases[] = {{1, {"a", "b", "c", "d"}, 1}, {3, {"a", "b"}, 1}, {7, {"p", "q", "r"}, 2}, {-1, {"s"}, -1}};
  for (const Case& c : cases) {
    t->SetTabIndex(c.index);
    const int changes = counter.Changes;
    t->SetTabs(List(c.texts).get());
    EXPECT_EQ(t->GetTabIndex(), c.after) << c.index;
    EXPECT_EQ(counter.Changes, changes) << c.index;
    ASSERT_EQ(t->Buttons.size(), c.texts.size());
    for (size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_EQ(t->Buttons[i]->Caption(), c.texts[i]);
      EXPECT_EQ(t->Buttons[i]->Down, (Integer)i == c.after);
    }
  }
}

TEST_F(Tabs, RoundEndsWithTheFirstTabHidden) {
  TQuickTabSelector* t = MakePlain({"a", "b", "c"}, {tsStayDown});
  t->Style = tsRoundEnds;
  t->GetTab(0)->SetVisible(false);
  t->Arrange();
  TQuickBtn* first = t->GetTab(1);
  EXPECT_EQ(first->Left(), 0) << "the first visible tab starts the strip";
  EXPECT_EQ(first->Corners[0], BC_Square);
  EXPECT_EQ(first->Corners[3], BC_Square);
  EXPECT_EQ(t->GetTab(2)->Corners[1], BC_Rounded_Rel_Light);
  EXPECT_EQ(t->GetTab(2)->Corners[2], BC_Rounded_Rel_Light);
}

TEST_F(Tabs, StyleRulesSetCornersWidthsAndOverlaps) {
  // Three classic-look tabs without borders, 24 pixels high at 96 PPI:
  // H 24, half height 12, step gap 1, minimum width 18. Expected: what each
  // style adds to a tab's width, how far the next tab is pulled back over
  // it, and its corners (top-left, top-right, bottom-right, bottom-left).
  // The slanted flag, once set by a tab, stays set for the tabs after it;
  // those test the drawn shape.
  constexpr Byte Q = BC_Square, SS = BC_SharpSkew_H, SK = BC_Skew_H, AS = BC_AltSkew_H, RM = BC_Rounded_Medium,
                 RL = BC_Rounded_Rel_Light, AI = BC_Arrow_In_H, AO = BC_Arrow_Out_H;
  struct Case {
    const char* name;
    TTabSelectorStyle style;
    bool bottomUp;
    Integer added[3], pull[3];
    Byte corners[3][4];
    bool slanted;
    Integer firstPrecise = 0;  // the first tab laid out after the flag was set
  } cases[] = {
      {"normal", tsNormal, false, {0, 0, 0}, {0, 0, 0}, {{Q, Q, Q, Q}, {Q, Q, Q, Q}, {Q, Q, Q, Q}}, false},
      {"round ends", tsRoundEnds, false, {0, 0, 0}, {0, 0, 0}, {{RL, Q, Q, RL}, {Q, Q, Q, Q}, {Q, RL, RL, Q}}, false},
      // 12 * 0.6 + 1 = 8.2, doubled 16.4; pulled back 12 - 4/3 rounded down = 10.
      {"italic", tsItalic, false, {8, 16, 16}, {10, 10, 0}, {{Q, SS, Q, Q}, {Q, SS, Q, SS}, {Q, SK, Q, SS}}, true},
      {"italic bottom up", tsItalic, true, {8, 16, 16}, {10, 10, 0},
       {{Q, Q, SS, Q}, {SS, Q, SS, Q}, {SS, Q, SK, Q}}, true},
      {"alt italic", tsAltItalic, false, {8, 16, 16}, {10, 10, 0}, {{Q, SS, Q, Q}, {Q, SS, Q, SS}, {Q, AS, Q, SS}},
       true},
      // Round(12 * 0.371) = 4 after the first, 12 / 4 = 3 where the right corners are set.
      {"arrow", tsArrow, false, {3, 7, 4}, {3, 3, 0}, {{Q, AO, AO, Q}, {AI, AO, AO, AI}, {AI, Q, Q, AI}}, true},
      {"arrow endless", tsArrowEndless, false, {3, 7, 7}, {3, 3, 0},
       {{Q, AO, AO, Q}, {AI, AO, AO, AI}, {AI, AO, AO, AI}}, true},
      // Round(12 * 0.6) + 1 = 8.
      {"hybrid left", tsHybridLeft, false, {8, 8, 8}, {0, 0, 0}, {{RM, AS, Q, Q}, {RM, AS, Q, Q}, {RM, AS, Q, Q}},
       true},
      {"hybrid 2 left", tsHybrid2Left, false, {8, 8, 8}, {0, 0, 0}, {{Q, AS, Q, Q}, {Q, AS, Q, Q}, {Q, AS, Q, Q}},
       true},
      {"hybrid right bottom up", tsHybridRight, true, {8, 8, 8}, {0, 0, 0},
       {{Q, Q, RM, SK}, {Q, Q, RM, SK}, {Q, Q, RM, SK}}, true},
      {"hybrid 2 right", tsHybrid2Right, false, {8, 8, 8}, {0, 0, 0}, {{SK, Q, Q, Q}, {SK, Q, Q, Q}, {SK, Q, Q, Q}},
       true},
      {"alt normal left", tsAltNormalLeft, false, {0, 0, 8}, {0, 0, 0}, {{Q, Q, Q, Q}, {Q, Q, Q, Q}, {Q, AS, Q, Q}},
       true, 2},
      {"alt normal right", tsAltNormalRight, false, {8, 0, 0}, {0, 0, 0}, {{SK, Q, Q, Q}, {Q, Q, Q, Q}, {Q, Q, Q, Q}},
       true},
      // Round(12 * 4 / 3) + 2 = 18.
      {"classic", tsClassic, false, {18, 18, 18}, {0, 0, 0}, {{SK, SK, Q, Q}, {SK, SK, Q, Q}, {SK, SK, Q, Q}}, true},
      {"classic clipped", tsClassicClipped, false, {18, 18, 18}, {0, 0, 0},
       {{Q, SK, Q, Q}, {SK, SK, Q, Q}, {SK, Q, Q, Q}}, true},
      {"alt classic bottom up", tsAltClassic, true, {18, 18, 18}, {0, 0, 0},
       {{Q, Q, AS, AS}, {Q, Q, AS, AS}, {Q, Q, AS, AS}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTabSelectorOptions o{tsStayDown};
    if (c.bottomUp) o << tsBottomUp;
    TQuickTabSelector* t = MakePlain({"a", "bb", "Wide"}, o);
    t->Style = c.style;
    t->Arrange();
    ASSERT_EQ(t->ClientHeight(), 24);
    EXPECT_EQ(t->Slanted(), c.slanted);
    Integer x = 0;
    for (Integer i = 0; i < 3; ++i) {
      TQuickBtn* b = t->GetTab(i);
      const Integer w = std::max<Integer>(18, b->GetCaptionWidth() + 10 + (c.style == tsAltItalic ? 1 : 0));
      EXPECT_EQ(b->Left(), x) << i;
      EXPECT_EQ(b->Width(), w + c.added[i]) << i;
      for (Integer k = 0; k < 4; ++k) EXPECT_EQ(b->Corners[k], c.corners[i][k]) << i << " corner " << k;
      EXPECT_EQ(b->GetPreciseHitTest(), c.slanted && i >= c.firstPrecise) << i;
      x += b->Width() + 1 - c.pull[i];
    }
    EXPECT_EQ(t->Width(), x - 1) << "the strip's own width";
    delete t;
  }
}

TEST_F(Tabs, Snapshots) {
  struct Look {
    const char* name;
    TTabSelectorStyle style;
    TBtnFrameStyle btn;
  } looks[] = {{"Normal", tsNormal, FS_VekFlat2},   {"Italic", tsItalic, FS_Sober},
               {"Arrow", tsArrow, FS_Sober},        {"Classic", tsClassic, FS_Sober},
               {"HybridLeft", tsHybridLeft, FS_Sober}, {"AltNormalRight", tsAltNormalRight, FS_SoberLight}};
  form->SetBounds(0, 0, 700, 300);
  root->SetBounds(0, 0, 700, 300);  // room for the widest strip at 192 PPI
  for (Integer ppi : {96, 192}) {
    const Integer k = ppi / 96;
    SetDispMetricsTree(root, ppi == 96 ? GetDispMetrics96() : &m192);
    std::vector<std::unique_ptr<TDIB>> pics;
    std::vector<TContactCell> cells;
    auto shoot = [&](TQuickTabSelector* T, const std::string& Name) {
      std::unique_ptr<TDIB> pic(TDIB::CreateSized(T->Width(), T->Height(), 32, false));
      pic->FillRect(pic->GetBoundsRect(), SwapRBOpaque(kPanel), 256);  // the root paints no face of its own
      PaintWinControlToDIB(T, pic.get(), 0, 0);
      EXPECT_TRUE(MatchesGolden(*pic, "tabselector", Name + "-" + std::to_string(ppi)));
      cells.push_back({Name, pic.get()});
      pics.push_back(std::move(pic));
    };
    TQuickTabSelector* axis = MakeAxisSelector(k);
    for (Integer i = 0; i < 3; ++i) {
      axis->SetTabIndex(i);
      shoot(axis, "axis-" + std::to_string(i));
    }
    delete axis;
    for (const Look& l : looks) {
      auto* t = new TQuickTabSelector(form);
      t->SetParent(root);
      t->SetBounds(10 * k, 10 * k, 50 * k, 22 * k);
      t->QuickFont()->SetName("P_Normal");
      t->QuickFont()->SetHeight(13.0f * k);
      t->QuickFont()->SetColor(0x00D8D8D8);
      t->Style = l.style;
      t->SetColor(0x00806040);
      t->SetParentColor(false);
      t->SetTextSpacing(12 * k);
      t->SetBtnStyle(l.btn);
      t->SetTabs(List({"Wave", "Env", "Map", "Keys"}).get());
      t->SetTabIndex(1);
      shoot(t, l.name);
      delete t;
    }
    SaveContactSheet("tabselector", "tabselector-" + std::to_string(ppi), cells, 3);
  }
}
