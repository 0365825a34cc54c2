// The sample file dispatch by extension, and slice grid files read through
// the tests' unscrambling routine.
#include "audio/SmpLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "audio/Rex.h"
#include "audio/SmpLoader_MP3.h"
#include "audio/SmpLoader_Ogg.h"
#include "audio/SmpLoader_WavPack.h"
#include "audio/WAVWriter.h"
#include "foundation/AllTools.h"
#include "foundation/SharedLibs.h"
#include "support/LoaderFixtures.h"
#include "support/PeerFiles.h"
#include "support/ScratchDir.h"
#include "vcl/Classes.h"

namespace {

// Installs the test routine in the global hook for the lifetime of the object. The destructor sets
// null rather than the earlier value, so these objects should not be nested.
struct TTestRoutine {
  TTestRoutine() { ZGRUnscrambler = TestZGRUnscramble; }
  ~TTestRoutine() { ZGRUnscrambler = nullptr; }
};

// A sample of Frames silent mono frames.
void Silence(TWAVSample& S, Integer Frames) {
  S.SetFormat(1, sfInt16);
  S.SetLength(Frames, true);
}

// Feeds the grid from memory straight to ApplyZGRGrid, so read errors reach the test;
// LoadZGRForSample is expected to keep them in. An empty grid skips the write, as data() of an
// empty vector may be null, and leaves an empty stream.
void Apply(TWAVSample& S, const std::vector<uint8_t>& Grid) {
  TMemoryStream m;
  if (!Grid.empty()) m.WriteBuffer(Grid.data(), (int32_t)Grid.size());
  m.SetPosition(0);
  ApplyZGRGrid(&S, &m, 1.0);
}

struct TProgressProbe {
  std::vector<std::string> Texts;
  // Only an event with position and total both 0 is recorded; ordinary progress steps are ignored.
  // The text is copied from a global at that moment, since it may change with the next file.
  void On(TObject*, Integer Position, Integer Total) {
    if (Position == 0 && Total == 0) Texts.push_back(ThreadProgressText);
  }
};

}  // namespace

// Case is ignored and the last dot decides, so "x.flac.bak" is no sample. A dot in a folder name
// does not count, but a name that is nothing except an extension, such as ".wv", does.
TEST(SmpLoader, KindsByExtension) {
  const struct {
    const char* Name;
    Integer Kind;
  } cases[] = {
      {"song.wav", sfkWAV},  {"SONG.WAV", sfkWAV}, {"a.b.Wav", sfkWAV},   {"x.aifc", sfkNone},
      {"x.flac.bak", sfkNone}, {".wv", sfkWavPack}, {"/d/x.aif", sfkAIFF}, {"x.AIFF", sfkAIFF},
      {"x.snd", sfkAIFF},    {"x.mp3", sfkMP3},    {"x.rx2", sfkREX},     {"x.REX", sfkREX},
      {"x.rcy", sfkREX},     {"x.ogg", sfkOgg},    {"x.flac", sfkFLAC},   {"x", sfkNone},
      {"/d.wav/x", sfkNone}, {"x.", sfkNone},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSupportedSampleFile(c.Name), c.Kind) << c.Name;
}

