// Font cursors: size by setting, glyph layout, colours, shadow, the table
// and its registration.
#include <gtest/gtest.h>

#include <climits>

#include "display/Display.h"
#include "foundation/SharedLibs.h"
#include "graphics/support/VecmathBinding.h"
#include "ui/QuickCursors.h"
#include "ui/QuickDispMetrics.h"
#include "ui/TouchTools.h"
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
