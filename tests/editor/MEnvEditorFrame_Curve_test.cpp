#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "editor/support/EditorTest.h"
#include "foundation/AllTools.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "ui/support/Golden.h"
#include "ui/support/Rasteriser.h"

namespace {

constexpr uint32_t Backdrop = 0xFF303030;

struct EditorCurve : EditorTest {
  TMMap M;
  TDispMetrics DM192;
  std::unique_ptr<TDIB> D;
  Integer W = 400, H = 200;

  void SetUp() override {
    // The rasteriser (pennants) and the font engine (glyphs) of the build.
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    ASSERT_TRUE(HaveRasteriser());
    InitQuickFonts();
    FancyAnimations = 0;  // the scrollers jump: no animation timer
    EditorTest::SetUp();
    DM192.SetPPI(192);
    M.ClearPoints();
  }
  void TearDown() override {
    E->SetPaintDIB(nullptr);
    SetDispMetricsTree(E, nullptr);
    EditorTest::TearDown();
    FancyAnimations = 1;
  }
  // A fresh frame with a 400 x 200 view at PPI (doubled in pixels at 192)
  // showing M: time 0..1 over the width, 200 rows (400) per level unit with
  // level 1 on the first row.
  void View(Integer PPI) {
    E->SetPaintDIB(nullptr);
    SetDispMetricsTree(E, nullptr);
    delete E;
    E = new TMEnvEditor(nullptr);
    const Integer K = PPI / 96;
    if (K > 1) {
      SetDispMetricsTree(E, &DM192);
      E->ChangeScale(K, 1);
    }
    W = 400 * K;
    H = 200 * K;
    E->SetBounds(0, 0, W, H + 60);
    E->EnvVisual->SetBounds(0, 0, W, H);
    E->MarginLeft = E->MarginTop = E->MarginRight = E->MarginBottom = 0;
    E->SetEnvelope(&M);
    // The layout gives the view the frame's room: back to W x H, remapped.
    E->EnvVisual->SetBounds(0, 0, W, H);
    E->UpdateScrollRanges();
    E->LevelScroller->SetRange(-1e9, 0, 0);
    E->LevelScroller->SetWindow(true, 0, (H - 1.0) / H, -1);
    D.reset(TDIB::CreateSized(W, H, 32, true));
  }
  void Paint() {
    D->FillRect(TRect{0, 0, W, H}, Backdrop, 256);
    E->SetPaintDIB(D.get());
    E->PaintEnvelope();
  }
  Double PX(Integer i) const { return E->PointCoords()[4 * size_t(i)]; }
  Double PY(Integer i) const { return E->PointCoords()[4 * size_t(i) + 1]; }
  Double HX(Integer i) const { return E->PointCoords()[4 * size_t(i) + 2]; }
  Double HY(Integer i) const { return E->PointCoords()[4 * size_t(i) + 3]; }
};

uint32_t Rgb(TColor C) { return uint32_t(C) & 0xFFFFFF; }

// Every curve kind at three tensions, with a loop, a sustain mark and a
// break flag, against the reviewed pictures.
TEST_F(EditorCurve, EveryKindMatchesTheGolden) {
  const Single Tensions[3] = {-0.7f, 0, 0.7f};
  M.AppendPointAt(0, 0.5, 0);
  Integer n = 0;
  for (Byte Kind = 0; Kind <= 12; ++Kind)
    for (Single T : Tensions) {
      ++n;
      const Integer i = M.AppendPointAt(n / 39.0, n % 2 ? 0.85 : 0.15, T);
      M.Points[size_t(i)].Kind = Kind;
    }
  M.MarkIndex = 3;
  M.LoopStart = 20;
  M.LoopEnd = 26;
  M.Points[10].PointFlag = 1;
  M.Recalculate();
  for (Integer PPI : {96, 192}) {
    SCOPED_TRACE(PPI);
    View(PPI);
    Paint();
    EXPECT_TRUE(MatchesGolden(*D, "editor", "curve-kinds-" + std::to_string(PPI)));
  }
}

// A paint clipped to part of the view gives the full paint's pixels there,
// leaves the rest alone and still places every handle.
TEST_F(EditorCurve, ClippedPaintMatchesTheFullPaintInsideTheClip) {
  M.AppendPointAt(0, 0.5, 0);
  for (Integer n = 1; n <= 39; ++n) {
    const Integer i = M.AppendPointAt(n / 39.0, n % 2 ? 0.85 : 0.15, (n % 3 - 1) * 0.7f);
    M.Points[size_t(i)].Kind = Byte(n % 13);
  }
  M.Recalculate();
  View(96);
  Paint();
  const std::unique_ptr<TDIB> Full(TDIB::CreateSized(W, H, 32, true));
  D->CopyRectTo(Full.get(), 0, 0, TRect{0, 0, W, H});
  std::vector<Double> Handles(E->PointCoords().begin(), E->PointCoords().end());
  const TRect Clips[] = {{37, 0, 91, H}, {150, 40, 260, 120}, {0, 0, 5, H}, {W - 7, 0, W, H}, {200, 0, 201, 3}};
  for (const TRect& C : Clips) {
    SCOPED_TRACE(C.Left * 1000 + C.Top);
    D->FillRect(TRect{0, 0, W, H}, Backdrop, 256);
    const TRect Saved = D->GetClipRect();
    ASSERT_TRUE(D->IntersectClipRect(C));
    E->SetPaintDIB(D.get());
    E->PaintEnvelope();
    D->RestoreClipRect(Saved);
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) {
        const bool In = x >= C.Left && x < C.Right && y >= C.Top && y < C.Bottom;
        uint32_t Got = 0, Want = Backdrop;
        std::memcpy(&Got, D->GetPixelAddress(x, y), 4);
        if (In) std::memcpy(&Want, Full->GetPixelAddress(x, y), 4);
        ASSERT_EQ(Got, Want) << x << " " << y;
      }
    for (size_t k = 2; k < Handles.size(); k += 4) ASSERT_EQ(E->PointCoords()[k], Handles[k]) << k;
  }
}

