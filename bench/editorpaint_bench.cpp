// A full repaint of the editor's 1920 x 400 view showing a 2,000-point map
// with fill, marks and the mode-0 time grid, against a memcpy of the view's
// pixels (target <= 10x); and the same with the grid zoomed out to 7200 time
// units (step 0.0625, no fitting: many grid indexes per column; <= 10x).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "PixelCopy.h"
#include "RatioReport.h"
#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"

namespace {

constexpr Integer W = 1920, H = 400, Points = 2000;

struct TBench {
  TMEnvEditor* E = nullptr;
  TMMap M;
  std::unique_ptr<TDIB> D;
  std::vector<uint8_t> Copy;
  TBench() {
    if (SharedDllFolder.empty()) SharedDllFolder = ORBIT_BIN_DIR "/";
    InitQuickFonts();
    FancyAnimations = 0;
    M.Length = EnvNoLength;
    M.ClearPoints();
    E = new TMEnvEditor(nullptr);
    E->SetBounds(0, 0, W + 40, H + 40);
    E->EnvVisual->SetBounds(0, 0, W, H);
    E->MarginLeft = E->MarginTop = E->MarginRight = E->MarginBottom = 0;
    D.reset(TDIB::CreateSized(W, H, 32, true));
    Copy.resize(size_t(W) * H * 4);
  }
  ~TBench() {
    delete E;
    FreeMEResModule();
  }
  // Points spread over Span time units, shown whole.
  void Show(Double Span) {
    E->SetEnvelope(nullptr);
    M.ClearPoints();
    for (Integer i = 0; i < Points; ++i)
      M.AppendPointAt(Span * i / (Points - 1), 0.5 + 0.4 * std::sin(i * 0.37), (i % 5 - 2) * 0.4);
    E->SetEnvelope(&M);
    E->TimeScroller->SetRange(0, 1e9, 0);
    E->TimeScroller->SetWindow(true, 0, Span, 0);
    E->LevelScroller->SetRange(-1e9, 0, 0);
    E->LevelScroller->SetWindow(true, 0, 1, -1);
    E->SetGridFull(0, 0, 0, 0.0625, 4, 0, 0, 0);
  }
  void Paint() { PaintControlToDIB(E->EnvVisual, D.get(), 0, 0); }
};

TBench& Bench() {
  static TBench B;
  return B;
}

// Whole: an owner hook (that draws nothing) makes the view paint in one
// piece instead of in tiles, for comparison.
void BM_Repaint(benchmark::State& state, Double Span, bool Whole) {
  TBench& B = Bench();
  B.Show(Span);
  if (Whole) B.E->OnPaintGhosts = TNotifyEvent::FromFunction([](void*, TObject*) {}, nullptr);
  for (auto _ : state) {
    B.Paint();
    benchmark::DoNotOptimize(B.D->GetPixels());
  }
  B.E->OnPaintGhosts = TNotifyEvent();
}
BENCHMARK_CAPTURE(BM_Repaint, Map, 100.0, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Repaint, ZoomedOut, 7200.0, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Repaint, MapWhole, 100.0, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Repaint, ZoomedOutWhole, 7200.0, true)->Unit(benchmark::kMicrosecond);

void BM_PixelCopy(benchmark::State& state) {
  TBench& B = Bench();
  CopyPixelsEachRun(state, B.Copy.data(), B.D->GetPixels(), B.Copy.size());
}
BENCHMARK(BM_PixelCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.Ratio("view repaint / pixel copy", "BM_Repaint/Map", "BM_PixelCopy", "<= 10");
  reporter.Ratio("zoomed-out repaint / pixel copy", "BM_Repaint/ZoomedOut", "BM_PixelCopy", "<= 10");
  reporter.Ratio("whole-view repaint / pixel copy", "BM_Repaint/MapWhole", "BM_PixelCopy", "untiled, for comparison");
  reporter.Ratio("whole-view zoomed-out repaint / pixel copy", "BM_Repaint/ZoomedOutWhole", "BM_PixelCopy",
                 "untiled, for comparison");
  return 0;
}
