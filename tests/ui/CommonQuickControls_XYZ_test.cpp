// The X/Y/Z pad on a headless paint root and the virtual clock, driving real
// wheels through the display's input path: the projection, presses handed
// to the wheels' drags and their release, the mouse wheel, touch, the
// cursor animation, pads with unbound selectors, and snapshots.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "display/Headless.h"
#include "foundation/AllTools.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SharedLibs.h"
#include "graphics/DIBmp_AGG.h"
#include "ui/CommonQuickControls.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "ui/TouchTools.h"
#include "ui/support/Golden.h"
#include "ui/support/TimedPaintRoot.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinInput.h"

namespace {
namespace hl = orbit::headless;
using hl::TouchContact;

// A wheel that counts its releases.
class TAxis : public TCustomWheel {
 public:
  TAxis(TWinControl* Parent, int Left, TTrackBarOrientation O, TSlowMotionDiv Div) : TCustomWheel(nullptr) {
    SetBounds(Left, 250, 20, 20);
    SetParent(Parent);
    Orientation = O;
    SlowMotionDiv = Div;
    SetMinMax(0, 0);
    SetMinMax(1, 65536);
    SetDefaultValue(1000 + Left);
    SetValue(32768);
    OnRelease = TNotifyEvent(this, &TAxis::Released);
  }
  void Released(TObject*) { ++Releases; }
  int Releases = 0;
};

const DWORD kDown = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE | TOUCHEVENTF_PRIMARY;
const DWORD kMove = TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE | TOUCHEVENTF_PRIMARY;
const DWORD kUp = TOUCHEVENTF_UP | TOUCHEVENTF_PRIMARY;
const DWORD kDown2 = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE;
const DWORD kMove2 = TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE;

class XYZ : public TimedPaintRoot {
 protected:
  // The pad's top-left on the screen; 101 x 101 gives half sizes of 50.
  static constexpr int L = 100, T = 100, S = 101;

  void SetUp() override {
    OpenRoot(800, 400);
    pad = new TQuickXYZ(nullptr);
    pad->SetBounds(L, T, S, S);
    pad->SetParent(root);
    x = new TAxis(root, 200, trHorizontal, 4);
    y = new TAxis(root, 230, trVertical, 8);
    z = new TAxis(root, 260, trVertical, 16);
    Bind(x, y, z);
    Pump();
  }
  void Bind(TCustomWheel* X, TCustomWheel* Y, TCustomWheel* Z) {
    pad->SetSelector(0, X);
    pad->SetSelector(1, Y);
    pad->SetSelector(2, Z);
  }
  static POINT Cursor() {
    POINT p{};
    GetCursorPos(&p);
    return p;
  }
  // Pad-relative press, moves by (DX, DY) in steps of at most 8 px, release.
  static void Press(int X, int Y, hl::Button B = hl::Left) {
    hl::MouseMove(L + X, T + Y);
    hl::MouseDown(B);
    Pump();
  }
  static void MoveBy(int DX, int DY) {
    const int n = std::max(1, (std::max(std::abs(DX), std::abs(DY)) + 7) / 8);
    const POINT p = Cursor();
    for (int i = 1; i <= n; ++i) {
      hl::MouseMove(p.x + DX * i / n, p.y + DY * i / n);
      Pump();
    }
  }
  static void Release(hl::Button B = hl::Left) {
    hl::MouseUp(B);
    Pump();
  }
  void Frame(const std::vector<TouchContact>& Contacts) {
    hl::Touch(Contacts);
    Pump();
  }
  TQuickXYZ* pad = nullptr;
  TAxis *x = nullptr, *y = nullptr, *z = nullptr;
};
}  // namespace

