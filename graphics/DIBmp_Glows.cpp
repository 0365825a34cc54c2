// Glows, soft rings and angular patterns: halos, radial glows, feathered and
// cut rings, and the angular pattern of knob scales and value arcs. Integer
// sample positions, boxes from the outer radius, coverage turned into an
// alpha of 0..256; nothing is written outside clip and bitmap.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "audio/dsp/SoundProcs.h"
#include "graphics/DIBmp_Internal.h"
#include "graphics/RGBAlphaColorFillDIBRect.h"

namespace {

constexpr double Pi = std::numbers::pi;

bool Finite(Single v) { return std::isfinite(v); }
// Takes off one argument at a time and ends at the overload above. The drawing methods call it
// first, so no NaN or infinity reaches the box arithmetic.
template <class... T>
bool Finite(Single v, T... rest) {
  return Finite(v) && Finite(rest...);
}

// The pixels of the box CX +- RX by CY +- RY inside the clip.
TRect BoxWithin(const TDIB* D, double CX, double CY, double RX, double RY) {
  // Clamping to just outside the clip keeps Round within Integer range and still gives an empty
  // box for a shape wholly to one side.
  const TRect c = D->GetSafeClip();
  auto at = [](double v, Integer lo, Integer hi) {
    return (Integer)Round(std::clamp(v, (double)lo, (double)hi));
  };
  // Left and Top are the rounded edge plus one; Right and Bottom are exclusive. For CX 10.2 and RX
  // 3.5 the columns are 8 to 13, the ones within 3 of the centre.
  return TRect{std::max(c.Left, at(CX - RX, c.Left - 2, c.Right) + 1), std::max(c.Top, at(CY - RY, c.Top - 2, c.Bottom) + 1),
               std::min(c.Right, at(CX + RX, c.Left - 2, c.Right + 2)),
               std::min(c.Bottom, at(CY + RY, c.Top - 2, c.Bottom + 2))};
}
inline bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// A colour whose four bytes are equal: a grey with the same alpha.
inline bool IsEvenGrey(uint32_t C) { return (C & 0xFF) * 0x01010101u == C; }

// Writes alpha a (0..256 and above): above 255 the colour itself.
inline void PutOrBlend(TDIB* D, Integer X, Integer Y, uint32_t Colour, Integer A) {
  // 256 is full strength, so such a pixel is written without blending; zero and negative alphas
  // leave it alone, which lets callers pass coverage that fell below zero.
  if (A >= 256)
    D->PutPixel(X, Y, Colour);
  else if (A > 0)
    D->BlendPixel(X, Y, Colour, A);
}

// Adds Amounts (one per pixel, on all four bytes) to the run at (X, Y).
void AddRun(TDIB* D, Integer X, Integer Y, const std::vector<Integer>& Amounts) {
  // The additive routine takes one amount per byte but a count in pixels, so each amount is
  // repeated four times. The run must already be clipped and 32 bpp.
  std::vector<Integer> four(Amounts.size() * 4);
  for (size_t i = 0; i < Amounts.size(); ++i) std::fill_n(&four[i * 4], 4, Amounts[i]);
  uint8_t* p = D->GetPixelAddress(X, Y);
  AddClampedInts(p, p, (Integer)Amounts.size(), four.data());
}

// The clamp only keeps the conversion in range; results below 0 or above 256 are possible and are
// left to the caller.
inline Integer AlphaOf(double v) { return (Integer)Round(std::clamp(v, -65536.0, 65536.0)); }

}  // namespace

