// The vector slider's painting: what it may touch, what each layer draws,
// the paint callbacks, and a gallery of every look against golden pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/AllTools.h"
#include "graphics/DIBmp_AGG.h"
#include "ui/CommonQuickControls.h"
#include "ui/support/Golden.h"
#include "ui/support/Rasteriser.h"
#include "ui/support/SliderLooks.h"

namespace {

// Paints the slider into 32-bit memory surfaces and judges the pixels, either against a background
// colour, against a second render, or against stored pictures. A look is a named setup function
// that configures a fresh slider; TLookSlider applies it and scales it, SetShown puts it in a
// state, and PaintAt lends it a surface for one paint. The order matters: look first, then
// scaling, then state, then paint. Pixels are read back in surface coordinates, so tests that
// paint with a margin subtract it to get client coordinates. A pixel still equal to kPoison counts
// as untouched.
const uint32_t kPoison = 0xFF13579Bu;

// Reads four bytes as one pixel, so D must be a 32-bit surface and (X, Y) must lie inside it; no
// bounds are checked here.
uint32_t PixelAt(TDIB& D, int X, int Y) { return *reinterpret_cast<uint32_t*>(D.GetPixelAddress(X, Y)); }

// The caller owns the result. The whole surface is filled, so a pixel that differs from Fill
// afterwards was painted.
std::unique_ptr<TDIB> Surface(int W, int H, uint32_t Fill) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(W, H, 32, true));
  d->FillRect(TRect{0, 0, W, H}, Fill, 256);
  return d;
}

// Paints S with its client origin at (X, Y) of D, the clip left open.
void PaintAt(TVectorSlider& S, TDIB* D, int X, int Y) {
  // The canvas borrows D for this one paint. A null D is allowed and gives a paint without a
  // surface.
  TQuickControlCanvasEx* c = S.QuickCanvas();
  c->DIB = D;
  if (D) D->MoveOrigin(X, Y, 1);
  S.Paint();
  // Undoing the shift lets the same surface take further paints at other places, as the gallery's
  // strips do; without it the offsets would add up.
  if (D) D->MoveOrigin(-X, -Y, 1);
  // The slider often outlives the surface, which tests recreate on each pass of a loop, so the
  // canvas must not keep the pointer.
  c->DIB = nullptr;
}

// Sets the value and the displayed position together, since the slider keeps them apart. SetValue
// has to come first because NormValue is read from the slider right after it. Glow is written
// last, so the paint that follows starts from exactly this level.
void SetShown(TVectorSlider& S, Integer Value, Single Glow) {
  S.SetValue(Value);
  S.SetDisplayValue(S.NormValue());
  S.GlowLevel = Glow;
}

// ---- the looks ----------------------------------------------------------------

struct TLook {
  // Also the stem of the golden picture's name, so it must be unique: two looks sharing a name
  // would be compared with the same picture.
  std::string Name;
  // Runs once on a newly built slider, before any scaling, so its sizes are in pixels at 96 PPI.
  std::function<void(TVectorSlider&)> Setup;
};

// TColor keeps red in the lowest byte, so kFillPressed is red FF, green BC, blue 40.
const TColor kRail = 0x00B0B0B0, kFill = 0x00DED4C2, kFillPressed = 0x0040BCFF;

void Base(TVectorSlider& S, TTrackBarOrientation O, Integer W, Integer H) {
  // Replaces the whole set, so a look must call this before adding options of its own with <<. It
  // also drops wwAutoSize, under which a later SetRulerStepCount could change the slider's length.
  S.Options = TWheelOptions{};
  S.SetOrientation(O);
  S.SetMinMax(1, 100);
  S.SetRailColor(kRail);
  S.SetColor(0, kFill);
  S.SetColor(1, kFillPressed);
  S.RulerSmallSteps = 1;
  S.SetBounds(0, 0, W, H);
}

void Vertical(TVectorSlider& S) { Base(S, trVertical, 30, 110); }
void Horizontal(TVectorSlider& S) { Base(S, trHorizontal, 110, 30); }

// The editor window's theme colour at its colour wheel's default hue.
TColor EditorTheme() { return ScaleToLuminance(0x00514736, HSLToColor(144.0f / 256, 0.28f, 0.2f), 256); }

