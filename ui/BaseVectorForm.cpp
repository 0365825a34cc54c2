/*
 * Builds the frame shared by the small dialogs and supplies the pieces their forms are assembled
 * from. The constructor loads the stored form, and the two align methods order and place
 * custom-aligned controls by Tag. The free functions make labels and buttons, style caption
 * buttons and put a finished dialog over its owner.
 */
#include "ui/BaseVectorForm.h"

#include "resources/ui/BaseVectorFormForm.h"
#include "win/WinScreen.h"

TTWBaseVectorForm::TTWBaseVectorForm(TComponent* AOwner) : TVectorForm(AOwner) {
  LoadTWBaseVectorForm(this);
  FixMinMaxToClient();
}

// The strict comparison means that of two controls with equal Tags neither goes before the other.
bool TTWBaseVectorForm::FormAlignInsertBefore(TWinControl*, TControl* C1, TControl* C2) { return C1->Tag < C2->Tag; }

void TTWBaseVectorForm::FormAlignPosition(TWinControl*, TControl* Control, Integer& NewLeft, Integer& NewTop,
                                          Integer& NewWidth, Integer&, TRect& AlignRect) {
  if (Control->Tag < 100 || Control->Tag > 130) return;
  NewTop = AlignRect.Top - GetControlDispMetrics(this)->LineWidth;
  NewLeft = Control->Tag == 100 ? AlignRect.Left : AlignRect.Right - NewWidth;
}

TQuickLabel* MakeDialogLabel(TWinControl* Parent, const char* Caption, TRect R) {
  auto* l = new TQuickLabel(Parent);
  l->SetOptions(TQuickLabelOptions{loVCenter, loTransparent, loNoClicks, loNoMoveUp});
  l->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  l->QuickFont()->SetName("P_Normal");
  l->QuickFont()->SetColor(0xD3CEC9);
  l->SetCaption(Caption);
  l->SetParent(Parent);
  return l;
}

TQuickBtn* MakeDialogButton(TWinControl* Parent, const char* Caption, TRect R) {
  auto* b = new TQuickBtn(Parent);
  b->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  b->SetStyle(FS_Sober);
  b->QuickFont()->SetName("P_Normal");
  b->QuickFont()->SetColor(0xC8C8C8);
  b->SetCaption(Caption);
  b->SetParent(Parent);
  return b;
}

void StyleCaptionButton(TSysBtn* B) {
  B->SetAlignWithMargins(true);
  B->SetCursor(crHandPoint);
  B->SetParentFont(false);
  B->SetParentColor(false);
  B->SetStyle(FS_SoberOutlineTransparent);
  B->SetAllCorners(BC_Bean);
  B->SetFXType(FX_Blend);
  B->FXWhen = FX_OnOver;
  B->SetHotMargins(true);
}

// Needs the form at its final size, since centring reads Width and Height: a 484 by 306 form on a
// 1920 by 1040 work area at the origin lands at 718, 367.
void PlaceDialogOver(TCustomForm* F, HWND Owner) {
  HWND top = Owner && IsWindow(Owner) ? GetAncestor(Owner, GA_ROOT) : GetActiveWindow();
  // On a top-level window GWLP_HWNDPARENT sets the owner, not the parent, so the dialog stays
  // above top. The comparison keeps a form that is itself the active window from becoming its own
  // owner.
  if (top && top != F->Handle()) SetWindowLongPtr(F->Handle(), GWLP_HWNDPARENT, (LONG_PTR)top);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (!GetMonitorInfo(MonitorFromWindow(top, MONITOR_DEFAULTTONEAREST), &mi)) return;
  const RECT& w = mi.rcWork;
  F->SetBounds(w.left + (w.right - w.left - F->Width()) / 2, w.top + (w.bottom - w.top - F->Height()) / 2, F->Width(),
               F->Height());
}
