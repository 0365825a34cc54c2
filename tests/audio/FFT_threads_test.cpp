/*
 * Runs the same analysis on four threads, each with a bank, work buffer and output of its own, and
 * compares the spectra with one made beforehand on the main thread. The workers share only the
 * input, which none of them changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "audio/dsp/DSP_FFT.h"
#include "audio/dsp/SoundProcs.h"

namespace {

// One worker's bank, set up and analysed on its own thread.
std::vector<float> Spectrum(const std::vector<float>& In, Integer Order) {
  TFFTBank bank;
  bank.SetFrequencyEstimate(1);
  bank.Setup(Order, Order - 3, 1, 1, 8);
  bank.SetWindow(1 << Order, wkBlackmanHarris, 0);
  bank.SetBinLimits(64, 16);
  std::vector<unsigned char> work((size_t)bank.GetWorkSize());
  // Room for powers and estimates: order 11 needs 2 * 1025 = 2050 values.
  std::vector<float> out((size_t)2 * ((1 << (Order - 1)) + 1));
  for (int i = 0; i < 20; ++i) bank.Analyze(In.data(), out.data(), work.data());
  return out;
}

}  // namespace

TEST(FFTBankThreads, WorkersWithTheirOwnBanksAgreeWithOneThread) {
  const Integer order = 11;
  std::vector<float> in((size_t)(1 << order) + 1);
  for (size_t i = 0; i < in.size(); ++i) in[i] = (float)(0.3 * std::sin(i * 0.05) + 0.2 * std::sin(i * 0.7));
  const std::vector<float> ref = Spectrum(in, order);
  std::vector<std::vector<float>> results(4);
  std::vector<std::thread> workers;
  // The results are sized before the first thread starts, so each worker writes its own element
  // and no lock is needed.
  for (size_t t = 0; t < results.size(); ++t) workers.emplace_back([&, t] { results[t] = Spectrum(in, order); });
  for (std::thread& w : workers) w.join();
  for (const auto& r : results) EXPECT_EQ(r, ref);
}
