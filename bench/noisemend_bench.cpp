// The denoiser library's spectral stage alone (denoising with a profile, the
// declipper and declicker off) on 60 s of stereo noise at 44.1 kHz, through
// its effect record in blocks of 16384 frames, against a plain STFT with
// overlap-add of the same size and hop on FFTW (same planner flags).
// Target: ours <= 1.5x.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "RatioReport.h"
#include "ext/NoiseMend/NoiseMend.h"
#include "vst/Vst2Abi.h"
#include "ProductLibraries.h"

namespace {
// The plug-in, from the product's folder as a host loads it.
void* NoiseMendModule() {
  static void* lib = dlopen((SharedDllFolder + "NoiseMend.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  return lib;
}
const orbit_bench::TLibrary NoiseMendPlugin{"NoiseMend", [] { return NoiseMendModule() != nullptr; }};
}  // namespace

ORBIT_BENCH_NEEDS(orbit_bench::VectorMath, NoiseMendPlugin);

namespace {

constexpr int kRate = 44100, kFrames = 60 * kRate, kBlock = 16384;
constexpr int N = noisemend::kFrameSize, H = noisemend::kHop;

struct TSignals {
  std::vector<float> L, R;
  TSignals() : L(kFrames), R(kFrames) {
    std::mt19937 g(1);
    std::uniform_real_distribution<float> u(-0.1f, 0.1f);
    for (int i = 0; i < kFrames; ++i) L[size_t(i)] = u(g), R[size_t(i)] = u(g);
  }
};

const TSignals& Signals() {
  static const TSignals s;
  return s;
}

VstIntPtr VSTCALLBACK NoHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) { return 0; }

void BM_NoiseMendSpectral(benchmark::State& state) {
  void* lib = NoiseMendModule();
  auto entry = lib ? reinterpret_cast<VstPluginMainProc>(dlsym(lib, "VSTPluginMain")) : nullptr;
  AEffect* e = entry ? entry(&NoHost) : nullptr;
  if (!e) {
    state.SkipWithError("NoiseMend.so did not open");
    return;
  }
  std::vector<float> profile(noisemend::kBands, -26.0f);  // about the noise's level
  e->dispatcher(e, effVendorSpecific, noisemend::kSendProfile, noisemend::kBands, profile.data(), 0);
  e->setParameter(e, noisemend::kDenoiseOn, 1);
  e->setParameter(e, noisemend::kMode, 0);
  std::vector<float> outL(kBlock), outR(kBlock);
  const TSignals& s = Signals();
  for (auto _ : state) {
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0);
    for (int p = 0; p < kFrames; p += kBlock) {
      const int n = std::min(kBlock, kFrames - p);
      float* in[2] = {const_cast<float*>(s.L.data()) + p, const_cast<float*>(s.R.data()) + p};
      float* out[2] = {outL.data(), outR.data()};
      e->processReplacing(e, in, out, n);
      benchmark::DoNotOptimize(outL.data());
    }
  }
  e->dispatcher(e, effClose, 0, 0, nullptr, 0);
  dlclose(lib);
}
BENCHMARK(BM_NoiseMendSpectral)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Square-root Hann analysis and synthesis, a forward and an inverse FFT per
// frame and channel, overlap-add into the output.
void BM_PlainStft(benchmark::State& state) {
  const TSignals& s = Signals();
  float* x = fftwf_alloc_real(N);
  fftwf_complex* X = fftwf_alloc_complex(N / 2 + 1);
  const fftwf_plan fwd = fftwf_plan_dft_r2c_1d(N, x, X, FFTW_ESTIMATE);
  const fftwf_plan inv = fftwf_plan_dft_c2r_1d(N, X, x, FFTW_ESTIMATE);
  std::vector<float> w(N), out(size_t(kFrames) + N);
  for (int i = 0; i < N; ++i) w[size_t(i)] = float(std::sqrt(0.5 - 0.5 * std::cos(2.0 * M_PI * i / N)));
  const float gain = 0.5f / N;
  for (auto _ : state) {
    for (const std::vector<float>* ch : {&s.L, &s.R}) {
      std::fill(out.begin(), out.end(), 0.0f);
      for (int f = 0; f + N <= kFrames; f += H) {
        for (int i = 0; i < N; ++i) x[i] = (*ch)[size_t(f + i)] * w[size_t(i)];
        fftwf_execute_dft_r2c(fwd, x, X);
        fftwf_execute_dft_c2r(inv, X, x);
        for (int i = 0; i < N; ++i) out[size_t(f + i)] += x[i] * w[size_t(i)] * gain;
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  fftwf_destroy_plan(fwd);
  fftwf_destroy_plan(inv);
  fftwf_free(x);
  fftwf_free(X);
}
BENCHMARK(BM_PlainStft)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.Ratio("NoiseMend spectral stage / plain STFT", "BM_NoiseMendSpectral/min_time:2.000",
                 "BM_PlainStft/min_time:2.000", "<= 1.5");
  return 0;
}
