// The shared animation timer: one frame clock per process. A timer-queue
// timer ticks at the frame interval; each tick runs the raw tick routines
// and posts at most one frame message to a message-only window on the thread
// that first acquired the timer, where the frame callbacks run. Ticks that
// come while a frame message is pending are counted and delivered with the
// next frame.
//
// No lock is held while a callback or a raw tick routine runs. A callback
// removed meanwhile is not called any more; a removal on another thread
// returns once the removed routine's running call has ended, answering the
// messages sent to the removing thread while it waits.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "GlyphDepot.h"
#include "win/WinWaits.h"
#include "win/Windows.h"

namespace glyphdepot {

LRESULT CALLBACK AnimWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

namespace {

const char kAnimWindowClass[] = "GlyphDepotAnimTimer";
const UINT kFrameMessage = WM_USER + 0x101;  // wParam the run of the ticks, lParam the missed ticks

// One display frame, from the display's refresh rate: rates of 120 Hz and
// more are halved until below, rates under 50 Hz (or unknown) give 16 ms.
Integer DisplayFrameMs() {
  DEVMODE mode;
  std::memset(&mode, 0, sizeof(mode));
  mode.dmSize = sizeof(mode);
  DWORD hz = EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode) ? mode.dmDisplayFrequency : 0;
  if (hz < 50) return 16;
  while (hz >= 120) hz /= 2;
  return (Integer)(1000 / hz);
}

uint64_t NowMs() { return GetTickCount64(); }

class AnimTimer;

// The process-wide timer and its references. Never destroyed: clients may
// still call the timer from their own static destructors after this
// library's have run.
std::mutex& g_animLock = *new std::mutex;
AnimTimer* g_anim = nullptr;
bool g_animClosed = false;

class AnimTimer final : public IAnimTimer {
 public:
  // Created on the thread that first acquires it; frames run there.
  AnimTimer() {
    WNDCLASS wc;
    std::memset(&wc, 0, sizeof(wc));
    if (!GetClassInfo(nullptr, kAnimWindowClass, &wc) || wc.lpfnWndProc != AnimWindowProc) {
      if (wc.lpfnWndProc) UnregisterClass(kAnimWindowClass, nullptr);
      std::memset(&wc, 0, sizeof(wc));
      wc.lpfnWndProc = AnimWindowProc;
      wc.lpszClassName = kAnimWindowClass;
      RegisterClass(&wc);
    }
    window_ = CreateWindowEx(0, kAnimWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             nullptr, nullptr);
    if (window_) SetWindowLongPtr(window_, GWLP_USERDATA, (LONG_PTR)this);
    lastMs_ = NowMs();
  }

  ~AnimTimer() {
    std::unique_lock<std::mutex> lk(lock_);
    StopTicks(lk);
    HWND w = window_;
    window_ = nullptr;
    lk.unlock();
    if (w) DestroyWindow(w);
  }

  // Under g_animLock.
  void AddRef() {
    ++refs_;
    released_ = false;
  }

  Integer Release() override {
    {
      std::lock_guard<std::mutex> g(g_animLock);
      if (refs_ <= 0) return 0;
      if (--refs_ > 0) return refs_;
      if (frameHolds_ > 0) {
        // Released while a frame runs: freed when the frame ends.
        released_ = true;
        return 0;
      }
      Detach_G();
    }
    delete this;
    return 0;
  }

  Integer FrameCount() override { return frameCount_.load(); }
  Integer DeltaMs() override { return deltaMs_.load(); }
  Integer GetInterval() override { return interval_.load(); }

  void SetInterval(Integer Ms) override {
    Ms = std::clamp<Integer>(Ms, 1, 1000);
    std::lock_guard<std::mutex> g(lock_);
    if (interval_.load() == Ms) return;
    interval_.store(Ms);
    if (timer_) ChangeTimerQueueTimer(nullptr, timer_, (ULONG)Ms, (ULONG)Ms);
  }

  Integer Reserved6() override { return 0; }
  Integer Reserved7() override { return 0; }
  Integer Reserved13() override { return 0; }

  // The next frame's time is counted from now.
  void ResetTiming() override {
    std::lock_guard<std::mutex> g(lock_);
    lastMs_ = NowMs();
    missed_ = 0;
  }

  Integer AddCallback(TAnimFrameProc Code, void* Data) override {
    if (!Code) return ANIM_ADD_FAILED;
    std::lock_guard<std::mutex> g(lock_);
    for (const Entry& e : callbacks_)
      if (!e.removed && e.code == Code && e.data == Data) return ANIM_ADD_ALREADY;
    callbacks_.push_back(Entry{Code, Data, false});
    if (!StartTicks()) {
      callbacks_.pop_back();
      UpdateHasCallbacks();
      return ANIM_ADD_FAILED;
    }
    return ANIM_ADD_ADDED;
  }

  BOOL RemoveCallback(TAnimFrameProc Code, void* Data) override {
    return RemoveCallbacks([&](TAnimFrameProc c, void* d) { return c == Code && d == Data; }, true);
  }

  BOOL RemoveObject(void* Data) override {
    return RemoveCallbacks([&](TAnimFrameProc, void* d) { return d == Data; }, false);
  }

