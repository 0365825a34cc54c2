/*
 * Holds an ini file as sections of raw lines, so comments and key order survive a save. The typed
 * readers and writers of the base class convert to and from text and go through ReadString and
 * WriteString. In the memory class each write, delete or section erase becomes a Change that
 * Record applies at once and, unless the contents replace the file, also logs. UpdateFile then
 * reads the file again under a lock, replays the log on it and saves the result. Load, SetStrings
 * and Clear empty that log, so the order of steps around them matters.
 */
#include "vcl/IniFiles.h"
#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include "win/WinSafeSave.h"

int32_t TCustomIniFile::ReadInteger(const String& Section, const String& Ident, int32_t Default) {
  String s = ReadString(Section, Ident, "");
  return StrToIntDef(s, Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, int32_t Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
  // Any nonzero integer counts as true; text that is no integer, such as "yes", gives Default.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const String& Section, const String& Ident, double Default) {
  return (double)StrToFloatDef(ReadString(Section, Ident, ""), Default);
}

void TCustomIniFile::WriteFloat(const String& Section, const String& Ident, double Value) {
  WriteString(Section, Ident, FloatToStr(Value));
}

bool TCustomIniFile::SectionExists(const String& Section) {
  TStringList l;
  ReadSections(&l);
  return l.IndexOf(Section) >= 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) {
  TStringList l;
  ReadSection(Section, &l);
  return l.IndexOf(Ident) >= 0;
}

// ---- TMemIniFile --------------------------------------------------------------

TMemIniFile::TMemIniFile(const String& FileName) : TCustomIniFile(FileName) {
  FSections.assign(1, Section{});
  Load();  // an unreadable file reads as empty
}

// Cuts at the first '=', so "a = b=c" gives the name "a" and the value "b=c". Comment lines and
// lines without a name give false, and callers skip them.
bool TMemIniFile::Split(const String& Line, String& Name, String& Value) {
  String t = TrimLeft(Line);
  if (t.empty() || t[0] == ';' || t[0] == '#') return false;
  size_t eq = Line.find('=');
  if (eq == String::npos) return false;
  Name = Trim(Line.substr(0, eq));
  Value = Trim(Line.substr(eq + 1));
  return !Name.empty();
}

// The search starts at 1, so the lines before any header are never found by name. The pointer is
// good only until FSections grows or shrinks.
TMemIniFile::Section* TMemIniFile::Find(const String& Name) {
  for (size_t i = 1; i < FSections.size(); ++i)
    if (SameText(FSections[i].name, Name)) return &FSections[i];
  return nullptr;
}

bool TMemIniFile::Load() {
  TStringList l;
  try {
    TFileStream f(FFileName, fmOpenRead | fmShareDenyNone);
    TStringStream text(String((size_t)f.Size(), '\0'));
    f.ReadBuffer(text.Memory(), (int32_t)text.Size());
    l.LoadFromStream(&text);
  } catch (const EStreamError&) {
    struct stat st;
    // A file that does not exist goes on as an empty list; one that exists but cannot be read
    // returns here, with the contents and the logged changes untouched.
    if (stat(FFileName.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR)) return false;
  }
  SetStrings(&l);
  FChanges.clear();
  // SetStrings has just marked the contents as replacing the file. They are the file's own here,
  // and with the mark left on UpdateFile would skip the merge.
  FReplaced = false;
  return true;
}

void TMemIniFile::SetStrings(const TStrings* List) {
  FSections.assign(1, Section{});
  FChanges.clear();
  FReplaced = true;
  Section* cur = &FSections[0];
  for (int32_t i = 0, n = List->Count(); i < n; ++i) {
    String line = List->Get(i);
    String t = Trim(line);
    if (t.size() >= 2 && t[0] == '[' && t.back() == ']') {
      String name = Trim(t.substr(1, t.size() - 2));
      // A header that comes up again continues the earlier section, so its lines join that one.
      // After push_back the pointer is taken anew, because growth may move the sections.
      cur = Find(name);
      if (!cur) {
        FSections.push_back(Section{name, {}});
        cur = &FSections.back();
      }
      continue;
    }
    // Blank lines are dropped; GetStrings puts one back before each header that is not at the top.
    if (t.empty()) continue;
    cur->lines.push_back(line);
  }
}

void TMemIniFile::GetStrings(TStrings* List) const {
  List->BeginUpdate();
  List->Clear();
  for (size_t i = 0; i < FSections.size(); ++i) {
    const Section& s = FSections[i];
    if (i > 0) {
      if (List->Count()) List->Add("");
      List->Add("[" + s.name + "]");
    }
    for (const String& l : s.lines) List->Add(l);
  }
  List->EndUpdate();
}

void TMemIniFile::Clear() {
  FSections.assign(1, Section{});
  FChanges.clear();
  FReplaced = true;
  Modified();
}

void TMemIniFile::Rename(const String& FileName, bool Reload) {
  FFileName = FileName;
  // A reload drops the logged changes along with the old contents.
  if (Reload) Load();
  else FReplaced = true;
}

String TMemIniFile::ReadString(const String& SectionName, const String& Ident, const String& Default) {
  Section* s = Find(SectionName);
  if (!s) return Default;
  String n, v;
  for (const String& l : s->lines)
    if (Split(l, n, v) && SameText(n, Ident)) return v;
  return Default;
}

// Carries out one change, both on the live contents for Record and on the freshly read file for
// UpdateFile.
void TMemIniFile::Apply(const Change& C) {
  Section* s = Find(C.section);
  if (C.kind == Change::Erase) {
    // The pointer's distance from the first element is the section's index. Find never returns
    // element 0, so that one stays.
    if (s) FSections.erase(FSections.begin() + (s - FSections.data()));
    return;
  }
  // Deleting a key must not create the section it was looked for in.
  if (!s && C.kind == Change::Delete) return;
  if (!s) {
    FSections.push_back(Section{C.section, {}});
    s = &FSections.back();
  }
  String n, v;
  for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
    if (Split(*it, n, v) && SameText(n, C.ident)) {
      // The line keeps its place and the spelling of the name already there. Only the first match
      // changes, which is also the one ReadString returns.
      if (C.kind == Change::Set) *it = n + "=" + C.value;
      else s->lines.erase(it);
      return;
    }
  }
  if (C.kind == Change::Set) s->lines.push_back(C.ident + "=" + C.value);
}

