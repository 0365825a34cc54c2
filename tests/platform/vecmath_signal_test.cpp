// Signal entries of vecmath_v2 against reference loops and hand-worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "support/VecmathLib.h"

namespace {

// dlerror() adds the dynamic loader's message to the failure, which tells a library that could not
// be loaded apart from an entry that misbehaves.
TEST(VecmathSignal, LibraryLoads) { ASSERT_TRUE(VecmathLib::Get().Loaded()) << dlerror(); }

TEST(VecmathSignal, ErrorsForNullPointersAndBadLengths) {
  // Each call below has just one bad argument, so the expected status belongs to that argument
  // alone. A length of 0 counts as an error, like a negative one, and is not an empty success.
  float a[4] = {};
  EXPECT_EQ(VM(ippsZero_32f)(nullptr, 4), ippStsNullPtrErr);
  EXPECT_EQ(VM(ippsZero_32f)(a, 0), ippStsSizeErr);
  EXPECT_EQ(VM(ippsMul_32f)(a, nullptr, a, 4), ippStsNullPtrErr);
  EXPECT_EQ(VM(ippsConv_32f)(a, 0, a, 4, a), ippStsSizeErr);
  EXPECT_EQ(VM(ippsMulC_32f_I)(2.0f, a, -1), ippStsSizeErr);
  EXPECT_EQ(VM(ippMalloc)(0), nullptr);
}

TEST(VecmathSignal, MallocIsAlignedAndUsable) {
  void* p = VM(ippMalloc)(1000);
  ASSERT_NE(p, nullptr);
  // The block must start on a 64-byte boundary. The memset that follows writes all 1000 bytes, and
  // the block goes back through ippFree, the partner of ippMalloc.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
  std::memset(p, 0xAB, 1000);
  VM(ippFree)(p);
}

TEST(VecmathSignal, MoveAllowsOverlapBothWays) {
  uint8_t b[10];
  std::iota(b, b + 10, 0);
  // The destination starts 2 bytes above the source and overlaps it. A plain forward byte loop
  // would read bytes it had already overwritten and repeat 0, 1 to the end.
  ASSERT_EQ(VM(ippsMove_8u)(b, b + 2, 8), ippStsNoErr);
  const uint8_t up[10] = {0, 1, 0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(0, std::memcmp(b, up, 10));
  float f[6] = {0, 1, 2, 3, 4, 5};
  // Here the destination lies below the source, so copying backwards would be the wrong order.
  // Only five values move, and f[5] keeps its 5.
  ASSERT_EQ(VM(ippsMove_32f)(f + 1, f, 5), ippStsNoErr);
  const float down[6] = {1, 2, 3, 4, 5, 5};
  EXPECT_EQ(0, std::memcmp(f, down, sizeof f));
}

TEST(VecmathSignal, InterleaveThroughChannelPointers) {
  const float l[3] = {1, 2, 3}, r[3] = {10, 20, 30}, c[3] = {100, 200, 300};
  // The channels are passed as a table of pointers, and sample i of channel k goes to out[3 * i +
  // k]: the first three outputs are l[0], r[0] and c[0].
  const float* src[3] = {l, r, c};
  float out[9];
  ASSERT_EQ(VM(ippsInterleave_32f)(src, 3, 3, out), ippStsNoErr);
  const float expect[9] = {1, 10, 100, 2, 20, 200, 3, 30, 300};
  EXPECT_EQ(0, std::memcmp(out, expect, sizeof out));
  float a[3], b[3], d[3];
  float* dst[3] = {a, b, d};
  // This reads the block interleaved above, so the three results must equal the original channels
  // bit for bit.
  ASSERT_EQ(VM(ippsDeinterleave_32f)(out, 3, 3, dst), ippStsNoErr);
  EXPECT_EQ(0, std::memcmp(a, l, sizeof a));
  EXPECT_EQ(0, std::memcmp(b, r, sizeof b));
  EXPECT_EQ(0, std::memcmp(d, c, sizeof d));

  const int16_t s0[2] = {1, -2}, s1[2] = {3, -4};
  // The 16-bit entries use the same layout; the negative samples show that signs survive both
  // directions.
  const int16_t* s16[2] = {s0, s1};
  int16_t st[4];
  ASSERT_EQ(VM(ippsInterleave_16s)(s16, 2, 2, st), ippStsNoErr);
  const int16_t est[4] = {1, 3, -2, -4};
  EXPECT_EQ(0, std::memcmp(st, est, sizeof st));
  int16_t o0[2], o1[2];
  int16_t* d16[2] = {o0, o1};
  ASSERT_EQ(VM(ippsDeinterleave_16s)(st, 2, 2, d16), ippStsNoErr);
  EXPECT_EQ(0, std::memcmp(o0, s0, sizeof o0));
  EXPECT_EQ(0, std::memcmp(o1, s1, sizeof o1));
}

TEST(VecmathSignal, Convert32f32sRoundingModesAndSaturation) {
  // The input is divided by 2^sf before rounding: 5.0 with sf 1 becomes 2.5 and rounds to 2, while
  // 0.75 with sf -2 becomes 3. ippRndNear sends ties to the even neighbour, ippRndFinancial sends
  // them away from zero, and ippRndZero cuts off the fraction. 1.0 with sf -31 is 2^31, one more
  // than INT32_MAX, so it saturates. NaN gives 0.
  struct Case { float in; int sf; IppRoundMode mode; int32_t out; };
  const Case cases[] = {
      {2.5f, 0, ippRndNear, 2},        {3.5f, 0, ippRndNear, 4},       {-2.5f, 0, ippRndNear, -2},
      {2.5f, 0, ippRndFinancial, 3},   {-2.5f, 0, ippRndFinancial, -3}, {2.7f, 0, ippRndZero, 2},
      {-2.7f, 0, ippRndZero, -2},      {0.75f, -2, ippRndNear, 3},     {5.0f, 1, ippRndNear, 2},
      {3e9f, 0, ippRndNear, INT32_MAX}, {-3e9f, 0, ippRndNear, INT32_MIN}, {1.0f, -31, ippRndNear, INT32_MAX},
      {NAN, 0, ippRndNear, 0},
  };
  for (const Case& c : cases) {
    // Starting from 12345 shows that the entry really writes its result, above all in the NaN
    // case, where the expected value is 0.
    int32_t out = 12345;
    ASSERT_EQ(VM(ippsConvert_32f32s_Sfs)(&c.in, &out, 1, c.mode, c.sf), ippStsNoErr);
    EXPECT_EQ(out, c.out) << c.in << " sf " << c.sf << " mode " << c.mode;
  }
}

TEST(VecmathSignal, Convert32s16sScalesWithRoundingAndSaturation) {
  // Positive factors divide and negative ones multiply. 98304 / 65536 = 1.5 rounds to 2 and 32768
  // / 65536 = 0.5 to 0; 5 / 2 = 2.5 gives 2 and 7 / 2 = 3.5 gives 4, so ties go to even. 100 * 2^9
  // = 51200 exceeds 16 bits and stops at 32767, while -100 * 4 = -400 fits.
  struct Case { int32_t in; int sf; int16_t out; };
  const Case cases[] = {
      {65536, 16, 1},     {98304, 16, 2},  {32768, 16, 0},  {-32768, 16, 0}, {-98304, 16, -2},
      {1 << 30, 8, 32767}, {-(1 << 30), 8, -32768}, {5, 1, 2}, {7, 1, 4}, {100, -9, 32767},
      {-100, -2, -400},   {123, 0, 123},
  };
  for (const Case& c : cases) {
    int16_t out = 0;
    ASSERT_EQ(VM(ippsConvert_32s16s_Sfs)(&c.in, &out, 1, c.sf), ippStsNoErr);
    EXPECT_EQ(out, c.out) << c.in << " sf " << c.sf;
  }
}

TEST(VecmathSignal, Convert32f24sWritesLittleEndianTriplets) {
  // Full scale with scale factor -23: 1.0 saturates at 0x7FFFFF, -1.0 is
  // 0x800000, 0.5 is 0x400000, one step is 2^-23.
  const float in[6] = {1.0f, -1.0f, 0.5f, 1.0f / 8388608.0f, -1.0f / 8388608.0f, 1.5f / 8388608.0f};
  uint8_t out[18];
  // The low byte of each value comes first, so 0x400000 is stored as 00 00 40. One step below zero
  // is -1, or FF FF FF, and 1.5 steps is a tie that rounds to 2.
  ASSERT_EQ(VM(ippsConvert_32f24s_Sfs)(in, out, 6, -23), ippStsNoErr);
  const uint8_t expect[18] = {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x00, 0x00, 0x40,
                              0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00};
  EXPECT_EQ(0, std::memcmp(out, expect, 18));

  float back[6];
  // Reading back applies no scale, so the results are counts of steps and not the original
  // fractions. The third byte carries the sign: 00 00 80 must become -8388608. These values are
  // exact in a float, so the comparison is exact as well.
  ASSERT_EQ(VM(ippsConvert_24s32f)(expect, back, 6), ippStsNoErr);
  const float values[6] = {8388607.0f, -8388608.0f, 4194304.0f, 1.0f, -1.0f, 2.0f};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], values[i]) << i;
}

