// The wheel's behaviour on a headless paint root and the virtual clock:
// drags with pause zones, the mouse wheel, presses, repeat, smoothing and
// glow, touch and gestures, all through the display's input path.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/Headless.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SharedLibs.h"
#include "ui/CommonQuickControls.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "ui/TouchTools.h"
#include "ui/support/TimedPaintRoot.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"

namespace {
using orbit::headless::TouchContact;

// The least a painting descendant adds: a jump answer, a pause-mark mode
// and counters.
class TTestWheel : public TCustomWheel {
 public:
  explicit TTestWheel(TWinControl* Parent) : TCustomWheel(nullptr) {
    SetBounds(100, 50, 30, 100);
    SetParent(Parent);
    OnChange = TNotifyEvent(this, &TTestWheel::Changed);
    OnRelease = TNotifyEvent(this, &TTestWheel::Released);
  }
  // The tests steer the jump through the return value: 0 refuses it, 1 jumps and stops there, 3
  // jumps and goes on as a drag. V is written in all three cases.
  Integer ValueAt(Integer, Integer, Integer& V) override {
    V = JumpValue;
    return JumpAnswer;
  }
  Integer GetPauseStepMode() override { return PauseMode; }
  // Notes whether the marks would show at the time of the request, so a test can tell that a mark
  // hidden by a press was also asked to be painted again.
  void VisualChanged() override {
    ++Visuals;
    MarksShown = !IgnorePauses;
    TCustomWheel::VisualChanged();
  }
  void Changed(TObject*) { ++Changes; }
  void Released(TObject*) { ++Releases; }
  Integer JumpAnswer = 0, JumpValue = 0, PauseMode = 0;
  int Changes = 0, Releases = 0, Visuals = 0;
  bool MarksShown = true;  // at the last repaint request
};

const DWORD kDown = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE | TOUCHEVENTF_PRIMARY;
const DWORD kMove = TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE | TOUCHEVENTF_PRIMARY;
const DWORD kUp = TOUCHEVENTF_UP | TOUCHEVENTF_PRIMARY;

// Puts one wheel on a fresh root for each test. Its helpers send input through the headless
// display and pump the messages, so a test can check the wheel right after a call.
class Wheel : public TimedPaintRoot {
 protected:
  void SetUp() override {
    OpenRoot(800, 400);
    w = new TTestWheel(root);
    Pump();
  }
  // The wheel's centre column in screen coordinates.
  static constexpr int X = 115;
  // The value goes last, because it is fitted to the range in force when it is set.
  void Range(Integer Min, Integer Max, Integer Value) {
    w->SetMinMax(0, Min);
    w->SetMinMax(1, Max);
    w->SetValue(Value);
  }
  void Press(int Y, orbit::headless::Button B = orbit::headless::Left) {
    orbit::headless::MouseMove(X, Y);
    orbit::headless::MouseDown(B);
    Pump();
  }
  // Starts from where the pointer is now, not from the last place a test asked for, so it also
  // works when a drag has moved the pointer itself. Negative is up.
  void MoveBy(int Dy) {
    POINT p{};
    GetCursorPos(&p);
    orbit::headless::MouseMove(p.x, p.y + Dy);
    Pump();
  }
  void Release(orbit::headless::Button B = orbit::headless::Left) {
    orbit::headless::MouseUp(B);
    Pump();
  }
  // Sends the message straight to the wheel. The delta passes through SHORT so that a negative one
  // keeps its sign in the high word. The result is 1 when the wheel has taken the message.
  LRESULT WheelMsg(int Delta, WORD Keys = 0) {
    return w->Perform(CM_MOUSEWHEEL, MAKEWPARAM(Keys, (WORD)(SHORT)Delta), MAKELPARAM(X, 100));
  }
  TTestWheel* w = nullptr;
};
}  // namespace

