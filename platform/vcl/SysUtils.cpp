#include "vcl/SysUtils.h"
#include <ctime>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "win/WinSysInfo.h"

TFormatSettings FormatSettings;

// ---- integers ---------------------------------------------------------------

namespace {

String Hex(uint64_t v, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  String s;
  do {
    s.insert(s.begin(), kDigits[v & 15]);
    v >>= 4;
  } while (v);
  if ((int)s.size() < digits) s.insert(0, (size_t)(digits - (int)s.size()), '0');
  return s;
}

bool IsBlank(char c) { return (unsigned char)c <= ' '; }

bool ParseInt64(const String& S, int64_t& out) {
  size_t i = 0, n = S.size();
  while (i < n && S[i] == ' ') ++i;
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
  if (i >= n) return false;
  uint64_t v = 0;
  const uint64_t limit = base == 16 ? UINT64_MAX : (uint64_t)INT64_MAX + (neg ? 1 : 0);
  for (; i < n; ++i) {
    char c = S[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    if (v > (limit - (uint64_t)d) / (uint64_t)base) return false;
    v = v * (uint64_t)base + (uint64_t)d;
  }
  out = neg ? (int64_t)(0 - v) : (int64_t)v;
  return true;
}

}  // namespace

String UIntToHex(uint64_t Value, int Digits) { return Hex(Value, Digits); }

bool TryStrToInt64(const String& S, int64_t& Value) { return ParseInt64(S, Value); }

bool TryStrToInt(const String& S, int32_t& Value) {
  int64_t v;
  if (!ParseInt64(S, v)) return false;
  // Hex forms may spell the 32-bit pattern of a negative number ("$FFFFFFFF").
  bool hex = S.find('$') != String::npos || S.find('x') != String::npos || S.find('X') != String::npos;
  if (hex && v >= 0 && v <= (int64_t)UINT32_MAX) {
    Value = (int32_t)(uint32_t)v;
    return true;
  }
  if (v < INT32_MIN || v > INT32_MAX) return false;
  Value = (int32_t)v;
  return true;
}

int32_t StrToInt(const String& S) {
  int32_t v;
  if (!TryStrToInt(S, v)) throw EConvertError("'" + S + "' is not a valid integer value");
  return v;
}

int32_t StrToIntDef(const String& S, int32_t Default) {
  int32_t v;
  return TryStrToInt(S, v) ? v : Default;
}

int64_t StrToInt64(const String& S) {
  int64_t v;
  if (!TryStrToInt64(S, v)) throw EConvertError("'" + S + "' is not a valid integer value");
  return v;
}

int64_t StrToInt64Def(const String& S, int64_t Default) {
  int64_t v;
  return TryStrToInt64(S, v) ? v : Default;
}

// ---- floats -----------------------------------------------------------------

namespace {

// |v| as Sig significant decimal digits and an exponent: |v| = 0.DIGITS * 10^Exp.
// Rounds half away from zero on the exact decimal expansion (glibc prints
// doubles exactly), so 2.5 gives 3 and 0.15 (really 0.1499...) gives 0.1.
void Decompose(double v, int sig, String& digits, int& exp) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%.40e", std::fabs(v));
  String all;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') all += *p;
  exp = (*p == 'e') ? std::atoi(p + 1) + 1 : 1;
  if (sig >= (int)all.size()) {
    digits = all + String((size_t)sig - all.size(), '0');
    return;
  }
  digits = all.substr(0, (size_t)sig);
  if (all[(size_t)sig] < '5') return;
  int i = sig - 1;
  for (; i >= 0 && digits[(size_t)i] == '9'; --i) digits[(size_t)i] = '0';
  if (i >= 0) {
    ++digits[(size_t)i];
  } else {
    digits = "1" + String((size_t)sig - 1, '0');
    ++exp;
  }
}

bool AllZero(const String& s) {
  for (char c : s)
    if (c >= '1' && c <= '9') return false;
  return true;
}

String ExpText(int x, int minDigits, bool plus) {
  String s = std::to_string(x < 0 ? -x : x);
  if ((int)s.size() < minDigits) s.insert(0, (size_t)(minDigits - (int)s.size()), '0');
  if (x < 0) return "-" + s;
  return plus ? "+" + s : s;
}

String General(double v, int prec, int expDigits) {
  if (v == 0) return "0";
  String dg;
  int e;
  Decompose(v, prec, dg, e);
  while (dg.size() > 1 && dg.back() == '0') dg.pop_back();
  String s;
  if (e > prec || e < -3) {
    s = dg.substr(0, 1);
    if (dg.size() > 1) s += FormatSettings.DecimalSeparator + dg.substr(1);
    s += "E" + ExpText(e - 1, expDigits, false);
  } else if (e <= 0) {
    s = "0" + String(1, FormatSettings.DecimalSeparator) + String((size_t)-e, '0') + dg;
  } else if (e >= (int)dg.size()) {
    s = dg + String((size_t)(e - (int)dg.size()), '0');
  } else {
    s = dg.substr(0, (size_t)e) + FormatSettings.DecimalSeparator + dg.substr((size_t)e);
  }
  return v < 0 ? "-" + s : s;
}

String Exponent(double v, int prec, int expDigits) {
  String dg;
  int e;
  Decompose(v, prec, dg, e);
  if (v == 0) e = 1;
  String s = dg.substr(0, 1);
  if (dg.size() > 1) s += FormatSettings.DecimalSeparator + dg.substr(1);
  s += "E" + ExpText(e - 1, expDigits, true);
  return (v < 0 && !AllZero(dg)) ? "-" + s : s;
}

// Fixed notation with Digits decimals, rounded to Prec significant digits;
// false when the integer part has more than Prec digits.
bool Fixed(double v, int prec, int decimals, String& intPart, String& frac) {
  String dg;
  int e;
  Decompose(v, prec, dg, e);
  if (v != 0 && e > prec) return false;
  int keep = std::min(prec, e + decimals);
  if (v == 0 || keep < 0 || (keep == 0 && dg[0] < '5')) {
    dg = "0";
    e = 1;
  } else if (keep == 0) {
    dg = "1";  // rounds up to one unit of the last decimal
    e = 1 - decimals;
  } else {
    Decompose(v, keep, dg, e);
  }
  if (e > 0) {
    intPart = dg.substr(0, std::min((size_t)e, dg.size()));
    if ((int)intPart.size() < e) intPart += String((size_t)e - intPart.size(), '0');
    frac = (size_t)e < dg.size() ? dg.substr((size_t)e) : String();
  } else {
    intPart = "0";
    frac = String((size_t)-e, '0') + dg;
  }
  if ((int)frac.size() < decimals) frac += String((size_t)(decimals - (int)frac.size()), '0');
  frac.resize((size_t)decimals);
  return true;
}

String Grouped(const String& intPart) {
  String s;
  int n = (int)intPart.size();
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0 && FormatSettings.ThousandSeparator) s += FormatSettings.ThousandSeparator;
    s += intPart[(size_t)i];
  }
  return s;
}

}  // namespace

