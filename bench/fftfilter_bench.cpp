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

// Overlap-save with the filter's block and hop: N = 2^order(K + 32768),
// H = N - K + 1, the impulse's spectrum computed once per run.
void BM_FFTFilterFftw(benchmark::State& state) {
  const TSignals& s = Signals();
  const Integer k = kImpulse, n = 1 << FFTOrderForSize(k + 32768), hop = n - k + 1, bins = n / 2 + 1;
  float* x = fftwf_alloc_real((size_t)n);
  fftwf_complex* X = fftwf_alloc_complex((size_t)bins);
  fftwf_complex* H = fftwf_alloc_complex((size_t)bins);
  const fftwf_plan fwd = fftwf_plan_dft_r2c_1d(n, x, X, FFTW_ESTIMATE);
  const fftwf_plan inv = fftwf_plan_dft_c2r_1d(n, X, x, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  std::vector<float> out((size_t)kFrames * 2);
  const float gain = 0.5f / (float)n;
  for (auto _ : state) {
    std::fill(x, x + n, 0.0f);
    std::copy(s.Impulse.begin(), s.Impulse.end(), x);
    fftwf_execute_dft_r2c(fwd, x, H);
    for (int64_t g = -(int64_t)(k - 1); g <= kFrames - 1; g += hop) {
      const int64_t a = std::max<int64_t>(g, 0), b = std::min<int64_t>(g + n - 1, kFrames - 1);
      for (int c = 0; c < 2; ++c) {
        std::fill(x, x + n, 0.0f);
        for (int64_t f = a; f <= b; ++f) x[f - g] = s.Source[(size_t)(f * 2 + c)];
        fftwf_execute_dft_r2c(fwd, x, X);
        for (Integer i = 0; i < bins; ++i) {
          const std::complex<float> p = std::complex<float>(X[i][0], X[i][1]) * std::complex<float>(H[i][0], H[i][1]);
          X[i][0] = p.real(), X[i][1] = p.imag();
        }
        fftwf_execute_dft_c2r(inv, X, x);
        const int64_t at = g + k - 1;
        for (Integer i = 0; i < hop && at + i < kFrames; ++i) out[(size_t)((at + i) * 2 + c)] = x[k - 1 + i] * gain;
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  fftwf_destroy_plan(fwd);
  fftwf_destroy_plan(inv);
  fftwf_free(x);
  fftwf_free(X);
  fftwf_free(H);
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
