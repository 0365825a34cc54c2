// The vector slider's geometry, hit tests, move speed, track snapping,
// scaling, handle-only repaints and pointer relocation.
#include <gtest/gtest.h>

#include <vector>

#include "display/Headless.h"
#include "ui/CommonQuickControls.h"
#include "ui/support/SliderLooks.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinCursor.h"

namespace {
// Records the areas it is asked to repaint.
class TProbeSlider : public TVectorSlider {
 public:
  explicit TProbeSlider(TComponent* Owner = nullptr) : TVectorSlider(Owner) {}
  void InvalidateRect(TRect R) override {
    Rects.push_back(R);
    TVectorSlider::InvalidateRect(R);
  }
  std::vector<TRect> Rects;
};

// A vertical slider whose track is Track pixels long (HandleSize 30).
void MakeVertical(TVectorSlider& S, Integer Track) { S.SetBounds(0, 0, 21, Track + 30); }
}  // namespace

TEST(VectorSliderLayout, TheEditorSlider) {
  TVectorSlider s(nullptr);
  MakeEditorSlider(s);
  EXPECT_EQ(s.HandleSize, 15);
  EXPECT_FLOAT_EQ(s.RailRect.Top, 7);
  EXPECT_FLOAT_EQ(s.RailRect.Bottom, 34);
  EXPECT_FLOAT_EQ(s.RailRect.Left, 8);
  EXPECT_FLOAT_EQ(s.RailRect.Right, 13);
  EXPECT_FLOAT_EQ(s.TrackStart, 33);
  EXPECT_FLOAT_EQ(s.TrackLength, -26);
  EXPECT_EQ(s.GetTrackLength(), 26);
  EXPECT_FLOAT_EQ(s.ShadowPx, 3);
  EXPECT_EQ(s.OutsideRect, Rect(0, 0, 41, 21));  // the shadow ends at the bottom edge
  Integer v = -1;
  EXPECT_EQ(s.ValueAt(8, 10, v), 3);  // jump, then drag on
  EXPECT_EQ(v, 2521);                 // fraction 1/26
  s.ValueAt(40, 10, v);
  EXPECT_EQ(v, 65536);
  s.ValueAt(0, 10, v);
  EXPECT_EQ(v, 0);
  TRect h;
  s.SetDisplayValue(0.5);
  s.GetHandleRect(h);
  EXPECT_EQ(h, Rect(13, 3, 28, 21));  // track y 20 about the rail centre 10.5, shadow 3 below
}

TEST(VectorSliderLayout, RulerPanAndPauseMarkRoom) {
  struct Row {
    Single Pan;
    bool Alt;
    Single RailLeft, RulerFrom, RulerTo;
  } rows[] = {
      {0, false, 8, 0, 21},    {1, false, 11, 0, 0},   {1, true, 8, 0, 0},
      {-1, false, 5, 21, 21},  {0.5f, false, 10, 0, 19}, {-0.5f, false, 6, 2, 21},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Pan);
    TVectorSlider s(nullptr);
    s.SetHandleStyle(VSH_ChromeKnob);
    s.RailSize = 5;
    s.SetHandleSize(15);
    s.RulerPan = r.Pan;
    if (r.Alt) s.VectorOptions << vwAltRulerPan;
    s.SetBounds(0, 0, 21, 60);
    EXPECT_FLOAT_EQ(s.RailRect.Left, r.RailLeft);
    EXPECT_FLOAT_EQ(s.RailRect.Right, r.RailLeft + 5);
    EXPECT_FLOAT_EQ(s.RulerFrom, r.RulerFrom);
    EXPECT_FLOAT_EQ(s.RulerTo, r.RulerTo);
  }
  // Pause marks take room outside the sides they are drawn on.
  struct Mark {
    TVectorSliderPauseStepStyle Style;
    Single Pan;
    TRect Outside;
  } marks[] = {
      {VSPS_Dot, 0, Rect(-4, 0, 25, 66)}, {VSPS_Bar, 1, Rect(-2, 0, 21, 66)},
      {VSPS_Ruler, -1, Rect(0, 0, 24, 66)}, {VSPS_HorseShoe, 0, Rect(-3, 0, 24, 66)},
      {VSPS_InRuler, 0, Rect(0, 0, 21, 66)},
  };
  for (const Mark& m : marks) {
    TVectorSlider s(nullptr);
    s.PauseStepStyle = m.Style;
    s.RulerPan = m.Pan;
    s.SetMax(100);
    s.SetPauseSteps({50});
    s.SetBounds(0, 0, 21, 60);
    EXPECT_EQ(s.OutsideRect, m.Outside) << (int)m.Style;
  }
}

