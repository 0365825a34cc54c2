/*
 * Shows an open or save dialog as a form of its own over a TDialogRun, which holds the folder,
 * file name, type, selection and result. Input handlers change the run (MoveTo, Select,
 * SetFileName, SetTypeIndex, Accept, Cancel), and Sync then copies the run's state back into the
 * controls, rebuilding the listing through Relist only when folder or type changed. The list box
 * keeps just its scroll position and asks the form for rows, marks and anchor. Questions and
 * refusals appear in a separate message form that disables the dialog until answered.
 * PresentFileDialog picks the free-standing form or the one embedded in a classic dialog.
 */
#include "ui/FileDialogForm.h"

#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "ui/QuickDispMetrics.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"
#include "win/WinCommDlg.h"
#include "win/WinFiles.h"
#include "win/WinInput.h"

namespace {

constexpr TColor kListColor = 0x2A2A2A, kSelColor = 0x6A5030, kTextColor = 0xD8D8D8, kFolderColor = 0x48A8D8;
// Layout sizes are in units of 96 pixels per inch; the constructor scales the finished layout.
// kMenuRow is added to the height only when the run has extra controls, giving 404 instead of 374.
constexpr Integer kWidth = 560, kHeight = 374, kMenuRow = 30;
// Private message from MenuBtnClick to Dispatch; its WParam is the index of the menu button.
constexpr UINT kOpenMenuMsg = WM_APP + 0x155;

// The root already ends in its "/", so "/" and "a" give "/a", while "/home" and "a" give
// "/home/a".
std::string Join(const std::string& Folder, const std::string& Name) {
  return Folder == "/" ? "/" + Name : Folder + "/" + Name;
}
// "/home/a" gives "/home", "/home" gives "/", and both "/" and a text without a slash give an
// empty string. The loops that climb towards the root rely on that empty result to stop.
std::string ParentOf(const std::string& P) {
  const size_t k = P.rfind('/');
  if (k == std::string::npos || P == "/") return {};
  return k == 0 ? "/" : P.substr(0, k);
}
// Folds ASCII letters only; the bytes of other UTF-8 characters pass through unchanged, so they
// sort by byte value.
std::string Lower(std::string S) {
  for (char& c : S)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return S;
}
std::string TrimBlanks(const std::string& S) {
  size_t a = 0, b = S.size();
  while (a < b && S[a] == ' ') ++a;
  while (b > a && S[b - 1] == ' ') --b;
  return S.substr(a, b - a);
}

TQuickCombo* MakeCombo(TWinControl* F, TRect R) {
  auto* c = new TQuickCombo(F);
  c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  c->SetStyle(FS_Sober);
  c->Options2 << tbNoTree;  // paths and type names are no menu groups
  c->QuickFont()->SetName("P_Normal");
  c->QuickFont()->SetColor(0xC8C8C8);
  c->SetParent(F);
  return c;
}

void Place(TControl* C, Integer L, Integer T, Integer W, Integer H) { C->SetBounds(L, T, W, H); }

}  // namespace

// The round trip through UTF-16 may alter a name that is not valid UTF-8, so the result is for
// showing only. Paths are built from the entry's own Name, which must stay untouched to find the
// file again.
std::string DisplayFileName(const std::string& Name) { return Utf16ToUtf8(Utf8ToUtf16(Name)); }

// Returns the folders first, then the files, each group sorted by name. Masks is a list separated
// by ";" and filters files only, so folders stay reachable whatever type is chosen. A folder that
// cannot be searched gives an empty list, not an error.
std::vector<TFileListEntry> ListFolderEntries(const std::string& Folder, const std::string& Masks, bool ShowHidden) {
  std::vector<TFileListEntry> folders, files;
  const int32_t hidden = ShowHidden ? faHidden : 0;
  TSearchRec r;
  if (FindFirst(Join(Folder, "*"), faDirectory | hidden, r) == 0) {
    do
      if ((r.Attr & faDirectory) && r.Name != "." && r.Name != "..") folders.push_back({r.Name, true});
    while (FindNext(r) == 0);
    // The search is closed only after a FindFirst that succeeded; a failed one leaves nothing to
    // close.
    FindClose(r);
  }
  std::vector<std::string> masks;
  // The bound is <= so that an empty Masks still makes one pass and ends. "*.wav; *.mp3" gives
  // "*.wav" from 0 to 5, then " *.mp3" from 6 to 12, trimmed; a becomes 13 and the loop stops.
  for (size_t a = 0; a <= Masks.size();) {
    size_t b = Masks.find(';', a);
    if (b == std::string::npos) b = Masks.size();
    const std::string m = TrimBlanks(Masks.substr(a, b - a));
    // A mask names files of this folder only.
    if (!m.empty() && m.find('/') == std::string::npos) masks.push_back(m);
    a = b + 1;
  }
  // An empty list, or one whose masks were all dropped, shows every file rather than none.
  if (masks.empty()) masks.push_back("*");
  for (const std::string& m : masks) {
    if (FindFirst(Join(Folder, m), hidden, r) != 0) continue;
    do
      if (!(r.Attr & faDirectory)) files.push_back({r.Name, false});
    while (FindNext(r) == 0);
    FindClose(r);
  }
  // Names that differ only in case are ordered by their exact bytes. This keeps identical names
  // side by side, which std::unique below needs: with "a", "A", "a" treated as equal, the two "a"
  // could stay apart and both be shown.
  auto byName = [](const TFileListEntry& A, const TFileListEntry& B) {
    const std::string a = Lower(A.Name), b = Lower(B.Name);
    return a != b ? a < b : A.Name < B.Name;
  };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  // A name matched by two masks shows once.
  files.erase(std::unique(files.begin(), files.end(),
                          [](const TFileListEntry& A, const TFileListEntry& B) { return A.Name == B.Name; }),
              files.end());
  folders.insert(folders.end(), files.begin(), files.end());
  return folders;
}

