// Loads the vector rasteriser the painting tests need.
#pragma once
#include "graphics/DIBmp_AGG.h"
#include "win/WinLibrary.h"

// False when no rasteriser library can be loaded (the test skips).
inline bool HaveRasteriser() {
  if (VectorFactory || LoadVectorFactory()) return true;
  static HMODULE module = LoadLibrary(ORBIT_BIN_DIR "/vecmath_v2.so");
  if (module) VectorFactory = reinterpret_cast<TAggCreateInstance>(GetProcAddress(module, "AggCreateInstance"));
  return VectorFactory != nullptr;
}
