// The time stretcher through the binding and the library's stand-in.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_Stretching.h"
#include "foundation/SharedLibs.h"
#include "support/SoxSignals.h"

namespace {
// One rate for every signal here, so frame counts below read as seconds: 44100 frames are one
// second.
constexpr int kRate = 44100;

// Interleaved, with the same value in each channel of a frame and a peak of 0.5. Because the
// channels are equal, measuring one of them is enough.
std::vector<float> Sine(double Hz, size_t Frames, size_t Channels = 1) {
  std::vector<float> v(Frames * Channels);
  for (size_t i = 0; i < Frames; ++i)
    for (size_t c = 0; c < Channels; ++c) v[i * Channels + c] = (float)(0.5 * std::sin(2 * M_PI * Hz * (double)i / kRate));
  return v;
}

// Picks the first value of each interleaved frame, so the mono measuring helpers can be used on
// stereo output.
std::vector<float> Channel0(const std::vector<float>& V, size_t Channels) {
  std::vector<float> r(V.size() / Channels);
  for (size_t i = 0; i < r.size(); ++i) r[i] = V[i * Channels];
  return r;
}
}  // namespace

TEST(TimeStretcher, ClampStretchFactors) {
  struct {
    double Ratio, Pitch, WantRatio, WantPitch;
  } cases[] = {
      {0.05, 1.0, 0.1, 1.0}, {20, 1.0, 10, 1.0}, {2, 8, 2, 4}, {0.2, 0.1, 0.2, 0.5},
      {1, 1, 1, 1},          {1, 0.1, 1, 0.25},   {10, 2, 10, 1}, {0.1, 5, 0.1, 4},
  };
  // Two limits act together. The ratio is held to 0.1 to 10 and the pitch to 0.25 to 4, and their
  // product must also stay within 0.1 to 10. That is why ratio 10 with pitch 2 comes back with
  // pitch 1, and ratio 0.2 with pitch 0.1 comes back with pitch 0.5.
  for (auto& c : cases) {
    double r = c.Ratio, p = c.Pitch;
    // Both arguments are changed in place, so copies go in and the inputs remain for the failure
    // message.
    ClampStretchFactors(r, p);
    EXPECT_DOUBLE_EQ(r, c.WantRatio) << c.Ratio << " " << c.Pitch;
    EXPECT_DOUBLE_EQ(p, c.WantPitch) << c.Ratio << " " << c.Pitch;
  }
}

TEST(TimeStretcher, StretchKeepsThePitchAndPitchShifts) {
  for (int mode : {1, 7}) {
    for (size_t channels : {1u, 2u}) {
      TTimeStretcher s;
      ASSERT_EQ(s.CreateEngine(512, (Integer)channels, mode, kRate), 0);
      const size_t in = kRate;
      const std::vector<float> src = Sine(440, in, channels);
      // Filled with 1.0, so frames that Process left alone would show as a flat run without zero
      // crossings.
      std::vector<float> out((size_t)(in * 1.5) * channels, 1.0f);
      // No ratio is passed: it follows from the two frame counts, 66150 out of 44100, which is
      // 1.5.
      s.Process(src.data(), out.data(), true, (Integer)channels, 1.0, (Integer)(in * 1.5), (Integer)in);
      const std::vector<float> o = Channel0(out, channels);
      EXPECT_NEAR(ZeroCrossingFrequency(o, 4000, o.size() - 4000, kRate), 440, 4) << mode << " " << channels;
      EXPECT_GT(AudibleLength(o, 0.1f), o.size() - 3000);
      // A second call resets the engine: pitch 2 doubles the frequency.
      std::vector<float> up(in * channels);
      s.Process(src.data(), up.data(), true, (Integer)channels, 2.0, (Integer)in, (Integer)in);
      const std::vector<float> u = Channel0(up, channels);
      EXPECT_NEAR(ZeroCrossingFrequency(u, 4000, u.size() - 4000, kRate), 880, 8) << mode << " " << channels;
    }
  }
}

TEST(TimeStretcher, SixteenBitSources) {
  TTimeStretcher s;
  ASSERT_EQ(s.CreateEngine(256, 2, 0, kRate), 0);
  const std::vector<float> f = Sine(300, kRate / 2, 2);
  std::vector<int16_t> src(f.size());
  // A peak of 0.5 becomes about 16384 here. The peak check at the end shows that Process scales it
  // back to float range.
  for (size_t i = 0; i < f.size(); ++i) src[i] = (int16_t)std::lround(f[i] * 32767);
  std::vector<float> out(f.size());
  s.Process(src.data(), out.data(), false, 2, 1.0, kRate / 2, kRate / 2);
  const std::vector<float> o = Channel0(out, 2);
  EXPECT_NEAR(ZeroCrossingFrequency(o, 3000, o.size() - 3000, kRate), 300, 3);
  double peak = 0;
  for (float v : o) peak = std::max(peak, (double)std::fabs(v));
  EXPECT_NEAR(peak, 0.5, 0.1);
}

