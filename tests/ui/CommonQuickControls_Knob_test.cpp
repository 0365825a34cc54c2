// The rotary knob: geometry, hit testing, scaling, colours, the measured
// outside rect, and a golden gallery of its built looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/AllTools.h"
#include "graphics/DIBmp_AGG.h"
#include "ui/CommonQuickControls.h"
#include "ui/support/Golden.h"
#include "ui/support/Rasteriser.h"

namespace {
const float kPi = 3.14159265f;
const uint32_t kPoison = 0xA5C3E1F7u;
const uint32_t kBackdrop = 0xFF3E4448u;  // the editor's settings panel, opaque

LPARAM PointParam(int X, int Y) { return (LPARAM)(((uint32_t)(uint16_t)Y << 16) | (uint16_t)X); }

std::unique_ptr<TVectorWheel> MakeKnob(int W, int H, TDispMetrics* Metrics = nullptr) {
  auto k = std::make_unique<TVectorWheel>(nullptr);
  if (Metrics) k->QuickCanvas()->DispMetrics = Metrics;
  k->SetMinMax(1, 100);
  k->SetBounds(0, 0, W, H);
  return k;
}

// Shows Value at once, as the painting reads it.
void Show(TVectorWheel& K, int Value, float Glow) {
  K.SetValue(Value);
  const double span = (double)K.Max + (K.Options.Contains(wwEndless) ? 1 : 0) - K.Min;
  K.DisplayValue = span > 0 ? (K.Value - K.Min) / span : 0;
  K.GlowLevel = Glow;
}

// Paints the knob unclipped into Target with its origin at (X, Y).
void PaintAt(TVectorWheel& K, TDIB& Target, int X, int Y) {
  Target.MoveOrigin(X, Y, 1);
  K.QuickCanvas()->DIB = &Target;
  K.Paint();
  K.QuickCanvas()->DIB = nullptr;
  Target.MoveOrigin(-X, -Y, 1);
}

uint32_t PixelAt(TDIB& D, int X, int Y) { return *reinterpret_cast<uint32_t*>(D.GetPixelAddress(X, Y)); }

// A visible change of a poisoned pixel: more than 2 levels in a channel
// (a path's curve approximation may leave a level on the pixel beside it).
bool Touched(uint32_t P) {
  for (int s = 0; s < 32; s += 8)
    if (std::abs((int)((P >> s) & 255) - (int)((kPoison >> s) & 255)) > 2) return true;
  return false;
}

// A look of the gallery: a name and the settings it makes on a fresh knob.
struct Look {
  const char* Name;
  std::function<void(TVectorWheel&)> Set;
};

void PauseMarks(TVectorWheel& K, TVectorWheelPauseStepStyle Style) {
  K.PauseStepStyle = Style;
  K.SetPauseSteps({25, 50, 75});
}

// A white ghost arc over the first 80 % of the travel, the pointer at its end.
struct TGhost : TObject {
  void Arc(TObject* Sender, TColor& C, Single& sa, Single& ea, Single& a) {
    auto* k = static_cast<TVectorWheel*>(Sender);
    C = 0x00FFFFFF;
    a = k->StartAngle;
    ea = k->StartAngle - k->Sweep() * 0.8f;
    sa = ea;
  }
} Ghost;

struct TAdjust : TObject {
  std::vector<TColor> Seen;
  void Params(TObject*, TParams_VectorWheel& P) {
    Seen.push_back(P.FillColor);
    P.FillColor = 0xFF0000;
  }
};

void HueWheel(TVectorWheel& K) {
  K.SetMinMax(0, 0);
  K.SetMinMax(1, 256);
  K.StartAngle = K.EndAngle = 1.5f * kPi;
  K.SetOptions(K.Options + wwEndless);
  K.RailStyle = VWR_FlatGauge;
  K.SetPreciseHitTest(true);
  K.SetColor(1, ScaleToLuminance(0x00A8A8A8, HSLToColor(0.5f, 0.6f, 0.8f), 256));
}

std::vector<Look> Looks() {
  return {
      {"default", [](TVectorWheel&) {}},
      {"hue-wheel", HueWheel},
      {"rail-none", [](TVectorWheel& K) { K.RailStyle = VWR_None; }},
      {"gauge-narrow-gap", [](TVectorWheel& K) { K.SetAngleGap(1.0f / 12); }},
      {"gauge-full-circle", [](TVectorWheel& K) { K.StartAngle = K.EndAngle = 1.5f * kPi; }},
      {"gauge-centered", [](TVectorWheel& K) { K.SetOptions(K.Options + wwCentered); }},
      {"flat-gauge", [](TVectorWheel& K) { K.RailStyle = VWR_FlatGauge; }},
      {"ghost-arc",
       [](TVectorWheel& K) { K.OnGhostVectorCircle = TGhostVectorCircleEvent(&Ghost, &TGhost::Arc); }},
      {"line", [](TVectorWheel& K) { K.RailStyle = VWR_Line; }},
      {"line-full-circle",
       [](TVectorWheel& K) {
         K.RailStyle = VWR_Line;
         K.StartAngle = K.EndAngle = 1.5f * kPi;
       }},
      {"marks-dot", [](TVectorWheel& K) { PauseMarks(K, VWPS_Dot); }},
      {"marks-arc", [](TVectorWheel& K) { PauseMarks(K, VWPS_Arc); }},
      {"marks-arrow", [](TVectorWheel& K) { PauseMarks(K, VWPS_Arrow); }},
      {"marks-ruler", [](TVectorWheel& K) { PauseMarks(K, VWPS_Ruler); }},
      {"cap-none", [](TVectorWheel& K) { K.CapStyle = VWC_None; }},
      {"cap-nothing", [](TVectorWheel& K) { K.CapStyle = VWC_Nothing; }},
      {"cap-softbump2", [](TVectorWheel& K) { K.CapStyle = VWC_SoftBump2; }},
      {"cap-softerbump", [](TVectorWheel& K) { K.CapStyle = VWC_SofterBump; }},
      {"cap-flat", [](TVectorWheel& K) { K.CapStyle = VWC_Flat; }},
      {"cap-pressed-colour", [](TVectorWheel& K) { K.SetColor(4, 0x00806040); }},
      {"raise-cap",
       [](TVectorWheel& K) {
         K.CapSize = 0.8f;
         K.VectorOptions << vwRaiseCap;
         const int w = K.Width(), h = K.Height();
         K.SetBounds(0, 0, w + 1, h);
         K.SetBounds(0, 0, w, h);
       }},
      {"pointer-none", [](TVectorWheel& K) { K.PointerStyle = VWP_None; }},
      {"pointer-glowdot", [](TVectorWheel& K) { K.PointerStyle = VWP_GlowDot; }},
      {"pointer-shortline", [](TVectorWheel& K) { K.PointerStyle = VWP_ShortLine; }},
      {"pointer-longline", [](TVectorWheel& K) { K.PointerStyle = VWP_LongLine; }},
      {"pointer-longestline", [](TVectorWheel& K) { K.PointerStyle = VWP_LongestLine; }},
      {"pointer-bevelledline", [](TVectorWheel& K) { K.PointerStyle = VWP_BevelledLine; }},
      {"pointer-hole", [](TVectorWheel& K) { K.PointerStyle = VWP_Hole; }},
      {"pointer-longlinedorsk", [](TVectorWheel& K) { K.PointerStyle = VWP_LongLineDorsk; }},
      {"pointer-gear-colour",
       [](TVectorWheel& K) {
         K.PointerStyle = VWP_LongLine;
         K.VectorOptions << vwPointerWithGearColor;
         K.SetColor(2, 0x00C0C0C0);
       }},
      {"disabled",
       [](TVectorWheel& K) {
         K.SetOptions(K.Options + wwShowDisabled);
         PauseMarks(K, VWPS_Dot);
       }},
      {"gear-pointer-on-cap",
       [](TVectorWheel& K) {
         K.SetGearStyle(VWG_Dented);
         K.VectorOptions << vwPointerOnCap;
         K.PointerStyle = VWP_LongLine;
       }},
  };
}

const char* const kRailNames[] = {"none", "rulerin", "rulerout", "interfillin", "interfill", "solidrulerin",
                                  "solidrulerout", "gauge", "flatgauge", "line", "rulerindorsk"};
const char* const kGearNames[] = {"none", "smooth", "cog", "dented"};
const char* const kTextureNames[] = {"glossy", "altglossy", "brightglossy", "hardglossy", "smoothglossy", "midglossy",
                                     "linearglossy", "undercolor", "glass", "glow", "plain", "bevelledglossy"};
const char* const kCapNames[] = {"none", "nothing", "softbump", "softbump2", "gearbumpin", "gearbumpout",
                                 "gearhole", "gearchrome", "softerbump", "bevelled", "gearglow", "gearglass",
                                 "gearoutline", "chrome", "chrome2", "chrome3", "chrome4", "chrome5", "chrome6",
                                 "colorring", "ledring", "bevelleddorsk", "flat"};
const char* const kPointerNames[] = {"none", "dot", "glowdot", "shortline", "longline", "longestline",
                                     "bevelledline", "hole", "longlinedorsk"};

// The caps that belong on a gear.
bool GearCap(TVectorWheelCapStyle C) {
  return C == VWC_GearBumpIn || C == VWC_GearBumpOut || C == VWC_GearHole || C == VWC_GearChrome ||
         C == VWC_GearGlow || C == VWC_GearGlass;
}

// Six big ruler steps of two small ones each, light grey ticks around a
// smaller knob.
void Ruled(TVectorWheel& K) {
  K.SetRailColor(0x00C8C8C8);
  K.GearSize = 0.72f;
  K.SetRulerStepCount(1, 2);
  K.SetRulerStepCount(0, 6);
}

// The envelope editor's 20 x 20 knob.
void EditorKnob(TVectorWheel& K) {
  K.SetGearStyle(VWG_Dented);
  K.GearTexture = VWGT_Plain;
  K.CapStyle = VWC_GearOutline;
  K.PointerStyle = VWP_LongestLine;
}

// The looks of the ruler rails, the outline gears with every texture, the
// shaded caps and the pointers off the cap.
std::vector<Look> RulerGearCapLooks() {
  std::vector<Look> looks;
  static std::vector<std::string> names;
  names.clear();
  names.reserve(128);
  auto add = [&](std::string Name, std::function<void(TVectorWheel&)> Set) {
    names.push_back(std::move(Name));
    looks.push_back(Look{names.back().c_str(), std::move(Set)});
  };
  for (TVectorWheelRailStyle r :
       {VWR_RulerIn, VWR_RulerOut, VWR_InterFillIn, VWR_InterFill, VWR_SolidRulerIn, VWR_SolidRulerOut,
        VWR_RulerInDorsk})
    add(std::string("rail-") + kRailNames[r], [r](TVectorWheel& K) {
      K.RailStyle = r;
      K.SetRailRingColor(0x00605040);
      Ruled(K);
    });
  add("rail-rulerout-full-circle", [](TVectorWheel& K) {
    K.RailStyle = VWR_RulerOut;
    Ruled(K);
    K.StartAngle = K.EndAngle = 1.5f * kPi;
  });
  add("rail-interfill-fill-ruler", [](TVectorWheel& K) {
    K.RailStyle = VWR_InterFill;
    Ruled(K);
    K.VectorOptions << vwFillRuler;
  });
  add("rail-solidrulerout-fill-ruler", [](TVectorWheel& K) {
    K.RailStyle = VWR_SolidRulerOut;
    Ruled(K);
    K.VectorOptions << vwFillRuler;
  });
  for (TVectorWheelGearStyle g : {VWG_Smooth, VWG_Cog, VWG_Dented})
    for (int t = VWGT_Glossy; t <= VWGT_BevelledGlossy; ++t)
      add(std::string("gear-") + kGearNames[g] + "-" + kTextureNames[t], [g, t](TVectorWheel& K) {
        K.SetGearStyle(g);
        K.SetColor(2, 0x00808890);  // light enough to show the texture
        K.GearTexture = (TVectorWheelGearTexture)t;
        K.GearHighlightColor = 0x00806040;
        K.RailStyle = VWR_None;
        K.CapStyle = VWC_SoftBump;
      });
  for (TVectorWheelCapStyle c :
       {VWC_GearBumpIn, VWC_GearBumpOut, VWC_GearHole, VWC_GearChrome, VWC_Bevelled, VWC_GearGlow, VWC_GearGlass,
        VWC_Chrome, VWC_Chrome2, VWC_Chrome3, VWC_Chrome4, VWC_Chrome5, VWC_Chrome6, VWC_ColorRing, VWC_LEDRing,
        VWC_BevelledDorsk})
    add(std::string("cap-") + kCapNames[c], [c](TVectorWheel& K) {
      K.CapStyle = c;
      K.GearHighlightColor = 0x00A08060;
      if (GearCap(c)) K.SetGearStyle(VWG_Cog);
      if (GearCap(c)) K.VectorOptions << vwPointerOnCap;
    });
  for (int p = VWP_Dot; p <= VWP_LongLineDorsk; ++p)
    add(std::string("pointer-off-cap-") + kPointerNames[p], [p](TVectorWheel& K) {
      K.SetGearStyle(VWG_Cog);
      K.PointerStyle = (TVectorWheelPointerStyle)p;
    });
  add("pointer-off-cap-gear-colour", [](TVectorWheel& K) {
    K.SetGearStyle(VWG_Smooth);
    K.PointerStyle = VWP_LongLine;
    K.VectorOptions << vwPointerWithGearColor;
    K.SetColor(2, 0x00C0C0C0);
  });
  add("editor-knob", EditorKnob);
  add("tool-flat-gauge", [](TVectorWheel& K) {
    K.RailStyle = VWR_FlatGauge;
    K.SetGearStyle(VWG_Smooth);
    K.CapStyle = VWC_Chrome2;
    K.VectorOptions << vwPointerOnCap;
  });
  add("tool-interfill", [](TVectorWheel& K) {
    K.RailStyle = VWR_InterFill;
    Ruled(K);
    K.CapStyle = VWC_Chrome4;
  });
  add("tool-rulerout", [](TVectorWheel& K) {
    K.RailStyle = VWR_RulerOut;
    Ruled(K);
    K.SetGearStyle(VWG_Cog);
    K.GearTexture = VWGT_BevelledGlossy;
  });
  return looks;
}

std::vector<Look> AllLooks() {
  std::vector<Look> all = Looks();
  for (Look& l : RulerGearCapLooks()) all.push_back(std::move(l));
  return all;
}

class KnobPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveRasteriser()) GTEST_SKIP() << "no vector rasteriser";
    dm192.SetPPI(192);
  }
  void TearDown() override { FreeScratchDIBs(); }
  TDispMetrics dm192;
};
}  // namespace

