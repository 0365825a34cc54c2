// Integer routines of the plug-in base.
#pragma once
#include <cstdint>

// A * B / C with a 64-bit product, truncated toward zero. C must not be 0.
inline int32_t MulDiv64(int32_t A, int32_t B, int32_t C) {
  return (int32_t)((int64_t)A * (int64_t)B / (int64_t)C);
}

inline int32_t MinInt(int32_t A, int32_t B) { return A < B ? A : B; }
