// Heap growth LeakSanitizer cannot see (memory still referenced, such as
// caches or registrations that pile up): 50 cycles of creating the
// controller, showing and hiding its editor and destroying it keep the heap
// in use within 64 KiB of what the second cycle left.
#include <gtest/gtest.h>
#include <malloc.h>
#include "foundation/SharedLibs.h"
#include "plugin/TestPlug.h"
#include "support/FakeHost.h"
#include "win/Windows.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORBIT_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBIT_SANITIZED_HEAP 1
#endif
#endif

namespace {
size_t HeapInUse() { return mallinfo2().uordblks; }

void Pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

void Cycle() {
  FakeHost h;
  TVantelPlug* p = CreatePlugInstance(&h, 1);
  ASSERT_NE(p, nullptr);
  p->HostDispatch(0, 0, reinterpret_cast<intptr_t>(h.EditorWnd));
  orbit::AdvanceClock(50);
  Pump();
  p->HostDispatch(0, 0, 0);
  orbit::AdvanceClock(50);
  Pump();
  p->DestroyInstance();
  Pump();
}
}  // namespace

TEST(ShowHideCycles, HeapStaysWithin64KiBOfTheSecondCycle) {
#ifdef ORBIT_SANITIZED_HEAP
  GTEST_SKIP() << "the sanitizer's allocator keeps freed memory aside";
#endif
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  size_t second = 0;
  for (int cycle = 1; cycle <= 50; ++cycle) {
    Cycle();
    if (cycle == 2) second = HeapInUse();
  }
  const size_t last = HeapInUse();
  EXPECT_LE(last, second + 64 * 1024) << "after cycle 2: " << second << " bytes, after cycle 50: " << last;
}
