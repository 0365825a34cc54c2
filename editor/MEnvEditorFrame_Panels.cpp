// The editor frame's panels and their handlers, the value and hint texts,
// the time format and the layout of panels, scrollers and view.
#include <algorithm>
#include <cmath>

#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "foundation/SysTools.h"
#include "foundation/WinTools.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "vcl/SysUtils.h"

namespace {
// The digits of V (not negative), zero-padded to Width.
String Pad(Int64 V, Integer Width) {
  // A number longer than Width is left uncut: 1234 at width 3 stays "1234".
  String D = IntToStr(V);
  if (Integer(D.size()) < Width) D.insert(0, size_t(Width) - D.size(), '0');
  return D;
}

// Trunc as a 64-bit integer; NaN and out-of-range values give the x86 result.
Int64 TruncInt64(Double X) { return RoundInt64(std::trunc(X)); }

// A value limited to 0..Hi; NaN gives 0.
Double Limit(Double V, Double Hi) { return V > Hi ? Hi : (V >= 0 ? V : 0.0); }

// The double modulo keeps m in 0..11 even for a negative M, so M - m divides exactly by 12. The
// 100 taken off cancels the 1200 semitones the caller adds: 1199 gives NoteNames[11] and -1.
String NoteText(Int64 M) {
  const Int64 m = ((M % 12) + 12) % 12;
  return NoteNames[m] + IntToStr((M - m) / 12 - 100);
}

String Fixed2(Double V) { return FloatToStrF(V, ffFixed, 15, 2); }
}  // namespace

// ---- panel handlers -------------------------------------------------------------------

void TMEnvEditor::PressEnableBox(TQuickCheckBox* Box) {
  // A box that is already down is left alone, so turning a wheel further does not press it again.
  if (Box && !Box->Down) Box->SetDownAndClick(true, true);
}

// Shared by the wheels with Tag 0 to 3; the Tag is the index into the ADSR knobs. The update
// bracket closes before the hint is shown and the enable box is pressed.
void TMEnvEditor::EnvAttWheelChange(TObject* Sender) {
  auto* W = dynamic_cast<TVectorWheel*>(Sender);
  if (!W || !FEnvelope || FKind != 0) return;
  const Integer Tag = Integer(W->Tag);
  if (Tag < 0 || Tag > 3) return;
  {
    TMEUpdateScope Bracket(this, MEUpdate_ADSR);
    FKnobs.ADSR.Knobs[Tag] = W->Value;
    UpdateADSRScales(*FEnvelope, FKnobs.ADSR);
  }
  // A zero maximum would divide by zero in the integer percentage below.
  const Integer Max = W->Max != 0 ? W->Max : 1;
  // The wheel with Tag 2 reads as a whole percentage of its range, the others on a scale to 200
  // with two decimals. At 64 of 128 that gives "50%" against "100.00%".
  if (Tag == 2) DoShowHint(IntToStr(W->Value * 100 / Max) + "%");
  else DoShowHint(FloatToStrF(W->Value * 200.0 / Max, ffFixed, 7, 2) + "%");
  PressEnableBox(EnvEnableBtn);
}

// Marks the pressed wheel's Tag as hot until EnvRelWheelMouseUp sets it back to -1. Presses that
// open a popup menu, and Alt or middle-button presses, leave the mark unchanged.
void TMEnvEditor::EnvAttWheelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer, Integer) {
  auto* W = dynamic_cast<TControl*>(Sender);
  if (!W) return;
  if (Button == mbRight && W->PopupMenu()) return;
  if (Shift.Contains(ssAlt) || Shift.Contains(ssMiddle) || Button == mbMiddle) return;
  FHotADSR = Integer(W->Tag);
  InvalidateView();
}

void TMEnvEditor::EnvRelWheelMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (FHotADSR < 0) return;
  FHotADSR = -1;
  InvalidateView();
}

