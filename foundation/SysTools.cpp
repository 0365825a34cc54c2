#include "foundation/SysTools.h"

#include <cpuid.h>
#include <xmmintrin.h>
#include <emmintrin.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "win/WinClock.h"

#if !defined(__x86_64__)
#error "SysTools is written for x86-64"
#endif

TCPUFeatures CPUFeatures;
Integer DefaultMXCSR = BaseMXCSR;
Int64 PerfFrequency = 0;
TFloorFracFunc FloorFrac = FloorFracX87;

// Every block of the C++ and C allocators is already 16-byte aligned on
// x86-64 (glibc malloc aligns to 16, and operator new follows it), so vector
// loads on ordinary buffers are aligned without a start-up setting. The
// allocator also handles thread contention by itself.
static_assert(alignof(std::max_align_t) >= 16);
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16);

namespace {

const Word kDefaultCW = DefaultX87CW;
const Word kFloorCW = FloorX87CW;
const Word kCeilCW = CeilX87CW;
const Word kTruncCW = TruncX87CW;

uint64_t ReadXCR0() {
  uint32_t lo, hi;
  asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return ((uint64_t)hi << 32) | lo;
}

// MXCSR_MASK of the FXSAVE image: bit 6 set when denormals-are-zero exists.
bool ProcessorHasDAZ() {
  alignas(16) unsigned char image[512];
  std::memset(image, 0, sizeof(image));
  asm volatile("fxsave %0" : "=m"(image));
  uint32_t mask;
  std::memcpy(&mask, image + 28, sizeof(mask));
  return mask != 0 && (mask & MXCSR_DenormalsAreZero) != 0;
}

void DetectCPU(TCPUFeatures& F) {
  unsigned a, b, c, d;
  if (__get_cpuid(1, &a, &b, &c, &d)) {
    F.HasMMX = (d & bit_MMX) != 0;
    F.HasSSE = (d & bit_SSE) != 0;
    F.HasSSE2 = (d & bit_SSE2) != 0;
    F.HasSSE3 = (c & bit_SSE3) != 0;
    bool osxsave = (c & bit_OSXSAVE) != 0;
    F.HasAVX = (c & bit_AVX) != 0 && osxsave && (ReadXCR0() & 6) == 6;
    bool fxsr = (d & bit_FXSAVE) != 0;
    F.HasDAZ = F.HasSSE && fxsr && ProcessorHasDAZ();
  }
  if (__get_cpuid(0x80000001, &a, &b, &c, &d)) F.Has3DNow = (d & bit_3DNOW) != 0;
}

void StartUp() {
  DetectCPU(CPUFeatures);
  if (CPUFeatures.HasSSE) {
    DefaultMXCSR = BaseMXCSR;
    if (CPUFeatures.HasDAZ) DefaultMXCSR |= MXCSR_DenormalsAreZero;
  } else {
    DefaultMXCSR = -1;
  }
  ResetSSE();
  FloorFrac = CPUFeatures.HasSSE2 ? FloorFracSSE : FloorFracX87;
  LARGE_INTEGER f;
  PerfFrequency = QueryPerformanceFrequency(&f) ? f.QuadPart : 0;
}

// Runs before the ordinary static initialisers, so that every other unit's
// start-up code sees the final values.
struct TSysToolsInit {
  TSysToolsInit() { StartUp(); }
};
__attribute__((init_priority(110))) TSysToolsInit SysToolsInit;

}  // namespace

// FNCLEX is slow: it runs only when an exception flag is set.
void ResetX87() {
  uint16_t sw;
  asm volatile("fnstsw %0" : "=a"(sw));
  if (sw & 0xFF) asm volatile("fnclex");
  asm volatile("fldcw %0" : : "m"(kDefaultCW));
}

void SetX87RoundDown() { asm volatile("fldcw %0" : : "m"(kFloorCW)); }

void SetX87RoundNearest() { asm volatile("fldcw %0" : : "m"(kDefaultCW)); }

void ResetSSE() {
  if (DefaultMXCSR != -1) _mm_setcsr((unsigned)DefaultMXCSR);
}

Integer TruncSingle(Single X) { return _mm_cvtt_ss2si(_mm_set_ss(X)); }

namespace {
// An x87 integer store under control word Cw; the default word is loaded
// again afterwards.
Integer X87StoreSingle(Single X, const Word& Cw) {
  Integer r;
  asm volatile("fldcw %2\n\tflds %1\n\tfistpl %0\n\tfldcw %3"
               : "=m"(r) : "m"(X), "m"(Cw), "m"(kDefaultCW));
  return r;
}

Integer X87StoreDouble(Double X, const Word& Cw) {
  Integer r;
  asm volatile("fldcw %2\n\tfldl %1\n\tfistpl %0\n\tfldcw %3"
               : "=m"(r) : "m"(X), "m"(Cw), "m"(kDefaultCW));
  return r;
}
}  // namespace

Integer TruncDouble(Double X) { return X87StoreDouble(X, kTruncCW); }
Integer FloorSingle(Single X) { return X87StoreSingle(X, kFloorCW); }
Integer FloorDouble(Double X) { return X87StoreDouble(X, kFloorCW); }
Integer CeilSingle(Single X) { return X87StoreSingle(X, kCeilCW); }

namespace {
Extended TruncX87(Extended X) {
  Extended t;
  asm volatile("fldcw %2\n\tfrndint\n\tfldcw %3"
               : "=t"(t) : "0"(X), "m"(kTruncCW), "m"(kDefaultCW));
  return t;
}
}  // namespace

// x - trunc(x) is exact in extended precision for any Single or Double.
Extended FracSingle(Single X) { return (Extended)X - TruncX87(X); }

Extended FracDouble(Double X) { return (Extended)X - TruncX87(X); }

Int64 RoundInt64(Double X) {
  Int64 r;
  asm volatile("fldl %1\n\tfistpll %0" : "=m"(r) : "m"(X));
  return r;
}

Integer FloorFracSSE(Single& Frac, Double X) {
  Integer n = _mm_cvtsd_si32(_mm_set_sd(2.0 * X - 0.5)) >> 1;
  Frac = (Single)(X - n);
  return n;
}

Integer FloorFracX87(Single& Frac, Double X) {
  Integer n = FloorDouble(X);
  Frac = (Single)(X - n);
  return n;
}

Double PerformanceSeconds() {
  LARGE_INTEGER counter;
  if (PerfFrequency != 0 && QueryPerformanceCounter(&counter)) return (Double)counter.QuadPart / (Double)PerfFrequency;
  return 0;
}
