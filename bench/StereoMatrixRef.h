// The reference run of the stereo gain benchmarks: one fixed 2 x 2 matrix
// over Frames interleaved stereo frames, the data restored (untimed) first.
#pragma once
#include <benchmark/benchmark.h>

#include "audio/dsp/SoundProcs.h"

template <class FRestore>
void FixedMatrixEachRun(benchmark::State& State, Single* D, Integer Frames, const TStereoGainMatrix& G,
                        FRestore Restore) {
  for (auto _ : State) {
    State.PauseTiming();
    Restore();
    State.ResumeTiming();
    for (Integer i = 0; i < Frames; ++i) {
      const Single l = D[2 * i], r = D[2 * i + 1];
      D[2 * i] = G.LeftToLeft * l + G.RightToLeft * r;
      D[2 * i + 1] = G.LeftToRight * l + G.RightToRight * r;
    }
    benchmark::DoNotOptimize(D);
  }
}
