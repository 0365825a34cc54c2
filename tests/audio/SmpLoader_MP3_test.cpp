// MP3 import and export: files of lame and ffmpeg load as mpg123 decodes
// them, with their tags; saves are what the encoder settings say and decode
// in mpg123; failures give their codes and leave files alone.
#include "audio/SmpLoader_MP3.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/ID3v2_Ext.h"
#include "audio/lamedll.h"
#include "support/PeerFiles.h"
#include "support/ScratchDir.h"

namespace {

typedef std::vector<uint8_t> Bytes;

bool HavePeers() { return Shell("lame --version") && Shell("mpg123 --version") && Shell("ffmpeg -version"); }

// Appends the low n bytes of v, lowest first, as WAV wants them: v = 0x1234 with n = 2 gives 34
// 12.
void Put(Bytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}

// A 16-bit PCM WAV of two tones.
void WriteTone(const std::string& Path, int Channels, int Rate, int Frames) {
  Bytes b = {'R', 'I', 'F', 'F'};
  const uint32_t data = (uint32_t)(Frames * Channels * 2);
  // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
  // for the data header make 36, plus the samples.
  Put(b, 36 + data, 4);
  for (char c : std::string("WAVEfmt ")) b.push_back((uint8_t)c);
  Put(b, 16, 4), Put(b, 1, 2), Put(b, (uint32_t)Channels, 2), Put(b, (uint32_t)Rate, 4);
  // Bytes per second, bytes per frame and bits per sample: 44100 Hz stereo gives 176400, 4 and 16.
  Put(b, (uint32_t)(Rate * Channels * 2), 4), Put(b, (uint32_t)Channels * 2, 2), Put(b, 16, 2);
  for (char c : std::string("data")) b.push_back((uint8_t)c);
  Put(b, data, 4);
  // The left channel gets 440 Hz and the right 660 Hz, so swapped or mixed channels would show up
  // in the comparison.
  for (int i = 0; i < Frames; ++i)
    for (int c = 0; c < Channels; ++c)
      Put(b, (uint16_t)(int16_t)std::lround(9000 * std::sin(i * 2 * M_PI * (440.0 + 220 * c) / Rate)), 2);
  WriteAll(Path, b);
}

// An empty result stands for a failed decode, so callers have to check for it before they compare.
std::vector<int16_t> Mpg123Decode(const std::string& File, const std::string& Raw) {
  if (std::system(("mpg123 -q -s '" + File + "' > '" + Raw + "' 2>/dev/null").c_str()) != 0) return {};
  const Bytes b = ReadAll(Raw);
  std::vector<int16_t> v(b.size() / 2);
  std::memcpy(v.data(), b.data(), v.size() * 2);
  return v;
}

// The largest difference of the sample's frames against Ref at the best
// offset (decoders differ in the delay they remove).
int AlignedDifference(const TWAVSample& S, const std::vector<int16_t>& Ref) {
  const int ch = S.Channels;
  const int16_t* d = reinterpret_cast<const int16_t*>(S.Data);
  const int64_t n = std::min<int64_t>(S.Length, (int64_t)Ref.size() / ch);
  // Larger than any difference of two 16-bit values (at most 65535), so the first lag tried always
  // replaces it.
  int best = 1 << 20;
  for (int lag = -2400; lag <= 2400; ++lag) {
    int worst = 0;
    // The margin of 3000 frames exceeds the largest lag of 2400, so j stays inside Ref without a
    // check of its own. It also means that 6000 frames or fewer compare nothing and give 0; inputs
    // must be longer. Stopping once worst reaches best makes wrong lags cheap, and the min below
    // then leaves best as it was.
    for (int64_t i = 3000; i < n - 3000 && worst < best; ++i) {
      const int64_t j = i + lag;
      for (int c = 0; c < ch; ++c) worst = std::max(worst, std::abs(d[i * ch + c] - Ref[(size_t)(j * ch + c)]));
    }
    best = std::min(best, worst);
  }
  return best;
}

// An ID3v2.2 tag with TT2, COM and TBP in front of the file's bytes.
Bytes WithV22Tag(const Bytes& Audio) {
  // A v2.2 frame header is a three-letter id and a three-byte size, high byte first. Only the low
  // byte is filled, so Data may hold at most 255 bytes.
  auto frame = [](const char* Id, const std::string& Data) {
    Bytes f(Data.begin(), Data.end());
    f.insert(f.begin(), {(uint8_t)Id[0], (uint8_t)Id[1], (uint8_t)Id[2], 0, 0, (uint8_t)Data.size()});
    return f;
  };
  Bytes body;
  // The lengths are given because the text starts with a zero byte, the encoding mark for Latin-1;
  // without them the string would end there. COM counts 1 + 3 for the language + 1 for an empty
  // description + 7 = 12.
  for (const Bytes& f : {frame("TT2", std::string("\0Twotwo", 7)), frame("COM", std::string("\0eng\0Old tag", 12)),
                         frame("TBP", std::string("\00097.5", 5))})
    body.insert(body.end(), f.begin(), f.end());
  Bytes b = body;
  // The tag size is stored with 7 bits per byte and leaves out this 10-byte header. A single byte
  // is enough as long as the body stays below 128; here it is 13 + 18 + 11 = 42.
  b.insert(b.begin(), {'I', 'D', '3', 2, 0, 0, 0, 0, 0, (uint8_t)body.size()});
  b.insert(b.end(), Audio.begin(), Audio.end());
  return b;
}

}  // namespace

