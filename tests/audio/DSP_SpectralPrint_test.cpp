// Hit names of the spectral print for sounds whose band is known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "audio/WAV.h"
#include "audio/dsp/DSP_SpectralPrint.h"
#include "support/SoxSignals.h"

namespace {
// Wraps the values as a mono float sample owned by the caller. The copy is skipped for an empty
// vector, whose data pointer may be null.
std::unique_ptr<TWAVSample> Sample(const std::vector<float>& V, int Rate = 44100) {
  auto s = std::make_unique<TWAVSample>(1, sfFloat32, (Integer)V.size(), true);
  s->SampleRate = Rate;
  if (!V.empty()) std::memcpy(s->Data, V.data(), V.size() * sizeof(float));
  return s;
}

String NameOf(const std::vector<float>& V, int Rate = 44100) {
  std::unique_ptr<TWAVSample> s = Sample(V, Rate);
  TSpectralPrint p;
  // The last frame given to Analyze is part of the range, hence Length - 1.
  p.Analyze(s.get(), 0, s->Length - 1);
  String name;
  p.GetHitName(name);
  return name;
}
}  // namespace

TEST(SpectralPrint, HitNames) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  EXPECT_EQ(NameOf(SoxSynth(44100, "synth 0.3 sine 60 fade 0 0.3 0.2")), "Kick");
  EXPECT_EQ(NameOf(SoxSynth(44100, "synth 0.2 whitenoise vol 0.5 highpass 5000 highpass 5000 fade 0 0.2 0.15")), "HiHat");
  EXPECT_EQ(NameOf(SoxSynth(44100, "synth 0.2 sine 400 fade 0 0.2 0.15")), "Snare");
  EXPECT_EQ(NameOf(SoxSynth(44100, "synth 0.2 sine 1400 fade 0 0.2 0.15")), "Perc");
  // Silence has no band that stands out, and the name falls back to "Kick", as for the two zero
  // bands in the next test.
  EXPECT_EQ(NameOf(std::vector<float>(4410, 0.0f)), "Kick");
  // Other rates are resampled to the filters' rate first.
  EXPECT_EQ(NameOf(SoxSynth(48000, "synth 0.3 sine 60 fade 0 0.3 0.2"), 48000), "Kick");
  EXPECT_EQ(NameOf(SoxSynth(22050, "synth 0.2 sine 1400 fade 0 0.2 0.15"), 22050), "Perc");
}

TEST(SpectralPrint, BandZeroCountsFromFivePercent) {
  // In the first case band 0 is the larger one with 0.04 but stays below 0.05, so it does not
  // count and band 1 decides. Exactly 0.05 already counts.
  struct {
    float Band0, Band1;
    const char* Name;
  } cases[] = {{0.04f, 0.03f, "Snare"}, {0.06f, 0.03f, "Kick"}, {0.05f, 0.03f, "Kick"}, {0, 0, "Kick"}};
  for (auto& c : cases) {
    TSpectralPrint p;
    // The bands are written straight into the print, so the naming is tested without any audio.
    p.Print->SetValue(0, 0, c.Band0);
    p.Print->SetValue(1, 0, c.Band1);
    String name;
    p.GetHitName(name);
    EXPECT_EQ(name, c.Name) << c.Band0;
  }
  // A slice in the middle of a longer sample is what counts.
  std::vector<float> v(44100, 0.0f);
  // The 8000 Hz burst fills frames 20000 to 23999, exactly the range analyzed below, and the rest
  // is silent. The name must come from that range alone.
  for (int i = 20000; i < 24000; ++i) v[(size_t)i] = (float)(0.5 * std::sin(2 * M_PI * 8000 * i / 44100.0));
  std::unique_ptr<TWAVSample> s = Sample(v);
  TSpectralPrint p;
  p.Analyze(s.get(), 20000, 23999);
  String name;
  p.GetHitName(name);
  EXPECT_EQ(name, "HiHat");
}
