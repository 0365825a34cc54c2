// The resampler against libsoxr: 30 s of a stereo multi-tone from 44100 to
// 48000 Hz (tones up to 15.4 kHz), and from 48000 and 96000 to 44100 Hz
// (full band: tones up to 18 kHz, more between the output's and the
// input's Nyquist frequency, which the output must not hold). The exact
// output is computed analytically. For every quality step and direction:
// our SNR and time, and the time of the cheapest soxr recipe reaching at
// least that SNR (its best recipe when none does), the two sides
// alternating which runs first. Targets: ours <= 2x soxr at step 4, <= 5x
// at steps 9 (up) and 10 (down).
#include <benchmark/benchmark.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/dsp/DSP_Resample.h"
#include "audio/dsp/SoundProcs.h"
#include "ProductLibraries.h"

ORBIT_BENCH_NEEDS(orbit_bench::VectorMath);

namespace {

constexpr int kSeconds = 30;
constexpr Integer kBlock = 1024;

struct TDirection {
  double InRate, OutRate;
  std::vector<double> Pass, Stop;  // tone frequencies below / above the output's Nyquist
};

const TDirection kDirections[] = {
    {44100, 48000, {220, 997, 3150, 8800, 15400}, {}},
    {48000, 44100, {220, 997, 3150, 8800, 15400, 18000}, {23000}},
    {96000, 44100, {220, 997, 3150, 8800, 15400, 18000}, {23000, 31000, 40000, 47000}},
};

double Tone(const std::vector<double>& F, size_t Offset, double T, int Channel) {
  double v = 0;
  for (size_t i = 0; i < F.size(); ++i)
    v += 0.12 * std::sin(2 * M_PI * F[i] * T + 0.9 * (double)(i + Offset) + 1.3 * Channel);
  return v;
}

struct TSignal {
  double InRate = 0, OutRate = 0;
  std::unique_ptr<TWAVSample> Sample;
  std::vector<float> Exact;  // interleaved, at the output rate
  Integer OutFrames = 0;
  explicit TSignal(const TDirection& D) : InRate(D.InRate), OutRate(D.OutRate) {
    const Integer in = (Integer)(InRate * kSeconds);
    Sample = std::make_unique<TWAVSample>(2, sfFloat32, in, true);
    auto* d = reinterpret_cast<float*>(Sample->Data);
    for (Integer i = 0; i < in; ++i)
      for (int c = 0; c < 2; ++c)
        d[2 * i + c] = (float)(Tone(D.Pass, 0, i / InRate, c) + Tone(D.Stop, D.Pass.size(), i / InRate, c));
    OutFrames = (Integer)(OutRate * kSeconds) - 64;
    Exact.resize((size_t)OutFrames * 2);
    for (Integer k = 0; k < OutFrames; ++k)
      for (int c = 0; c < 2; ++c) Exact[(size_t)(2 * k + c)] = (float)Tone(D.Pass, 0, k / OutRate, c);
  }
};

const TSignal& Signal(int Direction) {
  static std::map<int, std::unique_ptr<TSignal>> made;
  auto& s = made[Direction];
  if (!s) s = std::make_unique<TSignal>(kDirections[Direction]);
  return *s;
}

double Snr(const TSignal& S, const std::vector<float>& Out) {
  double sig = 0, err = 0;
  const size_t from = 2 * 2000, to = std::min(Out.size(), S.Exact.size()) - 2 * 2000;
  for (size_t i = from; i < to; ++i) {
    sig += (double)S.Exact[i] * S.Exact[i];
    const double e = (double)Out[i] - S.Exact[i];
    err += e * e;
  }
  return 10 * std::log10(sig / std::max(err, 1e-30));
}

void RunOurs(const TSignal& s, Integer Step, std::vector<float>& Out) {
  TResampler r;
  r.SetQuality(ResampleQualityTaps[Step - 1]);
  r.SetSource(s.Sample.get(), false, -1, -1, -1, -1);
  r.SetRatio(s.InRate / s.OutRate);
  Out.resize((size_t)s.OutFrames * 2);
  for (Integer k = 0; k < s.OutFrames; k += kBlock) r.Render(Out.data() + 2 * k, std::min(kBlock, s.OutFrames - k), false);
}

void RunSoxr(const TSignal& s, unsigned long Recipe, std::vector<float>& Out) {
  soxr_error_t err = nullptr;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t q = soxr_quality_spec(Recipe, 0);
  soxr_t x = soxr_create(s.InRate, s.OutRate, 2, &err, &io, &q, nullptr);
  Out.assign((size_t)s.OutFrames * 2 + 4096, 0.0f);
  size_t idone = 0, odone = 0, more = 0;
  soxr_process(x, s.Sample->Data, (size_t)s.Sample->Length, &idone, Out.data(), (size_t)s.OutFrames, &odone);
  if (odone < (size_t)s.OutFrames)
    soxr_process(x, nullptr, 0, nullptr, Out.data() + 2 * odone, (size_t)s.OutFrames - odone, &more);
  soxr_delete(x);
  Out.resize((size_t)s.OutFrames * 2);
}

// Both sides run on this thread: its processor time, which a loaded
// machine's scheduling leaves out.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

template <class F>
double Timed(F&& Fn) {
  const double t0 = ThreadSeconds();
  Fn();
  return ThreadSeconds() - t0;
}

struct TRecipe {
  unsigned long Recipe;
  double Snr;
  double Time;
};

// soxr's recipes with their SNR and best time of three runs.
const std::vector<TRecipe>& SoxrRecipes(int Direction) {
  static std::map<int, std::vector<TRecipe>> made;
  std::vector<TRecipe>& v = made[Direction];
  if (v.empty()) {
    const TSignal& s = Signal(Direction);
    std::vector<float> out;
    for (unsigned long q : {SOXR_QQ, SOXR_LQ, SOXR_MQ, SOXR_16_BITQ, SOXR_20_BITQ, SOXR_24_BITQ, SOXR_28_BITQ,
                            SOXR_32_BITQ}) {
      double best = 1e9;
      for (int i = 0; i < 3; ++i) best = std::min(best, Timed([&] { RunSoxr(s, q, out); }));
      v.push_back({q, Snr(s, out), best});
    }
  }
  return v;
}

// The cheapest recipe reaching Target, else the one with the best SNR.
TRecipe MatchingRecipe(int Direction, double Target) {
  const std::vector<TRecipe>& all = SoxrRecipes(Direction);
  const TRecipe* pick = nullptr;
  for (const TRecipe& r : all)
    if (r.Snr >= Target && (!pick || r.Time < pick->Time)) pick = &r;
  if (!pick)
    for (const TRecipe& r : all)
      if (!pick || r.Snr > pick->Snr) pick = &r;
  return *pick;
}

void BM_Resample(benchmark::State& state) {
  const Integer step = (Integer)state.range(0);
  const int direction = (int)state.range(1);
  const TSignal& s = Signal(direction);
  std::vector<float> ours, ref;
  RunOurs(s, step, ours);
  const double snr = Snr(s, ours);
  const TRecipe recipe = MatchingRecipe(direction, snr);
  double tOurs = 0, tRef = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    double o, r;
    if (oursFirst) {
      o = Timed([&] { RunOurs(s, step, ours); });
      r = Timed([&] { RunSoxr(s, recipe.Recipe, ref); });
    } else {
      r = Timed([&] { RunSoxr(s, recipe.Recipe, ref); });
      o = Timed([&] { RunOurs(s, step, ours); });
    }
    oursFirst = !oursFirst;
    benchmark::DoNotOptimize(ours.data());
    benchmark::DoNotOptimize(ref.data());
    tOurs += o;
    tRef += r;
    state.SetIterationTime(o);
  }
  state.counters["taps"] = ResampleQualityTaps[step - 1];
  state.counters["snr_dB"] = snr;
  state.counters["soxr_recipe"] = (double)recipe.Recipe;
  state.counters["soxr_snr_dB"] = recipe.Snr;
  state.counters["ours_ms"] = 1e3 * tOurs / (double)state.iterations();
  state.counters["soxr_ms"] = 1e3 * tRef / (double)state.iterations();
  state.counters["ratio_vs_soxr"] = tOurs / tRef;
  state.SetLabel(std::to_string((int)s.InRate) + " -> " + std::to_string((int)s.OutRate));
}
BENCHMARK(BM_Resample)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 10, 1), {0, 1, 2}})
    ->ArgNames({"step", "dir"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
