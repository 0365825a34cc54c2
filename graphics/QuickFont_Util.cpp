/*
 * Turns the registry's installed fonts into records of family, file and style, and picks the file
 * that suits a wanted style. The list is read during static initialisation through g_unit:
 * AddFontValue filters each registry value and splits it into faces, and AddFace moves the style
 * words into bits. FindFontFile then searches the shared g_fonts; nothing here locks that list, so
 * a rebuild must not overlap a search.
 */
#include "graphics/QuickFont_Util.h"

#include <cstdlib>

#include "vcl/Registry.h"
#include "vcl/SysUtils.h"

namespace {

TFontArray g_fonts;
const char* const kFontsKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

void AddFace(TFontArray& List, String Face, const String& FileName) {
  static const struct {
    const char* Suffix;
    Byte Bit;
  } kStyles[] = {{" Bold", 1}, {" Italic", 2}, {" Underline", 4}, {" Strikeout", 8}};
  Byte style = 0;
  // "Arial Bold Italic" loses both words and is stored as family "Arial" with style 1 | 2 = 3. The
  // leading space in each suffix keeps a family that begins with such a word intact.
  for (const auto& s : kStyles)
    if (RemoveSubstring(Face, s.Suffix)) style |= s.Bit;
  List.push_back(TFontRecord{Trim(Face), FileName, style});
}

// Must stay below g_fonts: objects of one source file are constructed in order and destroyed in
// reverse, so the list exists for both calls.
struct InstalledFontsUnit {
  InstalledFontsUnit() { ReadInstalledFonts(); }
  ~InstalledFontsUnit() { g_fonts.clear(); }
} g_unit;

}  // namespace

TFontArray& InstalledFonts() { return g_fonts; }

bool RemoveSubstring(String& S, const String& Part) {
  if (Part.empty()) return false;
  size_t p = S.find(Part);
  if (p == String::npos) return false;
  S.erase(p, Part.size());
  return true;
}

void AddFontValue(TFontArray& List, const String& ValueName, const String& FileName) {
  String name = ValueName;
  if (!RemoveSubstring(name, "(TrueType)") && !RemoveSubstring(name, "(OpenType)")) return;
  String ext = LowerCase(ExtractFileExt(FileName));
  if (ext != ".ttf" && ext != ".ttc" && ext != ".otf") return;
  // "A & B & C": every part before an "&" is a face, and so is the rest.
  size_t amp;
  // "Cambria & Cambria Math (TrueType)" gives "Cambria" and "Cambria Math", both with the same
  // file.
  while ((amp = name.find('&')) != String::npos) {
    String part = Trim(name.substr(0, amp));
    if (!part.empty()) AddFace(List, part, FileName);
    name = Trim(name.substr(amp + 1));
  }
  AddFace(List, name, FileName);
}

void ReadInstalledFonts() {
  g_fonts.clear();
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(kFontsKey)) return;
  for (const String& n : reg.ValueNames()) {
    if (!reg.ValueExists(n)) continue;
    String file;
    try {
      file = reg.ReadString(n);
    } catch (const Exception&) {
      continue;  // not a text value
    }
    AddFontValue(g_fonts, n, file);
  }
  reg.CloseKey();
}

Integer FindFontFile(const String& Family, Byte Style, String& FileName, Byte& FoundStyle) {
  FileName.clear();
  // Counts the bold and italic bits only, so bold and italic weigh the same and underline or
  // strikeout weighs nothing.
  auto weight = [](Byte s) { return (s & 1) + ((s >> 1) & 1); };
  const TFontRecord* best = nullptr;
  const TFontRecord* regular = nullptr;
  int bestDiff = 0;
  for (const TFontRecord& r : g_fonts) {
    if (r.Family != Family) continue;
    if (r.Style == Style) {
      FileName = r.FileName;
      FoundStyle = r.Style;
      return 1;
    }
    int d = std::abs(weight(r.Style) - weight(Style));
    if (!best || d < bestDiff) {
      best = &r;
      bestDiff = d;
    }
    if (weight(r.Style) == 0) regular = &r;
  }
  if (!best) return 0;
  // Wanted 3 with styles 1 and 0 present: the distances are 1 and 2, yet the regular face wins
  // over the nearer bold one. Only a distance of 0, such as italic for bold, or a family without a
  // regular face keeps the nearest.
  if (bestDiff > 0 && regular) best = regular;
  FileName = best->FileName;
  FoundStyle = best->Style;
  return 2;
}
