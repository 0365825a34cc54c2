// Several threads draw at once: on one shared font object, and on objects of
// their own over the same shared faces. Every thread's pixels equal a
// single-threaded drawing. A watchdog ends a hung run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "foundation/FontCacheLib.h"
#include "graphics/QuickFont.h"
#include "graphics/support/FontTestEnv.h"

namespace {

class Watchdog {
 public:
  // The wait returns false when the time runs out with done still false; a stray wake-up re-tests
  // the predicate and goes on waiting.
  explicit Watchdog(int Seconds) : t([this, Seconds] {
    std::unique_lock<std::mutex> l(m);
    if (!cv.wait_for(l, std::chrono::seconds(Seconds), [this] { return done; })) {
      std::fprintf(stderr, "watchdog: font threads hung\n");
      std::abort();
    }
  }) {}
  ~Watchdog() {
    {
      // Setting done under the mutex keeps the change from falling between the waiter's test and
      // its sleep, where the notify would be lost and the join would last the whole timeout.
      std::lock_guard<std::mutex> g(m);
      done = true;
    }
    cv.notify_all();
    t.join();
  }

 private:
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  // Declared last, so that the mutex, the condition variable and done exist before the thread that
  // uses them starts.
  std::thread t;
};

std::vector<uint32_t> Render(IFontCacheFont* Font, const std::u16string& Text) {
  std::vector<uint32_t> px(160 * 48, 0);
  TFontCacheRequest q{};
  q.Pixels = px.data();
  // The stride is in bytes: 160 pixels of 4 bytes, 640 a row.
  q.Stride = 160 * 4;
  q.ClipWidth = 160;
  q.ClipHeight = 48;
  q.Right = 160;
  q.Bottom = 48;
  q.Text = Text.c_str();
  q.Colour = 0xFFFFFF;
  q.Alpha = 272;
  q.Flags = 0x800;
  q.YSpacing = 1;
  q.MaxXSpacing = 8;
  Font->Render(&q);
  return px;
}

}  // namespace

TEST(FontCacheThreads, ThreadsDrawTheSameAsOneThread) {
  UseTestFonts();
  TFontCacheAcquireFont acquire = FontCacheEntries().AcquireFont;
  ASSERT_NE(acquire, nullptr);
  std::string file = ProgramFont("OpenSans-Regular.ttf");
  TFontCacheParams p{0, 13, 1, 0.3f, 0, 0, 1, QFF_Default, QFH_Default, 0};
  const std::u16string texts[] = {u"The quick brown fox \u2605", u"jumps over the lazy dog", u"0123456789 &Orbit",
                                  u"\uE420Weighted \uE580faint"};
  IFontCacheFont* shared = acquire(file.c_str(), &p);
  std::vector<std::vector<uint32_t>> want;
  {
    IFontCacheFont* ref = acquire(file.c_str(), &p);
    // The reference pictures are finished before a thread starts; afterwards want is only read and
    // needs no lock.
    for (const auto& t : texts) want.push_back(Render(ref, t));
    ref->Release();
  }
  // Lives until the end of the test, so the 120 seconds also cover the joins below.
  Watchdog dog(120);
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int n = 0; n < 8; ++n)
    threads.emplace_back([&, n] {
      // Odd threads acquire a font object of their own; the four even ones all draw through
      // shared.
      IFontCacheFont* own = (n & 1) ? acquire(file.c_str(), &p) : nullptr;
      for (int round = 0; round < 30; ++round) {
        // Neighbouring threads draw different texts in the same round: thread 3 in round 2 takes 5
        // % 4, text 1.
        size_t k = (size_t)(n + round) % std::size(texts);
        if (Render(own ? own : shared, texts[k]) != want[k]) ++mismatches;
      }
      if (own) own->Release();
    });
  for (auto& t : threads) t.join();
  // Released after the joins, since the even threads draw with it to their last round.
  shared->Release();
  EXPECT_EQ(mismatches.load(), 0);
}
