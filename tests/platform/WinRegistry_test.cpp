/*
 * Exercises the registry calls against the text files that back them, checking both the results of
 * the calls and the bytes on disk. A test first sets up a ScopedRegistry, whose folder holds
 * user.reg for the current user and machine.reg for the local machine, and then goes through the
 * small helpers for creating, opening, setting and reading. Some tests write the file by hand and
 * read it through the calls, others go the opposite way. Key handles are closed by hand. The last
 * test forks a child that dies in the middle of a write, to check what the next writer finds.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/support/TempDir.h"
#include "win/Windows.h"

namespace {

// A failure is recorded but does not stop the test, and the null handle is then returned. The
// caller closes the key.
HKEY Create(HKEY root, const char* path) {
  HKEY k = nullptr;
  EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS) << path;
  return k;
}

// Any failure comes back as nullptr, whatever the error code was. The default access only reads,
// so a caller that wants to write must pass KEY_ALL_ACCESS.
HKEY Open(HKEY root, const char* path, REGSAM sam = KEY_READ) {
  HKEY k = nullptr;
  return RegOpenKeyEx(root, path, 0, sam, &k) == ERROR_SUCCESS ? k : nullptr;
}

// Stores the bytes exactly as given; for text the caller must include the terminating NUL if the
// value is to have one.
void Set(HKEY k, const char* name, DWORD type, const std::string& bytes) {
  EXPECT_EQ(RegSetValueEx(k, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()), (DWORD)bytes.size()),
            ERROR_SUCCESS);
}

// (type, bytes) of a value, or type REG_NONE with "missing".
std::pair<DWORD, std::string> Get(HKEY k, const char* name) {
  DWORD type = 0, size = 0;
  // The first call, without a buffer, only asks for the type and size; the second fetches the
  // data.
  if (RegQueryValueEx(k, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {REG_NONE, "missing"};
  std::string data(size, '\0');
  EXPECT_EQ(RegQueryValueEx(k, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size), ERROR_SUCCESS);
  data.resize(size);
  return {type, data};
}

// The bytes are in the machine's own order, and the explicit length 4 keeps zero bytes: 42 is 2a
// 00 00 00 on a little-endian machine.
std::string Dword(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

std::vector<std::string> SubKeys(HKEY k) {
  std::vector<std::string> r;
  char name[256];
  for (DWORD i = 0;; ++i) {
    // The length goes in as the buffer's capacity and comes out as the name's length without the
    // NUL, so it must be reset on every turn or a longer name after a short one would not fit.
    DWORD n = sizeof name;
    if (RegEnumKeyEx(k, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    r.emplace_back(name, n);
  }
  return r;
}

}  // namespace

TEST(WinRegistry, EveryValueTypeSurvivesTheStoreFile) {
  ScopedRegistry reg;
  // The data is a std::string with its own length, so embedded NULs and a missing terminator can
  // be told apart.
  struct Case { const char* name; DWORD type; std::string bytes; };
  // The values are chosen to tempt a text format into changing them: quotes, percent signs, line
  // breaks, text without a NUL, a REG_DWORD of two bytes, a type number with no name, and the
  // unnamed default value. Each must come back with the same type and length.
  const std::vector<Case> cases = {
      {"Text", REG_SZ, std::string("C:\\Temp\\ \"quoted\" 100% \xC3\xA9\n") + '\0'},
      {"Empty text", REG_SZ, std::string(1, '\0')},
      {"No terminator", REG_SZ, "abc"},
      {"Expand", REG_EXPAND_SZ, std::string("%HOME%/x") + '\0'},
      {"Count", REG_DWORD, Dword(0xDEADBEEF)},
      {"Short dword", REG_DWORD, "\x01\x02"},
      {"Blob", REG_BINARY, std::string("\x00\x01\xFF\n\"%", 6)},
      {"Empty blob", REG_BINARY, ""},
      {"Multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5)},
      {"Odd \"name\" 50%\t", 0x1234, "q"},
      {"", REG_SZ, std::string("default") + '\0'},
  };
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Corvane\\Shared\\Plugins\\Vantel Orbit Controller");
  for (const Case& c : cases) Set(k, c.name, c.type, c.bytes);
  // Brackets delimit key lines and the percent sign starts an escape in the file, so this name has
  // to be escaped to survive.
  HKEY odd = Create(k, "Tools\\Key [with] %brackets%");
  Set(odd, "v", REG_DWORD, Dword(7));
  RegCloseKey(odd);
  RegCloseKey(k);

  // Read from a copy under a new folder, so nothing can come from memory.
  TempDir copy;
  std::filesystem::copy_file(reg.Dir().File("user.reg"), copy.File("user.reg"));
  setenv("ORBIT_REGISTRY_DIR", copy.Path().c_str(), 1);
  // The path is spelled in another case than at creation, so this lookup also shows that key names
  // ignore case.
  k = Open(HKEY_CURRENT_USER, "software\\CORVANE\\shared\\plugins\\vantel orbit controller");
  ASSERT_NE(k, nullptr);
  for (const Case& c : cases) {
    auto [type, bytes] = Get(k, c.name);
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(bytes, c.bytes) << c.name;
  }
  HKEY tools = Open(k, "Tools");
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(SubKeys(tools), std::vector<std::string>{"Key [with] %brackets%"});
  RegCloseKey(tools);
  RegCloseKey(k);
}

TEST(WinRegistry, ReadsAHandWrittenStore) {
  ScopedRegistry reg;
  // The escapes decode to a quote (%22) and a percent sign (%25), hex(3) is REG_BINARY, and
  // 0000002a is 42. Comments, blank lines and a line ending in CR LF must be accepted.
  reg.Dir().Write("user.reg",
                  "ORBIT-REGISTRY 1\n"
                  "; a comment\n"
                  "\n"
                  "[Software\\Corvane\\Shared\\Paths]\n"
                  "\"Shared DLLs\"=sz:\"/opt/corvane/shared\"\n"
                  "\"Quote%22d\"=sz:\"100%25\"\n"
                  "\"Flags\"=dword:0000002a\n"
                  "\"Raw\"=hex(3):00ff10\r\n");
  HKEY k = Open(HKEY_CURRENT_USER, "Software\\Corvane\\Shared\\Paths");
  ASSERT_NE(k, nullptr);
  // Text in the sz form gains its NUL on reading: 19 characters in the file become 20 bytes.
  EXPECT_EQ(Get(k, "Shared DLLs"), (std::pair<DWORD, std::string>{REG_SZ, std::string("/opt/corvane/shared\0", 20)}));
  EXPECT_EQ(Get(k, "Quote\"d"), (std::pair<DWORD, std::string>{REG_SZ, std::string("100%\0", 5)}));
  EXPECT_EQ(Get(k, "flags"), (std::pair<DWORD, std::string>{REG_DWORD, Dword(42)}));
  EXPECT_EQ(Get(k, "Raw"), (std::pair<DWORD, std::string>{REG_BINARY, std::string("\x00\xff\x10", 3)}));
  RegCloseKey(k);
  // The ancestors of a stored key exist too.
  EXPECT_EQ(SubKeys(HKEY_CURRENT_USER), std::vector<std::string>{"Software"});
}

TEST(WinRegistry, WritesTheDocumentedTextForm) {
  ScopedRegistry reg;
  HKEY k = Create(HKEY_CURRENT_USER, "A\\B");
  Set(k, "S", REG_SZ, std::string("x\"y\0", 4));
  Set(k, "D", REG_DWORD, Dword(0x2a));
  Set(k, "H", REG_BINARY, "\x01\xab");
  RegCloseKey(k);
  // The parent key A gets a section of its own although it has no values. The values stand in the
  // order they were set, not sorted by name, and the text loses its NUL because the sz form
  // implies it.
  EXPECT_EQ(reg.Dir().Read("user.reg"),
            "ORBIT-REGISTRY 1\n"
            "\n[A]\n"
            "\n[A\\B]\n"
            "\"S\"=sz:\"x%22y\"\n"
            "\"D\"=dword:0000002a\n"
            "\"H\"=hex(3):01ab\n");
}

TEST(WinRegistry, QueriesReportSizesAndMissingValues) {
  ScopedRegistry reg;
  HKEY k = Create(HKEY_CURRENT_USER, "Q");
  Set(k, "Name", REG_SZ, std::string("hello\0", 6));
  // Three bytes are too few for "hello" and its NUL. The call must fail yet still report the 6
  // bytes needed, so that a caller can retry with a larger buffer.
  DWORD type = 0, size = 3;
  char small[3];
  EXPECT_EQ(RegQueryValueEx(k, "Name", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(RegQueryValueEx(k, "Other", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Q\\Missing"), nullptr);
  // This handle was never handed out; the calls have to reject it with an error rather than follow
  // it as a pointer.
  HKEY bogus = reinterpret_cast<HKEY>(0x1234);
  EXPECT_EQ(RegQueryValueEx(bogus, "Name", nullptr, &type, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);

  char name[8];
  // "Name" needs five characters with its NUL, so a capacity of 2 fails; the length is set again
  // before the retry.
  DWORD n = 2;
  EXPECT_EQ(RegEnumValue(k, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  n = sizeof name;
  EXPECT_EQ(RegEnumValue(k, 0, name, &n, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::string(name, n), "Name");
  EXPECT_EQ(RegEnumValue(k, 1, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  // Both counts start at 9, so a call that succeeds without filling them in would be noticed.
  DWORD subKeys = 9, values = 9;
  EXPECT_EQ(RegQueryInfoKey(k, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 0u);
  EXPECT_EQ(values, 1u);
  RegCloseKey(k);
}

TEST(WinRegistry, KeysEnumerateDeleteAndRespectReadOnlyHandles) {
  ScopedRegistry reg;
  // Creating a deep path creates the keys above it too, and they stay after the handle is closed.
  RegCloseKey(Create(HKEY_CURRENT_USER, "Root\\Beta\\Deep"));
  RegCloseKey(Create(HKEY_CURRENT_USER, "Root\\alpha"));
  // This name begins with "Root" but is no child of it; a tree delete that compared bare prefixes
  // would remove it as well.
  RegCloseKey(Create(HKEY_CURRENT_USER, "Root Sibling"));
  HKEY root = Open(HKEY_CURRENT_USER, "ROOT");
  ASSERT_NE(root, nullptr);
  // Sub-keys are listed sorted without regard to case. Plain byte order would put "Beta" before
  // "alpha".
  EXPECT_EQ(SubKeys(root), (std::vector<std::string>{"alpha", "Beta"}));

  // The handle was opened for reading only, so the write is refused; the key is opened again with
  // full access below.
  EXPECT_EQ(RegSetValueEx(root, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>("abcd"), 4), ERROR_ACCESS_DENIED);
  RegCloseKey(root);
  root = Open(HKEY_CURRENT_USER, "Root", KEY_ALL_ACCESS);
  // A single-key delete refuses a key that still has children, so the leaf has to go first.
  // RegDeleteTree below takes the whole branch at once.
  EXPECT_EQ(RegDeleteKey(root, "Beta"), ERROR_ACCESS_DENIED);  // has a sub-key
  EXPECT_EQ(RegDeleteKey(root, "Beta\\Deep"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(root, "Beta\\Deep"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(Create(root, "Beta\\Deep2\\Deeper"));
  EXPECT_EQ(RegDeleteTree(root, "beta"), ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(root), std::vector<std::string>{"alpha"});
  Set(root, "v", REG_DWORD, Dword(1));
  EXPECT_EQ(RegDeleteValue(root, "V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(root, "V"), ERROR_FILE_NOT_FOUND);
  HKEY sibling = Open(HKEY_CURRENT_USER, "Root Sibling");
  EXPECT_NE(sibling, nullptr);  // untouched by the tree delete
  RegCloseKey(sibling);

  // This handle is opened before the tree goes, to show what a surviving handle sees: calls on it
  // report a deleted key, not an invalid handle, and a write must not bring the key back.
  HKEY alpha = Open(root, "alpha", KEY_ALL_ACCESS);
  EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Root"), ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(alpha, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegSetValueEx(alpha, "v", 0, REG_BINARY, nullptr, 0), ERROR_KEY_DELETED);
  RegCloseKey(alpha);
  RegCloseKey(root);
}

TEST(WinRegistry, RootsAreSeparateAndTheFolderFollowsTheEnvironment) {
  ScopedRegistry reg;
  EXPECT_EQ(orbit::registry::StoreFile(HKEY_CURRENT_USER), reg.Dir().File("user.reg"));
  EXPECT_EQ(orbit::registry::StoreFile(HKEY_LOCAL_MACHINE), reg.Dir().File("machine.reg"));
  HKEY k = Create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Shared\\Paths");
  Set(k, "Shared DLLs", REG_SZ, std::string("/m\0", 3));
  RegCloseKey(k);
  // The same path under the other root finds nothing, because each root has its own file.
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Corvane\\Shared\\Paths"), nullptr);
  {
    ScopedRegistry other;  // a new folder: nothing there
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Shared\\Paths"), nullptr);
  }
  // Once the inner registry is gone the earlier folder is in use again, and the key stored there
  // is found.
  k = Open(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Shared\\Paths");
  ASSERT_NE(k, nullptr);
  RegCloseKey(k);
  EXPECT_EQ(Open(HKEY_CLASSES_ROOT, "x"), nullptr);
}

TEST(WinRegistry, DamagedStoreReadsEmptyWithAWarningAndIsKeptAside) {
  ScopedRegistry reg;
  // The entries each break a rule of the format, such as a value before any key line, a dword with
  // fewer than eight digits, an odd number of hex digits, a percent sign with one digit after it,
  // or a type number too large for 32 bits.
  const std::vector<std::string> damaged = {
      "garbage", "ORBIT-REGISTRY 1\n\"v\"=dword:00000001\n", "ORBIT-REGISTRY 1\n[K]\n\"v\"=dword:0001\n",
      "ORBIT-REGISTRY 1\n[K]\n\"v\"=hex(3):abc\n", "ORBIT-REGISTRY 1\n[K]\n\"v=sz:\"x\"\n",
      "ORBIT-REGISTRY 1\n[K]\n\"v\"=sz:\"x%4\"\n", "ORBIT-REGISTRY 1\n[K\\\\L]\n",
      "ORBIT-REGISTRY 1\n[K]\n\"v\"=sz:\"unterminated\n", "ORBIT-REGISTRY 1\n[K]\n\"v\"=hex(99999999999):\n",
      // Names the registry calls cannot spell: a NUL (escaped or raw) in a
      // name, a backslash inside one part of a key path.
      "ORBIT-REGISTRY 1\n[K\\L%00]\n", std::string("ORBIT-REGISTRY 1\n[K\\") + '\0' + "L]\n",
      "ORBIT-REGISTRY 1\n[K\\L%5CM]\n", "ORBIT-REGISTRY 1\n[K]\n\"a%00b\"=dword:00000001\n",
      "ORBIT-REGISTRY 1\n[K]\n\"v\"=hex(99999999999):\n",
  };
  for (size_t i = 0; i < damaged.size(); ++i) {
    reg.Dir().Write("user.reg", damaged[i]);
    testing::internal::CaptureStderr();
    HKEY k = Open(HKEY_CURRENT_USER, "K");
    std::string err = testing::internal::GetCapturedStderr();
    // Several of these files do hold a readable [K] line, yet the key must not open: one bad line
    // makes the whole store read as empty.
    EXPECT_EQ(k, nullptr) << i;
    if (i == 0) {
      EXPECT_NE(err.find("damaged"), std::string::npos);
    }
    RegCloseKey(k);
  }
  // The first write replaces the damaged file, so it must save a copy beforehand. The reads above
  // make none: the copy checked below holds the last entry, not the first.
  HKEY k = Create(HKEY_CURRENT_USER, "Fresh");
  Set(k, "v", REG_DWORD, Dword(5));
  RegCloseKey(k);
  EXPECT_EQ(reg.Dir().Read("user.reg.damaged"), damaged.back());
  k = Open(HKEY_CURRENT_USER, "Fresh");
  EXPECT_EQ(Get(k, "v").second, Dword(5));
  RegCloseKey(k);
  // Later damage is kept beside the earlier copies, never over them.
  for (const char* text : {"second", "third"}) {
    reg.Dir().Write("user.reg", text);
    testing::internal::CaptureStderr();
    // Creating a key writes the store, and that write is what moves the damaged text aside under
    // the next free number.
    RegCloseKey(Create(HKEY_CURRENT_USER, "Again"));
    testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(reg.Dir().Read("user.reg.damaged"), damaged.back());
  EXPECT_EQ(reg.Dir().Read("user.reg.damaged.2"), "second");
  EXPECT_EQ(reg.Dir().Read("user.reg.damaged.3"), "third");
}

namespace {
// Ends the process at once, without destructors or flushing, much as a crash would. The status 3
// tells this exit apart from the child's normal 0.
void CrashBeforeRename(const std::string&) { _exit(3); }
}  // namespace

TEST(WinRegistry, ACrashBetweenWriteAndRenameLeavesTheOldStore) {
  ScopedRegistry reg;
  HKEY k = Create(HKEY_CURRENT_USER, "Settings");
  Set(k, "Old", REG_DWORD, Dword(1));
  // The file as it stands before the crash, to be compared byte for byte afterwards.
  const std::string before = reg.Dir().Read("user.reg");

  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The hook is set in the child's memory only, so the parent's later writes run to the end.
    orbit::registry::SetBeforeRenameHook(&CrashBeforeRename);
    HKEY c = nullptr;
    RegOpenKeyEx(HKEY_CURRENT_USER, "Settings", 0, KEY_ALL_ACCESS, &c);
    uint32_t v = 2;
    RegSetValueEx(c, "New", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    // Leaving by _exit also keeps the child from returning into the test runner and from running
    // the destructor of the registry it shares with its parent.
    _exit(0);  // not reached when the hook ran
  }
  int status = 0;
  // Besides fetching the status this reaps the child; until then its process ID would still count
  // as existing, and its leftovers could pass for those of a live writer.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);

  EXPECT_EQ(reg.Dir().Read("user.reg"), before);
  EXPECT_EQ(Get(k, "New").first, (DWORD)REG_NONE);
  EXPECT_EQ(Get(k, "Old").second, Dword(1));

  // The dead writer's temporary file is there; beside it, files that are
  // not the store's leftovers: a running process's, another store's, other
  // names.
  const std::string dead = "user.reg.tmp-" + std::to_string(pid) + "-";
  std::vector<std::string> leftovers;
  for (const auto& e : std::filesystem::directory_iterator(reg.Dir().Path()))
    if (e.path().filename().string().rfind(dead, 0) == 0) leftovers.push_back(e.path().filename().string());
  ASSERT_EQ(leftovers.size(), 1u);
  const std::string alive = "user.reg.tmp-" + std::to_string(getppid()) + "-0";
  // Each name differs from a real leftover in one way: a live process, another store, no process
  // number, an extra suffix, or no temporary mark at all. All of them must outlive the cleanup.
  const std::string kept[] = {alive, "machine.reg.tmp-" + std::to_string(pid) + "-0", "user.reg.tmp-x-1",
                              "user.reg.tmp-" + std::to_string(pid) + "-1.bak", "user.reg.new"};
  for (const std::string& n : kept) reg.Dir().Write(n, "keep");
  // A second leftover of the same dead process, with another number, shows that the cleanup goes
  // by the process and not by one file name.
  reg.Dir().Write(dead + "99", "stale");

  // The store stays writable (the lock died with the process), and the
  // next writer clears what the dead one left.
  Set(k, "After", REG_DWORD, Dword(3));
  EXPECT_EQ(Get(k, "After").second, Dword(3));
  RegCloseKey(k);
  EXPECT_FALSE(std::filesystem::exists(reg.Dir().File(leftovers[0])));
  EXPECT_FALSE(std::filesystem::exists(reg.Dir().File(dead + "99")));
  for (const std::string& n : kept) EXPECT_EQ(reg.Dir().Read(n), "keep") << n;
}
