#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "audio/dsp/DSP_MEnvelope.h"

namespace {

const double kPi = 3.14159265358979323846;

// Independent model of the segment shapes, straight from the formulas.
int ModelSteps(int kind, double t) {
  int n = (int)std::nearbyint((std::pow(1000001.0, 1 - 0.6 * std::fabs(t)) - 1) * 0.001);
  if (kind == 3 && t >= 0) ++n;
  return n;
}

double ModelBend(double T, double x) {  // T: the tension record's value
  if (T == 0) return x;
  const double a = std::fabs(T), ln = std::log(a + 1);
  return T < 0 ? (std::exp(x * ln) - 1) / a : 1 - (std::exp((1 - x) * ln) - 1) / a;
}

// h(r) of a segment of the given kind and tension; *edge is set when r lies
// so close to a step edge that single-precision set-up may fall either way.
double ModelShape(int kind, double t, double r, bool* edge) {
  *edge = false;
  const bool neg = t < 0;
  const double s = neg ? -1 : 1, u = 1 - r;
  const int n = ModelSteps(kind, t) + 1;
  auto nearHalf = [&](double q) { return std::fabs(q - std::floor(q) - 0.5) < 1e-3; };
  switch (kind) {
    case 0:
    case 1: {
      if (t == 0) return r;
      const double T = s * (std::pow(1000001.0, std::fabs(t)) - 1);
      if (kind == 0) return ModelBend(T, r);
      return r < 0.5 ? ModelBend(T, 2 * r) / 2 : 1 - ModelBend(T, 2 * u) / 2;
    }
    case 2:
      return r;
    case 3: {
      const double q = r * n - s / 2;
      *edge = nearHalf(q);
      return std::nearbyint(q) / (n - s);
    }
    case 4: {
      const double q = r * n - 0.5;
      *edge = nearHalf(q - 0.5);
      const double k = std::nearbyint(q - 0.5), l = 2 * (q - k) - 1;
      const double o = neg ? (l < 0 ? -1 : 1) * (1 - std::pow(1 - std::fabs(l), 3)) : l * l * l;
      return (k + o / 2 + 1) / n;
    }
    case 5: {
      const double q = r * (2 * (n - 1) + 2) - s / 2;
      *edge = nearHalf(q);
      return std::fmod(std::nearbyint(q), 2.0);
    }
    case 6: {
      const double A = (n - 1) + 0.5;
      if (n - 1 == 0 && t > 0) return r;
      if (neg) return (std::sin((r * A + 0.75) * 2 * kPi) + 1) / 2;
      const double q = r * A - 0.5;
      *edge = nearHalf(q - 0.5);
      return std::fabs(2 * (q - std::nearbyint(q - 0.5)) - 1);
    }
    case 7: {
      if (t == 0) return r;
      const double a = neg ? r : u;
      return r - t * (std::pow(a, 6) - a);
    }
    case 8: {
      if (t == 0) return r;
      if (r < 0.5) {
        const double W = 2 * r, a = neg ? W : 1 - W;
        return (W - t * (std::pow(a, 6) - a)) / 2;
      }
      const double Z = 2 * u, a = neg ? Z : 1 - Z;
      return 1 - (Z - t * (std::pow(a, 6) - a)) / 2;
    }
    case 9: {
      if (t == 0) return r;
      const double m = neg ? 1 - std::cos(r * kPi / 2) : std::sin(r * kPi / 2);
      return r - (r - m) * std::fabs(t);
    }
    case 11:
    case 12: {
      if (t == 0) return r;
      double f = 0.9 * std::fabs(t);
      if (f <= 1.0 / 65536) f = 1.0 / 65536;
      const double A = 1 - std::pow(1 - f, 3);
      double B = (1 - A) / A, C = B;
      if (!neg) {
        B = -B;
        C = B - 1;
      }
      if (kind == 12) {
        B /= 2;
        C /= 2;
      }
      if (kind == 11) return B / (1 - (neg ? r : u) * A) - C;
      if (r < 0.5) return B / (1 - (neg ? 2 * r : 1 - 2 * r) * A) - C;
      const double Z = 2 * u;
      return C + 1 - B / (1 - (neg ? Z : 1 - Z) * A);
    }
    default:
      return 0;
  }
}

// Two points: level 0.2 at time 0, then `level1` at time 1 with the kind.
void TwoPoints(TCustomMEnvelope& e, int kind, double t, double level1 = 0.9) {
  e.ClearPoints();
  e.AppendPoint(0, 0.2, 0);
  e.AppendPoint(1, level1, t);
  e.Points[1].Kind = (Byte)kind;
  e.Recalculate();
}

}  // namespace

