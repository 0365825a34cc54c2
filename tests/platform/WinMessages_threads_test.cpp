// Cross-thread messages and timer-queue deletion.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "win/Windows.h"

namespace {
// The thread on which Echo last handled WM_USER. It is atomic because it is written on the
// window's thread and read on the test's.
std::atomic<DWORD> g_procThread{0};

// WM_USER returns its argument doubled. WM_USER + 1 makes a nested send of 50 to the window in
// lParam and returns 50 * 2 + 1 = 101. WM_USER + 5 ends the message loop of the thread that owns
// the window.
LRESULT CALLBACK Echo(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) {
    g_procThread = GetCurrentThreadId();
    return (LRESULT)w * 2;
  }
  if (m == WM_USER + 1) {
    // Calls back into the sender's window while the sender waits.
    return SendMessage((HWND)l, WM_USER, 50, 0) + 1;
  }
  if (m == WM_USER + 5) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// Called by each CrossThread test. The class is never unregistered here, so the later calls find
// it in place and their result is ignored.
void RegisterEcho() {
  WNDCLASS wc{};
  wc.lpfnWndProc = Echo;
  wc.lpszClassName = "EchoWnd";
  RegisterClass(&wc);
}

HWND MakeEcho() { return CreateWindowEx(0, "EchoWnd", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr); }

// A worker thread that owns a window and runs a message loop until quit.
struct Worker {
  std::atomic<HWND> wnd{nullptr};
  // Stored before wnd, so once Start has seen a window this value is set too.
  std::atomic<DWORD> tid{0};
  std::thread t;
  void Start() {
    t = std::thread([this] {
      tid = GetCurrentThreadId();
      wnd = MakeEcho();
      MSG m;
      while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
      // The worker destroys the window itself, as a window belongs to the thread that made it.
      DestroyWindow(wnd);
    });
    while (!wnd) std::this_thread::yield();
  }
  void Stop() {
    // PostQuitMessage acts on the calling thread, so the request is posted to the window and Echo
    // makes the call on the worker.
    PostMessage(wnd, WM_USER + 5, 0, 0);
    t.join();
  }
};

TEST(CrossThread, SendMessageRunsOnTheOwningThread) {
  RegisterEcho();
  Worker w;
  w.Start();
  EXPECT_EQ(SendMessage(w.wnd, WM_USER, 21, 0), 42);
  EXPECT_EQ(g_procThread.load(), w.tid.load());
  // The worker sends back to our window while we wait: no deadlock.
  HWND mine = MakeEcho();
  EXPECT_EQ(SendMessage(w.wnd, WM_USER + 1, 0, (LPARAM)mine), 101);
  // The last WM_USER was the nested one, and it ran here, inside our own waiting SendMessage.
  EXPECT_EQ(g_procThread.load(), GetCurrentThreadId());
  w.Stop();
  DestroyWindow(mine);
}

TEST(CrossThread, PostMessageFromWorkersKeepsEachSendersOrder) {
  RegisterEcho();
  HWND mine = MakeEcho();
  const int kPerThread = 200;
  std::vector<std::thread> ts;
  for (int k = 0; k < 3; ++k)
    ts.emplace_back([&, k] {
      // The sender's number travels in wParam and its running count in lParam.
      for (int i = 0; i < kPerThread; ++i) PostMessage(mine, WM_USER + 10, (WPARAM)k, i);
    });
  for (auto& t : ts) t.join();
  int next[3] = {0, 0, 0};
  MSG m;
  int n = 0;
  while (PeekMessage(&m, mine, WM_USER + 10, WM_USER + 10, PM_REMOVE)) {
    // One expected count per sender: how the three streams interleave is left open, but each must
    // arrive without gaps or swaps.
    EXPECT_EQ(m.lParam, next[m.wParam]++);
    ++n;
  }
  EXPECT_EQ(n, 3 * kPerThread);
  DestroyWindow(mine);
}

TEST(CrossThread, SendMessageTimeoutToABusyThread) {
  RegisterEcho();
  std::atomic<HWND> wnd{nullptr};
  std::atomic<bool> release{false};
  std::thread t([&] {
    wnd = MakeEcho();
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    DestroyWindow(wnd);
  });
  while (!wnd) std::this_thread::yield();
  DWORD_PTR r = 99;
  // The owner takes no messages until it is released, so the 30 ms run out. The result changes
  // from 99 to 0, so it is written on a timeout as well.
  EXPECT_EQ(SendMessageTimeout(wnd, WM_USER, 1, 0, SMTO_NORMAL, 30, &r), 0);
  EXPECT_EQ(r, 0u);
  release = true;
  t.join();
}

TEST(CrossThread, SendersToAThreadThatEndsGetZeroAndNoticesAreDropped) {
  RegisterEcho();
  std::atomic<HWND> wnd{nullptr};
  std::atomic<bool> release{false};
  // Takes no message at all before it ends.
  std::thread t([&] {
    wnd = MakeEcho();
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!wnd) std::this_thread::yield();
  // A notice to another thread's window does not wait for the handler, so it succeeds here
  // although it is never handled.
  EXPECT_TRUE(SendNotifyMessage(wnd, WM_USER, 1, 0));
  std::thread sender([&] { EXPECT_EQ(SendMessage(wnd, WM_USER, 21, 0), 0); });
  // Gives the sender time to be waiting when the thread ends. If it comes later, it meets a window
  // without a thread and gets zero too.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  release = true;
  t.join();
  sender.join();
  // The window outlived its thread: nothing can be delivered to it any more.
  EXPECT_EQ(SendMessage(wnd, WM_USER, 21, 0), 0);
  EXPECT_FALSE(PostMessage(wnd, WM_USER, 21, 0));
  EXPECT_FALSE(SendNotifyMessage(wnd, WM_USER, 1, 0));
}

TEST(CrossThread, ManyThreadsSendToOneWindowWhileItsOwnerSendsBack) {
  RegisterEcho();
  Worker w;
  w.Start();
  HWND mine = MakeEcho();
  std::vector<std::thread> ts;
  // Good replies are counted instead of checked on the sender threads: 4 threads of 100 sends must
  // give 400.
  std::atomic<int> good{0};
  for (int k = 0; k < 4; ++k)
    ts.emplace_back([&] {
      for (int i = 0; i < 100; ++i)
        if (SendMessage(w.wnd, WM_USER, (WPARAM)i, 0) == 2 * i) good++;
    });
  // Meanwhile the worker calls back into this thread, which keeps answering
  // while it waits for its own sends.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(SendMessage(w.wnd, WM_USER + 1, 0, (LPARAM)mine), 101);
  for (auto& t : ts) t.join();
  EXPECT_EQ(good.load(), 400);
  w.Stop();
  DestroyWindow(mine);
}

std::atomic<int> g_entered{0}, g_left{0};
// Sleeps far longer than the 1 ms period, so that the deletion below meets a callback still
// running. The two counters differ while one is inside.
void CALLBACK Slow(void*, BOOLEAN) {
  g_entered++;
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  g_left++;
}

TEST(TimerQueue, DeleteWaitsForARunningCallback) {
  HANDLE t = nullptr;
  ASSERT_TRUE(CreateTimerQueueTimer(&t, nullptr, Slow, nullptr, 1, 1, WT_EXECUTEINTIMERTHREAD));
  while (g_entered == 0) std::this_thread::yield();
  // INVALID_HANDLE_VALUE makes the deletion wait for running callbacks; without the wait g_left
  // could still be behind g_entered.
  ASSERT_TRUE(DeleteTimerQueueTimer(nullptr, t, INVALID_HANDLE_VALUE));
  EXPECT_EQ(g_left.load(), g_entered.load());  // the running callback has returned
  int after = g_entered;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(g_entered.load(), after);  // and no further one starts
}

TEST(TimerQueue, RealTimerFiresRepeatedly) {
  std::atomic<int> n{0};
  HANDLE t = nullptr;
  ASSERT_TRUE(CreateTimerQueueTimer(&t, nullptr, [](void* p, BOOLEAN) { (*(std::atomic<int>*)p)++; }, &n, 5, 5,
                                    WT_EXECUTEINTIMERTHREAD));
  // The limit keeps a timer that never fires from hanging the test.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (n < 3 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Waits for a running callback, which would otherwise write to n after it has left scope.
  DeleteTimerQueueTimer(nullptr, t, INVALID_HANDLE_VALUE);
  EXPECT_GE(n.load(), 3);
}
}  // namespace
