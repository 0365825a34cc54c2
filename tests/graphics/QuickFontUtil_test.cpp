// Installed fonts: the Fonts key's values parsed into records, the lookup of
// a family's file by style, and the platform's fontconfig list behind the key.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/QuickFont_Def.h"
#include "graphics/QuickFont_Util.h"
#include "vcl/Forms.h"
#include "foundation/WinTools.h"
#include "win/WinFonts.h"

namespace {

// Checks how font names of the form found under the Fonts key turn into family, file and style
// records, and how a file is then looked up by family and style. AddFontValue parses one name,
// ReadInstalledFonts runs the platform's values through the same parse into the list behind
// InstalledFonts, and FindFontFile searches that list. The list is shared by the whole process, so
// tests that replace it put it back or read it again. In a style, bit 1 is bold and bit 2 is
// italic.
struct Rec {
  const char* Family;
  const char* File;
  Byte Style;
};

// Order counts as well as content. The size assertion leaves this helper at once, so the loop does
// not index past the end of a shorter list.
void Expect(const TFontArray& got, std::initializer_list<Rec> want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  size_t i = 0;
  for (const Rec& w : want) {
    EXPECT_EQ(got[i].Family, w.Family) << what;
    EXPECT_EQ(got[i].FileName, w.File) << what;
    EXPECT_EQ(got[i].Style, w.Style) << what;
    ++i;
  }
}

}  // namespace

TEST(InstalledFonts, ValuesBecomeRecords) {
  // A name must end in its type suffix and the file must be of an accepted kind, whatever its
  // letter case; otherwise nothing is added. The rest is split at " & ", and style words are taken
  // off the end of each part: "B Bold" becomes family B with style 1, and "Arial Bold Italic"
  // becomes Arial with 1 + 2 = 3.
  struct Case {
    const char* Name;
    const char* File;
    std::initializer_list<Rec> Want;
  } cases[] = {
      {"Arial (TrueType)", "arial.ttf", {{"Arial", "arial.ttf", 0}}},
      {"Arial Bold Italic (TrueType)", "arialbi.ttf", {{"Arial", "arialbi.ttf", 3}}},
      {"Cambria & Cambria Math (TrueType)", "cambria.ttc",
       {{"Cambria", "cambria.ttc", 0}, {"Cambria Math", "cambria.ttc", 0}}},
      {"A & B Bold & C Italic (OpenType)", "abc.OTF",
       {{"A", "abc.OTF", 0}, {"B", "abc.OTF", 1}, {"C", "abc.OTF", 2}}},
      {"Odd Strikeout Underline (TrueType)", "odd.ttf", {{"Odd", "odd.ttf", 12}}},
      {"Courier 10,12,15", "coure.fon", {}},
      {"Modern (TrueType)", "modern.fon", {}},
      {"Plain name", "plain.ttf", {}},
  };
  for (const Case& c : cases) {
    // A new list for each case, so that the count covers this value's records alone.
    TFontArray list;
    AddFontValue(list, c.Name, c.File);
    Expect(list, c.Want, c.Name);
  }
}

TEST(InstalledFonts, FindFontFileByStyle) {
  // InstalledFonts returns the live list by reference, so this copy is needed to restore it after
  // the cases have overwritten it.
  TFontArray saved = InstalledFonts();
  // Result is 1 for a face of exactly the wanted style, 2 for another face of the family and 0
  // when the family is not listed. Family names are compared with their letter case, so "arial"
  // does not find "Arial".
  struct Case {
    std::vector<TFontRecord> List;
    const char* Family;
    Byte Style;
    Integer Result;
    const char* File;
  } cases[] = {
      {{{"Arial", "arial.ttf", 0}, {"Arial", "arialbi.ttf", 3}}, "Arial", 3, 1, "arialbi.ttf"},
      // Both differ by one bit: the first, the regular face, wins.
      {{{"Arial", "arial.ttf", 0}, {"Arial", "arialbi.ttf", 3}}, "Arial", 1, 2, "arial.ttf"},
      // Bold is nearest but not equal: the regular face wins.
      {{{"Arial", "arial.ttf", 0}, {"Arial", "arialbd.ttf", 1}}, "Arial", 3, 2, "arial.ttf"},
      // Italic counts one style bit like the request.
      {{{"Arial", "arial.ttf", 0}, {"Arial", "ariali.ttf", 2}}, "Arial", 1, 2, "ariali.ttf"},
      {{{"Arial", "arial.ttf", 0}}, "arial", 0, 0, ""},
      {{{"Other", "o.ttf", 0}, {"Arial", "arialbd.ttf", 1}}, "Arial", 0, 2, "arialbd.ttf"},
  };
  for (const Case& c : cases) {
    InstalledFonts() = c.List;
    // No case expects this text, so a lookup that leaves the name untouched fails; a miss has to
    // empty it.
    String file = "stale";
    Byte found = 0xFF;
    EXPECT_EQ(FindFontFile(c.Family, c.Style, file, found), c.Result) << c.Family << " " << (int)c.Style;
    EXPECT_EQ(file, c.File);
  }
  InstalledFonts() = saved;
}

