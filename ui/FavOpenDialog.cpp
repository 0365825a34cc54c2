/*
 * Extends the open and save dialogs with a list of favorite folders, in two modes chosen by
 * UseFileDialog. With the shell's file dialog, RunFileDialog prepares it, SetupFavorites adds a
 * menu and an event sink once it is running, and TFileDialogEvents turns menu choices into folder
 * changes. In classic mode DoShow builds a panel of controls below the dialog, whose button and
 * combo handlers edit the list. Both modes end in FinishFavorites, which hands the list to the
 * associated dialog and frees the run's objects. The current folder and the menu's item ids are
 * globals, so only one dialog may run at a time.
 */
#include "ui/FavOpenDialog.h"

#include <algorithm>
#include <vector>

#include "foundation/WinTools.h"
#include "resources/ui/FavOpenDialogRes.h"
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Registry.h"
#include "vcl/SysUtils.h"

// Major version 6, Windows Vista, is the first with IFileDialog.
bool UseFileDialog = Win32MajorVersion > 5;

namespace {
constexpr DWORD kFavMenuId = 1900;
constexpr DWORD kFirstItemId = 1901;
const char* const kSeparator = "________________________";

// One dialog runs at a time: the folder it shows and the menu's item ids.
String gCurrentFolder;
// gLastUsedItem starts below the first id, so the first menu build finds nothing to remove.
DWORD gFirstFavItem = kFirstItemId, gLastFavItem = 0, gSeparatorItem = 0, gToggleItem = 0, gLastUsedItem = 0;

// Its single static instance registers the classic dialog's template at program start, before any
// dialog can ask for it by name.
struct TClearFolder {
  TClearFolder() { RegisterDialogTemplate("MYDLGO", &MyDlgoTemplate); }
  ~TClearFolder() { gCurrentFolder.clear(); }
} gClearFolder;

// A dialog text of any length: Msg answers the size it needs first.
String DialogText(HWND Dialog, UINT Msg) {
  const LRESULT need = SendMessage(Dialog, Msg, 0, 0);
  if (need <= 0) return {};
  // One byte more than reported, filled with zeros, so the text is terminated in any case.
  std::vector<char> buf((size_t)need + 1, '\0');
  if (SendMessage(Dialog, Msg, (WPARAM)buf.size(), (LPARAM)buf.data()) <= 0) return {};
  return String(buf.data());
}

// A control's rectangle in the client coordinates of its dialog.
TRect ItemRect(HWND Dialog, int Id) {
  RECT r{};
  if (HWND c = GetDlgItem(Dialog, Id)) {
    GetWindowRect(c, &r);
    // Passing 2 maps both corners of the rectangle. A control that is not found leaves it all
    // zero.
    MapWindowPoints(nullptr, Dialog, reinterpret_cast<LPPOINT>(&r), 2);
  }
  return TRect{r.left, r.top, r.right, r.bottom};
}

// Ignores case, so two spellings of one folder count as the same favorite.
Integer IndexOfText(TStrings* List, const String& S) {
  for (Integer i = 0; i < List->Count(); ++i)
    if (SameText(List->Strings(i), S)) return i;
  return -1;
}

// "0", "1", ...: a value name that is a decimal index without leading zeros.
bool IndexName(const String& Name, Integer& Index) {
  // Ten digits are enough for the largest Integer and cannot overflow the 64-bit sum. "7" passes,
  // while "07" is refused, since IntToStr would not write it that way.
  if (Name.empty() || Name.size() > 10 || (Name.size() > 1 && Name[0] == '0')) return false;
  int64_t v = 0;
  for (char c : Name) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > INT32_MAX) return false;
  Index = (Integer)v;
  return true;
}

// Stays empty for places without a file system path, such as virtual folders.
String FolderOf(IFileDialog* D) {
  IShellItem* item = nullptr;
  LPSTR s = nullptr;
  String r;
  if (D && D->GetFolder(&item) == S_OK && item) {
    if (item->GetDisplayName(SIGDN_FILESYSPATH, &s) == S_OK && s) r = s;
    CoTaskMemFree(s);
    item->Release();
  }
  return r;
}
}  // namespace

