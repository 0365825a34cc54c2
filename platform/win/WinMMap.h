// Read-only files, file mappings and views: CreateFile for reading,
// CreateFileMapping, MapViewOfFile and UnmapViewOfFile over mmap, with a
// 64 KiB allocation granularity. A view whose file shrinks while it is
// mapped does not bring the process down: the pages past the new end read
// as zeros and the view is marked faulted (MappedViewFaulted).
#pragma once
#include "win/WinTypes.h"

#define GENERIC_READ 0x80000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define OPEN_EXISTING 3u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define INVALID_FILE_SIZE 0xFFFFFFFFu

#define PAGE_READONLY 0x02u
#define FILE_MAP_READ 0x0004u
#define DUPLICATE_SAME_ACCESS 0x00000002u
#define ERROR_FILE_INVALID 1006L
#define ERROR_MAPPED_ALIGNMENT 1132L

// Opens an existing regular file for reading (GENERIC_READ and
// OPEN_EXISTING only); INVALID_HANDLE_VALUE otherwise. Devices, FIFOs and
// folders are refused (ERROR_ACCESS_DENIED).
HANDLE CreateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, void* lpSecurityAttributes,
                  DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
inline HANDLE CreateFileA(LPCSTR n, DWORD a, DWORD s, void* sa, DWORD c, DWORD f, HANDLE t) {
  return CreateFile(n, a, s, sa, c, f, t);
}
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);

// A positional read: with lpOverlapped the read starts at its offset
// (synchronously; the file position is not used). Fewer bytes than asked
// at the end of the file.
struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
typedef OVERLAPPED* LPOVERLAPPED;
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped);

// A read-only mapping of a file opened by CreateFile (PAGE_READONLY). The
// mapping holds its own reference to the file, so the file handle may be
// closed at once. A zero maximum size maps the whole file; an empty file
// cannot be mapped (ERROR_FILE_INVALID).
HANDLE CreateFileMapping(HANDLE hFile, void* lpAttributes, DWORD flProtect, DWORD dwMaximumSizeHigh,
                         DWORD dwMaximumSizeLow, LPCSTR lpName);
inline HANDLE CreateFileMappingA(HANDLE f, void* a, DWORD p, DWORD h, DWORD l, LPCSTR n) {
  return CreateFileMapping(f, a, p, h, l, n);
}
// A view of dwNumberOfBytesToMap bytes (0: to the end of the mapping) at
// a file offset that is a multiple of the allocation granularity
// (else ERROR_MAPPED_ALIGNMENT). The view keeps the mapping alive.
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap);
BOOL UnmapViewOfFile(LPCVOID lpBaseAddress);
// True when a read of the view reached past the end of its file (the file
// was cut while mapped); those bytes read as zeros.
BOOL MappedViewFaulted(LPCVOID lpBaseAddress);

// Reads the pages of the given ranges of mapped views in ahead of use (a
// hint: failures, also past the end of a cut file, are ignored).
struct WIN32_MEMORY_RANGE_ENTRY {
  LPVOID VirtualAddress;
  SIZE_T NumberOfBytes;
};
typedef WIN32_MEMORY_RANGE_ENTRY* PWIN32_MEMORY_RANGE_ENTRY;
BOOL PrefetchVirtualMemory(HANDLE hProcess, ULONG_PTR NumberOfEntries, PWIN32_MEMORY_RANGE_ENTRY VirtualAddresses,
                           ULONG Flags);

// The pseudo handle of this process.
HANDLE GetCurrentProcess();
// Duplicates a handle of the layer within this process: the new handle
// refers to the same object (a mapping stays until its last handle and
// view are gone).
BOOL DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle, HANDLE hTargetProcessHandle,
                     HANDLE* lpTargetHandle, DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwOptions);

struct SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};
typedef SYSTEM_INFO* LPSYSTEM_INFO;
void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);
