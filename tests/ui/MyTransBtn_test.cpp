// Buttons on a headless paint root: presses, drags and releases through the
// display's injected input, values, the FX animation on the virtual clock,
// popups opened from the button, accelerators, touch, precise hit tests and
// the system button's commands.
#include "ui/MyTransBtn.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/Headless.h"
#include "audio/dsp/DSP_IPP.h"
#include "foundation/SharedLibs.h"
#include "graphics/DIBmp_AGG.h"
#include "ui/QuickControls.h"
#include "ui/TouchTools.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinMessages.h"

namespace {
using orbit::headless::MouseDown;
using orbit::headless::MouseMove;
using orbit::headless::MouseUp;

// Make binds the buttons of a test to the fixture's single Counter, so clicks from several buttons
// add up. Tests with more than one phase set Clicks back to zero before the phase they measure.
struct Counter {
  void Click(TObject*) { ++Clicks; }
  int Clicks = 0;
};

// Created with a parent but without an owner. TearDown deletes just the form, so the root must go
// down with its parent.
class TRoot : public TExtraQuickCustomControl {
 public:
  TRoot(TWinControl* Parent, TRect R) : TExtraQuickCustomControl(nullptr) {
    SetBounds(R.Left, R.Top, R.Width(), R.Height());
    SetParent(Parent);
  }
};

// Runs one step each time a menu's loop would wait; out of steps with a
// menu open it fails the test and closes the menu.
class StepDriver {
 public:
  // The hook receives a raw pointer to this object, so the driver must stay alive while a menu is
  // open. The destructor sets the hook to null and does not put back an earlier one, which is why
  // tests let one driver go out of scope before making the next.
  StepDriver(HWND Wake, std::vector<std::function<void()>> Steps) : wake_(Wake), steps_(std::move(Steps)) {
    SetWaitHook(&StepDriver::Hook, this);
  }
  ~StepDriver() { SetWaitHook(nullptr, nullptr); }
  size_t Ran() const { return next_; }

 private:
  static void Hook(void* Data) {
    // The index moves on before the step runs, so if a step itself leads to another wait, that
    // wait gets the following step and not the same one again. With no steps left and no menu
    // open, the hook just posts its wake-up message.
    auto* d = static_cast<StepDriver*>(Data);
    if (d->next_ < d->steps_.size())
      d->steps_[d->next_++]();
    else if (CloseCurrentPopupMenu())
      ADD_FAILURE() << "the menu stayed open after the last step";
    // WM_NULL does nothing when handled. It gives the waiting loop a message to return with, so
    // the loop comes round to the hook again even if the step queued no input.
    PostMessage(d->wake_, WM_NULL, 0, 0);
  }
  HWND wake_;
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
};

// Injected input sits in the queue until it is dispatched here, so expectations about its effect
// belong after a Pump.
void Pump() { Application->ProcessMessages(); }

// Frames of the shared animation timer over Ms of virtual time.
void Frames(int Ms) {
  // Ms is rounded up to whole steps of 8: Frames(650) runs 82 steps, which is 656 ms. Pumping
  // after each step lets the timer run at every stage; one big jump would skip the levels in
  // between.
  for (int t = 0; t < Ms; t += 8) {
    orbit::AdvanceClock(8);
    Pump();
  }
}

class Buttons : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder that already begins with the build's binary directory is kept; an empty or foreign
    // one is replaced before the loading calls below.
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    // VectorFactory outlives a single test, so later tests in the same process reuse it.
    if (!VectorFactory) LoadVectorFactory();
    BindIPP();
    // One monitor at 96 dpi whose work area equals its full area. Together with the borderless
    // form at (0, 0) this makes root coordinates equal to screen coordinates, and the tests use
    // the same numbers for both.
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 400, 300}, RECT{0, 0, 400, 300}, 96}});
    orbit::SetVirtualClock(true);
    // The animation level is global. It is saved here and written back in TearDown so that a test
    // which changes it does not affect the next one.
    savedFancy = FancyAnimations;
    SetFancyAnimations(1);
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 300, 200);
    root = new TRoot(form, TRect{0, 0, 300, 200});
    SetPaintRoot(root, true);
  }
  void TearDown() override {
    // Deleting the form takes the root and the buttons on it along. The Pump afterwards handles
    // what is still queued while the virtual clock is on.
    delete form;
    Pump();
    FreeScratchDIBs();
    SetFancyAnimations(savedFancy);
    orbit::SetVirtualClock(false);
  }
  void Show() {
    form->Show();
    Pump();
  }
  // A button at (20, 30) of 60 x 24 on the root.
  template <class T = TQuickBtn>
  T* Make(TComponent* Owner = nullptr) {
    // The button covers x 20 to 79 and y 30 to 53, so (50, 40) hits it and (150, 120) is off it
    // but still on the form. Buttons made in turn land on the same spot; a test that needs them
    // apart has to move or delete one.
    T* b = new T(Owner);
    b->SetBounds(20, 30, 60, 24);
    b->SetParent(root);
    b->OnClick = TNotifyEvent(&counter, &Counter::Click);
    return b;
  }
  TForm* form = nullptr;
  TRoot* root = nullptr;
  Counter counter;
  Integer savedFancy = 0;
};

// The items have empty handlers because the tests close the menu with Escape and choose nothing.
// The owner frees the menu.
TQuickPopupMenu* MakeMenu(TComponent* Owner) {
  auto* m = new TQuickPopupMenu(Owner);
  AddQuickMenuItem(m->Items(), -1, "One", TNotifyEvent());
  AddQuickMenuItem(m->Items(), -1, "Two", TNotifyEvent());
  return m;
}
}  // namespace