TEST(EnvelopeModel, PointLayoutAndCreation) {
  EXPECT_EQ(sizeof(TMEnvPoint), 32u);
  TCustomMEnvelope e;
  EXPECT_EQ(e.TimeScale, 1.0);
  EXPECT_EQ(e.SecondScale, 2.0);
  EXPECT_EQ(e.Length, 2147483647.0);
  EXPECT_EQ(e.Options, 63);
  EXPECT_EQ(e.ClampLevels, 1);
  EXPECT_EQ(e.HeaderWord, 0);
  ASSERT_EQ(e.Count(), 1);
  EXPECT_EQ(e.Points[0].Delta, 0);
  EXPECT_EQ(e.Points[0].Level, 1.0f);  // the default level, 1 - centre
  EXPECT_EQ(e.MarkIndex, -1);
  EXPECT_EQ(e.LoopStart, -1);
  EXPECT_EQ(e.LoopEnd, -1);
  EXPECT_EQ(e.FourthIndex, -1);
  e.SetBipolar(true);
  EXPECT_TRUE(e.IsBipolar());
  EXPECT_EQ(e.DefaultLevel(), 0.5);
  EXPECT_TRUE(e.CanMovePoint(0) == false);
}

TEST(EnvelopeModel, CurveKindsMatchTheFormulas) {
  const double tensions[] = {-1, -0.6, -0.25, 0, 0.3, 0.75, 1};
  const double positions[] = {0.0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.77, 0.93, 0.999};
  TCustomMEnvelope e;
  for (int kind = 0; kind <= 13; ++kind) {
    if (kind == 10) continue;  // depends on neighbours; tested below
    for (double t : tensions) {
      TwoPoints(e, kind, t);
      for (double r : positions) {
        bool edge;
        const double h = ModelShape(kind, t, r, &edge);
        if (edge) continue;
        const double want = 0.2 + h * 0.7;
        ASSERT_NEAR(e.GetValueAt(r), want, 2e-5) << "kind " << kind << " tension " << t << " r " << r;
      }
    }
  }
}

TEST(EnvelopeModel, MapValueOfCurvedMapsMatchesTheFormulas) {
  const double tensions[] = {-0.8, -0.3, 0, 0.4, 0.9};
  const double positions[] = {0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 0.95};
  for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}) {
    for (double t : tensions) {
      TMMap m;
      m.ClearPoints();
      m.InsertPoint(0, 0, 0);
      m.InsertPoint(1, 1, t);
      m.Points[1].Kind = (Byte)kind;
      m.Recalculate();
      for (double r : positions) {
        bool edge;
        const double want = ModelShape(kind, t, r, &edge);
        if (edge) continue;
        ASSERT_NEAR(m.MapValue(r), want, 2e-5) << "kind " << kind << " tension " << t << " r " << r;
      }
    }
  }
}

TEST(EnvelopeModel, TimeScale) {
  TCustomMEnvelope e;
  TwoPoints(e, 0, 0, 1.0);
  e.SetTimeScale(4, 2);  // not synced: the free value
  EXPECT_EQ(e.TimeScale, 2);
  EXPECT_EQ(e.ScaleRatio, 2);
  e.EnvFlags = 1;
  e.SetTimeScale(4, 2);
  EXPECT_EQ(e.TimeScale, 4);
  EXPECT_EQ(e.ScaleRatio, 2);
  // The stateful cursor runs every segment at TimeScale / delta.
  TMEnvCursor c;
  e.StartCursor(c);
  e.AdvanceCursor(c, 0.125);
  EXPECT_NEAR(c.Value, 0.2 + 0.5 * 0.8, 1e-6);
}

