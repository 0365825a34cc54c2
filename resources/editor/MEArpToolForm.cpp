/*
 * Builds the sequence tool: three paint boxes for the step data, a tab selector and buttons under
 * them, a grid of knobs with a mode combo at the right, and a bottom row of form-wide buttons. The
 * boxes carry the step field they stand for in Tag, so handlers can be shared between them. The
 * tab selector and the mode combo get their start values before their change handlers, so loading
 * the layout does not call those handlers. The form's fields are filled along the way, either
 * directly or through a table of pointers to them.
 */
#include "resources/editor/MEArpToolForm.h"

#include "editor/MEArpTool.h"
#include "resources/editor/METoolLayout.h"

using namespace metool;

namespace {
// R holds edges, not a size, so it is converted for SetBounds: {8, 24, 520, 42} gives a box 512
// wide and 18 high. The mouse-up handler is the same for the three boxes, while the callers attach
// mouse-down and mouse-move, which differ.
TQuickPaintBox* Box(TMEArpToolForm* F, TWinControl* Parent, const char* Name, Integer Tag, TRect R,
                    void (TMEArpToolForm::*Paint)(TObject*)) {
  auto* b = new TQuickPaintBox(F);
  b->SetName(Name);
  b->Tag = Tag;
  b->SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
  b->OnPaint = TNotifyEvent(F, Paint);
  b->OnMouseUp = TMouseEvent(F, &TMEArpToolForm::StepVisualMouseUp);
  b->SetParent(Parent);
  return b;
}

// Top and bottom are fixed at 289 and 311, level with the tab selector, so a caller only gives
// Left.
TQuickBtn* BoxButton(TMEArpToolForm* F, TWinControl* Parent, const char* Name, const char* Caption, Integer Left,
                     void (TMEArpToolForm::*Click)(TObject*)) {
  TQuickBtn* b = MakeDialogButton(Parent, Caption, TRect{Left, 289, Left + 70, 311});
  b->SetName(Name);
  b->OnClick = TNotifyEvent(F, Click);
  return b;
}

// Left and Top are those of the knob, not of the label. The label is 46 wide and centred on Left +
// 15; with columns 48 apart, neighbouring labels keep a gap of 2 pixels.
TQuickLabel* KnobLabel(TWinControl* Parent, const char* Name, const char* Caption, Integer Left, Integer Top) {
  TQuickLabel* l = MakeDialogLabel(Parent, Caption, TRect{Left - 8, Top + 30, Left + 38, Top + 43});
  l->SetName(Name);
  l->SetAlignment(taCenter);
  return l;
}
}  // namespace

