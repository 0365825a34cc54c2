/*
 * Turns hardware fault signals into exception records and offers them to a linked chain of
 * handlers from inside the signal handler. OnFault is the entry for all four signals and stops at
 * the first stage that deals with the fault; what is left goes to the action saved in g_previous
 * at installation. Faulting threads walk the chain without a lock, while adding and removing
 * serialize on g_chainLock. Adding a handler installs the signal handler before the node becomes
 * visible.
 */
#include "win/WinExceptions.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "win/WinGuard.h"
#include "win/WinMMap.h"

namespace {

// One handler of the chain. Nodes are never freed: a removed one keeps its
// place without a handler, so a fault on another thread that walks the
// chain meanwhile never reads freed memory.
struct HandlerNode {
  // Null marks a removed node; a walk skips it and goes on through next.
  std::atomic<PVECTORED_EXCEPTION_HANDLER> handler{nullptr};
  std::atomic<HandlerNode*> next{nullptr};
};
std::atomic<HandlerNode*> g_first{nullptr};
std::mutex g_chainLock;  // taken by the writers only

// A signal's index here is also its index in g_previous, so both arrays need the same length and
// order.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_previous[4];
std::once_flag g_installed;
std::atomic<bool> g_handlerInstalled{false};  // call_once costs a TLS access each time

int SlotOf(int sig) {
  for (int i = 0; i < 4; ++i)
    if (kSignals[i] == sig) return i;
  return 0;
}

void* InstructionOf(const siginfo_t* info, void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
  if (uc) return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  if (uc) return reinterpret_cast<void*>(uc->uc_mcontext.pc);
#else
  (void)uc;
#endif
  // For SIGILL and SIGFPE si_addr is itself the address of the instruction, so it can stand in for
  // the program counter.
  return info->si_addr;
}

// 0 read, 1 write, 8 instruction fetch, from the processor's fault code.
ULONG_PTR AccessKind(void* context) {
#if defined(__x86_64__)
  if (auto* uc = static_cast<ucontext_t*>(context)) {
    const auto err = (unsigned long long)uc->uc_mcontext.gregs[REG_ERR];
    // Bit 4 of the x86 page-fault code marks a fetch, bit 1 a write. The fetch is tested first:
    // 0x14 gives 8, 0x6 gives 1, 0x4 gives 0.
    return (err & 0x10) ? 8 : (err & 0x2) ? 1 : 0;
  }
#else
  (void)context;
#endif
  return 0;
}

// SIGFPE also reports integer faults, so the integer codes come from here too; a code without a
// case counts as an invalid operation.
DWORD FloatCode(int code) {
  switch (code) {
    case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
    case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
    case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
    case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
    case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
    case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
    case FPE_FLTSUB: return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
    default: return EXCEPTION_FLT_INVALID_OPERATION;
  }
}

void FillRecord(int sig, const siginfo_t* info, void* context, EXCEPTION_RECORD& r) {
  // Clearing first leaves the flags, the nested record and the unused parameters zero for the
  // cases that set a code alone.
  std::memset(&r, 0, sizeof r);
  r.ExceptionAddress = InstructionOf(info, context);
  if (sig == SIGFPE) {
    r.ExceptionCode = FloatCode(info->si_code);
  } else if (sig == SIGILL) {
    r.ExceptionCode = info->si_code == ILL_PRVOPC ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
  } else if (sig == SIGBUS && info->si_code == BUS_ADRALN) {
    r.ExceptionCode = EXCEPTION_DATATYPE_MISALIGNMENT;
  } else {
    r.ExceptionCode = sig == SIGSEGV ? EXCEPTION_ACCESS_VIOLATION : EXCEPTION_IN_PAGE_ERROR;
    r.NumberParameters = 2;
    r.ExceptionInformation[0] = AccessKind(context);
    // A general-protection fault (SI_KERNEL) carries no address.
    r.ExceptionInformation[1] = info->si_code == SI_KERNEL ? ~(ULONG_PTR)0 : (ULONG_PTR)info->si_addr;
  }
}

// True when a handler continues the execution.
bool RunVectoredHandlers(int sig, const siginfo_t* info, void* context) {
  HandlerNode* n = g_first.load(std::memory_order_acquire);
  if (!n) return false;
  EXCEPTION_RECORD record;
  FillRecord(sig, info, context, record);
  // The context is passed on without a copy, so registers a handler changes in it are loaded when
  // the signal handler returns.
  EXCEPTION_POINTERS pointers{&record, static_cast<PCONTEXT>(context)};
  for (; n; n = n->next.load(std::memory_order_acquire))
    if (PVECTORED_EXCEPTION_HANDLER h = n->handler.load(std::memory_order_acquire))
      if (h(&pointers) == EXCEPTION_CONTINUE_EXECUTION) return true;
  return false;
}

// The handler that was in place before ours, else the default action.
void PassSignalOn(const struct sigaction& previous, int sig, siginfo_t* info, void* context) {
  // sa_flags tells which of the two handler fields is valid. With SA_SIGINFO a null sa_sigaction
  // is SIG_DFL and falls through to the default action.
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction) {
      previous.sa_sigaction(sig, info, context);
      return;
    }
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(sig);
    return;
  }
  // A fault repeats at once and then ends the process; a sent signal is
  // raised again.
  signal(sig, SIG_DFL);
  // SA_NODEFER leaves the signal unblocked here, so the raise does not wait for the handler to
  // return.
  raise(sig);
}

