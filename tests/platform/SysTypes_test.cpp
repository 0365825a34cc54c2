/*
 * Checks that Round sends exact halves to the even neighbour and that Trunc drops the fraction
 * toward zero.
 */
#include <gtest/gtest.h>
#include "vcl/SysTypes.h"

TEST(SysTypes, RoundTiesToEvenAndTruncTowardZero) {
  struct Case { double x; Int64 round, trunc; };
  const Case cases[] = {
      {0.5, 0, 0}, {1.5, 2, 1}, {2.5, 2, 2}, {-2.5, -2, -2}, {-0.5, 0, 0},
      {-1.5, -2, -1}, {0.49999997, 0, 0}, {-3.7, -4, -3}, {3.7, 4, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Round(c.x), c.round) << c.x;
    EXPECT_EQ(Trunc(c.x), c.trunc) << c.x;
  }
}
