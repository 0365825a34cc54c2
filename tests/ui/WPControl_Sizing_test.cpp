// The frameless forms' border and sizing: the border hit test, the grid,
// snapping to sibling forms and to the work area, the position limits,
// maximized and captionized states, the placement round trip, scaling,
// child-form focus, the modal cancel hook and child forms of a snapping panel.
#include <gtest/gtest.h>

#include "display/Headless.h"
#include "foundation/SharedLibs.h"
#include "foundation/AllTools.h"
#include "ui/MyTransBtn.h"
#include "ui/QuickDispMetrics.h"
#include "ui/WPControl.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinInput.h"
#include "win/WinWindows.h"

namespace {
// Delivers posted messages, so that the effects of a call are complete before they are checked.
void Pump() { Application->ProcessMessages(); }

class WPSizing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shared animation timer comes from its library, found here.
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    orbit::SetVirtualClock(true);  // no timer thread for the forms' effects
    SetHeadlessScreen(800, 600, 96);
    // Has to follow the change of screen: the snapping and maximizing tests expect a work area of
    // 800 by 600.
    UpdateDesktopWorkArea();
  }
  void TearDown() override {
    // Newest first. Tests put a host form at the front of the list, so the child forms standing in
    // it are deleted before it is.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) delete *it;
    Pump();
    orbit::SetVirtualClock(false);
    FreeScratchDIBs();
  }
  // A form with a 4-pixel border at R (outer bounds), shown.
  template <class T = TUnpaintedWPForm>
  T* Make(TRect R, TRect MinMax = TRect{100, 60, 8192, 8192}, bool Show = true) {
    // Registered for deletion at once, so the form is freed even when a later step of the test
    // fails.
    auto* f = new T(nullptr);
    forms.push_back(f);
    f->SetBorderStyle(bsNone);
    // Left and Top hold the smallest width and height, Right and Bottom the largest. They limit
    // the content, so with the 4-pixel border the smallest outer size is 108 by 68.
    f->SetMinMax(MinMax);
    f->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    f->SetWindowBorder(TRect{4, 4, 4, 4});
    // Setting the border grows the window around its content, so the outer bounds are set a second
    // time to end up exactly at R.
    f->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    if (Show) {
      ShowNoActivate(f);
      Pump();
    }
    return f;
  }
  std::vector<TCustomForm*> forms;
};

TEST_F(WPSizing, BorderHitTest) {
  // The form is 400 by 300. The points are relative to its top left corner, and the corner zones
  // reach further along the edge than the border is thick: (5, 2) is still top left and (390, 2)
  // already top right.
  auto* f = Make(TRect{100, 100, 500, 400}, TRect{200, 100, 8192, 8192});
  struct {
    TPoint P;
    Integer Want;
  } cases[] = {{{2, 50}, HTLEFT},      {{2, 5}, HTTOPLEFT},    {{398, 295}, HTBOTTOMRIGHT},
               {{200, 2}, HTTOP},      {{5, 2}, HTTOPLEFT},    {{390, 2}, HTTOPRIGHT},
               {{200, 297}, HTBOTTOM}, {{398, 150}, HTRIGHT},  {{200, 150}, HTCLIENT}};
  for (const auto& c : cases) {
    EXPECT_EQ(f->BorderHitTest(c.P), c.Want) << c.P.X << "," << c.P.Y;
    // The message takes the screen point.
    const LRESULT ht = SendMessage(f->Handle(), WM_NCHITTEST, 0, MAKELPARAM(100 + c.P.X, 100 + c.P.Y));
    EXPECT_EQ(ht, c.Want) << c.P.X << "," << c.P.Y;
  }
  // With the smallest size equal to the largest nothing can be sized, so even border points count
  // as client area.
  f->SetMinMax(TRect{200, 100, 200, 100});
  for (const auto& c : cases) EXPECT_EQ(f->BorderHitTest(c.P), HTCLIENT) << "fixed size";
}

