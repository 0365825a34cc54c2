/*
 * Gives a dialog its frame properties and event handlers, then a caption bar holding a close
 * button and a hidden maximize button. LoadMEBaseModalForm works from the outside in: the bar is
 * owned by the form, and it must have its width before CaptionButton computes a position from it
 * and parents a button to it. Both helpers take their fonts from named presets through UsePreset.
 * The size limits are fixed at the end, after the client size has been set.
 */
#include "resources/editor/MEBaseModalForm.h"

#include "editor/MEBaseModal.h"
#include "graphics/QuickFont.h"
#include "ui/BaseVectorForm.h"

namespace {
// A negative index or a null preset leaves the font as it was, so an absent preset is not an error
// here. Callers set the colour after this call, so that their colour holds over whatever the
// preset brings.
void UsePreset(TQuickFont* Font, const char* Name) {
  const Integer preset = FindPreset(Name);
  if (preset >= 0)
    if (TQuickFont* p = GetPreset(preset)) Font->AssignFont(p);
}

TSysBtn* CaptionButton(TMEBaseModalForm* Form, TNewCaption* Bar, const char* Name, const char* Caption,
                       const char* Hint, TSysCommand Command, TColor Color, bool Visible) {
  auto* b = new TSysBtn(Form);
  b->SetName(Name);
  // In a bar 310 wide the button starts at 288 and ends at 309. Both buttons begin with these same
  // bounds; the right alignment is what sets them apart.
  b->SetBounds(Bar->Width() - 22, 1, 21, 21);
  b->SetAlign(alRight);
  b->SetVisible(Visible);
  StyleCaptionButton(b);
  b->Margins()->SetBounds(0, 1, 0, 1);
  b->SetCaption(Caption);
  UsePreset(b->QuickFont(), "P_CVGlyphs");
  b->QuickFont()->SetColor(13881289);
  b->SetColor(Color);
  b->SetOptions(TTransBtnOptions{tbTransparent});
  b->SetSpacing(1);
  b->SetSysCommand(Command);
  b->SetHint(Hint);
  b->SetParent(Bar);
  return b;
}
}  // namespace

void LoadMEBaseModalForm(TMEBaseModalForm* Form) {
  Form->SetName("MEBaseModalForm");
  Form->SetBorderStyle(bsNone);
  Form->BorderIcons = TBorderIcons();
  Form->Position = poScreenCenter;
  Form->SetClientSize(310, 253);
  Form->SetColor(6051405);
  Form->Font()->SetName("MS Sans Serif");
  Form->Font()->SetHeight(-11);
  Form->GlassFrame()->SetSheetOfGlass(true);
  Form->PixelsPerInch = 96;
  Form->ScreenSnap = true;
  Form->SnapBuffer = 8;
  Form->Touch()->SetTabletOptions(TTabletOptions{toFlickFallbackKeys});
  Form->OnShow = TNotifyEvent(Form, &TMEBaseModalForm::FormShow);
  Form->OnResize = TNotifyEvent(Form, &TMEBaseModalForm::FormResize);
  Form->OnContextPopup = TContextPopupEvent(Form, &TMEBaseModalForm::FormContextPopup);
  Form->OnAlignInsertBefore = TAlignInsertBeforeEvent(Form, &TMEBaseModalForm::FormAlignInsertBefore);
  Form->OnAlignPosition = TAlignPositionEvent(Form, &TMEBaseModalForm::FormAlignPosition);

  auto* bar = new TNewCaption(Form);
  bar->SetName("NewCaption");
  bar->SetAlign(alTop);
  bar->SetBounds(0, 0, 310, 26);
  bar->SetStyle(CS_Sober);
  bar->SetActiveColor(3880753);
  bar->SetInactiveColor(3880753);
  bar->SetTextActiveColor(13881289);
  bar->SetTextInactiveColor(9670537);
  bar->SetTextLeft(4);
  bar->TextRightGap = 18;
  UsePreset(bar->QuickFont(), "P_LargeTitleBar");
  bar->QuickFont()->SetColor(13881289);
  bar->SetParent(Form);
  Form->NewCaption = bar;

  Form->CloseBtn = CaptionButton(Form, bar, "CloseBtn", "m", "|^^Escape^Close", scClose, 3643135, true);
  // 27 is the key code of Escape, the key that the hint names.
  Form->CloseBtn->AccelKey = 27;
  Form->MaxBtn = CaptionButton(Form, bar, "MaxBtn", "o", "|Maximize / restore", scMaximize, 3643135, false);
  // A fixed size until a tool's layout opens the limits.
  Form->FixMinMaxToClient();
}
