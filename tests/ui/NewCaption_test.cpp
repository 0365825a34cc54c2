// The caption bar: the drag of a plain frameless form with its threshold,
// the sober style's alpha and text slide, the double click, the repaint of
// a caption change; and the base dialog form built on it.
#include <gtest/gtest.h>

#include <vector>

#include "display/Headless.h"
#include "foundation/SharedLibs.h"
#include "ui/BaseVectorForm.h"
#include "ui/NewCaption.h"
#include "ui/QuickDispMetrics.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinPaint.h"

namespace {
// Handles the messages waiting now and returns, so queued input has taken effect before the next
// check.
void Pump() { Application->ProcessMessages(); }

// Holds one form per test under a virtual clock and a fixed 96 PPI screen, so that pixel positions
// and timing are the same on each run.
class CaptionBar : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shared animation timer comes from its library, found here.
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    orbit::SetVirtualClock(true);
    SetHeadlessScreen(800, 600, 96);
    TDispMetrics().SetPPI(96);  // the drag threshold of 96 PPI
    UpdateDesktopWorkArea();
  }
  void TearDown() override {
    // The form goes first and its remaining messages are handled while the virtual clock still
    // runs. A test that made no form deletes null, which does nothing.
    delete form;
    Pump();
    orbit::SetVirtualClock(false);
    FreeScratchDIBs();
  }
  // A form at R with a caption bar.
  TNewCaption* MakeWithBar(TRect R) {
    // Make has already stored the new form in the member by the time the next line uses it as the
    // parent.
    auto* bar = new TNewCaption(Make(R));
    bar->SetParent(static_cast<TWinControl*>(form));
    return bar;
  }
  template <class T = TUnpaintedWPForm>
  T* Make(TRect R) {
    auto* f = new T(nullptr);
    // Records the form for TearDown to delete. A second call in the same test would overwrite the
    // pointer and leave the first form behind.
    form = f;
    f->SetBorderStyle(bsNone);
    f->SetColor(0x3B3731);
    f->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    f->SetCaption("Dialog");
    return f;
  }
  TCustomForm* form = nullptr;
};

TEST_F(CaptionBar, AttachesToItsFormAndFollowsTheCaption) {
  TNewCaption* bar = MakeWithBar(TRect{200, 150, 500, 350});
  TUnpaintedWPForm* f = bar->Form();
  EXPECT_EQ(f->CaptionBar, bar);
  // The form got its caption before the bar existed, so the bar has to read it when it attaches;
  // later changes are passed on by the form.
  EXPECT_EQ(bar->Caption(), "Dialog");
  EXPECT_EQ(bar->Align(), alTop);
  EXPECT_EQ(bar->Height(), 20);
  EXPECT_FALSE(bar->CanFocus());
  f->SetCaption("Renamed");
  EXPECT_EQ(bar->Caption(), "Renamed");
  delete bar;
  // The form must drop its pointer when the bar goes first, or it would keep a dangling one.
  EXPECT_EQ(f->CaptionBar, nullptr);
}

TEST_F(CaptionBar, DragsAPlainFormPastTheThreshold) {
  TNewCaption* bar = MakeWithBar(TRect{200, 150, 500, 350});
  TUnpaintedWPForm* f = bar->Form();
  ShowNoActivate(f);
  Pump();
  orbit::headless::MouseMove(300, 160);
  orbit::headless::MouseDown();
  Pump();
  orbit::headless::MouseMove(301, 160);
  Pump();
  EXPECT_EQ(f->Left(), 200) << "one pixel does not move it";
  orbit::headless::MouseMove(302, 160);
  Pump();
  // Once past the threshold the form catches up the full distance from the press: 302 - 300 = 2
  // pixels, not just the part beyond the threshold.
  EXPECT_EQ(f->Left(), 202);
  orbit::headless::MouseMove(320, 170);
  Pump();
  EXPECT_EQ(f->BoundsRect(), (TRect{220, 160, 520, 360}));
  orbit::headless::MouseUp();
  Pump();

  f->SetMaximized(true);
  Pump();
  const TRect max = f->BoundsRect();
  // The drag starts at y = 10 because the bar of a maximized form lies at the top of the screen.
  orbit::headless::Drag(300, 10, 340, 40);
  EXPECT_EQ(f->BoundsRect(), max) << "maximized: no move";
}