// A pixel is worth MoveSpeed / 16 values: 10 px at speed 32 give 20, and slow motion divides that
// by 4 to 5. In "pause from below" the first 10 px reach 50, the next 20 are swallowed by the
// pause zone, and one more gives 51. A drag that starts on a pause step leaves it at once. Endless
// 0..99 holds 100 values, so 98 + 4 ends at 2.
TEST_F(Wheel, DragsOnTheFinePositionWithPauseZones) {
  struct Case {
    const char* name;
    Integer speed, div, min, max, start;
    std::vector<Integer> pauses;
    int key;                    // held from before the press on
    bool rightHeld;             // right button pressed during the drag
    std::vector<int> moves;     // pixels upward
    std::vector<Integer> after; // value after each move
  } cases[] = {
      {"normal", 32, 4, 0, 1000, 500, {}, 0, false, {10}, {520}},
      {"ctrl", 32, 4, 0, 1000, 500, {}, VK_CONTROL, false, {10}, {505}},
      {"right held", 32, 4, 0, 1000, 500, {}, 0, true, {10}, {505}},
      {"editor", 2048, 16, 0, 65536, 32768, {}, 0, false, {10}, {34048}},
      {"editor ctrl", 2048, 16, 0, 65536, 32768, {}, VK_CONTROL, false, {10}, {32848}},
      {"pause from below", 16, 4, 0, 100, 40, {50}, 0, false, {10, 20, 1}, {50, 50, 51}},
      {"pause up from it", 16, 4, 0, 100, 50, {50}, 0, false, {1}, {51}},
      {"pause down from it", 16, 4, 0, 100, 50, {50}, 0, false, {-1}, {49}},
      {"shift ignores pauses", 16, 4, 0, 100, 40, {50}, VK_SHIFT, false, {10, 20}, {50, 70}},
      {"endless up", 16, 4, 0, 99, 98, {}, 0, false, {4}, {2}},
      {"endless down", 16, 4, 0, 99, 1, {}, 0, false, {-3}, {98}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w->MoveSpeed = c.speed;
    w->SlowMotionDiv = c.div;
    // The range 0..99 marks the endless rows; the table has no column for it.
    w->SetOptions(c.min == 0 && c.max == 99 ? TWheelOptions{wwEndless} : TWheelOptions{});
    Range(c.min, c.max, c.start);
    w->SetPauseSteps(c.pauses);
    if (c.key) orbit::headless::KeyDown(c.key);
    Press(100);
    ASSERT_EQ(w->DragState, 1);
    // Pressed after the left button has begun the drag, so it counts as a slow-motion key and not
    // as a press of its own.
    if (c.rightHeld) orbit::headless::MouseDown(orbit::headless::Right);
    for (size_t i = 0; i < c.moves.size(); ++i) {
      // The table counts upward, while screen y grows downward.
      MoveBy(-c.moves[i]);
      EXPECT_EQ(w->Value, c.after[i]) << "move " << i;
    }
    if (c.rightHeld) orbit::headless::MouseUp(orbit::headless::Right);
    Release();
    if (c.key) orbit::headless::KeyUp(c.key);
    EXPECT_EQ(w->DragState, 0);
  }
}

TEST_F(Wheel, LinkedWheelTakesTheCrossAxis) {
  TTestWheel* other = new TTestWheel(root);
  other->SetBounds(200, 50, 30, 100);
  other->SetMinMax(1, 1000);
  other->SetValue(500);
  Range(0, 1000, 500);
  w->LinkedWheel = other;
  Press(100);
  // One move on both axes: 5 px up give this wheel 10, and 10 px to the right give the linked one
  // 20, both at two values a pixel.
  orbit::headless::MouseMove(X + 10, 95);
  Pump();
  EXPECT_EQ(w->Value, 510);
  EXPECT_EQ(other->Value, 520);
  Release();
  // Unlinked so that w keeps no pointer to the other wheel when the root is torn down.
  w->LinkedWheel = nullptr;
}

TEST_F(Wheel, DestroyedMidDragGivesThePointerBack) {
  Range(0, 1000, 500);
  w->MoveSpeed = 16;
  w->SetOptions({wwIncMode});
  Press(100);
  ASSERT_NE(EndlessDragStart.X, NoEndlessDrag);
  // The drag still holds the capture and the shared endless-drag state here; the destructor has to
  // give up both.
  delete w;
  w = nullptr;
  EXPECT_EQ(EndlessDragStart.X, NoEndlessDrag);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  // Lets leftover timers run and sends the button-up, either of which would reach the deleted
  // wheel if it were still registered somewhere.
  Run(100);
  Release();
}

TEST_F(Wheel, CtrlAtThePressIgnoresPausesAfterItIsLetGo) {
  w->MoveSpeed = 16;
  Range(0, 100, 40);
  w->SetPauseSteps({50});
  orbit::headless::KeyDown(VK_CONTROL);
  Press(100);
  // Let go before the move, so slow motion no longer applies: 30 px are 30 values, straight
  // through the pause at 50. Whether pauses are ignored is settled at the press.
  orbit::headless::KeyUp(VK_CONTROL);
  MoveBy(-30);
  EXPECT_EQ(w->Value, 70);
  Release();
}

TEST_F(Wheel, DragEndsWithThePointerBackWhereThePressWas) {
  Range(0, 1000, 500);
  // ShowCursor returns the counter after its change. Raising it, subtracting 1 and lowering it
  // again reads the counter and leaves it as it was.
  const int shown = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  Press(120);
  MoveBy(-40);
  MoveBy(-40);
  Release();
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, X);
  EXPECT_EQ(p.y, 120);
  EXPECT_EQ(ShowCursor(TRUE) - 1, shown);
  ShowCursor(FALSE);
  // Both moves count in full, 80 px at two values each, although the pointer ends where it began.
  EXPECT_EQ(w->Value, 660);
  EXPECT_EQ(w->Releases, 1);
}

