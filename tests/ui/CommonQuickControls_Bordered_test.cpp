// The bordered control: its frame in the non-client area, hit testing there,
// the border's pixels and the case of a control painted by its paint root.
#include <gtest/gtest.h>

#include "display/Display.h"
#include "display/Headless.h"
#include "ui/CommonQuickControls.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinWindows.h"

namespace {

class Bordered : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHeadlessScreen(800, 600, 96);
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    // Borderless and at the screen's origin, so that form coordinates are also screen coordinates
    // and the box's corner is at 20,10.
    form->SetBounds(0, 0, 200, 120);
    form->SetColor(0x808080);
    box = new TQuickBorderedControl(form);
    box->SetBounds(20, 10, 100, 60);
    box->SetParent(form);
    SetPaintRoot(box, true);
    form->Show();
    orbit::headless::ProcessMessages();
  }
  void TearDown() override {
    delete form;
    orbit::headless::ProcessMessages();
    FreeScratchDIBs();
  }
  // Asks the window and not the control, so it measures the client area that the non-client
  // calculation really left.
  TRect Client() {
    RECT r{};
    ::GetClientRect(box->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  TForm* form = nullptr;
  TQuickBorderedControl* box = nullptr;
};

TEST_F(Bordered, FrameTakesTheBorderLinesUnscaled) {
  struct Case {
    TQuickBorderStyle Style;
    int Lines;
  };
  // None and raised take no line, the single styles one and the double ones two. The widths are
  // the same at 192 PPI: a double border leaves 100 - 4 = 96 at either scale.
  const Case cases[] = {{TQuickBorderStyle::bsNone, 0},      {TQuickBorderStyle::bsRaised, 0},
                        {TQuickBorderStyle::bsRounded, 1},   {TQuickBorderStyle::bsRoomSingle, 1},
                        {TQuickBorderStyle::bsDouble, 2},    {TQuickBorderStyle::bsOpaqueDoubleAlt, 2}};
  TDispMetrics m192;
  m192.SetPPI(192, 192);
  for (TDispMetrics* m : {GetDispMetrics96(), &m192}) {
    SetDispMetricsTree(box, m);
    for (const Case& c : cases) {
      box->SetBorderStyle(c.Style);
      const TRect r = Client();
      EXPECT_EQ(r.Width(), 100 - 2 * c.Lines) << (int)c.Style << " at " << m->PPI;
      EXPECT_EQ(r.Height(), 60 - 2 * c.Lines) << (int)c.Style << " at " << m->PPI;
      EXPECT_EQ(box->ClientWidth(), 100 - 2 * c.Lines);
      POINT o{0, 0};
      ::ClientToScreen(box->Handle(), &o);
      // The client origin moves by the line count, so the frame is taken on the left as well and
      // not just from the width.
      EXPECT_EQ(o.x, 20 + c.Lines);
    }
  }
}

TEST_F(Bordered, BorderAnswersClientAndTakesClicks) {
  box->SetBorderStyle(TQuickBorderStyle::bsDouble);
  // The first border pixel, the second line on the left, the interior, and the last pixel at 20 +
  // 100 - 1, 10 + 60 - 1. With HTCLIENT on the border, presses there arrive as ordinary client
  // mouse messages.
  for (POINT p : {POINT{20, 10}, POINT{21, 40}, POINT{60, 40}, POINT{119, 69}})
    EXPECT_EQ(SendMessage(box->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTCLIENT);
}

TEST_F(Bordered, BorderPixelsAreDrawQuickBordersAndFollowTheParent) {
  box->SetBorderStyle(TQuickBorderStyle::bsDouble);
  // The border lies in the non-client area, so RDW_FRAME is needed to have it painted again.
  RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  orbit::headless::ProcessMessages();
  TColorShades shades;
  SetupColorShades(shades, 0x808080, 86);
  EXPECT_EQ(box->BorderShades.Darker, shades.Darker);
  TDIB want(100, 60, 32, true);
  // Filled with a colour unlike the border, so a border pixel that the drawing routine left out
  // would show up in the comparison.
  want.FillRect(TRect{0, 0, 100, 60}, 0xFF123456, 256);
  DrawQuickBorderDIB(TQuickBorderStyle::bsDouble, &want, TRect{0, 0, 100, 60}, shades);
  const orbit::display::Image shown = orbit::display::ComposeWindow(form->Handle());
  ASSERT_EQ(shown.width, 200);
  int compared = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) {
      // Only the ring two pixels wide is compared, 6000 - 5376 = 624 pixels. The count below shows
      // that the loop did not skip more than the interior.
      if (x >= 2 && x < 98 && y >= 2 && y < 58) continue;
      const uint32_t w = *reinterpret_cast<uint32_t*>(want.GetPixelAddress(x, y)) & 0xFFFFFF;
      ASSERT_EQ(shown.At(20 + x, 10 + y) & 0xFFFFFF, w) << x << "," << y;
      ++compared;
    }
  EXPECT_EQ(compared, 100 * 60 - 96 * 56);

  // The shades follow the parent's colour.
  form->SetColor(0x204080);
  SetupColorShades(shades, 0x204080, 86);
  // No repaint is asked for here: changing the parent's colour alone has to bring the shades up to
  // date.
  EXPECT_EQ(box->BorderShades.Darker, shades.Darker);
  EXPECT_EQ(box->BorderShades.Lighter, shades.Lighter);
}

TEST_F(Bordered, PaintedByItsRootKeepsThePlatformFrame) {
  SetPaintRoot(box, false);
  box->SetBorderStyle(TQuickBorderStyle::bsDouble);
  // SWP_FRAMECHANGED makes the window calculate its frame again; without it the old client size
  // could stay and the check would say nothing about the style.
  SetWindowPos(box->Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  EXPECT_EQ(Client().Width(), 100);
  EXPECT_EQ(Client().Height(), 60);
}

}  // namespace
