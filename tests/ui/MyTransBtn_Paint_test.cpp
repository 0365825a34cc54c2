// How buttons paint: glyph rects, the press offset, caption layout and
// colours, the drop-down arrow's rules, the raster blend's rows, nothing
// outside the outside rect, and snapshots of every look at 96 and 192 PPI.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/dsp/DSP_IPP.h"
#include "foundation/SharedLibs.h"
#include "graphics/DIBmp_AGG.h"
#include "ui/MyTransBtn.h"
#include "ui/QuickControls.h"
#include "ui/support/Golden.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"

namespace {
// Fills a surface before painting, so that a pixel the control touched shows by no longer having
// this value.
constexpr uint32_t kPoison = 0xA5C3E1F7u;
// A TColor, with blue in the high byte; SwapRBOpaque turns it into the surface's pixel order
// wherever a background is filled.
constexpr TColor kBack = 0x00E4E0DC;

// Indexed by style number. The names are also part of the snapshot names, so changing one makes
// the test look for a different snapshot.
const char* const kStyleNames[] = {
    "Bitmap", "Transparent", "Vek3D", "Vek3D2", "VekFlat", "VekFlat2", "VekGradient", "Raised", "Engraved",
    "Plain", "FlatBorder", "Glass", "Glass2", "VekFlatOld", "VectorTransparent", "Sober", "SoberCombo",
    "SoberDarkBottom", "SoberFlat", "SoberLight", "SoberLightFill", "SoberGlass", "SoberPlain", "Pad",
    "TitleBar", "DigiWheel", "SoberSunken", "SoberOutline", "SoberOutlineColor", "SoberOutlineTransparent",
    "SoberOutlineSwitch", "SoberOutlineFill", "SoberPlainFadeIn", "Channel", "PanelTab", "DistinctArrow",
    "ColorBtn", "Pad2Color"};
// Catches a missing or extra name only; the order has to be kept in step with the enum by hand.
static_assert(sizeof kStyleNames / sizeof kStyleNames[0] == FrameStyleCount);

class TRoot : public TExtraQuickCustomControl {
 public:
  explicit TRoot(TWinControl* Parent) : TExtraQuickCustomControl(nullptr) {
    SetBounds(0, 0, 400, 300);
    SetParent(Parent);
    SetColor(kBack);
  }
};

class ButtonPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is settled before the factory is loaded. A result other than 0 means that the
    // path does not begin with the build's bin directory, so it is replaced; the factory is loaded
    // only if the process has none yet.
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    if (!VectorFactory) LoadVectorFactory();
    BindIPP();
    orbit::SetVirtualClock(true);  // the arrow spin's frames on the virtual clock
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    root = new TRoot(form);
    m96.SetPPI(96);
    m192.SetPPI(192);
  }
  void TearDown() override {
    delete form;
    FreeScratchDIBs();
    orbit::SetVirtualClock(false);
  }
  // Colours and font height are fixed here, so that the pixel checks do not depend on the
  // controls' defaults.
  template <class T = TQuickBtn>
  T* Make(Integer W = 60, Integer H = 24) {
    T* b = new T(nullptr);
    b->SetBounds(10, 10, W, H);
    b->SetParent(root);
    b->SetColor(0x00B08A64);
    b->QuickFont()->SetColor(0x00302820);
    b->QuickFont()->SetHeight(13);
    return b;
  }
  // A surface of the button's size over the parent's colour, or poisoned.
  std::unique_ptr<TDIB> Paint(TControl* B, bool Poisoned = false, Integer Margin = 0) {
    // The margin goes round all four sides and the control is painted at (Margin, Margin), so
    // anything it paints beyond its bounds lands on the surface, where a test can find it.
    std::unique_ptr<TDIB> d(TDIB::CreateSized(B->Width() + 2 * Margin, B->Height() + 2 * Margin, 32, true));
    if (Poisoned) {
      for (Integer y = 0; y < d->Height; ++y)
        for (Integer x = 0; x < d->Width; ++x) *reinterpret_cast<uint32_t*>(d->GetPixelAddress(x, y)) = kPoison;
    } else {
      d->FillRect(d->GetBoundsRect(), SwapRBOpaque(kBack), 256);
    }
    PaintControlToDIB(B, d.get(), Margin, Margin);
    return d;
  }
  // Compares row by row through the row addresses, so neither padding nor the order of rows in
  // memory matters. Four bytes a pixel fits the 32-bit surfaces Paint creates, and alpha is
  // compared too.
  static bool Same(TDIB& A, TDIB& B) {
    if (A.Width != B.Width || A.Height != B.Height) return false;
    for (Integer y = 0; y < A.Height; ++y)
      if (std::memcmp(A.GetRowAddress(y), B.GetRowAddress(y), (size_t)A.Width * 4) != 0) return false;
    return true;
  }
  static uint32_t Px(TDIB& D, Integer X, Integer Y) { return *reinterpret_cast<uint32_t*>(D.GetPixelAddress(X, Y)); }
  TForm* form = nullptr;
  TRoot* root = nullptr;
  TDispMetrics m96, m192;
};
}  // namespace

