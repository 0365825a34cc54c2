/*
 * Keeps two kinds of timers, both measured in nanoseconds against ClockNowNs. Timer-queue timers
 * call back on a worker thread or on the thread that calls RunDueTimerQueueTimers. Window timers
 * have no thread: they are table entries that become WM_TIMER messages when TakeDueTimer_L is
 * asked for one. T().m guards the first kind and S().m the second, and no function here locks both
 * at once.
 */
#include "win/WinTimers.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <thread>
#include <vector>

#include "win/WinState.h"
#include "win/WinSync.h"

namespace orbit::win {
namespace {
struct QueueTimer {
  WAITORTIMERCALLBACK cb = nullptr;
  void* param = nullptr;
  HANDLE queue = nullptr;
  uint64_t due = 0;  // 0: not scheduled
  uint32_t period = 0;
  bool deleted = false;
  // Callbacks now executing. The record may be freed only when both this and waiters are 0.
  int running = 0;
  int waiters = 0;
  HANDLE doneEvent = nullptr;  // signalled once a deleted timer's callback has returned  // threads in DeleteTimerQueueTimer waiting for the callback
  // Lets DeleteTimerQueueTimer notice a call from the timer's own callback, where waiting would
  // never end.
  std::thread::id runner;
};

struct TimerQueues {
  std::mutex m;
  std::condition_variable cv;      // wakes the timer thread
  std::condition_variable doneCv;  // a callback returned
  std::vector<QueueTimer*> timers;
  std::vector<HANDLE> queues;
  bool threadStarted = false;
  uintptr_t nextQueue = 0x100;
};

TimerQueues& T() {
  // Never destroyed, because the detached timer thread may still use it while the process exits.
  static TimerQueues* t = new TimerQueues();
  return *t;
}

uint64_t Ms(uint32_t ms) { return (uint64_t)ms * 1000000ull; }

QueueTimer* FindTimer_L(HANDLE h) {
  auto& v = T().timers;
  // The handle is the record's address; it is compared with the live ones before anything reads
  // through it.
  auto it = std::find(v.begin(), v.end(), (QueueTimer*)h);
  return it == v.end() ? nullptr : *it;
}

void Erase_L(QueueTimer* t) {
  auto& v = T().timers;
  v.erase(std::remove(v.begin(), v.end(), t), v.end());
  delete t;
}

// Runs every due callback once; true when one ran.
bool RunOneDue(std::unique_lock<std::mutex>& lk) {
  // Picks one timer, the earliest due, so callers loop until false. The caller holds T().m through
  // lk, which is released during the callback and held again on return.
  uint64_t now = ClockNowNs();
  QueueTimer* best = nullptr;
  for (QueueTimer* t : T().timers)
    if (!t->deleted && t->due && t->due <= now && (!best || t->due < best->due)) best = t;
  if (!best) return false;
  if (best->period) {
    // Rescheduled before the callback runs. With period 10 ms, due 100 and now 135, real time
    // skips ahead to 145, while the virtual clock keeps 110 and so runs the missed 110, 120 and
    // 130 as well.
    best->due += Ms(best->period);
    if (best->due <= now && !IsVirtualClock()) best->due = now + Ms(best->period);  // far behind: skip
  } else {
    best->due = 0;
  }
  best->running++;
  best->runner = std::this_thread::get_id();
  WAITORTIMERCALLBACK cb = best->cb;
  void* param = best->param;
  // Unlocked so that the callback can create, change or delete timers, its own included.
  lk.unlock();
  cb(param, TRUE);
  lk.lock();
  best->running--;
  best->runner = std::thread::id();
  // The timer was deleted during its callback. A thread waiting in DeleteTimerQueueTimer frees the
  // record; with none it is freed here, and best must not be used afterwards.
  if (best->deleted && best->running == 0) {
    if (best->doneEvent) SetEvent(best->doneEvent);
    best->doneEvent = nullptr;
    if (best->waiters == 0) Erase_L(best);
  }
  T().doneCv.notify_all();
  return true;
}

void TimerThread() {
  std::unique_lock<std::mutex> lk(T().m);
  for (;;) {
    if (IsVirtualClock()) {
      // On the virtual clock this thread runs no callbacks and sleeps until notified, then checks
      // the mode again.
      T().cv.wait(lk);
      continue;
    }
    while (RunOneDue(lk)) {
    }
    uint64_t next = 0;
    for (QueueTimer* t : T().timers)
      if (!t->deleted && t->due && (!next || t->due < next)) next = t->due;
    if (!next) {
      T().cv.wait(lk);
    } else {
      uint64_t now = ClockNowNs();
      // The lock is held from the scan up to the wait, so a timer added meanwhile is not missed.
      // Waking early only repeats the scan.
      if (next > now) T().cv.wait_for(lk, std::chrono::nanoseconds(next - now));
    }
  }
}

void StartThread_L() {
  if (T().threadStarted) return;
  T().threadStarted = true;
  orbit::CountThreadStart();
  std::thread(TimerThread).detach();
}

struct WindowTimer {
  HWND h;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  uint64_t next;
  DWORD tid;
};
std::vector<WindowTimer>& WT() {
  static std::vector<WindowTimer>* v = new std::vector<WindowTimer>();
  return *v;
}
UINT_PTR g_nextThreadTimer = 0x7000;

// The timer (window, id) as seen from thread Tid: a timer without a window
// belongs to the thread that set it.
bool Owns(const WindowTimer& t, HWND h, UINT_PTR id, DWORD tid) {
  return t.h == h && t.id == id && (h || t.tid == tid);
}
}  // namespace

void ClockChanged() {
  {
    std::lock_guard<std::mutex> g(T().m);
    // On the virtual clock AdvanceClock runs the timers; the thread is
    // started once real time has timers to run.
    if (!IsVirtualClock() && !T().timers.empty()) StartThread_L();
    T().cv.notify_all();
  }
  std::lock_guard<std::mutex> g(S().m);
  NotifyAll_L();
}

uint64_t NextTimerQueueDueNs() {
  std::lock_guard<std::mutex> g(T().m);
  uint64_t next = 0;
  for (QueueTimer* t : T().timers)
    if (!t->deleted && t->due && (!next || t->due < next)) next = t->due;
  // 0 means that nothing is scheduled.
  return next;
}

void RunDueTimerQueueTimers() {
  std::unique_lock<std::mutex> lk(T().m);
  // A timer that a callback creates already due runs in this same loop.
  while (RunOneDue(lk)) {
  }
}

bool TakeDueTimer_L(Queue* q, HWND filter, bool remove, MSG* out) {
  uint64_t now = ClockNowNs();
  WindowTimer* best = nullptr;
  for (WindowTimer& t : WT()) {
    if (t.tid != q->tid || t.next > now) continue;
    // A null filter accepts all timers of the thread, including those without a window.
    if (filter && filter != t.h) continue;
    if (!best || t.next < best->next) best = &t;
  }
  if (!best) return false;
  MSG m{};
  m.hwnd = best->h;
  m.message = WM_TIMER;
  m.wParam = best->id;
  m.lParam = (LPARAM)best->proc;
  m.time = (DWORD)(now / 1000000ull);
  *out = m;
  // Counts from now, so late ticks merge: a 10 ms timer due at 100 and taken at 135 is next due at
  // 145. Without remove it stays due.
  if (remove) best->next = now + Ms(best->elapse);
  return true;
}

uint64_t NextWindowTimerNs_L(DWORD tid) {
  uint64_t now = ClockNowNs(), best = UINT64_MAX;
  for (WindowTimer& t : WT()) {
    if (t.tid != tid) continue;
    // Overdue timers give 0; the unsigned subtraction would wrap.
    uint64_t d = t.next <= now ? 0 : t.next - now;
    best = std::min(best, d);
  }
  return best;
}

void KillWindowTimers_L(HWND h) {
  auto& v = WT();
  v.erase(std::remove_if(v.begin(), v.end(), [&](const WindowTimer& t) { return t.h == h; }), v.end());
}
}  // namespace orbit::win

