// Mouse editing of a 2,000-point map in a 1920 x 400 envelope view, each
// against a memcpy of the view's pixels in the same run: one point-drag step
// (the point set, its bracket with a recording owner and the repaint of the
// invalidated area; target <= 12x), and a full-width step-editing sweep in
// one move event (target <= 30x); each also with the view hidden, the
// edit's own share.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ProductLibraries.h"
#include "PixelCopy.h"
#include "RatioReport.h"
#include "display/Headless.h"
#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "ui/QuickControls.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinPaint.h"

// Times point dragging and step editing by sending mouse events straight to the editor's handlers
// on a headless form. One fixture, built on first use, keeps the map, a copy of its points and an
// owner that logs update brackets. Restore puts the points back, so earlier edits do not carry
// over into a run. Both edits are timed with the view shown and hidden, and main sets the times
// against a pixel copy.
ORBIT_BENCH_NEEDS(orbit_bench::VectorMath, orbit_bench::Rasteriser);

namespace {
constexpr int kW = 1920, kH = 400, kPoints = 2000;

struct TOwner {
  std::vector<TMEUpdate> Log;
  void Began(TObject*, TMEUpdate F) { Log.push_back(F); }
  void Ended(TObject*, TMEUpdate F) { Log.push_back(F); }
};

struct TBench {
  TForm* Form = nullptr;
  TMEnvEditor* E = nullptr;
  TMMap M;
  TMEnvPoints Original;
  TOwner Owner;
  std::vector<uint32_t> A = std::vector<uint32_t>(size_t(kW) * kH, 0x10203040u), B = A;

  TBench() {
    if (SharedDllFolder.empty()) SharedDllFolder = ORBIT_BIN_DIR "/";
    InitQuickFonts();
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 2560, 1440}, RECT{0, 0, 2560, 1440}, 96}});
    orbit::SetVirtualClock(true);
    Form = new TForm(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, kW, kH);
    E = new TMEnvEditor(Form);
    E->SetParent(Form);
    E->SetShowControls(0);
    E->SetBounds(0, 0, kW, kH);
    SetPaintRoot(E, true);
    Form->Show();
    M.ClearPoints();
    // Times run evenly from 0 to 1 and levels jump about between 0.1 and 0.9: point 1000 gets 95 -
    // 50 = 45, so level 0.86.
    for (int i = 0; i < kPoints; ++i)
      M.AppendPointAt(double(i) / (kPoints - 1), 0.5 + 0.4 * ((i * 7919) % 101 - 50) / 50.0, 0);
    M.Recalculate();
    Original = M.Points;
    E->SetEnvelope(&M);
    E->OnBeginUpdate = TMEUpdateEvent(&Owner, &TOwner::Began);
    E->OnEndUpdate = TMEUpdateEvent(&Owner, &TOwner::Ended);
    orbit::headless::ProcessMessages();
  }
  ~TBench() {
    // The form goes first, while the map and the owner that the editor points at still exist.
    delete Form;
    FreeMEResModule();
    orbit::SetVirtualClock(false);
  }
  void Restore() {
    // Recalculate has to follow the change of points and come before the repaint, which draws from
    // the map.
    M.Points = Original;
    M.Recalculate();
    E->InvalidateView();
    orbit::headless::ProcessMessages();  // the paint fills the position cache
  }
};

TBench& Bench() {
  static TBench B;
  return B;
}

// Arg 1: the view hidden, so that only the edit and its brackets count.
void BM_DragStep(benchmark::State& state) {
  TBench& B = Bench();
  B.Restore();
  // Hidden only after Restore, whose paint needs a visible view.
  B.E->EnvVisual->SetVisible(state.range(0) == 0);
  const Integer I = kPoints / 2;
  // Takes the press position from the current view, so that it lands on point 1000 itself.
  const Integer X = Integer(B.E->TimeToPixel(B.M.GetPointTime(I))), Y = Integer(B.E->LevelToPixel(B.M.Points[I].Level));
  B.E->EnvVisualMouseDown(B.E->EnvVisual, mbLeft, TShiftState() << ssLeft, X, Y);
  Integer k = 0;
  for (auto _ : state) {
    B.Owner.Log.clear();
    // Alternating sides makes each step a real change: 60 pixels from the press at first, then 120
    // from one side to the other.
    B.E->EnvVisualMouseMove(B.E->EnvVisual, TShiftState() << ssLeft, X, Y + ((++k & 1) ? 60 : -60));
    orbit::headless::ProcessMessages();
    benchmark::DoNotOptimize(B.Owner.Log.data());
  }
  B.E->EnvVisualMouseUp(B.E->EnvVisual, mbLeft, TShiftState(), X, Y);
  B.E->EnvVisual->SetVisible(true);
}
BENCHMARK(BM_DragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StepSweep(benchmark::State& state) {
  TBench& B = Bench();
  B.E->StepBtn->SetDownAndClick(true, true);
  B.E->EnvVisual->SetVisible(state.range(0) == 0);
  for (auto _ : state) {
    state.PauseTiming();
    // The sweep edits across the whole width, so each round starts from the original points, put
    // back while the clock is stopped.
    B.Restore();
    B.E->EnvVisualMouseDown(B.E->EnvVisual, mbLeft, TShiftState() << ssLeft, 0, 100);
    state.ResumeTiming();
    // One event crosses from column 0 to 1919, so the handler has the whole width to cover in a
    // single call.
    B.E->EnvVisualMouseMove(B.E->EnvVisual, TShiftState() << ssLeft, kW - 1, 300);
    state.PauseTiming();
    B.E->EnvVisualMouseUp(B.E->EnvVisual, mbLeft, TShiftState(), kW - 1, 300);
    state.ResumeTiming();
  }
  // Left down, the button would turn the next point drag into step editing.
  B.E->StepBtn->SetDownAndClick(false, true);
  B.E->EnvVisual->SetVisible(true);
}
BENCHMARK(BM_StepSweep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PixelCopy(benchmark::State& state) {
  TBench& B = Bench();
  CopyPixelsEachRun(state, B.B.data(), B.A.data(), B.A.size() * 4);
}
BENCHMARK(BM_PixelCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  // The suffixes come from Arg: 0 is the view shown, 1 the view hidden.
  reporter.Ratio("drag step / pixel copy", "BM_DragStep/0", "BM_PixelCopy", "<= 12");
  reporter.Ratio("step sweep / pixel copy", "BM_StepSweep/0", "BM_PixelCopy", "<= 30");
  reporter.Ratio("drag step, no paint / pixel copy", "BM_DragStep/1", "BM_PixelCopy", "the edit's share");
  reporter.Ratio("step sweep, no paint / pixel copy", "BM_StepSweep/1", "BM_PixelCopy", "the edit's share");
  return 0;
}
