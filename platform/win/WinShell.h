// Shell file operations: deleting into the user's trash.
#pragma once
#include <string>
#include "win/WinTypes.h"

#define FO_MOVE 0x0001
#define FO_COPY 0x0002
#define FO_DELETE 0x0003
#define FO_RENAME 0x0004

#define FOF_SILENT 0x0004
#define FOF_NOCONFIRMATION 0x0010
#define FOF_ALLOWUNDO 0x0040
#define FOF_NOERRORUI 0x0400
typedef WORD FILEOP_FLAGS;

struct SHFILEOPSTRUCT {
  HWND hwnd;
  UINT wFunc;
  LPCSTR pFrom;  // names, each zero-terminated, the list ended by an extra zero
  LPCSTR pTo;
  FILEOP_FLAGS fFlags;
  BOOL fAnyOperationsAborted;
  LPVOID hNameMappings;
  LPCSTR lpszProgressTitle;
};
typedef SHFILEOPSTRUCT* LPSHFILEOPSTRUCT;

#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31

extern "C" {
// Starts a program from an argument vector, never through a shell and
// never from the current folder. Known files: "charmap", the desktop's
// character map (the absolute program ORBIT_CHARMAP names, else the first
// of the system's program folders' gucharmap, gnome-characters,
// kcharselect); "write", the desktop's opener of the file given as the
// parameter (ORBIT_FILE_OPENER, else xdg-open). Operation nil or "open";
// Parameters, when given, is one argument (without its surrounding double
// quotes, when it has them). Above 32 when started, else SE_ERR_FNF with
// nothing done.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR Operation, LPCSTR File, LPCSTR Parameters, LPCSTR Directory,
                        INT ShowCmd);
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR Operation, LPCWSTR File, LPCWSTR Parameters, LPCWSTR Directory,
                        INT ShowCmd);

// FO_DELETE only. With FOF_ALLOWUNDO every name goes to the freedesktop
// trash ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash: the item under
// files/, its original path and deletion time in info/<name>.trashinfo);
// without it, files are deleted for good. No dialogs are ever shown.
// Returns 0 when every name was handled, else an error code (the names
// after the failing one are left alone).
int SHFileOperation(LPSHFILEOPSTRUCT lpFileOp);
inline int SHFileOperationA(LPSHFILEOPSTRUCT p) { return SHFileOperation(p); }
}

namespace orbit::win {
// Moves one file or folder to the user's trash; 0 or an error code. When
// TrashedAs is given it receives the path of the item inside the trash.
DWORD MoveToTrash(const std::string& Path, std::string* TrashedAs = nullptr);
// The identity of the file or folder Path names, links followed (volume and
// index, like GetFileInformationByHandle); false when it cannot be read.
bool GetFileIdentity(const std::string& Path, uint64_t* Volume, uint64_t* Index);
}  // namespace orbit::win
