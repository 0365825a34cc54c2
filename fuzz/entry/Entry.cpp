// The libFuzzer entry of one check (ORBIT_FUZZ_CHECK names it): a failure
// text aborts with it, so that the input is kept as a finding.
#include <cstdio>
#include <cstdlib>
#include "foundation/SharedLibs.h"
#include "fuzz/Checks.h"
#include "win/WinClock.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Headless and on the virtual clock: no timer fires unless a check says so.
  orbit::SetVirtualClock(true);
  if (SharedDllFolder.empty()) SharedDllFolder = ORBIT_BIN_DIR "/";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string failure = ORBIT_FUZZ_CHECK(Data, Size);
  if (!failure.empty()) {
    std::fprintf(stderr, "==fuzz check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
