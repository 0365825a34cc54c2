#include "vcl/Dialogs.h"

#include <cstdio>
#include <cstring>

#include "vcl/Graphics.h"
#include "win/WinInput.h"

void TCommonDialog::DoShow() {
  if (OnShow) OnShow(this);
}

void TCommonDialog::DoClose() {
  if (OnClose) OnClose(this);
}

// ---- TColorDialog -----------------------------------------------------------

namespace {
// Up to eight hexadecimal digits; false for anything else.
bool ParseHex(const String& S, COLORREF& Out) {
  if (S.empty() || S.size() > 8) return false;
  COLORREF v = 0;
  for (char c : S) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v << 4 | (COLORREF)d;
  }
  Out = v;
  return true;
}
}  // namespace

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner), FCustomColors(new TStringList) {}

TColorDialog::~TColorDialog() = default;

bool TColorDialog::Execute() {
  COLORREF custom[16];
  for (int i = 0; i < 16; ++i) {
    COLORREF c;
    custom[i] = ParseHex(FCustomColors->Values(String("Color") + char('A' + i)), c) ? c & 0xFFFFFF : 0xFFFFFF;
  }
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = GetActiveWindow();
  cc.rgbResult = (COLORREF)ColorToRGB(Color) & 0xFFFFFF;
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT;
  if (Options.Contains(cdFullOpen)) cc.Flags |= CC_FULLOPEN;
  if (Options.Contains(cdPreventFullOpen)) cc.Flags |= CC_PREVENTFULLOPEN;
  if (Options.Contains(cdSolidColor)) cc.Flags |= CC_SOLIDCOLOR;
  if (Options.Contains(cdAnyColor)) cc.Flags |= CC_ANYCOLOR;
  DoShow();
  const bool ok = ChooseColor(&cc);
  DoClose();
  if (!ok) return false;
  Color = (TColor)cc.rgbResult;
  for (int i = 0; i < 16; ++i) FCustomColors->SetValue(String("Color") + char('A' + i), IntToHex(custom[i], 6));
  return true;
}

// ---- TOpenDialog ------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(new TStringList) {}

TOpenDialog::~TOpenDialog() = default;

namespace {
// The dialog whose classic run is going on, for its hook (one per thread).
thread_local TOpenDialog* t_running = nullptr;
}  // namespace

bool TOpenDialog::Execute() { return DoExecute(false); }

bool TSaveDialog::Execute() { return DoExecute(true); }

bool TOpenDialog::DoExecute(bool Save) {
  if (t_running == this) return false;
  // "name|pattern|..." as "name\0pattern\0...\0\0".
  std::string filter = Filter;
  for (char& c : filter)
    if (c == '|') c = '\0';
  filter.append(2, '\0');
  static const std::pair<TOpenOption, DWORD> Flags[] = {
      {ofReadOnly, OFN_READONLY},           {ofOverwritePrompt, OFN_OVERWRITEPROMPT},
      {ofHideReadOnly, OFN_HIDEREADONLY},   {ofNoChangeDir, OFN_NOCHANGEDIR},
      {ofNoValidate, OFN_NOVALIDATE},       {ofAllowMultiSelect, OFN_ALLOWMULTISELECT},
      {ofExtensionDifferent, OFN_EXTENSIONDIFFERENT}, {ofPathMustExist, OFN_PATHMUSTEXIST},
      {ofFileMustExist, OFN_FILEMUSTEXIST}, {ofCreatePrompt, OFN_CREATEPROMPT},
      {ofShareAware, OFN_SHAREAWARE},       {ofNoReadOnlyReturn, OFN_NOREADONLYRETURN},
      {ofNoTestFileCreate, OFN_NOTESTFILECREATE}, {ofNoDereferenceLinks, OFN_NODEREFERENCELINKS},
      {ofEnableSizing, OFN_ENABLESIZING},   {ofDontAddToRecent, OFN_DONTADDTORECENT},
      {ofForceShowHidden, OFN_FORCESHOWHIDDEN}};
  std::vector<char> file(65536, '\0');
  std::snprintf(file.data(), file.size(), "%s", FileName.c_str());
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = FilterIndex > 0 ? (DWORD)FilterIndex : 0;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = (DWORD)file.size();
  ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
  ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
  ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK;
  for (const auto& [o, f] : Flags)
    if (Options.Contains(o)) ofn.Flags |= f;
  if (!Template.empty()) {
    ofn.Flags |= OFN_ENABLETEMPLATE;
    ofn.lpTemplateName = Template.c_str();
  }
  ofn.lpfnHook = &TOpenDialog::Hook;
  TOpenDialog* prev = t_running;
  t_running = this;
  struct Restore {
    TOpenDialog* prev;
    ~Restore() { t_running = prev; }
  } restore{prev};
  const BOOL ok = Save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
  FHandle = nullptr;
  if (!ok) {
    if (const DWORD e = CommDlgExtendedError())
      std::fprintf(stderr, "file dialog \"%s\": the dialog failed (error 0x%X)\n", Title.c_str(), (unsigned)e);
    return false;
  }
  FFiles->Clear();
  const std::string first(file.data());
  if (ofn.nFileOffset > 0 && ofn.nFileOffset == first.size() + 1) {
    // Several names after their folder.
    for (const char* p = file.data() + ofn.nFileOffset; *p; p += std::strlen(p) + 1)
      FFiles->Add(first == "/" ? "/" + std::string(p) : first + "/" + p);
  } else {
    FFiles->Add(first);
  }
  FileName = FFiles->Strings(0);
  FilterIndex = (Integer)ofn.nFilterIndex;
  return true;
}

