// The editor frame's painting: fonts, the frame and panel backgrounds, the
// view's layers.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "foundation/SysTools.h"
#include "graphics/DIBmp_AGG.h"
#include "ui/QuickControls.h"

namespace {
// Used for both small label fonts and for the big font in SetupFonts; the glyph font there has a
// name of its own.
const char* const ShareFace = "Share-Regular.ttf";

// Writes a height limited to 1..1000, only when it differs.
void SetFontHeight(TQuickFont* F, Integer H) {
  // The lower bound of 1 matters after scaling: a small size on a small scale factor can round
  // down to 0.
  const Single h = Single(std::clamp(H, 1, 1000));
  if (F->Height() != h) F->SetHeight(h);
}

// Raises a weight below Min and leaves a heavier one as it is, so SetupFonts can run again without
// thinning a font.
void SetFontMinWeight(TQuickFont* F, Single Min) {
  if (F->Weight() < Min) F->SetWeight(Min);
}

// Takes the slot by reference and fills it on first use. Later calls return the same object, so a
// repeated SetupFonts changes heights in place and pointers held elsewhere stay valid.
TQuickFont* NamedFont(TQuickFont*& F, const char* Name) {
  if (!F) {
    F = TQuickFont::Create();
    F->SetName(Name);
  }
  return F;
}
}  // namespace

// Fills one signed brightness offset per row, from a little above 7 at the top of a tall view down
// to nearly -11. PaintGradient takes the sign as the blend mode and the magnitude as the amount.
// Steep bends the curve more: halfway down it gives about -5.4 instead of -4.0.
void MakeGradientRows(std::vector<Single>& Rows, Integer Height, bool Bipolar, bool Steep) {
  // The result has at least two rows. GradientRows applies the same minimum before comparing
  // sizes; otherwise a view one pixel high would rebuild its rows on each paint.
  const Integer n = std::max(2, Height);
  Rows.assign(size_t(n), 0.0f);
  // In the bipolar case only the upper half, with the middle row of an odd height, is computed.
  // For n = 5, a is 3: rows 0 to 2 are calculated, then row 4 copies row 0 and row 3 copies row 1.
  const Integer a = Bipolar ? (n + 1) / 2 : n;
  const Double b = Steep ? 4.0 : 1.5;
  for (Integer i = 0; i < a; ++i) {
    // A bipolar gradient of two rows has a = 1, where a - 1 would divide by zero; the exponent 1
    // then gives the value 7.
    const Double e = a > 1 ? Double(a - i) / (a - 1) : 1.0;
    Rows[size_t(i)] = Single(18.0 / b * (std::pow(b + 1, e) - 1) - 11);
  }
  if (Bipolar)
    for (Integer j = 0; j < n - a; ++j) Rows[size_t(n - 1 - j)] = Rows[size_t(j)];
}

// Without a visual or its metrics the sizes stay unscaled, so this can run early and be repeated
// once the scale is known.
void TMEnvEditor::SetupFonts() {
  const TDispMetrics* DM = EnvVisual ? GetControlDispMetrics(EnvVisual) : nullptr;
  auto S = [DM](Single X) { return DM ? DM->Scale(X) : Integer(X); };
  TQuickFont* F0 = NamedFont(FFonts[0], ShareFace);
  SetFontHeight(F0, S(11));
  SetFontMinWeight(F0, 0.1f);
  TQuickFont* F1 = NamedFont(FFonts[1], ShareFace);
  SetFontHeight(F1, S(12));
  SetFontMinWeight(F1, 0.5f);
  SetFontHeight(NamedFont(FFonts[2], "P_CVGlyphs"), S(16));
  SetFontHeight(NamedFont(FBigFont, ShareFace), S(22));
  // Has to follow the height and weight of F0, from which the mark size is taken. PaintRegions
  // uses the result as the height of its flag strips.
  FLabelHeight = F0->GetMarkSize(0.85f);
  const Integer N = std::max(1, S(12));
  // The step is chosen so that N steps multiply to 0.015. With N = 12 it is about 0.705, and the
  // table runs 256, 180, 127 and so on down to 5. N is at least 1, which keeps the division valid.
  FFadeStep = Single(std::exp(std::log(0.015) / N));
  FFadeTable.resize(size_t(N));
  for (Integer i = 0; i < N; ++i) FFadeTable[size_t(i)] = Integer(std::lround(256 * std::pow(Double(FFadeStep), i)));
}

// Fills beyond the control's own bounds by the outside margin, so the area matches what
// GetRect_Opacity reports.
void TMEnvEditor::Paint() {
  TQuickControlCanvasEx* C = QuickCanvas();
  if (!C || !C->DIB) return;
  TRect R;
  GetRect_Outside(R);
  C->DIB->FillRect(R, SwapRBOpaque(Color()), 256);
}

// The rectangle is in the control's own coordinates. With a margin of 1 on a control of 200 x 100
// it is -1, -1, 201, 101.
void TMEnvEditor::GetRect_Outside(TRect& R) {
  const Integer m = FOutsideMargin;
  R = TRect{-m, -m, Width() + m, Height() + m};
}

void TMEnvEditor::GetRect_Opacity(TRect& R) { GetRect_Outside(R); }

// Both painting and the opacity rectangle read the stored margin, so it has to be refreshed after
// a change of style or display scale. Other styles, or missing metrics, give no margin.
void TMEnvEditor::UpdateOutsideMargin() {
  const TDispMetrics* DM = GetControlDispMetrics(this);
  FOutsideMargin = (FStyle == MES_Alone && DM) ? DM->ThinLineWidth : 0;
}

// Can be shared as a paint handler by several panels: colour, size and line width all come from
// the sender, and a sender that is not a control is ignored.
void TMEnvEditor::GlobalPanelPaint(TObject* Sender) {
  auto* P = dynamic_cast<TControl*>(Sender);
  if (!P) return;
  TQuickControlCanvasEx* C = GetQuickCanvas(P);
  if (!C || !C->DIB) return;
  const TDispMetrics* DM = GetControlDispMetrics(P);
  const TColor Panel = ColorToRGB(P->Color());
  C->DIB->FrameAndFillRect(TRect{0, 0, P->ClientWidth(), P->ClientHeight()}, SwapRBOpaque(Panel + 0x101010),
                           SwapRBOpaque(Panel), 256, DM ? DM->ThinLineWidth : 1);
}

// The row count is the cache's sole key. A change of FBipolar, FFrozen or the enabled state leaves
// the size alone, so whoever changes one of them must clear FGradientRows to get new rows.
const std::vector<Single>& TMEnvEditor::GradientRows() {
  const Integer n = EnvVisual ? std::max(2, EnvVisual->Height()) : 2;
  if (Integer(FGradientRows.size()) != n)
    MakeGradientRows(FGradientRows, n, FBipolar, FFrozen != 0 || !Enabled());
  return FGradientRows;
}

// Clears the cached rows even if Value is unchanged, so the next paint recomputes them from the
// current state.
void TMEnvEditor::SetViewGradient(bool Value) {
  FViewGradient = Value;
  FGradientRows.clear();
  InvalidateView();
}

// Draws the gradient over whatever the surface already holds, one full-width fill per row. The
// amounts are fractions of a colour step, hence the dithered fill.
void TMEnvEditor::PaintGradient() {
  if (!FViewGradient || !FDIB) return;
  const std::vector<Single>& Rows = GradientRows();
  const Int64 X0 = TimeToPixel(0);
  // Ties the dither pattern to time zero, so it moves with the content when the view scrolls.
  // Masking keeps the low eight bits and works left of zero too: -3 becomes 253.
  FDIB->SetPatternOrigin(Byte(X0 & 0xFF), 0);
  // The bitmap's columns from 0 on (a tile surface lies further right).
  const Integer W = std::max(FDIB->Width, FDIB->GetViewBounds().Right);
  for (size_t i = 0; i < Rows.size(); ++i) {
    const Single v = Rows[i];
    const Single g = std::fabs(v);
    const Single Grey[4] = {g, g, g, 0};
    // A row of 7 is blended with mode 1 and amount 7, a row of -11 with mode 2 and amount 11.
    FDIB->SetBlendMode(v >= 0 ? 1 : 2);
    FDIB->FillRectDithered(TRect{0, Integer(i), W, Integer(i) + 1}, Grey, 256);
  }
  // The layers drawn next expect mode 0 and the default pattern origin on the shared surface.
  FDIB->SetBlendMode(0);
  FDIB->ResetPatternOrigin();
}