// Pos counts from 1 and moves past the bar. In "Text|*.txt" the first call returns "Text" and sets
// Pos to 6, the second returns "*.txt" and sets Pos to 11, one past the end. From there each call
// yields an empty token.
void NextFilterToken(const String& Text, Integer& Pos, String& Token) {
  if (Pos < 1) Pos = 1;
  const size_t start = (size_t)Pos - 1;
  if (start >= Text.size()) {
    Token.clear();
    Pos = (Integer)Text.size() + 1;
    return;
  }
  const size_t bar = Text.find('|', start);
  const size_t end = bar == String::npos ? Text.size() : bar;
  Token = Text.substr(start, end - start);
  Pos = (Integer)(bar == String::npos ? Text.size() + 1 : bar + 2);
}

// ---- TFavOpenDialog ---------------------------------------------------------

TFavOpenDialog::TFavOpenDialog(TComponent* AOwner) : TOpenDialog(AOwner), FFavorites(new TStringList) {}

TFavOpenDialog::~TFavOpenDialog() {
  // Normally FinishFavorites has already released and cleared both. This covers a dialog destroyed
  // before that.
  if (Events) Events->Release();
  if (InternalDialogIntf) InternalDialogIntf->Release();
}

void TFavOpenDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TOpenDialog::Notification(AComponent, Operation);
  // Without this the pointer would dangle once the associated dialog is destroyed.
  if (Operation == opRemove && AComponent == FAssociated) FAssociated = nullptr;
}

void TFavOpenDialog::SetAssociated(TFavOpenDialog* Value) {
  if (Value == this || Value == FAssociated) return;
  // The old one's free notification stays: removing it would also take
  // this dialog off its list while it may still point here.
  FAssociated = Value;
  // Asks the other dialog to report its destruction, which Notification relies on.
  if (Value) Value->FreeNotification(this);
}

// Keeps the list free of duplicates and within MaxCount. An existing entry is removed before the
// trimming, so moving a folder in a full list costs no other entry. Trimming drops entries from
// the end, whichever end receives the new one.
void TFavOpenDialog::AddFavorite(TStrings* List, const String& Folder, bool AtTop) {
  if (Folder.empty()) return;
  String f = Folder;
  // The size test keeps a lone "/" intact.
  if (f.size() > 1 && f.back() == '/') f.pop_back();
  const Integer i = IndexOfText(List, f);
  if (i >= 0) List->Delete(i);
  while (List->Count() > 0 && List->Count() >= MaxCount) List->Delete(List->Count() - 1);
  if (AtTop) List->Insert(0, f);
  else List->Add(f);
}

void TFavOpenDialog::SetFavorites(Integer Index, TStrings* Source) {
  // The entries are copied first because Source may be this dialog's own list, which is cleared
  // next. A null Source empties the list.
  std::vector<String> src;
  for (Integer i = 0; Source && i < Source->Count() && i < MaxCount; ++i) src.push_back(Source->Strings(i));
  FFavorites->Clear();
  for (const String& s : src) AddFavorite(FFavorites.get(), s, false);
  // Index 1 also updates the associated dialog. It is called with 0, so two dialogs that refer to
  // each other do not call back and forth forever.
  if (Index == 1 && FAssociated) FAssociated->SetFavorites(0, FFavorites.get());
}

void TFavOpenDialog::FavToRegistry(HKEY Rootkey, const String& Key) {
  TRegistry r;
  r.SetRootKey(Rootkey);
  if (!r.OpenKey(Key, true)) return;
  r.WriteInteger("Count", FFavorites->Count());
  // Values left from a longer earlier list stay in the key. Loading ignores them, as it accepts
  // only numbers below Count.
  for (Integer i = 0; i < FFavorites->Count(); ++i) r.WriteString(IntToStr(i), FFavorites->Strings(i));
}

