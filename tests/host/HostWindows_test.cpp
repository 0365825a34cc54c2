// The host's window keeps the editor's size limits and step, and follows
// the editor's window when it is shown and on request 2.
#include <gtest/gtest.h>

#include "host/HostObject.h"
#include "host/HostWindows.h"
#include "host/support/StubPlug.h"
#include "win/Windows.h"

namespace {
class LimitsPlug : public TStubPlug {
 public:
  intptr_t STDCALL HostDispatch(int32_t Id, intptr_t Index, intptr_t Value) override {
    if (Id != 5) return 0;
    *reinterpret_cast<RECT*>(Index) = RECT{201, 221, 701, 721};
    reinterpret_cast<int32_t*>(Value)[0] = 2;
    reinterpret_cast<int32_t*>(Value)[1] = 2;
    return 0;
  }
};

SIZE Client(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return SIZE{r.right, r.bottom};
}

TEST(HostWindows, ClientAreaKeepsTheEditorsLimitsAndStep) {
  THostWindows windows;
  LimitsPlug plug;
  HWND main = windows.MainWindow();
  SetWindowPos(main, nullptr, 0, 0, 900, 310, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const SIZE before = Client(main);
  windows.FitLimits(&plug);
  // Brought within the limits, on the step.
  EXPECT_EQ(Client(main).cx, 701);
  EXPECT_EQ(Client(main).cy, 221 + (before.cy - 221) / 2 * 2);
  struct Case {
    int w, h, cw, ch;
  } cases[] = {{300, 300, 299, 299}, {100, 100, 201, 221}, {2000, 2000, 701, 721}, {402, 403, 401, 403}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    SetWindowPos(main, nullptr, 0, 0, c.w, c.h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Client(main).cx, c.cw);
    EXPECT_EQ(Client(main).cy, c.ch);
  }
  EXPECT_EQ(Client(windows.EditorParent()).cx, 401);  // the editor's parent fills the client area
}

TEST(HostWindows, FollowsTheEditorWindowOnRequestTwo) {
  THostWindows windows;
  LimitsPlug plug;
  windows.FitLimits(&plug);
  THostObject host;
  host.SetEditorResized([&] { windows.FollowEditor(&plug); });
  HWND main = windows.MainWindow();
  // No editor window yet: nothing to follow.
  const SIZE before = Client(main);
  host.Request(1, 2, 0, 0);
  EXPECT_EQ(Client(main).cx, before.cx);
  EXPECT_EQ(Client(main).cy, before.cy);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "HostEditorStandIn";
  RegisterClass(&wc);
  plug.EditorWindow = CreateWindowEx(0, "HostEditorStandIn", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 402,
                                     windows.EditorParent(), nullptr, nullptr, nullptr);
  // The editor's own size is taken as it is within the limits (off the
  // step too), else the nearest the limits allow.
  struct Case {
    int w, h, cw, ch;
  } cases[] = {{400, 402, 400, 402}, {425, 417, 425, 417}, {850, 100, 701, 221}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    MoveWindow(plug.EditorWindow, 0, 0, c.w, c.h, FALSE);
    host.Request(1, 2, 0, 0);
    EXPECT_EQ(Client(main).cx, c.cw);
    EXPECT_EQ(Client(main).cy, c.ch);
    EXPECT_EQ(Client(plug.EditorWindow).cx, c.cw);  // and the editor fills the client area
    EXPECT_EQ(Client(plug.EditorWindow).cy, c.ch);
  }
  // A resize from outside keeps the step.
  RECT w, cl;
  GetWindowRect(main, &w);
  GetClientRect(main, &cl);
  SetWindowPos(main, nullptr, 0, 0, 300 + (w.right - w.left - cl.right), 300 + (w.bottom - w.top - cl.bottom),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(Client(main).cx, 299);
  EXPECT_EQ(Client(plug.EditorWindow).cy, 299);
  // Once detached, the host keeps no limits.
  windows.Detach();
  EXPECT_EQ(windows.Limit(SIZE{50, 5000}).cx, 50);
  EXPECT_EQ(windows.Limit(SIZE{50, 5000}).cy, 5000);
}
}  // namespace
