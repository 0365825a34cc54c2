// BMP files through TDIB::LoadFromStream: only "DIB is invalid" and the
// stream's read error, a refused file keeps the picture, an accepted one
// reads (RLE pictures are decoded by the reading).
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ImageChecks.h"
#include "fuzz/ImageFuzz.h"

std::string CheckBmp(const uint8_t* Data, size_t Size) {
  // Headers asking for more than 512 MiB of pixels are skipped.
  if (Size >= 26 && fuzz::Le32(Data + 14) == 40) {
    const int32_t w = (int32_t)fuzz::Le32(Data + 18), h = (int32_t)fuzz::Le32(Data + 22);
    if (w > 0 && fuzz::TooLarge((uint64_t)w, h < 0 ? -(int64_t)h : h)) return "";
  }
  try {
    return fuzz::AttemptImageLoad(
        "bmp", fuzz::TRefusal::KeepsPicture,
        [](const std::exception& e) -> const char* {
          if (dynamic_cast<const EInvalidGraphic*>(&e)) return std::strcmp(e.what(), "DIB is invalid") == 0 ? "dib" : nullptr;
          return dynamic_cast<const EReadError*>(&e) ? "read" : nullptr;
        },
        [&](TDIB* d) {
          TMemoryStream m;
          fuzz::FillStream(m, Data, Size);
          d->LoadFromStream(&m);
        });
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the BMP check", e);
  }
}
