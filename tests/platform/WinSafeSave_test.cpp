/*
 * Saves files through five routes (SaveFileWhole, TMemoryStream, TStringList, TIniFile and a COM
 * stream) and through the registry, and looks at what is left on disk afterwards. The first two
 * tests make the write fail under a file-size limit and compare the old bytes, the third looks at
 * mode, links and open readers, and the last kills a save half-way. The route tests are tables of
 * callbacks that run in a fresh TempDir per row. Names lists the whole directory, so a stray
 * temporary file shows up as a difference.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include "platform/support/FileLimit.h"
#include "platform/support/TempDir.h"
#include "vcl/Classes.h"
#include "vcl/IniFiles.h"
#include "win/WinCOM.h"
#include "win/WinRegistry.h"
#include "win/WinSafeSave.h"

namespace {

// Bare names in sorted order; the sorting is what lets a test find a name by its prefix with
// lower_bound.
std::set<std::string> Names(const std::string& Dir) {
  std::set<std::string> r;
  for (const auto& e : std::filesystem::directory_iterator(Dir)) r.insert(e.path().filename().string());
  return r;
}

// Each line is the key with its index, an equals sign and 40 letters. Lines("K", 60) has 10 lines
// of 44 bytes and 50 of 45, 2690 in all, which is well past the 1024-byte limit used below.
std::string Lines(const char* Key, int Count) {
  std::string s;
  for (int i = 0; i < Count; ++i) s += std::string(Key) + std::to_string(i) + "=" + std::string(40, 'v') + "\n";
  return s;
}

// The message of a write that failed at the file-size limit names the file
// and the system's reason.
bool SaysWhy(const Exception& E, const std::string& File) {
  const std::string m = E.Message();
  return m.find(File) != std::string::npos && m.find(std::strerror(EFBIG)) != std::string::npos;
}

}  // namespace

// Every saver of the layer, run where files cannot grow past 1 KiB: the
// failure is reported (with its reason), the old (larger) file keeps every
// byte and no temporary file is left.
TEST(SafeSave, FailedSavesKeepTheOldFileAndReportTheFailure) {
  // Both the new data and each old file are larger than the 1024-byte limit, so neither can be
  // written anew while the limit holds.
  const std::string big(4000, 'n');
  struct Case {
    const char* name;
    const char* file;
    std::string old;
    std::function<bool(const std::string&)> save;  // true: the failure was reported
  } cases[] = {
      {"SaveFileWhole", "a.bin", std::string(3000, 'o'),
       [&](const std::string& f) { return !orbit::win::SaveFileWhole(f, big.data(), big.size()); }},
      {"TMemoryStream", "m.bin", std::string(3000, 'o'),
       [&](const std::string& f) {
         TMemoryStream m;
         m.WriteBuffer(big.data(), (int32_t)big.size());
         try {
           m.SaveToFile(f);
         } catch (const EWriteError& e) {
           return SaysWhy(e, f);
         }
         return false;
       }},
      {"TStrings", "s.txt", "[S]\n" + Lines("K", 60),
       [&](const std::string& f) {
         TStringList l;
         l.SetText(Lines("L", 100));
         try {
           l.SaveToFile(f);
         } catch (const EWriteError& e) {
           return SaysWhy(e, f);
         }
         return false;
       }},
      {"TIniFile", "i.ini", "[S]\n" + Lines("K", 60),
       [&](const std::string& f) {
         TIniFile ini(f);
         try {
           // The new value alone is 4000 bytes, so writing this one key has to fail at the limit.
           // Unlike the two cases above, only the exception type is checked here, not its message.
           ini.WriteString("S", "New", big);
         } catch (const EIniFileException&) {
           return true;
         }
         return false;
       }},
      {"COM save stream", "c.bin", std::string(3000, 'o'),
       [&](const std::string& f) {
         IStream* s = nullptr;
         if (FAILED(orbit::win::CreateSaveStreamOnFile(f.c_str(), &s))) return false;
         ULONG put = 0;
         s->Write(big.data(), (ULONG)big.size(), &put);  // fails part-way; the caller may not look
         // Commit has to fail even though the result of Write was ignored, because it is the last
         // call from which such a caller can learn of the loss.
         const bool refused = FAILED(s->Commit(STGC_DEFAULT));
         s->Release();
         return refused;
       }},
  };
  for (const Case& c : cases) {
    TempDir t;
    t.Write(c.file, c.old);
    const std::string path = t.File(c.file);
    // The callback turns "failure reported" into 0, so a saver that claims success yields 1 and
    // fails the row.
    EXPECT_EQ(RunUnderFileLimit(1024, [&] { return c.save(path) ? 0 : 1; }), 0) << c.name;
    EXPECT_EQ(t.Read(c.file), c.old) << c.name;
    std::set<std::string> left = Names(t.Path());
    // A lock file beside the target is allowed but not required: erasing a name that is not in the
    // set does nothing.
    left.erase(std::string(c.file) + ".lock");
    EXPECT_EQ(left, std::set<std::string>{c.file}) << c.name;
  }
}

TEST(SafeSave, RegistryWriteUnderAFileSizeLimitKeepsTheStore) {
  ScopedRegistry reg;
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Big", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  const std::string bytes(1500, 'b');
  ASSERT_EQ(RegSetValueEx(k, "Old", 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()), 1500),
            ERROR_SUCCESS);
  const std::string before = reg.Dir().Read("user.reg");
  // The store is already beyond the 1024-byte limit before the second value is tried, so rewriting
  // it under the limit cannot succeed.
  ASSERT_GT(before.size(), 3000u);
  EXPECT_EQ(RunUnderFileLimit(1024, [&] {
              LONG r = RegSetValueEx(k, "New", 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()), 1500);
              return r == ERROR_WRITE_FAULT ? 0 : 1;
            }),
            0);
  EXPECT_EQ(reg.Dir().Read("user.reg"), before);
  // Here the lock file is expected to be present, unlike in the table above, where it is optional.
  EXPECT_EQ(Names(reg.Dir().Path()), (std::set<std::string>{"user.reg", "user.reg.lock"}));
  RegCloseKey(k);
}

// What a replaced file keeps and what reads it meanwhile.
TEST(SafeSave, ReplacingKeepsModeFollowsLinksAndSparesReaders) {
  TempDir t;
  t.Write("f", "old bytes");
  const std::string f = t.File("f");
  ASSERT_EQ(chmod(f.c_str(), 0640), 0);
  ASSERT_EQ(symlink("f", t.File("link").c_str()), 0);
  // The descriptor is opened before the save and stays bound to the old file. If the save wrote
  // into that file instead of replacing it, the read below would see the new bytes.
  int reader = open(f.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);

  // Saving goes through the link, yet the target must get the bytes and the link must remain a
  // link.
  ASSERT_TRUE(orbit::win::SaveFileWhole(t.File("link"), "new", 3));
  EXPECT_EQ(t.Read("f"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(t.File("link")));
  struct stat st;
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // The zeroed 16 bytes leave a terminator after the 9 that are read, which the string comparison
  // needs.
  char buf[16] = {};
  EXPECT_EQ(read(reader, buf, sizeof buf), 9);  // the reader's file lives on
  EXPECT_STREQ(buf, "old bytes");
  close(reader);

  {
    // The inner block destroys s before the checks below, so they see what an abandoned save
    // leaves behind.
    orbit::win::TSafeSave s;  // dropped without Commit
    ASSERT_TRUE(s.Begin(f));
    ASSERT_TRUE(s.Write("partial", 7));
  }
  EXPECT_EQ(t.Read("f"), "new");
  EXPECT_FALSE(orbit::win::SaveFileWhole(t.Path(), "x", 1));
  // errno is read straight after the failed save on a directory, before another call could change
  // it.
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(Names(t.Path()), (std::set<std::string>{"f", "link"}));
}

// A save killed part-way leaves its temporary file; the next save of the
// same file, by any of the layer's savers, removes it. Temporaries of a
// running process and of other files stay.
TEST(SafeSave, ASaveRemovesTheTemporariesOfKilledSaves) {
  const struct Case {
    const char* name;
    std::function<void(const std::string&)> save;
  } cases[] = {
      {"SaveFileWhole", [](const std::string& f) { EXPECT_TRUE(orbit::win::SaveFileWhole(f, "new", 3)); }},
      {"TMemoryStream",
       [](const std::string& f) {
         TMemoryStream m;
         m.WriteBuffer("new", 3);
         m.SaveToFile(f);
       }},
      {"TStrings",
       [](const std::string& f) {
         TStringList l;
         l.SetText("new");
         l.SaveToFile(f);
       }},
      {"TIniFile", [](const std::string& f) { TIniFile(f).WriteString("S", "K", "new"); }},
      {"COM save stream",
       [](const std::string& f) {
         IStream* s = nullptr;
         // A failed ASSERT returns only from this callback, not from the test; it compiles here
         // because the callback returns void.
         ASSERT_TRUE(SUCCEEDED(orbit::win::CreateSaveStreamOnFile(f.c_str(), &s)));
         ULONG put = 0;
         s->Write("new", 3, &put);
         EXPECT_TRUE(SUCCEEDED(s->Commit(STGC_DEFAULT)));
         s->Release();
       }},
  };
  for (const Case& c : cases) {
    TempDir t;
    t.Write("f", "old");
    t.Write("g.tmp-1-0", "other file");
    // The parent of the test process is still running, so a temporary that carries its process id
    // counts as one in use and must survive.
    const std::string alive = "f.tmp-" + std::to_string(getppid()) + "-0";
    t.Write(alive, "a running writer's");
    const std::string f = t.File("f");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // SIGKILL cannot be caught and runs no destructor, so the temporary that Begin made stays in
      // the directory, as after a crash.
      orbit::win::TSafeSave s;
      if (s.Begin(f)) s.Write(std::string(100000, 'x').data(), 100000);
      raise(SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
    const std::string dead = "f.tmp-" + std::to_string(pid) + "-";
    // The four names are f, g.tmp-1-0, the running writer's temporary and the one of the killed
    // child.
    ASSERT_EQ(Names(t.Path()).size(), 4u) << c.name;
    // lower_bound gives the first name not sorted before the prefix, and rfind at position 0 tests
    // that it starts with it. The closing dash keeps process 12 from matching a name made by
    // process 123.
    ASSERT_EQ(Names(t.Path()).lower_bound(dead)->rfind(dead, 0), 0u) << c.name;
    c.save(f);
    std::set<std::string> left = Names(t.Path());
    left.erase("f.lock");
    EXPECT_EQ(left, (std::set<std::string>{"f", "g.tmp-1-0", alive})) << c.name;
  }
}
