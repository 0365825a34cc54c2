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
#include "audio/WAVWriter.h"
#include "support/PeerFiles.h"
#include "support/RiffBytes.h"
#include "support/ScratchDir.h"
#include "win/WinACMCodecs.h"

namespace {

// Each channel gets its own sine, 0.021 radians per frame for channel 0 and 0.034 for channel 1,
// so swapped or mixed channels show up in a comparison. The peak is 9000 plus noise of -128 to
// 127, far from clipping. The fixed seed makes two calls with the same arguments return the same
// samples, which lets a test compare a decode with its source.
std::vector<int16_t> Tone(int Channels, int Frames) {
  std::vector<int16_t> v((size_t)Frames * Channels);
  uint32_t seed = 99;
  for (int i = 0; i < Frames; ++i)
    for (int c = 0; c < Channels; ++c) {
      // The generator wraps modulo 2^32 and steps once per sample, not per frame, so the channels
      // carry different noise.
      seed = seed * 1664525u + 1013904223u;
      v[(size_t)i * Channels + c] = (int16_t)std::lround(9000 * std::sin(i * (0.021 + 0.013 * c)) + (int)(seed >> 24) - 128);
    }
  return v;
}

// V is interleaved, so one block is a frame of Channels * 2 bytes. The cast to uint16_t keeps the
// bit pattern: -1 is stored as 0xFFFF.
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
  // A failed command yields an empty vector, which callers must tell from a decode. The -y lets
  // one raw path be overwritten on each pass of a loop.
  if (!Shell("ffmpeg -v quiet -y -i '" + File + "' -f s16le -c:a pcm_s16le '" + Raw + "'")) return v;
  const std::vector<uint8_t> b = ReadAll(Raw);
  // The byte count is halved to values, and a trailing odd byte would be dropped. Copying s16le
  // bytes straight into int16_t relies on a little-endian host.
  v.resize(b.size() / 2);
  std::memcpy(v.data(), b.data(), v.size() * 2);
  return v;
}

// Only B's size is known here, so A must hold at least that many values; compare the lengths
// before calling. An empty B gives 0, which looks like a perfect match. The subtraction is done in
// int, so even 32767 against -32768 gives 65535 without overflow.
int MaxDiff(const int16_t* A, const std::vector<int16_t>& B) {
  int m = 0;
  for (size_t i = 0; i < B.size(); ++i) m = std::max(m, std::abs(A[i] - B[i]));
  return m;
}

// Ties ffmpeg's encoder name, which goes into the command line and the failure trace, to the
// format tag used for the same codec on the ACM side.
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

// Each codec in mono and stereo (GSM 6.10 is mono only).
std::vector<std::pair<TCodecCase, int>> CodecShapes() {
  // Four codecs in two shapes and GSM in one make nine pairs.
  std::vector<std::pair<TCodecCase, int>> r;
  for (const TCodecCase& c : Codecs)
    for (int channels : {1, 2})
      if (c.Tag != WAVE_FORMAT_GSM610 || channels == 1) r.emplace_back(c, channels);
  return r;
}

}  // namespace

// ffmpeg encodes the tone, then its own decode of that file is the reference for the loader. The
// loaded sample is thus never compared with the tone itself, and codec loss plays no part here.
TEST(WAVCompressed, FfmpegFilesLoadAsFfmpegDecodesThem) {
  if (!Shell("ffmpeg -version")) GTEST_SKIP() << "ffmpeg is not installed";
  TScratchDir dir;
  for (auto [c, channels] : CodecShapes()) {
    SCOPED_TRACE(std::string(c.Ffmpeg) + " channels " + std::to_string(channels));
    const std::string in = dir.Path("in.wav"), file = dir.Path("c.wav");
    WriteAll(in, PcmWav(Tone(channels, 20000), channels, c.Rate));
    ASSERT_TRUE(Shell("ffmpeg -v quiet -y -i '" + in + "' -c:a " + c.Ffmpeg + " '" + file + "'"));
    const std::vector<int16_t> ref = FfmpegDecode(file, dir.Path("out.raw"));
    // Without this check a failed reference decode would leave nothing to compare, and MaxDiff
    // would report 0.
    ASSERT_FALSE(ref.empty());
    TWAVSample s;
    ASSERT_EQ(LoadWAVFile(&s, file), 0);
    EXPECT_EQ(s.Channels, channels);
    EXPECT_DOUBLE_EQ(s.SampleRate, c.Rate);
    ASSERT_EQ(s.SampleFormat, sfInt16);
    // Length counts frames while ref counts interleaved values, hence the factor. The comparison
    // below needs this to be fatal, since it reads ref.size() values from s.Data.
    ASSERT_EQ((size_t)s.Length * channels, ref.size());
    EXPECT_LE(MaxDiff(reinterpret_cast<const int16_t*>(s.Data), ref), 1);
  }
}

