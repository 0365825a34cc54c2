// The shell's item-based file dialogs (IFileDialog with its customisation and
// event sinks), the colour dialog (ChooseColor) and the run engine behind
// both. A run is one record (TDialogRun) worked on in a modal loop of the
// calling thread with the owner disabled; a test's run hook answers it, else
// the presenter the toolkit registered, else it is cancelled. Texts and file
// names are the file system's bytes (UTF-8), not UTF-16.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "win/WinCOM.h"

#define ERROR_CANCELLED 1223L

// ---- shell items ------------------------------------------------------------

typedef DWORD SIGDN;
#define SIGDN_NORMALDISPLAY 0x00000000u
#define SIGDN_FILESYSPATH 0x80058000u

extern const IID IID_IShellItem;
extern const IID IID_IShellItemArray;
extern const IID IID_IFileDialog;
extern const IID IID_IFileOpenDialog;
extern const IID IID_IFileSaveDialog;
extern const IID IID_IFileDialogCustomize;
extern const IID IID_IFileDialogEvents;
extern const IID IID_IFileDialogControlEvents;
extern const CLSID CLSID_FileOpenDialog;
extern const CLSID CLSID_FileSaveDialog;

struct IShellItem : IUnknown {
  // *ppszName is CoTaskMemAlloc'ed. SIGDN_FILESYSPATH: the absolute path;
  // SIGDN_NORMALDISPLAY: the last path component ("/" for the root).
  virtual HRESULT STDMETHODCALLTYPE GetDisplayName(SIGDN sigdnName, LPSTR* ppszName) = 0;

 protected:
  ~IShellItem() = default;
};

struct IShellItemArray : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetCount(DWORD* pdwNumItems) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetItemAt(DWORD dwIndex, IShellItem** ppsi) = 0;

 protected:
  ~IShellItemArray() = default;
};

// An item for an existing file or folder given by its absolute path;
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when there is none.
HRESULT SHCreateItemFromParsingName(LPCSTR pszPath, void* pbc, REFIID riid, void** ppv);

#define SHGFI_DISPLAYNAME 0x000000200u
struct SHFILEINFO {
  HANDLE hIcon;
  int iIcon;
  DWORD dwAttributes;
  char szDisplayName[260];
  char szTypeName[80];
};
// SHGFI_DISPLAYNAME only: the last component of an existing path ("/" for
// the root). 0 when the path does not exist.
DWORD_PTR SHGetFileInfo(LPCSTR pszPath, DWORD dwFileAttributes, SHFILEINFO* psfi, UINT cbFileInfo, UINT uFlags);

// ---- file dialogs -----------------------------------------------------------

typedef DWORD FILEOPENDIALOGOPTIONS;
#define FOS_OVERWRITEPROMPT 0x00000002u
#define FOS_STRICTFILETYPES 0x00000004u
#define FOS_NOCHANGEDIR 0x00000008u
#define FOS_PICKFOLDERS 0x00000020u
#define FOS_FORCEFILESYSTEM 0x00000040u
#define FOS_ALLNONSTORAGEITEMS 0x00000080u
#define FOS_NOVALIDATE 0x00000100u
#define FOS_ALLOWMULTISELECT 0x00000200u
#define FOS_PATHMUSTEXIST 0x00000800u
#define FOS_FILEMUSTEXIST 0x00001000u
#define FOS_CREATEPROMPT 0x00002000u
#define FOS_SHAREAWARE 0x00004000u
#define FOS_NOREADONLYRETURN 0x00008000u
#define FOS_NOTESTFILECREATE 0x00010000u
#define FOS_HIDEMRUPLACES 0x00020000u
#define FOS_HIDEPINNEDPLACES 0x00040000u
#define FOS_NODEREFERENCELINKS 0x00100000u
#define FOS_DONTADDTORECENT 0x02000000u
#define FOS_FORCESHOWHIDDEN 0x10000000u
#define FOS_DEFAULTNOMINIMODE 0x20000000u
#define FOS_FORCEPREVIEWPANEON 0x40000000u

struct COMDLG_FILTERSPEC {
  LPCSTR pszName;
  LPCSTR pszSpec;
};

struct IFileDialogEvents;

struct IFileDialog : IUnknown {
  // Runs the dialog (the run engine); S_OK when a name was accepted,
  // HRESULT_FROM_WIN32(ERROR_CANCELLED) otherwise.
  virtual HRESULT STDMETHODCALLTYPE Show(HWND hwndOwner) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetFileTypes(UINT cFileTypes, const COMDLG_FILTERSPEC* rgFilterSpec) = 0;
  // 1-based.
  virtual HRESULT STDMETHODCALLTYPE SetFileTypeIndex(UINT iFileType) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFileTypeIndex(UINT* piFileType) = 0;
  virtual HRESULT STDMETHODCALLTYPE Advise(IFileDialogEvents* pfde, DWORD* pdwCookie) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetOptions(FILEOPENDIALOGOPTIONS fos) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetOptions(FILEOPENDIALOGOPTIONS* pfos) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDefaultFolder(IShellItem* psi) = 0;
  // Before a run: the folder it starts in; during a run: moves there.
  virtual HRESULT STDMETHODCALLTYPE SetFolder(IShellItem* psi) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFolder(IShellItem** ppsi) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentSelection(IShellItem** ppsi) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetFileName(LPCSTR pszName) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFileName(LPSTR* pszName) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetTitle(LPCSTR pszTitle) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetResult(IShellItem** ppsi) = 0;
  // Without the dot; appended to a typed name without extension.
  virtual HRESULT STDMETHODCALLTYPE SetDefaultExtension(LPCSTR pszDefaultExtension) = 0;
  // Ends a run; Show answers hr.
  virtual HRESULT STDMETHODCALLTYPE Close(HRESULT hr) = 0;

