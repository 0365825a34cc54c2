// Font cursors: size by setting, glyph layout, colours, shadow, the table
// and its registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "display/Display.h"
#include "foundation/SharedLibs.h"
#include "graphics/support/VecmathBinding.h"
#include "ui/QuickCursors.h"
#include "ui/QuickDispMetrics.h"
#include "ui/TouchTools.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Registry.h"
#include "vcl/Forms.h"

namespace {

struct CursorImage {
  int w = 0, h = 0;
  POINT hot{};
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return px[(size_t)y * w + x]; }
};

CursorImage Read(HCURSOR C) {
  CursorImage img;
  ICONINFO info{};
  EXPECT_TRUE(GetIconInfo(C, &info));
  EXPECT_FALSE(info.fIcon);
  img.hot = POINT{(LONG)info.xHotspot, (LONG)info.yHotspot};
  DIBSECTION ds{};
  if (info.hbmColor && GetObject(info.hbmColor, sizeof(ds), &ds)) {
    img.w = ds.dsBm.bmWidth;
    img.h = std::abs(ds.dsBm.bmHeight);
    const uint32_t* bits = (const uint32_t*)ds.dsBm.bmBits;
    img.px.assign(bits, bits + (size_t)img.w * img.h);
  }
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return img;
}

class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    InitQuickFonts();
  }
  void TearDown() override {
    SystemParametersInfo(SPI_SETCURSORSHADOW, 0, (LPVOID)1, 0);
    DispMetricsPPISettings[3] = 0;
  }
  static void Fresh(Integer CursorsPPI, bool Shadow) {
    CursorSize[0] = CursorSize[1] = 0;
    DispMetricsPPISettings[3] = CursorsPPI;
    SystemParametersInfo(SPI_SETCURSORSHADOW, 0, (LPVOID)(uintptr_t)Shadow, 0);
  }
  TVecmathBinding lib;
};

TEST(CursorSizes, BySettingIn64Bits) {
  struct Row {
    Integer PPI, Size, Glyph;
  } rows[] = {{0, 32, 16},   {95, 32, 16},    {-5, 32, 16},          {96, 32, 16},
              {144, 48, 24}, {480, 160, 64}, {1 << 30, 357913941, 64}, {INT_MAX, 715827882, 64}};
  for (const Row& r : rows) {
    Integer w, h;
    CursorSizeFor(r.PPI, 32, 32, w, h);
    EXPECT_EQ(w, r.Size) << r.PPI;
    EXPECT_EQ(h, r.Size) << r.PPI;
    EXPECT_EQ(CursorGlyphHeight(w, h), r.Glyph) << r.PPI;
  }
  EXPECT_EQ(CursorGlyphHeight(20, 32), 16);
}

// Per setting and shadow: the glyph height, a square image of a multiple of
// 16, the hot spot one row below the glyph origin, a white fill inside a
// black outline in straight alpha, and shadow pixels only when it is on.
TEST_F(CursorTest, ArrowBySettingAndShadow) {
  struct Row {
    Integer PPI, Glyph;
  } rows[] = {{0, 16}, {144, 24}, {480, 64}, {1 << 30, 64}};
  for (const Row& r : rows) {
    int withShadow = 0;
    for (bool shadow : {true, false}) {
      Fresh(r.PPI, shadow);
      HCURSOR c = MakeFontCursor(u'Z', kUnregisteredCursor, -1, nullptr);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(CursorFont->Height(), (Single)r.Glyph);
      EXPECT_NE(Screen->Cursors(crArrow), c);  // not registered
      CursorImage img = Read(c);
      ASSERT_EQ(img.w, img.h);
      EXPECT_EQ(img.w % 16, 0);
      EXPECT_GE(img.w, r.Glyph);
      int white = 0, black = 0, soft = 0;
      for (uint32_t p : img.px) {
        const uint32_t a = p >> 24, rgb = p & 0xFFFFFF;
        if (a == 255 && rgb == 0xFFFFFF) ++white;
        if (a >= 128 && (p & 0xFF) < 64) ++black;
        if (a > 0 && a < 255 && rgb == 0) ++soft;
        // Straight alpha: grey levels only from black to white.
        EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
      }
      EXPECT_GT(white, r.Glyph) << r.PPI;
      EXPECT_GT(black, r.Glyph / 2) << r.PPI;
      // The arrow's tip: near the hot spot, above and left of it nothing.
      EXPECT_GE(img.hot.x, shadow ? 1 : 0);
      EXPECT_GE(img.hot.y, 1);
      bool inkNearHot = false;
      for (int y = std::max<int>(img.hot.y - 3, 0); y <= img.hot.y + 3 && y < img.h; ++y)
        for (int x = std::max<int>(img.hot.x - 3, 0); x <= img.hot.x + 3 && x < img.w; ++x)
          inkNearHot |= (img.At(x, y) >> 24) > 128;
      EXPECT_TRUE(inkNearHot) << r.PPI;
      if (shadow) withShadow = soft;
      else {
        EXPECT_LT(soft, withShadow) << r.PPI;
      }
      DestroyCursor(c);
    }
  }
}

