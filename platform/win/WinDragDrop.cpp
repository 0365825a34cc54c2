#include "win/WinDragDrop.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "display/Display.h"
#include "win/WinClipboard.h"
#include "win/WinCursor.h"
#include "win/WinInput.h"
#include "win/WinMessages.h"
#include "win/WinState.h"

const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace orbit::win {
namespace {
std::mutex g_lock;  // the registrations; never held across a call into a target
std::map<HWND, IDropTarget*>& Targets() {
  static auto* m = new std::map<HWND, IDropTarget*>();
  return *m;
}

thread_local std::deque<std::function<void()>> t_idleSteps;

class FileDataObject final : public IDataObject {
 public:
  explicit FileDataObject(const std::vector<std::string>& Files) : files_(Files) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
      *ppv = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  HRESULT GetData(FORMATETC* f, STGMEDIUM* m) override {
    if (!m) return E_POINTER;
    HRESULT hr = QueryGetData(f);
    if (hr != S_OK) return hr;
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = (HGLOBAL)MakeDropHandle(files_, POINT{0, 0}, false);
    m->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT QueryGetData(FORMATETC* f) override {
    if (!f) return E_POINTER;
    return f->cfFormat == CF_HDROP && (f->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }

 private:
  ~FileDataObject() = default;
  std::vector<std::string> files_;
  std::atomic<ULONG> refs_{1};
};

// A window that takes WM_DROPFILES: it answers copy and gets the files as a drop.
class AcceptFilesTarget final : public IDropTarget {
 public:
  HRESULT QueryInterface(REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT DragEnter(IDataObject* d, DWORD, POINTL, DWORD* e) override {
    files_.clear();
    has_ = FilesOfDataObject(d, &files_);
    *e = has_ ? *e & DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD* e) override {
    *e = has_ ? *e & DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject* d, DWORD k, POINTL p, DWORD* e) override {
    DragEnter(d, k, p, e);
    if (*e) InputDropFiles(POINT{p.x, p.y}, files_);
    return S_OK;
  }

 private:
  bool has_ = false;
  std::vector<std::string> files_;
};

// The target under a screen point: the registered window nearest the hit
// window among its ancestors, on the calling thread; a window accepting
// files stands for one. Nil for none; *Hit gets the window hit (nil: none
// of ours).
IDropTarget* TargetAt(POINT pt, HWND* Hit, HWND* TargetWindow, AcceptFilesTarget** Accept) {
  HWND hit = HitTestScreen(pt, true, nullptr);
  *Hit = hit;
  *TargetWindow = nullptr;
  DWORD me = ThreadId();
  HWND files = nullptr;
  {
    std::lock_guard<std::mutex> g(S().m);
    for (Window* w = W_L(hit); w; w = W_L(w->parent)) {
      if (w->thread != me) break;
      std::lock_guard<std::mutex> t(g_lock);
      auto it = Targets().find(w->h);
      if (it != Targets().end()) {
        *TargetWindow = w->h;
        it->second->AddRef();
        return it->second;
      }
      if (!files && (w->acceptFiles || (w->exstyle & WS_EX_ACCEPTFILES))) files = w->h;
    }
  }
  if (!files) return nullptr;
  *TargetWindow = files;
  *Accept = new AcceptFilesTarget();
  return *Accept;
}

// The target a drag is over, entered and left as the pointer moves.
struct Tracker {
  Tracker(IDataObject* Data, DWORD Ok) : data(Data), ok(Ok) {}
  IDataObject* data;
  DWORD ok;
  HWND window = nullptr;  // the target's window
  IDropTarget* target = nullptr;
  AcceptFilesTarget* accept = nullptr;
  bool foreign = false;
  std::vector<std::string> files;  // for foreign targets

  ~Tracker() { Drop(); }
  void Drop() {
    if (target && target != accept) target->Release();
    delete accept;
    target = nullptr;
    accept = nullptr;
    window = nullptr;
  }
  void Leave() {
    if (target) target->DragLeave();
    if (foreign) display::Current()->ForeignDragLeave();
    foreign = false;
    Drop();
  }
  // The effect at pt.
  DWORD Move(POINT pt, DWORD keys) {
    HWND hit, tw;
    AcceptFilesTarget* acc = nullptr;
    IDropTarget* t = TargetAt(pt, &hit, &tw, &acc);
    POINTL p{pt.x, pt.y};
    DWORD e = ok;
    if (t && tw == window) {
      if (t != acc) t->Release();
      delete acc;
      target->DragOver(keys, p, &e);
      return e & ok;
    }
    if (!t && !hit && foreign) {
      if (display::Current()->ForeignDragOver(pt, keys, ok, files, &e)) return e & ok;
      Leave();
      return DROPEFFECT_NONE;
    }
    Leave();
    if (t) {
      window = tw;
      target = t;
      accept = acc;
      t->DragEnter(data, keys, p, &e);
      return e & ok;
    }
    if (!hit && display::Current()->ForeignDragOver(pt, keys, ok, files, &e)) {
      foreign = true;
      return e & ok;
    }
    return DROPEFFECT_NONE;
  }
  DWORD DropAt(POINT pt, DWORD keys) {
    DWORD e = ok;
    if (target) {
      target->Drop(data, keys, POINTL{pt.x, pt.y}, &e);
      Drop();
      return e & ok;
    }
    if (foreign) {
      foreign = false;
      return display::Current()->ForeignDrop(pt, keys, ok, files) & ok;
    }
    return DROPEFFECT_NONE;
  }
};

DWORD KeyState() {
  DWORD k = 0;
  if (GetKeyState(VK_LBUTTON) < 0) k |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) k |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) k |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) k |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) k |= MK_CONTROL;
  return k;
}

LRESULT CALLBACK DragWndProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

HWND MakeDragWindow() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DragWndProc;
    wc.lpszClassName = "OrbitDragLoop";
    RegisterClass(&wc);
  });
  return CreateWindowEx(WS_EX_TOOLWINDOW, "OrbitDragLoop", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                        nullptr);
}

