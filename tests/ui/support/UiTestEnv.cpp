/*
 * Keeps a test's settings apart by pointing ORBIT_REGISTRY_DIR at a temporary folder, and replaces
 * the screen with a single monitor.
 */
#include "ui/support/UiTestEnv.h"
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "display/Headless.h"
#include "ui/QuickDispMetrics.h"
#include "vcl/Registry.h"

TestRegistry::TestRegistry() {
  std::string templ = (std::filesystem::temp_directory_path() / "orbit-ui-XXXXXX").string();
  // mkdtemp writes the final name into templ itself, so dir_ is copied afterwards.
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = templ;
  setenv("ORBIT_REGISTRY_DIR", dir_.c_str(), 1);
}

TestRegistry::~TestRegistry() {
  unsetenv("ORBIT_REGISTRY_DIR");
  // With an error code, a failed removal does not throw from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void TestRegistry::SetShared(const std::string& Name, int Value) {
  TRegistry r;
  if (!r.OpenKey(SharedGeneralKey, true)) throw std::runtime_error("registry key");
  r.WriteInteger(Name, Value);
}

void SetHeadlessScreen(int Width, int Height, unsigned Dpi, int RawDpi) {
  orbit::MonitorConfig m{RECT{0, 0, Width, Height}, RECT{0, 0, Width, Height}, Dpi};
  m.rawDpi = RawDpi;
  orbit::headless::SetScreen({m});
}
