// Saves that never lose the old file. The new content goes into a fresh
// file in the target's folder ("<name>.tmp-<pid>-<n>"), is flushed to disk
// and replaces the target by a rename only once every byte is in. A save
// that fails or is abandoned removes its temporary file and leaves the
// target byte-identical. A save removes first the temporary files of
// Target's saves whose process is gone (killed mid-save). Readers and
// memory mappings of the old file keep its bytes (the old file lives on
// until they let go).
//
// A symbolic link is followed: the file it names is replaced. The new file
// takes the permission bits of the file it replaces; a new target gets Mode
// as the umask leaves it. Folders, devices and other non-regular targets
// are refused (EISDIR, EINVAL).
#pragma once
#include <cstddef>
#include <string>

namespace orbit::win {

class TSafeSave {
 public:
  TSafeSave() = default;
  ~TSafeSave();  // abandons a save that was not committed
  TSafeSave(const TSafeSave&) = delete;
  TSafeSave& operator=(const TSafeSave&) = delete;

  // Creates the temporary file; false (errno set) when it cannot be made.
  bool Begin(const std::string& Target, unsigned Mode = 0666);
  // The temporary file's descriptor, -1 outside a save.
  int Handle() const { return fd_; }
  // Writes every byte of Data at the current position; false (errno set)
  // otherwise, and the save is then failed.
  bool Write(const void* Data, size_t Size);
  // Fails the save (for writes made on Handle() directly): Commit refuses.
  void Fail(int Error);
  bool Failed() const { return error_ != 0; }
  // Flushes the file and renames it over the target. False (errno set)
  // when a write failed before or the flush or rename fails: the target is
  // then unchanged and the temporary file removed.
  bool Commit();
  // Closes and removes the temporary file; nothing outside a save.
  void Abandon();
  // The file that Commit replaces (links resolved).
  const std::string& Target() const { return target_; }
  const std::string& TempName() const { return temp_; }

 private:
  int fd_ = -1;
  int error_ = 0;
  std::string target_, temp_;
};

// Saves Size bytes at Data as Target through a TSafeSave; false (errno set).
bool SaveFileWhole(const std::string& Target, const void* Data, size_t Size, unsigned Mode = 0666);

// Removes the temporary files of Target's saves whose process no longer
// exists (a writer killed mid-save); TSafeSave::Begin calls it. Files of
// other names, and those of running processes, are left alone.
void RemoveStaleTemporaries(const std::string& Target);

// Holds the cross-process lock for a read-modify-write of File: an
// exclusive lock of "<File>.lock" beside it, waited for.
class TFileUpdateLock {
 public:
  explicit TFileUpdateLock(const std::string& File);
  ~TFileUpdateLock();
  TFileUpdateLock(const TFileUpdateLock&) = delete;
  TFileUpdateLock& operator=(const TFileUpdateLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace orbit::win
