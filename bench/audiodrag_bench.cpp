// Mouse editing of an hour of stereo audio in a 1920 x 400 view, against a
// memcpy of the view's pixels in the same run: one selection drag step (the
// selection bracket with a recording owner and the repaint of the strip that
// changed; target <= 2x), and one region-mark drag step with Slide over
// 1,000 regions against one std::sort of the same records (target <= 3x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ProductLibraries.h"
#include "PixelCopy.h"
#include "RatioReport.h"
#include "audio/WAV.h"
#include "display/Headless.h"
#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "ui/QuickControls.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinPaint.h"

// Measures what one mouse move costs by calling the editor's mouse handlers directly on a headless
// form. The benchmarks share one fixture, built on first use, which holds the sample, the editor
// and an owner that records the update brackets. The library may call a benchmark function several
// times, so the drag benchmarks first set the regions and selection they rely on. At the end main
// sets the drag times against a pixel copy and a sort.
ORBIT_BENCH_NEEDS(orbit_bench::VectorMath, orbit_bench::Rasteriser);

namespace {
constexpr int kW = 1920, kH = 400, kRegions = 1000;
// An hour at 44100 Hz; the frames are never read, so their pages stay untouched.
constexpr Integer kFrames = 3600 * 44100;

struct TOwner {
  std::vector<TMEUpdate> Log;
  void Began(TObject*, TMEUpdate F) { Log.push_back(F); }
  void Ended(TObject*, TMEUpdate F) { Log.push_back(F); }
};

struct TBench {
  TForm* Form = nullptr;
  TMEnvEditor* E = nullptr;
  // Two 16-bit channels make 4 bytes a frame, so 158,760,000 frames span about 635 MB; code that
  // reads them all would commit that memory.
  TWAVSample S{2, sfInt16, kFrames, false};
  TWAVRegions Original;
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
    E->SetSample(&S);
    E->TimeScroller->SetWindow(true, 0, 2.0, 0);
    E->TimeScroller->StopSmoothing(true);
    E->OnBeginUpdate = TMEUpdateEvent(&Owner, &TOwner::Began);
    E->OnEndUpdate = TMEUpdateEvent(&Owner, &TOwner::Ended);
    orbit::headless::ProcessMessages();
  }
  ~TBench() {
    // This body runs before the members are destroyed, so the sample and the owner that the editor
    // points at still exist while the form is deleted.
    delete Form;
    FreeMEResModule();
    orbit::SetVirtualClock(false);
  }
  // 1,000 regions, 2,000 frames apart and 1,000 long (the first 22 in view).
  void MakeRegions() {
    S.Regions.clear();
    for (int i = 0; i < kRegions; ++i) {
      TWAVRegion R;
      // Region 10 covers frames 22000 to 22999 and the last one starts at 2,000,000, so starts
      // ascend and no two regions overlap.
      R.Start = (i + 1) * 2000;
      R.End = R.Start + 999;
      S.Regions.push_back(R);
    }
    Original = S.Regions;
  }
};

TBench& Bench() {
  static TBench B;
  return B;
}

void BM_SelectionDragStep(benchmark::State& state) {
  TBench& B = Bench();
  B.S.Regions.clear();
  B.E->SetSelection(-1, -1);
  B.E->InvalidateView();
  orbit::headless::ProcessMessages();
  const Integer X = kW / 3, Y = kH / 2;
  B.E->EnvVisualMouseDown(B.E->EnvVisual, mbLeft, TShiftState() << ssLeft, X, Y);
  orbit::headless::ProcessMessages();
  if (B.E->DragMode() != 1) {
    state.SkipWithError("the press started no selection");
    return;
  }
  Integer k = 0;
  for (auto _ : state) {
    B.Owner.Log.clear();
    // The offset alternates so that each move changes the selection: X is 640, so the first step
    // goes to 844, the next to 836, and from then on a strip of 8 pixels changes.
    B.E->EnvVisualMouseMove(B.E->EnvVisual, TShiftState() << ssLeft, X + 200 + ((++k & 1) ? 4 : -4), Y);
    // Handled within the timed loop, so the repaint counts towards the step.
    orbit::headless::ProcessMessages();
    benchmark::DoNotOptimize(B.Owner.Log.data());
  }
  B.E->EnvVisualMouseUp(B.E->EnvVisual, mbLeft, TShiftState(), X, Y);
  orbit::headless::ProcessMessages();
}
BENCHMARK(BM_SelectionDragStep)->Unit(benchmark::kMicrosecond);