void OnFault(int sig, siginfo_t* info, void* context) {
  // Returning repeats the faulting instruction, which is right only once the page behind it has
  // been repaired.
  if (sig == SIGBUS && orbit::win::detail::RepairMappedViewFault(info->si_addr)) return;
  // SI_KERNEL is 0x80 and so passes the test as a real fault.
  if (info->si_code > 0 && RunVectoredHandlers(sig, info, context)) return;  // si_code <= 0: sent
  orbit::win::detail::EndGuardWithFault(sig, info->si_addr);                 // returns only without a guard
  PassSignalOn(g_previous[SlotOf(sig)], sig, info, context);
}

}  // namespace

void orbit::win::detail::InstallFaultHandler() {
  if (g_handlerInstalled.load(std::memory_order_acquire)) return;
  std::call_once(g_installed, [] {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = OnFault;
    // EndGuardWithFault may not return, and a handler may itself fault; without SA_NODEFER the
    // signal would still be blocked then, and the next fault would kill the process.
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &sa, &g_previous[i]);
  });
  g_handlerInstalled.store(true, std::memory_order_release);
}

PVOID AddVectoredExceptionHandler(ULONG First, PVECTORED_EXCEPTION_HANDLER Handler) {
  if (!Handler) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  orbit::win::detail::InstallFaultHandler();
  // The node is filled completely before a release store links it, so a walking thread never sees
  // it half made. Adding A, then B with First 0, then C with First 1 gives the order C, A, B.
  auto* node = new HandlerNode;
  node->handler.store(Handler, std::memory_order_relaxed);
  std::lock_guard<std::mutex> g(g_chainLock);
  if (First || !g_first.load(std::memory_order_relaxed)) {
    node->next.store(g_first.load(std::memory_order_relaxed), std::memory_order_relaxed);
    g_first.store(node, std::memory_order_release);
  } else {
    HandlerNode* last = g_first.load(std::memory_order_relaxed);
    while (HandlerNode* n = last->next.load(std::memory_order_relaxed)) last = n;
    last->next.store(node, std::memory_order_release);
  }
  return node;
}

ULONG RemoveVectoredExceptionHandler(PVOID Handle) {
  std::lock_guard<std::mutex> g(g_chainLock);
  // Handle is only compared, never dereferenced, so null or an unknown value gives 0. The exchange
  // makes a second removal of the same handle give 0 as well. A thread that loaded the handler
  // just before may still run it afterwards, so its code and data must stay valid.
  for (HandlerNode* n = g_first.load(std::memory_order_relaxed); n; n = n->next.load(std::memory_order_relaxed))
    if (n == Handle) return n->handler.exchange(nullptr, std::memory_order_acq_rel) != nullptr;
  return 0;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  if (hProcess != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The parent sees just the low eight bits of the code: 259 arrives as 3.
  _exit((int)uExitCode);
}
