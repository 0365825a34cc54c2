// The project's glyph and cursor fonts: every listed code is in the cmap with
// ink inside the em, builds are reproducible, a specimen of everything, and
// goldens of the controller editor window's button glyphs.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <freetype/ftoutln.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "graphics/DIBmp.h"
#include "graphics/QuickFont.h"
#include "graphics/support/FontTestEnv.h"
#include "ui/support/Golden.h"
#include "vcl/SysUtils.h"

namespace {

struct Entry {
  uint32_t Code;
  std::string File, Role;
};

// Reads tab-separated rows of code, file, advance and role, skipping blank lines and those that
// start with #. A list that can't be opened gives an empty vector, which the minimum counts in the
// first test turn into a failure.
std::vector<Entry> Manifest(const std::string& Font) {
  std::vector<Entry> out;
  std::ifstream in(std::string(ORBIT_FONT_SOURCES) + "/" + Font + ".tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string code, file, advance, role;
    std::getline(s, code, '\t');
    std::getline(s, file, '\t');
    // The advance is read just to step over its column; Entry doesn't keep it.
    std::getline(s, advance, '\t');
    std::getline(s, role);
    // The first two characters of the code are dropped and the rest is read as hex, so U+F05B
    // gives 0xF05B. A code without hex digits after them makes stoul throw.
    out.push_back(Entry{(uint32_t)std::stoul(code.substr(2), nullptr, 16), file, role});
  }
  return out;
}

// A file that can't be opened reads as an empty string, not as an error.
std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(GlyphFonts, EveryListedCodeHasInkInsideTheEm) {
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  struct Font {
    const char* Name;
    // A floor, not an exact count: glyphs can be added without touching the test, but a list that
    // shrinks or is not found fails.
    size_t AtLeast;
  } fonts[] = {{"CVGlyphsEx", 150}, {"CVCursors", 33}};
  for (const Font& f : fonts) {
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, ProgramFont(std::string(f.Name) + ".cvfont").c_str(), 0, &face), 0) << f.Name;
    EXPECT_EQ(face->units_per_EM, 1024);
    auto entries = Manifest(f.Name);
    EXPECT_GE(entries.size(), f.AtLeast);
    for (const Entry& e : entries) {
      // Index 0 is the missing-glyph box, so a code that isn't in the cmap shows up here as 0.
      FT_UInt gi = FT_Get_Char_Index(face, e.Code);
      ASSERT_NE(gi, 0u) << f.Name << " U+" << std::hex << e.Code;
      // Without scaling the outline stays in font units, so the limits below are in 1024ths of the
      // em, 64 to a pixel of the 16 x 16 grid.
      ASSERT_EQ(FT_Load_Glyph(face, gi, FT_LOAD_NO_SCALE), 0);
      FT_BBox box;
      // The control box also takes in the off-curve points, so it is never smaller than the ink; a
      // control point outside the em fails even where the curve itself stays inside.
      FT_Outline_Get_CBox(&face->glyph->outline, &box);
      EXPECT_GT(face->glyph->outline.n_points, 0) << e.File;
      EXPECT_LT(box.xMin, box.xMax) << e.File;
      EXPECT_LT(box.yMin, box.yMax) << e.File;
      if (std::string(f.Name) == "CVGlyphsEx") {
        // The 16 x 16 grid: baseline at row 14, ascent 896, descent 128.
        EXPECT_GE(box.xMin, 0) << e.File;
        EXPECT_LE(box.xMax, 1024) << e.File;
        EXPECT_GE(box.yMin, -128) << e.File;
        EXPECT_LE(box.yMax, 896) << e.File;
      } else {
        // Around the hot spot, one pixel (64 units) below the origin.
        EXPECT_LE(box.xMax - box.xMin, 1024) << e.File;
        EXPECT_LE(box.yMax - box.yMin, 1024) << e.File;
        // Together these four checks put the point (0, -64) inside the box or on its edge, so the
        // hot spot can't lie apart from the cursor's drawing.
        EXPECT_LE(box.xMin, 0) << e.File;
        EXPECT_GE(box.xMax, 0) << e.File;
        EXPECT_LE(box.yMin, -64) << e.File;
        EXPECT_GE(box.yMax, -64) << e.File;
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  // The codes the toolkit relies on.
  auto glyphs = Manifest("CVGlyphsEx");
  std::vector<uint32_t> codes;
  for (const Entry& e : glyphs) codes.push_back(e.Code);
  // These codes are written out and not taken from the list, so dropping a row from the list fails
  // here although the loop above would no longer look for it.
  std::vector<uint32_t> wanted = {'a', 'b', 'c', 'd', 'j', 'l', 'm', 'n', 'o', 'p', 'q', 0xF05B, 0xF0AA, 0xF400 + 239};
  for (uint32_t c = 0xF0B0; c <= 0xF0B2; ++c) wanted.push_back(c);
  for (uint32_t c = 0xF088; c <= 0xF08C; ++c) wanted.push_back(c);
  for (uint32_t c = 0xF09E; c <= 0xF0A8; ++c) wanted.push_back(c);
  // The run is 0xF401 to 0xF481; 0xF4EF, which is 0xF400 + 239, stands alone in the list above.
  for (uint32_t c = 1; c <= 129; ++c) wanted.push_back(0xF400 + c);
  for (uint32_t w : wanted) EXPECT_NE(std::find(codes.begin(), codes.end(), w), codes.end()) << std::hex << w;
}

// Builds the cursor font again into the test output folder and compares it with the one the
// program uses. SOURCE_DATE_EPOCH gives tools that honour it a fixed time, in place of the clock,
// for the stamps they write.
TEST(GlyphFonts, TwoBuildsAreByteIdentical) {
  std::string out = std::string(ORBIT_BIN_DIR) + "/../test-output";
  std::string src = ORBIT_FONT_SOURCES;
  std::string cmd = "mkdir -p " + out + " && SOURCE_DATE_EPOCH=1700000000 /usr/bin/python3 " + src +
                    "/build_glyph_font.py " + src + "/CVCursors.tsv " + src + "/CVCursors " + out +
                    "/again.cvfont CVCursors --cursor >/dev/null 2>&1";
  // The commands are chained, so a failed mkdir also gives a non-zero status. The script's output
  // is discarded; run the command by hand to see why it failed.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string a = ReadFile(out + "/again.cvfont"), b = ReadFile(ProgramFont("CVCursors.cvfont"));
  // Two unreadable files would both read as empty and compare equal.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

// A specimen for review by eye: every preset, every glyph code labelled,
// each cursor with its hot spot marked in red.
TEST(GlyphFonts, Specimen) {
  UseTestFonts();
  auto glyphs = Manifest("CVGlyphsEx");
  auto cursors = Manifest("CVCursors");
  const int cell = 44, cols = 16;
  // Rounds up to whole rows: 183 entries give (183 + 15) / 16 = 12.
  int rows = (int)((glyphs.size() + cursors.size() + cols - 1) / cols);
  // The top 300 pixels hold the preset lines and the filter row; the grid of cells starts below
  // them. More presets or larger ones need a larger offset here and in top.
  TDIB dib(cols * cell, 300 + rows * cell, 32, true);
  dib.FillRect(dib.GetBoundsRect(), 0xFFFFFF, 256);
  TQuickFont label;
  label.SetName("P_Tiny");
  int y = 4;
  for (Integer i = 0; i < PresetCount(); ++i) {
    TQuickFont f;
    f.SetName(GetPreset(i)->Name());
    // Presets with this flag get no text line; the cursor font below is drawn with the same flag
    // set.
    if (f.RenderFlags() & 0x20) continue;
    TQFRect r{4, (Double)y, 700, (Double)y + 30};
    dib.DrawTextF(&f, f.Name() + ": The quick brown fox jumps over 0123456789 \u2605\u25AA\u2026", r, 0, 0, 272);
    y += (int)f.GetLineSpacing() + 2;
  }
  // The filters, a slant and a weight range on one face.
  int fx = 4;
  // Steps through the enum by number, so it relies on the filters having consecutive values from
  // QFF_None to QFF_OutGlow.
  for (int filter = QFF_None; filter <= QFF_OutGlow; ++filter) {
    TQuickFont f;
    f.SetName("P_Large");
    f.SetFilter((TQFFilter)filter);
    // The slant and the weight each borrow one filter's sample: QFF_Default is drawn slanted and
    // QFF_Sharper at weight 1.5, while the others keep their own weight.
    f.SetItalic(filter == QFF_Default ? 0.6f : 0);
    f.SetWeight(filter == QFF_Sharper ? 1.5f : f.Weight());
    TQFRect r{(Double)fx, (Double)y + 4, (Double)fx + 70, (Double)y + 30};
    dib.DrawTextF(&f, "Filter" + std::to_string(filter), r, 0, 0x3050A0, 272);
    fx += 70;
  }
  TQuickFont glyph;
  glyph.SetName("P_CVGlyphs");
  glyph.SetHeight(24);
  TQuickFont cursor;
  cursor.SetName(FontFolders()[1] + "CVCursors.cvfont");
  cursor.SetHeight(16);
  cursor.SetRenderFlags(0x20);
  int top = 300, n = 0;
  // Gives the corner of the next cell and moves on. Both loops share n, so the cursors follow
  // straight after the glyphs: entry 17 lands at x = 44, y = 344.
  auto place = [&](int& x0, int& y0) {
    x0 = (n % cols) * cell;
    y0 = top + (n / cols) * cell;
    ++n;
  };
  for (const Entry& e : glyphs) {
    int x0, y0;
    place(x0, y0);
    dib.FrameRect(TRect{x0, y0, x0 + cell, y0 + cell}, 0xDDDDDD, 256, 1);
    TQFRect r{(Double)x0, (Double)y0 + 2, (Double)x0 + cell, (Double)y0 + 30};
    // One UTF-16 unit holds the code, so listed codes have to stay below 0x10000.
    dib.DrawTextF(&glyph, Utf16ToUtf8(std::u16string(1, (char16_t)e.Code)), r, 2, 0x202020, 272);
    char code[16];
    // ASCII codes are labelled with their character, the rest in hex, as F0B0.
    std::snprintf(code, sizeof code, e.Code < 0x80 ? "%c" : "%X", e.Code);
    TQFRect l{(Double)x0, (Double)y0 + 31, (Double)x0 + cell, (Double)y0 + cell};
    dib.DrawTextF(&label, code, l, 2, 0x0060A0, 272);
  }
  for (const Entry& e : cursors) {
    int x0, y0;
    place(x0, y0);
    dib.FrameRect(TRect{x0, y0, x0 + cell, y0 + cell}, 0xDDDDDD, 256, 1);
    int hx = x0 + 14, hy = y0 + 10;
    // Baseline on the top edge: the hot spot is one pixel below the origin.
    TQFRect r{(Double)hx, (Double)hy - 1, (Double)hx + 30, (Double)hy + 30};
    // The code is passed as a single char, so cursor codes must be plain ASCII; a private-use code
    // would be cut to its low byte.
    dib.DrawTextF(&cursor, String(1, (char)e.Code), r, 0x08, 0x000000, 272);
    // Drawn after the cursor, so the mark stays visible on top of its ink.
    dib.FillRect(TRect{hx, hy, hx + 1, hy + 1}, 0xFF0000, 256);
    TQFRect l{(Double)x0, (Double)y0 + 31, (Double)x0 + cell, (Double)y0 + cell};
    dib.DrawTextF(&label, String(1, (char)e.Code), l, 2, 0xA00000, 272);
  }
  SaveSurfacePng(dib, "glyph-specimen.png");
}

// The controller editor window's button glyphs at 16 px (96 PPI) and 32 px
// (192 PPI), light on the settings panel's grey as its buttons draw them:
// each inside its em box, centred across it, and as reviewed. The sheet
// shows them beside glyphs of the other buttons and menus for comparison.
TEST(GlyphFonts, ControllerEditorButtonGlyphs) {
  UseTestFonts();
  struct Glyph {
    uint32_t Code;
    const char* Name;
  } const glyphs[] = {{0xF0B0, "settings"}, {0xF0B1, "external-controller"}, {0xF0B2, "options"}};
  const uint32_t others[] = {0xF05B, 'm', 'b', 0xF0AA, 0xF089, 0xF423};
  // The panel colour carries its alpha byte because the ink search compares whole 32-bit pixels
  // with it.
  const uint32_t panel = 0xFF31373B, ink = 0xB9BFC3;
  // Owns the pictures until the contact sheet is saved, since the cells hold bare pointers to
  // them. Growing the vector moves the unique_ptrs, not the pictures.
  std::vector<std::unique_ptr<TDIB>> pics;
  std::vector<TContactCell> cells;
  for (int ppi : {96, 192}) {
    // At 96 PPI the em is 16 with a margin of 4, a picture of 24 x 24; at 192 everything doubles.
    // The margin is there so that ink outside the em box can be seen and measured.
    const int k = ppi / 96, em = 16 * k, margin = 4 * k;
    TQuickFont font;
    font.SetName("P_CVGlyphs");
    font.SetHeight((Single)em);
    auto draw = [&](uint32_t Code, const std::string& Label) {
      auto pic = std::make_unique<TDIB>(em + 2 * margin, em + 2 * margin, 32, true);
      pic->FillRect(pic->GetBoundsRect(), panel, 256);
      TQFRect r{(Double)margin, (Double)margin, (Double)(margin + em), (Double)(margin + em)};
      pic->DrawTextF(&font, Utf16ToUtf8(std::u16string(1, (char16_t)Code)), r, 0, ink, 272);
      // The pointer has to be taken before the move below, which leaves pic empty.
      cells.push_back({Label + " " + std::to_string(ppi), pic.get()});
      pics.push_back(std::move(pic));
      return pics.back().get();
    };
    for (const Glyph& g : glyphs) {
      SCOPED_TRACE(g.Name);
      TDIB* pic = draw(g.Code, g.Name);
      // The bounds start inside out, so a picture without ink keeps r = -1 and fails the check
      // after the loop. Right and bottom are exclusive.
      int l = pic->Width, t = pic->Height, r = -1, b = -1;
      for (int y = 0; y < pic->Height; ++y)
        for (int x = 0; x < pic->Width; ++x)
          if (*reinterpret_cast<uint32_t*>(pic->GetPixelAddress(x, y)) != panel) {
            l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
          }
      ASSERT_GT(r, l);
      EXPECT_GE(l, margin);
      EXPECT_GE(t, margin);
      EXPECT_LE(r, margin + em);
      EXPECT_LE(b, margin + em);
      // Both sides are twice a centre, which avoids halves: at 96 PPI ink from 5 to 20 gives 25
      // against 24. The allowance of 2 * k is therefore one pixel at 96 PPI and two at 192.
      EXPECT_LE(std::abs((l + r) - (2 * margin + em)), 2 * k) << "off centre: " << l << ".." << r;
      EXPECT_TRUE(MatchesGolden(*pic, "glyphs", std::string(g.Name) + "-" + std::to_string(ppi)));
    }
    // These are drawn for the sheet alone; neither their bounds nor a golden is checked.
    for (uint32_t c : others) {
      char code[16];
      std::snprintf(code, sizeof code, c < 0x80 ? "%c" : "%X", c);
      draw(c, code);
    }
  }
  SaveContactSheet("glyphs", "controller-editor-buttons", cells, 12);
}