TEST_F(Buttons, PressDragAndReleaseInAndOut) {
  // Input: a press inside (50, 40), then moves and a release at the points.
  struct Case {
    const char* name;
    TTransBtnOptions options;
    bool stayDown;
    std::vector<TPoint> moves;
    TPoint release;
    // Checked after the moves but before the release. A press dragged off normally falls back to
    // the state before it, and comes back when the pointer returns; tbNoLostFocus keeps it down.
    bool downBeforeRelease, downAfter;
    int clicks;
  } cases[] = {
      {"push, release inside", {}, false, {}, {50, 40}, true, false, 1},
      {"push, dragged off", {}, false, {{150, 120}}, {150, 120}, false, false, 0},
      {"push, off and on again", {}, false, {{150, 120}, {60, 42}}, {60, 42}, true, false, 1},
      // Kept down and hovered while off: the release outside clicks.
      {"no lost focus, off", {tbNoLostFocus}, false, {{150, 120}}, {150, 120}, true, false, 1},
      {"toggle", {}, true, {}, {50, 40}, true, true, 1},
      {"toggle dragged off", {}, true, {{150, 120}}, {150, 120}, false, false, 0},
      {"direct click, off", {tbDirectClick}, false, {{150, 120}}, {150, 120}, false, false, 1},
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQuickBtn* b = Make();
    b->Options = c.options;
    b->SetStayDown(c.stayDown);
    counter.Clicks = 0;
    MouseMove(50, 40);
    Pump();
    MouseDown();
    Pump();
    EXPECT_TRUE(b->Down);
    // With tbDirectClick the click is counted here and must not be counted again on release, as
    // the total of 1 in that row shows.
    EXPECT_EQ(counter.Clicks, c.options.Contains(tbDirectClick) ? 1 : 0) << "on the press";
    for (TPoint p : c.moves) {
      MouseMove(p.X, p.Y);
      Pump();
    }
    EXPECT_EQ(b->Down, c.downBeforeRelease);
    // MouseUp takes no position, so the pointer has to be at the release point first.
    MouseMove(c.release.X, c.release.Y);
    MouseUp();
    Pump();
    EXPECT_EQ(b->Down, c.downAfter);
    EXPECT_EQ(counter.Clicks, c.clicks);
    // A finished press leaves PressState at 2, whether it clicked or was dragged off.
    EXPECT_EQ(b->PressState, 2);
    EXPECT_EQ(b->Value, c.downAfter ? 1 : 0);
    // The next case puts its button in the same place, so this one must be gone first.
    delete b;
  }
}

TEST_F(Buttons, ToggleTwiceAndNoRelease) {
  // StayDown is left at its default, which makes this button a toggle: the first click puts it
  // down and the second raises it, with both counted.
  TQuickBtn* b = Make();
  Show();
  orbit::headless::Click(50, 40);
  Pump();
  orbit::headless::Click(50, 40);
  Pump();
  EXPECT_FALSE(b->Down);
  EXPECT_EQ(counter.Clicks, 2);
  // A press on a down button with tbNoRelease ends at once: neither the
  // press nor its release raises it or clicks.
  b->Options << tbNoRelease;
  // The button is up at this point, so tbNoRelease does not stop this click: it goes down and the
  // count rises from 2 to 3. The click after it is the first to meet a down button.
  orbit::headless::Click(50, 40);
  Pump();
  EXPECT_TRUE(b->Down);
  EXPECT_EQ(counter.Clicks, 3);
  orbit::headless::Click(50, 40);
  Pump();
  EXPECT_TRUE(b->Down);
  EXPECT_EQ(counter.Clicks, 3);
  EXPECT_EQ(b->PressState, 2);
}

TEST_F(Buttons, SetValueWithNotification) {
  struct Case {
    bool downBefore;
    Integer value;
    bool downAfter;
    int clicks;
  } cases[] = {{false, 5, true, 1}, {true, 0, false, 1}, {true, 5, true, 0}, {false, 0, false, 0}};
  TQuickBtn* b = Make();
  for (const Case& c : cases) {
    // Sets the starting state without a click, so the count below comes from SetValueEx alone.
    b->SetDownAndClick(c.downBefore, false);
    counter.Clicks = 0;
    // Any nonzero value means down, so 5 reads back as 1. The click depends on a change of state:
    // 5 on a button that is already down gives none.
    b->SetValueEx(c.value, true);
    EXPECT_EQ(b->Down, c.downAfter) << c.value;
    EXPECT_EQ(counter.Clicks, c.clicks) << c.value;
    EXPECT_EQ(b->Value, c.downAfter ? 1 : 0);
  }
  b->SetValue(1);  // the property writer never clicks
  b->SetValue(0);
  // The last row above ended with zero clicks, so this count covers just the two SetValue calls.
  EXPECT_EQ(counter.Clicks, 0);
}

TEST_F(Buttons, GetTextFollowsTheValue) {
  TQuickBtn* b = Make();
  struct Texts {
    // V is the button's value and T is replaced through the reference. The caption follows a plain
    // SetDown, with no click needed.
    void Get(TObject*, Integer V, String& T) { T = V ? "On" : "Off"; }
  } texts;
  b->OnGetText = TOnVectorDigiGetText(&texts, &Texts::Get);
  b->SetDown(true);
  EXPECT_EQ(b->Caption(), "On");
  b->SetDown(false);
  EXPECT_EQ(b->Caption(), "Off");
}

