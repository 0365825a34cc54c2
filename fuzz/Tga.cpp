// TGA files through TDIB::LoadTGAStream (the reader under LoadTGAFile):
// only EInvalidGraphic and the stream's read error; the surface is cleared
// first, so a refused file never leaves the old picture; an accepted one
// reads.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ImageChecks.h"
#include "fuzz/ImageFuzz.h"

std::string CheckTga(const uint8_t* Data, size_t Size) {
  // Sizes are 16-bit: at most 65535 x 65535, which the skip rule covers.
  if (Size >= 16 && fuzz::TooLarge(Data[12] | (Data[13] << 8), Data[14] | (Data[15] << 8))) return "";
  try {
    return fuzz::AttemptImageLoad(
        "tga", fuzz::TRefusal::Clears,
        [](const std::exception& e) -> const char* {
          if (dynamic_cast<const EInvalidGraphic*>(&e)) return "graphic";
          return dynamic_cast<const EReadError*>(&e) ? "read" : nullptr;
        },
        [&](TDIB* d) {
          TMemoryStream m;
          fuzz::FillStream(m, Data, Size);
          d->LoadTGAStream(&m);
        });
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the TGA check", e);
  }
}
