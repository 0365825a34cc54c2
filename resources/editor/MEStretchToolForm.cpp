/*
 * Builds the stretch and pitch dialog as two stacked panels, one for the amount and one for
 * formant preservation, with the buttons below. The sliders and knobs of both panels share
 * CFWheelRelease. The number passed after the row runs from 0 to 7 across the two panels, so a new
 * wheel needs a number of its own.
 */
#include "editor/MEStretchTool.h"
#include "resources/editor/MEAudioToolForms.h"
#include "resources/editor/MEAudioToolLayout.h"

using namespace metool;

void LoadMEStretchToolForm(TMEStretchToolForm* F) {
  using T = TMEStretchToolForm;
  F->SetName("MEStretchToolForm");
  F->SetCaption("Time stretcher / pitch shifter");
  // No FitHeight call follows in this dialog, so a change to the row counts 8 and 7 of the panels
  // has to be matched here by hand.
  F->SetClientSize(416, 475);
  F->KeyPreview = true;
  F->OnKeyDown = TKeyEvent(F, &T::FormKeyDown);
  const auto Wheel = &T::CFWheelRelease;

  TVectorPanel* P = CaptionPanel(F, "TimePanel", "Amount", 26, 8);
  F->TimePanel = P;
  RowLabel(P, "StretchModeLabel", "Method", 0);
  F->StretchModeSelect = RowCombo<T>(F, P, "StretchModeSelect", 0, {}, 1, "|Stretching method",
                                     &T::StretchModeSelectChange);
  // The combo is created with an empty list. The methods are filled in first, and only then is
  // entry 1 made the default and the current value.
  FillStretchMethods(F->StretchModeSelect, false);
  F->StretchModeSelect->SetDefaultValue(1);
  F->StretchModeSelect->SetValueEx(1, false);
  RowLabel(P, "PitchCoarseLabel", "Pitch coarse", 1);
  F->PitchCoarseWheel =
      RowSlider(F, P, "PitchCoarseWheel", 1, 0, -12, 12, 0, {wwCentered}, "|Pitch shift coarse (semitones)", Wheel);
  RowLabel(P, "PitchFineLabel", "fine", 2);
  F->PitchFineWheel =
      RowSlider(F, P, "PitchFineWheel", 2, 1, -100, 100, 0, {wwCentered}, "|Pitch shift fine (cents)", Wheel);
  RowLabel(P, "PitchMulLabel", "mul", 3);
  F->PitchMulWheel = RowKnob(F, P, "PitchMulWheel", 102, 3, 2, -20000, 20000, 0, "|Pitch shift multiplicator", Wheel);
  MakeDialogLabel(P, "Time mul", TRect{200, RowTop(3), 290, RowTop(3) + 21})->SetName("TimeMulLabel");
  F->TimeMulWheel = RowKnob(F, P, "TimeMulWheel", 294, 3, 3, -20000, 20000, 0, "|Time stretch multiplicator", Wheel);
  // Row 4 is left out because the knobs of row 3 are taller than a row.
  F->TimeLabel = RowLabel(P, "TimeLabel", "length", 5);
  F->TimeEdit = RowEdit(F, P, "TimeEdit", 5, "|Time stretch absolute length");
  // The form class is spelled out as T since a nullptr handler gives the compiler nothing to
  // deduce it from.
  F->InsBox = RowCheck<T>(F, P, "InsBox", "Insert", 102, 6, true, "|Insert or paste over", nullptr);

  // The top is taken from the first panel, so this one follows when the row count above changes.
  TVectorPanel* Q = CaptionPanel(F, "FormantPanel", "Formant preservation", P->Top() + P->Height(), 7);
  F->FormantPanel = Q;
  RowLabel(Q, "FPCoarseLabel", "Factor coarse", 0);
  F->FPCoarseWheel = RowSlider(F, Q, "FPCoarseWheel", 0, 4, -12, 12, 0, {wwCentered},
                               "|Envelope factor coarse (semitones)", Wheel);
  RowLabel(Q, "FPFineLabel", "fine", 1);
  F->FPFineWheel =
      RowSlider(F, Q, "FPFineWheel", 1, 5, -100, 100, 0, {wwCentered}, "|Envelope factor fine (cents)", Wheel);
  RowLabel(Q, "FPMulLabel", "mul", 2);
  F->FPMulWheel = RowKnob(F, Q, "FPMulWheel", 102, 2, 6, -20000, 20000, 0, "|Envelope factor multiplicator", Wheel);
  MakeDialogLabel(Q, "Order", TRect{200, RowTop(2), 290, RowTop(2) + 21})->SetName("FPOrderLabel");
  F->FPOrderWheel = RowKnob(F, Q, "FPOrderWheel", 294, 2, 7, 8, 512, 128, "|Envelope order", Wheel);
  F->CopyFromPitchBtn = MakeDialogButton(Q, "Copy from pitch", TRect{102, RowTop(5), 222, RowTop(5) + 22});
  F->CopyFromPitchBtn->SetName("CopyFromPitchBtn");
  F->CopyFromPitchBtn->OnClick = TNotifyEvent(F, &T::CopyFromPitchBtnClick);

  ButtonRow(F, &T::ResetBtnClick);
  F->PrevBtn = PreviewButton(F, &T::PrevBtnClick);
}