// The control sample's ratio rules per block: a 440 to 880 Hz step in the
// middle of the input moves in the output as the ratios place it.
TEST(TimeStretcher, ControlSampleChangesTheRatio) {
  const Integer n = 2 * kRate, block = 256;
  std::vector<float> src = Sine(440, (size_t)n);
  const std::vector<float> high = Sine(880, (size_t)n);
  // At frame 44100, one second in, both tones have completed whole cycles, so the splice makes no
  // jump.
  std::copy(high.begin() + n / 2, high.end(), src.begin() + n / 2);
  auto stepAt = [](const std::vector<float>& V) {
    // The first 2048-frame window clearly above 660 Hz.
    for (size_t at = 0; at + 2048 < V.size(); at += 512)
      if (ZeroCrossingFrequency(V, at, at + 2048, kRate) > 700) return (double)at + 1024;
    // No window was high enough. A negative position fails the lower bounds below instead of
    // passing as a step.
    return -1.0;
  };
  TTimeStretcher s;
  ASSERT_EQ(s.CreateEngine(block, 1, 1, kRate), 0);
  // 88200 / 256 is 344 whole blocks; the extra one covers the 136 frames left over.
  const Integer blocks = n / block + 1;
  TWAVSample control(2, sfFloat32, blocks, true);
  for (Integer j = 0; j < blocks; ++j) {
    // One control frame per block, with the ratio in channel 0. Blocks 0 to 86 start before frame
    // 22050 and get ratio 1, the others ratio 2.
    control.SetValue(j, 0, j * block < n / 4 ? 1.0f : 2.0f);
    control.SetValue(j, 1, 1.0f);
  }
  // The stretcher is handed the address of a local sample, which has to outlive the Process calls
  // that use it.
  s.ControlSample = &control;
  std::vector<float> out((size_t)n);
  s.Process(src.data(), out.data(), true, 1, 1.0, n, n);
  // Ratio 1 throughout puts the step in the middle; ratio 2 from the first
  // quarter on puts it near three quarters (less the engine's look-ahead).
  std::vector<float> plain((size_t)n);
  TWAVSample ones(2, sfFloat32, blocks, true);
  for (Integer j = 0; j < blocks; ++j) ones.SetValue(j, 0, 1.0f), ones.SetValue(j, 1, 1.0f);
  s.ControlSample = &ones;
  s.Process(src.data(), plain.data(), true, 1, 1.0, n, n);
  EXPECT_NEAR(stepAt(plain), 0.5 * n, 0.03 * n);
  // Ideally the first 22050 frames pass unchanged and the next 22050 become 44100, which puts the
  // step at 66150, or 0.75 n. The lower bound lies above what ratio 1 can give.
  EXPECT_GT(stepAt(out), 0.58 * n);
  EXPECT_LT(stepAt(out), 0.8 * n);
  // Channel 1 of this sample still holds 1.0, so the loop below needs to rewrite just the ratios.
  s.ControlSample = &control;

  // Ratio 0.5 throughout: the engine delivers about half, the rest is zero.
  for (Integer j = 0; j < blocks; ++j) control.SetValue(j, 0, 0.5f);
  // Starting from 1.0 means that a silent tail must have been written by Process.
  std::vector<float> shortOut((size_t)n, 1.0f);
  s.Process(src.data(), shortOut.data(), true, 1, 1.0, n, n);
  const size_t audible = AudibleLength(shortOut, 0.0f);
  EXPECT_NEAR((double)audible, 0.5 * n, 0.05 * n);
  EXPECT_LT(audible, (size_t)n);
}

namespace {
bool StretchWithoutLibrary() {
  // Has to be set before the first engine is created, since that is when the library gets looked
  // up.
  SharedDllFolder = ORBIT_BIN_DIR "/../testlibs/elastique_missing/";
  TTimeStretcher s;
  // CreateEngine answers 1 here, against 0 on success. Process must still overwrite the whole
  // output with zeros.
  bool ok = s.CreateEngine(256, 1, 1, kRate) == 1;
  std::vector<float> src(1000, 0.5f);
  std::vector<float> out(1000, 1.0f);
  s.Process(src.data(), out.data(), true, 1, 1.0, 1000, 1000);
  for (float v : out) ok = ok && v == 0.0f;
  return ok;
}
}  // namespace

TEST(TimeStretcher, WithoutTheLibraryTheOutputIsZero) {
  // This style starts the test program anew for the child. A plain fork would inherit a library
  // bound by an earlier test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(StretchWithoutLibrary() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
