// The equalizer's Process (curve evaluation, impulse set-up, filtering and
// mix) on 60 s of stereo noise at 44.1 kHz, against the same convolution
// written on FFTW (FftwOverlapSave.h) with the equalizer's own impulse and
// the filter's block size. Target: ours <= 1.5x.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "FftwOverlapSave.h"
#include "ProductLibraries.h"
#include "RatioReport.h"
#include "audio/WAV.h"
#include "audio/dsp/DSP_FFTFilter.h"
#include "editor/MEEQTool.h"
#include "graphics/QuickFont.h"

ORBIT_BENCH_NEEDS(orbit_bench::VectorMath);

namespace {

constexpr Integer kRate = 44100, kFrames = 60 * kRate;

std::vector<float>& Source() {
  static std::vector<float> s = [] {
    std::vector<float> v((size_t)kFrames * 2);
    std::mt19937 g(1);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    for (float& x : v) x = u(g);
    return v;
  }();
  return s;
}

// A bell at 1 kHz and a cut above 8 kHz on the full log axis.
void Curve(TMEQMap& M) {
  M.Rate = kRate;
  InitEQScale(M.Scale, kRate, 1.0);
  M.ClearPoints();
  for (auto [Hz, V] : {std::pair{0.0, 0.5}, {600.0, 0.5}, {1000.0, 0.9}, {1600.0, 0.5}, {8000.0, 0.5},
                       {12000.0, 0.1}, {22050.0, 0.1}})
    M.InsertPoint(ValueToLogScale(M.Scale, Hz), V, 0);
  M.Recalculate();
}

void Restore(TWAVSample& S) {
  std::memcpy(S.Data, Source().data(), Source().size() * sizeof(float));
  S.DataChanged(false);
}

void BM_EQToolOurs(benchmark::State& state) {
  TMEQMap M;
  Curve(M);
  auto F = std::make_unique<TMEEQToolForm>(nullptr);
  F->Map = &M;
  TWAVSample S(2, sfFloat32, kFrames, false);
  S.SampleRate = kRate;
  for (auto _ : state) {
    state.PauseTiming();
    Restore(S);
    state.ResumeTiming();
    F->Process(&S, 0, kFrames - 1);
    benchmark::DoNotOptimize(S.Data);
  }
}
BENCHMARK(BM_EQToolOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The impulse the equalizer's filter makes of the curve (smoothed).
std::vector<float> EQImpulse() {
  TMEQMap M;
  Curve(M);
  std::vector<Single> V;
  EvaluateEQBins(M, kRate, V);
  TWAVSample C(2, sfFloat32, (Integer)V.size(), true);
  auto* d = reinterpret_cast<Single*>(C.Data);
  for (size_t i = 0; i < V.size(); ++i) {
    const double g = 2.0 * V[i];
    d[2 * i] = (Single)(g == 1 ? 1.0 : (std::pow(3.0, g) - 1) / 2);
  }
  TWAVSample Dummy(2, sfFloat32, 16, true);
  Dummy.SampleRate = kRate;
  TFFTFilter f;
  f.SetSample(&Dummy);
  f.SetEQCurve(&C, true);
  std::vector<float> h((size_t)f.Impulse->Length);
  for (Integer i = 0; i < f.Impulse->Length; ++i) h[(size_t)i] = f.Impulse->GetValue(i, 0);
  return h;
}

void BM_EQToolFftw(benchmark::State& state) {
  TFftwOverlapSave f(EQImpulse());
  std::vector<float> out;
  for (auto _ : state) {
    f.Run(Source(), kFrames, 2, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_EQToolFftw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  InitQuickFonts();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.Ratio("equalizer ours/FFTW overlap-save", "BM_EQToolOurs/min_time:2.000", "BM_EQToolFftw/min_time:2.000",
                 "<= 1.5");
  return 0;
}
