// Vector drawing speed against cairo in the same run, into the same
// 512 x 512 premultiplied buffer (wrapped as a CAIRO_FORMAT_ARGB32 surface,
// default antialiasing): analytic discs through TDIB::DrawDisc against
// cairo_arc + fill of the same geometry (the disc's half-coverage edge lies
// at r - 0.5), and an ellipse (slot 67) and a 64-point star, filled and
// stroked 2 px wide, through the vector context against the same paths.
// Before the runs a check draws each shape once on both sides and compares
// the pixels.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/DIBmp.h"
#include "graphics/DIBmp_AGG.h"
#include "RatioReport.h"
#include "ProductLibraries.h"

ORBIT_BENCH_NEEDS(orbit_bench::VectorMath, orbit_bench::Rasteriser);

namespace {

constexpr int kSide = 512;
constexpr double kPi = 3.14159265358979323846;
// Edge pixels differ by up to about 26 between the two coverage rules, and
// by up to 45 at the star's joins; a shape half a pixel larger or in
// another colour differs by more than 100.
constexpr int kCheckWorst = 48;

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
  return Shared().dib->GetVectorContext();
}

// The colours of both sides: an opaque disc (the surface's 0xAARRGGBB), a
// translucent fill (the vector context's 0xAABBGGRR) and an opaque black
// outline.
constexpr uint32_t kDisc = 0xFF3366CC, kFill = 0xC03366CC;
constexpr uint32_t SwapRedBlue(uint32_t C) { return (C & 0xFF00FF00u) | (C >> 16 & 0xFF) | (C & 0xFF) << 16; }
void CairoColour(cairo_t* cr, uint32_t Argb) {
  cairo_set_source_rgba(cr, ((Argb >> 16) & 0xFF) / 255.0, ((Argb >> 8) & 0xFF) / 255.0, (Argb & 0xFF) / 255.0,
                        (Argb >> 24) / 255.0);
}
void CairoDisc(cairo_t* cr, double X, double Y, double R) {
  cairo_new_path(cr);
  cairo_arc(cr, X + 0.5, Y + 0.5, R - 0.5, 0, 2 * kPi);
  cairo_fill(cr);
}

// Disc centres that move a little each iteration (no cached placement).
double Jitter(int i) { return (i % 17) * 0.37; }

void BM_Disc_Orbit(benchmark::State& state) {
  const Single r = (Single)state.range(0);
  TDIB& d = *Shared().dib;
  int i = 0;
  for (auto _ : state) {
    d.DrawDisc(kDisc, 256 + (Single)Jitter(i), 256 - (Single)Jitter(i), 0, r, 1);
    ++i;
    benchmark::ClobberMemory();
  }
}

void BM_Disc_Cairo(benchmark::State& state) {
  const double r = (double)state.range(0);
  cairo_t* cr = Shared().cr;
  CairoColour(cr, kDisc);
  int i = 0;
  for (auto _ : state) {
    CairoDisc(cr, 256 + Jitter(i), 256 - Jitter(i), r);
    ++i;
    benchmark::ClobberMemory();
  }
}

// The paints of both sides: a translucent fill and a 2 px opaque outline.
IVectorContext* PaintedVector() {
  IVectorContext* v = Vector();
  v->FillColor(kFill);
  v->LineColor(0xFF000000);
  v->LineWidth(2);
  return v;
}
// The vector context's line: 2 px with round joins.
void CairoLine(cairo_t* cr) {
  cairo_set_line_width(cr, 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}
void CairoFillAndStroke(cairo_t* cr) {
  CairoColour(cr, SwapRedBlue(kFill));
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_stroke(cr);
}

void OrbitEllipse(IVectorContext* V, double X) { V->Ellipse(X, 256, 200, 120); }
void CairoEllipse(cairo_t* cr, double X) {
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, X, 256);
  cairo_scale(cr, 200, 120);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  CairoFillAndStroke(cr);
}

