// TDIB, the raster surface every control and view paints into: a top-down
// device-independent bitmap of 1..32 bits per pixel in a reference-counted,
// copy-on-write TDIBSharedImage, with a movable origin, a clip rectangle, a
// blend mode with per-pixel callbacks and a resolution.
#pragma once
#include <cstddef>
#include <cstdint>

#include "vcl/Collections.h"
#include "vcl/GraphicsImage.h"
#include "vcl/SysTypes.h"
#include "vcl/Types.h"
#include "win/Windows.h"

// Channel layout of 16- and 32-bit pixels.
struct TDIBPixelFormat {
  Integer RedMask, GreenMask, BlueMask;
  Integer RedBits, GreenBits, BlueBits;
  Integer RedShift, GreenShift, BlueShift;
  Integer RedFill, GreenFill, BlueFill;
  bool operator==(const TDIBPixelFormat&) const = default;
};

TDIBPixelFormat MakeDIBPixelFormat(Integer RedBits, Integer GreenBits, Integer BlueBits);
// From BI_BITFIELDS masks: each count is the run of set bits from the
// mask's lowest set bit (channels placed by width, blue lowest).
TDIBPixelFormat DIBPixelFormatFromMasks(uint32_t RedMask, uint32_t GreenMask, uint32_t BlueMask);
uint32_t PackDIBPixel(const TDIBPixelFormat& F, Byte R, Byte G, Byte B);
void UnpackDIBPixel(const TDIBPixelFormat& F, uint32_t Value, Byte& R, Byte& G, Byte& B);

extern const TDIBPixelFormat DIBFormat888;
extern const TDIBPixelFormat DIBFormat555;

// Bytes per row: rows padded to 4 bytes.
inline Integer DIBStrideOf(Integer Width, Integer BitCount) {
  return (Integer)((((int64_t)Width * BitCount + 31) >> 5) * 4);
}

class TDIBSharedImage : public TSharedImage {
 public:
  TDIBSharedImage();
  ~TDIBSharedImage() override;

  Integer BitCount = 0;
  BITMAPINFO* BitmapInfo = nullptr;
  Integer BitmapInfoSize = 0;
  RGBQUAD ColorTable[256] = {};
  Integer ColorTableOffset = 40;
  HDC MemoryDC = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ OldBitmap = nullptr;
  HPALETTE Palette = nullptr;
  Integer ColorCount = 0;
  void* Bits = nullptr;
  TDIBPixelFormat PixelFormat;
  Integer ImageSize = 0;
  Integer Stride = 0;
  Integer Width = 0;
  Integer Height = 0;
  bool PaletteDirty = false;
  bool Compressed = false;
  bool MemoryOnly = true;

  // Sets the image up and allocates its (zero-filled) pixels; a compressed
  // image allocates nothing. Raises EOutOfResources when the pixels cannot
  // be made (also when Height x Stride exceeds the 32-bit size field).
  void Allocate(Integer AWidth, Integer AHeight, bool ACompressed, bool AMemoryOnly, const RGBQUAD* AColorTable,
                const TDIBPixelFormat& AFormat, Integer ABitCount);
  // Fills this (unset) image from Old: decoded when Old is compressed, else
  // same size, depth, table and format with the pixels copied.
  void CopyFromImage(TDIBSharedImage* Old, bool AMemoryOnly);
  // Frees pixels, DC, palette and header block.
  void FreeImage();

 protected:
  void FreeHandle() override {}
};

// Decoder of RLE data read from a file (set by the file reader): fills the
// allocated, uncompressed Dest from the compressed Source.
typedef void (*TDIBRLEDecoder)(const TDIBSharedImage& Source, TDIBSharedImage& Dest);
extern TDIBRLEDecoder DIBRLEDecoder;

// The global empty image.
TDIBSharedImage* DIBEmptyImage();

class TDIB;
class TClipboard;
class TQuickFont;
struct TQFRect;
class IVectorContext;

// Outline of a rectangle with individually shaped corners (corner 0 top
// left, then clockwise): radii, tension and kind per corner.
struct TFrameShapePath {
  Single Left, Top, Right, Bottom;
  Single RadiusX[4], RadiusY[4];
  Single Tension[4];
  Byte Kind[4];
};

// A rectangle with fractional edges.
struct TSingleRect {
  Single Left, Top, Right, Bottom;
};