TEST(VectorWheel, DefaultsOfTheClass) {
  TVectorWheel k(nullptr);
  EXPECT_EQ(k.PauseStepStyle, VWPS_Dot);
  EXPECT_EQ(k.RailStyle, VWR_Gauge);
  EXPECT_EQ(k.GearStyle, VWG_None);
  EXPECT_EQ(k.CapStyle, VWC_SoftBump);
  EXPECT_EQ(k.PointerStyle, VWP_Dot);
  EXPECT_EQ(k.RailColor, 0x4D483F);
  EXPECT_EQ(k.RailRingColor, VectorWheelNoColor);
  EXPECT_EQ(k.CapPressedColor, VectorWheelNoColor);
  EXPECT_NEAR(k.StartAngle, 4.26359f, 1e-5f);
  EXPECT_NEAR(k.EndAngle, 5.16119f, 1e-5f);
  EXPECT_EQ(k.Flags & (qcfNoFlicker | qcfSurfaceOnly | qcfTransparent),
            qcfNoFlicker | qcfSurfaceOnly | qcfTransparent);
  // The rim is the rail colour darkened by its luminance * 80 / 256.
  const TColor rail = 0x4D483F;
  const Integer y = MulDivTrunc(19595 * 0x3F + 38470 * 0x48 + 7471 * 0x4D, 80, 16777216);
  EXPECT_EQ(k.GearOutColor, (TColor)(LightenColor(rail, (SmallInt)-y) | 0xFF000000));
  EXPECT_EQ((uint32_t)k.GearHighlightColor >> 24, 0xFFu);
}

