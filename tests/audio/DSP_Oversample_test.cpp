// The oversampler settles on constants, keeps zeros exact and matches a
// double-precision model of its all-pass sections.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/dsp/DSP_Oversample.h"

namespace {
// An all-pass section with y = x1 + c * (x - y1). For a constant input x1 = x and y1 = y, which
// leaves y = x for each c but -1, so a constant passes with gain 1 once the start has died away.
struct TModelSection {
  double x1 = 0, y1 = 0;
  double Run(double c, double x) {
    const double y = x1 + c * (x - y1);
    x1 = x;
    y1 = y;
    return y;
  }
};

struct TModelChains {
  TModelSection s[2][2][3];  // channel, chain, stage
  double Run(int Ch, int Chain, double X) {
    // The coefficients alternate between the chains: chain 0 takes entries 0, 2 and 4, chain 1
    // takes 1, 3 and 5.
    for (int st = 0; st < 3; ++st) X = s[Ch][Chain][st].Run(OversampleCoefs[st * 2 + Chain], X);
    return X;
  }
};
}  // namespace

TEST(Oversample, ConstantsSettleAndZerosStayExact) {
  TOversampleState st;
  std::memset(&st, 0, sizeof st);
  std::vector<float> in(2 * 400, 1.0f), up(4 * 400), down(2 * 200);
  Upsample2x(st, in.data(), up.data(), 400);
  // The last four floats are the two stereo output frames of the last input frame, the point
  // furthest from the zeroed start.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(up[up.size() - 1 - i], 1.0f, 1e-6f);
  std::memset(&st, 0, sizeof st);
  Downsample2x(st, in.data(), down.data(), 200);
  EXPECT_NEAR(down[down.size() - 1], 1.0f, 1e-6f);
  EXPECT_NEAR(down[down.size() - 2], 1.0f, 1e-6f);

  std::memset(&st, 0, sizeof st);
  // The output starts at 1, so a sample that is never written fails the check as well.
  std::vector<float> zeros(2 * 64, 0.0f), out(4 * 64, 1.0f);
  Upsample2x(st, zeros.data(), out.data(), 64);
  for (float v : out) ASSERT_EQ(v, 0.0f);
  Downsample2x(st, zeros.data(), out.data(), 32);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(out[i], 0.0f);
}

TEST(Oversample, MatchesTheSectionModel) {
  std::vector<float> in(2 * 300);
  for (size_t i = 0; i < in.size(); ++i) in[i] = (float)std::sin(0.37 * (double)i) * (i % 2 ? 0.5f : 0.9f);
  TOversampleState st;
  std::memset(&st, 0, sizeof st);
  std::vector<float> up(4 * 300);
  // In two calls: the state carries over.
  Upsample2x(st, in.data(), up.data(), 120);
  // 120 stereo frames are 240 input floats and, at twice the rate, 480 output floats.
  Upsample2x(st, in.data() + 240, up.data() + 480, 180);
  TModelChains m;
  for (int i = 0; i < 300; ++i)
    for (int ch = 0; ch < 2; ++ch) {
      const double x = in[2 * i + ch];
      const double a = m.Run(ch, 0, x), b = m.Run(ch, 1, x);
      // Of the two output frames for an input frame the first comes from chain 1, the second from
      // chain 0. The comparison is exact, so rounding to float may happen only at the end.
      ASSERT_EQ(up[4 * i + ch], (float)b);
      ASSERT_EQ(up[4 * i + 2 + ch], (float)a);
    }
  std::memset(&st, 0, sizeof st);
  std::vector<float> down(2 * 150);
  Downsample2x(st, in.data(), down.data(), 150);
  TModelChains d;
  for (int i = 0; i < 150; ++i)
    for (int ch = 0; ch < 2; ++ch) {
      // Going down, the earlier frame of each pair feeds chain 0 and the later one chain 1, and
      // the result is their mean.
      const double a = d.Run(ch, 0, in[4 * i + ch]), b = d.Run(ch, 1, in[4 * i + 2 + ch]);
      ASSERT_EQ(down[2 * i + ch], (float)((a + b) * 0.5));
    }
}