// The glyph keeps Spacing from the edge opposite the text and is centred on the other axis. In the
// 40 x 30 rect, text on the left puts it at 40 - 10 - 3 = 27 and text on top puts it at 30 - 8 - 3
// = 19; centred it sits at 15, 11. In the 7 x 7 rect at (5, 2) the centre is 5 + (7 - 10) / 2 = 4,
// where rounding down would give 3.
TEST_F(ButtonPaint, GlyphRectSitsOppositeTheText) {
  TQuickBtn* b = Make();
  b->Spacing = 3;
  b->GlyphWidth = 10;
  b->GlyphHeight = 8;
  struct Case {
    TTextAlign align;
    TRect r;
    Integer left, top;
  } cases[] = {
      {ttaTopLeft, {0, 0, 40, 30}, 15, 19},      {ttaTop, {0, 0, 40, 30}, 15, 19},
      {ttaTopRight, {0, 0, 40, 30}, 15, 19},     {ttaRight, {0, 0, 40, 30}, 3, 11},
      {ttaBottomRight, {0, 0, 40, 30}, 15, 3},   {ttaBottom, {0, 0, 40, 30}, 15, 3},
      {ttaBottomLeft, {0, 0, 40, 30}, 15, 3},    {ttaLeft, {0, 0, 40, 30}, 27, 11},
      {ttaCenter, {0, 0, 40, 30}, 15, 11},       {ttaBitmapLeft, {0, 0, 40, 30}, 27, 11},
      {ttaBitmapRight, {0, 0, 40, 30}, 3, 11},   {ttaBitmapTop, {0, 0, 40, 30}, 15, 11},
      {ttaBitmapBottom, {0, 0, 40, 30}, 15, 11},
      {ttaCenter, {5, 2, 12, 9}, 4, 2},  // smaller than the glyph: div truncates toward zero
      {ttaBitmapRight, {5, 2, 12, 9}, 8, 2},
  };
  for (const Case& c : cases) {
    b->TextAlign = c.align;
    const TRect g = b->GetGlyphRect(c.r);
    EXPECT_EQ(g.Left, c.left) << (int)c.align;
    EXPECT_EQ(g.Top, c.top) << (int)c.align;
    EXPECT_EQ(g.Width(), 10);
    EXPECT_EQ(g.Height(), 8);
  }
}

