/*
 * Brings the file pages just ahead of each registered play position into memory, so that the
 * reader is less likely to wait for the disk. Objects enter and leave a shared list; the thread
 * walks it and calls PrefetchWindow, which moves one mapped view per object forward. Locks are
 * taken in a fixed order, ModuleLock before the list's critical section, and the thread itself
 * takes just the second.
 */
#include "audio/WAV_Streaming.h"

#include <algorithm>
#include <mutex>

#include "foundation/QuickLists.h"
#include "foundation/SysTools.h"
#include "vcl/Classes.h"
#include "win/WinMMap.h"
#include "win/WinSync.h"

namespace {

class TWAVStreamingThread : public TThread {
 public:
  // Created suspended, because the base constructor runs before Lock and Wake exist and Execute
  // needs both.
  TWAVStreamingThread() : TThread(true) {
    InitializeCriticalSection(&Lock);
    Wake = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  }
  ~TWAVStreamingThread() override {
    CloseHandle(Wake);
    DeleteCriticalSection(&Lock);
  }
  TQuickList Streams{true};
  CRITICAL_SECTION Lock;
  HANDLE Wake = nullptr;

 protected:
  void Execute() override {
    ResetX87();
    ResetSSE();
    while (!Terminated()) {
      bool worked = false;
      EnterCriticalSection(&Lock);
      for (Integer i = Streams.Count - 1; i >= 0; --i) {
        auto* s = static_cast<TWAVStreaming*>(Streams.Items[i]);
        const Integer p = s->Position.load(std::memory_order_relaxed);
        const Integer last = (Integer)std::min<int64_t>((int64_t)p + s->LookAhead, INT32_MAX);
        if (PrefetchWindow(s->Window, s->Sample, p, last)) {
          worked = true;
          // One window per round: the lock is released between windows, so Register and Unregister
          // need not wait for a whole look-ahead to be read.
          break;
        }
      }
      LeaveCriticalSection(&Lock);
      // Wake is set just for stopping. Otherwise an idle thread looks again after 100 ms, which is
      // how it notices new positions and objects.
      if (!worked) WaitForSingleObject(Wake, 100);
    }
  }
};

// Guards starting and stopping the thread and the module variable; the
// thread's own critical section guards its list.
std::mutex ModuleLock;
TWAVStreamingThread* StreamingThread = nullptr;

void StartStreamingThread() {
  StreamingThread = new TWAVStreamingThread;
  StreamingThread->SetPriority(tpLower);
  StreamingThread->Resume();
}

void StopStreamingThread() {
  TWAVStreamingThread* t = StreamingThread;
  StreamingThread = nullptr;
  if (!t) return;
  // Terminate must precede SetEvent, so that the woken loop sees the flag. WaitFor must precede
  // delete, since Execute uses Lock and Wake to its end.
  t->Terminate();
  SetEvent(t->Wake);
  t->WaitFor();
  delete t;
}

// Reads every 64-byte line of a view: four 16-byte loads per line.
void TouchLines(const Byte* p, size_t bytes) {
  uint64_t sum = 0;
  const size_t lines = bytes / 64;
  for (size_t i = 0; i < lines; ++i) {
    const volatile uint64_t* q = reinterpret_cast<const volatile uint64_t*>(p + i * 64);
    // Words 0, 2, 4 and 6 lie at bytes 0, 16, 32 and 48 of the line. The volatile reads and the
    // stored sum keep the loads from being optimized away.
    sum += q[0] + q[2] + q[4] + q[6];
  }
  static std::atomic<uint64_t> Sink;
  Sink.store(sum, std::memory_order_relaxed);
}

}  // namespace

TWAVStreaming::TWAVStreaming(TWAVSample* ASample) : Sample(ASample) {
  LookAhead = (Integer)std::clamp<Int64>(Round(ASample->MsToFrames(10000)), 1024, 1048576);
  ClearMappedWindow(Window);
  // Comes last: once listed, the object can be used by the thread at any moment.
  Register();
}

TWAVStreaming::~TWAVStreaming() {
  Unregister();
  if (Window.ViewBase) UnmapViewOfFile(Window.ViewBase);
  ClearMappedWindow(Window);
}

void TWAVStreaming::Register() {
  std::lock_guard<std::mutex> g(ModuleLock);
  if (!StreamingThread) StartStreamingThread();
  EnterCriticalSection(&StreamingThread->Lock);
  StreamingThread->Streams.Add(this);
  LeaveCriticalSection(&StreamingThread->Lock);
}

void TWAVStreaming::Unregister() {
  std::lock_guard<std::mutex> g(ModuleLock);
  if (!StreamingThread) return;
  EnterCriticalSection(&StreamingThread->Lock);
  StreamingThread->Streams.RemoveAll(this);
  const bool empty = StreamingThread->Streams.Count == 0;
  LeaveCriticalSection(&StreamingThread->Lock);
  // Called after the critical section is left, because the thread may need it to finish its round.
  // ModuleLock is still held, so no object can register in between.
  if (empty) StopStreamingThread();
}

bool StreamingThreadRunning() {
  std::lock_guard<std::mutex> g(ModuleLock);
  return StreamingThread != nullptr;
}

Integer StreamingObjectCount() {
  std::lock_guard<std::mutex> g(ModuleLock);
  if (!StreamingThread) return 0;
  EnterCriticalSection(&StreamingThread->Lock);
  const Integer n = StreamingThread->Streams.Count;
  LeaveCriticalSection(&StreamingThread->Lock);
  return n;
}

bool PrefetchWindow(TMappedWindow& Window, TWAVSample* Sample, Integer First, Integer Last) {
  if (Sample->IsResident() || Sample->IsEmpty()) return false;
  const int64_t g = MappingGranularity();
  const int shift = Sample->FrameShift;
  // 300 ms in bytes, rounded down to the mapping granularity but at least one unit. With g =
  // 65536, 13230 frames of 4 bytes give 52920, which becomes 65536.
  int64_t win = (Round(Sample->MsToFrames(300)) << shift) / g * g;
  if (win < g) win = g;
  Sample->ClampRange(First, Last);
  const int64_t off = Sample->MapDataOffset;
  const int64_t dataEnd = (int64_t)Sample->DataBytes() + off;
  int64_t start = ((((int64_t)First) << shift) + off) / g * g;
  const int64_t end = ((((int64_t)Last) << shift) + off + g - 1) / g * g;
  // Continues behind the previous window, but not past end; once the window at end is mapped,
  // start equals its offset and the call returns false. A window beyond end, as after a long jump
  // back, is ignored and mapping restarts at First.
  if (Window.Size && Window.FileOffset <= end) {
    const int64_t next = (int64_t)Window.FileOffset + win;
    if (start <= next) start = next;
    start = std::min(start, end);
  }
  const int64_t bytes = std::min(win, dataEnd - start);
  if (bytes <= 0) return false;
  if (Window.Size && Window.FileOffset == start) return false;
  if (Window.ViewBase) UnmapViewOfFile(Window.ViewBase);
  Window.ViewBase = MapViewOfFile(Sample->MapHandle, FILE_MAP_READ, (DWORD)((uint64_t)start >> 32),
                                  (DWORD)(start & 0xFFFFFFFF), (SIZE_T)bytes);
  // Recorded even when mapping failed, so the next call moves on instead of trying the same window
  // again.
  Window.FileOffset = (Integer)start;
  Window.Size = 1;
  Window.FrameBase = nullptr;
  if (!Window.ViewBase) return false;
  TouchLines(static_cast<const Byte*>(Window.ViewBase), (size_t)bytes);
  return true;
}
