// The resampler on a memory-mapped sample (the read-ahead thread runs).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/WAVFiles.h"
#include "audio/WAVUnit.h"
#include "audio/WAVWriter.h"
#include "audio/dsp/DSP_Resample.h"
#include "support/ResampleSamples.h"

namespace {

// A memory-mapped sample renders exactly as its resident copy, also where
// blocks cross the mapped views.
TEST(Resampler, MappedSampleRendersAsItsResidentCopy) {
  char dir[] = "/tmp/orbit-resample-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/m.wav";
  const Integer frames = 200000;
  std::unique_ptr<TWAVSample> src(MakeSample(2, sfInt16, Noise((size_t)frames * 2, 11)));
  SaveWAVToFile(src.get(), file, 0, frames - 1, wfNoMetadata, false);
  TWAVSample mapped;
  mapped.MapFile = true;
  ASSERT_EQ(LoadWAVFile(&mapped, file), 0);
  ASSERT_FALSE(mapped.IsResident());
  struct {
    Integer Taps;
    Double Ratio;
    bool Loop;
  } cases[] = {{12, 1.0, false}, {12, 0.913, false}, {64, 3.7, false}, {1, 1.25, true}, {3, 0.5, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "taps " << c.Taps << " ratio " << c.Ratio);
    TResampler a, b;
    for (TResampler* r : {&a, &b}) {
      r->SetQuality(c.Taps);
      r->SetSource(r == &a ? &mapped : src.get(), c.Loop, 1000, 180000, 30000, 170000);
      r->SetRatio(c.Ratio);
      r->Position = 20000.5;
    }
    std::vector<Single> x(2 * 5000), y(2 * 5000);
    for (int block = 0; block < 40; ++block) {
      const Integer n1 = a.RenderSample(x.data(), 5000, false);
      const Integer n2 = b.Render(y.data(), 5000, false);
      ASSERT_EQ(n1, n2) << block;
      ASSERT_EQ(std::memcmp(x.data(), y.data(), (size_t)n1 * 2 * sizeof(Single)), 0) << block;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