// The table: every number with a glyph is registered (and replaced by the
// next build), glyph-less numbers keep the platform's cursor, and crDefault
// follows the input device type.
TEST_F(CursorTest, ProgramCursorsAndTheDeviceTypeSwitch) {
  Fresh(0, true);
  const HCURSOR platformIBeam = Screen->Cursors(crIBeam);
  const HCURSOR platformHourGlass = Screen->Cursors(crHourGlass);
  const Integer savedType = InputDeviceType;
  ASSERT_EQ(CreateProgramCursorsHook, &CreateProgramCursors);
  InputDeviceType = 0;
  CreateProgramCursors();
  for (const TProgramCursorGlyph& g : ProgramCursorGlyphs) {
    if (g.Glyph) {
      EXPECT_NE(Screen->Cursors(g.Number), nullptr) << g.Number;
    }
  }
  EXPECT_EQ(Screen->Cursors(crIBeam), platformIBeam);
  EXPECT_EQ(Screen->Cursors(crHourGlass), platformHourGlass);
  const CursorImage arrow = Read(Screen->Cursors(crArrow));
  const HCURSOR touchCursor = MakeFontCursor(u'u', kUnregisteredCursor, -1, nullptr);
  const CursorImage touch = Read(touchCursor);
  DestroyCursor(touchCursor);
  ASSERT_NE(arrow.px, touch.px);
  auto defaultIs = [&](const CursorImage& Img) { return Read(Screen->Cursors(crDefault)).px == Img.px; };
  EXPECT_TRUE(defaultIs(arrow));
  SetInputDeviceType(2, 0);
  EXPECT_TRUE(defaultIs(touch));
  SetInputDeviceType(0, 0);
  EXPECT_TRUE(defaultIs(arrow));
  InputDeviceType = savedType;

  const HCURSOR busy = Screen->Cursors(213);
  FreeProgramCursors();
  EXPECT_NE(Screen->Cursors(213), busy);
  EXPECT_EQ(Screen->Cursors(crIBeam), platformIBeam);
}

// A font whose file no folder holds still gives a cursor for every call.
TEST_F(CursorTest, AMissingFontStillGivesCursors) {
  Fresh(0, false);
  TQuickFont* f = TQuickFont::Create();
  f->SetNameAndFile("", "/nonexistent/CVCursors.cvfont");
  HCURSOR c = MakeFontCursor(u'Z', 213, 0x0000FF, f);
  EXPECT_EQ(Screen->Cursors(213), c);
  EXPECT_EQ(f->Weight(), 0.0f);
  EXPECT_EQ(f->Filter(), QFF_Sharper);
  Screen->SetCursors(213, nullptr);
  delete f;
}

// The cursor font comes from the folder search: the fixture in the first
// font folder (the user's, under the data home), else our own font, else
// nothing. Each case starts with a fresh cursor font and font folders.
class CursorFontSearch : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    if (const char* o = std::getenv("XDG_DATA_HOME")) savedHome_ = o, hadHome_ = true;
    empty_ = std::filesystem::temp_directory_path() / ("cursor-font-" + std::to_string(getpid()));
    std::filesystem::create_directories(empty_);
    savedShared_ = SharedDllFolder;
  }
  void TearDown() override {
    if (hadHome_) setenv("XDG_DATA_HOME", savedHome_.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    SharedDllFolder = savedShared_;
    Refold();
    std::filesystem::remove_all(empty_);
    CursorTest::TearDown();
  }
  // The font folders and the cursor font as a start-up with this data home
  // and shared-library folder makes them.
  void UseFolders(const std::string& DataHome, const String& Shared) {
    setenv("XDG_DATA_HOME", DataHome.c_str(), 1);
    SharedDllFolder = Shared;
    Refold();
  }
  static void Refold() {
    delete CursorFont;
    CursorFont = nullptr;
    DoneQuickFonts();
    InitQuickFonts();
  }
  std::filesystem::path empty_;

 private:
  std::string savedHome_;
  bool hadHome_ = false;
  String savedShared_;
};

