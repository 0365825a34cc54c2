// The view mapping, grid steps, snapping and selection of the editor frame.
#include <algorithm>
#include <cmath>

#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "foundation/SysTools.h"
#include "ui/QuickControls.h"
#include "ui/QuickCursors.h"
#include "ui/TouchTools.h"
#include "vcl/Forms.h"
#include "win/WinCursor.h"

// ---- mapping ---------------------------------------------------------------------------

Double TMEnvEditor::PixelToTime(Double X) const { return (Double(FScrollPx) + X) * FTimePerPixel; }
// Rounds before the scroll offset is taken off, so scrolling shifts every point by the same whole
// number of pixels. With 100 pixels per unit and a scroll of 50, time 1.5 lands on pixel 100.
Int64 TMEnvEditor::TimeToPixel(Double T) const { return RoundInt64(T * FPixelsPerTime) - FScrollPx; }
Double TMEnvEditor::TimeToPixelLength(Double T) const { return T * FPixelsPerTime; }
// Rows grow downward while levels grow upward. With the origin on row 200 and 200 pixels per
// level, level 0.25 is on row 150, and row 150 gives 0.25 back.
Double TMEnvEditor::PixelToLevel(Integer Y) const { return (FLevelOriginPx - Y) * FLevelPerPixel; }
Int64 TMEnvEditor::LevelToPixel(Double V) const { return RoundInt64(FLevelOriginPx - V * FPixelsPerLevel); }
Double TMEnvEditor::LevelToPixelLength(Double V) const { return V * FPixelsPerLevel; }

// Without a tempo, one time unit is half a second: T = 2 at 44100 Hz gives 44100 frames. With a
// tempo and a sample, the unit is a beat. FramesToTime is the inverse and must change together
// with this.
Double TMEnvEditor::TimeToFrames(Double T) const {
  if (FSample && FTempoBased) return FSample->BeatsToFrames(T, FDefaultTempo);
  const Double Rate = FSample ? FSample->SampleRate : 44100;
  return T * 500 * Rate / 1000;
}

Double TMEnvEditor::FramesToTime(Double Frames) const {
  if (FSample && FTempoBased) return FSample->FramesToBeats(Frames, FDefaultTempo);
  const Double Rate = FSample ? FSample->SampleRate : 44100;
  return Frames * 1000 / Rate * 0.002;
}

// ---- scrollers -------------------------------------------------------------------------

namespace {
// Stops a smoothing that shows, in pixels, what its target shows.
void StopSmoothingAtTarget(TQuickScroller* S, Double Pos, Double Len, Integer Px) {
  if (!S->SmoothingRuns()) return;
  // Both ranges are compared in whole pixels, so the animation ends once further frames would look
  // the same.
  const Double K = Px / Len;
  if (RoundInt64(Pos * K) == RoundInt64(S->Position * K) && RoundInt64(Len * K) == RoundInt64(S->SelLength * K))
    S->StopSmoothing(false);
}

// Looks one level deep: the control itself or a direct child.
bool CapturedBy(TControl* C, TControl* Owner) { return C && (C == Owner || C->Parent() == Owner); }
}  // namespace

