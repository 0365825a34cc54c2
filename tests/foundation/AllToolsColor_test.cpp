// Colour helpers against values worked out by hand from their formulas.
#include <gtest/gtest.h>

#include "foundation/AllTools.h"

namespace {
constexpr TColor C(Cardinal v) { return (TColor)v; }
}  // namespace

TEST(AllToolsColor, SwapRB) {
  EXPECT_EQ((Cardinal)SwapRB(C(0x7F112233)), 0x7F332211u);
  EXPECT_EQ((Cardinal)SwapRB(C(0x00FF0000)), 0x000000FFu);
  // red 0x33, green 0x22, blue 0x11: red goes to byte 2, alpha opaque
  EXPECT_EQ(SwapRBOpaque(C(0x00112233)), 0xFF332211u);
  EXPECT_EQ(SwapRBOpaque(C(0x5A0000FF)), 0xFFFF0000u);
}

TEST(AllToolsColor, Luminance) {
  struct Case { Cardinal c; Integer lum; };
  const Case cases[] = {{0x00FFFFFF, 255}, {0x000000FF, 76},  // 4996725 shr 16
                        {0x0000FF00, 149},                    // 9809850 shr 16
                        {0x00FF0000, 29},                     // 1905105 shr 16
                        {0x00000000, 0},   {0xFF808080, 128}};
  for (const Case& c : cases) EXPECT_EQ(ColorLuminance(C(c.c)), c.lum) << std::hex << c.c;
  EXPECT_EQ(LumWeightR + LumWeightG + LumWeightB, 65536);
  EXPECT_EQ(Lum14WeightR + Lum14WeightG + Lum14WeightB, 16384);
}

TEST(AllToolsColor, LightenColor) {
  struct Case { Cardinal c; SmallInt amount; Cardinal result; };
  const Case cases[] = {
      {0x00302010, -0x40, 0x00000000}, {0xAB302010, -0x40, 0xAB000000},
      {0x12F0F0F0, 0x20, 0x12FFFFFF},  {0x00102030, 5, 0x00152535},
      {0x00FF00FF, -1, 0x00FE00FE},    {0x80808080, -32768, 0x80000000},
      {0x80808080, 32767, 0x80FFFFFF}, {0x00405060, 0, 0x00405060},
  };
  for (const Case& c : cases)
    EXPECT_EQ((Cardinal)LightenColor(C(c.c), c.amount), c.result) << std::hex << c.c << " " << c.amount;
}

TEST(AllToolsColor, ScaleAndUnpack) {
  struct Scale { Cardinal c; Integer factor; Cardinal rgb, all; };
  const Scale scales[] = {
      {0x00FF8040, 512, 0x00FFFF80, 0x00FFFF80},
      {0x7F102030, 100, 0x7F060C12, 0x31060C12},  // 48*100/256=18, 32->12, 16->6, 127->49
      {0x80FF4020, 384, 0x80FF6030, 0xC0FF6030},
      {0xFFFFFFFF, 256, 0xFFFFFFFF, 0xFFFFFFFF},
      {0xFFFFFFFF, 255, 0xFFFEFEFE, 0xFEFEFEFE},
      {0x12345678, 0, 0x12000000, 0x00000000},
      {0x00FFFFFF, 65535, 0x00FFFFFF, 0x00FFFFFF},
  };
  for (const Scale& s : scales) {
    EXPECT_EQ((Cardinal)ScaleColor(C(s.c), s.factor), s.rgb) << std::hex << s.c << " " << std::dec << s.factor;
    EXPECT_EQ((Cardinal)ScaleColorAlpha(C(s.c), s.factor), s.all) << std::hex << s.c << " " << std::dec << s.factor;
  }
  // 0x20*1.5 = 0x30, 0x40*1.5 = 0x60, 0xFF*1.5 = 0x17E, 0x80*1.5 = 0xC0: not saturated
  EXPECT_EQ((UInt64)UnpackColorScaled(C(0x80FF4020), 384), 0x00C0017E00600030ull);
  EXPECT_EQ((UInt64)UnpackColorScaled(C(0x01020304), 256), 0x0001000200030004ull);
  // 0x20*300 = 0x2580, 0x40*300 = 0x4B00, 0xFF*300 = 76500 -> low word 0x2AD4, 0x80*300 = 0x9600
  EXPECT_EQ((UInt64)UnpackColorMul(C(0x80FF4020), 300), 0x96002AD44B002580ull);
}