// The foreign drag into this process (another program's drag).
struct ForeignDrag {
  FileDataObject* data = nullptr;
  Tracker* tracker = nullptr;
};
ForeignDrag& Foreign() {
  static thread_local ForeignDrag f;
  return f;
}
}  // namespace

DWORD ForeignDragMove(POINT pt, DWORD keys, DWORD ok, const std::vector<std::string>& files) {
  ForeignDrag& f = Foreign();
  if (!f.tracker) {
    f.data = new FileDataObject(files);
    f.tracker = new Tracker(f.data, ok);
  }
  f.tracker->ok = ok;
  HWND hit = HitTestScreen(pt, true, nullptr);
  if (!hit) {  // another program's window: ours are not involved
    f.tracker->Leave();
    return DROPEFFECT_NONE;
  }
  return f.tracker->Move(pt, keys);
}

DWORD ForeignDragDrop(POINT pt, DWORD keys) {
  ForeignDrag& f = Foreign();
  if (!f.tracker) return DROPEFFECT_NONE;  // a drop without an enter
  DWORD e = f.tracker->Move(pt, keys) ? f.tracker->DropAt(pt, keys) : DROPEFFECT_NONE;
  ForeignDragLeave();
  return e;
}

void ForeignDragLeave() {
  ForeignDrag& f = Foreign();
  if (!f.tracker) return;
  f.tracker->Leave();
  delete f.tracker;
  f.data->Release();
  f = ForeignDrag{};
}

bool DropTargetInTree_L(HWND top) {
  std::lock_guard<std::mutex> g(g_lock);
  for (auto& kv : Targets())
    if (W_L(kv.first) && RootOf_L(kv.first) == top) return true;
  return false;
}

void PushDragIdleStep(std::function<void()> Step) { t_idleSteps.push_back(std::move(Step)); }

}  // namespace orbit::win

using namespace orbit::win;

namespace orbit {
IDataObject* CreateFileDataObject(const std::vector<std::string>& Files) { return new FileDataObject(Files); }

bool FilesOfDataObject(IDataObject* Data, std::vector<std::string>* Files) {
  Files->clear();
  if (!Data) return false;
  FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM m{};
  if (Data->GetData(&f, &m) != S_OK) return false;
  HDROP d = (HDROP)m.hGlobal;
  UINT n = DragQueryFile(d, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < n; ++i) {
    std::string s(DragQueryFile(d, i, nullptr, 0) + 1, '\0');
    s.resize(DragQueryFile(d, i, s.data(), (UINT)s.size()));
    Files->push_back(std::move(s));
  }
  ReleaseStgMedium(&m);
  return true;
}

DWORD StandardDropEffect(DWORD KeyState, DWORD Allowed) {
  bool ctrl = KeyState & MK_CONTROL, shift = KeyState & MK_SHIFT;
  DWORD pick = ctrl && shift ? DROPEFFECT_LINK
               : ctrl        ? DROPEFFECT_COPY
               : shift       ? DROPEFFECT_MOVE
               : Allowed & DROPEFFECT_MOVE ? DROPEFFECT_MOVE
               : Allowed & DROPEFFECT_COPY ? DROPEFFECT_COPY
                                           : DROPEFFECT_LINK;
  return pick & Allowed;
}

HCURSOR DefaultDragCursor(DWORD Effect) {
  if (Effect & DROPEFFECT_MOVE) return LoadCursor(nullptr, IDC_SIZEALL);
  if (Effect & DROPEFFECT_COPY) return LoadCursor(nullptr, IDC_CROSS);
  if (Effect & DROPEFFECT_LINK) return LoadCursor(nullptr, IDC_HAND);
  return LoadCursor(nullptr, IDC_NO);
}
}  // namespace orbit

