/*
 * Loads the font-cache DLL once and keeps its entry points in one table for the other units.
 * LoadFontCacheLib must run before the table is of use, and a failed load is remembered like a
 * successful one.
 */
#include "foundation/FontCacheLib.h"

#include <mutex>

#include "foundation/SharedLibs.h"
#include "win/Windows.h"

namespace {

std::once_flag g_loadOnce;
HMODULE g_module = nullptr;
TFontCacheEntries g_entries;

template <class T>
void Bind(T& Entry, const char* Name) {
  // A missing export leaves nil here while the library still counts as loaded, so callers test
  // each entry before use.
  Entry = reinterpret_cast<T>(GetProcAddress(g_module, Name));
}

// The binding's finalisation frees the module.
struct FontCacheLibUnloader {
  ~FontCacheLibUnloader() {
    if (!g_module) return;
    // The table is cleared before the module goes, so no entry points into unloaded code.
    g_entries = TFontCacheEntries();
    FreeLibrary(g_module);
    g_module = nullptr;
  }
} g_unloader;

}  // namespace

bool LoadFontCacheLib() {
  std::call_once(g_loadOnce, [] {
    g_module = LoadSharedDll("GlyphDepot.dll", true);
    if (!g_module) return;
    Bind(g_entries.AcquireFont, "FontCache_AcquireFont");
    Bind(g_entries.CleanUp, "FontCache_CleanUp");
    Bind(g_entries.GetStats, "FontCache_GetStats");
    Bind(g_entries.AcquireSharedThreadBank, "AcquireSharedThreadBank");
    Bind(g_entries.AcquireSharedAnimTimer, "AcquireSharedAnimTimer");
    Bind(g_entries.LoadSharedElastiqueDll, "LoadSharedElastiqueDll");
  });
  return g_module != nullptr;
}

HMODULE FontCacheLibModule() { return g_module; }

const TFontCacheEntries& FontCacheEntries() { return g_entries; }
