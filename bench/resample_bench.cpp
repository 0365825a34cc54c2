// The resampler against libsoxr: 30 s of a band-limited stereo multi-tone
// from 44100 to 48000 Hz, the exact output computed analytically. For every
// quality step: our SNR and time, and the time of the cheapest soxr recipe
// reaching at least that SNR (its best recipe when none does), the two
// sides alternating which runs first. Target: ours <= 2x soxr at step 4.
#include <benchmark/benchmark.h>
#include <soxr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/dsp/DSP_Resample.h"
#include "audio/dsp/SoundProcs.h"

namespace {

constexpr double kInRate = 44100, kOutRate = 48000;
constexpr int kSeconds = 30;
constexpr Integer kBlock = 1024;

double Tone(double T, int Channel) {
  static const double f[5] = {220, 997, 3150, 8800, 15400};
  double v = 0;
  for (int i = 0; i < 5; ++i) v += 0.18 * std::sin(2 * M_PI * f[i] * T + 0.9 * i + 1.3 * Channel);
  return v;
}

struct TSignal {
  std::unique_ptr<TWAVSample> Sample;
  std::vector<float> Exact;  // interleaved, at the output rate
  Integer OutFrames = 0;
  TSignal() {
    const Integer in = (Integer)(kInRate * kSeconds);
    Sample = std::make_unique<TWAVSample>(2, sfFloat32, in, true);
    auto* d = reinterpret_cast<float*>(Sample->Data);
    for (Integer i = 0; i < in; ++i)
      for (int c = 0; c < 2; ++c) d[2 * i + c] = (float)Tone(i / kInRate, c);
    OutFrames = (Integer)(kOutRate * kSeconds) - 64;
    Exact.resize((size_t)OutFrames * 2);
    for (Integer k = 0; k < OutFrames; ++k)
      for (int c = 0; c < 2; ++c) Exact[(size_t)(2 * k + c)] = (float)Tone(k / kOutRate, c);
  }
};

const TSignal& Signal() {
  static const TSignal s;
  return s;
}

double Snr(const std::vector<float>& Out) {
  const TSignal& s = Signal();
  double sig = 0, err = 0;
  const size_t from = 2 * 2000, to = std::min(Out.size(), s.Exact.size()) - 2 * 2000;
  for (size_t i = from; i < to; ++i) {
    sig += (double)s.Exact[i] * s.Exact[i];
    const double e = (double)Out[i] - s.Exact[i];
    err += e * e;
  }
  return 10 * std::log10(sig / std::max(err, 1e-30));
}

void RunOurs(Integer Step, std::vector<float>& Out) {
  const TSignal& s = Signal();
  TResampler r;
  r.SetQuality(ResampleQualityTaps[Step - 1]);
  r.SetSource(s.Sample.get(), false, -1, -1, -1, -1);
  r.SetRatio(kInRate / kOutRate);
  Out.resize((size_t)s.OutFrames * 2);
  for (Integer k = 0; k < s.OutFrames; k += kBlock) r.Render(Out.data() + 2 * k, std::min(kBlock, s.OutFrames - k), false);
}

void RunSoxr(unsigned long Recipe, std::vector<float>& Out) {
  const TSignal& s = Signal();
  soxr_error_t err = nullptr;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t q = soxr_quality_spec(Recipe, 0);
  soxr_t x = soxr_create(kInRate, kOutRate, 2, &err, &io, &q, nullptr);
  Out.assign((size_t)s.OutFrames * 2 + 4096, 0.0f);
  size_t idone = 0, odone = 0, more = 0;
  soxr_process(x, s.Sample->Data, (size_t)s.Sample->Length, &idone, Out.data(), (size_t)s.OutFrames, &odone);
  if (odone < (size_t)s.OutFrames)
    soxr_process(x, nullptr, 0, nullptr, Out.data() + 2 * odone, (size_t)s.OutFrames - odone, &more);
  soxr_delete(x);
  Out.resize((size_t)s.OutFrames * 2);
}

double Seconds(std::chrono::steady_clock::duration D) { return std::chrono::duration<double>(D).count(); }

template <class F>
double Timed(F&& Fn) {
  const auto t0 = std::chrono::steady_clock::now();
  Fn();
  return Seconds(std::chrono::steady_clock::now() - t0);
}

struct TRecipe {
  unsigned long Recipe;
  double Snr;
  double Time;
};

// soxr's recipes with their SNR and best time of three runs.
const std::vector<TRecipe>& SoxrRecipes() {
  static const std::vector<TRecipe> r = [] {
    std::vector<TRecipe> v;
    std::vector<float> out;
    for (unsigned long q : {SOXR_QQ, SOXR_LQ, SOXR_MQ, SOXR_16_BITQ, SOXR_20_BITQ, SOXR_24_BITQ, SOXR_28_BITQ,
                            SOXR_32_BITQ}) {
      double best = 1e9;
      for (int i = 0; i < 3; ++i) best = std::min(best, Timed([&] { RunSoxr(q, out); }));
      v.push_back({q, Snr(out), best});
    }
    return v;
  }();
  return r;
}

// The cheapest recipe reaching Target, else the one with the best SNR.
TRecipe MatchingRecipe(double Target) {
  const std::vector<TRecipe>& all = SoxrRecipes();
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
  std::vector<float> ours, ref;
  RunOurs(step, ours);
  const double snr = Snr(ours);
  const TRecipe recipe = MatchingRecipe(snr);
  double tOurs = 0, tRef = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    double o, r;
    if (oursFirst) {
      o = Timed([&] { RunOurs(step, ours); });
      r = Timed([&] { RunSoxr(recipe.Recipe, ref); });
    } else {
      r = Timed([&] { RunSoxr(recipe.Recipe, ref); });
      o = Timed([&] { RunOurs(step, ours); });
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
}
BENCHMARK(BM_Resample)->DenseRange(1, 10)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
