// The reference of the FFT filter's benchmarks: overlap-save written
// directly on FFTW's r2c and c2r transforms with the filter's block and hop
// (N = 2^order(K + 32768), H = N - K + 1) and a mono impulse of K frames
// applied to every channel; its spectrum is computed once per call.
#pragma once
#include <fftw3.h>

#include <algorithm>
#include <complex>
#include <vector>

#include "audio/dsp/DSP_FFT.h"

// The plans and buffers are made once; Run filters Source (interleaved,
// Frames x Channels) into Out.
class TFftwOverlapSave {
 public:
  explicit TFftwOverlapSave(const std::vector<float>& AImpulse)
      : Impulse(AImpulse), k((Integer)Impulse.size()), n(1 << FFTOrderForSize(k + 32768)), hop(n - k + 1),
        bins(n / 2 + 1) {
    x = fftwf_alloc_real((size_t)n);
    X = fftwf_alloc_complex((size_t)bins);
    H = fftwf_alloc_complex((size_t)bins);
    fwd = fftwf_plan_dft_r2c_1d(n, x, X, FFTW_ESTIMATE);
    inv = fftwf_plan_dft_c2r_1d(n, X, x, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  }
  ~TFftwOverlapSave() {
    fftwf_destroy_plan(fwd);
    fftwf_destroy_plan(inv);
    fftwf_free(x);
    fftwf_free(X);
    fftwf_free(H);
  }
  TFftwOverlapSave(const TFftwOverlapSave&) = delete;
  TFftwOverlapSave& operator=(const TFftwOverlapSave&) = delete;

  void Run(const std::vector<float>& Source, Integer Frames, Integer Channels, std::vector<float>& Out) {
    Out.resize((size_t)Frames * Channels);
    const float gain = 0.5f / (float)n;
    std::fill(x, x + n, 0.0f);
    std::copy(Impulse.begin(), Impulse.end(), x);
    fftwf_execute_dft_r2c(fwd, x, H);
    for (int64_t g = -(int64_t)(k - 1); g <= Frames - 1; g += hop) {
      const int64_t a = std::max<int64_t>(g, 0), b = std::min<int64_t>(g + n - 1, Frames - 1);
      for (Integer c = 0; c < Channels; ++c) {
        std::fill(x, x + n, 0.0f);
        for (int64_t f = a; f <= b; ++f) x[f - g] = Source[(size_t)(f * Channels + c)];
        fftwf_execute_dft_r2c(fwd, x, X);
        for (Integer i = 0; i < bins; ++i) {
          const std::complex<float> p =
              std::complex<float>(X[i][0], X[i][1]) * std::complex<float>(H[i][0], H[i][1]);
          X[i][0] = p.real(), X[i][1] = p.imag();
        }
        fftwf_execute_dft_c2r(inv, X, x);
        const int64_t at = g + k - 1;
        for (Integer i = 0; i < hop && at + i < Frames; ++i)
          Out[(size_t)((at + i) * Channels + c)] = x[k - 1 + i] * gain;
      }
    }
  }

 private:
  std::vector<float> Impulse;
  Integer k, n, hop, bins;
  float* x;
  fftwf_complex *X, *H;
  fftwf_plan fwd, inv;
};