TEST_F(XYZ, ProjectionTable) {
  struct Case {
    bool withZ;
    Single perspective, X, Y, Z;
    Single px, py, depth;
  } cases[] = {
      {false, 4.0f / 3, 0, 0, 0, 0, 100, 1},
      {false, 4.0f / 3, 1, 1, 0, 100, 0, 1},
      {false, 4.0f / 3, 0.5f, 0.5f, 0, 50, 50, 1},
      {true, 4.0f / 3, 0, 0, 0, 50 - 100 / 3.0f, 50 + 100 / 3.0f, 0.8666667f},  // p = P
      {true, 4.0f / 3, 1, 1, 0.5f, 87.5f, 12.5f, 0.975f},                          // p = 1.5
      {true, 4.0f / 3, 0, 1, 1, 0, 0, 1.3f},                                        // p = 2
      {true, 1, 1, 0, 0, 75, 75, 0.8666667f},                                       // p = 1
      {true, 1, 0.5f, 0.5f, 0.25f, 50, 50, 0.9063194f},  // g = (3^0.5 - 1) / 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.withZ << " " << c.X << "," << c.Y << "," << c.Z);
    pad->SetSelector(2, c.withZ ? z : nullptr);
    pad->PerspectiveFactor = c.perspective;
    Single px, py, depth;
    pad->ProjectPoint(px, py, c.X, c.Y, c.Z, depth);
    EXPECT_NEAR(px, c.px, 1e-4);
    EXPECT_NEAR(py, c.py, 1e-4);
    EXPECT_NEAR(depth, c.depth, 1e-6);
  }
  pad->SetPerspective(S / 6.0f);
  EXPECT_NEAR(pad->PerspectiveFactor, 4.0f / 3, 1e-6);
  TQuickXYZ empty(nullptr);
  empty.SetBounds(0, 0, 0, 0);
  empty.SetPerspective(10);  // no factor for an empty pad
  EXPECT_NEAR(empty.PerspectiveFactor, 4.0f / 3, 1e-6);
}

// An absolute left click jumps X and Y under the pointer; 2 x Width of
// travel then covers X's whole range; after the release the pointer comes
// back on the pad's cursor.
TEST_F(XYZ, AbsoluteClickJumpsAndTwoWidthsCoverTheRange) {
  pad->Options = {qxyzAbsolute};
  pad->SetSelector(2, nullptr);
  Press(0, 75);
  EXPECT_EQ(x->Value, 0);
  EXPECT_EQ(y->Value, 16384);
  Single px, py, depth;
  pad->ProjectPoint(px, py, (Single)x->Fraction(), (Single)y->Fraction(), 1, depth);
  EXPECT_NEAR(px, 0, 0.01);
  EXPECT_NEAR(py, 75, 0.01);
  EXPECT_EQ(x->MoveSpeed, (Integer)std::nearbyint(65536.0 * 16 / (2 * S)));
  MoveBy(2 * S - 4, 0);
  EXPECT_LT(x->Value, 65536);
  EXPECT_GT(x->Value, 64000);
  MoveBy(4, 0);
  EXPECT_EQ(x->Value, 65536);
  EXPECT_EQ(y->Value, 16384);  // no vertical travel
  MoveBy(-(S - 1), -25);
  Run(40);  // frames: the pad paints and moves the restore point
  Release();
  pad->ProjectPoint(px, py, (Single)x->Fraction(), (Single)y->Fraction(), 1, depth);
  EXPECT_NEAR(px, 50.5, 0.5);  // half the range back
  EXPECT_NEAR(py, 62.6, 0.5);  // an eighth up
  const POINT c = Cursor();
  EXPECT_EQ(c.x, L + (int)std::nearbyint(px));
  EXPECT_EQ(c.y, T + (int)std::nearbyint(py));
  EXPECT_EQ(pad->DragState, 0);
}

// The jump rounds the exact fraction of the plane: points whose fraction
// lies within a few thousandths of a value's half, on a 409 x 259 pad.
TEST_F(XYZ, JumpRoundsTheExactFraction) {
  struct Case {
    Integer z;     // Z value of 65536
    int px, py;    // pad pixels
    Integer x, y;  // Min + Round(65536 (P - P0) / (P1 - P0))
  } cases[] = {
      {16384, 233, 129, 39443, 32768},  // 39442.5021
      {13312, 203, 129, 32535, 32768},  // 32535.4989
      {39936, 349, 42, 62457, 60939},   // 62457.4990, 60938.5017
      {20480, 157, 129, 22113, 32768},  // 22112.5027
  };
  form->SetBounds(0, 0, 700, 500);
  root->SetBounds(0, 0, 700, 500);
  pad->SetBounds(L, T, 409, 259);
  pad->SetPerspective(68);  // a sixth of the width
  pad->Options = {qxyzAbsolute};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
    z->SetValue(c.z);
    Press(c.px, c.py);
    EXPECT_EQ(x->Value, c.x);
    EXPECT_EQ(y->Value, c.y);
    Release();
    Run(600);  // no double click
  }
}