namespace {
const char* const NoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Note m as its name and octave (m div 12 - Shift), floored for negative m.
String NoteText(Int64 M, Int64 Shift) {
  // Plain division would put -1 into octave 0 and index the table with -1. Flooring gives octave
  // -1 and index 11, so -1 reads as B; -12 gives octave -1 and index 0, a C.
  const Int64 Octave = M >= 0 ? M / 12 : -((11 - M) / 12);
  return String(NoteNames[M - Octave * 12]) + IntToStr(Octave - Shift);
}

// Rounds toward minus infinity, where the built-in division rounds toward zero. MultiplesIn
// depends on it for ranges across zero: for -3..3 and K = 4 it computes 0 - (-1) = 1, the multiple
// at index 0.
Int64 FloorDiv(Int64 A, Int64 B) {
  Int64 Q = A / B;
  if (A % B != 0 && ((A < 0) != (B < 0))) --Q;
  return Q;
}

// Multiples of K (K > 0) among the indexes A..B.
Int64 MultiplesIn(Int64 A, Int64 B, Int64 K) { return FloorDiv(B, K) - FloorDiv(A - 1, K); }

// Euclid's algorithm, then a division before the multiplication to keep the product small. For 12
// and 8 the divisor is 4 and the result 24. Both arguments must not be zero; LineKinds checks its
// intervals first.
Int64 Lcm(Int64 A, Int64 B) {
  Int64 X = A, Y = B;
  while (Y != 0) {
    const Int64 T = X % Y;
    X = Y;
    Y = T;
  }
  return A / X * B;
}

// Grid indexes beyond this magnitude have no exact position; the axis is not drawn.
constexpr Double MaxGridIndex = 4503599627370496.0;  // 2^52

// The first index after N for which Beyond holds (the line of index N does not):
// doubling, then halving, so that a column shared by many indexes costs
// a few evaluations.
template <class F>
Int64 NextGridIndex(Int64 N, F Beyond) {
  // Lo is an index for which Beyond fails and Hi one for which it holds, so Beyond must not turn
  // false again once true. If it first holds at N + 5, the doubling tries 1, 2, 4 and 8, and the
  // halving tries 6 and 5.
  Int64 Lo = N, Span = 1;
  while (!Beyond(N + Span)) {
    Lo = N + Span;
    // Ends the doubling for a predicate that does not turn true within reach; the result still
    // lies after N, so the caller moves forward.
    if (Span > (Int64(1) << 52)) return Lo + 1;
    Span *= 2;
  }
  Int64 Hi = N + Span;
  while (Hi - Lo > 1) {
    const Int64 M = Lo + (Hi - Lo) / 2;
    if (Beyond(M)) Hi = M;
    else Lo = M;
  }
  return Hi;
}

// What the indexes First..Last of one line hold: an accent index (a
// multiple of the major interval), a major index (a multiple of the accent
// interval that is not an accent one), or only minor ones.
struct TLineKinds {
  bool Accent = false, Major = false;
};

// Counts multiples instead of visiting indexes, so a line shared by millions of them costs the
// same as one. With intervals 12 and 4, index 4 is major and index 12 accent, while the range
// 1..12 is both. An interval of 0 switches its kind off; a negative one counts by its magnitude.
TLineKinds LineKinds(Int64 First, Int64 Last, Integer MajorInterval, Integer AccentInterval) {
  TLineKinds K;
  const Int64 M = std::abs(Int64(MajorInterval)), A = std::abs(Int64(AccentInterval));
  if (M != 0) K.Accent = MultiplesIn(First, Last, M) > 0;
  // Multiples of both intervals already count as accents, so they are subtracted through the least
  // common multiple; major is set if some multiple of A remains.
  if (A != 0) K.Major = MultiplesIn(First, Last, A) > (M != 0 ? MultiplesIn(First, Last, Lcm(A, M)) : 0);
  return K;
}

// The bound leaves room inside Integer for the small additions made afterwards, such as X + 1 for
// the right edge of a line.
Integer ClampCoord(Int64 V) { return Integer(std::clamp<Int64>(V, -1000000000, 1000000000)); }
}  // namespace

// Runs twice per paint: PaintGrid draws the locators that lie below the curve, PaintOverlays those
// above it. The flag puts each locator into exactly one of the two passes.
void TMEnvEditor::PaintLocators(bool OverCurve) {
  if (!FDIB) return;
  const TRect Clip = FDIB->GetClipRect();
  for (size_t i = 0; i < FLocators.size(); ++i)
    if (((FLocators[i].Flag & LocatorOverCurve) != 0) == OverCurve) PaintLocator(Integer(i), FDIB, Clip);
}

