// A hosted VST 2 plug-in's processing: TVSTPlugin::ProcessFloat of a gain
// plug-in on 64-frame stereo blocks (its floating-point resets, the MIDI
// flush and the events call), against calling the plug-in's
// processReplacing directly on the same buffers; then with 64 notes queued
// before every block, against the direct call and against handing the
// plug-in a ready block of 64 events through its dispatcher.
#include <cstddef>
#include <memory>
#include <vector>

#include "RatioReport.h"
#include "hosting/VSTPlug.h"
#include "ProductLibraries.h"

ORBIT_BENCH_NEEDS(orbit_bench::VectorMath);

namespace {

constexpr int kFrames = 64;
constexpr int kNotes = 64;

struct TProbe {
  std::unique_ptr<TVSTPlugin> plugin;
  std::vector<float> in[2], out[2];
  float* ins[2];
  float* outs[2];

  TProbe() {
    TAudioPluginInfo info;
    InitAudioPluginInfo(info, ORBIT_GAIN_PROBE);
    const TAudioPluginSettings settings{44100, kFrames, 120.0, 16, 4, 96};
    plugin = std::make_unique<TVSTPlugin>(nullptr, &info, &settings);
    if (!plugin->Opened || !plugin->WantsMidi) plugin.reset();
    for (int c = 0; c < 2; ++c) {
      in[c].resize(kFrames);
      out[c].resize(kFrames);
      for (int i = 0; i < kFrames; ++i) in[c][i] = (float)((i * 37 + c * 11) % 64) / 32.0f - 1.0f;
      ins[c] = in[c].data();
      outs[c] = out[c].data();
    }
  }
  bool Ready(benchmark::State& State) {
    if (plugin) return true;
    State.SkipWithError("the gain plug-in could not be loaded");
    return false;
  }
  void Queue() {
    for (int n = 0; n < kNotes; ++n) plugin->NoteOn(100, (Single)(36 + n), 0, 0, n);
  }
};

TProbe& Probe() {
  static TProbe p;
  return p;
}

void BM_Direct(benchmark::State& State) {
  TProbe& p = Probe();
  if (!p.Ready(State)) return;
  AEffect* e = p.plugin->Effect;
  for (auto _ : State) {
    e->processReplacing(e, p.ins, p.outs, kFrames);
    benchmark::DoNotOptimize(p.out[0][0]);
  }
}

void BM_ProcessFloat(benchmark::State& State) {
  TProbe& p = Probe();
  if (!p.Ready(State)) return;
  for (auto _ : State) {
    p.plugin->ProcessFloat(p.ins, p.outs, kFrames);
    benchmark::DoNotOptimize(p.out[0][0]);
  }
}

void BM_ProcessFloatNotes(benchmark::State& State) {
  TProbe& p = Probe();
  if (!p.Ready(State)) return;
  for (auto _ : State) {
    p.Queue();
    p.plugin->ProcessFloat(p.ins, p.outs, kFrames);
    benchmark::DoNotOptimize(p.out[0][0]);
  }
}

// The events made ready once and handed to the dispatcher as they are.
void BM_DirectNotes(benchmark::State& State) {
  TProbe& p = Probe();
  if (!p.Ready(State)) return;
  AEffect* e = p.plugin->Effect;
  std::vector<VstMidiEvent> notes(kNotes);
  std::vector<unsigned char> block(offsetof(VstEvents, events) + kNotes * sizeof(VstEvent*));
  auto* events = reinterpret_cast<VstEvents*>(block.data());
  events->numEvents = kNotes;
  for (int n = 0; n < kNotes; ++n) {
    notes[n].type = kVstMidiType;
    notes[n].byteSize = 24;
    notes[n].deltaFrames = n;
    notes[n].midiData[0] = (char)0x90;
    notes[n].midiData[1] = (char)(36 + n);
    notes[n].midiData[2] = 100;
    events->events[n] = reinterpret_cast<VstEvent*>(&notes[n]);
  }
  for (auto _ : State) {
    e->dispatcher(e, effProcessEvents, 0, 0, events, 0);
    e->processReplacing(e, p.ins, p.outs, kFrames);
    benchmark::DoNotOptimize(p.out[0][0]);
  }
}

BENCHMARK(BM_Direct);
BENCHMARK(BM_ProcessFloat);
BENCHMARK(BM_DirectNotes);
BENCHMARK(BM_ProcessFloatNotes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Ratio("ProcessFloat/direct, empty MIDI flush", "BM_ProcessFloat", "BM_Direct", "target <= 1.15");
  reporter.Ratio("ProcessFloat/direct, 64 notes", "BM_ProcessFloatNotes", "BM_Direct", "reported");
  reporter.Ratio("ProcessFloat/ready events, 64 notes", "BM_ProcessFloatNotes", "BM_DirectNotes", "reported");
  benchmark::Shutdown();
  Probe().plugin.reset();
  return 0;
}
