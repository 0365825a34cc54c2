// Drives a dialog form of type F while a modal loop waits: Step runs once
// the form is visible; the thread's wait hook is the driver's. The fixture
// of the dialog forms' tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "display/Headless.h"
#include "foundation/SharedLibs.h"
#include "graphics/DIBmp.h"
#include "ui/ColorDialogForm.h"
#include "ui/FileDialogForm.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "ui/WPControl.h"
#include "ui/support/Rasteriser.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinMessages.h"

// Clicks at the centre of a control of an open form.
inline void ClickOn(TControl* C) {
  const TPoint p = C->ClientToScreen(TPoint{C->Width() / 2, C->Height() / 2});
  orbit::headless::Click(p.X, p.Y);
}

// Shows a dialog form at (40, 40) without activating it and paints it into a
// new surface of its size.
inline std::unique_ptr<TDIB> PictureOfShownForm(TCustomWPForm* F) {
  F->SetLeft(40);
  F->SetTop(40);
  ShowNoActivate(F);
  orbit::headless::ProcessMessages();
  auto pic = std::make_unique<TDIB>(F->Width(), F->Height(), 32, false);
  PaintWinControlToDIB(F, pic.get(), 0, 0);
  return pic;
}

template <class F>
F* OpenDialogForm() {
  for (Integer i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<F*>(Screen->Forms(i)))
      if (f->Visible()) return f;
  return nullptr;
}

template <class F>
struct DialogDriver {
  std::function<void(F*)> Step;
  int Calls = 0;
  bool Done = false;
  static void Hook(void* Data) {
    auto* d = static_cast<DialogDriver*>(Data);
    if (++d->Calls > 50) {
      std::fprintf(stderr, "the dialog did not close\n");
      std::abort();
    }
    F* f = OpenDialogForm<F>();
    if (f && !d->Done) {
      d->Done = true;
      d->Step(f);
    }
    PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
  }
};

// Dialog forms on a 1600 x 1200 headless screen at 96 PPI, on the virtual
// clock without fancy animations, with the toolkit's dialog presenters.
class DialogFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    ASSERT_TRUE(HaveRasteriser());
    orbit::SetVirtualClock(true);
    SetHeadlessScreen(1600, 1200, 96);
    UpdateDesktopWorkArea();
    FancyAnimations = 0;
    SetColorDialogPresenter(PresentColorDialog);
    SetFileDialogPresenter(PresentFileDialog);
  }
  void TearDown() override {
    SetWaitHook(nullptr, nullptr);
    SetColorDialogPresenter(nullptr);
    SetFileDialogPresenter(nullptr);
    orbit::headless::ProcessMessages();
    TDispMetrics().SetPPI(96);
    FancyAnimations = 1;
    orbit::SetVirtualClock(false);
    FreeScratchDIBs();
  }
};
