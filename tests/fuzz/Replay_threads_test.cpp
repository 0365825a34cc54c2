// Every target's seeds and committed inputs run through its check. Inputs
// under pending/ show faults still being mended and are not replayed. The
// WAV check's mapped file starts the sample read-ahead thread.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "foundation/SharedLibs.h"
#include "fuzz/Checks.h"
#include "win/WinClock.h"

void PrintTo(const TFuzzTarget& T, std::ostream* Os) { *Os << T.Name; }

// The codec libraries keep frame pointers out, so a fast unwind stops inside
// them and a leak the suppressions name by its outer library goes unmatched:
// under AddressSanitizer this program unwinds fully.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {
namespace fs = std::filesystem;

class Replay : public ::testing::TestWithParam<TFuzzTarget> {
 protected:
  void SetUp() override {
    orbit::SetVirtualClock(true);
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  }
};

TEST_P(Replay, SeedsAndCommittedInputsPassTheCheck) {
  const TFuzzTarget& t = GetParam();
  // The seeds made in code, and those the build made with outside tools.
  auto seeds = FuzzSeeds(t.Name);
  const fs::path made = fs::path(ORBIT_FUZZ_SEED_DIR) / t.Name;
  if (fs::is_directory(made))
    for (const auto& e : fs::directory_iterator(made)) {
      if (e.path().filename().string().rfind("seed-", 0) == 0) continue;  // those of FuzzSeeds
      std::ifstream f(e.path(), std::ios::binary);
      seeds.emplace_back((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
  EXPECT_FALSE(seeds.empty()) << "a target without seeds";
  for (size_t i = 0; i < seeds.size(); ++i) EXPECT_EQ(t.Check(seeds[i].data(), seeds[i].size()), "") << "seed " << i;
  const fs::path dir = fs::path(ORBIT_FUZZ_INPUTS) / t.Name;
  if (!fs::is_directory(dir)) return;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream f(e.path(), std::ios::binary);
    const std::vector<uint8_t> input((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(t.Check(input.data(), input.size()), "") << e.path().filename();
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, ::testing::ValuesIn(FuzzTargets()),
                         [](const auto& Info) { return std::string(Info.param.Name); });
}  // namespace