using namespace orbit::win;

extern "C" {
UINT_PTR SetTimer(HWND hWnd, UINT_PTR IDEvent, UINT Elapse, TIMERPROC TimerFunc) {
  Queue* me = MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  DWORD tid = me->tid;
  if (hWnd) {
    Window* w = W_L(hWnd);
    // A window's timer can be set only from the thread that owns the window.
    if (!w || w->thread != me->tid) return 0;
    tid = w->thread;
  }
  Elapse = std::clamp<UINT>(Elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  auto& v = WT();
  if (!hWnd) {
    bool known = false;
    // Without a window, an id is kept only if this thread already has such a timer; otherwise a
    // new one is issued, starting at 0x7001.
    for (auto& t : v) known = known || (IDEvent && Owns(t, nullptr, IDEvent, tid));
    if (!known) IDEvent = ++g_nextThreadTimer;
  }
  uint64_t next = orbit::ClockNowNs() + (uint64_t)Elapse * 1000000ull;
  for (auto& t : v) {
    // Setting an existing timer again restarts it with the new interval and callback instead of
    // adding a second.
    if (Owns(t, hWnd, IDEvent, tid)) {
      t.elapse = Elapse;
      t.proc = TimerFunc;
      t.next = next;
      Notify_L(QueueOf_L(tid));
      return IDEvent ? IDEvent : 1;
    }
  }
  v.push_back({hWnd, IDEvent, Elapse, TimerFunc, next, tid});
  Notify_L(QueueOf_L(tid));
  // Id 0 is valid for a window timer but is returned as 1, since 0 reports failure.
  return IDEvent ? IDEvent : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR IDEvent) {
  const DWORD tid = ThreadId();
  std::lock_guard<std::mutex> g(S().m);
  auto& v = WT();
  // The calling thread matters only for timers without a window.
  auto it = std::find_if(v.begin(), v.end(), [&](const WindowTimer& t) { return Owns(t, hWnd, IDEvent, tid); });
  if (it == v.end()) return FALSE;
  v.erase(it);
  return TRUE;
}

HANDLE CreateTimerQueue() {
  std::lock_guard<std::mutex> g(T().m);
  HANDLE q = (HANDLE)(T().nextQueue += 8);
  T().queues.push_back(q);
  return q;
}

BOOL CreateTimerQueueTimer(HANDLE* NewTimer, HANDLE TimerQueue, WAITORTIMERCALLBACK Callback, void* Parameter,
                           DWORD DueTime, DWORD Period, ULONG Flags) {
  if (!NewTimer || !Callback) return FALSE;
  std::lock_guard<std::mutex> g(T().m);
  // A null queue is accepted; any other must still be listed.
  if (TimerQueue && std::find(T().queues.begin(), T().queues.end(), TimerQueue) == T().queues.end()) return FALSE;
  auto* t = new QueueTimer();
  t->cb = Callback;
  t->param = Parameter;
  t->queue = TimerQueue;
  t->period = (Flags & WT_EXECUTEONLYONCE) ? 0 : Period;
  t->due = orbit::ClockNowNs() + Ms(DueTime);
  // A due time of 0 would read as not scheduled.
  if (t->due == 0) t->due = 1;
  T().timers.push_back(t);
  if (!orbit::IsVirtualClock()) StartThread_L();
  // The timer thread may be sleeping towards a later due time and must scan again.
  T().cv.notify_all();
  *NewTimer = t;
  return TRUE;
}

BOOL ChangeTimerQueueTimer(HANDLE, HANDLE Timer, ULONG DueTime, ULONG Period) {
  std::lock_guard<std::mutex> g(T().m);
  QueueTimer* t = FindTimer_L(Timer);
  if (!t || t->deleted) return FALSE;
  // A one-shot timer that has fired stays listed with due 0, so it can be scheduled again here and
  // still has to be deleted.
  t->period = Period;
  t->due = orbit::ClockNowNs() + Ms(DueTime);
  if (t->due == 0) t->due = 1;
  T().cv.notify_all();
  return TRUE;
}

BOOL DeleteTimerQueueTimer(HANDLE, HANDLE Timer, HANDLE CompletionEvent) {
  std::unique_lock<std::mutex> lk(T().m);
  QueueTimer* t = FindTimer_L(Timer);
  if (!t || t->deleted) return FALSE;
  t->deleted = true;
  t->due = 0;
  // INVALID_HANDLE_VALUE asks to wait for a running callback to return; from inside that callback
  // the wait is skipped.
  if (CompletionEvent == INVALID_HANDLE_VALUE && t->runner != std::this_thread::get_id()) {
    t->waiters++;
    T().doneCv.wait(lk, [&] { return t->running == 0; });
    t->waiters--;
  }
  if (CompletionEvent && CompletionEvent != INVALID_HANDLE_VALUE) {
    // With no callback running the event is set at once; otherwise RunOneDue sets it when the
    // callback returns.
    if (t->running == 0) SetEvent(CompletionEvent);
    else t->doneEvent = CompletionEvent;
  }
  if (t->running == 0 && t->waiters == 0) Erase_L(t);  // else the running callback's thread frees it
  return TRUE;
}

BOOL DeleteTimerQueueEx(HANDLE TimerQueue, HANDLE CompletionEvent) {
  std::vector<HANDLE> mine;
  {
    std::lock_guard<std::mutex> g(T().m);
    auto& qs = T().queues;
    auto it = std::find(qs.begin(), qs.end(), TimerQueue);
    if (it == qs.end()) return FALSE;
    // Unlisting the queue first makes CreateTimerQueueTimer refuse new timers for it.
    qs.erase(it);
    for (QueueTimer* t : T().timers)
      if (t->queue == TimerQueue && !t->deleted) mine.push_back(t);
  }
  // Done after the lock is released, because DeleteTimerQueueTimer takes T().m itself.
  for (HANDLE t : mine) DeleteTimerQueueTimer(TimerQueue, t, CompletionEvent);
  return TRUE;
}
}
