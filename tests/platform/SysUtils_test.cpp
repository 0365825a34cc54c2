/*
 * Pins down the text routines with tables of input and exact expected output: numbers to text and
 * back, Format, case and trimming, encodings and paths. The parsing tables pass a default that no
 * valid row yields, so getting the default back means the text was refused.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "vcl/SysUtils.h"

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and
// still prints 0.3. The exponent form starts where 15 digits no longer hold the integer part, at
// 1E15, and below 0.0001 on the small side.
TEST(SysUtils, FloatToStrGivesFifteenDigitsInGeneralForm) {
  struct Case { double v; const char* text; };
  const Case cases[] = {
      {0, "0"}, {0.1, "0.1"}, {1.5, "1.5"}, {-2.25, "-2.25"}, {100, "100"},
      {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"}, {0.1 + 0.2, "0.3"},
      {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {1e20, "1E20"}, {-1.5e20, "-1.5E20"},
      {0.0001, "0.0001"}, {0.00001, "1E-5"}, {1.25e-7, "1.25E-7"}, {1.23456789012345678, "1.23456789012346"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"}, {INFINITY, "INF"}, {-INFINITY, "-INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.v), c.text) << c.text;
}

// The digits argument counts decimals for ffFixed and ffNumber but the least number of exponent
// digits for ffExponent, so 1234.5 with 4 and 2 gives 1.235E+03. The precision is applied first:
// 1.23456 at 3 becomes 1.23 and is padded to 1.2300, and 123456 at 4 has too many integer digits,
// so it turns into 1.235E5.
TEST(SysUtils, FloatToStrFFormats) {
  struct Case { double v; TFloatFormat f; int prec, digits; const char* text; };
  const Case cases[] = {
      {3.14159, ffFixed, 15, 2, "3.14"},   {2.5, ffFixed, 15, 0, "3"},        {-2.5, ffFixed, 15, 0, "-3"},
      {0.25, ffFixed, 15, 1, "0.3"},       {0.15, ffFixed, 15, 1, "0.1"},     {9.99, ffFixed, 15, 1, "10.0"},
      {-0.001, ffFixed, 15, 2, "0.00"},    {0.006, ffFixed, 15, 2, "0.01"},   {1.23456, ffFixed, 3, 4, "1.2300"},
      {123456.0, ffFixed, 4, 2, "1.235E5"}, {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
      {-1000, ffNumber, 15, 0, "-1,000"},  {1234.5, ffExponent, 4, 2, "1.235E+03"},
      {-0.00012, ffExponent, 3, 0, "-1.20E-4"}, {0, ffExponent, 3, 1, "0.00E+0"},
      {1234.5, ffGeneral, 3, 0, "1.23E3"}, {12.5, ffGeneral, 15, 0, "12.5"},
  };
  // Exact halves go away from zero, judged on the stored binary value: 0.25 gives 0.3, while 0.15
  // lies just under the half and gives 0.1.
  for (const Case& c : cases) EXPECT_EQ(FloatToStrF(c.v, c.f, c.prec, c.digits), c.text) << c.text;
  EXPECT_EQ(FormatSettings.DecimalSeparator, '.');
}

TEST(SysUtils, IntegerTextRoutines) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(IntToStr((int64_t)1 << 40), "1099511627776");
  EXPECT_EQ(IntToStr(sizeof(int32_t)), "4");
  EXPECT_EQ(IntToStr(4294967295u), "4294967295");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0xABC, 1), "ABC");
  // The second argument is a minimum width and cuts no digits; a negative number shows its full
  // two's complement pattern, as wide as its type.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex((int64_t)-1, 4), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex((int16_t)-1, 2), "FFFF");

  struct Case { const char* text; int32_t value; };
  const Case cases[] = {
      {"12", 12}, {" 12", 12}, {"-5", -5}, {"+7", 7}, {"$1F", 31}, {"0x1f", 31}, {"-$10", -16},
      {"$FFFFFFFF", -1}, {"-2147483648", INT32_MIN}, {"2147483647", INT32_MAX},
      {"12 ", 99}, {"", 99}, {"abc", 99}, {"2147483648", 99}, {"1.5", 99}, {"-", 99}, {"$", 99},
  };
  // Leading blanks pass but a trailing one does not. Hex text may fill all 32 bits, so $FFFFFFFF
  // is -1, whereas decimal 2147483648 is out of range and yields the default 99.
  for (const Case& c : cases) EXPECT_EQ(StrToIntDef(c.text, 99), c.value) << "'" << c.text << "'";
  EXPECT_EQ(StrToInt("42"), 42);
  EXPECT_THROW(StrToInt("4x2"), EConvertError);
  EXPECT_EQ(StrToInt64Def("9223372036854775807", 0), INT64_MAX);
  EXPECT_EQ(StrToInt64Def("9223372036854775808", 1), 1);
}

TEST(SysUtils, StrToFloatReadsDotSeparatedNumbersOnly) {
  struct Case { const char* text; double value; };
  const Case cases[] = {
      {"1.5", 1.5}, {" 2.5 ", 2.5}, {"-.5", -0.5}, {".5", 0.5}, {"5.", 5}, {"+3", 3}, {"1e3", 1000},
      {"1.5E-2", 0.015}, {"1,5", -1}, {"abc", -1}, {"", -1}, {".", -1}, {"inf", -1}, {"nan", -1},
      {"0x10", -1}, {"1e", -1}, {"1e999", -1}, {"1e-999", 0}, {"1.2.3", -1},
  };
  // Blanks are allowed on both sides here, unlike in the integer routines. Overflow (1e999) is
  // refused, underflow (1e-999) reads as 0.
  for (const Case& c : cases) EXPECT_EQ(StrToFloatDef(c.text, -1), c.value) << "'" << c.text << "'";
  EXPECT_THROW(StrToFloat("x"), EConvertError);
}

TEST(SysUtils, FormatHandlesTheUsedForms) {
  EXPECT_EQ(Format("%d items", {5}), "5 items");
  EXPECT_EQ(Format("%5d|%-5d|%.3d", {42, 42, 7}), "   42|42   |007");
  EXPECT_EQ(Format("%x %.4x %x", {255, 255, -1}), "FF 00FF FFFFFFFF");
  EXPECT_EQ(Format("%u", {-1}), "4294967295");
  EXPECT_EQ(Format("%s=%s", {"a", String("b")}), "a=b");
  EXPECT_EQ(Format("%s%s", {'x', 'y'}), "xy");
  EXPECT_EQ(Format("%.2s|%4s", {"abc", "x"}), "ab|   x");
  EXPECT_EQ(Format("%.2f %f %.1f %.0f", {3.14159, 2.0, 0.25, 2.5}), "3.14 2.00 0.3 3");
  EXPECT_EQ(Format("%.2f", {-0.001}), "0.00");
  EXPECT_EQ(Format("%1:s %0:s", {"a", "b"}), "b a");
  // The star takes its width, 4, from the argument list ahead of the value.
  EXPECT_EQ(Format("%*d", {4, 1}), "   1");
  EXPECT_EQ(Format("100%%", {}), "100%");
  EXPECT_EQ(Format("%d", {(int64_t)1 << 33}), "8589934592");
  EXPECT_THROW(Format("%d", {"x"}), EConvertError);
  EXPECT_THROW(Format("%s", {1}), EConvertError);
  EXPECT_THROW(Format("%d %d", {1}), EConvertError);
  EXPECT_THROW(Format("%", {1}), EConvertError);
  EXPECT_THROW(Format("%q", {1}), EConvertError);
}

TEST(SysUtils, CaseAndTrimRoutines) {
  EXPECT_EQ(UpperCase("abc\xC3\xA4z"), "ABC\xC3\xA4Z");  // ASCII only
  EXPECT_EQ(LowerCase("AbC"), "abc");
  EXPECT_EQ(Trim(" \tab c\n"), "ab c");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x \r\n"), "  x");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_TRUE(SameText("Hello", "hELLO"));
  EXPECT_FALSE(SameText("Hello", "Hell"));
  // As raw bytes 'a' (97) sorts after 'B' (66); folding the case puts it first.
  EXPECT_LT(CompareText("a", "B"), 0);
  EXPECT_GT(CompareText("abc", "AB"), 0);
  EXPECT_EQ(CompareText("X_", "x_"), 0);
}

TEST(SysUtils, EncodingConversions) {
  const String utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
  const std::u16string utf16 = {u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00};
  // A character above 0xFFFF becomes a surrogate pair, here 0xD83D 0xDE00 from four UTF-8 bytes.
  EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
  EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
  // Broken input never throws or reads past the end.
  EXPECT_EQ(Utf8ToUtf16("\xFF" "a\xE2\x82"), (std::u16string{0xFFFD, u'a', 0xFFFD, 0xFFFD}));
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), (std::u16string{0xFFFD, 0xFFFD}));  // overlong '/'
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");

  EXPECT_EQ(Cp1252ToUtf8("\x80\xE9\x9F"), "\xE2\x82\xAC\xC3\xA9\xC5\xB8");  // € é Ÿ
  EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC\xC3\xA9\xC5\xB8z"), "\x80\xE9\x9Fz");
  // One '?' replaces the whole character, not each of its four bytes.
  EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80"), "?");
}

TEST(SysUtils, PathHelpers) {
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
  // The root keeps its delimiter, since an empty path would no longer name it.
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
  EXPECT_EQ(ExtractFilePath("/a/b.txt"), "/a/");
  EXPECT_EQ(ExtractFilePath("b.txt"), "");
  EXPECT_EQ(ExtractFileDir("/a/b.txt"), "/a");
  EXPECT_EQ(ExtractFileName("/a/b.txt"), "b.txt");
  EXPECT_EQ(ExtractFileExt("/a/b.tar.gz"), ".gz");
  // A dot in a directory name starts no extension.
  EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
  EXPECT_EQ(ChangeFileExt("/a/b.wav", ".fnv"), "/a/b.fnv");
  EXPECT_EQ(ChangeFileExt("/a.b/c", ".x"), "/a.b/c.x");
  EXPECT_EQ(ChangeFileExt("/a/b.wav", ""), "/a/b");
}