// Marks crowded within 3 pixels: five fade a little, 32 vanish; a lone
// mark is drawn whole. The handles of such short segments are not drawn.
TEST_F(EditorCurve, CrowdedMarksFade) {
  M.AppendPointAt(0, 0.5, 0);
  for (Integer i = 0; i < 5; ++i) M.AppendPointAt(0.25 + 0.002 * i, 0.5, 0);   // x 100..102
  for (Integer i = 0; i < 32; ++i) M.AppendPointAt(0.5 + 0.0002 * i, 0.5, 0);  // x 200..202
  M.AppendPointAt(1, 0.5, 0);
  M.Recalculate();
  View(96);
  Paint();
  const TColor Mark = E->ColorBlock(0)[3], Line = E->ColorBlock(0)[0];
  const Integer Last = M.Count() - 1;
  EXPECT_EQ(E->PointOpacity(0), 1.0f);
  EXPECT_EQ(E->PointOpacity(Last), 1.0f);
  for (Integer i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(E->PointOpacity(i), 1 - 1.0f / 28) << i;
  for (Integer i = 6; i <= 37; ++i) EXPECT_EQ(E->PointOpacity(i), 0.0f) << i;
  auto Green = [](uint32_t C) { return Integer((C >> 8) & 0xFF); };
  // Mark centres read back: whole, faded, gone (the line shows through).
  EXPECT_EQ(At(D.get(), Integer(PX(0)) + 1, Integer(PY(0))), Rgb(Mark));
  const Integer Faded = Green(At(D.get(), Integer(PX(5)), Integer(PY(5))));
  EXPECT_LT(Faded, Green(Mark));
  EXPECT_GT(Faded, Green(Mark) - 12);
  EXPECT_EQ(At(D.get(), Integer(PX(20)), Integer(PY(20))), Rgb(Line));
  // Handles: drawn on the long segments into lone or faded points, not on
  // the short ones nor into a vanished point.
  for (Integer i = 2; i <= 37; ++i) {
    EXPECT_EQ(HX(i), -65536) << i;
    EXPECT_EQ(HY(i), -65536) << i;
  }
  EXPECT_NEAR(HX(1), 50, 1);
  EXPECT_NEAR(HX(Last), 300, 1);
  EXPECT_EQ(HX(0), -65536);  // no segment ends at the first point
}

// A disabled frame draws its curve from the disabled block and no fill.
TEST_F(EditorCurve, DisabledEnvelopeHasNoFill) {
  M.AppendPointAt(0, 0.5, 0);
  M.AppendPointAt(1, 0.5, 0);
  M.Recalculate();
  View(96);
  struct TCase {
    bool Enabled;
    uint32_t Line, Below;
  };
  const TColor Fill = ScaleColor(E->ColorBlock(0)[0], 19);
  const uint32_t Lifted = Rgb(Backdrop) + Rgb(Fill);  // additive, no channel saturates
  const TCase Cases[] = {{true, Rgb(E->ColorBlock(0)[0]), Lifted}, {false, Rgb(E->ColorBlock(1)[0]), Rgb(Backdrop)}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Enabled);
    E->SetEnabled(C.Enabled);
    Paint();
    const Integer Row = Integer(std::lround(PY(0)));
    EXPECT_EQ(At(D.get(), 250, Row), C.Line);
    EXPECT_EQ(At(D.get(), 250, Row + 40), C.Below);
    EXPECT_EQ(At(D.get(), 250, H - 1), C.Below);
    EXPECT_EQ(At(D.get(), 250, Row - 40), Rgb(Backdrop));  // nothing above the curve
  }
  E->SetEnabled(true);
}

