// Memo painting speed in one run: the visible part of a 2,000-line memo
// scrolled to its middle, against a memo that holds only the 40 lines it
// shows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "display/Display.h"
#include "ui/QuickMemo.h"
#include "vcl/Forms.h"
#include "RatioReport.h"
#include "ProductLibraries.h"

// Paints two memos of equal size from one headless form, so that their ratio shows what the lines
// out of view cost. Shared builds the form and both memos on first use, and the two benchmarks
// then only repaint them. The ratio is printed once both have run.
ORBIT_BENCH_NEEDS(orbit_bench::VectorMath, orbit_bench::FontCache);

namespace {

struct Bench {
  Bench() {
    orbit::display::PreferHeadless();
    form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 800, 900);
    form->Show();
    longMemo = Make(2000, 0);
    shortMemo = Make(40, 400);
    longMemo->ScrollBy(1, longMemo->Maxima[1] / 2, 0);
    // The height of 0 is a placeholder: the first Paint finds that it differs from the memo's and
    // makes the real surface.
    dib = std::make_unique<TDIB>(380, 0, 32, false);
  }
  TQuickMemo* Make(int Lines, int Left) {
    auto* m = new TQuickMemo(form.get());
    m->SetParent(form.get());
    m->QuickFont()->SetSize(10);
    std::u16string text;
    for (int i = 0; i < Lines; ++i) text += u"Line " + Utf8ToUtf16(std::to_string(i)) + u" of the notes, with words\r";
    m->SetBounds(Left, 0, 380, 10);
    // Sized a second time, now from the memo's own line height: 16 gives 40 * 16 + 2 = 642. The
    // max keeps the height positive if LineHeight is 0.
    m->SetBounds(Left, 0, 380, 40 * std::max(m->LineHeight, 1) + 2);
    m->SetTextW(text);
    return m;
  }
  void Paint(TQuickMemo* M) {
    // Only the height is compared, which is enough while both memos are 380 wide.
    if (dib->Height != M->Height()) dib = std::make_unique<TDIB>(M->Width(), M->Height(), 32, false);
    PaintWinControlToDIB(M, dib.get(), 0, 0);
  }
  std::unique_ptr<TForm> form;
  TQuickMemo* longMemo = nullptr;
  TQuickMemo* shortMemo = nullptr;
  std::unique_ptr<TDIB> dib;
};

Bench& Shared() {
  static Bench b;
  return b;
}

void BM_Memo_LongVisiblePart(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) {
    b.Paint(b.longMemo);
    benchmark::ClobberMemory();
  }
}

void BM_Memo_FortyLines(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) {
    b.Paint(b.shortMemo);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Memo_LongVisiblePart)->UseRealTime();
BENCHMARK(BM_Memo_FortyLines)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // UseRealTime adds "/real_time" to the benchmark names, so they must be spelt with it here.
  reporter.Ratio("memo 2,000 lines / 40 lines", "BM_Memo_LongVisiblePart/real_time", "BM_Memo_FortyLines/real_time",
                 "target <= 1.5");
  benchmark::Shutdown();
  return 0;
}