TEST_F(WPSizing, SizingSnapsTheContentToTheGridFromTheMinimum) {
  auto* f = Make(TRect{200, 150, 400, 300});
  f->SizingSnap = TPoint{16, 16};
  struct {
    // The grid starts at the minimum of 100 in steps of 16 and the nearest step wins: 107 is 7
    // above and goes back to 100, 108 is 8 above and goes up to 116. 90 lies below the minimum and
    // is raised to 100.
    Integer Content, Want;
  } cases[] = {{107, 100}, {108, 116}, {123, 116}, {124, 132}, {90, 100}};
  for (const auto& c : cases) {
    // The 8 is the border on both sides; the grid applies to the content inside it.
    TRect r{200, 150, 200 + c.Content + 8, 150 + 100 + 8};
    f->AdjustSizingRect(WMSZ_BOTTOMRIGHT, r);
    EXPECT_EQ(r.Width() - 8, c.Want) << c.Content;
    EXPECT_EQ(r.Left, 200);
    // The left edge moves when it is the one dragged.
    TRect l{300 - c.Content - 8, 150, 300, 258};
    f->AdjustSizingRect(WMSZ_LEFT, l);
    EXPECT_EQ(l.Right, 300);
    EXPECT_EQ(l.Width() - 8, c.Want) << c.Content;
  }
  // SnapWidth rounds down instead of to the nearest step: 131 is 31 above the minimum, which holds
  // one whole step, so 116. A value below the minimum comes back as the minimum, here 59 as 60.
  EXPECT_EQ(f->SnapWidth(107), 100);
  EXPECT_EQ(f->SnapWidth(131), 116);
  EXPECT_EQ(f->SnapHeight(59), 60);
}

TEST_F(WPSizing, AGridStepBelowOneIsNoGrid) {
  auto* f = Make(TRect{200, 150, 400, 300});
  for (Integer step : {0, -3}) {
    // With no grid the size has to come through untouched. The edges at 357 and 263 are far from
    // those of the work area, so edge snapping does not interfere.
    f->SizingSnap = TPoint{step, step};
    TRect r{200, 150, 200 + 157, 150 + 113};
    f->AdjustSizingRect(WMSZ_BOTTOMRIGHT, r);
    EXPECT_EQ(r.Width(), 157);
    EXPECT_EQ(r.Height(), 113);
    EXPECT_EQ(f->SnapWidth(149), 149);
    EXPECT_EQ(f->SnapHeight(71), 71);
  }
}

TEST_F(WPSizing, SizingMessageAdjustsTheRect) {
  auto* f = Make(TRect{200, 150, 400, 300});
  f->SizingSnap = TPoint{16, 16};
  // Outer 115 is content 107, which snaps to 100 and gives 108. Outer 120 is content 112, 52 above
  // the minimum of 60; the nearest step is 48, so the height becomes 116.
  RECT r{200, 150, 200 + 115, 150 + 120};
  // The handler changes the rectangle in place through the pointer in the message, and the caller
  // reads the result from there.
  EXPECT_EQ(SendMessage(f->Handle(), WM_SIZING, WMSZ_BOTTOMRIGHT, (LPARAM)&r), -1);
  EXPECT_EQ(r.right - r.left, 108);
  EXPECT_EQ(r.bottom - r.top, 8 + 60 + 48);
}