TEST_F(Buttons, FXRisesAndFallsAtItsRates) {
  TQuickBtn* b = Make();
  b->SetFXType(FX_Color);
  b->FXWhen = FX_OnOver;
  Show();
  // Milliseconds of frames until the level reaches Target.
  auto until = [&](Integer Target) {
    int ms = 0;
    // The limit of 1000 ms turns a level that never arrives into a failed range check instead of
    // an endless loop.
    while (b->FXLevel != Target && ms < 1000) {
      Frames(8);
      ms += 8;
    }
    return ms;
  };
  MouseMove(50, 40);
  Pump();
  EXPECT_TRUE(b->Hovered);
  const int rise = until(FXFull);  // 12288 / 85 = 145 ms, frames of 16 ms
  // 128 and 160 are 8 and 10 frames of 16 ms on either side of 145. The limits for the fall, 176
  // and 208, are 11 and 13 frames around the 12 that make 192.
  EXPECT_GE(rise, 128);
  EXPECT_LE(rise, 160);
  MouseMove(200, 150);
  Pump();
  const int fall = until(0);  // 12288 / 64 = 192 ms
  EXPECT_GE(fall, 176);
  EXPECT_LE(fall, 208);
  // The result tells whether the button was still registered. The call would also take it off the
  // timer, so it has to come after the fall has been measured.
  EXPECT_FALSE(AnimTimerRemoveObject(b)) << "settled: off the timer";
  // At 8192 per millisecond the 12288 of a full rise are passed after 2 ms, so a single 16 ms
  // frame must be enough.
  b->FXAttack = 8192;  // one frame does it
  MouseMove(50, 40);
  Pump();
  EXPECT_LE(until(FXFull), 16);
}

TEST_F(Buttons, BlinkOnOverOscillatesWhileHovered) {
  TQuickBtn* b = Make();
  b->SetFXType(FX_Color);
  b->FXWhen = FX_OnOver;
  b->FXBlink = FX_BlinkOnOver;
  Show();
  MouseMove(50, 40);
  Pump();
  bool fell = false;
  Integer last = b->FXLevel;
  // 800 ms in all. A rise of about 145 ms and a fall of about 192 ms make a cycle near 337 ms, so
  // the loop sees at least two falls while the pointer rests on the button.
  for (int i = 0; i < 100; ++i) {
    Frames(8);
    if (b->FXLevel < last) fell = true;
    last = b->FXLevel;
  }
  EXPECT_TRUE(fell);
  Frames(200);
  // At the bottom of a swing the level may be 0, but then the target already points up again.
  // Testing both keeps the check independent of where in the cycle it lands.
  EXPECT_TRUE(b->FXLevel > 0 || b->FXTarget) << "still moving while hovered";
  MouseMove(200, 150);
  Pump();
  // Longer than a complete fall of 192 ms, wherever in the cycle the pointer left.
  Frames(400);
  EXPECT_EQ(b->FXLevel, 0);
  EXPECT_FALSE(b->FXTarget);
}

TEST_F(Buttons, FXWithoutAnimationsOrFlash) {
  TQuickBtn* b = Make();
  b->SetFXType(FX_Color);
  Show();
  SetFancyAnimations(0);
  b->SetHighlight(true, false);
  EXPECT_EQ(b->FXLevel, FXFull);  // at once
  // The target is off but the flash inverts it to on. Without animations the inverted state is
  // applied straight away and BlinkOnce is used up, so the level stays full.
  b->SetHighlight(false, true);   // a flash inverts the target once
  EXPECT_EQ(b->FXLevel, FXFull);
  EXPECT_FALSE(b->BlinkOnce);
  SetFancyAnimations(1);
  // A pushed FX_OnPress button lights on the press and fades from full on the release.
  b->SetHighlight(false, false);
  Frames(300);
  EXPECT_EQ(b->FXLevel, 0);
  b->SetStayDown(false);
  MouseMove(50, 40);
  MouseDown();
  Pump();
  // 200 ms is more than the 145 ms of a full rise, so the fade below starts from the top.
  Frames(200);
  EXPECT_EQ(b->FXLevel, FXFull);
  MouseUp();
  Pump();
  // One 16 ms frame at 64 per millisecond takes off 1024, so the lowest value accepted is 11264.
  EXPECT_GE(b->FXLevel, FXFull - 64 * 16);  // from full, at most one frame run
  Frames(300);
  EXPECT_EQ(b->FXLevel, 0);
  // Disabling drops the down state without a fade.
  b->SetDownAndClick(true, false);
  // Lets the level settle at full first. No frames run between SetEnabled and the checks, so a
  // level of 0 there can't come from a fade.
  Frames(300);
  b->SetEnabled(false);
  EXPECT_FALSE(b->Down);
  EXPECT_EQ(b->FXLevel, 0);
}

TEST_F(Buttons, ArrowSpinDecaysFromLevelTwo) {
  TQuickBtn* b = Make();
  b->Options << tbDownArrow;
  Show();
  b->SetDownAndClick(true, false);
  EXPECT_EQ(b->ArrowSpin, 0.0f);  // level 1: no spin
  b->SetDownAndClick(false, false);
  SetFancyAnimations(2);
  b->SetDownAndClick(true, false);
  EXPECT_EQ(b->ArrowSpin, 1.0f);
  // Really 656 ms, for which the decay gives about 0.0096. The tolerance of 0.003 covers this and
  // the frame timing.
  Frames(650);
  EXPECT_NEAR(b->ArrowSpin, 0.01, 0.003);  // the factor for 650 ms is 1/100
  // Decay alone would leave roughly 7e-9 and not reach 0, so the exact comparison requires the
  // spin to be cut off once it is small.
  Frames(2000);
  EXPECT_EQ(b->ArrowSpin, 0.0f);
}

