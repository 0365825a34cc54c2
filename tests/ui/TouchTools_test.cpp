// The touch engine driven by contacts injected on the headless display.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/Headless.h"
#include "ui/QuickDispMetrics.h"
#include "ui/TouchTools.h"
#include "vcl/Forms.h"

namespace {
using orbit::headless::TouchContact;

// What a control saw of its contacts in one DoTouch.
struct Seen {
  std::string control;
  Integer count;
  std::vector<DWORD> flags;
  std::vector<Single> x, y;
};
// Filled in the order of the DoTouch calls, so an index into it is the position of a call. It is a
// global that outlives each test, which is why SetUp clears it.
std::vector<Seen> g_seen;
// Optional hook that runs inside DoTouch. Tests use it to free controls, switch touch off, query
// the engine or throw while a dispatch is under way.
std::function<void(TControl*)> g_onTouch;

// Copies the name and every point out of the engine before the hook runs, because the hook may
// free the control or make the engine drop its records. Both DoTouch overrides end with this call.
void Record(TControl* c) {
  Seen s{c->GetName(), TouchEngine->Count, {}, {}, {}};
  for (Integer i = 0; i < TouchEngine->Count; ++i) {
    s.flags.push_back(TouchEngine->GetPoint(i)->Flags);
    s.x.push_back(TouchEngine->GetPoint(i)->X);
    s.y.push_back(TouchEngine->GetPoint(i)->Y);
  }
  g_seen.push_back(s);
  // Has to stay the last statement: after the hook, c may point to a freed control.
  if (g_onTouch) g_onTouch(c);
}

// Has no window of its own, so its contacts come in through the WM_TOUCH of the panel it sits on
// and reach it as a DoTouch call from the engine.
class TTouchBox : public TGraphicControl {
 public:
  TTouchBox(TComponent* Owner, TWinControl* Parent, const char* Name, TRect R) : TGraphicControl(Owner) {
    SetName(Name);
    SetBoundsRect(R);
    SetParent(Parent);
  }
  void DoTouch() override { Record(this); }
  // Answer to the engine's question whether the control opens its own popup.
  LRESULT PopupAnswer = 0;
  void Dispatch(TMessage& M) override {
    if (M.Msg == CM_QUERYTOUCHPOPUP) M.Result = PopupAnswer;
    else TGraphicControl::Dispatch(M);
  }
};

// A windowed control passing WM_TOUCH to the engine, as the toolkit's do.
class TTouchPanel : public TCustomControl {
 public:
  TTouchPanel(TComponent* Owner, TWinControl* Parent, const char* Name, TRect R) : TCustomControl(Owner) {
    SetName(Name);
    SetBoundsRect(R);
    SetParent(Parent);
  }
  UINT StatedCount = 0;  // when set, replaces the message's count of inputs
  LRESULT PopupAnswer = 0;
  void DoTouch() override { Record(this); }
  void Dispatch(TMessage& M) override {
    if (M.Msg == CM_QUERYTOUCHPOPUP) {
      M.Result = PopupAnswer;
      return;
    }
    // The engine gets the message first and calls DoTouch on the touched controls from inside
    // HandleTouch, so anything a test hook does has already happened when that call returns.
    if (M.Msg == WM_TOUCH) {
      if (StatedCount) M.WParam = StatedCount;
      TouchEngine->HandleTouch(this, M);
      // A hook may have freed this panel or switched its touch off by now. The test compares the
      // pointer without reading through it, and the engine's WindowControl is null in both cases,
      // so DefaultHandler is not called on a dead object.
      if (TouchEngine->WindowControl == this) DefaultHandler(M);
      return;
    }
    TCustomControl::Dispatch(M);
  }
};

// The state bits follow a contact's life: in range while it is down or moving, and no longer in
// range in the input that lifts it.
const DWORD kDown = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE;
const DWORD kMove = TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE;
const DWORD kUp = TOUCHEVENTF_UP;

// The form has no border and stands at (20, 10), with the panel at (10, 10) inside it and box A at
// (10, 10) inside the panel. Panel point (20, 20) is thus screen point (50, 40) and A's own point
// (10, 10).
struct TouchFixture : ::testing::Test {
  void SetUp() override {
    g_seen.clear();
    g_onTouch = nullptr;
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 400, 300}, RECT{0, 0, 400, 280}, 96}});
    // The last field marks the machine as a slate. Without it integrated touch gives mode 0, as
    // the table in ModeFollowsTheDigitizer shows, and no window would be registered. The digitizer
    // has to be set before InitTouchSupport looks at it.
    orbit::headless::SetDigitizer({NID_INTEGRATED_TOUCH | NID_MULTI_INPUT | NID_READY, 10, false, true});
    InitTouchSupport();
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(20, 10, 300, 200);
    panel = new TTouchPanel(form, form, "Panel", TRect{10, 10, 210, 160});
    a = new TTouchBox(form, panel, "A", TRect{10, 10, 60, 60});
    b = new TTouchBox(form, panel, "B", TRect{100, 10, 150, 60});
    plain = new TTouchBox(form, panel, "Plain", TRect{10, 100, 60, 140});
    form->Show();
    Application->ProcessMessages();
    // Enabling a windowless box also makes its panel's window a touch window. Plain is left out on
    // purpose, as the control that takes no touch.
    TouchEngine->EnableTouch(a, etTouch);
    TouchEngine->EnableTouch(b, etTouch);
  }
  void TearDown() override {
    // The hooks capture locals of the test body by reference, and those are gone here, so the hook
    // must go before freeing the form or pumping can cause another call.
    g_onTouch = nullptr;
    // Null when a test has already freed the form from inside DoTouch.
    if (form) form->Free();
    Application->ProcessMessages();
    orbit::headless::SetDigitizer({});
    InitTouchSupport();
  }
  // Screen position of a point of the panel's client area.
  double SX(double x) { return 20 + 10 + x; }
  // The sum is the form's top plus the panel's top. The result is a double so that a fraction of a
  // pixel reaches the engine.
  double SY(double y) { return 10 + 10 + y; }
  // Injects the contacts as one frame and pumps, so all DoTouch calls they cause are in g_seen on
  // return.
  void Frame(const std::vector<TouchContact>& f) {
    orbit::headless::Touch(f);
    Application->ProcessMessages();
  }
  TForm* form = nullptr;
  TTouchPanel* panel;
  TTouchBox *a, *b, *plain;
};