TEST(VectorSliderLayout, FillRangeEndsOnePixelPastItsSecondEnd) {
  struct Row {
    TWheelOption Option;
    bool Set;
    Single T, A, B;
  } rows[] = {
      {wwCentered, false, 0, 33, 34},     // at Min the fill still covers a pixel
      {wwCentered, false, 1, 7, 34},
      {wwCentered, true, 0.25f, 20, 27},  // 26.5 rounds to 26
      {wwCentered, true, 0.75f, 14, 21},
      {wwRight, true, 0.25f, 7, 27},
  };
  for (const Row& r : rows) {
    TVectorSlider s(nullptr);
    MakeEditorSlider(s);
    if (r.Set) s.Options << r.Option;
    Single a, b;
    s.GetFillRange(a, b, r.T);
    EXPECT_FLOAT_EQ(a, r.A) << r.T;
    EXPECT_FLOAT_EQ(b, r.B) << r.T;
  }
}

TEST(VectorSliderLayout, SnapTrackLength) {
  for (TTrackBarOrientation o : {trVertical, trHorizontal}) {
    SCOPED_TRACE((int)o);
    TVectorSlider s(nullptr);
    s.SetOrientation(o);
    if (o == trVertical)
      s.SetBounds(10, 100, 21, 230);
    else
      s.SetBounds(100, 10, 230, 21);
    Integer size = 0;
    s.SnapTrackLength(size, 0.125, -0.5f);
    EXPECT_EQ(size, 25);
    EXPECT_EQ(s.GetTrackLength(), 200);
    EXPECT_EQ(o == trVertical ? s.Top() : s.Left(), 100);
    size = 24;
    s.SnapTrackLength(size, 0.125, -0.5f);  // 8 x 24 = 192: shrinks by 8 about the centre
    EXPECT_EQ(s.GetTrackLength(), 192);
    EXPECT_EQ(o == trVertical ? s.Top() : s.Left(), 104);
    EXPECT_EQ(o == trVertical ? s.Height() : s.Width(), 222);
    size = 30;
    s.SnapTrackLength(size, 0, -0.5f);  // no step: nothing
    EXPECT_EQ(s.GetTrackLength(), 192);
  }
  // With wwAutoSize a new ruler puts its ticks on whole pixels.
  TVectorSlider s(nullptr);
  MakeVertical(s, 200);
  s.RulerSmallSteps = 1;
  s.SetRulerStepCount(0, 3);
  EXPECT_EQ(s.GetTrackLength(), 201);  // 3 x 67
  s.Options >> wwAutoSize;
  s.SetRulerStepCount(0, 7);
  EXPECT_EQ(s.GetTrackLength(), 201);
}

TEST(VectorSliderLayout, FitMoveSpeed) {
  TVectorSlider s(nullptr);
  MakeEditorSlider(s);
  s.MoveSpeed = 2048;
  s.FitMoveSpeed(0.25f);
  EXPECT_EQ(s.MoveSpeed, 10082);  // 65536 x 16 / 4 / 26
  // A 15-pixel slider with a 15-pixel handle has no travel.
  s.SetBounds(0, 0, 15, 21);
  EXPECT_FLOAT_EQ(s.TrackLength, 0);
  s.MoveSpeed = 2048;
  s.FitMoveSpeed(0.25f);
  EXPECT_EQ(s.MoveSpeed, 2048);
  Integer v = 7;
  EXPECT_EQ(s.ValueAt(3, 3, v), 0);  // no jump on a track without length
  EXPECT_EQ(v, 7);
}

