// MP3 import of 60 s of stereo at 128 and 192 kbit/s against libmpg123
// decoding the same file straight to interleaved 16-bit frames (target:
// ours <= 1.1x). Before timing, both sides' frames are compared.
#include <mpg123.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RatioReport.h"
#include "audio/SmpLoader_MP3.h"
#include "ProductLibraries.h"

// Encodes generated sound into two MP3 files, then times LoadMP3File against a plain libmpg123
// read loop on each. MakeFiles has to come first, as it fills Files, which the benchmarks index by
// their argument. SameOutput then ends the program unless both decoders give identical samples, so
// the times stand for equal work.
ORBIT_BENCH_NEEDS(orbit_bench::VectorMath);

namespace {

constexpr int kBitrates[2] = {128, 192};
std::string Dir, Files[2];

bool MakeFiles() {
  // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
  // literal.
  char d[] = "/tmp/orbit-mp3-bench-XXXXXX";
  if (!mkdtemp(d)) return false;
  Dir = d;
  TWAVSample s(2, sfInt16, 44100 * 60, true);
  int16_t* v = reinterpret_cast<int16_t*>(s.Data);
  // A fixed seed gives the same samples on every run.
  uint32_t seed = 1;
  for (Integer i = 0; i < s.Length; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^24 give 0 up to 1, so noise lies in -0.5 to 0.5. The peak is
    // then at most 16000 + 800 = 16800, well inside 16 bits.
    const double noise = (double)(seed >> 8) / 16777216.0 - 0.5;
    v[2 * i] = (int16_t)(16000 * std::sin(i * 0.01) + 1600 * noise);
    v[2 * i + 1] = (int16_t)(16000 * std::cos(i * 0.013) - 1600 * noise);
  }
  s.Title = "Bench";
  for (int i = 0; i < 2; ++i) {
    Files[i] = Dir + "/src" + std::to_string(kBitrates[i]) + ".mp3";
    if (SaveMP3File(&s, Files[i], kBitrates[i], nullptr) != mp3OK) return false;
  }
  return true;
}

bool LoadOurs(const std::string& File, TWAVSample& S) { return LoadMP3File(File, &S) == mp3OK; }

bool LoadLibmpg123(const std::string& File, std::vector<int16_t>& Frames) {
  int err = 0;
  mpg123_handle* h = mpg123_new(nullptr, &err);
  if (!h) return false;
  mpg123_param(h, MPG123_FLAGS, MPG123_QUIET, 0);
  // Clearing the list first leaves 44100 Hz stereo 16-bit as the only output the handle may
  // produce.
  mpg123_format_none(h);
  mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open(h, File.c_str()) != MPG123_OK) {
    mpg123_delete(h);
    return false;
  }
  std::vector<unsigned char> block(1 << 16);
  for (;;) {
    size_t done = 0;
    const int r = mpg123_read(h, block.data(), block.size(), &done);
    const int16_t* p = reinterpret_cast<const int16_t*>(block.data());
    // Appended before the status is looked at, because the read that reports the end may still
    // deliver data. done counts bytes, hence the halving.
    Frames.insert(Frames.end(), p, p + done / 2);
    // A new format is announced at the start of the stream and does not end it.
    if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
  }
  mpg123_close(h);
  mpg123_delete(h);
  return true;
}

// Both sides decode the file to the same frames.
bool SameOutput(const std::string& File) {
  TWAVSample s;
  std::vector<int16_t> ref;
  if (!LoadOurs(File, s) || !LoadLibmpg123(File, ref)) return false;
  // Length counts frames: 100 of them make n = 200 samples and 400 bytes to compare. The channel
  // and size tests come first, so memcmp runs only on buffers of equal length.
  const size_t n = (size_t)s.Length * 2;
  return s.Channels == 2 && n == ref.size() && std::memcmp(s.Data, ref.data(), n * 2) == 0;
}

void BM_LoadOurs(benchmark::State& state) {
  const std::string& file = Files[state.range(0)];
  for (auto _ : state) {
    // A new sample each time, so its allocation and release are timed, as are those of the vector
    // on the other side.
    TWAVSample s;
    if (!LoadOurs(file, s)) {
      state.SkipWithError("load failed");
      break;
    }
    benchmark::DoNotOptimize(s.Data);
  }
}
BENCHMARK(BM_LoadOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadLibmpg123(benchmark::State& state) {
  const std::string& file = Files[state.range(0)];
  for (auto _ : state) {
    std::vector<int16_t> frames;
    if (!LoadLibmpg123(file, frames)) {
      state.SkipWithError("libmpg123 cannot open the file");
      break;
    }
    benchmark::DoNotOptimize(frames.data());
  }
}
BENCHMARK(BM_LoadLibmpg123)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!MakeFiles()) {
    std::fprintf(stderr, "mp3_bench: the source files could not be made\n");
    return 1;
  }
  for (const std::string& f : Files)
    if (!SameOutput(f)) {
      std::fprintf(stderr, "mp3_bench: ours and libmpg123 decode %s differently\n", f.c_str());
      return 1;
    }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  // The number after the slash is the index into kBitrates, not the bitrate.
  reporter.Ratio("MP3 import 128 kbit/s ours/libmpg123", "BM_LoadOurs/0", "BM_LoadLibmpg123/0", "<= 1.1");
  reporter.Ratio("MP3 import 192 kbit/s ours/libmpg123", "BM_LoadOurs/1", "BM_LoadLibmpg123/1", "<= 1.1");
  std::error_code ec;
  // With an error code the call does not throw, so a directory that cannot be removed leaves the
  // exit code at 0.
  std::filesystem::remove_all(Dir, ec);
  return 0;
}
