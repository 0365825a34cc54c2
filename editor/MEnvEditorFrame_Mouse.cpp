// Mouse and touch editing of the envelope view: points, tensions, step
// editing, panning and zooming, the wheel, the freeze and snap switches.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SysTools.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "win/WinCursor.h"
#include "win/WinScreen.h"

namespace {
// Turns mouse, touch and wheel input on the envelope view into point and tension edits, step
// drawing, panning and zooming. EnvVisualMouseDown hit-tests a press and starts an action,
// EnvVisualMouseMove routes each move by FDragMode, FDragging and FHitKind, and ReleaseDrag ends
// the action and resets this state. FHitKind is 0 for a point, 1 for a tension handle, 2 for step
// drawing and 3 for step erasing. An edit saves an undo state before it begins and changes the
// envelope between BeginUpdate and EndUpdate. The drag members are shared by several actions, so
// their meaning depends on the action that runs.
const char* const SnapCaptions[5] = {"Snap to grid", "Snap to regions", "Snap to samples", "Snap to zero-crossing",
                                     "Snap to pitch period"};
// The limits start reversed, so the first drawn column replaces both. A negative FStepMax also
// tells ReleaseDrag that nothing was drawn.
constexpr Double NoStepMin = 2147483647.0, NoStepMax = -2147483647.0;

bool TouchOrPen(TShiftState S) { return S.Contains(ssTouch) || S.Contains(ssPen); }

// Bounds far-off pixels, as a strong zoom can give, before they become 32 bits wide; 3000000000
// turns into 1000000000.
Integer ClampToInt(Int64 V) { return Integer(std::clamp<Int64>(V, -1000000000, 1000000000)); }
}  // namespace

// ---- switches ----------------------------------------------------------------------------

Integer TMEnvEditor::GetZoomAxes() const {
  // The result is a bit set: 1 for time, 2 for level. With a sample only time can be zoomed, and
  // in grid mode 2 nothing can.
  if (!FCanZoom || FGrid[0].Mode == 2) return 0;
  return FSample ? 1 : 3;
}

void TMEnvEditor::SetSnapKind(Integer Kind) {
  FSnapKind = Kind;
  // The kind is stored in any case; only the hint needs the range test, because it indexes the
  // five captions.
  if (SnapBtn && Kind >= 0 && Kind < 5) SnapBtn->SetHint(String("|^d") + SnapCaptions[Kind]);
}

void TMEnvEditor::SnapMenuClick(TObject*) {
  if (!SnapMenu) return;
  for (Integer i = 0; i < SnapMenu->Count(); ++i) SnapMenu->Items(i)->Checked = SnapMenu->Items(i)->Tag == FSnapKind;
}

void TMEnvEditor::SnapZCMenuClick(TObject* Sender) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (!Item || Item->Tag < 0 || Item->Tag > 4) return;
  SetSnapKind(Integer(Item->Tag));
  // Choosing a kind also switches snapping on, through the button itself.
  if (SnapBtn) SnapBtn->SetDownAndClick(true, true);
}

void TMEnvEditor::FreezeBtnClick(TObject*) {
  FFrozen = FreezeBtn && FreezeBtn->Down;
  FShowPoints = !FFrozen;
  UpdateFrameShade();
  SetViewCursor(FFrozen ? crCross : crDefault);
  FGradientRows.clear();
  InvalidateView();
}

void TMEnvEditor::UpdateShowPoints() {
  // Drags and gestures hide the points by clearing FShowPoints; this brings it back in line with
  // the freeze switch and redraws only on a change.
  const Byte Show = !FFrozen;
  if (Show == FShowPoints) return;
  FShowPoints = Show;
  InvalidateView();
}

void TMEnvEditor::WarpCursorToPoint(Double Level, Double Time) {
  if (!EnvVisual) return;
  // FHitPos is kept in view pixels; the conversions to screen and physical pixels below are only
  // for placing the cursor.
  FHitPos = TPoint{ClampToInt(TimeToPixel(Time)), ClampToInt(LevelToPixel(Level))};
  TPoint P = EnvVisual->ClientToScreen(FHitPos);
  if (ToPhysicalDragPoint(EnvVisual, P)) PutDragCursorPos(P);
}

Double TMEnvEditor::ClampLevel(Double V) const {
  if (!FEnvelope) return V;
  // std::clamp needs its lower limit not to exceed the upper one. The inner max ensures this: if
  // MaxLevel is below MinLevel, the result is MinLevel.
  return std::clamp(V, FEnvelope->MinLevel, std::max(FEnvelope->MinLevel, FEnvelope->MaxLevel));
}

// A point's change shows between its neighbours (to the end of the view
// when the followers moved along).
void TMEnvEditor::InvalidatePointArea(Integer I, bool Followers) {
  // Without a usable index the changed area is unknown, so the whole view is redrawn.
  if (!EnvVisual || !FEnvelope || I < 0 || I >= FEnvelope->Count()) {
    InvalidateView();
    return;
  }
  ++ViewInvalidations;
  const TDispMetrics* DM = GetControlDispMetrics(EnvVisual);
  // The margin covers what is drawn around a point beyond its exact pixel, scaled to the display
  // where metrics are known.
  const Int64 Pad = DM ? DM->Scale(16) : 16;
  const Int64 L = I > 0 ? TimeToPixel(FEnvelope->GetPointTime(I - 1)) : 0;
  const Int64 R = Followers || I + 1 >= FEnvelope->Count() ? Int64(EnvVisual->Width())
                                                        : TimeToPixel(FEnvelope->GetPointTime(I + 1));
  EnvVisual->InvalidateRect(TRect{ClampToInt(L - Pad), 0, ClampToInt(R + Pad), EnvVisual->Height()});
  if (FSample && TimeScroller) TimeScroller->Invalidate();
}

