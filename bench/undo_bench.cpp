// The editor's audio undo on 60 s of stereo float: storing a step (flag 2)
// against a plain write of the same bytes through the same safe-save stream
// into the same folder (target <= 1.2x), and one exchange (undo or redo)
// against that write plus a plain read of the file back (target <= 2.4x).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "RatioReport.h"
#include "audio/WAV.h"
#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "vcl/Classes.h"

namespace {

struct TBench {
  std::string Dir;
  TMEnvEditor* E = nullptr;
  std::unique_ptr<TWAVSample> S;
  TBench() {
    char d[] = "/tmp/orbit-undo-bench-XXXXXX";
    if (mkdtemp(d)) Dir = d;
    setenv("TMPDIR", Dir.c_str(), 1);
    E = new TMEnvEditor(nullptr);
    S = std::make_unique<TWAVSample>(2, sfFloat32, 44100 * 60, true);
    for (Integer i = 0; i < S->Length; ++i) {
      S->SetValue(i, 0, (Single)(0.5 * std::sin(i * 0.01)));
      S->SetValue(i, 1, (Single)(0.5 * std::cos(i * 0.013)));
    }
    E->SetSample(S.get());
  }
  ~TBench() {
    delete E;
    FreeMEResModule();
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  // Each write goes to a new file and the one before goes, as the ring's
  // reused items do.
  Integer Plains = 0;
  std::string Plain(Integer N) const { return E->TempFolder() + "plain" + std::to_string(N) + ".wav"; }
};

TBench& Bench() {
  static TBench B;
  return B;
}

std::string WritePlain(TBench& B) {
  const std::string Name = B.Plain(++B.Plains);
  {
    TSaveFileStream f(Name);
    f.WriteBuffer(B.S->Data, B.S->DataBytes());
    f.Commit();
  }
  std::remove(B.Plain(B.Plains - 1).c_str());
  return Name;
}

void BM_Capture(benchmark::State& state) {
  TBench& B = Bench();
  for (auto _ : state) B.E->StoreUndo("step", 2);
}
BENCHMARK(BM_Capture)->Unit(benchmark::kMillisecond);

void BM_CaptureRef(benchmark::State& state) {
  TBench& B = Bench();
  for (auto _ : state) WritePlain(B);
}
BENCHMARK(BM_CaptureRef)->Unit(benchmark::kMillisecond);

void BM_Swap(benchmark::State& state) {
  TBench& B = Bench();
  B.E->ResetUndo();
  B.E->StoreUndo("step", 2);
  for (auto _ : state) B.E->Undo();
}
BENCHMARK(BM_Swap)->Unit(benchmark::kMillisecond);

void BM_SwapRef(benchmark::State& state) {
  TBench& B = Bench();
  for (auto _ : state) {
    TFileStream f(WritePlain(B), fmOpenRead);
    std::unique_ptr<Byte[]> Buffer(new Byte[size_t(f.Size())]);
    f.ReadBuffer(Buffer.get(), int32_t(f.Size()));
    benchmark::DoNotOptimize(Buffer.get());
  }
}
BENCHMARK(BM_SwapRef)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.Ratio("undo capture / plain write", "BM_Capture", "BM_CaptureRef", "<= 1.2");
  reporter.Ratio("undo swap / write + read", "BM_Swap", "BM_SwapRef", "<= 2.4");
  return 0;
}