void TMEnvEditor::TimeScrollerChange(TObject*) {
  TQuickScroller* S = TimeScroller;
  if (!S || !EnvVisual) return;
  Integer W = EnvVisual->Width() - MarginLeft - MarginRight;
  const Double Len = S->GetDisplaySelLength(), Pos = S->GetDisplayPosition();
  // Written as a negated test so that a length that is not a number is refused too.
  if (W <= 0 || !(Len > 0)) return;
  StopSmoothingAtTarget(S, Pos, Len, W);
  // Kept for the pixel shift computed at the end.
  const Int64 OldScroll = FScrollPx;
  FViewTime = Pos;
  FScrollPx = RoundInt64(FViewTime * FPixelsPerTime);
  // A fixed length ends on the last content pixel.
  if (HasFixedLength()) --W;
  if (W <= 0) return;
  // With a fixed length of 10 and 501 pixels, W is now 500 and the scale 0.02, so time 10 falls on
  // pixel 500, the last one.
  const Double Tpp = Len / W;
  // A changed scale needs a full repaint; with the same scale the existing picture is shifted
  // instead.
  if (Tpp != FTimePerPixel) {
    if (!FViewDragging && CapturedBy(GetCaptureControl(), S)) SetViewDragging(true);
    // Has to be set before UpdateScrollRanges, which calls this handler again: with an unchanged
    // length that inner call finds an equal scale and does not recurse further.
    FTimePerPixel = Tpp;
    FPixelsPerTime = 1 / Tpp;
    UpdateGridSteps();
    // An arrow step is an eighth of the visible span, a page step half of it.
    S->LineSize = W * FTimePerPixel / 8;
    S->PageSize = 4 * S->LineSize;
    if (FSample) FFramesPerPixel = FTimePerPixel / FramesToTime(1);
    UpdateScrollRanges();
    InvalidateView();
    // From the position shown here: the range update may have run this
    // handler again and moved the field already.
    FViewTime = Pos - MarginLeft * FTimePerPixel;
    FScrollPx = RoundInt64(FViewTime * FPixelsPerTime);
    return;
  }
  // Moves the origin left by the margin, so that Pos appears at x = MarginLeft.
  FViewTime = Pos - MarginLeft * FTimePerPixel;
  FScrollPx = RoundInt64(FViewTime * FPixelsPerTime);
  // Positive when the view now starts earlier: from scroll 300 to 280, D is 20.
  const Int64 D = OldScroll - FScrollPx;
  if (D != 0) {
    const Integer Width = EnvVisual->Width();
    const TRect R = EnvVisual->BoundsRect();
    // A shift of a full width or more leaves no old pixels to reuse.
    if (D >= Width || D <= -Width) EnvVisual->Invalidate();
    else ScrollControlRect(this, R, Integer(D), 0, OnPaintGrid ? 2 : 0);
  }
  RefreshMousePos();
}

void TMEnvEditor::LevelScrollerChange(TObject*) {
  TQuickScroller* S = LevelScroller;
  if (!S || !EnvVisual) return;
  Integer H = EnvVisual->Height() - MarginTop - MarginBottom;
  const Double Len = S->GetDisplaySelLength(), Pos = S->GetDisplayPosition();
  if (H <= 0 || !(Len > 0)) return;
  StopSmoothingAtTarget(S, Pos, Len, H);
  // The height loses a pixel in every case, so that both end levels lie on a visible row.
  --H;
  if (H <= 0) return;
  // The scroller runs on negated levels, so its start is the highest level shown.
  FLevelTop = -Pos;
  FLevelPerPixel = Len / H;
  FPixelsPerLevel = 1 / FLevelPerPixel;
  // The highest visible level sits on row MarginTop.
  FLevelTop += FLevelPerPixel * MarginTop;
  // With a margin of 10, H = 200, Pos = -1 and Len = 1, FLevelTop is 1.05 and the origin row 210:
  // level 1 is on row 10 and level 0 on row 210.
  FLevelOriginPx = FLevelTop * FPixelsPerLevel;
  UpdateGridSteps();
  S->LineSize = H * FLevelPerPixel / 8;
  S->PageSize = 4 * S->LineSize;
  InvalidateView();
  RefreshMousePos();
}

void TMEnvEditor::TimeScrollerRelease(TObject*) { SetViewDragging(false); }