// A missing or unreadable Count leaves the present list unchanged. Either way the associated
// dialog receives the result.
void TFavOpenDialog::FavFromRegistry(HKEY Rootkey, const String& Key) {
  {
    TRegistry r(KEY_READ);
    r.SetRootKey(Rootkey);
    Integer count = 0;
    bool haveCount = false;
    if (r.OpenKeyReadOnly(Key) && r.ValueExists("Count")) {
      try {
        count = r.ReadInteger("Count");
        haveCount = true;
      } catch (const ERegistryException&) {
      }
    }
    if (haveCount) {
      // Reading ends after the highest numbered value the key holds, so a
      // damaged Count cannot run on; gaps below it read as empty entries.
      Integer highest = -1, n;
      for (const String& name : r.ValueNames())
        if (IndexName(name, n) && n < count) highest = std::max(highest, n);
      FFavorites->Clear();
      for (Integer i = 0; i <= highest; ++i) {
        String s;
        try {
          s = r.ReadString(IntToStr(i));
        } catch (const ERegistryException&) {
        }
        FFavorites->Add(s);
      }
    }
  }
  if (FAssociated) FAssociated->SetFavorites(0, FFavorites.get());
}

// Index counts name and pattern pairs from 1. "*.txt" gives ".txt" and "*.*" gives ".*". A pattern
// with several masks, like "*.bmp;*.jpg", gives an empty string, because it names no single
// extension, and so does an index past the end.
String TFavOpenDialog::GetFilter(Integer Index) {
  if (Index < 1) return {};
  Integer pos = 1;
  String name, pattern;
  for (Integer i = 1; i <= Index; ++i) {
    if (pos > (Integer)Filter.size()) return {};
    NextFilterToken(Filter, pos, name);
    NextFilterToken(Filter, pos, pattern);
  }
  if (pattern.find(';') != String::npos) return {};
  return ExtractFileExt(pattern);
}

void TFavOpenDialog::SelectFilterByExt(const String& Ext) {
  const String e = LowerCase(Ext);
  // An empty answer from GetFilter ends the search, which also stops it after the last filter.
  // FilterIndex then keeps its value.
  for (Integer i = 1;; ++i) {
    const String f = GetFilter(i);
    if (f.empty()) return;
    if (LowerCase(f) == e) {
      FilterIndex = i;
      return;
    }
  }
}

// Gives Name the extension of the chosen filter, or DefaultExt if that filter names none. For
// saving it also moves FilterIndex to the filter that matches the result.
String TFavOpenDialog::FixFileExt(const String& Name, bool IsOpen, bool ReplaceExt) {
  String x = FilterIndex >= 0 ? GetFilter(FilterIndex) : String();
  // "*.*" names no extension to give a file.
  if (x == ".*") x.clear();
  if (x.empty()) x = DefaultExt;
  if (!x.empty() && x[0] != '.') x = "." + x;
  const String e = LowerCase(ExtractFileExt(Name));
  if (x == e) return Name;
  // When opening, only a name without an extension is completed: "report" becomes "report.txt",
  // while "report.doc" stays.
  if (IsOpen) return e.empty() ? Name + x : Name;
  String name = Name;
  // Looks for a filter that knows the name's present extension. With ".csv" chosen, "a.txt"
  // becomes "a.csv" if ReplaceExt is set and otherwise stays "a.txt". An extension no filter
  // yields counts as part of the name, so "a.v2" becomes "a.v2.csv".
  for (Integer i = 1;; ++i) {
    const String f = GetFilter(i);
    if (f.empty()) break;
    if (LowerCase(f) == e) {
      if (ReplaceExt) name = ChangeFileExt(name, "");
      else x.clear();
      break;
    }
  }
  const String result = e != x && !x.empty() && !name.empty() ? name + x : name;
  SelectFilterByExt(ExtractFileExt(result));
  return result;
}

String TFavOpenDialog::FavLabel(const String& Folder) const {
  const String text = IncludeTrailingPathDelimiter(Folder);
  // Short paths such as "C:\" get the shell's display name even when full paths are wanted. The
  // path itself is the fallback.
  if (ShowFullPath && text.size() >= 4) return text;
  SHFILEINFO info;
  if (SHGetFileInfo(Folder.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME) && info.szDisplayName[0])
    return info.szDisplayName;
  return text;
}

