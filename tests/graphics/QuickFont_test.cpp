// The vector font: its properties and notifications, the presets, VCL font
// conversion and the font folders.
#include <gtest/gtest.h>

#include "foundation/FontCacheLib.h"
#include "graphics/QuickFont.h"
#include "graphics/support/FontTestEnv.h"
#include "vcl/SysUtils.h"

namespace {

// Tests TQuickFont's size limits, change notifications, named presets, conversion from VCL fonts
// and the search for font files. Font owns one TQuickFont, created after UseTestFonts has set up
// the test fonts, and counts its OnChange calls. Most tests set properties through the arrow
// operator and read them back; the preset and folder tests create a Font first so that the set-up
// has run.
struct Font {
  TQuickFont* f;
  int changes = 0;
  Font() {
    UseTestFonts();
    f = new TQuickFont();
    // The handler keeps this object's address and the destructor deletes f, so a Font must stay
    // where it was declared and not be copied.
    f->OnChange = TNotifyEvent(this, &Font::Changed);
  }
  ~Font() { delete f; }
  void Changed(TObject*) { ++changes; }
  TQuickFont* operator->() { return f; }
};

}  // namespace

TEST(QuickFont, SizeAndHeight) {
  Font f;
  EXPECT_FLOAT_EQ(f->Size(), 12);
  EXPECT_FLOAT_EQ(f->Height(), 16);
  // A size is in points and a height in pixels at 96 dpi: 7.5 * 96 / 72 = 10. Signs are dropped,
  // heights are held within 1 to 1000, and a NaN gives 1.
  struct Case {
    bool BySize;
    Single Value, Height;
  } cases[] = {{true, 7.5f, 10}, {false, 0, 1}, {false, 5000, 1000}, {false, -20, 20}, {true, -9, 12},
               {false, std::nanf(""), 1}};
  for (const Case& c : cases) {
    if (c.BySize)
      f->SetSize(c.Value);
    else
      f->SetHeight(c.Value);
    EXPECT_FLOAT_EQ(f->Height(), c.Height) << c.Value;
  }
}

TEST(QuickFont, PresetNamesCopyEverythingButColour) {
  Font f;
  f->SetColor(0x123456);
  f->SetName("p_normal");
  // The lookup ignores letter case, and the font takes over the preset's own spelling.
  EXPECT_EQ(f->Name(), "P_Normal");
  EXPECT_EQ(f->Color(), 0x123456);
  TQuickFont* preset = GetPreset(FindPreset("P_Normal"));
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(f->FontFile(), preset->FontFile());
  EXPECT_FLOAT_EQ(f->Height(), 11);
  // Under a preset's name the height belongs to the preset and need not be stored; with a file
  // name it is the font's own again.
  EXPECT_FALSE(f->IsHeightStored());
  f->SetName("arial");
  EXPECT_TRUE(f->IsHeightStored());
  EXPECT_EQ(FindPreset("NoSuchPreset"), -1);
}

TEST(QuickFont, ColourNeedsNoNewFontObject) {
  Font f;
  // Asking for the object builds it and clears the dirty state, which gives the checks below a
  // settled start.
  IFontCacheFont* obj = f->CachedFont();
  ASSERT_NE(obj, nullptr);
  // Building the font may already have sent notifications, so counting starts here.
  f.changes = 0;
  f->SetColor(0xFF);
  EXPECT_EQ(f.changes, 1);
  EXPECT_FALSE(f->Dirty());
  EXPECT_EQ(f->CachedFont(), obj);
  // Setting a property to the value it already has must not notify.
  f->SetAspect(f->Aspect());
  f->SetColor(0xFF);
  EXPECT_EQ(f.changes, 1);
  f->SetAspect(0.5f);
  EXPECT_EQ(f.changes, 2);
  // The aspect is part of the font object, unlike the colour, so the object has to be built anew.
  EXPECT_TRUE(f->Dirty());
  f->SetWeightAspect(-3);
  EXPECT_FLOAT_EQ(f->WeightAspect(), 0);
}

