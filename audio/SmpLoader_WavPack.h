// WavPack files: loaded into a sample with the RIFF chunks WavPack keeps
// beside the audio (regions, loop and the other WAV metadata), and saved
// with them. Failures of the library binding raise EWavpackException.
#pragma once
#include "audio/WAV.h"
#include "audio/WavPackDLL.h"

// LoadWavPackStream results.
enum : Integer {
  wvOK = 0,
  wvNoLibrary = 5,
};

Integer LoadWavPackFile(TWAVSample* Sample, const String& FileName);
Integer LoadWavPackStream(TWAVSample* Sample, TStream* Stream);
// Mode 0 lossless; below 0 hybrid at -Mode bits per sample; above 0 hybrid
// at Mode kbit/s. Nothing happens without the library.
void SaveWavPackFile(TWAVSample* Sample, const String& FileName, Integer Mode);
void SaveWavPackStream(TWAVSample* Sample, TStream* Stream, Integer Mode);
