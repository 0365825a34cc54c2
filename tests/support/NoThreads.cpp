// Linked into every test program without the threads label: a test that
// makes the layer start a thread (a timer, a TThread, the thread bank)
// fails the program. Such tests go into *_threads_test.cpp, which runs
// under ThreadSanitizer.
#include <gtest/gtest.h>
#include <string>
#include "win/WinSync.h"

namespace {
std::string g_starters;

class ThreadStartListener : public testing::EmptyTestEventListener {
  unsigned before_ = 0;
  void OnTestStart(const testing::TestInfo&) override { before_ = orbit::ThreadsStarted(); }
  void OnTestEnd(const testing::TestInfo& Info) override {
    if (orbit::ThreadsStarted() != before_)
      g_starters += std::string(" ") + Info.test_suite_name() + "." + Info.name();
  }
};

class NoThreadsCheck : public testing::Environment {
  void TearDown() override {
    EXPECT_TRUE(g_starters.empty()) << "tests that start a thread belong in a *_threads_test.cpp file:"
                                    << g_starters;
  }
};

const bool g_registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new ThreadStartListener);
  testing::AddGlobalTestEnvironment(new NoThreadsCheck);
  return true;
}();
}  // namespace