TEST(VecmathSignal, IntegerToFloatConversions) {
  const int16_t s[4] = {-32768, -1, 0, 32767};
  float f[4];
  // A scale factor of 15 divides by 32768, so the most negative sample gives exactly -1 and the
  // largest stays just below 1. Division by a power of two is exact here, which allows EXPECT_EQ.
  ASSERT_EQ(VM(ippsConvert_16s32f_Sfs)(s, f, 4, 15), ippStsNoErr);
  EXPECT_EQ(f[0], -1.0f);
  EXPECT_EQ(f[1], -1.0f / 32768);
  EXPECT_EQ(f[3], 32767.0f / 32768);
  ASSERT_EQ(VM(ippsConvert_16s32f)(s, f, 4), ippStsNoErr);
  EXPECT_EQ(f[0], -32768.0f);
  int32_t w[4];
  ASSERT_EQ(VM(ippsConvert_16s32s)(s, w, 4), ippStsNoErr);
  EXPECT_EQ(w[0], -32768);
  EXPECT_EQ(w[3], 32767);
  const int32_t i32[3] = {INT32_MIN, 1 << 30, 0};
  // Dividing by 2^31 maps INT32_MIN to -1 and 2^30 to 0.5.
  ASSERT_EQ(VM(ippsConvert_32s32f_Sfs)(i32, f, 3, 31), ippStsNoErr);
  EXPECT_EQ(f[0], -1.0f);
  EXPECT_EQ(f[1], 0.5f);
  EXPECT_EQ(f[2], 0.0f);
}

