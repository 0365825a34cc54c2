// Painting of the piano keyboards: keys outside the layer against their
// formulas, a pressed key that repaints only itself (the bitmap list's
// white key leaves its black neighbours alone), the vertical vector
// keyboard that draws no keys, and snapshots of the three vector styles and
// of a bitmap strip at 96 and 192 PPI.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/AllTools.h"
#include "graphics/DIBmp_AGG.h"
#include "graphics/QuickFont.h"
#include "ui/MusicControls.h"
#include "ui/support/Golden.h"
#include "ui/support/TimedPaintRoot.h"

namespace {
constexpr TColor kBack = 0x303030;
constexpr uint32_t kMarker = 0xFF10E020;

uint32_t Px(TColor C) { return SwapRBOpaque(C); }

bool Near(uint32_t A, uint32_t B, int Tolerance) {
  for (int k = 0; k < 3; ++k)
    if (std::abs((int)((A >> (8 * k)) & 0xFF) - (int)((B >> (8 * k)) & 0xFF)) > Tolerance) return false;
  return true;
}

class KeyboardPaint : public TimedPaintRoot {
 protected:
  void SetUp() override {
    OpenRoot(1200, 600);
    if (!VectorFactory) LoadVectorFactory();
    InitQuickFonts();
    m192.SetPPI(192);
  }
  // Notes 48..71 (two octaves) with an 11-pixel gutter, at 96 PPI scaled by K.
  TQuickVectorMIDIKb* MakeVector(TQuickVectorMIDIKbStyle Style, Integer K = 1) {
    auto* kb = new TQuickVectorMIDIKb(nullptr);
    kb->SetParent(root);
    kb->Style = Style;
    kb->SetColor(kBack);
    kb->SetParentColor(false);
    kb->QuickFont()->SetColor(0x00E0E0E0);
    kb->SetMaxKey(71);
    kb->SetMinKey(48);
    kb->SetGutterSize(11);
    kb->SetBounds(10, 10, 100, 36);
    // The style takes effect as a stored form's Loaded would apply it.
    kb->UpdateLayout();
    kb->FitToKeys();
    if (K != 1) kb->ChangeScale(K, 1);
    Pump();
    return kb;
  }
  // The control alone on a surface filled with Fill.
  std::unique_ptr<TDIB> Shoot(TControl* C, uint32_t Fill = Px(kBack)) {
    std::unique_ptr<TDIB> pic(TDIB::CreateSized(C->Width(), C->Height(), 32, false));
    pic->FillRect(pic->GetBoundsRect(), Fill, 256);
    PaintWinControlToDIB(C, pic.get(), 0, 0);
    return pic;
  }
  // A strip of two octave cells, 84 x 30: white keys 12 wide (grey normal,
  // blue pressed), black keys 7 wide and 18 long (dark normal, red pressed).
  static std::unique_ptr<TKbDIBmpList> FixtureStrip() {
    auto l = std::make_unique<TKbDIBmpList>(nullptr);
    l->DefaultWidth = 84;
    l->DefaultHeight = 30;
    l->SetPianoLayout(12, 7, 1, 1, 18);
    std::unique_ptr<TDIBmp> strip(TDIBmp::CreateSized(168, 30, 32, true));
    for (Integer col = 0; col < 2; ++col) {
      const Integer dx = col * 84;
      for (Integer k = 0; k < 12; ++k) {
        if (IsBlackNote(k)) continue;
        const TRect& r = l->KeyRects[k];
        strip->FillRect(TRect{r.Left + dx, 0, r.Right + dx, 30}, col ? 0xFF4070D0 : 0xFFD8D8D8, 256);
        strip->FillRect(TRect{r.Right - 1 + dx, 0, r.Right + dx, 30}, 0xFF606060, 256);
      }
      for (Integer k = 0; k < 12; ++k) {
        if (!IsBlackNote(k)) continue;
        const TRect& r = l->KeyRects[k];
        strip->FillRect(TRect{r.Left + dx, 0, r.Right + dx, 18}, col ? 0xFFD03030 : 0xFF202020, 256);
      }
    }
    strip->SetILCount(2);
    l->SetGlyph(strip.get());
    l->DefaultWidth = 84;  // the strip's cell
    return l;
  }
  TDispMetrics m192;
};
}  // namespace

