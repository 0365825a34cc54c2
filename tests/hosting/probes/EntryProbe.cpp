// A probe plug-in whose entry points are chosen at build time: PROBE_MAIN
// exports "MAIN", PROBE_LOWER "vstpluginmain", neither none at all. The
// effect's unique ID names the entry that made it.
#include <cstring>

#include "vst/Vst2Abi.h"

namespace {
AEffect g_effect;

intptr_t Dispatcher(AEffect*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

[[maybe_unused]] AEffect* Make(int32_t id) {
  std::memset(&g_effect, 0, sizeof g_effect);
  g_effect.magic = kEffectMagic;
  g_effect.dispatcher = Dispatcher;
  g_effect.uniqueID = id;
  return &g_effect;
}
}  // namespace

#ifdef PROBE_MAIN
extern "C" __attribute__((visibility("default"))) AEffect* MAIN(audioMasterCallback) {
  return Make(VST_FOURCC('M', 'A', 'I', 'N'));
}
#endif
#ifdef PROBE_LOWER
extern "C" __attribute__((visibility("default"))) AEffect* vstpluginmain(audioMasterCallback) {
  return Make(VST_FOURCC('v', 's', 't', 'p'));
}
#endif
// Exported by every variant: not an entry point.
extern "C" __attribute__((visibility("default"))) int ProbeNotAnEntry() { return 1; }