TEST_F(XYZ, MiddleDragsNeverJump) {
  for (bool absolute : {true, false}) {
    SCOPED_TRACE(absolute);
    pad->Options = absolute ? TQuickXYZOptions{qxyzAbsolute} : TQuickXYZOptions{};
    x->SetValue(100), y->SetValue(200), z->SetValue(300);
    Press(5, 95, hl::Middle);
    EXPECT_EQ(pad->DragState, 2);
    EXPECT_EQ(x->Value, 100);
    EXPECT_EQ(y->Value, 200);
    EXPECT_EQ(z->Value, 300);
    MoveBy(10, -10);  // Z follows the vertical travel alone
    EXPECT_EQ(x->Value, 100);
    EXPECT_EQ(y->Value, 200);
    EXPECT_GT(z->Value, 300);
    Release(hl::Middle);
    EXPECT_EQ(pad->DragState, 0);
  }
}

TEST_F(XYZ, AltResetsAllThree) {
  struct Case {
    hl::Button button;
    bool alt, withZ;
  } cases[] = {{hl::Left, true, true}, {hl::Right, true, true}, {hl::Middle, true, true},
               {hl::X1, true, true},   {hl::Middle, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " alt " << c.alt);
    pad->SetSelector(2, c.withZ ? z : nullptr);
    for (TAxis* a : {x, y, z}) a->SetValue(5);
    if (c.alt) hl::KeyDown(VK_MENU);
    Press(30, 30, c.button);
    EXPECT_EQ(pad->DragState, 0);
    Release(c.button);
    if (c.alt) hl::KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(x->Value, x->DefaultValue);
    EXPECT_EQ(y->Value, y->DefaultValue);
    EXPECT_EQ(z->Value, c.withZ ? z->DefaultValue : 5);
  }
}

