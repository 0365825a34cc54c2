/*
 * Loads a shared library, looks up its factory function and keeps handle, entry and path together.
 * A failed Load leaves the module empty, since the previous library is unloaded first.
 */
#include "host/PluginModule.h"
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>
#include <vector>

TPluginModule::~TPluginModule() { Unload(); }

std::string TPluginModule::DefaultPath() {
  std::vector<char> buf(PATH_MAX + 1, 0);
  ssize_t n = readlink("/proc/self/exe", buf.data(), PATH_MAX);
  if (n <= 0) return "OrbitController.so";
  // readlink adds no terminator, so the length comes from its result.
  std::string exe(buf.data(), (size_t)n);
  size_t slash = exe.rfind('/');
  return exe.substr(0, slash + 1) + "OrbitController.so";
}

bool TPluginModule::Load(const std::string& File, std::string& Error) {
  Unload();
  std::string path = File;
  if (path.empty()) {
    Error = "no plug-in file given";
    return false;
  }
  // dlopen searches the library folders for a name without a slash; an absolute path rules that
  // out.
  if (path[0] != '/') {
    std::vector<char> cwd(PATH_MAX + 1, 0);
    if (!getcwd(cwd.data(), PATH_MAX)) {
      Error = "cannot resolve " + File;
      return false;
    }
    path = std::string(cwd.data()) + "/" + path;
  }
  // RTLD_NOW reports unresolved symbols here and not at some later call.
  Handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!Handle_) {
    const char* e = dlerror();
    Error = std::string("cannot load ") + path + (e ? std::string(": ") + e : std::string());
    return false;
  }
  void* sym = dlsym(Handle_, "CreatePlugInstance");
  if (!sym) {
    Error = path + " does not export CreatePlugInstance";
    Unload();
    return false;
  }
  Entry_ = reinterpret_cast<TCreatePlugInstance>(sym);
  Path_ = path;
  return true;
}

void TPluginModule::Unload() {
  // The entry points into the library, so instances made through it must be gone before this.
  Entry_ = nullptr;
  if (Handle_) dlclose(Handle_);
  Handle_ = nullptr;
  Path_.clear();
}
