// Knob painting speed in one run: a 48 x 48 knob in the heaviest looks and
// in the envelope editor's look, repainted at half highlight, each against
// the hue wheel's look; that look against cairo filling the same ring and
// disc; and a chrome cap painted from its cache against its live paint.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/DIBmp.h"
#include "graphics/DIBmp_AGG.h"
#include "ui/CommonQuickControls.h"
#include "RatioReport.h"
#include "ProductLibraries.h"

ORBIT_BENCH_NEEDS(orbit_bench::VectorMath, orbit_bench::Rasteriser);

namespace {

constexpr int kSide = 48;
constexpr double kPi = 3.14159265358979323846;

struct Target {
  std::vector<uint32_t> pixels = std::vector<uint32_t>((size_t)kSide * kSide, 0xFF3E4448u);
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

// The editor's hue wheel: a full-circle endless flat gauge.
void HueLook(TVectorWheel& K) {
  K.SetMinMax(1, 256);
  K.StartAngle = K.EndAngle = 1.5f * (float)kPi;
  K.SetOptions(K.Options + wwEndless);
  K.RailStyle = VWR_FlatGauge;
}
void HeavyLook(TVectorWheel& K) {
  K.RailStyle = VWR_InterFillIn;
  K.SetGearStyle(VWG_Cog);
  K.GearTexture = VWGT_BevelledGlossy;
  K.CapStyle = VWC_Chrome2;
}
void EditorLook(TVectorWheel& K) {
  K.SetGearStyle(VWG_Dented);
  K.GearTexture = VWGT_Plain;
  K.CapStyle = VWC_GearOutline;
  K.PointerStyle = VWP_LongestLine;
}
void ChromeLook(TVectorWheel& K) { K.CapStyle = VWC_Chrome2; }

// Cache: 0 live, 2 the pressed look cached (painted at full highlight).
void PaintKnob(benchmark::State& state, const std::function<void(TVectorWheel&)>& Look, Integer Cache,
               Single Glow = 0.5f) {
  TVectorWheel k(nullptr);
  k.SetBounds(0, 0, kSide, kSide);
  Look(k);
  k.SetValue(k.Max / 2);
  k.DisplayValue = 0.5;
  k.GlowLevel = Glow;
  if (Cache) k.SetCache(Cache);
  TDIB& d = *Shared().dib;
  k.QuickCanvas()->DIB = &d;
  for (auto _ : state) {
    k.Paint();
    benchmark::ClobberMemory();
  }
  k.QuickCanvas()->DIB = nullptr;
}

void BM_Knob_Hue(benchmark::State& s) { PaintKnob(s, HueLook, 0); }
void BM_Knob_Heavy(benchmark::State& s) { PaintKnob(s, HeavyLook, 0); }
void BM_Knob_Editor(benchmark::State& s) { PaintKnob(s, EditorLook, 0); }
void BM_Knob_Chrome_Live(benchmark::State& s) { PaintKnob(s, ChromeLook, 0, 1); }
void BM_Knob_Chrome_Cached(benchmark::State& s) { PaintKnob(s, ChromeLook, 2, 1); }

// What the hue wheel fills: the dark rim ring and the face disc.
void BM_Ring_Cairo(benchmark::State& state) {
  cairo_t* cr = Shared().cr;
  const double c = kSide / 2.0, r = c - 1;
  for (auto _ : state) {
    cairo_new_path(cr);
    cairo_set_source_rgba(cr, 0.2, 0.2, 0.2, 1);
    cairo_arc(cr, c, c, r + 1, 0, 2 * kPi);
    cairo_arc_negative(cr, c, c, r - 0.2, 2 * kPi, 0);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.6, 0.6, 0.6, 1);
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    cairo_fill(cr);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Knob_Hue);
BENCHMARK(BM_Knob_Heavy);
BENCHMARK(BM_Knob_Editor);
BENCHMARK(BM_Knob_Chrome_Live);
BENCHMARK(BM_Knob_Chrome_Cached);
BENCHMARK(BM_Ring_Cairo);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Ratio("heaviest look / hue wheel", "BM_Knob_Heavy", "BM_Knob_Hue", "reported");
  reporter.Ratio("editor look / hue wheel", "BM_Knob_Editor", "BM_Knob_Hue", "reported");
  reporter.Ratio("hue wheel / cairo ring and disc", "BM_Knob_Hue", "BM_Ring_Cairo", "reported");
  reporter.Ratio("cached chrome cap / live", "BM_Knob_Chrome_Cached", "BM_Knob_Chrome_Live", "target <= 0.5");
  benchmark::Shutdown();
  return 0;
}