TEST_F(CaptionBar, SoberAlphaFollowsTheActivity) {
  TNewCaption* bar = MakeWithBar(TRect{200, 150, 500, 350});
  bar->SetStyle(CS_Sober);
  EXPECT_TRUE(bar->GetTransparent());
  bar->SetActivity(1);
  EXPECT_EQ(bar->FPaintAlpha, 256);
  bar->SetActivity(0);
  EXPECT_EQ(bar->FPaintAlpha, 128);
  bar->SetActivity(0.5f);
  // The alpha runs evenly from 128 without activity to 256 at full activity, so half gives 128 +
  // 64 = 192.
  EXPECT_EQ(bar->FPaintAlpha, 192);
}

// The leftmost column where the bar's text shows (brighter than a quarter), or -1.
int TextColumn(TNewCaption* Bar) {
  TDIB pic(Bar->Width(), Bar->Height(), 32, false);
  // Opaque black behind the bar keeps the background under the brightness limit, so only the text
  // can pass it.
  pic.FillRect(TRect{0, 0, Bar->Width(), Bar->Height()}, 0xFF000000, 256);
  PaintWinControlToDIB(Bar, &pic, 0, 0);
  for (int x = 0; x < pic.Width; ++x)
    for (int y = 0; y < pic.Height; ++y)
      if ((*reinterpret_cast<uint32_t*>(pic.GetPixelAddress(x, y)) & 0xFF) > 0x40) return x;
  return -1;
}

TEST_F(CaptionBar, SoberTextSlidesLeftAsTheFormLosesFocus) {
  TNewCaption* bar = MakeWithBar(TRect{200, 150, 500, 350});
  TUnpaintedWPForm* f = bar->Form();
  bar->SetStyle(CS_Sober);
  bar->SetTextLeft(40);
  // With a font height of 22 the slide of 3/22 comes to 3 whole pixels.
  bar->QuickFont()->SetHeight(22);
  bar->SetTextActiveColor(0xFFFFFF);
  ShowNoActivate(f);
  Pump();
  bar->SetActivity(1);
  const int active = TextColumn(bar);
  ASSERT_GE(active, 40);
  bar->SetActivity(0);
  EXPECT_NEAR(TextColumn(bar), active - 3, 1) << "3/22 of the font height";
  bar->Options << NC_NoTextAnim;
  // The activity is still 0 here, so the text is back at its active place only because the option
  // turns the slide off.
  EXPECT_EQ(TextColumn(bar), active);
}

TEST_F(CaptionBar, DoubleClickMaximizesOnlyAFreelySizableForm) {
  TNewCaption* bar = MakeWithBar(TRect{200, 150, 500, 350});
  TUnpaintedWPForm* f = bar->Form();
  ShowNoActivate(f);
  Pump();
  // The rectangle holds the smallest size on the left and top and the largest on the right and
  // bottom. A width limit of 4000 counts as a restriction, so the double click does nothing; with
  // 8192 both ways the form may maximize.
  f->SetMinMax(TRect{100, 60, 4000, 8192});
  orbit::headless::Click(300, 160);
  orbit::headless::Click(300, 160);
  Pump();
  EXPECT_FALSE(f->GetMaximized());
  f->SetMinMax(TRect{100, 60, 8192, 8192});
  orbit::headless::Click(300, 160);
  orbit::headless::Click(300, 160);
  Pump();
  EXPECT_TRUE(f->GetMaximized());
}

