/*
 * Runs the classic open and save file dialogs as blocking calls and keeps a registry of dialog
 * templates. RunClassic puts a TClassicDialog on the stack; it copies the caller's record into a
 * TDialogRun, builds the windows, hands control to RunDialog and writes an accepted result back.
 * During the run, callbacks repaint controls and notify the caller's hook, while window messages
 * feed changes into the run. The windows find their object through a property, and the run's data,
 * not window text, is the source for the name, folder, type and list. Last error and current
 * dialog are kept per thread.
 */
#include "win/WinCommDlg.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "win/WinCursor.h"
#include "win/WinDC.h"
#include "win/WinFiles.h"
#include "win/WinFontRaster.h"
#include "win/WinPaint.h"
#include "win/WinScreen.h"

namespace {

std::mutex g_templateLock;
// Created on first use and not destroyed. Callers hold g_templateLock, and the keys are
// upper-cased names.
std::map<std::string, TDialogTemplateProc>& Templates() {
  static auto* m = new std::map<std::string, TDialogTemplateProc>;
  return *m;
}
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = (char)(c - 32);
  return s;
}

// Reset when a run starts, so after a plain cancel it reads 0 and the caller can tell that from a
// failure.
thread_local DWORD t_lastError = 0;
thread_local HWND t_dialog = nullptr;

const char* const kDialogClass = "OrbitClassicFileDialog";
const char* const kItemClasses[] = {"Button", "Static", "Edit", "ComboBox", "ListBox"};
const char* const kDialogProp = "OrbitClassicDialog";
const char* const kStandardFont = "MS Sans Serif";
const char* const kStandardProp = "OrbitClassicStandardSize";  // width << 16 | height

std::string LastComponent(const std::string& P) {
  if (P == "/") return P;
  const size_t k = P.rfind('/');
  return k == std::string::npos ? P : P.substr(k + 1);
}
// The root already ends in a slash, so "/" and "a.txt" give "/a.txt" rather than "//a.txt".
std::string Join(const std::string& Folder, const std::string& Name) {
  return Folder == "/" ? "/" + Name : Folder + "/" + Name;
}

// Answers a text query: the size with the terminating zero; copied when it fits.
LRESULT AnswerText(const std::string& Text, WPARAM Size, LPARAM Buffer) {
  const size_t need = Text.size() + 1;
  // A buffer that is too small is left untouched: "abc" needs 4, so with size 3 nothing is copied
  // and 4 is returned, which lets a caller ask for the size first.
  if (Buffer && Size >= need) std::memcpy(reinterpret_cast<char*>(Buffer), Text.c_str(), need);
  return (LRESULT)need;
}

// Whether a name matches one of a type's ";"-separated patterns ("*",
// "*.*", "*.ext"; case-insensitive).
bool Matches(const std::string& Name, const std::string& Spec) {
  size_t a = 0;
  while (a <= Spec.size()) {
    size_t b = Spec.find(';', a);
    if (b == std::string::npos) b = Spec.size();
    std::string p = Spec.substr(a, b - a);
    while (!p.empty() && p[0] == ' ') p.erase(0, 1);
    if (p == "*" || p == "*.*") return true;
    // For "*.txt" the compared suffix is ".txt", 4 characters. "a.TXT" has 5 and matches; a file
    // named just ".txt" does not, because the name must be longer than the suffix.
    if (p.size() > 2 && p.compare(0, 2, "*.") == 0 && Name.size() > p.size() - 1 &&
        Upper(Name.substr(Name.size() - (p.size() - 1))) == Upper(p.substr(1)))
      return true;
    // After the last pattern this lies past the end of Spec and ends the loop. An empty Spec
    // yields one empty pattern, which matches nothing.
    a = b + 1;
  }
  return false;
}

class TClassicDialog;
TClassicDialog* DialogOf(HWND Wnd);

// One classic run: the record, the windows and the hook's notifications.
class TClassicDialog final : public TDialogRunSite {
 public:
  TClassicDialog(LPOPENFILENAME Ofn, bool Save) : FOfn(Ofn), FRec(this) { FRec.Kind = Save ? drkSave : drkOpen; }

