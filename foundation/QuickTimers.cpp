#include "foundation/QuickTimers.h"

#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

#include "foundation/QuickThreads.h"
#include "foundation/SysTools.h"
#include "foundation/VistaUtil.h"

namespace {

// The live timers, linked through their own fields. Constant-initialised
// and never destroyed, so timers freed by any static destructor still find
// it; a tick id names a run of a live timer or nothing (ids are never
// reused).
struct LiveTimers {
  std::mutex lock;
  TQuickBaseTimer* first = nullptr;
  WPARAM lastId = 0;
};
constinit LiveTimers g_live;
static_assert(std::is_trivially_destructible_v<LiveTimers>);

const char kTimerWindowClass[] = "TTimerWindow";

std::mutex g_windowLock;
std::atomic<HWND> g_timerWindow{nullptr};

HWND EnsureTimerWindow() {
  std::lock_guard<std::mutex> g(g_windowLock);
  HWND wnd = g_timerWindow.load();
  if (wnd) return wnd;
  WNDCLASS wc;
  std::memset(&wc, 0, sizeof(wc));
  bool registered = GetClassInfo(nullptr, kTimerWindowClass, &wc) != 0;
  if (registered && wc.lpfnWndProc != TimerWindowProc) {
    UnregisterClass(kTimerWindowClass, nullptr);
    registered = false;
  }
  if (!registered) {
    std::memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = TimerWindowProc;
    wc.lpszClassName = kTimerWindowClass;
    RegisterClass(&wc);
  }
  wnd = CreateWindowEx(0, kTimerWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  g_timerWindow.store(wnd);
  return wnd;
}

// Unit shutdown: the hidden window and its class go.
struct TimerWindowCleanup {
  ~TimerWindowCleanup() {
    HWND wnd = g_timerWindow.exchange(nullptr);
    if (wnd) DestroyWindow(wnd);
    UnregisterClass(kTimerWindowClass, nullptr);
  }
} g_timerWindowCleanup;

}  // namespace

HWND QuickTimerWindow() { return g_timerWindow.load(); }

// ---- TQuickBaseTimer -------------------------------------------------------

TQuickBaseTimer::TQuickBaseTimer(TComponent* AOwner) : TComponent(AOwner) {
  {
    std::lock_guard<std::mutex> g(g_live.lock);
    nextLive_ = g_live.first;
    if (nextLive_) nextLive_->prevLive_ = this;
    g_live.first = this;
  }
  NewRun();
}

TQuickBaseTimer::~TQuickBaseTimer() {
  {
    std::unique_lock<std::mutex> lk(g_live.lock);
    tickId_.store(0);
    if (prevLive_) prevLive_->nextLive_ = nextLive_;
    else g_live.first = nextLive_;
    if (nextLive_) nextLive_->prevLive_ = prevLive_;
    WaitForDeliveries(lk);
  }
  if (destroyed_) *destroyed_ = true;
}

TQuickBaseTimer* TQuickBaseTimer::Live_L(WPARAM Id) {
  TQuickBaseTimer* t = g_live.first;
  while (t && (!Id || t->tickId_.load() != Id)) t = t->nextLive_;
  return t;
}

void TQuickBaseTimer::WaitForDeliveries(std::unique_lock<std::mutex>& Lk) {
  const DWORD me = GetCurrentThreadId();
  deliveryWaiters_.WaitWhile(Lk, [&] { return delivering_ > 0 && deliveryThread_ != me; });
}

void TQuickBaseTimer::NewRun() {
  std::unique_lock<std::mutex> lk(g_live.lock);
  tickId_.store(++g_live.lastId);
  WaitForDeliveries(lk);
}

void TQuickBaseTimer::SetKeepRunning(bool Value) { KeepRunning = Value; }

void TQuickBaseTimer::DeliverTick(WPARAM Id, LPARAM Missed, TQuickBaseTimer* Only) {
  TQuickBaseTimer* t;
  {
    std::lock_guard<std::mutex> g(g_live.lock);
    t = Live_L(Id);
    if (!t || (Only && t != Only)) return;
    ++t->delivering_;
    t->deliveryThread_ = GetCurrentThreadId();
  }
  if (!t->Deliver(Missed)) return;  // freed by its handler, on this thread
  std::unique_lock<std::mutex> lk(g_live.lock);
  --t->delivering_;
  t->deliveryWaiters_.Wake(lk);
}

bool TQuickBaseTimer::Deliver(LPARAM Missed) {
  DeliveredMissed = (Integer)Missed;
  if (OnTimer) {
    bool destroyed = false;
    bool* outer = destroyed_;
    destroyed_ = &destroyed;
    OnTimer(this);
    // A handler may free its own timer; then nothing more is touched.
    if (destroyed) {
      if (outer) *outer = true;
      return false;
    }
    destroyed_ = outer;
  }
  Pending.store(0);
  DeliveredMissed = 0;
  return true;
}

void TQuickBaseTimer::CoalesceTick() {
  if (Pending.load() != 0) {
    MissedTicks.fetch_add(1);
  } else {
    Integer n = MissedTicks.exchange(0);
    Pending.store(1);
    PostMessage(TargetWindow, WM_QUICKTIMER, TickId(), (LPARAM)n);
  }
}

LRESULT CALLBACK TimerWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (Msg == WM_QUICKTIMER) {
    TQuickBaseTimer::DeliverTick(wParam, lParam, nullptr);
    return 0;
  }
  return DefWindowProc(hWnd, Msg, wParam, lParam);
}

