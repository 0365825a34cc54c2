/*
 * Loads the loop library once, after checking the system and the file's version, and binds its
 * entries into one shared table that callers read through REXEntries. LoadREXDLL and UnloadREXDLL
 * take turns on BindLock, and a non-null Module marks the table as filled. A load publishes the
 * table and the handle only when all checks have passed, so a failed attempt leaves both empty and
 * can be repeated. REXEntries takes no lock, so callers need a successful load first.
 */
#include "audio/Rex.h"

#include <mutex>

#include "foundation/SharedLibs.h"
#include "foundation/VistaUtil.h"
#include "vcl/SysUtils.h"
#include "win/Windows.h"

namespace {

const char* const kRexDll = "REX Shared Library.dll";

std::mutex BindLock;
HMODULE Module = nullptr;
TRexEntries Entries;

template <typename T>
bool Bind(HMODULE M, T& Entry, const char* Name) {
  BindProc(Entry, M, Name);
  return Entry != nullptr;
}

bool BindAll(HMODULE M, TRexEntries& E) {
  bool ok = Bind(M, E.Open, "Open");
  // The call stands before "&& ok" so that each entry is looked up even after an earlier one was
  // missing.
  ok = Bind(M, E.Close, "Close") && ok;
  ok = Bind(M, E.REXCreate, "REXCreate") && ok;
  ok = Bind(M, E.REXDelete, "REXDelete") && ok;
  ok = Bind(M, E.REXGetInfo, "REXGetInfo") && ok;
  ok = Bind(M, E.REXGetInfoFromBuffer, "REXGetInfoFromBuffer") && ok;
  ok = Bind(M, E.REXGetCreatorInfo, "REXGetCreatorInfo") && ok;
  ok = Bind(M, E.REXGetSliceInfo, "REXGetSliceInfo") && ok;
  ok = Bind(M, E.REXSetOutputSampleRate, "REXSetOutputSampleRate") && ok;
  ok = Bind(M, E.REXRenderSlice, "REXRenderSlice") && ok;
  ok = Bind(M, E.REXStartPreview, "REXStartPreview") && ok;
  ok = Bind(M, E.REXStopPreview, "REXStopPreview") && ok;
  ok = Bind(M, E.REXRenderPreviewBatch, "REXRenderPreviewBatch") && ok;
  ok = Bind(M, E.REXSetPreviewTempo, "REXSetPreviewTempo") && ok;
  return ok;
}

bool SupportedSystem() {
  OSVERSIONINFO v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionEx(&v)) return false;
  if (v.dwPlatformId == VER_PLATFORM_WIN32_NT) return v.dwMajorVersion >= 4;
  if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
    return v.dwMajorVersion > 4 || (v.dwMajorVersion == 4 && v.dwMinorVersion >= 1);
  return false;
}

// The library file's version check; an unreadable version counts as major 0.
Integer CheckVersion(const String& Path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSize(Path.c_str(), &handle);
  Cardinal ms = 0, ls = 0;
  if (size > 0) {
    std::string block(size, '\0');
    void* p = nullptr;
    UINT len = 0;
    if (GetFileVersionInfo(Path.c_str(), handle, size, block.data()) && VerQueryValue(block.data(), "\\", &p, &len) &&
        len >= sizeof(VS_FIXEDFILEINFO)) {
      const VS_FIXEDFILEINFO* f = static_cast<const VS_FIXEDFILEINFO*>(p);
      ms = f->dwFileVersionMS;
      ls = f->dwFileVersionLS;
    }
  }
  // Version 1.1.0 gives 1001000 and is still too old; 1.1.1 gives 1001001 and passes.
  const Int64 major = ms >> 16, minor = ms & 0xFFFF, release = ls >> 16;
  if (major >= 2) return rexAPITooNew;
  if (major == 1 && major * 1000000 + minor * 1000 + release > 1001000) return rexNoError;
  return rexDLLTooOld;
}

// Declared after the lock, handle and table, so its destructor runs while they still exist.
struct TUnit {
  ~TUnit() { UnloadREXDLL(); }
} Unit;

}  // namespace

Integer LoadREXDLL() {
  std::lock_guard<std::mutex> g(BindLock);
  if (Module) return rexNoError;
  if (!SupportedSystem()) return rexOSVersionNotSupported;
  String path;
  FindSharedDll(kRexDll, true, path);
  if (path.empty() || path[0] != PathDelim) return rexDLLNotFound;
  // Cleared so that the code read below cannot be left over from an earlier call.
  SetLastError(ERROR_SUCCESS);
  HMODULE m = LoadSharedDll(kRexDll, true);
  if (!m) {
    const DWORD e = GetLastError();
    if (e == ERROR_TOO_MANY_OPEN_FILES || e == ERROR_NOT_ENOUGH_MEMORY || e == ERROR_OUTOFMEMORY)
      return rexNotEnoughMemoryForDLL;
    if (e == ERROR_MOD_NOT_FOUND || e == ERROR_FILE_NOT_FOUND) return rexDLLNotFound;
    return rexUnableToLoadDLL;
  }
  if (Integer r = CheckVersion(path); r != rexNoError) {
    FreeLibrary(m);
    return r;
  }
  // Bound into a local table first; a partly bound set never reaches Entries.
  TRexEntries e;
  if (!BindAll(m, e)) {
    FreeLibrary(m);
    return rexUnableToLoadDLL;
  }
  Entries = e;
  Module = m;
  return rexNoError;
}

void UnloadREXDLL() {
  std::lock_guard<std::mutex> g(BindLock);
  if (!Module) return;
  // "Close" is code inside the library, so it has to run before the library is freed.
  if (Entries.Close) Entries.Close();
  FreeLibrary(Module);
  Module = nullptr;
  Entries = TRexEntries();
}

const TRexEntries& REXEntries() { return Entries; }