// Works in the other direction: the ACM encodes, the WAV image is put together by hand around its
// output, and both ffmpeg and the loader decode the same file.
TEST(WAVCompressed, OurEncodingsDecodeInFfmpegAsHere) {
  if (!Shell("ffmpeg -version")) GTEST_SKIP() << "ffmpeg is not installed";
  TScratchDir dir;
  for (auto [c, channels] : CodecShapes()) {
    SCOPED_TRACE(std::string(c.Ffmpeg) + " channels " + std::to_string(channels));
    const std::vector<int16_t> tone = Tone(channels, 70000);
    // For 44100 Hz stereo this gives 176400 bytes per second in blocks of 4 bytes.
    WAVEFORMATEX pcm{1, (WORD)channels, (DWORD)c.Rate, (DWORD)(c.Rate * channels * 2), (WORD)(channels * 2), 16, 0};
    // Room for the 18 bytes of WAVEFORMATEX and the codec's extra bytes, zeroed so that only the
    // tag is given beforehand.
    std::vector<uint8_t> target(64);
    reinterpret_cast<WAVEFORMATEX*>(target.data())->wFormatTag = c.Tag;
    // With ACM_FORMATSUGGESTF_WFORMATTAG the tag already in the target is a demand, and the ACM
    // fills in the rest of the record to suit the source. The tag therefore has to be set first.
    ASSERT_EQ(acmFormatSuggest(nullptr, &pcm, reinterpret_cast<WAVEFORMATEX*>(target.data()), 64,
                               ACM_FORMATSUGGESTF_WFORMATTAG),
              MMSYSERR_NOERROR);
    const auto* fmt = reinterpret_cast<const WAVEFORMATEX*>(target.data());
    Byte* enc = nullptr;
    Integer encBytes = 0;
    // The source size is in bytes. Mono gives 140000 and stereo 280000, so the input is longer
    // than two of the converter's 65536-byte blocks and the joins between blocks are tested too.
    ASSERT_EQ(ConvertACM(tone.data(), enc, (Integer)tone.size() * 2, encBytes, &pcm, fmt, 0, nullptr, nullptr), 0);
    // ConvertACM hands over a new[] buffer. Owning it here frees it also when a later ASSERT
    // returns from the test.
    std::unique_ptr<Byte[]> hold(enc);
    ASSERT_GT(encBytes, 0);
    // A block codec's output has to be whole blocks, or a decoder would meet a cut block at the
    // end.
    ASSERT_EQ(encBytes % fmt->nBlockAlign, 0);
    TRiffBytes f, data, body;
    // The record goes into the file at its true size of 18 + cbSize; the unused rest of the 64
    // bytes stays out.
    f.b.assign(target.begin(), target.begin() + 18 + fmt->cbSize);
    data.b.assign(enc, enc + encBytes);
    body.chunk("fmt ", f).chunk("data", data);
    const std::string file = dir.Path("ours.wav");
    WriteAll(file, RiffImage(body));
    const std::vector<int16_t> ref = FfmpegDecode(file, dir.Path("out.raw"));
    TWAVSample s;
    ASSERT_EQ(LoadWAVFile(&s, file), 0);
    ASSERT_EQ((size_t)s.Length * channels, ref.size());
    // Decoders deliver whole blocks, so the result may run past the 70000 source frames but must
    // not fall short, because the loop below reads tone.size() values from it.
    ASSERT_GE(ref.size(), tone.size());
    const int16_t* d = reinterpret_cast<const int16_t*>(s.Data);
    EXPECT_LE(MaxDiff(d, ref), 1);
    // And the encoding is close to the source.
    double err = 0, sig = 0;
    for (size_t i = 0; i < tone.size(); ++i) {
      err += std::pow(d[i] - tone[i], 2.0);
      sig += std::pow((double)tone[i], 2.0);
    }
    // 12 dB means that the error energy is below about a sixteenth of the signal's. The floor of
    // 1.0 keeps an exact decode from dividing by zero.
    EXPECT_GT(10 * std::log10(sig / std::max(err, 1.0)), 12.0);
  }
}

