#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>
#include "audio/dsp/DSP_MEnvelope.h"
#include "support/TestStreams.h"

namespace {

// The saved form of a map built by `make`, and its answer at x = 0.5.
struct Shape {
  std::vector<uint8_t> bytes;
  float at;
};

template <typename F>
Shape MakeShape(F make) {
  TMMap m;
  make(m);
  m.Recalculate();
  TBytesStream s;
  m.LoadOrSaveStream(&s, 1);
  return {s.Bytes(), m.MapValue(0.5)};
}

}  // namespace

// One thread reloads and edits the map (rebuilding its table each time)
// while others evaluate it: every answer belongs to one of the shapes, and
// no replaced table is freed under a reader.
TEST(MapCurveThreads, MapValueDuringReloads) {
  std::vector<Shape> shapes;
  shapes.push_back(MakeShape([](TMMap& m) { m.SetPoint(1, false, 1, 0.25); m.SetPoint(0, false, 0, 0.25); }));
  shapes.push_back(MakeShape([](TMMap& m) { m.SetPoint(0, false, 0, 0); }));  // identity line
  shapes.push_back(MakeShape([](TMMap& m) {
    m.SetPoint(0, false, 0, 0);
    m.Points[1].Tension = 0.5;  // curved: answered by the points
  }));
  shapes.push_back(MakeShape([](TMMap& m) {
    m.SetPoint(0, false, 0, 0.1);
    m.InsertPoint(0.3, 0.9, -0.4);
  }));
  for (size_t i = 0; i < shapes.size(); ++i)
    for (size_t j = 0; j < i; ++j) ASSERT_NE(shapes[i].at, shapes[j].at);

  TMMap map;
  {
    TBytesStream s(shapes[0].bytes);
    ASSERT_EQ(map.LoadOrSaveStream(&s, 0), esOk);
  }
  std::atomic<bool> stop{false};
  std::atomic<long> bad{0}, reads{0};
  std::atomic<int> started{0};
  auto reader = [&] {
    started.fetch_add(1);
    long n = 0;
    while (!stop.load(std::memory_order_relaxed)) {
      const float v = map.MapValue(0.5);
      bool ok = false;
      for (const Shape& s : shapes) ok |= v == s.at;
      if (!ok) bad.fetch_add(1);
      const float w = map.MapValue((n % 23) / 17.0 - 0.2);
      if (!std::isfinite(w)) bad.fetch_add(1);
      ++n;
    }
    reads.fetch_add(n);
  };
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) readers.emplace_back(reader);
  // Reloads only count while someone reads: wait until every reader runs.
  while (started.load() < 3) std::this_thread::yield();
  for (int round = 0; round < 3000; ++round) {
    const Shape& s = shapes[round % shapes.size()];
    TBytesStream st(s.bytes);
    ASSERT_EQ(map.LoadOrSaveStream(&st, 0), esOk);
    map.TableSize = round % 3 == 0 ? 33 : 0;  // sampled tables as well
    map.Recalculate();
    map.TableSize = 0;
    map.Recalculate();
  }
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_GT(reads.load(), 0);
}

// Many short evaluations on many threads never hold the writer off for good.
TEST(MapCurveThreads, RebuildsFinishUnderConstantReading) {
  TMMap map;
  map.Recalculate();
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i)
    readers.emplace_back([&] {
      float sink = 0;
      while (!stop.load(std::memory_order_relaxed)) sink += map.MapValue(0.3);
      EXPECT_TRUE(std::isfinite(sink));
    });
  for (int i = 0; i < 2000; ++i) map.SetPoint(1, false, 1, (i % 2) ? 0.4 : 0.6);
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_FLOAT_EQ(map.MapValue(0.3), 0.82f);  // the last edit: a line from 1 to 0.4
}