// A notch is worth MoveSpeed / 2, here 1024. Ctrl halves it, whatever SlowMotionDiv says, and
// Shift doubles it. Just the sign of the delta matters: 1 and 120 move alike, and -240 is still
// one notch. A horizontal wheel turns the direction round.
TEST_F(Wheel, WheelSteps) {
  w->MoveSpeed = 2048;
  w->SlowMotionDiv = 16;
  struct Case {
    int delta;
    WORD keys;
    bool horizontal;
    Integer expect;
  } cases[] = {
      {120, 0, false, 32768 + 1024},   {-120, 0, false, 32768 - 1024}, {1, 0, false, 32768 + 1024},
      {120, MK_CONTROL, false, 32768 + 512}, {120, MK_SHIFT, false, 32768 + 2048},
      {120, 0, true, 32768 - 1024},    {-240, 0, true, 32768 + 1024},
  };
  for (const Case& c : cases) {
    w->Orientation = c.horizontal ? trHorizontal : trVertical;
    Range(0, 65536, 32768);
    const int releases = w->Releases;
    EXPECT_EQ(WheelMsg(c.delta, c.keys), 1);
    EXPECT_EQ(w->Value, c.expect) << c.delta << " " << c.keys << " " << c.horizontal;
    // A notch is a complete action, so it fires a release of its own.
    EXPECT_EQ(w->Releases, releases + 1);
  }
}

TEST_F(Wheel, WheelDuringADragOrAForeignCaptureChangesNothing) {
  Range(0, 1000, 500);
  Press(100);
  // The message is still answered with 1, so it counts as handled although the value stays.
  EXPECT_EQ(WheelMsg(120), 1);
  EXPECT_EQ(w->Value, 500);
  Release();
  TForm* other = new TForm(nullptr);
  other->Show();
  // Another window now owns the mouse, and the wheel must not change under it.
  SetCapture(other->Handle());
  EXPECT_EQ(WheelMsg(120), 1);
  EXPECT_EQ(w->Value, 500);
  ReleaseCapture();
  delete other;
  EXPECT_EQ(WheelMsg(120), 1);
  // With the capture gone the same notch works again: 32 / 2 = 16.
  EXPECT_EQ(w->Value, 516);
}

TEST_F(Wheel, StepsStopOnPauseStepsAndAltGoesToThem) {
  Range(0, 100, 40);
  w->SetPauseSteps({60, 30});  // kept sorted
  EXPECT_EQ(w->PauseSteps, (std::vector<Integer>{30, 60}));
  w->MoveSpeed = 64;  // 32 values a notch
  WheelMsg(120);
  EXPECT_EQ(w->Value, 60);  // stops on the pause step
  WheelMsg(120);
  EXPECT_EQ(w->Value, 92);  // leaving one is not held
  orbit::headless::KeyDown(VK_MENU);
  Pump();
  struct Case {
    Integer from;
    int delta;
    // With Alt a notch goes to the next pause step in its direction, whatever the distance. Past
    // the last one it goes to the end of the range: 60 up gives 100, 30 down gives 0.
    Integer to;
  } cases[] = {{40, 120, 60}, {40, -120, 30}, {60, 120, 100}, {30, -120, 0}, {30, 120, 60}};
  for (const Case& c : cases) {
    w->SetValue(c.from);
    WheelMsg(c.delta);
    EXPECT_EQ(w->Value, c.to) << c.from << " " << c.delta;
  }
  w->SetOptions({wwEndless});
  w->SetValue(60);
  WheelMsg(120);
  EXPECT_EQ(w->Value, 30);  // wraps to the first
  // Endless without pause steps: the value stays, the release still fires.
  w->SetPauseSteps({});
  const int releases = w->Releases;
  w->SetValue(77);
  WheelMsg(120);
  WheelMsg(-120);
  EXPECT_EQ(w->Value, 77);
  EXPECT_EQ(w->Releases, releases + 2);
  orbit::headless::KeyUp(VK_MENU);
}

