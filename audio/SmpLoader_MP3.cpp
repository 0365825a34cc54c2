/*
 * Turns MPEG audio into 16-bit samples through an ACM driver, and samples into MP3 through LAME. A
 * load copies the file without its ID3v2 tag into memory, looks there for a chain of frame
 * headers, and hands the bytes and the format found to the converter; tags are read from the file
 * in a separate pass once the audio is in. A save feeds the encoder chunk by chunk into a
 * replacing file stream and adds the tag after the commit. The driver id is kept from load to
 * load, while the handle is closed and reopened for each one.
 */
#include "audio/SmpLoader_MP3.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/ID3v1.h"
#include "audio/ID3v2_Ext.h"
#include "audio/WAVFiles.h"
#include "audio/lamedll.h"
#include "foundation/AllTools.h"
#include "vcl/Classes.h"

namespace {

// The scan's window.
constexpr Integer ScanWindow = 512;

// Null until a search finds a match. DecodeInto then passes a null handle to the converter instead
// of a chosen driver.
HACMDRIVERID DriverId = nullptr;
HACMDRIVER DriverHandle = nullptr;

// The handle of the last load stays open after that load, so it is closed here at unit
// finalization.
struct TUnit {
  ~TUnit() {
    if (DriverHandle) acmDriverClose(DriverHandle, 0);
    DriverHandle = nullptr;
  }
} Unit;

// Returning TRUE goes on with the enumeration and FALSE ends it, so the first matching driver
// wins. A driver whose details cannot be read is passed over.
BOOL FindDriverCallback(HACMDRIVERID Id, DWORD_PTR, DWORD) {
  ACMDRIVERDETAILS d;
  std::memset(&d, 0, sizeof d);
  d.cbStruct = sizeof d;
  if (acmDriverDetails(Id, &d, 0) != MMSYSERR_NOERROR) return TRUE;
  d.szLongName[sizeof d.szLongName - 1] = 0;
  const String name = LowerCase(d.szLongName);
  // All three words must occur in the lowercased name, in whatever order.
  if (name.find("fraunhofer") != String::npos && name.find("mpeg") != String::npos &&
      name.find("layer-3") != String::npos) {
    DriverId = Id;
    return FALSE;
  }
  return TRUE;
}

// Eleven set bits: FF FB passes, FF DF does not. Two bytes must be readable at P.
bool IsSync(const Byte* P) { return P[0] == 0xFF && P[1] >= 0xE0; }

// Reads Count bytes at Position straight from the stream; the position is
// put back.
bool ReadAt(TStream* Stream, int64_t Position, Byte* Buffer, Integer Count) {
  const int64_t keep = Stream->GetPosition();
  Stream->SetPosition(Position);
  // A short read counts as a failure, so callers never decode a partly filled buffer.
  const bool ok = Stream->Read(Buffer, Count) == Count;
  Stream->SetPosition(keep);
  return ok;
}

}  // namespace

// Needs four readable bytes at Offset. Fields are filled as far as the header makes sense and
// Valid is set last, so callers must test Valid before they use FrameLength. The bytes FF FB 90 00
// give version 1, layer 3, no CRC, bitrate index 9 and rate index 0.
void DecodeMP3FrameHeader(const Byte* Buffer, Integer Offset, TMP3FrameHeader& Header) {
  std::memset(&Header, 0, sizeof Header);
  const Byte* b = Buffer + Offset;
  if (!IsSync(b)) return;
  const Integer v = (b[1] >> 3) & 3, l = (b[1] >> 1) & 3;
  Header.Version = v == 3 ? 1 : v == 2 ? 2 : v == 0 ? 3 : 0;
  // The layer bits count backwards: 3 is layer 1, 1 is layer 3, and the reserved 0 becomes 4.
  Header.Layer = (Byte)(4 - l);
  Header.CRC = (b[1] & 1) ? 0 : 1;
  const Integer bi = b[2] >> 4, si = (b[2] >> 2) & 3;
  Header.Padding = (b[2] >> 1) & 1;
  Header.ChannelMode = b[3] >> 6;
  Header.ModeExtension = (b[3] >> 4) & 3;
  Header.Copyright = (b[3] >> 3) & 1;
  Header.Original = (b[3] >> 2) & 1;
  Header.Emphasis = b[3] & 3;
  if (Header.Version == 0 || Header.Layer == 4) return;
  Header.Bitrate = MPEGBitrate(Header.Version, Header.Layer, bi);
  Header.SampleRate = MPEGSampleRate(Header.Version, si);
  if (Header.Bitrate == 0 || Header.SampleRate == 0) return;
  // Layer II allows certain bitrates only for one channel and others only for more than one.
  // Refusing the forbidden pairs weeds out chance sync patterns.
  if (Header.Layer == 2) {
    const Cardinal r = Header.Bitrate;
    const bool mono = Header.ChannelMode == 3;
    if (!mono && (r == 32 || r == 48 || r == 56 || r == 80)) return;
    if (mono && (r == 224 || r == 256 || r == 320 || r == 384)) return;
  }
  const Integer len =
      MP3FrameLength(Header.Version, Header.Layer, Header.Bitrate, Header.Padding, Header.SampleRate);
  // Only a positive length leads to the next header.
  if (len <= 0 || len > 0xFFFF) return;
  Header.FrameLength = (Word)len;
  Header.Valid = 1;
}

