// Mouse editing of the audio view: selecting, shifting the selection,
// moving region and marker edges (with sliding of the later regions),
// toggling a region's selection, placing the downbeat and tuning the tempo
// on the beat grid, and the menus of a right press.
#include <algorithm>
#include <climits>
#include <cmath>

#include "editor/MEnvEditorFrame.h"
#include "editor/MEUndo.h"
#include "foundation/AllTools.h"
#include "foundation/SysTools.h"
#include "foundation/WinTools.h"
#include "ui/QuickControls.h"
#include "vcl/SysUtils.h"
#include "win/WinCursor.h"

namespace {
// Stands for no region. It cannot be -1, because -1 is itself a region index that RegionMarkStep
// handles.
constexpr Integer NoRegion = 2147483647;

// The lower bound wins when the bounds cross: Bounded(5, 0, -1) is 0.
Integer Bounded(Int64 V, Int64 Lo, Int64 Hi) { return Integer(std::max(Lo, std::min(V, Hi))); }

Int64 RoundFrames(Double F) {
  // A NaN compares unequal to itself and becomes frame 0. The clamp below keeps large values
  // inside the Int64 range before they are rounded.
  if (!(F == F)) return 0;
  return RoundInt64(std::clamp(F, -4.0e18, 4.0e18));
}

bool RightShiftDown() { return IsKeyDown(VK_RSHIFT); }
}  // namespace

// ---- selection ---------------------------------------------------------------------------

Double TMEnvEditor::SampleTimeLength() const { return FSample ? FramesToTime(FSample->Length) : 0; }

bool TMEnvEditor::GetSelectionRange(Integer& First, Integer& Last) const {
  // The range is filled even when the result is false: it is then the whole sample, or 0..-1 for
  // an empty one. Callers use the result only to learn whether a selection gave it.
  First = Last = 0;
  if (!FSample) return false;
  const Int64 N = FSample->Length;
  if (!HasSelection() || N <= 0) {
    Last = Integer(N - 1);
    return false;
  }
  First = Bounded(RoundFrames(TimeToFrames(FSelStart)), 0, N - 1);
  // The selection's end time lies behind its last frame, so times at frames 100 and 200 give
  // 100..199. Using First as the lower bound keeps at least one frame in the range.
  Last = Bounded(RoundFrames(TimeToFrames(FSelEnd)) - 1, First, N - 1);
  return true;
}

bool TMEnvEditor::GetSelectionTimes(Double& Start, Double& End) const {
  if (!FSample || !HasSelection()) {
    Start = End = 0;
    return false;
  }
  Start = FSelStart;
  End = FSelEnd;
  return true;
}

void TMEnvEditor::ScrollToSelection(bool Force) {
  if (!HasSelection() || !TimeScroller) return;
  if (!Force) {
    // An unforced call leaves the view alone while the mouse is dragging something, as scrolling
    // would move the picture under the pointer.
    const TControl* C = GetCaptureControl();
    if (FDragMode >= 0 || FDragging || (C && (C == this || C == EnvVisual || C == TimeScroller))) return;
  }
  const Double Pos = TimeScroller->Position, Len = TimeScroller->SelLength;
  // When the end is out of view, it is brought to the right edge unless that would hide the start.
  // For a view 10 long at 12, a selection of 18..25 scrolls to 15, while 15..30 scrolls to 15 and
  // shows its start.
  if (FSelStart < Pos) TimeScroller->SetPositionEx(true, swAnimate, FSelStart);
  else if (FSelEnd > Pos + Len) TimeScroller->SetPositionEx(true, swAnimate, std::min(FSelEnd - Len, FSelStart));
}

// ---- tempo -------------------------------------------------------------------------------