// Mode 2 needs integrated touch on a slate; a pen or a tablet gives 1, and the rest give 0. In the
// row with both pen and touch, which is not a slate, the pen decides and the mode is 1.
TEST(TouchSupport, ModeFollowsTheDigitizer) {
  struct Case {
    int digitizer;
    bool tablet, slate;
    Integer mode;
  } cases[] = {
      {0, false, true, 0},
      {NID_INTEGRATED_TOUCH | NID_READY, false, true, 2},
      {NID_INTEGRATED_TOUCH | NID_READY, false, false, 0},  // touch, not a slate
      {NID_EXTERNAL_PEN, false, false, 1},
      {NID_INTEGRATED_PEN | NID_INTEGRATED_TOUCH, false, false, 1},
      {0, true, false, 1},
      {NID_EXTERNAL_TOUCH, false, true, 0},  // only integrated touch counts
  };
  for (const Case& c : cases) {
    orbit::headless::SetDigitizer({c.digitizer, 0, c.tablet, c.slate});
    InitTouchSupport();
    EXPECT_EQ(TouchMode, c.mode) << c.digitizer << " " << c.tablet << " " << c.slate;
    // Mode 1 counts as available too, so a pen alone is enough.
    EXPECT_EQ(TTouchEngine::TouchAvailable(), c.mode != 0);
    // The engine and the registration function have to exist in mode 0 as well, so callers can use
    // them without asking for the mode.
    ASSERT_NE(TouchEngine, nullptr);
    EXPECT_NE(TouchApi::RegisterTouchWindow, nullptr);
  }
  orbit::headless::SetDigitizer({});
  InitTouchSupport();
  EXPECT_EQ(DetectedInputDeviceType, 0);
}

