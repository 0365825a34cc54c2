/*
 * Runs file and colour dialogs as a TDialogRun record that somebody else answers. The file dialog
 * objects made by CoCreateInstance keep such a record, ChooseColor makes one per call, and both
 * give it to RunDialog, which pumps messages until the record is finished. The answering side, a
 * hook or a presenter, works through the record's methods such as Select, Accept and Answer. The
 * record reports to its site, and the file dialog, being that site, raises the events to its
 * advised sinks. The hook and the presenters are shared by the whole process under HookLock, and
 * RunDialog copies them at the start of a run.
 */
#include "win/WinShellDialogs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "win/WinFiles.h"
#include "win/WinMessages.h"
#include "win/WinWindows.h"

const IID IID_IShellItem = {0x43826D1E, 0xE718, 0x42EE, {0xBC, 0x55, 0xA1, 0xE2, 0x61, 0xC3, 0x7B, 0xFE}};
const IID IID_IShellItemArray = {0xB63EA76D, 0x1F85, 0x456F, {0xA1, 0x9C, 0x48, 0x15, 0x9E, 0xFA, 0x85, 0x8B}};
const IID IID_IFileDialog = {0x42F85136, 0xDB7E, 0x439C, {0x85, 0xF1, 0xE4, 0x07, 0x5D, 0x13, 0x5F, 0xC8}};
const IID IID_IFileOpenDialog = {0xD57C7288, 0xD4AD, 0x4768, {0xBE, 0x02, 0x9D, 0x96, 0x95, 0x32, 0xD9, 0x60}};
const IID IID_IFileSaveDialog = {0x84BCCD23, 0x5FDE, 0x4CDB, {0xAE, 0xA4, 0xAF, 0x64, 0xB8, 0x3D, 0x78, 0xAB}};
const IID IID_IFileDialogCustomize = {0xE6FDD21A, 0x163F, 0x4975, {0x9C, 0x8C, 0xA6, 0x9F, 0x1B, 0xA3, 0x70, 0x34}};
const IID IID_IFileDialogEvents = {0x973510DB, 0x7D7F, 0x452B, {0x89, 0x75, 0x74, 0xA8, 0x58, 0x28, 0xD3, 0x54}};
const IID IID_IFileDialogControlEvents = {0x36116642, 0xD713, 0x4B97, {0x9B, 0x83, 0x74, 0x84, 0xA9, 0xD0, 0x04, 0x33}};
// CoCreateInstance picks the dialog class by these two; the interface ids above are what the
// QueryInterface methods compare with.
const CLSID CLSID_FileOpenDialog = {0xDC1C5A9C, 0xE88A, 0x4DDE, {0xA5, 0xA1, 0x60, 0xF8, 0x2A, 0x20, 0xAE, 0xF7}};
const CLSID CLSID_FileSaveDialog = {0xC0B4E2F3, 0xBA21, 0x4773, {0x8D, 0xBA, 0x33, 0x5E, 0xC9, 0x46, 0xEB, 0x8B}};

namespace {

// stat follows links, so a link whose target is gone counts as not existing.
bool Exists(const std::string& P) {
  struct stat st;
  return !P.empty() && stat(P.c_str(), &st) == 0;
}
// Absolute, without a trailing "/" but the root's; empty for a relative path.
std::string NormalPath(std::string P) {
  // "/a/b//" becomes "/a/b", while "/" stays. Callers rely on the empty result: Exists refuses it,
  // so a relative path ends as not found.
  if (P.empty() || P[0] != '/') return {};
  while (P.size() > 1 && P.back() == '/') P.pop_back();
  return P;
}
std::string Join(const std::string& Folder, const std::string& Name) {
  // The root already ends in a slash; without this case the result would begin with two.
  return Folder == "/" ? "/" + Name : Folder + "/" + Name;
}
std::string LastComponent(const std::string& P) {
  if (P == "/") return P;
  const size_t k = P.rfind('/');
  return k == std::string::npos ? P : P.substr(k + 1);
}
std::string ParentOf(const std::string& P) {
  const size_t k = P.rfind('/');
  if (k == std::string::npos) return {};
  // "/a/b" gives "/a" and "/a" gives "/", where a plain cut would leave an empty text.
  return k == 0 ? "/" : P.substr(0, k);
}
bool HasExtension(const std::string& Name) {
  const size_t k = Name.rfind('.');
  // A dot in first place does not count, so ".profile" has no extension and Accept may add the
  // default one.
  return k != std::string::npos && k > 0;
}
std::string Trim(const std::string& S) {
  size_t a = 0, b = S.size();
  while (a < b && (S[a] == ' ' || S[a] == '\t')) ++a;
  while (b > a && (S[b - 1] == ' ' || S[b - 1] == '\t')) --b;
  return S.substr(a, b - a);
}
// The memory comes from CoTaskMemAlloc because the receiver of a COM text frees it with
// CoTaskMemFree. Null means out of memory.
LPSTR CoString(const std::string& S) {
  auto* p = static_cast<char*>(CoTaskMemAlloc(S.size() + 1));
  if (p) std::memcpy(p, S.c_str(), S.size() + 1);
  return p;
}

// Reference counting for the small COM objects below. The count starts at 1, which belongs to
// whoever called new, so an object handed out as it is needs no further AddRef.
template <class Base>
class TRefCounted : public Base {
 public:
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in a local because FRefs is gone after the delete.
    const ULONG n = --FRefs;
    if (n == 0) delete this;
    return n;
  }