// Each record is tried three ways: as the source of a stream, as its target, and as the fmt chunk
// of a WAV image.
TEST(WAVCompressed, FormatsThatDoNotFitAreRefused) {
  // Each record allocated to exactly 18 + cbSize bytes: reading past it is
  // an AddressSanitizer finding.
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Record;
  };
  // The fields add up to the 18 bytes of WAVEFORMATEX. cbSize is taken from Extra, so it agrees
  // with the bytes present; a "short cbSize" case means too few extra bytes for the codec, not a
  // field that lies about them.
  auto rec = [](WORD Tag, WORD Ch, WORD Align, WORD Bits, std::vector<uint8_t> Extra) {
    TRiffBytes f;
    f.u16(Tag).u16(Ch).u32(22050).u32(11025).u16(Align).u16(Bits).u16((uint32_t)Extra.size()).bytes(Extra);
    return f.b;
  };
  std::vector<uint8_t> coefs = {0xF4, 0x07, 7, 0};  // 2036 frames, seven pairs
  // Four bytes for the frame and pair counts, then seven pairs of 16-bit coefficients, 28 bytes.
  // The test changes one field at a time from this otherwise complete block.
  coefs.resize(4 + 28, 0);
  // The extra bytes begin with little-endian words. A mono IMA block of 1024 bytes has a 4-byte
  // header carrying one sample and 1020 bytes of two samples each, 2041 or 0x07F9, so 0x07FA is
  // one too many. A 65-byte GSM block holds 320 frames, 0x0140, and 0x013F claims 319.
  const TCase cases[] = {
      {"IMA without extra bytes", rec(0x11, 1, 1024, 4, {})},
      {"IMA with a short cbSize", rec(0x11, 1, 1024, 4, {0xF9})},
      {"IMA frames past the block", rec(0x11, 1, 1024, 4, {0xFA, 0x07})},
      {"IMA block not in whole words", rec(0x11, 2, 1030, 4, {0xF9, 0x03})},
      {"MS ADPCM coefficients past the extra bytes", rec(0x02, 1, 1024, 4, {0xF4, 0x07, 8, 0, 0, 1, 0, 0})},
      {"MS ADPCM with a short cbSize", rec(0x02, 1, 1024, 4, {0xF4, 0x07})},
      {"MS ADPCM frames past the block", rec(0x02, 1, 1024, 4, [&] {
         auto x = coefs;
         // Makes the count 2037. A mono block of 1024 bytes holds two samples in its 7-byte header
         // and two in each of the other 1017 bytes, 2036 in all.
         x[0] = 0xF5;
         return x;
       }())},
      {"MS ADPCM without coefficients", rec(0x02, 1, 1024, 4, {0xF4, 0x07, 0, 0})},
      {"GSM with a short cbSize", rec(0x31, 1, 65, 0, {})},
      {"GSM with another frame count", rec(0x31, 1, 65, 0, {0x3F, 0x01})},
      {"GSM with another block align", rec(0x31, 1, 66, 0, {0x40, 0x01})},
      {"A-law of 16 bits", rec(0x06, 1, 2, 16, {})},
      {"mu-law with three channels", rec(0x07, 3, 3, 8, {})},
      {"Layer-3 with a short cbSize", rec(0x55, 1, 1, 0, {1, 0, 2, 0, 0, 0, 0x0D, 0x02})},
      {"Layer-3 at an impossible rate", [&] {
         auto r = rec(0x55, 1, 1, 0, {1, 0, 2, 0, 0, 0, 0x0D, 0x02, 1, 0, 0x71, 0x05});
         // Offset 4 is the low byte of the sample rate. 22050 is 0x5622, so 0x23 turns it into
         // 22051, which is no MPEG rate, while the twelve extra bytes stay complete.
         r[4] = 0x23;
         return r;
       }()},
  };
  const std::vector<int16_t> pcm(4096, 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<uint8_t[]> exact(new uint8_t[c.Record.size()]);
    std::memcpy(exact.get(), c.Record.data(), c.Record.size());
    auto* f = reinterpret_cast<WAVEFORMATEX*>(exact.get());
    // The PCM side takes its channel count from the record under test, so a refusal is not caused
    // by a mismatch in channels.
    WAVEFORMATEX p{1, f->nChannels, 22050, 0, (WORD)(f->nChannels * 2), 16, 0};
    HACMSTREAM h = nullptr;
    // ACM_STREAMOPENF_NONREALTIME also admits converters too slow for real time, so speed cannot
    // be the reason for the refusal.
    EXPECT_EQ(acmStreamOpen(&h, nullptr, f, &p, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME), ACMERR_NOTPOSSIBLE);
    EXPECT_EQ(acmStreamOpen(&h, nullptr, &p, f, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME), ACMERR_NOTPOSSIBLE);
    // In a file the format ends the load with the reader's code 3.
    TRiffBytes fmt, data, body;
    fmt.b = c.Record;
    // Real data follows the format, so an empty sample afterwards comes from the refused format
    // and not from missing audio.
    data.zeros(4096);
    body.chunk("fmt ", fmt).chunk("data", data);
    const std::vector<uint8_t> image = RiffImage(body);
    TWAVSample s;
    TParseWAV parser;
    // Sample and Callback must both be set before ParseMemory, since the chunks found reach the
    // sample through them.
    parser.Sample = &s;
    parser.Callback = WAVChunkCallback;
    EXPECT_EQ(parser.ParseMemory(image.data(), (Integer)image.size()), pwCannotConvert);
    EXPECT_EQ(s.Length, 0);
  }
}

