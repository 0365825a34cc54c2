#include "GlyphDepotLib.h"

#include <dlfcn.h>

#include <string>

const GlyphDepotLib& OpenGlyphDepot() {
  static const GlyphDepotLib lib = [] {
    GlyphDepotLib l;
    std::string path = std::string(ORBIT_BIN_DIR) + "/GlyphDepot.so";
    l.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!l.handle) return l;
    l.AcquireSharedThreadBank = reinterpret_cast<TAcquireSharedThreadBank>(dlsym(l.handle, "AcquireSharedThreadBank"));
    l.AcquireSharedAnimTimer = reinterpret_cast<TAcquireSharedAnimTimer>(dlsym(l.handle, "AcquireSharedAnimTimer"));
    l.LoadSharedElastiqueDll = reinterpret_cast<TLoadSharedElastiqueDll>(dlsym(l.handle, "LoadSharedElastiqueDll"));
    l.FontCache_AcquireFont = dlsym(l.handle, "FontCache_AcquireFont");
    return l;
  }();
  return lib;
}