// The vertical shift is 1 at 96 and 192 PPI and 2 at 288. The horizontal shift does not grow with
// it: it is 1 or 0 according to the style. Without tbShowPressed, or while the button is up, there
// is no shift.
TEST_F(ButtonPaint, PressOffset) {
  TDispMetrics m288;
  m288.SetPPI(288);
  TQuickBtn* b = Make();
  struct Case {
    Byte style;
    bool down, shown;
    TDispMetrics* metrics;
    TPoint offset;
  } cases[] = {
      {FS_Plain, true, true, &m96, {1, 1}},         {FS_VekFlatOld, true, true, &m96, {1, 1}},
      {FS_VectorTransparent, true, true, &m96, {0, 1}}, {FS_PanelTab, true, true, &m96, {0, 1}},
      {FS_DistinctArrow, true, true, &m96, {1, 1}},
      {FS_ColorBtn, true, true, &m96, {1, 1}},      {FS_Sober, true, true, &m192, {0, 1}},
      {FS_Sober, true, true, &m288, {0, 2}},        {FS_Plain, true, true, &m288, {1, 2}},
      {FS_Sober, false, true, &m96, {0, 0}},        {FS_Plain, true, false, &m96, {0, 0}},
  };
  for (const Case& c : cases) {
    SetDispMetricsTree(b, c.metrics);
    b->SetStyle((TBtnFrameStyle)c.style);
    b->Options = c.shown ? TTransBtnOptions{tbShowPressed} : TTransBtnOptions{};
    b->SetDownAndClick(c.down, false);
    const TPoint p = b->GetPressOffset();
    EXPECT_EQ(p.X, c.offset.X) << (int)c.style << " at " << c.metrics->PPI;
    EXPECT_EQ(p.Y, c.offset.Y) << (int)c.style << " at " << c.metrics->PPI;
  }
  // m288 is a local of this test, while the button lives on until TearDown, so the pointer to it
  // must not stay in the tree.
  SetDispMetricsTree(b, nullptr);
}

TEST_F(ButtonPaint, CaptionLayoutTable) {
  TQuickBtn* b = Make();
  b->Spacing = 2;
  const TRect gr{10, 12, 30, 28};
  const Integer base = 0x100000 | 0x40, v = 0x18;
  // CaptionLayout returns the flags and narrows the rect passed to it. Shrinking by 2 gives (2, 2,
  // 98, 38). Text above the glyph ends at the glyph's top less Spacing, 12 - 2 = 10; text left of
  // it ends at 10 - 2 = 8, and text right of it starts at 30 + 2 = 32. In the flags right
  // alignment adds 1 and centring adds 2, while 0x10 goes with the bottom and 0x18 with the
  // vertical middle.
  struct Case {
    TTextAlign align;
    Integer flags;
    TQFRect rect;  // from (0, 0, 100, 40) shrunk by Spacing
  } cases[] = {
      {ttaTopLeft, base, {2, 2, 98, 10}},
      {ttaTop, base | 2, {2, 2, 98, 10}},
      {ttaTopRight, base | 1, {2, 2, 98, 10}},
      {ttaRight, base | (1 + v), {2, 2, 98, 38}},
      {ttaBottomRight, base | (1 + 0x10), {2, 2, 98, 38}},
      {ttaBottom, base | (2 + 0x10), {2, 2, 98, 38}},
      {ttaBottomLeft, base | 0x10, {2, 2, 98, 38}},
      {ttaLeft, base | v, {2, 2, 98, 38}},
      {ttaCenter, base | (2 + v), {2, 2, 98, 38}},
      {ttaBitmapLeft, base | (1 + v), {2, 2, 8, 38}},
      {ttaBitmapRight, base | v, {32, 2, 98, 38}},
      {ttaBitmapTop, base | (2 + v), {2, 2, 98, 38}},
      {ttaBitmapBottom, base | (2 + v), {2, 2, 98, 38}},
  };
  for (const Case& c : cases) {
    b->TextAlign = c.align;
    TQFRect r{0, 0, 100, 40};
    EXPECT_EQ(b->CaptionLayout(r, gr), c.flags) << (int)c.align;
    EXPECT_EQ(r.Left, c.rect.Left) << (int)c.align;
    EXPECT_EQ(r.Top, c.rect.Top) << (int)c.align;
    EXPECT_EQ(r.Right, c.rect.Right) << (int)c.align;
    EXPECT_EQ(r.Bottom, c.rect.Bottom) << (int)c.align;
  }
  // The option flags.
  b->TextAlign = ttaLeft;
  // Measured against plain ttaLeft, which gives base | 0x18. tbTextMidEllipsis puts 0x100 in place
  // of 0x40, tbTextFillWidth adds 0x2000, and the two centring options change the vertical part;
  // tbTextCenterGlyph wins when both are set.
  struct Flag {
    TTransBtnOptions options;
    Integer flags;
  } flags[] = {
      {{tbTextMidEllipsis}, 0x100000 | 0x100 | 0x18},
      {{tbTextFillWidth}, base | 0x2000 | 0x18},
      {{tbTextCenterUpper}, base | 0x20},
      {{tbTextCenterGlyph}, base | 0x28},
      {{tbTextCenterGlyph, tbTextCenterUpper}, base | 0x28},
  };
  for (const Flag& f : flags) {
    b->Options = f.options;
    TQFRect r{0, 0, 100, 40};
    EXPECT_EQ(b->CaptionLayout(r, gr), f.flags);
  }
}

