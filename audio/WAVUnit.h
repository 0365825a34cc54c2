// The WAV chunk readers and the entry points that load a WAV file or paste
// WAV data from the clipboard into a sample.
#pragma once
#include "audio/WAV.h"
#include "audio/WAVFiles.h"

// The chunk callback of the WAV reader.
Integer WAVChunkCallback(TParseWAV* Parser, const char* Id, const Byte* Data, Integer Size);

// Loads a WAV file into Sample; the parse result (0 success).
Integer LoadWAVFile(TWAVSample* Sample, const String& FileName);
// From the clipboard: the "Audio clipboard file" record's WAV file, else
// CF_WAVE data.
Integer PasteWAVFromClipboard(TWAVSample* Sample);
