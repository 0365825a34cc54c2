// Ini files: "[Section]" headers and "Name=Value" lines, names compared
// ASCII case-insensitively, UTF-8 text.
#pragma once
#include <memory>
#include <vector>
#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

class EIniFileException : public Exception { using Exception::Exception; };

class TCustomIniFile : public TObject {
 public:
  explicit TCustomIniFile(const String& FileName) : FFileName(FileName) {}
  const String& FileName() const { return FFileName; }

  virtual String ReadString(const String& Section, const String& Ident, const String& Default) = 0;
  virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
  virtual void ReadSection(const String& Section, TStrings* Strings) = 0;  // names of the section
  virtual void ReadSections(TStrings* Strings) = 0;
  virtual void ReadSectionValues(const String& Section, TStrings* Strings) = 0;  // Name=Value lines
  virtual void EraseSection(const String& Section) = 0;
  virtual void DeleteKey(const String& Section, const String& Ident) = 0;
  virtual void UpdateFile() = 0;

  // Missing or malformed values give Default; integers may be "$hex" or "0xhex".
  int32_t ReadInteger(const String& Section, const String& Ident, int32_t Default);
  void WriteInteger(const String& Section, const String& Ident, int32_t Value);
  bool ReadBool(const String& Section, const String& Ident, bool Default);
  void WriteBool(const String& Section, const String& Ident, bool Value);  // "1" / "0"
  double ReadFloat(const String& Section, const String& Ident, double Default);
  void WriteFloat(const String& Section, const String& Ident, double Value);
  bool SectionExists(const String& Section);
  bool ValueExists(const String& Section, const String& Ident);

 protected:
  String FFileName;
};

// The whole file in memory: read at construction, written by UpdateFile.
// UpdateFile takes the file's update lock (orbit::win::TFileUpdateLock),
// reads the file again, applies this object's changes since the last read
// to it and saves the result whole (orbit::win::TSafeSave), so writers of
// other keys, in this process or another, lose nothing; the object then
// holds the merged file. After Clear, SetStrings or Rename without reload
// the object's own contents replace the file. EIniFileException when the
// file cannot be read again or written; the file is then unchanged.
// Lines that are no "Name=Value" pair (comments) stay where they were.
class TMemIniFile : public TCustomIniFile {
 public:
  explicit TMemIniFile(const String& FileName);

  String ReadString(const String& Section, const String& Ident, const String& Default) override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  void ReadSection(const String& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const String& Section, TStrings* Strings) override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  void UpdateFile() override;

  void Clear();
  void GetStrings(TStrings* List) const;   // the file's text, line by line
  void SetStrings(const TStrings* List);
  void Rename(const String& FileName, bool Reload);

 protected:
  // Called after every change; TIniFile writes the file there.
  virtual void Modified() {}

 private:
  struct Section {
    String name;
    std::vector<String> lines;  // raw lines
  };
  // A change not yet written: a value set (Value) or deleted, or a section
  // erased (empty Ident).
  struct Change {
    enum Kind { Set, Delete, Erase } kind;
    String section, ident, value;
  };
  Section* Find(const String& Name);
  static bool Split(const String& Line, String& Name, String& Value);
  bool Load();  // false when the file is there but cannot be read
  void Apply(const Change& C);
  void Record(Change C);
  std::vector<Section> FSections;  // FSections[0] holds lines before any header (name "")
  std::vector<Change> FChanges;
  bool FReplaced = false;  // the contents replace the file
};

// An ini file on disk whose every change is written at once.
class TIniFile : public TMemIniFile {
 public:
  explicit TIniFile(const String& FileName) : TMemIniFile(FileName) {}

 protected:
  void Modified() override { UpdateFile(); }
};