TEST_F(WPSizing, MovingSnapsToSiblingsAndInsideTheWorkArea) {
  auto* a = Make(TRect{100, 100, 300, 250});
  auto* b = Make(TRect{400, 400, 550, 500});
  // To is the wanted top left corner of b, which is 150 by 100. In the last row its right edge
  // would be at 796 and its bottom at 597, so it moves by 4 and 3 to meet 800 and 600. The row
  // that stays put is 20 pixels away from the sibling, beyond the snapping reach.
  struct {
    const char* Name;
    TPoint To, Want;
  } cases[] = {
      {"right of a sibling", {306, 120}, {300, 120}},
      {"beside and aligned at the top", {303, 104}, {300, 100}},
      {"below a sibling", {150, 255}, {150, 250}},
      {"out of reach", {320, 120}, {320, 120}},
      {"the work area's top left", {5, 7}, {0, 0}},
      {"the work area's bottom right", {646, 497}, {650, 500}},
  };
  for (const auto& c : cases) {
    const TPoint p = b->SnapPosition(c.To);
    EXPECT_EQ(p.X, c.Want.X) << c.Name;
    EXPECT_EQ(p.Y, c.Want.Y) << c.Name;
  }
  a->ScreenSnap = false;  // a sibling without snapping is no target
  EXPECT_EQ(b->SnapPosition(TPoint{306, 120}).X, 306);
  // Put back before the Alt check, so that Alt is the one thing that differs there.
  a->ScreenSnap = true;
  SetActiveWindow(b->Handle());  // the key goes to the active window
  Pump();
  orbit::headless::KeyDown(VK_MENU);
  Pump();
  EXPECT_EQ(b->SnapPosition(TPoint{5, 7}).X, 5) << "Alt turns snapping off";
  // Key state is shared by the process, so the key must not stay down for the next test.
  orbit::headless::KeyUp(VK_MENU);
  Pump();
}

TEST_F(WPSizing, SizingSnapsTheDraggedSidesUnlessTheyFollowAGrid) {
  auto* f = Make(TRect{500, 300, 700, 450});
  // The right edge is 5 pixels and the bottom 4 from the work area's, and both are dragged, so
  // both snap.
  TRect r{500, 300, 795, 596};
  f->AdjustSizingRect(WMSZ_BOTTOMRIGHT, r);
  EXPECT_EQ(r.Right, 800);
  EXPECT_EQ(r.Bottom, 600);
  EXPECT_EQ(r.Left, 500) << "a side not dragged stays";
  // Each axis decides for itself: a step of 2 is a grid across and turns edge snapping off there,
  // while a step of 1 leaves it on downwards. Content width 288 is already on the grid, 188 above
  // the minimum, so 796 stays.
  f->SizingSnap = TPoint{2, 1};
  r = TRect{500, 300, 796, 596};
  f->AdjustSizingRect(WMSZ_BOTTOMRIGHT, r);
  EXPECT_EQ(r.Right, 796) << "no horizontal snap with a grid across";
  EXPECT_EQ(r.Bottom, 600);
}

TEST_F(WPSizing, AtLeast32PixelsStayInsideTheDesktop) {
  auto* f = Make(TRect{100, 100, 300, 200});
  // 800 - 32 = 768 is the furthest right.
  f->SetBounds(790, 100, 200, 100);
  EXPECT_EQ(f->Left(), 768);
  f->SetBounds(-190, 100, 200, 100);
  // The right edge then stands at 200 - 168 = 32.
  EXPECT_EQ(f->Left(), -168);
  f->SetBounds(100, -50, 200, 100);
  // The vertical limits are tighter figures: the top may go 16 above the desktop, and at the lower
  // end 600 - 16 = 584 keeps 16 pixels in view.
  EXPECT_EQ(f->Top(), -16);
  f->SetBounds(100, 599, 200, 100);
  EXPECT_EQ(f->Top(), 584);
}

TEST_F(WPSizing, MaximizeCoversTheWorkAreaWithoutTheBorder) {
  auto* f = Make(TRect{100, 100, 300, 250});
  f->ContentBorder = TRect{1, 1, 1, 1};
  f->SetMaximized(true);
  Pump();
  EXPECT_TRUE(f->GetMaximized());
  EXPECT_EQ(f->BoundsRect(), (TRect{0, 0, 800, 600}));
  EXPECT_FALSE(f->BorderActive);
  // While maximized the non-client border is the content border, and restoring brings the window
  // border of 4 back.
  EXPECT_EQ(f->NCBorder, (TRect{1, 1, 1, 1}));
  EXPECT_EQ(f->BorderHitTest(TPoint{0, 300}), HTCLIENT) << "no sizing border while maximized";
  f->SetMaximized(false);
  Pump();
  EXPECT_TRUE(f->BorderActive);
  EXPECT_EQ(f->NCBorder, (TRect{4, 4, 4, 4}));
  EXPECT_EQ(f->BoundsRect(), (TRect{100, 100, 300, 250}));

  // A child form covers its parent's client rect.
  auto* host = new TForm(nullptr);
  // At the front, so that TearDown deletes the host after the child form made below.
  forms.insert(forms.begin(), host);
  host->SetBounds(50, 50, 400, 300);
  host->Show();
  // Left hidden because it must get its parent before it is shown.
  auto* c = Make(TRect{10, 10, 150, 100}, TRect{100, 60, 8192, 8192}, false);
  c->SetParent(host);
  c->Show();
  Pump();
  c->SetMaximized(true);
  Pump();
  EXPECT_EQ(c->BoundsRect(), host->GetClientRect());
  EXPECT_FALSE(c->BorderActive);
}

