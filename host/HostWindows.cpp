#include "host/HostWindows.h"
#include "win/Windows.h"

namespace {
const char kHostClass[] = "OrbitHostWindow";

LRESULT CALLBACK HostWindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) { return DefWindowProc(Wnd, Msg, W, L); }

void RegisterHostClass() {
  WNDCLASS wc = {};
  if (GetClassInfo(nullptr, kHostClass, &wc)) return;
  wc.lpfnWndProc = HostWindowProc;
  wc.lpszClassName = kHostClass;
  RegisterClass(&wc);
}
}  // namespace

THostWindows::THostWindows() {
  RegisterHostClass();
  Main_ = CreateWindowEx(0, kHostClass, "orbit-host", WS_OVERLAPPEDWINDOW, 40, 40, 640, 520, nullptr, nullptr,
                         nullptr, nullptr);
  // The editor's parent fills the main window's client area.
  RECT r = {0, 0, 0, 0};
  if (Main_) GetClientRect(Main_, &r);
  Editor_ = CreateWindowEx(0, kHostClass, "", WS_CHILD | WS_VISIBLE, 0, 0, r.right - r.left, r.bottom - r.top, Main_,
                           nullptr, nullptr, nullptr);
}

THostWindows::~THostWindows() {
  if (Main_) DestroyWindow(Main_);  // its child goes with it
}

void THostWindows::Show() {
  if (Main_) ShowWindow(Main_, SW_SHOW);
}

void THostWindows::Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}