TEST(AllToolsColor, AddMulBlend) {
  EXPECT_EQ((Cardinal)AddColors(C(0x11F08040), C(0x22204080)), 0x00FFC0C0u);
  EXPECT_EQ((Cardinal)AddColors(C(0xFF010203), C(0xFF000000)), 0x00010203u);
  // 0x40*0x80 shr 7 = 0x40; 0x80*0x40 shr 7 = 0x40; 0x80*0xFF shr 7 = 0xFF; byte 3 from A
  EXPECT_EQ((Cardinal)MulColors(C(0x5A808040), C(0x33FF4080)), 0x5AFF4040u);
  // 200*200 shr 7 = 312 -> 255; 1*127 shr 7 = 0; 128 is unity
  EXPECT_EQ((Cardinal)MulColors(C(0x008001C8), C(0x00807FC8)), 0x008000FFu);

  const TColor a = C(0x11204060);  // R 96, G 64, B 32
  const TColor b = C(0x22A08000);  // R 0, G 128, B 160
  struct Blend { Integer w; Cardinal result; };
  const Blend blends[] = {
      {256, 0x22204060},  // A's channels, B's byte 3
      {0, 0x22A08000},
      {64, 0x22807018},   // 0+24, 128-16, 160-32
      {1, 0x229F7F00},    // 0.375 -> 0, -0.25 -> -1, -0.5 -> -1 (toward minus infinity)
      {128, 0x22606030},  // 48, 96, 96
      {300, 0x220A3570},  // 112.5 -> 112, 128-75, 160-150
      {-256, 0x22FFC000}, // 0-96 -> 0, 128+64, 160+128 -> 255
  };
  for (const Blend& bl : blends) EXPECT_EQ((Cardinal)BlendColors(a, b, bl.w), bl.result) << bl.w;
}

TEST(AllToolsColor, LuminanceMatching) {
  // own = 128*16384 = 2097152, white ref = 4177920;
  // target = min(own*176, ref*196) = 369098752; (own*256 - target) shr 22 = 40
  EXPECT_EQ((Cardinal)DarkenColorAgainst(C(0x00808080), C(0x00FFFFFF), 80, 60), 0xFF585858u);
  EXPECT_EQ((Cardinal)DarkenColorAgainst(C(0x12808080), C(0x00FFFFFF), 80, 60), 0xFF585858u);
  // dark ref 0x20: target = 524288*196 = 102760448; 434110464 shr 22 = 103
  EXPECT_EQ((Cardinal)DarkenColorAgainst(C(0x00808080), C(0x00202020), 80, 60), 0xFF191919u);
  EXPECT_EQ((Cardinal)DarkenColorAgainst(C(0x00808080), C(0x00FFFFFF), 0, 0), 0xFF808080u);

  struct Match { Cardinal ref, c; Integer k; Cardinal result; };
  const Match matches[] = {
      {0x00FFFFFF, 0x00808080, 218, 0x00D9D9D9},  // 14231040 - 8388608 = 5842432 shr 16 = 89
      {0x00404040, 0x00FFFFFF, 256, 0x00404040},  // -191 exactly
      {0x00404040, 0x00FFFFFF, 201, 0x00333333},  // -204.75 -> -204 (toward zero)
      {0x00FFFFFF, 0x5A000000, 691, 0x5AFFFFFF},  // 45108480 shr 16 = 688, no 32-bit overflow
      {0x00808080, 0x00808080, 256, 0x00808080},
  };
  for (const Match& m : matches)
    EXPECT_EQ((Cardinal)MatchLuminance(C(m.ref), C(m.c), m.k), m.result) << std::hex << m.ref << " " << m.c;

  // ref 0x514736: 54*4899 + 71*9617 + 81*1868 = 1098661; grey 0x40: 1048576;
  // factor 256*1098661 div 1048576 = 268; 64*268/256 = 67
  EXPECT_EQ((Cardinal)ScaleToLuminance(C(0x00514736), C(0x00404040), 256), 0x00434343u);
  EXPECT_EQ((Cardinal)ScaleToLuminance(C(0x00FFFFFF), C(0x00000000), 256), 0x00000000u);
  EXPECT_EQ((Cardinal)ScaleToLuminance(C(0x00FFFFFF), C(0x77000000), 256), 0x77000000u);
  // a very dark C against white saturates instead of wrapping
  EXPECT_EQ((Cardinal)ScaleToLuminance(C(0x00FFFFFF), C(0x00000001), 256), 0x000000FFu);
}