// A middle press or Alt with the left button sets the default value, fires one release and starts
// no drag. Without a default the middle press does nothing, while the Alt press becomes an
// ordinary drag.
TEST_F(Wheel, ResetPresses) {
  struct Case {
    const char* name;
    orbit::headless::Button button;
    bool alt;
    Integer def;
    Integer value;   // after the press
    Integer state;   // DragState while held
    int releases;
  } cases[] = {
      {"middle with default", orbit::headless::Middle, false, 10, 10, 0, 1},
      {"middle without default", orbit::headless::Middle, false, NoDefaultValue, 500, 0, 0},
      {"alt with default", orbit::headless::Left, true, 10, 10, 0, 1},
      {"alt without default", orbit::headless::Left, true, NoDefaultValue, 500, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Range(0, 1000, 500);
    w->SetDefaultValue(c.def);
    w->Releases = 0;
    if (c.alt) orbit::headless::KeyDown(VK_MENU);
    Press(100, c.button);
    EXPECT_EQ(w->Value, c.value);
    EXPECT_EQ(w->DragState, c.state);
    EXPECT_EQ(w->Pressed, c.state != 0);
    Release(c.button);
    if (c.alt) orbit::headless::KeyUp(VK_MENU);
    // Counted after the button is up, which shows that letting go adds no second release.
    EXPECT_EQ(w->Releases, c.releases);
    EXPECT_EQ(GetCaptureControl(), nullptr);
  }
}

// When the drag cannot start, the press has to undo what it had already set up: pressed state,
// glow, hidden pause marks, slow-motion mask and capture. A jump made on the way is kept.
TEST_F(Wheel, APressTheRelativeDragRefusesLeavesNothingBehind) {
  struct Case {
    const char* name;
    orbit::headless::Button button;
    int key;
    Integer jump;  // ValueAt answer
  } cases[] = {
      {"shift", orbit::headless::Left, VK_SHIFT, 0},
      {"right", orbit::headless::Right, 0, 0},
      {"right jump and drag", orbit::headless::Right, 0, 3},
  };
  w->PauseMode = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Range(0, 1000, 500);
    w->JumpAnswer = c.jump;
    w->JumpValue = 700;
    orbit::headless::MouseMove(600, 500);
    // An endless drag without a control is already running, so the wheel's press cannot start its
    // own.
    ASSERT_TRUE(BeginEndlessDrag(nullptr, TPoint{600, 500}, TShiftState()));
    // An arbitrary mark; it would be overwritten if the refused press had touched the anchor.
    const Double anchor = GestureAnchor = 3.5;
    const int changes = w->Changes, releases = w->Releases, visuals = w->Visuals;
    if (c.key) orbit::headless::KeyDown(c.key);
    Press(100, c.button);
    EXPECT_EQ(w->DragState, 0);
    EXPECT_FALSE(w->Pressed);
    EXPECT_FALSE(w->GlowTarget);
    EXPECT_EQ(w->GlowLevel, 0.0f);
    // AnimTimerRemove answers true when it finds the client, so false means that no glow frame is
    // still registered.
    EXPECT_FALSE(AnimTimerRemove(AnimMethod<&TCustomWheel::GlowFrame>(w)));
    EXPECT_EQ(GestureAnchor, anchor);
    EXPECT_FALSE(w->IgnorePauses);
    EXPECT_EQ(w->SlowMotionMask, (TShiftState{ssCtrl, ssRight}));
    // Left is left out, since a VCL control can take the capture for a left press by itself.
    if (c.button != orbit::headless::Left) {
      EXPECT_NE(GetCaptureControl(), w);
    }
    if (c.key) {
      EXPECT_GE(w->Visuals, visuals + 2);  // marks hidden, then shown again
    }
    EXPECT_TRUE(w->MarksShown);
    EXPECT_EQ(w->Value, c.jump ? 700 : 500);        // a jump stands
    EXPECT_EQ(w->Changes, changes + (c.jump ? 1 : 0));
    EXPECT_EQ(w->Releases, releases + (c.jump ? 1 : 0));
    Release(c.button);
    if (c.key) orbit::headless::KeyUp(c.key);
    // The jump has fired its release at the press, so the button-up must not add another.
    EXPECT_EQ(w->Releases, releases + (c.jump ? 1 : 0));
    // True shows that the foreign drag outlived the press. It also has to end here, or the next
    // pass could not begin one.
    EXPECT_TRUE(EndEndlessDrag());
  }
}

TEST_F(Wheel, RightPressJumpsAndDragsOnWithoutSlowMotion) {
  Range(0, 1000, 500);
  w->JumpValue = 300;
  w->JumpAnswer = 1;  // jump only
  Press(100, orbit::headless::Right);
  EXPECT_EQ(w->Value, 300);
  EXPECT_EQ(w->DragState, 0);
  EXPECT_EQ(w->Changes, 1);
  // Without a drag the jump is the whole action, so its release comes at the press.
  EXPECT_EQ(w->Releases, 1);
  Release(orbit::headless::Right);
  w->JumpValue = 200;
  w->JumpAnswer = 3;  // jump, then drag
  Press(100, orbit::headless::Right);
  EXPECT_EQ(w->Value, 200);
  EXPECT_EQ(w->DragState, 1);
  EXPECT_EQ(GetCaptureControl(), w);
  // The jump fires a release even when a drag follows; the end of that drag fires the third.
  EXPECT_EQ(w->Releases, 2);
  MoveBy(-10);
  EXPECT_EQ(w->Value, 220);  // the right button does not slow it down
  Release(orbit::headless::Right);
  EXPECT_EQ(w->Releases, 3);
  // The right button counts as a slow-motion key again, for the next drag with the left one.
  EXPECT_EQ(w->SlowMotionMask, (TShiftState{ssCtrl, ssRight}));
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

// A click that moves nothing fires no release, unless wwNeedRelease asks for one.
TEST_F(Wheel, ReleaseAfterAStillClickOnlyWhenNeeded) {
  Range(0, 1000, 500);
  Press(100);
  Release();
  EXPECT_EQ(w->Releases, 0);
  w->SetOptions({wwNeedRelease});
  Press(100);
  Release();
  EXPECT_EQ(w->Releases, 1);
}

TEST_F(Wheel, DelayedChangeFires60msAfterTheLastMove) {
  Range(0, 1000, 500);
  w->SetOptions({wwDelayedChange});
  Press(100);
  MoveBy(-5);
  Run(40);
  // The second move starts the wait again: 58 ms after it nothing has fired, although 98 have
  // passed since the first, and at 62 ms the release comes.
  MoveBy(-5);
  Run(58);
  EXPECT_EQ(w->Releases, 0);
  Run(4);
  EXPECT_EQ(w->Releases, 1);
  Run(200);
  EXPECT_EQ(w->Releases, 1);
  Release();
  // The button-up fires its own release on top of the delayed one.
  EXPECT_EQ(w->Releases, 2);
}

TEST_F(Wheel, RepeatOnAHotSide) {
  struct Case {
    // A range of up to 32 values repeats slowly, first after 240 ms and then every 60, so that
    // single values can be hit. From 33 on both waits are 30 ms.
    Integer max;
    int first, next;
  } cases[] = {{32, 240, 60}, {33, 30, 30}};
  w->SetOptions({wwIncMode});
  w->MoveSpeed = 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    Range(0, c.max, 10);
    // The wheel starts at y 50 and is 100 high, so an eighth is 12.5 px and 11 lies just inside
    // it.
    orbit::headless::MouseMove(X, 50 + 11);  // the upper eighth: one step
    Pump();
    EXPECT_EQ(w->HotSideDir, 1);
    EXPECT_EQ(w->Cursor(), 202);
    Press(50 + 11);
    EXPECT_EQ(w->DragState, 2);
    EXPECT_EQ(w->Value, 11);  // the first step at once
    // Stops 2 ms short of the wait, so this check and the next enclose the moment of the step.
    Run(c.first - 2);
    EXPECT_EQ(w->Value, 11);
    Run(2);
    EXPECT_EQ(w->Value, 12);
    Run(c.next);
    EXPECT_EQ(w->Value, 13);
    Release();
    EXPECT_EQ(w->DragState, 0);
    // The steps fire no releases of their own; the whole repeat ends with one.
    EXPECT_EQ(w->Releases, 1);
    w->Releases = 0;
    // Longer than either first wait, to show that the repeat timer has stopped.
    Run(300);
    EXPECT_EQ(w->Value, 13);
    orbit::headless::MouseMove(X, 100);
    Pump();
    EXPECT_EQ(w->Cursor(), crDefault);
  }
  orbit::headless::MouseMove(X, 50 + 99 - 11);  // the lower eighth
  Pump();
  EXPECT_EQ(w->HotSideDir, -1);
  EXPECT_EQ(w->Cursor(), 203);
}

