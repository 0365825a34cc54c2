/*
 * Checks what the frame paints itself: the gradient's row values, the fonts, the outside margin
 * and the point marks. The numeric tests compare results with a formula or a fixed table, while
 * the painting tests fill a TDIB with a flat colour, hand it over with SetPaintDIB, paint, and
 * read pixels back with At. The DIB belongs to the test, so SetPaintDIB(nullptr) comes before it
 * is freed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "editor/support/EditorTest.h"
#include "foundation/AllTools.h"
#include "graphics/QuickFont.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"

namespace {

struct EditorPaint : EditorTest {};

// Expected value of row i out of a falling rows. At i = 1 the exponent is 1, giving 18 / b * b -
// 11 = 7; row 0 lies slightly above 7, and the last row slightly above -11, as its exponent is 1 /
// (a - 1) and not 0. The divisor needs an a of at least 2.
Double Row(Integer a, Integer i, Double b) { return 18 / b * (std::pow(b + 1, Double(a - i) / (a - 1)) - 1) - 11; }

TEST(EditorGradient, RowsFollowTheFormula) {
  struct TCase {
    Integer N;
    bool Bipolar, Steep;
  } Cases[] = {{8, false, false}, {9, false, false}, {8, true, false}, {9, true, false},
               {8, false, true},  {9, false, true},  {8, true, true},  {9, true, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.N << " " << C.Bipolar << " " << C.Steep);
    std::vector<Single> Rows;
    MakeGradientRows(Rows, C.N, C.Bipolar, C.Steep);
    ASSERT_EQ(Rows.size(), size_t(C.N));
    // A bipolar gradient falls over its upper half only and is mirrored below: 8 rows give a = 4,
    // and 9 rows give a = 5 with the middle row unpaired.
    const Integer a = C.Bipolar ? (C.N + 1) / 2 : C.N;
    const Double b = C.Steep ? 4.0 : 1.5;
    for (Integer i = 0; i < a; ++i) EXPECT_NEAR(Rows[size_t(i)], Row(a, i, b), 1e-5) << i;
    for (Integer i = 1; i < a; ++i) EXPECT_LT(Rows[size_t(i)], Rows[size_t(i - 1)]) << i;
    if (C.Bipolar) {
      for (Integer j = 0; j < C.N; ++j) EXPECT_EQ(Rows[size_t(j)], Rows[size_t(C.N - 1 - j)]) << j;
    }
  }
  // A tall view runs from about +7 at the top to about -11 at the bottom.
  std::vector<Single> Rows;
  MakeGradientRows(Rows, 2000, false, false);
  EXPECT_NEAR(Rows.front(), 7, 0.05);
  EXPECT_NEAR(Rows.back(), -11, 0.05);
  MakeGradientRows(Rows, 0, false, false);  // nothing below two rows
  EXPECT_EQ(Rows.size(), 2u);
}

TEST_F(EditorPaint, FontsFollowTheScale) {
  TDispMetrics Double;
  Double.SetPPI(192);
  struct TCase {
    TDispMetrics* DM;
    Single H0, H1, H2, HBig;
  } Cases[] = {{nullptr, 11, 12, 16, 22}, {&Double, 22, 24, 32, 44}};
  for (const TCase& C : Cases) {
    SetDispMetricsTree(E, C.DM);
    E->ChangeScale(1, 1);
    EXPECT_EQ(E->Font(0)->Height(), C.H0);
    EXPECT_EQ(E->Font(1)->Height(), C.H1);
    EXPECT_EQ(E->Font(2)->Height(), C.H2);
    EXPECT_EQ(E->Font(3)->Height(), C.HBig);
    EXPECT_GE(E->Font(0)->Weight(), 0.1f);
    EXPECT_GE(E->Font(1)->Weight(), 0.5f);
    EXPECT_EQ(E->Font(2)->Name(), "P_CVGlyphs");
    EXPECT_EQ(E->LabelHeight(), E->Font(0)->GetMarkSize(0.85f));
    EXPECT_GT(E->LabelHeight(), 0);
  }
  // The metrics object is a local, so the tree is set back to none before it goes out of scope.
  SetDispMetricsTree(E, nullptr);
}

TEST_F(EditorPaint, OutsideMarginOnlyWhenAlone) {
  E->SetBounds(0, 0, 300, 100);
  TRect R;
  E->GetRect_Outside(R);
  EXPECT_EQ(R, (TRect{0, 0, 300, 100}));
  E->SetStyle(MES_Alone);
  const Integer m = GetControlDispMetrics(E)->ThinLineWidth;
  EXPECT_EQ(E->OutsideMargin(), m);
  E->GetRect_Outside(R);
  EXPECT_EQ(R, (TRect{-m, -m, 300 + m, 100 + m}));
  E->GetRect_Opacity(R);
  EXPECT_EQ(R, (TRect{-m, -m, 300 + m, 100 + m}));
  E->SetStyle(MES_Embedded);
  EXPECT_EQ(E->OutsideMargin(), 0);
}

TEST_F(EditorPaint, GradientAddsAboveAndSubtractsBelow) {
  E->SetBounds(0, 0, 400, 200);
  E->EnvVisual->SetBounds(0, 0, 400, 200);
  std::unique_ptr<TDIB> D(TDIB::CreateSized(400, 200, 32, true));
  D->FillRect(TRect{0, 0, 400, 200}, 0xFF404040, 256);
  E->SetPaintDIB(D.get());
  E->PaintGradient();  // off by default
  EXPECT_EQ(At(D.get(), 10, 0), 0x404040u);
  E->SetViewGradient(true);
  E->PaintGradient();
  E->SetPaintDIB(nullptr);
  const std::vector<Single>& Rows = E->GradientRows();
  ASSERT_EQ(Rows.size(), 200u);
  // A row's mean over a dither period is the base plus its value.
  for (Integer y : {0, 50, 100, 199}) {
    Double Sum = 0;
    for (Integer x = 0; x < 16; ++x) Sum += At(D.get(), x, y) & 0xFF;
    // The base is 64, so a row value of 7 should average about 71 and one of -11 about 53. Single
    // pixels are whole numbers, so only the mean can show the fraction.
    EXPECT_NEAR(Sum / 16, 0x40 + Rows[size_t(y)], 0.75) << y;
  }
  if (const char* Out = std::getenv("ORBIT_EDITOR_PNG")) D->SavePNGFile(String(Out) + "/gradient.png", 0);
}

TEST_F(EditorPaint, PointMarkHasADarkRim) {
  std::unique_ptr<TDIB> D(TDIB::CreateSized(40, 40, 32, true));
  D->FillRect(TRect{0, 0, 40, 40}, 0xFF000000, 256);
  E->SetPaintDIB(D.get());
  E->DrawPointMark(20, 20, TColor(0xFFFF983D), 3.55f, 1);
  E->SetPaintDIB(nullptr);
  EXPECT_EQ(At(D.get(), 20, 20), 0xFF983Du);  // the disc, radius 3.55
  // The rim (radius 4.55) is the colour at 32/256, no brighter.
  const uint32_t Rim = At(D.get(), 24, 20);
  EXPECT_GT(Rim, 0u);
  // This pixel is 4 from the centre, between the two radii. Red is brightest at 255, and 255 * 32
  // / 256 is just under 32, hence the limit of 0x20.
  EXPECT_LE(Rim >> 16, 0x20u);
  EXPECT_EQ(At(D.get(), 26, 20), 0u);
}

}  // namespace
