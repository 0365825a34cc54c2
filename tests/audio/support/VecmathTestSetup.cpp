// The audio test programs live outside the bin folder, so the loader would
// not find the vector-math library beside them: point the shared-library
// folder at the bin folder through a registry of the tests' own, before
// anything binds.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/dsp/DSP_IPP.h"
#include "foundation/SharedLibs.h"

namespace {

struct TVecmathTestSetup {
  std::string Dir;
  TVecmathTestSetup() {
    char dir[] = "/tmp/orbit-audio-tests-XXXXXX";
    if (!mkdtemp(dir)) return;
    Dir = dir;
    setenv("ORBIT_REGISTRY_DIR", dir, 1);
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvane\\Shared\\Paths", 0, nullptr, 0, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) == ERROR_SUCCESS) {
      const std::string bin = ORBIT_BIN_DIR;
      RegSetValueEx(key, "Shared DLLs", 0, REG_SZ, reinterpret_cast<const BYTE*>(bin.c_str()),
                    (DWORD)bin.size() + 1);
      RegCloseKey(key);
    }
    SharedDllFolder.clear();
    InitSharedPaths();
    BindIPP();
  }
  ~TVecmathTestSetup() {
    std::error_code ec;
    if (!Dir.empty()) std::filesystem::remove_all(Dir, ec);
  }
} VecmathTestSetup;

}  // namespace
