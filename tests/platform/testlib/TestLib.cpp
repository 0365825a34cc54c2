// A tiny library that the loader tests open by its ".dll" name.
#include "win/WinLibrary.h"

extern "C" __attribute__((visibility("default"))) int OrbitTestAdd(int a, int b) { return a + b; }

extern "C" __attribute__((visibility("default"))) HMODULE OrbitTestWhoAmI() {
  return orbit::win::ThisModule();
}
