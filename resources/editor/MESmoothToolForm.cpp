/*
 * Builds the smoothing dialog: attack and release rows that pair a slider with a slope knob, then
 * offset and decimation sliders. Attack and release controls report to AttWheelChange, the two
 * lower sliders to DecimateWheelChange. A timer is created along with them, switched off.
 */
#include "editor/MESmoothTool.h"
#include "resources/editor/METoolForms.h"
#include "resources/editor/METoolLayout.h"

using namespace metool;

void LoadMESmoothToolForm(TMESmoothToolForm* F) {
  F->SetName("MESmoothToolForm");
  F->SetCaption("Smooth up");
  F->SetClientSize(310, 200);
  F->KeyPreview = true;
  F->OnKeyDown = TKeyEvent(F, &TMESmoothToolForm::FormKeyDown);
  F->OnShow = TNotifyEvent(F, &TMESmoothToolForm::FormShow);
  const Integer BoxHeight = 4 * RowHeight + 14;
  TVectorPanel* Box = ControlBox(F, BoxHeight);
  const auto Att = &TMESmoothToolForm::AttWheelChange;
  const auto Dec = &TMESmoothToolForm::DecimateWheelChange;
  // Attack and release rows: a slider and its slope knob at the right.
  const Integer KnobLeft = Box->Width() - 38;
  F->AttLabel = Label(Box, "AttLabel", "Attack", 0);
  F->AttWheel = Slider(F, Box, "AttWheel", 0, 0, 1000, 500, {}, "|Attack time", Att);
  // Slider made this 310 - 90 = 220 wide. Less 102 it is 118 and ends at 82 + 118 = 200, which
  // frees the room for the link button at 206, the slope label at 232 and the knob at 272.
  F->AttWheel->SetWidth(F->AttWheel->Width() - 102);
  F->AttSlopeLabel = Label(Box, "AttSlopeLabel", "SLOPE", 0);
  F->AttSlopeLabel->SetBounds(KnobLeft - 40, 4, 38, 21);
  F->AttSlopeWheel = Knob(F, Box, "AttSlopeWheel", KnobLeft, 0, 0, 1000, 500, {wwCentered, wwPause},
                          "|Attack slope", Att);
  // The slope knobs share their handler with the time sliders, which keep the Tag of 0 a component
  // starts with.
  F->AttSlopeWheel->Tag = -1;
  F->DecLabel = Label(Box, "DecLabel", "Release", 1);
  F->DecWheel = Slider(F, Box, "DecWheel", 1, 0, 1000, 500, {}, "|Release time", Att);
  F->DecWheel->SetWidth(F->DecWheel->Width() - 102);
  F->DecSlopeWheel = Knob(F, Box, "DecSlopeWheel", KnobLeft, RowHeight + 2, 0, 1000, 500, {wwCentered, wwPause},
                          "|Release slope", Att);
  F->DecSlopeWheel->Tag = -1;
  // Centred on y = 26, near the border of the attack and release rows it links.
  F->LinkBox = MakeDialogButton(Box, "F", TRect{KnobLeft - 66, 15, KnobLeft - 44, 37});
  F->LinkBox->SetName("LinkBox");
  F->LinkBox->Tag = 1;
  F->LinkBox->SetHint("|Link attack & release controls");
  F->LinkBox->SetStayDown(true);
  // The link starts switched on.
  F->LinkBox->SetDown(true);
  F->OfsLabel = Label(Box, "OfsLabel", "Offset", 2);
  F->OfsWheel = Slider(F, Box, "OfsWheel", 2, -1000, 1000, 0, {wwCentered, wwPause}, "|Time offset", Dec);
  F->DecimateLabel = Label(Box, "DecimateLabel", "Decimation", 3);
  F->DecimateWheel = Slider(F, Box, "DecimateWheel", 3, 0, 1000, 500, {}, "|Decimation threshold", Dec);
  F->UpdateTimer = UpdateTimer(F, &TMESmoothToolForm::UpdateTimerTimer);
  ButtonRow(F, &TMESmoothToolForm::FullResetBtnClick);
  FitHeight(F, BoxHeight);
}
