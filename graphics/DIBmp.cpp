// TDIB: pixel formats, the shared image, creation, sharing, copy on write,
// size, clip and origin, per-pixel callbacks.
#include "graphics/DIBmp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "graphics/DIBmp_AGG.h"
#include "graphics/DIBmp_Internal.h"
#include "vcl/Graphics.h"

// ---- pixel formats ----------------------------------------------------------

TDIBPixelFormat MakeDIBPixelFormat(Integer r, Integer g, Integer b) {
  TDIBPixelFormat f;
  // Shifting a 32-bit value by 32 or more is undefined in C++, so full and empty widths are
  // answered apart from the shift. A width of 5 gives 0x1F.
  auto ones = [](Integer n) { return n <= 0 ? 0u : n >= 32 ? 0xFFFFFFFFu : (((uint32_t)1 << n) - 1); };
  // Blue sits lowest, green above it and red on top, so red moves up by g + b. Widths 5, 6, 5 give
  // 0xF800, 0x07E0 and 0x001F; a channel that would start at bit 32 or higher gets an empty mask.
  f.RedMask = (Integer)(g + b >= 32 ? 0u : ones(r) << (g + b));
  f.GreenMask = (Integer)(b >= 32 ? 0u : ones(g) << b);
  f.BlueMask = (Integer)ones(b);
  f.RedBits = r;
  f.GreenBits = g;
  f.BlueBits = b;
  // The signs differ by channel: red and green hold the left shift used for packing, blue the left
  // shift used for unpacking. PackDIBPixel therefore negates blue, and UnpackDIBPixel negates the
  // other two. Widths 5, 6, 5 give 8, 3 and 3.
  f.RedShift = r + g + b - 8;
  f.GreenShift = g + b - 8;
  f.BlueShift = 8 - b;
  // The low bits of a byte that the channel cannot hold; zero or negative means that unpacking has
  // nothing to fill.
  f.RedFill = 8 - r;
  f.GreenFill = 8 - g;
  f.BlueFill = 8 - b;
  return f;
}

namespace {
Integer RunOfBits(uint32_t m) {
  // A zero mask must leave here, because the next loop runs until it meets a set bit.
  if (!m) return 0;
  while (!(m & 1)) m >>= 1;
  Integer n = 0;
  while (m & 1) {
    ++n;
    m >>= 1;
  }
  return n;
}

// Shifts by a signed amount (left when positive).
inline uint32_t ShiftBy(uint32_t v, Integer s) {
  // Shift counts of 32 and more are undefined in C++; the bits would all be gone anyway, so the
  // answer is 0.
  if (s >= 32 || s <= -32) return 0;
  return s >= 0 ? v << s : v >> -s;
}
}  // namespace

TDIBPixelFormat DIBPixelFormatFromMasks(uint32_t RedMask, uint32_t GreenMask, uint32_t BlueMask) {
  // Channels wider than 8 bits keep their width: their shifts then run the
  // other way and unpacking takes the top 8 bits.
  return MakeDIBPixelFormat(RunOfBits(RedMask), RunOfBits(GreenMask), RunOfBits(BlueMask));
}

// Each byte is moved so that its top bit lands on the channel's top bit, and the mask cuts off
// what does not fit, without rounding. In 5-5-5, red 255 becomes 255 << 7 = 0x7F80, masked to
// 0x7C00.
uint32_t PackDIBPixel(const TDIBPixelFormat& F, Byte R, Byte G, Byte B) {
  return (ShiftBy(R, F.RedShift) & (uint32_t)F.RedMask) | (ShiftBy(G, F.GreenShift) & (uint32_t)F.GreenMask) |
         (ShiftBy(B, -F.BlueShift) & (uint32_t)F.BlueMask);
}

// Reverses PackDIBPixel, leaving each channel at the top of its byte before the fill. In 5-5-5 a
// red field of 31 is 0x7C00 >> 7 = 0xF8, and 0xF8 | (0xF8 >> 5) = 0xFF, so full intensity comes
// back as 255 and not 248.
void UnpackDIBPixel(const TDIBPixelFormat& F, uint32_t V, Byte& R, Byte& G, Byte& B) {
  uint32_t r = ShiftBy(V & (uint32_t)F.RedMask, -F.RedShift) & 0xFF;
  uint32_t g = ShiftBy(V & (uint32_t)F.GreenMask, -F.GreenShift) & 0xFF;
  uint32_t b = ShiftBy(V & (uint32_t)F.BlueMask, F.BlueShift) & 0xFF;
  // The top bits are repeated into the empty low bits (a shift by the
  // channel's own width, so the top bits themselves stay as packed).
  if (F.RedFill > 0 && F.RedBits > 0) r |= r >> F.RedBits;
  if (F.GreenFill > 0 && F.GreenBits > 0) g |= g >> F.GreenBits;
  if (F.BlueFill > 0 && F.BlueBits > 0) b |= b >> F.BlueBits;
  R = (Byte)r;
  G = (Byte)g;
  B = (Byte)b;
}

const TDIBPixelFormat DIBFormat888 = MakeDIBPixelFormat(8, 8, 8);
const TDIBPixelFormat DIBFormat555 = MakeDIBPixelFormat(5, 5, 5);

// Null until DIBInit sets it. CopyFromImage tests for null and then leaves the new pixels as
// allocated.
TDIBRLEDecoder DIBRLEDecoder = nullptr;

