// Windows, classes and message queues of the platform layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/Windows.h"

namespace {
// Entries have the form "tag:MESSAGE", in the order in which LogProc finished the default
// handling.
std::vector<std::string> g_log;

// An empty name keeps a message out of the log, so the exact comparisons below do not depend on
// messages that are not listed here.
std::string Name(UINT m) {
  switch (m) {
    case WM_NCCREATE: return "NCCREATE";
    case WM_NCCALCSIZE: return "NCCALCSIZE";
    case WM_CREATE: return "CREATE";
    case WM_SIZE: return "SIZE";
    case WM_MOVE: return "MOVE";
    case WM_DESTROY: return "DESTROY";
    case WM_NCDESTROY: return "NCDESTROY";
    case WM_PARENTNOTIFY: return "PARENTNOTIFY";
    case WM_USER: return "USER";
    case WM_USER + 1: return "USER1";
    case WM_USER + 2: return "USER2";
  }
  return "";
}

// Default handling runs before the entry is written, so messages sent from inside it are logged
// ahead of the outer one. On Windows it is also the default handling of WM_NCCREATE that stores
// the title, which serves as the tag here.
LRESULT CALLBACK LogProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  LRESULT r = DefWindowProc(h, m, w, l);
  std::string n = Name(m);
  if (!n.empty()) {
    char tag[32];
    GetWindowText(h, tag, sizeof tag);
    g_log.push_back(std::string(tag) + ":" + n);
  }
  if (m == WM_CREATE) {
    auto* cs = (CREATESTRUCT*)l;
    // The creation parameter, when given, points to a counter of the caller, which shows that it
    // arrives and that WM_CREATE comes once.
    if (cs->lpCreateParams) *(int*)cs->lpCreateParams += 1;
  }
  return r;
}

struct Messages : ::testing::Test {
  void SetUp() override {
    g_log.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = LogProc;
    wc.lpszClassName = "TestLog";
    RegisterClass(&wc);
  }
  void TearDown() override {
    // Windows go before their class, because a class in use cannot be unregistered. The thread's
    // queue outlives the test, so leftover messages are drained for the next one.
    for (HWND h : made) DestroyWindow(h);
    UnregisterClass("TestLog", nullptr);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  HWND Make(const char* tag, DWORD style = WS_OVERLAPPED, HWND parent = nullptr, void* param = nullptr) {
    HWND h = CreateWindowEx(0, "TestLog", tag, style, 10, 20, 100, 50, parent, nullptr, nullptr, param);
    // Children are not recorded because they are destroyed with their parent. A test that destroys
    // a recorded window itself clears the list.
    if (!parent || parent == HWND_MESSAGE) made.push_back(h);
    return h;
  }
  std::vector<HWND> made;
};

TEST_F(Messages, CreationAndDestructionOrder) {
  int created = 0;
  HWND top = Make("top", WS_OVERLAPPED, nullptr, &created);
  ASSERT_TRUE(top);
  HWND child = Make("kid", WS_CHILD | WS_VISIBLE, top);
  EXPECT_EQ(created, 1);
  // The parent hears of the child by WM_PARENTNOTIFY after the child has gone through its own
  // creation messages. The top window has no parent to notify.
  EXPECT_EQ(g_log, (std::vector<std::string>{"top:NCCREATE", "top:NCCALCSIZE", "top:CREATE", "top:SIZE", "top:MOVE",
                                              "kid:NCCREATE", "kid:NCCALCSIZE", "kid:CREATE", "kid:SIZE", "kid:MOVE",
                                              "top:PARENTNOTIFY"}));
  g_log.clear();
  EXPECT_TRUE(DestroyWindow(top));
  made.clear();
  // The parent gets WM_DESTROY first, but its WM_NCDESTROY waits until the child is completely
  // gone, so the parent's handle still works while its children are torn down.
  EXPECT_EQ(g_log, (std::vector<std::string>{"top:DESTROY", "kid:DESTROY", "kid:NCDESTROY", "top:NCDESTROY"}));
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(Messages, StylesTreeAndLongs) {
  HWND top = Make("top", WS_OVERLAPPED | WS_CLIPCHILDREN);
  HWND child = Make("kid", WS_CHILD | WS_VISIBLE | WS_TABSTOP, top);
  HWND grand = Make("gk", WS_CHILD, child);
  EXPECT_EQ((DWORD)GetWindowLong(top, GWL_STYLE), (DWORD)(WS_OVERLAPPED | WS_CLIPCHILDREN));
  // The visible bit is the child's own state and stays set under a hidden parent. IsWindowVisible
  // below also looks at the ancestors, so the two differ until the top window is shown.
  EXPECT_EQ((DWORD)GetWindowLong(child, GWL_STYLE), (DWORD)(WS_CHILD | WS_VISIBLE | WS_TABSTOP));
  EXPECT_TRUE(IsChild(top, grand));
  EXPECT_FALSE(IsChild(grand, top));
  EXPECT_EQ(GetParent(grand), child);
  EXPECT_EQ(GetAncestor(grand, GA_ROOT), top);
  EXPECT_FALSE(IsWindowVisible(child));  // the parent is hidden
  ShowWindow(top, SW_SHOWNA);
  EXPECT_TRUE(IsWindowVisible(child));
  SetWindowLongPtr(child, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtr(child, GWLP_USERDATA), 1234);
  // Moving a child under another top-level window (as into a host's window).
  HWND other = Make("other");
  EXPECT_EQ(SetParent(child, other), top);
  EXPECT_TRUE(IsChild(other, grand));
  EXPECT_FALSE(IsChild(top, grand));
  std::vector<HWND> kids;
  // The walk goes below the direct children, so the grandchild is listed after its parent. The
  // lambda can capture nothing and gets the vector through the LPARAM.
  EnumChildWindows(other, [](HWND h, LPARAM p) { ((std::vector<HWND>*)p)->push_back(h); return TRUE; }, (LPARAM)&kids);
  EXPECT_EQ(kids, (std::vector<HWND>{child, grand}));
}

// Subclass procedure that finds the one it replaced in the window's "old" property. Doubling the
// reply to WM_USER shows that both procedures ran: 21 becomes 42.
LRESULT CALLBACK Doubler(HWND h, UINT m, WPARAM w, LPARAM l) {
  WNDPROC old = (WNDPROC)GetProp(h, "old");
  if (m == WM_USER) return 2 * CallWindowProc(old, h, m, w, l);
  return CallWindowProc(old, h, m, w, l);
}
LRESULT CALLBACK Answer(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) return 21;
  return DefWindowProc(h, m, w, l);
}
// Differs from Answer just in its reply, so the number tells which registration of the class made
// the window.
LRESULT CALLBACK Answer2(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) return 5;
  return DefWindowProc(h, m, w, l);
}