TEST_F(WPSizing, PlacementRoundTrips) {
  auto* f = Make(TRect{120, 80, 420, 330});
  TRect p;
  f->GetPlacementRect(p);
  // The last two fields are a width and a height, not a right and a bottom edge. In the normal
  // state WindowBorder and NCBorder are equal and cancel out, so the outer size appears.
  EXPECT_EQ(p, (TRect{120, 80, 300, 250}));
  f->SetPlacementRect(130, 90, 310, 260);
  EXPECT_EQ(f->BoundsRect(), (TRect{130, 90, 440, 350}));

  // Maximized: the normal rectangle converts with WindowBorder, the content
  // with NCBorder (here the content border, 0): read and written back while
  // maximized, it restores to the same normal rectangle.
  f->SetMaximized(true);
  Pump();
  f->GetPlacementRect(p);
  // From (130, 90) sized 310 by 260: the position moves in by the 4-pixel border to (134, 94), and
  // the size loses 8 each way.
  EXPECT_EQ(p, (TRect{134, 94, 302, 252}));
  f->SetPlacementRect(p.Left + 20, p.Top + 10, p.Right + 10, p.Bottom + 10);
  EXPECT_TRUE(f->GetMaximized()) << "the normal rectangle changes, the state stays";
  f->GetPlacementRect(p);
  EXPECT_EQ(p, (TRect{154, 104, 312, 262}));
  f->SetMaximized(false);
  Pump();
  // The inverse: 154 - 4 = 150 and 104 - 4 = 100, with sizes 312 + 8 = 320 and 262 + 8 = 270.
  EXPECT_EQ(f->BoundsRect(), (TRect{150, 100, 470, 370}));

  // Captionized: the placement holds the size to return to.
  f->CaptionSize = TPoint{100, 20};
  f->SetCaptionized(true);
  Pump();
  ASSERT_TRUE(f->GetCaptionized());
  // The caption height of 20 plus the border of 4 above and below.
  EXPECT_EQ(f->Height(), 28);
  f->GetPlacementRect(p);
  EXPECT_EQ(p, (TRect{150, 100, 320, 270}));
  // Changes the size waiting for the expansion, while the visible form stays collapsed.
  f->SetPlacementRect(160, 110, 330, 280);
  EXPECT_EQ(f->Height(), 28) << "the collapsed form keeps its size";
  f->SetCaptionized(false);
  Pump();
  EXPECT_EQ(f->BoundsRect(), (TRect{160, 110, 490, 390}));
}

TEST_F(WPSizing, CollapseKeepsTheRightEdgeWhenAsked) {
  auto* f = Make(TRect{200, 100, 500, 300});
  f->CaptionSize = TPoint{120, 20};
  // The second argument holds the right edge: the width becomes 120 + 8 = 128 and the left edge
  // moves to 372. Expanding with the same argument leads back to the old bounds.
  f->SetCaptionizedEx(true, true);
  Pump();
  EXPECT_TRUE(f->GetCaptionized());
  EXPECT_EQ(f->Width(), 128);
  EXPECT_EQ(f->Left(), 500 - 128);
  f->SetCaptionizedEx(false, true);
  Pump();
  EXPECT_EQ(f->BoundsRect(), (TRect{200, 100, 500, 300}));
}