// About 0.4477, which is 1 less the usual Bezier factor 0.5523 for a quarter circle.
Single CircleArcConstant = (Single)(1.0L - 4.0L / 3.0L * (1.4142135623730950488016887242096981L - 1.0L));
alignas(16) const Single WaveColumnClamp[4] = {256.0f, 1.0f, 0.0f, 0.0f};
// There are 257 entries because coverage runs from 0 to 256 inclusive, where 256 is full.
Integer CoverageCurves[4][257];

namespace {
// The unit's start-up, after the constants above: the coverage curves, the
// rasteriser's factory, the surface's links to its rasteriser, the RLE
// decoder, the scratch pool and the picture registry's TDIBmp; the
// finalization undoes the last two.
struct TDIBInit {
  TDIBInit() {
    // The ends stay fixed at 0 and 256, while powers below 1 raise the values between: entry 64 is
    // 64 in curve 0 and 256 x sqrt(0.25) = 128 in curve 3.
    const double powers[4] = {1.0, 5.0 / 6.0, 2.0 / 3.0, 0.5};
    for (int k = 0; k < 4; ++k)
      for (int j = 0; j <= 256; ++j) CoverageCurves[k][j] = (Integer)Round(256.0 * std::pow(j / 256.0, powers[k]));
    LoadVectorFactory();
    dib_internal::ConnectVectorHooks();
    DIBRLEDecoder = dib_internal::DecodeRLEImage;
    dib_internal::CreateScratchPoolAtStartup();
  }
  // Objects of one source are destroyed in reverse order, so this runs after gEmptyImageFinal
  // below. Pool surfaces still on the empty image then hold its retired address, which
  // IsEmptyImage recognises.
  ~TDIBInit() { dib_internal::FreeScratchPoolAtExit(); }
} DIBInit;
}  // namespace

// ---- shared image -------------------------------------------------------------

TDIBSharedImage::TDIBSharedImage() : PixelFormat(DIBFormat888) {}

TDIBSharedImage::~TDIBSharedImage() { FreeImage(); }

// Also serves an image whose Allocate threw halfway: the handles and pointers start null, and free
// accepts null.
void TDIBSharedImage::FreeImage() {
  // With a Bitmap the pixels belong to the GDI section and must not go to free; without one they
  // came from calloc.
  if (Bitmap) {
    dib_internal::FreeSection(*this);
  } else {
    std::free(Bits);
  }
  Bits = nullptr;
  // Palettes come from a cache shared by the whole process, so this one is handed back there and
  // not deleted here.
  if (Palette) dib_internal::ReleaseCachedPalette(Palette);
  if (MemoryDC) dib_internal::FreeMemoryDC(*this);
  std::free(BitmapInfo);
  BitmapInfo = nullptr;
  BitmapInfoSize = 0;
  ImageSize = 0;
}

// Needs a fresh image, since an earlier header block or pixel buffer is overwritten without being
// freed. The arguments are checked before any field changes.
void TDIBSharedImage::Allocate(Integer AWidth, Integer AHeight, bool ACompressed, bool AMemoryOnly,
                               const RGBQUAD* AColorTable, const TDIBPixelFormat& AFormat, Integer ABitCount) {
  // Rows are rounded up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) >> 5 = 3
  // words, 12 bytes. In 64 bits a 40000 x 40000 surface of 32 bits comes to 6.4 billion bytes and
  // is refused below, where 32-bit arithmetic would overflow.
  const int64_t stride64 = (((int64_t)AWidth * ABitCount + 31) >> 5) * 4;
  const int64_t size64 = stride64 * (int64_t)AHeight;
  const bool depthOk = ABitCount == 1 || ABitCount == 4 || ABitCount == 8 || ABitCount == 16 || ABitCount == 24 ||
                       ABitCount == 32;
  if (!depthOk || AWidth <= 0 || AHeight <= 0 || size64 <= 0 || size64 > 0x7FFFFFFF)
    throw EOutOfResources("DIB cannot be made");

  // 1. depth and format.
  BitCount = ABitCount;
  PixelFormat = AFormat;
  // 2, 16 or 256 entries for the indexed depths. Deeper pixels carry their colour themselves and
  // have no table.
  ColorCount = BitCount <= 8 ? (1 << BitCount) : 0;
  Width = AWidth;
  Height = AHeight;

  // 2. header block.
  ColorTableOffset = BitCount == 16 ? 52 : 40;
  // At 16 bits the three masks take 12 bytes after the 40-byte header, hence the offset of 52. An
  // 8-bit image needs 40 + 4 x 256 = 1064 bytes.
  BitmapInfoSize = ColorTableOffset + 4 * ColorCount;
  // BITMAPINFO includes one colour entry, so it is larger than the 40 bytes counted for 24 and 32
  // bits; the maximum keeps the whole struct inside the block.
  BitmapInfo = static_cast<BITMAPINFO*>(std::calloc(1, (size_t)std::max<Integer>(BitmapInfoSize, sizeof(BITMAPINFO))));
  if (!BitmapInfo) throw EOutOfMemory("Out of memory");
  BITMAPINFOHEADER& h = BitmapInfo->bmiHeader;
  h.biSize = 40;
  h.biWidth = Width;
  // A negative height marks a top-down bitmap, so row 0 is the top row in memory.
  h.biHeight = -Height;
  h.biPlanes = 1;
  h.biBitCount = (WORD)BitCount;
  // BI_RGB at 16 bits would mean 5-5-5 to GDI, so the masks are always given and other layouts
  // such as 5-6-5 work too.
  if (BitCount == 16)
    h.biCompression = BI_BITFIELDS;
  else if (ACompressed && BitCount == 4)
    h.biCompression = BI_RLE4;
  else if (ACompressed && BitCount == 8)
    h.biCompression = BI_RLE8;
  else
    h.biCompression = BI_RGB;
  if (BitCount == 16) {
    uint32_t* masks = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(BitmapInfo) + 40);
    masks[0] = (uint32_t)PixelFormat.RedMask;
    masks[1] = (uint32_t)PixelFormat.GreenMask;
    masks[2] = (uint32_t)PixelFormat.BlueMask;
  }

  // 3. colour table.
  if (AColorTable) std::memcpy(ColorTable, AColorTable, sizeof(ColorTable));
  // The block gets only the entries this depth uses, while the ColorTable field keeps room for all
  // 256.
  std::memcpy(reinterpret_cast<uint8_t*>(BitmapInfo) + ColorTableOffset, ColorTable, 4 * (size_t)ColorCount);

  // 4. memory mode.
  Compressed = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4;
  // Compressed data cannot back a GDI section, so such an image is memory-only whatever was asked.
  MemoryOnly = AMemoryOnly || Compressed;

  // 5. pixels.
  Stride = (Integer)stride64;
  ImageSize = (Integer)size64;
  h.biSizeImage = (DWORD)ImageSize;
  // Leaves Bits null, while Stride and ImageSize already describe the decoded picture.
  if (Compressed) return;
  if (MemoryOnly) {
    // New pixels are always cleared, never heap contents.
    Bits = std::calloc(1, (size_t)ImageSize);
    // ImageSize returns to 0 so that the image does not claim pixels it lacks.
    if (!Bits) {
      ImageSize = 0;
      throw EOutOfMemory("Out of memory");
    }
  } else {
    dib_internal::MakeSection(*this);
  }
}