void TMEnvEditor::SetTempo(Byte Flags, Double Bpm) {
  // A tempo that is no number would carry into every time of the view.
  if (!FSample || !std::isfinite(Bpm)) return;
  // Flag 2 forces the work below even when the tempo is already set to this value; flag 1 selects
  // the four-unit span around the drag anchor.
  if (!(Flags & 2) && Bpm == FSample->Tempo && FSample->TempoSet) return;
  // The view and the selection stay on their frames while the time scale changes.
  Double ViewFirst = 0, ViewLast = 0;
  if (TimeScroller) {
    ViewFirst = TimeToFrames(TimeScroller->Position);
    ViewLast = TimeToFrames(TimeScroller->Position + TimeScroller->SelLength);
  }
  const bool HadSel = HasSelection();
  // Taken as frames before Tempo changes, since the same times would mean other frames afterwards.
  const Double SelFirst = HadSel ? TimeToFrames(FSelStart) : 0, SelLast = HadSel ? TimeToFrames(FSelEnd) : 0;
  BeginUpdate(MEUpdate_Format | MEUpdate_Selection);
  ClearLocators();
  FSample->Tempo = Bpm;
  FSample->TempoSet = true;
  UpdateDerived();
  UpdateDownbeatOffset();
  UpdateScrollRanges();
  if (Flags & 1) {
    const Double Length = SampleTimeLength();
    // Subtracting a half before rounding finds the start of the span: an anchor of 9.5 gives
    // 1.875, rounded to 2, so the selection runs from 8 to 12 behind the grid's origin.
    const Double A = FGrid[0].Offset + 4 * Double(RoundInt64(FDragAnchor / 4 - 0.5));
    SetSelection(std::clamp(A, 0.0, Length), std::clamp(A + 4, 0.0, Length));
  } else if (HadSel) {
    SetSelection(FramesToTime(SelFirst), FramesToTime(SelLast));
  }
  if (TimeScroller) {
    // SetTimeView takes the end first and the start second.
    SetTimeView(FramesToTime(ViewLast), FramesToTime(ViewFirst));
    TimeScroller->StopSmoothing(true);
  }
  EndUpdate(false);
}

void TMEnvEditor::StartTempoTuning(TShiftState Shift, Integer X, Integer Y) {
  // 1.
  SetVisMode(0);
  SetSnapButton(false);
  FViewRegions = true;
  if (ViewPointsBtn) ViewPointsBtn->SetDownAndClick(true, true);
  DoDispatch(2, 0, 0);
  if (!StoreUndo("tempo tuning", ufProperties)) return;
  // 2.
  const Double Bpm = FSample->Tempo > 0 ? FSample->Tempo : FDefaultTempo;
  // Marks the tempo as set, with the default when the sample has none, so that the grid exists
  // before the downbeat is placed on it.
  SetTempo(0, Bpm);
  // 3. The first press places the downbeat and drags it.
  if (FSample->GetDownbeatIndex() == NoRegion) {
    const Integer Pos = Bounded(RoundFrames(TimeToFrames(PixelToTime(X))), 0, FSample->Length - 1);
    {
      TMEUpdateScope Scope(this, MEUpdate_Selection | MEUpdate_Regions, false);
      FSample->SetDownbeat(Pos);
      SetSelection(FramesToTime(Pos), SampleTimeLength());
    }
    const Double W = FSample->MsToFrames(3000);
    SetTimeView(FramesToTime(Pos + W), FramesToTime(Pos - W));
    if (TimeScroller) TimeScroller->StopSmoothing(true);
    // No hit test has found the new mark, so the fields RegionMarkStep reads are filled by hand; 0
    // picks the start mark.
    FHitRegion = FSample->GetDownbeatIndex();
    FHitRegionEnd = 0;
    if (FHitRegion == NoRegion) return;
    FDragMode = 4;
    if (EnvVisual) BeginEndlessDrag(EnvVisual, EnvVisual->ClientToScreen(TPoint{X, Y}), Shift);
    // Measured after the view was moved, because the same pixel now means another time.
    FDragAnchor = PixelToTime(X) - FramesToTime(Pos);
    SetViewDragging(true);
    RegionMarkStep(Shift, X);
    return;
  }
  // 4. Later presses tune the tempo.
  FDragMode = 6;
  // In this mode the anchor is the distance from the grid's origin to the press, and SetTempo
  // needs it at once to choose the span. Flags 3 include the forced update, as the tempo itself
  // was already set above.
  FDragAnchor = PixelToTime(X) - FGrid[0].Offset;
  SetTempo(3, Bpm);
  DoDispatch(0, 0, 1);
  DoDispatch(1, 0, 1);
  // 5.
  TempoTuningStep(X);
}

