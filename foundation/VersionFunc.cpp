#include "foundation/VersionFunc.h"

#include <cctype>
#include <climits>

namespace {

// Decimal or hexadecimal ("$" or "0x") integer text with optional leading
// blanks and sign; Default when the text is anything else or out of range.
Integer StrToIntDefLocal(const String& S, Integer Default) {
  size_t i = 0, n = S.size();
  while (i < n && (S[i] == ' ' || S[i] == '\t')) ++i;
  bool neg = false;
  if (i < n && (S[i] == '+' || S[i] == '-')) neg = S[i++] == '-';
  int base = 10;
  if (i < n && S[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= n) return Default;
  Int64 v = 0;
  for (; i < n; ++i) {
    unsigned char c = (unsigned char)S[i];
    int d;
    if (std::isdigit(c)) d = c - '0';
    else if (base == 16 && std::isxdigit(c)) d = std::tolower(c) - 'a' + 10;
    else return Default;
    v = v * base + d;
    if (v > (Int64)UINT_MAX) return Default;
  }
  if (neg) v = -v;
  // Hexadecimal texts may spell the full 32-bit pattern.
  if (base == 16 && !neg && v <= (Int64)UINT_MAX) return (Integer)(uint32_t)v;
  if (v < INT_MIN || v > INT_MAX) return Default;
  return (Integer)v;
}

}  // namespace

TVersionRec ParseVersion(const String& Text) {
  Word parts[4] = {0, 0, 0, 0};
  String rest = Text;
  for (int i = 0; i < 4 && !rest.empty(); ++i) {
    size_t dot = rest.find('.');
    String part = dot == String::npos ? rest : rest.substr(0, dot);
    rest = dot == String::npos ? String() : rest.substr(dot + 1);
    parts[i] = (Word)StrToIntDefLocal(part, 0);
  }
  return TVersionRec{parts[0], parts[1], parts[2], parts[3]};
}

String VersionToText(const String& Text) {
  TVersionRec v = ParseVersion(Text);
  String s = std::to_string(v.Major) + "." + std::to_string(v.Minor);
  if (v.Release != 0 || v.Build != 0) s += "." + std::to_string(v.Release);
  if (v.Build != 0) s += "." + std::to_string(v.Build);
  return s;
}