// The mark's edit alone (the view hidden): its bracket, the slide and the sort.
void BM_RegionSlideStep(benchmark::State& state) {
  TBench& B = Bench();
  B.E->SetSelection(-1, -1);
  B.MakeRegions();
  // Raised first, so the next call finds the button up whatever an earlier run left.
  B.E->SlideBtn->SetDownAndClick(false, false);
  B.E->SlideBtn->SetDownAndClick(true, true);
  B.E->InvalidateView();
  orbit::headless::ProcessMessages();  // the paint places the marks
  const TWAVVisRegion* V = nullptr;
  for (const TWAVVisRegion& R : B.E->VisRegions())
    if (R.Index == 10) V = &R;
  if (!V) {
    state.SkipWithError("the mark was not painted");
    return;
  }
  // The press must land inside the mark: Right is exclusive, so Right - 1 is its last column. Both
  // values are taken before the view is hidden, and V is not used again.
  const Integer X = V->EndMark.Right - 1, Y = (V->EndMark.Top + V->EndMark.Bottom) / 2;
  B.E->EnvVisual->SetVisible(false);
  B.E->EnvVisualMouseDown(B.E->EnvVisual, mbLeft, TShiftState() << ssLeft, X, Y);
  if (B.E->DragMode() != 4) {
    state.SkipWithError("the press took no mark");
    return;
  }
  // Dragging region 10's end must carry the last region along; without this check a run with Slide
  // off would time a different edit.
  const Integer Last = B.S.Regions.back().Start;
  B.E->EnvVisualMouseMove(B.E->EnvVisual, TShiftState() << ssLeft, X + 3, Y);
  if (B.S.Regions.back().Start == Last) {
    state.SkipWithError("the later regions did not slide");
    return;
  }
  Integer k = 0;
  for (auto _ : state) {
    B.Owner.Log.clear();
    // The check above left the mark at X + 3, so the first step goes to X - 3 and every step is a
    // move of 6 pixels.
    B.E->EnvVisualMouseMove(B.E->EnvVisual, TShiftState() << ssLeft, X + ((++k & 1) ? -3 : 3), Y);
    benchmark::DoNotOptimize(B.Owner.Log.data());
  }
  B.E->EnvVisualMouseUp(B.E->EnvVisual, mbLeft, TShiftState(), X, Y);
  B.E->EnvVisual->SetVisible(true);
  B.S.Regions.clear();
}
BENCHMARK(BM_RegionSlideStep)->Unit(benchmark::kMicrosecond);

void BM_SortRegions(benchmark::State& state) {
  TBench& B = Bench();
  B.MakeRegions();
  TWAVRegions R;
  for (auto _ : state) {
    state.PauseTiming();
    // Sorting leaves the records in order, so each round starts again from a copy with starts
    // 22000 and 24000 exchanged, made while the clock is stopped.
    R = B.Original;
    std::swap(R[10], R[11]);
    state.ResumeTiming();
    std::sort(R.begin(), R.end(), [](const TWAVRegion& a, const TWAVRegion& b) { return a.Start < b.Start; });
    benchmark::DoNotOptimize(R.data());
  }
  B.S.Regions.clear();
}
BENCHMARK(BM_SortRegions)->Unit(benchmark::kMicrosecond);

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
  reporter.Ratio("selection drag step / pixel copy", "BM_SelectionDragStep", "BM_PixelCopy", "<= 2");
  reporter.Ratio("region slide step / region sort", "BM_RegionSlideStep", "BM_SortRegions", "<= 3");
  return 0;
}