TEST(VectorWheel, ColourWriters) {
  TVectorWheel k(nullptr);
  k.SetColor(2, 0x102030);
  EXPECT_EQ((uint32_t)k.GearColor, 0xFF102030u);
  k.SetColor(0, 0x010203);
  k.SetColor(1, 0x040506);
  k.SetColor(3, 0x070809);
  k.SetColor(4, 0x0A0B0C);
  EXPECT_EQ(k.FillColor, 0x010203);
  EXPECT_EQ(k.FillPressedColor, 0x040506);
  EXPECT_EQ(k.CapColor, 0x070809);
  EXPECT_EQ(k.CapPressedColor, 0x0A0B0C);
  k.SetMainColor(0x405060);
  EXPECT_EQ(k.GetMainColor(), 0x405060);
  EXPECT_EQ(k.RailColor, 0x405060);
  EXPECT_EQ((uint32_t)k.GearColor, 0xFF405060u);
}

TEST(VectorWheel, ValueUnderAPoint) {
  auto k = MakeKnob(31, 31);  // centre (15, 15)
  k->SetMinMax(0, 0);
  struct Case {
    int X, Y, Value;
  } cases[] = {
      {15, 30, 100},  // straight down, in the gap
      {14, 30, 100},
      {15, 0, 50},    // the top is the middle of the travel
      {0, 15, 21},    // left
      {30, 15, 79},
  };
  for (const Case& c : cases) {
    Integer v = -1;
    EXPECT_EQ(k->ValueAt(c.X, c.Y, v), 1);
    EXPECT_EQ(v, c.Value) << c.X << "," << c.Y;
  }
  // Just clockwise of the Min end gives a value near Min.
  const float a = k->StartAngle - 0.05f;
  Integer v = -1;
  k->ValueAt(15 + (int)std::lround(14 * std::cos(a)), 15 - (int)std::lround(14 * std::sin(a)), v);
  EXPECT_LE(v, 3);
  k->SetOptions(k->Options + wwNoRightClick);
  EXPECT_EQ(k->ValueAt(15, 0, v), 0);
}

