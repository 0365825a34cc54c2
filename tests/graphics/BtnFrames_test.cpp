// Frame shapes: corner geometry, content inset and extent by hand-worked
// tables, the looks' parameters, hit tests and the vector looks' pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ext/vecmath_v2/vecmath_agg.h"
#include "graphics/BtnFrames.h"
#include "graphics/RGBAlphaColorFillDIBRect.h"
#include "support/VectorSupport.h"

using namespace vectest;

namespace {

// Builds a face whose Left and Top keep their defaults, with one style on all four corners. The
// metrics pointer is stored and not owned, so the object behind it must outlive the shape; the
// tables for 96 pixels per inch are run with it left null.
TFrameShape Face(Single W, Single H, Byte Corner, const TDispMetricsBase* M = nullptr) {
  TFrameShape s;
  s.Right = W;
  s.Bottom = H;
  SetAllCornerStyles(s.Corners, Corner);
  s.DispMetrics = M;
  return s;
}

// One expected result for a face with the same style on all four corners. Three functions are
// checked against it: ComputeCornerGeometry, InsetForCorners and GetFrameShapeExtent.
struct TCornerRow {
  Byte Style;
  Integer Width;  // 40 x 20 or 60 x 30
  // Negative where a corner cuts into the face. BC_Drop_In_H on 40 x 20 has RX = -40 / 6 =
  // -6.66667, and the outline's left side then moves from 0 to 6.66667.
  Single RX, RY;
  Integer Kind;
  Single Tension;
  // In the order left, top, right, bottom. They differ from the face itself in the rows whose
  // radius is negative.
  Single Sides[4];  // the outline's rectangle
  // Given apart from the radius, as the two need not match: BC_Rounded_Full and
  // BC_Rounded_Full_MoreRoom both have radius 10 on 40 x 20, yet inset the content by 2.5 and by
  // 1.
  Single DX, DY;    // content inset per side
  // What GetFrameShapeExtent gives for its argument 1, along the height, and 0, along the width.
  // Square corners on 40 x 20 give 0..20 and 0..40; a radius of 3.5 shortens these to 3.5..16.5
  // and 3.5..36.5. Skewed corners can turn a pair round, as in 26.364 and -6.36396.
  Single Extent1[2], Extent0[2];
};

// All four corners of one style, at 96 pixels per inch.
const TCornerRow kCornerRows[] = {
    {BC_Square, 40, 0.0f, 0.0f, 0, 1.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {0.0f, 20.0f}, {0.0f, 40.0f}},
    {BC_Rounded_Light, 40, 0.333333f, 0.333333f, 1, 1.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {0.333333f, 19.6667f}, {0.333333f, 39.6667f}},
    {BC_Rounded_Medium, 40, 3.5f, 3.5f, 1, 1.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {3.5f, 16.5f}, {3.5f, 36.5f}},
    {BC_Rounded_Full, 40, 10.0f, 10.0f, 1, 1.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 2.5f, 2.5f, {10.0f, 10.0f}, {10.0f, 30.0f}},
    {BC_Rounded_Full_MoreRoom, 40, 10.0f, 10.0f, 1, 1.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 1.0f, 1.0f, {10.0f, 10.0f}, {10.0f, 30.0f}},
    {BC_Rounded_Full_H, 40, 10.0f, 10.0f, 1, 1.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 2.5f, 0.0f, {10.0f, 10.0f}, {10.0f, 30.0f}},
    {BC_Rounded_Full_V, 40, 20.0f, 20.0f, 1, 1.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 6.66667f, {20.0f, 0.0f}, {20.0f, 20.0f}},
    {BC_Rounded_Rel_Light, 40, 0.625f, 0.625f, 1, 1.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {0.625f, 19.375f}, {0.625f, 39.375f}},
    {BC_Balloon_Light, 40, 3.33333f, 3.33333f, 1, 0.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {3.33333f, 16.6667f}, {3.33333f, 36.6667f}},
    {BC_Balloon_Medium, 40, 6.66667f, 6.66667f, 1, 0.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {6.66667f, 13.3333f}, {6.66667f, 33.3333f}},
    {BC_Balloon_Full, 40, 20.0f, 10.0f, 1, 0.5f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {10.0f, 10.0f}, {20.0f, 20.0f}},
    {BC_CRT, 40, 20.0f, 10.0f, 1, 0.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {10.0f, 10.0f}, {20.0f, 20.0f}},
    {BC_Pad_Soft, 40, 9.0f, 9.0f, 12, 0.92f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {9.0f, 11.0f}, {9.0f, 31.0f}},
    {BC_Pad_Light, 40, 9.0f, 9.0f, 13, 0.92f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {9.0f, 11.0f}, {9.0f, 31.0f}},
    {BC_Pad_Medium, 40, 9.0f, 9.0f, 13, 0.84f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {9.0f, 11.0f}, {9.0f, 31.0f}},
    {BC_Pad_Full, 40, 9.0f, 9.0f, 13, 0.76f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {9.0f, 11.0f}, {9.0f, 31.0f}},
    {BC_Pad_Cut, 40, 4.0f, 4.0f, 12, 0.333333f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {4.0f, 16.0f}, {4.0f, 36.0f}},
    {BC_Bulge_H, 40, 4.0f, 10.0f, 1, 0.666667f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {10.0f, 10.0f}, {4.0f, 36.0f}},
    {BC_Bulge_V, 40, 10.0f, 4.0f, 1, 0.666667f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {4.0f, 16.0f}, {10.0f, 30.0f}},
    {BC_Drop_H, 40, 6.66667f, 10.0f, 1, 1.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 1.66667f, 0.0f, {10.0f, 10.0f}, {6.66667f, 33.3333f}},
    {BC_Drop_V, 40, 20.0f, 10.0f, 1, 1.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 1.66667f, {10.0f, 10.0f}, {20.0f, 20.0f}},
    {BC_Bean, 40, 20.0f, 10.0f, 1, 0.15f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {0.0f, 20.0f}, {0.0f, 40.0f}},
    {BC_Bean_H, 40, 6.66667f, 10.0f, 1, 0.15f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {0.0f, 20.0f}, {0.0f, 40.0f}},
    {BC_Bean_V, 40, 20.0f, 10.0f, 1, 0.15f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {0.0f, 20.0f}, {0.0f, 40.0f}},
    {BC_Bean_Alt_H, 40, 10.0f, 10.0f, 1, 0.15f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {0.0f, 20.0f}, {0.0f, 40.0f}},
    {BC_Cushion_Light_H, 40, 4.0f, 10.0f, 1, 0.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {10.0f, 10.0f}, {4.0f, 36.0f}},
    {BC_Cushion_Medium_H, 40, 5.0f, 10.0f, 1, 0.1f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 0.0f, {10.0f, 10.0f}, {5.0f, 35.0f}},
    {BC_Drop_In_H, 40, -6.66667f, 10.0f, 1, 1.0f, {6.66667f, 0.0f, 33.3333f, 20.0f}, 6.66667f, 0.0f, {10.0f, 10.0f}, {0.0f, 40.0f}},
    {BC_Arrow_In_H, 40, -3.85f, 10.0f, 4, 0.45f, {3.85f, 0.0f, 36.15f, 20.0f}, 4.0f, 0.0f, {10.0f, 10.0f}, {0.0f, 40.0f}},
    {BC_Arrow_In_V, 40, 20.0f, -6.85f, 5, 0.45f, {0.0f, 6.85f, 40.0f, 13.15f}, 0.0f, 7.0f, {0.0f, 20.0f}, {20.0f, 20.0f}},
    {BC_Arrow_Out_H, 40, 8.0f, 10.0f, 2, 0.225f, {0.0f, 0.0f, 40.0f, 20.0f}, 2.5f, 0.0f, {8.5f, 11.5f}, {6.8f, 33.2f}},
    {BC_Arrow_Out_V, 40, 20.0f, 16.0f, 3, 0.225f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 6.66667f, {16.0f, 4.0f}, {20.0f, 20.0f}},
    {BC_Skew_H, 40, 13.182f, 20.0f, 8, 0.3f, {0.0f, 0.0f, 40.0f, 20.0f}, 6.0f, 0.0f, {20.0f, 0.0f}, {13.182f, 26.818f}},
    {BC_Skew_V, 40, 40.0f, 26.364f, 9, 0.3f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 12.0f, {26.364f, -6.36396f}, {40.0f, 0.0f}},
    {BC_AltSkew_H, 40, 14.2426f, 20.0f, 10, 0.3f, {0.0f, 0.0f, 40.0f, 20.0f}, 6.0f, 0.0f, {20.0f, 0.0f}, {14.2426f, 25.7574f}},
    {BC_AltSkew_V, 40, 40.0f, 28.4853f, 11, 0.3f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 12.0f, {28.4853f, -8.48528f}, {40.0f, 0.0f}},
    {BC_SharpSkew_H, 40, 10.0f, 20.0f, 0, 1.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 6.0f, 0.0f, {20.0f, 0.0f}, {10.0f, 30.0f}},
    {BC_SharpSkew_V, 40, 40.0f, 20.0f, 0, 1.0f, {0.0f, 0.0f, 40.0f, 20.0f}, 0.0f, 12.0f, {20.0f, 0.0f}, {40.0f, 0.0f}},
    {BC_Square, 60, 0.0f, 0.0f, 0, 1.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {0.0f, 30.0f}, {0.0f, 60.0f}},
    {BC_Rounded_Light, 60, 0.333333f, 0.333333f, 1, 1.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {0.333333f, 29.6667f}, {0.333333f, 59.6667f}},
    {BC_Rounded_Medium, 60, 3.5f, 3.5f, 1, 1.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {3.5f, 26.5f}, {3.5f, 56.5f}},
    {BC_Rounded_Full, 60, 15.0f, 15.0f, 1, 1.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 3.75f, 3.75f, {15.0f, 15.0f}, {15.0f, 45.0f}},
    {BC_Rounded_Full_MoreRoom, 60, 15.0f, 15.0f, 1, 1.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 1.5f, 1.5f, {15.0f, 15.0f}, {15.0f, 45.0f}},
    {BC_Rounded_Full_H, 60, 15.0f, 15.0f, 1, 1.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 3.75f, 0.0f, {15.0f, 15.0f}, {15.0f, 45.0f}},
    {BC_Rounded_Full_V, 60, 30.0f, 30.0f, 1, 1.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 10.0f, {30.0f, 0.0f}, {30.0f, 30.0f}},
    {BC_Rounded_Rel_Light, 60, 0.9375f, 0.9375f, 1, 1.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {0.9375f, 29.0625f}, {0.9375f, 59.0625f}},
    {BC_Balloon_Light, 60, 5.0f, 5.0f, 1, 0.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {5.0f, 25.0f}, {5.0f, 55.0f}},
    {BC_Balloon_Medium, 60, 10.0f, 10.0f, 1, 0.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {10.0f, 20.0f}, {10.0f, 50.0f}},
    {BC_Balloon_Full, 60, 30.0f, 15.0f, 1, 0.5f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {15.0f, 15.0f}, {30.0f, 30.0f}},
    {BC_CRT, 60, 30.0f, 15.0f, 1, 0.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {15.0f, 15.0f}, {30.0f, 30.0f}},
    {BC_Pad_Soft, 60, 14.0f, 14.0f, 12, 0.92f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {14.0f, 16.0f}, {14.0f, 46.0f}},
    {BC_Pad_Light, 60, 14.0f, 14.0f, 13, 0.92f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {14.0f, 16.0f}, {14.0f, 46.0f}},
    {BC_Pad_Medium, 60, 14.0f, 14.0f, 13, 0.84f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {14.0f, 16.0f}, {14.0f, 46.0f}},
    {BC_Pad_Full, 60, 14.0f, 14.0f, 13, 0.76f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {14.0f, 16.0f}, {14.0f, 46.0f}},
    {BC_Pad_Cut, 60, 6.0f, 6.0f, 12, 0.333333f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {6.0f, 24.0f}, {6.0f, 54.0f}},
    {BC_Bulge_H, 60, 4.0f, 15.0f, 1, 0.666667f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {15.0f, 15.0f}, {4.0f, 56.0f}},
    {BC_Bulge_V, 60, 15.0f, 4.0f, 1, 0.666667f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {4.0f, 26.0f}, {15.0f, 45.0f}},
    {BC_Drop_H, 60, 10.0f, 15.0f, 1, 1.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 2.5f, 0.0f, {15.0f, 15.0f}, {10.0f, 50.0f}},
    {BC_Drop_V, 60, 30.0f, 15.0f, 1, 1.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 2.5f, {15.0f, 15.0f}, {30.0f, 30.0f}},
    {BC_Bean, 60, 30.0f, 15.0f, 1, 0.15f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {0.0f, 30.0f}, {0.0f, 60.0f}},
    {BC_Bean_H, 60, 10.0f, 15.0f, 1, 0.15f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {0.0f, 30.0f}, {0.0f, 60.0f}},
    {BC_Bean_V, 60, 30.0f, 15.0f, 1, 0.15f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {0.0f, 30.0f}, {0.0f, 60.0f}},
    {BC_Bean_Alt_H, 60, 11.0f, 11.0f, 1, 0.15f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {0.0f, 30.0f}, {0.0f, 60.0f}},
    {BC_Cushion_Light_H, 60, 6.0f, 15.0f, 1, 0.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {15.0f, 15.0f}, {6.0f, 54.0f}},
    {BC_Cushion_Medium_H, 60, 7.5f, 15.0f, 1, 0.1f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 0.0f, {15.0f, 15.0f}, {7.5f, 52.5f}},
    {BC_Drop_In_H, 60, -10.0f, 15.0f, 1, 1.0f, {10.0f, 0.0f, 50.0f, 30.0f}, 10.0f, 0.0f, {15.0f, 15.0f}, {0.0f, 60.0f}},
    {BC_Arrow_In_H, 60, -5.85f, 15.0f, 4, 0.45f, {5.85f, 0.0f, 54.15f, 30.0f}, 6.0f, 0.0f, {15.0f, 15.0f}, {0.0f, 60.0f}},
    {BC_Arrow_In_V, 60, 30.0f, -10.85f, 5, 0.45f, {0.0f, 10.85f, 60.0f, 19.15f}, 0.0f, 11.0f, {0.0f, 30.0f}, {30.0f, 30.0f}},
    {BC_Arrow_Out_H, 60, 12.0f, 15.0f, 2, 0.225f, {0.0f, 0.0f, 60.0f, 30.0f}, 3.75f, 0.0f, {12.75f, 17.25f}, {10.2f, 49.8f}},
    {BC_Arrow_Out_V, 60, 30.0f, 25.0f, 3, 0.225f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 10.0f, {25.0f, 5.0f}, {30.0f, 30.0f}},
    {BC_Skew_H, 60, 19.773f, 30.0f, 8, 0.3f, {0.0f, 0.0f, 60.0f, 30.0f}, 9.0f, 0.0f, {30.0f, 0.0f}, {19.773f, 40.227f}},
    {BC_Skew_V, 60, 60.0f, 39.5459f, 9, 0.3f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 18.0f, {39.5459f, -9.54594f}, {60.0f, 0.0f}},
    {BC_AltSkew_H, 60, 21.364f, 30.0f, 10, 0.3f, {0.0f, 0.0f, 60.0f, 30.0f}, 9.0f, 0.0f, {30.0f, 0.0f}, {21.364f, 38.636f}},
    {BC_AltSkew_V, 60, 60.0f, 42.7279f, 11, 0.3f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 18.0f, {42.7279f, -12.7279f}, {60.0f, 0.0f}},
    {BC_SharpSkew_H, 60, 15.0f, 30.0f, 0, 1.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 9.0f, 0.0f, {30.0f, 0.0f}, {15.0f, 45.0f}},
    {BC_SharpSkew_V, 60, 60.0f, 30.0f, 0, 1.0f, {0.0f, 0.0f, 60.0f, 30.0f}, 0.0f, 18.0f, {30.0f, 0.0f}, {60.0f, 0.0f}},
};

}  // namespace

