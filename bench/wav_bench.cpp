// WAV load and save against libsndfile reading and writing the same file
// into the same sample format (target: ours <= 1.0x), warm cache, the two
// sides alternating which runs first; and the
// resident memory of a 1 GiB WAV kept memory-mapped, after loading and
// after a full read-ahead pass.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/WAVUnit.h"
#include "audio/WAVWriter.h"
#include "audio/WAV_Streaming.h"
#include "win/WinMMap.h"
#include "ProductLibraries.h"

ORBIT_BENCH_NEEDS(orbit_bench::VectorMath);

namespace {

struct TBenchDir {
  std::string Dir;
  TBenchDir() {
    char d[] = "/tmp/orbit-wav-bench-XXXXXX";
    if (mkdtemp(d)) Dir = d;
  }
  ~TBenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
} BenchDir;

std::string MakeSource(Byte Format) {
  const std::string f = BenchDir.Dir + (Format == sfInt16 ? "/src16.wav" : "/srcf.wav");
  if (std::filesystem::exists(f)) return f;
  TWAVSample s(2, Format, 44100 * 60, true);
  for (Integer i = 0; i < s.Length; ++i) {
    s.SetValue(i, 0, (Single)(0.5 * std::sin(i * 0.01)));
    s.SetValue(i, 1, (Single)(0.5 * std::cos(i * 0.013)));
  }
  SaveWAVToFile(&s, f, 0, s.Length - 1, wfNoMetadata, false);
  return f;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Times both sides of one iteration, in the given order (alternated by the
// callers so that neither side always runs in the other's wake); adds the
// reference's time to Ref and returns ours.
template <typename TOurs, typename TRef>
double TimeSides(bool OursFirst, TOurs&& Ours, TRef&& RefSide, double& Ref) {
  auto timed = [](auto&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return Seconds(std::chrono::steady_clock::now() - t0);
  };
  double o, r;
  if (OursFirst) {
    o = timed(Ours);
    r = timed(RefSide);
  } else {
    r = timed(RefSide);
    o = timed(Ours);
  }
  Ref += r;
  return o;
}

// Into a fresh block, as a load into a new sample does.
void RefRead(const std::string& File, Byte Format) {
  SF_INFO info{};
  SNDFILE* f = sf_open(File.c_str(), SFM_READ, &info);
  if (!f) return;
  const size_t values = (size_t)info.frames * info.channels;
  std::unique_ptr<char[]> buf(new char[values * (Format == sfInt16 ? 2 : 4)]);
  if (Format == sfInt16)
    sf_readf_short(f, reinterpret_cast<short*>(buf.get()), info.frames);
  else
    sf_readf_float(f, reinterpret_cast<float*>(buf.get()), info.frames);
  benchmark::DoNotOptimize(buf.get());
  sf_close(f);
}

void RefWrite(const std::string& File, Byte Format, const TWAVSample& S) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = S.Channels;
  info.format = SF_FORMAT_WAV | (Format == sfInt16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
  SNDFILE* f = sf_open(File.c_str(), SFM_WRITE, &info);
  if (!f) return;
  if (Format == sfInt16)
    sf_writef_short(f, reinterpret_cast<const short*>(S.Data), S.Length);
  else
    sf_writef_float(f, reinterpret_cast<const float*>(S.Data), S.Length);
  sf_close(f);
}

void BM_Load(benchmark::State& state) {
  const Byte format = (Byte)state.range(0);
  const std::string file = MakeSource(format);
  double ours = 0, ref = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    const double o = TimeSides(
        oursFirst,
        [&] {
          TWAVSample s;
          LoadWAVFile(&s, file);
          benchmark::DoNotOptimize(s.Data);
        },
        [&] { RefRead(file, format); }, ref);
    ours += o;
    oursFirst = !oursFirst;
    state.SetIterationTime(o);
  }
  state.counters["ratio_vs_libsndfile"] = ours / ref;
  state.SetLabel(format == sfInt16 ? "60 s stereo 16-bit" : "60 s stereo float");
}
BENCHMARK(BM_Load)->Arg(sfInt16)->Arg(sfFloat32)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  const Byte format = (Byte)state.range(0);
  TWAVSample s;
  LoadWAVFile(&s, MakeSource(format));
  const std::string ours = BenchDir.Dir + "/ours.wav", theirs = BenchDir.Dir + "/theirs.wav";
  double tOurs = 0, tRef = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    const double o = TimeSides(
        oursFirst, [&] { SaveWAVToFile(&s, ours, 0, s.Length - 1, wfNoMetadata, false); },
        [&] { RefWrite(theirs, format, s); }, tRef);
    tOurs += o;
    oursFirst = !oursFirst;
    state.SetIterationTime(o);
  }
  state.counters["ratio_vs_libsndfile"] = tOurs / tRef;
  state.SetLabel(format == sfInt16 ? "60 s stereo 16-bit" : "60 s stereo float");
}
BENCHMARK(BM_Save)->Arg(sfInt16)->Arg(sfFloat32)->UseManualTime()->Unit(benchmark::kMillisecond);

double ResidentMiB() {
  long pages = 0, resident = 0;
  FILE* f = fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  fclose(f);
  return resident * (double)sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// A 1 GiB 16-bit stereo WAV (a sparse file: the audio is silence), loaded
// with long-file mapping on.
void BM_MapLargeFile(benchmark::State& state) {
  const std::string file = BenchDir.Dir + "/large.wav";
  const int64_t dataBytes = (int64_t)1 << 30;
  {
    TWAVSample header(2, sfInt16, 1, true);
    SaveWAVToFile(&header, file, 0, 0, wfNoMetadata | wfPromiseData, false);
    // Patch the promised sizes for 1 GiB of audio, then extend the file.
    int fd = open(file.c_str(), O_RDWR);
    const uint32_t riff = (uint32_t)(dataBytes + 36), data = (uint32_t)dataBytes;
    pwrite(fd, &riff, 4, 4);
    pwrite(fd, &data, 4, 40);
    ftruncate(fd, 44 + dataBytes);
    close(fd);
  }
  WAVLoadSettings.MapLongFiles = 1;
  double afterLoad = 0, afterPass = 0, before = 0;
  for (auto _ : state) {
    before = ResidentMiB();
    TWAVSample s;
    if (LoadWAVFile(&s, file) != 0 || s.IsResident()) {
      state.SkipWithError("not mapped");
      break;
    }
    afterLoad = ResidentMiB();
    TMappedWindow w;
    ClearMappedWindow(w);
    for (Integer pos = 0; pos < s.Length;) {
      if (!PrefetchWindow(w, &s, pos, s.Length - 1)) break;
      pos = (Integer)(((int64_t)w.FileOffset + MappingGranularity() - s.MapDataOffset) >> s.FrameShift);
    }
    if (w.ViewBase) UnmapViewOfFile(w.ViewBase);
    afterPass = ResidentMiB();
  }
  WAVLoadSettings.MapLongFiles = 0;
  state.counters["rss_before_MiB"] = before;
  state.counters["rss_after_load_MiB"] = afterLoad;
  state.counters["rss_after_readahead_MiB"] = afterPass;
  std::filesystem::remove(file);
}
BENCHMARK(BM_MapLargeFile)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
