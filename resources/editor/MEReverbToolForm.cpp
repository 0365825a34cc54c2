/*
 * Builds the reverb dialog from top to bottom: a box of three sliders and two check boxes, a box
 * filled by an envelope editor, then the preview, reset and accept buttons. The controls are
 * stored in fields of the form and their events are bound to the form's own methods.
 */
#include "resources/editor/MEReverbToolForm.h"

#include "editor/MEReverbTool.h"
#include "resources/editor/MEAudioToolLayout.h"

using namespace metool;

void LoadMEReverbToolForm(TMEReverbToolForm* F) {
  F->SetName("MEReverbToolForm");
  F->SetCaption("Convolution reverb");
  F->SetClientSize(474, 467);
  F->KeyPreview = true;
  F->OnKeyDown = TKeyEvent(F, &TMEReverbToolForm::FormKeyDown);
  // The sliders and the check boxes above the impulse editor.
  const Integer OptionsHeight = BoxCaptionHeight + 4 * RowHeight + 10;
  TVectorPanel* Box = CaptionBox(F, "OptionsBox", "Options", 26, OptionsHeight);
  F->OptionsBox = Box;
  const auto Release = &TMEReverbToolForm::CFWheelRelease;
  F->DelayLabel = Label(Box, "DelayLabel", "Offset", 0);
  F->DelayWheel = Slider(F, Box, "DelayWheel", 0, -1000, 1000, 0, {wwCentered, wwPause}, "|Time offset", Release);
  F->DryLabel = Label(Box, "DryLabel", "Dry", 1);
  F->DryWheel = Slider(F, Box, "DryWheel", 1, 0, 256, 256, {}, "|Mix", Release);
  F->WetLabel = Label(Box, "WetLabel", "Wet", 2);
  F->WetWheel = Slider(F, Box, "WetWheel", 2, 0, 256, 64, {}, "|Mix", Release);
  // Slider takes no Tag, and the three sliders share CFWheelRelease, so the numbers 0 to 2 set
  // here are what tells them apart.
  F->DelayWheel->Tag = 0;
  F->DryWheel->Tag = 1;
  F->WetWheel->Tag = 2;
  F->UseOutsideBox = CheckRow(F, Box, "UseOutsideBox", "Use data outside selection", 3);
  F->AddTailBox = CheckRow(F, Box, "AddTailBox", "Add tail", 3, 290);

  // Takes what is left of 467 after the 26 above the boxes and the 30 of the button row. The two
  // heights thus add up to 411, and FitHeight comes back to 26 + 411 + 24 + 6 = 467.
  const Integer ImpulseHeight = 467 - 26 - OptionsHeight - 30;
  TVectorPanel* Imp = CaptionBox(F, "ImpulsePanel", "Impulse", 26 + OptionsHeight, ImpulseHeight);
  Imp->OnMouseDown = TMouseEvent(F, &TMEReverbToolForm::ImpulsePanelMouseDown);
  F->ImpulsePanel = Imp;
  auto* Ed = new TMEnvEditor(F);
  Ed->SetName("WAVEditor");
  Ed->SetAlign(alClient);
  Ed->SetParent(Imp);
  F->WAVEditor = Ed;

  F->PrevBtn = PreviewButton(F, &TMEReverbToolForm::PrevBtnClick);
  ButtonRow(F, &TMEReverbToolForm::ResetBtnClick);
  FitHeight(F, OptionsHeight + ImpulseHeight);
}
