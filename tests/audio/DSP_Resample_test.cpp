// The resampler: kernels against their formulas in double precision, the
// quality ladder, ranges, loops and ends, mapped samples and bad input.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "audio/WAVFiles.h"
#include "audio/WAVUnit.h"
#include "audio/WAVWriter.h"
#include "audio/dsp/DSP_Resample.h"
#include "audio/dsp/SoundProcs.h"
#include "support/ResampleSamples.h"

namespace {

// Gives a stored value on the scale the kernels use: 16-bit data is divided by 32768, so -32768
// becomes -1. Formats other than sfInt16 are read as Single. The index is not checked, so callers
// keep the frame and its neighbours inside the data.
double Stored(const TWAVSample* S, Integer Frame, Integer Channel) {
  const intptr_t i = (intptr_t)Frame * S->Channels + Channel;
  return S->SampleFormat == sfInt16 ? reinterpret_cast<const int16_t*>(S->Data)[i] / 32768.0
                                    : reinterpret_cast<const Single*>(S->Data)[i];
}

// The 6-point, 5th-order polynomial through s[-2] .. s[3] in z = f - 0.5
// from odd differences and even sums of the pairs around the frame.
double Poly6Formula(const TWAVSample* S, Integer I, Integer C, double F) {
  auto v = [&](int j) { return Stored(S, I + j, C); };
  const double d2 = v(-2) - v(3), d1 = v(-1) - v(2), d0 = v(0) - v(1);
  const double e2 = v(-2) + v(3), e1 = v(-1) + v(2), e0 = v(0) + v(1);
  const double c5 = -1.0 / 24 * d2 + 5.0 / 24 * d1 - 5.0 / 12 * d0;
  const double c4 = 1.0 / 48 * e2 - 1.0 / 16 * e1 + 1.0 / 24 * e0;
  const double c3 = 5.0 / 48 * d2 - 11.0 / 16 * d1 + 37.0 / 24 * d0;
  const double c2 = -5.0 / 96 * e2 + 13.0 / 32 * e1 - 17.0 / 48 * e0;
  const double c1 = -3.0 / 128 * d2 + 61.0 / 384 * d1 - 87.0 / 64 * d0;
  const double c0 = 3.0 / 256 * e2 - 25.0 / 256 * e1 + 75.0 / 128 * e0;
  const double z = F - 0.5;
  return c0 + z * (c1 + z * (c2 + z * (c3 + z * (c4 + z * c5))));
}

double WindowedSinc(const TWAVSample* S, Integer I, Integer C, double F, Integer T, double SincStep) {
  // At F = 0 the tap j = 0 would compute 0 / 0. With 1e-25 it gives the limit SincStep / M_PI, and
  // the other taps do not change because 1e-25 vanishes next to a whole number.
  F = std::max(F, 1e-25);
  double r = 0;
  for (int j = -(T - 1); j <= T; ++j) {
    const double d = F - j;
    const double w = std::sin(SincStep * d) / (M_PI * d) *
                     (0.34 + 0.5 * std::cos(M_PI * d / T) + 0.16 * std::cos(2 * M_PI * d / T));
    r += w * Stored(S, I + j, C);
  }
  return r;
}

// Each kernel at random positions well inside the data against its formula
// evaluated in double precision.
TEST(Resampler, KernelsMatchTheirFormulas) {
  // The ratios above 1 (5.3 and 1.7) bring in the lowered cutoff of the sinc kernels; those below
  // 1 run them at full band.
  struct TCase {
    Integer Taps;
    Double Ratio;
  } cases[] = {{1, 0.37}, {3, 0.37}, {12, 0.37}, {64, 0.91}, {12, 5.3}, {128, 0.91}, {128, 1.7}};
  for (Integer ch = 1; ch <= 2; ++ch) {
    for (Byte fmt : {sfInt16, sfFloat32}) {
      std::unique_ptr<TWAVSample> s(MakeSample(ch, fmt, Noise(4000 * (size_t)ch, 7 + ch + fmt)));
      for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "channels " << ch << " format " << (int)fmt << " taps " << c.Taps);
        TResampler r;
        r.SetQuality(c.Taps);
        r.SetSource(s.get(), false, -1, -1, -1, -1);
        r.SetRatio(c.Ratio);
        // The furthest position is 700.25 + 199 * 5.3, about 1755, so even long kernels stay clear
        // of both ends of the 4000 frames.
        const Double start = 700.25;
        r.Position = start;
        std::vector<Single> out(200 * (size_t)ch);
        ASSERT_EQ(r.Render(out.data(), 200, false), 200);
        for (Integer k = 0; k < 200; ++k) {
          // The position is worked out from k each time, so the model gathers no rounding error of
          // its own.
          const double p = start + k * c.Ratio;
          const Integer i = (Integer)std::floor(p);
          const double f = p - i;
          for (Integer cc = 0; cc < ch; ++cc) {
            double want;
            if (c.Taps == 1) want = Stored(s.get(), i, cc) + f * (Stored(s.get(), i + 1, cc) - Stored(s.get(), i, cc));
            else if (c.Taps == 3) want = Poly6Formula(s.get(), i, cc, f);
            else want = WindowedSinc(s.get(), i, cc, f, r.Taps, r.SincStep);
            // Rounding errors of single-precision sums grow with the number of terms, so the
            // tolerance scales with the square root of the taps: 2e-5 for the short kernels, about
            // 2.3e-4 at 128.
            ASSERT_NEAR(out[(size_t)(k * ch + cc)], want, 2e-5 * (c.Taps > 3 ? std::sqrt(r.Taps) : 1.0))
                << "frame " << k;
          }
        }
      }
    }
  }
}

