// PNG files of TDIB through the platform's PNG picture.
#include <memory>

#include "graphics/DIBmp_Internal.h"
#include "vcl/Classes.h"
#include "vcl/PngImage.h"

namespace {
// PNG stores resolution in pixels per metre. 96 DPI is written as Round(96 * 39.37) = 3780 and
// read back as Round(3780 / 39.37) = 96, so the value survives a round trip.
constexpr double InchesPerMetre = 39.37007874015748;
}

void TDIB::LoadPNGFile(const String& FileName) {
  TFileStream s(FileName, fmOpenRead | fmShareDenyWrite);
  LoadPNGStream(&s);
}

void TDIB::LoadPNGStream(TStream* Stream) {
  TPngImage png;
  png.LoadFromStream(Stream);
  const Integer w = png.GetWidth(), h = png.GetHeight();
  // Only 8-bit RGBA keeps its alpha: colour and alpha come from separate scanlines and are
  // interleaved into 32-bpp pixels. Other formats are flattened first and then taken over by
  // Assign.
  if (png.BitDepth == 8 && png.FileColorType == PNG_COLOR_RGBA) {
    SetDimensions(w, h, 32);
    BeginWrite();
    for (Integer y = 0; y < h && Image->Bits; ++y) {
      uint8_t* d = static_cast<uint8_t*>(Image->Bits) + (intptr_t)y * Image->Stride;
      const uint8_t* c = png.Scanline(y);
      const uint8_t* a = png.AlphaScanline(y);
      for (Integer x = 0; x < w; ++x, d += 4, c += 3) {
        d[0] = c[0];
        d[1] = c[1];
        d[2] = c[2];
        d[3] = a[x];
      }
    }
    if (PremultiplyAfterPNGLoad) PremultiplyRect(GetViewBounds());
  } else {
    png.RemoveTransparency();
    Assign(&png);
  }
  // Only the horizontal resolution is used. A file without one gives 0 and ends up at 96; 11811
  // pixels per metre gives 300.
  DPI = std::max<Integer>(96, (Integer)Round(png.PixelsPerUnitX / InchesPerMetre));
  MakeMemoryOnly();
}

void TDIB::SavePNGFile(const String& FileName, Integer Options) {
  TSaveFileStream s(FileName);
  SavePNGStream(&s, Options);
  // Reached only when SavePNGStream returns normally; an exception there skips Commit.
  s.Commit();
}

void TDIB::SavePNGStream(TStream* Stream, Integer Options) {
  if (GetEmpty()) return;
  // Below 24 bpp the pixels are read from a 24-bpp copy.
  std::unique_ptr<TDIB> copy;
  TDIB* src = this;
  if (BitCount < 24) {
    // The depth is changed on a copy so that saving leaves this bitmap's own format alone.
    copy.reset(CreateCopy(this, true));
    copy->SetBitCount(24);
    src = copy.get();
  }
  src->Decompress();
  TPngImage png;
  // The picture has no alpha channel: for 32 bpp, step is 4 and the fourth byte of each pixel is
  // skipped.
  png.CreateBlank(PNG_COLOR_RGB, src->Width, src->Height);
  const Integer step = src->BitCount / 8;
  for (Integer y = 0; y < src->Height; ++y) {
    const uint8_t* s = static_cast<const uint8_t*>(src->External ? src->ExternalBits : src->Image->Bits) +
                       (intptr_t)y * src->Stride;
    uint8_t* d = png.Scanline(y);
    for (Integer x = 0; x < src->Width; ++x, s += step, d += 3) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }
  png.PixelsPerUnitX = png.PixelsPerUnitY = (uint32_t)Round(std::max<Integer>(DPI, 96) * InchesPerMetre);
  // Bit 0 of Options stores the data uncompressed, which gives a larger file for less work.
  if (Options & 1) png.CompressionLevel = 0;
  png.SaveToStream(Stream);
}
