// Writes the seeds of every target into DIR/NAME/seed-N.
#include <cstdio>
#include <filesystem>
#include "foundation/SharedLibs.h"
#include "fuzz/Checks.h"
#include "win/WinClock.h"
#include "win/WinSafeSave.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz-seeds DIR\n");
    return 2;
  }
  // The virtual clock goes on before FuzzSeeds runs, so no seed is built under the real one.
  orbit::SetVirtualClock(true);
  if (SharedDllFolder.empty()) SharedDllFolder = ORBIT_BIN_DIR "/";
  namespace fs = std::filesystem;
  for (const TFuzzTarget& t : FuzzTargets()) {
    const fs::path dir = fs::path(argv[1]) / t.Name;
    fs::create_directories(dir);
    // Numbers restart at 0 in each target's folder, so a rerun reuses the same names; extra files
    // from an earlier, longer run are not removed.
    int n = 0;
    for (const auto& seed : FuzzSeeds(t.Name)) {
      const fs::path file = dir / ("seed-" + std::to_string(n++));
      if (!orbit::win::SaveFileWhole(file.string(), seed.data(), seed.size())) {
        std::fprintf(stderr, "fuzz-seeds: cannot write %s\n", file.c_str());
        return 1;
      }
    }
  }
  return 0;
}