TEST(SmpLoader, EveryKindLoadsWithItsProgressText) {
  TScratchDir dir;
  TWAVSample src;
  Silence(src, 4410);
  src.SampleRate = 44100;
  const std::string wav = dir.Path("Song.wav");
  SaveWAVFile(&src, wav);
  TBeBytes aiffBody;
  // One channel, two frames of 16 bits: exactly the four bytes in the SSND chunk.
  aiffBody.chunk("COMM", AiffComm(1, 2, 16, 8000)).chunk("SSND", AiffSsnd({0, 1, 0, 2}));
  WriteAll(dir.Path("x.aif"), AiffImage("AIFF", aiffBody));
  WriteAll(dir.Path("x.rx2"), RexImage(1, 44100, 15360, {{0, 0, {1, 2}}}));
  ASSERT_EQ(SaveOggFile(&src, dir.Path("x.ogg"), 0, 0.5f, 0), 0);
  ASSERT_EQ(SaveOggFile(&src, dir.Path("x.flac"), 16, 0.5f, 1), 0);
  ASSERT_EQ(SaveMP3File(&src, dir.Path("x.mp3"), 128, nullptr), mp3OK);
  SaveWavPackFile(&src, dir.Path(".wv"), 0);

  const String saved = SharedDllFolder;
  // The library is unloaded before the folder changes, so that the next load uses the test folder
  // and not a copy already in memory.
  UnloadREXDLL();
  SharedDllFolder = ORBIT_BIN_DIR "/../testlibs/rex_111/";
  TProgressProbe probe;
  ThreadProgressEvent = TThreadProgressEvent(&probe, &TProgressProbe::On);
  const struct {
    const char* Name;
    const char* Text;
  } cases[] = {
      {"Song.wav", "Loading: song.wav"},
      {"x.aif", "Loading: x.aif"},
      {"x.rx2", "Importing: x.rx2"},
      {"x.ogg", "Decoding: x.ogg"},
      {"x.flac", "Decoding: x.flac"},
      {"x.mp3", "Decoding: x.mp3"},
      {".wv", "Loading: .wv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Texts of the previous file are dropped, so front() is the first text of this one.
    probe.Texts.clear();
    TWAVSample s;
    EXPECT_EQ(LoadSampleFile(&s, dir.Path(c.Name)), 0);
    EXPECT_GT(s.Length, 0);
    EXPECT_EQ(s.FileName, dir.Path(c.Name));
    ASSERT_FALSE(probe.Texts.empty());
    // The text shows the name in lower case ("song.wav"), whereas FileName above keeps "Song.wav".
    EXPECT_EQ(probe.Texts.front(), c.Text);
  }
  // The event points at the local probe and has to be cleared before the probe goes out of scope.
  ThreadProgressEvent = TThreadProgressEvent();
  UnloadREXDLL();
  SharedDllFolder = saved;

  // Another extension leaves the sample as it was.
  TWAVSample s;
  Silence(s, 5);
  EXPECT_EQ(LoadSampleFile(&s, dir.Path("Song.aifc")), -1);
  EXPECT_EQ(s.Length, 5);
}

TEST(SmpLoader, GridsBesideTheLoadedFile) {
  TTestRoutine routine;
  TScratchDir dir;
  const std::vector<uint8_t> grid =
      ZgrImage(96.5, 7, 0, {0, 100, 250, 300, 390}, {"kick", "snare", "hat", "tom", "end", "x", "y"});
  // A WAV file that does not load still gets its name and its grid.
  WriteAll(dir.Path("bad.wav"), {'R', 'I', 'F', 'F'});
  WriteAll(dir.Path("bad.ZGR"), grid);
  TWAVSample s;
  EXPECT_NE(LoadSampleFile(&s, dir.Path("bad.wav")), 0);
  EXPECT_EQ(s.FileName, dir.Path("bad.wav"));
  // Five positions give four markers: 390 only closes the last slice. The names beyond the fourth
  // ("end", "x", "y") are not used.
  ASSERT_EQ(s.RegionCount(), 4);
  const char* names[4] = {"kick", "snare", "hat", "tom"};
  const Integer starts[4] = {0, 100, 250, 300};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.Regions[(size_t)i].Start, starts[i]);
    EXPECT_EQ(s.Regions[(size_t)i].Name, names[i]);
    EXPECT_EQ(s.Regions[(size_t)i].Note, "ZGR slice #" + std::to_string(i + 1));
    EXPECT_TRUE(s.Regions[(size_t)i].IsMarker());
  }
  EXPECT_DOUBLE_EQ(s.Tempo, 96.5);
  EXPECT_TRUE(s.IsLoop);

  // A sample whose file brought markers keeps its own.
  TWAVSample cued;
  Silence(cued, 1000);
  cued.AddRegion("own", 10, MarkerEnd);
  SaveWAVFile(&cued, dir.Path("cued.wav"));
  WriteAll(dir.Path("cued.ZGR"), grid);
  TWAVSample c;
  ASSERT_EQ(LoadSampleFile(&c, dir.Path("cued.wav")), 0);
  ASSERT_EQ(c.RegionCount(), 1);
  EXPECT_EQ(c.Regions[0].Name, "own");
  // Called directly with false, the grid's four markers join the one already there, 1 + 4 = 5.
  LoadZGRForSample(&c, dir.Path("cued.wav"), false);
  EXPECT_EQ(c.RegionCount(), 5);
}

