// Overlay windows on their own thread: where the window lives, frames,
// freeing on the user-interface thread, destroying while the thread works.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "display/Headless.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SharedLibs.h"
#include "platform/support/Watchdog.h"
#include "ui/LayeredForms.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"

namespace {

class LayeredThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    orbit::SetVirtualClock(true);
    ASSERT_NE(AcquireAnimTimer(), nullptr);
    orbit::headless::ProcessMessages();
  }
  void TearDown() override {
    orbit::headless::ProcessMessages();
    orbit::SetVirtualClock(false);
  }
  // One frame of the shared timer, then the overlay thread's handling of it.
  static void Frame(DWORD Overlay, uint32_t Ms = 16) {
    orbit::AdvanceClock(Ms);
    orbit::headless::ProcessMessages();
    if (Overlay) {
      ASSERT_TRUE(orbit::win::WaitThreadIdle(Overlay, 10000));
    }
  }
  static DWORD WaitWindow(TThreadedLayeredControl* C) {
    EXPECT_TRUE(C->Thread != nullptr);
    for (int i = 0; i < 10000 && !C->Thread->ThreadID(); ++i) std::this_thread::yield();
    DWORD id = C->Thread->ThreadID();
    EXPECT_TRUE(orbit::win::WaitThreadIdle(id, 10000));
    return id;
  }
};

// Counts its frames and where they run; Hold keeps the thread inside
// Animate until Go, Throw raises there.
class Probe : public TThreadedLayeredControl {
 public:
  explicit Probe(bool* Freed = nullptr) : TThreadedLayeredControl(nullptr), freed_(Freed) { SetThreaded(true); }
  ~Probe() override {
    EndThread();
    if (freed_) *freed_ = true;
    freedOn = GetCurrentThreadId();
  }
  void Animate() override {
    animateThread = GetCurrentThreadId();
    lastFrames = FrameCount();
    ++calls;
    if (Throw) throw std::runtime_error("frame");
    if (Hold) {
      entered = true;
      while (!go && !(Thread && Thread->Terminated())) std::this_thread::yield();
    }
  }
  std::atomic<int> calls{0};
  std::atomic<Integer> lastFrames{0};
  std::atomic<DWORD> animateThread{0};
  std::atomic<bool> Hold{false}, Throw{false}, entered{false}, go{false};
  static inline DWORD freedOn = 0;

 private:
  bool* freed_;
};

TEST_F(LayeredThreadTest, TheWindowLivesOnItsThreadAndEveryFrameReachesAnimate) {
  Watchdog dog("frames");
  auto* p = new Probe;
  p->Open();
  DWORD overlay = WaitWindow(p);
  ASSERT_NE(p->Handle, nullptr);
  EXPECT_EQ(GetWindowThreadProcessId(p->Handle, nullptr), overlay);
  EXPECT_NE(overlay, GetCurrentThreadId());
  EXPECT_EQ(GetWindowLong(p->Handle, GWL_EXSTYLE), 0x080800AC);
  EXPECT_TRUE(IsWindowVisible(p->Handle));
  for (int k = 0; k < 5; ++k) Frame(overlay);
  EXPECT_EQ(p->calls.load(), 5);
  EXPECT_EQ(p->animateThread.load(), overlay);
  EXPECT_EQ(p->lastFrames.load(), 1);

  // A held thread gets one more frame covering the ticks it missed.
  p->Hold = true;
  orbit::AdvanceClock(16);
  while (!p->entered) std::this_thread::yield();
  for (int k = 0; k < 3; ++k) orbit::AdvanceClock(16);
  p->Hold = false;
  p->go = true;
  ASSERT_TRUE(orbit::win::WaitThreadIdle(overlay, 10000));
  Frame(overlay);
  EXPECT_EQ(p->calls.load(), 7);
  EXPECT_EQ(p->lastFrames.load(), 4);

  HWND wnd = p->Handle;
  delete p;
  EXPECT_FALSE(IsWindow(wnd));
}

// Destroying while the thread is inside Animate returns once the thread and
// its window are gone; open-then-delete at once never hangs.
TEST_F(LayeredThreadTest, DeleteWhileAnimatingAndRightAfterOpen) {
  Watchdog dog("delete");
  auto* p = new Probe;
  p->Hold = true;
  p->Open();
  DWORD overlay = WaitWindow(p);
  orbit::AdvanceClock(16);
  while (!p->entered) std::this_thread::yield();
  HWND wnd = p->Handle;
  delete p;
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_FALSE(orbit::win::WaitThreadIdle(overlay, 0));
  for (int i = 0; i < 100; ++i) {
    auto* q = new Probe;
    q->Open();
    delete q;
  }
}

