// WAV files in the compressed encodings: ffmpeg's files load as ffmpeg
// decodes them, our encodings decode in ffmpeg as in our own decoder, and
// format records that do not hold together are refused before any data.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/WAVFiles.h"
#include "audio/WAVUnit.h"
#include "support/RiffBytes.h"
#include "support/ScratchDir.h"
#include "win/WinACMCodecs.h"

namespace {

bool Shell(const std::string& Cmd) { return std::system((Cmd + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<uint8_t> ReadAll(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
void WriteAll(const std::string& Path, const std::vector<uint8_t>& B) {
  std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(B.data()), (std::streamsize)B.size());
}

std::vector<int16_t> Tone(int Channels, int Frames) {
  std::vector<int16_t> v((size_t)Frames * Channels);
  uint32_t seed = 99;
  for (int i = 0; i < Frames; ++i)
    for (int c = 0; c < Channels; ++c) {
      seed = seed * 1664525u + 1013904223u;
      v[(size_t)i * Channels + c] = (int16_t)std::lround(9000 * std::sin(i * (0.021 + 0.013 * c)) + (int)(seed >> 24) - 128);
    }
  return v;
}

std::vector<uint8_t> PcmWav(const std::vector<int16_t>& V, int Channels, int Rate) {
  TRiffBytes data;
  for (int16_t s : V) data.u16((uint16_t)s);
  TRiffBytes body;
  body.chunk("fmt ", PcmFmt(1, Channels, Rate, 16, Channels * 2)).chunk("data", data);
  return RiffImage(body);
}

// ffmpeg's decode of a file as interleaved 16-bit values.
std::vector<int16_t> FfmpegDecode(const std::string& File, const std::string& Raw) {
  std::vector<int16_t> v;
  if (!Shell("ffmpeg -v quiet -y -i '" + File + "' -f s16le -c:a pcm_s16le '" + Raw + "'")) return v;
  const std::vector<uint8_t> b = ReadAll(Raw);
  v.resize(b.size() / 2);
  std::memcpy(v.data(), b.data(), v.size() * 2);
  return v;
}

int MaxDiff(const int16_t* A, const std::vector<int16_t>& B) {
  int m = 0;
  for (size_t i = 0; i < B.size(); ++i) m = std::max(m, std::abs(A[i] - B[i]));
  return m;
}

struct TCodecCase {
  const char* Ffmpeg;
  WORD Tag;
  int Rate;
};
const TCodecCase Codecs[] = {
    {"adpcm_ms", WAVE_FORMAT_ADPCM, 44100},     {"adpcm_ima_wav", WAVE_FORMAT_IMA_ADPCM, 22050},
    {"pcm_alaw", WAVE_FORMAT_ALAW, 8000},       {"pcm_mulaw", WAVE_FORMAT_MULAW, 11025},
    {"gsm_ms", WAVE_FORMAT_GSM610, 8000},
};

}  // namespace

TEST(WAVCompressed, FfmpegFilesLoadAsFfmpegDecodesThem) {
  if (!Shell("ffmpeg -version")) GTEST_SKIP() << "ffmpeg is not installed";
  TScratchDir dir;
  for (const TCodecCase& c : Codecs)
    for (int channels : {1, 2}) {
      if (c.Tag == WAVE_FORMAT_GSM610 && channels == 2) continue;
      SCOPED_TRACE(std::string(c.Ffmpeg) + " channels " + std::to_string(channels));
      const std::string in = dir.Path("in.wav"), file = dir.Path("c.wav");
      WriteAll(in, PcmWav(Tone(channels, 20000), channels, c.Rate));
      ASSERT_TRUE(Shell("ffmpeg -v quiet -y -i '" + in + "' -c:a " + c.Ffmpeg + " '" + file + "'"));
      const std::vector<int16_t> ref = FfmpegDecode(file, dir.Path("out.raw"));
      ASSERT_FALSE(ref.empty());
      TWAVSample s;
      ASSERT_EQ(LoadWAVFile(&s, file), 0);
      EXPECT_EQ(s.Channels, channels);
      EXPECT_DOUBLE_EQ(s.SampleRate, c.Rate);
      ASSERT_EQ(s.SampleFormat, sfInt16);
      ASSERT_EQ((size_t)s.Length * channels, ref.size());
      EXPECT_LE(MaxDiff(reinterpret_cast<const int16_t*>(s.Data), ref), 1);
    }
}

TEST(WAVCompressed, OurEncodingsDecodeInFfmpegAsHere) {
  if (!Shell("ffmpeg -version")) GTEST_SKIP() << "ffmpeg is not installed";
  TScratchDir dir;
  for (const TCodecCase& c : Codecs)
    for (int channels : {1, 2}) {
      if (c.Tag == WAVE_FORMAT_GSM610 && channels == 2) continue;
      SCOPED_TRACE(std::string(c.Ffmpeg) + " channels " + std::to_string(channels));
      const std::vector<int16_t> tone = Tone(channels, 70000);
      WAVEFORMATEX pcm{1, (WORD)channels, (DWORD)c.Rate, (DWORD)(c.Rate * channels * 2), (WORD)(channels * 2), 16, 0};
      std::vector<uint8_t> target(64);
      reinterpret_cast<WAVEFORMATEX*>(target.data())->wFormatTag = c.Tag;
      ASSERT_EQ(acmFormatSuggest(nullptr, &pcm, reinterpret_cast<WAVEFORMATEX*>(target.data()), 64,
                                 ACM_FORMATSUGGESTF_WFORMATTAG),
                MMSYSERR_NOERROR);
      const auto* fmt = reinterpret_cast<const WAVEFORMATEX*>(target.data());
      Byte* enc = nullptr;
      Integer encBytes = 0;
      ASSERT_EQ(ConvertACM(tone.data(), enc, (Integer)tone.size() * 2, encBytes, &pcm, fmt, 0, nullptr, nullptr), 0);
      std::unique_ptr<Byte[]> hold(enc);
      ASSERT_GT(encBytes, 0);
      ASSERT_EQ(encBytes % fmt->nBlockAlign, 0);
      TRiffBytes f, data, body;
      f.b.assign(target.begin(), target.begin() + 18 + fmt->cbSize);
      data.b.assign(enc, enc + encBytes);
      body.chunk("fmt ", f).chunk("data", data);
      const std::string file = dir.Path("ours.wav");
      WriteAll(file, RiffImage(body));
      const std::vector<int16_t> ref = FfmpegDecode(file, dir.Path("out.raw"));
      TWAVSample s;
      ASSERT_EQ(LoadWAVFile(&s, file), 0);
      ASSERT_EQ((size_t)s.Length * channels, ref.size());
      ASSERT_GE(ref.size(), tone.size());
      const int16_t* d = reinterpret_cast<const int16_t*>(s.Data);
      EXPECT_LE(MaxDiff(d, ref), 1);
      // And the encoding is close to the source.
      double err = 0, sig = 0;
      for (size_t i = 0; i < tone.size(); ++i) {
        err += std::pow(d[i] - tone[i], 2.0);
        sig += std::pow((double)tone[i], 2.0);
      }
      EXPECT_GT(10 * std::log10(sig / std::max(err, 1.0)), 12.0);
    }
}

TEST(WAVCompressed, FormatsThatDoNotFitAreRefused) {
  // Each record allocated to exactly 18 + cbSize bytes: reading past it is
  // an AddressSanitizer finding.
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Record;
  };
  auto rec = [](WORD Tag, WORD Ch, WORD Align, WORD Bits, std::vector<uint8_t> Extra) {
    TRiffBytes f;
    f.u16(Tag).u16(Ch).u32(22050).u32(11025).u16(Align).u16(Bits).u16((uint32_t)Extra.size()).bytes(Extra);
    return f.b;
  };
  std::vector<uint8_t> coefs = {0xF4, 0x07, 7, 0};  // 2036 frames, seven pairs
  coefs.resize(4 + 28, 0);
  const TCase cases[] = {
      {"IMA without extra bytes", rec(0x11, 1, 1024, 4, {})},
      {"IMA with a short cbSize", rec(0x11, 1, 1024, 4, {0xF9})},
      {"IMA frames past the block", rec(0x11, 1, 1024, 4, {0xFA, 0x07})},
      {"IMA block not in whole words", rec(0x11, 2, 1030, 4, {0xF9, 0x03})},
      {"MS ADPCM coefficients past the extra bytes", rec(0x02, 1, 1024, 4, {0xF4, 0x07, 8, 0, 0, 1, 0, 0})},
      {"MS ADPCM with a short cbSize", rec(0x02, 1, 1024, 4, {0xF4, 0x07})},
      {"MS ADPCM frames past the block", rec(0x02, 1, 1024, 4, [&] {
         auto x = coefs;
         x[0] = 0xF5;
         return x;
       }())},
      {"MS ADPCM without coefficients", rec(0x02, 1, 1024, 4, {0xF4, 0x07, 0, 0})},
      {"GSM with a short cbSize", rec(0x31, 1, 65, 0, {})},
      {"GSM with another frame count", rec(0x31, 1, 65, 0, {0x3F, 0x01})},
      {"GSM with another block align", rec(0x31, 1, 66, 0, {0x40, 0x01})},
      {"A-law of 16 bits", rec(0x06, 1, 2, 16, {})},
      {"mu-law with three channels", rec(0x07, 3, 3, 8, {})},
  };
  const std::vector<int16_t> pcm(4096, 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<uint8_t[]> exact(new uint8_t[c.Record.size()]);
    std::memcpy(exact.get(), c.Record.data(), c.Record.size());
    auto* f = reinterpret_cast<WAVEFORMATEX*>(exact.get());
    WAVEFORMATEX p{1, f->nChannels, 22050, 0, (WORD)(f->nChannels * 2), 16, 0};
    HACMSTREAM h = nullptr;
    EXPECT_EQ(acmStreamOpen(&h, nullptr, f, &p, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME), ACMERR_NOTPOSSIBLE);
    EXPECT_EQ(acmStreamOpen(&h, nullptr, &p, f, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME), ACMERR_NOTPOSSIBLE);
    // In a file the format ends the load with the reader's code 3.
    TRiffBytes fmt, data, body;
    fmt.b = c.Record;
    data.zeros(4096);
    body.chunk("fmt ", fmt).chunk("data", data);
    const std::vector<uint8_t> image = RiffImage(body);
    TWAVSample s;
    TParseWAV parser;
    parser.Sample = &s;
    parser.Callback = WAVChunkCallback;
    EXPECT_EQ(parser.ParseMemory(image.data(), (Integer)image.size()), pwCannotConvert);
    EXPECT_EQ(s.Length, 0);
  }
}
