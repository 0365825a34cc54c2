// Drag thumbnail painting speed in one run: the warp of a 280 x 140 picture,
// slightly tilted, into its window, in slices on the shared thread bank
// against the same paint as one slice on the calling thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <thread>

#include "ui/DragThumb.h"
#include "win/Windows.h"
#include "RatioReport.h"
#include "ProductLibraries.h"

// Paints one prepared thumbnail over and over, either through Paint, which uses the sliced job, or
// through RenderSlice as a single slice. Both use one shared form, so picture and quads are the
// same for the ratio that main prints.
ORBIT_BENCH_NEEDS(orbit_bench::VectorMath, orbit_bench::Rasteriser);

namespace {

struct Bench {
  Bench() {
    thumb = std::make_unique<TDragThumbForm>(nullptr);
    const int w = 280, h = 140;
    thumb->Image->SetDimensions(w, h, 32);
    // The colour sum can pass 24 bits, but the carry only meets alpha bits that are already set,
    // so every pixel stays opaque.
    for (Integer y = 0; y < h; ++y)
      for (Integer x = 0; x < w; ++x)
        *(uint32_t*)thumb->Image->GetPixelAddress(x, y) = 0xFF000000u | (uint32_t)(x * 0x010203 + y * 0x030201);
    const double quad[4][2] = {{0, 0}, {(double)w, 0}, {(double)w, (double)h}, {0, (double)h}};
    const double tilt = 0.1, cx = 160, cy = 90;
    // Turns each corner about the window's centre by 0.1 radians: source corner (0, 0) lands near
    // (27.7, 6.4), inside the 320 x 180 window. Both quads list the corners in the same order.
    for (int i = 0; i < 4; ++i) {
      thumb->SourceQuad[i][0] = quad[i][0];
      thumb->SourceQuad[i][1] = quad[i][1];
      const double dx = quad[i][0] - w / 2.0, dy = quad[i][1] - h / 2.0;
      thumb->WindowQuad[i][0] = cx + dx * std::cos(tilt) - dy * std::sin(tilt);
      thumb->WindowQuad[i][1] = cy + dx * std::sin(tilt) + dy * std::cos(tilt);
    }
    thumb->Scale = 0.5f;
    thumb->SetBoundsRect(TRect{0, 0, 320, 180}, false);
  }
  std::unique_ptr<TDragThumbForm> thumb;
};

Bench& Shared() {
  static Bench b;
  return b;
}

void BM_Thumb_SlicedPaint(benchmark::State& state) {
  Bench& b = Shared();
  // The loop does not run after this error, but the counter line below it does, hence its own test
  // of Job.
  if (!b.thumb->Job) state.SkipWithError("no thread bank");
  for (auto _ : state) {
    b.thumb->Paint();
    benchmark::ClobberMemory();
  }
  state.counters["slices"] = b.thumb->Job ? b.thumb->Job->StripeCount : 0;
}

void BM_Thumb_OneSlice(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) {
    b.thumb->RenderSlice(0, 1);
    benchmark::ClobberMemory();
  }
}

// Wall time is needed, as the calling thread's CPU time leaves out the workers; it also adds
// /real_time to the names used in main.
BENCHMARK(BM_Thumb_SlicedPaint)->UseRealTime();
BENCHMARK(BM_Thumb_OneSlice)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("workers available: %u\n", std::thread::hardware_concurrency());
  reporter.Ratio("thumbnail sliced / one slice", "BM_Thumb_SlicedPaint/real_time", "BM_Thumb_OneSlice/real_time",
                 "target <= 0.6 on four or more workers");
  benchmark::Shutdown();
  return 0;
}
