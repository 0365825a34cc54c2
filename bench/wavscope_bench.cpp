// The waveform and spectrum views into a 1920 x 400 surface.
// Long waveform: one hour of stereo 16-bit fully zoomed out (peaks from the
// overview) and at 0.3 frames per pixel (line and dots), against a memcpy of
// the view's pixels: targets <= 4x and <= 6x.
// Spectrum: 2048 bands on all workers against one thread running FFTW r2c
// on the same windows: target <= 1.0x.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "ProductLibraries.h"
#include "PixelCopy.h"
#include "RatioReport.h"
#include "editor/WAVScope.h"
#include "foundation/SharedLibs.h"

ORBIT_BENCH_NEEDS(orbit_bench::VectorMath, orbit_bench::FontCache);

namespace {

// One surface size for every benchmark here, so each result is set against the same number of
// pixels; kH is also the row count given to the spectrum's band layout.
constexpr Integer kW = 1920, kH = 400;

// Built on the first call, inside a function-local static, and never freed, so both waveform
// benchmarks draw the same hour of audio and its construction stays out of their timed loops.
TWAVSample* LongSample() {
  static TWAVSample* s = [] {
    const Integer frames = 3600 * 44100;
    auto* w = new TWAVSample(2, sfInt16, frames, false);
    auto* d = reinterpret_cast<int16_t*>(w->Data);
    uint32_t r = 1;
    for (Integer i = 0; i < frames; ++i) {
      r = r * 1664525u + 1013904223u;
      // The upper 16 bits of the generator feed the left channel and the lower 16 the right. The
      // division follows the cast, so left spans -16384..16383 and right -10922..10922.
      d[2 * i] = (int16_t)((Integer)(r >> 16) - 32768) / 2;
      d[2 * i + 1] = (int16_t)((Integer)(r & 0xFFFF) - 32768) / 3;
    }
    // Requested during setup, so the work of this first request is not charged to a timed loop.
    w->GetMipMap(96, cmBoth);
    return w;
  }();
  return s;
}

// A fresh opaque black surface for each caller. The timed loops do not clear it again, so later
// iterations draw over the earlier result.
std::unique_ptr<TDIB> View() {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(kW, kH, 32, true));
  d->FillRect(TRect{0, 0, kW, kH}, 0xFF000000, 256);
  return d;
}

void BM_PixelCopy(benchmark::State& State) {
  auto a = View(), b = View();
  const size_t bytes = (size_t)a->Stride * kH;
  CopyPixelsEachRun(State, b->GetPixels(), a->GetPixels(), bytes);
}
BENCHMARK(BM_PixelCopy)->MinTime(1.0);

void BM_WaveformOverview(benchmark::State& State) {
  THQWAVScope s(nullptr);
  s.Sample = LongSample();
  auto d = View();
  // 158,760,000 frames over 1920 columns: 82,687.5 frames per pixel.
  const double f = (double)s.Sample->Length / kW;
  for (auto _ : State) s.DrawPeaks(d.get(), 0xFFFFFFFF, 0, f, kH / 2, kH / 2 - 1, 256, -1);
  // The sample outlives the scope and is shared, so it is detached before s is destroyed.
  s.Sample = nullptr;
}
BENCHMARK(BM_WaveformOverview)->MinTime(1.0);

void BM_WaveformClose(benchmark::State& State) {
  THQWAVScope s(nullptr);
  s.Sample = LongSample();
  auto d = View();
  // Where frame 0 lies relative to the view: 79,380,000 frames / 0.3 = 264,600,000 pixels to the
  // left. The 1920 columns then show about 576 frames.
  const Integer x0 = -(Integer)(1800 * 44100 / 0.3);  // the middle of the hour
  for (auto _ : State) {
    s.DrawWaveLine(d.get(), 0xFFFFFFFF, x0, 0.3, kH / 2, kH / 2 - 1, 256, -1);
    s.DrawSampleDots(d.get(), 0xFFFFFFFF, x0, 0.3, kH / 2, kH / 2 - 1, 2.5f, 256, -1);
  }
  s.Sample = nullptr;
}
BENCHMARK(BM_WaveformClose)->MinTime(1.0);

