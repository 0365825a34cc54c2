// The checks and seeds of the MP3 and WavPack readers: MPEG frame headers,
// ID3 tags, MP3 files and WavPack streams.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::string CheckMpeg(const uint8_t* Data, size_t Size);
std::string CheckId3(const uint8_t* Data, size_t Size);
std::string CheckMp3(const uint8_t* Data, size_t Size);
std::string CheckWavpack(const uint8_t* Data, size_t Size);

std::vector<std::vector<uint8_t>> MpegSeeds();
std::vector<std::vector<uint8_t>> Id3Seeds();
std::vector<std::vector<uint8_t>> Mp3Seeds();
std::vector<std::vector<uint8_t>> WavpackSeeds();

// A temporary file holding Size bytes of Data, removed with the object.
struct TFuzzFile {
  TFuzzFile(const char* Tag, const uint8_t* Data, size_t Size);
  ~TFuzzFile();
  TFuzzFile(const TFuzzFile&) = delete;
  TFuzzFile& operator=(const TFuzzFile&) = delete;
  std::string Name;
  bool Written = false;
};