TEST(VectorSliderLayout, ChangeScaleKeepsParities) {
  struct Row {
    Integer M, D, Width, Handle, Rail, Pressed;
  } rows[] = {
      {3, 2, 33, 21, 9, 11},  // 31.5 rounds to 32: set back to odd
      {2, 1, 43, 29, 11, 15},
      {1, 2, 11, 7, 3, 5},  // 3.5 rounds to 4
      {1, 1, 21, 15, 5, 7},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.M << "/" << r.D);
    TVectorSlider s(nullptr);
    s.RailSize = 5;
    s.RailPressedSize = 7;
    s.SetHandleSize(15);
    s.SetBounds(0, 0, 21, 100);
    s.ChangeScale(r.M, r.D);
    EXPECT_EQ(s.Width(), r.Width);
    EXPECT_EQ(s.HandleSize, r.Handle);
    EXPECT_EQ(s.RailSize, r.Rail);
    EXPECT_EQ(s.RailPressedSize, r.Pressed);
  }
}

TEST(VectorSliderRepaint, OnlyTheHandlesAreaAndNothingBelowAPixel) {
  TProbeSlider s;
  MakeEditorSlider(s);
  s.SetHandleStyle(VSH_ChromeKnob);
  s.Options << wwInvalidateHandle;
  s.SetDisplayValue(0.5);
  s.Rects.clear();
  const Integer paints = s.InvalidateCount;
  s.SetDisplayValue(0.5 + 0.3 / 26);  // track y 19.7: the snapped handle stays
  EXPECT_TRUE(s.Rects.empty());
  EXPECT_EQ(s.InvalidateCount, paints);
  EXPECT_DOUBLE_EQ(s.DisplayValue, 0.5 + 0.3 / 26);
  s.SetDisplayValue(0.5 + 1.0 / 26);  // one pixel on
  ASSERT_EQ(s.Rects.size(), 1u);
  EXPECT_EQ(s.Rects[0], Rect(13, 3, 29, 21));
  s.Options >> wwInvalidateHandle;
  s.SetDisplayValue(0.5);
  EXPECT_EQ(s.InvalidateCount, paints + 1);  // the whole control
}

TEST(VectorSliderHitTest, IncrementModeStepsTowardThePress) {
  TVectorSlider s(nullptr);
  MakeEditorSlider(s);
  s.SetHandleStyle(VSH_ChromeKnob);
  // Handle at track y 20, 13..28; grown by 3: 10..31. The drag axis is x,
  // mirrored: track y = 40 - X.
  EXPECT_EQ(s.HotSideAt(35), 0);  // without increment mode
  EXPECT_EQ(s.StartValue, NoDefaultValue);
  s.Options << wwSliderIncMode;
  struct Row {
    Integer DragState, X, Answer, StartValue;
  } rows[] = {
      {0, 35, 3, NoDefaultValue},  // Max side, two pixels past the travel
      {0, 31, 1, NoDefaultValue},
      {0, 30, 0, NoDefaultValue},  // the grown handle's edge
      {0, 20, 0, NoDefaultValue},  // on the handle
      {0, 9, -1, NoDefaultValue},
      {0, 5, -2, NoDefaultValue},  // one pixel past the Min end
      {1, 35, 3, 65536},           // pressed: the repeat stops under the pointer
      {1, 30, 1, 57974},
      {1, 21, 1, 35289},
      {1, 20, 0, 32768},  // the value's own pixel
      {1, 19, -1, 30247},
  };
  for (const Row& r : rows) {
    s.DragState = r.DragState;
    EXPECT_EQ(s.HotSideAt(r.X), r.Answer) << r.X;
    EXPECT_EQ(s.StartValue, r.StartValue) << r.X;
  }
  s.DragState = 0;
}

