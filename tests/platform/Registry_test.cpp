/*
 * Writes keys and values through one registry object and reads many of them back through another,
 * so the comparison covers what was stored and not what the writer remembers. TRegistry keeps the
 * type of a value and raises ERegistryException when a read asks for the wrong one. TRegIniFile
 * works on the same kind of keys but stores numbers as text and answers with the caller's default
 * when it finds nothing usable. Each test makes its ScopedRegistry before the first registry
 * object, so it also outlives them all.
 */
#include <gtest/gtest.h>
#include "platform/support/TempDir.h"
#include "vcl/Registry.h"

TEST(Registry, TypedValuesRoundTripThroughTRegistry) {
  ScopedRegistry reg;
  {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey("\\Software\\Corvane\\Shared\\Paths", true));
    // The leading backslash makes the path absolute and is not part of CurrentPath.
    EXPECT_EQ(r.CurrentPath(), "Software\\Corvane\\Shared\\Paths");
    r.WriteString("Shared DLLs", "/opt/shared/");
    r.WriteInteger("Count", -7);
    r.WriteBool("Flag", true);
    const unsigned char blob[] = {0, 1, 2, 255};
    r.WriteBinaryData("Blob", blob, sizeof blob);
    r.WriteExpandString("Expand", "$HOME");
  }
  TRegistry r;
  ASSERT_TRUE(r.OpenKeyReadOnly("Software\\Corvane\\Shared\\Paths"));
  EXPECT_EQ(r.ReadString("Shared DLLs"), "/opt/shared/");
  // The text comes back as written; reading does not expand the variable.
  EXPECT_EQ(r.ReadString("Expand"), "$HOME");
  EXPECT_EQ(r.ReadInteger("Count"), -7);
  EXPECT_TRUE(r.ReadBool("Flag"));
  unsigned char buf[8] = {};
  // The result is the stored size, 4, not the buffer's 8. A buffer that is too small raises an
  // exception instead of receiving part of the data.
  EXPECT_EQ(r.ReadBinaryData("Blob", buf, sizeof buf), 4);
  EXPECT_EQ(buf[3], 255);
  EXPECT_THROW(r.ReadBinaryData("Blob", buf, 2), ERegistryException);
  EXPECT_EQ(r.GetDataType("Count"), rdInteger);
  EXPECT_EQ(r.GetDataType("Shared DLLs"), rdString);
  EXPECT_EQ(r.GetDataType("Blob"), rdBinary);
  // Twelve characters and the terminating zero.
  EXPECT_EQ(r.GetDataSize("Shared DLLs"), 13);
  EXPECT_EQ(r.GetDataSize("Missing"), -1);

  // A missing string reads as empty, but a missing integer raises.
  EXPECT_EQ(r.ReadString("Missing"), "");
  EXPECT_THROW(r.ReadInteger("Missing"), ERegistryException);
  EXPECT_THROW(r.ReadInteger("Shared DLLs"), ERegistryException);
  EXPECT_THROW(r.ReadString("Count"), ERegistryException);
  EXPECT_THROW(r.WriteString("x", "read-only key"), ERegistryException);
  // Lookup ignores case, while ValueNames below returns the original spelling in the order of
  // writing.
  EXPECT_TRUE(r.ValueExists("blob"));
  EXPECT_FALSE(r.ValueExists("nope"));
  std::vector<String> names = r.ValueNames();
  EXPECT_EQ(names, (std::vector<String>{"Shared DLLs", "Count", "Flag", "Blob", "Expand"}));
}

TEST(Registry, KeysOpenRelativeEnumerateAndDelete) {
  ScopedRegistry reg;
  TRegistry r;
  EXPECT_FALSE(r.OpenKey("Software\\Missing", false));
  ASSERT_TRUE(r.OpenKey("Software", true));
  ASSERT_TRUE(r.OpenKey("Corvane\\Shared", true));  // relative to Software
  EXPECT_EQ(r.CurrentPath(), "Software\\Corvane\\Shared");
  EXPECT_TRUE(r.CreateKey("General"));
  // CreateKey makes the missing parents as well and does not move the current key, so both keys
  // land under Shared.
  EXPECT_TRUE(r.CreateKey("Plugins\\Vantel Orbit Controller\\Tools"));
  TStringList keys;
  r.GetKeyNames(&keys);
  EXPECT_EQ(keys.GetCommaText(), "General,Plugins");
  EXPECT_TRUE(r.HasSubKeys());
  EXPECT_TRUE(r.KeyExists("Plugins\\vantel orbit controller"));
  EXPECT_TRUE(r.KeyExists("\\Software\\Corvane"));
  EXPECT_TRUE(r.DeleteKey("Plugins"));  // with its sub-keys
  EXPECT_FALSE(r.KeyExists("Plugins\\Vantel Orbit Controller\\Tools"));
  EXPECT_FALSE(r.DeleteKey("Plugins"));
  r.WriteString("v", "x");
  EXPECT_TRUE(r.DeleteValue("v"));
  EXPECT_FALSE(r.DeleteValue("v"));
  r.CloseKey();
  EXPECT_EQ(r.CurrentKey(), nullptr);
  // The keys above were made under the default root, so another root does not show them.
  r.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(r.KeyExists("Software"));
}

TEST(Registry, RegIniFileStoresEverythingAsText) {
  ScopedRegistry reg;
  const String key = "Software\\Corvane\\Shared\\Plugins\\Vantel Orbit Controller";
  {
    TRegIniFile ini(key);
    ini.WriteInteger("Tools\\TMEBlurTool", "Left", -120);
    ini.WriteBool("Tools", "Visible", true);
    // An empty section name means the object's own key.
    ini.WriteString("", "Top level", "yes");
  }
  TRegIniFile ini(key);
  EXPECT_EQ(ini.ReadInteger("Tools\\TMEBlurTool", "Left", 0), -120);
  // The default is the largest 32-bit integer and has to come back unchanged.
  EXPECT_EQ(ini.ReadInteger("Tools\\TMEBlurTool", "Missing", 2147483647), 2147483647);
  EXPECT_EQ(ini.ReadInteger("No section", "Left", 5), 5);
  EXPECT_TRUE(ini.ReadBool("Tools", "Visible", false));
  EXPECT_EQ(ini.ReadString("", "Top level", ""), "yes");
  // Stored as string values, as the tool dialogs expect.
  TRegistry r;
  ASSERT_TRUE(r.OpenKeyReadOnly(key + "\\Tools\\TMEBlurTool"));
  EXPECT_EQ(r.GetDataType("Left"), rdString);
  EXPECT_EQ(r.ReadString("Left"), "-120");
  // Text that is no number reads as the default; a DWORD is understood too.
  ini.WriteString("Tools", "Bad", "12abc");
  EXPECT_EQ(ini.ReadInteger("Tools", "Bad", 9), 9);
  TRegistry w;
  ASSERT_TRUE(w.OpenKey(key + "\\Tools", false));
  w.WriteInteger("Dword", 77);
  EXPECT_EQ(ini.ReadInteger("Tools", "Dword", 0), 77);

  TStringList sections, values;
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.GetCommaText(), "Tools");
  ini.ReadSectionValues("Tools\\TMEBlurTool", &values);
  EXPECT_EQ(values.Values("Left"), "-120");
  ini.DeleteKey("Tools", "Visible");
  EXPECT_FALSE(ini.ReadBool("Tools", "Visible", false));
  // Erasing a section takes its sub-keys along, so the value stored below it now reads as the
  // default.
  ini.EraseSection("Tools");
  EXPECT_EQ(ini.ReadInteger("Tools\\TMEBlurTool", "Left", 1), 1);
}
