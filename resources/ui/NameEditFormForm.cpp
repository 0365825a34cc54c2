#include "resources/ui/NameEditFormForm.h"

#include "graphics/QuickFont.h"
#include "resources/ui/BaseVectorFormForm.h"
#include "ui/NameEdit.h"

namespace {
void UsePreset(TQuickFont* Font, const char* Name) {
  const Integer preset = FindPreset(Name);
  if (preset >= 0)
    if (TQuickFont* p = GetPreset(preset)) Font->AssignFont(p);
}
}  // namespace

void LoadNameEditForm(TNameEditForm* Form) {
  LoadTWBaseVectorForm(Form);
  Form->SetClientSize(233, 75);
  Form->SetColor(0x002B2721);
  Form->KeyPreview = true;
  Form->OnKeyDown = TKeyEvent(Form, &TNameEditForm::NameEditKeyDown);

  auto* edit = new TQuickEdit(Form);
  edit->SetAlign(alClient);
  edit->SetBounds(0, 26, 233, 49);
  UsePreset(edit->QuickFont(), "P_Large");
  edit->SetTransparent(true);
  // Enter and Escape reach the form: Enter accepts, Escape closes.
  edit->SetOptions(TQuickMemoOptions{qmSingleLine, qmNoUnfocus});
  edit->SetText("Name");
  edit->SetTabStop(true);
  edit->SetParent(Form);
  Form->NameEdit = edit;
  Form->SetActiveControl(edit);

  auto* ok = new TSysBtn(Form);
  ok->SetBounds(190, 1, 21, 21);
  ok->SetAlign(alRight);
  ok->SetAlignWithMargins(true);
  ok->Margins()->SetBounds(0, 1, 0, 1);
  ok->SetCursor(crHandPoint);
  ok->SetParentFont(false);
  ok->SetParentColor(false);
  ok->SetStyle(FS_SoberOutlineTransparent);
  ok->SetAllCorners(BC_Bean);
  ok->SetFXType(FX_Blend);
  ok->FXWhen = FX_OnOver;
  ok->SetCaption("\xEF\x82\xAA");  // the OK mark
  UsePreset(ok->QuickFont(), "P_CVGlyphs");
  ok->SetSysCommand(scModalOk);
  ok->SetHint("|Accept");
  ok->AccelKey = 13;
  ok->SetParent(Form->NewCaption);
  Form->OkBtn = ok;
  Form->MenuBtn->SetHint("|Presets");
}