TEST(FrameShapeGeometry, EveryCornerStyleOnTwoFaces) {
  // InsetForCorners moves each side in by this much more than the corner asks. It is about
  // 1.53e-5, just above the 1e-5 tolerance of the inset checks, so leaving the nudge out would
  // fail them; do not widen that tolerance.
  constexpr Single kNudge = 1.0f / 65536;
  for (const TCornerRow& r : kCornerRows) {
    // The rows give the width alone, since both faces are twice as wide as high: 40 x 20 and 60 x
    // 30.
    const Single w = (Single)r.Width, h = w / 2;
    const TFrameShape s = Face(w, h, r.Style);
    TFrameShapePath p;
    ComputeCornerGeometry(s, p);
    SCOPED_TRACE(testing::Message() << "corner " << (int)r.Style << " on " << r.Width);
    // With one style all round, the four corners share one row. This also shows that radii are
    // stored without a sign for the side they lie on; a negative one means inward on either side.
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(p.RadiusX[i], r.RX, 1e-4);
      EXPECT_NEAR(p.RadiusY[i], r.RY, 1e-4);
      EXPECT_EQ(p.Kind[i], r.Kind);
      EXPECT_NEAR(p.Tension[i], r.Tension, 1e-6);
    }
    EXPECT_NEAR(p.Left, r.Sides[0], 1e-4);
    EXPECT_NEAR(p.Top, r.Sides[1], 1e-4);
    EXPECT_NEAR(p.Right, r.Sides[2], 1e-4);
    EXPECT_NEAR(p.Bottom, r.Sides[3], 1e-4);
    // InsetForCorners changes the shape it is given, so it works on a copy and the extent calls
    // below still see the full face.
    TFrameShape in = s;
    InsetForCorners(in);
    EXPECT_NEAR(in.Left, r.DX + kNudge, 1e-5);
    EXPECT_NEAR(in.Right, w - r.DX - kNudge, 1e-5);
    EXPECT_NEAR(in.Top, r.DY + kNudge, 1e-5);
    EXPECT_NEAR(in.Bottom, h - r.DY - kNudge, 1e-5);
    Single a, b;
    GetFrameShapeExtent(s, 1, a, b);
    EXPECT_NEAR(a, r.Extent1[0], 1e-4);
    EXPECT_NEAR(b, r.Extent1[1], 1e-4);
    GetFrameShapeExtent(s, 0, a, b);
    EXPECT_NEAR(a, r.Extent0[0], 1e-4);
    EXPECT_NEAR(b, r.Extent0[1], 1e-4);
  }
}

