// The vector form's own moves and sizes: its zones, the mouse drags with
// their threshold and square sizing, capture loss, the touch pan and the
// two-finger tap, the show highlight, the style metrics and the panel's
// sizing corner.
#include <gtest/gtest.h>

#include <vector>

#include "display/Headless.h"
#include "foundation/SharedLibs.h"
#include "ui/CommonQuickControls2.h"
#include "ui/QuickDispMetrics.h"
#include "ui/WPControl.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinInput.h"

namespace {
void Pump() { Application->ProcessMessages(); }

class VectorDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    orbit::SetVirtualClock(true);  // the effects' frames come from the virtual clock
    SetHeadlessScreen(800, 600, 96);
    // Called on a temporary, because what matters is its effect on the global DragThreshold.
    TDispMetrics().SetPPI(96);  // the drag threshold of 96 PPI
    UpdateDesktopWorkArea();
    FancyAnimations = 1;
  }
  void TearDown() override {
    // Null after a test that deletes its own forms, which delete accepts.
    delete form;
    Pump();
    // One test raises the level, and the global would carry that into the next one.
    FancyAnimations = 1;
    orbit::SetVirtualClock(false);
    FreeScratchDIBs();
  }
  // A sizable form with a 4-pixel border at R, shown.
  TVectorForm* Make(TRect R, TRect MinMax = TRect{100, 60, 8192, 8192}) {
    // The fixture keeps one form. A test that calls Make again must delete the earlier form first,
    // or its pointer is lost.
    form = new TVectorForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetColor(0x3B3731);
    form->SetMinMax(MinMax);
    form->SetWindowBorder(TRect{4, 4, 4, 4});
    form->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    ShowNoActivate(form);
    Pump();
    return form;
  }
  TVectorForm* form = nullptr;
};

TEST_F(VectorDrag, HitZones) {
  Make(TRect{200, 150, 500, 350});
  struct {
    // Points are relative to the 300 by 200 form. Zones 1 to 8 are left, right, top, top left, top
    // right, bottom, bottom left and bottom right, the last with the extra bit 0x100. A point in
    // the 4-pixel border itself gives 0, and the left zone ends after x = 15.
    TPoint P;
    Integer Zone;
  } cases[] = {{{10, 100}, 1},  {{290, 100}, 2}, {{150, 10}, 3},   {{10, 10}, 4},     {{290, 10}, 5},
               {{150, 190}, 6}, {{10, 190}, 7},  {{290, 190}, 0x108}, {{150, 100}, 0}, {{2, 100}, 0},
               {{15, 100}, 1},  {{16, 100}, 0}};
  for (const auto& c : cases) EXPECT_EQ(form->HitZone(c.P.X, c.P.Y), c.Zone) << c.P.X << "," << c.P.Y;

  form->Options << wpNoMoveFromClient;
  // -2 stands for no drag at all, where 0 would let the form be moved. The sizing zones are not
  // affected.
  EXPECT_EQ(form->HitZone(150, 100), -2);
  EXPECT_EQ(form->HitZone(2, 100), -2);
  EXPECT_EQ(form->HitZone(10, 100), 1);
  form->Options >> wpNoMoveFromClient;

  // 292 is the content width of the 300-pixel form. With the width fixed, the corner keeps its bit
  // but sizes the height alone, so 0x108 becomes 0x106.
  form->SetMinMax(TRect{292, 60, 292, 8192});  // fixed width: no side zones, the corner bit stays
  EXPECT_EQ(form->HitZone(10, 100), 0);
  EXPECT_EQ(form->HitZone(290, 190), 0x106);
  form->FixMinMaxToClient();
  for (const auto& c : cases) EXPECT_EQ(form->HitZone(c.P.X, c.P.Y), 0) << "fixed size";
}

TEST_F(VectorDrag, AMoveWaitsForTheThreshold) {
  Make(TRect{200, 150, 500, 350});
  ASSERT_EQ(DragThreshold, 2);
  orbit::headless::MouseMove(350, 250);
  orbit::headless::MouseDown();
  Pump();
  EXPECT_EQ(form->DragMode, 0) << "pending";
  // One pixel from the press is within the threshold of 2; the move to 353 makes it 3 and starts
  // the drag.
  orbit::headless::MouseMove(351, 250);
  Pump();
  EXPECT_EQ(form->Left(), 200);
  EXPECT_EQ(form->DragMode, 0);
  orbit::headless::MouseMove(353, 250);
  Pump();
  EXPECT_EQ(form->DragMode, -1) << "moving; nothing moved yet";
  EXPECT_EQ(form->Left(), 200);
  orbit::headless::MouseMove(380, 270);
  Pump();
  // The distance counts from the press at (350, 250), not from where the threshold was passed: 30
  // right and 20 down.
  EXPECT_EQ(form->BoundsRect(), (TRect{230, 170, 530, 370}));
  orbit::headless::MouseUp();
  Pump();
  EXPECT_EQ(form->DragMode, -2);

  // A fixed-size form moves the same way.
  form->FixMinMaxToClient();
  // The press is 10 pixels inside the corner, which would size a sizable form; with the size fixed
  // it moves the form by (20, 10).
  orbit::headless::Drag(240, 180, 260, 190);
  EXPECT_EQ(form->Left(), 250);
  EXPECT_EQ(form->Top(), 180);
}

