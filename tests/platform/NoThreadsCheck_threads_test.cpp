// A test program without the threads label fails when one of its tests
// starts a thread, naming the test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TEST(NoThreadsCheck, APlainProgramStartingAThreadFails) {
  const std::string program = ORBIT_TEST_PROGRAM_DIR "/platform_tests";
  // Not every build makes the plain program, so its absence skips the test.
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "this build has no platform_tests";
  const std::string out = std::filesystem::temp_directory_path() / "orbit-no-threads-check.txt";
  // The inner test's name starts with DISABLED_, so the filter alone would not run it. The output
  // redirection must come before 2>&1 for both streams to land in the file.
  const std::string cmd = "'" + program +
                          "' --gtest_also_run_disabled_tests --gtest_filter=NoThreadsCheck.DISABLED_StartsTheTimerThread >'" +
                          out + "' 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream f(out);
  std::stringstream text;
  text << f.rdbuf();
  std::filesystem::remove(out);
  // WEXITSTATUS means something only after a normal exit, so this stops the test first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0) << text.str();
  EXPECT_NE(text.str().find("NoThreadsCheck.DISABLED_StartsTheTimerThread"), std::string::npos) << text.str();
  // The started test lives in a file without this suffix.
  EXPECT_NE(text.str().find("_threads_test.cpp"), std::string::npos) << text.str();
}
