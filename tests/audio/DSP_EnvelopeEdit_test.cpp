/*
 * Edits small envelopes and compares the resulting points, times and marked indexes, then checks
 * rendering, tension texts and the ADSR and LFO helpers. A point stores its distance from the
 * point before it in Delta, so its time is a running sum, and an edit that keeps later times has
 * to adjust a neighbour's delta. Many tests carry one envelope through several edits, so each step
 * relies on the state left by the one before.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "audio/dsp/DSP_MEnvelope.h"
#include "foundation/AllTools.h"
#include "support/EnvelopePoints.h"

namespace {

// The tests compare these times exactly, which works because the expected ones are multiples of
// 0.25 and have no rounding error in binary.
std::vector<double> Times(const TCustomMEnvelope& e) {
  std::vector<double> r;
  for (Integer i = 0; i < e.Count(); ++i) r.push_back(e.GetPointTime(i));
  return r;
}

}  // namespace

TEST(EnvelopeEdit, InsertPointKeepsTimes) {
  TCustomMEnvelope e;
  SetTimes(e, {{0, 0}, {1, 1}});
  // The delta of 1 is split into 0.5 and 0.5, so the old end point stays at time 1.
  EXPECT_EQ(e.InsertPoint(0.5, 0.3, 0), 1);
  EXPECT_FLOAT_EQ(e.Points[1].Delta, 0.5f);
  EXPECT_FLOAT_EQ(e.Points[2].Delta, 0.5f);
  EXPECT_FLOAT_EQ(e.Points[1].Level, 0.3f);
  // At the time of an existing inner point: after it.
  EXPECT_EQ(e.InsertPoint(0.5, 0.7, 0), 2);
  EXPECT_FLOAT_EQ(e.Points[2].Delta, 0.0f);
  EXPECT_FLOAT_EQ(e.Points[3].Delta, 0.5f);
  // Past the end: appended.
  EXPECT_EQ(e.InsertPoint(3, 0.1, 0), 4);
  EXPECT_FLOAT_EQ(e.Points[4].Delta, 2.0f);
  // Into an empty envelope: index 0, delta = time.
  e.ClearPoints();
  EXPECT_EQ(e.InsertPoint(0.25, 0.5, 0), 0);
  EXPECT_FLOAT_EQ(e.Points[0].Delta, 0.25f);
  // Never before point 0; times limited to the length.
  EXPECT_EQ(e.InsertPoint(0.1, 0.5, 0), 1);
  // Point 0 is at 0.25 and the requested 0.1 is earlier, so the new point lands at index 1 with
  // the same time as point 0.
  EXPECT_FLOAT_EQ(e.Points[1].Delta, 0.0f);
  e.Length = 2;
  EXPECT_EQ(e.InsertPoint(10, 0.5, 0), 2);
  EXPECT_DOUBLE_EQ(e.GetPointTime(2), 2.0);
}

TEST(EnvelopeEdit, InsertAndDeleteShiftTheMarkedIndexes) {
  TCustomMEnvelope e;
  SetTimes(e, {{0, 0}, {1, 1}, {2, 0.5}, {3, 0.5}});
  e.MarkIndex = 1;
  e.LoopStart = 2;
  e.LoopEnd = 3;
  // Indexes from 2 up move by one with their points, while the mark at 1 stays.
  e.InsertPoint(1.5, 0.2, 0);  // index 2
  EXPECT_EQ(e.MarkIndex, 1);
  EXPECT_EQ(e.LoopStart, 3);
  EXPECT_EQ(e.LoopEnd, 4);
  // Removing the point a loop index refers to resets that index to -1. The loop end follows its
  // point from 4 to 3.
  e.DeletePoint(3);  // the loop start
  EXPECT_EQ(e.LoopStart, -1);
  EXPECT_EQ(e.LoopEnd, 3);
  EXPECT_DOUBLE_EQ(e.GetPointTime(3), 3.0);  // the next point keeps its time
  e.DeletePoint(0);  // not allowed
  EXPECT_EQ(e.Count(), 4);
}

TEST(EnvelopeEdit, InsertPointOnCurveKeepsTheValue) {
  TCustomMEnvelope e;
  SetTimes(e, {{0, 0}, {2, 1}});
  const Integer i = e.InsertPointOnCurve(0.5);
  EXPECT_EQ(i, 1);
  // The line from 0 to 1 over two seconds passes 0.25 at time 0.5. Unlike InsertPoint, a second
  // call at the same time adds nothing and returns the existing index.
  EXPECT_NEAR(e.Points[1].Level, 0.25, 1e-6);
  EXPECT_EQ(e.InsertPointOnCurve(0.5), 1);  // already there
  EXPECT_EQ(e.Count(), 3);
}

TEST(EnvelopeEdit, SetPointMovesWithinItsNeighbours) {
  TCustomMEnvelope e;
  SetTimes(e, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
  // With false the later points keep their times: point 1 stops at 2 and the delta of point 2
  // shrinks to 0.
  e.SetPoint(1, false, 5, 0.4);  // limited to the next point's time
  EXPECT_EQ(Times(e), (std::vector<double>{0, 2, 2, 3}));
  EXPECT_FLOAT_EQ(e.Points[1].Level, 0.4f);
  // With true the later deltas 0 and 1 are kept, so points 2 and 3 shift to 0.5 and 1.5.
  e.SetPoint(1, true, 0.5, 0.4);  // following points move along
  EXPECT_EQ(Times(e), (std::vector<double>{0, 0.5, 0.5, 1.5}));
  e.SetPoint(0, false, 3, 0.9);  // point 0 cannot move; its level can
  EXPECT_FLOAT_EQ(e.Points[0].Delta, 0);
  EXPECT_FLOAT_EQ(e.Points[0].Level, 0.9f);
  e.SetPoint(9, false, 1, 1);  // invalid: nothing
  e.SetPoint(2, false, -1, 0.3);  // delta at least 0
  EXPECT_FLOAT_EQ(e.Points[2].Delta, 0);
}

TEST(EnvelopeEdit, SetPointOnAMapKeepsTheEnd) {
  TMMap m;
  // A new map already has its end points at 0 and 1, so these two become points 1 and 2.
  m.InsertPoint(0.25, 0.5, 0);
  m.InsertPoint(0.5, 0.5, 0);
  // Points 1 and 2 both move by 0.25, and the last delta falls from 0.5 to 0.25, which holds the
  // end at 1.
  m.SetPoint(1, true, 0.5, 0.6);  // grows by 0.25: the last delta gives it back
  EXPECT_EQ(Times(m), (std::vector<double>{0, 0.5, 0.75, 1.0}));
  // Only 0.25 is left in the last delta, so point 1 gets to 0.75 instead of 5.
  m.SetPoint(1, true, 5, 0.6);  // growth limited to the last delta
  EXPECT_EQ(Times(m), (std::vector<double>{0, 0.75, 1.0, 1.0}));
  m.SetPoint(3, false, 0.3, 0.2);  // the end point cannot move
  EXPECT_DOUBLE_EQ(m.GetPointTime(3), 1.0);
  EXPECT_FLOAT_EQ(m.Points[3].Level, 0.2f);
}

TEST(EnvelopeEdit, LoopPointsShareTheirLevel) {
  TCustomMEnvelope e;
  SetTimes(e, {{0, 0}, {1, 0.2}, {2, 0.9}, {3, 0.1}});
  e.SetLoop(1, 3);
  EXPECT_FLOAT_EQ(e.Points[1].Level, 0.1f);  // the loop start takes the loop end's level
  // A later change at the loop start is passed on to the loop end as well.
  e.SetPoint(1, false, 1, 0.6);
  EXPECT_FLOAT_EQ(e.Points[3].Level, 0.6f);
  EXPECT_EQ(e.GetLoopEnd(), 3);
  e.SetLoop(2, 1);  // start after end: no loop
  EXPECT_EQ(e.LoopStart, -1);
  EXPECT_EQ(e.GetLoopEnd(), -1);
  e.SetLoop(1, -1);  // to the last point
  EXPECT_EQ(e.GetLoopEnd(), 3);
  // An end index beyond the last point is read as the last point, just like -1.
  e.SetLoop(1, 17);
  EXPECT_EQ(e.GetLoopEnd(), 3);
  e.Options &= ~envLoopAllowed;
  e.SetLoop(-1, -1);  // not allowed: unchanged
  EXPECT_EQ(e.LoopStart, 1);
}

TEST(EnvelopeEdit, MakeAllLoop) {
  TCustomMEnvelope e;
  SetTimes(e, {{0, 0.2}, {1, 0.9}});
  e.MakeAllLoop();
  // The last level 0.9 differs from the first, 0.2, so a closing point with level 0.2 is added at
  // the same time as the last one. The duration does not change.
  ASSERT_EQ(e.Count(), 3);
  EXPECT_EQ(e.Points[2].Kind, 2);
  EXPECT_FLOAT_EQ(e.Points[2].Level, 0.2f);
  EXPECT_FLOAT_EQ(e.Points[2].Delta, 0.0f);
  EXPECT_EQ(e.LoopStart, 0);
  EXPECT_EQ(e.LoopEnd, 2);
  e.MakeAllLoop();  // already looping over everything
  EXPECT_EQ(e.Count(), 3);
}

TEST(EnvelopeEdit, RemoveRedundantAndPack) {
  TCustomMEnvelope e;
  SetTimes(e, {{0, 0.5}, {1, 0.5}, {2, 0.5}, {3, 0.5}, {4, 1}, {5, 1}, {6, 1}});
  e.MarkIndex = 5;
  e.RemoveRedundantPoints();
  // Inner points 1, 2 go; 3 stays (next level differs); 4..6 are next to the mark.
  EXPECT_EQ(Times(e), (std::vector<double>{0, 3, 4, 5, 6}));
  // The mark still refers to the point at time 5, which moved from index 5 to 3.
  EXPECT_EQ(e.MarkIndex, 3);

  // Kind-2 ramps after a flat point.
  SetTimes(e, {{0, 0.5}, {1, 0.5}, {2, 1}});
  e.Points[1].Kind = e.Points[2].Kind = 2;
  e.RemoveRedundantPoints();
  EXPECT_EQ(Times(e), (std::vector<double>{0, 2}));

  // Marked points carry their deltas on; indexes follow their points.
  SetTimes(e, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
  e.LoopStart = 1;
  e.LoopEnd = 3;
  // Setting the kind only marks the point; PackPoints removes it. Its delta goes to the next
  // point, which keeps time 3 and becomes index 2, and the loop end follows.
  e.Points[2].Kind = EnvKindDeleted;
  e.PackPoints();
  EXPECT_EQ(Times(e), (std::vector<double>{0, 1, 3}));
  EXPECT_EQ(e.LoopStart, 1);
  EXPECT_EQ(e.LoopEnd, 2);
  e.Points[1].Kind = EnvKindDeleted;
  e.PackPoints();
  EXPECT_EQ(e.LoopStart, -1);
}

TEST(EnvelopeEdit, DecimateAStraightRamp) {
  TCustomMEnvelope e;
  e.ClearPoints();
  for (int i = 0; i < 1000; ++i) e.AppendPoint(i ? 0.001 : 0, i / 999.0, 0);
  e.Recalculate();
  // The two -1 values set no time range. All points lie on one line, so only the two ends are
  // needed within the tolerance.
  e.DecimatePoints(1.0 / 512, -1, -1);
  ASSERT_EQ(e.Count(), 2);
  EXPECT_NEAR(e.GetDuration(), 0.999, 1e-4);
  EXPECT_NEAR(e.Points[1].Level, 1.0, 1e-6);

  // Locked points stay; a corner stays.
  e.ClearPoints();
  // The level reaches 1 at point 499, is still 1 at point 500 and then falls to 0 at point 999.
  // Point 200 lies on the straight rise and stays only because of its flag.
  for (int i = 0; i < 1000; ++i) e.AppendPoint(i ? 0.001 : 0, i < 500 ? i / 499.0 : (999 - i) / 499.0, 0);
  e.Points[200].PointFlag = 1;
  e.Recalculate();
  e.DecimatePoints(1.0 / 512, -1, -1);
  ASSERT_EQ(e.Count(), 5);  // ends, the flagged point, the two points of the flat top
  EXPECT_EQ(e.Points[1].PointFlag, 1);
  for (int i = 0; i <= 100; ++i) {
    const double t = i * 0.00999;
    const double want = t <= 0.499 ? t / 0.499 : t < 0.5 ? 1 : (0.999 - t) / 0.499;
    EXPECT_NEAR(e.GetValueAt(t), want, 2e-3) << t;
  }
}

TEST(EnvelopeEdit, DecimateKeepsCurvedSegmentsAndTheRange) {
  TCustomMEnvelope e;
  e.ClearPoints();
  for (int i = 0; i < 100; ++i) e.AppendPoint(i ? 0.01 : 0, i / 99.0, 0);
  e.Points[50].Tension = 0.5;  // a bent segment ends here: point 49 stays
  e.Recalculate();
  e.DecimatePoints(0.001, 0.6, 2);  // only from time 0.6 on
  EXPECT_GE(e.FindPointAt(0.49), 0);
  EXPECT_GE(e.FindPointAt(0.3), 0);  // outside the range
  // Point 80 lies inside the range on a straight stretch and is removed; a negative index means
  // that no point is at that time.
  EXPECT_LT(e.FindPointAt(0.8), 0);
}

TEST(EnvelopeEdit, ProgressReportsOnTheCallingThread) {
  struct Sink : TObject {
    int calls = 0;
    void On(TObject*, Integer, Integer) { ++calls; }
  } sink;
  // The event is a global that here refers to a local object, so it must be cleared before the
  // test ends.
  ThreadProgressEvent = TThreadProgressEvent(&sink, &Sink::On);
  TCustomMEnvelope e;
  SetTimes(e, {{0, 0}, {1, 0.5}, {2, 1}});
  e.DecimatePoints(0.01, -1, -1);
  ThreadProgressEvent = TThreadProgressEvent();
  EXPECT_EQ(sink.calls, 2);
  EXPECT_EQ(ThreadProgressText, "Decimating envelope points...");
}

TEST(EnvelopeEdit, Reshaping) {
  TCustomMEnvelope e;
  SetTimes(e, {{0, 0.2}, {1, 0.6}});
  // The levels 0.2 to 0.6 are stretched to fill 0 to 1.
  e.NormalizeLevels(0, 1);
  EXPECT_FLOAT_EQ(e.Points[0].Level, 0);
  EXPECT_FLOAT_EQ(e.Points[1].Level, 1);
  e.FlipVertically();
  EXPECT_FLOAT_EQ(e.Points[0].Level, 1);
  EXPECT_FLOAT_EQ(e.Points[1].Level, 0);
  SetTimes(e, {{0, 0.3}, {1, 0.3}});
  e.NormalizeLevels(0, 1);  // constant: unchanged
  EXPECT_FLOAT_EQ(e.Points[1].Level, 0.3f);

  // An abrupt step is spread over a little more time.
  SetTimes(e, {{0, 0}, {1, 0}, {1, 1}, {2, 1}});
  // The step's delta grows from 0 to 0.04 and the delta before it shrinks from 1 to 0.96, so the
  // step still ends at time 1.
  e.SmoothAbruptChanges();
  EXPECT_FLOAT_EQ(e.Points[2].Delta, 0.04f);
  EXPECT_FLOAT_EQ(e.Points[1].Delta, 0.96f);
  EXPECT_NEAR(e.GetPointTime(2), 1.0, 1e-7);
}

TEST(EnvelopeEdit, FitAndTruncateToTheLength) {
  TCustomMEnvelope e;
  SetTimes(e, {{0, 0}, {2, 1}});
  e.FitToLength();  // no limit: nothing
  EXPECT_DOUBLE_EQ(e.GetDuration(), 2);
  e.Length = 1;
  e.FitToLength();
  EXPECT_DOUBLE_EQ(e.GetDuration(), 1);
  e.ClearPoints();
  // An empty envelope gets two points, the second at the length with level 1.
  e.FitToLength();
  ASSERT_EQ(e.Count(), 2);
  EXPECT_DOUBLE_EQ(e.GetPointTime(1), 1);
  EXPECT_FLOAT_EQ(e.Points[1].Level, 1.0f);

  SetTimes(e, {{0, 0}, {0.5, 0.5}, {1.5, 1}, {3, 0}});
  // The cut at 1 falls halfway between the points at 0.5 and 1.5, so the new end point gets the
  // level 0.75, midway between 0.5 and 1.
  e.TruncateToLength();
  EXPECT_EQ(Times(e), (std::vector<double>{0, 0.5, 1}));
  EXPECT_NEAR(e.Points[2].Level, 0.75, 1e-6);
}

TEST(EnvelopeEdit, DeltasAndTimes) {
  TCustomMEnvelope e;
  SetTimes(e, {{0.5, 0}, {1, 0}, {3, 0}});
  // The deltas 0.5, 0.5 and 2 become the times 0.5, 1 and 3 in the same Delta field. Until
  // TimesToDeltas is called the field holds times.
  e.DeltasToTimes();
  EXPECT_FLOAT_EQ(e.Points[2].Delta, 3);
  e.TimesToDeltas();
  EXPECT_FLOAT_EQ(e.Points[0].Delta, 0.5f);
  EXPECT_FLOAT_EQ(e.Points[2].Delta, 2);
  e.ScaleDeltas(0.5);
  EXPECT_DOUBLE_EQ(e.GetDuration(), 1.5);
  EXPECT_EQ(e.AppendPointAt(1.0, 0.3, 0), 3);  // before the end: delta 0
  EXPECT_FLOAT_EQ(e.Points[3].Delta, 0);
  EXPECT_FALSE(e.IsLockedPoint(1));
  e.LoopEnd = 1;
  // A point is locked when the loop end refers to it or when its own flag is set. Clearing the
  // indexes releases point 1.
  EXPECT_TRUE(e.IsLockedPoint(1));
  e.Points[2].PointFlag = 3;
  EXPECT_TRUE(e.IsLockedPoint(2));
  e.ClearPointIndexes();
  EXPECT_FALSE(e.IsLockedPoint(1));
}

TEST(EnvelopeEdit, TensionTexts) {
  TCustomMEnvelope e;
  SetTimes(e, {{0, 0}, {1, 1}});
  struct Case { Byte kind; float tension; const char* text; };
  const Case cases[] = {
      {0, -0.25f, "25.00%"},
      {9, 0.5f, "50.00%"},
      {3, 0.85f, "3 steps / 85.00%"},
      {4, -1.0f, "1 step / 100.00%"},
      {5, 0.0f, "1001 steps / 0.00%"},
  };
  // The sign of the tension is dropped, so -0.25 reads as 25.00%. In these cases kinds 3, 4 and 5
  // put a step count first, with the singular for one step.
  for (const Case& c : cases) {
    e.Points[1].Kind = c.kind;
    e.Points[1].Tension = c.tension;
    EXPECT_EQ(e.GetTensionText(1), c.text) << (int)c.kind;
  }
  EXPECT_EQ(e.GetTensionText(5), "");
}

TEST(EnvelopeEdit, Rendering) {
  TCustomMEnvelope e;
  SetTimes(e, {{0, 0}, {1, 1}});
  e.Length = 1;
  float b[5];
  // With a step of 0 the five values are spread over the length with both ends included: 1 / (5 -
  // 1) = 0.25.
  e.RenderSingles(b, 5, 0);  // step from the length
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(b[i], i * 0.25, 1e-6);
  double d[3];
  e.RenderDoubles(d, 3, 0.1);
  EXPECT_NEAR(d[2], 0.2, 1e-6);
  float v[6];
  // Value i is taken at time (i - 1.5) x 0.25. The first two would lie before the start and get
  // the first level.
  e.RenderValues(v, 6, 2.5, 4);  // step 0.25; two lead values, then 0.125, 0.375...
  EXPECT_NEAR(v[0], 0, 1e-6);
  EXPECT_NEAR(v[1], 0, 1e-6);
  EXPECT_NEAR(v[2], 0.125, 1e-6);
  EXPECT_NEAR(v[3], 0.375, 1e-6);
  EXPECT_NEAR(v[5], 0.875, 1e-6);
}

TEST(EnvelopeEdit, ADSRAndLFOKinds) {
  TCustomMEnvelope e;
  TMEnvADSR a;
  // A knob value of 128 stands for a factor of 1, so 64 gives 0.5 and 256 gives 2.
  a.Knobs[0] = 128;
  a.Knobs[1] = 64;
  a.Knobs[2] = 32;
  a.Knobs[3] = 256;
  UpdateADSRScales(e, a);
  EXPECT_FLOAT_EQ(a.Scales[1], 0.5f);
  EXPECT_FLOAT_EQ(a.Scales[3], 2.0f);
  EXPECT_EQ(a.SustainWord, 0);  // no loop end
  e.LoopEnd = 0;
  UpdateADSRScales(e, a);
  float s;
  // SustainWord holds the bits of a float, here 32 / 128 = 0.25, so they are copied rather than
  // converted.
  std::memcpy(&s, &a.SustainWord, 4);
  EXPECT_EQ(s, 0.25f);

  TMEnvLFO l;
  l.Speed = 32768;
  const double k = 0.5;
  EXPECT_EQ(LFOPhaseIncrement(l, 0.001), (Int64)std::nearbyint((std::pow(10001.0, k) - 1) * 6871947.6736 * 0.001));
  // By the formula above, 1000 seconds would give about 6.8e11. The increment is capped at
  // 805306368, which is 3/16 of a full 32-bit cycle.
  EXPECT_EQ(LFOPhaseIncrement(l, 1000), 805306368);
  EXPECT_NEAR(LFOSpeedToPeriod(65536), 625.0 / 10000, 1e-12);
  EXPECT_NEAR(LFOPeriodToSpeed(LFOSpeedToPeriod(12345)), 12345, 1e-6);
  SetLFOPhase(l, 0.25);
  // A full cycle is 2 to the power 32, so a quarter is 0x40000000. In the same way 1.25 loses its
  // whole turn below.
  EXPECT_EQ(l.Phase, 0x40000000u);
  EXPECT_DOUBLE_EQ(GetLFOPhase(l), 0.25);
  SetLFOPhase(l, 1.25);  // low 32 bits
  EXPECT_EQ(l.Phase, 0x40000000u);
}
