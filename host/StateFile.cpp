/*
 * Saves an instance's state to a file and loads it back through the plug-in's own StoreState on a
 * COM stream, where 1 writes the state and 0 reads it. A save counts only once the stream's Commit
 * succeeds. A load is judged by comparing snapshots of the state taken before and after it, and
 * then the bytes of the file.
 */
#include "host/StateFile.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>
#include "win/WinCOM.h"

namespace {
// The bytes of Stream from its start, at most Max of them.
std::vector<uint8_t> Bytes(IStream* Stream, size_t Max) {
  LARGE_INTEGER zero = {};
  std::vector<uint8_t> out;
  if (FAILED(Stream->Seek(zero, STREAM_SEEK_SET, nullptr))) return out;
  uint8_t buf[4096];
  while (out.size() < Max) {
    ULONG got = 0;
    // With Max 5000 the reads ask for 4096 and then at most 904 bytes.
    Stream->Read(buf, (ULONG)std::min(sizeof buf, Max - out.size()), &got);
    if (got == 0) break;
    out.insert(out.end(), buf, buf + got);
  }
  return out;
}

std::vector<uint8_t> SavedState(TVantelPlug* Plug) {
  IStream* m = orbit::win::CreateMemoryStream();
  Plug->StoreState(m, 1);
  std::vector<uint8_t> out = Bytes(m, SIZE_MAX);
  m->Release();
  return out;
}

// Why File cannot be opened for reading (the open does not wait on a FIFO).
std::string OpenFailure(const std::string& File) {
  int fd = open(File.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat st = {};
  const bool known = fstat(fd, &st) == 0;
  close(fd);
  if (known && S_ISDIR(st.st_mode)) return "it is a folder";
  if (known && !S_ISREG(st.st_mode)) return "it is no regular file";
  return "it cannot be opened";
}
}  // namespace

std::string SaveFailureText(int Error) {
  return Error == EINVAL ? "it is no regular file" : std::strerror(Error ? Error : EIO);
}

bool SaveStateFile(TVantelPlug* Plug, const std::string& File, std::string& Reason) {
  // A save stream: File keeps its old bytes unless the whole state got in.
  IStream* stream = nullptr;
  if (FAILED(orbit::win::CreateSaveStreamOnFile(File.c_str(), &stream)) || !stream) {
    Reason = SaveFailureText(errno);
    return false;
  }
  Plug->StoreState(stream, 1);
  const HRESULT hr = stream->Commit(STGC_DEFAULT);
  // Taken before Release, which may change errno.
  const int error = errno;
  stream->Release();
  if (FAILED(hr)) {
    Reason = SaveFailureText(error);
    return false;
  }
  return true;
}

TStateLoad LoadStateFile(TVantelPlug* Plug, const std::string& File, std::string& Reason) {
  IStream* stream = nullptr;
  if (FAILED(SHCreateStreamOnFile(File.c_str(), STGM_READ, &stream)) || !stream) {
    Reason = OpenFailure(File);
    return TStateLoad::Unreadable;
  }
  const std::vector<uint8_t> before = SavedState(Plug);
  Plug->StoreState(stream, 0);
  // An unchanged state means the file was not taken, unless it holds that very state. The extra
  // byte exposes a longer file: with a 10-byte state and a 12-byte file, 11 bytes are read and
  // differ, though the first 10 may match.
  const bool kept = SavedState(Plug) == before && Bytes(stream, before.size() + 1) != before;
  stream->Release();
  return kept ? TStateLoad::NotAState : TStateLoad::Loaded;
}
