// Text on the raster surface: the request the surface fills, clipping,
// measuring, and the depths that take no pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "graphics/DIBmp.h"
#include "graphics/DIBmp_AGG.h"
#include "graphics/QuickFont.h"
#include "graphics/support/FontTestEnv.h"
#include "graphics/support/VectorSupport.h"

namespace {

struct Surface {
  TDIB dib{200, 60, 32, true};
  Surface() { dib.FillRect(dib.GetBoundsRect(), 0xFFFFFF, 256); }
  // Pixels that differ from white.
  int Inked(TRect r = TRect{-100000, -100000, 100000, 100000}) {
    int n = 0;
    for (int y = std::max(0, r.Top); y < std::min(dib.Height, r.Bottom); ++y)
      for (int x = std::max(0, r.Left); x < std::min(dib.Width, r.Right); ++x)
        if ((*reinterpret_cast<uint32_t*>(dib.GetPixelAddress(x, y)) & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
  }
  int TopInkRow() {
    for (int y = 0; y < dib.Height; ++y)
      if (Inked(TRect{0, y, dib.Width, y + 1})) return y;
    return -1;
  }
};

TQuickFont* NormalFont() {
  UseTestFonts();
  static TQuickFont* f = [] {
    auto* q = new TQuickFont();
    q->SetName("P_Normal");
    return q;
  }();
  return f;
}

}  // namespace

TEST(DIBText, DrawsMeasuresAndSaves) {
  Surface s;
  TQFRect r{4, 4, 196, 56};
  s.dib.DrawTextF(NormalFont(), "Hello, Orbit &Controller", r, 0, 0x000000, 272);
  EXPECT_GT(s.Inked(), 50);
  SaveSurfacePng(s.dib, "dibtext-hello.png");
}

namespace {

TQFRect Measure(TQuickFont* f, const std::u16string& t, Integer flags, TQFRect r = TQFRect{0, 0, 200, 60}) {
  TDIB dib(200, 60, 32, true);
  dib.DrawTextF(f, t, r, flags | QFR_MeasureOnly | ((flags & QFR_Measure) ? 0 : QFR_LayoutBox), 0, 272);
  return r;
}
Double WidthOf(TQuickFont* f, const std::u16string& t, Integer flags = 0) {
  Double w, h;
  f->MeasureTextF(t, w, h, flags);
  return w;
}

}  // namespace

TEST(DIBText, AlignmentsAndVerticalPlacement) {
  TQuickFont* f = NormalFont();
  Double w = WidthOf(f, u"Orbit");
  Double lh = f->GetLineHeight();
  TFontCacheMetrics m{};
  f->CachedFont()->GetMetrics(&m);
  Integer bl = m.Words[QFM_Baseline].I;
  const struct {
    Integer Flags;
    Double Left, Top;
  } cases[] = {
      {0, 10, 5},
      {1, 190 - w, 5},
      {2, 10 + (180 - w) / 2, 5},
      {0x10, 10, 55 - lh},
      {0x18, 10, 30 - lh / 2},
      {0x08, 10, 5.0 - bl},
      {0x20, 10, 30 + m.Words[QFM_CapHeight].S / 2 - bl},
  };
  for (const auto& c : cases) {
    TQFRect r = Measure(f, u"Orbit", c.Flags, TQFRect{10, 5, 190, 55});
    EXPECT_NEAR(r.Left, c.Left, 1e-6) << std::hex << c.Flags;
    EXPECT_NEAR(r.Top, c.Top, 1e-4) << std::hex << c.Flags;
    EXPECT_NEAR(r.Right - r.Left, w, 1e-6) << std::hex << c.Flags;
  }
  // Ink centred: the ink box's middle sits on the rectangle's middle (to a pixel).
  TQFRect ink = Measure(f, u"xoxo", 0x28 | QFR_InkBox, TQFRect{10, 5, 190, 55});
  EXPECT_NEAR((ink.Top + ink.Bottom) / 2, 30, 1.0);
}

TEST(DIBText, BreaksEllipsesAndFitting) {
  TQuickFont* f = NormalFont();
  Double lh = f->GetLineHeight();
  Double adv = lh * f->YSpacing;
  Double word = WidthOf(f, u"alpha beta");
  // Lines: CR, LF and CR LF break; a one-line flag keeps one line.
  Double alpha = WidthOf(f, u"alpha");
  const struct {
    const char16_t* Text;
    Integer Flags;
    int Lines;
    Double Width;
  } lines[] = {{u"a\rb", 0, 2, 500}, {u"a\nb", 0, 2, 500}, {u"a\r\nb", 0, 2, 500}, {u"a\r\n\r\nb", 0, 3, 500},
               {u"a\rb", 0x18, 1, 500}, {u"a\n", 0, 1, 500}, {u"a\r\n", 0, 1, 500}, {u"a\n", 0x4000000, 2, 500},
               {u"a\r\n", 0x4000000, 2, 500},
               {u"alpha beta alpha beta", 0x800, 2, word + 1}, {u"alpha beta alpha beta", 0, 1, word + 1},
               {u"alphaalpha", 0x400, 2, alpha + 1}, {u"alphaalpha", 0x800, 2, alpha + 1}};
  for (const auto& c : lines) {
    TQFRect r = Measure(f, c.Text, c.Flags, TQFRect{0, 0, c.Width, 500});
    EXPECT_NEAR(r.Bottom - r.Top, (c.Lines - 1) * adv + lh, 1e-4) << (int)c.Flags << " lines " << c.Lines;
    if (c.Flags & 0xC00) {
      EXPECT_LE(r.Right - r.Left, c.Width);
    }
  }
  // Word wrap puts "gamma" at the start of the second line.
  std::u16string t = u"alpha beta gamma";
  std::vector<TQFCharPos> pos(t.size());
  TQFRect r{0, 0, word + 1, 500};
  f->GetCharPositions(t, pos.data(), r, 0x800);
  EXPECT_FLOAT_EQ(pos[11].Left, 0);
  EXPECT_NEAR(pos[11].Top, adv, 1e-4);
  EXPECT_FLOAT_EQ(pos[0].Top, 0);
  // Ellipses keep the line inside the width, at its end, start or middle.
  std::u16string longText = u"The quick brown fox jumps over the lazy dog";
  Double full = WidthOf(f, longText);
  for (Integer e : {0x40, 0xC0, 0x100}) {
    TQFRect b = Measure(f, longText, e, TQFRect{0, 0, 80, 20});
    EXPECT_LE(b.Right - b.Left, 80) << e;
    EXPECT_GT(b.Right - b.Left, 60) << e;
    EXPECT_LT(b.Right - b.Left, full);
  }
  // Fitting spreads the spacing to the width, up to MaxXSpacing.
  Double narrow = WidthOf(f, u"abc");
  TQFRect fit = Measure(f, u"abc", 0x2000, TQFRect{0, 0, narrow + 6, 20});
  EXPECT_NEAR(fit.Right - fit.Left, narrow + 6, 1e-6);
  TQFRect capped = Measure(f, u"abc", 0x2000, TQFRect{0, 0, narrow + 100, 20});
  EXPECT_NEAR(capped.Right - capped.Left, narrow + 2 * f->MaxXSpacing, 1e-6);
  // Justified wrapped lines fill the width; the last line does not.
  std::u16string para = u"aa bb cc dd ee ff gg";
  Double jw = WidthOf(f, u"aa bb cc") + 3;
  std::vector<TQFCharPos> jp(para.size());
  TQFRect jr{0, 0, jw, 500};
  f->GetCharPositions(para, jp.data(), jr, 0x800 | 0x2000 | 0x4000);
  EXPECT_NEAR(jp[7].Right, jw, 1e-3);
  EXPECT_LT(jp[para.size() - 1].Right, jw - 1);
}

TEST(DIBText, AmpersandsBoxesAndPositions) {
  TQuickFont* f = NormalFont();
  EXPECT_DOUBLE_EQ(WidthOf(f, u"&File"), WidthOf(f, u"File"));
  EXPECT_DOUBLE_EQ(WidthOf(f, u"A&&B"), WidthOf(f, u"A&B", 0x8000));
  EXPECT_GT(WidthOf(f, u"&File", 0x8000), WidthOf(f, u"File"));
  // "&x" underlines x: more ink than without.
  Surface plain, underlined;
  TQFRect r1{4, 4, 196, 56}, r2{4, 4, 196, 56};
  plain.dib.DrawTextF(f, "File", r1, 0, 0, 272);
  underlined.dib.DrawTextF(f, "&File", r2, 0, 0, 272);
  EXPECT_GT(underlined.Inked(), plain.Inked());
  // Layout, ink and their union.
  TQFRect layout = Measure(f, u"gÅ", QFR_LayoutBox);
  TQFRect ink = Measure(f, u"gÅ", QFR_InkBox);
  TQFRect both = Measure(f, u"gÅ", QFR_Measure);
  EXPECT_DOUBLE_EQ(both.Left, std::min(layout.Left, ink.Left));
  EXPECT_DOUBLE_EQ(both.Top, std::min(layout.Top, ink.Top));
  EXPECT_DOUBLE_EQ(both.Right, std::max(layout.Right, ink.Right));
  EXPECT_DOUBLE_EQ(both.Bottom, std::max(layout.Bottom, ink.Bottom));
  EXPECT_LT(ink.Bottom - ink.Top, layout.Bottom - layout.Top + 2);
  EXPECT_GT(ink.Right - ink.Left, 3);
  // One position per UTF-16 unit: left to right, ending at the width.
  std::u16string t = u"Wa\U0001D11Ey&z";
  std::vector<TQFCharPos> pos(t.size());
  TQFRect r{0, 0, 500, 50};
  f->GetCharPositions(t, pos.data(), r, 0);
  for (size_t i = 1; i < t.size(); ++i) EXPECT_GE(pos[i].Left, pos[i - 1].Right - 1.0f) << i;
  EXPECT_FLOAT_EQ(pos[0].Left, 0);
  EXPECT_FLOAT_EQ(pos[3].Left, pos[3].Right);  // the pair's second unit
  EXPECT_FLOAT_EQ(pos[5].Left, pos[5].Right);  // the hidden "&"
  EXPECT_NEAR(pos.back().Right, r.Right, 1e-4);
}

TEST(DIBText, SurfaceRequest) {
  TQuickFont* f = NormalFont();
  // Alpha 0 draws nothing; measuring with alpha 0 still measures.
  Surface s;
  TQFRect r{4, 4, 196, 56};
  s.dib.DrawTextF(f, "Orbit", r, 0, 0, 0);
  EXPECT_EQ(s.Inked(), 0);
  TQFRect m{4, 4, 196, 56};
  s.dib.DrawTextF(f, "Orbit", m, QFR_LayoutBox, 0, 0);
  EXPECT_NEAR(m.Right - m.Left, WidthOf(f, u"Orbit"), 1e-6);
  EXPECT_EQ(s.Inked(), 0);
  // A rectangle outside the clip: nothing drawn, zero bounds, clip kept.
  s.dib.SetClipRect(TRect{0, 0, 100, 60});
  TQFRect out{120, 4, 190, 56};
  s.dib.DrawTextF(f, "Orbit", out, QFR_ClipToRect | QFR_LayoutBox, 0, 272);
  EXPECT_EQ(s.Inked(), 0);
  EXPECT_DOUBLE_EQ(out.Left, 0);
  EXPECT_DOUBLE_EQ(out.Right, 0);
  EXPECT_DOUBLE_EQ(out.Bottom, 0);
  EXPECT_EQ(s.dib.GetClipRect(), (TRect{0, 0, 100, 60}));
  // Clipping to the rectangle keeps pixels inside it.
  TQFRect half{4, 4, 20, 56};
  s.dib.DrawTextF(f, "Orbit Orbit", half, QFR_ClipToRect, 0, 272);
  EXPECT_GT(s.Inked(), 0);
  EXPECT_EQ(s.Inked(TRect{20, 0, 200, 60}), 0);
  EXPECT_EQ(s.dib.GetClipRect(), (TRect{0, 0, 100, 60}));
  // YOffset moves the text down.
  Surface a, b;
  TQFRect ra{4, 4, 196, 56}, rb{4, 4, 196, 56};
  a.dib.DrawTextF(f, "Orbit", ra, 0, 0, 272);
  f->YOffset = 2;
  b.dib.DrawTextF(f, "Orbit", rb, 0, 0, 272);
  // The layout box comes back without the offset, the ink box with it.
  TQFRect mb{4, 4, 196, 56}, ib{4, 4, 196, 56};
  b.dib.DrawTextF(f, "Orbit", mb, QFR_LayoutBox | QFR_MeasureOnly, 0, 272);
  b.dib.DrawTextF(f, "Orbit", ib, QFR_InkBox | QFR_MeasureOnly, 0, 272);
  f->YOffset = 0;
  TQFRect ia{4, 4, 196, 56};
  a.dib.DrawTextF(f, "Orbit", ia, QFR_InkBox | QFR_MeasureOnly, 0, 272);
  EXPECT_EQ(b.TopInkRow(), a.TopInkRow() + 2);
  EXPECT_DOUBLE_EQ(mb.Top, 4);
  EXPECT_DOUBLE_EQ(ib.Top, ia.Top + 2);
  EXPECT_DOUBLE_EQ(ia.Top, a.TopInkRow());
  // The integer form rounds measured bounds, halves to even.
  TRect ir{0, 0, 200, 60};
  TQFRect dr{0, 0, 200, 60};
  s.dib.DrawText(f, "Orbit", ir, QFR_LayoutBox | QFR_MeasureOnly, 0, 272);
  s.dib.DrawTextF(f, "Orbit", dr, QFR_LayoutBox | QFR_MeasureOnly, 0, 272);
  EXPECT_EQ(ir.Right, (Integer)std::nearbyint(dr.Right));
  EXPECT_EQ(ir.Bottom, (Integer)std::nearbyint(dr.Bottom));
}

// Clipping text to its rectangle hands the clip back to the vector context
// too: a fill after it reaches the whole clip, not just the text rectangle.
TEST(DIBText, ClippedTextLeavesTheVectorClipBoxAsItWas) {
  if (!vectest::UseLibraryFactory()) GTEST_SKIP() << "no rasteriser factory";
  TQuickFont* f = NormalFont();
  const struct {
    TRect Clip;
    TQFRect Text;
  } cases[] = {
      {TRect{0, 0, 200, 60}, TQFRect{4, 4, 60, 56}},    // narrowed to the text
      {TRect{0, 0, 100, 60}, TQFRect{120, 4, 190, 56}},  // text outside the clip
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Clip.Right);
    Surface s;
    s.dib.SetClipRect(c.Clip, 1);
    IVectorContext* v = s.dib.GetVectorContext();
    TQFRect r = c.Text;
    s.dib.DrawTextF(f, "Orbit Orbit", r, QFR_ClipToRect, 0, 272);
    EXPECT_EQ(s.dib.GetClipRect(), c.Clip);
    v->FillColor(0xFF000000);
    v->NoLine();
    v->Rectangle(0, 0, 200, 60);
    EXPECT_EQ(s.Inked(c.Clip), c.Clip.Width() * c.Clip.Height());
    EXPECT_EQ(s.Inked(), s.Inked(c.Clip));
  }
}

// The library addresses 32-bit pixels: other depths measure but take no
// pixels (they used to be written past the image).
TEST(DIBText, OnlyNonEmpty32BitSurfacesTakePixels) {
  TQuickFont* f = NormalFont();
  for (Integer bits : {1, 4, 8, 16, 24}) {
    TDIB dib(40, 20, bits, true);
    std::vector<uint8_t> before(static_cast<uint8_t*>(dib.Image->Bits),
                                static_cast<uint8_t*>(dib.Image->Bits) + dib.GetImageSize());
    TQFRect r{0, 0, 40, 20};
    dib.DrawTextF(f, "WWWWWWWWWW", r, 0, 0xFFFFFF, 272);
    EXPECT_EQ(std::memcmp(before.data(), dib.Image->Bits, before.size()), 0) << bits;
    TQFRect m{0, 0, 40, 20};
    dib.DrawTextF(f, "Orbit", m, QFR_LayoutBox, 0, 272);
    EXPECT_NEAR(m.Right - m.Left, WidthOf(f, u"Orbit"), 1e-6) << bits;
  }
  TDIB empty;
  TQFRect m{0, 0, 40, 20};
  empty.DrawTextF(f, "Orbit", m, QFR_LayoutBox, 0, 272);
  EXPECT_NEAR(m.Right - m.Left, WidthOf(f, u"Orbit"), 1e-6);
}