void TDIB::DrawSoftDisc(uint32_t Colour, Single CX, Single CY, Single Inner, Single Outer, Single Alpha,
                        Single Steepness) {
  if (!Finite(CX, CY, Inner, Outer, Alpha, Steepness) || !(Outer - Inner > 0) || !(Steepness > 0)) return;
  const TRect box = BoxWithin(this, CX, CY, Outer + 0.5, Outer + 0.5);
  if (IsEmpty(box) || BytesPerPixel < 3) return;
  BeginWrite();
  // With this k the fade is exactly 1 at Inner and 0 at Outer. Steepness 3 gives 1/3 half way,
  // where a straight line would give 1/2.
  const double w = Outer - Inner, k = std::log((double)Steepness + 1);
  for (Integer y = box.Top; y < box.Bottom; ++y)
    for (Integer x = box.Left; x < box.Right; ++x) {
      const double d = std::hypot(x - CX, y - CY), t = (d - Inner) / w;
      const double fade = std::min(1.0, (std::exp(k * (1 - t)) - 1) / Steepness);
      // Coverage climbs from 0 at Inner - 1 to 1 at Inner, so the middle stays empty; with Inner
      // at 0 or below it is 1 everywhere and the centre is filled.
      const double edge = std::min(1.0, d - (Inner - 1));
      const Integer a = AlphaOf(fade * edge * Alpha * 256);
      if (a > 0) BlendPixel(x, y, Colour, a);
    }
}

void TDIB::DrawRadialGlow(uint32_t Colour, Single CX, Single CY, Single Radius, Single Aspect, Single Alpha,
                          Single Falloff) {
  if (!Finite(CX, CY, Radius, Aspect, Alpha, Falloff) || !(Radius > 0) || !(Aspect > 0)) return;
  const TRect box = BoxWithin(this, CX, CY, Radius + 0.5, (double)Radius * Aspect + 0.5);
  if (IsEmpty(box) || BytesPerPixel < 3) return;
  BeginWrite();
  // One amount per pixel serves all four bytes only when the colour's bytes are equal, and AddRun
  // only adds, hence the tests for depth, mode and grey.
  const bool additive = BitCount == 32 && BlendMode == 1 && IsEvenGrey(Colour);
  const double v = Colour & 0xFF;
  // Reused for each row without clearing, since the additive branch sets every entry of the row.
  std::vector<Integer> amounts((size_t)(box.Right - box.Left));
  for (Integer y = box.Top; y < box.Bottom; ++y) {
    for (Integer x = box.Left; x < box.Right; ++x) {
      const double dy = (y - CY) / Aspect, d = std::sqrt((x - CX) * (x - CX) + dy * dy), t = d / Radius;
      // Runs from 1 at the centre to 0 at Radius. Falloff 0 would divide by zero, so it takes the
      // straight line that the curve tends to.
      const double g = Falloff != 0 ? std::min(1.0, (std::pow(Falloff + 1.0, 1 - t) - 1) / Falloff)
                                    : std::min(1.0, 1 - t);
      if (additive) {
        // Past Radius g is negative, and the floor at 0 keeps the addition from darkening the
        // corners of the box.
        amounts[(size_t)(x - box.Left)] = std::max<Integer>(0, AlphaOf(g * Alpha * v));
      } else {
        const Integer a = AlphaOf(g * Alpha * 256);
        if (a > 0) BlendPixel(x, y, Colour, a);
      }
    }
    if (additive) AddRun(this, box.Left, y, amounts);
  }
}

void TDIB::DrawFeatheredDisc(uint32_t Colour, bool Steep, Single CX, Single CY, Single Inner, Single Outer,
                             Single Alpha) {
  if (!Finite(CX, CY, Inner, Outer, Alpha) || !(Outer - Inner > 0)) return;
  const TRect box = BoxWithin(this, CX, CY, Outer + 0.5, Outer + 0.5);
  if (IsEmpty(box) || BytesPerPixel < 3) return;
  BeginWrite();
  for (Integer y = box.Top; y < box.Bottom; ++y)
    for (Integer x = box.Left; x < box.Right; ++x) {
      const double d = std::hypot(x - CX, y - CY);
      if (d <= Inner) continue;
      double t = (d - Inner) / (Outer - Inner);
      if (Steep) t = t * t * t * t;
      // With Inner 4, Outer 8, Alpha 1 and d = 6 the alpha is 128, or 16 when Steep. The factor
      // Outer - d softens the last pixel and turns negative beyond it, which PutOrBlend ignores.
      PutOrBlend(this, x, y, Colour, AlphaOf(t * std::min(1.0, Outer - d) * Alpha * 256));
    }
}