 protected:
  ~IFileDialog() = default;
};

struct IFileOpenDialog : IFileDialog {
  virtual HRESULT STDMETHODCALLTYPE GetResults(IShellItemArray** ppenum) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSelectedItems(IShellItemArray** ppsai) = 0;

 protected:
  ~IFileOpenDialog() = default;
};

struct IFileSaveDialog : IFileDialog {
 protected:
  ~IFileSaveDialog() = default;
};

typedef DWORD CDCONTROLSTATEF;
#define CDCS_INACTIVE 0x0u
#define CDCS_ENABLED 0x1u
#define CDCS_VISIBLE 0x2u
#define CDCS_ENABLEDVISIBLE 0x3u

// Drop-down menus and their items (the Parts' customisation).
struct IFileDialogCustomize : IUnknown {
  // E_INVALIDARG when a control of that id exists.
  virtual HRESULT STDMETHODCALLTYPE AddMenu(DWORD dwIDCtl, LPCSTR pszLabel) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetControlLabel(DWORD dwIDCtl, LPCSTR pszLabel) = 0;
  // E_INVALIDARG for an unknown control or an item id it holds already.
  virtual HRESULT STDMETHODCALLTYPE AddControlItem(DWORD dwIDCtl, DWORD dwIDItem, LPCSTR pszLabel) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveControlItem(DWORD dwIDCtl, DWORD dwIDItem) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetControlItemState(DWORD dwIDCtl, DWORD dwIDItem, CDCONTROLSTATEF* pdwState) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetControlItemState(DWORD dwIDCtl, DWORD dwIDItem, CDCONTROLSTATEF dwState) = 0;

 protected:
  ~IFileDialogCustomize() = default;
};

#define FDESVR_DEFAULT 0
#define FDESVR_ACCEPT 1
#define FDESVR_REFUSE 2
typedef int FDE_SHAREVIOLATION_RESPONSE;
typedef int FDE_OVERWRITE_RESPONSE;

// A sink's E_NOTIMPL leaves the dialog's default.
struct IFileDialogEvents : IUnknown {
  // Anything but S_OK keeps the dialog open.
  virtual HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog* pfd) = 0;
  // A failure keeps the dialog where it is.
  virtual HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog* pfd, IShellItem* psiFolder) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog* pfd) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog* pfd) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog* pfd, IShellItem* psi,
                                                     FDE_SHAREVIOLATION_RESPONSE* pResponse) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog* pfd) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog* pfd, IShellItem* psi,
                                                FDE_OVERWRITE_RESPONSE* pResponse) = 0;

 protected:
  ~IFileDialogEvents() = default;
};

// Asked of an advised sink through QueryInterface.
struct IFileDialogControlEvents : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE OnItemSelected(IFileDialogCustomize* pfdc, DWORD dwIDCtl, DWORD dwIDItem) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnButtonClicked(IFileDialogCustomize* pfdc, DWORD dwIDCtl) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnCheckButtonToggled(IFileDialogCustomize* pfdc, DWORD dwIDCtl,
                                                         BOOL bChecked) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnControlActivating(IFileDialogCustomize* pfdc, DWORD dwIDCtl) = 0;

 protected:
  ~IFileDialogControlEvents() = default;
};

#define CLSCTX_INPROC_SERVER 0x1u
// Serves CLSID_FileOpenDialog and CLSID_FileSaveDialog only.
HRESULT CoCreateInstance(const CLSID& rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv);

// ---- colour dialog ----------------------------------------------------------

#define CC_RGBINIT 0x00000001u
#define CC_FULLOPEN 0x00000002u
#define CC_PREVENTFULLOPEN 0x00000004u
#define CC_SOLIDCOLOR 0x00000080u
#define CC_ANYCOLOR 0x00000100u
struct CHOOSECOLOR {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;       // in with CC_RGBINIT; out on OK
  COLORREF* lpCustColors;   // 16 colours, in and out
  DWORD Flags;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
};
typedef CHOOSECOLOR* LPCHOOSECOLOR;
// TRUE when the user confirmed a colour.
BOOL ChooseColor(LPCHOOSECOLOR lpcc);

// ---- the run engine ---------------------------------------------------------

enum TDialogRunKind { drkOpen, drkSave, drkColor };