// Vertical extent of a waveform column and of the column before it.
struct TWaveSpan {
  Single PrevLo, Lo, PrevHi, Hi, LastA, LastB;
};
void UpdateWaveSpan(TWaveSpan& Span, int8_t MarginIndex, Integer Flags, Single A, Single B);
void UpdateWaveSpanMargin(TWaveSpan& Span, Integer Flags, Single Margin, Single A, Single B);
// The colour at row Y of a vertical gradient from row Top - 1 (C1) to row
// Bottom (C2), per channel, rounded and clamped.
uint32_t GradientColorAt(uint32_t C1, uint32_t C2, Integer Top, Integer Bottom, Integer Y);
typedef uint32_t (TDIB::*TDIBReadPixel)(Integer X, Integer Y);
typedef void (TDIB::*TDIBPutPixel)(Integer X, Integer Y, uint32_t Colour);
typedef void (TDIB::*TDIBBlendPixel)(Integer X, Integer Y, uint32_t Colour, Integer Alpha);

class TDIB : public TGraphic {
 public:
  TDIB();
  TDIB(Integer AWidth, Integer AHeight, Integer ABitCount, bool AMemoryOnly);
  ~TDIB() override;
  TDIB(const TDIB&) = delete;
  TDIB& operator=(const TDIB&) = delete;

  static TDIB* Create() { return new TDIB(); }
  static TDIB* CreateSized(Integer AWidth, Integer AHeight, Integer ABitCount, bool AMemoryOnly);
  static TDIB* CreateCopy(TDIB* Source, bool CopyPixels);
  static TDIB* CreateOnBits(void* Bits, Integer AWidth, Integer AHeight, Integer AStride, Integer ABitCount);

  // ---- fields ----
  TDIBSharedImage* Image = nullptr;
  void* Pixels = nullptr;
  IVectorContext* VectorContext = nullptr;
  TCanvas* Canvas = nullptr;
  Integer OriginX = 0, OriginY = 0;
  Integer BitCount = 0;
  Integer BytesPerPixel = 0;
  Integer Stride = 0;
  Integer Width = 0, Height = 0;
  TDIBPixelFormat* PixelFormatRef = nullptr;
  TDIBPixelFormat PixelFormat;
  Integer DPI = 96;
  Byte BlendMode = 0;
  Integer ChannelOffset = 0;
  bool PremultiplyAfterPNGLoad = true;
  Byte PatternOriginX = 0, PatternOriginY = 0;
  TRect ClipRect;
  BITMAPINFO* BitmapInfo = nullptr;
  RGBQUAD* ColorTable = nullptr;
  Integer TrimLeft = 0, TrimTop = 0;
  bool External = false;
  void* ExternalBits = nullptr;
  TDIBReadPixel FReadPixel = nullptr;
  TDIBPutPixel FPutPixel = nullptr;
  TDIBBlendPixel FBlendPixel = nullptr;

  // Per-pixel callbacks of the current depth and blend mode (view
  // coordinates; pixels outside the bitmap are neither read nor written).
  uint32_t ReadPixel(Integer X, Integer Y) { return (this->*FReadPixel)(X, Y); }
  void PutPixel(Integer X, Integer Y, uint32_t Colour) { (this->*FPutPixel)(X, Y, Colour); }
  void BlendPixel(Integer X, Integer Y, uint32_t Colour, Integer Alpha) {
    (this->*FBlendPixel)(X, Y, Colour, Alpha);
  }

  // ---- TGraphic ----
  void Assign(TPersistent* Source) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  // Draw's work on a device context: the palette selected and realised for
  // indexed images, COLORONCOLOR, the bitmap copied 1:1 into Rect.
  void DrawOnDC(HDC DC, const TRect& Rect, DWORD CopyMode = SRCCOPY);
  bool GetEmpty() override { return Image->ImageSize == 0 && !External; }
  Integer GetHeight() override { return Height; }
  Integer GetWidth() override { return Width; }
  void SetHeight(Integer Value) override;
  void SetWidth(Integer Value) override;
  HPALETTE GetPalette() override;
  void SetPalette(HPALETTE Value) override;

