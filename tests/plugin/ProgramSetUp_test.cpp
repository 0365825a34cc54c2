// What every test of this program finds, whichever runs first in the
// process. The font-cache library is loaded once per process, so its folder
// is set before any test can make a plug-in (a first load without it would
// fail for all later tests). The shared timers run on the virtual clock, so
// that no test here starts the timer thread; the real-time runs are in the
// threads tests. A test that changes either puts it back.
#include <gtest/gtest.h>
#include "foundation/SharedLibs.h"
#include "win/Windows.h"

namespace {
class PluginProgramEnvironment : public testing::Environment {
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    orbit::SetVirtualClock(true);
  }
};
const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new PluginProgramEnvironment);
}  // namespace
