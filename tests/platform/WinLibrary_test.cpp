/*
 * Loads a small test library through the Windows loader calls and checks how DLL names become .so
 * paths, which names are refused, and how handles relate to files and to the layer's own system
 * modules. The tests build absolute paths from one library folder, look up entries by name and
 * cast them to the function types declared below. Error codes are read right after the call that
 * sets them, before another loader call can replace them.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <string>
#include "win/Windows.h"

namespace {
const std::string kDir = ORBIT_TESTLIB_DIR;
typedef int (*AddFn)(int, int);
typedef HMODULE (*WhoFn)();
}  // namespace

TEST(WinLibrary, LoadsByDllNameFromAnAbsoluteFolder) {
  for (const char* name : {"/OrbitTestLib.dll", "/OrbitTestLib.DLL", "/OrbitTestLib"}) {
    HMODULE h = LoadLibrary((kDir + name).c_str());
    ASSERT_NE(h, nullptr) << name << ": " << orbit::win::LastLoaderError();
    auto add = reinterpret_cast<AddFn>(GetProcAddress(h, "OrbitTestAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(GetProcAddress(h, "NoSuchEntry"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(h));
  }
  // The extension is recognised in any case, and just at the end of the path: the ".dll" inside
  // the folder name "/a.dll" stays, and "b" gets ".so" appended.
  EXPECT_EQ(orbit::win::MapLibraryName("/a/vecmath_v2.Dll"), "/a/vecmath_v2.so");
  EXPECT_EQ(orbit::win::MapLibraryName("/a.dll/b"), "/a.dll/b.so");
}

TEST(WinLibrary, RefusesBareAndMissingNames) {
  // Even from inside the library's own folder a bare name is not searched.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The working directory belongs to the whole process, so it is saved first and put back for the
  // tests that follow.
  ASSERT_EQ(chdir(kDir.c_str()), 0);
  EXPECT_EQ(LoadLibrary("OrbitTestLib.dll"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibrary("./OrbitTestLib.dll"), nullptr);
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(LoadLibrary((kDir + "/Missing.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibrary(""), nullptr);
  EXPECT_EQ(LoadLibrary(nullptr), nullptr);
}

TEST(WinLibrary, ModuleHandlesAndFileNames) {
  HMODULE h = LoadLibrary((kDir + "/OrbitTestLib.dll").c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetModuleHandle((kDir + "/OrbitTestLib.dll").c_str()), h);
  EXPECT_EQ(GetModuleHandle("orbittestlib.dll"), h);  // a loaded library by file name

  // The library finds its own module and file.
  auto who = reinterpret_cast<WhoFn>(GetProcAddress(h, "OrbitTestWhoAmI"));
  ASSERT_NE(who, nullptr);
  EXPECT_EQ(who(), h);
  char buf[MAX_PATH];
  DWORD n = GetModuleFileName(who(), buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n), kDir + "/OrbitTestLib.so");
  // Five bytes hold four characters and the terminator. The return value is the buffer size, 5,
  // and not the four characters copied.
  n = GetModuleFileName(h, buf, 5);  // truncated and terminated
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(buf), kDir.substr(0, 4));

  n = GetModuleFileName(nullptr, buf, sizeof buf);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::string(buf, n).substr(std::string(buf, n).rfind('/') + 1), "platform_tests");
  EXPECT_EQ(orbit::win::ThisModule(), GetModuleHandle(nullptr));
  // The GetModuleHandle calls above took no reference, so this one call undoes the one LoadLibrary
  // and unloads the library.
  FreeLibrary(h);
  EXPECT_EQ(GetModuleHandle("orbittestlib.dll"), nullptr);  // unloaded
}

TEST(WinLibrary, SystemLibrariesAreModulesOfTheLayer) {
  HMODULE user32 = GetModuleHandle("User32.dll");
  ASSERT_NE(user32, nullptr);
  EXPECT_EQ(LoadLibrary("user32.DLL"), user32);
  EXPECT_EQ(GetProcAddress(user32, "LogicalToPhysicalPoint"), nullptr);  // not available
  // The address stays registered after the test ends, so it must be static.
  static int marker;
  orbit::win::RegisterSystemProc("User32.dll", "OrbitTestProc", &marker);
  EXPECT_EQ(GetProcAddress(user32, "OrbitTestProc"), &marker);
  EXPECT_EQ(GetProcAddress(GetModuleHandle("kernel32.dll"), "OrbitTestProc"), nullptr);
  EXPECT_TRUE(FreeLibrary(user32));

  UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
  // SetErrorMode returns the mode it replaces, so this call restores the old one and reads back
  // the one just set.
  EXPECT_EQ(SetErrorMode(old), (UINT)SEM_FAILCRITICALERRORS);
  EXPECT_TRUE(SetDllDirectory("/nowhere"));
}