TEST(VecmathSignal, ConvHasFullLengthAndHandWorkedValues) {
  // The output has 3 + 2 - 1 = 4 values: 1 * 1 = 1, 2 * 1 - 1 * 1 = 1, 3 * 1 - 2 * 1 = 1 and -1 *
  // 3 = -3.
  const float a[3] = {1, 2, 3}, b[2] = {1, -1};
  float out[4] = {9, 9, 9, 9};
  float guard = 777;
  ASSERT_EQ(VM(ippsConv_32f)(a, 3, b, 2, out), ippStsNoErr);
  const float expect[4] = {1, 1, 1, -3};
  EXPECT_EQ(0, std::memcmp(out, expect, sizeof out));
  // Either operand may be the longer one.
  float out2[4];
  // Convolution does not depend on the order of its operands, so the result must match the first
  // call exactly.
  ASSERT_EQ(VM(ippsConv_32f)(b, 2, a, 3, out2), ippStsNoErr);
  EXPECT_EQ(0, std::memcmp(out2, expect, sizeof out2));
  EXPECT_EQ(guard, 777);
  // The smallest case, 1 + 1 - 1 = 1 output value, is a single product: 2 * 2 = 4.
  const float one = 2.0f;
  float single;
  ASSERT_EQ(VM(ippsConv_32f)(&one, 1, &one, 1, &single), ippStsNoErr);
  EXPECT_EQ(single, 4.0f);
}

