// Builders shared by the audio tools' stored layouts (on top of the
// envelope tools' ones): a captioned box, a check box row and the
// "Preview" button of the bottom row.
#pragma once
#include "resources/editor/METoolLayout.h"
#include "ui/MyTransBtn.h"

namespace metool {

constexpr Integer BoxCaptionHeight = 17;

// A top-aligned collapsible box with a caption, Height high at Top.
inline TVectorPanel* CaptionBox(TMEBaseModalForm* F, const char* Name, const char* Caption, Integer Top,
                                Integer Height) {
  auto* Box = new TVectorPanel(F);
  Box->SetName(Name);
  Box->QuickFont()->SetName("P_Normal");
  Box->QuickFont()->SetColor(0xD3CEC9);
  Box->SetBorderStyle(TQuickBorderStyle::bsFlatSingle);
  Box->SetCaptionHeight(BoxCaptionHeight);
  Box->SetCaption(Caption);
  Box->SetScrollOptions(TQuickScrollBoxOptions{sbCollapsible, sbCollapseArrowOnly, sbAutoPadding});
  Box->SetAlign(alTop);
  Box->SetBounds(0, Top, F->ClientWidth(), Height);
  Box->SetParent(F);
  return Box;
}

// A check box of row Row, right of the labels, checked.
inline TVectorCheckBox* CheckRow(TComponent* Owner, TWinControl* Parent, const char* Name, const char* Caption,
                                 Integer Row, Integer Left = 82) {
  auto* b = new TVectorCheckBox(Owner);
  b->SetName(Name);
  b->SetBounds(Left, 4 + Row * RowHeight, 190, 17);
  b->CheckSize = 9;
  b->UpdateCheckSize();
  b->QuickFont()->SetName("P_Normal");
  b->QuickFont()->SetColor(0xD3CEC9);
  b->SetCaption(Caption);
  b->SetChecked(true);
  b->SetParent(Parent);
  return b;
}

// "Preview" (Tag 102, Click); space presses it.
template <class F>
TQuickBtn* PreviewButton(F* Form, void (F::*Click)(TObject*)) {
  TQuickBtn* b = RowButton(Form, "PrevBtn", "Preview", 102, Click);
  b->AccelKey = 32;
  b->SetParent(Form);
  return b;
}

}  // namespace metool
