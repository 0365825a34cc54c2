/*
 * Carries out Win32 shell calls with POSIX file and process functions. SHFileOperation walks its
 * list of names and passes them in turn to MoveToTrash or DeleteFile, depending on FOF_ALLOWUNDO.
 * MoveToTrash first reserves a free name with an info file and then moves the item, undoing the
 * reservation when the move fails. ShellExecuteW converts its texts and calls ShellExecuteA, which
 * finds a program through KnownProgram and starts it with Spawn. Nothing is remembered between
 * calls; the results depend on the environment variables and the file system.
 */
#include "win/WinShell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

#include "win/WinFiles.h"

namespace {

// Unlisted values, EXDEV among them, end as ERROR_ACCESS_DENIED, so a failure can never be turned
// into ERROR_SUCCESS.
DWORD ErrnoToError(int e) {
  switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC: return ERROR_WRITE_FAULT;
    case EBUSY: return ERROR_SHARING_VIOLATION;
  }
  return ERROR_ACCESS_DENIED;
}

// Relative values of either variable are passed over. The result is empty when neither gives an
// absolute path, and MoveToTrash then gives up before touching anything.
std::string TrashRoot() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/Trash";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/Trash";
  return std::string();
}

bool MakePrivateDir(const std::string& d) {
  if (mkdir(d.c_str(), 0700) == 0) return true;
  struct stat st;
  // An existing folder is accepted with the mode it has. Because of lstat, a symbolic link to a
  // folder is refused.
  return errno == EEXIST && lstat(d.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The absolute form of Path, without "." parts and doubled slashes.
std::string Absolute(const std::string& Path) {
  std::string p = Path;
  if (p.empty() || p[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return std::string();
    p = std::string(cwd) + "/" + p;
  }
  std::string out;
  size_t i = 0;
  while (i < p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    if (part == "..") {
      // The parent is taken from the text alone, without looking at links: "/a/b/../c" gives
      // "/a/c". At the root there is nothing left to cut, so "/.." stays "/".
      size_t s = out.rfind('/');
      out.erase(s == std::string::npos ? 0 : s);
    } else if (!part.empty() && part != ".") {
      out += "/" + part;
    }
    i = j + 1;
  }
  return out.empty() ? "/" : out;
}

// Percent-encoding of a path for the Path= line (slashes kept).
std::string EncodePath(const std::string& p) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes are taken as unsigned, or those from 0x80 up would index outside the hex table. A
  // space becomes %20, and a two-byte UTF-8 letter becomes two escapes.
  for (unsigned char c : p) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += (char)c;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// write may take only part of the data, so the loop goes on from what is done and repeats a call
// that a signal interrupted.
bool WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += (size_t)n;
  }
  return true;
}

// Copies a regular file to a new file Dst (which must not exist).
bool CopyRegularFile(const std::string& Src, const std::string& Dst, mode_t Mode) {
  int in = open(Src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // O_EXCL makes the call fail rather than overwrite a file that appeared meanwhile. The umask can
  // still take bits away from Mode.
  int out = open(Dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode & 07777);
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = true;
  char buf[65536];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAll(out, std::string(buf, (size_t)n))) {
      ok = false;
      break;
    }
  }
  close(in);
  // Some file systems report a failed write only at close, so its result counts too; a partial
  // copy is removed below.
  if (close(out) != 0) ok = false;
  if (!ok) unlink(Dst.c_str());
  return ok;
}

}  // namespace

