// The reference run of the view benchmarks: a plain copy of the view's pixels.
#pragma once
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>

inline void CopyPixelsEachRun(benchmark::State& State, void* To, const void* From, size_t Bytes) {
  for (auto _ : State) {
    std::memcpy(To, From, Bytes);
    benchmark::DoNotOptimize(To);
    benchmark::ClobberMemory();
  }
}