void TMEnvEditor::UpdateScrollRanges() {
  if (Width() <= 0 || !TimeScroller || !LevelScroller) return;
  TQuickScroller *T = TimeScroller, *L = LevelScroller;
  if (FSample) {
    // The shortest visible span holds a sixteenth of the width in frames, which limits the zoom to
    // about 16 pixels a frame.
    T->SetRange(T->Min, FLength, FramesToTime(1) * Width() / 16);
    L->SetMin(-1);
  } else if (FEnvelope) {
    const Integer N = FEnvelope->Count();
    Double Last = N > 0 ? FEnvelope->GetPointTime(N - 1) : 0;
    if (FKind == 1) Last += 1;
    const Double TimeSelMin = std::max(0.0, FGrid[0].BaseStep);
    if (FEnvelope->Length != EnvNoLength) {
      T->SetRange(T->Min, FEnvelope->Length, TimeSelMin);
    } else {
      T->SetRange(T->Min, 7200, TimeSelMin);
      // Leaves room after the last point without offering the full range. A last point at 10
      // allows 12.5, one at 1 or an empty envelope allows 2.
      T->SetMoveMax(std::min(T->Max, std::max({Last + 1, Last * 1.25, 2.0})));
    }
    const Double LevelStep = std::max(0.0, FGrid[1].BaseStep);
    if (FEnvelope->MaxLevel == EnvNoLength) {
      L->SetRange(-7200, 0, std::min(LevelStep, 7200.0));
      L->SetMoveMin(-1);
    } else {
      L->SetRange(-FEnvelope->MaxLevel, 0, std::min(LevelStep, FEnvelope->MaxLevel));
    }
  }
  // Recomputes the view for the new range. This is the call that re-enters TimeScrollerChange.
  if (T->SelLength > 0) TimeScrollerChange(T);
}

void TMEnvEditor::SetTimeView(Double End, Double Start) {
  if (!TimeScroller) return;
  // An End of -1 asks for the whole movable range, and Start is then ignored.
  if (End == -1) TimeScroller->SetSelRange(true, swAnimate, TimeScroller->MoveMax, TimeScroller->MoveMin);
  else TimeScroller->SetSelRange(true, swAnimate, End, Start);
}

void TMEnvEditor::SetLevelView(Double Low, Double High) {
  if (!LevelScroller) return;
  // A High of -1 shows the whole movable range. Otherwise both levels are negated, so the low
  // level becomes the end and the high one the start.
  if (High == -1) LevelScroller->SetSelRange(true, swAnimate, LevelScroller->MoveMax, LevelScroller->MoveMin);
  else LevelScroller->SetSelRange(true, swAnimate, -Low, -High);
}

void TMEnvEditor::ZoomToLength() {
  if (!FEnvelope || !EnvVisual) return;
  const Integer W = EnvVisual->Width() - MarginLeft - MarginRight;
  if (W - 1 <= 0) return;
  // Asks for slightly more than the length so that its end stays visible: 501 pixels and length 10
  // give 10.02, a scale of 0.02 and an end on pixel 500.
  SetTimeView(W * FLength / (W - 1), 0);
}

void TMEnvEditor::ResetView() {
  if (TimeScroller && TimeScroller->Visible()) SetTimeView(-1, 0);
  else ZoomToLength();
  if (TimeScroller) TimeScroller->StopSmoothing(true);
  if (LevelScroller) LevelScroller->StopSmoothing(true);
  SetLevelView(0, -1);
}

// ---- grid ------------------------------------------------------------------------------

