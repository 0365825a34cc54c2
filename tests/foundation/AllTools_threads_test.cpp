/*
 * Checks from several threads that the progress event and text are separate for each thread, and
 * that LockedDecrement loses no update. Workers bind their own Counter, report through the
 * ordinary progress functions and copy their text out before ending. The results are compared
 * after join, which also makes the plain strings written by the workers visible to the main
 * thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/AllTools.h"

namespace {
struct Counter : TObject {
  std::atomic<int> calls{0};
  std::atomic<int> lastPosition{-1};
  void OnProgress(TObject*, Integer Position, Integer) {
    calls++;
    lastPosition = Position;
  }
};
}  // namespace

TEST(AllToolsThreads, ProgressSlotIsPerThread) {
  Counter mainCounter;
  ThreadProgressEvent = TThreadProgressEvent(&mainCounter, &Counter::OnProgress);
  ThreadProgressText = "main text";

  Counter workerCounter;
  String workerSeenBefore;
  String workerTextAfter;
  std::thread worker([&] {
    // A fresh thread has neither an event nor a text.
    workerSeenBefore = ThreadProgressText;
    EXPECT_FALSE(ThreadProgressEvent.Assigned());
    ShowThreadProgressText(nullptr, "ignored", 1, 2);
    ShowThreadProgress(nullptr, 1, 2);
    EXPECT_EQ(ThreadProgressText, "");
    ThreadProgressEvent = TThreadProgressEvent(&workerCounter, &Counter::OnProgress);
    ShowThreadProgressText(nullptr, "worker text", 5, 9);
    ShowThreadProgress(nullptr, 0, 0);
    workerTextAfter = ThreadProgressText;
  });
  worker.join();

  EXPECT_EQ(workerSeenBefore, "");
  EXPECT_EQ(workerTextAfter, "worker text");
  EXPECT_EQ(workerCounter.calls, 2);
  EXPECT_EQ(workerCounter.lastPosition, 0);
  // The worker's reports must not reach the handler bound on the main thread, and the main text
  // must survive the worker's assignments.
  EXPECT_EQ(mainCounter.calls, 0);
  EXPECT_EQ(ThreadProgressText, "main text");
  ASSERT_TRUE(ThreadProgressEvent.Assigned());
  ShowThreadProgress(nullptr, 7, 8);
  EXPECT_EQ(mainCounter.calls, 1);
  EXPECT_EQ(mainCounter.lastPosition, 7);
  ThreadProgressEvent.Clear();
  ThreadProgressText.clear();
}

TEST(AllToolsThreads, ManyThreadsReportToTheirOwnSlots) {
  constexpr int kThreads = 8;
  // Both vectors get their full size before the first thread starts, because the workers keep
  // references to elements and a reallocation would leave those dangling.
  std::vector<Counter> counters(kThreads);
  std::vector<String> texts(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ThreadProgressEvent = TThreadProgressEvent(&counters[t], &Counter::OnProgress);
      for (int i = 0; i <= 100; ++i) ShowThreadProgressText(nullptr, "thread " + std::to_string(t), i + t, 1000);
      texts[t] = ThreadProgressText;
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(counters[t].calls, 101);
    EXPECT_EQ(counters[t].lastPosition, 100 + t);
    EXPECT_EQ(texts[t], "thread " + std::to_string(t));
  }
}

TEST(AllToolsThreads, LockedDecrementIsAtomic) {
  Integer value = 8 * 10000;
  std::vector<std::thread> threads;
  std::atomic<int> zeroSeen{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i)
        if (LockedDecrement(value) == 0) zeroSeen++;
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(std::atomic_ref<Integer>(value).load(), 0);
  EXPECT_EQ(zeroSeen, 1);
}
