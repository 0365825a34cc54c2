/*
 * Checks the wrappers around optional desktop-composition and DPI functions. InitVistaUtil fills
 * function pointers in Vista and DoneVistaUtil takes the library away; the wrappers return a
 * fallback when an entry is absent. The pointers are global, so tests that alter them run
 * InitVistaUtil again afterwards. Fakes stand in for the compositor where the arguments passed on
 * matter.
 */
#include <gtest/gtest.h>

#include "display/Display.h"
#include "foundation/VistaUtil.h"

namespace {

// A compositor that records what it was asked.
struct FakeCompositor {
  // Static, because the bound entries are plain function pointers and carry no object.
  static inline BOOL composition = TRUE;
  static inline int blurCalls = 0;
  static inline DWM_BLURBEHIND last{};
  static HRESULT WINAPI IsEnabled(BOOL* On) {
    *On = composition;
    return S_OK;
  }
  static HRESULT WINAPI Blur(HWND, const DWM_BLURBEHIND* Bb) {
    ++blurCalls;
    last = *Bb;
    return S_OK;
  }
};

// Swaps the bound entries for fakes and rebinds the real ones afterwards.
class VistaUtilFake : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeCompositor::composition = TRUE;
    FakeCompositor::blurCalls = 0;
    FakeCompositor::last = {};
    Vista::DwmIsCompositionEnabled = &FakeCompositor::IsEnabled;
    Vista::DwmEnableBlurBehindWindow = &FakeCompositor::Blur;
  }
  // Rebinding also undoes entries that a single test set or cleared.
  void TearDown() override { InitVistaUtil(); }
};

}  // namespace

TEST(VistaUtil, BindsWhatTheLayerImplements) {
  InitVistaUtil();
  // The layer offers the physical cursor, layered updates, monitor DPI and
  // the composition state and timing, but no blur and no DPI virtualisation.
  EXPECT_EQ(reinterpret_cast<void*>(Vista::GetPhysicalCursorPos), reinterpret_cast<void*>(&GetPhysicalCursorPos));
  EXPECT_EQ(reinterpret_cast<void*>(Vista::SetPhysicalCursorPos), reinterpret_cast<void*>(&SetPhysicalCursorPos));
  EXPECT_EQ(reinterpret_cast<void*>(Vista::UpdateLayeredWindowIndirect),
            reinterpret_cast<void*>(&UpdateLayeredWindowIndirect));
  EXPECT_EQ(reinterpret_cast<void*>(Vista::GetDpiForMonitor), reinterpret_cast<void*>(&GetDpiForMonitor));
  EXPECT_NE(Vista::DwmGetCompositionTimingInfo, nullptr);
  EXPECT_TRUE(IsDwmAvailable());
  EXPECT_EQ(Vista::DwmEnableBlurBehindWindow, nullptr);
  EXPECT_EQ(Vista::LogicalToPhysicalPoint, nullptr);
  EXPECT_EQ(Vista::IsProcessDPIAware, nullptr);
}

// The wrapper gets a null window here. No composition makes the blur call return false, yet the
// timing query still succeeds.
TEST(VistaUtil, HeadlessDisplayHasNoCompositionAndSixtyHertzTiming) {
  InitVistaUtil();
  EXPECT_FALSE(IsDwmCompositionEnabled());
  EXPECT_FALSE(EnableBlurBehind(nullptr, true));
  DWM_TIMING_INFO info{};
  info.cbSize = sizeof(info);
  ASSERT_EQ(GetDwmTimingInfo(nullptr, info), S_OK);
  // Copies: the record is byte-packed.
  uint32_t num = info.rateRefresh.uiNumerator, den = info.rateRefresh.uiDenominator;
  ULONGLONG period = info.qpcRefreshPeriod, vblank = info.qpcVBlank;
  EXPECT_EQ(num, 60u);
  EXPECT_EQ(den, 1u);
  LARGE_INTEGER freq, now;
  QueryPerformanceFrequency(&freq);
  // Read after the timing query, so the blank reported there can't lie more than one period past
  // this moment.
  QueryPerformanceCounter(&now);
  // Whole-number division, as the period is counted in ticks. Blanks fall on multiples of it,
  // which the remainder check below relies on.
  EXPECT_EQ(period, (ULONGLONG)freq.QuadPart / 60);
  // The next vertical blank lies within one period ahead.
  EXPECT_LE(vblank, (ULONGLONG)now.QuadPart + period);
  EXPECT_EQ(vblank % period, 0u);
  // A record of the wrong size is refused.
  DWM_TIMING_INFO bad{};
  bad.cbSize = 100;
  EXPECT_EQ(GetDwmTimingInfo(nullptr, bad), E_INVALIDARG);
}

