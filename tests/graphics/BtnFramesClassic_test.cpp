// Border styles, border painters, the classic button faces as letter maps
// worked out from their tables, the GDI fill routines and the arrow head.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ext/vecmath_v2/vecmath_agg.h"
#include "graphics/BtnFrames.h"
#include "support/VectorSupport.h"

namespace {

using B = TQuickBorderStyle;

// One table is checked three ways: style to flags, flags back to style, and flags to line count.
// The flag sets are compared through Bits(), so the order in which a row lists its flags makes no
// difference.
TEST(BorderStyles, TableRoundTripAndLineCounts) {
  struct Row {
    B Style;
    TQuickBorderStyleEx Flags;
    Integer Lines;
  } rows[] = {
      {B::bsNone, {}, 0},
      {B::bsUnknown, {}, 0},
      {B::bsRaised, {bsxOldRaised}, 0},
      {B::bsRounded, {bsxSingle, bsxOldRounded}, 1},
      {B::bsBlack, {bsxSingle, bsxBlackFill}, 1},
      {B::bsSingle, {bsxSingle}, 1},
      {B::bsFlatSingle, {bsxSingle, bsxOldFlat}, 1},
      {B::bsOpaqueSingle, {bsxSingle, bsxOpaque}, 1},
      {B::bsMiterSingle, {bsxSingle, bsxMiter}, 1},
      {B::bsOpaqueMiterSingle, {bsxSingle, bsxOpaque, bsxMiter}, 1},
      {B::bsColorSingle, {bsxSingle, bsxColor}, 1},
      {B::bsColorMiterSingle, {bsxSingle, bsxColor, bsxMiter}, 1},
      {B::bsRoomSingle, {bsxSingle, bsxRoom}, 1},
      {B::bsDouble, {bsxDouble}, 2},
      {B::bsFlatDouble, {bsxDouble, bsxOldFlat}, 2},
      {B::bsOpaqueDouble, {bsxDouble, bsxOpaque}, 2},
      {B::bsMiterDouble, {bsxDouble, bsxMiter}, 2},
      {B::bsColorDouble, {bsxDouble, bsxColor}, 2},
      {B::bsOutlineDouble, {bsxDoubleOutline, bsxOpaque}, 2},
      {B::bsOpaqueDoubleAlt, {bsxDoubleAlt, bsxOpaque}, 2},
  };
  // The table must hold exactly QuickBorderStyleCount rows. A failed ASSERT ends the test before
  // the loop, so raising that count without adding a row here shows up at once.
  ASSERT_EQ(std::size(rows), (size_t)QuickBorderStyleCount);
  for (const Row& r : rows) {
    EXPECT_EQ(BorderStyleToEx(r.Style).Bits(), r.Flags.Bits()) << (int)r.Style;
    // bsUnknown shares bsNone's empty set: the first entry wins.
    EXPECT_EQ(BorderStyleFromEx(r.Flags), r.Style == B::bsUnknown ? B::bsNone : r.Style);
    // The count follows the flags and not whether something is drawn: bsRaised carries
    // bsxOldRaised alone and counts 0, though its letter map further down shows a painted edge.
    EXPECT_EQ(BorderLineCount(r.Flags), r.Lines);
  }
  // The flag bits as numbered.
  EXPECT_EQ(BorderStyleToEx(B::bsOutlineDouble).Bits(), (1u << 3) | (1u << 5));
  // bsxSingle is bit 0 and bsxBlackFill bit 8, so the set reads 0x101. Renumbering the flags would
  // leave the table above passing, since both of its sides would move together; these literal bits
  // would fail.
  EXPECT_EQ(BorderStyleToEx(B::bsBlack).Bits(), (1u << 0) | (1u << 8));
  // Past the table: the empty set, even where the low seven bits land inside.
  for (int s : {20, 21, 100, 127, 255}) EXPECT_TRUE(BorderStyleToEx((B)s).Empty()) << s;
  // The low seven bits of 133 are 5, and the flags expected are those of bsSingle. 255 in the loop
  // above leaves 127, which is past the twenty rows, and so gives the empty set.
  EXPECT_EQ(BorderStyleToEx((B)(128 + 5)).Bits(), BorderStyleToEx(B::bsSingle).Bits());
  // A set that no style has maps to bsUnknown. Counting its lines still works, and the last check
  // of this test shows that bsxSingle wins over bsxDouble when both are present.
  EXPECT_EQ(BorderStyleFromEx({bsxSingle, bsxDouble}), B::bsUnknown);
  EXPECT_EQ(BorderStyleFromEx(TQuickBorderStyleEx::FromBits(0x10000 | 1)), B::bsSingle);  // 16-bit compare
  EXPECT_EQ(BorderLineCount({bsxSingle, bsxDouble}), 1);
}

// ---- letter maps -----------------------------------------------------------------

// Colours of the maps: b base, d darker, l lighter, k black, p untouched;
// upper-case letters shades and lightened bases.
struct TLetters {
  // The shades handed to the painters. The letters below are worked out from the same values, so
  // changing one here moves both the painted pixels and the colours they are compared with.
  TColorShades S;
  // Keyed by letter and walked in character order, so if two letters ever got the same colour, Of
  // would return the lower one, and upper-case letters come before lower-case ones.
  std::map<char, TColor> Colours;
  TLetters() {
    S.Color = 0x00806050;
    S.Darker = 0x00201810;
    S.Lighter = 0x00E0D0C0;
    S.Step = 40;
    Colours = {{'b', S.Color}, {'d', S.Darker}, {'l', S.Lighter}, {'k', 0}};
    // Each letter stands for one position given to ColorShadeAt. As the colour comes from that
    // function itself, the maps check which shade goes to which pixel and not the shade
    // arithmetic.
    const std::pair<char, Single> shades[] = {{'A', 1.75f}, {'B', 0.25f}, {'C', -0.3f}, {'D', 0.55f},
                                              {'E', 1.65f}, {'F', -0.72f}, {'G', 0.5f},  {'S', 0.7f},
                                              {'T', 2.0f},  {'U', -0.7f},  {'V', 1.4f}};
    for (auto& [c, t] : shades) Colours[c] = ColorShadeAt(S, t);
    Colours['P'] = LightenColor(S.Color, 5);
    Colours['Q'] = LightenColor(S.Color, 4);
    Colours['M'] = LightenColor(S.Color, -2);
  }
  // Poison is compared over all 32 bits, the letters over the low 24 alone. A pixel left with
  // alpha 0 by a GDI step and an opaque one of the same colour therefore get the same letter.
  // SwapRB is needed because a TColor keeps red in its low byte while a surface pixel keeps blue
  // there.
  char Of(uint32_t Pixel, uint32_t Poison) const {
    if (Pixel == Poison) return 'p';
    for (auto& [c, colour] : Colours)
      if ((SwapRB(colour) & 0xFFFFFF) == (Pixel & 0xFFFFFF)) return c;
    // No expected map contains a question mark, so a colour outside the palette makes the
    // comparison fail and shows where it lies.
    return '?';
  }
};

// The alpha byte is 0x11, neither the 0 that GDI steps leave nor the 0xFF of the opaque steps, so
// a painted pixel cannot pass for an untouched one.
constexpr uint32_t kPoison = 0x11223344u;

// Reads the whole surface from (0, 0), top row first, as one string per row. It expects 32-bit
// pixels, and a caller that moved the origin has to move it back before calling.
std::vector<std::string> Map(TDIB& D) {
  static const TLetters letters;
  std::vector<std::string> out;
  for (int y = 0; y < D.Height; ++y) {
    std::string row;
    for (int x = 0; x < D.Width; ++x) row += letters.Of(*(uint32_t*)D.GetPixelAddress(x, y), kPoison);
    out.push_back(row);
  }
  return out;
}

// The caller owns the returned surface. The painting tests take a new one for each case, because a
// letter p means something only if nothing was drawn there earlier.
std::unique_ptr<TDIB> Poisoned(int W, int H) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(W, H, 32, true));
  d->FillRect(d->GetBoundsRect(), kPoison, 256);
  return d;
}

