// Resampling and box filtering of 1024 x 1024 32-bpp surfaces through the
// surface's own calls, against references of equal output: halving against
// a plain 2 x 2 average (and stb_image_resize's box filter), 1.5 times
// against a plain separable two-pass Lanczos-3, and the blurs against a
// plain running-sum box blur. A check before the runs compares each pair's
// pixels. Each is also reported against a memcpy of its output.
#include <benchmark/benchmark.h>
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "RatioReport.h"
#include "graphics/DIBmp.h"
#include "ProductLibraries.h"

ORBIT_BENCH_NEEDS(orbit_bench::VectorMath);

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

const uint8_t* SourceBits() { return static_cast<const uint8_t*>(Source().Image->Bits); }
using Pixels = std::vector<uint8_t>;

void ScaleOurs(TDIB& D, double Factor) {
  D.Assign(&Source());
  D.ScaleImage(0, Factor);
}
void Scale(benchmark::State& state, double factor) {
  TDIB d;
  for (auto _ : state) {
    ScaleOurs(d, factor);
    benchmark::DoNotOptimize(d.Image->Bits);
  }
}
void BM_Scale05_Orbit(benchmark::State& s) { Scale(s, 0.5); }
void BM_Scale15_Orbit(benchmark::State& s) { Scale(s, 1.5); }