// The controller's editor window: its X, Y and Z sliders, coloured as there.
void EditorLook(TVectorSlider& S) {
  MakeEditorSlider(S);
  // Assigned rather than added, so whatever options MakeEditorSlider left are gone and the step
  // counts set below cannot resize the slider.
  S.Options = TWheelOptions{wwSliderIncMode};
  S.SetRailColor(LightenColor(EditorTheme(), -10));
  S.SetColor(0, LightenColor(EditorTheme(), 130));
  S.SetColor(1, 0x0040BCFF);
  S.SetRulerStepCount(0, 0);
  S.SetRulerStepCount(1, 1);
}

// The tools' horizontal sliders: chrome knob over a gauge with an inter-fill ruler.
void ToolHorizontal(TVectorSlider& S, TVectorSliderRulerStyle Ruler, Single Pan) {
  // Must stay first: it resets Options, and wwRulerPauses added further down would otherwise be
  // lost.
  Horizontal(S);
  S.RailStyle = VSR_Gauge;
  S.RailSize = 3;
  S.RailPressedSize = 4;
  S.RulerStyle = Ruler;
  S.RulerPan = Pan;
  S.PauseStepStyle = VSPS_Ruler;
  S.SetHandleStyle(VSH_ChromeKnob);
  S.SetPointerStyle(VSP_ColorLine);
  S.VectorOptions << vwReflection;
  S.SetHandleSize(19);
  S.Options << wwRulerPauses;
  S.SetRulerStepCount(0, 4);
}

// The tools' vertical sliders: the classic handle over a gauge.
void ToolVertical(TVectorSlider& S, TVectorSliderPointerStyle Pointer) {
  Vertical(S);
  S.RailStyle = VSR_Gauge;
  S.RailSize = 4;
  S.RulerStyle = VSRU_InterFill;
  S.PauseStepStyle = VSPS_InRuler;
  S.SetHandleStyle(VSH_Classic);
  S.SetPointerStyle(Pointer);
  S.SetRulerStepCount(0, 8);
}

