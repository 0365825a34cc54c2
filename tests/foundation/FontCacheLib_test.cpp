// The binding of the font-cache library by name through the loader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/FontCacheLib.h"
#include "foundation/QuickThreads.h"
#include "foundation/SharedLibs.h"

namespace {
void UseBinFolder() {
  // The stand-in lives in the bin folder, not beside the test program.
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
}
}  // namespace

TEST(FontCacheLib, BindsTheEntriesByNameAndLeavesMissingOnesNil) {
  UseBinFolder();
  ASSERT_TRUE(LoadFontCacheLib());
  EXPECT_TRUE(LoadFontCacheLib());  // once per process
  EXPECT_NE(FontCacheLibModule(), nullptr);
  const TFontCacheEntries& e = FontCacheEntries();
  EXPECT_NE(e.AcquireSharedThreadBank, nullptr);
  EXPECT_NE(e.AcquireSharedAnimTimer, nullptr);
  EXPECT_NE(e.LoadSharedElastiqueDll, nullptr);
  ASSERT_NE(e.AcquireFont, nullptr);
  ASSERT_NE(e.CleanUp, nullptr);
  ASSERT_NE(e.GetStats, nullptr);
  Integer live = -1, made = -1;
  e.GetStats(&live, &made);
  EXPECT_GE(live, 0);
  EXPECT_GE(made, live);
  // The time-stretching library comes from the stand-in's own folder, the
  // same module on every call.
  HMODULE module = nullptr, again = nullptr;
  void* api = nullptr;
  void* api2 = nullptr;
  EXPECT_TRUE(e.LoadSharedElastiqueDll(&module, &api));
  EXPECT_TRUE(e.LoadSharedElastiqueDll(&again, &api2));
  EXPECT_NE(module, nullptr);
  EXPECT_NE(api, nullptr);
  EXPECT_EQ(module, again);
  EXPECT_EQ(api, api2);
  char path[4096];
  const DWORD n = GetModuleFileName(module, path, sizeof(path));
  EXPECT_EQ(std::string(path, n), std::string(ORBIT_BIN_DIR) + "/elastique.so");
}

// Without the library every service answers "not available"; run in a
// fresh process so that nothing has loaded the library yet.
TEST(FontCacheLib, WithoutTheLibraryNoBankIsHandedOut) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SharedDllFolder = "/nonexistent-orbit-folder/";
        EngineFolder.clear();
        HostFolder = "/nonexistent-orbit-folder/";
        bool ok = !LoadFontCacheLib() && FontCacheLibModule() == nullptr &&
                  FontCacheEntries().AcquireSharedThreadBank == nullptr;
        TThreadBankJob* job = reinterpret_cast<TThreadBankJob*>(0x1);
        ok = ok && AcquireThreadBankJob(1, job, 4, 0, TThreadBankCallback()) == nullptr;
        ok = ok && job == reinterpret_cast<TThreadBankJob*>(0x1);  // left untouched
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
