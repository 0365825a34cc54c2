/*
 * Makes a uniquely named folder and deletes it with its contents on destruction; ScopedRegistry
 * holds such a folder, points ORBIT_REGISTRY_DIR at it and restores the earlier value when it
 * goes.
 */
#include "platform/support/TempDir.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "orbit-test-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& content) const {
  std::ofstream f(File(name), std::ios::binary);
  f << content;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream f(File(name), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

ScopedRegistry::ScopedRegistry() {
  if (const char* o = std::getenv("ORBIT_REGISTRY_DIR")) {
    old_ = o;
    // Keeps a variable that was set but empty apart from one that was not set.
    hadOld_ = true;
  }
  setenv("ORBIT_REGISTRY_DIR", dir_.Path().c_str(), 1);
}

ScopedRegistry::~ScopedRegistry() {
  if (hadOld_) setenv("ORBIT_REGISTRY_DIR", old_.c_str(), 1);
  else unsetenv("ORBIT_REGISTRY_DIR");
}
