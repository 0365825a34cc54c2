// Display metrics of the toolkit: the PPI flags and the drag threshold.
#include <gtest/gtest.h>
#include "ui/QuickDispMetrics.h"

TEST(DispMetrics, At96) {
  TDispMetrics m;
  EXPECT_EQ(m.PPI, 96);
  EXPECT_EQ(m.LineWidth, 1);
  EXPECT_EQ(DragThreshold, 2);
}

TEST(DispMetrics, PPIFlagsAndDragThreshold) {
  TDispMetrics m;
  m.SetPPI(144, 150);
  EXPECT_EQ(m.LineScale, 1.5f);
  EXPECT_EQ(DragThreshold, 3);
  DispMetricsPPIFlags = 0;
  m.SetPPI(144);
  EXPECT_EQ(m.LineScale, 1.0f);
  EXPECT_EQ(m.LineWidth, 1);
  EXPECT_EQ(m.ScaleFactor, 1.5f);
  DispMetricsPPIFlags = 1;
  m.SetPPI(96);
  EXPECT_EQ(DragThreshold, 2);
}
