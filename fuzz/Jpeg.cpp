// JPEG data through TTinyGifImage::LoadFromStream, then drawn into a
// surface as TDIB::LoadFromFile does: only the loader's OLE error and the
// stream's read error; a refused stream keeps the picture.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ImageChecks.h"
#include "fuzz/ImageFuzz.h"
#include "graphics/jpeg.h"

namespace {
// The frame size of the first SOF marker, when the markers up to it can be
// walked.
bool FrameSize(const uint8_t* D, size_t N, uint32_t& W, uint32_t& H) {
  size_t i = 2;
  while (i + 9 <= N && D[i] == 0xFF) {
    const uint8_t m = D[i + 1];
    const size_t len = (size_t)(D[i + 2] << 8 | D[i + 3]);
    if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      H = (uint32_t)(D[i + 5] << 8 | D[i + 6]);
      W = (uint32_t)(D[i + 7] << 8 | D[i + 8]);
      return true;
    }
    i += 2 + len;
  }
  return false;
}
}  // namespace

std::string CheckJpeg(const uint8_t* Data, size_t Size) {
  // A frame asking for more than 512 MiB of pixels is skipped.
  uint32_t w = 0, h = 0;
  if (FrameSize(Data, Size, w, h) && fuzz::TooLarge(w, h)) return "";
  try {
    return fuzz::AttemptImageLoad(
        "jpeg", fuzz::TRefusal::KeepsPicture,
        [](const std::exception& e) -> const char* {
          if (dynamic_cast<const EOleSysError*>(&e)) return "ole";
          return dynamic_cast<const EReadError*>(&e) ? "read" : nullptr;
        },
        [&](TDIB* d) {
          TMemoryStream m;
          fuzz::FillStream(m, Data, Size);
          TTinyGifImage jpeg;
          jpeg.LoadFromStream(&m);
          // Pictures past the skip size are not drawn.
          if (fuzz::TooLarge((uint64_t)jpeg.GetWidth(), (uint64_t)jpeg.GetHeight())) return;
          d->Assign(&jpeg);
          d->MakeMemoryOnly();
        });
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the JPEG check", e);
  }
}
