/*
 * Checks tension curves against values worked out by hand. SetTension prepares a record for
 * BendTension, and its derived fields are also copied into a shape, where TensionCurveValue bends
 * a fall, hold and rise ramp. The midpoint is tested separately on integer steps.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "audio/dsp/DSP_Tension.h"

TEST(Tension, RecordAndBentCurve) {
  TTensionRecord r;
  SetTension(r, 4);
  EXPECT_FLOAT_EQ(r.InvT, 0.25f);
  EXPECT_FLOAT_EQ(r.LnT, (float)std::log(5.0));
  SetTension(r, 0);  // keeps the other two fields
  EXPECT_EQ(r.T, 0);
  EXPECT_FLOAT_EQ(r.InvT, 0.25f);
  for (double x : {0.0, 0.3, 1.0}) EXPECT_DOUBLE_EQ(BendTension(r, x), x);

  SetTension(r, -999999);
  // a + 1 is 10^6 and its square root 1000, hence 999 / 999999.
  EXPECT_NEAR(BendTension(r, 0.5), 999.0 / 999999.0, 1e-6);
  for (float t : {-3.0f, -0.5f, 0.5f, 3.0f}) {
    SetTension(r, t);
    EXPECT_NEAR(BendTension(r, 0), 0, 1e-6) << t;
    EXPECT_NEAR(BendTension(r, 1), 1, 1e-6) << t;
    const double a = std::fabs(t);
    // Positive tension is the negative curve turned around: 1 - f(1 - x), so 0.25 becomes 0.75.
    const double want = t < 0 ? (std::pow(a + 1, 0.25) - 1) / a : 1 - (std::pow(a + 1, 0.75) - 1) / a;
    EXPECT_NEAR(BendTension(r, 0.25), want, 1e-6) << t;
  }
}

TEST(Tension, ShapeValuesAlongTheRamp) {
  TTensionShape s;
  s.FallRate = 0.25f;
  s.RiseRate = 0.2f;
  s.FallEnd = 4;
  s.RiseStart = 6;
  s.EndStep = 16;
  s.Sign = 0;
  EXPECT_FLOAT_EQ(TensionCurveValue(s, 17), 1.0f);
  EXPECT_FLOAT_EQ(TensionCurveValue(s, 0), 1.0f);
  EXPECT_FLOAT_EQ(TensionCurveValue(s, 2), 0.5f);
  // The fall has reached just 0 here (1 - 4 * 0.25), but the hold at -1 begins at FallEnd itself.
  EXPECT_FLOAT_EQ(TensionCurveValue(s, 4), -1.0f);
  EXPECT_FLOAT_EQ(TensionCurveValue(s, 5), -1.0f);
  EXPECT_FLOAT_EQ(TensionCurveValue(s, 6), -1.0f);
  // -1 + (8 - 6) * 0.2 = -0.6.
  EXPECT_FLOAT_EQ(TensionCurveValue(s, 8), -0.6f);
  EXPECT_FLOAT_EQ(TensionCurveValue(s, 16), 1.0f);

  // Bent: on the magnitude with the sign put back, or on the whole range.
  TTensionRecord r;
  SetTension(r, -3);
  s.Sign = -1;
  s.InvT = r.InvT;
  s.LnT = r.LnT;
  const double m = (std::pow(4.0, 0.6) - 1) / 3;  // |d| = 0.6 at step 8
  EXPECT_NEAR(TensionCurveValue(s, 8), -m, 1e-6);
  s.Bipolar = 1;
  const double g = (std::pow(4.0, 0.2) - 1) / 3;  // (d + 1) / 2 = 0.2
  EXPECT_NEAR(TensionCurveValue(s, 8), g * 2 - 1, 1e-6);
}

TEST(Tension, Midpoint) {
  TTensionShape s;
  s.RiseStart = 10;
  s.EndStep = 20;
  // 10 + (10 >> 1) + 1 = 16.
  EXPECT_EQ(TensionCurveMidpoint(s), 16);
  s.EndStep = 21;
  EXPECT_EQ(TensionCurveMidpoint(s), 16);
  s.RiseStart = 10;
  s.EndStep = 7;  // arithmetic shift: (-3) >> 1 = -2
  EXPECT_EQ(TensionCurveMidpoint(s), 9);
}