// ---- the listing ------------------------------------------------------------

TFileListBox::TFileListBox(TFileDialogForm* AOwner) : TQuickCustomControl(AOwner), FForm(AOwner) {
  SetTabStop(true);
  QuickFont()->SetName("P_Normal");
  QuickFont()->SetColor(kTextColor);
}

// 18 units at 96 pixels per inch, so 27 pixels at 144. The result is at least 1 because callers
// divide by it.
Integer TFileListBox::RowHeight() const {
  return std::max<Integer>(1, 18 * GetControlDispMetrics(const_cast<TFileListBox*>(this))->PPI / 96);
}

// Gives -1 above the list and below the last entry, which ClickRow ignores. With TopRow 10 and
// rows of 18 pixels, Y = 40 is row 10 + 2 = 12.
Integer TFileListBox::RowAt(Integer Y) const {
  if (Y < 0) return -1;
  const Integer row = TopRow + Y / RowHeight();
  return row < (Integer)FForm->Entries().size() ? row : -1;
}

// Scrolls by the least amount that shows Row, counting whole rows only. A height of 228 with
// 18-pixel rows has 12 visible rows, so going to row 20 from the top sets TopRow to 9 and shows
// rows 9 to 20.
void TFileListBox::ScrollIntoView(Integer Row) {
  const Integer visible = std::max<Integer>(1, Height() / RowHeight());
  if (Row < TopRow) TopRow = Row;
  else if (Row >= TopRow + visible) TopRow = Row - visible + 1;
  TopRow = std::max<Integer>(0, TopRow);
  Invalidate();
}

void TFileListBox::Paint() {
  TDIB* dib = QuickCanvas() ? QuickCanvas()->DIB : nullptr;
  if (!dib) return;
  const Integer w = Width(), h = Height(), rh = RowHeight();
  const Integer lw = std::max<Integer>(1, GetControlDispMetrics(this)->LineWidth);
  dib->FrameAndFillRect(TRect{0, 0, w, h}, SwapRBOpaque(0x505050), SwapRBOpaque(kListColor), 256, lw);
  const auto& entries = FForm->Entries();
  const Integer pad = 4 * lw, icon = rh / 2;
  for (Integer row = TopRow, y = lw; row < (Integer)entries.size() && y < h - lw; ++row, y += rh) {
    // The last row may fit only in part; its background is cut so that it does not cover the
    // frame's bottom line.
    const TRect r{lw, y, w - lw, std::min(y + rh, h - lw)};
    if (FForm->RowSelected(row)) dib->FillRect(r, SwapRBOpaque(kSelColor), 256);
    if (row == FForm->Anchor() && Focused()) dib->FrameRect(r, SwapRBOpaque(0x909090), 256, lw);
    // The mark is a third wider than high: a row of 18 gives a box 12 by 9, centred in the row.
    // Folders get it filled, files only outlined.
    const TRect box{r.Left + pad, y + (rh - icon) / 2, r.Left + pad + icon + icon / 3, y + (rh + icon) / 2};
    if (entries[row].Folder) dib->FillRect(box, SwapRBOpaque(kFolderColor), 256);
    else dib->FrameRect(box, SwapRBOpaque(0xA0A0A0), 256, lw);
    TQFRect tr{(Double)box.Right + pad, (Double)y, (Double)r.Right - pad, (Double)(y + rh)};
    // Left, capitals centred, an ellipsis when too wide, clipped.
    dib->DrawTextF(QuickFont(), DisplayFileName(entries[row].Name), tr, 0x8000 | 0x20 | 0x40 | 0x40000,
                   QuickFont()->GetColorPixel(), 256);
  }
}

void TFileListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TQuickCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (CanFocus()) SetFocus();
  const Integer row = RowAt(Y);
  // The second press of a double click opens the row instead of selecting it again; a double click
  // below the last entry does nothing.
  if (Shift.Contains(ssDouble)) {
    if (row >= 0) FForm->OpenRow(row);
  } else {
    FForm->ClickRow(row, Shift);
  }
}

bool TFileListBox::DoMouseWheel(TShiftState, Integer WheelDelta, TPoint) {
  const Integer visible = std::max<Integer>(1, Height() / RowHeight());
  const Integer last = std::max<Integer>(0, (Integer)FForm->Entries().size() - visible);
  // A wheel notch of 120 moves three rows, and a positive delta moves towards the top. The clamp
  // stops at the last full page, or at 0 when everything fits.
  TopRow = std::clamp<Integer>(TopRow - WheelDelta / 40, 0, last);
  Invalidate();
  return true;
}

// ---- the message form -------------------------------------------------------

TFileDialogMessageForm::TFileDialogMessageForm(TComponent* AOwner, const std::string& Title, const std::string& Text,
                                               bool Question, std::function<void(bool)> Answer,
                                               TDispMetrics* Metrics)
    : TTWBaseVectorForm(AOwner), FAnswer(std::move(Answer)) {
  SetCaption(Title);
  TextLabel = MakeDialogLabel(this, "", TRect{16, 40, 324, 80});
  TextLabel->TextFlags = 0x8000 | 0x800;  // as is, wrapped at blanks
  TextLabel->SetCaption(DisplayFileName(Text));
  if (Question) {
    YesBtn = MakeDialogButton(this, "Yes", TRect{136, 0, 226, 24});
    NoBtn = MakeDialogButton(this, "No", TRect{234, 0, 324, 24});
    NoBtn->OnClick = TNotifyEvent(this, &TFileDialogMessageForm::NoClick);
  } else {
    YesBtn = MakeDialogButton(this, "OK", TRect{234, 0, 324, 24});
  }
  YesBtn->OnClick = TNotifyEvent(this, &TFileDialogMessageForm::YesClick);
  KeyPreview = true;
  OnKeyDown = TKeyEvent(this, &TFileDialogMessageForm::FormKeyDown);
  OnClose = TCloseEvent(this, &TFileDialogMessageForm::FormClose);
  // The label is as high as its text wrapped in its width (a long name takes
  // lines); measured before scaling, as the layout is.
  TDIB probe;
  // The box starts far higher than any expected text so that the height does not limit the
  // wrapping; after the call its Bottom is the height the text needs.
  TQFRect box{0, 0, (Double)TextLabel->Width(), 100000};
  probe.DrawTextF(TextLabel->QuickFont(), TextLabel->Caption(), box, TextLabel->TextFlags | 0x80000 | 0x100000, 0,
                  256);
  // The height adds up from the text. A measured 61.2 becomes 62 + 4 = 66, the client height 40 +
  // 66 + 46 = 152, and the buttons start at 118 and end at 142, leaving 10 below them.
  const Integer textH = std::max<Integer>(40, (Integer)std::ceil(box.Bottom) + 4);
  SetClientSize(340, 40 + textH + 46);
  TextLabel->SetBounds(16, 40, 308, textH);
  const Integer by = 40 + textH + 12;
  YesBtn->SetTop(by);
  if (NoBtn) NoBtn->SetTop(by);
  // Metrics passed by the caller win, then the rounded ones, then those for 96. Scaling comes
  // after the children are placed, since it has to enlarge them together with the form.
  SetDispMetricsTree(this, Metrics ? Metrics : RoundedDispMetrics ? RoundedDispMetrics : GetDispMetrics96());
  if (const TDispMetrics* m = GetControlDispMetrics(this); m->PPI != 96) ScaleBy(m->PPI, 96);
  FixMinMaxToClient();
}

// Buttons, keys and closing all end here, and FDone lets only the first of them through, so the
// answer is given once. The flag is set before Hide so that anything Hide sets off finds it
// already set.
void TFileDialogMessageForm::Done(bool Yes) {
  if (FDone) return;
  FDone = true;
  Hide();
  if (FAnswer) FAnswer(Yes);
}

void TFileDialogMessageForm::YesClick(TObject*) { Done(true); }
void TFileDialogMessageForm::NoClick(TObject*) { Done(false); }

void TFileDialogMessageForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) Done(true);
  else if (Key == VK_ESCAPE) Done(NoBtn == nullptr);
  else return;
  Key = 0;
}

void TFileDialogMessageForm::FormClose(TObject*, TCloseAction& Action) {
  Action = caHide;
  Done(NoBtn == nullptr);
}

// ---- the dialog -------------------------------------------------------------

TFileDialogForm::TFileDialogForm(TComponent* AOwner, TDialogRun& Run, TDispMetrics* Metrics)
    : TTWBaseVectorForm(AOwner), FRun(Run), FMetrics(Metrics) {
  const bool save = Run.Kind == drkSave;
  SetCaption(!Run.Title.empty() ? Run.Title : save ? String("Save As") : String("Open"));
  FolderLabel = MakeDialogLabel(this, "Look in:", TRect{});
  FolderCombo = MakeCombo(this, TRect{});
  UpBtn = MakeDialogButton(this, "Up", TRect{});
  List = new TFileListBox(this);
  List->SetParent(this);
  NameLabel = MakeDialogLabel(this, "File name:", TRect{});
  NameEdit = new TQuickEdit(this);
  NameEdit->SetOptions(TQuickMemoOptions{qmSingleLine});
  NameEdit->QuickFont()->SetName("P_Normal");
  NameEdit->QuickFont()->SetColor(0xE0E0E0);
  NameEdit->SetParent(this);
  TypeLabel = MakeDialogLabel(this, "Files of type:", TRect{});
  TypeCombo = MakeCombo(this, TRect{});
  for (const TDialogFileType& t : Run.FileTypes) TypeCombo->Items->Add(DisplayFileName(t.Name));
  OkBtn = MakeDialogButton(this, save ? "Save" : "Open", TRect{});
  CancelBtn = MakeDialogButton(this, "Cancel", TRect{});
  for (const TDialogControl& c : Run.Controls) {
    TQuickBtn* b = MakeDialogButton(this, "", TRect{});
    b->SetCaption(DisplayFileName(c.Label));
    // The tag is the button's place in MenuBtns, which equals the control's place in Run.Controls;
    // OpenMenu and Sync depend on the two lists keeping the same order.
    b->Tag = (intptr_t)MenuBtns.size();
    b->OnClick = TNotifyEvent(this, &TFileDialogForm::MenuBtnClick);
    MenuBtns.push_back(b);
  }
  Menu = new TQuickPopupMenu(this);
  // A virtual call in a constructor reaches this class's own layout, not an override; a derived
  // class has to lay out again in its own constructor.
  LayoutControls();

  // The handlers are attached after the type list is filled and the layout is set, so building the
  // form does not report changes to the run.
  FolderCombo->OnChange = TNotifyEvent(this, &TFileDialogForm::FolderComboChange);
  TypeCombo->OnChange = TNotifyEvent(this, &TFileDialogForm::TypeComboChange);
  NameEdit->OnChange = TNotifyEvent(this, &TFileDialogForm::NameChange);
  UpBtn->OnClick = TNotifyEvent(this, &TFileDialogForm::UpClick);
  OkBtn->OnClick = TNotifyEvent(this, &TFileDialogForm::OkClick);
  CancelBtn->OnClick = TNotifyEvent(this, &TFileDialogForm::CancelClick);
  KeyPreview = true;
  OnKeyDown = TKeyEvent(this, &TFileDialogForm::FormKeyDown);
  OnActivate = TNotifyEvent(this, &TFileDialogForm::FormActivate);
  OnClose = TCloseEvent(this, &TFileDialogForm::FormClose);
  FRun.OnQuestion = [this](TDialogRun& R) { ShowMessageForm(R.Question(), true); };
  SetDispMetricsTree(this, Metrics ? Metrics : RoundedDispMetrics ? RoundedDispMetrics : GetDispMetrics96());
  if (const TDispMetrics* m = GetControlDispMetrics(this); m->PPI != 96) ScaleBy(m->PPI, 96);
  FixMinMaxToClient();
  Sync();
  SetActiveControl(NameEdit);
}

// The run is held by reference and outlives the form, and its OnQuestion captures this form, so it
// is cleared here. The message form goes too because its answer also captures this form.
TFileDialogForm::~TFileDialogForm() {
  FRun.OnQuestion = nullptr;
  FMessage.reset();
}