// Handles the wheels with Tag 4 to 7, stored as LFO[0] to LFO[3]. Recalculate runs inside the
// bracket, after the knob has its new value.
void TMEnvEditor::LFOTensionWheelChange(TObject* Sender) {
  auto* W = dynamic_cast<TVectorWheel*>(Sender);
  if (!W || !FEnvelope || FKind != 1) return;
  const Integer Tag = Integer(W->Tag);
  if (Tag < 4 || Tag > 7) return;
  {
    TMEUpdateScope Bracket(this, MEUpdate_LFOParam);
    FKnobs.LFO[Tag - 4] = W->Value;
    FEnvelope->Recalculate();
  }
  String Text;
  if (Tag == 4) {
    const Double P = LFOSpeedToPeriod(W->Value);
    if (FTempoBased) {
      const TMEGridAxis& G = FGrid[0];
      // The same bar length as in FormatBeats, so the limit below is counted in the bars that will
      // be shown.
      const Int64 PerBar = std::max<Int64>(1, RoundInt64(G.MajorSpan / G.AccentSpan));
      // Half a tick is added because FormatBeats truncates, which makes the text round to the
      // nearest tick. The limit keeps the bar field at three digits: with 4 beats per bar it is
      // 3996 beats, shown as "999:00:000".
      const Double T = std::min(0.5 / FTicksPerBeat + P, 999.0 * Double(PerBar));
      FormatBeats(1, Text, T);
    } else {
      FormatValue(0, 0, Text, P);
    }
    Text = "Phase: " + Text;
  } else {
    Text = IntToStr(W->Value * 100 / (W->Max != 0 ? W->Max : 1)) + "%";
  }
  DoShowHint(Text);
  PressEnableBox(LFOEnableBtn);
}

void TMEnvEditor::EnvTempoBtnClick(TObject*) {
  if (!FEnvelope || FKind != 0) return;
  // The undo state must be saved before the flags change; if that is refused, the envelope stays
  // as it was.
  if (!SaveEnvelopeUndo("change sync", 0)) return;
  {
    TMEUpdateScope Bracket(this, MEUpdate_TempoBased, false);
    // Rebuilds the whole field from the two buttons: 1 for tempo, 2 for global, all other bits
    // zero. A missing button counts as up.
    FEnvelope->EnvFlags = (EnvTempoBtn && EnvTempoBtn->Down ? 1 : 0) | (EnvGlobalBtn && EnvGlobalBtn->Down ? 2 : 0);
  }
  UpdateGrid();
  PressEnableBox(EnvEnableBtn);
}

void TMEnvEditor::LFOTempoBtnClick(TObject*) {
  if (!FEnvelope || FKind != 1) return;
  if (!SaveEnvelopeUndo("change sync", 0)) return;
  {
    TMEUpdateScope Bracket(this, MEUpdate_TempoBased | MEUpdate_Global, false);
    // Only the two button bits are replaced, since the LFO also keeps bits 4 and 8 here. Flags 13
    // with tempo up and global down become 12, then 14.
    Integer F = FEnvelope->EnvFlags & ~3;
    if (LFOTempoBtn && LFOTempoBtn->Down) F |= 1;
    if (LFOGlobalBtn && LFOGlobalBtn->Down) F |= 2;
    FEnvelope->EnvFlags = F;
  }
  UpdateGrid();
  PressEnableBox(LFOEnableBtn);
}

// Serves the enable boxes of both envelope kinds 0 and 1. The bracket lasts to the end of the
// function, so it closes after Enabled is written.
void TMEnvEditor::LFOEnableBtnClick(TObject* Sender) {
  auto* Box = dynamic_cast<TQuickCheckBox*>(Sender);
  if (!Box || !FEnvelope || (FKind != 0 && FKind != 1)) return;
  if (!SaveEnvelopeUndo("change enabled", 0)) return;
  TMEUpdateScope Bracket(this, MEUpdate_Enable);
  FKnobs.Enabled = Box->Down ? -1 : 0;
}

void TMEnvEditor::LFOFrozenMenuClick(TObject* Sender) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (FEnvelope && FKind == 1) {
    Integer F = FEnvelope->EnvFlags;
    if (Item && Item->Checked) {
      if (LFOGlobalBtn) LFOGlobalBtn->SetDown(true);
      // Freezing also sets the global bit, while unfreezing clears only bit 8. Flags 1 become 11
      // when frozen and 3 when released again.
      F |= 2 | 8;
    } else {
      F &= ~8;
    }
    if (SaveEnvelopeUndo("change frozen LFO", 0)) {
      TMEUpdateScope Bracket(this, MEUpdate_TempoBased | MEUpdate_Global, false);
      FEnvelope->EnvFlags = F;
      FEnvelope->Recalculate();
    }
  }
  UpdateGrid();
  PressEnableBox(LFOEnableBtn);
}

