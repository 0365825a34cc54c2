// Ogg Vorbis, FLAC and Ogg FLAC through the codec library: files of the
// outside encoders load as their own decoders read them, saves decode in
// them, and a failing or missing library leaves files and WAV loads intact.
#include "audio/SmpLoader_Ogg.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/WAVUnit.h"
#include "ext/vorbix/vorbix.h"
#include "foundation/SharedLibs.h"
#include "support/PeerFiles.h"
#include "support/ScratchDir.h"

namespace {

void Put16(std::vector<uint8_t>& b, unsigned v) {
  b.push_back((uint8_t)v);
  b.push_back((uint8_t)(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A 16-bit PCM WAV of a tone with a little noise.
std::vector<int16_t> WriteTone(const std::string& Path, int Channels, int Rate, int Frames) {
  std::vector<int16_t> v((size_t)Frames * Channels);
  uint32_t seed = 12345;
  for (int i = 0; i < Frames; ++i)
    for (int c = 0; c < Channels; ++c) {
      seed = seed * 1664525u + 1013904223u;
      const double x = 12000 * std::sin(i * (0.031 + 0.017 * c)) + (int)(seed >> 22) - 512;
      v[(size_t)i * Channels + c] = (int16_t)std::lround(x);
    }
  std::vector<uint8_t> b;
  const uint32_t data = (uint32_t)v.size() * 2;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  Put32(b, 36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, (unsigned)Channels);
  Put32(b, (uint32_t)Rate);
  Put32(b, (uint32_t)(Rate * Channels * 2));
  Put16(b, (unsigned)Channels * 2);
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, data);
  for (int16_t s : v) Put16(b, (uint16_t)s);
  std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), (std::streamsize)b.size());
  return v;
}

// The interleaved frames of a 16- or 24-bit PCM WAV (a peer's decode), scaled to floats.
std::vector<float> PeerFrames(const std::string& Wav, int& Channels, int& Rate) {
  const std::vector<uint8_t> b = ReadAll(Wav);
  std::vector<float> out;
  Channels = Rate = 0;
  int bits = 16;
  for (size_t a = 12; a + 8 <= b.size();) {
    const uint32_t size = b[a + 4] | b[a + 5] << 8 | b[a + 6] << 16 | (uint32_t)b[a + 7] << 24;
    if (std::memcmp(&b[a], "fmt ", 4) == 0) {
      Channels = b[a + 10] | b[a + 11] << 8;
      Rate = (int)(b[a + 12] | b[a + 13] << 8 | b[a + 14] << 16 | (uint32_t)b[a + 15] << 24);
      bits = b[a + 22] | b[a + 23] << 8;
    } else if (std::memcmp(&b[a], "data", 4) == 0) {
      const size_t end = std::min<size_t>(b.size(), a + 8 + (size == 0xFFFFFFFFu ? b.size() : size));
      if (bits == 24) {
        for (size_t i = a + 8; i + 2 < end; i += 3)
          out.push_back((float)((int32_t)((uint32_t)b[i] << 8 | (uint32_t)b[i + 1] << 16 | (uint32_t)b[i + 2] << 24) /
                                2147483648.0));
      } else {
        for (size_t i = a + 8; i + 1 < end; i += 2) out.push_back((int16_t)(b[i] | b[i + 1] << 8) / 32768.0f);
      }
      break;
    }
    a += 8 + size + (size & 1);
  }
  return out;
}

float MaxDiff(const TWAVSample& S, const std::vector<float>& Ref) {
  const float* d = reinterpret_cast<const float*>(S.Data);
  float m = 0;
  for (size_t i = 0; i < Ref.size(); ++i) m = std::max(m, std::fabs(d[i] - Ref[i]));
  return m;
}

bool HavePeers() { return Shell("oggenc --version") && Shell("flac --version") && Shell("ffmpeg -version"); }

}  // namespace