TEST(EnvelopeModel, StraightAndBentSegments) {
  TCustomMEnvelope e;
  TwoPoints(e, 0, 0, 1.0);
  EXPECT_EQ(e.Points[1].Direction, 2);
  EXPECT_NEAR(e.GetValueAt(0.3), 0.2 + 0.3 * 0.8, 1e-6);
  e.Points[0].Level = 0;
  e.Points[1].Tension = -1;
  e.Recalculate();
  EXPECT_EQ(e.Points[1].Direction, 255);
  for (double r : {0.2, 0.5, 0.9})
    EXPECT_NEAR(e.GetValueAt(r), (std::pow(1000001.0, r) - 1) / 1000000, 1e-6) << r;
  // Positive tension, kind 2 and kinds with steps.
  e.Points[1].Tension = 0.5;
  e.Recalculate();
  EXPECT_EQ(e.Points[1].Direction, 1);
  e.Points[1].Kind = 2;
  e.Recalculate();
  EXPECT_NEAR(e.GetValueAt(0.37), 0.37, 1e-6);
  // Kind 6 without steps and a positive tension is a straight line.
  e.Points[1].Kind = 6;
  e.Points[1].Tension = 1;
  e.Recalculate();
  EXPECT_EQ(e.GetPointSteps(1), 0);
  EXPECT_EQ(e.Points[1].Direction, 2);
}

TEST(EnvelopeModel, SmoothCurveFollowsItsNeighbours) {
  // Levels on a line at times 0..3 with kind 10: the middle segment takes
  // the slopes of both neighbours, so it stays a line; the outer segments
  // have a missing neighbour and start or end flat.
  TCustomMEnvelope e;
  e.ClearPoints();
  e.AppendPoint(0, 0, 0);
  e.AppendPoint(1, 0.25, 0);
  e.AppendPoint(1, 0.5, 0);
  e.AppendPoint(1, 0.75, 0);
  for (auto& p : e.Points) p.Kind = 10;
  e.Recalculate();
  EXPECT_FLOAT_EQ(e.Points[2].ShapeA, 1.0f);
  EXPECT_FLOAT_EQ(e.Points[2].ShapeB, 1.0f);
  EXPECT_EQ(e.Points[1].ShapeB, 0.0f);
  EXPECT_EQ(e.Points[3].ShapeA, 0.0f);
  for (double t : {1.1, 1.5, 1.75}) EXPECT_NEAR(e.GetValueAt(t), t / 4, 1e-6) << t;

  // A peak: the slope after the peak is negative, so the end slope is 0.
  e.ClearPoints();
  e.AppendPoint(0, 0, 0);
  e.AppendPoint(1, 0.5, 0);
  e.AppendPoint(1, 0.0, 0);
  for (auto& p : e.Points) p.Kind = 10;
  e.Recalculate();
  const TMEnvPoint& p = e.Points[1];
  EXPECT_EQ(p.ShapeA, 0.0f);
  EXPECT_EQ(p.ShapeC, 1.0f);
  // Start slope: a = (0 - 0) / 0.5 = 0 for the first segment of the curve.
  EXPECT_EQ(p.ShapeB, 0.0f);
  // h = 3r^2 - 2r^3 (flat at both ends): value at r = 0.25.
  EXPECT_NEAR(e.GetValueAt(0.25), 0.5 * (3 * 0.0625 - 2 * 0.015625), 1e-6);
  // Monotone between its ends.
  double last = -1;
  for (int i = 0; i <= 20; ++i) {
    const double v = e.GetValueAt(i / 20.0);
    EXPECT_GE(v, last - 1e-7);
    last = v;
  }
  // Equal levels make a straight segment.
  e.Points[1].Level = 0;
  e.Recalculate();
  EXPECT_EQ(e.Points[1].Direction, 2);
}