// Works on the clip rectangle, so the same code paints a whole view or one tile of it. Minor lines
// are drawn as they are found, while major and accent ones are collected and drawn later, which
// keeps them on top of the other axis's minor lines. Mode 2 on the time axis drops background and
// lines but still runs the handler and the lower locators.
void TMEnvEditor::PaintGrid() {
  if (!FDIB || !EnvVisual) return;
  const TRect Clip = FDIB->GetClipRect();
  const TMEGridAxis& T = FGrid[0];
  const TMEGridAxis& L = FGrid[1];
  if (T.Mode != 2) {
    // 1.
    const TColor Back = FBackColor;
    FDIB->FillRect(Clip, SwapRBOpaque(Back), 256);
    // 2.
    const Cardinal Minor = SwapRBOpaque(LightenColor(Back, FInvGrid ? -8 : 8));
    // Not const, as the tempo drag below replaces both colours after the rows have been drawn.
    Cardinal Major = SwapRBOpaque(LightenColor(Back, FInvGrid ? -18 : 24));
    Cardinal Accent = SwapRBOpaque(LightenColor(Back, FInvGrid ? -36 : 52));
    std::vector<Integer> MajorCols, AccentCols, MajorRows, AccentRows;
    // 3.
    const Double TStep = T.DrawnStep;
    // A zero, negative or non-finite step would make the index arithmetic meaningless or keep the
    // line loop from advancing.
    if (TStep > 0 && std::isfinite(TStep) && (T.Mode == 0 || T.Mode == 1 || T.Mode == 3)) {
      const Double Off = T.Offset;
      auto Px = [&](Int64 n) { return TimeToPixel(Double(n) * TStep + Off); };
      // Darkens the second and fourth accent spans counted from time zero. This comes before the
      // lines, which would otherwise be covered.
      if (T.ShadeFlag && T.AccentSpan > 0) {
        const Cardinal Shade = SwapRBOpaque(LightenColor(Back, -3));
        for (Integer k : {1, 3})
          FDIB->FillRect(TRect{ClampCoord(TimeToPixel(k * T.AccentSpan)), Clip.Top,
                               ClampCoord(TimeToPixel((k + 1) * T.AccentSpan)), Clip.Bottom},
                         Shade, 256);
      }
      // Starts two pixels left of the clip, so that rounding cannot skip a line at the edge.
      const Double First = (PixelToTime(Clip.Left - 2) - Off) / TStep;
      const bool Notes = T.Mode == 3 && T.Accent == 12;
      const TDispMetrics* DM = GetControlDispMetrics(EnvVisual);
      const Integer LabelBottom = Clip.Bottom - (DM ? DM->Scale(2) : 2);
      // Also false for NaN, which keeps a bad offset or time scale out of the integer conversion.
      if (std::fabs(First) < MaxGridIndex) {
        Int64 n = RoundInt64(First), x = Px(n);
        // Goes one column past the clip, because a line just outside still throws its glow into
        // the last visible column.
        while (x < Clip.Right + 1) {
          // Every index up to Next - 1 lies on column x.
          const Int64 Next = NextGridIndex(n, [&](Int64 m) { return Px(m) > x; });
          const Int64 NextX = Px(Next);
          const TLineKinds K = LineKinds(n, Next - 1, T.Major, T.Accent);
          const Integer X = ClampCoord(x);
          if (K.Major) MajorCols.push_back(X);
          if (K.Accent) AccentCols.push_back(X);
          if (!K.Major && !K.Accent) FDIB->FillRect(TRect{X, Clip.Top, X + 1, Clip.Bottom}, Minor, 256);
          if (Notes) {
            // The sample point lies one pixel into the column, so that a line rounded slightly to
            // the left does not yield the note before it. The lower limit on the fitted step
            // avoids a division by zero.
            const Double m = std::trunc(PixelToTime(Double(x) + 1) * FLength / std::max(T.FittedStep, 0.0001));
            // Keeps the conversion to Int64 in range and rejects NaN.
            if (std::fabs(m) < 1e15) {
              TQFRect R{Double(X), Double(Clip.Top), Double(ClampCoord(NextX)), Double(LabelBottom)};
              // The added 1200 and the shift of 100 octaves cancel out: note 60 becomes 1260,
              // octave 105 - 100 = 5, and prints as C5.
              FDIB->DrawTextF(FFonts[0], NoteText(Int64(m) + 1200, 100), R, 0x8012, Accent, 256);
            }
          }
          n = Next;
          x = NextX;
        }
      }
    }
    // 4.
    const Double LStep = L.DrawnStep;
    if (LStep > 0 && std::isfinite(LStep) && (L.Mode == 0 || L.Mode == 3)) {
      const Double Off = L.Offset;
      auto Py = [&](Int64 n) { return LevelToPixel(Double(n) * LStep + Off); };
      // Levels grow upward while rows grow downward, so the walk starts below the clip and y falls
      // as the index rises.
      const Double First = (PixelToLevel(Clip.Bottom + 2) - Off) / LStep;
      if (std::fabs(First) < MaxGridIndex) {
        Int64 n = RoundInt64(First), y = Py(n);
        while (y > Clip.Top - 1) {
          const Int64 Next = NextGridIndex(n, [&](Int64 m) { return Py(m) < y; });
          const TLineKinds K = LineKinds(n, Next - 1, L.Major, L.Accent);
          const Integer Y = ClampCoord(y);
          if (K.Major) MajorRows.push_back(Y);
          if (K.Accent) AccentRows.push_back(Y);
          if (!K.Major && !K.Accent) FDIB->FillRect(TRect{Clip.Left, Y, Clip.Right, Y + 1}, Minor, 256);
          n = Next;
          y = Py(Next);
        }
      }
    }
    // 5.
    for (Integer Y : MajorRows) FDIB->FillRect(TRect{Clip.Left, Y, Clip.Right, Y + 1}, Major, 256);
    // Accent rows go over major ones, and the columns drawn later cover both where they cross.
    for (Integer Y : AccentRows) FDIB->FillRect(TRect{Clip.Left, Y, Clip.Right, Y + 1}, Accent, 256);
    // Placed after the rows, so that only the columns take the tempo colour.
    if (FSample && FDragMode == 6) {
      // The tempo drag: the third region colour shows through the background.
      const TColor Tempo = SwapRB(FColors[0][12]);
      Major = SwapRBOpaque(BlendColors(Tempo, Back, 72));
      Accent = SwapRBOpaque(BlendColors(Tempo, Back, 156));
    }
    // Major columns stand an accent span apart, accent columns a major span.
    auto DrawCols = [&](const std::vector<Integer>& Cols, Cardinal Colour, Integer Glow) {
      for (Integer X : Cols) {
        // The neighbouring columns are drawn first at the weaker strength, the line itself
        // afterwards at full strength.
        if (Glow > 0)
          for (Integer G : {X - 1, X + 1}) FDIB->FillRect(TRect{G, Clip.Top, G + 1, Clip.Bottom}, Colour, Glow);
        FDIB->FillRect(TRect{X, Clip.Top, X + 1, Clip.Bottom}, Colour, 256);
      }
    };
    DrawCols(MajorCols, Major, T.AccentGlow);
    DrawCols(AccentCols, Accent, T.MajorGlow);
    // 6.
    if (FDragging && FHitKind == 0 && FEnvelope && FHitIndex >= 0 && FHitIndex < FEnvelope->Count() &&
        !(FSnap && L.SnapPossible)) {
      const Cardinal Cross = SwapRBOpaque(LightenColor(Back, 52));
      // Raising the upper bound to at least MinLevel keeps the clamp valid if the two limits are
      // reversed.
      const Double Level = std::clamp<Double>(FEnvelope->Points[size_t(FHitIndex)].Level, FEnvelope->MinLevel,
                                              std::max(FEnvelope->MinLevel, FEnvelope->MaxLevel));
      const Integer X = ClampCoord(TimeToPixel(FEnvelope->GetPointTime(FHitIndex)));
      const Integer Y = ClampCoord(LevelToPixel(Level));
      FDIB->FillRect(TRect{X, Clip.Top, X + 1, Clip.Bottom}, Cross, 256);
      FDIB->FillRect(TRect{Clip.Left, Y, Clip.Right, Y + 1}, Cross, 256);
    }
  }
  // 7.
  if (OnPaintGrid) OnPaintGrid(this);
  PaintLocators(false);
}

// Paints the layers from back to front onto the visual's canvas. FDIB points at that canvas for
// the duration, since the layer methods draw through it. If PaintTiles accepts the view it has
// painted everything; otherwise the layers follow one by one here.
void TMEnvEditor::EnvVisualPaint(TObject*) {
  TQuickControlCanvasEx* C = EnvVisual ? GetQuickCanvas(EnvVisual) : nullptr;
  if (!C || !C->DIB) return;
  const Integer W = EnvVisual->Width(), H = EnvVisual->Height();
  const bool OverAudio = FSample && FEditedMap >= 0;
  // 1. The audio mix: waveform opacity q, spectrum opacity b.
  [[maybe_unused]] Integer q = 0;  // Waiting: the waveform layers (views).
  Integer b = 0, r = 0;
  if (FSample) {
    if (FVisMode == 0) q = FDragMode == 6 ? 160 : 256;
    else b = 256;
    // Mixes the two displays by zoom: at two frames per pixel or fewer d is 1, and it falls as
    // more frames share a pixel. At 4 frames per pixel d is 0.5, so b becomes 128 in mode 1 and 46
    // in mode 0.
    if (FDualVisMode) {
      const Double d = std::clamp(FFramesPerPixel > 0 ? 2 / FFramesPerPixel : 1.0, 0.0, 1.0);
      if (FVisMode == 1) {
        q = Integer(RoundInt64(164 * d)) + 92;
        b = 256 - Integer(RoundInt64(256 * d));
      } else if (FVisMode == 0) {
        b = 92 - Integer(RoundInt64(92 * d));
      }
    }
    // Bit 1 means a map is edited over the audio, bit 2 that the spectrum is partly transparent.
    // If either is set the regions are painted early, in step 5; with 0 they wait until the end.
    r = (OverAudio ? 1 : 0) + (b != 0 && b != 256 ? 2 : 0);
  }
  // 2.
  TDIB* const Saved = FDIB;
  FDIB = C->DIB;
  // Each way out has to put the old FDIB back, or later calls would draw into a canvas that no
  // longer belongs to this paint.
  if (PaintTiles()) {
    FDIB = Saved;
    return;
  }
  // 3.
  if (b < 256 || OverAudio) PaintGrid();
  // 4.
  TDIB* Scratch = nullptr;
  if (r > 0 && W > 0 && H > 0) {
    // The copy is taken after the grid and before the regions. Step 9 blends it over them at 198
    // of 256, so the layers painted in between recede behind the edited curve.
    Scratch = AcquireScratchDIB(W, H, true);
    if (Scratch) FDIB->CopyRectTo(Scratch, 0, 0, TRect{0, 0, W, H});
  }
  // 5. Waiting: the spectrum and waveform layers (views).
  if (FSample) {
    if (b > 0) {
      if (b < 256 && !OverAudio) PaintGradient();
    } else {
      PaintGradient();
    }
    if (r > 0) PaintRegions();
  }
  // 6.
  if (!FSample) PaintGradient();
  // 7. Waiting: the ghosts of the other volume maps (volume maps).
  // 8.
  if (OnPaintGhosts) OnPaintGhosts(this);
  // 9.
  if (r & 1) {
    if (Scratch) Scratch->BlendRectTo(FDIB, 0, 0, TRect{0, 0, W, H}, 198);
    // The blended copy was made before any gradient, so the gradient has to be laid over it again.
    PaintGradient();
  }
  if (Scratch) ReleaseScratchDIB(Scratch);
  // 10.
  FHotIndex = FDragging ? FHitIndex : -1;
  FCurveColor = LightenColor(FBaseLineColor, FDragging && FHitKind == -10 ? 48 : 0);
  // 11.
  if (FEnvelope) {
    if (FKind == 0 || FKind == 2) PaintEnvelope();
    else if (FKind == 1) PaintLFO();
  }
  PaintOverlays();
  // 15.
  if (FSample && r < 1) PaintRegions();
  FDIB = Saved;
}

// Holds the layers above the curve for both the direct and the tiled path. It expects FDIB and
// EnvVisual to be set and does not check them.
void TMEnvEditor::PaintOverlays() {
  const Integer W = EnvVisual->Width();
  // 12.
  TRect Sel;
  if (GetSelectionRect(Sel)) FDIB->TintRect(Sel, FColors[0][8] & 0xFFFFFF, 0x808080);
  // 13.
  if (FViewNoise && FVisMode == 0) {
    const Integer Top = ClampCoord(LevelToPixel((FNoiseThreshold + 1) * 0.5));
    const Integer Bottom = ClampCoord(LevelToPixel((1 - FNoiseThreshold) * 0.5)) + 1;
    FDIB->TintRect(TRect{0, Top, W, Bottom}, FColors[0][9] & 0xFFFFFF, 0x808080);
  }
  // 14.
  PaintLocators(true);
}

