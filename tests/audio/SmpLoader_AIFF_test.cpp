// AIFF and AIFC files: those of sox and ffmpeg load as sox decodes them;
// hand-built files give the sampler data, loop, markers, tempo, transients
// and title; malformed files give the reader's codes.
#include "audio/SmpLoader_AIFF.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/PeerFiles.h"
#include "support/LoaderFixtures.h"
#include "support/ScratchDir.h"

namespace {

// Gives the file's bytes as values of T in the host's byte order, so sox's little-endian output
// (-L) matches on a little-endian host. Bytes after the last whole T are dropped: 7 bytes read as
// int16_t give 3 values.
template <typename T>
std::vector<T> RawValues(const std::string& Path) {
  const std::vector<uint8_t> b = ReadAll(Path);
  std::vector<T> v(b.size() / sizeof(T));
  // memcpy must not get a null pointer even for a count of 0, and the data() of an empty vector
  // may be null.
  if (!v.empty()) std::memcpy(v.data(), b.data(), v.size() * sizeof(T));
  return v;
}

// Runs one image through the real entry point, which takes a path. S comes from the caller, so
// flags such as ReadSlices have to be set before the call.
Integer Load(const std::vector<uint8_t>& Image, TWAVSample& S) {
  TScratchDir dir;
  const std::string f = dir.Path("x.aif");
  WriteAll(f, Image);
  return LoadAIFFFile(f, &S);
}

// The mask keeps the low half of the two's complement, so signed and unsigned values share one
// path: -32768 is written as 80 00 and 65535 as FF FF.
std::vector<uint8_t> Be16Values(const std::vector<int>& V) {
  TBeBytes b;
  for (int x : V) b.u16((uint32_t)x & 0xFFFF);
  return b.b;
}

}  // namespace

TEST(SmpLoaderAIFF, OutsideFilesLoadAsSoxDecodesThem) {
  if (!Shell("sox --version") || !Shell("ffmpeg -version")) GTEST_SKIP() << "sox or ffmpeg missing";
  TScratchDir dir;
  struct TCase {
    const char* Name;
    std::string Make;  // writes $F
    int Bits, Channels, Rate;
  };
  // Ends in "sample_rate=", so each ffmpeg case has to go on with the digits of its rate at once.
  const std::string sine = "-f lavfi -i sine=f=440:d=0.05:sample_rate=";
  const TCase cases[] = {
      {"sox 8 mono", "sox -n -r 22050 -b 8 -c 1 $F synth 0.05 sine 440 noise", 8, 1, 22050},
      {"sox 16 stereo", "sox -n -r 44100 -b 16 -c 2 $F synth 0.05 sine 440 noise", 16, 2, 44100},
      {"sox 24 stereo", "sox -n -r 48000 -b 24 -c 2 $F synth 0.05 sine 440 noise", 24, 2, 48000},
      {"sox 32 mono", "sox -n -r 32000 -b 32 -c 1 $F synth 0.05 sine 440 noise", 32, 1, 32000},
      {"ffmpeg 8 stereo", "ffmpeg -v error -y " + sine + "11025 -ac 2 -c:a pcm_s8 -f aiff $F", 8, 2, 11025},
      {"ffmpeg 16 mono", "ffmpeg -v error -y " + sine + "44100 -c:a pcm_s16be -f aiff $F", 16, 1, 44100},
      {"ffmpeg 24 mono", "ffmpeg -v error -y " + sine + "96000 -c:a pcm_s24be -f aiff $F", 24, 1, 96000},
      {"ffmpeg 32 stereo", "ffmpeg -v error -y " + sine + "44100 -ac 2 -c:a pcm_s32be -f aiff $F", 32, 2, 44100},
      {"ffmpeg sowt mono", "ffmpeg -v error -y " + sine + "22050 -c:a pcm_s16le -f aiff $F", 16, 1, 22050},
      {"ffmpeg sowt stereo", "ffmpeg -v error -y " + sine + "44100 -ac 2 -c:a pcm_s16le -f aiff $F", 16, 2, 44100},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string f = dir.Path("in.aif"), raw = dir.Path("ref.raw");
    std::string cmd = c.Make;
    // Replaces the first $F alone, so a command may name its output just once.
    cmd.replace(cmd.find("$F"), 2, f);
    ASSERT_TRUE(Shell(cmd));
    TWAVSample s;
    ASSERT_EQ(LoadAIFFFile(f, &s), aiffOK);
    EXPECT_EQ(s.Channels, c.Channels);
    EXPECT_EQ(s.SampleRate, c.Rate);
    EXPECT_EQ(s.FileName, f);
    // 16-bit sound stays integer and must match bit for bit. The other depths become floats, where
    // scaling and rounding may differ from sox's, so they are compared within a tolerance.
    if (c.Bits == 16) {
      ASSERT_EQ(s.SampleFormat, sfInt16);
      ASSERT_TRUE(Shell("sox " + f + " -t raw -e signed -b 16 -L " + raw));
      const std::vector<int16_t> want = RawValues<int16_t>(raw);
      ASSERT_EQ((size_t)s.Length * c.Channels, want.size());
      EXPECT_EQ(std::memcmp(s.Data, want.data(), want.size() * 2), 0);
    } else {
      ASSERT_EQ(s.SampleFormat, sfFloat32);
      ASSERT_TRUE(Shell("sox " + f + " -t raw -e floating-point -b 32 -L " + raw));
      const std::vector<float> want = RawValues<float>(raw);
      ASSERT_EQ((size_t)s.Length * c.Channels, want.size());
      // One step of the depth; for 32 bits one step of the float (sox rounds
      // toward zero).
      const float lsb = std::ldexp(1.0f, c.Bits > 24 ? -24 : 1 - c.Bits) * 1.0001f;
      const float* got = reinterpret_cast<const float*>(s.Data);
      size_t bad = 0;
      // The comparison is negated so that a NaN counts as bad: NaN <= lsb is false, while a plain
      // "> lsb" would let it pass. Counting gives one failure per file instead of one per sample.
      for (size_t i = 0; i < want.size(); ++i) bad += !(std::fabs(got[i] - want[i]) <= lsb);
      EXPECT_EQ(bad, 0u);
    }
  }
  // sox's uncompressed AIFC ("NONE") is refused.
  const std::string f = dir.Path("none.aifc");
  ASSERT_TRUE(Shell("sox -n -r 22050 -b 16 -c 1 " + f + " synth 0.01 sine 440"));
  TWAVSample s;
  EXPECT_EQ(LoadAIFFFile(f, &s), aiffUnsupported);
}

