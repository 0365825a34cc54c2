#include "vcl/ExtCtrls.h"

namespace {
const char* kTimerClass = "TOrbitTimerWindow";
const char* kTimerProp = "OrbitTimer";
}  // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  WNDCLASS wc{};
  wc.lpfnWndProc = WndProc;
  wc.lpszClassName = kTimerClass;
  RegisterClass(&wc);
  FWindow = CreateWindowEx(0, kTimerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  SetProp(FWindow, kTimerProp, (HANDLE)this);
}

TTimer::~TTimer() {
  FEnabled = false;
  if (FWindow) {
    KillTimer(FWindow, 1);
    RemoveProp(FWindow, kTimerProp);
    DestroyWindow(FWindow);
  }
}

LRESULT CALLBACK TTimer::WndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TIMER) {
    if (auto* t = (TTimer*)GetProp(h, kTimerProp)) t->Timer();
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

void TTimer::UpdateTimer() {
  if (!FWindow) return;
  KillTimer(FWindow, 1);
  if (FInterval != 0 && FEnabled && OnTimer && !ComponentState().Contains(csDesigning))
    if (!SetTimer(FWindow, 1, FInterval, nullptr)) throw EComponentError("Not enough timers available");
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent& Value) {
  OnTimer = Value;
  UpdateTimer();
}

void TTimer::Timer() {
  if (FEnabled && OnTimer) OnTimer(this);
}
