// The class library's numeric types and rounding routines.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>

typedef int32_t Integer;
typedef uint32_t Cardinal;
typedef int64_t Int64;
typedef uint64_t UInt64;
typedef int16_t SmallInt;
typedef uint16_t Word;
typedef uint8_t Byte;
typedef int8_t ShortInt;
typedef uint32_t LongWord;
typedef float Single;
typedef double Double;
typedef long double Extended;
typedef std::string String;
typedef std::string AnsiString;
typedef std::u16string WideString;

// Round: nearest, ties to even (the default rounding mode), never std::round.
inline Int64 Round(double x) { return (Int64)std::nearbyint(x); }
inline Int64 Trunc(double x) { return (Int64)x; }
inline double Frac(double x) { return x - std::trunc(x); }
inline double Int(double x) { return std::trunc(x); }
