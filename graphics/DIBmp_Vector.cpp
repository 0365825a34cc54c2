// TDIB's vector context: the rasteriser object kept in step with the
// surface's pixels, clip and origin; paint tables; the ringed disc and the
// outline of rectangles with shaped corners.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "audio/dsp/DSP_IPP.h"
#include "graphics/DIBmp_AGG.h"
#include "graphics/DispMetricsBase.h"
#include "graphics/DIBmp_Internal.h"
#include "graphics/RGBAlphaColorFillDIBRect.h"

namespace {

int32_t ClampInt(int64_t v) { return (int32_t)std::clamp<int64_t>(v, INT_MIN, INT_MAX); }

// The sums run in 64 bits and then saturate, so a Right of INT_MAX with an OriginX of 10 stays
// INT_MAX and does not wrap negative. The context must exist.
void SyncClipBox(TDIB* D) {
  const TRect& c = D->ClipRect;
  D->VectorContext->ClipBox(ClampInt((int64_t)c.Left + D->OriginX), ClampInt((int64_t)c.Top + D->OriginY),
                            ClampInt((int64_t)c.Right + D->OriginX), ClampInt((int64_t)c.Bottom + D->OriginY));
}

Single ByteOf(uint32_t c, int k) { return (Single)((c >> (8 * k)) & 0xFF); }

// Builds entries of a table through a 16-bit staging copy (the table is
// an array of 64-bit entries).
struct TRampTable {
  // Four 16-bit channels for each of 256 entries. Store copies the whole array, so entries that no
  // Ramp call filled reach the table as zero.
  int16_t v[256 * 4] = {};
  void Ramp(Integer First, Integer Count, const Single Base[4], const Single Delta[4], Single Curve, Byte Flags) {
    if (Count > 0) BuildColourRamp(v + 4 * First, Count, Base, Delta, Curve, Flags);
  }
  void Store(uint64_t* Table) const { std::memcpy(Table, v, sizeof(v)); }
};

// The factor 128 takes 255 to 32640, which still fits a signed 16-bit channel. A channel going
// from 16 to 48 gives base 2048 and delta 4096.
void Ramp(uint32_t From, uint32_t To, Single Base[4], Single Delta[4]) {
  for (int k = 0; k < 4; ++k) {
    Base[k] = ByteOf(From, k) * 128;
    Delta[k] = ByteOf(To, k) * 128 - Base[k];
  }
}

// Low and High are offsets on the three lower bytes, while the top byte stays constant. A byte of
// 100 with Low -20 and High 30 runs from 80 to 130: base 10240, delta 6400.
void Shade(uint32_t Colour, Single Low, Single High, Single Base[4], Single Delta[4]) {
  for (int k = 0; k < 3; ++k) {
    Base[k] = (ByteOf(Colour, k) + Low) * 128;
    Delta[k] = (High - Low) * 128;
  }
  Base[3] = ByteOf(Colour, 3) * 128;
  Delta[3] = 0;
}

}  // namespace

namespace dib_internal {

// Free and SyncClip use the context untested and so need one to exist; the other two return when
// there is none.
void ConnectVectorHooks() {
  DIBVectorHooks.Free = [](TDIB* D) { D->VectorContext->Release(); };
  DIBVectorHooks.SyncClip = SyncClipBox;
  DIBVectorHooks.SyncTransform = [](TDIB* D) { D->SyncVectorOrigin(); };
  DIBVectorHooks.Rebind = [](TDIB* D) { D->BindVectorPixels(); };
}

}  // namespace dib_internal

void TDIB::CreateVectorContext() {
  if (VectorContext || !VectorFactory) return;
  VectorContext = VectorFactory();
  if (!VectorContext) return;
  const TDispMetricsBase* main = GetMainDispMetricsBase();
  const Single scaled = (Single)(main ? main->TruePPI : 96) * 2.0f / 3.0f;
  // Applies only above a TruePPI of 144: 192 gives 128 here and a display scale of 1.5.
  if (scaled > 96.0f) VectorContext->DisplayScale(192.0 / scaled);
  BindVectorPixels();
  // The clip is set to its present value and the origin moved by zero, which brings the new
  // context in step with state set before it existed.
  SetClipRect(ClipRect, 3);
  MoveOrigin(0, 0, 3);
}