// Tries every byte offset as a frame start. Format and Length are written only on success, and the
// stream goes back to where it was either way. At least two whole frames and two more bytes are
// needed, so a shorter stream returns false.
bool ScanMP3Format(TStream* Stream, MPEGLAYER3WAVEFORMAT& Format, Integer& Length) {
  if (!Stream) return false;
  const int64_t size = Stream->GetSize();
  int64_t p = Stream->GetPosition();
  Byte window[ScanWindow];
  int64_t windowStart = p;
  Integer windowBytes = 0;
  auto fill = [&](int64_t From) {
    windowStart = From;
    Stream->SetPosition(From);
    windowBytes = std::max<int32_t>(Stream->Read(window, ScanWindow), 0);
  };
  // Bytes beyond the window are read straight from the stream.
  auto peek = [&](int64_t At, Byte* Buffer, Integer Count) {
    if (At >= windowStart && At + Count <= windowStart + windowBytes) {
      std::memcpy(Buffer, window + (At - windowStart), (size_t)Count);
      return true;
    }
    return ReadAt(Stream, At, Buffer, Count);
  };
  fill(p);
  const int64_t start = p;
  bool found = false;
  TMP3FrameHeader h1{}, h2{};
  for (; p + 3 < size; ++p) {
    // Refills once fewer than four bytes are left at p: in a full window that is offset 509, as
    // 509 + 4 exceeds 512. The new window starts at p, so a header across the border is seen
    // whole.
    if (p - windowStart + 4 > windowBytes) {
      fill(p);
      if (windowBytes < 4) break;
    }
    DecodeMP3FrameHeader(window, (Integer)(p - windowStart), h1);
    // Failed candidates advance by a single byte, not by a frame, since their length cannot be
    // relied on.
    if (!h1.Valid) continue;
    const int64_t second = p + h1.FrameLength;
    if (second + 4 > size) continue;
    Byte b[4];
    if (!peek(second, b, 4)) continue;
    DecodeMP3FrameHeader(b, 0, h2);
    if (!h2.Valid) continue;
    const int64_t third = second + h2.FrameLength;
    if (third + 2 > size) continue;
    Byte c[2];
    if (!peek(third, c, 2)) continue;
    // Only the sync bits of the third header are tested, as just two of its bytes were read.
    if (IsSync(c)) {
      found = true;
      break;
    }
  }
  Stream->SetPosition(start);
  if (!found) return false;
  FillMP3Format(Format, h1.ChannelMode, h1.SampleRate, h1.Bitrate, h1.FrameLength);
  // An estimate from the first frame alone: 41700 bytes from p at 417 bytes a frame give 100.
  // Padding or a variable bitrate shifts the true count.
  Length = (Integer)std::min<int64_t>((size - p) / h1.FrameLength, INT32_MAX);
  return true;
}

void FindMP3Driver(bool Force, bool IncludeDisabled) {
  if (DriverId && !Force) return;
  // Cleared first, so that a forced search without a match does not keep the old driver.
  DriverId = nullptr;
  acmDriverEnum(FindDriverCallback, 0, IncludeDisabled ? 0 : ACM_DRIVERENUMF_NOLOCAL);
}

