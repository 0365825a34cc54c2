// The surface's vector context over the library's rasteriser: slot layout,
// exact coverage of fills, stroke bands, compositing, clipping and
// bindings; the factory's absence; the surface's paint tables and outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/DIBmp.h"
#include "graphics/DIBmp_AGG.h"
#include "graphics/DispMetricsBase.h"
#include "support/VectorSupport.h"

using namespace vectest;

namespace {

// Tests the drawing interface that a TDIB hands out through GetVectorContext, by comparing
// rendered pixels with areas, coverages and blend formulas computed here. A test sets paints, band
// or width and transform, builds a path and calls DrawPath, where mode 0 fills, 1 strokes, 2 fills
// and then strokes, and 5 does both without blending their seam twice. TGuardedSurface supplies
// the bitmap and reports writes into its margins. The later tests replace the global VectorFactory
// with a recorder or with null, and must restore it.
constexpr double kPi = 3.14159265358979323846;

class VectorContext : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so tests of this fixture may assume that
    // a factory is set.
    if (!UseLibraryFactory()) GTEST_SKIP() << "no rasteriser factory";
  }
};

// Alpha of pixel (X, Y) as a fraction.
double AlphaAt(TGuardedSurface& S, int X, int Y) { return ByteOf(S.Pixel(X, Y), 3) / 255.0; }

TEST(VectorSlots, OperationsSitAtTheirSlots) {
  // A pointer to a virtual member holds 1 + its byte offset in the table.
  auto slot = [](auto member) {
    // Such a pointer takes two words, the table offset plus 1 and an adjustment of the object's
    // address. With 8-byte pointers a first word of 121 gives (121 - 1) / 8 = slot 15.
    ptrdiff_t raw[2];
    std::memcpy(raw, &member, sizeof(raw));
    return (int)((raw[0] - 1) / (ptrdiff_t)sizeof(void*));
  };
  // Calls go through the table by position, so the order of declarations in IVectorContext is part
  // of the contract with the library. Adding or removing a virtual function shifts every one
  // declared after it.
  EXPECT_EQ(slot(&IVectorContext::Release), 0);
  EXPECT_EQ(slot(&IVectorContext::Attach), 1);
  EXPECT_EQ(slot(&IVectorContext::BlendMode), 15);
  EXPECT_EQ(slot(&IVectorContext::FillColor), 26);
  EXPECT_EQ(slot(&IVectorContext::NoFill), 28);
  EXPECT_EQ(slot(&IVectorContext::LineColor), 29);
  EXPECT_EQ(slot(&IVectorContext::NoLine), 31);
  EXPECT_EQ(slot(&IVectorContext::LineWidth), 42);
  EXPECT_EQ(slot(&IVectorContext::LineCap), 44);
  EXPECT_EQ(slot(&IVectorContext::LineJoin), 46);
  EXPECT_EQ(slot(&IVectorContext::ResetTransform), 52);
  EXPECT_EQ(slot(&IVectorContext::Rotate), 55);
  EXPECT_EQ(slot(&IVectorContext::Scale), 56);
  EXPECT_EQ(slot(&IVectorContext::Translate), 58);
  EXPECT_EQ(slot(&IVectorContext::Line), 61);
  EXPECT_EQ(slot(&IVectorContext::Rectangle), 63);
  EXPECT_EQ(slot(&IVectorContext::RoundedRect), 64);
  EXPECT_EQ(slot(&IVectorContext::Ellipse), 67);
  EXPECT_EQ(slot(&IVectorContext::Arc), 68);
  EXPECT_EQ(slot(&IVectorContext::ResetPath), 82);
  EXPECT_EQ(slot(&IVectorContext::MoveTo), 83);
  EXPECT_EQ(slot(&IVectorContext::LineTo), 85);
  EXPECT_EQ(slot(&IVectorContext::HorLineTo), 87);
  EXPECT_EQ(slot(&IVectorContext::VerLineTo), 89);
  EXPECT_EQ(slot(&IVectorContext::ArcTo), 91);
  EXPECT_EQ(slot(&IVectorContext::QuadricCurveTo), 93);
  EXPECT_EQ(slot(&IVectorContext::CubicCurveTo), 97);
  EXPECT_EQ(slot(&IVectorContext::AddEllipse), 101);
  EXPECT_EQ(slot(&IVectorContext::ClosePolygon), 102);
  EXPECT_EQ(slot(&IVectorContext::DrawPath), 103);
  EXPECT_EQ(slot(&IVectorContext::PaintTable), 120);
  EXPECT_EQ(slot(&IVectorContext::LinearGradient), 121);
  EXPECT_EQ(slot(&IVectorContext::RadialGradient), 122);
  EXPECT_EQ(slot(&IVectorContext::EllipticGradient), 123);
  EXPECT_EQ(slot(&IVectorContext::ClipBox), 124);
  EXPECT_EQ(slot(&IVectorContext::HitTest), 126);
  EXPECT_EQ(slot(&IVectorContext::DisplayScale), 127);
  EXPECT_EQ(slot(&IVectorContext::StrokeBand), 129);
}

// ---- coverage ------------------------------------------------------------

