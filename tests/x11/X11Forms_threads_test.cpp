// Frameless forms on a real server: dragging the caption bar moves the X
// window and snaps it to the screen's edge; dragging the bottom-right zone
// sizes it.
#include <gtest/gtest.h>

#include "display/Display.h"
#include "foundation/SharedLibs.h"
#include "graphics/DIBmp.h"
#include "ui/NewCaption.h"
#include "ui/QuickDispMetrics.h"
#include "ui/WPControl.h"
#include "vcl/Forms.h"
#include "x11/support/X11Test.h"

namespace {
struct X11Forms : ::testing::Test {
  TVectorForm* form = nullptr;
  void SetUp() override {
    ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    TDispMetrics().SetPPI(96);  // the drag threshold of 96 PPI
    UpdateDesktopWorkArea();
    form = new TVectorForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetColor(0x3B3731);
    form->SetMinMax(TRect{100, 60, 8192, 8192});
    form->SetWindowBorder(TRect{4, 4, 4, 4});
    form->SetBounds(300, 200, 300, 200);
    auto* bar = new TNewCaption(form);
    bar->SetParent(form);
    ShowNoActivate(form);
    ASSERT_TRUE(x11test::PumpUntil([&] { return Native() != 0 && Geometry().Width() == 300; }));
  }
  void TearDown() override {
    delete form;
    x11test::Sync();
    FreeScratchDIBs();
  }
  unsigned long Native() { return orbit::display::Current()->NativeWindow(form->Handle()); }
  // The X window's rectangle on the screen.
  TRect Geometry() {
    const RECT r = x11test::ScreenRectOf(Native());
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  void Drag(TPoint From, TPoint To) {
    auto settle = [] { x11test::PumpUntil([] { return false; }, 50); };
    x11test::FakeMotion(From.X, From.Y);
    settle();
    x11test::FakeButton(1, true);
    settle();
    for (int i = 1; i <= 4; ++i) {
      x11test::FakeMotion(From.X + (To.X - From.X) * i / 4, From.Y + (To.Y - From.Y) * i / 4);
      settle();
    }
    x11test::FakeButton(1, false);
    settle();
  }
};

TEST_F(X11Forms, TheCaptionBarMovesTheWindowAndSnapsItToTheScreenEdge) {
  Drag(TPoint{400, 210}, TPoint{460, 250});
  EXPECT_TRUE(x11test::PumpUntil([&] { return Geometry() == TRect{360, 240, 660, 440}; }))
      << Geometry().Left << "," << Geometry().Top;
  EXPECT_EQ(form->BoundsRect(), (TRect{360, 240, 660, 440}));
  // Within the snapping distance of the screen's left edge: the form lands on it.
  Drag(TPoint{460, 250}, TPoint{105, 250});
  EXPECT_TRUE(x11test::PumpUntil([&] { return Geometry().Left == 0; })) << Geometry().Left;
  EXPECT_EQ(form->Left(), 0);
}

TEST_F(X11Forms, TheCornerZoneSizesTheWindow) {
  Drag(TPoint{595, 395}, TPoint{635, 425});
  EXPECT_TRUE(x11test::PumpUntil([&] { return Geometry() == TRect{300, 200, 640, 430}; }))
      << Geometry().Width() << "x" << Geometry().Height();
  EXPECT_EQ(form->BoundsRect(), (TRect{300, 200, 640, 430}));
}
}  // namespace
