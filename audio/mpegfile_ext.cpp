/*
 * Finds an MPEG audio frame header in a stream and describes it as a record or a Layer-3 wave
 * format. ReadMPEGData loads the bytes from the current position, slides a four-byte window over
 * them and decodes candidates through the two tables. A Xing header then replaces frame length and
 * bitrate by averages over the file. MPEGDataToFormat wraps this search and restores the position.
 * A zero version, layer, rate or bitrate means unknown, which is what the validity test relies on.
 */
#include "audio/mpegfile_ext.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Columns are the header's bitrate index less one, because index 0 and index 15 have no rate here.
const Word Bitrates[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 Layer I
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 Layer II
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 Layer III
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2/2.5 Layer I
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2/2.5 Layers II, III
};
const Cardinal SampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

const char* const UnknownEncoder = "Encoder nicht erkannt";

// Frames, bytes, table of contents and quality present.
constexpr Byte XingAllFields = 15;

void ClearData(TMPEGData& Data) {
  Data = TMPEGData();
  Data.Encoder = UnknownEncoder;
}

// The record's header fields from a big-endian header word.
void DecodeWord(Cardinal W, TMPEGData& D) {
  // Both fields are coded downwards: version bits 3, 2, 0 become 1, 2, 3, and layer bits 3, 2, 1
  // become Layers I, II, III. The reserved codes become 0, which MPEGDataValid rejects.
  const Integer v = (W >> 19) & 3, l = (W >> 17) & 3;
  D.Version = v == 3 ? 1 : v == 2 ? 2 : v == 0 ? 3 : 0;
  D.Layer = l == 0 ? 0 : (Byte)(4 - l);
  // The header bit is inverted: clear means that a checksum follows.
  D.CRC = (W >> 16) & 1 ? 0 : 1;
  D.Bitrate = MPEGBitrate(D.Version, D.Layer, (W >> 12) & 15);
  D.SampleRate = MPEGSampleRate(D.Version, (W >> 10) & 3);
  D.Padding = (W >> 9) & 1;
  D.ChannelMode = (W >> 6) & 3;
  D.Copyright = (W >> 3) & 1;
  D.Original = (W >> 2) & 1;
  const Integer len = MP3FrameLength(D.Version, D.Layer, D.Bitrate, D.Padding, D.SampleRate);
  D.FrameLength = len > 0 ? (Word)len : 0;
}

Cardinal BigEndian32(const Byte* P) {
  return (Cardinal)P[0] << 24 | (Cardinal)P[1] << 16 | (Cardinal)P[2] << 8 | P[3];
}

}  // namespace

Cardinal MPEGBitrate(Integer Version, Integer Layer, Integer Index) {
  if (Version < 1 || Version > 3 || Layer < 1 || Layer > 3 || Index < 1 || Index > 14) return 0;
  const Integer row = Version == 1 ? Layer - 1 : Layer == 1 ? 3 : 4;
  return Bitrates[row][Index - 1];
}

Cardinal MPEGSampleRate(Integer Version, Integer Index) {
  if (Version < 1 || Version > 3 || Index < 0 || Index > 2) return 0;
  return SampleRates[Version - 1][Index];
}

Integer MP3FrameLength(Integer Version, Integer Layer, Integer Bitrate, Integer Padding, Integer SampleRate) {
  if (SampleRate == 0) return -2;
  const int64_t b = Bitrate, r = SampleRate;
  if (Layer == 1) return (Integer)((12000 * b / r + Padding) * 4);
  // MPEG-1 Layer III at 128 kbit/s and 44100 Hz: 144000 * 128 / 44100 gives 417 bytes, or 418 with
  // padding. Layer III of the lower versions has half the samples per frame, hence 72000 below.
  if (Version == 1 || Layer == 2) return (Integer)(144000 * b / r + Padding);
  return (Integer)(72000 * b / r + Padding);
}

bool MPEGDataValid(const TMPEGData& Data) {
  return Data.Version != 0 && Data.Layer != 0 && Data.SampleRate != 0 && Data.Bitrate != 0;
}