void TDIB::DrawRingSector(uint32_t Colour, Single InnerCX, Single InnerCY, Single InnerRadius, Single InnerAspect,
                          Single OuterCX, Single OuterCY, Single OuterRadius, Single OuterAspect, Single AngleA,
                          Single AngleB, Single AngleCX, Single AngleCY, Single Alpha) {
  if (!Finite(InnerCX, InnerCY, InnerRadius, InnerAspect, OuterCX, OuterCY, OuterRadius, OuterAspect) ||
      !Finite(AngleA, AngleB, AngleCX, AngleCY, Alpha) || !(OuterAspect > 0) || !(InnerAspect > 0))
    return;
  const TRect box =
      BoxWithin(this, OuterCX, OuterCY, OuterRadius + 0.5, (double)OuterRadius * OuterAspect + 0.5);
  if (IsEmpty(box) || BytesPerPixel < 3) return;
  BeginWrite();
  // With a shared centre and aspect the inner distance equals the outer one, which saves a second
  // root per pixel.
  const bool same = InnerCX == OuterCX && InnerCY == OuterCY && InnerAspect == OuterAspect;
  // M is the middle of the two angles. With AngleA below AngleB, h is minus half the width of the
  // wedge to be cut out.
  const double M = ((double)AngleA + AngleB) / 2, h = ((double)AngleA - AngleB) / 2;
  for (Integer y = box.Top; y < box.Bottom; ++y)
    for (Integer x = box.Left; x < box.Right; ++x) {
      const double oy = (y - OuterCY) / OuterAspect, d1 = std::sqrt((x - OuterCX) * (x - OuterCX) + oy * oy);
      double c = std::min(1.0, OuterRadius - d1);
      if (c <= 0) continue;
      double d2 = d1;
      if (!same) {
        const double iy = (y - InnerCY) / InnerAspect;
        d2 = std::sqrt((x - InnerCX) * (x - InnerCX) + iy * iy);
      }
      c *= std::min(1.0, d2 - (InnerRadius - 1));
      if (c <= 0) continue;
      // Turns the angle so that 0 points straight down and grows clockwise: left is Pi / 2, up Pi,
      // right 3 Pi / 2.
      double theta = std::atan2(y - AngleCY, x - AngleCX) + 3 * Pi / 2;
      if (theta > 2 * Pi) theta -= 2 * Pi;
      // The remainder gives the shorter way round, so a wedge across angle 0 needs no special
      // case.
      const double delta = std::remainder(M - theta, 2 * Pi);
      // Multiplying by d2 turns radians into pixels, so the cut edge is about one pixel wide at
      // any radius. For angles 1 and 2 at d2 = 20, theta 1.5 gives -9.5 and is dropped, 2 gives
      // half coverage and 2.5 full.
      c *= std::min(1.0, (std::fabs(delta) + h) * d2 + 0.5);
      PutOrBlend(this, x, y, Colour, AlphaOf(c * Alpha * 256));
    }
}