UINT_PTR CALLBACK TOpenDialog::Hook(HWND Wnd, UINT Msg, WPARAM, LPARAM LParam) {
  TOpenDialog* d = t_running;
  if (!d) return 0;
  switch (Msg) {
    case WM_INITDIALOG:
      d->FHandle = Wnd;
      break;
    case WM_DESTROY:
      d->DoClose();
      d->FHandle = nullptr;
      break;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const OFNOTIFY*>(LParam);
      if (!n) break;
      switch (n->hdr.code) {
        case CDN_INITDONE: d->DoShow(); break;
        case CDN_FOLDERCHANGE: d->DoFolderChange(); break;
        case CDN_SELCHANGE: d->DoSelectionChange(); break;
        case CDN_TYPECHANGE:
          d->FilterIndex = (Integer)n->lpOFN->nFilterIndex;
          d->DoTypeChange();
          break;
      }
      break;
    }
  }
  return 0;
}

void TOpenDialog::DoFolderChange() {
  if (OnFolderChange) OnFolderChange(this);
}

void TOpenDialog::DoSelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

void TOpenDialog::DoTypeChange() {
  if (OnTypeChange) OnTypeChange(this);
}

// ---- TCustomFileDialog ------------------------------------------------------

FILEOPENDIALOGOPTIONS FileDialogOptionBits(TFileDialogOptions Options) {
  static const FILEOPENDIALOGOPTIONS Bits[] = {
      FOS_OVERWRITEPROMPT,   FOS_STRICTFILETYPES,   FOS_NOCHANGEDIR,     FOS_PICKFOLDERS,     FOS_FORCEFILESYSTEM,
      FOS_ALLNONSTORAGEITEMS, FOS_NOVALIDATE,       FOS_ALLOWMULTISELECT, FOS_PATHMUSTEXIST,  FOS_FILEMUSTEXIST,
      FOS_CREATEPROMPT,      FOS_SHAREAWARE,        FOS_NOREADONLYRETURN, FOS_NOTESTFILECREATE, FOS_HIDEMRUPLACES,
      FOS_HIDEPINNEDPLACES,  FOS_NODEREFERENCELINKS, FOS_DONTADDTORECENT, FOS_FORCESHOWHIDDEN, FOS_DEFAULTNOMINIMODE,
      FOS_FORCEPREVIEWPANEON};
  static_assert(sizeof Bits / sizeof Bits[0] == fdoForcePreviewPaneOn + 1, "one bit per option");
  FILEOPENDIALOGOPTIONS r = 0;
  for (int i = 0; i <= fdoForcePreviewPaneOn; ++i)
    if (Options.Contains((TFileDialogOption)i)) r |= Bits[i];
  return r;
}

TCustomFileDialog::TCustomFileDialog(TComponent* AOwner, bool Save)
    : TComponent(AOwner), FSave(Save), FFiles(new TStringList) {}