  BOOL Run() {
    t_lastError = 0;
    TDialogTemplate tmpl;
    // The flag and a name are both needed; with one missing the dialog is built without a
    // template. An unknown template name fails before a window exists.
    const bool withTemplate = (FOfn->Flags & OFN_ENABLETEMPLATE) && FOfn->lpTemplateName;
    if (withTemplate && !FindDialogTemplate(FOfn->lpTemplateName, &tmpl)) {
      t_lastError = CDERR_FINDRESFAILURE;
      return FALSE;
    }
    if ((FOfn->Flags & OFN_ENABLEHOOK) && !FOfn->lpfnHook) {
      t_lastError = CDERR_NOHOOK;
      return FALSE;
    }
    Prepare();
    Build(withTemplate ? &tmpl : nullptr);
    // Remembered so that a dialog run from inside another's hook gives the thread's current dialog
    // back when it ends.
    HWND prev = t_dialog;
    t_dialog = FDialog;
    // The windows go, and the hook hears it, on every way out.
    struct Close {
      TClassicDialog* d;
      HWND prev;
      ~Close() {
        // The hook is told while FChild still exists, since that is the window it is given.
        // Clearing the handles afterwards makes CallHook do nothing from then on.
        d->CallHook(WM_DESTROY, 0, 0);
        // The dialog window may already be gone by now, for example destroyed from within the
        // hook.
        if (IsWindow(d->FDialog)) DestroyWindow(d->FDialog);
        d->FDialog = d->FChild = nullptr;
        t_dialog = prev;
      }
    } close{this, prev};
    // The hook sees WM_INITDIALOG with the caller's record before the run starts; CDN_INITDONE
    // follows from Opened, once the window is shown.
    CallHook(WM_INITDIALOG, 0, (LPARAM)FOfn);
    orbit::win::RunDialog(FRec);
    if (!FRec.Accepted()) return FALSE;
    // The result is evaluated before close is destroyed, so the caller's record is already filled
    // in when the hook receives WM_DESTROY.
    return WriteResult();
  }

  // TDialogRunSite
  void Opened() override {
    ShowWindow(FDialog, SW_SHOWNOACTIVATE);
    Notify(CDN_INITDONE);
    FolderChange();
  }
  HRESULT FolderChanging(const std::string&) override { return S_OK; }
  void FolderChange() override {
    InvalidateRect(FDialog, nullptr, TRUE);
    // These two items paint straight from FRec, so invalidating them is enough to show the new
    // folder and its files.
    for (int id : {stc1, lst1}) InvalidateRect(GetDlgItem(FDialog, id), nullptr, TRUE);
    Notify(CDN_FOLDERCHANGE);
  }
  void SelectionChange() override {
    InvalidateRect(GetDlgItem(FDialog, edt1), nullptr, TRUE);
    Notify(CDN_SELCHANGE);
  }
  HRESULT TypeChange() override {
    // Stored before the notification so that the hook reads the new index through lpOFN.
    FOfn->nFilterIndex = FRec.FileTypeIndex;
    for (int id : {cmb1, lst1}) InvalidateRect(GetDlgItem(FDialog, id), nullptr, TRUE);
    Notify(CDN_TYPECHANGE);
    return S_OK;
  }
  void ItemSelected(DWORD, DWORD) override {}
  // A nonzero answer from the hook refuses the choice and is passed on as S_FALSE. Without a hook
  // CallHook gives 0, which accepts.
  HRESULT FileOk() override { return Notify(CDN_FILEOK) ? S_FALSE : S_OK; }

  // The dialog window's messages.
  bool DialogMessage(UINT Msg, WPARAM W, LPARAM L, LRESULT& Result) {
    switch (Msg) {
      case WM_COMMAND:
        if (LOWORD(W) == IDOK && HIWORD(W) == BN_CLICKED) {
          FRec.Accept();
          InvalidateRect(GetDlgItem(FDialog, edt1), nullptr, TRUE);
          Changed();
        } else if (LOWORD(W) == IDCANCEL && HIWORD(W) == BN_CLICKED) {
          FRec.Cancel();
        }
        Result = 0;
        return true;
      case WM_CLOSE:
        FRec.Cancel();
        Result = 0;
        return true;
      case CDM_GETSPEC:
        Result = AnswerText(FRec.FileName, W, L);
        return true;
      case CDM_GETFILEPATH:
        // Without a name there is no path, hence -1. Folder "/home/x" and name "a.txt" give
        // "/home/x/a.txt" and the answer 14, the terminator included; a name starting with "/" is
        // used as it is.
        Result = FRec.FileName.empty() ? -1
                 : AnswerText(FRec.FileName[0] == '/' ? FRec.FileName : Join(FRec.Folder, FRec.FileName), W, L);
        return true;
      case CDM_GETFOLDERPATH:
        Result = AnswerText(FRec.Folder, W, L);
        return true;
      case CDM_SETCONTROLTEXT:
        // For edt1 the text arrives in ItemProc as WM_SETTEXT and ends up in FRec.FileName.
        Result = SetDlgItemText(FDialog, (int)W, L ? reinterpret_cast<LPCSTR>(L) : "");
        Changed();
        return true;
    }
    return false;
  }

