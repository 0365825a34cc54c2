// Two audio tools in one run: the amp tool's Process on 60 s of stereo float
// against a plain 2 x 2 matrix loop over the same buffer (target <= 1.3x);
// one loop-tuner pass (restore, tune, blur order 25 on a 4 s loop of a 30 s
// stereo sample) against the restore alone (target <= 4x: the tuner re-runs
// 50 ms after every slider change).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "RatioReport.h"
#include "StereoMatrixRef.h"
#include "audio/WAV.h"
#include "editor/MEAmpTool.h"
#include "editor/MELoopTool.h"
#include "editor/MERes.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"

namespace {

// Times two sample-changing tools against simpler work on the same data, with one fixture for each
// tool, built on first use. Both tools change the sample in place, so the original data is put
// back before every pass. For the amp tool that copy is left out of the time; for the loop tuner
// it is part of it, and the reference times it alone.
constexpr Integer Rate = 44100;

// Needs interleaved stereo floats: frame i takes slots 2i and 2i + 1, written straight into Data
// without a check of the format.
void Fill(TWAVSample& S) {
  Single* d = reinterpret_cast<Single*>(S.Data);
  for (Integer i = 0; i < S.Length; ++i) {
    d[2 * i] = Single(0.5 * std::sin(i * 0.01));
    d[2 * i + 1] = Single(0.5 * std::cos(i * 0.013));
  }
}

struct TAmpBench {
  std::unique_ptr<TWAVSample> S;
  std::vector<Single> Source;
  TMEAmpToolForm* Form = nullptr;
  TAmpBench() {
    if (SharedDllFolder.empty()) SharedDllFolder = ORBIT_BIN_DIR "/";
    InitQuickFonts();
    S = std::make_unique<TWAVSample>(2, sfFloat32, Rate * 60, true);
    Fill(*S);
    const Single* d = reinterpret_cast<const Single*>(S->Data);
    Source.assign(d, d + 2 * size_t(S->Length));
    Form = new TMEAmpToolForm(nullptr);
    // A full matrix: pan, separation and unequal sides.
    Form->PanWheel->SetValue(-90);
    Form->SSWheel->SetValue(40);
    Form->LVolWheel->SetValue(230);
  }
  ~TAmpBench() {
    delete Form;
    FreeMEResModule();
  }
  // Relies on S keeping its length of 2,646,000 frames, since the copy size comes from Source.
  void Restore() { std::memcpy(S->Data, Source.data(), Source.size() * sizeof(Single)); }
};

TAmpBench& Amp() {
  static TAmpBench B;
  return B;
}

void BM_AmpProcess(benchmark::State& State) {
  TAmpBench& B = Amp();
  for (auto _ : State) {
    State.PauseTiming();
    B.Restore();
    State.ResumeTiming();
    // The end frame is inclusive, hence Length - 1.
    B.Form->Process(B.S.get(), 0, B.S->Length - 1);
    benchmark::DoNotOptimize(B.S->Data);
  }
}
BENCHMARK(BM_AmpProcess)->Unit(benchmark::kMillisecond);

void BM_AmpMatrixRef(benchmark::State& State) {
  TAmpBench& B = Amp();
  // Computes the gains before Settings is read, so this benchmark also works when a filter leaves
  // the Process one out.
  B.Form->ComputeGains();
  FixedMatrixEachRun(State, reinterpret_cast<Single*>(B.S->Data), B.S->Length, AmpGainMatrix(B.Form->Settings()),
                     [&] { B.Restore(); });
}
BENCHMARK(BM_AmpMatrixRef)->Unit(benchmark::kMillisecond);

struct TLoopBench {
  TWAVSample Backup{2, sfFloat32, Rate * 30, true};
  TWAVSample S;
  // Both ends belong to the loop: 441000 to 617399 is 176,400 frames, 4 s.
  Integer LoopStart = Rate * 10, LoopEnd = Rate * 14 - 1;
  TLoopTuneSettings T;
  TLoopBench() {
    Fill(Backup);
    Backup.RootNote = 57;
    Backup.SetLoop(LoopStart, LoopEnd);
    S.AssignSample(&Backup, 1023);
    T.BlurOrder = 25;
  }
};

TLoopBench& Loop() {
  static TLoopBench B;
  return B;
}

void BM_LoopTunerPass(benchmark::State& State) {
  TLoopBench& B = Loop();
  for (auto _ : State) {
    B.S.AssignSample(&B.Backup, 1023);
    // Timed together with the restore, so a ratio of 4 means the tuning itself costs as much as
    // three restores.
    TuneLoop(B.S, B.LoopStart, B.LoopEnd, B.Backup.GetRootPeriod(), B.T);
    benchmark::DoNotOptimize(B.S.Data);
  }
}
BENCHMARK(BM_LoopTunerPass)->Unit(benchmark::kMillisecond);

void BM_LoopRestoreRef(benchmark::State& State) {
  TLoopBench& B = Loop();
  for (auto _ : State) {
    B.S.AssignSample(&B.Backup, 1023);
    benchmark::DoNotOptimize(B.S.Data);
  }
}
BENCHMARK(BM_LoopRestoreRef)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.Ratio("amp Process / 2 x 2 matrix loop", "BM_AmpProcess", "BM_AmpMatrixRef", "<= 1.3");
  reporter.Ratio("loop tuner pass / restore", "BM_LoopTunerPass", "BM_LoopRestoreRef", "<= 4");
  return 0;
}