// The hot segment's handle is a filled disc that grows with |tension|; the
// other handles are rings of radius 3.5 (scaled).
TEST_F(EditorCurve, HotHandleGrowsWithTension) {
  struct TCase {
    Integer PPI;
    Single Tension;
  };
  const TCase Cases[] = {{96, 0.1f}, {96, 0.5f}, {96, -0.5f}, {96, 1.0f}, {192, 0.1f}, {192, 1.0f}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.PPI << " " << C.Tension);
    M.ClearPoints();
    M.AppendPointAt(0, 0.2, 0);
    M.AppendPointAt(1, 0.8, C.Tension);
    M.Recalculate();
    View(C.PPI);
    Paint();
    const Integer X = Integer(HX(1)), Y = Integer(HY(1));
    ASSERT_GT(X, 0);
    const Integer s = C.PPI / 96;
    // The rows of the handle's column in the curve's red (a fifth covered or
    // more; the fill is far darker): their count and their span.
    auto Measure = [&](Integer& Count) {
      Integer First = -1, Last = -1;
      Count = 0;
      for (Integer y = Y - 16 * s; y <= Y + 16 * s; ++y)
        if ((At(D.get(), X, y) >> 16) > 0x60) {
          if (First < 0) First = y;
          Last = y;
          ++Count;
        }
      return First < 0 ? 0 : Last - First + 1;
    };
    Integer RingCount = 0;
    const Integer Ring = Measure(RingCount);
    E->HitTest(TPoint{X, Y});
    ASSERT_EQ(E->HitIndex(), 1);
    ASSERT_EQ(E->HitKind(), 1);
    E->SetHotIndex(1);
    Paint();
    E->SetHotIndex(-1);
    EXPECT_EQ(At(D.get(), X, Y), Rgb(E->ColorBlock(0)[1]));  // filled in the hot colour
    const Single Outer = (std::fabs(C.Tension) * 1.9f + 2.5f) * s + 0.5f;
    Integer DiscCount = 0;
    const Integer Disc = Measure(DiscCount);
    EXPECT_NEAR(Disc, 2 * Outer, 2.0);
    EXPECT_EQ(DiscCount, Disc);  // filled
    EXPECT_NEAR(Ring, 2 * (3.5f * s + 0.5f), 2.0);
    EXPECT_LE(RingCount, Ring - 2);  // hollow
  }
}

