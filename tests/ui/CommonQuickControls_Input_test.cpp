// The vector slider and knob driven end to end: input injected through the
// headless display, the repeat on the control timer and the display
// smoothing on the animation timer, down to what the paint shows.
#include <gtest/gtest.h>

#include <vector>

#include "ui/CommonQuickControls.h"
#include "ui/support/Rasteriser.h"
#include "ui/support/SliderLooks.h"
#include "ui/support/TimedPaintRoot.h"

namespace {
namespace hl = orbit::headless;

// Counts the notifications and records what every paint was handed.
struct TProbe {
  void Changed(TObject*) { ++Changes; }
  void Released(TObject*) { ++Releases; }
  void SliderPaint(TObject* Sender, TParams_VectorSlider& P) {
    auto* s = static_cast<TVectorSlider*>(Sender);
    Painted.push_back((P.FillFrom - s->TrackStart) / s->TrackLength);
  }
  void KnobPaint(TObject* Sender, TParams_VectorWheel&) {
    Painted.push_back(static_cast<TVectorWheel*>(Sender)->DisplayValue);
  }
  int Changes = 0, Releases = 0;
  std::vector<double> Painted;
};

class VectorInput : public TimedPaintRoot {
 protected:
  void SetUp() override {
    OpenRoot(1600, 1300);
    Pump();
  }
  // The editor window's X slider at (100, 50): 41 x 21, 0..65536 from the
  // middle, MoveSpeed 2048, SlowMotionDiv 16.
  TVectorSlider* EditorSlider() {
    auto* s = new TVectorSlider(root);
    MakeEditorSlider(*s);
    s->SetParent(root);
    s->SetBounds(100, 50, 41, 21);
    s->SetOptions(TWheelOptions{wwSmoothing, wwSliderIncMode});
    s->MoveSpeed = 2048;
    s->SlowMotionDiv = 16;
    s->OnChange = TNotifyEvent(&probe, &TProbe::Changed);
    s->OnRelease = TNotifyEvent(&probe, &TProbe::Released);
    Pump();
    return s;
  }
  static void Press(int X, int Y, hl::Button B = hl::Left) {
    hl::MouseMove(X, Y);
    hl::MouseDown(B);
    Pump();
  }
  static void MoveBy(int Dx) {
    POINT p{};
    GetCursorPos(&p);
    hl::MouseMove(p.x + Dx, p.y);
    Pump();
  }
  static void Release(hl::Button B = hl::Left) {
    hl::MouseUp(B);
    Pump();
  }
  static TPoint Cursor() {
    POINT p{};
    GetCursorPos(&p);
    return TPoint{p.x, p.y};
  }
  TProbe probe;
};
}  // namespace

// Screen x = 100 + 40 - track y: the handle of 32768 sits at track y 20
// (client x 20), grown by 20 %: track y 10..31. The repeat ends when the
// handle reaches the pointer's pixel; a step that would pass the value under
// the pointer stops on it.
TEST_F(VectorInput, SliderRepeatStopsAtTheValueUnderThePointer) {
  struct Row {
    int ClientX;
    Integer MoveSpeed, Dir, Stop;
  } rows[] = {
      {32, 2048, 1, 61824},    // 128 a step: the first value on track y 8
      {9, 2048, -1, 6272},     // ... on track y 31
      {32, 65536, 1, 63015},   // 4096 a step: Round(65536 * 25 / 26), under the pointer
      {9, 65536, -1, 5041},    // Round(65536 * 2 / 26)
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.ClientX << " " << r.MoveSpeed);
    TVectorSlider* s = EditorSlider();
    s->MoveSpeed = r.MoveSpeed;
    hl::MouseMove(100 + r.ClientX, 60);
    Pump();
    EXPECT_EQ(s->HotSideDir, r.Dir);
    Press(100 + r.ClientX, 60);
    EXPECT_EQ(s->DragState, 2);
    EXPECT_EQ(s->Value, 32768 + r.Dir * (r.MoveSpeed >> 4));  // the first step at once
    Run(8000);
    EXPECT_EQ(s->Value, r.Stop);
    EXPECT_EQ(s->HotSideDir, 0);
    const int changes = probe.Changes;
    Run(300);
    EXPECT_EQ(s->Value, r.Stop);
    EXPECT_EQ(probe.Changes, changes);
    Release();
    EXPECT_EQ(s->DragState, 0);
    EXPECT_EQ(probe.Releases, 1);
    probe = TProbe();
    delete s;
  }
}

TEST_F(VectorInput, AfterADragThePointerReappearsOnTheHandle) {
  struct Row {
    bool NoRelocation;
    TPoint Expected;
  } rows[] = {
      // 34048 lies at track y Round(33 - 26 * 34048 / 65536) = 19: client x 21.
      {false, TPoint{121, 60}},
      {true, TPoint{120, 60}},  // where the press was
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.NoRelocation);
    TVectorSlider* s = EditorSlider();
    if (r.NoRelocation) s->SetOptions(s->Options + wwNoMouseRelocation);
    Press(120, 60);
    EXPECT_EQ(s->DragState, 1);
    MoveBy(4);
    MoveBy(6);
    EXPECT_EQ(s->Value, 32768 + 1280);
    Release();
    EXPECT_EQ(Cursor(), r.Expected);
    EXPECT_EQ(EndlessDragStart.X, NoEndlessDrag);
    delete s;
  }
}

