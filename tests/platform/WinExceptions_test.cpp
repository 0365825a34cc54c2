// Vectored exception handlers: what they are told of a fault, their order,
// continuing the execution, removal, and their place between the repair of
// cut mapped views and the guarded call.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "support/CutMappedView.h"
#include "win/WinExceptions.h"
#include "win/WinGuard.h"
#include "win/WinMemory.h"
#include "win/Windows.h"

using orbit::win::EGuardedFault;
using orbit::win::GuardedCall;

namespace {

// Volatile, so the compiler cannot work out the division in advance and has to emit it.
volatile int g_zero = 0;
int* volatile g_pointer = nullptr;

// The faults are meant: the undefined-behaviour checks stay out of them.
__attribute__((noinline, no_sanitize("address", "undefined"))) int ReadAt(uintptr_t a) {
  // The address goes through a volatile pointer, so the access is made at run time even though
  // nothing useful lives there.
  g_pointer = reinterpret_cast<int*>(a);
  return *g_pointer;
}
__attribute__((noinline, no_sanitize("address", "undefined"))) int WriteAt(uintptr_t a) {
  g_pointer = reinterpret_cast<int*>(a);
  *g_pointer = 5;
  return 0;
}
__attribute__((noinline, no_sanitize("undefined"))) int DivideByZero() { return 7 / g_zero; }
__attribute__((noinline)) int Trap() {
  __builtin_trap();
  return 0;
}

// What the handlers saw; written inside the signal handler.
struct Seen {
  // Goes on counting past the names that fit in order.
  int calls = 0;
  EXCEPTION_RECORD record{};
  // Room for seven names; the last byte stays zero, so it can be compared as a string.
  char order[8] = {};
};
Seen g_seen;

// Runs inside the signal handler, so it does nothing but write to a global: no allocation, no
// stream, no test macro. Its answer passes the fault on, so later handlers and then the guard get
// it too.
LONG Record(PEXCEPTION_POINTERS p, char name) {
  if (g_seen.calls < 7) g_seen.order[g_seen.calls] = name;
  ++g_seen.calls;
  g_seen.record = *p->ExceptionRecord;
  return EXCEPTION_CONTINUE_SEARCH;
}
LONG HandlerA(PEXCEPTION_POINTERS p) { return Record(p, 'a'); }
LONG HandlerB(PEXCEPTION_POINTERS p) { return Record(p, 'b'); }
LONG HandlerC(PEXCEPTION_POINTERS p) { return Record(p, 'c'); }

// Removes the handlers it added when the test ends.
struct Handlers {
  // Keeps the returned handle, as removal goes by the handle and not by the function.
  void Add(ULONG first, PVECTORED_EXCEPTION_HANDLER h) { added.push_back(AddVectoredExceptionHandler(first, h)); }
  ~Handlers() {
    for (PVOID h : added) RemoveVectoredExceptionHandler(h);
  }
  std::vector<PVOID> added;
};

void Fault(int (*fn)()) {
  // Cleared before each fault, so calls and order describe just this one.
  g_seen = Seen{};
  EXPECT_THROW(GuardedCall(fn), EGuardedFault);
}

TEST(WinExceptions, HandlersSeeTheFaultBeforeTheGuardInTheirOrder) {
  Handlers h;
  h.Add(0, HandlerA);
  h.Add(1, HandlerB);  // in front
  h.Add(0, HandlerC);  // behind
  Fault([] { return ReadAt(0); });
  // A is alone at first, B goes in front of it and C to the end, which gives b, a, c.
  EXPECT_STREQ(g_seen.order, "bac");
  EXPECT_EQ(g_seen.record.ExceptionCode, EXCEPTION_ACCESS_VIOLATION);
  ASSERT_EQ(g_seen.record.NumberParameters, 2u);
  EXPECT_EQ(g_seen.record.ExceptionInformation[1], 0u);
  EXPECT_NE(g_seen.record.ExceptionAddress, nullptr);
}

TEST(WinExceptions, RecordsNameTheFault) {
  Handlers h;
  h.Add(1, HandlerA);
  const long page = sysconf(_SC_PAGESIZE);
  void* readOnly = mmap(nullptr, (size_t)page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(readOnly, MAP_FAILED);
  // Static, because the table holds plain function pointers and a lambda that captured a local
  // could not convert to one.
  static uintptr_t s_readOnly;
  s_readOnly = reinterpret_cast<uintptr_t>(readOnly);
  // The address 0x8000000000000000 is not canonical on x86-64. The processor then reports no fault
  // address, so the record is expected to carry all ones instead of the address read.
  struct Case {
    const char* name;
    int (*fn)();
    DWORD code;
    ULONG_PTR access;  // ExceptionInformation[0], [1] for access violations
    ULONG_PTR address;
  } cases[] = {
      {"read of 16", [] { return ReadAt(16); }, EXCEPTION_ACCESS_VIOLATION, 0, 16},
      {"write to a read-only page", [] { return WriteAt(s_readOnly + 8); }, EXCEPTION_ACCESS_VIOLATION, 1,
       s_readOnly + 8},
      {"address without a page", [] { return ReadAt(0x8000000000000000ull); }, EXCEPTION_ACCESS_VIOLATION, 0,
       ~(ULONG_PTR)0},
      {"division by zero", DivideByZero, EXCEPTION_INT_DIVIDE_BY_ZERO, 0, 0},
      {"trap", Trap, EXCEPTION_ILLEGAL_INSTRUCTION, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fault(c.fn);
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(g_seen.record.ExceptionCode, c.code);
    // The two parameters belong to access violations, so the other cases compare the code alone.
    if (c.code == EXCEPTION_ACCESS_VIOLATION) {
      ASSERT_EQ(g_seen.record.NumberParameters, 2u);
      EXPECT_EQ(g_seen.record.ExceptionInformation[0], c.access);
      EXPECT_EQ(g_seen.record.ExceptionInformation[1], c.address);
    }
  }
  munmap(readOnly, (size_t)page);
}

// Makes the faulting page writable and repeats the write.
LONG Unprotect(PEXCEPTION_POINTERS p) {
  const EXCEPTION_RECORD* r = p->ExceptionRecord;
  // ExceptionInformation[0] is 1 for a write. Any other fault is passed on, since making a page
  // writable would not cure it and the same instruction would fault again.
  if (r->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || r->ExceptionInformation[0] != 1)
    return EXCEPTION_CONTINUE_SEARCH;
  DWORD old;
  ++g_seen.calls;
  // Protection works on whole pages, so a length of 1 changes the page that holds the address. On
  // success the interrupted write is repeated and now goes through.
  return VirtualProtect(reinterpret_cast<void*>(r->ExceptionInformation[1]), 1, PAGE_READWRITE, &old)
             ? EXCEPTION_CONTINUE_EXECUTION
             : EXCEPTION_CONTINUE_SEARCH;
}

TEST(WinExceptions, AHandlerCanContinueTheExecution) {
  Handlers h;
  h.Add(1, Unprotect);
  const long page = sysconf(_SC_PAGESIZE);
  int* p = static_cast<int*>(mmap(nullptr, (size_t)page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(p, MAP_FAILED);
  g_seen = Seen{};
  WriteAt(reinterpret_cast<uintptr_t>(p));  // outside any guard
  EXPECT_EQ(*p, 5);
  // A single call shows that the repeated write did not fault again.
  EXPECT_EQ(g_seen.calls, 1);
  munmap(p, (size_t)page);
}

TEST(WinExceptions, RemovedHandlersAreNotCalled) {
  PVOID a = AddVectoredExceptionHandler(1, HandlerA);
  PVOID b = AddVectoredExceptionHandler(1, HandlerB);
  EXPECT_EQ(RemoveVectoredExceptionHandler(a), 1u);
  EXPECT_EQ(RemoveVectoredExceptionHandler(a), 0u);  // once only
  // The address of a local was never returned as a handle, so its removal must fail and leave B in
  // place.
  int other = 0;
  EXPECT_EQ(RemoveVectoredExceptionHandler(&other), 0u);
  EXPECT_EQ(AddVectoredExceptionHandler(1, nullptr), nullptr);
  Fault([] { return ReadAt(0); });
  EXPECT_STREQ(g_seen.order, "b");
  RemoveVectoredExceptionHandler(b);
  // The guard has to work with no handler registered as well.
  Fault([] { return ReadAt(0); });
  EXPECT_EQ(g_seen.calls, 0);
}

TEST(WinExceptions, SentSignalsAndRepairedViewsPassThemBy) {
  Handlers h;
  h.Add(1, HandlerA);
  g_seen = Seen{};
  // The signal is sent by raise and not caused by an instruction, so there is no fault to
  // describe. The guard still turns it into an exception.
  EXPECT_THROW(GuardedCall([] { return raise(SIGSEGV); }), EGuardedFault);
  EXPECT_EQ(g_seen.calls, 0);

  TCutMappedView cut("veh");
  // Volatile, so the read of the cut part really takes place.
  const volatile BYTE* v = cut.View;
  ASSERT_NE(v, nullptr);
  // Read without a guard: the repair supplies a zero page and the reader goes on, before any
  // vectored handler is told.
  EXPECT_EQ(v[150000], 0);
  EXPECT_TRUE(MappedViewFaulted(cut.View));
  EXPECT_EQ(g_seen.calls, 0);
}

TEST(WinExceptions, TerminateProcessEndsOnlyThisProcessAtOnce) {
  // The exit is checked in a child process, so the test run itself survives the call.
  EXPECT_EXIT(TerminateProcess(GetCurrentProcess(), 3), testing::ExitedWithCode(3), "");
  SetLastError(0);
  // 1234 stands for a process that is not this one; the call must refuse it and set the error,
  // which was cleared just before.
  EXPECT_FALSE(TerminateProcess(reinterpret_cast<HANDLE>(1234), 3));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

}  // namespace