TEST(VectorWheel, PreciseHitTest) {
  auto k = MakeKnob(20, 30);  // centre (9.5, 9.5), radius 9.5
  auto hit = [&](int X, int Y) { return k->Perform(CM_HITTEST, 0, PointParam(X, Y)); };
  EXPECT_EQ(hit(0, 29), HTCLIENT);  // without the flag the whole client rect
  k->SetPreciseHitTest(true);
  // On the vertical through the centre, 20 is in and 21 out.
  EXPECT_TRUE(k->InHitRegion(9.5f, 20));
  EXPECT_FALSE(k->InHitRegion(9.5f, 21));
  struct Case {
    int X, Y, HotX, HotY;
    LRESULT Result;
  } cases[] = {
      {9, 19, 0, 0, HTCLIENT}, {10, 19, 0, 0, HTCLIENT}, {9, 20, 0, 0, HTNOWHERE}, {9, 25, 0, 0, HTNOWHERE},
      {0, 0, 0, 0, HTNOWHERE}, {3, 3, 0, 0, HTCLIENT},   {9, 21, 0, 2, HTCLIENT},  {9, 22, 0, 2, HTNOWHERE},
      {-1, 9, 0, 0, HTNOWHERE}, {-1, 9, 1, 0, HTCLIENT},
  };
  for (const Case& c : cases) {
    k->HotSideX = c.HotX;
    k->HotSideY = c.HotY;
    EXPECT_EQ(hit(c.X, c.Y), c.Result) << c.X << "," << c.Y << " hot " << c.HotX << "," << c.HotY;
  }
}

TEST(VectorWheel, ChangeScaleKeepsTheWidthsParity) {
  struct Case {
    int W, H, M, D, NewW, NewH;
  } cases[] = {
      {29, 29, 2, 1, 59, 59},  // odd became even: gains a pixel
      {27, 27, 4, 3, 37, 37},
      {22, 22, 3, 2, 32, 32},  // even became odd: loses one
      {34, 40, 3, 2, 50, 60},  // the height takes the width's parity
      {20, 30, 2, 1, 40, 60},  // parity kept: unchanged
      {21, 21, 1, 1, 21, 21},
  };
  for (const Case& c : cases) {
    auto k = MakeKnob(c.W, c.H);
    k->ChangeScale(c.M, c.D);
    EXPECT_EQ(k->Width(), c.NewW) << c.W << " x " << c.M << "/" << c.D;
    EXPECT_EQ(k->Height(), c.NewH) << c.W << " x " << c.M << "/" << c.D;
  }
}

TEST(VectorWheel, RaiseCapSetsTheDentSizeOnResize) {
  struct Case {
    float CapSize;
    int Width;
    float DentSize;
  } cases[] = {{1.0f, 30, 0.0f}, {0.8f, 30, -0.25f}, {0.5f, 21, -1.1f}};
  for (const Case& c : cases) {
    auto k = MakeKnob(10, 10);
    k->CapSize = c.CapSize;
    k->VectorOptions << vwRaiseCap;
    k->SetBounds(0, 0, c.Width, c.Width);
    EXPECT_FLOAT_EQ(k->DentSize, c.DentSize) << c.CapSize;
  }
  auto k = MakeKnob(30, 30);
  k->SetBounds(0, 0, 40, 40);
  EXPECT_FLOAT_EQ(k->DentSize, 0.1f);  // without the option the size is left alone
}

TEST(VectorWheel, GaugeArcForAFraction) {
  TVectorWheel k(nullptr);
  const float s = k.Sweep(), a = k.StartAngle - s * 0.25f;
  struct Case {
    TWheelOptions Options;
    bool Full;
    float A1, A2;
  } cases[] = {
      {{}, false, k.StartAngle, a},
      {{wwCentered}, false, k.StartAngle - s / 2, a},
      {{wwRight}, false, a, k.EndAngle - 2 * kPi},
      {{wwEndless}, false, k.StartAngle, a},
      {{wwEndless}, true, 1.5f * kPi - 2 * kPi * 0.25f - 0.1f, 1.5f * kPi - 2 * kPi * 0.25f + 0.1f},
  };
  for (const Case& c : cases) {
    TVectorWheel w(nullptr);
    if (c.Full) w.StartAngle = w.EndAngle = 1.5f * kPi;
    w.SetOptions(c.Options);
    float a1, a2;
    w.ArcForFraction(a1, a2, 0.1f, 0.25f);
    EXPECT_NEAR(a1, c.A1, 1e-5f);
    EXPECT_NEAR(a2, c.A2, 1e-5f);
  }
}

TEST(VectorWheel, PauseStepModeAndClickSteps) {
  TVectorWheel k(nullptr);
  EXPECT_EQ(k.GetPauseStepMode(), 0);  // no pause steps
  k.SetPauseSteps({50, 10});
  EXPECT_EQ(k.PauseSteps, (std::vector<Integer>{10, 50}));
  EXPECT_EQ(k.GetPauseStepMode(), 2);
  k.IgnorePauses = true;
  EXPECT_EQ(k.GetPauseStepMode(), 1);
  k.PauseStepStyle = VWPS_InRuler;
  EXPECT_EQ(k.GetPauseStepMode(), 0);

  auto w = MakeKnob(30, 30);
  EXPECT_EQ(w->HotSideAt(0), 0);  // without the increment mode
  w->SetOptions(w->Options + wwIncMode);
  // span 30: big band 10, small 4.
  struct Case {
    int Y, DragState, Steps;
  } cases[] = {{0, 0, 4}, {3, 0, 1}, {4, 0, 0}, {9, 0, 0}, {9, 1, 1}, {15, 1, 0},
               {20, 0, 0}, {25, 0, 0}, {26, 0, -1}, {29, 0, -4}, {21, 1, -1}};
  for (const Case& c : cases) {
    w->DragState = c.DragState;
    EXPECT_EQ(w->HotSideAt(c.Y), c.Steps) << c.Y;
  }
}

