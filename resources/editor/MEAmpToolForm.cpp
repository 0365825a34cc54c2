/*
 * Builds the amp tool's controls in code and stores them in the form's fields with their ranges,
 * defaults and handlers. The loader sizes the form first, then fills a panel with the knobs,
 * sliders, labels and the panning combo, and puts the buttons on the form itself, below the panel.
 * Knobs and sliders report changes to one shared handler, CFWheelRelease, and carry distinct Tags
 * from 0 to 4. The buttons come last and in the order they are meant to have in the row, because
 * the form's insert-order event is cleared.
 */
#include "resources/editor/MEAmpToolForm.h"

#include "editor/MEAmpTool.h"
#include "resources/editor/METoolLayout.h"

using namespace metool;

namespace {
// The text is centred on Left + Width / 2, so callers choose both to match the control below:
// LVolLabel at 7, 60 wide, centres on 37, as does its slider at 22, 30 wide.
TQuickLabel* Caption(TWinControl* Parent, const char* Name, const char* Text, Integer Left, Integer Top, Integer Width) {
  TQuickLabel* l = MakeDialogLabel(Parent, Text, TRect{Left, Top, Left + Width, Top + 16});
  l->SetName(Name);
  l->SetAlignment(taCenter);
  return l;
}

// A vertical volume slider, centred, with its fill colour.
TVectorSlider* Volume(TMEAmpToolForm* F, TWinControl* Parent, const char* Name, Integer Tag, Integer Left,
                      TColor Fill, const char* Hint) {
  // The default of 256 sits three quarters up the -512..512 range, not in its middle. The final
  // place comes from SetBounds below.
  TVectorSlider* s = Slider(F, Parent, Name, 0, -512, 512, 256, {wwCentered}, Hint, &TMEAmpToolForm::CFWheelRelease);
  s->Tag = Tag;
  s->SetOrientation(trVertical);
  s->FillColor = Fill;
  s->SetBounds(Left, 92, 30, 220);
  s->OnAdjustParams = TOnAdjustParams_VectorSlider(F, &TMEAmpToolForm::VolWheelAdjustParams);
  return s;
}
}  // namespace

void LoadMEAmpToolForm(TMEAmpToolForm* F) {
  F->SetName("MEAmpToolForm");
  F->SetCaption("Amp");
  F->SetClientSize(190, 419);
  // With KeyPreview the form gets key presses before the focused control does, which FormKeyDown
  // relies on.
  F->KeyPreview = true;
  F->OnKeyDown = TKeyEvent(F, &TMEAmpToolForm::FormKeyDown);
  // The button row keeps its creation order.
  F->OnAlignInsertBefore = TAlignInsertBeforeEvent();

  auto* P = new TVectorPanel(F);
  F->PatternBox = P;
  P->SetName("PatternBox");
  P->SetStyle(psSober);
  P->SetAlign(alTop);
  // The panel leaves 26 pixels above it and 30 below for the button row: 419 - 26 - 30 = 363 high,
  // ending at 389.
  P->SetBounds(0, 26, 190, 419 - 26 - 30);
  P->SetParent(F);

  const auto Change = &TMEAmpToolForm::CFWheelRelease;
  F->SSWheel = Knob(F, P, "SSWheel", 38, 12, -256, 256, 0, {wwCentered, wwPause}, "|Stereo separation", Change);
  F->SSWheel->Tag = 0;
  F->SSWheel->OnAdjustParams = TAdjustVectorWheelEvent(F, &TMEAmpToolForm::SSWheelAdjustParams);
  F->SSLabel = Caption(P, "SSLabel", "Stereo sep", 13, 46, 80);
  F->PanWheel = Knob(F, P, "PanWheel", 122, 12, -256, 256, 0, {wwCentered, wwPause}, "|Panning", Change);
  F->PanWheel->Tag = 1;
  F->PanWheel->OnAdjustParams = TAdjustVectorWheelEvent(F, &TMEAmpToolForm::PanWheelAdjustParams);
  F->PanLabel = Caption(P, "PanLabel", "Panning", 97, 46, 80);

  // Left, master, right.
  F->LVolWheel = Volume(F, P, "LVolWheel", 3, 22, 4242687, "|Left channel volume");
  F->VolWheel = Volume(F, P, "VolWheel", 2, 80, 13354945, "|Volume");
  F->RVolWheel = Volume(F, P, "RVolWheel", 4, 138, 3234559, "|Right channel volume");
  F->LVolLabel = Caption(P, "LVolLabel", "Left", 7, 72, 60);
  F->VolLabel = Caption(P, "VolLabel", "Left / Right", 55, 72, 80);
  F->RVolLabel = Caption(P, "RVolLabel", "Right", 123, 72, 60);

  auto* M = new TQuickCombo(F);
  F->CircPanBox = M;
  M->SetName("CircPanBox");
  M->SetHint("|Panning law");
  M->SetBounds(40, 328, 110, 22);
  M->SetStyle(FS_Sober);
  M->QuickFont()->SetName("P_Normal");
  M->QuickFont()->SetColor(0x00C8C8C8);
  for (const char* item : {"Circular", "Triangular"}) M->Items->Add(item);
  M->SetDefaultValue(0);
  M->SetValue(0);
  M->SetParent(P);

  // Reset, Accept, Preview.
  F->ResetBtn = RowButton(F, "ResetBtn", "Reset", 100, &TMEAmpToolForm::ResetBtnClick);
  F->ResetBtn->SetParent(F);
  F->OkBtn = AcceptButton(F);
  F->PrevBtn = RowButton(F, "PrevBtn", "Preview", 102, &TMEAmpToolForm::PrevBtnClick);
  // 32 is the code of the space key.
  F->PrevBtn->AccelKey = 32;
  F->PrevBtn->SetParent(F);
  // Three buttons share the narrow row.
  for (TControl* B : std::initializer_list<TControl*>{F->ResetBtn, F->OkBtn, F->PrevBtn}) B->SetWidth(60);
  F->FixMinMaxToClient();
}