TCustomFileDialog::~TCustomFileDialog() {
  if (FDialog) FDialog->Release();
}

namespace {
std::vector<String> ItemPaths(IShellItemArray* A) {
  std::vector<String> r;
  DWORD n = 0;
  if (!A || FAILED(A->GetCount(&n))) return r;
  for (DWORD i = 0; i < n; ++i) {
    IShellItem* item = nullptr;
    LPSTR s = nullptr;
    if (A->GetItemAt(i, &item) == S_OK && item) {
      if (item->GetDisplayName(SIGDN_FILESYSPATH, &s) == S_OK && s) r.push_back(s);
      CoTaskMemFree(s);
      item->Release();
    }
  }
  return r;
}
}  // namespace

bool TCustomFileDialog::Execute() {
  if (FDialog) return false;
  IFileDialog* d = nullptr;
  if (FAILED(CoCreateInstance(FSave ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              FSave ? IID_IFileSaveDialog : IID_IFileOpenDialog, reinterpret_cast<void**>(&d))))
    return false;
  // The dialog is released on every way out.
  struct Held {
    IFileDialog*& d;
    ~Held() {
      if (d) d->Release();
      d = nullptr;
    }
  } held{FDialog};
  FDialog = d;
  std::vector<COMDLG_FILTERSPEC> specs;
  for (const auto& t : FileTypes) specs.push_back({t.DisplayName.c_str(), t.FileMask.c_str()});
  d->SetFileTypes((UINT)specs.size(), specs.data());
  d->SetFileTypeIndex(FileTypeIndex);
  d->SetOptions(FileDialogOptionBits(Options));
  d->SetTitle(Title.c_str());
  if (!DefaultFolder.empty()) {
    IShellItem* f = nullptr;
    if (SHCreateItemFromParsingName(DefaultFolder.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&f)) ==
            S_OK &&
        f) {
      d->SetDefaultFolder(f);
      f->Release();
    }
  }
  d->SetFileName(FileName.c_str());
  d->SetDefaultExtension(DefaultExtension.c_str());
  if (OnExecute) OnExecute(this);
  if (d->Show(GetActiveWindow()) != S_OK) return false;
  FFiles->Clear();
  IFileOpenDialog* open = nullptr;
  if (!FSave && d->QueryInterface(IID_IFileOpenDialog, reinterpret_cast<void**>(&open)) == S_OK && open) {
    IShellItemArray* a = nullptr;
    if (open->GetResults(&a) == S_OK && a) {
      for (const String& p : ItemPaths(a)) FFiles->Add(p);
      a->Release();
    }
    open->Release();
  } else {
    IShellItem* r = nullptr;
    LPSTR s = nullptr;
    if (d->GetResult(&r) == S_OK && r) {
      if (r->GetDisplayName(SIGDN_FILESYSPATH, &s) == S_OK && s) FFiles->Add(s);
      CoTaskMemFree(s);
      r->Release();
    }
  }
  FileName = FFiles->Count() > 0 ? FFiles->Strings(0) : String();
  d->GetFileTypeIndex(&FileTypeIndex);
  return true;
}

void TCustomFileDialog::SelectionChange() {
  if (FDialog) {
    std::vector<String> paths;
    IFileOpenDialog* open = nullptr;
    if (!FSave && FDialog->QueryInterface(IID_IFileOpenDialog, reinterpret_cast<void**>(&open)) == S_OK && open) {
      IShellItemArray* a = nullptr;
      if (open->GetSelectedItems(&a) == S_OK && a) {
        paths = ItemPaths(a);
        a->Release();
      }
      open->Release();
    } else {
      IShellItem* item = nullptr;
      LPSTR s = nullptr;
      if (FDialog->GetCurrentSelection(&item) == S_OK && item) {
        if (item->GetDisplayName(SIGDN_FILESYSPATH, &s) == S_OK && s) paths.push_back(s);
        CoTaskMemFree(s);
        item->Release();
      }
    }
    if (!paths.empty()) {
      FFiles->Clear();
      for (const String& p : paths) FFiles->Add(p);
      FileName = paths[0];
    }
  }
  if (OnSelectionChange) OnSelectionChange(this);
}