// Builds a new list on each call. Order matters little to the tests, but the names do, as they tie
// each look to its stored pictures.
std::vector<TLook> Looks() {
  std::vector<TLook> l;
  l.push_back({"editor", EditorLook});
  l.push_back({"tool-h-interfillin", [](TVectorSlider& S) { ToolHorizontal(S, VSRU_InterFillIn, 1); }});
  l.push_back({"tool-h-rulerin", [](TVectorSlider& S) { ToolHorizontal(S, VSRU_RulerIn, -1); }});
  l.push_back({"tool-v-band", [](TVectorSlider& S) { ToolVertical(S, VSP_Band); }});
  l.push_back({"tool-v-carved", [](TVectorSlider& S) { ToolVertical(S, VSP_CarvedLine); }});
  const std::pair<const char*, TVectorSliderRailStyle> rails[] = {
      {"line", VSR_Line},     {"gauge", VSR_Gauge},         {"altgauge", VSR_AltGauge},
      {"carved", VSR_Carved}, {"darkcenter", VSR_GaugeDarkCenter}, {"darkcenteralt", VSR_GaugeDarkCenterAlt}};
  // The setup functions run after this loop and its table are gone, so each captures its enum
  // value by copy and not a reference to the row. The tables below follow the same pattern.
  for (const auto& row : rails)
    l.push_back({std::string("rail-") + row.first, [rail = row.second](TVectorSlider& S) {
                   Vertical(S);
                   S.RailStyle = rail;
                   S.RailSize = 6;
                   S.RailPressedSize = 8;
                   S.RulerStyle = VSRU_None;
                   // The carved rail alone gets a knob; the others go without a handle so that
                   // nothing covers the rail.
                   S.SetHandleStyle(rail == VSR_Carved ? VSH_SoftBumpKnob : VSH_None);
                   // Matters even without a handle, because the handle size shortens the track: a
                   // 41-pixel slider with size 15 has 26 pixels of travel.
                   S.SetHandleSize(21);
                 }});
  const std::pair<const char*, TVectorSliderHandleStyle> handles[] = {
      {"classic", VSH_Classic}, {"classicalt", VSH_ClassicAlt}, {"chromed", VSH_ClassicChromed},
      {"mixer", VSH_Mixer},     {"flat", VSH_Flat},             {"softbump", VSH_SoftBumpKnob},
      {"chrome", VSH_ChromeKnob}, {"chrome2", VSH_ChromeKnob2},  {"eq", VSH_SimpleEqKnob},
      {"pointup", VSH_PointUp}};
  for (const auto& row : handles)
    l.push_back({std::string("handle-") + row.first, [handle = row.second](TVectorSlider& S) {
                   Vertical(S);
                   S.RulerStyle = VSRU_RulerOut;
                   S.SetRulerStepCount(0, 4);
                   S.HandlePinch = 0.1f;
                   S.HandleCornerSize = 0.15f;
                   S.HandleBorder = 0.05f;
                   S.SetHandleStyle(handle);
                   // Relies on the order of the enum: the styles from VSH_SoftBumpKnob onward get
                   // the square size. An enumerator inserted around that point changes which looks
                   // are resized.
                   if (handle >= VSH_SoftBumpKnob) S.SetHandleSize(21);  // knobs and the arrow: as wide as long
                 }});
  const std::pair<const char*, TVectorSliderPointerStyle> pointers[] = {
      {"fullcarved", VSP_FullCarvedLine}, {"carved2", VSP_CarvedLine2}, {"band", VSP_Band},
      {"fullband", VSP_FullBand},         {"opening", VSP_Opening},     {"opening2", VSP_Opening2},
      {"sidedots", VSP_SideDots},         {"grid", VSP_Grid},           {"holes", VSP_Holes},
      {"colorline", VSP_ColorLine}};
  for (const auto& row : pointers)
    l.push_back({std::string("classic-") + row.first, [pointer = row.second](TVectorSlider& S) {
                   Vertical(S);
                   S.SetHandleStyle(VSH_Classic);
                   S.HandleSizeAspect = 0.8f;
                   S.SetPointerStyle(pointer);
                 }});
  const std::pair<const char*, TVectorSliderPointerStyle> knobPointers[] = {
      {"carved", VSP_CarvedLine}, {"fullcarved", VSP_FullCarvedLine}, {"carved2", VSP_CarvedLine2},
      {"band", VSP_Band},         {"sidedots", VSP_SideDots},         {"colorline", VSP_ColorLine},
      {"colordots", VSP_ColorDots}};
  for (const auto& row : knobPointers)
    l.push_back({std::string("knob-") + row.first, [pointer = row.second](TVectorSlider& S) {
                   Vertical(S);
                   S.SetHandleStyle(VSH_SoftBumpKnob);
                   S.SetHandleSize(23);
                   S.SetPointerStyle(pointer);
                 }});
  const std::pair<const char*, TVectorSliderPointerStyle> boxPointers[] = {
      {"carved", VSP_CarvedLine}, {"carved2", VSP_CarvedLine2}, {"sidedots", VSP_SideDots},
      {"colorline", VSP_ColorLine}, {"fullcarved", VSP_FullCarvedLine}};
  for (const auto& row : boxPointers)
    l.push_back({std::string("mixer-") + row.first, [pointer = row.second](TVectorSlider& S) {
                   Vertical(S);
                   S.SetHandleStyle(VSH_Mixer);
                   S.SetPointerStyle(pointer);
                 }});
  l.push_back({"mixer-h-colorline", [](TVectorSlider& S) {
                 Horizontal(S);
                 S.SetHandleStyle(VSH_Mixer);
                 S.SetPointerStyle(VSP_ColorLine);
               }});
  l.push_back({"mixer-h-fullcarved", [](TVectorSlider& S) {
                 Horizontal(S);
                 S.SetHandleStyle(VSH_Mixer);
                 S.SetPointerStyle(VSP_FullCarvedLine);
               }});
  l.push_back({"pointup-h-colorline", [](TVectorSlider& S) {
                 Horizontal(S);
                 S.SetHandleStyle(VSH_PointUp);
                 S.SetHandleSize(19);
                 S.SetPointerStyle(VSP_ColorLine);
               }});
  l.push_back({"classic-h", [](TVectorSlider& S) {
                 Horizontal(S);
                 S.SetHandleStyle(VSH_Classic);
               }});
  // The name is chosen by a two-way test, so a third style in this list would also be called
  // reflection-flat and share its picture.
  for (TVectorSliderHandleStyle h : {VSH_Mixer, VSH_Flat})
    l.push_back({h == VSH_Mixer ? "reflection-mixer" : "reflection-flat", [h](TVectorSlider& S) {
                   Vertical(S);
                   S.RailSize = 6;
                   S.VectorOptions << vwReflection;
                   S.SetHandleStyle(h);
                 }});
  const std::pair<const char*, TVectorSliderPauseStepStyle> marks[] = {
      {"dot", VSPS_Dot}, {"bar", VSPS_Bar}, {"ruler", VSPS_Ruler}, {"horseshoe", VSPS_HorseShoe}};
  for (const auto& row : marks)
    for (TTrackBarOrientation o : {trVertical, trHorizontal})
      l.push_back({std::string("marks-") + row.first + (o == trVertical ? "" : "-h"),
                   [mark = row.second, o](TVectorSlider& S) {
                     o == trVertical ? Vertical(S) : Horizontal(S);
                     S.RulerStyle = VSRU_None;
                     S.PauseStepStyle = mark;
                     S.SetHandleStyle(VSH_ChromeKnob2);
                     S.SetHandleSize(17);
                     // With the range 1 to 100, the render at 50 percent has value 50 and so sits
                     // exactly on the middle mark, which shows the current mark's colour.
                     S.SetPauseSteps({25, 50, 75});
                   }});
  const std::pair<const char*, TVectorSliderRulerStyle> rulers[] = {
      {"transparent", VSRU_Transparent}, {"rulerin", VSRU_RulerIn}, {"rulerout", VSRU_RulerOut},
      {"interfillin", VSRU_InterFillIn}, {"interfill", VSRU_InterFill}};
  for (const auto& row : rulers)
    l.push_back({std::string("ruler-") + row.first, [ruler = row.second](TVectorSlider& S) {
                   Vertical(S);
                   S.RulerStyle = ruler;
                   S.RulerSmallSteps = 4;
                   S.SetRulerStepCount(0, 4);
                   S.VectorOptions << vwFillRuler;
                   // No handle, so the whole ruler stays visible; the size still sets where the
                   // track ends.
                   S.SetHandleStyle(VSH_None);
                   S.SetHandleSize(15);
                 }});
  l.push_back({"inruler-highlight", [](TVectorSlider& S) {
                 Vertical(S);
                 S.RulerStyle = VSRU_RulerOut;
                 S.PauseStepStyle = VSPS_InRuler;
                 S.Options << wwRulerPauses;
                 S.SetRulerStepCount(0, 4);
                 S.SetHandleStyle(VSH_Flat);
               }});
  l.push_back({"centered", [](TVectorSlider& S) {
                 Horizontal(S);
                 // The fill grows from the middle of the track instead of from Min, so the renders
                 // at 0 and 100 percent fill opposite halves.
                 S.Options << wwCentered;
                 S.RailStyle = VSR_Gauge;
                 S.SetHandleStyle(VSH_ChromeKnob);
                 S.SetHandleSize(19);
               }});
  l.push_back({"disabled", [](TVectorSlider& S) {
                 Vertical(S);
                 S.Options << wwShowDisabled;
                 // The render at 50 percent stands on this mark, which a disabled slider leaves in
                 // the same colour as any other.
                 S.SetPauseSteps({50});
                 S.SetHandleStyle(VSH_ClassicAlt);
               }});
  return l;
}