TEST(TouchSupport, InputDeviceTypeRebuildsCursorsOnlyOnChangeWithoutFlag) {
  static int cursors, menus;
  // Static variables keep their values when the test is repeated in one process, hence the reset.
  cursors = menus = 0;
  CreateProgramCursorsHook = [] { ++cursors; };
  ApplyDefaultMenuStyleHook = [] { ++menus; };
  const Integer saved = InputDeviceType;
  InputDeviceType = 0;
  // Of the four calls here the first finds type 0 already set, the second changes it but carries
  // the flag, the third changes it without the flag, and the fourth changes nothing. Only the
  // third rebuilds the cursors, while each of them applies the menu style, which gives 1 and 4.
  SetInputDeviceType(0, 0);
  SetInputDeviceType(2, 1);  // the settings reader: cursors kept
  EXPECT_EQ(InputDeviceType, 2);
  SetInputDeviceType(0, 0);
  SetInputDeviceType(0, 0);  // after a metrics change: the style again only
  EXPECT_EQ(cursors, 1);
  EXPECT_EQ(menus, 4);
  CreateProgramCursorsHook = nullptr;
  ApplyDefaultMenuStyleHook = nullptr;
  SetInputDeviceType(2, 0);  // neither exists: the type is still stored
  EXPECT_EQ(InputDeviceType, 2);
  InputDeviceType = saved;
}

TEST_F(TouchFixture, TwoFingersOnOneControlMakeOneCall) {
  // Neither box has a window, so the registration shows up on the panel.
  EXPECT_TRUE(IsTouchWindow(panel->Handle(), nullptr));
  Frame({{1, kDown | TOUCHEVENTF_PRIMARY, SX(20.25), SY(30.5)}, {2, kDown, SX(40), SY(35)}});
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].control, "A");
  EXPECT_EQ(g_seen[0].count, 2);
  EXPECT_TRUE(g_seen[0].flags[0] & tpFirstOfControl);
  EXPECT_FALSE(g_seen[0].flags[1] & tpFirstOfControl);
  EXPECT_TRUE(g_seen[0].flags[0] & tpDown);
  // Client coordinates of A, with the sub-pixel fraction.
  EXPECT_FLOAT_EQ(g_seen[0].x[0], 10.25f);
  EXPECT_FLOAT_EQ(g_seen[0].y[0], 20.5f);
  // The second contact is at panel x 40, and A starts at 10, so A sees 30.
  EXPECT_FLOAT_EQ(g_seen[0].x[1], 30.0f);
  // The down became a move for the next dispatch; lifting both ends the records.
  Frame({{1, kMove | TOUCHEVENTF_PRIMARY, SX(22), SY(30.5)}, {2, kUp, SX(40), SY(35)}});
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].count, 2);
  EXPECT_TRUE(g_seen[1].flags[0] & tpMove);
  EXPECT_TRUE(g_seen[1].flags[1] & tpUp);
  // Count inside DoTouch covers the called control's contacts, including one just lifted, hence 2
  // above. Points.Count is what the engine still holds afterwards: the lifted contact's record is
  // gone once its up has been delivered.
  EXPECT_EQ(TouchEngine->Points.Count, 1);
  Frame({{1, kUp | TOUCHEVENTF_PRIMARY, SX(22), SY(30.5)}});
  EXPECT_EQ(TouchEngine->Points.Count, 0);
}

TEST_F(TouchFixture, FingersOnTwoControlsAreDispatchedPerControl) {
  // The list grows as contact 1 for A, then 2 for B in front of it, then 3 behind A's last: B2,
  // A1, A3. Dispatch walks it from the front, so B is called before A although A was touched
  // first.
  Frame({{1, kDown, SX(20), SY(20)}, {2, kDown, SX(120), SY(20)}, {3, kDown, SX(30), SY(30)}});
  // A control's first record goes to the front, later ones after its last.
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].control, "B");
  EXPECT_EQ(g_seen[0].count, 1);
  EXPECT_TRUE(g_seen[0].flags[0] & tpFirstOfControl);
  EXPECT_EQ(g_seen[1].control, "A");
  EXPECT_EQ(g_seen[1].count, 2);
  EXPECT_FALSE(g_seen[1].flags[1] & tpFirstOfControl);
  EXPECT_EQ(TouchEngine->IndexOfControl(a), 1);
}

TEST_F(TouchFixture, FingerOnAControlWithoutTouchIsDropped) {
  // Panel point (20, 110) lies in Plain, which was not enabled.
  Frame({{1, kDown, SX(20), SY(110)}});
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(TouchEngine->Points.Count, 0);
  // Since the down left no record, the rest of the contact's life has no effect either.
  Frame({{1, kMove, SX(25), SY(110)}, {1, kUp, SX(25), SY(110)}});
  EXPECT_TRUE(g_seen.empty());
}