TEST(InstalledFonts, RemoveSubstringAndPrivateRanges) {
  String s = "Arial Bold Bold";
  // One call removes one occurrence, which leaves the second " Bold" in place.
  EXPECT_TRUE(RemoveSubstring(s, " Bold"));
  EXPECT_EQ(s, "Arial Bold");
  EXPECT_FALSE(RemoveSubstring(s, " Italic"));
  // Both ends of each range and their neighbours: 0xE400 to 0xE4FF is range 1, 0xE500 to 0xE5FF is
  // range 2, and everything else tried here is 0.
  const std::pair<char16_t, Integer> ranges[] = {
      {0xE3FF, 0}, {0xE400, 1}, {0xE4FF, 1}, {0xE500, 2}, {0xE5FF, 2}, {0xE600, 0}, {'A', 0}};
  for (auto [c, r] : ranges) EXPECT_EQ(PrivateGlyphRange(c), r) << std::hex << (int)c;
}

// The key's values as the platform lists them run through the same parse.
TEST(InstalledFonts, RegistryKeyListsThePlatformFaces) {
  orbit::fonts::SetInstalledFontValues({{"Liberation Sans (TrueType)", "/f/LiberationSans-Regular.ttf"},
                                        {"Liberation Sans Bold Italic (TrueType)", "/f/LiberationSans-BoldItalic.ttf"},
                                        {"Some Face (OpenType)", "/f/Some.otf"},
                                        {"Bitmap (TrueType)", "/f/bitmap.pcf"}});
  // The records come from a parse of the current values, so this call follows each change to them.
  ReadInstalledFonts();
  Expect(InstalledFonts(),
         {{"Liberation Sans", "/f/LiberationSans-Regular.ttf", 0},
          {"Liberation Sans", "/f/LiberationSans-BoldItalic.ttf", 3},
          {"Some Face", "/f/Some.otf", 0}},
         "fixed list");
  auto families = orbit::fonts::InstalledFamilies();
  // Family names are sorted and listed once each. "Bitmap" is among them although its .pcf file
  // kept it out of the parsed records.
  EXPECT_EQ(families, (std::vector<std::string>{"Bitmap", "Liberation Sans", "Some Face"}));
  // Drops the fixed values and reads again, so that the made-up faces do not stay in the shared
  // list.
  orbit::fonts::SetInstalledFontValues({});
  ReadInstalledFonts();
}

// The fontconfig list: every value names an absolute file, with the aliases
// for the program's form fonts but never one for "Segoe UI".
TEST(InstalledFonts, FontconfigListHasTheAliases) {
  auto values = orbit::fonts::InstalledFontValues();
  ASSERT_FALSE(values.empty());
  for (const auto& v : values) {
    EXPECT_EQ(v.File[0], '/') << v.Name;
    // The parse ignores a name without such a suffix, so a value lacking it would never become a
    // record.
    EXPECT_TRUE(v.Name.ends_with(" (TrueType)") || v.Name.ends_with(" (OpenType)")) << v.Name;
  }
  String file;
  Byte style = 0;
  // Result 1 means that the alias has a face of its own for this style, not just the nearest one.
  ASSERT_EQ(FindFontFile("Arial", 0, file, style), 1);
  EXPECT_NE(file.find("LiberationSans-Regular"), String::npos);
  ASSERT_EQ(FindFontFile("Arial", 3, file, style), 1);
  EXPECT_NE(file.find("LiberationSans-BoldItalic"), String::npos);
  ASSERT_EQ(FindFontFile("Tahoma", 0, file, style), 1);
  EXPECT_NE(file.find("DejaVuSansCondensed"), String::npos);
  EXPECT_EQ(FindFontFile("Segoe UI", 0, file, style), 0);
  // The screen's font list has to offer the same aliases, and leave out the same family, as the
  // file lookup.
  TStrings* screenFonts = Screen->Fonts();
  std::vector<String> names;
  for (Integer i = 0; i < screenFonts->Count(); ++i) names.push_back(screenFonts->Strings(i));
  EXPECT_NE(std::find(names.begin(), names.end(), "Arial"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Tahoma"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "Segoe UI"), names.end());
  EXPECT_EQ(UIFontFileName, "arial");
}