TEST_F(VectorDrag, EachZoneSizesItsEdges) {
  struct {
    const char* Name;
    // From is the screen point of the press and By the way the mouse goes. In the square rows the
    // width leads and the height follows it: 300 + 30 = 330 puts the bottom at 150 + 330 = 480 and
    // the vertical way of 10 is ignored.
    TPoint From, By;
    bool Shift;
    TRect Want;
  } cases[] = {
      {"left", {205, 250}, {-30, 5}, false, {170, 150, 500, 350}},
      {"right", {495, 250}, {30, 5}, false, {200, 150, 530, 350}},
      {"top", {350, 155}, {5, -20}, false, {200, 130, 500, 350}},
      {"bottom", {350, 345}, {5, 25}, false, {200, 150, 500, 375}},
      {"top left", {205, 155}, {-10, -20}, false, {190, 130, 500, 350}},
      {"top right", {495, 155}, {10, -20}, false, {200, 130, 510, 350}},
      {"bottom left", {205, 345}, {-10, 20}, false, {190, 150, 500, 370}},
      {"bottom right", {495, 345}, {30, 20}, false, {200, 150, 530, 370}},
      {"bottom right square", {495, 345}, {30, 10}, true, {200, 150, 530, 480}},
      {"top right square", {495, 155}, {-100, 0}, true, {200, 150, 400, 350}},
      {"bottom left square", {205, 345}, {10, -100}, true, {210, 150, 500, 440}},
  };
  for (const auto& c : cases) {
    Make(TRect{200, 150, 500, 350});
    // Held from before the press until after the release, so the whole drag is square.
    if (c.Shift) orbit::headless::KeyDown(VK_SHIFT);
    orbit::headless::Drag(c.From.X, c.From.Y, c.From.X + c.By.X, c.From.Y + c.By.Y);
    if (c.Shift) orbit::headless::KeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(form->BoundsRect(), c.Want) << c.Name;
    EXPECT_EQ(form->DragMode, -2) << c.Name;
    delete form;
    // Cleared so that neither TearDown nor the next round sees the deleted form.
    form = nullptr;
  }
}

TEST_F(VectorDrag, LosingTheCaptureEndsTheDrag) {
  Make(TRect{200, 150, 500, 350});
  orbit::headless::MouseMove(495, 345);
  orbit::headless::MouseDown();
  Pump();
  // Unlike a move, sizing starts with the press itself, without waiting for the threshold. The
  // zone is stored without its 0x100 bit.
  EXPECT_EQ(form->DragMode, 8);
  EXPECT_EQ(form->ActiveZone, 8);
  ReleaseCapture();
  Pump();
  EXPECT_EQ(form->DragMode, -2);
  // With the drag over, further mouse moves must leave the bounds alone.
  orbit::headless::MouseMove(520, 360);
  Pump();
  orbit::headless::MouseUp();
  Pump();
  EXPECT_EQ(form->BoundsRect(), (TRect{200, 150, 500, 350}));
}

TEST_F(VectorDrag, PanPicksItsZoneFromTheStart) {
  Make(TRect{200, 150, 500, 350});
  struct {
    Integer X;
    Integer Mode;
  } cases[] = {{10, 4}, {95, 4}, {96, 0}, {150, -1}, {203, -1}, {204, 5}, {290, 5}};
  // A pan starting left of 96 sizes the top left corner, one from 300 - 96 = 204 on the top right,
  // and one in between moves the form. All start at half the height.
  for (const auto& c : cases) {
    TGestureEventInfo g;
    g.GestureID = igiPan;
    g.Location = TPoint{c.X, 100};
    g.Flags = TInteractiveGestureFlags{gfBegin};
    bool handled = false;
    form->DoGesture(g, handled);
    EXPECT_TRUE(handled);
    // The table's 0 at x = 96 means the same as -1, the mode of a move.
    EXPECT_EQ(form->DragMode, c.Mode == 0 ? -1 : c.Mode) << c.X;
    g.Flags = TInteractiveGestureFlags{gfEnd};
    form->DoGesture(g, handled);
    EXPECT_EQ(form->DragMode, -2) << c.X;
  }
}

TEST_F(VectorDrag, TwoFingerTap) {
  Make(TRect{200, 150, 500, 350});
  TGestureEventInfo g;
  g.GestureID = igiTwoFingerTap;
  g.Location = TPoint{150, 100};
  // The distance between the fingers picks the action: 60 toggles maximized, 200 closes the form.
  g.Distance = 60;
  bool handled = false;
  form->DoGesture(g, handled);
  Pump();
  EXPECT_TRUE(handled);
  EXPECT_TRUE(form->GetMaximized());
  form->DoGesture(g, handled);
  Pump();
  EXPECT_FALSE(form->GetMaximized());
  g.Distance = 200;
  form->DoGesture(g, handled);
  Pump();
  // Closing hides the form but does not free it, so TearDown can still delete it.
  EXPECT_FALSE(form->Visible()) << "closed";
}

