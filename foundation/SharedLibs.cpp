#include "foundation/SharedLibs.h"

#include <xmmintrin.h>

#include <mutex>

#include "foundation/AllTools.h"
#include "vcl/SysUtils.h"

// Built before every other start-up object of the program: the audio
// library's start-up object loads a library, which reads these folders.
// (GCC could make them constinit; clang 14 cannot evaluate libstdc++'s
// std::string constructor as a constant.)
__attribute__((init_priority(101))) String SharedDllFolder;
__attribute__((init_priority(101))) String EngineFolder;
__attribute__((init_priority(101))) String HostFolder;

namespace {

const char* const kPathsKey = "Software\\Corvane\\Shared\\Paths";

// The folders are written once, but a first load may come from more than
// one thread.
std::recursive_mutex& PathsLock() {
  static std::recursive_mutex m;
  return m;
}

// A string value of the paths key; empty when the key or value is missing.
String ReadPathValue(HKEY Root, const char* Value) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(Root, kPathsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return String();
  String result;
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(key, Value, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
    String buffer(size, '\0');
    if (RegQueryValueEx(key, Value, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size) ==
        ERROR_SUCCESS) {
      buffer.resize(size < buffer.size() ? size : buffer.size());
      size_t end = buffer.find('\0');
      if (end != String::npos) buffer.resize(end);
      result = buffer;
    }
  }
  RegCloseKey(key);
  return result;
}

// Current user first, then the local machine when that gives nothing.
String ReadPath(const char* Value) {
  String s = ReadPathValue(HKEY_CURRENT_USER, Value);
  if (s.empty()) s = ReadPathValue(HKEY_LOCAL_MACHINE, Value);
  return s;
}

// The platform's name for a library: ".dll" (any case) becomes ".so".
String PlatformLibraryName(const String& Name) {
  if (SameText(ExtractFileExt(Name), ".dll")) return ChangeFileExt(Name, ".so");
  return Name;
}

String NormalisedName(const String& Name, bool StripFolder) {
  String n = Name;
  if (ExtractFileExt(ExtractFileName(n)).empty()) n += ".dll";
  if (StripFolder) n = ExtractFileName(n);
  return PlatformLibraryName(n);
}

// The first of the three folders that holds the file. Only absolute folders
// count: an empty or relative one would resolve against the current
// directory.
bool FindInFolders(const String& FileName, String& Path) {
  const String* folders[3] = {&SharedDllFolder, &EngineFolder, &HostFolder};
  for (const String* f : folders) {
    if (f->empty() || (*f)[0] != PathDelim) continue;
    String candidate = *f + FileName;
    if (FileExists(candidate)) {
      Path = candidate;
      return true;
    }
  }
  return false;
}

// The x87 and SSE control words, saved around a load so that a library's
// start-up code cannot change the process's floating-point settings.
struct TFPUState {
  uint16_t X87;
  uint32_t MXCSR;
  void Save() {
    __asm__ __volatile__("fnstcw %0" : "=m"(X87));
    MXCSR = _mm_getcsr();
  }
  void Restore() const {
    __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(X87));
    _mm_setcsr(MXCSR);
  }
};

}  // namespace

void IncludeBackslash(String& S) { AddTrailingBackslash(S); }

void GetSharedDllFolder(String& Folder) {
  Folder = ReadPath("Shared DLLs");
  IncludeBackslash(Folder);
}

void GetEngineDllPath(String& Path) {
  String p = ReadPath("Tarnwell engine");
  Path = p.empty() ? String() : ExtractFilePath(p) + "TWEngine.dll";
}

void GetEngineFolder(String& Folder) {
  String path;
  GetEngineDllPath(path);
  Folder = ExtractFilePath(path);
  IncludeBackslash(Folder);
}

void InitSharedPaths() {
  std::lock_guard<std::recursive_mutex> lock(PathsLock());
  if (!SharedDllFolder.empty()) return;
  HostFolder.clear();
  char buffer[520];
  DWORD n = GetModuleFileName(nullptr, buffer, sizeof buffer);
  if (n > 0 && n < sizeof buffer) HostFolder = ExtractFilePath(String(buffer, n));
  GetEngineFolder(EngineFolder);
  GetSharedDllFolder(SharedDllFolder);
  if (SharedDllFolder.empty()) SharedDllFolder = EngineFolder;
}

void FindSharedDll(const String& Name, bool StripFolder, String& Path) {
  std::lock_guard<std::recursive_mutex> lock(PathsLock());
  const String fileName = NormalisedName(Name, StripFolder);
  if (!FindInFolders(fileName, Path)) Path = fileName;
}

HMODULE LoadSharedDll(const String& Name, bool StripFolder) {
  String path, folder;
  bool found;
  {
    std::lock_guard<std::recursive_mutex> lock(PathsLock());
    InitSharedPaths();
    found = FindInFolders(NormalisedName(Name, StripFolder), path);
    folder = found ? ExtractFilePath(path) : SharedDllFolder;
  }
  // Libraries that the loaded one needs are looked for beside it.
  SetDllDirectory(folder.empty() ? nullptr : folder.c_str());
  // A bare name would go through the system's search order: refused.
  if (!found) return nullptr;
  UINT oldMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  TFPUState fpu;
  fpu.Save();
  HMODULE module = LoadLibrary(path.c_str());
  fpu.Restore();
  SetErrorMode(oldMode);
  return module;
}

namespace {
// The unit's initialisation computes the folders.
struct TSharedLibsInit {
  TSharedLibsInit() { InitSharedPaths(); }
} SharedLibsInit;
}  // namespace