TEST_F(VectorInput, SliderRightPressJumpsAndDragsOnWithoutSlowMotion) {
  TVectorSlider* s = EditorSlider();
  s->SetOptions(TWheelOptions{wwSmoothing});
  Press(108, 60, hl::Right);  // client x 8: fraction 1/26
  EXPECT_EQ(s->Value, 2521);
  EXPECT_EQ(probe.Changes, 1);
  EXPECT_EQ(probe.Releases, 1);
  EXPECT_EQ(s->DragState, 1);
  EXPECT_EQ(GetCaptureControl(), s);
  MoveBy(10);
  EXPECT_EQ(s->Value, 2521 + 1280);  // the held right button does not slow it
  Release(hl::Right);
  EXPECT_EQ(probe.Releases, 2);
  EXPECT_EQ(s->SlowMotionMask, (TShiftState{ssCtrl, ssRight}));
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(VectorInput, TheEditorsDragAndWheelSteps) {
  TVectorSlider* s = EditorSlider();
  struct Drag {
    int Key;
    Integer Gain;
  } drags[] = {{0, 1280}, {VK_CONTROL, 80}};
  for (const Drag& d : drags) {
    SCOPED_TRACE(d.Key);
    s->SetValue(32768);
    if (d.Key) hl::KeyDown(d.Key);
    Press(120, 60);  // on the handle: a drag
    MoveBy(10);
    EXPECT_EQ(s->Value, 32768 + d.Gain);
    Release();
    if (d.Key) hl::KeyUp(d.Key);
    Pump();
  }
  // One notch; the slider is horizontal, so a notch up goes down.
  struct Notch {
    int Delta;
    WORD Keys;
    Integer Step;
  } notches[] = {{120, 0, -1024}, {-120, 0, 1024}, {-120, MK_CONTROL, 512}, {-120, MK_SHIFT, 2048}};
  for (const Notch& n : notches) {
    s->SetValue(32768);
    EXPECT_EQ(s->Perform(CM_MOUSEWHEEL, MAKEWPARAM(n.Keys, (WORD)(SHORT)n.Delta), MAKELPARAM(120, 60)), 1);
    EXPECT_EQ(s->Value, 32768 + n.Step) << n.Delta << " " << n.Keys;
  }
}

// A knob's repeat has no stop value: an earlier drag's start does not hold it.
TEST_F(VectorInput, KnobRepeatIsNotHeldByAnEarlierDragsStart) {
  auto* k = new TVectorWheel(root);
  k->SetParent(root);
  k->SetBounds(200, 50, 29, 29);
  k->SetMinMax(1, 100);
  k->SetValue(40);
  k->SetOptions(TWheelOptions{wwIncMode});
  k->MoveSpeed = 256;  // 16 values a step
  Press(214, 64);      // the middle band: a drag
  EXPECT_EQ(k->DragState, 1);
  Release();
  k->SetValue(30);
  hl::MouseMove(214, 53);  // the upper eighth: one step up
  Pump();
  EXPECT_EQ(k->HotSideDir, 1);
  Press(214, 53);
  EXPECT_EQ(k->Value, 46);
  Run(30);
  EXPECT_EQ(k->Value, 62);
  Release();
}

// A jump 0 -> 1 of the range is within 1 % on the paint after 9 frames of
// 16 ms and painted exactly by frame 16.
TEST_F(VectorInput, SmoothingReachesThePaintedPosition) {
  if (!HaveRasteriser()) GTEST_SKIP() << "no vector rasteriser";
  auto* s = new TVectorSlider(root);
  MakeEditorSlider(*s);
  s->SetParent(root);
  s->SetBounds(100, 50, 1041, 21);  // a track of 1026 pixels
  s->SetOptions(TWheelOptions{wwSmoothing});
  s->SetValue(0);
  s->SetDisplayValue(0);
  s->OnAdjustParams = TOnAdjustParams_VectorSlider(&probe, &TProbe::SliderPaint);
  auto* k = new TVectorWheel(root);
  k->SetParent(root);
  k->SetBounds(100, 100, 34, 34);
  k->SetMinMax(1, 256);
  k->SetOptions(TWheelOptions{wwSmoothing});
  k->SetValue(0);
  k->SetDisplayValue(0);
  TProbe knob;
  k->OnAdjustParams = TAdjustVectorWheelEvent(&knob, &TProbe::KnobPaint);
  Pump();
  ASSERT_FALSE(probe.Painted.empty());
  ASSERT_FALSE(knob.Painted.empty());
  AnimTimerReset();
  s->SetValueWrapped(true, true, 65536);
  k->SetValueWrapped(true, true, 256);
  for (int f = 1; f <= 16; ++f) {
    SCOPED_TRACE(f);
    probe.Painted.clear();
    knob.Painted.clear();
    orbit::AdvanceClock(16);
    Pump();
    ASSERT_FALSE(probe.Painted.empty());
    ASSERT_FALSE(knob.Painted.empty());
    for (double p : {probe.Painted.back(), knob.Painted.back()}) {
      if (f < 9)
        EXPECT_LT(p, 0.99);
      else
        EXPECT_GT(p, 0.99);
    }
  }
  EXPECT_EQ(probe.Painted.back(), 1.0);
  EXPECT_EQ(knob.Painted.back(), 1.0);
  EXPECT_FALSE(AnimTimerRemove(AnimMethod<&TCustomWheel::SmoothFrame>(s)));
  EXPECT_FALSE(AnimTimerRemove(AnimMethod<&TCustomWheel::SmoothFrame>(k)));
  probe.Painted.clear();
  knob.Painted.clear();
  orbit::AdvanceClock(16);
  Pump();
  EXPECT_TRUE(probe.Painted.empty());  // settled: nothing left to paint
  EXPECT_TRUE(knob.Painted.empty());
}
