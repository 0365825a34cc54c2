// AIFF and AIFC ("sowt" little-endian only) files into a sample: the sound
// data, the instrument chunk's sampler data and sustain loop, markers, the
// name and the Apple-loop beat information and transients.
#pragma once
#include <cstddef>
#include "audio/WAV.h"
#include "vcl/Stream.h"

// LoadAIFFFile results.
enum : Integer {
  aiffOK = 0,
  aiffNotAIFF = 2,      // not an AIFF/AIFC file, no "COMM" chunk, a bad "COMM"
  aiffUnsupported = 3,  // compression, bit depth, channels, no sound data, no memory
  aiffNoFrames = 6,
};

struct TAIFFChunkHeader {
  char Id[4];
  Cardinal Size;
};

// The "COMM" chunk (big-endian fields converted).
struct TAIFFComm {
  SmallInt Channels = 0;
  Cardinal Frames = 0;
  SmallInt Bits = 0;
  Double Rate = 0;
  char Compression[4] = {'N', 'O', 'N', 'E'};
};

// The "SSND" chunk: its fields and the sound bytes from the data offset on.
struct TAIFFSsnd {
  Cardinal Offset = 0;
  Cardinal BlockSize = 0;
  const Byte* Data = nullptr;
  size_t Size = 0;
};

#pragma pack(push, 1)
struct TAIFFTransient {
  SmallInt Flags;
  Word Reserved;
  Cardinal Position;
  Byte Rest[16];
};
#pragma pack(pop)
static_assert(sizeof(TAIFFTransient) == 24);

Word SwapWord(Word Value);
Cardinal SwapLong(Cardinal Value);
// The 10 bytes of a big-endian 80-bit float as a number.
Double ExtendedFromBigEndian(const Byte* Bytes);
// False, and the stream at its end, when fewer than 8 bytes remain.
bool ReadChunkHeader(TStream* Stream, TAIFFChunkHeader& Header);
// Moves to the chunk's end (and its pad byte); DataStart is where its data began.
void SkipChunk(TStream* Stream, int64_t DataStart, const TAIFFChunkHeader& Header);
// Converts Dest->Length frames of Ssnd's bytes into Dest's data. Ssnd.Data
// may be Dest's own data for 9..16 bits. False for 0 or more than 32 bits.
bool ConvertAIFFData(TWAVSample* Dest, const TAIFFComm& Comm, const TAIFFSsnd& Ssnd);

Integer LoadAIFFFile(const String& FileName, TWAVSample* Sample);