void TMEnvEditor::TempoTuningStep(Integer X) {
  const Double DT = PixelToTime(X) - FGrid[0].Offset;
  // A drag through the grid's origin waits until the mouse is back on the anchor's side.
  if (DT == 0 || (DT > 0) != (FDragAnchor > 0) || FDragAnchor == 0) return;
  // Scales the tempo so that the grabbed place follows the mouse: at 120, an anchor of 8 dragged
  // to 10 gives 120 * 8 / 10 = 96. The result stays within 50..300.
  const Double Bpm = std::clamp(FSample->Tempo * FDragAnchor / DT, 50.0, 300.0);
  if (!std::isfinite(Bpm)) return;
  SetTempo(1, Bpm);
  DoShowHint("Tempo: " + FloatToStrF(FSample->Tempo, ffFixed, 15, 3));
}

// ---- region marks ------------------------------------------------------------------------

void TMEnvEditor::ToggleRegionSelection() {
  const TWAVRegion* R = FSample->GetRegion(FHitRegion);
  if (!R) return;
  const Double A = FramesToTime(R->Start), B = FramesToTime(Double(FSample->GetRegionEnd(FHitRegion)) + 1);
  // Exact comparison works because the selection was made from the same frame conversions. A
  // second toggle therefore finds its own selection and removes it.
  const bool Select = !(FSelStart == A && FSelEnd == B);
  String Name;
  FSample->GetRegionName(FHitRegion, Name);
  if (!StoreUndo((Select ? "select " : "deselect ") + Name, ufView)) return;
  BeginUpdate(MEUpdate_Selection);
  if (Select) {
    SetSelection(A, B);
  } else {
    BeginUpdate(MEUpdate_Selection);
    SetSelection(-1, -1);
    EndUpdate(false);
  }
  EndUpdate(false);
  ScrollToSelection(true);
  ShowSelectionHint();
}

void TMEnvEditor::StartRegionMarkDrag(TShiftState Shift, Integer X) {
  const TWAVRegion* R = FSample->GetRegion(FHitRegion);
  if (!R) return;
  String Name;
  FSample->GetRegionName(FHitRegion, Name);
  if (!StoreUndo("move " + Name, ufProperties)) return;
  // An end mark is drawn behind the region's last frame, a start mark or a marker at its first.
  const Double P = FHitRegionEnd && !R->IsMarker() ? FramesToTime(Double(R->End) + 1) : FramesToTime(R->Start);
  FDragMode = 4;
  if (RightShiftDown() && TimeScroller && EnvVisual) {
    // Two pixels per frame around the mark, which keeps its place on screen.
    FSavedTimePos = TimeScroller->Position;
    FSavedTimeEnd = TimeScroller->Position + TimeScroller->SelLength;
    // A view of 800 pixels shows 400 frames.
    const Double Half = FramesToTime(EnvVisual->Width()) * 0.5;
    const Double Len = TimeScroller->GetDisplaySelLength();
    // The mark's place in the view as a fraction. At 0.75, three quarters of the new view lie
    // before the mark and one quarter after it.
    const Double Rel = Len > 0 ? (P - TimeScroller->GetDisplayPosition()) / Len : 0.5;
    SetTimeView(P + (1 - Rel) * Half, P - Half * Rel);
    TimeScroller->StopSmoothing(true);
    // Mode 5 makes AudioRelease bring back the saved view, and keeps RegionMarkStep from moving
    // the whole region with its start.
    FDragMode = 5;
  }
  // Taken after the zoom, and relative to the mark, so the mark does not jump to the pointer at
  // the first step.
  FDragAnchor = PixelToTime(X) - P;
  RegionMarkStep(Shift, X);
  SetViewDragging(true);
}