void TDIBSharedImage::CopyFromImage(TDIBSharedImage* Old, bool AMemoryOnly) {
  // Without pixels to copy the new image stays empty: ImageSize is 0 and Bits null.
  if (!Old || Old->ImageSize == 0) {
    PixelFormat = DIBFormat888;
    return;
  }
  if (Old->Compressed) {
    Allocate(Old->Width, Old->Height, false, AMemoryOnly, Old->ColorTable, Old->PixelFormat, Old->BitCount);
    if (DIBRLEDecoder) DIBRLEDecoder(*Old, *this);
    return;
  }
  Allocate(Old->Width, Old->Height, false, AMemoryOnly, Old->ColorTable, Old->PixelFormat, Old->BitCount);
  // Both images have the same size and depth, so rows line up and one block copy is enough.
  std::memcpy(Bits, Old->Bits, (size_t)std::min(ImageSize, Old->ImageSize));
}

namespace {
TDIBSharedImage* gEmptyImage = nullptr;
// The address of the empty image freed by the finalization: surfaces that
// are destroyed later still recognise (and never release) it.
const TDIBSharedImage* gRetiredEmptyImage = nullptr;

struct EmptyImageFinal {
  ~EmptyImageFinal() {
    // The address must be kept before the delete, as surfaces outliving this object still hold it
    // and it is only ever compared, not followed.
    gRetiredEmptyImage = gEmptyImage;
    delete gEmptyImage;
    gEmptyImage = nullptr;
  }
} gEmptyImageFinal;

bool IsEmptyImage(const TDIBSharedImage* Img) {
  return Img && (Img == gEmptyImage || Img == gRetiredEmptyImage);
}
}  // namespace

TDIBSharedImage* DIBEmptyImage() {
  if (!gEmptyImage) {
    gEmptyImage = new TDIBSharedImage();
    // ReferenceImage and ReleaseImage skip this image, so the count stays at 1 however many
    // surfaces use it and says nothing about sharing.
    gEmptyImage->RefCount = 1;  // the extra reference that keeps it alive
  }
  return gEmptyImage;
}

namespace dib_internal {

void ReferenceImage(TDIBSharedImage* Img) {
  if (Img && !IsEmptyImage(Img)) Img->Reference();
}

void ReleaseImage(TDIBSharedImage* Img) {
  if (Img && !IsEmptyImage(Img)) Img->Release();
}

// The empty image counts as shared even at a count of 1, so no surface treats it as its own. Img
// must not be null.
bool IsShared(TDIBSharedImage* Img) { return IsEmptyImage(Img) || Img->RefCount > 1; }

}  // namespace dib_internal

using namespace dib_internal;

// ---- construction -----------------------------------------------------------

TDIB::TDIB() : PixelFormat(DIBFormat888) {
  Image = nullptr;
  // Starting on the empty image means that Image can be followed without a null test for as long
  // as the surface lives.
  SetImage(DIBEmptyImage());
}

