// Page protection over mprotect: the old protection comes back, whole
// pages change, bad requests fail with their error.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "win/WinMemory.h"

namespace {

struct Page {
  Page() : size((size_t)sysconf(_SC_PAGESIZE)) {
    p = static_cast<char*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  }
  ~Page() { munmap(p, size); }
  size_t size;
  char* p;
};

TEST(WinMemory, EachChangeReportsTheProtectionBefore) {
  Page page;
  ASSERT_NE(page.p, MAP_FAILED);
  const DWORD steps[] = {PAGE_READONLY, PAGE_NOACCESS, PAGE_EXECUTE_READ, PAGE_EXECUTE_READWRITE, PAGE_WRITECOPY};
  DWORD before = PAGE_READWRITE;
  for (DWORD next : steps) {
    SCOPED_TRACE(next);
    DWORD old = 0;
    // An address inside the page changes the whole page.
    ASSERT_TRUE(VirtualProtect(page.p + 100, 8, next, &old));
    EXPECT_EQ(old, before);
    before = next == PAGE_WRITECOPY ? PAGE_READWRITE : next;
  }
  page.p[0] = 1;  // writable again
  EXPECT_EQ(page.p[0], 1);
}

TEST(WinMemory, BadRequestsFail) {
  Page page;
  ASSERT_NE(page.p, MAP_FAILED);
  char* gone = static_cast<char*>(mmap(nullptr, page.size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(gone, MAP_FAILED);
  munmap(gone, page.size);
  DWORD old = 0;
  struct Case {
    void* address;
    DWORD protect;
    PDWORD old;
    DWORD error;
  } cases[] = {
      {page.p, PAGE_READONLY, nullptr, (DWORD)ERROR_INVALID_PARAMETER},
      {page.p, 0x1234, &old, (DWORD)ERROR_INVALID_PARAMETER},
      {gone, PAGE_READONLY, &old, (DWORD)ERROR_INVALID_ADDRESS},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(VirtualProtect(c.address, 8, c.protect, c.old));
    EXPECT_EQ(GetLastError(), c.error);
  }
  ASSERT_TRUE(VirtualProtect(page.p, 8, PAGE_READWRITE, &old));
  EXPECT_EQ(old, PAGE_READWRITE);  // the failed calls changed nothing
}

}  // namespace
