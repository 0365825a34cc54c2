// Metrics, advances and coverage of the font-cache library's font objects
// against FreeType used directly on the same files.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <freetype/ftoutln.h>
#include <freetype/tttables.h>

#include <cmath>

#include "graphics/DIBmp.h"
#include "graphics/QuickFont.h"
#include "graphics/support/FontTestEnv.h"

namespace {

// Checks TQuickFont's line height, x-height, measured widths and drawn pixels against values
// worked out from FreeType on the same font file. Reference holds a FreeType face at a given pixel
// height, and FontOn builds a TQuickFont for that file and height. The tests pair the two, convert
// FreeType's design units and 26.6 values to pixels, and compare. The caller of FontOn owns the
// font it returns.
struct Reference {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  Reference(const std::string& File, Single Height) {
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, File.c_str(), 0, &face);
    // Sizes are in 1/64 point. At 72 dpi a point is one pixel, so a height of 11 is passed as 704
    // and gives an 11-pixel em.
    FT_Set_Char_Size(face, (FT_F26Dot6)std::lround(Height * 64.0), (FT_F26Dot6)std::lround(Height * 64.0), 72, 72);
  }
  // The face goes first, because closing the library also destroys the faces still open in it.
  ~Reference() {
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  // Scales the design-unit ascender without rounding it; callers round it themselves.
  Double Ascender() const { return face->ascender * (Double)face->size->metrics.y_ppem / face->units_per_EM; }
};

TQuickFont* FontOn(const std::string& File, Single Height, TQFHinting Hinting = QFH_Default) {
  UseTestFonts();
  auto* f = new TQuickFont();
  f->SetName(File);
  f->SetHeight(Height);
  f->SetHinting(Hinting);
  return f;
}

const char* const kFaces[] = {"OpenSans-Regular.ttf", "lucon.ttf", "arial.ttf"};

}  // namespace

TEST(FontMetrics, LineHeightXHeightAndBaselineMatchFreeType) {
  for (const char* file : kFaces)
    for (Single h : {9.0f, 11.0f, 16.0f, 23.0f}) {
      Reference ref(ProgramFont(file), h);
      ASSERT_NE(ref.face, nullptr);
      std::unique_ptr<TQuickFont> f(FontOn(ProgramFont(file), h));
      Double scale = (Double)h / ref.face->units_per_EM;
      // FreeType's descender is negative below the baseline, so the sign is turned to make asc +
      // desc the full line height.
      Double asc = ref.face->ascender * scale, desc = -ref.face->descender * scale;
      auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ref.face, FT_SFNT_OS2));
      ASSERT_NE(os2, nullptr);
      EXPECT_NEAR(f->GetLineHeight(), asc + desc, 1e-3) << file << " " << h;
      // The OS/2 x-height, else the top of the unhinted "x".
      Double xh = os2->version >= 2 ? os2->sxHeight * scale : 0;
      // Tables before version 2 have no sxHeight, and newer ones may hold zero; both cases measure
      // the glyph instead.
      if (xh <= 0) {
        ASSERT_EQ(FT_Load_Char(ref.face, 'x', FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
        FT_BBox box;
        FT_Outline_Get_CBox(&ref.face->glyph->outline, &box);
        xh = box.yMax / 64.0;
      }
      EXPECT_NEAR(f->GetXHeight(), xh, 1e-3) << file << " " << h;
      // With an ascent of 17.1 and an x-height of 8.6 this is 2 * 18 - 9 - 1 = 26.
      EXPECT_EQ(f->GetCenteredLineHeight(), 2 * (Integer)std::ceil(asc) - (Integer)std::nearbyint(xh) - 1);
      EXPECT_EQ(f->GetLineSpacing(), (Integer)std::nearbyint((Single)(asc + desc)));
    }
}

