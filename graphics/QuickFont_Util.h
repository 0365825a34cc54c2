// The fonts installed on the system, read once from the registry's Fonts
// key, and the lookup of a family's file in a given style.
#pragma once
#include <vector>

#include "vcl/SysTypes.h"

// Style bits: 1 bold, 2 italic, 4 underline, 8 strikeout.
struct TFontRecord {
  String Family;
  String FileName;  // as the registry gives it
  Byte Style = 0;
};
typedef std::vector<TFontRecord> TFontArray;

// The process-wide list, in registry order.
TFontArray& InstalledFonts();
// Builds the list again from the registry (an unreadable key leaves it empty).
void ReadInstalledFonts();
// Appends the records of one registry value (name and data) to List.
void AddFontValue(TFontArray& List, const String& ValueName, const String& FileName);

// 1 exact style, 2 only other styles (FileName and FoundStyle from the
// nearest), 0 unknown family. Family names compare exactly.
Integer FindFontFile(const String& Family, Byte Style, String& FileName, Byte& FoundStyle);
// Removes the first occurrence of Part from S; true when there was one.
bool RemoveSubstring(String& S, const String& Part);
