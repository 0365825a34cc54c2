// Guarded calls into foreign code (hosted plug-ins), standing in for the
// structured exception handling of the original platform: while a guard is
// open on a thread, a C++ exception or a SIGSEGV, SIGBUS, SIGFPE or SIGILL
// raised on that thread comes back out of GuardedCall as an exception with
// a message. The faulting code's frames are abandoned, not unwound.
//
// The guard is the last of the process's fault handlers (WinExceptions):
// mapped views cut under a reader are repaired first and the vectored
// handlers see the fault next, guard or not. Outside a guard a fault keeps
// its normal effect. Guards nest.
#pragma once
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace orbit::win {

// A fault or a foreign exception inside a guard. C++ exceptions derived
// from std::exception pass through unchanged.
class EGuardedFault : public std::runtime_error {
 public:
  EGuardedFault(const std::string& Message, int Signal) : std::runtime_error(Message), Signal(Signal) {}
  int Signal;  // the signal number, 0 for an exception of another type
};

// Runs Fn(Context) inside a guard.
void RunGuarded(void (*Fn)(void*), void* Context);

// Runs F() inside a guard and returns its result.
template <class F>
auto GuardedCall(F&& Fn) -> std::invoke_result_t<F&> {
  using R = std::invoke_result_t<F&>;
  if constexpr (std::is_void_v<R>) {
    RunGuarded([](void* p) { (*static_cast<std::remove_reference_t<F>*>(p))(); }, &Fn);
  } else {
    struct Call {
      std::remove_reference_t<F>* fn;
      R result;
    } call{&Fn, R{}};
    RunGuarded([](void* p) { auto* c = static_cast<Call*>(p); c->result = (*c->fn)(); }, &call);
    return call.result;
  }
}

namespace detail {
// Called by the process's fault handler: ends the innermost guard of the
// calling thread with this fault (a jump, no return); returns at once when
// no guard is open.
void EndGuardWithFault(int Signal, void* Address);
// WinMMap's repair of a read past a cut file: true when Address lay in one
// of its views and the read can be repeated.
bool RepairMappedViewFault(void* Address);
}  // namespace detail

}  // namespace orbit::win
