// MPEG frame headers: ScanMP3Format and MPEGDataToFormat on a memory
// stream. The scan finds the first position a plain walk over the whole
// buffer finds, from the start and from a third of the way in; a format
// holds the header's values and the standard's tables (the Xing branch
// aside), and both readers put the position back.
#include <algorithm>
#include <cstring>

#include "audio/SmpLoader_MP3.h"
#include "fuzz/Mp3Checks.h"
#include "vcl/Classes.h"

namespace {

// The first run of three headers from Start, walked over the whole buffer.
bool PlainScan(const uint8_t* D, size_t Size, size_t Start, TMP3FrameHeader& H) {
  for (size_t p = Start; p + 3 < Size; ++p) {
    DecodeMP3FrameHeader(D, (Integer)p, H);
    if (!H.Valid) continue;
    const size_t second = p + H.FrameLength;
    if (second + 4 > Size) continue;
    TMP3FrameHeader h2;
    DecodeMP3FrameHeader(D, (Integer)second, h2);
    if (!h2.Valid) continue;
    const size_t third = second + h2.FrameLength;
    if (third + 2 > Size) continue;
    if (D[third] == 0xFF && D[third + 1] >= 0xE0) return true;
  }
  return false;
}

std::string CommonFields(const MPEGLAYER3WAVEFORMAT& F) {
  if (F.wfx.wFormatTag != 0x55 || F.wfx.nBlockAlign != 1 || F.wfx.wBitsPerSample != 0 || F.wfx.cbSize != 12 ||
      F.wID != 1 || F.fdwFlags != 2 || F.nFramesPerBlock != 1 || F.nCodecDelay != 1393)
    return "a format field that is not the fixed value";
  if (F.wfx.nChannels != 1 && F.wfx.nChannels != 2) return "a channel count other than 1 and 2";
  bool rate = false;
  for (Integer v = 1; v <= 3; ++v)
    for (Integer i = 0; i < 3; ++i) rate |= MPEGSampleRate(v, i) == F.wfx.nSamplesPerSec;
  if (!rate) return "a sample rate outside the standard's table";
  return "";
}

bool TableBitrate(Cardinal Kbps) {
  for (Integer v = 1; v <= 3; ++v)
    for (Integer l = 1; l <= 3; ++l)
      for (Integer i = 1; i <= 14; ++i)
        if (MPEGBitrate(v, l, i) == Kbps) return true;
  return false;
}

}  // namespace

std::string CheckMpeg(const uint8_t* Data, size_t Size) {
  TMemoryStream s;
  if (Size) s.WriteBuffer(Data, (int32_t)Size);
  for (size_t start : {(size_t)0, Size / 3}) {
    s.SetPosition((int64_t)start);
    MPEGLAYER3WAVEFORMAT f;
    std::memset(&f, 0, sizeof f);
    Integer len = 0;
    const bool found = ScanMP3Format(&s, f, len);
    if (s.GetPosition() != (int64_t)start) return "the scan moved the position";
    TMP3FrameHeader h;
    const bool plain = PlainScan(Data, Size, start, h);
    if (found != plain) return found ? "the scan found a run the plain walk does not" : "the scan missed a run";
    if (found) {
      const std::string e = CommonFields(f);
      if (!e.empty()) return "scan: " + e;
      if (f.wfx.nSamplesPerSec != h.SampleRate || f.wfx.nAvgBytesPerSec != h.Bitrate * 125 ||
          f.nBlockSize != h.FrameLength || f.wfx.nChannels != (h.ChannelMode == 3 ? 1 : 2))
        return "the scan's format is not that of the first run's header";
    }
    s.SetPosition((int64_t)start);
    const bool data = MPEGDataToFormat(&s, f, len);
    if (s.GetPosition() != (int64_t)start) return "MPEGDataToFormat did not put the position back";
    if (data) {
      const std::string e = CommonFields(f);
      if (!e.empty()) return "reader: " + e;
      const bool xing = std::search(Data, Data + Size, "Xing", "Xing" + 4) != Data + Size;
      if (!xing && (f.wfx.nAvgBytesPerSec % 125 != 0 || !TableBitrate(f.wfx.nAvgBytesPerSec / 125)))
        return "a bitrate outside the standard's tables without a Xing header";
      if (f.nBlockSize == 0) return "a frame length of 0";
    }
  }
  return "";
}