TEST(QuickFont, VCLFontsBecomePresetsOrFiles) {
  UseTestFonts();
  struct Case {
    const char* Name;
    Integer Height;
    bool Bold;
    const char* WantName;
    Single WantHeight;
    const char* FileEnd;
  } cases[] = {
      {"Tahoma", 11, false, "P_Normal", 11, "OpenSans-Regular.ttf"},
      {"Tahoma", 9, true, "P_SmallBold", 9, "OpenSans-Regular.ttf"},
      {"Tahoma", 10, false, "P_Small", 9, "OpenSans-Regular.ttf"},
      {"MS Sans Serif", 20, false, "P_Normal", 11, "OpenSans-Regular.ttf"},
      {"Arial", 12, true, "P_NormalBold", 11, "OpenSans-Regular.ttf"},
      {"Segoe UI", 12, false, "segoeui", 13, "Artwork/Fonts/segoeui.ttf"},
      {"Arial", 10, false, "Arial", 9, "LiberationSans-Regular.ttf"},
      {"Tahoma", 14, true, "Tahoma", 14, "DejaVuSansCondensed.ttf"},
  };
  for (const Case& c : cases) {
    TFont vcl;
    vcl.SetName(c.Name);
    // In the VCL a negative height is the character height without internal leading.
    vcl.SetHeight(-c.Height);
    vcl.SetColor(0x00FF00);
    if (c.Bold) vcl.SetStyle(TFontStyles{fsBold});
    // An empty name is what lets InheritFont choose a preset or file; a font that has a name takes
    // at most the colour.
    TQuickFont* q = TQuickFont::CreateUnnamed();
    EXPECT_EQ(q->Name(), "");
    q->InheritFont(&vcl);
    EXPECT_EQ(q->Name(), c.WantName) << c.Name << " " << c.Height;
    EXPECT_FLOAT_EQ(q->Height(), c.WantHeight) << c.Name << " " << c.Height;
    EXPECT_TRUE(q->FontFile().ends_with(c.FileEnd)) << q->FontFile();
    EXPECT_EQ(q->Color(), 0x00FF00);
    // Presets bring their own weight and aspect. Other fonts get them from the conversion: bold
    // becomes extra weight on the regular file, so bold Tahoma at 14 still opens
    // DejaVuSansCondensed.ttf, and plain text gets an aspect of 0.96.
    if (FindPreset(c.WantName) < 0) {
      EXPECT_FLOAT_EQ(c.Bold ? q->Weight() : q->Aspect(), c.Bold ? 0.33333334f : 0.96f);
    }
    delete q;
  }
  // A named font only takes the VCL colour, and only when it has none.
  Font f;
  TFont vcl;
  vcl.SetColor(0x0000FF);
  f->InheritFont(&vcl);
  EXPECT_EQ(f->Color(), 0x0000FF);
  vcl.SetColor(0x00FFFF);
  f->InheritFont(&vcl);
  EXPECT_EQ(f->Color(), 0x0000FF);
}