TEST_F(VectorContext, FilledPolygonsCoverTheirExactArea) {
  struct Case {
    const char* name;
    std::vector<TPt> polygon;
    double angle;  // rotation about (32, 32) through the transform
  };
  const Case cases[] = {
      {"square", {{22, 22}, {42, 22}, {42, 42}, {22, 42}}, 0.3},
      {"square 45", {{20.25, 20.25}, {43.5, 20.25}, {43.5, 43.5}, {20.25, 43.5}}, kPi / 4},
      {"triangle", {{5.3, 7.1}, {58.2, 19.4}, {23.7, 57.9}}, 0},
      {"long triangle", {{3, 24.2}, {61, 33.9}, {3, 39.1}}, 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGuardedSurface s(64, 64);
    IVectorContext* v = s.Dib().GetVectorContext();
    // The transform is set before the path is built, and the path's points are given unrotated.
    s.Dib().RotateAboutPoint(32, 32, (Single)c.angle, 0, 0);
    v->FillColor(0xFFFFFFFF);
    v->ResetPath();
    v->MoveTo(c.polygon[0].x, c.polygon[0].y);
    for (size_t i = 1; i < c.polygon.size(); ++i) v->LineTo(c.polygon[i].x, c.polygon[i].y);
    v->ClosePolygon();
    v->DrawPath(0);
    // The polygon as drawn: rotated by the angle about (32, 32).
    std::vector<TPt> drawn;
    for (const TPt& p : c.polygon) {
      // The surface receives the angle as a Single, so the expected corners are computed from the
      // same rounded value. With y pointing down, a positive angle turns clockwise on screen.
      const double dx = p.x - 32, dy = p.y - 32, ca = std::cos((Single)c.angle), sa = std::sin((Single)c.angle);
      drawn.push_back(TPt{32 + dx * ca - dy * sa, 32 + dx * sa + dy * ca});
    }
    double sum = 0;
    int worst = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const double a = AlphaAt(s, x, y);
        // On an empty surface with an opaque fill, each alpha is the covered part of its pixel, so
        // the sum is the drawn area in pixels. The 20 by 20 square must give about 400 at whatever
        // angle.
        sum += a;
        const int err = (int)std::lround(std::fabs(a - PixelCoverage(drawn, x, y)) * 255);
        worst = std::max(worst, err);
      }
    EXPECT_NEAR(sum, PolygonArea(drawn), PolygonArea(drawn) * 0.005);
    // The total could hide errors that cancel out, so no single pixel may be off by more than two
    // levels of 255 either.
    EXPECT_LE(worst, 2);
    EXPECT_TRUE(s.MarginsIntact());
  }
}

TEST_F(VectorContext, DiscsAndRingsCoverTheirAreaWithinTheFlatteningTolerance) {
  struct Case {
    double r, inner;
  };
  // Documented tolerance: 0.2 % of the area (cubic circle plus flattening)
  // for discs and for rings at least 4 pixels wide.
  for (const Case& c : {Case{6, 0}, Case{20, 0}, Case{40, 0}, Case{30, 18}, Case{40, 34}}) {
    SCOPED_TRACE(c.r);
    TGuardedSurface s(100, 100);
    IVectorContext* v = s.Dib().GetVectorContext();
    v->FillColor(0xFFFFFFFF);
    v->ResetPath();
    v->AddEllipse(50.3, 49.6, c.r, c.r, 1);
    // The inner circle is added with 0 as its last argument where the outer one has 1, and comes
    // out as a hole.
    if (c.inner > 0) v->AddEllipse(50.3, 49.6, c.inner, c.inner, 0);
    v->DrawPath(0);
    double sum = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) sum += AlphaAt(s, x, y);
    // Radii 30 and 18 give pi * (900 - 324) = 1809.6, and the tolerance is then about 3.6 pixels.
    const double area = kPi * (c.r * c.r - c.inner * c.inner);
    EXPECT_NEAR(sum, area, area * 0.002);
  }
}

// ---- stroke bands --------------------------------------------------------

// Covered fraction of [P, P+1) by the interval [Lo, Hi].
double Overlap(double P, double Lo, double Hi) { return std::max(0.0, std::min(P + 1, Hi) - std::max(P, Lo)); }

