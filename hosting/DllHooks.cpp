#include "hosting/DllHooks.h"

#include <map>
#include <memory>

#include "hosting/ApiHook.h"
#include "win/WinExceptions.h"
#include "win/WinMessageBox.h"

namespace {

UINT StubSetErrorMode(UINT) { return 0; }
int StubMessageBoxA(HWND, LPCSTR, LPCSTR, UINT) { return 0; }
int StubMessageBoxW(HWND, LPCWSTR, LPCWSTR, UINT) { return 0; }
int StubMessageBoxExA(HWND, LPCSTR, LPCSTR, UINT, WORD) { return 0; }
int StubMessageBoxExW(HWND, LPCWSTR, LPCWSTR, UINT, WORD) { return 0; }

struct THookedImport {
  const char* Dll;
  const char* Function;
  void* Stub;
  bool MessageBox;
};
const THookedImport kHookedImports[5] = {
    {"Kernel32.dll", "SetErrorMode", reinterpret_cast<void*>(&StubSetErrorMode), false},
    {"User32.dll", "MessageBoxA", reinterpret_cast<void*>(&StubMessageBoxA), true},
    {"User32.dll", "MessageBoxW", reinterpret_cast<void*>(&StubMessageBoxW), true},
    {"User32.dll", "MessageBoxExA", reinterpret_cast<void*>(&StubMessageBoxExA), true},
    {"User32.dll", "MessageBoxExW", reinterpret_cast<void*>(&StubMessageBoxExW), true},
};

struct TModuleHooks {
  int Holds = 0;                       // plug-ins that hooked the module
  std::unique_ptr<TApiHook> Hooks[5];  // as kHookedImports, none when not hooked
};
std::map<HMODULE, TModuleHooks>& ModuleHooks() {
  static auto* hooks = new std::map<HMODULE, TModuleHooks>;
  return *hooks;
}

LONG NullAccessHandler(PEXCEPTION_POINTERS Info) {
  const EXCEPTION_RECORD* r = Info->ExceptionRecord;
  if (r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r->NumberParameters >= 2 && r->ExceptionInformation[1] == 0)
    TerminateProcess(GetCurrentProcess(), 0);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void InstallPluginGuards(bool InstallHandler) {
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  if (InstallHandler) AddVectoredExceptionHandler(1, &NullAccessHandler);
}

void HookPluginModule(HMODULE Module, bool HookMessageBoxes) {
  TModuleHooks& m = ModuleHooks()[Module];
  ++m.Holds;
  for (int i = 0; i < 5; ++i) {
    const THookedImport& h = kHookedImports[i];
    if (m.Hooks[i] || (h.MessageBox && !HookMessageBoxes)) continue;
    m.Hooks[i] = std::make_unique<TApiHook>(h.Dll, h.Function, Module);
    m.Hooks[i]->Hook(h.Stub);
  }
}

void UnhookPluginModule(HMODULE Module) {
  auto it = ModuleHooks().find(Module);
  if (it == ModuleHooks().end() || --it->second.Holds > 0) return;
  TModuleHooks m = std::move(it->second);
  ModuleHooks().erase(it);
  for (std::unique_ptr<TApiHook>& h : m.Hooks) h.reset();  // writes the real address back
}
