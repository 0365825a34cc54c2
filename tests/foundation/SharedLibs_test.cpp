// The shared-library loader with real libraries placed in the three
// folders: which one wins, the registry roots, the name rules, nothing from
// the current directory, and the control words kept across a load.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <filesystem>
#include <string>

#include "foundation/SharedLibs.h"

namespace fs = std::filesystem;

namespace {

// Builds of one library that differ in what they export or do on loading. ORBIT_BIN_DIR is a
// string literal, joined to the rest of the path at compile time.
const std::string kFull = ORBIT_BIN_DIR "/vecmath_v2.so";
const std::string kMissing = ORBIT_BIN_DIR "/../testlibs/vecmath_missing/vecmath_v2.so";
const std::string kLegacy = ORBIT_BIN_DIR "/../testlibs/vecmath_legacy/vecmath_v2.so";
const std::string kFPLoad = ORBIT_BIN_DIR "/../testlibs/vecmath_fpload/vecmath_v2.so";

// Which of the three builds a module is.
std::string Kind(HMODULE m) {
  // "none" means that nothing was loaded, while "missing" below is a loaded module with neither
  // export.
  if (!m) return "none";
  if (GetProcAddress(m, "ippsFlip_16u_I")) return "full";
  if (GetProcAddress(m, "legacy90ippsFlip_16u_I")) return "legacy";
  return "missing";
}

// Builds two candidate folders and a registry below one temporary root. The loader keeps its
// folders in globals that outlive a test, so SetUp and TearDown both clear them. Tests set
// registry values first, then place libraries, then load.
class SharedLibs : public testing::Test {
 protected:
  fs::path Root, A, B;
  std::string Probe;  // base name of the library, unique per process
  // Full path of the copy beside the host program, empty when there is none. It lies outside Root,
  // so TearDown removes it separately.
  std::string HostCopy;

  void SetUp() override {
    char dir[] = "/tmp/orbit-sharedlibs-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    Root = dir;
    A = Root / "shared";
    B = Root / "engine";
    fs::create_directories(A);
    fs::create_directories(B);
    fs::create_directories(Root / "registry");
    setenv("ORBIT_REGISTRY_DIR", (Root / "registry").c_str(), 1);
    // The process id keeps test processes that run side by side from overwriting each other's copy
    // in the host folder, which they may share.
    Probe = "orbitprobe" + std::to_string(getpid());
    Reset();
  }

  void TearDown() override {
    if (!HostCopy.empty()) fs::remove(HostCopy);
    std::error_code ec;
    fs::remove_all(Root, ec);
    unsetenv("ORBIT_REGISTRY_DIR");
    Reset();
  }

  // Forgets the folders, so that the next load reads them again.
  static void Reset() {
    SharedDllFolder.clear();
    EngineFolder.clear();
    HostFolder.clear();
  }