TEST_F(CaptionBar, ACaptionChangeRepaintsOnlyTheTextArea) {
  TNewCaption* bar = MakeWithBar(TRect{200, 150, 500, 350});
  TUnpaintedWPForm* f = bar->Form();
  bar->SetTextLeft(30);
  bar->TextRightGap = 40;
  ShowNoActivate(f);
  Pump();
  // Clears what showing the form left to repaint, in both windows, so that the update area read
  // below comes from the caption change alone.
  ValidateRect(f->Handle(), nullptr);
  ValidateRect(bar->Handle(), nullptr);
  f->SetCaption("Another");
  RECT u{};
  // The repaint may be recorded on the bar's own window or on the form's. Whichever has it is
  // read, and o shifts the form's coordinates to those of the bar.
  HWND painted = bar->HandleAllocated() && GetUpdateRect(bar->Handle(), &u, FALSE) ? bar->Handle() : f->Handle();
  if (painted == f->Handle()) GetUpdateRect(f->Handle(), &u, FALSE);
  const TPoint o = painted == f->Handle() ? TPoint{bar->Left(), bar->Top()} : TPoint{0, 0};
  // The area runs from the text's left at 30 to the right gap at 300 - 40 = 260, with one pixel
  // more on each side and over the bar's full height of 20.
  EXPECT_EQ(u.left - o.X, 29);
  EXPECT_EQ(u.right - o.X, 300 - 40 + 1);
  EXPECT_EQ(u.bottom - u.top, 20);
}

// ---- the base dialog form ---------------------------------------------------------

TEST_F(CaptionBar, BaseDialogFormButtons) {
  auto* f = new TTWBaseVectorForm(nullptr);
  form = f;
  EXPECT_EQ(f->Width(), 322);
  EXPECT_EQ(f->Height(), 253);
  EXPECT_EQ(f->CaptionBar, f->NewCaption);
  EXPECT_EQ(f->NewCaption->Height(), 26);
  EXPECT_EQ(f->NewCaption->Style(), CS_Sober);
  EXPECT_TRUE(f->CloseBtn->Visible());
  EXPECT_FALSE(f->MaxBtn->Visible());
  EXPECT_EQ(f->CloseBtn->Left(), 300);
  // Alignment is held back until the three buttons are visible, so the bar places them in one
  // pass.
  f->NewCaption->DisableAlign();
  for (TSysBtn* b : {f->CaptionizeBtn, f->MinBtn, f->MaxBtn}) b->SetVisible(true);
  f->NewCaption->EnableAlign();
  EXPECT_EQ(f->CloseBtn->Left(), 300);
  // The buttons follow each other leftwards from the close button in steps of 21 pixels.
  EXPECT_EQ(f->MaxBtn->Left(), 279);
  EXPECT_EQ(f->MinBtn->Left(), 258);
  EXPECT_EQ(f->CaptionizeBtn->Left(), 237);
  EXPECT_EQ(f->CloseBtn->SysCommand, scClose);
  // 27 is the key code of Escape.
  EXPECT_EQ(f->CloseBtn->AccelKey, 27);
  EXPECT_EQ(f->MenuBtn->PopupButton, mbLeft);
  EXPECT_EQ(f->CloseBtn->Hint(), "|^^Escape^Close");
  EXPECT_EQ(f->MinMax, (TRect{322, 253, 322, 253})) << "the size is locked";
}

TEST_F(CaptionBar, BaseDialogFormPlacesCustomAlignedControlsByTag) {
  auto* f = new TTWBaseVectorForm(nullptr);
  form = f;
  TGraphicControl c1(nullptr), c2(nullptr);
  c1.Tag = 3;
  c2.Tag = 7;
  // The lower Tag goes first. Equal tags must give false both ways, as a sort order requires.
  EXPECT_TRUE(f->FormAlignInsertBefore(f, &c1, &c2));
  EXPECT_FALSE(f->FormAlignInsertBefore(f, &c2, &c1));
  EXPECT_FALSE(f->FormAlignInsertBefore(f, &c1, &c1));
  struct {
    intptr_t Tag;
    // Tag 100 goes to the left edge of the area and 101 to 130 to the right, at 310 - 40 = 270,
    // both one pixel above its top of 30. Tags 99 and 131 lie just outside the range and keep
    // their place.
    Integer Left, Top;
  } cases[] = {{99, 50, 60}, {100, 10, 29}, {101, 270, 29}, {115, 270, 29}, {130, 270, 29}, {131, 50, 60}};
  for (const auto& c : cases) {
    TGraphicControl k(nullptr);
    k.Tag = c.Tag;
    // Passed by reference and changed by the call, so each case needs fresh values.
    Integer l = 50, t = 60, w = 40, h = 20;
    TRect align{10, 30, 310, 240};
    f->FormAlignPosition(f, &k, l, t, w, h, align);
    EXPECT_EQ(l, c.Left) << c.Tag;
    EXPECT_EQ(t, c.Top) << c.Tag;
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    // The area is left whole: these controls take no room from what is aligned after them.
    EXPECT_EQ(align, (TRect{10, 30, 310, 240}));
  }
}