// Covers the whole route of a save: target format, encoding inside SaveWAVFile, the fmt record as
// written, loop positions, and the audio as read by up to three decoders.
TEST(WAVCompressed, CompressedSavesDecodeInFfmpegAndSox) {
  // sox is optional: without it only its comparison at the end of each pass is left out, while a
  // missing ffmpeg skips the test.
  const bool sox = Shell("sox --version");
  if (!Shell("ffmpeg -version")) GTEST_SKIP() << "ffmpeg is not installed";
  TScratchDir dir;
  for (const TCodecCase& c : Codecs) {
    const int channels = c.Tag == WAVE_FORMAT_GSM610 ? 1 : 2;
    SCOPED_TRACE(c.Ffmpeg);
    const std::vector<int16_t> tone = Tone(channels, 30000);
    TCompressedWAVSample s(channels, sfInt16, 30000, false);
    std::memcpy(s.Data, tone.data(), tone.size() * 2);
    s.SetSampleRate(0, c.Rate);
    s.Loop.Start = 1000;
    s.Loop.End = 20000;
    EXPECT_FALSE(s.Compress());  // no target yet
    WAVEFORMATEX pcm = SampleWaveFormat(&s);
    std::vector<uint8_t> target(64);
    reinterpret_cast<WAVEFORMATEX*>(target.data())->wFormatTag = c.Tag;
    ASSERT_EQ(acmFormatSuggest(nullptr, &pcm, reinterpret_cast<WAVEFORMATEX*>(target.data()), 64,
                               ACM_FORMATSUGGESTF_WFORMATTAG),
              MMSYSERR_NOERROR);
    s.SetTargetFormat(reinterpret_cast<const WAVEFORMATEX*>(target.data()));
    const std::string file = dir.Path("saved.wav");
    SaveWAVFile(&s, file);  // encodes on the way
    // Compress was refused above for lack of a target, so this buffer can only come from the save.
    ASSERT_NE(s.CompressedData, nullptr);
    EXPECT_EQ(s.Loop.Start, 1000);  // the rate is kept: no scaling
    // The format record as written, extra bytes included.
    const std::vector<uint8_t> bytes = ReadAll(file);
    // Makes sure that the record compared below lies inside the file: it starts at byte 20 and is
    // no longer than target.
    ASSERT_GT(bytes.size(), 20u + target.size());
    // The 12-byte RIFF header and the 4-byte chunk id come before the size at byte 16, and the
    // record starts at 20. The low two bytes of the size are enough for a record this short.
    const size_t fmtSize = bytes[16] | bytes[17] << 8, extra = reinterpret_cast<const WAVEFORMATEX*>(target.data())->cbSize;
    // A format without extra bytes is written as the 16 bytes before cbSize. With extra bytes the
    // field is written too, so 2 of them make a chunk of 20 bytes.
    ASSERT_EQ(fmtSize, extra ? 18 + extra : 16);
    EXPECT_EQ(std::memcmp(bytes.data() + 20, target.data(), fmtSize), 0);
    TWAVSample back;
    ASSERT_EQ(LoadWAVFile(&back, file), 0);
    EXPECT_EQ(back.Loop.Start, 1000);
    EXPECT_EQ(back.Loop.End, 20000);
    const std::vector<int16_t> ref = FfmpegDecode(file, dir.Path("out.raw"));
    ASSERT_EQ(ref.size(), (size_t)back.Length * channels);
    EXPECT_LE(MaxDiff(reinterpret_cast<const int16_t*>(back.Data), ref), 1);
    if (sox) {
      const std::string raw = dir.Path("sox.raw");
      ASSERT_TRUE(Shell("sox '" + file + "' -t s16 '" + raw + "'"));
      const std::vector<uint8_t> b = ReadAll(raw);
      std::vector<int16_t> v(b.size() / 2);
      std::memcpy(v.data(), b.data(), v.size() * 2);
      ASSERT_GE(v.size(), tone.size());
      // sox may return padding from the last block; only the source's length is compared.
      v.resize(tone.size());
      // sox decodes as we do, but for IMA ADPCM's steps, which it sums
      // from shifted parts: there the two decodes are close.
      const int16_t* d = reinterpret_cast<const int16_t*>(back.Data);
      if (c.Tag != WAVE_FORMAT_IMA_ADPCM) {
        EXPECT_LE(MaxDiff(d, v), 1);
      } else {
        double err = 0, sig = 0;
        for (size_t i = 0; i < v.size(); ++i) {
          err += std::pow(d[i] - v[i], 2.0);
          sig += std::pow((double)d[i], 2.0);
        }
        // 30 dB allows an error energy of a thousandth of the signal's.
        EXPECT_GT(10 * std::log10(sig / std::max(err, 1.0)), 30.0);
      }
    }
  }
}