void TDIB::DrawArc(uint32_t Colour, Integer Repeats, Single CX, Single CY, Single Inner, Single Outer, Single Alpha,
                   Integer Flags, Single Phase, Single StripeFrequency, Single StripeDepth, Single Bias) {
  if (!Finite(CX, CY, Inner, Outer, Alpha) || !Finite(Phase, StripeFrequency, StripeDepth, Bias) || !(Outer > 0))
    return;
  const TRect box = BoxWithin(this, CX, CY, Outer + 0.5, Outer + 0.5);
  if (IsEmpty(box) || BytesPerPixel < 3) return;
  BeginWrite();
  const bool ring = Inner > 0;
  const double P = std::max(Inner - 1.0, 1.0 / 1024);
  const bool additive = BlendMode == 1 && BitCount == 32 && IsEvenGrey(Colour);
  const double v = Colour & 0xFF;
  std::vector<Single> theta, level;
  std::vector<Integer> xs, alphas;
  for (Integer y = box.Top; y < box.Bottom; ++y) {
    const double dy = y - CY;
    if (dy * dy >= (double)Outer * Outer) continue;
    // Each row visits only the columns of its chord, and for a ring skips those well inside the
    // hole; the exact edges are left to the coverage below.
    const double half = std::sqrt((double)Outer * Outer - dy * dy) + 0.5;
    const double innerHalf = ring ? std::sqrt(std::max(0.0, P * P - dy * dy)) - 0.5 : -1;
    xs.clear();
    theta.clear();
    for (Integer x = std::max<Integer>(box.Left, (Integer)std::ceil(CX - half));
         x < std::min<Integer>(box.Right, (Integer)std::floor(CX + half) + 1); ++x) {
      const double dx = x - CX;
      if (ring && std::fabs(dx) < innerHalf) continue;
      xs.push_back(x);
      // Stands in for 1 / dy on the row through the centre, where the division would fail; atan
      // then comes close to a quarter turn either side.
      const double inv = std::fabs(dy) < 1.0 / 65536 ? 65536.0 : 1 / dy;
      const double q = dx * inv;
      // Flag 0x20 gives 0 on the vertical axis, 0.5 on the diagonals and nearly 1 on the
      // horizontal. The other form is an angle that jumps by 2 Pi at the right; as Repeats is
      // whole, that is a whole number of cycles and leaves no seam.
      theta.push_back(Flags & 0x20 ? (Single)(std::atan(q * q) * 2 / Pi)
                                   : (Single)(std::atan(q) + Phase + 3 * Pi / 2 + (dy < 0 ? Pi / 2 : 3 * Pi / 2)));
    }
    if (xs.empty()) continue;
    const Integer n = (Integer)xs.size();
    level.resize(xs.size());
    if (Flags & 0x20) {
      // Here the level comes straight from the direction, so Repeats, Phase and flag 1 have no
      // effect.
      level = theta;
    } else {
      PhaseToTriangle(theta.data(), level.data(), n, (Single)(Repeats / (2 * Pi)), 1.0f);
      if (!(Flags & 1))
        for (Single& l : level) l *= l;
    }
    // A negative Bias cuts the low levels and stretches the rest back to 1: with -0.25, level 0.25
    // becomes 0 and 0.625 becomes 0.5. This precedes the shaping by flags 2 and 4, while a
    // positive Bias is added after it as a floor.
    if (Bias < 0)
      for (Single& l : level) l = std::max(0.0f, l + Bias) / (1 + Bias);
    if (Flags & 2)
      for (Single& l : level) l *= l;
    if (Flags & 4) EaseOutSquared(level.data(), level.data(), n);
    if (Bias > 0)
      for (Single& l : level) l += Bias;
    alphas.assign(xs.size(), 0);
    for (size_t i = 0; i < xs.size(); ++i) {
      const double dx = xs[i] - CX, d = std::sqrt(dx * dx + dy * dy);
      double L = level[i];
      // Weakens the pattern towards the centre: 0 there, 0.75 at half of Outer, 1 at Outer.
      if (Flags & 8) L *= 1 - (1 - d / Outer) * (1 - d / Outer);
      if (Flags & 0x10) {
        // Stripes repeat every 2 / StripeFrequency pixels of radius. With 0.5, the level is scaled
        // by 1 - StripeDepth at d = 4 and left whole at d = 2.
        const double t = d * StripeFrequency / 2;
        L *= 1 - StripeDepth * std::fabs(2 * (t - std::trunc(t)) - 1);
      }
      double e = std::min(1.0, Outer - d);
      if (ring) e *= std::min(1.0, d - (Inner - 1));
      // The cap is needed because a positive Bias or an Alpha above 1 can push the product past
      // 256.
      alphas[i] = std::min<Integer>(256, AlphaOf(std::max(0.0, e * Alpha * 256) * L));
    }
    if (additive) {
      // Runs of neighbouring pixels go to the additive row routine.
      size_t i = 0;
      // The hole of a ring splits a row into separate runs, and AddRun needs neighbouring pixels,
      // so each run ends where xs skips a column.
      while (i < xs.size()) {
        size_t j = i + 1;
        while (j < xs.size() && xs[j] == xs[j - 1] + 1) ++j;
        std::vector<Integer> amounts;
        for (size_t k = i; k < j; ++k) amounts.push_back(std::max<Integer>(0, AlphaOf(alphas[k] * v / 256)));
        AddRun(this, xs[i], y, amounts);
        i = j;
      }
    } else {
      for (size_t i = 0; i < xs.size(); ++i)
        if (alphas[i] > 0) BlendPixel(xs[i], y, Colour, alphas[i]);
    }
  }
}
