// JPEG pictures written through TurboJPEG: 32-bit pixels in, a baseline
// file out through the safe-save path (the old file stays on any failure).
#pragma once
#include "vcl/SysTypes.h"

// Pixels: Height rows of Width BGRX pixels, Stride bytes apart (top row
// first). Quality 1..100. Raises EFCreateError when the file cannot be
// made, EWriteError when encoding or writing fails, EConvertError for a
// size or quality out of range.
void SaveJPEGFile(const String& FileName, const void* Pixels, Integer Width, Integer Height, Integer Stride,
                  Integer Quality);
