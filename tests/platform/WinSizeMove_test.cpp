// DefWindowProc's move/size loop and activation passing to another client,
// on the headless display.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/Headless.h"
#include "win/Windows.h"

namespace {
// Messages seen by FrameProc in order of arrival. Tests clear it just before the step they
// examine.
std::vector<std::string> g_log;
std::function<void()> g_duringLoop;  // the user's hand while the loop runs

LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    // The corners are tested before the caption because the areas overlap: (102, 102) in a window
    // at (100, 100) is in both the top-left corner and the top 20 rows, and must count as the
    // corner.
    case WM_NCHITTEST: {
      POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      RECT r;
      GetWindowRect(h, &r);
      if (p.x >= r.right - 8 && p.y >= r.bottom - 8) return HTBOTTOMRIGHT;
      if (p.x < r.left + 8 && p.y < r.top + 8) return HTTOPLEFT;
      if (p.y < r.top + 20) return HTCAPTION;
      return HTCLIENT;
    }
    // The smallest size stops the drag of (-150, -120) in the table below: 200 x 150 would shrink
    // to 50 x 30 but ends at 100 x 80.
    case WM_GETMINMAXINFO: {
      auto* mm = (MINMAXINFO*)l;
      mm->ptMinTrackSize = POINT{100, 80};
      mm->ptMaxTrackSize = POINT{400, 300};
      return 0;
    }
    case WM_ENTERSIZEMOVE:
      g_log.push_back("enter");
      // The press that starts the loop does not return until the loop ends, so the input that
      // moves and ends it has to be queued from inside, here.
      if (g_duringLoop) g_duringLoop();
      return 0;
    case WM_EXITSIZEMOVE: g_log.push_back("exit"); return 0;
    case WM_MOVING: g_log.push_back("moving"); return TRUE;
    case WM_SIZING: {
      auto* r = (RECT*)l;
      g_log.push_back("sizing " + std::to_string(w));
      // Only the right edge is moved, whichever corner is dragged. A width of 237 becomes 230, and
      // TRUE tells the loop that the message was handled.
      r->right = r->left + (r->right - r->left) / 10 * 10;  // the handler snaps the width to tens
      return TRUE;
    }
    case WM_ACTIVATEAPP: {
      char t[16];
      GetWindowText(h, t, sizeof t);
      g_log.push_back(std::string(t) + " activateapp " + std::to_string(w));
      return 0;
    }
    case WM_NCACTIVATE:
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      char t[16];
      GetWindowText(h, t, sizeof t);
      const char* n = m == WM_NCACTIVATE ? "ncactivate" : m == WM_ACTIVATE ? "activate" : m == WM_SETFOCUS ? "setfocus" : "killfocus";
      // Only these two messages carry an on/off state in the low word. For the focus messages w is
      // a window handle that differs between runs, so it is left out of the log.
      g_log.push_back(std::string(t) + " " + n + (m == WM_NCACTIVATE || m == WM_ACTIVATE ? " " + std::to_string(LOWORD(w)) : ""));
      // Leaves the switch so that DefWindowProc also gets the message; its standard handling of
      // WM_ACTIVATE sets the focus.
      break;
    }
  }
  return DefWindowProc(h, m, w, l);
}

struct SizeMove : ::testing::Test {
  HWND a = nullptr, b = nullptr;
  void SetUp() override {
    orbit::headless::SetScreen({orbit::MonitorConfig{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 768}, 96}});
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "SizeMoveTest";
    RegisterClass(&wc);
    a = CreateWindowEx(0, "SizeMoveTest", "a", WS_POPUP | WS_THICKFRAME, 100, 100, 200, 150, nullptr, nullptr, nullptr,
                       nullptr);
    ShowWindow(a, SW_SHOW);
    orbit::headless::ProcessMessages();
    // Drops the messages of creating and showing the window, so the log starts empty for the test.
    g_log.clear();
  }
  void TearDown() override {
    // The hook is global and would otherwise still replay this test's drag in a later one.
    g_duringLoop = nullptr;
    if (b) DestroyWindow(b);
    DestroyWindow(a);
    orbit::headless::ProcessMessages();
  }
  RECT Rect(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r;
  }
};