// Nothing a paint touches lies outside the measured outside rect, and a
// measuring paint draws nothing: every look at three glow levels, enabled
// and disabled, two sizes.
TEST_F(KnobPaint, PaintStaysInsideTheMeasuredOutsideRect) {
  const int margin = 24;
  for (const Look& look : AllLooks())
    for (TDispMetrics* metrics : {(TDispMetrics*)nullptr, &dm192})
      for (float glow : {0.0f, 0.5f, 1.0f})
        for (bool disabled : {false, true}) {
          const int size = metrics ? 68 : 34;
          auto k = MakeKnob(size, size + 6, metrics);
          look.Set(*k);
          if (disabled) k->SetOptions(k->Options + wwShowDisabled);
          Show(*k, 75, glow);
          k->MeasureOutsideRect();
          const TRect out = k->OutsideRect;
          const std::string what = std::string(look.Name) + (metrics ? " @192" : " @96") + " g=" +
                                   std::to_string(glow) + (disabled ? " disabled" : "");
          EXPECT_TRUE(out.Left <= 0 && out.Top <= 0 && out.Right >= size && out.Bottom >= size + 6) << what;

          TDIB d(size + 2 * margin, size + 6 + 2 * margin, 32, true);
          d.FillRect(TRect{0, 0, d.Width, d.Height}, kPoison, 256);
          k->OutsideRect = TRect{0, 0, size, size + 6};
          k->Measuring = true;
          PaintAt(*k, d, margin, margin);
          k->Measuring = false;
          int changed = 0;
          for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) changed += PixelAt(d, x, y) != kPoison;  // not even a level
          EXPECT_EQ(changed, 0) << what << ": a measuring paint drew";
          EXPECT_EQ(k->OutsideRect, out) << what;

          PaintAt(*k, d, margin, margin);
          int inside = 0, outside = 0;
          for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
              if (!Touched(PixelAt(d, x, y))) continue;
              const int cx = x - margin, cy = y - margin;
              const bool in = cx >= out.Left && cx < out.Right && cy >= out.Top && cy < out.Bottom;
              (in ? inside : outside)++;
            }
          EXPECT_EQ(outside, 0) << what;
          EXPECT_GT(inside, 0) << what;
        }
}

TEST_F(KnobPaint, MeasuringReservesRoomForMarksAndTheCapShadow) {
  auto k = MakeKnob(34, 34);
  EXPECT_EQ(k->OutsideRect.Left, 0);
  // The default cap shadow reaches below the cap but stays in the bounds.
  EXPECT_EQ(k->OutsideRect, Rect(0, 0, 34, 34));
  k->SetPauseSteps({50});
  // Dot marks: 2 LW + min(0.1 R0, 5 LW) = 3.7, rounded up.
  EXPECT_EQ(k->OutsideRect, Rect(-4, -4, 38, 38));
  k->IgnorePauses = true;  // room kept while the marks are hidden
  k->MeasureOutsideRect();
  EXPECT_EQ(k->OutsideRect, Rect(-4, -4, 38, 38));
  k->PauseStepStyle = VWPS_None;
  k->MeasureOutsideRect();
  EXPECT_EQ(k->OutsideRect, Rect(0, 0, 34, 34));
  k->CapShadowSize = 1.5f;  // r2 = 2.5 (Rc - LW) reaches below the control
  k->MeasureOutsideRect();
  EXPECT_EQ(k->OutsideRect.Top, 0);
  EXPECT_GT(k->OutsideRect.Bottom, 34);
}

TEST_F(KnobPaint, AdjustParamsGetsTheResolvedFillOncePerPaint) {
  auto k = MakeKnob(34, 34);
  k->RailStyle = VWR_FlatGauge;
  k->SetColor(0, 0x0000FF);
  k->SetColor(1, 0x00FF00);
  TAdjust adjust;
  k->OnAdjustParams = TAdjustVectorWheelEvent(&adjust, &TAdjust::Params);
  TDIB d(34, 34, 32, true);
  Show(*k, 100, 0.5f);
  PaintAt(*k, d, 0, 0);
  ASSERT_EQ(adjust.Seen.size(), 1u);
  EXPECT_EQ(adjust.Seen[0], BlendColors(0x00FF00, 0x0000FF, 128));
  // The value arc at the Max end is the replaced colour (blue in pixel order).
  const TSinglePoint p = k->PointAt(15, k->EndAngle + 0.1f);
  const uint32_t px = PixelAt(d, (int)p.X, (int)p.Y);
  EXPECT_EQ(px & 0xFFFF00, 0u);
  EXPECT_GT(px & 0xFF, 0xC0u);
}

TEST_F(KnobPaint, CacheStandsInForTheCapButNotThePointer) {
  auto k = MakeKnob(34, 34);
  Show(*k, 30, 0);
  k->SetCache(1);
  ASSERT_NE(k->CacheDIB, nullptr);
  EXPECT_EQ(k->CacheMode, 0x81);
  EXPECT_EQ(k->PointerStyle, VWP_Dot);  // restored after the static paint
  k->SetColor(3, 0x00FF00);
  Show(*k, 70, 0);
  auto paint = [&](float Glow, int& CentreGreen, int& PointerRed) {
    k->GlowLevel = Glow;
    TDIB d(34, 34, 32, true);
    d.FillRect(TRect{0, 0, 34, 34}, kBackdrop, 256);
    PaintAt(*k, d, 0, 0);
    CentreGreen = (PixelAt(d, 16, 16) >> 8) & 255;
    // The dot pointer sits at radius 9.45 on the value angle.
    const TSinglePoint p = k->PointAt(9.45f, k->StartAngle - k->Sweep() * (float)k->DisplayValue);
    PointerRed = 0;
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x)
        PointerRed = std::max(PointerRed, (int)(PixelAt(d, (int)p.X + x, (int)p.Y + y) >> 16) & 255);
  };
  int green, red;
  paint(0, green, red);
  EXPECT_LT(green, 0x90);  // the cached cap keeps its old colour
  EXPECT_GT(red, 0xC0);    // the pointer follows the new value
  paint(1, green, red);
  EXPECT_GT(green, 0xC0);  // lit: the cache does not match, the cap is live
  k->SetCache(0);
  EXPECT_EQ(k->CacheDIB, nullptr);
  EXPECT_EQ(k->CacheMode, 0);
}

