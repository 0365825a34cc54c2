/*
 * Surrounds a curve editor with its controls in a single box that fills the dialog. The box's
 * padding keeps strips free at the left, top and bottom; the editor is client-aligned and takes
 * the rest, while the other controls are placed by hand in the strips. The bottom row is anchored
 * to the lower edge so that it follows when the box is resized. The options menu is created before
 * its items, because FilterItem adds them through the form's field, and the three items share one
 * handler that can tell them apart by tag.
 */
#include "resources/editor/MEEQToolForm.h"

#include "editor/MEEQTool.h"
#include "resources/editor/METoolLayout.h"

using namespace metool;

namespace {
// No click handler is attached here. A box that must act at once, such as PhasesBox, gets one from
// the caller.
TVectorCheckBox* Check(TMEEQToolForm* F, TWinControl* Parent, const char* Name, const char* Caption,
                       const char* Hint, TRect R, bool Checked) {
  auto* b = new TVectorCheckBox(F);
  b->SetName(Name);
  b->SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
  // The size is assigned directly, so UpdateCheckSize has to follow for the box to take it up.
  b->CheckSize = 9;
  b->UpdateCheckSize();
  b->QuickFont()->SetName("P_Normal");
  b->QuickFont()->SetColor(0xD3CEC9);
  b->SetCaption(Caption);
  b->SetHint(Hint);
  b->SetChecked(Checked);
  b->SetParent(Parent);
  return b;
}

// OptionsMenu must already be set. The tag is the only difference that the shared RobotizeBtnClick
// can read as a number: 0 for narrow, 1 for normal and 2 for wide.
TQuickMenuItem* FilterItem(TMEEQToolForm* F, const char* Name, const char* Caption, Integer Tag) {
  TQuickMenuItem* m = AddQuickMenuItem(F->OptionsMenu->Items(), -1, Caption,
                                       TNotifyEvent(F, &TMEEQToolForm::RobotizeBtnClick));
  m->SetName(Name);
  m->Tag = Tag;
  m->Hint = "|Filter unharmonics (based on middle note)";
  return m;
}
}  // namespace