TEST(VectorSliderStates, PauseStepModeAndPressedRepaint) {
  TVectorSlider s(nullptr);
  s.SetMax(100);
  EXPECT_EQ(s.GetPauseStepMode(), 0);  // no pause steps
  s.SetPauseSteps({50});
  struct Row {
    TVectorSliderPauseStepStyle Style;
    bool Ignore;
    Integer Mode;
  } rows[] = {{VSPS_Dot, false, 2}, {VSPS_Dot, true, 1}, {VSPS_InRuler, false, 0}, {VSPS_None, false, 0}};
  for (const Row& r : rows) {
    s.PauseStepStyle = r.Style;
    s.IgnorePauses = r.Ignore;
    EXPECT_EQ(s.GetPauseStepMode(), r.Mode) << (int)r.Style;
  }
  const Integer paints = s.InvalidateCount;
  s.SetPressed(true);
  s.SetPressed(true);
  EXPECT_TRUE(s.Pressed);
  EXPECT_EQ(s.InvalidateCount, paints + 1);
}

TEST(VectorSliderDefaults, TableValues) {
  TVectorSlider s(nullptr);
  EXPECT_EQ(s.Orientation, trVertical);
  EXPECT_EQ(s.FillColor, -1);
  EXPECT_EQ(s.HandleColor, 9932427);
  EXPECT_EQ((uint32_t)s.HandlePressedColor, 0x1FFFFFFFu);
  EXPECT_EQ((uint32_t)s.RailRingColor, 0x1FFFFFFFu);
  EXPECT_TRUE(s.VectorOptions == (TVectorWheelOptions{vwSnapRuler, vwSnapHandle, vwFillRail}));
  EXPECT_EQ(s.FXWhen, FX_OnDemand);
  EXPECT_EQ(s.Flags & 0x0D, 0x0D);
  EXPECT_EQ(s.RulerBigSteps, 8);
  EXPECT_EQ(s.RulerSmallSteps, 4);
  s.SetColor(2, 0x123456);
  EXPECT_EQ(s.HandleColor, 0x123456);
  EXPECT_EQ(s.Colors[2], 0x123456);
}

class VectorSliderRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHeadlessScreen(1920, 1080, 96);
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 50, 300, 200);
    slider = new TProbeSlider(form);
    slider->SetParent(form);
  }
  void TearDown() override {
    EndEndlessDrag();
    delete form;
  }
  TPoint EndWhere() {
    EndEndlessDrag();
    POINT p{};
    GetCursorPos(&p);
    return TPoint{p.x, p.y};
  }
  TForm* form = nullptr;
  TProbeSlider* slider = nullptr;
};

TEST_F(VectorSliderRelease, ThePointerReappearsOnTheHandle) {
  struct Row {
    TTrackBarOrientation Orientation;
    bool NoRelocation;
    Integer HotSide;
    TPoint Expected;
  } rows[] = {
      {trHorizontal, false, 0, TPoint{130, 80}},  // client x 40 - 20 on the slider at (10, 20)
      {trHorizontal, true, 0, TPoint{150, 80}},   // back where the press was
      {trHorizontal, false, 1, TPoint{150, 80}},  // a repeat ran
      {trVertical, false, 0, TPoint{150, 150}},   // track y 79.5 of a 21 x 160 slider rounds to 80
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << (int)r.Orientation << r.NoRelocation << r.HotSide);
    slider->SetOrientation(r.Orientation);
    slider->SetHandleStyle(VSH_ChromeKnob);
    slider->SetHandleSize(15);
    slider->RailSize = 5;
    slider->SetMinMax(1, 65536);
    slider->SetValue(32768);
    if (r.Orientation == trHorizontal)
      slider->SetBounds(10, 20, 41, 21);
    else
      slider->SetBounds(10, 20, 21, 160);
    if (r.NoRelocation) slider->Options << wwNoMouseRelocation;
    else slider->Options >> wwNoMouseRelocation;
    slider->HotSideDir = r.HotSide;
    orbit::headless::MouseMove(150, 80);
    ASSERT_TRUE(BeginEndlessDrag(slider, TPoint{150, 80}, TShiftState()));
    slider->MouseUp(mbLeft, TShiftState(), 30, 5);
    EXPECT_EQ(EndWhere(), r.Expected);
    slider->HotSideDir = 0;
  }
}
