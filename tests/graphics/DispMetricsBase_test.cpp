// Display metrics' base: snapping, line widths and the scaling rule.
#include <gtest/gtest.h>
#include "graphics/DispMetricsBase.h"

TEST(DispMetricsBase, At96) {
  TDispMetricsBase m;
  EXPECT_EQ(m.PPI, 96);
  EXPECT_EQ(m.ScaleFactor, 1.0f);
  EXPECT_EQ(m.LineWidth, 1);
  EXPECT_EQ(m.ThinLineWidth, 1);
  EXPECT_EQ(m.HalfLineScale, 1.0f);
  EXPECT_EQ(m.IntScale, 1);
}

TEST(DispMetricsBase, Snapping) {
  // The first rows round PPI / 96 to the nearest quarter, ties to the even one: 108 is 4.5
  // quarters and gives 1.0, 132 is 5.5 and gives 1.5. Anything under 96 is held at 1.0.
  struct Row {
    int PPI;
    float Factor;
  } rows[] = {{120, 1.25f}, {110, 1.25f}, {100, 1.0f}, {108, 1.0f}, {132, 1.5f}, {168, 1.75f},
              {200, 2.0f},  {240, 2.5f},  {400, 4.0f}, {50, 1.0f},  {-5, 1.0f}};
  for (const Row& r : rows) {
    TDispMetricsBase m;
    m.SetPPI(r.PPI, r.PPI, true);
    EXPECT_EQ(m.ScaleFactor, r.Factor) << r.PPI;
    EXPECT_EQ(m.PPI, (int)(r.Factor * 96)) << r.PPI;
    EXPECT_EQ(m.InvScaleFactor, 1.0f / r.Factor) << r.PPI;
    EXPECT_EQ(m.TruePPI, r.PPI);
  }
}

TEST(DispMetricsBase, ScaleIsAFloorThatForgivesAHair) {
  // The result is rounded down, not towards zero: -3 * 1.5 = -4.5 gives -5, and 11 * 1.25 = 13.75
  // gives 13.
  struct Row {
    int PPI;
    float X;
    int Want;
  } rows[] = {{144, 10, 15}, {120, 11, 13}, {144, -3, -5}, {96, 0.5f, 0}, {120, 1, 1}, {120, 4, 5},
              {96, 201, 201}, {96, 25, 25}, {144, 201, 301}, {192, 0.75f, 1}};
  for (const Row& r : rows) {
    TDispMetricsBase m;
    m.SetPPI(r.PPI, r.PPI, true);
    EXPECT_EQ(m.Scale(r.X), r.Want) << r.PPI << " " << r.X;
  }
}

TEST(DispMetricsBase, LineScaleFollowsTheBitPassedIn) {
  TDispMetricsBase m;
  m.SetPPI(144, 150, true);
  EXPECT_EQ(m.LineScale, 1.5f);
  EXPECT_EQ(m.LineWidth, 1);
  EXPECT_EQ(m.ThinLineWidth, 1);
  EXPECT_EQ(m.IntScale, 1);
  EXPECT_EQ(m.TruePPI, 150);
  // ScaleTrue works from the unsnapped 150: 2 * 150 / 96 = 3.125, so 3.
  EXPECT_EQ(m.ScaleTrue(2), 3);
  m.SetPPI(144, 144, false);
  // With the bit off the line scale is half the factor but at least 1: 1.5 gives 1.0, and 4 below
  // gives 2.0.
  EXPECT_EQ(m.LineScale, 1.0f);
  m.SetPPI(384, 384, false);
  EXPECT_EQ(m.LineScale, 2.0f);
  EXPECT_EQ(m.LineWidth, 2);
  EXPECT_EQ(m.ThinLineWidth, 1);
  EXPECT_EQ(m.IntScale, 4);
  m.SetPPI(384, 384, true);
  EXPECT_EQ(m.LineWidth, 4);
  EXPECT_EQ(m.ThinLineWidth, 2);
  EXPECT_EQ(m.HalfLineScale, 2.0f);
}

TEST(DispMetricsBase, MainMetricsAreNilUntilTheHookIsSet) {
  EXPECT_EQ(GetMainDispMetricsBase(), nullptr);
  static TDispMetricsBase main;
  MainDispMetricsHook = [] { return &main; };
  EXPECT_EQ(GetMainDispMetricsBase(), &main);
  // The hook is global, so it is cleared for the tests that run later.
  MainDispMetricsHook = nullptr;
}
