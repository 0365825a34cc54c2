#include "vcl/TypedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Byte FileMode = 2;

TByteFile::~TByteFile() { CloseFile(*this); }

void AssignFile(TByteFile& F, const String& Name) {
  CloseFile(F);
  F.Name = Name;
}

bool Reset(TByteFile& F) {
  CloseFile(F);
  const int flags = FileMode == 0 ? O_RDONLY : FileMode == 1 ? O_WRONLY : O_RDWR;
  F.Fd = ::open(F.Name.c_str(), flags | O_CLOEXEC);
  if (F.Fd < 0) return false;
  struct stat st;
  if (fstat(F.Fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    CloseFile(F);
    return false;
  }
  return true;
}

void CloseFile(TByteFile& F) {
  if (F.Fd >= 0) ::close(F.Fd);
  F.Fd = -1;
}

int64_t FileSize(TByteFile& F) {
  struct stat st;
  if (F.Fd < 0 || fstat(F.Fd, &st) != 0) return -1;
  return st.st_size;
}

int64_t FilePos(TByteFile& F) {
  if (F.Fd < 0) return -1;
  return ::lseek(F.Fd, 0, SEEK_CUR);
}

bool Seek(TByteFile& F, int64_t Position) {
  if (F.Fd < 0 || Position < 0) return false;
  return ::lseek(F.Fd, Position, SEEK_SET) == Position;
}

bool Eof(TByteFile& F) {
  const int64_t pos = FilePos(F), size = FileSize(F);
  return pos < 0 || size < 0 || pos >= size;
}

Integer BlockRead(TByteFile& F, void* Buffer, Integer Count) {
  if (F.Fd < 0 || Count < 0) return -1;
  Integer done = 0;
  while (done < Count) {
    const ssize_t r = ::read(F.Fd, static_cast<char*>(Buffer) + done, (size_t)(Count - done));
    if (r < 0) return -1;
    if (r == 0) break;
    done += (Integer)r;
  }
  return done;
}