// Calls the step directly, without the clock. The sign of HotSideDir gives the direction and its
// size the depth. Deeper means a shorter interval, passed back through t, and at 200 also a larger
// step of 8 values.
TEST_F(Wheel, RepeatRunsFasterDeepInAHotSideNeverBelow6ms) {
  Range(0, 1000, 500);
  w->MoveSpeed = 16;
  struct Case {
    Integer dir;
    Integer interval, outInterval, step;
  } cases[] = {{1, 30, 30, 1}, {-1, 30, 30, -1}, {12, 30, 24, 1}, {100, 60, 7, 1}, {200, 30, 8, 8}, {-200, 30, 8, -8}};
  for (const Case& c : cases) {
    w->SetValue(500);
    // Clears the stop value, so that nothing cuts these steps short.
    w->StartValue = NoStartValue;
    w->HotSideDir = c.dir;
    Integer t = c.interval;
    w->RepeatStep(t);
    EXPECT_EQ(t, c.outInterval) << c.dir;
    EXPECT_EQ(w->Value, 500 + c.step) << c.dir;
  }
  // A stop value on the way ends the step there.
  w->SetValue(500);
  // The step of 8 would reach 508, but it passes 504 and ends there.
  w->StartValue = 504;
  w->HotSideDir = 200;
  Integer t = 30;
  w->RepeatStep(t);
  EXPECT_EQ(w->Value, 504);
  w->HotSideDir = 0;
}

TEST_F(Wheel, SideButtonsRepeat) {
  Range(0, 1000, 500);
  w->MoveSpeed = 16;
  Press(100, orbit::headless::X2);
  // State 3 is the side-button repeat. Its first step comes with the press, upward for X2 and
  // downward for X1.
  EXPECT_EQ(w->DragState, 3);
  EXPECT_EQ(w->Value, 501);
  Run(30);
  EXPECT_EQ(w->Value, 502);
  MoveBy(-30);  // the pointer does not steer a side-button repeat
  EXPECT_EQ(w->HotSideDir, 1);
  Release(orbit::headless::X2);
  EXPECT_EQ(w->DragState, 0);
  orbit::headless::KeyDown(VK_SHIFT);
  Press(100, orbit::headless::X1);
  // Shift makes the side button act like a deeper place in the hot side, 33 instead of 1.
  EXPECT_EQ(w->HotSideDir, -33);
  Release(orbit::headless::X1);
  orbit::headless::KeyUp(VK_SHIFT);
}

TEST_F(Wheel, MoveSpeedForLength) {
  Range(0, 65536, 0);
  w->SetMoveSpeedForLength(100, 0.25f);
  EXPECT_EQ(w->MoveSpeed, 2621);  // 65536 * 16 / 400
  // A length that is zero, negative or not a number leaves the speed alone. NAN needs its own case
  // because it compares false with everything, so a plain test for <= 0 lets it through.
  for (Single bad : {0.0f, -26.0f, NAN}) {
    w->SetMoveSpeedForLength(bad, 0.25f);
    EXPECT_EQ(w->MoveSpeed, 2621);
  }
}