TEST(EnvelopeModel, SmoothCurveNextToAZeroLengthSegmentStaysFinite) {
  TCustomMEnvelope e;
  e.ClearPoints();
  e.AppendPoint(0, 0, 0);
  e.AppendPoint(1, 0.3, 0);
  e.AppendPoint(0, 0.6, 0);  // a jump: no duration
  e.AppendPoint(1, 1.0, 0);
  e.AppendPoint(0, 0.2, 0);
  for (auto& p : e.Points) p.Kind = 10;
  e.Recalculate();
  for (const auto& p : e.Points) {
    EXPECT_TRUE(std::isfinite(p.ShapeA));
    EXPECT_TRUE(std::isfinite(p.ShapeB));
  }
  for (int i = 0; i <= 40; ++i) ASSERT_TRUE(std::isfinite(e.GetValueAt(i * 0.05))) << i;
}

TEST(EnvelopeModel, ZeroDeltaPointsAreCrossedAtOnce) {
  TCustomMEnvelope e;
  e.ClearPoints();
  e.AppendPoint(0, 0, 0);
  e.AppendPoint(0, 1, 0);  // jump to 1 at time 0
  e.AppendPoint(1, 0.5, 0);
  e.Recalculate();
  EXPECT_NEAR(e.GetValueAt(1e-9), 1.0, 1e-6);
  EXPECT_NEAR(e.GetValueAt(0.5), 0.75, 1e-6);
  TMEnvCursor c;
  e.StartCursor(c);
  e.AdvanceCursor(c, 0.5);
  EXPECT_NEAR(c.Value, 0.75, 1e-6);
  EXPECT_EQ(c.Index, 2);
  e.AdvanceCursor(c, 0.25);
  EXPECT_NEAR(c.Value, 0.625, 1e-6);
  // The first point's delta is its time: the value holds until then.
  e.Points[0].Delta = 0.5;
  e.Recalculate();
  EXPECT_NEAR(e.GetValueAt(0.25), 0, 1e-6);
  EXPECT_NEAR(e.GetValueAt(1.0), 0.75, 1e-6);
  // Past the end: the last level.
  EXPECT_NEAR(e.GetValueAt(100), 0.5, 1e-6);
  EXPECT_NEAR(e.GetValueAt(-3), 0, 1e-6);
}

TEST(EnvelopeModel, CentreAndPointValues) {
  TCustomMEnvelope e;
  TwoPoints(e, 0, 0, 1.5);
  EXPECT_FLOAT_EQ(e.GetPointValue(1, 0), 1.5f);  // offset 0 never clamps
  e.Points[1].Progress = 1;
  EXPECT_FLOAT_EQ(e.GetPointValue(1, 0.1f), 1.0f);  // clamped to MaxLevel
  e.ClampLevels = 0;
  EXPECT_FLOAT_EQ(e.GetPointValue(1, 0.1f), 1.6f);
  e.SetCentre(0.5);
  EXPECT_FLOAT_EQ(e.GetPointValue(0, 0), 0.2f - 0.5f);
  EXPECT_NEAR(e.GetValueAt(0.5), (0.2 + 1.5) / 2 - 0.5, 1e-6);
  EXPECT_DOUBLE_EQ(e.GetPointTime(1), 1.0);
  EXPECT_DOUBLE_EQ(e.GetDuration(), 1.0);
  EXPECT_EQ(e.FindPointAt(1.0 + 1e-9), 1);
  EXPECT_EQ(e.FindPointAt(0.5), -1);
}