namespace {
// Columns per tile: a tile's pixels (64 x 4 bytes x the rows) stay in the
// core's cache through all layers.
constexpr Integer TileColumns = 64;
}  // namespace

// Paints the view in vertical strips, each through all layers before the next. False means nothing
// was touched and the caller must paint; true means the view is done. The curve is placed once for
// the whole view and then drawn per tile, which relies on the layer methods respecting the clip.
bool TMEnvEditor::PaintTiles() {
  if (FSample || OnPaintGrid || OnPaintGhosts || OnAdjustColumn || !FDIB || !EnvVisual) return false;
  // Pixels are copied in rows of four bytes each, so the surface must be 32 bits deep with
  // directly reachable memory.
  if (FDIB->BitCount != 32 || !FDIB->Pixels) return false;
  if (FEnvelope && FKind != 0 && FKind != 2) return false;
  // Note labels may reach over their column's neighbours.
  if (FGrid[0].Mode == 3 && FGrid[0].Accent == 12) return false;
  TDIB* const View = FDIB;
  const TRect Area = View->GetSafeClip();
  // 10.
  FHotIndex = FDragging ? FHitIndex : -1;
  FCurveColor = LightenColor(FBaseLineColor, FDragging && FHitKind == -10 ? 48 : 0);
  if (FEnvelope) PlaceEnvelope();
  // An empty clip still counts as done. The envelope has been placed by now, so point positions
  // are current even though nothing is drawn.
  if (Area.Left >= Area.Right || Area.Top >= Area.Bottom) return true;
  // The tiles; no tile edge cuts a flag, whose pennant and glyph are drawn whole in one tile.
  const TDispMetrics* DM = GetControlDispMetrics(EnvVisual);
  const Integer FlagReach = DM ? DM->Scale(40) : 40;
  // Beyond receives the column just right of the flag's reach, which is greater than Edge. Moving
  // the edge there therefore makes progress each time, even when several flags overlap.
  auto CutsFlag = [&](Integer Edge, Integer& Beyond) {
    for (const TFlagDraw& F : FFlagDraws) {
      const Double L = std::floor(F.X) - FlagReach, R = std::ceil(F.X) + FlagReach;
      if (Edge > L && Edge < R) {
        Beyond = Integer(R);
        return true;
      }
    }
    return false;
  };
  std::vector<Integer> Edges{Area.Left};
  Integer Widest = 0;
  for (Integer Left = Area.Left; Left < Area.Right;) {
    // With an edge at 64, a flag at 60 and a reach of 40, the flag covers 20 to 100 and the tile
    // grows to 100. The test then repeats for the new edge, up to the right end of the area.
    Integer Right = Left + std::min(TileColumns, Area.Right - Left), Beyond = 0;
    while (Right < Area.Right && CutsFlag(Right, Beyond)) Right = std::min(Beyond, Area.Right);
    Widest = std::max(Widest, Right - Left);
    Edges.push_back(Right);
    Left = Right;
  }
  // Each tile is painted into a packed surface of its own (short rows: a
  // column's pixels lie close together), then copied into the view.
  const Integer Rows = Area.Bottom - Area.Top;
  FTileBits.resize(size_t(Widest) * size_t(Rows));
  // The surface borrows FTileBits, so the buffer must not be resized while Tile exists. One
  // surface as wide as the widest tile serves all of them.
  std::unique_ptr<TDIB> Tile(TDIB::CreateOnBits(FTileBits.data(), Widest, Rows, Widest * 4, 32));
  Tile->DPI = View->DPI;
  Tile->SetBlendMode(View->BlendMode);
  Tile->SetPatternOrigin(View->PatternOriginX, View->PatternOriginY);
  // Shifts the origin so that the layers keep using view coordinates while the pixels land in the
  // small buffer.
  Tile->MoveOrigin(-Area.Left, -Area.Top, 1);
  // The background fill covers every pixel of a tile unless the time grid is off.
  const bool Covers = FGrid[0].Mode != 2 && View->BlendMode == 0;
  View->BeginWrite();
  // Puts FDIB back even if a layer throws. It is declared after Tile and so destroyed first; FDIB
  // does not point at a deleted surface at any time.
  struct TRestore {
    TDIB*& Surface;
    TDIB* Saved;
    ~TRestore() { Surface = Saved; }
  } Restore{FDIB, View};
  FDIB = Tile.get();
  for (size_t t = 0; t + 1 < Edges.size(); ++t) {
    const Integer Left = Edges[t], Right = Edges[t + 1];
    const size_t Bytes = size_t(Right - Left) * 4;
    // The shift is relative to the previous tile: with edges 0, 64 and 128, the second and third
    // tile each move the origin by -64.
    if (t > 0) Tile->MoveOrigin(Edges[t - 1] - Left, 0, 1);
    // A tile may be narrower than the shared surface; the clip keeps drawing within the columns
    // that are copied back.
    Tile->SetClipRect(TRect{Left, Area.Top, Right, Area.Bottom}, 1);
    // Without a full background fill the tile would still show the previous tile's pixels, so it
    // starts from what the view holds.
    if (!Covers)
      for (Integer y = Area.Top; y < Area.Bottom; ++y)
        std::memcpy(Tile->GetPixelAddress(Left, y), View->GetPixelAddress(Left, y), Bytes);
    // 3., 6., 11. to 14.
    PaintGrid();
    PaintGradient();
    if (FEnvelope) DrawEnvelope();
    PaintOverlays();
    for (Integer y = Area.Top; y < Area.Bottom; ++y)
      std::memcpy(View->GetPixelAddress(Left, y), Tile->GetPixelAddress(Left, y), Bytes);
  }
  return true;
}

