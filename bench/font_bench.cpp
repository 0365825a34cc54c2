// A 2,000-character wrapped paragraph drawn in P_Normal onto a 32-bpp
// surface, against FreeType loading, rendering and blending the same glyphs
// directly (target: ours <= 1.0x); the two sides alternate which runs first.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cmath>
#include <string>

#include "foundation/SharedLibs.h"
#include "graphics/DIBmp.h"
#include "graphics/QuickFont.h"

namespace {

std::u16string Paragraph() {
  const std::u16string words[] = {u"orbit", u"controller", u"three", u"axis", u"smoother", u"mapping", u"curve",
                                  u"Output", u"X", u"Y", u"Z", u"host", u"tick,", u"value."};
  std::u16string t;
  for (size_t i = 0; t.size() < 2000; ++i) t += words[(i * 7) % std::size(words)] + u" ";
  t.resize(2000);
  return t;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The reference: per character load, render, blend at a pen that wraps at
// the width (no kerning, no layout beyond that).
struct Reference {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  explicit Reference(const TQuickFont& F) {
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, F.FontFile().c_str(), 0, &face);
    FT_Set_Char_Size(face, (FT_F26Dot6)std::lround(F.Height() * F.Aspect() * 64.0),
                     (FT_F26Dot6)std::lround(F.Height() * 64.0), 72, 72);
  }
  ~Reference() {
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  void Draw(TDIB& Dib, const std::u16string& Text) {
    double pen = 0;
    int line = 0;
    const int lh = (int)(face->size->metrics.height >> 6), base = (int)(face->size->metrics.ascender >> 6);
    for (char16_t c : Text) {
      if (FT_Load_Char(face, c, FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) continue;
      if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
      double adv = face->glyph->advance.x / 64.0;
      if (pen + adv > Dib.Width) {
        pen = 0;
        ++line;
      }
      const FT_Bitmap& bm = face->glyph->bitmap;
      int x0 = (int)pen + face->glyph->bitmap_left, y0 = line * lh + base - face->glyph->bitmap_top;
      for (unsigned y = 0; y < bm.rows; ++y) {
        int yy = y0 + (int)y;
        if (yy < 0 || yy >= Dib.Height) continue;
        for (unsigned x = 0; x < bm.width; ++x) {
          int xx = x0 + (int)x;
          uint8_t a = bm.buffer[y * bm.pitch + x];
          if (xx < 0 || xx >= Dib.Width || !a) continue;
          uint8_t* p = Dib.GetPixelAddress(xx, yy);
          for (int b = 0; b < 4; ++b) p[b] = (uint8_t)((255 * a + p[b] * (255 - a)) / 255);
        }
      }
      pen += adv;
    }
  }
};

void BM_WrappedParagraph(benchmark::State& state) {
  SharedDllFolder = ORBIT_BIN_DIR "/";
  TQuickFont font;
  font.SetName("P_Normal");
  Reference ref(font);
  const std::u16string text = Paragraph();
  TDIB ours(600, 600, 32, true), theirs(600, 600, 32, true);
  double o = 0, r = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    auto runOurs = [&] {
      TQFRect rect{0, 0, 600, 600};
      ours.DrawTextF(&font, text, rect, 0x800, 0x000000, 272);
    };
    auto runRef = [&] { ref.Draw(theirs, text); };
    auto t0 = std::chrono::steady_clock::now();
    if (oursFirst) runOurs(); else runRef();
    auto t1 = std::chrono::steady_clock::now();
    if (oursFirst) runRef(); else runOurs();
    auto t2 = std::chrono::steady_clock::now();
    double first = Seconds(t1 - t0), second = Seconds(t2 - t1);
    double mine = oursFirst ? first : second;
    o += mine;
    r += oursFirst ? second : first;
    oursFirst = !oursFirst;
    state.SetIterationTime(mine);
  }
  state.counters["ratio_vs_freetype"] = o / r;
  state.SetLabel("2,000 characters, P_Normal, wrapped at words");
}
BENCHMARK(BM_WrappedParagraph)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