TEST_F(Wheel, PropertiesAndLoading) {
  TCustomWheel plain(nullptr);
  EXPECT_EQ(plain.Width(), 29);
  EXPECT_EQ(plain.Height(), 29);
  EXPECT_EQ(plain.Max, 65536);
  EXPECT_EQ(plain.NormScale, 0.0);  // until a range write
  EXPECT_EQ(plain.Options, TWheelOptions{wwAutoSize});
  EXPECT_TRUE(plain.Flags & qcfNoFlicker);
  EXPECT_EQ(plain.Touch()->InteractiveGestures, (TInteractiveGestures{igZoom, igRotate, igTwoFingerTap}));
  plain.SetMouseButton(mbRight);
  // The slow-motion button is the one that does not drag, so it changes over with the drag button.
  EXPECT_EQ(plain.SlowMotionMask, (TShiftState{ssCtrl, ssLeft}));
  // Loading adds smoothing unless the range is small.
  for (Integer max : {32, 33}) {
    TCustomWheel l(nullptr);
    l.SetMinMax(1, max);
    l.Loaded();
    EXPECT_EQ(l.Options.Contains(wwSmoothing), max == 33);
  }
  // wwPause makes the default the pause step.
  w->SetDefaultValue(40);
  w->SetOptions({wwPause});
  EXPECT_EQ(w->PauseSteps, (std::vector<Integer>{40}));
  // While wwPause is set, the pause step follows the default. Clearing the option below keeps the
  // last list.
  w->SetDefaultValue(60);
  EXPECT_EQ(w->PauseSteps, (std::vector<Integer>{60}));
  w->SetOptions({});
  EXPECT_EQ(w->PauseSteps, (std::vector<Integer>{60}));
  w->SetValue(60);
  EXPECT_TRUE(w->IsAtPauseStep());
  // Hot sides grow the client area and scale with the control.
  w->SetHotSideX(3);
  w->SetHotSideY(5);
  // The 30 x 100 wheel gains 3 px left and right and 5 px above and below. Scaled by 2, size and
  // margins both double.
  EXPECT_EQ(w->GetClientRect(), Rect(-3, -5, 33, 105));
  w->ChangeScale(2, 1);
  EXPECT_EQ(w->HotSideY, 10);
  EXPECT_EQ(w->GetClientRect(), Rect(-6, -10, 66, 210));
  // The own cursor is kept while a hot-side cursor shows.
  w->SetCursor(crHandPoint);
  EXPECT_EQ(w->SavedCursor, crHandPoint);
  // The sign picks the cursor, not the depth: -2 shows the same one as -1.
  w->HotSideDir = -2;
  w->UpdateHotSideCursor();
  EXPECT_EQ(w->Cursor(), 203);
  EXPECT_EQ(w->SavedCursor, crHandPoint);
  w->HotSideDir = 0;
  w->UpdateHotSideCursor();
  EXPECT_EQ(w->Cursor(), crHandPoint);
  w->Orientation = trHorizontal;
  w->HotSideDir = 1;
  w->UpdateHotSideCursor();
  EXPECT_EQ(w->Cursor(), 201);
}

// The range 5..4 holds 4 - 5 + 1 = 0 values, so an endless wheel has nothing to wrap by and no
// scale to divide by. Drag and notch must leave the value, and the display must not become NaN.
TEST_F(Wheel, EmptyAndInvertedRangesKeepTheValue) {
  w->SetOptions({wwEndless});
  Range(5, 4, 0);  // inverted: the value is Max
  EXPECT_EQ(w->Value, 4);
  EXPECT_EQ(w->NormScale, 0.0);
  Press(100);
  MoveBy(-10);
  Release();
  WheelMsg(120);
  EXPECT_EQ(w->Value, 4);
  EXPECT_FALSE(std::isnan(w->DisplayValue));
}

TEST_F(Wheel, SmoothingFollowsAJumpAndSettles) {
  w->SetOptions({wwSmoothing});
  Range(0, 1, 0);
  EXPECT_EQ(w->DisplayValue, 0.0);
  AnimTimerReset();
  w->SetValueWrapped(true, true, 1);
  EXPECT_EQ(w->DisplayValue, 0.0);  // follows on the frames
  for (int f = 1; f <= 16; ++f) {
    orbit::AdvanceClock(16);
    Pump();
    // The display stays below 0.99 for 8 frames of 16 ms, 128 ms in all, and is past it from the
    // ninth.
    if (f < 9) {
      EXPECT_LT(w->DisplayValue, 0.99) << f;
    } else {
      EXPECT_GT(w->DisplayValue, 0.99) << f;
    }
  }
  // An exact compare: the display ends on the target itself, not just near it, and then its frame
  // callback leaves the timer.
  EXPECT_EQ(w->DisplayValue, 1.0);
  EXPECT_FALSE(AnimTimerRemove(AnimMethod<&TCustomWheel::SmoothFrame>(w)));
  // An unsmoothed change shows at once.
  w->SetValueWrapped(true, false, 0);
  EXPECT_EQ(w->DisplayValue, 0.0);
  // The unsmoothed change skips smoothing for that one call and leaves the option set.
  EXPECT_TRUE(w->Options.Contains(wwSmoothing));
  // Smoothing factor 0: at once too.
  SetSmoothingFactor(0);
  w->SetValue(1);
  EXPECT_EQ(w->DisplayValue, 1.0);
  // The factor is shared by all wheels, so it is put back for the tests that follow.
  SetSmoothingFactor(128);
}