void LoadMEEQToolForm(TMEEQToolForm* F) {
  F->SetName("MEEQToolForm");
  F->SetCaption("Equalizer");
  F->SetClientSize(681, 379);
  F->KeyPreview = true;
  F->OnKeyDown = TKeyEvent(F, &TMEEQToolForm::FormKeyDown);
  // The base layout fills this same event with its own handler, so this one has to be assigned
  // after it to stay in force.
  F->OnAlignPosition = TAlignPositionEvent(F, &TMEEQToolForm::FormAlignPosition);

  // The curve editor fills the box; the mix slider stands at its left, the
  // scale, the check boxes and the menu button under it.
  constexpr Integer Caption = 17, Row = 26, Left = 34;
  auto* Box = new TVectorPanel(F);
  Box->SetName("OptionsBox");
  Box->QuickFont()->SetName("P_Normal");
  Box->QuickFont()->SetColor(0xD3CEC9);
  Box->SetBorderStyle(TQuickBorderStyle::bsFlatSingle);
  Box->SetCaptionHeight(Caption);
  Box->SetCaption("Envelope");
  Box->SetAlign(alClient);
  Box->SetBounds(0, 26, 681, 379 - 26 - 30);
  // The three paddings are the strips for the mix slider, the caption and the bottom row. From a
  // box of 681 by 323 they leave the editor about 647 by 280.
  Box->Padding()->SetLeft(Left);
  Box->Padding()->SetTop(Caption);
  Box->Padding()->SetBottom(Row);
  Box->SetParent(F);
  F->OptionsBox = Box;

  auto* Ed = new TMEnvEditor(F);
  Ed->SetName("EnvEditor");
  Ed->SetAlign(alClient);
  Ed->OnResize = TNotifyEvent(F, &TMEEQToolForm::EnvEditorResize);
  Ed->SetParent(Box);
  F->EnvEditor = Ed;

  F->MixLabel = MakeDialogLabel(Box, "Mix", TRect{4, Caption + 2, Left - 2, Caption + 15});
  F->MixLabel->SetName("MixLabel");
  // Built by hand because this slider is vertical, whereas the shared Slider helper lays out a
  // horizontal one in a row.
  auto* Mix = new TVectorSlider(F);
  Mix->SetName("MixWheel");
  Mix->Tag = 2;
  Mix->SetHint("|Mix");
  Mix->SetOrientation(trVertical);
  Mix->SetOptions(TWheelOptions{wwSmoothing});
  Range(Mix, 0, 256, 256);
  Mix->VectorOptions << vwFillRail;
  Mix->RailStyle = VSR_AltGauge;
  Mix->SetHandleStyle(VSH_ChromeKnob);
  Mix->SetPointerStyle(VSP_ColorLine);
  Mix->SetHandleSize(15);
  Mix->FXWhen = FX_OnOver;
  // At 21 wide from 4 it ends at 25, clear of the editor, which starts at 34.
  Mix->SetBounds(4, Caption + 16, 21, 200);
  Mix->OnChange = TNotifyEvent(F, &TMEEQToolForm::CFWheelRelease);
  Mix->SetParent(Box);
  F->MixWheel = Mix;

  // With the box 323 high this gives 300, so controls 21 high end at 321, two pixels above the
  // edge. It is measured from the box, which must have its height by now.
  const Integer Bottom = Box->Height() - Row + 3;
  F->ScaleLabel = MakeDialogLabel(Box, "Freq scale", TRect{Left, Bottom, Left + 64, Bottom + 21});
  F->ScaleLabel->SetName("ScaleLabel");
  // The bottom anchor keeps the row's distance from the lower edge; without it, the editor would
  // grow over the row when the dialog is enlarged.
  F->ScaleLabel->SetAnchors(TAnchors{akLeft, akBottom});
  F->ScaleWheel =
      Slider(F, Box, "ScaleWheel", 0, 0, 256, 256, {}, "|Frequency curve", &TMEEQToolForm::ScaleWheelChange);
  F->ScaleWheel->SetBounds(Left + 68, Bottom, 200, 21);
  F->ScaleWheel->SetAnchors(TAnchors{akLeft, akBottom});
  F->ScaleWheel->OnMouseDown = TMouseEvent(F, &TMEEQToolForm::ScaleWheelMouseDown);
  F->ScaleWheel->OnMouseUp = TMouseEvent(F, &TMEEQToolForm::ScaleWheelMouseUp);
  F->SmoothBox = Check(F, Box, "SmoothBox", "Smooth", "|Smooth up final envelope to reduce ringing",
                       TRect{Left + 280, Bottom + 3, Left + 350, Bottom + 18}, true);
  F->SmoothBox->SetAnchors(TAnchors{akLeft, akBottom});
  F->PhasesBox = Check(F, Box, "PhasesBox", "Phases", "|Edit phases instead of magnitudes",
                       TRect{Left + 356, Bottom + 3, Left + 426, Bottom + 18}, false);
  F->PhasesBox->SetAnchors(TAnchors{akLeft, akBottom});
  // SmoothBox has no such handler, so toggling it starts nothing from here.
  F->PhasesBox->OnClick = TNotifyEvent(F, &TMEEQToolForm::PhasesBoxClick);
  F->OptionsBtn = MakeDialogButton(Box, "...", TRect{Left + 434, Bottom, Left + 464, Bottom + 21});
  F->OptionsBtn->SetName("OptionsBtn");
  F->OptionsBtn->SetHint("|Set");
  F->OptionsBtn->SetAnchors(TAnchors{akLeft, akBottom});
  F->OptionsBtn->OnClick = TNotifyEvent(F, &TMEEQToolForm::OptionsBtnClick);

  F->OptionsMenu = new TQuickPopupMenu(F);
  F->OptionsMenu->SetName("OptionsMenu");
  // The heading gets an empty event, and only the items after it lead to a handler.
  AddQuickMenuItem(F->OptionsMenu->Items(), -1, "-Filter unharmonics", TNotifyEvent());
  F->FU1Menu = FilterItem(F, "FU1Menu", "Filter unharmonics - narrow", 0);
  F->FU2Menu = FilterItem(F, "FU2Menu", "Filter unharmonics - normal", 1);
  F->FU3Menu = FilterItem(F, "FU3Menu", "Filter unharmonics - wide", 2);

  ButtonRow(F, &TMEEQToolForm::ResetBtnClick);
  F->PrevBtn = RowButton(F, "PrevBtn", "Preview", 102, &TMEEQToolForm::PrevBtnClick);
  // 32 is the key code of the space bar.
  F->PrevBtn->AccelKey = 32;
  F->PrevBtn->SetParent(F);
  F->ResetMinMax();
}