TEST(SmpLoaderOgg, PeerFilesLoadAsThePeersDecodeThem) {
  if (!HavePeers()) GTEST_SKIP() << "oggenc, flac or ffmpeg is not installed";
  TScratchDir dir;
  struct TCase {
    const char* Name;
    const char* Encode;  // from in.wav to the file
    const char* Decode;  // from the file to out.wav, 16-bit
    float Tolerance;     // in 16-bit steps
    bool Comment = true;  // ffmpeg writes its comment as DESCRIPTION
  };
  const TCase cases[] = {
      {"a.ogg", "oggenc -Q -q 4 -t 'The title' -c 'COMMENT=Said here' -o {F} {I}", "oggdec -Q -b 16 -o {O} {F}", 1},
      {"a.flac", "flac -s -T 'TITLE=The title' -T 'COMMENT=Said here' -o {F} {I}", "flac -s -d -o {O} {F}", 0},
      {"b.flac", "ffmpeg -v quiet -i {I} -metadata TITLE='The title' -metadata COMMENT='Said here' {F}",
       "flac -s -d -o {O} {F}", 0, false},
      {"c.flac",
       "flac -s --force-raw-format --endian=little --sign=signed --channels={C} --bps=24 --sample-rate=44100 "
       "-T 'TITLE=The title' -T 'COMMENT=Said here' -o {F} {R}",
       "flac -s -d -o {O} {F}", 0},
      {"a.oga", "flac -s --ogg -T 'TITLE=The title' -T 'COMMENT=Said here' -o {F} {I}", "flac -s -d --ogg -o {O} {F}",
       0},
      {"b.ogg", "ffmpeg -v quiet -i {I} -c:a libvorbis -metadata TITLE='The title' -metadata COMMENT='Said here' {F}",
       "oggdec -Q -b 16 -o {O} {F}", 1, false},
  };
  for (int channels : {1, 2}) {
    const std::string in = dir.Path("in.wav"), raw = dir.Path("in.raw");
    // The 24-bit case: the tone with low bytes of its own, as raw frames.
    const std::vector<int16_t> tone = WriteTone(in, channels, 44100, 30000);
    std::vector<uint8_t> r24;
    for (size_t i = 0; i < tone.size(); ++i) {
      const uint32_t v = (uint32_t)(int32_t)tone[i] << 8 | (uint32_t)(i * 37 & 0xFF);
      r24.insert(r24.end(), {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16)});
    }
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(r24.data()), (std::streamsize)r24.size());
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + " channels " + std::to_string(channels));
      const std::string file = dir.Path(c.Name), out = dir.Path("out.wav");
      auto fill = [&](std::string cmd) {
        const std::pair<std::string, std::string> keys[] = {
            {"{F}", "'" + file + "'"}, {"{I}", "'" + in + "'"}, {"{O}", "'" + out + "'"},
            {"{R}", "'" + raw + "'"},  {"{C}", std::to_string(channels)}};
        for (const auto& [key, value] : keys)
          for (size_t p; (p = cmd.find(key)) != std::string::npos;) cmd.replace(p, key.size(), value);
        return cmd;
      };
      std::remove(file.c_str());
      std::remove(out.c_str());
      ASSERT_TRUE(Shell(fill(c.Encode)));
      ASSERT_TRUE(Shell(fill(c.Decode)));
      int peerChannels, peerRate;
      const std::vector<float> ref = PeerFrames(out, peerChannels, peerRate);
      TWAVSample s;
      ASSERT_EQ(LoadOggFile(file, &s), 0);
      EXPECT_EQ(s.Channels, peerChannels);
      EXPECT_DOUBLE_EQ(s.SampleRate, peerRate);
      ASSERT_EQ((size_t)s.Length * s.Channels, ref.size());
      EXPECT_EQ(s.SampleFormat, sfFloat32);
      EXPECT_LE(MaxDiff(s, ref), (c.Tolerance + 0.01f) / 32768.0f);
      EXPECT_EQ(s.Title, "The title");
      EXPECT_EQ(s.Comment, c.Comment ? "Said here" : "");
      EXPECT_EQ(s.FileName, file);
    }
  }
}