// ---- edge auto-scroll ----------------------------------------------------------------------

void TMEnvEditor::CheckAutoScroll(Integer X, Integer Y) {
  const Integer Axes = GetZoomAxes();
  // Gives a signed speed that grows towards and past the edge, and 0 in between. With Size = 100,
  // P = 2 gives -1, P = 0 gives -3, P = 97 gives 1 and P = 99 gives 3.
  auto Edge = [](Integer P, Integer Size) {
    if (P <= 2) return P - 3;
    if (P >= Size - 3) return P - (Size - 3) + 1;
    return 0;
  };
  // A coordinate of INT_MAX switches its axis off.
  FAutoScrollX = (Axes & 1) && X != INT_MAX && EnvVisual ? Edge(X, EnvVisual->Width()) : 0;
  FAutoScrollY = (Axes & 2) && Y != INT_MAX && EnvVisual ? Edge(Y, EnvVisual->Height()) : 0;
  if (FAutoScrollX != 0 || FAutoScrollY != 0) AnimTimerAdd(false, AnimMethod<&TMEnvEditor::AutoScrollTick>(this));
  else StopAutoScroll();
}

void TMEnvEditor::AutoScrollTick() {
  const Double Elapsed = Double(AnimTimerFrameCount()) * AnimInterval;
  auto Scroll = [Elapsed](TQuickScroller* S, Integer D, Double PerPixel) {
    if (D == 0 || !S) return;
    // The step is in pixels and capped at 16 per tick, so a late tick can't jump far. A speed of 4
    // and an elapsed value of 16 give 0.8 pixels, which PerPixel turns into scroller units.
    const Double Step = std::min(16.0, std::abs(D) * Elapsed * 0.0125);
    S->SetPositionEx(true, swAnimate, S->Position + (D < 0 ? -Step : Step) * PerPixel);
  };
  Scroll(TimeScroller, FAutoScrollX, FTimePerPixel);
  Scroll(LevelScroller, FAutoScrollY, FLevelPerPixel);
}

void TMEnvEditor::StopAutoScroll() {
  FAutoScrollX = FAutoScrollY = 0;
  AnimTimerRemove(AnimMethod<&TMEnvEditor::AutoScrollTick>(this));
}

// ---- edits -------------------------------------------------------------------------------

void TMEnvEditor::AddPoint(TShiftState Shift, Integer X, Integer Y) {
  if (!SaveEnvelopeUndo("add point", 0)) return;
  BeginUpdate(MEUpdate_Points);
  Double Level = ClampLevel(PixelToLevel(Y)), Time = PixelToTime(X);
  bool OnCurve = false;
  // With snapping, level and time go to the grid. Without it, a click less than 8 pixels from the
  // curve takes the curve's level: 7 pixels away it does, 8 pixels away it doesn't.
  if (IsSnapActive(Shift)) {
    SnapToGrid(1, Level);
    Time = SnapTime(Shift, Time);
  } else {
    const Double Curve = FEnvelope->GetValueAt(Time) + FEnvelope->Centre;
    if (std::abs(LevelToPixel(Curve) - LevelToPixel(Level)) < 8) {
      Level = Curve;
      OnCurve = true;
    }
  }
  const Integer I = FEnvelope->InsertPoint(Time, Level, 0);
  FEnvelope->Points[size_t(I)].Tension = FLastTension;
  FEnvelope->Points[size_t(I)].Kind = FLastCurveMode;
  FEnvelope->Recalculate();
  EndUpdate(false);
  // The new point becomes the hit point of a running drag, so the next mouse moves go on to move
  // it.
  FHitIndex = I;
  FHitKind = 0;
  FHitPos = TPoint{X, Y};
  FDragging = 1;
  InvalidateView();
  WarpCursorToPoint(FEnvelope->Points[size_t(I)].Level, FEnvelope->GetPointTime(I));
  // A point placed on the curve is let go at once, so that a slight hand movement doesn't pull it
  // off. The view is painted before the drag is released.
  if (OnCurve) {
    if (EnvVisual) EnvVisual->Update();
    ReleaseDrag(Shift);
  } else {
    SetViewCursor(crMEPoint);
    SetViewDragging(true);
  }
}

bool TMEnvEditor::StartMove(TShiftState Shift) {
  if (!SaveEnvelopeUndo("move point", 0)) return false;
  const Integer I = FHitIndex;
  // The drag starts from the point's own pixel, not from the pixel that was pressed, which may lie
  // beside it.
  FHitPos = TPoint{ClampToInt(TimeToPixel(FEnvelope->GetPointTime(I))),
                   ClampToInt(LevelToPixel(FEnvelope->Points[size_t(I)].Level))};
  // Taken back from the rounded pixel on purpose: MoveStep computes the same time for it, so a
  // press without movement gives a time offset of 0 unless snapping changes it.
  FDragTime = PixelToTime(FHitPos.X);
  MoveStep(Shift, FHitPos.X, FHitPos.Y);
  if (FHitIndex >= 0 && FHitIndex < FEnvelope->Count())
    WarpCursorToPoint(FEnvelope->Points[size_t(FHitIndex)].Level, FEnvelope->GetPointTime(FHitIndex));
  return true;
}

