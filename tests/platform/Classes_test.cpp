#include <gtest/gtest.h>
#include <cstring>
#include "platform/support/TempDir.h"
#include "vcl/Classes.h"

namespace {
struct Tag : TObject {
  explicit Tag(int v, int* deaths = nullptr) : value(v), deaths(deaths) {}
  ~Tag() override {
    if (deaths) ++*deaths;
  }
  int value;
  int* deaths;
};
struct Listener {
  int changes = 0, changings = 0;
  void Changed(TObject*) { ++changes; }
  void Changing(TObject*) { ++changings; }
};
}  // namespace

TEST(StringList, SortedListsKeepOrderAndHandleDuplicates) {
  struct Case { TDuplicates dup; bool caseSensitive; const char* expect; bool throws; };
  const Case cases[] = {
      {dupIgnore, false, "apple,banana,Cherry", false},
      {dupAccept, false, "Apple,apple,banana,Cherry", false},  // a new equal item goes first
      {dupError, false, "", true},
      {dupIgnore, true, "Apple,Cherry,apple,banana", false},
  };
  for (const Case& c : cases) {
    TStringList l;
    l.Duplicates = c.dup;
    l.SetCaseSensitive(c.caseSensitive);
    l.SetSorted(true);
    try {
      for (const char* s : {"banana", "apple", "Cherry", "Apple"}) l.Add(s);
      EXPECT_FALSE(c.throws);
      EXPECT_EQ(l.GetCommaText(), c.expect);
    } catch (const EStringListError&) {
      EXPECT_TRUE(c.throws);
      EXPECT_EQ(l.GetCommaText(), "apple,banana,Cherry");  // nothing half-added
    }
  }
  TStringList l;
  l.SetSorted(true);
  l.Add("b");
  l.Add("d");
  int32_t at = -1;
  EXPECT_FALSE(l.Find("c", at));
  EXPECT_EQ(at, 1);
  EXPECT_TRUE(l.Find("D", at));
  EXPECT_EQ(at, 1);
  EXPECT_EQ(l.IndexOf("B"), 0);
  EXPECT_EQ(l.Add("B"), 0);  // ignored duplicate gives the existing index
  EXPECT_THROW(l.Insert(0, "a"), EStringListError);
  EXPECT_THROW(l.Put(0, "a"), EStringListError);
}

TEST(StringList, UnsortedListOperationsObjectsAndEvents) {
  Listener ears;
  int deaths = 0;
  {
    TStringList l(true);
    l.OnChange = TNotifyEvent(&ears, &Listener::Changed);
    l.OnChanging = TNotifyEvent(&ears, &Listener::Changing);
    l.AddObject("one", new Tag(1, &deaths));
    l.Add("two");
    l.Insert(0, "zero");
    EXPECT_EQ(ears.changes, 3);
    EXPECT_EQ(ears.changings, 3);
    EXPECT_EQ(static_cast<Tag*>(l.Objects(1))->value, 1);
    EXPECT_EQ(l.IndexOf("TWO"), 2);  // case-insensitive by default
    l.Exchange(0, 2);
    EXPECT_EQ(l.GetCommaText(), "two,one,zero");
    l.Move(2, 0);
    EXPECT_EQ(l.GetCommaText(), "zero,two,one");
    EXPECT_EQ(l.IndexOfObject(l.Objects(2)), 2);
    EXPECT_THROW(l.Get(3), EStringListError);
    EXPECT_THROW(l.Delete(-1), EStringListError);
    EXPECT_THROW(l.Insert(5, "x"), EStringListError);
    try {
      l.Get(7);
    } catch (const EStringListError& e) {
      EXPECT_STREQ(e.what(), "List index out of bounds (7)");
    }
    ears.changes = 0;
    l.BeginUpdate();
    l.Add("a");
    l.Add("b");
    EXPECT_EQ(ears.changes, 0);
    l.EndUpdate();
    EXPECT_EQ(ears.changes, 1);
    l.Sort();
    EXPECT_EQ(l.GetCommaText(), "a,b,one,two,zero");
    l.Delete(l.IndexOf("one"));
    EXPECT_EQ(deaths, 1);  // owned objects die with their line
    l.AddObject("x", new Tag(2, &deaths));
  }
  EXPECT_EQ(deaths, 2);
}