TEST(SmpLoaderOgg, SavesDecodeInThePeers) {
  if (!HavePeers()) GTEST_SKIP() << "oggenc, flac or ffmpeg is not installed";
  TScratchDir dir;
  const std::string in = dir.Path("in.wav");
  const std::vector<int16_t> tone = WriteTone(in, 2, 48000, 40000);
  TWAVSample s;
  ASSERT_EQ(LoadWAVFile(&s, in), 0);
  s.Title = "Saved";
  struct TCase {
    const char* Name;
    Integer Bits, Mode;
    const char* Decode;
    Integer PeerBits;  // 0: lossy
    const char* Magic;
  };
  const TCase cases[] = {
      {"s.ogg", 0, 1, "oggdec -Q -b 16 -o O F", 0, "OggS"},   // the extension wins over Mode
      {"s.FLAC", 16, 0, "flac -s -d -o O F", 16, "fLaC"},     // upper-case extension too
      {"s24.flac", 24, 1, "flac -s -d -o O F", 24, "fLaC"},
      {"s20.flac", 20, 1, "flac -s -d -o O F", 16, "fLaC"},   // bits 20: the library's default, 16
      {"s.wav", 16, 1, "flac -s -d -o O F", 16, "fLaC"},      // any other extension: Mode
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = dir.Path(c.Name), out = dir.Path("out.wav");
    ASSERT_EQ(SaveOggFile(&s, file, c.Bits, 0.5f, c.Mode), 0);
    const std::vector<uint8_t> bytes = ReadAll(file);
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), c.Magic);
    if (c.PeerBits) {
      EXPECT_EQ(((bytes[20] & 1) << 4 | bytes[21] >> 4) + 1, c.PeerBits);  // STREAMINFO
    }
    std::string cmd = c.Decode;
    cmd.replace(cmd.find(" O "), 3, " '" + out + "' ");
    cmd.replace(cmd.rfind(" F"), 2, " '" + file + "'");
    std::remove(out.c_str());
    ASSERT_TRUE(Shell(cmd));
    int ch, rate;
    const std::vector<float> ref = PeerFrames(out, ch, rate);
    EXPECT_EQ(ch, 2);
    EXPECT_EQ(rate, 48000);
    ASSERT_EQ(ref.size(), tone.size());
    if (c.PeerBits) {
      for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(ref[i] * 32768, tone[i]) << i;
    }
  }
  // Title and comment come back through the library.
  s.Comment = "Round";
  ASSERT_EQ(SaveFLACFile(&s, dir.Path("t.flac"), 16, 0.5f), 0);
  TWAVSample t;
  ASSERT_EQ(LoadOggFile(dir.Path("t.flac"), &t), 0);
  EXPECT_EQ(t.Title, "Saved");
  EXPECT_EQ(t.Comment, "Round");
}

// The save dialog passes Ogg Vorbis quality negated: its magnitude sets the
// encoder's quality, so a higher setting writes a larger file.
TEST(SmpLoaderOgg, NegatedQualityCountsByItsMagnitude) {
  TScratchDir dir;
  TWAVSample s(2, sfFloat32, 44100, true);
  Single* d = reinterpret_cast<Single*>(s.Data);
  uint32_t seed = 1;
  for (Integer i = 0; i < 2 * s.Length; ++i) {
    seed = seed * 1664525u + 1013904223u;
    d[i] = Single(int32_t(seed) / 2147483648.0 * 0.5);
  }
  auto Saved = [&](const char* Name, Single Quality) {
    EXPECT_EQ(SaveOggVorbisFile(&s, dir.Path(Name), Quality), 0);
    return ReadAll(dir.Path(Name));
  };
  const std::vector<uint8_t> Low = Saved("low.ogg", -0.1f), High = Saved("high.ogg", -0.9f);
  EXPECT_GT(High.size(), Low.size() * 3 / 2);
  const std::vector<uint8_t> Half = Saved("half.ogg", -0.5f);
  // The stream's serial number is random: compare the sizes of equal settings.
  EXPECT_EQ(Half.size(), Saved("plus.ogg", 0.5f).size());
}

