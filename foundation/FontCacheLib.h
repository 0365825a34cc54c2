// Binding of the font-cache library "GlyphDepot.dll": its entries, bound by
// name. The library's interface (entries, records, object tables) is its own
// header, ext/GlyphDepot/GlyphDepotApi.h.
#pragma once
#include "ext/GlyphDepot/GlyphDepotApi.h"
#include "win/WinTypes.h"

// The bound entries; each stays nil when the library or the entry is missing.
struct TFontCacheEntries {
  TFontCacheAcquireFont AcquireFont = nullptr;        // "FontCache_AcquireFont"
  TFontCacheCleanUp CleanUp = nullptr;                // "FontCache_CleanUp" (bound, never called)
  TFontCacheGetStats GetStats = nullptr;              // "FontCache_GetStats" (bound, never called)
  TAcquireSharedThreadBank AcquireSharedThreadBank = nullptr;
  TAcquireSharedAnimTimer AcquireSharedAnimTimer = nullptr;
  TLoadSharedElastiqueDll LoadSharedElastiqueDll = nullptr;
};

// Loads the library once per process through the shared-library loader and
// binds every entry; later calls return the first result. True when the
// library is loaded. Reporting a missing library is the caller's (the font
// unit shows its message); this binding shows nothing.
bool LoadFontCacheLib();
// The module handle, nil when not loaded.
HMODULE FontCacheLibModule();
// The entries bound by LoadFontCacheLib (all nil before it ran).
const TFontCacheEntries& FontCacheEntries();