void TMEnvEditor::MoveStep(TShiftState Shift, Integer X, Integer Y) {
  if (!FEnvelope || FHitIndex < 0 || FHitIndex >= FEnvelope->Count()) return;
  CheckAutoScroll(X, Y);
  // Shift alone keeps the level and Ctrl alone keeps the time. Both together free both directions
  // and turn snapping off.
  const bool Sh = Shift.Contains(ssShift), Ctrl = Shift.Contains(ssCtrl), Both = Sh && Ctrl;
  const bool Snap = IsSnapActive(Shift) && !Both;
  TMEnvPoint& P = FEnvelope->Points[size_t(FHitIndex)];
  Double DT = 0;
  if (!Ctrl || Both) {
    DT = PixelToTime(X) - FDragTime;
    if (Snap) {
      const Double T0 = FEnvelope->GetPointTime(FHitIndex);
      // Snapping works on absolute times, so the offset is added first and taken out afterwards. A
      // point at 1.0 with an offset of 0.3 that snaps to 1.25 is left with 0.25.
      DT = SnapTime(Shift, T0 + DT) - T0;
    }
  }
  Double Level = P.Level;
  if (!Sh || Both) {
    Level = ClampLevel(PixelToLevel(Y));
    if (Snap) SnapToGrid(1, Level);
  }
  // The level is compared as Single, the width in which it is stored; as Double, mere rounding
  // would count as a change.
  if (DT == 0 && Single(Level) == P.Level) {
    InvalidatePointArea(FHitIndex, false);
    ShowPointHint();
    return;
  }
  BeginUpdate(MEUpdate_Points);
  // Delta is the distance from the previous point, so a move in time is a change of Delta.
  const Double Old = P.Delta;
  FEnvelope->SetPoint(FHitIndex, FSlide != 0, Old + DT, Level);
  // SetPoint may not apply the whole move, so the real change is read back from the point.
  const Double Applied = Double(FEnvelope->Points[size_t(FHitIndex)].Delta) - Old;
  // Advances only by what was applied. If 0.5 was asked for and 0.2 applied, the next step still
  // sees the remaining 0.3, and point and cursor don't drift apart.
  FDragTime += Applied;
  EndUpdate(false);
  if (OnSelectPoint) {
    const Double Step = FEnvelope->Points[size_t(FHitIndex)].Delta;
    OnSelectPoint(this, FHitIndex, ClampToInt(Width() + FScrollPx - RoundInt64(TimeToPixelLength(Step))),
                  ClampToInt(LevelToPixel(FEnvelope->Points[size_t(FHitIndex)].Level)));
  }
  // With sliding, the following points move as well, so the redraw has to reach the right edge,
  // but only if the time really changed.
  InvalidatePointArea(FHitIndex, FSlide && Applied != 0);
  ShowPointHint();
}

bool TMEnvEditor::StartTensionDrag(TShiftState Shift) {
  // Here the member sums up sideways travel; step editing uses the same member for the previous
  // column's level.
  FDragAccum = 0;
  if (!SaveEnvelopeUndo("move tension", 0)) return false;
  if (EnvVisual) BeginEndlessDrag(EnvVisual, EnvVisual->ClientToScreen(FHitPos), Shift);
  if (EndlessDragScale > 1) EndlessDragScale = 2;
  FLastTension = FEnvelope->Points[size_t(FHitIndex)].Tension;
  return true;
}

void TMEnvEditor::TensionStep(TShiftState Shift) {
  // A tension belongs to the stretch between a point and the one before it, so point 0 has none.
  if (!FEnvelope || FHitIndex < 1 || FHitIndex >= FEnvelope->Count()) return;
  StopAutoScroll();
  UpdateEndlessDrag();
  const TDispMetrics* DM = EnvVisual ? GetControlDispMetrics(EnvVisual) : nullptr;
  const Double Scale = DM ? DM->PPI / 96.0 : 1.0;
  TMEnvPoint& P = FEnvelope->Points[size_t(FHitIndex)];
  // About 200 pixels at 96 PPI change the tension by 1. The sign flips when the stretch falls.
  // Moving 50 pixels on a rising stretch changes it by 0.25, or by 0.0125 with Ctrl.
  Double S = 200 * Scale;
  if (P.Level < FEnvelope->Points[size_t(FHitIndex - 1)].Level) S = -S;
  if (Shift.Contains(ssCtrl)) S *= 20;
  Double Change = EndlessDragDelta.Y / S;
  if (TouchOrPen(EndlessDragShift)) {
    // With touch or pen, sideways travel makes the drag finer. The first 12 units are free; at 412
    // the factor is 2 to the power of -1, so the change is halved.
    FDragAccum += EndlessDragDelta.X / Scale;
    const Double A = std::abs(FDragAccum);
    if (A > 12) Change *= std::exp2(-0.0025 * (A - 12));
  }
  // The tension is accumulated in FLastTension and held within -1 to 1, so travel beyond a limit
  // is not stored up.
  FLastTension = Single(std::clamp(FLastTension + Change, -1.0, 1.0));
  if (FLastTension != P.Tension) {
    BeginUpdate(MEUpdate_Tensions);
    P.Tension = FLastTension;
    FEnvelope->Recalculate();
    EndUpdate(false);
  }
  FLastCurveMode = FEnvelope->Points[size_t(FHitIndex)].Kind;
  InvalidatePointArea(FHitIndex, false);
  ShowPointHint();
}