TEST_F(VectorContext, StrokeBandsLieBetweenTheirTwoOffsetOutlines) {
  const double k = 0.70710678118;
  struct Case {
    const char* name;
    // The band lies between the offsets a and a - b from the outline, with outward counted as
    // positive.
    double a, b;
  };
  const double t = 1.5;
  const Case cases[] = {
      {"frame LW 1", 1 + t, 1 + k},       {"frame LW 2", 2 + t, 2 + k},
      {"face LW 1", t, t + k},            {"double LW 2", 2 + t, 2 + k + 0.5},
      {"check box 1.2", 0, 1.2},          {"check box 2", 0, 2},
      {"inward unit", -0.5, -1},          {"unit at the outline", 0, -1},
      {"caption / gauge 1", 1, 1 + k},    {"caption / gauge 2.5", 2.5, 2.5 + k},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rectangle outline.
    {
      TGuardedSurface s(64, 48);
      IVectorContext* v = s.Dib().GetVectorContext();
      v->LineColor(0xFFFFFFFF);
      v->StrokeBand(c.a, c.b);
      v->ResetPath();
      v->MoveTo(16.25, 12.5);
      v->LineTo(48.5, 12.5);
      v->LineTo(48.5, 36.25);
      v->LineTo(16.25, 36.25);
      v->ClosePolygon();
      v->DrawPath(1);
      // For "frame LW 1", a = 2.5 and b = 1.707 give the offsets 0.793 to 2.5. The left side at
      // 16.25 then covers 13.75 to 15.457, so pixel 13 is a quarter covered and pixel 14 full. A
      // negative b puts a - b above a, hence the min and max.
      const double lo = std::min(c.a, c.a - c.b), hi = std::max(c.a, c.a - c.b);
      int worst = 0;
      for (int y = 20; y < 30; ++y)  // rows away from the corners: left and right sides
        for (int x = 0; x < 64; ++x) {
          // Outward is to the left on the left side and to the right on the right side, so the
          // offsets are subtracted for one and added for the other.
          const double want = x < 32 ? Overlap(x, 16.25 - hi, 16.25 - lo) : Overlap(x, 48.5 + lo, 48.5 + hi);
          worst = std::max(worst, (int)std::lround(std::fabs(AlphaAt(s, x, y) - want) * 255));
        }
      EXPECT_LE(worst, 2);
      EXPECT_TRUE(s.MarginsIntact());
    }
    // Circle (the gauge): the column through the centre, top and bottom.
    {
      TGuardedSurface s(64, 64);
      IVectorContext* v = s.Dib().GetVectorContext();
      v->LineColor(0xFFFFFFFF);
      v->StrokeBand(c.a, c.b);
      v->ResetPath();
      v->AddEllipse(32, 32, 20, 20, 1);
      v->DrawPath(1);
      const double lo = std::min(c.a, c.a - c.b), hi = std::max(c.a, c.a - c.b);
      int worst = 0;
      for (int y = 0; y < 64; ++y) {
        const double want = y < 32 ? Overlap(y, 32 - 20 - hi, 32 - 20 - lo) : Overlap(y, 52 + lo, 52 + hi);
        // Columns 31 and 32 touch the centre line x = 32 from either side, where the circle runs
        // almost level and a plain interval describes the band.
        for (int x = 31; x <= 32; ++x)
          worst = std::max(worst, (int)std::lround(std::fabs(AlphaAt(s, x, y) - want) * 255));
      }
      EXPECT_LE(worst, 4);  // the arc's sag over one pixel adds to the rounding
      double sum = 0;
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) sum += AlphaAt(s, x, y);
      // With a = 1 and b = 1.707 the ring runs from radius 19.293 to 21 and has an area of about
      // 216. The inner radius is kept from going below zero.
      const double ring = kPi * (std::pow(20 + hi, 2) - std::pow(std::max(0.0, 20 + lo), 2));
      EXPECT_NEAR(sum, ring, ring * 0.01);
    }
  }
}

TEST_F(VectorContext, AZeroBandStrokesNothingAndAWidthReplacesTheBand) {
  TGuardedSurface s(32, 32);
  IVectorContext* v = s.Dib().GetVectorContext();
  v->LineColor(0xFFFFFFFF);
  // With b = 0 both offsets are 2, so the band has no width and leaves no ink.
  v->StrokeBand(2, 0);
  v->ResetPath();
  v->AddEllipse(16, 16, 8, 8, 1);
  v->DrawPath(1);
  EXPECT_EQ(s.Pixel(16, 8), 0u);
  v->LineWidth(2);  // a centred stroke again: [7, 9] around the top
  // Drawing keeps the path, so the same circle can be stroked again without being rebuilt.
  v->DrawPath(1);
  EXPECT_GE(ByteOf(s.Pixel(16, 7), 3), 245);  // the arc sags a little over the pixel
  EXPECT_LE(ByteOf(s.Pixel(16, 9), 3), 10);
}

// ---- compositing ---------------------------------------------------------

struct TComp {
  double r, g, b, a;
};
// Premultiplied results of the operations, with coverage applied as a
// blend towards them.
double Screen(double s, double d, double, double) { return s + d - s * d; }
// The destination picks the branch, and the two agree where 2d = da. With both opaque and s = 0.5,
// d = 0.25 gives 0.25 and d = 0.75 gives 0.75.
double Overlay(double s, double d, double sa, double da) {
  return 2 * d <= da ? 2 * s * d + s * (1 - da) + d * (1 - sa)
                     : sa * da - 2 * (da - d) * (sa - s) + s * (1 - da) + d * (1 - sa);
}
// The same two expressions as in Overlay, but here the source picks the branch; they agree where
// 2s = sa.
double HardLight(double s, double d, double sa, double da) {
  return 2 * s <= sa ? 2 * s * d + s * (1 - da) + d * (1 - sa)
                     : sa * da - 2 * (da - d) * (sa - s) + s * (1 - da) + d * (1 - sa);
}
double Over(double s, double d, double sa, double) { return s + d * (1 - sa); }
double Source(double s, double, double, double) { return s; }