String FloatToStrF(Extended Value, TFloatFormat Format, int Precision, int Digits) {
  double v = (double)Value;
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (Precision < 1) Precision = 1;
  if (Precision > 18) Precision = 18;
  if (Digits < 0) Digits = 0;
  switch (Format) {
    case ffExponent:
      return Exponent(v, Precision, Digits > 4 ? 4 : Digits);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      if (Digits > 18) Digits = 18;
      String ip, fr;
      if (!Fixed(v, Precision, Digits, ip, fr)) return General(v, Precision, 0);
      String s = Format == ffFixed ? ip : Grouped(ip);
      if (Digits > 0) s += FormatSettings.DecimalSeparator + fr;
      return (v < 0 && !AllZero(ip + fr)) ? "-" + s : s;
    }
    case ffGeneral:
    default:
      return General(v, Precision, Digits > 4 ? 4 : Digits);
  }
}

String FloatToStr(Extended Value) { return FloatToStrF(Value, ffGeneral, 15, 0); }

bool TryStrToFloat(const String& S, double& Value) {
  size_t b = 0, e = S.size();
  while (b < e && IsBlank(S[b])) ++b;
  while (e > b && IsBlank(S[e - 1])) --e;
  String t = S.substr(b, e - b);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  // Only plain decimal forms: digits, one separator, an optional exponent.
  size_t i = 0, n = t.size();
  if (i < n && t[i] == '-') ++i;
  size_t digits = 0;
  while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < n && t[i] == FormatSettings.DecimalSeparator) {
    t[i] = '.';
    ++i;
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    size_t ed = 0;
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++ed;
    if (ed == 0) return false;
  }
  if (i != n) return false;
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + n, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow gives zero; overflow is not a number we can hold.
    size_t ex = t.find_first_of("eE");
    bool tiny = ex != String::npos ? (ex + 1 < n && t[ex + 1] == '-')
                                   : t.find_first_of("123456789") > t.find('.');
    if (!tiny) return false;
    v = 0;
  } else if (r.ec != std::errc() || r.ptr != t.data() + n) {
    return false;
  }
  Value = v;
  return true;
}

