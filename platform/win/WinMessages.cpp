#include "win/WinMessages.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "win/WinClock.h"
#include "win/WinInput.h"
#include "win/WinState.h"
#include "win/WinTimers.h"

namespace orbit::win {

State& S() {
  static State* s = new State();  // lives to process end; threads may outlive statics
  return *s;
}

DWORD ThreadId() {
  thread_local DWORD id = ::GetCurrentThreadId();
  return id;
}

namespace {
struct QueueHolder {
  Queue* q = nullptr;
  ~QueueHolder() {
    if (!q) return;
    std::lock_guard<std::mutex> g(S().m);
    S().queues.erase(q->tid);
    // Senders waiting on this thread get 0.
    for (SentMessage* sm : q->sent) {
      if (sm->notify) { delete sm; continue; }
      sm->done = true;
      if (sm->from) Notify_L(sm->from);
    }
    delete q;
    // Calls made later on this thread (static destructors at exit) get a
    // fresh queue instead of the freed one.
    q = nullptr;
  }
};
thread_local QueueHolder t_queue;

bool InRange(UINT m, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (m >= lo && m <= hi); }

bool MatchesWindow_L(HWND filter, HWND h) {
  if (!filter) return true;
  if (filter == (HWND)(intptr_t)-1) return h == nullptr;
  if (h == filter) return true;
  for (Window* w = W_L(h); w && w->parent; w = W_L(w->parent))
    if (w->parent == filter) return true;
  return false;
}

void ProcessSent(Queue* q, SentMessage* sm) {
  bool same = sm->from == q;
  CallWndProcHooks(sm->hwnd, sm->msg, sm->wParam, sm->lParam, same);
  {
    std::lock_guard<std::mutex> g(S().m);
    q->replying.push_back(sm);
  }
  LRESULT r = Deliver(sm->hwnd, sm->msg, sm->wParam, sm->lParam);
  std::lock_guard<std::mutex> g(S().m);
  SentMessage* cur = q->replying.back();
  q->replying.pop_back();
  if (!cur) return;  // answered early by ReplyMessage
  if (cur->notify) { delete cur; return; }
  cur->result = r;
  cur->done = true;
  Notify_L(cur->from);
}

// Paint candidates in tree order: windows of this thread with something to paint.
HWND FindPaint_L(DWORD tid, HWND filter, const std::vector<HWND>& list) {
  for (HWND h : list) {
    Window* w = W_L(h);
    if (!w || !(w->style & WS_VISIBLE) || !w->redraw || h == S().lockUpdate) continue;
    if (w->thread == tid && (!w->update.Empty() || w->ncpaint) && MatchesWindow_L(filter, h)) return h;
    HWND c = FindPaint_L(tid, filter, w->children);
    if (c) return c;
  }
  return nullptr;
}

MSG MakeMsg(HWND h, UINT m, WPARAM w, LPARAM l) {
  MSG msg{};
  msg.hwnd = h; msg.message = m; msg.wParam = w; msg.lParam = l;
  msg.time = GetTickCount();
  return msg;
}

// One round of message retrieval; see PeekMessage.
bool Fetch(MSG* out, HWND filter, UINT lo, UINT hi, UINT flags, bool wait) {
  Queue* q = MyQueue();
  UINT types = flags >> 16;
  if (types == 0) types = QS_ALLINPUT;
  bool remove = (flags & PM_REMOVE) != 0;
  std::unique_lock<std::mutex> lk(S().m);
  for (;;) {
    if (!q->sent.empty()) {
      SentMessage* sm = q->sent.front();
      q->sent.pop_front();
      lk.unlock();
      ProcessSent(q, sm);
      lk.lock();
      continue;
    }
    if (!q->tasks.empty()) {
      std::function<void()> task = std::move(q->tasks.front());
      q->tasks.pop_front();
      lk.unlock();
      task();
      lk.lock();
      continue;
    }
    if (types & QS_POSTMESSAGE) {
      for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
        if (!InRange(it->msg.message, lo, hi) || !MatchesWindow_L(filter, it->msg.hwnd)) continue;
        *out = it->msg;
        if (remove) q->posted.erase(it);
        q->lastTime = out->time;
        return true;
      }
    }
    if (types & QS_INPUT) {
      bool again = false;
      for (auto it = q->input.begin(); it != q->input.end(); ++it) {
        if (!InRange(it->msg.message, lo, hi) || !MatchesWindow_L(filter, it->msg.hwnd)) continue;
        QueuedMessage m = *it;
        UINT id = m.msg.message;
        bool mouse = (id >= WM_MOUSEFIRST && id <= WM_MOUSELAST) || (id >= WM_NCMOUSEMOVE && id <= WM_NCXBUTTONDBLCLK);
        if (remove) q->input.erase(it);
        if (mouse) {
          lk.unlock();
          bool eaten = MouseHookEats(m.msg, remove);
          lk.lock();
          if (eaten) {
            if (!remove) {
              for (auto j = q->input.begin(); j != q->input.end(); ++j)
                if (j->msg.time == m.msg.time && j->msg.message == id && j->msg.lParam == m.msg.lParam &&
                    j->msg.hwnd == m.msg.hwnd) { q->input.erase(j); break; }
            }
            if (remove) InputTaken(q, m);
            again = true;
            break;
          }
        }
        if (remove) InputTaken(q, m);
        *out = m.msg;
        q->lastTime = out->time;
        q->lastPos = out->pt;
        q->lastExtraInfo = m.extraInfo;
        return true;
      }
      if (again) continue;
    }
    if (q->quit && (types & QS_POSTMESSAGE)) {
      *out = MakeMsg(nullptr, WM_QUIT, (WPARAM)q->quitCode, 0);
      if (remove) q->quit = false;
      return true;
    }
    if ((types & QS_PAINT) && InRange(WM_PAINT, lo, hi)) {
      HWND h = FindPaint_L(q->tid, filter, S().topLevels);
      if (h) {
        *out = MakeMsg(h, WM_PAINT, 0, 0);
        return true;
      }
    }
    if ((types & QS_TIMER) && InRange(WM_TIMER, lo, hi)) {
      if (TakeDueTimer_L(q, filter, remove, out)) return true;
    }
    if (!wait) return false;
    uint64_t next = NextWindowTimerNs_L(q->tid);
    int seen = q->changes;
    q->idle = true;
    q->idleSeen = seen;
    S().idleCv.notify_all();
    if (next == UINT64_MAX || IsVirtualClock()) {
      q->cv.wait(lk, [&] { return q->changes != seen; });
    } else {
      q->cv.wait_for(lk, std::chrono::nanoseconds(next), [&] { return q->changes != seen; });
    }
    q->idle = false;
  }
}

bool PostTo_L(Queue* q, const MSG& m) {
  if (!q) return false;
  QueuedMessage qm;
  qm.msg = m;
  q->posted.push_back(qm);
  Notify_L(q);
  return true;
}
}  // namespace