TEST_F(Wheel, EndlessDisplayCrossesTheSeamTheShortWay) {
  w->SetOptions({wwSmoothing, wwEndless});
  Range(0, 99, 99);
  // Puts the display on its target at once, 99 of 100 values or 0.99, so the crossing starts from
  // a known place.
  w->FinishSmoothing();
  EXPECT_DOUBLE_EQ(w->DisplayValue, 0.99);
  w->SetValueWrapped(true, true, 100);  // wraps to 0
  EXPECT_EQ(w->Value, 0);
  for (int f = 0; f < 30; ++f) {
    orbit::AdvanceClock(16);
    Pump();
    // The short way runs from 0.99 up over the seam to 0. The long way would pass through values
    // such as 0.5 and fail here.
    EXPECT_TRUE(w->DisplayValue >= 0.99 || w->DisplayValue < 0.01) << w->DisplayValue;
  }
  EXPECT_EQ(w->DisplayValue, 0.0);
}

TEST_F(Wheel, GlowOnOverLightsAndFades) {
  w->FXWhen = FX_OnOver;
  orbit::headless::MouseMove(X, 100);
  Pump();
  ASSERT_TRUE(w->MouseInside);
  EXPECT_TRUE(w->GlowTarget);
  int ms = 0;
  // The time limit ends the loop even if the glow never rises; the bounds below then fail.
  while (w->GlowLevel < 0.99f && ms < 1000) {
    orbit::AdvanceClock(16);
    Pump();
    ms += 16;
  }
  EXPECT_GE(ms, 250);
  EXPECT_LE(ms, 330);
  Run(400);  // settles at 1 once within 1/2048
  EXPECT_EQ(w->GlowLevel, 1.0f);
  EXPECT_FALSE(AnimTimerRemove(AnimMethod<&TCustomWheel::GlowFrame>(w)));
  orbit::headless::MouseMove(300, 250);
  Pump();
  EXPECT_FALSE(w->MouseInside);
  ms = 0;
  while (w->GlowLevel > 0.01f && ms < 3000) {
    orbit::AdvanceClock(16);
    Pump();
    ms += 16;
  }
  // Fading takes about three times as long as lighting up.
  EXPECT_GE(ms, 800);
  EXPECT_LE(ms, 950);
  Run(1000);
  EXPECT_EQ(w->GlowLevel, 0.0f);
  EXPECT_FALSE(AnimTimerRemove(AnimMethod<&TCustomWheel::GlowFrame>(w)));
}

TEST_F(Wheel, GlowBlinks) {
  struct Case {
    TFXWhen when;
    TFXBlink blink;
    bool hover, press;
    int peaks;  // rises to the top seen in 3 s
  } cases[] = {
      {FX_OnOver, FX_BlinkOnOver, true, false, 3},   // blinks while the pointer is over it
      {FX_OnOver, FX_NoBlink, true, false, 1},       // lights once and stays
      {FX_OnPress, FX_NoBlink, false, true, 1},      // lit while pressed
      {FX_OnDemand, FX_BlinkOnPress, false, false, 1},  // one blink on demand
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.when << " " << c.blink);
    w->FXWhen = c.when;
    w->FXBlink = c.blink;
    if (c.hover) orbit::headless::MouseMove(X, 100);
    if (c.press) Press(100);
    Pump();
    if (c.when == FX_OnDemand) w->SetGlowTarget(true);
    int peaks = 0;
    bool rising = true;
    Single last = w->GlowLevel;
    for (int t = 0; t < 3000; t += 16) {
      orbit::AdvanceClock(16);
      Pump();
      // A peak is counted at the first fall after a rise, so a blink counts once however many
      // frames it lasts.
      if (rising && w->GlowLevel < last) {
        ++peaks;
        rising = false;
      } else if (!rising && w->GlowLevel > last) {
        rising = true;
      }
      // Two frames in a row at full level mean that the glow stays lit. No fall will follow, so
      // the loop ends and the peak is added after it.
      if (rising && w->GlowLevel == 1.0f && last == 1.0f) break;
      last = w->GlowLevel;
    }
    if (rising && w->GlowLevel == 1.0f) ++peaks;
    EXPECT_EQ(peaks, c.peaks);
    if (c.press) Release();
    orbit::headless::MouseMove(300, 250);
    Pump();
    // Time to go dark, so that the next case starts its count from level 0.
    Run(2000);
    EXPECT_EQ(w->GlowLevel, 0.0f);
    w->SetGlowTarget(false);
  }
}