TEST_F(KeyboardPaint, VerticalVectorKeyboardDrawsNoKeys) {
  TQuickVectorMIDIKb* kb = MakeVector(Mkb_Classic);
  kb->VectorList()->Orientation = trVertical;
  auto pic = Shoot(kb, kMarker);
  for (Integer y = 0; y < pic->Height; ++y)
    for (Integer x = 0; x < pic->Width; ++x) ASSERT_EQ(pic->ReadPixel(x, y), kMarker) << x << "," << y;
}

TEST_F(KeyboardPaint, ZeroGeometryDrawsNothing) {
  // Keys one pixel long under the gutter, with a layer to show.
  TQuickVectorMIDIKb* kb = MakeVector(Mkb_Classic);
  kb->SetBounds(10, 10, 100, 12);
  kb->SetLayerKey(0, 50);
  auto pic = Shoot(kb, kMarker);
  ASSERT_EQ(pic->Width, 182);
  for (Integer y = 0; y < pic->Height; ++y)
    for (Integer x = 0; x < pic->Width; ++x) ASSERT_EQ(pic->ReadPixel(x, y), kMarker) << x << "," << y;
}

TEST_F(KeyboardPaint, KeysOutsideTheLayerTakeTheBackground) {
  for (TQuickVectorMIDIKbStyle style : {Mkb_Classic, Mkb_Modern}) {
    SCOPED_TRACE(style);
    TQuickVectorMIDIKb* kb = MakeVector(style);
    kb->Options = {kbUseLayer};
    auto inside = Shoot(kb);
    kb->SetLayerKey(0, 60);
    kb->SetLayerKey(1, 71);
    auto outside = Shoot(kb);
    // D4 (50), a white key: its gradient between its two colours pulled
    // toward Color by 176. The top band of the gutter's width 1 is skipped.
    TRect r;
    kb->KeyRect(50, r);
    r.Top += 1;
    const TColor white = kb->WhiteColor();
    TColor a = style == Mkb_Classic ? LightenColor(white, (SmallInt)MulDivTrunc(
                                                              (Integer)(white & 0xFF) * 19595 +
                                                                  (Integer)((white >> 8) & 0xFF) * 38470 +
                                                                  (Integer)((white >> 16) & 0xFF) * 7471,
                                                              -26, 16777216))
                                    : LightenColor(white, 42);
    const TColor w = BlendColors(kBack, white, 176);
    a = BlendColors(kBack, a, 176);
    const Integer x = 17;  // between the black keys, away from the edge columns
    for (Integer y = r.Top + 1; y < r.Bottom; ++y) {
      const uint32_t expect = style == Mkb_Classic ? GradientColorAt(Px(a), Px(w), r.Top, r.Bottom, y)
                                                   : GradientColorAt(Px(w), Px(a), r.Top + 1, r.Bottom, y);
      EXPECT_TRUE(Near(outside->ReadPixel(x, y), expect, 1)) << "row " << y;
    }
    // C#4 (49), a black key: covered with Color at alpha 176 (above the
    // classic tip's shadow row, which shows the white key beneath).
    kb->KeyRect(49, r);
    for (Integer y = r.Top; y < r.Bottom - 1; ++y)
      for (Integer xx = r.Left; xx < r.Right; ++xx) {
        const uint32_t in = inside->ReadPixel(xx, y);
        const uint32_t expect = Px(BlendColors(kBack, (TColor)(SwapRB((TColor)in) & 0xFFFFFF), 176));
        ASSERT_TRUE(Near(outside->ReadPixel(xx, y), expect, 1)) << xx << "," << y;
      }
    delete kb;
  }
}

