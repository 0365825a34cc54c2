// Ogg Vorbis, FLAC and Ogg FLAC files through the codec library
// "vorbix.dll", loaded on first use and released at unit finalization.
#pragma once
#include "audio/WAV.h"

// LoadOggFile results besides the library's own codes.
enum : Integer {
  oggOK = 0,
  oggNoLibrary = 1,
  oggTooManyChannels = 3,
  oggOutOfMemory = 4,
};
constexpr Integer oggSaveFailed = 5;

bool BindVorbix();
void UnbindVorbix();
Integer LoadOggFile(const String& FileName, TWAVSample* Sample);
// Mode 0 Ogg Vorbis, 1 FLAC; the extensions ".ogg" and ".flac" win. Bits
// (16 or 24, else the library's default) apply to FLAC.
Integer SaveOggFile(TWAVSample* Sample, const String& FileName, Integer Bits, Single Quality, Integer Mode);
Integer SaveOggVorbisFile(TWAVSample* Sample, const String& FileName, Single Quality);
Integer SaveFLACFile(TWAVSample* Sample, const String& FileName, Integer Bits, Single Quality);
// Seconds decoded at most (0 = whole file).
extern Single OggDecodeLengthLimit;