void TMEnvEditor::LFOBipolarTensionMenuClick(TObject* Sender) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (FEnvelope && FKind == 1 && SaveEnvelopeUndo("change bipolar LFO tension", 0)) {
    TMEUpdateScope Bracket(this, MEUpdate_Global, false);
    // The bit is inverted: a checked item clears 4, so an envelope with zero flags counts as
    // bipolar.
    if (Item && Item->Checked) FEnvelope->EnvFlags &= ~4;
    else FEnvelope->EnvFlags |= 4;
    FEnvelope->Recalculate();
  }
  UpdateGrid();
  PressEnableBox(LFOEnableBtn);
}

// An envelope with step flags gets four pause positions on the decay wheel; otherwise, or with no
// envelope, only 128 remains.
void TMEnvEditor::UpdateDecayPauses() {
  if (!EnvDecWheel) return;
  if (FEnvelope && FEnvelope->HasStepFlags) EnvDecWheel->SetPauseSteps({16, 32, 64, 128});
  else EnvDecWheel->SetPauseSteps({128});
}

// ---- global panel ---------------------------------------------------------------------

void TMEnvEditor::GlobalPanelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                       Integer Y) {
  auto* Source = dynamic_cast<TControl*>(Sender);
  // Right presses on the panel are handed to the time scroller, which holds the popup menu that
  // Relayout assigns when there is a sample.
  if (Button == mbRight && Source && TimeScroller) RedirectMouseDown(Source, TimeScroller, Button, Shift, X, Y);
}

void TMEnvEditor::GlobalPanelDblClick(TObject*) {
  if (!FSample) OpenMenuClick(nullptr);
}

void TMEnvEditor::MenuBtnBeforePopup(TObject*, TPoint& P) {
  if (DefaultMenuStyle) P.Y -= DefaultMenuStyle->FrameWidth;
}

void TMEnvEditor::VisModeBtnClick(TObject*) {
  if (VisModeBtn) SetVisMode(VisModeBtn->DownOrd);
}

// Packs the visible buttons against the panel's right edge, in list order from right to left. It
// does nothing unless the snap button sits on the global panel.
void TMEnvEditor::ArrangeGlobalButtons() {
  if (!GlobalPanel || !SnapBtn || SnapBtn->Parent() != GlobalPanel) return;
  const bool HasSample = FSample != nullptr;
  // Visibility has to be settled before the packing loop, because hidden buttons take up no room
  // there.
  if (StepBtn) StepBtn->SetVisible(FKind >= 0 && FGrid[0].SnapPossible);
  for (TQuickBtn* B : {ViewPointsBtn, ViewNoiseBtn, CFEditingBtn, VisModeBtn})
    if (B) B->SetVisible(HasSample);
  Integer X = GlobalPanel->Width();
  for (TQuickBtn* B : {SlideBtn, SnapBtn, StepBtn, CFEditingBtn, FreezeBtn, ViewPointsBtn, ViewNoiseBtn, VisModeBtn}) {
    if (!B || !B->Visible()) continue;
    TMargins* M = B->Margins();
    // X is the left edge of the space already used, margins included. On a panel 300 wide, a
    // button of 20 with margins of 2 moves X to 276 and sits at 278.
    X -= B->Width() + M->Left() + M->Right();
    B->SetLeft(X + M->Left());
  }
  if (EditVolSel) EditVolSel->SetVisible(HasSample && (FPanelMask & 16) != 0);
}

// ---- value texts ----------------------------------------------------------------------