// Per button and mode: the dragged selector, its link, the jump, options,
// move speeds and slow motion on the press, which axes a diagonal move
// drives, and everything undone on the release. X is horizontal, Y and Z
// vertical; divisors X 4, Y 8, Z 16.
TEST_F(XYZ, ButtonTable) {
  struct Case {
    hl::Button button;
    bool absolute;
    char dragged, linked;  // 'x', 'y', 'z'; 0 none
    bool jumps, slowOff;
    const char* moved;     // axes a (+6, -6) move changes
    TSlowMotionDiv divs[3];  // X, Y, Z after the release
  } cases[] = {
      {hl::Left, true, 'y', 'x', true, false, "xy", {8, 8, 16}},
      {hl::Left, false, 'y', 'x', false, false, "xy", {8, 8, 16}},
      {hl::Right, true, 'y', 'x', false, true, "xy", {8, 8, 16}},
      {hl::Right, false, 'y', 'x', true, true, "xy", {8, 8, 16}},
      {hl::Middle, true, 'z', 0, false, true, "z", {4, 8, 16}},
      {hl::Middle, false, 'z', 0, false, false, "z", {4, 8, 16}},
      {hl::X1, true, 'z', 'y', false, true, "yz", {4, 16, 16}},
      {hl::X1, false, 'z', 'y', false, false, "yz", {4, 16, 16}},
      {hl::X2, true, 'z', 'x', false, true, "xz", {16, 8, 16}},
      {hl::X2, false, 'z', 'x', false, false, "xz", {16, 8, 16}},
  };
  auto axis = [&](char c) -> TAxis* { return c == 'x' ? x : c == 'y' ? y : c == 'z' ? z : nullptr; };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << c.button << " absolute " << c.absolute);
    x->SlowMotionDiv = 4, y->SlowMotionDiv = 8, z->SlowMotionDiv = 16;
    for (TAxis* a : {x, y, z}) a->SetValue(32768), a->MoveSpeed = 32, a->SetOptions({wwAutoSize});
    pad->Options = c.absolute ? TQuickXYZOptions{qxyzAbsolute} : TQuickXYZOptions{};
    TAxis *q = axis(c.dragged), *l = axis(c.linked);
    Press(40, 30, c.button);
    EXPECT_EQ(pad->DragState, c.button == hl::Middle ? 2 : 1);
    EXPECT_EQ(pad->SavedSlowMotionDiv, c.dragged == 'y' ? 8 : 16);
    EXPECT_TRUE(q->Pressed);
    EXPECT_EQ(q->DragState, 1);
    EXPECT_TRUE(q->OnMouseUp.Assigned());
    EXPECT_EQ(q->LinkedWheel, l);
    EXPECT_TRUE(q->Options.Contains(wwNoMouseRelocation) && q->Options.Contains(wwTweakSmoothing));
    EXPECT_FALSE(q->Options.Contains(wwFlipOrientation));  // Y and Z are vertical
    if (l) {
      EXPECT_TRUE(l->Pressed);
      EXPECT_TRUE(l->Options.Contains(wwTweakSmoothing));
      EXPECT_EQ(l->Options.Contains(wwFlipOrientation), l == x);  // the horizontal one
    }
    EXPECT_EQ(x->MoveSpeed, (Integer)std::nearbyint(65536.0 * 16 / (2 * S)));
    EXPECT_EQ(y->MoveSpeed, x->MoveSpeed);
    EXPECT_EQ(z->MoveSpeed, 32);
    EXPECT_EQ(x->SlowMotionDiv, c.slowOff ? 1 : 4);
    EXPECT_EQ(y->SlowMotionDiv, c.slowOff ? 1 : 8);
    if (c.jumps) {
      EXPECT_EQ(x->Value, 24030);  // (40 - 12.5) / 75 of the plane at Z = 0.5
      EXPECT_EQ(y->Value, 50244);  // (87.5 - 30) / 75
    } else {
      EXPECT_EQ(x->Value, 32768);
      EXPECT_EQ(y->Value, 32768);
    }
    const Integer before[3] = {x->Value, y->Value, z->Value};
    MoveBy(6, -6);
    std::string moved;
    for (int i = 0; i < 3; ++i)
      if (axis("xyz"[i])->Value > before[i]) moved += "xyz"[i];  // right and up raise
      else EXPECT_EQ(axis("xyz"[i])->Value, before[i]);
    EXPECT_EQ(moved, c.moved);
    Release(c.button);
    EXPECT_EQ(pad->DragState, 0);
    for (TAxis* a : {x, y, z}) {
      EXPECT_FALSE(a->Pressed);
      EXPECT_EQ(a->DragState, 0);
      EXPECT_EQ(a->LinkedWheel, nullptr);
      EXPECT_FALSE(a->OnMouseUp.Assigned());
      EXPECT_EQ(a->Options, TWheelOptions{wwAutoSize});
      EXPECT_EQ(a->MoveSpeed, 32);
    }
    EXPECT_EQ(x->SlowMotionDiv, c.divs[0]);
    EXPECT_EQ(y->SlowMotionDiv, c.divs[1]);
    EXPECT_EQ(z->SlowMotionDiv, c.divs[2]);
    EXPECT_EQ(q->Releases, 1);
    q->Releases = 0;
  }
}

// An owner that refits the speeds in the dragged selector's OnMouseDown
// (as the editor window does when the press selects another axis): the
// drag keeps the pad's speed, with X's pause zone of that speed, and the
// release gives back the refit speeds.
TEST_F(XYZ, SpeedsRefitByThePressedSelectorsOwnerWaitForTheRelease) {
  struct TRefit : TObject {
    TCustomWheel *A = nullptr, *B = nullptr;
    void Down(TObject*, TMouseButton, TShiftState, Integer, Integer) { A->MoveSpeed = B->MoveSpeed = 777; }
  } refit;
  refit.A = x, refit.B = y;
  y->OnMouseDown = TMouseEvent(&refit, &TRefit::Down);
  x->SetPauseSteps({32768});  // the press starts on it: its zone comes first
  const Integer pad = (Integer)std::nearbyint(65536.0 * 16 / (2 * S));
  Press(40, 30);  // relative: no jump
  EXPECT_EQ(x->MoveSpeed, pad);
  EXPECT_EQ(y->MoveSpeed, pad);
  MoveBy(10, -10);
  EXPECT_EQ(x->Value, 32768 + (Integer)std::nearbyint(10.0 * pad / 16));  // out of the zone at once
  EXPECT_EQ(y->Value, 32768 + (Integer)std::nearbyint(10.0 * pad / 16));
  Release();
  EXPECT_EQ(x->MoveSpeed, 777);
  EXPECT_EQ(y->MoveSpeed, 777);
}