TEST_F(Messages, SubclassingAndClassReRegistration) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Answer;
  wc.lpszClassName = "TTestTimerWindow";
  ASSERT_TRUE(RegisterClass(&wc));
  EXPECT_FALSE(RegisterClass(&wc));  // already there
  // The class is found although the name is written in another case.
  HWND h = CreateWindowEx(0, "ttesttimerwindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 21);
  // SetWindowLongPtr returns the procedure it replaces, which is stored where Doubler looks for
  // it.
  SetProp(h, "old", (HANDLE)SetWindowLongPtr(h, GWLP_WNDPROC, (LONG_PTR)Doubler));
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 42);
  EXPECT_FALSE(UnregisterClass("TTestTimerWindow", nullptr));  // a window still uses it
  DestroyWindow(h);
  WNDCLASS info{};
  ASSERT_TRUE(GetClassInfo(nullptr, "TTestTimerWindow", &info));
  // Subclassing changed that one window; the class still holds the procedure it was registered
  // with.
  EXPECT_EQ(info.lpfnWndProc, Answer);
  ASSERT_TRUE(UnregisterClass("TTestTimerWindow", nullptr));
  wc.lpfnWndProc = Answer2;
  ASSERT_TRUE(RegisterClass(&wc));
  h = CreateWindowEx(0, "TTestTimerWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 5);
  DestroyWindow(h);
  UnregisterClass("TTestTimerWindow", nullptr);
}

TEST_F(Messages, MessageOnlyWindowsStayOffTheScreen) {
  HWND m = Make("msg", WS_VISIBLE, HWND_MESSAGE);
  ASSERT_TRUE(m);
  std::vector<HWND> tops;
  EnumWindows([](HWND h, LPARAM p) { ((std::vector<HWND>*)p)->push_back(h); return TRUE; }, (LPARAM)&tops);
  EXPECT_EQ(std::count(tops.begin(), tops.end(), m), 0);
  // The window would cover 10..110 by 20..70, so this point lies inside it and would hit an
  // ordinary window.
  EXPECT_NE(WindowFromPoint(POINT{50, 40}), m);
  EXPECT_TRUE(PostMessage(m, WM_USER, 1, 2));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, m, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, (UINT)WM_USER);
  EXPECT_EQ(msg.lParam, 2);
}

TEST_F(Messages, QueueOrderFiltersAndQuit) {
  HWND a = Make("a");
  HWND b = Make("b");
  PostMessage(a, WM_USER, 1, 0);
  PostMessage(b, WM_USER + 1, 2, 0);
  // Quit is a state of the queue and not an entry in it: it is reported once no posted message is
  // left, even though two more are posted after this call.
  PostQuitMessage(7);
  PostMessage(a, WM_USER + 2, 3, 0);
  PostThreadMessage(GetCurrentThreadId(), WM_USER, 4, 0);
  MSG m;
  // Window filter: only b's message, left in the queue.
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 2u);
  // Range filter.
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
  // The range filter has already taken 3, so 1, 2 and the thread message 4 remain. GetMessage
  // returns zero for WM_QUIT, which ends the loop and leaves the quit message in m.
  std::vector<WPARAM> order;
  while (GetMessage(&m, nullptr, 0, 0)) order.push_back(m.wParam);
  EXPECT_EQ(order, (std::vector<WPARAM>{1, 2, 4}));  // quit comes after the posted messages
  EXPECT_EQ(m.message, (UINT)WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Messages, RegisteredMessagesAndKeyTranslation) {
  UINT t = RegisterWindowMessage("Tarnwell transport");
  // Registered messages are numbered from 0xC000 up, clear of WM_USER and its offsets. The same
  // name gives the same number whatever its case.
  EXPECT_GE(t, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("TARNWELL TRANSPORT"), t);
  EXPECT_NE(RegisterWindowMessage("Tarnwell automation"), t);
  HWND a = Make("a");
  // Shift is not down, so the virtual key 'Q' posts a WM_CHAR with the lower-case letter.
  MSG key{a, WM_KEYDOWN, 'Q', 1, 0, {}};
  EXPECT_TRUE(TranslateMessage(&key));
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_CHAR);
  EXPECT_EQ(m.wParam, (WPARAM)'q');
  // Shift alone yields no character, and the layer then returns FALSE.
  key.wParam = VK_SHIFT;
  EXPECT_FALSE(TranslateMessage(&key));
}
}  // namespace
