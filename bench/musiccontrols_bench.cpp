// Piano keyboard painting speed in one run: the sample dialog's 1001 x 36
// vector keyboard (classic style, 11-pixel gutter, notes 0..131) with a
// layer and three held keys, painted whole; against cairo filling the same
// key rectangles with the same vertical gradients into an ARGB32 surface of
// the same size; and the repaint of one key after it was pressed, against
// the whole paint.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <vector>

#include "foundation/AllTools.h"
#include "foundation/SharedLibs.h"
#include "graphics/DIBmp_AGG.h"
#include "graphics/QuickFont.h"
#include "ui/MusicControls.h"
#include "RatioReport.h"
#include "ProductLibraries.h"

// Times the keyboard control painted whole, one key repainted after each change, and cairo filling
// the same rectangles. Shared builds a single Bench on first use, and all three benchmarks draw
// into its one pixel buffer, which the TDIB and the cairo surface both address. Paint confines the
// control's drawing to a rectangle for the length of one call.
ORBIT_BENCH_NEEDS(orbit_bench::VectorMath, orbit_bench::Rasteriser, orbit_bench::FontCache);

namespace {

constexpr int kWidth = 1001, kHeight = 36;

struct Bench {
  Bench() {
    InitQuickFonts();
    kb = std::make_unique<TQuickVectorMIDIKb>(nullptr);
    kb->SetMaxKey(131);
    kb->SetGutterSize(11);
    kb->SetBounds(-25, 0, kWidth, kHeight);
    kb->SetLayerKey(0, 36);
    kb->SetLayerKey(1, 84);
    for (Integer n : {48, 55, 61}) kb->PressKey(n);
    dib.reset(TDIB::CreateSized(kWidth, kHeight, 32, false));
    kb->QuickCanvas()->DIB = dib.get();
    // The cairo surface borrows the DIB's pixels and stride without owning them, so it must be
    // destroyed before the DIB.
    cairoSurface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(dib->Pixels),
                                                       CAIRO_FORMAT_ARGB32, kWidth, kHeight, dib->Stride);
    cr = cairo_create(cairoSurface);
  }
  // This body runs before the members are destroyed, so cairo lets go of the pixels while they
  // still exist. The members then go in reverse order, the DIB before the keyboard, which is why
  // the canvas is detached here.
  ~Bench() {
    cairo_destroy(cr);
    cairo_surface_destroy(cairoSurface);
    kb->QuickCanvas()->DIB = nullptr;
  }
  void Paint(const TRect& R) {
    TPaintClip clip(dib.get(), R);
    kb->Paint();
  }
  std::unique_ptr<TQuickVectorMIDIKb> kb;
  std::unique_ptr<TDIB> dib;
  cairo_surface_t* cairoSurface = nullptr;
  cairo_t* cr = nullptr;
};

Bench& Shared() {
  static Bench b;
  return b;
}

void BM_Keyboard_FullPaint(benchmark::State& state) {
  Bench& b = Shared();
  const TRect all{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    b.Paint(all);
    benchmark::ClobberMemory();
  }
}

void BM_Keyboard_PressedKeyRepaint(benchmark::State& state) {
  Bench& b = Shared();
  TRect key;
  b.kb->KeyRect(64, key);
  bool down = false;
  for (auto _ : state) {
    // Pressing and releasing in turn makes the key really change before each repaint. The change
    // itself is timed as well.
    down = !down;
    if (down) b.kb->PressKey(64);
    else b.kb->ReleaseKey(64);
    b.Paint(key);
    benchmark::ClobberMemory();
  }
  // After an odd number of iterations the key is still down; releasing it leaves the shared
  // keyboard as it was found.
  if (down) b.kb->ReleaseKey(64);
}

// The same keys as vertical gradients: white keys first, black keys over them.
void BM_Keyboard_Cairo(benchmark::State& state) {
  Bench& b = Shared();
  struct Key {
    TRect r;
    double top[3], bottom[3];
  };
  std::vector<Key> keys;
  for (Integer pass = 0; pass < 2; ++pass)
    for (Integer n = 0; n <= 131; ++n) {
      // Pass 0 keeps the white notes and pass 1 the black ones, so the 132 notes end up in keys
      // once each, in painting order.
      if (IsBlackNote(n) != (pass == 1)) continue;
      Key k;
      b.kb->KeyRect(n, k.r);
      const TColor c = pass ? b.kb->BlackColors[0] : b.kb->WhiteColors[0];
      const TColor d = LightenColor(c, pass ? 32 : -24);
      for (int i = 0; i < 3; ++i) {
        // Each byte of the colour, lowest first, becomes a cairo component from 0 to 1: 0x80 gives
        // 0.502.
        k.top[i] = ((c >> (8 * i)) & 0xFF) / 255.0;
        k.bottom[i] = ((d >> (8 * i)) & 0xFF) / 255.0;
      }
      keys.push_back(k);
    }
  cairo_t* cr = b.cr;
  for (auto _ : state) {
    for (const Key& k : keys) {
      // Pattern coordinates are those of the surface, so each key needs its own gradient from its
      // top to its bottom edge.
      cairo_pattern_t* p = cairo_pattern_create_linear(0, k.r.Top, 0, k.r.Bottom);
      cairo_pattern_add_color_stop_rgb(p, 0, k.top[0], k.top[1], k.top[2]);
      cairo_pattern_add_color_stop_rgb(p, 1, k.bottom[0], k.bottom[1], k.bottom[2]);
      cairo_set_source(cr, p);
      cairo_rectangle(cr, k.r.Left, k.r.Top, k.r.Right - k.r.Left, k.r.Bottom - k.r.Top);
      cairo_fill(cr);
      // cairo_set_source holds its own reference, so the pattern lives on until the next source
      // replaces it.
      cairo_pattern_destroy(p);
    }
    // Makes cairo finish any pending drawing into the buffer within the timed iteration.
    cairo_surface_flush(b.cairoSurface);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Keyboard_FullPaint);
BENCHMARK(BM_Keyboard_PressedKeyRepaint);
BENCHMARK(BM_Keyboard_Cairo);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Ratio("keyboard full paint / cairo", "BM_Keyboard_FullPaint", "BM_Keyboard_Cairo", "target <= 2.0");
  reporter.Ratio("one pressed key / full paint", "BM_Keyboard_PressedKeyRepaint", "BM_Keyboard_FullPaint",
                 "target <= 0.1");
  benchmark::Shutdown();
  return 0;
}
