#include "win/WinLibrary.h"
#include "win/WinImports.h"
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
  return s;
}

std::string BaseName(const std::string& p) {
  size_t s = p.rfind('/');
  return s == std::string::npos ? p : p.substr(s + 1);
}

// The Windows system libraries the code may bind entries from.
const char* const kSystemDlls[] = {
    "kernel32.dll", "user32.dll", "gdi32.dll",   "shell32.dll", "ole32.dll",   "oleaut32.dll", "advapi32.dll",
    "comctl32.dll", "comdlg32.dll", "dwmapi.dll", "uxtheme.dll", "shcore.dll", "winmm.dll",    "msimg32.dll",
    "ntdll.dll",    "version.dll", "shlwapi.dll", "imm32.dll",
};
constexpr size_t kSystemCount = sizeof(kSystemDlls) / sizeof(kSystemDlls[0]);
char g_systemModules[kSystemCount];  // their pseudo handles

int SystemIndex(const std::string& name) {
  std::string l = Lower(BaseName(name));
  if (l.find('.') == std::string::npos) l += ".dll";
  for (size_t i = 0; i < kSystemCount; ++i)
    if (l == kSystemDlls[i]) return (int)i;
  return -1;
}

int SystemIndex(HMODULE h) {
  auto* p = reinterpret_cast<char*>(h);
  if (p >= g_systemModules && p < g_systemModules + kSystemCount) return (int)(p - g_systemModules);
  return -1;
}

std::mutex g_procLock;
std::map<std::pair<int, std::string>, void*>& Procs() {
  static auto* m = new std::map<std::pair<int, std::string>, void*>;
  return *m;
}

std::atomic<UINT> g_errorMode{0};
thread_local std::string t_loaderError;

// Path of a loaded library file with this base name (case-insensitive).
struct FindByName {
  std::string want;
  std::string found;
};

int FindCallback(dl_phdr_info* info, size_t, void* data) {
  auto* f = static_cast<FindByName*>(data);
  if (info->dlpi_name && *info->dlpi_name && Lower(BaseName(info->dlpi_name)) == f->want) {
    f->found = info->dlpi_name;
    return 1;
  }
  return 0;
}

}  // namespace

namespace orbit::win {

std::string MapLibraryName(const std::string& Name) {
  std::string base = BaseName(Name);
  size_t dot = base.rfind('.');
  if (dot == std::string::npos) return Name + ".so";
  if (Lower(base.substr(dot)) == ".dll") return Name.substr(0, Name.size() - 4) + ".so";
  return Name;
}

HMODULE ModuleOfAddress(const void* Address) {
  Dl_info info;
  if (!dladdr(Address, &info) || !info.dli_fname) return nullptr;
  // Libraries are found by their file; the program itself (whose entry
  // has no usable name) is what remains.
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0 && std::string(exe, (size_t)n) == info.dli_fname) return GetModuleHandle(nullptr);
  void* h = info.dli_fname[0] == '/' ? dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD) : nullptr;
  if (!h) return GetModuleHandle(nullptr);
  dlclose(h);  // no reference kept, like GetModuleHandle
  return reinterpret_cast<HMODULE>(h);
}

void RegisterSystemProc(const char* Dll, const char* Name, void* Proc) {
  int i = SystemIndex(std::string(Dll ? Dll : ""));
  if (i < 0 || !Name) return;
  std::lock_guard<std::mutex> g(g_procLock);
  Procs()[{i, std::string(Name)}] = Proc;
}

std::string detail::SystemDllOfProc(const void* Proc) {
  std::lock_guard<std::mutex> g(g_procLock);
  for (const auto& [key, proc] : Procs())
    if (proc == Proc) return kSystemDlls[key.first];
  return std::string();
}

std::string LastLoaderError() { return t_loaderError; }

}  // namespace orbit::win

