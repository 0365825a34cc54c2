// Waits for another thread that keep answering the messages sent to the
// waiting thread, so that a thread sending to the waiter while the waiter
// waits for it still finishes.
#pragma once
#include <vector>

#include "win/WinMessages.h"
#include "win/WinSync.h"

namespace orbit::win {

// Waits until Handle is signalled; messages sent to the calling thread
// meanwhile are answered, other messages stay queued.
DWORD WaitAnsweringSent(HANDLE Handle);

// Threads waiting for a call that runs on another thread to return. Both
// sides hold the owner's lock Lock (a std::unique_lock) when they call in.
class CallWaiters {
 public:
  // Waits while Busy() holds, with Lock released meanwhile; Busy is tested
  // with Lock held. Every call end must be reported through Wake.
  template <class Lock, class F>
  void WaitWhile(Lock& L, F Busy) {
    while (Busy()) {
      HANDLE ended = CreateEvent(nullptr, TRUE, FALSE, nullptr);
      events_.push_back(ended);
      L.unlock();
      WaitAnsweringSent(ended);
      CloseHandle(ended);
      L.lock();
    }
  }

  // A call ended: releases Lock, wakes every waiter, takes Lock again.
  template <class Lock>
  void Wake(Lock& L) {
    if (events_.empty()) return;
    std::vector<HANDLE> woken;
    woken.swap(events_);
    L.unlock();
    for (HANDLE e : woken) SetEvent(e);
    L.lock();
  }

 private:
  std::vector<HANDLE> events_;
};

}  // namespace orbit::win