TEST(SmpLoaderMP3, FilesOfOtherEncodersLoadAsMpg123DecodesThem) {
  if (!HavePeers()) GTEST_SKIP() << "lame, mpg123 or ffmpeg missing";
  TScratchDir dir;
  const std::string stereo = dir.Path("s.wav"), mono = dir.Path("m.wav"), file = dir.Path("t.mp3");
  WriteTone(stereo, 2, 44100, 44100);
  WriteTone(mono, 1, 22050, 22050);
  struct Case {
    const char* Name;
    std::string Command;
    int Channels, Rate;
    std::string Title, Comment;
    double Tempo;
    bool V22;
  } cases[] = {
      {"lame CBR, ID3v2.3 latin-1", "lame -S -b 192 --id3v2-only --id3v2-latin1 --tt Title --tc Hello --tv TBPM=128 '" +
           stereo + "' '" + file + "'", 2, 44100, "Title", "Hello", 128, false},
      {"lame VBR, ID3v2.3 UTF-16", "lame -S -V 2 --id3v2-only --tt Wide --tc Words '" + stereo + "' '" + file + "'", 2,
       44100, "Wide", "Words", 0, false},
      {"lame, only ID3v1", "lame -S -b 128 --id3v1-only --tt 'V1 title' --tc 'V1 comment' '" + stereo + "' '" + file +
           "'", 2, 44100, "V1 title", "V1 comment", 0, false},
      {"lame mono MPEG-2, no tag", "lame -S -b 64 '" + mono + "' '" + file + "'", 1, 22050, "", "", 0, false},
      {"lame with an ID3v2.2 tag", "lame -S -b 160 '" + stereo + "' '" + file + "'", 2, 44100, "Twotwo", "Old tag",
       97.5, true},
      {"ffmpeg CBR, ID3v2.3", "ffmpeg -v quiet -y -i '" + stereo + "' -c:a libmp3lame -b:a 128k -id3v2_version 3 "
           "-metadata title=Fftitle -metadata comment=Ffcomment -metadata TBPM=140 '" + file + "'", 2, 44100,
       "Fftitle", "", 140, false},  // ffmpeg writes its comment as TXXX
      {"ffmpeg VBR, no tag", "ffmpeg -v quiet -y -i '" + stereo + "' -c:a libmp3lame -q:a 4 -id3v2_version 0 '" +
           file + "'", 2, 44100, "", "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // All cases write the same path, so the old file goes first: an encoder that wrote nothing
    // would otherwise leave the previous case's file to be tested.
    std::remove(file.c_str());
    ASSERT_TRUE(Shell(c.Command));
    // Tagged before the reference decode, so mpg123 and the loader both read the same bytes and
    // both have to step over the tag.
    if (c.V22) WriteAll(file, WithV22Tag(ReadAll(file)));
    const std::vector<int16_t> ref = Mpg123Decode(file, dir.Path("ref.raw"));
    ASSERT_FALSE(ref.empty());
    TWAVSample s;
    ASSERT_EQ(LoadMP3File(file, &s), mp3OK);
    EXPECT_EQ(s.Channels, c.Channels);
    EXPECT_DOUBLE_EQ(s.SampleRate, c.Rate);
    EXPECT_EQ(s.FileName, file);
    EXPECT_EQ(s.Title, c.Title);
    EXPECT_EQ(s.Comment, c.Comment);
    EXPECT_DOUBLE_EQ(s.Tempo, c.Tempo);
    if (c.Tempo > 0) {
      EXPECT_FALSE(s.NoStretch);
    }
    // Allows three MPEG-1 frames of 1152 samples, as decoders trim the encoder's delay and padding
    // differently.
    EXPECT_NEAR((double)s.Length, (double)ref.size() / c.Channels, 1152 * 3);
    // One 16-bit step is left for the rounding of the two decoders.
    EXPECT_LE(AlignedDifference(s, ref), 1);
  }
}

TEST(SmpLoaderMP3, SavedFilesCarryTheirSettingsAndTag) {
  if (!HavePeers()) GTEST_SKIP() << "lame, mpg123 or ffmpeg missing";
  TScratchDir dir;
  struct Case {
    int Channels;
    double Rate;
    int Bitrate;
    uint8_t Header1, Header2;  // bytes 1 and 2 of the first frame header
  } cases[] = {
      {2, 44100, 192, 0xFA, 0xB0},  // MPEG-1 Layer III with CRC, 192 kbit/s, 44100
      {2, 22050, 128, 0xFA, 0x98},  // resampled to 32000
      {1, 48000, 400, 0xFA, 0xE4},  // sent as 320, 48000
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Bitrate);
    const std::string file = dir.Path("out.mp3");
    TWAVSample s(c.Channels, sfInt16, (Integer)c.Rate, false);
    s.SampleRate = c.Rate;
    int16_t* d = reinterpret_cast<int16_t*>(s.Data);
    // The rate was also passed as the frame count, so each case holds one second of sound.
    for (Integer i = 0; i < s.Length * c.Channels; ++i) d[i] = (int16_t)(8000 * std::sin(i * 0.05));
    s.Title = "Sa\xC3\xA9";  // UTF-8, saved as Windows-1252
    s.Comment = "Made here";
    s.Tempo = 128;
    ASSERT_EQ(SaveMP3File(&s, file, c.Bitrate, nullptr), mp3OK);
    const Bytes b = ReadAll(file);
    TID3v2 tag;
    ASSERT_TRUE(tag.ReadFromFile(file));
    ASSERT_TRUE(tag.Exists);
    EXPECT_EQ(tag.Version, 3);
    // The tag holds one byte for the accented letter (C3 A9 becomes E9). The load at the end of
    // the loop has to turn it back into UTF-8 to match s.Title.
    EXPECT_EQ(tag.Title, "Sa\xE9");
    EXPECT_EQ(tag.Comment, "Made here");
    EXPECT_EQ(tag.Encoder, "LAME");
    EXPECT_EQ(tag.BPM, "128");
    // The year depends on the day of the run, so only its length is checked.
    EXPECT_EQ(tag.Year.size(), 4u);
    // tag.Size serves as the offset of the first audio frame, so it has to cover the whole tag
    // with its header.
    const size_t at = (size_t)tag.Size;
    ASSERT_GT(b.size(), at + 40);
    EXPECT_EQ(b[at], 0xFF);
    EXPECT_EQ(b[at + 1], c.Header1);
    // The mask drops the padding and private bits, since padding may differ from frame to frame.
    // What remains is the bitrate and sample rate index: 0xB0 is index 11 (192) and index 0
    // (44100).
    EXPECT_EQ(b[at + 2] & 0xFC, c.Header2);
    // The top two bits are the channel mode: 1 is joint stereo, 3 is mono.
    EXPECT_EQ(b[at + 3] >> 6, c.Channels == 2 ? 1 : 3);
    // No Xing or Info frame is written.
    const std::string first(b.begin() + (long)at, b.begin() + (long)at + 64);
    EXPECT_EQ(first.find("Xing"), std::string::npos);
    EXPECT_EQ(first.find("Info"), std::string::npos);
    const std::vector<int16_t> ref = Mpg123Decode(file, dir.Path("ref.raw"));
    // One second of sound at the rate of the stream, hence 32000 frames for the 22050 Hz case.
    EXPECT_NEAR((double)ref.size() / c.Channels, c.Rate == 22050 ? 32000 : c.Rate, 2400);
    TWAVSample back;
    ASSERT_EQ(LoadMP3File(file, &back), mp3OK);
    EXPECT_EQ(back.Title, s.Title);
    EXPECT_DOUBLE_EQ(back.Tempo, 128);
  }
}

