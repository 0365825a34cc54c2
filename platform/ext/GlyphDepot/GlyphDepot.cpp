// Stand-in of the font-cache library: the entries the system binds by name.
// The shared thread bank runs on threads of its own; the animation timer
// delivers its frames on the thread that first acquired it. The font entries
// are not offered (the binding leaves them nil). The time-stretching library
// is the one in this library's own folder.
#include "GlyphDepot.h"

#include <string>

#include "win/WinLibrary.h"

#define GLYPHDEPOT_EXPORT extern "C" __attribute__((visibility("default")))

GLYPHDEPOT_EXPORT IThreadBank* AcquireSharedThreadBank(Integer Kind) {
  if (Kind != 1) return nullptr;
  return glyphdepot::AcquireThreadBank();
}

GLYPHDEPOT_EXPORT IAnimTimer* AcquireSharedAnimTimer() { return glyphdepot::AcquireAnimTimer(); }

namespace {

struct TElastiqueModule {
  HMODULE Module = nullptr;
  void* Api = nullptr;
};

// The time-stretching library beside this one, loaded once by absolute path
// with the caller's floating-point control words kept.
const TElastiqueModule& ElastiqueModule() {
  static const TElastiqueModule m = [] {
    TElastiqueModule r;
    char path[4096];
    const DWORD n = GetModuleFileName(orbit::win::ThisModule(), path, sizeof(path));
    if (n == 0 || n >= sizeof(path) - 1) return r;
    std::string file(path, n);
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos) return r;
    file.resize(slash + 1);
    file += "elastique.so";
    const glyphdepot::FloatState fp = glyphdepot::SaveFloatState();
    r.Module = LoadLibrary(file.c_str());
    if (r.Module) {
      auto getApi = reinterpret_cast<void* (*)()>(GetProcAddress(r.Module, "Elastique_GetApi"));
      r.Api = getApi ? getApi() : nullptr;
    }
    glyphdepot::RestoreFloatState(fp);
    return r;
  }();
  return m;
}

}  // namespace

GLYPHDEPOT_EXPORT BOOL LoadSharedElastiqueDll(HMODULE* Module, void** Api) {
  const TElastiqueModule& m = ElastiqueModule();
  if (Module) *Module = m.Module;
  if (Api) *Api = m.Api;
  return m.Module ? TRUE : FALSE;
}