// Places the controls in unscaled units. Menu buttons are 130 wide with a gap of 8, so the second
// starts at 104 + 138 = 242, in the extra row below the type box.
void TFileDialogForm::LayoutControls() {
  const Integer extra = MenuBtns.empty() ? 0 : kMenuRow;
  SetClientSize(kWidth, kHeight + extra);
  Place(FolderLabel, 12, 40, 64, 22);
  Place(FolderCombo, 80, 40, 380, 22);
  Place(UpBtn, 468, 40, 80, 22);
  Place(List, 12, 70, 536, 228);
  Place(NameLabel, 12, 308, 88, 22);
  Place(NameEdit, 104, 308, 336, 22);
  Place(OkBtn, 448, 307, 100, 24);
  Place(TypeLabel, 12, 338, 88, 22);
  Place(TypeCombo, 104, 338, 336, 22);
  Place(CancelBtn, 448, 337, 100, 24);
  for (size_t i = 0; i < MenuBtns.size(); ++i) Place(MenuBtns[i], 104 + 138 * (Integer)i, 368, 130, 24);
}

// Accepts any row number, including -1, and reports rows outside the listing as not marked.
bool TFileDialogForm::RowSelected(Integer Row) const {
  return Row >= 0 && Row < (Integer)FSelected.size() && FSelected[(size_t)Row];
}

// Rebuilds the listing from the run and resets scroll position and anchor, as old row numbers mean
// nothing in the new list. FShownFolder and FShownTypeSpec record what the rows were made from;
// Sync compares them to decide on the next rebuild.
void TFileDialogForm::Relist() {
  FShownFolder = FRun.Folder;
  const UINT t = FRun.FileTypeIndex;
  // FileTypeIndex counts from 1. An index of 0 or past the last type gives an empty mask list,
  // which lists all files.
  FShownTypeSpec = t >= 1 && t <= FRun.FileTypes.size() ? FRun.FileTypes[t - 1].Spec : std::string();
  FEntries = ListFolderEntries(FShownFolder, FShownTypeSpec, (FRun.Options & FOS_FORCESHOWHIDDEN) != 0);
  FSelected.assign(FEntries.size(), false);
  // The run's selection stays marked when it is listed.
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (!FEntries[i].Folder &&
        std::find(FRun.Selection.begin(), FRun.Selection.end(), Join(FShownFolder, FEntries[i].Name)) !=
            FRun.Selection.end())
      FSelected[i] = true;
  FAnchor = -1;
  FFolderPicked = false;
  List->TopRow = 0;
  FolderCombo->Items->Clear();
  // Item 0 is the folder itself and item n lies n levels above it, down to the root: "/home/a"
  // gives "/home/a", "/home", "/". FolderComboChange turns the chosen number back into a path by
  // this order.
  for (std::string p = FShownFolder; !p.empty(); p = ParentOf(p)) FolderCombo->Items->Add(DisplayFileName(p));
  FolderCombo->SetValueEx(0, false);
  List->Invalidate();
}

// Can be called at any time and changes only what differs. FSyncing stops it from entering itself
// when MoveTo reports a change, and keeps NameChange and TypeComboChange from sending the form's
// own updates back to the run.
void TFileDialogForm::Sync() {
  if (FSyncing || FRun.Finished()) return;
  FSyncing = true;
  // A folder that went away: the nearest parent that is still there.
  if (!DirectoryExists(FRun.Folder)) {
    // With "/a/b/c" and "/a/b" both gone, this climbs to "/a". If not even the root answers, p
    // ends empty and the run's folder is left alone.
    std::string p = ParentOf(FRun.Folder);
    while (!p.empty() && !DirectoryExists(p)) p = ParentOf(p);
    if (!p.empty()) FRun.MoveTo(p);
  }
  const UINT t = FRun.FileTypeIndex;
  const std::string spec = t >= 1 && t <= FRun.FileTypes.size() ? FRun.FileTypes[t - 1].Spec : std::string();
  // Skipping the rebuild when nothing changed keeps the scroll position, the anchor and the marked
  // rows.
  if (FRun.Folder != FShownFolder || spec != FShownTypeSpec || FEntries.size() != FSelected.size()) Relist();
  const std::string name = DisplayFileName(FRun.FileName);
  // The comparison is with the name last shown, not with the box, so text being typed is replaced
  // only when the run's name really changes.
  if (name != FNameShown) {
    FNameShown = name;
    if (NameEdit->Text() != name) NameEdit->SetText(name);
  }
  if (t >= 1 && t <= FRun.FileTypes.size() && TypeCombo->Value != (Integer)t - 1) TypeCombo->SetValueEx((Integer)t - 1, false);
  for (size_t i = 0; i < MenuBtns.size() && i < FRun.Controls.size(); ++i)
    if (MenuBtns[i]->Caption() != DisplayFileName(FRun.Controls[i].Label))
      MenuBtns[i]->SetCaption(DisplayFileName(FRun.Controls[i].Label));
  List->Invalidate();
  FSyncing = false;
}

