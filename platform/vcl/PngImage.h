// TPngImage: a PNG picture over libpng. It holds 8-bit B-G-R scanlines and,
// for RGBA pictures, an alpha scanline; any PNG loads (palette, grey,
// 16-bit, interlaced are widened to 8-bit BGR). Errors of the library are
// raised as EPngError, never carried across C++ frames.
#pragma once
#include <cstdint>
#include <vector>

#include "vcl/GraphicsImage.h"

class EPngError : public EInvalidGraphic { using EInvalidGraphic::EInvalidGraphic; };

enum : uint8_t { PNG_COLOR_RGB = 2, PNG_COLOR_RGBA = 6 };

class TPngImage : public TGraphic {
 public:
  TPngImage() = default;
  // A blank picture: the colour type (2 or 6), bit depth 8 and the size.
  void CreateBlank(uint8_t ColorType, Integer AWidth, Integer AHeight);

  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() override { return FWidth == 0 || FHeight == 0; }
  Integer GetHeight() override { return FHeight; }
  Integer GetWidth() override { return FWidth; }
  void SetHeight(Integer Value) override { CreateBlank(FColorType, FWidth, Value); }
  void SetWidth(Integer Value) override { CreateBlank(FColorType, Value, FHeight); }

  // The loaded file's own header values.
  uint8_t BitDepth = 8;
  uint8_t FileColorType = PNG_COLOR_RGB;
  // The held layout: PNG_COLOR_RGBA when an alpha scanline is kept.
  uint8_t ColorType() const { return FColorType; }
  // 3 bytes (B, G, R) a pixel.
  uint8_t* Scanline(Integer Y) { return FColor.data() + (size_t)Y * FWidth * 3; }
  // One byte a pixel; nil unless the picture is RGBA.
  uint8_t* AlphaScanline(Integer Y) {
    return FColorType == PNG_COLOR_RGBA ? FAlpha.data() + (size_t)Y * FWidth : nullptr;
  }
  // Blends the alpha onto the background (white) and makes the picture RGB.
  void RemoveTransparency();
  static constexpr uint32_t TransparencyBackground = 0xFFFFFF;

  // pHYs in pixels per metre; 0 when the file has none.
  uint32_t PixelsPerUnitX = 0, PixelsPerUnitY = 0;
  // -1 the library's default, 0 stored, up to 9.
  int CompressionLevel = -1;

 private:
  Integer FWidth = 0, FHeight = 0;
  uint8_t FColorType = PNG_COLOR_RGB;
  std::vector<uint8_t> FColor, FAlpha;
};