TEST_F(VectorContext, CompositingOperationsFollowTheirFormulas) {
  struct Op {
    int mode;
    double (*f)(double, double, double, double);
    bool unionAlpha;  // alpha: sa + da - sa da (else the operation itself)
  };
  const Op ops[] = {{15, Screen, true}, {16, Overlay, true}, {21, HardLight, true}, {28, Over, true},
                    {0x81, Source, false}};
  struct Pix {
    uint32_t src;  // 0xAABBGGRR straight
    uint8_t dst[4];  // premultiplied B, G, R, A
    double cover;
  };
  const Pix pixels[] = {
      {0xFF2080F0, {40, 120, 200, 255}, 1.0},  {0x80FF4010, {10, 90, 30, 128}, 1.0},
      {0xC0A0A0A0, {200, 20, 100, 230}, 0.5}, {0x40102030, {64, 64, 64, 64}, 0.25},
      {0xFF000000, {255, 255, 255, 255}, 0.75},
  };
  for (const Op& op : ops)
    for (const Pix& p : pixels) {
      SCOPED_TRACE(testing::Message() << "mode " << op.mode << " src " << std::hex << p.src);
      TGuardedSurface s(4, 4);
      // The destination is written straight into the pixel, already premultiplied, so no drawing
      // operation has a part in the starting value.
      std::memcpy(&s.Dib().GetPixelAddress(1, 1)[0], p.dst, 4);
      IVectorContext* v = s.Dib().GetVectorContext();
      v->BlendMode(op.mode);
      v->FillColor(p.src);
      v->ResetPath();
      v->MoveTo(1, 1);
      v->LineTo(2, 1);
      // The rectangle is one pixel wide and p.cover high, so its coverage of pixel (1, 1) is
      // exactly that number.
      v->LineTo(2, 1 + p.cover);
      v->LineTo(1, 1 + p.cover);
      v->ClosePolygon();
      v->DrawPath(0);
      const double sa = ByteOf(p.src, 3) / 255.0;
      // The fill colour is straight with red in its low byte, while the pixel is stored as B, G,
      // R, A, so the bytes are taken in reverse and multiplied by alpha. For 0x80FF4010 that gives
      // 0.502, 0.126 and 0.031.
      const double sc[3] = {ByteOf(p.src, 2) * sa / 255, ByteOf(p.src, 1) * sa / 255, ByteOf(p.src, 0) * sa / 255};
      const double da = p.dst[3] / 255.0;
      const uint8_t* out = s.Dib().GetPixelAddress(1, 1);
      for (int k = 0; k < 4; ++k) {
        const double d = p.dst[k] / 255.0;
        const double f = k == 3 ? (op.unionAlpha ? sa + da - sa * da : sa) : op.f(sc[k], d, sa, da);
        // Coverage moves the pixel part of the way to the full result. For mode 28, source
        // 0xC0A0A0A0 and coverage 0.5, blue starts at 0.784, the full result is 0.666, and 0.725
        // is expected.
        const double want = d + (std::clamp(f, 0.0, 1.0) - d) * p.cover;
        EXPECT_NEAR(out[k] / 255.0, want, 2.5 / 255) << "channel " << k;
      }
    }
}

// ---- clipping, binding, origin ---------------------------------------------

TEST_F(VectorContext, RandomShapesTouchNothingOutsideClipAndBitmap) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> u(-60, 120);
  std::uniform_int_distribution<int> ci(-20, 80);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const bool negative = round % 3 == 0;
    TGuardedSurface s(50, 40, negative);
    // The clip check at the end of the round looks for this value, so that even a faint blend
    // outside the clip is noticed.
    s.SetAll(0x11223344);
    TDIB& d = s.Dib();
    d.MoveOrigin(ci(rng) / 4, ci(rng) / 4, 1);
    // The four edges are independent, so the rectangle may be inverted, empty or partly off the
    // bitmap; such clips are part of the test.
    const TRect clip{ci(rng), ci(rng), ci(rng), ci(rng)};
    d.SetClipRect(clip, 1);
    IVectorContext* v = d.GetVectorContext();
    // Odd rounds use mode 28, even ones a mode from 15 to 21.
    v->BlendMode(round % 2 ? 28 : 15 + round % 7);
    v->FillColor(0xC0FF8040);
    v->LineColor(0xFF20F0F0);
    v->LineWidth(std::fabs(u(rng)) / 10 + 0.5);
    if (round % 4 == 0) {
      v->LinearGradient(u(rng), u(rng), u(rng), u(rng), 1);
      d.SetPaintGradient(0xFF000000, 0xFFFFFFFF, 0, 0, 1);
    }
    v->ResetPath();
    v->MoveTo(u(rng), u(rng));
    for (int i = 0; i < 5; ++i) v->CubicCurveTo(u(rng), u(rng), u(rng), u(rng), u(rng), u(rng));
    v->ClosePolygon();
    v->AddEllipse(u(rng), u(rng), std::fabs(u(rng)), std::fabs(u(rng)), round & 1);
    // Every sixth round draws in mode 5, the others in modes 0 to 3.
    v->DrawPath(round % 6 == 5 ? 5 : round % 4);
    v->Ellipse(u(rng), u(rng), std::fabs(u(rng)), std::fabs(u(rng)));
    v->Line(u(rng), u(rng), u(rng), u(rng));
    EXPECT_TRUE(s.MarginsIntact());
    // The clip that really applies, in view coordinates. It is read back instead of being worked
    // out from the random edges.
    const TRect view = d.GetSafeClip();
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 50; ++x) {
        // The loop runs over bitmap pixels, so the origin is taken off before comparing with the
        // clip, which excludes its right and bottom edges.
        const int vx = x - d.OriginX, vy = y - d.OriginY;
        const bool inClip = vx >= view.Left && vx < view.Right && vy >= view.Top && vy < view.Bottom;
        if (!inClip) {
          ASSERT_EQ(s.Pixel(x, y), 0x11223344u) << x << "," << y;
        }
      }
  }
}

TEST_F(VectorContext, NegativeStrideDrawsIntoRowZeroAtTheHighestAddress) {
  TGuardedSurface s(16, 8, true);
  IVectorContext* v = s.Dib().GetVectorContext();
  v->FillColor(0xFF0000FF);
  v->NoLine();
  v->Rectangle(0, 0, 16, 1);
  for (int x = 0; x < 16; ++x) {
    // The colour 0xFF0000FF has red in its low byte, whereas a pixel read as a number has blue
    // there, so red reads as 0xFFFF0000.
    EXPECT_EQ(s.Pixel(x, 0), 0xFFFF0000u);
    EXPECT_EQ(s.Pixel(x, 1), 0u);
  }
  EXPECT_TRUE(s.MarginsIntact());
}

