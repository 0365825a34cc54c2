// Message-based timers: ticks come from the timer-queue thread and arrive as
// window messages on the thread that owns the receiving window, missed ticks
// coalesced into one message with a count.
#pragma once
#include <atomic>
#include <mutex>

#include "foundation/FontCacheLib.h"
#include "foundation/QuickLists.h"
#include "vcl/Components.h"
#include "win/WinWaits.h"
#include "win/Windows.h"

// The tick message: wParam the timer's tick id (TickId), lParam the ticks
// missed before it.
constexpr UINT WM_QUICKTIMER = 0x8FFC;

enum TQuickTimerMode { QT_Normal, QT_Video };

class TQuickBaseTimer : public TComponent {
 public:
  explicit TQuickBaseTimer(TComponent* AOwner);
  ~TQuickBaseTimer() override;

  TNotifyEvent OnTimer;
  Integer Interval = 100;
  // Written by the tick routines on the timer thread and cleared by the
  // owning thread.
  std::atomic<Integer> MissedTicks{0};
  std::atomic<Integer> Pending{0};
  HWND TargetWindow = nullptr;
  bool KeepRunning = false;
  Integer DeliveredMissed = 0;  // lParam of the message being handled

  virtual void SetKeepRunning(bool Value);

  // The id the tick messages of the current run carry. Every stop gives a
  // new one: a tick message of a stopped run or of a freed timer, queued on
  // whatever thread, is never delivered.
  WPARAM TickId() const { return tickId_.load(); }

  // Delivers a tick message to the live timer of Id (only when that is
  // Only, unless Only is nil): DeliveredMissed, OnTimer, then Pending and
  // DeliveredMissed cleared (unless OnTimer freed the timer).
  static void DeliverTick(WPARAM Id, LPARAM Missed, TQuickBaseTimer* Only);

 protected:
  // The coalescing rule on this timer's own state.
  void CoalesceTick();
  // Ends the current run: its queued ticks are dropped from now on. Called
  // on another thread than a running OnTimer, it returns once that ended.
  void NewRun();
  // The live timer whose current run has tick id Id, or nil; under the
  // live timers' lock.
  static TQuickBaseTimer* Live_L(WPARAM Id);

 private:
  bool Deliver(LPARAM Missed);  // false when OnTimer freed the timer
  void WaitForDeliveries(std::unique_lock<std::mutex>& Lk);

  std::atomic<WPARAM> tickId_{0};
  // Under the live timers' lock.
  TQuickBaseTimer* nextLive_ = nullptr;
  TQuickBaseTimer* prevLive_ = nullptr;
  int delivering_ = 0;        // OnTimer calls running
  DWORD deliveryThread_ = 0;  // their thread
  orbit::win::CallWaiters deliveryWaiters_;
  bool* destroyed_ = nullptr;  // set while Deliver runs OnTimer
};

class TQuickCustomTimer : public TQuickBaseTimer {
 public:
  explicit TQuickCustomTimer(TComponent* AOwner);
  ~TQuickCustomTimer() override;

  std::atomic<HANDLE> TimerHandle{nullptr};
  TQuickTimerMode Mode = QT_Normal;
  Integer Resolution = -1;
  Integer PeriodInEffect = -1;
  Int64 VideoOffset = 0;
  bool Enabled = false;
  bool NoOverflow = false;
  CRITICAL_SECTION ParasiteLock;
  TQuickList* Parasites = nullptr;  // TQuickTimerParasite*, ticked on every coalescing tick

  void SetInterval(Integer Ms);
  void SetResolution(Integer Ms);
  void SetEnabled(bool Value);
  bool GetEnabled() const { return Enabled; }

  virtual bool StartTimer();
  virtual void StopTimer();

  // Removes this timer's tick messages from the hidden window's queue; the
  // others, and a quit message met on the way, are posted again in order.
  void FlushTimerMessages();

 private:
  static void CALLBACK PlainTick(void* Context, BOOLEAN);
  static void CALLBACK CoalescingTick(void* Context, BOOLEAN);
  static void CALLBACK VideoTick(void* Context, BOOLEAN);
  void TickParasites();
};

class TQuickTimer : public TQuickCustomTimer {
 public:
  using TQuickCustomTimer::TQuickCustomTimer;
};

// No timer of its own: rides on another tick source.
class TQuickTimerParasite : public TQuickBaseTimer {
 public:
  using TQuickBaseTimer::TQuickBaseTimer;
  void AttachTo(IAnimTimer* Source);
  void DetachFrom(IAnimTimer* Source);
  // The raw tick routine: coalesces into this parasite's TargetWindow.
  static void ParasiteTick(void* Parasite);
};

// A parameterless client callback of the shared timer (code and object).
typedef TDelegate<void()> TQuickTimerClient;

// One timer serving many callbacks.
class TQuickSharedTimer : public TQuickCustomTimer {
 public:
  explicit TQuickSharedTimer(TComponent* AOwner);
  ~TQuickSharedTimer() override;

  TBufList* Clients = nullptr;  // TQuickTimerClient entries, unordered
  Integer DispatchState = 0;    // 0 idle, 1 dispatching, -1 dispatching with removals

  bool AddClient(const TQuickTimerClient& Callback);
  bool RemoveClient(const TQuickTimerClient& Callback);
  void StopIfIdle();
  void SetKeepRunning(bool Value) override;
  // The dispatch routine (the timer's own OnTimer): calls every client.
  void DispatchClients(TObject* Sender);
};

// The hidden window's procedure, and the handling for threads with their own
// message loop: True when Msg was a tick message (handled for Timer).
LRESULT CALLBACK TimerWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
bool HandleTimerMessage(TQuickBaseTimer* Timer, const MSG& Msg);
// The hidden window, nil before the first StartTimer.
HWND QuickTimerWindow();

// The video tick's next due time in ms: one interval ahead, re-aimed at the
// nearest vertical blank when the composition timing is known (RefreshPeriod,
// NextVBlank and Now in performance-counter ticks).
DWORD VideoDueTime(Integer Interval, Int64 VideoOffset, Int64 Frequency, bool HaveTiming,
                   Int64 RefreshPeriod, Int64 NextVBlank, Int64 Now);
