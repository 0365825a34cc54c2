/*
 * Cuts dotted version text into four 16-bit numbers and writes it back in a form of two to four
 * parts.
 */
#include "foundation/VersionFunc.h"

#include "vcl/SysUtils.h"

TVersionRec ParseVersion(const String& Text) {
  Word parts[4] = {0, 0, 0, 0};
  String rest = Text;
  for (int i = 0; i < 4 && !rest.empty(); ++i) {
    size_t dot = rest.find('.');
    String part = dot == String::npos ? rest : rest.substr(0, dot);
    rest = dot == String::npos ? String() : rest.substr(dot + 1);
    parts[i] = (Word)StrToIntDef(part, 0);
  }
  return TVersionRec{parts[0], parts[1], parts[2], parts[3]};
}

String VersionToText(const String& Text) {
  TVersionRec v = ParseVersion(Text);
  String s = IntToStr(v.Major) + "." + IntToStr(v.Minor);
  if (v.Release != 0 || v.Build != 0) s += "." + IntToStr(v.Release);
  if (v.Build != 0) s += "." + IntToStr(v.Build);
  return s;
}