// Long kernels render a block (several frames at a time) exactly as they
// render its frames one by one.
TEST(Resampler, LongKernelBlocksEqualSingleFrames) {
  for (Integer ch = 1; ch <= 2; ++ch) {
    for (Byte fmt : {sfInt16, sfFloat32}) {
      std::unique_ptr<TWAVSample> s(MakeSample(ch, fmt, Noise(6000 * (size_t)ch, 3 + ch + fmt)));
      for (Double ratio : {0.91, 1.0, 1.7}) {
        SCOPED_TRACE(testing::Message() << "channels " << ch << " format " << (int)fmt << " ratio " << ratio);
        TResampler r;
        r.SetQuality(128);
        r.SetSource(s.get(), false, -1, -1, -1, -1);
        r.SetRatio(ratio);
        // An odd count leaves frames over whether the kernel takes 2, 4 or 8 at a time, so the
        // remainder path is compared too.
        constexpr Integer n = 203;
        // Both passes take their positions from this one expression. Adding the ratio up step by
        // step could differ in the last bit and break the exact comparison.
        auto at = [&](Integer k) { return 1000.3 + k * ratio; };
        std::vector<Single> a(n * (size_t)ch), b(n * (size_t)ch);
        // Room for the block is reserved before the positions are filled in. RenderAtPositions
        // reads Positions, one entry per frame, in place of stepping by the ratio.
        r.ReserveBlock(n);
        for (Integer k = 0; k < n; ++k) r.Positions[k] = at(k);
        ASSERT_EQ(r.RenderAtPositions(a.data(), n, false), n);
        for (Integer k = 0; k < n; ++k) {
          r.ReserveBlock(1);
          r.Positions[0] = at(k);
          ASSERT_EQ(r.RenderAtPositions(b.data() + k * ch, 1, false), 1);
        }
        // Comparing bytes is stricter than comparing values: 0 and -0 would count as different.
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Single)), 0);
      }
    }
  }
}

