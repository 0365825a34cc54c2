/*
 * Checks the FFT convolution filter against a direct, sample-by-sample convolution of the same
 * data. A test wraps random or constant values in float samples, hands the filter a source and
 * then an impulse, an EQ curve or noise, and runs Process, Mix and, where a tail matters, AddTail,
 * in that order on one range. Mix and AddTail change the source sample in place, so expected
 * values come from the vector the sample was built from. The filter holds plain pointers to
 * samples owned by the test, which therefore outlive its calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_FFTFilter.h"
#include "audio/dsp/DSP_IPP.h"

namespace {

// The fixed seed makes a run repeatable; tests take different seeds so that source and impulse are
// unrelated.
std::vector<float> Random(size_t N, unsigned Seed) {
  std::mt19937 g(Seed);
  std::uniform_real_distribution<float> u(-0.5f, 0.5f);
  std::vector<float> v(N);
  for (float& x : v) x = u(g);
  return v;
}

// Values must hold whole frames: the sample gets size / Channels frames, while the copy moves
// every value. 6000 values in 2 channels make 3000 frames.
std::unique_ptr<TWAVSample> FloatSample(const std::vector<float>& Values, Integer Channels) {
  auto s = std::make_unique<TWAVSample>(Channels, sfFloat32, (Integer)(Values.size() / Channels), false);
  std::copy(Values.begin(), Values.end(), reinterpret_cast<float*>(s->Data));
  return s;
}

// Returns a copy, which later calls on the sample do not change.
std::vector<float> Frames(const TWAVSample& S) {
  const float* d = reinterpret_cast<const float*>(S.Data);
  return std::vector<float>(d, d + (size_t)S.Length * S.Channels);
}

// Channel C of the interleaved source frames First..Last (silence around
// them) convolved with H, at frame P.
double Convolve(const std::vector<float>& Src, int Chans, int C, int First, int Last, const std::vector<float>& H,
                int P) {
  double s = 0;
  for (int j = 0; j < (int)H.size(); ++j) {
    const int f = P - j;
    // This test supplies the silence around the range and also keeps the index inside Src, so P
    // may lie before First or far behind Last.
    if (f >= First && f <= Last) s += (double)H[(size_t)j] * Src[(size_t)f * Chans + C];
  }
  return s;
}

class FFTFilter : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the tests need no check of their own.
    if (!IPPAvailable()) GTEST_SKIP() << "no vector-math library";
  }
};

}  // namespace

TEST_F(FFTFilter, ReverbMatchesDirectConvolution) {
  // A mono impulse with 100 silent leading frames on a stereo source: the
  // trimmed impulse gives the untrimmed one's result, in time with the dry
  // signal, plus the tail behind the range.
  std::vector<float> h(100, 0.0f);
  const std::vector<float> body = Random(157, 3);
  h.insert(h.end(), body.begin(), body.end());
  const std::vector<float> src = Random(2 * 3000, 4);
  auto s = FloatSample(src, 2);
  auto imp = FloatSample(h, 1);
  TFFTFilter f;
  f.SetSample(s.get());
  f.SetImpulse(imp.get(), 0);
  // The 100 zeros are cut off and remembered in ImpulseStart, leaving 157 frames. Delay still
  // counts them: 100 + 157 - 1 = 256, the distance from an input frame to its last echo.
  EXPECT_EQ(f.ImpulseStart, 100);
  EXPECT_EQ(f.Impulse->Length, 157);
  EXPECT_EQ(f.Delay, 256);
  double energy = 0;
  for (float x : body) energy += (double)x * x;
  // The gain is one over the root of the impulse's summed squares, so a loud and a quiet impulse
  // of the same shape give the same wet level.
  EXPECT_NEAR(f.ImpulseGain, 1 / std::sqrt(energy), 1e-5);

  Integer first = 500, last = 1999;
  f.Process(first, last);
  f.Mix(first, last);
  f.AddTail(first, last);
  // AddTail moves last through its reference, here to 2255; the wet signal below is expected up to
  // that frame.
  EXPECT_EQ(last, 1999 + 256);
  const std::vector<float> out = Frames(*s);
  for (int c = 0; c < 2; ++c) {
    for (int p = 0; p < 3000; ++p) {
      // The tail is added to what follows the range.
      const double dry = p < 500 || p > 1999 ? src[(size_t)p * 2 + c] : 0;
      // The untrimmed h is used on purpose: if the filter forgot the 100 frames it cut, its wet
      // signal would come 100 frames early. Frames 500 to 1999 are wet only, 2000 to 2255 are
      // source plus tail, and the rest is source.
      const double wet = p < 500 || p > last ? 0 : f.ImpulseGain * Convolve(src, 2, c, 500, 1999, h, p);
      const double want = dry + wet;
      ASSERT_NEAR(out[(size_t)p * 2 + c], want, 2e-5) << p << " " << c;
    }
  }
}

TEST_F(FFTFilter, UnitImpulseAndDryLevel) {
  const std::vector<float> src = Random(2000, 5);
  auto s = FloatSample(src, 1);
  auto imp = FloatSample({1.0f}, 1);
  TFFTFilter f;
  f.SetSample(s.get());
  f.SetImpulse(imp.get(), 0);
  // A single frame has no later echo, so the delay is 0, and 1 / sqrt(1) leaves the gain at 1.
  EXPECT_EQ(f.Delay, 0);
  EXPECT_FLOAT_EQ(f.ImpulseGain, 1);
  Integer first = 100, last = 1500;
  f.Process(first, last);
  f.Mix(first, last);
  std::vector<float> out = Frames(*s);
  for (size_t i = 0; i < src.size(); ++i) ASSERT_NEAR(out[i], src[i], 1e-6) << i;

  // Half wet, half dry: the range is unchanged too.
  f.WetLevel = 0.5f;
  f.DryLevel = 0.5f;
  // The second pass reads the sample the first one wrote, which still equals the source; 0.5 wet
  // plus 0.5 dry adds up to it again.
  f.Process(first, last);
  f.Mix(first, last);
  out = Frames(*s);
  for (size_t i = 0; i < src.size(); ++i) ASSERT_NEAR(out[i], src[i], 1e-6) << i;
}

TEST_F(FFTFilter, ImpulsesWithoutFramesChangeNothing) {
  const std::vector<float> src = Random(2 * 1000, 6);
  auto empty = std::make_unique<TWAVSample>(1, sfFloat32, 0, true);
  auto silent = FloatSample(std::vector<float>(300, 0.0f), 1);
  // The kinds are an impulse of no frames, one of 300 zeros that trimming uses up, and noise of
  // zero and of negative length. Each must leave the filter without an impulse, and its three
  // steps must then do nothing.
  for (int kind = 0; kind < 4; ++kind) {
    auto s = FloatSample(src, 2);
    TFFTFilter f;
    f.SetSample(s.get());
    if (kind == 0) f.SetImpulse(empty.get(), 0);
    if (kind == 1) f.SetImpulse(silent.get(), 0);
    if (kind == 2) f.SetNoiseImpulse(0, 1);
    if (kind == 3) f.SetNoiseImpulse(-5, 1);
    EXPECT_FALSE(f.HasImpulse()) << kind;
    EXPECT_EQ(f.Delay, 0) << kind;
    Integer first = 10, last = 900;
    f.Process(first, last);
    f.Mix(first, last);
    f.AddTail(first, last);
    EXPECT_EQ(s->Length, 1000) << kind;
    // Compared exactly, not within a tolerance: a pass through the transform would already show as
    // rounding.
    EXPECT_EQ(Frames(*s), src) << kind;
  }
}

TEST_F(FFTFilter, EQCurves) {
  // An impulse of 2048 frames has 2048 / 2 + 1 = 1025 bins, so 1025 curve frames fit and 1000
  // bring the warning, yet both give an impulse of the same length.
  struct Case {
    Integer Frames;
    bool Warned;
  } cases[] = {{1025, false}, {1000, true}};
  for (const Case& c : cases) {
    // Gain falling with frequency, a small phase shift; bins past a short
    // curve's end take its last frame.
    std::vector<float> curve;
    // Each curve frame is a pair, gain in the first channel and phase in the second.
    for (Integer b = 0; b < c.Frames; ++b) curve.push_back(1.0f - 0.5f * b / c.Frames), curve.push_back(0.1f);
    auto eq = FloatSample(curve, 2);
    const std::vector<float> src = Random(5000, 7);
    auto s = FloatSample(src, 1);
    TFFTFilter f;
    f.SetSample(s.get());
    testing::internal::CaptureStderr();
    f.SetEQCurve(eq.get(), false);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.find("Wrong EQ length.") != std::string::npos, c.Warned) << c.Frames;
    EXPECT_EQ(f.Impulse->Length, 2048);
    EXPECT_EQ(f.Delay, 1023);
    EXPECT_FALSE(f.KeepTail || f.SilenceBefore || f.SilenceAfter);
    // The reference uses the impulse the filter built from the curve, so what follows checks the
    // convolution and its timing, not the curve's shape.
    const std::vector<float> h = Frames(*f.Impulse);
    Integer first = 1000, last = 3999;
    f.Process(first, last);
    f.Mix(first, last);
    const std::vector<float> out = Frames(*s);
    // The whole source feeds the filter; the centred impulse's delay is
    // taken out: frame p gets the convolution at p + 1024.
    for (int p = 0; p < 5000; ++p) {
      const double want = p < 1000 || p > 3999 ? src[(size_t)p] : Convolve(src, 1, 0, 0, 4999, h, p + 1024);
      ASSERT_NEAR(out[(size_t)p], want, 2e-5) << c.Frames << " " << p;
    }
  }
  TFFTFilter f;
  TWAVSample none(1, sfFloat32, 0, true);
  f.SetEQCurve(&none, false);
  EXPECT_FALSE(f.HasImpulse());
}

TEST_F(FFTFilter, StopLevelEndsProcessing) {
  // A DC source of 0.6 through a unit impulse peaks at 0.6.
  auto s = FloatSample(std::vector<float>(100000, 0.6f), 1);
  auto imp = FloatSample({1.0f}, 1);
  TFFTFilter f;
  f.SetSample(s.get());
  f.SetImpulse(imp.get(), 0);
  f.StopLevel = 0.5f;
  Integer first = 0, last = 99999;
  f.Process(first, last);
  // The peak of 0.6 passes the limit of 0.5, and the stopped run reports -1 in both fields.
  // StopLevel is overwritten by Process, so it has to be set again before the next run.
  EXPECT_EQ(f.PeakLevel, -1);
  EXPECT_EQ(f.StopLevel, -1);
  f.StopLevel = 0.7f;
  f.Process(first, last);
  // 0.7 is never reached, so the run completes and both fields give the peak found.
  EXPECT_FLOAT_EQ(f.PeakLevel, 0.6f);
  EXPECT_FLOAT_EQ(f.StopLevel, 0.6f);
}

TEST_F(FFTFilter, NoiseImpulseMatchesTheDryLevel) {
  const std::vector<float> src = Random(2 * 20000, 8);
  auto s = FloatSample(src, 2);
  TFFTFilter f;
  f.SetSample(s.get());
  f.SetNoiseImpulse(512, 42);
  EXPECT_EQ(f.MixMode, 2);
  EXPECT_FALSE(f.KeepTail);
  EXPECT_EQ(f.Impulse->Channels, 2);
  // The delay points at the middle of the noise, counted with its trimmed start, which keeps the
  // smeared sound centred on the source.
  EXPECT_EQ(f.Delay, f.ImpulseStart + (f.Impulse->Length - 1) / 2);
  const double before = s->GetRMS(2000, 17999);
  Integer first = 2000, last = 17999;
  f.Process(first, last);
  f.Mix(first, last);
  EXPECT_NEAR(s->GetRMS(2000, 17999), before, 1e-4);
  // Without this check an untouched sample would pass the level comparison above.
  EXPECT_NE(Frames(*s), src);
}

TEST_F(FFTFilter, TailLengthensTheSample) {
  const std::vector<float> src = Random(1000, 9);
  auto s = FloatSample(src, 1);
  auto imp = FloatSample(Random(300, 10), 1);
  TFFTFilter f;
  f.SetSample(s.get());
  f.SetImpulse(imp.get(), 0);
  Integer first = 0, last = 999;
  f.Process(first, last);
  f.Mix(first, last);
  f.AddTail(first, last);
  // The range ends with the sample, so the tail has no frames to be added to and the sample must
  // grow by Delay.
  EXPECT_EQ(s->Length, 1000 + f.Delay);
  EXPECT_EQ(last, s->Length - 1);
  // The added frames must hold sound and not just silence.
  EXPECT_NE(s->GetValue(s->Length - 2, 0), 0.0f);
}

TEST_F(FFTFilter, SmoothCurveKeepsAFlatCurve) {
  std::vector<float> v(513, 0.8f);
  auto c = FloatSample(v, 1);
  TFFTFilter::SmoothCurve(c.get(), 1.0 / 128);
  ASSERT_EQ(c->Length, 513);
  for (Integer i = 0; i < 513; ++i) ASSERT_NEAR(c->GetValue(i, 0), 0.8f, 2e-3) << i;
}

TEST_F(FFTFilter, LeadingFilterHasNoTail) {
  // A latency moved below zero: the range gets the wet signal (from later
  // source frames), scaled, and keeps its end; nothing is added behind it.
  const std::vector<float> src = Random(2 * 4000, 11);
  const std::vector<float> h = Random(200, 12);
  auto imp = FloatSample(h, 1);
  for (Integer shift : {200, 1000}) {
    auto s = FloatSample(src, 2);
    TFFTFilter f;
    f.SetSample(s.get());
    f.SetImpulse(imp.get(), 0);
    // Moved after SetImpulse, which sets Delay. With 200 impulse frames and no zeros at the start,
    // Delay is 199 and becomes -1 or -801.
    f.Delay -= shift;
    ASSERT_LE(f.Delay, 0);
    f.WetLevel = 0.5f;
    // With both flags off, source frames outside the range feed the filter too, so the reference
    // convolves 0 to 3999 and not just 1000 to 2999.
    f.SilenceBefore = f.SilenceAfter = false;
    Integer first = 1000, last = 2999;
    f.Process(first, last);
    f.Mix(first, last);
    f.AddTail(first, last);
    EXPECT_EQ(last, 2999) << shift;
    EXPECT_EQ(s->Length, 4000) << shift;
    const std::vector<float> out = Frames(*s);
    for (int c = 0; c < 2; ++c)
      for (int p = 0; p < 4000; ++p) {
        const double want = p < 1000 || p > 2999
                                ? src[(size_t)p * 2 + c]
                                : 0.5 * f.ImpulseGain * Convolve(src, 2, c, 0, 3999, h, p + shift);
        ASSERT_NEAR(out[(size_t)p * 2 + c], want, 2e-5) << shift << " " << p << " " << c;
      }
  }
}
