// Two stretching engines of the time-stretching library on two threads, with
// the binding called from both.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/dsp/ElastiqueAPI.h"

namespace {

// Aborts the test program when the work has not ended in time.
class TWatchdog {
 public:
  explicit TWatchdog(std::chrono::seconds Limit)
      : thread_([this, Limit] {
          std::unique_lock<std::mutex> lock(mutex_);
          // The predicate is tested before the wait and again at the deadline, so work that ended
          // before the wait began, or just in time, does not abort.
          if (!cv_.wait_for(lock, Limit, [this] { return done_; })) {
            std::fprintf(stderr, "watchdog: the engines hang\n");
            std::abort();
          }
        }) {}
  ~TWatchdog() {
    {
      // The lock must be gone before join, because the waiting thread has to take mutex_ again to
      // leave its wait.
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  // Stays last: members are built in the order of declaration, and the thread uses the other three
  // as soon as it starts.
  std::thread thread_;
};

// Stretches a second of a sine by Ratio on an engine of its own; answers
// the output length.
size_t Stretch(bool V3, Single Ratio) {
  constexpr Integer kBlock = 512;
  std::vector<float> in(44100);
  for (size_t i = 0; i < in.size(); ++i) in[i] = (float)(0.5 * std::sin(2 * M_PI * 440 * (double)i / 44100));
  IElastiqueV3* v3 = V3 ? CreateElastiqueV3(kBlock, 1, -1, 44100, 0.1f) : nullptr;
  IElastiquePro* pro = V3 ? nullptr : CreateElastiquePro(kBlock, 1, 0, 44100);
  if (!v3 && !pro) return 0;
  Single pitch = 1.0f;
  if (v3) v3->SetStretchPitch(Ratio, pitch, -1);
  else pro->SetStretchPitch(Ratio, pitch, 0);
  size_t consumed = 0, produced = 0;
  std::vector<float> buf;
  while (consumed < in.size()) {
    const Integer needed = v3 ? v3->FramesNeeded() : pro->FramesNeeded();
    // Holds at least kBlock frames because Process also gets this buffer for its output; frames
    // past the source's end stay zero.
    buf.assign((size_t)std::max(needed, kBlock), 0.0f);
    const size_t g = std::min((size_t)needed, in.size() - consumed);
    std::copy(in.begin() + (std::ptrdiff_t)consumed, in.begin() + (std::ptrdiff_t)(consumed + g), buf.begin());
    consumed += g;
    Single* p[1] = {buf.data()};
    produced += (size_t)(v3 ? v3->Process(p, needed, p) : pro->Process(p, needed, p));
  }
  // Drains what the engine still holds, until a call gives no more frames.
  for (;;) {
    buf.assign(kBlock, 0.0f);
    Single* p[1] = {buf.data()};
    const Integer d = v3 ? v3->Flush(p) : pro->Flush(p);
    if (d <= 0) break;
    produced += (size_t)d;
  }
  if (v3) v3->Destroy();
  else pro->Destroy();
  return produced;
}

}  // namespace

TEST(ElastiqueAPIThreads, TwoEnginesOnTwoThreads) {
  // Built before the threads and destroyed after both joins, so its limit covers them.
  TWatchdog watchdog(std::chrono::seconds(240));
  size_t a = 0, b = 0;
  std::thread ta([&] { a = Stretch(true, 1.5f); });
  std::thread tb([&] { b = Stretch(false, 0.5f); });
  ta.join();
  tb.join();
  // 1.5 times 44100 is 66150 frames and half of 44100 is 22050; an engine that could not be
  // created gives 0 and fails here.
  EXPECT_GE(a, (size_t)(44100 * 1.5));
  EXPECT_GE(b, (size_t)(44100 * 0.5));
}
