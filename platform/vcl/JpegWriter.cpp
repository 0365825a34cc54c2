/*
 * Encodes 32-bit pixels to a JPEG in memory and then writes it out in one piece. The two small
 * structs free the TurboJPEG handle and buffer on every way out, exceptions included.
 */
#include "vcl/JpegWriter.h"

#include <turbojpeg.h>

#include <climits>
#include <cstdint>
#include <memory>

#include "vcl/Classes.h"
#include "vcl/Stream.h"
#include "vcl/SysUtils.h"

namespace {
struct TJCompressor {
  tjhandle H = tjInitCompress();
  ~TJCompressor() {
    if (H) tjDestroy(H);
  }
};
struct TJBuffer {
  unsigned char* P = nullptr;
  ~TJBuffer() { tjFree(P); }
};
}  // namespace

void SaveJPEGFile(const String& FileName, const void* Pixels, Integer Width, Integer Height, Integer Stride,
                  Integer Quality) {
  // A row may be longer than Width * 4 bytes but not shorter, or the encoder would read past it.
  if (!Pixels || Width < 1 || Height < 1 || Width > 65500 || Height > 65500 || Stride < Width * 4 ||
      Quality < 1 || Quality > 100)
    throw EConvertError("No JPEG picture of this size or quality");
  TJCompressor C;
  if (!C.H) throw EWriteError("The JPEG encoder cannot start");
  TJBuffer Out;
  unsigned long Size = 0;
  if (tjCompress2(C.H, static_cast<const unsigned char*>(Pixels), Width, Stride, Height, TJPF_BGRX, &Out.P, &Size,
                  TJSAMP_420, Quality, 0) != 0 ||
      Size > unsigned(INT32_MAX))
    throw EWriteError("Cannot encode the JPEG picture for \"" + FileName + "\"");
  // The file is opened only after encoding has succeeded.
  TSaveFileStream S(FileName);
  S.WriteBuffer(Out.P, int32_t(Size));
  S.Commit();
}
