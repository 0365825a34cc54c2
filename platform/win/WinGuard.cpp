#include "win/WinGuard.h"

#include <setjmp.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>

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

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_previous[4];
std::once_flag g_installed;

int SlotOf(int sig) {
  for (int i = 0; i < 4; ++i)
    if (kSignals[i] == sig) return i;
  return -1;
}

void OnFault(int sig, siginfo_t* info, void* context) {
  if (sig == SIGBUS && orbit::win::detail::RepairMappedViewFault(info->si_addr)) return;
  if (GuardFrame* g = t_guard) {
    g->signal = sig;
    g->address = info->si_addr;
    t_guard = g->outer;
    // The jump does not restore the signal mask (that would cost a system
    // call per guard): unblock the signal here in case a handler in front
    // of this one ran without SA_NODEFER.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    siglongjmp(g->jump, 1);
  }
  orbit::win::detail::PassSignalOn(g_previous[SlotOf(sig)], sig, info, context);
}

void InstallHandlers() {
  std::call_once(g_installed, [] {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = OnFault;
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &sa, &g_previous[i]);
  });
}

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

void detail::PassSignalOn(const struct sigaction& Previous, int Signal, siginfo_t* Info, void* Context) {
  if (Previous.sa_flags & SA_SIGINFO) {
    if (Previous.sa_sigaction) {
      Previous.sa_sigaction(Signal, Info, Context);
      return;
    }
  } else if (Previous.sa_handler != SIG_DFL && Previous.sa_handler != SIG_IGN) {
    Previous.sa_handler(Signal);
    return;
  }
  signal(Signal, SIG_DFL);
  raise(Signal);
}

void RunGuarded(void (*Fn)(void*), void* Context) {
  InstallHandlers();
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