// Walks the regions from last to first, carrying LB, the column a label must not cross, from each
// region to the one on its left. The loop is painted last with a fresh limit. FVisRegions is
// emptied before the early return, so a hidden region layer leaves no old marks behind.
void TMEnvEditor::PaintRegions() {
  FVisRegions.clear();
  if (!FViewPoints || !FSample || !FDIB || !EnvVisual) return;
  const TDispMetrics* DM = GetControlDispMetrics(EnvVisual);
  auto S = [DM](Single X) { return DM ? DM->Scale(X) : Integer(X); };
  const Single s = DM ? DM->ScaleFactor : 1.0f;
  const Integer S16 = S(16), S3 = S(3), K = S(4) - 1;
  const Integer W = EnvVisual->Width(), H = EnvVisual->Height();
  const Int64 LengthPx = TimeToPixel(FLength);
  const Int64 R = std::min<Int64>(LengthPx - 1, 8192);
  Int64 LB = LengthPx;
  const Integer Dragged = GetDraggedRegion();
  const bool Dim = FRegionsLocked || FFrozen;
  TQuickFont* F0 = FFonts[0];
  TQuickFont* F1 = FFonts[1];
  auto Paint = [&](Integer i, const TWAVRegion& Rg) {
    // 1.
    const Int64 f = std::clamp<Int64>(TimeToPixel(FramesToTime(Rg.Start)), -8192, std::max<Int64>(-8192, R));
    Int64 b = MarkerEnd;
    const bool Marker = Rg.IsMarker();
    if (!Marker) {
      // Rg.End is the last frame inside the region, so the end column is the one before the column
      // where the following frame starts.
      b = std::clamp<Int64>(TimeToPixel(FramesToTime(Double(Rg.End) + 1)) - 1, f, std::max<Int64>(f, 8192));
      // Keeps the region's own name inside its end as well as left of the next region.
      LB = std::min(LB, b - 3);
    }
    // 2.
    if (b < -S16 || f > W + S16) {
      LB = f;
      return;
    }
    // 3. Purposes beyond the block's last region colour take that one.
    const Integer Purpose = i == -1 ? 0 : std::min<Integer>(Rg.RegionType, 8);
    auto Colour = [&](Integer Block) {
      TColor c = FColors[Block][10 + Purpose];
      if (Dim) c = BlendColors(c, LightenColor(BaseColor, -112), 192);
      // Comes after the dimming, so a dragged region stands out among locked ones as well.
      if (i == Dragged) c = LightenColor(c, 40);
      return SwapRBOpaque(c);
    };
    const Cardinal StartC = Colour(0), EndC = Colour(1);
    // 4.
    const bool Bottom = Purpose == 0;
    const TRect Strip = Bottom ? TRect{0, H - FLabelHeight, W, H} : TRect{0, 0, W, FLabelHeight};
    // 5.
    if (i == Dragged && !Marker)
      FDIB->TintRect(TRect{ClampCoord(f), 0, ClampCoord(b + 1), H},
                     Cardinal(BlendColors(TColor(StartC), TColor(0x848484), 32)) & 0xFFFFFF, 0x808080);
    // 6. The loop and markers get no end flag.
    TRect StartF{ClampCoord(f), Strip.Top, ClampCoord(std::min(b - K, f + K)), Strip.Bottom};
    const bool HasEnd = !Marker && i != -1 && b < W + S16 && f < b;
    TRect EndF{ClampCoord(b - K), Strip.Top, ClampCoord(b), Strip.Bottom};
    const Int64 Half = (b - f) / 2;
    // Splits a region too narrow for two full flags. With f = 100, b = 103 and K = 5, the start
    // flag takes columns 100 to 101 and the end flag 102 to 103.
    if (!Marker && Half < K) {
      EndF.Left = ClampCoord(std::max(b - Half, f + 1));
      StartF.Right = EndF.Left - 1;
    }
    // 7.
    const TRect Clip = FDIB->GetClipRect();
    // Draws a line over the full height at the mark and a flag that tapers into the region.
    // F.Right is inclusive here, and an inverted rectangle draws nothing.
    auto Flag = [&](const TRect& F, Cardinal Col, bool IsStart) {
      if (F.Right < F.Left || !FDIB->IntersectsClip(TRect{F.Left, 0, F.Right + 1, H})) return;
      const Integer Mark = IsStart ? F.Left : F.Right;
      const Integer Dir = IsStart ? 1 : -1;
      FDIB->FillRect(TRect{Mark, 0, Mark + 1, H}, Col, 256);
      // Columns over the strip, each one shorter toward the middle of the
      // view, with a half-covered pixel beyond its end.
      const Integer Wd = F.Right - F.Left;
      for (Integer k = 1; k <= Wd; ++k) {
        const Integer X = Mark + Dir * k;
        if (Bottom) {
          const Integer Top = F.Top + k - 1;
          if (Top >= F.Bottom) break;
          FDIB->FillRect(TRect{X, Top, X + 1, F.Bottom}, Col, 256);
          FDIB->FillRect(TRect{X, Top - 1, X + 1, Top}, Col, 96);
        } else {
          const Integer End = F.Bottom - (k - 1);
          if (End <= F.Top) break;
          FDIB->FillRect(TRect{X, F.Top, X + 1, End}, Col, 256);
          FDIB->FillRect(TRect{X, End, X + 1, End + 1}, Col, 96);
        }
      }
      // The glow is confined to the flag's inside by a temporary clip, and the clip saved before
      // the lambda is put back, as the next flag needs the full area.
      const TRect Shrunk{F.Left + 1, F.Top + 1, F.Right, F.Bottom - 1};
      if (Shrunk.Right > Shrunk.Left && Shrunk.Bottom > Shrunk.Top) {
        FDIB->IntersectClipRect(Shrunk);
        const Single Row = Bottom ? Single(H - 1) : 1.0f;
        FDIB->DrawRadialGlow(0xFF000000u, Single(Shrunk.Left), Row, Single(Shrunk.Right - Shrunk.Left), 1, 0.2f, 5);
        FDIB->RestoreClipRect(Clip);
      }
    };
    // The start flag is drawn second and so wins where the two touch.
    if (HasEnd) Flag(EndF, EndC, false);
    Flag(StartF, StartC, true);
    // 8.
    Int64 NameRight = MarkerEnd;
    // A label that fits gets full strength. One that does not fades with the free width: at scale
    // 1 a gap of 30 pixels gives (30 - 16) * 8 = 112, and from 48 pixels on it reaches 256.
    auto Fade = [&](Int64 Right, Int64 Limit) {
      if (Right <= Limit) return 272;
      return Integer(std::min<Int64>(256, RoundInt64(Double(LB - f - S16) * 8 / s)));
    };
    // Measures at the widest letter spacing, then sets the spacing back to -1, the value the
    // following drawing uses.
    auto Measure = [&](const String& Text) {
      F0->XSpacing = F0->MaxXSpacing;
      Double Wt = 0, Ht = 0;
      F0->MeasureTextF(Text, Wt, Ht, 0);
      F0->XSpacing = -1.0;
      return Wt;
    };
    const Int64 TextEnd = std::min<Int64>(LB - S3, 65536);
    if (LB - f > S16) {
      String Name;
      FSample->GetRegionName(i, Name);
      const Int64 x = Int64(StartF.Right) + S3;
      const Int64 Right = x + Int64(std::ceil(Measure(Name)));
      // A name that ends left of the view is skipped, and NameRight keeps its marker value, so the
      // start mark is not widened for it.
      if (Right > -S16) {
        const Integer Alpha = Fade(Right, LB - 3);
        if (Alpha > 0) {
          TQFRect TR{Double(x), Double(Strip.Top), Double(TextEnd), Double(Strip.Bottom)};
          FDIB->DrawTextF(F0, Name, TR, 0x2118, StartC, Alpha);
          NameRight = std::min(Right, LB - S3);
        }
      }
      // 9.
      if (Rg.TriggerNote >= 0 && Purpose != 0) {
        const String Note = NoteText(Rg.TriggerNote, 0);
        const Int64 nx = f + S3;
        const Int64 NRight = nx + Int64(std::ceil(Measure(Note)));
        const Integer Alpha = Fade(NRight, LB - S3);
        if (Alpha > 0) {
          TQFRect TR{Double(nx), Double(H - FLabelHeight), Double(TextEnd), Double(H)};
          FDIB->DrawTextF(F1, Note, TR, 0x2118, EndC, Alpha);
        }
      }
    }
    // 10.
    TWAVVisRegion V;
    V.Index = i;
    V.StartMark = StartF;
    // Extends the recorded start mark over a drawn name, but not into the end flag.
    if (NameRight != MarkerEnd) {
      Int64 Right = std::max<Int64>(StartF.Right, NameRight);
      if (HasEnd) Right = std::min<Int64>(Right, EndF.Left);
      V.StartMark.Right = ClampCoord(Right);
    }
    V.EndMark = HasEnd ? EndF : TRect{MarkerEnd, MarkerEnd, MarkerEnd, MarkerEnd};
    FVisRegions.push_back(V);
    // From here on, the label of the next region to the left must end before this start.
    LB = f;
  };
  if (FViewRegions)
    for (Integer i = FSample->RegionCount() - 1; i >= 0; --i) Paint(i, FSample->Regions[size_t(i)]);
  if (FViewLoop && FSample->Loop.Start >= 0) {
    // The limit left by the regions does not apply to the loop's own label, so it starts again
    // from the end of the content.
    LB = LengthPx;
    Paint(-1, FSample->Loop);
  }
}

// A darker disc lies under the coloured one, its radius larger by exactly s, which leaves a rim
// that scales with the display.
void TMEnvEditor::DrawPointMark(Double X, Double Y, TColor Colour, Single Size, Single Opacity) {
  if (!FDIB) return;
  const TDispMetrics* DM = EnvVisual ? GetControlDispMetrics(EnvVisual) : nullptr;
  const Single s = DM ? DM->ScaleFactor : 1.0f;
  FDIB->DrawDisc(Cardinal(ScaleColor(Colour, 32)), Single(X), Single(Y), 0, (Size + 0.5f) * s + 0.5f, Opacity);
  FDIB->DrawDisc(Cardinal(Colour), Single(X), Single(Y), 0, (Size - 0.5f) * s + 0.5f, Opacity);
}

// ---- the curve layers ----------------------------------------------------------------

bool TMEnvEditor::InADSRSection(Integer Index, Integer Section) const {
  if (!FEnvelope) return false;
  const Integer P0 = FEnvelope->MarkIndex, P2 = FEnvelope->LoopEnd;
  switch (Section) {
    case 0: return Index <= P0;
    case 1: return Index > P0 && (P2 < 0 || Index <= P2);
    case 2: return P2 >= 0 && Index > P0;
    case 3: return P2 >= 0 && Index > P2;
    default: return false;
  }
}