TEST(Resampler, QualityKernelsAndWidening) {
  std::unique_ptr<TWAVSample> s(MakeSample(2, sfFloat32, Noise(2000, 1)));
  TResampler r;
  r.SetSource(s.get(), false, -1, -1, -1, -1);
  // The quality asked for is fitted to what exists: 2 falls back to the linear kernel with 1 tap,
  // and 1000 is held to 512.
  struct {
    Integer Ask, Taps;
    TResampleKernel Kernel;
  } q[] = {{2, 1, InterpLinearStereoF}, {3, 3, InterpPoly6StereoF}, {12, 12, InterpSincStereoF},
           {1000, 512, InterpSincStereoF}};
  for (auto& c : q) {
    r.SetQuality(c.Ask);
    EXPECT_EQ(r.Taps, c.Taps) << c.Ask;
    EXPECT_EQ(r.BaseTaps, c.Taps) << c.Ask;
    EXPECT_EQ(r.Kernel, c.Kernel) << c.Ask;
  }
  r.SetQuality(12);
  // Above a ratio of 1 in size the step drops to M_PI / |ratio|, whatever the sign. The taps grow
  // only when the 12 asked for are too few: ratio 8 keeps 12, ratio 30 needs 32, and 1e12 stops at
  // 512.
  struct {
    Double Ratio;
    Integer Taps;
    Double Step;
  } w[] = {{8, 12, M_PI / 8}, {30, 32, M_PI / 30}, {-30, 32, M_PI / 30}, {1, 12, M_PI}, {0.5, 12, M_PI},
           {1e12, 512, M_PI / 1e12}};
  for (auto& c : w) {
    r.SetRatio(c.Ratio);
    EXPECT_EQ(r.Taps, c.Taps) << c.Ratio;
    EXPECT_DOUBLE_EQ(r.SincStep, c.Step) << c.Ratio;
  }
  // Without anti-aliasing the step stays M_PI even at ratio 8. SetRatio is called after the switch
  // so that the step is worked out anew.
  r.AntiAlias = false;
  r.SetRatio(8);
  EXPECT_DOUBLE_EQ(r.SincStep, M_PI);
  // The polynomial at f = 0.5 is c0: the weights 3, -25, 150, 150, -25, 3 / 256.
  std::unique_ptr<TWAVSample> m(MakeSample(1, sfFloat32, {0, 0, 0, 0.1, 0.2, 0.4, 0.8, 0.5, 0.3, 0, 0, 0}));
  TResampler p;
  p.SetQuality(3);
  p.SetSource(m.get(), false, -1, -1, -1, -1);
  // Position 5.5 lies between 0.4 (frame 5) and 0.8 (frame 6), so the six points are 0.1, 0.2,
  // 0.4, 0.8, 0.5 and 0.3, and the result is 163.7 / 256, about 0.639.
  p.Position = 5.5;
  Single v = 0;
  ASSERT_EQ(p.Render(&v, 1, false), 1);
  const double want = (3 * 0.1 - 25 * 0.2 + 150 * 0.4 + 150 * 0.8 - 25 * 0.5 + 3 * 0.3) / 256.0;
  EXPECT_NEAR(v, want, 1e-6);
}

