/*
 * Checks how a map curve turns an input into a level, and which route the answer takes: one
 * constant level, a straight line, a sampled table, or the points themselves. The tests build a
 * map from points, then read its table fields and compare MapValue with known levels or with
 * GetValueAt. The table is derived state, so code that writes to Points or TableSize directly
 * calls Recalculate before evaluating. Later tests cover the stored default points, the fixed end
 * points and copying.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include "audio/dsp/DSP_MEnvelope.h"

namespace {

// Replaces the two created points with a line from 0 to 1 and stores it as the default shape, so a
// test that inserts points later still has these two as its defaults.
void Identity(TMMap& m) {
  m.ClearPoints();
  m.InsertPoint(0, 0, 0);
  m.InsertPoint(1, 1, 0);
  m.StoreDefaultPoints();
}

}  // namespace

TEST(MapCurve, Creation) {
  TMMap m;
  EXPECT_EQ(m.HeaderWord, 3);
  EXPECT_EQ(m.Options, 32);
  EXPECT_EQ(m.Length, 1.0);
  EXPECT_EQ(m.SecondScale, 1.0);
  EXPECT_EQ(m.MapDefault, 1.0f);
  ASSERT_EQ(m.Count(), 2);
  EXPECT_DOUBLE_EQ(m.GetPointTime(1), 1.0);
  EXPECT_EQ(m.Points[1].Level, 1.0f);
  EXPECT_TRUE(m.IsDefault());
  EXPECT_EQ(m.MapValue(0.3), 1.0f);
  EXPECT_EQ(m.Table(), nullptr);  // built by the first Recalculate
  m.Recalculate();
  ASSERT_NE(m.Table(), nullptr);
  // LastIndex is the number of table entries less one; a constant map needs a single entry.
  EXPECT_EQ(m.LastIndex, 0);
}

TEST(MapCurve, IdentityIsAStraightLine) {
  TMMap m;
  Identity(m);
  EXPECT_TRUE(m.IsStraightLine());
  EXPECT_EQ(m.LastIndex, 1);
  EXPECT_FLOAT_EQ(m.TableScale, 1.0f);
  struct Case { double x; float want; };
  // Inputs outside 0 to 1 hold the nearest end level, so 1.5 gives 1 and -0.3 gives 0, and the
  // infinities behave the same way.
  const Case cases[] = {{0.25, 0.25f}, {1.5, 1.0f}, {-0.3, 0.0f}, {0, 0}, {1, 1},
                        {0.5, 0.5f}, {1e300, 1.0f}, {-INFINITY, 0.0f}, {INFINITY, 1.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(m.MapValue(c.x), c.want) << c.x;
  EXPECT_EQ(m.MapValue(std::nan("")), 0.0f);  // NaN: the first level
}

TEST(MapCurve, ConstantMapAnswersItsLevel) {
  TMMap m;
  m.ClearPoints();
  m.InsertPoint(0, 0.7, 0);
  // The tension has no effect here: both ends of the segment are at 0.7, so there is no level
  // difference to bend.
  m.InsertPoint(0.4, 0.7, 0.5);
  m.InsertPoint(1, 0.7, 0);
  Single level;
  EXPECT_TRUE(m.IsConstant(level));
  EXPECT_FLOAT_EQ(level, 0.7f);
  EXPECT_EQ(m.LastIndex, 0);
  for (double x : {-1.0, 0.0, 0.3, 1.0, 7.0, std::nan("")}) EXPECT_FLOAT_EQ(m.MapValue(x), 0.7f) << x;
  float b[3];
  m.RenderSingles(b, 3, 0);
  EXPECT_FLOAT_EQ(b[2], 0.7f);
  double d[2];
  // The centre is subtracted from every answer, 0.7 - 0.5 = 0.2, and lowers the default level to 1
  // - 0.5.
  m.SetCentre(0.5);
  m.RenderDoubles(d, 2, 0);
  EXPECT_NEAR(d[1], 0.2, 1e-7);
  EXPECT_FLOAT_EQ(m.MapValue(0.5), 0.2f);
  EXPECT_FLOAT_EQ(m.MapDefault, 0.5f);
}

TEST(MapCurve, CurvedMapEvaluatesThePoints) {
  TMMap m;
  Identity(m);
  m.Points[1].Tension = 0.5;
  m.Recalculate();
  EXPECT_FALSE(m.IsStraightLine());
  EXPECT_EQ(m.Table(), nullptr);
  for (int i = -2; i <= 12; ++i) {
    const double x = i / 10.0;
    // Exact equality is intended: without a table, MapValue has to give the very result of the
    // point evaluation, also outside 0 to 1.
    EXPECT_EQ(m.MapValue(x), m.GetValueAt(x)) << x;
  }
  EXPECT_EQ(m.MapValue(std::nan("")), 0.0f);
  // A negative zero tension is not a straight line by its bit pattern.
  m.Points[1].Tension = -0.0f;
  m.Recalculate();
  EXPECT_FALSE(m.IsStraightLine());
  EXPECT_FLOAT_EQ(m.MapValue(0.25), 0.25f);
}

TEST(MapCurve, SampledTable) {
  TMMap m;
  m.ClearPoints();
  m.InsertPoint(0, 0.2, 0);
  m.InsertPoint(0.25, 0.2, 0);  // flat lead
  m.InsertPoint(0.75, 0.9, -0.6);
  m.InsertPoint(1, 0.9, 0);  // flat tail
  // 101 samples lie 0.01 apart, which makes the table scale 100.
  m.TableSize = 101;
  m.Recalculate();
  ASSERT_NE(m.Table(), nullptr);
  // Samples 0 to 25 share the level 0.2 and fold into entry 0. Sample 60 is therefore entry 60 -
  // 25 = 35, and the flat tail after sample 75 needs no entries.
  EXPECT_EQ(m.SkippedLead, 25);
  EXPECT_EQ(m.LastIndex, 50);  // entries for samples 0 and 26..75
  EXPECT_FLOAT_EQ(m.TableScale, 100.0f);
  for (int i = 0; i <= 40; ++i) {
    const double x = i / 40.0;
    // The tolerance is wide because odd i fall halfway between two samples, where the table
    // answers with a line and the points with a curve.
    EXPECT_NEAR(m.MapValue(x), m.GetValueAt(x), 0.02) << x;
  }
  EXPECT_FLOAT_EQ(m.MapValue(-1), 0.2f);
  EXPECT_FLOAT_EQ(m.MapValue(0.1), 0.2f);
  EXPECT_FLOAT_EQ(m.MapValue(0.9), 0.9f);
  EXPECT_FLOAT_EQ(m.MapValue(2), 0.9f);
  // Between table entries the answer is interpolated.
  const double x = 0.5 + 0.3 / 100;
  const float a = m.GetValueAt(0.5), b = m.GetValueAt(0.51);
  EXPECT_NEAR(m.MapValue(x), a + (b - a) * 0.3, 1e-4);
  // A negative size builds no table: the points answer.
  m.TableSize = -1;
  m.Recalculate();
  EXPECT_EQ(m.Table(), nullptr);
  EXPECT_EQ(m.MapValue(0.6), m.GetValueAt(0.6));
}

TEST(MapCurve, DefaultPoints) {
  TMMap m;
  EXPECT_TRUE(m.IsDefault());
  m.SetPoint(1, false, 1, 0.5);
  EXPECT_FALSE(m.IsDefault());
  m.StoreDefaultPoints();
  EXPECT_TRUE(m.IsDefault());
  EXPECT_EQ(m.DefaultPoints.size(), 2u);
  m.InsertPoint(0.5, 0.1, 0);
  EXPECT_FALSE(m.IsDefault());
  // Clear brings back the stored shape with level 0.5 at the end, not the flat shape of a new map.
  m.Clear();  // back to the default points
  m.Recalculate();
  EXPECT_TRUE(m.IsDefault());
  EXPECT_FLOAT_EQ(m.Points[1].Level, 0.5f);
  // Storing a default-looking shape empties them.
  m.SetPoint(1, false, 1, 1);
  m.StoreDefaultPoints();
  EXPECT_TRUE(m.DefaultPoints.empty());
}

TEST(MapCurve, EndPointsStay) {
  TMMap m;
  Identity(m);
  m.InsertPoint(0.5, 0.2, 0);
  EXPECT_FALSE(m.CanDeletePoint(0));
  EXPECT_FALSE(m.CanDeletePoint(2));
  EXPECT_TRUE(m.CanDeletePoint(1));
  EXPECT_FALSE(m.CanMovePoint(2));
  // Refused deletions leave the indexes alone, so the middle point is still number 1 below.
  m.DeletePoint(2);
  m.DeletePoint(0);
  EXPECT_EQ(m.Count(), 3);
  m.DeletePoint(1);
  EXPECT_EQ(m.Count(), 2);
  EXPECT_TRUE(m.IsStraightLine());
}

TEST(MapCurve, SeekUsesThePlainWalk) {
  TMMap m;
  Identity(m);
  TMEnvCursor c;
  m.SeekCursor(c, 0.4);
  EXPECT_NEAR(c.Value, 0.4, 1e-6);
}
TEST(MapCurve, CloneAndAssign) {
  TMMap m;
  Identity(m);
  m.InsertPoint(0.5, 0.8, 0.3);
  m.TableSize = 17;
  m.Recalculate();
  // Clone hands over ownership through a base pointer; the cast shows that the copy is still a
  // map.
  std::unique_ptr<TCustomMEnvelope> c(m.Clone());
  auto* mc = dynamic_cast<TMMap*>(c.get());
  ASSERT_NE(mc, nullptr);
  EXPECT_EQ(mc->Count(), 3);
  EXPECT_EQ(mc->TableSize, 17);
  EXPECT_EQ(mc->DefaultPoints.size(), 2u);
  EXPECT_NE(mc->Table(), nullptr);
  for (double x : {0.1, 0.45, 0.7}) EXPECT_EQ(mc->MapValue(x), m.MapValue(x)) << x;

  TMMap n;
  n.AssignFromEnvelope(m);
  EXPECT_EQ(n.Count(), 3);
  EXPECT_FLOAT_EQ(n.Points[1].Level, 0.8f);
  TCustomMEnvelope other;  // another stream kind: silently skipped
  n.AssignFromEnvelope(other);
  EXPECT_EQ(n.Count(), 3);

  TCustomMEnvelope e;
  e.AppendPoint(1, 0.3, 0);
  e.SetBipolar(true);
  e.Length = 5;
  e.TimeScale = 2;
  std::unique_ptr<TCustomMEnvelope> ec(e.Clone());
  EXPECT_EQ(ec->Count(), 2);
  EXPECT_EQ(ec->Centre, 0.5);
  EXPECT_EQ(ec->Length, 5);
  EXPECT_EQ(ec->TimeScale, 2);
  EXPECT_EQ(ec->HeaderWord, 0);
}
