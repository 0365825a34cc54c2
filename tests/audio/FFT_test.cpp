/*
 * Checks the FFT wrapper against a slow DFT written out here, then the bank of transforms that
 * builds power spectra from it. A TFFT is given its order, precision and normalisation by Init
 * before Forward and Inverse run. A TFFTBank is set up with a range of orders, one level for each,
 * then given windows, and only then analyses input into an output and a work buffer supplied by
 * the caller. The bank's merged result is compared with banks of one level each, and its frequency
 * estimate with the known pitch of a sine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "audio/dsp/DSP_FFT.h"
#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/SoundProcs.h"

namespace {

// The packed layout R0, R1, I1, ..., R(N/2) of a naive DFT.
template <typename T>
std::vector<double> NaiveDFT(const std::vector<T>& x) {
  // n must be even. A real input has no imaginary part at bins 0 and n/2, so n values hold
  // everything: for n = 8, R0 is at 0, R1 and I1 at 1 and 2, R3 and I3 at 5 and 6, and R4 at 7.
  const size_t n = x.size();
  std::vector<double> out(n);
  for (size_t k = 0; k <= n / 2; ++k) {
    std::complex<long double> s = 0;
    for (size_t j = 0; j < n; ++j) s += (long double)x[j] * std::polar(1.0L, -2.0L * M_PI * k * j / n);
    if (k == 0)
      out[0] = (double)s.real();
    else if (k == n / 2)
      out[n - 1] = (double)s.real();
    else
      out[2 * k - 1] = (double)s.real(), out[2 * k] = (double)s.imag();
  }
  return out;
}

}  // namespace

TEST(FFT, OrderForSize) {
  struct Case {
    // The order is that of the smallest power of two not below N, but at least 1, so sizes 0 and 1
    // give 1 as well.
    Integer N, Order;
  } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {1024, 10}, {1025, 11}};
  for (const Case& c : cases) EXPECT_EQ(FFTOrderForSize(c.N), c.Order) << c.N;
}

TEST(FFT, InitRefusesBadPrecision) {
  ASSERT_TRUE(IPPAvailable());
  TFFT f;
  // Only precisions 1 (float) and 2 (double) are used with success here; 3 and 0 are refused. A
  // refused Init leaves no Spec, Forward then answers false, and the same object can still be set
  // up afterwards.
  EXPECT_FALSE(f.Init(4, 3, 0, 8));
  EXPECT_FALSE(f.Init(4, 0, 0, 8));
  EXPECT_EQ(f.Spec, nullptr);
  EXPECT_FALSE(f.Forward(nullptr, nullptr, nullptr));
  EXPECT_TRUE(f.Init(4, 1, 2, 8));
  EXPECT_EQ(f.Order, 4);
  EXPECT_EQ(f.Precision, 1);
  EXPECT_GE(f.GetWorkSize(), 0);
}

TEST(FFT, ForwardMatchesANaiveDFTInBothPrecisions) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-1, 1);
  // Sizes 2, 8 and 64. Size 2 is the edge of the packed layout, with R0 and R1 and no complex pair
  // between them.
  for (Integer order : {1, 3, 6}) {
    const Integer n = 1 << order;
    std::vector<float> x(n);
    for (float& v : x) v = u(rng);
    const std::vector<double> ref = NaiveDFT(x);

    TFFT f;
    ASSERT_TRUE(f.Init(order, 1, 2, 8));
    std::vector<float> out(n);
    ASSERT_TRUE(f.Forward(x.data(), out.data(), nullptr));
    for (Integer i = 0; i < n; ++i) EXPECT_NEAR(out[i], ref[i], 1e-4) << order << " " << i;

    TFFT d;
    ASSERT_TRUE(d.Init(order, 2, 2, 8));
    // Widening float to double is exact, so the reference made from the floats also holds for the
    // tighter double check.
    std::vector<double> xd(x.begin(), x.end()), outd(n);
    ASSERT_TRUE(d.Forward(xd.data(), outd.data(), nullptr));
    for (Integer i = 0; i < n; ++i) EXPECT_NEAR(outd[i], ref[i], 1e-11) << order << " " << i;
  }
}

TEST(FFT, InverseRoundTripsWithEachNormalisation) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> u(-1, 1);
  const Integer order = 8, n = 1 << order;
  std::vector<float> x(n);
  for (float& v : x) v = u(rng);
  struct Case {
    // Flags 1, 2 and 4 give the input back, whichever way the scaling is split; 8 scales nowhere,
    // so 256 values come back 256 times as large.
    Integer Flag;
    double Scale;  // forward then inverse multiplies by this
  } cases[] = {{1, 1}, {2, 1}, {4, 1}, {8, (double)n}};
  for (const Case& c : cases) {
    TFFT f;
    ASSERT_TRUE(f.Init(order, 1, 1, c.Flag));
    std::vector<float> spec(n), back(n);
    ASSERT_TRUE(f.Forward(x.data(), spec.data(), nullptr));
    ASSERT_TRUE(f.Inverse(spec.data(), back.data(), nullptr));
    // The tolerance grows with the scale, because the rounding error is multiplied along with the
    // signal.
    for (Integer i = 0; i < n; ++i) EXPECT_NEAR(back[i], x[i] * c.Scale, 1e-4 * c.Scale) << c.Flag;
  }
  // In place, and on the object's own data buffer.
  TFFT f;
  ASSERT_TRUE(f.Init(order, 2, 2, 2));
  std::vector<double> xd(x.begin(), x.end()), y = xd;
  ASSERT_TRUE(f.Forward(y.data(), y.data(), nullptr));
  ASSERT_TRUE(f.Inverse(y.data(), y.data(), nullptr));
  for (Integer i = 0; i < n; ++i) EXPECT_NEAR(y[i], xd[i], 1e-12);
  double* buf = (double*)f.GetDataBuffer();
  ASSERT_NE(buf, nullptr);
  std::copy(xd.begin(), xd.end(), buf);
  // Null source and destination mean the object's own buffer, which is transformed in place.
  ASSERT_TRUE(f.Forward(nullptr, nullptr, nullptr));
  const std::vector<double> ref = NaiveDFT(xd);
  for (Integer i = 0; i < n; ++i) EXPECT_NEAR(buf[i], ref[i], 1e-9);
}

namespace {

std::vector<float> Sine(Integer Count, double Freq, double Rate, double Amp = 0.5) {
  std::vector<float> v((size_t)Count);
  for (Integer i = 0; i < Count; ++i) v[(size_t)i] = (float)(Amp * std::sin(2 * M_PI * Freq * i / Rate + 0.3));
  return v;
}

}  // namespace

TEST(FFTBank, SetupWindowsAndBinLimits) {
  TFFTBank bank;
  ASSERT_TRUE(bank.Setup(10, 8, 1, 1, 8));
  // Orders 10, 9 and 8 make three levels, the finest first. Level 0 has 1024 / 2 + 1 = 513 bins,
  // and that is its limit until one is set.
  ASSERT_EQ(bank.Levels.size(), 3u);
  EXPECT_EQ(bank.Levels[2]->Order, 8);
  EXPECT_EQ(bank.Levels[0]->BinLimit, 513);
  EXPECT_EQ(bank.DeepestLevel, 2);
  bank.SetBinLimits(100, 8);
  EXPECT_EQ(bank.Levels[0]->BinLimit, 100);
  EXPECT_EQ(bank.Levels[1]->BinLimit, 50);
  EXPECT_EQ(bank.Levels[2]->BinLimit, 129);  // factor 2 is not above 3.5
  bank.ResetBinLimits();
  EXPECT_EQ(bank.Levels[1]->BinLimit, 257);

  // Each level takes half the window length of the one before: 1000, 500, 250.
  bank.SetWindow(1000, wkHann, 0);
  EXPECT_EQ(bank.Levels[0]->WindowLength, 1000);
  EXPECT_EQ(bank.Levels[2]->WindowLength, 250);
  std::vector<float> hann(1000);
  const double sum = FillWindow(hann.data(), 1000, wkHann, 0);
  // The norm is one over the squared sum of the window, which takes the window's own gain out of
  // the power.
  EXPECT_FLOAT_EQ(bank.Levels[0]->WindowNorm, (float)(1 / (sum * sum)));
  const float mid = bank.Levels[0]->Window[500];
  bank.SetWindow(1000, wkBlackmanHarris, 0);  // same length: the old window stays
  EXPECT_EQ(bank.Levels[0]->Window[500], mid);
  bank.ClearWindows();
  EXPECT_EQ(bank.Levels[0]->WindowLength, -1);
  bank.SetWindow(1000, wkBlackmanHarris, 0);
  EXPECT_NE(bank.Levels[0]->Window[500], mid);

  // The windows are 1000, 500 and 250 long. Level 1 is the first to fit into 600; none fits into
  // 10, and the last level is taken.
  bank.SetMaxWindowLength(600);
  EXPECT_EQ(bank.DeepestLevel, 1);
  bank.SetMaxWindowLength(10);
  EXPECT_EQ(bank.DeepestLevel, 2);
  EXPECT_GE(bank.GetWorkSize(), 5 * 1024 * 4);
  // Orders of 0 are no failure: they empty the bank.
  EXPECT_TRUE(bank.Setup(0, 0, 1, 1, 8));
  EXPECT_TRUE(bank.Levels.empty());
}

TEST(FFTBank, TheSameRequestedLengthKeepsTheWindowEvenPastTheTransform) {
  // Level 0 holds 1024 values: a request of 4000 gives windows held to each
  // transform, and asking for 4000 again with another kind changes nothing.
  for (Integer length : {1000, 4000}) {
    TFFTBank bank;
    ASSERT_TRUE(bank.Setup(10, 9, 1, 1, 8));
    bank.SetWindow(length, wkHann, 0);
    EXPECT_EQ(bank.Levels[0]->WindowLength, std::min<Integer>(length, 1024));
    // For 4000 the halves are 2000, cut to 512. A new request must therefore be compared with the
    // length asked for and not the length held, or 4000 would never look unchanged.
    EXPECT_EQ(bank.Levels[1]->WindowLength, std::min<Integer>(length / 2, 512));
    const float mid = bank.Levels[0]->Window[400];
    bank.SetWindow(length, wkBlackmanHarris, 0);
    EXPECT_EQ(bank.Levels[0]->Window[400], mid) << length;
    bank.ClearWindows();
    bank.SetWindow(length, wkBlackmanHarris, 0);
    // Shows that the two kinds differ at this point, without which the equality above would prove
    // nothing.
    EXPECT_NE(bank.Levels[0]->Window[400], mid) << length;
  }
}

TEST(FFTBank, SilenceAndTheThreshold) {
  TFFTBank bank;
  bank.Setup(9, 7, 1, 1, 8);
  bank.SetWindow(512, wkHann, 0);
  std::vector<Byte> work((size_t)bank.GetWorkSize());
  std::vector<float> in(512, 0.0f), out(257, 5.0f);
  // The negative value makes sure that magnitude counts: 1e-6 is still silence, 2e-6 below is not.
  in[100] = -1e-6f;
  EXPECT_TRUE(bank.Analyze(in.data(), out.data(), work.data()));
  // Silence must be written out as zeros; the 5.0 put there beforehand would show a buffer left
  // alone.
  for (float v : out) EXPECT_EQ(v, 0.0f);
  in[200] = 2e-6f;
  EXPECT_FALSE(bank.Analyze(in.data(), out.data(), work.data()));
}

TEST(FFTBank, SingleLevelPowerOfASine) {
  // Bin-centred sine of amplitude a under a window w: the bin's power is
  // (a/2)^2 (sum w)^2 L / (sum w)^2 = a^2 L / 4.
  const Integer n = 1024;
  TFFTBank bank;
  bank.Setup(10, 10, 1, 2, 8);
  bank.SetWindow(n, wkHann, 0);
  std::vector<Byte> work((size_t)bank.GetWorkSize());
  const std::vector<float> in = Sine(n, 64, n, 0.5);
  std::vector<float> out(n / 2 + 1);
  EXPECT_FALSE(bank.Analyze(in.data(), out.data(), work.data()));
  // With a = 0.5 and L = 1024 this is 0.25 * 1024 / 4 = 64.
  EXPECT_NEAR(out[64], 0.25 * n / 4, 0.5);
  EXPECT_LT(out[70], out[64] * 1e-6);
}

TEST(FFTBank, LevelsMergeByTheMinimumBelowTheLimitAndTheCoarseAbove) {
  const Integer n0 = 1024;
  TFFTBank two, one;
  two.Setup(10, 9, 1, 2, 8);
  // Holds level 1 of the two-level bank alone, as fine further down holds level 0, so both inputs
  // of the merge are known.
  one.Setup(9, 9, 1, 2, 8);
  two.SetWindow(n0, wkHann, 0);
  one.SetWindow(n0 / 2, wkHann, 0);
  std::vector<float> in = Sine(n0, 100.5, n0);
  const std::vector<float> noise = Sine(n0, 301, n0, 0.01);
  for (size_t i = 0; i < in.size(); ++i) in[i] += noise[i];
  std::vector<Byte> w2((size_t)two.GetWorkSize()), w1((size_t)one.GetWorkSize());
  std::vector<float> out2(n0 / 2 + 1), coarse(n0 / 4 + 1);
  // Level 1 of the bank sees the middle 512 values.
  one.Analyze(in.data() + n0 / 4, coarse.data(), w1.data());
  TFFTBank fine;
  fine.Setup(10, 10, 1, 2, 8);
  fine.SetWindow(n0, wkHann, 0);
  std::vector<Byte> wf((size_t)fine.GetWorkSize());
  std::vector<float> p0(n0 / 2 + 1);
  fine.Analyze(in.data(), p0.data(), wf.data());

  // Set after Setup, which makes the levels.
  two.Levels[0]->BinLimit = 150;
  two.Analyze(in.data(), out2.data(), w2.data());
  for (Integer j = 0; j < 150; ++j) {
    // Coarse bins are twice as wide, so fine bins 1 and 2 read coarse bin 1, and 3 and 4 read bin
    // 2.
    const float d = j == 0 ? coarse[0] : coarse[(size_t)(j + 1) / 2];
    // A sine's power grows with the transform length, so the half-length level shows half of it;
    // doubling makes the two comparable before the smaller one is taken.
    EXPECT_FLOAT_EQ(out2[(size_t)j], std::min(p0[(size_t)j], 2 * d)) << j;
  }
  // From the limit on, the coarse power is taken as it is, without the doubling.
  for (Integer j = 150; j <= n0 / 2; ++j) EXPECT_FLOAT_EQ(out2[(size_t)j], coarse[(size_t)(j + 1) / 2]) << j;
}

TEST(FFTBank, FrequencyEstimateOfASine) {
  const double rate = 44100, freq = 1000.3;
  const Integer order = 12, n = 1 << order;
  TFFTBank bank;
  bank.SetFrequencyEstimate(1);
  bank.Setup(order, order - 2, 1, 2, 8);
  EXPECT_EQ(bank.Levels[0]->Hop, 1);
  bank.SetWindow(n, wkHann, 0);
  std::vector<Byte> work((size_t)bank.GetWorkSize());
  // One value more than the transform: with a hop of 1 the estimate needs a second transform that
  // starts one value later.
  const std::vector<float> in = Sine(n + 1, freq, rate);
  // The powers come first and the estimates behind them, n/2 + 1 values each.
  std::vector<float> out(2 * (n / 2 + 1));
  EXPECT_FALSE(bank.Analyze(in.data(), out.data(), work.data()));
  const float* est = out.data() + n / 2 + 1;
  const double bin = freq * n / rate;  // 92.9...
  const Integer k = (Integer)std::lround(bin);
  // The sine lies at bin 92.9, and its neighbours 92, 93 and 94 must all name that place instead
  // of their own number.
  for (Integer j : {k - 1, k, k + 1}) EXPECT_NEAR(est[j], bin, 0.02) << j;
  // The first and last bins give their own number as the estimate.
  EXPECT_EQ(est[0], 0.0f);
  EXPECT_EQ(est[n / 2], (float)(n / 2));
  // The power peaks at the sine's bin.
  Integer peak = 0;
  for (Integer j = 0; j <= n / 2; ++j)
    if (out[(size_t)j] > out[(size_t)peak]) peak = j;
  EXPECT_EQ(peak, k);
  // Takes effect on the existing levels, without another Setup.
  bank.SetFrequencyEstimate(0);
  EXPECT_EQ(bank.Levels[0]->Hop, 0);
}