void TMEnvEditor::SetGridFull(Integer Axis, Integer Mode, Integer Format, Double Step, Integer Accent, Integer Major,
                              Byte FitFlag, Byte Flag2) {
  TMEGridAxis& G = FGrid[Axis & 1];
  // Just the time axis decides about transparency, and the flags are touched only when its mode
  // changes.
  if ((Axis & 1) == 0 && Mode != G.Mode) {
    // No grid and nothing painted in its place: the view shows what lies behind.
    const bool Transparent = Mode == 2 && !OnPaintGrid && FStyle == MES_Embedded;
    if (EnvVisual) EnvVisual->SetTransparent(Transparent);
    SetFlags(Transparent ? (Flags | qcfNoOwnPaint) : (Flags & ~qcfNoOwnPaint));
    SetTransparent(Transparent);
  }
  G.Mode = Mode;
  G.Format = Format;
  G.FitFlag = Mode == 1 ? 1 : FitFlag;
  // UpdateGridSteps skips an axis without a fit flag, so these values must already be usable as
  // they are.
  G.FittedStep = G.DrawnStep = G.BaseStep = Step;
  G.Accent = Accent;
  G.Major = Major;
  // The spans are kept as lengths, because the counts are recomputed from them whenever the step
  // is refitted.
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
// The zero test comes first to prevent a division by zero.
bool Divides(Int64 A, Int64 B) { return A != 0 && B % A == 0; }

Integer Glow(Double Pixels) {
  // Each doubling of the width adds 32: 32 pixels give 0, 64 give 32, and the cap of 80 is reached
  // at about 181.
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
      // Both spans are counted in base steps. A step of 0.25 with spans 1 and 4 gives A = 4 and M
      // = 16.
      const Int64 A = RoundInt64(G.AccentSpan / Step), M = RoundInt64(G.MajorSpan / Step);
      const Int64 F = std::max(A, M), a = std::max<Int64>(A, 1), m = std::max<Int64>(M, 1);
      const Double MinPixels = Axis == 0 ? 12 : 8;
      // A candidate must nest with both spans, as divisor or multiple, and be wide enough on
      // screen.
      auto Accepted = [&](Int64 k) {
        const Double Px = Axis == 0 ? TimeToPixelLength(k * Step) : LevelToPixelLength(k * Step);
        return (Divides(k, a) || Divides(a, k)) && (Divides(k, m) || Divides(m, k)) && Px >= MinPixels;
      };
      if (F > 0) {
        if (Accepted(F)) {
          // Finds the finest step that fits. With spans of 4 and 16 steps at 5 pixels each, 1 and
          // 2 are too narrow, 3 does not nest, and 4 is taken with 20 pixels.
          for (K = 1; K < F && !Accepted(K); ++K) {
          }
        } else {
          // Doubling ends once K steps cover the whole axis (counts such as
          // 3 and 4 are never both divisors, a zero scale never reaches the
          // pixel limit).
          const Double Range = AxisRange(Axis);
          // Even the coarsest span is too narrow here. At 0.5 pixels a step, 16 steps give 8
          // pixels and one doubling to 32 gives 16.
          K = F;
          while (!Accepted(K) && K * Step < Range && K < (Int64(1) << 40)) K *= 2;
        }
      }
    }
    G.FittedStep = K * Step;
    // Later code divides by the fitted step, so it must end up positive and finite.
    if (!(G.FittedStep > 0) || !std::isfinite(G.FittedStep)) G.FittedStep = 65536;
    // With flag 2, a thinned grid draws the accents alone, while snapping goes on using the fitted
    // step.
    G.DrawnStep = (G.FitFlag == 2 && K > 1) ? G.AccentSpan : G.FittedStep;
    // Counts are restated in fitted steps: spans 1 and 4 with a fitted step of 1 give 1 and 4. A
    // zero major span stays zero.
    G.Accent = Integer(std::max<Int64>(1, RoundInt64(G.AccentSpan / G.FittedStep)));
    G.Major = G.MajorSpan != 0 ? Integer(std::max<Int64>(1, RoundInt64(G.MajorSpan / G.FittedStep))) : 0;
    if (Axis == 0) {
      G.AccentGlow = Glow(TimeToPixelLength(G.AccentSpan));
      G.MajorGlow = Glow(TimeToPixelLength(G.MajorSpan));
    }
  }
}

void TMEnvEditor::UpdateGrid() {
  UpdateDerived();
  DoDispatch(10, 0, 0);
  TMEGridAxis& G = FGrid[0];
  if (G.Mode == 1) {
    if (FTempoBased) {
      // Spans are in beats: 16 bar steps with 4 steps to a beat make a bar of 4.
      G.MajorSpan = Double(FBarSteps) / FBeatSteps;  // a bar
      G.AccentSpan = 1;                              // a beat
      G.BaseStep = 1.0 / FBeatSteps;
    } else {
      G.AccentSpan = 2.0;  // a second
      G.MajorSpan = 0;
      G.BaseStep = 0.2;
    }
    const Integer N = DoDispatch(6, 0, 0);
    // An answer below 1 keeps the step; an answer of 2 halves it.
    if (N >= 1) G.BaseStep /= N;
    UpdateGridSteps();
  }
  UpdateDownbeatOffset();
  InvalidateView();
}

