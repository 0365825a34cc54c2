#include "foundation/ClipboardTools.h"

#include <gtest/gtest.h>

#include <cstring>

#include "win/WinClipboard.h"

TEST(ClipboardTools, ParseFloatText) {
  struct Case {
    const char* text;
    bool percentAbove1;
    bool ok;
    double value;
  } cases[] = {
      {"50%", false, true, 0.5},   {"50", true, true, 0.5},      {"50", false, true, 50},
      {"0.75", true, true, 0.75},  {"0.75", false, true, 0.75},  {"1/4", false, true, 0.25},
      {"3/0", false, true, 3},     {"3/x", false, true, 3},      {"x/4", false, false, 0},
      {"%", false, false, 0},      {"abc%", false, false, 0},    {"", false, false, 0},
      {"-0.2", true, true, -0.2},  {"150%", true, true, 1.5},
  };
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_EQ(ParseFloatText(c.text, v, c.percentAbove1), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    } else {
      EXPECT_EQ(v, -99) << c.text;
    }
  }
  std::string t64 = "0." + std::string(62, '5');
  double v = 0;
  ASSERT_EQ(t64.size(), 64u);
  EXPECT_FALSE(ParseFloatText(t64, v, false));
  EXPECT_TRUE(ParseFloatText(t64.substr(0, 63), v, false));
}

TEST(ClipboardTools, PasteNumbers) {
  struct Case {
    const char* text;
    bool ok;
    double unit;
  } cases[] = {{"150%", true, 1.0}, {"-0.2", true, 0.0}, {"25%", true, 0.25}, {"none", false, 7}};
  for (const Case& c : cases) {
    Clipboard()->SetAsText(c.text);
    double v = 7;
    EXPECT_EQ(PasteUnitFloat(v), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(v, c.unit) << c.text;
  }
  CopyFloatAsText(0.1 + 0.2);
  EXPECT_EQ(Clipboard()->GetAsText(), "0.3");
  CopyFloatAsText(1234.5);
  double v = 0;
  EXPECT_TRUE(PasteFloat(v));
  EXPECT_DOUBLE_EQ(v, 12.345);  // a number above 1 counts as a percentage
  Clipboard()->Clear();
  EXPECT_FALSE(PasteFloat(v));
}

TEST(ClipboardTools, StreamsThroughTheClipboard) {
  const UINT f = RegisterClipboardFormat("Orbit test bytes");
  TMemoryStream in;
  const char bytes[] = "raw\0bytes";
  in.WriteBuffer(bytes, sizeof bytes);
  ASSERT_TRUE(CopyStreamToClipboard((Word)f, &in));
  EXPECT_TRUE(IsClipboardFormatAvailable(f));
  TMemoryStream out;
  CopyStreamFromClipboard((Word)f, &out);
  ASSERT_EQ(out.Size(), (int64_t)sizeof bytes);
  EXPECT_EQ(out.Position(), 0);
  EXPECT_EQ(std::memcmp(out.Memory(), bytes, sizeof bytes), 0);
  // Another format empties the clipboard first.
  TMemoryStream one;
  one.WriteBuffer("x", 1);
  ASSERT_TRUE(CopyStreamToClipboard(CF_WAVE, &one));
  EXPECT_FALSE(IsClipboardFormatAvailable(f));
  TMemoryStream none;
  CopyStreamFromClipboard((Word)f, &none);
  EXPECT_EQ(none.Size(), 0);
  // An empty stream is refused.
  TMemoryStream empty;
  EXPECT_FALSE(CopyStreamToClipboard(CF_WAVE, &empty));
}

TEST(ClipboardTools, NestedOpenAndUnopenedClipboard) {
  // The clipboard is per process; a nested Open on this thread works.
  Clipboard()->Open();
  TMemoryStream in;
  in.WriteBuffer("abc", 3);
  EXPECT_TRUE(CopyStreamToClipboard(CF_WAVE, &in));
  Clipboard()->Close();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_WAVE));
  // Without opening, the layer refuses data.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  EXPECT_EQ(SetClipboardData(CF_WAVE, h), nullptr);
  EXPECT_EQ(GlobalFree(h), nullptr);
}
