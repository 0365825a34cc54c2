#include "vcl/DragDrop.h"

#include <atomic>
#include <vector>

namespace dragdrop {
namespace {
template <class I>
class Unknown : public I {
 public:
  HRESULT QueryInterface(REFIID, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  virtual ~Unknown() = default;

 private:
  std::atomic<ULONG> refs_{1};
};
}  // namespace

DWORD DragTypesToEffects(TDragTypes Types) {
  return (Types.Contains(dtCopy) ? DROPEFFECT_COPY : 0) | (Types.Contains(dtMove) ? DROPEFFECT_MOVE : 0) |
         (Types.Contains(dtLink) ? DROPEFFECT_LINK : 0);
}

TDragType DragTypeOfEffect(Integer Effect) {
  return Effect & DROPEFFECT_COPY ? dtCopy : Effect & DROPEFFECT_MOVE ? dtMove : dtLink;
}

TShiftState ShiftStateOfKeys(DWORD KeyState) {
  TShiftState s;
  if (KeyState & MK_SHIFT) s << ssShift;
  if (KeyState & MK_CONTROL) s << ssCtrl;
  if (KeyState & MK_LBUTTON) s << ssLeft;
  if (KeyState & MK_RBUTTON) s << ssRight;
  if (KeyState & MK_MBUTTON) s << ssMiddle;
  if (GetKeyState(VK_MENU) < 0) s << ssAlt;
  return s;
}

// ---- source ----

class TDropFileSource::Source : public Unknown<IDropSource> {
 public:
  Source(TDropFileSource* Owner, DWORD Button) : owner_(Owner), button_(Button) {}
  HRESULT QueryContinueDrag(BOOL Escape, DWORD Keys) override {
    DWORD others = (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON) & ~button_;
    if (Escape || (Keys & others)) return DRAGDROP_S_CANCEL;
    if (Keys & button_) return S_OK;
    if (owner_->FeedbackEffect == DROPEFFECT_NONE) return DRAGDROP_S_DROP;  // over nothing: no drop
    bool go = true;
    if (owner_->OnDrop) {
      TDragType t = DragTypeOfEffect(owner_->FeedbackEffect);
      owner_->OnDrop(owner_, t, go);
    }
    return go ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
  }
  HRESULT GiveFeedback(DWORD Effect) override {
    owner_->FeedbackEffect = (Integer)Effect;
    bool useDefault = true;
    if (owner_->OnFeedback) owner_->OnFeedback(owner_, (Integer)Effect, useDefault);
    return useDefault ? DRAGDROP_S_USEDEFAULTCURSORS : S_OK;
  }

 private:
  TDropFileSource* owner_;
  DWORD button_;
};

TDropFileSource::TDropFileSource(TComponent* AOwner) : TComponent(AOwner), Files(new TStringList()) {}

TDropFileSource::~TDropFileSource() { delete Files; }

TDragResult TDropFileSource::Execute() {
  if (Files->Count() == 0) return drCancel;
  std::vector<std::string> files;
  for (int32_t i = 0; i < Files->Count(); ++i) files.push_back(Files->Get(i));
  IDataObject* data = orbit::CreateFileDataObject(files);
  if (!data) return drOutMemory;
  DWORD button = GetKeyState(VK_RBUTTON) < 0 && GetKeyState(VK_LBUTTON) >= 0 ? MK_RBUTTON : MK_LBUTTON;
  auto* source = new Source(this, button);
  FeedbackEffect = 0;
  DWORD effect = DROPEFFECT_NONE;
  inLoop_ = true;
  HRESULT hr = DoDragDrop(data, source, DragTypesToEffects(DragTypes), &effect);
  inLoop_ = false;
  source->Release();
  data->Release();
  TDragResult r = hr == E_OUTOFMEMORY                                   ? drOutMemory
                  : hr != DRAGDROP_S_DROP || effect == DROPEFFECT_NONE ? drCancel
                  : effect & DROPEFFECT_MOVE                           ? drDropMove
                  : effect & DROPEFFECT_COPY                           ? drDropCopy
                                                                       : drDropLink;
  if (OnAfterDrop) OnAfterDrop(this, r, false);
  return r;
}

// ---- target ----

class TDropFileTarget::DropTarget : public Unknown<IDropTarget> {
 public:
  explicit DropTarget(TDropFileTarget* Owner) : owner_(Owner) {}
  void Detach() { owner_ = nullptr; }
  HRESULT DragEnter(IDataObject* Data, DWORD Keys, POINTL Pt, DWORD* Effect) override {
    if (!owner_) return E_UNEXPECTED;
    std::vector<std::string> files;
    owner_->Files->Clear();
    if (!orbit::FilesOfDataObject(Data, &files)) {
      owner_->allowed_ = 0;
      *Effect = DROPEFFECT_NONE;
      return S_OK;
    }
    for (const std::string& f : files) owner_->Files->Add(f);
    owner_->allowed_ = *Effect;
    *Effect = (DWORD)owner_->Effect(&owner_->OnEnter, Keys, Pt, *Effect);
    return S_OK;
  }
  HRESULT DragOver(DWORD Keys, POINTL Pt, DWORD* Effect) override {
    if (!owner_) return E_UNEXPECTED;
    *Effect = owner_->allowed_ ? (DWORD)owner_->Effect(nullptr, Keys, Pt, *Effect) : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragLeave() override {
    if (owner_ && owner_->OnLeave) owner_->OnLeave(owner_);
    return S_OK;
  }
  HRESULT Drop(IDataObject*, DWORD Keys, POINTL Pt, DWORD* Effect) override {
    if (!owner_) return E_UNEXPECTED;
    Integer e = owner_->allowed_ ? owner_->Effect(nullptr, Keys, Pt, *Effect) : 0;
    if (e && owner_->OnDrop) {
      POINT p{Pt.x, Pt.y};
      if (owner_->window_) ScreenToClient(owner_->window_, &p);
      owner_->OnDrop(owner_, ShiftStateOfKeys(Keys), TPoint{p.x, p.y}, e);
    }
    *Effect = (DWORD)e;
    return S_OK;
  }

 private:
  TDropFileTarget* owner_;
};

TDropFileTarget::TDropFileTarget(TComponent* AOwner) : TComponent(AOwner), Files(new TStringList()) {}

TDropFileTarget::~TDropFileTarget() {
  Unregister();
  delete Files;
}

void TDropFileTarget::Register(TWinControl* Control) {
  Unregister();
  if (!Control) return;
  HWND h = Control->Handle();
  target_ = new DropTarget(this);
  if (RegisterDragDrop(h, target_) != S_OK) {
    target_->Detach();
    target_->Release();
    target_ = nullptr;
    return;
  }
  control_ = Control;
  window_ = h;
}

void TDropFileTarget::Unregister() {
  if (!target_) return;
  RevokeDragDrop(window_);
  target_->Detach();
  target_->Release();
  target_ = nullptr;
  control_ = nullptr;
  window_ = nullptr;
}

Integer TDropFileTarget::Effect(TDropTargetEvent* First, DWORD Keys, POINTL Pt, DWORD Allowed) {
  Integer e = (Integer)orbit::StandardDropEffect(Keys, Allowed & DragTypesToEffects(DragTypes));
  POINT p{Pt.x, Pt.y};
  if (window_) ScreenToClient(window_, &p);
  TShiftState s = ShiftStateOfKeys(Keys);
  if (First && *First) (*First)(this, s, TPoint{p.x, p.y}, e);
  if (OnGetDropEffect) OnGetDropEffect(this, s, TPoint{p.x, p.y}, e);
  return e & (Integer)Allowed;
}
}  // namespace dragdrop