  BOOL AddRawTick(TRawTickProc Routine, void* Context) override {
    if (!Routine) return FALSE;
    std::lock_guard<std::mutex> g(lock_);
    for (const RawEntry& e : raw_)
      if (e.context == Context && e.routine == Routine) return TRUE;
    raw_.push_back(RawEntry{Routine, Context});
    if (!StartTicks()) {
      raw_.pop_back();
      return FALSE;
    }
    return TRUE;
  }

  // Returns once no tick routine of Context runs any more (unless the
  // caller is that routine).
  BOOL RemoveRawTick(void* Context) override {
    std::unique_lock<std::mutex> lk(lock_);
    const size_t before = raw_.size();
    raw_.erase(std::remove_if(raw_.begin(), raw_.end(), [&](const RawEntry& e) { return e.context == Context; }),
               raw_.end());
    const bool found = raw_.size() != before;
    const DWORD me = GetCurrentThreadId();
    rawWaiters_.WaitWhile(lk, [&] { return rawCalling_ && rawContext_ == Context && tickThread_ != me; });
    if (found) StopIfIdle(lk);
    return found ? TRUE : FALSE;
  }

  // Timer thread: raw ticks, then at most one pending frame message.
  void Tick() {
    std::unique_lock<std::mutex> lk(lock_);
    if (!timer_) return;
    const DWORD me = GetCurrentThreadId();
    const std::vector<RawEntry> routines = raw_;
    for (const RawEntry& e : routines) {
      if (std::find(raw_.begin(), raw_.end(), e) == raw_.end()) continue;  // removed meanwhile
      rawCalling_ = true;
      rawContext_ = e.context;
      tickThread_ = me;
      lk.unlock();
      e.routine(e.context);
      lk.lock();
      rawCalling_ = false;
      rawWaiters_.Wake(lk);
    }
    if (!timer_ || !hasCallbacks_) return;
    if (pending_) {
      ++missed_;
      return;
    }
    const LPARAM missed = missed_;
    missed_ = 0;
    pending_ = true;
    const WPARAM run = run_;
    HWND target = window_;
    lk.unlock();
    if (PostMessage(target, kFrameMessage, run, missed)) return;
    lk.lock();
    if (run_ == run) pending_ = false;
  }

  // User-interface thread: one frame covering 1 + Missed ticks.
  void Frame(WPARAM Run, LPARAM Missed) {
    std::unique_lock<std::mutex> lk(lock_);
    if (Run != run_) return;  // posted before the ticks were stopped
    if (inFrame_) {
      // A message loop inside a callback: never re-entered, the frame is
      // counted into the next one.
      missed_ += (int)Missed + 1;
      return;
    }
    uint64_t now = NowMs();
    // The frame covers its own tick, those missed before it was posted and
    // those that came while it waited in the queue; later ones go to the
    // next frame.
    frameCount_.store((Integer)(1 + Missed + missed_));
    missed_ = 0;
    deltaMs_.store((Integer)std::min<uint64_t>(now - lastMs_, 0x7FFFFFFF));
    lastMs_ = now;
    inFrame_ = true;
    frameThread_ = GetCurrentThreadId();
    // Callbacks added during the frame are called from the next one.
    const size_t n = callbacks_.size();
    for (size_t i = 0; i < n; ++i) {
      if (callbacks_[i].removed) continue;
      const Entry e = callbacks_[i];
      calling_ = e;
      lk.unlock();
      e.code(e.data);
      lk.lock();
      calling_ = Entry{};
      frameWaiters_.Wake(lk);
    }
    callbacks_.erase(std::remove_if(callbacks_.begin(), callbacks_.end(), [](const Entry& x) { return x.removed; }),
                     callbacks_.end());
    inFrame_ = false;
    if (run_ == Run) pending_ = false;
    StopIfIdle(lk);
  }

  // No more ticks or frames; later additions fail.
  void Close() {
    std::unique_lock<std::mutex> lk(lock_);
    closed_ = true;
    StopTicks(lk);
    HWND w = window_;
    window_ = nullptr;
    lk.unlock();
    if (w) {
      SetWindowLongPtr(w, GWLP_USERDATA, 0);
      DestroyWindow(w);
    }
  }

  // The frame message's handling on the window's thread: the timer stays
  // alive through its frame even when released meanwhile.
  static void HandleFrame(HWND hWnd, WPARAM Run, LPARAM Missed) {
    AnimTimer* timer;
    {
      std::lock_guard<std::mutex> g(g_animLock);
      timer = reinterpret_cast<AnimTimer*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
      if (!timer) return;
      ++timer->frameHolds_;
    }
    timer->Frame(Run, Missed);
    {
      std::lock_guard<std::mutex> g(g_animLock);
      if (--timer->frameHolds_ > 0 || !timer->released_ || timer->refs_ > 0) return;
      timer->Detach_G();
    }
    delete timer;
  }

 private:
  struct Entry {
    TAnimFrameProc code = nullptr;
    void* data = nullptr;
    bool removed = false;
  };
  struct RawEntry {
    TRawTickProc routine;
    void* context;
    bool operator==(const RawEntry&) const = default;
  };