// The drawing methods use the result without a null test, so a surface that can get no context
// hands out the inert one, without starting a write.
IVectorContext* TDIB::GetVectorContext() {
  if (!VectorContext) CreateVectorContext();
  if (!VectorContext) return InertVectorContext();
  BeginWrite();
  return VectorContext;
}

void TDIB::FreeVectorContext() { dib_internal::FreeVectorContext(this); }

void TDIB::BindVectorPixels() {
  if (!VectorContext) return;
  auto* bits = static_cast<uint8_t*>(External ? ExternalBits : Image->Bits);
  // A surface without usable 32-bit pixels detaches the context, so it keeps no pointer to an
  // earlier buffer.
  if (BitCount != 32 || !bits || Width <= 0 || Height <= 0)
    VectorContext->Attach(nullptr, 0, 0, 0);
  else
    VectorContext->Attach(bits, Width, Height, Stride);
}

void TDIB::SyncVectorOrigin() {
  if (!VectorContext) return;
  // The reset also drops any scaling or rotation added since the last sync.
  VectorContext->ResetTransform();
  VectorContext->Translate(OriginX, OriginY);
}

// The transform already holds the origin, so the pivot includes it. With OriginX 100, X 10, SX 2
// and DX 0, a point at 15 goes to 115, 5, 10 and then 120, which is 20 from the origin. Repeated
// calls add up until SyncVectorOrigin resets them.
void TDIB::ScaleAboutPoint(Single X, Single Y, Single SX, Single SY, Single DX, Single DY) {
  IVectorContext* v = GetVectorContext();
  v->Translate(-(OriginX + X), -(OriginY + Y));
  v->Scale(SX, SY);
  v->Translate(OriginX + X + DX, OriginY + Y + DY);
}

void TDIB::RotateAboutPoint(Single X, Single Y, Single Angle, Single DX, Single DY) {
  IVectorContext* v = GetVectorContext();
  v->Translate(-(OriginX + X), -(OriginY + Y));
  v->Rotate(Angle);
  v->Translate(OriginX + X + DX, OriginY + Y + DY);
}

void TDIB::SetPaintGradient(uint32_t Colour1, uint32_t Colour2, Single Curve, Integer Flags, Integer Slot) {
  uint64_t* table = GetVectorContext()->PaintTable(Slot);
  if (!table) return;
  Single base[4], delta[4];
  Ramp(Colour1, Colour2, base, delta);
  TRampTable t;
  t.Ramp(0, 256, base, delta, Curve, (Byte)Flags);
  t.Store(table);
}

void TDIB::SetPaintGradient3(uint32_t Colour1, uint32_t Colour2, uint32_t Colour3, Integer Split, Single Curve1,
                             Single Curve2, Integer Flags, Integer Slot) {
  uint64_t* table = GetVectorContext()->PaintTable(Slot);
  if (!table) return;
  // A Split of 64 puts the first ramp in entries 0 to 63 and the second in 64 to 255. At 0 or 256
  // one ramp has no entries and is skipped.
  const Integer split = std::clamp<Integer>(Split, 0, 256);
  Single base[4], delta[4];
  TRampTable t;
  Ramp(Colour1, Colour2, base, delta);
  t.Ramp(0, split, base, delta, Curve1, (Byte)Flags);
  Ramp(Colour2, Colour3, base, delta);
  t.Ramp(split, 256 - split, base, delta, Curve2, (Byte)Flags);
  t.Store(table);
}

