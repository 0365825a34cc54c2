// MP3 import of 60 s of stereo at 192 kbit/s against libmpg123 decoding the
// same file straight to interleaved 16-bit frames (target: ours <= 1.2x).
#include <mpg123.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "RatioReport.h"
#include "audio/SmpLoader_MP3.h"

namespace {

std::string Dir, File;

void MakeFile() {
  char d[] = "/tmp/orbit-mp3-bench-XXXXXX";
  if (!mkdtemp(d)) return;
  Dir = d;
  File = Dir + "/src.mp3";
  TWAVSample s(2, sfInt16, 44100 * 60, true);
  int16_t* v = reinterpret_cast<int16_t*>(s.Data);
  uint32_t seed = 1;
  for (Integer i = 0; i < s.Length; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double noise = (double)(seed >> 8) / 16777216.0 - 0.5;
    v[2 * i] = (int16_t)(16000 * std::sin(i * 0.01) + 1600 * noise);
    v[2 * i + 1] = (int16_t)(16000 * std::cos(i * 0.013) - 1600 * noise);
  }
  s.Title = "Bench";
  if (SaveMP3File(&s, File, 192, nullptr) != mp3OK) File.clear();
}

void BM_LoadOurs(benchmark::State& state) {
  for (auto _ : state) {
    TWAVSample s;
    if (LoadMP3File(File, &s) != mp3OK) {
      state.SkipWithError("load failed");
      break;
    }
    benchmark::DoNotOptimize(s.Data);
  }
}
BENCHMARK(BM_LoadOurs)->Unit(benchmark::kMillisecond);

void BM_LoadLibmpg123(benchmark::State& state) {
  for (auto _ : state) {
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    mpg123_param(h, MPG123_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(h);
    mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(h, File.c_str()) != MPG123_OK) {
      mpg123_delete(h);
      state.SkipWithError("libmpg123 cannot open the file");
      break;
    }
    std::vector<int16_t> frames;
    std::vector<unsigned char> block(1 << 16);
    for (;;) {
      size_t done = 0;
      const int r = mpg123_read(h, block.data(), block.size(), &done);
      const int16_t* p = reinterpret_cast<const int16_t*>(block.data());
      frames.insert(frames.end(), p, p + done / 2);
      if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
    }
    mpg123_close(h);
    mpg123_delete(h);
    benchmark::DoNotOptimize(frames.data());
  }
}
BENCHMARK(BM_LoadLibmpg123)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  MakeFile();
  if (File.empty()) {
    std::fprintf(stderr, "mp3_bench: the source file could not be made\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.Ratio("MP3 import ours/libmpg123", "BM_LoadOurs", "BM_LoadLibmpg123", "<= 1.2");
  std::error_code ec;
  std::filesystem::remove_all(Dir, ec);
  return 0;
}