namespace {

// Stream and memory exceptions pass through to LoadMP3File, which turns them into mp3Failed.
Integer DecodeInto(const String& FileName, TWAVSample* Sample) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyNone);
  TMemoryStream audio;
  CopyWithoutID3v2(&file, &audio);
  MPEGLAYER3WAVEFORMAT format;
  Integer length = 0;
  audio.SetPosition(0);
  if (!ScanMP3Format(&audio, format, length)) {
    audio.SetPosition(0);
    // The second attempt serves data the strict scan refuses, such as a stream too short for three
    // headers.
    if (!MPEGDataToFormat(&audio, format, length)) return mp3NoFormat;
  }
  Integer channels = format.wfx.nChannels;
  // AllowedChannels holds one bit per channel count. With the value 4 only stereo is allowed, so a
  // mono file (bit 1 << 1 = 2) is decoded to two channels.
  if (!(WAVLoadSettings.AllowedChannels & (1 << channels))) channels = channels == 1 ? 2 : 1;
  Sample->SetFormat(channels, sfInt16);
  Sample->SetSampleRate(0, format.wfx.nSamplesPerSec);
  FindMP3Driver(false, false);
  if (DriverHandle) acmDriverClose(DriverHandle, 0);
  DriverHandle = nullptr;
  if (DriverId && acmDriverOpen(&DriverHandle, DriverId, 0) != MMSYSERR_NOERROR) DriverHandle = nullptr;
  // Taken after the format and rate are set, because it describes the sample as the converter's
  // target.
  const WAVEFORMATEX pcm = SampleWaveFormat(Sample);
  if (audio.GetSize() > INT32_MAX) return mp3Failed;
  if (ConvertToSample(audio.Memory(), (Integer)audio.GetSize(), Sample, &format.wfx, &pcm, 1, DriverHandle) != 0)
    return mp3Failed;
  // Headers that the decoder turns into no frame are no MPEG audio.
  return Sample->Length > 0 ? mp3OK : mp3NoFormat;
}

// The two tag kinds are not mixed: an existing ID3v2 tag with an empty title hides the ID3v1
// title. The ID3v1 path leaves bpm empty and so never touches the tempo.
void TakeTags(const String& FileName, TWAVSample* Sample) {
  AnsiString title, comment, bpm;
  TID3v2 v2;
  v2.ReadFromFile(FileName);
  if (v2.Exists) {
    title = v2.Title;
    comment = v2.Comment;
    bpm = v2.BPM;
  } else {
    TID3Tag v1;
    v1.FileName = FileName;
    v1.Read();
    title = v1.Title;
    comment = v1.Comment;
  }
  Sample->Title = Cp1252ToUtf8(title);
  Sample->Comment = Cp1252ToUtf8(comment);
  if (!bpm.empty()) {
    // Unreadable text becomes -1 and fails the test below together with zero and negative values,
    // leaving the sample's tempo as it was.
    const Double tempo = StrToFloatDef(bpm, -1);
    if (tempo > 0) {
      Sample->Tempo = tempo;
      Sample->NoStretch = false;
    }
  }
}

}  // namespace

// The sample is reset before the file is opened, so its old contents are gone even when the load
// fails. FileName is set only after a successful decode.
Integer LoadMP3File(const String& FileName, TWAVSample* Sample) {
  Sample->ResetSample(false);
  Integer r;
  try {
    r = DecodeInto(FileName, Sample);
  } catch (const std::exception&) {
    r = mp3Failed;
  }
  if (r != mp3OK) {
    Sample->FreeData(true);
    return r;
  }
  Sample->FileName = FileName;
  try {
    TakeTags(FileName, Sample);
  } catch (const std::exception&) {
    // A tag that does not read leaves the audio as loaded.
  }
  return mp3OK;
}

// Equal bitrates make FillConfig leave the variable rate off.
Integer SaveMP3File(TWAVSample* Sample, const String& FileName, Integer Bitrate, TID3v2* Tag) {
  return SaveMP3FileEx(Sample, FileName, Bitrate, Bitrate, Tag);
}

