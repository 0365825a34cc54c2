/*
 * Builds the level scaling dialog: three sliders and a knob in one box, all reporting to
 * TensionWheelChange, above the reset and accept buttons.
 */
#include "editor/MEScaleTool.h"
#include "resources/editor/METoolForms.h"
#include "resources/editor/METoolLayout.h"

using namespace metool;

void LoadMEScaleToolForm(TMEScaleToolForm* F) {
  F->SetName("MEScaleToolForm");
  F->SetCaption("Level scaling");
  F->SetClientSize(310, 200);
  const Integer BoxHeight = 4 * RowHeight + 14;
  TVectorPanel* Box = ControlBox(F, BoxHeight);
  const auto Change = &TMEScaleToolForm::TensionWheelChange;
  F->CenterLabel = Label(Box, "CenterLabel", "Center", 0);
  F->CenterWheel = Slider(F, Box, "CenterWheel", 0, 0, 8192, 0, {}, "|Center", Change);
  F->MulLabel = Label(Box, "MulLabel", "Multiply", 1);
  F->MulWheel = Slider(F, Box, "MulWheel", 1, -16384, 16384, 8192, {wwCentered}, "|Multiplier", Change);
  F->OfsLabel = Label(Box, "OfsLabel", "Offset", 2);
  F->OfsWheel = Slider(F, Box, "OfsWheel", 2, -8192, 8192, 0, {wwCentered}, "|Offset", Change);
  F->TensionLabel = Label(Box, "TensionLabel", "Tension", 3);
  // The knob starts at 82 like the sliders. Its top is 3 + 3 * 24 = 75 and it is 30 high, so it
  // ends at 105 inside the 110 of the box.
  F->TensionWheel = Knob(F, Box, "TensionWheel", 82, 3 + 3 * RowHeight, -8192, 8192, 0, {wwCentered, wwPause},
                         "|Tension", Change);
  F->OnShow = TNotifyEvent(F, &TMEScaleToolForm::FormShow);
  ButtonRow(F, &TMEScaleToolForm::ResetBtnClick);
  // Replaces the provisional height of 200 by 26 + 110 + 24 + 6 = 166.
  FitHeight(F, BoxHeight);
}
