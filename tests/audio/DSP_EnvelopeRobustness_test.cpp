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

// Loaded records of any content: evaluation, cursors and edits stay inside
// the points and never fault (the sanitizer build checks the memory).
TEST(EnvelopeStreamRobustness, AnyLoadedRecordEvaluatesAndEditsSafely) {
  std::mt19937 rng(20261226);
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    const int n = (int)(rng() % 6);
    TByteBuilder w;
    w.I32(3).I32(3).I32(n);
    for (int i = 0; i < n; ++i) {
      w.F64(rng() % 2 ? std::fabs(PickDouble(rng)) : PickDouble(rng)).F64(PickDouble(rng));
      w.F32((float)PickDouble(rng));
      const uint8_t kind = rng() % 8 == 0 ? 255 : (uint8_t)(rng() % 14);
      w.U8(kind).U8((uint8_t)(rng() % 4 == 0 ? rng() : 0)).U8(0).U8((uint8_t)rng());
    }
    for (int i = 0; i < 5; ++i) w.I32((int32_t)(rng() % 9) - 2);
    TMMap m;
    m.Options = 63;  // keep flags, loop and mark, so the cursors see them
    TBytesStream s(w.B);
    ASSERT_EQ(m.LoadOrSaveStream(&s, 0), esOk);
    ++loaded;
    for (double x = -0.5; x <= 1.5; x += 0.125) (void)m.MapValue(x);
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
    m.TCustomMEnvelope::SeekCursor(c, 0.7);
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
  EXPECT_EQ(loaded, 3000);
}