namespace {

// One second of mono 16-bit sound at 44100 Hz with the sampler chunks.
std::vector<uint8_t> FullFixture(bool WithEndMarker = true) {
  std::vector<int> v(44100);
  // A ramp in steps of 7 over the whole 16-bit range: frame 1 is -32761, and frame 9363 wraps to
  // 65541 % 65536 - 32768 = -32763.
  for (size_t i = 0; i < v.size(); ++i) v[i] = (int)(i * 7 % 65536) - 32768;
  // Sustain loop forward from marker 1 to marker 2.
  const TBeBytes inst = AiffInst(64, -5, 10, 100, 5, 120, 1, 1, 2);
  TBeBytes mark;
  // The count has to agree with the markers written below. Without marker 2 the instrument's loop
  // still refers to it, which is the open loop the test needs.
  mark.u16(WithEndMarker ? 3 : 2);
  mark.u16(1).u32(1000).pstring("a");  // odd length: no pad byte
  if (WithEndMarker) mark.u16(2).u32(30000).pstring("ab");  // even length: one pad byte
  mark.u16(3).u32(22050).pstring("mid");
  // The sound lasts one second, so 2 beats in basc agree with the tempo of 120 that the test
  // expects.
  const TBeBytes basc = AiffBasc(2, 1), trns = AiffTrns({5000, 40000});
  TBeBytes name;
  name.b = {'T', 'i', 't', 'l', 'e', '!'};
  TBeBytes body;
  // Chunks in an unusual order: the sound first, the format last.
  body.chunk("SSND", AiffSsnd(Be16Values(v))).chunk("INST", inst).chunk("MARK", mark).chunk("basc", basc);
  // NAME and ANNO carry the same bytes. Putting COMM last means the reader can't convert the sound
  // when it meets SSND; it has to keep its place until the format is known.
  body.chunk("trns", trns).chunk("NAME", name).chunk("ANNO", name).chunk("COMM", AiffComm(1, 44100, 16, 44100));
  return AiffImage("AIFF", body);
}

}  // namespace

