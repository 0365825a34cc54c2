/*
 * Maps the Windows synchronisation calls onto the C++ library, compiler atomics and POSIX threads.
 * Events are kernel objects kept in one process-wide table: MakeHandle stores an object and
 * returns a number, FromHandle turns the number back into a shared pointer, and
 * WaitForSingleObject waits through the virtual Wait of the object it finds. Critical sections
 * stay outside the table and own a heap-allocated mutex through Impl, so they must be initialised
 * before use and deleted afterwards.
 */
#include "win/WinSync.h"
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {
std::atomic<unsigned> g_threadsStarted{0};
}

namespace orbit {
unsigned ThreadsStarted() { return g_threadsStarted.load(); }
void CountThreadStart() { ++g_threadsStarted; }
}  // namespace orbit

// ---- critical sections ----------------------------------------------------

void InitializeCriticalSection(LPCRITICAL_SECTION cs) { cs->Impl = new std::recursive_mutex; }

// The spin count has no effect; the section is the same recursive mutex either way.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD) {
  InitializeCriticalSection(cs);
  return TRUE;
}

// No thread may hold or wait for the section at this point, because its mutex is destroyed. It
// must be initialised again before another use.
void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  delete static_cast<std::recursive_mutex*>(cs->Impl);
  cs->Impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) { static_cast<std::recursive_mutex*>(cs->Impl)->lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  return static_cast<std::recursive_mutex*>(cs->Impl)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) { static_cast<std::recursive_mutex*>(cs->Impl)->unlock(); }

// ---- handles --------------------------------------------------------------

namespace orbit::win {

// Default for objects that cannot be waited on; Event overrides it.
DWORD KernelObject::Wait(DWORD) { return WAIT_FAILED; }

namespace {
struct HandleTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  uintptr_t next = 0x1000;
};
HandleTable& Table() {
  static HandleTable* t = new HandleTable;  // outlives every static destructor
  return *t;
}
}  // namespace

HANDLE MakeHandle(std::shared_ptr<KernelObject> obj) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  // Handles rise in steps of 4, so the first three are 0x1000, 0x1004 and 0x1008. A closed number
  // is not put back into use, so a stale handle finds no entry.
  uintptr_t h = t.next;
  t.next += 4;
  t.objects.emplace(h, std::move(obj));
  return reinterpret_cast<HANDLE>(h);
}

std::shared_ptr<KernelObject> FromHandle(HANDLE h) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
  return it == t.objects.end() ? nullptr : it->second;
}

}  // namespace orbit::win

BOOL CloseHandle(HANDLE hObject) {
  using namespace orbit::win;
  std::shared_ptr<KernelObject> victim;  // released outside the table lock
  {
    HandleTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(hObject));
    if (it == t.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // Moving the reference out keeps the erase from destroying the object. The victim is declared
    // outside the block and so is released after the lock; a destructor that closes handles itself
    // would otherwise block on the table.
    victim = std::move(it->second);
    t.objects.erase(it);
  }
  return TRUE;
}

// ---- events ---------------------------------------------------------------

namespace {

class Event : public orbit::win::KernelObject {
 public:
  Event(bool manual, bool initial) : manual_(manual), signalled_(initial) {}

  void Set() {
    {
      std::lock_guard<std::mutex> g(m_);
      signalled_ = true;
      // One signal of an auto-reset event can satisfy one waiter, so waking more is pointless; a
      // manual-reset event must let them all through.
      if (manual_) cv_.notify_all();
      else cv_.notify_one();
    }
    Signalled();
  }
  void Reset() {
    std::lock_guard<std::mutex> g(m_);
    signalled_ = false;
  }
  DWORD Wait(DWORD ms) override {
    std::unique_lock<std::mutex> l(m_);
    // Testing the flag covers spurious wake-ups and a Set that came before the wait. With ms 0
    // this is a plain poll.
    auto ready = [this] { return signalled_; };
    if (ms == INFINITE) {
      cv_.wait(l, ready);
    } else if (!cv_.wait_for(l, std::chrono::milliseconds(ms), ready)) {
      return WAIT_TIMEOUT;
    }
    // Cleared under the lock that saw it set, so two waiters cannot take the same signal. Two Sets
    // with no Wait between them count as one.
    if (!manual_) signalled_ = false;
    return WAIT_OBJECT_0;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  const bool manual_;
  bool signalled_;
};

}  // namespace

HANDLE CreateEvent(void*, BOOL bManualReset, BOOL bInitialState, LPCSTR) {
  return orbit::win::MakeHandle(std::make_shared<Event>(bManualReset != 0, bInitialState != 0));
}

BOOL SetEvent(HANDLE hEvent) {
  // Null also for a live handle of another kind of object, which then reports
  // ERROR_INVALID_HANDLE.
  auto e = orbit::win::FromHandleAs<Event>(hEvent);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  e->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE hEvent) {
  auto e = orbit::win::FromHandleAs<Event>(hEvent);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  e->Reset();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  // This reference lasts for the whole wait, so a CloseHandle on another thread does not destroy
  // the object being waited on.
  auto obj = orbit::win::FromHandle(hHandle);
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return obj->Wait(dwMilliseconds);
}

// ---- interlocked ----------------------------------------------------------

LONG InterlockedIncrement(LONG volatile* p) { return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(LONG volatile* p) { return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedExchange(LONG volatile* p, LONG value) { return __atomic_exchange_n(p, value, __ATOMIC_SEQ_CST); }
// Returns the value before the addition, while InterlockedIncrement returns the new one: with 5 in
// *p, adding 3 returns 5 and leaves 8.
LONG InterlockedExchangeAdd(LONG volatile* p, LONG value) { return __atomic_fetch_add(p, value, __ATOMIC_SEQ_CST); }

LONG InterlockedCompareExchange(LONG volatile* p, LONG exchange, LONG comparand) {
  // On a mismatch the builtin writes the value it found into comparand: with 7 in *p and comparand
  // 4, *p stays 7 and 7 is returned.
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;  // the previous value either way
}

void* InterlockedExchangePointer(void* volatile* p, void* value) {
  return __atomic_exchange_n(p, value, __ATOMIC_SEQ_CST);
}

void* InterlockedCompareExchangePointer(void* volatile* p, void* exchange, void* comparand) {
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

// ---- thread-local storage -------------------------------------------------

DWORD TlsAlloc() {
  pthread_key_t key;
  // No destructor is given, so whatever a thread leaves in the slot is not freed when it exits.
  if (pthread_key_create(&key, nullptr) != 0) return TLS_OUT_OF_INDEXES;
  static_assert(sizeof(pthread_key_t) <= sizeof(DWORD));
  return (DWORD)key;
}

BOOL TlsFree(DWORD index) { return pthread_key_delete((pthread_key_t)index) == 0 ? TRUE : FALSE; }

LPVOID TlsGetValue(DWORD index) {
  // Win32 clears the last error here so that a caller can take a null result as a stored null.
  SetLastError(ERROR_SUCCESS);
  return pthread_getspecific((pthread_key_t)index);
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
  return pthread_setspecific((pthread_key_t)index, value) == 0 ? TRUE : FALSE;
}

// ---- time and identity ----------------------------------------------------

void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0) std::this_thread::yield();
  else std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

// The kernel's thread id, not a pthread_t; for the main thread it equals the process id.
DWORD GetCurrentThreadId() { return (DWORD)syscall(SYS_gettid); }
DWORD GetCurrentProcessId() { return (DWORD)getpid(); }
