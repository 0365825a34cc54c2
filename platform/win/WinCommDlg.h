// The classic common file dialog (GetOpenFileName, GetSaveFileName) with a
// child template and a hook, on the run engine of win/WinShellDialogs: the
// dialog is a window of the layer whose standard controls are windows with
// the standard ids, so GetDlgItem and their rectangles work; a test's run
// hook or the toolkit's presenter answers the run. Templates are
// construction functions registered by name. Texts are UTF-8.
#pragma once
#include <string>
#include <vector>

#include "win/WinMessages.h"
#include "win/WinRegions.h"
#include "win/WinShellDialogs.h"
#include "win/WinWindows.h"

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_ENABLEHOOK 0x00000020u
#define OFN_ENABLETEMPLATE 0x00000040u
#define OFN_NOVALIDATE 0x00000100u
#define OFN_ALLOWMULTISELECT 0x00000200u
#define OFN_EXTENSIONDIFFERENT 0x00000400u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_CREATEPROMPT 0x00002000u
#define OFN_SHAREAWARE 0x00004000u
#define OFN_NOREADONLYRETURN 0x00008000u
#define OFN_NOTESTFILECREATE 0x00010000u
#define OFN_EXPLORER 0x00080000u
#define OFN_NODEREFERENCELINKS 0x00100000u
#define OFN_ENABLESIZING 0x00800000u
#define OFN_DONTADDTORECENT 0x02000000u
#define OFN_FORCESHOWHIDDEN 0x10000000u

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // "name\0pattern\0...\0\0"
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based; follows the type combo box
  LPSTR lpstrFile;     // in: the first name; out: the path, or with multiple
                       // selection "folder\0name\0name\0\0"
  DWORD nMaxFile;      // the size of lpstrFile in bytes
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
typedef OPENFILENAME* LPOPENFILENAME;

// TRUE when a name was accepted; FALSE on cancel or failure
// (CommDlgExtendedError tells which; 0 for a cancel).
BOOL GetOpenFileName(LPOPENFILENAME Ofn);
BOOL GetSaveFileName(LPOPENFILENAME Ofn);
#define CDERR_STRUCTSIZE 0x0001u
#define CDERR_FINDRESFAILURE 0x0006u
#define CDERR_NOHOOK 0x000Bu
#define FNERR_BUFFERTOOSMALL 0x3003u
DWORD CommDlgExtendedError();

// The standard controls' ids.
#define IDOK 1
#define IDCANCEL 2
#define stc1 0x0440       // 1088 the folder caption
#define stc2 0x0441       // 1089 the file-type label
#define stc3 0x0442       // 1090 the file-name label
#define stc4 0x0443       // 1091 the folder label
#define stc32 0x045F      // 1119 a template's placeholder of the standard controls
#define lst1 0x0460       // 1120 the folder listing
#define cmb1 0x0470       // 1136 the file-type combo box
#define edt1 0x0480       // 1152 the file-name box

#define WM_INITDIALOG 0x0110
#define BM_CLICK 0x00F5
#define BN_CLICKED 0
#define DS_3DLOOK 0x0004L
#define DS_SETFONT 0x0040L
#define DS_CONTROL 0x0400L
#define SS_LEFT 0x0000L

// Sent to the dialog (the template window's parent). Each answers the size
// the text needs with its terminating zero, and copies it only when WParam
// (the buffer's size) holds it; negative when there is no such text.
#define CDM_GETSPEC (WM_USER + 100)        // the file-name box's text
#define CDM_GETFILEPATH (WM_USER + 101)    // the folder joined with that text
#define CDM_GETFOLDERPATH (WM_USER + 102)  // the current folder
// WParam a control id, LParam the text; TRUE when there is such a control.
#define CDM_SETCONTROLTEXT (WM_USER + 104)

struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
// WM_NOTIFY to the hook, from the dialog.
struct OFNOTIFY {
  NMHDR hdr;
  LPOPENFILENAME lpOFN;
  LPSTR pszFile;
};
#define CDN_FIRST (0u - 601u)
#define CDN_INITDONE (CDN_FIRST - 0u)
#define CDN_SELCHANGE (CDN_FIRST - 1u)
#define CDN_FOLDERCHANGE (CDN_FIRST - 2u)
#define CDN_FILEOK (CDN_FIRST - 5u)  // a hook answering nonzero keeps the dialog open
#define CDN_TYPECHANGE (CDN_FIRST - 6u)

// A dialog template: size in dialog units of its font.
struct TDialogTemplateItem {
  std::string ClassName;  // "Static", "Button", ...
  int Id;
  DWORD Style;
  short X, Y, CX, CY;
  std::string Text;
};
struct TDialogTemplate {
  DWORD Style = 0;
  DWORD ExStyle = 0;
  std::string FontName;
  WORD PointSize = 8;
  short CX = 0, CY = 0;
  std::vector<TDialogTemplateItem> Items;
};
typedef TDialogTemplate (*TDialogTemplateProc)();
// The program's template of that name (case-insensitive). A second
// registration of a name replaces the first.
void RegisterDialogTemplate(const char* Name, TDialogTemplateProc Build);
bool FindDialogTemplate(const char* Name, TDialogTemplate* Out);

// Dialog base units of a font at a PPI: the average width of "A".."Z",
// "a".."z" and the line height; a dialog unit is a quarter of the first
// horizontally, an eighth of the second vertically.
struct TDialogUnits {
  int BaseX = 0, BaseY = 0;
  int X(int Units) const { return MulDiv(Units, BaseX, 4); }
  int Y(int Units) const { return MulDiv(Units, BaseY, 8); }
};
TDialogUnits DialogUnitsOf(const std::string& FontName, int PointSize, int PPI);

HWND GetDlgItem(HWND hDlg, int Id);
BOOL SetDlgItemText(HWND hDlg, int Id, LPCSTR Text);
UINT GetDlgItemText(HWND hDlg, int Id, LPSTR Text, int MaxCount);

namespace orbit::win {
// The classic layout in dialog units of its font ("MS Sans Serif" 8 pt):
// the standard controls' part is kClassicWidth x kClassicHeight.
constexpr int kClassicWidth = 280, kClassicHeight = 164;
// The classic dialog of the running classic run (nil when none runs).
HWND ClassicDialogWindow();
// The part of a classic dialog's client area that holds the standard
// controls (the template's strip lies below it); empty for another window.
RECT ClassicStandardRect(HWND Dialog);
}  // namespace orbit::win