TEST(AllToolsColor, Shades) {
  struct Case { Cardinal c; Integer k; Single step; Cardinal darker, lighter; };
  const Case cases[] = {
      {0x00808080, 86, 43.0f, 0x00555555, 0x00ABABAB},
      {0x00404040, 86, 21.5f, 0x002A2A2A, 0x00565656},     // tie: 22
      {0x00C0C0C0, 86, 64.5f, 0x00808080, 0x00FFFFFF},     // tie: 64
      {0x000000FF, 256, 76.24397277832031f, 0x000000B3, 0x004C4CFF},
      {0x7F000000, 86, 0.0f, 0x7F000000, 0x7F000000},
  };
  for (const Case& c : cases) {
    TColor darker = 0, lighter = 0;
    EXPECT_EQ(GetColorShades(C(c.c), darker, lighter, c.k), c.step) << std::hex << c.c;
    EXPECT_EQ((Cardinal)darker, c.darker) << std::hex << c.c;
    EXPECT_EQ((Cardinal)lighter, c.lighter) << std::hex << c.c;
    TColorShades shades;
    SetupColorShades(shades, C(c.c), c.k);
    EXPECT_EQ(shades.Color, C(c.c));
    EXPECT_EQ(shades.Darker, darker);
    EXPECT_EQ(shades.Lighter, lighter);
    EXPECT_EQ(shades.Step, c.step);
  }

  struct By { Cardinal c; Integer dark, light; Cardinal darker, lighter; };
  const By bys[] = {
      {0x00808080, 96, 60, 0x00505050, 0x009E9E9E},  // x = 0.5: 48 and 30
      {0x00404040, 86, 60, 0x002A2A2A, 0x004F4F4F},  // x = 0.25: 21.5 -> 22, 15
      // x = 4996725 / 2^24 (not the integer luminance): 28.59 -> 29, 17.87 -> 18
      {0x000000FF, 96, 60, 0x000000E2, 0x001212FF},
  };
  for (const By& b : bys) {
    TColor darker = 0, lighter = 0;
    GetColorShadesBy(C(b.c), darker, lighter, b.dark, b.light);
    EXPECT_EQ((Cardinal)darker, b.darker) << std::hex << b.c;
    EXPECT_EQ((Cardinal)lighter, b.lighter) << std::hex << b.c;
  }

  TColorShades grey;
  SetupColorShades(grey, C(0x00808080), 86);  // step 43
  struct At { Single t; Cardinal result; };
  const At ats[] = {{1.35f, 0x00BABABA},   // 58.05 -> 58
                    {-0.5f, 0x006A6A6A},   // -21.5 -> -22
                    {-1.2f, 0x004C4C4C},   // -51.6 -> -52
                    {0.0f, 0x00808080},    {1.0f, 0x00ABABAB}, {-1.0f, 0x00555555}};
  for (const At& a : ats) EXPECT_EQ((Cardinal)ColorShadeAt(grey, a.t), a.result) << a.t;
}