// The 2 x 2 average, rounded to nearest with ties to even.
void HalveReference(Pixels& Out) {
  const uint8_t* src = SourceBits();
  const size_t stride = (size_t)N * 4, half = N / 2;
  for (size_t y = 0; y < half; ++y) {
    const uint8_t* a = src + 2 * y * stride;
    const uint8_t* b = a + stride;
    uint8_t* d = Out.data() + y * half * 4;
    for (size_t x = 0; x < half; ++x)
      for (size_t c = 0; c < 4; ++c) {
        const unsigned sum = a[8 * x + c] + a[8 * x + 4 + c] + b[8 * x + c] + b[8 * x + 4 + c];
        d[4 * x + c] = (uint8_t)((sum + 1 + ((sum >> 2) & 1)) >> 2);
      }
  }
}
void BM_Scale05_Plain(benchmark::State& state) {
  Pixels out((size_t)N / 2 * N / 2 * 4);
  for (auto _ : state) {
    HalveReference(out);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_Scale05_Stb(benchmark::State& state) {
  Pixels out((size_t)N / 2 * N / 2 * 4);
  for (auto _ : state) {
    stbir_resize_uint8_generic(SourceBits(), N, N, N * 4, out.data(), N / 2, N / 2, N * 2, 4, 3,
                               STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                               STBIR_COLORSPACE_LINEAR, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
}

// Lanczos-3 taps of one axis for a scale of M / N: six source positions
// around each output centre, clamped to the image, normalised to sum 1.
struct LanczosAxis {
  std::vector<int> Index;  // 6 per output
  std::vector<float> Weight;
  explicit LanczosAxis(int Out) {
    const double f = (double)Out / N;
    for (int o = 0; o < Out; ++o) {
      const double u = (o + 0.5) / f - 0.5;
      const int i0 = (int)std::floor(u);
      double w[6], sum = 0;
      for (int k = 0; k < 6; ++k) {
        const double d = u - (i0 - 2 + k);
        const double pd = M_PI * d;
        w[k] = std::fabs(d) < 1e-9 ? 1.0 : std::fabs(d) >= 3 ? 0.0 : 3 * std::sin(pd) * std::sin(pd / 3) / (pd * pd);
        sum += w[k];
      }
      for (int k = 0; k < 6; ++k) {
        Index.push_back(std::clamp(i0 - 2 + k, 0, N - 1));
        Weight.push_back((float)(w[k] / sum));
      }
    }
  }
};

// Two passes: the six source rows of an output row into one row of floats,
// then six taps along it.
void LanczosReference(const LanczosAxis& A, int Out, Pixels& Dst, std::vector<float>& Row) {
  const uint8_t* src = SourceBits();
  for (int y = 0; y < Out; ++y) {
    std::fill(Row.begin(), Row.end(), 0.0f);
    for (int k = 0; k < 6; ++k) {
      const uint8_t* s = src + (size_t)A.Index[6 * y + k] * N * 4;
      const float w = A.Weight[6 * y + k];
      for (int i = 0; i < N * 4; ++i) Row[i] += w * s[i];
    }
    uint8_t* d = Dst.data() + (size_t)y * Out * 4;
    for (int x = 0; x < Out; ++x)
      for (int c = 0; c < 4; ++c) {
        float acc = 0;
        for (int k = 0; k < 6; ++k) acc += A.Weight[6 * x + k] * Row[(size_t)A.Index[6 * x + k] * 4 + c];
        d[4 * x + c] = acc > 0 ? acc >= 255 ? 255 : (uint8_t)std::nearbyint(acc) : 0;
      }
  }
}
void BM_Scale15_Plain(benchmark::State& state) {
  const int out = N * 3 / 2;
  const LanczosAxis axis(out);
  Pixels dst((size_t)out * out * 4);
  std::vector<float> row((size_t)N * 4);
  for (auto _ : state) {
    LanczosReference(axis, out, dst, row);
    benchmark::DoNotOptimize(dst.data());
  }
}

void BlurOurs(TDIB& D, int Mask) {
  D.Assign(&Source());
  D.BeginWrite();
  D.BoxBlur(D.GetBoundsRect(), TPoint{Mask, Mask}, TPoint{Mask / 2, Mask / 2});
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

// The mean of every Mask x Mask square that fits, rounded half up, written
// at the square's centre: running column sums, then a running sum along
// each row.
void BlurReference(int Mask, Pixels& Dst, std::vector<int>& Col) {
  const uint8_t* src = SourceBits();
  const int stride = N * 4, area = Mask * Mask, half = Mask / 2, w = N - Mask + 1;
  std::fill(Col.begin(), Col.end(), 0);
  for (int r = 0; r < Mask; ++r)
    for (int i = 0; i < stride; ++i) Col[i] += src[(size_t)r * stride + i];
  for (int y = 0; y + Mask <= N; ++y) {
    if (y > 0) {
      const uint8_t* in = src + (size_t)(y + Mask - 1) * stride;
      const uint8_t* out = src + (size_t)(y - 1) * stride;
      for (int i = 0; i < stride; ++i) Col[i] += in[i] - out[i];
    }
    uint8_t* d = Dst.data() + (size_t)(y + half) * stride + (size_t)half * 4;
    for (int c = 0; c < 4; ++c) {
      int sum = 0;
      for (int k = 0; k < Mask; ++k) sum += Col[4 * k + c];
      for (int x = 0; x < w; ++x) {
        if (x > 0) sum += Col[4 * (x + Mask - 1) + c] - Col[4 * (x - 1) + c];
        d[4 * x + c] = (uint8_t)((sum + area / 2) / area);
      }
    }
  }
}
void BlurPlain(benchmark::State& state, int mask) {
  Pixels dst((size_t)N * N * 4);
  std::vector<int> col((size_t)N * 4);
  for (auto _ : state) {
    BlurReference(mask, dst, col);
    benchmark::DoNotOptimize(dst.data());
  }
}
void BM_Blur5_Plain(benchmark::State& s) { BlurPlain(s, 5); }
void BM_Blur15_Plain(benchmark::State& s) { BlurPlain(s, 15); }

// The largest difference of a byte between our surface and a reference
// picture of W x H, over the pixels [X0, X1) x [Y0, Y1).
int Difference(TDIB& D, const Pixels& Ref, int W, int X0, int Y0, int X1, int Y1) {
  int worst = 0;
  for (int y = Y0; y < Y1; ++y) {
    const uint8_t* a = D.GetPixelAddress(0, y);
    const uint8_t* b = Ref.data() + (size_t)y * W * 4;
    for (int i = X0 * 4; i < X1 * 4; ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  }
  return worst;
}

// Each pair once; halving and the blurs must match exactly, Lanczos-3
// within 1.
bool Check() {
  bool ok = true;
  auto report = [&](const char* What, int Worst, int Allowed) {
    std::printf("check %-22s largest difference %d (allowed %d)\n", What, Worst, Allowed);
    ok = ok && Worst <= Allowed;
  };
  TDIB d;
  Pixels half((size_t)N / 2 * N / 2 * 4);
  ScaleOurs(d, 0.5);
  HalveReference(half);
  report("ScaleImage 0.5", d.Width == N / 2 ? Difference(d, half, N / 2, 0, 0, N / 2, N / 2) : 256, 0);
  const int big = N * 3 / 2;
  Pixels large((size_t)big * big * 4);
  std::vector<float> row((size_t)N * 4);
  ScaleOurs(d, 1.5);
  LanczosReference(LanczosAxis(big), big, large, row);
  report("ScaleImage 1.5", d.Width == big ? Difference(d, large, big, 0, 0, big, big) : 256, 1);
  Pixels blurred((size_t)N * N * 4);
  std::vector<int> col((size_t)N * 4);
  for (int mask : {5, 15}) {
    BlurOurs(d, mask);
    BlurReference(mask, blurred, col);
    const int h = mask / 2, end = N - mask + 1 + h;
    report(mask == 5 ? "BoxBlur 5x5" : "BoxBlur 15x15", Difference(d, blurred, N, h, h, end, end), 0);
  }
  return ok;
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
BENCHMARK(BM_Scale05_Plain);
BENCHMARK(BM_Scale05_Stb);
BENCHMARK(BM_Scale15_Orbit);
BENCHMARK(BM_Scale15_Plain);
BENCHMARK(BM_Blur5_Orbit);
BENCHMARK(BM_Blur5_Plain);
BENCHMARK(BM_Blur15_Orbit);
BENCHMARK(BM_Blur15_Plain);
BENCHMARK(BM_Memcpy_Half);
BENCHMARK(BM_Memcpy_Full);
BENCHMARK(BM_Memcpy_OneAndHalf);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!Check()) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Ratio("ScaleImage 0.5 / plain 2x2 average", "BM_Scale05_Orbit", "BM_Scale05_Plain", "target <= 1.0");
  reporter.Ratio("ScaleImage 0.5 / stb box", "BM_Scale05_Orbit", "BM_Scale05_Stb", "target <= 1.0");
  reporter.Ratio("ScaleImage 1.5 / plain Lanczos-3", "BM_Scale15_Orbit", "BM_Scale15_Plain", "target <= 1.0");
  reporter.Ratio("BoxBlur 5x5 / running-sum box", "BM_Blur5_Orbit", "BM_Blur5_Plain", "target <= 1.0");
  reporter.Ratio("BoxBlur 15x15 / running-sum box", "BM_Blur15_Orbit", "BM_Blur15_Plain", "target <= 1.0");
  reporter.Ratio("ScaleImage 0.5 / memcpy of output", "BM_Scale05_Orbit", "BM_Memcpy_Half", "reported");
  reporter.Ratio("ScaleImage 1.5 / memcpy of output", "BM_Scale15_Orbit", "BM_Memcpy_OneAndHalf", "reported");
  reporter.Ratio("BoxBlur 5x5 / memcpy of output", "BM_Blur5_Orbit", "BM_Memcpy_Full", "reported");
  reporter.Ratio("BoxBlur 15x15 / memcpy of output", "BM_Blur15_Orbit", "BM_Memcpy_Full", "reported");
  benchmark::Shutdown();
  return 0;
}