TEST(EnvelopeModel, ProgressBySection) {
  // Times 0,1,2,3,4,6; mark 1, loop 2..3, release 4..5.
  TCustomMEnvelope e;
  e.ClearPoints();
  for (double d : {0.0, 1.0, 1.0, 1.0, 1.0, 2.0}) e.AppendPoint(d, 0.5, 0);
  e.MarkIndex = 1;
  e.LoopStart = 3;
  e.LoopEnd = 4;
  e.Recalculate();
  const float want[] = {1.0f, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(e.Points[i].Progress, want[i]) << i;
  e.Options |= envReleaseFull;
  e.Recalculate();
  EXPECT_FLOAT_EQ(e.Points[5].Progress, 1.0f);
  EXPECT_EQ(e.LoopEndInUse, 4);
  EXPECT_EQ(e.LoopEmpty, 0);
}

TEST(EnvelopeCursor, LoopsAndWrapsTime) {
  // 0 -> 1 -> 0 -> 1 with a loop over points 1..3 (times 1..3).
  TCustomMEnvelope e;
  e.ClearPoints();
  e.AppendPoint(0, 0, 0);
  e.AppendPoint(1, 1, 0);
  e.AppendPoint(1, 0, 0);
  e.AppendPoint(1, 1, 0);
  e.AppendPoint(1, 0.5, 0);
  e.SetLoop(1, 3);
  EXPECT_EQ(e.LoopEndInUse, 3);
  EXPECT_DOUBLE_EQ(e.WrapTime(2.5), 2.5);
  EXPECT_DOUBLE_EQ(e.WrapTime(3.5), 1.5);
  EXPECT_DOUBLE_EQ(e.WrapTime(6.25), 2.25);
  TMEnvCursor c;
  e.StartCursor(c);
  EXPECT_EQ(c.State, 3);  // no mark: straight into the second section
  const double step = 0.125;
  std::vector<float> seq;
  for (int i = 0; i < 64; ++i) {
    e.AdvanceCursor(c, step);
    seq.push_back(c.Value);
  }
  // Time 1.5 + 2k: 0.5; time 2 + 2k: 0.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(seq[(int)((1.5 + 2 * k) / step) - 1], 0.5, 1e-5) << k;
    EXPECT_NEAR(seq[(int)((2.0 + 2 * k) / step) - 1], 0.0, 1e-5) << k;
  }
  EXPECT_EQ(c.Section, 4);
  // Seeking gives what stepping gives.
  TMEnvCursor s;
  e.SeekCursor(s, 5.5);
  EXPECT_NEAR(s.Value, seq[(int)(5.5 / step) - 1], 1e-5);
  // Released: the cursor leaves the loop at the loop end and runs on to the end.
  e.ReleaseCursor(c);
  EXPECT_EQ(c.State, 6);
  EXPECT_EQ(c.Index, 3);
  const float at = c.Value;
  e.AdvanceCursor(c, 1e-9);
  EXPECT_NEAR(c.Value, at, 1e-5);  // continues from the current value
  e.AdvanceCursor(c, 5);
  EXPECT_EQ(c.State, 9);
}

TEST(EnvelopeCursor, SustainHoldsUntilReleased) {
  TCustomMEnvelope e;
  e.ClearPoints();
  e.AppendPoint(0, 0, 0);
  e.AppendPoint(1, 0.8, 0);
  e.AppendPoint(1, 0.0, 0);
  e.LoopEnd = 1;  // a sustain point: no loop start
  e.Recalculate();
  TMEnvCursor c;
  e.StartCursor(c);
  e.AdvanceCursor(c, 10);
  EXPECT_NEAR(c.Value, 0.8, 1e-6);
  EXPECT_EQ(c.Rate, 0);
  e.AdvanceCursor(c, 10);
  EXPECT_NEAR(c.Value, 0.8, 1e-6);
  e.ReleaseCursor(c);
  e.AdvanceCursor(c, 0.5);
  EXPECT_NEAR(c.Value, 0.4, 1e-5);
  e.AdvanceCursor(c, 1);
  EXPECT_EQ(c.State, 9);
  EXPECT_NEAR(c.Value, 0.0, 1e-6);
}

TEST(EnvelopeCursor, EmptyLoopStopsAtTheLoopEnd) {
  TCustomMEnvelope e;
  e.ClearPoints();
  e.AppendPoint(0, 0, 0);
  e.AppendPoint(1, 0.6, 0);
  e.AppendPoint(0, 0.6, 0);  // loop end at the loop start's time
  e.AppendPoint(1, 0.1, 0);
  e.SetLoop(1, 2);
  EXPECT_EQ(e.LoopEmpty, 1);
  TMEnvCursor c;
  e.StartCursor(c);
  e.AdvanceCursor(c, 5);
  EXPECT_NEAR(c.Value, 0.6, 1e-6);
  e.AdvanceCursor(c, 5);
  EXPECT_NEAR(c.Value, 0.6, 1e-6);
  // A loop start at the last point with the loop running to the end.
  e.SetLoop(3, -1);
  EXPECT_EQ(e.LoopEmpty, 1);
  e.StartCursor(c);
  e.AdvanceCursor(c, 5);
  EXPECT_NEAR(c.Value, 0.1, 1e-6);
}

