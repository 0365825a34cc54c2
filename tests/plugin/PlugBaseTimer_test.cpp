// The base on the shared animation timer (virtual clock): the editor
// refresh runs while the editor is shown, hint tracking while any is.
#include <gtest/gtest.h>
#include <cstdlib>
#include "foundation/AnimTimerClient.h"
#include "foundation/SharedLibs.h"
#include "plugin/VP_PlugBase.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "support/FakeHost.h"
#include "win/Windows.h"

namespace {
class RefreshCounter : public TVantelPlugBase {
 public:
  using TVantelPlugBase::TVantelPlugBase;
  int Refreshes = 0;
  void IdleUpdate() override { ++Refreshes; }
};

class PlugTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    wasVirtual_ = orbit::IsVirtualClock();
    orbit::SetVirtualClock(true);
    Pump();
    ASSERT_NE(AcquireAnimTimer(), nullptr);
  }
  void TearDown() override {
    Pump();
    orbit::SetVirtualClock(wasVirtual_);  // the program's clock for the next test
  }
  bool wasVirtual_ = false;
  static void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  static void Run(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 4) {
      orbit::AdvanceClock(4);
      Pump();
    }
  }
};
}  // namespace

TEST_F(PlugTimerTest, RefreshRunsOnlyWhileTheEditorIsShown) {
  FakeHost h;
  auto* p = new RefreshCounter(1, &h);
  Run(100);
  EXPECT_EQ(p->Refreshes, 0);
  p->HostDispatch(0, 0, reinterpret_cast<intptr_t>(h.EditorWnd));
  Run(200);
  int shown = p->Refreshes;
  EXPECT_GT(shown, 3);
  p->HostDispatch(0, 0, 0);
  Run(200);
  EXPECT_EQ(p->Refreshes, shown);
  // KeepTimerWhenHidden leaves the refresh registered.
  p->KeepTimerWhenHidden = 1;
  p->HostDispatch(0, 0, reinterpret_cast<intptr_t>(h.EditorWnd));
  p->HostDispatch(0, 0, 0);
  Run(200);
  EXPECT_GT(p->Refreshes, shown);
  p->DestroyInstance();  // removes every callback of the object
  Run(100);
}

TEST_F(PlugTimerTest, DestroyWithTheEditorShownStopsItsCallbacks) {
  FakeHost h;
  auto* p = new RefreshCounter(1, &h);
  p->HostDispatch(0, 0, reinterpret_cast<intptr_t>(h.EditorWnd));
  Run(50);
  p->DestroyInstance();
  EXPECT_FALSE(PlugHelper->TrackingHints());
  Run(200);  // a callback into the freed object would fail under the sanitizers
}

TEST_F(PlugTimerTest, HintTrackingFollowsTheCursor) {
  FakeHost h;
  auto* p = new RefreshCounter(1, &h);
  TWinControl panel(nullptr);
  panel.SetParentWindow(h.EditorWnd);
  panel.SetBounds(0, 0, 100, 100);
  panel.SetHint("Pad|X / Y / Z modulation");
  panel.Show();
  ShowWindow(h.MainWnd, SW_SHOW);
  (void)panel.Handle();
  POINT pt = {10, 10};
  ClientToScreen(panel.Handle(), &pt);
  SetCursorPos(pt.x, pt.y);
  p->HostDispatch(0, 0, reinterpret_cast<intptr_t>(h.EditorWnd));
  h.Calls.clear();
  Run(50);
  EXPECT_EQ(Application->HintControl(), &panel);
  EXPECT_EQ(Application->Hint(), "Pad|X / Y / Z modulation");
  // The hint reached the only shown editor's host as its long part.
  bool seen = false;
  for (const FakeCall& c : h.Calls) seen = seen || (c.Op == "hint" && c.Text == "X / Y / Z modulation");
  EXPECT_TRUE(seen);
  p->HostDispatch(0, 0, 0);
  Application->CancelHint();
  Application->SetHint("");
  p->DestroyInstance();
}

// A process that ends with an editor shown: the helper's shutdown removes its
// hint tracking from the animation timer after the timer's library has
// cleaned up, and must not fail.
TEST(PlugTimerExit, EndingWithAnEditorShownIsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0)
          SharedDllFolder = ORBIT_BIN_DIR "/";
        static FakeHost h;
        auto* p = new RefreshCounter(1, &h);
        p->HostDispatch(0, 0, reinterpret_cast<intptr_t>(h.EditorWnd));
        std::exit(PlugHelper->TrackingHints() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
