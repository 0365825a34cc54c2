// MPEG audio frame headers: the frame scan and the TMPEGData reader on
// hand-made frame runs, the format record against its bytes, and Xing
// headers.
#include "audio/mpegfile_ext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "audio/SmpLoader_MP3.h"
#include "support/TestStreams.h"
#include "vcl/Classes.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// Count frames of Length bytes, each opening with the header H.
Bytes Frames(std::initializer_list<uint8_t> H, int Length, int Count) {
  Bytes b((size_t)Length * (size_t)Count, 0x11);
  for (int i = 0; i < Count; ++i) std::copy(H.begin(), H.end(), b.begin() + (ptrdiff_t)i * Length);
  return b;
}

Bytes FormatBytes(const MPEGLAYER3WAVEFORMAT& F) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&F);
  return Bytes(p, p + sizeof F);
}

struct TResult {
  bool Scan, Data;
  MPEGLAYER3WAVEFORMAT ScanFormat, DataFormat;
};

TResult Read(const Bytes& B) {
  TResult r{};
  TBytesStream s(B);
  Integer len = 0;
  r.Scan = ScanMP3Format(&s, r.ScanFormat, len);
  EXPECT_EQ(s.GetPosition(), 0);
  r.Data = MPEGDataToFormat(&s, r.DataFormat, len);
  EXPECT_EQ(s.GetPosition(), 0);
  return r;
}

}  // namespace

TEST(MPEGFrames, ExampleHeaderGivesItsFormatRecord) {
  const TResult r = Read(Frames({0xFF, 0xFB, 0x90, 0x00}, 417, 4));
  ASSERT_TRUE(r.Scan);
  ASSERT_TRUE(r.Data);
  const Bytes want = {0x55, 0x00, 0x02, 0x00, 0x44, 0xAC, 0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x01, 0x00, 0x00,
                      0x00, 0x0C, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0xA1, 0x01, 0x01, 0x00, 0x71, 0x05};
  EXPECT_EQ(FormatBytes(r.ScanFormat), want);
  EXPECT_EQ(FormatBytes(r.DataFormat), want);
}

TEST(MPEGFrames, HeaderFieldsAndLengths) {
  struct Case {
    uint8_t B1, B2, B3;
    int Version, Layer, Bitrate, Rate, Length;
    bool Valid;
  } cases[] = {
      {0xFB, 0x90, 0x00, 1, 3, 128, 44100, 417, true},    // MPEG-1 Layer III
      {0xFB, 0x92, 0x00, 1, 3, 128, 44100, 418, true},    // padded
      {0xF3, 0x90, 0x00, 2, 3, 80, 22050, 261, true},     // MPEG-2 Layer III: 72000 x 80 / 22050
      {0xE3, 0x98, 0x00, 3, 3, 80, 8000, 720, true},      // MPEG-2.5 at 8000
      {0xFF, 0x90, 0x00, 1, 1, 288, 44100, 312, true},    // Layer I: (12000 x 288 / 44100) x 4
      {0xFD, 0x10, 0xC0, 1, 2, 32, 44100, 104, true},     // Layer II 32 kbit/s single channel
      {0xFD, 0x10, 0x00, 1, 2, 32, 44100, 104, false},    // ... forbidden in stereo
      {0xFD, 0xB0, 0xC0, 1, 2, 224, 44100, 731, false},   // 224 forbidden in single channel
      {0xFB, 0xF0, 0x00, 1, 3, 0, 44100, 0, false},       // bitrate index 15
      {0xFB, 0x00, 0x00, 1, 3, 0, 44100, 0, false},       // free format
      {0xFB, 0x9C, 0x00, 1, 3, 128, 0, 0, false},         // reserved rate: length -2
      {0xEB, 0x90, 0x00, 0, 3, 0, 0, 0, false},           // reserved version
      {0xF9, 0x90, 0x00, 1, 4, 0, 0, 0, false},           // reserved layer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << (int)c.B1 << " " << (int)c.B2);
    const uint8_t b[4] = {0xFF, c.B1, c.B2, c.B3};
    TMP3FrameHeader h;
    DecodeMP3FrameHeader(b, 0, h);
    EXPECT_EQ(h.Valid, c.Valid);
    EXPECT_EQ(h.Version, c.Version);
    if (c.Layer != 4) {
      EXPECT_EQ(h.Layer, c.Layer);
    }
    if (c.Valid) {
      EXPECT_EQ((int)h.Bitrate, c.Bitrate);
      EXPECT_EQ((int)h.SampleRate, c.Rate);
      EXPECT_EQ(h.FrameLength, c.Length);
    }
  }
  EXPECT_EQ(MP3FrameLength(1, 3, 128, 0, 0), -2);
  EXPECT_EQ(MP3FrameLength(2, 2, 160, 1, 24000), 961);
}