TEST(VecmathSignal, Thresholds) {
  float f[5] = {-2, -0.5f, 0, 0.5f, 2};
  // Values below the level become the level and the rest stay, so -2 and -0.5 turn into 0.
  ASSERT_EQ(VM(ippsThreshold_LT_32f_I)(f, 5, 0.0f), ippStsNoErr);
  const float lt[5] = {0, 0, 0, 0.5f, 2};
  EXPECT_EQ(0, std::memcmp(f, lt, sizeof f));
  float g[5];
  const float src[5] = {-2, -0.5f, 0, 0.5f, 2};
  // This form writes to a separate output, so src stays intact and can refill g for the in-place
  // form below.
  ASSERT_EQ(VM(ippsThreshold_GT_32f)(src, g, 5, 0.5f), ippStsNoErr);
  const float gt[5] = {-2, -0.5f, 0, 0.5f, 0.5f};
  EXPECT_EQ(0, std::memcmp(g, gt, sizeof g));
  std::memcpy(g, src, sizeof g);
  ASSERT_EQ(VM(ippsThreshold_GT_32f_I)(g, 5, -1.0f), ippStsNoErr);
  // With a level of -1 the four larger values come down to -1, while -2 is already below it and
  // stays.
  for (float v : g) EXPECT_LE(v, -1.0f);
  // Both an exact zero and a tiny positive value are raised to the level; 1 is well above it and
  // does not change.
  double d[3] = {0, 1e-30, 1};
  ASSERT_EQ(VM(ippsThreshold_LT_64f_I)(d, 3, 1e-25), ippStsNoErr);
  EXPECT_EQ(d[0], 1e-25);
  EXPECT_EQ(d[1], 1e-25);
  EXPECT_EQ(d[2], 1.0);
  int32_t s[4] = {-5, 0, 5, 10};
  // A lower threshold followed by an upper one clamps to 0 through 6: -5 rises to 0, 10 falls to 6
  // and 5 stays.
  ASSERT_EQ(VM(ippsThreshold_LT_32s_I)(s, 4, 0), ippStsNoErr);
  ASSERT_EQ(VM(ippsThreshold_GT_32s_I)(s, 4, 6), ippStsNoErr);
  const int32_t se[4] = {0, 0, 5, 6};
  EXPECT_EQ(0, std::memcmp(s, se, sizeof s));
}

TEST(VecmathSignal, RandomGeneratorsAreReproduciblePerSeed) {
  std::vector<float> a(1001), b(1001), c(1001);
  // The seed is passed by pointer and updated by the call. s1 and s2 start equal to test
  // repeatability, and s3 differs to show that the seed has an effect.
  unsigned s1 = 42, s2 = 42, s3 = 43;
  ASSERT_EQ(VM(ippsRandUniform_Direct_32f)(a.data(), 1001, -0.5f, 0.5f, &s1), ippStsNoErr);
  ASSERT_EQ(VM(ippsRandUniform_Direct_32f)(b.data(), 1001, -0.5f, 0.5f, &s2), ippStsNoErr);
  ASSERT_EQ(VM(ippsRandUniform_Direct_32f)(c.data(), 1001, -0.5f, 0.5f, &s3), ippStsNoErr);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(s1, s2);
  EXPECT_NE(s1, 42u);  // the seed carries the generator's state on
  double mean = 0;
  for (float v : a) {
    EXPECT_GE(v, -0.5f);
    EXPECT_LE(v, 0.5f);
    mean += v;
  }
  // Uniform values on a range of width 1 have a deviation of about 0.289, so the mean of 1001 of
  // them strays by about 0.009; the tolerance is more than five times that.
  EXPECT_NEAR(mean / 1001, 0.0, 0.05);
  // A second block continues rather than repeats.
  ASSERT_EQ(VM(ippsRandUniform_Direct_32f)(b.data(), 1001, -0.5f, 0.5f, &s2), ippStsNoErr);
  // b was filled again from the advanced s2, so it now holds the second block and must differ from
  // the first one in a.
  EXPECT_NE(a, b);

  std::vector<float> g(20001), h(20001);
  unsigned t1 = 7, t2 = 7;
  // The arguments after the length are the mean and the deviation. Over 20001 values the mean
  // strays by about 2 / sqrt(20001) = 0.014, well within the 0.06 allowed below, and fixed seeds
  // make every run test the same numbers.
  ASSERT_EQ(VM(ippsRandGauss_Direct_32f)(g.data(), 20001, 1.0f, 2.0f, &t1), ippStsNoErr);
  ASSERT_EQ(VM(ippsRandGauss_Direct_32f)(h.data(), 20001, 1.0f, 2.0f, &t2), ippStsNoErr);
  EXPECT_EQ(g, h);
  double m = 0, v = 0;
  for (float x : g) m += x;
  m /= g.size();
  // The variance needs the finished mean, hence a second pass over the values.
  for (float x : g) v += (x - m) * (x - m);
  v /= g.size();
  EXPECT_NEAR(m, 1.0, 0.06);
  EXPECT_NEAR(std::sqrt(v), 2.0, 0.06);
}