TDIB::TDIB(Integer AWidth, Integer AHeight, Integer ABitCount, bool AMemoryOnly) : PixelFormat(DIBFormat888) {
  Image = nullptr;
  SetImage(DIBEmptyImage());
  auto* img = new TDIBSharedImage();
  try {
    // Sizes below 1 become 1, so this constructor makes at least one pixel.
    img->Allocate(std::max<Integer>(AWidth, 1), std::max<Integer>(AHeight, 1), false, AMemoryOnly, nullptr,
                  ImageFormatFor(DIBFormat888, ABitCount), ABitCount);
  } catch (...) {
    // The destructor does not run when a constructor throws. Only img would leak, since the empty
    // image keeps no count.
    delete img;
    throw;
  }
  SetImage(img);
  PaletteModified = true;
}

TDIB* TDIB::CreateSized(Integer AWidth, Integer AHeight, Integer ABitCount, bool AMemoryOnly) {
  return new TDIB(AWidth, AHeight, ABitCount, AMemoryOnly);
}

// The caller owns the result. With CopyPixels false it has the source's size, depth and memory
// mode, but neither its pixels nor its colour table.
TDIB* TDIB::CreateCopy(TDIB* Source, bool CopyPixels) {
  TDIB* d = CreateSized(Source->Width, Source->Height, Source->BitCount, Source->IsMemoryOnly());
  if (!CopyPixels) return d;
  try {
    if (Source->External) {
      // Foreign memory: the view's rows, each at the source's own step.
      const auto* s = static_cast<const uint8_t*>(Source->ExternalBits);
      auto* t = static_cast<uint8_t*>(d->Image->Bits);
      // A foreign stride may be negative for bottom-up rows, so its size is used for the length
      // and its signed value for stepping.
      const size_t n = (size_t)std::min(d->Image->Stride, std::abs(Source->Stride));
      for (Integer y = 0; s && y < std::min(d->Height, Source->Height); ++y)
        std::memcpy(t + (intptr_t)y * d->Image->Stride, s + (intptr_t)y * Source->Stride, n);
    } else if (Source->Image->ImageSize > 0) {
      // Same size, depth and channel layout: the whole bitmap, and its colour table.
      Source->Decompress();
      if (Source->Image->PixelFormat != d->Image->PixelFormat) {
        // Giving the copy the source's layout makes the no-change test in SetDimensions fail, so
        // the image is built anew with that layout.
        d->PixelFormat = Source->Image->PixelFormat;
        d->SetDimensions(d->Width, d->Height, d->BitCount);
      }
      if (Source->GetColorCount() > 0) d->SetColorTable(Source->Image->ColorTable);
      if (Source->BytesPerPixel > 0) {
        Source->CopyRectTo(d, 0, 0, Source->GetViewBounds());
      } else {
        // Below one byte a pixel the copy path moves nothing: whole rows.
        const uint8_t* s = static_cast<const uint8_t*>(Source->Image->Bits);
        uint8_t* t = static_cast<uint8_t*>(d->Image->Bits);
        // Width, height and depth agree, so the strides do too and the whole buffer can move at
        // once. The source's origin plays no part here.
        std::memcpy(t, s, (size_t)std::min(d->Image->ImageSize, Source->Image->ImageSize));
      }
    }
  } catch (...) {
    delete d;
    throw;
  }
  return d;
}

// The surface does not own Bits: the memory must outlive it and is not freed with it. Image stays
// on the empty image throughout.
TDIB* TDIB::CreateOnBits(void* Bits, Integer AWidth, Integer AHeight, Integer AStride, Integer ABitCount) {
  TDIB* d = new TDIB();
  d->External = true;
  d->ExternalBits = Bits;
  d->Width = std::max<Integer>(AWidth, 0);
  d->Height = std::max<Integer>(AHeight, 0);
  d->Stride = AStride;
  d->BitCount = ABitCount;
  d->BytesPerPixel = ABitCount / 8;
  d->DPI = 96;
  // The order matters: the address needs the stride, origin and depth set above, SetBlendMode
  // picks its callbacks by BitCount, and ResetClip reads the size.
  d->UpdatePixelsAddress();
  d->SetBlendMode(d->BlendMode);
  d->ResetClip();
  return d;
}

TDIB::~TDIB() {
  // The vector context draws straight into the pixels and the canvas is tied to the image, so both
  // go before the image is released.
  dib_internal::FreeVectorContext(this);
  DetachCanvas(this);
  FreeCanvas(this);
  ReleaseImage(Image);
  Image = nullptr;
}

// ---- sharing ------------------------------------------------------------------

void TDIB::SetImage(TDIBSharedImage* AImage) {
  if (AImage == Image) return;
  // The canvas lets go of the old image before that can be freed, and is attached again once the
  // fields describe the new one.
  DetachCanvas(this);
  TDIBSharedImage* old = Image;
  ReferenceImage(AImage);
  Image = AImage;
  ReleaseImage(old);
  // Taking an image ends the use of foreign memory. This must come before RefreshFromImage, whose
  // address calculation looks at External.
  External = false;
  ExternalBits = nullptr;
  RefreshFromImage();
  AttachCanvas(this);
  SetClipRect(GetViewBounds(), 3);
}

