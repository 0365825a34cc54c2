// The stand-in's thread bank, driven through hand-built job records.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>
#include <xmmintrin.h>

#include "foundation/support/GlyphDepotLib.h"
#include "win/Windows.h"

namespace {

IThreadBank* Bank() {
  const GlyphDepotLib& lib = OpenGlyphDepot();
  if (!lib.AcquireSharedThreadBank) return nullptr;
  return lib.AcquireSharedThreadBank(1);
}

// A job record built by hand, the way the system's job builder lays it out.
struct Job {
  TThreadBankJob* rec = nullptr;
  Job(Integer count, TThreadBankStripeProc code, void* data) {
    rec = static_cast<TThreadBankJob*>(std::calloc(1, ThreadBankJobSize(count)));
    rec->StripeCount = count;
    rec->Kind = 2;
    rec->Code = code;
    rec->Data = data;
    rec->Event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    for (Integer i = 0; i < count; ++i) {
      ThreadBankSlots(rec)[i].Index = 100 + i;
      ThreadBankSlots(rec)[i].Job = rec;
    }
  }
  ~Job() {
    CloseHandle(rec->Event);
    std::free(rec);
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
};

struct Recorder {
  std::atomic<int> calls{0};
  std::atomic<int> perIndex[64] = {};
  std::atomic<int> sawCount{0};
};

Integer RecordStripe(void* self, TThreadBankSlot* slot) {
  auto* r = static_cast<Recorder*>(self);
  r->perIndex[slot->Index - 100].fetch_add(1);
  r->sawCount.store(slot->Job->StripeCount);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  r->calls.fetch_add(1);
  return 0;
}

}  // namespace

TEST(GlyphDepotBank, KindsAndThreadCount) {
  const GlyphDepotLib& lib = OpenGlyphDepot();
  ASSERT_NE(lib.handle, nullptr);
  ASSERT_NE(lib.AcquireSharedThreadBank, nullptr);
  EXPECT_EQ(lib.AcquireSharedThreadBank(0), nullptr);
  EXPECT_EQ(lib.AcquireSharedThreadBank(2), nullptr);
  IThreadBank* a = lib.AcquireSharedThreadBank(1);
  IThreadBank* b = lib.AcquireSharedThreadBank(1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);  // one bank per process
  unsigned cores = std::thread::hardware_concurrency();
  Integer expected = (Integer)std::min(std::max(cores, 1u), 16u);
  EXPECT_EQ(a->ThreadCount(), expected);
  b->Release();
  a->Release();
}

TEST(GlyphDepotBank, EveryStripeRunsOnceAndWaitBlocksUntilAllAreDone) {
  IThreadBank* bank = Bank();
  ASSERT_NE(bank, nullptr);
  Recorder r;
  Job job(8, RecordStripe, &r);
  ASSERT_EQ(bank->StartJob(job.rec), 1);
  EXPECT_EQ(bank->WaitJob(job.rec), 8);
  EXPECT_EQ(r.calls.load(), 8);  // all done when the wait returns
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.perIndex[i].load(), 1) << "stripe " << i;
  EXPECT_EQ(r.sawCount.load(), 8);
  bank->Release();
}

