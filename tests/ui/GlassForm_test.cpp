// The glass form and the form chain beneath it: the faded, premultiplied
// picture as the headless display composes it, opacity, showing without
// activation, the position limits, the focus fade and the glass conditions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/Display.h"
#include "display/Headless.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SharedLibs.h"
#include "ui/GlassForm.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "ui/support/Golden.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinPaint.h"

namespace {
constexpr TColor kColor = 0x3B3731;        // R 0x31, G 0x37, B 0x3B
// A TColor keeps red in its low byte, while a pixel word keeps blue there, so the channels swap
// places: 0x31 + 4, 0x37 + 4 and 0x3B + 4 read 0x35, 0x3B, 0x3F. The alpha byte is left out, and
// tests that need it or in 0xFF000000.
constexpr uint32_t kUnfocused = 0x353B3F;  // each channel + 4: an unfocused form's background

// Reads the four channel bytes as one ARGB word, so the picture must be 32 bits deep and the point
// must lie inside it.
uint32_t PixelAt(TDIB& D, int X, int Y) { return *reinterpret_cast<uint32_t*>(D.GetPixelAddress(X, Y)); }

// An OnPaint handler that draws straight into the form's back buffer: an opaque block inset by 6
// scaled pixels, with a light line along its top and a dark one along its bottom. Calls tells a
// test whether the handler ran at all.
struct PaintProbe {
  void Paint(TObject* Sender) {
    ++Calls;
    auto* f = static_cast<TBaseGlassForm*>(Sender);
    TDIB* d = GetQuickCanvas(f)->DIB;
    const Integer m = GetControlDispMetrics(f)->Scale(6), l = GetControlDispMetrics(f)->LineWidth;
    const TRect inner{m, m, f->Width() - m, f->Height() - m};
    d->FillRect(inner, 0xFFE0C080, 256);
    d->FillRect(TRect{inner.Left, inner.Top, inner.Right, inner.Top + l}, 0xFFFFFFFF, 256);
    // Drawn after the block so that it covers the block's last rows. On a 40 x 30 form with an
    // inset of 6 and a line of 1 the dark row is 30 - 6 - 1 = 23.
    d->FillRect(TRect{inner.Left, inner.Bottom - l, inner.Right, inner.Bottom}, 0xFF202020, 256);
  }
  int Calls = 0;
};

// Records the focus factor and the frame's elapsed time on each step. Both vectors grow together,
// so the same index belongs to the same frame, and the fade test can recompute each factor from
// its delta.
struct FocusProbe {
  void Step(TObject* Sender) {
    Factors.push_back(static_cast<TVectorForm*>(Sender)->FocusFactor);
    Deltas.push_back(AnimTimerDeltaMs());
  }
  std::vector<Single> Factors;
  std::vector<Integer> Deltas;
};

// Dispatches what is queued and returns as soon as the queue is empty; PeekMessage does not wait.
// After AdvanceClock this lets the due animation frame run.
void Pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// Gives each test an active anchor window and at most one glass form, which TearDown deletes. A
// test that deletes the form itself must set the pointer back to null.
class GlassForm : public ::testing::Test {
 protected:
  void SetUp() override {
    // Replaces the folder when it is empty or does not start with the build's binary directory;
    // find returns 0 just for a match at the front.
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    orbit::SetVirtualClock(true);  // the focus fade's frames come from the virtual clock
    // The position and maximizing tests calculate with this 800 x 600 screen.
    SetHeadlessScreen(800, 600, 96);
    UpdateDesktopWorkArea();
    FancyAnimations = 1;
    // Shown in the normal, activating way, so there is an active window that a later show without
    // activation has to leave alone.
    anchor = new TForm(nullptr);
    anchor->SetBounds(0, 0, 200, 100);
    anchor->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    // Deleting null is harmless, so tests that made no form, or already dropped theirs, need no
    // special case.
    delete form;
    delete anchor;
    Application->ProcessMessages();
    // Composition, FancyAnimations and the clock are global, so they are put back here, or one
    // test's settings would reach the next.
    orbit::headless::SetComposition(false);
    FancyAnimations = 1;
    orbit::SetVirtualClock(false);
    FreeScratchDIBs();
  }
  // Builds a hidden, borderless form and stores it in the fixture. R holds edges, not a size:
  // {300, 200, 400, 260} gives 100 x 60. The old pointer is overwritten, so a test that calls this
  // in a loop deletes the previous form first.
  TBaseGlassForm* Make(TRect R, bool Sheet = true) {
    form = new TBaseGlassForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetColor(kColor);
    form->GlassFrame()->SetSheetOfGlass(Sheet);
    form->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    return form;
  }
  // Shows without activation and then runs the queue, so the paint is done before a test reads
  // pixels. Tests that want activation call form->Show() instead.
  void Show() {
    ShowNoActivate(form);
    Application->ProcessMessages();
  }
  // The window's pixels as the display composes them (premultiplied ARGB).
  uint32_t Composed(int X, int Y) { return orbit::display::ComposeWindow(form->Handle()).At(X, Y); }
  TForm* anchor = nullptr;
  TBaseGlassForm* form = nullptr;
};

TEST_F(GlassForm, ShowsWithoutActivatingAndComposesItsPremultipliedPicture) {
  orbit::headless::SetComposition(true);
  Make(TRect{300, 200, 400, 260});
  const HWND before = GetActiveWindow();
  Show();
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_EQ(GetActiveWindow(), before);
  EXPECT_FALSE(form->Active());
  // Raising the form must not activate it either.
  form->BringToFront();
  Application->ProcessMessages();
  EXPECT_EQ(GetActiveWindow(), before);
  EXPECT_EQ(Composed(5, 5), 0xFF000000 | kUnfocused);

  form->SetOpacity(128);
  Application->ProcessMessages();
  // Premultiplied means the colour channels shrink along with alpha: blue 0x3F is 63, and 63 * 128
  // / 255 gives 31.
  const uint32_t p = Composed(50, 30);
  EXPECT_NEAR((int)(p >> 24), 128, 1);
  EXPECT_NEAR((int)((p >> 16) & 255), 0x35 * 128 / 255, 1);
  EXPECT_NEAR((int)((p >> 8) & 255), 0x3B * 128 / 255, 1);
  EXPECT_NEAR((int)(p & 255), 0x3F * 128 / 255, 1);
  // Over the desktop colour, as the screen shows it.
  const uint32_t s = orbit::display::ComposeScreen().At(350, 230);
  const uint32_t d = orbit::display::kDesktopPixel;
  // The window's colour is already multiplied by its alpha, so it is added as it is, and just the
  // desktop's share is weighted by 255 - 128. The tolerance is 2 because both terms are rounded.
  for (int sh = 0; sh < 24; sh += 8) {
    const int want = (int)((p >> sh) & 255) + (int)((d >> sh) & 255) * (255 - 128) / 255;
    EXPECT_NEAR((int)((s >> sh) & 255), want, 2) << sh;
  }
  // The capture has to match the blended screen pixel, not the window's own premultiplied one.
  // Client point (50, 30) is screen point (350, 230).
  EXPECT_EQ(orbit::display::CaptureClient(form->Handle()).At(50, 30), s);

  // A second show after hiding: the mark went with the hide, so a plain
  // show activates again.
  form->Hide();
  form->Show();
  Application->ProcessMessages();
  EXPECT_EQ(GetActiveWindow(), form->Handle());
}

TEST_F(GlassForm, WithoutCompositionTheFadedPictureShowsOpaque) {
  Make(TRect{300, 200, 400, 260});
  Show();
  form->SetOpacity(128);
  Application->ProcessMessages();
  // Bit 0 of GlassState tells whether the glass is extended into the window. Without composition
  // it stays clear, although the frame itself remains enabled.
  EXPECT_EQ(form->GlassState & 1, 0);
  EXPECT_TRUE(form->GlassFrame()->Enabled());
  const uint32_t p = Composed(50, 30);
  // Alpha is forced to 255, but the colour keeps its faded value, so the form looks darker instead
  // of translucent.
  EXPECT_EQ(p >> 24, 255u);
  EXPECT_NEAR((int)(p & 255), 0x3F * 128 / 255, 1);
}

TEST_F(GlassForm, OpacitySetsFadeAndAlwaysRepaints) {
  orbit::headless::SetComposition(true);
  Make(TRect{300, 200, 400, 260});
  Show();
  struct Case {
    Byte Opacity;
    Single Fade;
    uint32_t Pixel;  // composed at (10, 10)
  } cases[] = {
      {255, 1.0f, 0xFF000000 | kUnfocused},
      {0, 0.0f, 0x00000000},
      {255, 1.0f, 0xFF000000 | kUnfocused},
      {51, 51 * (1.0f / 255), 0x320A0B0C},  // 8-bit fixed point: 255 * 51 / 256
  };
  // The rows run in order on one form. Going from 0 back to 255 shows that the picture is painted
  // anew, since a cleared one could not be scaled back up. For 51 the factor is 51 / 255 * 256,
  // about 51, so alpha is 255 * 51 / 256 = 50 (0x32) and red is 53 * 51 / 256 = 10 (0x0A).
  for (const Case& c : cases) {
    form->SetOpacity(c.Opacity);
    EXPECT_EQ(form->Opacity, c.Opacity);
    EXPECT_EQ(form->Fade, c.Fade) << (int)c.Opacity;
    Application->ProcessMessages();
    EXPECT_EQ(Composed(10, 10), c.Pixel) << (int)c.Opacity;
  }
  RECT r{};
  // Nothing may be waiting for a repaint here, otherwise the next check would prove nothing.
  EXPECT_FALSE(GetUpdateRect(form->Handle(), &r, FALSE));
  // Setting the same value again must still invalidate the full width of 100.
  form->SetOpacity(form->Opacity);
  EXPECT_TRUE(GetUpdateRect(form->Handle(), &r, FALSE));
  EXPECT_EQ(r.right - r.left, 100);
}

TEST_F(GlassForm, PaintStepsOnTheBackBuffer) {
  Make(TRect{300, 200, 340, 230});
  PaintProbe probe;
  form->OnPaint = TNotifyEvent(&probe, &PaintProbe::Paint);
  form->Paint();  // no back buffer: nothing, and no OnPaint
  EXPECT_EQ(probe.Calls, 0);

  TDIB d(40, 30, 32, true);
  // A translucent colour that no expected pixel matches, so any spot the background fill misses
  // shows up.
  d.FillRect(TRect{0, 0, 40, 30}, 0x7F123456, 256);  // poisoned
  GetQuickCanvas(form)->DIB = &d;
  form->SetOpacity(128);
  form->Paint();
  // The form merely borrows the local picture and lives on until TearDown, so the pointer is taken
  // back before d goes out of scope.
  GetQuickCanvas(form)->DIB = nullptr;
  EXPECT_EQ(probe.Calls, 1);
  const Single f = 128 * (1.0f / 255);
  // Repeats the fade in 8-bit fixed point. For opacity 128 the factor is 128 / 255 * 256 = 128.5,
  // rounded to 129, so a channel of 0xFF becomes 255 * 129 >> 8 = 128.
  auto scaled = [&](uint32_t P) {
    const int k = (int)std::nearbyint(f * 256.0);
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) out |= (uint32_t)((((P >> sh) & 255) * k) >> 8) << sh;
    return out;
  };
  struct Where {
    int X, Y;
    uint32_t Before;
  } where[] = {{0, 0, 0xFF000000 | kUnfocused}, {39, 29, 0xFF000000 | kUnfocused}, {20, 15, 0xFFE0C080},
               {20, 6, 0xFFFFFFFF}, {20, 23, 0xFF202020}};
  // The handler's opaque block and lines must come out scaled too, which shows that the fade is
  // applied after OnPaint.
  for (const Where& w : where) {
    const uint32_t got = PixelAt(d, w.X, w.Y), want = scaled(w.Before);
    for (int sh = 0; sh < 32; sh += 8)
      EXPECT_NEAR((int)((got >> sh) & 255), (int)((want >> sh) & 255), 1) << w.X << "," << w.Y << " " << sh;
  }
}

