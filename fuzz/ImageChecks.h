// The image-file fuzz checks (declared beside those of fuzz/Checks.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::string CheckBmp(const uint8_t* Data, size_t Size);
std::string CheckPng(const uint8_t* Data, size_t Size);
std::string CheckTga(const uint8_t* Data, size_t Size);
std::string CheckJpeg(const uint8_t* Data, size_t Size);

// Seeds of the four targets ("bmp", "png", "tga", "jpeg"): the surface's own
// writers and hand-built variants; empty for any other name.
std::vector<std::vector<uint8_t>> ImageFuzzSeeds(const std::string& Target);
