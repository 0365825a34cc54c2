/*
 * Gets the library module and API object from the font-cache library, resolves the creators by
 * name and wraps three of them. Each wrapper binds again under one lock, then works on its own
 * copies of the entries and the API pointer, outside the lock. Binding is all or nothing: one
 * missing entry clears the shared state, and the wrappers then return null.
 */
#include "audio/dsp/ElastiqueAPI.h"

#include <mutex>

#include "foundation/FontCacheLib.h"
#include "foundation/SysTools.h"

void ResetFloatUnits() {
  ResetX87();
  ResetSSE();
}

namespace {

std::mutex g_bindLock;
HMODULE g_module = nullptr;
IElastiqueApi* g_api = nullptr;
TElastiqueEntries g_entries;

template <class T>
bool Bind(T& Entry, const char* Name) {
  Entry = reinterpret_cast<T>(GetProcAddress(g_module, Name));
  return Entry != nullptr;
}

void Clear() {
  g_module = nullptr;
  g_api = nullptr;
  g_entries = TElastiqueEntries();
}

// Binds under the lock and hands out a copy of the result, so that a
// rebinding on another thread never races with the caller's use.
HMODULE BindInto(TElastiqueEntries& Entries, IElastiqueApi*& Api) {
  std::lock_guard<std::mutex> lock(g_bindLock);
  LoadFontCacheLib();
  TLoadSharedElastiqueDll load = FontCacheEntries().LoadSharedElastiqueDll;
  if (!load) {
    Clear();
    Entries = g_entries;
    Api = nullptr;
    return nullptr;
  }
  HMODULE module = nullptr;
  void* api = nullptr;
  const BOOL ok = load(&module, &api);
  // Runs before the result is looked at, because a failed load may have changed the control words
  // too.
  ResetFloatUnits();
  if (!ok || !module) {
    Clear();
    Entries = g_entries;
    Api = nullptr;
    return nullptr;
  }
  g_module = module;
  g_api = static_cast<IElastiqueApi*>(api);
  bool all = Bind(g_entries.ElPro, "ElPro_CreateInstance");
  // Bind stands to the left of && so that it still runs after an earlier entry was missing.
  all = Bind(g_entries.ElProDirect, "ElProDirect_CreateInstance") && all;
  all = Bind(g_entries.ElProV3, "ElProV3_CreateInstance") && all;
  all = Bind(g_entries.ElProV3Direct, "ElProV3Direct_CreateInstance") && all;
  all = Bind(g_entries.ResampleSource, "ElResampleSource_CreateInstance") && all;
  // Clearing also empties g_module and g_api, so the return value below becomes null and the
  // caller never sees a partial set.
  if (!all) Clear();
  Entries = g_entries;
  Api = g_api;
  return g_module;
}

}  // namespace

HMODULE BindElastique() {
  TElastiqueEntries e;
  IElastiqueApi* a = nullptr;
  return BindInto(e, a);
}

TElastiqueEntries ElastiqueEntries() {
  std::lock_guard<std::mutex> lock(g_bindLock);
  return g_entries;
}

IElastiquePro* CreateElastiquePro(Integer BlockFrames, Integer Channels, Integer Mode, Single Rate) {
  TElastiqueEntries en;
  IElastiqueApi* api = nullptr;
  if (!BindInto(en, api)) return nullptr;
  // The library takes the rate before the mode, the reverse of this function's own parameters.
  IElastiquePro* e = en.ElPro(BlockFrames, Channels, Rate, Mode);
  ResetFloatUnits();
  return e;
}

IElastiqueV3* CreateElastiqueV3(Integer BlockFrames, Integer Channels, Integer Mode, Single Rate, Single Reserved) {
  TElastiqueEntries en;
  IElastiqueApi* api = nullptr;
  if (!BindInto(en, api)) return nullptr;
  IElastiqueV3* e = en.ElProV3(BlockFrames, Channels, Rate, Mode, Reserved);
  ResetFloatUnits();
  return e;
}

IElastiqueResampleSource* CreateResampleSource(TElastiqueResampleSourceInputProvider* Provider, Integer Channels,
                                               Integer C, Single InRate, Single OutRate, Single F, Integer G,
                                               Integer H) {
  TElastiqueEntries en;
  IElastiqueApi* api = nullptr;
  if (!BindInto(en, api)) return nullptr;
  // A module can arrive without an API object; the two preparing calls are then skipped and the
  // source is still created.
  if (api) {
    api->Prepare();
    ResetFloatUnits();
    api->SetOption(0x1000000, 0);
    ResetFloatUnits();
  }
  IElastiqueResampleSource* s = en.ResampleSource(Provider, Channels, InRate, OutRate, C, F, G, H);
  ResetFloatUnits();
  return s;
}