TEST_F(ButtonPaint, CaptionColours) {
  TQuickBtn* b = Make();
  b->SetColor(0x00808080);
  b->QuickFont()->SetColor(0x00102030);
  // Half way between the font's 0x102030 and 0x3C3C3C each channel is the mean: (16 + 60) / 2 = 38
  // = 0x26, then 0x2E and 0x36. With tbLightenCaption the result is an even grey, 0x3C + 0x10 =
  // 0x4C, with none of the font colour's uneven channels left in it.
  struct Case {
    Byte style;
    Integer level;
    bool down, lighten, stayOver;
    TColor colour;
  } cases[] = {
      {FS_Plain, FXFull, false, false, false, 0x102030},
      {FS_Sober, FXFull, true, false, false, 0x102030},
      {FS_SoberOutlineSwitch, 0, true, false, false, 0x808080},  // Color while down
      {FS_SoberOutlineSwitch, 0, false, false, false, 0x102030},
      // Pads: LightenColor(Color, -68) = 0x3C3C3C mixed in by f.
      {FS_Pad, 0, false, false, false, 0x102030},
      {FS_Pad, FXFull / 2, false, false, false, 0x262E36},
      {FS_TitleBar, FXFull, false, false, false, 0x3C3C3C},
      {FS_Pad2Color, FXFull, false, false, false, 0x3C3C3C},
      {FS_Pad, FXFull / 2, false, true, false, 0x4C4C4C},  // lightened by 16
      // Outline colours: Color itself, f counting as 1 for a held toggle lit on hover.
      {FS_SoberOutlineColor, FXFull, false, false, false, 0x808080},
      {FS_SoberOutlineFill, 0, false, false, false, 0x102030},
      {FS_SoberOutlineTransparent, 0, true, false, true, 0x808080},
      {FS_SoberOutlineTransparent, 0, true, false, false, 0x102030},
  };
  for (const Case& c : cases) {
    b->SetStyle((TBtnFrameStyle)c.style);
    // Level and down state are assigned directly, so the colour is asked for at exactly the level
    // in the table.
    b->FXLevel = c.level;
    b->Down = c.down;
    b->Options = c.lighten ? TTransBtnOptions{tbLightenCaption} : TTransBtnOptions{};
    b->FXWhen = c.stayOver ? FX_OnOver : FX_OnPress;
    EXPECT_EQ(b->CaptionColor(), c.colour) << (int)c.style << " at " << c.level;
  }
}