TEST_F(GlassForm, PositionKeepsEnoughOfTheFormReachable) {
  Make(TRect{300, 200, 400, 260});
  Show();
  struct Case {
    int X, Y, WantX, WantY;
  } cases[] = {
      {300, 200, 300, 200},   // inside: unchanged
      {-90, 100, -68, 100},   // 10 px left visible: 32 stay
      {790, 100, 768, 100},   // past the right edge
      {100, -50, 100, -16},   // the top edge stays reachable
      {100, 595, 100, 584},   // past the bottom
      {-1000, -1000, -68, -16},
  };
  // At least 32 pixels stay visible sideways and 16 vertically. For a 100-pixel-wide form on the
  // 800 x 600 screen, Left runs from 32 - 100 = -68 to 800 - 32 = 768, and Top from -16 to 600 -
  // 16 = 584.
  for (const Case& c : cases) {
    form->SetBounds(c.X, c.Y, 100, 60);
    EXPECT_EQ(form->Left(), c.WantX) << c.X << "," << c.Y;
    EXPECT_EQ(form->Top(), c.WantY) << c.X << "," << c.Y;
    RECT r{};
    // Checks the real window as well as the property, so the two cannot drift apart.
    GetWindowRect(form->Handle(), &r);
    EXPECT_EQ(r.left, c.WantX);
  }
  // A child form keeps 32 pixels inside its parent's client area.
  TBaseGlassForm* child = new TBaseGlassForm(nullptr);
  child->SetBorderStyle(bsNone);
  child->SetParent(anchor);
  child->SetBounds(0, 0, 50, 40);
  child->Show();
  Application->ProcessMessages();
  child->SetBounds(190, -30, 50, 40);
  EXPECT_EQ(child->Left(), 200 - 32);
  EXPECT_EQ(child->Top(), -16);
  child->SetBounds(-45, 95, 50, 40);
  EXPECT_EQ(child->Left(), 32 - 50);
  EXPECT_EQ(child->Top(), anchor->ClientHeight() - 16);
  delete child;
}

