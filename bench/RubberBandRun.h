// The stretch benchmarks' source, and their reference stretch: Rubber Band called directly, fed
// interleaved stereo in chunks of 1024 frames and collecting OutFrames.
#pragma once
#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Interleaved stereo of Frames frames: two tones and a noise burst every
// 22050 frames.
inline std::vector<float> StereoBeatSource(int Frames) {
  std::vector<float> Source(2 * (size_t)Frames);
  // The fixed seed and wrapping unsigned arithmetic give the same noise on every call, so runs
  // stay comparable.
  uint32_t seed = 1;
  for (int i = 0; i < Frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits divided by 2^24 lie in 0 to 1, shifted here to -0.5 up to 0.5.
    const float noise = (float)(seed >> 8) / 16777216.0f - 0.5f;
    const float beat = (i % 22050) < 400 ? noise : 0.0f;
    Source[2 * (size_t)i] = (float)(0.4 * std::sin(i * 0.031) + 0.3 * beat);
    Source[2 * (size_t)i + 1] = (float)(0.4 * std::sin(i * 0.047) + 0.3 * beat);
  }
  return Source;
}

inline void RubberBandStretch(const std::vector<float>& Source, int InFrames, int OutFrames, int Rate, double Ratio,
                              RubberBand::RubberBandStretcher::Options Options, std::vector<float>& OutL,
                              std::vector<float>& OutR) {
  using RubberBand::RubberBandStretcher;
  constexpr int kChunk = 1024;
  std::vector<float> left(kChunk), right(kChunk);
  // The spare 8192 frames take a last block that runs past OutFrames. The vectors keep this size,
  // so it does not tell how many frames came out.
  OutL.resize((size_t)OutFrames + 8192);
  OutR.resize((size_t)OutFrames + 8192);
  RubberBandStretcher rb(Rate, 2, Options, Ratio, 1.0);
  rb.setMaxProcessSize(kChunk);
  size_t got = 0;
  auto collect = [&] {
    // Also ends on the negative count that Rubber Band returns once its output is finished.
    for (int a = rb.available(); a > 0 && got < (size_t)OutFrames; a = rb.available()) {
      float* o[2] = {OutL.data() + got, OutR.data() + got};
      got += rb.retrieve(o, std::min((size_t)a, OutL.size() - got));
    }
  };
  for (int at = 0; at < InFrames && got < (size_t)OutFrames; at += kChunk) {
    const int n = std::min(kChunk, InFrames - at);
    for (int i = 0; i < n; ++i) {
      left[(size_t)i] = Source[2 * (size_t)(at + i)];
      right[(size_t)i] = Source[2 * (size_t)(at + i) + 1];
    }
    const float* in[2] = {left.data(), right.data()};
    // The last argument marks the final chunk: with 2500 input frames the third chunk starts at
    // 2048, holds 452 frames and sets it.
    rb.process(in, (size_t)n, at + n >= InFrames);
    collect();
  }
  collect();
}
