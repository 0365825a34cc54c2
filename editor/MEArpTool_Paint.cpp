// The three boxes of the sequence tool, painted into their back buffers.
#include <algorithm>

#include "editor/MEArpTool.h"
#include "foundation/AllTools.h"
#include "graphics/DIBmp.h"

namespace {
constexpr uint32_t BackPixel = 0xFF1C2226;
constexpr uint32_t CellPixel = 0xFF2D3337;
constexpr uint32_t OnCellPixel = 0xFF5F686D;
constexpr uint32_t BarPixel = 0xFFD9DFE3;

// The cell of step i, one line width inside its column.
TRect CellRect(const TMEArpPaintContext& C, Integer i) {
  // With CellWidth 16 and LineWidth 1, step 1 spans 17 to 32, so a line of background stays
  // visible to its left.
  const Integer x = i * C.CellWidth;
  return TRect{x + C.LineWidth, C.LineWidth, x + C.CellWidth, C.Height - C.LineWidth};
}

// Without Steps, all cells are drawn as off. The break and level boxes use this and show the
// step's state through the colour of their own marks instead.
void PaintCells(TDIB& D, const TMEArpPaintContext& C, const TMEArpSteps* Steps) {
  D.FillRect(TRect{0, 0, C.Width, C.Height}, BackPixel, 256);
  const uint32_t Frame = ScaleColor(TColor(CellPixel), 272) | 0xFF000000u;
  for (Integer i = 0; i < MEArpStepCount; ++i) {
    const bool On = Steps && (*Steps)[size_t(i)][afState] > 0;
    D.FrameAndFillRect(CellRect(C, i), Frame, On ? OnCellPixel : CellPixel, 256, C.LineWidth);
  }
}

uint32_t Pixel(TColor Colour) { return SwapRBOpaque(Colour); }
}  // namespace

void PaintArpStates(TDIB& D, const TMEArpSteps& S, const TMEArpPaintContext& C) {
  PaintCells(D, C, &S);
  const Integer w = C.LineWidth;
  // With CellWidth 16 and LineWidth 1, a bar in step 0 starts at 3 and ends at 9 for state 1, at
  // 16 for state 2, or at 15 if the next step is off. A stick bar runs to the cell edge with
  // square corners, and the next bar starts flush there, so both read as one note. The last step
  // has nothing to join and gets a rounded end.
  for (Integer i = 0; i < MEArpStepCount; ++i) {
    const Integer St = S[size_t(i)][afState];
    if (St <= 0) continue;
    const Integer x = i * C.CellWidth;
    const bool AfterStick = i > 0 && S[size_t(i - 1)][afState] == 3;
    const bool NextOff = i + 1 >= MEArpStepCount || S[size_t(i + 1)][afState] == 0;
    const bool Joins = St == 3 && i + 1 < MEArpStepCount;
    Integer Left = AfterStick ? x : x + 3 * w;
    Integer Right = x + C.CellWidth / 2 + w;  // on: a short note
    if (St == 2) Right = x + C.CellWidth - (NextOff ? w : 0);
    if (St == 3) Right = Joins ? x + C.CellWidth : x + C.CellWidth - w;
    // In very narrow cells Left can pass Right; this keeps the bar one pixel wide.
    Left = std::min(Left, Right - 1);
    const TRect Bar{Left, 3 * w, Right, C.Height - 3 * w};
    D.FillRoundRect(Bar, C.Radius, BarPixel, 256, !AfterStick, !Joins, !AfterStick, !Joins);
  }
}

void PaintArpBreaks(TDIB& D, const TMEArpSteps& S, const TMEArpPaintContext& C) {
  PaintCells(D, C, nullptr);
  const Integer w = C.LineWidth, rh = C.RowHeight;
  for (Integer i = 0; i < MEArpStepCount; ++i) {
    const TMEArpStep& St = S[size_t(i)];
    const TRect Cell = CellRect(C, i);
    // Break 5 is the top row 0 and break 1 is row 4. Break 0 falls in row 5, below the five glyph
    // rows, so all glyphs stay faint.
    const Integer Row = 5 - std::clamp(St[afBreak], 0, 5);
    const uint32_t High = St[afState] > 0 ? OnCellPixel : BlendColors(TColor(OnCellPixel), TColor(CellPixel), 85);
    D.FillRect(TRect{Cell.Left + w, w + Row * rh + w, Cell.Right - w, w + (Row + 1) * rh}, High | 0xFF000000u, 256);
    if (!C.GlyphFont) continue;
    for (Integer r = 0; r < 5; ++r) {
      TQFRect R{Double(Cell.Left), Double(w + r * rh), Double(Cell.Right), Double(w + (r + 1) * rh)};
      const std::u16string Glyph(1, char16_t(0xF088 + r));
      D.DrawTextF(C.GlyphFont, Glyph, R, 2 | 0x28 | QFR_ClipToRect, BarPixel, r == Row ? 256 : 24);
    }
  }
}

void PaintArpLevels(TDIB& D, const TMEArpSteps& S, Integer Field, const TMEArpPaintContext& C) {
  PaintCells(D, C, nullptr);
  if (Field < afAttackLevel || Field >= MEArpFieldCount) return;
  const TMEArpColumn& Col = MEArpColumns()[Field];
  const Single w = Single(C.LineWidth), q = C.CellWidth / 4.0f;
  const Single Bottom = Single(Col.Height) + w;
  // 32768 is half the maximum, so the slope and sustain bars grow up or down from here. At height
  // 94 and line width 1 the middle is 48, and 49152 reaches up to 24.5. Attack bars stand on the
  // bottom.
  const Single Middle = Single(ArpYFromValue(Field, 32768, C.LineWidth));
  for (Integer i = 0; i < MEArpStepCount; ++i) {
    const TMEArpStep& St = S[size_t(i)];
    const Single y = Single(ArpYFromValue(Field, std::clamp(St[size_t(Field)], 0, Col.Maximum), C.LineWidth));
    // Column colours are 0x00BBGGRR, but CellPixel holds red and blue the other way round. It is
    // swapped before blending, and Pixel swaps the result back.
    const TColor Colour = St[afState] > 0 ? Col.Colour : BlendColors(Col.Colour, SwapRB(TColor(CellPixel)), 64);
    const Single x = Single(i * C.CellWidth) + w;
    const Single Top = Field == afAttackLevel ? y : std::min(y, Middle);
    const Single Low = Field == afAttackLevel ? Bottom : std::max(y, Middle);
    // At 32768 Top and Low coincide; Top + 1 still leaves a thin line to see.
    D.FillRectAA(TSingleRect{x + q, Top, x + C.CellWidth - w - q, std::max(Low, Top + 1)}, Pixel(Colour), 256, 0);
  }
}