namespace {
// What ChooseAlaw was called with, kept in globals because the hook is a plain function. The
// values stay until the next call of that hook.
std::vector<uint8_t> HookStart;
DWORD HookEnum = 0, HookStyle = 0;
WAVEFORMATEX HookRestrict{};
std::string HookTitle;
// Stands in for the dialog. pwfx carries the starting format in and the choice out, so the hook
// must copy it before writing its answer.
MMRESULT ChooseAlaw(LPACMFORMATCHOOSE c) {
  HookStart.assign(reinterpret_cast<uint8_t*>(c->pwfx), reinterpret_cast<uint8_t*>(c->pwfx) + c->cbwfx);
  HookEnum = c->fdwEnum;
  HookStyle = c->fdwStyle;
  HookTitle = c->pszTitle;
  // pwfxEnum is null when the list is not restricted; HookRestrict then keeps the value of an
  // earlier call.
  if (c->pwfxEnum) HookRestrict = *c->pwfxEnum;
  const std::vector<uint8_t> a = orbit::acm::SuggestCodecFormat(WAVE_FORMAT_ALAW, 2, 8000);
  // Clears the whole buffer first, so that nothing of the starting format, such as its extra
  // bytes, remains behind the shorter answer.
  std::memset(c->pwfx, 0, c->cbwfx);
  std::memcpy(c->pwfx, a.data(), a.size());
  return MMSYSERR_NOERROR;
}
// Leaves the buffer as it was, so the caller has only the return code to go by.
MMRESULT Cancel(LPACMFORMATCHOOSE) { return ACMERR_CANCELED; }
}  // namespace

