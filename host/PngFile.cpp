/*
 * Builds a complete PNG in memory and hands it to the safe save in one piece. The pixels are first
 * turned into filtered rows, then compressed, then wrapped in chunks.
 */
#include "host/PngFile.h"
#include <zlib.h>
#include <cerrno>
#include <vector>
#include "host/StateFile.h"
#include "win/WinSafeSave.h"

namespace {
// PNG numbers are big-endian: 320 is stored as 00 00 01 40.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back((uint8_t)(x >> 24));
  v.push_back((uint8_t)(x >> 16));
  v.push_back((uint8_t)(x >> 8));
  v.push_back((uint8_t)x);
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, (uint32_t)data.size());
  // An index is kept, not a pointer, because the inserts may move the buffer. The checksum covers
  // type and data but not the length before them.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + start, (uInt)(out.size() - start));
  Put32(out, (uint32_t)crc);
}
}  // namespace

bool WriteBitmapPng(const std::string& File, const uint8_t* Pixels, int32_t Width, int32_t Height,
                    std::string& Error) {
  if (Width <= 0 || Height <= 0 || !Pixels) {
    Error = "empty bitmap";
    return false;
  }
  // Source rows are packed without padding: a width of 5 takes 15 bytes, not 16.
  size_t row = (size_t)Width * 3;
  std::vector<uint8_t> raw;
  raw.reserve((row + 1) * (size_t)Height);
  for (int32_t y = 0; y < Height; ++y) {
    // With a height of 2, output row 0 reads source row 1.
    const uint8_t* src = Pixels + (size_t)(Height - 1 - y) * row;  // bottom-up rows
    raw.push_back(0);                                               // filter: none
    for (int32_t x = 0; x < Width; ++x) {
      raw.push_back(src[3 * x + 2]);
      raw.push_back(src[3 * x + 1]);
      raw.push_back(src[3 * x]);
    }
  }
  uLongf zlen = compressBound((uLong)raw.size());
  std::vector<uint8_t> z(zlen);
  if (compress2(z.data(), &zlen, raw.data(), (uLong)raw.size(), Z_BEST_COMPRESSION) != Z_OK) {
    Error = "compression failed";
    return false;
  }
  // compress2 has replaced the upper bound in zlen with the true length.
  z.resize(zlen);
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, (uint32_t)Width);
  Put32(ihdr, (uint32_t)Height);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  if (!orbit::win::SaveFileWhole(File, out.data(), out.size())) {
    Error = SaveFailureText(errno);
    return false;
  }
  return true;
}