bool HandleTimerMessage(TQuickBaseTimer* Timer, const MSG& Msg) {
  if (Msg.message != WM_QUICKTIMER) return false;
  if (Timer) TQuickBaseTimer::DeliverTick(Msg.wParam, Msg.lParam, Timer);
  return true;
}

// ---- TQuickCustomTimer -----------------------------------------------------

TQuickCustomTimer::TQuickCustomTimer(TComponent* AOwner) : TQuickBaseTimer(AOwner) {
  InitializeCriticalSection(&ParasiteLock);
  Parasites = new TQuickList(false);
  PeriodInEffect = -1;
  Resolution = -1;
}

TQuickCustomTimer::~TQuickCustomTimer() {
  StopTimer();
  SetResolution(-1);
  delete Parasites;
  Parasites = nullptr;
  DeleteCriticalSection(&ParasiteLock);
}

void TQuickCustomTimer::SetInterval(Integer Ms) {
  if (Ms == Interval) return;
  StopTimer();
  Interval = Ms;
  if (Enabled) StartTimer();
}

void TQuickCustomTimer::SetResolution(Integer Ms) {
  if (Ms == Resolution) return;
  Resolution = Ms;
  if (PeriodInEffect >= 0) timeEndPeriod((UINT)PeriodInEffect);
  PeriodInEffect = Ms;
  if (Ms >= 0) {
    TIMECAPS caps;
    if (timeGetDevCaps(&caps, sizeof(caps)) == TIMERR_NOERROR) {
      if ((UINT)Ms < caps.wPeriodMin) Ms = (Integer)caps.wPeriodMin;
      if ((UINT)Ms > caps.wPeriodMax) Ms = (Integer)caps.wPeriodMax;
    }
    // The period ended later is the one requested here.
    PeriodInEffect = Ms;
    timeBeginPeriod((UINT)Ms);
  }
}

void TQuickCustomTimer::SetEnabled(bool Value) {
  if (Value == Enabled) return;
  if (Value) {
    Pending.store(0);
    Enabled = StartTimer();
  } else {
    StopTimer();
    Enabled = false;
  }
}

bool TQuickCustomTimer::StartTimer() {
  if (ComponentState().Contains(csDesigning)) return true;
  StopTimer();
  TargetWindow = EnsureTimerWindow();
  MissedTicks.store(0);
  WAITORTIMERCALLBACK tick = NoOverflow ? CoalescingTick : PlainTick;
  if (Mode == QT_Video && PerfFrequency != 0 && GetDisplayFrameInterval(0) > 0) {
    VideoOffset = PerfFrequency * Interval / 1000;
    tick = VideoTick;
  }
  HANDLE h = nullptr;
  if (!CreateTimerQueueTimer(&h, nullptr, tick, this, (DWORD)Interval, (DWORD)Interval,
                             WT_EXECUTEINTIMERTHREAD))
    return false;
  TimerHandle.store(h);
  return true;
}

void TQuickCustomTimer::StopTimer() {
  HANDLE h = TimerHandle.exchange(nullptr);
  if (h) DeleteTimerQueueTimer(nullptr, h, INVALID_HANDLE_VALUE);
  // Ticks queued on other threads are dropped when they come up; this
  // thread's queue is cleared of them now.
  NewRun();
  FlushTimerMessages();
  Pending.store(0);
  MissedTicks.store(0);
}

void TQuickCustomTimer::FlushTimerMessages() {
  HWND wnd = g_timerWindow.load();
  if (!wnd) return;
  std::vector<MSG> others;
  bool quit = false;
  int quitCode = 0;
  MSG m;
  while (PeekMessage(&m, wnd, WM_QUICKTIMER, WM_QUICKTIMER, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      quit = true;
      quitCode = (int)m.wParam;
      continue;
    }
    // Kept: ticks of the current run of another live timer.
    std::lock_guard<std::mutex> g(g_live.lock);
    TQuickBaseTimer* owner = Live_L(m.wParam);
    if (owner && owner != this) others.push_back(m);
  }
  for (const MSG& o : others) PostMessage(o.hwnd, o.message, o.wParam, o.lParam);
  if (quit) PostQuitMessage(quitCode);
}

void TQuickCustomTimer::TickParasites() {
  EnterCriticalSection(&ParasiteLock);
  for (Integer i = Parasites->Count - 1; i >= 0; --i)
    TQuickTimerParasite::ParasiteTick(Parasites->GetItem(i));
  LeaveCriticalSection(&ParasiteLock);
}

void CALLBACK TQuickCustomTimer::PlainTick(void* Context, BOOLEAN) {
  auto* t = static_cast<TQuickCustomTimer*>(Context);
  PostMessage(t->TargetWindow, WM_QUICKTIMER, t->TickId(), 0);
}