TEST(SmpLoaderAIFF, SamplerChunksMarkersTempoTransientsAndTitle) {
  TWAVSample s;
  s.ReadSlices = true;
  ASSERT_EQ(Load(FullFixture(), s), aiffOK);
  EXPECT_EQ(s.Length, 44100);
  EXPECT_EQ(s.SampleFormat, sfInt16);
  // Frame 1 rather than frame 0 shows that the bytes were swapped and that the sound starts at the
  // right offset.
  EXPECT_EQ(reinterpret_cast<const int16_t*>(s.Data)[1], 7 - 32768);
  EXPECT_EQ(s.RootNote, 64);
  EXPECT_EQ(s.FineTune, -5);
  EXPECT_EQ(s.KeyLow, 10);
  EXPECT_EQ(s.KeyHigh, 100);
  EXPECT_EQ(s.VelocityLow, 5);
  EXPECT_EQ(s.VelocityHigh, 120);
  EXPECT_TRUE(s.LoopOn);
  EXPECT_EQ(s.Loop.Start, 1000);
  EXPECT_EQ(s.Loop.End, 30000);
  EXPECT_DOUBLE_EQ(s.Tempo, 120.0);
  EXPECT_TRUE(s.IsLoop);
  EXPECT_FALSE(s.NoStretch);
  EXPECT_EQ(s.Title, "Title!");
  // The loop's markers are left out; the transients are unnamed markers.
  ASSERT_EQ(s.RegionCount(), 3);
  // The transients at 5000 and 40000 come from trns and "mid" from MARK, so this order shows that
  // both sources end up in one list sorted by position.
  const std::pair<Integer, const char*> want[] = {{5000, ""}, {22050, "mid"}, {40000, ""}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.Regions[i].Start, want[i].first);
    EXPECT_EQ(s.Regions[i].Name, want[i].second);
    EXPECT_TRUE(s.Regions[i].IsMarker());
  }

  // Without ReadSlices no transients; without ReadRegions no markers.
  TWAVSample plain;
  ASSERT_EQ(Load(FullFixture(), plain), aiffOK);
  // The one region left is "mid".
  EXPECT_EQ(plain.RegionCount(), 1);
  TWAVSample none;
  // ReadRegions takes precedence: with it off, the transients asked for by ReadSlices are left out
  // too. The loop is still resolved through the markers, as its end at 30000 shows.
  none.ReadRegions = false;
  none.ReadSlices = true;
  ASSERT_EQ(Load(FullFixture(), none), aiffOK);
  EXPECT_EQ(none.RegionCount(), 0);
  EXPECT_EQ(none.Loop.End, 30000);

  // A missing end marker: the loop runs to the end.
  TWAVSample open;
  ASSERT_EQ(Load(FullFixture(false), open), aiffOK);
  EXPECT_EQ(open.Loop.Start, 1000);
  // Loop.End is the last frame inside the loop, so an open loop over 44100 frames ends at 44099.
  EXPECT_EQ(open.Loop.End, 44099);
  // Without the regions the loop is kept inside the frames as well.
  TWAVSample openPlain;
  openPlain.ReadRegions = false;
  ASSERT_EQ(Load(FullFixture(false), openPlain), aiffOK);
  EXPECT_EQ(openPlain.Loop.End, 44099);
}

// Each case holds two mono frames. 8-bit values are divided by 127, so 0x80 gives -128 / 127 =
// -1.007874; 24 bits are divided by 2^23 and 32 bits by 2^31, so 0x40000000 gives 0.5. The sowt
// rows hold the same values with their bytes reversed.
TEST(SmpLoaderAIFF, SampleValuesOfEveryDepth) {
  struct TCase {
    const char* Name;
    const char* Form;
    const char* Compression;
    int Bits;
    std::vector<uint8_t> Sound;
    float Want[2];
  };
  const TCase cases[] = {
      {"8-bit", "AIFF", nullptr, 8, {0x80, 0x7F}, {-1.007874f, 1.0f}},
      {"24-bit", "AIFF", nullptr, 24, {0x7F, 0xFF, 0xFF, 0x80, 0x00, 0x00}, {0.99999988f, -1.0f}},
      {"24-bit sowt", "AIFC", "sowt", 24, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}, {0.99999988f, -1.0f}},
      {"32-bit", "AIFF", nullptr, 32, {0x40, 0, 0, 0, 0xC0, 0, 0, 0}, {0.5f, -0.5f}},
      {"32-bit sowt", "AIFC", "sowt", 32, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}, {0.5f, -0.5f}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBeBytes body;
    body.chunk("COMM", AiffComm(1, 2, c.Bits, 8000, c.Compression)).chunk("SSND", AiffSsnd(c.Sound));
    TWAVSample s;
    ASSERT_EQ(Load(AiffImage(c.Form, body), s), aiffOK);
    ASSERT_EQ(s.SampleFormat, sfFloat32);
    ASSERT_EQ(s.Length, 2);
    EXPECT_NEAR(reinterpret_cast<const float*>(s.Data)[0], c.Want[0], 1e-6);
    EXPECT_NEAR(reinterpret_cast<const float*>(s.Data)[1], c.Want[1], 1e-6);
  }
  // 12 bits are held in two bytes, "sowt" 16 bits as stored.
  for (const char* comp : {(const char*)nullptr, "sowt"}) {
    TBeBytes body;
    body.chunk("COMM", AiffComm(2, 1, 12, 8000, comp));
    // One stereo frame. All 16 stored bits come through, with neither a shift nor a mask for the
    // 12-bit depth: 0x1234 stays 0x1234 and 0xFFF0 is -16.
    body.chunk("SSND", AiffSsnd(comp ? std::vector<uint8_t>{0x34, 0x12, 0xF0, 0xFF} : std::vector<uint8_t>{0x12, 0x34, 0xFF, 0xF0}));
    TWAVSample s;
    ASSERT_EQ(Load(AiffImage(comp ? "AIFC" : "AIFF", body), s), aiffOK);
    EXPECT_EQ(s.SampleFormat, sfInt16);
    EXPECT_EQ(reinterpret_cast<const int16_t*>(s.Data)[0], 0x1234);
    EXPECT_EQ(reinterpret_cast<const int16_t*>(s.Data)[1], -16);
  }
}

