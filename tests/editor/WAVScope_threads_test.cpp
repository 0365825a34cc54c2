// The spectrum spread over the thread bank equals the one-worker spectrum.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "audio/dsp/DSP_IPP.h"
#include "editor/WAVScope.h"
#include "foundation/SharedLibs.h"
#include "platform/support/Watchdog.h"

namespace {

// Draws one two-channel signal with threading off, then on, and requires identical image bytes,
// for both values of Reassign. The helper switches the mode on the scope it is given and draws
// over a known background. SharedWith is only a flag: its pixels are never read, and the twin is a
// copy of the new image that lives until drawing ends.
std::unique_ptr<TDIB> Spectrum(THQWAVScope& S, bool Threaded, TDIB* SharedWith) {
  S.SetThreaded(Threaded ? 1 : 0);
  std::unique_ptr<TDIB> d(TDIB::CreateSized(240, 96, 32, true));
  d->FillRect(TRect{0, 0, 240, 96}, 0xFF202020, 256);
  // Sharing the image: the first write must not unshare it on every worker at once.
  std::unique_ptr<TDIB> twin;
  if (SharedWith) twin.reset(TDIB::CreateCopy(d.get(), false));
  S.DrawSpectrum(d.get(), 0, 96, 180, 0);
  return d;
}

}  // namespace

TEST(WAVScopeThreads, ThreadedSpectrumEqualsOneWorkerBitForBit) {
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  ASSERT_TRUE(BindIPP());
  Watchdog dog("threaded spectrum");
  TWAVSample w(2, sfInt16, 48000, true);
  auto* d = reinterpret_cast<int16_t*>(w.Data);
  for (Integer i = 0; i < 48000; ++i) {
    const double t = i / 44100.0;
    // The last term adds whole steps from -200 to 200 to the sweep, so the peak stays near 12200,
    // well inside 16 bits.
    d[2 * i] = (int16_t)(12000 * std::sin(2 * M_PI * (200 + 3000 * t) * t) + (Integer)((Int64)i * 7919 % 401) - 200);
    d[2 * i + 1] = (int16_t)(8000 * std::sin(2 * M_PI * 1500 * t));
  }
  for (Byte reassign : {0, 1}) {
    SCOPED_TRACE(reassign ? "reassigned" : "plain");
    THQWAVScope s(nullptr);
    s.Sample = &w;
    s.Reassign = reassign;
    s.SetFFTSize(128, 0);
    s.SetBandLayout(96, nullptr);
    s.Gradient.clear();
    s.SetLineColor(0x40A0FF);
    auto one = Spectrum(s, false, nullptr);
    auto many = Spectrum(s, true, one.get());
    ASSERT_NE(s.Bank, nullptr);
    EXPECT_GT(s.Bank->ThreadCount(), 1);
    Integer lit = 0;
    for (Integer y = 0; y < one->Height; ++y)
      for (Integer x = 0; x < one->Width; ++x) lit += *reinterpret_cast<uint32_t*>(one->GetPixelAddress(x, y)) != 0xFF202020;
    // Two blank images would also compare equal, so more than a quarter of the pixels, 5760 of 240
    // x 96, must differ from the background.
    EXPECT_GT(lit, one->Width * one->Height / 4);
    EXPECT_EQ(std::memcmp(one->GetPixels(), many->GetPixels(), (size_t)one->Stride * one->Height), 0);
    s.SetThreaded(0);
    s.Sample = nullptr;
  }
}