  // ---- DIB streams and the clipboard ----
  // A DIB stream: header (12 or 40 bytes), masks for BI_BITFIELDS, colour
  // table, pixels. Raises EInvalidGraphic "DIB is invalid" for a header or
  // compression it cannot read; a stream that ends early raises the
  // stream's read error and the surface keeps its picture.
  void ReadData(TStream* Stream) override;
  // Nothing for an empty surface; else the BITMAPINFO block and the pixels.
  void WriteData(TStream* Stream) override;
  // CF_DIB: the DIB stream in a global memory block.
  void LoadFromClipboardFormat(Word AFormat, THandle AData, HPALETTE APalette) override;
  // EInvalidGraphic for an empty surface.
  void SaveToClipboardFormat(Word& AFormat, THandle& AData, HPALETTE& APalette) override;
  // From the clipboard: its CF_DIB data, opened and closed around the read
  // (also when reading fails). EInvalidGraphic when it holds no CF_DIB.
  void Assign(TClipboard* Source);
  void Assign(std::nullptr_t) { Assign(static_cast<TPersistent*>(nullptr)); }
  // Onto the clipboard as its CF_DIB data.
  void AssignTo(TClipboard* Dest);

  // ---- image sharing and copy on write ----
  void SetImage(TDIBSharedImage* AImage);
  void RefreshSize();
  void Unshare(bool KeepMemoryOnly);
  void UnshareToGDI() { Unshare(false); }
  void MakeGDIPixels();
  void Decompress();
  void MakeMemoryOnly();
  // Makes the pixels private before a change (no-op for external pixels).
  void BeginWrite();

  // ---- size and depth ----
  void SetDimensions(Integer AWidth, Integer AHeight, Integer ABitCount);
  void SetBitCount(Integer ABitCount);
  void ChangeBitDepth(Integer ABitCount);
  void Clear();

  // ---- access ----
  Integer GetImageSize() const { return Image->ImageSize; }
  Integer GetColorCount() const { return Image->ColorCount; }
  HDC GetMemoryDC() const { return Image->MemoryDC; }
  bool IsMemoryOnly() const { return Image->MemoryOnly; }
  void* GetPixels();
  void* GetScanLine(Integer Y);
  uint8_t* GetRowAddress(Integer Y) const { return static_cast<uint8_t*>(Pixels) + (intptr_t)Y * Stride; }
  uint8_t* GetPixelAddress(Integer X, Integer Y) const {
    return static_cast<uint8_t*>(Pixels) + (intptr_t)Y * Stride + (intptr_t)X * BytesPerPixel;
  }
  TCanvas* GetCanvas();

  // ---- colour table and palette ----
  void SetColorTable(const RGBQUAD* Entries);

  // ---- blend mode and pixels ----
  void SetBlendMode(Byte Mode);
  void PutPixelClipped(Integer X, Integer Y, uint32_t Colour);
  TColor GetPixelColor(Integer X, Integer Y);
  void SetAlphaOpaque(const TRect& Rect);

  // ---- rectangles ----
  void FillRect(const TRect& Rect, uint32_t Colour, Integer Alpha);
  void FrameRect(const TRect& Rect, uint32_t Colour, Integer Alpha, Integer AWidth);
  void FrameRect3D(const TRect& Rect, uint32_t TopLeftColour, uint32_t BottomRightColour, Integer Alpha);
  void FrameAndFillRect(const TRect& Rect, uint32_t FrameColour, uint32_t FillColour, Integer Alpha, Integer AWidth);
  void FillOutsideRect(const TRect& Rect, uint32_t Colour, Integer Alpha);

  // ---- channel arithmetic ----
  void MultiplyRect(const TRect& Rect, Single Factor);
  void AddToRect(const TRect& Rect, Integer Amount);
  void TintRect(const TRect& Rect, uint32_t Colour, uint32_t Reference);
  void PremultiplyRect(const TRect& Rect);
  void UnpremultiplyRect(const TRect& Rect);