// The surface keeps copies of the image's fields and pointers into it, so this must run whenever
// Image changes or they would point into a released image. It also sets the clip back to the whole
// bitmap, a copy on write included.
void TDIB::RefreshFromImage() {
  Width = Image->Width;
  Height = Image->Height;
  Stride = Image->Stride;
  BitCount = Image->BitCount;
  BytesPerPixel = BitCount / 8;
  BitmapInfo = Image->BitmapInfo;
  ColorTable = Image->ColorTable;
  PixelFormatRef = &Image->PixelFormat;
  PixelFormat = Image->PixelFormat;
  UpdatePixelsAddress();
  // Rebinding waits for the new Pixels address, and the callbacks are chosen again because the
  // depth may have changed.
  if (VectorContext && DIBVectorHooks.Rebind) DIBVectorHooks.Rebind(this);
  SetBlendMode(BlendMode);
  ClipRect = GetViewBounds();
}

void TDIB::UpdatePixelsAddress() {
  uint8_t* base = static_cast<uint8_t*>(External ? ExternalBits : Image->Bits);
  // Pixels is the address of view point (0, 0), not of the buffer. The wide casts allow negative
  // strides and large offsets; a null buffer stays null, which the pixel methods test for.
  Pixels = base ? base + (intptr_t)OriginY * Stride + (intptr_t)OriginX * BytesPerPixel : nullptr;
}

// For an image whose size changed in place; depth, callbacks and clip are left as they are.
void TDIB::RefreshSize() {
  if (External) return;
  Width = Image->Width;
  Height = Image->Height;
  Stride = Image->Stride;
  UpdatePixelsAddress();
  if (VectorContext && DIBVectorHooks.Rebind) DIBVectorHooks.Rebind(this);
}

// The result is not yet referenced by anyone; ReplaceImage takes it over.
TDIBSharedImage* TDIB::NewImageFrom(TDIBSharedImage* Old, bool AMemoryOnly) {
  auto* img = new TDIBSharedImage();
  try {
    img->CopyFromImage(Old, AMemoryOnly);
  } catch (...) {
    delete img;
    throw;
  }
  return img;
}

void TDIB::ReplaceImage(TDIBSharedImage* NewImage) { SetImage(NewImage); }

void TDIB::Unshare(bool KeepMemoryOnly) {
  if (External) return;
  // With false, as GetCanvas passes, a private GDI image is left alone, while a memory-only,
  // shared or compressed one is replaced by an uncompressed copy.
  if (KeepMemoryOnly != Image->MemoryOnly || IsShared(Image) || Image->Compressed) {
    ReplaceImage(NewImageFrom(Image, KeepMemoryOnly && Image->MemoryOnly));
  }
}

// May replace the image and move the pixels, so addresses taken earlier are stale afterwards. A
// private, uncompressed image costs only the tests.
void TDIB::BeginWrite() {
  if (External || Image->ImageSize == 0) return;
  if (IsShared(Image) || Image->Compressed) ReplaceImage(NewImageFrom(Image, Image->MemoryOnly));
}

void TDIB::MakeGDIPixels() {
  if (External) return;
  // Compressed images are memory-only too, so this also decodes them. A GDI image that is shared
  // stays shared.
  if (Image->MemoryOnly) ReplaceImage(NewImageFrom(Image, false));
}

void TDIB::Decompress() {
  if (External) return;
  if (Image->Compressed) ReplaceImage(NewImageFrom(Image, true));
}

void TDIB::MakeMemoryOnly() {
  if (External) return;
  if (!Image->MemoryOnly) ReplaceImage(NewImageFrom(Image, true));
}

// ---- size and depth ---------------------------------------------------------

void TDIB::SetDimensions(Integer AWidth, Integer AHeight, Integer ABitCount) {
  // Equal size, depth and layout keep the pixels. Any other change gives a cleared image: the old
  // pixels are not carried over, only the colour table is.
  if (!External && AWidth == Width && AHeight == Height && ABitCount == BitCount &&
      PixelFormat == Image->PixelFormat && Image->ImageSize > 0)
    return;
  if (AWidth <= 0 || AHeight <= 0) {
    Clear();
    return;
  }
  auto* img = new TDIBSharedImage();
  try {
    img->Allocate(AWidth, AHeight, false, External ? true : Image->MemoryOnly, Image->ColorTable,
                  ImageFormatFor(PixelFormat, ABitCount), ABitCount);
  } catch (...) {
    delete img;
    throw;
  }
  SetImage(img);
  PaletteModified = true;
}

void TDIB::SetWidth(Integer Value) {
  if (Value <= 0) {
    Clear();
  } else if (GetEmpty() && !External) {
    // An empty surface has no depth to keep, so it starts at 8 bits with the other side at least
    // 1. Setting width 10 and then height 5 goes from 10 x 1 to 10 x 5.
    SetDimensions(Value, std::max<Integer>(Height, 1), 8);
  } else {
    SetDimensions(Value, Height, BitCount);
  }
}

void TDIB::SetHeight(Integer Value) {
  if (Value <= 0) {
    Clear();
  } else if (GetEmpty() && !External) {
    SetDimensions(std::max<Integer>(Width, 1), Value, 8);
  } else {
    SetDimensions(Width, Value, BitCount);
  }
}

void TDIB::SetBitCount(Integer ABitCount) {
  if (ABitCount <= 0) {
    Clear();
  } else if (GetEmpty() && !External) {
    // An empty surface becomes at least 1 x 1 at the new depth, as there are no pixels to convert.
    SetDimensions(std::max<Integer>(Width, 1), std::max<Integer>(Height, 1), ABitCount);
  } else {
    ChangeBitDepth(ABitCount);
  }
}