void TMEnvEditor::DeleteHitPoint() {
  if (!SaveEnvelopeUndo("delete point", 0)) return;
  BeginUpdate(MEUpdate_Points);
  FEnvelope->DeletePoint(FHitIndex);
  EndUpdate(false);
  // With the index cleared and FDragging still set, the rest of this press edits nothing, and
  // ReleaseDrag does the usual cleanup.
  FHitIndex = -1;
  FDragging = 1;
  InvalidateView();
}

void TMEnvEditor::DefaultHitTension() {
  if (!SaveEnvelopeUndo("default tension", 0)) return;
  BeginUpdate(MEUpdate_Tensions);
  FLastTension = 0;
  FEnvelope->Points[size_t(FHitIndex)].Tension = 0;
  FEnvelope->Recalculate();
  EndUpdate(false);
  // The hint has to come while FHitIndex still names the point; it is cleared on the next line.
  ShowPointHint();
  FHitIndex = -1;
  FDragging = 1;
  InvalidateView();
}

// ---- step editing --------------------------------------------------------------------------

void TMEnvEditor::StartStepEditing(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (!SaveEnvelopeUndo("step editing", 0)) return;
  FStepMin = NoStepMin;
  FStepMax = NoStepMax;
  FHitIndex = -1;
  // The right button erases; the other buttons draw.
  FHitKind = Button == mbRight ? 3 : 2;
  if (FHitKind == 2 && !FSnap) FShowPoints = 0;
  FDragging = 1;
  if (Button != mbLeft) ::SetMouseCapture(EnvVisual);

  // INT_MAX marks that there is no previous column yet, so the first step covers just the column
  // under the cursor.
  FDragStart.X = INT_MAX;
  StepEditStep(Shift, X, Y);
  SetViewDragging(true);
}

// Every column from the previous step's to X, walking toward X: drawing
// puts one point per column (an existing one exactly there, else a new
// one), every other removable point inside the column is marked and packed
// out once at the end. Columns are found by binary search over the points'
// times and the new points merged in one pass, so a sweep costs the points
// plus the columns, not their product.
void TMEnvEditor::StepEditStep(TShiftState Shift, Integer X, Integer Y) {
  if (!FEnvelope || !StepBtn || !StepBtn->Down) return;
  const Single V = Single(ClampLevel(PixelToLevel(Y)));
  // On the first step the previous position and level are the current ones, which makes the column
  // loop below run once.
  if (FDragStart.X == INT_MAX) {
    FDragStart.X = X;
    FDragAccum = V;
  }
  const Integer XP = FDragStart.X;
  const Double VP = FDragAccum;
  const bool Drawing = FHitKind == 2, Snap = IsSnapActive(Shift);
  // A column is one fitted grid step wide when drawing with snapping, otherwise one pixel.
  const Double W = Drawing && Snap && FGrid[0].SnapPossible ? FGrid[0].FittedStep : FTimePerPixel;
  // Slightly more than half the width, so neighbouring columns overlap a little and rounding
  // leaves no gap in which an old point could survive.
  const Double Half = 0.50001526 * W;
  const bool Pulse = Snap && Shift.Contains(ssShift);
  const Single Tension = Pulse ? 0.0f : FLastTension;
  const Byte Mode = Pulse ? 2 : FLastCurveMode;
  TMEnvPoints& Pts = FEnvelope->Points;
  const Integer N = FEnvelope->Count();
  std::vector<Double> Abs(static_cast<size_t>(N));
  Double Run = 0;
  // Points store distances, so they are summed into absolute times. The binary searches below need
  // these times in ascending order.
  for (Integer i = 0; i < N; ++i) Abs[size_t(i)] = Run += Pts[size_t(i)].Delta;
  struct TNew {
    Double T;
    Single L;
  };
  std::vector<TNew> New;
  Integer Last = -1;  // the point the previous column took, or -1 a new one
  // NAN equals nothing, so the first column is never taken for a repeat of an earlier one.
  Double LastT = NAN;
  BeginUpdate(MEUpdate_Points);
  const Integer Dir = X >= XP ? 1 : -1;
  for (Integer x = XP;; x += Dir) {
    Double T = PixelToTime(x);
    // Columns before the start or after the end of the envelope are passed over.
    if (T >= 0 && T <= FLength) {
      if (Drawing) {
        // The range is recorded before snapping; ReleaseDrag thins out the points within it.
        FStepMin = std::min(FStepMin, T);
        FStepMax = std::max(FStepMax, T);
        if (Snap) SnapToGrid(0, T);
      }
      // Interpolates between the previous and the current step, so a fast sweep leaves no holes.
      // From level 0.2 at column 10 to 0.6 at column 14, column 12 gets 0.4. The test for X == XP
      // avoids a division by zero.
      Double L = X == XP ? V : V + Double(x - X) * (V - VP) / Double(X - XP);
      if (Snap) SnapToGrid(1, L);
      if (Drawing && T == LastT) {
        // A column snapped onto the previous one: its point takes the level.
        if (Last < 0) New.back().L = Single(L);
        else Pts[size_t(Last)].Level = Single(L);
      } else {
        // Finds the points strictly between T - Half and T + Half.
        const auto First = std::upper_bound(Abs.begin(), Abs.end(), T - Half);
        const auto End = std::lower_bound(First, Abs.end(), T + Half);
        Integer Taken = -1;
        for (auto it = First; it != End; ++it) {
          const Integer i = Integer(it - Abs.begin());
          // An earlier column has already marked this point, possibly one in the overlap.
          if (Pts[size_t(i)].Kind == EnvKindDeleted) continue;
          // Erasing marks each removable point in the column. Drawing spares the first one that
          // lies practically at T. A point that can't be deleted is taken even away from T; it
          // gets the drawn level but keeps its time.
          if (FEnvelope->CanDeletePoint(i) && (!Drawing || Taken >= 0 || std::abs(*it - T) > 5.9604644775390625e-8))
            Pts[size_t(i)].Kind = EnvKindDeleted;
          else
            Taken = i;
        }
        if (Drawing) {
          if (Taken < 0) {
            New.push_back(TNew{T, Single(L)});
          } else {
            Pts[size_t(Taken)].Level = Single(L);
            Pts[size_t(Taken)].Tension = Tension;
            Pts[size_t(Taken)].Kind = Mode;
          }
          // Remembers where this column's level went: an index into Pts, or -1 for the last entry
          // of New. The branch for a repeated time depends on it.
          Last = Taken;
          LastT = T;
        }
      }
    }
    if (x == X) break;
  }
  if (!New.empty()) {
    // As InsertPoint puts them: after every point at or before their time,
    // never before the first point.
    if (Dir < 0) std::reverse(New.begin(), New.end());
    // The merged list is built apart, because Pts and Abs must keep their matching indexes until
    // every old point has been copied.
    TMEnvPoints Out;
    Out.reserve(Pts.size() + New.size());
    std::vector<Integer> Inserted;
    Double At = 0;  // time of the last point put out
    size_t k = 0;
    auto PutNew = [&] {
      TMEnvPoint P;
      P.Delta = Single(std::max(0.0, New[k].T - At));
      P.Level = New[k].L;
      P.Tension = Tension;
      P.Kind = Mode;
      // Adds the Delta as rounded to Single, not New[k].T, so the next distance makes up for the
      // rounding and errors don't add up.
      At += P.Delta;
      // This is the index in the finished list, counting the points inserted before it.
      Inserted.push_back(Integer(Out.size()));
      Out.push_back(P);
      ++k;
    };
    for (Integer i = 0; i < N; ++i) {
      // Must be noted before the loop below advances k, which would hide that points were put in
      // front of this one.
      const bool Before = i > 0 && k < New.size() && New[k].T < Abs[size_t(i)];
      while (i > 0 && k < New.size() && New[k].T < Abs[size_t(i)]) PutNew();
      TMEnvPoint P = Pts[size_t(i)];
      // The old point gives up the distance the new ones took and so keeps its time. With points
      // at 1 and 3 and a new one at 2, the new Delta is 1 and the old one shrinks from 2 to 1.
      if (Before) P.Delta = Single(std::max(0.0, Abs[size_t(i)] - At));
      At = Abs[size_t(i)];
      Out.push_back(P);
    }
    while (k < New.size()) PutNew();
    Pts.swap(Out);
    // Runs in ascending order because each index already counts the insertions before it.
    for (Integer i : Inserted) FEnvelope->ShiftPointIndexes(i, 1);
  }
  // Removes the marked points only now; removing them earlier would have invalidated Abs, Last and
  // the inserted indexes.
  FEnvelope->PackPoints();
  FHitIndex = -1;
  FEnvelope->Recalculate();
  EndUpdate(false);
  InvalidateView();
  if (EnvVisual) EnvVisual->Update();
  // The current column and level become the start of the next stretch.
  FDragStart.X = X;
  FDragAccum = V;
}

