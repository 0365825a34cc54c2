// Opens the vector-math library from the bin folder and looks its entries
// up by name, typed by the library's own declarations.
#pragma once
#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "ext/vecmath_v2/vecmath_v2.h"

class VecmathLib {
 public:
  static VecmathLib& Get() {
    static VecmathLib lib;
    return lib;
  }
  void* Find(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }
  bool Loaded() const { return handle_ != nullptr; }

 private:
  VecmathLib() { handle_ = dlopen(ORBIT_BIN_DIR "/vecmath_v2.so", RTLD_NOW | RTLD_LOCAL); }
  void* handle_ = nullptr;
};

template <class F>
F* VmEntry(const char* name) {
  void* p = VecmathLib::Get().Find(name);
  if (!p) throw std::runtime_error(std::string("vecmath_v2 entry missing: ") + name);
  return reinterpret_cast<F*>(p);
}

// VM(ippsMul_32f)(a, b, c, n) calls the library's export of that name.
#define VM(name) (VmEntry<decltype(::name)>(#name))