void TDIB::Clear() {
  SetImage(DIBEmptyImage());
  Changed(this);
}

// ---- access -------------------------------------------------------------------

void* TDIB::GetPixels() {
  // GDI may still hold batched drawing for a section, which must be finished before the bits are
  // used directly. Memory-only pixels take no GDI drawing.
  if (!External && !Image->MemoryOnly) FlushGDI();
  return Pixels;
}

TCanvas* TDIB::GetCanvas() {
  if (!Canvas) {
    // Canvas drawing needs GDI pixels of this surface's own.
    if (!External) Unshare(false);
    Canvas = MakeCanvas(this);
    // The image can become shared again after the canvas is made, so CanvasChanging makes it
    // private before each change.
    Canvas->OnChanging = TNotifyEvent(this, &TDIB::CanvasChanging);
  }
  return Canvas;
}

void TDIB::CanvasChanging(TObject*) {
  if (!External) UnshareToGDI();
}

// Y counts from the view's origin and is not checked. The row may still be shared, so a caller
// that writes must call BeginWrite first.
void* TDIB::GetScanLine(Integer Y) {
  uint8_t* p = static_cast<uint8_t*>(GetPixels());
  return p ? p + (intptr_t)Y * Stride : nullptr;
}

// ---- clip ---------------------------------------------------------------------

namespace {
inline TRect Intersect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}
inline bool IsEmptyRect(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
}  // namespace

void TDIB::SetClipRect(const TRect& Rect, Integer Flags) {
  // The rectangle is stored as given, even beyond the bitmap; GetSafeClip does the trimming. Bit 0
  // of Flags passes the clip on to the vector context.
  ClipRect = Rect;
  if (Flags & 1) SyncVectorClip(this);
}

bool TDIB::SetClipIntersection(const TRect& Rect1, const TRect& Rect2, Integer Flags) {
  // The clip is set even when nothing is left of it; the result tells the caller to skip drawing.
  SetClipRect(Intersect(Rect1, Rect2), Flags);
  return !IsEmptyRect(ClipRect);
}

bool TDIB::IntersectClipRect(const TRect& Rect, Integer Flags) {
  SetClipRect(Intersect(ClipRect, Rect), Flags);
  return !IsEmptyRect(ClipRect);
}

void TDIB::ResetClip() { SetClipRect(GetViewBounds(), 3); }

bool TDIB::IsClipEmpty() const { return IsEmptyRect(ClipRect); }

bool TDIB::IntersectsClip(const TRect& Rect) const { return !IsEmptyRect(Intersect(ClipRect, Rect)); }

bool TDIB::IsClipInside(const TRect& Rect) const {
  return ClipRect.Left >= Rect.Left && ClipRect.Top >= Rect.Top && ClipRect.Right <= Rect.Right &&
         ClipRect.Bottom <= Rect.Bottom;
}

bool TDIB::ClipToClipRect(TRect& Rect) const {
  Rect = Intersect(Rect, ClipRect);
  return !IsEmptyRect(Rect);
}

TRect TDIB::GetSafeClip() const { return Intersect(ClipRect, GetViewBounds()); }

// Trims to the destination only; the source's own bounds are not checked here. Source 0..20 drawn
// at X = -5 into a clip of 0..10 becomes 5..20 at X = 0, and then 5..15.
bool TDIB::ClipDestRect(TDIB* Destination, Integer& X, Integer& Y, TRect& SourceRect) const {
  const TRect c = Destination->GetSafeClip();
  if (X < c.Left) {
    SourceRect.Left += c.Left - X;
    X = c.Left;
  }
  if (Y < c.Top) {
    SourceRect.Top += c.Top - Y;
    Y = c.Top;
  }
  // The far edges come last, since they rely on the position and source edge already moved above.
  if (X + (SourceRect.Right - SourceRect.Left) > c.Right) SourceRect.Right = SourceRect.Left + (c.Right - X);
  if (Y + (SourceRect.Bottom - SourceRect.Top) > c.Bottom) SourceRect.Bottom = SourceRect.Top + (c.Bottom - Y);
  return SourceRect.Right > SourceRect.Left && SourceRect.Bottom > SourceRect.Top;
}

// ---- origin -------------------------------------------------------------------

void TDIB::MoveOrigin(Integer DX, Integer DY, Integer Flags) {
  OriginX += DX;
  OriginY += DY;
  UpdatePixelsAddress();
  // The clip moves the opposite way and so stays on the same bitmap pixels: after a move by 10, a
  // clip of 0..100 reads -10..90.
  ClipRect = TRect{ClipRect.Left - DX, ClipRect.Top - DY, ClipRect.Right - DX, ClipRect.Bottom - DY};
  if (Flags & 1) SyncVectorTransform(this);
}

// ---- per-pixel callbacks ------------------------------------------------------

namespace {
inline uint8_t Clamp8(int v) { return (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v)); }
// An alpha of 256 gives exactly c and 0 leaves p. 255 falls just short: from 0 towards 255 it
// gives 65025 >> 8 = 254.
inline uint8_t Lerp8(int p, int c, int a) { return Clamp8(p + (((c - p) * a) >> 8)); }
}  // namespace