namespace {
// A snapshot taken while the menu is open, since the button puts these settings back when it
// closes. The defaults differ from the values the tests expect, so a recording step that did not
// run shows up as a failure.
struct PopupSeen {
  bool open = false, down = false;
  TPoint at{-1, -1};
  Integer minWidth = -1;
  Byte corners[4] = {};
  TFXWhen when = FX_OnDemand;
};
}  // namespace

TEST_F(Buttons, PopupsOpenAtTheEdge) {
  TQuickPopupMenu* menu = MakeMenu(form);
  TQuickBtn* b = Make();
  b->SetPopupMenu(menu);
  b->PopupButton = mbLeft;
  Show();
  PopupSeen seen;
  auto record = [&] {
    seen.open = IsPopupMenuOpen();
    seen.down = b->Down;
    seen.at = TPoint{menu->PopupPointX, menu->PopupPointY};
    seen.minWidth = DefaultMenuStyle->MinWidth;
    for (int i = 0; i < 4; ++i) seen.corners[i] = b->Corners[i];
    seen.when = b->FXWhen;
  };
  auto run = [&](std::function<void()> Open) {
    seen = PopupSeen();
    // Recording has to come before Escape: once the menu closes, the button's state and the global
    // menu style are restored.
    StepDriver d(form->Handle(), {record, [] { orbit::headless::KeyPress(VK_ESCAPE); }});
    // Open may just queue a click, in which case the menu opens inside Pump, or it may call
    // ShowPopup and run the menu directly. The driver is alive for both.
    Open();
    Pump();
    EXPECT_FALSE(IsPopupMenuOpen());
  };
  // Points follow from the button's rectangle. Bottom is y = 30 + 24 = 54, with x = 20 for a
  // left-aligned menu, 20 + 30 = 50 centred and 20 + 60 - 1 = 79 right-aligned. The double border
  // moves the edge 2 inwards and the start 1 along it: right gives (80 - 2, 30 + 1) = (78, 31),
  // bottom gives (20 + 1, 54 - 2) = (21, 52).
  struct Case {
    const char* name;
    TPopupAlign align;
    TPopupAlignment menuAlign;
    bool border;
    TPoint at;  // screen; the button is at (20, 30), 60 x 24
  } cases[] = {
      {"bottom", Popup_Bottom, paLeft, false, {20, 54}},
      {"bottom, right-aligned menu", Popup_Bottom, paRight, false, {79, 54}},
      {"bottom, centred menu", Popup_Bottom, paCenter, false, {50, 54}},
      {"top", Popup_Top, paLeft, false, {20, 30}},
      {"right", Popup_Right, paLeft, false, {80, 30}},
      {"right, double border", Popup_Right, paLeft, true, {78, 31}},
      {"bottom, double border", Popup_Bottom, paLeft, true, {21, 52}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b->PopupAlign = c.align;
    menu->Alignment = c.menuAlign;
    // One button serves the whole table, so the option has to be cleared as well as set.
    if (c.border)
      b->Options << tbBorder;
    else
      b->Options >> tbBorder;
    run([&] { orbit::headless::Click(50, 40); });
    EXPECT_TRUE(seen.open);
    EXPECT_TRUE(seen.down);
    EXPECT_EQ(seen.at.X, c.at.X);
    EXPECT_EQ(seen.at.Y, c.at.Y);
    EXPECT_FALSE(b->Down) << "state restored";
    EXPECT_EQ(menu->PopupComponent, b);
    EXPECT_EQ(menu->TrackButton, tbRightButton) << "restored";
    EXPECT_EQ(menu->PopupAlign, c.align);
  }
  // A press that opens the popup is not reported as a click in any of the rows.
  EXPECT_EQ(counter.Clicks, 0);

  // Vector styles open along the frame shape's straight edge, widened by a line.
  b->Options >> tbBorder;
  b->SetStyle(FS_Sober);
  b->SetAllCorners(BC_Rounded_Full);
  b->PopupAlign = Popup_Bottom;
  menu->Alignment = paLeft;
  TFrameShape shape;
  b->GetFrameShape(shape, TSingleRect{0, 0, 60, 24});
  Single s = 0, e = 0;
  GetFrameShapeExtent(shape, 0, s, e);
  // Subtracting just under a half before rounding to nearest gives the whole number at or below s:
  // 3.2 becomes 2.7 and rounds to 3, and an exact 3 stays 3. The 1 added and the 1 taken off
  // cancel out.
  const Integer start = 1 + (Integer)std::nearbyint(s - 0.49999997) - 1;
  // With a start of 0 the vector style would open at the same x as the plain one, and the check
  // below would prove nothing.
  ASSERT_GT(start, 0);
  run([&] { orbit::headless::Click(50, 40); });
  EXPECT_EQ(seen.at.X, 20 + start);
  EXPECT_EQ(seen.at.Y, 54 - 0);

  // Flags bit 0: the list is at least as wide as the extent; square corners
  // towards the list and FX settings while it is open; all restored.
  const Integer savedMin = DefaultMenuStyle->MinWidth;
  b->Options << tbFlatCornersOnPopup;
  b->SetFXType(FX_Color);
  b->FXWhen = FX_OnOver;
  // One corner gets a different style so that the checks can tell corners that were left alone
  // from corners that were reset together.
  b->SetCornerStyle(1, BC_Bulge_H);
  run([&] { b->ShowPopup(menu, Popup_Bottom, 1); });
  // Equal to the full width of 60. Measured with the rounded corners it would come out smaller,
  // because the straight edge is shorter.
  EXPECT_EQ(seen.minWidth, 60);  // measured with the corners towards the list squared
  EXPECT_EQ(seen.corners[0], BC_Rounded_Full);
  EXPECT_EQ(seen.corners[1], BC_Bulge_H);
  EXPECT_EQ(seen.corners[2], BC_Square);
  EXPECT_EQ(seen.corners[3], BC_Square);
  EXPECT_EQ(seen.when, FX_OnPress);
  EXPECT_EQ(DefaultMenuStyle->MinWidth, savedMin);
  EXPECT_EQ(b->Corners[2], BC_Rounded_Full);
  EXPECT_EQ(b->Corners[3], BC_Rounded_Full);
  EXPECT_EQ(b->FXWhen, FX_OnOver);
  run([&] { b->ShowPopup(menu, Popup_Bottom, 0); });
  EXPECT_EQ(seen.minWidth, savedMin);

  // tbKeepStateOnPopup: the button does not go down.
  b->Options2 << tbKeepStateOnPopup;
  run([&] { b->ShowPopup(menu, Popup_Right, 0); });
  EXPECT_FALSE(seen.down);
}

TEST_F(Buttons, PopupNormalOnlyThroughTheContextMenu) {
  TQuickPopupMenu* menu = MakeMenu(form);
  TQuickBtn* b = Make();
  b->SetPopupMenu(menu);
  b->PopupAlign = Popup_Normal;
  Show();
  bool opened = false;
  {
    StepDriver d(form->Handle(), {[&] { opened = IsPopupMenuOpen(); }, [] { orbit::headless::KeyPress(VK_ESCAPE); }});
    MouseMove(50, 40);
    MouseDown(orbit::headless::Right);
    Pump();
    EXPECT_FALSE(opened) << "not from the press";
    // Stronger than the check above: no menu loop has waited yet, so both steps are still there
    // for the release.
    EXPECT_EQ(d.Ran(), 0u);
    MouseUp(orbit::headless::Right);  // the context menu
    Pump();
  }
  EXPECT_TRUE(opened);
  EXPECT_EQ(b->GetPopupMenu(), menu);
  b->PopupAlign = Popup_Right;
  // For other alignments the button hides its menu here, so the ordinary context menu route can't
  // open it. The result of 1 below means the button has handled the message itself; a position of
  // -1 is how Windows marks a context menu asked for by keyboard.
  EXPECT_EQ(b->GetPopupMenu(), nullptr);
  EXPECT_EQ(b->Perform(WM_CONTEXTMENU, 0, (LPARAM)-1), 1);
}

TEST_F(Buttons, OpenPopupAndTheTouchQuery) {
  TQuickPopupMenu* menu = MakeMenu(form);
  TQuickBtn* b = Make();
  Show();
  b->OpenPopup(true);  // nothing without a menu or BeforePopup
  b->SetPopupMenu(menu);
  EXPECT_EQ(b->Perform(CM_QUERYTOUCHPOPUP), 0);  // right-button popups take touch themselves
  b->PopupButton = mbLeft;
  EXPECT_EQ(b->Perform(CM_QUERYTOUCHPOPUP), 1);
  TPoint moved{-1, -1};
  struct Mover {
    TPoint* Out;
    // Records the proposed point and then replaces it with client (5, 6), which is (20 + 5, 30 +
    // 6) = (25, 36) on the screen. Both openings below must therefore end up there, though they
    // propose different points.
    void Move(TObject*, TPoint& P) {
      *Out = P;
      P = TPoint{5, 6};
    }
  } mover{&moved};
  b->BeforePopup = TBeforePopup(&mover, &Mover::Move);
  TPoint at{-1, -1};
  MouseMove(30, 35);
  Pump();
  {
    StepDriver d(form->Handle(),
                 {[&] { at = TPoint{menu->PopupPointX, menu->PopupPointY}; }, [] { orbit::headless::KeyPress(VK_ESCAPE); }});
    // The menu runs inside this call, so the driver must already exist and no Pump is needed.
    b->OpenPopup(true);
  }
  EXPECT_EQ(moved.X, 10);  // the cursor in client coordinates
  EXPECT_EQ(moved.Y, 5);
  EXPECT_EQ(at.X, 25);
  EXPECT_EQ(at.Y, 36);
  {
    // Without AtCursor: a simulated left press, the popup at the edge.
    StepDriver d(form->Handle(),
                 {[&] { at = TPoint{menu->PopupPointX, menu->PopupPointY}; }, [] { orbit::headless::KeyPress(VK_ESCAPE); }});
    b->OpenPopup(false);
  }
  EXPECT_EQ(at.X, 25);
  EXPECT_EQ(at.Y, 36);
  EXPECT_EQ(moved.X, 60);  // Popup_Right: (Width - B, Start)
  EXPECT_EQ(moved.Y, 0);
}

TEST_F(Buttons, OwnPopupPropertiesStyleTheWindow) {
  TQuickPopupMenu* menu = MakeMenu(form);
  TQuickBtn* b = Make();
  b->SetPopupMenu(menu);
  b->PopupButton = mbLeft;
  b->SetColor(0x203040);
  b->Options << tbOwnPopupProp;
  struct Previous {
    int Calls = 0;
    void Open(TObject*, TQuickPopupMenuWindow*) { ++Calls; }
  } previous;
  menu->OnOpenWindow = TOnOpenWindow(&previous, &Previous::Open);
  Show();
  TColor back = 0, expected = 0;
  {
    // Works out the expected colour independently of the button: a fresh menu style based on the
    // button's shade colour lightened by 128.
    TQuickMenuProp p;
    p.SetBaseColor(LightenColor(b->ShadeColors.Color, 128), 0);
    expected = p.BackColor;
  }
  StepDriver d(form->Handle(), {[&] {
                                  // The window has to be read in a step, while the menu is open;
                                  // the next step closes it.
                                  TQuickPopupMenuWindow* w = GetCurrentPopupMenu()->TopWindow();
                                  back = w->Style->BackColor;
                                },
                                [] { orbit::headless::KeyPress(VK_ESCAPE); }});
  orbit::headless::Click(50, 40);
  Pump();
  EXPECT_EQ(back, expected);
  EXPECT_EQ(previous.Calls, 1);  // chained
  // The button has its own handler in place while the menu is open, so the earlier one must be
  // back afterwards as well as having been called.
  EXPECT_TRUE(menu->OnOpenWindow == TOnOpenWindow(&previous, &Previous::Open));
}

TEST_F(Buttons, Accelerators) {
  TQuickBtn* push = Make();
  push->SetStayDown(false);
  push->SetCaption("&Go");
  struct Case {
    Byte accel;
    WPARAM key;
    // In Win32 keystroke data bit 30 is the previous key state. It is set when the key was already
    // down, which marks a repeat.
    LPARAM data;
    bool enabled;
    int clicks;
  } cases[] = {
      {255, 'g', 0, true, 0},      // 255: no accelerator, the "&" letter included
      {255, 255, 0, true, 0},
      {0, 'g', 0, true, 1},        // the caption's letter, either case
      {0, 'G', 0, true, 1},
      {'Q', 'Q', 0, true, 1},      // the key code
      {'Q', 'Q', 1 << 30, true, 0},  // auto-repeat
      {'Q', 'x', 0, true, 0},
      {'Q', 'Q', 0, false, 0},
  };
  for (const Case& c : cases) {
    push->AccelKey = c.accel;
    push->SetEnabled(c.enabled);
    counter.Clicks = 0;
    // Goes straight to the button, past form and focus. The result is 1 exactly when the key was
    // taken, so it matches the click count in these rows.
    const LRESULT r = push->Perform(CM_DIALOGCHAR, c.key, c.data);
    EXPECT_EQ(counter.Clicks, c.clicks) << (int)c.accel << " " << (int)c.key;
    EXPECT_EQ(r, c.clicks);
  }
  // Through the form: typed text reaches the toggle, which flips.
  push->SetEnabled(true);
  TQuickBtn* toggle = Make();
  toggle->SetBounds(100, 30, 60, 24);
  toggle->SetCaption("&Mute");
  toggle->AccelKey = 0;
  Show();
  // Typed text goes to the focused window, so a window of this form needs the focus for the
  // character to reach the buttons.
  root->SetFocus();
  counter.Clicks = 0;
  orbit::headless::Text("m");
  Pump();
  EXPECT_TRUE(toggle->Down);
  EXPECT_EQ(counter.Clicks, 1);
}

TEST_F(Buttons, TouchPressesAndReleases) {
  orbit::headless::SetDigitizer({NID_INTEGRATED_TOUCH | NID_MULTI_INPUT | NID_READY, 10, false, true});
  // Has to be repeated whenever the digitizer changes, as is done again at the end of the test.
  InitTouchSupport();
  TQuickBtn* b = Make();
  b->SetStayDown(false);
  Show();
  TouchEngine->EnableTouch(root, etTouch);
  TouchEngine->EnableTouch(b, etTouch);
  ASSERT_TRUE(b->ControlStyle.Contains(csTouch));
  // Windows also produces mouse messages for the primary contact, so this flag is what puts the
  // single-click check below to the test.
  const DWORD down = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE | TOUCHEVENTF_PRIMARY;
  orbit::headless::Touch({{1, down, 50, 40}});
  Pump();
  EXPECT_TRUE(b->Down);
  EXPECT_TRUE(b->Hovered);
  orbit::headless::Touch({{1, TOUCHEVENTF_UP | TOUCHEVENTF_PRIMARY, 50, 40}});
  Pump();
  EXPECT_FALSE(b->Down);
  EXPECT_FALSE(b->Hovered) << "touch leaves no hover behind";
  EXPECT_EQ(counter.Clicks, 1) << "one click: the mouse copy of the touch is ignored";
  delete b;
  // Takes the digitizer away and initialises again, so that later tests in the process start
  // without touch.
  orbit::headless::SetDigitizer({});
  InitTouchSupport();
}

TEST_F(Buttons, PreciseHitTestFollowsTheShape) {
  TQuickBtn* b = Make();
  b->SetStyle(FS_Sober);
  b->SetAllCorners(BC_Rounded_Full);
  Show();
  // Positions are in root coordinates: (21, 31) is one pixel inside the button's top left corner,
  // (50, 42) its centre and (21, 42) one pixel inside the left edge at half height.
  auto at = [&](int X, int Y) { return root->ControlAtPos(TPoint{X, Y}, false); };
  EXPECT_EQ(at(21, 31), b);  // the client rect
  b->SetPreciseHitTest(true);
  EXPECT_EQ(at(21, 31), nullptr);  // outside the rounded corner
  EXPECT_EQ(at(50, 42), b);
  EXPECT_EQ(at(21, 42), b);  // on the left edge's middle
  // The precise hit test is still switched on here; the style alone brings the rectangle back.
  b->SetStyle(FS_VectorTransparent);  // not above it: the rect again
  EXPECT_EQ(at(21, 31), b);
}

namespace {
struct FormLog {
  std::vector<std::string> Calls;
};
// The form writers are plain function pointers without a data argument, so the log has to be
// reached through a global. It is set before they are installed and cleared after they are
// removed.
FormLog* g_log = nullptr;
void LogMaximize(TCustomForm*) { g_log->Calls.push_back("maximize"); }
void LogCaptionize(TCustomForm*, bool Animate) { g_log->Calls.push_back(Animate ? "captionize" : "captionize now"); }
}  // namespace

TEST_F(Buttons, SystemButtonCommands) {
  Show();
  TSysBtn* sys = Make<TSysBtn>(form);
  EXPECT_EQ(sys->SysCommand, scSystemMenu);
  EXPECT_FALSE(sys->StayDown());
  EXPECT_TRUE(sys->ControlStyle.Contains(csDoubleClicks));
  sys->SetSysCommand(scModalOk);
  EXPECT_FALSE(sys->ControlStyle.Contains(csDoubleClicks));
  orbit::headless::Click(50, 40);
  Pump();
  EXPECT_EQ(form->ModalResult(), mrOk);
  // The command does not replace OnClick; the button reports the click too.
  EXPECT_EQ(counter.Clicks, 1);

  sys->SetSysCommand(scHelp);
  struct Spy {
    TWndMethod Next;
    bool Help = false;
    // Passes every message on to the procedure it replaced, because the form depends on them to go
    // on working. The original is put back before the spy leaves scope.
    void Proc(TMessage& M) {
      if (M.Msg == WM_SYSCOMMAND && M.WParam == SC_CONTEXTHELP) Help = true;
      Next(M);
    }
  } spy{form->WindowProc};
  form->WindowProc = TWndMethod(&spy, &Spy::Proc);
  orbit::headless::Click(50, 40);
  Pump();
  form->WindowProc = spy.Next;
  EXPECT_TRUE(spy.Help);

  // Maximize and captionize go to the forms' writers when there are any.
  FormLog log;
  g_log = &log;
  sys->SetSysCommand(scMaximize);
  orbit::headless::Click(50, 40);  // a plain form: nothing
  Pump();
  EXPECT_NE(form->WindowState(), wsMaximized);
  const auto savedMaximized = SysBtnToggleMaximized;
  const auto savedCaptionized = SysBtnToggleCaptionized;
  SysBtnToggleMaximized = &LogMaximize;
  SysBtnToggleCaptionized = &LogCaptionize;
  orbit::headless::Click(50, 40);
  Pump();
  sys->SetSysCommand(scCaptionize);
  orbit::headless::Click(50, 40);
  Pump();
  // The right button runs the same command with Animate false, which the log shows as "captionize
  // now".
  orbit::headless::Click(50, 40, orbit::headless::Right);
  Pump();
  SysBtnToggleMaximized = savedMaximized;
  SysBtnToggleCaptionized = savedCaptionized;
  g_log = nullptr;
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"maximize", "captionize", "captionize now"}));
  EXPECT_TRUE(sys->Hovered) << "hover recomputed after the release";

  // Double click on the system-menu button and scClose close the form.
  sys->SetSysCommand(scClose);
  orbit::headless::Click(50, 40);
  Pump();
  EXPECT_FALSE(form->Visible());
  // Closing has merely hidden the form, so it can be shown again for the second way of closing it.
  form->Show();
  Pump();
  sys->SetSysCommand(scSystemMenu);
  // No frames run between the two clicks, so the virtual clock stands still and they count as a
  // double click.
  orbit::headless::Click(50, 40);
  orbit::headless::Click(50, 40);
  Pump();
  EXPECT_FALSE(form->Visible());
}

