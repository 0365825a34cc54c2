/*
 * Edits a table of arpeggiator steps and rebuilds the envelope from it after each change. The
 * pointer handlers and buttons alter the table behind MEArpStepTable and end in Changed, which
 * repaints the three boxes and calls Apply; the wheels and the mode selector call Apply directly.
 * Apply passes the current settings and a builder to FBackup, so Setup must store the envelope
 * there before the first Apply. LevelVisual->Tag holds the field chosen by the tabs, and painting,
 * reset, randomize and humanize all read it.
 */
#include "editor/MEArpTool.h"

#include <algorithm>

#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "resources/editor/MEArpToolForm.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"

TMEArpToolForm::TMEArpToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  LoadMEArpToolForm(this);
  FormCreate(this);
}

TMEArpToolForm::~TMEArpToolForm() { FormDestroy(this); }

void TMEArpToolForm::FormCreate(TObject* Sender) {
  TMEBaseModalForm::FormCreate(Sender);
  // Unscaled sizes that hold until FormShow replaces them with those of the display.
  FCellWidth = FRowHeight = 16;
  FDrag = TMEArpDrag();
  Random.Seed();
  SetControlFlags(LevelVisual, LevelVisual->Flags | 1);
  // Called by hand so that LevelVisual->Tag names a level field before anything paints or edits
  // it.
  TargetSelectChange(TargetSelect);
}

void TMEArpToolForm::FormShow(TObject* Sender) {
  TMEBaseModalForm::FormShow(Sender);
  const TDispMetrics* DM = GetControlDispMetrics(this);
  FLineWidth = DM ? DM->LineWidth : 1;
  FCellWidth = FRowHeight = DM ? DM->Scale(16) : 16;
  const Integer w = FLineWidth;
  // Taken before StepVisual is resized; afterwards the difference would be 0 and the three buttons
  // would not follow the new right edge.
  const Integer Gained = MEArpStepCount * FCellWidth - StepVisual->Width();
  StepVisual->SetBounds(StepVisual->Left(), StepVisual->Top(), MEArpStepCount * FCellWidth, StepVisual->Height());
  BreakVisual->SetBounds(BreakVisual->Left(), BreakVisual->Top(), StepVisual->Width(), 6 * FRowHeight + 2 * w);
  Integer H = ResetBtn->Top() - LevelVisual->Top();
  // An odd height has a single middle row. The bottom edge stays at the top of ResetBtn, so 120
  // becomes 119 and the box starts one pixel lower.
  if (H % 2 == 0) --H;
  LevelVisual->SetBounds(LevelVisual->Left(), ResetBtn->Top() - H, StepVisual->Width(), H);
  for (TQuickBtn* B : {ResetBtn, RandBtn, HumanizeBtn}) B->SetLeft(B->Left() + Gained);
  // A reference, so the heights go into the shared column table. They exclude the border line at
  // top and bottom, which leaves the break column exactly 6 * FRowHeight.
  TMEArpColumn(&C)[MEArpFieldCount] = MEArpColumns();
  C[afBreak].Height = BreakVisual->Height() - 2 * w;
  for (Integer f = afAttackLevel; f < MEArpFieldCount; ++f) C[f].Height = LevelVisual->Height() - 2 * w;
}

void TMEArpToolForm::FormDestroy(TObject*) { SaveRestoreState(true); }

void TMEArpToolForm::Setup(TMEnvEditor* AEditor) {
  Editor = AEditor;
  TCustomMEnvelope* Env = Editor ? Editor->Envelope() : nullptr;
  // Stored first, before the Apply at the end of Setup can change the envelope.
  FBackup.Store(Env);
  FArp = Env && (Env->Options & envKeepFlags) != 0;
  // Without envKeepFlags the break box is hidden and the level box takes over part of its space,
  // growing upwards while its bottom edge stays put.
  if (!FArp) {
    BreakVisual->SetVisible(false);
    const Integer Bottom = LevelVisual->Top() + LevelVisual->Height();
    const Integer Top = BreakVisual->Top() + 52;
    LevelVisual->SetBounds(LevelVisual->Left(), Top, LevelVisual->Width(), Bottom - Top);
  }
  // An envelope with a length of its own gets no time multiplier control, though Settings still
  // passes on the hidden wheel's value.
  if (Env && Env->Length != EnvNoLength) {
    TimeMulWheel->SetVisible(false);
    TimeMulLabel->SetVisible(false);
  }
  // Restoring comes before Apply, so the first sequence is already built from the saved settings.
  SaveRestoreState(false);
  Apply(true, false);
}