TEST(SmpLoaderMP3, VariableBitrateWithinItsBounds) {
  if (!HavePeers()) GTEST_SKIP() << "lame, mpg123 or ffmpeg missing";
  TScratchDir dir;
  const std::string file = dir.Path("vbr.mp3");
  TWAVSample s(2, sfInt16, 44100, true);
  int16_t* d = reinterpret_cast<int16_t*>(s.Data);
  // 44100 interleaved values are half a second of stereo, so a quarter second of tone alternates
  // with a quarter second of silence, which gives the encoder a reason to change its bitrate.
  for (Integer i = 0; i < s.Length * 2; ++i) d[i] = (int16_t)(i % 44100 < 22050 ? 9000 * std::sin(i * 0.01) : 0);
  ASSERT_EQ(SaveMP3FileEx(&s, file, 96, 160, nullptr), mp3OK);
  const Bytes b = ReadAll(file);
  TID3v2 tag;
  tag.ReadFromFile(file);
  TMP3FrameHeader h;
  size_t frames = 0;
  // Steps from header to header by the length decoded in the pass just ended. The ASSERT on
  // h.Valid leaves the test before a bad header's FrameLength could be used as a step.
  for (size_t p = (size_t)tag.Size; p + 4 <= b.size(); p += h.FrameLength, ++frames) {
    DecodeMP3FrameHeader(b.data(), (Integer)p, h);
    ASSERT_TRUE(h.Valid) << p;
    EXPECT_GE(h.Bitrate, 96u);
    EXPECT_LE(h.Bitrate, 160u);
  }
  // One second at 44100 Hz is about 38 frames of 1152 samples; the bound makes sure that the walk
  // went through the file.
  EXPECT_GT(frames, 30u);
}