TEST(MPEGFrames, ScanNeedsThreeHeadersInARow) {
  // Junk holding a false sync (a valid header whose next one is missing).
  Bytes junk = {0x00, 0x12, 0xFF, 0xFB, 0x90, 0x00, 0x33, 0x44};
  junk.resize(700, 0x55);
  Bytes b = junk;
  const Bytes frames = Frames({0xFF, 0xFB, 0x50, 0xC0}, 208, 5);  // 64 kbit/s, single channel
  b.insert(b.end(), frames.begin(), frames.end());
  TResult r = Read(b);
  ASSERT_TRUE(r.Scan);
  EXPECT_EQ(+r.ScanFormat.wfx.nChannels, 1);
  EXPECT_EQ(+r.ScanFormat.nBlockSize, 208);
  EXPECT_EQ(+r.ScanFormat.wfx.nAvgBytesPerSec, 8000u);

  // Two frames: the scan fails, the reader still describes them.
  r = Read(Frames({0xFF, 0xFB, 0x90, 0x00}, 417, 2));
  EXPECT_FALSE(r.Scan);
  ASSERT_TRUE(r.Data);
  EXPECT_EQ(+r.DataFormat.nBlockSize, 417);

  // A reserved rate index ends no frame: the scan goes on to the real run.
  b = Frames({0xFF, 0xFB, 0x9C, 0x00}, 6, 1);
  const Bytes good = Frames({0xFF, 0xFB, 0x90, 0x00}, 417, 3);
  b.insert(b.end(), good.begin(), good.end());
  r = Read(b);
  ASSERT_TRUE(r.Scan);
  EXPECT_EQ(+r.ScanFormat.wfx.nSamplesPerSec, 44100u);

  // Random bytes without a sync word.
  Bytes noise(5000);
  uint32_t seed = 7;
  for (uint8_t& x : noise) {
    seed = seed * 1103515245u + 12345u;
    x = (uint8_t)((seed >> 16) & 0x7F);
  }
  r = Read(noise);
  EXPECT_FALSE(r.Scan);
  EXPECT_FALSE(r.Data);
  EXPECT_FALSE(Read(Bytes{0xFF, 0xFB, 0x90}).Data);
}

TEST(MPEGFrames, XingHeaders) {
  auto file = [](uint8_t Flags, uint32_t Count) {
    Bytes b = Frames({0xFF, 0xFB, 0x90, 0x00}, 417, 10);
    const uint8_t x[12] = {'X', 'i', 'n', 'g', 0, 0, 0, Flags, (uint8_t)(Count >> 24), (uint8_t)(Count >> 16),
                           (uint8_t)(Count >> 8), (uint8_t)Count};
    std::memcpy(&b[36], x, sizeof x);
    return b;
  };
  TMPEGData d;
  // 4170 bytes in 5 frames: frame length 834, bitrate 834 x 44100 / 144000 = 255.
  Bytes b = file(15, 5);
  TBytesStream s(b);
  ASSERT_EQ(ReadMPEGData(d, &s), 0);
  EXPECT_EQ(d.FrameLength, 834);
  EXPECT_EQ(d.Bitrate, 255u);
  EXPECT_EQ(d.Duration, 0);  // 4170 x 8 / 255000
  EXPECT_EQ(d.Encoder, "Audio Catalyst VBR");
  // Other flags, no frame count, or a count that leaves no bitrate.
  for (const auto& [flags, count] : {std::pair<uint8_t, uint32_t>{7, 5}, {15, 0}, {15, 1000000}}) {
    SCOPED_TRACE((int)flags);
    Bytes o = file(flags, count);
    TBytesStream t(o);
    ASSERT_EQ(ReadMPEGData(d, &t), 0);
    EXPECT_EQ(d.FrameLength, 417);
    EXPECT_EQ(d.Bitrate, 128u);
    EXPECT_EQ(d.Encoder, "Encoder nicht erkannt");
  }
}
