// The oracle the image checks share: a load into a surface holding a known
// picture raises only the reader's exceptions; a refused load keeps the
// picture (or, for a reader that clears first, leaves it empty); an accepted
// one has every pixel readable.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "graphics/DIBmp.h"

namespace fuzz {

enum class TRefusal { KeepsPicture, Clears };

// Names the exception when the reader may raise it, else "".
typedef std::function<const char*(const std::exception&)> TAllowed;

std::string AttemptImageLoad(const char* How, TRefusal Refusal, const TAllowed& Allowed,
                             const std::function<void(TDIB*)>& Load);

// A 7 x 5 32-bpp picture of known pixels, and what a refused load must
// leave of it: size, depth and every byte of the image.
std::unique_ptr<TDIB> KnownPicture();
struct TSnapshot {
  Integer Width, Height, BitCount;
  std::vector<uint8_t> Pixels;
  bool operator==(const TSnapshot&) const = default;
};
TSnapshot Take(TDIB* D);

// Reads every pixel of an accepted picture: the colour query first (it
// decodes compressed pictures), then every byte of the pixels.
void ReadEveryPixel(TDIB* D);

// Width x height x 4 of a header above 512 MiB: such inputs are skipped.
inline bool TooLarge(uint64_t Width, uint64_t Height) { return Width * Height * 4 > (512ull << 20); }

}  // namespace fuzz