void TMEnvEditor::UpdateDownbeatOffset() {
  Double Offset = 0;
  if (FGrid[0].Mode == 1 && FTempoBased && FSample && FSample->GetDownbeatIndex() != INT_MAX)
    Offset = FramesToTime(FSample->GetDownbeat());
  // Returning on an unchanged offset saves a repaint.
  if (Offset == FGrid[0].Offset) return;
  FGrid[0].Offset = Offset;
  InvalidateView();
}

void TMEnvEditor::SnapToGrid(Integer Axis, Double& Value) const {
  const TMEGridAxis& G = FGrid[Axis & 1];
  // Counts from zero without the grid offset and does not look at the snap button: 0.37 with a
  // step of 0.25 becomes 0.25.
  if (G.SnapPossible) Value = Double(RoundInt64(Value / G.FittedStep)) * G.FittedStep;
}

// Alt inverts the button, so it frees a snapped drag and snaps a free one.
bool TMEnvEditor::IsSnapActive(TShiftState Shift) const { return (FSnap != 0) != Shift.Contains(ssAlt); }

Double TMEnvEditor::SnapTime(TShiftState Shift, Double T) {
  const TMEGridAxis& G = FGrid[0];
  if (!IsSnapActive(Shift) || !G.SnapPossible) return T;
  // The other kinds read the sample, so without one the field itself is set back to the plain
  // grid.
  if (!FSample) FSnapKind = 0;
  // Rounds relative to the grid offset: T = 1.3, offset 0.1 and step 0.5 give 1.1.
  auto OnSteps = [&](Double Step) { return Double(RoundInt64((T - G.Offset) / Step)) * Step + G.Offset; };
  switch (FSnapKind) {
    case 0: return OnSteps(G.FittedStep);
    case 2: return OnSteps(FramesToTime(1));
    case 1: {
      // T itself is the answer unless a candidate lies within 12 pixels. Among equally near ones
      // the last tried wins.
      Double Best = T, BestPx = 12;
      auto Try = [&](Double C) {
        const Double Px = std::abs(TimeToPixelLength(C - T));
        if (Px <= BestPx) {
          BestPx = Px;
          Best = C;
        }
      };
      Try(0);
      Try(FLength);
      const Integer Dragged = GetDraggedRegion();
      // While a region is slid, no region edge is a candidate, just the start and the length.
      // Otherwise the dragged region or loop (-1) is skipped, so it cannot catch on its own edges.
      if (Dragged == 2147483647 || !FSlide) {
        auto TryRegion = [&](const TWAVRegion& R) {
          Try(FramesToTime(R.Start));
          // End is the last frame inside the region, so its edge lies one frame later.
          if (!R.IsMarker()) Try(FramesToTime(Double(R.End) + 1));
        };
        for (Integer i = 0; i < FSample->RegionCount(); ++i)
          if (i != Dragged) TryRegion(FSample->Regions[size_t(i)]);
        if (Dragged != -1 && FSample->Loop.Start >= 0) TryRegion(FSample->Loop);
      }
      return Best;
    }
    case 3: {
      const Int64 F = RoundInt64(TimeToFrames(T));
      // Tested before the cast, so a far-off time is returned unchanged and not truncated.
      if (F < 0 || F >= FSample->Length) return T;
      return FramesToTime(FSample->SnapToNearestZeroCrossing(Integer(F)));
    }
    case 4: {
      const Double Period = FramesToTime(FSample->GetRootPeriod());
      // Without a usable root period the division below would have no meaning.
      if (!(Period > 0) || !std::isfinite(Period)) return T;
      return Double(RoundInt64(T / Period)) * Period;
    }
    default: return T;
  }
}