namespace {
// Stands in a coordinate slot whose handle is not shown, far left of the view.
constexpr Double NoHandle = -65536;

// A level held to the envelope's range (a NaN counts as its minimum).
Double HeldLevel(const TCustomMEnvelope& E, Double V) {
  // The limits are put in order first, since clamp requires the lower one not to exceed the upper.
  const Double Lo = std::min(E.MinLevel, E.MaxLevel), Hi = std::max(E.MinLevel, E.MaxLevel);
  return std::isnan(V) ? Lo : std::clamp(V, Lo, Hi);
}

// The curve's value on segment P (ending at point P) at position R, from
// the levels A and B of its two points, held to the envelope's range.
Double SegmentLevel(const TCustomMEnvelope& E, const TMEnvPoint& P, Double A, Double B, Double R) {
  // A flat segment skips the shape function, whose result would be multiplied by zero.
  return HeldLevel(E, B == A ? A : A + EnvSegmentShape(P, R) * (B - A));
}

// Curve kinds whose handle sits midway between the two levels.
bool HandleAtMiddleLevel(Byte Kind) {
  switch (Kind) {
    case 1: case 3: case 4: case 5: case 6: case 8: case 12: return true;
    default: return false;
  }
}

// The pennant of a point flag: hoist at X, S(9) wide, S(15) high above
// Bottom, its tip 40 % and its notch 20 % of the height below its top.
void DrawPennant(TDIB* D, Double X, Double Bottom, Double W, Double H, uint32_t Colour) {
  IVectorContext* V = D->GetVectorContext();
  if (!V) return;
  const Double Top = Bottom - H;
  V->ResetPath();
  V->MoveTo(X, Top);
  V->LineTo(X + W, Top);
  V->LineTo(X + W * 0.45, Top + H * 0.2);
  V->LineTo(X + W, Top + H * 0.4);
  V->LineTo(X + W, Bottom);
  V->LineTo(X, Bottom);
  V->ClosePolygon();
  // The shape is filled without an outline, so its edges stay at the coordinates given.
  V->NoLine();
  V->FillColor(Colour);
  V->DrawPath(0);
}
}  // namespace

// Placing and drawing are separate so that PaintTiles can place once and draw many times.
void TMEnvEditor::PaintEnvelope() {
  if (!FDIB || !FEnvelope || !EnvVisual) return;
  PlaceEnvelope();
  DrawEnvelope();
}

// Computes the layout for the current view without drawing: four values per point (column, row,
// handle column, handle row), flag positions and mark opacities. It must run again after a change
// to the points, the zoom or the scroll position.
void TMEnvEditor::PlaceEnvelope() {
  FFlagDraws.clear();
  FCoordsRising = true;
  if (!FEnvelope || !EnvVisual) return;
  const TCustomMEnvelope& Env = *FEnvelope;
  const TDispMetrics* DM = GetControlDispMetrics(EnvVisual);
  auto S = [DM](Single X) { return DM ? DM->Scale(X) : Integer(X); };
  const Integer W = EnvVisual->Width(), H = EnvVisual->Height();
  const Integer N = Env.Count();
  // 1. Point coordinates.
  FPointCoords.assign(size_t(4) * size_t(std::max(N, 0)), NoHandle);
  FPointOpacity.assign(size_t(std::max(N, 0)), 0.0f);
  Double Time = 0;
  for (Integer i = 0; i < N; ++i) {
    const TMEnvPoint& P = Env.Points[size_t(i)];
    // Points store the distance from their predecessor, so the time is a running sum and no point
    // can be skipped.
    Time += P.Delta;
    const Double Level = HeldLevel(Env, P.Level);
    FPointCoords[4 * size_t(i)] = Double(TimeToPixel(Time));
    FPointCoords[4 * size_t(i) + 1] = FLevelOriginPx - Level * FPixelsPerLevel;
    // One column that steps back is enough to make PointRange give up its binary search and return
    // all points.
    if (i > 0 && !(FPointCoords[4 * size_t(i)] >= FPointCoords[4 * size_t(i - 1)])) FCoordsRising = false;
  }
  auto X = [this](Integer i) { return FPointCoords[4 * size_t(i)]; };
  // 2. Where the special-point and break flags stand.
  {
    const Integer Special[3] = {Env.MarkIndex, Env.LoopStart, Env.LoopEnd};
    const Integer FW = S(9), Step = S(17), Gap = S(10);
    Integer Bottom = H;
    Double PrevX = -1e300;
    for (Integer i = 0; i < N; ++i) {
      char16_t Glyphs[4];
      Integer Count = 0;
      for (Integer j = 0; j < 3; ++j)
        if (Special[j] == i) Glyphs[Count++] = char16_t(0xF0A3 + j);
      if (Env.Points[size_t(i)].PointFlag) Glyphs[Count++] = char16_t(0xF0A5 + Env.Points[size_t(i)].PointFlag);
      if (Count == 0) continue;
      const Double PX = X(i);
      // Flags closer than Gap to the previous flagged point continue its stack upward; a wider
      // distance starts again at the bottom.
      if (PX - PrevX > Gap) Bottom = H;
      PrevX = PX;
      const bool Shows = PX >= -FW - 1 && PX <= W + 1;
      for (Integer g = 0; g < Count; ++g) {
        // Flags out of view are left out but still move the stack, so visible ones do not jump
        // while scrolling.
        if (Shows) FFlagDraws.push_back(TFlagDraw{PX, Bottom, Glyphs[g]});
        Bottom -= Step;
        // A full stack wraps to the bottom: with H = 100 and Step = 17 the bottoms run 100, 83,
        // 66, 49, 32 and then 100 again.
        if (Bottom < Step) Bottom = H;
      }
    }
  }
  // 3. Mark opacity: marks crowded within 3 pixels fade, 32 vanish.
  for (Integer i = 0; i < N; ++i) {
    Integer Count = 0;
    // The count includes the point itself. Four marks stay fully opaque, 18 give 0.5 and 32 give
    // 0, so neighbours more than 32 places away need no look.
    for (Integer j = std::max(0, i - 32); j <= std::min(N - 1, i + 32); ++j)
      if (std::fabs(X(j) - X(i)) <= 3) ++Count;
    FPointOpacity[size_t(i)] = std::clamp(1.0f - Single(Count - 4) / 28, 0.0f, 1.0f);
  }
  // The tension handles' positions, drawn or not (for hit tests).
  for (Integer i = 1; i < N; ++i) {
    Double HX, HY;
    Single Opacity;
    if (SegmentHandle(i, HX, HY, Opacity)) {
      FPointCoords[4 * size_t(i) + 2] = std::round(HX);
      FPointCoords[4 * size_t(i) + 3] = std::round(HY);
    }
  }
}

// The points First..Last (inclusive) whose columns may touch Left..Right:
// all of them unless the columns rise.
void TMEnvEditor::PointRange(Double Left, Double Right, Integer& First, Integer& Last) const {
  const Integer N = Integer(FPointCoords.size() / 4);
  First = 0;
  Last = N - 1;
  if (!FCoordsRising || N == 0) return;
  auto X = [this](Integer i) { return FPointCoords[4 * size_t(i)]; };
  Integer Lo = 0, Hi = N;  // the first point at or right of Left
  while (Lo < Hi) {
    const Integer M = Lo + (Hi - Lo) / 2;
    if (X(M) < Left) Lo = M + 1;
    else Hi = M;
  }
  First = Lo;
  Lo = First;
  Hi = N;  // the first point right of Right
  while (Lo < Hi) {
    const Integer M = Lo + (Hi - Lo) / 2;
    if (X(M) <= Right) Lo = M + 1;
    else Hi = M;
  }
  Last = Lo - 1;
}