void TDIB::SetPaintShade(uint32_t Colour, Integer Flags, Single Low, Single High, Single Curve, Integer Slot) {
  uint64_t* table = GetVectorContext()->PaintTable(Slot);
  if (!table) return;
  Single base[4], delta[4];
  Shade(Colour, Low, High, base, delta);
  TRampTable t;
  t.Ramp(0, 256, base, delta, Curve, (Byte)Flags);
  t.Store(table);
}

void TDIB::SetPaintShadeFrom(uint32_t Colour, Integer Index, Single Low, Single High, Single Curve, Integer Slot) {
  uint64_t* table = GetVectorContext()->PaintTable(Slot);
  if (!table) return;
  // Capped at 255 so that at least one entry is ramped, because the entries below Index are filled
  // from that one. Index 100 ramps 156 entries and copies entry 100 into 0 to 99.
  const Integer index = std::clamp<Integer>(Index, 0, 255);
  Single base[4], delta[4];
  Shade(Colour, Low, High, base, delta);
  TRampTable t;
  t.Ramp(index, 256 - index, base, delta, Curve, 2);
  t.Store(table);
  if (index == 0) return;
  const auto first = (Ipp64s)table[index];
  // The IPP entry may be null or fail; the plain fill then gives the same result.
  if (!ippsSet_64s || ippsSet_64s(first, reinterpret_cast<Ipp64s*>(table), index) != ippStsNoErr)
    std::fill(table, table + index, table[index]);
}

void TDIB::DrawRingedDisc(double X, double Y, double Radius, double Width) {
  IVectorContext* v = GetVectorContext();
  v->ResetPath();
  v->AddEllipse(X, Y, Radius + Width, Radius + Width, 1);
  // The ring's inner edge lies under the disc drawn next. Radius 10 and Width 2 give a ring from
  // about 9.29 to 12, and the disc out to 10 overlaps it, leaving no gap.
  v->AddEllipse(X, Y, Radius - 0.70710678118, Radius - 0.70710678118, 0);
  v->DrawPath(3);
  v->ResetPath();
  v->AddEllipse(X, Y, Radius, Radius, 1);
  v->DrawPath(0);
}

namespace {

// Rows m0..m5 of the corner kinds 2..13.
const Single kCornerRows[12][6] = {
    {1.0f, 0.5f, 0, 0, 1.0f, 0.5f}, {0.5f, 1.0f, 0, 0, 0.5f, 1.0f}, {0, 1.0f, 0, -1.0f, 0, 1.0f},
    {1.0f, 0, -1.0f, 0, 1.0f, 0},   {0, 0, 1.0f, -1.0f, 0, 0},      {0, 0, -1.0f, 1.0f, 0, 0},
    {1.0f, 0.5f, 0, 0, 1.0f, 0.5f}, {0.5f, 1.0f, 0, 0, 0.5f, 1.0f}, {1.0f, 0, 0, 0, 1.0f, 0},
    {0, 1.0f, 0, 0, 0, 1.0f},       {1.0f, 1.0f, 0, 0, 1.0f, 1.0f}, {1.0f, 1.0f, 0, 0, 0, 0},
};

// Lays the outline, skipping segments that end within 1.5e-5 of the last
// point in both coordinates.
class TOutlineBuilder {
 public:
  explicit TOutlineBuilder(IVectorContext* V) : v_(V) {}
  void Move(double X, double Y) {
    v_->MoveTo(X, Y);
    x_ = X;
    y_ = Y;
  }
  // A skipped segment leaves the stored point alone, so a run of tiny steps is measured from the
  // last point laid and cannot drift.
  void Line(double X, double Y) {
    if (Near(X, Y)) return;
    v_->LineTo(X, Y);
    x_ = X;
    y_ = Y;
  }
  void Cubic(double C1X, double C1Y, double C2X, double C2Y, double X, double Y) {
    // Only the end point counts, so a curve returning to its start is dropped whatever its
    // controls are.
    if (Near(X, Y)) return;
    v_->CubicCurveTo(C1X, C1Y, C2X, C2Y, X, Y);
    x_ = X;
    y_ = Y;
  }