struct TDialogFileType {
  std::string Name, Spec;
};
struct TDialogControlItem {
  DWORD Id;
  std::string Label;
  CDCONTROLSTATEF State;
};
// A custom control: a drop-down menu and its items.
struct TDialogControl {
  DWORD Id;
  std::string Label;
  std::vector<TDialogControlItem> Items;
  const TDialogControlItem* Item(DWORD ItemId) const;
};

class TDialogRunSite;

// One run of a dialog: its record, and the steps a user takes. The hook and
// the presenter read the fields and act only through the steps (a colour run
// also sets Color and CustomColors before Accept).
class TDialogRun {
 public:
  TDialogRunKind Kind = drkOpen;
  HWND Owner = nullptr;
  std::string Title;
  // File runs.
  std::vector<TDialogFileType> FileTypes;
  UINT FileTypeIndex = 1;  // 1-based
  std::string Folder;      // absolute, no trailing "/" but the root's
  std::string FileName;    // the text of the file-name box
  std::string DefaultExt;  // without the dot; set, it follows the file type
  FILEOPENDIALOGOPTIONS Options = 0;
  std::vector<TDialogControl> Controls;
  std::vector<std::string> Selection;  // absolute paths of the selected items
  HRESULT TypeChangeAnswer = S_OK;     // the sinks' answer to the last type change
  std::string Refusal;                 // why the last accept was refused; empty when it was not
  std::vector<std::string> Results;    // the accepted paths
  // Colour runs.
  COLORREF Color = 0;
  COLORREF CustomColors[16] = {};
  DWORD ColorFlags = 0;  // CC_ flags

  // A question the run waits for (overwrite, create); answered by Answer.
  bool QuestionPending() const { return FQuestionPending; }
  const std::string& Question() const { return FQuestion; }
  void Answer(bool Yes);

  // Steps. MoveTo: false when Path names no folder or a sink refused it.
  bool MoveTo(const std::string& Path);
  // Selects items of the folder (names or absolute paths); one unless
  // multiple selection is allowed. The file-name box shows them.
  void Select(const std::vector<std::string>& Names);
  void SetFileName(const std::string& Text);
  // False for an index out of range.
  bool SetTypeIndex(UINT Index);
  // False when the control or item is unknown or the item not enabled.
  bool PickItem(DWORD ControlId, DWORD ItemId);
  // Accepts the file-name box (file runs) or Color (colour runs); a file
  // run checks the name as its options say and may wait for a question.
  void Accept();
  void Cancel();

  bool Finished() const { return FFinished; }
  bool Accepted() const { return FAccepted; }
  const TDialogControl* Control(DWORD Id) const;

  // Set by a presenter: a question became pending; the run has ended; the
  // record changed other than through a step (the classic dialog's
  // messages). All are cleared when the run ends (OnFinish is called once).
  std::function<void(TDialogRun&)> OnQuestion;
  std::function<void(TDialogRun&)> OnFinish;
  std::function<void(TDialogRun&)> OnChange;
  // A classic run: the dialog window whose standard controls carry the
  // standard ids (win/WinCommDlg.h); a presenter shows the run inside it.
  HWND ClassicDialog = nullptr;

  // The engine's side.
  explicit TDialogRun(TDialogRunSite* Site = nullptr) : FSite(Site) {}
  TDialogRunSite* Site() const { return FSite; }
  void Finish(bool Accepted);
  // Clears the outcome of an earlier run.
  void Reset();
  TDialogControl* ControlRef(DWORD Id);

 private:
  void Ask(const std::string& Text, std::vector<std::string> Paths);
  void CompleteAccept(std::vector<std::string> Paths);
  TDialogRunSite* FSite;
  bool FFinished = false, FAccepted = false;
  bool FQuestionPending = false;
  std::string FQuestion;
  std::vector<std::string> FAskedPaths;
  std::string FSelectionText;  // the box text Select put there
};

// The dialog behind a file run: raises its sinks' events.
class TDialogRunSite {
 public:
  // The run has someone to answer it and is about to start.
  virtual void Opened() {}
  virtual HRESULT FolderChanging(const std::string& Folder) = 0;
  virtual void FolderChange() = 0;
  virtual void SelectionChange() = 0;
  virtual HRESULT TypeChange() = 0;
  virtual void ItemSelected(DWORD ControlId, DWORD ItemId) = 0;
  virtual HRESULT FileOk() = 0;

 protected:
  ~TDialogRunSite() = default;
};

// Called each time a run's loop would wait: takes the next step and answers
// true, or false to wait for a message first. A test's hook wins over the
// presenters.
typedef std::function<bool(TDialogRun&)> TDialogRunHook;
void SetDialogRunHook(TDialogRunHook Hook);
// Shows the run's form and returns; the run ends through its steps while
// the engine's loop runs.
typedef std::function<void(TDialogRun&)> TDialogPresenter;
void SetFileDialogPresenter(TDialogPresenter Presenter);
void SetColorDialogPresenter(TDialogPresenter Presenter);

namespace orbit::win {
// Runs Run to its end: the owner disabled, the thread's messages handled.
void RunDialog(TDialogRun& Run);
}  // namespace orbit::win