// A separate object from the static one inside Map. Both come from the same constructor without
// arguments, so the shades painted with and the shades decoded with agree.
const TLetters& Letters() {
  static const TLetters l;
  return l;
}

// The main metrics for FS_FlatBorder.
TDispMetricsBase* MainMetrics() {
  // Static because the hook hands out a bare pointer, which has to stay valid after this function
  // returns.
  static TDispMetricsBase m;
  return &m;
}

}  // namespace

TEST(ClassicFrames, EveryPainterPressedAndNot) {
  // The hook is a global that FS_FlatBorder needs for its line width. It is set back to null at
  // the end so that later tests in the same program do not inherit it.
  MainDispMetricsHook = MainMetrics;
  struct Row {
    Byte Style;
    Byte Down;
    std::vector<std::string> Want;
  } rows[] = {
      {FS_Raised, 0, {"llllllld", "lbbbbbbd", "lbbbbbbd", "lbbbbbbd", "lbbbbbbd", "dddddddd"}},
      {FS_Raised, 1, {"dddddddl", "dbbbbbbl", "dbbbbbbl", "dbbbbbbl", "dbbbbbbl", "llllllll"}},
      {FS_Engraved, 0, {"dddddddl", "dllllldl", "dlbbbbdl", "dlbbbbdl", "dddddddl", "llllllll"}},
      {FS_Engraved, 1, {"dddddddl", "dkkkkkkl", "dkbbbbbl", "dkbbbbbl", "dkbbbbbl", "llllllll"}},
      {FS_Plain, 0, {"bbbbbbbb", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb"}},
      {FS_Plain, 1, {"bbbbbbbb", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb"}},
      {FS_VekFlat, 0, {"Alllllld", "lCCCCCBd", "lCbbbbBd", "lCbbbbBd", "lBBBBBDd", "dddddddd"}},
      {FS_VekFlat, 1, {"kkkkkkkk", "kddddddd", "kdbbbbbd", "kdbbbbbd", "kdbbbbbd", "kddddddd"}},
      {FS_VekFlatOld, 0, {"Alllllld", "lCCCCCBd", "lCbbbbBd", "lCbbbbBd", "lBBBBBDd", "dddddddd"}},
      {FS_VekFlatOld, 1, {"dddddddd", "dbbbbbbb", "dbbbbbbb", "dbbbbbbb", "dbbbbbbb", "dbbbbbbb"}},
      {FS_Vek3D, 0, {"Ellllldk", "lPPPPBdk", "lMMMMBdk", "lBBBBDdk", "dddddddk", "kkkkkkkk"}},
      {FS_Vek3D, 1, {"kkkkkkkk", "kddddddk", "kdQQQQFk", "kdMMMMFk", "kdFFFFFk", "kkkkkkkk"}},
      {FS_Vek3D2, 0, {"Ellllldk", "lPPPPBdk", "lMMMMBdk", "lBBBBDdk", "dddddddk", "kkkkkkkk"}},
      {FS_Vek3D2, 1, {"kkkkkkkk", "kddddddk", "kdQQQQFk", "kdMMMMFk", "kdFFFFFk", "kkkkkkkk"}},
      // The face rows of (2, 2, 5, 3) are one row: none are drawn.
      {FS_VekGradient, 0, {"lllllldk", "lCCCCBdk", "lCpppBdk", "lBBBBGdk", "dddddddk", "kkkkkkkk"}},
      {FS_VekFlat2, 0, {"Elllllld", "lPPPPPBd", "lPPPPPBd", "lMMMMMBd", "lBBBBBDd", "dddddddd"}},
      {FS_VekFlat2, 1, {"dddddddd", "dQQQQQQF", "dQQQQQQF", "dQQQQQQF", "dMMMMMMF", "dFFFFFFF"}},
      {FS_Glass2, 0, {"TSSSSSSk", "SkkkkkUk", "SkkkkkUk", "SkkkkkUk", "SUUUUUbk", "kkkkkkkk"}},
      {FS_Glass2, 1, {"TSSSSSSk", "SkkkkkUk", "SkkkkkUk", "SkkkkkUk", "SUUUUUbk", "kkkkkkkk"}},
      {FS_FlatBorder, 0, {"kkkkkkkk", "kVVVVVVk", "kVbbbbVk", "kVbbbbVk", "kVVVVVVk", "kkkkkkkk"}},
      {FS_FlatBorder, 1, {"kkkkkkkk", "kddddddk", "kdbbbbbk", "kdbbbbbk", "kdbbbbbk", "kkkkkkkk"}},
      {FS_Bitmap, 0, {"pppppppp", "pppppppp", "pppppppp", "pppppppp", "pppppppp", "pppppppp"}},
      {FS_Transparent, 1, {"pppppppp", "pppppppp", "pppppppp", "pppppppp", "pppppppp", "pppppppp"}},
      {FS_Sober, 0, {"pppppppp", "pppppppp", "pppppppp", "pppppppp", "pppppppp", "pppppppp"}},
      {255, 1, {"pppppppp", "pppppppp", "pppppppp", "pppppppp", "pppppppp", "pppppppp"}},
  };
  for (const Row& r : rows) {
    auto d = Poisoned(8, 6);
    DrawClassicBtnFrame(r.Style, d.get(), TRect{0, 0, 8, 6}, Letters().S, r.Down);
    EXPECT_EQ(Map(*d), r.Want) << "style " << (int)r.Style << " down " << (int)r.Down;
  }
  MainDispMetricsHook = nullptr;
}

// The pixel (3, 3) lies in the face for both looks. The same surface is used twice on purpose:
// FS_Raised takes the alpha from 0x11 to 0, then FS_VekFlat2 takes it from 0 to 0xFF, so both
// values were really written.
TEST(ClassicFrames, GdiStepsLeaveAlphaZeroSurfaceStepsOpaque) {
  auto d = Poisoned(8, 6);
  DrawClassicBtnFrame(FS_Raised, d.get(), TRect{0, 0, 8, 6}, Letters().S, 0);
  EXPECT_EQ(*(uint32_t*)d->GetPixelAddress(3, 3) >> 24, 0u);
  DrawClassicBtnFrame(FS_VekFlat2, d.get(), TRect{0, 0, 8, 6}, Letters().S, 0);
  EXPECT_EQ(*(uint32_t*)d->GetPixelAddress(3, 3) >> 24, 0xFFu);
}

TEST(ClassicFrames, FlatBorderUsesTheMainLineWidthAndTheOrigin) {
  // Being static, it can be used by the lambda below without a capture, and a lambda without
  // captures is what converts to a plain function pointer.
  static TDispMetricsBase m;
  m.SetPPI(192, 192, true);
  MainDispMetricsHook = [] { return &m; };
  auto d = Poisoned(12, 10);
  // The origin shift puts the 10 x 8 rectangle at columns 1 to 10 and rows 1 to 8 of the 12 x 10
  // surface, which leaves a ring of untouched pixels one wide around it.
  d->MoveOrigin(1, 1, 3);
  DrawClassicBtnFrame(FS_FlatBorder, d.get(), TRect{0, 0, 10, 8}, Letters().S, 0);
  MainDispMetricsHook = nullptr;
  // At 192 pixels per inch a line is 2 pixels wide. The black frame leaves 6 x 4, and the
  // two-pixel V ring inside it uses up all four rows, so no base colour is left to see.
  const std::vector<std::string> want = {
      "pppppppppppp", "pkkkkkkkkkkp", "pkkkkkkkkkkp", "pkkVVVVVVkkp", "pkkVVVVVVkkp",
      "pkkVVVVVVkkp", "pkkVVVVVVkkp", "pkkkkkkkkkkp", "pkkkkkkkkkkp", "pppppppppppp"};
  // MoveOrigin adds to the current origin, so the opposite step restores (0, 0) for Map.
  d->MoveOrigin(-1, -1, 3);
  EXPECT_EQ(Map(*d), want);
}

TEST(ClassicFrames, GlassRowsOfASixRowFace) {
  // r = Round((1 - g^2) x 14) with g = 1 - i / 4 x 0.5: 0, 3, 6, 9, 10 (a tie), 12.
  // Sides: base - r - 16 + (12 on the edges) + 16 (- 6 and + 16 pressed);
  // spans: base - r - 16 + 34 on edges + 10 on rows 1 and 4 + 2 on rows 0..2 - 18.
  const int sides[2][6] = {{12, -3, -6, -9, -10, 0}, {22, 7, 4, 1, 0, 10}};
  // Worked for row 1, not pressed: -3 - 16 + 10 + 2 - 18 = -25. Pressing adds -6 + 16 = 10 to
  // every entry, giving -15.
  const int spans[2][6] = {{2, -25, -38, -43, -34, -12}, {12, -15, -28, -33, -24, -2}};
  for (Byte down : {0, 1}) {
    auto d = Poisoned(5, 6);
    DrawClassicBtnFrame(FS_Glass, d.get(), TRect{0, 0, 5, 6}, Letters().S, down);
    for (int i = 0; i < 6; ++i) {
      const uint32_t side = SwapRBOpaque(LightenColor(Letters().S.Color, (SmallInt)sides[down][i]));
      const uint32_t span = SwapRBOpaque(LightenColor(Letters().S.Color, (SmallInt)spans[down][i]));
      // Columns 0 and 4 are the sides of the five-pixel face, and columns 1 to 3 the span between
      // them.
      EXPECT_EQ(*(uint32_t*)d->GetPixelAddress(0, i), side) << (int)down << " row " << i;
      EXPECT_EQ(*(uint32_t*)d->GetPixelAddress(4, i), side) << (int)down << " row " << i;
      for (int x = 1; x < 4; ++x) EXPECT_EQ(*(uint32_t*)d->GetPixelAddress(x, i), span) << (int)down << " row " << i;
    }
  }
  // One row: f = 0, and the row is an edge row on both counts.
  auto d = Poisoned(4, 1);
  DrawClassicBtnFrame(FS_Glass, d.get(), TRect{0, 0, 4, 1}, Letters().S, 0);
  // With r = 0 the sum is -16 + 34 + 2 - 18 = 2, the same as the top row of the six-row table.
  EXPECT_EQ(*(uint32_t*)d->GetPixelAddress(1, 0), SwapRBOpaque(LightenColor(Letters().S.Color, 2)));
}

TEST(ClassicFrames, GradientFaceRowsRunFromTopToBottomShade) {
  auto d = Poisoned(8, 6);
  DrawClassicBtnFrame(FS_VekGradient, d.get(), TRect{0, 0, 8, 6}, Letters().S, 1);
  // Black frame, a darker line along the left and the top inside it, and
  // rows 2..4 of (2, 2, 7, 5) from shade 0.5 to shade -0.5.
  const TColorShades& s = Letters().S;
  // Alpha is masked off, so the checks hold whichever kind of step painted the pixel.
  auto at = [&](int x, int y) { return *(uint32_t*)d->GetPixelAddress(x, y) & 0xFFFFFF; };
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(7, 5), 0u);
  EXPECT_EQ(at(1, 1), SwapRB(s.Darker) & 0xFFFFFF);
  EXPECT_EQ(at(1, 4), SwapRB(s.Darker) & 0xFFFFFF);
  EXPECT_EQ(at(6, 1), SwapRB(s.Darker) & 0xFFFFFF);
  EXPECT_EQ(at(7, 1), 0u);
  EXPECT_EQ(at(3, 2), SwapRB(ColorShadeAt(s, 0.5f)) & 0xFFFFFF);
  EXPECT_EQ(at(3, 3), SwapRB(BlendColors(ColorShadeAt(s, -0.5f), ColorShadeAt(s, 0.5f), 128)) & 0xFFFFFF);
  // The face rectangle leaves out its right side 7 and its bottom 5, so (6, 4) is its last pixel
  // and carries the full bottom shade.
  EXPECT_EQ(at(6, 4), SwapRB(ColorShadeAt(s, -0.5f)) & 0xFFFFFF);
  EXPECT_EQ(at(6, 3), SwapRB(s.Color) & 0xFFFFFF);  // the middle row of three is the blend half way
  EXPECT_EQ(at(7, 3), 0u);
}

// ---- borders ---------------------------------------------------------------------

TEST(QuickBorders, LetterMapsAndCanvasEqualsSurface) {
  const std::map<B, std::vector<std::string>> maps = {
      {B::bsRaised, {"Alllllld", "lppppppd", "lppppppd", "lppppppd", "lppppppd", "dddddddd"}},
      {B::bsSingle, {"dddddddl", "dppppppl", "dppppppl", "dppppppl", "dppppppl", "lllllllA"}},
      {B::bsDouble, {"dddddddl", "dkkkkkkl", "dkppppkl", "dkppppkl", "dkkkkkkl", "lllllllA"}},
      {B::bsFlatDouble, {"llllllll", "lkkkkkkl", "lkppppkl", "lkppppkl", "lkkkkkkl", "llllllll"}},
      {B::bsBlack, {"kkkkkkkk", "kppppppk", "kppppppk", "kppppppk", "kppppppk", "kkkkkkkk"}},
      {B::bsOpaqueDouble, {"pppppppp", "pppppppp", "pppppppp", "pppppppp", "pppppppp", "pppppppp"}},
  };
  // The two extra turns use style numbers past the table, where the canvas and the surface painter
  // must still agree with each other.
  for (int style = 0; style < QuickBorderStyleCount + 2; ++style) {
    auto surface = Poisoned(8, 6);
    DrawQuickBorderDIB((B)style, surface.get(), TRect{0, 0, 8, 6}, Letters().S);
    std::unique_ptr<TDIB> gdi(TDIB::CreateSized(8, 6, 32, false));
    // The same poison on both surfaces makes pixels that neither painter touches compare equal,
    // while a pixel painted by just one of them shows up.
    gdi->FillRect(gdi->GetBoundsRect(), kPoison, 256);
    DrawQuickBorder((B)style, gdi->GetCanvas(), TRect{0, 0, 8, 6}, Letters().S);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(*(uint32_t*)gdi->GetPixelAddress(x, y) & 0xFFFFFF, *(uint32_t*)surface->GetPixelAddress(x, y) & 0xFFFFFF)
            << "style " << style << " at " << x << "," << y;
    // Six styles have a map worked out by hand. The others are covered by the comparison of the
    // two painters above.
    auto it = maps.find((B)style);
    if (it != maps.end()) {
      EXPECT_EQ(Map(*surface), it->second) << style;
    }
  }
}

TEST(QuickBorders, SingleLinesKeepTheirOwnCorners) {
  // A one-pixel-high rectangle: both painters give the whole row to the
  // bottom-right colour, as the edge lines are drawn.
  auto surface = Poisoned(6, 1);
  DrawQuickBorderDIB(B::bsFlatSingle, surface.get(), TRect{0, 0, 6, 1}, Letters().S);
  EXPECT_EQ(Map(*surface), std::vector<std::string>{"llllll"});
}

// ---- GDI routines ----------------------------------------------------------------

TEST(GdiRoutines, FillsFramesAndRows) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(6, 5, 32, false));
  d->FillRect(d->GetBoundsRect(), kPoison, 256);
  TCanvas* c = d->GetCanvas();
  auto at = [&](int x, int y) { return *(uint32_t*)d->GetPixelAddress(x, y) & 0xFFFFFF; };
  FillRectSolid(c->GetHandle(), TRect{1, 1, 3, 2}, 0x00112233);
  // The colour 0x00112233 has red 0x33 in its low byte; read back as a pixel, where blue is
  // lowest, it is 0x332211.
  EXPECT_EQ(at(1, 1), 0x332211u);
  EXPECT_EQ(at(2, 1), 0x332211u);
  EXPECT_EQ(at(3, 1), kPoison & 0xFFFFFF);  // the right edge is left out
  EXPECT_EQ(at(1, 2), kPoison & 0xFFFFFF);  // so is the bottom
  FrameAndFillGDI(c, TRect{0, 0, 4, 4}, 0x000000FF, 0x0000FF00);
  EXPECT_EQ(at(0, 0), 0xFF0000u);
  EXPECT_EQ(at(3, 3), 0xFF0000u);
  EXPECT_EQ(at(1, 1), 0x00FF00u);
  EXPECT_EQ(at(2, 2), 0x00FF00u);
  EXPECT_EQ(at(4, 0), kPoison & 0xFFFFFF);
  FrameAndFillGDI(c, TRect{5, 0, 5, 4}, 0x000000FF, 0x0000FF00);  // empty: nothing
  EXPECT_EQ(at(5, 0), kPoison & 0xFFFFFF);
  // Rows: the top colour first, the bottom colour last; one row draws nothing.
  FillGradientRows(c, TRect{4, 0, 6, 3}, 0x00000000, 0x00FFFFFF);
  // The last argument is the colour of the top row and the one before it that of the bottom row.
  EXPECT_EQ(at(4, 0), 0xFFFFFFu);
  EXPECT_EQ(at(5, 1), 0x7F7F7Fu);  // BlendColors(0, 255, 128): 255 + (0 - 255) x 128 / 256, floored
  EXPECT_EQ(at(4, 2), 0x000000u);
  FillGradientRows(c, TRect{0, 4, 6, 5}, 0x00000000, 0x00FFFFFF);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(at(x, 4), kPoison & 0xFFFFFF);
  HBRUSH brush = nullptr;
  ReplaceSolidBrush(brush, 0x00123456);
  ASSERT_NE(brush, nullptr);
  // The first call started from a null handle and this one gets a live brush. DeleteObject below
  // fails on an invalid handle, so it shows that the variable ends up holding a usable brush,
  // which the caller then owns.
  ReplaceSolidBrush(brush, 0x00654321);
  EXPECT_TRUE(DeleteObject(brush));
}

// ---- arrow head ------------------------------------------------------------------

TEST(ArrowHead, HalfSizeAndBase) {
  Single q, p;
  ArrowHeadMetrics(0, 7, q, p);
  EXPECT_EQ(q, 4);
  EXPECT_EQ(p, -1.5f);
  // With flag 2 nothing is rounded: size 7 gives 3.5 and -1.75, half and a quarter of it, where
  // the call above gave a whole 4.
  ArrowHeadMetrics(2, 7, q, p);
  EXPECT_EQ(q, 3.5f);
  EXPECT_EQ(p, -1.75f);
  ArrowHeadMetrics(0, 10, q, p);  // Round(11) shr 1 = 5, p = -0.5 - 2
  EXPECT_EQ(q, 5);
  EXPECT_EQ(p, -2.5f);
  ArrowHeadMetrics(0, NAN, q, p);  // unreadable sizes give a point
  EXPECT_EQ(q, 0);
}

TEST(ArrowHead, PointsDownAtThreeHalfTurns) {
  if (!vectest::UseLibraryFactory()) GTEST_SKIP() << "no rasteriser factory";
  vectest::TGuardedSurface g(21, 21);
  // Filled, red in pixel order (swapped to the context's order before use).
  DrawArrowHead(&g.Dib(), 0xFFFF0000u, 0, 10, 10, 9, 1, 0, 4.71238898038469f);
  // q = 5, p = -2.5: the base runs along y = 10.5 - 2.5, the tip at y = 13.
  EXPECT_EQ(g.Pixel(10, 10), 0xFFFF0000u);
  EXPECT_EQ(g.Pixel(10, 7), 0u);
  EXPECT_EQ(g.Pixel(10, 14), 0u);
  EXPECT_EQ(g.Pixel(4, 11), 0u);
  // The open chevron keeps its line colour with flag 4.
  g.SetAll(0);
  // The line colour has to be set before the call, because flag 4 makes the arrow use what the
  // context already holds in place of the colour passed in.
  g.Dib().GetVectorContext()->LineColor(0xFF00FF00u);
  DrawArrowHead(&g.Dib(), 0xFFFF0000u, 1 | 4, 10, 10, 9, 1, 1.5f, 4.71238898038469f);
  bool green = false, red = false;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) {
      green |= g.Pixel(x, y) == 0xFF00FF00u;
      // One bit of red in one pixel is enough to fail. The surface was cleared before this arrow,
      // since the filled one had left red pixels behind.
      red |= (g.Pixel(x, y) & 0xFF0000) != 0;
    }
  EXPECT_TRUE(green);
  EXPECT_FALSE(red);
  EXPECT_TRUE(g.MarginsIntact());
}

