// Thread-bank jobs through the system's binding of the font-cache library.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "foundation/QuickThreads.h"
#include "foundation/SharedLibs.h"

namespace {

// The stand-in lives in the bin folder, not beside the test program.
struct UseBinFolder {
  UseBinFolder() {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  }
};

struct Striped {
  std::atomic<int> perIndex[64] = {};
  std::atomic<int> calls{0};
  std::atomic<int> countSeen{0};
  Integer RenderStripe(TThreadBankSlot* Slot) {
    perIndex[Slot->Index].fetch_add(1);
    countSeen.store(Slot->Job->StripeCount);
    calls.fetch_add(1);
    return 0;
  }
};

}  // namespace

TEST(QuickThreads, AJobOfEightStripesRunsEachOnceAndWaits) {
  UseBinFolder bin;
  Striped s;
  TThreadBankJob* job = nullptr;
  IThreadBank* bank = AcquireThreadBankJob(1, job, 8, 0, ThreadBankMethod<&Striped::RenderStripe>(&s));
  ASSERT_NE(bank, nullptr);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(RunThreadBankJob(bank, job), 8);
  EXPECT_EQ(s.calls.load(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.perIndex[i].load(), 1) << i;
  EXPECT_EQ(s.countSeen.load(), 8);
  // A client may lower the count before a run.
  job->StripeCount = 2;
  EXPECT_EQ(RunThreadBankJob(bank, job), 2);
  EXPECT_EQ(s.calls.load(), 10);
  ReleaseThreadBankJob(bank, job);
  EXPECT_EQ(bank, nullptr);
  EXPECT_EQ(job, nullptr);
  ReleaseThreadBankJob(bank, job);  // a second release finds nothing
}

TEST(QuickThreads, CountBelowOneTakesOneStripePerThreadAndTheRecordIsLaidOut) {
  UseBinFolder bin;
  Striped s;
  TThreadBankJob* job = nullptr;
  TThreadBankCallback cb = ThreadBankMethod<&Striped::RenderStripe>(&s);
  IThreadBank* bank = AcquireThreadBankJob(1, job, -1, 0, cb);
  ASSERT_NE(bank, nullptr);
  const Integer threads = bank->ThreadCount();
  ASSERT_GE(threads, 1);
  EXPECT_EQ(job->StripeCount, threads);
  EXPECT_EQ(job->Kind, 2);
  EXPECT_EQ(job->Code, cb.Code);
  EXPECT_EQ(job->Data, &s);
  EXPECT_NE(job->Event, nullptr);
  const unsigned char zero[sizeof(job->BankArea)] = {};
  EXPECT_EQ(std::memcmp(job->BankArea, zero, sizeof(zero)), 0);
  for (Integer i = 0; i < threads; ++i) {
    TThreadBankSlot& slot = ThreadBankSlots(job)[i];
    EXPECT_EQ(slot.BankWord, 0);
    EXPECT_EQ(slot.Index, i);
    EXPECT_EQ(slot.Job, job);
    EXPECT_EQ(slot.Nil, nullptr);
  }
  // Built again with a first index: the record is reallocated and refilled,
  // with a new event; the old one is closed, not lost.
  HANDLE oldEvent = job->Event;
  IThreadBank* again = AcquireThreadBankJob(1, job, 3, 5, cb);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(job->Event, oldEvent);
  EXPECT_FALSE(CloseHandle(oldEvent));
  EXPECT_EQ(job->StripeCount, 3);
  for (Integer i = 0; i < 3; ++i) EXPECT_EQ(ThreadBankSlots(job)[i].Index, 5 + i);
  EXPECT_EQ(RunThreadBankJob(again, job), 3);
  for (int i = 5; i < 8; ++i) EXPECT_EQ(s.perIndex[i].load(), 1);
  again->Release();
  ReleaseThreadBankJob(bank, job);
}

TEST(QuickThreads, NothingRunsWithoutABankOrAJob) {
  EXPECT_EQ(RunThreadBankJob(nullptr, nullptr), 0);
}

TEST(QuickThreads, DisplayFrameInterval) {
  struct Case {
    Integer extra;
    bool composition;
    UInt64 num, den;
    Integer hz;
    Integer expected;
  } cases[] = {
      {0, false, 0, 0, 60, -16},     // display mode, 60 Hz
      {0, true, 60, 1, 60, 16},      // composition at 60 Hz
      {0, true, 240, 1, 240, 8},     // 4 ms doubled to 8
      {0, true, 60000, 1001, 60, 16},
      {0, false, 0, 0, 144, -13},    // 144 Hz steps at 72 Hz
      {0, false, 0, 0, 100, -10},
      {0, false, 0, 0, 240, -16},    // halved twice to 60 Hz
      {0, false, 0, 0, 30, -16},     // below 50 Hz: the default
      {0, false, 0, 0, 0, -16},
      {1, false, 0, 0, 0, -33},      // two frames of the default
      {1, true, 60, 1, 60, 33},
      {0, true, 40, 1, 40, -16},     // 25 ms is above 20: rejected, then the mode (below 50 Hz)
      {0, true, 40, 1, 75, -13},     // rejected, then the 75 Hz mode
      {0, true, 0, 1, 60, -16},      // no refresh rate: the mode
      {0, true, 200, 1, 200, 10},    // 5 ms doubled to 10
  };
  for (const Case& c : cases)
    EXPECT_EQ(DisplayFrameIntervalFrom(c.extra, c.composition, c.num, c.den, c.hz), c.expected)
        << c.extra << " " << c.composition << " " << c.num << "/" << c.den << " " << c.hz;
}

TEST(QuickThreads, HeadlessDisplayFrameIsSixtyHertz) {
  EXPECT_EQ(GetDisplayFrameInterval(0), -16);
}
