#include "vcl/IniFiles.h"
#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

int32_t TCustomIniFile::ReadInteger(const String& Section, const String& Ident, int32_t Default) {
  String s = ReadString(Section, Ident, "");
  return StrToIntDef(s, Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, int32_t Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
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

TMemIniFile::TMemIniFile(const String& FileName) : TCustomIniFile(FileName) { Load(); }

bool TMemIniFile::Split(const String& Line, String& Name, String& Value) {
  String t = TrimLeft(Line);
  if (t.empty() || t[0] == ';' || t[0] == '#') return false;
  size_t eq = Line.find('=');
  if (eq == String::npos) return false;
  Name = Trim(Line.substr(0, eq));
  Value = Trim(Line.substr(eq + 1));
  return !Name.empty();
}

TMemIniFile::Section* TMemIniFile::Find(const String& Name) {
  for (size_t i = 1; i < FSections.size(); ++i)
    if (SameText(FSections[i].name, Name)) return &FSections[i];
  return nullptr;
}

void TMemIniFile::Load() {
  TStringList l;
  std::ifstream f(FFileName, std::ios::binary);
  if (f) {
    std::stringstream ss;
    ss << f.rdbuf();
    String text = ss.str();
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    l.SetText(text);
  }
  SetStrings(&l);
}

void TMemIniFile::SetStrings(const TStrings* List) {
  FSections.assign(1, Section{});
  Section* cur = &FSections[0];
  for (int32_t i = 0, n = List->Count(); i < n; ++i) {
    String line = List->Get(i);
    String t = Trim(line);
    if (t.size() >= 2 && t[0] == '[' && t.back() == ']') {
      String name = Trim(t.substr(1, t.size() - 2));
      cur = Find(name);
      if (!cur) {
        FSections.push_back(Section{name, {}});
        cur = &FSections.back();
      }
      continue;
    }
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
  Modified();
}

void TMemIniFile::Rename(const String& FileName, bool Reload) {
  FFileName = FileName;
  if (Reload) Load();
}

String TMemIniFile::ReadString(const String& SectionName, const String& Ident, const String& Default) {
  Section* s = Find(SectionName);
  if (!s) return Default;
  String n, v;
  for (const String& l : s->lines)
    if (Split(l, n, v) && SameText(n, Ident)) return v;
  return Default;
}

void TMemIniFile::WriteString(const String& SectionName, const String& Ident, const String& Value) {
  // Line breaks would split the entry on the next read.
  String clean = StringReplaceAll(StringReplaceAll(Value, "\r", " "), "\n", " ");
  Section* s = Find(SectionName);
  if (!s) {
    FSections.push_back(Section{SectionName, {}});
    s = &FSections.back();
  }
  String n, v;
  bool done = false;
  for (String& l : s->lines) {
    if (Split(l, n, v) && SameText(n, Ident)) {
      l = n + "=" + clean;
      done = true;
      break;
    }
  }
  if (!done) s->lines.push_back(Ident + "=" + clean);
  Modified();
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

void TMemIniFile::EraseSection(const String& SectionName) {
  for (size_t i = 1; i < FSections.size(); ++i) {
    if (SameText(FSections[i].name, SectionName)) {
      FSections.erase(FSections.begin() + (ptrdiff_t)i);
      Modified();
      return;
    }
  }
}

void TMemIniFile::DeleteKey(const String& SectionName, const String& Ident) {
  Section* s = Find(SectionName);
  if (!s) return;
  String n, v;
  for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
    if (Split(*it, n, v) && SameText(n, Ident)) {
      s->lines.erase(it);
      Modified();
      return;
    }
  }
}

void TMemIniFile::UpdateFile() {
  static std::atomic<unsigned> counter{0};
  TStringList l;
  GetStrings(&l);
  String text = l.GetText();
  String tmp = FFileName + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  size_t done = 0;
  while (ok && done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += (size_t)n;
  }
  if (fd >= 0 && (fsync(fd) != 0 || close(fd) != 0)) ok = false;
  if (ok && rename(tmp.c_str(), FFileName.c_str()) != 0) ok = false;
  if (!ok) {
    if (fd >= 0) unlink(tmp.c_str());
    throw EIniFileException("Unable to write to " + FFileName);
  }
}
