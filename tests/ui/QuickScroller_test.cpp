// The scroller: clamping and pixel geometry, knob sizes and arrows, input
// through the headless display, smoothing, inertia and arrow repeat.
#include <cmath>

#include "ui/support/ScrollerTestEnv.h"
#include "win/WinInput.h"

namespace {
using orbit::headless::Button;
namespace hl = orbit::headless;

// Adds nothing to ScrollerEnv but the suite's name. The tests work through the inherited Make, At,
// Pump and Run and the shared count, and they delete the scrollers they make.
class Scroller : public ScrollerEnv {};

// An OnSetKnobWidth handler that asks for a fixed width.
struct TKnobWidth : TObject {
  explicit TKnobWidth(Integer W) : W(W) {}
  Integer W;
  // Overwrites the proposed width whatever it was. The event holds a plain pointer to this object,
  // so a test whose scroller outlives the handler has to clear OnSetKnobWidth first.
  void Set(TObject*, Integer& Width) { Width = W; }
};

// --- geometry -----------------------------------------------------------------

TEST_F(Scroller, ClampsIntoTheRange) {
  struct Case {
    TNumBarOptions Extra;
    double SelLength, Input, Want;
  };
  // A selection of 10 in 0..100 leaves 90 as the highest position, so 95 stops at 90. With
  // nbEndless the same input lands on the opposite end instead: 95 gives 0 and -5 gives 90.
  // nbInteger rounds ties to the even neighbour, 2.5 to 2 and 3.5 to 4.
  const Case cases[] = {
      {{nbCanSelect}, 10, 95, 90},  {{nbCanSelect, nbEndless}, 10, 95, 0},  {{nbCanSelect}, 10, -5, 0},
      {{nbCanSelect, nbEndless}, 10, -5, 90}, {{nbInteger}, 0, 2.5, 2}, {{nbInteger}, 0, 3.5, 4},
      {{nbInteger}, 0, 2.4, 2},  {{}, 0, 2.4, 2.4},  {{}, 0, 100, 100},
  };
  for (const Case& c : cases) {
    TQuickScroller* s = Make(TRect{10, 10, 210, 30}, TNumBarOptions{nbHideArrows} + c.Extra);
    // The length goes in before the position because the upper limit depends on it.
    s->SetSelLength(c.SelLength);
    EXPECT_DOUBLE_EQ(s->SelLength, c.SelLength);
    s->SetPositionEx(true, 0, c.Input);
    EXPECT_DOUBLE_EQ(s->Position, c.Want) << c.Input << " with options " << c.Extra.Bits();
    delete s;
  }
}

TEST_F(Scroller, ValueAndPixel) {
  TQuickScroller* s = Make(TRect{10, 10, 210, 30});
  // 200 wide, one-pixel lines: track 1..199, thumb 22 (the minimum), knob 20.
  EXPECT_EQ(s->TrackStart, 1);
  EXPECT_EQ(s->TrackLength, 198);
  EXPECT_EQ(s->ThumbLength, 22);
  EXPECT_EQ(s->KnobSize, 20);
  // The knob can travel 198 - 20 = 178 pixels, so 50 sits at 1 + 89 = 90 and 100 at 1 + 178 = 179.
  // The two conversions are checked as inverses of each other.
  EXPECT_EQ(s->ValueToPixel(0), 1);
  EXPECT_EQ(s->ValueToPixel(100), 179);
  EXPECT_EQ(s->ValueToPixel(50), 90);
  EXPECT_DOUBLE_EQ(s->PixelToValue(179), 100);
  EXPECT_DOUBLE_EQ(s->PixelToValue(90), 50);
  s->SetPositionEx(false, 0, 50);
  // ValueToPixel gives the knob's edge; the thumb starts one pixel earlier because of its border,
  // hence 90 - 1.
  EXPECT_EQ(s->Thumb->Left(), 89);
  EXPECT_EQ(s->Thumb->Width(), 22);
  EXPECT_EQ(s->Thumb->Height(), 20);

  // A thumb that fills the track: every pixel is MoveMin, never NaN.
  TKnobWidth whole(100000);
  s->OnSetKnobWidth = TSetKnobWidth(&whole, &TKnobWidth::Set);
  s->UpdateKnobSize();
  EXPECT_EQ(s->KnobSize, s->TrackLength);
  for (Integer p : {-10, 1, 100, 500}) EXPECT_EQ(s->PixelToValue(p), s->MoveMin);
  // Without the handler the next check gets its full-track knob from the range alone.
  s->OnSetKnobWidth = TSetKnobWidth();
  // Equal movable bounds: every value at the track start, every pixel MoveMin.
  s->SetMoveRange(40, 40);
  EXPECT_EQ(s->ValueToPixel(70), s->TrackStart);
  EXPECT_EQ(s->PixelToValue(150), 40);
  delete s;
}

TEST_F(Scroller, ZeroTrackDragStaysAtMoveMin) {
  TQuickScroller* s = Make(TRect{10, 10, 210, 30});
  s->SetMoveRange(30, 30);  // one value: the thumb fills the track
  // The drag below proves something only if the travel really is zero, so the test stops here
  // otherwise.
  ASSERT_EQ(s->KnobSize, s->TrackLength);
  hl::Drag(At(s, 100, 10).X, At(s, 100, 10).Y, At(s, 180, 10).X, At(s, 180, 10).Y);
  Pump();
  EXPECT_FALSE(std::isnan(s->Position));
  EXPECT_EQ(s->Position, 30);
  delete s;
}

TEST_F(Scroller, KnobSizes) {
  struct Case {
    const char* Name;
    TNumBarOptions Options;
    Integer Event;  // 0: none
    Integer Want;
  };
  // Want is the thumb with its two border pixels, so the knob is 2 less. One pixel per value: a
  // knob of 98 in a track of 198 leaves 100 pixels for 100 values. An event asking for 900 is held
  // to the full 200, and a reversed scroller may shrink to the 2 border pixels, a knob of 0.
  const Case cases[] = {
      {"plain", {nbHideArrows}, 0, 22},
      {"pages", {nbHideArrows, nbPages}, 0, 20},
      {"one pixel per value", {nbHideArrows, nb1To1KnobWidth}, 0, 100},
      {"event", {nbHideArrows}, 50, 50},
      {"event beyond the track", {nbHideArrows}, 900, 200},
      {"snapped", {nbHideArrows, nbSnapKnobWidth}, 30, 28},
      {"reversed has no minimum", {nbHideArrows, nbReversed}, 0, 2},
  };
  for (const Case& c : cases) {
    TQuickScroller* s = Make(TRect{10, 10, 210, 30}, c.Options);
    if (c.Event) {
      TKnobWidth event(c.Event);
      s->OnSetKnobWidth = TSetKnobWidth(&event, &TKnobWidth::Set);
      s->UpdateKnobSize();
      // The handler's object ends with this block while the scroller lives on, so the event is
      // cleared here.
      s->OnSetKnobWidth = TSetKnobWidth();
    }
    EXPECT_EQ(s->ThumbLength, c.Want) << c.Name;
    EXPECT_EQ(s->KnobSize, c.Want - 2) << c.Name;
    delete s;
  }
  // The number's width sets the minimum.
  TQuickScroller* s = Make(TRect{10, 10, 210, 30}, TNumBarOptions{nbHideArrows, nbShowNumber});
  Integer w = 0, h = 0;
  s->QuickFont()->MeasureText("100", w, h, 0);
  // The widest number, "100", needs its text width plus 16, but the thumb never goes below the
  // usual 22.
  EXPECT_EQ(s->ThumbLength, std::max(22, w + 16));
  // The caption shows the rounded number: 42.6 reads as "43".
  s->SetPositionEx(false, 0, 42.6);
  EXPECT_EQ(s->Thumb->Caption(), "43");
  delete s;
}

TEST_F(Scroller, ArrowsShownAndHidden) {
  TQuickScroller* s = Make(TRect{10, 10, 210, 30}, TNumBarOptions{nbSlideKnob});
  ASSERT_NE(s->FirstArrow, nullptr);
  EXPECT_TRUE(s->FirstArrow->Visible());
  EXPECT_EQ(s->FirstArrow->BoundsRect(), Rect(0, 0, 23, 20));
  EXPECT_EQ(s->SecondArrow->BoundsRect(), Rect(177, 0, 200, 20));
  EXPECT_EQ(s->TrackStart, 23);  // the thumb has a border
  // The track is what the arrows leave: 177 - 23 = 154.
  EXPECT_EQ(s->TrackLength, 154);
  EXPECT_EQ(s->FirstArrow->Tag, 0);
  EXPECT_EQ(s->SecondArrow->Tag, 1);
  // Too short for both arrows: hidden, the track takes the length.
  s->SetBounds(10, 10, 44, 20);
  Pump();
  EXPECT_FALSE(s->FirstArrow->Visible());
  EXPECT_EQ(s->TrackStart, 1);
  // A selection scroller always shows them.
  s->SetOptions(TNumBarOptions{nbCanSelect});
  EXPECT_TRUE(s->FirstArrow->Visible());
  s->SetOptions(TNumBarOptions{nbHideArrows});
  EXPECT_FALSE(s->SecondArrow->Visible());
  // Vertical tags.
  s->SetOrientation(trVertical);
  EXPECT_EQ(s->FirstArrow->Tag, 2);
  EXPECT_EQ(s->SecondArrow->Tag, 3);
  delete s;
}

TEST_F(Scroller, ElasticDisplayPosition) {
  TQuickScroller* s = Make(TRect{10, 10, 210, 30}, TNumBarOptions{nbHideArrows, nbElastic});
  // The maximum comes first: the free range is 20..80, and nbElastic lets the position go beyond
  // it.
  s->SetMoveRange(80, 20);
  s->SetPositionEx(false, 0, 90);
  // Position 90 is 10 beyond the bound but is shown only about 2.77 beyond it, since atan(2) is
  // about 1.107 and 20 * 1.107 / 8 = 2.77. The lower end mirrors this, giving about 17.23.
  EXPECT_NEAR(s->GetDisplayPosition(), 80 + 20 * std::atan(2.0) / 8, 1e-12);
  s->SetPositionEx(false, 0, 10);
  EXPECT_NEAR(s->GetDisplayPosition(), 20 - 20 * std::atan(2.0) / 8, 1e-12);
  s->SetPositionEx(false, 0, 50);
  EXPECT_EQ(s->GetDisplayPosition(), 50);
  // Drawn compressed against the end.
  const Integer full = s->Thumb->Width();
  s->SetPositionEx(false, 0, 100);
  EXPECT_LT(s->Thumb->Width(), full);
  // The right edge stays where a full-width thumb at 80 would end; the compression takes its
  // pixels from the left.
  EXPECT_EQ(s->Thumb->BoundsRect().Right, s->ValueToPixel(80) - 1 + full);
  delete s;
}

// --- input ----------------------------------------------------------------------

TEST_F(Scroller, Wheel) {
  struct Case {
    double LineSize;
    TNumBarOptions Options;
    int Delta;
    double Want;
  };
  // A negative delta raises the value. The step is not simply three lines: a LineSize of 1 moves
  // 3, one of 10 moves 10, and -1 moves exactly 1.
  const Case cases[] = {
      {1, {nbHideArrows}, -120, 53},  {1, {nbHideArrows}, 120, 47},  {10, {nbHideArrows}, -120, 60},
      {-1, {nbHideArrows}, -120, 51},
  };
  for (const Case& c : cases) {
    TQuickScroller* s = Make(TRect{10, 10, 210, 30}, c.Options);
    s->SetTabStop(true);
    s->SetFocus();
    s->LineSize = c.LineSize;
    s->SetPositionEx(false, 0, 50);
    // The counter is shared by the passes of the loop, so it is cleared before the input whose
    // releases are checked.
    count.Releases = 0;
    hl::MouseMove(At(s, 50, 10).X, At(s, 50, 10).Y);
    hl::Wheel(c.Delta);
    Pump();
    EXPECT_DOUBLE_EQ(s->Position, c.Want) << c.LineSize << " " << c.Delta;
    EXPECT_EQ(count.Releases, 1);
    // ssDouble turns the direction round.
    s->SetPositionEx(false, 0, 50);
    // Calls the handler directly in order to pass ssDouble. The result is the mirror image around
    // 50: where the plain wheel gives 53, this gives 47.
    s->DoMouseWheel(TShiftState{ssDouble}, c.Delta, TPoint{0, 0});
    EXPECT_DOUBLE_EQ(s->Position, 100 - c.Want);
    delete s;
  }
}

TEST_F(Scroller, WheelFlashesTheArrowOfItsDirection) {
  TQuickScroller* s = Make(TRect{10, 10, 210, 30}, TNumBarOptions{nbSlideKnob});
  s->SetBtnStyle(FS_Sober);
  s->SetPositionEx(false, 0, 50);
  s->DoMouseWheel(TShiftState(), -120, TPoint{0, 0});
  // The flash may be merely requested (FXTarget) or already visible (FXLevel), and either counts.
  // The value rises, so it belongs to the second arrow.
  EXPECT_TRUE(s->SecondArrow->FXTarget || s->SecondArrow->FXLevel > 0);
  EXPECT_FALSE(s->FirstArrow->FXTarget);
  Run(30);
  EXPECT_EQ(s->SecondArrow->FXLevel, 0);
  delete s;
}

TEST_F(Scroller, Keys) {
  TQuickScroller* s = Make(TRect{10, 10, 210, 30});
  s->SetTabStop(true);
  s->SetFocus();
  Pump();
  // The answer 1 is DLGC_WANTARROWS, which keeps dialog navigation from taking the arrow keys.
  EXPECT_EQ(SendMessage(s->Handle(), WM_GETDLGCODE, 0, 0), 1);
  struct Case {
    int Vk;
    double Want;
  };
  // Pages step by 10 and lines by 1. VK_INSERT ends at 50 yet counts as handled, with KeyActive
  // set and a release on key up. VK_UP and VK_DOWN are not taken by a horizontal scroller, so they
  // must cause no release.
  const Case cases[] = {{VK_NEXT, 60}, {VK_PRIOR, 40}, {VK_END, 100}, {VK_HOME, 0},
                        {VK_RIGHT, 51}, {VK_LEFT, 49}, {VK_INSERT, 50}, {VK_UP, 50}, {VK_DOWN, 50}};
  for (const Case& c : cases) {
    s->SetPositionEx(false, 0, 50);
    count.Releases = 0;
    hl::KeyDown(c.Vk);
    Pump();
    EXPECT_DOUBLE_EQ(s->Position, c.Want) << c.Vk;
    const bool handled = c.Vk != VK_UP && c.Vk != VK_DOWN;
    EXPECT_EQ(s->KeyActive, handled);
    hl::KeyUp(c.Vk);
    Pump();
    EXPECT_EQ(count.Releases, handled ? 1 : 0) << c.Vk;
    EXPECT_FALSE(s->KeyActive);
  }
  // Focus lost while a key is held: released.
  hl::KeyDown(VK_RIGHT);
  Pump();
  count.Releases = 0;
  // The focus moves twice, but the held key may be released just once.
  form->SetFocus();
  back->SetFocus();
  Pump();
  EXPECT_EQ(count.Releases, 1);
  hl::KeyUp(VK_RIGHT);
  Pump();
  delete s;
}

TEST_F(Scroller, ThumbDrags) {
  // With nbSlideKnob the grab point stays; without, the thumb centres on
  // the pointer. 178 pixels of travel cover 100.
  for (bool slide : {true, false}) {
    TQuickScroller* s = Make(TRect{10, 10, 210, 30}, slide ? TNumBarOptions{nbHideArrows, nbSlideKnob}
                                                          : TNumBarOptions{nbHideArrows});
    const TPoint a = At(s, 5, 10);  // inside the thumb at 0..22
    hl::MouseMove(a.X, a.Y);
    hl::MouseDown();
    Pump();
    EXPECT_TRUE(s->Thumb->Down);
    // DragKind tells the drags apart: 1 moves the thumb, 2 is a relative drag, 3 draws a new
    // selection, 4 and 5 move its start and end edge, and -1 means no drag.
    EXPECT_EQ(s->DragKind, 1);
    // Centring must not move it either: 5 - 10 - 1 is negative and is held at 0.
    EXPECT_DOUBLE_EQ(s->Position, 0);
    hl::MouseMove(a.X + 89, a.Y);
    Pump();
    // Centred: the knob's half (10) before the pointer at 94.
    EXPECT_NEAR(s->Position, slide ? 50 : (94 - 10 - 1) * 100.0 / 178, 1e-9) << slide;
    hl::MouseUp();
    Pump();
    EXPECT_EQ(s->DragKind, -1);
    EXPECT_FALSE(s->Thumb->Down);
    EXPECT_GE(count.Releases, 1);
    delete s;
  }
}

TEST_F(Scroller, DragsNeverWrap) {
  TQuickScroller* s = Make(TRect{10, 10, 210, 30}, TNumBarOptions{nbHideArrows, nbSlideKnob, nbEndless});
  const TPoint a = At(s, 5, 10);
  // 300 pixels are far more than the 178 of travel, so a wrapping drag would not end at 100.
  hl::Drag(a.X, a.Y, a.X + 300, a.Y);
  Pump();
  EXPECT_DOUBLE_EQ(s->Position, 100);
  // The drag must leave the option set, or the wrap checked next would not happen.
  EXPECT_TRUE(s->Options.Contains(nbEndless));
  s->SetPositionEx(false, 0, 101);  // outside a drag it wraps
  EXPECT_DOUBLE_EQ(s->Position, 0);
  delete s;
}

TEST_F(Scroller, TrackPresses) {
  TQuickScroller* s = Make(TRect{10, 10, 210, 30});
  // A press on the track centres the thumb on the pointer.
  hl::Click(At(s, 100, 10).X, At(s, 100, 10).Y);
  Pump();
  EXPECT_NEAR(s->Position, 50, 1e-9);
  delete s;

  // Incremental: a press beside the thumb is an arrow press; Shift inverts.
  s = Make(TRect{10, 10, 210, 30}, TNumBarOptions{nbSlideKnob, nbIncrementalScroll});
  s->LineSize = 5;
  s->SetPositionEx(false, 0, 50);
  // At 50 the thumb lies between the two click points, so 40 is before it and 160 after it. Each
  // click moves one LineSize instead of jumping to the pointer.
  hl::Click(At(s, 40, 10).X, At(s, 40, 10).Y);
  Pump();
  EXPECT_DOUBLE_EQ(s->Position, 45);
  hl::Click(At(s, 160, 10).X, At(s, 160, 10).Y);
  Pump();
  EXPECT_DOUBLE_EQ(s->Position, 50);
  hl::KeyDown(VK_SHIFT);
  hl::Click(At(s, 40, 10).X, At(s, 40, 10).Y);
  hl::KeyUp(VK_SHIFT);
  Pump();
  // Centred on the pointer at 40: knob 20, track from 23, 134 pixels of travel.
  EXPECT_NEAR(s->Position, (40 - 10 - 23) * 100.0 / 134, 1e-9);
  delete s;
}

TEST_F(Scroller, RelativeDrags) {
  for (Button b : {Button::Middle, Button::Right}) {
    TQuickScroller* s = Make(TRect{10, 10, 210, 30});
    // A relative drag moves by pixels times MoveSpeed, wherever the press was: 20 * 0.5 takes 50
    // to 60.
    s->MoveSpeed = 0.5f;
    s->SetPositionEx(false, 0, 50);
    const TPoint a = At(s, 150, 10);
    hl::MouseMove(a.X, a.Y);
    hl::MouseDown(b);
    Pump();
    EXPECT_EQ(s->DragKind, 2);
    hl::MouseMove(a.X + 20, a.Y);
    Pump();
    EXPECT_DOUBLE_EQ(s->Position, 60);
    hl::MouseUp(b);
    Pump();
    EXPECT_EQ(s->DragKind, -1);
    // EndlessDragStart is shared by all scrollers, so the end of a drag has to put it back to
    // NoEndlessDrag.
    EXPECT_EQ(EndlessDragStart.X, NoEndlessDrag);
    delete s;
  }
  // Alt with the left button, and a linked scroller that moves instead.
  TQuickScroller* s = Make(TRect{10, 10, 210, 30});
  TQuickScroller* other = Make(TRect{10, 40, 210, 60});
  s->LinkedScroller = other;
  // The linked scroller's own speed counts: 5 pixels * 2 takes it from 10 to 20, while the pressed
  // one stays at 50.
  other->MoveSpeed = 2;
  s->SetPositionEx(false, 0, 50);
  other->SetPositionEx(false, 0, 10);
  const TPoint a = At(s, 150, 10);
  hl::MouseMove(a.X, a.Y);
  hl::KeyDown(VK_MENU);
  hl::MouseDown();
  Pump();
  hl::MouseMove(a.X + 5, a.Y);
  Pump();
  hl::MouseUp();
  hl::KeyUp(VK_MENU);
  Pump();
  EXPECT_DOUBLE_EQ(s->Position, 50);
  EXPECT_DOUBLE_EQ(other->Position, 20);
  delete other;
  delete s;
}

TEST_F(Scroller, BeginDragFromAnotherControl) {
  TQuickScroller* s = Make(TRect{10, 10, 210, 30});
  s->SetPositionEx(false, 0, 50);
  const TPoint a = At(back, 300, 200);
  // The pointer goes to the start point first, so the later movement measures exactly 7 pixels
  // from there.
  hl::MouseMove(a.X, a.Y);
  s->BeginDragFrom(back, 300, 200);
  EXPECT_EQ(s->DragKind, 2);
  hl::MouseMove(a.X - 7, a.Y);
  Pump();
  EXPECT_DOUBLE_EQ(s->Position, 43);
  // The drag began without a button press here; letting go of the middle button ends it.
  hl::MouseUp(Button::Middle);
  Pump();
  EXPECT_EQ(s->DragKind, -1);
  delete s;
}

TEST_F(Scroller, ExtraButtonsPressArrowsByOrientation) {
  struct Case {
    TTrackBarOrientation Orientation;
    Button B;
    double Want;
  };
  // The direction turns round with the orientation: X1 steps down when horizontal and up when
  // vertical.
  const Case cases[] = {{trHorizontal, Button::X1, 49},
                        {trHorizontal, Button::X2, 51},
                        {trVertical, Button::X1, 51},
                        {trVertical, Button::X2, 49}};
  for (const Case& c : cases) {
    TQuickScroller* s = Make(TRect{10, 10, 210, 30}, TNumBarOptions{nbSlideKnob});
    if (c.Orientation == trVertical) {
      s->SetOrientation(trVertical);
      s->SetBounds(10, 10, 20, 200);
      Pump();
    }
    s->SetPositionEx(false, 0, 50);
    const TPoint a = c.Orientation == trVertical ? At(s, 10, 150) : At(s, 150, 10);
    hl::MouseMove(a.X, a.Y);
    hl::MouseDown(c.B);
    Pump();
    EXPECT_DOUBLE_EQ(s->Position, c.Want) << (int)c.Orientation << " " << (int)c.B;
    hl::MouseUp(c.B);
    hl::MouseUp();
    Pump();
    delete s;
  }
}

TEST_F(Scroller, SelectionEdgesZoomAndNewSelections) {
  // Inside the relative drag's wrap area.
  TQuickScroller* s = Make(TRect{10, 100, 210, 120}, TNumBarOptions{nbHideArrows, nbCanSelect});
  // The arguments are minimum, maximum and SelMin, the shortest selection allowed.
  s->SetRange(0, 100, 5);
  // The end comes before the start: 40, 20 selects 20..40, which gives Position 20 and SelLength
  // 20.
  s->SetSelRange(true, 0, 40, 20);
  EXPECT_DOUBLE_EQ(s->Position, 20);
  EXPECT_DOUBLE_EQ(s->SelLength, 20);
  EXPECT_EQ(s->KnobSize, 0);
  // The end edge dragged far past the start: never shorter than SelMin.
  const Integer end = s->Thumb->BoundsRect().Right;
  TPoint a = At(s, end - 2, 10);
  hl::MouseMove(a.X, a.Y);
  hl::MouseDown();
  Pump();
  EXPECT_EQ(s->DragKind, 5);
  // The start is the fixed side, so the selection ends up as 20..25 and is not turned over.
  hl::MouseMove(a.X - 150, a.Y);
  Pump();
  EXPECT_DOUBLE_EQ(s->Position, 20);
  EXPECT_DOUBLE_EQ(s->SelLength, 5);
  hl::MouseUp();
  Pump();
  // The start edge, taken 1 pixel before the thumb (its hit margin).
  s->SetSelRange(true, 0, 40, 20);
  a = At(s, s->Thumb->Left() - 1, 10);
  hl::MouseMove(a.X, a.Y);
  hl::MouseDown();
  Pump();
  EXPECT_EQ(s->DragKind, 4);
  // Here the end at 40 is fixed, and the start stops at 35.
  hl::MouseMove(a.X + 150, a.Y);
  Pump();
  EXPECT_DOUBLE_EQ(s->Position + s->SelLength, 40);
  EXPECT_DOUBLE_EQ(s->SelLength, 5);
  hl::MouseUp();
  Pump();
  // Ctrl: a new selection from the press point.
  a = At(s, 150, 10);
  hl::MouseMove(a.X, a.Y);
  hl::KeyDown(VK_CONTROL);
  hl::MouseDown();
  Pump();
  EXPECT_EQ(s->DragKind, 3);
  hl::MouseMove(a.X + 30, a.Y);
  Pump();
  hl::MouseUp();
  hl::KeyUp(VK_CONTROL);
  Pump();
  EXPECT_NEAR(s->Position, s->PixelToValue(150), 1e-9);
  EXPECT_NEAR(s->Position + s->SelLength, s->PixelToValue(180), 1e-9);
  // ZoomAt keeps the anchor's value in place.
  s->SetSelRange(true, 0, 40, 20);
  // The arguments are the length factor and the anchor, 0 for the start and 1 for the end. 20..40
  // halved around its middle 30 gives 25..35; doubling that with the end 35 held gives 15..35.
  s->ZoomAt(0.5, 0.5);
  EXPECT_DOUBLE_EQ(s->Position, 25);
  EXPECT_DOUBLE_EQ(s->SelLength, 10);
  s->ZoomAt(2, 1);
  EXPECT_DOUBLE_EQ(s->Position, 15);
  EXPECT_DOUBLE_EQ(s->SelLength, 20);
  s->SetSelRange(true, 0, 100, 90);
  // Holding the start would give 90..120, so the window is shifted back to 70..100 with its length
  // kept.
  s->ZoomAt(3, 0);  // held below MoveMax
  EXPECT_DOUBLE_EQ(s->Position + s->SelLength, 100);
  EXPECT_DOUBLE_EQ(s->SelLength, 30);
  // A zoom drag (middle button): vertical movement changes the length
  // around the centre.
  s->SetSelRange(true, 0, 60, 40);
  s->MoveSpeed = 0.1f;
  a = At(s, 100, 10);
  hl::MouseMove(a.X, a.Y);
  hl::MouseDown(Button::Middle);
  Pump();
  // Ctrl goes down after the press, in a drag that is already running; pressed before a left press
  // it starts a new selection instead.
  hl::KeyDown(VK_CONTROL);
  hl::MouseMove(a.X, a.Y - 10);  // delta +10: 2^1 = twice as long
  Pump();
  hl::KeyUp(VK_CONTROL);
  hl::MouseUp(Button::Middle);
  Pump();
  // 40..60 becomes 30..70: the length doubles and the centre stays at 50.
  EXPECT_NEAR(s->SelLength, 40, 1e-5);  // MoveSpeed is a Single
  EXPECT_NEAR(s->Position + s->SelLength / 2, 50, 1e-5);
  delete s;
}

// --- smoothing, inertia and repeat ------------------------------------------------

TEST_F(Scroller, SmoothingFiresEveryFrameUntilSettled) {
  // The sign picks what is smoothed: a positive time the position alone, a negative one the length
  // as well. The window starts as 10..20 and goes to 50..60 or 50..80.
  for (Integer time : {350, -200}) {
    TQuickScroller* s = Make(TRect{10, 10, 210, 30}, TNumBarOptions{nbHideArrows, nbCanSelect});
    s->SetRange(0, 100, 1);
    s->SetSelRange(false, 0, 20, 10);
    s->SetSmoothingTime(time);
    count.Changes = 0;
    // A positive time smooths the position of a window of unchanged length.
    s->SetSelRange(true, swAnimate, time > 0 ? 60 : 80, 50);
    EXPECT_TRUE(s->SmoothingRuns());
    // Position takes the target at once; only the display values lag behind.
    EXPECT_DOUBLE_EQ(s->Position, 50);
    const double first = s->GetDisplayPosition();
    EXPECT_LT(first, 50);
    if (time < 0) {
      EXPECT_LT(s->GetDisplaySelLength(), 30);
    }
    int frames = 0, changes = count.Changes;
    // The limit of 500 frames turns smoothing that never settles into a failed check instead of an
    // endless loop.
    while (s->SmoothingRuns() && frames < 500) {
      Run(1);
      ++frames;
      if (s->SmoothingRuns()) {
        EXPECT_EQ(count.Changes, changes + 1) << "frame " << frames;
      }
      changes = count.Changes;
    }
    EXPECT_FALSE(s->SmoothingRuns());
    EXPECT_GT(frames, 5);
    // Once settled, the field holds the marker NoDisplayValue and the getter returns Position
    // itself, so the comparison can be exact.
    EXPECT_EQ(s->DisplayPosition, NoDisplayValue);
    EXPECT_EQ(s->GetDisplayPosition(), 50);
    EXPECT_EQ(s->GetDisplaySelLength(), time > 0 ? 10 : 30);
    delete s;
  }
  // A positive time smooths the position only: a length change is shown at once.
  TQuickScroller* s = Make(TRect{10, 10, 210, 30}, TNumBarOptions{nbHideArrows, nbCanSelect});
  s->SetSmoothingTime(350);
  s->SetSelRange(true, swAnimate, 80, 50);
  EXPECT_FALSE(s->SmoothingRuns());
  EXPECT_EQ(s->GetDisplayPosition(), 50);
  delete s;
}

TEST_F(Scroller, SmoothingFactorZeroActsAtOnce) {
  // The smoothing factor is shared beyond this scroller, so it is saved here and put back before
  // the test ends.
  const Integer saved = AnimSmoothingPreference;
  SetSmoothingFactor(0);
  TQuickScroller* s = Make(TRect{10, 10, 210, 30});
  s->SetSmoothingTime(350);
  count.Changes = 0;
  s->SetPositionEx(true, swAnimate, 70);
  EXPECT_FALSE(s->SmoothingRuns());
  EXPECT_EQ(s->GetDisplayPosition(), 70);
  EXPECT_EQ(count.Changes, 1);
  SetSmoothingFactor(saved);
  delete s;
}

TEST_F(Scroller, InertiaFromTheSamples) {
  TQuickScroller* s = Make(TRect{10, 10, 210, 30});
  s->SetInertiaTime(400);
  // Released within 23 ms of the first sample: no inertia.
  s->SetPositionEx(true, swSample, 10);
  orbit::AdvanceClock(20);
  s->SetPositionEx(true, swSample, 12);
  s->Release();
  EXPECT_EQ(s->Velocity, 0);
  EXPECT_FALSE(s->InertiaRuns());

  // A flick: samples at t and t + 30; released 10 ms later.
  s->SetPositionEx(false, 0, 10);
  s->SetPositionEx(true, swSample, 12);  // previous: 10 now, last: 12 now
  orbit::AdvanceClock(30);
  s->SetPositionEx(true, swSample, 20);  // previous: 12, last: 20
  orbit::AdvanceClock(10);
  const double start = s->Position;
  s->Release();
  // Previous sample 40 ms old: E = -10, speed (20 - 12) / 40 per ms.
  const double speed = 8.0 / 40 * 16;
  ASSERT_TRUE(s->InertiaRuns());
  // The first step ran at once.
  EXPECT_NEAR(s->Position, start + speed * AnimTimerSmoothingFactor(400), 1e-9);
  double v = s->Velocity;
  Run(1);
  // The speed decays to 1 % over the inertia time of 400 ms, so one 16 ms step keeps about 83 % of
  // it.
  EXPECT_NEAR(s->Velocity, v * std::exp(16 * std::log(0.01) / 400), 1e-9);
  for (int i = 0; i < 400 && s->InertiaRuns(); ++i) Run(1);
  EXPECT_FALSE(s->InertiaRuns());
  EXPECT_GT(s->Position, 30);

  // A stretched time: the previous sample (12) is 100 ms old at the release.
  s->SetPositionEx(false, 0, 10);
  s->SetPositionEx(true, swSample, 12);
  orbit::AdvanceClock(100);
  s->SetPositionEx(true, swSample, 12.5);
  s->Release();
  // The 50 ms beyond the first 50 are stretched: (6 * 6 - 1) * 10 = 350, so the 0.5 units are
  // divided by 400 ms instead of 100. A pause before the release thus leaves little speed.
  const double e = (std::pow(50 * 0.1 + 1, 2) - 1) * 10;
  // The first step ran at once.
  EXPECT_NEAR(s->Velocity, (12.5 - 12) / (e + 50) * 16 * AnimTimerSmoothingFactor(400), 1e-9);
  delete s;
}

TEST_F(Scroller, ElasticSpringsBackAndPagesSnap) {
  TQuickScroller* s = Make(TRect{10, 10, 210, 30}, TNumBarOptions{nbHideArrows, nbSlideKnob, nbElastic});
  s->SetMoveRange(80, 0);
  s->SetPositionEx(true, 0, 95);
  // While held, the position may stay beyond the maximum of 80; Release brings it back.
  EXPECT_DOUBLE_EQ(s->Position, 95);
  s->Release();
  EXPECT_DOUBLE_EQ(s->Position, 80);
  // With smoothing the spring is animated.
  s->SetSmoothingTime(200);
  s->SetPositionEx(true, 0, 95);
  s->Release();
  EXPECT_DOUBLE_EQ(s->Position, 80);
  // Position is back at once, and the display still has to travel from beyond 80.
  EXPECT_GT(s->GetDisplayPosition(), 80);
  Run(60);
  EXPECT_EQ(s->GetDisplayPosition(), 80);
  delete s;

  s = Make(TRect{10, 10, 210, 30}, TNumBarOptions{nbHideArrows, nbSnapToPage});
  s->PageSize = 10;
  s->SetPositionEx(true, 0, 23);
  s->Release();
  EXPECT_DOUBLE_EQ(s->Position, 20);
  // 25 is 2.5 pages, which rounds to 2 and so to 20.
  s->SetPositionEx(true, 0, 25);  // ties to even pages
  s->Release();
  EXPECT_DOUBLE_EQ(s->Position, 20);
  s->PageSize = 0;  // no page: left alone
  s->SetPositionEx(true, 0, 27);
  s->Release();
  EXPECT_DOUBLE_EQ(s->Position, 27);
  delete s;
}

TEST_F(Scroller, ArrowRepeat) {
  TQuickScroller* s = Make(TRect{10, 10, 210, 30}, TNumBarOptions{nbSlideKnob});
  s->SetPositionEx(false, 0, 50);
  const TPoint a = At(s, 190, 10);  // the second arrow
  hl::MouseMove(a.X, a.Y);
  hl::MouseDown();
  Pump();
  EXPECT_DOUBLE_EQ(s->Position, 51);
  EXPECT_EQ(s->RepeatDirection, 1);
  // The press itself made the first step. The repeat starts after 240 ms, so 23 advances of 10 ms
  // must not move it yet; after that a step follows every 30 ms, three of them taking 52 to 55.
  for (int i = 0; i < 23; ++i) {
    orbit::AdvanceClock(10);
    Pump();
  }
  EXPECT_DOUBLE_EQ(s->Position, 51);  // 230 ms
  orbit::AdvanceClock(10);
  Pump();
  EXPECT_DOUBLE_EQ(s->Position, 52);  // 240 ms
  for (int i = 0; i < 3; ++i) {
    orbit::AdvanceClock(30);
    Pump();
  }
  EXPECT_DOUBLE_EQ(s->Position, 55);
  count.Releases = 0;
  hl::MouseUp();
  Pump();
  EXPECT_EQ(s->RepeatDirection, 0);
  EXPECT_EQ(count.Releases, 1);
  // Long enough for several repeats, so a timer still running after the release would show.
  orbit::AdvanceClock(300);
  Pump();
  EXPECT_DOUBLE_EQ(s->Position, 55);
  // nbReversed steps backwards.
  s->SetOptions(TNumBarOptions{nbSlideKnob, nbReversed});
  // The pointer still rests on the second arrow, which now steps from 55 down to 54.
  hl::MouseDown();
  Pump();
  hl::MouseUp();
  Pump();
  EXPECT_DOUBLE_EQ(s->Position, 54);
  delete s;
}

}  // namespace
