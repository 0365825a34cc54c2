/*
 * Places a collapsible box with a curve editor above a box of three sliders. The upper box has a
 * fixed height and the lower one is sized by its rows, and both heights go to FitHeight at the
 * end. The sliders share one change handler, and an update timer is created beside them.
 */
#include "editor/MEEnvFilterTool.h"
#include "resources/editor/METoolForms.h"
#include "resources/editor/METoolLayout.h"

using namespace metool;

void LoadMEEnvFilterToolForm(TMEEnvFilterToolForm* F) {
  F->SetName("MEEnvFilterToolForm");
  F->SetCaption("Filter");
  F->SetClientSize(310, 300);
  F->KeyPreview = true;
  F->OnKeyDown = TKeyEvent(F, &TMEEnvFilterToolForm::FormKeyDown);
  // The impulse editor above the sliders.
  const Integer ImpulseHeight = 137;
  auto* Box = new TVectorPanel(F);
  Box->SetName("ImpulseBox");
  Box->QuickFont()->SetName("P_Normal");
  Box->QuickFont()->SetColor(0xD3CEC9);
  Box->SetBorderStyle(TQuickBorderStyle::bsFlatSingle);
  Box->SetCaptionHeight(17);
  Box->SetCaption("Impulse");
  Box->SetScrollOptions(TQuickScrollBoxOptions{sbCollapsible, sbCollapseArrowOnly, sbAutoPadding});
  Box->SetAlign(alTop);
  Box->SetBounds(0, 26, 310, ImpulseHeight);
  Box->OnMouseDown = TMouseEvent(F, &TMEEnvFilterToolForm::ImpulseBoxMouseDown);
  Box->SetParent(F);
  F->ImpulseBox = Box;
  auto* Ed = new TMEnvEditor(F);
  Ed->SetName("EnvEditor");
  Ed->SetAlign(alClient);
  // The editor is client-aligned, so it fills the box under the caption and needs no bounds of its
  // own.
  Ed->SetParent(Box);
  F->EnvEditor = Ed;

  const Integer BoxHeight = 3 * RowHeight + 10;
  TVectorPanel* Controls = ControlBox(F, BoxHeight);
  // ControlBox picks its own top, so the box is moved down here to 26 + 137 = 163, right under the
  // impulse box.
  Controls->SetTop(26 + ImpulseHeight);
  const auto Change = &TMEEnvFilterToolForm::AttWheelChange;
  F->WidthLabel = Label(Controls, "WidthLabel", "Width", 0);
  F->WidthWheel = Slider(F, Controls, "WidthWheel", 0, 0, 1000, 500, {}, "|Envelope width", Change);
  F->OfsLabel = Label(Controls, "OfsLabel", "Offset", 1);
  // The range is symmetric around 0, so the slider's middle and its default both mean no offset.
  F->OfsWheel = Slider(F, Controls, "OfsWheel", 1, -1000, 1000, 0, {wwCentered, wwPause}, "|Time offset", Change);
  F->DecimateLabel = Label(Controls, "DecimateLabel", "Decimation", 2);
  F->DecimateWheel = Slider(F, Controls, "DecimateWheel", 2, 0, 1000, 500, {}, "|Decimation threshold", Change);
  F->UpdateTimer = UpdateTimer(F, &TMEEnvFilterToolForm::UpdateTimerTimer);
  ButtonRow(F, &TMEEnvFilterToolForm::FullResetBtnClick);
  // Both boxes count towards the height. Leaving one out would size the dialog for the other
  // alone.
  FitHeight(F, ImpulseHeight + BoxHeight);
}
