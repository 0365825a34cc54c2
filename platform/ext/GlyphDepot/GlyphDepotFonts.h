// The font half of the font-cache library, over FreeType.
//
// Faces are shared: one FT_Face per file for the whole process, each with a
// lock of its own; every font object owns an FT_Size on its face and a
// bounded glyph cache, so several threads may draw at once. Faces and the
// library are never freed: font objects stay callable at process exit.
//
// Parameter block ("FontCache_AcquireFont"):
//   Height        pixels per em (0 < Height <= 2000, else the object draws nothing)
//   Aspect        horizontal scale of the em (0 < Aspect <= 64)
//   Italic        shear: x += y x Italic x 0.25
//   Weight        FT_Outline_EmboldenXY by Weight x em/24 horizontally and that
//                 times WeightAspect vertically; negative thins; advances stay
//   Sharpness     coverage c becomes 1 - (1 - c)^Sharpness
//   Hinting       QFH_None unhinted, QFH_Default light autohint, QFH_Light light,
//                 QFH_Internal the font's own, QFH_LCD LCD-targeted (grey output)
//   Filter        QFF_None raw coverage, QFF_Default gamma 0.8, QFF_Sharper more
//                 contrast; the others are post-passes on the glyph: Smoother
//                 half a 3-tap blur, Greyscale as Default, Blur a 3-tap blur,
//                 LightShadow/StrongShadow a shadow one pixel down-right,
//                 Glow/OutGlow a blurred halo of one/two pixels
//   RenderFlags   0x20 glyph font: no fallback face; an unloadable file or a
//                 missing code draws nothing and advances nothing
// A text font whose file cannot be loaded uses Open Sans; characters it
// lacks come from DejaVu Sans.
//
// Request flags (slot 3):
//   0x3          horizontal: 0 left, 1 right, 2 (or 3) centre
//   0x38         vertical: 0 top; 0x08 baseline on the top edge; 0x10 bottom;
//                0x18 line box centred; 0x20 capitals centred; 0x28 ink
//                centred. Any of them makes the text one line (CR and LF are
//                then skipped); otherwise CR, LF and CR LF break lines
//   0x40         ellipsis at the end of a line too wide; 0xC0 at its start;
//                0x100 in its middle
//   0x400        wrap anywhere; 0x800 wrap at blanks (anywhere when a word
//                alone is too wide)
//   0x2000       spacing raised from XSpacing towards MaxXSpacing to fill the
//                width; with 0x4000 wrapped lines are justified at their blanks
//   0x8000       the caption as is; otherwise "&x" underlines x, "&&" is "&"
//   0x20000      glyphs thickened evenly by em/20, advances unmoved
//   0x40000      pixels only inside the rectangle
//   0x80000      no pixels
//   0x100000     the layout box is written back into the rectangle;
//   0x200000     the ink box; both: their union
//   0x2000000    the text kept inside the rectangle when it would leave it
//                to the left or the top
//   0x4000000    editing: blanks at a wrap keep their width and a final line
//                break opens an empty line
//   0x8000000    one TQFCharPos per UTF-16 unit: left, right, line top
// Spacing: XSpacing goes between neighbouring glyphs of a line; line n's
// top lies n x LineHeight x YSpacing below the first.
// U+E400..U+E5FF are state switches without ink or advance: U+E4nn sets the
// weight of the rest to Weight + nn/16, U+E5nn its opacity to nn/256; nn 0
// resets. Lone surrogates are skipped; a pair is one glyph whose second unit
// has no width. Kerning comes from the 'kern' table (FT_Get_Kerning).
// A glyph pixel gets alpha min(256, coverage x Alpha x opacity) of the opaque
// colour, blended over all four bytes of the premultiplied surface.
//
// Metrics (slot 4): word 0 ascender, 1 baseline (Integer, ceil of the
// ascender), 2 line height (ascender + descender), 3 x-height, 4 descender,
// 5 capital height, 6 pixels per em.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "ext/GlyphDepot/GlyphDepotApi.h"

namespace glyphdepot {

// A face shared by every font object on its file.
struct SharedFace {
  std::mutex Lock;  // every FreeType call on Face or its sizes
  FT_Face Face = nullptr;
  bool HasKerning = false;
};

// The face of a file, opened once; nullptr when it cannot be loaded.
SharedFace* AcquireFace(const std::string& Path);
// The files of the two fallback faces ("" when fontconfig finds none).
const std::string& TextFallbackFile();
const std::string& CharFallbackFile();

// A rendered glyph: coverage (0..255, after filter and sharpness) and its
// place relative to the pen on the baseline.
struct GlyphImage {
  Integer Left = 0, Top = 0;  // left of the bitmap from the pen, top above the baseline
  Integer Width = 0, Height = 0;
  std::vector<uint8_t> Coverage;
};

// One character's glyph as layout sees it.
struct GlyphInfo {
  Integer Slot = -1;  // 0 the font's face, 1 the fallback face, -1 none
  FT_UInt Index = 0;
  Double Advance = 0;
};

class FontObject final : public IFontCacheFont {
 public:
  FontObject(const std::string& FileName, const TFontCacheParams& Params);
  FontObject(const FontObject&) = delete;
  FontObject& operator=(const FontObject&) = delete;

  Integer Release() override;
  Integer Reserved1() override { return 0; }
  Integer Reserved2() override { return 0; }
  Integer Render(TFontCacheRequest* Request) override;
  void GetMetrics(TFontCacheMetrics* Metrics) override;

  bool Usable() const { return FUsable; }
  bool GlyphFont() const { return (FParams.RenderFlags & 0x20) != 0; }
  const TFontCacheMetrics& Metrics() const { return FMetrics; }
  Double EmSize() const { return FParams.Height; }

  GlyphInfo Lookup(uint32_t Code);
  Double Kerning(const GlyphInfo& A, const GlyphInfo& B);
  // Phase is the pen's quarter-pixel offset (0..3); WeightStep the U+E4nn
  // level; Thicken request flag 0x20000.
  std::shared_ptr<const GlyphImage> Image(const GlyphInfo& G, int Phase, int WeightStep, bool Thicken);

 private:
  ~FontObject();
  struct Slot {
    SharedFace* Face = nullptr;
    FT_Size Size = nullptr;
  };
  bool OpenSlot(Slot& S, const std::string& Path);
  void ActivateSize(const Slot& S);
  void ComputeMetrics();
  std::shared_ptr<GlyphImage> RenderGlyph(const GlyphInfo& G, int Phase, int WeightStep, bool Thicken);
  void PostFilter(GlyphImage& Image) const;

  TFontCacheParams FParams;
  bool FUsable = false;
  FT_Int32 FLoadFlags = 0;
  FT_Matrix FShear{};
  uint8_t FLut[256] = {};
  Slot FSlots[2];
  bool FFallbackTried = false;
  TFontCacheMetrics FMetrics{};
  std::mutex FCacheLock;  // taken before a face's lock
  std::unordered_map<uint64_t, std::shared_ptr<const GlyphImage>> FCache;
  std::unordered_map<uint32_t, GlyphInfo> FCodes;
  std::unordered_map<uint64_t, Double> FKerning;  // by slot and glyph pair
};

// Counters behind "FontCache_GetStats".
void FontMade();
void FontReleased();

// Lays out, measures and draws one request with the object's glyphs.
Integer RenderRequest(FontObject& Font, TFontCacheRequest& Request);

// Glyph-cache limit per font object (entries); the cache is emptied when full.
constexpr size_t kGlyphCacheLimit = 4096;

}  // namespace glyphdepot