TEST_F(TouchFixture, DownAndMoveInOneMessageAreDispatchedInTurn) {
  // Both inputs share one contact id. The down has to be delivered before the move overwrites the
  // record, or the control would miss it; x goes from 20 - 10 = 10 to 25 - 10 = 15.
  Frame({{1, kDown, SX(20), SY(20)}, {1, kMove, SX(25), SY(22)}});
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_TRUE(g_seen[0].flags[0] & tpDown);
  EXPECT_FLOAT_EQ(g_seen[0].x[0], 10);
  EXPECT_TRUE(g_seen[1].flags[0] & tpMove);
  EXPECT_FALSE(g_seen[1].flags[0] & tpDown);
  EXPECT_FLOAT_EQ(g_seen[1].x[0], 15);
  EXPECT_TRUE(g_seen[1].flags[0] & tpFirstOfControl);  // kept for the contact's life
}

TEST_F(TouchFixture, UnchangedRepeatIsNotDispatched) {
  // The last two numbers of a contact are the width and height of its touching area.
  Frame({{1, kDown, SX(20), SY(20), 4, 5}});
  Frame({{1, kMove, SX(21), SY(20), 4, 5}});
  Frame({{1, kMove, SX(21), SY(20), 4, 5}});  // the same again
  ASSERT_EQ(g_seen.size(), 2u);
  // The repeated record is kept and marked instead of dropped, as the finger is still on the
  // control.
  EXPECT_TRUE(TouchEngine->Points.Count == 1 && (TouchEngine->GetPoint(0)->Flags & tpUnchanged));
  EXPECT_FLOAT_EQ(TouchEngine->GetPoint(0)->ContactWidth, 4);
  // Position and flags are the same as before, so the width going from 4 to 6 is what counts as a
  // change.
  Frame({{1, kMove, SX(21), SY(20), 6, 5}});  // only the contact grew
  EXPECT_EQ(g_seen.size(), 3u);
}

TEST_F(TouchFixture, InputsBeyondTheStatedCountAreIgnored) {
  // The panel passes on a count of 1 although three inputs are attached. The engine has to believe
  // the message's count, so contacts 2 and 3 leave no record.
  panel->StatedCount = 1;
  Frame({{1, kDown, SX(20), SY(20)}, {2, kDown, SX(30), SY(20)}, {3, kDown, SX(120), SY(20)}});
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].count, 1);
  EXPECT_EQ(TouchEngine->Points.Count, 1);
}

TEST_F(TouchFixture, EnableTouchOnAControlOpeningItsOwnPopup) {
  plain->PopupAnswer = 1;
  TouchEngine->EnableTouch(plain, etTouch);
  // Answering 1 keeps csTouch off the control that answered; the panel it sits on still has the
  // style and its registered window.
  EXPECT_FALSE(plain->ControlStyle.Contains(csTouch));
  EXPECT_TRUE(panel->ControlStyle.Contains(csTouch));
  EXPECT_TRUE(IsTouchWindow(panel->Handle(), nullptr));
  EXPECT_TRUE(plain->Touch()->TabletOptions().Contains(toPressAndHold));
  // A windowed control answering 1 keeps its window unregistered.
  auto* own = new TTouchPanel(form, form, "Own", TRect{220, 10, 290, 60});
  own->HandleNeeded();
  own->PopupAnswer = 1;
  // The tablet options are applied even though the control declines touch, as the checks on
  // toPressAndHold and toTouchUIForceOn show.
  TouchEngine->EnableTouch(own, etTouch | etNoPressAndHold | etTouchUIForceOn);
  EXPECT_FALSE(own->ControlStyle.Contains(csTouch));
  EXPECT_FALSE(IsTouchWindow(own->Handle(), nullptr));
  EXPECT_FALSE(own->Touch()->TabletOptions().Contains(toPressAndHold));
  EXPECT_TRUE(own->Touch()->TabletOptions().Contains(toTouchUIForceOn));
  // Switching the panel off releases its window and its records.
  Frame({{1, kDown, SX(20), SY(20)}});
  EXPECT_EQ(TouchEngine->WindowControl, panel);
  // Flags without etTouch mean off.
  TouchEngine->EnableTouch(panel, 0);
  EXPECT_FALSE(IsTouchWindow(panel->Handle(), nullptr));
  EXPECT_EQ(TouchEngine->WindowControl, nullptr);
  EXPECT_EQ(TouchEngine->Points.Count, 0);
}

