// Which audio files the library loads, and loading any of them into a
// sample by the file's extension. After a load a slice grid beside the file
// (same name, extension ".ZGR") adds its slices as regions when the file
// brought none.
#pragma once
#include <vector>
#include "audio/WAV.h"
#include "vcl/Stream.h"

// Sample file kinds.
enum : Integer {
  sfkNone = -1,
  sfkWAV = 0,
  sfkREX = 5,
  sfkMP3 = 6,
  sfkAIFF = 7,
  sfkOgg = 8,
  sfkWavPack = 9,
  sfkFLAC = 10,
};

// The kind of the file's extension (the text from its last "." on, upper-
// cased), sfkNone when it is not supported.
Integer IsSupportedSampleFile(const String& FileName);
// Loads the file by its kind; the loader's result (0 success), -1 for an
// unsupported extension, which leaves the sample untouched.
Integer LoadSampleFile(TWAVSample* Sample, const String& FileName);

// ---- slice grids -------------------------------------------------------------

struct TzxPosition {
  Integer Position = 0;
  AnsiString Name;
};
typedef std::vector<TzxPosition> TzxPositions;

constexpr Integer ZGRHeaderSize = 51;
typedef Byte TZGRHeader[ZGRHeaderSize];

// Turns the stored slice values (in file order) into positions with the key
// that the header's key field gives. No routine is known for the grids in
// use, so none is set: grids then read as False and add nothing.
typedef void (*TZGRUnscrambler)(Integer KeyField, Integer* Values, Integer Count);
extern TZGRUnscrambler ZGRUnscrambler;

// False for a wrong magic, the older layout (a zero key field or a non-zero
// field at 47) or without an unscrambling routine. A stream cut short, or a
// count or length below 0 or beyond the bytes left, raises EReadError.
bool ReadZGRGrid(TStream* Stream, TZGRHeader& Header, TzxPositions& Positions);
// Appends a marker at each slice start but the last (position x Ratio) and
// takes the grid's tempo, when the grid has two slices or more and the
// sample reads regions.
void ApplyZGRGrid(TWAVSample* Sample, TStream* Stream, Double Ratio);
// Applies FileName's grid file, when there is one (and, with
// OnlyWithoutRegions, only to a sample without regions). Never raises.
void LoadZGRForSample(TWAVSample* Sample, const String& FileName, bool OnlyWithoutRegions);
