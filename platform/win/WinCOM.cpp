/*
 * Implements reference-counted byte streams over memory and over files, and the functions that
 * create them. A shared base class keeps the seek position and turns Read, Write and CopyTo into
 * positioned ReadAt and WriteAt calls, which the two subclasses carry out on a byte vector or a
 * file descriptor. Clones share the bytes through a shared_ptr but keep their own position and
 * reference count. A save stream writes to the temporary file of a TSafeSave, and Commit is what
 * puts that file in place.
 */
#include "win/WinCOM.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>
#include "vcl/SysUtils.h"
#include "win/WinSafeSave.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_ISequentialStream = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// A request for 0 bytes still asks for one, so null can only mean that memory ran out.
void* CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }
void CoTaskMemFree(void* pv) { std::free(pv); }

namespace {

// 11644473600 seconds lie between 1601 and 1970, so Unix time 0 becomes 116444736000000000 ticks,
// split into a low and a high 32-bit half.
FILETIME ToFileTime(const timespec& t) {
  // 100-ns ticks since 1601-01-01.
  uint64_t v = ((uint64_t)t.tv_sec + 11644473600ull) * 10000000ull + (uint64_t)t.tv_nsec / 100;
  return FILETIME{(DWORD)v, (DWORD)(v >> 32)};
}

// What the two streams share: reference counting, interfaces, seeking and
// copying; the subclasses move the bytes.
class StreamBase : public IStream {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
      *ppv = static_cast<IStream*>(this);
      // The caller receives a reference of its own and has to Release it.
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG r = --refs_;
    if (r == 0) delete this;
    // The count was saved in r because no member may be read after the delete.
    return r;
  }

  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    ULONG got = 0;
    HRESULT hr = ReadAt(pos_, pv, cb, got);
    // The position moves by the bytes really read even when ReadAt fails, so it agrees with
    // *pcbRead.
    pos_ += got;
    if (pcbRead) *pcbRead = got;
    if (FAILED(hr)) return hr;
    // Asking for 10 bytes with 4 left gives S_FALSE and a count of 4. S_FALSE is a success code,
    // so FAILED does not catch it.
    return got < cb ? S_FALSE : S_OK;
  }

  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    ULONG put = 0;
    HRESULT hr = WriteAt(pos_, pv, cb, put);
    pos_ += put;
    if (pcbWritten) *pcbWritten = put;
    return hr;
  }

  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
    int64_t base;
    if (origin == STREAM_SEEK_SET) base = 0;
    else if (origin == STREAM_SEEK_CUR) base = (int64_t)pos_;
    else if (origin == STREAM_SEEK_END) base = (int64_t)Size();
    else return STG_E_INVALIDFUNCTION;
    int64_t p;
    // A sum outside the int64 range or before the start is refused with the position unchanged: at
    // 5, a move of -6 from STREAM_SEEK_CUR would give -1.
    if (__builtin_add_overflow(base, move.QuadPart, &p) || p < 0) return STG_E_INVALIDFUNCTION;
    pos_ = (uint64_t)p;
    if (newPos) newPos->QuadPart = pos_;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE CopyTo(IStream* dst, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                   ULARGE_INTEGER* pcbWritten) override {
    if (!dst) return STG_E_INVALIDPOINTER;
    uint64_t left = cb.QuadPart, read = 0, written = 0;
    std::vector<char> buf(65536);
    HRESULT hr = S_OK;
    while (left > 0) {
      // Copies in pieces of at most 64 KB: 100000 bytes take one round of 65536 and one of 34464.
      ULONG want = (ULONG)std::min<uint64_t>(left, buf.size()), got = 0, put = 0;
      hr = Read(buf.data(), want, &got);
      if (FAILED(hr) || got == 0) break;
      read += got;
      hr = dst->Write(buf.data(), got, &put);
      written += put;
      if (FAILED(hr) || put < got) {
        // A destination that takes fewer bytes yet reports success would otherwise lose data
        // unnoticed.
        if (SUCCEEDED(hr)) hr = STG_E_MEDIUMFULL;
        break;
      }
      left -= got;
      if (got < want) break;
    }
    if (pcbRead) pcbRead->QuadPart = read;
    if (pcbWritten) pcbWritten->QuadPart = written;
    // A source that ends early leaves S_FALSE in hr, which becomes S_OK here; the caller sees the
    // shortfall in *pcbRead.
    return FAILED(hr) ? hr : S_OK;
  }

  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }

 protected:
  virtual ~StreamBase() = default;
  virtual uint64_t Size() = 0;
  // ReadAt and WriteAt must set their last argument even when they fail, because Read and Write
  // advance pos_ by it.
  virtual HRESULT ReadAt(uint64_t pos, void* pv, ULONG cb, ULONG& got) = 0;
  virtual HRESULT WriteAt(uint64_t pos, const void* pv, ULONG cb, ULONG& put) = 0;

  // Starts at 1 for the creator, so Clone and the create functions hand out a new stream without
  // AddRef.
  std::atomic<ULONG> refs_{1};
  uint64_t pos_ = 0;
};

