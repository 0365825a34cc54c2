// Shared faces, the fallback files and the font object's glyphs.
#include "GlyphDepotFonts.h"

#include <fontconfig/fontconfig.h>
#include <freetype/ftoutln.h>
#include <freetype/ftsizes.h>
#include <freetype/tttables.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace glyphdepot {

namespace {

// Heap-allocated and never deleted, so the mutex stays usable while other statics are being
// destroyed.
std::mutex& LibraryLock() {
  static auto* m = new std::mutex;
  return *m;
}

// Never freed: faces outlive every client's static destructors.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// Returns the path of the closest installed font, which may belong to another family when the
// requested one is absent. An empty string means the configuration, the pattern or the match
// failed.
std::string MatchFile(const char* Pattern) {
  std::string result;
  // A configuration of our own, freed afterwards (the shared one never is).
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return result;
  if (FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(Pattern))) {
    // Both substitutions must run before FcFontMatch, which expects a pattern completed by the
    // configuration rules and the defaults.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    if (FcPattern* match = FcFontMatch(config, pat, &res)) {
      FcChar8* file = nullptr;
      // The string belongs to the match pattern, so it is copied into result before
      // FcPatternDestroy.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        result = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  FcConfigDestroy(config);
  return result;
}

Double Clamp01(Double V) { return V < 0 ? 0 : V > 1 ? 1 : V; }

}  // namespace

// Keeps one face per path for the life of the process, shared by the font objects that open that
// path. Callers must take the face's own Lock before changing its size, transform or glyph slot.
SharedFace* AcquireFace(const std::string& Path) {
  static auto* faces = new std::map<std::string, SharedFace*>;
  FT_Library lib = Library();
  if (!lib || Path.empty()) return nullptr;
  // Covers FT_New_Face and FT_Done_Face as well as the map, because both change the one shared
  // library object.
  std::lock_guard<std::mutex> g(LibraryLock());
  auto it = faces->find(Path);
  if (it != faces->end()) return it->second;
  FT_Face face = nullptr;
  SharedFace* shared = nullptr;
  // A face with no scalable outlines, no glyphs or no em is refused.
  if (FT_New_Face(lib, Path.c_str(), 0, &face) == 0) {
    // ComputeMetrics divides by units_per_EM, so a zero there must not get through.
    if (face->num_glyphs > 0 && FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
      shared = new SharedFace;
      shared->Face = face;
      shared->HasKerning = FT_HAS_KERNING(face);
    } else {
      FT_Done_Face(face);
    }
  }
  (*faces)[Path] = shared;  // failures are remembered too
  return shared;
}

const std::string& TextFallbackFile() {
  static const std::string* f = new std::string(MatchFile("Open Sans:style=Regular"));
  return *f;
}

const std::string& CharFallbackFile() {
  static const std::string* f = new std::string(MatchFile("DejaVu Sans:style=Book"));
  return *f;
}

// ---- font object ----------------------------------------------------------

