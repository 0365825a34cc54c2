// REX loops through the loop library's stand-in: slices rendered in order
// with a marker at each start, the creator texts, the tempo from the loop
// length, and the library's version and entry checks.
#include "audio/SmpLoader_REX.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "audio/Rex.h"
#include "foundation/SharedLibs.h"
#include "support/LoaderFixtures.h"
#include "support/ScratchDir.h"

namespace {

const std::string kLibs = ORBIT_BIN_DIR "/../testlibs/";

// Loads the library from Folder for the test's duration.
struct TRexFolder {
  String Saved = SharedDllFolder;
  explicit TRexFolder(const String& Folder) {
    UnloadREXDLL();
    SharedDllFolder = Folder;
  }
  ~TRexFolder() {
    UnloadREXDLL();
    SharedDllFolder = Saved;
  }
};

std::string WriteLoop(const TScratchDir& Dir, const std::vector<uint8_t>& Image) {
  const std::string f = Dir.Path("loop.rx2");
  std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(Image.data()), (std::streamsize)Image.size());
  return f;
}

// Slice i of a stereo loop: frames of value (i + 1) x 100 + j on the left,
// its negative on the right.
std::vector<TRexSliceImage> StereoSlices(int Count, int Frames) {
  std::vector<TRexSliceImage> s((size_t)Count);
  for (int i = 0; i < Count; ++i) {
    s[(size_t)i].Ticks = i * 3840;
    s[(size_t)i].Flags = 0;
    for (int j = 0; j < Frames; ++j) {
      s[(size_t)i].Values.push_back((int16_t)((i + 1) * 100 + j % 50));
      s[(size_t)i].Values.push_back((int16_t)-((i + 1) * 100 + j % 50));
    }
  }
  return s;
}

}  // namespace

TEST(SmpLoaderREX, SixteenSlicesOfAOneBarLoop) {
  TRexFolder lib(kLibs + "rex_111/");
  TScratchDir dir;
  const std::vector<std::string> creator = {"Ann", "(c) 2026", "example.org", "ann@example.org", "A loop."};
  // 61,440 ticks (four quarter notes) in 2 s at 8000 Hz.
  const std::string f = WriteLoop(dir, RexImage(2, 8000, 61440, StereoSlices(16, 1000), &creator));
  TWAVSample s;
  ASSERT_EQ(LoadREXFile(f, &s), 0);
  EXPECT_EQ(s.Channels, 2);
  EXPECT_EQ(s.SampleFormat, sfFloat32);
  EXPECT_EQ(s.Length, 16000);
  EXPECT_EQ(s.SampleRate, 8000);
  EXPECT_DOUBLE_EQ(s.Tempo, 120.0);
  EXPECT_EQ(s.FileName, f);
  EXPECT_TRUE(s.IsLoop);
  EXPECT_EQ(s.Comment,
            "Created by: Ann\r\nCopyright: (c) 2026\r\nURL: example.org\r\nEmail: ann@example.org\r\n\r\nA loop.");
  ASSERT_EQ(s.RegionCount(), 16);
  for (int i = 0; i < 16; ++i) {
    const TWAVRegion& r = s.Regions[(size_t)i];
    EXPECT_EQ(r.Start, i * 1000);
    EXPECT_TRUE(r.IsMarker());
    EXPECT_EQ(r.Note, "REX slice #" + std::to_string(i + 1));
    EXPECT_DOUBLE_EQ(r.BeatPosition, i * 0.25);
    String name;
    s.GetRegionName(i, name);
    EXPECT_EQ(name, "Marker #" + std::to_string(i + 1));
    const float* frame = reinterpret_cast<const float*>(s.Data) + (size_t)r.Start * 2 + 2 * 7;
    EXPECT_FLOAT_EQ(frame[0], ((i + 1) * 100 + 7) / 32768.0f);
    EXPECT_FLOAT_EQ(frame[1], -((i + 1) * 100 + 7) / 32768.0f);
  }

  TWAVSample plain;
  plain.ReadRegions = false;
  ASSERT_EQ(LoadREXFile(f, &plain), 0);
  EXPECT_EQ(plain.RegionCount(), 0);
  EXPECT_EQ(plain.Length, 16000);
}

TEST(SmpLoaderREX, MonoLoopsAndSlicesTheLibraryCannotGive) {
  TRexFolder lib(kLibs + "rex_111/");
  TScratchDir dir;
  std::vector<TRexSliceImage> slices = {
      {0, 0, {1000, 1000, 1000}},
      {100, 1, {2000, 2000}},     // no information: a zero-length slice
      {200, 2, {3000, 3000}},     // not renderable: silent
      {300, 0, {4000}},
  };
  const std::string f = WriteLoop(dir, RexImage(1, 44100, 15360, slices));
  TWAVSample s;
  ASSERT_EQ(LoadREXFile(f, &s), 0);
  EXPECT_EQ(s.Channels, 1);
  EXPECT_EQ(s.SampleFormat, sfFloat32);
  ASSERT_EQ(s.Length, 6);
  EXPECT_EQ(s.Comment, "");
  const float* d = reinterpret_cast<const float*>(s.Data);
  const float want[6] = {1000, 1000, 1000, 0, 0, 4000};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(d[i], want[i] / 32768.0f) << i;
  ASSERT_EQ(s.RegionCount(), 4);
  const Integer starts[4] = {0, 3, 3, 5};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.Regions[(size_t)i].Start, starts[i]);
  EXPECT_EQ(s.Regions[1].BeatPosition, -1.0);

  // A file the library refuses, a missing file, a loop without a rate.
  TWAVSample bad;
  EXPECT_EQ(LoadREXFile(WriteLoop(dir, {'R', 'X', 'D', 'B', 1}), &bad), rexLoadFailed);
  EXPECT_EQ(bad.Length, 0);
  EXPECT_EQ(LoadREXFile(dir.Path("none.rx2"), &bad), rexLoadFailed);
  EXPECT_EQ(LoadREXFile(WriteLoop(dir, RexImage(1, 0, 15360, {{0, 0, {1}}})), &bad), rexLoadFailed);  // no rate
}

TEST(SmpLoaderREX, TheLibrarysVersionAndEntries) {
  TScratchDir dir;
  const std::string f = WriteLoop(dir, RexImage(1, 44100, 15360, {{0, 0, {1, 2}}}));
  const struct {
    const char* Folder;
    Integer Code;
  } cases[] = {
      {"rex_111", rexNoError},     {"rex_110", rexDLLTooOld},        {"rex_noversion", rexDLLTooOld},
      {"rex_200", rexAPITooNew},   {"rex_missing", rexUnableToLoadDLL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Folder);
    TRexFolder lib(kLibs + c.Folder + "/");
    EXPECT_EQ(LoadREXDLL(), c.Code);
    EXPECT_EQ(LoadREXDLL(), c.Code);  // a failed load is tried again, a good one kept
    TWAVSample s;
    EXPECT_EQ(LoadREXFile(f, &s), c.Code == rexNoError ? 0 : rexLoadFailed);
    EXPECT_EQ(REXEntries().REXSetPreviewTempo != nullptr, c.Code == rexNoError);
  }
  // No library: not found, and the sample is left empty.
  TRexFolder none(dir.Dir + "/");
  EXPECT_EQ(LoadREXDLL(), rexDLLNotFound);
  TWAVSample s;
  s.SetFormat(1, sfFloat32);
  s.SetLength(10, true);
  EXPECT_EQ(LoadREXFile(f, &s), rexLoadFailed);
  EXPECT_EQ(s.Length, 0);
}
