// The shared thread bank and animation timer stay callable at process exit,
// from exit handlers that run after the stand-in library's own clean-up.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "foundation/AnimTimerClient.h"
#include "foundation/QuickThreads.h"
#include "foundation/SharedLibs.h"

namespace {

struct Animated {
  int frames = 0;
  void Step() { ++frames; }
};
Animated gAnimated;

std::atomic<int> gStripes{0};
struct Striped {
  Integer Run(TThreadBankSlot*) {
    gStripes.fetch_add(1);
    return 0;
  }
};
Striped gStriped;
IThreadBank* gBank = nullptr;
TThreadBankJob* gJob = nullptr;

// Registered before the library is loaded, so it runs after the library's
// exit clean-up. Any failure changes the exit code.
void LateClientAtExit() {
  if (!AnimTimerRemoveObject(&gAnimated)) std::_Exit(3);
  if (AnimTimerRemoveObject(&gAnimated)) std::_Exit(4);
  // The clock has stopped: nothing more can be registered.
  if (AnimTimerAdd(false, AnimMethod<&Animated::Step>(&gAnimated))) std::_Exit(5);
  // A job still runs every stripe, on the waiting thread.
  gStripes = 0;
  if (RunThreadBankJob(gBank, gJob) != 4 || gStripes.load() != 4) std::_Exit(6);
  ReleaseThreadBankJob(gBank, gJob);
  // A late first use of the bank gets one that works too.
  IThreadBank* bank = nullptr;
  TThreadBankJob* job = nullptr;
  bank = AcquireThreadBankJob(1, job, 3, 0, ThreadBankMethod<&Striped::Run>(&gStriped));
  gStripes = 0;
  if (!bank || RunThreadBankJob(bank, job) != 3 || gStripes.load() != 3) std::_Exit(7);
  ReleaseThreadBankJob(bank, job);
}

}  // namespace

TEST(GlyphDepotExit, ClientsMayCallTheSharedServicesAfterTheLibraryCleanUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit(LateClientAtExit);
        if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0)
          SharedDllFolder = ORBIT_BIN_DIR "/";
        if (!AnimTimerAdd(false, AnimMethod<&Animated::Step>(&gAnimated))) std::_Exit(1);
        gBank = AcquireThreadBankJob(1, gJob, 4, 0, ThreadBankMethod<&Striped::Run>(&gStriped));
        if (!gBank || RunThreadBankJob(gBank, gJob) != 4 || gStripes.load() != 4) std::_Exit(2);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
