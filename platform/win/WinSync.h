// Synchronisation of the Windows API subset: critical sections, events,
// waits, interlocked operations, thread-local storage and Sleep.
#pragma once
#include <memory>
#include "win/WinTypes.h"

// A recursive lock; the implementation lives behind Impl.
struct CRITICAL_SECTION {
  void* Impl;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION cs);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

// Events: auto-reset events release one waiter and reset themselves;
// manual-reset events stay signalled until ResetEvent. Names are ignored
// (no cross-process events).
HANDLE CreateEvent(void* lpEventAttributes, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName);
inline HANDLE CreateEventA(void* a, BOOL m, BOOL i, LPCSTR n) { return CreateEvent(a, m, i, n); }
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
// Closes any handle made by the layer (events, threads, files, ...).
BOOL CloseHandle(HANDLE hObject);

LONG InterlockedIncrement(LONG volatile* p);
LONG InterlockedDecrement(LONG volatile* p);
LONG InterlockedExchange(LONG volatile* p, LONG value);
LONG InterlockedExchangeAdd(LONG volatile* p, LONG value);
LONG InterlockedCompareExchange(LONG volatile* p, LONG exchange, LONG comparand);
void* InterlockedExchangePointer(void* volatile* p, void* value);
void* InterlockedCompareExchangePointer(void* volatile* p, void* exchange, void* comparand);

#define TLS_OUT_OF_INDEXES 0xFFFFFFFFu
DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);

// Suspends the calling thread for at least ms milliseconds of real time;
// Sleep(0) gives up the rest of the time slice.
void Sleep(DWORD dwMilliseconds);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

namespace orbit {
// Threads the layer and the stand-ins have started in this process (timer,
// TThread, thread bank); the tests of programs that must start none check it.
unsigned ThreadsStarted();
void CountThreadStart();
}  // namespace orbit

namespace orbit::win {

// Base of every object behind a HANDLE of the layer. Other units derive
// their kernel objects from it and register them with MakeHandle, so that
// CloseHandle and WaitForSingleObject work on all of them.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Waits until signalled; returns WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
  virtual DWORD Wait(DWORD ms);

 protected:
  // Called (without the object's own lock) after the object became
  // signalled: wakes threads that wait for objects and messages at once.
  void Signalled();
};

HANDLE MakeHandle(std::shared_ptr<KernelObject> obj);
// The object behind h, or null when h is not a live handle of the layer.
std::shared_ptr<KernelObject> FromHandle(HANDLE h);
template <class T>
std::shared_ptr<T> FromHandleAs(HANDLE h) { return std::dynamic_pointer_cast<T>(FromHandle(h)); }

}  // namespace orbit::win
