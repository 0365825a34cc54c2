// With the vector-math library bound, the raster and signal routines that
// call it give the same results as their own loops (library missing).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/SoundProcs.h"
#include "graphics/DIBmp.h"
#include "graphics/RGBAlphaColorFillDIBRect.h"

namespace {

// Runs F once with the entries the process has (none in this program) and
// once with the stand-in library bound; returns both results.
template <class F>
auto BothWays(F f) {
  // The entry table is global, and the routines under test read it at each call. It is emptied for
  // the first run, which forces their own loops, and put back at the end.
  const TIPPEntries saved = IPPEntries;
  IPPEntries = TIPPEntries{};
  auto plain = f();
  HMODULE m = LoadLibrary(ORBIT_BIN_DIR "/vecmath_v2.so");
  // This function returns a value, so a fatal assertion cannot be used here. Without the library
  // the second run repeats the plain one, and this check is what fails.
  EXPECT_NE(m, nullptr);
  if (m) {
    EXPECT_TRUE(BindIPPEntries(m, IPPEntries));
  }
  auto bound = f();
  // Restored before the library is unloaded, since the bound entries point into its code.
  IPPEntries = saved;
  if (m) FreeLibrary(m);
  return std::make_pair(plain, bound);
}

std::vector<uint8_t> Pixels(TDIB& d) {
  const uint8_t* p = static_cast<const uint8_t*>(d.GetPixels());
  return std::vector<uint8_t>(p, p + d.GetImageSize());
}

std::unique_ptr<TDIB> Noise(int w, int h, int bpp, unsigned seed) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(w, h, bpp, true));
  // The fixed seed gives both runs the same starting bytes.
  std::mt19937 rng(seed);
  uint8_t* p = static_cast<uint8_t*>(d->GetPixels());
  for (int i = 0; i < d->GetImageSize(); ++i) p[i] = (uint8_t)rng();
  return d;
}

}  // namespace

TEST(VecmathParity, SurfaceRoutines) {
  for (int bpp : {24, 32}) {
    auto r = BothWays([bpp] {
      // The surface is made inside the lambda because the operations change it; each run must
      // start from fresh noise.
      auto d = Noise(37, 23, bpp, 9);
      d->SetClipRect(TRect{2, 3, 30, 20});
      d->FillRect(TRect{0, 0, 40, 6}, 0x80C0FF40, 300);
      d->SetBlendMode(1);
      d->FillRect(TRect{4, 4, 20, 20}, 0x30405060, 200);
      d->SetBlendMode(2);
      d->FillRect(TRect{10, 0, 40, 40}, 0x30405060, 100);
      d->SetBlendMode(0);
      d->AddToRect(TRect{0, 8, 40, 12}, 40);
      d->AddToRect(TRect{0, 12, 40, 14}, -70);
      d->TintRect(TRect{0, 14, 40, 18}, 0x10305070, 0x20202020);
      d->MultiplyRect(TRect{0, 16, 40, 19}, 1.7f);
      d->MultiplyRect(TRect{0, 19, 40, 40}, 0.3f);
      d->SetAlphaOpaque(TRect{0, 0, 10, 10});
      d->PremultiplyRect(TRect{0, 0, 37, 23});
      return Pixels(*d);
    });
    EXPECT_EQ(r.first, r.second) << bpp;
  }
}

TEST(VecmathParity, FillsRampsAndWindows) {
  auto fills = BothWays([] {
    std::vector<uint32_t> v(1000, 1);
    // Leaves 3 entries before and 7 after the filled part at 1, so a write outside it shows up as
    // a difference.
    FillDwords(v.data() + 3, 0x12345678, 990);
    return v;
  });
  EXPECT_EQ(fills.first, fills.second);
  auto ramps = BothWays([] {
    std::vector<int16_t> t(4 * 256 + 4 * 40);
    // Some lanes run out of the byte range, 10 - 100 below it and 20 + 1000 above it, so the
    // limiting is compared too.
    const Single base[4] = {0, 10, 20, 30}, delta[4] = {255, -100, 1000, 7};
    BuildColourRamp(t.data(), 256, base, delta, 0, 0);
    BuildColourRamp(t.data() + 4 * 256, 40, base, delta, 0.8f, 1);
    return t;
  });
  EXPECT_EQ(ramps.first, ramps.second);
  auto windows = BothWays([] {
    // Three windows are written; the last 64 floats stay zero and reveal a write past the third.
    std::vector<float> w(4 * 64);
    std::vector<double> sums;
    sums.push_back(FillWindow(w.data(), 64, 6, 5.0));
    sums.push_back(FillWindow(w.data() + 64, 64, 0, 0));
    sums.push_back(FillWindow(w.data() + 128, 64, 5, 0.3));
    return std::make_pair(w, sums);
  });
  // Floating-point results may differ in their last digits between the two ways, so these are
  // compared within a tolerance, unlike the integer results above.
  for (size_t i = 0; i < windows.first.first.size(); ++i)
    EXPECT_NEAR(windows.first.first[i], windows.second.first[i], 1e-6) << i;
  // The tolerance grows with the sum: a sum of 32 may differ by 0.00032.
  for (size_t i = 0; i < windows.first.second.size(); ++i)
    EXPECT_NEAR(windows.first.second[i], windows.second.second[i], 1e-5 * std::fabs(windows.first.second[i]));
}
