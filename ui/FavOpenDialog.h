// Open and save dialogs with a list of favourite folders. In file-dialog mode
// (UseFileDialog) each run is the shell's item-based dialog with a drop-down
// menu "Favorites" (id 1900) that jumps to a favourite and adds or removes
// the current folder. In classic mode the classic dialog shows the template
// "MYDLGO" with a row below the standard controls: a label, an owner-drawn
// combo box of the favourites, an add and a remove button. Folders are kept
// without a trailing "/" (the root keeps its own).
#pragma once
#include <memory>

#include "vcl/Dialogs.h"
#include "vcl/StdCtrls.h"
#include "win/WinRegistry.h"

class TPanel;
class TSpeedButton;

// Set once at start: the item-based dialogs where the reported system has them.
extern bool UseFileDialog;

// The text from Pos (1-based) up to the next "|" or the end; Pos moves past the "|".
void NextFilterToken(const String& Text, Integer& Pos, String& Token);

class TFileDialogEvents;

// The item-based open dialog whose selection handling the sink calls.
class TFavFileOpenDialog : public TFileOpenDialog {
 public:
  using TFileOpenDialog::TFileOpenDialog;
  using TFileOpenDialog::SelectionChange;
};

class TFavOpenDialog : public TOpenDialog {
 public:
  explicit TFavOpenDialog(TComponent* AOwner);
  ~TFavOpenDialog() override;
  bool Execute() override;

  Integer MaxCount = 16;  // the most entries the list keeps
  TStrings* Favorites() { return FFavorites.get(); }
  // The property's writer (Index 1): the first MaxCount entries of Source,
  // passed on to Associated; Index 0 does not pass them on.
  void SetFavorites(TStrings* Source) { SetFavorites(1, Source); }
  void SetFavorites(Integer Index, TStrings* Source);
  TFavOpenDialog* Associated() const { return FAssociated; }
  void SetAssociated(TFavOpenDialog* Value);
  bool ShowFullPath = false;
  bool SetInitDirFrom1st = false;

  void FavToRegistry(HKEY Rootkey, const String& Key);
  void FavFromRegistry(HKEY Rootkey, const String& Key);
  // The extension of the Index-th filter (from 1): "*.wav" gives ".wav";
  // empty for a pattern with ";", an Index below 1 or past the last filter.
  String GetFilter(Integer Index);
  void AddFavorite(TStrings* List, const String& Folder, bool AtTop);
  String FixFileExt(const String& Name, bool IsOpen, bool ReplaceExt);
  void SelectFilterByExt(const String& Ext);
  // A favourite as the menu shows it.
  String FavLabel(const String& Folder) const;
  void BuildFavMenu();

  // The current run (file-dialog mode); nil between runs.
  TCustomFileDialog* InternalDialog = nullptr;
  IFileDialog* InternalDialogIntf = nullptr;  // held while set
  TFileDialogEvents* Events = nullptr;
  DWORD EventsCookie = 0;

  virtual void PrepareFileDialog();
  virtual void SetupFavorites();
  virtual void FinishFavorites();

  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Classic mode: the row while the dialog shows; nil otherwise.
  TPanel* FPanel = nullptr;
  TSpeedButton* FAddBtn = nullptr;
  TSpeedButton* FRemoveBtn = nullptr;
  TComboBox* FCombo = nullptr;
  TLabel* FLabel = nullptr;
  void CreateFavPanel();
  void LayoutFavPanel();
  void ComboDrawItem(TWinControl* Control, Integer Index, const TRect& Rect, TOwnerDrawState State);
  void AddBtnClick(TObject* Sender);
  void ComboClick(TObject* Sender);
  void RemoveBtnClick(TObject* Sender);

 protected:
  void DoShow() override;
  void DoClose() override;
  // The classic dialog (the template window's parent).
  HWND DialogWindow() const;
  // Runs Dialog (owned) as this dialog's run.
  bool RunFileDialog(TCustomFileDialog* Dialog, bool IsOpen);

 private:
  void FileDialogExecute(TObject* Sender);
  void FreeFavPanel();
  std::unique_ptr<TStringList> FFavorites;
  TFavOpenDialog* FAssociated = nullptr;
};

class TFavSaveDialog : public TFavOpenDialog {
 public:
  using TFavOpenDialog::TFavOpenDialog;
  bool Execute() override;
  void SetupFavorites() override;
  // Classic mode: the name box takes the new filter's extension first.
  void DoTypeChange() override;
};

// The event sink of a run (this unit's own, not the class library's).
class TFileDialogEvents final : public IFileDialogEvents, public IFileDialogControlEvents {
 public:
  explicit TFileDialogEvents(TFavOpenDialog* AParent) : ParentDialog(AParent) {}
  TFavOpenDialog* ParentDialog;
  bool SupportTypeChange = false;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog*, IShellItem*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog* pfd) override;
  HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog* pfd) override;
  HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog*, IShellItem*, FDE_SHAREVIOLATION_RESPONSE*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog* pfd) override;
  HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*, FDE_OVERWRITE_RESPONSE*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE OnItemSelected(IFileDialogCustomize* pfdc, DWORD dwIDCtl, DWORD dwIDItem) override;
  HRESULT STDMETHODCALLTYPE OnButtonClicked(IFileDialogCustomize*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnCheckButtonToggled(IFileDialogCustomize*, DWORD, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnControlActivating(IFileDialogCustomize*, DWORD) override { return E_NOTIMPL; }

 private:
  ~TFileDialogEvents() = default;
  ULONG FRefs = 1;
};
