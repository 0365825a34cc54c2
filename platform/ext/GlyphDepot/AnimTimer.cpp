// The shared animation timer: one frame clock per process. A timer-queue
// timer ticks at the frame interval; each tick runs the raw tick routines
// and posts at most one frame message to a message-only window on the thread
// that first acquired the timer, where the frame callbacks run. Ticks that
// come while a frame message is pending are counted and delivered with the
// next frame.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "GlyphDepot.h"
#include "win/Windows.h"

namespace glyphdepot {

LRESULT CALLBACK AnimWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

namespace {

const char kAnimWindowClass[] = "GlyphDepotAnimTimer";
const UINT kFrameMessage = WM_USER + 0x101;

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
    StopTicks();
    if (window_) {
      SetWindowLongPtr(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
    }
  }

  void AddRef() {
    ++refs_;
    released_ = false;
  }

  Integer Release() override;

  Integer FrameCount() override { return frameCount_; }
  Integer DeltaMs() override { return deltaMs_; }
  Integer GetInterval() override { return interval_.load(); }

  void SetInterval(Integer Ms) override {
    Ms = std::clamp<Integer>(Ms, 1, 1000);
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (interval_.load() == Ms) return;
    interval_.store(Ms);
    if (timer_) ChangeTimerQueueTimer(nullptr, timer_, (ULONG)Ms, (ULONG)Ms);
  }

  Integer Reserved6() override { return 0; }
  Integer Reserved7() override { return 0; }
  Integer Reserved13() override { return 0; }

  // The next frame's time is counted from now.
  void ResetTiming() override {
    std::lock_guard<std::recursive_mutex> g(lock_);
    lastMs_ = NowMs();
    missed_.store(0);
  }

  Integer AddCallback(TAnimFrameProc Code, void* Data) override {
    if (!Code) return ANIM_ADD_FAILED;
    std::lock_guard<std::recursive_mutex> g(lock_);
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
    std::lock_guard<std::recursive_mutex> g(lock_);
    for (size_t i = callbacks_.size(); i-- > 0;) {
      Entry& e = callbacks_[i];
      if (!e.removed && e.code == Code && e.data == Data) {
        RemoveAt(i);
        StopIfIdle();
        return TRUE;
      }
    }
    return FALSE;
  }

  BOOL RemoveObject(void* Data) override {
    std::lock_guard<std::recursive_mutex> g(lock_);
    bool found = false;
    for (size_t i = callbacks_.size(); i-- > 0;) {
      if (!callbacks_[i].removed && callbacks_[i].data == Data) {
        RemoveAt(i);
        found = true;
      }
    }
    if (found) StopIfIdle();
    return found ? TRUE : FALSE;
  }

  BOOL AddRawTick(TRawTickProc Routine, void* Context) override {
    if (!Routine) return FALSE;
    std::lock_guard<std::recursive_mutex> g(lock_);
    {
      std::lock_guard<std::mutex> r(rawLock_);
      for (const RawEntry& e : raw_)
        if (e.context == Context && e.routine == Routine) return TRUE;
      raw_.push_back(RawEntry{Routine, Context});
    }
    if (!StartTicks()) {
      std::lock_guard<std::mutex> r(rawLock_);
      raw_.pop_back();
      return FALSE;
    }
    return TRUE;
  }

  // Returns once no tick routine of Context runs any more.
  BOOL RemoveRawTick(void* Context) override {
    std::lock_guard<std::recursive_mutex> g(lock_);
    bool found = false;
    {
      std::lock_guard<std::mutex> r(rawLock_);
      for (size_t i = raw_.size(); i-- > 0;)
        if (raw_[i].context == Context) {
          raw_.erase(raw_.begin() + (ptrdiff_t)i);
          found = true;
        }
    }
    if (found) StopIfIdle();
    return found ? TRUE : FALSE;
  }

  // Timer thread: raw ticks, then at most one pending frame message.
  void Tick() {
    {
      std::lock_guard<std::mutex> r(rawLock_);
      for (const RawEntry& e : raw_) e.routine(e.context);
    }
    if (!hasCallbacks_.load()) return;
    if (pending_.load()) {
      missed_.fetch_add(1);
    } else {
      LPARAM missed = missed_.exchange(0);
      pending_.store(1);
      if (!PostMessage(window_, kFrameMessage, 0, missed)) pending_.store(0);
    }
  }

