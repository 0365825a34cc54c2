/*
 * Captures, replaces and puts back the x87 control word and MXCSR, so a caller can run code under
 * one fixed floating-point state and then return to its own.
 */
#include <cstring>
#include <xmmintrin.h>

#include "GlyphDepot.h"

namespace glyphdepot {

namespace {

uint32_t ProgramMxcsr() {
  // Loading an MXCSR bit the CPU lacks faults, so bit 0x40 is kept only when the mask fxsave
  // stores at byte 28 has it.
  static const uint32_t value = [] {
    alignas(16) unsigned char area[512];
    std::memset(area, 0, sizeof(area));
    asm volatile("fxsave %0" : "=m"(area));
    uint32_t mask;
    std::memcpy(&mask, area + 28, sizeof(mask));
    return 0x9F80u | (mask & 0x40u);
  }();
  return value;
}

}  // namespace

void LoadProgramFloatState() {
  const uint16_t cw = 0x033F;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(cw));
  _mm_setcsr(ProgramMxcsr());
}

FloatState SaveFloatState() {
  FloatState s;
  asm volatile("fnstcw %0" : "=m"(s.x87));
  s.mxcsr = _mm_getcsr();
  return s;
}

void RestoreFloatState(const FloatState& State) {
  asm volatile("fnclex\n\tfldcw %0" : : "m"(State.x87));
  _mm_setcsr(State.mxcsr);
}

}  // namespace glyphdepot
