// DIB streams into a surface holding a known picture, read from a stream
// and from a CF_DIB memory block: only "DIB is invalid" or the stream's read
// error is raised, and a refused stream leaves the picture as it was.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ImageFuzz.h"
#include "graphics/DIBmp.h"
#include "vcl/GraphicsImage.h"
#include "win/WinClipboard.h"

namespace {
using fuzz::Blob;

std::unique_ptr<TDIB> Picture() {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(7, 5, 32, true));
  for (Integer y = 0; y < d->Height; ++y)
    for (Integer x = 0; x < d->Width; ++x) d->PutPixel(x, y, 0xFF000000u | (uint32_t)(x * 0x2311 + y * 0x1F0307));
  return d;
}

struct Snapshot {
  Integer Width, Height, BitCount;
  Blob Pixels;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(TDIB* D) {
  Snapshot s{D->Width, D->Height, D->BitCount, {}};
  for (Integer y = 0; y < D->Height; ++y) {
    const uint8_t* row = D->GetRowAddress(y);
    s.Pixels.insert(s.Pixels.end(), row, row + (size_t)D->Stride);
  }
  return s;
}

// Reads through Load; "" when it was accepted or refused as the reader should.
std::string Attempt(const char* How, const std::function<void(TDIB*)>& Load) {
  std::unique_ptr<TDIB> d = Picture();
  const Snapshot before = Take(d.get());
  const std::string how(How);
  try {
    Load(d.get());
  } catch (const EInvalidGraphic& e) {
    if (std::string(e.what()) != "DIB is invalid") return how + ": an unexpected graphic error: " + e.what();
    if (!(Take(d.get()) == before)) return how + ": a refused DIB changed the picture";
    return "";
  } catch (const EReadError&) {
    if (!(Take(d.get()) == before)) return how + ": a DIB cut short changed the picture";
    return "";
  }
  // Accepted: every pixel of the new picture reads (the colour query decodes
  // compressed data, so pictures over the allocation limit are not read).
  if (!fuzz::TooLarge((uint64_t)d->Width, (uint64_t)std::abs(d->Height))) fuzz::ReadEveryPixel(d.get());
  return "";
}
}  // namespace

std::string CheckDib(const uint8_t* Data, size_t Size) {
  try {
    std::string r = Attempt("stream", [&](TDIB* d) {
      TMemoryStream m;
      fuzz::FillStream(m, Data, Size);
      d->ReadData(&m);
    });
    if (!r.empty()) return r;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, Size ? Size : 1);
    if (!h) return "";
    if (Size) std::memcpy(GlobalLock(h), Data, Size);
    GlobalUnlock(h);
    r = Attempt("clipboard block", [&](TDIB* d) { d->LoadFromClipboardFormat(CF_DIB, reinterpret_cast<THandle>(h), nullptr); });
    GlobalFree(h);
    return r;
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the DIB check", e);
  }
}
