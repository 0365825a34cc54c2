// The glass form: its faded, premultiplied picture as the headless display
// composes it, its opacity, and showing without activation.
#include <gtest/gtest.h>

#include <vector>

#include "display/Display.h"
#include "display/Headless.h"
#include "ui/GlassForm.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinPaint.h"

namespace {
constexpr TColor kColor = 0x3B3731;          // R 0x31, G 0x37, B 0x3B
constexpr uint32_t kUnfocused = 0x353B3F;    // each channel + 4 (focus fade settled at 0)

class GlassForm : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHeadlessScreen(800, 600, 96);
    UpdateDesktopWorkArea();
    anchor = new TForm(nullptr);
    anchor->SetBounds(0, 0, 200, 100);
    anchor->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete form;
    delete anchor;
    Application->ProcessMessages();
    orbit::headless::SetComposition(false);
    FreeScratchDIBs();
  }
  TBaseGlassForm* Make(TRect R) {
    form = new TBaseGlassForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetColor(kColor);
    form->GlassFrame()->SetSheetOfGlass(true);
    form->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    return form;
  }
  void Show() {
    ShowNoActivate(form);
    Application->ProcessMessages();
  }
  // The window's pixels as the display composes them (premultiplied ARGB).
  uint32_t Composed(int X, int Y) {
    orbit::display::Image img = orbit::display::ComposeWindow(form->Handle());
    return img.At(X, Y);
  }
  TForm* anchor = nullptr;
  TBaseGlassForm* form = nullptr;
};

TEST_F(GlassForm, ShowsWithoutActivatingAndComposesItsPremultipliedPicture) {
  orbit::headless::SetComposition(true);
  FancyAnimations = 1;
  Make(TRect{300, 200, 400, 260});
  HWND before = GetActiveWindow();
  Show();
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_EQ(GetActiveWindow(), before);
  EXPECT_FALSE(form->Active());
  EXPECT_EQ(form->GlassState & 1, 1);
  EXPECT_EQ(Composed(5, 5), 0xFF000000 | kUnfocused);

  form->SetOpacity(128);
  Application->ProcessMessages();
  const uint32_t p = Composed(50, 30);
  EXPECT_NEAR((int)(p >> 24), 128, 1);
  EXPECT_NEAR((int)((p >> 16) & 255), 0x35 * 128 / 255, 1);
  EXPECT_NEAR((int)(p & 255), 0x3F * 128 / 255, 1);
}
}  // namespace
