/*
 * Runs the file functions of the Windows layer against real temporary folders. Each test that
 * touches files builds its own tree with TempDir, so none depends on another's files. The search
 * test goes through List, which turns a FindFirst and FindNext loop into a map from name to
 * attributes. The temp path test changes TMPDIR for the whole process and has to put it back
 * before it ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include "platform/support/TempDir.h"
#include "win/Windows.h"

TEST(WinFiles, ExistenceCreateDeleteRename) {
  TempDir t;
  t.Write("a.txt", "x");
  EXPECT_TRUE(FileExists(t.File("a.txt")));
  EXPECT_FALSE(FileExists(t.Path()));  // folders are not files
  EXPECT_TRUE(DirectoryExists(t.Path()));
  EXPECT_FALSE(DirectoryExists(t.File("a.txt")));
  EXPECT_FALSE(FileExists(""));

  EXPECT_TRUE(ForceDirectories(t.File("p/q/r/")));
  EXPECT_TRUE(DirectoryExists(t.File("p/q/r")));
  EXPECT_TRUE(ForceDirectories(t.File("p/q")));       // already there
  EXPECT_FALSE(ForceDirectories(t.File("a.txt/sub")));  // a file is in the way

  t.Write("b.txt", "y");
  EXPECT_FALSE(RenameFile(t.File("a.txt"), t.File("b.txt")));  // never replaces
  EXPECT_EQ(t.Read("b.txt"), "y");
  EXPECT_TRUE(RenameFile(t.File("a.txt"), t.File("c.txt")));
  EXPECT_FALSE(FileExists(t.File("a.txt")));
  EXPECT_TRUE(DeleteFile(t.File("c.txt")));
  EXPECT_FALSE(DeleteFile(t.File("c.txt")));
  EXPECT_FALSE(DeleteFile(t.File("p")));  // folders are not deleted
  EXPECT_TRUE(DirectoryExists(t.File("p")));
}

namespace {
// The attributes say which special entries may appear besides plain files. A failed FindFirst
// gives an empty map, and then the close at the end runs on a search that never opened.
std::map<std::string, int32_t> List(const std::string& mask, int32_t attr) {
  std::map<std::string, int32_t> r;
  TSearchRec sr;
  if (FindFirst(mask, attr, sr) == 0) {
    // FindFirst has already delivered the first entry, so it is stored before FindNext is asked.
    do r[sr.Name] = sr.Attr;
    while (FindNext(sr) == 0);
    FindClose(sr);
  }
  FindClose(sr);  // a second close is harmless
  return r;
}
}  // namespace

TEST(WinFiles, FindFirstHonoursMasksAndAttributes) {
  TempDir t;
  t.Write("one.WAV", "1234");
  t.Write("two.wav", "");
  t.Write("notes.txt", "");
  t.Write(".hidden.wav", "");
  ForceDirectories(t.File("sub.wav"));

  // Four names match the mask without regard to case. The folder sub.wav and the hidden
  // .hidden.wav are filtered out by their attributes, which leaves two.
  auto plain = List(t.File("*.wav"), faAnyFile & ~(faDirectory | faHidden));
  EXPECT_EQ(plain.size(), 2u);
  EXPECT_TRUE(plain.count("one.WAV") && plain.count("two.wav"));
  EXPECT_EQ(plain["two.wav"] & faArchive, faArchive);

  auto all = List(t.File("*.*"), faAnyFile);
  for (const char* n : {".", "..", "one.WAV", "two.wav", "notes.txt", ".hidden.wav", "sub.wav"})
    EXPECT_TRUE(all.count(n)) << n;
  EXPECT_EQ(all["sub.wav"] & faDirectory, faDirectory);
  EXPECT_EQ(all[".hidden.wav"] & faHidden, faHidden);
  // A leading dot marks a hidden file, but the entry "." itself must not count as one.
  EXPECT_EQ(all["."] & faHidden, 0);

  EXPECT_EQ(List(t.File("?wo.*"), 0).size(), 1u);
  TSearchRec sr;
  EXPECT_EQ(FindFirst(t.File("*.none"), faAnyFile, sr), (int32_t)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirst(t.File("missing/*"), faAnyFile, sr), (int32_t)ERROR_PATH_NOT_FOUND);
  // Finds one.WAV under a name in other case; its size is the 4 bytes written above.
  ASSERT_EQ(FindFirst(t.File("one.wav"), 0, sr), 0);
  EXPECT_EQ(sr.Size, 4);
  FindClose(sr);
}

TEST(WinFiles, TempPathIsAPrivateFolderOfTheUser) {
  TempDir t;
  const char* old = std::getenv("TMPDIR");
  // Copied, because setenv may invalidate the pointer from getenv. Later old only tells whether
  // the variable was set at all.
  std::string saved = old ? old : "";
  setenv("TMPDIR", t.Path().c_str(), 1);
  char buf[MAX_PATH + 1];
  DWORD n = GetTempPath(sizeof buf, buf);
  std::string dir(buf, n);
  EXPECT_EQ(dir, t.Path() + "/orbit-" + std::to_string(geteuid()) + "/");
  struct stat st;
  ASSERT_EQ(lstat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_GT(GetTempPath(2, buf), 2u);  // too small: the size it needs

  // A link planted under the expected name is refused.
  std::string planted = t.Path() + "/elsewhere";
  ForceDirectories(planted);
  // The real folder has to go first, as symlink fails on an existing name. The link's name is
  // taken without the trailing slash.
  rmdir(dir.c_str());
  ASSERT_EQ(symlink(planted.c_str(), dir.substr(0, dir.size() - 1).c_str()), 0);
  n = GetTempPath(sizeof buf, buf);
  std::string other(buf, n);
  EXPECT_NE(other, dir);
  // lstat does not follow links, so a link in place of the folder would fail the next check.
  ASSERT_EQ(lstat(other.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  if (old) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
  GetTempPath(sizeof buf, buf);  // back to the usual folder
}

TEST(WinFiles, ShellFoldersAndGuids) {
  char path[MAX_PATH];
  ASSERT_EQ(SHGetFolderPath(nullptr, CSIDL_FONTS, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_EQ(path[0], '/');
  EXPECT_NE(std::string(path).back(), '/');
  EXPECT_EQ(SHGetFolderPath(nullptr, 0x7777, nullptr, 0, path), E_INVALIDARG);

  GUID g{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  // The first two bytes of the last field form the fourth group and the other six the fifth.
  EXPECT_EQ(GUIDToString(g), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
  GUID a, b;
  ASSERT_EQ(CreateGUID(a), S_OK);
  ASSERT_EQ(CreateGUID(b), S_OK);
  EXPECT_FALSE(a == b);
  // The version is the top four bits of Data3: 0x4ABC >> 12 is 4. The pattern below also wants 8,
  // 9, A or B at the start of the fourth group, the variant of random GUIDs.
  EXPECT_EQ(a.Data3 >> 12, 4);  // version 4
  EXPECT_TRUE(std::regex_match(GUIDToString(a),
                               std::regex("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}")));
}