namespace {

void FillConfig(BE_CONFIG& C, TWAVSample* Sample, Integer Bitrate, Integer MaxBitrate) {
  std::memset(&C, 0, sizeof C);
  const Integer rate = (Integer)Round(Sample->SampleRate);
  C.dwConfig = BE_CONFIG_LAME;
  auto& l = C.LHV1;
  l.dwStructVersion = 1;
  l.dwStructSize = sizeof l;
  l.dwSampleRate = (Cardinal)std::max(rate, 0);
  // Picks the lowest MPEG-1 rate that is not below the sample's, with 48000 as the ceiling: 22050
  // becomes 32000 and 96000 becomes 48000.
  l.dwReSampleRate = rate <= 32000 ? 32000 : rate <= 44100 ? 44100 : 48000;
  l.nMode = Sample->Channels == 1 ? BE_MP3_MODE_MONO : BE_MP3_MODE_JSTEREO;
  l.dwBitrate = (Cardinal)std::clamp(Bitrate, 0, 320);
  l.dwMaxBitrate = (Cardinal)std::clamp(MaxBitrate, 0, 320);
  l.nPreset = LQP_HIGH_QUALITY;
  l.dwMpegVersion = 1;
  l.bCRC = l.bCopyright = l.bOriginal = -1;
  l.bWriteVBRHeader = 0;
  // With a Bitrate of 128, a MaxBitrate of 0 or 128 gives a constant rate and 192 a variable one.
  l.bEnableVBR = MaxBitrate != 0 && MaxBitrate != Bitrate ? -1 : 0;
}

}  // namespace

// The encoder is set up before the file stream is created, so a missing library or a refused
// configuration does not touch the target.
Integer SaveMP3FileEx(TWAVSample* Sample, const String& FileName, Integer Bitrate, Integer MaxBitrate,
                      TID3v2* Tag) {
  if (Sample->Channels > 2) return mp3Failed;
  if (!LoadLameDLL()) return mp3NoEncoder;
  const TLameEntries e = LameEntries();
  BE_CONFIG config;
  FillConfig(config, Sample, Bitrate, MaxBitrate);
  Cardinal chunk = 0, outputSize = 0;
  HBE_STREAM stream = 0;
  if (e.InitStream(&config, &chunk, &outputSize, &stream) != BE_ERR_SUCCESSFUL) return mp3NoEncoder;
  // Closes the encoder on every return below, failed chunks included. It refers to e, which is
  // declared earlier and therefore outlives it.
  struct TClose {
    const TLameEntries& E;
    HBE_STREAM S;
    ~TClose() { E.CloseStream(S); }
  } close{e, stream};
  const Integer channels = Sample->Channels;
  std::vector<int16_t> input((size_t)chunk * channels);
  std::vector<Byte> output(outputSize);
  // The file replaces an old one only once every chunk is in.
  TSaveFileStream file(FileName);
  const Integer length = Sample->Length;
  for (Integer position = 0; position < length;) {
    const Integer n = (Integer)std::min<int64_t>(length - position, chunk);
    void* buffer = input.data();
    Sample->ReadFramesAs(buffer, position, position + n - 1, channels, sfInt16);
    Cardinal written = 0;
    if (e.EncodeChunk(stream, (Cardinal)(n * channels), input.data(), output.data(), &written) != BE_ERR_SUCCESSFUL)
      return mp3NoEncoder;
    if (written) file.WriteBuffer(output.data(), (int32_t)std::min<Cardinal>(written, outputSize));
    // Added in 64 bits, as a whole chunk is counted even for a shorter last one: length 2500 with
    // chunks of 1152 ends at 3456, which stops the loop.
    position = (Integer)std::min<int64_t>((int64_t)position + chunk, INT32_MAX);
    if (ThreadProgressEvent.Assigned()) ThreadProgressEvent(nullptr, position, length);
  }
  Cardinal written = 0;
  // The encoder holds back some audio between chunks; this call hands out the rest, which must be
  // written before the commit.
  if (e.DeinitStream(stream, output.data(), &written) == BE_ERR_SUCCESSFUL && written)
    file.WriteBuffer(output.data(), (int32_t)std::min<Cardinal>(written, outputSize));
  file.Commit();
  // Keeps a tag made here alive until WriteID3v2 is done; a caller's tag stays the caller's.
  std::unique_ptr<TID3v2> own;
  if (!Tag) {
    own = std::make_unique<TID3v2>();
    own->SetTitle(Utf8ToCp1252(Sample->Title));
    own->SetComment(Utf8ToCp1252(Sample->Comment));
    own->SetYear(IntToStr(CurrentYear()));
    own->SetEncoder("LAME");
    own->SetBPM(FloatToStr(Sample->Tempo));
    Tag = own.get();
  }
  // Works on the file by name, so it has to follow the commit.
  WriteID3v2(Tag, FileName);
  return mp3OK;
}