// Must run again whenever BitCount changes, because the callbacks depend on it. Depths other than
// 24 use the 32-bit forms, and unknown modes act as normal drawing.
void TDIB::SetBlendMode(Byte Mode) {
  BlendMode = Mode;
  const bool b24 = BitCount == 24;
  FReadPixel = b24 ? &TDIB::ReadPixel24 : &TDIB::ReadPixel32;
  switch (Mode) {
    case 1:
      FPutPixel = b24 ? &TDIB::PutAdd24 : &TDIB::PutAdd32;
      FBlendPixel = b24 ? &TDIB::BlendAdd24 : &TDIB::BlendAdd32;
      break;
    case 2:
      FPutPixel = b24 ? &TDIB::PutSub24 : &TDIB::PutSub32;
      FBlendPixel = b24 ? &TDIB::BlendSub24 : &TDIB::BlendSub32;
      break;
    case 3:
      FPutPixel = &TDIB::PutChannel;
      FBlendPixel = &TDIB::BlendChannel;
      break;
    default:
      FPutPixel = b24 ? &TDIB::PutNormal24 : &TDIB::PutNormal32;
      FBlendPixel = b24 ? &TDIB::BlendNormal24 : &TDIB::BlendNormal32;
      break;
  }
}

uint32_t TDIB::ReadPixel24(Integer X, Integer Y) {
  if (!InBitmap(X, Y) || !Pixels) return 0;
  const uint8_t* p = GetPixelAddress(X, Y);
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
}

uint32_t TDIB::ReadPixel32(Integer X, Integer Y) {
  if (!InBitmap(X, Y) || !Pixels) return 0;
  const uint8_t* p = GetPixelAddress(X, Y);
  // The 32-bit word at the pixel, without reading past the row's end.
  const intptr_t avail = (intptr_t)std::abs(Stride) - (intptr_t)(X + OriginX) * BytesPerPixel;
  // Bytes beyond the row stay 0. At 16 bits and width 2 the stride is 4: pixel 1 has 4 - 2 = 2
  // bytes left and an upper half of 0, while pixel 0 reads all 4 and has pixel 1 in its upper
  // half.
  uint32_t v = 0;
  std::memcpy(&v, p, (size_t)std::clamp<intptr_t>(avail, 0, 4));
  return v;
}

// Every write first makes shared pixels private. 32-bit forms write a whole
// pixel only on 32-bpp surfaces; at smaller depths they write the pixel's
// own bytes.
#define ORBIT_PIXEL32(X, Y, p, n)            \
  if (!InBitmap(X, Y) || !Pixels) return;    \
  BeginWrite();                              \
  uint8_t* p = GetPixelAddress(X, Y);        \
  const int n = BitCount == 32 ? 4 : std::min<int>(BytesPerPixel, 4)

// The address is taken after BeginWrite, which may move the pixels. Points outside return before
// it, so they cause no copy. The return leaves the calling method, so the macro must come first
// there.
#define ORBIT_PIXEL24(X, Y, p)            \
  if (!InBitmap(X, Y) || !Pixels) return; \
  BeginWrite();                           \
  uint8_t* p = GetPixelAddress(X, Y)

void TDIB::PutNormal24(Integer X, Integer Y, uint32_t C) {
  ORBIT_PIXEL24(X, Y, p);
  // The lowest byte of the colour is blue, matching the blue, green, red order of DIB bytes.
  p[0] = (uint8_t)C;
  p[1] = (uint8_t)(C >> 8);
  p[2] = (uint8_t)(C >> 16);
}

void TDIB::PutNormal32(Integer X, Integer Y, uint32_t C) {
  ORBIT_PIXEL32(X, Y, p, n);
  // At 8 bits only the low byte is stored, as the table index; below 8 bits n is 0 and nothing is
  // written.
  for (int i = 0; i < n; ++i) p[i] = (uint8_t)(C >> (8 * i));
}

void TDIB::PutAdd24(Integer X, Integer Y, uint32_t C) {
  ORBIT_PIXEL24(X, Y, p);
  for (int i = 0; i < 3; ++i) p[i] = Clamp8(p[i] + (int)((C >> (8 * i)) & 0xFF));
}

void TDIB::PutAdd32(Integer X, Integer Y, uint32_t C) {
  ORBIT_PIXEL32(X, Y, p, n);
  // Each byte saturates on its own, so 200 + 100 gives 255 with no carry into the next channel. At
  // 32 bits the fourth byte is added as well.
  for (int i = 0; i < n; ++i) p[i] = Clamp8(p[i] + (int)((C >> (8 * i)) & 0xFF));
}

void TDIB::PutSub24(Integer X, Integer Y, uint32_t C) {
  ORBIT_PIXEL24(X, Y, p);
  for (int i = 0; i < 3; ++i) p[i] = Clamp8(p[i] - (int)((C >> (8 * i)) & 0xFF));
}

void TDIB::PutSub32(Integer X, Integer Y, uint32_t C) {
  ORBIT_PIXEL32(X, Y, p, n);
  // Stops at 0, so 50 - 100 gives 0. A colour whose top byte is 0 leaves the fourth byte
  // unchanged.
  for (int i = 0; i < n; ++i) p[i] = Clamp8(p[i] - (int)((C >> (8 * i)) & 0xFF));
}

