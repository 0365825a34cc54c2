// Guarded calls: faults and foreign exceptions inside a guard come back as
// exceptions; outside one they keep their normal effect; mapped views cut
// under a reader still read as zeros inside a guard.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <vector>

#include "support/CutMappedView.h"
#include "win/WinGuard.h"
#include "win/WinMMap.h"
#include "win/Windows.h"

using orbit::win::EGuardedFault;
using orbit::win::GuardedCall;

namespace {

volatile int g_zero = 0;
int* volatile g_null = nullptr;

// The faults are meant: the undefined-behaviour checks stay out of them.
__attribute__((noinline, no_sanitize("undefined"))) int ReadNull() { return *g_null; }
__attribute__((noinline, no_sanitize("undefined"))) int DivideByZero() { return 7 / g_zero; }
__attribute__((noinline)) int Trap() {
  __builtin_trap();
  return 0;
}
__attribute__((noinline)) int RaiseBus() {
  raise(SIGBUS);
  return 0;
}

TEST(WinGuard, FaultsBecomeExceptionsWithTheirSignal) {
  struct Case {
    const char* name;
    int (*fn)();
    int signal;
    const char* message;
  } cases[] = {
      {"null read", ReadNull, SIGSEGV, "Access violation reading or writing address 0000000000000000"},
      {"division by zero", DivideByZero, SIGFPE, "Arithmetic fault at address "},
      {"trap", Trap, SIGILL, "Illegal instruction at address "},
      {"bus error", RaiseBus, SIGBUS, "Bus error reading or writing address "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 2; ++round) {  // the guard works again after a fault
      try {
        GuardedCall(c.fn);
        ADD_FAILURE() << "no exception";
      } catch (const EGuardedFault& e) {
        EXPECT_EQ(e.Signal, c.signal);
        EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
      }
    }
  }
}

TEST(WinGuard, ExceptionsPassThroughAndResultsComeBack) {
  EXPECT_EQ(GuardedCall([] { return 42; }), 42);
  EXPECT_THROW(GuardedCall([] { throw std::out_of_range("range"); }), std::out_of_range);
  try {
    GuardedCall([] { throw 5; });
    ADD_FAILURE();
  } catch (const EGuardedFault& e) {
    EXPECT_STREQ(e.what(), "External exception");
    EXPECT_EQ(e.Signal, 0);
  }
}

TEST(WinGuard, NestedGuardsEndTheInnermost) {
  int after = 0;
  int outer = GuardedCall([&] {
    EXPECT_THROW(GuardedCall(ReadNull), EGuardedFault);
    after = 1;  // the outer guard's code goes on
    return 2;
  });
  EXPECT_EQ(outer, 2);
  EXPECT_EQ(after, 1);
  EXPECT_THROW(GuardedCall([] { return GuardedCall([] { return 1; }) + ReadNull(); }), EGuardedFault);
}

TEST(WinGuard, AFaultOutsideAGuardKeepsItsEffect) {
  GuardedCall([] {});  // the handlers are in place
  EXPECT_DEATH(ReadNull(), "");
  EXPECT_DEATH(DivideByZero(), "");
  EXPECT_DEATH(raise(SIGFPE), "");  // a signal sent, not a fault
}

TEST(WinGuard, MappedViewCutInsideAGuardReadsZeros) {
  GuardedCall([] {});
  TCutMappedView cut("guard");
  const BYTE* v = cut.View;
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(GuardedCall([&] { return (int)v[150000]; }), 0);
  EXPECT_TRUE(MappedViewFaulted(v));
}

}  // namespace
