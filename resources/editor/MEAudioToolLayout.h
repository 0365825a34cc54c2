// Builders of the audio tools' stored layouts: captioned panels stacked
// under the caption bar, each holding rows of a label and a control.
#pragma once
#include <initializer_list>

#include "resources/editor/METoolLayout.h"
#include "ui/MyTransBtn.h"
#include "ui/QuickMemo.h"

namespace metool {

// Used both as the caption height of a CaptionPanel and as the offset in RowTop, so a change here
// moves the rows along with the caption. CaptionBox has its own height, BoxCaptionHeight.
constexpr Integer PanelCaption = 18;

// A captioned panel of Rows rows at Top (form coordinates); answers it.
inline TVectorPanel* CaptionPanel(TMEBaseModalForm* F, const char* Name, const char* Caption, Integer Top,
                                  Integer Rows) {
  auto* p = new TVectorPanel(F);
  p->SetName(Name);
  p->SetCaption(Caption);
  p->SetCaptionHeight(PanelCaption);
  p->SetStyle(psSober);
  p->QuickFont()->SetName("P_Normal");
  p->QuickFont()->SetColor(0x00C8C8C8);
  p->SetAlign(alTop);
  // The 8 extra pixels are split around the rows: RowTop starts them 4 below the caption, which
  // leaves 4 under the last one. The width is read from the form now, so the form's client width
  // must be set before the panel is built.
  p->SetBounds(0, Top, F->ClientWidth(), PanelCaption + Rows * RowHeight + 8);
  p->SetParent(F);
  return p;
}

// The top of row Row inside a captioned panel.
inline Integer RowTop(Integer Row) { return PanelCaption + 4 + Row * RowHeight; }

// Labels span 8 to 98; the sliders, combos and edits of a row start at 102, which keeps a gap of
// 4.
inline TQuickLabel* RowLabel(TWinControl* Parent, const char* Name, const char* Caption, Integer Row) {
  TQuickLabel* l = MakeDialogLabel(Parent, Caption, TRect{8, RowTop(Row), 98, RowTop(Row) + 21});
  l->SetName(Name);
  return l;
}

// The slider fills the row from 102 to 8 pixels before the parent's right edge: in a parent 400
// wide it gets 290 and ends at 392. Parent must have its final width before the call, since the
// width is computed once here.
template <class F>
TVectorSlider* RowSlider(F* Form, TWinControl* Parent, const char* Name, Integer Row, Integer Tag, Integer Min,
                         Integer Max, Integer Default, TWheelOptions Options, const char* Hint,
                         void (F::*Change)(TObject*)) {
  TVectorSlider* s = Slider(Form, Parent, Name, 0, Min, Max, Default, Options, Hint, Change);
  s->Tag = Tag;
  s->SetBounds(102, RowTop(Row), Parent->Width() - 110, 21);
  return s;
}

// Placed 4 pixels above the row's top, so in row 0 the knob touches the lower edge of the caption
// (18). Left is the caller's choice, which allows several knobs in one row.
template <class F>
TVectorWheel* RowKnob(F* Form, TWinControl* Parent, const char* Name, Integer Left, Integer Row, Integer Tag,
                      Integer Min, Integer Max, Integer Default, const char* Hint, void (F::*Change)(TObject*)) {
  TVectorWheel* w = Knob(Form, Parent, Name, Left, RowTop(Row) - 4, Min, Max, Default, {}, Hint, Change);
  w->Tag = Tag;
  return w;
}

template <class F>
TQuickCombo* RowCombo(F* Form, TWinControl* Parent, const char* Name, Integer Row, std::initializer_list<const char*> Items,
                      Integer Default, const char* Hint, void (F::*Change)(TObject*)) {
  auto* c = new TQuickCombo(Form);
  c->SetName(Name);
  c->SetHint(Hint);
  c->SetBounds(102, RowTop(Row), Parent->Width() - 110, 21);
  c->SetStyle(FS_Sober);
  c->QuickFont()->SetName("P_Normal");
  c->QuickFont()->SetColor(0x00C8C8C8);
  for (const char* i : Items) c->Items->Add(i);
  // The items were added straight to the list, so the combo is told of them by hand before a value
  // is chosen from them.
  c->ItemsChanged(c);
  c->SetDefaultValue(Default);
  c->SetValueEx(Default, false);
  // A null Change leaves the combo without a handler. Attaching it after SetValueEx keeps the
  // start value from calling it.
  if (Change) c->OnChange = TNotifyEvent(Form, Change);
  c->SetParent(Parent);
  return c;
}

template <class F>
TVectorCheckBox* RowCheck(F* Form, TWinControl* Parent, const char* Name, const char* Caption, Integer Left,
                          Integer Row, bool Checked, const char* Hint, void (F::*Click)(TObject*)) {
  auto* b = new TVectorCheckBox(Form);
  b->SetName(Name);
  b->SetBounds(Left, RowTop(Row), 120, 21);
  b->CheckSize = 9;
  // CheckSize is a plain field, so the new size is applied by this call.
  b->UpdateCheckSize();
  b->QuickFont()->SetName("P_Normal");
  b->QuickFont()->SetColor(0x00C8C8C8);
  b->SetCaption(Caption);
  b->SetHint(Hint);
  b->SetDefaultValue(Checked ? 1 : 0);
  b->SetChecked(Checked);
  // Attached after SetChecked, so the initial state does not run Click; a null Click leaves the
  // box without a handler.
  if (Click) b->OnClick = TNotifyEvent(Form, Click);
  b->SetParent(Parent);
  return b;
}

// A single-line numerical edit.
inline TQuickEdit* RowEdit(TMEBaseModalForm* Form, TWinControl* Parent, const char* Name, Integer Row,
                           const char* Hint) {
  // Takes no change handler, unlike the other row builders; a caller that needs one attaches it to
  // the result.
  auto* e = new TQuickEdit(Form);
  e->SetName(Name);
  e->SetHint(Hint);
  e->SetBounds(102, RowTop(Row), 100, 21);
  e->SetOptions(TQuickMemoOptions{qmSingleLine, qmNumerical});
  e->SetColor(0x002B2721);
  e->QuickFont()->SetName("P_Normal");
  e->QuickFont()->SetColor(0xE0E0E0);
  e->SetText("");
  e->SetTabStop(true);
  e->SetParent(Parent);
  return e;
}

// "Preview" (Tag 102): space presses it.
template <class F>
TQuickBtn* PreviewButton(F* Form, void (F::*Click)(TObject*)) {
  // The component name is fixed, so this fits one preview button per form.
  TQuickBtn* b = RowButton(Form, "PrevBtn", "Preview", 102, Click);
  b->AccelKey = 32;
  b->SetParent(Form);
  return b;
}

// The form's client height for panels ending at Bottom and the button row.
inline void FitPanels(TMEBaseModalForm* Form, Integer Bottom) {
  // Adds 30 pixels for the button row and keeps the width: panels ending at 300 give a client
  // height of 330. Call it once the panels' total height is known; the size is set before the
  // limits are fixed to it.
  Form->SetClientSize(Form->ClientWidth(), Bottom + 24 + 6);
  Form->FixMinMaxToClient();
}

// A top-aligned collapsible box with a caption, Height high at Top.
constexpr Integer BoxCaptionHeight = 17;
// Height is the full height including the caption, whereas CaptionPanel works its height out from
// a number of rows.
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

// A check box of row Row (rows from the box's top), right of the labels, checked.
inline TVectorCheckBox* CheckRow(TComponent* Owner, TWinControl* Parent, const char* Name, const char* Caption,
                                 Integer Row, Integer Left = 82) {
  auto* b = new TVectorCheckBox(Owner);
  b->SetName(Name);
  // Adds no caption height, unlike RowTop: row 0 lies at 4 here and at 22 there, so the two are
  // not interchangeable within one parent.
  b->SetBounds(Left, 4 + Row * RowHeight, 190, 17);
  b->CheckSize = 9;
  b->UpdateCheckSize();
  b->QuickFont()->SetName("P_Normal");
  b->QuickFont()->SetColor(0xD3CEC9);
  b->SetCaption(Caption);
  // The box starts checked, but no default value or click handler is set here, in contrast to
  // RowCheck.
  b->SetChecked(true);
  b->SetParent(Parent);
  return b;
}

}  // namespace metool
