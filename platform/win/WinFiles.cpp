/*
 * Carries out Windows-style file calls with POSIX ones. A listing lives in a FindState that
 * FindFirst allocates and hangs on the search record; FindNext moves it on and FindClose frees it,
 * with NextMatch doing the filtering for both searches. GetTempPath keeps its folder in a cache
 * shared by all threads and checks it again on each call. SHGetFolderPath relies on
 * ForceDirectories when asked to create, and GUIDs are built from the kernel's random bytes.
 */
#include "win/WinFiles.h"
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

bool FileExists(const std::string& FileName) {
  struct stat st;
  return !FileName.empty() && stat(FileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& Directory) {
  struct stat st;
  return !Directory.empty() && stat(Directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& Dir) {
  if (Dir.empty()) return false;
  // Trailing slashes go first, else the part after the last '/' would be empty. "/a/b/" becomes
  // "/a/b", whose parent "/a" is made by the recursion; "/" itself is kept.
  std::string d = Dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  if (DirectoryExists(d)) return true;
  size_t slash = d.rfind('/');
  // A slash at position 0 means the parent is the root, and no slash means the current folder;
  // neither needs making.
  if (slash != std::string::npos && slash > 0 && !ForceDirectories(d.substr(0, slash))) return false;
  if (mkdir(d.c_str(), 0777) == 0) return true;
  // Another process may have made the folder since the test above. A plain file of that name also
  // gives EEXIST but still fails.
  return errno == EEXIST && DirectoryExists(d);
}

BOOL DeleteFile(const std::string& FileName) {
  struct stat st;
  // lstat looks at the link itself, so a link to a folder can be deleted and its target stays.
  if (lstat(FileName.c_str(), &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(FileName.c_str()) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

bool RenameFile(const std::string& OldName, const std::string& NewName) {
  // Like the original, renaming never replaces an existing file.
  struct stat st;
  // lstat also counts a dangling link as a name in use.
  if (lstat(NewName.c_str(), &st) == 0) return false;
  return rename(OldName.c_str(), NewName.c_str()) == 0;
}

BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  if (!lpExistingFileName || !lpNewFileName) return FALSE;
  struct stat st;
  if (!(dwFlags & MOVEFILE_REPLACE_EXISTING) && lstat(lpNewFileName, &st) == 0) return FALSE;
  // rename works within one filesystem only; a move to another one fails here.
  return rename(lpExistingFileName, lpNewFileName) == 0 ? TRUE : FALSE;
}

// ---- listing ----------------------------------------------------------------

namespace {

// Owned by the search record through FindHandle. A state stored there has an open dir, because
// FindFirst frees it on failure.
struct FindState {
  DIR* dir = nullptr;
  std::string folder;  // with trailing '/'
  std::string mask;
};

// Changes ASCII letters only, whatever the locale, so the bytes of longer UTF-8 characters stay as
// they are.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c; }

bool Match(const char* m, const char* s) {
  // Iterative wildcard match with backtracking on the last '*'.
  const char *star = nullptr, *resume = nullptr;
  while (*s) {
    if (*m == '*') {
      star = m++;
      resume = s;
    } else if (*m == '?' || (*m && Lower(*m) == Lower(*s))) {
      ++m;
      ++s;
    } else if (star) {
      // The last '*' takes one character more and matching restarts behind it. Mask "*ab" on
      // "aab": 'a' matches, 'b' fails on the second 'a', the retry from there matches "ab". Going
      // back to an earlier '*' is not needed, since the later one can absorb the same characters.
      m = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (*m == '*') ++m;
  return *m == 0;
}

int32_t DosTime(time_t t) {
  struct tm lt;
  localtime_r(&t, &lt);
  if (lt.tm_year < 80) return (1 << 5) | 1;  // 1980-01-01
  // Year since 1980, month and day go in the high word; hour, minute and half seconds in the low
  // one. 2024-03-05 10:20:31 gives 0x5865 and 0x528F, so the second is stored as 30.
  uint32_t date = (uint32_t)(((lt.tm_year - 80) << 9) | ((lt.tm_mon + 1) << 5) | lt.tm_mday);
  uint32_t time = (uint32_t)((lt.tm_hour << 11) | (lt.tm_min << 5) | (lt.tm_sec / 2));
  return (int32_t)((date << 16) | time);
}

// Fills F from the next matching entry; false at the end.
bool NextMatch(FindState* st, TSearchRec& F) {
  while (dirent* e = readdir(st->dir)) {
    const char* name = e->d_name;
    if (!Match(st->mask.c_str(), name)) continue;
    std::string full = st->folder + name;
    struct stat ls, s;
    // An entry can vanish between readdir and lstat; it is skipped and the listing goes on.
    if (lstat(full.c_str(), &ls) != 0) continue;
    bool link = S_ISLNK(ls.st_mode);
    if (!link || stat(full.c_str(), &s) != 0) s = ls;  // dangling links show as themselves
    bool dots = std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
    int32_t attr = 0;
    if (S_ISDIR(s.st_mode)) attr |= faDirectory;
    else if (S_ISREG(s.st_mode)) attr |= faArchive;
    else attr |= faSysFile;
    if (name[0] == '.' && !dots) attr |= faHidden;
    if (!(s.st_mode & S_IWUSR)) attr |= faReadOnly;
    if (link) attr |= faSymLink;
    // One excluded attribute is enough to skip an entry. F is written only below this point, so at
    // the end of the listing it still holds the last match.
    if (attr & F.ExcludeAttr) continue;
    F.Name = name;
    F.Attr = attr;
    F.Size = S_ISREG(s.st_mode) ? (int64_t)s.st_size : 0;
    F.Time = DosTime(s.st_mtime);
    return true;
  }
  return false;
}

}  // namespace

int32_t FindFirst(const std::string& Path, int32_t Attr, TSearchRec& F) {
  // Cleared first, so FindClose does nothing after a failed search.
  F.FindHandle = nullptr;
  size_t slash = Path.rfind('/');
  auto* st = new FindState;
  st->folder = slash == std::string::npos ? "./" : Path.substr(0, slash + 1);
  st->mask = slash == std::string::npos ? Path : Path.substr(slash + 1);
  if (st->mask == "*.*") st->mask = "*";
  st->dir = opendir(st->folder.c_str());
  if (!st->dir) {
    delete st;
    return ERROR_PATH_NOT_FOUND;
  }
  // Only these four attributes can exclude. With Attr = faDirectory the result is 0x0E: folders
  // are listed, hidden and system files are not. Read-only files and links are listed whatever
  // Attr says.
  F.ExcludeAttr = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  if (!NextMatch(st, F)) {
    closedir(st->dir);
    delete st;
    return ERROR_FILE_NOT_FOUND;
  }
  F.FindHandle = st;
  return 0;
}

int32_t FindNext(TSearchRec& F) {
  auto* st = static_cast<FindState*>(F.FindHandle);
  if (!st) return ERROR_NO_MORE_FILES;
  // The folder stays open after the last match until FindClose is called.
  return NextMatch(st, F) ? 0 : ERROR_NO_MORE_FILES;
}

void FindClose(TSearchRec& F) {
  auto* st = static_cast<FindState*>(F.FindHandle);
  if (!st) return;
  closedir(st->dir);
  delete st;
  F.FindHandle = nullptr;
}

// ---- temporary and shell folders -------------------------------------------

namespace {

// True when Dir is a real folder of ours that nobody else may enter.
bool PrivateFolder(const std::string& dir) {
  struct stat st;
  // lstat makes a link fail the folder test even when its target would pass.
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  // A folder of ours with another mode is tightened, not refused.
  if ((st.st_mode & 0777) != 0700 && chmod(dir.c_str(), 0700) != 0) return false;
  return true;
}

std::string MakeTempFolder() {
  const char* env = std::getenv("TMPDIR");
  std::string base = (env && *env == '/') ? env : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string dir = base + "/orbit-" + std::to_string((unsigned)geteuid());
  // The result is ignored because the folder usually exists already; PrivateFolder decides whether
  // it can be used.
  mkdir(dir.c_str(), 0700);
  if (PrivateFolder(dir)) return dir + "/";
  // Taken by someone else: a fresh private folder for this process.
  std::string templ = dir + "-XXXXXX";
  // mkdtemp writes the chosen name over the X's in templ and creates the folder with mode 0700.
  if (mkdtemp(templ.data())) return templ + "/";
  return std::string();
}

DWORD CopyOut(const std::string& s, DWORD n, LPSTR buf) {
  if (s.empty()) return 0;
  // The needed size counts the terminator, the length on success does not. "/tmp/orbit-1000/" has
  // 16 characters: a buffer of 16 returns 17 and stays untouched, one of 17 returns 16.
  if (!buf || n < s.size() + 1) return (DWORD)s.size() + 1;
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return (DWORD)s.size();
}

}  // namespace

DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer) {
  static std::mutex lock;
  // cached ends in '/', which is cut off before the check, since lstat on a name ending in '/'
  // would follow a link.
  static std::string cached, cachedFor;
  std::string dir;
  {
    std::lock_guard<std::mutex> g(lock);
    const char* env = std::getenv("TMPDIR");
    const std::string base = env ? env : "";
    // Made again when it vanished (temporary folders get cleaned) or
    // TMPDIR changed.
    if (cached.empty() || base != cachedFor || !PrivateFolder(cached.substr(0, cached.size() - 1))) {
      cached = MakeTempFolder();
      cachedFor = base;
    }
    // Copied under the lock, as another thread may replace cached while this one fills its buffer.
    dir = cached;
  }
  if (dir.empty()) SetLastError(ERROR_PATH_NOT_FOUND);
  return CopyOut(dir, nBufferLength, lpBuffer);
}

HRESULT SHGetFolderPath(HWND, int csidl, HANDLE, DWORD, LPSTR pszPath) {
  if (!pszPath) return E_INVALIDARG;
  // Later failures leave an empty string. The caller's buffer must hold MAX_PATH bytes, as no
  // length is passed.
  pszPath[0] = 0;
  std::string path;
  switch (csidl & ~CSIDL_FLAG_CREATE) {
    case CSIDL_FONTS: {
      // The user's font folder: $XDG_DATA_HOME/fonts, else ~/.local/share/fonts.
      const char* data = std::getenv("XDG_DATA_HOME");
      const char* home = std::getenv("HOME");
      if (data && data[0] == '/')
        path = std::string(data) + "/fonts";
      else if (home && home[0] == '/')
        path = std::string(home) + "/.local/share/fonts";
      else
        return E_FAIL;
      break;
    }
    default:
      return E_INVALIDARG;
  }
  if (path.size() >= MAX_PATH) return E_FAIL;
  if ((csidl & CSIDL_FLAG_CREATE) && !ForceDirectories(path)) return E_FAIL;
  std::memcpy(pszPath, path.c_str(), path.size() + 1);
  return S_OK;
}

// ---- GUIDs ------------------------------------------------------------------

HRESULT CreateGUID(GUID& Guid) {
  uint8_t b[16];
  size_t got = 0;
  while (got < sizeof b) {
    // getrandom may be interrupted or return fewer bytes than asked, so the loop goes on until all
    // 16 are there.
    ssize_t n = getrandom(b + got, sizeof b - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return E_FAIL;
    }
    got += (size_t)n;
  }
  // The top bits are overwritten and the rest stays random: 0xAB becomes 0x4B here, and 0xFF
  // becomes 0xBF in the next line.
  b[6] = (uint8_t)((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = (uint8_t)((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  // Assembled high byte first, so the text form shows the bytes in the order drawn on any
  // processor.
  Guid.Data1 = (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
  Guid.Data2 = (uint16_t)(b[4] << 8 | b[5]);
  Guid.Data3 = (uint16_t)(b[6] << 8 | b[7]);
  std::memcpy(Guid.Data4, b + 8, 8);
  return S_OK;
}

std::string GUIDToString(const GUID& g) {
  // The text takes 38 characters and a terminator.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}