Queue* MyQueue() {
  if (t_queue.q) return t_queue.q;
  Queue* q = new Queue();
  q->tid = ThreadId();
  std::lock_guard<std::mutex> g(S().m);
  S().queues[q->tid] = q;
  t_queue.q = q;
  return q;
}

bool WaitThreadIdle(DWORD ThreadId, DWORD TimeoutMs) {
  std::unique_lock<std::mutex> lk(S().m);
  return S().idleCv.wait_for(lk, std::chrono::milliseconds(TimeoutMs), [&] {
    Queue* q = QueueOf_L(ThreadId);
    return q && q->idle && q->changes == q->idleSeen;
  });
}

Queue* QueueOf_L(DWORD tid) {
  auto it = S().queues.find(tid);
  return it == S().queues.end() ? nullptr : it->second;
}

void Notify_L(Queue* q) {
  if (!q) return;
  q->changes++;
  q->cv.notify_all();
}

bool PostTask(DWORD Tid, std::function<void()> Task) {
  std::lock_guard<std::mutex> g(S().m);
  Queue* q = QueueOf_L(Tid);
  if (!q) return false;
  q->tasks.push_back(std::move(Task));
  Notify_L(q);
  return true;
}

void NotifyAll_L() {
  for (auto& kv : S().queues) Notify_L(kv.second);
}

void PostInput_L(HWND h, UINT msg, WPARAM wp, LPARAM lp, POINT pt, int keyVk, bool keyDown,
                 const std::u16string* text, ULONG_PTR extraInfo) {
  Window* w = W_L(h);
  if (!w) return;
  Queue* q = QueueOf_L(w->thread);
  if (!q) return;
  QueuedMessage qm;
  qm.msg = MakeMsg(h, msg, wp, lp);
  qm.msg.pt = pt;
  qm.keyVk = keyVk;
  qm.keyDown = keyDown;
  qm.extraInfo = extraInfo;
  if (text) {
    qm.hasText = true;
    qm.text = *text;
  }
  q->input.push_back(qm);
  Notify_L(q);
}

