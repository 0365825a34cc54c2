// Declarations shared by the vector font and the font-cache library: the
// filter and hinting enumerations, the per-character position record, the
// font object's table and its render request, and the private-use ranges of
// the icon fonts' state switches.
#pragma once
#include <cstddef>

#include "foundation/FontCacheLib.h"
#include "vcl/SysTypes.h"

enum TQFFilter : Word {
  QFF_None,
  QFF_Default,
  QFF_Sharper,
  QFF_Smoother,
  QFF_Greyscale,
  QFF_Blur,
  QFF_LightShadow,
  QFF_StrongShadow,
  QFF_Glow,
  QFF_OutGlow
};

enum TQFHinting : Word { QFH_None, QFH_Default, QFH_Light, QFH_Internal, QFH_LCD };

// One per UTF-16 unit of a laid-out text: horizontal extent and the top of
// its line (relative to the request's origin).
struct TQFCharPos {
  Single Left;
  Single Right;
  Single Top;
};
static_assert(sizeof(TQFCharPos) == 12);

// A rectangle of four Doubles (text layout and measuring).
struct TQFRect {
  Double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Request flags. Low bits are layout options; see the font-cache library's
// header (platform/ext/GlyphDepot/GlyphDepotFonts.h) for their meaning.
enum : Integer {
  QFR_ClipToRect = 0x40000,
  QFR_MeasureOnly = 0x80000,
  QFR_LayoutBox = 0x100000,
  QFR_InkBox = 0x200000,
  QFR_Measure = QFR_LayoutBox | QFR_InkBox,
  QFR_Positions = 0x8000000,
};

// The render request of slot 3: the 32-bit record (96 bytes, 4-byte
// packing) with native pointers.
#pragma pack(push, 4)
struct TFontCacheRequest {
  Integer Reserved;
  void* Pixels;           // clip rectangle's top-left pixel (32-bit pixels)
  Integer Stride;         // bytes per row
  Integer ClipWidth;
  Integer ClipHeight;
  Double Left, Top, Right, Bottom;  // relative to the clip's origin
  const char16_t* Text; // zero-ended UTF-16
  uint32_t Colour;        // 0x00RRGGBB
  Integer Alpha;          // 0..256 (272 saturates coverage)
  Integer Flags;
  Double XSpacing, YSpacing, MaxXSpacing;
  TQFCharPos* CharPos;    // one per UTF-16 unit when QFR_Positions is set
};
#pragma pack(pop)
static_assert(offsetof(TFontCacheRequest, Pixels) == 4);
static_assert(offsetof(TFontCacheRequest, Stride) == 4 + kPtr);
static_assert(offsetof(TFontCacheRequest, ClipHeight) == 12 + kPtr);
static_assert(offsetof(TFontCacheRequest, Left) == 16 + kPtr);
static_assert(offsetof(TFontCacheRequest, Bottom) == 40 + kPtr);
static_assert(offsetof(TFontCacheRequest, Text) == 48 + kPtr);
static_assert(offsetof(TFontCacheRequest, Colour) == 48 + 2 * kPtr);
static_assert(offsetof(TFontCacheRequest, Flags) == 56 + 2 * kPtr);
static_assert(offsetof(TFontCacheRequest, XSpacing) == 60 + 2 * kPtr);
static_assert(offsetof(TFontCacheRequest, MaxXSpacing) == 76 + 2 * kPtr);
static_assert(offsetof(TFontCacheRequest, CharPos) == 84 + 2 * kPtr);
static_assert(sizeof(TFontCacheRequest) == 84 + 3 * kPtr);  // 96 with 4-byte pointers

// Seven 32-bit metric words of slot 4. Word 1 is an Integer, the rest Singles.
union TFontCacheMetricWord {
  Integer I;
  Single S;
};
struct TFontCacheMetrics {
  TFontCacheMetricWord Words[7];
};
static_assert(sizeof(TFontCacheMetrics) == 28);
enum : int {
  QFM_Ascender = 0,   // Single, pixels above the baseline
  QFM_Baseline = 1,   // Integer, whole pixels from the line's top
  QFM_LineHeight = 2, // Single
  QFM_XHeight = 3,    // Single
  QFM_Descender = 4,  // Single, pixels below the baseline (positive)
  QFM_CapHeight = 5,  // Single
  QFM_EmSize = 6,     // Single, pixels per em
};

// The font object's table, in slot order (no virtual destructor).
class IFontCacheFont {
 public:
  virtual Integer Release() = 0;                                 // slot 0
  virtual Integer Reserved1() = 0;                               // slot 1: answers 0
  virtual Integer Reserved2() = 0;                               // slot 2: answers 0
  virtual Integer Render(TFontCacheRequest* Request) = 0;        // slot 3: 1 drawn or measured, 0 refused
  virtual void GetMetrics(TFontCacheMetrics* Metrics) = 0;       // slot 4

 protected:
  ~IFontCacheFont() = default;
};

// 1 for U+E400..U+E4FF, 2 for U+E500..U+E5FF, 0 otherwise.
inline Integer PrivateGlyphRange(char16_t C) {
  if (C >= 0xE400 && C <= 0xE4FF) return 1;
  if (C >= 0xE500 && C <= 0xE5FF) return 2;
  return 0;
}