  // ---- clip ----
  TRect GetClipRect() const { return ClipRect; }
  void RestoreClipRect(const TRect& Rect, Integer Flags = 0) { SetClipRect(Rect, Flags); }
  void SetClipRect(const TRect& Rect, Integer Flags = 0);
  bool SetClipIntersection(const TRect& Rect1, const TRect& Rect2, Integer Flags = 0);
  bool IntersectClipRect(const TRect& Rect, Integer Flags = 0);
  void ResetClip();
  bool IsClipEmpty() const;
  bool IntersectsClip(const TRect& Rect) const;
  bool IsClipInside(const TRect& Rect) const;
  bool ClipToClipRect(TRect& Rect) const;
  bool ClipDestRect(TDIB* Destination, Integer& X, Integer& Y, TRect& SourceRect) const;
  TRect GetBoundsRect() const { return TRect{0, 0, Width, Height}; }
  // The bitmap in view coordinates, and the clip held to it: what any
  // write may touch.
  TRect GetViewBounds() const { return TRect{-OriginX, -OriginY, Width - OriginX, Height - OriginY}; }
  TRect GetSafeClip() const;

  // ---- text ----
  // Draws Text into Rect with Font, or measures it when Flags has 0x100000
  // or 0x200000 (the laid-out bounds come back in Rect). Colour is a pixel
  // value, Alpha 0..256. Only non-empty 32-bpp surfaces take pixels; others
  // still measure.
  void DrawTextF(TQuickFont* Font, const std::u16string& Text, TQFRect& Rect, Integer Flags, uint32_t Colour,
                 Integer Alpha);
  void DrawTextF(TQuickFont* Font, const String& Text, TQFRect& Rect, Integer Flags, uint32_t Colour,
                 Integer Alpha);
  // The integer form: measured bounds rounded back into Rect.
  void DrawText(TQuickFont* Font, const String& Text, TRect& Rect, Integer Flags, uint32_t Colour, Integer Alpha);

  // ---- origin ----
  void MoveOrigin(Integer DX, Integer DY, Integer Flags = 0);
  void SetPatternOrigin(Byte X, Byte Y) {
    PatternOriginX = X;
    PatternOriginY = Y;
  }
  void ResetPatternOrigin() { SetPatternOrigin(0, 0); }

  // ---- vector context (DIBmp_Vector.cpp) ----
  // The surface's rasteriser object, made on first use; an inert object
  // that draws nothing when the library offers no factory. Makes shared
  // pixels private first: the object draws straight into them.
  IVectorContext* GetVectorContext();
  void CreateVectorContext();
  void FreeVectorContext();
  // Binds non-empty 32-bpp pixels; at other depths the object draws nothing.
  void BindVectorPixels();
  void SyncVectorOrigin();
  void ScaleAboutPoint(Single X, Single Y, Single SX, Single SY, Single DX, Single DY);
  void RotateAboutPoint(Single X, Single Y, Single Angle, Single DX, Single DY);
  // Paint tables (slot 0 line paint, 1 fill paint).
  void SetPaintGradient(uint32_t Colour1, uint32_t Colour2, Single Curve, Integer Flags, Integer Slot);
  void SetPaintGradient3(uint32_t Colour1, uint32_t Colour2, uint32_t Colour3, Integer Split, Single Curve1,
                         Single Curve2, Integer Flags, Integer Slot);
  void SetPaintShade(uint32_t Colour, Integer Flags, Single Low, Single High, Single Curve, Integer Slot);
  void SetPaintShadeFrom(uint32_t Colour, Integer Index, Single Low, Single High, Single Curve, Integer Slot);
  void DrawRingedDisc(double X, double Y, double Radius, double Width);
  void AddRoundRectPath(const TFrameShapePath& Shape);

  // ---- anti-aliased shapes (DIBmp_Shapes.cpp) ----
  void DrawDisc(uint32_t Colour, Single CX, Single CY, Single Inner, Single Outer, Single Alpha);
  void DrawDiscSubpixel(uint32_t Colour, Single CX, Single CY, Single Inner, Single Outer, Single Alpha);
  void DrawThickLine(uint32_t Colour, uint32_t Shorten, Single X1, Single Y1, Single X2, Single Y2,
                     Single HalfWidth, Single Alpha);
  void FillRoundRect(const TRect& Rect, Integer Radius, uint32_t Colour, Integer Alpha, bool RoundTopLeft,
                     bool RoundTopRight, bool RoundBottomLeft, bool RoundBottomRight);
  void FillRoundRectGradient(const TRect& Rect, Integer Radius, uint32_t TopColour, uint32_t BottomColour,
                             Integer Alpha, bool RoundTopLeft, bool RoundTopRight, bool RoundBottomLeft,
                             bool RoundBottomRight);
  void FrameRoundRect(const TRect& Rect, Integer Radius, Integer Thickness, uint32_t Colour, Integer Alpha,
                      bool RoundTopLeft, bool RoundTopRight, bool RoundBottomLeft, bool RoundBottomRight);
  void DrawWaveColumn(Integer X, uint32_t Colour, Single PrevLo, Single Lo, Single PrevHi, Single Hi,
                      Integer CurveIndex, Integer Alpha);