// Pads with only X, only Y, only Z or nothing bound take every input; what
// has no selector does nothing.
TEST_F(XYZ, UnboundSelectorsTakeEveryInput) {
  hl::SetDigitizer({NID_INTEGRATED_TOUCH | NID_MULTI_INPUT | NID_READY, 10, false, true});
  InitTouchSupport();
  TouchEngine->EnableTouch(pad, etTouch);
  struct Case {
    const char* name;
    TAxis *x, *y, *z;
  } cases[] = {{"x", x, nullptr, nullptr}, {"y", nullptr, y, nullptr}, {"z", nullptr, nullptr, z},
               {"none", nullptr, nullptr, nullptr}};
  TDIB d(S, S, 32, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bind(c.x, c.y, c.z);
    pad->Options = {qxyzAbsolute};
    for (TAxis* a : {x, y, z}) a->SetValue(32768);
    for (hl::Button b : {hl::Left, hl::Right, hl::Middle, hl::X1, hl::X2}) {
      Press(10, 10, b);
      // Left and right drag Y, the others Z; a middle press without Z resets.
      const bool z_button = b != hl::Left && b != hl::Right;
      EXPECT_EQ(pad->DragState, (z_button ? c.z != nullptr : c.y != nullptr) ? (b == hl::Middle ? 2 : 1) : 0);
      MoveBy(8, -8);
      Release(b);
      EXPECT_EQ(pad->DragState, 0);
    }
    EXPECT_EQ(pad->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(L + 50, T + 50)), 1);
    Frame({TouchContact{1, kDown, L + 10.0, T + 10.0}});
    EXPECT_EQ(pad->DragState, c.x ? 1 : 0);
    Frame({TouchContact{1, kMove, L + 20.0, T + 20.0}, TouchContact{2, kDown2, L + 60.0, T + 60.0}});
    Frame({TouchContact{1, kMove, L + 20.0, T + 20.0}, TouchContact{2, kMove2, L + 90.0, T + 90.0}});
    Frame({TouchContact{1, kUp, L + 20.0, T + 20.0}, TouchContact{2, TOUCHEVENTF_UP, L + 90.0, T + 90.0}});
    EXPECT_EQ(pad->DragState, 0);
    pad->Phase = 1, pad->PressAmount = 0.5f;  // the animated look too
    for (Single phase : {0.0f, 1.0f}) {
      pad->Phase = phase;
      d.FillRect(TRect{0, 0, S, S}, 0, 256);
      pad->QuickCanvas()->DIB = &d;
      pad->Paint();
      pad->QuickCanvas()->DIB = nullptr;
    }
    Run(1000);
  }
  // An unbound axis draws at its centre: Y at its top, X unbound.
  Bind(nullptr, y, nullptr);
  y->SetValue(65536);
  pad->BackStyle = QXYZBS_None;
  pad->Phase = 0;
  d.FillRect(TRect{0, 0, S, S}, 0, 256);
  pad->QuickCanvas()->DIB = &d;
  pad->Paint();
  pad->QuickCanvas()->DIB = nullptr;
  auto red = [&](int X, int Y) { return (*reinterpret_cast<uint32_t*>(d.GetPixelAddress(X, Y)) >> 16) & 255; };
  EXPECT_GT(red(55, 0), 100u);  // the idle ring about (50, 0)
  EXPECT_EQ(red(55, 50), 0u);
  EXPECT_EQ(red(5, 0), 0u);
  TouchEngine->EnableTouch(pad, 0);
  hl::SetDigitizer({});
  InitTouchSupport();
}

TEST_F(XYZ, ExtremeRangesStayInRange) {
  pad->Options = {qxyzAbsolute};
  for (TAxis* a : {x, y, z}) {
    a->SetMinMax(0, -2147483647 - 1);
    a->SetMinMax(1, 2147483647);
    a->SetValue(0);
  }
  Press(100, 0);
  EXPECT_EQ(x->Value, 2147483647);
  EXPECT_EQ(y->Value, 2147483647);
  MoveBy(-40, 40);
  Release();
  EXPECT_LT(x->Value, 2147483647);
  EXPECT_LT(y->Value, 2147483647);
  EXPECT_EQ(pad->DragState, 0);
}