// Each wrapper has its own fallback: false, E_NOTIMPL, or a point left as it was. E_NOTIMPL sets a
// missing entry apart from the E_INVALIDARG of a badly sized record.
TEST(VistaUtil, WithoutTheLibraryEveryWrapperFallsBack) {
  DoneVistaUtil();
  EXPECT_FALSE(IsDwmAvailable());
  EXPECT_FALSE(IsDwmCompositionEnabled());
  EXPECT_FALSE(SetBlurBehind(nullptr, true, false, nullptr));
  DWM_TIMING_INFO info{};
  info.cbSize = sizeof(info);
  EXPECT_EQ(GetDwmTimingInfo(nullptr, info), E_NOTIMPL);
  TPoint p{12, -7};
  LogicalToPhysicalPt(nullptr, p);
  EXPECT_EQ(p, (TPoint{12, -7}));
  // Binds the entries again for the tests that follow.
  InitVistaUtil();
}

// The flags say which fields count: 1 for enable, 2 for region, 4 for transition. Without a region
// that is 1 + 4 = 5, with one 7. The handle value 1 is treated like null, so no region is sent.
// True goes out as -1, so comparing with TRUE would fail.
TEST_F(VistaUtilFake, BlurRecordFlagsAndRegion) {
  // An invented handle; the fake just stores it, and nothing uses it as a region.
  HRGN real = reinterpret_cast<HRGN>(0x1234);
  struct Case {
    bool enable, transition;
    HRGN region;
    DWORD flags;
    BOOL fEnable, fTransition;
    HRGN sent;
  } cases[] = {
      {true, false, reinterpret_cast<HRGN>(1), 5, -1, 0, nullptr},
      {true, true, nullptr, 5, -1, -1, nullptr},
      {false, false, real, 7, 0, 0, real},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetBlurBehind(nullptr, c.enable, c.transition, c.region));
    EXPECT_EQ(FakeCompositor::last.dwFlags, c.flags);
    EXPECT_EQ(FakeCompositor::last.fEnable, c.fEnable);
    EXPECT_EQ(FakeCompositor::last.fTransitionOnMaximized, c.fTransition);
    EXPECT_EQ(FakeCompositor::last.hRgnBlur, c.sent);
  }
  EXPECT_TRUE(EnableBlurBehind(nullptr, true));
  EXPECT_EQ(FakeCompositor::last.dwFlags, 5u);
}

// Two separate reasons for false: composition is off, in which case the blur entry isn't reached,
// or composition is on but the entry is null.
TEST_F(VistaUtilFake, CompositionOffNeverCallsTheCompositor) {
  FakeCompositor::composition = FALSE;
  EXPECT_FALSE(SetBlurBehind(nullptr, true, false, nullptr));
  EXPECT_EQ(FakeCompositor::blurCalls, 0);
  FakeCompositor::composition = TRUE;
  Vista::DwmEnableBlurBehindWindow = nullptr;
  EXPECT_FALSE(EnableBlurBehind(nullptr, true));
}

TEST_F(VistaUtilFake, LogicalToPhysicalUsesTheEntryWhenPresent) {
  // Doubling makes the call visible: 3, 4 becomes 6, 8, whereas the fallback would leave the point
  // alone.
  Vista::LogicalToPhysicalPoint = [](HWND, LPPOINT P) -> BOOL {
    P->x *= 2;
    P->y *= 2;
    return TRUE;
  };
  TPoint p{3, 4};
  LogicalToPhysicalPt(nullptr, p);
  EXPECT_EQ(p, (TPoint{6, 8}));
}

// The answer is asked of the backend at each call, so it changes without binding again.
TEST(VistaUtil, CompositionFollowsTheDisplayBackend) {
  struct Composing : orbit::display::Backend {
    const char* Name() const override { return "composing"; }
    bool CompositionEnabled() const override { return true; }
  } backend;
  InitVistaUtil();
  orbit::display::Install(&backend);
  EXPECT_TRUE(IsDwmCompositionEnabled());
  // The backend is a local, so it has to be uninstalled before the test returns.
  orbit::display::Install(nullptr);
  EXPECT_FALSE(IsDwmCompositionEnabled());
}
