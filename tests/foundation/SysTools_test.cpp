/*
 * Checks the floating-point control words, the conversions that depend on them, the performance
 * clock and the alignment of allocations. The x87 and SSE control words are state of the whole
 * thread, so a test that changes the x87 word holds an X87Guard to reset it at the end. Several
 * conversions load a rounding mode of their own and leave the default behind, while others follow
 * or ignore the current word. Both kinds are covered, since code that sets a mode and then
 * converts depends on the difference.
 */
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/SysTools.h"
#include "win/WinClock.h"

namespace {

// Bit 6 of the x87 control word is reserved and always reads back as 1.
Word X87CW() {
  Word cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  // Clears that bit so the result compares directly with the constants: a register reading 0x037F
  // gives 0x033F.
  return (Word)(cw & ~0x40);
}

void LoadX87CW(Word cw) { asm volatile("fldcw %0" : : "m"(cw)); }

// Restores the default x87 state when a test ends.
struct X87Guard {
  ~X87Guard() { ResetX87(); }
};

}  // namespace

// The words differ in the rounding bits 10 and 11: 0x033F plus 0x0400 rounds down, plus 0x0800 up,
// plus 0x0C00 towards zero. In the SSE word, 0x8000 for flush-to-zero is added to the power-on
// value 0x1F80.
TEST(SysTools, ControlWordConstants) {
  EXPECT_EQ(DefaultX87CW, 0x033F);
  EXPECT_EQ(FloorX87CW, 0x073F);
  EXPECT_EQ(CeilX87CW, 0x0B3F);
  EXPECT_EQ(TruncX87CW, 0x0F3F);
  // x86-64 always has SSE; denormals-are-zero is added where reported.
  ASSERT_TRUE(CPUFeatures.HasSSE);
  EXPECT_EQ(DefaultMXCSR, 0x9F80 | (CPUFeatures.HasDAZ ? 0x40 : 0));
}

TEST(SysTools, ResetX87AndRoundingSwitches) {
  X87Guard guard;
  // Truncation and single precision, so both fields have to change on the reset.
  LoadX87CW(0x0C7F);
  ResetX87();
  EXPECT_EQ(X87CW(), DefaultX87CW);
  SetX87RoundDown();
  EXPECT_EQ(X87CW(), FloorX87CW);
  // 64-bit stores follow the current control word.
  EXPECT_EQ(RoundInt64(2.7), 2);
  EXPECT_EQ(RoundInt64(-2.2), -3);
  SetX87RoundNearest();
  EXPECT_EQ(X87CW(), DefaultX87CW);
  EXPECT_EQ(RoundInt64(2.7), 3);
}

TEST(SysTools, ResetX87ClearsTheExceptionFlags) {
  X87Guard guard;
  auto status = [] {
    uint16_t sw;
    asm volatile("fnstsw %0" : "=a"(sw));
    return sw;
  };
  // A masked division by zero and an inexact result leave their flags set.
  asm volatile("fld1\n\tfldz\n\tfdivrp\n\tfstp %%st(0)" ::: "st");
  asm volatile("fld1\n\tfldpi\n\tfdivrp\n\tfstp %%st(0)" ::: "st");
  // 0x04 is the divide-by-zero flag and 0x20 the inexact flag.
  EXPECT_EQ(status() & 0x24, 0x24);
  ResetX87();
  EXPECT_EQ(status() & 0xFF, 0);
  EXPECT_EQ(X87CW(), DefaultX87CW);
}

TEST(SysTools, ResetSSELoadsDefaultAndFlushesDenormals) {
  // The power-on value, with flush-to-zero off, so the zero below is the work of ResetSSE.
  _mm_setcsr(0x1F80);
  ResetSSE();
  EXPECT_EQ((Integer)(_mm_getcsr() & ~0x3Fu), DefaultMXCSR);
  // Volatile keeps the compiler from working out the product itself. It would be about 1e-42,
  // below the smallest normal float of about 1.2e-38.
  volatile float tiny = 1e-37f;
  volatile float scale = 1e-5f;
  float product = tiny * scale;  // a denormal without flush-to-zero
  EXPECT_EQ(product, 0.0f);
}

// Negative fractions tell the modes apart: -2.5 truncates to -2, floors to -3 and has the ceiling
// -2.
TEST(SysTools, IntegerConversions) {
  X87Guard guard;
  struct Case { double x; Integer truncS, truncD, floorS, floorD, ceilS; };
  const Case cases[] = {
      {-0.5, 0, 0, -1, -1, 0},   {0.1, 0, 0, 0, 0, 1},     {2.5, 2, 2, 2, 2, 3},
      {-2.5, -2, -2, -3, -3, -2}, {3.0, 3, 3, 3, 3, 3},     {-3.0, -3, -3, -3, -3, -3},
      {1e6 + 0.75, 1000000, 1000000, 1000000, 1000000, 1000001},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TruncSingle((Single)c.x), c.truncS) << c.x;
    EXPECT_EQ(TruncDouble(c.x), c.truncD) << c.x;
    EXPECT_EQ(FloorSingle((Single)c.x), c.floorS) << c.x;
    EXPECT_EQ(FloorDouble(c.x), c.floorD) << c.x;
    EXPECT_EQ(CeilSingle((Single)c.x), c.ceilS) << c.x;
  }
  // Out of range gives the processor's integer indefinite, never garbage.
  EXPECT_EQ(TruncSingle(3e9f), INT_MIN);
  EXPECT_EQ(TruncDouble(-1e12), INT_MIN);
  EXPECT_EQ(FloorDouble(1e12), INT_MIN);
}

