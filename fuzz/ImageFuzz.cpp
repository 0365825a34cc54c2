/*
 * Runs one image load on a small known picture and returns the first broken rule as text, or an
 * empty string. After a refusal the picture is compared with a snapshot taken before the load, in
 * the way Refusal asks. An accepted picture has its pixel bytes read to the end instead, so that a
 * size or pointer that does not fit the pixels can show up during the read.
 */
#include "fuzz/ImageFuzz.h"

#include <cstring>
#include <memory>
#include <vector>

namespace fuzz {

std::unique_ptr<TDIB> KnownPicture() {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(7, 5, 32, true));
  // Each pixel gets its own opaque colour: (6, 4) has the largest sum and gives 0xFF7CDE82, so the
  // sum never reaches the alpha byte.
  for (Integer y = 0; y < d->Height; ++y)
    for (Integer x = 0; x < d->Width; ++x) d->PutPixel(x, y, 0xFF000000u | (uint32_t)(x * 0x2311 + y * 0x1F0307));
  return d;
}

TSnapshot Take(TDIB* D) {
  TSnapshot s{D->Width, D->Height, D->BitCount, {}};
  const auto* bits = static_cast<const uint8_t*>(D->Image->Bits);
  if (bits) s.Pixels.assign(bits, bits + D->Image->ImageSize);
  return s;
}

// Reads every pixel: the colour query first (it decodes compressed
// pictures), then every byte of the pixels, and the colour query of every
// pixel of pictures up to a million pixels (of the corners of larger ones).
void ReadEveryPixel(TDIB* D) {
  uint32_t sum = (uint32_t)D->GetPixelColor(0, 0);
  const auto* bits = static_cast<const uint8_t*>(D->Image->Bits);
  const size_t n = bits ? (size_t)D->Image->ImageSize : 0;
  uint64_t words = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, bits + i, 8);
    words += v;
  }
  for (; i < n; ++i) words += bits[i];
  sum += (uint32_t)words;
  // Widened before multiplying, so that large sides do not overflow the product.
  const bool all = (int64_t)D->Width * D->Height <= 1000000;
  if (all) {
    for (Integer y = 0; y < D->Height; ++y)
      for (Integer x = 0; x < D->Width; ++x) sum += (uint32_t)D->GetPixelColor(x, y);
  } else {
    const Integer r = D->Width - 1, b = D->Height - 1;
    sum += (uint32_t)(D->GetPixelColor(r, 0) + D->GetPixelColor(0, b) + D->GetPixelColor(r, b));
  }
  // The volatile store keeps the compiler from dropping the reads as unused.
  volatile uint32_t sink = sum;
  (void)sink;
}

std::string AttemptImageLoad(const char* How, TRefusal Refusal, const TAllowed& Allowed,
                             const std::function<void(TDIB*)>& Load) {
  std::unique_ptr<TDIB> d = KnownPicture();
  const TSnapshot before = Take(d.get());
  const std::string how(How);
  try {
    Load(d.get());
  } catch (const std::exception& e) {
    if (!Allowed(e)) return how + ": an exception the reader does not name: " + typeid(e).name() + ": " + e.what();
    if (Refusal == TRefusal::KeepsPicture && !(Take(d.get()) == before)) return how + ": a refused file changed the picture";
    // A picture with no pixel bytes counts as cleared without a comparison.
    if (Refusal == TRefusal::Clears && d->Height * d->Stride != 0 && Take(d.get()) == before)
      return how + ": a refused file left the old picture";
    return "";
  }
  ReadEveryPixel(d.get());
  return "";
}

}  // namespace fuzz