HMODULE LoadLibrary(LPCSTR lpLibFileName) {
  t_loaderError.clear();
  if (!lpLibFileName || !*lpLibFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string name = lpLibFileName;
  if (name[0] != '/') {
    int sys = SystemIndex(name);
    if (sys >= 0 && name.find('/') == std::string::npos) return reinterpret_cast<HMODULE>(&g_systemModules[sys]);
    t_loaderError = "not an absolute path: " + name;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::string path = orbit::win::MapLibraryName(name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    t_loaderError = "no such library: " + path;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = dlerror();
    t_loaderError = e ? e : "cannot load " + path;
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(h);
}

HMODULE LoadLibraryEx(LPCSTR lpLibFileName, HANDLE, DWORD) { return LoadLibrary(lpLibFileName); }

BOOL FreeLibrary(HMODULE hLibModule) {
  if (!hLibModule) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (SystemIndex(hLibModule) >= 0) return TRUE;
  static void* program = dlopen(nullptr, RTLD_LAZY);
  if (hLibModule == program) return TRUE;
  if (dlclose(reinterpret_cast<void*>(hLibModule)) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  // Entries by ordinal (a small integer in place of the name) do not exist here.
  if (!hModule || !lpProcName || (uintptr_t)lpProcName < 0x10000) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  int sys = SystemIndex(hModule);
  if (sys >= 0) {
    std::lock_guard<std::mutex> g(g_procLock);
    auto it = Procs().find({sys, std::string(lpProcName)});
    if (it != Procs().end()) return it->second;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  dlerror();
  void* p = dlsym(reinterpret_cast<void*>(hModule), lpProcName);
  if (!p) SetLastError(ERROR_PROC_NOT_FOUND);
  return p;
}

HMODULE GetModuleHandle(LPCSTR lpModuleName) {
  if (!lpModuleName) {
    static void* program = dlopen(nullptr, RTLD_LAZY);
    return reinterpret_cast<HMODULE>(program);
  }
  std::string name = lpModuleName;
  int sys = SystemIndex(name);
  if (sys >= 0 && name.find('/') == std::string::npos) return reinterpret_cast<HMODULE>(&g_systemModules[sys]);
  std::string path = orbit::win::MapLibraryName(name);
  if (path[0] != '/') {
    FindByName f{Lower(path), {}};
    dl_iterate_phdr(FindCallback, &f);
    if (f.found.empty()) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    path = f.found;
  }
  void* h = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!h) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  dlclose(h);
  return reinterpret_cast<HMODULE>(h);
}

DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  std::string path;
  static void* program = dlopen(nullptr, RTLD_LAZY);
  if (!hModule || hModule == reinterpret_cast<HMODULE>(program)) {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) path.assign(buf, (size_t)n);
  } else if (int sys = SystemIndex(hModule); sys >= 0) {
    path = std::string("/") + kSystemDlls[sys];  // has no file; a stable name
  } else {
    link_map* lm = nullptr;
    if (dlinfo(reinterpret_cast<void*>(hModule), RTLD_DI_LINKMAP, &lm) == 0 && lm && lm->l_name) path = lm->l_name;
  }
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    if (lpFilename && nSize) lpFilename[0] = 0;
    return 0;
  }
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() + 1 > nSize) {
    std::memcpy(lpFilename, path.data(), nSize - 1);
    lpFilename[nSize - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::memcpy(lpFilename, path.c_str(), path.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return (DWORD)path.size();
}

UINT SetErrorMode(UINT uMode) { return g_errorMode.exchange(uMode); }
UINT GetErrorMode() { return g_errorMode.load(); }

namespace {
struct RegisterErrorMode {
  RegisterErrorMode() {
    orbit::win::RegisterSystemProc("kernel32.dll", "SetErrorMode", reinterpret_cast<void*>(&SetErrorMode));
  }
} g_registerErrorMode;
}  // namespace
BOOL SetDllDirectory(LPCSTR) { return TRUE; }