void TMEnvEditor::FormatValue(Integer Axis, Integer Flag, String& Text, Double Value) {
  // Only the lowest bit counts, so the grid index is 0 for time or 1 for level.
  Axis &= 1;
  Value = Limit(Value, Axis == 0 ? FLength : 1.0);
  Text.clear();
  // The event handler has first say and sees the limited value before any bipolar mapping. If it
  // leaves the text empty, the grid's format decides.
  if (OnGetValueHint) {
    OnGetValueHint(this, Value, Axis, Text);
    if (!Text.empty()) return;
  }
  // Spreads 0..1 over -1..1, so 0.25 becomes -0.5 and the formats below may receive negative
  // levels.
  if (Axis == 1 && FBipolar) Value = Value * 2 - 1;
  const TMEGridAxis& G = FGrid[Axis];
  switch (G.Format) {
    case 0: Text = IntToStr(RoundInt64(Value * 100)) + "%"; break;
    case 1: Text = Fixed2(Value); break;
    case 2:
    case 9: {
      // A level in a time format is a fraction of the full length. Without tempo the time counts
      // in half seconds, hence the division by 2.
      const Double T = Axis == 1 ? Value * FLength : Value;
      if (FTempoBased) FormatBeats(Flag, Text, T - G.Offset);
      else Text = SecondsToText(T / 2);
      if (G.Format == 9) Text += " - " + IntToStr(RoundInt64(Value * 100)) + "%";
      break;
    }
    case 3: {
      const Double L = Axis == 1 ? 1.0 : FLength;
      // The lower bound on the step prevents division by zero. With L = 1, a value of 0.5 and a
      // step of 0.01 give 50, then 1250, which NoteText turns into NoteNames[2] and 4.
      Text = NoteText(TruncInt64(Value * L / std::max(G.FittedStep, 0.0001)) + 1200);
      break;
    }
    case 4: Text = IntToStr(RoundInt64(TimeToFrames(Value))); break;
    case 5:
    case 6: {
      // Format 6 doubles the value, so 0.5 is unity gain and reads 0 dB. The logarithm takes the
      // magnitude because a bipolar level can be negative; the second number keeps the sign.
      const Double V = G.Format == 6 ? Value * 2 : Value;
      Text = Fixed2(20 * std::log10(std::fabs(V))) + "dB  " + Fixed2(V);
      break;
    }
    case 7: break;  // Waiting: the spectrum view's frequency (views).
    case 8: {
      const Int64 P = RoundInt64(Value * 100);
      // Tested after rounding, so a small offset such as 0.004 also reads as centered; -0.5 gives
      // "50% left".
      if (P == 0) Text = "Centered";
      else Text = IntToStr(P < 0 ? -P : P) + "% " + (P < 0 ? "left" : "right");
      break;
    }
    case 10: {
      const Double Frames = TimeToFrames(Value);
      // With no sample, 44100 frames per second are assumed. The beat format below does the same:
      // 88200 frames at tempo 120 are 4 beats.
      const Double Ms = FSample ? FSample->FramesToMs(Frames) : Frames * 1000.0 / 44100;
      Text = SecondsToText(Ms / 1000);
      break;
    }
    case 11: {
      const Double Frames = TimeToFrames(Value);
      const Double Beats =
          FSample ? FSample->FramesToBeats(Frames, FDefaultTempo) : Frames / 44100 * FDefaultTempo / 60;
      FormatBeats(Flag, Text, Beats);
      break;
    }
    default: break;
  }
}

// Writes bar, beat and ticks. With Flag zero the text is a position and bars and beats count from
// 1; otherwise it is a length and they count from 0.
void TMEnvEditor::FormatBeats(Integer Flag, String& Text, Double Time) {
  // The fields are worked out from the magnitude and the sign is put in front at the end, so
  // negative times do not upset the division and remainder.
  const Double A = std::fabs(Time);
  const Int64 Beats = TruncInt64(A);
  const TMEGridAxis& G = FGrid[0];
  // A zero accent span gives NaN or infinity here: at least one beat per bar.
  const Int64 PerBar = std::max<Int64>(1, RoundInt64(G.MajorSpan / G.AccentSpan));
  const Int64 One = Flag ? 0 : 1;
  Int64 Bar = 0, Beat = 0, Ticks = 0;
  if (Beats >= 0) {  // else beyond the 64-bit range, or NaN
    // For 5.5 beats, 4 beats per bar and 96 ticks per beat this gives bar 1, beat 1 and 48 ticks:
    // "002:02:048" as a position, "001:01:048" as a length.
    Bar = Beats / PerBar;
    Beat = Beats % PerBar;
    Ticks = std::max<Int64>(0, TruncInt64((A - Double(Beats)) * FTicksPerBeat));
  }
  Text = Pad(Bar + One, 3) + ":" + Pad(Beat + One, 2) + ":" + Pad(Ticks, 3);
  if (Time < 0) Text = "-" + Text;
}

void TMEnvEditor::FormatPointHint(const String& Prefix, String& Text, Double Level, Double Time) {
  FormatValue(0, 0, Text, Time);
  // A format that yields no time text leaves the whole hint empty, without the level.
  if (Text.empty()) return;
  String L;
  FormatValue(1, 0, L, Level);
  Text = "^^" + L + "^" + Prefix + Text;
}

