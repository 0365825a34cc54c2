// The import table of a loaded module, read from its relocations: slots
// grouped by the module that holds their target, pseudo modules by their
// system name.
#include <gtest/gtest.h>

#include <algorithm>

#include "win/WinImports.h"
#include "win/WinMessageBox.h"
#include "win/Windows.h"

using orbit::win::ImportDescriptor;
using orbit::win::ModuleImportTable;

namespace {

const ImportDescriptor* Find(const std::vector<ImportDescriptor>& table, const std::string& name) {
  for (const ImportDescriptor& d : table)
    if (d.Name == name) return &d;
  return nullptr;
}

bool Holds(const ImportDescriptor* d, const void* target) {
  return d && std::any_of(d->Slots.begin(), d->Slots.end(), [&](void** s) { return *s == target; });
}

TEST(WinImports, TheProgramsSlotsAreGroupedByTheirTargetsModule) {
  // Called first, so that lazily bound slots are bound.
  SetErrorMode(GetErrorMode());
  testing::internal::CaptureStderr();
  MessageBoxA(nullptr, "text", "caption", 0);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(orbit::win::MapLibraryName("a.dll").empty());

  const auto table = ModuleImportTable(nullptr);
  struct Case {
    const char* module;
    const void* target;
  } cases[] = {
      {"kernel32.dll", reinterpret_cast<void*>(GetProcAddress(GetModuleHandle("kernel32.dll"), "SetErrorMode"))},
      {"user32.dll", reinterpret_cast<void*>(GetProcAddress(GetModuleHandle("user32.dll"), "MessageBoxA"))},
      {"liborbit_platform.so", reinterpret_cast<void*>(&orbit::win::MapLibraryName)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    ASSERT_NE(c.target, nullptr);
    EXPECT_TRUE(Holds(Find(table, c.module), c.target));
  }
  // An entry the layer offers under a system name is not listed under its library.
  EXPECT_FALSE(Holds(Find(table, "liborbit_platform.so"), cases[0].target));
  for (const ImportDescriptor& d : table) {
    EXPECT_FALSE(d.Name.empty());
    for (void** s : d.Slots) EXPECT_NE(*s, nullptr);
  }
}

TEST(WinImports, NoTableWithoutALoadedModule) {
  int local = 0;
  EXPECT_TRUE(ModuleImportTable(GetModuleHandle("kernel32.dll")).empty());
  EXPECT_TRUE(ModuleImportTable(reinterpret_cast<HMODULE>(&local)).empty());
}

}  // namespace