// The fixture's square (10 x 10 cells) and arrow (its right-angled tip on
// the glyph origin) at each size, with the shadow on and off. Outline and
// thickening grow the square by 1, 2 and 4 pixels on every side at heights
// 16, 24 and 64 (strengths 105, 157 and 418 in 64ths, centred); with
// K = 0.49999999999999994 and rounding to even, GX = S + Round(K + 1) = S + 2,
// S + Round(K + 2) = S + 2 and S + Round(K + 4) = S + 4, and
// W = Round(K + 10c + m) + GX + 4S: 12, 18 and 44 for the right edge.
TEST_F(CursorFontSearch, FixtureSquareAndArrowBySettingAndShadow) {
  UseFolders(ORBIT_CURSOR_FONT_HOME, ORBIT_BIN_DIR "/");
  struct Row {
    Integer PPI;
    bool Shadow;
    Integer Glyph, SquareN, Side, Grow, HotX;  // the hot spot is (HotX, HotX + 1)
  } rows[] = {
      {0, false, 16, 16, 10, 1, 2},       {0, true, 16, 32, 10, 1, 3},       {144, false, 24, 32, 15, 2, 2},
      {144, true, 24, 32, 15, 2, 3},      {480, false, 64, 48, 40, 4, 4},    {480, true, 64, 64, 40, 4, 5},
      {1 << 30, false, 64, 48, 40, 4, 4}, {1 << 30, true, 64, 64, 40, 4, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "PPI " << r.PPI << (r.Shadow ? " shadow" : " plain"));
    Fresh(r.PPI, r.Shadow);
    HCURSOR sq = MakeFontCursor(u'Q', kUnregisteredCursor, -1, nullptr);
    HCURSOR ar = MakeFontCursor(u'Z', kUnregisteredCursor, -1, nullptr);
    EXPECT_EQ(CursorFont->FontFile(), ORBIT_CURSOR_FONT_HOME "/fonts/CVCursors.cvfont");
    EXPECT_EQ(CursorFont->Height(), (Single)r.Glyph);
    const CursorImage square = Read(sq), arrow = Read(ar);
    DestroyCursor(sq);
    DestroyCursor(ar);
    ASSERT_EQ(square.w, r.SquareN);
    ASSERT_EQ(square.h, r.SquareN);
    EXPECT_EQ(arrow.w % 16, 0);
    EXPECT_EQ(arrow.w, arrow.h);
    for (const CursorImage* img : {&square, &arrow}) {
      EXPECT_EQ(img->hot.x, r.HotX);
      EXPECT_EQ(img->hot.y, r.HotX + 1);
    }
    // The glyph origin is (GX, GY) = (HotX, HotX); the square's ink is
    // [GX - Grow, GX + Side + Grow) on both axes.
    const int g = r.HotX, lo = g - r.Grow, hi = g + r.Side + r.Grow;
    EXPECT_EQ(square.At(g + r.Side / 2, g + r.Side / 2), 0xFFFFFFFFu);  // white fill
    const uint32_t edge = square.At(g - 1, g + r.Side / 2);              // black outline, straight alpha
    EXPECT_EQ(edge & 0xFFFFFF, 0u);
    EXPECT_GT(edge >> 24, 128u);
    EXPECT_GT(square.At(lo, g + r.Side / 2) >> 24, 0u);
    int outside = 0;
    for (int y = 0; y < square.h; ++y)
      for (int x = 0; x < square.w; ++x) {
        const uint32_t p = square.At(x, y);
        EXPECT_TRUE((p >> 24) == 255 || (p & 0xFFFFFF) == 0) << x << "," << y << " " << std::hex << p;
        if (x < lo || y < lo || x >= hi || y >= hi) outside += (p >> 24) != 0;
      }
    if (r.Shadow) EXPECT_GT(outside, r.Side);  // the shadow, down and right
    else EXPECT_EQ(outside, 0);                 // no shadow pixel
    // The arrow's tip: the fill at the hot spot, the outline's corner at
    // (GX - 1, GY - 1), and (shadow off) no ink further up or left than the
    // outline's growth.
    EXPECT_EQ(arrow.At(arrow.hot.x, arrow.hot.y), 0xFFFFFFFFu);
    EXPECT_GT(arrow.At(g - 1, g - 1) >> 24, 128u);
    if (!r.Shadow) {
      int firstRow = arrow.h, firstCol = arrow.w;
      for (int y = 0; y < arrow.h; ++y)
        for (int x = 0; x < arrow.w; ++x)
          if (arrow.At(x, y) >> 24) firstRow = std::min(firstRow, y), firstCol = std::min(firstCol, x);
      EXPECT_EQ(firstRow, lo);
      EXPECT_EQ(firstCol, lo);
    }
  }
}

