// MP3 files: imported through the Audio Compression Manager's Layer-3
// decoder with title, comment and tempo from the ID3v2 or ID3v1 tag, and
// exported through the LAME encoder with an ID3v2.3 tag in front. The frame
// scan that describes a stream to the decoder lives here as well.
#pragma once
#include "audio/WAV.h"
#include "audio/mpegfile_ext.h"

class TID3v2;

// LoadMP3File and SaveMP3FileEx results.
enum : Integer {
  mp3OK = 0,
  mp3NoFormat = 1,       // no MPEG audio frames found
  mp3Failed = 3,         // decoding failed, or more than two channels to save
  mp3NoEncoder = 5,      // LAME missing, refusing the configuration or an encoding step
};

// A decoded four-byte frame header.
struct TMP3FrameHeader {
  Byte Version;     // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5, 0 reserved
  Byte Layer;       // 1..3, 4 reserved
  Byte CRC;         // 1 when the protection bit is 0
  Cardinal Bitrate;     // kbit/s
  Cardinal SampleRate;  // Hz
  Byte ChannelMode;     // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
  Byte ModeExtension, Copyright, Original, Emphasis;
  Byte Padding;
  Word FrameLength;  // bytes, header included
  Byte Valid;
};

void DecodeMP3FrameHeader(const Byte* Buffer, Integer Offset, TMP3FrameHeader& Header);
// From the stream's position: the first frame followed by two more headers
// where its length says. Length is an estimate of the frames' count.
bool ScanMP3Format(TStream* Stream, MPEGLAYER3WAVEFORMAT& Format, Integer& Length);

Integer LoadMP3File(const String& FileName, TWAVSample* Sample);
// Bitrates in kbit/s, at most 320; a MaxBitrate other than 0 and Bitrate
// encodes at a variable rate between them. Tag nil writes one from the
// sample's texts.
Integer SaveMP3File(TWAVSample* Sample, const String& FileName, Integer Bitrate, TID3v2* Tag);
Integer SaveMP3FileEx(TWAVSample* Sample, const String& FileName, Integer Bitrate, Integer MaxBitrate,
                      TID3v2* Tag);
// Looks for the Layer-3 decoder among the ACM drivers when none is known
// yet or Force is set.
void FindMP3Driver(bool Force, bool IncludeDisabled);