TEST_F(TouchFixture, EnableTouchReachesChildrenByFlag) {
  // Cleared first, so that finding the style afterwards proves the call on the panel has set it.
  plain->ControlStyle >> csTouch;
  TouchEngine->EnableTouch(panel, etTouch | etChildren);
  EXPECT_TRUE(plain->ControlStyle.Contains(csTouch));
  TouchEngine->EnableTouch(form, etTouch | etChildren);  // the panel only, not its children
  // Without etChildren the change stops at the panel itself, so A keeps its style.
  TouchEngine->EnableTouch(panel, 0);
  EXPECT_TRUE(a->ControlStyle.Contains(csTouch));
  TouchEngine->EnableTouch(form, etTree);  // off through the whole tree
  EXPECT_FALSE(a->ControlStyle.Contains(csTouch));
  EXPECT_FALSE(panel->ControlStyle.Contains(csTouch));
}

TEST_F(TouchFixture, WithoutTouchHardwareNothingIsRegistered) {
  // SetUp ran with a touch screen, so the mode has to be worked out again after the digitizer is
  // taken away.
  orbit::headless::SetDigitizer({});
  InitTouchSupport();
  auto* other = new TTouchPanel(form, form, "Other", TRect{220, 10, 290, 60});
  other->HandleNeeded();
  TouchEngine->EnableTouch(other, etTouch);
  EXPECT_FALSE(other->ControlStyle.Contains(csTouch));
  EXPECT_FALSE(IsTouchWindow(other->Handle(), nullptr));
}

TEST_F(TouchFixture, StartOffsetIsInPhysicalUnitsOfTheMainMetrics) {
  // 192 PPI is twice 96, so pixel distances are halved: 30 - 20 = 10 pixels give 5, and 16 - 20 =
  // -4 give -2.
  TDispMetrics metrics;
  metrics.SetPPI(192, 192);
  MainDispMetrics = &metrics;
  Single dx = 0, dy = 0;
  // ResetStart(0) runs on the move as well, yet the offset is still expected to count from the
  // down.
  g_onTouch = [&](TControl*) {
    TouchEngine->ResetStart(0);
    // A failing ASSERT leaves just this lambda, not the test body.
    ASSERT_TRUE(TouchEngine->GetStartOffset(0, dx, dy));
  };
  Frame({{1, kDown, SX(20), SY(20)}});
  EXPECT_EQ(dx, 0);
  Frame({{1, kMove, SX(30), SY(16)}});
  // The global points at a local of this test and must be cleared before that goes out of scope.
  MainDispMetrics = nullptr;
  EXPECT_FLOAT_EQ(dx, 5);
  EXPECT_FLOAT_EQ(dy, -2);
}

TEST_F(TouchFixture, HoverIsReportedAndNotKept) {
  // In range but neither down nor moving: a contact hovering over A.
  Frame({{1, TOUCHEVENTF_INRANGE, SX(20), SY(20)}});
  Frame({{1, TOUCHEVENTF_INRANGE, SX(22), SY(20)}});
  ASSERT_EQ(g_seen.size(), 2u);
  // The mask keeps the low four flag bits, of which tpInRange has to be the only one set.
  EXPECT_EQ(g_seen[1].flags[0] & 0xF, (DWORD)tpInRange);
  EXPECT_FALSE(g_seen[1].flags[0] & tpFirstOfControl);  // only a down starts a control's contacts
  EXPECT_EQ(TouchEngine->Points.Count, 0);
}

TEST_F(TouchFixture, AFailingControlEndsTheHandlingQuietly) {
  // Record stores the call before it runs the hook, so the failing call still shows in g_seen.
  g_onTouch = [](TControl*) { throw Exception("touch failed"); };
  Frame({{1, kDown, SX(20), SY(20)}});
  EXPECT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(TouchEngine->Count, 0);
  g_onTouch = nullptr;
  Frame({{2, kDown, SX(120), SY(20)}});
  // At least two, since A's contact was never lifted and the test leaves open whether it is
  // reported again. B must come first because a new control's record goes to the front.
  ASSERT_GE(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].control, "B");
}

