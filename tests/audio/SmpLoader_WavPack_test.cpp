// WavPack files: files of the wavpack tool load as wvunpack decodes them,
// with the RIFF chunks they keep; saves give the modes wvunpack reports and
// keep regions and loop; the binding's failures raise their texts.
#include "audio/SmpLoader_WavPack.h"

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
#include "audio/WAVWriter.h"
#include "support/PeerFiles.h"
#include "support/ScratchDir.h"
#include "support/TestStreams.h"
#include "vcl/Classes.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// Both tools have to run. The tests that compare against them skip when this is false, while
// CutStreamsAndBindingFailures works through the library alone.
bool HavePeers() { return Shell("wavpack --version") && Shell("wvunpack --version"); }

// Gathers what the command prints on standard output until the pipe is empty. The exit status is
// dropped and a pipe that cannot be opened gives an empty string, so callers judge by the text
// they find. The redirection is appended to Cmd, so pass a single command.
std::string Capture(const std::string& Cmd) {
  std::string out;
  if (FILE* p = popen((Cmd + " 2>/dev/null").c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// A sample of a tone with a loop, two regions and a marker.
void MakeSample(TWAVSample& S, Integer Channels, Integer Frames) {
  // Callers pass 20000 frames or more, which keeps the loop end 9000 and the region end 7000
  // inside the sample.
  S.SetFormat(Channels, sfInt16);
  S.SampleRate = 32000;
  // A failed ASSERT returns from this helper only; the calling test runs on.
  ASSERT_TRUE(S.SetLength(Frames, true));
  int16_t* d = reinterpret_cast<int16_t*>(S.Data);
  // The index counts interleaved values rather than frames, so the two channels of a stereo sample
  // differ and a swap would show. The peak is 12000 + 18, well within 16 bits.
  for (Integer i = 0; i < Frames * Channels; ++i) d[i] = (int16_t)(12000 * std::sin(i * 0.013) + (i % 7) * 3);
  S.SetLoop(1000, 9000);
  S.AddRegion("First", 200, 3000);
  S.AddRegion("Second", 4000, 7000);
  // The marker at 5000 lies inside "Second" (4000 to 7000), so overlapping entries have to survive
  // as well.
  S.AddRegion("Mark", 5000, MarkerEnd);
}

// Regions are compared index by index, so their order counts too. The count is asserted first
// because the loop indexes both lists with A's count.
void ExpectSameMetadata(const TWAVSample& A, const TWAVSample& B) {
  EXPECT_EQ(A.Loop.Start, B.Loop.Start);
  EXPECT_EQ(A.Loop.End, B.Loop.End);
  ASSERT_EQ(A.RegionCount(), B.RegionCount());
  for (Integer i = 0; i < A.RegionCount(); ++i) {
    EXPECT_EQ(A.Regions[(size_t)i].Name, B.Regions[(size_t)i].Name);
    EXPECT_EQ(A.Regions[(size_t)i].Start, B.Regions[(size_t)i].Start);
    EXPECT_EQ(A.Regions[(size_t)i].End, B.Regions[(size_t)i].End);
  }
}

// wvunpack's raw frames as 32-bit integers (Bytes per value).
std::vector<int32_t> Wvunpack(const std::string& File, const std::string& Raw, int Bytes_) {
  // Failure gives an empty vector, which the caller asserts against. With --raw the output has no
  // header, so every byte belongs to a sample value; -y overwrites the file of the previous case.
  if (!Shell("wvunpack -q -y --raw '" + File + "' -o '" + Raw + "'")) return {};
  const Bytes b = ReadAll(Raw);
  std::vector<int32_t> v(b.size() / (size_t)Bytes_);
  for (size_t i = 0; i < v.size(); ++i) {
    int32_t x = 0;
    // Fills the low bytes of x, which relies on a little-endian host. With three bytes the top one
    // stays zero, so a negative value still looks positive here.
    std::memcpy(&x, &b[i * (size_t)Bytes_], (size_t)Bytes_);
    // Moves the value's sign bit to the top and shifts back to extend it. Three bytes FF FF FF
    // give 0x00FFFFFF, then 0xFFFFFF00 after the shift by 8, then -1.
    v[i] = (x << (32 - 8 * Bytes_)) >> (32 - 8 * Bytes_);
  }
  return v;
}

}  // namespace

TEST(SmpLoaderWavPack, FilesOfTheToolLoadAsWvunpackDecodesThem) {
  if (!HavePeers()) GTEST_SKIP() << "wavpack or wvunpack missing";
  TScratchDir dir;
  TWAVSample src;
  MakeSample(src, 2, 20000);
  const std::string wav16 = dir.Path("a16.wav"), wav24 = dir.Path("a24.wav"), six = dir.Path("six.wav");
  SaveWAVFile(&src, wav16);
  SaveWAVFileEx(&src, wav24, true);
  // Each of the six channels has its own frequency, so taking the wrong channel would not go
  // unnoticed. This file carries none of MakeSample's regions, hence Metadata is false for it.
  ASSERT_TRUE(Shell("sox -n -r 48000 -b 16 -c 6 '" + six + "' synth 0.3 sine 300 sine 500 sine 700 sine 900 sine 1100 sine 1300"));
  // Bytes and Channels describe the tool's decoded output and set the layout of the reference; the
  // loaded sample has two channels in all cases.
  struct Case {
    const char* Name;
    std::string Input, Options;
    int Bytes, Channels, Rate;
    bool Metadata;
  } cases[] = {
      {"lossless 16-bit", wav16, "", 2, 2, 32000, true},
      {"hybrid 16-bit", wav16, "-b3", 2, 2, 32000, true},
      {"lossless 24-bit", wav24, "-hh", 3, 2, 32000, true},
      {"6 channels", six, "", 2, 6, 48000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string wv = dir.Path("t.wv");
    ASSERT_TRUE(Shell("wavpack -q -y " + c.Options + " '" + c.Input + "' -o '" + wv + "'"));
    // The reference is the tool's decoding of the same .wv file, not src: the -b3 case is lossy,
    // so its values need not equal the source.
    const std::vector<int32_t> ref = Wvunpack(wv, dir.Path("t.raw"), c.Bytes);
    ASSERT_FALSE(ref.empty());
    TWAVSample s;
    ASSERT_EQ(LoadWavPackFile(&s, wv), wvOK);
    EXPECT_EQ(s.FileName, wv);
    EXPECT_DOUBLE_EQ(s.SampleRate, c.Rate);
    ASSERT_EQ(s.Channels, 2);
    // The reference counts values of all the file's channels: 20000 stereo frames make 40000
    // values, and 40000 / 2 is the length again.
    ASSERT_EQ((size_t)s.Length, ref.size() / (size_t)c.Channels);
    EXPECT_EQ(s.SampleFormat, c.Bytes >= 3 ? sfFloat32 : sfInt16);
    // Mismatches are counted and reported once, so a bad decode does not print a message for each
    // value.
    size_t bad = 0;
    for (Integer i = 0; i < s.Length; ++i)
      for (int ch = 0; ch < 2; ++ch) {
        // The stride is the file's channel count. With six channels, frame 10 on the right is
        // ref[10 * 6 + 1] = ref[61], and channels 2 to 5 are passed over.
        const int32_t r = ref[(size_t)i * (size_t)c.Channels + (size_t)ch];
        if (c.Bytes >= 3) {
          const float v = reinterpret_cast<const float*>(s.Data)[2 * i + ch];
          // 8388608 is 2^23, so 24-bit values map to -1.0 up to just below 1.0, and 4194304 gives
          // 0.5. A float holds each 24-bit integer exactly, which is why an exact comparison
          // works.
          bad += v != (float)(r / 8388608.0);
        } else {
          bad += reinterpret_cast<const int16_t*>(s.Data)[2 * i + ch] != r;
        }
      }
    EXPECT_EQ(bad, 0u);
    if (c.Metadata) ExpectSameMetadata(s, src);
  }
}

TEST(SmpLoaderWavPack, SavesInEachModeKeepTheMetadata) {
  if (!HavePeers()) GTEST_SKIP() << "wavpack or wvunpack missing";
  TScratchDir dir;
  TWAVSample src;
  MakeSample(src, 2, 32000);
  // Mode 0 has to come out lossless, 192 and -4 both as hybrid lossy; only 192 is also held
  // against the reported bitrate.
  struct Case {
    Integer Mode;
    const char* Modality;
  } cases[] = {{0, "lossless"}, {192, "hybrid lossy"}, {-4, "hybrid lossy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    const std::string wv = dir.Path("o.wv");
    SaveWavPackFile(&src, wv, c.Mode);
    const std::string summary = Capture("wvunpack -s '" + wv + "'");
    // The text searched for includes the column spacing of wvunpack's summary, so it depends on
    // that layout.
    EXPECT_NE(summary.find(std::string("modalities:        ") + c.Modality), std::string::npos) << summary;
    if (c.Mode == 0) {
      // The tool restores the very WAV image.
      ASSERT_TRUE(Shell("wvunpack -q -y '" + wv + "' -o '" + dir.Path("o.wav") + "'"));
      TWAVSample w;
      ASSERT_EQ(LoadWAVFile(&w, dir.Path("o.wav")), 0);
      EXPECT_EQ(std::memcmp(w.Data, src.Data, (size_t)src.DataBytes()), 0);
      ExpectSameMetadata(w, src);
    }
    if (c.Mode == 192) {
      const size_t at = summary.find("ave bitrate:");
      ASSERT_NE(at, std::string::npos);
      // "ave bitrate:" is 12 characters long; atoi skips the blanks after it and stops at the
      // unit. The tolerance accepts 152 to 232.
      const int kbps = std::atoi(summary.c_str() + at + 12);
      EXPECT_NEAR(kbps, 192, 40);
    }
    // Only length and metadata are compared here, because two of the modes change the sample
    // values.
    TWAVSample back;
    ASSERT_EQ(LoadWavPackFile(&back, wv), wvOK);
    EXPECT_EQ(back.Length, src.Length);
    ExpectSameMetadata(back, src);
  }
  // A float sample comes back bit for bit.
  TWAVSample f(1, sfFloat32, 5000, true);
  float* d = reinterpret_cast<float*>(f.Data);
  for (Integer i = 0; i < f.Length; ++i) d[i] = 0.7f * std::sin(i * 0.02f);
  TMemoryStream m;
  SaveWavPackStream(&f, &m, 0);
  // Saving left the position behind the written data, so it goes back to the start before loading.
  m.SetPosition(0);
  TWAVSample g;
  ASSERT_EQ(LoadWavPackStream(&g, &m), wvOK);
  ASSERT_EQ(g.SampleFormat, sfFloat32);
  ASSERT_EQ(g.Length, f.Length);
  EXPECT_EQ(std::memcmp(g.Data, f.Data, (size_t)f.DataBytes()), 0);
}

TEST(SmpLoaderWavPack, CutStreamsAndBindingFailures) {
  TWAVSample src;
  MakeSample(src, 1, 150000);
  TMemoryStream m;
  SaveWavPackStream(&src, &m, 0);
  const uint8_t* p = static_cast<const uint8_t*>(m.Memory());
  const Bytes whole(p, p + m.GetSize());
  // Cut after the first block: the sample holds the frames decoded.
  {
    // Two thirds of the stream lose the last blocks and whatever follows them, yet loading must
    // still report wvOK.
    TBytesStream cut(Bytes(whole.begin(), whole.begin() + (long)whole.size() * 2 / 3));
    TWAVSample s;
    ASSERT_EQ(LoadWavPackStream(&s, &cut), wvOK);
    EXPECT_GT(s.Length, 0);
    EXPECT_LT(s.Length, src.Length);
    // The size comes from the shorter sample, so just the decoded beginning is compared; mode 0 is
    // lossless, so it must match exactly.
    EXPECT_EQ(std::memcmp(s.Data, src.Data, (size_t)s.DataBytes()), 0);
  }
  // A header promising far more frames than the stream holds: the real
  // frames come back, the promise reserves nothing past them.
  for (const uint32_t promised : {0x40000000u, 0x7FFFFFF0u}) {
    SCOPED_TRACE(promised);
    TMemoryStream lying;
    {
      // The inner scope ends the encoder before its stream is read.
      TWavpackEncoder e(&lying, nullptr);
      e.SetBytesPerSample(2);
      e.SetBitsPerSample(16);
      e.SetNumChannels(1);
      e.SetChannelMask(4);
      e.SetSampleRate(32000);
      ASSERT_TRUE(e.Init(promised));
      const int16_t* d = reinterpret_cast<const int16_t*>(src.Data);
      // PackSamples takes 32-bit values, so the 16-bit samples are widened with their sign kept.
      std::vector<int32_t> wide(d, d + src.Length);
      e.PackSamples(wide.data(), (Cardinal)src.Length);
      e.FlushSamples();
    }
    lying.SetPosition(0);
    const uint8_t* l = static_cast<const uint8_t*>(lying.Memory());
    // Bytes 12 to 15 hold the total frame count, low byte first. Checking them proves that the
    // false promise really reached the header; otherwise the load below would show nothing.
    ASSERT_EQ(l[12] | l[13] << 8 | l[14] << 16 | (uint32_t)l[15] << 24, promised);
    TBytesStream in(Bytes(l, l + lying.GetSize()));
    TWAVSample s;
    ASSERT_EQ(LoadWavPackStream(&s, &in), wvOK);
    ASSERT_EQ(s.Length, src.Length);
    EXPECT_EQ(std::memcmp(s.Data, src.Data, (size_t)s.DataBytes()), 0);
  }
  // Turns an EWavpackException into its text for comparison. Other exception types pass through
  // and fail the test.
  auto message = [](auto&& F) {
    try {
      F();
    } catch (const EWavpackException& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  TWAVSample s;
  TBytesStream junk(Bytes(300, 0x5A));
  // rfind with position 0 tests for a prefix, since the library's own error text follows the
  // quote.
  EXPECT_EQ(message([&] { LoadWavPackStream(&s, &junk); }).rfind("Unable to open WavPack-stream! Error: \"", 0), 0u);
  EXPECT_EQ(message([&] { LoadWavPackStream(&s, nullptr); }), "AStream is nil!");
  EXPECT_EQ(message([&] { TWavpackEncoder e(nullptr, nullptr); }), "AStream is nil!");
  ASSERT_TRUE(LoadWavPackDLL());
  // WavpackEntries gives access to one shared table. It is filled by the load above, copied,
  // robbed of one entry and then restored, so that later calls find all functions again.
  const TWavpackEntries kept = WavpackEntries();
  WavpackEntries().GetMode = nullptr;
  TBytesStream ok(whole);
  EXPECT_EQ(message([&] { LoadWavPackStream(&s, &ok); }), "Function \"WavpackGetMode\" not found in WavPack library!");
  WavpackEntries() = kept;
  WavpackLoaded = false;
  EXPECT_EQ(message([&] { TWavpackDecoder d(&ok, nullptr, 12, 0); }),
            "WavPack library \"WavpackDLL.dll\" not loaded!");
  // Loading again undoes the cleared flag for whatever runs afterwards.
  ASSERT_TRUE(LoadWavPackDLL());
}

namespace {
// A stereo tone of Frames frames; with Regions a loop over all of it, a
// region over its middle (from four frames) and a marker.
void MakeShortSample(TWAVSample& S, Integer Frames, bool Regions) {
  S.SetFormat(2, sfInt16);
  S.SampleRate = 44100;
  ASSERT_TRUE(S.SetLength(Frames, true));
  int16_t* d = reinterpret_cast<int16_t*>(S.Data);
  for (Integer i = 0; i < Frames * 2; ++i) d[i] = (int16_t)(9000 * std::sin(i * 0.021) + (i % 5) * 7 - 14);
  if (!Regions) return;
  // The loop end is inclusive, so a single frame gives a loop from 0 to 0.
  S.SetLoop(0, Frames - 1);
  // 1000 frames give a region from 250 to 500 and a marker at 500. With one frame both quotients
  // are 0, which would leave an empty region.
  if (Frames >= 4) S.AddRegion("Middle", Frames / 4, Frames / 2);
  S.AddRegion("Mark", Frames / 2, MarkerEnd);
}

// The frames of the library's first block when it saves a long sample.
Integer FirstBlockFrames() {
  TWAVSample s;
  MakeShortSample(s, 200000, false);
  TMemoryStream m;
  SaveWavPackStream(&s, &m, 0);
  const uint8_t* p = static_cast<const uint8_t*>(m.Memory());
  // The result 0 stands for an unusable stream; the caller's check for more than 1000 frames turns
  // it into a failure.
  if (m.GetSize() < 32 || std::memcmp(p, "wvpk", 4) != 0) return 0;
  return (Integer)(p[20] | p[21] << 8 | p[22] << 16 | (uint32_t)p[23] << 24);
}
}  // namespace

// The header goes before the first block and the trailing chunks after the
// last, whatever the length: wvunpack restores the very WAV image.
TEST(SmpLoaderWavPack, ShortSamplesKeepHeaderAndTrailerApart) {
  if (!HavePeers()) GTEST_SKIP() << "wavpack or wvunpack missing";
  const Integer block = FirstBlockFrames();
  ASSERT_GT(block, 1000);
  TScratchDir dir;
  // Lengths below one block, exactly one block and a longer one: at one block or less, the first
  // block is also the last, so header and trailer meet in it.
  for (const Integer frames : {1, 1000, block, 60000})
    for (const bool regions : {false, true}) {
      SCOPED_TRACE(testing::Message() << frames << " frames, regions " << regions);
      TWAVSample src;
      MakeShortSample(src, frames, regions);
      const std::string wav = dir.Path("src.wav"), wv = dir.Path("s.wv"), back = dir.Path("back.wav");
      SaveWAVFile(&src, wav);
      const Bytes image = ReadAll(wav);
      TMemoryStream header;
      SaveWAVToStream(&src, &header, 0, src.Length - 1, wfPromiseData, false);
      // The stream holds the WAV file without its sample data, so what follows WAVDataStart is the
      // trailer. It must not be empty even without regions, or the separation would go untested.
      const int64_t headerBytes = WAVDataStart, trailerBytes = header.GetSize() - WAVDataStart;
      ASSERT_GT(trailerBytes, 0);
      ASSERT_EQ((int64_t)image.size(), header.GetSize() + (int64_t)src.DataBytes());
      SaveWavPackFile(&src, wv, 0);
      const std::string summary = Capture("wvunpack -ss '" + wv + "'");
      // Both sizes are listed separately, so trailing chunks stored with the header would change
      // the numbers.
      const std::string wrapper = "file wrapper:      " + std::to_string(headerBytes) + " + " +
                                  std::to_string(trailerBytes) + " bytes (RIFF, smpl)";
      EXPECT_NE(summary.find(wrapper), std::string::npos) << summary;
      ASSERT_TRUE(Shell("wvunpack -q -y '" + wv + "' -o '" + back + "'"));
      EXPECT_TRUE(ReadAll(back) == image);
      TWAVSample loaded;
      ASSERT_EQ(LoadWavPackFile(&loaded, wv), wvOK);
      ASSERT_EQ(loaded.Length, frames);
      EXPECT_EQ(std::memcmp(loaded.Data, src.Data, (size_t)src.DataBytes()), 0);
      ExpectSameMetadata(loaded, src);
    }
}