TEST(SmpLoader, GridLayoutsAndChecks) {
  TTestRoutine routine;
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Grid;
    // The expected number of regions, where -1 means that reading has to throw.
    Integer Regions;
  };
  std::vector<uint8_t> magic = ZgrImage(120, 7, 0, {0, 10, 20}, {});
  // Offset 4 is the first header byte, behind the four-byte field at the start.
  magic[4] = 'z';
  const TCase cases[] = {
      {"one slice", ZgrImage(120, 7, 0, {50}, {"a"}), 0},
      {"three slices without names", ZgrImage(120, 7, 0, {0, 10, 20}, {}), 2},
      {"older layout: no key", ZgrImage(120, 0, 0, {0, 10, 20}, {}), 0},
      {"older layout: field 47", ZgrImage(120, 7, 1, {0, 10, 20}, {}), 0},
      {"wrong magic", magic, 0},
      {"short header", ZgrImage(120, 7, 0, {0, 10, 20}, {}, 40), 0},
      {"longer header read on", ZgrImage(120, 7, 0, {0, 10, 20}, {}, 60), -1},
  };
  // A grid of n positions yields n - 1 regions: {0, 10, 20} gives two, and {50} alone gives none.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWAVSample s;
    Silence(s, 100);
    if (c.Regions < 0) {
      EXPECT_THROW(Apply(s, c.Grid), EReadError);  // the 9 bytes after 51 hold header bytes
      continue;
    }
    Apply(s, c.Grid);
    EXPECT_EQ(s.RegionCount(), c.Regions);
    // The tempo is taken only together with regions; a rejected grid leaves it at 0.
    EXPECT_EQ(s.Tempo, c.Regions ? 120.0 : 0.0);
  }

  // A tempo that is not a number of beats per minute is not taken.
  for (double tempo : {(double)NAN, (double)INFINITY, -90.0}) {
    TWAVSample s;
    Silence(s, 100);
    Apply(s, ZgrImage(tempo, 7, 0, {0, 10, 20}, {}));
    EXPECT_EQ(s.RegionCount(), 2);
    EXPECT_EQ(s.Tempo, 0.0);
  }

  // Without the routine grids add nothing; without ReadRegions neither.
  TWAVSample s;
  Silence(s, 100);
  s.ReadRegions = false;
  Apply(s, ZgrImage(120, 7, 0, {0, 10, 20}, {}));
  EXPECT_EQ(s.RegionCount(), 0);
  // The two conditions are tested one at a time: first the routine is present with ReadRegions
  // off, now ReadRegions is on with the routine gone.
  ZGRUnscrambler = nullptr;
  s.ReadRegions = true;
  Apply(s, ZgrImage(120, 7, 0, {0, 10, 20}, {}));
  EXPECT_EQ(s.RegionCount(), 0);
}

TEST(SmpLoader, MalformedGridsRaiseReadErrorsOnly) {
  TTestRoutine routine;
  const std::vector<uint8_t> full = ZgrImage(120, 7, 0, {0, 10, 20, 30}, {"a", "bb", "ccc"});
  // Each call starts from a fresh copy of the intact grid and overwrites four bytes at the offset,
  // so each case has a single damaged field.
  auto patched = [&](size_t At, int32_t V) {
    std::vector<uint8_t> g = full;
    std::memcpy(g.data() + At, &V, 4);
    return g;
  };
  // n is 64, just behind the start field, the 51 header bytes and 9 more. m is 89, behind a
  // four-byte field at n, four positions of four bytes and 5 further bytes.
  const size_t n = 4 + 51 + 9, m = n + 4 + 16 + 5;
  const std::vector<uint8_t> bad[] = {
      patched(0, -1),       patched(0, 1 << 30), patched(n, -1),       patched(n, 0x40000000),
      patched(m, -5),       patched(m, 0x7FFFFFFF), patched(m + 4, -1), patched(m + 4, 1 << 20),
  };
  for (const auto& g : bad) {
    TWAVSample s;
    Silence(s, 100);
    EXPECT_THROW(Apply(s, g), EReadError);
    // The failure must not leave a partly filled sample: no marker may be added before the damaged
    // field is met.
    EXPECT_EQ(s.RegionCount(), 0);
  }
  // Tries each shorter prefix, from empty to one byte missing. Some return quietly, as a short
  // header does, and others throw EReadError; both are accepted, while another exception type
  // fails the test. Four positions allow at most three regions.
  for (size_t len = 0; len < full.size(); ++len) {
    TWAVSample s;
    Silence(s, 100);
    try {
      Apply(s, std::vector<uint8_t>(full.begin(), full.begin() + (long)len));
    } catch (const EReadError&) {
    }
    EXPECT_LE(s.RegionCount(), 3);
  }
  // A grid file that cannot be read leaves the sample as it was.
  TScratchDir dir;
  // No cut.wav is written: its path only serves to find the grid beside it.
  WriteAll(dir.Path("cut.ZGR"), std::vector<uint8_t>(full.begin(), full.end() - 3));
  TWAVSample s;
  Silence(s, 100);
  EXPECT_NO_THROW(LoadZGRForSample(&s, dir.Path("cut.wav"), true));
  EXPECT_EQ(s.RegionCount(), 0);
}