TEST_F(Wheel, NoAnimationsSwitchTheGlowAtOnce) {
  SetFancyAnimations(0);
  Press(100);
  // No clock step lies between the press and this check: without animations the level jumps.
  EXPECT_EQ(w->GlowLevel, 1.0f);
  Release();
  EXPECT_EQ(w->GlowLevel, 0.0f);
  w->SetOptions({wwShowDisabled});
  Press(100);
  EXPECT_EQ(w->GlowLevel, 0.0f);  // never lights
  Release();
  // This setting is shared too, and must not stay off for later tests.
  SetFancyAnimations(2);
}

class WheelTouch : public Wheel {
 protected:
  // The digitizer has to exist before touch support is set up, and the wheel before touch can be
  // enabled on it. TearDown removes the wheel first and then sets touch support up again without a
  // digitizer.
  void SetUp() override {
    orbit::headless::SetDigitizer({NID_INTEGRATED_TOUCH | NID_MULTI_INPUT | NID_READY, 10, false, true});
    InitTouchSupport();
    Wheel::SetUp();
    TouchEngine->EnableTouch(w, etTouch);
  }
  void TearDown() override {
    Wheel::TearDown();
    orbit::headless::SetDigitizer({});
    InitTouchSupport();
  }
  void Frame(DWORD Flags, double x, double y) {
    orbit::headless::Touch({TouchContact{1, Flags, x, y}});
    Pump();
  }
};

TEST_F(WheelTouch, SidewaysMovementSlowsTheDrag) {
  w->MoveSpeed = 16;  // a value per pixel of mouse, two of touch
  struct Case {
    double sideways;
    Integer gain;  // for 10 px up
  } cases[] = {{0, 20}, {12, 20}, {212, 10}, {412, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sideways);
    Range(0, 1000, 500);
    Frame(kDown, X, 100);
    // A touch drag has a negative state, apart from the mouse drag's 1.
    EXPECT_EQ(w->DragState, -1);
    EXPECT_TRUE(w->Pressed);
    Frame(kMove, X + c.sideways, 100);
    // Sideways movement changes the speed, not the value.
    EXPECT_EQ(w->Value, 500);
    Frame(kMove, X + c.sideways, 90);
    EXPECT_EQ(w->Value, 500 + c.gain);
    Frame(kUp, X + c.sideways, 90);
    EXPECT_EQ(w->DragState, 0);
    EXPECT_FALSE(w->Pressed);
  }
  EXPECT_EQ(w->Releases, 4);
}

TEST_F(WheelTouch, PenMadeMouseDragSlowsWithSidewaysMovement) {
  TouchEngine->EnableTouch(w, 0);  // the wheel takes the mouse made from the pen
  w->MoveSpeed = 16;
  const DWORD pen = TOUCHEVENTF_PEN;
  struct Case {
    double sideways;
    Integer gain;  // for 10 px up, three times the mouse's
  } cases[] = {{0, 30}, {112, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sideways);
    Range(0, 1000, 500);
    Frame(kDown | pen, X, 100);
    ASSERT_EQ(w->DragState, 1);
    EXPECT_EQ(EndlessDragScale, 3);
    Frame(kMove | pen, X + c.sideways, 100);
    Frame(kMove | pen, X + c.sideways, 90);
    EXPECT_EQ(w->Value, 500 + c.gain);
    Frame(kUp | pen, X + c.sideways, 90);
    EXPECT_EQ(w->DragState, 0);
  }
}

TEST_F(WheelTouch, Gestures) {
  w->MoveSpeed = 16;
  Range(0, 1000, 500);
  w->SetDefaultValue(100);
  // A tap with two fingers resets to the default, like the middle button, and fires a release.
  orbit::headless::Gesture(GID_TWOFINGERTAP, 0, X, 100, 30);
  Pump();
  EXPECT_EQ(w->Value, 100);
  EXPECT_EQ(w->Releases, 1);
  orbit::headless::Gesture(GID_ZOOM, GF_BEGIN, X, 100, 100);
  Pump();
  EXPECT_TRUE(w->Pressed);
  // The fingers go from 100 to 140 apart, and half of those 40 px count as drag. At speed 16 that
  // is one value a pixel.
  orbit::headless::Gesture(GID_ZOOM, 0, X, 100, 140);  // 20 px of drag
  Pump();
  EXPECT_EQ(w->Value, 120);
  orbit::headless::Gesture(GID_ZOOM, GF_END, X, 100, 140);
  Pump();
  EXPECT_FALSE(w->Pressed);
  EXPECT_EQ(w->Releases, 2);
  orbit::headless::Gesture(GID_ROTATE, GF_BEGIN, X, 100, GID_ROTATE_ANGLE_TO_ARGUMENT(0));
  Pump();
  EXPECT_TRUE(w->Pressed);
  // The angle arrives with the end message itself and still counts before the press is dropped:
  // 120 + 32 = 152.
  orbit::headless::Gesture(GID_ROTATE, GF_END, X, 100, GID_ROTATE_ANGLE_TO_ARGUMENT(-0.5));
  Pump();
  EXPECT_EQ(w->Value, 152);  // 0.5 rad * 64
  EXPECT_FALSE(w->Pressed);
  EXPECT_EQ(w->Releases, 3);
}
