// Internals of the font-cache library stand-in shared by its units.
#pragma once
#include <cstdint>

#include "ext/GlyphDepot/GlyphDepotApi.h"

namespace glyphdepot {

// The program's floating-point control words: x87 0x033F (pending
// exceptions cleared first), SSE 0x9F80 plus denormals-are-zero where the
// processor has it.
void LoadProgramFloatState();

struct FloatState {
  uint16_t x87;
  uint32_t mxcsr;
};
FloatState SaveFloatState();
void RestoreFloatState(const FloatState& State);

// The process-wide objects behind the entries (one more reference each).
IThreadBank* AcquireThreadBank();
IAnimTimer* AcquireAnimTimer();

}  // namespace glyphdepot