TEST_F(ButtonPaint, CaptionHighlightAndDisabledLooks) {
  TQuickBtn* b = Make(80, 24);
  b->SetCaption("MMMM");
  b->SetStyle(FS_Plain);
  // Darkest pixel of the caption.
  auto darkest = [&](TDIB& D, Integer FromX = 0) {
    Integer best = 255 * 3;
    for (Integer y = 0; y < D.Height; ++y)
      for (Integer x = FromX; x < D.Width; ++x) {
        const uint32_t p = Px(D, x, y);
        best = std::min<Integer>(best, (p & 255) + ((p >> 8) & 255) + ((p >> 16) & 255));
      }
    return best;
  };
  auto plain = Paint(b);
  const Integer ink = darkest(*plain);
  ASSERT_LT(ink, 200) << "the caption is drawn";
  // tbHighlight while down pushes the caption beyond the font colour, away from Color.
  b->Options << tbHighlight;
  b->SetDownAndClick(true, false);
  auto lit = Paint(b);
  EXPECT_LT(darkest(*lit), ink);
  b->SetDownAndClick(false, false);
  // Taken off again, so that the disabled looks are compared without the highlight.
  b->Options >> tbHighlight;
  // Disabled classic style: embossed, no longer the font's ink.
  b->SetEnabled(false);
  auto embossed = Paint(b);
  EXPECT_GT(darkest(*embossed), ink + 30);
  // Disabled vector style: the same ink at alpha 100.
  b->SetStyle(FS_VectorTransparent);
  auto faded = Paint(b);
  EXPECT_GT(darkest(*faded), ink + 60);
  b->SetEnabled(true);
  // The ink of the enabled vector style, needed as the measure both for the faded caption and for
  // the missing one at the end.
  auto vectorInk = Paint(b);
  EXPECT_LT(darkest(*vectorInk), darkest(*faded));
  // A transparent style's highlight takes ExtraColor; the check boxes' "none" is no colour.
  TVectorCheckBox* check = Make<TVectorCheckBox>(80, 24);
  check->SetCaption("MMMM");
  check->Options << tbHighlight;
  check->SetDownAndClick(true, false);
  auto checkLit = Paint(check);
  const Integer text = check->GlyphWidth + 8;  // right of the box
  // Were the absent ExtraColor used as a colour and came out white, the caption would have no dark
  // pixels; staying near the font's ink shows that it was passed over.
  EXPECT_LT(darkest(*checkLit, text), ink + 30) << "not drawn in white";
  // Pure red in a TColor. Even its full ink adds up to 255, well above the nearly black text
  // before it, which leaves room for the margin of 100.
  check->ExtraColor = 0x0000FF;
  auto checkRed = Paint(check);
  EXPECT_GT(darkest(*checkRed, text), darkest(*checkLit, text) + 100);
  // OnPaintCaption replaces the caption.
  struct Own {
    // Paints nothing and only counts, so any caption ink left would come from the button itself.
    int Calls = 0;
    void Paint(TObject*) { ++Calls; }
  } own;
  b->OnPaintCaption = TNotifyEvent(&own, &Own::Paint);
  auto none = Paint(b);
  EXPECT_EQ(own.Calls, 1);
  EXPECT_GT(darkest(*none), darkest(*vectorInk) + 100);
}

// Each rule is checked on a pair of pictures that differ only in tbDownArrow. The option is
// switched back and forth, and each pair starts from the state the previous one left, so the steps
// cannot be reordered freely.
TEST_F(ButtonPaint, ArrowRules) {
  TQuickBtn* b = Make(60, 24);
  b->SetCaption("Go");
  // FS_Bitmap paints only its glyph: neither caption nor arrow.
  b->SetStyle(FS_Bitmap);
  auto glyphOnly = Paint(b);
  b->Options << tbDownArrow;
  auto withArrow = Paint(b);
  EXPECT_TRUE(Same(*glyphOnly, *withArrow));
  // ttaLeft: no arrow at level 0, an arrow sliding in as the button lights.
  b->SetStyle(FS_Sober);
  b->TextAlign = ttaLeft;
  b->Options >> tbDownArrow;
  auto noArrow = Paint(b);
  b->Options << tbDownArrow;
  auto atRest = Paint(b);
  EXPECT_TRUE(Same(*noArrow, *atRest));
  b->FXLevel = FXFull;
  auto lit = Paint(b);
  b->Options >> tbDownArrow;
  auto litNoArrow = Paint(b);
  EXPECT_FALSE(Same(*lit, *litNoArrow));
  // Other alignments show the arrow at rest; a disabled button never.
  b->FXLevel = 0;
  b->TextAlign = ttaCenter;
  auto centred = Paint(b);
  b->Options << tbDownArrow;
  auto centredArrow = Paint(b);
  EXPECT_FALSE(Same(*centred, *centredArrow));
  b->SetEnabled(false);
  auto off = Paint(b);
  b->Options >> tbDownArrow;
  auto offNone = Paint(b);
  EXPECT_TRUE(Same(*off, *offNone));
  // Without a caption the arrow sits in the centre.
  b->SetEnabled(true);
  b->SetCaption("");
  auto blank = Paint(b);
  b->Options << tbDownArrow;
  auto blankArrow = Paint(b);
  EXPECT_FALSE(Same(*blank, *blankArrow));
  // (29, 11) is next to the middle of the 60 x 24 button and must change, while (5, 11) near the
  // left edge must not.
  EXPECT_NE(Px(*blankArrow, 29, 11), Px(*blank, 29, 11));
  EXPECT_EQ(Px(*blankArrow, 5, 11), Px(*blank, 5, 11));
  // One surface painted at two places, as a paint root reuses its scratch
  // surface: the second arrow is drawn like the first.
  for (Byte style : {FS_Plain, FS_Sober}) {
    b->SetStyle((TBtnFrameStyle)style);
    b->FXLevel = FXFull;
    // Two 60-pixel buttons with a gap of 10 fit into 130 pixels, so each pixel of the first has
    // its twin 70 to the right. A clip or offset left on the surface by the first painting would
    // make the second differ.
    std::unique_ptr<TDIB> two(TDIB::CreateSized(130, 24, 32, true));
    two->FillRect(two->GetBoundsRect(), SwapRBOpaque(kBack), 256);
    PaintControlToDIB(b, two.get(), 0, 0);
    PaintControlToDIB(b, two.get(), 70, 0);
    for (Integer y = 0; y < 24; ++y)
      for (Integer x = 0; x < 60; ++x) ASSERT_EQ(Px(*two, x, y), Px(*two, x + 70, y)) << (int)style << " " << x << "," << y;
  }
}

