// Builders shared by the envelope tools' stored layouts: a top-aligned box
// holding rows of a label and a horizontal slider (or a knob), and the
// custom-aligned buttons of the bottom row.
#pragma once
#include "editor/MEBaseModal.h"
#include "ui/BaseVectorForm.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"
#include "vcl/ExtCtrls.h"

namespace metool {

constexpr Integer RowHeight = 24;

// The box under the caption bar that the controls sit on; the button row
// hangs below it.
inline TVectorPanel* ControlBox(TMEBaseModalForm* F, Integer Height) {
  auto* p = new TVectorPanel(F);
  p->SetName("ControlBox");
  p->SetAlign(alTop);
  p->SetBounds(0, 26, F->ClientWidth(), Height);
  p->SetParent(F);
  return p;
}

inline TQuickLabel* Label(TWinControl* Parent, const char* Name, const char* Caption, Integer Row) {
  TQuickLabel* l = MakeDialogLabel(Parent, Caption, TRect{8, 4 + Row * RowHeight, 78, 4 + Row * RowHeight + 21});
  l->SetName(Name);
  return l;
}

inline void Range(TCustomSelector* S, Integer Min, Integer Max, Integer Default) {
  S->SetMin(Min);
  S->SetMax(Max);
  S->SetValue(Default);
  S->SetDefaultValue(Default);
}

// A horizontal slider of row Row, right of its label.
template <class F>
TVectorSlider* Slider(F* Form, TWinControl* Parent, const char* Name, Integer Row, Integer Min, Integer Max,
                      Integer Default, TWheelOptions Options, const char* Hint, void (F::*Change)(TObject*)) {
  auto* s = new TVectorSlider(Form);
  s->SetName(Name);
  s->SetHint(Hint);
  s->SetOrientation(trHorizontal);
  s->SetOptions(Options + wwSmoothing);
  Range(s, Min, Max, Default);
  s->VectorOptions << vwFillRail;
  s->RailStyle = VSR_AltGauge;
  s->SetHandleStyle(VSH_ChromeKnob);
  s->SetPointerStyle(VSP_ColorLine);
  s->SetHandleSize(15);
  s->FXWhen = FX_OnOver;
  s->SetBounds(82, 4 + Row * RowHeight, Parent->Width() - 90, 21);
  s->OnChange = TNotifyEvent(Form, Change);
  s->SetParent(Parent);
  return s;
}

// A knob at (Left, Top).
template <class F>
TVectorWheel* Knob(F* Form, TWinControl* Parent, const char* Name, Integer Left, Integer Top, Integer Min,
                   Integer Max, Integer Default, TWheelOptions Options, const char* Hint,
                   void (F::*Change)(TObject*)) {
  auto* w = new TVectorWheel(Form);
  w->SetName(Name);
  w->SetHint(Hint);
  w->SetOptions(Options + wwSmoothing);
  Range(w, Min, Max, Default);
  w->SetBounds(Left, Top, 30, 30);
  w->OnChange = TNotifyEvent(Form, Change);
  w->SetParent(Parent);
  return w;
}

// A button of the bottom row.
template <class F>
TQuickBtn* RowButton(F* Form, const char* Name, const char* Caption, Integer Tag, void (F::*Click)(TObject*)) {
  TQuickBtn* b = MakeDialogButton(Form, Caption, TRect{0, 0, 72, 24});
  b->SetName(Name);
  b->Tag = Tag;
  b->SetAlign(alCustom);
  if (Click) b->OnClick = TNotifyEvent(Form, Click);
  return b;
}

// "Accept" (Tag 101): ends the run with modal result 1; Enter presses it.
inline TSysBtn* AcceptButton(TMEBaseModalForm* Form) {
  auto* b = new TSysBtn(Form);
  b->SetName("OkBtn");
  b->SetBounds(0, 0, 72, 24);
  b->SetStyle(FS_Sober);
  b->QuickFont()->SetName("P_Normal");
  b->QuickFont()->SetColor(0xC8C8C8);
  b->SetCaption("Accept");
  b->SetOptions(TTransBtnOptions());
  b->SetSysCommand(scModalOk);
  b->AccelKey = 13;
  b->Tag = 101;
  b->SetAlign(alCustom);
  b->SetParent(Form);
  return b;
}

// "Reset" (Tag 100, Click) and "Accept" (Tag 101) into the form's
// ResetBtn and OkBtn.
template <class F>
void ButtonRow(F* Form, void (F::*Click)(TObject*)) {
  Form->ResetBtn = RowButton(Form, "ResetBtn", "Reset", 100, Click);
  Form->ResetBtn->SetParent(Form);
  Form->OkBtn = AcceptButton(Form);
}

// The 50 ms one-shot re-run timer, off until a change starts it.
template <class F>
TTimer* UpdateTimer(F* Form, void (F::*Timer)(TObject*)) {
  auto* t = new TTimer(Form);
  t->SetEnabled(false);
  t->SetInterval(50);
  t->OnTimer = TNotifyEvent(Form, Timer);
  return t;
}

// The form's client height for a control box of Height and the button row.
inline void FitHeight(TMEBaseModalForm* Form, Integer BoxHeight) {
  Form->SetClientSize(Form->ClientWidth(), 26 + BoxHeight + 24 + 6);
  Form->FixMinMaxToClient();
}

}  // namespace metool
