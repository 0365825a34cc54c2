// Vectored exception handlers over the process's one fault handler for
// SIGSEGV, SIGBUS, SIGFPE and SIGILL. A fault is offered, in this order, to
// the repair of mapped views cut under a reader (WinMMap), to the vectored
// handlers (first to last), then to the guarded call open on the faulting
// thread (WinGuard); one that none of them ends keeps its normal effect
// (the handler in place before, else the default action).
//
// A signal sent by kill or raise is no exception: the vectored handlers
// never see it.
#pragma once
#include "win/WinTypes.h"

typedef void* PVOID;

#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
#define EXCEPTION_DATATYPE_MISALIGNMENT 0x80000002u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_PRIV_INSTRUCTION 0xC0000096u
#define EXCEPTION_ARRAY_BOUNDS_EXCEEDED 0xC000008Cu
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_FLT_INEXACT_RESULT 0xC000008Fu
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_FLT_OVERFLOW 0xC0000091u
#define EXCEPTION_FLT_UNDERFLOW 0xC0000093u
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u

#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_CONTINUE_EXECUTION (-1)
#define EXCEPTION_MAXIMUM_PARAMETERS 15

// For an access violation or in-page error, ExceptionInformation[0] is 0
// for a read, 1 for a write, 8 for an instruction fetch, and [1] the data
// address (all bits set when the processor gives none).
struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  EXCEPTION_RECORD* ExceptionRecord;
  PVOID ExceptionAddress;  // the faulting instruction
  DWORD NumberParameters;
  ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};
typedef EXCEPTION_RECORD* PEXCEPTION_RECORD;
// The machine state is the signal's ucontext_t.
typedef struct _CONTEXT CONTEXT;
typedef CONTEXT* PCONTEXT;
struct EXCEPTION_POINTERS {
  PEXCEPTION_RECORD ExceptionRecord;
  PCONTEXT ContextRecord;
};
typedef EXCEPTION_POINTERS* PEXCEPTION_POINTERS;

// EXCEPTION_CONTINUE_SEARCH passes the fault on; EXCEPTION_CONTINUE_EXECUTION
// repeats the faulting instruction (the handler has removed the cause).
// Handlers run inside the signal handler: only async-signal-safe work.
typedef LONG (*PVECTORED_EXCEPTION_HANDLER)(PEXCEPTION_POINTERS ExceptionInfo);

// First non-zero: in front of the handlers added before, else behind them.
// Returns the handle for RemoveVectoredExceptionHandler.
PVOID AddVectoredExceptionHandler(ULONG First, PVECTORED_EXCEPTION_HANDLER Handler);
// Non-zero when Handle was a handler in place.
ULONG RemoveVectoredExceptionHandler(PVOID Handle);

// Ends this process at once with ExitCode (no exit handlers run). Only the
// current process (GetCurrentProcess) can be ended.
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);

namespace orbit::win::detail {
// Installs the process's fault handler (once; later calls do nothing).
void InstallFaultHandler();
}  // namespace orbit::win::detail