TEST(Resampler, RangesLoopsAndEnds) {
  std::vector<double> ramp(300);
  // The ramp runs from -0.75 to 0.745 with a different value in each frame, so an output value
  // tells which frame it came from. The cast matters: unsigned i - 150 would wrap around for the
  // first 150 frames.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = ((int)i - 150) / 200.0;
  std::unique_ptr<TWAVSample> f(MakeSample(1, sfFloat32, ramp));
  std::unique_ptr<TWAVSample> i16(MakeSample(1, sfInt16, ramp));

  // Ratio 1 at a whole position copies the frames (16-bit x 2^-15).
  for (TWAVSample* s : {f.get(), i16.get()}) {
    TResampler r;
    r.SetQuality(12);
    r.SetSource(s, false, 0, 299, -1, -1);
    r.Position = 20;
    r.SetRatio(1.0);
    EXPECT_TRUE(r.PlainCopy);
    std::vector<Single> out(240);
    ASSERT_EQ(r.Render(out.data(), 240, false), 240);
    // Exact equality is possible here because a 16-bit value divided by 2^15 fits a Single without
    // rounding.
    for (Integer k = 0; k < 240; ++k) ASSERT_EQ(out[(size_t)k], (Single)Stored(s, 20 + k, 0)) << k;
  }

  // First and Last are both part of the range, so 100 to 199 is 100 frames. Asking for 250 writes
  // 100 without a loop; with one it writes 100 + 100 + 50 and wraps twice. -1 asks for the
  // default, and a First beyond the data is pulled back so that one frame remains.
  struct TEnd {
    const char* Name;
    bool Loop;
    Integer First, Last, LoopStart, LoopEnd, Count;
    Integer Written, Passes;
  } ends[] = {
      {"past the end stops", false, 100, 199, -1, -1, 250, 100, 0},
      {"looped range wraps twice", true, 100, 199, 100, 199, 250, 250, 2},
      {"loop start after its end plays once", true, 100, 199, 180, 120, 250, 100, 0},
      {"defaults: the whole sample", false, -1, -1, -1, -1, 400, 300, 0},
      {"first beyond the end", false, 1000, -1, -1, -1, 10, 1, 0},
  };
  for (const TEnd& e : ends) {
    SCOPED_TRACE(e.Name);
    TResampler r;
    r.SetQuality(12);
    r.SetSource(f.get(), e.Loop, e.First, e.Last, e.LoopStart, e.LoopEnd);
    // -9 lies outside the ramp, so untouched output can be told from rendered output.
    std::vector<Single> out((size_t)e.Count, -9.0f);
    auto done = std::async(std::launch::async, [&] { return r.Render(out.data(), e.Count, false); });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "Render hangs";
    EXPECT_EQ(done.get(), e.Written);
    EXPECT_EQ(r.LoopPasses, e.Passes);
    for (Integer k = e.Written; k < e.Count; ++k) ASSERT_EQ(out[(size_t)k], -9.0f);  // nothing past the end
    if (e.Loop && e.Passes > 0) {
      // Rendering starts at First, so output frame k shows ramp frame 100 + k % 100; frame 249 is
      // ramp frame 149 on the third run.
      for (Integer k = 0; k < e.Written; ++k) ASSERT_NEAR(out[(size_t)k], ramp[(size_t)(100 + k % 100)], 1e-6) << k;
    }
  }

  // Near the loop end the taps read from the loop start: the output is that
  // of the periodic signal.
  std::vector<double> period(400);
  // 100 frames hold exactly four cycles of 25, so the signal joins without a step where the loop
  // wraps.
  for (size_t i = 0; i < period.size(); ++i) period[i] = std::sin(2 * M_PI * (double)(i % 100) / 25.0) * 0.5;
  std::unique_ptr<TWAVSample> p(MakeSample(1, sfFloat32, period));
  // The looped sample has only the first 200 frames. What lies beyond them must come from loop
  // frames 100 to 199 and match the longer sample.
  std::unique_ptr<TWAVSample> once(MakeSample(1, sfFloat32, std::vector<double>(period.begin(), period.begin() + 200)));
  TResampler looped, straight;
  looped.SetQuality(16);
  straight.SetQuality(16);
  looped.SetSource(once.get(), true, 0, 199, 100, 199);
  straight.SetSource(p.get(), false, -1, -1, -1, -1);
  looped.SetRatio(0.7);
  straight.SetRatio(0.7);
  // The 200 frames reach position 150.3 + 199 * 0.7 = 289.6. That crosses the loop end at 200 once
  // and leaves the straight sample enough frames for its taps.
  looped.Position = straight.Position = 150.3;
  std::vector<Single> a(200), b(200);
  ASSERT_EQ(looped.Render(a.data(), 200, false), 200);
  ASSERT_EQ(straight.Render(b.data(), 200, false), 200);
  for (size_t k = 0; k < 200; ++k) ASSERT_NEAR(a[k], b[k], 1e-5) << k;
  EXPECT_EQ(looped.LoopPasses, 1);

  // Past the end with RenderPastEnd: the frames go on, the result is where
  // the end was met.
  TResampler past;
  past.SetQuality(1);
  past.SetSource(f.get(), false, 0, 99, -1, -1);
  past.RenderPastEnd = true;
  std::vector<Single> out(150);
  // All 150 frames are written, but the result counts only the 100 before the end. The rest hold
  // the last frame, ramp[99].
  EXPECT_EQ(past.Render(out.data(), 150, false), 100);
  EXPECT_EQ(out[149], (Single)ramp[99]);
  past.ZeroOutside = true;
  past.SetSource(f.get(), false, 0, 99, -1, -1);
  // Position is set after SetSource and lies beyond Last. RenderPastEnd is still on, so frames are
  // written, now as zeros: out[5] held a ramp value before.
  past.Position = 120;
  EXPECT_EQ(past.Render(out.data(), 10, false), 0);
  EXPECT_EQ(out[5], 0.0f);
}

// Output stereo from mono data and mono from stereo renders.
TEST(Resampler, MonoDataToStereoOutput) {
  std::unique_ptr<TWAVSample> s(MakeSample(1, sfInt16, Noise(500, 3)));
  TResampler r;
  r.SetQuality(3);
  r.SetSource(s.get(), false, -1, -1, -1, -1);
  r.SetRatio(0.5);
  std::vector<Single> mono(300), stereo(600);
  ASSERT_EQ(r.Render(mono.data(), 300, false), 300);
  // Going back to the start makes the second pass read the same frames, so the two outputs can be
  // compared exactly.
  r.Position = 0;
  r.LoopPasses = 0;
  // The last argument asks for stereo output: two floats per frame, hence the buffer of 600.
  ASSERT_EQ(r.Render(stereo.data(), 300, true), 300);
  for (size_t k = 0; k < 300; ++k) {
    ASSERT_EQ(stereo[2 * k], mono[k]);
    ASSERT_EQ(stereo[2 * k + 1], mono[k]);
  }
}