TEST_F(ButtonPaint, RasterBlendRows) {
  // Two 10 x 20 images: base black, lit white.
  TQuickBtn* b = Make();
  // SetILCount(2) splits the 20-pixel strip into two images of 10. With the base at 0 and the lit
  // image at 255, a channel of the painted pixel reads directly as the lit image's share.
  TDIBmp strip(20, 20, 24, true);
  strip.FillRect(TRect{0, 0, 10, 20}, 0, 256);
  strip.FillRect(TRect{10, 0, 20, 20}, 0xFFFFFF, 256);
  strip.SetILCount(2);
  b->SetFXType(FX_HRasterBlend);
  b->SetGlyph(&strip);
  ASSERT_EQ(b->Width(), 10);  // FS_Bitmap with tbAutoSize takes the glyph's size
  ASSERT_EQ(b->Height(), 20);
  // At full level the band peaks at row 20 / 5 = 4 and has faded out at row 12, three fifths of
  // 20; row 11 is one of the eight fading rows from the end, about 255 / 8 = 32, within the
  // tolerance of 30. At half level it starts after row 8 and reaches half strength, 128, at row
  // 16.
  struct Row {
    Integer level, row, value;
  } rows[] = {
      {0, 0, 0},         {0, 10, 0},        {0, 19, 0},
      // f = 1: the band covers the upper three fifths, fully at a fifth.
      {FXFull, 0, 149},  {FXFull, 4, 255},  {FXFull, 11, 30},  {FXFull, 12, 0},  {FXFull, 19, 0},
      // f = 0.5: the band in the lower part, strongest (half) at four fifths.
      {FXFull / 2, 7, 0}, {FXFull / 2, 8, 0}, {FXFull / 2, 16, 128}, {FXFull / 2, 19, 95},
  };
  for (const Row& r : rows) {
    b->FXLevel = r.level;
    auto d = Paint(b);
    const Integer v = Px(*d, 5, r.row) & 255;
    EXPECT_NEAR(v, r.value, 2) << "level " << r.level << " row " << r.row;
  }
}