FontObject::FontObject(const std::string& FileName, const TFontCacheParams& Params) : FParams(Params) {
  FontMade();
  const TFontCacheParams& p = FParams;
  // The ranges bound the sizes handed to FreeType, and isfinite stops NaN and infinities. Each
  // early return below leaves the object built but without FUsable set, and RenderRequest then
  // refuses it.
  bool sane = std::isfinite(p.Height) && p.Height > 0 && p.Height <= 2000 && std::isfinite(p.Aspect) &&
              p.Aspect > 0 && p.Aspect <= 64 && std::isfinite(p.Weight) && std::fabs(p.Weight) <= 64 &&
              std::isfinite(p.WeightAspect) && p.WeightAspect >= 0 && p.WeightAspect <= 64 &&
              std::isfinite(p.Italic) && std::fabs(p.Italic) <= 16 && std::isfinite(p.Sharpness) &&
              p.Sharpness > 0 && p.Sharpness <= 100;
  if (!sane) return;
  if (!OpenSlot(FSlots[0], FileName)) {
    // A font for which GlyphFont() holds gets no substitute: text from another face would show the
    // wrong symbols.
    if (GlyphFont() || !OpenSlot(FSlots[0], TextFallbackFile())) return;
  }
  switch (p.Hinting) {
    case 0: FLoadFlags = FT_LOAD_NO_HINTING; break;
    case 1: FLoadFlags = FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LIGHT; break;
    case 2: FLoadFlags = FT_LOAD_TARGET_LIGHT; break;
    case 4: FLoadFlags = FT_LOAD_TARGET_LCD; break;
    default: FLoadFlags = FT_LOAD_NO_AUTOHINT; break;
  }
  // Embedded bitmaps are refused so that outlines are loaded, which the shear and the emboldening
  // need.
  FLoadFlags |= FT_LOAD_NO_BITMAP;
  // 16.16 fixed point: Italic 1 gives 16384, so x moves by a quarter of the height above the
  // baseline.
  FShear = FT_Matrix{0x10000, (FT_Fixed)std::lround(p.Italic * 0.25 * 65536.0), 0, 0x10000};
  // Maps raw coverage to final coverage, first by the filter's curve and then by Sharpness. With
  // Filter 0 and Sharpness 2, entry 51 is c = 0.2, then 1 - 0.8 squared = 0.36, stored as 92.
  for (int i = 0; i < 256; ++i) {
    Double c = i / 255.0;
    switch (p.Filter) {
      case 0: break;
      // Without the clamp this runs from -0.125 to 1.125, and a c above 1 would hand pow a
      // negative base in the Sharpness step.
      case 2: c = Clamp01((std::pow(c, 0.7) - 0.5) * 1.25 + 0.5); break;
      default: c = std::pow(c, 0.8); break;
    }
    c = 1 - std::pow(1 - c, (Double)p.Sharpness);
    FLut[i] = (uint8_t)std::lround(Clamp01(c) * 255);
  }
  ComputeMetrics();
  FUsable = true;
}

FontObject::~FontObject() {
  FontReleased();
  // Only the sizes belong to this object. The faces stay open for others, and the face lock is
  // needed because FT_Done_Size edits the face's list of sizes.
  for (Slot& s : FSlots)
    if (s.Size) {
      std::lock_guard<std::mutex> g(s.Face->Lock);
      FT_Done_Size(s.Size);
    }
}

// Destroys the object at the first call, with no reference count, so the pointer is dead
// afterwards.
Integer FontObject::Release() {
  delete this;
  return 0;
}

// Gives this object its own FT_Size on the shared face. S is written only on success, so a failed
// call leaves the slot as it was.
bool FontObject::OpenSlot(Slot& S, const std::string& Path) {
  SharedFace* face = AcquireFace(Path);
  if (!face) return false;
  std::lock_guard<std::mutex> g(face->Lock);
  FT_Size size = nullptr;
  if (FT_New_Size(face->Face, &size) != 0) return false;
  // FT_Set_Char_Size changes the active size, so without this it would resize whichever font
  // object used the face last.
  FT_Activate_Size(size);
  // 26.6 fixed point: Height 12.5 with Aspect 1.5 gives h = 800 and w = 1200. At 72 dpi one point
  // is one pixel.
  FT_F26Dot6 h = (FT_F26Dot6)std::lround(FParams.Height * 64.0);
  FT_F26Dot6 w = (FT_F26Dot6)std::lround(FParams.Height * FParams.Aspect * 64.0);
  // The minimum of 1 matters because FreeType reads a zero width or height as "same as the other".
  if (FT_Set_Char_Size(face->Face, std::max<FT_F26Dot6>(w, 1), std::max<FT_F26Dot6>(h, 1), 72, 72) != 0) {
    FT_Done_Size(size);
    return false;
  }
  S.Face = face;
  S.Size = size;
  return true;
}

// Under the slot's face lock.
void FontObject::ActivateSize(const Slot& S) {
  // Font objects on the same face overwrite each other's size and transform, so both are set again
  // before a glyph is loaded.
  FT_Activate_Size(S.Size);
  FT_Set_Transform(S.Face->Face, &FShear, nullptr);
}