  // The presenter hears of changes made through the dialog's messages.
  void Changed() {
    // A finished run is not reported as changed, which matters after IDOK, where Accept may just
    // have ended it.
    if (FRec.OnChange && !FRec.Finished()) FRec.OnChange(FRec);
  }

 private:
  void Prepare() {
    FRec.Owner = FOfn->hwndOwner;
    FRec.Title = FOfn->lpstrTitle ? FOfn->lpstrTitle : FRec.Kind == drkSave ? "Save As" : "Open";
    // The filter is a run of zero-terminated pairs closed by an empty string:
    // "Text\0*.txt\0All\0*.*\0\0" gives two types. Each step skips the string and its zero.
    if (const char* f = FOfn->lpstrFilter)
      while (*f) {
        TDialogFileType t;
        t.Name = f;
        f += t.Name.size() + 1;
        if (!*f) break;  // a name without pattern ends the list
        t.Spec = f;
        f += t.Spec.size() + 1;
        FRec.FileTypes.push_back(t);
      }
    FRec.FileTypeIndex = FOfn->nFilterIndex ? FOfn->nFilterIndex : 1;
    // The index counts from 1. With no types at all it stays 1 although the list is empty, so code
    // that looks up a type must check the range, as PaintItem does.
    if (FRec.FileTypeIndex > FRec.FileTypes.size()) FRec.FileTypeIndex = 1;
    // The name given; a folder part of it, when it exists, is where the run starts.
    std::string name = FOfn->lpstrFile && FOfn->nMaxFile ? std::string(FOfn->lpstrFile, strnlen(FOfn->lpstrFile, FOfn->nMaxFile)) : "";
    std::string folder;
    // "/home/x/a.txt" splits at 7 into "/home/x" and "a.txt"; "/a.txt" gives folder "/". If the
    // folder does not exist the name is kept whole, and relative names are not split.
    if (const size_t k = name.rfind('/'); k != std::string::npos && name[0] == '/') {
      const std::string d = k == 0 ? "/" : name.substr(0, k);
      if (DirectoryExists(d)) {
        folder = d;
        name = name.substr(k + 1);
      }
    }
    // The start folder is taken in this order: the name's own folder, the caller's initial one,
    // the current directory, and "/" as the last resort.
    if (folder.empty() && FOfn->lpstrInitialDir && DirectoryExists(FOfn->lpstrInitialDir))
      folder = FOfn->lpstrInitialDir;
    if (folder.empty()) {
      char b[PATH_MAX];
      folder = getcwd(b, sizeof b) ? b : "/";
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Trailing slashes have been removed by now, except for the root itself. Join and the offsets
    // in WriteResult count on that.
    FRec.Folder = folder;
    FRec.FileName = name;
    std::string ext = FOfn->lpstrDefExt ? FOfn->lpstrDefExt : "";
    // The extension is stored without its dot, so ".txt" and "txt" mean the same.
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    FRec.DefaultExt = ext;
    // The flags the run checks have the same bits as the shell's options.
    FRec.Options = FOfn->Flags & (OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_NOVALIDATE | OFN_ALLOWMULTISELECT |
                                  OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_CREATEPROMPT | OFN_SHAREAWARE |
                                  OFN_NOREADONLYRETURN | OFN_NOTESTFILECREATE | OFN_NODEREFERENCELINKS |
                                  OFN_DONTADDTORECENT | OFN_FORCESHOWHIDDEN);
  }

  static void RegisterClasses() {
    static std::once_flag once;
    // Dialogs may be opened on several threads; call_once registers the classes a single time and
    // makes the others wait until that is done.
    std::call_once(once, [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = DialogProc;
      wc.lpszClassName = kDialogClass;
      wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
      RegisterClass(&wc);
      for (const char* n : kItemClasses) {
        WNDCLASS ic{};
        ic.lpfnWndProc = ItemProc;
        ic.lpszClassName = n;
        ic.hCursor = LoadCursor(nullptr, IDC_ARROW);
        RegisterClass(&ic);
      }
    });
  }

  HWND Item(HWND Parent, const char* Class, int Id, const RECT& R, const char* Text, DWORD Style = WS_VISIBLE) {
    HWND h = CreateWindowEx(0, Class, Text, WS_CHILD | WS_CLIPSIBLINGS | Style, R.left, R.top, R.right - R.left,
                            R.bottom - R.top, Parent, (HMENU)(INT_PTR)Id, nullptr, nullptr);
    SetWindowLongPtr(h, GWLP_ID, Id);
    // Set after creation, so messages that arrive during CreateWindowEx find no object. That is
    // why ItemProc tests d before using it.
    SetProp(h, kDialogProp, (HANDLE)this);
    return h;
  }
  RECT U(int X, int Y, int CX, int CY) const {
    // Converts the far edges themselves rather than adding a converted width, so two boxes that
    // share an edge in dialog units share it in pixels too, whatever the rounding.
    return RECT{FUnits.X(X), FUnits.Y(Y), FUnits.X(X + CX), FUnits.Y(Y + CY)};
  }

  // The order matters: units come first because sizes depend on them, then the dialog, the child
  // window in it, the template's items in the child, and the standard controls in the dialog.
  void Build(const TDialogTemplate* T) {
    RegisterClasses();
    // Uses the owner's pixel density so that the dialog matches the window it belongs to; the
    // system's value serves when there is no valid owner.
    const UINT ppi = FRec.Owner && IsWindow(FRec.Owner) ? GetDpiForWindow(FRec.Owner) : GetDpiForSystem();
    FUnits = DialogUnitsOf(T && !T->FontName.empty() ? T->FontName : kStandardFont, T ? T->PointSize : 8,
                           ppi ? (int)ppi : 96);
    // The standard controls' part, and below it the template's strip (its
    // extent outside the placeholder).
    int stdW = FUnits.X(orbit::win::kClassicWidth), stdH = FUnits.Y(orbit::win::kClassicHeight);
    int w = stdW, h = stdH;
    if (T) {
      const TDialogTemplateItem* ph = nullptr;
      for (const auto& i : T->Items)
        if (i.Id == stc32) ph = &i;
      // With a placeholder only the part of the template outside it is extra: a template 300 wide
      // with a placeholder of 280 adds 20 units. Without one, the full template height goes below
      // the standard controls.
      const int extraW = ph ? T->CX - ph->CX : 0, extraH = ph ? T->CY - ph->CY : T->CY;
      // A template wider than the standard part widens the dialog even when it has no placeholder.
      w = std::max(stdW + FUnits.X(std::max(0, extraW)), FUnits.X(T->CX));
      h = stdH + FUnits.Y(std::max(0, extraH));
    }
    // Stands in for the work area if the query leaves the rectangle unchanged.
    RECT work{0, 0, 640, 480};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // Centres the dialog: in a work area 640 wide, a width of 400 starts at 120. One that is too
    // wide starts at the left edge, so the overflow is on the right.
    const int x = work.left + std::max(0, (int)(work.right - work.left - w) / 2);
    const int y = work.top + std::max(0, (int)(work.bottom - work.top - h) / 2);
    FDialog = CreateWindowEx(WS_EX_CONTROLPARENT, kDialogClass, FRec.Title.c_str(), WS_POPUP | WS_CLIPCHILDREN, x, y,
                             w, h, FRec.Owner && IsWindow(FRec.Owner) ? FRec.Owner : nullptr, nullptr, nullptr,
                             nullptr);
    SetProp(FDialog, kDialogProp, (HANDLE)this);
    // Both pixel sizes are packed into one value, 16 bits each, and unpacked by
    // ClassicStandardRect.
    SetProp(FDialog, kStandardProp, (HANDLE)(INT_PTR)(stdW << 16 | stdH));
    FRec.ClassicDialog = FDialog;
    // The child template window covers the client; the standard controls lie above it.
    const DWORD childStyle = T ? (T->Style & ~(DWORD)WS_POPUP) | WS_CHILD | WS_VISIBLE : WS_CHILD | WS_VISIBLE;
    // The child exists even without a template, with size 0 by 0, because the hook is handed this
    // window and CallHook stays silent without it.
    FChild = CreateWindowEx(T ? T->ExStyle | WS_EX_CONTROLPARENT : WS_EX_CONTROLPARENT, kDialogClass, "",
                            childStyle | WS_CLIPSIBLINGS, 0, 0, T ? w : 0, T ? h : 0, FDialog, nullptr, nullptr,
                            nullptr);
    SetProp(FChild, kDialogProp, (HANDLE)this);
    if (T) {
      const TDialogTemplateItem* ph = nullptr;
      for (const auto& i : T->Items)
        if (i.Id == stc32) ph = &i;
      for (const auto& i : T->Items) {
        RECT r = U(i.X, i.Y, i.CX, i.CY);
        // Items below the placeholder move down with the standard part.
        if (ph && &i != ph && i.Y >= ph->Y + ph->CY) OffsetRect(&r, 0, stdH - FUnits.Y(ph->CY));
        // Template items belong to FChild, so GetDlgItem on FDialog does not find them. Of the
        // item's own style only the visible bit is kept.
        Item(FChild, i.ClassName.c_str(), i.Id, r, i.Text.c_str(), i.Style & WS_VISIBLE);
      }
    }
    // The standard controls, in the classic layout.
    Item(FDialog, "Static", stc4, U(7, 6, 40, 8), "Look in:");
    // This item, the list, the edit and the combo box get no caption because PaintItem draws their
    // contents from FRec.
    Item(FDialog, "Static", stc1, U(50, 4, 223, 12), "");
    Item(FDialog, "ListBox", lst1, U(7, 20, 266, 100), "");
    Item(FDialog, "Static", stc3, U(7, 128, 50, 8), "File name:");
    Item(FDialog, "Edit", edt1, U(60, 126, 150, 12), "");
    Item(FDialog, "Button", IDOK, U(220, 125, 53, 14), FRec.Kind == drkSave ? "Save" : "Open");
    Item(FDialog, "Static", stc2, U(7, 146, 50, 8), FRec.Kind == drkSave ? "Save as type:" : "Files of type:");
    Item(FDialog, "ComboBox", cmb1, U(60, 144, 150, 12), "");
    Item(FDialog, "Button", IDCANCEL, U(220, 143, 53, 14), "Cancel");
    // FChild is a sibling of the standard controls and may cover the same area, so it goes to the
    // bottom of the order without being moved or resized.
    SetWindowPos(FChild, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  UINT_PTR CallHook(UINT Msg, WPARAM W, LPARAM L) {
    if (!(FOfn->Flags & OFN_ENABLEHOOK) || !FOfn->lpfnHook || !FChild) return 0;
    // The hook receives the child window, not the dialog; it reaches the dialog, which answers the
    // CDM messages, through the parent or hwndFrom.
    return FOfn->lpfnHook(FChild, Msg, W, L);
  }
  UINT_PTR Notify(UINT Code) {
    // Lives on the stack for the length of the call, so a hook must copy what it wants to keep.
    OFNOTIFY n{};
    n.hdr.hwndFrom = FDialog;
    n.hdr.code = Code;
    n.lpOFN = FOfn;
    return CallHook(WM_NOTIFY, 0, (LPARAM)&n);
  }

  BOOL WriteResult() {
    const std::vector<std::string>& r = FRec.Results;
    if (r.empty()) return FALSE;
    std::string out;
    // One file is written as "/home/x/a.txt\0\0", several as "/home/x\0a.txt\0b.txt\0\0": the
    // folder once, then bare names, closed by an empty string.
    if (r.size() == 1) {
      out = r[0];
      out.push_back('\0');
    } else {
      out = FRec.Folder;
      out.push_back('\0');
      for (const std::string& p : r) out += LastComponent(p) + std::string(1, '\0');
    }
    out.push_back('\0');
    // The size includes the closing zeros. If it does not fit, no part of the list is written, and
    // the call fails with FNERR_BUFFERTOOSMALL.
    if (!FOfn->lpstrFile || out.size() > FOfn->nMaxFile) {
      // The size it needs, in the first two bytes, as the system answers.
      if (FOfn->lpstrFile && FOfn->nMaxFile >= 2) {
        // Two bytes hold at most 0xFFFF, so larger needs are reported as that value.
        const WORD need = (WORD)std::min<size_t>(out.size(), 0xFFFF);
        std::memcpy(FOfn->lpstrFile, &need, 2);
      }
      t_lastError = FNERR_BUFFERTOOSMALL;
      return FALSE;
    }
    std::memcpy(FOfn->lpstrFile, out.data(), out.size());
    const std::string& first = r[0];
    const size_t slash = first.rfind('/');
    // For "/home/x/a.txt" the slash is at 7 and the name starts at 8. For several files the
    // folder's 7 characters and its zero lead to 8 as well, the first bare name.
    FOfn->nFileOffset = r.size() == 1 ? (WORD)(slash + 1) : (WORD)(FRec.Folder.size() + 1);
    const size_t dot = first.rfind('.');
    // In "/home/x/a.txt" the dot at 9 lies beyond 8, so the extension starts at 10. In
    // "/home/x/.rc" the dot is the name's first character, which counts as no extension and gives
    // 0; so does a dot in a folder name.
    FOfn->nFileExtension = r.size() == 1 && dot != std::string::npos && dot > slash + 1 ? (WORD)(dot + 1) : 0;
    FOfn->nFilterIndex = FRec.FileTypeIndex;
    return TRUE;
  }

  static LRESULT CALLBACK DialogProc(HWND h, UINT m, WPARAM w, LPARAM l);
  static LRESULT CALLBACK ItemProc(HWND h, UINT m, WPARAM w, LPARAM l);
  void PaintItem(HWND h, HDC dc);

  LPOPENFILENAME FOfn;
  TDialogRun FRec;
  TDialogUnits FUnits;
  HWND FDialog = nullptr, FChild = nullptr;
};

TClassicDialog* DialogOf(HWND Wnd) { return static_cast<TClassicDialog*>(GetProp(Wnd, kDialogProp)); }

orbit::fonts::TextFont StandardFont(const TDialogUnits& U) {
  orbit::fonts::TextFont f;
  f.Family = kStandardFont;
  // 8 pt at the PPI the units were made for (their height is about 1.2 em).
  f.PixelHeight = std::max(1, (U.BaseY * 11 + 6) / 13);
  return f;
}

LRESULT CALLBACK TClassicDialog::DialogProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  TClassicDialog* d = DialogOf(h);
  // FDialog and FChild share this procedure, but commands and CDM messages are answered for
  // FDialog alone; the child gets just the painting and default handling.
  if (d && h == d->FDialog) {
    LRESULT r = 0;
    if (d->DialogMessage(m, w, l, r)) return r;
  }
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(h, &ps);
    return 0;
  }
  // WM_PAINT fills the whole client area, so erasing first would only cause flicker.
  if (m == WM_ERASEBKGND) return 1;
  return DefWindowProc(h, m, w, l);
}

LRESULT CALLBACK TClassicDialog::ItemProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  TClassicDialog* d = DialogOf(h);
  const int id = GetDlgCtrlID(h);
  // The file-name box's text is the run's.
  if (d && id == edt1 && GetParent(h) == d->FDialog) {
    // The name is kept in FRec alone, so the window's text and the run cannot drift apart. The
    // parent test above leaves out a template item that happens to have the same id.
    if (m == WM_SETTEXT) {
      d->FRec.SetFileName(l ? reinterpret_cast<LPCSTR>(l) : "");
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    if (m == WM_GETTEXT) {
      if (!l || w == 0) return 0;
      const std::string& t = d->FRec.FileName;
      // The size w counts the terminator: "a.txt" with w = 4 stores "a.t" and returns 3.
      const size_t n = std::min<size_t>(t.size(), (size_t)w - 1);
      std::memcpy(reinterpret_cast<char*>(l), t.data(), n);
      reinterpret_cast<char*>(l)[n] = 0;
      return (LRESULT)n;
    }
    if (m == WM_GETTEXTLENGTH) return (LRESULT)d->FRec.FileName.size();
  }
  switch (m) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (d) d->PaintItem(h, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONUP: {
      char cls[16] = {};
      GetClassName(h, cls, sizeof cls);
      // A mouse click takes the same way as a BM_CLICK sent by code, so the enabled check below
      // covers both.
      if (std::strcmp(cls, "Button") == 0) SendMessage(h, BM_CLICK, 0, 0);
      return 0;
    }
    case BM_CLICK:
      if (IsWindowEnabled(h))
        SendMessage(GetParent(h), WM_COMMAND, MAKEWPARAM((WORD)id, BN_CLICKED), (LPARAM)h);
      return 0;
    case WM_SETTEXT: {
      // The default procedure stores the text first, so the repaint reads the new caption.
      const LRESULT r = DefWindowProc(h, m, w, l);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
  }
  return DefWindowProc(h, m, w, l);
}

void TClassicDialog::PaintItem(HWND h, HDC dc) {
  RECT rc;
  GetClientRect(h, &rc);
  char cls[16] = {};
  GetClassName(h, cls, sizeof cls);
  const std::string kind = cls;
  const int id = GetDlgCtrlID(h);
  const orbit::fonts::TextFont font = StandardFont(FUnits);
  // "Ag" has both a tall letter and a descender, so the height suits ordinary text. At least 1
  // keeps the list's row step from being 0.
  const int lineH = std::max(1, orbit::fonts::MeasureText(font, "Ag").Height);
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  auto frame = [&](int Color) {
    HBRUSH b = GetSysColorBrush(Color);
    FrameRect(dc, &rc, b);
  };
  std::string caption;
  {
    char buf[512] = {};
    GetWindowText(h, buf, sizeof buf);
    caption = buf;
  }
  const int midY = (rc.bottom - lineH) / 2;
  if (kind == "Button") {
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    frame(COLOR_BTNSHADOW);
    const int tw = orbit::fonts::MeasureText(font, caption).Width;
    orbit::fonts::DrawText(dc, (rc.right - tw) / 2, midY, font, caption, text);
  } else if (kind == "Static") {
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    if (id == stc1) {
      caption = FRec.Folder;
      FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
      frame(COLOR_BTNSHADOW);
      orbit::fonts::DrawText(dc, FUnits.X(2), midY, font, caption, GetSysColor(COLOR_WINDOWTEXT));
    } else {
      orbit::fonts::DrawText(dc, 0, 0, font, caption, text);
    }
  } else if (kind == "Edit" || kind == "ComboBox") {
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
    frame(COLOR_BTNSHADOW);
    if (kind == "Edit") {
      // Read from the run because the caption above was cut to the 512-byte buffer.
      caption = id == edt1 ? FRec.FileName : caption;
    } else if (id == cmb1) {
      caption = FRec.FileTypeIndex >= 1 && FRec.FileTypeIndex <= FRec.FileTypes.size()
                    ? FRec.FileTypes[FRec.FileTypeIndex - 1].Name
                    : "";
      // The drop-down button.
      RECT b{rc.right - (rc.bottom - rc.top), rc.top + 1, rc.right - 1, rc.bottom - 1};
      FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
      const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2 - 1, s = std::max(2, (b.bottom - b.top) / 5);
      // Draws a downward triangle row by row, each 2 pixels narrower: with s = 3 and cx = 10 the
      // rows cover 8 to 12, 9 to 11, and 10 alone.
      for (int k = 0; k < s; ++k) {
        RECT line{cx - s + k + 1, cy + k, cx + s - k, cy + k + 1};
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNTEXT));
      }
    }
    orbit::fonts::DrawText(dc, FUnits.X(2), midY, font, caption, GetSysColor(COLOR_WINDOWTEXT));
  } else if (kind == "ListBox") {
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
    frame(COLOR_BTNSHADOW);
    // Folders first, then the files of the current type, without regard to case.
    std::vector<std::string> folders, files;
    std::error_code ec;
    const std::string spec =
        FRec.FileTypeIndex >= 1 && FRec.FileTypeIndex <= FRec.FileTypes.size() ? FRec.FileTypes[FRec.FileTypeIndex - 1].Spec : "*";
    // The error-code forms do not throw on a failing read: a folder that cannot be opened gives an
    // empty list, and an error on the way ends the loop with the names found so far.
    for (std::filesystem::directory_iterator it(FRec.Folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string n = it->path().filename().string();
      if (n.empty() || n[0] == '.') continue;
      std::error_code e2;
      // Folders are listed whatever the file type and marked with a trailing slash; the pattern is
      // applied to the rest.
      if (it->is_directory(e2)) folders.push_back(n + "/");
      else if (Matches(n, spec)) files.push_back(n);
    }
    auto byText = [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); };
    std::sort(folders.begin(), folders.end(), byText);
    std::sort(files.begin(), files.end(), byText);
    folders.insert(folders.end(), files.begin(), files.end());
    int y = 2;
    for (const std::string& n : folders) {
      // Draws whole rows only: with a height of 100 and rows of 13, seven fit, the last starting
      // at 80.
      if (y + lineH > rc.bottom - 2) break;
      const bool sel = std::find(FRec.Selection.begin(), FRec.Selection.end(), Join(FRec.Folder, n)) != FRec.Selection.end();
      if (sel) {
        RECT s{2, y, rc.right - 2, y + lineH};
        FillRect(dc, &s, GetSysColorBrush(COLOR_HIGHLIGHT));
      }
      orbit::fonts::DrawText(dc, FUnits.X(2), y, font, n, GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      y += lineH;
    }
  }
}

}  // namespace