TEST_F(WPSizing, ChangeScaleDoublesTheLimitsAndKeepsThePosition) {
  auto* f = Make(TRect{100, 100, 300, 200}, TRect{100, 60, 1000, 900});
  f->CaptionSize = TPoint{50, 20};
  // 200 by 100 becomes 400 by 200. The border then goes from 4 to 8, which adds 4 on each side:
  // left 96, width 408. The snapping reach doubles from 8 to 16.
  f->ChangeScale(2, 1);
  // The window is scaled at its place; the wider border then grows it
  // around its content.
  EXPECT_EQ(f->Left(), 100 - 4);
  EXPECT_EQ(f->Top(), 100 - 4);
  EXPECT_EQ(f->Width(), 400 + 8);
  EXPECT_EQ(f->MinMax, (TRect{200, 120, 2000, 1800}));
  EXPECT_EQ(f->WindowBorder, (TRect{8, 8, 8, 8}));
  EXPECT_EQ(f->NCBorder, (TRect{8, 8, 8, 8}));
  EXPECT_EQ(f->CaptionSize.X, 100);
  EXPECT_EQ(f->CaptionSize.Y, 40);
  EXPECT_EQ(f->SnapBuffer, 16);
}

TEST_F(WPSizing, SystemButtonsMaximizeAndCaptionize) {
  auto* f = Make(TRect{100, 100, 300, 250});
  f->CaptionSize = TPoint{100, 20};
  // Owned by the form, which frees the buttons.
  auto* max = new TSysBtn(f);
  max->SysCommand = scMaximize;
  auto* cap = new TSysBtn(f);
  cap->SysCommand = scCaptionize;
  // The toggles are function hooks, so they must be set before they can be called directly below.
  ASSERT_TRUE(SysBtnToggleMaximized && SysBtnToggleCaptionized);
  SysBtnToggleMaximized(f);
  Pump();
  EXPECT_TRUE(f->GetMaximized());
  SysBtnToggleMaximized(f);
  Pump();
  EXPECT_FALSE(f->GetMaximized());
  // The state has to report the new value right after the toggle in both modes; no clock advance
  // is made here to let an animation finish.
  for (bool animate : {true, false}) {
    SysBtnToggleCaptionized(f, animate);
    Pump();
    EXPECT_TRUE(f->GetCaptionized()) << animate;
    SysBtnToggleCaptionized(f, animate);
    Pump();
    EXPECT_FALSE(f->GetCaptionized()) << animate;
  }
}

// ---- child forms ------------------------------------------------------------

TEST_F(WPSizing, ChildFormsTakeTheFocusInTurn) {
  auto* host = new TForm(nullptr);
  forms.insert(forms.begin(), host);
  host->SetBounds(50, 50, 500, 400);
  host->Show();
  Pump();
  // Created hidden, given its parent and then shown, so the form first appears as a child.
  auto makeChild = [&](TRect R) {
    auto* c = Make<TChildVectorForm>(R, TRect{100, 60, 8192, 8192}, false);
    c->SetParent(host);
    c->Show();
    Pump();
    return c;
  };
  auto* a = makeChild(TRect{10, 10, 200, 150});
  auto* b = makeChild(TRect{220, 10, 420, 150});
  a->SetFocus();
  Pump();
  EXPECT_TRUE(a->Active());
  b->SetFocus();
  Pump();
  EXPECT_TRUE(b->Active());
  EXPECT_FALSE(a->Active()) << "the other child form is deactivated";
  EXPECT_EQ(GetFocus(), b->Handle());
  // A child form that is the screen's active control offers no tab order.
  auto* edit = new TWinControl(b);
  edit->SetTabStop(true);
  edit->SetParent(b);
  std::vector<TWinControl*> order;
  // With a as the active control, b lists its one tab stop.
  Screen->SetActiveControl(a);
  b->GetTabOrderList(order);
  EXPECT_EQ(order.size(), 1u);
  Screen->SetActiveControl(b);
  order.clear();
  b->GetTabOrderList(order);
  EXPECT_TRUE(order.empty());
  // Cleared so that the screen does not keep b as its active control while b is hidden and later
  // deleted.
  Screen->SetActiveControl(nullptr);

  b->Hide();
  Pump();
  EXPECT_EQ(GetFocus(), a->Handle()) << "hiding hands the focus to the topmost sibling";
}

