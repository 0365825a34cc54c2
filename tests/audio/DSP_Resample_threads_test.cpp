// The resampler on a memory-mapped sample (the read-ahead thread runs).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/WAVFiles.h"
#include "audio/WAVUnit.h"
#include "audio/WAVWriter.h"
#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/DSP_Resample.h"
#include "support/PeerFiles.h"
#include "support/RiffBytes.h"
#include "support/ScratchDir.h"
#include "support/ResampleSamples.h"

namespace {

// A memory-mapped sample renders exactly as its resident copy, also where
// blocks cross the mapped views.
TEST(Resampler, MappedSampleRendersAsItsResidentCopy) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char dir[] = "/tmp/orbit-resample-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/m.wav";
  const Integer frames = 200000;
  std::unique_ptr<TWAVSample> src(MakeSample(2, sfInt16, Noise((size_t)frames * 2, 11)));
  SaveWAVToFile(src.get(), file, 0, frames - 1, wfNoMetadata, false);
  TWAVSample mapped;
  // MapFile is set before loading, since it decides how the file is opened. The check on
  // IsResident below makes sure that two resident copies are not compared with each other.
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
      // The half frame keeps the case with ratio 1 from being a plain copy of whole frames, so it
      // runs through the kernel too.
      r->Position = 20000.5;
    }
    std::vector<Single> x(2 * 5000), y(2 * 5000);
    // 40 blocks ask for 200000 frames, enough to go past the end of the range or round the loop.
    // At ratio 3.7 a block takes 18500 source frames, so the data ends in the ninth block; after
    // that both sides must return 0.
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

// One value that is not finite counts as 0: every other frame of the
// result is what the same sample with a 0 there gives, on resident and
// mapped samples, through the resampler and the FFT low-pass.
TEST(Resampler, NonFiniteValuesCountAsZeroWhenTheRateChanges) {
  if (!IPPAvailable()) GTEST_SKIP() << "no vector-math library";
  constexpr Integer kFrames = 44100;
  std::vector<double> clean((size_t)kFrames * 2);
  for (size_t i = 0; i < clean.size(); ++i)
    clean[i] = 0.4 * std::sin(0.003 * (double)i) + 0.1 * std::sin(0.31 * (double)i);
  // The right channel of frame 20000, far from both ends. The clean copy holds 0 there, so it is
  // the result expected for each bad value.
  const size_t at = 2 * 20000 + 1;
  clean[at] = 0;
  TScratchDir dir;
  struct Case {
    const char* Name;
    Integer Step;
    double To;
  } cases[] = {{"resampler, up", 9, 48000}, {"resampler, down", 9, 22050}, {"FFT low-pass, down", 10, 22050}};
  for (const float bad : {(float)NAN, (float)INFINITY, -(float)INFINITY})
    for (const bool mapped : {false, true})
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Name << ", value " << bad << (mapped ? ", mapped" : ", resident"));
        // Converted afresh for each case, because SetSampleRate changes the sample in place.
        std::unique_ptr<TWAVSample> want(MakeSample(2, sfFloat32, clean));
        want->SetSampleRate(c.Step, c.To);
        std::vector<double> dirty = clean;
        dirty[at] = bad;
        std::unique_ptr<TWAVSample> s;
        if (mapped) {
          TRiffBytes data, body;
          for (double v : dirty) data.f32((float)v);
          // Format tag 3 is IEEE float in a WAV file, and 8 bytes a frame are two channels of 32
          // bits.
          body.chunk("fmt ", PcmFmt(3, 2, 44100, 32, 8)).chunk("data", data);
          // The cases share one file name. The sample mapped before is already destroyed when the
          // file is written again, as s lives for a single case.
          const std::string file = dir.Path("nan.wav");
          WriteAll(file, RiffImage(body));
          s = std::make_unique<TWAVSample>();
          s->MapFile = true;
          ASSERT_EQ(LoadWAVFile(s.get(), file), 0);
          ASSERT_FALSE(s->IsResident());
        } else {
          s.reset(MakeSample(2, sfFloat32, dirty));
        }
        s->SetSampleRate(c.Step, c.To);
        // The lengths must agree first, or the loop below could read past the shorter sample.
        ASSERT_EQ(s->Length, want->Length);
        const float* a = reinterpret_cast<const float*>(s->Data);
        const float* b = reinterpret_cast<const float*>(want->Data);
        size_t differ = 0;
        // NaN equals nothing, so a NaN left in the result counts as a difference. Counting gives
        // one number per case where an assertion would report each sample.
        for (size_t i = 0; i < (size_t)s->Length * 2; ++i) differ += !(a[i] == b[i]);
        EXPECT_EQ(differ, 0u);
      }
}
