#include "hosting/ApiHook.h"

#include "win/WinImports.h"
#include "win/WinMemory.h"

TApiHook::TApiHook(const String& ModuleName, const String& FunctionName, HMODULE ATargetModule) {
  TargetModule = ATargetModule ? ATargetModule : GetModuleHandle(nullptr);
  HMODULE source = GetModuleHandle(ModuleName.c_str());
  RealAddress = source ? reinterpret_cast<void*>(GetProcAddress(source, FunctionName.c_str())) : nullptr;
  if (!RealAddress) return;
  const String wanted = LowerCase(ModuleName);
  for (const orbit::win::ImportDescriptor& d : orbit::win::ModuleImportTable(TargetModule)) {
    if (LowerCase(d.Name) != wanted) continue;
    for (void** slot : d.Slots)
      if (*slot == RealAddress) {
        Entry = slot;
        break;
      }
    break;
  }
}

TApiHook::~TApiHook() { Unhook(); }

namespace {
// Writes Value into Slot with the page made writable for the moment.
bool WriteSlot(void** Slot, void* Value) {
  DWORD old;
  if (!VirtualProtect(Slot, sizeof(void*), PAGE_READWRITE, &old)) return false;
  *Slot = Value;
  VirtualProtect(Slot, sizeof(void*), old, &old);
  return true;
}
}  // namespace

bool TApiHook::Hook(void* Replacement) {
  Hooked = false;
  if (!Entry) return false;
  Hooked = WriteSlot(Entry, Replacement);
  return Hooked;
}

void TApiHook::Unhook() {
  if (Entry && Hooked) WriteSlot(Entry, RealAddress);
  Hooked = false;
}
