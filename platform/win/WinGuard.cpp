#include "win/WinGuard.h"

#include <setjmp.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <exception>

#include "win/WinExceptions.h"

namespace {

// One open guard; the innermost one of a thread is the one a fault ends.
struct GuardFrame {
  sigjmp_buf jump;
  GuardFrame* outer;
  int signal;
  void* address;
};

// Initial-exec: the handler must not make the loader allocate this thread's
// block.
__attribute__((tls_model("initial-exec"))) thread_local GuardFrame* t_guard = nullptr;

std::string FaultMessage(int sig, void* address) {
  char text[160];
  const char* what = sig == SIGSEGV  ? "Access violation"
                     : sig == SIGBUS ? "Bus error"
                     : sig == SIGFPE ? "Arithmetic fault"
                                     : "Illegal instruction";
  if (sig == SIGSEGV || sig == SIGBUS)
    std::snprintf(text, sizeof text, "%s reading or writing address %016llX", what,
                  (unsigned long long)(uintptr_t)address);
  else
    std::snprintf(text, sizeof text, "%s at address %016llX", what, (unsigned long long)(uintptr_t)address);
  return text;
}

}  // namespace

namespace orbit::win {

void detail::EndGuardWithFault(int Signal, void* Address) {
  GuardFrame* g = t_guard;
  if (!g) return;
  g->signal = Signal;
  g->address = Address;
  t_guard = g->outer;
  // The jump does not restore the signal mask (that would cost a system
  // call per guard): unblock the signal here in case a handler in front
  // of ours ran without SA_NODEFER.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, Signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  siglongjmp(g->jump, 1);
}

void RunGuarded(void (*Fn)(void*), void* Context) {
  detail::InstallFaultHandler();
  GuardFrame frame;
  frame.outer = t_guard;
  frame.signal = 0;
  frame.address = nullptr;
  if (sigsetjmp(frame.jump, 0) != 0) {
    // Back from a fault; the handler has closed this guard.
    throw EGuardedFault(FaultMessage(frame.signal, frame.address), frame.signal);
  }
  t_guard = &frame;
  try {
    Fn(Context);
  } catch (const std::exception&) {
    t_guard = frame.outer;
    throw;
  } catch (...) {
    t_guard = frame.outer;
    throw EGuardedFault("External exception", 0);
  }
  t_guard = frame.outer;
}

}  // namespace orbit::win