// A touch window that is itself the touched control keeps being watched
// when another window's message takes over: freeing it later drops its
// record instead of reaching it.
TEST_F(TouchFixture, AnEarlierTouchWindowFreedWhileItsContactLasts) {
  auto* other = new TTouchPanel(form, form, "Other", TRect{220, 10, 290, 60});
  other->HandleNeeded();
  TouchEngine->EnableTouch(other, etTouch);
  // Other does not sit on the panel, so SX and SY do not apply: screen (250, 30) is form point
  // (230, 20) and Other's point (10, 10).
  Frame({{1, kDown, 20 + 230, 10 + 20}});
  EXPECT_EQ(TouchEngine->WindowControl, other);
  // The contacts lie over two windows. The engine ends up with the panel as its window while the
  // record for Other stays in the list.
  Frame({{1, kMove, 20 + 230, 10 + 20}, {2, kDown, SX(20), SY(20)}});
  EXPECT_EQ(TouchEngine->WindowControl, panel);
  ASSERT_GE(TouchEngine->IndexOfControl(other), 0);
  other->Free();
  g_seen.clear();
  Frame({{2, kMove, SX(22), SY(20)}});
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].control, "A");
  EXPECT_EQ(TouchEngine->Points.Count, 1);
}

// A DoTouch that frees controls: the records of a freed control are dropped
// and nothing reaches it; freeing the touch window clears every record.
TEST_F(TouchFixture, DoTouchFreeingALaterControlSkipsIt) {
  g_onTouch = [&](TControl* c) {
    // The records stand as B2, A1, A3, so B is called while both of A's are still waiting. The
    // check on a keeps the hook from freeing it twice.
    if (c == b && a) {
      a->Free();
      a = nullptr;
    }
  };
  Frame({{1, kDown, SX(20), SY(20)}, {2, kDown, SX(120), SY(20)}, {3, kDown, SX(25), SY(20)}});
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].control, "B");
  EXPECT_EQ(TouchEngine->Points.Count, 1);  // B's
  // The freed control's contacts move on; B's stays (a full frame, as the system sends).
  Frame({{1, kMove, SX(21), SY(20)}, {2, kMove, SX(120), SY(20)}, {3, kUp, SX(25), SY(20)}});
  // B's contact has not changed and the other two have no record any more, so the frame causes no
  // call.
  EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(TouchFixture, DoTouchReleasingTheWindowThenFreeingAControl) {
  g_onTouch = [&](TControl* c) {
    if (c == b && a) {
      // This empties the list while the engine is in the middle of walking it, so the walk has to
      // notice that nothing is left.
      TouchEngine->EnableTouch(panel, 0);  // every record goes
      a->Free();                           // after its records went
      a = nullptr;
    }
  };
  Frame({{1, kDown, SX(20), SY(20)}, {2, kDown, SX(120), SY(20)}, {3, kDown, SX(25), SY(20)}});
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].control, "B");
  EXPECT_EQ(TouchEngine->Points.Count, 0);
}

TEST_F(TouchFixture, DoTouchFreeingItselfMidMessage) {
  g_onTouch = [&](TControl* c) {
    if (c == a) {
      a->Free();
      a = nullptr;
    }
  };
  // A's down is dispatched before its move (same message): A goes, the move finds no control.
  Frame({{1, kDown, SX(20), SY(20)}, {1, kMove, SX(22), SY(20)}, {2, kDown, SX(120), SY(20)}});
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].control, "B");
  // Freeing A must not leave a record behind whose control is null.
  EXPECT_EQ(TouchEngine->IndexOfControl(nullptr), -1);
}

TEST_F(TouchFixture, DoTouchFreeingTheTouchWindow) {
  // Frees the panel, whose Dispatch is still on the call stack, along with both boxes. Clearing
  // the pointer keeps TearDown from freeing the form again.
  g_onTouch = [&](TControl*) {
    form->Free();
    form = nullptr;
  };
  Frame({{1, kDown, SX(20), SY(20)}, {2, kDown, SX(120), SY(20)}, {1, kMove, SX(22), SY(20)}});
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(TouchEngine->WindowControl, nullptr);
  EXPECT_EQ(TouchEngine->Points.Count, 0);
}
}  // namespace