// Modified Bessel function of the first kind and order zero, summed from its power series. Term k
// is the one before it times (x / 2)^2 / k^2: for x = 2 the terms are 1, 1, 0.25 and so on, and x
// = 0 gives 1. The largest argument used below is 0.5 * 31.5 = 15.75, for which the terms left out
// are negligible.
double I0(double x) {
  double s = 1, t = 1;
  for (int k = 1; k < 60; ++k) {
    t *= (x / 2) * (x / 2) / (k * k);
    s += t;
  }
  return s;
}

TEST(VecmathSignal, KaiserWindowMatchesItsDefinition) {
  for (int n : {2, 5, 64}) {
    for (float alpha : {0.0f, 0.1f, 0.5f}) {
      // The entry multiplies the window into the data in place. Starting from 2 rather than 1
      // shows that it scales the input and does not merely store the window, which is why the
      // reference carries a factor of 2.
      std::vector<float> w(n, 2.0f);
      ASSERT_EQ(VM(ippsWinKaiser_32f_I)(w.data(), n, alpha), ippStsNoErr);
      const double h = (n - 1) / 2.0;
      for (int i = 0; i < n; ++i) {
        // h is the centre of the window. For n = 5 it is 2: at i = 2 the root is 2 and the ratio
        // 1, so the value stays 2, while at i = 0 the root is 0 and the value is 2 / I0(2 *
        // alpha). With alpha 0 the window is flat. The max keeps the root's argument from going
        // negative.
        double ref = 2.0 * I0(alpha * std::sqrt(std::max(0.0, h * h - (i - h) * (i - h)))) / I0(alpha * h);
        EXPECT_NEAR(w[i], ref, 1e-5 * ref) << n << " " << alpha << " " << i;
      }
      // The window is symmetric, so its two ends must agree.
      EXPECT_NEAR(w[0], w[n - 1], 1e-6);
    }
  }
}

TEST(VecmathSignal, Atan2TakesYThenX) {
  // The first pair has y = 1 and x = 0 and gives pi / 2; with the operands swapped it would give
  // 0. The last pair, y = 0 and x = -1, must give +pi and not -pi.
  const float y[4] = {1, 0, -1, 0}, x[4] = {0, 1, 0, -1};
  float out[4];
  ASSERT_EQ(VM(ippsAtan2_32f_A21)(y, x, out, 4), ippStsNoErr);
  EXPECT_NEAR(out[0], M_PI / 2, 1e-6);
  EXPECT_NEAR(out[1], 0, 1e-6);
  EXPECT_NEAR(out[2], -M_PI / 2, 1e-6);
  EXPECT_NEAR(out[3], M_PI, 1e-6);
}

