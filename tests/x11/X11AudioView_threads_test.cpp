// The audio view of the envelope editor frame takes its gestures from real
// server input (XTEST): a drag selects, Ctrl on a region mark selects the
// region, the right-hand Shift on a mark zooms in for the drag and gives
// the view back at the release (the fonts start their cache thread).
#include <gtest/gtest.h>

#include <tuple>

#include "audio/WAV.h"
#include "display/Display.h"
#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "ui/QuickControls.h"
#include "vcl/Forms.h"
#include "x11/support/X11Test.h"

#include <X11/keysym.h>

namespace {

TEST(X11AudioView, ServerInputSelectsAndMovesMarks) {
  ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  InitQuickFonts();
  // One second: two time units; "Kick" over 0.5..1.0, "Tail" over 1.5..1.75.
  TWAVSample S(2, sfInt16, 44100, true);
  for (const auto& [Name, Start, End] : {std::tuple{"Kick", 11025, 22049}, std::tuple{"Tail", 33075, 38586}}) {
    TWAVRegion R;
    R.Name = Name;
    R.Start = Start;
    R.End = End;
    S.Regions.push_back(R);
  }
  TForm* Form = new TForm(nullptr);
  Form->SetBorderStyle(bsNone);
  Form->SetBounds(40, 40, 683, 331);
  auto* E = new TMEnvEditor(Form);
  E->SetParent(Form);
  E->SetBounds(0, 0, 683, 331);
  SetPaintRoot(E, true);
  E->SetSample(&S);
  E->TimeScroller->SetWindow(true, 0, 2.0, 0);
  E->TimeScroller->StopSmoothing(true);
  E->SlideBtn->SetDownAndClick(true, false);
  E->SlideBtn->SetDownAndClick(false, true);
  Form->Show();
  ASSERT_TRUE(x11test::PumpUntil([&] { return !E->VisRegions().empty(); }));
  auto Screen = [&](TPoint P) { return E->EnvVisual->ClientToScreen(P); };
  auto Settle = [] { x11test::PumpUntil([] { return false; }, 150); };
  auto Move = [&](TPoint P) {
    const TPoint Q = Screen(P);
    x11test::FakeMotion(Q.X, Q.Y);
    Settle();
  };
  auto Button = [&](bool Down) {
    x11test::FakeButton(1, Down);
    Settle();
  };
  auto MarkOf = [&](Integer Region) {
    for (const TWAVVisRegion& V : E->VisRegions())
      if (V.Index == Region) return TPoint{V.StartMark.Left + 1, (V.StartMark.Top + V.StartMark.Bottom) / 2};
    ADD_FAILURE() << "no mark " << Region;
    return TPoint{0, 0};
  };
  const Integer Y = E->EnvVisual->Height() / 2;

  // A drag selects from the press to the release.
  Move(TPoint{100, Y});
  Button(true);
  EXPECT_EQ(E->DragMode(), 1);
  Move(TPoint{200, Y});
  Move(TPoint{300, Y});
  Button(false);
  EXPECT_EQ(E->DragMode(), -1);
  EXPECT_NEAR(E->SelStart(), E->PixelToTime(100), E->TimePerPixel());
  EXPECT_NEAR(E->SelEnd(), E->PixelToTime(300), E->TimePerPixel());

  // Ctrl on a mark selects its region.
  Move(MarkOf(0));
  x11test::FakeKey(XK_Control_L, true);
  Settle();
  Button(true);
  Button(false);
  x11test::FakeKey(XK_Control_L, false);
  Settle();
  EXPECT_DOUBLE_EQ(E->SelStart(), 0.5);
  EXPECT_DOUBLE_EQ(E->SelEnd(), E->FramesToTime(22050));

  // The right-hand Shift on a mark: two pixels per frame until the release.
  const Double Pos = E->TimeScroller->Position, Len = E->TimeScroller->SelLength;
  const TPoint P = MarkOf(1);
  Move(P);
  x11test::FakeKey(XK_Shift_R, true);
  Settle();
  Button(true);
  EXPECT_EQ(E->DragMode(), 5);
  EXPECT_NEAR(E->FramesToTime(1) / E->TimePerPixel(), 2.0, 0.01);
  Move(TPoint{P.X + 20, P.Y});
  Button(false);
  x11test::FakeKey(XK_Shift_R, false);
  Settle();
  EXPECT_NEAR(S.Regions[1].Start, 33075 + 10, 1);
  EXPECT_EQ(S.Regions[1].End, 38586);  // zoomed, the start moves alone
  E->TimeScroller->StopSmoothing(true);
  EXPECT_DOUBLE_EQ(E->TimeScroller->Position, Pos);
  EXPECT_DOUBLE_EQ(E->TimeScroller->SelLength, Len);

  delete Form;
  FreeMEResModule();
  FreeScratchDIBs();
}

}  // namespace