TEST(FrameShapeGeometry, InwardCornersMoveOnlyTheirSide) {
  // Drop-in corners on the right of a 60 x 30 face: the right side moves in
  // by 10, the left stays.
  TFrameShape s = Face(60, 30, BC_Square);
  // Corners 1 and 2 are the two on the right; 0 is the top left and 3 the bottom left.
  SetCornerStyle(s.Corners, 1, BC_Drop_In_H);
  SetCornerStyle(s.Corners, 2, BC_Drop_In_H);
  TFrameShapePath p;
  ComputeCornerGeometry(s, p);
  // A sixth of the width: 60 / 6 = 10, negative because the corner turns inward.
  EXPECT_FLOAT_EQ(p.RadiusX[1], -10);
  EXPECT_FLOAT_EQ(p.Left, 0);
  EXPECT_FLOAT_EQ(p.Right, 50);
  TFrameShape in = s;
  InsetForCorners(in);
  EXPECT_NEAR(in.Right, 50, 1e-4);
  EXPECT_NEAR(in.Left, 0, 1e-4);
  // Skewed corners read the rectangle as the inward corners left it.
  SetCornerStyle(s.Corners, 0, BC_Arrow_In_V);
  // Corner 0 now pulls the top side down by 10.85, the value of the 60 x 30 table row, and corner
  // 3 is the skewed one that has to see the narrowed rectangle.
  SetCornerStyle(s.Corners, 3, BC_SharpSkew_V);
  ComputeCornerGeometry(s, p);
  EXPECT_FLOAT_EQ(p.Top, 10.85f);
  EXPECT_FLOAT_EQ(p.RadiusX[3], 50);  // W after the right side moved in
  // BC_SharpSkew_V has a vertical radius of half its horizontal one, as in the table's 40 and 20,
  // so the narrowed width gives 50 / 2 = 25. The full width would have given 30.
  EXPECT_FLOAT_EQ(p.RadiusY[3], 25);
}

TEST(FrameShapeGeometry, ScaledSizesAndSetters) {
  TDispMetricsBase m;
  m.SetPPI(192, 192, true);
  // The shape keeps the address of m, which therefore has to be a named object that lives through
  // the test.
  TFrameShape s = Face(60, 30, BC_Bulge_H, &m);
  TFrameShapePath p;
  ComputeCornerGeometry(s, p);
  EXPECT_FLOAT_EQ(p.RadiusX[0], 8);  // s(4) at 2x
  SetAllCornerStyles(s.Corners, BC_Rounded_Medium);
  ComputeCornerGeometry(s, p);
  // The 3.5 of the table at 96 pixels per inch, doubled.
  EXPECT_FLOAT_EQ(p.RadiusX[2], 7);
  SetAllCornerStyles(s.Corners, BC_Bean_Alt_H);
  ComputeCornerGeometry(s, p);
  // The radius is the smaller of half the height and a scaled 11. At 96 pixels per inch the same
  // 60 x 30 face is held to 11; here the limit has grown to 22, so the half height of 15 decides.
  EXPECT_FLOAT_EQ(p.RadiusX[0], 15);  // m below s11 = 22
  ClearCornerStyles(s.Corners);
  SetCornerStyle(s.Corners, 4, BC_CRT);  // no such corner
  // After the clear, a corner index of 4 must change nothing, so all four entries still read
  // BC_Square. Writing it would land past the end of the array.
  for (Byte c : s.Corners) EXPECT_EQ(c, BC_Square);
}

TEST(FrameShapeGeometry, EmptyAndUnknownCornersAreSquare) {
  // NaN is among the widths because it compares false with everything: a test written as w <= 0
  // lets it through, while one written as !(w > 0) catches all three.
  for (Single w : {0.0f, -10.0f, NAN}) {
    TFrameShape s = Face(w, 20, BC_Rounded_Medium);
    TFrameShapePath p;
    ComputeCornerGeometry(s, p);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(p.RadiusX[i], 0);
      EXPECT_EQ(p.RadiusY[i], 0);
    }
  }
  // 200 is no corner style. It must fall back to the square corner's kind and radius.
  TFrameShape s = Face(40, 20, 200);
  TFrameShapePath p;
  ComputeCornerGeometry(s, p);
  EXPECT_EQ(p.Kind[0], 0);
  EXPECT_EQ(p.RadiusX[0], 0);
}

// ---- the looks' parameters -----------------------------------------------------