TEST(Resampler, BadInputNeverReadsOutsideOrWritesPast) {
  std::unique_ptr<TWAVSample> s(MakeSample(2, sfInt16, Noise(400, 5)));
  TResampler r;
  r.SetQuality(64);
  r.SetSource(s.get(), false, -1, -1, -1, -1);
  // The two extra floats after the 64 stereo frames are guards. They are 7 and must still be 7
  // after each render.
  std::vector<Single> out(2 * 64 + 2, 7.0f);
  EXPECT_EQ(r.Render(nullptr, 10, false), 0);
  EXPECT_EQ(r.Render(out.data(), -5, false), 0);
  EXPECT_EQ(r.Render(out.data(), 0, false), 0);
  // Positions and ratios that are not finite, far outside the 200 frames, negative, or so large or
  // small that a conversion to a frame number could overflow.
  struct {
    Double Position, Ratio;
  } wild[] = {{NAN, 1}, {0, NAN}, {1e300, 1}, {-1e300, 1}, {-50, 1}, {150, -3}, {5, 1e9}, {199.9, 1e-9}};
  for (auto& w : wild) {
    r.SetRatio(w.Ratio);
    r.Position = w.Position;
    const Integer n = r.Render(out.data(), 64, false);
    EXPECT_LE(n, 64);
    // Fewer frames than asked for are fine, but each value returned must be finite and of a
    // plausible size.
    for (Integer k = 0; k < 2 * n; ++k) ASSERT_TRUE(std::isfinite(out[(size_t)k]) && std::fabs(out[(size_t)k]) < 2);
    EXPECT_EQ(out[128], 7.0f);
    EXPECT_EQ(out[129], 7.0f);
  }
  // Positions given per frame are held to the range.
  r.SetRatio(1);
  r.ReserveBlock(4);
  const Double at[4] = {-1e12, 1e12, NAN, 3.5};
  std::memcpy(r.Positions, at, sizeof(at));
  ASSERT_EQ(r.RenderAtPositions(out.data(), 4, false), 4);
  // The output is stereo, so out[0] and out[2] are the left values of the first two frames: -1e12
  // is held to frame 0 and 1e12 to frame 199. For NaN only a finite result is asked for.
  EXPECT_NEAR(out[0], Stored(s.get(), 0, 0), 1e-4);
  EXPECT_NEAR(out[2], Stored(s.get(), 199, 0), 1e-4);
  for (int k = 0; k < 8; ++k) EXPECT_TRUE(std::isfinite(out[(size_t)k]));
  // An empty sample and no sample render nothing.
  TWAVSample empty(1, sfInt16, 0, true);
  r.SetSource(&empty, true, -1, -1, -1, -1);
  EXPECT_EQ(r.Render(out.data(), 10, false), 0);
  r.SetSource(nullptr, false, -1, -1, -1, -1);
  EXPECT_EQ(r.Render(out.data(), 10, false), 0);
  EXPECT_EQ(r.RenderSample(out.data(), 10, false), 0);
}

// Data in the 64-bit float format has no kernel: nothing is rendered.
TEST(Resampler, SixtyFourBitFloatDataRendersNothing) {
  TWAVSample s(1, sfInt16, 100, true);
  TResampler r;
  r.SetSource(&s, false, -1, -1, -1, -1);
  // SetFormat comes after SetSource and replaces the format found there. One channel of 64-bit
  // values takes 8 bytes a frame, which is the shift of 3.
  r.SetFormat(1, sfFloat64);
  EXPECT_EQ(r.FrameShift, 3);
  EXPECT_EQ(r.Kernel, nullptr);
  std::vector<Single> out(10, 5.0f);
  EXPECT_EQ(r.Render(out.data(), 10, false), 0);
  EXPECT_EQ(out[0], 5.0f);
  Single* ch[1] = {out.data()};
  // Unlike Render, which leaves the buffer alone, ProvideInput must fill it with silence: the 5
  // turns into 0.
  r.ProvideInput(0, 10, ch);
  EXPECT_EQ(out[0], 0.0f);
}