void RegisterDialogTemplate(const char* Name, TDialogTemplateProc Build) {
  if (!Name || !Build) return;
  std::lock_guard<std::mutex> g(g_templateLock);
  // Registering a name again, in whatever case, replaces the earlier template.
  Templates()[Upper(Name)] = Build;
}

bool FindDialogTemplate(const char* Name, TDialogTemplate* Out) {
  if (!Name || !Out) return false;
  // The function is copied under the lock and called after it is released, so a builder may itself
  // register or look up templates. Out is left alone when the name is unknown.
  TDialogTemplateProc p = nullptr;
  {
    std::lock_guard<std::mutex> g(g_templateLock);
    auto it = Templates().find(Upper(Name));
    if (it != Templates().end()) p = it->second;
  }
  if (!p) return false;
  *Out = p();
  return true;
}

TDialogUnits DialogUnitsOf(const std::string& FontName, int PointSize, int PPI) {
  orbit::fonts::TextFont f;
  f.Family = FontName;
  // Turns points into pixels: 8 points at 96 PPI are 10.67, rounded to 11.
  f.PixelHeight = std::max(1, MulDiv(PointSize, PPI, 72));
  const orbit::fonts::TextSize s =
      orbit::fonts::MeasureText(f, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  TDialogUnits u;
  // Averages the 52 letters with rounding: a width of 338 gives 338 / 26 = 13, then (13 + 1) / 2 =
  // 7. If nothing can be measured, 6 by 13 at 96 PPI is scaled instead, so the units do not become
  // 0.
  u.BaseX = s.Width > 0 ? (s.Width / 26 + 1) / 2 : std::max(1, MulDiv(6, PPI, 96));
  u.BaseY = s.Height > 0 ? s.Height : std::max(1, MulDiv(13, PPI, 96));
  return u;
}

HWND GetDlgItem(HWND hDlg, int Id) {
  // Searches direct children only and returns the first with the id, so controls nested deeper
  // need their own parent passed in.
  for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetDlgCtrlID(c) == Id) return c;
  return nullptr;
}

