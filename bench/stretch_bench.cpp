// Time stretching of 60 s of stereo at ratio 1.25 through the stretcher,
// the binding and the library's stand-in, against Rubber Band called
// directly with the same options (target: ours <= 1.15x).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "RatioReport.h"
#include "RubberBandRun.h"
#include "audio/dsp/DSP_Stretching.h"
#include "ProductLibraries.h"

ORBIT_BENCH_NEEDS(orbit_bench::VectorMath, orbit_bench::FontCache, orbit_bench::Stretcher);

namespace {

constexpr int kRate = 44100;
constexpr int kIn = 60 * kRate;
constexpr double kRatio = 1.25;
const int kOut = (int)std::lround(kIn * kRatio);
std::vector<float> Source;  // interleaved stereo


// Mode index 0: the engine's default mode (fast engine, crisp transients).
void BM_StretchOurs(benchmark::State& state) {
  std::vector<float> out(2 * (size_t)kOut);
  TTimeStretcher s;
  if (s.CreateEngine(1024, 2, 0, kRate) != 0) {
    state.SkipWithError("no stretching library");
    return;
  }
  for (auto _ : state) {
    s.Process(Source.data(), out.data(), true, 2, 1.0, kOut, kIn);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_StretchOurs)->Unit(benchmark::kMillisecond);

void BM_StretchRubberBand(benchmark::State& state) {
  using RubberBand::RubberBandStretcher;
  const RubberBandStretcher::Options options = RubberBandStretcher::OptionProcessRealTime |
                                               RubberBandStretcher::OptionThreadingNever |
                                               RubberBandStretcher::OptionPitchHighConsistency |
                                               RubberBandStretcher::OptionEngineFaster |
                                               RubberBandStretcher::OptionTransientsCrisp;
  std::vector<float> outL, outR;
  for (auto _ : state) {
    RubberBandStretch(Source, kIn, kOut, kRate, kRatio, options, outL, outR);
    benchmark::DoNotOptimize(outL.data());
  }
}
BENCHMARK(BM_StretchRubberBand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Source = StereoBeatSource(kIn);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.Ratio("stretch ours/Rubber Band", "BM_StretchOurs", "BM_StretchRubberBand", "<= 1.15");
  return 0;
}
