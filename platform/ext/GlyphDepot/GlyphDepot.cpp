// Stand-in of the font-cache library: the entries the system binds by name.
// The shared thread bank runs on threads of its own; the animation timer
// delivers its frames on the thread that first acquired it; fonts are drawn
// with FreeType (GlyphDepotFonts.h). The time-stretching library is the one
// in this library's own folder.
#include <atomic>

#include "GlyphDepot.h"
#include "GlyphDepotFonts.h"

#include <string>

#include "win/WinLibrary.h"

#define GLYPHDEPOT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::atomic<Integer> g_liveFonts{0};
std::atomic<Integer> g_fontsMade{0};
}  // namespace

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

namespace glyphdepot {
void FontMade() {
  ++g_liveFonts;
  ++g_fontsMade;
}
void FontReleased() { --g_liveFonts; }
}  // namespace glyphdepot

// A font object for a file and a parameter block; never nil for a readable
// block (an unusable one draws nothing).
GLYPHDEPOT_EXPORT IFontCacheFont* FontCache_AcquireFont(const char* FileName, const TFontCacheParams* Params) {
  if (!Params) return nullptr;
  return new glyphdepot::FontObject(FileName ? FileName : "", *Params);
}

// Faces and glyphs stay cached for the process; there is nothing to clean.
GLYPHDEPOT_EXPORT void FontCache_CleanUp() {}

// Live font objects and the number made so far.
GLYPHDEPOT_EXPORT void FontCache_GetStats(Integer* LiveFonts, Integer* FontsMade) {
  if (LiveFonts) *LiveFonts = g_liveFonts.load();
  if (FontsMade) *FontsMade = g_fontsMade.load();
}