void LoadMEArpToolForm(TMEArpToolForm* F) {
  F->SetName("MEArpToolForm");
  F->SetCaption("Create sequence");
  F->SetClientSize(631, 377);
  F->OnAlignInsertBefore = TAlignInsertBeforeEvent();
  F->OnShow = TNotifyEvent(F, &TMEArpToolForm::FormShow);
  F->OnMouseWheel = TMouseWheelEvent(F, &TMEArpToolForm::FormMouseWheel);

  auto* P = new TVectorPanel(F);
  F->PatternBox = P;
  P->SetName("PatternBox");
  P->SetCaption("Pattern");
  P->SetCaptionHeight(18);
  P->SetStyle(psSober);
  P->QuickFont()->SetName("P_Normal");
  P->QuickFont()->SetColor(0x00C8C8C8);
  P->SetAlign(alTop);
  // The bounds end at 26 + 321 = 347, which leaves 30 of the 377 client pixels for the bottom row.
  P->SetBounds(0, 26, 631, 321);
  P->SetParent(F);

  // The three boxes: states, breaks, the chosen level row.
  F->StepVisual = Box(F, P, "StepVisual", afState, TRect{8, 24, 520, 42}, &TMEArpToolForm::StepVisualPaint);
  F->StepVisual->OnMouseDown = TMouseEvent(F, &TMEArpToolForm::StepVisualMouseDown);
  F->StepVisual->OnMouseMove = TMouseMoveEvent(F, &TMEArpToolForm::StepVisualMouseMove);
  F->BreakVisual = Box(F, P, "BreakVisual", afBreak, TRect{8, 46, 520, 144}, &TMEArpToolForm::BreakVisualPaint);
  F->BreakVisual->QuickFont()->SetName("P_CVGlyphs");
  F->LevelVisual = Box(F, P, "LevelVisual", afAttackLevel, TRect{8, 150, 520, 287}, &TMEArpToolForm::LevelVisualPaint);
  // These two boxes share one pair of mouse handlers, named after BreakVisual; the Tag set in Box
  // tells them apart.
  for (TQuickPaintBox* b : {F->BreakVisual, F->LevelVisual}) {
    b->OnMouseDown = TMouseEvent(F, &TMEArpToolForm::BreakVisualMouseDown);
    b->OnMouseMove = TMouseMoveEvent(F, &TMEArpToolForm::BreakVisualMouseMove);
  }

  auto* T = new TQuickTabSelector(F);
  F->TargetSelect = T;
  T->SetName("TargetSelect");
  T->SetBounds(8, 289, 290, 22);
  T->SetBtnStyle(FS_SoberOutlineColor);  // the chosen tab outlined and written in its row's colour
  T->SetOptions(TTabSelectorOptions{tsFixedWidth, tsFillWidth, tsStayDown});
  T->QuickFont()->SetName("P_Normal");
  T->QuickFont()->SetColor(0x00C8C8C8);
  T->SetParent(P);
  {
    // The list lives only until the end of this block, so the tab texts have to be taken over
    // during the SetTabs call.
    TStringList Texts;
    for (const char* t : {"Attack level", "Decay slope", "Sustain level", "Release slope"}) Texts.Add(t);
    T->SetTabs(&Texts);
  }
  // Index 0 is "Attack level", which matches the afAttackLevel Tag that LevelVisual starts with.
  // OnChange is still unset here, so this selection does not reach TargetSelectChange.
  T->SetTabIndex(0);
  T->OnChange = TNotifyEvent(F, &TMEArpToolForm::TargetSelectChange);

  F->ResetBtn = BoxButton(F, P, "ResetBtn", "Reset", 306, &TMEArpToolForm::ResetBtnClick);
  F->RandBtn = BoxButton(F, P, "RandBtn", "Randomize", 378, &TMEArpToolForm::RandBtnClick);
  F->HumanizeBtn = BoxButton(F, P, "HumanizeBtn", "Humanize", 450, &TMEArpToolForm::HumanizeBtnClick);

  // The knobs in two columns right of the boxes, the mode under them.
  struct {
    // Addresses of the form's own fields; the loop below stores the created knob and label through
    // them.
    TVectorWheel** Wheel;
    TQuickLabel** Label;
    const char *Name, *LabelName, *Caption, *Hint;
    Integer Min, Max, Default;
  } Knobs[] = {
      {&F->TimeMulWheel, &F->TimeMulLabel, "TimeMulWheel", "TimeMulLabel", "Time mul", "|Time multiplicator", 0, 10, 2},
      {&F->SwingWheel, &F->SwingLabel, "SwingWheel", "SwingLabel", "Swing", "|Swing", 0, 1000, 0},
      {&F->AttWheel, &F->AttLabel, "AttWheel", "AttLabel", "Attack", "|Attack time", 0, 900, 0},
      {&F->DecWheel, &F->DecLabel, "DecWheel", "DecLabel", "Decay", "|Decay time", 0, 900, 500},
      {&F->SusWheel, &F->SusLabel, "SusWheel", "SusLabel", "Sustain", "|Sustain level", 0, 1000, 800},
      {&F->GateWheel, &F->GateLabel, "GateWheel", "GateLabel", "Gate", "|Gate time", 100, 1000, 550},
  };
  // The bound must equal the number of table rows. A seventh knob would also need room: its top
  // would be 24 + 3 * 50 = 174, running into the mode combo at 176.
  for (Integer i = 0; i < 6; ++i) {
    const auto& K = Knobs[i];
    // Fills the grid row by row, two knobs to a row. For i = 3, the decay knob, L is 536 + 48 =
    // 584 and Top is 24 + 50 = 74.
    const Integer L = 536 + (i % 2) * 48, Top = 24 + (i / 2) * 50;
    *K.Wheel = Knob(F, P, K.Name, L, Top, K.Min, K.Max, K.Default, {}, K.Hint, &TMEArpToolForm::TimeMulWheelChange);
    *K.Label = KnobLabel(P, K.LabelName, K.Caption, L, Top);
  }

  auto* M = new TQuickCombo(F);
  F->ModeSel = M;
  M->SetName("ModeSel");
  M->SetHint("|Mode");
  M->SetBounds(532, 176, 88, 22);
  M->SetStyle(FS_Sober);
  M->QuickFont()->SetName("P_Normal");
  M->QuickFont()->SetColor(0x00C8C8C8);
  for (const char* item : {"Normal", "Ping-pong"}) M->Items->Add(item);
  M->SetDefaultValue(0);
  M->SetValue(0);
  // Attached after SetValue, so setting the start value does not call ModeSelChange.
  M->OnChange = TNotifyEvent(F, &TMEArpToolForm::ModeSelChange);
  M->SetParent(P);

  // The bottom row: Reset and Randomize at the left, Accept at the right.
  F->FullResetBtn = RowButton(F, "FullResetBtn", "Reset", 99, &TMEArpToolForm::FullResetBtnClick);
  // Parented to the form rather than to PatternBox, which has a separate "Reset" button, ResetBtn,
  // with its own handler.
  F->FullResetBtn->SetParent(F);
  F->FullRandBtn = RowButton(F, "FullRandBtn", "Randomize", 100, &TMEArpToolForm::FullRandBtnClick);
  F->FullRandBtn->SetParent(F);
  F->OkBtn = AcceptButton(F);
}