  // Writes one text value, creating the key under the given root when needed. It doesn't touch
  // folders already read, so it has to come before InitSharedPaths or after Reset.
  static void SetValue(HKEY root, const char* name, const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(root, "Software\\Corvane\\Shared\\Paths", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value includes the closing zero, hence the + 1.
    ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            (DWORD)value.size() + 1),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  // Stores the library under the probe name, so the three builds differ by folder and content and
  // not by name.
  void Place(const std::string& lib, const fs::path& folder) {
    fs::copy_file(lib, folder / (Probe + ".so"), fs::copy_options::overwrite_existing);
  }

  void PlaceInHostFolder(const std::string& lib) {
    // Needed to fill HostFolder, but it fixes the other two folders as well. Registry values a
    // test relies on must be set before this call.
    InitSharedPaths();
    ASSERT_FALSE(HostFolder.empty());
    HostCopy = HostFolder + Probe + ".so";
    fs::copy_file(lib, HostCopy, fs::copy_options::overwrite_existing);
  }

  // The module is asked for its exports before it is freed, and freed so that the next call has to
  // search again.
  std::string LoadKind(const std::string& name) {
    HMODULE m = LoadSharedDll(name, true);
    std::string k = Kind(m);
    if (m) FreeLibrary(m);
    return k;
  }
};

// Starts with a different build in each folder and deletes the winner step by step, so the kind
// that loads moves from full to missing to legacy to none.
TEST_F(SharedLibs, SharedFolderThenEngineFolderThenHostFolder) {
  SetValue(HKEY_CURRENT_USER, "Shared DLLs", A.string());
  // This value names a file, which need not exist; the folder part, B with a closing slash, is
  // what the loader keeps.
  SetValue(HKEY_CURRENT_USER, "Tarnwell engine", (B / "engine.bin").string());
  PlaceInHostFolder(kLegacy);
  Place(kFull, A);
  Place(kMissing, B);
  EXPECT_EQ(SharedDllFolder, A.string() + "/");
  EXPECT_EQ(EngineFolder, B.string() + "/");

  // A name with a folder is searched by its file name only.
  const std::string name = "some/other/folder/" + Probe + ".dll";
  String path;
  FindSharedDll(name, true, path);
  EXPECT_EQ(path, (A / (Probe + ".so")).string());
  EXPECT_EQ(LoadKind(name), "full");
  fs::remove(A / (Probe + ".so"));
  EXPECT_EQ(LoadKind(name), "missing");
  fs::remove(B / (Probe + ".so"));
  EXPECT_EQ(LoadKind(name), "legacy");
  fs::remove(HostCopy);
  EXPECT_EQ(LoadKind(name), "none");
  // With no copy left the result is the bare file name, without any folder.
  FindSharedDll(name, true, path);
  EXPECT_EQ(path, Probe + ".so");
}

TEST_F(SharedLibs, CurrentUserFirstThenLocalMachine) {
  SetValue(HKEY_LOCAL_MACHINE, "Shared DLLs", B.string());
  InitSharedPaths();
  EXPECT_EQ(SharedDllFolder, B.string() + "/");
  // Without this the folder found under the local machine would stay and the new value would go
  // unread.
  Reset();
  // The slash at the end must not be doubled; the first value had none and gets one.
  SetValue(HKEY_CURRENT_USER, "Shared DLLs", A.string() + "/");
  InitSharedPaths();
  EXPECT_EQ(SharedDllFolder, A.string() + "/");
  // Once known, the folders stay.
  SetValue(HKEY_CURRENT_USER, "Shared DLLs", B.string());
  InitSharedPaths();
  EXPECT_EQ(SharedDllFolder, A.string() + "/");
}

// With no shared value in the registry, GetSharedDllFolder reports an empty text, while
// InitSharedPaths puts the engine's folder in that place. The path calls work on text alone: the
// bin folder is created later in the test.
TEST_F(SharedLibs, EngineFolderStandsInForTheSharedFolder) {
  SetValue(HKEY_LOCAL_MACHINE, "Tarnwell engine", (B / "bin" / "x.exe").string());
  String path, folder;
  GetEngineDllPath(path);
  EXPECT_EQ(path, (B / "bin" / "TWEngine.dll").string());
  GetEngineFolder(folder);
  EXPECT_EQ(folder, (B / "bin").string() + "/");
  GetSharedDllFolder(folder);
  EXPECT_EQ(folder, "");
  InitSharedPaths();
  EXPECT_EQ(SharedDllFolder, EngineFolder);
  fs::create_directories(B / "bin");
  Place(kMissing, B / "bin");
  EXPECT_EQ(LoadKind(Probe), "missing");
}

TEST_F(SharedLibs, NothingIsLoadedFromTheCurrentDirectory) {
  // The library sits in the current directory and in a folder named by a
  // relative registry value; neither counts.
  const fs::path cwd = fs::current_path();
  fs::create_directories(Root / "rel");
  Place(kFull, Root);
  Place(kFull, Root / "rel");
  SetValue(HKEY_CURRENT_USER, "Shared DLLs", "rel");
  ASSERT_EQ(chdir(Root.c_str()), 0);
  HMODULE m = LoadSharedDll(Probe, true);
  HMODULE m2 = LoadSharedDll("./" + Probe + ".dll", false);
  // Goes back before the results are checked, so a failed check doesn't leave later tests in a
  // folder that TearDown deletes.
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  EXPECT_EQ(m, nullptr);
  EXPECT_EQ(m2, nullptr);
  if (m) FreeLibrary(m);
  if (m2) FreeLibrary(m2);
}

// The extension is matched without regard to case. The dot in "sub.d" belongs to a folder and
// doesn't count as one, and a name that already carries .so.2 stays as it is. None of these files
// exists, so the name comes back with no search folder in front.
TEST_F(SharedLibs, NamesGetTheirExtensionAndThePlatformSuffix) {
  struct Case { const char* name; bool strip; const char* path; };
  const Case cases[] = {
      {"LAMEEnc", true, "LAMEEnc.so"},
      {"LAMEEnc.dll", true, "LAMEEnc.so"},
      {"Codec.DLL", true, "Codec.so"},
      {"sub/dir/Codec.dll", true, "Codec.so"},
      {"sub/dir/Codec.dll", false, "sub/dir/Codec.so"},
      {"sub.d/Codec", true, "Codec.so"},
      {"libfoo.so.2", true, "libfoo.so.2"},
  };
  InitSharedPaths();
  for (const Case& c : cases) {
    String path;
    FindSharedDll(c.name, c.strip, path);
    EXPECT_EQ(path, c.path) << c.name;
  }
  struct Slash { const char* in; const char* out; };
  // An empty path stays empty; a slash added to it would turn it into the root folder.
  const Slash slashes[] = {{"", ""}, {"/a", "/a/"}, {"/a/", "/a/"}};
  for (const Slash& s : slashes) {
    String t = s.in;
    IncludeBackslash(t);
    EXPECT_EQ(t, s.out);
  }
}

TEST_F(SharedLibs, ControlWordsAreKeptAcrossTheLoad) {
  SetValue(HKEY_CURRENT_USER, "Shared DLLs", A.string());
  Place(kFPLoad, A);
  // The mask drops the six lowest bits of MXCSR, sticky exception flags that ordinary arithmetic
  // may set. Masks, rounding and flush bits remain.
  const unsigned csrBefore = _mm_getcsr() & 0xFFC0u;
  uint16_t cwBefore = 0, cwAfter = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(cwBefore));
  UINT mode = SetErrorMode(0x0001);
  HMODULE m = LoadSharedDll(Probe, true);
  ASSERT_NE(m, nullptr);
  __asm__ __volatile__("fnstcw %0" : "=m"(cwAfter));
  EXPECT_EQ(_mm_getcsr() & 0xFFC0u, csrBefore);
  EXPECT_EQ(cwAfter, cwBefore);
  // SetErrorMode returns the mode it replaces, so this one call checks the value and puts the old
  // mode back.
  EXPECT_EQ(SetErrorMode(mode), 0x0001u);  // the error mode is back too
  FreeLibrary(m);

  // The library does change them when loaded without the loader.
  fs::copy_file(kFPLoad, Root / "direct.so");
  HMODULE d = LoadLibrary((Root / "direct.so").c_str());
  ASSERT_NE(d, nullptr);
  // Bits 13 and 14 hold the rounding mode. That they change here shows that the equal values above
  // are the loader's work.
  EXPECT_NE(_mm_getcsr() & 0x6000u, csrBefore & 0x6000u);
  // Nothing restores the words after a direct load, so the test does it by hand to protect the
  // tests that follow.
  _mm_setcsr(csrBefore);
  __asm__ __volatile__("fldcw %0" : : "m"(cwBefore));
  FreeLibrary(d);
}

}  // namespace