TEST(AllToolsColor, HSLToColor) {
  struct Case { Single h, l, s; Cardinal c; };
  const Case cases[] = {
      {0, 0.5f, 1, 0x000000FF},          // pure red
      {1.0f / 3, 0.5f, 1, 0x0000FF00},   // pure green
      {2.0f / 3, 0.5f, 1, 0x00FF0000},   // pure blue
      {0, 0.5f, 0, 0x00808080},          // grey: 127.5 -> 128
      {0.3f, 0.25f, 0, 0x00404040},      // any hue with S = 0
      {0.7f, 0.25f, -0.0f, 0x00404040},  // -0 counts as no saturation
      {0.5f, 0.25f, 0.5f, 0x00606020},   // q 0.375, p 0.125
      {0, 0.75f, 0.5f, 0x009F9FDF},      // q 0.875, p 0.625
      {0.0625f, 0.5f, 1, 0x000060FF},    // green on the rising ramp: 0.375
      {0.5625f, 0.5f, 1, 0x00FF9F00},    // green on the falling ramp: 0.625
      {0, 1.5f, 0, 0x00FFFFFF},          // out of range saturates
  };
  for (const Case& c : cases)
    EXPECT_EQ((Cardinal)HSLToColor(c.h, c.l, c.s), c.c) << c.h << " " << c.l << " " << c.s;

  Single r, g, b;
  HSLToRGB(r, g, b, 0.5f, 0.25f, 0.5f);
  EXPECT_EQ(r, 0.125f);
  EXPECT_EQ(g, 0.375f);
  EXPECT_EQ(b, 0.375f);
}

TEST(AllToolsColor, RGBToHSL) {
  struct Case { Single r, g, b, h, l, s; };
  const Case cases[] = {
      {0.5f, 0.5f, 0.5f, 0, 0.5f, 0},  // grey
      {0, 0, 0, 0, 0, 0},
      {1, 0, 0, 0, 0.5f, 1},
      {0, 1, 0, 1.0f / 3, 0.5f, 1},
      {0, 0, 1, 2.0f / 3, 0.5f, 1},
      {1, 0, 1, 5.0f / 6, 0.5f, 1},                 // R compared first; -1/6 wraps
      {0.75f, 0.5f, 0.25f, 1.0f / 12, 0.5f, 0.5f},  // L >= 0.5 branch
      {0.375f, 0.25f, 0.125f, 1.0f / 12, 0.25f, 0.5f},
  };
  for (const Case& c : cases) {
    Single h = -1, l = -1, s = -1;
    RGBToHSL(h, l, s, c.r, c.g, c.b);
    EXPECT_EQ(h, c.h) << c.r << " " << c.g << " " << c.b;
    EXPECT_EQ(l, c.l) << c.r << " " << c.g << " " << c.b;
    EXPECT_EQ(s, c.s) << c.r << " " << c.g << " " << c.b;
  }
  Single h, l, s;
  ColorToHSL(C(0x00FF0000), h, l, s);  // blue in byte 2
  EXPECT_EQ(h, 2.0f / 3);
  EXPECT_EQ(l, 0.5f);
  EXPECT_EQ(s, 1.0f);
  ColorToHSL(C(0x00808080), h, l, s);
  EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(l, (Single)(128 / 255.0));
  EXPECT_EQ(s, 0.0f);
}

TEST(AllToolsColor, ColorizeByHue) {
  // hue 0 of red, L = 128/255 of the grey, S limited to 0.3:
  // q = 0.65137, p = 0.35255 -> (166, 90, 90)
  EXPECT_EQ((Cardinal)ColorizeByHue(C(0x00808080), C(0x000000FF), 0.3f), 0x005A5AA6u);
  // unlimited: the full saturation of pure blue at the grey's lightness
  EXPECT_EQ((Cardinal)ColorizeByHue(C(0x00808080), C(0x00FF0000), 1.0f), 0x00FF0101u);
  // a grey B has no saturation to give
  EXPECT_EQ((Cardinal)ColorizeByHue(C(0x00404040), C(0x00808080), 1.0f), 0x00404040u);
}