LRESULT Deliver(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  WNDPROC p;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(h);
    if (!w) return 0;
    p = w->proc;
  }
  return p ? p(h, msg, wp, lp) : 0;
}

namespace {
// Threads inside MsgWaitForMultipleObjects: only then does a signalled
// object need to wake the queues.
std::atomic<int> g_objectWaiters{0};

// A message of the QS_ kinds in Mask is in q.
bool Wakes_L(Queue* q, DWORD Mask) {
  // Display tasks wake every wait, as sent messages do.
  return !q->tasks.empty() || ((Mask & QS_SENDMESSAGE) && !q->sent.empty()) ||
         ((Mask & QS_POSTMESSAGE) && (!q->posted.empty() || q->quit)) ||
         ((Mask & QS_INPUT) && !q->input.empty()) ||
         ((Mask & QS_PAINT) && FindPaint_L(q->tid, nullptr, S().topLevels) != nullptr) ||
         ((Mask & QS_TIMER) && NextWindowTimerNs_L(q->tid) == 0);
}
}  // namespace

void KernelObject::Signalled() {
  if (g_objectWaiters.load() == 0) return;
  std::lock_guard<std::mutex> g(S().m);
  NotifyAll_L();
}
}  // namespace orbit::win

using namespace orbit::win;

extern "C" {
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!hWnd) return PostThreadMessage(ThreadId(), Msg, wParam, lParam);
  MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  if (hWnd == HWND_BROADCAST) {
    for (HWND t : S().topLevels) {
      Window* w = W_L(t);
      if (w) PostTo_L(QueueOf_L(w->thread), MakeMsg(t, Msg, wParam, lParam));
    }
    return TRUE;
  }
  Window* w = W_L(hWnd);
  if (!w) return FALSE;
  return PostTo_L(QueueOf_L(w->thread), MakeMsg(hWnd, Msg, wParam, lParam));
}

BOOL PostThreadMessage(DWORD ThreadId, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (ThreadId == orbit::win::ThreadId()) MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  return PostTo_L(QueueOf_L(ThreadId), MakeMsg(nullptr, Msg, wParam, lParam));
}

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR r = 0;
  SendMessageTimeout(hWnd, Msg, wParam, lParam, SMTO_NORMAL, 0xFFFFFFFF, &r);
  return (LRESULT)r;
}

LRESULT SendMessageTimeout(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT Flags,
                           UINT TimeoutMs, DWORD_PTR* Result) {
  (void)Flags;
  Queue* me = MyQueue();
  std::unique_lock<std::mutex> lk(S().m);
  Window* w = W_L(hWnd);
  if (!w) {
    if (Result) *Result = 0;
    return 0;
  }
  if (w->thread == me->tid) {
    lk.unlock();
    CallWndProcHooks(hWnd, Msg, wParam, lParam, true);
    LRESULT r = Deliver(hWnd, Msg, wParam, lParam);
    if (Result) *Result = (DWORD_PTR)r;
    return 1;
  }
  Queue* tq = QueueOf_L(w->thread);
  if (!tq) {
    if (Result) *Result = 0;
    return 0;
  }
  SentMessage sm{hWnd, Msg, wParam, lParam};
  sm.from = me;
  tq->sent.push_back(&sm);
  Notify_L(tq);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!sm.done) {
    if (!me->sent.empty()) {
      // Keep answering messages sent to this thread while we wait.
      SentMessage* in = me->sent.front();
      me->sent.pop_front();
      lk.unlock();
      ProcessSent(me, in);
      lk.lock();
      continue;
    }
    int seen = me->changes;
    if (TimeoutMs == 0xFFFFFFFF) {
      me->cv.wait(lk, [&] { return sm.done || me->changes != seen; });
    } else if (!me->cv.wait_until(lk, deadline, [&] { return sm.done || me->changes != seen; }) && !sm.done) {
      // Timed out: withdraw the message when it is still queued.
      auto it = std::find(tq->sent.begin(), tq->sent.end(), &sm);
      if (it != tq->sent.end()) {
        tq->sent.erase(it);
        if (Result) *Result = 0;
        return 0;
      }
      // Being handled: the receiver holds a pointer to sm, so wait for it.
      me->cv.wait(lk, [&] { return sm.done; });
    }
  }
  if (Result) *Result = (DWORD_PTR)sm.result;
  return 1;
}

