// The checks and seeds of the codec readers: the ACM drivers' decoding and
// the codec library's files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::string CheckAcmDecode(const uint8_t* Data, size_t Size);
std::string CheckVorbix(const uint8_t* Data, size_t Size);

std::vector<std::vector<uint8_t>> AcmDecodeSeeds();
std::vector<std::vector<uint8_t>> VorbixSeeds();
// WAV images in every encoding the ACM drivers take (seeds of `wav`).
std::vector<std::vector<uint8_t>> WavCodecSeeds();