TEST_F(ButtonPaint, BlendCrossFadesTheImages) {
  TQuickBtn* b = Make();
  TDIBmp strip(20, 8, 32, true);
  strip.FillRect(TRect{0, 0, 10, 8}, 0xFF000000u, 256);
  strip.FillRect(TRect{10, 0, 20, 8}, 0xFFFFFFFFu, 256);
  strip.SetILCount(2);
  for (TDIBmpDrawMode mode : {dmNormal, dmAlphaBlend}) {
    strip.DrawMode = mode;
    b->SetFXType(FX_Blend);
    b->SetGlyph(&strip);
    // Set on the glyph the button holds as well as on the strip, so the test does not rely on
    // SetGlyph carrying the mode over.
    b->Glyph()->DrawMode = mode;
    // Below any channel value, so the first level may give 0 and still count as rising.
    Integer last = -1;
    for (Integer level : {0, FXFull / 4, FXFull / 2, 3 * FXFull / 4, FXFull}) {
      b->FXLevel = level;
      auto d = Paint(b);
      const Integer v = Px(*d, 5, 4) & 255;
      EXPECT_GT(v, last) << "mode " << mode << " level " << level;  // rises steadily from base to lit
      last = v;
    }
    // Allows a rounding loss of two at the full level.
    EXPECT_GE(last, 253);
  }
}

TEST_F(ButtonPaint, NothingOutsideTheOutsideRect) {
  const Integer m = 6;
  // The control gets a poisoned margin of 6 pixels on each side, and every margin pixel that no
  // longer holds the poison value is counted. Pixels inside the bounds are not looked at.
  auto check = [&](TControl* B, const std::string& What) {
    auto d = Paint(B, true, m);
    // Again over a surface whose vector context was last clipped to all of it.
    d->SetClipRect(d->GetViewBounds(), 1);
    PaintControlToDIB(B, d.get(), m, m);
    Integer outside = 0;
    for (Integer y = 0; y < d->Height; ++y)
      for (Integer x = 0; x < d->Width; ++x) {
        const bool in = x >= m && x < m + B->Width() && y >= m && y < m + B->Height();
        if (!in && Px(*d, x, y) != kPoison) ++outside;
      }
    EXPECT_EQ(outside, 0) << What;
  };
  // A small button with a long caption, full rounding, border, arrow and press offset together
  // gives the painting many ways to overrun its bounds.
  TQuickBtn* b = Make(48, 20);
  b->SetCaption("Wide caption text");
  b->SetAllCorners(BC_Rounded_Full);
  b->Options << tbDownArrow << tbBorder << tbShowPressed;
  b->TextAlign = ttaBitmapTop;
  for (Integer s = 0; s < FrameStyleCount; ++s) {
    b->SetStyle((TBtnFrameStyle)s);
    for (bool down : {false, true}) {
      b->SetDownAndClick(down, false);
      b->FXLevel = down ? FXFull : 0;
      check(b, std::string(kStyleNames[s]) + (down ? " down" : " up"));
    }
  }
  TVectorCheckBox* c = Make<TVectorCheckBox>(40, 16);
  c->SetCaption("Check");
  for (Integer s = 0; s <= VCS_RoundLed3; ++s) {
    c->CheckStyle = (TVectorCheckBoxCheckStyle)s;
    for (Integer level : {0, FXFull}) {
      c->FXLevel = level;
      check(c, "check style " + std::to_string(s));
    }
  }
}

namespace {
// Rows of looks: up and down at f = 0, 0.5, 1.
std::unique_ptr<TDIB> StyleRow(TQuickBtn* B, Integer Gap) {
  // Six cells with a gap before, between and after them: a 64 x 22 button with a gap of 2 gives a
  // row of 6 x 66 + 2 = 398 by 26 pixels. The button is left down and fully lit, which does no
  // harm, as the first cell sets both again.
  const Integer w = B->Width(), h = B->Height();
  std::unique_ptr<TDIB> row(TDIB::CreateSized(6 * (w + Gap) + Gap, h + 2 * Gap, 32, true));
  row->FillRect(row->GetBoundsRect(), SwapRBOpaque(kBack), 256);
  Integer col = 0;
  for (bool down : {false, true})
    for (Integer level : {0, FXFull / 2, FXFull}) {
      B->SetDownAndClick(down, false);
      B->FXLevel = level;
      PaintControlToDIB(B, row.get(), Gap + col * (w + Gap), Gap);
      ++col;
    }
  return row;
}
}  // namespace