namespace {

constexpr TColor kFace = 0x00C89060;  // R 96, G 144, B 200
// Wider than a colour on purpose. All 32-bit values are possible frame colours, and 0x00000000
// occurs in the table as a frame that exists but is fully transparent, so the mark for no frame
// has to lie outside that range.
constexpr uint64_t kNone = ~0ull;

// Short names to keep the tables readable; SetOf turns them into flags. E comes first and is
// therefore 0, so a row that gives {} for its set means the empty set.
enum TSetName { E, S, D, OS, CG, A };
TQuickBorderStyleEx SetOf(TSetName N) {
  switch (N) {
    case S: return {bsxSingle};
    case D: return {bsxDouble};
    case OS: return {bsxOpaque, bsxSingle};
    case CG: return {bsxColor, bsxGradient};
    case A: return {bsxDoubleAlt};
    default: return {};
  }
}

// Expected results of ComputeFrameLook for one display scale, background, state and border set.
struct TLookRow {
  Integer PPI;
  TColor Back;
  Integer Down;
  TSetName Set;
  // Compared with Stroke, Inner, DoubleOffset and FrameWidth in that order. With a double border
  // not pressed the frame width is O - U: 2 - 0.25 = 1.75 for D and 2 - 0.8 = 1.2 for A.
  Single T, O, U, FrameWidth;
  // The expected Frame and Frame2, or kNone where HasFrame or HasFrame2 must be false. The second
  // colour is present in the CG rows alone.
  uint64_t Q, Q2;
};

// FS_Sober with kFace: Q = black with alpha e div y, or U darkened by
// e div 2^22, from y = lum14(U), z = lum14(F lightened by g) x (256 - k),
// e = 256 y - min(z, y x (256 - p)).
const TLookRow kSoberRows[] = {
    {96, 0xFFFFFF, 0, E, 1.0000f, 0.0000f, 0.0000f, 0.0000f, kNone, kNone},
    {96, 0xFFFFFF, 0, S, 1.0000f, 1.0000f, 0.0000f, 1.0000f, 0xA0000000u, kNone},
    {96, 0xFFFFFF, 0, D, 1.0000f, 2.0000f, 0.2500f, 1.7500f, 0xA0000000u, kNone},
    {96, 0xFFFFFF, 0, OS, 1.0000f, 1.0000f, 0.0000f, 1.0000f, 0xFF5F5F5Fu, kNone},
    {96, 0xFFFFFF, 0, CG, 1.0000f, 1.0000f, 0.0000f, 1.0000f, 0xFF9F6737u, 0xFFC68E5Eu},
    {96, 0xFFFFFF, 0, A, 1.0000f, 2.0000f, 0.8000f, 1.2000f, 0xA0000000u, kNone},
    {96, 0xFFFFFF, 1, E, 1.1000f, 0.0000f, 0.0000f, 0.0000f, kNone, kNone},
    {96, 0xFFFFFF, 1, S, 1.1000f, 1.0000f, 0.0000f, 1.0000f, 0xB1000000u, kNone},
    {96, 0xFFFFFF, 1, D, 1.1000f, 2.0000f, 0.0000f, 1.0000f, 0xB1000000u, kNone},
    {96, 0xFFFFFF, 1, OS, 1.1000f, 1.0000f, 0.0000f, 1.0000f, 0xFF4F4F4Fu, kNone},
    {96, 0xFFFFFF, 1, CG, 1.1000f, 1.0000f, 0.0000f, 1.0000f, 0xFF864E1Eu, 0xFF8C5424u},
    {96, 0xFFFFFF, 1, A, 1.1000f, 2.0000f, 0.0000f, 1.0000f, 0xB1000000u, kNone},
    {192, 0xFFFFFF, 0, E, 2.0000f, 0.0000f, 0.0000f, 0.0000f, kNone, kNone},
    {192, 0xFFFFFF, 0, S, 2.0000f, 2.0000f, 0.0000f, 2.0000f, 0xA0000000u, kNone},
    {192, 0xFFFFFF, 0, D, 2.0000f, 4.0000f, 0.5000f, 3.5000f, 0xA0000000u, kNone},
    {192, 0xFFFFFF, 0, OS, 2.0000f, 2.0000f, 0.0000f, 2.0000f, 0xFF5F5F5Fu, kNone},
    {192, 0xFFFFFF, 0, CG, 2.0000f, 2.0000f, 0.0000f, 2.0000f, 0xFF9F6737u, 0xFFC68E5Eu},
    {192, 0xFFFFFF, 0, A, 2.0000f, 4.0000f, 1.6000f, 2.4000f, 0xA0000000u, kNone},
    {192, 0xFFFFFF, 1, E, 2.2000f, 0.0000f, 0.0000f, 0.0000f, kNone, kNone},
    {192, 0xFFFFFF, 1, S, 2.2000f, 2.0000f, 0.0000f, 2.0000f, 0xB1000000u, kNone},
    {192, 0xFFFFFF, 1, D, 2.2000f, 4.0000f, 0.0000f, 2.0000f, 0xB1000000u, kNone},
    {192, 0xFFFFFF, 1, OS, 2.2000f, 2.0000f, 0.0000f, 2.0000f, 0xFF4F4F4Fu, kNone},
    {192, 0xFFFFFF, 1, CG, 2.2000f, 2.0000f, 0.0000f, 2.0000f, 0xFF864E1Eu, 0xFF8C5424u},
    {192, 0xFFFFFF, 1, A, 2.2000f, 4.0000f, 0.0000f, 2.0000f, 0xB1000000u, kNone},
    {96, 0x000000, 0, E, 1.0000f, 0.0000f, 0.0000f, 0.0000f, kNone, kNone},
    {96, 0x000000, 0, S, 1.0000f, 1.0000f, 0.0000f, 1.0000f, 0x00000000u, kNone},
    {96, 0x000000, 0, D, 1.0000f, 2.0000f, 0.2500f, 1.7500f, 0x00000000u, kNone},
    {96, 0x000000, 0, OS, 1.0000f, 1.0000f, 0.0000f, 1.0000f, 0xFF000000u, kNone},
    {96, 0x000000, 0, CG, 1.0000f, 1.0000f, 0.0000f, 1.0000f, 0xFF400800u, 0xFF400800u},
    {96, 0x000000, 0, A, 1.0000f, 2.0000f, 0.8000f, 1.2000f, 0x00000000u, kNone},
    {96, 0x000000, 1, E, 1.1000f, 0.0000f, 0.0000f, 0.0000f, kNone, kNone},
    {96, 0x000000, 1, S, 1.1000f, 1.0000f, 0.0000f, 1.0000f, 0x00000000u, kNone},
    {96, 0x000000, 1, D, 1.1000f, 2.0000f, 0.0000f, 1.0000f, 0x00000000u, kNone},
    {96, 0x000000, 1, OS, 1.1000f, 1.0000f, 0.0000f, 1.0000f, 0xFF000000u, kNone},
    {96, 0x000000, 1, CG, 1.1000f, 1.0000f, 0.0000f, 1.0000f, 0xFF400800u, 0xFF400800u},
    {96, 0x000000, 1, A, 1.1000f, 2.0000f, 0.0000f, 1.0000f, 0x00000000u, kNone},
    {192, 0x000000, 0, E, 2.0000f, 0.0000f, 0.0000f, 0.0000f, kNone, kNone},
    {192, 0x000000, 0, S, 2.0000f, 2.0000f, 0.0000f, 2.0000f, 0x00000000u, kNone},
    {192, 0x000000, 0, D, 2.0000f, 4.0000f, 0.5000f, 3.5000f, 0x00000000u, kNone},
    {192, 0x000000, 0, OS, 2.0000f, 2.0000f, 0.0000f, 2.0000f, 0xFF000000u, kNone},
    {192, 0x000000, 0, CG, 2.0000f, 2.0000f, 0.0000f, 2.0000f, 0xFF400800u, 0xFF400800u},
    {192, 0x000000, 0, A, 2.0000f, 4.0000f, 1.6000f, 2.4000f, 0x00000000u, kNone},
    {192, 0x000000, 1, E, 2.2000f, 0.0000f, 0.0000f, 0.0000f, kNone, kNone},
    {192, 0x000000, 1, S, 2.2000f, 2.0000f, 0.0000f, 2.0000f, 0x00000000u, kNone},
    {192, 0x000000, 1, D, 2.2000f, 4.0000f, 0.0000f, 2.0000f, 0x00000000u, kNone},
    {192, 0x000000, 1, OS, 2.2000f, 2.0000f, 0.0000f, 2.0000f, 0xFF000000u, kNone},
    {192, 0x000000, 1, CG, 2.2000f, 2.0000f, 0.0000f, 2.0000f, 0xFF400800u, 0xFF400800u},
    {192, 0x000000, 1, A, 2.2000f, 4.0000f, 0.0000f, 2.0000f, 0x00000000u, kNone},
};

// Returned by value. Callers keep the result in a local that lives as long as the shape, because
// the shape stores its address.
TDispMetricsBase Metrics(Integer PPI) {
  TDispMetricsBase m;
  m.SetPPI(PPI, PPI, true);
  return m;
}

}  // namespace