TEST(VecmathSignal, ElementwiseEntriesMatchReferenceLoops) {
  const int n = 37;  // not a multiple of any vector width
  std::vector<float> a(n), b(n), out(n), io(n);
  for (int i = 0; i < n; ++i) {
    // a runs from 0.25 to 3.85 and stays positive, so the roots and logarithms are defined. b runs
    // from -1.5 to about 1.02 and so brings both signs into the two-operand tests.
    a[i] = 0.25f + 0.1f * i;
    b[i] = -1.5f + 0.07f * i;
  }
  // Lambdas without captures convert to plain function pointers, so entries with extra constants
  // fit one signature. The in-place entries first copy s to d and then work on d. A constant
  // inside f must match the one in its ref.
  struct Unary { const char* name; IppStatus (*f)(const float*, float*, int); double (*ref)(double); };
  const Unary unary[] = {
      {"Abs", [](const float* s, float* d, int k) { return VM(ippsAbs_32f)(s, d, k); }, [](double v) { return std::fabs(v); }},
      {"Sqr", [](const float* s, float* d, int k) { return VM(ippsSqr_32f)(s, d, k); }, [](double v) { return v * v; }},
      {"Sqrt11", [](const float* s, float* d, int k) { return VM(ippsSqrt_32f_A11)(s, d, k); }, [](double v) { return std::sqrt(v); }},
      {"Sqrt21", [](const float* s, float* d, int k) { return VM(ippsSqrt_32f_A21)(s, d, k); }, [](double v) { return std::sqrt(v); }},
      {"Exp", [](const float* s, float* d, int k) { return VM(ippsExp_32f_A11)(s, d, k); }, [](double v) { return std::exp(v); }},
      {"Ln", [](const float* s, float* d, int k) { return VM(ippsLn_32f_A11)(s, d, k); }, [](double v) { return std::log(v); }},
      {"Log10", [](const float* s, float* d, int k) { return VM(ippsLog10_32f_A11)(s, d, k); }, [](double v) { return std::log10(v); }},
      {"Atan", [](const float* s, float* d, int k) { return VM(ippsAtan_32f_A11)(s, d, k); }, [](double v) { return std::atan(v); }},
      {"AddC", [](const float* s, float* d, int k) { return VM(ippsAddC_32f)(s, 1.5f, d, k); }, [](double v) { return v + 1.5; }},
      {"MulC", [](const float* s, float* d, int k) { return VM(ippsMulC_32f)(s, -2.0f, d, k); }, [](double v) { return v * -2.0; }},
      {"SubCRev", [](const float* s, float* d, int k) { return VM(ippsSubCRev_32f)(s, 1.0f, d, k); }, [](double v) { return 1.0 - v; }},
      {"Round", [](const float* s, float* d, int k) { return VM(ippsRound_32f)(s, d, k); }, [](double v) { return std::round(v); }},
      {"AddC_I", [](const float* s, float* d, int k) { std::copy(s, s + k, d); return VM(ippsAddC_32f_I)(3.0f, d, k); }, [](double v) { return v + 3.0; }},
      {"MulC_I", [](const float* s, float* d, int k) { std::copy(s, s + k, d); return VM(ippsMulC_32f_I)(0.5f, d, k); }, [](double v) { return v * 0.5; }},
      {"SubCRev_I", [](const float* s, float* d, int k) { std::copy(s, s + k, d); return VM(ippsSubCRev_32f_I)(2.0f, d, k); }, [](double v) { return 2.0 - v; }},
      {"Sqr_I", [](const float* s, float* d, int k) { std::copy(s, s + k, d); return VM(ippsSqr_32f_I)(d, k); }, [](double v) { return v * v; }},
      {"Exp_I", [](const float* s, float* d, int k) { std::copy(s, s + k, d); return VM(ippsExp_32f_I)(d, k); }, [](double v) { return std::exp(v); }},
  };
  for (const Unary& u : unary) {
    ASSERT_EQ(u.f(a.data(), out.data(), n), ippStsNoErr) << u.name;
    // The tolerance is 2e-6 absolute for results up to 1 and relative above that: near exp(3.85),
    // about 47, it allows roughly 9.4e-5.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(out[i], u.ref(a[i]), 2e-6 * std::max(1.0, std::fabs(u.ref(a[i])))) << u.name << " " << i;
  }
  // Halves round away from zero.
  const float halves[4] = {0.5f, 1.5f, -0.5f, -2.5f};
  // Rounding ties to even would give 0 for 0.5 and -2 for -2.5, so these inputs tell the two rules
  // apart.
  float r[4];
  ASSERT_EQ(VM(ippsRound_32f)(halves, r, 4), ippStsNoErr);
  EXPECT_EQ(r[0], 1.0f);
  EXPECT_EQ(r[1], 2.0f);
  EXPECT_EQ(r[2], -1.0f);
  EXPECT_EQ(r[3], -3.0f);

  ASSERT_EQ(VM(ippsMul_32f)(a.data(), b.data(), out.data(), n), ippStsNoErr);
  for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(out[i], a[i] * b[i]);
  // The in-place calls overwrite io, so it is reset to b before each of them; otherwise a test
  // would start from the previous result.
  io = b;
  ASSERT_EQ(VM(ippsMul_32f_I)(a.data(), io.data(), n), ippStsNoErr);
  for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(io[i], a[i] * b[i]);
  io = b;
  ASSERT_EQ(VM(ippsAdd_32f_I)(a.data(), io.data(), n), ippStsNoErr);
  for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(io[i], a[i] + b[i]);
  io = b;
  ASSERT_EQ(VM(ippsSub_32f_I)(a.data(), io.data(), n), ippStsNoErr);
  for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(io[i], b[i] - a[i]);  // pSrcDst - pSrc
  io = b;
  // The products are added to what io already holds. For i = 0 that is -1.5 + 2 * 0.25 = -1.
  ASSERT_EQ(VM(ippsAddProductC_32f)(a.data(), 2.0f, io.data(), n), ippStsNoErr);
  for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(io[i], b[i] + 2.0f * a[i]);

  double ds[3] = {0, M_PI / 2, M_PI / 6}, dd[3];
  ASSERT_EQ(VM(ippsSin_64f_A50)(ds, dd, 3), ippStsNoErr);
  EXPECT_NEAR(dd[1], 1.0, 1e-15);
  EXPECT_NEAR(dd[2], 0.5, 1e-15);
  // The mask sets the top byte and leaves the other three alone, whether that byte was 0x00 or
  // 0x80 before.
  uint32_t px[3] = {0x00123456, 0x80000000, 0};
  ASSERT_EQ(VM(ippsOrC_32u_I)(0xFF000000u, px, 3), ippStsNoErr);
  EXPECT_EQ(px[0], 0xFF123456u);
  EXPECT_EQ(px[1], 0xFF000000u);
}