constexpr Integer kSpecFrames = 20 * 44100;

TWAVSample* SpectrumSample() {
  static TWAVSample* s = [] {
    auto* w = new TWAVSample(1, sfInt16, kSpecFrames, false);
    auto* d = reinterpret_cast<int16_t*>(w->Data);
    // A sine whose pitch rises with i, plus a repeating offset of -300..300. The product with 7919
    // passes 32 bits well before the last frame, hence the Int64.
    for (Integer i = 0; i < kSpecFrames; ++i) d[i] = (int16_t)(9000 * std::sin(i * 0.01 + i * 1e-7 * i) + (Integer)((Int64)i * 7919 % 601) - 300);
    return w;
  }();
  return s;
}

void BM_SpectrumOurs(benchmark::State& State) {
  THQWAVScope s(nullptr);
  s.Sample = SpectrumSample();
  s.SetThreaded(1);
  s.SetFFTSize(2048, 0);
  s.SetBandLayout(kH, nullptr);
  auto d = View();
  const double f = (double)kSpecFrames / kW;
  for (auto _ : State) s.DrawSpectrum(d.get(), 0, kH, f, 0);
  s.SetThreaded(0);
  s.Sample = nullptr;
}
// Wall-clock time, because the calling thread's processor time would leave out work done on other
// threads.
BENCHMARK(BM_SpectrumOurs)->MinTime(2.0)->UseRealTime();

// The same windows (one per column, the scope's FFT size, a window applied
// and the power taken) through FFTW on one thread.
void BM_SpectrumFftw(benchmark::State& State) {
  TWAVSample* w = SpectrumSample();
  const Integer n = 4096, bins = n / 2 + 1;
  float* x = fftwf_alloc_real((size_t)n);
  fftwf_complex* X = fftwf_alloc_complex((size_t)bins);
  // FFTW_ESTIMATE plans without timing trial transforms, and the plan is made once, outside the
  // loop.
  const fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, x, X, FFTW_ESTIMATE);
  std::vector<float> win((size_t)n), power((size_t)bins), in((size_t)n);
  for (Integer i = 0; i < n; ++i) win[(size_t)i] = (float)(0.5 - 0.5 * std::cos(2 * M_PI * i / n));
  const auto* d = reinterpret_cast<const int16_t*>(w->Data);
  const double f = (double)kSpecFrames / kW;
  for (auto _ : State) {
    for (Integer c = 0; c < kW; ++c) {
      // The window is centred on its column: column 0 starts at 229 - 2048 = -1819, so its first
      // 1819 inputs are zeros. The last column runs past the end in the same way.
      const Integer first = (Integer)((c + 0.5) * f) - n / 2;
      for (Integer i = 0; i < n; ++i) {
        const Integer j = first + i;
        x[i] = (j >= 0 && j < kSpecFrames ? d[j] * (1.0f / 32768) : 0.0f) * win[(size_t)i];
      }
      fftwf_execute_dft_r2c(plan, x, X);
      for (Integer k = 0; k < bins; ++k) power[(size_t)k] = X[k][0] * X[k][0] + X[k][1] * X[k][1];
      benchmark::DoNotOptimize(power.data());
    }
  }
  fftwf_destroy_plan(plan);
  fftwf_free(x);
  fftwf_free(X);
}
BENCHMARK(BM_SpectrumFftw)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (SharedDllFolder.empty()) SharedDllFolder = ORBIT_BIN_DIR "/";
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  // The names must match the registered ones including the suffixes that MinTime and UseRealTime
  // add, so a changed MinTime has to be changed here too.
  reporter.Ratio("Long waveform overview/memcpy", "BM_WaveformOverview/min_time:1.000", "BM_PixelCopy/min_time:1.000",
                 "<= 4");
  reporter.Ratio("Long waveform line+dots/memcpy", "BM_WaveformClose/min_time:1.000", "BM_PixelCopy/min_time:1.000",
                 "<= 6");
  reporter.Ratio("Spectrum ours/FFTW one thread", "BM_SpectrumOurs/min_time:2.000/real_time",
                 "BM_SpectrumFftw/min_time:2.000/real_time", "<= 1.0");
  return 0;
}