void TMEnvEditor::RegionMarkStep(TShiftState Shift, Integer X) {
  // 1.
  TWAVRegion* R = FSample ? FSample->GetRegion(FHitRegion) : nullptr;
  if (!R) return;
  BeginUpdate(MEUpdate_Selection | MEUpdate_Regions);
  const Integer r = FHitRegion;
  const Int64 Length = FSample->Length;
  // 2.
  const Int64 f = std::max<Int64>(0, RoundFrames(TimeToFrames(SnapTime(Shift, PixelToTime(X) - FDragAnchor))));
  // The region with index -1 never pushes the others along.
  const bool Slide = FSlide && r != -1;
  const bool Sh = Shift.Contains(ssShift);
  TWAVRegions& Rs = FSample->Regions;
  const Integer N = FSample->RegionCount();
  // 3. A selection on a region's edges follows them.
  Integer s = NoRegion, e = NoRegion;
  if (HasSelection())
    for (Integer i = 0; i < N; ++i) {
      if (FramesToTime(Rs[size_t(i)].Start) == FSelStart) s = i;
      if (FramesToTime(Double(FSample->GetRegionEnd(i)) + 1) == FSelEnd) e = i;
    }
  // The old positions are kept because the other regions have not moved yet and must be compared
  // with where this mark was.
  const Int64 OldStart = R->Start, OldEnd = R->End;
  const bool Marker = R->IsMarker();
  Int64 Change = 0;
  // Shifts the marks behind the old position l by the same Change, which must be set before the
  // call. EndsAtL also takes along an end that lies exactly on l.
  auto MoveOthers = [&](Int64 l, bool EndsAtL) {
    if (!Slide || Change == 0) return;
    for (Integer i = 0; i < N; ++i) {
      if (i == r) continue;
      TWAVRegion& O = Rs[size_t(i)];
      if (O.Start > l) O.Start = Integer(O.Start + Change);
      if (!O.IsMarker() && (O.End > l || (EndsAtL && O.End == l))) O.End = Integer(O.End + Change);
    }
  };
  if (FHitRegionEnd && !Marker) {
    // 4. The end mark.
    Int64 h = std::min(Length - 1, f - 1);
    const Int64 l = OldEnd;
    if (Slide)
      for (Integer i = 0; i < N; ++i) {
        if (i == r) continue;
        const TWAVRegion& O = Rs[size_t(i)];
        // A later mark limits the move so that it is not pushed off the sample: with 1000 frames,
        // l = 400 and a start at 900, h may reach 499, which takes that start to 999. A mark at or
        // before l stays put and is a lower limit instead.
        h = l < O.Start ? std::min(h, l + Length - O.Start - 1) : std::max<Int64>(h, O.Start);
        if (!O.IsMarker()) h = l < O.End ? std::min(h, l + Length - O.End - 1) : std::max<Int64>(h, O.End);
      }
    Int64 NewStart = OldStart, NewEnd;
    if (Sh) {
      // Shift keeps the region's length: 100..199 dragged to end at 150 becomes 51..150. The lower
      // limit keeps the start from going below 0.
      NewEnd = std::max(h, OldEnd - OldStart);
      NewStart = NewEnd - (OldEnd - OldStart);
    } else {
      NewEnd = std::max(h, OldStart);
    }
    Change = NewEnd - OldEnd;
    R->Start = Integer(NewStart);
    R->End = Integer(NewEnd);
    MoveOthers(l, false);
    // The pixel is bounded first because a mark far outside the view could exceed an Integer.
    CheckAutoScroll(Bounded(TimeToPixel(FramesToTime(Double(NewEnd) + 1)), -1000000000, 1000000000), INT_MAX);
  } else {
    // 5. The start mark.
    Int64 h = std::min(Length - 1, f);
    const Int64 l = OldStart;
    if (Slide)
      for (Integer i = 0; i < N; ++i) {
        if (i == r) continue;
        const TWAVRegion& O = Rs[size_t(i)];
        h = l < O.Start ? std::min(h, l + Length - O.Start - 1) : std::max<Int64>(h, O.Start);
        // An end on l counts as later here, matching the true passed to MoveOthers below. An end
        // that stays behind must remain at least one frame before the new start.
        if (!O.IsMarker()) h = O.End >= l ? std::min(h, l + Length - O.End - 1) : std::max<Int64>(h, O.End + 1);
      }
    Int64 NewStart, NewEnd = OldEnd;
    if ((Slide || Sh) && !Marker && FDragMode == 4) {
      // The whole region moves, so its end sets the limit: 100..199 in 1000 frames can start at
      // 900 at most, ending at 999.
      NewStart = std::min(h, OldStart + Length - OldEnd - 1);
      NewEnd = OldEnd + (NewStart - OldStart);
    } else {
      // Only the start moves, and it may not pass the region's end; a marker has no end to
      // respect.
      NewStart = Marker ? h : std::min(h, OldEnd);
    }
    NewStart = std::max<Int64>(0, NewStart);
    Change = NewStart - OldStart;
    R->Start = Integer(NewStart);
    if (!Marker) R->End = Integer(NewEnd);
    MoveOthers(l, true);
    CheckAutoScroll(Bounded(TimeToPixel(FramesToTime(Double(NewStart))), -1000000000, 1000000000), INT_MAX);
  }
  // 6. Any step of the drag that moved the mark is heard at the release.
  if (Change != 0) FRegionsMoved = true;
  // 7.
  if (s != NoRegion || e != NoRegion) {
    // Done before the sorting below, which may change the indexes that s and e hold.
    const Double A = s != NoRegion ? FramesToTime(Rs[size_t(s)].Start) : FSelStart;
    const Double B = e != NoRegion ? FramesToTime(Double(FSample->GetRegionEnd(e)) + 1) : FSelEnd;
    SetSelection(A, B);
  }
  // 8.
  if (r == -1) FSample->SortRegions();
  else FSample->SortRegions(FHitRegion);
  EndUpdate(true);
}