 protected:
  virtual ~TRefCounted() = default;
  std::atomic<ULONG> FRefs{1};
};

class TShellItem final : public TRefCounted<IShellItem> {
 public:
  explicit TShellItem(std::string Path) : FPath(std::move(Path)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IShellItem) {
      *ppv = static_cast<IShellItem*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE GetDisplayName(SIGDN sigdnName, LPSTR* ppszName) override {
    if (!ppszName) return E_POINTER;
    *ppszName = nullptr;
    // Just two forms are supported: the full path and its last component.
    if (sigdnName != SIGDN_FILESYSPATH && sigdnName != SIGDN_NORMALDISPLAY) return E_INVALIDARG;
    *ppszName = CoString(sigdnName == SIGDN_FILESYSPATH ? FPath : LastComponent(FPath));
    return *ppszName ? S_OK : E_OUTOFMEMORY;
  }

 private:
  std::string FPath;
};

class TShellItemArray final : public TRefCounted<IShellItemArray> {
 public:
  explicit TShellItemArray(std::vector<std::string> Paths) : FPaths(std::move(Paths)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IShellItemArray) {
      *ppv = static_cast<IShellItemArray*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE GetCount(DWORD* pdwNumItems) override {
    if (!pdwNumItems) return E_POINTER;
    *pdwNumItems = (DWORD)FPaths.size();
    return S_OK;
  }
  // Makes a new item on each call, and the caller owns it. An index past the end gives null and
  // E_INVALIDARG.
  HRESULT STDMETHODCALLTYPE GetItemAt(DWORD dwIndex, IShellItem** ppsi) override {
    if (!ppsi) return E_POINTER;
    *ppsi = dwIndex < FPaths.size() ? new TShellItem(FPaths[dwIndex]) : nullptr;
    return *ppsi ? S_OK : E_INVALIDARG;
  }

 private:
  std::vector<std::string> FPaths;
};

// Asks through the interface instead of casting to TShellItem, so items implemented elsewhere work
// as well. Empty on any failure.
std::string PathOfItem(IShellItem* Item) {
  LPSTR s = nullptr;
  if (!Item || FAILED(Item->GetDisplayName(SIGDN_FILESYSPATH, &s)) || !s) return {};
  std::string r = s;
  CoTaskMemFree(s);
  return r;
}

std::mutex HookLock;
TDialogRunHook& RunHook() {
  // Allocated and never freed, so the hook is still usable while other static objects are being
  // destroyed. It is returned by reference, so callers hold HookLock while they use it.
  static auto* h = new TDialogRunHook;
  return *h;
}
TDialogPresenter& Presenter(bool Color) {
  static auto* p = new TDialogPresenter[2];
  return p[Color ? 1 : 0];
}

// ---- the shell's file dialog ----------------------------------------------

template <class Base>
class TShellFileDialog : public Base, public IFileDialogCustomize, public TDialogRunSite {
 public:
  // The record gets this object as its site, which is how its moves, selections and acceptance
  // come back as the event methods below.
  explicit TShellFileDialog(bool Save) : FRec(this) { FRec.Kind = Save ? drkSave : drkOpen; }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG n = --FRefs;
    if (n == 0) delete this;
    return n;
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // An open dialog does not answer for the save interface, nor the other way round. IUnknown is
    // given out through Base every time, because COM compares objects by that pointer.
    const bool save = FRec.Kind == drkSave;
    if (riid == IID_IUnknown || riid == IID_IFileDialog || (save ? riid == IID_IFileSaveDialog
                                                                 : riid == IID_IFileOpenDialog))
      *ppv = static_cast<Base*>(this);
    else if (riid == IID_IFileDialogCustomize)
      *ppv = static_cast<IFileDialogCustomize*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  // IFileDialog
  HRESULT STDMETHODCALLTYPE Show(HWND hwndOwner) override {
    // One record serves one run at a time, so a call from inside an event handler is refused.
    if (FShowing) return E_UNEXPECTED;
    FShowing = true;
    // Clears the results and state of the previous run but keeps what the setters stored, such as
    // options, file types and controls.
    FRec.Reset();
    FClosedWith = S_OK;
    FRec.Owner = hwndOwner;
    // The index counts from 1, so 0, or 5 with three types, falls back to the first.
    if (FRec.FileTypeIndex < 1 || FRec.FileTypeIndex > FRec.FileTypes.size()) FRec.FileTypeIndex = 1;
    // A folder set by SetFolder wins over the default folder, and the current folder is the last
    // resort. One that no longer exists is passed over.
    FRec.Folder = !FSetFolder.empty() && DirectoryExists(FSetFolder) ? FSetFolder
                  : DirectoryExists(FDefaultFolder)                  ? FDefaultFolder
                                                           : CurrentFolder();
    FRec.Selection.clear();
    // The dialog can show again after every way out.
    struct Showing {
      bool& f;
      ~Showing() { f = false; }
    } showing{FShowing};
    orbit::win::RunDialog(FRec);
    // When not accepted, the code given to Close is returned if there was one, else the usual
    // cancelled code.
    if (FRec.Accepted()) return S_OK;
    return FClosedWith != S_OK ? FClosedWith : HRESULT_FROM_WIN32(ERROR_CANCELLED);
  }
  HRESULT STDMETHODCALLTYPE SetFileTypes(UINT cFileTypes, const COMDLG_FILTERSPEC* rgFilterSpec) override {
    if (cFileTypes && !rgFilterSpec) return E_INVALIDARG;
    if (FShowing) return E_UNEXPECTED;
    FRec.FileTypes.clear();
    for (UINT i = 0; i < cFileTypes; ++i)
      FRec.FileTypes.push_back({rgFilterSpec[i].pszName ? rgFilterSpec[i].pszName : "",
                                rgFilterSpec[i].pszSpec ? rgFilterSpec[i].pszSpec : ""});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetFileTypeIndex(UINT iFileType) override {
    FRec.FileTypeIndex = iFileType;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetFileTypeIndex(UINT* piFileType) override {
    if (!piFileType) return E_POINTER;
    *piFileType = FRec.FileTypeIndex;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Advise(IFileDialogEvents* pfde, DWORD* pdwCookie) override {
    if (!pfde || !pdwCookie) return E_INVALIDARG;
    pfde->AddRef();
    *pdwCookie = ++FLastCookie;
    FSinks.push_back({*pdwCookie, pfde});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) override {
    for (auto it = FSinks.begin(); it != FSinks.end(); ++it)
      if (it->first == dwCookie) {
        IFileDialogEvents* s = it->second;
        // Taken off the list before Release, since releasing may destroy the sink and run code
        // that calls back into this dialog.
        FSinks.erase(it);
        s->Release();
        return S_OK;
      }
    return E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE SetOptions(FILEOPENDIALOGOPTIONS fos) override {
    FRec.Options = fos;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetOptions(FILEOPENDIALOGOPTIONS* pfos) override {
    if (!pfos) return E_POINTER;
    *pfos = FRec.Options;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetDefaultFolder(IShellItem* psi) override {
    if (!psi) return E_INVALIDARG;
    FDefaultFolder = NormalPath(PathOfItem(psi));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetFolder(IShellItem* psi) override {
    if (!psi) return E_INVALIDARG;
    const std::string p = NormalPath(PathOfItem(psi));
    // Outside a run the folder is only remembered for the next Show. During one it moves the
    // dialog at once, unless an event is being handled.
    if (!FShowing) {
      FSetFolder = p;
      return S_OK;
    }
    // During a run the move happens once the event being handled returns.
    if (FDepth > 0) {
      FPendingFolder = p;
      FHasPending = true;
      return S_OK;
    }
    return FRec.MoveTo(p) ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE GetFolder(IShellItem** ppsi) override {
    if (!ppsi) return E_POINTER;
    // Before and after a run this reports what SetFolder stored, not the default folder; with
    // nothing stored the call fails.
    const std::string& f = FShowing ? FRec.Folder : FSetFolder;
    *ppsi = f.empty() ? nullptr : new TShellItem(f);
    return *ppsi ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE GetCurrentSelection(IShellItem** ppsi) override {
    if (!ppsi) return E_POINTER;
    *ppsi = FRec.Selection.empty() ? nullptr : new TShellItem(FRec.Selection[0]);
    return *ppsi ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE SetFileName(LPCSTR pszName) override {
    FRec.FileName = pszName ? pszName : "";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetFileName(LPSTR* pszName) override {
    if (!pszName) return E_POINTER;
    *pszName = CoString(FRec.FileName);
    return *pszName ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE SetTitle(LPCSTR pszTitle) override {
    FRec.Title = pszTitle ? pszTitle : "";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetResult(IShellItem** ppsi) override {
    // Filled while OnFileOk is handled and after an accepted run; a cancelled run leaves no
    // result.
    if (!ppsi) return E_POINTER;
    *ppsi = FRec.Results.empty() ? nullptr : new TShellItem(FRec.Results[0]);
    return *ppsi ? S_OK : E_UNEXPECTED;
  }
  HRESULT STDMETHODCALLTYPE SetDefaultExtension(LPCSTR pszDefaultExtension) override {
    std::string e = pszDefaultExtension ? pszDefaultExtension : "";
    // Stored without its dot, because Accept puts one in front: ".txt" and "txt" come to the same.
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    FRec.DefaultExt = e;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close(HRESULT hr) override {
    if (!FShowing) return E_UNEXPECTED;
    // S_OK from Show would mean accepted, so closing with S_OK is reported as cancelled.
    FClosedWith = hr == S_OK ? HRESULT_FROM_WIN32(ERROR_CANCELLED) : hr;
    FRec.Finish(false);
    return S_OK;
  }

  // IFileDialogCustomize
  HRESULT STDMETHODCALLTYPE AddMenu(DWORD dwIDCtl, LPCSTR pszLabel) override {
    // Control ids must be unique, as the lookups return the first match.
    if (FRec.ControlRef(dwIDCtl)) return E_INVALIDARG;
    FRec.Controls.push_back({dwIDCtl, pszLabel ? pszLabel : "", {}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetControlLabel(DWORD dwIDCtl, LPCSTR pszLabel) override {
    TDialogControl* c = FRec.ControlRef(dwIDCtl);
    if (!c) return E_INVALIDARG;
    c->Label = pszLabel ? pszLabel : "";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddControlItem(DWORD dwIDCtl, DWORD dwIDItem, LPCSTR pszLabel) override {
    TDialogControl* c = FRec.ControlRef(dwIDCtl);
    if (!c || c->Item(dwIDItem)) return E_INVALIDARG;
    c->Items.push_back({dwIDItem, pszLabel ? pszLabel : "", CDCS_ENABLEDVISIBLE});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveControlItem(DWORD dwIDCtl, DWORD dwIDItem) override {
    TDialogControl* c = FRec.ControlRef(dwIDCtl);
    if (!c) return E_INVALIDARG;
    for (auto it = c->Items.begin(); it != c->Items.end(); ++it)
      if (it->Id == dwIDItem) {
        // The loop has to end here, because erase makes the iterator invalid.
        c->Items.erase(it);
        return S_OK;
      }
    return E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE GetControlItemState(DWORD dwIDCtl, DWORD dwIDItem, CDCONTROLSTATEF* pdwState) override {
    if (!pdwState) return E_POINTER;
    TDialogControl* c = FRec.ControlRef(dwIDCtl);
    const TDialogControlItem* i = c ? c->Item(dwIDItem) : nullptr;
    if (!i) return E_INVALIDARG;
    *pdwState = i->State;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetControlItemState(DWORD dwIDCtl, DWORD dwIDItem, CDCONTROLSTATEF dwState) override {
    TDialogControl* c = FRec.ControlRef(dwIDCtl);
    if (!c) return E_INVALIDARG;
    for (auto& i : c->Items)
      if (i.Id == dwIDItem) {
        i.State = dwState;
        return S_OK;
      }
    return E_INVALIDARG;
  }

  // TDialogRunSite
  void Opened() override { FolderChange(); }
  HRESULT FolderChanging(const std::string& Folder) override {
    // Any sink that returns a failure code stops the move, and the last such code is the one
    // returned. E_NOTIMPL counts as no objection, and so does S_FALSE, unlike in FileOk.
    HRESULT r = S_OK;
    Raise([&](IFileDialogEvents* s) {
      auto* item = new TShellItem(Folder);
      const HRESULT h = s->OnFolderChanging(this, item);
      item->Release();
      if (FAILED(h) && h != E_NOTIMPL) r = h;
    });
    return r;
  }
  void FolderChange() override {
    Raise([&](IFileDialogEvents* s) { s->OnFolderChange(this); });
  }
  void SelectionChange() override {
    Raise([&](IFileDialogEvents* s) { s->OnSelectionChange(this); });
  }
  HRESULT TypeChange() override {
    HRESULT r = S_OK;
    Raise([&](IFileDialogEvents* s) {
      const HRESULT h = s->OnTypeChange(this);
      if (h != S_OK && h != E_NOTIMPL) r = h;
    });
    return r;
  }
  void ItemSelected(DWORD ControlId, DWORD ItemId) override {
    Raise([&](IFileDialogEvents* s) {
      IFileDialogControlEvents* c = nullptr;
      // The control events are an optional second interface of the same sink; a sink without it is
      // skipped.
      if (s->QueryInterface(IID_IFileDialogControlEvents, reinterpret_cast<void**>(&c)) == S_OK && c) {
        c->OnItemSelected(this, ControlId, ItemId);
        c->Release();
      }
    });
  }
  HRESULT FileOk() override {
    HRESULT r = S_OK;
    Raise([&](IFileDialogEvents* s) {
      const HRESULT h = s->OnFileOk(this);
      // The first answer other than S_OK or E_NOTIMPL is kept, so S_FALSE is enough to hold the
      // dialog open. The remaining sinks are still called.
      if (r == S_OK && h != S_OK && h != E_NOTIMPL) r = h;
    });
    return r;
  }

 protected:
  virtual ~TShellFileDialog() {
    for (auto& s : FSinks) s.second->Release();
  }
  // Calls Fn for each advised sink (held while called); a move asked for
  // inside an event follows once the outermost one returns.
  template <class F>
  void Raise(F Fn) {
    // Works on a copy of the list, so a handler may advise or unadvise sinks without upsetting the
    // loop, and the extra reference keeps an unadvised sink alive until its turn is over.
    std::vector<IFileDialogEvents*> sinks;
    for (auto& s : FSinks) {
      s.second->AddRef();
      sinks.push_back(s.second);
    }
    ++FDepth;
    for (IFileDialogEvents* s : sinks) {
      Fn(s);
      s->Release();
    }
    if (--FDepth == 0 && FHasPending) {
      // Cleared before the move, because MoveTo raises events itself; left set, the inner call
      // would start the same move again.
      FHasPending = false;
      FRec.MoveTo(FPendingFolder);
    }
  }
  static std::string CurrentFolder() {
    char b[PATH_MAX];
    return getcwd(b, sizeof b) ? NormalPath(b) : std::string("/");
  }

  std::atomic<ULONG> FRefs{1};
  TDialogRun FRec;
  std::vector<std::pair<DWORD, IFileDialogEvents*>> FSinks;
  DWORD FLastCookie = 0;
  std::string FSetFolder, FDefaultFolder, FPendingFolder;
  bool FHasPending = false;
  bool FShowing = false;
  // How many Raise calls are nested at the moment. SetFolder puts its move off while this is above
  // 0.
  int FDepth = 0;
  HRESULT FClosedWith = S_OK;
};

class TShellOpenDialog final : public TShellFileDialog<IFileOpenDialog> {
 public:
  TShellOpenDialog() : TShellFileDialog(false) {}
  HRESULT STDMETHODCALLTYPE GetResults(IShellItemArray** ppenum) override {
    if (!ppenum) return E_POINTER;
    *ppenum = FRec.Results.empty() ? nullptr : new TShellItemArray(FRec.Results);
    return *ppenum ? S_OK : E_UNEXPECTED;
  }
  HRESULT STDMETHODCALLTYPE GetSelectedItems(IShellItemArray** ppsai) override {
    if (!ppsai) return E_POINTER;
    *ppsai = new TShellItemArray(FRec.Selection);
    return S_OK;
  }
};

class TShellSaveDialog final : public TShellFileDialog<IFileSaveDialog> {
 public:
  TShellSaveDialog() : TShellFileDialog(true) {}
};

// Steps a run from the thread's wait hook.
struct THookedRun {
  TDialogRun* Run;
  TDialogRunHook* Hook;
  static void Step(void* Data) {
    auto* h = static_cast<THookedRun*>(Data);
    // GetMessage sleeps until a message arrives, so an empty one is posted to make RunDialog look
    // at Finished again. A run already finished is not given to the hook any more.
    if (h->Run->Finished() || (*h->Hook)(*h->Run) || h->Run->Finished())
      PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
  }
};

}  // namespace

// ---- shell items ------------------------------------------------------------

HRESULT SHCreateItemFromParsingName(LPCSTR pszPath, void*, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  const std::string p = NormalPath(pszPath ? pszPath : "");
  if (!Exists(p)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  auto* item = new TShellItem(p);
  const HRESULT r = item->QueryInterface(riid, ppv);
  // Drops the reference from new. If QueryInterface succeeded, the caller's reference keeps the
  // item; if not, the item is destroyed here.
  item->Release();
  return r;
}

DWORD_PTR SHGetFileInfo(LPCSTR pszPath, DWORD, SHFILEINFO* psfi, UINT cbFileInfo, UINT uFlags) {
  // Only the display name is provided, so a call that does not ask for it returns 0 and leaves the
  // struct untouched.
  if (!psfi || cbFileInfo < sizeof(SHFILEINFO) || !(uFlags & SHGFI_DISPLAYNAME)) return 0;
  std::memset(psfi, 0, sizeof *psfi);
  const std::string p = NormalPath(pszPath ? pszPath : "");
  if (!Exists(p)) return 0;
  // snprintf cuts a long name to the size of the field and still ends it with a zero.
  std::snprintf(psfi->szDisplayName, sizeof psfi->szDisplayName, "%s", LastComponent(p).c_str());
  return 1;
}

HRESULT CoCreateInstance(const CLSID& rclsid, IUnknown* pUnkOuter, DWORD, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (pUnkOuter) return 0x80040110L;  // CLASS_E_NOAGGREGATION
  // The casts below go through one interface first, because the dialog objects inherit IUnknown by
  // more than one way and a direct conversion would be ambiguous.
  IUnknown* obj;
  if (rclsid == CLSID_FileOpenDialog)
    obj = static_cast<IFileOpenDialog*>(new TShellOpenDialog);
  else if (rclsid == CLSID_FileSaveDialog)
    obj = static_cast<IFileSaveDialog*>(new TShellSaveDialog);
  else
    return 0x80040154L;  // REGDB_E_CLASSNOTREG
  const HRESULT r = obj->QueryInterface(riid, ppv);
  obj->Release();
  return r;
}

// ---- the colour dialog ------------------------------------------------------

BOOL ChooseColor(LPCHOOSECOLOR lpcc) {
  if (!lpcc || lpcc->lStructSize < sizeof(CHOOSECOLOR) || !lpcc->lpCustColors) return FALSE;
  // This run has no site, so the methods of the record test FSite before they call it.
  TDialogRun run;
  run.Kind = drkColor;
  run.Owner = lpcc->hwndOwner;
  run.Title = "Color";
  // The mask keeps the three colour bytes and drops the top one. Without CC_RGBINIT the dialog
  // starts with black.
  run.Color = (lpcc->Flags & CC_RGBINIT) ? lpcc->rgbResult & 0xFFFFFF : 0;
  run.ColorFlags = lpcc->Flags;
  // The caller's array must hold 16 colours. It is written back only after acceptance, so a
  // cancelled dialog leaves it as it was.
  std::memcpy(run.CustomColors, lpcc->lpCustColors, sizeof run.CustomColors);
  orbit::win::RunDialog(run);
  if (!run.Accepted()) return FALSE;
  lpcc->rgbResult = run.Color & 0xFFFFFF;
  for (int i = 0; i < 16; ++i) lpcc->lpCustColors[i] = run.CustomColors[i] & 0xFFFFFF;
  return TRUE;
}

// ---- the run ----------------------------------------------------------------

const TDialogControlItem* TDialogControl::Item(DWORD ItemId) const {
  // The pointer returned is good only until Items changes, as adding or removing an item may move
  // the others.
  for (const auto& i : Items)
    if (i.Id == ItemId) return &i;
  return nullptr;
}

const TDialogControl* TDialogRun::Control(DWORD Id) const {
  for (const auto& c : Controls)
    if (c.Id == Id) return &c;
  return nullptr;
}

TDialogControl* TDialogRun::ControlRef(DWORD Id) {
  for (auto& c : Controls)
    if (c.Id == Id) return &c;
  return nullptr;
}

// Leaves FileName, Folder, Selection and the settings alone; Show sets the folder and empties the
// selection itself.
void TDialogRun::Reset() {
  FFinished = FAccepted = FQuestionPending = false;
  FQuestion.clear();
  FAskedPaths.clear();
  FSelectionText.clear();
  Results.clear();
  Refusal.clear();
  TypeChangeAnswer = S_OK;
}

void TDialogRun::Finish(bool Accepted) {
  // The first outcome stands: a Cancel that arrives after acceptance changes nothing.
  if (FFinished) return;
  FFinished = true;
  FAccepted = Accepted;
  FQuestionPending = false;
}

void TDialogRun::Cancel() { Finish(false); }

bool TDialogRun::MoveTo(const std::string& Path) {
  if (FFinished || Kind == drkColor) return false;
  const std::string f = NormalPath(Path);
  if (!DirectoryExists(f)) return false;
  // The site is asked before anything changes, so a refused move leaves both the folder and the
  // selection as they were.
  if (FSite && FAILED(FSite->FolderChanging(f))) return false;
  // Set before FolderChange is raised, so a handler that calls GetFolder sees the new folder.
  Folder = f;
  Selection.clear();
  if (FSite) FSite->FolderChange();
  return true;
}

void TDialogRun::Select(const std::vector<std::string>& Names) {
  if (FFinished || Kind == drkColor) return;
  Selection.clear();
  for (const std::string& n : Names) {
    if (n.empty()) continue;
    Selection.push_back(n[0] == '/' ? NormalPath(n) : Join(Folder, n));
    // Without FOS_ALLOWMULTISELECT only the first name that is not empty is taken.
    if (!(Options & FOS_ALLOWMULTISELECT)) break;
  }
  if (Selection.size() == 1) {
    FileName = LastComponent(Selection[0]);
  } else {
    FileName.clear();
    // Several names are shown quoted and separated by spaces, as in "a.txt" "b.txt"; an empty
    // selection leaves the text empty.
    for (const std::string& p : Selection) FileName += (FileName.empty() ? "\"" : " \"") + LastComponent(p) + "\"";
  }
  // Remembered so that Accept can tell whether the text was edited after the selection was made.
  FSelectionText = FileName;
  if (FSite) FSite->SelectionChange();
}

void TDialogRun::SetFileName(const std::string& Text) {
  if (!FFinished) FileName = Text;
}

bool TDialogRun::SetTypeIndex(UINT Index) {
  if (FFinished || Index < 1 || Index > FileTypes.size()) return false;
  FileTypeIndex = Index;
  // A default extension follows the type's first pattern, as the shell's does.
  if (!DefaultExt.empty()) {
    // With "*.txt;*.log" the first pattern is "*.txt" and the extension becomes "txt". A pattern
    // such as "*.*" has a wildcard after the dot and leaves the extension as it was.
    const std::string& spec = FileTypes[Index - 1].Spec;
    const std::string first = spec.substr(0, spec.find(';'));
    if (first.size() > 2 && first.compare(0, 2, "*.") == 0 && first.find_first_of("*?", 2) == std::string::npos)
      DefaultExt = first.substr(2);
  }
  TypeChangeAnswer = FSite ? FSite->TypeChange() : S_OK;
  return true;
}

bool TDialogRun::PickItem(DWORD ControlId, DWORD ItemId) {
  if (FFinished) return false;
  const TDialogControl* c = Control(ControlId);
  const TDialogControlItem* i = c ? c->Item(ItemId) : nullptr;
  // The state must hold both bits, enabled and visible; a plain test for nonzero would let through
  // an item with just one.
  if (!i || (i->State & CDCS_ENABLEDVISIBLE) != CDCS_ENABLEDVISIBLE) return false;
  if (FSite) FSite->ItemSelected(ControlId, ItemId);
  return true;
}

void TDialogRun::Accept() {
  // An open question has to be settled through Answer first.
  if (FFinished || FQuestionPending) return;
  Refusal.clear();
  if (Kind == drkColor) {
    Finish(true);
    return;
  }
  std::vector<std::string> paths;
  // The text still matches the selection, so the full paths are used directly, without reading
  // names back out of the quoted text.
  if (!Selection.empty() && FileName == FSelectionText) {
    paths = Selection;
  } else {
    const std::string t = Trim(FileName);
    if (t.empty()) return;
    std::string p = t[0] == '/' ? NormalPath(t) : Join(Folder, t);
    // A folder typed into the box is entered, as the shell does.
    if (DirectoryExists(p)) {
      if (MoveTo(p)) FileName.clear();
      return;
    }
    // In the folder "/home/u" with the default "txt", "notes" becomes "/home/u/notes.txt", while
    // "notes.md" is kept.
    if (!DefaultExt.empty() && !HasExtension(LastComponent(p))) p += "." + DefaultExt;
    paths.push_back(p);
  }
  // FOS_NOVALIDATE skips the questions below as well as the checks. A refusal only sets its text
  // and returns; the run goes on and the user can try again.
  if (!(Options & FOS_NOVALIDATE)) {
    for (const std::string& p : paths) {
      const std::string name = LastComponent(p);
      // A file that must exist needs an existing folder too, so either flag leads here, and the
      // missing folder is reported before the missing file.
      if ((Options & (FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST)) && !DirectoryExists(ParentOf(p))) {
        Refusal = name + "\nThe path does not exist.";
        return;
      }
      const bool exists = Exists(p);
      if ((Options & FOS_FILEMUSTEXIST) && !exists) {
        Refusal = name + "\nFile not found.";
        return;
      }
      if ((Options & FOS_NOREADONLYRETURN) && exists && access(p.c_str(), W_OK) != 0) {
        Refusal = name + "\nThis file is read-only.";
        return;
      }
    }
    const std::string name = LastComponent(paths[0]);
    // The questions look at the first path only. Overwriting and creating exclude each other,
    // since one needs the file to exist and the other needs it not to.
    if (Kind == drkSave && (Options & FOS_OVERWRITEPROMPT) && Exists(paths[0])) {
      Ask(name + " already exists.\nDo you want to replace it?", paths);
      return;
    }
    if ((Options & FOS_CREATEPROMPT) && !Exists(paths[0])) {
      Ask(name + " does not exist.\nDo you want to create it?", paths);
      return;
    }
  }
  CompleteAccept(paths);
}

void TDialogRun::Ask(const std::string& Text, std::vector<std::string> Paths) {
  // Everything is stored before OnQuestion is called, so the callback may call Answer right away.
  FQuestionPending = true;
  FQuestion = Text;
  FAskedPaths = std::move(Paths);
  if (OnQuestion) OnQuestion(*this);
}

void TDialogRun::Answer(bool Yes) {
  if (!FQuestionPending || FFinished) return;
  FQuestionPending = false;
  // A no only drops the question: the run stays open with its folder and file name unchanged.
  if (Yes) CompleteAccept(std::move(FAskedPaths));
  FAskedPaths.clear();
}

void TDialogRun::CompleteAccept(std::vector<std::string> Paths) {
  // Set before FileOk, so that the sinks can read the chosen files through GetResult. They are
  // taken back when a sink objects, and the dialog stays open.
  Results = std::move(Paths);
  const HRESULT r = FSite ? FSite->FileOk() : S_OK;
  if (r == S_OK) {
    Finish(true);
  } else {
    Results.clear();
  }
}

// ---- the engine -------------------------------------------------------------

void SetDialogRunHook(TDialogRunHook Hook) {
  std::lock_guard<std::mutex> g(HookLock);
  // A run already going keeps its own copy, so the new hook applies from the next run on.
  RunHook() = std::move(Hook);
}

void SetFileDialogPresenter(TDialogPresenter P) {
  std::lock_guard<std::mutex> g(HookLock);
  Presenter(false) = std::move(P);
}

void SetColorDialogPresenter(TDialogPresenter P) {
  std::lock_guard<std::mutex> g(HookLock);
  Presenter(true) = std::move(P);
}

void orbit::win::RunDialog(TDialogRun& Run) {
  TDialogRunHook hook;
  TDialogPresenter presenter;
  {
    // The lock is held only for copying; the hook and the presenter are called without it, so they
    // may start another dialog or change the hooks themselves.
    std::lock_guard<std::mutex> g(HookLock);
    hook = RunHook();
    presenter = Presenter(Run.Kind == drkColor);
  }
  if (!hook && !presenter) {
    std::fprintf(stderr, "%s dialog \"%s\": nobody can answer it here; cancelled\n",
                 Run.Kind == drkColor ? "colour" : "file", Run.Title.c_str());
    // With nobody to answer, the loop below would never end.
    Run.Finish(false);
    return;
  }
  void (*prevHook)(void*) = nullptr;
  void* prevData = nullptr;
  GetWaitHook(&prevHook, &prevData);
  // The wait hook receives pointers to these locals. They are declared before the Restore object,
  // so the hook is taken out before they are destroyed.
  THookedRun stepper{&Run, &hook};
  // An owner that is already disabled is left out, or the end of this run would enable a window
  // that something else had disabled.
  const HWND owner = Run.Owner && IsWindow(Run.Owner) && IsWindowEnabled(Run.Owner) ? Run.Owner : nullptr;
  // The owner comes back and the thread's wait hook is restored on every
  // way out.
  struct Restore {
    HWND owner;
    void (*hook)(void*);
    void* data;
    ~Restore() {
      SetWaitHook(hook, data);
      if (owner && IsWindow(owner)) EnableWindow(owner, TRUE);
    }
  } restore{owner, prevHook, prevData};
  if (owner) EnableWindow(owner, FALSE);
  if (hook) SetWaitHook(&THookedRun::Step, &stepper);
  if (Run.Site()) Run.Site()->Opened();
  // The hook takes precedence over the presenter. A handler called by Opened may already have
  // ended the run, and then nothing is shown.
  if (!hook && !Run.Finished()) presenter(Run);
  MSG m;
  while (!Run.Finished()) {
    if (!GetMessage(&m, nullptr, 0, 0)) {
      // GetMessage returned 0 for WM_QUIT. The message is posted again with its exit code so that
      // the outer message loop also ends.
      PostQuitMessage((int)m.wParam);
      Run.Cancel();
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // The owner comes back before the presenter's form goes, so that it is
  // activated again. A presenter's callbacks belong to this run only: a
  // record shown again must not call them for a form that is gone.
  if (restore.owner && IsWindow(restore.owner)) EnableWindow(restore.owner, TRUE);
  // Keeps the destructor from enabling the owner a second time; it still restores the wait hook.
  restore.owner = nullptr;
  // Moved out first, so the record no longer holds any callback by the time this last one runs.
  std::function<void(TDialogRun&)> finish = std::move(Run.OnFinish);
  Run.OnFinish = nullptr;
  Run.OnQuestion = nullptr;
  Run.OnChange = nullptr;
  if (finish) finish(Run);
}
