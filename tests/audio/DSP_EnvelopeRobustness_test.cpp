#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>
#include "audio/dsp/DSP_MEnvelope.h"
#include "support/TestStreams.h"

namespace {

// Values a damaged or hostile stream may carry in a point's fields.
double PickDouble(std::mt19937& rng) {
  static const double odd[] = {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, -3.0, 1e-30, 1e30, -1e30,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
  if (rng() % 3 == 0) return odd[rng() % (sizeof odd / sizeof odd[0])];
  return std::uniform_real_distribution<double>(-1.5, 1.5)(rng);
}

}  // namespace

// Loaded records of any content: a delta or level that is not a finite
// single, or a delta below 0, refuses the record (the envelope unchanged); what loads evaluates
// without NaN, and cursors and edits stay inside the points and never fault
// (the sanitizer build checks the memory and the conversions).
TEST(EnvelopeStreamRobustness, AnyLoadedRecordEvaluatesAndEditsSafely) {
  std::mt19937 rng(20261226);
  int loaded = 0, refused = 0;
  auto finiteSingle = [](double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); };
  for (int round = 0; round < 3000; ++round) {
    const int n = (int)(rng() % 6);
    TByteBuilder w;
    w.I32(3).I32(3).I32(n);
    bool finite = true;
    for (int i = 0; i < n; ++i) {
      const double delta = rng() % 2 ? std::fabs(PickDouble(rng)) : PickDouble(rng), level = PickDouble(rng);
      // A map is fitted to its length, so a delta below 0 refuses it too.
      finite = finite && finiteSingle(delta) && finiteSingle(level) && !(delta < 0);
      w.F64(delta).F64(level);
      w.F32((float)PickDouble(rng));
      const uint8_t kind = rng() % 8 == 0 ? 255 : (uint8_t)(rng() % 14);
      w.U8(kind).U8((uint8_t)(rng() % 4 == 0 ? rng() : 0)).U8(0).U8((uint8_t)rng());
    }
    for (int i = 0; i < 5; ++i) w.I32((int32_t)(rng() % 9) - 2);
    TMMap m;
    m.Options = 63;  // keep flags, loop and mark, so the cursors see them
    m.Recalculate();  // a map recalculates after every load, also a refused one
    TBytesStream before;
    m.LoadOrSaveStream(&before, 1);
    TBytesStream s(w.B);
    if (!finite) {
      ASSERT_EQ(m.LoadOrSaveStream(&s, 0), esBadRecord) << round;
      TBytesStream after;
      m.LoadOrSaveStream(&after, 1);
      ASSERT_EQ(after.Bytes(), before.Bytes()) << round;
      ++refused;
      continue;
    }
    ASSERT_EQ(m.LoadOrSaveStream(&s, 0), esOk) << round;
    ++loaded;
    for (double x = 0; x <= 1.0; x += 0.0625) ASSERT_FALSE(std::isnan(m.MapValue(x))) << round << " x " << x;
    for (double x : {-0.5, 1.5, 1e300, -1e300}) (void)m.MapValue(x);
    (void)m.MapValue(std::numeric_limits<double>::quiet_NaN());
    TMEnvCursor c;
    const Single scales[4] = {1, 0.5f, 1, 2};
    c.SectionScales = scales;
    m.StartCursor(c);
    c.StepCount = 3;
    c.StepTarget = 1;
    for (int i = 0; i < 20; ++i) m.AdvanceCursor(c, 0.07);
    m.ReleaseCursor(c);
    for (int i = 0; i < 20; ++i) m.AdvanceCursor(c, 0.07);
    EXPECT_FALSE(std::isnan(c.Value)) << round;
    m.TCustomMEnvelope::SeekCursor(c, 0.7);
    EXPECT_FALSE(std::isnan(c.Value)) << round;
    m.TCustomMEnvelope::SeekCursor(c, -0.2);
    Single buf[16];
    m.RenderSingles(buf, 16, 0);
    m.RenderValues(buf, 16, 2.5, 8);
    (void)m.WrapTime(3.0);
    (void)m.GetTensionText(1);
    m.SetPoint(1, true, 0.1, 0.5);
    m.InsertPoint(0.5, 0.5, 0.2);
    m.DeletePoint(1);
    m.SmoothAbruptChanges();
    m.DecimatePoints(0.01, -1, -1);
    m.MakeAllLoop();
    m.TruncateToLength();
    TBytesStream out;
    m.LoadOrSaveStream(&out, 1);
  }
  EXPECT_GT(loaded, 1000);
  EXPECT_GT(refused, 100);
}
