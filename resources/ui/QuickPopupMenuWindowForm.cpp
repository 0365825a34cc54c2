/*
 * Gives a popup-menu window its starting look and input settings, then builds a hidden horizontal
 * scroll bar for it. The bar is set up fully before it gets its parent and is stored in the form's
 * ScrollBar field. Its events, like the form's gesture event, are bound to methods of the form.
 */
#include "resources/ui/QuickPopupMenuWindowForm.h"

#include "graphics/QuickFont.h"
#include "ui/Numb.h"
#include "ui/QuickPopup.h"
#include "vcl/Forms.h"

void LoadQuickPopupMenuWindowForm(TQuickPopupMenuWindow* Form) {
  Form->SetBorderStyle(bsNone);
  Form->BorderIcons = TBorderIcons();
  Form->Position = poDesigned;
  Form->SetColor(clMenu);
  Form->SetFormStyle(fsStayOnTop);
  Form->PixelsPerInch = 96;
  Form->SetBounds(0, 0, 1, 1);
  // Read, changed and written back as a set, so touch options other than these two keep their
  // values.
  TTabletOptions touch = Form->Touch()->TabletOptions();
  touch >> toTouchUIForceOn;
  touch << toTouchUIForceOff;
  Form->Touch()->SetTabletOptions(touch);
  Form->OnGesture = TGestureEvent(Form, &TQuickPopupMenuWindow::FormGesture);

  auto* bar = new TNumBar(Form);
  bar->SetVisible(false);
  bar->SetBounds(0, 0, 100, 17);
  bar->SetOrientation(trHorizontal);
  bar->SetLineSize(50);
  bar->SetPageSize(100);
  bar->SetMax(100);
  bar->SetMoveMax(5);
  bar->MoveSpeed = 32;
  bar->SetOptions(TNumBarOptions{nbInteger, nbElastic, nbAutoElastic, nbSlideKnob, nbUpdateOnChange, nbPaint_Arrows,
                                 nbPaint_Handle});
  bar->SetSmoothingTime(350);
  bar->SetInertiaTime(1500);
  bar->SetArrowsWidth(23);
  bar->SetBtnStyle(FS_VectorTransparent);
  bar->SetStyle(ssSimpleOpaque);
  bar->OnChange = TNotifyEvent(Form, &TQuickPopupMenuWindow::ScrollBarChange);
  bar->OnSetKnobWidth = TSetKnobWidth(Form, &TQuickPopupMenuWindow::ScrollBarSetKnobWidth);
  // Without a usable preset the bar keeps the font it was created with.
  Integer preset = FindPreset("P_Normal");
  if (preset >= 0)
    if (TQuickFont* p = GetPreset(preset)) bar->QuickFont()->AssignFont(p);
  bar->SetParent(Form);
  Form->ScrollBar = bar;
}