BOOL SendNotifyMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Queue* me = MyQueue();
  std::unique_lock<std::mutex> lk(S().m);
  Window* w = W_L(hWnd);
  if (!w) return FALSE;
  if (w->thread == me->tid) {
    lk.unlock();
    SendMessage(hWnd, Msg, wParam, lParam);
    return TRUE;
  }
  Queue* tq = QueueOf_L(w->thread);
  if (!tq) return FALSE;
  SentMessage* sm = new SentMessage{hWnd, Msg, wParam, lParam};
  sm->notify = true;
  tq->sent.push_back(sm);
  Notify_L(tq);
  return TRUE;
}

BOOL InSendMessage() {
  Queue* me = MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  return !me->replying.empty() && me->replying.back() && me->replying.back()->from != me;
}

BOOL ReplyMessage(LRESULT Result) {
  Queue* me = MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  if (me->replying.empty() || !me->replying.back()) return FALSE;
  SentMessage* sm = me->replying.back();
  if (sm->notify || sm->from == me) return FALSE;
  sm->result = Result;
  sm->done = true;
  Notify_L(sm->from);
  me->replying.back() = nullptr;
  return TRUE;
}

BOOL PeekMessage(LPMSG Msg, HWND hWnd, UINT FilterMin, UINT FilterMax, UINT RemoveMsg) {
  MSG m{};
  if (!Fetch(&m, hWnd, FilterMin, FilterMax, RemoveMsg, false)) return FALSE;
  if (Msg) *Msg = m;
  return TRUE;
}

namespace {
thread_local void (*WaitHookFn)(void*) = nullptr;
thread_local void* WaitHookData = nullptr;

// Runs the wait hook when the queue holds nothing that would wake a wait.
void RunWaitHook() {
  if (!WaitHookFn) return;
  Queue* q = MyQueue();
  {
    std::lock_guard<std::mutex> lk(S().m);
    if (Wakes_L(q, QS_ALLINPUT)) return;
  }
  WaitHookFn(WaitHookData);
}
}  // namespace

void SetWaitHook(void (*Hook)(void*), void* Data) {
  WaitHookFn = Hook;
  WaitHookData = Hook ? Data : nullptr;
}

void GetWaitHook(void (**Hook)(void*), void** Data) {
  if (Hook) *Hook = WaitHookFn;
  if (Data) *Data = WaitHookData;
}

BOOL GetMessage(LPMSG Msg, HWND hWnd, UINT FilterMin, UINT FilterMax) {
  RunWaitHook();
  MSG m{};
  Fetch(&m, hWnd, FilterMin, FilterMax, PM_REMOVE, true);
  if (Msg) *Msg = m;
  return m.message != WM_QUIT;
}

BOOL MsgWaitForMessage(DWORD TimeoutMs) {
  Queue* q = MyQueue();
  std::unique_lock<std::mutex> lk(S().m);
  auto has = [&] { return Wakes_L(q, QS_ALLINPUT); };
  bool forever = TimeoutMs == 0xFFFFFFFF;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : TimeoutMs);
  for (;;) {
    if (has()) return TRUE;
    if (!forever && std::chrono::steady_clock::now() >= deadline) return FALSE;
    int seen = q->changes;
    uint64_t next = orbit::IsVirtualClock() ? UINT64_MAX : NextWindowTimerNs_L(q->tid);
    auto until = forever ? std::chrono::steady_clock::time_point::max() : deadline;
    if (next != UINT64_MAX) until = std::min(until, std::chrono::steady_clock::now() + std::chrono::nanoseconds(next));
    if (until == std::chrono::steady_clock::time_point::max()) q->cv.wait(lk, [&] { return q->changes != seen; });
    else q->cv.wait_until(lk, until, [&] { return q->changes != seen; });
  }
}

BOOL WaitMessage() {
  RunWaitHook();
  return MsgWaitForMessage(0xFFFFFFFF);
}