TEST(SmpLoaderAIFF, MalformedFilesGiveTheReadersCodes) {
  // These 12 bytes decide the lengths expected below: 6 frames of 16-bit mono, but 3 of 16-bit
  // stereo or 32-bit mono.
  const std::vector<uint8_t> sound = Be16Values({1, 2, 3, 4, 5, 6});
  auto image = [&](const TBeBytes& Comm, bool Ssnd = true, const char* Form = "AIFF") {
    TBeBytes body;
    body.chunk("COMM", Comm);
    if (Ssnd) body.chunk("SSND", AiffSsnd(sound));
    return AiffImage(Form, body);
  };
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Image;
    Integer Code;
    Integer Length;
  };
  TBeBytes empty;
  std::vector<uint8_t> wave = image(AiffComm(1, 6, 16, 8000));
  // The form type stands at byte 8, after the id and the size. This image keeps its FORM id, so
  // the type alone is at fault; the next one loses the id as well.
  std::memcpy(wave.data() + 8, "WAVE", 4);
  std::vector<uint8_t> riff = wave;
  std::memcpy(riff.data(), "RIFF", 4);
  // The code tells how far the reader got. A missing or senseless format (no COMM, channels below
  // 1, a rate that rounds to 0 or fits no integer) is aiffNotAIFF; a readable one that can't be
  // loaded is aiffUnsupported. The frame count in COMM is only an upper limit: 0xFFFFFFFF frames
  // over 12 bytes of mono still give 6.
  const TCase cases[] = {
      {"mono", image(AiffComm(1, 6, 16, 8000)), aiffOK, 6},
      {"short sound data keeps whole frames", image(AiffComm(2, 6, 16, 8000)), aiffOK, 3},
      {"huge frame count", image(AiffComm(1, 0xFFFFFFFF, 16, 8000)), aiffOK, 6},
      {"no COMM", AiffImage("AIFF", TBeBytes().chunk("SSND", AiffSsnd(sound))), aiffNotAIFF, 0},
      {"not FORM", riff, aiffNotAIFF, 0},
      {"form type", wave, aiffNotAIFF, 0},
      {"empty", {}, aiffNotAIFF, 0},
      {"no channels", image(AiffComm(0, 6, 16, 8000)), aiffNotAIFF, 0},
      {"negative channels", image(AiffComm(0xFFFF, 6, 16, 8000)), aiffNotAIFF, 0},
      {"rate 0", image(AiffComm(1, 6, 16, 0)), aiffNotAIFF, 0},
      {"rate infinite", image(AiffComm(1, 6, 16, INFINITY)), aiffNotAIFF, 0},
      {"rate below one", image(AiffComm(1, 6, 16, 0.25)), aiffNotAIFF, 0},
      {"rate rounding to 0", image(AiffComm(1, 6, 16, 0.5)), aiffNotAIFF, 0},
      {"rate beyond the integers", image(AiffComm(1, 6, 16, 1.1e72)), aiffNotAIFF, 0},
      {"NONE", image(AiffComm(1, 6, 16, 8000, "NONE"), true, "AIFC"), aiffUnsupported, 0},
      {"fl32", image(AiffComm(1, 6, 32, 8000, "fl32"), true, "AIFC"), aiffUnsupported, 0},
      {"three channels", image(AiffComm(3, 2, 16, 8000)), aiffUnsupported, 0},
      {"COMM without SSND", image(AiffComm(1, 6, 16, 8000), false), aiffUnsupported, 0},
      {"0 bits", image(AiffComm(1, 6, 0, 8000)), aiffUnsupported, 0},
      {"33 bits", image(AiffComm(1, 6, 33, 8000)), aiffUnsupported, 0},
      {"zero frames", image(AiffComm(1, 0, 16, 8000)), aiffNoFrames, 0},
      {"frames by the depth", image(AiffComm(1, 6, 32, 8000)), aiffOK, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh sample for each case, so that a Length of 0 after a refusal can't be hidden by
    // frames from the case before.
    TWAVSample s;
    EXPECT_EQ(Load(c.Image, s), c.Code);
    EXPECT_EQ(s.Length, c.Length);
  }
  TWAVSample s;
  EXPECT_EQ(LoadAIFFFile("/nonexistent/x.aif", &s), aiffNotAIFF);
  // Sound data without one whole frame.
  TBeBytes partial;
  // A frame takes 2 channels * 4 bytes = 8 bytes, and only 5 are there.
  partial.chunk("COMM", AiffComm(2, 6, 32, 8000)).chunk("SSND", AiffSsnd({1, 2, 3, 4, 5}));
  EXPECT_EQ(Load(AiffImage("AIFF", partial), s), aiffNoFrames);

  // A marker name past the end of the file.
  TBeBytes mark;
  // One marker whose name claims 40 characters where a single one follows.
  mark.u16(1).u16(1).u32(0).u8(40).u8('x');
  std::vector<uint8_t> cut = image(AiffComm(1, 6, 16, 8000));
  TBeBytes tail;
  tail.id("MARK").u32(8).bytes(mark.b);
  cut.insert(cut.end(), tail.b.begin(), tail.b.end());
  // The same image without the added chunk loads as aiffOK in the table's first case, so the
  // refusal comes from the marker name.
  EXPECT_EQ(Load(cut, s), aiffNotAIFF);

  // Every prefix of a full file gives a code of the reader and keeps the
  // sample's frames inside what the file held.
  const std::vector<uint8_t> full = FullFixture();
  // Cuts at each byte through the first 400, where the headers at the front lie, then every 997
  // bytes to keep the run short. The odd step makes cuts fall on even and odd offsets in turn.
  for (size_t n = 0; n <= full.size(); n += n < 400 ? 1 : 997) {
    TWAVSample p;
    p.ReadSlices = true;
    const Integer r = Load(std::vector<uint8_t>(full.begin(), full.begin() + (long)n), p);
    ASSERT_TRUE(r == aiffOK || r == aiffNotAIFF || r == aiffUnsupported || r == aiffNoFrames) << n;
    if (r == aiffOK) {
      // A mono 16-bit frame takes two bytes, so a prefix of n bytes can't hold more than n / 2
      // frames.
      ASSERT_LE((size_t)p.Length * 2, n);
    }
  }
}