// A slider of the look at PPI: laid out at 96 and scaled as a form is.
struct TLookSlider {
  // Declared before Slider on purpose: members are destroyed in reverse order, so the slider goes
  // first and never outlives the metrics it was given by address.
  TDispMetrics Metrics;
  TVectorSlider Slider{nullptr};
  TLookSlider(const TLook& L, Integer PPI) {
    L.Setup(Slider);
    // At 96 the look's own sizes stand, and the slider keeps the metrics it was built with.
    if (PPI == 96) return;
    Metrics.SetPPI(PPI);
    SetDispMetricsTree(&Slider, &Metrics);
    // Scales by PPI / 96, so 192 doubles. Some sizes keep their odd or even parity: a handle of 15
    // becomes 29, not 30.
    Slider.ChangeScale(PPI, 96);
  }
};

const Integer kValues[] = {0, 50, 100};  // percent of the range

// The product is widened to 64 bits so that a large range times 100 cannot overflow. The division
// drops the fraction: for 1 to 100 at 50 percent, 99 * 50 / 100 is 49, and adding Min gives 50.
Integer ValueAtPercent(TVectorSlider& S, Integer P) { return S.Min + (Integer)((Int64)(S.Max - S.Min) * P / 100); }

class SliderPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, while TearDown still does.
    if (!HaveRasteriser()) GTEST_SKIP() << "no rasteriser factory";
  }
  void TearDown() override { FreeScratchDIBs(); }
};

}  // namespace