// The remembered format is shared by the whole program. The steps below build on each other, and
// the copy taken in initial is put back at the end for the tests that expect the default.
TEST(WAVCompressed, TheChooserStartsFromTheRememberedFormat) {
  TCompressedWAVSample s(1, sfInt16, 100, true);
  s.SetSampleRate(0, 22050);
  // Without a dialog the chooser answers cancelled.
  SetFormatChooseHook(nullptr);
  EXPECT_FALSE(s.ChooseFormat(true));
  EXPECT_EQ(s.TargetFormat, nullptr);
  // The default remembered format: Ogg Vorbis, restricted to the sample's
  // channels and rate, listing only what its 16-bit PCM converts to.
  const std::vector<uint8_t> initial = RememberedCompressedFormat();
  const uint8_t ogg[26] = {0x4F, 0x67, 2, 0, 0x44, 0xAC, 0, 0, 0x80, 0x3E, 0, 0, 1, 0, 16, 0, 8, 0,
                           0x08, 0x07, 0x09, 0x20, 0x31, 0x12, 0x01, 0x20};
  ASSERT_GE(initial.size(), 26u);
  EXPECT_EQ(std::memcmp(initial.data(), ogg, 26), 0);
  SetFormatChooseHook(ChooseAlaw);
  ASSERT_TRUE(s.ChooseFormat(true));
  EXPECT_EQ(HookTitle, "Select compressed format");
  EXPECT_EQ(HookStyle, ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT);
  EXPECT_EQ(HookEnum, ACM_FORMATENUMF_CONVERT);
  EXPECT_EQ(HookRestrict.wFormatTag, 1);
  EXPECT_EQ(HookRestrict.wBitsPerSample, 16);
  EXPECT_EQ(HookRestrict.nChannels, 1);
  EXPECT_EQ(HookRestrict.nSamplesPerSec, 22050u);
  ASSERT_GE(HookStart.size(), 26u);
  EXPECT_EQ(HookStart[2], 1);                            // channels from the sample
  EXPECT_EQ(HookStart[4] | HookStart[5] << 8, 22050);    // rate from the sample
  // From byte 6 on the record is the remembered one. The comparison starts in the upper half of
  // the rate, which is zero for 44100 and for 22050 alike, so only channels and rate were
  // replaced.
  EXPECT_EQ(std::memcmp(HookStart.data() + 6, ogg + 6, 20), 0);
  ASSERT_NE(s.TargetFormat, nullptr);
  EXPECT_EQ(s.TargetFormat->wFormatTag, WAVE_FORMAT_ALAW);
  // The choice is remembered; without Restrict there is no listing limit.
  ASSERT_TRUE(s.ChooseFormat(false));
  EXPECT_EQ(HookEnum, 0u);
  EXPECT_EQ(HookStart[0], WAVE_FORMAT_ALAW);
  // The rate is the remembered 8000 and not the sample's 22050, so without Restrict the sample's
  // own format is not put in.
  EXPECT_EQ(HookStart[4] | HookStart[5] << 8, 8000);
  // Cancel keeps the target and the remembered format.
  SetFormatChooseHook(Cancel);
  EXPECT_FALSE(s.ChooseFormat(true));
  EXPECT_EQ(s.TargetFormat->wFormatTag, WAVE_FORMAT_ALAW);
  EXPECT_EQ(RememberedCompressedFormat()[0], WAVE_FORMAT_ALAW);
  SetFormatChooseHook(nullptr);
  // Leaves no hook and no A-law choice behind; the driver test further down asserts that the
  // remembered tag is 0x674F.
  RememberedCompressedFormat() = initial;
}

