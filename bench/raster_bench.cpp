// Raster and conversion speed, each against a reference measured in the same
// run: solid fill and premultiplied source-over of a 512 x 512 32-bpp
// surface against pixman's compositing on the same buffers, and the
// 16-bit <-> float conversions against a memcpy of the output bytes.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "audio/dsp/SoundProcs.h"
#include "graphics/DIBmp.h"
#include "graphics/RGBAlphaColorFillDIBRect.h"
#include "RatioReport.h"
#include "ProductLibraries.h"

// Times fills, source-over blends and 16-bit/float conversions in pairs, each of our routines next
// to a pixman call or a memcpy that writes the same number of bytes. The two sides of a pair work
// on the same static buffers, built on first use from fixed seeds, so both see the same sizes and
// memory. RatioReporter collects the times during the run, and main asks it for the ratios
// afterwards by benchmark name, so renaming a benchmark function means changing its string in main
// too.
ORBIT_BENCH_NEEDS(orbit_bench::VectorMath);

namespace {

constexpr int kSide = 512;
constexpr int kSamples = 1 << 20;

std::vector<uint32_t> PremultipliedNoise(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> v(n);
  for (uint32_t& p : v) {
    const uint32_t a = rng() & 0xFF;
    uint32_t q = a << 24;
    // Scaling by a / 255 keeps each colour byte at or below alpha, which premultiplied pixels
    // require: with a = 128, a random 200 becomes 200 * 128 / 255 = 100.
    for (int c = 0; c < 3; ++c) q |= ((rng() & 0xFF) * a / 255) << (8 * c);
    p = q;
  }
  return v;
}

struct Surfaces {
  std::vector<uint32_t> src = PremultipliedNoise(kSide * kSide, 1);
  std::vector<uint32_t> dst = PremultipliedNoise(kSide * kSide, 2);
};

Surfaces& Shared() {
  static Surfaces s;
  return s;
}

void BM_FillRect_Orbit(benchmark::State& state) {
  Surfaces& s = Shared();
  std::unique_ptr<TDIB> d(TDIB::CreateOnBits(s.dst.data(), kSide, kSide, kSide * 4, 32));
  uint32_t c = 0xFF336699;
  for (auto _ : state) {
    d->FillRect(TRect{0, 0, kSide, kSide}, c, 256);
    // Flips the lowest bit of red, green and blue and leaves alpha at 0xFF, so the colour
    // alternates between 0xFF336699 and 0xFF326798 and no fill repeats the pixels of the one
    // before.
    c ^= 0x00010101;
    // Makes the compiler treat the written pixels as observed, so that it cannot drop the stores.
    benchmark::ClobberMemory();
  }
}

void BM_FillRect_Pixman(benchmark::State& state) {
  Surfaces& s = Shared();
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, s.dst.data(), kSide * 4);
  uint32_t c = 0xFF336699;
  for (auto _ : state) {
    // Pixman's colours have 16 bits per channel; multiplying by 257 repeats the byte, so 0x33
    // becomes 0x3333 and 0xFF becomes 0xFFFF.
    const pixman_color_t col{(uint16_t)(((c >> 16) & 0xFF) * 257), (uint16_t)(((c >> 8) & 0xFF) * 257),
                             (uint16_t)((c & 0xFF) * 257), 0xFFFF};
    // The colour changes on each pass, so the solid image is made anew inside the timed loop and
    // its small cost counts towards pixman's time.
    pixman_image_t* solid = pixman_image_create_solid_fill(&col);
    pixman_image_composite32(PIXMAN_OP_SRC, solid, nullptr, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
    pixman_image_unref(solid);
    c ^= 0x00010101;
    benchmark::ClobberMemory();
  }
  // Releases only pixman's image object; the pixels belong to the vector in Surfaces.
  pixman_image_unref(dst);
}

void BM_Over_Orbit(benchmark::State& state) {
  Surfaces& s = Shared();
  for (auto _ : state) {
    // Each pass blends onto the result of the previous one, as the pixman loop does, so neither
    // side spends time restoring dst.
    BlendOver(s.src.data(), s.dst.data(), kSide, kSide, kSide * 4, kSide * 4);
    benchmark::ClobberMemory();
  }
}

void BM_Over_Pixman(benchmark::State& state) {
  Surfaces& s = Shared();
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, s.src.data(), kSide * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, s.dst.data(), kSide * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
}

struct Samples {
  // Braces around kSamples would be read as a list of one element, and a default member
  // initialiser cannot use plain parentheses, hence the full vector expression.
  std::vector<int16_t> i16 = std::vector<int16_t>(kSamples);
  std::vector<float> f32 = std::vector<float>(kSamples);
  // Despite its name this is the source of both memcpy baselines and is not written after
  // construction. It has the size of the larger output, 4 bytes per sample; the 16-bit baseline
  // reads only the first half.
  std::vector<uint8_t> out = std::vector<uint8_t>(kSamples * 4);
  Samples() {
    std::mt19937 rng(3);
    for (int i = 0; i < kSamples; ++i) {
      i16[i] = (int16_t)rng();
      // The remainder is made an int before the subtraction, so that values below 32767 turn
      // negative instead of wrapping. The result runs from -32767 / 32768 to 32767 / 32768, inside
      // full scale.
      f32[i] = (float)((int)(rng() % 65535) - 32767) / 32768.0f;
    }
  }
};

Samples& SharedSamples() {
  static Samples s;
  return s;
}

void BM_Int16ToFloat(benchmark::State& state) {
  Samples& s = SharedSamples();
  for (auto _ : state) {
    Int16ToFloat(s.i16.data(), s.f32.data(), kSamples, 1.0f / 32768);
    benchmark::ClobberMemory();
  }
}

void BM_Int16ToFloat_Memcpy(benchmark::State& state) {
  Samples& s = SharedSamples();
  for (auto _ : state) {
    std::memcpy(s.f32.data(), s.out.data(), (size_t)kSamples * 4);
    benchmark::ClobberMemory();
  }
}

void BM_FloatToInt16(benchmark::State& state) {
  Samples& s = SharedSamples();
  for (auto _ : state) {
    FloatToInt16(s.f32.data(), s.i16.data(), kSamples, 32767.0f);
    benchmark::ClobberMemory();
  }
}

void BM_FloatToInt16_Memcpy(benchmark::State& state) {
  Samples& s = SharedSamples();
  for (auto _ : state) {
    std::memcpy(s.i16.data(), s.out.data(), (size_t)kSamples * 2);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_FillRect_Orbit);
BENCHMARK(BM_FillRect_Pixman);
BENCHMARK(BM_Over_Orbit);
BENCHMARK(BM_Over_Pixman);
BENCHMARK(BM_Int16ToFloat);
BENCHMARK(BM_Int16ToFloat_Memcpy);
BENCHMARK(BM_FloatToInt16);
BENCHMARK(BM_FloatToInt16_Memcpy);

// Console output plus the time of every run, for the ratios at the end.

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Ratio("FillRect 512x512 / pixman SRC", "BM_FillRect_Orbit", "BM_FillRect_Pixman", "target <= 1.0");
  reporter.Ratio("BlendOver 512x512 / pixman OVER", "BM_Over_Orbit", "BM_Over_Pixman", "target <= 1.0");
  reporter.Ratio("Int16ToFloat 1Mi / memcpy of output", "BM_Int16ToFloat", "BM_Int16ToFloat_Memcpy", "reported");
  reporter.Ratio("FloatToInt16 1Mi / memcpy of output", "BM_FloatToInt16", "BM_FloatToInt16_Memcpy", "reported");
  benchmark::Shutdown();
  return 0;
}
