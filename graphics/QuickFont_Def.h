// Declarations of the vector font beside the font-cache library's interface
// (ext/GlyphDepot/GlyphDepotApi.h: filter and hinting enumerations, the
// per-character position record, the font object's table and its render
// request): the layout rectangle and the private-use ranges of the icon
// fonts' state switches.
#pragma once
#include "ext/GlyphDepot/GlyphDepotApi.h"
#include "vcl/SysTypes.h"

// A rectangle of four Doubles (text layout and measuring).
struct TQFRect {
  Double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// 1 for U+E400..U+E4FF, 2 for U+E500..U+E5FF, 0 otherwise.
inline Integer PrivateGlyphRange(char16_t C) {
  if (C >= 0xE400 && C <= 0xE4FF) return 1;
  if (C >= 0xE500 && C <= 0xE5FF) return 2;
  return 0;
}