// Draws what PlaceEnvelope prepared, limited to the clip, from back to front: flags, loop span,
// segments, LFO continuation, marks.
void TMEnvEditor::DrawEnvelope() {
  if (!FDIB || !FEnvelope || !EnvVisual) return;
  const TCustomMEnvelope& Env = *FEnvelope;
  const Integer N = Env.Count();
  // Stops if the number of points has changed since placing, as the indexes would no longer match.
  if (FPointCoords.size() != 4 * size_t(std::max(N, 0)) || FPointOpacity.size() != size_t(std::max(N, 0))) return;
  const TDispMetrics* DM = GetControlDispMetrics(EnvVisual);
  auto S = [DM](Single X) { return DM ? DM->Scale(X) : Integer(X); };
  const Single s = DM ? DM->ScaleFactor : 1.0f;
  const Integer W = EnvVisual->Width(), H = EnvVisual->Height();
  const bool Disabled = !Enabled();
  const TColor* Block = FColors[Disabled ? 1 : 0];
  const TRect Clip = FDIB->GetClipRect();
  auto X = [this](Integer i) { return FPointCoords[4 * size_t(i)]; };
  auto Y = [this](Integer i) { return FPointCoords[4 * size_t(i) + 1]; };
  // 2. Special-point and break flags.
  if (!FFlagDraws.empty()) {
    const Integer FW = S(9), FH = S(15);
    const TColor FlagColour = FBaseLineColor;  // the base colour lightened by -16, as a pixel
    const TColor GlyphColour = LightenColor(FlagColour, -112);
    for (const TFlagDraw& F : FFlagDraws) {
      const Integer Top = F.Bottom - FH;
      FDIB->FillRect(TRect{Integer(F.X), 0, Integer(F.X) + 1, Top}, Cardinal(FlagColour), 256);
      DrawPennant(FDIB, F.X, F.Bottom, FW, FH, Cardinal(FlagColour));
      TQFRect R{F.X, Double(Top), F.X + FW, Double(F.Bottom)};
      FDIB->DrawTextF(FFonts[2], std::u16string(1, F.Glyph), R, 0x801A, Cardinal(GlyphColour), 256);
    }
  }
  // 4. The loop span.
  const Integer LoopEnd = Env.GetLoopEnd();
  if (LoopEnd >= 0 && Env.LoopStart >= 0 && Env.LoopStart < N && LoopEnd < N) {
    // Cutting the span to just outside the view keeps the integer conversion in range for points
    // far away.
    const Double L = std::max(X(Env.LoopStart), -1.0), R = std::min(X(LoopEnd), Double(W));
    if (L <= R) FDIB->TintRect(TRect{Integer(L), 0, Integer(R) + 1, H}, 0x80808A80u, 0x80808080u);
  }
  // 5. Segments: those whose columns or handle may touch the clip.
  FCurve = TCurveRender{};
  FCurve.BaseRow = Single(FLevelOriginPx - FFillBase * FPixelsPerLevel);
  const Double HandleReach = 5.0 * s + 4;
  Integer First, Last;
  PointRange(Clip.Left - 3 - HandleReach, Clip.Right + 2 + HandleReach, First, Last);
  // Segment i ends at point i, so the one that leaves the range on the right ends at Last + 1.
  // Index 0 has no segment before it.
  for (Integer i = std::max(1, First); i <= std::min(N - 1, Last + 1); ++i) {
    const bool Hot = FHotIndex == i && FHitKind == 1;
    const Integer Entry = InADSRSection(i, FHotADSR) ? 2 : Hot ? 1 : 0;
    if (Hot) {
      // The hot handle grows with the size of its tension, from 2.5 to 4.4 units, and is filled;
      // the others are rings one unit wide.
      const Single T = std::fabs(Env.Points[size_t(i)].Tension);
      RenderSegment(i, Block[Entry], ((T <= 1 ? T : 1.0f) * 1.9f + 2.5f) * s + 0.5f, 0);
    } else {
      const Single Outer = 3.5f * s + 0.5f;
      RenderSegment(i, Block[Entry], Outer, Outer - s);
    }
  }
  // 6. The LFO continuation.
  if (FKind == 1 && N > 0) RenderLFOColumns(FLFO, FLFOShape, X(N - 1), FCurveColor);
  // 7. Marks.
  if (!FShowPoints) return;
  // Marks whose widest disc (the hot glow) misses the clip are skipped.
  const Double Reach = 12.0 * s + 4;
  PointRange(Clip.Left - Reach, Clip.Right + Reach, First, Last);
  for (Integer i = First; i <= Last; ++i) {
    const Double PX = X(i);
    if (PX < -32 || PX > W + 32) continue;
    if (PX < Clip.Left - Reach || PX > Clip.Right + Reach || Y(i) < Clip.Top - Reach || Y(i) > Clip.Bottom + Reach)
      continue;
    // A mark is highlighted if the segment on either side of it belongs to the hot section, so
    // both ends of a section light up.
    const bool Section = InADSRSection(i, FHotADSR) || (i + 1 < N && InADSRSection(i + 1, FHotADSR));
    const bool Hot = FHotIndex == i && FHitKind == 0;
    const TColor C = Block[3 + (Section ? 2 : Hot ? 1 : 0)];
    Single Opacity = FPointOpacity[size_t(i)];
    if (Hot) {
      const TRect Saved = FDIB->GetClipRect();
      // The glow stays inside the view's margins; the mark drawn after it uses the restored clip
      // and may overlap them.
      if (FDIB->IntersectClipRect(TRect{MarginLeft, MarginTop, W - MarginRight, H - MarginBottom}))
        FDIB->DrawFeatheredDisc(Cardinal(C), false, Single(PX), Single(Y(i)), 7 * s, 12 * s, FHotGlowOpacity);
      FDIB->RestoreClipRect(Saved);
      // The hot mark ignores the crowding fade, so it stays visible among dense points.
      Opacity = 1;
    }
    if (Opacity > 0) DrawPointMark(PX, Y(i), C, Hot ? 3.55f : 2.65f, Opacity);
  }
}

// Finds the handle at the middle of a segment and its opacity. The outputs count only when it
// returns true: kind 2, a place out of view or a zero opacity give false. It reads the placed
// coordinates, so PlaceEnvelope must have filled them.
bool TMEnvEditor::SegmentHandle(Integer Index, Double& HX, Double& HY, Single& Opacity) const {
  if (!FEnvelope || !EnvVisual || !FShowPoints || Index < 1 || Index >= FEnvelope->Count() ||
      FPointCoords.size() < 4 * size_t(Index + 1))
    return false;
  const TCustomMEnvelope& Env = *FEnvelope;
  const TMEnvPoint& P = Env.Points[size_t(Index)];
  const Integer W = EnvVisual->Width();
  const Double* C0 = &FPointCoords[4 * size_t(Index - 1)];
  const Double* C1 = &FPointCoords[4 * size_t(Index)];
  const Double X0 = C0[0], X1 = C1[0];
  if (X1 < -32 || X0 > W + 32) return false;
  HX = (X0 + X1) / 2;
  if (P.Kind == 2 || HX < -32 || HX > W + 32) return false;
  const Double L0 = HeldLevel(Env, Env.Points[size_t(Index - 1)].Level), L1 = HeldLevel(Env, P.Level);
  const Double HL = HandleAtMiddleLevel(P.Kind) ? (L0 + L1) / 2 : SegmentLevel(Env, P, L0, L1, 0.5);
  HY = FLevelOriginPx - HL * FPixelsPerLevel;
  const Double D = std::min(std::hypot(HX - X0, HY - C0[1]), std::hypot(HX - X1, HY - C1[1]));
  Opacity = FPointOpacity.size() > size_t(Index) ? FPointOpacity[size_t(Index)] : 1.0f;
  // The handle fades as it nears one of its end points: at 8 pixels 0.4 of the opacity is left, at
  // 6 or fewer nothing.
  if (D < 11) Opacity *= Single(std::max(0.0, 1 - (11 - D) * 0.2));
  return Opacity > 0;
}