Integer ReadMPEGData(TMPEGData& Data, TStream* Stream) {
  ClearData(Data);
  if (!Stream) return -1;
  const int64_t size = Stream->GetSize();
  if (size <= 5) return -1;
  Data.FileSize = (Cardinal)std::min<int64_t>(size, UINT32_MAX);
  const int64_t start = Stream->GetPosition();
  // The bytes from the start position; the words are searched in them.
  std::vector<Byte> bytes((size_t)std::max<int64_t>(size - start, 0));
  Stream->SetPosition(start);
  // A short read shrinks the buffer to what arrived, and a negative result counts as nothing read.
  if (!bytes.empty()) bytes.resize((size_t)std::max<int32_t>(Stream->Read(bytes.data(), (int32_t)bytes.size()), 0));
  const int64_t n = (int64_t)bytes.size();
  int64_t i = 0;  // next byte to read
  bool found = false;
  int64_t framePos = 0;
  while (!found && i + 4 <= n) {
    Cardinal w = BigEndian32(&bytes[(size_t)i]);
    // From here the window moves on one byte at a time until its top eleven bits, the frame sync,
    // are all set.
    i += 4;
    while (w < 0xFFE00000u && i < n) w = w << 8 | bytes[(size_t)i++];
    if (w < 0xFFE00000u) break;
    // i already points past the word, so its first byte lies four back; start turns the buffer
    // index into a stream position.
    framePos = start + i - 4;
    DecodeWord(w, Data);
    // A sync pattern can occur by chance, so the fields must be valid and the frame shorter than
    // the rest of the stream, with two bytes more allowed when there is a checksum.
    if (MPEGDataValid(Data) && size - framePos - Data.FrameLength + 2 * Data.CRC > 0) {
      found = true;
    } else {
      ClearData(Data);
      Data.FileSize = (Cardinal)std::min<int64_t>(size, UINT32_MAX);
    }
  }
  if (!found) {
    ClearData(Data);
    Data.FileSize = (Cardinal)std::min<int64_t>(size, UINT32_MAX);
    return -1;
  }
  if (framePos + 4 < size) {
    // MPEG-1 stereo frames carry a Xing header 36 bytes in.
    Byte x[256] = {};
    const int64_t at = framePos + 36 - start;
    const int64_t got = at < n ? std::min<int64_t>(256, n - at) : 0;
    if (got > 0) std::memcpy(x, &bytes[(size_t)at], (size_t)got);
    // Twelve bytes cover the tag, the flags and the frame count; x[7] is the low byte of the
    // flags.
    if (got >= 12 && std::memcmp(x, "Xing", 4) == 0 && x[7] == XingAllFields) {
      const Cardinal frames = BigEndian32(x + 8);
      // A count of 0 gives nothing to divide by, and a frame length below
      // one padded frame no bitrate: the header's own values stay then.
      const Word length = frames ? (Word)(Data.FileSize / frames) : 0;
      // Solves the frame length formula for the bitrate: an average of 626 bytes at 44100 Hz
      // without padding gives 191 kbit/s.
      const int64_t bitrate = (int64_t)length * Data.SampleRate / 144000 - Data.Padding;
      if (frames && bitrate > 0) {
        Data.FrameLength = length;
        Data.Bitrate = (Cardinal)bitrate;
        Data.Encoder = "Audio Catalyst VBR";
      }
    }
  }
  // Computed in 64 bits, as the size in bits can exceed 32: 4800000 bytes at 128 kbit/s last 300
  // seconds.
  Data.Duration = Data.Bitrate ? (Word)((uint64_t)Data.FileSize * 8 / ((uint64_t)Data.Bitrate * 1000)) : 0;
  return 0;
}

void FillMP3Format(MPEGLAYER3WAVEFORMAT& Format, Integer ChannelMode, Cardinal SampleRate, Cardinal Bitrate,
                   Integer FrameLength) {
  std::memset(&Format, 0, sizeof Format);
  Format.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  Format.wfx.nChannels = ChannelMode == 3 ? 1 : 2;
  Format.wfx.nSamplesPerSec = SampleRate;
  Format.wfx.nAvgBytesPerSec = (DWORD)((uint64_t)Bitrate * 1000 / 8);
  Format.wfx.nBlockAlign = 1;
  Format.wfx.wBitsPerSample = 0;
  // The size of the fields after the WAVEFORMATEX part, as the wave format convention asks.
  Format.wfx.cbSize = sizeof(MPEGLAYER3WAVEFORMAT) - sizeof(WAVEFORMATEX);
  Format.wID = MPEGLAYER3_ID_MPEG;
  Format.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
  Format.nBlockSize = (WORD)FrameLength;
  Format.nFramesPerBlock = 1;
  Format.nCodecDelay = MPEGLAYER3_CODEC_DELAY;
}

bool MPEGDataToFormat(TStream* Stream, MPEGLAYER3WAVEFORMAT& Format, Integer& Length) {
  if (!Stream) return false;
  const int64_t pos = Stream->GetPosition();
  TMPEGData d;
  const Integer r = ReadMPEGData(d, Stream);
  // Put back before the result is looked at, so a failed search also leaves the stream where it
  // was.
  Stream->SetPosition(pos);
  if (r != 0 || !MPEGDataValid(d)) return false;
  FillMP3Format(Format, d.ChannelMode, d.SampleRate, d.Bitrate, d.FrameLength);
  Length = d.FrameLength ? (Integer)(d.FileSize / d.FrameLength) : 0;
  return true;
}
