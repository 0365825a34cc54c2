#include "resources/ui/QuickPopupMenuWindowForm.h"

#include "vcl/Forms.h"

void LoadQuickPopupMenuWindowForm(TCustomForm* Form) {
  Form->SetBorderStyle(bsNone);
  Form->BorderIcons = TBorderIcons();
  Form->Position = poDesigned;
  Form->SetColor(clMenu);
  Form->SetFormStyle(fsStayOnTop);
  Form->PixelsPerInch = 96;
  Form->SetBounds(0, 0, 1, 1);
  TTabletOptions touch = Form->Touch()->TabletOptions();
  touch >> toTouchUIForceOn;
  touch << toTouchUIForceOff;
  Form->Touch()->SetTabletOptions(touch);
}