TEST_F(XYZ, WheelGoesToZNegatedForAHorizontalZ) {
  struct Case {
    bool withZ;
    TTrackBarOrientation zOrientation;
    int zChange, yChange;
  } cases[] = {{true, trVertical, 16, 0}, {true, trHorizontal, 16, 0}, {false, trVertical, 0, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.withZ << " " << c.zOrientation);
    pad->SetSelector(2, c.withZ ? z : nullptr);
    z->Orientation = c.zOrientation;
    for (TAxis* a : {y, z}) a->SetValue(1000), a->MoveSpeed = 32;
    EXPECT_EQ(pad->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(L + 50, T + 50)), 1);
    EXPECT_EQ(z->Value, 1000 + c.zChange);
    EXPECT_EQ(y->Value, 1000 + c.yChange);
  }
  // The same horizontal Z under the pointer directly goes the other way.
  z->Orientation = trHorizontal;
  z->SetValue(1000);
  z->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(270, 260));
  EXPECT_EQ(z->Value, 1000 - 16);
}

class XYZTouch : public XYZ {
 protected:
  void SetUp() override {
    hl::SetDigitizer({NID_INTEGRATED_TOUCH | NID_MULTI_INPUT | NID_READY, 10, false, true});
    InitTouchSupport();
    XYZ::SetUp();
    TouchEngine->EnableTouch(pad, etTouch);
  }
  void TearDown() override {
    XYZ::TearDown();
    hl::SetDigitizer({});
    InitTouchSupport();
  }
};

TEST_F(XYZTouch, JumpDragAndPinch) {
  pad->Options = {qxyzAbsolute};
  z->SetValue(65536);  // Z = 1: the plane spans the pad
  Frame({TouchContact{1, kDown, L + 25.0, T + 75.0}});
  EXPECT_EQ(pad->DragState, 1);
  EXPECT_EQ(x->Value, 16384);
  EXPECT_EQ(y->Value, 16384);
  EXPECT_EQ(x->LinkedWheel, y);
  EXPECT_TRUE(y->Pressed);
  EXPECT_FALSE(x->Options.Contains(wwFlipOrientation));  // horizontal X follows horizontal travel
  EXPECT_TRUE(x->Options.Contains(wwNoMouseRelocation));
  EXPECT_EQ(x->MoveSpeed, (Integer)std::nearbyint(65536.0 * 16 / (100 * 2)));  // the projected extent
  EXPECT_EQ(x->DragState, -1);
  Frame({TouchContact{1, kMove, L + 35.0, T + 65.0}});
  EXPECT_GT(x->Value, 16384);
  EXPECT_GT(y->Value, 16384);
  // A second finger pinches Z: 4 diagonals of spread cover the range.
  z->SetValue(0);
  Frame({TouchContact{1, kMove, L + 35.0, T + 65.0}, TouchContact{2, kDown2, L + 35.0, T + 25.0}});
  EXPECT_EQ(pad->PinchStartDistance, 40);
  EXPECT_EQ(pad->PinchStartZ, 0);
  const double diagonal = std::hypot(S, S);
  Frame({TouchContact{1, kMove, L + 35.0, T + 65.0}, TouchContact{2, kMove2, L + 35.0, T + 15.0}});
  EXPECT_EQ(z->Value, (Integer)std::nearbyint(65536 * (10 * 4 / diagonal)));
  Frame({TouchContact{1, kUp, L + 35.0, T + 65.0}, TouchContact{2, TOUCHEVENTF_UP, L + 35.0, T + 15.0}});
  EXPECT_EQ(pad->DragState, 0);
  EXPECT_EQ(x->LinkedWheel, nullptr);
  EXPECT_FALSE(y->Pressed);
  EXPECT_EQ(x->Options, TWheelOptions{wwAutoSize});
  EXPECT_EQ(y->Options, TWheelOptions{wwAutoSize});
  EXPECT_EQ(x->MoveSpeed, 32);
  EXPECT_EQ(x->DragState, 0);
  // Fingertip: a 50-pixel track, whatever the pad's size.
  pad->Options = {qxyzFingertip};
  Frame({TouchContact{3, kDown, L + 50.0, T + 50.0}});
  EXPECT_EQ(x->MoveSpeed, (Integer)std::nearbyint(65536.0 * 16 / (50 * 2)));
  Frame({TouchContact{3, kUp, L + 50.0, T + 50.0}});
}

