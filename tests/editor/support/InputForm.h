// A borderless 683 x 331 test form on the headless display for a frame
// under mouse and key input: the virtual clock with the animation timer
// running, and the wait hook closing every menu a press opens.
#pragma once
#include <gtest/gtest.h>

#include "display/Headless.h"
#include "editor/MERes.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "ui/CommonQuickControls.h"
#include "ui/QuickControls.h"
#include "ui/QuickPopup.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"

// Keys SetKeys holds down.
enum TInputKeys { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4, kRAlt = 8, kRShift = 16 };

// Feeds simulated mouse and key input to a form and handles the resulting messages before each
// helper returns. A test calls OpenForm itself, since there is no SetUp here, while TearDown runs
// on its own. Keys remembers what is held down, so key changes should go through SetKeys.
struct InputForm : ::testing::Test {
  TForm* Form = nullptr;
  Integer Keys = 0;

  void OpenForm() {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    InitQuickFonts();
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 600}, 96}});
    orbit::SetVirtualClock(true);
    ASSERT_NE(AcquireAnimTimer(), nullptr);
    AnimTimerSetInterval(16);
    Form = new TForm(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 683, 331);
    Form->Show();
    SetWaitHook([](void*) { CloseCurrentPopupMenu(); }, nullptr);
  }
  void TearDown() override {
    SetWaitHook(nullptr, nullptr);
    SetKeys(0);
    EndEndlessDrag();
    delete Form;
    FreeMEResModule();
    Pump();
    FreeScratchDIBs();
    orbit::SetVirtualClock(false);
  }
  static void Pump() { orbit::headless::ProcessMessages(); }
  // K is the full set to hold, and only differences send events. Going from kShift | kCtrl (3) to
  // kCtrl | kAlt (6) releases Shift, presses Alt and leaves Ctrl alone; repeating the same set
  // sends no key event.
  void SetKeys(Integer K) {
    const struct {
      Integer Bit, Vk;
    } Map[] = {{kShift, VK_LSHIFT}, {kCtrl, VK_CONTROL}, {kAlt, VK_MENU}, {kRAlt, VK_RMENU}, {kRShift, VK_RSHIFT}};
    for (auto m : Map) {
      if ((K & m.Bit) && !(Keys & m.Bit)) orbit::headless::KeyDown(m.Vk);
      if (!(K & m.Bit) && (Keys & m.Bit)) orbit::headless::KeyUp(m.Vk);
    }
    Keys = K;
    Pump();
  }
  void Move(Integer X, Integer Y) {
    orbit::headless::MouseMove(X, Y);
    Pump();
  }
  // Moves first so that the press lands on P; Up releases wherever the pointer was last moved.
  void Down(TPoint P, orbit::headless::Button B = orbit::headless::Left) {
    Move(P.X, P.Y);
    orbit::headless::MouseDown(B);
    Pump();
  }
  void Up(orbit::headless::Button B = orbit::headless::Left) {
    orbit::headless::MouseUp(B);
    Pump();
  }
};