// The gallery: every built look over an opaque backdrop at 96 and 192 PPI,
// glow 0 and 1, values 1, 50 and 100, one strip per look and resolution;
// the editor's and the tools' looks also at the sizes they are used at.
TEST_F(KnobPaint, Gallery) {
  std::vector<std::unique_ptr<TDIB>> strips;
  std::vector<TContactCell> cells;
  auto strip = [&](const Look& L, TDispMetrics* Metrics, int Size96, const std::string& Suffix) {
    const int size = Metrics ? 2 * Size96 : Size96, pad = Metrics ? 12 : 6, cell = size + 2 * pad;
    auto pic = std::make_unique<TDIB>(cell * 6, cell, 32, true);
    pic->FillRect(TRect{0, 0, pic->Width, pic->Height}, kBackdrop, 256);
    int i = 0;
    for (float glow : {0.0f, 1.0f})
      for (int value : {1, 50, 100}) {
        auto k = MakeKnob(size, size, Metrics);
        L.Set(*k);
        Show(*k, k->Max == 256 ? (value - 1) * 256 / 99 : value, glow);
        k->MeasureOutsideRect();
        PaintControlToDIB(k.get(), pic.get(), i * cell + pad, pad);
        ++i;
      }
    const std::string name = std::string(L.Name) + Suffix + (Metrics ? "-192" : "-96");
    EXPECT_TRUE(MatchesGolden(*pic, "VectorWheel", name));
    cells.push_back(TContactCell{name, pic.get()});
    strips.push_back(std::move(pic));
  };
  const std::vector<Look> looks = AllLooks();
  for (const Look& look : looks)
    for (TDispMetrics* metrics : {(TDispMetrics*)nullptr, &dm192}) strip(look, metrics, 34, "");
  for (const Look& look : looks) {
    const std::string name = look.Name;
    const int size = name == "editor-knob" ? 20 : name.rfind("tool-", 0) == 0 ? 48 : 0;
    if (size)
      for (TDispMetrics* metrics : {(TDispMetrics*)nullptr, &dm192})
        strip(look, metrics, size, "-" + std::to_string(size));
  }
  SaveContactSheet("VectorWheel", "gallery", cells, 2);
}

// The hue wheel's value window at the seam (value 0, straight down) lies on
// both sides of it; a quarter turn away the ring shows the rail colour.
TEST_F(KnobPaint, EndlessWindowStraddlesTheSeam) {
  auto k = MakeKnob(34, 34);
  HueWheel(*k);
  k->SetColor(0, 0x0000FF);
  k->SetColor(1, 0x0000FF);
  TDIB d(34, 34, 32, true);
  d.FillRect(TRect{0, 0, 34, 34}, kBackdrop, 256);
  Show(*k, 0, 0);
  PaintAt(*k, d, 0, 0);
  auto red = [&](float Angle) {
    const TSinglePoint p = k->PointAt(15, Angle);
    return (int)(PixelAt(d, (int)p.X, (int)p.Y) >> 16) & 255;
  };
  EXPECT_GT(red(1.5f * kPi - 0.15f), 0xB0);
  EXPECT_GT(red(1.5f * kPi + 0.15f), 0xB0);
  EXPECT_LT(red(kPi), 0x80);
  EXPECT_LT(red(2 * kPi), 0x80);
}

namespace {
// The radius along angle A at which the white knob on black ends (the last
// pixel brighter than half), searched outward from the centre.
float EdgeAlong(TVectorWheel& K, TDIB& D, float A) {
  float edge = 0;
  for (float r = 0; r < K.Width() / 2.0f + 2; r += 0.25f) {
    const TSinglePoint p = K.PointAt(r, A);
    const int x = (int)std::floor(p.X), y = (int)std::floor(p.Y);
    if (x < 0 || y < 0 || x >= D.Width || y >= D.Height) break;
    if (((PixelAt(D, x, y) >> 8) & 255) > 128) edge = r;
  }
  return edge;
}

// A bare white gear on black: no rail, cap, pointer or shadows.
std::unique_ptr<TVectorWheel> BareGear(TVectorWheelGearStyle Style) {
  auto k = MakeKnob(68, 68);
  k->RailStyle = VWR_None;
  k->SetGearStyle(Style);
  k->GearTexture = VWGT_Plain;
  k->SetColor(2, 0x00FFFFFF);
  k->CapStyle = VWC_Nothing;
  k->PointerStyle = VWP_None;
  k->GearShadowSize = 0;
  k->CapShadowSize = 0;
  return k;
}

void PaintOnBlack(TVectorWheel& K, TDIB& D) {
  D.FillRect(TRect{0, 0, D.Width, D.Height}, 0xFF000000u, 256);
  PaintAt(K, D, 0, 0);
}

float ValueAngle(TVectorWheel& K) { return K.StartAngle - K.Sweep() * (float)K.DisplayValue; }
}  // namespace

// Rg = 31, DentSize 0.1, seven dents: a plain circle without the highlight;
// at full highlight the outline grows by LW and every step is a dent whose
// control point lies 2 DentSize Rg inside, the curve half-way to it.
TEST_F(KnobPaint, DentedGearAtRestAndLit) {
  auto k = BareGear(VWG_Dented);
  TDIB d(68, 68, 32, true);
  Show(*k, 50, 0);
  PaintOnBlack(*k, d);
  for (int i = 0; i < 28; ++i) EXPECT_NEAR(EdgeAlong(*k, d, i * kPi / 14 + 0.05f), 31.0f, 1.0f) << i;

  Show(*k, 50, 1);
  PaintOnBlack(*k, d);
  const float step = 2 * kPi / 14, r = 32, b2 = 2 * 0.1f * 31;
  const float depth = (r * (1 - std::cos(step / 2)) + b2) / 2;
  for (int i = 1; i <= 14; i += 2)  // the dents' mid angles
    EXPECT_NEAR(EdgeAlong(*k, d, ValueAngle(*k) + i * step), r - depth, 1.0f) << i;
  // Where two dents meet the outline touches the grown circle.
  EXPECT_NEAR(EdgeAlong(*k, d, ValueAngle(*k) + 1.5f * step), r, 1.0f);
}