// Needs slot 0 open. Design units are scaled by Height over the em: at Height 16 and an em of
// 2048, an ascender of 1900 becomes 14.84 and Baseline rounds up to 15.
void FontObject::ComputeMetrics() {
  SharedFace* sf = FSlots[0].Face;
  std::lock_guard<std::mutex> g(sf->Lock);
  FT_Face f = sf->Face;
  Double scale = FParams.Height / f->units_per_EM;
  Double asc = f->ascender * scale, desc = -f->descender * scale;
  Double xh = 0, caps = 0;
  // The x-height and cap-height fields exist only from version 2 of the OS/2 table on.
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2)); os2 && os2->version >= 2) {
    xh = os2->sxHeight * scale;
    caps = os2->sCapHeight * scale;
  }
  // Without the OS/2 heights: the unhinted outlines of "x" and "H".
  auto inkTop = [&](FT_ULong code) -> Double {
    FT_UInt gi = FT_Get_Char_Index(f, code);
    FT_Activate_Size(FSlots[0].Size);
    FT_Set_Transform(f, nullptr, nullptr);
    if (!gi || FT_Load_Glyph(f, gi, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        f->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
      return 0;
    FT_BBox box;
    FT_Outline_Get_CBox(&f->glyph->outline, &box);
    return box.yMax / 64.0;
  };
  if (xh <= 0) xh = inkTop('x');
  if (caps <= 0) caps = inkTop('H');
  // Last resort when the face has neither the table values nor usable "x" and "H" outlines.
  if (xh <= 0) xh = FParams.Height * 0.5;
  if (caps <= 0) caps = FParams.Height * 0.7;
  FMetrics.Words[QFM_Ascender].S = (Single)asc;
  FMetrics.Words[QFM_Baseline].I = (Integer)std::ceil(asc);
  FMetrics.Words[QFM_LineHeight].S = (Single)(asc + desc);
  FMetrics.Words[QFM_XHeight].S = (Single)xh;
  FMetrics.Words[QFM_Descender].S = (Single)desc;
  FMetrics.Words[QFM_CapHeight].S = (Single)caps;
  FMetrics.Words[QFM_EmSize].S = FParams.Height;
}

void FontObject::GetMetrics(TFontCacheMetrics* Metrics) {
  if (Metrics) *Metrics = FMetrics;
}

Integer FontObject::Render(TFontCacheRequest* Request) {
  if (!Request) return 0;
  return RenderRequest(*this, *Request);
}

// Tries slot 0, then the fallback face, then slot 0's glyph 0, and caches the outcome, failures
// included. FCacheLock is taken before the face lock here and in Image; the reverse order
// elsewhere could deadlock.
GlyphInfo FontObject::Lookup(uint32_t Code) {
  std::lock_guard<std::mutex> c(FCacheLock);
  auto it = FCodes.find(Code);
  if (it != FCodes.end()) return it->second;
  if (FCodes.size() >= kGlyphCacheLimit) FCodes.clear();
  GlyphInfo info;
  // Loads with the same flags as RenderGlyph, so the advance matches the hinted shape. info is
  // filled only when the load succeeds.
  auto advanceOf = [&](int slot, FT_UInt gi) {
    const Slot& s = FSlots[slot];
    std::lock_guard<std::mutex> g(s.Face->Lock);
    ActivateSize(s);
    if (FT_Load_Glyph(s.Face->Face, gi, FLoadFlags) != 0) return false;
    info.Slot = slot;
    info.Index = gi;
    info.Advance = s.Face->Face->glyph->advance.x / 64.0;
    return true;
  };
  FT_UInt gi = FT_Get_Char_Index(FSlots[0].Face->Face, Code);
  if (gi && advanceOf(0, gi)) return FCodes[Code] = info;
  if (!GlyphFont()) {
    if (!FFallbackTried) {
      // Set before the attempt, so a fallback that cannot be opened is not tried again for each
      // unknown character.
      FFallbackTried = true;
      OpenSlot(FSlots[1], CharFallbackFile());
    }
    if (FSlots[1].Face) {
      FT_UInt fgi = FT_Get_Char_Index(FSlots[1].Face->Face, Code);
      if (fgi && advanceOf(1, fgi)) return FCodes[Code] = info;
    }
    // Neither face has it: the font's missing-glyph shape.
    if (advanceOf(0, 0)) return FCodes[Code] = info;
  }
  return FCodes[Code] = GlyphInfo();
}

// Pairs from different slots get 0, since a kerning table knows only its own face's glyph indices.
Double FontObject::Kerning(const GlyphInfo& A, const GlyphInfo& B) {
  if (A.Slot < 0 || A.Slot != B.Slot) return 0;
  const Slot& s = FSlots[A.Slot];
  if (!s.Face->HasKerning) return 0;
  // Slot in the top bit, A's index from bit 32, B's index below: slot 1, glyphs 5 and 7 give
  // 0x8000000500000007.
  const uint64_t key = (uint64_t)A.Slot << 63 | (uint64_t)A.Index << 32 | B.Index;
  {
    std::lock_guard<std::mutex> c(FCacheLock);
    auto it = FKerning.find(key);
    if (it != FKerning.end()) return it->second;
  }
  // The cache lock is not held while FreeType works, so two threads may compute the same pair;
  // both store the same value.
  Double value = 0;
  {
    std::lock_guard<std::mutex> g(s.Face->Lock);
    ActivateSize(s);
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(s.Face->Face, A.Index, B.Index, FT_KERNING_UNFITTED, &k) == 0) value = k.x / 64.0;
  }
  std::lock_guard<std::mutex> c(FCacheLock);
  if (FKerning.size() >= kGlyphCacheLimit) FKerning.clear();
  FKerning[key] = value;
  return value;
}