// Force makes up for switched-off animations, but not for wpNoGlass, a parent or a maximized form.
// Enabled and Extended differ in one row, the one without composition.
TEST_F(GlassForm, GlassConditions) {
  orbit::headless::SetComposition(true);
  struct Case {
    const char* Name;
    int Fancy;
    bool Force, NoGlass, Child, Maximized, Composition;
    bool Enabled, Extended;
  } cases[] = {
      {"plain", 1, false, false, false, false, true, true, true},
      {"no animations", 0, false, false, false, false, true, false, false},
      {"no animations, forced", 0, true, false, false, false, true, true, true},
      {"wpNoGlass", 1, true, true, false, false, true, false, false},
      {"child form", 1, true, false, true, false, true, false, false},
      {"maximized", 1, true, false, false, true, true, false, false},
      {"no composition", 1, false, false, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    orbit::headless::SetComposition(c.Composition);
    FancyAnimations = c.Fancy;
    Make(TRect{300, 200, 400, 260});
    if (c.NoGlass) form->Options << wpNoGlass;
    if (c.Child) form->SetParent(anchor);
    Show();
    if (c.Maximized) form->SetMaximized(true);
    form->UpdateGlass(c.Force);
    EXPECT_EQ(form->GlassFrame()->Enabled(), c.Enabled);
    EXPECT_EQ(form->GlassState & 1, c.Extended ? 1 : 0);
    // The next round's Make overwrites the pointer, and after the last round TearDown deletes
    // whatever it holds.
    delete form;
    form = nullptr;
  }
  // Forms other than glass forms get no glass at all.
  TChildVectorForm* plain = new TChildVectorForm(nullptr);
  plain->SetBorderStyle(bsNone);
  ShowNoActivate(plain);
  plain->UpdateGlass(true);
  EXPECT_FALSE(plain->GlassFrame()->Enabled());
  EXPECT_EQ(plain->GlassState & 1, 0);
  delete plain;
}

TEST_F(GlassForm, MarginsFollowTheBorderWhenNotASheet) {
  orbit::headless::SetComposition(true);
  Make(TRect{300, 200, 400, 260}, false);
  form->WindowBorder = TRect{3, 4, 5, 6};
  Show();
  // Activating the border copies WindowBorder into the glass margins and into the padding.
  form->SetBorderActive(true);
  const TGlassFrame* g = form->GlassFrame();
  EXPECT_EQ((std::vector<Integer>{g->Left(), g->Top(), g->Right(), g->Bottom()}), (std::vector<Integer>{3, 4, 5, 6}));
  EXPECT_EQ(form->GlassState & 1, 1);
  const TMargins* p = form->Padding();
  EXPECT_EQ((std::vector<Integer>{p->Left(), p->Top(), p->Right(), p->Bottom()}), (std::vector<Integer>{3, 4, 5, 6}));
  // The whole window stays client area.
  RECT c{};
  GetClientRect(form->Handle(), &c);
  EXPECT_EQ(c.right, 100);
  EXPECT_EQ(c.bottom, 60);
}

TEST_F(GlassForm, MaximizingCoversTheWorkAreaWithoutTheBorder) {
  SetHeadlessScreen(800, 600, 96);
  Make(TRect{300, 200, 400, 260});
  form->WindowBorder = TRect{3, 3, 3, 3};
  form->SetBorderActive(true);
  form->Show();
  Application->ProcessMessages();
  form->SetMaximized(true);
  // While maximized the border is switched off and takes no space; WindowBorder keeps its widths
  // for the way back.
  EXPECT_FALSE(form->BorderActive);
  EXPECT_EQ(form->NCBorder.Left, 0);
  EXPECT_EQ((std::vector<Integer>{form->Left(), form->Top(), form->Width(), form->Height()}),
            (std::vector<Integer>{0, 0, 800, 600}));
  // Restoring brings back both the border and the bounds from before maximizing.
  form->SetMaximized(false);
  EXPECT_TRUE(form->BorderActive);
  EXPECT_EQ(form->NCBorder.Left, 3);
  EXPECT_EQ((std::vector<Integer>{form->Left(), form->Top(), form->Width(), form->Height()}),
            (std::vector<Integer>{300, 200, 100, 60}));
}

TEST_F(GlassForm, OptionsFlagsAndWindowStyles) {
  Make(TRect{300, 200, 400, 260});
  EXPECT_EQ(WPOptionsToWord(form->Options), 0x0803);  // wpPlainBackground, wpNoFlickerSizing, wpMovable
  // The word has one bit per option, so a set of two gives two bits.
  EXPECT_EQ(WPOptionsToWord(TWPControlOptions{wpNoMoveFromClient, wpNoGlass}), 0x1040);
  EXPECT_TRUE(WPOptionsFromWord(0x0100).Contains(wpNoMaximizedBorder));
  EXPECT_EQ(form->Flags(), 0x213);  // Solid, paint root with its back buffer, per clip rect
  EXPECT_TRUE(form->TabStop());
  EXPECT_TRUE(form->Touch()->InteractiveGestures.Empty());
  EXPECT_FALSE(form->Touch()->ParentTabletOptions());
  Show();
  EXPECT_EQ(GetWindowLong(form->Handle(), GWL_STYLE) & WS_CLIPCHILDREN, 0);
  EXPECT_EQ(GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);
  // The window already exists, so the flag change has to reach its live extended style, in both
  // directions.
  SetFormFlags(form, form->Flags() & ~qcfSolid);
  EXPECT_NE(GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);
  SetFormFlags(form, form->Flags() | qcfSolid);
  EXPECT_EQ(GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);

  // A bordered frameless form takes its border out of the client area.
  TCustomWPForm* framed = new TCustomWPForm(nullptr);
  framed->SetBorderStyle(bsNone);
  framed->SetBounds(10, 10, 100, 80);
  EXPECT_EQ(framed->Flags(), 0x211);
  EXPECT_EQ(framed->Touch()->InteractiveGestures, TInteractiveGestures{igPressAndTap});
  EXPECT_EQ(framed->Touch()->InteractiveGestureOptions, TInteractiveGestureOptions{igoParentPassthrough});
  ShowNoActivate(framed);
  // Four pixels on each side: the width becomes 100 + 4 + 4 = 108 and the left edge moves from 10
  // to 6, so the client area stays where it was on the screen.
  framed->SetWindowBorder(TRect{4, 4, 4, 4});
  RECT c{};
  GetClientRect(framed->Handle(), &c);
  EXPECT_EQ(c.right, 100);  // the window grew by the border, the client kept its size
  EXPECT_EQ(framed->Width(), 108);
  EXPECT_EQ(framed->Left(), 6);
  delete framed;
}

TEST_F(GlassForm, FocusFadeFollowsActivation) {
  TVectorForm* v = new TVectorForm(nullptr);
  v->SetBorderStyle(bsNone);
  v->SetColor(0x00808080);
  v->SetBounds(100, 100, 80, 60);
  FocusProbe probe;
  v->OnFocusFX = TNotifyEvent(&probe, &FocusProbe::Step);
  // Each channel is 4 lighter while unfocused: 0x80 becomes 0x84.
  EXPECT_EQ(v->GetBackColor(), (TColor)0x00848484);
  v->Show();
  Application->ProcessMessages();
  ASSERT_TRUE(v->Active());
  // 60 frames of 20 ms make 1200 ms, four times the 300 ms in which the fade covers 99 percent of
  // its way.
  for (int i = 0; i < 60; ++i) {
    orbit::AdvanceClock(20);
    Pump();
  }
  ASSERT_GE(probe.Factors.size(), 3u);
  // Each frame: f := (f - 1) * exp(ln(0.01) * dt / 300) + 1.
  Single f = 0;
  int checked = 0;
  for (size_t i = 0; i < probe.Factors.size() && f < 0.99f; ++i) {
    if (probe.Deltas[i] == 0 && probe.Factors[i] == f) continue;  // the show's broadcast
    // The distance to 1 shrinks by the same ratio for equal times, whatever the frame rate. The
    // first 20 ms leave exp(-4.605 * 20 / 300) = 0.736 of it, so f goes from 0 to about 0.264.
    f = (Single)((f - 1) * std::exp(std::log(0.01) * probe.Deltas[i] / 300.0) + 1);
    EXPECT_NEAR(probe.Factors[i], f, 1e-5) << i;
    // Continues from the recorded factor, so rounding differences do not add up over the frames.
    f = probe.Factors[i];
    ++checked;
  }
  EXPECT_GE(checked, 3);
  EXPECT_EQ(v->FocusFactor, 1.0f);
  EXPECT_EQ(v->GetBackColor(), (TColor)0x00808080);
  TColor c;
  Integer a;
  v->GetFocusColors(c, a);
  EXPECT_EQ(a, 256);

  // Another window takes the focus: the colours fade back to the unfocused shade.
  anchor->Show();
  SetActiveWindow(anchor->Handle());
  Pump();
  EXPECT_FALSE(v->Active());
  orbit::AdvanceClock(20);
  Pump();
  EXPECT_GT(v->FocusFactor, 0.0f);
  EXPECT_LT(v->FocusFactor, 1.0f);
  // The factor has to end at exactly 0, not just near it, so this runs for 4000 ms.
  for (int k = 0; k < 200; ++k) {
    orbit::AdvanceClock(20);
    Pump();
  }
  EXPECT_EQ(v->FocusFactor, 0.0f);
  EXPECT_EQ(v->GetBackColor(), (TColor)0x00848484);

  // wpNoFocusAnim: the factor jumps.
  v->Options << wpNoFocusAnim;
  SetActiveWindow(v->Handle());
  Pump();
  orbit::AdvanceClock(20);
  Pump();
  EXPECT_EQ(v->FocusFactor, 1.0f);

  // Freed while its fade runs: the frame clock no longer calls it.
  v->Options >> wpNoFocusAnim;
  // With the option removed the fade runs again. One 20 ms frame leaves it midway, which the two
  // ASSERTs confirm before the form is deleted.
  SetActiveWindow(anchor->Handle());
  Pump();
  orbit::AdvanceClock(20);
  Pump();
  ASSERT_GT(v->FocusFactor, 0.0f);
  ASSERT_LT(v->FocusFactor, 1.0f);
  // Kept just as a key for the lookup. A false result means that no animation entry for this
  // object was left to remove.
  void* gone = v;
  delete v;
  EXPECT_FALSE(AnimTimerRemoveObject(gone));
  // One more frame, which would call into the freed form if its step were still registered.
  orbit::AdvanceClock(20);
  Pump();
}

TEST_F(GlassForm, ColourChangeSetsTheFrameColours) {
  Make(TRect{300, 200, 400, 260});
  struct Case {
    TColor Color;
    uint32_t Hot, Show;  // HSL (H, 0.7, max(S, 0.9)) and (H, 0.8, max(S, 0.8)) as opaque pixels
  } cases[] = {
      {0x0000FF, 0xFFFF6666, 0xFFFF9999},  // red, saturation 1
      {0x808080, 0xFFF76E6E, 0xFFF5A3A3},  // grey: hue 0, saturation raised to the bounds
      {0xFF0000, 0xFF6666FF, 0xFF9999FF},  // blue
  };
  // Compares all four channels, alpha included, and allows a difference of 1 for rounding in the
  // HSL conversion.
  auto near = [](uint32_t A, uint32_t B) {
    for (int sh = 0; sh < 32; sh += 8)
      if (std::abs((int)((A >> sh) & 255) - (int)((B >> sh) & 255)) > 1) return false;
    return true;
  };
  // For grey, Hot has lightness 0.7 and saturation 0.9, a spread of (1 - 0.4) * 0.9 = 0.54 around
  // 0.7. That gives 0.97 and 0.43, or 0xF7 and 0x6E.
  for (const Case& c : cases) {
    form->SetColor(c.Color);
    EXPECT_PRED2(near, form->FrameHotColor, c.Hot) << std::hex << c.Color;
    EXPECT_PRED2(near, form->ShowColor, c.Show) << std::hex << c.Color;
  }
}

TEST_F(GlassForm, HidingResetsTheEffects) {
  Make(TRect{300, 200, 400, 260});
  form->Show();
  Application->ProcessMessages();
  // Lets the focus fade get under way, so that the zero after Hide is a real reset.
  orbit::AdvanceClock(100);
  Pump();
  EXPECT_GT(form->FocusFactor, 0.0f);
  form->Hide();
  EXPECT_EQ(form->FocusFactor, 0.0f);
  EXPECT_EQ(form->HoverFactor, 0.0f);
  EXPECT_EQ(form->ShowProgress, 1.0f);
  EXPECT_FALSE(AnimTimerRemove(AnimMethod<&TVectorForm::FXStep>(form)));  // the step went with the hide
}

// Paints the form at two scales and two opacities, compares each picture with its golden and
// collects them on one sheet.
TEST_F(GlassForm, Snapshots) {
  std::vector<TDIB*> pics;
  std::vector<TContactCell> cells;
  for (int ppi : {96, 192}) {
    TDispMetrics m;
    m.SetPPI(ppi);
    for (int opacity : {255, 160}) {
      Make(TRect{300, 200, 300 + m.Scale(80), 200 + m.Scale(50)});
      SetDispMetricsTree(form, &m);
      PaintProbe probe;
      form->OnPaint = TNotifyEvent(&probe, &PaintProbe::Paint);
      Show();
      form->SetOpacity((Byte)opacity);
      TDIB* d = new TDIB(form->Width(), form->Height(), 32, false);
      // Starts from fully transparent pixels, so the alpha in the picture comes from the form
      // alone.
      d->FillRect(TRect{0, 0, d->Width, d->Height}, 0x00000000, 256);
      PaintWinControlToDIB(form, d, 0, 0);
      const std::string name = "glass-" + std::to_string(ppi) + "-" + std::to_string(opacity);
      EXPECT_TRUE(MatchesGolden(*d, "glassform", name));
      pics.push_back(d);
      // The cell borrows the picture, so the pictures are kept until the sheet is saved.
      cells.push_back({name, d});
      // m is local to this loop, so the form goes back to the shared 96 PPI metrics before it is
      // deleted.
      SetDispMetricsTree(form, GetDispMetrics96());
      delete form;
      form = nullptr;
    }
  }
  // Two columns put the two opacities side by side, with one row for each scale.
  SaveContactSheet("glassform", "sheet", cells, 2);
  for (TDIB* d : pics) delete d;
}
}  // namespace