// ---- memory -------------------------------------------------------------------

class MemoryStream final : public StreamBase {
 public:
  explicit MemoryStream(std::shared_ptr<std::vector<uint8_t>> data) : data_(std::move(data)) {}

  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER n) override {
    if (n.QuadPart > (uint64_t)PTRDIFF_MAX) return STG_E_MEDIUMFULL;
    try {
      // Added bytes are zero. The vector is shared, so clones see the new size at once.
      data_->resize((size_t)n.QuadPart);
    } catch (const std::exception&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* st, DWORD) override {
    if (!st) return STG_E_INVALIDPOINTER;
    std::memset(st, 0, sizeof *st);
    st->type = STGTY_STREAM;
    st->cbSize.QuadPart = data_->size();
    st->grfMode = STGM_READWRITE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    auto* c = new (std::nothrow) MemoryStream(data_);
    if (!c) return E_OUTOFMEMORY;
    c->pos_ = pos_;
    *out = c;
    return S_OK;
  }

 protected:
  uint64_t Size() override { return data_->size(); }
  HRESULT ReadAt(uint64_t pos, void* pv, ULONG cb, ULONG& got) override {
    got = 0;
    // At or past the end this is still S_OK with nothing read; Read turns the zero count into
    // S_FALSE.
    if (pos >= data_->size()) return S_OK;
    got = (ULONG)std::min<uint64_t>(cb, data_->size() - pos);
    std::memcpy(pv, data_->data() + pos, got);
    return S_OK;
  }
  HRESULT WriteAt(uint64_t pos, const void* pv, ULONG cb, ULONG& put) override {
    put = 0;
    if (cb == 0) return S_OK;
    // Seek keeps the position within int64, so adding a 32-bit count cannot wrap this unsigned
    // sum.
    uint64_t end = pos + cb;
    if (end > (uint64_t)PTRDIFF_MAX) return STG_E_MEDIUMFULL;
    try {
      // Writing 3 bytes at position 10 of a 4-byte stream grows it to 13, and resize leaves bytes
      // 4 to 9 zero.
      if (end > data_->size()) data_->resize((size_t)end);
    } catch (const std::exception&) {
      return E_OUTOFMEMORY;
    }
    std::memcpy(data_->data() + pos, pv, cb);
    put = cb;
    return S_OK;
  }

 private:
  std::shared_ptr<std::vector<uint8_t>> data_;
};

// ---- file ---------------------------------------------------------------------

struct FileHandle {
  int fd = -1;
  std::string path;
  DWORD mode = 0;
  // A save stream: fd is the save's temporary file.
  std::unique_ptr<orbit::win::TSafeSave> save;
  bool committed = false;
  // Runs when the last stream sharing the handle is gone. The descriptor of a save belongs to its
  // TSafeSave and is not closed here.
  ~FileHandle() {
    if (!save && fd >= 0) close(fd);
  }
};