  // ---- gradients, dithered and pattern fills (DIBmp_Fills.cpp) ----
  void FillGradientV(const TRect& Rect, uint32_t TopColour, uint32_t BottomColour, Integer Alpha, Integer Flags);
  void FillRectDithered(const TRect& Rect, const Single Colour[4], Integer Alpha);
  void FillPattern(const TRect& Rect, uint32_t ColourA, uint32_t ColourC, uint32_t ColourB, Integer PatternType);
  void FillRectAA(const TSingleRect& Rect, uint32_t Colour, Integer Alpha, Integer CurveIndex);

  // ---- copying and blending between surfaces (DIBmp_Copy.cpp) ----
  // Surface-to-surface calls trim the rectangle to both bitmaps and to the
  // destination's clip, moving the position along; nothing happens when
  // nothing is left.
  void CopyRectTo(TDIB* Destination, Integer X, Integer Y, const TRect& SourceRect);
  void CopyBoundsTo(TDIB* Destination, Integer X, Integer Y, Integer Left, Integer Top, Integer AWidth,
                    Integer AHeight);
  void CopyRectToDC(HDC DC, Integer X, Integer Y, const TRect& SourceRect);
  // The rectangle inside a frame of Borders (left, top, right, bottom
  // widths), replicated edge pixels or zero bytes. Nothing when either area
  // leaves its bitmap.
  void CopyRectWithBorder(TDIB* Destination, Integer X, Integer Y, const TRect& SourceRect, const TRect& Borders,
                          bool Replicate);
  void BlendRectTo(TDIB* Destination, Integer X, Integer Y, const TRect& SourceRect, Integer Opacity);
  void AlphaBlendRectToDC(HDC DC, Integer X, Integer Y, const TRect& SourceRect, Integer Opacity);
  // 32 bpp both, premultiplied source: 1..255 scaled over, 256 and above
  // full over, negative a cross-fade by -Opacity/256.
  void AlphaBlendRectTo(TDIB* Destination, Integer X, Integer Y, const TRect& SourceRect, Integer Opacity);
  void AlphaComposeTo(TDIB* Source2, Integer X2, Integer Y2, TDIB* Destination, Integer DestX, Integer DestY,
                      const TRect& SourceRect, Integer AlphaType, Byte Alpha1, Byte Alpha2);

  // ---- resizing, resampling and filtering (DIBmp_Resize.cpp) ----
  void GrowCanvas(const TRect& Margins, Integer Mode, uint32_t Colour);
  void FillMargins(const TRect& Margins, Integer Mode, uint32_t Colour);
  void TrimTransparentEdges();
  void ResizeRectTo(TDIB* Destination, const TRect& SourceRect, Integer Interpolation, double XFactor,
                    double YFactor, double XShift, double YShift, const TRect& DestRect);
  void SetDPI(Integer NewDPI, Integer Flags);
  void ScaleImage(Integer Flags, double Factor) { ScaleImageXY(Flags, Factor, Factor); }
  void ScaleImageXY(Integer Flags, double XFactor, double YFactor);
  void WarpAffineQuadTo(TDIB* Destination, const TRect& SourceRect, const TRect& DestRect,
                        const double SourceQuad[4][2], const double DestQuad[4][2], Integer Interpolation);
  void WarpPerspectiveQuadTo(TDIB* Destination, const TRect& SourceRect, const TRect& DestRect,
                             const double SourceQuad[4][2], const double DestQuad[4][2], Integer Interpolation);
  void BoxBlur(const TRect& Rect, TPoint MaskSize, TPoint Anchor);
  void BoxBlurTo(TDIB* Destination, Integer X, Integer Y, TPoint MaskSize, const TRect& SourceRect,
                 Integer BorderType);

