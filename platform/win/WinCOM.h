// COM basics: IUnknown with reference counting and IStream, with a
// memory-backed and a file-backed stream.
#pragma once
#include <cstddef>
#include "win/WinTypes.h"

#define STDMETHODCALLTYPE
typedef WCHAR* LPOLESTR;
typedef const WCHAR* LPCOLESTR;
typedef const IID& REFIID;

extern const IID IID_IUnknown;
extern const IID IID_ISequentialStream;
extern const IID IID_IStream;

// Interfaces have no virtual destructor: objects free themselves in Release.
struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct ISequentialStream : IUnknown {
  // Reads up to cb bytes; *pcbRead gets the real count. S_FALSE when fewer
  // bytes than asked were left.
  virtual HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
  virtual HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;

 protected:
  ~ISequentialStream() = default;
};

#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2
#define STGC_DEFAULT 0
#define STATFLAG_DEFAULT 0
#define STATFLAG_NONAME 1
#define STGTY_STORAGE 1
#define STGTY_STREAM 2
#define STGM_READ 0x00000000
#define STGM_WRITE 0x00000001
#define STGM_READWRITE 0x00000002
#define STGM_SHARE_DENY_NONE 0x00000040
#define STGM_SHARE_DENY_READ 0x00000030
#define STGM_SHARE_DENY_WRITE 0x00000020
#define STGM_SHARE_EXCLUSIVE 0x00000010
#define STGM_FAILIFTHERE 0x00000000
#define STGM_CREATE 0x00001000

struct STATSTG {
  LPOLESTR pwcsName;  // CoTaskMemAlloc'ed, freed by the caller; null with STATFLAG_NONAME
  DWORD type;
  ULARGE_INTEGER cbSize;
  FILETIME mtime;
  FILETIME ctime;
  FILETIME atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  CLSID clsid;
  DWORD grfStateBits;
  DWORD reserved;
};

struct IStream : ISequentialStream {
  // A position before the start fails with STG_E_INVALIDFUNCTION; beyond the
  // end is allowed (a write there fills the gap with zeros).
  virtual HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
  // Changes the size; the seek position stays.
  virtual HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER libNewSize) = 0;
  virtual HRESULT STDMETHODCALLTYPE CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                           ULARGE_INTEGER* pcbWritten) = 0;
  virtual HRESULT STDMETHODCALLTYPE Commit(DWORD grfCommitFlags) = 0;
  virtual HRESULT STDMETHODCALLTYPE Revert() = 0;
  // Region locks are not supported (STG_E_INVALIDFUNCTION).
  virtual HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
  // A second stream over the same bytes with its own seek position.
  virtual HRESULT STDMETHODCALLTYPE Clone(IStream** ppstm) = 0;

 protected:
  ~IStream() = default;
};
typedef IStream* LPSTREAM;

void* CoTaskMemAlloc(SIZE_T cb);
void CoTaskMemFree(void* pv);

// A growable memory stream, starting empty. Only a null hGlobal is
// supported (there is no global memory); fDeleteOnRelease is ignored.
HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm);
// A stream over a file: STGM_READ, STGM_WRITE or STGM_READWRITE, plus
// STGM_CREATE to create or empty it.
HRESULT SHCreateStreamOnFile(LPCSTR pszFile, DWORD grfMode, IStream** ppstm);
inline HRESULT SHCreateStreamOnFileA(LPCSTR f, DWORD m, IStream** s) { return SHCreateStreamOnFile(f, m, s); }

namespace orbit::win {
// A write-only stream that saves pszFile whole or not at all (TSafeSave):
// the bytes go to a temporary file beside it, and Commit puts that in its
// place; Commit fails when a write or size change failed before. Released
// without a successful Commit, the stream leaves the old file as it was.
HRESULT CreateSaveStreamOnFile(LPCSTR pszFile, IStream** ppstm);
// A memory stream holding a copy of Size bytes at Data, positioned at 0.
IStream* CreateMemoryStream(const void* Data = nullptr, size_t Size = 0);
}  // namespace orbit::win