TEST(VecmathSignal, ComplexAndStatisticsEntries) {
  // Three complex values as pairs of real and imaginary parts: 3 + 4i, -1 and -2i. Their
  // magnitudes are 5, 1 and 2, and the power values are the squares 25, 1 and 4; memcmp demands
  // them exactly.
  const float cx[6] = {3, 4, -1, 0, 0, -2};
  float mag[3], pow[3];
  ASSERT_EQ(VM(ippsMagnitude_32fc)(reinterpret_cast<const Ipp32fc*>(cx), mag, 3), ippStsNoErr);
  ASSERT_EQ(VM(ippsPowerSpectr_32fc)(reinterpret_cast<const Ipp32fc*>(cx), pow, 3), ippStsNoErr);
  const float em[3] = {5, 1, 2}, ep[3] = {25, 1, 4};
  EXPECT_EQ(0, std::memcmp(mag, em, sizeof mag));
  EXPECT_EQ(0, std::memcmp(pow, ep, sizeof pow));
  float re[3], im[3];
  ASSERT_EQ(VM(ippsCplxToReal_32fc)(reinterpret_cast<const Ipp32fc*>(cx), re, im, 3), ippStsNoErr);
  EXPECT_EQ(re[0], 3);
  EXPECT_EQ(im[2], -2);
  float back[6];
  // Joining the split parts again must restore cx bit for bit.
  ASSERT_EQ(VM(ippsRealToCplx_32f)(re, im, reinterpret_cast<Ipp32fc*>(back), 3), ippStsNoErr);
  EXPECT_EQ(0, std::memcmp(back, cx, sizeof back));
  // The same block as both halves duplicates a mono signal into stereo.
  ASSERT_EQ(VM(ippsRealToCplx_32f)(re, re, reinterpret_cast<Ipp32fc*>(back), 3), ippStsNoErr);
  // re holds 3, -1 and 0, so the output is 3, 3, -1, -1, 0, 0.
  EXPECT_EQ(back[4], 0);
  EXPECT_EQ(back[5], 0);
  EXPECT_EQ(back[2], -1);
  EXPECT_EQ(back[3], -1);
  // A null imaginary part is accepted and means zeros. back[1] was 3 after the previous call, so
  // the entry has to write the 0.
  ASSERT_EQ(VM(ippsRealToCplx_32f)(re, nullptr, reinterpret_cast<Ipp32fc*>(back), 3), ippStsNoErr);
  EXPECT_EQ(back[1], 0);

  // The minimum and maximum lie inside the array, not at its ends, and the values add up to 1 - 7
  // + 3 + 9 - 2 = 4.
  const float v[5] = {1, -7, 3, 9, -2};
  float lo, hi, mx, sum;
  ASSERT_EQ(VM(ippsMinMax_32f)(v, 5, &lo, &hi), ippStsNoErr);
  ASSERT_EQ(VM(ippsMax_32f)(v, 5, &mx), ippStsNoErr);
  ASSERT_EQ(VM(ippsSum_32f)(v, 5, &sum, ippAlgHintAccurate), ippStsNoErr);
  EXPECT_EQ(lo, -7);
  EXPECT_EQ(hi, 9);
  EXPECT_EQ(mx, 9);
  EXPECT_EQ(sum, 4);
  // Both limits of the 16-bit range appear, so comparisons that overflow in 16 bits would pick the
  // wrong value.
  const int16_t s[4] = {-32768, 5, 32767, 0};
  int16_t smin, smax, a, b;
  ASSERT_EQ(VM(ippsMinMax_16s)(s, 4, &smin, &smax), ippStsNoErr);
  ASSERT_EQ(VM(ippsMin_16s)(s, 4, &a), ippStsNoErr);
  ASSERT_EQ(VM(ippsMax_16s)(s, 4, &b), ippStsNoErr);
  EXPECT_EQ(smin, -32768);
  EXPECT_EQ(smax, 32767);
  EXPECT_EQ(a, -32768);
  EXPECT_EQ(b, 32767);

  // Sum of many small values keeps its accuracy.
  std::vector<float> many(1 << 20, 0.1f);
  ASSERT_EQ(VM(ippsSum_32f)(many.data(), (int)many.size(), &sum, ippAlgHintAccurate), ippStsNoErr);
  EXPECT_NEAR(sum, many.size() * (double)0.1f, 0.05);
}

