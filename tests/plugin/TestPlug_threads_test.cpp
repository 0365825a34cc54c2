// The controller ticking on a processing thread, under the host's lock,
// while the user-interface thread loads states, sets parameters and sends
// requests.
#include <gtest/gtest.h>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>
#include "plugin/TestPlug.h"
#include "support/StateBytes.h"

namespace {
// A host whose Lock is a recursive mutex that the tick thread takes too.
class LockingHost : public TVantelHost {
 public:
  intptr_t STDCALL Request(int32_t, int32_t, intptr_t, intptr_t) override { return 0; }
  void STDCALL ParamEdited(int32_t, int32_t, int32_t) override {}
  void STDCALL ShowHintText(int32_t, const char*) override {}
  void STDCALL Lock() override { M.lock(); }
  void STDCALL Unlock() override { M.unlock(); }
  void STDCALL SetOutputValue(int32_t, int32_t Index, int32_t Value) override {
    if (Value < 0 || Value > 65536 || Index < 0 || Index > 2) ++BadOutputs;
    ++Outputs;
  }
  std::recursive_mutex M;
  std::atomic<int> Outputs{0}, BadOutputs{0};
};

std::vector<uint8_t> MapBytes(int Points) {
  Bytes b;
  b.I32(3).I32(3).I32(Points);
  for (int i = 0; i < Points; ++i)
    b.Point(i == 0 ? 0 : 1.0 / (Points - 1), (i % 2) ? 1.0 : 0.2, i == 0 ? 0.0f : 0.3f, 0, i == 0 ? 0 : 1);
  return b.EnvTail().Data;
}

std::vector<uint8_t> State(int32_t X, int Points) {
  Bytes b;
  b.I32(3);
  for (int32_t v : {X, 65536 - X, 1000, 0, 512, 4096, 3072, 1024, 0, 2048, 1024}) b.I32(v);
  b.I32(2).I32(100);
  for (int axis = 0; axis < 3; ++axis) b.I32(0).I32(0).Add(MapBytes(Points)).Add(MapBytes(Points + axis));
  return b.Data;
}
}  // namespace

TEST(TestPlugThreads, StatesLoadWhileTheProcessingThreadTicks) {
  LockingHost host;
  TTestPlug* plug = static_cast<TTestPlug*>(CreatePlugInstance(&host, 1));
  int hostWindow = 0;
  plug->HostDispatch(0, 0, reinterpret_cast<intptr_t>(&hostWindow));  // the tick marks refreshes now
  std::atomic<bool> stop{false};
  std::atomic<int> ticks{0};
  std::thread processing([&] {
    while (!stop) {
      host.Lock();
      plug->Tick();
      host.Unlock();
      ++ticks;
    }
  });
  const std::vector<uint8_t> a = State(0, 3), b = State(65536, 5);
  for (int n = 0; n < 200; ++n) {
    LoadState(plug, (n % 2) ? a : b);
    plug->ProcessParameter(n % 3, (n * 997) % 65537, ppSet | ppUpdateControl);
    if (n % 10 == 0) plug->HostDispatch(2, 0, 0);
    if (n % 7 == 0) {
      int32_t rec[4] = {0, 0, 48 + n, 0};
      plug->HostDispatch(14, 0, reinterpret_cast<intptr_t>(rec));
    }
    plug->IdleUpdate();
  }
  while (ticks < 100) std::this_thread::yield();
  stop = true;
  processing.join();
  EXPECT_EQ(host.BadOutputs, 0);
  EXPECT_GT(host.Outputs, 0);
  plug->DestroyInstance();
}