TEST(StringList, CommaTextTextAndValues) {
  TStringList l;
  l.SetCommaText("a, \"b c\",\"say \"\"hi\"\"\",,d e");
  EXPECT_EQ(l.Count(), 6);
  const char* expect[] = {"a", "b c", "say \"hi\"", "", "d", "e"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(l[i], expect[i]) << i;
  EXPECT_EQ(l.GetCommaText(), "a,\"b c\",\"say \"\"hi\"\"\",,d,e");
  l.SetCommaText("x,");
  EXPECT_EQ(l.Count(), 2);
  l.Clear();
  l.Add("");
  EXPECT_EQ(l.GetCommaText(), "\"\"");

  l.SetText("one\r\ntwo\nthree\rfour");
  EXPECT_EQ(l.Count(), 4);
  EXPECT_EQ(l.GetText(), "one\ntwo\nthree\nfour\n");
  l.SetText("a\n\nb\n");
  EXPECT_EQ(l.Count(), 3);

  l.Clear();
  l.Add("Left=10");
  l.Add("Name=a=b");
  EXPECT_EQ(l.Values("left"), "10");
  EXPECT_EQ(l.Values("Name"), "a=b");
  EXPECT_EQ(l.Names(1), "Name");
  EXPECT_EQ(l.Values("missing"), "");
  l.SetValue("Top", "5");
  l.SetValue("Left", "11");
  EXPECT_EQ(l.GetCommaText(), "Left=11,Name=a=b,Top=5");
  l.SetValue("Name", "");
  EXPECT_EQ(l.Count(), 2);
}

TEST(StringList, LoadAndSaveFiles) {
  TempDir t;
  t.Write("in.txt", "\xEF\xBB\xBFline 1\r\nline 2\n");
  TStringList l;
  l.LoadFromFile(t.File("in.txt"));
  EXPECT_EQ(l.GetCommaText(), "\"line 1\",\"line 2\"");
  l.Add("\xC3\xA9");
  l.SaveToFile(t.File("out.txt"));
  EXPECT_EQ(t.Read("out.txt"), "line 1\nline 2\n\xC3\xA9\n");
  EXPECT_THROW(l.LoadFromFile(t.File("missing.txt")), EFOpenError);
  EXPECT_EQ(l.Count(), 3);  // untouched by the failed load
  TStringList copy;
  copy.Assign(&l);
  EXPECT_TRUE(copy.Equals(&l));
}

TEST(Streams, MemoryStreamSeekReadWrite) {
  TMemoryStream m;
  m.WriteBuffer("abcdef", 6);
  EXPECT_EQ(m.Size(), 6);
  EXPECT_EQ(m.Seek(-2, soEnd), 4);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 2);  // short read reports the real count
  EXPECT_STREQ(buf, "ef");
  EXPECT_EQ(m.Read(buf, 8), 0);
  EXPECT_EQ(m.Seek(-1, soBeginning), -1);
  EXPECT_EQ(m.Position(), 6);
  EXPECT_EQ(m.Seek(INT64_MAX, soCurrent), -1);  // would overflow
  EXPECT_EQ(m.Position(), 6);
  m.Seek(INT64_MAX - 1, soBeginning);
  EXPECT_THROW(m.Write("xy", 2), EOutOfMemory);
  EXPECT_EQ(m.Size(), 6);
  m.SetPosition(6);
  m.Seek(8, soBeginning);  // beyond the end: the gap becomes zeros
  m.WriteBuffer("z", 1);
  EXPECT_EQ(m.Size(), 9);
  EXPECT_EQ(std::memcmp(m.Memory(), "abcdef\0\0z", 9), 0);
  m.SetSize(3);
  EXPECT_EQ(m.Position(), 3);
  m.SetPosition(0);
  EXPECT_THROW(m.ReadBuffer(buf, 4), EReadError);

  TStringStream s("hello");
  EXPECT_EQ(s.ReadString(3), "hel");
  s.WriteString("P!");
  EXPECT_EQ(s.DataString(), "helP!");
  EXPECT_EQ(s.ReadString(10), "");

  TMemoryStream copy;
  EXPECT_EQ(copy.CopyFrom(&s, 0), 5);
  EXPECT_EQ(copy.Size(), 5);
}