// ---- pan and zoom --------------------------------------------------------------------------

void TMEnvEditor::StartPan(TShiftState Shift, Integer X, Integer Y) {
  if (!TimeScroller || !LevelScroller) return;
  const Integer Axes = GetZoomAxes();
  // Mode 2 pans; a double press with the level axis free switches to mode 12, which zooms.
  FDragMode = 2;
  FShowPoints = 0;
  InvalidateView();
  FDragStart = TPoint{X, Y};
  // The scroller positions at the press are kept, and PanMove computes from them each time, so
  // rounding can't add up during the drag.
  FDragAnchor = TimeScroller->Position;
  FSavedLevelPos = LevelScroller->Position;
  if (Shift.Contains(ssDouble) && (Axes & 2)) {
    FDragMode = 12;
    FAnchorTime = PixelToTime(X);
    FAnchorLevel = PixelToLevel(Y);
    FSavedTimeLen = TimeScroller->SelLength;
    FSavedLevelLen = LevelScroller->SelLength;
    if (EnvVisual) BeginEndlessDrag(EnvVisual, EnvVisual->ClientToScreen(TPoint{X, Y}), Shift);
  } else {
    SetViewCursor(Axes == 1 ? crSizeWE : Axes == 2 ? crSizeNS : crSizeAll);
  }
  SetViewDragging(true);
}

void TMEnvEditor::PanMove(Integer X, Integer Y) {
  const Integer Axes = GetZoomAxes();
  if ((Axes & 1) && TimeScroller)
    TimeScroller->SetPositionEx(true, swAnimate, FDragAnchor + (FDragStart.X - X) * FTimePerPixel);
  if ((Axes & 2) && LevelScroller)
    LevelScroller->SetPositionEx(true, swAnimate, FSavedLevelPos + (FDragStart.Y - Y) * FLevelPerPixel);
}

