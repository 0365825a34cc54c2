// A window of another thread (as overlay windows have their own): the
// server's events reach it on that thread, its waits wake, and what it
// paints reaches the server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "display/Display.h"
#include "x11/support/X11Test.h"
#include "win/Windows.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
// Runs a window on a thread of its own and clicks it through the X server from the test's thread.
// The owner thread creates the window, hands over its handle under a mutex and then sleeps in
// GetMessage. OverlayProc records the click in the two atomics and changes the colour, which the
// test reads back from the server. WM_QUIT ends the loop, and the owner destroys its window
// itself.
std::atomic<int> g_clicks{0};
std::atomic<DWORD> g_clickThread{0};

LRESULT CALLBACK OverlayProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_LBUTTONDOWN) {
    // The thread id is stored before g_clicks goes up: the test waits for the count and then reads
    // the id, so the reverse order could show it 0.
    g_clickThread = GetCurrentThreadId();
    SetWindowLongPtr(h, GWLP_USERDATA, (LONG_PTR)RGB(20, 160, 90));  // the click turns it green
    InvalidateRect(h, nullptr, FALSE);
    ++g_clicks;
    return 0;
  }
  if (m == WM_PAINT) {
    x11test::PaintUserColour(h);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST(X11Overlay, WindowOfAnotherThread) {
  ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
  std::atomic<bool> finished{false};
  std::thread watchdog([&] {
    // 600 sleeps of 50 ms give the test about 30 seconds; after that the process aborts instead of
    // hanging in a join.
    for (int i = 0; i < 600 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!finished) {
      std::fprintf(stderr, "watchdog: the overlay thread hangs\n");
      std::abort();
    }
  });
  WNDCLASS wc{};
  wc.lpfnWndProc = OverlayProc;
  wc.lpszClassName = "X11Overlay";
  RegisterClass(&wc);
  std::mutex mu;
  std::condition_variable cv;
  HWND overlay = nullptr;
  DWORD overlayThread = 0;
  std::thread owner([&] {
    HWND h = CreateWindowEx(WS_EX_NOACTIVATE, "X11Overlay", "o", WS_POPUP, 200, 200, 120, 80, nullptr, nullptr,
                            nullptr, nullptr);
    SetWindowLongPtr(h, GWLP_USERDATA, (LONG_PTR)RGB(160, 20, 20));
    ShowWindow(h, SW_SHOWNA);
    {
      std::lock_guard<std::mutex> g(mu);
      overlay = h;
      overlayThread = GetCurrentThreadId();
    }
    cv.notify_all();
    // The overlay thread sleeps in its message wait until something comes.
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    DestroyWindow(h);
  });
  {
    std::unique_lock<std::mutex> lk(mu);
    // The predicate covers a notify that came before this wait began.
    cv.wait(lk, [&] { return overlay != nullptr; });
  }
  orbit::display::Current()->Flush();
  unsigned long id = orbit::display::Current()->NativeWindow(overlay);
  // RGB(160, 20, 20) is A0, 14, 14 in hexadecimal; the mask drops the top byte.
  ASSERT_TRUE(x11test::PumpUntil([&] { return (x11test::Xwd(id).At(10, 10) & 0xFFFFFF) == 0xA01414u; }));
  Display* d = x11test::Dpy();
  XTestFakeMotionEvent(d, -1, 250, 230, 0);
  XTestFakeButtonEvent(d, 1, True, 0);
  XTestFakeButtonEvent(d, 1, False, 0);
  XFlush(d);
  ASSERT_TRUE(x11test::PumpUntil([] { return g_clicks > 0; }));
  EXPECT_EQ(g_clickThread.load(), overlayThread);
  EXPECT_TRUE(x11test::PumpUntil([&] { return (x11test::Xwd(id).At(10, 10) & 0xFFFFFF) == 0x14A05Au; }));
  PostThreadMessage(overlayThread, WM_QUIT, 0, 0);
  owner.join();
  // Set only after the owner has been joined, so the watchdog guards that join too.
  finished = true;
  watchdog.join();
}
}  // namespace
