// Cutting 10 s from 60 s of stereo float in the editor with undo on (the
// step's file included), against one plain write of the whole sample's
// bytes through the safe-save stream into the same folder (target <= 2x).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RatioReport.h"
#include "audio/WAV.h"
#include "editor/MERes.h"
#include "editor/MEUndo.h"
#include "editor/MEnvEditorFrame.h"
#include "vcl/Classes.h"

namespace {

constexpr Integer Rate = 44100;

struct TBench {
  std::string Dir;
  TMEnvEditor* E = nullptr;
  std::unique_ptr<TWAVSample> S;
  std::vector<Byte> Original;
  TBench() {
    char d[] = "/tmp/orbit-cut-bench-XXXXXX";
    if (mkdtemp(d)) Dir = d;
    setenv("TMPDIR", Dir.c_str(), 1);
    E = new TMEnvEditor(nullptr);
    E->SetUndoDepth(20);
    S = std::make_unique<TWAVSample>(2, sfFloat32, Rate * 60, true);
    S->SampleRate = Rate;
    for (Integer i = 0; i < S->Length; ++i) {
      S->SetValue(i, 0, (Single)(0.5 * std::sin(i * 0.01)));
      S->SetValue(i, 1, (Single)(0.5 * std::cos(i * 0.013)));
    }
    Original.assign(S->Data, S->Data + S->DataBytes());
    E->SetSample(S.get());
  }
  ~TBench() {
    delete E;
    FreeMEResModule();
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  // The whole minute back, 10 s from 20 s selected.
  void Restore() {
    S->SetLength(Integer(Original.size() / 8), false);
    std::memcpy(S->Data, Original.data(), Original.size());
    S->DataChanged(false);
    E->RefreshAll();
    E->SetSelection(E->FramesToTime(20.0 * Rate), E->FramesToTime(30.0 * Rate));
  }
  Integer Plains = 0;
  std::string Plain(Integer N) const { return E->TempFolder() + "plain" + std::to_string(N) + ".wav"; }
};

TBench& Bench() {
  static TBench B;
  return B;
}

void BM_Cut(benchmark::State& state) {
  TBench& B = Bench();
  for (auto _ : state) {
    state.PauseTiming();
    B.Restore();
    state.ResumeTiming();
    B.E->WDelMenus[0]->Click();
  }
  // The step went into a file, not into memory.
  const TUndoItem* U = B.E->GetUndoItem(0);
  if (!U || U->FileBase.empty() || U->Caption != "cut") state.SkipWithError("the cut stored no undo file");
}
BENCHMARK(BM_Cut)->Unit(benchmark::kMillisecond);

void BM_CutRef(benchmark::State& state) {
  TBench& B = Bench();
  for (auto _ : state) {
    const std::string Name = B.Plain(++B.Plains);
    {
      TSaveFileStream f(Name);
      f.WriteBuffer(B.Original.data(), Integer(B.Original.size()));
      f.Commit();
    }
    std::remove(B.Plain(B.Plains - 1).c_str());
  }
}
BENCHMARK(BM_CutRef)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.Ratio("cut 10 s of 60 s / plain write", "BM_Cut", "BM_CutRef", "<= 2");
  return 0;
}
