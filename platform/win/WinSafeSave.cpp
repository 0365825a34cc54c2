/*
 * Replaces a file through a temporary one in the same folder and serialises writers across
 * processes with flock. A save runs Begin, any number of Write calls, then Commit; Abandon, which
 * the destructor also calls, undoes a save that has not been committed. The first error sticks in
 * the object, so a failed Write makes the later Commit delete the temporary file instead of
 * renaming it. Leftovers of dead processes are recognised by the pid in their names.
 */
#include "win/WinSafeSave.h"
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace orbit::win {

namespace {

const char kTempTag[] = ".tmp-";

// The file a save of Name replaces: a symbolic link's target.
std::string Resolve(const std::string& Name) {
  struct stat st;
  if (lstat(Name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = realpath(Name.c_str(), nullptr)) {
      std::string r = real;
      std::free(real);
      return r;
    }
  }
  return Name;
}

std::string FolderOf(const std::string& File) {
  size_t slash = File.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : File.substr(0, slash);
}

size_t NameStart(const std::string& File) {
  size_t slash = File.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// "<name>.tmp-": the name is shortened so that the pid and count still fit
// the file-name limit.
std::string TempNamePrefix(const std::string& File) {
  // The name is cut to 215 bytes; with the 5 of the tag, 35 remain for the pid, the dash and the
  // count.
  std::string name = File.substr(NameStart(File));
  const size_t room = 255 - 40;
  if (name.size() > room) name.resize(room);
  return name + kTempTag;
}

// A rename changes the folder, not the file, so the folder needs its own flush for the new name to
// survive a power cut.
void SyncFolder(const std::string& File) {
  int fd = open(FolderOf(File).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: the rename is already done
  close(fd);
}

// The pid of a temporary file name "<prefix><pid>-<n>", 0 when it is none.
pid_t TempOwner(const std::string& Name, const std::string& Prefix) {
  // With the prefix "a.reg.tmp-", the name "a.reg.tmp-1234-7" yields 1234, while "a.reg.tmp-1234"
  // and "a.reg.tmp-12-7x" yield 0 and are left alone. An overlong pid stops the digit loop early
  // and fails the dash test.
  if (Name.compare(0, Prefix.size(), Prefix) != 0) return 0;
  const char* p = Name.c_str() + Prefix.size();
  long pid = 0;
  const char* d = p;
  while (*d >= '0' && *d <= '9' && pid < 1L << 30) pid = pid * 10 + (*d++ - '0');
  if (d == p || *d != '-' || pid <= 0) return 0;
  const char* n = ++d;
  while (*d >= '0' && *d <= '9') ++d;
  if (d == n || *d) return 0;
  return (pid_t)pid;
}

}  // namespace

// ---- TSafeSave ----------------------------------------------------------------

TSafeSave::~TSafeSave() { Abandon(); }

bool TSafeSave::Begin(const std::string& Target, unsigned Mode) {
  // Shared by all saves of the process, so two threads saving the same target get different
  // temporary names.
  static std::atomic<unsigned> counter{0};
  Abandon();
  error_ = 0;
  target_ = Resolve(Target);
  struct stat st;
  const bool exists = stat(target_.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode)) {
      errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    // As when the file would be opened for writing.
    if (access(target_.c_str(), W_OK) != 0) return false;
  }
  RemoveStaleTemporaries(target_);  // those of saves killed before they finished
  const std::string prefix = target_.substr(0, NameStart(target_)) + TempNamePrefix(target_);
  for (int tries = 0; tries < 100 && fd_ < 0; ++tries) {
    temp_ = prefix + std::to_string((long)getpid()) + "-" + std::to_string(counter++);
    // O_EXCL refuses a name already in use, and the loop then tries the next count. A replacement
    // starts as 0600, so its content is not exposed before the old file's permissions are applied.
    fd_ = open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : (mode_t)(Mode & 07777));
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temp_.clear();
    return false;
  }
  if (exists) (void)fchmod(fd_, st.st_mode & 07777);  // bits we may not set stay off
  return true;
}

bool TSafeSave::Write(const void* Data, size_t Size) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  size_t done = 0;
  while (done < Size) {
    ssize_t n = ::write(fd_, static_cast<const char*>(Data) + done, Size - done);
    // A signal may interrupt the write before any byte is taken; a short write just continues from
    // done.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(n == 0 ? EIO : errno);
      errno = error_;
      return false;
    }
    done += (size_t)n;
  }
  return true;
}

void TSafeSave::Fail(int Error) {
  // Only the first error is kept, and an Error of 0 still counts as a failure.
  if (!error_) error_ = Error ? Error : EIO;
}

bool TSafeSave::Commit() {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  int e = error_;
  // The data must be on disk before the rename, or a crash could leave the new name on incomplete
  // content.
  if (!e && fsync(fd_) != 0) e = errno;
  if (close(fd_) != 0 && !e) e = errno;
  fd_ = -1;
  if (!e && rename(temp_.c_str(), target_.c_str()) != 0) e = errno;
  if (e) {
    unlink(temp_.c_str());
    temp_.clear();
    errno = e;
    return false;
  }
  temp_.clear();
  SyncFolder(target_);
  return true;
}

void TSafeSave::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

bool SaveFileWhole(const std::string& Target, const void* Data, size_t Size, unsigned Mode) {
  TSafeSave s;
  return s.Begin(Target, Mode) && s.Write(Data, Size) && s.Commit();
}

void RemoveStaleTemporaries(const std::string& Target) {
  const std::string file = Resolve(Target);
  const std::string prefix = TempNamePrefix(file);
  DIR* d = opendir(FolderOf(file).c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const pid_t pid = TempOwner(e->d_name, prefix);
    // Files with our own pid may belong to a save running in another thread.
    if (pid == 0 || pid == getpid()) continue;
    // Signal 0 only tests for existence. Any error but ESRCH, such as EPERM for another user's
    // process, means that the pid may be alive.
    if (kill(pid, 0) == 0 || errno != ESRCH) continue;  // still running (or not ours to ask)
    unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
}

// ---- TFileUpdateLock ----------------------------------------------------------

TFileUpdateLock::TFileUpdateLock(const std::string& File) {
  const std::string name = File + ".lock";
  fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // flock also works on a read-only descriptor, so a lock file we may not write can still be
  // locked.
  if (fd_ < 0 && errno == EACCES) fd_ = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    close(fd_);
    // Held() then reports false; the constructor has no other way to signal failure.
    fd_ = -1;
    return;
  }
}

TFileUpdateLock::~TFileUpdateLock() {
  if (fd_ >= 0) close(fd_);  // releases the lock
}

}  // namespace orbit::win
