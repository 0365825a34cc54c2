// The file dialog drawn by the toolkit: a base dialog form with the folder
// row (the current path with a drop-down of its parents, an up button), the
// listing of the folder (folders first, then the files of the current type),
// the name field, the type combo, a button per custom drop-down menu of the
// run, OK and Cancel. Every action is a step of the run; questions and
// refusals show in a small message form of the dialog's own.
// PresentFileDialog is the file-dialog presenter the toolkit registers.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/BaseVectorForm.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"
#include "ui/MyTransBtn.h"
#include "ui/QuickMemo.h"
#include "ui/QuickPopup.h"
#include "win/WinShellDialogs.h"

class TDispMetrics;
class TFileDialogForm;

struct TFileListEntry {
  std::string Name;  // the file system's bytes
  bool Folder = false;
};

// The entries of Folder through the layer's listing: its folders, then the
// files matching one of Masks (";"-separated; empty: all), each group sorted
// without regard to case. Hidden entries only with ShowHidden; a folder that
// cannot be read gives nothing.
std::vector<TFileListEntry> ListFolderEntries(const std::string& Folder, const std::string& Masks, bool ShowHidden);

// A name as it is shown: invalid UTF-8 becomes replacement characters.
std::string DisplayFileName(const std::string& Name);

// The listing's rows: a click selects (Ctrl adds or removes, Shift extends
// from the anchor, with multiple selection), a double click opens.
class TFileListBox : public TQuickCustomControl {
 public:
  explicit TFileListBox(TFileDialogForm* AOwner);
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  Integer RowHeight() const;
  // The row under a client point, -1 below the last.
  Integer RowAt(Integer Y) const;
  void ScrollIntoView(Integer Row);
  Integer TopRow = 0;

 private:
  TFileDialogForm* FForm;
};

// The question (Yes, No) or refusal (OK) of a run, over its dialog.
class TFileDialogMessageForm : public TTWBaseVectorForm {
 public:
  TFileDialogMessageForm(TComponent* AOwner, const std::string& Title, const std::string& Text, bool Question,
                         std::function<void(bool)> Answer, TDispMetrics* Metrics);
  TQuickLabel* TextLabel = nullptr;
  TQuickBtn* YesBtn = nullptr;  // "Yes" for a question, "OK" for a refusal
  TQuickBtn* NoBtn = nullptr;   // nil for a refusal

 private:
  void YesClick(TObject* Sender);
  void NoClick(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void Done(bool Yes);
  std::function<void(bool)> FAnswer;
  bool FDone = false;
};

class TFileDialogForm : public TTWBaseVectorForm {
 public:
  // Shows Run's folder, name and types; answers through Run's steps.
  // Metrics nil: the rounded display metrics.
  TFileDialogForm(TComponent* AOwner, TDialogRun& Run, TDispMetrics* Metrics = nullptr);
  ~TFileDialogForm() override;

  TQuickLabel* FolderLabel = nullptr;
  TQuickCombo* FolderCombo = nullptr;  // the current folder, then its parents
  TQuickBtn* UpBtn = nullptr;
  TFileListBox* List = nullptr;
  TQuickLabel* NameLabel = nullptr;
  TQuickEdit* NameEdit = nullptr;
  TQuickLabel* TypeLabel = nullptr;
  TQuickCombo* TypeCombo = nullptr;
  std::vector<TQuickBtn*> MenuBtns;  // one per custom control of the run
  TQuickBtn* OkBtn = nullptr;        // "Open" or "Save"
  TQuickBtn* CancelBtn = nullptr;
  TQuickPopupMenu* Menu = nullptr;

  TDialogRun& Run() { return FRun; }
  const std::vector<TFileListEntry>& Entries() const { return FEntries; }
  bool RowSelected(Integer Row) const;
  Integer Anchor() const { return FAnchor; }
  // The open question or refusal, nil without one.
  TFileDialogMessageForm* Message() const { return FMessage.get(); }

  // Row actions, as the mouse and keys take them.
  void ClickRow(Integer Row, TShiftState Shift);
  void OpenRow(Integer Row);
  void MoveSelection(Integer Delta, bool Extend);
  void Up();
  void AcceptName();
  // Opens the Index-th custom control's menu under its button (its button
  // posts the request: the menu's loop does not run inside the click).
  void OpenMenu(size_t Index);
  void Dispatch(TMessage& Message) override;
  // Brings the form in line with the run after a step: the folder (listed
  // again when it changed or vanished; a vanished one falls back to its
  // nearest existing parent), the name and the type.
  void Sync();

 protected:
  // Places every control in the client area (96-PPI units before scaling).
  virtual void LayoutControls();

 private:
  void Relist();
  void SelectRows(std::vector<bool> Rows);
  void ShowMessageForm(const std::string& Text, bool Question);
  void FolderComboChange(TObject* Sender);
  void TypeComboChange(TObject* Sender);
  void NameChange(TObject* Sender);
  void UpClick(TObject* Sender);
  void OkClick(TObject* Sender);
  void CancelClick(TObject* Sender);
  void MenuBtnClick(TObject* Sender);
  void MenuItemClick(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

  TDialogRun& FRun;
  TDispMetrics* FMetrics;
  std::string FShownFolder;
  std::string FShownTypeSpec;
  std::vector<TFileListEntry> FEntries;
  std::vector<bool> FSelected;
  Integer FAnchor = -1;
  bool FFolderPicked = false;  // the last pick in the list was one folder
  bool FSyncing = false;       // the controls are being filled: their changes are ours
  std::string FNameShown;      // the run's name as the field shows it
  DWORD FMenuControl = 0;      // the control whose menu is open
  std::unique_ptr<TFileDialogMessageForm> FMessage;
};

// The presenter: shows the form for Run on the owner's monitor (the active
// window's without one); the form goes when the run ends.
void PresentFileDialog(TDialogRun& Run);

// A classic run's standard controls: the form lies, without caption, over
// the standard part of the run's classic dialog window, each control on the
// window of its standard id, so the ids' rectangles are what the user sees.
class TClassicFileDialogForm : public TFileDialogForm {
 public:
  TClassicFileDialogForm(TComponent* AOwner, TDialogRun& Run, TDispMetrics* Metrics = nullptr);

 protected:
  // In the dialog's pixels: the rectangles of the standard ids.
  void LayoutControls() override;
};
