// The layer's text over FreeType: what the class library's canvas measures
// and draws with. A face is looked up by family among the installed fonts
// and their aliases (win/WinFonts.h), else by fontconfig's best match.
// Text is UTF-8; it is one line drawn from its top-left corner.
#pragma once
#include <string>

#include "win/WinTypes.h"

namespace orbit::fonts {

struct TextFont {
  std::string Family;
  int PixelHeight = 11;    // pixels per em (the character height), 1..2000
  bool CellHeight = false;  // PixelHeight is the cell height (ascender plus descender)
  bool Bold = false, Italic = false;
};

struct TextSize {
  int Width = 0, Height = 0;  // advance sum; ascender plus descender
};

// Zero sizes when no face can be loaded or the height is out of range.
TextSize MeasureText(const TextFont& Font, const std::string& Text);
// Blends the glyphs in Color into the DC's surface inside its clip, the
// text's top-left corner at the logical point (X, Y). False without a surface.
bool DrawText(HDC DC, int X, int Y, const TextFont& Font, const std::string& Text, COLORREF Color);
// The file that draws a family ("" when none): the installed fonts' value
// for the style first, then fontconfig's match.
std::string FaceFileFor(const std::string& Family, bool Bold, bool Italic);

}  // namespace orbit::fonts