// The two MP3 decoders may start at different offsets, so their output is compared after a search
// for the best alignment and not value by value.
TEST(WAVCompressed, Layer3InWAVLoadsThroughItsDriver) {
  if (!Shell("ffmpeg -version") || !Shell("ffmpeg -v quiet -h encoder=libmp3lame | grep -q libmp3lame"))
    GTEST_SKIP() << "ffmpeg without an MP3 encoder";
  TScratchDir dir;
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const std::string in = dir.Path("in.wav"), file = dir.Path("mp3.wav");
    const std::vector<int16_t> tone = Tone(channels, 44100);
    WriteAll(in, PcmWav(tone, channels, 44100));
    ASSERT_TRUE(Shell("ffmpeg -v quiet -y -i '" + in + "' -c:a libmp3lame -b:a 128k '" + file + "'"));
    const std::vector<uint8_t> b = ReadAll(file);
    ASSERT_GT(b.size(), 40u);
    // Shows that ffmpeg really wrote MP3 into the WAV; the tag is the first field of the record at
    // byte 20.
    ASSERT_EQ(b[20] | b[21] << 8, WAVE_FORMAT_MPEGLAYER3);
    const std::vector<int16_t> ref = FfmpegDecode(file, dir.Path("out.raw"));
    TWAVSample s;
    ASSERT_EQ(LoadWAVFile(&s, file), 0);
    EXPECT_EQ(s.Channels, channels);
    EXPECT_DOUBLE_EQ(s.SampleRate, 44100);
    // Another decoder than ffmpeg's: the same length within a frame, and
    // the same signal once aligned.
    ASSERT_NEAR((double)s.Length, (double)ref.size() / channels, 1152 * 2);
    const int16_t* d = reinterpret_cast<const int16_t*>(s.Data);
    double best = 0;
    // The search reaches a little past one MP3 frame of 1152 samples to either side.
    for (int lag = -1200; lag <= 1200; ++lag) {
      double err = 0, sig = 0;
      for (size_t i = 4000; i < 30000; ++i) {
        // With i from 4000 to 29999 and the largest lags, j runs from 2800 to 31199, inside the
        // 44100 source frames, and both edges of the signal are left out.
        const int64_t j = (int64_t)i + lag;
        // Only the first channel is compared; multiplying by channels skips the other.
        const double a = d[i * channels], r = ref[(size_t)j * channels];
        err += (a - r) * (a - r);
        sig += r * r;
      }
      best = std::max(best, 10 * std::log10(sig / std::max(err, 1.0)));
    }
    EXPECT_GT(best, 30.0);
  }
}

namespace {
// A driver for the Ogg Vorbis tag 0x674F that records the protected ranges
// it is sent and "encodes" by copying.
std::vector<TProtectedRange> Recorded;
// The handle seen at open, kept so that the test can check that each range names the same stream.
HACMSTREAM RecordedStream = nullptr;
// A driver procedure for the ACM. It must answer size queries as well as conversions, since the
// caller sizes its buffers from them, and it reports other messages as not supported.
LRESULT Recording(DWORD_PTR, HACMDRIVERID, UINT msg, LPARAM lParam1, LPARAM lParam2) {
  switch (msg) {
    case ACMDM_STREAM_OPEN: {
      auto* in = reinterpret_cast<ACMDRVSTREAMINSTANCE*>(lParam1);
      // Only PCM to 0x674F is taken; refusing the rest leaves other pairs to other drivers.
      if (in->pwfxDst->wFormatTag != 0x674F || in->pwfxSrc->wFormatTag != WAVE_FORMAT_PCM) return ACMERR_NOTPOSSIBLE;
      RecordedStream = in->has;
      return MMSYSERR_NOERROR;
    }
    case ACMDM_STREAM_CLOSE: return MMSYSERR_NOERROR;
    case ACMDM_STREAM_SIZE: {
      auto* z = reinterpret_cast<ACMDRVSTREAMSIZE*>(lParam2);
      // A query can ask for either side. Copying is one to one, so the known size is the answer.
      if (z->fdwSize == ACM_STREAMSIZEF_SOURCE) z->cbDstLength = z->cbSrcLength;
      else z->cbSrcLength = z->cbDstLength;
      return MMSYSERR_NOERROR;
    }
    case ACMDM_STREAM_CONVERT: {
      auto* h = reinterpret_cast<ACMSTREAMHEADER*>(lParam2);
      // Never copies more than the smaller buffer holds, and reports the same count as used on
      // both sides.
      const DWORD n = std::min(h->cbSrcLength, h->cbDstLength);
      std::memcpy(h->pbDst, h->pbSrc, n);
      h->cbSrcLengthUsed = h->cbDstLengthUsed = n;
      return MMSYSERR_NOERROR;
    }
    case ProtectRangeMessage:
      // Stored by value, so the test does not depend on how long the caller's structure lives.
      Recorded.push_back(*reinterpret_cast<const TProtectedRange*>(lParam1));
      return MMSYSERR_NOERROR;
    default: return MMSYSERR_NOTSUPPORTED;
  }
}
}  // namespace