TEST(QuickFont, MarkSizeIsAnOddStepAboveTheXHeight) {
  const struct {
    Single X, Factor;
    Integer Want;
  } cases[] = {{6, 1, 15}, {4, 1, 11}, {5, 1, 12}, {6, 0.4f, 7}, {0, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(QuickFontMarkSize(c.X, c.Factor), c.Want) << c.X;
}

// Without a "Shared DLLs" value the program's folder is the one beside the
// font-cache library, never a relative one.
TEST(QuickFont, FontFoldersAreAbsolute) {
  Font f;
  const auto& folders = FontFolders();
  ASSERT_EQ(folders.size(), 2u);
  for (const String& d : folders) {
    EXPECT_EQ(d.front(), '/') << d;
    EXPECT_EQ(d.back(), '/') << d;
  }
  EXPECT_EQ(folders[1], ORBIT_BIN_DIR "/Artwork/Fonts/");
  // A bare name gets ".ttf" and is looked for in the folders. If no folder has it, the path in the
  // first folder is returned, and an absolute path comes back unchanged.
  EXPECT_EQ(ResolveFontFile("tahoma"), folders[1] + "tahoma.ttf");
  EXPECT_EQ(ResolveFontFile("nothing-here"), folders[0] + "nothing-here.ttf");
  EXPECT_EQ(ResolveFontFile("/abs/x.otf"), "/abs/x.otf");
}

TEST(QuickFont, PresetsTakeTheColumnWithoutSegoe) {
  // Not used by name: its constructor runs UseTestFonts before the first preset is looked up.
  Font f;
  const struct {
    const char* Name;
    const char* File;
    Single Height, Weight, Aspect;
    Double XSpacing;
  } cases[] = {
      {"P_SmallBold", "OpenSans-Regular.ttf", 9, 0.65f, 1, 0.65},
      {"P_Small", "OpenSans-Regular.ttf", 9, 0.1f, 1, 0.3},
      {"P_Tiny", "tahoma.ttf", 7, 0.7f, 0.8f, 1.7},
      {"P_Tiny2", "tahoma.ttf", 7, 0.7f, 0.9f, 1.7},
      {"P_Normal", "OpenSans-Regular.ttf", 11, -0.075f, 0.96f, 0},
      {"P_NormalLight", "OpenSans-Regular.ttf", 11, -0.2f, 0.96f, -0.2},
      {"P_NormalBold", "OpenSans-Regular.ttf", 11, 0.5f, 0.96f, 0.5},
      {"P_Large", "OpenSans-Regular.ttf", 13, -0.075f, 0.96f, 0},
      {"P_LargeBold", "OpenSans-Regular.ttf", 13, 0.5f, 0.96f, 0.5},
      {"P_TitleBar", "OpenSans-Regular.ttf", 11, 0.5f, 0.96f, 0.5},
      {"P_LargeTitleBar", "OpenSans-Regular.ttf", 13, 0.5f, 0.96f, 0.5},
      {"P_DigitWheel", "OpenSans-CondLight.ttf", 18, 0.2f, 1, 0.2},
      {"P_Monospaced", "lucon.ttf", 11, 0, 1, 0},
      {"P_CVGlyphs", "CVGlyphsEx.cvfont", 16, 0, 1, 0},
  };
  // The 14 presets of the table and P_WebSymbols, whose flags are checked at the end.
  EXPECT_EQ(PresetCount(), 15);
  for (const auto& c : cases) {
    TQuickFont* p = GetPreset(FindPreset(c.Name));
    ASSERT_NE(p, nullptr) << c.Name;
    EXPECT_EQ(p->Name(), c.Name);
    EXPECT_EQ(p->FontFile(), FontFolders()[1] + c.File) << c.Name;
    EXPECT_FLOAT_EQ(p->Height(), c.Height) << c.Name;
    EXPECT_FLOAT_EQ(p->Weight(), c.Weight) << c.Name;
    EXPECT_FLOAT_EQ(p->Aspect(), c.Aspect) << c.Name;
    EXPECT_DOUBLE_EQ(p->XSpacing, c.XSpacing) << c.Name;
  }
  TQuickFont* g = GetPreset(FindPreset("P_CVGlyphs"));
  EXPECT_EQ(g->RenderFlags() & 0x20, 0x20);
  EXPECT_EQ(g->Filter(), QFF_Sharper);
  EXPECT_EQ(g->Hinting(), QFH_Internal);
  // Masking tests just the bits 0x100 and 0x20, so the preset may carry other flags.
  EXPECT_EQ(GetPreset(FindPreset("P_WebSymbols"))->RenderFlags() & 0x120, 0x120);
}