namespace orbit::win {

DWORD MoveToTrash(const std::string& Path, std::string* TrashedAs) {
  std::string src = Absolute(Path);
  struct stat st;
  // lstat looks at a link itself, so trashing a link moves the link and leaves its target alone.
  // The root folder is refused.
  if (src.empty() || src == "/" || lstat(src.c_str(), &st) != 0) return ERROR_FILE_NOT_FOUND;
  std::string root = TrashRoot();
  if (root.empty()) return ERROR_PATH_NOT_FOUND;
  std::string parent = root.substr(0, root.rfind('/'));
  if (!ForceDirectories(parent) || !MakePrivateDir(root) || !MakePrivateDir(root + "/files") ||
      !MakePrivateDir(root + "/info"))
    return ERROR_PATH_NOT_FOUND;

  std::string name = src.substr(src.rfind('/') + 1);
  size_t dot = name.rfind('.');
  // The number for a taken name goes before the last extension: "a.tar.gz" becomes "a.tar.2.gz". A
  // name whose only dot is the first character has no extension, so ".profile" becomes
  // ".profile.2".
  std::string stem = (dot == std::string::npos || dot == 0) ? name : name.substr(0, dot);
  std::string ext = (dot == std::string::npos || dot == 0) ? std::string() : name.substr(dot);

  char when[32];
  time_t now = time(nullptr);
  struct tm lt;
  localtime_r(&now, &lt);
  strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &lt);
  std::string info = "[Trash Info]\nPath=" + EncodePath(src) + "\nDeletionDate=" + when + "\n";

  for (int n = 1; n < 10000; ++n) {
    std::string item = n == 1 ? name : stem + "." + std::to_string(n) + ext;
    std::string infoPath = root + "/info/" + item + ".trashinfo";
    std::string dst = root + "/files/" + item;
    // The info file, made exclusively, reserves the name.
    int fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return ErrnoToError(errno);
    }
    bool written = WriteAll(fd, info);
    if (close(fd) != 0) written = false;
    struct stat there;
    // rename would silently replace a file already at dst, so the place is checked first and the
    // reservation given back when it is occupied.
    if (!written || lstat(dst.c_str(), &there) == 0) {
      unlink(infoPath.c_str());
      if (!written) return ERROR_WRITE_FAULT;
      continue;  // a leftover item without info: take another name
    }
    if (rename(src.c_str(), dst.c_str()) == 0) {
      if (TrashedAs) *TrashedAs = dst;
      return ERROR_SUCCESS;
    }
    // Saved at once, because the unlink calls below can overwrite errno.
    int e = errno;
    // Another file system: a regular file is copied, then removed.
    if (e == EXDEV && S_ISREG(st.st_mode) && CopyRegularFile(src, dst, st.st_mode)) {
      if (unlink(src.c_str()) == 0) {
        if (TrashedAs) *TrashedAs = dst;
        return ERROR_SUCCESS;
      }
      // The original could not be removed, so the copy is dropped; otherwise the item would exist
      // in both places.
      e = errno;
      unlink(dst.c_str());
    }
    unlink(infoPath.c_str());
    return ErrnoToError(e);
  }
  return ERROR_ALREADY_EXISTS;
}

// Two paths name the same file when both numbers agree, as for two hard links. Either output
// pointer may be null.
bool GetFileIdentity(const std::string& Path, uint64_t* Volume, uint64_t* Index) {
  struct stat st;
  if (Path.empty() || stat(Path.c_str(), &st) != 0) return false;
  if (Volume) *Volume = (uint64_t)st.st_dev;
  if (Index) *Index = (uint64_t)st.st_ino;
  return true;
}

}  // namespace orbit::win