// Press at (X, Y), move by the offsets in order while the loop runs, then
// release (or press Escape).
void DragFrom(int X, int Y, std::vector<POINT> Moves, bool Escape) {
  // Captured by copy, because the global hook outlives this call. The offsets count from the press
  // point and not from each other: {10, 5} then {40, 30} ends 40 right and 30 down.
  g_duringLoop = [=] {
    for (POINT p : Moves) orbit::headless::MouseMove(X + p.x, Y + p.y);
    if (Escape) orbit::headless::KeyDown(VK_ESCAPE);
    else orbit::headless::MouseUp();
  };
  orbit::headless::MouseMove(X, Y);
  orbit::headless::ProcessMessages();
  orbit::headless::MouseDown();
  orbit::headless::ProcessMessages();
  // Escape ends the loop with the button still down. Key and button are released here so that the
  // next case starts from a neutral state.
  if (Escape) {
    orbit::headless::KeyUp(VK_ESCAPE);
    orbit::headless::MouseUp();
    orbit::headless::ProcessMessages();
  }
}

TEST_F(SizeMove, DragsThroughTheLoop) {
  struct Case {
    const char* name;
    POINT at;
    std::vector<POINT> moves;
    bool escape;
    RECT expect;
    const char* first;  // the loop's first message after "enter"
  } cases[] = {
      {"caption", {150, 105}, {{10, 5}, {40, 30}}, false, {140, 130, 340, 280}, "moving"},
      // The handler's changed rectangle applies: 237 wide becomes 230.
      {"corner", {297, 247}, {{20, 10}, {37, 25}}, false, {100, 100, 330, 275}, "sizing 8"},
      {"corner within limits", {297, 247}, {{-150, -120}}, false, {100, 100, 200, 180}, "sizing 8"},
      {"top-left corner", {102, 102}, {{-30, -20}}, false, {70, 80, 300, 250}, "sizing 4"},
      {"escape restores", {150, 105}, {{60, 60}}, true, {100, 100, 300, 250}, "moving"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same rectangle, 100, 100, 300, 250. The top-left drag by (-30,
    // -20) then gives 70, 80 with right and bottom unchanged, as its width of 230 is already a
    // multiple of ten.
    SetWindowPos(a, nullptr, 100, 100, 200, 150, SWP_NOZORDER);
    g_log.clear();
    DragFrom(c.at.x, c.at.y, c.moves, c.escape);
    RECT r = Rect(a);
    EXPECT_EQ(r.left, c.expect.left);
    EXPECT_EQ(r.top, c.expect.top);
    EXPECT_EQ(r.right, c.expect.right);
    EXPECT_EQ(r.bottom, c.expect.bottom);
    // Three entries are the least a drag can log: enter, one move or size message, and exit. This
    // also guards the index 1 read below.
    ASSERT_GE(g_log.size(), 3u);
    EXPECT_EQ(g_log.front(), "enter");
    EXPECT_EQ(g_log[1], c.first);
    EXPECT_EQ(g_log.back(), "exit");
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(SizeMove, ActivationPassesToAnotherClientAndBack) {
  b = CreateWindowEx(0, "SizeMoveTest", "b", WS_POPUP, 400, 100, 100, 100, nullptr, nullptr, nullptr, nullptr);
  // Shown without activation, so a stays the active window and b can later be activated by the
  // click.
  ShowWindow(b, SW_SHOWNOACTIVATE);
  orbit::headless::ProcessMessages();
  ASSERT_EQ(GetActiveWindow(), a);
  g_log.clear();
  HWND foreign = orbit::headless::ActivateForeignWindow();
  EXPECT_EQ(GetForegroundWindow(), foreign);
  // The foreground handle stands for a window of another client, so it is not a window of this
  // process.
  EXPECT_FALSE(IsWindow(foreign));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a ncactivate 0", "a activate 0", "b activateapp 0", "a activateapp 0",
                                            "a killfocus"}));
  // A click on b brings activation back: the whole process hears first.
  g_log.clear();
  // The point lies inside b, which spans 400 to 500 and 100 to 200, and below its caption rows.
  orbit::headless::Click(450, 150);
  EXPECT_EQ(GetForegroundWindow(), b);
  ASSERT_GE(g_log.size(), 4u);
  // The first four messages and the last are fixed; what comes between them is left open.
  EXPECT_EQ(std::vector<std::string>(g_log.begin(), g_log.begin() + 4),
            (std::vector<std::string>{"b activateapp 1", "a activateapp 1", "b ncactivate 1", "b activate 1"}));
  EXPECT_EQ(g_log.back(), "b setfocus");
}
}  // namespace
