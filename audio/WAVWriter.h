// The WAV file writer: a frame range of a sample as a RIFF WAVE image with
// its metadata, to a stream, a file or the clipboard.
#pragma once
#include "audio/WAV.h"

// Write flags (0 writes everything).
enum : Byte {
  wfNoMetadata = 0x01,   // nothing after the data chunk
  wfNoLoop = 0x02,       // the loop is not written in smpl
  wfNoRegions = 0x04,    // no regions or markers
  wfNoSlices = 0x08,     // no strc chunk
  wfNoAudio = 0x10,      // no fmt, fact and data chunks
  wfNoRIFF = 0x20,       // no RIFF header and no size fix-up
  wfPromiseData = 0x40,  // the data header counts the audio, which is not written
};

// Stream position of the first audio byte of the last image written.
extern int64_t WAVDataStart;

void SaveWAVToStream(TWAVSample* Sample, TStream* Stream, Integer First, Integer Last, Byte Flags, bool Use24Bit);
// Saves whole or not at all (TSaveFileStream): on EFCreateError or
// EWriteError the file keeps its old bytes.
void SaveWAVToFile(TWAVSample* Sample, const String& FileName, Integer First, Integer Last, Byte Flags,
                   bool Use24Bit);
void SaveWAVFile(TWAVSample* Sample, const String& FileName);
void SaveWAVFileEx(TWAVSample* Sample, const String& FileName, bool Use24Bit);
// CF_WAVE on the clipboard, else "Audio clipboard.wav" in the temporary
// folder named by an "Audio clipboard file" record. Never raises.
void CopyWAVToClipboard(TWAVSample* Sample, Integer First, Integer Last, Byte Flags);
// The temporary file of the clipboard fallback.
String AudioClipboardFileName();