TEST_F(KnobPaint, SmoothLobesDoubleAndCogTeethGrow) {
  struct Case {
    TVectorWheelGearStyle style;
    float growth;  // of the outline at the value angle from g = 0 to 1
  } cases[] = {
      {VWG_Smooth, 0.1f * 31 / 2},  // the lobe's peak: half its size b, which doubles
      {VWG_Cog, 2},                 // the tooth tip: b0 = Round(0.1 Rg / 2) = 2
  };
  for (const Case& c : cases) {
    auto k = BareGear(c.style);
    TDIB d(68, 68, 32, true);
    Show(*k, 50, 0);
    PaintOnBlack(*k, d);
    const float rest = EdgeAlong(*k, d, ValueAngle(*k));
    Show(*k, 50, 1);
    PaintOnBlack(*k, d);
    EXPECT_NEAR(EdgeAlong(*k, d, ValueAngle(*k)) - rest, c.growth, 1.0f) << kGearNames[c.style];
  }
}

// On a full circle the last ruler step lies on the first and is skipped.
TEST_F(KnobPaint, FullCircleRulerSkipsTheLastStep) {
  for (TVectorWheelRailStyle rail : {VWR_RulerOut, VWR_RulerIn}) {
    auto k = MakeKnob(68, 68);
    k->RailStyle = rail;
    k->StartAngle = k->EndAngle = 1.5f * kPi;
    k->PointerStyle = VWP_None;
    Show(*k, 50, 0);
    TDIB a(68, 68, 32, true), b(68, 68, 32, true);
    k->RulerSteps = {{0, 0.5f}, {0.5f, 0.5f}, {1, -1}};  // a big last tick would show
    PaintOnBlack(*k, a);
    k->RulerSteps = {{0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}};
    PaintOnBlack(*k, b);
    int differ = 0;
    for (int y = 0; y < 68; ++y)
      for (int x = 0; x < 68; ++x) differ += PixelAt(a, x, y) != PixelAt(b, x, y);
    EXPECT_EQ(differ, 0) << kRailNames[rail];
    k->StartAngle = 1.25f * kPi;  // not a full circle: the last tick is drawn
    k->EndAngle = 1.75f * kPi;
    k->RulerSteps = {{0, 0.5f}, {0.5f, 0.5f}, {1, -1}};
    PaintOnBlack(*k, a);
    k->RulerSteps = {{0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}};
    PaintOnBlack(*k, b);
    differ = 0;
    for (int y = 0; y < 68; ++y)
      for (int x = 0; x < 68; ++x) differ += PixelAt(a, x, y) != PixelAt(b, x, y);
    EXPECT_GT(differ, 0) << kRailNames[rail];
  }
}

TEST_F(KnobPaint, LongAndLongestLinesOffTheCapAgree) {
  for (TVectorWheelGearStyle gear : {VWG_Smooth, VWG_Cog, VWG_Dented})
    for (float glow : {0.0f, 1.0f}) {
      TDIB a(34, 34, 32, true), b(34, 34, 32, true);
      auto k = MakeKnob(34, 34);
      k->SetGearStyle(gear);
      Show(*k, 30, glow);
      k->PointerStyle = VWP_LongLine;
      PaintOnBlack(*k, a);
      k->PointerStyle = VWP_LongestLine;
      PaintOnBlack(*k, b);
      int differ = 0;
      for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 34; ++x) differ += PixelAt(a, x, y) != PixelAt(b, x, y);
      EXPECT_EQ(differ, 0) << kGearNames[gear] << " g=" << glow;
    }
}

// At the value it was cached at, the cached paint is the live paint but
// for the edges the image lays a second time.
TEST_F(KnobPaint, CachedPaintEqualsTheLivePaint) {
  struct Case {
    TVectorWheelCapStyle cap;
    TVectorWheelGearStyle gear;
  } cases[] = {{VWC_Chrome2, VWG_None}, {VWC_Chrome, VWG_None}, {VWC_GearChrome, VWG_Cog},
               {VWC_LEDRing, VWG_Dented}, {VWC_SoftBump, VWG_None}};
  for (const Case& c : cases)
    for (int mode : {1, 2}) {
      auto k = MakeKnob(34, 34);
      k->CapStyle = c.cap;
      k->SetGearStyle(c.gear);
      k->VectorOptions << vwPointerOnCap;
      Show(*k, 40, mode == 2 ? 1.0f : 0.0f);
      TDIB live(34, 40, 32, true), cached(34, 40, 32, true);
      live.FillRect(TRect{0, 0, 34, 40}, kBackdrop, 256);
      cached.FillRect(TRect{0, 0, 34, 40}, kBackdrop, 256);
      PaintAt(*k, live, 0, 0);
      k->SetCache(mode);
      PaintAt(*k, cached, 0, 0);
      int worst = 0, differ = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 34; ++x) {
          int here = 0;
          for (int s = 0; s < 32; s += 8)
            here = std::max(here, std::abs((int)((PixelAt(live, x, y) >> s) & 255) -
                                           (int)((PixelAt(cached, x, y) >> s) & 255)));
          worst = std::max(worst, here);
          differ += here > 2;
        }
      // The image holds the rail and gear it covers, so their anti-aliased
      // edges are laid twice: a few levels there, nothing elsewhere.
      EXPECT_LE(worst, 12) << kCapNames[c.cap] << " mode " << mode;
      EXPECT_LE(differ, 34 * 40 / 8) << kCapNames[c.cap] << " mode " << mode;
    }
}

namespace {
// A vector context that fails the running test on a non-finite argument and
// hands everything on to the rasteriser's own.
class TFiniteContext final : public IVectorContext {
 public:
  ~TFiniteContext() = default;
  explicit TFiniteContext(IVectorContext* Inner) : in_(Inner) {}
  static IVectorContext* Make() { return new TFiniteContext(Real()); }
  static TAggCreateInstance& RealFactory() {
    static TAggCreateInstance f = nullptr;
    return f;
  }
  static IVectorContext* Real() { return RealFactory()(); }