// An exception in Animate ends the thread; its window goes with it and the
// object still deletes cleanly.
TEST_F(LayeredThreadTest, AnExceptionOnTheThreadEndsItCleanly) {
  Watchdog dog("exception");
  auto* p = new Probe;
  p->Throw = true;
  p->Open();
  DWORD overlay = WaitWindow(p);
  HWND wnd = p->Handle;
  orbit::AdvanceClock(16);
  ASSERT_EQ(WaitForSingleObject(p->Thread->Handle(), 10000), WAIT_OBJECT_0);
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_EQ(p->calls.load(), 1);
  Frame(0);
  EXPECT_EQ(p->calls.load(), 1);
  (void)overlay;
  delete p;
}

// Every Release frees once, on the user-interface thread, at CM_RELEASE;
// one that was never opened frees at once.
TEST_F(LayeredThreadTest, ReleaseFreesOnceOnTheUserInterfaceThread) {
  Watchdog dog("release");
  bool freed = false;
  auto* p = new Probe(&freed);
  p->Release();
  EXPECT_TRUE(freed);

  freed = false;
  p = new Probe(&freed);
  p->Open();
  WaitWindow(p);
  p->Release();
  p->Release();
  EXPECT_FALSE(freed);
  orbit::headless::ProcessMessages();
  EXPECT_TRUE(freed);
  EXPECT_EQ(Probe::freedOn, GetCurrentThreadId());
}

// The animated hide ends in a Release from the overlay thread; the object is
// freed on the user-interface thread.
class ExProbe : public TThreadedLayeredControlEx {
 public:
  explicit ExProbe(std::atomic<bool>* Freed) : TThreadedLayeredControlEx(nullptr), freed_(Freed) {
    SetThreaded(true);
  }
  ~ExProbe() override {
    EndThread();
    freedOn = GetCurrentThreadId();
    *freed_ = true;
  }
  void Paint() override { BackBuffer->FillRect(BackBuffer->GetBoundsRect(), 0xFFFFFFFF, 256); }
  static inline DWORD freedOn = 0;

 private:
  std::atomic<bool>* freed_;
};

TEST_F(LayeredThreadTest, AnAnimatedHideReleasesFromTheOverlayThread) {
  Watchdog dog("hide");
  std::atomic<bool> freed{false};
  auto* p = new ExProbe(&freed);
  p->SetBoundsRect(TRect{10, 10, 30, 30}, false);
  p->Visible_Anim = false;  // shown, then hidden at once
  p->Open();
  DWORD overlay = WaitWindow(p);
  for (int i = 0; i < 30 && !freed; ++i) {
    orbit::AdvanceClock(20);
    orbit::headless::ProcessMessages();
    if (!freed) orbit::win::WaitThreadIdle(overlay, 10000);
  }
  EXPECT_TRUE(freed);
  EXPECT_EQ(ExProbe::freedOn, GetCurrentThreadId());
}

// A click over an overlay whose thread is held reaches the window beneath
// at once; focus and the active window stay.
TEST_F(LayeredThreadTest, ClicksPassThroughAHeldOverlay) {
  Watchdog dog("pass-through");
  SetHeadlessScreen(800, 600, 96);
  TForm* form = new TForm(nullptr);
  form->SetBounds(100, 100, 300, 200);
  std::atomic<int> clicks{0};
  struct Clicked {
    std::atomic<int>* n;
    void OnClick(TObject*) { ++*n; }
  } c{&clicks};
  form->OnClick = TNotifyEvent(&c, &Clicked::OnClick);
  form->Show();
  orbit::headless::ProcessMessages();
  HWND active = GetActiveWindow(), focus = GetFocus();
  auto* p = new Probe;
  p->SetBoundsRect(TRect{150, 150, 250, 250}, false);
  p->Hold = true;
  p->Open();
  WaitWindow(p);
  orbit::AdvanceClock(16);
  while (!p->entered) std::this_thread::yield();
  POINT pt{200, 200};
  EXPECT_EQ(WindowFromPoint(pt), form->Handle());
  orbit::headless::Click(200, 200);
  orbit::headless::ProcessMessages();
  EXPECT_EQ(clicks.load(), 1);
  EXPECT_EQ(GetActiveWindow(), active);
  EXPECT_EQ(GetFocus(), focus);
  p->go = true;
  delete p;
  delete form;
}

}  // namespace