// Takes one flag per entry and replaces the marks. FFolderPicked is set only when the single
// marked row is a folder; AcceptName then opens that folder instead of accepting a name. A folder
// marked along with files is left out of what the run gets.
void TFileDialogForm::SelectRows(std::vector<bool> Rows) {
  FSelected = std::move(Rows);
  std::vector<std::string> files;
  Integer count = 0, folder = -1;
  for (size_t i = 0; i < FSelected.size(); ++i)
    if (FSelected[i]) {
      ++count;
      if (FEntries[i].Folder) folder = (Integer)i;
      else files.push_back(FEntries[i].Name);
    }
  FFolderPicked = count == 1 && folder >= 0;
  // Folders are opened, not handed back: only files reach the run.
  if (!files.empty()) {
    std::vector<std::string> paths;
    for (const std::string& f : files) paths.push_back(Join(FShownFolder, f));
    // Selection holds full paths while Select takes bare names, so paths are built just for the
    // comparison. An unchanged selection is not reported again.
    if (paths != FRun.Selection) FRun.Select(files);
  }
  List->Invalidate();
  Sync();
}

void TFileDialogForm::ClickRow(Integer Row, TShiftState Shift) {
  if (Row < 0 || Row >= (Integer)FEntries.size()) return;
  const bool multi = (FRun.Options & FOS_ALLOWMULTISELECT) != 0;
  std::vector<bool> rows(FEntries.size(), false);
  // A range runs from the anchor, which stays put: with the anchor at 3, a Shift click on 6 marks
  // 3 to 6, and one on 1 then marks 1 to 3. Ctrl toggles one row and moves the anchor there.
  // Without multiple selection both act as a plain click.
  if (multi && Shift.Contains(ssShift) && FAnchor >= 0) {
    const Integer a = std::min(FAnchor, Row), b = std::max(FAnchor, Row);
    for (Integer i = a; i <= b; ++i) rows[(size_t)i] = true;
  } else if (multi && Shift.Contains(ssCtrl)) {
    rows = FSelected;
    rows[(size_t)Row] = !rows[(size_t)Row];
    FAnchor = Row;
  } else {
    rows[(size_t)Row] = true;
    FAnchor = Row;
  }
  SelectRows(std::move(rows));
}

// A folder is entered and the dialog stays open; a file is made the only selection and accepted as
// if by the OK button.
void TFileDialogForm::OpenRow(Integer Row) {
  if (Row < 0 || Row >= (Integer)FEntries.size()) return;
  if (FEntries[(size_t)Row].Folder) {
    FRun.MoveTo(Join(FShownFolder, FEntries[(size_t)Row].Name));
    Sync();
    return;
  }
  std::vector<bool> rows(FEntries.size(), false);
  rows[(size_t)Row] = true;
  FAnchor = Row;
  SelectRows(std::move(rows));
  AcceptName();
}

void TFileDialogForm::MoveSelection(Integer Delta, bool Extend) {
  if (FEntries.empty()) return;
  // Without an anchor the step starts just outside the list, so Down reaches the first row and Up
  // the last. Home and End pass the whole entry count as Delta and rely on the clamp: from row 5
  // of 10, Home gives -5, held at 0.
  const Integer from = FAnchor < 0 ? (Delta > 0 ? -1 : (Integer)FEntries.size()) : FAnchor;
  const Integer to = std::clamp<Integer>(from + Delta, 0, (Integer)FEntries.size() - 1);
  if (Extend && (FRun.Options & FOS_ALLOWMULTISELECT) && FAnchor >= 0) {
    // The anchor stays; the range grows to the new row.
    std::vector<bool> rows(FEntries.size(), false);
    Integer first = (Integer)FSelected.size(), last = -1;
    for (Integer i = 0; i < (Integer)FSelected.size(); ++i)
      if (FSelected[(size_t)i]) first = std::min(first, i), last = std::max(last, i);
    const Integer origin = to > FAnchor ? std::min(first, FAnchor) : std::max(last, FAnchor);
    for (Integer i = std::min(origin, to); i <= std::max(origin, to); ++i) rows[(size_t)i] = true;
    FAnchor = to;
    SelectRows(std::move(rows));
  } else {
    ClickRow(to, TShiftState{});
  }
  List->ScrollIntoView(to);
}

void TFileDialogForm::Up() {
  const std::string p = ParentOf(FRun.Folder);
  if (!p.empty()) FRun.MoveTo(p);
  Sync();
}