void CALLBACK TQuickCustomTimer::CoalescingTick(void* Context, BOOLEAN) {
  auto* t = static_cast<TQuickCustomTimer*>(Context);
  t->CoalesceTick();
  t->TickParasites();
}

DWORD VideoDueTime(Integer Interval, Int64 VideoOffset, Int64 Frequency, bool HaveTiming,
                   Int64 RefreshPeriod, Int64 NextVBlank, Int64 Now) {
  Int64 due = Interval;
  if (HaveTiming && RefreshPeriod != 0 && Frequency != 0) {
    Int64 d = NextVBlank - Now;
    Int64 n = (RefreshPeriod / 2 + VideoOffset - d) / RefreshPeriod;
    Int64 t = n * RefreshPeriod + d;
    Int64 ms = t * 1000 / Frequency;
    due = ms + 2;
    if (due < 1) due = 1;
    Int64 most = (Int64)Interval * 3 / 2;
    if (due > most) due = most;
  }
  return (DWORD)due;
}

void CALLBACK TQuickCustomTimer::VideoTick(void* Context, BOOLEAN) {
  auto* t = static_cast<TQuickCustomTimer*>(Context);
  CoalescingTick(Context, 0);
  DWM_TIMING_INFO info;
  std::memset(&info, 0, sizeof(info));
  info.cbSize = sizeof(info);
  LARGE_INTEGER now;
  bool timing = SUCCEEDED(GetDwmTimingInfo(nullptr, info)) && QueryPerformanceCounter(&now);
  DWORD due = VideoDueTime(t->Interval, t->VideoOffset, PerfFrequency, timing, (Int64)info.qpcRefreshPeriod,
                           (Int64)info.qpcVBlank, timing ? now.QuadPart : 0);
  HANDLE h = t->TimerHandle.load();
  if (h) ChangeTimerQueueTimer(nullptr, h, due, due);
}

// ---- TQuickTimerParasite ---------------------------------------------------

void TQuickTimerParasite::AttachTo(IAnimTimer* Source) {
  if (!Source) return;
  Interval = Source->GetInterval();
  Source->AddRawTick(ParasiteTick, this);
}

void TQuickTimerParasite::DetachFrom(IAnimTimer* Source) {
  if (!Source) return;
  Source->RemoveRawTick(this);  // returns once no tick of this parasite runs
  NewRun();
  Pending.store(0);
  MissedTicks.store(0);
}

void TQuickTimerParasite::ParasiteTick(void* Parasite) {
  static_cast<TQuickTimerParasite*>(Parasite)->CoalesceTick();
}

// ---- TQuickSharedTimer -----------------------------------------------------

TQuickSharedTimer::TQuickSharedTimer(TComponent* AOwner) : TQuickCustomTimer(AOwner) {
  Clients = new TBufList(sizeof(TQuickTimerClient), false);
  OnTimer = TNotifyEvent(this, &TQuickSharedTimer::DispatchClients);
}

TQuickSharedTimer::~TQuickSharedTimer() {
  StopTimer();
  delete Clients;
  Clients = nullptr;
}

namespace {
TQuickTimerClient& ClientAt(TBufList* List, Integer i) {
  return *static_cast<TQuickTimerClient*>(List->GetItem(i));
}
}  // namespace

bool TQuickSharedTimer::AddClient(const TQuickTimerClient& Callback) {
  for (Integer i = 0; i < Clients->Count; ++i)
    if (ClientAt(Clients, i) == Callback) return true;
  new (Clients->Add()) TQuickTimerClient(Callback);
  SetEnabled(true);
  if (!Enabled) {
    Clients->Clear();
    return false;
  }
  return true;
}

bool TQuickSharedTimer::RemoveClient(const TQuickTimerClient& Callback) {
  for (Integer i = Clients->Count - 1; i >= 0; --i) {
    TQuickTimerClient& c = ClientAt(Clients, i);
    if (c.Assigned() && c == Callback) {
      if (DispatchState != 0) {
        c.Clear();
        DispatchState = -1;
      } else {
        Clients->Delete(i);
        StopIfIdle();
      }
      return true;
    }
  }
  return false;
}

void TQuickSharedTimer::StopIfIdle() {
  if (Clients->Count == 0 && !KeepRunning) SetEnabled(false);
}

void TQuickSharedTimer::SetKeepRunning(bool Value) {
  if (Value == KeepRunning) return;
  KeepRunning = Value;
  if (Value)
    SetEnabled(true);
  else
    StopIfIdle();
}

void TQuickSharedTimer::DispatchClients(TObject*) {
  DispatchState = 1;
  const Integer n = Clients->Count;
  for (Integer i = 0; i < n; ++i) {
    TQuickTimerClient c = ClientAt(Clients, i);
    if (c.Assigned()) c();
  }
  if (DispatchState == -1) {
    for (Integer i = Clients->Count - 1; i >= 0; --i)
      if (!ClientAt(Clients, i).Assigned()) Clients->Delete(i);
    StopIfIdle();
  }
  DispatchState = 0;
}
