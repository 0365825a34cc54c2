/*
 * Runs the two pan gain functions over a table of settings and compares the four gains of the
 * stereo matrix. Each row picks the function, the pan law and the inputs. Separation reaches only
 * the Ex variant.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/dsp/DSP_Mixing.h"

TEST(Mixing, PanGains) {
  struct Case {
    bool Ex, Linear;
    Single Pan, Volume, Separation;
    // RL is the share of the right input in the left output. At linear pan -0.5 the left output
    // mixes 0.75 left with 0.25 right, while the right output keeps 0.5.
    Single LL, RR, RL, LR;
  } cases[] = {
      {false, true, 0, 0.8f, 0, 0.8f, 0.8f, 0, 0},
      {false, false, 0, 0.8f, 0, 0.8f, 0.8f, 0, 0},
      {false, true, -0.5f, 1, 0, 0.75f, 0.5f, 0.25f, 0},
      {false, true, 0.5f, 1, 0, 0.5f, 0.75f, 0, 0.25f},
      // Hard right, constant power: the left input is folded half into the right.
      {false, false, 1, 1, 0, 0, 0.70710678f, 0, 0.70710678f},
      {false, false, 0.3f, 0, 0, 0, 0, 0, 0},
      {true, false, 0, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f},
      {true, false, 0, 1, -0.4f, 1.2f, 1.2f, -0.2f, -0.2f},
      {true, true, 0, 0.8f, 0, 0.8f, 0.8f, 0, 0},
      {true, true, 0.4f, 0, 1, 0, 0, 0, 0},
      // Separation 0.5 at pan -0.5: sL = 0.5 + (sqrt 5 - 1) / 4, sR = 0.309.
      {true, true, -0.5f, 1, 0.5f, 1 - 0.80902f / 2, 0.5f * (1 - 0.30902f / 2), 0.80902f / 2, 0.5f * 0.30902f / 2},
  };
  for (const Case& c : cases) {
    // The filler values reveal a gain that was not written and a step that was.
    TStereoGainMatrix g{9, 9, 9, 9, 7, 7, 7, 7};
    if (c.Ex)
      ComputePanGainsEx(g, c.Linear, c.Pan, c.Volume, c.Separation);
    else
      ComputePanGains(g, c.Linear, c.Pan, c.Volume);
    SCOPED_TRACE(testing::Message() << c.Ex << c.Linear << " " << c.Pan << " " << c.Volume << " " << c.Separation);
    EXPECT_NEAR(g.LeftToLeft, c.LL, 1e-5);
    EXPECT_NEAR(g.RightToRight, c.RR, 1e-5);
    EXPECT_NEAR(g.RightToLeft, c.RL, 1e-5);
    EXPECT_NEAR(g.LeftToRight, c.LR, 1e-5);
    EXPECT_EQ(g.LeftToLeftStep, 7);  // steps untouched
    EXPECT_EQ(g.LeftToRightStep, 7);
  }
}