TEST(EnvelopeCursor, FourthIndexZeroStartsFinished) {
  TCustomMEnvelope e;
  TwoPoints(e, 0, 0);
  e.FourthIndex = 0;
  TMEnvCursor c;
  c.Value = 3;
  e.StartCursor(c);
  EXPECT_EQ(c.State, 9);
  EXPECT_EQ(c.Value, 0);
  e.AdvanceCursor(c, 0.5);
  EXPECT_EQ(c.Value, 0);
  e.SeekCursor(c, 0.5);
  EXPECT_EQ(c.Value, 0);
}

TEST(EnvelopeCursor, SectionsAndSustainOffset) {
  // First section to the mark (point 1), then the second section: the
  // sustain offset fades in with the points' progress.
  TCustomMEnvelope e;
  e.ClearPoints();
  e.AppendPoint(0, 0, 0);
  e.AppendPoint(1, 0.5, 0);
  e.AppendPoint(1, 0.5, 0);
  e.MarkIndex = 1;
  e.Recalculate();
  const Single scales[4] = {2.0f, 1.0f, 1.0f, 1.0f};
  TMEnvCursor c;
  e.StartCursor(c);
  c.SectionScales = scales;
  c.SustainOffset = 0.2f;
  EXPECT_EQ(c.State, 1);
  e.AdvanceCursor(c, 1.0);  // first section takes twice as long
  EXPECT_NEAR(c.Value, 0.25, 1e-6);
  e.AdvanceCursor(c, 1.0);
  EXPECT_EQ(c.Section, 3);
  EXPECT_FLOAT_EQ(c.Offset, 0.2f);
  e.AdvanceCursor(c, 0.5);
  EXPECT_NEAR(c.Value, 0.5 + 0.5 * 0.2, 1e-6);  // progress 1 at the last point
}

TEST(EnvelopeCursor, StepsThroughFlaggedPoints) {
  TCustomMEnvelope e;
  e.ClearPoints();
  e.AppendPoint(0, 0, 0);
  e.AppendPoint(1, 1, 0);
  e.AppendPoint(1, 0, 0);
  e.AppendPoint(1, 1, 0);
  e.Points[1].PointFlag = 1;
  e.Points[2].PointFlag = 2;
  e.SetLoop(0, 3);
  EXPECT_EQ(e.HasStepFlags, 1);
  TMEnvCursor c;
  e.StartCursor(c);
  c.StepCount = 2;
  c.StepTarget = 1;
  e.AdvanceCursor(c, 1.0);  // at point 1 (flag 1): step (0 + 1 + 0) mod 2 = 1 = target
  e.AdvanceCursor(c, 0.5);
  EXPECT_EQ(c.StepPos, 1);
  EXPECT_EQ(c.Jumping, 0);
  EXPECT_NEAR(c.Value, 0.5, 1e-6);
  e.AdvanceCursor(c, 0.5);  // at point 2 (flag 2): (1 + 2 + 0) mod 2 = 1: still the target
  EXPECT_EQ(c.StepPos, 1);
  // Releasing while stepping with a flagged point ahead waits for that point.
  e.ReleaseCursor(c);
  EXPECT_EQ(c.State, 5);
}

TEST(EnvelopeCursor, StoredIndexesOutsideThePointsAreHarmless) {
  TCustomMEnvelope e;
  TwoPoints(e, 10, 0.3);
  e.AppendPoint(0.5, 0.1, 0);
  e.Points[2].Kind = 10;
  for (auto idx : {std::array<Integer, 3>{99, 50, 70}, std::array<Integer, 3>{5, 7, -1},
                   std::array<Integer, 3>{-1, 2, 1}, std::array<Integer, 3>{2000000000, -1, 2000000000},
                   std::array<Integer, 3>{2147483647, 2147483647, 2147483647}}) {
    e.MarkIndex = idx[0];
    e.LoopStart = idx[1];
    e.LoopEnd = idx[2];
    e.Recalculate();
    TMEnvCursor c;
    e.StartCursor(c);
    for (int i = 0; i < 10; ++i) e.AdvanceCursor(c, 0.3);
    e.ReleaseCursor(c);
    e.AdvanceCursor(c, 0.3);
    e.SeekCursor(c, 7.7);
    EXPECT_TRUE(std::isfinite(e.WrapTime(12.0)));
    EXPECT_TRUE(std::isfinite(c.Value));
    e.SetPoint(1, false, 0.7, 0.4);
    e.SmoothAbruptChanges();
    e.GetLoopEnd();
    e.MakeAllLoop();
    e.RemoveRedundantPoints();
    e.InsertPoint(0.2, 0.5, 0);
    e.DeletePoint(1);
  }
}