  // User-interface thread: one frame covering 1 + Missed ticks.
  void Frame(LPARAM Missed) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (dispatchState_ != 0) {
      // A message loop inside a callback: never re-entered, the frame is
      // counted into the next one.
      missed_.fetch_add((int)Missed + 1);
      return;
    }
    uint64_t now = NowMs();
    // The frame covers its own tick, those missed before it was posted and
    // those that came while it waited in the queue; later ones go to the
    // next frame.
    frameCount_ = (Integer)(1 + Missed + missed_.exchange(0));
    deltaMs_ = (Integer)std::min<uint64_t>(now - lastMs_, 0x7FFFFFFF);
    lastMs_ = now;
    dispatchState_ = 1;
    size_t n = callbacks_.size();
    for (size_t i = 0; i < n; ++i) {
      Entry e = callbacks_[i];
      if (e.removed) continue;
      e.code(e.data);
    }
    if (dispatchState_ < 0) {
      callbacks_.erase(std::remove_if(callbacks_.begin(), callbacks_.end(),
                                      [](const Entry& x) { return x.removed; }),
                       callbacks_.end());
    }
    dispatchState_ = 0;
    pending_.store(0);
    StopIfIdle();
    if (released_ && refs_ == 0) destroyPending_ = true;
  }

  bool DestroyPending() const { return destroyPending_; }

  // No more ticks or frames; later additions fail.
  void Close() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    closed_ = true;
    StopTicks();
    if (window_) {
      SetWindowLongPtr(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
      window_ = nullptr;
    }
  }

 private:
  struct Entry {
    TAnimFrameProc code;
    void* data;
    bool removed;
  };
  struct RawEntry {
    TRawTickProc routine;
    void* context;
  };

  static void CALLBACK TimerProc(void* Parameter, BOOLEAN) { static_cast<AnimTimer*>(Parameter)->Tick(); }

  void RemoveAt(size_t i) {
    if (dispatchState_ != 0) {
      callbacks_[i].removed = true;
      dispatchState_ = -1;
    } else {
      callbacks_.erase(callbacks_.begin() + (ptrdiff_t)i);
    }
    UpdateHasCallbacks();
  }

  void UpdateHasCallbacks() {
    bool any = false;
    for (const Entry& e : callbacks_) any = any || !e.removed;
    hasCallbacks_.store(any);
  }

  bool Idle() {
    std::lock_guard<std::mutex> r(rawLock_);
    return raw_.empty() && !hasCallbacks_.load();
  }

  bool StartTicks() {
    UpdateHasCallbacks();
    if (timer_) return true;
    if (!window_ || closed_) return false;
    pending_.store(0);
    missed_.store(0);
    lastMs_ = NowMs();
    Integer ms = interval_.load();
    HANDLE t = nullptr;
    if (!CreateTimerQueueTimer(&t, nullptr, TimerProc, this, (DWORD)ms, (DWORD)ms,
                               WT_EXECUTEINTIMERTHREAD))
      return false;
    timer_ = t;
    return true;
  }

  void StopIfIdle() {
    if (dispatchState_ == 0 && Idle()) StopTicks();
  }

  void StopTicks() {
    if (!timer_) return;
    DeleteTimerQueueTimer(nullptr, timer_, INVALID_HANDLE_VALUE);
    timer_ = nullptr;
    if (window_) {
      MSG m;
      while (PeekMessage(&m, window_, kFrameMessage, kFrameMessage, PM_REMOVE)) {
      }
    }
    pending_.store(0);
    missed_.store(0);
  }

  // Reference count and deferred release, under g_animLock.
  std::atomic<int> refs_{0};
  std::atomic<bool> released_{false};
  bool destroyPending_ = false;
  bool closed_ = false;  // process exit: no window, no ticks
  HWND window_ = nullptr;
  HANDLE timer_ = nullptr;
  std::atomic<Integer> interval_{DisplayFrameMs()};
  std::atomic<int> pending_{0};
  std::atomic<int> missed_{0};
  std::atomic<bool> hasCallbacks_{false};
  // Frame state, user-interface thread.
  Integer frameCount_ = 1;
  Integer deltaMs_ = 0;
  uint64_t lastMs_ = 0;
  int dispatchState_ = 0;  // 0 idle, 1 dispatching, -1 dispatching with removals
  std::recursive_mutex lock_;
  std::vector<Entry> callbacks_;
  std::mutex rawLock_;
  std::vector<RawEntry> raw_;
};

// Never destroyed: clients may still call the timer from their own static
// destructors after this library's have run.
std::mutex& g_animLock = *new std::mutex;
AnimTimer* g_anim = nullptr;
bool g_animClosed = false;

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

Integer AnimTimer::Release() {
  std::lock_guard<std::mutex> g(g_animLock);
  if (refs_ <= 0) return 0;
  if (--refs_ > 0) return refs_.load();
  {
    std::lock_guard<std::recursive_mutex> l(lock_);
    if (dispatchState_ != 0) {
      // Released from inside a frame callback: freed when the frame ends.
      released_ = true;
      return 0;
    }
  }
  if (g_anim == this) g_anim = nullptr;
  delete this;
  return 0;
}

}  // namespace

LRESULT CALLBACK AnimWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (Msg == kFrameMessage) {
    auto* timer = reinterpret_cast<AnimTimer*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
    if (timer) {
      timer->Frame(lParam);
      if (timer->DestroyPending()) {
        std::lock_guard<std::mutex> g(g_animLock);
        if (g_anim == timer) g_anim = nullptr;
        delete timer;
      }
    }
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
