// Run-time library subset: exception classes, number and text routines,
// text encodings, path helpers and the process-wide format settings.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include "vcl/Stream.h"
#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"
#include "win/WinFiles.h"  // FileExists, FindFirst, CreateGUID, ... live there

class EFOpenError : public EStreamError { using EStreamError::EStreamError; };
class EFCreateError : public EStreamError { using EStreamError::EStreamError; };
class EOutOfMemory : public Exception { using Exception::Exception; };
class EOutOfResources : public Exception { using Exception::Exception; };
class EListError : public Exception { using Exception::Exception; };
class EStringListError : public EListError { using EListError::EListError; };
class EThread : public Exception { using Exception::Exception; };
class EOSError : public Exception { using Exception::Exception; };

// The process-wide number format. The decimal separator is always '.'.
struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
};
extern TFormatSettings FormatSettings;

// ---- numbers ----------------------------------------------------------------

template <class T>
  requires std::is_integral_v<T>
String IntToStr(T Value) {
  return std::to_string(Value);
}
// Upper-case hex with at least Digits digits; negative values as their
// two's complement of the argument's width.
String UIntToHex(uint64_t Value, int Digits);
template <class T>
  requires std::is_integral_v<T>
String IntToHex(T Value, int Digits) {
  return UIntToHex((uint64_t)(std::make_unsigned_t<T>)Value, Digits);
}

// Decimal, "$hex" or "0xhex", optional sign, leading blanks allowed.
int32_t StrToInt(const String& S);  // EConvertError when not a 32-bit integer
int32_t StrToIntDef(const String& S, int32_t Default);
bool TryStrToInt(const String& S, int32_t& Value);
int64_t StrToInt64(const String& S);
int64_t StrToInt64Def(const String& S, int64_t Default);
bool TryStrToInt64(const String& S, int64_t& Value);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
// General form with 15 significant digits, e.g. "0.1", "1E20", "1.5E-7".
String FloatToStr(Extended Value);
String FloatToStrF(Extended Value, TFloatFormat Format, int Precision, int Digits);
// Accepts "[blanks][sign]digits[.digits][E[sign]digits][blanks]" with '.'.
Extended StrToFloat(const String& S);  // EConvertError when malformed
Extended StrToFloatDef(const String& S, Extended Default);
bool TryStrToFloat(const String& S, Extended& Value);
bool TryStrToFloat(const String& S, double& Value);

// One argument of Format.
struct TVarRec {
  enum Kind { vtInteger, vtInt64, vtExtended, vtString, vtPointer } VType;
  int64_t I = 0;
  Extended E = 0;
  String S;
  const void* P = nullptr;
  TVarRec(int v) : VType(vtInteger), I(v) {}
  TVarRec(unsigned v) : VType(vtInt64), I(v) {}
  TVarRec(long v) : VType(vtInt64), I(v) {}
  TVarRec(unsigned long v) : VType(vtInt64), I((int64_t)v) {}
  TVarRec(long long v) : VType(vtInt64), I(v) {}
  TVarRec(unsigned long long v) : VType(vtInt64), I((int64_t)v) {}
  TVarRec(double v) : VType(vtExtended), E(v) {}
  TVarRec(long double v) : VType(vtExtended), E(v) {}
  TVarRec(float v) : VType(vtExtended), E(v) {}
  TVarRec(char v) : VType(vtString), S(1, v) {}
  TVarRec(const char* v) : VType(vtString), S(v ? v : "") {}
  TVarRec(const String& v) : VType(vtString), S(v) {}
  TVarRec(const void* v) : VType(vtPointer), P(v) {}
};
// %[index:][-][width][.prec]type with the types d u x f e g n s p and %%.
// EConvertError on a bad format or an argument of the wrong kind.
String Format(const String& Fmt, std::initializer_list<TVarRec> Args);

// The current year of the local calendar.
Integer CurrentYear();

// ---- text -------------------------------------------------------------------

String UpperCase(const String& S);  // ASCII letters only
String LowerCase(const String& S);
String Trim(const String& S);       // removes blanks and control characters
String TrimLeft(const String& S);
String TrimRight(const String& S);
bool SameText(const String& A, const String& B);  // ASCII case-insensitive
int CompareText(const String& A, const String& B);
int CompareStr(const String& A, const String& B);
String StringReplaceAll(const String& S, const String& From, const String& To);
String StringOfChar(char C, int Count);
String QuotedStr(const String& S);

// Encodings. Invalid input becomes U+FFFD (or '?' in Windows-1252).
std::u16string Utf8ToUtf16(const String& S);
String Utf16ToUtf8(const std::u16string& S);
String Utf16ToUtf8(const char16_t* S, size_t Count);
String Cp1252ToUtf8(const std::string& S);
std::string Utf8ToCp1252(const String& S);

// ---- paths ------------------------------------------------------------------

constexpr char PathDelim = '/';
String IncludeTrailingPathDelimiter(const String& S);
String ExcludeTrailingPathDelimiter(const String& S);
inline String IncludeTrailingBackslash(const String& S) { return IncludeTrailingPathDelimiter(S); }
inline String ExcludeTrailingBackslash(const String& S) { return ExcludeTrailingPathDelimiter(S); }
String ExtractFilePath(const String& FileName);  // keeps the trailing '/'
String ExtractFileDir(const String& FileName);   // without it
String ExtractFileName(const String& FileName);
String ExtractFileExt(const String& FileName);   // with the dot, "" when none
String ChangeFileExt(const String& FileName, const String& Extension);

// ---- the system ---------------------------------------------------------------

// The Windows version the layer reports (win/WinSysInfo.h), read at start-up.
Integer ReportedMajorVersion();
Integer ReportedMinorVersion();
inline const Integer Win32MajorVersion = ReportedMajorVersion();
inline const Integer Win32MinorVersion = ReportedMinorVersion();
// The reported version is AMajor.AMinor or later.
inline bool CheckWin32Version(Integer AMajor, Integer AMinor = 0) {
  return Win32MajorVersion > AMajor || (Win32MajorVersion == AMajor && Win32MinorVersion >= AMinor);
}