TEST(EnvelopeCursor, EmptyEnvelopeEvaluatesToZero) {
  TCustomMEnvelope e;
  e.ClearPoints();
  e.LoopStart = 0;
  e.Recalculate();
  EXPECT_EQ(e.GetValueAt(0.5), 0);
  TMEnvCursor c;
  e.StartCursor(c);
  e.AdvanceCursor(c, 1);
  e.ReleaseCursor(c);
  e.SeekCursor(c, 2);
  EXPECT_EQ(c.Value, 0);
  float buf[4] = {1, 1, 1, 1};
  e.RenderSingles(buf, 4, 0.1);
  EXPECT_EQ(buf[3], 0);
  EXPECT_EQ(e.GetDuration(), 0);
  e.DecimatePoints(0.01, -1, -1);
  e.NormalizeLevels(0, 1);
  e.SmoothAbruptChanges();
  e.MakeAllLoop();
  e.RemoveRedundantPoints();
}

TEST(EnvelopeCursor, LongStepsThroughALoopReturn) {
  // 0 -> 1 -> 0 -> 1 with a loop over points 1..3 (two time units a pass).
  TCustomMEnvelope e;
  e.ClearPoints();
  e.AppendPoint(0, 0, 0);
  e.AppendPoint(1, 1, 0);
  e.AppendPoint(1, 0, 0);
  e.AppendPoint(1, 1, 0);
  e.SetLoop(1, 3);
  TMEnvCursor c, s;
  e.StartCursor(c);
  e.AdvanceCursor(c, 2000001.5);  // folded into one pass
  e.SeekCursor(s, 2000001.5);
  EXPECT_NEAR(c.Value, s.Value, 1e-6);
  EXPECT_NEAR(c.Value, 0.5, 1e-6);

  // A loop that takes no time (section scale 0) holds instead of spinning.
  const Single zero[4] = {1, 0, 1, 1};
  e.StartCursor(c);
  c.SectionScales = zero;
  e.AdvanceCursor(c, 10);
  EXPECT_TRUE(std::isfinite(c.Value));
  EXPECT_EQ(c.Rate, 0);

  // A loop of a crafted, vanishing length.
  e.Points[2].Delta = e.Points[3].Delta = 1e-30f;
  e.Points[1].Delta = 1;
  e.Recalculate();
  e.StartCursor(c);
  e.AdvanceCursor(c, 5);
  EXPECT_TRUE(std::isfinite(c.Value));
}

// A release that was pending at a flagged point starts there with the time
// left over from the step that reached it.
TEST(EnvelopeCursor, PendingReleaseKeepsTheRestOfTheStep) {
  TCustomMEnvelope e;
  e.ClearPoints();
  e.AppendPoint(0, 0, 0);
  e.AppendPoint(1, 1, 0);
  e.AppendPoint(1, 0.6, 0);
  e.AppendPoint(1, 1, 0);
  e.AppendPoint(2, 0, 0);  // the release: two time units down to 0
  e.Points[1].PointFlag = 1;
  e.Points[2].PointFlag = 1;
  e.SetLoop(1, 3);
  ASSERT_EQ(e.HasStepFlags, 1);
  TMEnvCursor c;
  e.StartCursor(c);
  c.StepCount = 2;
  c.StepTarget = 1;
  e.AdvanceCursor(c, 1.5);
  e.ReleaseCursor(c);
  ASSERT_EQ(c.State, 5);
  // Point 2 (time 2, level 0.6) is reached half-way through this step.
  const struct {
    double Step;
    Integer State;
    Single Value;
  } steps[] = {{1.0, 6, 0.6f - 0.6f * 0.25f}, {1.4, 6, 0.6f - 0.6f * 0.95f}, {0.2, 9, 0.0f}};
  for (const auto& s : steps) {
    e.AdvanceCursor(c, s.Step);
    EXPECT_EQ(c.State, s.State) << s.Step;
    EXPECT_NEAR(c.Value, s.Value, 1e-5) << s.Step;
  }
}

