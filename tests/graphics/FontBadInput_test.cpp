// Font files and texts from outside: unloadable files fall back, odd texts
// and sizes give no pixels and no huge allocation, never a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "foundation/FontCacheLib.h"
#include "graphics/DIBmp.h"
#include "graphics/QuickFont.h"
#include "graphics/support/FontTestEnv.h"

namespace {

// Writes the bytes and returns the path. The stream is a temporary that ends with its statement,
// so the file is flushed and closed before a font loader can open it.
std::string TempFile(const std::string& Name, const std::string& Bytes) {
  std::string dir = std::filesystem::temp_directory_path() / "orbit-font-tests";
  std::filesystem::create_directories(dir);
  std::string path = dir + "/" + Name;
  std::ofstream(path, std::ios::binary) << Bytes;
  return path;
}

// Returns at most the first N bytes. A shorter file makes the read fail part way, so the string is
// cut to the number of bytes that really arrived.
std::string Head(const std::string& Path, size_t N) {
  std::ifstream in(Path, std::ios::binary);
  std::string s(N, '\0');
  in.read(s.data(), (std::streamsize)N);
  s.resize((size_t)in.gcount());
  return s;
}

struct Drawn {
  int Inked = 0;
  Double Width = 0;
};

// Draws white text on a zero-filled surface and counts the pixels whose second byte is no longer
// zero. The width comes from a separate measurement without a rectangle, so text too long for the
// 120 pixels still reports its full advance.
Drawn Draw(TQuickFont& f, const std::u16string& Text) {
  TDIB dib(120, 40, 32, true);
  TQFRect r{2, 2, 118, 38};
  dib.DrawTextF(&f, Text, r, 0, 0xFFFFFF, 272);
  Drawn d;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) d.Inked += dib.GetPixelAddress(x, y)[1] != 0;
  Double h;
  f.MeasureTextF(Text, d.Width, h, 0);
  return d;
}

// The name given to the font is a file path, and the caller owns the result. All fonts get the
// same height of 14, so ink and widths from different files can be compared.
TQuickFont* On(const std::string& File, Integer RenderFlags = 0) {
  UseTestFonts();
  auto* f = new TQuickFont();
  f->SetName(File);
  f->SetRenderFlags(RenderFlags);
  f->SetHeight(14);
  return f;
}

}  // namespace

TEST(FontBadInput, UnloadableTextFontsFallBackToOpenSans) {
  std::unique_ptr<TQuickFont> open(On(ProgramFont("OpenSans-Regular.ttf")));
  Drawn want = Draw(*open, u"Fallback");
  // Without this the comparisons below could pass with every drawing blank.
  ASSERT_GT(want.Inked, 20);
  // Four ways to fail: no such file, a font cut off after 1000 bytes, a file that is plain words,
  // and one with no bytes at all.
  const std::string files[] = {
      "/nonexistent/font.ttf",
      TempFile("truncated.ttf", Head(ProgramFont("arial.ttf"), 1000)),
      TempFile("foreign.ttf", "This is not a font at all, only words.\n"),
      TempFile("empty.ttf", ""),
  };
  for (const std::string& file : files) {
    std::unique_ptr<TQuickFont> f(On(file));
    Drawn got = Draw(*f, u"Fallback");
    EXPECT_EQ(got.Inked, want.Inked) << file;
    EXPECT_DOUBLE_EQ(got.Width, want.Width) << file;
    // A glyph font on the same file draws nothing.
    std::unique_ptr<TQuickFont> g(On(file, 0x20));
    Drawn none = Draw(*g, u"Fallback");
    EXPECT_EQ(none.Inked, 0) << file;
    EXPECT_DOUBLE_EQ(none.Width, 0) << file;
  }
}

TEST(FontBadInput, MissingCharactersComeFromDejaVuSans) {
  std::unique_ptr<TQuickFont> open(On(ProgramFont("OpenSans-Regular.ttf")));
  std::unique_ptr<TQuickFont> dejavu(On("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  for (char16_t c : {u'\u2605', u'\u25AA', u'\u25AB'}) {
    Drawn a = Draw(*open, std::u16string(1, c)), b = Draw(*dejavu, std::u16string(1, c));
    EXPECT_GT(a.Inked, 0) << (int)c;
    // Equal advances at the same height show that the character was taken from DejaVu Sans and not
    // drawn as some placeholder box.
    EXPECT_DOUBLE_EQ(a.Width, b.Width) << (int)c;
  }
}

TEST(FontBadInput, OddTextsAndStateSwitches) {
  std::unique_ptr<TQuickFont> f(On(ProgramFont("OpenSans-Regular.ttf")));
  Drawn ab = Draw(*f, u"ab");
  // Each string is "ab" with extra units that must take no room, so all of them have to measure
  // exactly as wide as "ab".
  const std::u16string same[] = {
      std::u16string(u"a") + (char16_t)0xD800 + u"b",  // lone high surrogate
      std::u16string(u"a") + (char16_t)0xDC00 + u"b",  // lone low surrogate
      std::u16string(u"ab") + (char16_t)0xD83D,        // high surrogate at the end
      u"a\uE410b", u"a\uE5FFb", u"a\uE400\uE500b", u"\uE5FFab",
  };
  for (const auto& t : same) EXPECT_DOUBLE_EQ(Draw(*f, t).Width, ab.Width) << t.size();
  // Weight and opacity switches change the ink, not the advance.
  Drawn heavy = Draw(*f, u"\uE430ab"), faint = Draw(*f, u"\uE540ab");
  EXPECT_GT(heavy.Inked, ab.Inked);
  EXPECT_DOUBLE_EQ(heavy.Width, ab.Width);
  TDIB lite(60, 30, 32, true), full(60, 30, 32, true);
  TQFRect r1{2, 2, 58, 28}, r2{2, 2, 58, 28};
  // U+2588 is a solid block, so its brightest pixel shows the opacity directly: 255 without the
  // switch and about 64, a quarter, with it.
  lite.DrawTextF(f.get(), u"\uE540\u2588", r1, 0, 0xFFFFFF, 256);
  full.DrawTextF(f.get(), u"\u2588", r2, 0, 0xFFFFFF, 256);
  int maxLite = 0, maxFull = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      maxLite = std::max<int>(maxLite, lite.GetPixelAddress(x, y)[1]);
      maxFull = std::max<int>(maxFull, full.GetPixelAddress(x, y)[1]);
    }
  EXPECT_EQ(maxFull, 255);
  EXPECT_NEAR(maxLite, 64, 2);
  EXPECT_GT(faint.Inked, 0);
  EXPECT_DOUBLE_EQ(Draw(*f, u"").Width, 0);
}

