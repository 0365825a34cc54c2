#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "platform/support/TempDir.h"
#include "vcl/IniFiles.h"

// Two processes writing their own keys of one ini file at the same time,
// each through a TIniFile opened before the other wrote anything.
TEST(IniFileWriters, TwoProcessesKeepEachOthersKeys) {
  TempDir t;
  const String f = t.File("shared.ini");
  const int kCount = 40;
  std::vector<pid_t> kids;
  for (int id = 0; id < 2; ++id) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(60);  // watchdog: a writer stuck on the lock dies
      int rc = 0;
      try {
        TIniFile ini(f);
        for (int i = 0; i < kCount; ++i) ini.WriteInteger("W" + std::to_string(id), "K" + std::to_string(i), i);
      } catch (...) {
        rc = 1;
      }
      _exit(rc);
    }
    kids.push_back(pid);
  }
  for (pid_t pid : kids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  TMemIniFile ini(f);
  int found = 0;
  for (int id = 0; id < 2; ++id)
    for (int i = 0; i < kCount; ++i)
      found += ini.ReadInteger("W" + std::to_string(id), "K" + std::to_string(i), -1) == i;
  EXPECT_EQ(found, 2 * kCount);
}
