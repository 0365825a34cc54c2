// A 2,000-character paragraph of varied words, digits and punctuation,
// wrapped at words to 600 pixels and drawn in P_Normal onto a 32-bpp
// surface, against FreeType doing the same work directly: glyph bitmaps
// cached per glyph and quarter-pixel phase, kerning between pairs, the
// font's line metrics, shaping and coverage table, and the same blend
// (target: ours <= 1.0x). The two sides alternate which runs first; the
// check compares their pixels.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/DIBmp.h"
#include "graphics/QuickFont.h"
#include "ProductLibraries.h"

// Draws one paragraph with TDIB::DrawTextF and with Reference, checks that both surfaces match
// byte for byte, then times the two in turn. Reference's constructor turns the font's parameters
// into load flags, a shear, emboldening amounts and a 256-entry coverage table. Its Draw breaks
// the text into lines and passes each glyph to Blit, which takes a bitmap from Image and blends
// it. Lookup and Image share the face's one glyph slot, so each loads its glyph before reading
// from it.
ORBIT_BENCH_NEEDS(orbit_bench::VectorMath, orbit_bench::FontCache);

namespace {

constexpr int kSide = 600;
// In Blit's formula 272 makes coverage 255 come out as 272, which is cut to 256. Full opacity is
// therefore reached from coverage 240 upwards.
constexpr Integer kAlpha = 272;
constexpr uint32_t kColour = 0x000000;

std::u16string Paragraph() {
  static const char16_t kText[] =
      u"The controller moves a point through three axes, X, Y and Z, and sends each of them to the host "
      u"as a value between 0 and 1. Every 16 ms the smoother takes a step: at speed 2.5 and acceleration "
      u"0.75 the point reaches its target in about 340 ms, while a speed of 10 (the highest) makes it "
      u"follow the mouse almost at once. Curves map the raw position to the output; the editor offers "
      u"linear, exponential (base 2, 4 or 8), sine, step and free-hand shapes, and each may be mirrored, "
      u"inverted or quantised to 12, 24 or 48 steps. Why quantise? Because a synthesiser's filter, say, "
      u"responds best when its cut-off lands on notes: C3 at 130.81 Hz, G3 at 196.00 Hz, C4 at 261.63 Hz. "
      u"Presets keep all of this together; a bank holds 128 of them, numbered 000 to 127, and the "
      u"browser sorts them by name, date or category. Jumping between two presets can glide over 0.1 s, "
      u"1 s or 4 s. #17 \"Slow Orbit\" draws a circle of radius 0.4 around (0.5, 0.5) once a bar; #42 "
      u"\"Figure 8\" runs a lemniscate at 1/2 the tempo; #99 \"Jitter\" adds noise of amplitude 3% to "
      u"whatever shape is playing. External control arrives as MIDI CC 1, 2 and 11, or through the "
      u"host's automation lanes, and the external speed knob scales how quickly the point chases it. "
      u"A typical session: load a pad on track 4, insert the controller after it, route X to the "
      u"filter, Y to resonance and Z to the reverb's mix; press Play, draw a slow spiral, then record "
      u"the result for 32 bars. Afterwards, open the envelope editor, zoom to 400 %, and tidy the "
      u"points by hand - moving the 7th one from 0.318 to 0.325 is a matter of a single drag with Shift "
      u"held down (for fine steps). Things to avoid: very short glide times below 5 ms can click; "
      u"values outside [0; 1] are clipped; and two controllers writing the same parameter will fight. "
      u"The window scales from 100 % to 200 %, remembers its size, and its colours follow the theme: "
      u"dark, light or \"midnight\". Questions, ideas and bug reports are welcome; quote the version "
      u"number (e.g. 3.1.4, build 2718) and the host's name. Finally, a word on CPU: the smoother costs "
      u"well under 0.01 % of one core at 48 kHz, so dozens of instances run side by side without strain. "
      u"Keyboard shortcuts: Ctrl+Z undoes, Ctrl+Y redoes, Del removes the selected point, and the arrow "
      u"keys nudge it by 1/100 (or 1/1000 with Alt). Double-click resets a knob to its default; a right "
      u"click opens its menu, where 'Learn' binds it to the next controller moved.";
  std::u16string t(kText);
  // Fixes the length whatever the literal holds: a longer text is cut, and a shorter one would be
  // filled up with NUL characters.
  t.resize(2000);
  return t;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// FreeType driven directly, with the font's parameters: a glyph's bitmap is
// rendered once per quarter-pixel phase and kept.
class Reference {
 public:
  // The font's parameters, metrics and offsets are read here once, so later changes to F do not
  // reach this object.
  explicit Reference(TQuickFont& F) {
    const TFontCacheParams& p = F.Params();
    FT_Init_FreeType(&lib_);
    FT_New_Face(lib_, F.FontFile().c_str(), 0, &face_);
    // Sizes are in 1/64 point, and at 72 dpi a point is one pixel, so Height counts pixels: 12
    // becomes 768. Aspect stretches the width only.
    FT_Set_Char_Size(face_, (FT_F26Dot6)std::lround(p.Height * p.Aspect * 64.0),
                     (FT_F26Dot6)std::lround(p.Height * 64.0), 72, 72);
    switch (p.Hinting) {
      case 0: flags_ = FT_LOAD_NO_HINTING; break;
      case 1: flags_ = FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LIGHT; break;
      case 2: flags_ = FT_LOAD_TARGET_LIGHT; break;
      case 4: flags_ = FT_LOAD_TARGET_LCD; break;
      default: flags_ = FT_LOAD_NO_AUTOHINT; break;
    }
    // Embedded bitmaps are refused because Image can embolden and shift outlines only.
    flags_ |= FT_LOAD_NO_BITMAP;
    // The matrix is in 16.16 fixed point. Italic 1 gives 16384, which moves a point right by a
    // quarter of its height. FT_Load_Glyph applies it, so glyphs are already slanted when Image
    // emboldens them.
    FT_Matrix shear{0x10000, (FT_Fixed)std::lround(p.Italic * 0.25 * 65536.0), 0, 0x10000};
    FT_Set_Transform(face_, &shear, nullptr);
    // Weight scales with the font height: weight 1 is one pixel (64 units) at height 24 and half a
    // pixel (32 units) at height 12.
    const double weight = p.Weight * p.Height / 24.0;
    boldX_ = (FT_Pos)std::lround(weight * 64.0);
    boldY_ = (FT_Pos)std::lround(weight * p.WeightAspect * 64.0);
    for (int i = 0; i < 256; ++i) {
      double c = i / 255.0;
      // Filter 2 raises the contrast around 0.5 and can leave 0..1: full coverage gives 1.125. The
      // clamp keeps 1 - c from going negative in the power below.
      if (p.Filter == 2)
        c = std::clamp((std::pow(c, 0.7) - 0.5) * 1.25 + 0.5, 0.0, 1.0);
      else if (p.Filter != 0)
        c = std::pow(c, 0.8);
      // Sharpness 1 leaves c as it is, while 2 lifts 0.5 to 0.75. Both ends, 0 and 1, stay put for
      // any positive value.
      c = 1 - std::pow(1 - c, (double)p.Sharpness);
      lut_[i] = (uint8_t)std::lround(std::clamp(c, 0.0, 1.0) * 255);
    }
    TFontCacheMetrics m{};
    if (IFontCacheFont* f = F.CachedFont()) f->GetMetrics(&m);
    lineHeight_ = m.Words[QFM_LineHeight].S * F.YSpacing;
    baseline_ = m.Words[QFM_Baseline].I;
    yOffset_ = F.YOffset;
    spacing_ = F.XSpacing;
    kerning_ = FT_HAS_KERNING(face_);
  }
  // The face goes first, because closing the library also destroys the faces still open in it.
  ~Reference() {
    FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }

  // Needs a 32-bpp surface, since Blit steps four bytes per pixel. Positions on a line are kept as
  // fractions until Blit picks a pixel and a phase.
  void Draw(TDIB& Dib, const std::u16string& Text) {
    auto* bits = static_cast<uint8_t*>(Dib.Image->Bits);
    const intptr_t stride = Dib.Image->Stride;
    const double width = Dib.Width;
    // Greedy word wrap: a glyph that passes the width moves the words since
    // the last blank to a new line (blanks may hang past it).
    struct Placed {
      Glyph* G;
      double X;
    };
    std::vector<Placed> line;
    int lines = 0;
    auto flush = [&](size_t count) {
      // The whole offset is rounded, not each step, so errors do not add up: with a line height of
      // 14.4 the lines start 0, 14 and 29 pixels down. The counter moves on with each flush.
      const int base = (int)std::nearbyint(yOffset_ + lines++ * lineHeight_ + baseline_);
      for (size_t i = 0; i < count; ++i) Blit(bits, stride, Dib.Width, Dib.Height, *line[i].G, line[i].X, base);
    };
    Glyph* prev = nullptr;
    double pen = 0;
    size_t lastBlank = SIZE_MAX;
    for (char16_t c : Text) {
      Glyph& g = Lookup(c);
      // The first glyph of a line gets neither kerning nor spacing, as it has no neighbour to its
      // left.
      double left = prev ? pen + Kerning(*prev, g) + spacing_ : pen;
      // The test on prev keeps a glyph wider than the surface from wrapping for ever: on an empty
      // line it is placed anyway.
      if (left + g.Advance > width && prev && !g.Blank) {
        // Cuts just after the last blank, or before the current glyph if the line has none. In
        // "the cat" with the final t too wide, lastBlank is 3 and cut is 4, so "ca" moves down and
        // t follows it.
        size_t cut = lastBlank != SIZE_MAX ? lastBlank + 1 : line.size();
        std::vector<Placed> rest(line.begin() + (ptrdiff_t)cut, line.end());
        flush(cut);
        line.clear();
        pen = 0;
        prev = nullptr;
        // The moved glyphs all come after the last blank, so the new line starts without one.
        lastBlank = SIZE_MAX;
        // The moved glyphs are placed afresh from 0, since the first of them loses the kerning and
        // spacing it had after the blank.
        for (const Placed& p : rest) {
          if (prev) pen += Kerning(*prev, *p.G) + spacing_;
          line.push_back({p.G, pen});
          pen += p.G->Advance;
          prev = p.G;
        }
        left = prev ? pen + Kerning(*prev, g) + spacing_ : pen;
      }
      if (g.Blank) lastBlank = line.size();
      line.push_back({&g, left});
      pen = left + g.Advance;
      prev = &g;
    }
    // The loop flushes a line only when a later glyph overflows it, so the last line is still
    // waiting here.
    flush(line.size());
  }

 private:
  struct Bitmap {
    // Tells a bitmap that was tried and came out empty from one not yet rendered.
    bool Made = false;
    int Left = 0, Top = 0, W = 0, H = 0;
    std::vector<uint8_t> Cov;
  };
  struct Glyph {
    FT_UInt Index = 0;
    double Advance = 0;
    bool Blank = false;
    Bitmap Phase[4];
  };

  Glyph& Lookup(char16_t c) {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    Glyph& g = glyphs_[c];
    g.Index = FT_Get_Char_Index(face_, c);
    // A no-break space counts as a blank too, so a line may also break after it. Blanks take up
    // width but are never rendered.
    g.Blank = c == u' ' || c == 0xA0;
    // The advance comes in 1/64 pixel. If the load fails it stays 0, and the glyph takes no room.
    if (FT_Load_Glyph(face_, g.Index, flags_) == 0) g.Advance = face_->glyph->advance.x / 64.0;
    return g;
  }

  double Kerning(const Glyph& A, const Glyph& B) {
    if (!kerning_) return 0;
    FT_Vector k{0, 0};
    // Unfitted kerning is scaled to the size but not rounded to whole pixels, which suits the
    // fractional pen.
    if (FT_Get_Kerning(face_, A.Index, B.Index, FT_KERNING_UNFITTED, &k) != 0) return 0;
    return k.x / 64.0;
  }

  const Bitmap& Image(Glyph& G, int Phase) {
    Bitmap& b = G.Phase[Phase];
    if (b.Made) return b;
    // Set before the work starts, so a glyph that fails to load or render stays empty and is not
    // tried again on each draw.
    b.Made = true;
    if (FT_Load_Glyph(face_, G.Index, flags_) != 0) return b;
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (boldX_ || boldY_) {
        FT_Outline_EmboldenXY(&slot->outline, boldX_, boldY_);
        // Emboldening grows the outline to the right and upwards; moving it back by half the
        // amount centres the added weight.
        FT_Outline_Translate(&slot->outline, -boldX_ / 2, -boldY_ / 2);
      }
      // A pixel has 64 units, so phase 3 shifts the outline by 48, or 0.75 pixel, before it is
      // rendered.
      FT_Outline_Translate(&slot->outline, Phase * 16, 0);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return b;
    const FT_Bitmap& bm = slot->bitmap;
    b.Left = slot->bitmap_left;
    b.Top = slot->bitmap_top;
    b.W = (int)bm.width;
    b.H = (int)bm.rows;
    b.Cov.resize((size_t)b.W * b.H);
    // FreeType's rows are pitch bytes apart, which may be more than the width, while Cov is packed
    // to W. The coverage table is applied here once, so Blit uses the stored values directly.
    for (int y = 0; y < b.H; ++y)
      for (int x = 0; x < b.W; ++x) b.Cov[(size_t)y * b.W + x] = lut_[bm.buffer[(ptrdiff_t)y * bm.pitch + x]];
    return b;
  }

  void Blit(uint8_t* Bits, intptr_t Stride, int W, int H, Glyph& G, double Pen, int Base) {
    if (G.Blank) return;
    const double fl = std::floor(Pen);
    // Pen 10.8 gives column 10 and phase 3. The min matters for a tiny negative pen, where the
    // difference can round to exactly 1 and would give phase 4.
    const Bitmap& b = Image(G, std::min(3, (int)((Pen - fl) * 4)));
    const int X = (int)fl + b.Left, Y = Base - b.Top;
    // Clips the bitmap to the surface. One that lies wholly outside leaves an empty range, and the
    // loops do nothing.
    const int x0 = std::max(X, 0), x1 = std::min(X + b.W, W), y0 = std::max(Y, 0), y1 = std::min(Y + b.H, H);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* cov = b.Cov.data() + (size_t)(y - Y) * b.W + (x0 - X);
      uint8_t* px = Bits + y * Stride + x0 * 4;
      for (int x = x0; x < x1; ++x, ++cov, px += 4) {
        if (!*cov) continue;
        // Scales coverage to a weight of 0..256, rounded to nearest: 128 gives 137. Black over
        // white then leaves (255 * 119) >> 8 = 118.
        const int a = std::min(256, (int)((*cov * (int64_t)kAlpha * 256 + 255 * 128) / (255 * 256)));
        if (a <= 0) continue;
        for (int k = 0; k < 4; ++k) {
          const uint32_t s = (colour_ >> (8 * k)) & 0xFF;
          px[k] = (uint8_t)((s * a + px[k] * (256 - a)) >> 8);
        }
      }
    }
  }

  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
  FT_Int32 flags_ = 0;
  FT_Pos boldX_ = 0, boldY_ = 0;
  uint8_t lut_[256];
  double lineHeight_ = 0, yOffset_ = 0, spacing_ = 0;
  Integer baseline_ = 0;
  bool kerning_ = false;
  // The alpha byte is blended like the colour bytes, so with 0xFF here an opaque surface stays
  // opaque.
  uint32_t colour_ = kColour | 0xFF000000u;
  // Draw keeps pointers to these glyphs while Lookup adds new ones. That works because an
  // unordered_map never moves its elements when it grows.
  std::unordered_map<char16_t, Glyph> glyphs_;
};

// White with full alpha; the check in the benchmark counts every byte other than 0xFF as ink.
void Clear(TDIB& D) { std::memset(D.Image->Bits, 0xFF, (size_t)D.Image->Stride * D.Height); }

void BM_WrappedParagraph(benchmark::State& state) {
  TQuickFont font;
  font.SetName("P_Normal");
  // Built after SetName, because the constructor reads the font's file and parameters.
  Reference ref(font);
  const std::u16string text = Paragraph();
  TDIB ours(kSide, kSide, 32, true), theirs(kSide, kSide, 32, true);
  ours.BeginWrite();
  theirs.BeginWrite();
  auto runOurs = [&] {
    TQFRect rect{0, 0, kSide, kSide};
    ours.DrawTextF(&font, text, rect, 0x800, kColour, kAlpha);
  };
  auto runRef = [&] { ref.Draw(theirs, text); };
  // The check: one draw of each side onto white gives the same pixels.
  Clear(ours);
  Clear(theirs);
  runOurs();
  runRef();
  const size_t bytes = (size_t)ours.Image->Stride * kSide;
  const auto* a = static_cast<const uint8_t*>(ours.Image->Bits);
  const auto* b = static_cast<const uint8_t*>(theirs.Image->Bits);
  size_t differ = 0, inked = 0;
  for (size_t i = 0; i < bytes; ++i) {
    differ += a[i] != b[i];
    // Guards against a hollow match in which both sides leave the surface blank.
    inked += a[i] != 0xFF;
  }
  if (differ != 0 || inked == 0) {
    state.SkipWithError(("the two sides' pixels differ: " + std::to_string(differ) + " bytes").c_str());
    return;
  }
  double o = 0, r = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (oursFirst) runOurs(); else runRef();
    // One reading ends the first side's time and starts the second's, so nothing falls between
    // them.
    auto t1 = std::chrono::steady_clock::now();
    if (oursFirst) runRef(); else runOurs();
    auto t2 = std::chrono::steady_clock::now();
    double first = Seconds(t1 - t0), second = Seconds(t2 - t1);
    double mine = oursFirst ? first : second;
    o += mine;
    r += oursFirst ? second : first;
    oursFirst = !oursFirst;
    // Only our side's time is reported to the library; FreeType's shows up through the ratio
    // counter alone.
    state.SetIterationTime(mine);
  }
  // A ratio of the summed times, so single noisy iterations weigh little.
  state.counters["ratio_vs_freetype"] = o / r;
  state.SetLabel("2,000 characters, P_Normal, wrapped at words, pixels equal");
}
BENCHMARK(BM_WrappedParagraph)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
