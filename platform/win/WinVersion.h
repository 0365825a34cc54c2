// The version records of files (GetFileVersionInfo, VerQueryValue); the
// system's version (GetVersionEx) is in win/WinSysInfo.h. A library of this project carries
// its record in the ELF section ORBIT_VERSION_SECTION, put there with
// ORBIT_VERSION_RECORD; files without one have no version information.
#pragma once
#include "win/WinSysInfo.h"
#include "win/WinTypes.h"

#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L

#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;  // major << 16 | minor
  DWORD dwFileVersionLS;  // release << 16 | build
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

#define ORBIT_VERSION_SECTION ".orbit_version"
// Gives the library (or program) being built the file version
// Major.Minor.Release.Build.
#define ORBIT_VERSION_RECORD(Major, Minor, Release, Build)                                       \
  extern "C" __attribute__((section(ORBIT_VERSION_SECTION), used))                             \
  const VS_FIXEDFILEINFO OrbitVersionRecord = {                                                 \
      VS_FFI_SIGNATURE, VS_FFI_STRUCVERSION, (DWORD)((Major) << 16 | (Minor)),                 \
      (DWORD)((Release) << 16 | (Build)), (DWORD)((Major) << 16 | (Minor)),                    \
      (DWORD)((Release) << 16 | (Build)), 0x3F, 0, 0x40004, 2, 0, 0, 0}

// The size of the file's version block, 0 (with the last error) when the
// file cannot be read or has no record. *lpdwHandle is set to 0.
DWORD GetFileVersionInfoSize(LPCSTR lptstrFilename, DWORD* lpdwHandle);
inline DWORD GetFileVersionInfoSizeA(LPCSTR f, DWORD* h) { return GetFileVersionInfoSize(f, h); }
// Copies the version block (at most dwLen bytes; False when it does not fit).
BOOL GetFileVersionInfo(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
inline BOOL GetFileVersionInfoA(LPCSTR f, DWORD h, DWORD n, LPVOID d) { return GetFileVersionInfo(f, h, n, d); }
// Only the root block "\" exists: the VS_FIXEDFILEINFO inside pBlock.
BOOL VerQueryValue(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);
inline BOOL VerQueryValueA(LPCVOID b, LPCSTR s, LPVOID* p, UINT* n) { return VerQueryValue(b, s, p, n); }