  // ---- glows, soft rings and angular patterns (DIBmp_Glows.cpp) ----
  void DrawSoftDisc(uint32_t Colour, Single CX, Single CY, Single Inner, Single Outer, Single Alpha,
                    Single Steepness);
  void DrawRadialGlow(uint32_t Colour, Single CX, Single CY, Single Radius, Single Aspect, Single Alpha,
                      Single Falloff);
  void DrawFeatheredDisc(uint32_t Colour, bool Steep, Single CX, Single CY, Single Inner, Single Outer,
                         Single Alpha);
  void DrawRingSector(uint32_t Colour, Single InnerCX, Single InnerCY, Single InnerRadius, Single InnerAspect,
                      Single OuterCX, Single OuterCY, Single OuterRadius, Single OuterAspect, Single AngleA,
                      Single AngleB, Single AngleCX, Single AngleCY, Single Alpha);
  void DrawArc(uint32_t Colour, Integer Repeats, Single CX, Single CY, Single Inner, Single Outer, Single Alpha,
               Integer Flags, Single Phase, Single StripeFrequency, Single StripeDepth, Single Bias);

  // ---- image files (DIBmp_Files.cpp) ----
  // The BMP file: "BM" header, then the DIB stream. Nothing is read from an
  // empty stream; a short header or another type is "DIB is invalid".
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  // By the upper-cased extension: ".BMP" and ".DIB" BMP, ".PNG", ".TGA",
  // else the picture registry.
  void LoadFromFile(const String& FileName) override;
  // ".PNG" PNG, any other name BMP.
  void SaveToFile(const String& FileName) override;
  void LoadPNGFile(const String& FileName);
  void LoadPNGStream(TStream* Stream);
  // Options bit 0: stored without compression.
  void SavePNGFile(const String& FileName, Integer Options);
  void SavePNGStream(TStream* Stream, Integer Options);
  void LoadTGAFile(const String& FileName);
  // The TGA reader: the surface is cleared first; true colour at 8, 15, 16,
  // 24 or 32 bits and 8-bit greyscale (grey colour table), uncompressed or
  // run-length coded, in either row order; other types and depths raise
  // EInvalidGraphic, and a stream too short for the pixels its read error
  // (the surface left cleared).
  void LoadTGAStream(TStream* Stream);

 protected:
  void AssignTo(TPersistent* Dest) override;

 private:
  void CanvasChanging(TObject* Sender);
  void AssignBitmap(TBitmap* Source);
  void AssignGraphic(TGraphic* Source);
  void RefreshFromImage();
  void UpdatePixelsAddress();
  void ReplaceImage(TDIBSharedImage* NewImage);
  TDIBSharedImage* NewImageFrom(TDIBSharedImage* Old, bool AMemoryOnly);
  bool InBitmap(Integer X, Integer Y) const {
    return (uint32_t)(X + OriginX) < (uint32_t)Width && (uint32_t)(Y + OriginY) < (uint32_t)Height;
  }

  uint32_t ReadPixel24(Integer X, Integer Y);
  uint32_t ReadPixel32(Integer X, Integer Y);
  void PutNormal24(Integer X, Integer Y, uint32_t C);
  void PutNormal32(Integer X, Integer Y, uint32_t C);
  void PutAdd24(Integer X, Integer Y, uint32_t C);
  void PutAdd32(Integer X, Integer Y, uint32_t C);
  void PutSub24(Integer X, Integer Y, uint32_t C);
  void PutSub32(Integer X, Integer Y, uint32_t C);
  void PutChannel(Integer X, Integer Y, uint32_t C);
  void BlendNormal24(Integer X, Integer Y, uint32_t C, Integer A);
  void BlendNormal32(Integer X, Integer Y, uint32_t C, Integer A);
  void BlendAdd24(Integer X, Integer Y, uint32_t C, Integer A);
  void BlendAdd32(Integer X, Integer Y, uint32_t C, Integer A);
  void BlendSub24(Integer X, Integer Y, uint32_t C, Integer A);
  void BlendSub32(Integer X, Integer Y, uint32_t C, Integer A);
  void BlendChannel(Integer X, Integer Y, uint32_t C, Integer A);
};

enum TDIBmpDrawMode { dmNormal, dmTransparent, dmBlend, dmAlphaBlend };

