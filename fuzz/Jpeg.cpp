// JPEG data through TTinyGifImage::LoadFromStream, then drawn into a
// surface as TDIB::LoadFromFile does: only the loader's OLE error and the
// stream's read error; a refused stream keeps the picture.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ImageChecks.h"
#include "fuzz/ImageFuzz.h"
#include "graphics/jpeg.h"

namespace {
// The largest frame any SOF marker in the data announces: the decoder finds
// markers past bytes it skips, so every candidate counts.
void LargestFrame(const uint8_t* D, size_t N, uint64_t& W, uint64_t& H) {
  for (size_t i = 0; i + 9 <= N; ++i) {
    const uint8_t m = D[i + 1];
    if (D[i] != 0xFF || m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) continue;
    const uint64_t h = (uint64_t)(D[i + 5] << 8 | D[i + 6]), w = (uint64_t)(D[i + 7] << 8 | D[i + 8]);
    if (w * h > W * H) W = w, H = h;
  }
}
}  // namespace

std::string CheckJpeg(const uint8_t* Data, size_t Size) {
  // A frame asking for more than 512 MiB of pixels is skipped.
  uint64_t w = 0, h = 0;
  LargestFrame(Data, Size, w, h);
  if (fuzz::TooLarge(w, h)) return "";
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
