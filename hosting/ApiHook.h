// One redirected import of a loaded module: Create finds the module's
// import slot that holds the real address of a function of a named
// library; Hook writes a replacement into it, Unhook (and the destructor)
// writes the real address back. A function the module does not import
// leaves the hook without Entry, and then nothing is ever written.
#pragma once
#include "vcl/SysObject.h"
#include "vcl/SysUtils.h"
#include "win/Windows.h"

class TApiHook : public TObject {
 public:
  // TargetModule null: the program.
  TApiHook(const String& ModuleName, const String& FunctionName, HMODULE TargetModule = nullptr);
  ~TApiHook() override;
  TApiHook(const TApiHook&) = delete;
  TApiHook& operator=(const TApiHook&) = delete;

  // True when the entry was found and written.
  bool Hook(void* Replacement);
  void Unhook();

  bool Hooked = false;             // the entry holds the replacement
  void** Entry = nullptr;          // the import slot found, or none
  HMODULE TargetModule = nullptr;  // the module whose imports change
  void* RealAddress = nullptr;     // written back by Unhook
};
