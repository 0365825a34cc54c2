// AIFF and AIFC "sowt" load of 60 s of stereo 16-bit against libsndfile
// reading the same file into 16-bit frames (target: ours <= 1.0x), warm
// cache, the two sides alternating which runs first.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/SmpLoader_AIFF.h"
#include "ProductLibraries.h"

ORBIT_BENCH_NEEDS(orbit_bench::VectorMath);

namespace {

// A static object, so the folder exists before main and goes with its files at normal exit.
// mkdtemp writes the name into its argument, hence the local array.
struct TBenchDir {
  std::string Dir;
  TBenchDir() {
    char d[] = "/tmp/orbit-aiff-bench-XXXXXX";
    if (mkdtemp(d)) Dir = d;
  }
  ~TBenchDir() {
    // The error code overload reports failures without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
} BenchDir;

// Written by libsndfile: big-endian AIFF, or AIFC "sowt" when Little.
std::string MakeSource(bool Little) {
  const std::string f = BenchDir.Dir + (Little ? "/sowt.aifc" : "/src.aiff");
  // The benchmark function may be entered several times, so the file is written only once.
  if (std::filesystem::exists(f)) return f;
  const sf_count_t frames = 44100 * 60;
  std::vector<short> v((size_t)frames * 2);
  for (sf_count_t i = 0; i < frames; ++i) {
    v[(size_t)i * 2] = (short)std::lround(16000 * std::sin(i * 0.01));
    v[(size_t)i * 2 + 1] = (short)std::lround(16000 * std::cos(i * 0.013));
  }
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | (Little ? SF_ENDIAN_LITTLE : SF_ENDIAN_FILE);
  SNDFILE* s = sf_open(f.c_str(), SFM_WRITE, &info);
  // The name is returned even then; the check load in BM_Load reports the failure.
  if (!s) return f;
  sf_writef_short(s, v.data(), frames);
  sf_close(s);
  return f;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <typename F>
double Timed(F&& Fn) {
  const auto t0 = std::chrono::steady_clock::now();
  Fn();
  return Seconds(std::chrono::steady_clock::now() - t0);
}

// Into a fresh block, as a load into a new sample does.
void RefRead(const std::string& File) {
  SF_INFO info{};
  SNDFILE* f = sf_open(File.c_str(), SFM_READ, &info);
  if (!f) return;
  // new without an initialiser leaves the samples unset, so no time goes into clearing them.
  std::unique_ptr<short[]> buf(new short[(size_t)info.frames * info.channels]);
  sf_readf_short(f, buf.get(), info.frames);
  benchmark::DoNotOptimize(buf.get());
  sf_close(f);
}

void BM_Load(benchmark::State& state) {
  const bool little = state.range(0) != 0;
  const std::string file = MakeSource(little);
  {
    // An untimed load proves that all 2646000 frames arrive and brings the file into the cache.
    // The block releases the sample before timing starts.
    TWAVSample check;
    if (LoadAIFFFile(file, &check) != aiffOK || check.Length != 44100 * 60) {
      state.SkipWithError("the source does not load");
      return;
    }
  }
  double ours = 0, ref = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    auto o = [&] {
      // Declared inside the timed function, so its construction and release count, as those of the
      // buffer in RefRead do.
      TWAVSample s;
      LoadAIFFFile(file, &s);
      benchmark::DoNotOptimize(s.Data);
    };
    auto r = [&] { RefRead(file); };
    double to, tr;
    // Swapping the order each round spreads any advantage of running second over both sides.
    if (oursFirst) {
      to = Timed(o);
      tr = Timed(r);
    } else {
      tr = Timed(r);
      to = Timed(o);
    }
    ours += to;
    ref += tr;
    oursFirst = !oursFirst;
    // Only our time becomes the benchmark's result; the reference shows up in the ratio alone.
    state.SetIterationTime(to);
  }
  state.counters["ratio_vs_libsndfile"] = ours / ref;
  state.SetLabel(little ? "60 s stereo 16-bit AIFC sowt" : "60 s stereo 16-bit AIFF");
}
// Argument 0 is AIFF and 1 is sowt. Manual time is needed for SetIterationTime to count.
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
