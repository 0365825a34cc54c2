// The busy indicator: nesting and the process atom, size and place by PPI,
// the fade-in and the foreign foreground, the busy cursor's hooks, unload.
#include <gtest/gtest.h>

#include "display/Display.h"
#include "display/Headless.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SharedLibs.h"
#include "foundation/WinTools.h"
#include "platform/support/Watchdog.h"
#include "ui/CommonQuickControls.h"
#include "ui/GenericAnim.h"
#include "ui/QuickDispMetrics.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"

namespace {

// Gives each test a virtual clock, an active form and a fixed cursor, so frames and positions come
// out the same each time. The helpers keep the test in step with the ring, which runs on its own
// thread.
class WaitAnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    orbit::SetVirtualClock(true);
    ASSERT_NE(AcquireAnimTimer(), nullptr);
    SetHeadlessScreen(800, 600, 96);
    form_ = new TForm(nullptr);
    form_->SetBounds(50, 50, 400, 300);
    form_->Show();
    SetForegroundWindow(form_->Handle());
    orbit::headless::ProcessMessages();
    // The placement test counts on this point, (200, 150).
    SetCursorPos(200, 150);
  }
  void TearDown() override {
    // Ends the ring whatever its show count, so a test that stopped early leaves nothing behind
    // for the next.
    DoneGenericAnim();
    delete form_;
    orbit::headless::ProcessMessages();
    orbit::SetVirtualClock(false);
  }
  // The ring's thread, once its window exists.
  static DWORD Overlay() {
    EXPECT_NE(WaitAnimForm, nullptr);
    // An ASSERT cannot be used in a function that returns a value, so a missing form is reported
    // above and left with 0.
    if (!WaitAnimForm) return 0;
    // The ID stays 0 until the thread has started, so this yields until it appears, for a limited
    // number of tries.
    for (int i = 0; i < 100000 && !WaitAnimForm->Thread->ThreadID(); ++i) std::this_thread::yield();
    DWORD id = WaitAnimForm->Thread->ThreadID();
    EXPECT_TRUE(orbit::win::WaitThreadIdle(id, 10000));
    return id;
  }
  static void Frames(int N, DWORD Overlay) {
    for (int i = 0; i < N; ++i) {
      orbit::AdvanceClock(16);
      orbit::headless::ProcessMessages();
      // Waiting for the ring's thread after each 16 ms keeps frames from running together, so N
      // frames are N * 16 ms of animation.
      ASSERT_TRUE(orbit::win::WaitThreadIdle(Overlay, 10000));
    }
  }
  static orbit::LayeredFrame Presented() {
    orbit::LayeredFrame f;
    EXPECT_TRUE(orbit::GetLayeredFrame(WaitAnimForm->Handle, &f));
    return f;
  }
  TForm* form_ = nullptr;
};

TEST_F(WaitAnimTest, ShowsNestAndTheAtomMarksARunningAnimation) {
  Watchdog dog("nesting");
  ShowWaitAnimation();
  ShowWaitAnimation();
  ASSERT_NE(WaitAnimForm, nullptr);
  const DWORD overlay = Overlay();
  HWND wnd = WaitAnimForm->Handle;
  EXPECT_TRUE(IsWindow(wnd));
  EXPECT_NE(FindAtom("Corvane waiting cursor animation"), 0);
  HideWaitAnimation();
  // Two shows need two hides: the first takes the count from 2 to 1 and the form stays.
  EXPECT_NE(WaitAnimForm, nullptr);
  HideWaitAnimation();
  EXPECT_EQ(WaitAnimForm, nullptr);
  EXPECT_FALSE(IsWindow(wnd));
  // With a timeout of 0 this does not wait; it fails because the thread has ended.
  EXPECT_FALSE(orbit::win::WaitThreadIdle(overlay, 0));
  EXPECT_EQ(FindAtom("Corvane waiting cursor animation"), 0);
  HideWaitAnimation();  // nothing

  // Another module's animation: both calls do nothing.
  ATOM other = AddAtom("Corvane waiting cursor animation");
  ShowWaitAnimation();
  EXPECT_EQ(WaitAnimForm, nullptr);
  HideWaitAnimation();
  EXPECT_NE(FindAtom("Corvane waiting cursor animation"), 0);
  DeleteAtom(other);
}

// The ring's side by PPI; at 96 its top-left is the cursor + (-8, -31).
TEST_F(WaitAnimTest, SideAndPlaceByPPI) {
  Watchdog dog("size");
  TDispMetrics* saved = MainDispMetrics;
  // Pairs of PPI and side in pixels. The side is not a plain multiple: 33 doubled would be 66, but
  // 192 PPI gives 67, and all four sides are odd.
  const Integer rows[][2] = {{96, 33}, {120, 41}, {144, 49}, {192, 67}};
  for (const auto& r : rows) {
    TDispMetrics m;
    m.SetPPI(r[0]);
    // Set before the show, so the ring is built at this density, and set back before m goes out of
    // scope.
    MainDispMetrics = &m;
    ShowWaitAnimation();
    const DWORD overlay = Overlay();
    Frames(1, overlay);
    orbit::LayeredFrame f = Presented();
    EXPECT_EQ(f.width, r[1]) << r[0];
    EXPECT_EQ(f.height, r[1]) << r[0];
    if (r[0] == 96) {
      RECT wr;
      GetWindowRect(WaitAnimForm->Handle, &wr);
      EXPECT_EQ(wr.left, 200 - 8);
      EXPECT_EQ(wr.top, 150 - 31);
    }
    HideWaitAnimation();
    MainDispMetrics = saved;
  }
}