// Rebuilds the whole menu, since both the list and the current folder affect it. Ids are handed
// out in order: three favorites take 1901 to 1903, the separator 1904 and the toggle 1905. With no
// favorites the toggle itself is 1901.
void TFavOpenDialog::BuildFavMenu() {
  IFileDialogCustomize* c = nullptr;
  if (!InternalDialogIntf ||
      InternalDialogIntf->QueryInterface(IID_IFileDialogCustomize, reinterpret_cast<void**>(&c)) != S_OK || !c)
    return;
  // Removes the items of the previous build by their recorded range, before the same ids are used
  // again.
  for (DWORD id = kFirstItemId; id <= gLastUsedItem; ++id) c->RemoveControlItem(kFavMenuId, id);
  c->AddMenu(kFavMenuId, "Favorites");
  DWORD id = kFirstItemId;
  gFirstFavItem = kFirstItemId;
  gLastFavItem = 0;
  gSeparatorItem = 0;
  for (Integer i = 0; i < FFavorites->Count(); ++i) {
    c->AddControlItem(kFavMenuId, id, FavLabel(FFavorites->Strings(i)).c_str());
    gLastFavItem = id++;
  }
  if (FFavorites->Count() > 0) {
    c->AddControlItem(kFavMenuId, id, kSeparator);
    // Visible without the enabled flag, so the separator cannot be chosen.
    c->SetControlItemState(kFavMenuId, id, CDCS_VISIBLE);
    gSeparatorItem = id++;
  }
  c->AddControlItem(kFavMenuId, id,
                    FFavorites->IndexOf(gCurrentFolder) < 0 ? "Add this folder to favorites"
                                                            : "Remove this folder from favorites");
  // Recorded for OnItemSelected, which recognises the toggle by it, and for the next removal.
  gToggleItem = gLastUsedItem = id;
  c->Release();
}

bool TFavOpenDialog::Execute() {
  Template = "MYDLGO";
  if (SetInitDirFrom1st && FFavorites->Count() > 0) InitialDir = FFavorites->Strings(0);
  if (!UseFileDialog) return TOpenDialog::Execute();
  // RunFileDialog takes over the new object and frees it.
  return RunFileDialog(new TFavFileOpenDialog(nullptr), true);
}

bool TFavSaveDialog::Execute() {
  Template = "MYDLGO";
  if (!UseFileDialog) return DoExecute(true);
  return RunFileDialog(new TFileSaveDialog(nullptr), false);
}

// Owns Dialog from the call on and frees it through the local guard, even when an exception leaves
// the function.
bool TFavOpenDialog::RunFileDialog(TCustomFileDialog* Dialog, bool IsOpen) {
  // The run's objects go on every way out.
  struct Run {
    TFavOpenDialog* d;
    bool finished = false;
    ~Run() {
      if (!finished) d->FinishFavorites();
      FreeAndNil(d->InternalDialog);
    }
  } run{this};
  InternalDialog = Dialog;
  PrepareFileDialog();
  const bool ok = InternalDialog->Execute();
  // Set before the call, so that an exception inside FinishFavorites does not make the guard run
  // it a second time.
  run.finished = true;
  FinishFavorites();
  // A cancelled run leaves the name, files and filter as they were.
  if (ok) {
    // The results must be read before the guard frees InternalDialog on return.
    FileName = FixFileExt(InternalDialog->FileName, IsOpen, false);
    FFiles->Assign(InternalDialog->Files());
  }
  return ok;
}

void TFavOpenDialog::FileDialogExecute(TObject*) { SetupFavorites(); }

