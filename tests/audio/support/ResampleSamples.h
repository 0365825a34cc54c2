// Samples for the resampler's tests: values in a given format, and noise.
#pragma once
#include <cmath>
#include <random>
#include <vector>

#include "audio/WAV.h"

// A sample holding Values (interleaved) in the given format.
inline TWAVSample* MakeSample(Integer Channels, Byte Format, const std::vector<double>& Values) {
  const Integer frames = (Integer)(Values.size() / (size_t)Channels);
  auto* s = new TWAVSample(Channels, Format, frames, true);
  for (size_t i = 0; i < Values.size(); ++i) {
    if (Format == sfInt16) reinterpret_cast<int16_t*>(s->Data)[i] = (int16_t)std::lround(Values[i] * 32767);
    else reinterpret_cast<Single*>(s->Data)[i] = (Single)Values[i];
  }
  return s;
}

// N values of uniform noise in -0.9..0.9.
inline std::vector<double> Noise(size_t N, unsigned Seed) {
  std::mt19937 g(Seed);
  std::uniform_real_distribution<double> u(-0.9, 0.9);
  std::vector<double> v(N);
  for (double& x : v) x = u(g);
  return v;
}
