#include "ui/BaseVectorForm.h"

#include "resources/ui/BaseVectorFormForm.h"

TTWBaseVectorForm::TTWBaseVectorForm(TComponent* AOwner) : TVectorForm(AOwner) {
  LoadTWBaseVectorForm(this);
  FixMinMaxToClient();
}

bool TTWBaseVectorForm::FormAlignInsertBefore(TWinControl*, TControl* C1, TControl* C2) { return C1->Tag < C2->Tag; }

void TTWBaseVectorForm::FormAlignPosition(TWinControl*, TControl* Control, Integer& NewLeft, Integer& NewTop,
                                          Integer& NewWidth, Integer&, TRect& AlignRect) {
  if (Control->Tag < 100 || Control->Tag > 130) return;
  NewTop = AlignRect.Top - GetControlDispMetrics(this)->LineWidth;
  NewLeft = Control->Tag == 100 ? AlignRect.Left : AlignRect.Right - NewWidth;
}
