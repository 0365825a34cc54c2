// The import table of a loaded module, read from its dynamic relocations:
// every slot the loader filled with the address of a function or object of
// another module (JUMP_SLOT and GLOB_DAT relocations), grouped by the
// module that holds the target. A group is named "kernel32.dll",
// "user32.dll", ... when the target is an entry of that pseudo module
// (RegisterSystemProc), else by the file name of the library that holds it.
//
// Slots are read as they are now: one the loader has not bound yet (lazy
// binding) or one that has been redirected counts under the module it
// points into; null slots (absent weak symbols) are left out.
#pragma once
#include <string>
#include <vector>

#include "win/WinTypes.h"

namespace orbit::win {

struct ImportDescriptor {
  std::string Name;
  std::vector<void**> Slots;  // in relocation order, call slots first
};

// In order of first appearance; empty for a pseudo module or a handle that
// is no loaded module. Null: the program.
std::vector<ImportDescriptor> ModuleImportTable(HMODULE Module);

namespace detail {
// The system library ("kernel32.dll", lower case) whose pseudo module
// offers Proc; empty when none does (WinLibrary).
std::string SystemDllOfProc(const void* Proc);
}  // namespace detail

}  // namespace orbit::win