void TMEnvEditor::SlideBtnClick(TObject*) {
  // All three modes are reread from the buttons; a missing button counts as off.
  FStepMode = StepBtn && StepBtn->Down;
  FSnap = SnapBtn && SnapBtn->Down;
  FSlide = SlideBtn && SlideBtn->Down;
}

// ---- selection -------------------------------------------------------------------------

namespace {
// Keeps extreme zooms within 32 bits, with room for the + 1 in GetSelectionRect.
Integer ClampPx(Int64 V) { return Integer(std::clamp<Int64>(V, -1000000000, 1000000000)); }

// Repaints where the old and the new rectangle differ.
template <class TCtl>
void InvalidateDifference(TCtl* C, bool HadOld, const TRect& Old, bool HasNew, const TRect& New) {
  if (!C || (!HadOld && !HasNew)) return;
  TRect R = HadOld ? Old : New;
  if (HadOld && HasNew) {
    if (Old == New) return;
    RectDifferenceStrip(R, Old, New);
  }
  C->InvalidateRect(R);
}
}  // namespace

bool TMEnvEditor::GetSelectionRect(TRect& R) const {
  R = TRect{0, 0, 0, 0};
  if (FSelStart == -1 && FSelEnd == -1) return false;
  if (!EnvVisual) return false;
  const Integer L = ClampPx(TimeToPixel(FSelStart));
  // A selection narrower than a pixel is still drawn one pixel wide.
  R = TRect{L, 0, std::max(ClampPx(TimeToPixel(FSelEnd)), L + 1), EnvVisual->Height()};
  return true;
}

bool TMEnvEditor::GetSelectionScrollerRect(TRect& R) const {
  R = TRect{0, 0, 0, 0};
  if ((FSelStart == -1 && FSelEnd == -1) || !TimeScroller) return false;
  const Integer L = TimeScroller->ValueToPixel(FSelStart);
  R = TRect{L, 1, std::max(TimeScroller->ValueToPixel(FSelEnd), L + 1), TimeScroller->Height() - 1};
  return true;
}

void TMEnvEditor::SetSelection(Double A, Double B) {
  // The rectangles depend on the selection fields, so the old pair must be fetched before these
  // change and the new pair after.
  TRect OldView, OldScroller, NewView, NewScroller;
  const bool HadView = GetSelectionRect(OldView), HadScroller = GetSelectionScrollerRect(OldScroller);
  const bool Empty = FSample && FSample->Length <= 0;
  if (Empty || A == B) {
    FSelStart = FSelEnd = -1;
  } else {
    // The ends may come in any order: 5 and 2 select 2 to 5.
    FSelStart = std::min(A, B);
    FSelEnd = std::max(A, B);
  }
  const bool HasView = GetSelectionRect(NewView), HasScroller = GetSelectionScrollerRect(NewScroller);
  InvalidateDifference(EnvVisual, HadView, OldView, HasView, NewView);
  InvalidateDifference(TimeScroller, HadScroller, OldScroller, HasScroller, NewScroller);
}

// ---- hover tests -----------------------------------------------------------------------

void TMEnvEditor::SetViewCursor(TCursor C) {
  if (!EnvVisual || EnvVisual->Cursor() == C) return;
  EnvVisual->SetCursor(C);
  // Windows otherwise updates the pointer shape only at the next mouse message.
  if (Screen) ::SetCursor(Screen->Cursors(C));
}