void BM_Ellipse_Orbit(benchmark::State& state) {
  IVectorContext* v = PaintedVector();
  int i = 0;
  for (auto _ : state) {
    OrbitEllipse(v, 256 + Jitter(i));
    ++i;
    benchmark::ClobberMemory();
  }
}

void BM_Ellipse_Cairo(benchmark::State& state) {
  cairo_t* cr = Shared().cr;
  CairoLine(cr);
  int i = 0;
  for (auto _ : state) {
    CairoEllipse(cr, 256 + Jitter(i));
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

void OrbitStar(IVectorContext* V, double Shift) {
  const auto p = Star(Shift);
  V->ResetPath();
  V->MoveTo(p[0].first, p[0].second);
  for (size_t k = 1; k < p.size(); ++k) V->LineTo(p[k].first, p[k].second);
  V->ClosePolygon();
  V->DrawPath(2);
}
void CairoStar(cairo_t* cr, double Shift) {
  const auto p = Star(Shift);
  cairo_new_path(cr);
  cairo_move_to(cr, p[0].first, p[0].second);
  for (size_t k = 1; k < p.size(); ++k) cairo_line_to(cr, p[k].first, p[k].second);
  cairo_close_path(cr);
  CairoFillAndStroke(cr);
}

void BM_Star_Orbit(benchmark::State& state) {
  IVectorContext* v = PaintedVector();
  int i = 0;
  for (auto _ : state) {
    OrbitStar(v, Jitter(i));
    ++i;
    benchmark::ClobberMemory();
  }
}

void BM_Star_Cairo(benchmark::State& state) {
  cairo_t* cr = Shared().cr;
  CairoLine(cr);
  int i = 0;
  for (auto _ : state) {
    CairoStar(cr, Jitter(i));
    ++i;
    benchmark::ClobberMemory();
  }
}

// Draws a shape once on each side onto the background and compares the two
// pictures (the surface samples a pixel at its index, cairo at its centre:
// cairo's disc is drawn half a pixel further on).
bool Check(const char* What, const std::function<void()>& Ours, const std::function<void()>& Cairo) {
  Target& t = Shared();
  std::fill(t.pixels.begin(), t.pixels.end(), 0xFF202020u);
  Ours();
  const std::vector<uint32_t> ours = t.pixels;
  std::fill(t.pixels.begin(), t.pixels.end(), 0xFF202020u);
  cairo_surface_mark_dirty(t.surface);
  Cairo();
  cairo_surface_flush(t.surface);
  int worst = 0;
  size_t drawn = 0, off = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    const uint32_t a = ours[i], b = t.pixels[i];
    drawn += a != 0xFF202020u || b != 0xFF202020u;
    int d = 0;
    for (int k = 0; k < 32; k += 8) d = std::max(d, std::abs((int)((a >> k) & 0xFF) - (int)((b >> k) & 0xFF)));
    worst = std::max(worst, d);
    off += d > 8;
  }
  const bool ok = drawn > 0 && worst <= kCheckWorst;
  std::printf("check %-26s %s: %zu of %zu pixels differ by more than 8, largest difference %d\n", What,
              ok ? "same" : "DIFFERENT", off, drawn, worst);
  return ok;
}

bool CheckAll() {
  Target& t = Shared();
  bool ok = true;
  for (int r : {5, 40, 200})
    ok = Check(("disc r " + std::to_string(r)).c_str(), [&] { t.dib->DrawDisc(kDisc, 256, 256, 0, (Single)r, 1); },
               [&] {
                 CairoColour(t.cr, kDisc);
                 CairoDisc(t.cr, 256, 256, r);
               }) &&
         ok;
  CairoLine(t.cr);
  ok = Check("ellipse", [] { OrbitEllipse(PaintedVector(), 256); }, [&] { CairoEllipse(t.cr, 256); }) && ok;
  ok = Check("star", [] { OrbitStar(PaintedVector(), 0); }, [&] { CairoStar(t.cr, 0); }) && ok;
  return ok;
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
  if (!CheckAll()) return 1;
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