// Without the fixture our own cursor font is used; with no font at all the
// whole set is still built and registered.
TEST_F(CursorFontSearch, OurFontWithoutTheFixtureAndTheSetWithNone) {
  Fresh(0, false);
  UseFolders(ORBIT_CURSOR_FONT_HOME, ORBIT_BIN_DIR "/");
  const HCURSOR fixture = MakeFontCursor(u'Z', kUnregisteredCursor, -1, nullptr);
  const CursorImage fixtureArrow = Read(fixture);
  DestroyCursor(fixture);

  UseFolders(empty_.string(), ORBIT_BIN_DIR "/");
  const HCURSOR own = MakeFontCursor(u'Z', kUnregisteredCursor, -1, nullptr);
  EXPECT_EQ(CursorFont->FontFile(), ORBIT_BIN_DIR "/Artwork/Fonts/CVCursors.cvfont");
  const CursorImage ownArrow = Read(own);
  DestroyCursor(own);
  EXPECT_NE(ownArrow.px, fixtureArrow.px);
  EXPECT_GT(std::count(ownArrow.px.begin(), ownArrow.px.end(), 0xFFFFFFFFu), 16);

  TestRegistry registry;  // the shared-library folder, and so our font folder, in the empty folder
  {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey("Software\\Corvane\\Shared\\Paths", true));
    r.WriteString("Shared DLLs", empty_.string());
  }
  UseFolders(empty_.string(), ORBIT_BIN_DIR "/");
  std::vector<std::pair<Integer, HCURSOR>> before;
  for (const TProgramCursorGlyph& c : ProgramCursorGlyphs)
    if (c.Glyph) before.emplace_back(c.Number, Screen->Cursors(c.Number));
  CreateProgramCursors();
  EXPECT_EQ(CursorFont->FontFile(), (empty_ / "fonts/CVCursors.cvfont").string());  // the first folder's path stays
  for (const auto& [number, old] : before) {
    const HCURSOR now = Screen->Cursors(number);
    EXPECT_NE(now, nullptr) << number;
    EXPECT_NE(now, old) << number;
  }
  FreeProgramCursors();
}

// The contact sheet: every cursor at three sizes, with and without shadow,
// hot spots marked in red.
TEST_F(CursorTest, ContactSheet) {
  const char* out = std::getenv("ORBIT_CONTACT_SHEET");
  if (!out) GTEST_SKIP() << "ORBIT_CONTACT_SHEET names the PNG to write";
  orbit::display::Image sheet;
  const Integer ppis[3] = {0, 144, 480};
  const int cell = 84, cols = 24;
  sheet.width = cols * cell;
  sheet.height = 6 * cell;
  sheet.pixels.assign((size_t)sheet.width * sheet.height, 0xFF808890);
  int row = 0;
  for (Integer ppi : ppis) {
    for (bool shadow : {true, false}) {
      Fresh(ppi, shadow);
      int col = 0;
      for (const TProgramCursorGlyph& g : ProgramCursorGlyphs) {
        if (!g.Glyph) continue;
        HCURSOR c = MakeFontCursor(g.Glyph, kUnregisteredCursor, -1, nullptr);
        CursorImage img = Read(c);
        const int ox = col * cell + 2, oy = row * cell + 2;
        for (int y = 0; y < img.h && y < cell - 4; ++y)
          for (int x = 0; x < img.w && x < cell - 4; ++x) {
            uint32_t p = img.At(x, y), a = p >> 24;
            uint32_t& d = sheet.pixels[(size_t)(oy + y) * sheet.width + ox + x];
            uint32_t out = 0xFF000000;
            for (int sh = 0; sh < 24; sh += 8) {
              uint32_t sc = (p >> sh) & 0xFF, dc = (d >> sh) & 0xFF;
              out |= ((sc * a + dc * (255 - a)) / 255) << sh;
            }
            d = out;
          }
        if (img.hot.x < cell - 4 && img.hot.y < cell - 4)
          sheet.pixels[(size_t)(oy + img.hot.y) * sheet.width + ox + img.hot.x] = 0xFFFF0000;
        DestroyCursor(c);
        ++col;
      }
      ++row;
    }
  }
  EXPECT_TRUE(orbit::display::SavePng(sheet, out));
}


}  // namespace
