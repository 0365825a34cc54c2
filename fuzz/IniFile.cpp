// Ini files through TMemIniFile: every name a section lists reads back its
// first value; the file the object writes reads again as the same sections
// and values; a key written through UpdateFile joins them and nothing else
// changes.
#include <filesystem>
#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"
#include "vcl/IniFiles.h"
#include "win/WinSafeSave.h"

namespace {
namespace fs = std::filesystem;

// section -> its "Name=Value" lines, in order
typedef std::vector<std::pair<String, std::vector<String>>> Contents;

std::vector<String> List(TStrings& L) {
  std::vector<String> r;
  for (int32_t i = 0; i < L.Count(); ++i) r.push_back(L.Get(i));
  return r;
}

// What the object holds, and "" or what does not fit together.
std::string Read(TMemIniFile& Ini, Contents& Out) {
  TStringList sections, names, values;
  Ini.ReadSections(&sections);
  for (const String& s : List(sections)) {
    Ini.ReadSection(s, &names);
    Ini.ReadSectionValues(s, &values);
    if (names.Count() != values.Count()) return "a section lists other names than values";
    for (int32_t i = 0; i < names.Count(); ++i) {
      const String n = names.Get(i);
      const String v = Ini.ReadString(s, n, "\x01");
      if (v == "\x01") return "a listed name reads as missing";
      // The first line of that name gives the value.
      int32_t first = 0;
      while (first < i && !SameText(names.Get(first), n)) ++first;
      if (values.Get(first) != names.Get(first) + "=" + v) return "a name reads another value than it lists";
      Ini.ReadInteger(s, n, 0);
      Ini.ReadFloat(s, n, 0);
      Ini.ReadBool(s, n, false);
    }
    Out.emplace_back(s, List(values));
  }
  return "";
}

}  // namespace

std::string CheckIniFile(const uint8_t* Data, size_t Size) {
  static const fs::path dir = fuzz::ScratchFolder("ini");
  const std::string file = (dir / "f.ini").string(), copy = (dir / "copy.ini").string();
  try {
    if (!orbit::win::SaveFileWhole(file, Data, Size)) return "cannot write the file";
    TMemIniFile ini(file);
    Contents first;
    std::string bad = Read(ini, first);
    if (!bad.empty()) return bad;
    // Written out and read again.
    TStringList text;
    ini.GetStrings(&text);
    text.SaveToFile(copy);
    TMemIniFile again(copy);
    Contents second;
    bad = Read(again, second);
    if (!bad.empty()) return "the written file: " + bad;
    if (second != first) return "the written file reads other sections or values";
    // A new key through UpdateFile, in a section of its own.
    String probe = "probe";
    while (ini.SectionExists(probe)) probe += "+";
    ini.WriteString(probe, "Key", "value");
    ini.UpdateFile();
    TMemIniFile updated(file);
    Contents third;
    bad = Read(updated, third);
    if (!bad.empty()) return "the updated file: " + bad;
    first.emplace_back(probe, std::vector<String>{"Key=value"});
    if (third != first) return "the updated file lost or changed what it held";
    return "";
  } catch (const EIniFileException& e) {
    return std::string("an ini file could not be written: ") + e.what();
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the ini check", e);
  }
}
