// The class library's dialog components: the colour dialog, the open and save
// dialogs and the item-based file dialogs over the shell's IFileDialog. Every
// run goes through the run engine of win/WinShellDialogs.
#pragma once
#include <memory>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Components.h"
#include "vcl/Types.h"
#include "win/WinCommDlg.h"
#include "win/WinShellDialogs.h"

class TCommonDialog : public TComponent {
 public:
  explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
  virtual bool Execute() = 0;
  TNotifyEvent OnShow, OnClose;
  // The classic dialog's template window while it runs (its parent is the
  // dialog); nil otherwise.
  HWND Handle() const { return FHandle; }

 protected:
  virtual void DoShow();
  virtual void DoClose();
  HWND FHandle = nullptr;
};

// ---- colour dialog ----------------------------------------------------------

enum TColorDialogOption { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
typedef TSet<TColorDialogOption> TColorDialogOptions;

class TColorDialog : public TCommonDialog {
 public:
  explicit TColorDialog(TComponent* AOwner);
  ~TColorDialog() override;
  TColor Color = 0;
  // Lines "ColorA=RRGGBB" to "ColorP=..." (hexadecimal, as COLORREF
  // values); a missing or unreadable one is white. Rewritten on OK.
  TStrings* CustomColors() { return FCustomColors.get(); }
  TColorDialogOptions Options;
  // True when the user confirmed a colour; it is then Color.
  bool Execute() override;

 private:
  std::unique_ptr<TStringList> FCustomColors;
};

// ---- open and save dialogs ----------------------------------------------------

enum TOpenOption {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
  ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
  ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
  ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden
};
typedef TSet<TOpenOption> TOpenOptions;

class TOpenDialog : public TCommonDialog {
 public:
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;
  TOpenOptions Options{ofHideReadOnly, ofEnableSizing};
  // "name|pattern|name|pattern..."
  String Filter;
  Integer FilterIndex = 1;  // 1-based
  String DefaultExt;
  String FileName;
  String InitialDir;
  String Title;
  // The dialog template the classic dialog shows (win/WinCommDlg's
  // registered templates); empty: none.
  String Template;
  TStrings* Files() { return FFiles.get(); }
  TNotifyEvent OnFolderChange, OnSelectionChange, OnTypeChange;
  // The classic common dialog: DoShow once its template window exists,
  // DoClose when it closes, DoFolderChange after every move, DoTypeChange
  // (FilterIndex updated) after a type change. True when a name was
  // accepted: FileName, Files and FilterIndex hold it.
  bool Execute() override;

  virtual void DoFolderChange();
  virtual void DoSelectionChange();
  virtual void DoTypeChange();

 protected:
  bool DoExecute(bool Save);
  std::unique_ptr<TStringList> FFiles;

 private:
  static UINT_PTR CALLBACK Hook(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
};

class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
  bool Execute() override;
};

// ---- item-based file dialogs ------------------------------------------------------

enum TFileDialogOption {
  fdoOverWritePrompt, fdoStrictFileTypes, fdoNoChangeDir, fdoPickFolders, fdoForceFileSystem,
  fdoAllNonStorageItems, fdoNoValidate, fdoAllowMultiSelect, fdoPathMustExist, fdoFileMustExist,
  fdoCreatePrompt, fdoShareAware, fdoNoReadOnlyReturn, fdoNoTestFileCreate, fdoHideMRUPlaces,
  fdoHidePinnedPlaces, fdoNoDereferenceLinks, fdoDontAddToRecent, fdoForceShowHidden, fdoDefaultNoMiniMode,
  fdoForcePreviewPaneOn
};
typedef TSet<TFileDialogOption> TFileDialogOptions;
// The shell's option bits of a set.
FILEOPENDIALOGOPTIONS FileDialogOptionBits(TFileDialogOptions Options);

struct TFileTypeItem {
  String DisplayName, FileMask;
};

class TCustomFileDialog : public TComponent {
 public:
  TCustomFileDialog(TComponent* AOwner, bool Save);
  ~TCustomFileDialog() override;
  std::vector<TFileTypeItem> FileTypes;
  UINT FileTypeIndex = 1;  // 1-based
  String DefaultFolder;
  String FileName;
  String DefaultExtension;
  String Title;
  TFileDialogOptions Options;
  // Raised once the shell dialog exists (Dialog), before it shows.
  TNotifyEvent OnExecute, OnSelectionChange;
  // The shell dialog of the current run; nil between runs.
  IFileDialog* Dialog() const { return FDialog; }
  TStrings* Files() { return FFiles.get(); }
  // True when a name was accepted: FileName, Files and FileTypeIndex hold it.
  virtual bool Execute();

 protected:
  // The shell dialog's selection into FileName and Files, then OnSelectionChange.
  virtual void SelectionChange();

 private:
  bool FSave;
  IFileDialog* FDialog = nullptr;
  std::unique_ptr<TStringList> FFiles;
};

class TFileOpenDialog : public TCustomFileDialog {
 public:
  explicit TFileOpenDialog(TComponent* AOwner) : TCustomFileDialog(AOwner, false) {}
};

class TFileSaveDialog : public TCustomFileDialog {
 public:
  explicit TFileSaveDialog(TComponent* AOwner) : TCustomFileDialog(AOwner, true) {}
};
