/*
 * Checks how version text is split into four 16-bit parts and how it is shortened for display.
 */
#include <gtest/gtest.h>

#include "foundation/VersionFunc.h"

// Parts are cut to 16 bits: 65537 becomes 1 and -1 becomes 0xFFFF. A part that isn't a number,
// such as "3a", counts as 0, and a fifth is ignored.
TEST(VersionFunc, ParseVersionParts) {
  struct Case { const char* text; Word major, minor, release, build; };
  const Case cases[] = {
      {"1.2.3.4", 1, 2, 3, 4},     {"10.20", 10, 20, 0, 0},   {"", 0, 0, 0, 0},
      {"1.x.3", 1, 0, 3, 0},       {"65537.2", 1, 2, 0, 0},   {"1.2.3.4.5", 1, 2, 3, 4},
      {"..7", 0, 0, 7, 0},         {"-1.2", 0xFFFF, 2, 0, 0}, {"3a.1", 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    TVersionRec v = ParseVersion(c.text);
    EXPECT_EQ(v.Major, c.major) << c.text;
    EXPECT_EQ(v.Minor, c.minor) << c.text;
    EXPECT_EQ(v.Release, c.release) << c.text;
    EXPECT_EQ(v.Build, c.build) << c.text;
  }
}

// Trailing zero parts are dropped down to two parts; a zero before a non-zero part stays.
TEST(VersionFunc, VersionToText) {
  struct Case { const char* text; const char* expected; };
  const Case cases[] = {
      {"1.2.0.0", "1.2"}, {"1.2.3.0", "1.2.3"}, {"1.2.0.4", "1.2.0.4"}, {"1.2.3.4", "1.2.3.4"},
      {"1", "1.0"},       {"", "0.0"},          {"2.0", "2.0"},         {"4.0.0.1", "4.0.0.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(VersionToText(c.text), c.expected) << c.text;
}
