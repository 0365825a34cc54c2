// Applying volume maps to 60 s of stereo float: TEditVol::Apply against the
// same 2 x 2 gains read from precomputed per-frame arrays (target <= 1.5x),
// and against a loop multiplying by one fixed matrix.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "RatioReport.h"
#include "StereoMatrixRef.h"
#include "audio/WAV.h"
#include "audio/dsp/DSP_Mixing.h"
#include "editor/MEnvEditorFrame_Audio.h"

namespace {

// Times TEditVol::Apply on three volume maps against two simpler loops over the same samples. The
// shared bench object builds the audio, the maps and a gain matrix for each frame once, on first
// use and ahead of the timed loops. Since processing happens in place, the source is copied back
// before each pass of Apply and of the per-frame reference, with the clock stopped.
const Integer Frames = 44100 * 60;

struct TBench {
  std::vector<Single> Source;
  std::unique_ptr<TWAVSample> S;
  TEditVol Maps;
  std::vector<TStereoGainMatrix> Gains;  // per frame
  TBench() {
    Source.resize(2 * (size_t)Frames);
    for (Integer i = 0; i < Frames; ++i) {
      Source[2 * i] = (Single)(0.5 * std::sin(i * 0.01));
      Source[2 * i + 1] = (Single)(0.5 * std::cos(i * 0.013));
    }
    S = std::make_unique<TWAVSample>(2, sfFloat32, Frames, true);
    Maps.Init(Frames);
    const Single Levels[3][3] = {{0.2f, 0.8f, 0.4f}, {0.5f, 0.3f, 0.6f}, {0.5f, 0.7f, 0.4f}};
    for (Integer k = 0; k < 3; ++k) {
      TVolMap* M = Maps.Map(k);
      M->SetPoint(0, false, 0, Levels[k][0]);
      M->InsertPoint(Frames / 3.0, Levels[k][1], 0.3);
      // The last index is read after the insertion, which has moved the end point up by one.
      M->SetPoint(M->Count() - 1, false, Frames - Frames / 3.0, Levels[k][2]);
      M->Recalculate();
    }
    TMEnvCursor C[3];
    Maps.StartRender(C);
    Gains.resize(Frames);
    for (Integer i = 0; i < Frames; ++i) {
      // Each map has its own cursor, and all three move one frame before the matrix is computed,
      // as it combines their values.
      for (Integer k = 0; k < 3; ++k) Maps.Map(k)->AdvancePlain(C[k], 1.0);
      // Map levels are doubled on the way in, so a level of 0.5 passes 1.0.
      ComputePanGainsEx(Gains[i], false, 2 * C[0].Value, 2 * C[1].Value, 2 * C[2].Value);
    }
  }
  // Without this, gains would pile up from pass to pass and later passes would work on different
  // data.
  void Restore() { std::memcpy(S->Data, Source.data(), Source.size() * sizeof(Single)); }
};

TBench& Bench() {
  static TBench B;
  return B;
}

void BM_Apply(benchmark::State& State) {
  TBench& B = Bench();
  for (auto _ : State) {
    State.PauseTiming();
    B.Restore();
    State.ResumeTiming();
    B.Maps.Apply(B.S.get());
    benchmark::DoNotOptimize(B.S->Data);
  }
}
BENCHMARK(BM_Apply)->Unit(benchmark::kMillisecond);

void BM_ApplyRef(benchmark::State& State) {
  TBench& B = Bench();
  for (auto _ : State) {
    State.PauseTiming();
    B.Restore();
    State.ResumeTiming();
    Single* d = reinterpret_cast<Single*>(B.S->Data);
    const TStereoGainMatrix* g = B.Gains.data();
    for (Integer i = 0; i < Frames; ++i) {
      // Both inputs are read before either output is stored, because the right output still needs
      // the old left sample.
      const Single l = d[2 * i], r = d[2 * i + 1];
      d[2 * i] = g[i].LeftToLeft * l + g[i].RightToLeft * r;
      d[2 * i + 1] = g[i].LeftToRight * l + g[i].RightToRight * r;
    }
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_ApplyRef)->Unit(benchmark::kMillisecond);

void BM_FixedGain(benchmark::State& State) {
  TBench& B = Bench();
  // Takes the matrix of the middle frame, 1323000, for the whole length, which leaves out the cost
  // of reading gains per frame.
  FixedMatrixEachRun(State, reinterpret_cast<Single*>(B.S->Data), Frames, B.Gains[Frames / 2], [&] { B.Restore(); });
}
BENCHMARK(BM_FixedGain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.Ratio("volume maps / precomputed gains", "BM_Apply", "BM_ApplyRef", "<= 1.5");
  reporter.Ratio("volume maps / fixed gain", "BM_Apply", "BM_FixedGain", "report");
  return 0;
}
