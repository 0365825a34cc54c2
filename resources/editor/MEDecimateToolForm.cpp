/*
 * Builds a dialog with a single threshold slider and the usual button row, fitted to the height of
 * its one control box.
 */
#include "editor/MEDecimateTool.h"
#include "resources/editor/METoolForms.h"
#include "resources/editor/METoolLayout.h"

using namespace metool;

void LoadMEDecimateToolForm(TMEDecimateToolForm* F) {
  F->SetName("MEDecimateToolForm");
  F->SetCaption("Decimate");
  F->SetClientSize(310, 120);
  // The same value sizes the box and goes to FitHeight, which keeps the two in step.
  const Integer BoxHeight = RowHeight + 12;
  TVectorPanel* Box = ControlBox(F, BoxHeight);
  F->AmtLabel = Label(Box, "AmtLabel", "Threshold", 0);
  F->AmtWheel = Slider(F, Box, "AmtWheel", 0, 0, 1000, 500, {}, "|Decimation threshold",
                       &TMEDecimateToolForm::AmtWheelChange);
  ButtonRow(F, &TMEDecimateToolForm::ResetBtnClick);
  FitHeight(F, BoxHeight);
}