// Draws one segment column by column, then its handle. FCurve carries the last column and line
// extent from segment to segment, so segments must be drawn from left to right.
void TMEnvEditor::RenderSegment(Integer Index, TColor Colour, Single Outer, Single Inner) {
  if (!FDIB || !FEnvelope || !EnvVisual || Index < 1 || Index >= FEnvelope->Count() ||
      FPointCoords.size() < 4 * size_t(Index + 1))
    return;
  const TCustomMEnvelope& Env = *FEnvelope;
  const TMEnvPoint& P = Env.Points[size_t(Index)];
  const Integer W = EnvVisual->Width();
  const Double X0 = FPointCoords[4 * size_t(Index - 1)], X1 = FPointCoords[4 * size_t(Index)];
  if (X1 < -32 || X0 > W + 32) return;
  const Double L0 = HeldLevel(Env, Env.Points[size_t(Index - 1)].Level), L1 = HeldLevel(Env, P.Level);
  auto Row = [this](Double Level) { return Single(FLevelOriginPx - Level * FPixelsPerLevel); };
  // 1. Columns: the segment within the clip widened by 3 and the view's 32-pixel rim.
  const TRect Clip = FDIB->GetClipRect();
  // Starting up to three columns before the clip lets the joining state settle, so a line crossing
  // a tile edge looks the same as in one pass.
  const Integer First = Integer(std::max({X0, Double(Clip.Left - 3), -32.0}));
  const Integer Last = Integer(std::min({X1, Double(Clip.Right + 2), Double(W + 32)}));
  const Double Width = X1 - X0;
  const Integer Steps = Env.GetPointSteps(Index);
  Integer Sub = 1;
  // Stepped kinds can change level several times within a pixel and are sampled more often there.
  // Eight steps over 100 pixels give 2 samples per column, over 400 pixels 1; the limit is 77.
  if ((P.Kind == 5 || P.Kind == 6) && Steps > 0 && Width > 0) {
    const Double n = std::round(Steps * 29 / Width);
    Sub = n > 1 ? Integer(std::min(n, 77.0)) : 1;
  }
  const Integer Strength = Enabled() ? FFillStrength : 0;
  for (Integer X = First; X <= Last; ++X) {
    // 2. The curve's extent in the column.
    Single Lo, Hi;
    // Both points lie on one column, so the line covers the whole distance between their levels
    // and no position is computed, which would divide by zero.
    if (Width <= 0) {
      Lo = std::min(Row(L0), Row(L1));
      Hi = std::max(Row(L0), Row(L1));
    } else if (Sub > 1) {
      Lo = 1e30f;
      Hi = -1e30f;
      for (Integer k = 0; k < Sub; ++k) {
        // Samples are spread evenly over the pixel centred on X; the clamp stops the outer ones
        // from leaving the segment.
        const Double R = std::clamp((X - 0.5 + (k + 0.5) / Sub - X0) / Width, 0.0, 1.0);
        const Single Y = Row(SegmentLevel(Env, P, L0, L1, R));
        Lo = std::min(Lo, Y);
        Hi = std::max(Hi, Y);
      }
    } else {
      Lo = Hi = Row(SegmentLevel(Env, P, L0, L1, (X - X0) / Width));
    }
    // 3. The owner may recolour the column.
    Integer Line = Integer(Colour), Fill = Integer(ScaleColor(Colour, Strength));
    // Called before the fill test, so the handler can add a fill where the strength is 0, or
    // remove one.
    if (OnAdjustColumn) OnAdjustColumn(this, PixelToTime(X), Line, Fill);
    // 4. The fill between the base row and the curve (the first column
    // belongs to the previous segment).
    if ((Fill & 0xFFFFFF) != 0 && (X > X0 || !FCurve.Drawn)) {
      const Single B = FCurve.BaseRow;
      Single A = B, Z = B;
      // The fill stops half a pixel short of the curve's extent. If the base row lies within that
      // extent, A and Z stay equal and no fill is drawn.
      if (B >= Hi) A = Hi + 0.5f;
      else if (B <= Lo) Z = Lo - 0.5f;
      if (A < Z) {
        FDIB->SetBlendMode(1);
        FDIB->DrawWaveColumn(X, Cardinal(Fill), A, A, Z, Z, 1, 256);
        FDIB->SetBlendMode(0);
      }
    }
    // 5. The line: joined with the previous column, widened by FLineExtra.
    const bool Joined = FCurve.Drawn && (X == FCurve.LastX || X == FCurve.LastX + 1);
    UpdateWaveSpanMargin(FCurve.Span, Joined ? 0 : 1, FLineExtra, Lo, Hi);
    FCurve.LastX = X;
    FDIB->DrawWaveColumn(X, Cardinal(Line), FCurve.Span.PrevLo, FCurve.Span.Lo, FCurve.Span.PrevHi,
                         FCurve.Span.Hi, 1, 256);
    FCurve.Drawn = true;
  }
  // 6. The tension handle (its position went to PointCoords() when placed).
  Double HX, HY;
  Single Opacity;
  if (!SegmentHandle(Index, HX, HY, Opacity)) return;
  const Double Reach = Double(Outer) + 2;
  if (HX >= Clip.Left - Reach && HX <= Clip.Right + Reach && HY >= Clip.Top - Reach && HY <= Clip.Bottom + Reach)
    FDIB->DrawDisc(Cardinal(Colour), Single(HX), Single(HY), Inner, Outer, Opacity);
}

// Paints another envelope by lending it this editor's members, then puts them back. The placed
// coordinates, flags and hot index are left describing Map, so the edited envelope must be painted
// afterwards, as EnvVisualPaint does by calling the ghost handler before the curve.
void TMEnvEditor::PaintGhostEnvelope(TCustomMEnvelope* Map, TColor Colour) {
  if (!Map) return;
  TCustomMEnvelope* const SavedEnvelope = FEnvelope;
  const Byte SavedShowPoints = FShowPoints;
  const Single SavedLineExtra = FLineExtra;
  const TColor SavedLine = FColors[0][0];
  const Integer SavedStrength = FFillStrength;
  FHotIndex = -1;
  // Halves the line measured with its half pixel: an extra of 1 becomes 0.25, and 0 stays 0
  // instead of turning negative.
  FLineExtra = std::max(0.0f, (FLineExtra + 0.5f) * 0.5f - 0.5f);
  FFillStrength = 0;
  FShowPoints = 0;
  FEnvelope = Map;
  FColors[0][0] = Colour;
  PaintEnvelope();
  FEnvelope = SavedEnvelope;
  FShowPoints = SavedShowPoints;
  FLineExtra = SavedLineExtra;
  FColors[0][0] = SavedLine;
  FFillStrength = SavedStrength;
}

// An LFO is an envelope with a tail: DrawEnvelope adds the continuation after the last point when
// FKind is 1.
void TMEnvEditor::PaintLFO() { PaintEnvelope(); }

// Traces the waveform rightward from X0 in half-pixel steps. Each step's vertical extent is shared
// between two neighbouring columns according to its fraction of a pixel, which smooths steep
// slopes.
void TMEnvEditor::RenderLFOColumns(const TMEnvLFO& LFO, const TTensionShape& Shape, Double X0, TColor Colour) {
  if (!FDIB || !EnvVisual || !std::isfinite(X0)) return;
  // Keeps the fixed-point product with 4096 well inside Int64.
  X0 = std::clamp(X0, -1e9, 1e9);
  // The share of the left column for a point at each 1/200 of a pixel.
  static const auto Coverage = [] {
    std::array<Integer, 200> T{};
    // Runs from 255 down to 1, taken at the middle of each interval. The right column receives 256
    // minus this share, so the two add up to full strength.
    for (Integer k = 0; k < 200; ++k) T[size_t(k)] = Integer(std::lround(256 * (1 - (k + 0.5) / 200)));
    return T;
  }();
  const TRect Clip = FDIB->GetClipRect();
  const Integer Right = std::min(EnvVisual->Width(), Clip.Right) + 1;
  const Double Lo = FEnvelope ? FEnvelope->MinLevel : 0, Hi = FEnvelope ? FEnvelope->MaxLevel : 1;
  // Fixed point: 1/4096 pixel, a step of half a pixel.
  const Int64 Inc = LFOPhaseIncrement(LFO, FTimePerPixel * 0.5);
  Int64 X = RoundInt64(X0 * 4096);
  uint32_t Phase = LFO.Phase;
  // Columns left of the clip are skipped whole (the phase moves on).
  const Int64 Start = Int64(Clip.Left - 1) * 4096;
  if (X < Start) {
    const Int64 Skip = (Start - X) / 2048;
    // The product wraps modulo 2^32, which is the same phase that Skip single steps would reach.
    Phase = uint32_t(uint64_t(Phase) + uint64_t(Inc) * uint64_t(Skip));
    X += Skip * 2048;
  }
  auto RowAt = [&](uint32_t Ph) {
    // Scales the 32-bit phase to a position from 0 to EndStep: with EndStep 3, half a cycle gives
    // 2. The multiplication is done in 64 bits to keep the high part.
    const uint64_t Pos = (uint64_t(Ph) * uint64_t(std::max(Shape.EndStep, 0) + 1)) >> 32;
    const Double V = std::clamp(Double(TensionCurveValue(Shape, Cardinal(Pos))), -1.0, 1.0);
    return RoundInt64((FLevelOriginPx - (Lo + (V + 1) * 0.5 * (Hi - Lo)) * FPixelsPerLevel) * 4096);
  };
  Int64 Y = RowAt(Phase);
  while ((X >> 12) <= Right) {
    Phase = uint32_t(uint64_t(Phase) + uint64_t(Inc));
    const Int64 NY = RowAt(Phase);
    // Widening by half a pixel each way keeps a level stretch one pixel thick.
    const Single A = Single(std::min(Y, NY)) / 4096 - 0.5f, B = Single(std::max(Y, NY)) / 4096 + 0.5f;
    const Integer Col = Integer(X >> 12);
    const Integer Left = Coverage[size_t(((X & 4095) * 200) >> 12)];
    if (Left > 0) FDIB->DrawWaveColumn(Col, Cardinal(Colour), A, A, B, B, 1, Left);
    if (Left < 256) FDIB->DrawWaveColumn(Col + 1, Cardinal(Colour), A, A, B, B, 1, 256 - Left);
    // 2048 is half a pixel in this scale and has to match the 0.5 used for the phase increment and
    // the divisor of the skip.
    X += 2048;
    Y = NY;
  }
}