TMEArpSettings TMEArpToolForm::Settings() const {
  TMEArpSettings S;
  S.TimeMul = TimeMulWheel->Value;
  S.Swing = SwingWheel->Value;
  S.Attack = AttWheel->Value;
  S.Decay = DecWheel->Value;
  S.Sustain = SusWheel->Value;
  S.Gate = GateWheel->Value;
  S.Mode = ModeSel->Value;
  return S;
}

// The builder captures S by reference, so it may run only until this call returns.
void TMEArpToolForm::Apply(bool Process, bool Final) {
  const TMEArpSettings S = Settings();
  FBackup.Apply(Editor, "create sequence", Process, Final, false,
                [&S](TCustomMEnvelope& Env) { BuildArpSequence(Env, MEArpStepTable(), S); });
}

void TMEArpToolForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  // Only the controls are listed; the step table and the selected tab are not saved through here.
  SaveRestoreControlList({ModeSel, TimeMulWheel, SwingWheel, AttWheel, DecWheel, SusWheel, GateWheel}, IniFile,
                         Save);
}

// Each edit of the step table ends here, with one repaint of the boxes and one rebuild.
void TMEArpToolForm::Changed() {
  for (TQuickPaintBox* B : {StepVisual, BreakVisual, LevelVisual}) B->Invalidate();
  Apply(true, false);
}

// This and the next two handlers change settings rather than steps, so the boxes need no repaint.
void TMEArpToolForm::TimeMulWheelChange(TObject*) { Apply(true, false); }
void TMEArpToolForm::AttWheelChange(TObject*) { Apply(true, false); }
void TMEArpToolForm::ModeSelChange(TObject*) { Apply(true, false); }

void TMEArpToolForm::TargetSelectChange(TObject*) {
  // The four tabs map to consecutive fields from afAttackLevel on; a tab index of -1 counts as the
  // first tab.
  const Integer Tab = std::clamp(TargetSelect->GetTabIndex(), 0, 3);
  const TColor C = ScaleColor(MEArpColumns()[Tab + afAttackLevel].Colour, 300);
  TargetSelect->BtnPressedColor = C;
  TargetSelect->TextPressedColor = C;
  if (TQuickBtn* B = TargetSelect->GetTab(Tab)) {
    B->SetColor(C);
    B->QuickFont()->SetColor(C);
  }
  LevelVisual->Tag = Tab + afAttackLevel;
  LevelVisual->Invalidate();
}

void TMEArpToolForm::FormMouseWheel(TObject*, TShiftState, Integer WheelDelta, TPoint, bool& Handled) {
  Handled = true;
  // No tab change while a control has the mouse captured, since a new Tag would switch the field
  // in the middle of a drag. A delta of 120 steps back one tab, and less than 120 truncates to no
  // step.
  if (!GetCaptureControl()) TargetSelect->StepTab(-WheelDelta / 120);
}

// ---- the boxes' pointer handlers ------------------------------------------------

namespace {
// Steps are shown counting from 1; outside the table the step part stays empty and only What
// appears.
String StepHint(Integer Step, const char* What) {
  String H = "^^";
  if (Step >= 0 && Step < MEArpStepCount) H += "Step " + std::to_string(Step + 1);
  return H + "^" + What;
}

// Rounds towards minus infinity: X = -1 with W = 16 gives -1, where plain division would give 0
// and take a pointer left of the box for step 0. W is kept at 1 or more against division by zero.
Integer FloorDiv(Integer X, Integer W) {
  W = std::max(W, 1);
  return X >= 0 ? X / W : -((-X + W - 1) / W);
}
}  // namespace

void TMEArpToolForm::StepVisualMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                         Integer Y) {
  const Integer Step = FloorDiv(X, FCellWidth);
  if (Step < 0 || Step >= MEArpStepCount) return;
  const Integer State = MEArpStepTable()[size_t(Step)][afState];
  FDrag.Step = Step;
  // The left button goes forward through the four states, the right one back. Adding 3 instead of
  // subtracting 1 keeps the remainder non-negative: 0 becomes 3.
  FDrag.Value = Button == mbRight ? (State + 3) % 4 : (State + 1) % 4;
  if (Button == mbRight) StepVisual->SetMouseCapture(true);
  // Runs the move handler at once, so a click without movement also paints its step.
  StepVisualMouseMove(Sender, Shift, X, Y);
}

void TMEArpToolForm::StepVisualMouseMove(TObject*, TShiftState, Integer X, Integer) {
  StepVisual->SetHint(StepHint(FloorDiv(X, FCellWidth), "Off / on / hold / stick"));
  if (ArpPaintStates(MEArpStepTable(), FDrag, X, FCellWidth)) Changed();
}

