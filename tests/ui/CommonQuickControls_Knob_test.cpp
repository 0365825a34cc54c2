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
// measuring paint draws nothing: every look, both glow levels, two sizes.
TEST_F(KnobPaint, PaintStaysInsideTheMeasuredOutsideRect) {
  const int margin = 24;
  for (const Look& look : Looks())
    for (TDispMetrics* metrics : {(TDispMetrics*)nullptr, &dm192})
      for (float glow : {0.0f, 1.0f}) {
        const int size = metrics ? 68 : 34;
        auto k = MakeKnob(size, size + 6, metrics);
        look.Set(*k);
        Show(*k, 75, glow);
        k->MeasureOutsideRect();
        const TRect out = k->OutsideRect;
        const std::string what = std::string(look.Name) + (metrics ? " @192" : " @96") + (glow ? " lit" : "");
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
// glow 0 and 1, values 1, 50 and 100, one strip per look and resolution.
TEST_F(KnobPaint, Gallery) {
  std::vector<std::unique_ptr<TDIB>> strips;
  std::vector<TContactCell> cells;
  for (const Look& look : Looks())
    for (TDispMetrics* metrics : {(TDispMetrics*)nullptr, &dm192}) {
      const int size = metrics ? 68 : 34, pad = metrics ? 12 : 6, cell = size + 2 * pad;
      auto strip = std::make_unique<TDIB>(cell * 6, cell, 32, true);
      strip->FillRect(TRect{0, 0, strip->Width, strip->Height}, kBackdrop, 256);
      int i = 0;
      for (float glow : {0.0f, 1.0f})
        for (int value : {1, 50, 100}) {
          auto k = MakeKnob(size, size, metrics);
          look.Set(*k);
          Show(*k, k->Max == 256 ? (value - 1) * 256 / 99 : value, glow);
          k->MeasureOutsideRect();
          PaintControlToDIB(k.get(), strip.get(), i * cell + pad, pad);
          ++i;
        }
      const std::string name = std::string(look.Name) + (metrics ? "-192" : "-96");
      EXPECT_TRUE(MatchesGolden(*strip, "VectorWheel", name));
      cells.push_back(TContactCell{name, strip.get()});
      strips.push_back(std::move(strip));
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