TEST(SmpLoaderOgg, BadFilesAndCountsGiveTheirCodes) {
  TScratchDir dir;
  // Three channels decode in the library and are refused here.
  if (Shell("sox --version")) {
    const std::string in = dir.Path("three.wav"), flac = dir.Path("three.flac");
    ASSERT_TRUE(Shell("sox -n -r 8000 -c 3 -b 16 '" + in + "' synth 0.1 sine 440"));
    ASSERT_TRUE(Shell("sox '" + in + "' '" + flac + "'"));
    TWAVSample s;
    EXPECT_EQ(LoadOggFile(flac, &s), oggTooManyChannels);
    EXPECT_EQ(s.Length, 0);
    EXPECT_EQ(s.Data, nullptr);
  }
  // A truncated FLAC file keeps the frames before the cut; a file of no
  // known format gets the library's code; a WAV is left to the program's
  // parser.
  const std::string wav = dir.Path("in.wav");
  WriteTone(wav, 1, 22050, 20000);
  TWAVSample s;
  ASSERT_EQ(LoadWAVFile(&s, wav), 0);
  ASSERT_EQ(SaveFLACFile(&s, dir.Path("f.flac"), 16, 0.5f), 0);
  std::vector<uint8_t> b = ReadAll(dir.Path("f.flac"));
  b.resize(b.size() / 2);
  std::ofstream(dir.Path("cut.flac"), std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                              (std::streamsize)b.size());
  TWAVSample t;
  ASSERT_EQ(LoadOggFile(dir.Path("cut.flac"), &t), 0);
  EXPECT_GT(t.Length, 0);
  EXPECT_LT(t.Length, s.Length);
  const Integer other = LoadOggFile(wav, &t);
  EXPECT_NE(other, 0);
  EXPECT_NE(other, oggNoLibrary);
  EXPECT_EQ(LoadOggFile(dir.Path("missing.ogg"), &t) != 0, true);
}

// Damage the decoders recover from: the sample holds what the peer's own
// decoder gives; a file from which no audio decodes is refused.
TEST(SmpLoaderOgg, DamagedFilesDecodeAsFarAsThePeersDo) {
  if (!HavePeers()) GTEST_SKIP() << "oggenc, flac or ffmpeg is not installed";
  TScratchDir dir;
  const std::string in = dir.Path("in.wav"), flac = dir.Path("in.flac"), ogg = dir.Path("in.ogg");
  WriteTone(in, 2, 44100, 132300);
  ASSERT_TRUE(Shell("flac -s -o '" + flac + "' '" + in + "'"));
  ASSERT_TRUE(Shell("oggenc -Q -q 4 -o '" + ogg + "' '" + in + "'"));
  const std::vector<uint8_t> flacBytes = ReadAll(flac), oggBytes = ReadAll(ogg);
  auto holed = [](std::vector<uint8_t> B) {
    std::fill(B.begin() + (long)B.size() / 2, B.begin() + (long)B.size() / 2 + 2000, 0xFF);
    return B;
  };
  auto cut = [](const std::vector<uint8_t>& B, size_t Size) {
    return std::vector<uint8_t>(B.begin(), B.begin() + (long)Size);
  };
  // The end of the last Ogg page that holds a header packet (the third).
  size_t headers = 0;
  for (size_t a = 0, packets = 0; packets < 3 && a + 27 <= oggBytes.size();) {
    const size_t segs = oggBytes[a + 26];
    size_t body = 0;
    for (size_t i = 0; i < segs; ++i) {
      body += oggBytes[a + 27 + i];
      if (oggBytes[a + 27 + i] < 255) ++packets;
    }
    a += 27 + segs + body;
    headers = a;
  }
  ASSERT_GT(headers, 0u);
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Decode;  // the peer's decode of {F} into {O}; none when nothing decodes
    bool Whole;          // every frame comes back (the lost ones silent)
  } cases[] = {
      {"FLAC with 2000 bytes of 0xFF in the middle", holed(flacBytes), "flac -s -d -F -o {O} {F}", true},
      {"FLAC cut in half", cut(flacBytes, flacBytes.size() / 2), "flac -s -d -F -o {O} {F}", false},
      {"Vorbis with 2000 bytes of 0xFF in the middle", holed(oggBytes), "oggdec -Q -b 16 -o {O} {F}", false},
      {"Vorbis cut in half", cut(oggBytes, oggBytes.size() / 2), "oggdec -Q -b 16 -o {O} {F}", false},
      {"Vorbis cut after its headers", cut(oggBytes, headers + 40), nullptr, false},
      {"Vorbis of its headers only", cut(oggBytes, headers), nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const bool isFlac = c.Bytes[0] == 'f';
    const std::string file = dir.Path(isFlac ? "d.flac" : "d.ogg"), out = dir.Path("out.wav");
    WriteAll(file, c.Bytes);
    TWAVSample s;
    const Integer r = LoadOggFile(file, &s);
    if (!c.Decode) {
      EXPECT_EQ(r, vxDamaged);
      EXPECT_EQ(s.Length, 0);
      continue;
    }
    std::string cmd = c.Decode;
    cmd.replace(cmd.find("{O}"), 3, "'" + out + "'");
    cmd.replace(cmd.find("{F}"), 3, "'" + file + "'");
    std::remove(out.c_str());
    Shell(cmd);  // the peers report the damage in their exit codes
    int channels, rate;
    const std::vector<float> ref = PeerFrames(out, channels, rate);
    ASSERT_FALSE(ref.empty());
    ASSERT_EQ(r, 0);
    ASSERT_EQ(s.Channels, 2);
    ASSERT_EQ((size_t)s.Length * 2, ref.size());
    if (c.Whole) EXPECT_EQ(s.Length, 132300);
    else EXPECT_LT(s.Length, 132300);
    EXPECT_LE(MaxDiff(s, ref), (isFlac ? 0.01f : 1.01f) / 32768.0f);
  }
}

