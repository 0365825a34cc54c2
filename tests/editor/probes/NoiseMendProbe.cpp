// The recording double of the denoiser library (see NoiseMendProbe.h).
#include "NoiseMendProbe.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "vst/Vst2Abi.h"

namespace {

// Acts as a scripted effect whose state is all file-wide, so one setup, one effect and one set of
// records serve the whole library. Configuring stores the setup and empties the records; the entry
// point then copies the latency and magic choice into the effect, so configure before calling it.
// The other settings are read at each call. Dispatcher and parameter calls append events, which
// the exported getters expose.
NMProbeSetup g_setup{0, 0, 4, 0, -60.0f};
AEffect g_effect;
std::vector<NMProbeEvent> g_events;
std::vector<float> g_sent;
std::vector<float> g_line[2];
size_t g_pos = 0;

void Record(int32_t kind, int32_t index, intptr_t value, float param, bool pointer) {
  g_events.push_back(NMProbeEvent{kind, index, value, param, pointer ? 1 : 0});
}

// Latencies from 1 to 1048576 give a silent line of that many frames per channel; anything else
// leaves it empty and the input passes straight through, though the effect still reports the
// configured latency.
void ClearLine() {
  // A huge latency is only declared, never processed.
  const size_t n = g_setup.latency > 0 && g_setup.latency <= (1 << 20) ? size_t(g_setup.latency) : 0;
  for (auto& l : g_line) l.assign(n, 0.0f);
  g_pos = 0;
}

intptr_t Dispatcher(AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float) {
  switch (opcode) {
    case effMainsChanged:
      Record(NMProbeMains, 0, value, 0, false);
      if (value) ClearLine();
      return 0;
    case effGetVstVersion:
      return 2400;
    case effVendorSpecific: {
      // Recorded before the index is examined, so unknown requests and those without a pointer
      // leave an event too.
      Record(NMProbeVendor, index, value, 0, ptr != nullptr);
      if (index == 1972502528) return g_setup.bandCount;
      if (index == 1972502529 && ptr)
        for (intptr_t i = 0; i < value; ++i) static_cast<float*>(ptr)[i] = g_setup.profileValue;
      if (index == 1972502530 && ptr) {
        const float* p = static_cast<const float*>(ptr);
        g_sent.assign(p, p + value);
      }
      return index == 1972568064 ? 7 : 0;
    }
    default:
      return 0;
  }
}

void SetParameter(AEffect*, int32_t index, float v) { Record(NMProbeSetParam, index, 0, v, false); }
float GetParameter(AEffect*, int32_t) { return 0; }

// Reads the oldest value before storing the new one in its slot. With latency 2, inputs 5, 6, 7
// come out as 0, 0, 5. Both channels share g_pos, so it moves on only after channel 1.
void ProcessReplacing(AEffect*, float** in, float** out, int32_t frames) {
  if (g_setup.throwInProcess) throw std::runtime_error("probe process");
  const size_t n = g_line[0].size();
  for (int32_t k = 0; k < frames; ++k)
    for (int c = 0; c < 2; ++c) {
      if (n == 0) {
        out[c][k] = in[c][k];
        continue;
      }
      out[c][k] = g_line[c][g_pos];
      g_line[c][g_pos] = in[c][k];
      if (c == 1) g_pos = (g_pos + 1) % n;
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void NMProbeConfigure(const NMProbeSetup* setup) {
  g_setup = *setup;
  g_events.clear();
  g_sent.clear();
  ClearLine();
}

// The pointer leads into the live vector: a later recorded call may move the storage, and
// configuring empties it.
extern "C" __attribute__((visibility("default"))) const NMProbeEvent* NMProbeEvents(int32_t* count) {
  *count = int32_t(g_events.size());
  return g_events.data();
}

extern "C" __attribute__((visibility("default"))) const float* NMProbeSent(int32_t* count) {
  *count = int32_t(g_sent.size());
  return g_sent.data();
}

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback) {
  std::memset(&g_effect, 0, sizeof g_effect);
  g_effect.magic = g_setup.wrongMagic ? VST_FOURCC('V', 's', 't', 'Q') : kEffectMagic;
  g_effect.dispatcher = Dispatcher;
  g_effect.setParameter = SetParameter;
  g_effect.getParameter = GetParameter;
  g_effect.processReplacing = ProcessReplacing;
  g_effect.flags = effFlagsCanReplacing;
  g_effect.numInputs = g_effect.numOutputs = 2;
  g_effect.numParams = 10;
  g_effect.numPrograms = 1;
  g_effect.initialDelay = g_setup.latency;
  g_effect.uniqueID = VST_FOURCC('N', 'M', 'p', 'r');
  ClearLine();
  return &g_effect;
}