// A horizontal strip of equally wide glyphs: ILCount glyphs when positive,
// glyphs of -ILCount pixels when negative.
class TDIBmp : public TDIB {
 public:
  TDIBmp() = default;
  TDIBmp(Integer AWidth, Integer AHeight, Integer ABitCount, bool AMemoryOnly)
      : TDIB(AWidth, AHeight, ABitCount, AMemoryOnly) {}
  static TDIBmp* Create() { return new TDIBmp(); }
  static TDIBmp* CreateSized(Integer AWidth, Integer AHeight, Integer ABitCount, bool AMemoryOnly) {
    return new TDIBmp(AWidth, AHeight, ABitCount, AMemoryOnly);
  }

  Integer ILCount = 1;
  TDIBmpDrawMode DrawMode = dmNormal;

  void Assign(TPersistent* Source) override;
  using TDIB::Assign;
  void SetILCount(Integer Value);
  Integer GetGlyphCount() const;
  // (left, 0, width, Height): the width in the Right field. A zero or
  // negative Index is a pixel offset.
  void GetGlyphBounds(Integer Index, TRect& Rect) const;
  TRect GetGlyphRect(Integer Index) const;
  Integer GetGlyphWidth() const;
  void DrawRectTo(TDIB* Destination, Integer X, Integer Y, const TRect& Rect);
  void DrawRectToDC(HDC DC, Integer X, Integer Y, Integer Left, Integer Top, Integer AWidth, Integer AHeight);
};

// The scratch pool: 32-bpp surfaces lent for one paint. Borrowed surfaces
// may be larger than asked; their clip gives the usable area. One thread at
// a time; FreeScratchDIBs must not run while a surface is lent out.
TDIB* AcquireScratchDIB(Integer AWidth, Integer AHeight, bool MemoryOnly);
void ReleaseScratchDIB(TDIB* Surface);
void CreateScratchDIBPool();
void FreeScratchDIBs();

// A read stream over a global memory block: locked while the stream lives,
// never freed by it.
class TGlobalMemoryStream : public TStream {
 public:
  explicit TGlobalMemoryStream(HGLOBAL AHandle);
  ~TGlobalMemoryStream() override;
  TGlobalMemoryStream(const TGlobalMemoryStream&) = delete;
  TGlobalMemoryStream& operator=(const TGlobalMemoryStream&) = delete;
  int32_t Read(void* Buffer, int32_t Count) override;
  // Raises EWriteError: the block is read only.
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return FSize; }
  HGLOBAL Handle = nullptr;

 private:
  const uint8_t* FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

// Process-wide cache of GDI palettes made from colour tables.
class TPaletteItem : public TCollectionItem {
 public:
  explicit TPaletteItem(TCollection* Collection) : TCollectionItem(Collection) {}
  ~TPaletteItem() override;
  Integer Checksum = 0;
  HPALETTE Palette = nullptr;
  Integer RefCount = 0;
  RGBQUAD Colors[256] = {};
  Integer Count = 0;
};

class TPaletteManager : public TObject {
 public:
  TPaletteManager();
  ~TPaletteManager() override;
  HPALETTE GetPalette(const RGBQUAD* Entries, Integer Count);
  void ReleasePalette(HPALETTE& Palette);
  TCollection* Items = nullptr;
};

TPaletteManager* PaletteManager();

// Default colour tables of indexed depths: 1 bpp black and white, 4 bpp
// 1-2-1, 8 bpp 3-3-2 (all 256 entries written).
void MakeDefaultColorTable(Integer BitCount, RGBQUAD* Table);
void MakeRGBColorTable(Integer R, Integer G, Integer B, RGBQUAD* Table);

// Links to the vector rasteriser context, set by the vector-context unit:
// freeing it with its surface, and following the surface's clip and origin.
struct TDIBVectorHooks {
  void (*Free)(TDIB* Surface) = nullptr;
  void (*SyncClip)(TDIB* Surface) = nullptr;
  void (*SyncTransform)(TDIB* Surface) = nullptr;
  void (*Rebind)(TDIB* Surface) = nullptr;
};
extern TDIBVectorHooks DIBVectorHooks;

// Constants set by the unit's start-up: the circle-arc factor of the
// rounded-rectangle path, 1 - 4/3 x (sqrt 2 - 1), and the wave column's
// 4-float clamp vector.
extern Single CircleArcConstant;
extern const Single WaveColumnClamp[4];
// Coverage curves of the anti-aliased shapes, built at start-up: entry j of
// curve k is Round(256 x (j / 256)^p) for p = 1, 5/6, 2/3, 1/2.
extern Integer CoverageCurves[4][257];
