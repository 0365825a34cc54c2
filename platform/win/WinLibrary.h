// Dynamic libraries. A requested "NAME.dll" (any case of the extension) is
// loaded as "NAME.so" from the same folder, and a name without extension
// gets ".so". Only absolute paths are loaded: callers build them from the
// folders they search, and the current directory is never searched.
//
// The system libraries the code binds optional entries from ("user32.dll",
// "kernel32.dll", "dwmapi.dll", ...) are pseudo modules of the layer:
// LoadLibrary and GetModuleHandle give them by bare name, and
// GetProcAddress finds in them only what the layer registered with
// RegisterSystemProc (anything else reads as "not available").
#pragma once
#include <string>
#include "win/WinTypes.h"

typedef void* FARPROC;

HMODULE LoadLibrary(LPCSTR lpLibFileName);
inline HMODULE LoadLibraryA(LPCSTR n) { return LoadLibrary(n); }
HMODULE LoadLibraryEx(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
BOOL FreeLibrary(HMODULE hLibModule);
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// Null: the program; an absolute path or a file name: a library already
// loaded (no reference taken); a system library name: its pseudo module.
HMODULE GetModuleHandle(LPCSTR lpModuleName);
inline HMODULE GetModuleHandleA(LPCSTR n) { return GetModuleHandle(n); }
// The file of a module (null: the program). Truncates to nSize - 1
// characters with ERROR_INSUFFICIENT_BUFFER; returns the characters written.
DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
inline DWORD GetModuleFileNameA(HMODULE h, LPSTR f, DWORD n) { return GetModuleFileName(h, f, n); }

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOALIGNMENTFAULTEXCEPT 0x0004
#define SEM_NOOPENFILEERRORBOX 0x8000
// The mode is only remembered: Linux shows no error boxes.
UINT SetErrorMode(UINT uMode);
UINT GetErrorMode();
// Accepted and ignored: libraries find their neighbours through their own
// run path.
BOOL SetDllDirectory(LPCSTR lpPathName);
inline BOOL SetDllDirectoryA(LPCSTR p) { return SetDllDirectory(p); }

namespace orbit::win {
// The file that LoadLibrary(Name) would open.
std::string MapLibraryName(const std::string& Name);
// The module holding Address (null when none does).
HMODULE ModuleOfAddress(const void* Address);
namespace detail {
namespace {
// One per translation unit, so its address lies in the including module.
inline void ModuleAnchor() {}
}  // namespace
}  // namespace detail
// The module (program or library) whose code calls this, the module's own
// instance handle.
namespace {
inline HMODULE ThisModule() { return ModuleOfAddress(reinterpret_cast<const void*>(&detail::ModuleAnchor)); }
}  // namespace
// Makes Proc findable as Name in the pseudo module of the system library Dll.
void RegisterSystemProc(const char* Dll, const char* Name, void* Proc);
// The loader's message for the calling thread's last failed LoadLibrary.
std::string LastLoaderError();
}  // namespace orbit::win