TEST_F(VectorDrag, TheShowHighlightSweepsFor900ms) {
  // Set before Make, since showing the form is what starts the sweep.
  FancyAnimations = 3;
  Make(TRect{200, 150, 500, 350});
  EXPECT_LT(form->ShowProgress, 1.0f);
  // 44 steps of 20 ms make 880 ms, just short of the end; the 40 ms after the loop go past 900.
  for (int t = 0; t < 880; t += 20) {
    orbit::AdvanceClock(20);
    Pump();
  }
  EXPECT_GT(form->ShowProgress, 0.9f);
  EXPECT_LT(form->ShowProgress, 1.0f);
  orbit::AdvanceClock(40);
  Pump();
  EXPECT_EQ(form->ShowProgress, 1.0f);
  // The form has to be hidden first, so that it is shown anew at the lower level.
  form->Hide();
  Pump();
  FancyAnimations = 2;
  ShowNoActivate(form);
  Pump();
  EXPECT_EQ(form->ShowProgress, 1.0f) << "below level 3 no highlight";
}

// Counts the system's questions about its gestures.
class TGestureQuery : public TVectorForm {
 public:
  using TVectorForm::TVectorForm;
  void Dispatch(TMessage& M) override {
    // The base class goes first, as its answer stands in the message's result afterwards.
    TVectorForm::Dispatch(M);
    if (M.Msg == WM_TABLET_QUERYSYSTEMGESTURESTATUS) Answers.push_back(M.Result);
  }
  std::vector<LRESULT> Answers;
};

TEST_F(VectorDrag, SizingZonesTurnTheSystemGesturesOff) {
  auto* f = new TGestureQuery(nullptr);
  // Make builds a plain TVectorForm, so the form is set up by hand and handed to the fixture for
  // deletion.
  form = f;
  f->SetBorderStyle(bsNone);
  f->SetMinMax(TRect{100, 60, 8192, 8192});
  f->SetWindowBorder(TRect{4, 4, 4, 4});
  f->SetBounds(200, 150, 300, 200);
  ShowNoActivate(f);
  Pump();
  // A landing contact asks the window under it.
  for (TPoint p : {TPoint{205, 250}, TPoint{350, 250}}) {
    // Screen x 205 is 5 pixels into the form and inside its left zone; 350 is its middle.
    orbit::headless::Touch({{1, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY, (double)p.X, (double)p.Y}});
    orbit::headless::Touch({{1, TOUCHEVENTF_UP | TOUCHEVENTF_PRIMARY, (double)p.X, (double)p.Y}});
    Pump();
  }
  ASSERT_EQ(f->Answers.size(), 2u);
  EXPECT_EQ(f->Answers[0], 0x198319) << "in the left zone";
  EXPECT_EQ(f->Answers[1], 0) << "in the middle";
}

TEST_F(VectorDrag, StyleMetrics) {
  Make(TRect{200, 150, 500, 350});
  form->ApplyStyleMetrics(fsFlat);
  EXPECT_EQ(form->WindowBorder, (TRect{1, 1, 1, 1}));
  EXPECT_EQ(form->CaptionOffset[0].X, 2);
  EXPECT_EQ(form->CaptionOffset[1].X, 2);
  EXPECT_EQ(form->CaptionOffset[1].Y, 1);
  EXPECT_FALSE(form->IsSizable()) << "fixed size";
  // Taken after the flat style was applied, so the loop shows that styles 3, 5 and -1 change none
  // of the three.
  const TRect bounds = form->BoundsRect();
  const TRect border = form->WindowBorder;
  const TRect minmax = form->MinMax;
  for (Integer style : {3, 5, -1}) {
    form->ApplyStyleMetrics(style);
    EXPECT_EQ(form->WindowBorder, border) << style;
    EXPECT_EQ(form->MinMax, minmax) << style;
    EXPECT_EQ(form->BoundsRect(), bounds) << style;
  }
}

TEST_F(VectorDrag, ThePanelsSizingCornerSizesItsForm) {
  Make(TRect{200, 150, 500, 350});
  ASSERT_TRUE(PanelFormSizer);
  // Starts the bottom right drag without a mouse press. The given screen point is the start, so
  // moving to (520, 360) adds 30 and 20 to the size.
  PanelFormSizer(form, TPoint{490, 340});
  EXPECT_EQ(form->DragMode, 8);
  orbit::headless::MouseMove(520, 360);
  Pump();
  orbit::headless::MouseUp();
  Pump();
  EXPECT_EQ(form->BoundsRect(), (TRect{200, 150, 530, 370}));
  EXPECT_EQ(form->DragMode, -2);
}
}  // namespace
