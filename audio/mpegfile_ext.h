// MPEG audio frame headers read from a stream into a TMPEGData record, with
// the frame count of a Xing VBR header, and the Layer-3 wave format record
// that describes such a stream to the Audio Compression Manager.
#pragma once
#include <cstddef>
#include "vcl/Stream.h"
#include "vcl/SysTypes.h"
#include "win/WinACM.h"
#include "win/WinACMCodecs.h"

#pragma pack(push, 1)
struct MPEGLAYER3WAVEFORMAT {
  WAVEFORMATEX wfx;
  WORD wID;
  DWORD fdwFlags;
  WORD nBlockSize;
  WORD nFramesPerBlock;
  WORD nCodecDelay;
};
#pragma pack(pop)
static_assert(sizeof(MPEGLAYER3WAVEFORMAT) == 30, "Layer-3 wave format layout");

constexpr WORD MPEGLAYER3_ID_MPEG = 1;
constexpr DWORD MPEGLAYER3_FLAG_PADDING_OFF = 2;
constexpr WORD MPEGLAYER3_CODEC_DELAY = 1393;

struct TMPEGData {
  Word Duration;       // whole seconds
  Cardinal FileSize;   // bytes of the stream
  Byte Version;        // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5, 0 reserved
  Byte Layer;          // 1..3, 0 reserved
  Cardinal SampleRate;
  Cardinal Bitrate;    // kbit/s
  Byte ChannelMode, Copyright, Original, CRC, Padding;
  Word FrameLength;
  AnsiString Encoder;  // "Encoder nicht erkannt" unless a Xing header names one
};

// The standard's tables: kbit/s of a bitrate index (1..14, else 0) and Hz
// of a sample-rate index (0..2, else 0) for version 1..3 and layer 1..3.
Cardinal MPEGBitrate(Integer Version, Integer Layer, Integer Index);
Cardinal MPEGSampleRate(Integer Version, Integer Index);
// Bytes of a frame; -2 when SampleRate is 0.
Integer MP3FrameLength(Integer Version, Integer Layer, Integer Bitrate, Integer Padding, Integer SampleRate);

// Version, layer, rate and bitrate are all known.
bool MPEGDataValid(const TMPEGData& Data);
// 0 when a header was found, -1 when none was.
Integer ReadMPEGData(TMPEGData& Data, TStream* Stream);
// ReadMPEGData from the stream's position, which is put back; the format
// built from the record. Length is an estimate of the frames' count.
bool MPEGDataToFormat(TStream* Stream, MPEGLAYER3WAVEFORMAT& Format, Integer& Length);
// The format record of a frame: channel mode 3 gives one channel.
void FillMP3Format(MPEGLAYER3WAVEFORMAT& Format, Integer ChannelMode, Cardinal SampleRate, Cardinal Bitrate,
                   Integer FrameLength);
