// The controller reads and writes its editor's settings in the current
// user's registry: each test program keeps them in a folder of its own, so
// no test sees what another one left there (orbit-host started by a test
// inherits the folder).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {
class PrivateRegistry : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("ORBIT_REGISTRY_DIR")) return;
    std::string t = (std::filesystem::temp_directory_path() / "orbit-registry-XXXXXX").string();
    if (!mkdtemp(t.data())) return;
    dir_ = t;
    setenv("ORBIT_REGISTRY_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (dir_.empty()) return;
    unsetenv("ORBIT_REGISTRY_DIR");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::string dir_;
};

[[maybe_unused]] ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new PrivateRegistry);
}  // namespace
