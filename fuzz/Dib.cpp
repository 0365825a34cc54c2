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

// Reads through Load; "" when it was accepted or refused as the reader should.
std::string Attempt(const char* How, const std::function<void(TDIB*)>& Load) {
  std::unique_ptr<TDIB> d = fuzz::KnownPicture();
  const fuzz::TSnapshot before = fuzz::Take(d.get());
  const std::string how(How);
  try {
    Load(d.get());
  } catch (const EInvalidGraphic& e) {
    if (std::string(e.what()) != "DIB is invalid") return how + ": an unexpected graphic error: " + e.what();
    if (!(fuzz::Take(d.get()) == before)) return how + ": a refused DIB changed the picture";
    return "";
  } catch (const EReadError&) {
    if (!(fuzz::Take(d.get()) == before)) return how + ": a DIB cut short changed the picture";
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