TEST_F(CaptionBar, BaseDialogFormLaysOutItsCustomAlignedControlsByTag) {
  auto* f = new TTWBaseVectorForm(nullptr);
  form = f;
  struct {
    intptr_t Tag;
    TPoint At;
  } cases[] = {{131, {60, 80}}, {101, {40, 40}}, {100, {50, 60}}, {99, {70, 90}}, {130, {20, 20}}};
  std::vector<TQuickGraphicControl*> kids;
  // Without this, each SetParent could align the controls already there before the list is
  // complete.
  f->DisableAlign();
  for (const auto& c : cases) {
    auto* k = new TQuickGraphicControl(f);
    k->Tag = c.Tag;
    k->SetBounds(c.At.X, c.At.Y, 30, 20);
    k->SetAlign(alCustom);
    k->SetParent(f);
    kids.push_back(k);
  }
  f->EnableAlign();
  // The area left below the caption bar: (0, 26, 322, 253).
  const Integer up = GetControlDispMetrics(f)->LineWidth;
  EXPECT_EQ(kids[0]->BoundsRect(), (TRect{60, 80, 90, 100})) << "131 stays";
  EXPECT_EQ(kids[3]->BoundsRect(), (TRect{70, 90, 100, 110})) << "99 stays";
  EXPECT_EQ(kids[2]->Left(), 0);
  EXPECT_EQ(kids[2]->Top(), 26 - up);
  // Tags 101 and 130 end up on the same spot, since neither reduces the area for the other.
  for (size_t i : {1u, 4u}) {
    EXPECT_EQ(kids[i]->Left(), 322 - 30) << kids[i]->Tag;
    EXPECT_EQ(kids[i]->Top(), 26 - up) << kids[i]->Tag;
  }
}

TEST_F(CaptionBar, BaseDialogFormKeepsItsSizeAndActsOnItsButtons) {
  auto* f = new TTWBaseVectorForm(nullptr);
  form = f;
  f->SetBounds(200, 150, 322, 253);
  ShowNoActivate(f);
  Pump();
  // Every point of the form only moves it.
  for (TPoint p : {TPoint{0, 100}, TPoint{321, 252}, TPoint{160, 252}}) EXPECT_EQ(f->HitZone(p.X, p.Y), 0);
  // Pulls the corner by 40 and 30 pixels: the size stays and the left edge goes from 200 to 240.
  orbit::headless::Drag(200 + 321, 150 + 252, 200 + 361, 150 + 282);
  EXPECT_EQ(f->Width(), 322);
  EXPECT_EQ(f->Height(), 253);
  EXPECT_EQ(f->Left(), 240) << "the drag moved it";

  f->MaxBtn->SetVisible(true);
  // The form starts with its size locked, so the limits are worked out again once the maximize
  // button is showing.
  f->ResetMinMax();
  f->MaxBtn->Click();
  Pump();
  EXPECT_TRUE(f->GetMaximized());
  f->MaxBtn->Click();
  Pump();
  EXPECT_FALSE(f->GetMaximized());
  f->CaptionSize = TPoint{100, 26};
  // Lowers the minimum height from 253, which would otherwise stand against shrinking to the
  // caption size of 26.
  f->MinMax.Top = 100;
  f->CaptionizeBtn->Click();
  Pump();
  EXPECT_TRUE(f->GetCaptionized());
  f->CaptionizeBtn->Click();
  Pump();
  EXPECT_FALSE(f->GetCaptionized());
  // Leaving the captionized state brings back the full height from before.
  EXPECT_EQ(f->Height(), 253);
}
}  // namespace