std::shared_ptr<const GlyphImage> FontObject::Image(const GlyphInfo& G, int Phase, int WeightStep, bool Thicken) {
  if (G.Slot < 0) return nullptr;
  // Index in bits 0-31, slot in 32, phase in 33-34, weight step in 35-42, thicken in 43. Glyph 5,
  // slot 1, phase 2, weight 0, thickened gives 0x80500000005.
  uint64_t key = (uint64_t)G.Index | (uint64_t)G.Slot << 32 | (uint64_t)(Phase & 3) << 33 |
                 (uint64_t)(WeightStep & 0xFF) << 35 | (uint64_t)Thicken << 43;
  std::lock_guard<std::mutex> c(FCacheLock);
  auto it = FCache.find(key);
  if (it != FCache.end()) return it->second;
  // Images already handed out survive the clearing, because their holders share ownership.
  if (FCache.size() >= kGlyphCacheLimit) FCache.clear();
  std::shared_ptr<const GlyphImage> img = RenderGlyph(G, Phase, WeightStep, Thicken);
  FCache[key] = img;
  return img;
}

// Never returns null: a glyph that fails to load or has no pixels gives an image left as
// constructed, which Image caches too.
std::shared_ptr<GlyphImage> FontObject::RenderGlyph(const GlyphInfo& G, int Phase, int WeightStep, bool Thicken) {
  auto img = std::make_shared<GlyphImage>();
  const Slot& s = FSlots[G.Slot];
  std::lock_guard<std::mutex> g(s.Face->Lock);
  ActivateSize(s);
  FT_Face f = s.Face->Face;
  if (FT_Load_Glyph(f, G.Index, FLoadFlags) != 0) return img;
  FT_GlyphSlot slot = f->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Emboldening moves every edge outward by half the strength.
    Double weight = (FParams.Weight + WeightStep / 16.0) * FParams.Height / 24.0;
    Double thick = Thicken ? FParams.Height / 20.0 : 0.0;
    // 26.6 strengths: Height 24, Weight 1 and WeightStep 8 give 1.5 pixels, so x = 96; Thicken
    // adds 1.2 pixels and makes it 173.
    auto x = (FT_Pos)std::lround((weight + thick) * 64.0);
    auto y = (FT_Pos)std::lround((weight * FParams.WeightAspect + thick) * 64.0);
    if (x != 0 || y != 0) {
      // FreeType grows the outline rightwards and upwards only: centre it.
      FT_Outline_EmboldenXY(&slot->outline, x, y);
      FT_Outline_Translate(&slot->outline, -x / 2, -y / 2);
    }
    // Phase counts quarter pixels, 16 units of 1/64 each, so phase 3 moves the outline right by
    // 0.75 pixel.
    FT_Outline_Translate(&slot->outline, Phase * 16, 0);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return img;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return img;
  img->Left = slot->bitmap_left;
  img->Top = slot->bitmap_top;
  img->Width = (Integer)bm.width;
  img->Height = (Integer)bm.rows;
  img->Coverage.resize((size_t)bm.width * bm.rows);
  for (unsigned y = 0; y < bm.rows; ++y) {
    // FreeType's rows lie pitch bytes apart, which need not equal the width, while Coverage is
    // packed.
    const uint8_t* src = bm.buffer + (ptrdiff_t)y * bm.pitch;
    uint8_t* dst = img->Coverage.data() + (size_t)y * bm.width;
    for (unsigned x = 0; x < bm.width; ++x) dst[x] = src[x];
  }
  // Must come before the table, so that shadows and halos pass through the same curve as the
  // glyph.
  PostFilter(*img);
  for (uint8_t& c : img->Coverage) c = FLut[c];
  return img;
}