  static void CALLBACK TimerProc(void* Parameter, BOOLEAN) { static_cast<AnimTimer*>(Parameter)->Tick(); }

  // Under g_animLock, before the last reference's delete: no frame and no
  // acquirer finds the timer any more.
  void Detach_G() {
    if (g_anim == this) g_anim = nullptr;
    if (window_) SetWindowLongPtr(window_, GWLP_USERDATA, 0);
  }

  // Removes the callbacks Match selects (all of them, or with One the last
  // one listed); waits for a running call of one of them on another thread.
  template <class F>
  BOOL RemoveCallbacks(F Match, bool One) {
    std::unique_lock<std::mutex> lk(lock_);
    bool found = false;
    for (size_t i = callbacks_.size(); i-- > 0;) {
      Entry& e = callbacks_[i];
      if (e.removed || !Match(e.code, e.data)) continue;
      found = true;
      if (inFrame_) e.removed = true;  // the frame skips it and erases it at its end
      else callbacks_.erase(callbacks_.begin() + (ptrdiff_t)i);
      if (One) break;
    }
    if (!found) return FALSE;
    UpdateHasCallbacks();
    const DWORD me = GetCurrentThreadId();
    frameWaiters_.WaitWhile(lk, [&] { return calling_.code && frameThread_ != me && Match(calling_.code, calling_.data); });
    StopIfIdle(lk);
    return TRUE;
  }

  void UpdateHasCallbacks() {
    hasCallbacks_ = std::any_of(callbacks_.begin(), callbacks_.end(), [](const Entry& e) { return !e.removed; });
  }

  bool StartTicks() {
    UpdateHasCallbacks();
    if (timer_) return true;
    if (!window_ || closed_) return false;
    pending_ = false;
    missed_ = 0;
    lastMs_ = NowMs();
    HANDLE t = nullptr;
    const Integer ms = interval_.load();
    if (!CreateTimerQueueTimer(&t, nullptr, TimerProc, this, (DWORD)ms, (DWORD)ms, WT_EXECUTEINTIMERTHREAD))
      return false;
    timer_ = t;
    return true;
  }

  void StopIfIdle(std::unique_lock<std::mutex>& Lk) {
    if (!inFrame_ && raw_.empty() && !hasCallbacks_) StopTicks(Lk);
  }

  // Frame messages already posted belong to the old run and are dropped.
  // The lock is released while a running tick is waited for.
  void StopTicks(std::unique_lock<std::mutex>& Lk) {
    if (!timer_) return;
    HANDLE t = timer_;
    timer_ = nullptr;
    ++run_;
    pending_ = false;
    missed_ = 0;
    Lk.unlock();
    DeleteTimerQueueTimer(nullptr, t, INVALID_HANDLE_VALUE);
    Lk.lock();
  }

  // Reference count and deferred release, under g_animLock.
  int refs_ = 0;
  bool released_ = false;
  int frameHolds_ = 0;  // frames running (nested ones counted)

  std::atomic<Integer> interval_{DisplayFrameMs()};
  std::atomic<Integer> frameCount_{1};
  std::atomic<Integer> deltaMs_{0};

  // Everything below under lock_.
  std::mutex lock_;
  bool closed_ = false;  // process exit: no window, no ticks
  HWND window_ = nullptr;
  HANDLE timer_ = nullptr;
  WPARAM run_ = 1;  // bumped at every stop
  bool pending_ = false;
  int missed_ = 0;
  bool hasCallbacks_ = false;
  uint64_t lastMs_ = 0;
  std::vector<Entry> callbacks_;
  std::vector<RawEntry> raw_;
  // The frame in progress on the user-interface thread.
  bool inFrame_ = false;
  DWORD frameThread_ = 0;
  Entry calling_;  // the callback being called (code nil between calls)
  orbit::win::CallWaiters frameWaiters_;
  // The raw tick routine in progress.
  bool rawCalling_ = false;
  void* rawContext_ = nullptr;
  DWORD tickThread_ = 0;
  orbit::win::CallWaiters rawWaiters_;
};

// Process exit (the library is never unloaded before it) stops the frame
// clock and destroys its window, but keeps the object: a client that still
// holds it may remove callbacks (answered as usual) or add them (refused).
// It is freed when its last reference goes.
struct AnimTimerCleanup {
  ~AnimTimerCleanup() {
    std::lock_guard<std::mutex> g(g_animLock);
    g_animClosed = true;
    if (g_anim) g_anim->Close();
  }
} g_animCleanup;

}  // namespace

LRESULT CALLBACK AnimWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (Msg == kFrameMessage) {
    AnimTimer::HandleFrame(hWnd, wParam, lParam);
    return 0;
  }
  return DefWindowProc(hWnd, Msg, wParam, lParam);
}

IAnimTimer* AcquireAnimTimer() {
  std::lock_guard<std::mutex> g(g_animLock);
  if (!g_anim) {
    g_anim = new AnimTimer();
    if (g_animClosed) g_anim->Close();
  }
  g_anim->AddRef();
  return g_anim;
}

}  // namespace glyphdepot