void TFileDialogForm::AcceptName() {
  if (FFolderPicked) {
    // FFolderPicked guarantees exactly one marked row, so the first one found is the folder to
    // open.
    for (Integer i = 0; i < (Integer)FSelected.size(); ++i)
      if (FSelected[(size_t)i]) return OpenRow(i);
  }
  FRun.Accept();
  // A question is shown through OnQuestion, so only a plain refusal is shown here.
  if (!FRun.Finished() && !FRun.QuestionPending() && !FRun.Refusal.empty()) ShowMessageForm(FRun.Refusal, false);
  Sync();
}

void TFileDialogForm::ShowMessageForm(const std::string& Text, bool Question) {
  FMessage.reset();
  auto answer = [this, Question](bool Yes) {
    EnableWindow(Handle(), TRUE);
    if (Question) FRun.Answer(Yes);
    if (!FRun.Finished()) {
      SetFocus();
      Sync();
    }
  };
  // The message form has no owner component, so FMessage alone frees it.
  FMessage = std::make_unique<TFileDialogMessageForm>(nullptr, Caption(), Text, Question, answer, FMetrics);
  // For a top-level window this sets the owner, which keeps the message above the dialog.
  SetWindowLongPtr(FMessage->Handle(), GWLP_HWNDPARENT, (LONG_PTR)Handle());
  FMessage->SetBounds(Left() + (Width() - FMessage->Width()) / 2, Top() + (Height() - FMessage->Height()) / 2,
                      FMessage->Width(), FMessage->Height());
  EnableWindow(Handle(), FALSE);
  FMessage->Show();
}

void TFileDialogForm::OpenMenu(size_t Index) {
  if (Index >= FRun.Controls.size() || Index >= MenuBtns.size()) return;
  const TDialogControl& c = FRun.Controls[Index];
  // The menu is rebuilt at each opening because the run's items, labels and states may have
  // changed since the last one.
  Menu->Items()->Clear();
  for (const TDialogControlItem& i : c.Items) {
    if (!(i.State & CDCS_VISIBLE)) continue;
    TQuickMenuItem* m = AddQuickMenuItem(Menu->Items(), -1, DisplayFileName(i.Label),
                                         TNotifyEvent(this, &TFileDialogForm::MenuItemClick));
    m->Flags << qmfNormalCaption;  // the label as it is
    m->Enabled = (i.State & CDCS_ENABLED) != 0;
    m->Tag = (intptr_t)i.Id;
  }
  // Item ids are passed to the run together with their control, so the control is remembered
  // before the menu opens for MenuItemClick to use.
  FMenuControl = c.Id;
  TQuickBtn* b = MenuBtns[Index];
  const TPoint p = b->ClientToScreen(TPoint{0, b->Height()});
  Menu->PopupEx(p.X, p.Y, this, nullptr);
  Sync();
}

void TFileDialogForm::MenuItemClick(TObject* Sender) {
  if (auto* m = dynamic_cast<TMenuItem*>(Sender)) FRun.PickItem(FMenuControl, (DWORD)m->Tag);
  Sync();
}

void TFileDialogForm::MenuBtnClick(TObject* Sender) {
  // Posting lets the button finish its click handling before the menu opens.
  if (auto* b = dynamic_cast<TControl*>(Sender)) PostMessage(Handle(), kOpenMenuMsg, (WPARAM)b->Tag, 0);
}

void TFileDialogForm::Dispatch(TMessage& Message) {
  if (Message.Msg == kOpenMenuMsg) {
    OpenMenu((size_t)Message.WParam);
    return;
  }
  TTWBaseVectorForm::Dispatch(Message);
}

void TFileDialogForm::FolderComboChange(TObject*) {
  std::string p = FShownFolder;
  // The value is the number of levels to climb: in "/home/a", 2 leads to "/".
  for (Integer v = FolderCombo->Value; v > 0 && !p.empty(); --v) p = ParentOf(p);
  if (!p.empty() && p != FRun.Folder) FRun.MoveTo(p);
  // An empty FShownFolder differs from the run's folder, so Sync rebuilds list and combo even if
  // the choice led to no move.
  FShownFolder.clear();  // the combo's items follow the folder
  Sync();
}

void TFileDialogForm::TypeComboChange(TObject*) {
  if (FSyncing) return;
  // The combo counts from 0, the run's types from 1.
  FRun.SetTypeIndex((UINT)(TypeCombo->Value + 1));
  Sync();
}

