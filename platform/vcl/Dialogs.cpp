#include "vcl/Dialogs.h"

#include <cstdio>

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

bool TOpenDialog::Execute() {
  std::fprintf(stderr, "file dialog \"%s\": the classic file dialog is not built; cancelled\n", Title.c_str());
  return false;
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