void TFavOpenDialog::PrepareFileDialog() {
  TCustomFileDialog* d = InternalDialog;
  Integer pos = 1;
  String name, mask;
  // Splits the filter into name and mask pairs and stops at the first empty name.
  while (pos <= (Integer)Filter.size()) {
    NextFilterToken(Filter, pos, name);
    NextFilterToken(Filter, pos, mask);
    if (name.empty()) break;
    d->FileTypes.push_back({name, mask});
  }
  d->Title = Title;
  d->FileTypeIndex = FilterIndex > 0 ? (UINT)FilterIndex : 0;
  const String folder = ExtractFileDir(FileName);
  // The folder in FileName takes precedence over InitialDir, but only if it exists.
  d->DefaultFolder = !folder.empty() && DirectoryExists(folder) ? folder : InitialDir;
  d->FileName = ExtractFileName(FileName);
  d->DefaultExtension = DefaultExt;
  // The menu has to wait for this event, because it needs the interface of the running dialog.
  d->OnExecute = TNotifyEvent(this, &TFavOpenDialog::FileDialogExecute);
  // Pairs each classic option with its counterpart, so an option missing from the table has no
  // effect on the new dialog.
  static const std::pair<TOpenOption, TFileDialogOption> Table[] = {
      {ofReadOnly, fdoNoReadOnlyReturn},       {ofOverwritePrompt, fdoOverWritePrompt},
      {ofNoChangeDir, fdoNoChangeDir},         {ofNoValidate, fdoNoValidate},
      {ofAllowMultiSelect, fdoAllowMultiSelect}, {ofExtensionDifferent, fdoStrictFileTypes},
      {ofPathMustExist, fdoPathMustExist},     {ofFileMustExist, fdoFileMustExist},
      {ofCreatePrompt, fdoCreatePrompt},       {ofShareAware, fdoShareAware},
      {ofNoReadOnlyReturn, fdoNoReadOnlyReturn}, {ofNoTestFileCreate, fdoNoTestFileCreate},
      {ofNoDereferenceLinks, fdoNoDereferenceLinks}, {ofDontAddToRecent, fdoDontAddToRecent},
      {ofForceShowHidden, fdoForceShowHidden}};
  TFileDialogOptions o{fdoDefaultNoMiniMode};
  for (const auto& [open, file] : Table)
    if (Options.Contains(open)) o << file;
  d->Options = o;
}

// Called once the dialog exists: from the OnExecute event in the new mode, from DoShow in classic
// mode.
void TFavOpenDialog::SetupFavorites() {
  if (UseFileDialog && InternalDialog && InternalDialog->Dialog()) {
    if (InternalDialogIntf) InternalDialogIntf->Release();
    InternalDialogIntf = InternalDialog->Dialog();
    // The dialog takes its own reference, which FinishFavorites gives back.
    InternalDialogIntf->AddRef();
    BuildFavMenu();
    if (Events) Events->Release();
    Events = new TFileDialogEvents(this);
    // A cookie of 0 records that no events are connected, and FinishFavorites then skips Unadvise.
    if (InternalDialogIntf->Advise(Events, &EventsCookie) != S_OK) EventsCookie = 0;
  }
  // Index 0 copies the other dialog's list without sending it back.
  if (FAssociated) SetFavorites(0, FAssociated->Favorites());
  if (!UseFileDialog) {
    CreateFavPanel();
    FCombo->Items()->Assign(FFavorites.get());
    // The first entry is selected, or none (-1) in an empty list.
    FCombo->SetItemIndex(FCombo->Items()->Count() > 0 ? 0 : -1);
    FRemoveBtn->SetEnabled(FCombo->Items()->Count() > 0);
  }
}

void TFavSaveDialog::SetupFavorites() {
  TFavOpenDialog::SetupFavorites();
  // Set only for saving, so OnTypeChange rewrites the file name there and declines for an open
  // dialog.
  if (UseFileDialog && Events) Events->SupportTypeChange = true;
}

// The order matters: the combo's entries are read before the panel goes, and the events are
// disconnected before the interface is released. Cleared pointers let a second call find nothing
// left to release.
void TFavOpenDialog::FinishFavorites() {
  if (Application) Application->CancelHint();
  if (FCombo) FFavorites->Assign(FCombo->Items());
  if (FAssociated) FAssociated->SetFavorites(0, FFavorites.get());
  if (EventsCookie && InternalDialogIntf) InternalDialogIntf->Unadvise(EventsCookie);
  if (Events) Events->Release();
  Events = nullptr;
  EventsCookie = 0;
  if (InternalDialogIntf) InternalDialogIntf->Release();
  InternalDialogIntf = nullptr;
  FreeFavPanel();
}

void TFavOpenDialog::FreeFavPanel() {
  // The controls go before the panel that is their parent. The pointers become null, which the
  // click handlers test.
  FreeAndNil(FLabel);
  FreeAndNil(FAddBtn);
  FreeAndNil(FRemoveBtn);
  FreeAndNil(FCombo);
  FreeAndNil(FPanel);
}

// ---- classic mode -------------------------------------------------------------

