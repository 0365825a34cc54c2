/*
 * Offers a quality slider and a bit depth combo in one box, with an accept button under it.
 * BoxLabel measures its parent, so the box is given its bounds before the labels are added. The
 * controls are stacked by fixed tops inside the box.
 */
#include "resources/editor/MEOggOptionsForm.h"

#include "editor/MEOggOptions.h"
#include "resources/editor/METoolLayout.h"

using namespace metool;

namespace {
TQuickLabel* BoxLabel(TWinControl* Parent, const char* Name, const char* Caption, Integer Top) {
  // The right edge follows the parent's width: in a box 163 wide the label runs from 8 to 155,
  // like the controls below it.
  TQuickLabel* l = MakeDialogLabel(Parent, Caption, TRect{8, Top, Parent->Width() - 8, Top + 18});
  l->SetName(Name);
  return l;
}
}  // namespace

void LoadMEOggOptionsForm(TMEOggOptionsForm* F) {
  F->SetName("MEOggOptionsForm");
  F->SetCaption("Ogg Vorbis export");
  F->SetClientSize(163, 168);
  F->FixMinMaxToClient();
  F->KeyPreview = true;
  F->OnKeyDown = TKeyEvent(F, &TMEOggOptionsForm::FormKeyDown);

  auto* Box = new TVectorPanel(F);
  F->OptionsBox = Box;
  Box->SetName("OptionsBox");
  Box->SetAlign(alTop);
  Box->SetBounds(0, 26, 163, 116);
  Box->SetParent(F);
  F->BitrateCaptionLabel = BoxLabel(Box, "BitrateCaptionLabel", "Quality", 2);
  F->BitrateWheel = Slider(F, Box, "BitrateWheel", 0, 0, 10000, 5000, {}, "", &TMEOggOptionsForm::BitrateWheelChange);
  F->BitrateWheel->SetBounds(8, 20, 147, 21);
  // Created without text, with only its place and alignment fixed here.
  F->BitrateLabel = BoxLabel(Box, "BitrateLabel", "", 40);
  F->BitrateLabel->SetAlignment(taCenter);
  F->BitDepthLabel = BoxLabel(Box, "BitDepthLabel", "Bit depth", 56);
  auto* C = new TQuickCombo(F);
  F->BitDepthBox = C;
  C->SetName("BitDepthBox");
  C->SetHint("|Bit depth");
  C->SetBounds(8, 74, 147, 21);
  C->SetStyle(FS_Sober);
  C->QuickFont()->SetName("P_Normal");
  C->QuickFont()->SetColor(0x00C8C8C8);
  // Items and Hints are parallel lists, so an added format needs an entry at the same place in
  // both.
  for (const char* i : {"16Bit int", "24Bit int"}) C->Items->Add(i);
  for (const char* h : {"16Bit integer format", "24Bit integer format"}) C->Hints->Add(h);
  C->SetDefaultValue(0);
  C->SetValue(0);
  C->SetParent(Box);

  F->OkBtn = AcceptButton(F);
}
