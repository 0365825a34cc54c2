#include "win/WinMMap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "win/WinExceptions.h"
#include "win/WinGuard.h"
#include "win/WinSync.h"

namespace {

constexpr DWORD Granularity = 65536;

class FileObject : public orbit::win::KernelObject {
 public:
  explicit FileObject(int f) : fd(f) {}
  ~FileObject() override {
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

class MappingObject : public orbit::win::KernelObject {
 public:
  MappingObject(int f, uint64_t s) : fd(f), size(s) {}
  ~MappingObject() override {
    if (fd >= 0) ::close(fd);
  }
  int fd;
  uint64_t size;
};

// ---- the guard against reads past a cut file ---------------------------------
// The signal handler may only look at this fixed table of atomics: a slot
// holds the range of one live view and its faulted mark.

struct GuardSlot {
  std::atomic<uintptr_t> base{0};
  std::atomic<uintptr_t> size{0};
  std::atomic<int> faulted{0};
};
constexpr int GuardSlots = 4096;
GuardSlot Guards[GuardSlots];

}  // namespace

// Called from the process's fault handler (WinExceptions).
bool orbit::win::detail::RepairMappedViewFault(void* Address) {
  const uintptr_t addr = reinterpret_cast<uintptr_t>(Address);
  for (GuardSlot& g : Guards) {
    const uintptr_t b = g.base.load(std::memory_order_acquire);
    if (b <= 1 || addr < b || addr >= b + g.size.load(std::memory_order_acquire)) continue;
    // Replace the rest of the view from the faulting page on with zero
    // pages; the read is then repeated and succeeds.
    const uintptr_t page = addr & ~(uintptr_t)(sysconf(_SC_PAGESIZE) - 1);
    const size_t rest = b + g.size.load(std::memory_order_relaxed) - page;
    void* p = ::mmap(reinterpret_cast<void*>(page), rest, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (p != MAP_FAILED) {
      g.faulted.store(1, std::memory_order_release);
      return true;
    }
    break;
  }
  return false;
}

namespace {

GuardSlot* TakeSlot(void* base, size_t size) {
  for (GuardSlot& g : Guards) {
    uintptr_t expected = 0;
    if (g.base.load(std::memory_order_relaxed) == 0) {
      // Reserve with a marker value first, then publish the range.
      if (g.base.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
        g.faulted.store(0, std::memory_order_relaxed);
        g.size.store(size, std::memory_order_release);
        g.base.store(reinterpret_cast<uintptr_t>(base), std::memory_order_release);
        return &g;
      }
    }
  }
  return nullptr;
}

struct View {
  size_t size;
  std::shared_ptr<MappingObject> mapping;
  GuardSlot* guard;
};

std::mutex ViewLock;
std::map<uintptr_t, View>& Views() {
  static auto* v = new std::map<uintptr_t, View>;
  return *v;
}

}  // namespace

HANDLE CreateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD, void*, DWORD dwCreationDisposition,
                  DWORD dwFlagsAndAttributes, HANDLE) {
  if (!lpFileName || dwDesiredAccess != GENERIC_READ || dwCreationDisposition != OPEN_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // O_NONBLOCK keeps an open of a FIFO from waiting for a writer; only
  // regular files are taken.
  const int fd = ::open(lpFileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                                          : ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  const int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  if (dwFlagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return orbit::win::MakeHandle(std::make_shared<FileObject>(fd));
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  auto f = orbit::win::FromHandleAs<FileObject>(hFile);
  struct stat st;
  if (!f || fstat(f->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  if (lpFileSizeHigh) *lpFileSizeHigh = (DWORD)((uint64_t)st.st_size >> 32);
  return (DWORD)((uint64_t)st.st_size & 0xFFFFFFFFu);
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
  auto f = orbit::win::FromHandleAs<FileObject>(hFile);
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  if (!f || (!lpBuffer && nNumberOfBytesToRead)) {
    SetLastError(f ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const uint64_t offset = lpOverlapped ? ((uint64_t)lpOverlapped->OffsetHigh << 32 | lpOverlapped->Offset) : 0;
  DWORD done = 0;
  while (done < nNumberOfBytesToRead) {
    char* to = static_cast<char*>(lpBuffer) + done;
    const ssize_t n = lpOverlapped ? ::pread(f->fd, to, nNumberOfBytesToRead - done, (off_t)(offset + done))
                                   : ::read(f->fd, to, nNumberOfBytesToRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
      SetLastError(ERROR_READ_FAULT);
      return FALSE;
    }
    if (n == 0) break;
    done += (DWORD)n;
  }
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
  return TRUE;
}

HANDLE CreateFileMapping(HANDLE hFile, void*, DWORD flProtect, DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow,
                         LPCSTR) {
  auto f = orbit::win::FromHandleAs<FileObject>(hFile);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (flProtect != PAGE_READONLY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  struct stat st;
  if (fstat(f->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  uint64_t size = ((uint64_t)dwMaximumSizeHigh << 32) | dwMaximumSizeLow;
  if (size == 0) size = (uint64_t)st.st_size;
  if (size == 0 || size > (uint64_t)st.st_size) {
    // A read-only mapping cannot grow its file.
    SetLastError(size == 0 ? ERROR_FILE_INVALID : ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const int fd = fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return orbit::win::MakeHandle(std::make_shared<MappingObject>(fd, size));
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap) {
  auto m = orbit::win::FromHandleAs<MappingObject>(hFileMappingObject);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (dwDesiredAccess != FILE_MAP_READ) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const uint64_t offset = ((uint64_t)dwFileOffsetHigh << 32) | dwFileOffsetLow;
  if (offset % Granularity) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  if (offset >= m->size) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  uint64_t bytes = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : m->size - offset;
  if (bytes > m->size - offset) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  orbit::win::detail::InstallFaultHandler();  // repairs reads of cut views
  void* p = ::mmap(nullptr, (size_t)bytes, PROT_READ, MAP_SHARED, m->fd, (off_t)offset);
  if (p == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  GuardSlot* g = TakeSlot(p, (size_t)bytes);
  if (!g) {
    // Without a guard a cut file could end the process: refuse the view.
    ::munmap(p, (size_t)bytes);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(ViewLock);
  Views()[reinterpret_cast<uintptr_t>(p)] = View{(size_t)bytes, m, g};
  return p;
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
  View v;
  {
    std::lock_guard<std::mutex> lock(ViewLock);
    auto it = Views().find(reinterpret_cast<uintptr_t>(lpBaseAddress));
    if (it == Views().end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    v = std::move(it->second);
    Views().erase(it);
  }
  v.guard->base.store(0, std::memory_order_release);
  ::munmap(const_cast<void*>(lpBaseAddress), v.size);
  return TRUE;
}

BOOL MappedViewFaulted(LPCVOID lpBaseAddress) {
  std::lock_guard<std::mutex> lock(ViewLock);
  auto it = Views().find(reinterpret_cast<uintptr_t>(lpBaseAddress));
  return it != Views().end() && it->second.guard->faulted.load(std::memory_order_acquire) ? TRUE : FALSE;
}

BOOL PrefetchVirtualMemory(HANDLE hProcess, ULONG_PTR NumberOfEntries, PWIN32_MEMORY_RANGE_ENTRY VirtualAddresses,
                           ULONG) {
  if (hProcess != GetCurrentProcess() || (!VirtualAddresses && NumberOfEntries)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  for (ULONG_PTR i = 0; i < NumberOfEntries; ++i) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(VirtualAddresses[i].VirtualAddress) & ~(page - 1);
    const uintptr_t e = reinterpret_cast<uintptr_t>(VirtualAddresses[i].VirtualAddress) + VirtualAddresses[i].NumberOfBytes;
    if (e <= a) continue;
#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif
    // Maps the pages in one go; older kernels only start reading them.
    if (madvise(reinterpret_cast<void*>(a), e - a, MADV_POPULATE_READ) != 0 && errno == EINVAL)
      madvise(reinterpret_cast<void*>(a), e - a, MADV_WILLNEED);
  }
  return TRUE;
}

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>((intptr_t)-1); }

BOOL DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle, HANDLE hTargetProcessHandle,
                     HANDLE* lpTargetHandle, DWORD, BOOL, DWORD) {
  if (hSourceProcessHandle != GetCurrentProcess() || hTargetProcessHandle != GetCurrentProcess() ||
      !lpTargetHandle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto obj = orbit::win::FromHandle(hSourceHandle);
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *lpTargetHandle = orbit::win::MakeHandle(std::move(obj));
  return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo) {
  if (!lpSystemInfo) return;
  std::memset(lpSystemInfo, 0, sizeof *lpSystemInfo);
  lpSystemInfo->wProcessorArchitecture = 9;  // x64
  lpSystemInfo->dwPageSize = (DWORD)sysconf(_SC_PAGESIZE);
  lpSystemInfo->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
  lpSystemInfo->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFFFFFEFFFFull);
  lpSystemInfo->dwActiveProcessorMask = 1;
  const unsigned n = std::thread::hardware_concurrency();
  lpSystemInfo->dwNumberOfProcessors = n ? n : 1;
  lpSystemInfo->dwProcessorType = 8664;
  lpSystemInfo->dwAllocationGranularity = Granularity;
}
