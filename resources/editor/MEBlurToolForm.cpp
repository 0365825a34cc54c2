/*
 * Lays out three sliders and a check box in one caption box, and a curve editor in a second box
 * under it. The height of the first box is worked out from its rows, and the second takes what
 * remains, so a change in the row height moves the border between them and not the total. The
 * sliders report to one shared handler and are told apart by their tags.
 */
#include "resources/editor/MEBlurToolForm.h"

#include "editor/MEBlurTool.h"
#include "resources/editor/MEAudioToolLayout.h"

using namespace metool;

void LoadMEBlurToolForm(TMEBlurToolForm* F) {
  F->SetName("MEBlurToolForm");
  F->SetCaption("Blur");
  F->SetClientSize(371, 475);
  F->KeyPreview = true;
  F->OnKeyDown = TKeyEvent(F, &TMEBlurToolForm::FormKeyDown);
  F->OnShow = TNotifyEvent(F, &TMEBlurToolForm::FormShow);
  // The sliders and the check box above the impulse editor.
  const Integer OptionsHeight = BoxCaptionHeight + 4 * RowHeight + 10;
  TVectorPanel* Box = CaptionBox(F, "OptionsBox", "Options", 26, OptionsHeight);
  F->OptionsBox = Box;
  const auto Release = &TMEBlurToolForm::CFWheelRelease;
  F->AmountLabel = Label(Box, "AmountLabel", "Amount", 0);
  F->AmountWheel = Slider(F, Box, "AmountWheel", 0, 0, 10000, 5000, {}, "|Blur amount", Release);
  F->DelayLabel = Label(Box, "DelayLabel", "Offset", 1);
  F->DelayWheel = Slider(F, Box, "DelayWheel", 1, -2000, 2000, 0, {wwCentered, wwPause}, "|Time offset", Release);
  F->MixLabel = Label(Box, "MixLabel", "Mix", 2);
  F->MixWheel = Slider(F, Box, "MixWheel", 2, 0, 256, 256, {}, "|Mix", Release);
  // The tags are what separates the three sliders inside the shared CFWheelRelease, so they must
  // stay distinct.
  F->AmountWheel->Tag = 0;
  F->DelayWheel->Tag = 1;
  F->MixWheel->Tag = 2;
  F->UseOutsideBox = CheckRow(F, Box, "UseOutsideBox", "Use data outside selection", 3);

  // 26 is the caption bar and 30 the button row. The two boxes therefore add up to 475 - 26 - 30 =
  // 419, the sum that FitHeight gets below.
  const Integer ImpulseHeight = 475 - 26 - OptionsHeight - 30;
  TVectorPanel* Env = CaptionBox(F, "EnvPanel", "Impulse", 26 + OptionsHeight, ImpulseHeight);
  Env->OnMouseDown = TMouseEvent(F, &TMEBlurToolForm::EnvPanelMouseDown);
  F->EnvPanel = Env;
  auto* Ed = new TMEnvEditor(F);
  Ed->SetName("EnvEditor");
  Ed->SetAlign(alClient);
  Ed->SetParent(Env);
  F->EnvEditor = Ed;

  F->PrevBtn = PreviewButton(F, &TMEBlurToolForm::PrevBtnClick);
  ButtonRow(F, &TMEBlurToolForm::ResetBtnClick);
  FitHeight(F, OptionsHeight + ImpulseHeight);
}
