// The processing thread: ticks run on their own thread under the host lock.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "host/HostObject.h"
#include "host/Processing.h"

namespace {
// Counts ticks; each tick also takes the host lock itself (nested) and
// sends an output value.
class TickProbe : public TVantelPlug {
 public:
  explicit TickProbe(THostObject& h) : Host(h) {}
  THostObject& Host;
  int Ticks = 0;     // guarded by the host lock
  int Shared = 0;    // touched by ticks and by the test under the host lock
  // Starts true and only a tick on the constructing thread clears it, so it would also stay true
  // if no tick ran; the test's expected output lines cover that case.
  std::atomic<bool> OffMainThread{true};
  // Taken at construction, so the probe has to be built on the thread that the ticks must not use.
  std::thread::id Main = std::this_thread::get_id();

  void STDCALL DestroyInstance() override {}
  intptr_t STDCALL HostDispatch(int32_t, intptr_t, intptr_t) override { return 0; }
  void STDCALL StoreState(IStream*, int32_t) override {}
  void STDCALL GetItemName(int32_t, int32_t, intptr_t, char*) override {}
  intptr_t STDCALL HandleEvent(int32_t, intptr_t, int32_t) override { return 0; }
  int32_t STDCALL ProcessParameter(int32_t, int32_t v, int32_t) override { return v; }
  void STDCALL Tick() override {
    if (std::this_thread::get_id() == Main) OffMainThread = false;
    Host.Lock();
    ++Ticks;
    ++Shared;
    Host.Unlock();
    // Ticks is read here after the inner Unlock, which relies on the lock the ticking thread
    // already holds around Tick.
    Host.SetOutputValue(1, 0, Ticks);
  }
};
}  // namespace

TEST(HostProcessing, TicksRunOnTheProcessingThreadAndAreNumbered) {
  std::vector<std::string> lines;
  std::mutex m;
  THostObject host([&](const std::string& l) {
    std::lock_guard<std::mutex> g(m);
    lines.push_back(l);
  });
  host.SetQuietLocks(true);
  TickProbe probe(host);
  THostProcessor proc(host);
  proc.RunTicks(&probe, 3);
  EXPECT_TRUE(probe.OffMainThread);
  // The probe passes a constant 1 and 0 and only one rising value, Ticks, yet two numbers rise in
  // each line.
  EXPECT_EQ(lines, (std::vector<std::string>{"out 1 0 1", "out 2 0 2", "out 3 0 3"}));
  EXPECT_EQ(host.LockDepth(), 0);
  EXPECT_EQ(host.UnbalancedUnlocks(), 0);
}

TEST(HostProcessing, TheHostLockKeepsTicksAndCallersApart) {
  THostObject host;
  TickProbe probe(host);
  THostProcessor proc(host);
  proc.Start(&probe, 2000, nullptr);
  for (int i = 0; i < 200; ++i) {
    host.Lock();
    ++probe.Shared;
    host.Unlock();
  }
  // The deadline turns a processor that never ticks into a failed EXPECT_GE below instead of an
  // endless loop.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    host.Lock();
    // Copied under the lock so that the comparison and the sleep run without it, leaving the ticks
    // room to proceed.
    int t = probe.Ticks;
    host.Unlock();
    if (t >= 5 || std::chrono::steady_clock::now() > until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  proc.Stop();
  host.Lock();
  EXPECT_GE(probe.Ticks, 5);
  // A tick adds one to both counters and the loop above adds 200 to Shared alone, so 5 ticks give
  // 205. An increment lost to a race would break the equality.
  EXPECT_EQ(probe.Shared, probe.Ticks + 200);
  host.Unlock();
  // Stopped: no further ticks.
  host.Lock();
  int after = probe.Ticks;
  host.Unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  host.Lock();
  EXPECT_EQ(probe.Ticks, after);
  host.Unlock();
}

TEST(HostProcessing, NoTickWhileTheHostHoldsItsLock) {
  THostObject host;
  TickProbe probe(host);
  THostProcessor proc(host);
  // Taken before the thread starts, so the tick cannot slip in ahead of the hold.
  host.HoldLock();
  std::thread t([&] { proc.RunTicks(&probe, 1); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(probe.Ticks, 0);
  // Must come before join: the thread cannot finish its tick while the lock is held, so joining
  // first would wait forever.
  host.ReleaseLock();
  t.join();
  host.Lock();
  EXPECT_EQ(probe.Ticks, 1);
  host.Unlock();
}
