// One redirected import: the slot found by module and function, the
// replacement written into it and the real address written back, and the
// imports that are not found.
#include <gtest/gtest.h>

#include "hosting/ApiHook.h"
#include "hosting/support/GuardTest.h"
#include "vcl/Forms.h"
#include "win/WinMemory.h"
#include "win/WinMessageBox.h"

using guardtest::TGuardProbe;

namespace {

int Replacement(HWND, LPCWSTR, LPCWSTR, UINT) { return 55; }
UINT ReplacementErrorMode(UINT) { return 66; }

TEST(ApiHook, HookRedirectsTheImportAndUnhookGivesItBack) {
  TGuardProbe probe("GuardProbe");
  ASSERT_NE(probe.Module, nullptr);
  std::string output;
  {
    TApiHook hook("User32.dll", "MessageBoxW", probe.Module);
    EXPECT_EQ(hook.TargetModule, probe.Module);
    EXPECT_EQ(hook.RealAddress, reinterpret_cast<void*>(&MessageBoxW));
    ASSERT_NE(hook.Entry, nullptr);
    EXPECT_EQ(*hook.Entry, hook.RealAddress);
    EXPECT_FALSE(hook.Hooked);

    EXPECT_TRUE(hook.Hook(reinterpret_cast<void*>(&Replacement)));
    EXPECT_TRUE(hook.Hooked);
    EXPECT_EQ(probe.ShowBox(kBoxW, "hello", output), 55);
    EXPECT_EQ(output, "");
    EXPECT_EQ(probe.ShowBox(kBoxA, "hello", output), IDOK);  // the other imports stay
    EXPECT_EQ(output, "Probe: hello\n");

    hook.Unhook();
    EXPECT_FALSE(hook.Hooked);
    EXPECT_EQ(*hook.Entry, hook.RealAddress);
    // The slot's page is read-only again (the probe's slots are bound at load).
    DWORD old = 0;
    EXPECT_TRUE(VirtualProtect(hook.Entry, sizeof(void*), PAGE_READONLY, &old));
    EXPECT_EQ(old, (DWORD)PAGE_READONLY);
    EXPECT_TRUE(hook.Hook(reinterpret_cast<void*>(&Replacement)));
  }
  // Destroyed hooked: the real function again.
  EXPECT_EQ(probe.ShowBox(kBoxW, "again", output), IDOK);
  EXPECT_EQ(output, "Probe: again\n");
}

TEST(ApiHook, TheModuleNameIsComparedInLowerCaseAndTheProgramIsTheDefault) {
  TGuardProbe probe("GuardProbe");
  TApiHook upper("KERNEL32.DLL", "SetErrorMode", probe.Module);
  ASSERT_NE(upper.Entry, nullptr);
  ASSERT_TRUE(upper.Hook(reinterpret_cast<void*>(&ReplacementErrorMode)));
  EXPECT_EQ(probe.SetErrorMode(0), 66u);
  upper.Unhook();

  SetErrorMode(GetErrorMode());  // the program's own import, bound
  TApiHook program("kernel32.dll", "SetErrorMode");
  EXPECT_EQ(program.TargetModule, GetModuleHandle(nullptr));
  EXPECT_NE(program.Entry, nullptr);
}

TEST(ApiHook, ImportsNotFoundAreNeverWritten) {
  TGuardProbe probe("GuardProbe");
  TGuardProbe own("GuardProbeOwnKernel");
  struct Case {
    const char* name;
    const char* dll;
    const char* function;
    HMODULE module;
    bool real;  // a real address is found
  } cases[] = {
      {"not imported", "user32.dll", "GetPhysicalCursorPos", probe.Module, true},
      {"another library's SetErrorMode", "kernel32.dll", "SetErrorMode", own.Module, true},
      {"unknown function", "user32.dll", "NoSuchFunction", probe.Module, false},
      {"unknown library", "nosuch.dll", "SetErrorMode", probe.Module, false},
      {"wrong library", "kernel32.dll", "MessageBoxW", probe.Module, false},
      {"a pseudo module's imports", "kernel32.dll", "SetErrorMode", GetModuleHandle("user32.dll"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TApiHook hook(c.dll, c.function, c.module);
    EXPECT_EQ(hook.RealAddress != nullptr, c.real);
    EXPECT_EQ(hook.Entry, nullptr);
    EXPECT_FALSE(hook.Hook(reinterpret_cast<void*>(&ReplacementErrorMode)));
    EXPECT_FALSE(hook.Hooked);
    hook.Unhook();
  }
  EXPECT_EQ(own.SetErrorMode(0), GUARD_PROBE_KERNEL_ANSWER);  // its own library answers
}

}  // namespace