TEST_F(SliderPaint, EveryLookStaysInsideItsOutsideRect) {
  // Has to be larger than the distance OutsideRect reaches past the control, or stray pixels would
  // fall off the surface and go unnoticed.
  const int margin = 24;
  for (const TLook& look : Looks()) {
    for (Integer ppi : {96, 192}) {
      TLookSlider ls(look, ppi);
      TVectorSlider& s = ls.Slider;
      for (Single glow : {0.0f, 1.0f}) {
        for (Integer p : kValues) {
          SCOPED_TRACE(testing::Message() << look.Name << " " << ppi << " glow " << glow << " at " << p);
          SetShown(s, ValueAtPercent(s, p), glow);
          // Copied before painting, so the check below catches a paint that changes the rectangle
          // it is supposed to stay within.
          const TRect outside = s.OutsideRect;
          PaintAt(s, nullptr, 0, 0);  // a measuring paint: no surface, nothing drawn
          EXPECT_EQ(s.OutsideRect, outside);
          auto d = Surface(s.Width() + 2 * margin, s.Height() + 2 * margin, kPoison);
          PaintAt(s, d.get(), margin, margin);
          int touched = 0, outsideTouched = 0;
          for (int y = 0; y < d->Height; ++y)
            for (int x = 0; x < d->Width; ++x) {
              if (PixelAt(*d, x, y) == kPoison) continue;
              ++touched;
              // Back to client coordinates: surface column 20 is client column -4, which can still
              // be inside OutsideRect when marks take room on the left.
              const int cx = x - margin, cy = y - margin;
              if (cx < outside.Left || cx >= outside.Right || cy < outside.Top || cy >= outside.Bottom)
                ++outsideTouched;
            }
          // Guards against an empty pass, since a slider that painted nothing would also stay
          // inside its rectangle.
          EXPECT_GT(touched, 0);
          EXPECT_EQ(outsideTouched, 0);
        }
      }
    }
  }
}

TEST_F(SliderPaint, NoHandleDrawsTheRailAndFillOnly) {
  TVectorSlider s(nullptr);
  EditorLook(s);
  // Full glow gives the rail its widest reach, which the tolerance further down has to cover.
  SetShown(s, 40000, 1);
  for (TVectorSliderPointerStyle p : {VSP_None, VSP_CarvedLine, VSP_ColorLine, VSP_Opening2}) {
    s.SetPointerStyle(p);
    s.ShadowSize = 0.5f;
    // ShadowSize was written straight to the field, which runs no setter, so the layout is
    // recomputed by hand.
    s.CalcLayout();
    // Without a rail nothing at all is drawn: no handle, pointer or shadow.
    s.RailStyle = VSR_None;
    // Eight extra rows below the control, because a handle's shadow falls downward and would show
    // there.
    auto bare = Surface(s.Width(), s.Height() + 8, kPoison);
    PaintAt(s, bare.get(), 0, 0);
    for (int y = 0; y < bare->Height; ++y)
      for (int x = 0; x < bare->Width; ++x) ASSERT_EQ(PixelAt(*bare, x, y), kPoison) << x << "," << y;
    // With the rail, only the rail's box changes.
    s.RailStyle = VSR_AltGauge;
    auto d = Surface(s.Width(), s.Height() + 8, kPoison);
    PaintAt(s, d.get(), 0, 0);
    const Single w = 2 * s.RailOutline + 1;  // outline, glow widening, edge coverage
    for (int y = 0; y < d->Height; ++y)
      for (int x = 0; x < d->Width; ++x) {
        if (PixelAt(*d, x, y) == kPoison) continue;
        // RailRect is in track coordinates, where Left and Right run across the rail. This slider
        // is horizontal, so they bound client y, not x; the rail's ends are not checked here.
        EXPECT_GE(y, s.RailRect.Left - w);
        EXPECT_LT(y, s.RailRect.Right + w);
      }
  }
}

