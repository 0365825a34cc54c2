/*
 * Stacks two caption panels in a narrow dialog, the second placed by the measured bottom of the
 * first. The row helpers create the controls for a wider layout with labels at the left, so this
 * code puts each label on a row of its own and then stretches the combo or slider below it to the
 * panel's width. The button row comes last, with its buttons narrowed to fit.
 */
#include "editor/MEClawTool.h"
#include "editor/MEStretchTool.h"
#include "resources/editor/MEAudioToolForms.h"
#include "resources/editor/MEAudioToolLayout.h"

using namespace metool;

void LoadMEClawToolForm(TMEClawToolForm* F) {
  using T = TMEClawToolForm;
  F->SetName("MEClawToolForm");
  F->SetCaption("Claw machine");
  F->SetClientSize(172, 331);
  F->KeyPreview = true;
  F->OnKeyDown = TKeyEvent(F, &T::FormKeyDown);

  // The last argument counts rows: 0 and 2 hold labels, 1 and 3 their combos and 4 the check box.
  // Adding a control means raising it.
  TVectorPanel* P = CaptionPanel(F, "TimePanel", "Block extraction", 26, 5);
  F->TimePanel = P;
  // Narrow rows: the label above its control.
  MakeDialogLabel(P, "Period", TRect{8, RowTop(0), 160, RowTop(0) + 21})->SetName("UnitLabel");
  F->UnitSelect = RowCombo<T>(F, P, "UnitSelect", 1,
                              {"1/4 beat", "1/2 beat", "Beat", "2 beats", "4 beats", "8 beats", "16 beats"}, 2, "",
                              nullptr);
  MakeDialogLabel(P, "Trash every", TRect{8, RowTop(2), 160, RowTop(2) + 21})->SetName("TrashLabel");
  F->TrashSelect = RowCombo<T>(F, P, "TrashSelect", 3,
                               {"1/4", "2/4", "3/4", "4/4", "-", "1/3", "2/3", "3/3", "-", "1/2", "2/2"}, 3, "",
                               nullptr);
  F->SnapBox = RowCheck<T>(F, P, "SnapBox", "Snap to markers", 8, 4, true, "", nullptr);
  // RowCombo has already chosen a row, so the top is kept and only the left edge, width and height
  // are replaced.
  for (TControl* C : std::initializer_list<TControl*>{F->UnitSelect, F->TrashSelect})
    C->SetBounds(8, C->Top(), P->Width() - 16, 21);

  TVectorPanel* Q = CaptionPanel(F, "StretchPanel", "Compensation stretching", P->Top() + P->Height(), 4);
  F->StretchPanel = Q;
  MakeDialogLabel(Q, "Method", TRect{8, RowTop(0), 160, RowTop(0) + 21})->SetName("StretchModeLabel");
  F->StretchModeSelect = RowCombo<T>(F, Q, "StretchModeSelect", 1, {}, 1, "", nullptr);
  // The combo was created with an empty list, so the default and the value are set again once the
  // methods are in it.
  FillStretchMethods(F->StretchModeSelect, true);
  F->StretchModeSelect->SetDefaultValue(1);
  F->StretchModeSelect->SetValueEx(1, false);
  F->StretchModeSelect->SetBounds(8, RowTop(1), Q->Width() - 16, 21);
  MakeDialogLabel(Q, "Amount", TRect{8, RowTop(2), 160, RowTop(2) + 21})->SetName("TimeMulLabel");
  F->TimeMulWheel = RowSlider(F, Q, "TimeMulWheel", 3, 1, 0, 1000, 0, {}, "|Compensation", &T::TimeMulWheelChange);
  F->TimeMulWheel->SetBounds(8, RowTop(3), Q->Width() - 16, 21);

  // The loop below goes through ResetBtn, PrevBtn and OkBtn, so the row and the preview button
  // must both exist by then. Three buttons of 54 take 162 of the 172 pixels.
  ButtonRow(F, &T::ResetBtnClick);
  F->PrevBtn = PreviewButton(F, &T::PrevBtnClick);
  // Three buttons in the narrow row.
  for (TControl* B : std::initializer_list<TControl*>{F->ResetBtn, F->PrevBtn, F->OkBtn}) B->SetBounds(0, 0, 54, 24);
}
