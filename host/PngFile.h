// Writes a host bitmap (24-bit BGR, rows bottom-up) as an 8-bit RGB PNG file
// through a safe save; false with Error telling why.
#pragma once
#include <cstdint>
#include <string>

bool WriteBitmapPng(const std::string& File, const uint8_t* Pixels, int32_t Width, int32_t Height,
                    std::string& Error);
