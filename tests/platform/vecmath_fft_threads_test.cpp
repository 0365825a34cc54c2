// The FFT entries from several threads at once: plan creation for new sizes
// races with transforms on sizes already planned.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <fftw3.h>

#include "support/VecmathLib.h"
#include "support/Watchdog.h"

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

// Another user of FFTW in the process plans on several threads at once:
// safe once the library is loaded, which switches on FFTW's planner lock.
TEST(VecmathFftThreads, OtherUsersOfTheFftLibraryMayPlanConcurrently) {
  ASSERT_TRUE(VecmathLib::Get().Loaded());
  Watchdog dog("concurrent planning through FFTW");
  std::atomic<int> failures{0};
  auto planner = [&](int seed) {
    for (int i = 0; i < 1000; ++i) {
      const int n = 2 + (i * 7 + seed * 13) % 300;
      float* re = fftwf_alloc_real((size_t)n);
      fftwf_complex* cx = fftwf_alloc_complex((size_t)(n / 2 + 1));
      fftwf_plan p = fftwf_plan_dft_r2c_1d(n, re, cx, FFTW_ESTIMATE);
      if (p) fftwf_destroy_plan(p);
      else ++failures;
      fftwf_free(re);
      fftwf_free(cx);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(planner, t);
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
