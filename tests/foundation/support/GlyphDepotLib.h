// The font-cache library stand-in opened directly from the bin folder, so
// that its services can be tested apart from the system's binding.
#pragma once
#include "foundation/FontCacheLib.h"

struct GlyphDepotLib {
  void* handle = nullptr;
  TAcquireSharedThreadBank AcquireSharedThreadBank = nullptr;
  TAcquireSharedAnimTimer AcquireSharedAnimTimer = nullptr;
  TLoadSharedElastiqueDll LoadSharedElastiqueDll = nullptr;
  void* FontCache_AcquireFont = nullptr;
};

// Opened once per test program and kept open.
const GlyphDepotLib& OpenGlyphDepot();