// ---- the view's mouse events -------------------------------------------------------------

void TMEnvEditor::AudioMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // 1.
  if (FDragMode >= 0 || !FSample) return;
  // 2.
  if (Button == mbLeft && FSample->IsEmpty()) {
    // A left press on an empty view offers to load a sample instead of starting a drag.
    LoadSampleMenuClick(nullptr);
    return;
  }
  const bool Alt = Shift.Contains(ssAlt), Ctrl = Shift.Contains(ssCtrl), Dbl = Shift.Contains(ssDouble);
  // 3.
  if (Button == mbMiddle || (Button == mbLeft && Alt) || FFrozen) {
    if (TimeScroller) TimeScroller->BeginDragFrom(EnvVisual, X, Y);
    if (FFrozen && FreezeBtn) FreezeBtn->SetHighlight(false, true);
    return;
  }
  // 4.
  HitTestRegions(TPoint{X, Y});
  // The hit test leaves its result in FHitRegion and FHitRegionEnd, which the handlers called
  // below read again.
  const bool OnMark = FHitRegion != NoRegion;
  // 5.
  if (Button == mbRight) {
    TQuickPopupMenu* Menu = OnMark ? RegionMenu : WAVOptionsMenu;
    if (Menu && EnvVisual) {
      const TPoint P = EnvVisual->ClientToScreen(TPoint{X, Y});
      Menu->PopupEx(P.X, P.Y, EnvVisual, nullptr);
    }
    return;
  }
  if (Button != mbLeft) return;
  if (OnMark) {
    // 6. and 7.
    if (Ctrl || Dbl) ToggleRegionSelection();
    else StartRegionMarkDrag(Shift, X);
    return;
  }
  // 8.
  if (Shift.Contains(ssShift)) {
    // Asked first, because the right Shift key also counts as plain Shift. The left one shifts the
    // selection with Ctrl, and pans otherwise.
    if (RightShiftDown()) {
      StartTempoTuning(Shift, X, Y);
      return;
    }
    if (Ctrl && HasSelection()) {
      if (!StoreUndo("shift selection", ufView)) return;
      FDragMode = 3;
      // The selection's start and the pressed pixel stay fixed for the whole drag, so each step is
      // worked out from the press and rounding does not add up.
      FDragAnchor = FSelStart;
      FDragStart = TPoint{X, Y};
      const Integer Axes = GetZoomAxes();
      SetViewCursor(Axes == 1 ? crSizeWE : Axes == 2 ? crSizeNS : crSizeAll);
    } else {
      StartPan(Shift, X, Y);
    }
    return;
  }
  // 9.
  if (!StoreUndo("select", ufView)) return;
  FDragMode = 1;
  const Double T = PixelToTime(X);
  if (Ctrl || Dbl || !HasSelection()) {
    FDragAnchor = SnapTime(Shift, T);
    if (Dbl && Shift.Contains(ssTouch) && HasSelection()) {
      TMEUpdateScope Scope(this, MEUpdate_Selection, false);
      SetSelection(-1, -1);
      Scope.Close(false);
      // The double tap only clears the selection, so the drag mode set above is taken back.
      FDragMode = -1;
      return;
    }
  } else {
    // The edge farther from the press stays and the nearer one is dragged: with 2..6 selected, a
    // press at 3 anchors 6 and moves the start.
    FDragAnchor = std::abs(T - FSelStart) <= std::abs(T - FSelEnd) ? FSelEnd : FSelStart;
  }
  SelectStep(Shift, X, Y);
}