bool TryStrToFloat(const String& S, Extended& Value) {
  double d;
  if (!TryStrToFloat(S, d)) return false;
  Value = d;
  return true;
}

Extended StrToFloat(const String& S) {
  double d;
  if (!TryStrToFloat(S, d)) throw EConvertError("'" + S + "' is not a valid floating point value");
  return d;
}

Extended StrToFloatDef(const String& S, Extended Default) {
  double d;
  return TryStrToFloat(S, d) ? (Extended)d : Default;
}

// ---- Format -----------------------------------------------------------------

String Format(const String& Fmt, std::initializer_list<TVarRec> Args) {
  const std::vector<const TVarRec*> args = [&] {
    std::vector<const TVarRec*> a;
    for (const TVarRec& r : Args) a.push_back(&r);
    return a;
  }();
  auto bad = [&]() { return EConvertError("Format '" + Fmt + "' invalid or incompatible with argument"); };
  String out;
  size_t next = 0, i = 0, n = Fmt.size();
  auto number = [&](int& v) {
    if (i < n && Fmt[i] == '*') {
      ++i;
      if (next >= args.size() || args[next]->VType != TVarRec::vtInteger) throw bad();
      v = (int)args[next++]->I;
      return true;
    }
    bool any = false;
    v = 0;
    while (i < n && Fmt[i] >= '0' && Fmt[i] <= '9') {
      v = v * 10 + (Fmt[i++] - '0');
      if (v > 100000) throw bad();
      any = true;
    }
    return any;
  };
  while (i < n) {
    char c = Fmt[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i >= n) throw bad();
    if (Fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // [index:]
    size_t save = i;
    int idx = 0;
    bool anyDigit = false;
    while (i < n && Fmt[i] >= '0' && Fmt[i] <= '9' && idx < 100000) {
      idx = idx * 10 + (Fmt[i++] - '0');
      anyDigit = true;
    }
    if (anyDigit && i < n && Fmt[i] == ':') {
      next = (size_t)idx;
      ++i;
    } else {
      i = save;
    }
    bool left = false;
    if (i < n && Fmt[i] == '-') {
      left = true;
      ++i;
    }
    int width = 0, prec = -1;
    number(width);
    if (i < n && Fmt[i] == '.') {
      ++i;
      if (!number(prec)) prec = 0;
    }
    if (i >= n) throw bad();
    char type = (char)(Fmt[i++] | 0x20);
    if (next >= args.size()) throw bad();
    const TVarRec& a = *args[next++];
    bool isInt = a.VType == TVarRec::vtInteger || a.VType == TVarRec::vtInt64;
    String s;
    switch (type) {
      case 'd':
      case 'u': {
        if (!isInt) throw bad();
        int64_t v = a.I;
        if (type == 'u' && v < 0 && a.VType == TVarRec::vtInteger) v = (int64_t)(uint32_t)v;
        bool neg = v < 0;
        s = neg ? std::to_string(0 - (uint64_t)v) : std::to_string(v);
        if (prec > 0 && (int)s.size() < prec) s.insert(0, (size_t)(prec - (int)s.size()), '0');
        if (neg) s = "-" + s;
        break;
      }
      case 'x': {
        if (!isInt) throw bad();
        uint64_t v = a.VType == TVarRec::vtInteger ? (uint64_t)(uint32_t)a.I : (uint64_t)a.I;
        s = Hex(v, prec);
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        Extended v;
        if (a.VType == TVarRec::vtExtended) v = a.E;
        else if (isInt) v = (Extended)a.I;
        else throw bad();
        if (type == 'e') s = FloatToStrF(v, ffExponent, prec < 0 ? 15 : prec, 3);
        else if (type == 'f') s = FloatToStrF(v, ffFixed, 18, prec < 0 ? 2 : prec);
        else if (type == 'g') s = FloatToStrF(v, ffGeneral, prec < 0 ? 15 : prec, 3);
        else s = FloatToStrF(v, ffNumber, 18, prec < 0 ? 2 : prec);
        break;
      }
      case 's': {
        if (a.VType != TVarRec::vtString) throw bad();
        s = a.S;
        if (prec >= 0 && (size_t)prec < s.size()) s.resize((size_t)prec);
        break;
      }
      case 'p': {
        if (a.VType != TVarRec::vtPointer) throw bad();
        s = Hex((uint64_t)(uintptr_t)a.P, (int)sizeof(void*) * 2);
        break;
      }
      default:
        throw bad();
    }
    if ((int)s.size() < width) {
      String pad((size_t)(width - (int)s.size()), ' ');
      s = left ? s + pad : pad + s;
    }
    out += s;
  }
  return out;
}

// ---- text -------------------------------------------------------------------

String UpperCase(const String& S) {
  String r = S;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = (char)(c - 32);
  return r;
}

String LowerCase(const String& S) {
  String r = S;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
  return r;
}

String Trim(const String& S) { return TrimLeft(TrimRight(S)); }

String TrimLeft(const String& S) {
  size_t i = 0;
  while (i < S.size() && IsBlank(S[i])) ++i;
  return S.substr(i);
}

String TrimRight(const String& S) {
  size_t n = S.size();
  while (n > 0 && IsBlank(S[n - 1])) --n;
  return S.substr(0, n);
}

int CompareText(const String& A, const String& B) {
  size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char a = (unsigned char)A[i], b = (unsigned char)B[i];
    if (a >= 'A' && a <= 'Z') a = (unsigned char)(a + 32);
    if (b >= 'A' && b <= 'Z') b = (unsigned char)(b + 32);
    if (a != b) return (int)a - (int)b;
  }
  return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

bool SameText(const String& A, const String& B) { return A.size() == B.size() && CompareText(A, B) == 0; }

int CompareStr(const String& A, const String& B) {
  int c = A.compare(B);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

String StringReplaceAll(const String& S, const String& From, const String& To) {
  if (From.empty()) return S;
  String r;
  size_t pos = 0;
  for (;;) {
    size_t f = S.find(From, pos);
    if (f == String::npos) break;
    r.append(S, pos, f - pos);
    r += To;
    pos = f + From.size();
  }
  r.append(S, pos, String::npos);
  return r;
}

String StringOfChar(char C, int Count) { return Count > 0 ? String((size_t)Count, C) : String(); }

String QuotedStr(const String& S) { return "'" + StringReplaceAll(S, "'", "''") + "'"; }

// ---- encodings --------------------------------------------------------------

namespace {

// Decodes one code point at S[i]; invalid or overlong sequences give U+FFFD
// and consume one byte.
char32_t NextCodePoint(const String& S, size_t& i) {
  unsigned char c = (unsigned char)S[i];
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (len == 0 || c > 0xF4 || i + (size_t)len > S.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = c & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    unsigned char d = (unsigned char)S[i + (size_t)k];
    if ((d & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += (size_t)len;
  return cp;
}

void AppendUtf8(String& out, char32_t cp) {
  if (cp < 0x80) {
    out += (char)cp;
  } else if (cp < 0x800) {
    out += (char)(0xC0 | (cp >> 6));
    out += (char)(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += (char)(0xE0 | (cp >> 12));
    out += (char)(0x80 | ((cp >> 6) & 0x3F));
    out += (char)(0x80 | (cp & 0x3F));
  } else {
    out += (char)(0xF0 | (cp >> 18));
    out += (char)(0x80 | ((cp >> 12) & 0x3F));
    out += (char)(0x80 | ((cp >> 6) & 0x3F));
    out += (char)(0x80 | (cp & 0x3F));
  }
}

// Windows-1252 0x80..0x9F; 0 marks the five unassigned bytes.
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::u16string Utf8ToUtf16(const String& S) {
  std::u16string r;
  r.reserve(S.size());
  for (size_t i = 0; i < S.size();) {
    char32_t cp = NextCodePoint(S, i);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      r += (char16_t)(0xD800 + (cp >> 10));
      r += (char16_t)(0xDC00 + (cp & 0x3FF));
    } else {
      r += (char16_t)cp;
    }
  }
  return r;
}

String Utf16ToUtf8(const char16_t* S, size_t Count) {
  String r;
  r.reserve(Count);
  for (size_t i = 0; i < Count; ++i) {
    char32_t c = S[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Count && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t)(S[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // unpaired surrogate
    }
    AppendUtf8(r, c);
  }
  return r;
}

String Utf16ToUtf8(const std::u16string& S) { return Utf16ToUtf8(S.data(), S.size()); }

String Cp1252ToUtf8(const std::string& S) {
  String r;
  r.reserve(S.size());
  for (unsigned char c : S) {
    char32_t cp = c;
    if (c >= 0x80 && c <= 0x9F) cp = kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : 0xFFFD;
    AppendUtf8(r, cp);
  }
  return r;
}

std::string Utf8ToCp1252(const String& S) {
  std::string r;
  r.reserve(S.size());
  for (size_t i = 0; i < S.size();) {
    char32_t cp = NextCodePoint(S, i);
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      r += (char)cp;
      continue;
    }
    char out = '?';
    for (int k = 0; k < 32; ++k)
      if (kCp1252High[k] && kCp1252High[k] == cp) out = (char)(0x80 + k);
    r += out;
  }
  return r;
}

// ---- paths ------------------------------------------------------------------

String IncludeTrailingPathDelimiter(const String& S) {
  if (!S.empty() && S.back() == PathDelim) return S;
  return S + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& S) {
  if (S.size() > 1 && S.back() == PathDelim) return S.substr(0, S.size() - 1);
  return S;
}

String ExtractFilePath(const String& FileName) {
  size_t p = FileName.rfind(PathDelim);
  return p == String::npos ? String() : FileName.substr(0, p + 1);
}

String ExtractFileDir(const String& FileName) {
  size_t p = FileName.rfind(PathDelim);
  if (p == String::npos) return String();
  return p == 0 ? String("/") : FileName.substr(0, p);
}

String ExtractFileName(const String& FileName) {
  size_t p = FileName.rfind(PathDelim);
  return p == String::npos ? FileName : FileName.substr(p + 1);
}

String ExtractFileExt(const String& FileName) {
  size_t p = FileName.find_last_of(String(1, PathDelim) + ".");
  if (p == String::npos || FileName[p] != '.') return String();
  return FileName.substr(p);
}

String ChangeFileExt(const String& FileName, const String& Extension) {
  size_t p = FileName.find_last_of(String(1, PathDelim) + ".");
  if (p == String::npos || FileName[p] != '.') return FileName + Extension;
  return FileName.substr(0, p) + Extension;
}

Integer CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t.tm_year + 1900;
}

Integer ReportedMajorVersion() { return (Integer)orbit::win::ReportedVersion().Major; }
Integer ReportedMinorVersion() { return (Integer)orbit::win::ReportedVersion().Minor; }