namespace {

bool Executable(const std::string& Path) {
  struct stat st;
  // Folders also pass the X_OK test, hence the check for a regular file.
  return !Path.empty() && Path[0] == '/' && stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(Path.c_str(), X_OK) == 0;
}

// The absolute program Variable names, else the first of Names in the
// system's program folders; empty when none is executable.
std::string KnownProgram(const char* Variable, std::initializer_list<const char*> Names) {
  // A variable that is set but names no usable program gives an empty result; the system folders
  // are not tried instead.
  if (const char* own = std::getenv(Variable); own && *own) return Executable(own) ? own : std::string();
  // The folder is the outer loop, so a later name in /usr/bin wins over an earlier one in
  // /usr/local/bin.
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
    for (const char* name : Names)
      if (Executable(std::string(dir) + name)) return std::string(dir) + name;
  return {};
}

// Detached: the intermediate child is reaped at once, the program is
// adopted by init.
bool Spawn(const std::vector<std::string>& Args) {
  // The array is built before fork, so the child does not have to allocate memory. It points into
  // Args, which has to stay unchanged until then.
  std::vector<char*> argv;
  for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    setsid();
    if (fork() == 0) execv(argv[0], argv.data());
    // _exit skips the exit handlers and the stdio buffers inherited from the parent, which would
    // otherwise be run or written twice.
    _exit(0);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Narrow(LPCWSTR S) {
  if (!S) return {};
  std::string r;
  for (; *S; ++S) {
    uint32_t c = *S;
    if (c >= 0xD800 && c < 0xDC00 && S[1] >= 0xDC00 && S[1] < 0xE000) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. Looking at S[1] stays inside
      // the text, since at worst it is the terminating zero.
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(S[1]) - 0xDC00);
      ++S;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      r.push_back(char(c));
    } else if (c < 0x800) {
      r.push_back(char(0xC0 | (c >> 6)));
      r.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      r.push_back(char(0xE0 | (c >> 12)));
      r.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      r.push_back(char(0x80 | (c & 0x3F)));
    } else {
      r.push_back(char(0xF0 | (c >> 18)));
      r.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      r.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      r.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return r;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR Operation, LPCSTR File, LPCSTR Parameters, LPCSTR, INT) {
  const auto fail = reinterpret_cast<HINSTANCE>((intptr_t)SE_ERR_FNF);
  if (!File || (Operation && *Operation && std::strcmp(Operation, "open") != 0)) return fail;
  std::string program;
  if (std::strcmp(File, "charmap") == 0)
    program = KnownProgram("ORBIT_CHARMAP", {"gucharmap", "gnome-characters", "kcharselect"});
  else if (std::strcmp(File, "write") == 0)
    program = KnownProgram("ORBIT_FILE_OPENER", {"xdg-open"});
  if (program.empty()) return fail;
  std::vector<std::string> args{program};
  if (Parameters && *Parameters) {
    // A text in double quotes is the one argument without them.
    std::string a = Parameters;
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (a.size() >= 2 && a.front() == '"' && a.back() == '"') a = a.substr(1, a.size() - 2);
    args.push_back(a);
  }
  return Spawn(args) ? reinterpret_cast<HINSTANCE>((intptr_t)33) : fail;
}

HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR Operation, LPCWSTR File, LPCWSTR Parameters, LPCWSTR Directory,
                        INT ShowCmd) {
  // The converted texts live in locals because ShellExecuteA receives pointers into them. Null
  // stays null, so that a missing File is still told from an empty one.
  const std::string op = Narrow(Operation), file = Narrow(File), params = Narrow(Parameters);
  return ShellExecuteA(hwnd, Operation ? op.c_str() : nullptr, File ? file.c_str() : nullptr,
                       Parameters ? params.c_str() : nullptr, Directory ? "" : nullptr, ShowCmd);
}

int SHFileOperation(LPSHFILEOPSTRUCT lpFileOp) {
  if (!lpFileOp || !lpFileOp->pFrom) return ERROR_INVALID_PARAMETER;
  lpFileOp->fAnyOperationsAborted = FALSE;
  if (lpFileOp->wFunc != FO_DELETE) return ERROR_INVALID_FUNCTION;
  const char* p = lpFileOp->pFrom;
  if (!*p) return ERROR_INVALID_PARAMETER;
  // Each step skips one name and its zero: "a\0b\0\0" yields "a", then "b", then stops at the
  // extra zero. A list without that second zero would be read past its end.
  for (; *p; p += std::strlen(p) + 1) {
    DWORD r;
    if (lpFileOp->fFlags & FOF_ALLOWUNDO) {
      r = orbit::win::MoveToTrash(p);
    } else {
      r = DeleteFile(p) ? ERROR_SUCCESS : GetLastError();
    }
    if (r != ERROR_SUCCESS) {
      lpFileOp->fAnyOperationsAborted = TRUE;
      return (int)r;
    }
  }
  return 0;
}