void TFavOpenDialog::DoShow() {
  // The panel is built before the inherited DoShow runs, so a handler called from there already
  // finds the favorites.
  if (!UseFileDialog) SetupFavorites();
  TOpenDialog::DoShow();
}

void TFavOpenDialog::DoClose() {
  TOpenDialog::DoClose();
  // Comes last, because it destroys the panel and takes the final list from its combo.
  if (!UseFileDialog) FinishFavorites();
}

// Handle is the window of the added template, a child of the real dialog. The standard controls
// and the CDM_ messages belong to the parent.
HWND TFavOpenDialog::DialogWindow() const { return Handle() ? GetParent(Handle()) : nullptr; }

void TFavOpenDialog::CreateFavPanel() {
  // Removes the row of an earlier showing, so repeated calls do not leak controls.
  FreeFavPanel();
  FPanel = new TPanel(nullptr);
  FPanel->BevelOuter = bvNone;
  FPanel->BevelInner = bvNone;
  FPanel->SetTabOrder(1);
  FPanel->SetCaption("");
  FPanel->SetParentWindow(Handle());
  FCombo = new TComboBox(nullptr);
  FCombo->Style = csOwnerDrawFixed;
  FCombo->Font()->SetName("Microsoft Sans Serif");
  FCombo->SetShowHint(true);
  FCombo->OnDrawItem = TDrawItemEvent(this, &TFavOpenDialog::ComboDrawItem);
  FCombo->OnClick = TNotifyEvent(this, &TFavOpenDialog::ComboClick);
  FCombo->SetParent(FPanel);
  // Builds one speed button on the panel. The click handler is passed as a member pointer and
  // bound to this dialog.
  auto button = [this](const char* Hint, const char* Glyphs, void (TFavOpenDialog::*Click)(TObject*)) {
    auto* b = new TSpeedButton(nullptr);
    b->SetHint(Hint);
    LoadFavGlyphs(b->Glyph(), Glyphs);
    b->NumGlyphs = 2;
    b->OnClick = TNotifyEvent(this, Click);
    b->SetParent(FPanel);
    return b;
  };
  FAddBtn = button("Set as favorite|", "FAVFOLD", &TFavOpenDialog::AddBtnClick);
  FRemoveBtn = button("Remove from favorites|", "FAVREMOV", &TFavOpenDialog::RemoveBtnClick);
  FLabel = new TLabel(nullptr);
  FLabel->SetName("FavLabel");
  FLabel->Font()->SetName("Microsoft Sans Serif");
  FLabel->SetCaption("Favorites :");
  FLabel->SetParent(FPanel);
  // Needs all the controls created above, as it measures and places each of them.
  LayoutFavPanel();
}

void TFavOpenDialog::LayoutFavPanel() {
  const HWND dlg = DialogWindow();
  if (!FPanel || !dlg) return;
  RECT client{};
  GetClientRect(dlg, &client);
  // The favorites line up with the dialog's own controls: the combo under the file type list
  // (cmb1), the label under that list's label (stc2) and the buttons under OK.
  const TRect type = ItemRect(dlg, cmb1), typeLabel = ItemRect(dlg, stc2), ok = ItemRect(dlg, IDOK);
  // A strip 38 pixels high at the bottom of the client area. The large width lets it reach past
  // the right edge without being resized.
  FPanel->SetBounds(0, client.bottom - 38, 30000, FPanel->Height());
  const Integer ph = FPanel->ClientHeight();
  const Integer top = (ph - FCombo->Height()) / 2;
  FCombo->SetBounds(type.Left, top, type.Width(), FCombo->Height());
  FAddBtn->SetBounds(ok.Left, top, 29, FAddBtn->Height());
  // 32 is the first button's width of 29 plus a gap of 3.
  FRemoveBtn->SetBounds(ok.Left + 32, top, 29, FRemoveBtn->Height());
  FLabel->SetBounds(typeLabel.Left, (ph - FLabel->Height()) / 2 - 1, FLabel->Width(), FLabel->Height());
}

