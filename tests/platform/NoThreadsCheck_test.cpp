// Run only by NoThreadsCheck_threads_test: a test of a program without the
// threads label that starts a thread, which must fail the program.
#include <gtest/gtest.h>
#include "win/WinTimers.h"

namespace {
void CALLBACK Nothing(void*, BOOLEAN) {}
}  // namespace

TEST(NoThreadsCheck, DISABLED_StartsTheTimerThread) {
  HANDLE timer = nullptr;
  ASSERT_TRUE(CreateTimerQueueTimer(&timer, nullptr, Nothing, nullptr, 1000, 0, 0));
  DeleteTimerQueueTimer(nullptr, timer, INVALID_HANDLE_VALUE);
}
