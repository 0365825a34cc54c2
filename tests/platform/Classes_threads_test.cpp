#include <gtest/gtest.h>
#include <atomic>
#include <stdexcept>
#include "platform/support/MessageWindow.h"
#include "platform/support/Watchdog.h"
#include "vcl/Classes.h"
#include "win/Windows.h"

namespace {
class Worker : public TThread {
 public:
  explicit Worker(std::atomic<int>* loops, std::atomic<bool>* destroyed = nullptr)
      : TThread(true), loops_(loops), destroyed_(destroyed) {}
  ~Worker() override {
    if (destroyed_) *destroyed_ = true;
  }
  bool throwIt = false;

 protected:
  void Execute() override {
    if (throwIt) throw std::runtime_error("boom");
    while (!Terminated()) {
      ++*loops_;
      Sleep(1);
    }
    ReturnValue = 42;
  }

 private:
  std::atomic<int>* loops_;
  std::atomic<bool>* destroyed_;
};

struct TerminateListener {
  std::atomic<int> calls{0};
  void Done(TObject*) { ++calls; }
};
}  // namespace

TEST(Thread, CreatedSuspendedRunsAfterStartAndStopsOnTerminate) {
  std::atomic<int> loops{0};
  TerminateListener ears;
  Worker w(&loops);
  w.OnTerminate = TNotifyEvent(&ears, &TerminateListener::Done);
  w.SetPriority(tpLower);
  EXPECT_EQ(WaitForSingleObject(w.Handle(), 0), WAIT_TIMEOUT);
  Sleep(20);
  EXPECT_EQ(loops, 0);
  EXPECT_FALSE(w.Started());
  w.Start();
  while (loops < 3) Sleep(1);
  EXPECT_EQ(w.Priority(), tpLower);
  EXPECT_NE(w.ThreadID(), 0u);
  w.Terminate();
  EXPECT_EQ(w.WaitFor(), 42);
  EXPECT_TRUE(w.Finished());
  EXPECT_EQ(ears.calls, 1);
  EXPECT_EQ(WaitForSingleObject(w.Handle(), 1000), WAIT_OBJECT_0);
}

TEST(Thread, FreeOnTerminateDeletesItselfAndFatalExceptionIsKept) {
  std::atomic<int> loops{0};
  std::atomic<bool> destroyed{false};
  auto* w = new Worker(&loops, &destroyed);
  w->FreeOnTerminate = true;
  EXPECT_THROW(w->WaitFor(), EThread);
  w->Start();
  while (loops < 1) Sleep(1);
  w->Terminate();
  for (int i = 0; i < 2000 && !destroyed; ++i) Sleep(1);
  EXPECT_TRUE(destroyed);

  Worker bad(&loops);
  bad.throwIt = true;
  bad.Start();
  bad.WaitFor();
  ASSERT_TRUE(bad.FatalException());
  EXPECT_THROW(std::rethrow_exception(bad.FatalException()), std::runtime_error);
}

TEST(Thread, DestroyingAThreadThatNeverStartedDoesNotRunIt) {
  std::atomic<int> loops{0};
  { Worker w(&loops); }
  EXPECT_EQ(loops, 0);
  {
    Worker w(&loops);
    w.Start();
    while (loops < 1) Sleep(1);
  }  // terminated and joined by the destructor
}

namespace {
// Sends one message to a window of the thread that waits for it.
class Sender : public TThread {
 public:
  explicit Sender(HWND Target) : TThread(true), target_(Target) {}

 protected:
  void Execute() override { ReturnValue = (int32_t)SendMessage(target_, WM_USER + 7, 0, 0); }

 private:
  HWND target_;
};

LRESULT CALLBACK AnswerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return m == WM_USER + 7 ? 1234 : DefWindowProc(h, m, w, l);
}
}  // namespace

TEST(Thread, WaitForAnswersMessagesTheThreadSendsToTheWaiter) {
  MessageWindow wnd("WaitForAnswerWnd", AnswerProc);
  ASSERT_NE(wnd.handle, nullptr);
  PostMessage(wnd.handle, WM_USER + 8, 0, 0);  // posted messages wait for the loop
  {
    Watchdog dog("TThread::WaitFor with a sending worker");
    Sender s(wnd.handle);
    s.Start();
    EXPECT_EQ(s.WaitFor(), 1234);
  }
  MSG m;
  EXPECT_TRUE(PeekMessage(&m, wnd.handle, WM_USER + 8, WM_USER + 8, PM_REMOVE));
}
