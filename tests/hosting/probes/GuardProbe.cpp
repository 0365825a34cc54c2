/*
 * Offers an effect that answers 0 to every opcode, and beside it two exports that call
 * SetErrorMode and a message box from inside this library. The test looks these up by name and so
 * exercises this module's own imports rather than those of the test program.
 */
#include "GuardProbe.h"

#include <cstring>
#include <string>

#include "vst/Vst2Abi.h"
#include "win/WinMessageBox.h"
#ifdef PROBE_OWN_KERNEL
#include "GuardProbeKernel.h"
#else
#include "win/WinLibrary.h"
#endif

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
AEffect g_effect;
intptr_t Dispatcher(AEffect*, int32_t, int32_t, intptr_t, void*, float) { return 0; }
// Widens byte by byte, which is right for ASCII only; s must not be null.
std::u16string Wide(const char* s) { return std::u16string(s, s + std::strlen(s)); }
}  // namespace

PROBE_EXPORT AEffect* MAIN(audioMasterCallback) {
  std::memset(&g_effect, 0, sizeof g_effect);
  g_effect.magic = kEffectMagic;
  g_effect.dispatcher = Dispatcher;
  g_effect.uniqueID = VST_FOURCC('G', 'r', 'd', 'P');
  return &g_effect;
}

PROBE_EXPORT uint32_t GuardProbeSetErrorMode(uint32_t Mode) { return SetErrorMode(Mode); }

PROBE_EXPORT int GuardProbeMessageBox(int32_t Kind, const char* Text) {
  const std::u16string text = Wide(Text), caption = u"Probe";
  switch (Kind) {
    case kBoxA: return MessageBoxA(nullptr, Text, "Probe", 0);
    case kBoxW: return MessageBoxW(nullptr, text.c_str(), caption.c_str(), 0);
    case kBoxExA: return MessageBoxExA(nullptr, Text, "Probe", 0, 0);
    default: return MessageBoxExW(nullptr, text.c_str(), caption.c_str(), 0, 0);
  }
}