TEST_F(KeyboardPaint, PressingAKeyRepaintsOnlyThatKey) {
  TQuickVectorMIDIKb* vec = MakeVector(Mkb_Classic);
  auto ex = std::make_unique<TQuickMIDIKbEx>(nullptr);
  auto strip = FixtureStrip();
  ex->SetParent(root);
  ex->SetKbBmpList(strip.get());
  ex->SetBounds(10, 60, 168, 30);
  Pump();
  struct Case {
    const char* name;
    TQuickMIDIKb_Visual* kb;
    Integer note;
  } cases[] = {{"vector white", vec, 50}, {"vector black", vec, 51}, {"strip white", ex.get(), 2},
               {"strip black", ex.get(), 13}, {"strip B", ex.get(), 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto before = Shoot(c.kb);
    c.kb->PressKey(c.note);
    auto after = Shoot(c.kb);
    TRect key;
    c.kb->KeyRect(c.note, key);
    Integer changed = 0;
    for (Integer y = 0; y < before->Height; ++y)
      for (Integer x = 0; x < before->Width; ++x) {
        if (before->ReadPixel(x, y) == after->ReadPixel(x, y)) continue;
        ++changed;
        ASSERT_TRUE(x >= key.Left && x < key.Right && y >= key.Top && y < key.Bottom) << x << "," << y;
      }
    EXPECT_GT(changed, 0);
    c.kb->ReleaseAllKeys();
  }
  // The white key's pressed copy left both black neighbours' normal look.
  ex->PressKey(2);
  auto pic = Shoot(ex.get());
  EXPECT_EQ(pic->ReadPixel(strip->KeyRects[1].Right - 1, 5), 0xFF202020u);
  EXPECT_EQ(pic->ReadPixel(strip->KeyRects[3].Left, 5), 0xFF202020u);
  EXPECT_EQ(pic->ReadPixel(strip->KeyRects[1].Right + 2, 5), 0xFF4070D0u);
  EXPECT_EQ(pic->ReadPixel(strip->KeyRects[2].Left + 1, 25), 0xFF4070D0u);
}

TEST_F(KeyboardPaint, Snapshots) {
  for (Integer ppi : {96, 192}) {
    const Integer k = ppi / 96;
    SetDispMetricsTree(root, ppi == 96 ? GetDispMetrics96() : &m192);
    std::vector<std::unique_ptr<TDIB>> pics;
    std::vector<TContactCell> cells;
    auto shoot = [&](TControl* C, const std::string& Name) {
      auto pic = Shoot(C);
      EXPECT_TRUE(MatchesGolden(*pic, "keyboard", Name + "-" + std::to_string(ppi)));
      cells.push_back({Name, pic.get()});
      pics.push_back(std::move(pic));
    };
    const char* names[3] = {"classic", "modern", "flat"};
    for (TQuickVectorMIDIKbStyle style : {Mkb_Classic, Mkb_Modern, Mkb_Flat}) {
      TQuickVectorMIDIKb* kb = MakeVector(style, k);
      kb->Options = {kbUseLayer, kbUseMiddleNote, kbWhiteNoteLabel, kbSeparators};
      kb->SetLayerKey(0, 52);
      kb->SetLayerKey(1, 66);
      kb->SetMiddleNote(60);
      for (Integer n : {55, 58, 62}) kb->PressKey(n);
      shoot(kb, names[style]);
      delete kb;
    }
    TQuickVectorMIDIKb* plain = MakeVector(Mkb_Classic, k);
    shoot(plain, "classic-plain");
    delete plain;
    auto ex = std::make_unique<TQuickMIDIKbEx>(nullptr);
    auto strip = FixtureStrip();
    ex->SetParent(root);
    ex->SetKbBmpList(strip.get());
    ex->SetColor(0x505050);
    ex->SetParentColor(false);
    ex->SetGutterSize(11);
    ex->SetMaxKey(23);
    ex->SetBounds(10, 60, 168, 41);
    if (k != 1) ex->ChangeScale(k, 1);
    ex->SetLayerKey(0, 4);
    ex->SetLayerKey(1, 16);
    ex->SetMiddleNote(12);
    for (Integer n : {2, 13, 19}) ex->PressKey(n);
    Pump();
    shoot(ex.get(), "strip");
    ex.reset();
    SaveContactSheet("keyboard", "keyboard-" + std::to_string(ppi), cells, 1);
  }
}
