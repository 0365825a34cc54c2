/*
 * Finds the font file for a family and style, sizes its FreeType face, and measures text or blends
 * it into the 32-bit pixels of a DC. MeasureText and DrawText follow the same path: take g_lock,
 * get the face from Sized_L, then step through the UTF-8 text adding up glyph advances. The
 * helpers ending in _L touch shared FreeType state and run with g_lock held. Font matches and
 * loaded faces are cached for the life of the process.
 */
#include "win/WinFontRaster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>
#include <vector>

#include "win/WinDC.h"
#include "win/WinFonts.h"

namespace orbit::fonts {

namespace {

// A cached face has one current size and one glyph slot, so the lock must be held from sizing
// until the last glyph is used.
std::mutex g_lock;  // FreeType's library and every face

FT_Library Library_L() {
  static FT_Library lib = nullptr;
  // Initialization is tried once; after a failure later calls get nullptr at once.
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
  }
  return lib;
}

// Faces stay loaded for the process: one per file.
FT_Face Face_L(const std::string& File) {
  static std::map<std::string, FT_Face>* faces = new std::map<std::string, FT_Face>;
  auto it = faces->find(File);
  if (it != faces->end()) return it->second;
  FT_Face f = nullptr;
  FT_Library lib = Library_L();
  // A failed load is stored as nullptr too, so the same file is not opened again.
  if (!lib || File.empty() || FT_New_Face(lib, File.c_str(), 0, &f) != 0) f = nullptr;
  (*faces)[File] = f;
  return f;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
  return s;
}

// fontconfig's best match for a family; asked once per family and style,
// in a configuration of our own that is freed afterwards (the shared default
// one is never released).
std::string MatchedFile(const std::string& Family, bool Bold, bool Italic) {
  // Separate from g_lock because FaceFileFor can be called without it. When both are held, g_lock
  // is taken first.
  static std::mutex lock;
  static auto* matches = new std::map<std::string, std::string>;
  // The '|' parts family from style: "Sans" bold italic becomes "Sans|bi", regular "Sans|".
  const std::string key = Family + (Bold ? "|b" : "|") + (Italic ? "i" : "");
  std::lock_guard<std::mutex> g(lock);
  if (auto it = matches->find(key); it != matches->end()) return it->second;
  FcConfig* config = FcInitLoadConfigAndFonts();
  std::string r;
  FcPattern* p = config ? FcPatternCreate() : nullptr;
  if (p) {
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
    FcPatternAddInteger(p, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config, p, FcMatchPattern);
    FcResult res;
    if (FcPattern* m = FcFontMatch(config, p, &res)) {
      FcChar8* file = nullptr;
      // The file name belongs to the pattern m, so it is copied before m is destroyed. Without a
      // match r stays empty, and that is cached as well.
      if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file) r = reinterpret_cast<const char*>(file);
      FcPatternDestroy(m);
    }
    FcPatternDestroy(p);
  }
  if (config) FcConfigDestroy(config);
  (*matches)[key] = r;
  return r;
}

// Decodes one UTF-8 character; malformed bytes give U+FFFD and move one byte.
uint32_t NextChar(const std::string& S, size_t& I) {
  const auto b = (unsigned char)S[I];
  const int n = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (n == 0) {
    ++I;
    return b;
  }
  if (n < 0 || I + (size_t)n >= S.size()) {
    ++I;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload. For C3 A9, n is 1, the lead gives 3, and 3 << 6 | 0x29
  // is U+00E9.
  uint32_t c = b & (0x3F >> n);
  for (int k = 1; k <= n; ++k) {
    const auto t = (unsigned char)S[I + (size_t)k];
    if ((t & 0xC0) != 0x80) {
      ++I;
      return 0xFFFD;
    }
    c = c << 6 | (t & 0x3F);
  }
  I += (size_t)n + 1;
  return c;
}

// Sized for Font; nullptr when nothing can draw it.
FT_Face Sized_L(const TextFont& Font) {
  if (Font.PixelHeight < 1 || Font.PixelHeight > 2000) return nullptr;
  FT_Face f = Face_L(FaceFileFor(Font.Family, Font.Bold, Font.Italic));
  if (!f) return nullptr;
  FT_Size_RequestRec req{};
  // A cell request fits ascender to descender into the height, a nominal one the em square. The
  // height is in 1/64 pixel, so 16 becomes 1024; the width left at 0 follows it.
  req.type = Font.CellHeight ? FT_SIZE_REQUEST_TYPE_CELL : FT_SIZE_REQUEST_TYPE_NOMINAL;
  req.height = (FT_Long)Font.PixelHeight << 6;
  return FT_Request_Size(f, &req) == 0 ? f : nullptr;
}

// Both parts round up so that no row is cut off: an ascender of 950/64 gives 15 and a descender of
// -200/64 gives 4, a line of 19.
int Ascent(FT_Face F) { return (int)((F->size->metrics.ascender + 63) >> 6); }
int LineHeight(FT_Face F) { return Ascent(F) + (int)((-F->size->metrics.descender + 63) >> 6); }

}  // namespace

