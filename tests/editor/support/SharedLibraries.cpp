// The product's shared libraries load once per program (the first use
// decides): every editor test program looks for them in the product's
// folder from its start, whichever test runs first.
#include <gtest/gtest.h>

#include "foundation/SharedLibs.h"

namespace {
struct TSharedLibraryFolder : ::testing::Environment {
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  }
};
const auto* const Registered = ::testing::AddGlobalTestEnvironment(new TSharedLibraryFolder);
}  // namespace