// The hot point gets a bigger mark in the hot colour and a glow around it.
TEST_F(EditorCurve, HotPointGlows) {
  M.AppendPointAt(0, 0.5, 0);
  M.AppendPointAt(0.5, 0.5, 0);
  M.AppendPointAt(1, 0.5, 0);
  M.Recalculate();
  View(96);
  Paint();
  const Integer X = Integer(PX(1)), Y = Integer(PY(1));
  struct TSample {
    uint32_t Mark, Rim, Glow;
  };
  auto Read = [&] { return TSample{At(D.get(), X, Y), At(D.get(), X, Y - 3), At(D.get(), X, Y - 9)}; };
  const TSample Plain = Read();
  E->HitTest(TPoint{X, Y});
  ASSERT_EQ(E->HitIndex(), 1);
  ASSERT_EQ(E->HitKind(), 0);
  E->SetHotIndex(1);
  Paint();
  E->SetHotIndex(-1);
  const TSample Hot = Read();
  EXPECT_EQ(Plain.Mark, Rgb(E->ColorBlock(0)[3]));
  EXPECT_EQ(Hot.Mark, Rgb(E->ColorBlock(0)[4]));
  // Three pixels out: the dark rim of the plain mark, the disc of the hot one.
  EXPECT_LT(Plain.Rim >> 16, 0x40u);
  EXPECT_GT(Hot.Rim >> 16, (Plain.Rim >> 16) + 0x40);
  EXPECT_EQ(Plain.Glow, Rgb(Backdrop));
  EXPECT_GT(Hot.Glow >> 16, Rgb(Backdrop) >> 16);  // radii 7 to 12: the glow
}

// OnAdjustColumn recolours single columns: here a green line without fill
// right of the middle.
TEST_F(EditorCurve, AdjustColumnRecolours) {
  M.AppendPointAt(0, 0.5, 0);
  M.AppendPointAt(1, 0.5, 0);
  M.Recalculate();
  View(96);
  E->OnAdjustColumn = TMEAdjustColumnEvent::FromFunction(
      [](void*, TObject*, Double T, Integer& Line, Integer& Fill) {
        if (T > 0.5) {
          Line = Integer(0xFF20C020);
          Fill = 0;
        }
      },
      nullptr);
  Paint();
  const Integer Row = Integer(std::lround(PY(0)));
  EXPECT_EQ(At(D.get(), 100, Row), Rgb(E->ColorBlock(0)[0]));
  EXPECT_NE(At(D.get(), 100, Row + 40), Rgb(Backdrop));
  EXPECT_EQ(At(D.get(), 300, Row), 0x20C020u);
  EXPECT_EQ(At(D.get(), 300, Row + 40), Rgb(Backdrop));
}

// A ghost is a plain line in its colour: no fill, marks or handles, and the
// frame's own settings come back.
TEST_F(EditorCurve, GhostIsAPlainLine) {
  M.AppendPointAt(0, 0.5, 0);
  M.AppendPointAt(1, 0.5, 0.5);
  M.Recalculate();
  View(96);
  TMMap G;
  G.ClearPoints();
  G.AppendPointAt(0, 0.25, 0);
  G.AppendPointAt(0.5, 0.25, 0);
  G.AppendPointAt(1, 0.25, 0);
  G.Recalculate();
  const TColor Ghost = TColor(0xFFFF70C5);
  const TColor Line = E->ColorBlock(0)[0];
  const Single Extra = E->LineExtra();
  D->FillRect(TRect{0, 0, W, H}, Backdrop, 256);
  E->SetPaintDIB(D.get());
  E->PaintGhostEnvelope(&G, Ghost);
  const Integer Row = Integer(std::lround(E->LevelToPixel(0.25)));
  EXPECT_EQ(At(D.get(), 200, Row), Rgb(Ghost));                   // over the middle point: no mark
  EXPECT_EQ(At(D.get(), 100, Row), Rgb(Ghost));                   // no handle
  EXPECT_EQ(At(D.get(), 100, Row + 30), Rgb(Backdrop));           // no fill
  EXPECT_EQ(E->Envelope(), &M);
  EXPECT_EQ(E->ColorBlock(0)[0], Line);
  EXPECT_EQ(E->LineExtra(), Extra);
  E->PaintEnvelope();  // the frame's own curve is filled again
  EXPECT_NE(At(D.get(), 100, Row + 30), Rgb(Backdrop));
}