void TMEnvEditor::ZoomMove(Integer Y) {
  const Integer Axes = GetZoomAxes();
  // Each 100 pixels upwards halves the visible length, each 100 downwards doubles it.
  const Double Factor = std::exp2((FDragStart.Y - Y) * -0.01);
  auto Zoom = [Factor](TQuickScroller* S, Double Saved, Double Anchor) {
    const Double Len = S->SelLength;
    if (!(Len > 0)) return;
    // ZoomAt gets a factor relative to the current length, so the saved length is divided by it.
    // With Saved = 4, Len = 3 and Factor = 0.5 this passes 2/3, which leads to a length of 2. The
    // second argument is the anchor's share of the visible range.
    S->ZoomAt(Factor * Saved / Len, (Anchor - S->Position) / Len);
  };
  if ((Axes & 1) && TimeScroller) Zoom(TimeScroller, FSavedTimeLen, FAnchorTime);
  // The level scroller runs against the level axis, hence the minus sign.
  if ((Axes & 2) && LevelScroller) Zoom(LevelScroller, FSavedLevelLen, -FAnchorLevel);
}

// ---- the view's mouse events ---------------------------------------------------------------

void TMEnvEditor::EnvVisualMouseDown(TObject*, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // 1. The fourth and fifth buttons belong to the time scroller.
  if (Button == mbExtra1 || Button == mbExtra2) {
    if (TimeScroller) RedirectMouseDown(EnvVisual, TimeScroller, Button, Shift, X, Y);
    return;
  }
  // 2.
  if (FKind == -1) {
    AudioMouseDown(Button, Shift, X, Y);
    return;
  }
  // 3.
  if (FKind < 0 || FDragging || !FEnvelope) return;
  // 4.
  HitTest(TPoint{X, Y});
  // A double tap stands in for the right button on touch screens: it adds a point on free ground,
  // deletes a hit point and resets a hit tension.
  const bool DoubleTap = Button == mbLeft && Shift.Contains(ssDouble) && Shift.Contains(ssTouch);
  const bool Alt = Shift.Contains(ssAlt);
  const Integer Axes = GetZoomAxes();
  // 5.
  if ((Axes & 1) && (Button == mbMiddle || (Button == mbLeft && Alt && FHitIndex < 0 && !FStepMode) || FFrozen)) {
    // A single middle press without a sample pans along the free axes; the other cases are passed
    // on to the time scroller's own drag.
    if (Button == mbMiddle && !Shift.Contains(ssDouble) && !FSample) {
      StartPan(Shift, X, Y);
    } else {
      if (TimeScroller) TimeScroller->BeginDragFrom(EnvVisual, X, Y);
      if (FFrozen && FreezeBtn) FreezeBtn->SetHighlight(false, true);
    }
    return;
  }
  if (FFrozen) {
    // 6.
    if (FreezeBtn) FreezeBtn->SetHighlight(false, true);
    return;
  }
  // A tension handle can be dragged even in step mode; everything else there draws or erases.
  if (FStepMode && FHitKind != 1) {
    // 7.
    StartStepEditing(Button, Shift, X, Y);
    return;
  }
  // 8.
  if (OnSelectPoint && FHitKind == 0) OnSelectPoint(this, FHitIndex, X, Y);
  if (FHitIndex < 0) {
    // 9. The LFO phase needs an envelope of the LFO kind, which nothing here makes.
    if (Button == mbLeft && Shift.Contains(ssShift) && (Axes & 1)) StartPan(Shift, X, Y);
    else if (Button == mbRight || DoubleTap) AddPoint(Shift, X, Y);
  } else if (FHitIndex < FEnvelope->Count()) {
    // 10.
    const bool Handle = FHitKind == 1;
    if (DoubleTap) {
      if (Handle) DefaultHitTension();
      else DeleteHitPoint();
    } else if (Button == mbRight) {
      if (Handle) {
        DefaultHitTension();
      } else if (Alt) {
        DeleteHitPoint();
      } else {
        // The menu commands work on FMenuPoint, because FHitIndex is cleared below.
        FMenuPoint = FHitIndex;
        InvalidateView();
        if (PointMenu && EnvVisual) {
          const TPoint P = EnvVisual->ClientToScreen(TPoint{FHitPos.X + 2, FHitPos.Y + 2});
          PointMenu->PopupEx(P.X, P.Y, EnvVisual, nullptr);
        }
        POINT C{0, 0};
        // The cursor may have moved while the menu was up, so the hit test is repeated at its
        // present place. The early return also skips the capture and the hint below.
        if (EnvVisual && GetCursorPos(&C)) HitTest(EnvVisual->ScreenToClient(TPoint{C.x, C.y}));
        FHitIndex = -1;
        return;
      }
    } else if (Button == mbLeft && Alt && (Handle || IsKeyDown(VK_RMENU))) {
      // Left button with Alt resets a tension. Deleting a point this way needs the right Alt key;
      // with only the left one the press starts an ordinary drag.
      if (Handle) DefaultHitTension();
      else DeleteHitPoint();
    } else if (Button == mbLeft) {
      FDragging = 1;
      SetViewDragging(true);
      // The drag state is set before the start function runs and taken back when that function
      // fails because no undo state could be saved.
      if (!(Handle ? StartTensionDrag(Shift) : StartMove(Shift))) {
        FDragging = 0;
        SetViewDragging(false);
      }
      InvalidateView();
    }
  }
  // 11.
  if (Button != mbLeft) ::SetMouseCapture(EnvVisual);

  if (FHitIndex >= 0) {
    // After a started move, FHitPos holds the point's own pixel, so the drag is measured from the
    // point and not from where the button went down.
    FDragTime = PixelToTime(FHitPos.X);
    ShowPointHint();
  }
}