void TDIB::PutChannel(Integer X, Integer Y, uint32_t C) {
  // ChannelOffset is a byte position within the pixel, and an offset this depth lacks is refused
  // before any copy is made.
  if (!InBitmap(X, Y) || !Pixels || ChannelOffset < 0 || ChannelOffset >= std::min(BytesPerPixel, 4)) return;
  BeginWrite();
  // The value comes from the matching byte of C, so offset 2 stores bits 16 to 23.
  GetPixelAddress(X, Y)[ChannelOffset] = (uint8_t)(C >> (8 * ChannelOffset));
}

void TDIB::BlendNormal24(Integer X, Integer Y, uint32_t C, Integer A) {
  ORBIT_PIXEL24(X, Y, p);
  for (int i = 0; i < 3; ++i) p[i] = Lerp8(p[i], (int)((C >> (8 * i)) & 0xFF), A);
}

void TDIB::BlendNormal32(Integer X, Integer Y, uint32_t C, Integer A) {
  ORBIT_PIXEL32(X, Y, p, n);
  for (int i = 0; i < n; ++i) p[i] = Lerp8(p[i], (int)((C >> (8 * i)) & 0xFF), A);
}

void TDIB::BlendAdd24(Integer X, Integer Y, uint32_t C, Integer A) {
  ORBIT_PIXEL24(X, Y, p);
  // The colour is scaled before it is added: a byte of 200 at alpha 128 adds 100. BlendSub24 takes
  // the same amount away.
  for (int i = 0; i < 3; ++i) p[i] = Clamp8(p[i] + (((int)((C >> (8 * i)) & 0xFF) * A) >> 8));
}

void TDIB::BlendAdd32(Integer X, Integer Y, uint32_t C, Integer A) {
  ORBIT_PIXEL32(X, Y, p, n);
  for (int i = 0; i < n; ++i) p[i] = Clamp8(p[i] + (((int)((C >> (8 * i)) & 0xFF) * A) >> 8));
}

void TDIB::BlendSub24(Integer X, Integer Y, uint32_t C, Integer A) {
  ORBIT_PIXEL24(X, Y, p);
  for (int i = 0; i < 3; ++i) p[i] = Clamp8(p[i] - (((int)((C >> (8 * i)) & 0xFF) * A) >> 8));
}

void TDIB::BlendSub32(Integer X, Integer Y, uint32_t C, Integer A) {
  ORBIT_PIXEL32(X, Y, p, n);
  for (int i = 0; i < n; ++i) p[i] = Clamp8(p[i] - (((int)((C >> (8 * i)) & 0xFF) * A) >> 8));
}

void TDIB::BlendChannel(Integer X, Integer Y, uint32_t C, Integer A) {
  if (!InBitmap(X, Y) || !Pixels || ChannelOffset < 0 || ChannelOffset >= std::min(BytesPerPixel, 4)) return;
  BeginWrite();
  uint8_t* p = GetPixelAddress(X, Y) + ChannelOffset;
  *p = Lerp8(*p, (int)((C >> (8 * ChannelOffset)) & 0xFF), A);
}

#undef ORBIT_PIXEL32
#undef ORBIT_PIXEL24

void TDIB::PutPixelClipped(Integer X, Integer Y, uint32_t Colour) {
  // Right and Bottom are exclusive, so an empty clip lets nothing through.
  if (X >= ClipRect.Left && X < ClipRect.Right && Y >= ClipRect.Top && Y < ClipRect.Bottom) PutPixel(X, Y, Colour);
}

TColor TDIB::GetPixelColor(Integer X, Integer Y) {
  // Decoding replaces the image, so it must come before the buffer address is read.
  Decompress();
  // Coordinates here count from the bitmap's corner, unlike PutPixel, which counts from the
  // origin. The same value is returned for a point outside, for missing pixels and for an
  // unsupported depth.
  if (X < 0 || X >= Width || Y < 0 || Y >= Height) return 0x1FFFFFFF;
  const uint8_t* base = static_cast<const uint8_t*>(External ? ExternalBits : Image->Bits);
  if (!base) return 0x1FFFFFFF;
  if (!External && !Image->MemoryOnly) FlushGDI();
  const uint8_t* row = base + (intptr_t)Y * Stride;
  auto fromTable = [&](unsigned i) {
    const RGBQUAD& q = Image->ColorTable[i & 0xFF];
    // TColor keeps red in its lowest byte, while the table entry starts with blue.
    return (TColor)(q.rgbRed | (q.rgbGreen << 8) | (q.rgbBlue << 16));
  };
  switch (BitCount) {
    // The leftmost pixel is the highest bit: X = 10 is in byte 1, shifted down by 7 - 2 = 5.
    case 1: return fromTable((row[X >> 3] >> (7 - (X & 7))) & 1);
    // Even X takes the high half of the byte, odd X the low half.
    case 4: return fromTable((X & 1) ? (row[X >> 1] & 0x0F) : (row[X >> 1] >> 4));
    case 8: return fromTable(row[X]);
    case 16: {
      const uint32_t v = (uint32_t)row[2 * X] | ((uint32_t)row[2 * X + 1] << 8);
      return (TColor)(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
    }
    case 24:
    case 32: {
      const uint8_t* p = row + (intptr_t)X * BytesPerPixel;
      // Blue and red trade places for TColor, and a fourth byte is dropped.
      return (TColor)(p[2] | (p[1] << 8) | (p[0] << 16));
    }
    default: return 0x1FFFFFFF;
  }
}
