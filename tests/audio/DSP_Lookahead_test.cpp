// The peak look-ahead against a brute-force running maximum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "audio/dsp/DSP_Lookahead.h"

namespace {
// Maximum of the last N magnitudes, zeros before the start.
std::vector<float> BruteForce(const std::vector<float>& Mags, int N) {
  std::vector<float> r(Mags.size());
  for (size_t i = 0; i < Mags.size(); ++i) {
    float m = 0;
    for (int k = 0; k < N && (size_t)k <= i; ++k) m = std::max(m, Mags[i - (size_t)k]);
    r[i] = m;
  }
  return r;
}
}  // namespace

TEST(PeakLookahead, MatchesTheRunningMaximumMonoAndStereo) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int n : {1, 2, 3, 4, 5, 16, 17, 441, 1000}) {
    TPeakLookahead la;
    la.SetWindow(n);
    const int total = 3 * n + 97;
    std::vector<float> mono(total), stereo(2 * total), monoMag(total), stereoMag(total);
    for (int i = 0; i < total; ++i) {
      // Decaying with bursts, so the maximum leaves the window often.
      const float env = (i % 37 == 0) ? 1.0f : 0.3f * std::exp(-(float)(i % 53) / 10.0f);
      mono[i] = u(rng) * env;
      stereo[2 * i] = u(rng) * env;
      stereo[2 * i + 1] = u(rng) * env;
      monoMag[i] = std::fabs(mono[i]);
      stereoMag[i] = std::max(std::fabs(stereo[2 * i]), std::fabs(stereo[2 * i + 1]));
    }
    const std::vector<float> wantMono = BruteForce(monoMag, n), wantStereo = BruteForce(stereoMag, n);
    for (int pass = 0; pass < 2; ++pass) {  // the second after Reset
      la.Reset();
      std::vector<float> out(total);
      // Uneven pieces cross the block edges at every offset.
      for (int at = 0, piece = 1; at < total; at += piece, piece = piece % 7 + 1) {
        const int c = std::min(piece, total - at);
        la.ProcessMono(&mono[at], &out[at], c);
      }
      ASSERT_EQ(out, wantMono) << "N " << n;
      la.Reset();
      la.ProcessStereo(stereo.data(), out.data(), total);
      ASSERT_EQ(out, wantStereo) << "N " << n;
    }
  }
}

TEST(PeakLookahead, WindowSetup) {
  TPeakLookahead la;
  EXPECT_EQ(la.Window(), 1);
  la.SetWindow(441);
  EXPECT_EQ(la.BlockSize(), 16);
  la.SetWindow(-3);
  EXPECT_EQ(la.Window(), 1);
  const float frame[2] = {0.2f, -0.7f};
  float out = 0;
  la.ProcessStereo(frame, &out, 1);
  EXPECT_FLOAT_EQ(out, 0.7f);
}
