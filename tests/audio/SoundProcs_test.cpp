/*
 * Feeds small hand-made buffers to the sound routines and compares what comes back with worked-out
 * values or with a slower calculation written out in the test. Bit or exact comparison is used
 * where the arithmetic must come out identical, and a tolerance where rounding may differ. Buffers
 * are local to a test, but the installed kernels and the default resample quality are shared by
 * the whole process. The tests that change those two therefore finish by setting them again, so
 * that later tests don't run on a leftover choice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/dsp/SoundProcs.h"

namespace {

// Comparing bits is stricter than ==: it tells 0.0f from -0.0f and accepts a NaN that has the same
// pattern. memcpy reads the pattern without breaking the aliasing rules.
uint32_t BitsOf(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  return u;
}

}  // namespace

TEST(SoundProcsKernels, MixingAccumulatesAndScalingOverwrites) {
  const float src[4] = {1, 2, 3, 4};
  float d[4] = {10, 10, 10, 10};
  // The count is in frames, so 2 covers all four values. Left and right have separate gains: 10 +
  // 1 * 0.5 = 10.5 and 10 + 2 * 2 = 14.
  MixStereoGain(src, d, 2, 0.5f, 2.0f);
  EXPECT_EQ(std::vector<float>(d, d + 4), (std::vector<float>{10.5f, 14, 11.5f, 18}));

  float m[4] = {1, 1, 1, 1};
  // A mono source supplies one value per frame, so only 1 and 2 are read here. The second frame
  // becomes 1 + 2 = 3 and 1 - 2 = -1.
  MixMonoToStereoGain(src, m, 2, 1.0f, -1.0f);
  EXPECT_EQ(std::vector<float>(m, m + 4), (std::vector<float>{2, 0, 3, -1}));

  float mono[2] = {1, 1};
  MixMonoGain(src, mono, 2, 3.0f);
  EXPECT_EQ(mono[0], 4);
  EXPECT_EQ(mono[1], 7);
  // mono still holds 4 and 7 from the mix, so a result of 3 rather than 7 shows that scaling
  // discards the old contents.
  ScaleMono(src, mono, 2, 3.0f);
  EXPECT_EQ(mono[0], 3);
  EXPECT_EQ(mono[1], 6);

  float st[4];
  ScaleStereo(src, st, 2, -1.0f);
  EXPECT_EQ(std::vector<float>(st, st + 4), (std::vector<float>{-1, -2, -3, -4}));
  // Both channels are added before the gain is applied: (1 + 2) * 0.5 = 1.5 and (3 + 4) * 0.5 =
  // 3.5.
  StereoToMonoScaled(src, mono, 2, 0.5f);
  EXPECT_EQ(mono[0], 1.5f);
  EXPECT_EQ(mono[1], 3.5f);
}

// The mono mix against value-by-value arithmetic, bit for bit: buffers
// apart, one buffer, and overlaps either way (which read mixed values).
TEST(SoundProcsKernels, MonoMixMatchesValueByValueOrder) {
  // Positions are indices into one 64-value buffer. With {0, 2, 21} the value written at index 2
  // is read again as the source of the third step, so a kernel that loads several values ahead
  // must notice the overlap. With {2, 0, 21} each source is read before it is overwritten.
  struct TCase { int SourceAt, DestAt, Count; };
  const TCase Cases[] = {{0, 40, 23}, {0, 0, 19}, {0, 2, 21}, {2, 0, 21}, {0, 5, 17}, {5, 0, 3}};
  for (const TCase& c : Cases) {
    std::vector<float> Got(64), Want;
    for (size_t i = 0; i < Got.size(); ++i) Got[i] = std::sin(float(i) * 0.7f) * 3.1f;
    Want = Got;
    const float G = 0.3f;
    MixMonoGain(Got.data() + c.SourceAt, Got.data() + c.DestAt, c.Count, G);
    for (int i = 0; i < c.Count; ++i) Want[size_t(c.DestAt + i)] += G * Want[size_t(c.SourceAt + i)];
    // All 64 values are compared, not just the mixed range, so a write before or after the
    // destination also fails.
    for (size_t i = 0; i < Got.size(); ++i)
      ASSERT_EQ(BitsOf(Got[i]), BitsOf(Want[i])) << c.SourceAt << "->" << c.DestAt << " at " << i;
  }
}

TEST(SoundProcsKernels, RampsUseStartPlusStepPerFrame) {
  const float ones[6] = {1, 1, 1, 1, 1, 1};
  float d[6] = {};
  // After the count come the left and right start gains, then the left and right steps. Frame 0
  // uses the start gains unchanged; left runs 0, 0.5, 1 and right runs 1, 0.5, 0.
  MixStereoRamp(ones, d, 3, 0.0f, 1.0f, 0.5f, -0.5f);
  EXPECT_EQ(std::vector<float>(d, d + 6), (std::vector<float>{0, 1, 0.5f, 0.5f, 1, 0}));

  float d2[6] = {};
  MixMonoToStereoRamp(ones, d2, 3, 0.0f, 0.0f, 0.5f, 0.25f);
  EXPECT_EQ(std::vector<float>(d2, d2 + 6), (std::vector<float>{0, 0, 0.5f, 0.25f, 1, 0.5f}));

  float m[3];
  ScaleMonoRamp(ones, m, 3, 1.0f, 1.0f);
  EXPECT_EQ(std::vector<float>(m, m + 3), (std::vector<float>{1, 2, 3}));

  float s[6];
  // One gain serves both channels of a frame and moves only between frames: 2, 1, 0.
  ScaleStereoRamp(ones, s, 3, 2.0f, -1.0f);
  EXPECT_EQ(std::vector<float>(s, s + 6), (std::vector<float>{2, 2, 1, 1, 0, 0}));
}

// The arguments are chosen so that processing even one frame would change d: the clamp to 0 would
// clear the fives, and the scale or swap would replace them with values made from the ones in src.
// The -3 catches a count that is treated as unsigned.
TEST(SoundProcsKernels, NonPositiveCountDoesNothing) {
  float src[2] = {1, 1}, d[2] = {5, 5};
  for (int count : {0, -3}) {
    MixStereoGain(src, d, count, 1, 1);
    ScaleMono(src, d, count, 2);
    StereoToMono(src, d, count);
    ClampStereoMagnitude(d, count, 0.0f);
    TStereoGainMatrix swap{0, 0, 1, 1, 0, 0, 0, 0};
    EXPECT_FALSE(ApplyStereoMatrix(src, d, count, swap));
  }
  EXPECT_EQ(d[0], 5);
  EXPECT_EQ(d[1], 5);
}

TEST(SoundProcsKernels, StereoToMonoSumsAndAveragePairsHalves) {
  const float s[2] = {0.5f, 0.5f};
  float m;
  // The plain sum has no halving; an average of the two would give 0.5 here.
  StereoToMono(s, &m, 1);
  EXPECT_EQ(m, 1.0f);

  const double quad[8] = {1, 2, 3, 6, -1, 0, 1, 4};
  double avg[4];
  // Each group of four values holds two pairs, averaged position by position: (1 + 3) / 2 = 2 and
  // (2 + 6) / 2 = 4. Neighbours within a pair are not mixed.
  AveragePairsToMono(quad, avg, 2);
  EXPECT_EQ(std::vector<double>(avg, avg + 4), (std::vector<double>{2, 4, 0, 2}));

  const double pairs[4] = {1, 2, 3, 4};
  double dup[8];
  DuplicatePairsToStereo(pairs, dup, 2);
  EXPECT_EQ(std::vector<double>(dup, dup + 8), (std::vector<double>{1, 2, 1, 2, 3, 4, 3, 4}));
}

TEST(SoundProcsKernels, ApplyStereoMatrixCases) {
  float data[4] = {1, 2, 3, 4};
  // The first four entries are the gains left to left, right to right, right into left and left
  // into right. The last four are the steps added per frame, and the call returns true when it
  // took the ramped path.
  const TStereoGainMatrix identity{1, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(ApplyStereoMatrix(data, data, 2, identity));
  EXPECT_EQ(std::vector<float>(data, data + 4), (std::vector<float>{1, 2, 3, 4}));

  float copy[4] = {};
  // In place, an identity matrix leaves nothing to do, but with separate buffers the frames must
  // still be copied.
  EXPECT_FALSE(ApplyStereoMatrix(data, copy, 2, identity));
  EXPECT_EQ(std::vector<float>(copy, copy + 4), (std::vector<float>{1, 2, 3, 4}));

  const TStereoGainMatrix swap{0, 0, 1, 1, 0, 0, 0, 0};
  // In place, both inputs of a frame have to be read before either output is written. Otherwise
  // the first frame would end as 2, 2 instead of 2, 1.
  EXPECT_FALSE(ApplyStereoMatrix(data, data, 2, swap));
  EXPECT_EQ(std::vector<float>(data, data + 4), (std::vector<float>{2, 1, 4, 3}));

  // A ramp, even a -0 step, takes the ramped path; the matrix stays as given.
  TStereoGainMatrix ramp{1, 1, 0, 0, -0.0f, 0, 0, 0};
  // -0.0f == 0 is true, so an ordinary comparison with zero could not select the ramp here. Only a
  // test that looks at the bits can.
  float r[4] = {1, 1, 1, 1};
  EXPECT_TRUE(ApplyStereoMatrix(r, r, 2, ramp));
  ramp = {0, 0, 0, 0, 0.5f, 0, 0, 1};
  float r2[4] = {1, 1, 1, 1};
  // Frame 0 uses the start gains, all 0, and gives silence. In frame 1 the left gain has grown to
  // 0.5 and the left-into-right gain to 1, hence 0.5 and 1.
  EXPECT_TRUE(ApplyStereoMatrix(r2, r2, 2, ramp));
  EXPECT_EQ(std::vector<float>(r2, r2 + 4), (std::vector<float>{0, 0, 0.5f, 1}));
  // The running gains must live in a copy. If the kernel advanced the caller's matrix, a second
  // call with it would start from different gains.
  EXPECT_EQ(ramp.LeftToLeft, 0);

  const TStereoGainMatrix direct{2, 3, 0, 0, 0, 0, 0, 0};
  float s[2] = {1, 1};
  EXPECT_FALSE(ApplyStereoMatrix(s, s, 1, direct));
  EXPECT_EQ(s[0], 2);
  EXPECT_EQ(s[1], 3);
}

TEST(SoundProcsKernels, MixStereoMatrixAddsAndSkipsZeroGains) {
  const float src[2] = {1, 2};
  float d[2] = {10, 20};
  const TStereoGainMatrix zero{0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(MixStereoMatrix(src, d, 1, zero));
  EXPECT_EQ(d[0], 10);
  const TStereoGainMatrix cross{1, 1, 1, 0, 0, 0, 0, 0};
  // d carries over from call to call. The right side gets only its direct gain, 20 + 2 = 22, and
  // the next matrix adds to these results: 13 + 1 * 2 = 15 and 22 + 2 * 0.5 = 23.
  EXPECT_FALSE(MixStereoMatrix(src, d, 1, cross));
  EXPECT_EQ(d[0], 13);  // 10 + 1 + 2
  EXPECT_EQ(d[1], 22);
  const TStereoGainMatrix direct{2, 0.5f, 0, 0, 0, 0, 0, 0};
  MixStereoMatrix(src, d, 1, direct);
  EXPECT_EQ(d[0], 15);
  EXPECT_EQ(d[1], 23);
}

TEST(SoundProcsKernels, ClampWorksOnBitPatterns) {
  float d[4] = {-2.5f, 0.75f, 1.0f, 3.0f};
  // The sign survives, so -2.5 becomes -1 and not 1, and a value equal to the limit stays as it
  // is. This count is in frames, while the one for ClampMagnitude below is in single values.
  ClampStereoMagnitude(d, 2, 1.0f);
  EXPECT_EQ(std::vector<float>(d, d + 4), (std::vector<float>{-1.0f, 0.75f, 1.0f, 1.0f}));
  float m[3] = {-5, 0.2f, 5};
  ClampMagnitude(m, 3, 0.5f);
  EXPECT_EQ(std::vector<float>(m, m + 3), (std::vector<float>{-0.5f, 0.2f, 0.5f}));
}

TEST(SoundProcsKernels, BuildChoiceFollowsFeatureFlags) {
  using B = TKernelBuild;
  TKernelBuild b[KernelSlotCount];
  // The flags are 3DNow!, SSE and SSE2, in that order. Each slot has its own set of possible
  // builds: without 3DNow! slots 3 and 13 fall back to X87 although SSE is present, and without
  // SSE2 slot 14 also drops to X87, not to SSE.
  ChooseKernelBuilds({false, true, true}, b);  // SSE, no 3DNow!
  EXPECT_EQ(b[3], B::X87);
  EXPECT_EQ(b[13], B::X87);
  EXPECT_EQ(b[0], B::SSE);
  EXPECT_EQ(b[14], B::SSE2);
  ChooseKernelBuilds({true, true, false}, b);  // 3DNow! and SSE
  EXPECT_EQ(b[3], B::Amd3DNow);
  EXPECT_EQ(b[13], B::Amd3DNow);
  EXPECT_EQ(b[11], B::SSE);
  EXPECT_EQ(b[14], B::X87);
  ChooseKernelBuilds({}, b);
  for (auto x : b) EXPECT_EQ(x, B::X87);
  // Installing for any feature set leaves working kernels in every slot.
  InstallKernels({true, true, true});
  float s[2] = {1, 2}, d[2] = {0, 0};
  MixStereoGain(s, d, 1, 1, 1);
  EXPECT_EQ(d[1], 2);
  // Puts back the kernels that suit the machine, since the forced set would otherwise stay in use
  // for the tests that follow.
  InstallKernels(DetectKernelFeatures());
}

TEST(SoundProcsStartup, ConstantsAndDefaultQuality) {
  EXPECT_DOUBLE_EQ(Ln2, std::log(2.0));
  EXPECT_DOUBLE_EQ(InvLn2, 1 / std::log(2.0));
  EXPECT_DOUBLE_EQ(LnCent, std::log(2.0) / 1200);
  EXPECT_DOUBLE_EQ(LnSemitone, std::log(2.0) / 12);
  EXPECT_DOUBLE_EQ(SemitonesPerLn, 12 / std::log(2.0));
  EXPECT_FLOAT_EQ(Ln3, (float)std::log(3.0));
  EXPECT_FLOAT_EQ(DBToLn, (float)(std::log(10.0) * 0.05));
  EXPECT_FLOAT_EQ(Sqrt2, (float)std::sqrt(2.0));
  // This must be read before the first SetDefaultResampleQuality call below, as it checks the
  // value set at startup.
  EXPECT_EQ(DefaultResampleTaps, 12);
  SetDefaultResampleQuality(9);
  EXPECT_EQ(DefaultResampleTaps, 256);
  SetDefaultResampleQuality(1);
  EXPECT_EQ(DefaultResampleTaps, 1);
  // Quality 9 already gave 256 taps, so 200 has to land on the same last entry instead of indexing
  // past the end.
  SetDefaultResampleQuality(200);  // held to the table
  EXPECT_EQ(DefaultResampleTaps, 256);
  SetDefaultResampleQuality(4);
}

// ---- windows -----------------------------------------------------------------

// The cosine-sum windows, bit for bit, against extended-precision cosines
// taken directly at every value (the window reduces their arguments itself
// and mirrors its first half).
TEST(SoundProcsWindows, CosineSumsMatchDirectExtendedCosines) {
  // A holds the cosine coefficients as positive numbers. The loop below gives the odd terms their
  // minus sign, so {0.5, 0.5} means 0.5 - 0.5 * cos(x).
  struct TCase { int Kind; std::vector<long double> A; };
  const TCase Cases[] = {{2, {0.5L, 0.5L}},
                         {0, {0.35875L, 0.48829L, 0.14128L, 0.01168L}},
                         {8, {0.21557895L, 0.41663158L, 0.277263158L, 0.083578947L, 0.006947368L}}};
  const long double Pi = 3.14159265358979323846264338327950288L;
  for (const TCase& c : Cases)
    for (int N : {2, 3, 1000, 4097, 65538, 262146}) {
      std::vector<float> w(static_cast<size_t>(N));
      FillWindow(w.data(), N, c.Kind, 0);
      for (int i = 0; i < N; ++i) {
        // Dividing by N - 1 puts the last value at exactly one full turn, so both ends of the
        // window are equal. The sum stays in long double and is rounded to float once, at the
        // comparison.
        const long double x = 2 * Pi * i / (N - 1);
        long double e = 0;
        for (size_t k = 0; k < c.A.size(); ++k) e += ((k & 1) ? -c.A[k] : c.A[k]) * std::cos(k * x);
        ASSERT_EQ(BitsOf(w[size_t(i)]), BitsOf(float(e))) << "kind " << c.Kind << " N " << N << " i " << i;
      }
    }
}

TEST(SoundProcsWindows, ClosedFormsForEveryKind) {
  const int N = 33;
  // For 33 values d is 32 and the centre h is 16, a whole index, so the peak falls on a sample.
  // Kinds 6 and 7 are absent from the list because tests of their own cover them.
  const double d = N - 1, h = d / 2, pi = M_PI;
  struct Case { int kind; double p; };
  const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0.4}, {8, 0}, {9, 0.16}};
  for (const Case& c : cases) {
    std::vector<float> w(N);
    const double sum = FillWindow(w.data(), N, c.kind, c.p);
    double expectSum = 0;
    for (int i = 0; i < N; ++i) {
      const double x = 2 * pi * i / d;
      double e = 0;
      switch (c.kind) {
        case 0: e = 0.35875 - 0.48829 * cos(x) + 0.14128 * cos(2 * x) - 0.01168 * cos(3 * x); break;
        case 1: e = 0.3635819 - 0.4891775 * cos(x) + 0.1365995 * cos(2 * x) - 0.0106411 * cos(3 * x); break;
        case 2: e = 0.5 - 0.5 * cos(x); break;
        case 3: e = 0.53836 - 0.46164 * cos(x); break;
        // Rises in a straight line to the centre: index 0 gives 0, index 8 gives 8 * 2 / 32 = 0.5
        // and index 16 gives 1.
        case 4: e = (h - std::fabs(i - h)) * 2 / d; break;
        // p is the width as a fraction of the half length. With 0.4 it is 6.4 samples, and at that
        // distance from the centre the curve has dropped to exp(-0.5), about 0.607.
        case 5: { const double u = (i - h) / (c.p * h); e = exp(-u * u / 2); break; }
        case 8:
          e = 0.21557895 - 0.41663158 * cos(x) + 0.277263158 * cos(2 * x) - 0.083578947 * cos(3 * x) +
              0.006947368 * cos(4 * x);
          break;
        // p moves weight between the constant and the second cosine. With 0.16 the terms are 0.42,
        // 0.5 and 0.08, which cancel at the ends: 0.42 - 0.5 + 0.08 = 0.
        case 9: e = (1 - c.p) / 2 - 0.5 * cos(x) + c.p / 2 * cos(2 * x); break;
      }
      EXPECT_NEAR(w[i], e, 1e-6) << "kind " << c.kind << " i " << i;
      expectSum += w[i];
    }
    // The returned sum is checked against the floats actually stored, with a tolerance relative to
    // its size.
    EXPECT_NEAR(sum, expectSum, 1e-6 * std::fabs(expectSum));
  }
}

TEST(SoundProcsWindows, ListedValues) {
  float w[5];
  EXPECT_NEAR(FillWindow(w, 5, 2, 0), 2.0, 1e-6);
  const float hann[5] = {0, 0.5f, 1, 0.5f, 0};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(w[i], hann[i], 1e-7);
  FillWindow(w, 5, 4, 0);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(w[i], hann[i]);
  FillWindow(w, 5, 7, 1.0);  // m = 0: no taper
  for (float v : w) EXPECT_EQ(v, 1.0f);
  // Tapered cosine, P 0.5 on 8 values: m = round(2) = 2.
  float t[8];
  // Two values at each end are tapered, 0 and 0.5, and index 2 is the first at full height. A
  // larger P means a shorter taper, down to none at P = 1 above.
  FillWindow(t, 8, 7, 0.5);
  EXPECT_FLOAT_EQ(t[0], 0);
  EXPECT_FLOAT_EQ(t[1], 0.5f);
  EXPECT_FLOAT_EQ(t[2], 1);
  EXPECT_FLOAT_EQ(t[6], 0.5f);
  EXPECT_FLOAT_EQ(t[7], 0);
  // Unknown kind keeps the values and still sums them.
  float k[3] = {1, 2, 3};
  EXPECT_EQ(FillWindow(k, 3, 42, 0), 6.0);
  EXPECT_EQ(k[2], 3);
}

TEST(SoundProcsWindows, KaiserMatchesBesselForm) {
  const int N = 16;
  const double P = 6;
  float w[N];
  FillWindow(w, N, 6, P);
  // alpha is 0.75 and c is 7.5. At i = 0 the root is 0 and the Bessel function of 0 is 1, so the
  // window starts at 1 / I0(5.625) and not at zero. Note that alpha divides by N while the centre
  // uses N - 1.
  const double alpha = (float)(2 * P / N), c = (N - 1) / 2.0;
  for (int i = 0; i < N; ++i) {
    const double r = std::sqrt(c * c - (i - c) * (i - c));
    EXPECT_NEAR(w[i], std::cyl_bessel_i(0.0, alpha * r) / std::cyl_bessel_i(0.0, alpha * c), 1e-6);
  }
  EXPECT_NEAR(w[0], w[N - 1], 1e-7);
}

TEST(SoundProcsWindows, DegenerateSizesAreGuarded) {
  // One value, and a Gaussian of width 0, would divide by zero.
  for (int kind = 0; kind <= 9; ++kind) {
    float one = -7;
    // The starting -7 shows that the value really is written: a single-value window is 1 for kinds
    // 0 to 9, and so is its sum.
    EXPECT_EQ(FillWindow(&one, 1, kind, 0.5), 1.0) << kind;
    EXPECT_EQ(one, 1.0f);
  }
  float g[5];
  // With no width only the centre value is left; its own formula would be 0 / 0.
  FillWindow(g, 5, 5, 0.0);
  EXPECT_EQ(std::vector<float>(g, g + 5), (std::vector<float>{0, 0, 1, 0, 0}));
  // A taper longer than the window (P < -1) stays inside it.
  std::vector<float> big(6, 9);
  // The buffer starts at 9, so a value the fill leaves untouched fails the range check too.
  FillWindow(big.data(), 6, 7, -3.0);
  for (float v : big) EXPECT_TRUE(v >= 0 && v <= 1);
  float none = 5;
  EXPECT_EQ(FillWindow(&none, 0, 2, 0), 0.0);
  EXPECT_EQ(none, 5);
}

TEST(SoundProcsCurves, ExpRiseTriangleAndEase) {
  float r[3];
  // Starts at 0 and covers half of the distance left to 1 at each step: 0.5, then 0.75.
  FillExpRise(r, 3, 1.0f, 0.5f);
  EXPECT_EQ(std::vector<float>(r, r + 3), (std::vector<float>{0, 0.5f, 0.75f}));

  const float ph[4] = {0.0f, 0.25f, 0.5f, -0.25f};
  float tri[4];
  // The result falls by 1 per quarter of phase. The -0.25 gives 3, above the 2 at phase 0, so a
  // negative phase continues along the slope and is not wrapped.
  PhaseToTriangle(ph, tri, 4, 1.0f, 2.0f);
  EXPECT_EQ(std::vector<float>(tri, tri + 4), (std::vector<float>{2, 1, 0, 3}));

  const float x[4] = {0, 0.5f, 1, 2};
  float e[4];
  // The results fit (1 - (1 - x)^2)^2: for 0.5 that is 0.75 squared, 0.5625. An input of 2 gives 0
  // again, so inputs above 1 are not held at 1.
  EaseOutSquared(x, e, 4);
  EXPECT_EQ(std::vector<float>(e, e + 4), (std::vector<float>{0, 0.5625f, 1, 0}));
}

// ---- de-click and high-pass ----------------------------------------------

TEST(SoundProcsDeclick, SilentEdgeStaysSilent) {
  std::vector<float> z(2000, 0.0f);
  DeclickEdgeFrames(z.data(), 1000, 2, 44100, false, 1);
  // For the end edge the pointer names the last frame, here frame 999 at value 1998, and the walk
  // goes backward from there. Passing the buffer start would make it read before the buffer.
  DeclickEdgeFrames(z.data() + 1998, 1000, 2, 44100, true, 1);
  for (float v : z) EXPECT_EQ(v, 0.0f);
}

TEST(SoundProcsDeclick, StartEdgeFadesToZeroAndRemovesOffset) {
  const double rate = 8000;
  std::vector<float> d(400, 0.5f);
  DeclickEdgeFrames(d.data(), 400, 1, rate, false, 1);
  const int L = 40;  // round(8000 * 0.005)
  EXPECT_NEAR(d[0], 0.0f, 1e-6);  // last millisecond faded out
  for (int i = L; i < 400; ++i) EXPECT_EQ(d[i], 0.5f) << i;
  // Reference of the filter walk, from the inner end toward the edge.
  std::vector<float> ref(400, 0.5f);
  // k makes exp(k * i) reach 22050 at i = L. The coefficient c thus grows from about 0.0003 at the
  // inner end to its limit of 1 at the edge, where s equals the input and x - s is 0.
  const double k = std::log(22050.0) / L;
  const int f = 8;
  double s = 0;
  for (int i = 1; i <= L; ++i) {
    double c = std::min(1.0, std::exp(k * i) * 2 / rate);
    double x = ref[L - i];
    s += (x - s) * c;
    // The fade covers only the last f = 8 steps, from i = 33 on. Dividing by f + 1 keeps m above
    // 0, about 0.03 at the edge, so the exact zero there comes from the filter and not from the
    // fade.
    double m = i > L - f ? (std::cos((double)(i - (L - f)) / (f + 1) * M_PI) + 1) * 0.5 : 1;
    ref[L - i] = (float)(m * (x - s));
  }
  for (int i = 0; i < L; ++i) EXPECT_NEAR(d[i], ref[i], 1e-6) << i;
}

TEST(SoundProcsDeclick, LeadingZerosAreSkippedPerChannel) {
  // Left channel silent for 3 frames, right not at all: each channel's zone
  // starts at its own first non-zero value.
  std::vector<float> d(2 * 100, 1.0f);
  for (int i = 0; i < 3; ++i) d[2 * i] = 0;
  DeclickEdgeFrames(d.data(), 100, 2, 2000, false, 1);  // L = 10, f = 2
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d[2 * i], 0.0f);
  EXPECT_NEAR(d[2 * 3], 0.0f, 1e-6);
  EXPECT_NEAR(d[1], 0.0f, 1e-6);
  // The left zone of 10 frames starts at frame 3 and ends with frame 12, so 13 is the first one
  // left alone. The right zone starts at 0, which makes 10 its first untouched frame.
  EXPECT_EQ(d[2 * 13], 1.0f);
  EXPECT_NE(d[2 * 12], 1.0f);
  EXPECT_EQ(d[2 * 10 + 1], 1.0f);
}

TEST(SoundProcsSpring, FollowsTheRecurrenceAndFlushes) {
  TSpringFilter f;
  f.Stiffness = 0.25f;
  f.Damping = 0.5f;
  // The 99s make sure that the reset does the clearing, not a fresh object that was zero anyway.
  for (double& s : f.State) s = 99;
  ResetSpringFilter(f);
  for (double s : f.State) EXPECT_EQ(s, 0);
  const float src[3] = {1, 1, 1};
  float out[3];
  SpringHighPass(f, src, out, 3);
  // P follows the input like a mass on a spring, and the output is what it has not caught up with.
  // The first step gives v = 0.25, P = 0.25 and output 0.75; the second gives v = 0.125 + 0.1875 =
  // 0.3125 and output 0.4375. Damping acts after the position has moved.
  double P = 0, V = 0;
  for (int i = 0; i < 3; ++i) {
    double v = V + 0.25 * (1 - P);
    P += v;
    EXPECT_FLOAT_EQ(out[i], (float)(1 - P));
    V = 0.5 * v;
  }
  EXPECT_DOUBLE_EQ(f.State[0], P);
  EXPECT_DOUBLE_EQ(f.State[2], V);
  EXPECT_EQ(FlushTiny(5.9e-8), 0.0);
  EXPECT_EQ(FlushTiny(-1e-3), -1e-3);
  double v[3] = {1e-9, 5.9604644775390625e-8, -1};
  FlushTinyDoubles(v, 3);
  EXPECT_EQ(v[0], 0);
  EXPECT_NE(v[1], 0);  // exactly 2^-24 is kept
  EXPECT_EQ(v[2], -1);
}

// ---- zero crossings --------------------------------------------------------

TEST(SoundProcsZeroCrossing, MonoCases) {
  const float a[3] = {0.5f, 0.4f, -0.3f};
  // The result is an offset from the pointer passed in, and it names the frame before the sign
  // change: 0.4 at offset 1, not -0.3 at offset 2.
  EXPECT_EQ(FindZeroCrossingMono(a, 0, 2, true), 1);
  // Start value below 2^-14 is a zero itself.
  const float b[5] = {0.3f, 0.2f, 0.00001f, 0.2f, 0.3f};
  EXPECT_EQ(FindZeroCrossingMono(b + 2, -2, 2, true), 0);
  // No crossing: the quietest position.
  const float c[5] = {0.9f, 0.1f, 0.5f, 0.2f, 0.8f};
  EXPECT_EQ(FindZeroCrossingMono(c + 2, -2, 2, true), -1);
  // The closer candidate wins; a tie keeps the backward one.
  const float d[7] = {-0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f};
  // Backward the sign changes between offsets -3 and -2, forward between 2 and 3. The answer is
  // the side nearer the start, so the two candidates are equally far away, at -2 and 2.
  EXPECT_EQ(FindZeroCrossingMono(d + 3, -3, 3, true), -2);
  const float e[7] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f};
  EXPECT_EQ(FindZeroCrossingMono(e + 2, -2, 4, true), 3);
  // 16-bit data.
  const int16_t s[4] = {1000, 500, -200, -400};
  EXPECT_EQ(FindZeroCrossingMono(s, 0, 3, false), 1);
}

TEST(SoundProcsZeroCrossing, StereoPrefersBothChannels) {
  // Frame 2: only left crosses; frame 4: both cross.
  const float d[12] = {0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.6f, -0.6f};
  // The left channel alone changes sign after frame 1, which is closer to the start. Frame 3 still
  // wins because both channels change sign after it.
  EXPECT_EQ(FindZeroCrossingStereo(d, 0, 5, true), 3);
  // Only one channel ever crosses.
  const float o[8] = {0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f};
  EXPECT_EQ(FindZeroCrossingStereo(o, 0, 3, true), 1);
  // No crossing: quietest frame by RMS of the two channels.
  const float q[6] = {0.5f, 0.5f, 0.1f, 0.3f, 0.3f, 0.05f};
  // The sums of squares are 0.1 for frame 1 and 0.0925 for frame 2, so frame 2 is quieter although
  // its left value is the larger one.
  EXPECT_EQ(FindZeroCrossingStereo(q, 0, 2, true), 2);
}

// ---- fixed cursor ------------------------------------------------------------

TEST(SoundProcsFixedCursor, Stepping) {
  TFixedCursor c{};
  SetFixedStep(c, 1.5);
  EXPECT_EQ(c.StepInt, 1);
  // The fraction is in units of 2^-32, so one half is 2147483648. Two steps of 1.5 overflow it to
  // 0, and the carry makes the whole part 1 + 1 + 1 = 3.
  EXPECT_EQ(c.StepFrac, 2147483648u);
  ResetFixedPos(c);
  AdvanceFixedPos(c);
  EXPECT_EQ(c.PosInt, 1);
  EXPECT_EQ(c.PosFrac, 2147483648u);
  AdvanceFixedPos(c);
  EXPECT_EQ(c.PosInt, 3);
  EXPECT_EQ(c.PosFrac, 0u);

  for (double step : {0.3, 1.0 / 3, 2.75, -0.7, 123.456}) {
    TFixedCursor a{}, b{};
    SetFixedStep(a, step);
    b = a;
    a.PosInt = b.PosInt = 7;
    // 0xF0000000 is 0.9375, so the first step already carries for each of these step sizes. A jump
    // of n steps must then match n single steps exactly, with no rounding of its own.
    a.PosFrac = b.PosFrac = 0xF0000000u;
    for (int i = 0; i < 3; ++i) AdvanceFixedPos(a);
    AdvanceFixedPosBy(b, 3);
    EXPECT_EQ(a.PosInt, b.PosInt) << step;
    EXPECT_EQ(a.PosFrac, b.PosFrac) << step;
    for (int i = 0; i < 1000; ++i) AdvanceFixedPos(a);
    AdvanceFixedPosBy(b, 1000);
    EXPECT_EQ(a.PosInt, b.PosInt) << step;
    EXPECT_EQ(a.PosFrac, b.PosFrac) << step;
  }
  TFixedCursor n{};
  SetFixedStep(n, -0.5);
  // The whole part is rounded down and the fraction is never negative: -0.5 is stored as -1 + 0.5.
  EXPECT_EQ(n.StepInt, -1);
  EXPECT_EQ(n.StepFrac, 2147483648u);
}

// ---- planar and conversions ------------------------------------------------

TEST(SoundProcsPlanar, SplitAndJoin) {
  TPlanarStereo p;
  AllocPlanar(p, 3);
  ASSERT_NE(p.Left, nullptr);
  // The right half follows directly after the left one, at a distance equal to the allocated
  // length, not to the frame count of a later call.
  EXPECT_EQ(p.Right, p.Left + 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.Left[i] + p.Right[i], 0.0f);
  const float st[6] = {1, 2, 3, 4, 5, 6};
  StereoToPlanar(st, p, 3);
  EXPECT_EQ(p.Left[2], 5);
  EXPECT_EQ(p.Right[0], 2);
  float back[6];
  PlanarToStereo(back, p, 3);
  EXPECT_EQ(std::vector<float>(back, back + 6), std::vector<float>(st, st + 6));
  const int16_t s16[4] = {-32768, 16384, 2, 4};
  Int16StereoToPlanar(s16, p, 2, 0.5f);
  EXPECT_EQ(p.Left[0], -16384);
  EXPECT_EQ(p.Right[0], 8192);
  EXPECT_EQ(p.Right[1], 2);
  FreePlanar(p);
  EXPECT_EQ(p.Left, nullptr);
}

TEST(SoundProcsConvert, Int16AndFloat) {
  const float f[4] = {0.5f, -0.5f, 1.0f, -1.0f};
  int16_t s[4];
  FloatToInt16(f, s, 4, 32767.0f);  // 16383.5 rounds to even
  EXPECT_EQ(std::vector<int16_t>(s, s + 4), (std::vector<int16_t>{16384, -16384, 32767, -32767}));
  const float h[4] = {1.5f, 2.5f, -1.5f, 0.49f};
  FloatToInt16(h, s, 4, 1.0f);
  EXPECT_EQ(std::vector<int16_t>(s, s + 4), (std::vector<int16_t>{2, 2, -2, 0}));
  // Products outside the 16-bit range are held at its ends.
  const float big[2] = {2.0f, -2.0f};
  // 2 * 32767 = 65534 does not fit in 16 bits; keeping only the low bits would turn it into -2.
  FloatToInt16(big, s, 2, 32767.0f);
  EXPECT_EQ(s[0], 32767);
  EXPECT_EQ(s[1], -32768);
  const int16_t in[3] = {-32768, 0, 16384};
  float out[3];
  Int16ToFloat(in, out, 3, 1.0f / 32768);
  EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{-1, 0, 0.5f}));
}

TEST(SoundProcsConvert, MonoToStereoAndCurves) {
  float d[6] = {1, 2, 3, 0, 0, 0};
  // The buffer must have room for twice the count. Working forward would overwrite the 2 with the
  // copy of 1 before it was read, so the expansion has to run from the end.
  MonoToStereoInPlace(d, 3);
  EXPECT_EQ(std::vector<float>(d, d + 6), (std::vector<float>{1, 1, 2, 2, 3, 3}));
  const float g[3] = {0, 1, 2};
  float o[6];
  ScaleStereoByCurve(d, o, g, 3);
  EXPECT_EQ(std::vector<float>(o, o + 6), (std::vector<float>{0, 0, 2, 2, 6, 6}));
}

TEST(SoundProcsPeaks, PeaksMinimaAndMagnitudeTests) {
  const float v[4] = {0.5f, -3.0f, 2.0f, -0.0f};
  float peak = -1;
  PeakOfFloats(v, 4, peak);
  EXPECT_EQ(peak, 3.0f);
  // The peak is set afresh and not merged with the old value: an empty input turns the earlier 3
  // into 0.
  PeakOfFloats(v, 0, peak);
  EXPECT_EQ(peak, 0.0f);
  // Every position of the peak and of a NaN (skipped), in blocks and in the tail.
  for (int n : {5, 8, 11})
    for (int at = 0; at < n; ++at) {
      std::vector<float> w(size_t(n), 0.25f);
      w[size_t(at)] = -7.5f;
      // Comparisons with NaN are false, so a maximum taken with the operands the wrong way round
      // would lose the peak already found. The NaN sits right after the peak, or at index 0 when
      // the peak is last.
      w[size_t((at + 1) % n)] = std::nanf("");
      PeakOfFloats(w.data(), n, peak);
      EXPECT_EQ(peak, 7.5f) << n << " " << at;
    }
  float m[2];
  StereoPeakToMono(v, m, 2);
  EXPECT_EQ(m[0], 3.0f);
  EXPECT_EQ(m[1], 2.0f);
  float d[4] = {1, -5, 3, 0};
  // This minimum is signed, not by magnitude: -5 beats -3, and 2 beats 3.
  MinInPlace(v, d, 4);
  EXPECT_EQ(std::vector<float>(d, d + 4), (std::vector<float>{0.5f, -5, 2, -0.0f}));
  EXPECT_TRUE(AllWithinMagnitude(v, 4, 3.0f));
  EXPECT_TRUE(AllWithinMagnitude(v, 4, -3.0f));  // the limit's magnitude counts
  EXPECT_FALSE(AllWithinMagnitude(v, 4, 2.5f));
  EXPECT_TRUE(AllWithinMagnitude(v, 0, 0.0f));
  EXPECT_EQ(MaxOfPositive(0.25f, 4.0f), 4.0f);
  EXPECT_EQ(MaxOfPositive(7.0f, 0.0f), 7.0f);
  EXPECT_EQ(BitsOf(MaxOfPositive(0.0f, 0.0f)), 0u);
}

TEST(SoundProcsPan, BalanceAndConstantPower) {
  float l, r;
  BalancePan(l, r, -0.5f, 1.0f);
  EXPECT_EQ(l, 1.0f);
  EXPECT_EQ(r, 0.5f);
  // Only the side turned away from is reduced: right of centre by 0.25, left becomes 2 * (1 -
  // 0.25) = 1.5 while right keeps the full 2.
  BalancePan(l, r, 0.25f, 2.0f);
  EXPECT_EQ(l, 1.5f);
  EXPECT_EQ(r, 2.0f);
  BalancePan(l, r, -0.0f, 2.0f);  // the sign bit decides
  EXPECT_EQ(l, 2.0f);
  EXPECT_EQ(r, 2.0f);
  // At the centre each side gets the root of one half, so the squares add up to 1. The hard-left
  // case below allows a tiny remainder on the right, as a computed sine or cosine may miss 0
  // slightly.
  ConstantPowerPan(l, r, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(l, (float)std::sqrt(0.5));
  EXPECT_FLOAT_EQ(r, (float)std::sqrt(0.5));
  ConstantPowerPan(l, r, -1.0f, 2.0f);
  EXPECT_FLOAT_EQ(l, 2.0f);
  EXPECT_NEAR(r, 0.0f, 1e-7);
}