extern "C" {
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget) {
  if (!pDropTarget) return E_INVALIDARG;
  if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  // Registrations of windows destroyed without a revoke go (the layer's
  // lock is taken before the registrations', never inside).
  std::vector<HWND> dead;
  {
    std::lock_guard<std::mutex> g(S().m);
    std::lock_guard<std::mutex> t(g_lock);
    for (auto& kv : Targets())
      if (!W_L(kv.first)) dead.push_back(kv.first);
  }
  std::vector<IDropTarget*> gone;
  {
    std::lock_guard<std::mutex> g(g_lock);
    for (HWND h : dead) {
      auto it = Targets().find(h);
      if (it == Targets().end()) continue;
      gone.push_back(it->second);
      Targets().erase(it);
    }
    if (Targets().count(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
    Targets()[hwnd] = pDropTarget;
  }
  pDropTarget->AddRef();
  for (IDropTarget* t : gone) t->Release();
  DisplayChanged();
  return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
  IDropTarget* t = nullptr;
  {
    std::lock_guard<std::mutex> g(g_lock);
    auto it = Targets().find(hwnd);
    if (it == Targets().end()) return DRAGDROP_E_NOTREGISTERED;
    t = it->second;
    Targets().erase(it);
  }
  t->Release();
  DisplayChanged();
  return S_OK;
}

void ReleaseStgMedium(STGMEDIUM* m) {
  if (!m) return;
  if (m->tymed == TYMED_HGLOBAL && m->hGlobal) {
    if (IsDropHandle((HDROP)m->hGlobal)) DragFinish((HDROP)m->hGlobal);
    else GlobalFree(m->hGlobal);
  }
  if (m->pUnkForRelease) m->pUnkForRelease->Release();
  *m = STGMEDIUM{};
}

HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects, DWORD* pdwEffect) {
  if (!pDataObj || !pDropSource || !pdwEffect) return E_INVALIDARG;
  *pdwEffect = DROPEFFECT_NONE;
  HWND win = MakeDragWindow();
  if (!win) return E_OUTOFMEMORY;
  SetCapture(win);
  Tracker tr(pDataObj, dwOKEffects);
  orbit::FilesOfDataObject(pDataObj, &tr.files);
  HCURSOR oldCursor = GetCursor();
  POINT pt;
  GetCursorPos(&pt);
  DWORD keys = KeyState();
  bool escape = false;
  HRESULT result = DRAGDROP_S_CANCEL;
  auto feedback = [&](DWORD e) {
    if (pDropSource->GiveFeedback(e) == DRAGDROP_S_USEDEFAULTCURSORS) SetCursor(orbit::DefaultDragCursor(e));
  };
  DWORD effect = tr.Move(pt, keys);
  feedback(effect);
  for (;;) {
    HRESULT q = pDropSource->QueryContinueDrag(escape, keys);
    if (q == DRAGDROP_S_DROP) {
      *pdwEffect = effect ? tr.DropAt(pt, keys) : DROPEFFECT_NONE;
      if (!effect) tr.Leave();
      result = DRAGDROP_S_DROP;
      break;
    }
    if (q != S_OK) {
      tr.Leave();
      break;
    }
    if (GetCapture() != win) {  // someone took the capture: the drag is over
      tr.Leave();
      break;
    }
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (!t_idleSteps.empty()) {
        std::function<void()> step = std::move(t_idleSteps.front());
        t_idleSteps.pop_front();
        step();
        continue;
      }
      if (!GetMessage(&m, nullptr, 0, 0)) m.message = WM_QUIT;
    }
    if (m.message == WM_QUIT) {
      PostQuitMessage((int)m.wParam);
      tr.Leave();
      break;
    }
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
      pt = m.pt;
    } else if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_SYSKEYDOWN ||
               m.message == WM_SYSKEYUP) {
      if (m.wParam == VK_ESCAPE && (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN)) escape = true;
    } else {
      TranslateMessage(&m);
      DispatchMessage(&m);
      continue;
    }
    DWORD now = KeyState();
    bool moved = m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE;
    if (moved || (now & (MK_SHIFT | MK_CONTROL)) != (keys & (MK_SHIFT | MK_CONTROL))) {
      keys = now;
      DWORD e = tr.Move(pt, keys);
      effect = e;
      feedback(effect);
    }
    keys = now;
  }
  if (GetCapture() == win) ReleaseCapture();
  DestroyWindow(win);
  SetCursor(oldCursor);
  return result;
}
}