TEST(GlyphDepotBank, RecordRunsAgainAndALoweredCountRunsFewerStripes) {
  IThreadBank* bank = Bank();
  ASSERT_NE(bank, nullptr);
  Recorder r;
  Job job(8, RecordStripe, &r);
  for (int run = 0; run < 20; ++run) {
    bank->StartJob(job.rec);
    bank->WaitJob(job.rec);
  }
  EXPECT_EQ(r.calls.load(), 160);
  job.rec->StripeCount = 3;
  Recorder low;
  job.rec->Data = &low;
  bank->StartJob(job.rec);
  EXPECT_EQ(bank->WaitJob(job.rec), 3);
  EXPECT_EQ(low.calls.load(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(low.perIndex[i].load(), 1);
  for (int i = 3; i < 8; ++i) EXPECT_EQ(low.perIndex[i].load(), 0);
  bank->Release();
}

TEST(GlyphDepotBank, RecordsTheBankRefuses) {
  IThreadBank* bank = Bank();
  ASSERT_NE(bank, nullptr);
  Recorder r;
  {
    Job empty(0, RecordStripe, &r);
    EXPECT_EQ(bank->StartJob(empty.rec), 1);
    EXPECT_EQ(bank->WaitJob(empty.rec), 0);  // nothing to run, no blocking
  }
  {
    Job notStarted(4, RecordStripe, &r);
    EXPECT_EQ(bank->WaitJob(notStarted.rec), 0);  // returns without blocking
    Job wrongKind(4, RecordStripe, &r);
    wrongKind.rec->Kind = 1;
    EXPECT_EQ(bank->StartJob(wrongKind.rec), 0);
    EXPECT_EQ(bank->WaitJob(wrongKind.rec), 0);
    Job noCode(4, nullptr, &r);
    EXPECT_EQ(bank->StartJob(noCode.rec), 0);
  }
  EXPECT_EQ(bank->StartJob(nullptr), 0);
  EXPECT_EQ(bank->WaitJob(nullptr), 0);
  EXPECT_EQ(r.calls.load(), 0);
  bank->Release();
}

namespace {
Integer ThrowingStripe(void* self, TThreadBankSlot* slot) {
  static_cast<Recorder*>(self)->calls.fetch_add(1);
  if (slot->Index % 2) throw std::runtime_error("stripe failed");
  return 0;
}
}  // namespace

TEST(GlyphDepotBank, AFailingStripeDoesNotHangTheWaiter) {
  IThreadBank* bank = Bank();
  ASSERT_NE(bank, nullptr);
  Recorder r;
  Job job(6, ThrowingStripe, &r);
  bank->StartJob(job.rec);
  EXPECT_EQ(bank->WaitJob(job.rec), 6);
  EXPECT_EQ(r.calls.load(), 6);
  bank->Release();
}

namespace {

uint16_t ReadX87() {
  uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
void LoadX87(uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw)); }

uint32_t ExpectedMxcsr() {
  alignas(16) unsigned char area[512] = {};
  asm volatile("fxsave %0" : "=m"(area));
  uint32_t mask;
  std::memcpy(&mask, area + 28, sizeof(mask));
  return 0x9F80u | (mask & 0x40u);
}

struct FloatSeen {
  std::mutex lock;
  std::vector<std::pair<uint16_t, uint32_t>> seen;
};

// Records the float state a stripe starts with, then spoils it.
Integer FloatStripe(void* self, TThreadBankSlot*) {
  auto* f = static_cast<FloatSeen*>(self);
  {
    std::lock_guard<std::mutex> g(f->lock);
    f->seen.emplace_back(ReadX87(), _mm_getcsr());
  }
  LoadX87(0x0F7F);
  _mm_setcsr(0x7F80 | 0x6000);
  return 0;
}

}  // namespace

TEST(GlyphDepotBank, StripesStartWithTheProgramsFloatControlWords) {
  IThreadBank* bank = Bank();
  ASSERT_NE(bank, nullptr);
  FloatSeen f;
  Job job(bank->ThreadCount() * 4, FloatStripe, &f);
  // The waiting thread has a state of its own, which it keeps.
  const uint16_t callerX87 = 0x0B7F;
  const uint32_t callerMxcsr = 0x1F80 | 0x2000;
  const uint16_t oldX87 = ReadX87();
  const uint32_t oldMxcsr = _mm_getcsr();
  LoadX87(callerX87);
  _mm_setcsr(callerMxcsr);
  for (int run = 0; run < 3; ++run) {
    bank->StartJob(job.rec);
    bank->WaitJob(job.rec);
  }
  const uint16_t afterX87 = ReadX87();
  const uint32_t afterMxcsr = _mm_getcsr();
  LoadX87(oldX87);
  _mm_setcsr(oldMxcsr);
  EXPECT_EQ(afterX87 & 0x0F3F, callerX87 & 0x0F3F);
  EXPECT_EQ(afterMxcsr & 0xFFC0, callerMxcsr & 0xFFC0);
  ASSERT_EQ(f.seen.size(), (size_t)(bank->ThreadCount() * 12));
  for (auto& [x87, mxcsr] : f.seen) {
    EXPECT_EQ(x87 & 0x0F3F, 0x033F);
    EXPECT_EQ(mxcsr & 0xFFC0, ExpectedMxcsr());
  }
  bank->Release();
}

TEST(GlyphDepotBank, JobsFromSeveralThreadsAtOnce) {
  IThreadBank* bank = Bank();
  ASSERT_NE(bank, nullptr);
  std::vector<std::thread> clients;
  std::atomic<int> failures{0};
  for (int c = 0; c < 6; ++c) {
    clients.emplace_back([&] {
      for (int run = 0; run < 10; ++run) {
        Recorder r;
        Job job(5 + run % 4, RecordStripe, &r);
        bank->StartJob(job.rec);
        Integer n = bank->WaitJob(job.rec);
        if (n != job.rec->StripeCount || r.calls.load() != n) failures.fetch_add(1);
      }
    });
  }
  for (auto& t : clients) t.join();
  EXPECT_EQ(failures.load(), 0);
  bank->Release();
}

namespace {
struct Nested {
  IThreadBank* bank;
  std::atomic<int> inner{0};
};
Integer InnerStripe(void* self, TThreadBankSlot*) {
  static_cast<Nested*>(self)->inner.fetch_add(1);
  return 0;
}
// A stripe that itself runs a job and waits for it on a worker thread.
Integer OuterStripe(void* self, TThreadBankSlot*) {
  auto* n = static_cast<Nested*>(self);
  Job job(4, InnerStripe, n);
  n->bank->StartJob(job.rec);
  n->bank->WaitJob(job.rec);
  return 0;
}
}  // namespace

TEST(GlyphDepotBank, AJobWaitedForOnAWorkerThreadCompletes) {
  IThreadBank* bank = Bank();
  ASSERT_NE(bank, nullptr);
  Nested n{bank};
  Job outer(bank->ThreadCount() * 2, OuterStripe, &n);
  bank->StartJob(outer.rec);
  bank->WaitJob(outer.rec);
  EXPECT_EQ(n.inner.load(), bank->ThreadCount() * 2 * 4);
  bank->Release();
}

TEST(GlyphDepotLibrary, TimeStretchingIsLoadedFromTheLibrarysFolder) {
  const GlyphDepotLib& lib = OpenGlyphDepot();
  ASSERT_NE(lib.LoadSharedElastiqueDll, nullptr);
  HMODULE module = nullptr;
  void* api = nullptr;
  EXPECT_TRUE(lib.LoadSharedElastiqueDll(&module, &api));
  EXPECT_NE(module, nullptr);
  EXPECT_NE(api, nullptr);
}