void TFavOpenDialog::ComboDrawItem(TWinControl* Control, Integer Index, const TRect& Rect, TOwnerDrawState) {
  auto* combo = dynamic_cast<TComboBox*>(Control);
  // Owner drawing can ask for index -1 when nothing is selected, so the index is checked before
  // the text is read.
  if (!combo || Index < 0 || Index >= combo->Items()->Count()) return;
  TCanvas* c = combo->Canvas();
  c->FillRect(Rect);
  const String text = FavLabel(combo->Items()->Strings(Index));
  c->TextOut(Rect.Left + 1, (Rect.Top + Rect.Bottom - c->TextHeight(text)) >> 1, text);
}

void TFavOpenDialog::AddBtnClick(TObject*) {
  const HWND dlg = DialogWindow();
  if (!dlg || !FCombo) return;
  String folder = DialogText(dlg, CDM_GETFOLDERPATH);
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // A folder that cannot be found on disk is not added, which also covers the empty text of a
  // failed query.
  if (!FileExistsQuiet(folder) && !DirectoryExists(folder) && !DirectoryExists(folder + "/")) return;
  AddFavorite(FCombo->Items(), folder, true);
  FCombo->SetItemIndex(0);
  // The shown folder is now in the list, so adding it again would be pointless.
  FAddBtn->SetEnabled(false);
  FRemoveBtn->SetEnabled(FCombo->Items()->Count() > 0);
}

// Moves the dialog to the chosen folder by putting the path into the file name box and clicking
// OK, which the classic dialog treats as opening that folder. The text the user had typed is saved
// before and restored after.
void TFavOpenDialog::ComboClick(TObject*) {
  const HWND dlg = DialogWindow();
  if (!dlg || !FCombo) return;
  const Integer i = FCombo->ItemIndex();
  if (i < 0) return;
  const String folder = FCombo->Items()->Strings(i);
  if (!DirectoryExists(folder)) return;
  const String typed = DialogText(dlg, CDM_GETSPEC);
  const String target = IncludeTrailingPathDelimiter(folder);
  SendMessage(dlg, CDM_SETCONTROLTEXT, edt1, (LPARAM)target.c_str());
  // SendMessage returns only after the click has been handled, so the folder change is done before
  // the name is restored.
  SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  // The click may have ended the run and freed the row.
  if (!FCombo) return;
  SendMessage(dlg, CDM_SETCONTROLTEXT, edt1, (LPARAM)typed.c_str());
  // Moves the chosen folder to the top, which keeps the list in order of use.
  AddFavorite(FCombo->Items(), folder, true);
  FCombo->SetItemIndex(0);
}

void TFavOpenDialog::RemoveBtnClick(TObject*) {
  if (!FCombo) return;
  const Integer i = FCombo->ItemIndex();
  if (i >= 0) FCombo->Items()->Delete(i);
  // Deleting clears the selection, so the first remaining entry is selected, if there is one.
  FCombo->SetItemIndex(FCombo->Items()->Count() > 0 ? 0 : -1);
  FRemoveBtn->SetEnabled(FCombo->Items()->Count() > 0);
  DoFolderChange();
}

void TFavSaveDialog::DoTypeChange() {
  const HWND dlg = DialogWindow();
  // Classic mode only. With the new dialog, OnTypeChange has already adjusted the name before it
  // calls this method.
  if (!UseFileDialog && dlg) {
    const String x = GetFilter(FilterIndex);
    const String name = DialogText(dlg, CDM_GETSPEC);
    // "*.*" names no extension to give a file.
    if (!x.empty() && x != ".*" && !name.empty()) {
      // Choosing a ".csv" filter turns "data.txt" into "data.csv".
      const String fixed = ChangeFileExt(name, x);
      SendMessage(dlg, CDM_SETCONTROLTEXT, edt1, (LPARAM)fixed.c_str());
    }
  }
  TFavOpenDialog::DoTypeChange();
}

// ---- TFileDialogEvents ------------------------------------------------------

HRESULT TFileDialogEvents::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // COM requires the same pointer for each IUnknown query, so it is answered through one fixed
  // base of the two.
  if (riid == IID_IUnknown || riid == IID_IFileDialogEvents)
    *ppv = static_cast<IFileDialogEvents*>(this);
  else if (riid == IID_IFileDialogControlEvents)
    *ppv = static_cast<IFileDialogControlEvents*>(this);
  else
    return E_NOINTERFACE;
  // The caller receives a reference of its own and must release it.
  AddRef();
  return S_OK;
}