void TMEnvEditor::HoverHint(Integer X, Integer Y) {
  String Text;
  if (FFrozen) {
    if (!FEnvelope) return;
    // The inner max keeps the limits of the clamp in order when the length is negative.
    const Double T = std::clamp(PixelToTime(X), 0.0, std::max(0.0, FLength));
    Double V = FEnvelope->GetValueAt(T);
    // Moves the reading of a bipolar envelope up by half, so -0.5 is shown as 0.
    if (FBipolar) V += 0.5;
    String In, Out;
    FormatValue(0, 0, In, T);
    FormatValue(1, 0, Out, V);
    DoShowHint("^^In: " + In + " out: " + Out + "^");
    return;
  }
  HitTest(TPoint{X, Y});
  if (FHitIndex < 0) {
    FormatPointHint("", Text, PixelToLevel(Y), PixelToTime(X));
    DoShowHint(Text);
  } else {
    ShowPointHint();
  }
}

void TMEnvEditor::EnvVisualMouseMove(TObject*, TShiftState Shift, Integer X, Integer Y) {
  if (FKind == -1) {
    AudioMouseMove(Shift, X, Y);
    return;
  }
  if (FKind < 0) return;
  switch (FDragMode) {
    case 2: PanMove(X, Y); return;
    case 12: ZoomMove(Y); return;
    case -1: break;
    default: return;  // a touch gesture runs
  }
  if (!FDragging) {
    HoverHint(X, Y);
    return;
  }
  // Step editing is tested first because it runs with FHitIndex at -1, which the other two
  // branches reject.
  if (FHitKind == 2 || FHitKind == 3) StepEditStep(Shift, X, Y);
  else if (FHitIndex >= 0 && FHitKind == 0) MoveStep(Shift, X, Y);
  else if (FHitIndex >= 0 && FHitKind == 1) TensionStep(Shift);
}

void TMEnvEditor::ReleaseDrag(TShiftState Shift) {
  // 1.
  ::ReleaseMouseCapture(EnvVisual);
  // 2. The relative drag gives the cursor back on the tension handle.
  if (EndlessDragStart.X != NoEndlessDrag) {
    const size_t I = size_t(FHitIndex);
    // FPointCoords holds four values per point, the last two being the tension handle's x and y.
    // For point 3 these are entries 14 and 15. The sign test comes before the use of I, which is
    // meaningless for an index of -1.
    if (FDragging && FHitIndex >= 0 && 4 * I + 3 < FPointCoords.size() && EnvVisual) {
      TPoint P = EnvVisual->ClientToScreen(
          TPoint{ClampToInt(RoundInt64(FPointCoords[4 * I + 2])), ClampToInt(RoundInt64(FPointCoords[4 * I + 3]))});
      if (ToPhysicalDragPoint(EnvVisual, P)) EndlessDragStart = P;
    }
    EndEndlessDrag();
  }
  // 3.
  if (FStepMax >= 0 && FEnvelope) {
    const bool Snap = IsSnapActive(Shift);
    // Releasing with Ctrl while snapping keeps every drawn point.
    if (!(Snap && Shift.Contains(ssCtrl))) {
      BeginUpdate(MEUpdate_Points);
      // Thins out only the drawn range. Snapped points get a tiny tolerance, freehand ones 1/512.
      FEnvelope->DecimatePoints(Snap ? 5.9604645e-8 : 0.001953125, FStepMin, FStepMax);
      EndUpdate(false);
    }
  }
  // Without this reset the next release, even after a plain click, would thin out the old range
  // again.
  FStepMin = NoStepMin;
  FStepMax = NoStepMax;
  // 4.
  UpdateShowPoints();
  if (FFrozen) SetViewCursor(crCross);
  // 5.
  if (FDragging) {
    FLastTension = std::clamp(FLastTension, -1.0f, 1.0f);
    FDragging = 0;
    InvalidateView();
    UpdateScrollRanges();
    StopAutoScroll();
  }
  // 6.
  if (FDragMode >= 0) {
    // Audio is released only if a drag mode was active, and before the mode is cleared.
    if (FKind == -1) AudioRelease();
    FDragMode = -1;
    StopAutoScroll();
  }
  // 7.
  SetViewDragging(false);
  // 8.
  if (OnSelectPoint) OnSelectPoint(this, -1, 0, 0);
}

void TMEnvEditor::EnvVisualMouseUp(TObject*, TMouseButton, TShiftState Shift, Integer, Integer) {
  ReleaseDrag(Shift);
}

// ---- wheel and gestures --------------------------------------------------------------------

void TMEnvEditor::FrameMouseWheel(TObject*, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled) {
  auto Over = [&MousePos](TControl* C) {
    if (!C || !C->Visible()) return false;
    const TPoint P = C->ScreenToClient(MousePos);
    return P.X >= 0 && P.Y >= 0 && P.X < C->ClientWidth() && P.Y < C->ClientHeight();
  };
  // Returns with Handled untouched, so a wheel turn outside the view and the time scroller remains
  // for others.
  if (!Over(EnvVisual) && !Over(TimeScroller)) return;
  Handled = true;
  // Stays at 3 if the system setting can't be read.
  UINT Lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  const Double K = Shift.Contains(ssCtrl) ? 0.01875 : 0.075;
  // Zooms by a power of two, so equal turns back and forth cancel out. One notch of 120 at 3 lines
  // gives about 0.856, with Ctrl about 0.962.
  const Double Factor = std::exp2(-Double(Lines) * WheelDelta / 120.0 * K);
  const Integer Axes = GetZoomAxes();
  const TPoint P = EnvVisual ? EnvVisual->ScreenToClient(MousePos) : MousePos;
  auto Zoom = [Factor](TQuickScroller* S, Double Value) {
    if (!S || !(S->SelLength > 0)) return;
    S->ZoomAt(Factor, (Value - S->Position) / S->SelLength);
  };
  // Without a modifier only time is zoomed, with Alt only the level, and with Shift alone both,
  // each around the value under the cursor.
  if ((Shift.Contains(ssShift) || Shift.Contains(ssAlt)) && (Axes & 2)) Zoom(LevelScroller, -PixelToLevel(P.Y));
  if (!Shift.Contains(ssAlt) && (Axes & 1)) Zoom(TimeScroller, PixelToTime(P.X));
}