// Folding a time into the loop stays exact at any size of time, and a
// cursor seeked to a time agrees with one stepped there.
TEST(EnvelopeCursor, LargeTimesFoldIntoTheLoop) {
  // 0 -> 1 -> 0 -> 1 -> 0.5 with a loop over points 1..3: times 1..2.5.
  TCustomMEnvelope e;
  e.ClearPoints();
  e.AppendPoint(0, 0, 0);
  e.AppendPoint(1, 1, 0);
  e.AppendPoint(0.75, 0, 0);
  e.AppendPoint(0.75, 1, 0);
  e.AppendPoint(1, 0.5, 0);
  e.SetLoop(1, 3);
  auto inLoop = [](double w) { return w <= 1.75 ? 1 - (w - 1) / 0.75 : (w - 1.75) / 0.75; };
  const struct {
    double Time, Wrapped;
  } cases[] = {{100.3, 1.3}, {2147483649.0, 1.5}, {3e9 + 0.9, 2.4}, {1e10 + 0.25, 1.25}, {1e12 + 2.0, 1.5}};
  for (const auto& k : cases) {
    const double w = e.WrapTime(k.Time);
    EXPECT_NEAR(w, k.Wrapped, 1e-6) << k.Time;
    TMEnvCursor seeked, stepped;
    e.SeekCursor(seeked, k.Time);
    e.StartCursor(stepped);
    e.AdvanceCursor(stepped, k.Time);
    EXPECT_NEAR(seeked.Value, inLoop(k.Wrapped), 1e-4) << k.Time;
    // Stepping carries the time in the cursor's position: good to the
    // precision of a double at that time.
    EXPECT_NEAR(stepped.Value, inLoop(k.Wrapped), 1e-5 + k.Time * 1e-15) << k.Time;
  }
}

// Steps that are not finite leave the cursor as it was; it goes on as if
// they had never been taken.
TEST(EnvelopeCursor, NonFiniteStepsAreIgnored) {
  TCustomMEnvelope e;
  e.ClearPoints();
  e.AppendPoint(0, 0, 0);
  e.AppendPoint(1, 1, 0);
  e.AppendPoint(1, 0, 0.4);
  e.AppendPoint(1, 1, 0);
  e.SetLoop(1, 3);
  for (double bad : {INFINITY, -INFINITY, NAN}) {
    TMEnvCursor c, twin;
    e.StartCursor(c);
    e.StartCursor(twin);
    e.AdvanceCursor(c, 0.6);
    e.AdvanceCursor(twin, 0.6);
    e.AdvanceCursor(c, bad);
    EXPECT_EQ(c.Pos, twin.Pos) << bad;
    EXPECT_EQ(c.Index, twin.Index) << bad;
    for (int i = 0; i < 8; ++i) {
      e.AdvanceCursor(c, 0.35);
      e.AdvanceCursor(twin, 0.35);
      ASSERT_EQ(c.Value, twin.Value) << bad << " step " << i;
    }
  }
  EXPECT_EQ(e.GetValueAt(NAN), e.GetValueAt(0));
}

// A NaN position gives NaN for every curve kind: the stairs and square
// waves round in doubles and convert nothing (the sanitizer build checks).
TEST(EnvelopeModel, NaNPositionsGiveNaNForEveryKind) {
  TCustomMEnvelope e;
  for (int kind = 0; kind <= 12; ++kind)
    for (double t : {-0.5, 0.0, 0.5}) {
      TwoPoints(e, kind, t);
      EXPECT_TRUE(std::isnan(EnvSegmentShape(e.Points[1], NAN))) << "kind " << kind << " tension " << t;
      for (double r : {1e30, -1e30, (double)INFINITY}) (void)EnvSegmentShape(e.Points[1], r);
    }
}