void TMEnvEditor::SelectStep(TShiftState Shift, Integer X, Integer Y) {
  CheckAutoScroll(X, Y);
  const Double T = std::clamp(SnapTime(Shift, PixelToTime(X)), 0.0, SampleTimeLength());
  // A plain click that has not moved yet makes no empty selection.
  if (T == FDragAnchor && !HasSelection() && !Shift.Contains(ssCtrl) && !Shift.Contains(ssDouble)) return;
  BeginUpdate(MEUpdate_Selection);
  SetSelection(FDragAnchor, T);
  EndUpdate(false);
  ShowSelectionHint();
}

void TMEnvEditor::ShiftSelectionStep(TShiftState Shift, Integer X) {
  const Double Len = FSelEnd - FSelStart;
  // Negative for a drag to the right; subtracting it from the anchor below moves the selection
  // right.
  Double D = (FDragStart.X - X) * FTimePerPixel;
  if (FSnapKind == 0 || FSnapKind == 2 || FSnapKind == 4) D = SnapTime(Shift, D);
  // The selection keeps its length at both ends of the sample. The inner max keeps the upper bound
  // from falling below 0 when the selection is longer than the sample.
  const Double Start = std::clamp(FDragAnchor - D, 0.0, std::max(0.0, SampleTimeLength() - Len));
  BeginUpdate(MEUpdate_Selection);
  SetSelection(Start, Start + Len);
  EndUpdate(false);
  ShowSelectionHint();
}

void TMEnvEditor::AudioHoverHint(Integer X, Integer Y) {
  HitTestRegions(TPoint{X, Y});
  const TWAVRegion* R = FHitRegion != NoRegion ? FSample->GetRegion(FHitRegion) : nullptr;
  String Text;
  if (!R) {
    FormatPointHint("", Text, PixelToLevel(Y), PixelToTime(X));
    DoShowHint(Text);
    return;
  }
  String Title;
  FSample->GetRegionName(FHitRegion, Title);
  const Integer Note = R->TriggerNote;
  if (Note >= 0) {
    // The added 1200 is 100 * 12 and is taken off again as 100: note 61 gives 1261, so name 1 and
    // number 105 - 100 = 5.
    const Int64 n = Int64(Note) + 1200;
    Title = NoteNames[n % 12] + IntToStr(Integer(n / 12 - 100)) + " - " + Title;
  }
  String Detail;
  // A region's own note text takes the place of its times.
  if (!R->Note.empty()) {
    Detail = R->Note;
  } else {
    FormatValue(0, 0, Detail, FramesToTime(R->Start));
    if (!R->IsMarker()) {
      String End;
      FormatValue(0, 0, End, FramesToTime(Double(FSample->GetRegionEnd(FHitRegion)) + 1));
      Detail += " to " + End;
    }
  }
  DoShowHint("^^" + Title + "^" + Detail);
}

void TMEnvEditor::AudioMouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (!FSample) return;
  // AudioMouseDown and the methods it starts set the mode, and each later move is routed by it; -1
  // means no drag, so only the hint is updated.
  switch (FDragMode) {
    case -1: AudioHoverHint(X, Y); return;
    case 1: SelectStep(Shift, X, Y); return;
    case 2: PanMove(X, Y); return;
    case 3: ShiftSelectionStep(Shift, X); return;
    case 4:
    case 5: RegionMarkStep(Shift, X); return;
    case 6: TempoTuningStep(X); return;
    case 12: ZoomMove(Y); return;
    default: return;
  }
}

void TMEnvEditor::AudioRelease() {
  if (FFrozen) SetViewCursor(crCross);
  if (FRegionsMoved) {
    // Cleared before the dispatch, so a drag of many steps is reported once.
    FRegionsMoved = false;
    DoDispatch(7, 0, 0);
  }
  // Reads the mode of the drag that is ending, so FDragMode must still hold it when this is
  // called.
  if (FDragMode == 5) SetTimeView(FSavedTimeEnd, FSavedTimePos);
  if (FDragMode < 1 || FDragMode > 3) InvalidateView();
}
