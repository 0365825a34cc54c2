// The vector-math binding: the table against the library's exports, the
// legacy fallback names, one message per missing entry, the floating-point
// state after binding, and calls through the entries' names.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/dsp/DSP_IPP.h"
#include "foundation/AllTools.h"
#include "foundation/SharedLibs.h"
#include "foundation/SysTools.h"

namespace {

// ORBIT_BIN_DIR has to be a string literal, since it is joined to the path at compile time. The
// trailing slash lets each test append its folder name directly.
const std::string kTestLibs = ORBIT_BIN_DIR "/../testlibs/";

// Views the table as an array of untyped pointers, so that slot i can be compared with
// IPPEntryNames[i]. This holds only while the struct consists of nothing but pointers, one per
// name.
void* const* Slots(const TIPPEntries& t) { return reinterpret_cast<void* const*>(&t); }

// Stops the build when a member is added without raising IPPEntryCount, or when a member is not
// pointer-sized. Either would make the indexing in Slots run past the table or read the wrong
// entry.
static_assert(sizeof(TIPPEntries) == IPPEntryCount * sizeof(void*), "the table is one pointer per entry");

TEST(DSP_IPP, BindsEveryEntryOfTheLibraryInTableOrder) {
  ASSERT_TRUE(BindIPP());
  ASSERT_TRUE(IPPAvailable());
  HMODULE m = GetIPPModule();
  ASSERT_NE(m, nullptr);
  for (int i = 0; i < IPPEntryCount; ++i) {
    FARPROC p = GetProcAddress(m, IPPEntryNames[i]);
    ASSERT_NE(p, nullptr) << "not exported: " << IPPEntryNames[i];
    // Compares addresses slot by slot, because two swapped members would still both be non-null
    // and bind without a message.
    EXPECT_EQ(Slots(IPPEntries)[i], reinterpret_cast<void*>(p)) << IPPEntryNames[i];
  }
  // The names are the ones the callers use, first and last of the table.
  EXPECT_STREQ(IPPEntryNames[0], "ippMalloc");
  EXPECT_STREQ(IPPEntryNames[IPPEntryCount - 1], "ippiCopyReplicateBorder_8u_C4R");
  // A call written with the plain function name must reach the pointer in the global table, not
  // some other symbol.
  EXPECT_EQ(reinterpret_cast<void*>(ippsMul_32f), reinterpret_cast<void*>(IPPEntries.ippsMul_32f));
}

TEST(DSP_IPP, SecondBindReturnsAtOnce) {
  ASSERT_TRUE(BindIPP());
  HMODULE before = GetIPPModule();
  auto slot = IPPEntries.ippsZero_8u;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(BindIPP());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(GetIPPModule(), before);
  EXPECT_EQ(IPPEntries.ippsZero_8u, slot);
}

TEST(DSP_IPP, BindingTheFullLibraryWritesNoMessage) {
  TIPPEntries table;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(BindIPPEntries(GetIPPModule(), table));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DSP_IPP, MissingEntryGivesOneMessageAndTheRestIsBound) {
  HMODULE m = LoadLibrary((kTestLibs + "vecmath_missing/vecmath_v2.so").c_str());
  ASSERT_NE(m, nullptr);
  TIPPEntries table;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(BindIPPEntries(m, table));
  const std::string out = testing::internal::GetCapturedStderr();
  // Position 0 means the message is the first thing written. The search from position 1 below
  // would then find a second one.
  EXPECT_EQ(out.find("IPP function not found: ippsFlip_16u_I"), 0u) << out;
  EXPECT_EQ(out.find("IPP function not found", 1), std::string::npos) << "more than one message: " << out;
  // Each comparison adds 0 or 1, so the sum counts the filled slots. One less than the full count
  // shows that binding goes on past the missing entry.
  int bound = 0;
  for (int i = 0; i < IPPEntryCount; ++i) bound += Slots(table)[i] != nullptr;
  EXPECT_EQ(bound, IPPEntryCount - 1);
  EXPECT_EQ(table.ippsFlip_16u_I, nullptr);
  FreeLibrary(m);
}

TEST(DSP_IPP, EntryExportedOnlyUnderItsLegacyNameIsBoundToIt) {
  HMODULE m = LoadLibrary((kTestLibs + "vecmath_legacy/vecmath_v2.so").c_str());
  ASSERT_NE(m, nullptr);
  // Precondition: with the plain name absent, a filled slot can only have come from the fallback
  // name.
  ASSERT_EQ(GetProcAddress(m, "ippsFlip_16u_I"), nullptr);
  TIPPEntries table;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(BindIPPEntries(m, table));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(reinterpret_cast<void*>(table.ippsFlip_16u_I),
            reinterpret_cast<void*>(GetProcAddress(m, "legacy90ippsFlip_16u_I")));
  uint16_t v[3] = {1, 2, 3};
  EXPECT_EQ(table.ippsFlip_16u_I(v, 3), ippStsNoErr);
  EXPECT_EQ(v[0], 3);
  FreeLibrary(m);
}

TEST(DSP_IPP, BindingLeavesFlushToZeroAndTheProcessControlWord) {
  // Another rounding mode before the binding: afterwards the process's own
  // control word is back, flush-to-zero (and DAZ where the processor has it)
  // included.
  _mm_setcsr((_mm_getcsr() & ~0x6000u) | 0x2000u);
  TIPPEntries table;
  BindIPPEntries(GetIPPModule(), table);
  // The mask drops the six lowest bits, the sticky exception flags, which ordinary arithmetic may
  // set at any time. The control bits remain.
  const unsigned csr = _mm_getcsr() & 0xFFC0u;
  if (DefaultMXCSR != -1) {
    EXPECT_EQ(csr, (unsigned)DefaultMXCSR & 0xFFC0u);
  }
  // 0x8000 is flush-to-zero. The rounding bits 0x6000 must read 0, round to nearest, although
  // 0x2000 (round down) was set above.
  EXPECT_EQ(csr & 0x8000u, 0x8000u);
  EXPECT_EQ(csr & 0x6000u, 0u);
  // Volatile keeps the compiler from folding the product at compile time, where the control word
  // has no effect. 1e-38 * 1e-3 is 1e-41, below the smallest normal single of about 1.18e-38, so
  // it is flushed to 0.
  volatile float tiny = 1e-38f;
  volatile float r = tiny * 1e-3f;  // would be a denormal
  EXPECT_EQ(r, 0.0f);
}

TEST(DSP_IPP, EntriesCallByName) {
  ASSERT_TRUE(IPPAvailable());
  std::vector<float> a = {1, 2, 3, 4}, b = {2, 2, 2, 2}, c(4);
  ASSERT_EQ(ippsMul_32f(a.data(), b.data(), c.data(), 4), ippStsNoErr);
  EXPECT_EQ(c[3], 8);
  // A real FFT set up the way the FFT object does it.
  const int order = 4, n = 16;
  int specSize, initSize, workSize;
  ASSERT_EQ(ippsFFTGetSize_R_32f(order, IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate, &specSize, &initSize, &workSize),
            ippStsNoErr);
  Ipp8u* spec = static_cast<Ipp8u*>(ippMalloc(specSize));
  Ipp8u* init = static_cast<Ipp8u*>(ippMalloc(initSize));
  IppsFFTSpec_R_32f* s = nullptr;
  ASSERT_EQ(ippsFFTInit_R_32f(&s, order, IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate, spec, init), ippStsNoErr);
  // The init buffer is needed only during the init call. The spec buffer holds what s points to
  // and must live until the last transform.
  ippFree(init);
  std::vector<float> x(n), y(n);
  // Exactly three cycles in 16 samples put the whole signal into bin 3, with no leakage into
  // others.
  for (int i = 0; i < n; ++i) x[i] = std::cos(2 * M_PI * 3 * i / n);
  ASSERT_EQ(ippsFFTFwd_RToPack_32f(x.data(), y.data(), s, nullptr), ippStsNoErr);
  // The packed order is R0, R1, I1, R2, I2, R3, so the real part of bin k sits at 2k - 1, here
  // index 5. The forward transform is unscaled and gives 16 / 2 = 8.
  EXPECT_NEAR(y[2 * 3 - 1], n / 2.0, 1e-4);  // R3
  // The flag divides by n on the inverse only, so the round trip returns the input itself.
  ASSERT_EQ(ippsFFTInv_PackToR_32f_I(y.data(), s, nullptr), ippStsNoErr);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(y[i], x[i], 1e-5);
  ippFree(spec);
}

TEST(DSP_IPP, UnbindFreesAndALaterBindLoadsAgain) {
  ASSERT_TRUE(BindIPP());
  UnbindIPP();
  EXPECT_EQ(GetIPPModule(), nullptr);
  EXPECT_FALSE(IPPAvailable());
  EXPECT_TRUE(BindIPP());
  EXPECT_NE(GetIPPModule(), nullptr);
  EXPECT_TRUE(IPPAvailable());
  float v[2] = {0, 0};
  // A call through the table shows that the slots were filled again after the unbind, not just
  // that a module is loaded.
  EXPECT_EQ(ippsSet_32f(1.5f, v, 2), ippStsNoErr);
  EXPECT_EQ(v[1], 1.5f);
}

// Binds through the loader from Folder as the shared-library folder, then
// puts the normal library back.
class DSP_IPPFolder : public testing::Test {
 protected:
  // Must return void, as ASSERT_EQ needs. A failed assertion leaves only this function, and the
  // calling test runs on.
  static void PointAt(const std::string& folder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvane\\Shared\\Paths", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size counts the terminating zero, which a REG_SZ value includes.
    RegSetValueEx(key, "Shared DLLs", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                  (DWORD)folder.size() + 1);
    RegCloseKey(key);
    // Without this, BindIPP would return at once with the library already loaded, and the new
    // folder would have no effect.
    UnbindIPP();
    SharedDllFolder.clear();
    InitSharedPaths();
  }
  // Runs after a failed assertion too. The stored folder and the binding outlive a single test, so
  // later tests would otherwise run against the library chosen here.
  void TearDown() override {
    PointAt(ORBIT_BIN_DIR);
    EXPECT_TRUE(BindIPP());
    EXPECT_TRUE(IPPAvailable());
  }
};

TEST_F(DSP_IPPFolder, LibraryWithAMissingEntryStaysLoadedButIsNotAvailable) {
  PointAt(kTestLibs + "vecmath_missing");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(BindIPP());
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(GetIPPModule(), nullptr);
  EXPECT_FALSE(IPPAvailable());
  EXPECT_EQ(IPPEntries.ippsFlip_16u_I, nullptr);
  EXPECT_NE(IPPEntries.ippsFlip_32f_I, nullptr);
  EXPECT_EQ(out, "IPP function not found: ippsFlip_16u_I\n");
  // Loaded is loaded: a second call returns at once.
  EXPECT_TRUE(BindIPP());
  // A true result from the second BindIPP says only that a library is loaded. IPPAvailable is the
  // one to ask before calling entries.
  EXPECT_FALSE(IPPAvailable());
}

TEST_F(DSP_IPPFolder, MissingLibraryIsReportedOnceAndLeavesNothingAvailable) {
  // The process id keeps test processes running side by side from sharing, and removing, the same
  // folder.
  const std::string empty = std::filesystem::temp_directory_path() / ("orbit-no-vecmath-" + std::to_string(getpid()));
  std::filesystem::create_directories(empty);
  PointAt(empty);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(BindIPP());
  EXPECT_FALSE(BindIPP());
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(GetIPPModule(), nullptr);
  EXPECT_FALSE(IPPAvailable());
  // One clear message per process, not per attempt.
  size_t first = out.find("vector-math library was not found");
  // The message may be absent here if something earlier in the process already used up its one
  // showing, so only a repeat counts as a failure.
  if (first != std::string::npos) {
    EXPECT_EQ(out.find("vector-math library was not found", first + 1), std::string::npos);
  }
  std::filesystem::remove_all(empty);
}

}  // namespace

// Once bound, the foundation's byte moves and fills run through the library
// and still allow overlap.
TEST(DSP_IPP, FoundationByteRoutinesRunThroughTheBinding) {
  ASSERT_TRUE(BindIPP());
  std::vector<Byte> b = {1, 2, 3, 4, 5, 6, 7, 8};
  // Source bytes 0 to 4 overlap target bytes 2 to 6. A plain forward byte copy would reread what
  // it had just written and give 1, 2, 1, 2, 1, 2, 1, 8.
  MoveBytes(b.data(), b.data() + 2, 5);
  EXPECT_EQ(b, (std::vector<Byte>{1, 2, 1, 2, 3, 4, 5, 8}));
  // Clears indexes 1 to 3. The untouched 1 before and 3 after show that the fill keeps to its
  // bounds.
  ZeroBytes(b.data() + 1, 3);
  EXPECT_EQ(b, (std::vector<Byte>{1, 0, 0, 0, 3, 4, 5, 8}));
}