TEST(FrameLook, SoberOverWhiteAndBlackAt96And192) {
  for (const TLookRow& r : kSoberRows) {
    const TDispMetricsBase m = Metrics(r.PPI);
    TFrameShape s = Face(48, 24, BC_Rounded_Light, &m);
    s.Color = kFace;
    s.BackColor = r.Back;
    s.Down = (Single)r.Down;
    s.BorderStyleEx = SetOf(r.Set);
    // Both styles must give the same look in every row, so the table is written once and run
    // twice.
    for (Byte style : {FS_Sober, FS_VectorTransparent}) {
      s.Style = style;
      const TFrameLook L = ComputeFrameLook(s);
      SCOPED_TRACE(testing::Message() << r.PPI << " back " << r.Back << " down " << r.Down << " set " << r.Set);
      EXPECT_TRUE(L.Draws);
      EXPECT_NEAR(L.Stroke, r.T, 1e-5);
      EXPECT_NEAR(L.Inner, r.O, 1e-5);
      EXPECT_NEAR(L.DoubleOffset, r.U, 1e-5);
      EXPECT_NEAR(L.FrameWidth, r.FrameWidth, 1e-5);
      // A flag tells whether there is a frame, since the colour cannot: over black the single
      // border's frame is 0x00000000 and HasFrame is still true.
      EXPECT_EQ(L.HasFrame, r.Q != kNone);
      if (r.Q != kNone) {
        // The cast drops the upper 32 bits, which is harmless only because kNone was ruled out
        // first.
        EXPECT_EQ(L.Frame, (TColor)r.Q);
      }
      EXPECT_EQ(L.HasFrame2, r.Q2 != kNone);
      if (r.Q2 != kNone) {
        EXPECT_EQ(L.Frame2, (TColor)r.Q2);
      }
    }
  }
}

TEST(FrameLook, BlackFaceGetsAnOpaqueFrame) {
  // z = 0 asks for alpha 256; the frame is opaque black, not invisible.
  TFrameShape s = Face(48, 24, BC_Square);
  s.Style = FS_Sober;
  s.Color = 0;
  s.BackColor = 0xFFFFFF;
  s.BorderStyleEx = {bsxSingle};
  const TFrameLook L = ComputeFrameLook(s);
  ASSERT_TRUE(L.HasFrame);
  // By the formula above the table, z = 0 makes e = 256 y, and e div y = 256. That is one more
  // than the alpha byte holds and would wrap to 0, so the expected alpha is 255.
  EXPECT_EQ(L.Frame, 0xFF000000u);
}

TEST(FrameLook, StrokesAndOffsetsOfTheOtherLooks) {
  struct Row {
    Byte Style;
    Integer Down;
    TSetName Set;
    Integer PPI;
    Single T, O, U, FrameWidth;
    // These are independent. FS_SoberPlainFadeIn at Down 0 has a frame but draws nothing, while
    // the outline looks draw without one.
    bool Draws, HasFrame;
  } rows[] = {
      {FS_SoberCombo, 1, D, 96, 1, 2, 0.25f, 1.75f, true, true},  // pressed keeps the double line
      {FS_DistinctArrow, 1, A, 96, 1, 2, 0.8f, 1.2f, true, true},
      {FS_Pad2Color, 1, D, 96, 1.1f, 2, 0.25f, 1.75f, true, true},
      {FS_SoberDarkBottom, 0, S, 96, 1.1f, 1, 0, 1, true, true},
      {FS_SoberDarkBottom, 1, S, 96, 1.2f, 1, 0, 1, true, true},
      {FS_Channel, 1, S, 192, 2.4f, 2, 0, 2, true, true},
      {FS_SoberGlass, 0, S, 96, 1 - 0.60710678118f, 1, 0, 1, true, true},
      {FS_SoberLightFill, 1, S, 96, 0, 1, 0, 1, true, true},
      {FS_SoberPlain, 0, E, 96, 0, 0, 0, 0, true, false},
      {FS_PanelTab, 0, OS, 96, 0, 1, 0, 1, true, true},
      {FS_TitleBar, 0, D, 96, 0, 0, 0, 0, true, false},
      {FS_Pad, 0, S, 96, 1.15f, 1, 0, 1, true, true},        // R = Round(0.8) = 1
      {FS_Pad, 1, D, 96, 3, 1, 0, 1, true, true},            // Round((48 - 1) x 0.04) + 1
      {FS_Pad, 0, E, 192, 2.15f, 2, 0, 2, true, true},       // R = 2
      {FS_SoberOutline, 0, S, 96, 1 - 0.40710678118f, 0, 0, 0, true, false},
      {FS_SoberOutline, 0, D, 192, 3.2f - 0.70710678118f, 0, 0, 0, true, false},
      {FS_SoberOutlineColor, 0, E, 96, 1 - 0.40710678118f, 0, 0, 0, false, false},
      {FS_SoberOutlineSwitch, 0, S, 96, 1 - 0.40710678118f, 0, 0, 0, false, false},
      {FS_SoberOutlineFill, 1, S, 96, 1 - 0.40710678118f, 0, 0, 0, true, false},
      {FS_SoberPlainFadeIn, 0, S, 96, 1, 1, 0, 1, false, true},
      {FS_SoberPlainFadeIn, 1, S, 96, 0, 1, 0, 1, true, true},
      {FS_Sober, 0, {}, 96, 1, 0, 0, 0, true, false},
  };
  for (const Row& r : rows) {
    const TDispMetricsBase m = Metrics(r.PPI);
    // The width of 48 takes part in the numbers: the pressed FS_Pad row has Round(47 x 0.04) + 1 =
    // Round(1.88) + 1 = 3. Another face size would need new rows.
    TFrameShape s = Face(48, 24, BC_Square, &m);
    s.Color = kFace;
    s.BackColor = 0xFFFFFF;
    s.Style = r.Style;
    s.Down = (Single)r.Down;
    s.BorderStyleEx = SetOf(r.Set);
    const TFrameLook L = ComputeFrameLook(s);
    SCOPED_TRACE(testing::Message() << "style " << (int)r.Style << " down " << r.Down << " set " << r.Set);
    // The stroke is the value that scales and reacts to Down in its own way for each look:
    // FS_SoberDarkBottom goes from 1.1 to 1.2, FS_Pad from 1.15 to 3.
    EXPECT_NEAR(L.Stroke, r.T, 1e-5);
    EXPECT_NEAR(L.Inner, r.O, 1e-5);
    EXPECT_NEAR(L.DoubleOffset, r.U, 1e-5);
    EXPECT_NEAR(L.FrameWidth, r.FrameWidth, 1e-5);
    EXPECT_EQ(L.Draws, r.Draws);
    EXPECT_EQ(L.HasFrame, r.HasFrame);
  }
}

TEST(FrameLook, FaceColours) {
  // One shape is changed step by step through this test, so each check inherits what the earlier
  // ones set. Hover, for one, stays 1 from the second check until the NaN case replaces it.
  TFrameShape s = Face(48, 24, BC_Square);
  s.Color = kFace;
  s.BorderStyleEx = {bsxSingle};
  // The pad blends its lit and unlit colours by Down; hover lightens the unlit one.
  s.Style = FS_Pad;
  // This is the pad's colour at Down 0, and Color the one at Down 1. At 0.25 a quarter of Color is
  // mixed with three quarters of this.
  s.ExtraColor = 0x00204060;
  s.Down = 0.25f;
  EXPECT_EQ(ComputeFrameLook(s).Face, 0xFF4A5460u);  // G 144 x .25 + 64 x .75 = 84, B 50 + 24
  s.Hover = 1;
  s.Down = 0;
  // With Down at 0 only ExtraColor counts: 0x20, 0x40 and 0x60 each gain 0x60 and become 0x80,
  // 0xA0 and 0xC0.
  EXPECT_EQ(ComputeFrameLook(s).Face, 0xFF80A0C0u);  // 0x00204060 + 96 per channel
  s.Style = FS_Pad2Color;
  EXPECT_EQ(ComputeFrameLook(s).Face, 0xFF47423Au);
  // The light fill scales every byte, alpha too, saturating.
  s.Style = FS_SoberLightFill;
  s.Down = 1;
  // Channel by channel: 200 x 1.5 = 300 is held at 255, 144 becomes 216 (0xD8), and 96 becomes 144
  // (0x90). The alpha of 255 is held as well and does not wrap.
  EXPECT_EQ(ComputeFrameLook(s).Face, 0xFFFFD890u);  // x 384 / 256
  s.Style = FS_SoberOutline;
  EXPECT_EQ((uint32_t)ComputeFrameLook(s).Face >> 24, 95u);  // 255 - 160
  s.Style = FS_SoberOutlineSwitch;
  s.Down = 0.5f;
  // Here the alpha follows Down: 0.5 x 255 = 127.5, which rounds to 128.
  EXPECT_EQ((uint32_t)ComputeFrameLook(s).Face >> 24, 128u);  // Round(127.5)
  // NaN amounts read as 0.
  s.Style = FS_Sober;
  s.Down = NAN;
  s.Hover = NAN;
  const TFrameLook L = ComputeFrameLook(s);
  // With both amounts read as 0 the face is its plain colour made opaque, and the stroke keeps the
  // unpressed width of 1.
  EXPECT_EQ(L.Face, kFace | 0xFF000000u);
  EXPECT_NEAR(L.Stroke, 1, 1e-6);
}