// A band-limited stereo multi-tone, exact at any time.
double Tone(double T, int Channel) {
  const double f[4] = {440, 1870, 5300, 12100};
  double v = 0;
  for (int i = 0; i < 4; ++i) v += 0.2 * std::sin(2 * M_PI * f[i] * T + Channel * 0.7 + i);
  return v;
}

// Signal-to-noise ratio in dB against the exact tone; 60 dB means the error has a millionth of the
// signal's energy. Frames must be above 400, or nothing is summed.
double SnrOf(const std::vector<Single>& Out, Integer Frames, double InRate, double OutRate, double StartFrame) {
  double sig = 0, err = 0;
  // The first and last 200 frames are left out, so effects at the edges do not count.
  for (Integer k = 200; k < Frames - 200; ++k)
    for (int c = 0; c < 2; ++c) {
      // Output frame k lies at source frame StartFrame + k * InRate / OutRate, and dividing by
      // InRate turns that into seconds.
      const double exact = Tone((StartFrame + k * InRate / OutRate) / InRate, c);
      sig += exact * exact;
      const double e = Out[(size_t)(2 * k + c)] - exact;
      err += e * e;
    }
  // The floor keeps an error of exactly 0 from dividing by zero.
  return 10 * std::log10(sig / std::max(err, 1e-30));
}

// Frames of the tone at 44100 Hz, stereo float.
TWAVSample* ToneSample(Integer Frames) {
  std::vector<double> v((size_t)Frames * 2);
  for (Integer i = 0; i < Frames; ++i)
    for (int c = 0; c < 2; ++c) v[(size_t)(2 * i + c)] = Tone(i / 44100.0, c);
  return MakeSample(2, sfFloat32, v);
}

TEST(Resampler, SnrNeverFallsFromOneQualityStepToTheNext) {
  std::unique_ptr<TWAVSample> s(ToneSample(44100 / 4));
  double last = -1e9;
  for (Integer step = 1; step <= 10; ++step) {
    TResampler r;
    r.SetQuality(ResampleQualityTaps[step - 1]);
    r.SetSource(s.get(), false, -1, -1, -1, -1);
    r.SetRatio(44100.0 / 48000.0);
    // 9000 frames at a ratio of 0.91875 end near source frame 9269 of 11025, so even 512 taps on
    // each side stay inside the data.
    r.Position = 1000;
    const Integer frames = 9000;
    std::vector<Single> out((size_t)frames * 2);
    ASSERT_EQ(r.Render(out.data(), frames, false), frames);
    const double snr = SnrOf(out, frames, 44100, 48000, 1000);
    // Steps of equal quality may differ by rounding, hence the small slack. The first step is
    // compared with -1e9 and passes.
    EXPECT_GE(snr, last - 1e-6) << "step " << step;
    if (step == 4) {
      EXPECT_GT(snr, 60.0);
    }
    last = snr;
  }
}

// Through the library's resample source the output matches the exact signal.
TEST(Resampler, ResampleSourcePath) {
  const Integer in = 44100 / 2;
  std::unique_ptr<TWAVSample> s(ToneSample(in));
  // The array is declared before the resampler, which is given a pointer to it, so it outlives the
  // resampler.
  int32_t target[2] = {0, 48000};
  TResampler r;
  r.ElastiqueMode = 1;
  // Mode and target are in place before SetSource, after which the resample source must exist.
  r.Target = target;
  r.SetSource(s.get(), false, -1, -1, -1, -1);
  ASSERT_NE(r.ResampleSource, nullptr);
  r.SetRatio(44100.0 / 48000.0);
  // Advance counts output frames: 1000 * 48000 / 44100 of them move the source position by 1000
  // frames, the start that SnrOf is given below.
  r.Advance(1000 * 48000.0 / 44100.0);
  const Integer frames = 9000;
  std::vector<Single> out((size_t)frames * 2);
  ASSERT_EQ(r.RenderSample(out.data(), frames, false), frames);
  EXPECT_GT(SnrOf(out, frames, 44100, 48000, 1000), 80.0);
  // The position must follow the frames delivered, not what the source has read ahead: 1000 + 9000
  // * 0.91875 = 9268.75.
  EXPECT_NEAR(r.Position, 1000 + frames * 44100.0 / 48000.0, 1e-6);
  // Past the end of a range nothing is rendered.
  r.Position = in + 10;
  EXPECT_EQ(r.RenderSample(out.data(), 100, false), 0);
}

}  // namespace