// Levels and times no pixel can show paint without a fault: a NaN level
// sits at the range's foot, a NaN time puts the point far off the view.
TEST_F(EditorCurve, BadPointsPaintSafely) {
  const Single NaN = std::numeric_limits<Single>::quiet_NaN();
  M.AppendPointAt(0, 0.5, 0);
  M.AppendPointAt(0.25, 0.5, 0);
  M.AppendPointAt(0.5, 0.5, 0);
  M.AppendPointAt(0.75, 0.5, 0);
  M.Recalculate();
  M.Points[1].Level = NaN;
  M.Points[2].Delta = NaN;
  M.Points[3].Level = 1e30f;
  View(96);
  Paint();
  EXPECT_DOUBLE_EQ(PY(1), E->LevelToPixel(0));  // the map's minimum level
  EXPECT_DOUBLE_EQ(PY(3), E->LevelToPixel(1));  // and its maximum
  for (size_t i = 0; i < E->PointCoords().size(); ++i) EXPECT_FALSE(std::isnan(E->PointCoords()[i])) << i;
  E->SetHotIndex(2);
  Paint();
  E->SetHotIndex(-1);
}

// The LFO's column renderer: from the start column to the right edge, one
// period of the wave per LFOSpeedToPeriod time units.
TEST_F(EditorCurve, LFOColumnsFollowThePeriod) {
  View(96);
  TTensionShape Saw;  // -1 rising to 1 over 256 steps
  Saw.EndStep = 255;
  Saw.RiseRate = 2.0f / 255;
  TMEnvLFO LFO;
  const Double Period = 100 * E->TimePerPixel();  // 100 pixels
  LFO.Speed = Integer(std::lround(LFOPeriodToSpeed(Period)));
  const Double PeriodPx = LFOSpeedToPeriod(LFO.Speed) / E->TimePerPixel();
  D->FillRect(TRect{0, 0, W, H}, Backdrop, 256);
  E->SetPaintDIB(D.get());
  E->RenderLFOColumns(LFO, Saw, 50, TColor(0xFFFFFFFF));
  std::vector<Integer> Wraps;
  for (Integer x = 0; x < W; ++x) {
    Integer N = 0;
    for (Integer y = 0; y < H; ++y) N += At(D.get(), x, y) != Rgb(Backdrop);
    if (x < 50) EXPECT_EQ(N, 0) << x;
    else EXPECT_GT(N, 0) << x;
    // The saw falls back across the view (over one or two columns).
    if (N > H / 2 && (Wraps.empty() || Wraps.back() + 2 < x)) Wraps.push_back(x);
  }
  ASSERT_GE(Wraps.size(), 3u);
  for (size_t i = 1; i < Wraps.size(); ++i) EXPECT_NEAR(Wraps[i] - Wraps[i - 1], PeriodPx, 1.5) << i;
  // Phase 0 starts at the bottom of the range.
  EXPECT_NE(At(D.get(), 50, H - 1), Rgb(Backdrop));
  EXPECT_EQ(At(D.get(), 50, H - 10), Rgb(Backdrop));
}

}  // namespace
