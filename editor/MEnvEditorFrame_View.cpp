// The view mapping, grid steps, snapping and selection of the editor frame.
#include <algorithm>
#include <cmath>

#include "editor/MEnvEditorFrame.h"
#include "foundation/SysTools.h"

// ---- mapping ---------------------------------------------------------------------------

Double TMEnvEditor::PixelToTime(Double X) const { return (Double(FScrollPx) + X) * FTimePerPixel; }
Int64 TMEnvEditor::TimeToPixel(Double T) const { return RoundInt64(T * FPixelsPerTime) - FScrollPx; }
Double TMEnvEditor::TimeToPixelLength(Double T) const { return T * FPixelsPerTime; }
Double TMEnvEditor::PixelToLevel(Integer Y) const { return (FLevelOriginPx - Y) * FLevelPerPixel; }
Int64 TMEnvEditor::LevelToPixel(Double V) const { return RoundInt64(FLevelOriginPx - V * FPixelsPerLevel); }
Double TMEnvEditor::LevelToPixelLength(Double V) const { return V * FPixelsPerLevel; }

void TMEnvEditor::SetScale(Double TimePerPixel, Double LevelPerPixel) {
  FTimePerPixel = TimePerPixel;
  FPixelsPerTime = TimePerPixel != 0 ? 1 / TimePerPixel : 0;
  FLevelPerPixel = LevelPerPixel;
  FPixelsPerLevel = LevelPerPixel != 0 ? 1 / LevelPerPixel : 0;
  FScrollPx = RoundInt64(FViewTime * FPixelsPerTime);
  FLevelOriginPx = FLevelTop * FPixelsPerLevel;
  UpdateGridSteps();
}

// ---- grid ------------------------------------------------------------------------------

void TMEnvEditor::SetGridFull(Integer Axis, Integer Mode, Integer Format, Double Step, Integer Accent, Integer Major,
                              Byte FitFlag, Byte Flag2) {
  // Waiting: the time axis's transparency rule (locators and colours).
  TMEGridAxis& G = FGrid[Axis & 1];
  G.Mode = Mode;
  G.Format = Format;
  G.FitFlag = Mode == 1 ? 1 : FitFlag;
  G.FittedStep = G.DrawnStep = G.BaseStep = Step;
  G.Accent = Accent;
  G.Major = Major;
  G.AccentSpan = Step * Accent;
  G.MajorSpan = Step * Major;
  G.ShadeFlag = Flag2;
  G.SnapPossible = Step > 0 ? 1 : 0;
  UpdateGridSteps();
}

void TMEnvEditor::SetGrid(Integer Axis, Integer Mode, Integer Format, Double Step, Integer Accent, Byte Flag1,
                          Byte Flag2) {
  SetGridFull(Axis, Mode, Format, Step, Accent, 0, Flag1, Flag2);
}

namespace {
bool Divides(Int64 A, Int64 B) { return A != 0 && B % A == 0; }

Integer Glow(Double Pixels) {
  const Double G = std::round((std::log2(std::max(1.0, Pixels)) - 5) * 32);
  return Integer(std::min(80.0, G));  // log2 >= 0 keeps it above -161
}
}  // namespace

Double TMEnvEditor::AxisRange(Integer Axis) const {
  const TQuickScroller* S = Axis == 0 ? TimeScroller : LevelScroller;
  Double R = S ? S->Max - S->Min : 0;
  if (Axis == 0 && FLength < EnvNoLength) R = std::max(R, FLength);
  return R;
}

void TMEnvEditor::UpdateGridSteps() {
  for (Integer Axis = 0; Axis < 2; ++Axis) {
    TMEGridAxis& G = FGrid[Axis];
    if (!G.FitFlag) continue;
    const Double Step = G.BaseStep;
    Int64 K = 1;
    // A step that is not a positive number has nothing to fit.
    if (Step > 0 && std::isfinite(Step)) {
      const Int64 A = RoundInt64(G.AccentSpan / Step), M = RoundInt64(G.MajorSpan / Step);
      const Int64 F = std::max(A, M), a = std::max<Int64>(A, 1), m = std::max<Int64>(M, 1);
      const Double MinPixels = Axis == 0 ? 12 : 8;
      auto Accepted = [&](Int64 k) {
        const Double Px = Axis == 0 ? TimeToPixelLength(k * Step) : LevelToPixelLength(k * Step);
        return (Divides(k, a) || Divides(a, k)) && (Divides(k, m) || Divides(m, k)) && Px >= MinPixels;
      };
      if (F > 0) {
        if (Accepted(F)) {
          for (K = 1; K < F && !Accepted(K); ++K) {
          }
        } else {
          // Doubling ends once K steps cover the whole axis (counts such as
          // 3 and 4 are never both divisors, a zero scale never reaches the
          // pixel limit).
          const Double Range = AxisRange(Axis);
          K = F;
          while (!Accepted(K) && K * Step < Range && K < (Int64(1) << 40)) K *= 2;
        }
      }
    }
    G.FittedStep = K * Step;
    if (!(G.FittedStep > 0) || !std::isfinite(G.FittedStep)) G.FittedStep = 65536;
    G.DrawnStep = (G.FitFlag == 2 && K > 1) ? G.AccentSpan : G.FittedStep;
    G.Accent = Integer(std::max<Int64>(1, RoundInt64(G.AccentSpan / G.FittedStep)));
    G.Major = G.MajorSpan != 0 ? Integer(std::max<Int64>(1, RoundInt64(G.MajorSpan / G.FittedStep))) : 0;
    if (Axis == 0) {
      G.AccentGlow = Glow(TimeToPixelLength(G.AccentSpan));
      G.MajorGlow = Glow(TimeToPixelLength(G.MajorSpan));
    }
  }
}

void TMEnvEditor::SnapToGrid(Integer Axis, Double& Value) const {
  const TMEGridAxis& G = FGrid[Axis & 1];
  if (G.SnapPossible) Value = Double(RoundInt64(Value / G.FittedStep)) * G.FittedStep;
}

// ---- selection -------------------------------------------------------------------------

void TMEnvEditor::SetSelection(Double A, Double B) {
  // Waiting: the repaint of only the differing strips (view mapping's
  // selection rectangles); the whole view repaints meanwhile.
  const bool Empty = FSample && FSample->Length <= 0;
  if (Empty || A == B) {
    FSelStart = FSelEnd = -1;
  } else {
    FSelStart = std::min(A, B);
    FSelEnd = std::max(A, B);
  }
  InvalidateView();
}