BOOL SetDlgItemText(HWND hDlg, int Id, LPCSTR Text) {
  HWND c = GetDlgItem(hDlg, Id);
  return c ? SetWindowText(c, Text) : FALSE;
}

UINT GetDlgItemText(HWND hDlg, int Id, LPSTR Text, int MaxCount) {
  HWND c = GetDlgItem(hDlg, Id);
  if (!c) {
    // Leaves an empty string for a missing control, so the caller does not read old buffer
    // contents.
    if (Text && MaxCount > 0) Text[0] = 0;
    return 0;
  }
  return (UINT)GetWindowText(c, Text, MaxCount);
}

namespace {
BOOL RunClassic(LPOPENFILENAME Ofn, bool Save) {
  // A smaller record would lack fields that the run reads and writes. Larger ones are accepted.
  if (!Ofn || Ofn->lStructSize < sizeof(OPENFILENAME)) {
    t_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  // The windows hold a plain pointer to this object, so Run must have destroyed them before it
  // returns.
  TClassicDialog d(Ofn, Save);
  return d.Run();
}
}  // namespace

BOOL GetOpenFileName(LPOPENFILENAME Ofn) { return RunClassic(Ofn, false); }

BOOL GetSaveFileName(LPOPENFILENAME Ofn) { return RunClassic(Ofn, true); }

DWORD CommDlgExtendedError() { return t_lastError; }

HWND orbit::win::ClassicDialogWindow() { return t_dialog; }

RECT orbit::win::ClassicStandardRect(HWND Dialog) {
  // Without the property the value is 0 and the rectangle comes out empty. A value packed from 400
  // by 250 gives right 400 and bottom 250.
  const auto v = (INT_PTR)GetProp(Dialog, kStandardProp);
  return RECT{0, 0, (LONG)((v >> 16) & 0xFFFF), (LONG)(v & 0xFFFF)};
}
