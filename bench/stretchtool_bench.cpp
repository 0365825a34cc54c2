// The stretch tool's processing ("e3 generic") of 60 s of stereo at ratio
// 1.25, against Rubber Band called directly with the stand-in's option set
// for that mode (the finer engine, formants preserved as the tool sets
// them). Target: ours <= 1.25x (the tool adds buffers, click-free editing
// and the mix).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "ProductLibraries.h"
#include "RatioReport.h"
#include "RubberBandRun.h"
#include "audio/WAV.h"
#include "editor/MERes.h"
#include "editor/MEStretchTool.h"
#include "graphics/QuickFont.h"

// Times the tool form's Process on a 60 s sample, then the direct Rubber Band call on the same
// audio, and prints the quotient of the two. Both benchmarks read the shared Source, so main has
// to fill it before the run starts. The form is made and its wheel set once; the sample is made
// anew for each iteration, because Process changes it in place, length included.
ORBIT_BENCH_NEEDS(orbit_bench::VectorMath, orbit_bench::FontCache, orbit_bench::Stretcher);

namespace {

constexpr int kRate = 44100;
constexpr int kIn = 60 * kRate;
constexpr double kRatio = 1.25;
const int kOut = (int)std::lround(kIn * kRatio);
std::vector<float> Source;  // interleaved stereo


std::unique_ptr<TWAVSample> SourceSample() {
  auto s = std::make_unique<TWAVSample>(2, sfFloat32, kIn, false);
  s->SampleRate = kRate;
  std::copy(Source.begin(), Source.end(), reinterpret_cast<float*>(s->Data));
  return s;
}

void BM_StretchTool(benchmark::State& state) {
  InitQuickFonts();
  auto* form = new TMEStretchToolForm(nullptr);
  form->StretchModeSelect->SetValueEx(1, true);
  // The wheel counts 10000 steps per doubling of length: log2(1.25) = 0.32193 gives 3219.
  const Integer wheel = (Integer)std::lround(10000 * std::log2(kRatio));
  form->TimeMulWheel->SetValueEx(wheel, false);
  // Computed back from the rounded wheel, not taken from kOut: 2^0.3219 gives 3307436 frames, 64
  // fewer than kOut's 3307500, so a comparison with kOut would fail.
  const Integer expected = (Integer)std::lround(kIn * std::pow(2.0, wheel / 10000.0));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TWAVSample> s = SourceSample();
    state.ResumeTiming();
    form->Process(s.get(), 0, kIn - 1);
    benchmark::DoNotOptimize(s->Data);
    if (s->Length != expected) {
      state.SkipWithError("wrong length");
      break;
    }
    // Freed here by hand with the clock stopped; left to the end of the scope, the release would
    // count as processing time.
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  delete form;
  FreeMEResModule();
}
BENCHMARK(BM_StretchTool)->Unit(benchmark::kMillisecond);

void BM_StretchRubberBand(benchmark::State& state) {
  using RubberBand::RubberBandStretcher;
  const RubberBandStretcher::Options options = RubberBandStretcher::OptionProcessRealTime |
                                               RubberBandStretcher::OptionThreadingNever |
                                               RubberBandStretcher::OptionPitchHighConsistency |
                                               RubberBandStretcher::OptionEngineFiner |
                                               RubberBandStretcher::OptionFormantPreserved;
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
  reporter.Ratio("stretch tool ours/Rubber Band", "BM_StretchTool", "BM_StretchRubberBand", "<= 1.25");
  return 0;
}