void TMEArpToolForm::StepVisualMouseUp(TObject* Sender, TMouseButton, TShiftState, Integer, Integer) {
  FDrag = TMEArpDrag();
  if (auto* C = dynamic_cast<TControl*>(Sender)) C->SetMouseCapture(false);
}

void TMEArpToolForm::BreakVisualMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                          Integer Y) {
  auto* Box = dynamic_cast<TControl*>(Sender);
  if (!Box) return;
  if (Button == mbRight) Box->SetMouseCapture(true);
  // Clears what an earlier drag left before the move handler paints the first point.
  FDrag = TMEArpDrag();
  FDrag.Value = 0;
  BreakVisualMouseMove(Sender, Shift, X, Y);
  Box->Invalidate();
}

void TMEArpToolForm::BreakVisualMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
  auto* Box = dynamic_cast<TControl*>(Sender);
  if (!Box) return;
  // The field comes from the sender's Tag, so one handler serves the break box and the level box.
  const Integer Field = Box->Tag;
  if (Field != afBreak) --Y;
  Box->SetHint(StepHint(FloorDiv(X, FCellWidth), "Arpeggiator increment"));
  if (ArpPaintValues(MEArpStepTable(), FDrag, Field, X, Y, Shift, FCellWidth, FLineWidth)) Changed();
}

// ---- buttons -------------------------------------------------------------------------

void TMEArpToolForm::ResetBtnClick(TObject*) {
  ResetArpField(MEArpStepTable(), LevelVisual->Tag);
  Changed();
}

// Bit f of Mask selects field f: a Tag of 5 gives 1 << 5 = 32, and 255 selects fields 0 to 7.
void TMEArpToolForm::Randomize(Integer Mask) {
  RandomizeArpSteps(MEArpStepTable(), Mask, Random);
  Changed();
}

void TMEArpToolForm::RandBtnClick(TObject*) { Randomize(1 << LevelVisual->Tag); }
void TMEArpToolForm::FullRandBtnClick(TObject*) { Randomize(255); }

void TMEArpToolForm::HumanizeBtnClick(TObject*) {
  HumanizeArpSteps(MEArpStepTable(), LevelVisual->Tag, Random);
  Changed();
}

void TMEArpToolForm::FullResetBtnClick(TObject*) {
  MEArpStepTable() = MEArpResetSteps();
  // The controls change silently: one rebuild follows.
  ModeSel->SetValue(0);
  for (TVectorWheel* W : {TimeMulWheel, SwingWheel, AttWheel, DecWheel, SusWheel, GateWheel})
    W->SetValue(W->DefaultValue);
  Changed();
}

// ---- painting ---------------------------------------------------------------------

namespace {
// D and C are filled only when this returns true. Without a canvas bitmap the paint handlers draw
// nothing.
bool PaintTarget(TQuickPaintBox* Box, TDIB*& D, TMEArpPaintContext& C, const TMEArpToolForm& F) {
  TQuickControlCanvasEx* Canvas = Box ? GetQuickCanvas(Box) : nullptr;
  if (!Canvas || !Canvas->DIB) return false;
  D = Canvas->DIB;
  const TDispMetrics* DM = GetControlDispMetrics(Box);
  C.Width = Box->Width();
  C.Height = Box->Height();
  C.CellWidth = F.CellWidth();
  C.RowHeight = F.BreakRowHeight();
  C.LineWidth = F.LineWidth();
  C.Radius = DM ? DM->Scale(3) : 3;
  return true;
}
}  // namespace

void TMEArpToolForm::StepVisualPaint(TObject*) {
  TDIB* D = nullptr;
  TMEArpPaintContext C;
  if (PaintTarget(StepVisual, D, C, *this)) PaintArpStates(*D, MEArpStepTable(), C);
}

void TMEArpToolForm::BreakVisualPaint(TObject*) {
  TDIB* D = nullptr;
  TMEArpPaintContext C;
  if (!PaintTarget(BreakVisual, D, C, *this)) return;
  C.GlyphFont = BreakVisual->QuickFont();
  PaintArpBreaks(*D, MEArpStepTable(), C);
}

void TMEArpToolForm::LevelVisualPaint(TObject*) {
  TDIB* D = nullptr;
  TMEArpPaintContext C;
  if (PaintTarget(LevelVisual, D, C, *this)) PaintArpLevels(*D, MEArpStepTable(), LevelVisual->Tag, C);
}

bool OpenMEArpTool(TMEnvEditor* Editor) {
  // The checks run left to right, so the form opens only for an editor that has an envelope;
  // otherwise the result is false.
  return Editor && Editor->Envelope() && RunMETool<TMEArpToolForm>(Editor);
}
