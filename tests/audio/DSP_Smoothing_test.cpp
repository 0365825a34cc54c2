/*
 * Checks a smoother for single values and a follower with separate rise and fall times.
 * SetupSmoother turns a mode, a time in steps and a shape into coefficients, ResetSmoother gives
 * the separate state its start value, and SmootherStep then takes one input at a time; the tests
 * keep that order. The follower holds its running values V0 and V1 next to its coefficients, so
 * one struct carries both from block to block. Results are compared with coefficients of the form
 * exp(ln(0.01) / steps) and with plain models that run beside the code.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "audio/dsp/DSP_Smoothing.h"

namespace {

// A coefficient exp(L / n) multiplied n times by itself gives 0.01, so after n steps 1% of the
// distance is left. For n = 2 the coefficient is 0.1.
const double L = std::log(0.01);

// One one-pole stage written the textbook way, as an independent model.
struct Pole {
  // The history starts at 0, so setting only c, as in {{c}, {c}, {c}}, gives a stage at rest.
  double c, s = 0;
  double Step(double in) { return s = (1 - c) * in + c * s; }
};

}  // namespace

TEST(Smoother, DecayConstant) { EXPECT_EQ(SmoothLn001, std::log(0.01)); }

TEST(Smoother, TimeZeroOrBelowSwitchesEveryModeOff) {
  for (Integer mode : {0, 1, 2, 3, 4}) {
    for (double time : {0.0, -5.0}) {
      TSmoother s;
      // Without this first set-up the mode -1 could be a leftover rather than the work of the
      // second call.
      SetupSmoother(s, mode, 40, 2);  // a live set-up first
      SetupSmoother(s, mode, time, 2);
      EXPECT_EQ(s.Mode, -1) << mode;
      TSmootherState st;
      ResetSmoother(st, 0.3);
      EXPECT_EQ(SmootherStep(s, st, 0.9), 0.9);
      EXPECT_EQ(SmootherStep(s, st, -2.0), -2.0);
      EXPECT_EQ(st.Value, 0.3);  // state untouched
    }
  }
}

TEST(Smoother, OnePoleCoversNinetyNinePercentInItsTime) {
  TSmoother s;
  SetupSmoother(s, 0, 100, 0);
  EXPECT_DOUBLE_EQ(s.C0, std::exp(L / 100));
  TSmootherState st;
  ResetSmoother(st, 0);
  double y = 0;
  // From 0 towards 1 the value after n steps is 1 - c^n, which is 0.99 at step 100.
  for (int i = 0; i < 100; ++i) y = SmootherStep(s, st, 1.0);
  EXPECT_NEAR(y, 0.99, 1e-12);
  // Times below one step count as one step.
  SetupSmoother(s, 0, 0.25, 0);
  EXPECT_DOUBLE_EQ(s.C0, 0.01);
}

TEST(Smoother, CascadeTimesAreSplitAcrossStages) {
  TSmoother s;
  SetupSmoother(s, 2, 60, 0);
  EXPECT_EQ(s.Mode, 2);
  // Stages in a row take longer together than one alone, so each gets the time divided by the
  // square root of their number: 60 steps become about 34.6 for three stages and 42.4 for two.
  EXPECT_DOUBLE_EQ(s.C0, std::exp(L / (60 / std::sqrt(3.0))));
  EXPECT_EQ(s.C1, s.C0);
  EXPECT_EQ(s.C2, s.C0);
  SetupSmoother(s, 3, 60, 0);
  EXPECT_EQ(s.Mode, 3);
  EXPECT_DOUBLE_EQ(s.C0, std::exp(L / (60 / std::sqrt(2.0))));
  EXPECT_EQ(s.C1, s.C0);
  // Stage times stay at least one step.
  SetupSmoother(s, 2, 1.2, 0);
  // 1.2 / sqrt(3) is about 0.69 steps, which is raised to 1, and exp(L / 1) is 0.01.
  EXPECT_DOUBLE_EQ(s.C0, 0.01);
}

TEST(Smoother, FractionalCascadeForTheControllerDefaults) {
  const double time = (std::sqrt(17.0) - 1) * 24;  // about 74.95 ticks
  TSmoother s;
  SetupSmoother(s, 4, time, 3);
  // Mode 4 is turned into mode 2 at set-up, with a coefficient of its own for each stage, so
  // stepping needs no extra case.
  EXPECT_EQ(s.Mode, 2);
  const double c = std::exp(L / (time / std::sqrt(3.0)));
  EXPECT_DOUBLE_EQ(s.C0, c);
  EXPECT_DOUBLE_EQ(s.C1, c);
  EXPECT_DOUBLE_EQ(s.C2, c);

  // Step response against three textbook one-pole stages.
  TSmootherState st;
  ResetSmoother(st, 0);
  Pole p[3] = {{c}, {c}, {c}};
  for (int i = 0; i < 600; ++i) {
    const double want = p[2].Step(p[1].Step(p[0].Step(1.0)));
    ASSERT_NEAR(SmootherStep(s, st, 1.0), want, 1e-13) << i;
  }
}

TEST(Smoother, FractionalCascadeStages) {
  const double time = 50;
  // Each whole stage gets time / sqrt(shape) and the fraction left over gets that share of it.
  // Shape 2.5 gives 31.6, 31.6 and 15.8 steps; shape 0.5 has one stage of 0.5 * 70.7 = 35.4. Shape
  // 4 still divides by sqrt(4), but only three stages exist.
  struct Case { double shape; double h0, h1, h2; };  // stage times; 0 = pass through
  const double h25 = time / std::sqrt(2.5);
  const Case cases[] = {
      {0, 0, 0, 0},
      {1, time, 0, 0},
      {2, time / std::sqrt(2.0), time / std::sqrt(2.0), 0},
      {2.5, h25, h25, 0.5 * h25},
      {0.5, 0.5 * time / std::sqrt(0.5), 0, 0},
      {3, time / std::sqrt(3.0), time / std::sqrt(3.0), time / std::sqrt(3.0)},
      {4, time / 2, time / 2, time / 2},
  };
  for (const Case& k : cases) {
    TSmoother s;
    SetupSmoother(s, 4, time, k.shape);
    EXPECT_EQ(s.Mode, 2);
    const double h[3] = {k.h0, k.h1, k.h2};
    const double got[3] = {s.C0, s.C1, s.C2};
    for (int i = 0; i < 3; ++i) {
      // A coefficient of 0 keeps nothing of the old value, so that stage hands its input on
      // unchanged.
      const double want = h[i] > 0 ? std::exp(L / h[i]) : 0.0;
      EXPECT_NEAR(got[i], want, 1e-15) << "shape " << k.shape << " stage " << i;
    }
  }
  // Shape 0 passes the input straight through.
  TSmoother s;
  SetupSmoother(s, 4, time, 0);
  TSmootherState st;
  ResetSmoother(st, 0.25);
  EXPECT_EQ(SmootherStep(s, st, 0.75), 0.75);
}

// Shapes that are no number of stages (NaN, infinite, absurdly large or
// negative) set every stage to pass through, without an undefined
// conversion on the way (the sanitizer build checks).
TEST(Smoother, FractionalCascadeWithShapesOutsideAnyStageCount) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double shape : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e300, -1e300, -5.0}) {
    TSmoother s;
    SetupSmoother(s, 4, 50, shape);
    EXPECT_EQ(s.Mode, 2) << shape;
    EXPECT_EQ(s.C0, 0.0) << shape;
    EXPECT_EQ(s.C1, 0.0) << shape;
    EXPECT_EQ(s.C2, 0.0) << shape;
  }
}

TEST(Smoother, ResetHoldsTheValueExactly) {
  for (Integer mode : {0, 2, 3}) {
    TSmoother s;
    SetupSmoother(s, mode, 33.3, 0);
    TSmootherState st;
    ResetSmoother(st, 0.123456789);
    // The comparison is exact on purpose. (1 - c) * in + c * s, as in Pole, can be off in the last
    // bit when in equals s, while in + c * (s - in) cannot.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(SmootherStep(s, st, 0.123456789), 0.123456789) << mode;
  }
}

TEST(Smoother, ThreeStageModeTwoMatchesIndependentModel) {
  TSmoother s;
  SetupSmoother(s, 2, 30, 0);
  TSmootherState st;
  ResetSmoother(st, 0.2);
  Pole p[3] = {{s.C0}, {s.C1}, {s.C2}};
  for (int i = 0; i < 200; ++i) {
    // The division is between integers, so the input switches between -0.5 and 1 every 20 steps,
    // before the 30-step smoother has settled.
    const double x = (i / 20) % 2 ? 1.0 : -0.5;
    // The model rests at 0 while the smoother starts at 0.2. The filter is linear, so the model
    // runs on the distance from 0.2, which is added back afterwards.
    const double want = 0.2 + p[2].Step(p[1].Step(p[0].Step(x - 0.2)));
    ASSERT_NEAR(SmootherStep(s, st, x), want, 1e-13) << i;
  }
}

TEST(Smoother, SmoothStartBeginsFlatAndSettles) {
  TSmoother s;
  SetupSmoother(s, 1, 60, 0.5);
  EXPECT_EQ(s.Mode, 1);
  TSmootherState st;
  ResetSmoother(st, 0);
  const double first = SmootherStep(s, st, 1.0);
  TSmoother pole;
  SetupSmoother(pole, 0, 60, 0);
  TSmootherState pst;
  ResetSmoother(pst, 0);
  // Much slower start than a single pole of the same time.
  EXPECT_LT(std::fabs(first), 0.2 * SmootherStep(pole, pst, 1.0));
  double y = first;
  // 3000 more steps are 50 times the smoothing time, so what remains is the settled value.
  for (int i = 0; i < 3000; ++i) y = SmootherStep(s, st, 1.0);
  EXPECT_NEAR(y, 1.0, 0.05);
}

TEST(Smoother, SmoothStartKeepsShapesOutsideTheOpenIntervalFinite) {
  for (double shape : {-0.5, 0.0, 1.0, 1.5, 1e9, std::nan("")}) {
    TSmoother s;
    SetupSmoother(s, 1, 40, shape);
    // All six coefficients are checked before stepping, which tells a bad set-up from a filter
    // that grows while it runs.
    for (double c : {s.C0, s.C1, s.C2, s.C3, s.C4, s.C5}) ASSERT_TRUE(std::isfinite(c)) << shape;
    TSmootherState st;
    ResetSmoother(st, 0);
    double y = 0;
    for (int i = 0; i < 5000; ++i) {
      y = SmootherStep(s, st, 1.0);
      ASSERT_TRUE(std::isfinite(y)) << shape;
      ASSERT_LT(std::fabs(y), 10.0) << shape;
    }
    EXPECT_NEAR(y, 1.0, 0.1) << shape;
  }
}

TEST(Smoother, OtherModesPassTheInputThrough) {
  TSmoother s;
  // Mode 7 is none of the modes 0 to 4. It is stored as given, and stepping returns the input.
  SetupSmoother(s, 7, 10, 1);
  EXPECT_EQ(s.Mode, 7);
  TSmootherState st;
  ResetSmoother(st, 0);
  EXPECT_EQ(SmootherStep(s, st, 0.6), 0.6);
}

TEST(Follower, SetupAndSingleSteps) {
  TFollower f;
  SetupFollower(f, 0, 10);
  EXPECT_EQ(f.Rise, 0);
  EXPECT_DOUBLE_EQ(f.Fall, std::exp(L / 10));
  // Same is 1 when rise and fall share one coefficient, as with 0.5 and 0.5 below, and 0 when they
  // differ.
  EXPECT_EQ(f.Same, 0);
  f.V0 = 0;
  EXPECT_EQ(FollowerStep(f, 1.0), 1.0);  // rising: followed at once
  EXPECT_DOUBLE_EQ(FollowerStep(f, 0.0), f.Fall);  // falling: the fall pole
  SetupFollower(f, 0.5, 0.5);  // below one step counts as one
  EXPECT_DOUBLE_EQ(f.Rise, 0.01);
  EXPECT_EQ(f.Same, 1);
  EXPECT_DOUBLE_EQ(StepsToCoefficient(25), std::exp(L / 25));
}

TEST(Follower, BlockRoutinesMatchTheModelAndCarryState) {
  TFollower f;
  SetupFollower(f, 3, 12);
  const int n = 64;
  float mono[n];
  double model[n];
  double v = 0.1;
  for (int i = 0; i < n; ++i) {
    // Every seventh value shrinks to a fifth, which adds sudden falls and rises to the sine, so
    // both coefficients are used.
    const double x = std::sin(i * 0.3) * (i % 7 ? 1.0 : 0.2);
    mono[i] = (float)x;
    // The model reads the value back after rounding to float, since that is what the follower
    // gets.
    const double xs = mono[i];
    // Rising and equal inputs take the Rise coefficient, falling ones Fall. The old distance to
    // the input is scaled, so a coefficient of 0 follows at once.
    v = xs + (v - xs) * (xs >= v ? f.Rise : f.Fall);
    model[i] = v;
  }
  f.V0 = 0.1;
  FollowMonoSingles(f, mono, n / 2);
  FollowMonoSingles(f, mono + n / 2, n / 2);  // state carries over
  for (int i = 0; i < n; ++i) ASSERT_FLOAT_EQ(mono[i], (float)model[i]) << i;

  float st[8] = {1, 0, 1, 0, 1, 0, 1, 0};
  double dd[8] = {0, 1, 0, 1, 0, 1, 0, 1};
  TFollower g;
  SetupFollower(g, 2, 2);
  g.V0 = 0;
  g.V1 = 1;
  FollowStereoSingles(g, st, 4);
  // Two steps give the coefficient 0.1. The left channel rises from 0 to 1 and reaches 0.9; the
  // right falls from 1 to 0 and keeps 0.1. Rise can stand for Fall here because both times are 2.
  EXPECT_FLOAT_EQ(st[0], (float)(1 - g.Rise));
  EXPECT_FLOAT_EQ(st[1], (float)g.Rise);
  TFollower h = {};
  SetupFollower(h, 2, 2);
  h.V0 = 0;
  h.V1 = 1;
  FollowStereoDoubles(h, dd, 4);
  // Each channel already sits at its input, so the values must come back unchanged.
  EXPECT_DOUBLE_EQ(dd[0], 0);
  EXPECT_DOUBLE_EQ(dd[1], 1);
}

TEST(Follower, TinyFollowedValuesAreStoredAsZero) {
  TFollower f;
  SetupFollower(f, 0, 0);  // follows at once
  float m[2] = {0.5f, 1e-9f};
  FollowMonoSingles(f, m, 2);
  // The output keeps the tiny value; only the state carried to the next call is set to 0.
  EXPECT_FLOAT_EQ(m[1], 1e-9f);
  EXPECT_EQ(f.V0, 0.0);
  float s[4] = {1e-9f, -1e-9f, 0.25f, 3e-8f};
  FollowStereoSingles(f, s, 2);
  EXPECT_EQ(f.V0, 0.25f);
  // The last right value, 3e-8, is below 2^-24 (about 6e-8), so the state becomes 0. The limit
  // applies to the size, whatever the sign.
  EXPECT_EQ(f.V1, 0.0);
  double d[2] = {-1e-9, 1e-7};
  FollowStereoDoubles(f, d, 1);
  EXPECT_EQ(f.V0, 0.0);
  EXPECT_EQ(f.V1, 1e-7);  // above 2^-24: kept
}