void TMEnvEditor::ShowPointHint() {
  if (!FEnvelope || FHitIndex < 0 || FHitIndex >= FEnvelope->Count()) return;
  const Integer i = FHitIndex;
  String Text;
  // Hit kind 1 is a tension handle, labelled by the two points around it in numbers from 1. Index
  // 2 reads "Point 2 to 3", while the point itself reads "Point 3/" and the count.
  if (FHitKind == 1) {
    Text = "^^" + FEnvelope->GetTensionText(i) + "^" + "Point " + IntToStr(i) + " to " + IntToStr(i + 1) +
           " tension";
  } else {
    FormatPointHint("Point " + IntToStr(i + 1) + "/" + IntToStr(FEnvelope->Count()) + ": ", Text,
                    FEnvelope->GetPointValue(i, 0), FEnvelope->GetPointTime(i));
  }
  DoShowHint(Text);
}

void TMEnvEditor::ShowSelectionHint() {
  if (!FSample || FSelStart < 0 || FSelEnd < 0) return;
  String Start, End, Length;
  FormatValue(0, 0, Start, FSelStart);
  FormatValue(0, 0, End, FSelEnd);
  Double Len = FSelEnd - FSelStart;
  if (FGrid[0].Format == 4) {
    // In the frame format both ends are truncated before subtracting, and the length is at least
    // one frame. Ends at 10.9 and 12.1 give 2 frames, where the plain difference of 1.2 would
    // round to 1.
    const Double Frames = std::trunc(TimeToFrames(FSelEnd)) - std::trunc(TimeToFrames(FSelStart));
    Len = FramesToTime(std::max(1.0, Frames));
  }
  // Flag 1 makes a length in beats count from zero, unlike the start and end positions.
  FormatValue(0, 1, Length, Len);
  DoShowHint("^^" + Length + "^" + Start + " to " + End);
}

// ---- time format ----------------------------------------------------------------------

Integer TMEnvEditor::GetTimeFormat() const {
  // A negative setting means automatic: 2 for a tempo-based editor, 1 otherwise.
  if (FTimeFormat >= 0) return FTimeFormat;
  return FTempoBased ? 2 : 1;
}

void TMEnvEditor::ApplyTimeFormat() {
  static const Integer Formats[3] = {4, 10, 11};
  // FTimeFormat is stored as given, so the index is limited here before it reaches the table.
  const Integer F = std::clamp(GetTimeFormat(), 0, 2);
  SetGrid(0, 1, Formats[F], 0.0625, 4, 0, 0);
}

void TMEnvEditor::SetTimeFormat(Integer Format) {
  FTimeFormat = Format;
  ApplyTimeFormat();
  UpdateGrid();
  { TMEUpdateScope Bracket(this, MEUpdate_Selection); }
  DoDispatch(4, 0, 0);
}

void TMEnvEditor::TFSMenuClick(TObject* Sender) {
  if (auto* Item = dynamic_cast<TMenuItem*>(Sender)) SetTimeFormat(Integer(Item->Tag));
}

// ---- layout ---------------------------------------------------------------------------