namespace {

// 3-tap [1 2 1] blur in both directions, in place.
void Blur3(std::vector<int>& C, int W, int H) {
  std::vector<int> t(C.size());
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // Pixels outside count as 0, and the divisions truncate. A lone 255 ends as 63 in the
      // centre, 31 beside it and 15 at the corners.
      int l = x > 0 ? C[y * W + x - 1] : 0, r = x + 1 < W ? C[y * W + x + 1] : 0;
      t[y * W + x] = (l + 2 * C[y * W + x] + r) / 4;
    }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int u = y > 0 ? t[(y - 1) * W + x] : 0, d = y + 1 < H ? t[(y + 1) * W + x] : 0;
      C[y * W + x] = (u + 2 * t[y * W + x] + d) / 4;
    }
}

void Dilate(std::vector<int>& C, int W, int H) {
  // Reading from a copy keeps the growth to one pixel per call; in place, a maximum would spread
  // across the whole image.
  std::vector<int> t(C);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int m = t[y * W + x];
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int xx = x + dx, yy = y + dy;
          if (xx >= 0 && yy >= 0 && xx < W && yy < H) m = std::max(m, t[yy * W + xx]);
        }
      C[y * W + x] = m;
    }
}

}  // namespace

void FontObject::PostFilter(GlyphImage& Img) const {
  int f = FParams.Filter;
  // Filters outside 3 and 5 to 9 act through the FLut curve alone and leave the image's size
  // unchanged.
  if (f < 3 || f == 4 || f > 9) return;
  // The widest effect, filter 9, dilates twice and blurs once, reaching three pixels out.
  constexpr int pad = 3;
  int W = Img.Width + 2 * pad, H = Img.Height + 2 * pad;
  std::vector<int> c((size_t)W * H, 0);
  for (int y = 0; y < Img.Height; ++y)
    for (int x = 0; x < Img.Width; ++x) c[(y + pad) * W + x + pad] = Img.Coverage[(size_t)y * Img.Width + x];
  std::vector<int> out(c);
  switch (f) {
    case 3:  // Smoother
      Blur3(out, W, H);
      for (size_t i = 0; i < out.size(); ++i) out[i] = (out[i] + c[i]) / 2;
      break;
    case 5:  // Blur
      Blur3(out, W, H);
      break;
    case 6:  // LightShadow
    case 7: {  // StrongShadow
      std::vector<int> sh(c.size(), 0);
      // Shifts the coverage one pixel right and down. Row and column 0 stay empty, which loses
      // nothing as they are padding.
      for (int y = 1; y < H; ++y)
        for (int x = 1; x < W; ++x) sh[y * W + x] = c[(y - 1) * W + x - 1];
      if (f == 7) Blur3(sh, W, H);
      // Shadow strength out of 255: a fully covered pixel casts 90 in filter 6, and 180 before
      // blurring losses in filter 7. The maximum keeps the glyph itself undimmed.
      int k = f == 6 ? 90 : 180;
      for (size_t i = 0; i < out.size(); ++i) out[i] = std::max(c[i], sh[i] * k / 255);
      break;
    }
    default: {  // Glow, OutGlow
      std::vector<int> halo(c);
      Dilate(halo, W, H);
      if (f == 9) Dilate(halo, W, H);
      Blur3(halo, W, H);
      int k = f == 8 ? 128 : 200;
      for (size_t i = 0; i < out.size(); ++i) out[i] = std::max(c[i], halo[i] * k / 255);
      break;
    }
  }
  // Top is measured upwards from the baseline, so it grows while Left shrinks, and the glyph stays
  // where it was.
  Img.Left -= pad;
  Img.Top += pad;
  Img.Width = W;
  Img.Height = H;
  Img.Coverage.resize((size_t)W * H);
  for (size_t i = 0; i < out.size(); ++i) Img.Coverage[i] = (uint8_t)std::clamp(out[i], 0, 255);
}

}  // namespace glyphdepot