TEST(ClassicFrames, HugeAndInvertedRectanglesStayOnTheSurface) {
  MainDispMetricsHook = MainMetrics;
  // The rectangles are one wider than an int can express (2147483647 + 2147483648 = 4294967295),
  // one inverted on both axes, one of zero width, and one that starts left of the surface and ends
  // far below it.
  const TRect rects[] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {6, 4, 2, 1}, {3, 3, 3, 5}, {-5, 2, 3, INT_MAX}};
  for (const TRect& r : rects)
    for (Byte style = 0; style < FirstVectorFrameStyle; ++style)
      for (Byte down : {0, 1}) {
        vectest::TGuardedSurface g(8, 6);
        DrawClassicBtnFrame(style, &g.Dib(), r, Letters().S, down);
        // What is painted is left open here; the check is that nothing was written outside the
        // surface's own pixels.
        EXPECT_TRUE(g.MarginsIntact()) << (int)style;
      }
  for (const TRect& r : rects)
    for (int style = 0; style < QuickBorderStyleCount; ++style) {
      vectest::TGuardedSurface g(8, 6);
      DrawQuickBorderDIB((B)style, &g.Dib(), r, Letters().S);
      EXPECT_TRUE(g.MarginsIntact()) << style;
      std::unique_ptr<TDIB> gdi(TDIB::CreateSized(8, 6, 32, false));
      // GDI clips to its bitmap, so for the canvas painters it is enough that these calls return.
      DrawQuickBorder((B)style, gdi->GetCanvas(), r, Letters().S);
      FillGradientRows(gdi->GetCanvas(), r, 0, 0xFFFFFF);
    }
  MainDispMetricsHook = nullptr;
}
