#include <gtest/gtest.h>
#include "platform/support/TempDir.h"
#include "vcl/IniFiles.h"

TEST(IniFiles, ReadsAHandWrittenFile) {
  TempDir t;
  t.Write("a.ini",
          "\xEF\xBB\xBF; leading comment\r\n"
          "[General]\r\n"
          "  Left = 12 \r\n"
          "Hex=$1F\n"
          "Flag=1\n"
          "Scale=1.5\n"
          "Bad=12x\n"
          "[Other]\n"
          "Name=a=b\n"
          "[general]\n"
          "Extra=yes\n");
  TMemIniFile ini(t.File("a.ini"));
  EXPECT_EQ(ini.ReadInteger("GENERAL", "left", 0), 12);
  EXPECT_EQ(ini.ReadInteger("General", "Hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("General", "Bad", 7), 7);
  EXPECT_EQ(ini.ReadInteger("Missing", "Left", 7), 7);
  EXPECT_TRUE(ini.ReadBool("General", "Flag", false));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("General", "Scale", 0), 1.5);
  EXPECT_EQ(ini.ReadString("Other", "Name", ""), "a=b");
  EXPECT_EQ(ini.ReadString("General", "Extra", ""), "yes");  // repeated header joins the section
  TStringList sections, names;
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.GetCommaText(), "General,Other");
  ini.ReadSection("General", &names);
  EXPECT_EQ(names.GetCommaText(), "Left,Hex,Flag,Scale,Bad,Extra");
  EXPECT_TRUE(ini.ValueExists("general", "FLAG"));
  EXPECT_FALSE(ini.SectionExists("Nope"));
}

TEST(IniFiles, IniFileWritesEveryChangeAndKeepsComments) {
  TempDir t;
  t.Write("b.ini", "[S]\n; keep me\nA=1\n");
  {
    TIniFile ini(t.File("b.ini"));
    ini.WriteInteger("S", "a", 2);
    ini.WriteString("New", "Text", "two\nlines");
    ini.WriteBool("S", "On", true);
    EXPECT_EQ(t.Read("b.ini"), "[S]\n; keep me\nA=2\nOn=1\n\n[New]\nText=two lines\n");
    ini.DeleteKey("S", "On");
    ini.EraseSection("New");
  }
  EXPECT_EQ(t.Read("b.ini"), "[S]\n; keep me\nA=2\n");

  TMemIniFile mem(t.File("b.ini"));
  mem.WriteString("S", "B", "x");
  EXPECT_EQ(t.Read("b.ini"), "[S]\n; keep me\nA=2\n");  // only UpdateFile writes
  mem.UpdateFile();
  EXPECT_EQ(TMemIniFile(t.File("b.ini")).ReadString("S", "B", ""), "x");

  TMemIniFile bad(t.File("no/such/folder/c.ini"));
  EXPECT_EQ(bad.ReadString("S", "A", "d"), "d");
  bad.WriteString("S", "A", "v");
  EXPECT_THROW(bad.UpdateFile(), EIniFileException);
}

// Two objects on one file, each writing its own keys: UpdateFile merges
// under the file's lock instead of writing its stale copy over the other's.
TEST(IniFiles, TwoWritersOfOneFileLoseNothing) {
  TempDir t;
  t.Write("s.ini", "[S]\nKeep=1\n");
  const String f = t.File("s.ini");
  TMemIniFile a(f), b(f);
  TIniFile c(f);
  a.WriteString("S", "A", "a");
  a.DeleteKey("S", "Keep");
  b.WriteString("S", "B", "b");
  b.WriteString("T", "B", "b");
  a.UpdateFile();
  b.UpdateFile();
  c.WriteString("S", "C", "c");  // written at once, on top of both
  c.EraseSection("T");
  EXPECT_EQ(t.Read("s.ini"), "[S]\nA=a\nB=b\nC=c\n");
  EXPECT_EQ(b.ReadString("S", "A", ""), "a");  // b holds the merged file now
  // Clear replaces the file with the object's own contents.
  a.Clear();
  a.WriteString("X", "Y", "z");
  a.UpdateFile();
  EXPECT_EQ(t.Read("s.ini"), "[X]\nY=z\n");
}

// The reader skips one byte-order mark: a first line that starts with
// another keeps it through a save, and does not become a header.
TEST(IniFiles, AFirstLineThatStartsWithAByteOrderMarkKeepsIt) {
  TempDir t;
  t.Write("c.ini", "\xEF\xBB\xBF\xEF\xBB\xBF[Hidden]\nA=1\n[S]\nB=2\n");
  TIniFile(t.File("c.ini")).WriteString("S", "C", "3");
  EXPECT_EQ(t.Read("c.ini"), "\xEF\xBB\xBF\xEF\xBB\xBF[Hidden]\nA=1\n\n[S]\nB=2\nC=3\n");
  TMemIniFile again(t.File("c.ini"));
  TStringList sections;
  again.ReadSections(&sections);
  EXPECT_EQ(sections.GetCommaText(), "S");
  TStringList l;
  l.SetText("\xEF\xBB\xBFx");
  l.SaveToFile(t.File("l.txt"));
  l.LoadFromFile(t.File("l.txt"));
  EXPECT_EQ(l.Get(0), "\xEF\xBB\xBFx");
}