TEST_F(VectorContext, OriginMovesTheTransformOnlyWithFlagOne) {
  for (int flags : {0, 1}) {
    TGuardedSurface s(32, 32);
    TDIB& d = s.Dib();
    IVectorContext* v = d.GetVectorContext();
    // The context already exists, so this checks that a later move of the origin reaches its
    // transform, and only when the flag asks for it.
    d.MoveOrigin(10, 6, flags);
    v->FillColor(0xFFFFFFFF);
    v->NoLine();
    v->Rectangle(0, 0, 2, 2);
    const int x = flags ? 10 : 0, y = flags ? 6 : 0;
    EXPECT_EQ(s.Pixel(x, y), 0xFFFFFFFFu) << flags;
    // The place where the square would be under the other flag has to stay empty.
    EXPECT_EQ(s.Pixel(flags ? 0 : 10, flags ? 0 : 6), 0u) << flags;
  }
}

TEST_F(VectorContext, HitTestsSeeInsideOutsideAndHoles) {
  TGuardedSurface s(64, 64);
  TDIB& d = s.Dib();
  d.MoveOrigin(4, 4, 1);
  IVectorContext* v = d.GetVectorContext();
  v->ResetPath();
  v->AddEllipse(30, 30, 20, 20, 1);
  v->AddEllipse(30, 30, 8, 8, 0);
  struct Probe {
    int x, y;
    bool inside;
  };
  // Probes are bitmap pixels and the origin is at 4, so the rings' centre is at 34. A distance of
  // 15 or 12 lies in the ring between radius 8 and 20, 0 lies in the hole, and 25 is outside.
  for (const Probe& p : {Probe{34 + 15, 34, true}, Probe{34, 34, false}, Probe{34 + 25, 34, false},
                         Probe{34, 34 - 12, true}, Probe{200, -100, false}})
    EXPECT_EQ(v->HitTest(p.x, p.y, 0) != 0, p.inside) << p.x << "," << p.y;
}

TEST_F(VectorContext, OnlyNonEmpty32BitSurfacesAreBound) {
  // 24 bpp: the rasteriser would write four bytes a pixel; nothing is drawn.
  std::unique_ptr<TDIB> d24(TDIB::CreateSized(10, 10, 24, true));
  IVectorContext* v = d24->GetVectorContext();
  v->FillColor(0xFFFFFFFF);
  v->Ellipse(5, 5, 40, 40);
  // Ten pixels of three bytes make the 30 bytes of a row that are checked.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(static_cast<uint8_t*>(d24->Image->Bits)[y * d24->Stride + x], 0);
  // A 32-bit surface whose stride is shorter than its rows.
  std::vector<uint32_t> mem(64, 0);
  // The stride is 16 bytes, but eight 32-bit pixels need 32, so rows would overlap; such a surface
  // must not be drawn on.
  std::unique_ptr<TDIB> shortRows(TDIB::CreateOnBits(mem.data(), 8, 8, 16, 32));
  IVectorContext* w = shortRows->GetVectorContext();
  w->FillColor(0xFFFFFFFF);
  w->Rectangle(0, 0, 8, 8);
  for (uint32_t p : mem) ASSERT_EQ(p, 0u);
}

TEST_F(VectorContext, BadInputDrawsNothingAndNeverLeavesTheBitmap) {
  const double inf = INFINITY, nan = NAN;
  TGuardedSurface s(32, 32);
  IVectorContext* v = s.Dib().GetVectorContext();
  v->FillColor(0xFFFFFFFF);
  v->LineColor(0xFFFFFFFF);
  v->Ellipse(nan, 10, 5, 5);
  v->Ellipse(10, 10, inf, 5);
  v->Rectangle(-1e300, -1e300, 1e300, 1e300);
  v->LineWidth(nan);
  v->Line(0, 0, 30, 30);
  // The stroke colour is opaque, so the line after each bad width would show if that width were
  // replaced by a visible one.
  v->LineWidth(-3);
  v->Line(0, 0, 30, 30);
  // A bad scale or rotation must leave the transform as it was, because the clipped rectangles
  // below are expected at their plain coordinates.
  v->Scale(inf, 1);
  v->Rotate(nan);
  v->RadialGradient(10, 10, 0, 1);  // a zero radius still renders
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(s.Pixel(x, y), 0u) << x << "," << y;
  // A degenerate path draws nothing or a dot.
  v->LineWidth(1);
  v->ResetPath();
  v->MoveTo(5, 5);
  v->LineTo(nan, 7);
  v->LineTo(5, 5);
  v->DrawPath(2);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (std::abs(x - 5) > 1 || std::abs(y - 5) > 1) {
        ASSERT_EQ(s.Pixel(x, y), 0u) << x << "," << y;
      }
  // A solid colour takes the place of the radial gradient set above.
  v->FillColor(0xFFFFFFFF);
  v->ClipBox(10, 10, 10, 20);  // empty: nothing
  v->Rectangle(0, 0, 32, 32);
  EXPECT_EQ(s.Pixel(10, 15), 0u);
  v->ClipBox(10, 10, 12, 12);  // half-open
  v->Rectangle(0, 0, 32, 32);
  EXPECT_NE(s.Pixel(11, 11), 0u);
  EXPECT_EQ(s.Pixel(12, 11), 0u);
  EXPECT_EQ(s.Pixel(11, 12), 0u);
  EXPECT_TRUE(s.MarginsIntact());
}

// ---- paints --------------------------------------------------------------

