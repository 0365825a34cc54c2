/*
 * Checks biquad design and the filter kernels apart from each other. Coefficients are made by
 * DesignBiquad from values prepared here, and their frequency response is computed directly and
 * compared with the gains known for each kind. The kernels then filter test signals with such
 * coefficients and are compared with a plain direct form in doubles. Which kernels run is a choice
 * shared by all callers, so the test that switches it sets the SSE2 build again at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "audio/dsp/DSP_FiltersEx.h"

namespace {

// F0 is a fraction of the sampling rate, so 0.5 is the highest frequency there is.
struct Design {
  double F0, Q, GainDB;
};

// Coefficients of a kind at f0 / fs, quality Q and gain, the way callers set
// them up: alpha = sin w0 / 2Q and, for the shelves, S = 2 sqrt(A).
TBiquadCoefs Make(Integer Kind, const Design& D) {
  // A is the root of the linear gain: 6 dB gives A = 1.413 and a gain of A * A = 1.995.
  const double w0 = 2 * M_PI * D.F0, A = std::pow(10.0, D.GainDB / 40);
  TBiquadCoefs c;
  c.Kind = Kind;
  const double alpha = std::sin(w0) / (2 * D.Q);
  const bool shelf = Kind == bqLowShelf || Kind == bqHighShelf;
  // The third argument changes its meaning with the kind: the shelf term for the two shelves, sin
  // w0 for the others.
  DesignBiquad(c, std::cos(w0), shelf ? 2 * std::sqrt(A) : std::sin(w0), alpha, A);
  return c;
}

double Response(const TBiquadCoefs& c, double F) {
  // Puts a point of the unit circle into the transfer function. The leading 1.0 below the line
  // stands because the coefficients are already divided by A0.
  const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * F), z2 = z1 * z1;
  return std::abs((c.B0 + c.B1 * z1 + c.B2 * z2) / (1.0 + c.A1 * z1 + c.A2 * z2));
}

}  // namespace

TEST(Biquad, KindsMatchTheCookbookResponses) {
  // With Q = 2 the low and high pass have a gain of 2 at F0. The shelves reach half their decibels
  // there, sqrt(1.995) = 1.413.
  const Design d{0.05, 2.0, 6.0};
  const double A2 = std::pow(10.0, 6.0 / 20);  // gain at the shelf's far side or the peak
  struct Case {
    Integer Kind;
    double F, Gain;
  } cases[] = {
      {bqLowPass, 0, 1},      {bqLowPass, 0.05, 2.0},   {bqLowPass, 0.5, 0},
      {bqBandPass, 0.05, 1},  {bqBandPass, 0, 0},       {bqBandPass, 0.5, 0},
      {bqNotch, 0.05, 0},     {bqNotch, 0, 1},          {bqNotch, 0.5, 1},
      {bqHighPass, 0.5, 1},   {bqHighPass, 0.05, 2.0},  {bqHighPass, 0, 0},
      {bqAllPass, 0.01, 1},   {bqAllPass, 0.05, 1},     {bqAllPass, 0.3, 1},
      {bqLowShelf, 0, A2},    {bqLowShelf, 0.5, 1},     {bqLowShelf, 0.05, std::sqrt(A2)},
      {bqPeaking, 0.05, A2},  {bqPeaking, 0, 1},        {bqPeaking, 0.5, 1},
      {bqHighShelf, 0.5, A2}, {bqHighShelf, 0, 1},      {bqHighShelf, 0.05, std::sqrt(A2)},
  };
  for (const Case& c : cases) EXPECT_NEAR(Response(Make(c.Kind, d), c.F), c.Gain, 1e-9) << c.Kind << " " << c.F;
}

TEST(Biquad, UnityGainIdentitiesAndUnknownKinds) {
  for (double f : {0.001, 0.01, 0.1, 0.3, 0.45}) {
    const TBiquadCoefs lp = Make(bqLowPass, {f, 0.7, 0}), hp = Make(bqHighPass, {f, 0.7, 0});
    // At frequency 0 the gain is the sum of the B over 1 plus the sum of the A, so equal sums mean
    // a gain of 1. At half the sampling rate z is -1, which turns the sign of the middle terms for
    // the high pass.
    EXPECT_NEAR(lp.B0 + lp.B1 + lp.B2, 1 + lp.A1 + lp.A2, 1e-12);
    EXPECT_NEAR(hp.B0 - hp.B1 + hp.B2, 1 - hp.A1 + hp.A2, 1e-12);
  }
  // Kinds outside 1 to 8 must leave the coefficients as they were, which the odd values make
  // visible.
  for (Integer kind : {0, 9, -1}) {
    TBiquadCoefs c;
    c.Kind = kind;
    c.B0 = 7, c.B1 = 6, c.B2 = 5, c.A1 = 4, c.A2 = 3;
    DesignBiquad(c, 0.5, 0.5, 0.5, 1);
    EXPECT_EQ(c.B0, 7);
    EXPECT_EQ(c.B1, 6);
    EXPECT_EQ(c.B2, 5);
    EXPECT_EQ(c.A1, 4);
    EXPECT_EQ(c.A2, 3);
  }
}

namespace {

// Direct form I on doubles, one channel.
std::vector<double> Reference(const TBiquadCoefs& c, const std::vector<double>& x, bool UseB1 = true) {
  // UseB1 = false drops the B1 term alone, as the reference for the NoB1 kernels.
  std::vector<double> y(x.size());
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    y[i] = c.B0 * x[i] + (UseB1 ? c.B1 * x1 : 0) + c.B2 * x2 - c.A1 * y1 - c.A2 * y2;
    // The older value must be moved on before the newer one is overwritten.
    x2 = x1, x1 = x[i], y2 = y1, y1 = y[i];
  }
  return y;
}

}  // namespace

TEST(Biquad, KernelsFilterLikeDirectFormOneInBothBuilds) {
  const TBiquadCoefs c = Make(bqPeaking, {0.1, 1.5, 9});
  std::vector<double> l(300), r(300);
  for (size_t i = 0; i < l.size(); ++i) l[i] = std::sin(i * 0.3) * 0.5, r[i] = (i % 7) * 0.1 - 0.3;
  const auto rl = Reference(c, l), rr = Reference(c, r), rlNoB1 = Reference(c, l, false);
  for (bool sse2 : {false, true}) {
    InstallBiquadKernels(sse2);
    EXPECT_EQ(InstalledBiquadBuild(), sse2 ? TBiquadBuild::SSE2 : TBiquadBuild::X87);
    // Mono in two blocks, in place: the state carries over.
    std::vector<float> m(l.begin(), l.end());
    TBiquadState s;
    BiquadMono32(c, s, m.data(), m.data(), 100);
    BiquadMono32(c, s, m.data() + 100, m.data() + 100, 200);
    for (size_t i = 0; i < m.size(); ++i) EXPECT_NEAR(m[i], rl[i], 2e-6) << i;

    std::vector<float> st(600), out(600);
    std::vector<double> st64(600), out64(600);
    for (size_t i = 0; i < 300; ++i) st[2 * i] = st64[2 * i] = (float)l[i], st[2 * i + 1] = st64[2 * i + 1] = (float)r[i];
    // Each run needs a state of its own, since a used one still holds the end of an earlier
    // signal.
    TBiquadState s2, s3, s4;
    BiquadStereo32(c, s2, st.data(), out.data(), 300);
    BiquadStereo64(c, s3, st64.data(), out64.data(), 300);
    for (size_t i = 0; i < 300; ++i) {
      EXPECT_NEAR(out[2 * i], rl[i], 2e-6);
      EXPECT_NEAR(out[2 * i + 1], rr[i], 2e-6);
    }
    // The 64-bit kernel on float-exact input.
    std::vector<double> lf(300), rf(300);
    // st64 was filled with values rounded to float, so the reference must start from those; the
    // original doubles differ by far more than 1e-12.
    for (size_t i = 0; i < 300; ++i) lf[i] = st64[2 * i], rf[i] = st64[2 * i + 1];
    const auto rl64 = Reference(c, lf), rr64 = Reference(c, rf), rlNo = Reference(c, lf, false);
    for (size_t i = 0; i < 300; ++i) {
      EXPECT_NEAR(out64[2 * i], rl64[i], 1e-12);
      EXPECT_NEAR(out64[2 * i + 1], rr64[i], 1e-12);
    }
    BiquadStereo64NoB1(c, s4, st64.data(), out64.data(), 300);
    for (size_t i = 0; i < 300; ++i) EXPECT_NEAR(out64[2 * i], rlNo[i], 1e-12);
    TBiquadState s5;
    BiquadStereo32NoB1(c, s5, st.data(), out.data(), 300);
    for (size_t i = 0; i < 300; ++i) EXPECT_NEAR(out[2 * i], rlNoB1[i], 2e-6);
  }
  // Leaves SSE2 installed for later tests, whatever order the loop above uses.
  InstallBiquadKernels(true);
}

TEST(Biquad, DecayingStateFlushesToExactZeros) {
  const TBiquadCoefs c = Make(bqLowPass, {0.1, 0.7, 0});
  TBiquadState s;
  float impulse[1] = {1.0f};
  BiquadMono32(c, s, impulse, impulse, 1);
  std::vector<float> zeros(4000, 0.0f);
  BiquadMono32(c, s, zeros.data(), zeros.data(), (Integer)zeros.size());
  // A recursive filter's tail only shrinks towards zero and would pass through denormal numbers,
  // which can be very slow. The state has to end at exact zeros instead.
  for (double v : s.V) EXPECT_EQ(v, 0.0);
  // Once flushed, silence stays exact silence.
  std::vector<float> more(10, 0.0f);
  BiquadMono32(c, s, more.data(), more.data(), 10);
  for (float v : more) EXPECT_EQ(v, 0.0f);
}
