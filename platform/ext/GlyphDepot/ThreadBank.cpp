// The shared worker-thread bank: one worker per core (at most 16) running
// the stripes of job records; a job's event is set when its last stripe is
// done.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "GlyphDepot.h"
#include "win/Windows.h"
#include "win/WinSync.h"

namespace glyphdepot {

namespace {

// The bank's bookkeeping in the job record's bank area.
enum { kNext = 0, kDone = 1, kTotal = 2, kRunning = 3 };

inline std::atomic_ref<intptr_t> Area(TThreadBankJob* Job, int i) {
  return std::atomic_ref<intptr_t>(Job->BankArea[i]);
}

class ThreadBank final : public IThreadBank {
 public:
  ThreadBank() {
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    threadCount_ = (Integer)n;
    for (unsigned i = 0; i < n; ++i) {
      orbit::CountThreadStart();
      workers_.emplace_back([this] { WorkerLoop(); });
    }
  }

  ~ThreadBank() { StopWorkers(); }

  // Ends and joins the workers. Jobs started afterwards still complete: the
  // waiting thread runs every stripe itself.
  void StopWorkers() {
    {
      std::lock_guard<std::mutex> g(lock_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_)
      if (t.joinable()) t.join();
  }

  void AddRef() { refs_.fetch_add(1); }

  // The bank is process-wide and outlives its clients; its threads end at
  // process exit, the object never.
  Integer Release() override {
    int left = refs_.fetch_sub(1) - 1;
    return left < 0 ? 0 : left;
  }

  Integer ThreadCount() override { return threadCount_; }

  Integer StartJob(TThreadBankJob* Job) override {
    if (!Job || Job->Kind != 2 || !Job->Code || !Job->Event) return 0;
    if (Area(Job, kRunning).load() != 0) return 0;
    const Integer count = Job->StripeCount > 0 ? Job->StripeCount : 0;
    Area(Job, kNext).store(0);
    Area(Job, kDone).store(0);
    Area(Job, kTotal).store(count);
    Area(Job, kRunning).store(1);
    if (count == 0) {
      SetEvent(Job->Event);
      return 1;
    }
    {
      std::lock_guard<std::mutex> g(lock_);
      queue_.push_back(Job);
    }
    wake_.notify_all();
    return 1;
  }

  // Blocks until every stripe has run; answers the number of stripes, 0 for
  // a record that was not started.
  Integer WaitJob(TThreadBankJob* Job) override {
    if (!Job || Area(Job, kRunning).load() == 0) return 0;
    // The waiting thread runs stripes nobody has taken yet, so that a job
    // waited for on a worker thread cannot starve. Its own float state is
    // put back afterwards.
    FloatState saved = SaveFloatState();
    bool helped = false;
    for (;;) {
      intptr_t index;
      {
        std::lock_guard<std::mutex> g(lock_);
        if (!Claim(Job, index)) break;
      }
      LoadProgramFloatState();
      helped = true;
      RunStripe(Job, index);
    }
    if (helped) RestoreFloatState(saved);
    const intptr_t total = Area(Job, kTotal).load();
    WaitForSingleObject(Job->Event, INFINITE);
    Area(Job, kRunning).store(0);
    return (Integer)total;
  }

 private:
  // Under lock_: takes the next stripe of Job (of the first queued job when
  // Job is nil); a job leaves the queue once all its stripes are taken.
  bool Claim(TThreadBankJob*& Job, intptr_t& Index) {
    auto it = Job ? std::find(queue_.begin(), queue_.end(), Job) : queue_.begin();
    if (it == queue_.end()) return false;
    TThreadBankJob* job = *it;
    const intptr_t total = Area(job, kTotal).load(std::memory_order_relaxed);
    const intptr_t next = Area(job, kNext).load(std::memory_order_relaxed);
    Area(job, kNext).store(next + 1, std::memory_order_relaxed);
    if (next + 1 >= total) queue_.erase(it);
    Job = job;
    Index = next;
    return true;
  }

  static void RunStripe(TThreadBankJob* Job, intptr_t Index) {
    const HANDLE event = Job->Event;
    const intptr_t total = Area(Job, kTotal).load();
    try {
      Job->Code(Job->Data, ThreadBankSlots(Job) + Index);
    } catch (...) {
      // A failing stripe still counts as done, so that the waiter wakes.
    }
    // The record may be freed as soon as the event is set.
    if (Area(Job, kDone).fetch_add(1) + 1 == total) SetEvent(event);
  }

  void WorkerLoop() {
    for (;;) {
      TThreadBankJob* job = nullptr;
      intptr_t index = 0;
      {
        std::unique_lock<std::mutex> g(lock_);
        wake_.wait(g, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Claim(job, index);
      }
      LoadProgramFloatState();
      RunStripe(job, index);
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<TThreadBankJob*> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  Integer threadCount_ = 0;
  std::atomic<int> refs_{0};
};

// Never destroyed: clients may still call the bank from their own static
// destructors after this library's have run.
std::mutex& g_bankLock = *new std::mutex;
ThreadBank* g_bank = nullptr;
bool g_bankClosed = false;

// Process exit (the library is never unloaded before it) ends the workers.
struct ThreadBankCleanup {
  ~ThreadBankCleanup() {
    std::lock_guard<std::mutex> g(g_bankLock);
    g_bankClosed = true;
    if (g_bank) g_bank->StopWorkers();
  }
} g_bankCleanup;

}  // namespace

IThreadBank* AcquireThreadBank() {
  std::lock_guard<std::mutex> g(g_bankLock);
  if (!g_bank) {
    g_bank = new ThreadBank();
    if (g_bankClosed) g_bank->StopWorkers();
  }
  g_bank->AddRef();
  return g_bank;
}

}  // namespace glyphdepot