void TFileDialogForm::NameChange(TObject*) {
  if (FSyncing) return;
  const std::string t = NameEdit->Text();
  // Text equal to what was last shown is not sent to the run, so a name altered for display does
  // not replace the real one there.
  if (t == FNameShown) return;
  // Recorded before the run is told, so that a Sync set off by SetFileName finds the name already
  // shown and leaves the box alone.
  FNameShown = t;
  FFolderPicked = false;
  FRun.SetFileName(t);
}

void TFileDialogForm::UpClick(TObject*) { Up(); }
void TFileDialogForm::OkClick(TObject*) { AcceptName(); }
void TFileDialogForm::CancelClick(TObject*) { FRun.Cancel(); }

void TFileDialogForm::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
  Sync();  // the folder may have gone meanwhile
  const bool inName = NameEdit->Focused();
  switch (Key) {
    case VK_RETURN:
      // Enter in the name box accepts the typed name even while a folder row is still marked.
      if (inName) FFolderPicked = false;
      AcceptName();
      break;
    case VK_ESCAPE: FRun.Cancel(); break;
    case VK_TAB:
      if (inName) List->SetFocus();
      else NameEdit->SetFocus();
      List->Invalidate();
      break;
    case VK_BACK:
      // Inside the name box Backspace, Home and End return before Key is cleared, so the box still
      // gets them for editing.
      if (inName) return;
      Up();
      break;
    case VK_UP:
    case VK_DOWN:
      if (!List->Focused()) List->SetFocus();
      MoveSelection(Key == VK_UP ? -1 : 1, Shift.Contains(ssShift));
      break;
    case VK_HOME:
    case VK_END:
      if (inName) return;
      MoveSelection(Key == VK_HOME ? -(Integer)FEntries.size() : (Integer)FEntries.size(), Shift.Contains(ssShift));
      break;
    default: return;
  }
  Key = 0;
}

void TFileDialogForm::FormActivate(TObject*) { Sync(); }

void TFileDialogForm::FormClose(TObject*, TCloseAction& Action) {
  // Closing by the caption's button cancels; the run frees the form.
  Action = caHide;
  FRun.Cancel();
}

// ---- the classic layout ---------------------------------------------------------

TClassicFileDialogForm::TClassicFileDialogForm(TComponent* AOwner, TDialogRun& Run, TDispMetrics* Metrics)
    : TFileDialogForm(AOwner, Run, Metrics) {
  NewCaption->Hide();
  SetParentWindow(Run.ClassicDialog);
  SetMinMax(TRect{0, 0, 0x7FFF, 0x7FFF});
  LayoutControls();
  FixMinMaxToClient();
}

void TClassicFileDialogForm::LayoutControls() {
  const HWND d = Run().ClassicDialog;
  if (!d) return TFileDialogForm::LayoutControls();
  // Copies the place of a classic control. The rectangle is turned from screen to dialog
  // coordinates, which also fit this form because it sits at the dialog's origin. These are real
  // pixels, so no scaling follows.
  auto at = [d](TControl* C, int Id) {
    RECT r{};
    GetWindowRect(GetDlgItem(d, Id), &r);
    MapWindowPoints(nullptr, d, reinterpret_cast<LPPOINT>(&r), 2);
    C->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  };
  const RECT part = orbit::win::ClassicStandardRect(d);
  SetBounds(0, 0, part.right, part.bottom);
  at(FolderLabel, stc4);
  at(FolderCombo, stc1);
  // The up button takes the folder row's right end.
  const Integer up = FolderCombo->Height() * 2;
  // The row keeps its total width: a combo 380 wide and 22 high shrinks to 332, then come a gap of
  // 4 and a button of 44.
  FolderCombo->SetWidth(FolderCombo->Width() - up - 4);
  UpBtn->SetBounds(FolderCombo->Left() + FolderCombo->Width() + 4, FolderCombo->Top(), up, FolderCombo->Height());
  at(List, lst1);
  at(NameLabel, stc3);
  at(NameEdit, edt1);
  at(OkBtn, IDOK);
  at(TypeLabel, stc2);
  at(TypeCombo, cmb1);
  at(CancelBtn, IDCANCEL);
}

// In classic mode the form has no owner, and the run's OnFinish deletes it. If building or showing
// it throws, the run is cancelled so that it ends instead of waiting for a form that is not there.
void PresentFileDialog(TDialogRun& Run) {
  if (!Run.ClassicDialog) return PresentDialogForm<TFileDialogForm>(Run, "file dialog");
  try {
    auto* f = new TClassicFileDialogForm(nullptr, Run);
    Run.OnChange = [f](TDialogRun&) { f->Sync(); };
    Run.OnFinish = [f](TDialogRun&) { delete f; };
    f->Show();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "file dialog: %s\n", e.what());
    Run.Cancel();
  }
}