ULONG TFileDialogEvents::Release() {
  // The count is kept in a local because the object may be gone when it is returned.
  const ULONG n = --FRefs;
  if (n == 0) delete this;
  return n;
}

// Handles a choice in the favorites menu. The toggle adds or removes the current folder, and an
// entry's id minus gFirstFavItem is its position in the list: 1903 opens entry 2.
HRESULT TFileDialogEvents::OnItemSelected(IFileDialogCustomize*, DWORD dwIDCtl, DWORD dwIDItem) {
  if (dwIDCtl != kFavMenuId) return E_NOTIMPL;
  TFavOpenDialog* d = ParentDialog;
  TStrings* list = d->Favorites();
  if (dwIDItem == gToggleItem) {
    // A place without a file system path cannot become a favorite.
    if (!gCurrentFolder.empty()) {
      const Integer i = IndexOfText(list, gCurrentFolder);
      if (i < 0) d->AddFavorite(list, gCurrentFolder, false);
      else list->Delete(i);
    }
    // Entries have shifted, so ids and the toggle's text must be made to match the list again.
    d->BuildFavMenu();
  } else if (gLastFavItem != 0 && dwIDItem >= gFirstFavItem && dwIDItem <= gLastFavItem) {
    // An item left from an older menu names no entry: nothing happens.
    const Integer k = (Integer)(dwIDItem - gFirstFavItem);
    IShellItem* item = nullptr;
    // An entry whose folder no longer resolves to a shell item is passed over and stays in the
    // list.
    if (k < list->Count() && d->InternalDialogIntf &&
        SHCreateItemFromParsingName(list->Strings(k).c_str(), nullptr, IID_IShellItem,
                                    reinterpret_cast<void**>(&item)) == S_OK &&
        item) {
      d->InternalDialogIntf->SetFolder(item);
      item->Release();
    }
  }
  return S_OK;
}

HRESULT TFileDialogEvents::OnFolderChange(IFileDialog* pfd) {
  // Must come before the rebuild, which compares this folder with the list to word the toggle
  // item.
  gCurrentFolder = FolderOf(pfd);
  ParentDialog->BuildFavMenu();
  ParentDialog->DoFolderChange();
  return S_OK;
}

HRESULT TFileDialogEvents::OnSelectionChange(IFileDialog*) {
  TFavOpenDialog* d = ParentDialog;
  // The cast gives null for a save dialog, which skips this step. For an open dialog it runs
  // before the file name is copied below.
  if (auto* open = dynamic_cast<TFavFileOpenDialog*>(d->InternalDialog)) open->SelectionChange();
  if (d->InternalDialog) d->FileName = d->InternalDialog->FileName;
  d->DoSelectionChange();
  return S_OK;
}

HRESULT TFileDialogEvents::OnTypeChange(IFileDialog* pfd) {
  if (!SupportTypeChange) return E_INVALIDARG;
  TFavOpenDialog* d = ParentDialog;
  UINT index = 1;
  pfd->GetFileTypeIndex(&index);
  // The new index is stored in both objects, because GetFilter and FixFileExt work from
  // FilterIndex.
  if (d->InternalDialog) d->InternalDialog->FileTypeIndex = index;
  d->FilterIndex = (Integer)index;
  const String x = d->GetFilter((Integer)index);
  // Stays null if no name is fetched, and CoTaskMemFree below accepts null.
  LPSTR s = nullptr;
  if (!x.empty() && pfd->GetFileName(&s) == S_OK && s) {
    String name = s;
    // An empty name box falls back to the name last stored in the dialog object.
    if (name.empty() && d->InternalDialog) name = d->InternalDialog->FileName;
    // Replaces an extension known to the filters: after a switch to ".csv", "a.txt" becomes
    // "a.csv".
    name = d->FixFileExt(name, false, true);
    pfd->SetFileName(name.c_str());
    if (d->InternalDialog) {
      d->InternalDialog->FileName = name;
      d->InternalDialog->DefaultExtension = x;
    }
    pfd->SetDefaultExtension(x.c_str());
  }
  CoTaskMemFree(s);
  // Called last, so that the user's handler sees the updated index and name.
  d->DoTypeChange();
  return S_OK;
}
