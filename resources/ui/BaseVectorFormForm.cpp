/*
 * Gives the base dialog form its stored state: first the window's own properties, then the caption
 * bar, then the five caption buttons from a table. The bar is stored in Form->NewCaption and the
 * buttons, parented to the bar, in the fields their rows name. Forms built on this one can
 * therefore change the bar and its buttons once this has run, as the name edit form does.
 */
#include "resources/ui/BaseVectorFormForm.h"

#include "graphics/QuickFont.h"
#include "ui/BaseVectorForm.h"

namespace {
// Copies a named font preset into Font. If the name is unknown (a negative index) or the preset is
// null, the font stays as it was and nothing is reported.
void UsePreset(TQuickFont* Font, const char* Name) {
  const Integer preset = FindPreset(Name);
  if (preset >= 0)
    if (TQuickFont* p = GetPreset(preset)) Font->AssignFont(p);
}

struct TSysBtnRow {
  // A pointer to the form's member, so that one loop can store each button in its own field.
  TSysBtn* TTWBaseVectorForm::*Field;
  TAlign Align;
  bool Visible;
  const char* Caption;
  const char* Preset;
  TColor Color;
  TTransBtnOptions Options;
  Integer Spacing;
  TSysCommand Command;
  const char* Hint;
  Integer DesignedLeft;
};
}  // namespace

void LoadTWBaseVectorForm(TTWBaseVectorForm* Form) {
  Form->SetBorderStyle(bsNone);
  Form->BorderIcons = TBorderIcons();
  Form->Position = poDesigned;
  Form->SetBounds(353, 656, 322, 253);
  // Without a border the client area is the whole window, so this agrees with the 322 x 253 set
  // just before.
  Form->SetClientSize(322, 253);
  Form->SetColor(3880753);
  Form->Font()->SetName("MS Sans Serif");
  Form->Font()->SetHeight(-11);
  Form->GlassFrame()->SetSheetOfGlass(true);
  Form->PixelsPerInch = 96;
  Form->Touch()->SetTabletOptions(TTabletOptions{toFlickFallbackKeys});
  Form->OnAlignInsertBefore = TAlignInsertBeforeEvent(Form, &TTWBaseVectorForm::FormAlignInsertBefore);
  Form->OnAlignPosition = TAlignPositionEvent(Form, &TTWBaseVectorForm::FormAlignPosition);

  auto* bar = new TNewCaption(Form);
  bar->SetAlign(alTop);
  bar->SetBounds(0, 0, 322, 26);
  bar->SetAlignWithMargins(true);
  bar->Margins()->SetBounds(0, 0, 0, 0);
  // Left, top, right and bottom, not a position and size: inside the 26-pixel bar 1 + 2 rows go to
  // padding and 23 remain.
  bar->Padding()->SetBounds(1, 1, 1, 2);
  bar->SetStyle(CS_Sober);
  bar->SetActiveColor(3880753);
  bar->SetInactiveColor(3880753);
  bar->SetTextActiveColor(13881289);
  bar->SetTextInactiveColor(9670537);
  bar->SetTextLeft(4);
  bar->TextRightGap = 18;
  bar->Font()->SetName("Arial");
  bar->Font()->SetHeight(-11);
  bar->Font()->SetStyle(TFontStyles{fsBold});
  bar->Font()->SetColor(10525586);
  UsePreset(bar->QuickFont(), "P_LargeTitleBar");
  bar->QuickFont()->SetColor(13881289);
  bar->Touch()->InteractiveGestures = TInteractiveGestures{igPan, igTwoFingerTap};
  bar->Touch()->InteractiveGestureOptions = TInteractiveGestureOptions{};
  bar->Touch()->SetTabletOptions(TTabletOptions{toPressAndHold});
  bar->SetParent(Form);
  Form->NewCaption = bar;

  // The designed left edges of the right-hand buttons step by the button width, 21: 237, 258, 279,
  // 300. The last ends at 321, which is the bar's 322 less its right padding of 1.
  const TSysBtnRow rows[] = {
      {&TTWBaseVectorForm::MenuBtn, alLeft, false, "", "P_LargeTitleBar", 3643135,
       TTransBtnOptions{tbDirectClick, tbTransparent, tbDownArrow}, 5, scNone, "|Options", 1},
      {&TTWBaseVectorForm::CaptionizeBtn, alRight, false, "q", "P_CVGlyphs", 16692280,
       TTransBtnOptions{tbTransparent}, 1, scCaptionize, "|Captionize", 237},
      {&TTWBaseVectorForm::MinBtn, alRight, false, "n", "P_CVGlyphs", 16692280, TTransBtnOptions{tbTransparent}, 1,
       scMinimize, "|Minimize", 258},
      {&TTWBaseVectorForm::MaxBtn, alRight, false, "o", "P_CVGlyphs", 16692280, TTransBtnOptions{tbTransparent}, 1,
       scMaximize, "|Maximize / restore", 279},
      {&TTWBaseVectorForm::CloseBtn, alRight, true, "m", "P_CVGlyphs", 3643135, TTransBtnOptions{tbTransparent}, 1,
       scClose, "|^^Escape^Close", 300},
  };
  for (const TSysBtnRow& r : rows) {
    auto* b = new TSysBtn(Form);
    b->SetBounds(r.DesignedLeft, 1, 21, 21);
    b->SetAlign(r.Align);
    b->SetVisible(r.Visible);
    // Called before the row's own values are applied, so that margins, colour, options and spacing
    // from the table have the last word.
    StyleCaptionButton(b);
    b->Margins()->SetBounds(0, 1, r.Field == &TTWBaseVectorForm::MenuBtn ? 1 : 0, 1);
    b->SetCaption(r.Caption);
    UsePreset(b->QuickFont(), r.Preset);
    b->QuickFont()->SetColor(13881289);
    b->SetColor(r.Color);
    b->SetOptions(r.Options);
    b->SetSpacing(r.Spacing);
    b->SetSysCommand(r.Command);
    b->SetHint(r.Hint);
    // Holds for the menu button's row alone. It opens a menu on a left click instead of running a
    // system command; the menu itself is not assigned here.
    if (r.Command == scNone) {
      b->PopupAlign = Popup_Bottom;
      b->PopupButton = mbLeft;
    }
    // 27 is the virtual key code of Escape, as the hint says.
    if (r.Command == scClose) b->AccelKey = 27;
    b->SetParent(bar);
    Form->*r.Field = b;
  }
}