// While a drag runs the press amount rises toward 1; afterwards it fades to
// exactly 0, the phase goes back to 0 and the frames stop.
TEST_F(XYZ, PressAmountFadesToZeroAndThePhaseResets) {
  Press(50, 50);
  Run(300);
  EXPECT_GT(pad->PressAmount, 0.8f);
  EXPECT_GT(pad->Phase, 1.0);
  Release();
  Run(200);
  EXPECT_GT(pad->PressAmount, 0);
  EXPECT_LT(pad->PressAmount, 0.8f);
  Run(8000);
  EXPECT_EQ(pad->PressAmount, 0);
  EXPECT_EQ(pad->Phase, 0);
  const Integer paints = pad->InvalidateCount;
  Run(200);
  EXPECT_EQ(pad->InvalidateCount, paints);  // the frame callback is gone
}

TEST_F(XYZ, PaintBoxBordersAndOwnerPaint) {
  struct Case {
    TQuickBorderStyle style;
    int lines;
  } cases[] = {{TQuickBorderStyle::bsNone, 0},   {TQuickBorderStyle::bsRaised, 0},
               {TQuickBorderStyle::bsRounded, 1}, {TQuickBorderStyle::bsRoomSingle, 1},
               {TQuickBorderStyle::bsDouble, 2},  {TQuickBorderStyle::bsOpaqueDoubleAlt, 2}};
  TQuickPaintBox box(nullptr);
  EXPECT_EQ(box.Width(), 64);
  EXPECT_TRUE(box.ControlStyle.Contains(csOpaque));
  EXPECT_TRUE(box.GetNoFlicker());
  EXPECT_FALSE(box.GetTransparent());
  TDispMetrics dm;
  dm.SetPPI(192);
  box.QuickCanvas()->DispMetrics = &dm;
  for (const Case& c : cases) {
    box.SetBorderStyle(c.style);
    const int w = c.lines * dm.ThinLineWidth;
    EXPECT_EQ(box.BorderWidth, w);
    TRect r;
    box.GetRect_Outside(r);
    EXPECT_EQ(r, (TRect{-w, -w, 64 + w, 64 + w}));
    box.GetRect_Opacity(r);
    EXPECT_EQ(r, (TRect{-w, -w, 64 + w, 64 + w}));
  }
  SetPaintAlpha(&box, 128);
  TRect r;
  box.GetRect_Opacity(r);
  EXPECT_EQ(r, (TRect{0, 0, 0, 0}));
  int calls = 0;
  struct TOwner : TObject {
    int* Calls;
    void Paint(TObject*) { ++*Calls; }
  } owner;
  owner.Calls = &calls;
  box.OnPaint = TNotifyEvent(&owner, &TOwner::Paint);
  box.Paint();
  EXPECT_EQ(calls, 1);
}

namespace {
// The editor's way of painting the pad: its handler draws the target and
// output markers, then lets the pad add the checkerboard and the cursor.
struct TMarkers : TObject {
  TQuickXYZ* Pad;
  Single Target[3], Output[3];
  void Paint(TObject*) {
    TDIB* d = Pad->QuickCanvas()->DIB;
    Single px, py, depth;
    Pad->ProjectPoint(px, py, Output[0], Output[1], Output[2], depth);
    d->DrawDisc(0xFF60A0FF, px, py, 0, 3 * depth * Pad->Width() / 169.0f + 0.5f, 0.9f);
    Pad->ProjectPoint(px, py, Target[0], Target[1], Target[2], depth);
    d->DrawDisc(0xFFFFFFFF, px, py, 2 * depth * Pad->Width() / 169.0f, 3 * depth * Pad->Width() / 169.0f + 0.5f,
                0.9f);
    const TNotifyEvent self = Pad->OnPaint;
    Pad->OnPaint = nullptr;
    Pad->Paint();
    Pad->OnPaint = self;
  }
};
}  // namespace