 private:
  bool Near(double X, double Y) const { return std::fabs(X - x_) <= 1.5e-5 && std::fabs(Y - y_) <= 1.5e-5; }
  IVectorContext* v_;
  double x_ = 0, y_ = 0;
};

// kx, ky is the corner itself, sx and sy are signs pointing into the rectangle, and rx, ry are the
// radii. H lies on the horizontal edge and V on the vertical one: a right edge at 200 with rx 8
// puts H at 192.
struct TCorner {
  double kx, ky, sx, sy, rx, ry, t;
  int kind;
  double Hx() const { return kx + sx * rx; }
  double Vy() const { return ky + sy * ry; }
};

// One corner from V to H, or from H to V when Reverse.
void AddCorner(TOutlineBuilder& b, const TCorner& c, bool Reverse) {
  const double hx = c.Hx(), hy = c.ky, vx = c.kx, vy = c.Vy();
  if (c.kind == 0) {
    Reverse ? b.Line(vx, vy) : b.Line(hx, hy);
    return;
  }
  const double k = CircleArcConstant;
  // Tension 0 puts both controls on the corner itself; larger values move them along the edges
  // towards V and H.
  if (c.kind == 1) {
    const double ax = c.kx, ay = c.ky + c.sy * c.ry * c.t * k;  // control beside V
    const double bx = c.kx + c.sx * c.rx * c.t * k, by = c.ky;  // control beside H
    Reverse ? b.Cubic(bx, by, ax, ay, vx, vy) : b.Cubic(ax, ay, bx, by, hx, hy);
    return;
  }
  const Single* m = kCornerRows[std::min(c.kind, 13) - 2];
  // The smaller radius sets the reach on both axes: radii 20 and 10 with tension 0.5 give 5.
  const double h = std::min(std::fabs(c.rx), std::fabs(c.ry)) * c.t;
  const double a = c.kx + c.sx * (c.rx - h * m[0]), bb = c.ky + c.sy * (c.ry - h * m[1]);
  const double cc = c.kx - c.sx * h * m[2], d = c.ky - c.sy * h * m[3];
  const double e = c.kx + c.sx * (c.rx - h * m[4]), f = c.ky + c.sy * (c.ry - h * m[5]);
  // The join is the midpoint of the controls on either side of it, so the two cubics meet without
  // a kink.
  const double mx = (cc + a) / 2, my = (d + bb) / 2;
  // The same control points in the opposite order, so both directions trace one curve.
  if (Reverse) {
    b.Cubic(e, d, a, d, mx, my);
    b.Cubic(cc, bb, cc, f, vx, vy);
  } else {
    b.Cubic(cc, f, cc, bb, mx, my);
    b.Cubic(a, d, e, d, hx, hy);
  }
}

}  // namespace

void TDIB::AddRoundRectPath(const TFrameShapePath& S) {
  IVectorContext* v = GetVectorContext();
  const double kx[4] = {S.Left, S.Right, S.Right, S.Left}, ky[4] = {S.Top, S.Top, S.Bottom, S.Bottom};
  const double sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
  TCorner c[4];
  for (int i = 0; i < 4; ++i) c[i] = {kx[i], ky[i], sx[i], sy[i], S.RadiusX[i], S.RadiusY[i], S.Tension[i], S.Kind[i]};
  v->ResetPath();
  TOutlineBuilder b(v);
  // Runs from the top left corner through top right and bottom right to bottom left. Every second
  // corner is reversed because the path reaches it along a horizontal edge, at H. ClosePolygon
  // supplies the left side.
  b.Move(c[0].kx, c[0].Vy());
  AddCorner(b, c[0], false);
  b.Line(c[1].Hx(), c[1].ky);
  AddCorner(b, c[1], true);
  b.Line(c[2].kx, c[2].Vy());
  AddCorner(b, c[2], false);
  b.Line(c[3].Hx(), c[3].ky);
  AddCorner(b, c[3], true);
  v->ClosePolygon();
}