TEST(WAVCompressed, TheOggVorbisDriverIsToldTheProtectedRanges) {
  HACMDRIVERID id = nullptr;
  // With ACM_DRIVERADDF_FUNCTION the LPARAM is the driver procedure itself.
  ASSERT_EQ(acmDriverAdd(&id, nullptr, reinterpret_cast<LPARAM>(&Recording), 0, ACM_DRIVERADDF_FUNCTION),
            MMSYSERR_NOERROR);
  TCompressedWAVSample s(2, sfInt16, 100000, true);
  s.SetSampleRate(0, 44100);
  s.Loop.Start = 1000;
  s.Loop.End = 50000;
  s.SetTargetFormat(reinterpret_cast<const WAVEFORMATEX*>(RememberedCompressedFormat().data()));
  ASSERT_EQ(s.TargetFormat->wFormatTag, 0x674F);
  Recorded.clear();
  ASSERT_TRUE(s.Compress());
  // 100000 stereo frames of 4 bytes; the copying driver keeps the size, so this shows that all of
  // the input was sent.
  EXPECT_EQ(s.CompressedSize, 400000);
  ASSERT_EQ(Recorded.size(), 2u);
  for (const TProtectedRange& r : Recorded) {
    EXPECT_EQ(r.Size, sizeof(TProtectedRange));
    EXPECT_EQ(r.Stream, RecordedStream);
    // At 44100 Hz a range is 2205 frames, 50 ms, between two fades of 662, about 15 ms: 3529
    // frames in all.
    EXPECT_EQ(r.Count, 2 * 662 + 2205);
    EXPECT_EQ(r.FadeIn, 662);
    EXPECT_EQ(r.FadeOut, 662);
  }
  EXPECT_EQ(Recorded[0].First, 338);
  // The first range begins one fade before the loop start, 1000 - 662 = 338. The second is 50000 -
  // 2205 - 662 = 47133, so its body ends at the loop end and only the fade-out lies beyond.
  EXPECT_EQ(Recorded[1].First, 47133);
  // The registration belongs to the process, so the driver is taken out again before other tests
  // look for converters.
  EXPECT_EQ(acmDriverRemove(id, 0), MMSYSERR_NOERROR);
}

// The target's rate differs from the sample's, so Compress has to resample before it encodes, and
// the positions must follow the new frame count.
TEST(WAVCompressed, AnotherRateGoesThroughTheConverterAndScalesPositions) {
  if (!Shell("ffmpeg -version")) GTEST_SKIP() << "ffmpeg is not installed";
  TScratchDir dir;
  const std::vector<int16_t> tone = Tone(2, 44100);
  TCompressedWAVSample s(2, sfInt16, 44100, false);
  std::memcpy(s.Data, tone.data(), tone.size() * 2);
  s.SetSampleRate(0, 44100);
  s.Loop.Start = 1000;
  s.Loop.End = 30000;
  const std::vector<uint8_t> ima = orbit::acm::SuggestCodecFormat(WAVE_FORMAT_IMA_ADPCM, 2, 22050);
  s.SetTargetFormat(reinterpret_cast<const WAVEFORMATEX*>(ima.data()));
  ASSERT_TRUE(s.Compress());
  // The start scales by 22050 / 44100, so 1000 becomes 500.
  EXPECT_EQ(s.Loop.Start, 500);
  EXPECT_EQ(s.Loop.End, 14999);  // the end frame's end scales: (30000 + 1) / 2 - 1, rounded
  const std::string file = dir.Path("half.wav");
  SaveWAVFile(&s, file);
  TWAVSample back;
  ASSERT_EQ(LoadWAVFile(&back, file), 0);
  EXPECT_DOUBLE_EQ(back.SampleRate, 22050);
  EXPECT_NEAR(back.Length, 22050, 2041);  // within one block
  const std::vector<int16_t> ref = FfmpegDecode(file, dir.Path("out.raw"));
  ASSERT_EQ(ref.size(), (size_t)back.Length * 2);
  EXPECT_LE(MaxDiff(reinterpret_cast<const int16_t*>(back.Data), ref), 1);
  // The tone at half the rate: every other source frame, closely.
  double err = 0, sig = 0;
  const int16_t* d = reinterpret_cast<const int16_t*>(back.Data);
  // Frame i of the result belongs to source frame 2 * i, which in interleaved stereo is index 4 *
  // i + c. The last index read is 79997 of 88200, and the first 200 frames are left out.
  for (size_t i = 200; i < 20000; ++i)
    for (int c = 0; c < 2; ++c) {
      const double a = d[2 * i + c], b = tone[4 * i + c];
      err += (a - b) * (a - b);
      sig += b * b;
    }
  EXPECT_GT(10 * std::log10(sig / err), 10.0);
}
