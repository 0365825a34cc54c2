// The FFT filter against an overlap-save written directly on FFTW's r2c and
// c2r transforms (same planner flags as the library) with the same block
// and hop: Process + Mix of 60 s of stereo noise with a 1 s mono impulse.
// Target: ours <= 1.3x.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "FftwOverlapSave.h"
#include "RatioReport.h"
#include "audio/WAV.h"
#include "audio/dsp/DSP_FFT.h"
#include "audio/dsp/DSP_FFTFilter.h"
#include "ProductLibraries.h"

ORBIT_BENCH_NEEDS(orbit_bench::VectorMath);

namespace {

constexpr Integer kRate = 44100, kFrames = 60 * kRate, kImpulse = kRate;

struct TSignals {
  std::vector<float> Source;   // interleaved stereo
  std::vector<float> Impulse;  // mono
  TSignals() : Source((size_t)kFrames * 2), Impulse((size_t)kImpulse) {
    std::mt19937 g(1);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    for (float& x : Source) x = u(g);
    for (Integer i = 0; i < kImpulse; ++i) Impulse[(size_t)i] = u(g) * std::exp(-6.0f * i / kImpulse);
  }
};

const TSignals& Signals() {
  static const TSignals s;
  return s;
}

void Restore(TWAVSample& S) {
  std::memcpy(S.Data, Signals().Source.data(), Signals().Source.size() * sizeof(float));
  S.DataChanged(false);
}

void BM_FFTFilterOurs(benchmark::State& state) {
  TWAVSample source(2, sfFloat32, kFrames, false), impulse(1, sfFloat32, kImpulse, false);
  Restore(source);
  std::memcpy(impulse.Data, Signals().Impulse.data(), (size_t)kImpulse * sizeof(float));
  TFFTFilter f;
  f.SetSample(&source);
  f.SetImpulse(&impulse, 0);
  for (auto _ : state) {
    state.PauseTiming();
    Restore(source);
    state.ResumeTiming();
    Integer first = 0, last = kFrames - 1;
    f.Process(first, last);
    f.Mix(first, last);
    benchmark::DoNotOptimize(source.Data);
  }
}
BENCHMARK(BM_FFTFilterOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same convolution on FFTW (FftwOverlapSave.h).
void BM_FFTFilterFftw(benchmark::State& state) {
  const TSignals& s = Signals();
  TFftwOverlapSave f(s.Impulse);
  std::vector<float> out;
  for (auto _ : state) {
    f.Run(s.Source, kFrames, 2, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FFTFilterFftw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.Ratio("FFT filter ours/FFTW overlap-save", "BM_FFTFilterOurs/min_time:2.000",
                 "BM_FFTFilterFftw/min_time:2.000", "<= 1.3");
  return 0;
}