TEST(FrameLook, FrameColoursOfTheOtherLooks) {
  // Over white at 96 pixels per inch; each look's k, p, g and w as its row
  // of the style table gives them (FS_Pad2Color on its own face colour).
  struct Row {
    Byte Style;
    Integer Down;
    TSetName Set;
    // S rows expect translucent black, OS rows an opaque grey meant to look the same over white,
    // and CG rows two opaque colours for the gradient.
    uint64_t Q, Q2;
  } rows[] = {
      {FS_SoberCombo, 0, S, 0x71000000u, kNone},
      {FS_SoberCombo, 0, OS, 0xFF8E8E8Eu, kNone},
      {FS_SoberCombo, 0, CG, 0xFFCE9666u, 0xFFD4BE8Eu},
      {FS_SoberCombo, 1, S, 0x58000000u, kNone},
      {FS_SoberCombo, 1, OS, 0xFFA7A7A7u, kNone},
      {FS_SoberCombo, 1, CG, 0xFFD7B181u, 0xFFD0D0ABu},
      {FS_SoberDarkBottom, 0, S, 0xB1000000u, kNone},
      {FS_SoberDarkBottom, 0, OS, 0xFF4F4F4Fu, kNone},
      {FS_SoberDarkBottom, 0, CG, 0xFF864E1Eu, 0xFFC68E5Eu},
      {FS_SoberDarkBottom, 1, S, 0xB8000000u, kNone},
      {FS_SoberDarkBottom, 1, OS, 0xFF484848u, kNone},
      {FS_SoberDarkBottom, 1, CG, 0xFF804818u, 0xFF8C5424u},
      {FS_Channel, 0, S, 0xB6000000u, kNone},
      {FS_Channel, 0, OS, 0xFF4A4A4Au, kNone},
      {FS_Channel, 0, CG, 0xFF864E1Eu, 0xFFB47C4Cu},
      {FS_Channel, 1, S, 0xBC000000u, kNone},
      {FS_Channel, 1, OS, 0xFF444444u, kNone},
      {FS_Channel, 1, CG, 0xFF804818u, 0xFF854D1Du},
      {FS_SoberFlat, 0, S, 0x81000000u, kNone},
      {FS_SoberFlat, 0, OS, 0xFF7F7F7Fu, kNone},
      {FS_SoberFlat, 0, CG, 0xFFBF8757u, 0xFFA97141u},
      {FS_SoberFlat, 1, S, 0xAB000000u, kNone},
      {FS_SoberFlat, 1, OS, 0xFF545454u, kNone},
      {FS_SoberFlat, 1, CG, 0xFF8B5323u, 0xFFA16939u},
      {FS_SoberLight, 0, S, 0x81000000u, kNone},
      {FS_SoberLight, 0, OS, 0xFF7F7F7Fu, kNone},
      {FS_SoberLight, 0, CG, 0xFFBF8757u, 0xFFA97141u},
      {FS_SoberLight, 1, S, 0x67000000u, kNone},
      {FS_SoberLight, 1, OS, 0xFF999999u, kNone},
      {FS_SoberLight, 1, CG, 0xFFD1A272u, 0xFFB88050u},
      {FS_SoberGlass, 0, S, 0x81000000u, kNone},
      {FS_SoberGlass, 0, OS, 0xFF7F7F7Fu, kNone},
      {FS_SoberGlass, 0, CG, 0xFFBF8757u, 0xFFA97141u},
      {FS_SoberGlass, 1, S, 0x71000000u, kNone},
      {FS_SoberGlass, 1, OS, 0xFF8E8E8Eu, kNone},
      {FS_SoberGlass, 1, CG, 0xFFCE9666u, 0xFFB88050u},
      {FS_PanelTab, 0, S, 0x8E000000u, kNone},
      {FS_PanelTab, 0, OS, 0xFF727272u, kNone},
      {FS_PanelTab, 0, CG, 0xFFA97141u, 0xFFA97141u},
      {FS_PanelTab, 1, S, 0x97000000u, kNone},
      {FS_PanelTab, 1, OS, 0xFF696969u, kNone},
      {FS_PanelTab, 1, CG, 0xFFA97141u, 0xFFA97141u},
      {FS_DigiWheel, 0, S, 0xB6000000u, kNone},
      {FS_DigiWheel, 0, OS, 0xFF494949u, kNone},
      {FS_DigiWheel, 0, CG, 0xFF895121u, 0xFFA97141u},
      {FS_DigiWheel, 1, S, 0xB6000000u, kNone},
      {FS_DigiWheel, 1, OS, 0xFF494949u, kNone},
      {FS_DigiWheel, 1, CG, 0xFF895121u, 0xFFA97141u},
      {FS_Pad2Color, 0, S, 0xDA000000u, kNone},
      {FS_Pad2Color, 0, OS, 0xFF262626u, kNone},
      {FS_Pad2Color, 0, CG, 0xFF28231Bu, 0xFF464139u},
      {FS_Pad2Color, 1, S, 0xDA000000u, kNone},
      {FS_Pad2Color, 1, OS, 0xFF262626u, kNone},
      {FS_Pad2Color, 1, CG, 0xFF28231Bu, 0xFF464139u},
  };
  for (const Row& r : rows) {
    // No metrics are passed, which means 96 pixels per inch.
    TFrameShape s = Face(48, 24, BC_Square);
    s.Color = kFace;
    s.BackColor = 0xFFFFFF;
    s.Style = r.Style;
    s.Down = (Single)r.Down;
    s.BorderStyleEx = SetOf(r.Set);
    const TFrameLook L = ComputeFrameLook(s);
    SCOPED_TRACE(testing::Message() << "style " << (int)r.Style << " down " << r.Down << " set " << r.Set);
    // An ASSERT, because without a frame the colour compared next would mean nothing.
    ASSERT_TRUE(L.HasFrame);
    EXPECT_EQ((uint32_t)L.Frame, (uint32_t)r.Q);
    // Checked in both directions: a missing second colour fails in the CG rows, and an unwanted
    // one fails in the others.
    EXPECT_EQ(L.HasFrame2, r.Q2 != kNone);
    if (r.Q2 != kNone) {
      EXPECT_EQ((uint32_t)L.Frame2, (uint32_t)r.Q2);
    }
  }
}

// ---- hit tests and outlines ----------------------------------------------------

class FrameShapePixels : public ::testing::Test {
 protected:
  // A skip raised in SetUp keeps the test body from running, so the tests of this fixture can use
  // the vector context without asking again.
  void SetUp() override {
    if (!UseLibraryFactory()) GTEST_SKIP() << "no rasteriser factory";
  }
};