TEST(Streams, FileStreamModesAndSharing) {
  TempDir t;
  const String f = t.File("data.bin");
  EXPECT_THROW(TFileStream(f, fmOpenRead), EFOpenError);
  {
    TFileStream w(f, fmCreate);
    w.WriteBuffer("0123456789", 10);
    EXPECT_EQ(w.Size(), 10);
    w.SetSize(4);
    EXPECT_EQ(w.Position(), 4);
  }
  {
    TFileStream r(f, fmOpenRead | fmShareDenyNone);
    char buf[16] = {};
    EXPECT_EQ(r.Read(buf, 16), 4);
    EXPECT_STREQ(buf, "0123");
    EXPECT_EQ(r.Write("x", 1), 0);  // read-only
    EXPECT_EQ(r.FileName(), f);
  }
  {
    TFileStream rw(f, fmOpenReadWrite);
    rw.Seek(0, soEnd);
    rw.WriteBuffer("45", 2);
  }
  EXPECT_EQ(t.Read("data.bin"), "012345");
  {
    TFileStream excl(f, fmOpenRead | fmShareExclusive);
    EXPECT_THROW(TFileStream(f, fmOpenRead | fmShareDenyWrite), EFOpenError);
    // A refused create must not truncate the file someone holds.
    EXPECT_THROW(TFileStream(f, fmCreate | fmShareExclusive), EFCreateError);
  }
  EXPECT_EQ(t.Read("data.bin"), "012345");
  {
    TFileStream a(f, fmOpenRead | fmShareDenyWrite);
    TFileStream b(f, fmOpenRead | fmShareDenyWrite);  // readers share
  }
  EXPECT_THROW(TFileStream(t.Path(), fmOpenRead), EFOpenError);  // a folder
  EXPECT_THROW(TFileStream(t.File("no/such/file"), fmCreate), EFCreateError);
}

// fmCreate empties a file only when no other stream holds it locked; the
// compatibility mode locks like exclusive sharing.
TEST(Streams, CreateNeverEmptiesAFileAnotherStreamHolds) {
  struct Case {
    uint16_t holder, create;
    bool refused;
  } cases[] = {
      {fmOpenRead | fmShareExclusive, fmCreate, true},
      {fmOpenRead | fmShareDenyWrite, fmCreate, true},
      {fmOpenRead | fmShareDenyWrite, fmCreate | fmShareDenyNone, true},
      {fmOpenRead, fmCreate | fmShareDenyNone, true},  // compatibility mode
      {fmCreate, fmCreate, true},
      {fmOpenRead | fmShareDenyNone, fmCreate, false},
      {fmOpenRead | fmShareDenyNone, fmCreate | fmShareDenyWrite, false},
  };
  for (const Case& c : cases) {
    TempDir t;
    t.Write("f", "keep me");
    const String f = t.File("f");
    TFileStream holder(f, c.holder);
    if (c.refused) {
      EXPECT_THROW(TFileStream(f, c.create), EFCreateError) << c.holder << " " << c.create;
      EXPECT_EQ(t.Read("f"), c.holder == fmCreate ? "" : "keep me");
    } else {
      TFileStream w(f, c.create);
      EXPECT_EQ(t.Read("f"), "") << c.holder << " " << c.create;
    }
  }
  TempDir t;
  t.Write("f", "x");
  TFileStream a(t.File("f"), fmOpenRead);
  EXPECT_THROW(TFileStream(t.File("f"), fmOpenRead), EFOpenError);
}
