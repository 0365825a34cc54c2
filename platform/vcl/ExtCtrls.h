// TTimer: WM_TIMER ticks on a hidden window of the creating thread. TPanel:
// a container in the button face colour with optional bevels and a centred
// caption.
#pragma once
#include "vcl/Controls.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent* AOwner);
  TPanelBevel BevelOuter = bvRaised;
  TPanelBevel BevelInner = bvNone;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
};

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return FInterval; }
  void SetInterval(Cardinal Value);
  TNotifyEvent OnTimer;
  void SetOnTimer(const TNotifyEvent& Value);

 protected:
  virtual void Timer();

 private:
  void UpdateTimer();
  static LRESULT CALLBACK WndProc(HWND h, UINT m, WPARAM w, LPARAM l);
  HWND FWindow = nullptr;
  bool FEnabled = true;
  Cardinal FInterval = 1000;
};
