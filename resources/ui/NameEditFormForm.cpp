/*
 * Turns the loaded base dialog into a small name editor: it shrinks the window, fills it with one
 * edit field and adds the colour, icon and OK buttons and a search label. The three popup menus
 * are created before the buttons that open them. It uses the caption bar and menu button of the
 * base form, so the base layout has to be loaded first.
 */
#include "resources/ui/NameEditFormForm.h"

#include "graphics/QuickFont.h"
#include "ui/NameEdit.h"

namespace {
void UsePreset(TQuickFont* Font, const char* Name) {
  const Integer preset = FindPreset(Name);
  if (preset >= 0)
    if (TQuickFont* p = GetPreset(preset)) Font->AssignFont(p);
}
}  // namespace

// The base form's stored form is already loaded by its constructor.
void LoadNameEditForm(TNameEditForm* Form) {
  // 26 rows for the caption bar plus 49 for the edit row make 75.
  Form->SetClientSize(233, 75);
  Form->SetColor(0x002B2721);
  // Lets the form see key presses before the focused edit field does, which NameEditKeyDown
  // depends on.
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
  // Must come after SetParent: the VCL refuses an active control that does not belong to the form.
  Form->SetActiveControl(edit);

  Form->OnActivate = TNotifyEvent(Form, &TNameEditForm::FormActivate);
  // Creates a menu with the shared options and its open handler; the form owns the result.
  auto menu = [&](TOnOpenWindow OnOpen) {
    auto* m = new TQuickPopupMenu(Form);
    m->SetOptions(TQuickPopupOptions{poHideGutter, poHideSubArrows, poMultiAlphaBlend, poScrollOnMouseWheel});
    m->OnOpenWindow = OnOpen;
    return m;
  };
  Form->ColMenu = menu(TOnOpenWindow(Form, &TNameEditForm::ColMenuOpenWindow));
  Form->ColMenu->OnPopup = TNotifyEvent(Form, &TNameEditForm::ColMenuPopup);
  Form->ColMenu->OnSelectItem = TOnSelectItem(Form, &TNameEditForm::ColMenuSelectItem);
  Form->IconMenu = menu(TOnOpenWindow(Form, &TNameEditForm::IconMenuOpenWindow));
  Form->IconMenu->OnPopup = TNotifyEvent(Form, &TNameEditForm::IconMenuPopup);
  Form->IconMenu->OnSelectItem = TOnSelectItem(Form, &TNameEditForm::IconMenuSelectItem);
  Form->PresetsMenu = menu(TOnOpenWindow(Form, &TNameEditForm::PresetsMenuOpenWindow));
  // Replaces the whole option set given by the lambda, so this menu keeps its gutter and submenu
  // arrows.
  Form->PresetsMenu->SetOptions(TQuickPopupOptions{poMultiAlphaBlend, poScrollOnMouseWheel});

  const char* hints[] = {"|^^F2 / F3^Select color", "|^d^^F2 / F3^Select color 2 (Shift + right click to copy color 1)"};
  for (Integer i = 0; i < 2; ++i) {
    auto* b = new TQuickBtn(Form);
    b->Tag = i + 1;
    // The buttons start at 183 and 208, and the second ends at 233, the form's width. Only the
    // first is visible at the start.
    b->SetBounds(183 + 25 * i, 26, 25, 49);
    b->SetStyle(FS_ColorBtn);
    b->SetCornerStyle(0, BC_Arrow_Out_H);
    b->SetCornerStyle(3, BC_Arrow_Out_H);
    b->SetHint(hints[i]);
    b->OnMouseDown = TMouseEvent(Form, &TNameEditForm::ColorBtnMouseDown);
    b->SetPopupMenu(Form->ColMenu);
    b->PopupButton = mbLeft;
    b->BeforePopup = TBeforePopup(Form, &TNameEditForm::ColorBtnBeforePopup);
    b->SetVisible(i == 0);
    b->SetParent(Form);
    (i == 0 ? Form->Color1Btn : Form->Color2Btn) = b;
  }

  auto* icon = new TSysBtn(Form);
  icon->SetBounds(0, 26, 32, 49);
  icon->SetSysCommand(scNone);
  icon->SetStyle(FS_SoberOutlineTransparent);
  icon->SetAllCorners(BC_Bean);
  UsePreset(icon->QuickFont(), "P_CVGlyphs");
  icon->PopupAlign = Popup_Bottom;
  icon->SetHint("|^^F5^Icon");
  icon->SetPopupMenu(Form->IconMenu);
  icon->PopupButton = mbLeft;
  icon->BeforePopup = TBeforePopup(Form, &TNameEditForm::BelowDialogBeforePopup);
  icon->SetParent(Form);
  Form->IconBtn = icon;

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
  // 13 is the virtual key code of Enter. Together with scModalOk it makes Enter accept the dialog.
  ok->AccelKey = 13;
  // Sits in the base form's caption bar, next to the close button that answers to Escape.
  ok->SetParent(Form->NewCaption);
  Form->OkBtn = ok;
  Form->MenuBtn->SetHint("|Presets");
  // Gives the base form's menu button the menu it was loaded without.
  Form->MenuBtn->SetPopupMenu(Form->PresetsMenu);
  Form->MenuBtn->PopupButton = mbLeft;
  Form->MenuBtn->PopupAlign = Popup_Bottom;
  Form->MenuBtn->BeforePopup = TBeforePopup(Form, &TNameEditForm::BelowDialogBeforePopup);

  auto* search = new TQuickLabel(Form);
  search->SetOptions(TQuickLabelOptions{});
  // Starts at x = 32, directly right of the icon button, and stays hidden at first.
  search->SetBounds(32, 26, 24, 49);
  UsePreset(search->QuickFont(), "P_CVGlyphs");
  search->SetCaption("\xEF\x81\x9B");  // the magnifier, U+F05B
  search->SetAlignment(taCenter);
  search->SetLayout(tlCenter);
  search->SetVisible(false);
  search->SetParent(Form);
  Form->SearchLabel = search;
}