void TMemIniFile::Record(Change C) {
  Apply(C);
  if (!FReplaced) FChanges.push_back(std::move(C));
  // This comes last because TIniFile saves from here: the save reads the file again, so a change
  // not yet logged would be lost.
  Modified();
}

void TMemIniFile::WriteString(const String& SectionName, const String& Ident, const String& Value) {
  // Line breaks would split the entry on the next read.
  Record({Change::Set, SectionName, Ident, StringReplaceAll(StringReplaceAll(Value, "\r", " "), "\n", " ")});
}

void TMemIniFile::ReadSection(const String& SectionName, TStrings* Strings) {
  Strings->BeginUpdate();
  Strings->Clear();
  if (Section* s = Find(SectionName)) {
    String n, v;
    for (const String& l : s->lines)
      if (Split(l, n, v)) Strings->Add(n);
  }
  Strings->EndUpdate();
}

void TMemIniFile::ReadSections(TStrings* Strings) {
  Strings->BeginUpdate();
  Strings->Clear();
  for (size_t i = 1; i < FSections.size(); ++i) Strings->Add(FSections[i].name);
  Strings->EndUpdate();
}

void TMemIniFile::ReadSectionValues(const String& SectionName, TStrings* Strings) {
  Strings->BeginUpdate();
  Strings->Clear();
  if (Section* s = Find(SectionName)) {
    String n, v;
    for (const String& l : s->lines)
      if (Split(l, n, v)) Strings->Add(n + "=" + v);
  }
  Strings->EndUpdate();
}

void TMemIniFile::EraseSection(const String& SectionName) { Record({Change::Erase, SectionName, "", ""}); }

void TMemIniFile::DeleteKey(const String& SectionName, const String& Ident) {
  Record({Change::Delete, SectionName, Ident, ""});
}

void TMemIniFile::UpdateFile() {
  auto fail = [&]() { throw EIniFileException("Unable to write to " + FFileName); };
  orbit::win::TFileUpdateLock lock(FFileName);
  if (!lock.Held()) fail();
  // The log is moved aside because Load clears FChanges on its way.
  std::vector<Change> mine = std::move(FChanges);
  FChanges.clear();
  if (!FReplaced) {
    // Another writer's keys come back in; ours go on top.
    if (!Load()) {
      // The failed Load left the contents alone, so putting the log back restores the state before
      // the call.
      FChanges = std::move(mine);
      fail();
    }
    for (const Change& c : mine) Apply(c);
  }
  TStringList l;
  GetStrings(&l);
  TStringStream s;
  l.SaveToStream(&s);
  const String text = s.DataString();
  if (!orbit::win::SaveFileWhole(FFileName, text.data(), text.size(), 0644)) {
    FChanges = std::move(mine);  // applied again by the next UpdateFile
    fail();
  }
  // Contents and file now agree, so later changes are logged and merged again.
  FReplaced = false;
}