TEST_F(ButtonPaint, Snapshots) {
  for (Integer ppi : {96, 192}) {
    // Bounds, font, spacing and gaps are multiplied by k here, so the 192 PPI pictures show the
    // same layout at twice the size.
    const Integer k = ppi / 96;
    TDispMetrics* metrics = ppi == 96 ? &m96 : &m192;
    TQuickBtn* b = Make(64 * k, 22 * k);
    SetDispMetricsTree(b, metrics);
    b->QuickFont()->SetHeight(13.0f * k);
    b->Spacing = 3 * k;
    b->SetCaption("Play");
    b->SetFXType(FX_Color);
    b->FXWhen = FX_OnOver;
    b->ExtraColor = 0x003070D0;
    b->Options << tbDownArrow << tbShowPressed;
    // Owns the surfaces until the contact sheet is saved, since the cells hold bare pointers to
    // them.
    std::vector<std::unique_ptr<TDIB>> rows;
    std::vector<TContactCell> cells;
    for (Integer s = 0; s < FrameStyleCount; ++s) {
      b->SetStyle((TBtnFrameStyle)s);
      // Rounding is given to the vector styles only; the styles before FirstVectorFrameStyle are
      // drawn with square corners.
      b->SetAllCorners(s >= FirstVectorFrameStyle ? BC_Rounded_Medium : BC_Square);
      b->Options = (s == FS_Raised || s == FS_Plain) ? b->Options + tbBorder : b->Options - tbBorder;
      rows.push_back(StyleRow(b, 2 * k));
      const std::string name = std::string(kStyleNames[s]) + "-" + std::to_string(ppi);
      // An expectation, not an assertion, so one differing style does not keep the others from
      // being compared or the contact sheet from being written.
      EXPECT_TRUE(MatchesGolden(*rows.back(), "buttons", name));
      cells.push_back({kStyleNames[s], rows.back().get()});
    }
    SaveContactSheet("buttons", "styles-" + std::to_string(ppi), cells, 2);
    delete b;

    // The eight check styles, off, half and fully lit.
    TVectorCheckBox* c = Make<TVectorCheckBox>(70 * k, 20 * k);
    SetDispMetricsTree(c, metrics);
    c->QuickFont()->SetHeight(13.0f * k);
    c->Spacing = 4 * k;
    c->SetCaption("Check");
    // Called once font height and spacing are final, before any width or height is read for the
    // rows.
    c->UpdateCheckSize();
    std::vector<std::unique_ptr<TDIB>> checks;
    std::vector<TContactCell> checkCells;
    // Indexed by check style in the order of the enum, and part of the snapshot names like the
    // list of frame styles.
    static const char* const names[] = {"RoundLed", "RoundLed2", "Flat", "FlatRound", "RectangleLed",
                                        "RectangleLedVert", "Pelmar", "RoundLed3"};
    for (Integer s = 0; s <= VCS_RoundLed3; ++s) {
      c->CheckStyle = (TVectorCheckBoxCheckStyle)s;
      // Read after the check style is set, so the row fits the control as it is for that style.
      // Three cells of 70 with gaps of 2 make 3 x 72 + 2 = 218 pixels at 96 PPI.
      const Integer w = c->Width(), h = c->Height(), gap = 2 * k;
      std::unique_ptr<TDIB> row(TDIB::CreateSized(3 * (w + gap) + gap, h + 2 * gap, 32, true));
      row->FillRect(row->GetBoundsRect(), SwapRBOpaque(kBack), 256);
      Integer col = 0;
      for (Integer level : {0, FXFull / 2, FXFull}) {
        c->FXLevel = level;
        PaintControlToDIB(c, row.get(), gap + col++ * (w + gap), gap);
      }
      EXPECT_TRUE(MatchesGolden(*row, "buttons", std::string("check-") + names[s] + "-" + std::to_string(ppi)));
      // The pointer is taken before the row is moved from. It stays valid afterwards, because
      // moving a unique_ptr, also when the vector grows, leaves the surface itself where it is.
      checkCells.push_back({names[s], row.get()});
      checks.push_back(std::move(row));
    }
    SaveContactSheet("buttons", "checks-" + std::to_string(ppi), checkCells, 2);
    delete c;
  }
}
