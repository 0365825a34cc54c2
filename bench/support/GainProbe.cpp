// The hosting bench's plug-in: a stereo gain that takes MIDI events and
// only counts them.
#include <cstring>

#include "vst/Vst2Abi.h"

namespace {

// A small VST 2 effect whose entry point fills one static AEffect with callbacks and returns it to
// the host. The gain set through parameter 0 is what both audio callbacks multiply by. All state
// is global to the loaded library, so a second call of the entry point hands out the same effect
// and leaves gain and event count as they were.
AEffect g_effect;
float g_gain = 0.5f;
long g_events = 0;

intptr_t Dispatcher(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
  switch (opcode) {
    case effGetVstVersion:
      return 2400;
    case effCanDo:
      return ptr && std::strcmp(static_cast<const char*>(ptr), "receiveVstMidiEvent") == 0 ? 1 : 0;
    case effProcessEvents:
      if (ptr) g_events += static_cast<const VstEvents*>(ptr)->numEvents;
      return 1;
    default:
      return 0;
  }
}

void SetParameter(AEffect*, int32_t index, float value) {
  if (index == 0) g_gain = value;
}

float GetParameter(AEffect*, int32_t index) { return index == 0 ? g_gain : 0; }

void ProcessReplacing(AEffect*, float** inputs, float** outputs, int32_t frames) {
  for (int c = 0; c < 2; ++c)
    for (int32_t i = 0; i < frames; ++i) outputs[c][i] = inputs[c][i] * g_gain;
}

void Process(AEffect*, float** inputs, float** outputs, int32_t frames) {
  // Adds to what the output already holds: 0.1 there and an input of 0.8 at gain 0.5 leave 0.5.
  for (int c = 0; c < 2; ++c)
    for (int32_t i = 0; i < frames; ++i) outputs[c][i] += inputs[c][i] * g_gain;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback) {
  // Clears the fields not set below, so they read as zero or null.
  std::memset(&g_effect, 0, sizeof g_effect);
  g_effect.magic = kEffectMagic;
  g_effect.dispatcher = Dispatcher;
  g_effect.setParameter = SetParameter;
  g_effect.getParameter = GetParameter;
  g_effect.processReplacing = ProcessReplacing;
  g_effect.process = Process;
  g_effect.numPrograms = 1;
  g_effect.numParams = 1;
  g_effect.numInputs = g_effect.numOutputs = 2;
  g_effect.flags = effFlagsCanReplacing;
  g_effect.uniqueID = VST_FOURCC('G', 'a', 'i', 'n');
  g_effect.version = 1;
  return &g_effect;
}