TEST(SmpLoaderAIFF, ConvertOnlyIntoTheFramesAllocated) {
  // Calls the converter directly on a sample of one channel and two frames, so the sound data must
  // hold exactly 4 bytes to fill it.
  TWAVSample s(1, sfInt16, 2, true);
  TAIFFComm comm;
  comm.Channels = 1;
  comm.Bits = 16;
  const Byte big[4] = {0x12, 0x34, 0x80, 0x00};
  TAIFFSsnd ssnd;
  ssnd.Data = big;
  ssnd.Size = 3;  // less than the two frames
  EXPECT_FALSE(ConvertAIFFData(&s, comm, ssnd));
  ssnd.Size = 4;
  ASSERT_TRUE(ConvertAIFFData(&s, comm, ssnd));
  EXPECT_EQ(reinterpret_cast<const int16_t*>(s.Data)[0], 0x1234);
  EXPECT_EQ(reinterpret_cast<const int16_t*>(s.Data)[1], -32768);
  // 0 and 33 lie just outside the depths 1 to 32. The loader holds 24-bit sound as sfFloat32,
  // while this sample was allocated as sfInt16.
  for (SmallInt bits : {0, 33, 24}) {  // 24 bits do not go into 16-bit frames
    comm.Bits = bits;
    EXPECT_FALSE(ConvertAIFFData(&s, comm, ssnd)) << bits;
  }
}