void TMEnvEditor::Relayout() {
  if (!EnvVisual || !TimeScroller || !LevelScroller || !EnvPanel || !LFOPanel || !GlobalPanel) return;
  // 1.
  StopAutoScroll();
  // Paired with EnableAlign at the end; an early return between the two would leave aligning
  // disabled.
  DisableAlign();
  const TRedrawLock Lock(this);
  // 2.
  TPopupMenu* Menu = FSample ? static_cast<TPopupMenu*>(WAVOptionsMenu) : EnvOptionsMenu;
  if (MenuBtn) MenuBtn->SetPopupMenu(Menu);
  TimeScroller->SetPopupMenu(FSample ? WAVOptionsMenu : nullptr);
  // Has to follow the scroller's own assignment, as the snap button copies that menu, or none
  // without a sample.
  if (SnapBtn) SnapBtn->SetPopupMenu(TimeScroller->PopupMenu());
  // 3.
  EnvPanel->SetVisible(FKind == 0 && FShowControls && (FPanelMask & 1));
  // FKind lets at most one of the two side panels be visible.
  LFOPanel->SetVisible(FKind == 1 && FShowControls && (FPanelMask & 2));
  GlobalPanel->SetVisible(FShowControls && (FPanelMask & 8));
  // 4.
  Integer W = Width();
  const Integer H = Height();
  const TDispMetrics* DM = GetControlDispMetrics(this);
  const Integer a = DM ? DM->LineWidth : 1;
  EnvPanel->SetBounds(0, H - EnvPanel->Height(), EnvPanel->Width(), EnvPanel->Height());
  LFOPanel->SetBounds(0, H - LFOPanel->Height(), LFOPanel->Width(), LFOPanel->Height());
  const bool Side = EnvPanel->Visible() || LFOPanel->Visible();
  // With neither panel visible this falls back to the envelope panel, whose top still places the
  // scroller when there is no sample.
  TWinControl* SidePanel = LFOPanel->Visible() ? LFOPanel : EnvPanel;
  const Integer b = Side ? a + EnvPanel->Width() : 0;
  GlobalPanel->SetBounds(b, H - GlobalPanel->Height(), W - b, GlobalPanel->Height());
  Integer h = H;
  if (GlobalPanel->Visible()) h = GlobalPanel->Top() - a;
  // The side panel's top replaces the height taken from the global panel, so the view ends above
  // the side panel.
  if (Side) h = SidePanel->Top() - a;
  // 5.
  TimeScroller->SetVisible(FTimeScrollMode != 0 && FShowControls);
  if (FSample) {
    // The scroller reaches one line width beyond both sides: with b = 0, a = 1 and W = 800 it
    // spans -1 to 801.
    TimeScroller->SetBounds(b - a, TimeScroller->Top(), W + 2 * a - b, TimeScroller->Height());
  } else {
    const Integer Top = SidePanel->Top() - a;
    // Without a sample the scroller fills the strip between the side panel's top and the global
    // panel's top.
    TimeScroller->SetBounds(b - a, Top, W + 2 * a - b, GlobalPanel->Top() - Top);
  }
  if (TimeScroller->Visible()) h = TimeScroller->Top();
  // 6.
  LevelScroller->SetVisible(FLevelScrollMode != 0 && FShowControls);
  const Integer f = TimeScroller->ArrowsWidth;
  LevelScroller->SetBounds(W + a - f, -a, f, h + 2 * a);
  // W shrinks to the level scroller's left edge so that the view ends there.
  if (LevelScroller->Visible()) W = LevelScroller->Left();
  // 7.
  EnvVisual->SetBounds(0, 0, std::max(W, 8), std::max(h, 8));
  // 8.
  LayoutAudioView();
  ArrangeGlobalButtons();
  UpdateGrid();
  // 9.
  TNumBarOptions O = TimeScroller->Options;
  for (TNumBarOption X : {nbNotPressed, nbPaint_Background, nbIncrementalScroll}) {
    if (FSample) O << X;
    else O >> X;
  }
  // The handle option is removed with or without a sample. The options are edited in a copy and
  // take effect through SetOptions.
  O >> nbPaint_Handle;
  TimeScroller->SetOptions(O);
  if (FSample && FSample->Length == 0)
    TimeScroller->SetSelRange(false, 0, TimeScroller->Position + 1.0 / 3, TimeScroller->Position);
  // 10.
  InvalidateView();
  UpdateScrollRanges();
  EnableAlign();
}

// Replaces the vertical placement that Relayout gave the scroller and view when a sample is
// loaded. Without controls the view takes the full height.
void TMEnvEditor::LayoutAudioView() {
  if (!FSample || !EnvVisual || !TimeScroller || !GlobalPanel) return;
  Integer a = Height();
  Integer ViewTop = 0;
  if (FShowControls) {
    const TDispMetrics* DM = GetControlDispMetrics(EnvVisual);
    auto S = [DM](Single X) { return DM ? DM->Scale(X) : Integer(X); };
    const Integer lw = DM ? DM->LineWidth : 1;
    a = GlobalPanel->Top();
    Integer t = TimeScroller->Height();
    // The height is the largest of a tenth of the space, 1 and the scaled setting, capped at 31
    // scaled units. A negative setting keeps the current height.
    if (FScrollerHeight >= 0) t = std::min(std::max({a / 10, 1, S(Single(FScrollerHeight))}), S(31));
    // Keeps the view's height odd, which gives it a single middle row. With a = 200 and t = 20 the
    // rest would be 180, so t drops to 19 and the view gets 181.
    if ((a - t) % 2 == 0) --t;
    a -= t;
    if (FViewScrollerAbove) {
      TimeScroller->SetBounds(TimeScroller->Left(), -lw, TimeScroller->Width(), t);
      // The scroller starts one line width above the frame, so the view begins exactly where it
      // ends.
      ViewTop = t - lw;
    } else {
      TimeScroller->SetBounds(TimeScroller->Left(), a, TimeScroller->Width(), t);
    }
  }
  EnvVisual->SetBounds(EnvVisual->Left(), ViewTop, EnvVisual->Width(), std::max(a, 8));
  // Must come after SetBounds, so that the view already has its new height.
  UpdateLevelMapping();
}