// Injects a right press into the border of the modal form, once it runs.
class TModalProbe : public TUnpaintedWPForm {
 public:
  using TUnpaintedWPForm::TUnpaintedWPForm;
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_USER + 7) {
      // Two pixels in from the left edge lies inside the 4-pixel border, which makes the press a
      // non-client one.
      orbit::headless::MouseMove(Left() + 2, Top() + 50);
      orbit::headless::MouseDown(orbit::headless::Right);
      orbit::headless::MouseUp(orbit::headless::Right);
      return;
    }
    // The release after the press: when nothing cancelled, the loop ends with mrAbort.
    if (M.Msg == WM_NCRBUTTONUP && ModalResult() == mrNone) SetModalResult(mrAbort);
    // The base class handles the press and may cancel the form. The release sets mrAbort just when
    // no result is there yet, so a cancel is not overwritten.
    TUnpaintedWPForm::Dispatch(M);
  }
};

TEST_F(WPSizing, ANonClientRightPressCancelsTheModalForm) {
  auto* main = new TForm(nullptr);
  forms.insert(forms.begin(), main);
  main->SetBounds(0, 0, 200, 100);
  main->Show();
  auto* dlg = Make<TModalProbe>(TRect{200, 150, 400, 300}, TRect{100, 60, 8192, 8192}, false);
  dlg->OnShow = TNotifyEvent::FromFunction(
      [](void* d, TObject*) {
        auto* f = static_cast<TModalProbe*>(d);
        // Posted, not sent: OnShow runs before the modal loop does, and the message has to wait
        // until the loop fetches it.
        PostMessage(f->Handle(), WM_USER + 7, 0, 0);
      },
      dlg);
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  Pump();
  dlg->CancelOnNCRightClick = 0;
  // The second run shows the form again, so OnShow posts the press again. The probe's mrAbort is
  // what lets ShowModal return here.
  EXPECT_EQ(dlg->ShowModal(), mrAbort) << "without the bit the press does nothing";
}

TEST_F(WPSizing, ChildFormsOfASnappingPanelFollowItsEdges) {
  auto* host = new TForm(nullptr);
  forms.insert(forms.begin(), host);
  host->SetBounds(0, 0, 700, 500);
  host->Show();
  auto* panel = new TWPControl(host);
  panel->Options << wpSnapChildren;
  panel->SetBounds(0, 0, 400, 300);
  panel->SetParent(host);
  Pump();
  // The form touches the panel's left, right and bottom edges, which are the edges it is expected
  // to follow.
  auto* f = Make(TRect{0, 100, 400, 300}, TRect{100, 60, 8192, 8192}, false);
  f->Options << wpSnapHResize << wpSnapVResize;
  f->SizingSnap = TPoint{10, 10};
  f->SetParent(panel);
  f->Show();
  Pump();
  ASSERT_EQ(f->BoundsRect(), (TRect{0, 100, 400, 300}));
  panel->SetBounds(0, 0, 457, 363);
  Pump();
  // The left edge stays at 0 and the width grows with the panel, on the grid;
  // the bottom edge follows the panel's.
  EXPECT_EQ(f->Left(), 0);
  EXPECT_EQ((f->Width() - 8 - 100) % 10, 0) << f->Width();
  // The width cannot always meet the panel's edge on a grid of 10. For example, 8 + 100 + 340 =
  // 448 leaves 9 pixels of the 457 free.
  EXPECT_LT(457 - f->Width(), 10);
  // The bottom edge meets the panel's exactly and the height is still on the grid, so the top edge
  // has to give way.
  EXPECT_EQ(f->Top() + f->Height(), 363);
  EXPECT_EQ((f->Height() - 8 - 60) % 10, 0) << f->Height();
}
}  // namespace
