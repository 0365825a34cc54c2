// Resampling and box filtering of 1024 x 1024 32-bpp surfaces through the
// surface's own calls, against stb_image_resize's box filter (halving),
// pixman's separable Lanczos-3 (1.5 times) and pixman's separable
// convolution set up as a box with an identity transform (blurs). Each is
// also reported against a memcpy of its output.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <stb/stb_image_resize.h>

#include <cstring>
#include <memory>
#include <vector>

#include "RatioReport.h"
#include "audio/dsp/DSP_IPP.h"
#include "graphics/DIBmp.h"
#include "win/WinLibrary.h"

namespace {

constexpr int N = 1024;

TDIB& Source() {
  static std::unique_ptr<TDIB> s = [] {
    std::unique_ptr<TDIB> d(TDIB::CreateSized(N, N, 32, true));
    auto* p = static_cast<uint8_t*>(d->Image->Bits);
    for (Integer i = 0; i < d->Image->ImageSize; ++i) p[i] = (uint8_t)(i * 2654435761u >> 24);
    return d;
  }();
  return *s;
}

void Scale(benchmark::State& state, double factor) {
  TDIB d;
  for (auto _ : state) {
    d.Assign(&Source());
    d.ScaleImage(0, factor);
    benchmark::DoNotOptimize(d.Image->Bits);
  }
}
void BM_Scale05_Orbit(benchmark::State& s) { Scale(s, 0.5); }
void BM_Scale15_Orbit(benchmark::State& s) { Scale(s, 1.5); }

void BM_Scale05_Stb(benchmark::State& state) {
  std::vector<uint8_t> out((size_t)N / 2 * N / 2 * 4);
  for (auto _ : state) {
    stbir_resize_uint8_generic(static_cast<const uint8_t*>(Source().Image->Bits), N, N, N * 4, out.data(), N / 2, N / 2,
                               N * 2, 4, 3, STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                               STBIR_COLORSPACE_LINEAR, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
}

// Composites the source through a separable convolution filter (and a
// scale) into a destination of W x H.
void PixmanFilter(benchmark::State& state, int W, int H, double scale, pixman_kernel_t reconstruct,
                  pixman_kernel_t sample, double width) {
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, N, N,
                                                 static_cast<uint32_t*>(Source().Image->Bits), N * 4);
  std::vector<uint32_t> out((size_t)W * H);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, out.data(), W * 4);
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(1 / scale), pixman_double_to_fixed(1 / scale));
  pixman_image_set_transform(src, &t);
  int n = 0;
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &n, pixman_double_to_fixed(width), pixman_double_to_fixed(width), reconstruct, reconstruct, sample, sample, 4, 4);
  pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
  free(params);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
    benchmark::DoNotOptimize(out.data());
  }
  pixman_image_unref(dst);
  pixman_image_unref(src);
}
void BM_Scale15_Pixman(benchmark::State& s) {
  PixmanFilter(s, N * 3 / 2, N * 3 / 2, 1.5, PIXMAN_KERNEL_LANCZOS3, PIXMAN_KERNEL_IMPULSE, 1.0);
}

void Blur(benchmark::State& state, int mask) {
  TDIB d;
  for (auto _ : state) {
    state.PauseTiming();
    d.Assign(&Source());
    d.BeginWrite();
    state.ResumeTiming();
    d.BoxBlur(d.GetBoundsRect(), TPoint{mask, mask}, TPoint{mask / 2, mask / 2});
    benchmark::DoNotOptimize(d.Image->Bits);
  }
}
void BM_Blur5_Orbit(benchmark::State& s) { Blur(s, 5); }
void BM_Blur15_Orbit(benchmark::State& s) { Blur(s, 15); }
void BM_Blur5_Pixman(benchmark::State& s) {
  PixmanFilter(s, N, N, 1.0, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX, 5.0);
}
void BM_Blur15_Pixman(benchmark::State& s) {
  PixmanFilter(s, N, N, 1.0, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX, 15.0);
}

void Memcpy(benchmark::State& state, size_t bytes) {
  std::vector<uint8_t> a(bytes, 1), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
  }
}
void BM_Memcpy_Half(benchmark::State& s) { Memcpy(s, (size_t)N / 2 * N / 2 * 4); }
void BM_Memcpy_Full(benchmark::State& s) { Memcpy(s, (size_t)N * N * 4); }
void BM_Memcpy_OneAndHalf(benchmark::State& s) { Memcpy(s, (size_t)N * 3 / 2 * N * 3 / 2 * 4); }

}  // namespace

BENCHMARK(BM_Scale05_Orbit);
BENCHMARK(BM_Scale05_Stb);
BENCHMARK(BM_Scale15_Orbit);
BENCHMARK(BM_Scale15_Pixman);
BENCHMARK(BM_Blur5_Orbit);
BENCHMARK(BM_Blur5_Pixman);
BENCHMARK(BM_Blur15_Orbit);
BENCHMARK(BM_Blur15_Pixman);
BENCHMARK(BM_Memcpy_Half);
BENCHMARK(BM_Memcpy_Full);
BENCHMARK(BM_Memcpy_OneAndHalf);

int main(int argc, char** argv) {
  // The surface calls need the vector-math library.
  HMODULE m = LoadLibrary(ORBIT_BIN_DIR "/vecmath_v2.so");
  if (!m || !BindIPPEntries(m, IPPEntries)) {
    std::fprintf(stderr, "the vector-math library is missing\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Ratio("ScaleImage 0.5 / stb box", "BM_Scale05_Orbit", "BM_Scale05_Stb", "target <= 1.0");
  reporter.Ratio("ScaleImage 1.5 / pixman Lanczos-3", "BM_Scale15_Orbit", "BM_Scale15_Pixman", "target <= 1.0");
  reporter.Ratio("BoxBlur 5x5 / pixman box", "BM_Blur5_Orbit", "BM_Blur5_Pixman", "target <= 1.0");
  reporter.Ratio("BoxBlur 15x15 / pixman box", "BM_Blur15_Orbit", "BM_Blur15_Pixman", "target <= 1.0");
  reporter.Ratio("ScaleImage 0.5 / memcpy of output", "BM_Scale05_Orbit", "BM_Memcpy_Half", "reported");
  reporter.Ratio("ScaleImage 1.5 / memcpy of output", "BM_Scale15_Orbit", "BM_Memcpy_OneAndHalf", "reported");
  reporter.Ratio("BoxBlur 5x5 / memcpy of output", "BM_Blur5_Orbit", "BM_Memcpy_Full", "reported");
  reporter.Ratio("BoxBlur 15x15 / memcpy of output", "BM_Blur15_Orbit", "BM_Memcpy_Full", "reported");
  benchmark::Shutdown();
  return 0;
}
