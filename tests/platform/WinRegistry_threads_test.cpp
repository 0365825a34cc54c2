/*
 * Two writers fill separate subtrees of HKEY_CURRENT_USER at the same time, once as forked
 * processes and once as threads, and a count afterwards shows that neither lost the other's keys.
 * WriteKeys and CountKeys build the same path from writer id and index, so the two must stay in
 * step. Each test creates its ScopedRegistry before a writer starts and counts only after both
 * have ended.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>
#include "platform/support/TempDir.h"
#include "win/Windows.h"

namespace {

// Writes Count keys "Writer<id>\\Key<i>" with one value each.
bool WriteKeys(int id, int count) {
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    std::string path = "Writer" + std::to_string(id) + "\\Key" + std::to_string(i);
    HKEY k = nullptr;
    // The &= keeps an earlier failure while the loop goes on to the remaining keys.
    ok &= RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) ==
          ERROR_SUCCESS;
    uint32_t v = (uint32_t)i;
    ok &= RegSetValueEx(k, "n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4) == ERROR_SUCCESS;
    RegCloseKey(k);
  }
  return ok;
}

int CountKeys(int id, int count) {
  int found = 0;
  for (int i = 0; i < count; ++i) {
    std::string path = "Writer" + std::to_string(id) + "\\Key" + std::to_string(i);
    HKEY k = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) continue;
    uint32_t v = 0;
    DWORD size = 4;
    // A key counts only if it holds its own index, so Key7 must read back 7.
    if (RegQueryValueEx(k, "n", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size) == ERROR_SUCCESS &&
        v == (uint32_t)i)
      ++found;
    RegCloseKey(k);
  }
  return found;
}

}  // namespace

TEST(WinRegistryWriters, TwoProcessesKeepEachOthersKeys) {
  ScopedRegistry reg;
  const int kCount = 60;
  std::vector<pid_t> kids;
  for (int id = 0; id < 2; ++id) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // _exit skips destructors and exit handlers, so the child does not tear down reg, which the
    // parent still needs. The exit status carries the result, as the child's memory is its own.
    if (pid == 0) _exit(WriteKeys(id, kCount) ? 0 : 1);
    kids.push_back(pid);
  }
  for (pid_t pid : kids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(CountKeys(0, kCount), kCount);
  EXPECT_EQ(CountKeys(1, kCount), kCount);
}

TEST(WinRegistryWriters, TwoThreadsKeepEachOthersKeys) {
  ScopedRegistry reg;
  const int kCount = 60;
  bool ok[2] = {false, false};
  std::thread a([&] { ok[0] = WriteKeys(0, kCount); });
  std::thread b([&] { ok[1] = WriteKeys(1, kCount); });
  a.join();
  b.join();
  EXPECT_TRUE(ok[0] && ok[1]);
  EXPECT_EQ(CountKeys(0, kCount), kCount);
  EXPECT_EQ(CountKeys(1, kCount), kCount);
}
