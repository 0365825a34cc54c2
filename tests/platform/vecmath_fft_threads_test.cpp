// The FFT entries from several threads at once: plan creation for new sizes
// races with transforms on sizes already planned.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "support/VecmathLib.h"

namespace {

TEST(VecmathFftThreads, ConcurrentInitAndTransformsAgree) {
  auto getSize = VM(ippsFFTGetSize_R_32f);
  auto init = VM(ippsFFTInit_R_32f);
  auto fwd = VM(ippsFFTFwd_RToPack_32f);
  auto inv = VM(ippsFFTInv_PackToR_32f);
  std::atomic<int> failures{0};
  auto worker = [&](int seed) {
    for (int round = 0; round < 20; ++round) {
      const int order = 3 + (seed + round) % 9;
      const int n = 1 << order;
      int a, b, c;
      if (getSize(order, IPP_FFT_DIV_INV_BY_N, ippAlgHintNone, &a, &b, &c) != ippStsNoErr) {
        ++failures;
        continue;
      }
      std::vector<Ipp8u> spec(a), buf(b), work(c);
      IppsFFTSpec_R_32f* s = nullptr;
      if (init(&s, order, IPP_FFT_DIV_INV_BY_N, ippAlgHintNone, spec.data(), buf.data()) != ippStsNoErr) {
        ++failures;
        continue;
      }
      std::vector<float> x(n), y(n), z(n);
      for (int i = 0; i < n; ++i) x[i] = std::sin(0.1f * i * (seed + 1));
      fwd(x.data(), y.data(), s, work.data());
      inv(y.data(), z.data(), s, work.data());
      for (int i = 0; i < n; ++i)
        if (std::fabs(z[i] - x[i]) > 1e-4f) {
          ++failures;
          break;
        }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) threads.emplace_back(worker, t);
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