// Width = advances + kerning + XSpacing between neighbours.
TEST(FontMetrics, MeasureIsAdvancesKerningAndSpacing) {
  const char16_t text[] = u"AVAWTo. Hi, fly!";
  for (const char* file : kFaces)
    for (Single h : {11.0f, 20.0f})
      for (TQFHinting hinting : {QFH_None, QFH_Default, QFH_Internal}) {
        Reference ref(ProgramFont(file), h);
        std::unique_ptr<TQuickFont> f(FontOn(ProgramFont(file), h, hinting));
        f->XSpacing = 0.75;
        // Advances depend on the hinting, so each mode needs the matching load flags: unhinted,
        // light auto-hinter, or the font's own instructions without the auto-hinter.
        FT_Int32 load = hinting == QFH_None     ? FT_LOAD_NO_HINTING
                        : hinting == QFH_Default ? FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LIGHT
                                                 : FT_LOAD_NO_AUTOHINT;
        Double want = 0;
        FT_UInt prev = 0;
        for (const char16_t* c = text; *c; ++c) {
          FT_UInt gi = FT_Get_Char_Index(ref.face, *c);
          ASSERT_EQ(FT_Load_Glyph(ref.face, gi, load | FT_LOAD_NO_BITMAP), 0);
          // Zero means there is no left neighbour yet, so the 16 characters get 15 gaps, or 11.25
          // pixels of spacing.
          if (prev) {
            FT_Vector k{0, 0};
            // Unfitted kerning keeps its fractions; the fitted kind is rounded to whole pixels and
            // would not add up to the measured width.
            FT_Get_Kerning(ref.face, prev, gi, FT_KERNING_UNFITTED, &k);
            want += k.x / 64.0 + 0.75;
          }
          want += ref.face->glyph->advance.x / 64.0;
          prev = gi;
        }
        Double w = 0, hgt = 0;
        f->MeasureTextF(std::u16string(text), w, hgt, 0);
        EXPECT_NEAR(w, want, 1e-6) << file << " " << h << " hinting " << hinting;
        EXPECT_NEAR(hgt, f->GetLineHeight(), 1e-4);
        Integer iw = 0, ih = 0;
        f->MeasureText("AVAWTo. Hi, fly!", iw, ih, 0);
        // The whole-number width rounds up. Taking off 1e-9 first keeps summation noise from
        // turning 100.0000000001 into 101.
        EXPECT_EQ(iw, (Integer)std::ceil(want - 1e-9));
      }
}

// QFF_None with sharpness 1 draws FreeType's own coverage (within one level).
TEST(FontMetrics, RawCoverageIsFreeTypesBitmap) {
  for (const char* file : {"OpenSans-Regular.ttf", "lucon.ttf"}) {
    const Single h = 17;
    Reference ref(ProgramFont(file), h);
    std::unique_ptr<TQuickFont> f(FontOn(ProgramFont(file), h, QFH_Light));
    f->SetFilter(QFF_None);
    for (char16_t ch : {u'g', u'A', u'@'}) {
      TDIB dib(60, 60, 32, true);
      TQFRect r{10, 10, 60, 60};
      // White text on an empty bitmap makes each colour byte equal to the coverage, so one channel
      // can be compared with FreeType's grey level.
      dib.DrawTextF(f.get(), std::u16string(1, ch), r, 0, 0xFFFFFF, 256);
      FT_UInt gi = FT_Get_Char_Index(ref.face, ch);
      ASSERT_EQ(FT_Load_Glyph(ref.face, gi, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP), 0);
      ASSERT_EQ(FT_Render_Glyph(ref.face->glyph, FT_RENDER_MODE_NORMAL), 0);
      const FT_Bitmap& bm = ref.face->glyph->bitmap;
      // The baseline lies below the rectangle's top by the ascent rounded up: an ascent of 18.2
      // gives 10 + 19 = 29.
      Integer base = 10 + (Integer)std::ceil(ref.Ascender());
      Integer x0 = 10 + ref.face->glyph->bitmap_left, y0 = base - ref.face->glyph->bitmap_top;
      int worst = 0, inked = 0;
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
          // Outside the glyph's box the expected value stays 0, so stray ink anywhere on the
          // bitmap counts as an error.
          int want = 0;
          if (x >= x0 && y >= y0 && x < x0 + (int)bm.width && y < y0 + (int)bm.rows)
            want = bm.buffer[(y - y0) * bm.pitch + (x - x0)];
          int got = dib.GetPixelAddress(x, y)[1];
          worst = std::max(worst, std::abs(got - want));
          inked += want > 0;
        }
      // Without this, a glyph that rendered empty in both places would pass.
      EXPECT_GT(inked, 10);
      EXPECT_LE(worst, 1) << file << " " << (char)ch;
    }
  }
}
