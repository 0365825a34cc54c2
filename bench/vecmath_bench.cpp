// The vector-math library through the binding, against references measured
// in the same run: the real FFT against a direct FFTW call of the same size
// and planner flags (target: ours <= 1.3x), the 1 Mi element kernels
// against memcpy of the same bytes (the memory-bandwidth limit).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "audio/dsp/DSP_IPP.h"
#include "ProductLibraries.h"

// Measures FFTs and three array kernels, each against a reference timed in the same run. The FFT
// pair uses its own buffers with identical input, while the kernels and memcpy share one set of
// arrays. The reporter collects times by benchmark name, and main looks those names up afterwards
// to print the ratios.
ORBIT_BENCH_NEEDS(orbit_bench::VectorMath);

namespace {

constexpr int kKernelLen = 1 << 20;

// Same planner flags as the library.
unsigned PlannerFlags(int) { return FFTW_ESTIMATE; }

void BM_FftOurs(benchmark::State& state) {
  const int order = (int)state.range(0), n = 1 << order;
  int specSize, initSize, workSize;
  ippsFFTGetSize_R_32f(order, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, &specSize, &initSize, &workSize);
  Ipp8u* spec = static_cast<Ipp8u*>(ippMalloc(specSize));
  Ipp8u* init = static_cast<Ipp8u*>(ippMalloc(initSize));
  Ipp8u* work = static_cast<Ipp8u*>(ippMalloc(workSize));
  // Init sets this pointer to a spec built inside the spec buffer, so that buffer must stay
  // allocated until the last transform.
  IppsFFTSpec_R_32f* s = nullptr;
  ippsFFTInit_R_32f(&s, order, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, spec, init);
  float* x = static_cast<float*>(ippMalloc(n * 4));
  float* y = static_cast<float*>(ippMalloc(n * 4));
  // Repeatable values from 0 to 0.999, for instance 0.919 at i = 1. The product fits an int up to
  // order 18; a larger order would overflow it.
  for (int i = 0; i < n; ++i) x[i] = (float)((i * 7919) % 1000) / 1000.0f;
  for (auto _ : state) {
    ippsFFTFwd_RToPack_32f(x, y, s, work);
    benchmark::DoNotOptimize(y);
    benchmark::ClobberMemory();
  }
  ippFree(x);
  ippFree(y);
  ippFree(work);
  ippFree(init);
  ippFree(spec);
}

void BM_FftDirect(benchmark::State& state) {
  const int order = (int)state.range(0), n = 1 << order;
  float* x = fftwf_alloc_real(n);
  fftwf_complex* y = fftwf_alloc_complex(n / 2 + 1);
  // Planned outside the timed loop and before x is filled, since planner flags other than
  // FFTW_ESTIMATE may overwrite the arrays.
  fftwf_plan p = fftwf_plan_dft_r2c_1d(n, x, y, PlannerFlags(order));
  for (int i = 0; i < n; ++i) x[i] = (float)((i * 7919) % 1000) / 1000.0f;
  for (auto _ : state) {
    fftwf_execute(p);
    benchmark::DoNotOptimize(y);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(p);
  fftwf_free(x);
  fftwf_free(y);
}

struct TBuffers {
  std::vector<float> a, b, c;
  std::vector<int16_t> s;
  TBuffers() : a(kKernelLen, 1.5f), b(kKernelLen, 0.5f), c(kKernelLen), s(kKernelLen, 1234) {}
};

// Built on first use and then kept, so the kernels and memcpy run on the same memory; c carries
// over the previous benchmark's results.
TBuffers& Buffers() {
  static TBuffers b;
  return b;
}

void BM_Mul32f(benchmark::State& state) {
  TBuffers& t = Buffers();
  for (auto _ : state) {
    ippsMul_32f(t.a.data(), t.b.data(), t.c.data(), kKernelLen);
    benchmark::ClobberMemory();
  }
}

void BM_Add32fI(benchmark::State& state) {
  TBuffers& t = Buffers();
  for (auto _ : state) {
    // Works in place, so c grows by 1.5 per pass. It cannot reach infinity: at 2^25 floats lie 4
    // apart and adding 1.5 rounds back to the same value.
    ippsAdd_32f_I(t.a.data(), t.c.data(), kKernelLen);
    benchmark::ClobberMemory();
  }
}

void BM_Convert16s32fSfs(benchmark::State& state) {
  TBuffers& t = Buffers();
  for (auto _ : state) {
    // The scale factor 15 divides by 2^15, so 1234 becomes about 0.0377.
    ippsConvert_16s32f_Sfs(t.s.data(), t.c.data(), kKernelLen, 15);
    benchmark::ClobberMemory();
  }
}

// memcpy of the kernels' 1 Mi floats.
void BM_Memcpy(benchmark::State& state) {
  TBuffers& t = Buffers();
  for (auto _ : state) {
    std::memcpy(t.c.data(), t.a.data(), kKernelLen * sizeof(float));
    benchmark::ClobberMemory();
  }
}

// Keeps each run's time per iteration for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> Times;
  void ReportRuns(const std::vector<Run>& runs) override {
    // Aggregate rows such as means are left out. Repetitions share a name, so the last one's time
    // stays.
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) Times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

// The argument becomes part of the name, as in BM_FftOurs/10; main's lookups must change along
// with these sizes.
BENCHMARK(BM_FftOurs)->Arg(10)->Arg(16);
BENCHMARK(BM_FftDirect)->Arg(10)->Arg(16);
BENCHMARK(BM_Mul32f);
BENCHMARK(BM_Add32fI);
BENCHMARK(BM_Convert16s32fSfs);
BENCHMARK(BM_Memcpy);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* ours, const char* ref, const char* what) {
    auto a = reporter.Times.find(ours), b = reporter.Times.find(ref);
    // A command-line filter can leave out either side; its ratio is then skipped.
    if (a == reporter.Times.end() || b == reporter.Times.end() || b->second <= 0) return;
    std::printf("ratio %-32s %6.3f\n", what, a->second / b->second);
  };
  std::printf("\n");
  ratio("BM_FftOurs/10", "BM_FftDirect/10", "fft 2^10 ours/direct (<= 1.3)");
  ratio("BM_FftOurs/16", "BM_FftDirect/16", "fft 2^16 ours/direct (<= 1.3)");
  ratio("BM_Mul32f", "BM_Memcpy", "ippsMul_32f / memcpy");
  ratio("BM_Add32fI", "BM_Memcpy", "ippsAdd_32f_I / memcpy");
  ratio("BM_Convert16s32fSfs", "BM_Memcpy", "ippsConvert_16s32f_Sfs / memcpy");
  benchmark::Shutdown();
  return 0;
}