namespace {
// Binds the library from another folder for one test, then the normal one.
struct TLibraryFolder {
  String Saved = SharedDllFolder;
  explicit TLibraryFolder(const String& Folder) {
    UnbindVorbix();
    SharedDllFolder = Folder;
  }
  ~TLibraryFolder() {
    UnbindVorbix();
    SharedDllFolder = Saved;
  }
};
}  // namespace

TEST(SmpLoaderOgg, AFailedEncodeKeepsTheOldFile) {
  TScratchDir dir;
  const std::string wav = dir.Path("in.wav");
  WriteTone(wav, 2, 44100, 50000);  // four blocks
  TWAVSample s;
  ASSERT_EQ(LoadWAVFile(&s, wav), 0);
  TLibraryFolder failing(ORBIT_BIN_DIR "/../testlibs/vorbix_failing/");
  for (const char* name : {"new.flac", "old.flac", "new.ogg"}) {
    SCOPED_TRACE(name);
    const std::string file = dir.Path(name);
    if (std::string(name) == "old.flac") std::ofstream(file) << "the old file";
    const size_t before = dir.Files();
    EXPECT_EQ(SaveOggFile(&s, file, 16, 0.5f, 0), oggSaveFailed);
    EXPECT_EQ(dir.Files(), before);  // no temporary file left
    if (std::string(name) == "old.flac") {
      const std::vector<uint8_t> b = ReadAll(file);
      EXPECT_EQ(std::string(b.begin(), b.end()), "the old file");
    }
  }
}

TEST(SmpLoaderOgg, WithoutTheLibraryWAVsStillLoad) {
  TScratchDir dir;
  const std::string wav = dir.Path("in.wav");
  const std::vector<int16_t> tone = WriteTone(wav, 1, 22050, 1000);
  TWAVSample s;
  ASSERT_EQ(LoadWAVFile(&s, wav), 0);
  ASSERT_EQ(SaveOggVorbisFile(&s, dir.Path("a.ogg"), 0.3f), 0);
  TLibraryFolder none(dir.Dir + "/");
  EXPECT_FALSE(BindVorbix());
  TWAVSample t;
  EXPECT_EQ(LoadOggFile(dir.Path("a.ogg"), &t), oggNoLibrary);
  ASSERT_EQ(LoadWAVFile(&t, wav), 0);
  ASSERT_EQ(t.Length, 1000);
  EXPECT_EQ(std::memcmp(t.Data, tone.data(), 2000), 0);
  EXPECT_EQ(SaveOggVorbisFile(&t, dir.Path("b.ogg"), 0.3f), oggSaveFailed);
}

TEST(SmpLoaderOgg, AFrameCountPastTheLimitIsOutOfMemory) {
  TScratchDir dir;
  const std::string wav = dir.Path("in.wav");
  WriteTone(wav, 2, 8000, 100);
  TWAVSample s;
  ASSERT_EQ(LoadWAVFile(&s, wav), 0);
  ASSERT_EQ(SaveFLACFile(&s, dir.Path("a.flac"), 16, 0.5f), 0);
  // The library reports 2^32 + 100 frames: sized in 32 bits that would be
  // a block of 800 bytes for all of them.
  TLibraryFolder huge(ORBIT_BIN_DIR "/../testlibs/vorbix_huge/");
  TWAVSample t;
  EXPECT_EQ(LoadOggFile(dir.Path("a.flac"), &t), oggOutOfMemory);
  EXPECT_EQ(t.Length, 0);
  EXPECT_EQ(t.Data, nullptr);
  // A WAV still loads through the program's parser.
  EXPECT_EQ(LoadWAVFile(&t, wav), 0);
  EXPECT_EQ(t.Length, 100);
}