DWORD MsgWaitForMultipleObjects(DWORD Count, const HANDLE* Handles, BOOL WaitAll, DWORD Ms, DWORD WakeMask) {
  if (WaitAll || (Count > 0 && !Handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> objects;
  for (DWORD i = 0; i < Count; ++i) {
    objects.push_back(FromHandle(Handles[i]));
    if (!objects.back()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
  }
  Queue* q = MyQueue();
  struct Waiting {
    Waiting() { g_objectWaiters.fetch_add(1); }
    ~Waiting() { g_objectWaiters.fetch_sub(1); }
  } waiting;
  const bool forever = Ms == INFINITE;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : Ms);
  for (;;) {
    // The change count is read before the objects are tested: an object
    // signalled after its test bumps it (Signalled), so the wait below ends.
    int seen;
    {
      std::lock_guard<std::mutex> g(S().m);
      if (Wakes_L(q, WakeMask)) return WAIT_OBJECT_0 + Count;
      seen = q->changes;
    }
    for (DWORD i = 0; i < Count; ++i)
      if (objects[i]->Wait(0) == WAIT_OBJECT_0) return WAIT_OBJECT_0 + i;
    std::unique_lock<std::mutex> lk(S().m);
    auto changed = [&] { return q->changes != seen; };
    if (forever) {
      q->cv.wait(lk, changed);
    } else if (!q->cv.wait_until(lk, deadline, changed)) {
      return WAIT_TIMEOUT;
    }
  }
}

BOOL TranslateMessage(const MSG* Msg) {
  if (!Msg || (Msg->message != WM_KEYDOWN && Msg->message != WM_SYSKEYDOWN)) return FALSE;
  {
    Queue* q = MyQueue();
    std::lock_guard<std::mutex> g(S().m);
    const MSG& k = q->keyTextFor;
    if (q->keyTextSet && k.hwnd == Msg->hwnd && k.message == Msg->message && k.wParam == Msg->wParam &&
        k.lParam == Msg->lParam && k.time == Msg->time) {
      q->keyTextSet = false;
      // The display's text for this press, in order, ahead of other posted messages.
      for (auto it = q->keyText.rbegin(); it != q->keyText.rend(); ++it) {
        QueuedMessage qm;
        qm.msg = *Msg;
        qm.msg.message = Msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
        qm.msg.wParam = (WPARAM)*it;
        q->posted.push_front(qm);
      }
      Notify_L(q);
      return !q->keyText.empty();
    }
  }
  int ch = orbit::VirtualKeyToChar((int)Msg->wParam);
  if (ch == 0) return FALSE;
  Queue* q = MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  QueuedMessage qm;
  qm.msg = *Msg;
  qm.msg.message = Msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  qm.msg.wParam = (WPARAM)ch;
  q->posted.push_front(qm);
  Notify_L(q);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* Msg) {
  if (!Msg) return 0;
  if (Msg->message == WM_TIMER && Msg->lParam) {
    TIMERPROC p = (TIMERPROC)Msg->lParam;
    p(Msg->hwnd, WM_TIMER, (UINT_PTR)Msg->wParam, GetTickCount());
    return 0;
  }
  if (!Msg->hwnd) return 0;
  return Deliver(Msg->hwnd, Msg->message, Msg->wParam, Msg->lParam);
}

void PostQuitMessage(int ExitCode) {
  Queue* q = MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  q->quit = true;
  q->quitCode = ExitCode;
  Notify_L(q);
}

UINT RegisterWindowMessage(LPCSTR Name) {
  if (!Name || !*Name) return 0;
  std::string key(Name);
  for (char& c : key) c = (char)std::tolower((unsigned char)c);
  std::lock_guard<std::mutex> g(S().m);
  auto it = S().registeredMessages.find(key);
  if (it != S().registeredMessages.end()) return it->second;
  UINT n = S().nextMessage++;
  S().registeredMessages[key] = n;
  return n;
}

DWORD GetMessageTime() {
  Queue* q = MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  return q->lastTime;
}

LPARAM GetMessageExtraInfo() {
  Queue* q = MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  return (LPARAM)q->lastExtraInfo;
}

DWORD GetMessagePos() {
  Queue* q = MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  return MAKELONG((WORD)q->lastPos.x, (WORD)q->lastPos.y);
}

DWORD GetQueueStatus(UINT Flags) {
  Queue* q = MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  UINT st = 0;
  if (!q->posted.empty() || q->quit) st |= QS_POSTMESSAGE;
  for (auto& m : q->input) st |= (m.msg.message >= WM_KEYFIRST && m.msg.message <= WM_KEYLAST) ? QS_KEY
                                 : m.msg.message == WM_MOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
  if (!q->sent.empty()) st |= QS_SENDMESSAGE;
  if (FindPaint_L(q->tid, nullptr, S().topLevels)) st |= QS_PAINT;
  if (NextWindowTimerNs_L(q->tid) == 0) st |= QS_TIMER;
  st &= Flags;
  return (st << 16) | st;
}

BOOL GetInputState() { return (GetQueueStatus(QS_INPUT) & 0xFFFF) != 0; }

LRESULT CallWindowProc(WNDPROC Proc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return Proc ? Proc(hWnd, Msg, wParam, lParam) : 0;
}
}