  void Release() override {
    in_->Release();
    delete this;
  }
  void Attach(uint8_t* B, int32_t W, int32_t H, int32_t S) override { in_->Attach(B, W, H, S); }
  void BlendMode(int32_t M) override { in_->BlendMode(M); }
  void FillColor(uint32_t C) override { in_->FillColor(C); }
  void NoFill() override { in_->NoFill(); }
  void LineColor(uint32_t C) override { in_->LineColor(C); }
  void NoLine() override { in_->NoLine(); }
  void LineWidth(double W) override { in_->LineWidth(Check({W})); }
  void LineCap(int32_t C) override { in_->LineCap(C); }
  void LineJoin(int32_t J) override { in_->LineJoin(J); }
  void ResetTransform() override { in_->ResetTransform(); }
  void Rotate(double A) override { in_->Rotate(Check({A})); }
  void Scale(double X, double Y) override { in_->Scale(Check({X, Y}), Y); }
  void Translate(double X, double Y) override { in_->Translate(Check({X, Y}), Y); }
  void Line(double A, double B, double C, double D) override { in_->Line(Check({A, B, C, D}), B, C, D); }
  void Rectangle(double A, double B, double C, double D) override { in_->Rectangle(Check({A, B, C, D}), B, C, D); }
  void RoundedRect(double A, double B, double C, double D, double R) override {
    in_->RoundedRect(Check({A, B, C, D, R}), B, C, D, R);
  }
  void Ellipse(double A, double B, double C, double D) override { in_->Ellipse(Check({A, B, C, D}), B, C, D); }
  void Arc(double A, double B, double C, double D, double E, double F) override {
    in_->Arc(Check({A, B, C, D, E, F}), B, C, D, E, F);
  }
  void ResetPath() override { in_->ResetPath(); }
  void MoveTo(double X, double Y) override { in_->MoveTo(Check({X, Y}), Y); }
  void LineTo(double X, double Y) override { in_->LineTo(Check({X, Y}), Y); }
  void HorLineTo(double X) override { in_->HorLineTo(Check({X})); }
  void VerLineTo(double Y) override { in_->VerLineTo(Check({Y})); }
  void ArcTo(double RX, double RY, double A, int32_t L, int32_t S, double X, double Y) override {
    in_->ArcTo(Check({RX, RY, A, X, Y}), RY, A, L, S, X, Y);
  }
  void QuadricCurveTo(double A, double B, double X, double Y) override {
    in_->QuadricCurveTo(Check({A, B, X, Y}), B, X, Y);
  }
  void CubicCurveTo(double A, double B, double C, double D, double X, double Y) override {
    in_->CubicCurveTo(Check({A, B, C, D, X, Y}), B, C, D, X, Y);
  }
  void AddEllipse(double A, double B, double C, double D, int32_t Dir) override {
    in_->AddEllipse(Check({A, B, C, D}), B, C, D, Dir);
  }
  void ClosePolygon() override { in_->ClosePolygon(); }
  void DrawPath(int32_t M) override { in_->DrawPath(M); }
  uint64_t* PaintTable(int32_t P) override { return in_->PaintTable(P); }
  void LinearGradient(double A, double B, double C, double D, int32_t P) override {
    in_->LinearGradient(Check({A, B, C, D}), B, C, D, P);
  }
  void RadialGradient(double X, double Y, double R, int32_t P) override {
    in_->RadialGradient(Check({X, Y, R}), Y, R, P);
  }
  void EllipticGradient(double X, double Y, double R, double U, double A, int32_t P) override {
    in_->EllipticGradient(Check({X, Y, R, U, A}), Y, R, U, A, P);
  }
  void ClipBox(int32_t A, int32_t B, int32_t C, int32_t D) override { in_->ClipBox(A, B, C, D); }
  int32_t HitTest(int32_t X, int32_t Y, int32_t U) override { return in_->HitTest(X, Y, U); }
  void DisplayScale(double V) override { in_->DisplayScale(Check({V})); }
  void StrokeBand(double A, double B) override { in_->StrokeBand(Check({A, B}), B); }

 private:
  // The first value, after checking them all.
  static double Check(std::initializer_list<double> Values) {
    for (double v : Values) EXPECT_TRUE(std::isfinite(v)) << "a non-finite argument";
    return *Values.begin();
  }
  IVectorContext* in_;
};
}  // namespace

// Every rail, gear and cap on knobs of 6 and 8 pixels: finite arguments
// only, and nothing outside the outside rect.
TEST_F(KnobPaint, TinyKnobsStayFiniteAndInside) {
  struct TSwap {
    TSwap() {
      TFiniteContext::RealFactory() = VectorFactory;
      VectorFactory = &TFiniteContext::Make;
    }
    ~TSwap() { VectorFactory = TFiniteContext::RealFactory(); }
  } swap;
  const int margin = 8;
  for (int size : {6, 8})
    for (int rail = VWR_None; rail <= VWR_RulerInDorsk; ++rail)
      for (int gear = VWG_None; gear <= VWG_Dented; ++gear)
        for (int cap = VWC_None; cap <= VWC_Flat; ++cap)
          for (float glow : {0.0f, 1.0f}) {
            auto k = MakeKnob(size, size);
            k->RailStyle = (TVectorWheelRailStyle)rail;
            k->SetGearStyle((TVectorWheelGearStyle)gear);
            k->CapStyle = (TVectorWheelCapStyle)cap;
            k->PointerStyle = (gear + cap) % 2 ? VWP_LongLine : VWP_GlowDot;
            k->GearTexture = (TVectorWheelGearTexture)((rail + cap) % 12);
            Show(*k, 50, glow);
            k->MeasureOutsideRect();
            const TRect out = k->OutsideRect;
            TDIB d(size + 2 * margin, size + 2 * margin, 32, true);
            d.FillRect(TRect{0, 0, d.Width, d.Height}, kPoison, 256);
            PaintAt(*k, d, margin, margin);
            int outside = 0;
            for (int y = 0; y < d.Height; ++y)
              for (int x = 0; x < d.Width; ++x) {
                const int cx = x - margin, cy = y - margin;
                if (Touched(PixelAt(d, x, y)) &&
                    !(cx >= out.Left && cx < out.Right && cy >= out.Top && cy < out.Bottom))
                  ++outside;
              }
            EXPECT_EQ(outside, 0) << size << " " << kRailNames[rail] << " " << kGearNames[gear] << " "
                                  << kCapNames[cap] << " g=" << glow;
            d.FreeVectorContext();
          }
}
