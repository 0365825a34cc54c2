// Late binding from several threads at once, as FFT objects made on
// different threads do it: one load, and every thread sees a bound table.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "audio/dsp/DSP_IPP.h"

namespace {

TEST(DSP_IPPThreads, ConcurrentLateBindsAgreeAndEntriesWork) {
  UnbindIPP();
  ASSERT_EQ(GetIPPModule(), nullptr);
  std::atomic<int> bad{0};
  std::vector<HMODULE> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      if (!BindIPP()) {
        ++bad;
        return;
      }
      seen[t] = GetIPPModule();
      float v[16];
      if (ippsSet_32f((float)t, v, 16) != ippStsNoErr || v[15] != (float)t) ++bad;
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
  for (HMODULE m : seen) EXPECT_EQ(m, GetIPPModule());
  EXPECT_TRUE(IPPAvailable());
}

}  // namespace