TEST_F(FrameShapePixels, HitTestFollowsTheCorners) {
  // Larger than the 60 x 30 faces tested on it, so the surface's edge cannot be the reason for a
  // miss.
  std::unique_ptr<TDIB> dib(TDIB::CreateSized(80, 40, 32, true));
  struct Row {
    Byte Corner;
    Integer X, Y;
    bool Inside;
  } rows[] = {
      {BC_Square, 0, 0, true},
      {BC_Rounded_Full, 1, 1, false},     // radius 15: the corner pixel is outside
      {BC_Rounded_Full, 5, 5, true},
      {BC_Rounded_Full, 30, 15, true},
      {BC_SharpSkew_H, 2, 28, false},     // the bevel cuts 15 pixels off the bottom left
      {BC_SharpSkew_H, 14, 28, true},
      {BC_Arrow_In_H, 1, 15, false},      // the notch reaches 6 pixels in at mid height
      {BC_Arrow_In_H, 1, 1, true},
      {BC_Arrow_In_H, 8, 15, true},
      {BC_Bean, 2, 2, false},
      {BC_Bean, 30, 15, true},
      {BC_Bean, 58, 15, true},            // a bean's sides bulge to the edge
  };
  for (const Row& r : rows) {
    const TFrameShape s = Face(60, 30, r.Corner);
    // Worked at pixel centres: for BC_Rounded_Full the point (1.5, 1.5) is 13.5 x 1.414 = 19.1
    // from the arc's centre (15, 15) and so outside, and (5.5, 5.5) is 13.4 away and inside. For
    // BC_SharpSkew_H the left edge at y = 28.5 lies at x = 14.25, just left of the centre of pixel
    // 14.
    EXPECT_EQ(FrameShapeHitTest(s, dib.get(), r.X, r.Y), r.Inside) << (int)r.Corner << " " << r.X << "," << r.Y;
  }
}

TEST_F(FrameShapePixels, NoOutlineCornersUseTheCallersPath) {
  TGuardedSurface g(40, 24);
  TDIB& d = g.Dib();
  // CornerNoOutline in the corners tells the renderer to build no outline and to fill the path
  // already in the context. The caller must therefore set the path before rendering.
  TFrameShape s = Face(40, 24, CornerNoOutline);
  s.Style = FS_SoberPlain;
  s.Color = 0x00336699;
  IVectorContext* v = d.GetVectorContext();
  // Clears what the context may still hold, as a leftover outline would be filled along with the
  // ellipse.
  v->ResetPath();
  v->AddEllipse(20, 12, 8, 8, 1);
  RenderFrameShape(s, &d);
  // The ellipse's centre. The TColor 0x00336699 appears with red and blue swapped and with full
  // alpha.
  EXPECT_EQ(g.Pixel(20, 12), 0xFF996633u);
  EXPECT_EQ(g.Pixel(2, 2), 0u);  // a rectangle would have covered it
  // Rendering has left the ellipse in the context, so the hit tests answer for it: (2, 2) is
  // inside the 40 x 24 face but 18 pixels left of the centre, beyond the radius of 8.
  EXPECT_FALSE(FrameShapeHitTest(s, &d, 2, 2));
  EXPECT_TRUE(FrameShapeHitTest(s, &d, 20, 12));
  EXPECT_TRUE(g.MarginsIntact());
}

// ---- vector looks' pixels ------------------------------------------------------

namespace {

constexpr uint32_t kPoison = 0x5A3C1E0Fu;
// The face used by the pixel tests: 48 x 24 at (8, 8) on a 64 x 40 surface. That leaves eight
// pixels on every side in which stray drawing can be seen.
constexpr Integer kX = 8, kY = 8, kW = 48, kH = 24;

// The colour of the shade slot at a pixel row of a vertical face gradient.
uint32_t ShadeAt(TColor F, Single Low, Single High, Single Curve, double Y1, double Y2, double Y) {
  // Pixel order is taken first, so that the table entries line up with the bytes of the pixel
  // returned.
  const uint32_t px = SwapRB(F);
  Single base[4], delta[4];
  for (int k = 0; k < 3; ++k) {
    // The ramp works in steps of 1/128 of a colour level. A channel of 200 with Low = 9 starts at
    // 209 x 128 = 26752.
    base[k] = (((px >> (8 * k)) & 0xFF) + Low) * 128;
    delta[k] = (High - Low) * 128;
  }
  // Alpha starts at the face's own value and has no slope: a gradient changes the colour and never
  // the opacity.
  base[3] = (Single)(px >> 24) * 128;
  delta[3] = 0;
  int16_t table[256 * 4];
  // The curve is left to the library's own ramp builder, so the pixel tests check where a gradient
  // lies and which shades it joins, not the shape of the curve.
  BuildColourRamp(table, 256, base, delta, Curve, 0);
  const double d = (Y - Y1) * 256 / (Y2 - Y1);
  // Rows before the start or after the end take the first or last slot, so the end colours
  // continue outward. The conversion to int drops the fraction.
  const int i = d <= 0 ? 0 : (d >= 255 ? 255 : (int)d);
  uint32_t out = 0;
  // Brings each channel back to a byte, rounding to the nearest: 32640 is 255 x 128, and the added
  // 64 is half a step. The clamp comes first because a bright channel plus its shade can leave the
  // byte range at either end.
  for (int k = 0; k < 4; ++k)
    out |= (uint32_t)((std::clamp<int>(table[4 * i + k], 0, 32640) + 64) / 128) << (8 * k);
  return out;
}

// True when each of the four bytes, alpha included, differs by no more than Tolerance. It leaves
// room for rounding in the rasteriser.
bool Near(uint32_t A, uint32_t B, int Tolerance) {
  for (int k = 0; k < 4; ++k)
    if (std::abs(ByteOf(A, k) - ByteOf(B, k)) > Tolerance) return false;
  return true;
}

// What the face centre must show, or false when the look has no plain
// fill paint there.
bool CentreColour(const TFrameShape& S, const TFrameLook& L, uint32_t& Out) {
  // Any amount above 0 counts as pressed here. The callers pass only 0 or 1, so shades between the
  // two states are not modelled.
  const bool pressed = S.Down > 0;
  const Single B = L.Bright, v = L.ShadeV, t = L.Stroke;
  // The gradient's ends and the centre of the middle pixel row. For FS_Sober with stroke 1 and
  // inner 1 they are 9.5, 30.5 and 20.5, which ShadeAt turns into slot 11 x 256 / 21 = 134.
  const double y1 = kY + t + L.Inner - t / 2, y2 = kY + kH - t - L.Inner + t / 2, y = kY + kH / 2 + 0.5;
  switch (S.Style) {
    case FS_VectorTransparent:
    case FS_Sober:
    case FS_SoberDarkBottom:
      Out = pressed ? ShadeAt(L.Face, B * -4, B * -16, 0.2f, y1, y2, y)
                    : ShadeAt(L.Face, B * (v + 9), B * (v - 9), 0.1f, y1, y2, y);
      return true;
    case FS_SoberCombo: Out = ShadeAt(L.Face, B * (v + 9), B * (v - 9), 0, y1, y2, y); return true;
    case FS_DistinctArrow: Out = SwapRB(LightenColor(L.Face, -16)); return true;  // the strip beside the arrow
    case FS_Channel:
      Out = pressed ? ShadeAt(L.Face, B * -6.4f, B * -13.6f, 0.2f, y1, y2, y)
                    : ShadeAt(L.Face, B * (v + 5.4f), B * (v - 5.4f), 0, y1, y2, y);
      return true;
    case FS_SoberFlat:
    case FS_SoberLight:
    case FS_ColorBtn:
    case FS_SoberLightFill:
    case FS_SoberPlain:
    case FS_PanelTab:
    case FS_SoberPlainFadeIn: Out = SwapRB(L.Face); return true;
    // Out is not written on this path, so a caller may read it only after a true result.
    default: return false;
  }
}

}  // namespace

