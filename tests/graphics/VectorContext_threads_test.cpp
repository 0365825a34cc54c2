// Rasteriser objects share no state: surfaces drawn on several threads at
// once give the pictures they give alone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

#include "graphics/DIBmp.h"
#include "graphics/DIBmp_AGG.h"
#include "support/VectorSupport.h"

namespace {

// The picture depends on the seed alone, so runs with equal seeds can be compared pixel for pixel.
// Each call creates its own surface and draws through the context taken from it.
std::vector<uint32_t> Picture(int seed) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(64, 64, 32, true));
  IVectorContext* v = d->GetVectorContext();
  for (int i = 0; i < 40; ++i) {
    v->BlendMode(i % 3 ? 28 : 15);
    v->FillColor(0x80000000u | (uint32_t)(seed * 977 + i * 131));
    v->LineColor(0xFF000000u | (uint32_t)(i * 7919));
    v->StrokeBand(1 + i % 3, 1.5);
    d->SetPaintGradient(0xFF000000, 0xFFFFFFFF, 0, 0, 0);
    if (i % 4 == 0) v->LinearGradient(0, 0, 64, 64, 0);
    v->ResetPath();
    // Radii start at 5 and 4, so no ellipse is empty, and some cross the edge: seed 1 with i = 39
    // gives centre x 10 and radius 24, reaching x = -14.
    v->AddEllipse(10 + (seed + i) % 40, 12 + i % 37, 5 + i % 20, 4 + (seed * i) % 17, 1);
    v->DrawPath(i % 2 ? 5 : 2);
  }
  std::vector<uint32_t> out(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) std::memcpy(&out[(size_t)(y * 64 + x)], d->GetPixelAddress(x, y), 4);
  return out;
}

TEST(VectorContextThreads, ObjectsOnSeveralThreadsDrawAsAlone) {
  if (!vectest::UseLibraryFactory()) GTEST_SKIP() << "no rasteriser factory";
  std::vector<std::vector<uint32_t>> alone;
  for (int t = 0; t < 4; ++t) alone.push_back(Picture(t));
  std::vector<std::future<std::vector<uint32_t>>> runs;
  // The explicit policy forces a separate thread; a deferred task would make wait_for return
  // deferred and fail the check below.
  for (int t = 0; t < 4; ++t) runs.push_back(std::async(std::launch::async, Picture, t));
  for (int t = 0; t < 4; ++t) {
    // Watchdog: a thread that never finishes fails the test instead of hanging it.
    ASSERT_EQ(runs[(size_t)t].wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(runs[(size_t)t].get(), alone[(size_t)t]) << t;
  }
}

}  // namespace
