// PNG files through TDIB::LoadPNGStream: only the PNG class's error (an
// EInvalidGraphic) and the stream's read error; a refused file keeps the
// picture, an accepted one reads.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ImageChecks.h"
#include "fuzz/ImageFuzz.h"
#include "vcl/PngImage.h"

std::string CheckPng(const uint8_t* Data, size_t Size) {
  // IHDR asking for more than 512 MiB of pixels is skipped.
  if (Size >= 24 && fuzz::TooLarge(__builtin_bswap32(fuzz::Le32(Data + 16)), __builtin_bswap32(fuzz::Le32(Data + 20))))
    return "";
  try {
    return fuzz::AttemptImageLoad(
        "png", fuzz::TRefusal::KeepsPicture,
        [](const std::exception& e) -> const char* {
          if (dynamic_cast<const EPngError*>(&e)) return "png";
          return dynamic_cast<const EReadError*>(&e) ? "read" : nullptr;
        },
        [&](TDIB* d) {
          TMemoryStream m;
          fuzz::FillStream(m, Data, Size);
          d->LoadPNGStream(&m);
        });
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the PNG check", e);
  }
}
