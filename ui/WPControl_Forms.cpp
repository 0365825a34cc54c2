// Modal and focus behaviour of the unpainted forms, the child vector form's
// activation, and the frame base.
#include "ui/NewCaption.h"
#include "ui/WPControl.h"
#include "win/WinHooks.h"

namespace {
HHOOK g_modalCancelHook = nullptr;

// While a first-level modal form is active: a non-client right press cancels
// the screen's active form when it is an unpainted form that allows it.
LRESULT CALLBACK ModalCancelHook(int Code, WPARAM W, LPARAM L) {
  if (Code == HC_ACTION && W == WM_NCRBUTTONDOWN && Screen)
    if (auto* f = dynamic_cast<TUnpaintedWPForm*>(Screen->ActiveForm()))
      if (f->CancelOnNCRightClick & 1) f->SetModalResult(mrCancel);
  return CallNextHookEx(g_modalCancelHook, Code, W, L);
}

}  // namespace

// ---- TUnpaintedWPForm ---------------------------------------------------------

TUnpaintedWPForm::TUnpaintedWPForm(TComponent* AOwner) : TCustomWPForm(AOwner) {}

TUnpaintedWPForm::~TUnpaintedWPForm() {
  if (CaptionBar) CaptionBar->Detach(this);
  CaptionBar = nullptr;
}

Integer TUnpaintedWPForm::ShowModal() {
  if (FormStyle() == fsStayOnTop) SetFormStyle(fsNormal);
  return TCustomWPForm::ShowModal();
}

void TUnpaintedWPForm::SetFocus() {
  const bool inactiveChild = Parent() && !Active() && HandleAllocated();
  TCustomWPForm::SetFocus();
  if (inactiveChild) ::SetFocus(Handle());
}

void TUnpaintedWPForm::GetTabOrderList(std::vector<TWinControl*>& List) {
  if (Parent() && Screen && Screen->ActiveControl() == this) return;
  TCustomWPForm::GetTabOrderList(List);
}

void TUnpaintedWPForm::DoShow() {
  if (Parent() && !(Flags() & wffNoFocusAsChild)) {
    FocusIfChild();
    if (TCustomForm* f = GetParentForm(Parent())) f->SetActiveControl(this);
  }
  TCustomWPForm::DoShow();
}

void TUnpaintedWPForm::DoHide() {
  if (Parent()) FocusNextSibling();
  TCustomWPForm::DoHide();
}

void TUnpaintedWPForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_MOUSEACTIVATE:
      if (Parent() && !Active()) {
        FocusIfChild();
        M.Result = MA_ACTIVATE;
        return;
      }
      break;
    case CM_TEXTCHANGED:
      TCustomWPForm::Dispatch(M);
      if (CaptionBar) CaptionBar->SetCaption(Caption());
      return;
    case CM_ACTIVATE:
      if (Application && Application->ModalLevel() == 1 && !g_modalCancelHook)
        g_modalCancelHook = SetWindowsHookEx(WH_MOUSE, ModalCancelHook, nullptr, GetCurrentThreadId());
      break;
    case CM_DEACTIVATE:
      if (Application && Application->ModalLevel() == 1 && g_modalCancelHook) {
        UnhookWindowsHookEx(g_modalCancelHook);
        g_modalCancelHook = nullptr;
      }
      break;
  }
  TCustomWPForm::Dispatch(M);
}

// ---- TChildVectorForm ---------------------------------------------------------

TChildVectorForm::TChildVectorForm(TComponent* AOwner) : TVectorForm(AOwner) {
  SetTabStop(true);
  Options << wpNoFlickerSizing;
}

void TChildVectorForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_SETFOCUS:
      if (TWinControl* p = Parent()) {
        DeactivateOtherChildForms(p, this);
        FActive = true;
        Activate();
        SendMessage(Handle(), WM_NCACTIVATE, 1, 0);
        if (IsWindowVisible(Handle())) BringToFront();
        if (TCustomForm* f = GetParentForm(p)) f->SetFocusedControl(this);
      }
      break;
    case WM_SIZE:
      if (Parent())
        SetAnchors(M.WParam == SIZE_MAXIMIZED ? TAnchors{akLeft, akTop, akRight, akBottom} : TAnchors{akLeft, akTop});
      break;
  }
  TVectorForm::Dispatch(M);
}

// ---- TWPFrame -------------------------------------------------------------------

TWPFrame::TWPFrame(TComponent* AOwner) : TQuickCustomControl(AOwner) {
  ControlStyle << csAcceptsControls;
  UpdateWindowStyle();
}