TEST_F(SliderPaint, FillSpanAndTheCallbacks) {
  TVectorSlider s(nullptr);
  EditorLook(s);
  std::vector<TParams_VectorSlider> params;
  // The callbacks are object and method pairs, so the recorder has to be a TObject.
  struct TCatcher : TObject {
    std::vector<TParams_VectorSlider>* Params;
    int Fillings = 0;
    TRect Span{0, 0, 0, 0};
    bool EmptySpan = false;
    void Adjust(TObject*, TParams_VectorSlider& P) { Params->push_back(P); }
    void Filling(TObject*, TColor& C, TColor&, TRect& R) {
      ++Fillings;
      // Stored before the span may be emptied, so it holds what the slider proposed, not what the
      // callback handed back.
      Span = R;
      if (EmptySpan) R.Bottom = R.Top;
      // Red as a TColor; in the surface's pixel order the same red reads 0xFF0000, which is what
      // the test looks for.
      C = 0x0000FF;
    }
  } catcher;
  catcher.Params = &params;
  s.OnAdjustParams = TOnAdjustParams_VectorSlider(&catcher, &TCatcher::Adjust);
  s.OnAdjustFilling = TOnAdjustFilling(&catcher, &TCatcher::Filling);
  SetShown(s, 0, 0);
  // At Min the span is the one pixel at the Min end: track y 33, client column 7.
  auto withFill = Surface(41, 21, 0xFF000000u);
  PaintAt(s, withFill.get(), 0, 0);
  // An assertion that stops the test, since the next lines index the first entry.
  ASSERT_EQ(params.size(), 1u);
  // The span is half open, 33 up to 34. The drag axis is mirrored, track y = 40 - x, so row 33 is
  // client column 7.
  EXPECT_FLOAT_EQ(params[0].FillFrom, 33);
  EXPECT_FLOAT_EQ(params[0].FillTo, 34);
  EXPECT_EQ((uint32_t)params[0].Color >> 24, 0xFFu);
  EXPECT_FLOAT_EQ(params[0].ShadowPx, 3);
  EXPECT_EQ(catcher.Fillings, 0);  // a gauge rail never asks
  // Turning the fill off and painting again leaves a picture that differs from the first in the
  // fill's pixels alone.
  s.VectorOptions >> vwFillRail;
  auto noFill = Surface(41, 21, 0xFF000000u);
  PaintAt(s, noFill.get(), 0, 0);
  int changed = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 41; ++x)
      if (PixelAt(*withFill, x, y) != PixelAt(*noFill, x, y)) {
        ++changed;
        EXPECT_TRUE(x >= 6 && x <= 8) << x;  // the pixel and its capsule ends
      }
  EXPECT_GT(changed, 0);
  // Only the line rail calls OnAdjustFilling, once per paint, with the span.
  s.VectorOptions << vwFillRail;
  for (TVectorSliderRailStyle r : {VSR_None, VSR_Gauge, VSR_AltGauge, VSR_Carved, VSR_GaugeDarkCenter,
                                   VSR_GaugeDarkCenterAlt, VSR_Line}) {
    s.RailStyle = r;
    catcher.Fillings = 0;
    auto d = Surface(41, 21, 0xFF000000u);
    PaintAt(s, d.get(), 0, 0);
    EXPECT_EQ(catcher.Fillings, r == VSR_Line ? 1 : 0) << (int)r;
  }
  // In track coordinates: 8 to 13 is the rail's thickness, 33 to 34 the one-pixel fill of the
  // value still at Min.
  EXPECT_EQ(catcher.Span, Rect(8, 33, 13, 34));
  // The callback's colour fills; an emptied span draws no fill.
  SetShown(s, 65536, 0);
  auto red = Surface(41, 21, 0xFF000000u);
  PaintAt(s, red.get(), 0, 0);
  // At Max the fill runs along the track from 7 to 34, so the control's centre lies well within
  // it. The mask drops alpha from the comparison.
  EXPECT_EQ(PixelAt(*red, 20, 10) & 0xFFFFFF, 0xFF0000u);
  // The callback goes on setting red, so it is the empty span alone that must stop the fill.
  catcher.EmptySpan = true;
  auto empty = Surface(41, 21, 0xFF000000u);
  PaintAt(s, empty.get(), 0, 0);
  s.VectorOptions >> vwFillRail;
  auto none = Surface(41, 21, 0xFF000000u);
  PaintAt(s, none.get(), 0, 0);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 41; ++x) ASSERT_EQ(PixelAt(*empty, x, y), PixelAt(*none, x, y));
}