TEST_F(VectorContext, GradientsReachTheirEndsAndTablesAreClamped) {
  TGuardedSurface s(256, 24);
  TDIB& d = s.Dib();
  IVectorContext* v = d.GetVectorContext();
  d.SetPaintGradient(0xFF000000, 0xFFFFFFFF, 0, 0, 1);
  // Each entry packs four signed 16-bit lanes, blue lowest and alpha highest, each holding the
  // channel value times 128. A full channel is 255 * 128 = 32640, or 0x7F80.
  const uint64_t* t = v->PaintTable(1);
  EXPECT_EQ(t[0], 0x7F80000000000000ull);    // alpha lane 255 x 128
  EXPECT_EQ(t[255], 0x7F807F807F807F80ull);  // every lane 255 x 128
  v->LinearGradient(0, 0, 255, 0, 1);
  v->NoLine();
  v->Rectangle(0, 0, 256, 8);
  EXPECT_EQ(s.Pixel(0, 4), 0xFF000000u);
  EXPECT_EQ(s.Pixel(255, 4), 0xFFFFFFFFu);
  EXPECT_EQ(ByteOf(s.Pixel(128, 4), 0), 129);  // centre 128.5 of 255 units: entry 129
  // A vertical gradient (a quarter-turn mapping) is a gradient too.
  v->LinearGradient(0, 0, 0, 8, 1);
  v->Rectangle(0, 0, 4, 8);
  EXPECT_EQ(s.Pixel(1, 0), 0xFF101010u);  // centre 0.5 of 8 units: entry 16
  EXPECT_EQ(s.Pixel(1, 7), 0xFFF0F0F0u);  // 7.5: entry 240
  // The mapping must be set back to the horizontal one, as the vertical one would stay in force.
  v->LinearGradient(0, 0, 255, 0, 1);
  // Lanes beyond 0..32640 are clamped.
  uint64_t* w = v->PaintTable(1);
  for (int i = 0; i < 256; ++i) w[i] = 0x7FFF7FFF80007FFFull;  // A, R over; G under; B over
  v->Rectangle(0, 8, 256, 16);
  // 0x7FFF is cut to 32640 and reads as 255, while 0x8000 is negative as a signed lane and becomes
  // 0. This leaves alpha, red and blue full and green empty.
  EXPECT_EQ(s.Pixel(100, 12), 0xFFFF00FFu);
  // A solid colour replaces the gradient; the table stays for later.
  v->FillColor(0xFF00FF00);
  v->Rectangle(0, 16, 256, 24);
  EXPECT_EQ(s.Pixel(7, 20), 0xFF00FF00u);
  // The solid fill must not write to the table, so the raw values stored above are still there,
  // not their clamped forms.
  EXPECT_EQ(v->PaintTable(1)[3], 0x7FFF7FFF80007FFFull);
}

TEST_F(VectorContext, PaintTableRoutinesFillTheirEntries) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(4, 4, 32, true));
  IVectorContext* v = d->GetVectorContext();
  // Reads lane k of entry i as a signed number; lane 0 takes the colour's low byte and lane 3 its
  // alpha.
  auto lane = [&](int slot, int i, int k) { return (int)(int16_t)(v->PaintTable(slot)[i] >> (16 * k)); };
  // Three colours split at 100: the second colour starts the upper part.
  d->SetPaintGradient3(0xFF000000, 0xFF808080, 0xFFFFFFFF, 100, 0, 0, 0, 0);
  EXPECT_EQ(lane(0, 0, 0), 0);
  EXPECT_EQ(lane(0, 100, 1), 128 * 128);
  EXPECT_EQ(lane(0, 255, 2), 255 * 128);
  // A shade keeps the colour's alpha and moves R, G, B from Low to High.
  d->SetPaintShade(0x40102030, 0, 10, -10, 0, 1);
  // The low byte 0x30 is 48, so the first entry holds (48 + 10) * 128 = 7424. At the other end the
  // byte 0x10 gives (16 - 10) * 128 = 768.
  EXPECT_EQ(lane(1, 0, 0), (0x30 + 10) * 128);
  EXPECT_EQ(lane(1, 255, 2), (0x10 - 10) * 128);
  EXPECT_EQ(lane(1, 77, 3), 0x40 * 128);
  // From an index on; the entries before it repeat that entry.
  d->SetPaintShadeFrom(0xFF808080, 179, 20, 0, 0.5f, 1);
  for (int i = 0; i < 179; ++i) ASSERT_EQ(v->PaintTable(1)[i], v->PaintTable(1)[179]) << i;
  // The shade starts at its full strength of 20 in entry 179, 148 * 128 = 18944, and has faded to
  // the plain colour by entry 255.
  EXPECT_EQ(lane(1, 179, 0), (0x80 + 20) * 128);
  EXPECT_EQ(lane(1, 255, 1), 0x80 * 128);
}

TEST_F(VectorContext, ScaleAndRotateAboutAPointInViewCoordinates) {
  TGuardedSurface s(40, 40);
  TDIB& d = s.Dib();
  d.MoveOrigin(5, 5, 1);
  IVectorContext* v = d.GetVectorContext();
  d.ScaleAboutPoint(10, 10, 2, 2, 1, 0);  // (10, 10)-(12, 12) becomes (11, 10)-(15, 14) in view
  v->FillColor(0xFFFFFFFF);
  v->NoLine();
  v->Rectangle(10, 10, 12, 12);
  // In view coordinates the square is (11, 10)-(15, 14). The origin adds 5 to both, so it fills
  // columns 16 to 19 and rows 15 to 18.
  EXPECT_EQ(s.Pixel(16, 15), 0xFFFFFFFFu);
  EXPECT_EQ(s.Pixel(19, 18), 0xFFFFFFFFu);
  EXPECT_EQ(s.Pixel(20, 15), 0u);
  EXPECT_EQ(s.Pixel(15, 15), 0u);
  // Takes the transform back to the origin alone; otherwise the rotation would be combined with
  // the scaling above.
  d.SyncVectorOrigin();
  d.RotateAboutPoint(20, 20, (Single)(kPi / 2), 0, 0);  // (20, 20)-(24, 21) turns to (19, 20)-(20, 24)
  v->Rectangle(20, 20, 24, 21);
  EXPECT_EQ(s.Pixel(24, 27), 0xFFFFFFFFu);
  // Without the turn, the rectangle would have covered this pixel.
  EXPECT_EQ(s.Pixel(27, 25), 0u);
}