class FileStream final : public StreamBase {
 public:
  explicit FileStream(std::shared_ptr<FileHandle> f) : file_(std::move(f)) {}

  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER n) override {
    if (!Writable()) return STG_E_ACCESSDENIED;
    if (n.QuadPart > (uint64_t)INT64_MAX || ftruncate(file_->fd, (off_t)n.QuadPart) != 0)
      return Failed(STG_E_MEDIUMFULL);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override {
    if (file_->save) {
      if (file_->committed) return S_OK;
      // Cleared before the save commits, so that no clone goes on using the old descriptor number;
      // a later Write of any bytes then fails with STG_E_WRITEFAULT.
      file_->fd = -1;
      if (!file_->save->Commit()) return errno == ENOSPC ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
      file_->committed = true;
      return S_OK;
    }
    // Without a save the bytes are already in the target file, so Commit only has fsync push them
    // to the disk; read-only streams skip that.
    if (Writable() && fsync(file_->fd) != 0) return STG_E_WRITEFAULT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* st, DWORD flag) override {
    if (!st) return STG_E_INVALIDPOINTER;
    std::memset(st, 0, sizeof *st);
    struct stat s;
    if (fstat(file_->fd, &s) != 0) return STG_E_ACCESSDENIED;
    st->type = STGTY_STREAM;
    st->cbSize.QuadPart = (uint64_t)s.st_size;
    st->mtime = ToFileTime(s.st_mtim);
    st->ctime = ToFileTime(s.st_ctim);
    st->atime = ToFileTime(s.st_atim);
    st->grfMode = file_->mode;
    if (!(flag & STATFLAG_NONAME)) {
      std::u16string name = Utf8ToUtf16(ExtractFileName(file_->path));
      // The extra unit holds the closing zero: a name of 5 units takes 6 WCHARs.
      auto* p = static_cast<WCHAR*>(CoTaskMemAlloc((name.size() + 1) * sizeof(WCHAR)));
      if (!p) return E_OUTOFMEMORY;
      std::memcpy(p, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
      st->pwcsName = p;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    auto* c = new (std::nothrow) FileStream(file_);
    if (!c) return E_OUTOFMEMORY;
    c->pos_ = pos_;
    *out = c;
    return S_OK;
  }

 protected:
  // The low two bits of the mode hold the access, 0 to read, 1 to write and 2 for both, so
  // STGM_CREATE and the share flags play no part.
  bool Writable() const { return (file_->mode & 3) != STGM_READ; }
  bool Readable() const { return (file_->mode & 3) != STGM_WRITE; }
  uint64_t Size() override {
    struct stat s;
    return fstat(file_->fd, &s) == 0 ? (uint64_t)s.st_size : 0;
  }
  HRESULT ReadAt(uint64_t pos, void* pv, ULONG cb, ULONG& got) override {
    got = 0;
    if (!Readable()) return STG_E_ACCESSDENIED;
    while (got < cb) {
      // pread takes its own offset and leaves the descriptor's position alone, so clones on one
      // descriptor do not disturb each other. It may return less than asked, hence the loop.
      ssize_t n = pread(file_->fd, static_cast<char*>(pv) + got, cb - got, (off_t)(pos + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return STG_E_READFAULT;
      if (n == 0) break;
      got += (ULONG)n;
    }
    return S_OK;
  }
  HRESULT WriteAt(uint64_t pos, const void* pv, ULONG cb, ULONG& put) override {
    put = 0;
    if (!Writable()) return STG_E_ACCESSDENIED;
    while (put < cb) {
      ssize_t n = pwrite(file_->fd, static_cast<const char*>(pv) + put, cb - put, (off_t)(pos + put));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Failed(errno == ENOSPC ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT);
      // Bytes written before a failure stay counted in put, and the seek position moves past them.
      put += (ULONG)n;
    }
    return S_OK;
  }

 private:
  // A failed change of a save stream fails its Commit too.
  HRESULT Failed(HRESULT hr) {
    if (file_->save) file_->save->Fail(errno);
    return hr;
  }

  std::shared_ptr<FileHandle> file_;
};

}  // namespace

namespace orbit::win {
HRESULT CreateSaveStreamOnFile(LPCSTR pszFile, IStream** ppstm) {
  if (!ppstm || !pszFile) return E_INVALIDARG;
  *ppstm = nullptr;
  auto f = std::make_shared<FileHandle>();
  f->save = std::make_unique<TSafeSave>();
  if (!f->save->Begin(pszFile)) {
    DWORD e = errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
    return HRESULT_FROM_WIN32(e);
  }
  f->fd = f->save->Handle();
  f->path = pszFile;
  // STGM_WRITE makes Readable() false, so reading from a save stream gives STG_E_ACCESSDENIED.
  f->mode = STGM_WRITE | STGM_CREATE;
  *ppstm = new FileStream(std::move(f));
  return S_OK;
}

IStream* CreateMemoryStream(const void* Data, size_t Size) {
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  // With Size 0 the Data pointer is not used and may be null, as in the default arguments.
  if (Size) bytes->assign(static_cast<const uint8_t*>(Data), static_cast<const uint8_t*>(Data) + Size);
  return new MemoryStream(std::move(bytes));
}
}  // namespace orbit::win

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL, LPSTREAM* ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  if (hGlobal) return E_INVALIDARG;
  *ppstm = orbit::win::CreateMemoryStream();
  return S_OK;
}

HRESULT SHCreateStreamOnFile(LPCSTR pszFile, DWORD grfMode, IStream** ppstm) {
  if (!ppstm || !pszFile) return E_INVALIDARG;
  *ppstm = nullptr;
  int flags = O_CLOEXEC;
  // An access value of 3 matches none of the modes below and ends in E_INVALIDARG before any file
  // is opened.
  DWORD access = grfMode & 3;
  if (access == STGM_WRITE) flags |= O_WRONLY;
  else if (access == STGM_READWRITE) flags |= O_RDWR;
  else if (access == STGM_READ) flags |= O_RDONLY;
  else return E_INVALIDARG;
  if (grfMode & STGM_CREATE) {
    // Creating empties the file, which needs write access, so a read-only request is refused.
    if (access == STGM_READ) return E_INVALIDARG;
    flags |= O_CREAT | O_TRUNC;
  }
  // Without waiting: a FIFO or device is refused below, not opened.
  int fd = open(pszFile, flags | O_NONBLOCK, 0666);
  if (fd < 0) {
    DWORD e = errno == ENOENT ? ERROR_FILE_NOT_FOUND : errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
    return HRESULT_FROM_WIN32(e);
  }
  struct stat st;
  // Directories, FIFOs and devices fail the S_ISREG test. For a regular file O_NONBLOCK has done
  // its work at the open and is taken off again.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
  }
  auto f = std::make_shared<FileHandle>();
  f->fd = fd;
  f->path = pszFile;
  // Kept whole: Stat reports it as grfMode, while the access checks look at its low two bits.
  f->mode = grfMode;
  *ppstm = new FileStream(std::move(f));
  return S_OK;
}