TEST(SmpLoaderMP3, FailuresGiveTheirCodes) {
  TScratchDir dir;
  const std::string file = dir.Path("f.mp3");
  TWAVSample s(2, sfInt16, 20000, true);
  s.Channels = 4;
  EXPECT_EQ(SaveMP3File(&s, file, 128, nullptr), mp3Failed);
  s.Channels = 2;
  ASSERT_TRUE(LoadLameDLL());
  // LameEntries() gives the table that the saves use, so a copy is kept and put back below. Only
  // EXPECT checks stand in between: a failing ASSERT would return early and leave the broken entry
  // to later tests.
  const TLameEntries kept = LameEntries();
  LameEntries().EncodeChunk = nullptr;
  EXPECT_EQ(SaveMP3File(&s, file, 128, nullptr), mp3NoEncoder);
  // An encoding step that fails ends the save: the old file stays.
  const Bytes old = {'o', 'l', 'd'};
  WriteAll(file, old);
  LameEntries().EncodeChunk = [](HBE_STREAM, Cardinal, const int16_t*, Byte*, Cardinal*) -> BE_ERR {
    return BE_ERR_BUFFER_TOO_SMALL;
  };
  EXPECT_EQ(SaveMP3File(&s, file, 128, nullptr), mp3NoEncoder);
  LameEntries() = kept;
  EXPECT_EQ(ReadAll(file), old);
  // A count of one shows that the failed save left no temporary file beside the old one.
  EXPECT_EQ(dir.Files(), 1u);
  // A configuration the encoder refuses.
  s.SampleRate = 1;
  EXPECT_EQ(SaveMP3File(&s, file, 128, nullptr), mp3NoEncoder);

  // Malformed input: random bytes without and with sync words, a missing
  // file, cut files.
  Bytes noise(20000);
  uint32_t seed = 3;
  for (uint8_t& x : noise) {
    seed = seed * 1103515245u + 12345u;
    // Clearing the lowest bit means no byte can be 0xFF, so this noise holds no sync word at all.
    x = (uint8_t)((seed >> 24) & 0xFE);
  }
  WriteAll(file, noise);
  TWAVSample r;
  EXPECT_EQ(LoadMP3File(file, &r), mp3NoFormat);
  EXPECT_EQ(r.Length, 0);
  EXPECT_NE(LoadMP3File(dir.Path("missing.mp3"), &r), mp3OK);
  // The rate of 1 set above would make this save fail as well.
  s.SampleRate = 44100;
  ASSERT_EQ(SaveMP3File(&s, file, 128, nullptr), mp3OK);
  const Bytes whole = ReadAll(file);
  // The first cut falls inside the 10-byte tag header, the last takes off a single byte. Which
  // code comes back depends on how much audio is left, so any of the three is accepted.
  for (size_t cut : {5ul, 40ul, 200ul, 700ul, whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    WriteAll(file, Bytes(whole.begin(), whole.begin() + (long)cut));
    const Integer c = LoadMP3File(file, &r);
    EXPECT_TRUE(c == mp3OK || c == mp3NoFormat || c == mp3Failed) << c;
  }
}

// Random bytes, among them sync words whose headers the scan accepts but
// from which the decoder makes no frame: no MPEG audio.
TEST(SmpLoaderMP3, RandomBytesAreNoMPEGAudio) {
  TScratchDir dir;
  const std::string file = dir.Path("random.mp3");
  // Seeded once outside the loop, so the 100 files differ from each other yet are the same on
  // every run.
  uint32_t seed = 1;
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    Bytes b(2000);
    for (uint8_t& x : b) {
      seed = seed * 1103515245u + 12345u;
      // The whole top byte is kept here, unlike the noise in the test before, so 0xFF and with it
      // sync words can occur.
      x = (uint8_t)(seed >> 24);
    }
    WriteAll(file, b);
    TWAVSample s;
    EXPECT_EQ(LoadMP3File(file, &s), mp3NoFormat);
    EXPECT_EQ(s.Length, 0);
  }
}