// Every cursor look idle and animated, with and without the background and
// Z, at 96 and 192 PPI, against goldens.
TEST_F(XYZ, Snapshots) {
  if (!VectorFactory && !LoadVectorFactory()) GTEST_SKIP() << "no vector rasteriser";
  TDispMetrics dm192;
  dm192.SetPPI(192);
  std::vector<std::unique_ptr<TDIB>> pics;
  std::vector<TContactCell> cells;
  struct Look {
    const char* name;
    TQuickXYZCursorStyle style;
    TQuickXYZBackStyle back;
    bool withZ;
    Single press;  // -1: idle
  } looks[] = {
      {"default-idle", QXYZCS_Default, QXYZBS_Default, false, -1},
      {"default-pressed", QXYZCS_Default, QXYZBS_Default, true, 1},
      {"tesmor-half", QXYZCS_Tesmor, QXYZBS_Default, true, 0.5f},
      {"quillet-pressed", QXYZCS_Quillet, QXYZBS_Default, true, 1},
      {"brask-pressed", QXYZCS_Brask, QXYZBS_Default, true, 1},
      {"xyz-editor", QXYZCS_XYZ, QXYZBS_None, true, -1},
      {"xyz-pressed", QXYZCS_XYZ, QXYZBS_None, true, 1},
  };
  for (TDispMetrics* metrics : {(TDispMetrics*)nullptr, &dm192}) {
    const int k = metrics ? 2 : 1, size = 169 * k;
    for (const Look& look : looks) {
      TQuickXYZ p(nullptr);
      if (metrics) p.QuickCanvas()->DispMetrics = metrics;
      p.SetBounds(0, 0, size, size);
      p.SetColor(0x3A3430);
      p.CursorStyle = look.style;
      p.BackStyle = look.back;
      p.CursorColor = 0xC3BEB9;
      p.CursorPressedColor = 0x30A8FF;
      p.SetPerspective(size / 6.0f);
      x->SetValue(45000), y->SetValue(20000), z->SetValue(40000);
      p.SetSelector(0, x), p.SetSelector(1, y), p.SetSelector(2, look.withZ ? z : nullptr);
      if (look.press >= 0) p.Phase = 2.5, p.PressAmount = look.press;
      TMarkers markers;
      markers.Pad = &p;
      const Single target[3] = {0.6f, 0.4f, 0.61f}, output[3] = {0.55f, 0.42f, 0.5f};
      std::copy(target, target + 3, markers.Target);
      std::copy(output, output + 3, markers.Output);
      if (look.back == QXYZBS_None) p.OnPaint = TNotifyEvent(&markers, &TMarkers::Paint);
      auto d = std::make_unique<TDIB>(size, size, 32, true);
      d->FillRect(TRect{0, 0, size, size}, 0xFF30343A, 256);
      PaintControlToDIB(&p, d.get(), 0, 0);
      const std::string name = std::string(look.name) + (metrics ? "-192" : "-96");
      EXPECT_TRUE(MatchesGolden(*d, "XYZ", name));
      cells.push_back(TContactCell{name, d.get()});
      pics.push_back(std::move(d));
    }
  }
  SaveContactSheet("XYZ", "sheet", cells, 7);
}

// A selector freed while bound unbinds itself; a pad freed during a drag
// leaves the dragged selector without its handler.
TEST_F(XYZ, FreedSelectorsAndPadLeaveNoDanglingReference) {
  delete z;
  z = nullptr;
  EXPECT_EQ(pad->Selectors[2], nullptr);
  TDIB d(S, S, 32, true);
  pad->QuickCanvas()->DIB = &d;
  pad->Paint();
  pad->QuickCanvas()->DIB = nullptr;
  Press(50, 50, hl::Middle);  // no Z: resets X and Y
  Release(hl::Middle);
  EXPECT_EQ(x->Value, x->DefaultValue);
  Press(50, 50);
  ASSERT_TRUE(y->OnMouseUp.Assigned());
  delete pad;
  pad = nullptr;
  EXPECT_FALSE(y->OnMouseUp.Assigned());
  Release();
  EXPECT_EQ(y->DragState, 0);
}
