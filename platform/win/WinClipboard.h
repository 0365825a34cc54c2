// Global memory blocks and the in-process clipboard: standard formats,
// formats registered by name, one opener at a time, data blocks owned by
// the clipboard once set. TClipboard is the clipboard object with nested
// opening and the first-add step that empties the clipboard.
#pragma once
#include <string>
#include "vcl/SysObject.h"
#include "win/WinTypes.h"

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
LPVOID GlobalLock(HGLOBAL hMem);       // nil for an unknown handle
BOOL GlobalUnlock(HGLOBAL hMem);       // FALSE once the lock count is 0
SIZE_T GlobalSize(HGLOBAL hMem);       // 0 for an unknown handle
HGLOBAL GlobalFree(HGLOBAL hMem);      // nil on success, else hMem

#define CF_TEXT 1u
#define CF_WAVE 12u
#define CF_UNICODETEXT 13u

// Formats registered by name get numbers from 0xC000; the same name (ASCII
// case-insensitive) always gives the same number. 0 for an empty name.
UINT RegisterClipboardFormat(LPCSTR lpszFormat);
inline UINT RegisterClipboardFormatA(LPCSTR n) { return RegisterClipboardFormat(n); }
int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount);

// One thread at a time holds the clipboard open; OpenClipboard fails while
// another thread has it.
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
// Frees every block on the clipboard; the opener becomes its owner and may
// then set data.
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// The clipboard's block of the format (owned by the clipboard), or nil.
HANDLE GetClipboardData(UINT uFormat);
// Puts a global block on the clipboard (it owns it from then on). Needs the
// clipboard open by this thread after EmptyClipboard; nil on failure.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
UINT CountClipboardFormats();

class EClipboardException : public Exception {
  using Exception::Exception;
};

// The clipboard object of the class library.
class TClipboard {
 public:
  // Nested: only the outermost Open opens the clipboard. Raises
  // EClipboardException when another thread holds it.
  void Open();
  void Close();
  void Clear();
  bool HasFormat(UINT Format);
  HANDLE GetAsHandle(UINT Format);
  // The first-add step empties the clipboard once per outer Open.
  void SetAsHandle(UINT Format, HANDLE Value);
  std::string GetAsText();
  void SetAsText(const std::string& Value);

 private:
  void Adding();
  int FOpenRefCount = 0;
  bool FEmptied = false;
};

// The calling thread's clipboard object.
TClipboard* Clipboard();