void TMEnvEditor::EnvVisualGesture(TObject*, const TGestureEventInfo& G, bool& Handled) {
  // Other gestures, rotation among them, are left unhandled.
  if (G.GestureID < igiZoom || G.GestureID > igiPressAndTap || G.GestureID == igiRotate) return;
  Handled = true;
  const Integer Axes = GetZoomAxes();
  const bool Idle = FDragMode == -1 && !FDragging;
  const bool Begin = G.Flags.Contains(gfBegin), End = G.Flags.Contains(gfEnd);
  if (Axes == 0 || !TimeScroller || !LevelScroller || !EnvVisual) return;
  const TPoint L = G.Location;
  auto Anchor = [&](TPoint At) {
    FAnchorTime = PixelToTime(At.X);
    // Stored negated, in the level scroller's direction, so FollowLevel can use it directly to
    // keep the same level under the fingers.
    FAnchorLevel = -PixelToLevel(At.Y);
  };
  auto FollowLevel = [&](Integer Y) {
    if (Axes & 2) LevelScroller->SetPositionEx(true, 0, FAnchorLevel - Y * FLevelPerPixel);
  };
  switch (G.GestureID) {
    case igiZoom:
      if (Begin) {
        if (!Idle) return;
        FDragMode = 31;
        Anchor(L);
        // Keeps the product of finger distance and visible length, which stays constant while
        // zooming. A distance of 200 at length 4 gives 800; at a distance of 400 the length
        // becomes 2.
        FDragTime = G.Distance * TimeScroller->SelLength;
        FShowPoints = 0;
        SetViewDragging(true);
        InvalidateView();
      } else if (FDragMode == 31) {
        const Double Len = FDragTime / std::max(G.Distance, 1);
        Integer C = EnvVisual->Width() - MarginLeft - MarginRight;
        if (HasFixedLength()) --C;
        const Double Tpp = Len / std::max(C, 1);
        // Places the start so that the anchored time stays under the gesture's location.
        const Double Start = FAnchorTime - L.X * Tpp;
        if (Axes & 1) TimeScroller->SetSelRange(true, 0, Start + Len, Start);
        FollowLevel(L.Y);
      }
      // Tested apart from the branches above, because one event can carry an end flag together
      // with a begin or a move.
      if (End && FDragMode == 31) {
        FDragMode = -1;
        SetViewDragging(false);
        UpdateShowPoints();
      }
      return;
    case igiPan:
      if (Begin) {
        if (!Idle) return;
        FDragMode = 30;
        Anchor(L);
        FShowPoints = 0;
        InvalidateView();
      } else if (FDragMode == 30) {
        if (Axes & 1) TimeScroller->SetPositionEx(true, 0, FAnchorTime - L.X * FTimePerPixel);
        FollowLevel(L.Y);
      }
      if (End && FDragMode == 30) {
        FDragMode = -1;
        UpdateShowPoints();
      }
      return;
    case igiTwoFingerTap:
      if (!Idle) return;
      if (Axes & 1) SetTimeView(-1, -1);
      if (Axes & 2) SetLevelView(-1, -1);
      return;
    case igiPressAndTap: {
      const TPoint Tap = G.TapLocation;
      if (Begin) {
        if (!Idle || Tap == L) return;
        // For audio, a tap to the right of the held finger plays a Ctrl drag with the left button.
        // All other cases mark the first corner of a range to zoom to.
        if (Tap.X < L.X || FKind != -1) {
          FDragMode = 32;
          FAnchorTime = PixelToTime(Tap.X);
          FAnchorLevel = PixelToLevel(Tap.Y);
        } else {
          EnvVisualMouseDown(EnvVisual, mbLeft, TShiftState() << ssCtrl, Tap.X, Tap.Y);
        }
      } else if (FDragMode == 32) {
        if (End) {
          const Double T = PixelToTime(L.X), V = PixelToLevel(L.Y);
          // The range runs from the tap to where the finger is lifted, in either direction. Mind
          // the order of the arguments: the time call takes the larger value first, the level call
          // the smaller.
          if (Axes & 1) SetTimeView(std::max(FAnchorTime, T), std::min(FAnchorTime, T));
          if (Axes & 2) SetLevelView(std::min(FAnchorLevel, V), std::max(FAnchorLevel, V));
          FDragMode = -1;
        }
      } else if (FKind == -1) {
        // Carries on the simulated Ctrl drag begun above, and the end of the gesture becomes the
        // button release.
        EnvVisualMouseMove(EnvVisual, TShiftState() << ssCtrl, L.X, L.Y);
        if (End) EnvVisualMouseUp(EnvVisual, mbLeft, TShiftState() << ssCtrl, L.X, L.Y);
      }
      return;
    }
    default: return;
  }
}
