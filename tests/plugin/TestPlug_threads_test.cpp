// The controller ticking on a processing thread, under the host's lock,
// while the user-interface thread loads states, sets parameters, sends
// requests and repaints the editor's pad.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>
#include "foundation/SharedLibs.h"
#include "graphics/DIBmp.h"
#include "graphics/DIBmp_AGG.h"
#include "plugin/SynthForm.h"
#include "plugin/TestPlug.h"
#include "support/StateBytes.h"
#include "ui/QuickControls.h"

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
// The processing thread at 100 Hz: each tick under the host's lock.
class TickThread {
 public:
  TickThread(LockingHost& Host, TTestPlug* Plug)
      : FThread([this, &Host, Plug] {
          while (!FStop) {
            Host.Lock();
            Plug->Tick();
            Host.Unlock();
            ++Ticks;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }) {}
  ~TickThread() { Stop(); }
  void Stop() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
  }
  std::atomic<int> Ticks{0};

 private:
  std::atomic<bool> FStop{false};
  std::thread FThread;
};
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
    if (n % 5 == 0) {
      EXPECT_GT(SaveState(plug).size(), 56u);
    }
  }
  while (ticks < 100) std::this_thread::yield();
  stop = true;
  processing.join();
  EXPECT_EQ(host.BadOutputs, 0);
  EXPECT_GT(host.Outputs, 0);
  plug->DestroyInstance();
}

// The editor's pad repainting on the user-interface thread while the
// processing thread ticks at 100 Hz: the paint reads the axes' outputs and
// targets without the host's lock.
TEST(SynthFormThreads, PadRepaintsWhileTheProcessingThreadTicks) {
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  if (!VectorFactory && !LoadVectorFactory()) GTEST_SKIP() << "no vector rasteriser";
  Watchdog dog;
  LockingHost host;
  TTestPlug* plug = static_cast<TTestPlug*>(CreatePlugInstance(&host, 1));
  int hostWindow = 0;
  plug->HostDispatch(0, 0, reinterpret_cast<intptr_t>(&hostWindow));
  TSynthEditorForm* f = plug->Form();
  TickThread processing(host, plug);
  TDIB pic(f->ModVisual->Width(), f->ModVisual->Height(), 32, true);
  for (int n = 0; processing.Ticks < 20 || n < 40; ++n) {
    // The user drags the pad's sliders: new targets for the smoothers.
    f->ModXWheel->SetValue((n * 4099) % 65537);
    f->CutoffWheelChange(f->ModXWheel);
    f->ModYWheel->SetValue(65536 - (n * 2053) % 65537);
    f->CutoffWheelChange(f->ModYWheel);
    plug->IdleUpdate();
    pic.FillRect(TRect{0, 0, pic.Width, pic.Height}, 0, 256);
    PaintControlToDIB(f->ModVisual, &pic, 0, 0);
  }
  processing.Stop();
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

// A point drag in the mapping editor on the user-interface thread while the
// processing thread ticks at 100 Hz: each drag step changes the input map
// inside the editor's bracket, that is under the host's lock.
TEST(SynthFormThreads, MappingEditorDragsWhileTheProcessingThreadTicks) {
  Watchdog dog;
  LockingHost host;
  TTestPlug* plug = static_cast<TTestPlug*>(CreatePlugInstance(&host, 1));
  int hostWindow = 0;
  plug->HostDispatch(0, 0, reinterpret_cast<intptr_t>(&hostWindow));
  TSynthEditorForm* f = plug->Form();
  f->SetPageSelectValue(1);  // "Input mapping" of axis X
  TMEnvEditor* e = f->MEnvEditor;
  TMMap* map = plug->Axes[0].InputMap;
  ASSERT_EQ(e->Envelope(), map);
  // The point positions the view's paint would leave: the end point (1, 1).
  const Integer x = (Integer)e->TimeToPixel(1), y0 = (Integer)e->LevelToPixel(1);
  std::vector<Double>& coords = e->PointCoords();
  coords = {(Double)e->TimeToPixel(0), (Double)e->LevelToPixel(0), -65536, -65536, (Double)x, (Double)y0,
            -65536, -65536};
  TickThread processing(host, plug);
  const TShiftState ctrl = TShiftState{ssLeft, ssCtrl};
  e->EnvVisualMouseDown(e->EnvVisual, mbLeft, ctrl, x, y0);
  ASSERT_TRUE(e->Dragging());
  const Integer rows = (Integer)e->LevelToPixel(0) - y0;
  int n = 0;
  for (; processing.Ticks < 20 || n < 40; ++n) {
    e->EnvVisualMouseMove(e->EnvVisual, ctrl, x, y0 + (n * 7) % (rows / 2 + 1));
    plug->IdleUpdate();
  }
  const Integer yEnd = y0 + rows / 2;
  e->EnvVisualMouseMove(e->EnvVisual, ctrl, x, yEnd);
  e->EnvVisualMouseUp(e->EnvVisual, mbLeft, ctrl, x, yEnd);
  processing.Stop();
  EXPECT_FALSE(e->Dragging());
  EXPECT_EQ(e->OpenBrackets(), 0);
  // The end point kept its time and came down to about half; the X target
  // followed it.
  ASSERT_EQ(map->Count(), 2);
  EXPECT_NEAR(map->Points[1].Level, 0.5, 0.02);
  EXPECT_FLOAT_EQ(plug->Axes[0].Target, map->MapValue(0.5f));
  EXPECT_EQ(host.BadOutputs, 0);
  plug->DestroyInstance();
}