TEST_F(VectorContext, EllipticGradientReachesTheRectanglesCorners) {
  // A 40 x 20 rectangle centred on (20.5, 10.5): its corners are pixel centres.
  TGuardedSurface s(48, 28);
  TDIB& d = s.Dib();
  IVectorContext* v = d.GetVectorContext();
  d.SetPaintGradient(0xFF000000, 0xFFFFFFFF, 0, 0, 1);
  // The radius is 14.14 down and twice that across. The corner pixel (40, 20) is 20 right of and
  // 10 below the centre, and sqrt((20 / 2)^2 + 10^2) is 14.14 too, so it gets the last colour.
  // Pixel (39, 19) comes to 13.09, about 93 % of the way.
  v->EllipticGradient(20.5, 10.5, std::sqrt(2.0) * 10, 0, 2, 1);
  v->NoLine();
  v->Rectangle(0, 0, 48, 28);
  struct Probe {
    int x, y, lo, hi;
  };
  for (const Probe& p : {Probe{40, 20, 255, 255}, Probe{0, 0, 255, 255}, Probe{40, 0, 255, 255},
                         Probe{20, 10, 0, 0}, Probe{39, 19, 200, 250}})
    EXPECT_TRUE(ByteOf(s.Pixel(p.x, p.y), 0) >= p.lo && ByteOf(s.Pixel(p.x, p.y), 0) <= p.hi)
        << p.x << "," << p.y << " " << ByteOf(s.Pixel(p.x, p.y), 0);
}

TEST_F(VectorContext, NoLineDrawsAnEllipseWithoutOutline) {
  TGuardedSurface s(40, 40);
  IVectorContext* v = s.Dib().GetVectorContext();
  v->LineColor(0xFFFF0000);
  v->FillColor(0xFF0000FF);
  v->LineWidth(3);
  // Switches the outline off although a colour and a width are set. A 3-pixel outline would reach
  // from 8.5 to 11.5 at the top and show in both pixels checked below.
  v->NoLine();
  v->Ellipse(20, 20, 10, 10);
  EXPECT_EQ(s.Pixel(20, 11), 0xFFFF0000u);  // fill colour right up to the edge, no blue outline
  EXPECT_EQ(ByteOf(s.Pixel(20, 8), 3), 0);
}

// A rectangle (10.5, 5)-(30.5, 15) in the given paints with a stroke band,
// rendered in Mode.
std::unique_ptr<TGuardedSurface> BandedFace(int Mode, uint32_t Fill, uint32_t Line, double A, double B,
                                            double Left = 10.5, double Right = 30.5) {
  auto s = std::make_unique<TGuardedSurface>(40, 20);
  IVectorContext* v = s->Dib().GetVectorContext();
  v->FillColor(Fill);
  v->LineColor(Line);
  v->StrokeBand(A, B);
  v->ResetPath();
  v->MoveTo(Left, 5);
  v->LineTo(Right, 5);
  v->LineTo(Right, 15);
  v->LineTo(Left, 15);
  v->ClosePolygon();
  v->DrawPath(Mode);
  return s;
}

TEST_F(VectorContext, ModeFiveBlendsNoSeamTwice) {
  // Mode 2 blends the fill under the stroke's inner edge; mode 5 does not:
  // with a stroke band [0, 2] just outside the face, the seam pixel is
  // covered once, by fill and band together.
  auto five = BandedFace(5, 0xFFFFFFFF, 0xFFFFFFFF, 2, 2), two = BandedFace(2, 0xFFFFFFFF, 0xFFFFFFFF, 2, 2);
  EXPECT_EQ(five->Pixel(10, 10), 0xFFFFFFFFu);    // half fill + half band: exactly covered
  // The fill covers half of the pixel and the stroke then half of what is left: 0.5 + 0.5 * 0.5 =
  // 0.75, or 191.
  EXPECT_LT(ByteOf(two->Pixel(10, 10), 3), 200);  // fill, then the stroke over its edge
  EXPECT_EQ(five->Pixel(20, 10), 0xFFFFFFFFu);
  // With translucent paints, mode 5's seam pixel equals its neighbours.
  auto step = [](int mode) {
    auto s = BandedFace(mode, 0x80FFFFFF, 0x80FFFFFF, 2, 2);
    return ByteOf(s->Pixel(10, 10), 3) - ByteOf(s->Pixel(20, 10), 3);
  };
  EXPECT_LE(std::abs(step(5)), 1);
  // Two layers of about 0.25 alpha give 0.44, or 112, at the seam against 128 inside the face, so
  // mode 2 shows a step of about 16.
  EXPECT_GT(std::abs(step(2)), 8);
  // Where the band [-2, 2] lies over the face, mode 5 shows the line paint alone.
  auto over = BandedFace(5, 0xFF0000FF, 0xFFFF0000, 2, 4, 10, 30);
  EXPECT_EQ(over->Pixel(11, 10), 0xFF0000FFu);  // blue band inside the face's edge
  EXPECT_EQ(over->Pixel(20, 10), 0xFFFF0000u);  // red face
}

// ---- factory, resolution, outlines ---------------------------------------