TEST_F(Buttons, GlyphIndexesAndShrinking) {
  TQuickBtn* b = Make();
  struct Case {
    TTransBtnOptions options;
    // Present images follow the normal one in the order down, disabled, hover, and a missing one
    // takes no place in the strip. With disabled and hover these are 1 and 2, and down borrows the
    // hover's 2. Other missing images fall back to 0.
    Integer down, disabled, over;
  } cases[] = {
      {{tbHasDownGlyph}, 1, 0, 0},
      {{tbHasDownGlyph, tbHasDisabledGlyph}, 1, 2, 0},
      {{tbHasDownGlyph, tbHasDisabledGlyph, tbHasOnOverGlyph}, 1, 2, 3},
      {{tbHasOnOverGlyph}, 1, 0, 1},  // the hover image stands in for a missing down image
      {{tbHasDisabledGlyph, tbHasOnOverGlyph}, 2, 1, 2},
      {{}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    b->SetOptions(c.options);
    EXPECT_EQ(b->DownIndex, c.down);
    EXPECT_EQ(b->DisabledIndex, c.disabled);
    EXPECT_EQ(b->OverIndex, c.over);
  }
  // A transparent, captionless, borderless button shrinks to its glyph.
  TQuickBtn* t = Make();
  t->SetStyle(FS_Transparent);
  t->SetOptions(TTransBtnOptions{tbHasDownGlyph, tbTransparent});
  TDIBmp strip(20, 8, 24, true);
  strip.SetILCount(2);
  t->SetGlyph(&strip);  // 10 x 8 glyphs, centred in 60 x 24 with Spacing 2
  EXPECT_EQ(t->Style, FS_Bitmap);
  EXPECT_FALSE(t->Options.Contains(tbTransparent));
  EXPECT_TRUE(t->OutsideRectFixed);
  // The glyph is centred in the old bounds: left is 20 + (60 - 10) / 2 = 45 and top is 30 + (24 -
  // 8) / 2 = 38. The button then has exactly the size of one image.
  EXPECT_EQ(t->BoundsRect(), (TRect{45, 38, 55, 46}));
  TRect outside;
  t->GetRect_Outside(outside);
  EXPECT_EQ(outside, (TRect{0, 0, 10, 8}));
  EXPECT_EQ(t->GetClientRect(), (TRect{0, 0, 10, 8}));
  // A caption keeps the button as it is.
  TQuickBtn* c = Make();
  c->SetCaption("Text");
  c->SetStyle(FS_Transparent);
  c->SetOptions(TTransBtnOptions{tbHasDownGlyph, tbTransparent});
  c->SetGlyph(&strip);
  EXPECT_EQ(c->Style, FS_Transparent);
  EXPECT_EQ(c->Width(), 60);
  // A shared glyph list: its strip, never owned.
  TDIBmpList list(nullptr);
  list.SetGlyph(&strip);
  list.UpdateCellSize(nullptr);
  TQuickBtn* l = Make();
  l->SetBmpList(&list);
  EXPECT_EQ(l->CurrentGlyph(), list.Glyph);
  EXPECT_EQ(l->GlyphWidth, 10);
  EXPECT_EQ(l->NumGlyphs(), 2);
  l->SetNumGlyphs(1);  // only an own strip's count changes
  EXPECT_EQ(list.Glyph->GetGlyphCount(), 2);
  // The button just borrows the list's strip. It is deleted while the list still exists, and the
  // count afterwards shows that the strip survived.
  delete l;
  EXPECT_EQ(list.Glyph->GetGlyphCount(), 2);
  // After loading, a button takes its glyph from the end of its source chain;
  // a chain that runs in a circle ends too.
  TQuickBtn* first = Make();
  first->SetOptions(TTransBtnOptions{tbHasDownGlyph, tbHasOnOverGlyph});
  first->SetGlyph(&strip);
  TQuickBtn* middle = Make();
  TQuickBtn* last = Make();
  middle->SourceButton = first;
  last->SourceButton = middle;
  // Called by hand, as no form is streamed in here. The walk goes from last through middle to
  // first and brings along the image indexes: down is 1, so hover is 2.
  last->Loaded();
  EXPECT_EQ(last->CurrentGlyph(), first->CurrentGlyph());
  EXPECT_EQ(last->OverIndex, 2);
  EXPECT_EQ(last->GlyphWidth, 10);
  // Closes the circle first, last, middle, first. The links are undone again before first is
  // deleted.
  first->SourceButton = last;
  last->Loaded();
  EXPECT_NE(last->CurrentGlyph(), nullptr);
  first->SourceButton = nullptr;
  middle->SourceButton = nullptr;
  delete first;  // its glyph goes with it
  EXPECT_EQ(last->CurrentGlyph(), nullptr);
}

TEST_F(Buttons, CheckBoxes) {
  TQuickCheckBox* q = Make<TQuickCheckBox>();
  EXPECT_EQ(q->Style, FS_Plain);
  EXPECT_EQ(q->TextAlign, ttaBitmapRight);
  EXPECT_EQ(q->Spacing, 4);
  EXPECT_EQ(q->PopupAlign, Popup_Normal);
  q->SetValueEx(1, true);
  EXPECT_TRUE(q->Checked());
  EXPECT_EQ(counter.Clicks, 1);
  TVectorCheckBox* v = Make<TVectorCheckBox>();
  EXPECT_EQ(v->Style, FS_VectorTransparent);
  EXPECT_TRUE(v->GetTransparent());
  EXPECT_EQ(v->ExtraColor, NoExtraColor);
  v->SetBounds(0, 0, 80, 100);
  v->QuickFont()->SetHeight(10);
  v->UpdateCheckSize();
  // 100 div 4 is 25, which is more than the line height of a font of height 10.
  EXPECT_EQ(v->GlyphHeight, 25);  // Height div 4 above the line height
  v->SetBounds(0, 0, 80, 8);
  EXPECT_EQ(v->GlyphHeight, 8);  // at most the height
  // A size set by hand is scaled along: 12 * 2 / 1 = 24, and the glyph follows it.
  v->CheckSize = 12;
  v->ChangeScale(2, 1);
  EXPECT_EQ(v->CheckSize, 24);
  EXPECT_EQ(v->GlyphWidth, 24);
}

TEST_F(Buttons, SystemButtonMinimizesTheApplication) {
  TForm* owned = new TForm(Application);
  owned->SetBorderStyle(bsNone);
  owned->SetBounds(0, 0, 100, 60);
  TSysBtn* sys = new TSysBtn(owned);
  sys->SetParent(owned);
  sys->SetSysCommand(scMinimize);
  TCustomForm* savedMain = Application->MainForm;
  // The button sits on another form, so minimizing must reach the main form and not the button's
  // own.
  Application->MainForm = form;
  Show();
  sys->SetDownAndClick(false, false);
  sys->Perform(CM_DIALOGCHAR, 0, 0);  // no accelerator: nothing
  EXPECT_FALSE(IsIconic(form->Handle()));
  // Going from up to down with notification runs the command without a mouse. The SetDownAndClick
  // call above changed nothing and did not notify, so it left the form alone.
  static_cast<TCustomQuickBtn*>(sys)->SetValueEx(1, true);
  EXPECT_TRUE(IsIconic(form->Handle()));
  // Must happen before TearDown deletes the form, or the application would keep a pointer to a
  // deleted main form.
  Application->MainForm = savedMain;
  delete owned;
}
