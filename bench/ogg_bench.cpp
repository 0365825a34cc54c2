// FLAC load of 60 s of stereo 16-bit through the codec library against
// libFLAC decoding the same file straight to interleaved float (target:
// ours <= 1.2x).
#include <FLAC/stream_decoder.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "RatioReport.h"
#include "audio/SmpLoader_Ogg.h"
#include "ProductLibraries.h"

// Writes a stereo FLAC file of two sinusoids with faint noise into a scratch folder, then times
// two ways of turning it back into samples: LoadOggFile into a fresh TWAVSample, and libFLAC's
// stream decoder, whose callbacks append interleaved floats to a TDirect. Dir and File are the
// shared state: main fills them before a benchmark runs and deletes the folder once the ratio is
// printed. An empty File means that the source could not be made.
ORBIT_BENCH_NEEDS(orbit_bench::VectorMath, orbit_bench::OggCodec);

namespace {

std::string Dir, File;

void MakeFile() {
  char d[] = "/tmp/orbit-ogg-bench-XXXXXX";
  if (!mkdtemp(d)) return;
  Dir = d;
  File = Dir + "/src.flac";
  TWAVSample s(2, sfInt16, 44100 * 60, true);
  uint32_t seed = 1;
  for (Integer i = 0; i < s.Length; ++i) {
    // The fixed seed gives the same file on each run. The top 24 bits of the wrapping state fit a
    // float exactly and map to [-0.5, 0.5), so a sample peaks at about 0.5 + 0.05 * 0.5 = 0.525,
    // well below clipping.
    seed = seed * 1664525u + 1013904223u;
    const float noise = (float)(seed >> 8) / 16777216.0f - 0.5f;
    s.SetValue(i, 0, (Single)(0.5 * std::sin(i * 0.01) + 0.05 * noise));
    s.SetValue(i, 1, (Single)(0.5 * std::cos(i * 0.013) - 0.05 * noise));
  }
  if (SaveFLACFile(&s, File, 16, 0.625f) != 0) File.clear();
}

void BM_LoadOurs(benchmark::State& state) {
  for (auto _ : state) {
    TWAVSample s;
    if (LoadOggFile(File, &s) != 0) {
      // SkipWithError does not leave the loop by itself, hence the break.
      state.SkipWithError("load failed");
      break;
    }
    benchmark::DoNotOptimize(s.Data);
  }
}
BENCHMARK(BM_LoadOurs)->Unit(benchmark::kMillisecond);

struct TDirect {
  std::vector<float> Frames;
  unsigned Channels = 0;
};

FLAC__StreamDecoderWriteStatus Write(const FLAC__StreamDecoder*, const FLAC__Frame* F, const FLAC__int32* const B[],
                                     void* Data) {
  auto* d = static_cast<TDirect*>(Data);
  const unsigned ch = F->header.channels, n = F->header.blocksize;
  // Full scale follows the file's bit depth: at 16 bits it is 1 << 15 = 32768, so -32768 becomes
  // -1.0 and 16384 becomes 0.5.
  const float scale = 1.0f / (float)(1 << (F->header.bits_per_sample - 1));
  const size_t at = d->Frames.size();
  d->Frames.resize(at + (size_t)n * ch);
  float* out = d->Frames.data() + at;
  for (unsigned i = 0; i < n; ++i)
    for (unsigned c = 0; c < ch; ++c) out[i * ch + c] = (float)B[c][i] * scale;
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}
void Metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* M, void* Data) {
  auto* d = static_cast<TDirect*>(Data);
  // total_samples counts frames per channel, here 2646000, so room for 5292000 floats is reserved
  // and Write's resizes need not reallocate. A stream of unknown length reports 0, and the vector
  // then grows block by block.
  if (M->type == FLAC__METADATA_TYPE_STREAMINFO)
    d->Frames.reserve((size_t)M->data.stream_info.total_samples * M->data.stream_info.channels);
}
// libFLAC refuses to initialise a decoder without an error callback.
void Error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

void BM_LoadLibFLAC(benchmark::State& state) {
  for (auto _ : state) {
    TDirect d;
    FLAC__StreamDecoder* dec = FLAC__stream_decoder_new();
    FLAC__stream_decoder_set_md5_checking(dec, false);
    if (FLAC__stream_decoder_init_file(dec, File.c_str(), Write, Metadata, Error, &d) !=
        FLAC__STREAM_DECODER_INIT_STATUS_OK) {
      FLAC__stream_decoder_delete(dec);
      state.SkipWithError("libFLAC cannot open the file");
      break;
    }
    FLAC__stream_decoder_process_until_end_of_stream(dec);
    FLAC__stream_decoder_finish(dec);
    FLAC__stream_decoder_delete(dec);
    benchmark::DoNotOptimize(d.Frames.data());
  }
}
BENCHMARK(BM_LoadLibFLAC)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  MakeFile();
  if (File.empty()) {
    std::fprintf(stderr, "ogg_bench: the source file could not be made\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.Ratio("FLAC load ours/libFLAC", "BM_LoadOurs", "BM_LoadLibFLAC", "<= 1.2");
  std::error_code ec;
  std::filesystem::remove_all(Dir, ec);
  return 0;
}
