// Floating-point state of the signal code, float to integer conversions,
// CPU features and the performance counter.
#pragma once
#include "vcl/SysTypes.h"

// x87 control words: all six exception masks, 64-bit mantissa precision.
constexpr Word DefaultX87CW = 0x033F;  // round to nearest, ties to even
constexpr Word FloorX87CW = 0x073F;    // toward minus infinity
constexpr Word CeilX87CW = 0x0B3F;     // toward plus infinity
constexpr Word TruncX87CW = 0x0F3F;    // toward zero

// SSE control word: flush-to-zero, all exception masks, round to nearest.
constexpr Integer BaseMXCSR = 0x9F80;
constexpr Integer MXCSR_DenormalsAreZero = 0x40;

// Processor features, read once at start-up.
struct TCPUFeatures {
  bool HasMMX = false;
  bool Has3DNow = false;
  bool HasSSE = false;
  bool HasSSE2 = false;
  bool HasSSE3 = false;
  bool HasAVX = false;  // AVX instructions and the OS saving their state
  bool HasDAZ = false;  // MXCSR accepts denormals-are-zero
};
extern TCPUFeatures CPUFeatures;

// BaseMXCSR plus denormals-are-zero when the processor has it; -1 leaves
// the SSE unit alone (no SSE).
extern Integer DefaultMXCSR;

// Performance-counter frequency read at start (0 when unavailable).
extern Int64 PerfFrequency;

void ResetX87();            // clear pending exceptions, load DefaultX87CW
void SetX87RoundDown();     // load FloorX87CW
void SetX87RoundNearest();  // load DefaultX87CW without clearing exceptions
void ResetSSE();            // load DefaultMXCSR unless it is -1

// The x87 rounding switches only affect x87 code (long double arithmetic and
// the x87 conversions below). On x86-64 ordinary float code runs on SSE and
// ignores them, so loops that need floor() use FloorDouble or std::floor.

// Conversions. Those that change the x87 control word load DefaultX87CW
// afterwards, so they must not be used inside a SetX87RoundDown bracket.
Integer TruncSingle(Single X);     // SSE truncating conversion
Integer TruncDouble(Double X);     // x87 store under TruncX87CW
Integer FloorSingle(Single X);     // x87 store under FloorX87CW
Integer FloorDouble(Double X);
Integer CeilSingle(Single X);      // x87 store under CeilX87CW
Extended FracSingle(Single X);     // x - trunc(x), negative for negative x
Extended FracDouble(Double X);
Int64 RoundInt64(Double X);        // 64-bit store under the current control word

typedef Integer (*TFloorFracFunc)(Single& Frac, Double X);
// floor(x) as the nearest conversion of 2x - 0.5, arithmetically shifted
// right by one; Frac = x - floor(x).
Integer FloorFracSSE(Single& Frac, Double X);
Integer FloorFracX87(Single& Frac, Double X);
// FloorFracSSE with SSE2, else FloorFracX87.
extern TFloorFracFunc FloorFrac;

// Seconds of the performance counter; 0 without a frequency.
Double PerformanceSeconds();
