// The denoise tool's Process (all three stages) on 60 s of stereo noise at
// 44.1 kHz, against the denoiser library's processReplacing called directly
// on the same 16384-frame blocks with the same parameters and profile.
// Target: ours <= 1.2x.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "ProductLibraries.h"
#include "RatioReport.h"
#include "audio/WAV.h"
#include "editor/MEDenoiseTool.h"
#include "ext/NoiseMend/NoiseMend.h"
#include "graphics/QuickFont.h"
#include "vst/Vst2Abi.h"

namespace {
// Compares the denoise tool with direct calls into the NoiseMend library on the same noise. The
// library is opened once here, and its handle serves both the check that the benchmarks can run
// and the direct benchmark. The tool fixture has to acquire a noise profile first, because the
// direct benchmark sends the tool's effective profile to its own plug-in instance. Both then work
// through 60 s of audio, and main prints the ratio of their times.
void* NoiseMendModule() {
  // A failed open is remembered too, as the static is set only once; SharedDllFolder must hold its
  // final value before the first call.
  static void* lib = dlopen((SharedDllFolder + "NoiseMend.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  return lib;
}
const orbit_bench::TLibrary NoiseMendPlugin{"NoiseMend", [] { return NoiseMendModule() != nullptr; }};
}  // namespace

ORBIT_BENCH_NEEDS(orbit_bench::VectorMath, NoiseMendPlugin);

namespace {

constexpr Integer kRate = 44100, kFrames = 60 * kRate, kBlock = 16384;

std::vector<float>& Source() {
  static std::vector<float> s = [] {
    std::vector<float> v((size_t)kFrames * 2);
    std::mt19937 g(1);
    std::uniform_real_distribution<float> u(-0.1f, 0.1f);
    for (float& x : v) x = u(g);
    // Even slots are the left channel, so only that side gets the tone. i advances by 2 a frame,
    // which makes 0.1 radians a frame, about 702 Hz.
    for (size_t i = 0; i < v.size(); i += 2) v[i] += 0.3f * float(std::sin(0.05 * double(i)));
    return v;
  }();
  return s;
}

void Restore(TWAVSample& S) {
  std::memcpy(S.Data, Source().data(), Source().size() * sizeof(float));
  S.DataChanged(false);
}

// The tool, set up without a frame, with a profile acquired from the noise
// and all three stages on; its parameters and effective profile.
struct TTool {
  std::unique_ptr<TMEDenoiseToolForm> F = std::make_unique<TMEDenoiseToolForm>(nullptr);
  TWAVSample S{2, sfFloat32, kFrames, false};
  bool Ok = false;
  TTool() {
    S.SampleRate = kRate;
    F->Setup(nullptr);
    if (!F->Plugin) return;
    Restore(S);
    F->UseClipBox->SetChecked(true);
    F->UseClickBox->SetChecked(true);
    // Acquires the profile from the first second, frames 0 to 44099; it has to come before the
    // effective profile is built.
    F->Process(&S, 0, kRate - 1, 1, false);
    F->BuildEffectiveProfile();
    Ok = !NoiseProfile.empty();
  }
};
TTool& Tool() {
  static TTool t;
  return t;
}

void BM_DenoiseToolOurs(benchmark::State& state) {
  TTool& T = Tool();
  if (!T.Ok) {
    state.SkipWithError("the tool has no plug-in or profile");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    Restore(T.S);
    state.ResumeTiming();
    T.F->Process(&T.S, 0, kFrames - 1, 0, false);
    benchmark::DoNotOptimize(T.S.Data);
  }
}
BENCHMARK(BM_DenoiseToolOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0);

VstIntPtr VSTCALLBACK NoHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) { return 0; }

void BM_DenoiseDirect(benchmark::State& state) {
  TTool& T = Tool();
  void* lib = NoiseMendModule();
  auto entry = lib ? reinterpret_cast<VstPluginMainProc>(dlsym(lib, "VSTPluginMain")) : nullptr;
  AEffect* e = entry && T.Ok ? entry(&NoHost) : nullptr;
  if (!e) {
    state.SkipWithError("NoiseMend.so did not open");
    return;
  }
  e->dispatcher(e, effOpen, 0, 0, nullptr, 0);
  e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, float(kRate));
  e->dispatcher(e, effSetBlockSize, 0, kBlock, nullptr, 0);
  // Indexed by parameter number, not by the order of the loop below, which sets each of the ten
  // once: number 4 comes first and gets 1.
  const float P[10] = {0.5f, 0.5f, 1 - 0.9f, 0.25f, 1, 0, 1, 1, 0, 0};
  for (int i : {4, 0, 1, 6, 2, 7, 3, 5, 8, 9}) e->setParameter(e, i, P[i]);
  std::vector<float> Profile = T.F->EffectiveProfile;
  // Silence for the length of the plug-in's delay follows the audio, so its delayed tail comes
  // out. With no delay there are 161 full blocks and one of 8,176 frames.
  const Integer End = kFrames + std::max(0, e->initialDelay);
  std::vector<float> L(kBlock), R(kBlock), OL(kBlock), OR(kBlock);
  const std::vector<float>& Src = Source();
  for (auto _ : state) {
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0);
    e->dispatcher(e, effVendorSpecific, noisemend::kSendProfile, (VstIntPtr)Profile.size(), Profile.data(), 0);
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0);
    for (Integer p = 0; p < End; p += kBlock) {
      const Integer n = std::min(kBlock, End - p);
      for (Integer k = 0; k < n; ++k) {
        const bool In = p + k < kFrames;
        L[size_t(k)] = In ? Src[size_t(2 * (p + k))] : 0.0f;
        R[size_t(k)] = In ? Src[size_t(2 * (p + k) + 1)] : 0.0f;
      }
      float* in[2] = {L.data(), R.data()};
      float* out[2] = {OL.data(), OR.data()};
      e->processReplacing(e, in, out, n);
      benchmark::DoNotOptimize(OL.data());
    }
  }
  // Closing ends the plug-in's life, so e must not be used after this.
  e->dispatcher(e, effClose, 0, 0, nullptr, 0);
}
BENCHMARK(BM_DenoiseDirect)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  InitQuickFonts();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  // MinTime(2.0) adds the /min_time suffix to the registered names; a different minimum needs
  // these strings changed as well.
  reporter.Ratio("denoise tool ours/direct plug-in", "BM_DenoiseToolOurs/min_time:2.000",
                 "BM_DenoiseDirect/min_time:2.000", "<= 1.2");
  return 0;
}