// The dots fade in over 500 ms; a foreign foreground hides the ring by
// frame 16, and coming back fades it in again.
TEST_F(WaitAnimTest, FadeInAndTheForeignForeground) {
  Watchdog dog("fade");
  ShowWaitAnimation();
  const DWORD overlay = Overlay();
  auto maxAlpha = [] {
    uint32_t m = 0;
    for (uint32_t p : Presented().pixels) m = std::max(m, p >> 24);
    return m;
  };
  // 2 frames are 32 ms, 8 more make 160 ms and 30 more 640 ms, so the first two readings fall
  // within the 500 ms fade and the third after it.
  Frames(2, overlay);
  const uint32_t early = maxAlpha();
  Frames(8, overlay);
  const uint32_t later = maxAlpha();
  EXPECT_LT(early, later);
  Frames(30, overlay);
  EXPECT_EQ(maxAlpha(), 255u);
  // The window's own alpha is separate from that of the pixels: the foreground change works on the
  // window, the fade-in on the dots.
  EXPECT_EQ(Presented().alpha, 255);

  orbit::headless::ActivateForeignWindow();
  Frames(16, overlay);
  EXPECT_EQ(WaitAnimForm->Alpha, 0);
  EXPECT_EQ(Presented().alpha, 0);
  SetForegroundWindow(form_->Handle());
  orbit::headless::ProcessMessages();
  Frames(16, overlay);
  EXPECT_EQ(WaitAnimForm->Alpha, 255);
  // The fade started over on the return. Only 16 * 16 = 256 ms have passed, so the dots are still
  // below full although the window is opaque again.
  EXPECT_LT(WaitAnimForm->ElapsedMs, 500);
  EXPECT_LT(maxAlpha(), 255u);

  // A sheet of frames for the eye.
  if (const char* out = std::getenv("ORBIT_RING_SHEET")) {
    orbit::display::Image sheet;
    sheet.width = 12 * 36;
    sheet.height = 36;
    sheet.pixels.assign((size_t)sheet.width * sheet.height, 0xFF303840);
    // Twelve cells of 36 pixels, each 20 frames or 320 ms after the one before.
    for (int k = 0; k < 12; ++k) {
      Frames(20, overlay);
      orbit::LayeredFrame f = Presented();
      for (int y = 0; y < f.height && y < 36; ++y)
        for (int x = 0; x < f.width && x < 36; ++x) {
          uint32_t p = f.pixels[(size_t)y * f.width + x], a = p >> 24;
          uint32_t& d = sheet.pixels[(size_t)y * sheet.width + k * 36 + x];
          uint32_t o = 0xFF000000;
          for (int sh = 0; sh < 24; sh += 8)
            o |= std::min<uint32_t>(255, ((p >> sh) & 0xFF) + ((d >> sh) & 0xFF) * (255 - a) / 255) << sh;
          d = o;
        }
    }
    EXPECT_TRUE(orbit::display::SavePng(sheet, out));
  }
  HideWaitAnimation();
}

// Below fancy level 3 the busy cursor is program cursor 213; from level 3
// the arrow and the ring.
TEST_F(WaitAnimTest, TheBusyCursorHooks) {
  Watchdog dog("busy");
  InitGenericAnim();
  const Integer saved = FancyAnimations;
  HCURSOR busy = LoadCursor(nullptr, IDC_CROSS);
  // The cross stands apart from the arrow, so GetCursor tells which of the two branches ran.
  Screen->SetCursors(213, busy);
  SetFancyAnimations(2);
  BeginBusyCursor();
  EXPECT_EQ(GetCursor(), busy);
  EXPECT_EQ(WaitAnimForm, nullptr);
  EndBusyCursor();
  SetFancyAnimations(3);
  BeginBusyCursor();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_NE(WaitAnimForm, nullptr);
  EndBusyCursor();
  EXPECT_EQ(WaitAnimForm, nullptr);
  SetFancyAnimations(saved);
  Screen->SetCursors(213, nullptr);
}

// Unloading after two shows and no hide ends the thread and frees the form.
TEST_F(WaitAnimTest, UnloadFreesTheFormWhateverItsCount) {
  Watchdog dog("unload");
  ShowWaitAnimation();
  ShowWaitAnimation();
  const DWORD overlay = Overlay();
  // The count is 2 here and a single hide would keep the form; the unload does not look at the
  // count.
  DoneGenericAnim();
  EXPECT_EQ(WaitAnimForm, nullptr);
  EXPECT_FALSE(orbit::win::WaitThreadIdle(overlay, 0));
  EXPECT_EQ(FindAtom("Corvane waiting cursor animation"), 0);
}

}  // namespace