TEST(VecmathSignal, FlipsSlopesAndFills) {
  // With an odd length the middle value must stay in place.
  float f[5] = {1, 2, 3, 4, 5};
  ASSERT_EQ(VM(ippsFlip_32f_I)(f, 5), ippStsNoErr);
  const float ef[5] = {5, 4, 3, 2, 1};
  EXPECT_EQ(0, std::memcmp(f, ef, sizeof f));
  float c[6] = {1, 2, 3, 4, 5, 6};
  // Pairs change places but keep their inner order: the last value, 5 and 6, comes first and is
  // not turned into 6 and 5.
  ASSERT_EQ(VM(ippsFlip_32fc_I)(reinterpret_cast<Ipp32fc*>(c), 3), ippStsNoErr);
  const float ec[6] = {5, 6, 3, 4, 1, 2};
  EXPECT_EQ(0, std::memcmp(c, ec, sizeof c));
  uint16_t u[4] = {1, 2, 3, 4};
  ASSERT_EQ(VM(ippsFlip_16u_I)(u, 4), ippStsNoErr);
  EXPECT_EQ(u[0], 4);
  EXPECT_EQ(u[3], 1);

  float s[4];
  // Element i is offset + slope * i, here 1 + 0.5 * i. The 64-bit form below gives -1 + 0.25 * 2 =
  // -0.5 for its last element; these numbers are exact in binary.
  ASSERT_EQ(VM(ippsVectorSlope_32f)(s, 4, 1.0, 0.5), ippStsNoErr);
  const float es[4] = {1, 1.5f, 2, 2.5f};
  EXPECT_EQ(0, std::memcmp(s, es, sizeof s));
  double d[3];
  ASSERT_EQ(VM(ippsVectorSlope_64f)(d, 3, -1.0, 0.25), ippStsNoErr);
  EXPECT_EQ(d[2], -0.5);

  int64_t q[3];
  // All eight bytes of the constant differ, so a cut or swapped half would show.
  ASSERT_EQ(VM(ippsSet_64s)(INT64_C(0x0102030405060708), q, 3), ippStsNoErr);
  EXPECT_EQ(q[2], INT64_C(0x0102030405060708));
  int32_t w[3];
  ASSERT_EQ(VM(ippsSet_32s)(-7, w, 3), ippStsNoErr);
  EXPECT_EQ(w[1], -7);
  // w still holds -7 from the call above, so a 0 proves that the entry wrote it.
  ASSERT_EQ(VM(ippsZero_32s)(w, 3), ippStsNoErr);
  EXPECT_EQ(w[2], 0);
  double dd[2];
  ASSERT_EQ(VM(ippsSet_64f)(2.5, dd, 2), ippStsNoErr);
  EXPECT_EQ(dd[1], 2.5);
  ASSERT_EQ(VM(ippsSet_32f)(-1.0f, s, 4), ippStsNoErr);
  EXPECT_EQ(s[3], -1.0f);
  uint8_t bytes[4] = {1, 2, 3, 4}, cp[4];
  ASSERT_EQ(VM(ippsCopy_8u)(bytes, cp, 4), ippStsNoErr);
  EXPECT_EQ(0, std::memcmp(bytes, cp, 4));
  // Only three of the four bytes are cleared. cp[3] must keep the 4 it got from the copy, which
  // shows that the entry stops at its length.
  ASSERT_EQ(VM(ippsZero_8u)(cp, 3), ippStsNoErr);
  EXPECT_EQ(cp[2], 0);
  EXPECT_EQ(cp[3], 4);
}

}  // namespace