// Halves go to the even neighbour, so 1.5 and 2.5 both give 2. The value 6e18 is far beyond 32
// bits but still below the 64-bit limit of about 9.2e18.
TEST(SysTools, RoundInt64TiesToEvenUnderDefault) {
  X87Guard guard;
  ResetX87();
  struct Case { double x; Int64 r; };
  const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-3.5, -4},
                        {1e15 + 0.5, 1000000000000000LL}, {-7.25, -7}, {6e18, 6000000000000000000LL}};
  for (const Case& c : cases) EXPECT_EQ(RoundInt64(c.x), c.r) << c.x;
}

// The fraction is what truncation leaves, so -1.25 gives -0.25, where the floor-based routines
// below give a fraction from 0 up to 1.
TEST(SysTools, FracKeepsSign) {
  X87Guard guard;
  EXPECT_EQ(FracSingle(-1.25f), -0.25L);
  EXPECT_EQ(FracSingle(3.75f), 0.75L);
  EXPECT_EQ(FracDouble(-1.25), -0.25L);
  EXPECT_EQ(FracDouble(1e9 + 0.5), 0.5L);
  EXPECT_EQ(FracDouble(0.1), (Extended)0.1);
}

// Number and fraction add up to the input: -1.75 is -2 + 0.25. The fractions are exact in binary,
// so plain equality holds for both versions.
TEST(SysTools, FloorFracRoutines) {
  struct Case { double x; Integer n; Single frac; };
  const Case cases[] = {{2.5, 2, 0.5f}, {-0.5, -1, 0.5f}, {3.0, 3, 0.0f}, {0.0, 0, 0.0f},
                        {2.25, 2, 0.25f}, {2.75, 2, 0.75f}, {-2.0, -2, 0.0f}, {-1.75, -2, 0.25f},
                        {1000.125, 1000, 0.125f}};
  for (TFloorFracFunc f : {FloorFracSSE, FloorFracX87}) {
    for (const Case& c : cases) {
      // A value no case expects, so a routine that fails to write the fraction is noticed.
      Single frac = -1;
      EXPECT_EQ(f(frac, c.x), c.n) << c.x;
      EXPECT_EQ(frac, c.frac) << c.x;
    }
  }
  EXPECT_EQ(FloorFrac, CPUFeatures.HasSSE2 ? &FloorFracSSE : &FloorFracX87);
}

// Each call starts under the floor word. The first group ends with the default word, not the one
// found, so a caller's rounding mode is lost after them; the second group leaves it alone.
TEST(SysTools, X87ConversionsRestoreDefaultControlWord) {
  X87Guard guard;
  struct Named { const char* name; void (*call)(); };
  const Named restoring[] = {
      {"TruncDouble", [] { (void)TruncDouble(1.5); }},
      {"FloorSingle", [] { (void)FloorSingle(1.5f); }},
      {"FloorDouble", [] { (void)FloorDouble(1.5); }},
      {"CeilSingle", [] { (void)CeilSingle(1.5f); }},
      {"FracSingle", [] { (void)FracSingle(1.5f); }},
      {"FracDouble", [] { (void)FracDouble(1.5); }},
  };
  for (const Named& n : restoring) {
    LoadX87CW(FloorX87CW);
    n.call();
    EXPECT_EQ(X87CW(), DefaultX87CW) << n.name;
  }
  const Named leaving[] = {
      {"TruncSingle", [] { (void)TruncSingle(1.5f); }},
      {"RoundInt64", [] { (void)RoundInt64(1.5); }},
  };
  for (const Named& n : leaving) {
    LoadX87CW(FloorX87CW);
    n.call();
    EXPECT_EQ(X87CW(), FloorX87CW) << n.name;
  }
}

TEST(SysTools, PerformanceSeconds) {
  // The platform's counter, so that counter readings and the frequency
  // agree, and the virtual test clock drives it.
  LARGE_INTEGER f;
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_EQ(PerfFrequency, f.QuadPart);
  Double a = PerformanceSeconds();
  Double b = PerformanceSeconds();
  EXPECT_GT(a, 0.0);
  EXPECT_GE(b, a);
  orbit::SetVirtualClock(true);
  a = PerformanceSeconds();
  // 250 milliseconds, hence the difference of 0.25 seconds.
  orbit::AdvanceClock(250);
  b = PerformanceSeconds();
  orbit::SetVirtualClock(false);
  EXPECT_NEAR(b - a, 0.25, 1e-6);
  Int64 saved = PerfFrequency;
  // A zero frequency gives 0.0 in place of a division by zero. The saved value goes back
  // afterwards because the variable is global.
  PerfFrequency = 0;
  EXPECT_EQ(PerformanceSeconds(), 0.0);
  PerfFrequency = saved;
}

TEST(SysTools, AllocationsAre16ByteAligned) {
  // The blocks stay allocated until the loop is over, so that each size gets an address of its
  // own.
  std::vector<std::unique_ptr<char[]>> blocks;
  std::vector<void*> raw;
  for (size_t n = 1; n < 300; n += 7) {
    blocks.emplace_back(new char[n]);
    EXPECT_EQ((uintptr_t)blocks.back().get() % 16, 0u) << n;
    raw.push_back(std::malloc(n));
    EXPECT_EQ((uintptr_t)raw.back() % 16, 0u) << n;
  }
  for (void* p : raw) std::free(p);
}