namespace {
// A vertical slider with dot marks at 25, 50 and 75 and a ruler, painted
// with room around it.
struct TMarked {
  TVectorSlider S{nullptr};
  // Wider than the 4 pixels that dot marks take beyond the left edge, so a mark is never cut off
  // by the surface.
  static const int kMargin = 8;
  TMarked() {
    Vertical(S);
    S.PauseStepStyle = VSPS_Dot;
    S.RulerStyle = VSRU_RulerOut;
    S.SetRulerStepCount(0, 4);
    S.SetHandleStyle(VSH_ChromeKnob);
    S.SetHandleSize(17);
    S.SetPauseSteps({25, 50, 75});
  }
  std::unique_ptr<TDIB> Paint() {
    auto d = Surface(S.Width() + 2 * kMargin, S.Height() + 2 * kMargin, kPoison);
    PaintAt(S, d.get(), kMargin, kMargin);
    return d;
  }
  // The pixels of the column band X0..X1 (client) around track row Y.
  static std::vector<uint32_t> Patch(TDIB& D, int X0, int X1, int Y) {
    // Seven rows, from Y - 3 to Y + 3, row by row, so two patches of equal width compare as plain
    // vectors. X0 may be negative down to -kMargin.
    std::vector<uint32_t> p;
    for (int y = Y - 3; y <= Y + 3; ++y)
      for (int x = X0; x < X1; ++x) p.push_back(PixelAt(D, x + kMargin, y + kMargin));
    return p;
  }
  int MarkRow(Integer Step) const {
    // TrackLength is negative on this upright track, so higher steps give smaller rows: with start
    // 33 and length -26, halfway comes to 20. An exact half goes to the even row under the default
    // rounding mode.
    return (int)std::nearbyint((Step - S.Min) * S.InvRange * S.TrackLength + S.TrackStart);
  }
};
}  // namespace

