// Vector drawing speed against cairo in the same run, into the same
// 512 x 512 premultiplied buffer (wrapped as a CAIRO_FORMAT_ARGB32 surface,
// default antialiasing): analytic discs through TDIB::DrawDisc against
// cairo_arc + fill, and an ellipse (slot 67) and a 64-point star, filled
// and stroked 2 px wide, through the vector context against the same paths.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

#include "graphics/DIBmp.h"
#include "graphics/DIBmp_AGG.h"
#include "win/WinLibrary.h"
#include "RatioReport.h"

namespace {

constexpr int kSide = 512;
constexpr double kPi = 3.14159265358979323846;

struct Target {
  std::vector<uint32_t> pixels = std::vector<uint32_t>((size_t)kSide * kSide, 0xFF202020u);
  std::unique_ptr<TDIB> dib{TDIB::CreateOnBits(pixels.data(), kSide, kSide, kSide * 4, 32)};
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                 CAIRO_FORMAT_ARGB32, kSide, kSide, kSide * 4);
  cairo_t* cr = cairo_create(surface);
  ~Target() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

Target& Shared() {
  static Target t;
  return t;
}

IVectorContext* Vector() {
  if (!VectorFactory && !LoadVectorFactory()) {
    static HMODULE m = LoadLibrary(ORBIT_BIN_DIR "/vecmath_v2.so");
    if (m) VectorFactory = reinterpret_cast<TAggCreateInstance>(GetProcAddress(m, "AggCreateInstance"));
  }
  return Shared().dib->GetVectorContext();
}

// Disc centres that move a little each iteration (no cached placement).
double Jitter(int i) { return (i % 17) * 0.37; }

void BM_Disc_Orbit(benchmark::State& state) {
  const Single r = (Single)state.range(0);
  TDIB& d = *Shared().dib;
  int i = 0;
  for (auto _ : state) {
    d.DrawDisc(0xFF3366CC, 256 + (Single)Jitter(i), 256 - (Single)Jitter(i), 0, r, 1);
    ++i;
    benchmark::ClobberMemory();
  }
}

void BM_Disc_Cairo(benchmark::State& state) {
  const double r = (double)state.range(0);
  cairo_t* cr = Shared().cr;
  cairo_set_source_rgba(cr, 0.8, 0.4, 0.2, 1.0);
  int i = 0;
  for (auto _ : state) {
    cairo_new_path(cr);
    cairo_arc(cr, 256 + Jitter(i), 256 - Jitter(i), r, 0, 2 * kPi);
    cairo_fill(cr);
    ++i;
    benchmark::ClobberMemory();
  }
}

// The paints of both sides: a translucent fill and a 2 px opaque outline.
IVectorContext* PaintedVector() {
  IVectorContext* v = Vector();
  v->FillColor(0xC03366CC);
  v->LineColor(0xFF000000);
  v->LineWidth(2);
  return v;
}
void CairoFillAndStroke(cairo_t* cr) {
  cairo_set_source_rgba(cr, 0.8, 0.4, 0.2, 0.75);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_stroke(cr);
}

void BM_Ellipse_Orbit(benchmark::State& state) {
  IVectorContext* v = PaintedVector();
  int i = 0;
  for (auto _ : state) {
    v->Ellipse(256 + Jitter(i), 256, 200, 120);
    ++i;
    benchmark::ClobberMemory();
  }
}

void BM_Ellipse_Cairo(benchmark::State& state) {
  cairo_t* cr = Shared().cr;
  cairo_set_line_width(cr, 2);
  int i = 0;
  for (auto _ : state) {
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 256 + Jitter(i), 256);
    cairo_scale(cr, 200, 120);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    CairoFillAndStroke(cr);
    ++i;
    benchmark::ClobberMemory();
  }
}

std::vector<std::pair<double, double>> Star(double shift) {
  std::vector<std::pair<double, double>> p;
  for (int k = 0; k < 128; ++k) {
    const double a = k * kPi / 64, r = (k & 1) ? 90 : 230;
    p.emplace_back(256 + shift + r * std::cos(a), 256 + r * std::sin(a));
  }
  return p;
}

void BM_Star_Orbit(benchmark::State& state) {
  IVectorContext* v = PaintedVector();
  int i = 0;
  for (auto _ : state) {
    const auto p = Star(Jitter(i));
    v->ResetPath();
    v->MoveTo(p[0].first, p[0].second);
    for (size_t k = 1; k < p.size(); ++k) v->LineTo(p[k].first, p[k].second);
    v->ClosePolygon();
    v->DrawPath(2);
    ++i;
    benchmark::ClobberMemory();
  }
}

void BM_Star_Cairo(benchmark::State& state) {
  cairo_t* cr = Shared().cr;
  cairo_set_line_width(cr, 2);
  int i = 0;
  for (auto _ : state) {
    const auto p = Star(Jitter(i));
    cairo_new_path(cr);
    cairo_move_to(cr, p[0].first, p[0].second);
    for (size_t k = 1; k < p.size(); ++k) cairo_line_to(cr, p[k].first, p[k].second);
    cairo_close_path(cr);
    CairoFillAndStroke(cr);
    ++i;
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Disc_Orbit)->Arg(5)->Arg(40)->Arg(200);
BENCHMARK(BM_Disc_Cairo)->Arg(5)->Arg(40)->Arg(200);
BENCHMARK(BM_Ellipse_Orbit);
BENCHMARK(BM_Ellipse_Cairo);
BENCHMARK(BM_Star_Orbit);
BENCHMARK(BM_Star_Cairo);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Ratio("DrawDisc r 5 / cairo arc fill", "BM_Disc_Orbit/5", "BM_Disc_Cairo/5", "target <= 1.0");
  reporter.Ratio("DrawDisc r 40 / cairo arc fill", "BM_Disc_Orbit/40", "BM_Disc_Cairo/40", "target <= 1.0");
  reporter.Ratio("DrawDisc r 200 / cairo arc fill", "BM_Disc_Orbit/200", "BM_Disc_Cairo/200", "target <= 1.0");
  reporter.Ratio("ellipse fill+stroke / cairo", "BM_Ellipse_Orbit", "BM_Ellipse_Cairo", "target <= 1.2");
  reporter.Ratio("64-point star fill+stroke / cairo", "BM_Star_Orbit", "BM_Star_Cairo", "target <= 1.2");
  benchmark::Shutdown();
  return 0;
}