// NaN, zero, negative or huge sizes and spacings: no pixels, at once.
TEST(FontBadInput, OddSizesAndSpacingsDrawNothing) {
  UseTestFonts();
  // Everything below calls through this entry point, so the test stops here if it is not set.
  ASSERT_NE(FontCacheEntries().AcquireFont, nullptr);
  std::string file = ProgramFont("OpenSans-Regular.ttf");
  // Builds a fresh valid set for each case, so a row in the table spoils exactly one field and a
  // blank result can be blamed on that value.
  auto params = [] {
    TFontCacheParams p{};
    p.Height = 14;
    p.Aspect = 1;
    p.Sharpness = 1;
    p.Filter = QFF_Default;
    p.Hinting = QFH_Default;
    return p;
  };
  const Single nan = std::nanf(""), inf = INFINITY;
  const struct {
    Single TFontCacheParams::*Field;
    Single Value;
  } bad[] = {{&TFontCacheParams::Height, nan},       {&TFontCacheParams::Height, 0},
             {&TFontCacheParams::Height, -5},        {&TFontCacheParams::Height, 1e9f},
             {&TFontCacheParams::Aspect, nan},       {&TFontCacheParams::Aspect, 0},
             {&TFontCacheParams::Aspect, 1e7f},      {&TFontCacheParams::Weight, inf},
             {&TFontCacheParams::Weight, 1e6f},      {&TFontCacheParams::Italic, nan},
             {&TFontCacheParams::Sharpness, -1},     {&TFontCacheParams::WeightAspect, nan}};
  std::u16string text = u"Huge?";
  auto render = [&](IFontCacheFont* font, Double xs, Double ys, Double mx) {
    std::vector<uint32_t> px(100 * 40, 0);
    TFontCacheRequest q{};
    q.Pixels = px.data();
    // The stride is in bytes: 100 pixels of 4 bytes each.
    q.Stride = 400;
    q.ClipWidth = 100;
    q.ClipHeight = 40;
    q.Right = 100;
    q.Bottom = 40;
    // The request holds a bare pointer into the string, which is declared outside the lambda and
    // so outlives each Render call.
    q.Text = text.c_str();
    q.Colour = 0xFFFFFF;
    q.Alpha = 272;
    q.Flags = QFR_LayoutBox;
    q.XSpacing = xs;
    q.YSpacing = ys;
    q.MaxXSpacing = mx;
    font->Render(&q);
    int inked = 0;
    for (uint32_t p : px) inked += p != 0;
    return inked;
  };
  for (const auto& b : bad) {
    TFontCacheParams p = params();
    p.*b.Field = b.Value;
    IFontCacheFont* font = FontCacheEntries().AcquireFont(file.c_str(), &p);
    // Bad sizes do not make AcquireFont fail: it still returns a font, which then draws nothing
    // and reports a baseline of 0.
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(render(font, 0, 1, 8), 0) << b.Value;
    TFontCacheMetrics m{};
    font->GetMetrics(&m);
    EXPECT_EQ(m.Words[QFM_Baseline].I, 0);
    // Each acquired font has to be released by its caller, the blank ones included.
    font->Release();
  }
  TFontCacheParams p = params();
  IFontCacheFont* font = FontCacheEntries().AcquireFont(file.c_str(), &p);
  // The control case: the same request with valid parameters does draw, so the zeros above come
  // from the bad values and not from the request.
  EXPECT_GT(render(font, 0, 1, 8), 0);
  // Puts each bad value into the letter spacing, the line spacing and the spacing limit in turn,
  // with the other two left at values known to draw.
  for (Double s : {(Double)NAN, (Double)INFINITY, 1e30, -1e30}) {
    EXPECT_EQ(render(font, s, 1, 8), 0) << s;
    EXPECT_EQ(render(font, 0, s, 8), 0) << s;
    EXPECT_EQ(render(font, 0, 1, s), 0) << s;
  }
  font->Release();
  // Missing parameters are the one case here where no font comes back at all.
  EXPECT_EQ(FontCacheEntries().AcquireFont(file.c_str(), nullptr), nullptr);
  // Through the surface: a rectangle with NaN or beyond any surface.
  TQuickFont q;
  q.SetName(file);
  TDIB dib(40, 20, 32, true);
  for (Double v : {(Double)NAN, 1e300}) {
    TQFRect r{0, 0, v, 20};
    dib.DrawTextF(&q, "Huge?", r, QFR_LayoutBox, 0xFFFFFF, 272);
    // The measured edge comes back as 0, so neither NaN nor the huge value is passed on to a
    // caller's layout.
    EXPECT_DOUBLE_EQ(r.Right, 0);
  }
}