void TMEnvEditor::HitTest(TPoint P) {
  FHitIndex = -1;
  FHitKind = 0;
  const TDispMetrics* DM = EnvVisual ? GetControlDispMetrics(EnvVisual) : nullptr;
  const Single Size = InputDeviceType == 2 ? 20 : 8;
  const Double R = DM ? DM->Scale(Size) : Size;
  TCursor C = FStepMode ? crMEStep : crMEPlain;
  // Each point has four coordinates: its own X and Y, then those of its tension handle. The
  // smaller count guards against coordinates that are older than the envelope.
  const Integer N = FEnvelope ? std::min<Integer>(FEnvelope->Count(), Integer(FPointCoords.size() / 4)) : 0;
  Double Best = 1e300;
  // Accepts a spot only if it is strictly nearer than the best so far, so a point keeps a tie
  // against a tension handle tested later.
  auto Near = [&](Double X, Double Y) {
    const Double DX = P.X - X, DY = P.Y - Y;
    if (!(std::abs(DX) < R && std::abs(DY) < R)) return false;
    const Double D = std::sqrt(DX * DX + DY * DY);
    if (!(D < Best)) return false;
    Best = D;
    return true;
  };
  if (!FStepMode)
    for (Integer i = 0; i < N; ++i)
      if (Near(FPointCoords[4 * i], FPointCoords[4 * i + 1])) {
        FHitIndex = i;
        FHitKind = 0;
        FHitPos = TPoint{ClampPx(RoundInt64(FPointCoords[4 * i])), ClampPx(RoundInt64(FPointCoords[4 * i + 1]))};
        C = crMEPoint;
      }
  if (!(FStepMode && !FSnap))
    for (Integer i = 1; i < N; ++i)
      if (Near(FPointCoords[4 * i + 2], FPointCoords[4 * i + 3])) {
        FHitIndex = i;
        FHitKind = 1;
        FHitPos = P;
        C = crMETension;
      }
  if (FHitIndex < 0 && FKind == 1 && FEnvelope && FEnvelope->Count() > 0) FHitKind = -10;
  // A frozen view keeps its cursor, though the hit fields above are already updated.
  if (!FFrozen) SetViewCursor(C);
}

void TMEnvEditor::HitTestRegions(TPoint P) {
  // This value means no region, since -1 already stands for the loop.
  FHitRegion = 2147483647;
  TCursor C = crDefault;
  if (FFrozen) {
    C = crCross;
  } else if (FSample && !FRegionsLocked) {
    Single Best = 2147483648.0f;
    for (const TWAVVisRegion& V : FVisRegions) {
      // The visible marks may outlast their region, so each index is checked against the sample
      // before use.
      const bool Exists = V.Index == -1 ? FSample->Loop.Start >= 0 : V.Index >= 0 && V.Index < FSample->RegionCount();
      if (!Exists) continue;
      for (Integer End = 0; End < 2; ++End) {
        const TRect& M = End ? V.EndMark : V.StartMark;
        if (M.Left == 2147483647) continue;
        // Computed in 64 bits so that marks near the integer limits do not wrap around.
        if (Int64(P.X) < Int64(M.Left) - 4 || Int64(P.X) >= Int64(M.Right) + 5 || Int64(P.Y) < Int64(M.Top) - 3 ||
            Int64(P.Y) >= Int64(M.Bottom) + 4)
          continue;
        const Single D = PointToRectDistance(P.X, P.Y, M);
        // Equal distances pass, so where marks overlap the one tested last is taken.
        if (D > Best) continue;
        Best = D;
        FHitRegionEnd = End;
        FHitRegion = V.Index;
        C = crHandPoint;
      }
    }
  }
  SetViewCursor(C);
}

void TMEnvEditor::SetViewDragging(bool Flag) {
  if (Flag == FViewDragging) return;
  FViewDragging = Flag;
  if (!FSample || FVisMode != 1) return;
  // Called with the unchanged mode, so that it is applied again under the new dragging flag.
  SetVisMode(FVisMode);
  if (!Flag) InvalidateView();
}

void TMEnvEditor::RefreshMousePos() {
  TControl* C = GetCaptureControl();
  // Another control holding the mouse, such as a scroller being dragged, is not disturbed.
  if (C && C != EnvVisual) return;
  POINT Pt{0, 0};
  // Setting the pointer to where it already is makes Windows send a mouse move, so hover handling
  // sees the content that has moved beneath it.
  if (GetCursorPos(&Pt)) SetCursorPos(Pt.x, Pt.y);
}