TEST_F(SliderPaint, MarksRulerAndHandleFollowTheirSwitches) {
  // The mark of the current value takes the fill colour, unless disabled.
  for (bool disabled : {false, true}) {
    TMarked m;
    if (disabled) m.S.Options << wwShowDisabled;
    SetShown(m.S, 50, 0);
    auto d = m.Paint();
    // Columns -7 to -1 lie outside the control, where the marks stick out, which keeps the ruler
    // and the rail out of the comparison.
    const auto at = TMarked::Patch(*d, -7, 0, m.MarkRow(50)), other = TMarked::Patch(*d, -7, 0, m.MarkRow(25));
    EXPECT_EQ(at == other, disabled);
  }
  // While a drag ignores pauses the marks go, their room stays.
  {
    TMarked m;
    SetShown(m.S, 40, 0);
    const TRect room = m.S.OutsideRect;
    // Set after the room was copied, so the comparison below shows that hiding the marks leaves
    // the layout alone. Otherwise the control's extent would jump during a drag.
    m.S.IgnorePauses = true;
    auto d = m.Paint();
    EXPECT_EQ(m.S.OutsideRect, room);
    EXPECT_EQ(room.Left, -4);
    // Surface columns 0 to 7 are client columns -8 to -1, so this covers the whole strip left of
    // the control.
    for (int y = 0; y < d->Height; ++y)
      for (int x = 0; x < TMarked::kMargin; ++x) ASSERT_EQ(PixelAt(*d, x, y), kPoison);
  }
  // vwFillRuler lights the ruler by the value, the fill follows the display.
  {
    TMarked m;
    m.S.VectorOptions << vwFillRuler;
    SetShown(m.S, 100, 0);
    // Moves the display away from the value, which stays at 100 for both paints. Whatever differs
    // between them follows the display.
    m.S.SetDisplayValue(0);
    auto atMin = m.Paint();
    m.S.SetDisplayValue(1);
    auto atMax = m.Paint();
    bool railDiffers = false;
    const int railL = (int)m.S.RailRect.Left, railR = (int)m.S.RailRect.Right;
    for (int y = 0; y < m.S.Height(); ++y)
      for (int x = 0; x < m.S.Width(); ++x) {
        const uint32_t a = PixelAt(*atMin, x + TMarked::kMargin, y + TMarked::kMargin);
        const uint32_t b = PixelAt(*atMax, x + TMarked::kMargin, y + TMarked::kMargin);
        // Three pixels are kept clear of the rail for its outline, and 30 rows at either end are
        // left out because the knob itself moves there.
        if (x < railL - 3 && y > 30 && y < m.S.Height() - 30) {  // the ruler between the knob's two places
          ASSERT_EQ(a, b) << x << "," << y;
        }
        if (x >= railL && x < railR && a != b) railDiffers = true;
      }
    EXPECT_TRUE(railDiffers);
  }
  // An empty range draws rail, marks and ruler but no handle.
  {
    TMarked m, bare;
    bare.S.SetHandleStyle(VSH_None);
    for (TMarked* t : {&m, &bare}) {
      // Max below Min makes the range empty. Both sliders get it, and the same display value, so
      // the handle style is their one difference; equal pictures then prove that the handle was
      // not drawn.
      t->S.SetMinMax(1, 0);
      t->S.SetDisplayValue(0);
    }
    auto a = m.Paint(), b = bare.Paint();
    for (int y = 0; y < a->Height; ++y)
      for (int x = 0; x < a->Width; ++x) ASSERT_EQ(PixelAt(*a, x, y), PixelAt(*b, x, y));
  }
}

TEST_F(SliderPaint, Gallery) {
  // Owns the surfaces until the contact sheet is saved, because the cells hold plain pointers to
  // them.
  std::vector<std::unique_ptr<TDIB>> strips;
  std::vector<TContactCell> cells;
  for (const TLook& look : Looks()) {
    for (Integer ppi : {96, 192}) {
      TLookSlider ls(look, ppi);
      TVectorSlider& s = ls.Slider;
      // Six renders side by side: values 0, 50 and 100 % without glow, then with.
      const TRect o = s.OutsideRect;
      // One OutsideRect serves all six renders of a strip. A rectangle of 41 by 21 gives cells of
      // 45 by 25 and a strip 270 pixels wide.
      const int pad = 2, cw = o.Right - o.Left + 2 * pad, chh = o.Bottom - o.Top + 2 * pad;
      // The editor look is shown on its own theme colour, converted from TColor to the surface's
      // pixel order; the other looks share one dark background.
      const uint32_t back = look.Name == "editor" ? (uint32_t)SwapRBOpaque(EditorTheme()) : 0xFF3C4048u;
      auto strip = Surface(6 * cw, chh, back);
      int i = 0;
      for (Single glow : {0.0f, 1.0f})
        for (Integer p : kValues) {
          SetShown(s, ValueAtPercent(s, p), glow);
          // Subtracting Left and Top puts the corner of OutsideRect, not of the control, at the
          // padding. With Left at -4 the client origin moves 4 pixels right, so marks do not run
          // into the neighbouring cell.
          PaintAt(s, strip.get(), i * cw + pad - o.Left, pad - o.Top);
          ++i;
        }
      const std::string name = look.Name + "-" + std::to_string(ppi);
      // An expectation rather than an assertion, so one mismatch does not keep the remaining looks
      // from being compared and put on the sheet.
      EXPECT_TRUE(MatchesGolden(*strip, "slider", name));
      cells.push_back({name, strip.get()});
      // Moving the owner does not move the surface, so the pointer stored in the cell just before
      // stays valid, also when the vector grows.
      strips.push_back(std::move(strip));
    }
  }
  SaveContactSheet("slider", "slider-gallery", cells, 4);
}