TEST_F(FrameShapePixels, EveryVectorLookStaysInItsRectangle) {
  const TSetName sets[] = {E, S, D, OS, CG, A};
  // Runs over the enum's whole vector range, so a new style is drawn here without being listed. It
  // may need an entry in wantSilent below if it draws nothing in some state.
  for (Integer style = FirstVectorFrameStyle; style < FrameStyleCount; ++style)
    for (Integer down : {0, 1})
      for (TSetName set : sets) {
        SCOPED_TRACE(testing::Message() << "style " << style << " down " << down << " set " << set);
        TGuardedSurface g(kW + 2 * kX, kH + 2 * kY);
        g.SetAll(kPoison);
        // The size given here is replaced at once by the sides below; the call serves to set the
        // four corners.
        TFrameShape s = Face(0, 0, BC_Rounded_Light);
        s.Left = kX;
        s.Top = kY;
        s.Right = kX + kW;
        s.Bottom = kY + kH;
        s.Color = kFace;
        s.ExtraColor = 0x004060E0;
        s.BackColor = 0xFFFFFF;
        s.Style = (Byte)style;
        s.Down = (Single)down;
        s.BorderStyleEx = SetOf(set);
        // Taken from the untouched shape, because rendering changes the rectangle of the copy it
        // is given.
        const TFrameLook look = ComputeFrameLook(s);
        TFrameShape out = s;
        RenderFrameShape(out, &g.Dib());
        bool outsideKept = true, changed = false;
        for (int y = 0; y < g.Height(); ++y)
          for (int x = 0; x < g.Width(); ++x) {
            const bool inside = x >= kX && x < kX + kW && y >= kY && y < kY + kH;
            // A poison pixel counts as untouched, which is why the face colour and the border
            // colours have to differ from it.
            if (g.Pixel(x, y) == kPoison) continue;
            if (inside)
              changed = true;
            else
              outsideKept = false;
          }
        EXPECT_TRUE(outsideKept);
        EXPECT_TRUE(g.MarginsIntact());
        // The looks that draw nothing still give the content rectangle.
        const bool silent = !look.Draws;
        // Two cases draw nothing: the outline looks with an empty border set, in either state, and
        // four looks while not pressed. The range test relies on the outline styles being
        // neighbours in the enum, from FS_SoberOutline to FS_SoberOutlineFill.
        const bool wantSilent = (style >= FS_SoberOutline && style <= FS_SoberOutlineFill && set == E) ||
                                (down == 0 && (style == FS_SoberOutlineTransparent || style == FS_SoberOutlineSwitch ||
                                               style == FS_SoberOutlineFill || style == FS_SoberPlainFadeIn));
        EXPECT_EQ(silent, wantSilent);
        // Ties the flag to the pixels: a look that claims to draw must change at least one pixel,
        // and a silent one must change none.
        EXPECT_EQ(changed, !wantSilent);
        // Rendering leaves the content rectangle in the shape, drawn or not. With an inner offset
        // of 2, for example, Left goes from 8 to 10 and Bottom from 32 to 30.
        EXPECT_NEAR(out.Left, kX + look.Inner, 1e-3);
        EXPECT_NEAR(out.Bottom, kY + kH - look.Inner, 1e-3);
        uint32_t want;
        // The order of the two conditions matters: want has a value only once CentreColour has
        // returned true.
        if (!wantSilent && CentreColour(s, look, want)) {
          const uint32_t got = g.Pixel(kX + kW / 2, kY + kH / 2);
          EXPECT_TRUE(Near(got, want, 2)) << std::hex << got << " want " << want;
        }
        if (style >= FS_SoberOutline && style <= FS_SoberOutlineFill) {
          EXPECT_EQ(g.Pixel(kX + kW / 2, kY + kH / 2), kPoison);  // outlines leave the middle alone
        }
      }
}

// The translucent and the opaque border set must end in the same pixel when the real background is
// the BackColor the frame was worked out for, here white.
TEST_F(FrameShapePixels, SoberFrameDarkensTheBackgroundAsAsked) {
  // Over white, Q = black at alpha 160 (see the table above): 255 x 95 / 255.
  for (TSetName set : {S, OS}) {
    TGuardedSurface g(kW + 2 * kX, kH + 2 * kY);
    // The surface has to match s.BackColor. Over another background the translucent frame would
    // give a different colour and only the opaque one would still fit.
    g.SetAll(0xFFFFFFFFu);
    TFrameShape s = Face(0, 0, BC_Rounded_Light);
    s.Left = kX;
    s.Top = kY;
    s.Right = kX + kW;
    s.Bottom = kY + kH;
    s.Color = kFace;
    s.BackColor = 0xFFFFFF;
    s.Style = FS_Sober;
    s.BorderStyleEx = SetOf(set);
    RenderFrameShape(s, &g.Dib());
    // The middle of the top row, which the one-pixel frame covers fully and the rounded corners do
    // not reach.
    EXPECT_TRUE(Near(g.Pixel(kX + kW / 2, kY), 0xFF5F5F5Fu, 2)) << std::hex << g.Pixel(kX + kW / 2, kY);
  }
}

TEST_F(FrameShapePixels, BadShapesDrawNothing) {
  TGuardedSurface g(64, 40);
  g.SetAll(kPoison);
  // An empty and an inverted rectangle, two classic styles, two style numbers the renderer must
  // refuse, a NaN side and an infinite one.
  struct Row {
    Single L, T, R, B;
    Byte Style;
  } rows[] = {
      {10, 10, 10, 30, FS_Sober},   {40, 10, 10, 30, FS_Sober},  {10, 10, 50, 30, FS_Bitmap},
      {10, 10, 50, 30, FS_VekFlatOld}, {10, 10, 50, 30, 38},     {10, 10, 50, 30, 255},
      {NAN, 10, 50, 30, FS_Sober},  {10, 10, INFINITY, 30, FS_Pad},
  };
  for (const Row& r : rows) {
    TFrameShape s = Face(0, 0, BC_Rounded_Full);
    s.Left = r.L;
    s.Top = r.T;
    s.Right = r.R;
    s.Bottom = r.B;
    s.Style = r.Style;
    s.Color = kFace;
    s.BorderStyleEx = {bsxDouble};
    TFrameShape out = s;
    RenderFrameShape(out, &g.Dib());
    // Compares bytes because a NaN side is not equal to itself under ==. It reads four Singles
    // starting at Left, so the four sides must stay next to each other in TFrameShape. Unlike a
    // silent look, a refused shape keeps its rectangle.
    EXPECT_EQ(std::memcmp(&out.Left, &s.Left, sizeof(Single) * 4), 0);
  }
  // This has to come before the small faces further down, which really are drawn on the same
  // surface.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(g.Pixel(x, y), kPoison) << x << "," << y;
  // Faces far larger than the surface cover it and nothing beyond.
  for (Byte style = FirstVectorFrameStyle; style < FrameStyleCount; ++style) {
    TGuardedSurface h(16, 8);
    TFrameShape s = Face(0, 0, BC_Pad_Full);
    // A billion pixels either way is beyond what can be walked row by row in reasonable time and
    // far past the surface, so the looks have to clip before they loop or write.
    s.Left = -1e9f, s.Top = -1e9f, s.Right = 1e9f, s.Bottom = 1e9f;
    s.Style = style;
    s.Color = kFace;
    s.Down = 1;
    s.BorderStyleEx = {bsxBlackFill, bsxSingle};
    RenderFrameShape(s, &h.Dib());
    EXPECT_TRUE(h.MarginsIntact()) << (int)style;
  }
  // NaN amounts and a face too small for its offsets stay in the rectangle.
  for (Byte style = FirstVectorFrameStyle; style < FrameStyleCount; ++style) {
    // At 3 x 2 pixels the face is smaller than its double outline needs, so the inner rectangles
    // come out empty or inverted.
    TFrameShape s = Face(0, 0, BC_Rounded_Medium);
    s.Left = 20;
    s.Top = 20;
    s.Right = 23;
    s.Bottom = 22;
    s.Style = style;
    s.Color = kFace;
    s.Down = NAN;
    s.Highlight = NAN;
    s.Hover = NAN;
    s.BorderStyleEx = {bsxDoubleOutline, bsxOpaque};
    RenderFrameShape(s, &g.Dib());
    // The second face is half a pixel wide with inward corners, which makes its outline narrower
    // still. It is drawn on the same surface as the first, and results from all the styles pile up
    // there.
    s = Face(0, 0, BC_Arrow_In_H);
    s.Left = 30, s.Top = 4, s.Right = 30.5f, s.Bottom = 12, s.Style = style, s.Down = 1;
    s.BorderStyleEx = {bsxDouble};
    RenderFrameShape(s, &g.Dib());
  }
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      // The pixels the two faces may touch: columns 20 to 22 on rows 20 and 21, and column 30 on
      // rows 4 to 11. Column 30 is allowed whole, since a face covering half of it still tints the
      // pixel.
      const bool inside = (x >= 20 && x < 23 && y >= 20 && y < 22) || (x == 30 && y >= 4 && y < 12);
      if (!inside) {
        ASSERT_EQ(g.Pixel(x, y), kPoison) << x << "," << y;
      }
    }
  EXPECT_TRUE(g.MarginsIntact());
}
