// A scroller on a paint-root panel of a borderless form, headless, on the
// virtual clock.
#pragma once
#include <gtest/gtest.h>

#include "display/Headless.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SharedLibs.h"
#include "ui/QuickScroller.h"
#include "ui/support/Rasteriser.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"

// Fills its area; the root the scroller is painted by.
class TScrollerBack : public TQuickCustomControl {
 public:
  TScrollerBack(TWinControl* Parent, TRect R) : TQuickCustomControl(nullptr) {
    SetBounds(R.Left, R.Top, R.Width(), R.Height());
    SetParent(Parent);
    SetColor(0x706050);
  }
  void Paint() override {
    // Without a DIB on the canvas, nothing is painted.
    if (TDIB* d = QuickCanvas()->DIB) d->FillRect(TRect{0, 0, Width(), Height()}, SwapRBOpaque(Color()), 256);
  }
};

// Receives the notifications of every scroller that ScrollerEnv::Make creates, so the counts are
// totals for the test.
struct TScrollerCounter : TObject {
  int Changes = 0, Releases = 0;
  void Change(TObject*) { ++Changes; }
  void Release(TObject*) { ++Releases; }
};

// Sets up the form, its paint root and the virtual clock for each test. Time moves only through
// AdvanceClock, so a test must call Run to let animations progress.
class ScrollerEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    // A failure here leaves SetUp before the form exists; TearDown still runs, and deleting the
    // null form does nothing.
    ASSERT_TRUE(HaveRasteriser());
    orbit::SetVirtualClock(true);
    orbit::AdvanceClock(1000);
    SetHeadlessScreen(800, 600, 96);
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    back = new TScrollerBack(form, TRect{0, 0, 400, 300});
    SetPaintRoot(back, true);
    form->Show();
    Pump();
  }
  void TearDown() override {
    // The form goes first, then the pump handles messages left over from it while the clock is
    // still virtual.
    delete form;
    Pump();
    orbit::SetVirtualClock(false);
    FreeScratchDIBs();
  }
  static void Pump() { orbit::headless::ProcessMessages(); }
  // Frames of 16 ms.
  static void Run(int Frames) {
    // Pumps after each frame rather than once at the end, so Run(10) gives ten separate 16 ms
    // steps, 160 ms in all.
    for (int i = 0; i < Frames; ++i) {
      orbit::AdvanceClock(16);
      Pump();
    }
  }
  template <class T = TQuickScroller>
  T* Make(TRect R, TNumBarOptions Options = TNumBarOptions{nbHideArrows, nbSlideKnob}) {
    T* s = new T(form);
    s->SetParent(back);
    s->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    s->SetOptions(Options);
    // Attached after the bounds and options, so notifications raised by those setters are not
    // counted.
    s->OnChange = TNotifyEvent(&count, &TScrollerCounter::Change);
    s->OnRelease = TNotifyEvent(&count, &TScrollerCounter::Release);
    Pump();
    return s;
  }
  // Screen point of a scroller's client point.
  static TPoint At(TControl* C, int X, int Y) { return C->ClientToScreen(TPoint{X, Y}); }

  TForm* form = nullptr;
  TScrollerBack* back = nullptr;
  TScrollerCounter count;
};
