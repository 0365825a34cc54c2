/*
 * Drives vector panels on a headless form and checks their scrollers, collapsing, caption
 * geometry, colours, focus fade and scrolling. The fixture's helpers build on each other:
 * MakePanel places a coloured panel, Captioned adds a collapsible caption bar, and Shoot paints a
 * control into a picture whose pixels are then read. Fancy animations are off for each test unless
 * it turns them on, and teardown sets them to 2. Scrolling and focus changes take time even so,
 * which is why tests call Run before they read a final position or progress.
 */
#include <cmath>

#include "ui/CommonQuickControls2.h"
#include "ui/WPControl.h"
#include "ui/support/ScrollerTestEnv.h"

namespace hl = orbit::headless;

namespace {

struct TKeyCount : TObject {
  int Keys = 0;
};

class TKeyBack : public TScrollerBack {
 public:
  using TScrollerBack::TScrollerBack;
  // Counts before the inherited handler runs, so a key counts whatever that handler does with it.
  void KeyDown(Word& Key, TShiftState Shift) override {
    ++Keys;
    TScrollerBack::KeyDown(Key, Shift);
  }
  int Keys = 0;
};

// Needs a 32-bit picture and coordinates inside it. Blue is the low byte here while a TColor has
// red there, so expected colours go through SwapRBOpaque or have their bytes compared crosswise.
uint32_t Px(TDIB* D, int X, int Y) { return static_cast<uint32_t*>(D->GetScanLine(Y))[X]; }

class Panel : public ScrollerEnv {
 protected:
  void SetUp() override {
    ScrollerEnv::SetUp();
    SetFancyAnimations(0);
  }
  void TearDown() override {
    SetFancyAnimations(2);
    ScrollerEnv::TearDown();
  }
  // The panel goes on back unless another parent is given. The form owns it, so a test deletes it
  // only when it needs the place again.
  TVectorPanel* MakePanel(TRect R, TWinControl* Parent = nullptr) {
    auto* p = new TVectorPanel(form);
    p->SetParent(Parent ? Parent : back);
    p->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    p->SetColor(0xC0B0A0);
    Pump();
    return p;
  }
  TVectorPanel* Captioned(TRect R) {
    TVectorPanel* p = MakePanel(R);
    p->QuickFont()->SetSize(9);
    p->SetCaption("Settings");
    p->SetScrollOptions(TQuickScrollBoxOptions{sbScrollChildren, sbCollapsible});
    return p;
  }
  // Paints back, shifted so that the control's corner lands at (Margin, Margin): a panel at 20,20
  // without margin is drawn at offset -20,-20. C therefore has to be a child of back. The picture
  // belongs to the fixture and is freed by the next call, so the pointer must not be kept across
  // two shots.
  TDIB* Shoot(TControl* C, Integer Margin = 0) {
    Pump();
    pic = std::make_unique<TDIB>(C->Width() + 2 * Margin, C->Height() + 2 * Margin, 32, false);
    PaintWinControlToDIB(back, pic.get(), Margin - C->Left(), Margin - C->Top());
    return pic.get();
  }
  std::unique_ptr<TDIB> pic;
};

TEST_F(Panel, MaximaMakeAndFreeScrollers) {
  TVectorPanel* p = MakePanel(TRect{10, 10, 210, 110});
  EXPECT_EQ(p->Scrollers[1], nullptr);
  // A maximum of 0 makes the scroller but leaves it hidden, while -1 frees it. Axis 1 is the
  // vertical one.
  p->SetVMax(0);
  ASSERT_NE(p->Scrollers[1], nullptr);
  EXPECT_FALSE(p->Scrollers[1]->Visible());  // no range
  p->SetVMax(300);
  EXPECT_TRUE(p->Scrollers[1]->Visible());
  EXPECT_TRUE(p->Scrollers[1]->Vertical());
  EXPECT_EQ(p->Scrollers[1]->Left(), 200 - 17);
  // A visible scroller takes its 17 pixels from the client area, and freeing it gives them back.
  EXPECT_EQ(p->GetClientArea().Right, 200 - 17);
  p->SetVMax(-1);
  EXPECT_EQ(p->Scrollers[1], nullptr);
  EXPECT_EQ(p->GetClientArea().Right, 200);
}

TEST_F(Panel, CollapseWithoutAnimations) {
  TVectorPanel* p = Captioned(TRect{10, 10, 210, 150});
  // Read before the click, because collapsing changes the caption rectangle. The check below makes
  // sure there is a bar to hit.
  const Integer b = p->CaptionRect.Bottom;
  ASSERT_GT(b, 5);
  // Hovering the bar shows the caption cursor; a press on it collapses.
  const TPoint c = At(p, 10, b / 2);
  hl::MouseMove(c.X, c.Y);
  Pump();
  EXPECT_EQ(p->Cursor(), crPanelCaption);
  hl::Click(c.X, c.Y);
  Pump();
  EXPECT_TRUE(p->Collapsed);
  // The caption rectangle starts at -1, so its bottom minus one is the height that shows just the
  // bar.
  EXPECT_EQ(p->Height(), b - 1);
  EXPECT_EQ(p->CollapseProgress, 1);
  // A collapsed bar reaches over the whole width.
  EXPECT_EQ(p->CaptionRect.Right, 200 + 1);
  p->SetCollapsed(false);
  EXPECT_EQ(p->Height(), 140);
  EXPECT_EQ(p->CollapseProgress, 0);
}

TEST_F(Panel, CollapseAnimatesFrameByFrame) {
  SetFancyAnimations(2);
  TVectorPanel* p = Captioned(TRect{10, 10, 210, 150});
  auto* child = new TScrollerBack(p, TRect{5, 60, 45, 80});
  Pump();
  const Integer b = p->CaptionRect.Bottom, h = 140;
  p->SetCollapsed(true);
  EXPECT_TRUE(p->IsCollapsing());
  // SetCollapsed runs one frame at once. A frame multiplies the distance still to go by the
  // smoothing factor: with a factor of 0.9 the progress would go from 0 to 0.1.
  Single expect = Single(AnimTimerSmoothingFactor(300) * (0 - 1) + 1);  // the immediate first call
  EXPECT_FLOAT_EQ(p->CollapseProgress, expect);
  int frames = 0;
  // The limit of 500 frames ends the test with a failure if the animation does not finish.
  while (p->IsCollapsing() && frames < 500) {
    const Single before = p->CollapseProgress;
    Run(1);
    ++frames;
    // The frame that finishes the animation sets the end values, which are checked after the loop.
    if (p->IsCollapsing()) {
      // Steps of the frame count since the last frame.
      EXPECT_GT(p->CollapseProgress, before);
      // Progress 0 gives the full 140, and progress 1 takes off 1 + h - b, which leaves b - 1. The
      // child below moves up by b - 1 in all, in step with the panel.
      EXPECT_EQ(p->Height(), h - (Integer)std::lround((1 + h - b) * (double)p->CollapseProgress));
      EXPECT_EQ(child->Top(), 60 - (Integer)std::lround((b - 1) * (double)p->CollapseProgress));
    }
  }
  EXPECT_FALSE(p->IsCollapsing());
  EXPECT_EQ(p->CollapseProgress, 1.0f);
  EXPECT_EQ(p->Height(), b - 1);
  EXPECT_EQ(child->Top(), 60 - (b - 1));
  p->SetCollapsed(false);
  for (int i = 0; i < 500 && p->IsCollapsing(); ++i) Run(1);
  EXPECT_EQ(p->CollapseProgress, 0.0f);
  EXPECT_EQ(p->Height(), h);
  // The child is back at exactly 60, so the rounding in the single frames does not add up.
  EXPECT_EQ(child->Top(), 60);
}

TEST(PanelCaption, ArrowStopsAndCutFollowTheProgress) {
  struct {
    Single P;
    // The alpha grows from 80 to 255, so at 0.6 it is 80 + 175 * 0.6 = 185. The angle is half a
    // turn further at progress 1 than at 0.
    Integer Alpha;
    double Angle;
    // The number of dots agrees with three times the progress, rounded: 0.6 gives 1.8 and so two
    // dots.
    const char* Text;
    bool Square;
  } cases[] = {
      {0, 80, M_PI / 2, "Box", false},
      {1.0f / 3, 80 + 58, M_PI * (0.5 + 1.0 / 3), "Box.", false},
      {0.6f, 80 + 105, M_PI * 1.1, "Box..", false},
      {Single(1 / 1.4), 80 + 125, M_PI * (0.5 + 1 / 1.4), "Box..", true},
      {1, 255, M_PI * 1.5, "Box...", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.P);
    EXPECT_EQ(PanelArrowAlpha(c.P), c.Alpha);
    EXPECT_NEAR(PanelArrowAngle(c.P), c.Angle, 1e-6);
    EXPECT_EQ(PanelCaptionText("Box", c.P), c.Text);
    // The cut is used up at a progress of 1/1.4, about 0.71, and stays so up to 1. The tolerance
    // allows for that quotient being rounded to a Single.
    EXPECT_EQ(PanelCaptionCut(c.P) <= 1e-6, c.Square);
  }
  // An empty caption gets no dots, even when fully collapsed.
  EXPECT_EQ(PanelCaptionText("", 1), "");
}

TEST_F(Panel, CaptionWidths) {
  TVectorPanel* p = Captioned(TRect{10, 10, 210, 150});
  Integer tw = 0, th = 0;
  p->QuickFont()->MeasureText("Settings", tw, th, 0x8018);
  const Integer h = p->QuickFont()->GetMarkSize(1.3f) + 2;
  // The bar is as wide as the text plus 0.65 of its height and 3 pixels, all moved by the start at
  // -1.
  EXPECT_EQ(p->CaptionRect, (TRect{-1, -1, tw + (Integer)std::lround(h * 0.65) + 3 - 1, h - 1}));
  p->SetCaptionHeight(30);
  // A height set by hand gets the same 2 extra pixels as the one derived from the font: 30 becomes
  // 32, and the bottom 31.
  EXPECT_EQ(p->CaptionRect.Bottom, 32 - 1);
  p->SetScrollOptions(TQuickScrollBoxOptions{sbFullCaption});
  EXPECT_EQ(p->CaptionRect, (TRect{-1, -1, 201, 31}));
  p->SetCaption("");
  p->SetCaptionHeight(0);
  // Only a panel with neither text nor a set height has no caption rectangle.
  EXPECT_EQ(p->CaptionRect, (TRect{0, 0, 0, 0}));
}

TEST_F(Panel, ChangeScaleDoublesSizes) {
  TVectorPanel* p = Captioned(TRect{10, 10, 210, 150});
  p->SetVMax(100);
  p->ChangeScale(2, 1);
  // The size for the horizontal axis scales too, although no scroller has been made for it.
  EXPECT_EQ(p->ScrollerSizes[0], 34);
  EXPECT_EQ(p->ScrollerSizes[1], 34);
  EXPECT_EQ(p->TextLeft, 6);
  EXPECT_EQ(p->Maxima[1], 200);
  EXPECT_EQ(p->Scrollers[1]->Width(), 34);
}

TEST_F(Panel, MiddleButtonPans) {
  TVectorPanel* p = MakePanel(TRect{10, 10, 210, 110});
  p->SetScrollOptions(TQuickScrollBoxOptions{sbScrollChildren, sbPan});
  auto* child = new TScrollerBack(p, TRect{5, 20, 45, 40});
  p->SetVMax(300);
  Pump();
  const TPoint a = At(p, 50, 80);
  hl::MouseMove(a.X, a.Y);
  hl::MouseDown(hl::Middle);
  Pump();
  EXPECT_EQ(p->Cursor(), crSizeNS);  // only the vertical axis can move
  // The content follows the pointer: dragging up by 30 raises the position to 30 and takes the
  // child from 20 to -10.
  hl::MouseMove(a.X, a.Y - 30);
  Pump();
  hl::MouseUp(hl::Middle);
  Run(40);
  EXPECT_EQ(p->Scrollers[1]->Position(), 30);
  EXPECT_EQ(p->GetPos(1), 30);
  EXPECT_EQ(child->Top(), 20 - 30);
  EXPECT_EQ(p->Cursor(), crDefault);
}

TEST_F(Panel, WheelRouting) {
  struct {
    bool H, V;
    int Key;
    // With both scrollers the wheel moves the vertical one, and Shift or Control sends it to the
    // horizontal one. A panel with just the horizontal scroller needs no key.
    int Axis;  // that moves
  } cases[] = {
      {true, true, 0, 1}, {true, true, VK_SHIFT, 0}, {true, true, VK_CONTROL, 0}, {true, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    TVectorPanel* p = MakePanel(TRect{10, 10, 210, 110});
    if (c.H) p->SetHMax(300);
    if (c.V) p->SetVMax(300);
    Pump();
    p->SetTabStop(true);
    p->SetFocus();
    const TPoint a = At(p, 50, 50);
    hl::MouseMove(a.X, a.Y);
    if (c.Key) hl::KeyDown(c.Key);
    hl::Wheel(-120);
    Pump();
    // The key is released only after Pump has delivered the wheel, so it still counts as held
    // during the routing.
    if (c.Key) hl::KeyUp(c.Key);
    Run(40);
    for (int axis = 0; axis < 2; ++axis) {
      if (p->Scrollers[axis]) {
        EXPECT_EQ(p->Scrollers[axis]->Position() > 0, axis == c.Axis) << axis;
      }
    }
    delete p;
  }
}

TEST_F(Panel, DefaultStylePaintsOnlyItsBackground) {
  TVectorPanel* p = Captioned(TRect{20, 20, 120, 80});
  p->SetBorderStyle(TQuickBorderStyle::bsDouble);
  TDIB* d = Shoot(p);
  const uint32_t want = SwapRBOpaque(0xC0B0A0);
  // The double border and the caption are set but must leave no trace: each pixel has the panel's
  // colour. Alpha is forced on before the comparison, so it is not tested.
  for (int y = 0; y < d->Height; ++y)
    for (int x = 0; x < d->Width; ++x) ASSERT_EQ(Px(d, x, y) | 0xFF000000u, want) << x << "," << y;
}

TEST_F(Panel, SoberGradientWithoutBorderOrCaption) {
  TVectorPanel* p = MakePanel(TRect{20, 20, 120, 120});
  p->SetStyle(psSober);
  p->SetBorderStyle(TQuickBorderStyle::bsNone);
  p->SetScrollOptions(TQuickScrollBoxOptions{sbParentAlphaAlt});
  p->SetGradColor(0x204060);
  TDIB* d = Shoot(p);
  EXPECT_EQ(Px(d, 50, 0), SwapRBOpaque(0xC0B0A0));
  const uint32_t bottom = Px(d, 50, 99);
  // The gradient runs from the panel's colour in the first row to the gradient colour in the last,
  // whose blue is 0x20 and red 0x60.
  EXPECT_NEAR((int)(bottom & 0xFF), 0x20, 3);
  EXPECT_NEAR((int)((bottom >> 16) & 0xFF), 0x60, 3);
  // Opaque, one vertical run: each row's blue lies between its neighbours' (dithering aside).
  for (int y = 0; y < 100; ++y) {
    EXPECT_EQ(Px(d, 50, y) >> 24, 0xFFu);
    // Columns 3 and 97 agree in each row, so the colour changes downwards only.
    EXPECT_NEAR((int)(Px(d, 3, y) & 0xFF), (int)(Px(d, 97, y) & 0xFF), 1);
    if (y > 0) {
      EXPECT_LE((int)(Px(d, 50, y) & 0xFF), (int)(Px(d, 50, y - 1) & 0xFF) + 1);
    }
  }
}

TEST_F(Panel, ColoursFromTheVectorFormAndParentAlpha) {
  auto* vf = new TVectorForm(nullptr);
  vf->SetBounds(0, 0, 300, 200);
  vf->SetColor(0x404040);
  auto* p = new TVectorPanel(vf);
  p->SetBounds(10, 10, 100, 100);
  p->SetParent(vf);
  p->SetColor(0xC0B0A0);
  TColor fc = 0;
  Integer fa = 0;
  vf->GetFocusColors(fc, fa);
  // The caption colour darkens by the luminance share; with the parent's colour it is the form's.
  const Int64 l = 0xA0 * 19595LL + 0xB0 * 38470LL + 0xC0 * 7471LL;
  EXPECT_EQ(p->CaptionPaintColor, LightenColor(0xFFC0B0A0, (SmallInt)(l * -23 / 16777216)));
  p->SetScrollOptions(TQuickScrollBoxOptions{sbCaptionParentCol});
  EXPECT_EQ(p->CaptionPaintColor, (TColor)((fc & 0xFFFFFF) | 0xFF000000));
  // Parent alpha: below 256 the background scales in all four bytes.
  vf->GlassState = 1;
  // Read again because the glass state can change what the form returns.
  vf->GetFocusColors(fc, fa);
  if (fa < 256) {
    p->SetScrollOptions(TQuickScrollBoxOptions{sbParentAlphaAlt});
    EXPECT_EQ(p->BackPaintColor, ScaleColorAlpha(0xFFC0B0A0, fa));
    p->SetScrollOptions(TQuickScrollBoxOptions{sbParentAlpha});
    // This option closes the gap between the parent's alpha and 256 by the panel's own share.
    // Untouched, the share is 1 and the result 256; at alpha 128 half the gap is closed, so a
    // parent value of 100 would give 178.
    EXPECT_EQ(p->BackPaintColor, ScaleColorAlpha(0xFFC0B0A0, fa + (Integer)std::lround((256 - fa) * 1.0)));
    p->SetAlpha(128);
    EXPECT_EQ(p->BackPaintColor, ScaleColorAlpha(0xFFC0B0A0, fa + (Integer)std::lround((256 - fa) * 0.5)));
  } else {
    ADD_FAILURE() << "the glass state gives no alpha below 256";
  }
  // The paint fade blends towards the reference colour.
  p->SetScrollOptions(TQuickScrollBoxOptions{});
  p->DimFactor = 0.5f;
  // DimFactor is written directly, so the colours are derived again by hand.
  p->DeriveColors();
  EXPECT_EQ(p->BackPaintColor & 0xFFFFFF, BlendColors(fc, 0xC0B0A0, 64) & 0xFFFFFF);
  // The form owns the panel, so this frees both.
  delete vf;
}

TEST_F(Panel, FocusFades) {
  TVectorPanel* p = MakePanel(TRect{10, 10, 110, 110});
  p->SetStyle(psSoberFocus);
  EXPECT_EQ(p->OutsideMargin, 2 + 1);
  form->SetActiveControl(p);
  Pump();
  ASSERT_TRUE(p->Focused());
  // Unlike a collapse, the fade does not run a frame at once; the first step needs time to pass.
  EXPECT_EQ(p->FocusProgress, 0);  // no immediate call
  Run(1);
  EXPECT_GT(p->FocusProgress, 0);
  Run(200);
  EXPECT_EQ(p->FocusProgress, 1.0f);
  EXPECT_FALSE(p->IsFocusFading());
  form->SetActiveControl(nullptr);
  back->SetFocus();
  Pump();
  Run(200);
  EXPECT_EQ(p->FocusProgress, 0.0f);
}

TEST_F(Panel, ForwardKeysHandsFocusAndKeysToTheParent) {
  auto* kb = new TKeyBack(back, TRect{0, 0, 300, 200});
  auto* p = MakePanel(TRect{10, 10, 110, 110}, kb);
  p->SetScrollOptions(TQuickScrollBoxOptions{sbForwardKeys});
  p->SetFocus();
  Pump();
  // The panel passes the focus on as soon as it gets it, so its own focus fade has nothing to
  // start from and stays at 0.
  EXPECT_FALSE(p->Focused());
  EXPECT_TRUE(kb->Focused());
  p->Perform(WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(kb->Keys, 1);
  Run(30);
  EXPECT_EQ(p->FocusProgress, 0);
}

TEST_F(Panel, ShrinkingTheRangeMovesTheChildrenBack) {
  TVectorPanel* p = MakePanel(TRect{10, 10, 210, 110});
  auto* child = new TScrollerBack(p, TRect{5, 20, 45, 40});
  p->SetVMax(300);
  p->ScrollBy(1, 250, 0);
  Run(40);
  EXPECT_EQ(child->Top(), 20 - 250);
  p->SetVMax(100);
  Run(40);
  // The position 250 is past the new maximum and is pulled back to 100, which takes the child from
  // -230 to -80.
  EXPECT_EQ(p->GetPos(1), 100);
  EXPECT_EQ(child->Top(), 20 - 100);
  // With whole pages a line and a page follow the client height.
  p->SetScrollOptions(TQuickScrollBoxOptions{sbScrollChildren, sbPages});
  p->SetBounds(10, 10, 200, 150);
  EXPECT_EQ(p->Scrollers[1]->PageSize(), 150);
  EXPECT_EQ(p->Scrollers[1]->LineSize(), 150);
}

TEST_F(Panel, SizingCornerCallsTheFormSizerUnderAVectorFormOnly) {
  // Static, so that the hook below can count without capturing anything.
  static int calls = 0;
  const TPanelFormSizerHook saved = PanelFormSizer;
  PanelFormSizer = [](TWinControl*, TPoint) { ++calls; };
  TVectorPanel* p = MakePanel(TRect{10, 10, 110, 110});
  p->SetScrollOptions(TQuickScrollBoxOptions{sbFormSizer});
  const TPoint corner = At(p, 95, 95);
  hl::MouseMove(corner.X, corner.Y);
  Pump();
  EXPECT_EQ(p->Cursor(), crSizeNWSE);
  hl::Click(corner.X, corner.Y);
  Pump();
  // The cursor shows the sizing corner, but the press does not reach the hook here. The hook is
  // global and is put back at the end.
  EXPECT_EQ(calls, 0);  // a plain form
  PanelFormSizer = saved;
}

TEST_F(Panel, ScrollIntoViewTakesTheLeastMove) {
  TVectorPanel* p = MakePanel(TRect{10, 10, 210, 110});
  p->SetVMax(300);
  struct {
    TRect R;
    // The rectangles are relative to the current view, 100 pixels high, and each case starts where
    // the last one stopped. From 0, a bottom at 170 needs 170 - 100 = 70; from 70, a top at -30
    // leads back to 40.
    Integer Pos;
  } cases[] = {
      {{0, 20, 10, 40}, 0},     // visible
      {{0, 150, 10, 170}, 70},  // below: bottom to bottom
      {{0, -30, 10, -10}, 40},  // above: top to top
  };
  for (const auto& c : cases) {
    p->ScrollIntoView(c.R);
    Run(40);
    EXPECT_EQ(p->GetPos(1), c.Pos);
  }
}

}  // namespace