// A rasteriser that records what the surface asks of it.
struct TRecording final : IVectorContext {
  // The factory takes no arguments, so the logs are reached through static pointers. They must
  // point to live vectors before a surface makes its first recorded call.
  static std::vector<std::string>* Log;
  static std::vector<double>* Numbers;
  // The factory creates the object with new, so releasing it means deleting it.
  void Release() override { delete this; }
  void DisplayScale(double V) override {
    Log->push_back("scale");
    Numbers->push_back(V);
  }
  void MoveTo(double X, double Y) override { Add("move", {X, Y}); }
  void LineTo(double X, double Y) override { Add("line", {X, Y}); }
  void CubicCurveTo(double A, double B, double C, double D, double E, double F) override {
    Add("cubic", {A, B, C, D, E, F});
  }
  void ClosePolygon() override { Log->push_back("close"); }
  // The name goes to one list and the coordinates to the other, in call order, so a test can
  // compare the sequence and the numbers separately.
  void Add(const char* n, std::initializer_list<double> v) {
    Log->push_back(n);
    Numbers->insert(Numbers->end(), v);
  }
};
std::vector<std::string>* TRecording::Log = nullptr;
std::vector<double>* TRecording::Numbers = nullptr;

class RecordedVectorContext : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = VectorFactory;
    // A lambda without captures converts to the plain function pointer that VectorFactory holds.
    VectorFactory = [] { return static_cast<IVectorContext*>(new TRecording()); };
    TRecording::Log = &log;
    TRecording::Numbers = &numbers;
  }
  // The logs end with the fixture, so the factory is put back before another test can create a
  // surface that writes to them. The metrics hook is cleared for every test, though only one sets
  // it.
  void TearDown() override {
    VectorFactory = saved_;
    MainDispMetricsHook = nullptr;
  }
  std::vector<std::string> log;
  std::vector<double> numbers;
  TAggCreateInstance saved_ = nullptr;
};

// Global because the hook's lambda captures nothing and must still return its address.
TDispMetricsBase gMain;

TEST_F(RecordedVectorContext, DisplayScaleIsSetOnlyAbove144PPI) {
  MainDispMetricsHook = [] { return &gMain; };
  struct Case {
    Integer ppi;
    bool called;
    double value;
  };
  for (const Case& c : {Case{96, false, 0}, Case{144, false, 0}, Case{192, true, 1.5}}) {
    log.clear();
    numbers.clear();
    gMain.SetPPI(96, c.ppi, true);
    // The scale is passed on when a surface first gets its context, so each resolution needs a new
    // surface.
    std::unique_ptr<TDIB> d(TDIB::CreateSized(8, 8, 32, true));
    d->GetVectorContext();
    // At 144 itself the scale is still left alone; when it is set, that has to be the first
    // recorded call.
    EXPECT_EQ(!log.empty() && log[0] == "scale", c.called) << c.ppi;
    if (c.called) {
      EXPECT_DOUBLE_EQ(numbers[0], c.value);
    }
  }
}

TEST_F(RecordedVectorContext, PlainCornersGiveARectangle) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(8, 8, 32, true));
  // Zeroed, so all four corners have no radius and each adds a single point, clockwise from the
  // top left.
  TFrameShapePath shape{};
  shape.Left = 1;
  shape.Top = 2;
  shape.Right = 30;
  shape.Bottom = 20;
  d->AddRoundRectPath(shape);
  EXPECT_EQ(log, (std::vector<std::string>{"move", "line", "line", "line", "close"}));
  EXPECT_EQ(numbers, (std::vector<double>{1, 2, 30, 2, 30, 20, 1, 20}));
}

TEST_F(RecordedVectorContext, RoundCornerIsTheCubicQuarterCircle) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(8, 8, 32, true));
  TFrameShapePath shape{};
  shape.Left = 0;
  shape.Top = 0;
  shape.Right = 40;
  shape.Bottom = 30;
  // Only the first corner, the top left, is rounded; the others keep a zero radius.
  shape.RadiusX[0] = shape.RadiusY[0] = 10;
  shape.Tension[0] = 1;
  shape.Kind[0] = 1;
  d->AddRoundRectPath(shape);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "move");
  EXPECT_EQ(log[1], "cubic");
  // From (0, 10) to (10, 0), controls 10 x (1 - 0.5523) from the ends.
  const double k = 10 * (1 - 4.0 / 3.0 * (std::sqrt(2.0) - 1));
  const double want[8] = {0, 10, 0, k, k, 0, 10, 0};
  // The first eight numbers are the two of the move and the six of the cubic. The tolerance allows
  // for a constant held in single precision.
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(numbers[(size_t)i], want[i], 1e-5) << i;
  EXPECT_NEAR(CircleArcConstant, 0.4477152f, 1e-6);
}

TEST(VectorFactoryMissing, SurfacesGetAnInertObject) {
  // The factory is global, so it is kept here and put back at the end for the other tests.
  const TAggCreateInstance saved = VectorFactory;
  VectorFactory = nullptr;
  std::unique_ptr<TDIB> d(TDIB::CreateSized(8, 8, 32, true));
  IVectorContext* v = d->GetVectorContext();
  ASSERT_NE(v, nullptr);
  // Callers get an object they can call, while the surface's own field stays null to show that no
  // rasteriser is attached.
  EXPECT_EQ(d->VectorContext, nullptr);
  v->FillColor(0xFFFFFFFF);
  v->Ellipse(4, 4, 4, 4);
  // The surface's own paint and drawing routines also go through the context, so they have to work
  // with the inert object and leave the pixels at zero.
  d->SetPaintGradient(0, 0xFFFFFFFF, 0, 0, 1);
  d->DrawRingedDisc(4, 4, 3, 1);
  EXPECT_EQ(v->HitTest(4, 4, 0), 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(*reinterpret_cast<uint32_t*>(d->GetPixelAddress(x, y)), 0u);
  VectorFactory = saved;
}

}  // namespace
