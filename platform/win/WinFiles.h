// Files and folders: existence tests, folder creation, delete and rename,
// folder listing with attribute masks, the temporary and shell folders,
// and GUIDs. Paths are UTF-8 with '/' separators.
#pragma once
#include <string>
#include "win/WinTypes.h"

bool FileExists(const std::string& FileName);       // regular files only (links followed)
bool DirectoryExists(const std::string& Directory);  // links followed
// Creates every missing folder of Dir; true when it exists afterwards.
bool ForceDirectories(const std::string& Dir);
BOOL DeleteFile(const std::string& FileName);         // files only, never folders
bool RenameFile(const std::string& OldName, const std::string& NewName);
// With MOVEFILE_REPLACE_EXISTING an existing file of the new name is
// replaced in one step.
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);

// File attributes as the listing reports them.
enum : int32_t {
  faReadOnly = 0x01,   // the owner may not write
  faHidden = 0x02,     // the name begins with '.' (except "." and "..")
  faSysFile = 0x04,    // neither file nor folder (devices, sockets, pipes)
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,    // every regular file
  faNormal = 0x80,
  faSymLink = 0x400,   // the name is a symbolic link (attributes are its target's)
  faAnyFile = 0x1FF,
};

struct TSearchRec {
  int32_t Time = 0;     // DOS date and time of the last change (local time)
  int64_t Size = 0;
  int32_t Attr = 0;
  std::string Name;
  int32_t ExcludeAttr = 0;
  void* FindHandle = nullptr;
};

// Lists the folder of Path whose names match its last part ('*' and '?',
// ASCII case-insensitive; "*.*" matches every name). Files that are hidden,
// system files or folders are listed only when Attr includes that attribute.
// Returns 0, or ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND (FindNext:
// ERROR_NO_MORE_FILES). FindClose releases the listing; safe to repeat.
int32_t FindFirst(const std::string& Path, int32_t Attr, TSearchRec& F);
int32_t FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);

// The per-user temporary folder with a trailing '/': $TMPDIR (or /tmp)
// followed by "orbit-<uid>", created with mode 0700 and refused when another
// user owns it or it is a link (a fresh private folder is made instead).
// It follows changes of TMPDIR.
// Returns the length written (without the terminator), the needed size
// when the buffer is too small, 0 on failure.
DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer);
inline DWORD GetTempPathA(DWORD n, LPSTR b) { return GetTempPath(n, b); }

// Shell folders (XDG locations). The path has no trailing '/'.
#define CSIDL_FONTS 0x0014
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
HRESULT SHGetFolderPath(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath);
inline HRESULT SHGetFolderPathA(HWND h, int c, HANDLE t, DWORD f, LPSTR p) { return SHGetFolderPath(h, c, t, f, p); }

// A random (version 4) GUID.
HRESULT CreateGUID(GUID& Guid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex.
std::string GUIDToString(const GUID& Guid);
