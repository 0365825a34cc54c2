// The editor's pad repainting on the user-interface thread while a
// processing thread ticks the controller at 100 Hz: the paint reads the
// axes' outputs and targets without the host's lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "graphics/DIBmp.h"
#include "graphics/DIBmp_AGG.h"
#include "foundation/SharedLibs.h"
#include "plugin/SynthForm.h"
#include "plugin/TestPlug.h"
#include "ui/QuickControls.h"

namespace {
class LockingHost : public TVantelHost {
 public:
  intptr_t STDCALL Request(int32_t, int32_t, intptr_t, intptr_t) override { return 0; }
  void STDCALL ParamEdited(int32_t, int32_t, int32_t) override {}
  void STDCALL ShowHintText(int32_t, const char*) override {}
  void STDCALL Lock() override { M.lock(); }
  void STDCALL Unlock() override { M.unlock(); }
  void STDCALL SetOutputValue(int32_t, int32_t, int32_t) override { ++Outputs; }
  std::recursive_mutex M;
  std::atomic<int> Outputs{0};
};

// Aborts the program when the test has not finished within a minute.
class Watchdog {
 public:
  Watchdog()
      : FThread([this] {
          std::unique_lock<std::mutex> l(FMutex);
          if (!FDone.wait_for(l, std::chrono::seconds(60), [this] { return FFinished; })) std::abort();
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> l(FMutex);
      FFinished = true;
    }
    FDone.notify_all();
    FThread.join();
  }

 private:
  std::mutex FMutex;
  std::condition_variable FDone;
  bool FFinished = false;
  std::thread FThread;
};
}  // namespace

TEST(SynthFormThreads, PadRepaintsWhileTheProcessingThreadTicks) {
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  if (!VectorFactory && !LoadVectorFactory()) GTEST_SKIP() << "no vector rasteriser";
  Watchdog dog;
  LockingHost host;
  TTestPlug* plug = static_cast<TTestPlug*>(CreatePlugInstance(&host, 1));
  int hostWindow = 0;
  plug->HostDispatch(0, 0, reinterpret_cast<intptr_t>(&hostWindow));
  TSynthEditorForm* f = plug->Form();
  std::atomic<bool> stop{false};
  std::atomic<int> ticks{0};
  std::thread processing([&] {
    while (!stop) {
      host.Lock();
      plug->Tick();
      host.Unlock();
      ++ticks;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  TDIB pic(f->ModVisual->Width(), f->ModVisual->Height(), 32, true);
  for (int n = 0; ticks < 20 || n < 40; ++n) {
    // The user drags the pad's sliders: new targets for the smoothers.
    f->ModXWheel->SetValue((n * 4099) % 65537);
    f->CutoffWheelChange(f->ModXWheel);
    f->ModYWheel->SetValue(65536 - (n * 2053) % 65537);
    f->CutoffWheelChange(f->ModYWheel);
    plug->IdleUpdate();
    pic.FillRect(TRect{0, 0, pic.Width, pic.Height}, 0, 256);
    PaintControlToDIB(f->ModVisual, &pic, 0, 0);
  }
  stop = true;
  processing.join();
  EXPECT_GT(host.Outputs, 0);
  // The last paint drew the markers.
  int painted = 0;
  for (int y = 0; y < pic.Height; ++y) {
    const uint32_t* row = static_cast<const uint32_t*>(pic.GetScanLine(y));
    for (int x = 0; x < pic.Width; ++x) painted += row[x] != 0;
  }
  EXPECT_GT(painted, 0);
  plug->DestroyInstance();
  FreeScratchDIBs();
}