std::string FaceFileFor(const std::string& Family, bool Bold, bool Italic) {
  // The closing " (" ends the style part, so a search for regular "Sans" does not stop at "Sans
  // Bold (".
  const std::string want = Lower(Family + (Bold ? " Bold" : "") + (Italic ? " Italic" : "") + " (");
  for (const FontValue& v : InstalledFontValues())
    if (Lower(v.Name).compare(0, want.size(), want) == 0) return v.File;
  return MatchedFile(Family, Bold, Italic);
}

TextSize MeasureText(const TextFont& Font, const std::string& Text) {
  std::lock_guard<std::mutex> g(g_lock);
  FT_Face f = Sized_L(Font);
  if (!f) return {};
  TextSize r;
  // Set before the loop, so empty text has width 0 but a full line height.
  r.Height = LineHeight(f);
  FT_Pos adv = 0;
  for (size_t i = 0; i < Text.size();) {
    const uint32_t c = NextChar(Text, i);
    if (FT_Load_Char(f, c, FT_LOAD_DEFAULT) == 0) adv += f->glyph->advance.x;
  }
  // Advances are summed in 1/64 pixel and rounded to the nearest pixel once, at the end.
  r.Width = (int)((adv + 32) >> 6);
  return r;
}

bool DrawText(HDC DC, int X, int Y, const TextFont& Font, const std::string& Text, COLORREF Color) {
  DCSurface s;
  if (!GetDCSurface(DC, &s) || !s.bits) return false;
  std::lock_guard<std::mutex> g(g_lock);
  FT_Face f = Sized_L(Font);
  // Without a usable face nothing is drawn, but the result is still true; false means the DC has
  // no pixels to draw on.
  if (!f) return true;
  const uint32_t px = ColorToPixel(Color & 0xFFFFFF);
  // Y is the top of the line; the baseline lies the ascent below it.
  const int base = s.origin.y + s.logicalOffset.y + Y + Ascent(f);
  FT_Pos pen = (FT_Pos)(s.origin.x + s.logicalOffset.x + X) << 6;
  for (size_t i = 0; i < Text.size();) {
    const uint32_t c = NextChar(Text, i);
    if (FT_Load_Char(f, c, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot gl = f->glyph;
    const FT_Bitmap& bm = gl->bitmap;
    const int gx = (int)((pen + 32) >> 6) + gl->bitmap_left, gy = base - gl->bitmap_top;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
      for (unsigned r = 0; r < bm.rows; ++r)
        for (unsigned k = 0; k < bm.width; ++k) {
          const unsigned a = bm.buffer[(ptrdiff_t)r * bm.pitch + k];
          const int x = gx + (int)k, y = gy + (int)r;
          // This clip test is the only bound on the write below, so it must stay ahead of it.
          if (!a || !s.clip.Contains(x, y)) continue;
          uint32_t& d = *reinterpret_cast<uint32_t*>(reinterpret_cast<BYTE*>(s.bits) + (ptrdiff_t)y * s.strideBytes +
                                                     (ptrdiff_t)x * 4);
          uint32_t out = 0;
          for (int sh = 0; sh <= 16; sh += 8) {
            const unsigned dc = (d >> sh) & 0xFF, sc = (px >> sh) & 0xFF;
            // Weighted mean with 127 added for rounding: source 200 over 100 at coverage 128 gives
            // 38427 / 255 = 150. Coverage 255 gives exactly the source.
            out |= ((sc * a + dc * (255 - a) + 127) / 255) << sh;
          }
          // The top byte of the pixel is kept as it was.
          d = (d & 0xFF000000u) | out;
        }
    pen += gl->advance.x;
  }
  return true;
}

}  // namespace orbit::fonts
