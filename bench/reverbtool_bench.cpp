// The convolution reverb tool's Process (impulse set-up, filtering, dry and
// wet mix, the tail added) on 60 s of stereo noise with a 2 s stereo
// impulse, against a plain overlap-add convolution written on FFTW's r2c and
// c2r transforms with the same block size. Target: ours <= 1.5x.
#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ProductLibraries.h"
#include "RatioReport.h"
#include "audio/WAV.h"
#include "audio/WAVWriter.h"
#include "audio/dsp/DSP_FFT.h"
#include "editor/MERes.h"
#include "editor/MEReverbTool.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "vcl/Forms.h"

// Times the reverb tool's form processing a whole sample against a hand-written FFT convolution of
// the same noise and impulse. Signals() builds both inputs once from a fixed seed; the tool gets
// its impulse through a WAV file in a scratch folder, while the reference reads the arrays
// directly. TTool sets up what the form needs and has to exist before Process is called, and
// Restore has to refill the source before each pass. The reference transforms the impulse again on
// each pass, so its set-up is timed as well.
ORBIT_BENCH_NEEDS(orbit_bench::VectorMath);

namespace {

constexpr Integer kRate = 44100, kFrames = 60 * kRate, kImpulse = 2 * kRate;

struct TSignals {
  std::vector<float> Source;   // interleaved stereo
  std::vector<float> Impulse;  // interleaved stereo
  TSignals() : Source((size_t)kFrames * 2), Impulse((size_t)kImpulse * 2) {
    std::mt19937 g(1);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    for (float& x : Source) x = u(g);
    // i / 2 is the frame number, so both channels of a frame share one envelope. The product with
    // -3.0f comes first and makes the division a float one: the factor falls from 1 through
    // exp(-1.5), about 0.22, halfway to about 0.05 at the end.
    for (Integer i = 0; i < kImpulse * 2; ++i) Impulse[(size_t)i] = u(g) * std::exp(-3.0f * (i / 2) / kImpulse);
  }
};

const TSignals& Signals() {
  static const TSignals s;
  return s;
}

// Brings S back to the dry source, whatever length and contents the last pass left. Format and
// length are set before the copy, which needs room for two floats per frame.
void Restore(TWAVSample& S) {
  S.FreeData(true);
  S.SetFormat(2, sfFloat32);
  S.SampleRate = kRate;
  S.SetLength(kFrames, false);
  std::memcpy(S.Data, Signals().Source.data(), Signals().Source.size() * sizeof(float));
  S.DataChanged(false);
}

// The tool with the impulse loaded from a file in a scratch folder.
struct TTool {
  std::string Dir;
  std::unique_ptr<TMEReverbToolForm> Form;
  TTool() {
    // The template names /tmp outright, so a later TTool does not depend on the TMPDIR set by an
    // earlier one, whose folder is gone by then.
    char d[] = "/tmp/orbit-reverb-bench-XXXXXX";
    if (mkdtemp(d)) Dir = d;
    setenv("TMPDIR", Dir.c_str(), 1);
    if (SharedDllFolder.empty()) SharedDllFolder = ORBIT_BIN_DIR "/";
    InitQuickFonts();
    TWAVSample h(2, sfFloat32, kImpulse, false);
    h.SampleRate = kRate;
    std::memcpy(h.Data, Signals().Impulse.data(), Signals().Impulse.size() * sizeof(float));
    // The path and the file must be in place before the form is made: nothing else here hands it
    // the impulse, and the benchmark checks its length straight after construction.
    MEReverbLastImpulse() = Dir + "/Impulse.wav";
    SaveWAVFile(&h, MEReverbLastImpulse());
    Form = std::make_unique<TMEReverbToolForm>(Application);
  }
  ~TTool() {
    // Reset by hand because members are destroyed only after this body, and the form has to go
    // before the resource module is freed.
    Form.reset();
    FreeMEResModule();
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
};

void BM_ReverbToolOurs(benchmark::State& state) {
  TTool tool;
  if (tool.Form->Impulse->Length != kImpulse) {
    state.SkipWithError("the impulse did not load");
    return;
  }
  TWAVSample source;
  for (auto _ : state) {
    // Refilling about 21 MB of source samples is kept out of the measured time.
    state.PauseTiming();
    Restore(source);
    state.ResumeTiming();
    tool.Form->Process(&source, 0, kFrames - 1);
    benchmark::DoNotOptimize(source.Data);
  }
}
BENCHMARK(BM_ReverbToolOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Overlap-add with the filter's block size N = 2^order(K + 32768): blocks of
// N - K + 1 source frames, zero-padded, each result added at its offset.
void BM_ReverbFftwOverlapAdd(benchmark::State& state) {
  const TSignals& s = Signals();
  // A block of step frames convolved with k taps gives step + k - 1 = n samples, so the circular
  // convolution does not wrap. With n = 131072 and k = 88200, step is 42873.
  const Integer k = kImpulse, n = 1 << FFTOrderForSize(k + 32768), step = n - k + 1, bins = n / 2 + 1;
  float* x = fftwf_alloc_real((size_t)n);
  fftwf_complex* X = fftwf_alloc_complex((size_t)bins);
  fftwf_complex* H[2] = {fftwf_alloc_complex((size_t)bins), fftwf_alloc_complex((size_t)bins)};
  const fftwf_plan fwd = fftwf_plan_dft_r2c_1d(n, x, X, FFTW_ESTIMATE);
  const fftwf_plan inv = fftwf_plan_dft_c2r_1d(n, X, x, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  const int64_t total = (int64_t)kFrames + k - 1;
  std::vector<float> out((size_t)total * 2);
  // FFTW's forward and inverse transforms together scale by n, which the division undoes; 0.25 is
  // a further fixed level.
  const float gain = 0.25f / (float)n;
  for (auto _ : state) {
    for (int c = 0; c < 2; ++c) {
      std::fill(x, x + n, 0.0f);
      for (Integer i = 0; i < k; ++i) x[i] = s.Impulse[(size_t)(i * 2 + c)];
      // The plan was made for x and X; running it on H[c] is allowed because fftwf_alloc_complex
      // gives it the same alignment.
      fftwf_execute_dft_r2c(fwd, x, H[c]);
    }
    std::fill(out.begin(), out.end(), 0.0f);
    for (int64_t g = 0; g < kFrames; g += step) {
      const int64_t m = std::min<int64_t>(step, kFrames - g);
      for (int c = 0; c < 2; ++c) {
        // Clears what the last inverse transform left in x, so that the part beyond m frames is
        // the zero padding.
        std::fill(x, x + n, 0.0f);
        for (int64_t f = 0; f < m; ++f) x[f] = s.Source[(size_t)((g + f) * 2 + c)];
        fftwf_execute_dft_r2c(fwd, x, X);
        for (Integer i = 0; i < bins; ++i) {
          const std::complex<float> p =
              std::complex<float>(X[i][0], X[i][1]) * std::complex<float>(H[c][i][0], H[c][i][1]);
          X[i][0] = p.real(), X[i][1] = p.imag();
        }
        fftwf_execute_dft_c2r(inv, X, x);
        // Cuts the last block at the end of the output: with step = 42873 it starts at g =
        // 2615253, and only 2734199 - 2615253 = 118946 of its 131072 samples are added.
        const int64_t end = std::min<int64_t>(n, total - g);
        for (int64_t i = 0; i < end; ++i) out[(size_t)((g + i) * 2 + c)] += x[i] * gain;
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  fftwf_destroy_plan(fwd);
  fftwf_destroy_plan(inv);
  fftwf_free(x);
  fftwf_free(X);
  fftwf_free(H[0]);
  fftwf_free(H[1]);
}
BENCHMARK(BM_ReverbFftwOverlapAdd)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // The final 0 keeps a value already set in the environment.
  setenv("ORBIT_DISPLAY", "headless", 0);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  // MinTime adds the /min_time:2.000 suffix to the benchmark's name, so these strings must change
  // together with the MinTime calls.
  reporter.Ratio("reverb tool ours/FFTW overlap-add", "BM_ReverbToolOurs/min_time:2.000",
                 "BM_ReverbFftwOverlapAdd/min_time:2.000", "<= 1.5");
  return 0;
}
