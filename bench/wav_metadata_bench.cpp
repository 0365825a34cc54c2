// Loading a WAV file with heavy metadata against loading the same audio
// without it (target: ratio <= 3), warm cache, the two sides alternating
// which runs first. The files hold 60 s of 16-bit stereo audio and
//   cues:   100,000 cue points, each with a label;
//   slices: a slice chunk of 100,000 entries (slices read);
//   grid:   a slice chunk without entries at a tempo of 10^7 BPM (a bar
//           grid of about one frame, walked at the 10 ms marker spacing:
//           a zero-crossing search every 10 ms, whose 50 ms windows
//           overlap and share one scan of the audio).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/WAVUnit.h"
#include "win/WinSafeSave.h"
#include "ProductLibraries.h"

ORBIT_BENCH_NEEDS(orbit_bench::VectorMath);

namespace {

constexpr uint32_t Rate = 44100;
constexpr uint32_t Frames = Rate * 60;
constexpr uint32_t Entries = 100000;

struct TBenchDir {
  std::string Dir;
  TBenchDir() {
    char d[] = "/tmp/orbit-wav-meta-bench-XXXXXX";
    if (mkdtemp(d)) Dir = d;
  }
  ~TBenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
} BenchDir;

struct TBytes {
  std::vector<uint8_t> B;
  TBytes& Put(const void* P, size_t N) {
    const size_t at = B.size();
    B.resize(at + N);
    std::memcpy(B.data() + at, P, N);
    return *this;
  }
  TBytes& Id(const char* S) { return Put(S, 4); }
  TBytes& U16(uint32_t V) {
    const uint8_t b[2] = {(uint8_t)V, (uint8_t)(V >> 8)};
    return Put(b, 2);
  }
  TBytes& U32(uint32_t V) { return U16(V).U16(V >> 16); }
  TBytes& F32(float F) {
    uint32_t v;
    std::memcpy(&v, &F, 4);
    return U32(v);
  }
  TBytes& Text(const std::string& S) { return Put(S.c_str(), S.size() + 1); }
  TBytes& Chunk(const char* Name, const TBytes& Body) {
    Id(Name).U32((uint32_t)Body.B.size());
    B.insert(B.end(), Body.B.begin(), Body.B.end());
    if (Body.B.size() & 1) B.push_back(0);
    return *this;
  }
};

enum TKind { kPlain, kCues, kSlices, kGrid };

// The strc chunk of the writer's layout: a 28-byte header, then Count
// entries of kind 0 spread over the audio.
TBytes SliceChunk(uint32_t Count) {
  TBytes s;
  s.U32(28).U32(Count).U32(0).U32(0).U32(0).U32(10).U32(0);
  for (uint32_t i = 0; i < Count; ++i) s.U32(0).U32(i * (Frames / Count)).U32(0).U32(0).U32(0).F32(0);
  return s;
}

std::string MakeFile(TKind Kind) {
  static const char* const names[] = {"plain.wav", "cues.wav", "slices.wav", "grid.wav"};
  const std::string file = BenchDir.Dir + "/" + names[Kind];
  if (std::filesystem::exists(file)) return file;
  TBytes body;
  body.Id("WAVE");
  TBytes fmt;
  fmt.U16(1).U16(2).U32(Rate).U32(Rate * 4).U16(4).U16(16);
  body.Chunk("fmt ", fmt);
  if (Kind == kGrid) {
    TBytes acid;
    acid.U32(4).U32(0).U32(0).U32(0).U32(0).F32(1e7f);
    body.Chunk("acid", acid);
  }
  TBytes data;
  data.B.resize((size_t)Frames * 4);
  for (uint32_t i = 0; i < Frames; ++i) {
    const int16_t l = (int16_t)(16000 * std::sin(i * 0.01)), r = (int16_t)(16000 * std::cos(i * 0.013));
    std::memcpy(&data.B[(size_t)i * 4], &l, 2);
    std::memcpy(&data.B[(size_t)i * 4 + 2], &r, 2);
  }
  body.Chunk("data", data);
  if (Kind == kCues) {
    TBytes cue, list;
    cue.U32(Entries);
    list.Id("adtl");
    for (uint32_t i = 0; i < Entries; ++i) {
      const uint32_t id = i + 1, pos = i * (Frames / Entries);
      cue.U32(id).U32(pos).Id("data").U32(0).U32(0).U32(pos);
      TBytes labl;
      labl.U32(id).Text("Marker " + std::to_string(id));
      list.Chunk("labl", labl);
    }
    body.Chunk("cue ", cue).Chunk("LIST", list);
  } else if (Kind == kSlices) {
    body.Chunk("strc", SliceChunk(Entries));
  } else if (Kind == kGrid) {
    body.Chunk("strc", SliceChunk(0));
  }
  TBytes riff;
  riff.Chunk("RIFF", body);
  return orbit::win::SaveFileWhole(file, riff.B.data(), riff.B.size()) ? file : std::string();
}

// The loading thread's processor time (its reads included), which a
// loaded machine's scheduling leaves out.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

double LoadSeconds(const std::string& File, bool Slices) {
  const double t0 = ThreadSeconds();
  TWAVSample s;
  s.ReadSlices = Slices;
  LoadWAVFile(&s, File);
  benchmark::DoNotOptimize(s.Data);
  benchmark::DoNotOptimize(s.Regions.data());
  return ThreadSeconds() - t0;
}

void BM_LoadWithMetadata(benchmark::State& state) {
  const TKind kind = (TKind)state.range(0);
  const bool slices = kind != kCues;
  const std::string file = MakeFile(kind), plain = MakeFile(kPlain);
  if (file.empty() || plain.empty()) {
    state.SkipWithError("cannot write the test files");
    return;
  }
  double ours = 0, ref = 0;
  bool metaFirst = true;
  for (auto _ : state) {
    double o, r;
    if (metaFirst) {
      o = LoadSeconds(file, slices);
      r = LoadSeconds(plain, slices);
    } else {
      r = LoadSeconds(plain, slices);
      o = LoadSeconds(file, slices);
    }
    metaFirst = !metaFirst;
    ours += o;
    ref += r;
    state.SetIterationTime(o);
  }
  state.counters["ratio_vs_no_metadata"] = ours / ref;
  static const char* const labels[] = {"", "100,000 cue points and labels", "100,000 slice entries",
                                       "slice grid at 10^7 BPM"};
  state.SetLabel(labels[kind]);
}
BENCHMARK(BM_LoadWithMetadata)->Arg(kCues)->Arg(kSlices)->Arg(kGrid)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
