// The bench of the wheel tests: a borderless form holding a headless paint
// root, on the virtual clock, with the animation timer at 16 ms frames.
#pragma once
#include <gtest/gtest.h>

#include "display/Headless.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SharedLibs.h"
#include "ui/CommonQuickControls.h"
#include "ui/QuickControls.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"

class TimedPaintRoot : public ::testing::Test {
 protected:
  // A screen of ScreenWidth x 600 at 96 PPI; form and root Width x 300 at
  // its top left. Controls made after it are shown once pumped.
  void OpenRoot(int ScreenWidth, int Width) {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    orbit::SetVirtualClock(true);
    SetHeadlessScreen(ScreenWidth, 600, 96);
    ASSERT_NE(AcquireAnimTimer(), nullptr);
    SetSmoothingFactor(128);
    SetFancyAnimations(2);
    AnimTimerSetInterval(16);
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, Width, 300);
    root = new TQuickCustomControl(form);
    root->SetBounds(0, 0, Width, 300);
    root->SetParent(form);
    SetPaintRoot(root, true);
    form->Show();
  }
  void TearDown() override {
    EndEndlessDrag();
    for (int k : {VK_CONTROL, VK_SHIFT, VK_MENU})
      if (GetKeyState(k) < 0) orbit::headless::KeyUp(k);
    delete form;
    Pump();
    FreeScratchDIBs();
    orbit::SetVirtualClock(false);
  }
  static void Pump() { orbit::headless::ProcessMessages(); }
  // Ms of virtual time in 2 ms ticks, pumping after each.
  static void Run(int Ms) {
    for (int t = 0; t < Ms; t += 2) {
      orbit::AdvanceClock(2);
      Pump();
    }
  }
  TForm* form = nullptr;
  TQuickCustomControl* root = nullptr;
};
